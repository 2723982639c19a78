// State 12, the contest of a stage match room: the match of state 11 danced against a computer
// opponent in seat 0, with a target score per round. A tug-of-war bar compares the own running
// score with the opponent's expected one; at a round's end every player reaching the target
// passes, the statistics dialog shows the round and the server says who goes on; the others
// watch. The final ranking ends in the statistics dialog, the fade, 1009 and the web screen.
// StateGameplayMatchStage.cpp: the screen, the messages, the frame, the scoring and the bar.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/d3dx/D3DX.h"
#include "state/match/MatchStageRules.h"
#include "state/match/StateGameplayMatch.h"

class CMatchStatisStageDlg;

namespace Ctl2D {
class CCtlBase;
class CCtlProgressBar;
}  // namespace Ctl2D

class CStateGameplayMatch_Stage final : public CStateGameplayMatch {
public:
    static constexpr int STATE_ID = 12;
    static constexpr int WEB_STATE = 17;
    static constexpr uint16_t MSG_CHANNEL_EXIT_REQ = 1009;
    static constexpr uint16_t MSG_MATCH_STAGE_NTF = 2512;
    static constexpr uint16_t MSG_STAGE_AUDIENCE_NTF = 4057;
    static constexpr uint16_t MSG_STAGE_RESULT_NTF = 4060;
    static constexpr uint16_t MSG_STAGE_NTF = 4061;
    static constexpr uint16_t MSG_STAGE_SCORE_NTF = 4063;
    static constexpr uint32_t SIDE_WALK_MS = 1000;

    CStateGameplayMatch_Stage();
    ~CStateGameplayMatch_Stage() override;

    void Prepare() override;
    void Load2DInterface() override;
    void Initialize() override;
    void Leave() override;
    void MainStep() override;
    void OnMessage(CMsg& msg) override;
    void OnJudgement(int32_t grade) override;

    // For the tests.
    int32_t GetMeScore() const { return m_nMeScore; }
    int32_t GetOpponentScore() const { return m_nOpponentScore; }
    int32_t GetRoundNoteCount() const { return m_nRoundNoteCount; }
    const MatchStageBar& GetBar() const { return m_bar; }
    int32_t GetTarget() const;
    CMatchStatisStageDlg* GetStatsDialog() const { return m_pStats.get(); }
    bool IsContestEnded() const { return m_bContestEnded != 0; }
    bool IsWaitingForContinue() const { return m_bWaitingForContinue != 0; }
    int GetFinishStage() const { return m_nFinishStage; }
    const std::vector<int32_t>& GetSideSlots() const { return m_sideSlots; }
    size_t GetPendingEffects() const { return m_effects.size(); }
    uint8_t GetSideSlotOf(int player) const { return m_walks[static_cast<size_t>(player)].slot; }
    const std::vector<MatchStageRankRow>& GetFinalRows() const { return m_finalRows; }

private:
    struct SideWalk {
        uint8_t slot = 255;
        uint32_t start = 0;
        plat::D3DXVECTOR3 target{0, 0, 0};
    };

    void FindStageControls();
    void OnRoundStarted() override;
    void OnRoundSongEnded() override;
    void OnDancerLeft(uint8_t player, uint8_t last) override;
    void OnSongFinished() override;
    void UpdateFinishSequence() override;
    void OnStageNtf(CMsg& msg);
    void OnStageRoundNtf(CMsg& msg);
    void OnStagePlayStartNtf(CMsg& msg);
    void OnAudienceNtf(CMsg& msg);
    void OnStageResultNtf(CMsg& msg);
    void OnStageScoreNtf(CMsg& msg);
    void NextRound();
    void OpenStats(bool final);
    bool StepStats();
    void StepRoundEffects();
    void UpdateKnockoutWalk();
    void UpdateStageDancers();
    void UpdateStageProgress();
    void ClearRankLabels();

    std::unique_ptr<CMatchStatisStageDlg> m_pStats;
    uint8_t m_bWaitingForContinue = 1;
    uint8_t m_bContestEnded = 0;
    uint8_t m_bExitSent = 0;
    int32_t m_nRoundNoteCount = 0;
    int32_t m_nJudgedCount = 0;
    int32_t m_nMeScore = 0;
    int32_t m_nOpponentScore = 0;
    std::vector<int32_t> m_sideSlots;
    std::array<SideWalk, SEATS> m_walks{};
    std::deque<MatchStageEffect> m_effects;
    std::vector<MatchStageRankRow> m_finalRows;
    MatchStageBar m_bar;
    Ctl2D::CCtlProgressBar* m_pMeBar = nullptr;
    Ctl2D::CCtlProgressBar* m_pNpcBar = nullptr;
    Ctl2D::CCtlBase* m_pBarCentre = nullptr;
    Ctl2D::CCtlBase* m_pPortraitL = nullptr;
    Ctl2D::CCtlBase* m_pPortraitR = nullptr;
};
