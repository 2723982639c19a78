// The dance replay (state 18): reads a ".rec" file, rebuilds the stage, the dancers and a replay
// record from it and plays the record back; with the settings' record-video flag the frames and
// the music also go into a video file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "note/NoteContainer.h"
#include "replay/ReplayPlaybackRules.h"
#include "replay/ReplayReader.h"
#include "replay/ReplayRecord.h"
#include "state/StateBase.h"
#include "system/TextureMgr.h"

class CAvatar;
class CBillboardAnim;
class CDlgBase;
class CNoteMgr;
class CPlayerInfo;
class CCamera;
class CDanceRoutine;
class CDancer;
class CScene;
class CSongEntry;
namespace Ctl2D {
class CCtlBase;
class CCtlElement;
}  // namespace Ctl2D
namespace plat {
class CAviRecorder;
}

class CStateReplay : public IState {
public:
    static constexpr int STATE_ID = 18;
    static constexpr uint16_t MSG_MUSIC_DATA_ACK = 2070;
    static constexpr uint32_t KEY_F2 = 60;
    static constexpr uint8_t FRAMES_PER_SECOND = 20;
    // A Zantu replay gives up when its chart data does not come within this time.
    static constexpr uint32_t MUSIC_DATA_WAIT_MS = 10000;

    enum ReplaySub : int { REPLAY_BUILDING = 0, REPLAY_WAITING = 1, REPLAY_RUNNING = 4 };

    CStateReplay();
    ~CStateReplay() override;

    void Prepare() override;
    void Initialize() override;
    void Leave() override;
    void MainStep() override;
    void OnMessage(CMsg& msg) override;
    void Render() override;
    void RenderOverlay() override {}

    // What the tests and the tour read.
    int ReplayState() const { return m_nReplaySub; }
    const CReplayRecord& Record() const { return *m_pRecord; }
    const ReplayGameInfo& GameInfo() const { return m_data.gameInfo; }
    CDancer* Dancer(int seat) const { return seat >= 0 && seat < REPLAY_SEATS ? m_dancers[static_cast<size_t>(seat)] : nullptr; }
    int F2Camera() const { return m_nF2Camera; }
    int StepPhase() const { return m_nStepPhase; }
    int StepIndex() const { return m_nStepIndex; }
    int CurrentSegment() const { return m_nCurSegment; }
    uint32_t FrameCount() const { return m_nFrameCount; }
    bool IsRecordingVideo() const { return m_pRecorder != nullptr; }
    const std::string& VideoName() const { return m_videoNames.output; }
    const std::array<int, 2>& DuelPair() const { return m_duel; }
    // Each seat's routine steps as taken: routine segment and seconds.
    struct TakenStep {
        int seat;
        int segment;
        int32_t routineSegment;
        float seconds;
    };
    const std::vector<TakenStep>& TakenSteps() const { return m_takenSteps; }
    // The combo values shown (kind 6), seat by seat in order.
    const std::vector<std::pair<int, int32_t>>& CombosShown() const { return m_combosShown; }
    // The couple modes' heart meter of a pair (0 to 2): its big heart, the filled heart on it and
    // the 42 small-heart slots, with the pair's wink.
    struct PairHearts {
        CBillboardAnim* big = nullptr;
        CBillboardAnim* filled = nullptr;
        std::array<CBillboardAnim*, REPLAY_HEART_SLOTS> small{};
        ReplayHeartWink wink;
    };
    const PairHearts& Hearts(int pair) const { return m_hearts[static_cast<size_t>(pair)]; }
    // What the last frame showed of a pair's hearts.
    const ReplayHeartView& HeartView(int pair) const { return m_heartViews[static_cast<size_t>(pair)]; }
    Ctl2D::CCtlBase* NameTag(int seat) const { return seat >= 0 && seat < REPLAY_SEATS ? m_tagStatics[static_cast<size_t>(seat)] : nullptr; }
    Ctl2D::CCtlBase* NameLabel(int seat) const { return seat >= 0 && seat < REPLAY_SEATS ? m_tagLabels[static_cast<size_t>(seat)] : nullptr; }
    Ctl2D::CCtlBase* SeatArrow(int seat) const { return seat >= 0 && seat < REPLAY_SEATS ? m_tagArrows[static_cast<size_t>(seat)] : nullptr; }
    const std::vector<PicRecord>& WinkPictures() const { return m_winkPictures; }
    // The photo frame a kind-17 event put up (null when none shows).
    const CDlgBase* PhotoFrame() const { return m_pPhotoDlg; }

    // Pet mode: the routine a seat's companion dances (its pet's or baby's, or the song's), and
    // the companions' steps as taken.
    const CDanceRoutine* CompanionRoutine(int seat) const;
    const std::vector<TakenStep>& CompanionSteps() const { return m_companionSteps; }
    // Monster-hunting rooms: the monster (its figure is the companion avatar), its routine and state.
    CDancer* HuntMonster() const { return m_hunt.monster; }
    int HuntSegment() const { return m_hunt.segment; }
    const std::vector<int>& HuntSegmentsTaken() const { return m_hunt.taken; }
    bool HuntBlinking() const { return m_hunt.blinking; }
    bool HuntBeaten() const { return m_hunt.beaten; }
    bool HuntEntranceDone() const { return m_hunt.entranceDone; }
    // A Zantu replay's chart engine (null in the other play kinds or before its data came).
    CNoteMgr* Notes() const { return m_pNoteMgr; }

    void OnExit();
    void OnShortcutKey(uint32_t key);
    // The camera manager's switch listener during a monster room's staged entrance.
    void OnHuntCameraSwitch(uint32_t camera);

private:
    struct Video {
        std::u16string file;
        uint32_t start = 0, end = 0;
        bool used = false;
    };

    // Reading and building.
    bool ReadReplayFile(const std::string& name);
    void BuildReplay();
    void CreateDancers();
    void LoadRoutines();
    const CSongEntry* SongOf(int32_t musicId) const;
    void Fail(const std::string& why);

    // Playback.
    void StartReplay();
    void RunPlayback();
    void StepPlayback();
    void StepRoutines();
    void TakeEvent(const ReplayEvent& e);
    void FinalShow(const ReplayEvent& e);
    void NextSong();
    void NextDuelRound();
    void StepMoves();
    // The pair position (pair x 2 + member) of a seat in the couple modes; -1 for none.
    int PairPosition(int seat) const;
    void PairTurn(int pair);
    void WearPreset(int seat, uint8_t preset);
    void InitTrails(CDancer& dancer, const CPlayerInfo& player);
    // The couple modes' hearts (StateReplayHearts.cpp).
    void CreatePairHearts();
    void DeletePairHearts(int pair);
    void StepPairHearts();
    void StepPairMoves();
    void OnPairMove(const ReplayEvent& e);
    void SwapPairs(int p, int q);
    void LeavePair(int seat);
    void StepCoupleStart();
    void StepCameraFocus();
    // Pet mode's companions and the monster-hunting room (StateReplayHunt.cpp).
    void LoadCompanionRoutines();
    CAvatar* MakeCompanion(const CPlayerInfo& player) const;
    void StepCompanion(int seat, int32_t segment, float seconds);
    void MakeHuntMonster();
    bool StepHuntEntrance();
    void StepHuntMonster();
    void HuntMonsterAction(uint8_t action, bool red);
    void TakeHuntSegment(int segment);
    void HuntRecordStarts();
    void HuntMonsterEnters();
    void ShowSeat(int seat, bool shown);
    bool HuntRoom() const { return m_data.gameInfo.RoomType() == 2; }
    void ReleaseHunt();
    void LoadZantuChart();
    void MakeNameTags();
    void ShowNameTag(int seat, const CPlayerInfo& player);
    void StepNameTags();
    void ReleaseNameTags();
    bool CoupleMusicWaits() const;
    void ClosePhotoFrame();
    void UseCamera(CCamera* camera);
    std::string MusicPath(int segment) const;
    CDanceRoutine* RoutineFor(int segment) const;
    uint32_t Now() const;
    void OnExitClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t);
    void OnShortcutKeyDown(uint32_t key, uint32_t, Ctl2D::CCtlElement*);
    void GoBack();

    // Video.
    void StartVideo();
    void TakeVideoFrame();
    void StartSound(const std::string& path);
    void EndSound();
    void FinishVideo();

    ReplayFileData m_data;
    std::unique_ptr<CReplayRecord> m_pRecord;
    std::string m_fileName;
    bool m_bRead = false;
    int m_nReplaySub = REPLAY_BUILDING;
    uint32_t m_dwRequestStamp = 0;

    // Stage.
    CScene* m_pScene = nullptr;
    std::array<CDancer*, REPLAY_SEATS> m_dancers{};
    std::vector<CDanceRoutine*> m_segmentRoutines;  // play modes 1, 3 and 7: one per song
    CDanceRoutine* m_pSongRoutine = nullptr;
    std::vector<uint32_t> m_trailPictures;
    int m_nSegmentRoutines = 0;
    // Pet mode: each seat's companion routine; a seat whose pet dances the song's routine uses it.
    std::array<CDanceRoutine*, REPLAY_SEATS> m_companionRoutines{};
    std::array<bool, REPLAY_SEATS> m_companionDancesSong{};
    struct Hunt {
        CDancer* monster = nullptr;
        CDanceRoutine* routine = nullptr;
        int counter = 0;
        int segment = -1;
        std::vector<int> taken;
        bool blinking = false;
        uint32_t blinkStart = 0;
        bool beaten = false;
        bool entranceStarted = false;
        bool entranceDone = false;
        int switches = 0;
        bool inScene = false;
    } m_hunt;
    bool m_bTrails = false;

    // Cameras.
    CCamera* m_pLookAtCamera = nullptr;
    CCamera* m_pPhotoCamera = nullptr;
    CCamera* m_pLoverCamera = nullptr;
    std::array<CCamera*, 6> m_fixedCameras{};
    int m_nF2Camera = -1;
    bool m_bCameraKey = true;
    bool m_bLoverTest = false;

    // Controls.
    Ctl2D::CCtlBase* m_pExit = nullptr;
    Ctl2D::CCtlBase* m_pVideoLabel = nullptr;
    // The name tags: one empty static in each UI layer's sub-window, the first six the seats' tags
    // with their name label and seat arrow.
    std::array<Ctl2D::CCtlBase*, 16> m_tagStatics{};
    std::array<Ctl2D::CCtlBase*, REPLAY_SEATS> m_tagLabels{};
    std::array<Ctl2D::CCtlBase*, REPLAY_SEATS> m_tagArrows{};

    // Playback state.
    uint32_t m_dwStartStamp = 0;
    uint32_t m_dwLeadIn = 0;
    bool m_bStarted = false;
    int m_nStepPhase = 0;
    int m_nStepProgress = 0;
    int m_nStepIndex = 0;
    uint32_t m_dwStepWait = 0;
    uint32_t m_dwStepStamp = 0;
    int32_t m_nStepUnit = 0;
    int m_nCurSegment = 0;
    int m_nNextSong = 0;
    bool m_bStepsPending = false;
    bool m_bRewound = false;
    bool m_bExiting = false;
    std::array<int, 2> m_duel{-1, -1};
    std::vector<int> m_leftSeats;
    std::array<ReplayMove, REPLAY_SEATS> m_moves{};
    ReplayPairSwap m_pairSwap;
    std::array<bool, REPLAY_SEATS> m_showtime{};
    // The couple modes' marks and counters (kind 12).
    std::array<bool, 3> m_pairMarks{};
    std::array<bool, 3> m_groupMarks{};
    std::array<int, REPLAY_SEATS> m_counters{};
    std::array<PairHearts, 3> m_hearts{};
    std::array<ReplayHeartView, 3> m_heartViews{};
    std::array<ReplayMove, 3> m_pairMoves{};
    std::vector<PicRecord> m_winkPictures;
    CDlgBase* m_pPhotoDlg = nullptr;
    // The couple modes start their music and steps late (after the recorded time offset).
    bool m_bMusicPending = false;
    bool m_bCoupleStepsPending = false;
    bool m_bCouplePendingSet = false;
    std::vector<TakenStep> m_takenSteps;
    std::vector<TakenStep> m_companionSteps;
    std::vector<std::pair<int, int32_t>> m_combosShown;

    // Play kind 2: the chart the replay runs beside the dance; the replay starts once it is loaded.
    CNoteMgr* m_pNoteMgr = nullptr;
    NoteInfo m_chartInfo;
    bool m_bChartReady = false;

    // Video.
    plat::CAviRecorder* m_pRecorder = nullptr;
    uint32_t m_nFrameCount = 0;
    bool m_bVideoWaited = false;
    uint32_t m_dwVideoStart = 0;
    ReplayVideoNames m_videoNames;
    std::array<Video, 5> m_sounds{};
    int m_nSound = -1;
};
