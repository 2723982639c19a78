/*
 * Runs the lobby screen from the building of its layout to the switch to the next state.
 * Load2DInterface wires the controls to their handlers, Initialize empties the old data and sends
 * the opening requests, and MainStep drives chat, social replies and dialogs. OnMessage hands an
 * answer to the room code first, then to the lobby's own cases and the social replies, and at the
 * end to the open dialogs. The dialogs live in the slots of m_dialogs, which own them and are
 * filled through OpenDialog. Leaving takes several steps: a handler records the target and starts
 * the closing effects, and MainStep asks for the new state once transition and fade are over.
 */
#include "state/lobby/StateLobby.h"

#include <algorithm>
#include <cstring>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlElement.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlStatic.h"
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
#include "data/ItemCatalog.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "data/WebRadio.h"
#include "dialog/DialogControls.h"
#include "dialog/bag/ItemDlg.h"
#include "dialog/cohabit/CohabitHouseInfoDlg.h"
#include "dialog/global/ActDlg.h"
#include "dialog/global/FriendNoticeDlg.h"
#include "dialog/global/OptionDlg.h"
#include "dialog/global/MailDlg.h"
#include "dialog/info/PetInfoDlg.h"
#include "dialog/info/PlayerDetail.h"
#include "dialog/global/RiskResultDlg.h"
#include "dialog/hall/QuickEnterDlg.h"
#include "dialog/hall/RoomCreateDlg.h"
#include "platform/core/Time.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/CompanionAvatars.h"
#include "sound/SoundPlayer.h"
#include "state/ScreenDialogs.h"
#include "state/SharedReplies.h"
#include "state/lobby/LobbyCommon.h"
#include "state/social/SocialReplies.h"
#include "store/ActPrizeCache.h"
#include "store/SmallStores.h"
#include "system/CameraMgr.h"
#include "system/FontMgr.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/ServerConfig.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

constexpr int kLobbySelectionState = 2;
constexpr int kLobbyHallState = 16;
constexpr uint32_t kLobbyFadeMs = 1000;
// Left in the state manager by OnReturnClick before it heads for the hall state.
constexpr int kLobbyEntryPageCode = 10;
constexpr uint16_t kLobbyPlayerDetailReq = 2037;
constexpr uint16_t kLobbyPlayerDetailAck = 2038;
constexpr uint16_t kLobbyClientInfoAck = 2072;

void LobbySend(const CMsg& msg) { SendToServer(msg, 1); }

void LobbyHoverOnly(const char* name) {
    if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(name))) {
        button->m_bHoverSoundOn = 1;
        button->m_bCommandSoundOn = 0;
    }
}

// True for any effect that exists and is not running, including one that was never started.
// MainStep therefore also checks that the button is still disabled before it acts. A missing
// effect never counts as finished.
bool LobbyEffectFinished(const char* name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    CUIEffect* effect = ui ? ui->FindAnimation(name) : nullptr;
    return effect && !effect->IsRunning();
}

}  // namespace

CStateLobby::CStateLobby() {
    UseSimSunChatLineFont();
    // Copied here because Load2DInterface clears the setting, while Initialize still needs to know
    // whether this was the first entry.
    if (const CUserSettings* settings = CUserSettings::Instance()) m_bFirstEntry = settings->m_byFirstEntry;
    // The gap before the mailbox is asked for again is counted from the creation of the screen.
    m_dwLastMailboxRequest = plat::timeGetTime();
    CLobbySocialHost::Hooks hooks =
        CLobbySocialHost::SlotHooks(m_dialogs, DLG_COUNT, DLG_PLAYER_INFO, DLG_ITEM, DLG_MAIL, DLG_ACTIVITY);
    // The follow-up dialogs come in through OpenDialog, so they obey the same ownership and layer
    // rules as those opened by a click.
    CLobbySocialHost::AddFollowUps(
        hooks, [this](int slot, CDlgBase* dialog) { OpenDialog(static_cast<Dialog>(slot), dialog); },
        {DLG_REFINE_EX, DLG_CERTIFICATE, DLG_VIP, DLG_BANGLE_SHOW});
    hooks.openHaulResult = [this](int32_t count, const uint32_t (&items)[5]) {
        OpenDialog(DLG_RISK_RESULT, new CRiskResultDlg(count, items));
    };
    hooks.openLoveHouseInfo = [this](const std::string& name) { OpenDialog(DLG_LOVE_HOUSE, new CCohabitHouseInfoDlg(name)); };
    // Notices are held back while the mail, item, pet or activity dialog is open.
    hooks.noticesWait = [this] {
        return m_dialogs[DLG_MAIL] || m_dialogs[DLG_ITEM] || m_dialogs[DLG_PET_INFO] || m_dialogs[DLG_ACTIVITY];
    };
    // The avatar and the pet have views of their own: the bag answers dress the one, the pet
    // answers the other.
    hooks.rebuildAvatar = [this] { ShowOwnAvatar(); };
    hooks.rebuildPet = [this] { ShowOwnPet(); };
    // The host must exist before the replies, which are built on a reference to it. Leave drops
    // the replies first and keeps the host.
    m_pSocialHost = std::make_unique<CLobbySocialHost>(SocialForm::Lobby, std::move(hooks));
    m_pSocial = std::make_unique<CSocialReplies>(*m_pSocialHost);
    // The first mailbox answer brings the item bag along (and its notices, and the box closed).
    m_pSocial->hall.bagRefresh = true;
}

CStateLobby::~CStateLobby() { DeleteDialogs(); }

// Puts a dialog into a slot and takes ownership of it, or closes the slot when given null. The
// previous dialog is deleted, so callers must not use a pointer to it afterwards. With a call such
// as OpenDialog(DLG_ITEM, new CItemDlg()) the new dialog is already built before the old one is
// deleted.
void CStateLobby::OpenDialog(Dialog which, CDlgBase* dialog) {
    delete m_dialogs[which];
    // The slot is cleared at once because CloseLayerHolder is given the slots and may call back
    // into OpenDialog; it must not meet a deleted dialog there.
    m_dialogs[which] = nullptr;
    if (dialog)
        screen_dialogs::CloseLayerHolder(m_dialogs, DLG_COUNT, which, [this](int other) { OpenDialog(static_cast<Dialog>(other), nullptr); });
    // Stored last, after the dialog that held the layer has been closed.
    m_dialogs[which] = dialog;
}

// The loop takes each slot by reference and nulls it, so the destructor finds nothing left to
// delete after MainStep has already called this.
void CStateLobby::DeleteDialogs() {
    for (CDlgBase*& dialog : m_dialogs) {
        delete dialog;
        dialog = nullptr;
    }
}

// Counterpart of the test in Leave: the lobby pictures are kept on the way to the server
// selection, so they need no loading when the player comes back from there. Without a state
// manager they are loaded.
void CStateLobby::Prepare() {
    const CStateMgr* states = CStateMgr::Instance();
    if (!states || states->GetPrevStateId() != kLobbySelectionState) lobby::Pics("Lobby\\", true);
}

void CStateLobby::Load2DInterface() {
    // The interface pack stays selected until both finder methods have run; ResetPack comes after
    // them.
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->CreateMainScreenForState(STATE_ID);
        // The main screen starts disabled, so its buttons take no input while the lobby is still
        // being set up.
        ui->EnableMainScreen(false);
    }
    FindControls();
    FindRoomCells();
    ResetPack();
    // The options open by themselves on the first entry only. Clearing the setting keeps the next
    // lobby from doing it again.
    if (CUserSettings* settings = CUserSettings::Instance(); settings && settings->m_byFirstEntry) {
        OpenDialog(DLG_OPTION, new COptionDlg());
        settings->m_byFirstEntry = 0;
    }
    // Every step of the pet's bubble is armed from the start.
    m_petBubble.Reset(plat::timeGetTime(), true);
}

// Binds the handlers and sets what is visible at the start. The start values have to match what
// the click handlers assume, above all for the pairs of buttons that replace each other.
void CStateLobby::FindControls() {
    HideControl("Xmas0");
    HideControl("xmas1");
    ShowControl("normal", true);
    if (const CRoomInfo* room = CRoomInfo::Instance()) {
        SetLabelText("server", room->channelGroupName);
        SetLabelText("channel", room->channelName);
    }
    BindClick("web1", this, &CStateLobby::OnWebClick);
    HideControl("web1");
    BindClick("AvtShow", this, &CStateLobby::OnAvtShowClick);
    HideControl("AvtShow");
    BindClick("ListShow", this, &CStateLobby::OnListShowClick);
    ShowControl("ListShow", true);
    SetControlTipText("Pet", "伙伴");
    HideControl("Bubble");
    if (auto* shortcut = dynamic_cast<Ctl2D::CCtlElement*>(FindControl("shortcut")))
        shortcut->Listeners<Ctl2D::CTL_EVT_KEYDOWN>().PushBack(Ctl2D::MakeDelegate(this, &CStateLobby::OnShortcutKey));
    for (const char* chat : {"AllChatList", "FriendChatList", "FamilyChatList"}) lobby::Shadow(chat, 0xFF373737, 1);
    // The screen starts on the list and chat of all users, so the other ones are both hidden and
    // disabled.
    for (const char* hidden : {"FriendChatList", "FamilyChatList", "FriendList", "FamilyList", "BlackList"}) {
        HideControl(hidden);
        DisableControl(hidden);
    }
    ShowControl("AllUserList", true);
    lobby::BindPickedRows(this, &CStateLobby::OnUserRowSelect, &CStateLobby::OnChatLineSelect);
    // The four lists share one handler, which finds the right list by the selected tab and not by
    // the source of the event.
    for (const char* list : {"AllUserList", "FriendList", "FamilyList", "BlackList"})
        if (auto* rows = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl(list)))
            rows->RightPressListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateLobby::OnPlayerListMenu));
    BindClick("createroom", this, &CStateLobby::OnCreateRoomClick);
    BindClick("entershop", this, &CStateLobby::OnEnterShopClick);
    BindClick("community", this, &CStateLobby::OnCommunityClick);
    BindClick("entermyhouse", this, &CStateLobby::OnEnterMyHouseClick);
    BindClick("3dentermyhouse", this, &CStateLobby::On3DEnterMyHouseClick);
    for (const char* hover : {"createroom", "entershop", "community", "entermyhouse", "NotesButton", "NotesButtonFlash",
                              "ItemsButton", "returnlubbysel", "DetailButton", "BroadStationClose", "qiuckintoroom",
                              "actandprize", "setting", "Pet"})
        LobbyHoverOnly(hover);
    // These keep their click sound and get the hover sound; the two view buttons click silently.
    for (const char* hover : {"BroadStation", "help", "showwaitroom", "showallroom", "chatmode"})
        if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(hover))) button->m_bHoverSoundOn = 1;
    for (const char* quiet : {"AvtShow", "ListShow"})
        if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(quiet))) button->m_bCommandSoundOn = 0;
    // The flashing mail button starts hidden and disabled; OnMailButtonClick puts it back into
    // this state when the mail is opened.
    HideControl("NotesButtonFlash");
    DisableControl("NotesButtonFlash");
    for (const char* mail : {"NotesButton", "NotesButtonFlash"}) BindClick(mail, this, &CStateLobby::OnMailButtonClick);
    BindClick("ItemsButton", this, &CStateLobby::OnItemsButtonClick);
    BindClick("Pet", this, &CStateLobby::OnPetButtonClick);
    BindClick("DetailButton", this, &CStateLobby::OnDetailClick);
    BindClick("returnlubbysel", this, &CStateLobby::OnReturnClick);
    SetControlTipText("returnlubbysel", "返回");
    // The player's values are blank until the data has come, so no sample text from the layout is
    // seen.
    for (const char* label : {"charname", "charlevel", "charscore", "charM", "charG", "charP", "charrank", "charwinrate",
                              "charduanwei", "charexprate", "charY", "AUcharperformance", "charperformance"})
        SetLabelText(label, "");
    HideControl("charY");
    const CWebRadio* radio = CWebRadio::Instance();
    // A radio that exists and is not ready is taken as playing. Exactly one of the two radio
    // buttons is then shown; without a radio object it is the one that opens it.
    const bool playing = radio && !radio->IsReady();
    BindClick("BroadStation", this, &CStateLobby::OnRadioOpenClick);
    SetControlTipText("BroadStation", "打开电台");
    ShowControl("BroadStation", !playing);
    BindClick("BroadStationClose", this, &CStateLobby::OnRadioCloseClick);
    SetControlTipText("BroadStationClose", "关闭电台");
    ShowControl("BroadStationClose", playing);
    BindClick("help", this, &CStateLobby::OnHelpClick);
    SetControlTipText("help", "帮助");
    for (const char* tab : {"AllUserButton", "FriendButton", "FamilyButton", "BlacklistButton"})
        BindClick(tab, this, &CStateLobby::OnUserTabClick);
    if (auto* all = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("AllUserButton"))) all->SetChecked(true);
    const CFriendNoticeQueue* notices = CFriendNoticeQueue::Instance();
    ShowControl("FriendNotice", notices && notices->GetCount() > 0);
    // The lobby starts in the waiting view: its button is checked and hidden, the same state that
    // OnShowWaitRoomClick leaves behind.
    if (auto* wait = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("showwaitroom"))) wait->SetChecked(true);
    HideControl("showwaitroom");
    BindClick("showwaitroom", this, &CStateLobby::OnShowWaitRoomClick);
    BindClick("showallroom", this, &CStateLobby::OnShowAllRoomClick);
    BindClick("qiuckintoroom", this, &CStateLobby::OnQuickEnterClick);
    BindClick("actandprize", this, &CStateLobby::OnActAndPrizeClick);
    SetControlTipText("setting", "选项");
    BindClick("setting", this, &CStateLobby::OnSettingClick);
    BindClick("AddFriend", this, &CStateLobby::OnAddFriendClick);
    // The end of the closing transition sets m_bCloseDone, which MainStep waits for. A layout
    // without this effect gets no listener, so the leaving code sets the flag itself.
    if (CVogUIMgr* ui = CVogUIMgr::Instance())
        if (CUIEffect* close = ui->FindAnimation("tranwin12"))
            close->FinishListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateLobby::OnCloseTransitionEnd));
    // This window stays hidden until OnListShowClick brings it in.
    HideControl("win3");
    m_wheelWindows.Bind({"win3", "win1", "win4"});
    if (auto* pet = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("PetAvatarShow"))) pet->SetViewMode(5);
    if (auto* avatar = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvatarShow"))) {
        avatar->SetModelOffset(-15.0f, -5.0f, 0.0f);
        avatar->SetRootScale(2.1f);
    }
}

// Clears room, players and scene before the first request goes out, so the answers fill empty
// stores and nothing from the last screen mixes with them.
void CStateLobby::Initialize() {
    m_bInitialized = 1;
    // A lobby screen: the waiting room announces entries by fame.
    if (CPlayerMgr* players = CPlayerMgr::Instance()) players->entryAnnounceFlag = 1;
    lobby::AttachChat("win4");
    if (CUserSettings* settings = CUserSettings::Instance()) settings->m_byTutorialProgress = 255;
    if (CRoomInfo* room = CRoomInfo::Instance()) room->Reset();
    if (CPlayerMgr* players = CPlayerMgr::Instance()) players->Clear();
    if (g_pSceneMgr) g_pSceneMgr->ClearScene();
    if (CItemCatalog* catalog = CItemCatalog::Instance()) catalog->LoadItemInfo();

    LobbySend(CMsg(2000));
    // Sent on later entries only; the copy from the constructor is used because the setting itself
    // is already cleared.
    if (!m_bFirstEntry) LobbySend(CMsg(2073));
    for (uint16_t id : {2010, 2002, 2031}) LobbySend(CMsg(id));
    // Without a configuration the message still carries an empty string and a zero, so that it
    // does not go out without its fields.
    CMsg info(2071);
    if (const CServerConfig* config = CServerConfig::Instance())
        config->WriteClientInfo(info);
    else
        info << std::string() << uint32_t{0};
    LobbySend(info);
    CMsg prizes(2088);
    std::string stamp;
    if (const CActPrizeCache* cache = CActPrizeCache::Instance()) stamp = cache->GetData().header;
    // Sends the cached header up to its first zero byte, but at most 10 bytes. A zero at index 4
    // gives 4 bytes; without a zero, find returns the largest size_t and the limit of 10 applies.
    // An empty cache sends an empty string.
    prizes << stamp.substr(0, std::min(stamp.find('\0'), size_t{10}));
    LobbySend(prizes);
    for (uint16_t id : {2098, 2090, 2059}) LobbySend(CMsg(id));
    CMsg mail(6000);
    CMsgWriteU8(mail, 0);
    LobbySend(mail);

    lobby::Box(0, "与服务器连接中……");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->ReverseFade();
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(3);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(false);
    // Back from a room, a dance or the shop, the lobby plays a new track.
    const CStateMgr* states = CStateMgr::Instance();
    // Without a state manager the value is -1, which matches none of the states below, so the
    // music is left alone.
    const int previous = states ? states->GetPrevStateId() : -1;
    if (previous == 6 || previous == 10 || previous == 14)
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) {
            sound->m_bgmRestart = true;
            sound->m_bgmOff = false;
        }
}

// Releases what belongs to this screen: the call card, the mail store, the chat panel and the
// social replies.
void CStateLobby::Leave() {
    // An open call card goes with the screen, as on every other one.
    if (CStateMgr* states = CStateMgr::Instance()) states->SetCallCardDialog(nullptr);
    if (CMailStore* mails = CMailStore::Instance()) mails->Clear();
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->ReleasePanel();
    m_pSocial.reset();  // its lists and menus belong to the layout that goes now
    const CStateMgr* states = CStateMgr::Instance();
    // The pictures are released unless the server selection comes next. Prepare relies on this and
    // skips the loading when the player returns from there, so the two conditions must be changed
    // together.
    if (!states || states->GetCurStateId() != kLobbySelectionState) {
        lobby::Pics("Lobby\\", false);
        lobby::Pics("lobbysel\\", false);
    }
}

// Starts leaving for the given state with the given sound effect. The switch itself is made by
// MainStep, so the screen goes on running and answering messages until transition and fade are
// done. The box put up here is empty; a caller that wants a text sets it after this call.
void CStateLobby::LeaveFor(int state, int sound) {
    lobby::Box(0, "");
    lobby::RestartClosing();
    if (CSoundPlayer* player = CSoundPlayer::Instance()) player->PlayEffect(sound);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->FadeOut(kLobbyFadeMs);
    m_nNextState = state;
    m_bLeaving = 1;
    // Without the closing transition in the layout the lobby leaves once the fade is over.
    if (CVogUIMgr* ui = CVogUIMgr::Instance(); !ui || !ui->FindAnimation("tranwin12")) m_bCloseDone = 1;
}

void CStateLobby::OnCloseTransitionEnd(CUIEffect*) { m_bCloseDone = 1; }

// A row without a name changes nothing, so the last selected player and row stay valid.
void CStateLobby::OnUserRowSelect(Ctl2D::CCtlElement*, int32_t row) {
    std::string name = lobby::WhisperFromPlayerRow(row);
    if (name.empty()) return;
    m_strSelectedName = std::move(name);
    m_nSelectedRow = row;
}

// The selected tab is the index into kLists, so their order must match the tabs: tab 2 reads
// FamilyList. A negative tab means that none is selected, and then nothing is opened.
void CStateLobby::OnPlayerListMenu(Ctl2D::CCtlElement*, int32_t row) {
    static const char* const kLists[] = {"AllUserList", "FriendList", "FamilyList", "BlackList"};
    const int tab = lobby::SelectedTab();
    auto* list = tab < 0 ? nullptr : dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl(kLists[tab]));
    std::string name;
    if (!list || !list->GetItemText(row, 0, name)) return;
    m_strSelectedName = name;
    m_nSelectedRow = row;
    if (m_pSocialHost) m_pSocialHost->OpenPlayerInfo(name, 1);
}

void CStateLobby::OnChatLineSelect(Ctl2D::CCtlElement* source, int32_t) {
    Ctl2D::CCtlBase* friends = FindControl("FriendChatList");
    // The flag is true only when the line was picked in the friend chat while that list is
    // visible. Comparing the source first also keeps a missing friend list from being used.
    lobby::WhisperFromChatLine(source && source == friends && friends->IsShown());
}

void CStateLobby::OnShortcutKey(uint32_t key, uint32_t, Ctl2D::CCtlElement*) {
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->OnKeyDown(static_cast<int32_t>(key));
}

// Waits for the complete room list, and a creation dialog that is already open is left as it is.
void CStateLobby::OnCreateRoomClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !m_rooms.IsListComplete() || m_dialogs[DLG_ROOM_CREATE]) return;
    OpenDialog(DLG_ROOM_CREATE, new CRoomCreateDlg());
}

// Not opened while a join is under way, since the search it starts would send a second request.
void CStateLobby::OnQuickEnterClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_bJoinPending || m_dialogs[DLG_QUICK_ENTER]) return;
    OpenDialog(DLG_QUICK_ENTER, new CQuickEnterDlg());
}

// The dialog opens only while message 2099 has reported an activity. The request goes out first,
// but its answer is handed over later by OnMessage, when the dialog is already in its slot.
void CStateLobby::OnActAndPrizeClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    if (!m_bActivityOpen) {
        lobby::Box(1, "此时段无活动或者活动未处于激活状态!");
        return;
    }
    LobbySend(CMsg(CActDlg::MSG_ACTIVITY_REQ));
    OpenDialog(DLG_ACTIVITY, new CActDlg());
}

void CStateLobby::OnEnterShopClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) LeaveFor(14, 230);
}

void CStateLobby::OnEnterMyHouseClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) LeaveFor(15, 230);
}

void CStateLobby::OnCommunityClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) LeaveFor(22, 230);
}

void CStateLobby::On3DEnterMyHouseClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) LeaveFor(21, 3);
}

void CStateLobby::OnHelpClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // Help and web page lead to the same state 17; the page kind, 5 here and 7 in OnWebClick, is
    // what tells them apart, so it is set before leaving.
    if (CUserSettings* settings = CUserSettings::Instance()) settings->m_byWebPageKind = 5;
    LeaveFor(17, 230);
}

void CStateLobby::OnWebClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    if (CUserSettings* settings = CUserSettings::Instance()) {
        settings->m_byWebPageKind = 7;
        // The account name is percent-encoded because it becomes part of a query, where characters
        // such as & or a space would otherwise break it.
        settings->m_strWebQuery = "id=" + lobby::PercentEncode(settings->m_strAccountName);
    }
    LeaveFor(17, 230);
}

// The box names the server selection, but the way leads to the community hall.
void CStateLobby::OnReturnClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    // Goes through the steps of LeaveFor on its own, because it shows a text, resets the camera
    // and leaves an entry page code for the hall.
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    lobby::Box(0, "退回服务器选择界面……");
    lobby::RestartClosing();
    if (g_pCameraMgr) g_pCameraMgr->Reset();
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(230);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->FadeOut(kLobbyFadeMs);
    if (CStateMgr* states = CStateMgr::Instance()) states->m_nEntryPageCode = kLobbyEntryPageCode;
    m_nNextState = kLobbyHallState;
    m_bLeaving = 1;
    if (CVogUIMgr* ui = CVogUIMgr::Instance(); !ui || !ui->FindAnimation("tranwin12")) m_bCloseDone = 1;
}

void CStateLobby::OnRadioOpenClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    if (CWebRadio* radio = CWebRadio::Instance()) radio->Start();
    HideControl("BroadStation");
    ShowControl("BroadStationClose", true);
}

void CStateLobby::OnRadioCloseClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    if (CWebRadio* radio = CWebRadio::Instance()) radio->Stop();
    ShowControl("BroadStation", true);
    HideControl("BroadStationClose");
}

// Brings the avatar view back. ListShow appears disabled, and MainStep enables it and shows the
// avatar once AvtToUI2 has ended, so the two effects cannot be started across each other.
void CStateLobby::OnAvtShowClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    lobby::RestartEffect("AvtToUI2");
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(230);
    ShowControl("ListShow", true);
    DisableControl("ListShow");
    HideControl("AvtShow");
}

// The opposite way: the avatar is hidden at once, before the effect runs, and AvtShow stays
// disabled until MainStep sees the end of AvtToUI1.
void CStateLobby::OnListShowClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    ShowControl("win3", true);
    ShowControl("AvtShow", true);
    DisableControl("AvtShow");
    HideControl("ListShow");
    HideControl("AvatarShow");
    lobby::RestartEffect("AvtToUI1");
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(231);
}

void CStateLobby::OnUserTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    lobby::SelectTab(source, [this] { OpenDialog(DLG_FRIEND_NOTICE, new CFriendNoticeDlg()); });
}

// The pet bag has been stored by the player manager: the own pet's corner shows the pet, or the
// button that leads to the pets.
void CStateLobby::ShowPetView() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    // A missing manager, a missing own player and a player without a current pet all lead to the
    // button view.
    const bool hasPet = players && players->ownPlayer && players->ownPlayer->currentPet;
    if (hasPet) {
        ShowControl("PetBG", true);
        DisableControl("PetBG");
        HideControl("PetShow");
        ShowControl("PetAvatarShow", true);
    } else {
        ShowControl("Pet", true);
        HideControl("PetBG");
        ShowControl("PetShow", true);
        HideControl("PetAvatarShow");
    }
    HideControl("expre");
}

// Shows the own avatar alone or, for a player with a partner, asks for the partner's record and
// returns. In that case the view is filled later by OnPlayerDetailAck.
void CStateLobby::ShowOwnAvatar() {
    auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvatarShow"));
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (!view || !own) return;
    if (own->partnerName[0] != '\0') {
        // A couple is shown together once the partner's record comes.
        m_bPartnerRequested = 1;
        CMsg request(kLobbyPlayerDetailReq);
        // The name field may be full to its last byte with no terminator, so the length is limited
        // to the size of the field.
        request << std::string(own->partnerName, strnlen(own->partnerName, sizeof own->partnerName));
        LobbySend(request);
        return;
    }
    SelectPack("Datas\\Avatar.bin");
    CAvatar* avatar = CreateAvatarFromPlayer(*own, false, true, false);
    // Reset before the null test, so the avatar pack does not stay selected when the creation
    // fails.
    ResetPack();
    if (!avatar) return;
    view->SetModel(avatar, own->gender == 1 ? 1 : 0);
    view->SetYaw(-30.0f);
    view->SetMotion(3, true);
}

// Second half of ShowOwnAvatar for a couple. The answer is read into local records, so the stored
// players are not changed by it.
void CStateLobby::OnPlayerDetailAck(CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad() || result != 0) return;
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    PartTypeLookup partType;
    // Without a player manager the lookup stays an empty function.
    if (players) partType = [players](int32_t id) { return players->GetPartType(id); };
    // Only the avatar is needed: the record is read as far as the partner's form goes.
    CPlayerInfo partner;
    PlayerDetailExtra extra;
    CPetInfo pets[16];
    if (!ReadPlayerDetailBody(msg, partner, extra, pets, true, own ? own->name : "", partType)) {
        LOG_WARNING("CStateLobby::OnPlayerDetailAck", "a damaged player detail answer was dropped");
        return;
    }
    // Only the partner that was asked for is accepted. A detail answer for another player, or a
    // second one after the flag is cleared, leaves the avatar view as it is.
    if (!own || !m_bPartnerRequested || std::strncmp(partner.name, own->partnerName, sizeof own->partnerName) != 0)
        return;
    m_bPartnerRequested = 0;
    ShowCoupleAvatars(dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvatarShow")), *own, partner);
}

// Builds both avatars before touching the view. If one fails, both are deleted and the view keeps
// what it showed; deleting a null pointer does nothing.
void CStateLobby::ShowCoupleAvatars(Ctl2D::CCtlAvtShow* view, const CPlayerInfo& own, const CPlayerInfo& partner) {
    if (!view) return;
    SelectPack("Datas\\Avatar.bin");
    CAvatar* other = CreateAvatarFromPlayer(partner, false, true, false);
    CAvatar* self = CreateAvatarFromPlayer(own, false, true, false);
    ResetPack();
    if (!other || !self) {
        delete other;
        delete self;
        return;
    }
    // Gender 1 picks motion 22. The other case picks motion 23 and also moves the models, so
    // offset and motion belong together.
    const uint8_t male = own.gender == 1 ? 1 : 0;
    view->SetModelPairMode3(self, other, male);
    view->SetYaw(-30.0f);
    if (!male) view->SetModelOffset(-8.0f, -10.0f, 0.0f);
    view->SetMotion(male ? 22 : 23, true);
}

// Shows the current pet with its scale and motion. Without a pet the method returns early and does
// not clear the view.
void CStateLobby::ShowOwnPet() {
    auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("PetAvatarShow"));
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    CPetInfo* pet = own ? own->currentPet : nullptr;
    if (!view || !pet) return;
    SelectPack("Datas\\PetAvatar.bin");
    view->SetModelKeepMode(CreatePetAvatar(*pet, false, 0));
    SetPetModelScale(view, pet);
    const int32_t id = pet->petValueA;
    // The id picks the motion: below 1000120 it is set by the id alone, above 1000121 it comes
    // from a pack of its own and also depends on petByteB. The two ids in between get no motion
    // here.
    if (id < 1000120) {
        view->SetMotionByItem(0, id, true, true);
    } else if (id > 1000121) {
        SelectPack("Datas\\petmotion.bin");
        view->SetMotionByItemEx(0, id, true, true, pet->petByteB);
    }
    // Resets whichever of the two packs was selected last.
    ResetPack();
}

// Models are scaled by 2.5 except for ids 1000122 and 1000123, where petByteB decides: 2 gives
// 1.5, 3 gives 1.0 and any other value stays at 2.5. A view without a model only gets its offset
// and root scale.
void CStateLobby::SetPetModelScale(Ctl2D::CCtlAvtShow* view, const CPetInfo* pet) {
    if (!view || !pet) return;
    view->SetModelOffset(0.0f, 0.0f, 0.0f);
    view->SetRootScale(3.0f);
    float scale = 2.5f;
    if (pet->petValueA == 1000122 || pet->petValueA == 1000123)
        scale = pet->petByteB == 2 ? 1.5f : pet->petByteB == 3 ? 1.0f : 2.5f;
    if (CAvatar* model = view->GetAvatar()) model->SetScale(plat::D3DXVECTOR3(scale, scale, scale));
}

void CStateLobby::DriveDialogs() {
    DriveRoomDialogs();
    for (int i = 0; i < DLG_COUNT; ++i) {
        // The mail dialog is driven inside the second condition. While it stays open that
        // condition is false and control reaches the third, which must exclude DLG_MAIL or the
        // dialog would be driven twice in one step. The other three exclusions are the slots that
        // DriveRoomDialogs has already handled.
        if (i == DLG_PLAYER_INFO)
            lobby::DrivePlayerInfoSlot(m_dialogs[i], m_pSocialHost.get(), "CStateLobby::ProcessPlayerInfo");
        else if (i == DLG_MAIL && lobby::DriveDialog(m_dialogs[i]) && m_pSocial)
            m_pSocial->invites.OnMailDialogClosed();
        else if (i != DLG_MAIL && i != DLG_QUICK_ENTER && i != DLG_PASSWORD && i != DLG_ROOM_INFO)
            lobby::DriveDialog(m_dialogs[i]);
    }
    lobby::HideReadFriendNotices(m_dialogs[DLG_FRIEND_NOTICE] != nullptr);
}

// One step of the screen. The order matters at the end: dialogs and replies are still served while
// the lobby is leaving, and the switch comes last because it deletes the dialogs.
void CStateLobby::MainStep() {
    // Enabled once the effect is over. The test for a disabled button keeps this from being
    // repeated in each later step, when the effect still counts as finished.
    if (LobbyEffectFinished("AvtToUI1")) {
        if (auto* avt = dynamic_cast<Ctl2D::CCtlElement*>(FindControl("AvtShow")); avt && avt->IsDisabled())
            avt->Enable(true);
    }
    if (LobbyEffectFinished("AvtToUI2")) {
        if (auto* list = dynamic_cast<Ctl2D::CCtlElement*>(FindControl("ListShow")); list && list->IsDisabled()) {
            list->Enable(true);
            ShowControl("AvatarShow", true);
        }
    }
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayBgm(0);
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->Update();
    m_petBubble.RunOnScreen(plat::timeGetTime());
    if (m_pSocial) m_pSocial->Step();
    DriveDialogs();
    lobby::RequestMailboxAgain(m_dialogs[DLG_MAIL] != nullptr, m_dwLastMailboxRequest, MAILBOX_GAP_MS);
    // The entry effects start in the first step rather than in Initialize, and the flag keeps them
    // from starting again.
    if (!m_bOpened) {
        m_bOpened = 1;
        for (const char* effect : {"tranwin11", "tranwin21", "tranwin41"}) lobby::RestartEffect(effect);
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(231);
    }
    // Nothing is switched before the closing transition is reported as done, and nothing again
    // once the request has been made.
    if (!m_bCloseDone || m_bSwitchRequested) return;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // Waits only while a fade is really running. A missing interface manager, or a fade that never
    // started, does not hold the lobby back.
    if (ui && !ui->IsFadedOut() && ui->IsFading()) return;
    DeleteDialogs();
    if (m_bLeaving)
        if (CBackgroundMgr* backgrounds = CBackgroundMgr::Instance()) backgrounds->Request(m_nNextState);
    // One request: a state the program does not build leaves this screen on, asking again.
    if (CStateMgr* states = CStateMgr::Instance(); states && m_nNextState > 0) states->RequestState(m_nNextState);
    m_bSwitchRequested = 1;
}

// Closes one dialog at a time: the open one with the lowest slot number up to DLG_ROOM_INFO is
// asked to close, and the rest wait for the next press. Slots after that are not looked at. With
// none open, going back acts like a click on the return button.
void CStateLobby::OnBack() {
    for (int i = 0; i <= DLG_ROOM_INFO; ++i) {
        if (m_dialogs[i]) {
            m_dialogs[i]->RequestClose();
            return;
        }
    }
    OnReturnClick(Ctl2D::CTL_CMD_CLICK, dynamic_cast<Ctl2D::CCtlElement*>(FindControl("returnlubbysel")), 0);
}

void CStateLobby::OfferToDialogs(CMsg& msg) {
    // The room creation hears the love-house answer it asked for, as it does in the hall.
    for (Dialog which : {DLG_MAIL, DLG_PLAYER_INFO, DLG_ITEM, DLG_ROOM_INFO, DLG_PET_INFO, DLG_ACTIVITY, DLG_OPTION,
                         DLG_REFINE_EX, DLG_CERTIFICATE, DLG_VIP, DLG_BANGLE_SHOW, DLG_LOVE_HOUSE, DLG_ROOM_CREATE}) {
        if (!m_dialogs[which]) continue;
        // Each dialog reads from the message, so it is set back before the next one gets it.
        msg.Clear();
        m_dialogs[which]->OnMessage(msg);
    }
}

// The handled flag only decides whether the social replies see the message. The open dialogs are
// offered it in any case, even after a handler above has taken it.
void CStateLobby::OnMessage(CMsg& msg) {
    bool handled = OnRoomMessage(msg);
    if (!handled) {
        handled = true;
        switch (msg.GetID()) {
        case MSG_TIME_SAMPLE_ACK: OnTimeSampleAck(this, msg); break;
        case MSG_ACTIVITY_PRIZE_ACK: OnActivityPrizeAck(this, msg); break;
        case 2099: {
            uint32_t flag = 0;
            CMsgReadU32(msg, flag);
            // Both 0 and 0xFFFFFFFF mean that no activity is open; any other value, such as 1,
            // opens it. A message that is too short keeps the last known state.
            if (!msg.IsBad()) m_bActivityOpen = flag != 0 && flag != 0xFFFFFFFFu ? 1 : 0;
            break;
        }
        // Counts as handled, so it does not reach the social replies, though the dialogs still get
        // it.
        case 2091: break;
        case kLobbyClientInfoAck:
            // A piece of a new server configuration; the last one is written and loaded.
            if (CServerConfig* config = CServerConfig::Instance()) config->ReceiveConfigPiece(msg);
            break;
        case kLobbyPlayerDetailAck:
            OnPlayerDetailAck(msg);
            break;
        case 11015:
            ShowPetView();
            handled = false;  // the shared pet replies read it too
            break;
        default: handled = false; break;
        }
    }
    if (!handled && m_pSocial && lobby::AnswersSocially(false, msg.GetID())) {
        // Set back first, because a handler above may already have read part of the message.
        msg.Clear();
        m_pSocial->OnMessage(msg);
    }
    OfferToDialogs(msg);
}

void CStateLobby::OpenMailDialog(const std::string& receiver) { m_pSocialHost->OpenMail(receiver); }

// An open item dialog is kept. Opening it again would make OpenDialog delete it and start afresh.
void CStateLobby::OnItemsButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK && !m_dialogs[DLG_ITEM]) OpenDialog(DLG_ITEM, new CItemDlg());
}

void CStateLobby::OnDetailClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) lobby::OpenOwnPlayerInfo(m_pSocialHost.get());
}

void CStateLobby::OnPetButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK && !m_dialogs[DLG_PET_INFO]) OpenDialog(DLG_PET_INFO, new CPetInfoDlg());
}

// Opening the mail by either of the two buttons stops the flashing. The empty name opens the mail
// without a receiver.
void CStateLobby::OnMailButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_dialogs[DLG_MAIL]) return;
    HideControl("NotesButtonFlash");
    DisableControl("NotesButtonFlash");
    OpenMailDialog(std::string());
}

void CStateLobby::OnSettingClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK && !m_dialogs[DLG_OPTION]) OpenDialog(DLG_OPTION, new COptionDlg());
}

void CStateLobby::OnAddFriendClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK && !m_dialogs[DLG_ADD_FRIEND]) OpenDialog(DLG_ADD_FRIEND, new CAddFriendDlg());
}
