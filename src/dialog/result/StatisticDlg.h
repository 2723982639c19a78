// The result screen after a dance or contest song: it tells the server the song is over, takes
// one row per player from the play state, reveals the rows one by one on the local clock, rolls
// the experience, shows the win or lose banner, and chooses the state the client goes to next.
// The play state that made it drives it every frame and deletes it once it has finished and the
// screen has faded to black (see CStatisticOwner).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "PaidRequest.h"
#include "dialog/result/FreeModeBonus.h"
#include "dialog/result/StatisticSide.h"
#include "dialog/result/StatisticTables.h"
#include "scene/3DEft.h"
#include "system/TextureMgr.h"

struct ResultRow;
class CPlayerInfo;

namespace Ctl2D {
class CCtlElement;
}

// The 3D head of the first play seat whose player has the name, in the result row's viewer;
// a display scale of 0 keeps the viewer's own.
void ShowResultHead(const std::string& name, const std::string& control, float displayScale = 0.0f);

class CStatisticDlg final : public CDlgBase {
public:
    static constexpr uint16_t MSG_CHANNEL_EXIT_REQ = 1009;
    static constexpr uint16_t MSG_CHANNEL_EXIT_ACK = 1010;
    static constexpr uint16_t MSG_ACTIVITY_REQ = 2090;
    static constexpr uint16_t MSG_STAR_GIFT_REQ = 2106;
    static constexpr uint16_t MSG_STAR_GIFT_ACK = 2107;
    static constexpr uint16_t MSG_RANK_QUERY_REQ = 2108;
    static constexpr uint16_t MSG_SEND_GIFT_REQ = 2114;
    static constexpr uint16_t MSG_RANK_QUERY2_REQ = 2115;
    static constexpr uint16_t MSG_LAMP_GIFT_ACK = 2162;
    static constexpr uint16_t MSG_MATCH_ITEM_NTF = 2507;
    static constexpr uint16_t MSG_PARTNER_REWARD_REQ = 4117;
    static constexpr uint16_t MSG_PARTNER_GAME_END_REQ = 4119;
    static constexpr uint16_t MSG_RESULT_WISH_REQ = 57017;
    static constexpr uint16_t MSG_ANGEL_GIVE_REQ = 57024;
    static constexpr uint16_t MSG_ANGEL_GIVE_ACK = 57025;
    static constexpr uint16_t MSG_STATISTICS_REQ = 2120;
    static constexpr uint16_t MSG_LEAVE_ROOM_REQ = 3005;
    static constexpr uint16_t MSG_SONG_END_REQ = 4016;
    static constexpr uint16_t MSG_RESULT_NTF = 4017;
    static constexpr uint16_t MSG_PARTNER_REWARD_ACK = 4118;

    static constexpr int kRows = 6;
    static constexpr uint32_t kRowMs = 300;
    static constexpr uint32_t kAutoCloseMs = 30000;
    static constexpr uint32_t kPartnerStepMs = 8000;
    static constexpr uint32_t kFadeMs = 1000;
    static constexpr int32_t kExperienceCap = 99999;
    static constexpr uint8_t kWebPageResult = 10;
    static constexpr int32_t kWebState = 17;
    static constexpr int32_t kServerState = 2;

    static constexpr int kSoundRow = 20;
    static constexpr int kSoundPetExp = 21;
    static constexpr int kSoundBanner = 22;
    static constexpr int kSoundLevelUp = 36;
    static constexpr int kSoundItem = 90;
    static constexpr int kSoundDegree = 283;
    static constexpr int kSoundCertified = 285;
    static constexpr int kSoundLevelBox = 295;
    static constexpr int kSoundMonsterKill = 326;

    CStatisticDlg(uint8_t playMode, uint8_t songEndResult, uint8_t songEndPet, uint8_t emblemWon, uint8_t kept,
                  uint8_t songEndPlain);
    ~CStatisticDlg() override;

    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;
    // Escape never closes the result screen.
    void RequestClose() override {}

    // Owner's calls, in the order the play state makes them.
    void SetStateFlag(uint8_t spectator);
    // Festival mode 3 only: false ends the countdown at its next tick, true shows it.
    void SetGiftCountdown(uint8_t shown);
    void SetGrowthKind(uint8_t kind) { m_nGrowthKind = kind; }
    void SetExtraValue(int32_t rows);
    // Fills row 0-5 from the record and, for the own seat and the local player, the personal
    // panels; writes the record's hit rate.
    void ShowResult(ResultRow& row, int index);
    void SetWeddingResult(uint8_t result) { m_nWeddingResult = result; }
    void SetBestScore(int32_t score);
    void MarkFirstRowSeven();
    void HideBannersWhenAllFirst();
    // The contest's item panels (2507), forwarded by the contest play state.
    void OnMatchItemNtf(plat::CMsg& msg);
    // The level task notice for the local level.
    void ShowTaskNotice();
    // The partner challenge box's answer: 3 goes on, 4 stops.
    void OnContinueChallenge(int result);

    // What the owner reads.
    int32_t GetNextState() const { return m_nNextState; }
    bool WantsRecordSaved() const { return m_bSaveRecord != 0; }
    bool IsNoneRanked() const { return m_bNoneRanked != 0; }
    bool IsAllRankedFirst() const { return m_bAllFirst != 0; }
    bool IsSpectator() const { return m_bSpectator != 0; }
    uint8_t GetSongEndResult() const { return m_nSongEndResult; }
    uint8_t GetGrowthKind() const { return m_nGrowthKind; }
    uint8_t GetGiftCountdown() const { return m_nGiftCountdown; }

    // Read by tests and the owner.
    int GetLayoutVariant() const { return m_layout.variant; }
    int32_t GetPhase() const { return m_nPhase; }
    int32_t GetRowsShown() const { return m_nRowsShown; }
    bool HasWon() const { return m_bWon != 0; }
    bool IsUnranked() const { return m_bUnranked != 0; }
    const ResultRoomView& Room() const { return m_room; }
    int32_t GetExperienceShown() const { return m_nExpShown; }
    int32_t GetBonusShown() const { return m_nBonusShown; }
    const C3DEft& GetFirework(int i) const { return m_fireworks[i]; }
    const C3DEft& GetModeEffect(int i) const { return m_modeEffects[i]; }
    const StatisticSideState& Side() const { return m_side; }

private:
    enum ModeEffect { EFFECT_DEGREE = 0, EFFECT_HUNT = 1, EFFECT_CERTIFY = 2, EFFECT_SPARE = 3, MODE_EFFECTS = 4 };

    void CreateRows();
    void CreateModePanels();
    void SendCreationRequests();
    void UpdateBossLogo();
    void RevealRows();
    void RevealExperience();
    void RevealStep();
    void ShowBanners();
    void PetExperienceStep();
    void AutoClose();

    void OnOkClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSaveRecordClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPrizeCloseClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEmblemOkClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // The leave of ok and of the automatic close (which disables only the main screen and
    // starts a fade only when none runs). The channel exit of a contest is asked for once.
    void Leave(bool automatic);

    // ShowResult's parts (StatisticRows.cpp).
    void ShowAvatar(const ResultRow& row, int n);
    void ShowRoomNotices();
    void ShowFamilyPrivileges();
    void ShowRankAndLevelUp(ResultRow& row, int n, bool ownSeat);
    void ShowFriendship(const ResultRow& row, int n);
    void TestWin(const ResultRow& row);
    void PlayFireworks();
    void TakeOwnValues(const ResultRow& row);
    void ShowJudgements(const ResultRow& row, int n);
    void ShowHits(ResultRow& row, int n);
    void ShowLocalExtras(const ResultRow& row);
    void ShowMonsterHunt(const ResultRow& row);
    void ShowDegree(const ResultRow& row);
    bool IsOwnSeat(const ResultRow& row) const;
    static void PlayResultSound(int effect);
    static uint32_t Now();
    bool IsLocalRow(const ResultRow& row) const;

    // The side panels (StatisticSide.cpp).
    void CreateSidePanels();
    void ShowSideRow(const ResultRow& row, int n, bool ownSeat);
    void ShowFestivalRow(const ResultRow& row, int n);
    void ShowPartnerResult(const ResultRow& row);
    void UpdateSidePanels();
    void UpdateFestival();
    void UpdateItemPanels();
    void UpdatePartnerStep();
    void UpdateCertifyFollowUp();
    void StopPrizeRoll();
    void OnRedBagClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnGiftClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnAngelGiftClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStarGiftAck();
    void OnLampGiftAck(plat::CMsg& msg);
    void OnAngelGiveAck(plat::CMsg& msg);
    // Plain rooms and game mode 2 show the countdown's numbers.
    bool ShowsCountdown() const;

    ResultRoomView m_room;
    StatisticLayout m_layout;
    uint8_t m_nPlayMode;
    uint8_t m_nSongEndResult;
    uint8_t m_nSongEndPet;
    uint32_t m_nEmblemWon;
    uint8_t m_nKept;
    uint8_t m_nSongEndPlain;

    uint8_t m_bSpectator = 1;
    int32_t m_nRowCount = 0;
    uint8_t m_nWeddingResult = 0;
    uint8_t m_nGrowthKind = 255;
    uint8_t m_nGiftCountdown = 0;  // the play's last word on the gift clock

    int32_t m_nNextState = -1;
    uint8_t m_bSaveRecord = 0;
    int32_t m_bPartnerRoom = 0;
    uint8_t m_bResultsArrived = 0;
    uint32_t m_nFirstResultTime = 0xFFFFFFFFu;
    uint32_t m_nPartnerTimer = 0;
    uint8_t m_bAllFirst = 1;
    uint8_t m_bNoneRanked = 1;
    uint8_t m_bWon = 0;
    uint8_t m_bUnranked = 0;
    int32_t m_nPhase = 1;
    uint32_t m_nPhaseTimer = 0;
    int32_t m_nRowsShown = 0;
    uint8_t m_bFirstRowRevealed = 0;
    uint8_t m_bBannerShown = 0;
    uint8_t m_bNotSeated = 1;
    uint8_t m_bChannelExitSent = 0;
    uint8_t m_bCertifyShown = 0;
    CPlayerInfo* m_pLocal = nullptr;

    int32_t m_nExpGained = 0;
    int32_t m_nExpShown = 0;
    int32_t m_nBonusShown = 0;
    int32_t m_nDegreePoints = 0;
    int32_t m_nLocalDegreePoints = 0;
    uint32_t m_nPetExpAdded = 0;
    uint32_t m_nPetMood = 0;
    uint8_t m_nPetLevel = 0;
    uint32_t m_nPetExp = 0;
    uint8_t m_bPetLevelUp = 0;
    uint8_t m_bTaskPending = 0;
    uint32_t m_nLocalLevel = 0;
    uint8_t m_bCertified = 0;
    int16_t m_nEmblemId = 0;
    int16_t m_nEmblemCount = 0;

    C3DEft m_fireworks[9];
    C3DEft m_modeEffects[MODE_EFFECTS];
    std::vector<PicRecord> m_gradeFrames;
    CFreeModeBonus m_bonus;
    uint8_t m_bBannerEffects = 1;  // cleared each frame in free-dance bonus rooms
    StatisticSideState m_side;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);  // guards the challenge box's answer
    // An angel gift pays the drop cost (G, M or points; the room's gift stock for cost kind 3):
    // one until its answer, which pays for the drop and cost kinds it was sent with. The six gift
    // buttons go while it is out and come back when the password box is cancelled.
    struct AngelGift {
        uint8_t dropKind = 0;
        uint8_t payKind = 0;
    };
    void LockAngelGifts(bool locked);
    std::vector<std::string> m_angelButtonsTaken;
    CPaidRequest<AngelGift> m_angelGift{[this](bool locked) { LockAngelGifts(locked); }};
};
