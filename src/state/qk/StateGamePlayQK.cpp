/*
 * Sets up the arrow-sequence play, loads it in the background, draws it and takes it down again.
 * The constructor reads the room and shows a loading picture; Initialize then starts a data thread
 * that fills the mode, the step selection, the stage, the motions and the sounds. Render calls
 * WaitLoading first and touches those members only after it has joined the thread and raised any
 * loading error on the main thread. Leave joins the thread before it frees what was loaded, and
 * the destructor repeats the join and the deletes for a state that was never left.
 */
#include "state/qk/StateGamePlayQK.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlTextList.h"
#include "BackgroundMgr.h"
#include "GlobalRandom.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "modes/QkMode.h"
#include "modes/QkModeVariants.h"
#include "modes/QkStepSelection.h"
#include "platform/core/Rand.h"
#include "platform/d3d9/D3D9.h"
#include "replay/ReplayRecord.h"
#include "scene/QKDancer.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/RenderSysD3D.h"
#include "system/RuntimeLog.h"
#include "system/EntityNode.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "system/ServerConfig.h"
#include "system/SongEntry.h"
#include "system/TextureMgr.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

struct QkPlayCameraRow {
    plat::D3DXVECTOR3 eye;
    plat::D3DXVECTOR3 at;
};

// Row i becomes m_seatCameras[i], and F2 steps through the rows in this order, so moving a row
// changes which view each key press gives.
const QkPlayCameraRow kQkPlayCameras[CStateGamePlay_QK::SEATS] = {
    {{-3, 46, -181}, {-2, 38, 21}},  {{-96, 85, -126}, {-11, 38, 66}}, {{147, 97, -85}, {-29, 38, 110}},
    {{-3, 163, -154}, {-2, 38, 21}}, {{-1, 476, -60}, {-2, 38, 21}},   {{-4, 38, -346}, {-2, 38, 21}},
};

// Indexed by sub-mode 0-9. Sub-modes 3 and 4 share one folder, which is why the Sync8 entry stands
// twice; removing one would shift every later sub-mode.
const char* const kQkPlayFolders[10] = {
    "GamePlay_QK\\QK_Normal\\", "GamePlay_QK\\QK_Free\\",  "GamePlay_QK\\QK_Sync4\\",    "GamePlay_QK\\QK_Sync8\\",
    "GamePlay_QK\\QK_Sync8\\",  "GamePlay_QK\\QK_Crazy4\\", "GamePlay_QK\\QK_Crazy8\\",  "GamePlay_QK\\QK_PET\\",
    "GamePlay_QK\\QK_PET_HARD\\", "GamePlay_QK\\QK_FAMILY\\",
};

// One hook serves all instances of the state. It is empty until SetDataWait fills it, and
// WaitLoading then waits on the event itself.
CStateGamePlay_QK::DataWait& QkPlayDataWait() {
    static CStateGamePlay_QK::DataWait wait;
    return wait;
}

bool QkPlayGiftFolder() {
    const CUserSettings* settings = CUserSettings::Instance();
    return settings && (settings->m_nEventTheme == 1 || settings->m_nEventTheme == 2);
}

// Takes the pointer by reference and nulls it, so Leave and the destructor can both run over the
// same members without a double delete.
template <class T>
void QkPlayDelete(T*& object) {
    delete object;
    object = nullptr;
}

}  // namespace

// Passing an empty function brings back the plain wait on the event.
void CStateGamePlay_QK::SetDataWait(DataWait wait) { QkPlayDataWait() = std::move(wait); }

CStateGamePlay_QK::CStateGamePlay_QK() {
    // NONE (255) marks a seat without a dancer; a zero fill would make every seat point at dancer
    // 0.
    m_seatToDancer.fill(NONE);
    m_rankPicture.fill(NONE);
    CRoomInfo* room = CRoomInfo::Instance();
    m_teamKind = room ? room->teamLayout : 0;
    m_subMode = room ? room->qkSubMode : 0;
    SelectPack("Datas\\Loading.bin");
    if (g_pTextureMgr) {
        char name[32];
        // The number comes from bits 17 and up of the random value and lies in 2-17: a value of
        // 393216 shifted right by 17 is 3, which gives Loading_5.png.
        std::snprintf(name, sizeof name, "Loading_%d.png", LoadingPictureNumber(GlobalRandom()));
        AddLoadingPicture(g_pTextureMgr->Load(name, 1, true, false));
        ShowLoadingPicture(0, 1, 4);
    }
    ResetPack();
    for (int i = 0; i < SEATS; ++i) {
        m_seatCameras[static_cast<size_t>(i)] = new CCamera();
        m_seatCameras[static_cast<size_t>(i)]->InitLookAt(kQkPlayCameras[i].eye, kQkPlayCameras[i].at);
    }
    // LoadScene picks the camera list from the ready count, and Render draws hand trails up to the
    // dancer count; without a room both are 0.
    m_dancerCount = m_readyCount = room ? static_cast<uint32_t>(room->CountOccupiedSeats()) : 0;
    // The keypad keys are read by scan code whatever NumLock says, so the user's NumLock stays
    // as it is.
}

CStateGamePlay_QK::~CStateGamePlay_QK() {
    // A state deleted without leaving must not leave its data thread running over its members.
    if (m_dataThread.joinable()) m_dataThread.join();
    WaitForLoader();
    // After a normal Leave these pointers are already null and the deletes do nothing.
    for (CQKDancer*& dancer : m_dancers) QkPlayDelete(dancer);
    for (CCamera*& camera : m_seatCameras) QkPlayDelete(camera);
    // The mode goes before the step selection, because Start was given a pointer to the steps the
    // selection holds.
    QkPlayDelete(m_mode);
    QkPlayDelete(m_stepSelection);
    QkPlayDelete(m_scene);
    ReleaseMotions();
}

// The list depends on the event theme in the settings as well as on the sub-mode. Above 9 it holds
// at most the gift folder.
std::vector<std::string> CStateGamePlay_QK::PictureFolders(uint8_t subMode) {
    std::vector<std::string> folders;
    if (subMode <= 9) {
        folders.push_back(kQkPlayFolders[subMode]);
        folders.push_back("GamePlay_QK\\ChatSysMgr\\");
        folders.push_back(subMode == 7 || subMode == 8 ? "Statis\\Statistic_QK_Pet\\" : "Statis\\Statistic_QK\\");
    }
    if (QkPlayGiftFolder()) folders.push_back("GamePlay_QK\\Hongbao\\");
    return folders;
}

// The gift folder is put in by hand, so it is listed whatever the theme setting says. The search
// drops repeats such as the chat folder, which every sub-mode names.
std::vector<std::string> CStateGamePlay_QK::AllPictureFolders() {
    std::vector<std::string> folders{"GamePlay_QK\\Hongbao\\", "PlayingExp\\"};
    for (uint8_t subMode = 0; subMode <= 9; ++subMode)
        for (const std::string& folder : PictureFolders(subMode))
            if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    return folders;
}

void CStateGamePlay_QK::Prepare() {
    if (!g_pUIPicMgr) return;
    for (const std::string& folder : PictureFolders(m_subMode)) g_pUIPicMgr->LoadPics(folder, 0);
    // This folder is not part of PictureFolders, so Leave has to unload it by name as well.
    g_pUIPicMgr->LoadPics("PlayingExp\\", 0);
}

void CStateGamePlay_QK::Initialize() {
    ShowLoadingPicture(0, 1, 4);
    // From a play the room goes back to without announcing entries by fame.
    if (CPlayerMgr* players = CPlayerMgr::Instance()) players->entryAnnounceFlag = 0;
    // The old scene must be cleared before the data thread starts, because LoadScene attaches the
    // new stage under the same root from that thread.
    if (g_pSceneMgr) g_pSceneMgr->ClearScene();
    if (CUserSettings* settings = CUserSettings::Instance()) settings->ApplyArrowSequenceLayout();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->StopFade();
    StartDataThread();
    m_pendingGifts.clear();
}

void QkPlayDataThread(CStateGamePlay_QK* state) {
    state->LoadPlayData();
    // Set comes last: whoever sees the event may rely on the members and the error text being
    // final.
    state->m_dataDone.Set();
}

void CStateGamePlay_QK::StartDataThread() {
    m_loaderError.clear();
    // The event and the flag are prepared before the thread exists. A reset after the start could
    // wipe out the signal of a fast thread, and WaitLoading would then answer 1 forever.
    m_dataDone.Reset();
    m_dataRunning = true;
    m_dataThread = std::thread(QkPlayDataThread, this);
}

// Runs on the data thread. An exception escaping a std::thread function ends the program, so
// failures are kept as text for WaitLoading to raise.
void CStateGamePlay_QK::LoadPlayData() {
    try {
        const CRoomInfo* room = CRoomInfo::Instance();
        if (!room) THROW_ERROR("CStateGamePlay_QK::LoadPlayData", "%s", "no room to play in");
        // Without the song's record or tempo the bar clock never runs and the play would never end.
        const CServerConfig* config = CServerConfig::Instance();
        const CArrowSongEntry* song =
            config ? CServerConfig::FindSong(static_cast<uint32_t>(room->qkSongId), config->GetArrowLists().playable) : nullptr;
        if (!song || !CQkMode::IsPlayableSong(*song))
            THROW_ERROR("CStateGamePlay_QK::LoadPlayData", "arrow song %d cannot be played", room->qkSongId);
        // The step selection and the dealing in Start draw from this one generator, so the order
        // of these steps affects which numbers each of them gets.
        m_dealRand = std::make_unique<plat::CRandState>();
        m_stepSelection = new CQkStepSelection(*m_dealRand);
        m_mode = CreateQkMode(m_subMode).release();
        // These listeners are joined before Start, so notices raised while it runs already reach
        // the state.
        m_mode->m_onFreeStyleStart.PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnFreeStyleEvent));
        m_mode->m_onSongOver.PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnSongOverEvent));
        m_mode->m_onJudged.PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnJudgedEvent));
        m_mode->m_onOtherJudged.PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnOtherJudgedEvent));
        m_mode->m_onFinishDone.PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnFinishDoneEvent));
        m_mode->m_onFever.PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnFeverEvent));
        m_mode->m_onFeverCancel.PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnFeverCancelEvent));
        m_mode->m_onStage1.PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnStage1Event));
        m_mode->m_onStage2.PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnStage2Event));
        m_mode->m_onStage3.PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnStage3Event));
        m_mode->m_onStage4.PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnStage4Event));
        LoadScene();
        LoadDanceMotions();
        LoadSounds();
        // Without steps to deal the play would show an empty board for the whole song.
        CQkSeqGen* gen = m_stepSelection->GetSelectedSteps().empty()
                             ? nullptr
                             : m_mode->Start(m_subMode, room->GetGameSeed(),
                                             QkDealing{&m_stepSelection->GetSelectedSteps(), m_dealRand.get()});
        // A null generator stands for two cases: no steps were selected, so Start was not called,
        // or Start itself returned none.
        if (!gen) THROW_ERROR("CStateGamePlay_QK::LoadPlayData", "no arrow sequences for song %d", room->qkSongId);
        // These two lists belong to the generator, which exists only once Start has returned it.
        gen->GetDirListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnDirStateEvent));
        gen->GetMarkListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnMarkStateEvent));
        m_mode->m_onLevel.PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnLevelEvent));
        m_mode->m_onPetMark.PushBack(Ctl2D::MakeDelegate(this, &CStateGamePlay_QK::OnPetMarkEvent));
    } catch (const std::exception& e) {
        // Keeps at most the first 127 bytes of the message.
        m_loaderError = std::string(e.what()).substr(0, 127);
    }
}

// Most known scenes own a pair of lists: the even number for up to three players, the next odd one
// for four to six. Scene 5 gives 2 * 5 + 4 = 14 with two players and 15 with five; scene 20 gives
// 40 or 41. Sub-mode 9 and counts above 6 return early, with stageList still false.
int32_t CStateGamePlay_QK::StageCameraList(uint8_t subMode, int32_t s, uint32_t n, bool& stageList) {
    stageList = false;
    if (subMode == 9) return 3;
    if (n > 6) return 0;
    int32_t list = -1;
    if (s >= 3 && s <= 10) list = 2 * s + 4;
    else if (s == 12 || s == 13) list = 26;
    else if (s >= 14 && s <= 32) list = 2 * s;
    else if (s == 33) list = 64;
    else if (s == 34) list = 68;
    else if (s == 256) list = 70;
    else if (s == 257) list = 72;
    // A scene without a list of its own, such as 11, falls back by count: one player gets 6, none,
    // two or three get 1, and four to six get 0. The increment below is skipped for these.
    if (list < 0) {
        list = n <= 3 ? (n == 1 ? 6 : 1) : 0;
    } else if (n >= 4) {
        ++list;
    }
    // Only the pet sub-modes 7 and 8 use stage lists, and not in scenes 31-34. This holds for the
    // fallback lists too.
    stageList = (subMode == 7 || subMode == 8) && !(s >= 31 && s <= 34);
    return list;
}

void CStateGamePlay_QK::LoadScene() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    m_scene = new CScene(room->sceneId);
    if (g_pSceneMgr) {
        CSceneNode* root = m_scene->GetRootNode();
        // A root that already has a parent is left where it is, so it is not attached a second
        // time.
        if (root && !root->m_pParent) g_pSceneMgr->GetRoot()->AttachChild(root);
    }
    if (!g_pCameraMgr) return;
    bool stageList = false;
    const int32_t list = StageCameraList(m_subMode, room->sceneId, m_readyCount, stageList);
    if (stageList) g_pCameraMgr->LoadStageCameras(list);
    else g_pCameraMgr->LoadCameras(list);
    // The showcase cameras of the room's stage layout, the set the dancers are placed by.
    g_pCameraMgr->LoadCameras(ShowcaseCameraList(room->stageLayout));
}

void CStateGamePlay_QK::LoadSounds() {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->LoadPlayEffectFiles();
}

int CStateGamePlay_QK::WaitLoading() {
    if (!m_dataRunning) return 0;
    const DataWait& wait = QkPlayDataWait();
    // A hook must answer true only once the thread has signalled, because the join below blocks
    // until the thread ends.
    const bool ended = wait ? wait(m_dataDone, DATA_POLL_MS) : m_dataDone.Wait(DATA_POLL_MS);
    if (!ended) return 1;
    // The signal is the thread's last act, so this join is short. It also makes everything the
    // thread wrote visible to the main thread.
    m_dataThread.join();
    m_dataRunning = false;
    if (!m_loaderError.empty()) {
        // The text is copied so that the member can be cleared before the throw leaves the
        // function. The error is therefore raised once, and the next call returns 0.
        const std::string text = m_loaderError;
        m_loaderError.clear();
        THROW_ERROR(m_waitWhere, "%s", text.c_str());
    }
    return 0;
}

void CStateGamePlay_QK::Render() {
    // While the data thread runs nothing below may execute, since it is still filling the scene
    // and the mode.
    if (WaitLoading() != 0) return;
    if (m_scene) m_scene->DrawController();
    if (plat::CD3DDevice* device = CurrentRenderDevice())
        for (uint32_t i = 0; i < m_dancerCount && i < SEATS; ++i)
            if (CQKDancer* dancer = m_dancers[i]) dancer->DrawHandTrails(device);
    // The mode advances from here, so it moves on with each Render call and stands still during
    // loading.
    if (m_mode) m_mode->Update();
}

void CStateGamePlay_QK::ReportLoaded() {
    SendToServer(CMsg(MSG_PLAY_LOADED), 0);
    // A phase other than 0 ends IsStartPending, and with it this state's own part of IsBusy.
    m_playPhase = 2;
    // The chat manager serves the panel from here on, the loudspeaker button with its rules too.
    const QkPlayScreen& s = m_screen;
    // A control that is absent or of another type reaches AttachPanel as null through the casts.
    if (CChatSysMgr* chat = CChatSysMgr::Instance(); chat && s.built)
        chat->AttachPanel(dynamic_cast<Ctl2D::CCtlEdit*>(s.Control("ChatEdit")), dynamic_cast<Ctl2D::CCtlTextList*>(s.Control("ChatList")),
                          dynamic_cast<Ctl2D::CCtlTextList*>(s.Control("FriendChatList")),
                          dynamic_cast<Ctl2D::CCtlTextList*>(s.Control("FamilyChatList")), s.Control("chatmode"),
                          s.Control("friendchatmode"), s.Control("Familychatmode"), s.Control("expression1"),
                          s.Control("ChatSendButton"), s.Control("winchat"));
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseMessageBox();
}

void CStateGamePlay_QK::OnShortcutKey(int key, uint32_t eventValue) {
    const CRoomInfo* room = CRoomInfo::Instance();
    // Only someone without a playing seat can leave with Q: an own seat of 0-5 fails the test, as
    // does a running gift scene. The key only sends the request and shows a notice; no state
    // change is made here.
    if (key == KEY_Q && (eventValue & 8) != 0 && room && room->ownSeat >= SEATS && !m_giftScene) {
        SendToServer(CMsg(MSG_LEAVE_ROOM), 1);
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
            ui->MessageBox(0, 1, 0, false);
            ui->SetMessageBoxString("退回大厅……");
        }
    }
    if (key == KEY_F2) {
        // The index runs -1, 0, 1 up to 5 and back to -1, where no seat camera is chosen.
        m_cameraIndex = m_cameraIndex >= 5 ? -1 : m_cameraIndex + 1;
        if (g_pCameraMgr) {
            g_pCameraMgr->SetAutoSwitch(m_cameraIndex >= 0);
            if (m_cameraIndex >= 0) g_pCameraMgr->ChangeCamera(m_seatCameras[static_cast<size_t>(m_cameraIndex)]);
        }
    }
    // The chat gets every key, including Q and F2 already handled above.
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->OnKeyDown(key);
}

uint8_t CStateGamePlay_QK::GetDancerIndex(int seat) const {
    if (seat < 0 || seat >= SEATS) return NONE;
    return m_seatToDancer[static_cast<size_t>(seat)];
}

CQKDancer* CStateGamePlay_QK::DancerOfSeat(int seat) const {
    const uint8_t d = GetDancerIndex(seat);
    // NONE is 255 and fails this bound, so empty and invalid seats both give null without an array
    // access.
    return d < SEATS ? m_dancers[d] : nullptr;
}

uint32_t CStateGamePlay_QK::GetPlayTime(uint32_t& out) const {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    const uint32_t now = instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : 0;
    // Unsigned subtraction stays right when the clock wraps: a start of 4294967291 and a time of 5
    // give 10.
    out = now - m_playStartTime;
    return out;
}

void CStateGamePlay_QK::Leave() {
    // An open call card goes with the screen, as on every other one.
    if (CStateMgr* states = CStateMgr::Instance()) states->SetCallCardDialog(nullptr);
    // The fade-out locked the dialog layer, emptied by the switch; the lock goes with the screen.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableDialogScreen(true);
    // Left before the data thread ended: it must not outlive what it fills.
    if (m_dataThread.joinable()) m_dataThread.join();
    // With the flag down WaitLoading returns 0 at once, so an error from a load cut short here is
    // not raised.
    m_dataRunning = false;
    // The chat manager was given controls of this screen, so it lets go of them before
    // ReleaseScreen below.
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->ReleasePanel();
    m_resultDlg.reset();
    m_replay.reset();
    for (C3DEft& effect : m_hitEffects) effect.Stop();
    ReleaseScreen();
    // The overlay rows go back to seat order for the screens that follow.
    if (CVogUIMgr* ui = CVogUIMgr::Instance(); ui && m_rankRows != std::array<uint8_t, SEATS>{0, 1, 2, 3, 4, 5}) {
        // Only the first six rows can have been reordered by rank; the other ten are listed in
        // their own places.
        const int32_t order[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        ui->OrderSlotWindows(order);
    }
    if (CUserSettings* settings = CUserSettings::Instance()) settings->ApplyKeyBindings();
    QkPlayDelete(m_scene);
    if (g_pCameraMgr) {
        // F2 may have handed the manager one of the seat cameras, so it is reset before they are
        // deleted below.
        g_pCameraMgr->Reset();
        g_pCameraMgr->ClearCameras();
    }
    for (CCamera*& camera : m_seatCameras) QkPlayDelete(camera);
    m_giftCamera.reset();
    // Cleared without a delete, because the loop below frees the dancers themselves.
    m_ownDancerPtr = nullptr;
    for (CQKDancer*& dancer : m_dancers) QkPlayDelete(dancer);
    QkPlayDelete(m_mode);
    QkPlayDelete(m_stepSelection);
    // The motions are released after the dancers that were playing them.
    ReleaseMotions();
    if (g_pUIPicMgr) {
        for (const std::string& folder : PictureFolders(m_subMode)) g_pUIPicMgr->UnloadPics(folder);
        g_pUIPicMgr->UnloadPics("PlayingExp\\");
    }
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) {
        sound->StopMusic();
        sound->StopEffects(1);
        sound->FreeEffectFiles();
    }
    SendToServer(CMsg(MSG_PLAY_EXIT), 1);
    if (CRoomInfo* room = CRoomInfo::Instance()) room->inRoom = 1;
    m_scheduledMotions.clear();
}

void CStateGamePlay_QK::RequestNext(int state) {
    // The first request wins: later ones are dropped, even for a different state.
    if (m_leaveRequested) return;
    m_leaveRequested = true;
    if (CBackgroundMgr* backgrounds = CBackgroundMgr::Instance()) backgrounds->Request(state);
    if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(state);
}
