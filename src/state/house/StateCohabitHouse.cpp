/*
 * Runs the shared house: Initialize builds the screen, chat bubbles, scene, seat panels and
 * residents and asks the server for its data, MainStep moves them on frame by frame, and Leave
 * takes them down. OnMessage finds a reply's handler in the Routes table and then offers the
 * message to the open dialogs. Those dialogs sit in m_dialogs, one to a slot and owned by the
 * state: OpenDialog fills empty slots, and DriveDialogs deletes closed dialogs and opens what
 * follows. Residents, seat panels and saved poses share the seat number as index.
 */
#include "state/house/StateCohabitHouse.h"
#include "dialog/cohabit/CohabitHouseInfoDlg.h"
#include "dialog/cohabit/CohabitHouseSet.h"
#include "state/house/HousePlants.h"
#include "state/house/HouseSidePanels.h"
#include "state/house/HouseSocial.h"
#include "ControlLookup.h"

#include <cstdlib>
#include <iterator>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlChatBubble.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlTextList.h"
#include "2DControl/UIEffect.h"
#include "DlgBase.h"
#include "DlgResult.h"
#include "MsgHelpers.h"
#include "SpendingRequest.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/house/AvtDepartDlg.h"
#include "dialog/house/HouseCabinetDlg.h"
#include "dialog/house/HousePlayerDlg.h"
#include "dialog/house/HouseTvDlg.h"
#include "dialog/bag/ItemDlg.h"
#include "dialog/cohabit/CohabitTaskDlg.h"
#include "dialog/global/EventInquiresDlg.h"
#include "dialog/global/MailDlg.h"
#include "dialog/global/RainbowDlg.h"
#include "dialog/info/PetInfoDlg.h"
#include "dialog/refine/RefineDlg.h"
#include "dialog/refine/RefineExDlg.h"
#include "platform/core/Time.h"
#include "scene/AvatarActor.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"
#include "state/SharedReplies.h"
#include "state/house/HouseAvatarRules.h"
#include "state/room/RoomChatBubbles.h"
#include "state/room/RoomLoveHouse.h"
#include "state/room/RoomSeatTag.h"
#include "state/social/SocialHallReplies.h"
#include "system/BillboardSet.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/LocalClock.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/EntityNode.h"
#include "system/SceneNode.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

using Ctl2D::CCtlBase;
using Ctl2D::CCtlElement;

// While this settings byte is not 0, the help window is shown on entry. OnHelpOk writes 0 and
// saves it, so the help stays away from then on; OnHelpClose just hides the window, and it is back
// on the next entry.
constexpr int kHouseHelpConfigByte = 7;
constexpr const char* kHousePrepareSets[] = {"My3dHouse\\",   "room\\",     "myhousedlg\\",         "arrow\\",
                                             "Plant\\",       "Bubble2\\",  "CohabitHouseSetDlg\\", "PlantExpr\\",
                                             "PlantTip\\",    "InterMotion\\", "DodozCallDlg\\",    "Baby\\"};
// Leave unloads these sets after the dialogs and the chat bubbles are gone, and the later list
// after the couple photo and the sound effects have been released.
constexpr const char* kHouseLeaveSets[] = {"My3dHouse\\", "room\\",      "myhousedlg\\", "Plant\\", "Bubble2\\",
                                           "CohabitHouseSetDlg\\", "InterMotion\\"};
constexpr const char* kHouseLeaveLaterSets[] = {"PlantTip\\", "DodozCallDlg\\", "Baby\\"};
// The house's style byte counts from 1, so style 1 belongs to index 0. The bounds test in
// FindControls must change with the length of this list.
constexpr const char* kHouseDistricts[4] = {"LabMoonCity", "LabAngelCounty", "LabStarLight", "LabRainBow"};
constexpr uint32_t kHouseServerShadow = 0xff1263a1;

using Slot = CStateCohabitHouse::Slot;

// OnBack asks the first open of these to close.
constexpr Slot kHouseOverlayOrder[] = {
    CStateCohabitHouse::OVER_PLAYER_INFO, CStateCohabitHouse::OVER_MAIL,      CStateCohabitHouse::OVER_REFINE,
    CStateCohabitHouse::OVER_REFINE_EX,   CStateCohabitHouse::OVER_TREASURE,  CStateCohabitHouse::OVER_RIGHTS,
    CStateCohabitHouse::OVER_LOVE_TREE,   CStateCohabitHouse::OVER_RAINBOW};
// While any of these is open an unhandled message goes to the first group, in its order.
constexpr Slot kHouseRewindWhenOpen[] = {
    CStateCohabitHouse::MAIL,        CStateCohabitHouse::WARDROBE,   CStateCohabitHouse::ITEM_BAG,
    CStateCohabitHouse::MUSIC_PLAYER, CStateCohabitHouse::TV,        CStateCohabitHouse::PET,
    CStateCohabitHouse::HOUSE_INFO,  CStateCohabitHouse::DECORATION, CStateCohabitHouse::BABY,
    CStateCohabitHouse::EVENTS,      CStateCohabitHouse::CERTIFICATE, CStateCohabitHouse::BANGLE_SHOW,
    CStateCohabitHouse::VIP};
// Holds the same slots as kHouseRewindWhenOpen, but in the order of delivery. A slot added here
// has to be added there too, or its dialog hears nothing while it is the one dialog open.
constexpr Slot kHouseFirstGroup[] = {
    CStateCohabitHouse::CERTIFICATE, CStateCohabitHouse::BANGLE_SHOW, CStateCohabitHouse::VIP,
    CStateCohabitHouse::MAIL,        CStateCohabitHouse::WARDROBE,    CStateCohabitHouse::BABY,
    CStateCohabitHouse::EVENTS,      CStateCohabitHouse::ITEM_BAG,    CStateCohabitHouse::MUSIC_PLAYER,
    CStateCohabitHouse::TV,          CStateCohabitHouse::PET,         CStateCohabitHouse::HOUSE_INFO,
    CStateCohabitHouse::DECORATION};
// Then each open one of these, whatever else is open.
constexpr Slot kHouseSecondGroupHead[] = {CStateCohabitHouse::EXCHANGE_AWARD, CStateCohabitHouse::TASKS};
// These come last, after the overlays, the carnival and the angel chain. Like the head of the
// group, they are offered the message without regard to what else is open.
constexpr Slot kHouseSecondGroupTail[] = {CStateCohabitHouse::PIECES, CStateCohabitHouse::OUTFIT_SPLIT,
                                          CStateCohabitHouse::BANGLE_WORKSHOP};

void HouseLoadPics(const char* set) {
    if (g_pUIPicMgr) g_pUIPicMgr->LoadPics(set, 0);
}

void HouseUnloadPics(const char* set) {
    if (g_pUIPicMgr) g_pUIPicMgr->UnloadPics(set);
}

// A negative shadowMode keeps the shadow the layout gave the label, as the house name does with
// -1. A label missing from the layout is passed over in silence.
void HouseLabel(const char* name, const std::string& text, int shadowMode, uint32_t shadow) {
    auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name));
    if (!label) return;
    // The label's shadow is the control's.
    if (shadowMode >= 0) {
        label->SetShadowMode(static_cast<uint8_t>(shadowMode));
        label->m_dwShadowColor = shadow;
    }
    // The texts are the server's: shown as they are, never as a format.
    label->SetText(text);
}

// The local clock is preferred. The platform timer steps in while there is no instance manager or
// no clock in it, so a caller gets a time in either case.
uint32_t HouseNow() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : plat::timeGetTime();
}


}  // namespace

std::span<const CStateCohabitHouse::Route> CStateCohabitHouse::Routes() {
    // Static because the returned span points into the table and must stay valid after the call.
    // The macro writes the number, the method and its name from one mention, so they cannot drift
    // apart: (13040, OnPlantReply) becomes {13040, &CStateCohabitHouse::OnPlantReply,
    // "OnPlantReply"}. OnMessage stops at the first match, so a second row with the same number
    // would not be reached.
    static const Route kHouseRoutes[] = {
#define HOUSE_HERE(id, method) {id, &CStateCohabitHouse::method, #method}
    HOUSE_HERE(2001, OnUserInfoAck),            HOUSE_HERE(2034, OnSocialReply),
    HOUSE_HERE(2036, OnSocialReply),            HOUSE_HERE(2058, OnSocialReply),
    HOUSE_HERE(2062, OnSocialReply),            HOUSE_HERE(2064, OnSocialReply),
    HOUSE_HERE(2129, OnInterMotionAck),         HOUSE_HERE(2131, OnInterMotionNtf),
    HOUSE_HERE(2132, OnInterMotionStartNtf),    HOUSE_HERE(2141, OnMemberStatusNtf),
    HOUSE_HERE(3003, OnIntoRoomAck),            HOUSE_HERE(3035, OnActionAck),
    HOUSE_HERE(3041, OnTransformAck),           HOUSE_HERE(4093, OnTitleChooseAck),
    HOUSE_HERE(6001, OnMailBoxAck),             HOUSE_HERE(6501, OnSocialReply),
    HOUSE_HERE(6505, OnSocialReply),            HOUSE_HERE(6507, OnSocialReply),
    HOUSE_HERE(6511, OnSocialReply),            HOUSE_HERE(7001, OnItemBagAck),
    HOUSE_HERE(7018, OnItemBagNtf),             HOUSE_HERE(11013, OnSocialReply),
    HOUSE_HERE(11015, OnPetBagAck),             HOUSE_HERE(11019, OnPetStatusNtf),
    HOUSE_HERE(11025, OnSocialReply),           HOUSE_HERE(11029, OnPetActionNtf),
    HOUSE_HERE(11507, OnBabyStateNtf),          HOUSE_HERE(13007, OnHouseIntoRoomBCAck),
    HOUSE_HERE(13009, OnCohabitDissolveAck),    HOUSE_HERE(13011, OnCohabitDissolveCancelAck),
    HOUSE_HERE(13023, OnHouseLeaveAck),         HOUSE_HERE(13024, OnHouseLeftNtf),
    HOUSE_HERE(13026, OnHouseMoveNtf),          HOUSE_HERE(13034, OnTaskListNtf),
    HOUSE_HERE(13040, OnPlantReply),        HOUSE_HERE(13042, OnPlantReply),
    HOUSE_HERE(13044, OnPlantReply),       HOUSE_HERE(13045, OnPlantReply),
    HOUSE_HERE(13047, OnPlantReply),      HOUSE_HERE(13049, OnPlantReply),
    HOUSE_HERE(13051, OnPlantReply),    HOUSE_HERE(13053, OnHouseStyleAck),
    HOUSE_HERE(13057, OnHouseAvatarNtf),        HOUSE_HERE(13058, OnHousePetNtf),
    HOUSE_HERE(13059, OnHousePetStateNtf),   HOUSE_HERE(13061, OnHouseFlag2Ntf),
    HOUSE_HERE(13062, OnPlantReply),         HOUSE_HERE(13063, OnPlantReply),
    HOUSE_HERE(13065, OnPlantReply),     HOUSE_HERE(13068, OnHousePetEmoteNtf),
    HOUSE_HERE(13069, OnHouseEmoteNtf),      HOUSE_HERE(13070, OnHouseStyleNtf),
    HOUSE_HERE(13072, OnHousePoseNtf),       HOUSE_HERE(13076, OnHouseSitAck),
    HOUSE_HERE(13078, OnHouseSitNtf),           HOUSE_HERE(13079, OnHouseSit2Ntf),
    HOUSE_HERE(13080, OnHouseSit3Ntf),       HOUSE_HERE(13081, OnHouseOrnamentNtf),
    HOUSE_HERE(13083, OnPlantReply),      HOUSE_HERE(13086, OnPlantReply),
    HOUSE_HERE(13087, OnHouseBabyStateNtf),  HOUSE_HERE(13088, OnHouseBabyNtf),
    HOUSE_HERE(13089, OnPotStagesNtf),          HOUSE_HERE(13102, OnPhotoInviteAck),
    HOUSE_HERE(13103, OnPhotoInviteNtf),        HOUSE_HERE(13105, OnPhotoReplyAck),
    HOUSE_HERE(13106, OnPhotoReplyNtf),         HOUSE_HERE(14006, OnItemPackNtf),
    HOUSE_HERE(17013, OnVipStateNtf),           HOUSE_HERE(19005, OnRefineExOpenNtf),
    HOUSE_HERE(56017, OnGuardianNtf),           HOUSE_HERE(63301, OnRainbowTaskOpenAck),
#undef HOUSE_HERE
};
    return kHouseRoutes;
}

CStateCohabitHouse::CStateCohabitHouse() { ShowSmallLoadingPicture(); }

// Has to work both after Leave and without it. Leave sets the scene and the camera to null and
// empties the slots, and deleting null does nothing, so the second round finds no work there.
CStateCohabitHouse::~CStateCohabitHouse() {
    for (int seat = 0; seat < SEATS; ++seat) DestroyResident(seat);
    DeleteAllDialogs();
    m_angelChain.Clear();
    RemoveTaskBoard();
    for (auto& panel : m_pSeatPanel) panel.reset();
    m_bubbles.reset();
    // The manager's current camera is cleared if it is still this one, and before the delete;
    // otherwise the manager would keep a pointer to a freed camera.
    if (g_pCameraMgr && g_pCameraMgr->GetCurrentCamera() == m_pCamera) g_pCameraMgr->ClearCurrentCamera();
    delete m_pCamera;
    m_pCamera = nullptr;
    if (m_pScene) {
        CSceneNode* root = m_pScene->GetRootNode();
        // The scene's root is unhooked from its parent before the scene is deleted, so the scene
        // manager's tree is not left with a freed node.
        if (root->m_pParent) root->m_pParent->RemoveChild(root);
        delete m_pScene;
        m_pScene = nullptr;
    }
    ReleaseCouplePhoto();
}

void CStateCohabitHouse::SendHouse(const CMsg& msg) { SendToServer(msg, 1); }

// --- life cycle ----------------------------------------------------------------------------

void CStateCohabitHouse::Prepare() {
    for (const char* set : kHousePrepareSets) HouseLoadPics(set);
}

void CStateCohabitHouse::Initialize() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    CStateMgr* states = CStateMgr::Instance();
    // The state the player comes from decides two things further down: whether the music starts
    // over and whether the TV opens again.
    const int previous = states ? states->GetPrevStateId() : 0;
    m_nOwnPlace = 255;
    if (ui) ui->CloseMessageBox();
    // The old scene has to be cleared before the task board, the house and the light are made, or
    // it would take the new nodes with it.
    if (g_pSceneMgr) g_pSceneMgr->ClearScene();
    SelectPack("Datas\\UI.bin");
    if (ui) ui->CreateMainScreen("My3dHouse\\MyCohabitHouseEx.xml");
    CreateTaskBoard();
    FindControls();
    BindShortcut();
    CreateBubbles();
    // Needs the edit field and list of the new layout as well as the bubbles made just before,
    // whose inputs it hands to the chat.
    AttachChat();
    CreateScene();
    CreateSeatPanels();
    for (int seat = 0; seat < SEATS; ++seat) {
        BuildResident(seat);
        if (CAvatarActor* actor = m_pActor[seat]) {
            // The position in this list is the index into the saved pose, so the order is part of
            // its meaning: m_savedPose[seat][2] tells whether flag 4 was set, as 0 or 1.
            static constexpr int kSavedFlags[SAVED_POSE] = {1, 9, 4, 3, 29, 24, 25, 26, 27, 30};
            for (int i = 0; i < SAVED_POSE; ++i)
                m_savedPose[seat][i] = house_rules::ActorPoseFlag(actor->rideFlags, kSavedFlags[i]) ? 1 : 0;
        } else {
            // A seat without a resident gets zeros, so values from an earlier entry cannot be
            // taken for the pose of someone who comes later.
            std::fill(std::begin(m_savedPose[seat]), std::end(m_savedPose[seat]), uint8_t{0});
        }
        m_fPairReturnYaw[seat] = 0;
        // -1 stands for no linked seat, as 0 is itself a valid seat number.
        m_nLinkedSeat[seat] = -1;
    }
    if (ui) ui->ReverseFade();
    CSoundPlayer* sound = CSoundPlayer::Instance();
    // The new layout has its side panels in view, so a flag that still says hidden is brought into
    // line: the panels play their way in and the flag is reset.
    if (m_bUiHidden) {
        RestartAnimation("tranwin11");
        RestartAnimation("tranwin21");
        m_bUiHidden = 0;
        if (sound) sound->PlayEffect(231);
    }
    // After state 18, a replay, or state 14 the music is marked for a restart and its off mark is
    // removed, since it may have been silenced on the way there.
    if (sound && (previous == 18 || previous == 14)) {
        sound->m_bgmRestart = true;
        sound->m_bgmOff = false;
    }
    CMsg mail(MSG_MAIL_BOX_REQ);
    CMsgWriteU8(mail, 1);
    SendHouse(mail);
    // Back from a replay the TV opens again.
    if (previous == 18 && !m_dialogs[TV]) OpenDialog(TV, new CHouseTvDlg());
    SendHouse(CMsg(MSG_USER_INFO_REQ));
    SendHouse(CMsg(MSG_ITEM_BAG_REQ));
    // A player in the guide chain meets the task board at once.
    const CPlayerMgr* players = CPlayerMgr::Instance();
    if (players && players->guideTasksLocked && !m_dialogs[TASKS]) OpenDialog(TASKS, new CCohabitTaskDlg());
    // CreateTaskBoard has put up the board by now; if the player has no fitting task, this takes
    // it away again.
    ChooseTaskBoardState();
    LoadCouplePhoto();
    m_dwTaskFrameTime = HouseNow();
    if (sound) sound->LoadRoomEffectFiles();
    PlaceSeatedResidents();
    // The track already playing shows its title as a new one would.
    CNowPlayingLabel::MakeDue(LocalTimeNow());
}

void CStateCohabitHouse::Leave() {
    for (int seat = 0; seat < SEATS; ++seat) DestroyResident(seat);
    if (m_pScene) {
        CSceneNode* root = m_pScene->GetRootNode();
        if (root->m_pParent) root->m_pParent->RemoveChild(root);
        delete m_pScene;
        m_pScene = nullptr;
    }
    if (g_pCameraMgr && g_pCameraMgr->GetCurrentCamera() == m_pCamera) g_pCameraMgr->ClearCurrentCamera();
    delete m_pCamera;
    m_pCamera = nullptr;
    DeleteAllDialogs();
    m_angelChain.Clear();
    if (CStateMgr* states = CStateMgr::Instance()) {
        states->SetOverlayDialog(nullptr);
        // A call card that came while the house was open goes with it, before its pictures do.
        states->SetCallCardDialog(nullptr);
    }
    // The chat lets go of the bubbles' inputs, and the bubbles go before their shared pictures.
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->ReleasePanel();
    m_bubbles.reset();
    // The picture sets go from here on. The dialogs, the call card and the bubbles, which may draw
    // from them, are gone by this point, and that order has to stay.
    for (const char* set : kHouseLeaveSets) HouseUnloadPics(set);
    ReleaseCouplePhoto();
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->FreeEffectFiles();
    for (const char* set : kHouseLeaveLaterSets) HouseUnloadPics(set);
}

void CStateCohabitHouse::MainStep() {
    UpdatePackEffects();
    StepPackRequest();
    AnimateTaskBoard();
    StepActivityPanel();
    // The chat line's reply command and the horn dialog run with the house.
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->Update();
    StepOwnPet();
    StepHousePolls();
    UpdateMusicBanner();
    // The pots' motions, signs and care expressions.
    if (m_pScene) m_pScene->Update();
    StepLeaving();
    UpdateResidents();
    UpdateOwnMovement();
    StepHouseMenus();
    StepStarAgencyEntry();
    DriveDialogs();
    // -1 means that no next state has been chosen. Once the house is on its way out, the two
    // residents get no new idle motion.
    if (m_nNextState == -1) {
        PlayResidentIdle(0);
        PlayResidentIdle(1);
    }
    // Comes after the residents have been updated and moved, so what follows them uses this
    // frame's positions and not the last one's.
    FollowResidents();
    StepCouplePhoto();
}

void CStateCohabitHouse::OnBack() {
    for (Slot slot : kHouseOverlayOrder) {
        if (!m_dialogs[slot]) continue;
        // Asks for one dialog per press, the first open one in list order. Its slot is not emptied
        // here; that is left to the frame step.
        m_dialogs[slot]->RequestClose();
        break;
    }
    // Escape leaves the house even when it also closed a dialog.
    RequestLeave(12);
}

void CStateCohabitHouse::RequestLeave(int hallCode) {
    // The action is stored before the request goes out, so it is in place when the server's answer
    // comes. The house is not left here: this method sends the request and changes no state
    // itself.
    if (CStateMgr* states = CStateMgr::Instance()) states->m_nHallAction = hallCode;
    SendHouse(CMsg(MSG_HOUSE_LEAVE_REQ));
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->SetReplyFlag(false);
}

// --- dispatch ------------------------------------------------------------------------------

void CStateCohabitHouse::OnMessage(CMsg& msg) {
    for (const Route& route : Routes()) {
        if (route.id != msg.GetID()) continue;
        // A row may carry no handler; its message then goes to the dialogs alone.
        if (route.handler) (this->*route.handler)(msg);
        break;
    }
    // The break above leaves just the loop, so a message that had a handler is forwarded as well.
    // Dialogs opened by the handler already hear the message that opened them.
    ForwardToDialogs(msg);
}

void CStateCohabitHouse::ForwardToDialogs(CMsg& msg) {
    // Each dialog reads the message from its start.
    auto offer = [&msg](CDlgBase* dialog) {
        // Empty slots are passed over here, so the lists below can be walked without testing each
        // slot.
        if (!dialog) return;
        msg.Clear();
        dialog->OnMessage(msg);
    };
    offer(m_dialogs[PHOTO_BOOTH]);
    const CStateMgr* states = CStateMgr::Instance();
    // The state manager's overlay counts as an open dialog for this decision, although the message
    // is not offered to it here.
    bool firstGroup = states && states->GetOverlayDialog();
    for (Slot slot : kHouseRewindWhenOpen) firstGroup = firstGroup || m_dialogs[slot];
    for (Slot slot : kHouseOverlayOrder) firstGroup = firstGroup || m_dialogs[slot];
    // With just the mail dialog open, MAIL sets the mark and gets the message through this group.
    // With just the task dialog open the mark stays false, and TASKS gets the message from the
    // next list.
    if (firstGroup)
        for (Slot slot : kHouseFirstGroup) offer(m_dialogs[slot]);
    for (Slot slot : kHouseSecondGroupHead) offer(m_dialogs[slot]);
    for (Slot slot : kHouseOverlayOrder) offer(m_dialogs[slot]);
    offer(m_dialogs[CARNIE]);
    if (m_angelChain.AnyOpen()) {
        // The chain is not reached through offer, so the message has to be set back to its start
        // by hand.
        msg.Clear();
        m_angelChain.Offer(msg);
    }
    for (Slot slot : kHouseSecondGroupTail) offer(m_dialogs[slot]);
}

void CStateCohabitHouse::OnHouseFlag2Ntf(CMsg&) {
    m_nTaskState = TASK_DONE;
    // ChooseTaskBoardState removes the board when there is no fitting task, so it may be null
    // here; the state is then changed without a picture. An empty frame list leaves the board's
    // frame as it was.
    if (m_pTaskBoard && !m_taskFrames[2].empty()) m_pTaskBoard->SetFrame(m_taskFrames[2][0]);
}

// The mail dialog lists what the shared store holds: the list fills it before the dialog hears it.
void CStateCohabitHouse::OnMailBoxAck(CMsg& msg) {
    bool unread = false;
    if (!social::ReadMailBox(msg, unread)) {
        LOG_WARNING("CStateCohabitHouse::OnMailBoxAck", "damaged mailbox list dropped");
        // Returns before the flag is touched, so a damaged list leaves the unread mark from
        // earlier messages standing. A good list without unread mail does not clear it either.
        return;
    }
    // The button takes the new-mail look when the mail dialog closes; the list only sets the flag.
    if (unread) m_bUnreadMail = 1;
}

void CStateCohabitHouse::OnHouseSitNtf(CMsg& msg) {
    uint32_t ignored = 0;
    // The number is read and dropped. The dialogs can still read it, since ForwardToDialogs sets
    // the message back to its start.
    msg >> ignored;
}

void CStateCohabitHouse::OnItemPackNtf(CMsg& msg) {
    // The count ends the wait for the first; the effect is the item bag replies' business.
    ++m_nPackNtfCount;
    if (m_nPackNtfCount >= 1) m_bAwaitPackNtf = 0;
    ShowItemPack(msg);
}

void CStateCohabitHouse::OnRefineExOpenNtf(CMsg&) {
    // Runs before the message is forwarded, so the new refine dialog hears this message too.
    if (!m_dialogs[OVER_REFINE]) OpenDialog(OVER_REFINE, new CRefineDlg());
    // The synthesis dialog gives way to the refine dialog. DriveDialogs builds a new one when the
    // refine dialog closes, so nothing kept in the old one survives.
    DeleteDialog(OVER_REFINE_EX);
}

void CStateCohabitHouse::OnRainbowTaskOpenAck(CMsg& msg) {
    // The task state is stored first; a fresh dialog then draws it.
    if (!StoreRainbowTask(msg)) return;
    // The slot has to be emptied first: OpenDialog does not replace what it finds and would delete
    // the new dialog instead.
    DeleteDialog(OVER_RAINBOW);
    OpenDialog(OVER_RAINBOW, new CRainbowDlg());
}

// --- dialogs -------------------------------------------------------------------------------

bool CStateCohabitHouse::OpenDialog(Slot slot, CDlgBase* dialog) {
    // A dialog passed in belongs to this method from here on: it is either stored in the slot or
    // deleted. After a false result the caller must not use its pointer any more.
    if (!dialog) return false;
    if (m_dialogs[slot]) {
        // An opener never replaces what the slot holds.
        delete dialog;
        return false;
    }
    m_dialogs[slot] = dialog;
    return true;
}

void CStateCohabitHouse::SlotNotBuilt(Slot slot, const char* what) {
    LOG_WARNING("CStateCohabitHouse", std::string(what) + " is not part of this program; slot " +
                                          std::to_string(static_cast<int>(slot)) + " stays empty");
}

void CStateCohabitHouse::DeleteDialog(Slot slot) {
    delete m_dialogs[slot];
    // A null slot is how the rest of the class tells that a dialog is closed, so the pointer must
    // not be left behind after the delete. An empty slot may be deleted again without harm.
    m_dialogs[slot] = nullptr;
}

void CStateCohabitHouse::DeleteAllDialogs() {
    for (int slot = 0; slot < SLOT_COUNT; ++slot) DeleteDialog(static_cast<Slot>(slot));
}

void CStateCohabitHouse::DriveDialogs() {
    // These dialogs may change a pet or a baby: while one is open the residents' name labels
    // follow.
    static constexpr Slot kRefreshTags[] = {WORM_GAME, PLANT_GAME,     CHECKOUT_SHEET, PLANT_SHEET, CLAIM_SHEET,
                                            CARE_SHEET, FRUIT_SHEET,   MAIL,           WARDROBE,    BABY,
                                            ITEM_BAG,  MUSIC_PLAYER,   EXCHANGE_AWARD, TASKS,       TV,
                                            PET,       HOUSE_INFO,     PHOTO_BOOTH,    OVER_PLAYER_INFO};
    bool refreshTags = false;
    // Looked up before the loop, so a dialog that closes in this frame still causes one last
    // refresh of the labels with what it changed.
    for (Slot slot : kRefreshTags) refreshTags = refreshTags || m_dialogs[slot];
    // Slots are run in the order of their numbers. A follow-up dialog placed in a higher slot is
    // therefore processed in this same pass, one in a lower slot in the next frame.
    for (int s = 0; s < SLOT_COUNT; ++s) {
        CDlgBase*& dialog = m_dialogs[s];
        if (!dialog) continue;
        // This overlay has a step of its own, which also has to see to its closing; the code below
        // does not handle it.
        if (s == OVER_PLAYER_INFO) {
            StepPlayerInfoOverlay();
            continue;
        }
        dialog->Process();
        if (!dialog->IsClosed()) continue;
        CDlgBase* closed = dialog;
        // The slot is freed while the dialog still exists. Follow-ups can then open dialogs, even
        // in this slot, while the closed one is still there to be read; it is deleted after
        // FollowClosedDialog.
        dialog = nullptr;
        // The wardrobe and the outfit split reopen each other.
        CDlgBase* next = s == WARDROBE ? CAvtDepartDlg::FromClosedWardrobe(closed) : nullptr;
        // The TV's play request starts the replay it left in the settings.
        const auto* tv = s == TV ? dynamic_cast<CHouseTvDlg*>(closed) : nullptr;
        // Read before the delete and used after it, since the request is stored in the dialog.
        const bool replay = tv && tv->IsPlayRequested();
        FollowClosedDialog(static_cast<Slot>(s), closed);
        delete closed;
        if (next) OpenDialog(OUTFIT_SPLIT, next);
        if (replay) StartReplay();
        // OpenWardrobe does nothing while the own resident is busy, so in that case closing the
        // split does not bring the wardrobe back.
        if (s == OUTFIT_SPLIT) OpenWardrobe();
        // A closed refine dialog hands back to the synthesis dialog it replaced.
        if (s == OVER_REFINE && !m_dialogs[OVER_REFINE_EX]) m_dialogs[OVER_REFINE_EX] = new CRefineExDlg();
        if (s == OVER_MAIL) ShowMailButton();
        if (s == CARNIE) {
            const CDlgResult* result = CDlgResult::Instance();
            FollowCarnival(result ? result->m_nResult : 0);
        }
        if (s == PHOTO_BOOTH) {
            // The booth may have taken a new photo: the frame shows it drawn anew.
            ReleaseCouplePhoto();
            LoadCouplePhoto();
            AttachChat();
            // The photo has been released and loaded anew, so the mark must go as well, or the old
            // drawing would count as finished.
            m_bPhotoRendered = 0;
        }
    }
    m_angelChain.Drive();
    if (refreshTags) RefreshNameTags();
}

void CStateCohabitHouse::RefreshNameTags() {
    for (CAvatarActor* actor : m_pActor)
        if (actor) actor->CreatePetNameTag();
    for (CAvatarActor* actor : m_pActor)
        if (actor) actor->CreateBabyNameTag();
}

Ctl2D::CCtlBase* CStateCohabitHouse::Control(const std::string& name) const { return FindControl(name); }

// --- screen --------------------------------------------------------------------------------

void CStateCohabitHouse::BindButton(const char* name,
                                    void (CStateCohabitHouse::*handler)(uint32_t, CCtlElement*, uint32_t),
                                    const char* tip, bool hoverSound, bool clickSound) {
    CCtlBase* control = FindControl(name);
    // A button missing from the layout is logged and skipped, so the rest of the screen still
    // works.
    if (!control) {
        LOG_WARNING("CStateCohabitHouse::Initialize", std::string("the layout has no ") + name);
        return;
    }
    control->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, handler));
    if (tip) control->SetTipText(tip);
    if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(control)) {
        // The two sounds are treated differently: a false hoverSound leaves the layout's setting
        // as it is, while the click sound is set either way.
        if (hoverSound) button->m_bHoverSoundOn = 1;
        button->m_bCommandSoundOn = clickSound ? 1 : 0;
    }
}

void CStateCohabitHouse::FindControls() {
    BindButton("houseexit", &CStateCohabitHouse::OnExitClick, "返回", true, true);
    // Tested beforehand because a layout may do without this button; BindButton would log a
    // warning for it.
    if (FindControl("housefamily")) BindButton("housefamily", &CStateCohabitHouse::OnFamilyClick, "消息盒子", true, false);
    BindButton("houseangel", &CStateCohabitHouse::OnHouseMenu1Click, "信息咨询", true, false);
    ShowControl("houseangel", true);
    BindButton("houserank", &CStateCohabitHouse::OnRankClick, "赛事查询", true, false);
    ShowControl("houserank", false);
    BindButton("housewedding", &CStateCohabitHouse::OnHouseMenu2Click, "娱乐场所", true, false);
    BindButton("uihide", &CStateCohabitHouse::OnToggleUi, nullptr, false, false);
    BindButton("uidisplay", &CStateCohabitHouse::OnToggleUi, nullptr, false, false);
    // The two buttons share one handler and stand for the two positions of the side panels. The
    // panels start in view, so the button that brings them back starts hidden and disabled.
    ShowControl("uidisplay", false);
    EnableControl("uidisplay", false);
    BindButton("mail", &CStateCohabitHouse::OnMailClick, nullptr, true, false);
    BindButton("yigui", &CStateCohabitHouse::OnWardrobeClick, nullptr, true, false);
    BindButton("daoju", &CStateCohabitHouse::OnItemBagClick, nullptr, true, false);
    BindButton("changpianji", &CStateCohabitHouse::OnRecordPlayerClick, nullptr, true, false);
    BindButton("dianshi", &CStateCohabitHouse::OnTvClick, nullptr, true, false);
    BindButton("chongwu", &CStateCohabitHouse::OnPetClick, nullptr, true, false);
    BindButton("Visit", &CStateCohabitHouse::OnVisitClick, nullptr, true, false);
    BindButton("xiaowu", &CStateCohabitHouse::OnCottageClick, nullptr, true, false);
    BindButton("Btn_photo", &CStateCohabitHouse::OnPhotoClick, nullptr, false, true);
    BindButton("LoudSpeaker", &CStateCohabitHouse::OnNothing, nullptr, false, true);
    BindButton("helpOk", &CStateCohabitHouse::OnHelpOk, nullptr, false, true);
    BindButton("helpColse", &CStateCohabitHouse::OnHelpClose, nullptr, false, true);

    const CRoomInfo* room = CRoomInfo::Instance();
    const CRoomMemberData* house = CRoomMemberData::Instance();
    HouseLabel("servername", room ? room->channelGroupName : "", 2, kHouseServerShadow);
    HouseLabel("channelnum", room ? room->channelName : "", 2, kHouseServerShadow);
    HouseLabel("housename", house ? house->houseText : "", -1, 0);
    const CUserSettings* settings = CUserSettings::Instance();
    ShowControl("Win_help", settings && settings->GetConfigByte(kHouseHelpConfigByte) != 0);
    for (const char* district : kHouseDistricts) ShowControl(district, false);
    // The house's style byte of the entry answer names its district (1 to 4).
    const uint8_t district = house ? house->style : 0;
    // The four district labels were hidden above, and at most one is shown again: style 3 shows
    // LabStarLight at index 2. Style 0, which also stands for missing house data, and styles above
    // 4 show none.
    if (district >= 1 && district <= 4) ShowControl(kHouseDistricts[district - 1], true);
    if (auto* music = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("MusicName"))) {
        music->SetShowMode(5);
        music->SetShadowMode(1);
        music->m_dwShadowColor = 0xff335400;
    }
    EnableControl("ChatEdit", true);
    if (auto* list = dynamic_cast<Ctl2D::CCtlTextList*>(FindControl("AllChatList"))) {
        list->SetEmotes(true);
        list->SetShadowMode(1);
        list->m_dwShadowColor = 0xff373737;
    }
}

void CStateCohabitHouse::CreateTaskBoard() {
    if (!g_pSceneMgr) return;
    const CRoomMemberData* house = CRoomMemberData::Instance();
    m_pTaskBoard = room_house::CreateTaskBoard(house ? house->houseKind : 0, "My3dHouse\\", m_taskFrames);
}

void CStateCohabitHouse::RemoveTaskBoard() {
    if (!m_pTaskBoard) return;
    // Taken out of the scene tree before it is deleted, so its parent keeps no pointer to it. The
    // member is then set to null, which later calls and OnHouseFlag2Ntf test for.
    if (m_pTaskBoard->m_pParent) m_pTaskBoard->m_pParent->RemoveChild(m_pTaskBoard);
    delete m_pTaskBoard;
    m_pTaskBoard = nullptr;
}

void CStateCohabitHouse::ChooseTaskBoardState() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    // A done task wins over an open one, an open one over an active one; the first in key order.
    static constexpr uint8_t kWanted[3] = {TASK_DONE, TASK_OPEN, TASK_ACTIVE};
    if (players)
        for (uint8_t wanted : kWanted)
            for (const auto& [key, task] : players->guideTasks) {
                (void)key;
                // The outer loop runs over the wanted states, so rank goes before key order: if an
                // active task has a lower key than an open one, the open one is still chosen.
                if (task.state != wanted) continue;
                m_nTaskState = wanted;
                return;
            }
    // Reached without a player manager or when no task is in one of the three states. The board is
    // then removed, and not shown empty.
    m_nTaskState = TASK_NONE;
    RemoveTaskBoard();
}

void CStateCohabitHouse::CreateBubbles() {
    m_bubbles = std::make_unique<CRoomChatBubbles>();
    // The house's bubbles take the pointer: a press holds a bubble up and lets it be dragged.
    m_bubbles->Create(true, SEATS);
}

// Null for a seat outside 0 to SEATS - 1 and while there are no bubbles, as before CreateBubbles
// and after Leave, so callers have to test the result. RedBubble follows the same rule.
Ctl2D::CCtlChatBubble* CStateCohabitHouse::BlueBubble(int seat) const {
    return m_bubbles && seat >= 0 && seat < SEATS ? m_bubbles->First(seat) : nullptr;
}

Ctl2D::CCtlChatBubble* CStateCohabitHouse::RedBubble(int seat) const {
    return m_bubbles && seat >= 0 && seat < SEATS ? m_bubbles->Second(seat) : nullptr;
}

void CStateCohabitHouse::AttachChat() {
    CChatSysMgr* chat = CChatSysMgr::Instance();
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("ChatEdit"));
    auto* list = dynamic_cast<Ctl2D::CCtlTextList*>(FindControl("AllChatList"));
    // The chat is attached if the manager, the edit field and the list are all there; the other
    // controls are passed on as found, even when they are null.
    if (!chat || !edit || !list) return;
    // Without bubbles both input tables are empty. They and the actor table are locals passed by
    // address, so those addresses are good for the length of the call.
    const CChatSysMgr::SeatInputs male = m_bubbles ? m_bubbles->MaleInputs() : CChatSysMgr::SeatInputs{};
    const CChatSysMgr::SeatInputs female = m_bubbles ? m_bubbles->FemaleInputs() : CChatSysMgr::SeatInputs{};
    CChatSysMgr::SeatActors actors{};
    for (int seat = 0; seat < SEATS; ++seat) actors[static_cast<size_t>(seat)] = m_pActor[seat];
    chat->AttachPanelCohabit(edit, list, FindControl("expression1"), FindControl("ChatSendButton"),
                             FindControl("win3"), &male, &female, &actors, FindControl("LoudSpeaker"));
}

void CStateCohabitHouse::CreateScene() {
    const CRoomMemberData* house = CRoomMemberData::Instance();
    const uint8_t kind = house ? house->houseKind : 0;
    // Kinds 1 to 3 load the scenes 39 to 41. Any other kind, such as the 0 used without house
    // data, leaves m_pScene null, which is why the users of the scene test it.
    if (kind >= 1 && kind <= 3 && g_pSceneMgr) {
        m_pScene = new CScene(38 + kind);
        g_pSceneMgr->GetRoot()->AttachChild(m_pScene->GetRootNode());
    }
    if (g_pSceneMgr) {
        // The light hangs from the scene manager's root and not from the house's own scene, so it
        // is there for a house kind without a scene as well.
        auto* light = new CLightNode();
        light->SetDirection(-1, -1, 1);
        light->m_cDiffuse[0] = light->m_cDiffuse[1] = light->m_cDiffuse[2] = 1.0f;
        g_pSceneMgr->GetRoot()->AttachChild(light);
    }
    m_pCamera = new CCamera();
    m_pCamera->InitLookAt(plat::D3DXVECTOR3(0, 20, 200), plat::D3DXVECTOR3(0, 65, -240));
    // The manager now points at a camera this state owns, so Leave and the destructor have to take
    // it back before they delete it.
    if (g_pCameraMgr) g_pCameraMgr->ChangeCamera(m_pCamera);
}

void CStateCohabitHouse::CreateSeatPanels() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    for (int seat = 0; seat < SEATS; ++seat) {
        m_pSeatPanel[seat] =
            std::make_unique<CRoomSeatTag>(ui ? ui->GetSlotWindow(seat) : nullptr, CRoomSeatTag::Layout::House);
        // Each panel asks for the VIP states once, after its badge viewer is made.
        SendHouse(CMsg(MSG_VIP_STATE_REQ));
    }
}

// Null for a seat out of range and before CreateSeatPanels has run. The pointer still belongs to
// the state.
CRoomSeatTag* CStateCohabitHouse::SeatPanel(int seat) const {
    return seat >= 0 && seat < SEATS ? m_pSeatPanel[seat].get() : nullptr;
}

// --- buttons -------------------------------------------------------------------------------

void CStateCohabitHouse::OnExitClick(uint32_t code, CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) RequestLeave(12);
}

void CStateCohabitHouse::OnMailClick(uint32_t code, CCtlElement*, uint32_t) {
    // The new dialog is made without looking at the slot. If mail is already open, OpenDialog
    // deletes the new one and the open one stays.
    if (code == Ctl2D::CTL_CMD_CLICK) OpenDialog(MAIL, NewMailDlg(""));
}

void CStateCohabitHouse::OnWardrobeClick(uint32_t code, CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) OpenWardrobe();
}

void CStateCohabitHouse::OnItemBagClick(uint32_t code, CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) OpenItemBag();
}

void CStateCohabitHouse::OnPetClick(uint32_t code, CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) OpenPetInfo();
}

void CStateCohabitHouse::OnRecordPlayerClick(uint32_t code, CCtlElement*, uint32_t) {
    // The slot is tested before the dialog is built, so a second click does not construct one just
    // to have it deleted. The TV button does the same.
    if (code == Ctl2D::CTL_CMD_CLICK && !m_dialogs[MUSIC_PLAYER]) OpenDialog(MUSIC_PLAYER, new CHousePlayerDlg());
}

void CStateCohabitHouse::OnTvClick(uint32_t code, CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK && !m_dialogs[TV]) OpenDialog(TV, new CHouseTvDlg());
}

void CStateCohabitHouse::OnVisitClick(uint32_t code, CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) OpenDialog(HOUSE_INFO, new CCohabitHouseInfoDlg());
}

void CStateCohabitHouse::OnCottageClick(uint32_t code, CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) OpenDialog(DECORATION, new CCohabitHouseSetDlg());
}

void CStateCohabitHouse::OnRankClick(uint32_t code, CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // Unlike the other buttons, this one starts over: an events dialog that is open is deleted and
    // replaced by a fresh one.
    DeleteDialog(EVENTS);
    OpenDialog(EVENTS, new CEventInquiresDlg());
}

void CStateCohabitHouse::OnFamilyClick(uint32_t code, CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) SlotNotBuilt(EXCHANGE_AWARD, "the message box dialog");
}

// Lets the loudspeaker button go through BindButton, which gives it its click sound. The control
// itself is handed to the chat in AttachChat.
void CStateCohabitHouse::OnNothing(uint32_t, CCtlElement*, uint32_t) {}

void CStateCohabitHouse::OnToggleUi(uint32_t code, CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) house_ui::ToggleSidePanels(m_bUiHidden);
}

void CStateCohabitHouse::OnHelpOk(uint32_t code, CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    if (CUserSettings* settings = CUserSettings::Instance()) {
        settings->SetConfigByte(kHouseHelpConfigByte, 0);
        settings->SaveConfig();
    }
    ShowControl("Win_help", false);
}

void CStateCohabitHouse::OnHelpClose(uint32_t code, CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) ShowControl("Win_help", false);
}

bool CStateCohabitHouse::OwnResidentBusy() const {
    const CRoomMemberData* house = CRoomMemberData::Instance();
    const uint8_t own = house ? house->ownSeatIndex : CRoomMemberData::NO_SEAT;
    // The bounds test also has to catch NO_SEAT, so that value must stay outside 0 to SEATS - 1.
    // Without an own resident the answer is "not busy", and the dialogs can be opened.
    const CAvatarActor* actor = own < SEATS ? m_pActor[own] : nullptr;
    return actor && (actor->IsBusy() || actor->IsInPairAction());
}

void CStateCohabitHouse::OpenWardrobe() {
    // While the own resident is busy or in a pair action the call is dropped without a message.
    // The item bag and the pet dialog are held back by the same test.
    if (!OwnResidentBusy() && !m_dialogs[WARDROBE]) OpenDialog(WARDROBE, new CHouseCabinetDlg());
}

void CStateCohabitHouse::OpenItemBag() {
    if (!OwnResidentBusy() && !m_dialogs[ITEM_BAG]) OpenDialog(ITEM_BAG, new CItemDlg());
}

void CStateCohabitHouse::OpenPetInfo() {
    if (!OwnResidentBusy() && !m_dialogs[PET]) OpenDialog(PET, new CPetInfoDlg());
}

// Dissolving costs 1000 M coins: it waits for the security password where the account has one.
// The question comes once per press of "disband", which closes the information dialog.
void CStateCohabitHouse::OnDissolveConfirm(int answer) {
    // Any answer but 1 drops the question and sends nothing.
    if (answer == 1) SendSpendingRequest(CMsg(MSG_COHABIT_DISSOLVE_REQ), 1);
}

void CStateCohabitHouse::OnCancelDissolveConfirm(int answer) {
    // Taking the dissolution back is sent straight to the server, without the spending request
    // that the dissolution itself goes through.
    if (answer == 1) SendHouse(CMsg(MSG_COHABIT_DISSOLVE_CANCEL_REQ));
}
