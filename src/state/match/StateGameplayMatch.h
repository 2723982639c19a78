// State 11, the contest match of a plain match room: up to five rounds with the same players,
// each with the song, difficulty and chart the server chose. The music data of the rounds is asked
// for one by one, the stage is set up on the round notice, every round is counted down on the game
// clock and danced, and the result dialog shows the match's result with the match's own record
// played back behind it.
// StateGameplayMatch.cpp: construction, folders, screen, chat, keys, rendering, leaving;
// MatchRounds.cpp: the round data, the stage set-up and the change of round;
// MatchMessages.cpp: the server's messages and the judgement reactions;
// MatchStep.cpp: the frame; MatchScoring.cpp: reports, knock-outs, the end, ranking, leader;
// MatchShowTime.cpp: the ShowTime energy and releases.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "dialog/result/StatisticOwner.h"
#include "note/NoteContainer.h"
#include "platform/d3dx/D3DX.h"
#include "state/play/GameplayGauges.h"
#include "state/play/GameplayReplies.h"
#include "state/play/GameplayScreen.h"
#include "state/StateBase.h"
#include "state/match/MatchItemBattle.h"

class CAvatar;
class CCamera;
class CDanceRoutine;
class CDancer;
class CGaugeEffect;
class CNoteMgr;
class CReplayRecord;
class CScene;
class CSongEntry;
class CSprite2D;
class CUIEffect;
struct SongResultRecord;

// Another player's ShowTime release as the server announced it.
struct MatchOtherRelease {
    int32_t length = 0;  // ms
    uint8_t first = 0;   // first segment
    uint8_t end = 0;     // segment after the last
    uint8_t active = 0;
    uint8_t level = 255;
};

namespace Ctl2D {
class CCtlBase;
class CCtlElement;
class CCtlLabel;
}  // namespace Ctl2D

struct PlayerRecordFields;

class CStateGameplayMatch : public IState {
public:
    static constexpr int STATE_ID = 11;
    static constexpr int SEATS = 6;
    static constexpr int ROUNDS = 5;
    static constexpr uint8_t NONE = 255;
    static constexpr int ROOM_STATE = 7;
    static constexpr int HALL_STATE = 16;
    static constexpr int32_t LIFE_OUT = -150;
    static constexpr uint32_t PHASE0_TIMEOUT_MS = 60000;

    static constexpr uint16_t MSG_MUSIC_DATA_REQ = 2503;
    static constexpr uint16_t MSG_MUSIC_DATA_ACK = 2504;
    static constexpr uint16_t MSG_ROUND_NTF = 2506;
    static constexpr uint16_t MSG_MATCH_ITEM_NTF = 2507;
    static constexpr uint16_t MSG_MATCH_LOADED_REQ = 2511;
    static constexpr uint16_t MSG_TIME_SAMPLE_ACK = 2030;
    static constexpr uint16_t MSG_FRIEND_LIST_ACK = 2032;
    static constexpr uint16_t MSG_LEAVE_ROOM_REQ = 3005;
    static constexpr uint16_t MSG_LEAVE_ROOM_ACK = 3006;
    static constexpr uint16_t MSG_LEAVE_BC = 3007;
    static constexpr uint16_t MSG_PLAY_READY_REQ = 3013;
    static constexpr uint16_t MSG_SEGMENT_SCORE_REQ = 4014;
    static constexpr uint16_t MSG_SEGMENT_SCORE_ACK = 4015;
    static constexpr uint16_t MSG_SONG_RESULT_NTF = 4018;
    static constexpr uint16_t MSG_PLAY_LOADED_REQ = 4021;
    static constexpr uint16_t MSG_PLAY_START_NTF = 4022;
    static constexpr uint16_t MSG_READY_TO_PLAY_REQ = 4027;
    static constexpr uint16_t MSG_GAME_OVER_NTF = 4028;
    static constexpr uint16_t MSG_PLAY_FLAG_NTF = 4030;
    static constexpr uint16_t MSG_COMBO_EFFECT_REQ = 4035;
    static constexpr uint16_t MSG_COMBO_EFFECT_NTF = 4036;
    static constexpr uint16_t MSG_PLAY_EXPRESSION_REQ = 4044;
    static constexpr uint16_t MSG_PLAY_EXPRESSION_NTF = 4045;
    static constexpr uint16_t MSG_PLAY_POSITION_REQ = 4046;
    static constexpr uint16_t MSG_PLAY_POSITION_NTF = 4047;
    static constexpr uint16_t MSG_ITEM_USE_REQ = 4048;
    static constexpr uint16_t MSG_ITEM_USE_NTF = 4049;
    static constexpr uint16_t MSG_ITEM_END_REQ = 4050;
    static constexpr uint16_t MSG_ITEM_END_NTF = 4051;
    static constexpr uint16_t MSG_ITEM_ACTS_REQ = 4052;
    static constexpr uint16_t MSG_ITEM_ACTS_NTF = 4053;
    static constexpr uint16_t MSG_ITEM_ANSWER_REQ = 4054;
    static constexpr uint16_t MSG_STAGE_INPUT_REQ = 4068;
    static constexpr uint16_t MSG_STAGE_INPUT_NTF = 4069;
    static constexpr uint16_t MSG_CHALLENGE_TASK_NTF = 14005;

    CStateGameplayMatch();
    ~CStateGameplayMatch() override;

    void Prepare() override;
    void Load2DInterface() override;
    void Initialize() override;
    void Leave() override;
    void MainStep() override;
    void OnBack() override {}
    void OnMessage(CMsg& msg) override;
    void Render() override;
    void RenderOverlay() override {}
    bool IsBusy() override;
    void LoadingStep() override;

    // Keys of the "ShortCutWin" window and the chat box.
    void OnShortcutKey(uint32_t key, uint32_t flags);
    void OnChatEnter();
    void SendChat();
    void FillLookerNames();
    void OnPlayerExpression(int32_t player, int32_t expression);

    // For the tests.
    int GetPhase() const { return m_nPhase; }
    const GameplayScreen& Screen() const { return m_screen; }
    int GetCurrentRound() const { return m_byCurrentRound; }
    int GetRoundsReceived() const { return m_byRoundsReceived; }
    uint32_t GetRoundMusicId(int r) const { return m_roundMusicIds[static_cast<size_t>(r)]; }
    const std::array<int32_t, 3>& GetRoundThresholds(int r) const { return m_roundThresholds[static_cast<size_t>(r)]; }
    int GetFixedCamera() const { return m_nFixedCamera; }
    bool IsSpectator() const { return m_bIsSpectator != 0; }
    int GetExpression(int player) const { return player >= 0 && player < SEATS ? m_emotes[static_cast<size_t>(player)].expression : -1; }
    const GameplayEmote& GetEmote(int player) const { return m_emotes[static_cast<size_t>(player)]; }
    Ctl2D::CCtlBase* GetNameTag(int player) const { return m_nameTags[static_cast<size_t>(player)]; }
    Ctl2D::CCtlLabel* GetNameLabel(int player) const { return m_nameLabels[static_cast<size_t>(player)]; }
    Ctl2D::CCtlLabel* GetArrowMarker(int player) const { return m_arrows[static_cast<size_t>(player)]; }
    const std::array<uint8_t, SEATS>& GetNameTagOrder() const { return m_nameTagOrder; }
    static uint32_t TagColour(uint8_t team);
    int GetDancerCount() const { return m_nDancerCount; }
    CDancer* GetDancer(int player) const { return player >= 0 && player < SEATS ? m_dancers[static_cast<size_t>(player)] : nullptr; }
    CDancer* GetOwnDancer() const { return m_pOwnDancer; }
    // The seat's recorded dancer, which dances the match again behind the result.
    CDancer* GetSeatDancer(int seat) const { return seat >= 0 && seat < SEATS ? m_dancersBySeat[static_cast<size_t>(seat)] : nullptr; }
    uint8_t SeatToPlayer(uint8_t seat) const { return seat < SEATS ? m_seatToPlayer[seat] : NONE; }
    CNoteMgr* GetRoundNoteMgr() const;
    CNoteMgr* GetNoteMgr(int r) const { return r >= 0 && r < ROUNDS ? m_noteMgrs[static_cast<size_t>(r)].get() : nullptr; }
    const CDanceRoutine* GetRoundRoutine() const;
    const CReplayRecord* GetReplay() const { return m_pReplay; }
    CStatisticDlg* GetResultDialog() const { return m_resultOwner.Dialog(); }
    int32_t GetMsPerUnit() const { return m_nMsPerUnit; }
    uint32_t GetSegmentIndex() const { return m_nSegmentIndex; }
    const std::array<uint16_t, 4>& GetJudgeCounters() const { return m_judgeCounters; }
    const std::array<uint8_t, 6>& GetDisplayRows() const { return m_displayRow; }
    uint8_t GetLeaderSeat() const { return m_leaders[0].seat; }
    // The leader of each team in order of the teams' first seats (team matches).
    uint8_t GetTeamLeaderSeat(int team) const { return team >= 0 && team < 3 ? m_leaders[static_cast<size_t>(team)].seat : NONE; }
    int GetResultStage() const { return m_nResultStage; }
    int GetGameOverFrame() const { return m_nGameOverFrame; }
    const std::vector<uint32_t>& GetGameOverFrames() const { return m_gameOverFrames; }
    bool IsMatchOver() const { return m_bMatchOver != 0; }
    const std::array<int32_t, 4>& GetMeterDeltas() const { return m_meterDeltas; }
    int32_t GetShowTimeLength() const { return m_nShowTimeLength; }
    void SetEnergyLevel(uint8_t level) { m_byEnergyLevel = level; }
    uint8_t GetEnergyLevel() const { return m_byEnergyLevel; }
    bool IsReleaseArmed() const { return m_nShowTimeArmed != 0; }
    const GameplayEnergyState& GetEnergy() const { return m_energy; }
    CGaugeEffect* GetGauge() const { return m_pGauge; }
    const MatchOtherRelease& GetOtherRelease(int player) const { return m_otherReleases[static_cast<size_t>(player)]; }
    std::vector<uint8_t>& GradeLog() { return m_gradeLog; }
    // The note engine's judgement of an own note (also the tests' way in).
    virtual void OnJudgement(int32_t grade);
    // The item battle (MatchItems.cpp): an item note hit with its mark, the action key's use of
    // slot 0 (up), 1 (self) or 2 (down), true when the press was spent.
    void OnItemNoteHit(uint32_t mark);
    bool UseItem(int slot);
    const MatchItemBattle& GetItemBattle() const { return m_items; }
    int32_t GetReleaseEffectId(size_t i) const { return i < m_releaseEffects.size() ? m_releaseEffects[i].GetEffectId() : -1; }
    uint8_t RankRowOfSeat(uint8_t seat) const;

protected:
    friend struct MatchStepAccess;
    // Screen.
    void FindControls();
    void RelayoutForView();
    void OnChatListClick(Ctl2D::CCtlElement* source, int32_t row);
    void OnShortcutKeyEvent(uint32_t key, uint32_t flags, Ctl2D::CCtlElement* source);
    // Rounds (MatchRounds.cpp).
    void OnMusicDataAck(CMsg& msg);
    void SendMusicDataRequest();
    void SetupRound();
    void CreateDancers();
    void ResetRoundDisplay();
    void ShowRoundLabels(int round, bool visible);
    const CSongEntry* RoundSong(int round) const;
    void ReturnToRoom(const std::string& why);
    // Messages (MatchMessages.cpp).
    void OnRoundNtf(CMsg& msg);
    void OnLeaveRoomAck(CMsg& msg);
    void OnLeaveRoomBc(CMsg& msg);
    void OnSegmentScoreAck(CMsg& msg);
    void OnSongResultNtf(CMsg& msg);
    void OnPlayStartNtf(CMsg& msg);
    void OnGameOverNtf(CMsg& msg);
    void OnComboEffectNtf(CMsg& msg);
    void OnPlayExpressionNtf(CMsg& msg);
    void OnPlayPositionNtf(CMsg& msg);
    void OnStageInputNtf(CMsg& msg);
    // Item battle (MatchItems.cpp).
    void FindItemControls();
    void OnItemUseNtf(CMsg& msg);
    void OnItemEndNtf(CMsg& msg);
    void OnItemActsNtf(CMsg& msg);
    void OnItemEffectFinished(CUIEffect* effect);
    bool StepItemIntro(uint32_t elapsed);
    void StepItemTimers();
    void AnswerAttack(uint8_t defence, uint8_t attacker, uint8_t kind);
    void ShowItemTarget(uint8_t seat, uint8_t kind);
    void BuildItemTargetView(const PlayerRecordFields& player, uint8_t seat);
    void ReleaseItemTargetViews();
    void RefreshRowItem(uint8_t seat);
    void SendItemUse(uint8_t target, uint8_t kind, uint8_t reflected);
    void OnMusicStart();
    void ReactNormal(int32_t grade, int32_t comboBefore);
    void ReactShowTime(int32_t grade, int32_t comboBefore);
    void ReactComboOrBreak(int32_t grade, int32_t comboBefore);
    void ReactMiss();
    // Step (MatchStep.cpp).
    int WaitLoading();
    void StepLoading();
    void StepRoundData();
    void SendRoundInputs();
    bool StepResultDialog();
    void StepCountdown();
    void StartRound();
    void StepPlaying();
    void StepSegmentTimer();
    void StepLifeBar();
    // ShowTime (MatchShowTime.cpp).
    std::array<int32_t, 3> OwnThresholds() const;
    void FindShowTimeControls();
    void StartShowTimeBanner();
    bool StepGaugeIntro(uint32_t elapsed);
    void ArmShowTimeRelease();
    void StartShowTimeRelease();
    void EndShowTimeRelease();
    void StepShowTime();
    void StepOtherReleases();
    void RollShowTimeScore(int32_t score, int32_t bonus);
    void ResetShowTime(bool beforeNextRound);
    void BankShowTimeBonus();
    void ReleaseEnergyGauge();
    // Displays of the frame (MatchDisplays.cpp).
    void MakeNameTags();
    void ReleaseNameTags();
    void ShowNameTag(int player, const char* name, uint8_t team, bool own);
    void HideNameTag(int player);
    void StepSongIntro();
    void RestartSongIntro();
    void StepNameTags();
    void SortNameTags();
    void StepExpressionBubbles();
    void StepArrowMarker();
    void StepFollowCamera();
    uint32_t GetPlayTime() const;
    // A dancer's motion still plays; a random motion of an action group for a dancer.
    static bool MatchMotionRuns(CAvatar* avatar);
    static void MatchPlayGroup(CDancer* dancer, int group);
    // Scoring (MatchScoring.cpp).
    void SendSegmentScore();
    void StepOtherDancers();
    void StepOwnDancer(float ratio);
    void CheckKnockouts();
    // `withCombo`: the report carries the largest combo; the stage contest's players report 0.
    void SendKnockOutReport(bool withCombo);
    virtual void OnSongFinished();
    void OpenResultDialog();
    // Whether the room's camera list can take over again (logged once when it cannot).
    bool CameraSequenceToReturnTo();
    virtual void UpdateFinishSequence();
    // The stage variant's additions at the round's start and at a round's song end.
    virtual void OnRoundStarted() {}
    virtual void OnRoundSongEnded() {}
    // A dancer left the stage; the last dancer takes its index.
    virtual void OnDancerLeft(uint8_t /*player*/, uint8_t /*last*/) {}
    void UpdateRanking();
    void UpdateLeader();
    void UpdateLeaderTeams();
    // One leader's choice among the dancers of `group` (-1: all) and its glide to `spot`.
    void StepLeaderSlot(size_t slot, int group, const plat::D3DXVECTOR3& spot, uint32_t now);
    int TeamGroupOf(uint8_t player) const;
    void PlayDancersIdle();
    void UpdateRecordedPlayback();
    void DrawGameOverFrame();

    // Mode and phase; the stage variant (state 12) sets m_bStage.
    uint8_t m_bStage = 0;
    int m_nPlayMode = 0;
    uint8_t m_byShowTime = 0;
    uint8_t m_byKeyMode = 0;
    uint8_t m_byKeyKind = 0;
    int m_nPhase = 1;
    uint8_t m_bKeysEnabled = 1;
    uint8_t m_bIsSpectator = 0;
    uint8_t m_byOwnSeat = NONE;
    uint8_t m_byOwnPlayer = NONE;
    uint8_t m_bySavedNotesPad = 0;
    uint8_t m_bNotesPadSaved = 0;
    int m_nNextState = -1;
    uint8_t m_bLeaveRequested = 0;
    uint8_t m_bReturned = 0;

    // Players and dancers.
    std::array<uint8_t, SEATS> m_seatToPlayer{};
    std::array<CDancer*, SEATS> m_dancers{};
    std::array<CDancer*, SEATS> m_dancersBySeat{};
    CDancer* m_pOwnDancer = nullptr;
    std::array<uint8_t, SEATS> m_teamOfPlayer{};
    int m_nDancerCount = 0;
    std::array<CCamera*, SEATS> m_fixedCameras{};
    int m_nFixedCamera = -1;
    uint8_t m_bNoSequenceLogged = 0;  // back to an empty camera list, reported once
    std::array<int, 3> m_followSeats{-1, -1, -1};
    std::vector<uint32_t> m_trailPictures;

    // Rounds.
    uint8_t m_byRoundsReceived = 0;
    uint8_t m_byCurrentRound = 0;
    uint8_t m_bAllRoundsLoaded = 0;
    std::array<std::unique_ptr<CNoteMgr>, ROUNDS> m_noteMgrs;
    std::array<std::unique_ptr<CDanceRoutine>, ROUNDS> m_routines;
    std::array<NoteInfo, ROUNDS> m_noteInfos{};
    std::array<uint32_t, ROUNDS> m_roundMusicIds{};
    std::array<int32_t, ROUNDS> m_roundMsPerUnit{};  // each round's unit, for the playback
    std::array<uint8_t, ROUNDS> m_roundDifficulties{};
    std::array<std::array<int32_t, 3>, ROUNDS> m_roundThresholds{};
    std::array<int32_t, 4> m_meterDeltas{6, 4, -10, -50};
    uint8_t m_bRoundListKept = 0;
    uint32_t m_dwPhase0Start = 0;

    // Segments.
    int32_t m_nMsPerUnit = 0;
    uint32_t m_nSegmentIndex = 0;
    uint32_t m_nSegmentLength = 0;
    uint32_t m_dwSegmentTimer = 0;
    uint8_t m_bFirstReportPending = 1;
    std::array<uint16_t, 4> m_judgeCounters{};
    std::vector<uint8_t> m_gradeLog;
    float m_fLastSegmentRatio = 1.0f;
    struct QueuedSegment {
        uint32_t segment;
        float seconds;
    };
    std::array<std::deque<QueuedSegment>, SEATS> m_routineQueues;
    std::array<uint8_t, SEATS> m_routineQueued{};

    // ShowTime.
    int32_t m_nShowTimeLength = 0;
    uint8_t m_byEnergyLevel = NONE;
    std::array<int32_t, 3> m_showTimeLimits{8000, 12000, 18000};
    int32_t m_nShowTimeArmed = 0;
    int32_t m_nShowTimeBase = 0;
    // The gauge intro, the release's start and warnings, the level flash, the release light.
    GameplayEnergyState m_energy;
    CGaugeEffect* m_pGauge = nullptr;
    std::array<C3DEft, 4> m_releaseEffects;
    std::array<MatchOtherRelease, SEATS> m_otherReleases{};
    uint32_t m_dwFinishNoted = 0;

    // Time and play.
    uint32_t m_dwEnterTime = 0;
    uint32_t m_dwPlayStartTime = 0;
    int m_nSongSeconds = 0;  // the length of the round's song, shown beside the time left
    int32_t m_nMusicStarted = 0;
    int32_t m_nCarriedCombo = 0;
    int32_t m_nCombo = 0;
    uint8_t m_bRoundEndSent = 0;
    uint8_t m_bMatchOver = 0;
    int32_t m_nSongEndHandled = 0;
    uint8_t m_bIntroPending = 0;
    uint32_t m_dwWarningTime = 0;
    uint8_t m_bWarned = 0;

    // Knock-outs, the end and the leader.
    int m_nAllOutState = 0;
    // The stage variant counts its computer opponent as out, and stops the all-out tests once the
    // contest has ended.
    int m_nOutBase = 0;
    uint8_t m_bOutTestsOff = 0;
    int m_nKnockoutCount = 0;
    int m_nResultStage = 0;
    int m_nGameOverFrame = 0;
    uint32_t m_dwGameOverTick = 0;
    std::vector<uint32_t> m_gameOverFrames;
    // The full-screen sprite the game-over frames are drawn with.
    std::unique_ptr<CSprite2D> m_pGameOverSprite;
    int m_nFinishStage = 0;
    int m_nFinishCount = 0;
    std::array<uint8_t, SEATS> m_finishCounted{};
    std::array<uint8_t, SEATS> m_knockout{};
    std::array<uint8_t, 6> m_displayRow{255, 255, 255, 255, 255, 255};
    uint8_t m_byTeamLayout = 0;
    // The stage leader (slot 0), or the leader of each of up to three teams; a new leader glides
    // to its spot while the former one takes the new one's place.
    struct LeaderSlot {
        uint8_t seat = NONE;
        uint8_t old = NONE;
        uint8_t moving = 0;
        uint32_t start = 0;
        plat::D3DXVECTOR3 spot{0, 0, 0};
        plat::D3DXVECTOR3 former{0, 0, 0};
    };
    std::array<LeaderSlot, 3> m_leaders{};

    // The recorded playback behind the result dialog.
    int m_nPlaybackBuild = 0;
    int m_nPlaybackRound = -1;
    uint32_t m_nPlaybackStep = 0;
    uint32_t m_dwPlaybackStamp = 0;
    uint32_t m_nPlaybackInterval = 0;
    uint8_t m_bPlaybackRoundPending = 0;
    uint8_t m_bRebuildForPlayback = 1;
    // A recorded leader move of each seat, glided like the live swap.
    struct PlaybackMove {
        uint8_t active = 0;
        uint32_t start = 0;
        plat::D3DXVECTOR3 target{0, 0, 0};
    };
    std::array<PlaybackMove, SEATS> m_playbackMoves{};

    // The item battle of play mode 5.
    MatchItemBattle m_items;

    // Owned objects.
    CScene* m_pStage = nullptr;
    CReplayRecord* m_pReplay = nullptr;
    CStatisticOwner m_resultOwner;

    // Chat and screen.
    uint8_t m_byChatMode = 0;
    int32_t m_nChatArmed = 0;
    GameplayScreen m_screen;
    Ctl2D::CCtlBase* m_pAudiLabel = nullptr;
    Ctl2D::CCtlBase* m_pShortCutWin = nullptr;
    std::array<GameplayEmote, SEATS> m_emotes;
    uint32_t m_dwExpressionTimer = 0;

    // Name tags in the UI manager's slot windows, with the own player's arrow.
    std::array<Ctl2D::CCtlBase*, SEATS> m_nameTags{};
    std::array<Ctl2D::CCtlLabel*, SEATS> m_nameLabels{};
    std::array<Ctl2D::CCtlLabel*, SEATS> m_arrows{};
    std::array<uint8_t, SEATS> m_nameTagOrder{0, 1, 2, 3, 4, 5};
    std::vector<PicRecord> m_arrowFrames;
    uint32_t m_dwArrowTimer = UINT32_MAX;
    int m_nArrowFrame = 0;

    // The song-title intro.
    uint8_t m_bShowTimeIntroPending = 0;
    uint8_t m_bStart2Pending = 0;
    uint32_t m_dwIntroStart = 0;

    // The loader thread: the round data is loaded on the main thread as it arrives, so the
    // thread has nothing to do; it is kept so that the frame waits for its end.
    bool m_bLoaderStarted = false;
};
