// State 10, the dance play: a room's players dance one song on the stage. One class serves every
// sub-mode; the sub-mode is fixed at construction from the room object and picks the picture
// folders, the layout, the dance data the loader thread reads, the per-frame driver and the
// render path.
// StateGameplay.cpp: construction, folders, the frame, rendering, leaving;
// GameplayLoader.cpp: the dance-data loader thread; GameplayMessages.cpp: the message table;
// GameplayLayout.cpp: the play screen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Sync.h"
#include "platform/d3dx/D3DX.h"
#include "dialog/result/StatisticOwner.h"
#include "note/NoteContainer.h"
#include "state/play/GameplayCouple.h"
#include "state/play/GameplayFinish.h"
#include "state/play/GameplayGauges.h"
#include "state/play/GameplayMonster.h"
#include "state/play/GameplayPanels.h"
#include "state/play/GameplayPk.h"
#include "state/play/GameplayPlayback.h"
#include "state/play/GameplayPrizes.h"
#include "state/play/GameplayReplies.h"
#include "state/play/GameplayShortcuts.h"
#include "state/play/GameplayScore.h"
#include "state/play/GameplayScreen.h"
#include "state/play/GameplaySong.h"
#include "state/StateBase.h"

class CCamera;
class CDanceRoutine;
class CDancer;
class CDlgBase;
class CGaugeEffect;
class CNewNote;
class CNoteMgr;
struct CPetInfo;
class CPlayerInfo;
class CReplayRecord;
struct ReplayEvent;
class CRoomInfo;
class CScene;
class CSongEntry;

namespace Ctl2D {
class CCtlAvtShow;
class CCtlBase;
class CCtlElement;
class CCtlLabel;
class CCtlNotesShow;
}  // namespace Ctl2D

// The mode values a play is built from, after the room's remapping.
struct PlayModes {
    int playMode = 0;
    uint8_t keyType = 0;
    uint8_t subMode = 0;  // 1 the show-time play
    uint8_t familyBattle = 0;
    uint8_t partnerGame = 0;
    uint8_t roomType = 0;  // read from the room: 1 and 3 angel rooms, 2 monster hunt, 4 new-lean
};

struct PlayerRecordFields;

// The song record the play dances (null when no list holds the room's number).
const CSongEntry* GameplayFindSong(const PlayModes& modes, const CRoomInfo& room);
// The number the Zantu keys' song has in the Zantu list: the second music number in the key
// room (variant 2), the room's own music number in a dance room played on those keys.
int32_t GameplayZantuSongNumber(const CRoomInfo& room);

// What the stage cast is placed from: each seat's team byte (-1 an empty seat) and height.
struct StageCastInput {
    std::array<int, 6> team{-1, -1, -1, -1, -1, -1};
    std::array<bool, 6> tall{};
    int frontSeat = 0;
    int stageLayout = 0;
    int teamLayout = 0;
    int dancerCount = 0;
    bool showTime = false;
    bool monsterRoom = false;
};

// Per seat: the dancer slot (255 none), the stage place, the walk-in start, the team index (-1
// none) and, in the monster-hunting room, the facing; the first seat of teams 1 to 3.
struct StageCastPlan {
    std::array<uint8_t, 6> seatSlot{};
    std::array<plat::D3DXVECTOR3, 6> place{};
    std::array<plat::D3DXVECTOR3, 6> start{};
    std::array<int, 6> teamIndex{};
    std::array<int, 6> facing{};
    std::array<int, 3> leaderSeat{-1, -1, -1};
};

class CStateGameplay : public IState {
public:
    static constexpr int STATE_ID = 10;
    static constexpr int SEATS = 6;
    static constexpr int SUB_WINDOWS = 16;
    static constexpr uint8_t NONE = 255;
    static constexpr int ROOM_STATE = 6;
    static constexpr int HALL_STATE = 16;
    static constexpr uint16_t MSG_PLAY_READY_REQ = 3013;
    static constexpr uint16_t MSG_DANCE_READY_REQ = 4027;
    static constexpr uint32_t LOADER_POLL_MS = 100;
    static constexpr uint16_t MSG_SONG_END_REQ = 4016;
    static constexpr uint16_t MSG_PLAY_INPUT_REQ = 4023;
    static constexpr uint16_t MSG_SONG_START_NTF = 4028;
    static constexpr uint16_t MSG_SONG_RESULT_NTF = 4018;
    static constexpr uint16_t MSG_PACKET_PRIZE_NTF = 2111;
    static constexpr uint16_t MSG_PACKET_PRIZE_LIST_NTF = 2116;
    static constexpr uint16_t MSG_ANGEL_PRIZE_NTF = 57018;
    static constexpr uint16_t MSG_FRIEND_LIST_ACK = 2032;
    static constexpr uint16_t MSG_PLAY_BONUS_REQ = 4090;
    static constexpr uint16_t MSG_NOTE_EVENT_REQ = 4110;
    static constexpr uint16_t MSG_NOTE_EVENT2_REQ = 4112;
    static constexpr uint16_t MSG_NOTE_ROWS_NTF = 4113;
    static constexpr uint16_t MSG_TREASURE_PLAY_REQ = 63215;
    static constexpr uint16_t MSG_EVENT_PLAY_REQ = 63500;
    static constexpr uint16_t MSG_ANGEL_PLAY_REQ = 57023;

    // How the main thread polls the loader thread: true when it has ended; otherwise it waits up
    // to `ms` (returning early when `done` is set) and answers false. The running client waits on
    // the event; tests install their own to hold the play in its loading phase.
    using LoaderWait = std::function<bool(plat::Event& done, uint32_t ms)>;
    static void SetLoaderWait(LoaderWait wait);

    CStateGameplay();
    ~CStateGameplay() override;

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

    // Polls the dance-data loader thread: 1 while it runs, 0 once it has ended (or none ran). A
    // load error shows its text and sends the play back to the room.
    int WaitLoading();

    // The tables of the play, by mode values (also used by the tests and the demo folder).
    static std::vector<std::string> SubModeFolders(const PlayModes& modes);
    static const char* ChooseLayout(const PlayModes& modes);
    // 2 to 18; `random` is the generator value drawn for it.
    static int LoadingPictureNumber(const PlayModes& modes, uint32_t random);
    // The room dialog folders the play puts aside while it runs.
    static const std::vector<std::string>& RoomDialogFolders();
    // The fixed cameras F2 walks through (eye, look-at), one a seat: front, both sides, high, top
    // and far. The contest match uses the same.
    struct FixedCamera {
        plat::D3DXVECTOR3 eye, at;
    };
    static const FixedCamera& FixedCameraOf(int index);
    // A song-list name the loader may build a path from.
    static bool IsSafeSongFile(const std::string& name);

    // For tests and the later drivers.
    const PlayModes& Modes() const { return m_modes; }
    int GetPhase() const { return m_nPhase; }
    void SetPhase(int phase) { m_nPhase = phase; }
    int GetNextState() const { return m_nNextState; }
    int GetLoadingPicture() const { return m_nLoadingPicture; }
    int GetDancerCount() const { return m_nDancerCount; }
    const CDanceRoutine* GetRoutine() const { return m_pRoutine; }
    uint8_t GetSavedNotesPadPos() const { return m_bySavedNotesPadPos; }
    void SetResultDialog(CDlgBase* dialog) { m_pResultDlg = dialog; }
    bool HasResultDialog() const { return m_pResultDlg != nullptr; }
    void SetPartnerDialog(CDlgBase* dialog) { m_pPartnerDlg = dialog; }
    const char* GetLayout() const { return m_pszLayout; }
    const GameplayScreen& Screen() const { return m_screen; }

    // The song (GameplaySongStart.cpp, GameplayNormalMode.cpp, GameplayStartNotice.cpp,
    // GameplayNoteEvents.cpp). StartSong answers false when the song cannot be played; the play
    // then goes back to the room.
    bool StartSong();
    void UpdateNormalMode();
    void SendPlayReady();
    uint32_t GetPlayTime() const;
    void OnSongStartNtf(CMsg& msg);
    // The reversed keys' wait (phase 1): the own picks go to the room (4023); the room's block
    // (4024) replaces them.
    void SendReverseExchange();
    void OnCoupleSongStart(uint32_t start);
    void RefreshFriendChat();
    void OnFirstBeat();
    void OnBonusA(int32_t value);
    void OnBonusB(int32_t value);
    void OnBonusC(int32_t value);
    void OnBonusE(int32_t value);
    void OnBonusF(int32_t value);
    void OnBubbleBoard(int32_t value);
    void OnFriendDuet(uint8_t flag);
    const GameplaySongState& Song() const { return m_song; }
    GameplaySongState& SongState() { return m_song; }
    CNoteMgr* GetNoteMgr() const { return m_pNoteMgr; }
    // Play mode 8 at the song start: the rival's name on the engine's mini board and the gem seed.
    void TakeBubbleRival(CNewNote& note);
    // The 3D note lanes of note style 11 (the second one in the show-time play, hidden).
    Ctl2D::CCtlNotesShow* GetNotesShow() const { return m_pNotesShow; }
    Ctl2D::CCtlNotesShow* GetNotesShow2() const { return m_pNotesShow2; }
    const CReplayRecord* GetReplay() const { return m_pReplay; }
    CScene* GetStage() const { return m_pStage; }
    CDancer* GetOwnDancer() const { return m_pOwnDancer; }
    // The hunt's monster: its companion avatar is the figure (the play owns it).
    void AdoptMonsterDancer(CDancer* monster);
    CDancer* GetMonsterDancer() const { return m_pMonsterDancer; }
    uint8_t GetOwnSlot() const { return m_byOwnSlot; }
    uint32_t GetSegmentUnitMs() const { return m_nSegmentUnitMs; }
    uint32_t GetSegmentIndex() const { return m_nSegmentIndex; }
    std::array<int, 3> GetPowerLevels() const { return {m_nPowerLevel1, m_nPowerLevel2, m_nPowerLevelTop}; }
    bool IsSpectator() const { return m_bIsSpectator != 0; }

    // Scoring (GameplayJudgement.cpp, GameplaySegmentReport.cpp, GameplaySegmentResult.cpp,
    // GameplayLeader.cpp): the note engine's judgements of the own notes, the report of each
    // finished segment, the server's result for every player, the standings and the leader.
    static constexpr uint16_t MSG_COMBO_EFFECT_REQ = 4035;
    static constexpr uint16_t MSG_PLAY_EXPRESSION_REQ = 4044;
    static constexpr uint16_t MSG_ITEM_USE_REQ = 4048;
    static constexpr uint16_t MSG_DEFENCE_ITEM_REQ = 4054;
    static constexpr uint16_t MSG_PET_PLAY2_REQ = 4074;
    static constexpr uint16_t MSG_PET_SCORE_REQ = 4108;
    static constexpr uint16_t MSG_SEGMENT_SCORE_REQ = 4014;
    static constexpr uint16_t MSG_SEGMENT_SCORE2_REQ = 4106;
    static constexpr uint16_t MSG_SEGMENT_SCORE_ACK = 4015;
    static constexpr uint16_t MSG_SEGMENT_SCORE2_ACK = 4107;
    void InitScoring();
    void OnJudgement(int32_t grade);
    void ReactNormal(int32_t grade);
    void ReactShowTime(int32_t grade);
    void ReactPkBout(int32_t grade);
    void StepSegment();
    // The routine's segments while the song runs (the move-up play: its beats), a step a frame.
    void StepSegments();
    void ReportPendingJudgements();
    void OnCheckpoint(uint32_t measure, int32_t grade);
    void SendKnockOutReport();
    void OnSegmentResult(CMsg& msg);
    void AddResultScoreRecords(const GameplaySegmentResult& r, int32_t life, int32_t song);
    void ApplyResultRoutine(CDancer& dancer, uint8_t slot, const GameplaySegmentResult& r);
    void RefreshStandings();
    void UpdateLeaderSolo();
    void UpdateLeaderTeams();
    uint8_t SeatToSlot(uint8_t seat) const;
    uint8_t SeatOfDancer(const CDancer* dancer) const;
    int CheckLevelTask();
    void CountGenderPairs();
    void ClearSegmentCounts();
    void SettleStageStates();
    GameplayScoreState& Score() { return m_score; }
    const GameplayScoreState& Score() const { return m_score; }
    void SetSpectator(bool on) { m_bIsSpectator = on ? 1 : 0; }
    // The play's cast outside a song (tests and the replay): the dancer count the cast is
    // planned for, and the routine the play dances (the play owns it).
    void SetDancerCount(int count) { m_nDancerCount = count; }
    void AdoptRoutine(CDanceRoutine* routine);
    void AdoptReplay(CReplayRecord* replay);
    void AdoptNoteMgr(CNoteMgr* notes);
    void SetSegmentTiming(uint32_t unitMs, uint32_t index) {
        m_nSegmentUnitMs = unitMs;
        m_nSegmentIndex = index;
    }
    float GetLastSegmentRatio() const { return m_fLastSegmentRatio; }

    // The overlays over the dancers (GameplaySeatOverlays.cpp): the name-tag holders in the slot
    // windows of layer 1 with each seat's name label and the own arrow; a seat's tag shown with
    // its name in its team's colour; the tags moved to their dancers and ordered by depth.
    void MakeSeatOverlays();
    void ReleaseSeatOverlays();
    void ShowSeatTag(int slot, const char* name, int team, bool own);
    void StepNameTags();
    static uint32_t TeamNameColour(int team);
    Ctl2D::CCtlBase* GetNameTag(int slot) const { return slot >= 0 && slot < SUB_WINDOWS ? m_nameTags[static_cast<size_t>(slot)] : nullptr; }
    Ctl2D::CCtlBase* GetCeremonyTag(int slot) const { return slot >= 0 && slot < SUB_WINDOWS ? m_nameTags2[static_cast<size_t>(slot)] : nullptr; }
    Ctl2D::CCtlLabel* GetNameLabel(int slot) const { return slot >= 0 && slot < SEATS ? m_nameLabels[static_cast<size_t>(slot)] : nullptr; }
    Ctl2D::CCtlLabel* GetArrow(int slot) const { return slot >= 0 && slot < SEATS ? m_arrows[static_cast<size_t>(slot)] : nullptr; }
    const std::array<int, SUB_WINDOWS>& GetSubWindowOrder() const { return m_subWindowOrder; }
    const GameplayPanels& GetPanels() const { return m_panels; }

    // The mode panels (GameplayPanels.cpp): found and put in their first state by the layout
    // build; the pet view framed for the own pet; the effect chains the state follows.
    void OnEffectFinished(CUIEffect* effect);
    static void TunePetView(Ctl2D::CCtlAvtShow* view, const CPetInfo* pet);
    // The gift window of a seat for a gift event (1 red envelopes, else the lovers' gifts).
    static std::string GiftWindowLayout(uint8_t theme, int seat);

    // The watcher labels from the room's watcher seats.
    void RefreshLookers();
    // Row click of the chat lists.
    void OnChatListClick(Ctl2D::CCtlElement* source, int32_t row);
    // The room is a plain one whose rings show (own key type 0, play mode 0 or 11, no show-time,
    // room type 0).
    static bool RingRoomCondition();

    // The mode values and their remapping (the room's values are overwritten too).
    static PlayModes TakeModesFromRoom();

    // The stage cast (GameplayStageCast.cpp): places, the play's look of a record (on a copy)
    // and the trail picture and mode of a trail item (false for an item without a trail).
    static StageCastPlan PlanStageCast(const StageCastInput& input);
    // The front place of a formation row and of a team's row (the origin for none).
    static plat::D3DXVECTOR3 FormationFrontPlace(int stageLayout, int dancerCount);
    static plat::D3DXVECTOR3 TeamFrontPlace(int teamLayout, int teamIndex);
    static void ApplyPlayLook(PlayerRecordFields& look);
    static bool TrailOf(int32_t itemId, int& picture, uint8_t& mode);
    void BuildStageCast();
    const StageCastPlan& GetCastPlan() const { return m_castPlan; }
    CDancer* GetDancer(int slot) const { return slot >= 0 && slot < SEATS ? m_dancers[static_cast<size_t>(slot)] : nullptr; }
    CDancer* GetSeatDancer(int seat) const { return seat >= 0 && seat < SEATS ? m_seatDancers[static_cast<size_t>(seat)] : nullptr; }

    // The end of the song (GameplayFinish.cpp, GameplayResults.cpp, GameplayPrizes.cpp).
    void UpdateFinishMotions();
    void UpdateKnockOuts();
    void UpdateNormalSongEnd();
    void UpdateCoupleKnockOuts();
    void UpdateCoupleSongEnd();
    void StartGameOverShow();
    // The song-end and knock-out steps of the play's driver, by play mode.
    void UpdateSongEnd();
    void UpdateModeSteps();
    void OnSongResultNtf(CMsg& msg);
    void OnPacketPrizeNtf(CMsg& msg);
    void OnPacketPrizeListNtf(CMsg& msg);
    void OnAngelPrizeNtf(CMsg& msg);
    const GameplayFinishState& Finish() const { return m_finish; }
    GameplayFinishState& FinishState() { return m_finish; }
    const GameplayPrizeState& Prizes() const { return m_prizes; }
    CStatisticOwner& ResultOwner() { return m_resultOwner; }

    // What the server relays during a song (GameplayPlayReplies.cpp): true when the id is one of
    // the play's notices (handled, or dropped with a log entry when damaged).
    bool OnPlayNotice(CMsg& msg);
    void ShowDancerExpression(int32_t slot, int32_t expression);
    // Steps every dancer's bubble (GameplayEmotes.cpp); the duel's contestants wait.
    void StepExpressions();
    const GameplayReplyState& Replies() const { return m_replies; }
    GameplayReplyState& ReplyState() { return m_replies; }

    // The shortcut keys (GameplayShortcuts.cpp), bound to the key window of the play screen.
    void OnShortCutKey(uint32_t key, uint32_t modifiers, Ctl2D::CCtlElement* source);
    // The arrow key's release ends the own walk in the duels (4033, stop).
    void OnShortcutKeyUp(uint32_t key, uint32_t modifiers, Ctl2D::CCtlElement* source);
    void SendPkWalkStop();
    // Enter in the chat line: an empty line disarms the Enter key's chat focus.
    void OnPlayChatEnter(Ctl2D::CCtlElement* source, uint32_t value);
    GameplayKeyContext KeyContext() const;
    GameplayKeyState& Keys() { return m_keys; }

    // The drum keys' special dance (GameplayDrumSpecial.cpp): the step runs every frame of the
    // normal-mode phases.
    void StartDrumSpecial();
    void StepDrumSpecial();
    // The segment step's side of a drum special (GameplaySegmentReport.cpp).
    bool StepOwnDrumSpecial();
    bool StepPeerDrumSpecial(int slot, float seconds);
    // The new-lean room's board events (GameplayLean.cpp), bound with the note engine's events.
    void BindLeanEvents();
    void OnLeanChange();
    void OnLeanLevel(int32_t level);
    void OnKeyHintOff();
    void OnKeyHint(int32_t lane);
    void OnLeanLevelEffect();
    void PlayKeySevenOpening();
    void StopLeanEffects();
    // The four item effect handles (the items on the own dancer, the drum special's flames, the
    // show-time special's side flames) and the show-time special's own effect.
    void StopItemEffects();
    const std::array<C3DEft, 4>& ItemEffects() const { return m_song.itemEffects; }
    const C3DEft& SpecialEffect() const { return m_specialEffect; }
    const GameplayLeanState& Lean() const { return m_lean; }
    // The show-time energy and move-up gauges (GameplayEnergy.cpp).
    void MakeEnergyGauge();
    void MakeMoveUpGauge();
    void StepEnergyIntro();
    void EndEnergyIntro();
    void StartEnergySpecial();
    void EndEnergySpecial();
    void StepEnergy();
    void StepMoveUpGauge();
    CGaugeEffect* GetGauge() const { return m_pGauge; }
    GameplayEnergyState& Energy() { return m_energy; }
    // Items that hit the own player (GameplayItems.cpp), every frame.
    void StepItemEffects();
    const GameplayDrumState& Drum() const { return m_drum; }

    // The duels of play modes 1 and 7 (GameplayPkMode.cpp) and their closing ceremony
    // (GameplayPkCeremony.cpp).
    void UpdatePkMode();
    int LoadPkBouts();
    void SetUpPkStage();
    void CheckPkKnockOut();
    void FinishPkBout();
    void ReportPkBoutReady();
    void StepPkSegment();
    void CheckPkMatchFinished();
    bool CanWalkInPkModes(int dancer) const;
    void UpdatePkDancerEffects();
    // Every frame: the dancers' trails and effects by play mode (the duels have their own body),
    // and while the record plays back the idles of the players it lists.
    void UpdateDancerEffects();
    void UpdateDancersIdle();
    void SendPkCheer(int cheer);
    void OnPkDancerDone(uint8_t seat);
    void OnPkNextBout(uint32_t startTime);
    void AdvancePkBout();
    void OnPkSongEnd();
    void UpdatePkCeremony();
    void RecordDancerMotion(uint32_t time, int dancer, int group, int motion);
    // The result ceremonies after the prize lists (GameplayCeremony.cpp), a step a frame.
    void StepPacketCeremony();
    void StepAngelCeremony();
    void PlaceDancersHome();
    void ResetLineUp();
    void LineUp(bool withPrize);
    void PlaceInLine(int slot, int place, bool second);
    void BuildPairs();
    void PlacePairs();
    int FindPrizeOwner(int seat) const;
    // The show after the song (GameplayPlayback.cpp): a step a frame while the record plays back.
    void StepPlayback();
    GameplayPlaybackState& Playback() { return m_playback; }
    // The couple modes' show after the song: the seat dancers of the recorded players take the
    // stage in place of the play's dancers.
    void StartCoupleClosingShow();
    // The punishment wheel the ceremony waits for; the play owns it.
    void AdoptWheelDialog(CDlgBase* wheel);
    const GameplayPkState& Pk() const { return m_pk; }
    GameplayPkState& PkState() { return m_pk; }
    void RenderPk();
    // The couple and love modes, play modes 2 and 12 (GameplayCouple.cpp, GameplayCoupleShow.cpp).
    static bool IsCoupleMode(int playMode);
    void InitCoupleMode();
    void LeaveCoupleMode();
    void UpdateCoupleMode();
    void RenderCoupleMode();
    void BuildCoupleStageCast();
    void UpdateHearts();
    void UpdateCoupleEnd();
    void UpdateLoveShow();
    void CheckLoveTest();
    float GetLoveValue(int a, int b) const;
    void OnCoupleCameraSwitch();
    void OnPhotoPathEnd();
    // The pet dance's cookie counter (GameplayNoteEvents.cpp), bound to the pet's bonus.
    void OnPetCookieStep(int32_t ignored);
    const GameplayCoupleState& Couple() const { return m_couple; }
    GameplayCoupleState& CoupleState() { return m_couple; }
    // The pets' dances and the hunted monster (GameplayMonster.cpp); the Angle room's challenges.
    void TakeRoomMonster();
    void MakeMonsterCast();
    void SetupPetDances();
    void OnMonsterHpNtf(int32_t hp);
    void OnMonsterStrikeNtf(uint8_t strength);
    void OnSeatCatchNtf(uint8_t seat, uint8_t value);
    void StepMonsterHousekeeping();
    // The monster's two bars: the second, alarming one from 30 % of its hit points down.
    void StepMonsterBars();
    void StartMonsterIntroCameras();
    void OnIntroCameraSwitch();
    // True while the hunt's intro holds the frame.
    bool HoldMonsterIntro();
    void StartMonsterDance();
    void StepMonsterRoutine();
    void CheckAngelChallenges();
    // The own judgements' side of the hunt (combo attacks and the heal) and of the Angle room
    // (the challenges lit while they hold), run by the normal reaction.
    void ReactMonsterHunt();
    void CheckAngleTasks();
    // The item picture of a dancer's standings row: its 20-second item, else its plain one.
    void ShowRowItemPicture(uint8_t slot);
    // The item battle's target view: seat's avatar view alone, with the item's look and motion.
    void ShowItemTargetView(uint8_t seat, uint8_t look);
    // An item note hit in the item battle: the room's item table gives the own rank row an item.
    void OnItemMark(uint32_t mark);
    const GameplayMonsterState& Monster() const { return m_monster; }
    GameplayMonsterState& MonsterState() { return m_monster; }
    const CDanceRoutine* GetPetRoutine(int slot) const {
        return slot >= 0 && slot < SEATS ? m_petRoutines[static_cast<size_t>(slot)] : nullptr;
    }

private:
    void ReleaseMonster();
    void MonsterIntroSlot(int slot, bool in);
    void PlayMonsterPetAction(uint8_t action);
    CouplePartner CouplePartnerOf(int slot) const;
    void ReleaseCouple();
    void FreeHeartTracks();
    void FreeHeartTrack(CoupleHeartTrack& track);
    void HideHeartTracks();
    void StepHeartAnimations();
    void StartCoupleSwap(int leader);
    void StepCoupleSwap();
    void AddCoupleEvent(int player, int32_t kind, int32_t value, const plat::D3DXVECTOR3& at = {0, 0, 0});
    void PlayCoupleMotion(uint8_t slot, int group, uint32_t index, bool random);
    // One motion of a group once at the couples' slow speed (255 or `random`: any of the group).
    static void PlayCouplePose(CDancer* dancer, int group, uint32_t index, bool random);
    void ShowLoveEffect();
    static void PlaceCouplePartner(CDancer* dancer);
    void PlaceCouple(uint8_t a, uint8_t b);
    void HideDancer(uint8_t slot);
    void PoseCouple(uint8_t slot, int group, uint32_t& index, bool first, uint8_t key);
    void ShowLoveMotion();
    void NextLoveCouple();
    void CoupleCloseLoveDialogs();
    void SaveCouplePhoto();
    void FinishLoveShow();

    void OnLeaveRoomAck(const GameplayNotice& n);
    void OnCatchBallAck(const GameplayNotice& n);
    void OnPlayerLeft(const GameplayNotice& n);
    void OnComboEffectNtf(const GameplayNotice& n);
    void OnPeerInput(const GameplayNotice& n);
    void OnPeerSpecialNtf(const GameplayNotice& n);
    void OnItemNtf(const GameplayNotice& n);
    void OnItemEndNtf(const GameplayNotice& n);
    void OnDefenceItemNtf(const GameplayNotice& n);
    void OnPkPunishNtf(const GameplayNotice& n);
    void OnPkResultMotion(const GameplayNotice& n);
    void OnPkWalkNtf(const GameplayNotice& n);
    void BindShortcutKeys();
    void RefillLife();
    void StepScrollSpeed(bool up);
    void StartPkMove(int direction);
    bool UseItemSlot(int slot);
    void AttackMonster();
    void UseFreeItem();
    // Moves the first of the room's free-mode items into the pending item (the room's entry
    // empties); false when every entry is empty.
    bool TakeFreeItem();
    void RequestSpecialDance(bool powerTest);

    friend void GameplayLoaderThread(CStateGameplay* state);
    void RunLoader();
    void StepLoadingPhase();
    void StepAmbientSound();
    void RenderNormal();
    void DrawGameOverFrame();
    void ReleaseFolders();
    void DestroyPlayObjects();
    void ShowLoadError(const std::string& text);
    void FindScreenControls();
    void SetUpRings();
    void ShowSongInfo();
    void FindOwnBars();
    void PlacePetShow();
    void BindPanelEffect(const std::string& name);
    void FindDuelPanel();
    void FindRoomTypePanels();
    void ShowCatchBalls();
    void FindModePanels();
    void FindShowTimeLeanPanel();
    void FindItemBattlePanel(int view);
    void FinishModePanels();
    void SetUpPetView();
    void MakeGiftPieces(uint8_t theme);
    void ReleasePanelPictures();
    bool IsAngelRoom() const;
    void ShowAngelTest();
    void ShowSeatAvatarView(const CPlayerInfo& player, int seat);
    void RelayoutForView();
    void StartDanceLoader();
    void AbandonSong(const std::string& why);
    void BindNoteEvents();
    void BindJudgeEvents();
    void LoadSongPictures();
    bool OpenSongChart(const CSongEntry& song);
    void BeginReplay(const CSongEntry& song);
    void MakeNoteLanes(const std::string& chart, CNoteMgr* notes, float scale, const NoteInfo& info);
    Ctl2D::CCtlNotesShow* MakeNoteLane(const std::string& chart, int top, CNoteMgr* notes, float scale,
                                       const NoteInfo& info);
    void MakePkNoteLane();
    void RunNoteLaneEffects(bool running);
    void ReleaseNoteLanes();
    void LinkStage();
    void TakeOwnDancer();
    void StepLifeBars();
    void StepSongInfoReveal();
    void StepIntro();
    void StartDancing();
    void StepSongOver();
    void StepStageLights();
    void StepVoiceCues();
    void StepCameraFollow();
    bool StepDialogHandOver();
    void StepFadeHandOver();
    void ShowSongLabels();
    // The background and the state manager are asked for m_nNextState.
    void RequestNextState();
    FinishInput FinishInputNow() const;
    // What walks beside a dancer: its pet child, which stands in for the pet outside the
    // monster-hunt room, else its pet by level.
    FinishCompanion CompanionKindOf(const CDancer& dancer) const;
    // The companion plays a pet action (a grown pet `grownAction` of its level, a plain pet a
    // random one of `plainAction`) or a baby action.
    void PlayCompanionAction(CDancer& dancer, int plainAction, int grownAction, int babyAction, int32_t loop);
    void StepOutcomeMotions();
    void StepFinishWait();
    void StepPetCheer();
    // The monster's figure plays a pet action, looped, and stops blinking.
    void PlayMonsterAction(uint8_t action);
    void RecordFinishMotion(int slot, int group);
    void OpenResultDialog();
    void CloseRoomGateAfterGameOver();
    bool StepResultOwner();
    void StartPrizeCeremony(bool angel);
    void SetUpCeremonyStage(bool angel);
    CeremonyPlace CeremonyHome(int slot) const;
    void EndWithoutCeremony();
    // Scoring helpers.
    void JudgeBreakOrCombo(int32_t grade, bool countCombo, bool withBaby);
    void JudgeMiss(bool withBaby);
    void ShowPills();
    void SendReport(const GameplayReport& report);
    void MoveOtherDancers();
    void MoveOtherPets();
    void MoveOwnPet(float seconds);
    void RefreshOwnScoreLabels(int32_t score);
    void RefreshStandingsPanel(bool couple);
    bool UpdateLeaderTeam(int team, bool solo);
    void StartLeaders();
    void StepDancersIdle();

    // Modes.
    PlayModes m_modes;
    const char* m_pszLayout = nullptr;

    // Shared members of the play (owned by the state unless said otherwise).
    CScene* m_pStage = nullptr;
    CNoteMgr* m_pNoteMgr = nullptr;
    Ctl2D::CCtlNotesShow* m_pNotesShow = nullptr;
    Ctl2D::CCtlNotesShow* m_pNotesShow2 = nullptr;
    std::array<CDancer*, SEATS> m_dancers{};
    CDancer* m_pOwnDancer = nullptr;  // also held in m_dancers
    CDancer* m_pMonsterDancer = nullptr;
    std::array<CDancer*, SEATS> m_seatDancers{};
    int m_nDancerCount = 0;
    int m_nSeatedCount = 0;
    std::array<uint8_t, SEATS> m_seatSlot{};
    uint8_t m_byOwnSlot = NONE;
    std::array<CCamera*, SEATS> m_cameras{};
    CDanceRoutine* m_pRoutine = nullptr;
    std::array<CDanceRoutine*, SEATS> m_petRoutines{};
    CReplayRecord* m_pReplay = nullptr;
    CDlgBase* m_pResultDlg = nullptr;
    CDlgBase* m_pPartnerDlg = nullptr;
    CGaugeEffect* m_pGauge = nullptr;
    int m_nPhase = 0;
    int m_nNextState = -1;
    uint32_t m_dwInitTime = 0;
    int m_nFirstBeatPending = 0;
    uint8_t m_bIsSpectator = 0;
    uint32_t m_dwSegmentStart = 0;
    uint32_t m_nSegmentIndex = 0;
    uint32_t m_nSegmentInterval = 0;
    uint32_t m_nSegmentUnitMs = 0;
    int m_nPowerLevel1 = 0;
    int m_nPowerLevel2 = 0;
    int m_nPowerLevelTop = 0;
    uint8_t m_bySavedNotesPadPos = 0;
    uint8_t m_bySavedRavAdizPadPos = 0;
    std::array<Ctl2D::CCtlBase*, SUB_WINDOWS> m_nameTags{};
    std::array<Ctl2D::CCtlBase*, SUB_WINDOWS> m_nameTags2{};
    std::array<int, SUB_WINDOWS> m_subWindowOrder{};
    std::array<Ctl2D::CCtlLabel*, SEATS> m_nameLabels{};
    std::array<Ctl2D::CCtlLabel*, SEATS> m_arrows{};
    uint8_t m_bPacketCeremony = 0;
    int m_nAngelCeremony = 0;
    float m_fLastSegmentRatio = 1.0f;
    int m_nLoadingPicture = 0;
    uint8_t m_bLoadErrorShown = 0;
    uint8_t m_bLeaveRequested = 0;

    GameplayScreen m_screen;
    GameplayPanels m_panels;
    GameplaySongState m_song;
    GameplayScoreState m_score;
    NoteInfo m_noteInfo;   // the check record the chart loads with
    NoteInfo m_musicInfo;  // the Zantu keys' second record: the music container's
    StageCastPlan m_castPlan;
    std::vector<uint32_t> m_trailPictures;  // the seven hand-trail pictures of the song start

    // The dance-data loader thread.
    std::thread m_danceLoader;
    plat::Event m_danceLoaderDone{true, false};
    bool m_bDanceLoaderRunning = false;
    std::string m_strDanceLoaderError;

    // The end of the song.
    GameplayFinishState m_finish;
    GameplayPrizeState m_prizes;
    CStatisticOwner m_resultOwner;  // m_pResultDlg points at its dialog while one is open

    // What the server relays during the song.
    GameplayReplyState m_replies;
    GameplayKeyState m_keys;
    GameplayDrumState m_drum;
    GameplayPkState m_pk;
    CDlgBase* m_pWheelDlg = nullptr;  // the punishment wheel while it turns
    GameplayPlaybackState m_playback;
    void PlaybackSegmentStep();
    // The monster of the show after the song: its second figure, or the play's own without one.
    CDancer* PlaybackMonster() const;
    void StepPlaybackMonster(uint32_t now);
    void TakePlaybackEvent(const ReplayEvent& e);
    // The seat dancers of the recorded players take the stage from the play's dancers.
    void ShowPlaybackCast();
    void StepPlaybackHearts(uint32_t now);
    // The couple kinds of the show after the song.
    void PlaybackCoupleLeave(int seat);
    void PlaybackHeartMove(const ReplayEvent& e);
    void PlaybackPartnerAction(const ReplayEvent& e);
    void PlaybackCoupleEnd();
    void PlaybackCouplePhoto(int couple);
    void StartPkClosingShow();
    void ReleasePk();
    void StartPkBout();
    void BindPkBout(int bout);
    void ShowPkNames();
    void StepPkMoves();
    void StepPkCeremonyWalk(bool start);
    void PunishPkSide(bool sideAWon);
    void OpenPkResult();
    void PlayPkIdle(int slot, bool secondAngel);
    bool CeremonyAfter(uint32_t ms) const;
    void CeremonyStep(int step);
    void CloseCeremony();
    void PlayCeremonyEndMotions();
    void RevealOwnPrizes(bool angel);
    void ShowOthersPrizes(int seat, bool angel);
    GameplayCoupleState m_couple;
    GameplayLeanState m_lean;
    uint8_t m_effectsStarted = 0;
    C3DEft m_specialEffect;
    GameplayEnergyState m_energy;
    void PlayLeanPair(int32_t level);
    std::array<int32_t, 3> EnergyThresholds() const;
    void StepEnergyLevel(int32_t level, uint8_t view, uint32_t now);
    void StepEnergyBars(uint32_t now);
    void ShowEnergyLeanPicture(int32_t index);
    void CheckpointCompanionCheer(int32_t grade);
    void PlayCheckpointEffect(C3DEft& effect, int32_t id, float y, float scale);
    void StepKnockOuts(bool couple);
    GameplayMonsterState m_monster;
};
