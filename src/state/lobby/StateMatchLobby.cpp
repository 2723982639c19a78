/*
 * Runs the contest lobby screen from loading to the switch away from it. Prepare and
 * Load2DInterface fetch the pictures and bind the layout, Initialize sends the opening requests,
 * MainStep drives the dialogs and the way out once per frame, and Leave gives back what Prepare
 * loaded. The dialogs live in one slot array that the button handlers, the social hooks and the
 * message dispatch share, and OpenDialog is the common way to fill or empty a slot. An incoming
 * message goes to this screen's own switch first, then to the social replies if the switch did not
 * take it, and last to the open dialogs. Leaving is a matter of flags: m_nNextState names the
 * target, m_bCloseDone reports the end of the transition, and m_bSwitchRequested keeps the request
 * from going out twice.
 */
#include "state/lobby/StateMatchLobby.h"

#include <algorithm>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlElement.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlTextList.h"
#include "2DControl/UIEffect.h"
#include "BackgroundMgr.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/ChatLine.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/DialogControls.h"
#include "dialog/bag/ItemDlg.h"
#include "dialog/cohabit/CohabitHouseInfoDlg.h"
#include "dialog/global/FriendNoticeDlg.h"
#include "dialog/global/OptionDlg.h"
#include "dialog/global/MailDlg.h"
#include "dialog/global/RiskResultDlg.h"
#include "dialog/global/EventInquiresDlg.h"
#include "dialog/partner/PartnerInfoDlg.h"
#include "platform/core/Time.h"
#include "sound/SoundPlayer.h"
#include "state/RefineTurns.h"
#include "state/ScreenDialogs.h"
#include "state/SharedReplies.h"
#include "state/lobby/LobbyCommon.h"
#include "state/social/SocialReplies.h"
#include "store/SmallStores.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/ServerConfig.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

// State id of the server selection. Prepare and Leave compare with it to decide which pictures
// stay loaded, MainStep to decide whether the channel exit is sent.
constexpr int kMatchSelectionState = 2;

// Passes 1 as the second argument for all requests of this file but the angel request in
// Initialize, which calls SendToServer itself with 0.
void MatchSend(const CMsg& msg) { SendToServer(msg, 1); }

// Builds a numbered control name: "roomplayer%d_%d" with 2 and 3 gives "roomplayer2_3". A format
// with one placeholder simply ignores b. The result is cut at 63 characters, and the format may
// ask for ints and nothing else.
std::string MatchName(const char* format, int a, int b = 0) {
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

}  // namespace

CStateMatchLobby::CStateMatchLobby() {
    UseSimSunChatLineFont();
    // Starts the gap of 300000 ms (five minutes) that MainStep hands to RequestMailboxAgain. Left
    // at 0, the gap would be measured against the whole clock reading.
    m_dwLastMailboxRequest = plat::timeGetTime();
    // The hooks work on m_dialogs and capture this, so the slot array has to outlive the host. The
    // member order sees to that: m_dialogs is declared before m_pSocialHost and is therefore
    // destroyed after it.
    CLobbySocialHost::Hooks hooks =
        CLobbySocialHost::SlotHooks(m_dialogs, DLG_COUNT, DLG_PLAYER_INFO, DLG_ITEM, DLG_MAIL, DLG_EVENTS);
    // The slot number comes back as a plain int and goes through OpenDialog, so a follow-up dialog
    // replaces an earlier one in its slot instead of leaking it.
    CLobbySocialHost::AddFollowUps(
        hooks, [this](int slot, CDlgBase* dialog) { OpenDialog(static_cast<Dialog>(slot), dialog); },
        {DLG_REFINE_EX, DLG_CERTIFICATE, DLG_VIP, DLG_BANGLE_SHOW});
    hooks.openHaulResult = [this](int32_t count, const uint32_t (&items)[5]) {
        OpenDialog(DLG_RISK_RESULT, new CRiskResultDlg(count, items));
    };
    hooks.openLoveHouseInfo = [this](const std::string& name) { OpenDialog(DLG_LOVE_HOUSE, new CCohabitHouseInfoDlg(name)); };
    // Notices are held back while the mailbox or the item bag is open.
    hooks.noticesWait = [this] { return m_dialogs[DLG_MAIL] || m_dialogs[DLG_ITEM]; };
    // The hooks are moved away here, so each of them has to be set above this line. The host comes
    // before CSocialReplies, which is built on a reference to it.
    m_pSocialHost = std::make_unique<CLobbySocialHost>(SocialForm::MatchLobby, std::move(hooks));
    m_pSocial = std::make_unique<CSocialReplies>(*m_pSocialHost);
    // Every mailbox answer brings the item bag along, and with it the speaker tip and notices.
    m_pSocial->hall.bagRefresh = true;
}

// The dialogs are deleted in the body, while the members still exist, so a dialog that goes now
// can still reach the social host.
CStateMatchLobby::~CStateMatchLobby() { DeleteDialogs(); }

// Without room info the answer is 0, which matches none of the ids 5 to 7 and fails the tests for
// more than 4, so the screen then behaves like a plain channel.
uint16_t CStateMatchLobby::ServerId() const {
    const CRoomInfo* room = CRoomInfo::Instance();
    return room ? room->channelGroup : 0;
}

// Takes ownership of dialog and deletes whatever held the slot before; a null dialog just empties
// the slot. The caller has already built the new dialog when the old one is deleted, so for a
// moment both exist.
void CStateMatchLobby::OpenDialog(Dialog which, CDlgBase* dialog) {
    if (which == DLG_PARTNER_INFO && m_dialogs[which])
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->ClearTips();
    delete m_dialogs[which];
    // Emptied before CloseLayerHolder looks through the slots, so that it cannot meet the pointer
    // deleted just above. The callback calls OpenDialog again with null, and since a null dialog
    // skips this step the recursion ends after one level.
    m_dialogs[which] = nullptr;
    if (dialog)
        screen_dialogs::CloseLayerHolder(m_dialogs, DLG_COUNT, which, [this](int other) { OpenDialog(static_cast<Dialog>(other), nullptr); });
    m_dialogs[which] = dialog;
}

// Empties the slots in enum order. Running it twice does no harm, because deleting a null slot has
// no effect; MainStep does it before the switch and the destructor does it again.
void CStateMatchLobby::DeleteDialogs() {
    for (int i = 0; i < DLG_COUNT; ++i) OpenDialog(static_cast<Dialog>(i), nullptr);
}

void CStateMatchLobby::DeleteInfoDialogs() {
    OpenDialog(DLG_PLAYER_INFO, nullptr);
    OpenDialog(DLG_PARTNER_INFO, nullptr);
    OpenDialog(DLG_LOVE_HOUSE, nullptr);
}

void CStateMatchLobby::Prepare() {
    const CStateMgr* states = CStateMgr::Instance();
    const uint16_t server = ServerId();
    // The set is left out in one case: coming from the selection into a channel other than the
    // partner one. From state 2 into server 5 nothing is loaded here, from state 2 into server 7
    // it is, and from any other state it is too. Leave follows the same split and keeps the set on
    // the way from a non-partner channel to the selection.
    if (!(states && states->GetPrevStateId() == kMatchSelectionState && server != SERVER_PARTNER))
        lobby::Pics("matchlobby\\", true);
    if (server == SERVER_PARTNER) lobby::Pics("Partner\\", true);
    // Covers the contest, stage and partner channels, ids 5, 6 and 7. Leave repeats the test to
    // unload the set, so both have to change together.
    if (server > 4) lobby::Pics("AngelBadge\\", true);
    lobby::Pics("DodozCallDlg\\", true);
}

// Builds the screen only: the angel request of this screen goes out from Initialize, on the main
// thread, once the screen is loaded.
void CStateMatchLobby::Load2DInterface() {
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->CreateMainScreenForState(STATE_ID);
        // The screen stays disabled until Initialize enables it, so no click arrives while the
        // controls are still being bound.
        ui->EnableMainScreen(false);
    }
    // Both calls look controls up by name and therefore need the main screen created above.
    FindControls();
    FindRequiredSlots();
    if (const CRoomInfo* room = CRoomInfo::Instance()) ShowModePicture(room->contestModeIndex);
    ResetPack();
    // The flag is cleared as soon as the options open, so they come up by themselves on one visit
    // only.
    if (CUserSettings* settings = CUserSettings::Instance(); settings && settings->m_byFirstEntry) {
        OpenDialog(DLG_OPTION, new COptionDlg());
        settings->m_byFirstEntry = 0;
    }
}

// Binds the handlers and puts the controls into their starting state. The casts here are tested,
// so a control that the layout lacks is passed over; the names in FindRequiredSlots are reported
// instead.
void CStateMatchLobby::FindControls() {
    const uint16_t server = ServerId();
    m_wheelWindows.Bind({"win3", "win1"});
    if (auto* bonus = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("bonus"))) {
        bonus->SetUnsignedNumber(0);
        if (server == SERVER_STAGE) bonus->Show(false);
    }
    if (auto* minute = dynamic_cast<Ctl2D::CCtlElement*>(FindControl("time_minute")))
        minute->Listeners<Ctl2D::CTL_EVT_KEYDOWN>().PushBack(Ctl2D::MakeDelegate(this, &CStateMatchLobby::OnTimeKey));
    HideControl("partnermode");
    HideControl("web1");
    // The contest lobby's chat lines carry the shadow colour without drawing a shadow.
    for (const char* chat : {"AllChatList", "FriendChatList", "FamilyChatList"}) lobby::Shadow(chat, 0xFF373737, 0);
    // Hiding alone is not enough: OnChatListClick reads the disabled state of AllChatList to tell
    // which chat is active, so a list out of use has to be disabled as well.
    for (const char* hidden : {"FriendChatList", "FamilyChatList", "FriendList", "FamilyList", "BlackList"}) {
        HideControl(hidden);
        DisableControl(hidden);
    }
    ShowControl("AllUserList", true);
    HideControl("NotesButtonFlash");
    DisableControl("NotesButtonFlash");
    // Both buttons share one handler, so the mailbox opens whichever of them is showing.
    for (const char* mail : {"NotesButton", "NotesButtonFlash"}) BindClick(mail, this, &CStateMatchLobby::OnMailButtonClick);
    BindClick("ItemsButton", this, &CStateMatchLobby::OnItemsButtonClick);
    BindClick("DetailButton", this, &CStateMatchLobby::OnDetailClick);
    ShowControl("PartnerButton", server == SERVER_PARTNER);
    BindClick("PartnerButton", this, &CStateMatchLobby::OnPartnerButtonClick);
    BindClick("returnlubbysel", this, &CStateMatchLobby::OnReturnClick);
    SetControlTipText("returnlubbysel", "返回");
    if (auto* back = dynamic_cast<Ctl2D::CCtlButton*>(FindControl("returnlubbysel"))) back->m_bHoverSoundOn = 1;
    // Cleared so that no text from the layout stands there before the answers fill the labels;
    // charduanwei, for one, waits for message 57010.
    for (const char* label : {"charname", "charlevel", "charscore", "charM", "charG", "charP", "charY", "charrank",
                              "charwinrate", "charduanwei", "charexprate", "QKcharperformance", "charperformance"})
        SetLabelText(label, "");
    HideControl("charY");
    HideControl("QKcharperformance");
    HideControl("help");
    DisableControl("help");
    for (const char* tab : {"AllUserButton", "FriendButton", "FamilyButton", "BlacklistButton"})
        BindClick(tab, this, &CStateMatchLobby::OnListTabButton);
    // Matches the lists above, of which AllUserList is the one shown.
    if (auto* all = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("AllUserButton"))) all->SetChecked(true);
    lobby::BindPickedRows(this, &CStateMatchLobby::OnPlayerListClick, &CStateMatchLobby::OnChatListClick);
    // The background track's title scrolls in its own look.
    if (auto* music = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("MusicName"))) {
        music->SetShowMode(Ctl2D::CCtlLabel::kModeMarquee);
        music->SetShadowMode(1);
        music->m_dwShadowColor = 0xFF335400;
    }
    const CFriendNoticeQueue* notices = CFriendNoticeQueue::Instance();
    ShowControl("FriendNotice", notices && notices->GetCount() > 0);
    BindClick("SignUp", this, &CStateMatchLobby::OnSignUpClick);
    SetControlTipText("SignUp", "赛事查询");
    SetControlTipText("setting", "选项");
    if (auto* setting = dynamic_cast<Ctl2D::CCtlButton*>(FindControl("setting"))) setting->m_bHoverSoundOn = 1;
    BindClick("setting", this, &CStateMatchLobby::OnSettingClick);
    BindClick("AddFriend", this, &CStateMatchLobby::OnAddFriendClick);
    // The end of tranwin12 sets m_bCloseDone, the flag MainStep waits for before it asks for the
    // next state.
    if (CVogUIMgr* ui = CVogUIMgr::Instance())
        if (CUIEffect* close = ui->FindAnimation("tranwin12"))
            close->FinishListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateMatchLobby::OnCloseTransitionEnd));
}

// Checks the room slots and then blanks them. Each of the five slots needs 6 player controls and
// the 13 names of the table, which makes 95, and the five Stage controls bring it to 100. Adding a
// name to the table makes it compulsory for the layout.
void CStateMatchLobby::FindRequiredSlots() {
    static const char* const kSlotControls[] = {"room_chk%d",  "room_chk%d_l", "notemptywin%d", "roomname%d",
                                                "roommusic%d", "roommusiclevel%d", "roomnum%d", "roomstate%d_waitting",
                                                "roomstate%d_playing", "roomuser%d", "roommaxuser%d", "password%d",
                                                "room%d"};
    auto require = [](const std::string& name) {
        if (!FindControl(name)) THROW_ERROR("CStateMatchLobby::Load2DInterface", "Can't find control: Name=%s", name.c_str());
    };
    for (int k = 0; k < 5; ++k) {
        for (int s = 0; s < 6; ++s) require(MatchName("roomplayer%d_%d", k, s));
        for (const char* format : kSlotControls) require(MatchName(format, k));
        // Hidden after the whole slot has been checked, so a name the layout lacks is reported
        // before it is used.
        for (const char* hidden : {"room_chk%d", "room_chk%d_l", "notemptywin%d", "roomstate%d_waitting",
                                   "roomstate%d_playing", "password%d", "room%d"})
            HideControl(MatchName(hidden, k));
        for (const char* text : {"roomname%d", "roommusic%d"}) {
            SetLabelText(MatchName(text, k), "");
            lobby::Shadow(MatchName(text, k), 0xFF373737, 0);
        }
    }
    for (int k = 0; k < 5; ++k) {
        require(MatchName("Stage%d", k));
        HideControl(MatchName("Stage%d", k));
    }
}

void CStateMatchLobby::Initialize() {
    // The track's title is due from the load on; set here so that the loader thread touches no
    // music state.
    CNowPlayingLabel::MakeDue(LocalTimeNow());
    lobby::AttachChat("win1");
    // What the last room left behind goes first: its data, its players and its scene.
    if (CRoomInfo* room = CRoomInfo::Instance()) room->Reset();
    if (CPlayerMgr* players = CPlayerMgr::Instance()) players->Clear();
    if (g_pSceneMgr) g_pSceneMgr->ClearScene();

    // Read after the Reset above, so the choice of requests depends on what Reset leaves in
    // channelGroup.
    const bool partner = ServerId() == SERVER_PARTNER;
    // The partner channel sends 2000, 2010, 2031, 6000 and 12025. The other channels send 2071,
    // 2509 and 2500 in place of 12025. Both finish with the angel request.
    MatchSend(CMsg(2000));
    // No pause before the list in the partner channel: the server keeps the order of the requests.
    MatchSend(CMsg(2010));
    MatchSend(CMsg(2031));
    if (!partner) {
        CMsg info(2071);
        if (const CServerConfig* config = CServerConfig::Instance())
            config->WriteClientInfo(info);
        else
            info << std::string() << uint32_t{0};
        MatchSend(info);
    }
    CMsg mail(6000);
    CMsgWriteU8(mail, 0);
    MatchSend(mail);
    if (!partner) MatchSend(CMsg(2509));

    // This box is closed further down in the same method; no answer from the server is awaited for
    // it.
    lobby::Box(0, "与服务器连接中……");
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui) ui->ReverseFade();
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) {
        sound->PlayEffect(3);
        sound->SwitchBgm(1, 1);
    }
    if (!partner) MatchSend(CMsg(2500));
    if (ui) ui->EnableMainScreen(true);
    if (partner) {
        MatchSend(CMsg(12025));
        // From here on MainStep and Leave recognise the partner channel by this flag, while the
        // picture sets go by ServerId.
        m_bPartnerChannel = 1;
        if (CPartnerMgr* partners = CPartnerMgr::Instance()) partners->SetSignedUp(true);
        ShowControl("partnermode", true);
    }
    // These flags have done their work once the lobby is reached. Left set, they would make the
    // selection screen enter the saved channel without a click as soon as its server list arrives.
    if (CStateMgr* states = CStateMgr::Instance()) {
        states->m_bPartnerChallenge = 0;
        states->m_bReturnToContestLobby = 0;
    }
    if (ui) ui->CloseMessageBox();
    CMsg angel(57009);
    angel << std::string();
    SendToServer(angel, 0);
}

// Gives up what the screen holds outside itself. The social replies go here while their host stays
// until destruction, so code that can run later has to test m_pSocial.
void CStateMatchLobby::Leave() {
    if (CMailStore* mails = CMailStore::Instance()) mails->Clear();
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->ReleasePanel();
    OpenDialog(DLG_EVENTS, nullptr);
    m_pSocial.reset();
    const CStateMgr* states = CStateMgr::Instance();
    // The current state is already the next one at this point.
    const bool toSelection = states && states->GetCurStateId() == kMatchSelectionState;
    // On the way to the selection a contest channel keeps both sets and the partner channel
    // unloads matchlobby alone. Towards any other state both sets go.
    if (!toSelection) {
        lobby::Pics("matchlobby\\", false);
        lobby::Pics("lobbysel\\", false);
    } else if (m_bPartnerChannel) {
        lobby::Pics("matchlobby\\", false);
    }
    const uint16_t server = ServerId();
    if (server == SERVER_PARTNER) lobby::Pics("Partner\\", false);
    if (server > 4) lobby::Pics("AngelBadge\\", false);
    // The call card dialog is taken off before the pictures of its folder are unloaded.
    if (CStateMgr* manager = CStateMgr::Instance()) manager->SetCallCardDialog(nullptr);
    lobby::Pics("DodozCallDlg\\", false);
}

void CStateMatchLobby::OnCloseTransitionEnd(CUIEffect*) { m_bCloseDone = 1; }

void CStateMatchLobby::OnTimeKey(uint32_t key, uint32_t, Ctl2D::CCtlElement*) {
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->OnKeyDown(static_cast<int32_t>(key));
}

// An open events dialog is replaced by a new one, as with the team button, while the bag, mail,
// options and friend buttons leave an open dialog alone.
void CStateMatchLobby::OnSignUpClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) OpenDialog(DLG_EVENTS, new CEventInquiresDlg());
}

void CStateMatchLobby::OnPlayerListClick(Ctl2D::CCtlElement*, int32_t row) { lobby::WhisperFromPlayerRow(row); }

// The friends' chat answers while the channel's is disabled.
void CStateMatchLobby::OnChatListClick(Ctl2D::CCtlElement*, int32_t) {
    const Ctl2D::CCtlBase* all = FindControl("AllChatList");
    // A layout without AllChatList counts as one where it is disabled, so the click then goes to
    // the friends' chat.
    lobby::WhisperFromChatLine(!all || all->IsDisabled());
}

void CStateMatchLobby::OnListTabButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    lobby::SelectTab(source, [this] { OpenDialog(DLG_FRIEND_NOTICE, new CFriendNoticeDlg()); });
}

void CStateMatchLobby::OnReturnClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t value) {
    if (code == Ctl2D::CTL_CMD_CLICK) OnReturnButton(1, source, value);
}

// Steps each open dialog and clears the slots of those that closed. The loop variable is a
// reference to the slot, so a change made through OpenDialog shows in it at once.
void CStateMatchLobby::DriveDialogs() {
    for (CDlgBase*& dialog : m_dialogs) {
        if (!dialog) continue;
        // Closed through OpenDialog rather than DriveDialog, because OpenDialog also clears the
        // tips that belong to this dialog.
        if (dialog == m_dialogs[DLG_PARTNER_INFO]) {
            dialog->Process();
            if (dialog->IsClosed()) OpenDialog(DLG_PARTNER_INFO, nullptr);
            continue;
        }
        if (dialog == m_dialogs[DLG_PLAYER_INFO]) {
            lobby::DrivePlayerInfoSlot(dialog, m_pSocialHost.get(), "CStateMatchLobby::ProcessPlayerInfo");
            continue;
        }
        if (&dialog == &m_dialogs[DLG_REFINE]) {
            // The refine leads into the synthesis.
            if (lobby::DriveDialog(dialog) && !m_dialogs[DLG_REFINE_EX]) OpenDialog(DLG_REFINE_EX, new CRefineExDlg());
            continue;
        }
        // The address of the slot is compared, not the dialog, so the test holds whatever
        // DriveDialog leaves in the pointer. The invitations are told when the mailbox closes,
        // unless Leave has already dropped the social replies.
        if (lobby::DriveDialog(dialog) && &dialog == &m_dialogs[DLG_MAIL] && m_pSocial) m_pSocial->invites.OnMailDialogClosed();
    }
    lobby::HideReadFriendNotices(m_dialogs[DLG_FRIEND_NOTICE] != nullptr);
}

void CStateMatchLobby::MainStep() {
    // The lists are bound on the first step rather than in the constructor, which runs before the
    // layout's controls exist.
    if (m_pSocial && !m_bListsBound) {
        m_pSocial->BindLists();
        m_bListsBound = 1;
    }
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->Update();
    if (m_bCountdownRunning)
        if (const CInstanceMgr* instances = CInstanceMgr::Instance(); instances && instances->GetNormalTimer())
            UpdateCountdown(instances->GetNormalTimer()->GetTime());
    if (m_pSocial) m_pSocial->Step();
    CStateMgr* states = CStateMgr::Instance();
    // Setting m_bSwitchRequested here also skips the general switch further down, with its
    // DeleteDialogs and its message 1009.
    if (m_bLeaving && m_bPartnerChannel && m_nNextState > 0 && !m_bSwitchRequested) {
        // The partner channel does not wait for the transitions.
        if (CBackgroundMgr* backgrounds = CBackgroundMgr::Instance()) backgrounds->Request(m_nNextState);
        if (states) states->RequestState(m_nNextState);
        m_bSwitchRequested = 1;
    }
    DriveDialogs();
    lobby::RequestMailboxAgain(m_dialogs[DLG_MAIL] != nullptr, m_dwLastMailboxRequest, MAILBOX_GAP_MS);
    if (!m_bOpened) {
        m_bOpened = 1;
        for (const char* effect : {"tranwin11", "tranwin21", "tranwin31", "tranwin41"}) lobby::RestartEffect(effect);
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(231);
    }
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // One request: a state the program does not build leaves this screen on, asking again.
    if (m_bCloseDone && !m_bSwitchRequested && (!ui || ui->IsFadedOut() || !ui->IsFading())) {
        DeleteDialogs();
        // The server hears the channel exit once, though the step repeats until the switch.
        if (m_nNextState == kMatchSelectionState && !m_bExitSent) {
            MatchSend(CMsg(1009));
            m_bExitSent = 1;
        }
        if (m_bLeaving)
            if (CBackgroundMgr* backgrounds = CBackgroundMgr::Instance()) backgrounds->Request(m_nNextState);
        // m_nNextState starts at -1, which names no target, so no state is asked for until a way
        // out has been chosen.
        if (states && m_nNextState > 0) states->RequestState(m_nNextState);
        m_bSwitchRequested = 1;
    }
    if (ServerId() == SERVER_STAGE) UpdateStageNotice(plat::timeGetTime());
    m_musicName.Update(LocalTimeNow());
}

// One key press asks the player information and at most one further dialog to close, the first in
// enum order. With options and item bag open, the options go first and the bag needs a second
// press. RequestClose merely asks; DriveDialogs removes the dialog later.
void CStateMatchLobby::OnBack() {
    if (m_dialogs[DLG_PLAYER_INFO]) m_dialogs[DLG_PLAYER_INFO]->RequestClose();
    for (int i = DLG_LOVE_HOUSE; i <= DLG_PARTNER_INFO; ++i) {
        if (m_dialogs[i]) {
            m_dialogs[i]->RequestClose();
            return;
        }
    }
    // An open player information dialog uses up the key, so closing it does not also leave the
    // lobby.
    if (m_dialogs[DLG_PLAYER_INFO]) return;
    auto* back = dynamic_cast<Ctl2D::CCtlElement*>(FindControl("returnlubbysel"));
    // Message 2508 disables this button, and the test makes the block hold for the key as well as
    // for the mouse.
    if (back && back->IsDisabled()) return;
    OnReturnButton(0, back, 0);
}

// Lets the open dialogs read the message in this fixed order. Clear sets the reading back to the
// start, since the handler before may have consumed part of it. The friend notice, add friend and
// risk result dialogs are not in the list and receive nothing.
void CStateMatchLobby::OfferToDialogs(CMsg& msg) {
    for (Dialog which : {DLG_REFINE, DLG_REFINE_EX, DLG_EVENTS, DLG_MAIL, DLG_PLAYER_INFO, DLG_LOVE_HOUSE, DLG_ITEM,
                         DLG_OPTION, DLG_PARTNER_INFO, DLG_CERTIFICATE, DLG_VIP, DLG_BANGLE_SHOW}) {
        if (!m_dialogs[which]) continue;
        msg.Clear();
        m_dialogs[which]->OnMessage(msg);
    }
}

void CStateMatchLobby::OnMessage(CMsg& msg) {
    bool handled = true;
    switch (msg.GetID()) {
    case 1010: OnChannelExitAck(); break;
    // The rooms of a contest channel are the server's business: nothing here shows them.
    case 2003:
    case 2006:
    case 2007:
    case 2009:
    case 2020: break;
    case 2005: OnCreateRoomAck(msg); break;
    case 3003: OnIntoRoomAck(msg); break;
    case MSG_TIME_SAMPLE_ACK: OnTimeSampleAck(this, msg); break;
    case 2072:
        // A piece of a new server configuration; the last one is written and loaded.
        if (CServerConfig* config = CServerConfig::Instance()) config->ReceiveConfigPiece(msg);
        break;
    case 2501: OnMatchInfoAck(msg); break;
    case 2508: DisableControl("returnlubbysel"); break;
    case 2510: OnMatchLobbyInfoAck(msg); break;
    case 4059: OnStagePrizeListAck(msg); break;
    case 12021: OnPartnerExitAck(); break;
    case 12027: OnPartnerLeftNtf(); break;
    // The synthesis slot is emptied so that DriveDialogs can open a fresh one when the refine
    // closes; it does so only if that slot is free.
    case MSG_REFINE_EX_OPEN_NTF:
        if (!m_dialogs[DLG_REFINE]) OpenDialog(DLG_REFINE, new CRefineDlg());
        OpenDialog(DLG_REFINE_EX, nullptr);
        break;
    case 57010: {
        // Starts at -1 so that the value before reading cannot pass for success. The other fields
        // are read only after a result of 0, and the label changes only if they all arrived and
        // the name is empty.
        int32_t result = -1;
        uint32_t first = 0, second = 0;
        std::string name;
        CMsgReadU32(msg, result);
        if (result == 0) msg >> first >> second >> name;
        if (!msg.IsBad() && result == 0 && name.empty())
            if (auto* rank = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("charduanwei")))
                rank->SetNumber(static_cast<int32_t>(second));
        break;
    }
    default: handled = false; break;
    }
    // Ids named in the switch, even those it ignores, do not reach the social replies. Clear lets
    // them read the message from its start.
    if (!handled && m_pSocial && lobby::AnswersSocially(true, msg.GetID())) {
        msg.Clear();
        m_pSocial->OnMessage(msg);
    }
    OfferToDialogs(msg);
}

void CStateMatchLobby::OpenMailDialog(const std::string& receiver) { m_pSocialHost->OpenMail(receiver); }

void CStateMatchLobby::OnDetailClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) lobby::OpenOwnPlayerInfo(m_pSocialHost.get());
}

// An open team dialog goes first (its tips with it), then a new one.
void CStateMatchLobby::OnPartnerButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) OpenDialog(DLG_PARTNER_INFO, new CPartnerInfoDlg());
}

// An open bag stays as it is, so a second click does not throw away what the player is doing in
// it.
void CStateMatchLobby::OnItemsButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK && !m_dialogs[DLG_ITEM]) OpenDialog(DLG_ITEM, new CItemDlg());
}

void CStateMatchLobby::OnMailButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    // With the mailbox already open nothing happens, and the flashing button is left as it is.
    if (code != Ctl2D::CTL_CMD_CLICK || m_dialogs[DLG_MAIL]) return;
    HideControl("NotesButtonFlash");
    DisableControl("NotesButtonFlash");
    OpenMailDialog(std::string());
}

void CStateMatchLobby::OnSettingClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK && !m_dialogs[DLG_OPTION]) OpenDialog(DLG_OPTION, new COptionDlg());
}

void CStateMatchLobby::OnAddFriendClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK && !m_dialogs[DLG_ADD_FRIEND]) OpenDialog(DLG_ADD_FRIEND, new CAddFriendDlg());
}
