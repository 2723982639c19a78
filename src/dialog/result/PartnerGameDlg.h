// The cup game after a partner team's dance: the prize shows under the middle cup, the cups swap
// places (more swaps and faster for a team with more points), and the player has a countdown to
// pick the cup with the prize. A right pick asks the server for the reward; then the team's
// leader is asked whether to go on, and the server's answer closes the game with the state the
// play goes to next.
#pragma once

#include <array>
#include <cstdint>

#include "DlgBase.h"

namespace Ctl2D {
class CCtlBase;
class CCtlStatic;
}  // namespace Ctl2D

class CPartnerGameDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "PartnerGameDLG\\PartnerGameDLG.xml";
    static constexpr int CUPS = 3;
    static constexpr int PRIZE_CUP = 1;
    static constexpr uint16_t MSG_PICK_REQ = 4115;
    static constexpr uint16_t MSG_PICK_ACK = 4116;
    static constexpr uint16_t MSG_CONTINUE_REQ = 4117;
    static constexpr uint16_t MSG_CONTINUE_ACK = 4118;
    static constexpr uint16_t MSG_END_REQ = 4119;
    static constexpr uint16_t MSG_CHANNEL_EXIT_ACK = 1010;
    static constexpr int ROOM_STATE = 6;
    static constexpr int SERVER_STATE = 2;
    static constexpr int CONTEST_LOBBY_STATE = 4;
    static constexpr uint32_t SHOW_PRIZE_MS = 3000;
    static constexpr uint32_t SWAP_PAUSE_MS = 200;
    static constexpr uint32_t COUNTDOWN_STEP_MS = 1000;
    static constexpr uint32_t OUTCOME_MS = 6000;
    static constexpr uint32_t QUESTION_MS = 10000;
    // From the outcome on, the longest the game waits for the server to end it.
    static constexpr uint32_t GIVE_UP_MS = 30000;

    // The level (1 to 5) for the team's points and a draw of the generator.
    static int32_t LevelOf(uint32_t teamPoints, uint32_t random);
    // The swaps before the player picks.
    static int32_t SwapsOf(int32_t level) { return 5 * (level + 1); }
    // The notice of a reward kind (1 diamonds, 2 coloured diamonds, 3 G coins); empty for others.
    static const char* RewardFormat(uint32_t kind);

    explicit CPartnerGameDlg(uint8_t win);
    ~CPartnerGameDlg() override;

    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;
    // Only the server's answers close the game.
    void RequestClose() override {}

    void OnCupClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnLeaveClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnContinueAnswer(int answer);

    int32_t GetNextState() const { return m_nNextState; }
    int32_t GetPhase() const { return m_nPhase; }
    int32_t GetLevel() const { return m_nLevel; }
    int32_t GetSwapCount() const { return m_nSwapCount; }
    int32_t GetCountdown() const { return m_nCountdown; }
    int32_t GetPickedCup() const { return m_nPickedCup; }
    bool HasWon() const { return m_bWon; }
    int32_t GetSlotOfCup(int cup) const { return cup >= 0 && cup < CUPS ? m_slotOfCup[static_cast<size_t>(cup)] : -1; }
    // The cup standing at a slot (-1 none).
    int32_t GetCupAt(int slot) const;
    // For tests: the level drawn at construction replaced.
    void SetLevel(int32_t level) { m_nLevel = level; }

private:
    void StepSwaps();
    void BeginSwap();
    void Reveal();
    void StepOutcome();
    bool Waited(uint32_t ms);
    bool IsLeader() const;
    bool IsRoomMaster() const;

    uint8_t m_byWin;
    std::array<Ctl2D::CCtlBase*, CUPS> m_cups{};
    std::array<Ctl2D::CCtlBase*, CUPS> m_markers{};
    std::array<Ctl2D::CCtlStatic*, CUPS> m_openMarkers{};
    std::array<Ctl2D::CCtlStatic*, CUPS> m_emptyMarkers{};
    std::array<int32_t, CUPS> m_slotOfCup{0, 1, 2};
    int32_t m_nLevel = 1;
    int32_t m_nSwapCount = 0;
    int32_t m_nCountdown = 5;
    int32_t m_nPhase = 0;
    uint32_t m_nPhaseTime = 0;
    int32_t m_nPickedCup = -1;
    bool m_bWon = false;
    uint32_t m_nRewardKind = 0;
    uint32_t m_nRewardAmount = 0;
    bool m_bResultShown = false;
    uint32_t m_nResultTime = 0;
    bool m_bAnswered = false;
    bool m_bEndPending = true;
    bool m_bBoxOpen = false;  // the continue question is on screen
    int32_t m_nNextState = ROOM_STATE;
    // The running swap.
    bool m_bSwapDue = false;
    bool m_bSwapping = false;
    bool m_bPausing = false;
    uint32_t m_nPauseStart = 0;
    int32_t m_nLeftCup = 0;
    int32_t m_nRightCup = 0;
    float m_fLeftStartX = 0;
    float m_fRightStartX = 0;
    float m_fRestY = 0;
    float m_fSpeed = 0;
    float m_fLift = 0;
    uint32_t m_nSwapClock = 0;
};
