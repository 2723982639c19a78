/*
 * Runs a dance lesson from loading to result as a phase machine stepped once a frame by MainStep.
 * A worker thread reads the dance routine while the loading picture shows; the main thread then
 * builds the dancer, the music and the chart, and derives from song time and measures how long a
 * routine segment lasts. Judged notes feed m_counts, which decide both whether the dancer performs
 * later segments and whether the lesson is passed. A first pass is reported to the server before
 * the closing reaction plays. Player settings changed for the lesson are put back by
 * ReleaseLesson, which is written to run more than once.
 */
#include "state/teach/StateTeaching.h"

#include <cstdio>
#include <exception>

#include "2DControl/CtlLabel.h"
#include "BackgroundMgr.h"
#include "DanceRoutine.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "dialog/DialogControls.h"
#include "dialog/global/TeachingDlg.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/Dancer.h"
#include "scene/MotionLib.h"
#include "sound/SoundPlayer.h"
#include "state/play/GameplayScreen.h"
#include "system/AnimPlayer.h"
#include "system/BillboardSet.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/RenderStateBatchMgrD3D.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

constexpr uint32_t kTeachLoaderPollMs = 100;
constexpr uint32_t kTeachFadeMs = 1000;
constexpr int kTeachGreetingGroup = 30;
constexpr int kTeachIdleGroup = 0;
constexpr int kTeachPassedGroup = 31;
constexpr int kTeachFailedGroup = 32;
// Each lesson takes three consecutive numbers from here: lesson 2 uses 106 for its intro, 107 when
// passed and 108 when failed.
constexpr int kTeachNarrationBase = 100;
// Caption frames of each lesson: intro, passed, failed.
constexpr int kTeachCaptions[CTeachingDlg::LESSONS][3] = {{0, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
constexpr uint32_t kTeachGreetingIndex[CTeachingDlg::LESSONS] = {0, 0, 1, 1};

CAnimPlayer* TeachAvatarAnim(const CDancer* dancer) {
    return dancer && dancer->avatar ? dancer->avatar->GetAnimPlayer() : nullptr;
}

}  // namespace

// The share of the two best grades among all judged notes: counts of 6, 2, 1 and 1 give 8 / 10 =
// 0.8. With nothing judged yet the caller's own value is returned, which also avoids dividing by
// zero.
double TeachAccuracy(const TeachCounts& counts, double none) {
    const double all = double(counts[0]) + double(counts[1]) + double(counts[2]) + double(counts[3]);
    return all > 0 ? (double(counts[0]) + double(counts[1])) / all : none;
}

// The bound is 0.8f widened to double, a little above 0.8, so 8 of 10 falls just short while 9 of
// 11 passes. A lesson without a judged note scores 0 and fails.
bool TeachPassed(const TeachCounts& counts) { return TeachAccuracy(counts, 0.0) >= double(0.8f); }

// The answer depends on the ratio given at the previous call, not on this one. If segment 2
// reports 0.9 and segment 3 reports 1.0, segment 3 is refused and segment 4 dances. Segments 0 and
// 1 always dance and store nothing.
bool TeachSegmentGate::Dances(int index, double ratio) {
    if (index <= 1) return true;
    const bool full = m_fLastAccuracy == 1.0f;
    m_fLastAccuracy = static_cast<float>(ratio);
    return full;
}

// The event is set after the loader returns, on failure too, so WaitLoading can end in either
// case. Until then the main thread must not read m_pRoutine or m_strLoadError.
void TeachingRoutineThread(CStateTeaching* state) {
    state->RunRoutineLoader();
    state->m_routineDone.Set();
}

CStateTeaching::CStateTeaching() {
    SelectPack("Datas\\Loading.bin");
    if (g_pTextureMgr) {
        AddLoadingPicture(g_pTextureMgr->Load("Loading_1.png", 1, true, false));
        ShowLoadingPicture(0, 1, 4);
    }
    ResetPack();
    // Phase 3 measures the intro wait from here, so time spent loading counts towards it.
    m_dwConstructTime = LocalTimeNow();
}

CStateTeaching::~CStateTeaching() {
    ReleaseLesson();
    m_captionFrames.clear();
}

void CStateTeaching::Prepare() {
    if (!g_pUIPicMgr) return;
    g_pUIPicMgr->LoadPics("Teaching\\", 0);
    g_pUIPicMgr->LoadPics("arrow\\", 0);
}

void CStateTeaching::Load2DInterface() {
    SelectPack("Datas\\Ui.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateMainScreen("Teaching\\VogGamePlay.xml");
    BindClick("left", this, &CStateTeaching::OnLeaveClick);
    m_pMusicName = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("musicname"));
    m_pMusicLevel = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("musiclev"));
    m_pMusicTime = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("musictime"));
    ResetPack();
}

void CStateTeaching::Initialize() {
    m_nLesson = CTeachingDlg::ChosenLesson();
    char name[16];
    std::snprintf(name, sizeof name, "zemm%d", m_nLesson);
    // The same name picks the lesson's files: lesson 2 reads "zemm2.dps" and "zemm2.gn". It must
    // be set before the thread starts, because the worker reads it.
    m_strLessonName = name;
    if (g_pSceneMgr) g_pSceneMgr->ClearScene();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->CloseMessageBox();
        ui->StopFade();
    }
    // The error text and the event are reset before the thread starts; done later, this could wipe
    // out the worker's result.
    m_strLoadError.clear();
    m_routineDone.Reset();
    m_bRoutineRunning = true;
    m_routineThread = std::thread(TeachingRoutineThread, this);
    // The lesson's board is opaque and on the left; the player's own choice comes back on leaving.
    if (CUserSettings* settings = CUserSettings::Instance()) {
        m_bySavedTransparency = settings->GetTransparency();
        m_bySavedNotesPad = settings->GetNotesPadPos();
        // Marks the two saved values as valid, so RestoreSettings never writes back values that
        // were not read.
        m_bSettingsSaved = true;
        settings->SetTransparency(255);
        settings->SetNotesPadPos(0);
    }
}

// Runs on the worker thread. It reports only through m_pRoutine and m_strLoadError, and an empty
// error text means success. Standard exceptions are turned into that text, since one that escaped
// the thread would end the program.
void CStateTeaching::RunRoutineLoader() {
    try {
        SelectPack("Datas\\Dance.bin");
        auto* routine = new CDanceRoutine();
        // A routine without segments cannot time the lesson's dance.
        if (!routine->Load(m_strLessonName + ".dps") || routine->GetSegmentCount() == 0 || routine->GetRoutineValue() == 0) {
            delete routine;
            ResetPack();
            m_strLoadError = "dance routine \"" + m_strLessonName + ".dps\" cannot be read";
            return;
        }
        // The state owns the routine from here on, before the motions are resolved. If resolving
        // throws, ReleaseLesson still deletes it, and the error text makes phase 0 fail the load.
        m_pRoutine = routine;
        SelectPack("Datas\\Motion.bin");
        if (CMotionLib* motions = CMotionLib::Instance())
            routine->ResolveMotions([motions](const std::string& file) { return motions->AddRoutineMotion(file); });
        ResetPack();
    } catch (const std::exception& e) {
        m_strLoadError = std::string(e.what()).substr(0, 127);
    }
}

// Returns 1 while the worker is busy and 0 once it is done or was never started. Each call blocks
// for at most 100 ms, so the loading picture keeps being refreshed between polls.
int CStateTeaching::WaitLoading() {
    if (!m_bRoutineRunning) return 0;
    if (!m_routineDone.Wait(kTeachLoaderPollMs)) return 1;
    m_routineThread.join();
    m_bRoutineRunning = false;
    return 0;
}

// A lesson that cannot load says why and goes back to the server selection; the client runs on.
void CStateTeaching::FailLoad(const std::string& text) {
    LOG_ERROR("CStateTeaching::WaitLoading", text);
    m_strLoadError = text;
    // Phase 10 falls into MainStep's default branch, so a failed load is not tried again on the
    // next frame.
    m_nPhase = 10;
    m_nNextState = SELECTION_STATE;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(0, 1, 0, false);
        ui->SetMessageBoxString(text);
    }
    if (CBackgroundMgr* backgrounds = CBackgroundMgr::Instance()) backgrounds->Request(SELECTION_STATE);
    if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(SELECTION_STATE);
}

bool CStateTeaching::LoadLesson() {
    SelectPack("Datas\\UI.bin");
    // The frames must be there before CreateLessonDancer, because ShowCaption leaves the billboard
    // unchanged for an index outside them.
    if (g_pUIPicMgr) g_pUIPicMgr->GetPic("Teaching\\Black.an", &m_captionFrames);
    ResetPack();
    if (g_pSceneMgr) {
        m_pLight = new CLightNode();
        m_pLight->SetDirection(-1, -1, 1);
        m_pLight->m_cDiffuse[0] = m_pLight->m_cDiffuse[1] = m_pLight->m_cDiffuse[2] = 0.7f;
        g_pSceneMgr->GetRoot()->AttachChild(m_pLight);
    }
    CreateLessonDancer();
    char song[64];
    std::snprintf(song, sizeof song, "%szemm%d%s", "music\\", m_nLesson, ".ogg");
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->OpenMusic(song);

    // A plain four-lane board on the keyboard, whatever room the player came from.
    NoteRoomView view = NoteRoomView::FromRoom();
    view.keyType = view.roomKind = view.roomClass = view.playMode = view.showTime = 0;
    view.laneOption = view.laneOption2 = 0;
    view.danceMat = false;
    NoteSkinChoice skin = NoteSkinChoice::FromRoom();
    skin.keyType = skin.roomKind = skin.playMode = 0;
    skin.keyboardMode = 1;
    m_pNoteMgr = new CNoteMgr(view, skin, static_cast<uint32_t>(LocalTimeNow()));
    CNewNote* note = m_pNoteMgr->Note();
    note->PlayClock().SetScrollSpeed(1);
    // No auto-play in a lesson.
    note->m_autoPlayItem = 0;
    note->m_chatAutoPlay = false;
    if (!note->LoadNote("Music\\" + m_strLessonName + ".gn")) {
        const std::string why = note->LastError().empty() ? "missing" : note->LastError();
        FailLoad("lesson chart " + m_strLessonName + ".gn cannot be loaded: " + why);
        return false;
    }
    const int64_t measures = note->GetMeasureCount();
    const int64_t value = m_pRoutine ? m_pRoutine->GetRoutineValue() : 0;
    // Milliseconds for one unit of segment value. A song of 120 seconds with 60 measures and a
    // routine value of 4 gives 120000 / 240 = 500, so a segment of value 8 lasts 4000 ms. The
    // product is formed in 64 bits, and a zero measure count or routine value gives 0, which fails
    // the load below.
    m_nRoutineUnit = measures > 0 && value > 0 ? static_cast<int32_t>(int64_t(note->GetSongTime()) * 1000 / (measures * value)) : 0;
    if (m_nRoutineUnit <= 0) {
        FailLoad("lesson chart " + m_strLessonName + ".gn has no time or measure to dance by");
        return false;
    }
    // The avatar joins the scene only after every check has passed, so a failed load never shows
    // the dancer.
    if (m_pDancer && m_pDancer->avatar && g_pSceneMgr) g_pSceneMgr->GetRoot()->AttachChild(m_pDancer->avatar);
    return true;
}

void CStateTeaching::CreateLessonDancer() {
    SelectPack("Datas\\Avatar.bin");
    PlayerRecordFields record;
    CTeachingDlg::DressLesson(m_nLesson, record);
    const uint8_t male = CTeachingDlg::Lesson(m_nLesson).gender == 1 ? 1 : 0;
    CAvatar* avatar = CreateAvatarFromPlayer(record, false, true, false);
    ResetPack();
    // Without an avatar there is no dancer, and the lesson still runs; that is why later code
    // tests m_pDancer before each use.
    if (avatar == nullptr) return;
    m_pDancer = new CDancer(male, avatar);
    // The lesson's dancer is on stage from the start: its dance counts as queued and running.
    m_pDancer->danceQueued = 1;
    m_pDancer->danceRunning = 1;
    PlayRandomLoop();
    m_pCaption = CreateBillboardSet();
    if (m_pCaption) {
        m_pCaption->CreateBillboard(plat::D3DXVECTOR3(0, 0, 0), plat::D3DXVECTOR2(48, 48));
        m_pCaption->m_nQueueIndex = 2;
        m_pCaption->m_eBlendSrc = RBF_SRCALPHA;
        m_pCaption->m_eBlendDst = RBF_INVSRCALPHA;
        m_pCaption->SetPositionXYZ(20, 75, 30);
        avatar->AttachChild(m_pCaption);
    }
    ShowCaption(CAPTION_PLAYING);
    ShowCaption(kTeachCaptions[m_nLesson][0]);
}

// The requested frame is remembered even when it cannot be shown; a missing billboard or an index
// out of range leaves the picture as it is.
void CStateTeaching::ShowCaption(int frame) {
    m_nCaptionFrame = frame;
    if (m_pCaption && frame >= 0 && static_cast<size_t>(frame) < m_captionFrames.size())
        m_pCaption->SetFrame(m_captionFrames[static_cast<size_t>(frame)]);
}

// A motion played once; without it (no avatar, no file) the phase that waits for it goes on.
void CStateTeaching::PlayOnce(int group, uint32_t index) {
    // Cleared first, so each early return below leaves MotionEnded true and the waiting phase
    // moves on.
    m_bOneShot = false;
    if (!m_pDancer || !m_pDancer->avatar || !g_pMotionLib) return;
    CMotionResource* motion = g_pMotionLib->GetMotion(group, index, m_pDancer->male);
    if (!motion) return;
    m_pDancer->avatar->PlayMotion(motion, 0, 1, 0, 0, -1, -1);
    m_bOneShot = true;
}

void CStateTeaching::PlayRandomLoop() {
    if (!m_pDancer || !m_pDancer->avatar || !g_pMotionLib) return;
    if (CMotionResource* motion = g_pMotionLib->GetRandomMotion(kTeachIdleGroup, m_pDancer->male, nullptr))
        m_pDancer->avatar->PlayMotion(motion, 1, 1, 0, 0, -1, -1);
}

// Also true when no single motion was started or there is no player to ask, so a phase never waits
// for a motion that does not exist.
bool CStateTeaching::MotionEnded() const {
    const CAnimPlayer* anim = TeachAvatarAnim(m_pDancer);
    return !m_bOneShot || !anim || (anim->m_nFlags & ANIM_PLAYING) == 0;
}

void CStateTeaching::LoadingStep() { ShowLoadingPicture(0, 1, 4); }

// Grades 4, 3 and 2 fill counts 0, 1 and 2, and any other grade counts as a miss in 3. Grades 4,
// 4, 3, 2 give counts {2, 1, 1, 0}, an accuracy of 0.75 and a combo back at 0. The counts are kept
// without a dancer too, because the result depends on them.
void CStateTeaching::OnJudge(int32_t grade) {
    if (m_pDancer) {
        if (grade >= 3) {
            ++m_pDancer->combo;
            m_pDancer->UpdateMaxCombo();
        } else {
            m_pDancer->combo = 0;
        }
    }
    switch (grade) {
        case 4: ++m_counts[0]; break;
        case 3:
            ++m_counts[1];
            if (m_pDancer) ++m_pDancer->secondCount;
            break;
        case 2:
            ++m_counts[2];
            if (m_pDancer) ++m_pDancer->thirdCount;
            break;
        default:
            ++m_counts[3];
            if (m_pDancer) m_pDancer->AddMisses(1);
            break;
    }
}

void CStateTeaching::OnMusicStart() {
    // Phase 6 waits for this flag before it starts the routine, which ties the dance to the music
    // instead of to StartPlay.
    m_bMusicStarted = 1;
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StartMusic();
}

// Runs once per lesson, guarded by m_bEvaluated in StepNotes. A pass is sent only when it moves
// the progress on: in lesson 1, progress 1 sends the value 2, while progress 2 goes straight to
// the reaction.
void CStateTeaching::EvaluateLesson() {
    m_bEvaluated = 1;
    m_bPassed = TeachPassed(m_counts) ? 1 : 0;
    const CUserSettings* settings = CUserSettings::Instance();
    const int progress = CTeachingDlg::Progress();
    if (m_bPassed && settings && progress <= m_nLesson) {
        CMsg request(MSG_PASS_REQ);
        request << static_cast<uint8_t>(m_nLesson + 1);
        SendToServer(request, 1);
        // The phase stays as it is while the answer is pending; OnMessage or the time limit in
        // phase 7 moves it to 8.
        m_bPassPending = true;
        m_dwPassSent = LocalTimeNow();
        return;
    }
    ShowCaption(kTeachCaptions[m_nLesson][m_bPassed ? 1 : 2]);
    m_nPhase = 8;
}

void CStateTeaching::OnMessage(CMsg& msg) {
    // An answer that arrives after the time limit has cleared the flag is ignored, so it cannot
    // restart the reaction.
    if (msg.GetID() != MSG_PASS_ACK || !m_bPassPending) return;
    m_bPassPending = false;
    // The local progress changes only on the server's answer; a pass that timed out leaves it
    // alone.
    if (CUserSettings* settings = CUserSettings::Instance())
        settings->m_byTutorialProgress = static_cast<uint8_t>(m_nLesson + 1);
    ShowCaption(kTeachCaptions[m_nLesson][1]);
    m_nPhase = 8;
}

// Only starts the fade. The change of state is made at the end of MainStep once the screen is
// dark, and until then the main screen and the dialogs take no input.
void CStateTeaching::OnLeaveClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK && code != 0) return;
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopBgm();
    m_nNextState = SELECTION_STATE;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->FadeOut(kTeachFadeMs);
        ui->EnableMainScreen(false);
        ui->EnableDialogScreen(false);
    }
}

void CStateTeaching::StepNotes() {
    if (!m_pNoteMgr) return;
    m_pNoteMgr->Update(1);
    // m_state 5 is what ends the lesson here. StepNotes goes on being called in later phases, so
    // m_bEvaluated keeps the result from being worked out twice.
    if (m_pNoteMgr->Note()->m_state != 5 || m_bEvaluated) return;
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopMusic();
    EvaluateLesson();
}

void CStateTeaching::StepRoutine() {
    const uint32_t now = LocalTimeNow();
    // The unsigned difference stays right when the millisecond clock wraps around. A segment time
    // of 0 or less stops the routine for good.
    if (m_nSegmentTime <= 0 || now - m_dwSegmentStamp < static_cast<uint32_t>(m_nSegmentTime)) return;
    // The next segment is timed from this frame and not from the planned end, so a late frame
    // shifts the rest of the dance.
    m_dwSegmentStamp = now;
    // With no note judged yet the ratio is 1.0, so a quiet opening does not cost the dancer a
    // segment.
    const double ratio = TeachAccuracy(m_counts, 1.0);
    ++m_nSegmentIndex;
    // Past the last segment the index still grows, but the dancer is given nothing new.
    if (!m_pRoutine || m_nSegmentIndex >= static_cast<int>(m_pRoutine->GetSegmentCount())) return;
    const uint32_t index = static_cast<uint32_t>(m_nSegmentIndex);
    m_nSegmentTime = static_cast<int32_t>(m_pRoutine->GetSegmentValue(index)) * m_nRoutineUnit;
    // A refused segment is still set on the dancer, with a duration of 0, so the segment count
    // stays in step with the music.
    const float seconds = m_gate.Dances(m_nSegmentIndex, ratio) ? m_pRoutine->GetSegmentDuration(index) : 0.0f;
    m_segmentDurations.push_back(seconds);
    if (m_pDancer) {
        m_pDancer->SetRoutine(m_pRoutine->GetSegment(index), seconds);
        m_pDancer->StepRoutine();
    }
}

void CStateTeaching::UpdateTimeLabel() {
    if (!m_pMusicTime) return;
    const CSoundPlayer* sound = CSoundPlayer::Instance();
    const uint32_t length = sound ? sound->GetMusicLength() : 0;
    const uint32_t position = sound ? sound->GetMusicPositionMs() : 0;
    // A position beyond the length counts as 0 left instead of wrapping to a huge number. With
    // 125000 ms of music at 5000 ms the label starts with "2 : 00".
    const int left = static_cast<int>((length > position ? length - position : 0) / 1000);
    char text[48];
    std::snprintf(text, sizeof text, "%d : %02d    %d : %02d", left / 60, left % 60, 0, 0);
    m_pMusicTime->SetText(text);
}

// Normal order of phases: 0 load, 3 intro wait, 4 greeting, 5 wait for the chart, 6 wait for the
// music, 7 dance, 8 start the reaction, 9 wait for it, 10 leave. The returns in phase 0 also skip
// the change of state at the bottom. StepNotes can set the phase itself, so phases 6 and 7 test it
// again after the call.
void CStateTeaching::MainStep() {
    const uint32_t now = LocalTimeNow();
    switch (m_nPhase) {
        case 0: {
            ShowLoadingPicture(0, 1, 4);
            if (WaitLoading() != 0) return;
            if (!m_strLoadError.empty()) {
                FailLoad(m_strLoadError);
                return;
            }
            if (!LoadLesson()) return;
            CNewNote* note = m_pNoteMgr->Note();
            // Registered before StartPlay in phase 5, so the start of the music cannot be missed.
            note->m_onMusicStart.push_back([this](int32_t, CNewNote*) { OnMusicStart(); });
            // The length of segment 0; StepRoutine sets the time of each later one as it begins.
            m_nSegmentTime = static_cast<int32_t>(m_pRoutine->GetSegmentValue(0)) * m_nRoutineUnit;
            if (g_pCameraMgr) {
                m_pCamera = new CCamera();
                m_pCamera->InitLookAt(plat::D3DXVECTOR3(0, 50, -130), plat::D3DXVECTOR3(-20, 40, 0));
                g_pCameraMgr->ChangeCamera(m_pCamera);
            }
            if (m_pMusicName) m_pMusicName->SetText("新手教学");
            // Read again because the load above takes time and now was taken before it.
            m_dwLoadEndTime = LocalTimeNow();
            m_nPhase = 3;
            return;
        }
        case 3:
            ShowLoadingPicture(0, 1, 4);
            if (now - m_dwConstructTime < INTRO_WAIT_MS) break;
            if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->SwitchBgm(kTeachNarrationBase + 3 * m_nLesson, 0);
            PlayOnce(kTeachGreetingGroup, kTeachGreetingIndex[m_nLesson]);
            m_nPhase = 4;
            break;
        case 4:
            if (!MotionEnded()) break;
            PlayRandomLoop();
            m_nPhase = 5;
            break;
        case 5:
            if (m_pDancer) m_pDancer->PlayIdle(0);
            if (now - m_dwLoadEndTime <= CHART_WAIT_MS) break;
            ShowCaption(CAPTION_PLAYING);
            if (CNewNote* note = m_pNoteMgr->Note()) {
                note->StartPlay(0, now);
                if (CNoteLaneJudge* judge = note->LaneJudge())
                    judge->m_listeners.push_back([this](int32_t, int32_t grade) { OnJudge(grade); });
            }
            m_nPhase = 6;
            break;
        case 6:
            StepNotes();
            if (m_pDancer) m_pDancer->PlayIdle(0);
            // StepNotes may already have moved on to phase 8; setting 7 here would then lose the
            // reaction.
            if (!m_bMusicStarted || m_nPhase != 6) break;
            // Segment 0 is timed from the frame that sees the music running, not from StartPlay.
            m_dwSegmentStamp = now;
            if (m_pDancer && m_pRoutine) {
                m_pDancer->SetRoutine(m_pRoutine->GetSegment(0), m_pRoutine->GetSegmentDuration(0));
                m_pDancer->StepRoutine();
            }
            m_nPhase = 7;
            break;
        case 7:
            StepNotes();
            // After a finished lesson that needs no answer the phase is 8 by now, and the routine
            // must not advance further.
            if (m_nPhase != 7) break;
            StepRoutine();
            UpdateTimeLabel();
            if (m_pDancer) m_pDancer->PlayIdle(0);
            // A server that never answers the first pass does not hold the lesson for ever.
            if (m_bPassPending && now - m_dwPassSent >= PASS_ACK_WAIT_MS) {
                LOG_WARNING("CStateTeaching::MainStep", "no answer to the tutorial pass of lesson " +
                                                            std::to_string(m_nLesson) + "; going on");
                // Dropping the flag makes a late answer harmless. The player still sees the passed
                // caption, because the lesson itself was passed.
                m_bPassPending = false;
                ShowCaption(kTeachCaptions[m_nLesson][1]);
                m_nPhase = 8;
            }
            break;
        case 8:
            StepNotes();
            if (CSoundPlayer* sound = CSoundPlayer::Instance())
                sound->SwitchBgm(kTeachNarrationBase + 3 * m_nLesson + (m_bPassed ? 1 : 2), 0);
            if (CAnimPlayer* anim = TeachAvatarAnim(m_pDancer)) anim->m_fSpeed = 0.03f;
            PlayOnce(m_bPassed ? kTeachPassedGroup : kTeachFailedGroup, 0);
            // Start of the time limit that phase 9 applies to the reaction.
            m_dwReactionStart = now;
            m_nPhase = 9;
            break;
        case 9: {
            StepNotes();
            // The reaction's end is seen before the idle step starts the next motion; a reaction
            // that never reports its end does not keep the player here.
            const bool ended = MotionEnded() || now - m_dwReactionStart >= REACTION_LIMIT_MS;
            if (m_pDancer) m_pDancer->PlayIdle(0);
            if (!ended) break;
            m_bOneShot = false;
            PlayRandomLoop();
            // Leaves by the same path as the leave button, so the fade and the change of state
            // work alike.
            OnLeaveClick(Ctl2D::CTL_CMD_CLICK, nullptr, 0);
            m_nPhase = 10;
            break;
        }
        default:
            StepNotes();
            if (m_pDancer) m_pDancer->PlayIdle(0);
            break;
    }
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // Waits for the fade-out to finish. The target is set back to -1 before the requests, so they
    // go out once and not on every dark frame.
    if (m_nNextState >= 0 && ui && ui->IsFadedOut()) {
        const int next = m_nNextState;
        m_nNextState = -1;
        if (CBackgroundMgr* backgrounds = CBackgroundMgr::Instance()) backgrounds->Request(next);
        if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(next);
    }
}

void CStateTeaching::Render() {
    // Phase 0 has only the loading picture, and after ReleaseLesson there is no note engine left
    // to draw.
    if (m_nPhase == 0 || !m_pNoteMgr) return;
    GameplayScreenSpacePass pass;
    m_pNoteMgr->Render(1);
}

void CStateTeaching::RestoreSettings() {
    CUserSettings* settings = CUserSettings::Instance();
    if (!settings) return;
    if (m_bSettingsSaved) {
        settings->SetTransparency(m_bySavedTransparency);
        settings->SetNotesPadPos(m_bySavedNotesPad);
        // Cleared so that a second call cannot overwrite a setting the player has changed since
        // the lesson.
        m_bSettingsSaved = false;
    }
    uint8_t keys[8];
    if (CTeachingDlg::TakePlayerKeys(keys)) settings->SetKeyBindings(keys);
}

void CStateTeaching::Leave() {
    // The fade-out locked the dialog layer, emptied by the switch; the lock goes with the screen.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableDialogScreen(true);
    // Comes before the pictures are unloaded, because the caption billboard shows frames taken
    // from them.
    ReleaseLesson();
    if (g_pUIPicMgr) g_pUIPicMgr->UnloadPics("Teaching\\");
}

// Runs on leaving and again when the state goes; each thing goes once.
void CStateTeaching::ReleaseLesson() {
    // The worker writes m_pRoutine, so it must have ended before anything below is deleted. A
    // thread object destroyed while still joinable would also terminate the program.
    if (m_routineThread.joinable()) m_routineThread.join();
    m_bRoutineRunning = false;
    if (g_pCameraMgr && m_pCamera) {
        // The camera manager lets go of the lesson's camera before the camera is deleted.
        g_pCameraMgr->Reset();
        g_pCameraMgr->ClearCameras();
    }
    if (m_pNoteMgr)
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopMusic();
    delete m_pCamera;
    m_pCamera = nullptr;
    if (m_pCaption) {
        // The caption is a child of the dancer's avatar, so it is deleted while that parent still
        // exists.
        delete m_pCaption;
        m_pCaption = nullptr;
    }
    delete m_pDancer;
    m_pDancer = nullptr;
    delete m_pNoteMgr;
    m_pNoteMgr = nullptr;
    delete m_pRoutine;
    m_pRoutine = nullptr;
    delete m_pLight;
    m_pLight = nullptr;
    if (g_pMotionLib) g_pMotionLib->ReleaseCustomMotions();
    RestoreSettings();
}
