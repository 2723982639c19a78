// The stage contest's statistics dialog: after a round, whether the player passed, a ten-second
// countdown and the choice to go on or stop; after the contest, the final table with names, one
// pass mark per round, the rank badges, the experience rolling up and the win or lose banner.
// The stage play state creates it, feeds it, reads the choices back and deletes it once closed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "dialog/result/ResultNotices.h"

class CPlayerInfo;

namespace Ctl2D {
class CCtlBase;
class CCtlElement;
}  // namespace Ctl2D

class CMatchStatisStageDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "MatchStatisStage\\VogStatisticStage.xml";
    static constexpr uint16_t MSG_SONG_END_REQ = 4016;
    static constexpr uint16_t MSG_RESULT_DONE_REQ = 4056;
    static constexpr uint16_t MSG_CHANNEL_EXIT_REQ = 1009;
    static constexpr uint16_t STAGE_ROOM_MODE = 6;
    static constexpr uint16_t CONTEST_ROOM_MODE = 5;
    static constexpr uint32_t COUNTDOWN_MS = 10000;
    static constexpr uint32_t AUTO_LEAVE_MS = 30000;
    static constexpr int ROWS = 5;
    static constexpr int ROUNDS = 5;
    static constexpr const char* kQuitQuestion = "您现在可以退出游戏或者旁观,\n要退出游戏么?";

    CMatchStatisStageDlg(int playMode, bool finished);
    ~CMatchStatisStageDlg() override;

    void Create() override;
    void Update() override;
    // Escape does not close this dialog.
    void RequestClose() override {}

    // What the owner writes and calls.
    uint8_t m_byRound = 0;
    uint32_t m_nRoundResult = 0;  // the round engine's result word
    uint32_t m_dwResultTime = 0;  // 0: no countdown
    uint8_t m_bySpectator = 0;
    uint8_t m_bFinalRanking = 0;  // the final ranking has arrived: the reveal runs
    void SetSpectator(uint8_t spectator) { m_bySpectator = spectator; }
    void SetRankCount(uint32_t count) { m_nRowCount = count; }
    // One row of the final table for the player of `seat`: the rank badge shows `rank` + 1 (0
    // for none), `passes` rounds get the passed mark. The own row raises the level-up box when
    // `levelledUp` is set, the local player's row the play-time reminder.
    void AddResult(const CPlayerInfo& player, uint8_t seat, int row, int passes, uint8_t rank, uint32_t experience,
                   uint8_t levelledUp = 0);
    // The prize of a round shown in "AvtMatchItem": the second of the stage room's three round
    // lists for women, the third for men; 0 for a round out of range.
    static int32_t RoundPrizeItem(uint8_t round, bool male);
    void ShowStageResult(bool passed);
    void OnItemNtf(plat::CMsg& msg);
    // The stop choice's final look: the table shown and enabled, the round panel gone.
    void ShowFinalLook();

    // Handlers.
    void OnStageOK(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStageOver(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStageContinue(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnOK(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSaveRecord(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnQuitAnswer(int answer);

    // What the owner reads.
    bool SaveRecordChosen() const { return m_bSaveRecord; }
    bool ContinueChosen() const { return m_bContinue; }
    bool StopChosen() const { return m_bStop; }
    bool QuitChosen() const { return m_bQuit; }
    bool Passed() const { return m_bPassed; }
    bool Won() const { return m_bWin; }
    uint32_t Experience() const { return m_nExperience; }
    int RevealStep() const { return m_nRevealStep; }
    int PassMarkFrame(int row, int round) const;
    const CResultPlayTimeNotice& PlayTimeNotice() const { return m_playTime; }
    const std::string& RowName(int row) const { return m_rowNames[static_cast<size_t>(row)]; }
    int RowRank(int row) const { return m_rowRanks[static_cast<size_t>(row)]; }

private:
    void StageOk();
    void StageOver();
    void AskQuitOrWatch();
    void Leave(bool byButton);
    void StepReveal(uint32_t now);

    int m_nPlayMode = 0;
    bool m_bSaveRecord = false;
    bool m_bContinue = false;
    bool m_bChoiceMade = false;
    bool m_bPassed = false;
    bool m_bStop = false;
    uint8_t m_byConfirmed = 255;
    bool m_bFinished = false;
    int64_t m_nFinalStart = -1;
    uint32_t m_nExperience = 0;
    int m_nRevealStep = 0;
    uint32_t m_nRevealRow = 0;
    uint32_t m_nRowCount = 0;
    uint32_t m_dwRevealStamp = 0;
    bool m_bWin = false;
    bool m_bQuit = false;
    bool m_bLeft = false;
    CResultPlayTimeNotice m_playTime;

    Ctl2D::CCtlBase* m_pStageWin = nullptr;
    Ctl2D::CCtlBase* m_pStageTime = nullptr;
    Ctl2D::CCtlBase* m_pStageOk = nullptr;
    Ctl2D::CCtlBase* m_pStageOver = nullptr;
    Ctl2D::CCtlBase* m_pStageContinue = nullptr;
    Ctl2D::CCtlBase* m_pItemOk = nullptr;
    Ctl2D::CCtlBase* m_pGetItem = nullptr;
    Ctl2D::CCtlBase* m_pTable = nullptr;
    Ctl2D::CCtlBase* m_pOk = nullptr;
    Ctl2D::CCtlBase* m_pSaveRecord = nullptr;
    Ctl2D::CCtlBase* m_pExp = nullptr;
    Ctl2D::CCtlBase* m_pYouWin = nullptr;
    Ctl2D::CCtlBase* m_pYouLose = nullptr;
    std::array<Ctl2D::CCtlBase*, ROWS> m_rankBadges{};
    std::array<Ctl2D::CCtlBase*, ROWS> m_rankLabels{};
    std::array<Ctl2D::CCtlBase*, ROWS> m_nickLabels{};
    std::array<std::array<Ctl2D::CCtlBase*, ROUNDS>, ROWS> m_passMarks{};
    std::array<std::array<int8_t, ROUNDS>, ROWS> m_passFrames{};
    std::array<std::string, ROWS> m_rowNames;
    std::array<int, ROWS> m_rowRanks{};
};
