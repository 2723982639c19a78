// State 13, the arrow-sequence play: the room's players stand on the stage as dancers while the
// mode object deals key sequences, reads the keys and judges them against the music. The state
// loads the stage, the motions and the sounds on a data thread of its own, follows the server's
// start time on the game clock, shows the relayed judgements of the others and keeps the ranks.
// StateGamePlayQK.cpp: construction, loading, rendering, keys, leaving;
// QkPlayStep.cpp: the frame step and the dancers; QkPlayMessages.cpp: the server's messages.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Sync.h"
#include "platform/d3dx/D3DX.h"
#include "system/ShowcaseCameras.h"
#include "state/play/GameplayReplies.h"
#include "state/StateBase.h"
#include "dialog/result/StatisticQKDlg.h"
#include "scene/3DEft.h"
#include "state/qk/QkPlayScreen.h"

class CCamera;
struct CPetInfo;
class CDomTable;
class CMotionResource;
class CPlayerInfo;
struct CPlayPrizeNote;
class CQKDancer;
class CReplayRecord;
class CQkMode;
class CQkStepSelection;
class CScene;
class CStatisticQKDlg;
struct QkResultRow;
class CUIEffect;
namespace plat {
class CRandState;
}
namespace Ctl2D {
class CCtlAvtShow;
}

// How the pet preview frames a pet: the model's offset, the view distance and the scale.
struct QkPetLook {
    float offset[3] = {0, 0, 0};
    float distance = 2.0f;
    float scale = 2.5f;
};

// A dance motion the server announced, played when the song reaches its bar.
struct QkScheduledMotion {
    uint8_t seat = 255;
    uint16_t motionId = 0;
    int32_t startBar = 0;
    float startFraction = 0.0f;
    uint8_t synchronised = 0;
    uint8_t started = 0;
    uint8_t source = 0;  // 0 a step, 1 a pet judgement, 2 a synchronised or partnered step
};

// One gift of the room's gift notices (2111, 2116): the item (100965/100971 small, 100966/100972
// big), who gave it, who got it and how many.
struct QkGiftRecord {
    uint32_t item = 0;
    std::string giver;
    std::string receiver;
    uint8_t count = 0;
};

// One relayed judgement (4081) as the handler reads it.
struct QkRelayedJudgement {
    uint8_t seat = 0;
    uint8_t syncLevel = 0;
    uint16_t motionId = 0;
    uint32_t gain = 0;
    uint8_t partnerSeat = 255;
    uint8_t kind = 4;
    uint16_t startBar = 0;
    uint8_t combo = 0;
    float startFraction = 0.0f;
};

// What the combo picture of a seat shows: nothing below 2, one digit up to 10, tens and units
// up to 100, the bare window above.
struct QkComboDigits {
    bool window = false;
    int single = -1;
    int tens = -1;
    int units = -1;
};

// A judgement as the play (or its replay) showed it: in a seat's window, or the own display.
struct QkShownJudgement {
    uint8_t seat = 0;
    uint8_t grade = 0;
    uint8_t combo = 0;
    bool operator==(const QkShownJudgement&) const = default;
};

// What the crazy-move gauge shows for a number of points: the level (0-3), the bar's value and
// which of the five letters are lit (the last letter first).
struct QkGaugeView {
    int32_t level = 0;
    int32_t value = 0;
    std::array<bool, 5> letters{};
};

// The motion file names of the steps: the dancers' own, the four class-2 pets' by step, and the
// key count of each step (the class-1 pets take their tempo-80 file below six keys, else 160).
struct QkMotionNames {
    std::map<int32_t, std::string> step;
    std::array<std::map<int32_t, std::string>, 4> class2Pet;
    std::map<int32_t, int32_t> keyCount;
};

class CStateGamePlay_QK : public IState {
public:
    static constexpr int STATE_ID = 13;
    static constexpr int SEATS = 6;
    static constexpr uint8_t NONE = 255;
    static constexpr int ROOM_STATE = 6;
    static constexpr int HALL_STATE = 16;
    static constexpr uint16_t MSG_PLAY_LOADED = 4027;
    static constexpr uint16_t MSG_PLAY_START = 4028;
    static constexpr uint16_t MSG_PLAY_EXIT = 3013;
    static constexpr uint16_t MSG_LEAVE_ROOM = 3005;
    static constexpr uint16_t MSG_LEAVE_ROOM_ACK = 3006;
    static constexpr uint16_t MSG_LEAVE_ROOM_BC = 3007;
    static constexpr uint16_t MSG_QK_PLAY = 4081;
    static constexpr uint16_t MSG_QK_PLAY2 = 4083;
    static constexpr uint16_t MSG_QK_SCORE = 4084;
    static constexpr uint16_t MSG_QK_EXPRESSION = 4085;
    static constexpr uint16_t MSG_QK_PLAY3 = 4095;
    static constexpr uint16_t MSG_GIFT_LIST = 2111;
    static constexpr uint16_t MSG_GIFT_LIST2 = 2116;
    static constexpr uint16_t MSG_PLAY_RESULT = 2097;
    static constexpr uint32_t DATA_POLL_MS = 100;
    static constexpr uint32_t MAX_GIFTS = 64;      // records of one gift notice
    static constexpr uint32_t MAX_EXPRESSIONS = 16;  // entries of one expression notice
    static constexpr int KEY_Q = 16;
    static constexpr int KEY_F2 = 60;
    static constexpr int LOOKERS = 10;

    // How the main thread polls the data thread: true once it has ended; otherwise it may wait
    // up to `ms` and answers false. Tests hold the play in its loading with their own.
    using DataWait = std::function<bool(plat::Event& done, uint32_t ms)>;
    static void SetDataWait(DataWait wait);

    CStateGamePlay_QK();
    ~CStateGamePlay_QK() override;

    void Prepare() override;
    // The sub-mode's screen, on the loader thread; a missing control or effect is its error.
    void Load2DInterface() override;
    void Initialize() override;
    void Leave() override;
    void MainStep() override;
    void OnBack() override {}
    void OnMessage(CMsg& msg) override;
    void Render() override;
    void RenderOverlay() override {}
    bool IsBusy() override { return IState::IsLoading() || IsStartPending(); }
    void LoadingStep() override { ShowLoadingPicture(0, 1, 4); }

    // 1 while the data thread runs (after waiting up to 100 ms), else 0; the thread's error is
    // raised here once, on the main thread.
    int WaitLoading();
    bool IsStartPending() const { return m_dataRunning || m_playPhase == 0; }
    void ReportLoaded();
    void OnShortcutKey(int key, uint32_t eventValue);
    uint8_t GetDancerIndex(int seat) const;
    // The dancer standing for a seat; null for an empty seat or one that is not a seat.
    CQKDancer* DancerOfSeat(int seat) const;
    // The dancers of the seated players, placed by the room's team kind (the first frame step).
    void LoadEffects();
    // The family contest's teams at their start places and facings.
    void PlaceFamilyDancers();
    uint32_t GetPlayTime(uint32_t& out) const;

    // The screen's layouts and logo window of a sub-mode (empty above 9).
    static std::string MainLayout(uint8_t subMode);
    static std::string PlayerLayout(uint8_t subMode, int seat);
    static std::string LogoWindow(uint8_t subMode);
    // Called by a screen effect when it ends: starts what follows it.
    void OnControlEvent(CUIEffect* effect);
    // The start of a crazy-move animation: the main one's start time is kept, the large move
    // hides the bar's light.
    void OnCrazyAnimStart(CUIEffect* effect);
    uint32_t GetCrazyAnimStart() const { return m_crazyAnimStart; }
    // The mode object's free-style stage (kind 1 or 2) shows its banner.
    void OnFreeStyleStart(uint8_t kind);
    // The song is over: the end sequence starts once.
    void OnSongEnded();
    uint8_t GetSeatOfDancer(uint8_t dancer) const;
    // A seat event (replay kind 13) for the seat standing for the dancer; none when no seat does.
    void RecordSeatEvent(uint32_t time, uint8_t dancer, uint8_t first, uint8_t second);
    // A press on a wheel-forwarding window: the chat window takes the wheel for its scroll bars
    // only when it is the window pressed.
    void OnChatWindowFocus(Ctl2D::CCtlElement* source);
    // The emote button: the chat manager's emote panel at the mouse with its current page.
    void ShowEmotePanel(uint32_t code, Ctl2D::CCtlElement* source, uint32_t value);
    // Whether the result screen shows the own level as not marked.
    bool IsLevelUnmarked() const;
    static bool IsLevelUnmarked(bool hasOwnDancer, uint16_t level);
    void UpdateSpectatorNames();
    static std::string TimeLabelText(bool loaded, int32_t remainingSeconds, uint32_t lengthMs);
    const QkPlayScreen& GetScreen() const { return m_screen; }
    // Frees the pieces the screen made in code and closes its layout (Leave does it).
    void ReleaseScreen();

    // The tables of the play (also read by the tests and the demo folder).
    static std::vector<std::string> PictureFolders(uint8_t subMode);
    // Every folder any play may load (the game folder must hold them all).
    static std::vector<std::string> AllPictureFolders();
    // The stage camera list and whether it is a stage list (CCameraMgr::LoadStageCameras).
    static int32_t StageCameraList(uint8_t subMode, int32_t scene, uint32_t readyCount, bool& stageList);
    static int LoadingPictureNumber(uint32_t random) { return static_cast<int>((random >> 17) % 16) + 2; }
    // Dancer index of each seat over the occupied seats, in seat order.
    static std::array<uint8_t, SEATS> MapSeatsToDancers(const std::array<bool, SEATS>& occupied);
    // Stage places of the dancers by the room's team kind (team bytes -1 for empty seats).
    struct Placement {
        std::array<plat::D3DXVECTOR3, SEATS> place{};
        std::array<uint8_t, SEATS> side{};
        std::array<int, 3> leaderSeat{-1, -1, -1};
    };
    static Placement PlaceDancers(uint8_t teamKind, uint8_t variant, int centreSeat, const std::array<int, SEATS>& teams);
    static float MotionSpeed(float bpm) { return bpm * 0.008333334f; }
    static QkMotionNames BuildMotionNames(const CDomTable* steps);
    // A pet's dance file for a step: the class-1 pet table by item id (tempo 80 below six keys,
    // else 160), the generic files for a pet of another class; empty when the tables have none.
    static std::string PetStepFile(uint8_t petClass, int32_t petId, int32_t stepId, int32_t keys);
    // A pet's preset file by number (0-2) for its class and item id: a class-3 pet dances the
    // dancers' presets; empty when the tables have none.
    static std::string PresetPetFile(uint8_t petClass, int32_t petId, uint16_t index);
    // A pet's dance file for a step by class and item id, from the step tables read at loading.
    std::string StepPetFile(uint8_t petClass, int32_t petId, int32_t stepId) const;
    // The player's pet motions (loaded once and cached); null when the tables have none.
    CMotionResource* GetPresetPetMotion(const CPlayerInfo& player, uint16_t index);
    CMotionResource* GetStepPetMotion(const CPlayerInfo& player, uint16_t stepId);
    static constexpr int PRESETS = 3;
    // Plays a dance motion on a dancer: a preset by number, or a step's motion by id; companion
    // mode 1 the companion only, 2 both, else the dancer only.
    void PlayDancerMotion(uint8_t index, uint16_t number, uint8_t preset, uint32_t startMs, uint8_t companionMode);
    // Plays the announced motions whose bar the song has reached, each once.
    void UpdateScheduledMotions();
    // Whether an announced motion starts now, and how far into it (0 once a whole bar is past).
    static bool ScheduledStartOffset(int32_t bar, int32_t halfBar, float fraction, float barMs, int32_t startBar,
                                     float startFraction, uint32_t& offset, bool clampPastBar = true);
    // The family sub-mode: two judged steps of one bar make the worse-judged seat's team react.
    void FindDuplicateMotions();
    static std::array<uint8_t, 3> FamilyTeamOf(uint8_t seat);
    int32_t GetFamilyReactions() const { return m_familyReactions; }
    const QkMotionNames& GetMotionNames() const { return m_motionNames; }
    const std::vector<std::string>& GetPlayedMotions() const { return m_playedMotions; }
    static QkComboDigits ComboDigits(uint8_t combo);
    // Ranks by song score: higher scores first, the lower index first on equality.
    static std::array<int32_t, SEATS> RankByScore(const std::array<uint32_t, SEATS>& scores, uint32_t count);
    // The 188 bytes of game information a recording starts with.
    struct GameInfoInput {
        uint32_t random = 0, roomValue = 0, readyCount = 0, songId = 0, secondRoomValue = 0;
        uint8_t ownSeat = 255, subMode = 0, teamKind = 0;
        const char* dateText = "";  // "%d/%d/%d": month, day, year (two digits)
        const char* timeText = "";  // "%d:%d:%d"
        std::array<uint8_t, 6> familySeats{};
    };
    static std::array<uint8_t, 188> MakeGameInfo(const GameInfoInput& in);
    // How a play's prize note (2097) joins the notes kept for the result.
    static void ApplyPrizeNote(std::vector<CPlayPrizeNote>& list, const CPlayPrizeNote& note);

    // The server's final results (4083) as read: the count it names, the entries that fit, the
    // byte after them.
    struct QkFinalEntry {
        QkResultRow row;
        uint8_t levelGain = 0;
    };
    struct QkFinalResults {
        bool ok = false;
        uint32_t count = 0;
        std::vector<QkFinalEntry> entries;
        uint8_t extra = 255;
    };
    static QkFinalResults ReadFinalResults(CMsg& msg, bool petMode, bool family);
    // The rows in display order from the four result groups (0 free-for-all, 1-3 teams): each
    // group by rank, ties by score; group 0 alone when it has rows, else the teams whose best
    // rank is 1, then 2, then the rest.
    static std::vector<QkResultRow> OrderResults(std::array<std::vector<QkResultRow>, 4> groups);
    // The own judgement (kind 0 perfect .. 4 miss) with its combo and the judged board's row and
    // arrow count: the picture, the combo digits, the sound and, in the crazy stage, the gauge.
    void OnJudgement(int32_t kind, uint8_t combo, uint8_t row, uint8_t arrows);
    // A chat line chosen in the chat or whisper list: a whisper to its sender is prepared.
    void OnNameListSelect(Ctl2D::CCtlElement* source, int32_t row);
    static QkGaugeView CrazyGauge(int32_t points);
    // The sound effects of the own judgement picture, in the order they play.
    static std::vector<int32_t> JudgementSounds(int32_t kind, uint8_t combo);
    static int32_t CrazyPointsOf(int32_t kind);
    // Where a judgement's sparks burst over the board (x, y on the overlay view): one per arrow of
    // the judged row (at most eleven), a miss one at the board's left.
    static std::vector<std::array<float, 2>> SparkPositions(int32_t kind, uint8_t row, uint8_t arrows);
    static constexpr int HIT_EFFECTS = 11;
    static constexpr int32_t SPARK_EFFECT = 64;
    static constexpr int32_t PET_OUT_SOUND = 142;
    const C3DEft& GetHitEffect(int i) const { return m_hitEffects[static_cast<size_t>(i)]; }
    // The pet preview's framing of a pet by its item id and level.
    static QkPetLook PetPreviewLook(int32_t petItem, uint8_t level);
    // Frames the pet in the view; nothing without a view or a pet.
    static void ApplyPetScale(Ctl2D::CCtlAvtShow* view, const CPetInfo* pet);
    // The preview's last cheer (its motion kind), -1 before any; 100 + kind for a pet child's.
    int32_t GetPetCheer() const { return m_petCheer; }
    uint8_t GetPetPreview() const { return m_petPreview; }
    int32_t GetCrazyPoints() const { return m_crazyPoints; }
    int32_t GetCrazyLevel() const { return m_crazyLevel; }
    int32_t GetCrazyStep() const { return m_crazyStep; }
    bool IsCrazyLightningShown() const { return m_crazyLightningTime != 0; }
    int32_t GetOwnJudgements() const { return m_ownJudgements; }
    // The gift scene: the gift notices' records sorted by giver and receiver start it; the frame
    // step runs its phases 0-5 while it lasts (-1 once the room has been requested).
    enum GiftClassId { GIFT_NONE = 0, GIFT_SMALL = 1, GIFT_BIG = 2 };
    static int GiftClass(uint32_t item);
    // The gift event of the settings: 1 red envelopes, 2 chocolates and flowers, else 0.
    static int32_t GiftTheme();
    static std::string GiftLayout(int32_t theme, int n);
    bool IsGiftSceneRunning() const { return m_giftScene != 0; }
    int32_t GetGiftPhase() const { return m_quitStep; }
    int32_t GetMaxGiftCount() const { return m_maxGiftCount; }
    const std::vector<QkGiftRecord>& GetGiftsReceived(int seat) const { return m_giftsByReceiver[static_cast<size_t>(seat) % SEATS]; }
    const std::vector<QkGiftRecord>& GetGiftsSent(int seat) const { return m_giftsBySender[static_cast<size_t>(seat) % SEATS]; }
    // The end of the song, once per frame: end motions, then the result dialog.
    void UpdateEndSequence();
    // The front places (free-for-all leader, team leaders, the family relay's turn), the dancers'
    // upkeep with their name tags and gift containers, then the rank rows; once per frame.
    void UpdateFormation();
    // The overlay rows of the seats ordered by their dancers' depth, the farthest first.
    void SortRankList();
    // Who stands in front: the leader keeps the place unless an eligible seat has a strictly
    // higher score (seats tried in order); a leader not eligible counts as -1.
    static int FrontLeader(int leader, const std::array<int32_t, SEATS>& scores, const std::array<bool, SEATS>& eligible);
    // The family relay's places: team side 0 (A) or 1 (B), a member index 0-2, front or back;
    // x, y, z and the facing in degrees.
    static std::array<float, 4> FamilyPlace(int side, int member, bool front);
    // One insertion pass over the rank rows (seats): rows without a dancer first, then by the
    // dancers' values, the higher first; equal values keep their order.
    static std::array<uint8_t, SEATS> SortRankRows(std::array<uint8_t, SEATS> rows, const std::array<bool, SEATS>& present,
                                                   const std::array<float, SEATS>& values);
    // The front place of the layout: free-for-all by the variant and dancer count, a team's by
    // its group.
    // The place of dancer `index` in the stage row of `count` dancers (the gift scene's line-up).
    static plat::D3DXVECTOR3 StagePlace(uint32_t count, uint32_t index);
    static plat::D3DXVECTOR3 FrontPlace(uint8_t teamKind, uint8_t variant, uint32_t count, uint8_t group);
    // The showcase at the song's end: the rival beside the leader; -1 when there is none.
    static int ShowcaseRival(const std::array<int32_t, SEATS>& scores, const std::array<bool, SEATS>& present, int leader);
    const std::array<int, 3>& GetFrontSeats() const { return m_frontSeats; }
    const std::array<int, 3>& GetTeamLeaderSeats() const { return m_teamLeaderSeat; }
    const std::array<uint8_t, SEATS>& GetRankRows() const { return m_rankRows; }
    bool IsShowcaseRunning() const { return m_showcase != 0; }
    int GetShowcaseRival() const { return m_showcaseRival; }
    uint32_t GetTeamWinTime() const { return m_teamWinTime; }
    CStatisticQKDlg* GetResultDialog() const { return m_resultDlg.get(); }

    // For the tests.
    int GetPhase() const { return m_playPhase; }
    int GetNextState() const { return m_nextState; }
    int GetCameraIndex() const { return m_cameraIndex; }
    uint32_t GetStartTime() const { return m_startTime; }
    uint32_t GetDancerCount() const { return m_dancerCount; }
    CQkMode* GetMode() const { return m_mode; }
    CQKDancer* GetDancer(int index) const { return index >= 0 && index < SEATS ? m_dancers[static_cast<size_t>(index)] : nullptr; }
    const std::array<uint8_t, SEATS>& GetSeatToDancer() const { return m_seatToDancer; }
    const std::array<int32_t, SEATS>& GetDancerRanks() const { return m_dancerRank; }
    const std::array<uint8_t, SEATS>& GetRankPictures() const { return m_rankPicture; }
    const std::vector<int32_t>& GetJudgeKinds() const { return m_judgeKinds; }
    const std::vector<QkScheduledMotion>& GetScheduledMotions() const { return m_scheduledMotions; }
    const QkComboDigits& GetSeatCombo(int seat) const { return m_seatCombo[static_cast<size_t>(seat) % SEATS]; }
    int GetSeatJudgement(int seat) const { return m_seatJudgement[static_cast<size_t>(seat) % SEATS]; }
    // Every judgement shown so far, in the order shown.
    const std::vector<QkShownJudgement>& GetShownJudgements() const { return m_shown; }
    uint32_t GetOwnScore() const { return m_ownScoreShown; }
    int32_t GetTeamScore(int side) const { return side == 0 ? m_teamScoreA : m_teamScoreB; }
    const std::array<uint8_t, 188>& GetGameInfo() const { return m_gameInfo; }
    const CReplayRecord* GetReplayRecord() const { return m_replay.get(); }
    bool IsLogoShown() const { return m_logoShown; }
    int GetEndStep() const { return m_endStep; }
    int GetFreeStyleEvents() const { return m_freeStyleEvents; }
    // The expression over a dancer (by dancer index) and the dancers whose floor flash waits.
    const GameplayEmote& GetExpression(int dancer) const { return m_expressions[static_cast<size_t>(dancer) % SEATS]; }
    const std::vector<int32_t>& GetFloorFlashDancers() const { return m_floorFlashDancers; }
    bool IsFloorFlashPending() const { return m_floorFlashPending != 0; }

protected:
    friend void QkPlayDataThread(CStateGamePlay_QK* state);
    void StartDataThread();
    // The data thread's body (the replay loads its file here instead).
    virtual void LoadPlayData();
    void LoadScene();
    void LoadSounds();
    void LoadDanceMotions();
    CMotionResource* CachedMotion(const std::string& file);
    void ReleaseMotions();
    void StepFirstFrame();
    void StepPhases();
    void RequestNext(int state);
    void UpdateRanks();

    void OnPlayStart(CMsg& msg);
    // On the start notice: the family teams' line-up pose, the pet games' opening pose, and every
    // dancer's routine stopped.
    void TakeStartingPoses();
    void OnQKPlayNtf(CMsg& msg);
    void OnQKPlay3Ntf(CMsg& msg);
    void OnQKExpressionNtf(CMsg& msg);
    void OnQKPlay2Ntf(CMsg& msg);
    void MakeGiftPieces();
    void SortGifts();
    void StartGiftScene();
    void StepGiftScene();
    void ShowOthersGifts(int own, int dancers);
    void OnJudgedEvent(const int32_t* kind, const uint8_t* combo, const int32_t* board);
    void OnOtherJudgedEvent(const int32_t* kind, const uint8_t* combo, const int32_t* board);
    void ShowJudgementPicture(int32_t kind, uint8_t combo, bool cheers);
    // The own display's judgement joins the shown list (a kind out of range shows nothing).
    void NoteOwnShown(int32_t kind, uint8_t combo);
    void PlayJudgementSparks(int32_t kind, uint8_t row, uint8_t arrows);
    // One spark a handle at each board position, the others stopped.
    void PlaySparksAt(const std::vector<std::array<float, 2>>& spots);
    // The own pet or pet child in the preview (hidden until the song starts), and its cheers.
    void SetUpPetPreview();
    void PetCheer(int32_t kind, uint8_t combo);
    void OnFinishDoneEvent(const uint8_t* finish);
    void OnFeverEvent(const uint8_t* flag, const int32_t* kind);
    void OnFeverCancelEvent(const uint8_t* value);
    uint8_t ResultGroupOfSeat(uint8_t seat) const;
    uint8_t EndOfSongFlag() const;
    int EndWinnerSeat() const;
    void StartEndMotions();
    bool StartFamilyEndMotions();  // true when the own dancer heard its sound
    // The showcase part of the end: false while the pair is still walking together.
    bool StepShowcase();
    void MoveFront(int team, int newSeat, int oldSeat, const plat::D3DXVECTOR3& newTarget, const plat::D3DXVECTOR3& oldTarget);
    void UpdateFamilyFormation();
    void UpkeepDancers();
    // The offset cameras centre on the own dancer, a watcher's on the first leader.
    void FollowWithCamera();
    // Players shown at half size dance at half size.
    void ShowHalfSizeDancers();
    // The crazy sub-modes' gauge display: the new level's flash, the lightning, the top and the burst.
    void StepCrazyGauge();
    // The expressions over the dancers, a frame each 200 ms; the floor flashes put back.
    void StepExpressionPictures();
    void StepFloorFlash();
    // Each companion leaves the scene behind a puff of smoke.
    void SmokeCompanionsAway();
    void OpenResultDialog();
    void StepResultDialog();
    void OnGiftList(CMsg& msg, bool withCount);
    void OnPlayResultNtf(CMsg& msg);
    void OnLeaveRoomAck(CMsg& msg);
    void OnLeaveRoomBC(CMsg& msg);
    void ShowSeatJudgement(uint8_t seat, uint8_t kind, uint8_t combo);
    void ShowSeatPicture(uint8_t seat, uint8_t kind, const QkComboDigits& digits);
    // The screen (QkPlayScreen.cpp, QkPlayEffects.cpp).
    Ctl2D::CCtlBase* NeedControl(const std::string& name, const std::string& key = "");
    CUIEffect* NeedEffect(const std::string& name, bool bind, const std::string& key = "");
    void FindMainControls();
    // The replay screen's exit button and key window.
    virtual void OnReplayExitClick(uint32_t, Ctl2D::CCtlElement*, uint32_t) {}
    virtual void OnReplayKeyDown(uint32_t, uint32_t, Ctl2D::CCtlElement*) {}
    // The play screen's key window.
    void OnShortcutKeyDown(uint32_t key, uint32_t value, Ctl2D::CCtlElement*) { OnShortcutKey(static_cast<int>(key), value); }
    void FindChatControls();
    void FindOwnJudgements();
    void FindBannerEffects(const std::string& stem);
    void FindCrazyGauge();
    void MakePlayerWindows();
    void ResetCrazyGauge();
    void StepScreen();
    void OnFreeStyleEvent(const uint8_t* kind);
    void OnSongOverEvent(const uint8_t* unused);
    static std::string QkScreenKindName(const char* stem, const std::string& kind);
    void AddScore(uint8_t seat, uint32_t gain);
    void AddFamilyTeamScore(uint8_t seat, uint32_t gain, uint8_t team);
    void RollScoreLabel(const std::string& key, int32_t value, bool show);
    // The replay the play records (QkPlayRecord.cpp).
    void StartRecord();
    uint32_t RecordTime() const;
    uint32_t RecordMusicTime() const;
    int RecordOwnSeat() const;
    void RecordBanner(int32_t kind, uint8_t value);
    void RecordModeNotice(uint8_t sub, uint8_t value);
    // The mode object's and its generator's notices a replay plays back: the direction and mark
    // states, the crazy stages, the level with its flags and gauge, the pet's mark.
    void OnDirStateEvent(const uint8_t* state);
    void OnMarkStateEvent(const uint8_t* state);
    void OnStage1Event(const uint8_t* stage) { RecordModeNotice(6, stage ? *stage : 0); }
    void OnStage2Event(const uint8_t* stage) { RecordModeNotice(7, stage ? *stage : 0); }
    void OnStage3Event(const uint8_t* stage) { RecordModeNotice(8, stage ? *stage : 0); }
    void OnStage4Event(const uint8_t* stage) { RecordModeNotice(9, stage ? *stage : 0); }
    void OnLevelEvent(const uint8_t* level, const uint16_t* flags, const uint32_t* value);
    void OnPetMarkEvent(const uint8_t* level, const uint8_t* petTurn);
    void RecordSeatJudgement(const QkRelayedJudgement& j);
    void RecordOwnJudgement(bool own, int32_t kind, uint8_t combo, uint8_t arrows, uint8_t row);
    void RecordEnd();
    void WriteRecord();
    std::unique_ptr<CReplayRecord> m_replay;
    uint8_t m_lastBoardShown = 0;

    // Data thread.
    std::thread m_dataThread;
    plat::Event m_dataDone{true, false};
    bool m_dataRunning = false;
    std::string m_loaderError;
    const char* m_waitWhere = "CStateGamePlay_QK::WaitLoading";
    // The replay's screen: the exit button wired, the logo and audience label hidden, no
    // play-only windows; the song shown is m_songId.
    bool m_replayScreen = false;
    int32_t m_songId = 0;

    CQkMode* m_mode = nullptr;
    CQkStepSelection* m_stepSelection = nullptr;
    std::unique_ptr<plat::CRandState> m_dealRand;
    uint8_t m_subMode = 0;
    uint32_t m_startTime = 0;
    int32_t m_playPhase = 0;
    uint8_t m_teamKind = 0;
    uint8_t m_isSpectator = 0;
    uint8_t m_giftScene = 0;
    uint8_t m_startReceived = 0;
    uint8_t m_resultExtra = 255;
    int32_t m_teamScoreA = 0, m_teamScoreB = 0;
    CScene* m_scene = nullptr;
    std::array<CCamera*, SEATS> m_seatCameras{};
    int32_t m_cameraIndex = -1;
    uint32_t m_dancerCount = 0;
    uint32_t m_readyCount = 0;
    std::array<CQKDancer*, SEATS> m_dancers{};
    std::array<uint8_t, SEATS> m_seatToDancer{};
    uint8_t m_ownDancer = NONE;
    CQKDancer* m_ownDancerPtr = nullptr;
    std::array<int, 3> m_teamLeaderSeat{-1, -1, -1};
    std::array<int, 3> m_frontSeats{-1, -1, -1};
    uint32_t m_frontMoveTime = 0;
    std::array<int32_t, 3> m_frontMoving{};
    // Per team: the two seats moving (new front, old front) and where each is heading.
    std::array<std::array<int, 2>, 3> m_frontMovers{{{-1, -1}, {-1, -1}, {-1, -1}}};
    std::array<std::array<plat::D3DXVECTOR3, 2>, 3> m_frontTarget{};
    uint8_t m_familyTurn = 0, m_familyTurnShown = 255;
    int32_t m_familyTurnIndex = -2;
    std::array<uint8_t, SEATS> m_rankRows{0, 1, 2, 3, 4, 5};
    uint8_t m_showcase = 0;      // the best and the worst dancer end the song side by side
    uint8_t m_showcaseUsed = 0;  // the leader's showcase motion played
    int m_showcaseRival = -1;
    uint32_t m_showcaseStartTime = 0;
    uint8_t m_petCheerPlayed = 0;
    std::array<int32_t, 3> m_teamPlace{};
    std::array<int32_t, SEATS> m_dancerRank{};
    std::array<uint8_t, SEATS> m_rankPicture{};
    std::vector<QkScheduledMotion> m_scheduledMotions;
    uint32_t m_playStartTime = 0;
    int32_t m_nextState = -1;
    std::vector<int32_t> m_judgeKinds;
    std::vector<uint16_t> m_judgeBars;
    std::vector<uint8_t> m_judgeSeats;
    std::array<uint8_t, 188> m_gameInfo{};
    bool m_logoShown = false;
    bool m_leaveRequested = false;
    std::array<QkComboDigits, SEATS> m_seatCombo{};
    std::array<int, SEATS> m_seatJudgement{-1, -1, -1, -1, -1, -1};
    std::vector<QkShownJudgement> m_shown;
    uint32_t m_ownScoreShown = 0;
    std::vector<QkGiftRecord> m_pendingGifts;
    uint8_t m_giftsSorted = 0;
    std::array<std::vector<QkGiftRecord>, SEATS> m_giftsBySender;
    std::array<std::vector<QkGiftRecord>, SEATS> m_giftsByReceiver;
    int32_t m_maxGiftCount = 0;
    int32_t m_quitStep = 0;
    int32_t m_giftStep = 0;
    uint32_t m_giftSceneStartTime = 0, m_quitStartTime = 0, m_giftStepTime = 0;
    uint8_t m_giftTrans2Started = 0;
    uint8_t m_giftTrans2Done = 0;
    std::unique_ptr<CCamera> m_giftCamera;
    QkMotionNames m_motionNames;
    std::map<std::string, CMotionResource*> m_motionCache;
    std::vector<std::string> m_playedMotions;  // files handed to the dancers, in order
    QkPlayScreen m_screen;
    int32_t m_crazyPoints = 0;
    int32_t m_crazyLevel = 0;
    uint8_t m_crazyTop = 0;
    uint8_t m_crazyBurstShown = 0;
    std::array<C3DEft, HIT_EFFECTS> m_hitEffects;
    uint32_t m_crazyAnimStart = 0;
    int32_t m_crazyStep = 0;
    uint32_t m_crazyStepTime = 0;
    uint32_t m_crazyLightningTime = 0;
    uint8_t m_petPreview = 0;  // 0 none, 1 a pet, 2 a pet child
    int32_t m_petCheer = -1;
    int32_t m_ownJudgements = 0;
    int32_t m_familyReactions = 0;
    int32_t m_endStep = 0;
    uint32_t m_endMotionsDone = 0;
    std::array<uint8_t, SEATS> m_endDancerDone{};
    uint32_t m_teamWinTime = 0;
    std::unique_ptr<CStatisticQKDlg> m_resultDlg;
    int32_t m_freeStyleEvents = 0;
    std::array<GameplayEmote, SEATS> m_expressions{};
    uint32_t m_expressionPassTime = 0;
    uint8_t m_floorFlashPending = 0;
    uint32_t m_floorFlashTime = 0;
    std::vector<int32_t> m_floorFlashDancers;
    uint8_t m_startBannerRunning = 0;
    uint32_t m_startBannerTime = 0;
};
