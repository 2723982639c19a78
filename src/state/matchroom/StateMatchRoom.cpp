/*
 * Carries a contest waiting room from construction to teardown and owns its dialogs, picture sets,
 * scene and camera. Prepare loads the pictures, Initialize builds the screen, scene and characters
 * and then reports to the server, and Leave takes them down again. Two members tie the phases
 * together: m_loadedSets records what Leave has to unload, and m_bBuilt, set at the very end of
 * Initialize, lets MainStep run in full. Dialogs live in one slot each; opening one closes the
 * others that share its layer, and deleting one empties its slot.
 */
#include "state/matchroom/StateMatchRoom.h"

#include <algorithm>
#include <cstdio>

#include "2DControl/CtlElement.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/ChatLine.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/info/PlayerInfoOwner.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "dialog/global/RiskResultDlg.h"
#include "platform/core/Rand.h"
#include "platform/core/Time.h"
#include "scene/AvatarActor.h"
#include "scene/Scene.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundPlayer.h"
#include "state/lobby/LobbyCommon.h"
#include "scene/MotionLib.h"
#include "state/matchroom/MatchRoomHeadTag.h"
#include "state/room/RoomChatBubbles.h"
#include "state/ScreenDialogs.h"
#include "state/social/SocialReplies.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/EntityNode.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "system/TextureMgr.h"
#include "system/UIPicMngr.h"

// The values are matched to the fields of MatchRoomVariant by position alone, so a new field has
// to be added at the same place in both tables. Here 11, 230, 231 are contestPlayState,
// closingSound and openingSound.
const MatchRoomVariant kMatchRoomPlain = {
    7, "CStateMatchRoom", true, false, true, false, false, true, true, false, true, 11, 230, 231, false, 0, false, true, true, true, false,
};

// Each table sets exactly one of the two entry-notice flags: the plain room sends 2048 from
// Initialize, this one from UpdateCountdown.
const MatchRoomVariant kMatchRoomStage = {
    8, "CStateMatchRoom_Stage", false, true, false, true, true, false, false, true, false, 12, 3, 3, true, 1, true, false, false, false, true,
};

namespace {

constexpr int kMatchRoomScene = 52;
constexpr int kMatchRoomPrevPlayState = 10;
constexpr int kMatchRoomPrevWebState = 17;

void MatchRoomSend(const CMsg& msg) { SendToServer(msg, 1); }

// Escape asks the first open dialog of this order to close.
constexpr CStateMatchRoom::Dialog kMatchRoomBackOrder[] = {
    CStateMatchRoom::DLG_MUSIC_SEL, CStateMatchRoom::DLG_PLAYER_INFO, CStateMatchRoom::DLG_COHABIT_INFO,
    CStateMatchRoom::DLG_OPTION,    CStateMatchRoom::DLG_ITEM,        CStateMatchRoom::DLG_PET_INFO,
    CStateMatchRoom::DLG_RISK_RESULT, CStateMatchRoom::DLG_REFINE,    CStateMatchRoom::DLG_REFINE_EX,
};

}  // namespace

CStateMatchRoom::CStateMatchRoom(const MatchRoomVariant& variant) : m_variant(variant) {
    for (int i = 0; i < PLACES; ++i) {
        // The overlay order starts as the plain slot order, so each slot appears in it exactly
        // once.
        m_nHeadIndex[static_cast<size_t>(i)] = i;
        m_slotWalk[static_cast<size_t>(i)].at = SlotPosition(i);
    }
    if (CRoomInfo* room = CRoomInfo::Instance()) room->masterReadyFlag = room->channelGroup == 7 ? 1 : 0;
    UseSimSunChatLineFont();
    ShowLoadingPicture();
    // The hooks capture `this`; the host that keeps them is a member of the room and does not
    // outlive it.
    CLobbySocialHost::Hooks hooks;
    hooks.anyDialogOpen = [this] { return AnyDialogOpen(); };
    hooks.infoOpen = [this] { return m_dialogs[DLG_PLAYER_INFO] != nullptr; };
    hooks.itemOpen = [this] { return m_dialogs[DLG_ITEM] != nullptr; };
    // The room has no slot for a mail dialog, so the answer is fixed.
    hooks.mailOpen = [] { return false; };
    hooks.openPlayerInfo = [this](const std::string& name, uint8_t gender) {
        ReopenPlayerInfo(name, gender);
    };
    hooks.openHaulResult = [this](int32_t count, const uint32_t (&items)[5]) {
        OpenDialog(DLG_RISK_RESULT, new CRiskResultDlg(count, items));
    };
    m_pSocialHost = std::make_unique<CLobbySocialHost>(SocialForm::MatchLobby, std::move(hooks));
    // Works on the host by reference, so the host is made first. The member is also declared after
    // the host, which destroys it before the host.
    m_pSocial = std::make_unique<CSocialReplies>(*m_pSocialHost);
}

void CStateMatchRoom::ShowLoadingPicture() { ShowSmallLoadingPicture(); }

CStateMatchRoom::~CStateMatchRoom() {
    ClearAllActors();
    // The manager must drop the camera before it is deleted below, or it would keep a pointer to
    // freed memory. Another state's camera is left alone.
    if (g_pCameraMgr && g_pCameraMgr->GetCurrentCamera() == m_pCamera) g_pCameraMgr->Reset();
    delete m_pCamera;
    m_pCamera = nullptr;
    DeleteAllDialogs();
    for (auto& tag : m_headTags) tag.reset();
    // Null after Leave, so this runs only when the room is destroyed without it.
    if (m_pScene) {
        CSceneNode* root = m_pScene->GetRootNode();
        // The root is taken out of the scene graph before its scene is deleted, so that the parent
        // keeps no pointer to it.
        if (root->m_pParent) root->m_pParent->RemoveChild(root);
        delete m_pScene;
        m_pScene = nullptr;
    }
}

// Takes ownership in every case: the dialog is either stored or deleted, so callers can pass a
// fresh `new` and ignore the result.
bool CStateMatchRoom::OpenDialog(Dialog slot, CDlgBase* dialog) {
    if (!dialog) return false;
    if (m_dialogs[slot]) {
        delete dialog;
        return false;
    }
    // They share the dialog layer: the open ones close first.
    screen_dialogs::CloseLayerHolder(m_dialogs.data(), DLG_COUNT, slot, [this](int other) { CloseDialog(static_cast<Dialog>(other)); });
    m_dialogs[slot] = dialog;
    return true;
}

void CStateMatchRoom::ReopenPlayerInfo(const std::string& name, int32_t gender) {
    // Emptying the slot first is what makes this a replacement; OpenDialog alone would keep the
    // old profile and delete the new one.
    DeleteDialog(DLG_PLAYER_INFO);
    OpenDialog(DLG_PLAYER_INFO, new CPlayerInformationDlg(name, gender));
}

// Differs from DeleteDialog in resuming the background music when the song dialog was open.
// Closing takes effect at once, without waiting for the dialog to report itself closed.
void CStateMatchRoom::CloseDialog(Dialog slot) {
    if (slot == DLG_MUSIC_SEL && m_dialogs[slot])
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PauseBgm(false);
    DeleteDialog(slot);
}

void CStateMatchRoom::DeleteDialog(Dialog slot) {
    delete m_dialogs[slot];
    // A null slot is what marks a dialog as closed, for AnyDialogOpen and for OpenDialog alike.
    // The delete above accepts a slot that is already null.
    m_dialogs[slot] = nullptr;
}

void CStateMatchRoom::DeleteAllDialogs() {
    for (int slot = 0; slot < DLG_COUNT; ++slot) DeleteDialog(static_cast<Dialog>(slot));
}

bool CStateMatchRoom::AnyDialogOpen() const {
    for (const CDlgBase* dialog : m_dialogs)
        if (dialog) return true;
    return false;
}

void CStateMatchRoom::OpenMissingDialog(Dialog slot, const char* className) {
    // One warning per slot for the life of the room, however often the dialog is asked for.
    if (m_missingLogged[slot]) return;
    m_missingLogged[slot] = 1;
    LOG_WARNING(m_variant.source, std::string(className) + " is not part of this program");
}

uint32_t CStateMatchRoom::LocalNow() const { return LocalTimeNow(); }

// The match deadline is compared with this clock and the stage's entry time is stamped on it, so
// the two must not be mixed with LocalNow, which times the banner and the onlooker camera.
uint32_t CStateMatchRoom::GameNow() const { return GameTimeNow(); }

void CStateMatchRoom::LoadSet(const char* set) {
    if (g_pUIPicMgr && g_pUIPicMgr->LoadPics(set, 0)) m_loadedSets.emplace_back(set);
}

// A set that did not load (the game folder lacks it) is not unloaded either.
void CStateMatchRoom::UnloadSet(const char* set) {
    auto it = std::find(m_loadedSets.begin(), m_loadedSets.end(), set);
    if (it == m_loadedSets.end()) return;
    // Drops a single entry per call, so a set is unloaded no more often than it was recorded.
    m_loadedSets.erase(it);
    if (g_pUIPicMgr) g_pUIPicMgr->UnloadPics(set);
}

void CStateMatchRoom::Prepare() {
    const CStateMgr* states = CStateMgr::Instance();
    for (const char* set : {"room\\", "roomdlg\\", "Bubble2\\", "CheerbandDlg\\"}) LoadSet(set);
    // The dance play keeps the arrow pictures loaded.
    if (!states || states->GetPrevStateId() != kMatchRoomPrevPlayState)
        LoadSet("arrow\\");
    else
        m_loadedSets.emplace_back("arrow\\");  // still loaded by the play, unloaded here
    for (const char* set : {"PlantTip\\", "AngelBadge\\", "DodozCallDlg\\"}) LoadSet(set);
}

void CStateMatchRoom::Initialize() {
    CRoomInfo* room = CRoomInfo::Instance();
    CStateMgr* states = CStateMgr::Instance();
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // Without a room record nothing is built and m_bBuilt stays 0.
    if (!room) return;
    // Removed before the room was built: straight back to the contest lobby.
    if (room->ownSeat != NO_PLACE && room->ownSeat < PLACES && room->seatStates[room->ownSeat] == 3) {
        // Returns before a camera, scene or screen exists, so MainStep will only run the
        // transition that leads out.
        OnKickedNtf();
        return;
    }
    if (g_pSceneMgr) g_pSceneMgr->ClearScene();
    // Owned by the room and freed in the destructor, not in Leave.
    m_pCamera = new CCamera();
    m_pCamera->InitLookAt(plat::D3DXVECTOR3(0, 65, -240), plat::D3DXVECTOR3(0, 20, 200));
    if (g_pCameraMgr) g_pCameraMgr->ChangeCamera(m_pCamera);
    m_nMasterSeatAtEntry = room->masterSeat;
    if (ui) ui->CloseMessageBox();
    SelectPack("Datas\\UI.bin");
    if (ui) ui->CreateMainScreen("Room\\VogMatchRoom.xml");
    if (g_pUIPicMgr)
        for (const char* picture : {"Room\\Room66.an", "Room\\master.an", "Room\\Difficult.an", "Room\\Team.an"})
            g_pUIPicMgr->GetPic(picture, nullptr);
    if (ui) ui->CreatePopMenu("Room\\motionpop.xml");
    // Needs the main screen created above, and BindControls follows because it works on the
    // controls found here.
    FindControls();
    BindControls();
    SetFirstStates(*room);
    CNowPlayingLabel::MakeDue(LocalNow());
    m_tEnter = LocalNow();
    RefreshSeats();
    CreateHeadTags();
    m_chatBubbles = std::make_unique<CRoomChatBubbles>();
    m_chatBubbles->Create(true);
    m_pScene = new CScene(kMatchRoomScene);
    if (g_pSceneMgr) {
        // The root is attached only while it has no parent, so it cannot be attached twice.
        CSceneNode* root = m_pScene->GetRootNode();
        if (!root->m_pParent) g_pSceneMgr->GetRoot()->AttachChild(root);
    }
    // The stage's seat 0 is the contest's own figure: its costume actions are its idles.
    if (m_variant.stageMotions && room->seatPlayers[0] && g_pMotionLib)
        g_pMotionLib->LoadTransformMotions(room->seatPlayers[0]->name);
    // Comes after the costume's motions are loaded, so they are there when the characters are
    // made.
    CreateSeatActors();
    if (g_pSceneMgr) {
        auto* light = new CLightNode();
        light->SetDirection(-1, -1, 1);
        light->m_cDiffuse[0] = light->m_cDiffuse[1] = light->m_cDiffuse[2] = 1.0f;
        g_pSceneMgr->GetRoot()->AttachChild(light);
    }
    if (!(states && states->GetPrevStateId() == kMatchRoomPrevWebState))
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(3);
    if (ui) ui->ReverseFade();
    // The server hears of the room only after the scene and the characters have been created.
    if (m_variant.enterDoneOnEntry) MatchRoomSend(CMsg(MSG_ENTER_DONE_REQ));
    MatchRoomSend(CMsg(MSG_ROOM_LOADED2_REQ));
    MatchRoomSend(CMsg(MSG_MATCH_INFO_REQ));
    // UpdateCountdown measures the five seconds before its first notice from this moment.
    if (m_variant.delayedEnterDone) m_tEntryServer = GameNow();
    m_portraits.Create(1);
    AttachChat();
    // Must stay last: from here on MainStep runs all its steps, which count on everything set up
    // above.
    m_bBuilt = 1;
}

void CStateMatchRoom::Leave() {
    CStateMgr* states = CStateMgr::Instance();
    // The characters go before the scene is deleted, in the same order as in the destructor.
    ClearAllActors();
    if (m_pScene) {
        CSceneNode* root = m_pScene->GetRootNode();
        if (root->m_pParent) root->m_pParent->RemoveChild(root);
        delete m_pScene;
        m_pScene = nullptr;
    }
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->ReleasePanel();
    m_chatBubbles.reset();
    m_portraits.Release();
    // The camera object itself lives on until the destructor, so the manager has let go of it well
    // before it is freed.
    if (g_pCameraMgr) g_pCameraMgr->Reset();
    for (auto& tag : m_headTags) tag.reset();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseMainScreen();
    // These lookups refer to the screen closed just above and must not be used after it.
    m_controls.clear();
    m_effects.clear();
    // UnloadSet passes over any set the room did not record. The arrow pictures below are spared
    // only for state 10; the contest play states 11 and 12 do not count as that.
    for (const char* set : {"room\\", "roomdlg\\", "Bubble2\\", "CheerbandDlg\\"}) UnloadSet(set);
    // The state manager already names the state being entered.
    if (!states || states->GetCurStateId() != DANCE_PLAY_STATE) UnloadSet("arrow\\");
    for (const char* set : {"PlantTip\\", "AngelBadge\\"}) UnloadSet(set);
    // The call card dialog is unhooked before its pictures are unloaded, which is why that set is
    // kept out of the loop above.
    if (states) states->SetCallCardDialog(nullptr);
    UnloadSet("DodozCallDlg\\");
}

void CStateMatchRoom::OnBack() {
    for (Dialog slot : kMatchRoomBackOrder) {
        if (!m_dialogs[slot]) continue;
        // Only asks: StepDialogs deletes the dialog once it reports itself closed. One press
        // closes one dialog, and the room is left only when none is open.
        m_dialogs[slot]->RequestClose();
        return;
    }
    OnLeaveButtonClick(Ctl2D::CTL_CMD_CLICK, nullptr, 0);
}
