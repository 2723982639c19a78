// The claimed reward of a harvest, shown as a rolling number before it can be taken.
#pragma once

#include <cstdint>
#include <random>

#include "DlgBase.h"

namespace Ctl2D {
class CCtlElement;
}

class CLingQuDlg final : public CDlgBase {
public:
    static constexpr uint32_t kStillMs = 200;
    static constexpr uint32_t kStepMs = 50;
    static constexpr uint32_t kSteps = 50;
    static constexpr int kSoundRoll = 331;
    static constexpr int kSoundDone = 332;

    explicit CLingQuDlg(uint32_t amount);
    ~CLingQuDlg() override;
    void Create() override;
    void Update() override;

    uint32_t GetSteps() const { return m_steps; }
    bool IsRolling() const { return m_rolling != 0; }
    bool IsFinished() const { return m_finished != 0; }

private:
    void OnClaim(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    uint32_t m_amount;
    uint32_t m_openTime = 0;
    uint32_t m_rollStart = 0;
    uint32_t m_steps = 0;
    uint8_t m_rolling = 0;
    uint8_t m_done = 0;
    uint8_t m_finished = 0;
    // The rolling digits draw from their own generator: the shared one deals sequences that every
    // client of a room must see alike, so the sheet neither draws from it nor reseeds it.
    std::minstd_rand m_roll;
};
