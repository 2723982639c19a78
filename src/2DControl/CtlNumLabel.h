// An integer shown with one picture per digit place (frames 0-9 of a picture set, frame 10 the
// minus sign), leading zeros optionally hidden, rolling from one value to another with a pulse.
#pragma once

#include <cstdint>
#include <vector>

#include "2DControl/CtlStatic.h"

namespace Ctl2D {

class CCtlLabel;

class CCtlNumLabel : public CCtlStatic {
public:
    static constexpr size_t kMinusFrame = 10;
    static constexpr uint32_t kRollStepMs = 50;
    static constexpr uint32_t kRollMs = 1000;
    static constexpr int32_t kRollSteps = 20;

    CCtlNumLabel() = default;
    ~CCtlNumLabel() override = default;

    int32_t GetType() const override { return 10; }
    void UpdateElement() override;

    bool Create(const plat::RECT* rect, int32_t value, const char* digitSet, uint16_t digitCount, CCtlBase* parent);
    // Numbers beyond the places show their lowest digits.
    void SetUnsignedNumber(uint32_t n);
    void SetNumber(int32_t n);
    void SetRolling(bool rolling) { m_bRolling = rolling ? 1 : 0; }
    void SetDigitSpacing(int32_t pixels) { m_nSpacing = pixels; }
    void SetHideZero(bool hide) { m_bHideZero = hide ? 1 : 0; }
    void RollTo(int32_t n);

    int32_t GetValue() const { return m_nValue; }
    bool IsRollIdle() const { return m_nRollState == 2; }
    uint16_t GetDigitCount() const { return m_nDigitCount; }
    CCtlLabel* GetDigit(size_t place) const { return place < m_digits.size() ? m_digits[place] : nullptr; }

private:
    // Shows frame `frame` on the place, when the set has it.
    void ShowFrame(size_t place, size_t frame);

    uint8_t m_bHideZero = 0;
    uint8_t m_bRolling = 0;
    uint8_t m_nRollState = 2;
    int32_t m_nValue = 0;
    int32_t m_nRollTarget = 0;
    int32_t m_nRollStep = 0;
    int32_t m_nRollCurrent = 0;
    uint32_t m_nRollStart = 0;
    uint32_t m_nLastStep = 0;
    uint8_t m_bStepped = 0;
    int32_t m_nSpacing = 0;
    uint16_t m_nDigitCount = 0;
    int32_t m_nDigitW = 0;
    int32_t m_nDigitH = 0;
    std::vector<CCtlLabel*> m_digits;
    std::vector<PicRecord> m_digitFrames;
};

}  // namespace Ctl2D
