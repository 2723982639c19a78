// The six-sector wheel over the dance play screen: the server has chosen the sector already; the
// wheel waits a second, spins for three, slows to rest on the sector over three more, sounds
// whether there was a result, holds two seconds and closes itself. Escape does nothing.
#pragma once

#include <cstdint>

#include "DlgBase.h"

class CEftCircumgyrate;

class CTurnPlateDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "GamePlayDlg\\TurnPlateDlg.xml";
    static constexpr const char* kPictureSet = "GamePlayDlg\\";
    static constexpr const char* kWheel = "Cirwin";
    static constexpr int kSpinSound = 35;
    static constexpr int kResultSound = 59;
    static constexpr int kNoResultSound = 60;

    CTurnPlateDlg() = default;
    ~CTurnPlateDlg() override;

    // Before the first Process: the sector, -1 for none.
    void SetResult(int32_t result) { m_nResult = result; }
    void Create() override;
    void Update() override;
    void RequestClose() override {}

    // The angle the wheel comes to rest on: 60 degrees a sector in radians, the remainder keeping
    // the result's sign (-1 rests at -60 degrees, 7 where 1 does).
    static float RestAngle(int32_t result);

    int32_t GetResult() const { return m_nResult; }
    bool IsSpinning() const { return m_bSpinning != 0; }
    bool IsStopping() const { return m_bStopping != 0; }
    CEftCircumgyrate* GetWheel() const { return m_pWheel; }

private:
    // True (and the stamp moved to now) once `ms` have passed since it.
    static bool Passed(uint32_t& stamp, uint32_t ms);

    CEftCircumgyrate* m_pWheel = nullptr;
    int32_t m_nResult = -1;
    uint32_t m_dwOpenTime = 0;
    uint32_t m_dwPhaseTime = 0;
    uint8_t m_bSpinning = 0;
    uint8_t m_bStopping = 0;
};
