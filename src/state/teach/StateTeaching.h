// State 9, the beginners' tutorial: a demonstration dancer in the lesson's outfit with a caption
// above it, the lesson's narration, a short lane chart played with its song while the dancer
// dances the lesson's routine, the player's accuracy judged, a first pass reported to the server,
// a pass or fail reaction, and back to the server selection.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Sync.h"
#include "state/StateBase.h"
#include "system/TextureMgr.h"

class CBillboardSet;
class CCamera;
class CDanceRoutine;
class CDancer;
class CNoteMgr;
class CLightNode;
struct Billboard;

namespace Ctl2D {
class CCtlElement;
class CCtlLabel;
}

// Grade counts of a lesson: grade 4, grade 3, grade 2, and every other grade.
using TeachCounts = std::array<uint32_t, 4>;

// The share of grades 3 and 4 among all judgements; `none` when nothing was judged.
double TeachAccuracy(const TeachCounts& counts, double none);
// At least the single-precision 0.8: exactly four fifths fails; nothing judged fails.
bool TeachPassed(const TeachCounts& counts);

// Whether the routine's next segment dances: segment 1 always; from 2 on only while every
// judgement before the previous boundary was good (the accuracy noted there was exactly 1).
class TeachSegmentGate {
public:
    // `index` is the segment about to start, `ratio` the accuracy now.
    bool Dances(int index, double ratio);
    float LastAccuracy() const { return m_fLastAccuracy; }

private:
    float m_fLastAccuracy = 1.0f;
};

class CStateTeaching : public IState {
public:
    static constexpr int STATE_ID = 9;
    static constexpr int SELECTION_STATE = 2;
    static constexpr uint16_t MSG_PASS_REQ = 1013;
    static constexpr uint16_t MSG_PASS_ACK = 1014;
    static constexpr uint32_t INTRO_WAIT_MS = 10000;
    static constexpr uint32_t CHART_WAIT_MS = 10000;
    // How long a first pass waits for the server before the lesson goes on by itself.
    static constexpr uint32_t PASS_ACK_WAIT_MS = 10000;
    static constexpr int CAPTION_PLAYING = 13;
    // The longest the pass or fail reaction holds the lesson before it is left.
    static constexpr uint32_t REACTION_LIMIT_MS = 10000;

    CStateTeaching();
    ~CStateTeaching() override;

    void Prepare() override;
    void Load2DInterface() override;
    void Initialize() override;
    void Leave() override;
    void MainStep() override;
    void OnMessage(CMsg& msg) override;
    void Render() override;
    void RenderOverlay() override {}
    void LoadingStep() override;

    void OnJudge(int32_t grade);
    void OnMusicStart();
    void OnLeaveClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void EvaluateLesson();

    int GetPhase() const { return m_nPhase; }
    int GetLesson() const { return m_nLesson; }
    int GetNextState() const { return m_nNextState; }
    const std::string& GetLessonName() const { return m_strLessonName; }
    const TeachCounts& GetCounts() const { return m_counts; }
    bool IsPassed() const { return m_bPassed != 0; }
    int GetSegmentIndex() const { return m_nSegmentIndex; }
    int32_t GetSegmentTime() const { return m_nSegmentTime; }
    int32_t GetRoutineUnit() const { return m_nRoutineUnit; }
    int GetCaptionFrame() const { return m_nCaptionFrame; }
    // The durations handed to the dancer with each segment, in order.
    const std::vector<float>& GetSegmentDurations() const { return m_segmentDurations; }
    CNoteMgr* GetNoteMgr() const { return m_pNoteMgr; }
    CDancer* GetDancer() const { return m_pDancer; }
    Ctl2D::CCtlLabel* GetMusicLevelLabel() const { return m_pMusicLevel; }
    const std::string& GetLoadError() const { return m_strLoadError; }

    // The caption above the dancer (frame of "Teaching\Black.an").
    void ShowCaption(int frame);

private:
    int WaitLoading();
    void RunRoutineLoader();
    bool LoadLesson();
    void CreateLessonDancer();
    void StepRoutine();
    void UpdateTimeLabel();
    void StepNotes();
    void FailLoad(const std::string& text);
    void PlayOnce(int group, uint32_t index);
    void PlayRandomLoop();
    bool MotionEnded() const;
    void RestoreSettings();
    void ReleaseLesson();
    friend void TeachingRoutineThread(CStateTeaching* state);

    std::string m_strLessonName;
    int m_nLesson = 0;
    int m_nPhase = 0;
    uint32_t m_dwConstructTime = 0;
    uint32_t m_dwLoadEndTime = 0;
    int m_nNextState = -1;
    uint8_t m_bEvaluated = 0;
    uint8_t m_bMusicStarted = 0;
    int32_t m_bPassed = 0;
    TeachCounts m_counts{};
    int32_t m_nRoutineUnit = 0;
    int m_nSegmentIndex = 0;
    int32_t m_nSegmentTime = 0;
    uint32_t m_dwSegmentStamp = 0;
    TeachSegmentGate m_gate;
    std::vector<float> m_segmentDurations;
    int m_nCaptionFrame = -1;
    // A greeting or reaction was started and is waited for.
    bool m_bOneShot = false;
    uint32_t m_dwReactionStart = 0;
    // A first pass sent and its answer awaited since this time.
    bool m_bPassPending = false;
    uint32_t m_dwPassSent = 0;

    std::vector<PicRecord> m_captionFrames;
    CNoteMgr* m_pNoteMgr = nullptr;
    CDancer* m_pDancer = nullptr;
    CDanceRoutine* m_pRoutine = nullptr;
    CCamera* m_pCamera = nullptr;
    CLightNode* m_pLight = nullptr;
    CBillboardSet* m_pCaption = nullptr;
    Ctl2D::CCtlLabel* m_pMusicName = nullptr;
    // Found with the screen; the lesson shows no level, so it keeps the layout's text.
    Ctl2D::CCtlLabel* m_pMusicLevel = nullptr;
    Ctl2D::CCtlLabel* m_pMusicTime = nullptr;

    std::thread m_routineThread;
    bool m_bRoutineRunning = false;
    plat::Event m_routineDone{true, false};
    std::string m_strLoadError;

    // The player's own settings, back when the lesson is left.
    bool m_bSettingsSaved = false;
    uint8_t m_bySavedTransparency = 255;
    uint8_t m_bySavedNotesPad = 0;
};
