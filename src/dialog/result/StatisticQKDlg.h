// The result screen after an arrow-sequence song: it tells the server the song is over, takes one
// row per player from the play state (in display order), reveals the rows one by one on the local
// clock, rolls the experience, plays the win or lose banner, offers the festival gifts and the
// prize draw, and chooses the state the client goes to next (the room, or the hall for a player
// removed from his seat). The arrow play state owns it, drives it every frame and deletes it once
// it has finished and the screen has faded to black.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "DlgBase.h"
#include "dialog/result/ResultNotices.h"

class CPlayerInfo;

namespace Ctl2D {
class CCtlElement;
}

// One player's line of the arrow-sequence result, as the play state reads it from the server's
// final results (4083) and hands it to the result dialog.
struct QkResultRow {
    std::string name;
    uint8_t seat = 255;
    uint8_t team = 255;
    uint8_t rank = 255;  // 255 unranked
    uint8_t levelUp = 0;
    uint32_t perfect = 0, great = 0, cool = 0, bad = 0, miss = 0;
    uint32_t bestCombo = 0;
    uint32_t score = 0;
    uint32_t experience = 0;
    int16_t bonus16 = 0;   // the bonus experience's 16-bit part (signed)
    uint32_t bonus32 = 0;  // and its 32-bit part
    uint32_t g1 = 0, g2 = 0;
    int16_t emblemId = 0, emblemCount = 0;  // family sub-mode
    uint8_t itemKind = 0;                   // 1-4 an item was won
    uint8_t taskPending = 0;
    uint8_t playTimeExempt = 1;
    uint32_t onlineMinutes = 0;  // 0: the local player record's
    uint32_t prizeValue = 0;
    uint32_t petScore = 0, petExp = 0;
    uint8_t petLevel = 0;
};

// The festival gifts the arrow-sequence result offers. The festival mode is the settings' event
// theme (1 red bags, 2 Valentine gifts; any other none); the bags and gifts are the local player
// record's.
struct QkFestival {
    static constexpr uint32_t SMALL_BAG = 100965;
    static constexpr uint32_t BIG_BAG = 100966;
    static constexpr uint32_t ROSE = 202102;
    static constexpr uint32_t CHOCOLATE = 202103;
};

class CStatisticQKDlg final : public CDlgBase {
public:
    static constexpr uint16_t MSG_ACTIVITY_REQ = 2090;
    static constexpr uint16_t MSG_STAR_GIFT_REQ = 2106;
    static constexpr uint16_t MSG_RANK_QUERY_REQ = 2108;
    static constexpr uint16_t MSG_SEND_GIFT_REQ = 2114;
    static constexpr uint16_t MSG_RANK_QUERY2_REQ = 2115;
    static constexpr uint16_t MSG_STATISTICS_REQ = 2120;
    static constexpr uint16_t MSG_SONG_END_REQ = 4016;
    static constexpr int ROWS = 6;
    static constexpr uint32_t ROW_MS = 300;
    static constexpr uint32_t AUTO_CLOSE_MS = 30000;
    static constexpr uint32_t FADE_MS = 1000;
    static constexpr int32_t EXPERIENCE_CAP = 99999;
    static constexpr uint8_t UNSET = 255;
    static constexpr const char* LAYOUT = "Statis\\Statistic_QK\\VogStatistic_QK.xml";
    static constexpr const char* PET_LAYOUT = "Statis\\Statistic_QK_Pet\\VogStatistic_QK_Pet.xml";

    explicit CStatisticQKDlg(uint8_t endOfSong);
    // The family sub-mode's form: the team result and the emblem winner (2 first team, 1 draw,
    // 0 second team, 255 none).
    CStatisticQKDlg(uint8_t endOfSong, uint8_t teamResult, uint8_t emblemWinner);
    ~CStatisticQKDlg() override;

    void Create() override;
    void Update() override;
    // The dialog handles no server message.
    void OnMessage(plat::CMsg& msg) override { (void)msg; }
    // Escape never closes the result screen.
    void RequestClose() override {}

    // The play state's calls.
    void SetStateFlag(uint8_t spectator);
    // A result without rows starts the automatic close at once (it would never close otherwise).
    void SetPlayerCount(int32_t count);
    void SetGrowthKind(uint8_t kind) { m_nGrowthKind = kind; }
    // Fills row 0-5 from the record; the local player's row also fills the own panels.
    void ShowPlayerResult(const QkResultRow& row, int index);
    // Team result and emblem winner of the family sub-mode from the two team totals.
    static void FamilyResult(int32_t first, int32_t second, uint8_t& teamResult, uint8_t& emblemWinner);
    // The level task notice for the local level stored from the local row.
    void ShowTaskNotice();

    // What the owner reads once the dialog has finished.
    int32_t GetNextState() const { return m_nNextState; }
    bool WantsRecordSaved() const { return m_bSaveRecord != 0; }

    // Read by the tests.
    bool IsPetLayout() const { return m_bPetLayout; }
    int32_t GetPhase() const { return m_nPhase; }
    int32_t GetRowsRevealed() const { return m_nNextRow; }
    bool HasWon() const { return m_bWon != 0; }
    bool HasEmblemWon() const { return m_bEmblemWon != 0; }
    int32_t GetExperience() const { return m_nExperience; }
    int32_t GetBonus() const { return m_nBonus; }
    uint8_t GetEndOfSong() const { return m_nEndOfSong; }
    int32_t GetCountdown() const { return m_nCountdown; }
    int32_t GetFestivalMode() const { return m_nFestival; }
    const CResultPlayTimeNotice& GetPlayTimeNotice() const { return m_playTime; }

private:
    void CreateFestival();
    void ShowFamilyPrivileges();
    void ShowFestivalButtons(const QkResultRow& row, int n);
    void TestWin(const QkResultRow& row);
    void RevealRow();
    void RevealExperience();
    void RevealStep();
    void RollPrize();
    void AutoClose();
    void UpdateFestival();
    void Leave(bool automatic);
    bool IsLocalSeat(const QkResultRow& row) const;
    bool IsLocalName(const std::string& name) const;
    uint8_t LocalGender() const;

    void OnOkClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSaveRecordClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEmblemOkClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPrizeCloseClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRedBagClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnGiftClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    uint8_t m_nEndOfSong;
    uint8_t m_nTeamResult = UNSET;
    uint8_t m_nEmblemWinner = UNSET;
    uint8_t m_bFamily = 0;
    uint8_t m_bSpectator = 1;
    uint8_t m_bSaveRecord = 0;
    int32_t m_nNextState = -1;
    int32_t m_nPlayerCount = 0;
    int32_t m_nNextRow = 0;
    int32_t m_nPhase = 1;
    uint32_t m_nPhaseStamp = 0;
    uint8_t m_bResultsShown = 0;
    uint32_t m_nFirstRowTime = 0xFFFFFFFFu;
    uint8_t m_bWon = 0;
    uint8_t m_bEmblemWon = 0;
    int32_t m_nExperience = 0;
    int32_t m_nBonus = 0;
    int16_t m_nEmblemId = 0, m_nEmblemCount = 0;
    uint8_t m_bTaskPending = 0;
    int32_t m_nLocalLevel = 0;
    uint8_t m_bPrizePending = 0;
    int32_t m_nPrizeValue = 0;
    uint32_t m_nPrizeStamp = 0;
    uint8_t m_bOwnSeatMissing = 1;
    int32_t m_nCountdown = -1;
    uint32_t m_nCountdownStamp = 0;
    uint8_t m_bCountdownStarted = 0;
    uint8_t m_bCountdownOver = 0;
    uint8_t m_bBannerPlayed = 0;
    uint8_t m_nGrowthKind = UNSET;
    bool m_bPetLayout = false;
    uint8_t m_nSubMode = 0;
    uint16_t m_nRoomKind = 0;
    int32_t m_nFestival = 0;
    CResultPlayTimeNotice m_playTime;
    // The prize draw's rolling digits come from a generator of their own, never the shared one.
    std::minstd_rand m_prizeRand;
};
