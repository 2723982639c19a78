/*
 * Runs the community hall screen, from its layout and 3D scene to its dialogs, server messages and
 * departure. Initialize builds the layout, takes the scene and sends the first requests; MainStep
 * then drives the social part, dialogs, flights and leaving every frame. The current place,
 * m_nPlace, decides how messages are routed and which leave flag counts. Leaving is done in two
 * steps: a button or answer sets the target state and a flag, and LeaveStep asks for the switch
 * once the fade is over. The state manager's m_nHallAction carries the route that chooses the
 * starting view, and Leave resets it.
 */
#include "state/hall/StateCommunityHall.h"
#include "state/hall/HallDialogSlot.h"

#include <algorithm>
#include <optional>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlElement.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlTextList.h"
#include "2DControl/UIEffect.h"
#include "BackgroundMgr.h"
#include "ControlLookup.h"
#include "DlgResult.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/ChatLine.h"
#include "chat/ChatSysMgr.h"
#include "data/ItemCatalog.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/ActiveDegree.h"
#include "dialog/DialogControls.h"
#include "dialog/global/CarnieDlg.h"
#include "dialog/global/DailyTaskDlg.h"
#include "dialog/global/EventInquiresDlg.h"
#include "dialog/global/RiskResultDlg.h"
#include "dialog/global/TheBossDlg.h"
#include "dialog/global/TreasureHouseDlg.h"
#include "dialog/pieces/PiecesDlg.h"
#include "dialog/lovetree/LoveTreeDlg.h"
#include "dialog/refine/RefineDlg.h"
#include "dialog/rich/PlutocratDlg.h"
#include "dialog/refine/RefineExDlg.h"
#include "dialog/hall/RoomCreateDlg.h"
#include "dialog/hall/RoomInFormationDlg.h"
#include "dialog/info/PlayerInfoOwner.h"
#include "state/lobby/LobbyCommon.h"
#include "scene/Scene.h"
#include "system/EntityNode.h"
#include "platform/core/Time.h"
#include "platform/shell/Shell.h"
#include "platform/core/Registry.h"
#include "sound/SoundPlayer.h"
#include "state/SharedReplies.h"
#include "system/CameraMgr.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "system/UIPicMngr.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"
#include "store/ActPrizeCache.h"
#include "store/FamilyShopData.h"
#include "store/SmallStores.h"
#include "state/hall/HallSocialHost.h"
#include "state/social/SocialBox.h"
#include "state/social/SocialHouseReplies.h"
#include "state/social/SocialReplies.h"

namespace {

constexpr int kHallSceneId = 49;
constexpr const char* kHallGameKey = "Software\\Tolq\\Lumenstep";
constexpr int kHallSelectionState = 2;
constexpr int kHallRoomState = 6;
constexpr int kHallLoveHouseState = 26;
constexpr uint32_t kHallFadeMs = 1000;
// The dance place asks for the mailbox again after this long (local time).
constexpr uint32_t kHallMailCheckMs = 300000;
// From the web ranking state: at the avatar place without a flight.
constexpr int kHallAvatarArrivalRoute = 48;

void HallSend(const CMsg& msg) { SendToServer(msg, 0); }

// 2071 carries the configuration's tag and version, so the server sends only a newer one.
CMsg HallClientInfoRequest() {
    // Without a configuration an empty tag and version 0 are written, so the message keeps the
    // same two fields.
    CMsg msg(CStateCommunityHall::MSG_CLIENT_INFO_REQ);
    if (const CServerConfig* config = CServerConfig::Instance())
        config->WriteClientInfo(msg);
    else
        msg << std::string() << uint32_t{0};
    return msg;
}

// 2088 names the prize list the client holds: the first ten bytes of its stamp.
CMsg HallPrizeRequest() {
    CMsg msg(CStateCommunityHall::MSG_ACTIVITY_PRIZE_REQ);
    std::string stamp;
    if (const CActPrizeCache* cache = CActPrizeCache::Instance()) stamp = cache->GetData().header;
    // Cuts at the first zero byte or at ten bytes, whichever comes first: a zero at index 8 leaves
    // eight bytes. With no zero, find returns npos and the limit of ten applies.
    stamp = stamp.substr(0, std::min(stamp.find('\0'), size_t{10}));
    msg << stamp;
    return msg;
}

void HallLoadPics(const char* set) {
    if (g_pUIPicMgr) g_pUIPicMgr->LoadPics(set, 0);
}

void HallUnloadPics(const char* set) {
    if (g_pUIPicMgr) g_pUIPicMgr->UnloadPics(set);
}

void HallClearMail() {
    if (CMailStore* mails = CMailStore::Instance()) mails->Clear();
}

// Single-path mode: a flight's camera path stops where it ends and reports it, instead of the
// main sequence moving on to its next camera.
void HallSinglePath(bool on) {
    if (g_pCameraMgr) g_pCameraMgr->m_bStopRequest = on ? 1 : 0;
}


}  // namespace

// The room table gets a function instead of the chat manager itself, so the manager is looked up
// at each use. While there is none, the text passes through unfiltered.
CStateCommunityHall::CStateCommunityHall() : m_rooms([](const std::string& text) {
    const CChatSysMgr* chat = CChatSysMgr::Instance();
    return chat ? chat->GetWordFilter().FilterText(text.c_str()) : text;
}) {
    // The replies object is built on the host, so the host has to exist first. Together they serve
    // the love-house messages while m_pSocial is empty.
    m_pHouseHost = std::make_unique<CHallSocialHost>(*this);
    m_pHouseReplies = std::make_unique<CSocialHouseReplies>(*m_pHouseHost);
    // The two sets share the one dialog layer: a dialog of one closes those of the other.
    m_itemDialogs.SetBeforeOpen([this] { m_panelDialogs.Clear(); m_partnerDialogs.Clear(); });
    // Each set clears the other two before it opens something, so a further set would need a line
    // here and a mention in the other three.
    m_panelDialogs.SetBeforeOpen([this] { m_itemDialogs.Clear(); m_partnerDialogs.Clear(); });
    m_partnerDialogs.SetBeforeOpen([this] { m_itemDialogs.Clear(); m_panelDialogs.Clear(); });
    // The state manager still runs the state being left.
    const CStateMgr* states = CStateMgr::Instance();
    const int leaving = states ? states->GetCurStateId() : 0;
    for (int from : {10, 13, 14, 15, 17, 26})
        if (leaving == from) ShowSmallLoadingPicture();
    UseSimSunChatLineFont();
}

CStateCommunityHall::~CStateCommunityHall() {
    // The scene manager's flag is raised again because MainStep lowers it when the lobby appears;
    // left down, it would carry over into the next screen.
    DeleteDialogs();
    if (g_pSceneMgr) g_pSceneMgr->m_bEnabled = 1;
}

void CStateCommunityHall::Prepare() {
    for (const char* set : {"MoveUpHelp\\", "DodozCallDlg\\", "Baby\\"}) HallLoadPics(set);
}

// Sends requests that have no body, one message for each id in the order given.
void CStateCommunityHall::SendRequests(std::initializer_list<uint16_t> ids) {
    for (uint16_t id : ids) HallSend(CMsg(id));
}

void CStateCommunityHall::Initialize() {
    CStateMgr* states = CStateMgr::Instance();
    // The switch has happened by now, so the state just left is read as the previous one; the
    // constructor still had to read it as the current one.
    const int previous = states ? states->GetPrevStateId() : 0;
    // Coming from state 10 or 13 counts as route 14. That falls in the range 9 to 15 below, so the
    // scene goes to phase 9 and FindHallControls keeps the glows hidden.
    if (states && (previous == 10 || previous == 13)) states->m_nHallAction = 14;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui) {
        ui->CloseMessageBox();
        ui->CloseMainScreen();
    }
    m_nTipPhase = 0;
    m_bFlightStarted = 0;
    m_nFlightState = 0;
    // The pack is selected before the layout is created from it and reset only after the controls
    // are set up. FindHallControls needs the new layout, since it attaches listeners to that
    // layout's controls.
    SelectPack("Datas\\UI.bin");
    if (ui) ui->CreateMainScreen("StateCommunityHall\\StateCommunityHall.xml");
    FindHallControls();
    HallSend(CMsg(MSG_FAMILY_SHOP_REQ));
    if (ui) ui->EnableMainScreen(false);
    ShowControl("hallwin0", true);
    SetControlShadow("CommunityName", 0xFF5CB1B9);
    ResetPack();

    TakeHallScene();
    const int route = states ? states->m_nHallAction : 0;
    if (m_pScene) {
        // Routes 9 to 15 and 46 put the scene straight into phase 9. Routes 16 to 45 get a flight
        // made ready, with the glows off and no object hovered. Any other route leaves the phase
        // alone.
        if ((route >= 9 && route <= 15) || route == 46) m_pScene->SetHallPhase(9);
        if (route >= 16 && route <= 45) {
            m_bFlightStarted = 0;
            m_nFlightState = 1;
            m_pScene->SetHallPhase(2);
            ShowGlows(false);
            m_pScene->SetHoveredObject(-1);
        }
    }
    PlaceStartCamera();
    HallSinglePath(true);

    ResetLobbyPanelData();
    LoadLobbyInterface();
    if (CItemCatalog* catalog = CItemCatalog::Instance()) catalog->LoadItemInfo();

    SendRequests({MSG_USER_INFO_REQ, MSG_ITEM_BAG_REQ, MSG_GUIDE_TASK_REQ});
    CPlayerMgr* players = CPlayerMgr::Instance();
    // The two pending flags are read before Clear is called on the player manager below. The user
    // and friend lists are asked for after it, so their answers fill a store that has just been
    // emptied.
    if (players && players->dailyTasksPending) SendRequests({MSG_RANK_TASK_REQ, MSG_DAILY_TASK_REQ});
    if (players && players->guideTasksPending) SendRequests({MSG_GUIDE_LIST_REQ, MSG_TASK_LIST_REQ});
    SendRequests({MSG_BABY_INFO_REQ, MSG_BABY_DATA_REQ});
    if (players) players->Clear();
    SendRequests({MSG_USER_LIST_REQ, MSG_FRIEND_LIST_REQ});
    HallSend(HallClientInfoRequest());
    // The picture is faded back in except after states 2, 23 and 24.
    if (ui && previous != kHallSelectionState && previous != 23 && previous != 24) ui->ReverseFade();
    const CUserSettings* settings = CUserSettings::Instance();
    // Back from a room, or from state 17 with web page kind 5, the player lands at the dance place
    // at once. EnterDancePlace then does its first-visit setup, including requests already sent
    // above.
    if (previous == kHallRoomState || (previous == 17 && settings && settings->m_byWebPageKind == 5)) {
        m_nPlace = PLACE_DANCE;
        if (states) states->SetHallPage(PLACE_DANCE);
        if (m_pScene) m_pScene->SetHallPhase(6);
        EnterDancePlace();
    }
    if (previous == kHallSelectionState) {
        CMsg useItem(MSG_USE_ITEM_REQ);
        CMsgWriteU32(useItem, 0);
        HallSend(useItem);
        HallSend(CMsg(MSG_ITEM_BAG_REQ));
        CMsg garden(MSG_GARDEN_REQ);
        CMsgWriteU8(garden, 1);
        HallSend(garden);
    }
    if (states && states->m_nHallAction == kHallAvatarArrivalRoute) ArriveAtAvatarWithoutFlight();
    HallSend(CMsg(MSG_WEB_LINK_REQ));
    if (players) {
        players->Load3dEft();
        players->LoadHonourInfo();
        players->LoadRainbowMissions();
        players->LoadSingleRewards();
        players->LoadColourRewards();
        // The flag is lowered as the notice opens, so the same notice does not open again on the
        // next visit to the hall.
        if (players->bossNoticeFlag) {
            players->bossNoticeFlag = 0;
            HallDelete(m_pBossDlg);
            m_pBossDlg = new CTheBossDlg();
        }
    }
}

// The route stays pending: no glow and no way back until a place button sets another.
void CStateCommunityHall::ArriveAtAvatarWithoutFlight() {
    for (const char* effect : {"tranhallwin0_0", "transhop1"}) RestartEffect(effect);
    DisableControl("lobbyrank");
    m_nPlace = PLACE_AVATAR;
    if (CStateMgr* states = CStateMgr::Instance()) states->SetHallPage(m_nPlace);
    if (m_pScene) m_pScene->SetHallPhase(9);
    ShowGlows(false);
}

// Puts the fresh layout into its starting state: tips and markers hidden, listeners attached,
// glows and buttons shown or hidden. It has to run again for each new layout, because the
// listeners belong to the controls and effects of that layout.
void CStateCommunityHall::FindHallControls() {
    HideControl("lobby");
    if (auto* shortcut = dynamic_cast<Ctl2D::CCtlElement*>(FindControl("shortcut"))) {
        shortcut->Listeners<Ctl2D::CTL_EVT_MOVE>().PushBack(
            Ctl2D::MakeDelegate(this, &CStateCommunityHall::OnShortcutMove));
        shortcut->Listeners<Ctl2D::CTL_EVT_STATIC_LPRESS>().PushBack(
            Ctl2D::MakeDelegate(this, &CStateCommunityHall::OnShortcutDown));
    }
    for (const char* tip : {"ranktips", "playzonetips", "weddingtips", "shoptips", "dancetips", "familytips",
                            "housetips"})
        HideControl(tip);
    CVogUIMgr* ui = CVogUIMgr::Instance();
    const CStateMgr* states = CStateMgr::Instance();
    const int route = states ? states->m_nHallAction : 0;
    const int previous = states ? states->GetPrevStateId() : 0;
    // The glows start hidden for routes 9 to 15 and after states 2, 6 and 17, whatever the route
    // is then.
    const bool glowsHidden = (route >= 9 && route <= 15) || previous == 2 || previous == 6 || previous == 17;
    // An effect missing from the layout is passed over, and then no finish event comes for it. The
    // others all report to OnEffectFinished.
    auto listen = [&](const std::string& name) {
        if (CUIEffect* effect = ui ? ui->FindAnimation(name) : nullptr)
            effect->FinishListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateCommunityHall::OnEffectFinished));
    };
    for (int i = 0; i < PLACES; ++i) listen("tranwin" + std::to_string(i) + "_0");
    for (int i = 0; i < GLOWS; ++i) {
        const std::string n = std::to_string(i);
        listen("AlphaGuangyun" + n + "Show");
        listen("AlphaGuangyun" + n + "Hide");
        // The glows add their light to the hall behind them.
        if (Ctl2D::CCtlBase* glow = FindControl("guangyun" + n)) glow->SetBlend(Ctl2D::CCtlBase::kBlendSrcAlpha, 1);
        // Visibility is set directly and the Show effect is stopped, so the glow starts in a
        // settled state that matches the 0 noted for it.
        ShowControl("guangyun" + n, !glowsHidden);
        StopEffect("AlphaGuangyun" + n + "Show");
        m_glowStates[i] = 0;
    }
    for (const char* effect : {"transhop1", "tranwedding1", "tranhouse1"}) listen(effect);
    HideControlRange("task", 0, TASK_MARKERS - 1);
    struct HallButton {
        const char* name;
        const char* tip;
        int start;  // 1 shown, 0 hidden, -1 as laid out
    };
    static const HallButton kButtons[] = {
        {"hallhouse", "信息咨询", 1}, {"hallrank", "娱乐场所", 1},     {"hallset", "赛事查询", 0},
        {"hallwedding", "消息盒子", 1}, {"hallRainbow", "七彩任务", 0}, {"lobbyrightsgame", "权利的游戏", 0},
        {"lobbyTHouse", "藏宝屋", 0},  {"hallexit", "返回", 1},         {"shop1", nullptr, 1},
        {"shop2", nullptr, 0},         {"wedding1", nullptr, -1},      {"wedding2", nullptr, -1},
        {"MyHouse", nullptr, 1},       {"Createhouse", nullptr, 1},    {"Intohouse", nullptr, 1},
        {"BnBubble", nullptr, 0},
    };
    // A button missing from the layout is logged and skipped, and the rest are still set up. A
    // start of -1 also skips the sound settings, so wedding1 and wedding2 keep both visibility and
    // sounds as laid out.
    for (const HallButton& button : kButtons) {
        Ctl2D::CCtlBase* control = BindClick(button.name, this, &CStateCommunityHall::OnHallButton);
        if (!control) {
            LOG_ERROR("CStateCommunityHall::Initialize", std::string("Can't find control: Name=") + button.name);
            continue;
        }
        if (button.tip) SetControlTipText(button.name, button.tip);
        if (button.start < 0) continue;
        ShowControl(button.name, button.start == 1);
        // They say when the pointer comes over them and stay silent when pressed.
        if (auto* sounding = dynamic_cast<Ctl2D::CCtlButton*>(control)) {
            sounding->m_bHoverSoundOn = 1;
            sounding->m_bCommandSoundOn = 0;
        }
    }
    DisableControl("hallwedding");
}

// Takes over the scene kept by the state manager, so that it survives the switches between hall,
// selection and the family states. The place is set here too, before Initialize looks at the
// route.
void CStateCommunityHall::TakeHallScene() {
    CStateMgr* states = CStateMgr::Instance();
    if (!states) return;
    const int previous = states->GetPrevStateId();
    if (previous == kHallSelectionState) {
        m_nPlace = PLACE_ARRIVED;
        states->SetHallPage(m_nPlace);
    } else if (previous >= 23 && previous <= 25) {
        m_nPlace = PLACE_FAMILY;
        states->SetHallPage(m_nPlace);
    }
    // The selection screen leaves the hall scene to us; a first visit builds it.
    if (!states->GetHallScene()) states->SetHallScene(new CScene(kHallSceneId));
    m_pScene = states->GetHallScene();
    CSceneNode* root = m_pScene->GetRootNode();
    // The staging is kept only if the player comes from a screen that shares the scene and the
    // root is still attached. Leave detaches the root unless the next state is 2 or 23, so after
    // state 24 with a detached root the scene is staged again.
    const bool keep = (previous == kHallSelectionState || (previous >= 23 && previous <= 25)) && root->m_pParent;
    if (!keep) StageHallScene(*m_pScene);
}

void CStateCommunityHall::StageHallScene(CScene& scene) {
    if (!g_pSceneMgr) return;
    CSceneNode* root = scene.GetRootNode();
    // Detached before ClearScene, which deletes the children of the graph; still attached, the
    // hall's own root would go with them.
    if (root->m_pParent) root->m_pParent->RemoveChild(root);
    // The scene graph's children are deleted: the hall scene's root is not one of them.
    g_pSceneMgr->ClearScene();
    g_pSceneMgr->GetRoot()->AttachChild(root);
    // The clear has emptied the graph, so every staging needs a new light beside the hall's root.
    auto* light = new CLightNode();
    light->SetDirection(-1, -1, 1);
    light->m_cDiffuse[0] = light->m_cDiffuse[1] = light->m_cDiffuse[2] = 1.0f;
    g_pSceneMgr->GetRoot()->AttachChild(light);
}

void CStateCommunityHall::EnterDancePlace() {
    ShowControl("ListShow", true);
    EnableControl("ListShow", true);
    HideControl("AvtShow");
    ShowControl("AvatarShow", true);
    m_bLobbyLeave = 0;
    m_nPlace = PLACE_DANCE;
    // The lists are bound once the panel is on screen: at Initialize the layout is not yet the
    // UI manager's.
    if (m_pSocial && !m_bSocialBound) {
        m_pSocial->BindLists();
        m_bSocialBound = 1;
    }
    if (CStateMgr* states = CStateMgr::Instance()) states->SetHallPage(PLACE_DANCE);
    // Makes the next MainStep play the panel's opening effects and show the lobby, on every entry
    // and not just the first.
    m_bLobbyFirstFrame = 0;
    // This block runs once for each visit to the hall: it attaches the chat, empties the stores
    // and asks for the lobby's data. Leave tests the same flag to see whether there is a panel to
    // take down.
    if (m_bFirstLobby) {
        AttachChat();
        // A player who reached the lobby has every lesson open: the selection offers none again.
        if (CUserSettings* settings = CUserSettings::Instance()) settings->m_byTutorialProgress = 255;
        if (CRoomInfo* room = CRoomInfo::Instance()) room->Reset();
        if (CPlayerMgr* players = CPlayerMgr::Instance()) players->Clear();
        if (CItemCatalog* catalog = CItemCatalog::Instance()) catalog->LoadItemInfo();
        // The lobby's seat, level and list pictures.
        HallLoadPics("StateCommunityHall\\");
        // The settings keep no lobby option yet: it reads as clear.
        SendRequests({MSG_USER_INFO_REQ, MSG_ITEM_BAG_REQ, MSG_LOBBY_VALUE_REQ, MSG_USER_LIST_REQ, MSG_ROOM_LIST_REQ,
                      MSG_FRIEND_LIST_REQ});
        HallSend(HallClientInfoRequest());
        HallSend(HallPrizeRequest());
        SendRequests({MSG_LOBBY_FLAG_REQ, MSG_ACTIVITY_REQ, MSG_STATISTICS_REQ, MSG_BLACK_LIST_REQ});
        CMsg mail(MSG_MAIL_BOX_REQ);
        // The first request for the mailbox carries 0; the repeated one in CheckMailAgain carries
        // 1.
        CMsgWriteU8(mail, 0);
        HallSend(mail);
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
            ui->MessageBox(0, 1, 0, false);
            ui->SetMessageBoxString("与服务器连接中……");
            // The screen stays disabled behind the waiting box when this method returns, so
            // enabling it belongs to a later step.
            ui->EnableMainScreen(false);
        }
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) {
            sound->PlayEffect(3);
            // Back from a room, a play or the shop the panel starts a new track.
            const CStateMgr* states = CStateMgr::Instance();
            const int previous = states ? states->GetPrevStateId() : 0;
            if (previous == 6 || previous == 10 || previous == 14) {
                sound->m_bgmRestart = true;
                sound->m_bgmOff = false;
            }
        }
    }
    HallSend(CMsg(MSG_HALL_INIT2_REQ));
    m_bFirstLobby = 0;
    // Channel group 8 gets no activity panel. With no room information the group is unknown, and
    // the panel opens. ServeActivityPanel finds it again through the state manager.
    const CRoomInfo* room = CRoomInfo::Instance();
    if (CStateMgr* states = CStateMgr::Instance(); states && !(room && room->channelGroup == 8))
        states->SetOverlayDialog(new CActiveDegreeDlg());
}

void CStateCommunityHall::AttachChat() {
    CChatSysMgr* chat = CChatSysMgr::Instance();
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("ChatEdit"));
    auto list = [](const char* name) { return dynamic_cast<Ctl2D::CCtlTextList*>(FindControl(name)); };
    Ctl2D::CCtlBase* modes[3] = {FindControl("chatmode"), FindControl("friendchatmode"), FindControl("Familychatmode")};
    Ctl2D::CCtlBase* banner = FindControl("BannerButton");
    // The chat needs its edit box, main list, mode buttons and banner button.
    if (!chat) return;
    // Only the controls tested here are required. The second, friend and family lists, the
    // expression and send buttons and the window are handed on as found, null included. A layout
    // that fails the test leaves the chat unattached.
    if (!edit || !list("AllChatList") || !modes[0] || !modes[1] || !modes[2] || !banner) {
        LOG_ERROR("CStateCommunityHall::EnterDancePlace", "the lobby panel's chat controls are missing");
        return;
    }
    chat->AttachPanelHall(edit, list("SecondChatList"), list("AllChatList"), list("FriendChatList"),
                          list("FamilyChatList"), modes[0], modes[1], modes[2], FindControl("expression"),
                          FindControl("ChatSendButton"), FindControl("win4"), banner);
}

// Called by the destructor, by Leave and by LeaveStep, there possibly on several frames in a row,
// so it must allow repeats. Every dialog the hall holds has to be listed here, or it would stay on
// after the hall's layout has gone.
void CStateCommunityHall::DeleteDialogs() {
    DeleteRoomDialogs();
    HallDelete(m_pEventsDlg);
    HallDelete(m_pBossDlg);
    HallDelete(m_pTreasureDlg);
    HallDelete(m_pPiecesDlg);
    HallDelete(m_pRefineDlg);
    HallDelete(m_pRichListDlg);
    DeleteEventCraftDialogs();
    HallDelete(m_pCarnieDlg);
    m_angelChain.Clear();
    HallDelete(m_pRiskResultDlg);
    HallDelete(m_pPlayerInfoDlg);
    HallDelete(m_pDailyTaskDlg);
    m_cohabitDialogs.Delete();
    m_itemDialogs.Clear();
    m_panelDialogs.Clear();
    m_partnerDialogs.Clear();
}

void CStateCommunityHall::Leave() {
    m_pSocial.reset();  // its lists and menus belong to the layout that goes now
    m_bSocialBound = 0;
    CStateMgr* states = CStateMgr::Instance();
    // The chat panel, the bubble and the overlay exist only if the dance place was entered, and
    // EnterDancePlace clears this flag when it was.
    if (!m_bFirstLobby) {
        HallClearMail();
        if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->ReleasePanel();
        HideControl("Bubble");
        if (states) states->SetOverlayDialog(nullptr);
    }
    // Off whether or not the dance place was entered: left on, it would end every later screen's
    // camera sequence after its first path.
    HallSinglePath(false);
    // The route is used up: left set, it would pick the starting view of the next visit to the
    // hall.
    if (states) states->m_nHallAction = 0;
    // The state manager names the next state by now: the router may have asked for it (the
    // partner challenge) without the hall's own target.
    const int next = states ? states->GetCurStateId() : m_nTargetState;
    if (g_pCameraMgr) {
        g_pCameraMgr->ClearCameras();
        g_pCameraMgr->Reset();
        // States 2 and 23 go on showing the hall scene, so the default camera is placed for them
        // here. The two pairs of vectors are the eye and the point it looks at.
        if (next == kHallSelectionState || next == 23) {
            CCamera* camera = g_pCameraMgr->GetDefaultCamera();
            if (next == kHallSelectionState)
                camera->InitLookAt(plat::D3DXVECTOR3(-146, 572, -599), plat::D3DXVECTOR3(-62, 358, -200));
            else
                camera->InitLookAt(plat::D3DXVECTOR3(170, 105, 106), plat::D3DXVECTOR3(237, 135, 248));
            g_pCameraMgr->ChangeCamera(camera);
            // In radians, which is 42 degrees. The dirty flag goes with it so that the projection
            // is worked out again from the new value.
            g_pCameraMgr->m_fFov = 0.7330383f;
            g_pCameraMgr->m_bProjectionDirty = 1;
        }
    }
    HallClearMail();
    DeleteDialogs();
    // The counterpart of the keep test in TakeHallScene: for states 2 and 23 the root stays in the
    // graph. In other cases it is only detached, and the scene object remains with the state
    // manager.
    if (m_pScene && next != kHallSelectionState && next != 23) {
        CSceneNode* root = m_pScene->GetRootNode();
        if (root->m_pParent) root->m_pParent->RemoveChild(root);
    }
    if (states) states->SetCallCardDialog(nullptr);
    HallUnloadPics("DodozCallDlg\\");
    HallUnloadPics("Baby\\");
}

void CStateCommunityHall::Render() {
    if (m_pScene) m_pScene->Update();
}

void CStateCommunityHall::DriveDialogs() {
    // Runs every open dialog once a frame. The usual pattern is to process it, then delete it and
    // clear its slot once it reports itself closed; some also start a follow-up after that.
    lobby::DrivePlayerInfoSlot(m_pPlayerInfoDlg, m_pSocialHost.get(), "CStateCommunityHall::ProcessPlayerInfo");
    m_itemDialogs.Drive();
    DrivePanelDialogs();
    m_partnerDialogs.Drive();
    m_cohabitDialogs.Drive();
    HallDrive(m_pBossDlg);
    HallDrive(m_pRichListDlg);
    HallDrive(m_pRiskResultDlg);
    HallDrive(m_pDailyTaskDlg);
    if (m_pEventsDlg) {
        m_pEventsDlg->Process();
        // Its mail button hands the screen over to the mailbox.
        if (m_pEventsDlg->GetMailFlag()) {
            // The flag is lowered before the mailbox opens, so the button takes effect once. The
            // dialog is then told to finish, and the closed test below removes it.
            m_pEventsDlg->SetMailFlag(false);
            m_itemDialogs.OpenMail(std::string());
            m_pEventsDlg->FinishAndUnload();
        }
        if (m_pEventsDlg->IsClosed()) {
            HallUnloadPics("EventInquires\\");
            HallDelete(m_pEventsDlg);
        }
    }
    if (m_pTreasureDlg) {
        m_pTreasureDlg->Process();
        // The slot is emptied before the return flight, so the flight starts with this dialog
        // already gone.
        if (m_pTreasureDlg->IsClosed()) {
            HallDelete(m_pTreasureDlg);
            PlayZoneReturn();
        }
    }
    DriveEventCrafts();
    if (m_pPiecesDlg) {
        m_pPiecesDlg->Process();
        if (m_pPiecesDlg->IsClosed()) {
            HallDelete(m_pPiecesDlg);
            PlayZoneReturn();
        }
    }
    DriveCarnival();
    if (m_angelChain.Drive()) PlayZoneReturn();
    DriveRoomDialogs();
    // A mailbox that has gone leaves the icon that says whether a mail is still unread.
    const bool mailOpen = m_itemDialogs.IsOpen(CItemDialogSet::MAIL);
    // Reacts only to the change from open to closed. m_bMailOpen holds the last frame's answer, so
    // a mailbox that stays closed does not call this again.
    if (m_bMailOpen && !mailOpen && m_pSocial) m_pSocial->invites.OnMailDialogClosed();
    m_bMailOpen = mailOpen ? 1 : 0;
}

void CStateCommunityHall::OpenCarnival() {
    HallDelete(m_pCarnieDlg);
    m_pCarnieDlg = new CCarnieDlg();
}

void CStateCommunityHall::OpenPiecesDialog() {
    HallDelete(m_pPiecesDlg);
    m_pPiecesDlg = new CPiecesDlg();
}

void CStateCommunityHall::OnPiecesClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) OpenPiecesDialog();
}

void CStateCommunityHall::PlayZoneReturn() {
    // Dialogs opened from the play zone end here when they close, and route 15 takes the player
    // back. At any other place closing them causes no flight.
    if (m_nPlace == PLACE_PLAYZONE) GoToPlace(15);
}

// Closes the carnival dialog and starts what was chosen in it. The treasure, pieces and angel
// dialogs call PlayZoneReturn themselves when they end, so the call at the bottom is reached only
// when no branch took the choice.
void CStateCommunityHall::DriveCarnival() {
    if (!m_pCarnieDlg) return;
    m_pCarnieDlg->Process();
    if (m_pCarnieDlg->WantsStarAgency()) {
        // The wish is cleared because the dialog stays open during the fade; otherwise every frame
        // would start the fade again.
        m_pCarnieDlg->ClearStarAgency();
        LeaveForButton(27);
        return;
    }
    if (!m_pCarnieDlg->IsClosed()) return;
    HallDelete(m_pCarnieDlg);
    // The choice is read from the shared result object, so it is still available after the dialog
    // has been deleted. With no result object it counts as 0.
    const CDlgResult* result = CDlgResult::Instance();
    const int32_t choice = result ? result->m_nResult : 0;
    if (choice == CCarnieDlg::CHOICE_TREASURE_HOUSE) {
        HallDelete(m_pTreasureDlg);
        m_pTreasureDlg = new CTreasureHouseDlg();
        return;
    }
    if (choice == CCarnieDlg::CHOICE_PIECES) {
        OpenPiecesDialog();
        return;
    }
    if (choice == CCarnieDlg::CHOICE_RIGHTS_GAME) {
        m_panelDialogs.OpenRightsGame();
        return;
    }
    if (OpenCarnivalCraft(choice)) return;
    if (choice == CCarnieDlg::CHOICE_ANGEL) {
        m_angelChain.Start();
        return;
    }
    // The rainbow tasks were asked for by the panel: the dialog opens now, at the play zone, and
    // the answer replaces it with one that shows the task as the server has it.
    if (choice == CCarnieDlg::CHOICE_RAINBOW) {
        m_panelDialogs.OpenRainbow();
        return;
    }
    PlayZoneReturn();
}

// One frame of the hall. The activity panel is served before the dialogs are driven, so a dialog
// it opens is already processed in the same frame. The leave step follows the dialogs, so a
// departure they ask for is seen at once.
void CStateCommunityHall::MainStep() {
    if (m_pSocial) m_pSocial->Step();
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayBgm(0);
    if (m_nPlace == PLACE_DANCE) {
        if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->Update();
        RunPetServices();
        StepViewSwitch();
        // Done once for each entry into the dance place. The lobby covers the view from here on,
        // and the scene manager is switched off until the player leaves the panel or the hall.
        if (!m_bLobbyFirstFrame) {
            m_bLobbyFirstFrame = 1;
            for (const char* effect : {"tranwin11", "tranwin21", "tranwin41"}) RestartEffect(effect);
            ShowControl("lobby", true);
            if (g_pSceneMgr) g_pSceneMgr->m_bEnabled = 0;
            CNowPlayingLabel::MakeDue(LocalTimeNow());
        }
        m_nowPlaying.Update(LocalTimeNow());
        CheckMailAgain();
    }
    if (m_pScene) m_pScene->Update();
    ServeActivityPanel();
    DriveDialogs();
    LeaveStep();
    UpdateTips();
    PlayRouteFlight();
    CheckFlightEnd();
    if (m_pScene && m_pScene->GetHallPhase() == 5) LandFlight();
    // The change back to the 3D hall waits until the screen is dark, so the swap is not seen. If
    // no fade is running, or there is no UI manager, it happens at once and cannot wait forever.
    if (m_bFadeOutOfDance) {
        CVogUIMgr* ui = CVogUIMgr::Instance();
        if (!ui || ui->IsFadedOut() || !ui->IsFading()) {
            if (g_pSceneMgr) g_pSceneMgr->m_bEnabled = 1;
            HideControl("lobby");
            if (ui) ui->ReverseFade();
            m_bFadeOutOfDance = 0;
        }
    }
    UpdatePlaceGlows();
}

// The activity panel's requests, in the hall's order; only the first one set is served a frame,
// and the panel then goes.
void CStateCommunityHall::ServeActivityPanel() {
    CStateMgr* states = CStateMgr::Instance();
    // The overlay slot can hold other dialogs too, so the cast decides whether there is a panel to
    // serve.
    auto* panel = states ? dynamic_cast<CActiveDegreeDlg*>(states->GetOverlayDialog()) : nullptr;
    if (!panel) return;
    using Panel = CActiveDegreeDlg;
    static const Panel::Request kOrder[] = {Panel::REQ_PLAYER_LIST, Panel::REQ_ITEM_BAG, Panel::REQ_PARTNER,
                                            Panel::REQ_COMMUNITY,   Panel::REQ_ALCHEMY,  Panel::REQ_NINTH,
                                            Panel::REQ_ACTIVITY,    Panel::REQ_SHOPPING, Panel::REQ_MATCH};
    for (Panel::Request which : kOrder) {
        // A reference into the panel, so clearing it takes back the request itself and it is
        // served once.
        uint8_t& flag = panel->RequestFlag(which);
        if (!flag) continue;
        flag = 0;
        if (which == Panel::REQ_MATCH) {
            // The panel goes before the events panel builds: its closing empties the dialog layer.
            states->SetOverlayDialog(nullptr);
            HallDelete(m_pEventsDlg);
            m_pEventsDlg = new CEventInquiresDlg();
            return;
        }
        // The panel is told to finish before the request is carried out. Community, ninth and
        // shopping start only from the dance place; elsewhere the panel closes and nothing else
        // happens.
        panel->SetFinished();
        const bool dance = m_nPlace == PLACE_DANCE;
        switch (which) {
        case Panel::REQ_PLAYER_LIST: OnListShowClick(Ctl2D::CTL_CMD_CLICK, nullptr, 0); break;
        case Panel::REQ_ITEM_BAG: m_itemDialogs.OpenItemBag(); break;
        case Panel::REQ_PARTNER: m_itemDialogs.OpenPetInfo(); break;
        case Panel::REQ_COMMUNITY:
            if (dance) LeaveDanceTo(LEAVE_FAMILY);
            break;
        case Panel::REQ_NINTH:
            if (dance) LeaveDanceToOverview();
            break;
        case Panel::REQ_ACTIVITY: OnActAndPrizeClick(Ctl2D::CTL_CMD_CLICK, nullptr, 0); break;
        case Panel::REQ_SHOPPING:
            if (dance) LeaveDanceTo(LEAVE_AVATAR);
            break;
        case Panel::REQ_ALCHEMY: OpenSynthesisDialog(); break;
        default: break;
        }
        return;
    }
}

// While no mailbox is open the dance place asks for the mail again every five minutes; the answer
// refills the store.
void CStateCommunityHall::CheckMailAgain() {
    if (m_itemDialogs.IsOpen(CItemDialogSet::MAIL)) return;
    const uint32_t now = LocalTimeNow();
    // The unsigned difference stays right when the clock wraps: from 4294967000 to 300000 it is
    // 300296, which is over the limit. A difference of exactly 300000 still waits.
    if (now - m_dwMailCheckTime <= kHallMailCheckMs) return;
    CMsg mail(MSG_MAIL_BOX_REQ);
    CMsgWriteU8(mail, 1);
    HallSend(mail);
    // The time is noted with the request, so the next one is due a full interval later even if no
    // answer comes.
    m_dwMailCheckTime = now;
    HallClearMail();
}

void CStateCommunityHall::LeaveStep() {
    // The flag that counts depends on the place, so a departure has to raise the one for the place
    // the player is at, or both.
    const bool leaving = m_nPlace == PLACE_DANCE ? m_bLobbyLeave != 0 : m_bLeave != 0;
    if (!leaving) return;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // Waits only while a fade is really running. A finished fade, no fade or no UI manager lets
    // the departure go on.
    if (ui && !ui->IsFadedOut() && ui->IsFading()) return;
    if (m_nPlace == PLACE_DANCE) DeleteDialogs();
    // The server hears the channel exit once, though the step repeats until the switch.
    if (m_nTargetState == kHallSelectionState && !m_bExitSent) {
        HallSend(CMsg(MSG_CHANNEL_EXIT_REQ));
        m_bExitSent = 1;
    }
    if (m_bSetBackground)
        if (CBackgroundMgr* backgrounds = CBackgroundMgr::Instance()) backgrounds->Request(m_nTargetState);
    CStateMgr* states = CStateMgr::Instance();
    const int route = states ? states->m_nHallAction : 0;
    // Routes 41 and 42 hold the request back here, and so does a target of 0. In those cases the
    // step runs again next frame with the leave flag still up.
    if (states && route != 41 && route != 42 && m_nTargetState > 0) states->RequestState(m_nTargetState);
}

// Asked for from the lobby panel, the hall goes at once; otherwise the place's window closes and
// the screen fades out first. The dance place's leave step reads the panel's own leave flag.
void CStateCommunityHall::EnterLoveHouse(bool asked) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // The quick way asks for the state directly and needs no leave flag or fade. Not asked for,
    // the dance place takes the longer way below, which is why m_bLobbyLeave is raised at the end.
    if (m_nPlace == PLACE_DANCE && asked) {
        if (ui) ui->EnableMainScreen(false);
        StopPanelTransitions();
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(230);
        m_nTargetState = kHallLoveHouseState;
        if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(kHallLoveHouseState);
        return;
    }
    // Each place has its own window, so the closing effect depends on where the player is. At home
    // it closes even when not asked for, and at the wedding places the effects are only stopped.
    if (m_nPlace == PLACE_HOME) {
        RestartEffect("tranhouse2");
    } else if (asked && (m_nPlace == PLACE_AVATAR || m_nPlace == PLACE_RANKING)) {
        RestartEffect("transhop2");
    } else if (asked && (m_nPlace == PLACE_WEDDING || m_nPlace == PLACE_CLOSE_FRIEND || m_nPlace == PLACE_MARRIAGE)) {
        StopEffect("tranwedding1");
        StopEffect("tranwedding2");
    }
    if (ui) ui->EnableMainScreen(false);
    LeaveForButton(kHallLoveHouseState);
    m_bLobbyLeave = 1;
}

// Only prepares the departure: it starts the fade, puts up an empty box and notes the target.
// LeaveStep does the rest when the fade ends. At the dance place m_bLobbyLeave is needed as well,
// as in EnterLoveHouse.
void CStateCommunityHall::LeaveForButton(int state) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->FadeOut(kHallFadeMs);
        ui->MessageBox(0, 1, 0, false);
        ui->SetMessageBoxString("");
    }
    m_nTargetState = state;
    m_bSetBackground = 1;
    m_bLeave = 1;
}

void CStateCommunityHall::OnHallButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    // All buttons in FindHallControls' table share this handler and are told apart by control
    // name. A new button needs its entry there and a branch here, since an unknown name does
    // nothing.
    const std::string name = source->GetName();
    if (name == "hallexit") {
        OnBack();
    } else if (name == "hallset") {
        HallDelete(m_pEventsDlg);
        m_pEventsDlg = new CEventInquiresDlg();
    } else if (name == "lobbyTHouse") {
        HallDelete(m_pTreasureDlg);
        m_pTreasureDlg = new CTreasureHouseDlg();
    } else if (name == "shop1") {
        LeaveForButton(14);
    } else if (name == "MyHouse") {
        LeaveForButton(15);
    } else if (name == "Createhouse") {
        m_cohabitDialogs.OpenChooser();
    } else if (name == "Intohouse") {
        HallSend(CMsg(13005));
    } else if (name == "hallRainbow") {
        HallSend(CMsg(63300));
    } else if (name == "lobbyrightsgame") {
        m_panelDialogs.OpenRightsGame();
    } else if (name == "hallwedding") {
        GoToPlaceOp(OP_WEDDING);
    } else if (name == "hallhouse" || name == "hallrank") {
        OpenPlacesMenu(name == "hallhouse");
    } else if (name == "shop2") {
        OpenMerchandisePage();
    } else if (name == "BnBubble") {
        const CFamilyShopData* family = CFamilyShopData::Instance();
        social::ShowBox(social::kBoxNotice, FamilyItemsText(family ? family->m_shopInfo : std::vector<int32_t>(), family));
    } else if (name == "wedding1" || name == "wedding2") {
        const CPlayerMgr* players = CPlayerMgr::Instance();
        const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
        // Only a known own player of gender 1 is turned away from wedding2. While the player's
        // record is missing the dialog opens.
        if (name == "wedding2" && own && own->gender == 1)
            return social::ShowBox(social::kBoxNotice, "男生不能使用");
        name == "wedding1" ? m_panelDialogs.OpenCouple() : m_panelDialogs.OpenCloseFriend();
    }
}

std::string CStateCommunityHall::FamilyItemsText(const std::vector<int32_t>& ids, const CFamilyShopData* family) {
    std::string text = "你的家族已开启家族道具：\n\n";
    // The catalogue's records in file order, the first numbered 601.
    std::vector<const CFamilyShopItem*> records;
    // The sections are joined into one list, because the ids count on from one section to the
    // next. Without a catalogue the list is empty, and the text is just its heading.
    if (family)
        for (const auto& section : family->m_sections)
            for (const CFamilyShopItem& item : section) records.push_back(&item);
    for (int32_t id : ids) {
        // Id 601 gives index 0 and 603 gives index 2. The subtraction is done in 64 bits so that a
        // very low id cannot overflow.
        const int64_t index = int64_t{id} - 601;
        // The first id outside the catalogue ends the list, so any ids after it are not named.
        if (index < 0 || index >= static_cast<int64_t>(records.size())) break;
        text += std::string("【") + records[static_cast<size_t>(index)]->name + "】\n";
    }
    return text;
}

bool CStateCommunityHall::OpenMerchandisePage() {
    const std::optional<std::string> page =
        plat::RegGetString(plat::RegRoot::CurrentUser, kHallGameKey, MERCHANDISE_PAGE_VALUE);
    // A value that is absent and one that is empty are treated alike: a warning is logged and no
    // page opens.
    if (!page || page->empty()) {
        LOG_WARNING("CStateCommunityHall::OpenMerchandisePage", "no merchandise page is configured");
        return false;
    }
    return plat::OpenWebPage(*page);
}

bool CStateCommunityHall::ForwardToSocial(CMsg& msg) {
    if (!m_pSocial) return false;
    // The hall's own handlers may have read from the message already, so it is cleared before it
    // is passed on, as before each dialog in OfferToDialogs.
    msg.Clear();
    return m_pSocial->OnMessage(msg);
}

void CStateCommunityHall::OpenHaulResult(int32_t count, const uint32_t (&items)[5]) {
    HallDelete(m_pRiskResultDlg);
    m_pRiskResultDlg = new CRiskResultDlg(count, items);
}

void CStateCommunityHall::OpenPlayerInfo(const std::string& name, uint8_t gender) {
    ::OpenPlayerInfo(m_pPlayerInfoDlg, name, gender);
}

void CStateCommunityHall::OpenBossNotice() {
    HallDelete(m_pBossDlg);
    m_pBossDlg = new CTheBossDlg();
}

void CStateCommunityHall::OnMessageEveryPlace(CMsg& msg, bool& handled) {
    // Assumed handled until the switch falls to its default, so a new case needs no line of its
    // own. A message taken by OnInlineReply also leaves it true and goes to no place handler.
    handled = true;
    if (OnInlineReply(msg)) return;
    switch (msg.GetID()) {
    case MSG_CONTEST_NTF:
        if (CStateMgr* states = CStateMgr::Instance())
            if (CDlgBase* panel = states->GetOverlayDialog()) panel->SetFinished();
        // The notice leads only to a screen the hall was already going to: with none, the leave
        // step would hold the panel with nothing to leave for, deleting its dialogs every frame.
        if (m_nTargetState > 0) {
            m_bLobbyLeave = 1;
            // The place is set along with the flag because LeaveStep reads m_bLobbyLeave only at
            // the dance place.
            m_nPlace = PLACE_DANCE;
        }
        break;
    default: handled = false; break;
    }
}

void CStateCommunityHall::OnMessageDancePlace(CMsg& msg, bool& handled) {
    handled = true;
    const uint16_t id = msg.GetID();
    // Room table messages are picked out by id before the switch. The table reads the message and
    // returns what changed, and OnRoomChange brings the panel up to date.
    if (CRoomTable::IsRoomMessage(id)) {
        OnRoomChange(m_rooms.OnMessage(msg));
        return;
    }
    switch (id) {
    case MSG_CREATE_ROOM_ACK: OnCreateRoomAck(msg); break;
    case MSG_INTO_ROOM_ACK: OnIntoRoomAck(msg); break;
    case MSG_DAILY_TASK_NTF: ShowTaskMarkers(); break;
    case MSG_ACTIVITY_PRIZE_ACK: OnActivityPrizeAck(this, msg); break;
    case MSG_TIME_SAMPLE_ACK: OnTimeSampleAck(this, msg); break;
    case MSG_LOBBY_FLAG_ACK: break;  // read by the lobby; the hall has no use for it
    case MSG_HALL_VALUE4_NTF: {
        uint32_t value = 0;
        CMsgReadU32(msg, value);
        CPlayerMgr* players = CPlayerMgr::Instance();
        // Only the value 1 sets the flag; a 2, for example, clears it. A message that is too short
        // leaves it as it was.
        if (!msg.IsBad() && players && players->ownPlayer) players->ownPlayer->hallFlag = value == 1 ? 1 : 0;
        break;
    }
    default: handled = false; break;
    }
}

void CStateCommunityHall::OnMessageElsewhere(CMsg& msg, bool& handled) {
    handled = true;
    // Joining and creating can also be answered away from the dance place. Room table changes are
    // not taken here and stay unhandled.
    switch (msg.GetID()) {
    case MSG_CREATE_ROOM_ACK: OnCreateRoomAck(msg); break;
    case MSG_INTO_ROOM_ACK: OnIntoRoomAck(msg); break;
    case MSG_DAILY_TASK_NTF: ShowTaskMarkers(); break;
    default: handled = false; break;
    }
}

void CStateCommunityHall::OfferToDialogs(CMsg& msg) {
    // Every open dialog in the list sees the message, whether or not another has used it. A new
    // dialog that waits for server answers has to be added here, while the password and
    // quick-enter dialogs get none.
    for (CDlgBase* dialog : std::initializer_list<CDlgBase*>{m_pTreasureDlg, m_pEventsDlg, m_pBossDlg, m_pRoomInfoDlg,
                                                             m_pRoomCreateDlg, m_pPlayerInfoDlg, m_pDailyTaskDlg,
                                                             m_pPiecesDlg, m_pRefineDlg, m_pRichListDlg, m_pRefineExDlg,
                                                             m_pLoveTreeDlg}) {
        if (!dialog) continue;
        msg.Clear();
        dialog->OnMessage(msg);
    }
    m_itemDialogs.Offer(msg);
    m_angelChain.Offer(msg);
    m_panelDialogs.Offer(msg);
    m_partnerDialogs.Offer(msg);
    m_cohabitDialogs.Offer(msg);
}

// Tries the handlers in turn: those for every place, those for the current place, then the shared
// social ones. The dialogs get the message at the end in any case, even if it was handled, because
// an open dialog may show the same data.
void CStateCommunityHall::OnMessage(CMsg& msg) {
    bool handled = false;
    OnMessageEveryPlace(msg, handled);
    if (!handled) {
        if (m_nPlace == PLACE_DANCE)
            OnMessageDancePlace(msg, handled);
        else
            OnMessageElsewhere(msg, handled);
    }
    // Replies the hall's tables leave to the shared social handlers; without them (away from the
    // dance place) the love-house entry answer and the move-in notice still lead into the house.
    const bool houseEntry = msg.GetID() == 13006 || msg.GetID() == 13056;
    // The order of the tests matters, since ForwardToSocial does the forwarding as it is
    // evaluated. The house replies step in only when m_pSocial is empty, not when the social
    // handlers exist and decline the message.
    if (!handled && !ForwardToSocial(msg) && !m_pSocial && houseEntry && m_pHouseReplies) {
        msg.Clear();
        m_pHouseReplies->OnMessage(msg);
    }
    OfferToDialogs(msg);
}
