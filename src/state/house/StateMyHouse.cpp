/*
 * Runs the player's own house screen: it loads the pictures, builds the scene, camera and
 * controls, asks the server for data, and then turns clicks, keys and messages into dialogs and
 * walking. Open dialogs live in m_dialogs, one owned pointer per Slot, and a null entry means
 * closed. A server message goes first to at most one handler from Routes and then on to the open
 * dialogs. A toolbar click ends in OpenToolbarDialog, which chooses by the control's name. Prepare
 * and Leave form a pair around Initialize, and the destructor repeats the teardown, which works
 * after Leave because the pointers are nulled there.
 */
#include "state/house/StateMyHouse.h"
#include "state/house/HousePlants.h"
#include "state/house/HouseSidePanels.h"
#include "state/house/HouseSocial.h"
#include "ControlLookup.h"

#include <cstdlib>
#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/UIEffect.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/GardenStore.h"
#include "dialog/garden/GardenDlg.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/house/HouseCabinetDlg.h"
#include "dialog/house/HousePlayerDlg.h"
#include "dialog/house/HouseTvDlg.h"
#include "dialog/ActiveDegree.h"
#include "dialog/bag/ItemDlg.h"
#include "dialog/bangle/BangleSystemDlg.h"
#include "dialog/global/EventInquiresDlg.h"
#include "dialog/global/MailDlg.h"
#include "dialog/info/PetInfoDlg.h"
#include "dialog/refine/RefineDlg.h"
#include "dialog/room/ChibangDlg.h"
#include "scene/AvatarActor.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"
#include "state/room/RoomSeatTag.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/EntityNode.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "system/UIPicMngr.h"

namespace {

using Ctl2D::CCtlBase;
using Ctl2D::CCtlElement;
using OwnSlot = CStateMyHouse::Slot;

constexpr const char* kOwnPrepareSets[] = {"My3dHouse\\", "room\\",      "myhousedlg\\", "arrow\\",
                                           "PlantTip\\",  "DodozCallDlg\\", "PlantExpr\\", "MyHousePlant\\"};
// Leave unloads in two steps. This list goes after the slot dialogs are deleted and the overlay is
// cleared; the next one waits until the call-card dialog is cleared too.
constexpr const char* kOwnLeaveSets[] = {"My3dHouse\\", "room\\", "myhousedlg\\", "PlantTip\\"};
constexpr const char* kOwnLeaveLaterSets[] = {"DodozCallDlg\\", "PlantExpr\\", "MyHousePlant\\"};
constexpr uint32_t kOwnServerShadow = 0xff1263a1;
// The toolbar that "OnOpen" folds out and "OnClose" folds in.
constexpr const char* kOwnToolbar[] = {"OnClose", "wing", "plant", "mail", "yigui", "daoju", "changpianji",
                                       "dianshi", "chongwu", "Bangle", "Garden"};
// The key handlers compare their key argument with these codes. The numeric order is not the
// direction order: up, left, down, right map to directions 0, 1, 2, 3.
constexpr uint32_t kOwnKeyUp = 200, kOwnKeyLeft = 203, kOwnKeyRight = 205, kOwnKeyDown = 208;

// The first forwarding group (rewound, while any of them or the activity panel is open) and the
// second (not rewound, always).
constexpr OwnSlot kOwnFirstGroup[] = {CStateMyHouse::REFINE,      CStateMyHouse::REFINE_EX,    CStateMyHouse::TREASURE,
                                   CStateMyHouse::RIGHTS,      CStateMyHouse::LOVE_TREE,    CStateMyHouse::RAINBOW,
                                   CStateMyHouse::WINGS,       CStateMyHouse::BANGLES,      CStateMyHouse::GARDEN,
                                   CStateMyHouse::MAIL,        CStateMyHouse::EVENTS,       CStateMyHouse::WARDROBE,
                                   CStateMyHouse::FIRST_EXTRA, CStateMyHouse::SECOND_EXTRA, CStateMyHouse::ITEM_BAG,
                                   CStateMyHouse::RECORD_PLAYER, CStateMyHouse::TV,         CStateMyHouse::PET};
// Nothing rewinds the message between these slots, the angel chain and the tail slots, so whatever
// one reads moves the starting point of the next. Changing this order changes what each of them
// sees.
constexpr OwnSlot kOwnSecondHead[] = {CStateMyHouse::EXCHANGE_AWARD, CStateMyHouse::CARNIE};
constexpr OwnSlot kOwnSecondTail[] = {CStateMyHouse::PIECES, CStateMyHouse::OUTFIT_SPLIT};

// Leave deletes these; the outfit split, wings, bangles, love tree and garden stay until the end.
constexpr OwnSlot kOwnLeaveSlots[] = {
    CStateMyHouse::MAIL,         CStateMyHouse::WARDROBE,     CStateMyHouse::ITEM_BAG,    CStateMyHouse::RECORD_PLAYER,
    CStateMyHouse::TV,           CStateMyHouse::PET,          CStateMyHouse::EVENTS,      CStateMyHouse::WORM_GAME,
    CStateMyHouse::PLANT_GAME,   CStateMyHouse::CHECKOUT_SHEET, CStateMyHouse::PLANT_SHEET, CStateMyHouse::CLAIM_SHEET,
    CStateMyHouse::CARE_SHEET,   CStateMyHouse::FRUIT_SHEET,  CStateMyHouse::EXCHANGE_AWARD, CStateMyHouse::CARNIE,
    CStateMyHouse::REFINE,       CStateMyHouse::REFINE_EX,    CStateMyHouse::PIECES,      CStateMyHouse::TREASURE,
    CStateMyHouse::RIGHTS,       CStateMyHouse::RAINBOW,      CStateMyHouse::FIRST_EXTRA, CStateMyHouse::SECOND_EXTRA,
    CStateMyHouse::RISK_RESULT};

// A negative shadowMode leaves the label's shadow alone and ignores the shadow argument. A control
// that is absent, or is not a label, is skipped silently, so these texts are optional in the
// screen's xml.
void OwnLabel(const char* name, const std::string& text, int shadowMode, uint32_t shadow) {
    auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name));
    if (!label) return;
    if (shadowMode >= 0) {
        label->SetShadowMode(static_cast<uint8_t>(shadowMode));
        label->m_dwShadowColor = shadow;
    }
    // Names are shown as they are, never as a format.
    label->SetText(text);
}

CGardenStore* OwnGarden() { return CGardenStore::Instance(); }

}  // namespace

// The table is static, so the returned span stays valid after the call. OnMessage stops at the
// first matching id, so an id should be listed once; several ids may share one handler, as 2001
// and 11015 do. The method name is kept as text beside the pointer.
std::span<const CStateMyHouse::Route> CStateMyHouse::Routes() {
    static const Route kOwnRoutes[] = {
#define OWN_LATER(id, name) {id, nullptr, name}
#define OWN_HERE(id, method) {id, &CStateMyHouse::method, #method}
        OWN_HERE(2001, OnPetRecordAck),            OWN_HERE(11015, OnPetRecordAck),
        OWN_HERE(2058, OnSocialReply),             OWN_HERE(3003, OnIntoRoomAck),
        OWN_HERE(4093, OnTitleChooseAck),          OWN_HERE(6001, OnMailBoxAck),
        OWN_HERE(6501, OnSocialReply),             OWN_HERE(6505, OnSocialReply),
        OWN_HERE(6507, OnSocialReply),             OWN_HERE(6511, OnSocialReply),
        OWN_HERE(7001, OnItemBagAck),              OWN_HERE(7018, OnItemBagNtf),
        OWN_HERE(14006, OnItemPackNtf),             OWN_HERE(17009, OnVipLevelNtf),
        OWN_HERE(11013, OnSocialReply),            OWN_HERE(11025, OnSocialReply),
        OWN_HERE(13001, OnSocialReply),            OWN_HERE(13002, OnSocialReply),
        OWN_HERE(13006, OnSocialReply),            OWN_HERE(13056, OnSocialReply),
        OWN_HERE(13040, OnPlantReply),             OWN_HERE(13042, OnPlantReply),     
        OWN_HERE(13044, OnPlantReply),             OWN_HERE(13049, OnPlantReply),       
        OWN_HERE(13051, OnPlantReply),             OWN_HERE(13062, OnPlantReply),      
        OWN_HERE(13063, OnPlantReply),             OWN_HERE(13083, OnPlantReply),      
        OWN_HERE(13093, OnGrowthLogAck),           OWN_HERE(13095, OnGrowFriendListAck),
        OWN_HERE(19005, OnRefineExOpenNtf),        OWN_HERE(21015, OnGardenFriendsNtf),
        OWN_HERE(63301, OnRainbowTaskOpenAck),
#undef OWN_LATER
#undef OWN_HERE
    };
    return kOwnRoutes;
}

CStateMyHouse::CStateMyHouse() { ShowSmallLoadingPicture(); }

// Also has to work when Leave has already run: each pointer is then null and its step does
// nothing. Dialogs that Leave keeps, such as the wings and the garden, are deleted here, since
// DeleteAllDialogs covers every slot.
CStateMyHouse::~CStateMyHouse() {
    DeleteAllDialogs();
    m_angelChain.Clear();
    m_pHeadPanel.reset();
    delete m_pActor;
    m_pActor = nullptr;
    m_pAvatar = nullptr;
    // The manager is made to let go while the camera still exists; after the delete it would hold
    // a dangling pointer. If another camera has become current, it is left in place.
    if (g_pCameraMgr && g_pCameraMgr->GetCurrentCamera() == m_pCamera) g_pCameraMgr->ClearCurrentCamera();
    delete m_pCamera;
    m_pCamera = nullptr;
    if (m_pScene) {
        CSceneNode* root = m_pScene->GetRootNode();
        // CreateScene hung this root under the scene manager's root, so it is unlinked from that
        // tree while the scene still exists.
        if (root->m_pParent) root->m_pParent->RemoveChild(root);
        delete m_pScene;
        m_pScene = nullptr;
    }
}

// The requests in Initialize go through here with 1 as the second argument. SelectPot calls
// SendToServer itself because it passes 0.
void CStateMyHouse::Send(const CMsg& msg) { SendToServer(msg, 1); }

// --- life cycle ----------------------------------------------------------------------------

void CStateMyHouse::Prepare() {
    for (const char* set : kOwnPrepareSets)
        if (g_pUIPicMgr) g_pUIPicMgr->LoadPics(set, 0);
    // Stays 1 from here until the end of Leave, which sets it back to 0.
    if (CGardenStore* garden = OwnGarden()) garden->houseFlag = 1;
    if (g_pUIPicMgr) {
        g_pUIPicMgr->LoadPics("ChibangDlg\\", 0);
        g_pUIPicMgr->LoadPics("MyHousePlant\\", 0);
    }
}

void CStateMyHouse::Initialize() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    CStateMgr* states = CStateMgr::Instance();
    // The id of the previous state steers two later steps: 18 or 14 turns the background music
    // back on, and 18 also reopens the TV dialog. Without a state manager it is 0 and neither
    // happens.
    const int previous = states ? states->GetPrevStateId() : 0;
    // The fame announcement the login armed is the hall's; the house visit ends it.
    if (CPlayerMgr* players = CPlayerMgr::Instance()) players->fameAnnounceEnabled = 0;
    if (ui) ui->CloseMessageBox();
    // Must stay ahead of CreateScene, which attaches this house's scene root and light under the
    // same manager.
    if (g_pSceneMgr) g_pSceneMgr->ClearScene();
    SelectPack("Datas\\UI.bin");
    if (ui) ui->CreateMainScreen("My3dHouse\\MyHouseEx.xml");
    // Controls are looked up by name in the screen just created, so this cannot move above
    // CreateMainScreen.
    FindControls();
    FindGrowRows();
    CNowPlayingLabel::MakeDue(LocalTimeNow());
    CreateScene();
    BuildHeadPanel();
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    CMsg vip(MSG_VIP_LEVEL_REQ);
    // The request carries the own player's name, or an empty string when there is no own player
    // yet.
    vip << std::string(own ? own->name : "");
    Send(vip);
    BuildOwnAvatar();
    if (ui) ui->ReverseFade();
    CSoundPlayer* sound = CSoundPlayer::Instance();
    // The flag is a member and can still be set although the screen has just been built anew. It
    // goes back to 0 to match the start state from FindControls, where uidisplay is hidden;
    // otherwise the next OnToggleUi would start from the wrong side.
    if (m_bUiHidden) {
        RestartAnimation("tranwin11");
        RestartAnimation("tranwin21");
        m_bUiHidden = 0;
        if (sound) sound->PlayEffect(231);
    }
    if (sound && (previous == 18 || previous == 14)) {
        sound->m_bgmOff = false;
        sound->m_bgmRestart = true;
    }
    CMsg mail(MSG_MAIL_BOX_REQ);
    CMsgWriteU8(mail, 1);
    Send(mail);
    if (previous == 18) ReplaceDialog(TV, new CHouseTvDlg());
    // No result of these requests is read here. Replies come in through OnMessage, where Routes
    // has handlers for the mail box and item bag acknowledgements, so the screen must cope with
    // being shown before they arrive.
    Send(CMsg(MSG_USER_INFO_REQ));
    Send(CMsg(MSG_ITEM_BAG_REQ));
    CMsg garden(MSG_GARDEN_REQ);
    CMsgWriteU8(garden, 1);
    Send(garden);
}

void CStateMyHouse::Leave() {
    m_pHeadPanel.reset();
    delete m_pActor;
    m_pActor = nullptr;
    // Only nulled, not deleted, through this pointer. The key handlers test it together with
    // m_pActor before they start a walk.
    m_pAvatar = nullptr;
    if (m_pScene) {
        CSceneNode* root = m_pScene->GetRootNode();
        if (root->m_pParent) root->m_pParent->RemoveChild(root);
        delete m_pScene;
        m_pScene = nullptr;
    }
    if (g_pCameraMgr && g_pCameraMgr->GetCurrentCamera() == m_pCamera) g_pCameraMgr->ClearCurrentCamera();
    delete m_pCamera;
    m_pCamera = nullptr;
    // Dialogs go before the picture sets are unloaded below, so none of those deleted here is
    // still around when its pictures leave.
    for (OwnSlot slot : kOwnLeaveSlots) DeleteDialog(slot);
    m_angelChain.Clear();
    CStateMgr* states = CStateMgr::Instance();
    if (states) states->SetOverlayDialog(nullptr);
    for (const char* set : kOwnLeaveSets)
        if (g_pUIPicMgr) g_pUIPicMgr->UnloadPics(set);
    // DodozCallDlg is in the later list, so the call-card dialog is dropped before that set is
    // unloaded.
    if (states) states->SetCallCardDialog(nullptr);
    for (const char* set : kOwnLeaveLaterSets)
        if (g_pUIPicMgr) g_pUIPicMgr->UnloadPics(set);
    if (CGardenStore* garden = OwnGarden()) garden->houseFlag = 0;
}

void CStateMyHouse::OnBack() {
    // This only asks the two refine dialogs to close and leaves their slots filled; Drive or Leave
    // does the deleting.
    for (OwnSlot slot : {REFINE, REFINE_EX})
        if (m_dialogs[slot]) m_dialogs[slot]->RequestClose();
    LeaveHouse();
}

// --- dispatch ------------------------------------------------------------------------------

void CStateMyHouse::OnMessage(CMsg& msg) {
    // The handler runs before the dialogs are served, so it decides who gets the message. For
    // 19005, OnRefineExOpenNtf may open REFINE, and ForwardToDialogs then hands that new dialog
    // the same message. An id without a route goes straight to the dialogs.
    for (const Route& route : Routes()) {
        if (route.id != msg.GetID()) continue;
        if (route.handler) (this->*route.handler)(msg);
        break;
    }
    ForwardToDialogs(msg);
}

void CStateMyHouse::ForwardToDialogs(CMsg& msg) {
    const CStateMgr* states = CStateMgr::Instance();
    bool firstGroup = states && states->GetOverlayDialog();
    for (OwnSlot slot : kOwnFirstGroup) firstGroup = firstGroup || m_dialogs[slot];
    if (firstGroup)
        for (OwnSlot slot : kOwnFirstGroup)
            if (m_dialogs[slot]) {
                // The rewind is done for each dialog, so that one reads from the start however far
                // the previous one got.
                msg.Clear();
                m_dialogs[slot]->OnMessage(msg);
            }
    // The second group reads on from where the handlers left the message.
    for (OwnSlot slot : kOwnSecondHead)
        if (m_dialogs[slot]) m_dialogs[slot]->OnMessage(msg);
    if (m_angelChain.AnyOpen()) m_angelChain.Offer(msg);
    for (OwnSlot slot : kOwnSecondTail)
        if (m_dialogs[slot]) m_dialogs[slot]->OnMessage(msg);
}

void CStateMyHouse::OnRefineExOpenNtf(CMsg&) {
    // A refine dialog that is already open is kept with its state; only the REFINE_EX slot is
    // emptied.
    if (!m_dialogs[REFINE]) OpenDialog(REFINE, new CRefineDlg());
    DeleteDialog(REFINE_EX);
}

// Runs before forwarding, so the garden dialog is gone by then and does not receive this message
// itself.
void CStateMyHouse::OnGardenFriendsNtf(CMsg&) { DeleteDialog(GARDEN); }

// --- dialogs -------------------------------------------------------------------------------

bool CStateMyHouse::OpenDialog(Slot slot, CDlgBase* dialog) {
    // Takes ownership of the dialog whatever the result: it is either stored or deleted. After
    // false the caller must not touch the pointer. A null dialog leaves the slot as it was.
    if (!dialog) return false;
    if (m_dialogs[slot]) {
        // A button never replaces what its slot holds: the open dialog would leak, still registered.
        delete dialog;
        return false;
    }
    m_dialogs[slot] = dialog;
    return true;
}

void CStateMyHouse::ReplaceDialog(Slot slot, CDlgBase* dialog) {
    // The caller builds the new dialog before this call, so old and new exist together for a
    // moment. Emptying the slot first is what lets OpenDialog accept the new one; with a null
    // dialog the slot ends up empty.
    DeleteDialog(slot);
    OpenDialog(slot, dialog);
}

void CStateMyHouse::SlotNotBuilt(Slot slot, const char* what) {
    LOG_WARNING("CStateMyHouse", std::string(what) + " is not part of this program; slot " +
                                     std::to_string(static_cast<int>(slot)) + " stays empty");
}

void CStateMyHouse::DeleteDialog(Slot slot) {
    delete m_dialogs[slot];
    // The null matters as much as the delete, because forwarding, opening and Drive all take a
    // non-null slot for an open dialog.
    m_dialogs[slot] = nullptr;
}

void CStateMyHouse::DeleteAllDialogs() {
    for (int slot = 0; slot < SLOT_COUNT; ++slot) DeleteDialog(static_cast<Slot>(slot));
}

bool CStateMyHouse::Drive(Slot slot) {
    // A reference into the array, so clearing it below empties the slot itself. The result is true
    // only for the call that finds the dialog closed and deletes it: an empty slot gives false, an
    // open dialog gives false, the closing call gives true, and the next one gives false again.
    CDlgBase*& dialog = m_dialogs[slot];
    if (!dialog) return false;
    dialog->Process();
    if (!dialog->IsClosed()) return false;
    delete dialog;
    dialog = nullptr;
    return true;
}

void CStateMyHouse::SetPendingExploration(int32_t count, const uint32_t (&items)[5]) {
    // The count is stored as given and does not limit the copy: all five items are taken each
    // time. The flag is set last, once the values are in place.
    m_nRiskCount = count;
    for (int i = 0; i < 5; ++i) m_riskItems[i] = items[i];
    m_bRiskPending = 1;
}

CCtlBase* CStateMyHouse::Control(const std::string& name) const { return FindControl(name); }

// --- screen --------------------------------------------------------------------------------

void CStateMyHouse::BindButton(const char* name, void (CStateMyHouse::*handler)(uint32_t, CCtlElement*, uint32_t),
                               const char* tip, bool hoverSound, bool clickSound) {
    // Every name bound here is required in the xml, and a missing one is reported as an error. The
    // sound arguments only switch away from the control's own settings: "mail" (true, false) turns
    // hover sound on and click sound off, while "plant" (false, true) touches neither. A control
    // that is not a button still gets its listener and tip.
    CCtlBase* control = FindControl(name);
    if (!control) {
        THROW_ERROR("CStateMyHouse::Initialize", "xml error: %s must be specified", name);
    }
    control->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, handler));
    if (tip) control->SetTipText(tip);
    if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(control)) {
        if (hoverSound) button->m_bHoverSoundOn = 1;
        if (!clickSound) button->m_bCommandSoundOn = 0;
    }
}

void CStateMyHouse::FindControls() {
    // This one control takes both the walking keys and the mouse picks in the scene, so without it
    // the house cannot be operated.
    if (CCtlBase* shortcut = FindControl("shortcut")) {
        shortcut->Listeners<Ctl2D::CTL_EVT_KEYDOWN>().PushBack(Ctl2D::MakeDelegate(this, &CStateMyHouse::OnShortcutKeyDown));
        shortcut->Listeners<Ctl2D::CTL_EVT_KEYUP>().PushBack(Ctl2D::MakeDelegate(this, &CStateMyHouse::OnShortcutKeyUp));
        shortcut->Listeners<Ctl2D::CTL_EVT_MOVE>().PushBack(Ctl2D::MakeDelegate(this, &CStateMyHouse::OnShortcutMouseMove));
        shortcut->Listeners<Ctl2D::CTL_EVT_STATIC_LPRESS>().PushBack(
            Ctl2D::MakeDelegate(this, &CStateMyHouse::OnShortcutMouseDown));
    } else {
        THROW_ERROR("CStateMyHouse::Initialize", "xml error: %s must be specified", "shortcut");
    }
    if (CCtlBase* help = FindControl("Win_help")) help->Show(true);
    BindButton("helpOk", &CStateMyHouse::OnHelpHide, nullptr, false, true);
    BindButton("helpColse", &CStateMyHouse::OnHelpHide, nullptr, false, true);
    BindButton("OnOpen", &CStateMyHouse::OnToolbarOpen, nullptr, false, true);
    BindButton("OnClose", &CStateMyHouse::OnToolbarClose, nullptr, false, true);
    for (const char* name : {"plant", "wing", "Bangle", "Garden"}) BindButton(name, &CStateMyHouse::OnToolbarClick, nullptr, false, true);
    for (const char* name : {"mail", "yigui", "daoju", "changpianji", "dianshi", "chongwu", "Visit"})
        BindButton(name, &CStateMyHouse::OnToolbarClick, nullptr, true, false);
    // The toolbar starts folded. OnOpen is not in the list and so stays as the way to unfold it.
    for (const char* name : kOwnToolbar) ShowControl(name, false);
    BindButton("houseexit", &CStateMyHouse::OnToolbarClick, "返回", true, true);
    BindButton("housefamily", &CStateMyHouse::OnToolbarClick, "消息盒子", true, false);
    BindButton("houseangel", &CStateMyHouse::OnToolbarClick, "信息咨询", true, false);
    ShowControl("houseangel", true);
    BindButton("houserank", &CStateMyHouse::OnToolbarClick, "赛事查询", true, false);
    ShowControl("houserank", false);
    BindButton("housewedding", &CStateMyHouse::OnToolbarClick, "娱乐场所", true, false);
    BindButton("uihide", &CStateMyHouse::OnToggleUi, nullptr, false, false);
    BindButton("uidisplay", &CStateMyHouse::OnToggleUi, nullptr, false, false);
    // uihide and uidisplay share OnToggleUi. The panels start out shown, so uidisplay begins both
    // hidden and disabled.
    ShowControl("uidisplay", false);
    EnableControl("uidisplay", false);
    ShowControl("pop_GrowBtnPanel", false);

    const CRoomInfo* room = CRoomInfo::Instance();
    OwnLabel("servername", room ? room->channelGroupName : "", 2, kOwnServerShadow);
    OwnLabel("channelnum", room ? room->channelName : "", 2, kOwnServerShadow);
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // With no own player the label is empty rather than showing the suffix alone. The -1 keeps the
    // shadow that the xml gave the label.
    OwnLabel("housename", own ? std::string(own->name) + "的小屋" : std::string(), -1, 0);
    if (auto* music = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("MusicName"))) {
        music->SetShowMode(5);
        music->SetShadowMode(1);
        music->m_dwShadowColor = 0xff335400;
    }
}

void CStateMyHouse::CreateScene() {
    // Without a scene manager m_pScene stays null, which the mouse handlers test for. The camera
    // below is made in either case.
    if (g_pSceneMgr) {
        m_pScene = new CScene(SCENE_ID);
        g_pSceneMgr->GetRoot()->AttachChild(m_pScene->GetRootNode());
        auto* light = new CLightNode();
        light->SetDirection(-1, -1, 1);
        light->m_cDiffuse[0] = light->m_cDiffuse[1] = light->m_cDiffuse[2] = 1.0f;
        g_pSceneMgr->GetRoot()->AttachChild(light);
    }
    m_pCamera = new CCamera();
    // Taken as eye and target, the camera looks along +z and drops 45 units over 440, about 6
    // degrees downward.
    m_pCamera->InitLookAt(plat::D3DXVECTOR3(0, 65, -240), plat::D3DXVECTOR3(0, 20, 200));
    if (g_pCameraMgr) g_pCameraMgr->ChangeCamera(m_pCamera);
}

// --- controls ------------------------------------------------------------------------------

void CStateMyHouse::OnShortcutKeyDown(uint32_t key, uint32_t, CCtlElement*) {
    const CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui && ui->IsDialogScreenOpen()) return;
    int dir = -1;
    switch (key) {
    case kOwnKeyUp: dir = 0; break;
    case kOwnKeyLeft: dir = 1; break;
    case kOwnKeyDown: dir = 2; break;
    case kOwnKeyRight: dir = 3; break;
    default: return;
    }
    // The direction is noted even when there is no avatar to move yet, so OnShortcutKeyUp can
    // still match the release.
    m_nHeldDir = dir;
    if (!m_pAvatar || !m_pActor) return;
    // Making the present position the target ends the walk in progress before the new direction
    // starts; releasing the key stops the actor the same way.
    m_pActor->UpdateWalkTarget(m_pActor->position);
    m_pActor->StartWalk(static_cast<uint32_t>(dir));
}

void CStateMyHouse::OnShortcutKeyUp(uint32_t key, uint32_t, CCtlElement*) {
    const CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui && ui->IsDialogScreenOpen()) return;
    // Indexed by direction, so the order must match the switch in OnShortcutKeyDown.
    static constexpr uint32_t kKeys[4] = {kOwnKeyUp, kOwnKeyLeft, kOwnKeyDown, kOwnKeyRight};
    // Only the key pressed last ends the walk. Press up, then left: the held direction is 1, and
    // releasing up (200) does not match 203, so the actor keeps going left. The test for a
    // negative value comes first because it guards the index.
    if (m_nHeldDir < 0 || kKeys[m_nHeldDir] != key) return;
    m_nHeldDir = -1;
    if (m_pActor) m_pActor->UpdateWalkTarget(m_pActor->position);
}

void CStateMyHouse::OnShortcutMouseMove(CCtlElement*, int32_t x, int32_t y) {
    int32_t picked = -1;
    // The picked id is not used; the call is made for what the scene does with it. The last
    // argument is 1 here and 0 for a click.
    if (m_pScene) m_pScene->PickObject(x, y, &picked, 1);
}

void CStateMyHouse::OnShortcutMouseDown(CCtlElement*, int32_t x, int32_t y) {
    int32_t picked = -1;
    if (!m_pScene || !m_pScene->PickObject(x, y, &picked, 0)) return;
    // Both -1 and 0 count as no pot, so a click on either sends nothing.
    if (picked != -1 && picked != 0) SelectPot(picked);
}

void CStateMyHouse::SelectPot(int pot) {
    if (pot == -1) return;
    // The choice is stored before the request goes out. It is the same garden request that
    // Initialize sends, so each pick asks for the garden again.
    m_nSelectedPot = pot;
    CMsg garden(MSG_GARDEN_REQ);
    CMsgWriteU8(garden, 1);
    SendToServer(garden, 0);
}

void CStateMyHouse::OnHelpHide(uint32_t code, CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) ShowControl("Win_help", false);
}

void CStateMyHouse::OnToolbarOpen(uint32_t code, CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // OnOpen is outside the toolbar list and is switched by hand, while OnClose is in it, so the
    // two buttons trade places here and in OnToolbarClose.
    ShowControl("OnOpen", false);
    for (const char* name : kOwnToolbar) ShowControl(name, true);
}

void CStateMyHouse::OnToolbarClose(uint32_t code, CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    ShowControl("OnOpen", true);
    for (const char* name : kOwnToolbar) ShowControl(name, false);
}

void CStateMyHouse::OnToolbarClick(uint32_t code, CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    OpenToolbarDialog(source->GetName());
}

// The names must equal the control names bound in FindControls; an unknown one does nothing.
void CStateMyHouse::OpenToolbarDialog(const std::string& name) {
    if (name == "mail") {
        // OpenDialog would refuse a second dialog anyway, but only after it had been built;
        // testing first avoids creating one just to delete it. The same holds for the next five
        // branches.
        if (!m_dialogs[MAIL]) OpenDialog(MAIL, NewMailDlg(""));
    } else if (name == "yigui") {
        if (!m_dialogs[WARDROBE]) OpenDialog(WARDROBE, new CHouseCabinetDlg());
    } else if (name == "daoju") {
        if (!m_dialogs[ITEM_BAG]) OpenDialog(ITEM_BAG, new CItemDlg());
    } else if (name == "changpianji") {
        if (!m_dialogs[RECORD_PLAYER]) OpenDialog(RECORD_PLAYER, new CHousePlayerDlg());
    } else if (name == "dianshi") {
        if (!m_dialogs[TV]) OpenDialog(TV, new CHouseTvDlg());
    } else if (name == "chongwu") {
        if (!m_dialogs[PET]) OpenDialog(PET, new CPetInfoDlg());
    } else if (name == "wing") {
        // Unlike the branches above, a repeated click here throws away the open dialog and starts
        // a fresh one.
        ReplaceDialog(WINGS, new CChibangDlg());
    } else if (name == "Bangle") {
        ReplaceDialog(BANGLES, new CBangleSystemDlg());
    } else if (name == "Garden") {
        // A garden still held (its leave answer not yet in) goes first.
        const CPlayerMgr* players = CPlayerMgr::Instance();
        const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
        ReplaceDialog(GARDEN, new CGardenDlg(own ? own->name : ""));
    } else if (name == "plant") {
        OpenPlantMenu();
    } else if (name == "Visit") {
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
            ui->MessageBox(1, 1, 0, false);
            ui->SetMessageBoxString("拜访功能尚未开放");
        }
    } else if (name == "houseexit") {
        LeaveHouse();
    } else if (name == "housefamily") {
        // This panel is handed to the state manager instead of a slot, which is why
        // ForwardToDialogs asks for the overlay separately and Leave clears it with its own call.
        if (CStateMgr* states = CStateMgr::Instance()) states->SetOverlayDialog(new CActiveDegreeDlg());
    } else if (name == "houseangel") {
        OpenHouseMenu1();
    } else if (name == "houserank") {
        ReplaceDialog(EVENTS, new CEventInquiresDlg());
    } else if (name == "housewedding") {
        OpenHouseMenu2();
    }
}

void CStateMyHouse::OnToggleUi(uint32_t code, CCtlElement*, uint32_t) {
    // The direction comes from m_bUiHidden, not from which of the two buttons was clicked.
    if (code == Ctl2D::CTL_CMD_CLICK) house_ui::ToggleSidePanels(m_bUiHidden);
}
