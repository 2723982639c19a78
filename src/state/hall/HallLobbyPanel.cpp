// The hall's lobby panel: its controls, the six room cells and the two room views.
#include <cstdio>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/UIEffect.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/ActiveDegree.h"
#include "dialog/DialogControls.h"
#include "dialog/global/EventInquiresDlg.h"
#include "dialog/hall/RoomInFormationDlg.h"
#include "platform/core/Time.h"
#include "sound/SoundPlayer.h"
#include "state/hall/HallSocialHost.h"
#include "state/hall/StateCommunityHall.h"
#include "state/lobby/LobbyCommon.h"
#include "state/social/SocialReplies.h"
#include "store/SmallStores.h"
#include "system/LocalClock.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

// Name colour for rooms of kind 0. The next two colour the mode label: kLobbySpecialColour when
// specialMode is not 0, kLobbyModeColour otherwise.
constexpr uint32_t kLobbyKindZeroColour = 0xFF821438;
constexpr uint32_t kLobbySpecialColour = 0xFFBAFF00;
constexpr uint32_t kLobbyModeColour = 0xFFEDECA0;
constexpr uint32_t kHallPanelFadeMs = 1000;
// The channelGroup value for which LoadLobbyInterface disables the room cells and seven of the
// panel's buttons.
constexpr int kLobbyServerLimited = 8;

// Builds a control name from a pattern with one or two %d: "roomplayer%d_%d" with 2 and 1 gives
// "roomplayer2_1". A pattern with a single %d ignores b. Names longer than 63 characters are cut,
// so the lookup would then miss the control.
std::string LobbyName(const char* format, int a, int b = 0) {
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

// Gives null both when no control has the name and when the control is not a label, so callers
// need only one test.
Ctl2D::CCtlLabel* LobbyLabel(const std::string& name) { return dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name)); }

// The frames of a picture of the "StateCommunityHall\" set; nothing while it is not loaded.
void LobbySetPicture(const std::string& control, const char* picture) {
    SetControlPicture(control, std::string("StateCommunityHall\\") + picture);
}

// A missing control is skipped silently, so this can be called for names that a layout may leave
// out.
void LobbyShadow(const std::string& name, uint32_t mode, uint32_t colour) {
    if (Ctl2D::CCtlBase* control = FindControl(name)) {
        control->SetShadowMode(mode);
        control->m_dwShadowColor = colour;
    }
}

// The panel's buttons say when the pointer comes over them; most stay silent when pressed.
void LobbyButtonSounds(const char* name, bool hover, bool press) {
    if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(name))) {
        button->m_bHoverSoundOn = hover ? 1 : 0;
        button->m_bCommandSoundOn = press ? 1 : 0;
    }
}

// Also empties the label, so any value it should show has to be set after this call.
void LobbyBold(const std::string& name) {
    if (auto* label = LobbyLabel(name)) {
        label->SetText("");
        label->SetBold();
    }
}

// The position in this table is the badge number that LobbyBadgeShown switches on. Moving or
// inserting an entry means renumbering the cases there.
const char* const kHallPanelBadges[] = {"Ring%d", "Diamond%d", "MasterDouble%d", "Cairen%d",
                                    "fmwar%d", "LTRoom%d", "FriendRoom%d", "swmaster%d"};

// No kind appears in two cases, so a room shows at most one badge: kind 10 lights only badge 5
// (LTRoom), and kind 0 lights none. The last table entry falls to default, so a ninth badge would
// need its own case before it.
bool LobbyBadgeShown(int badge, uint8_t kind) {
    switch (badge) {
    case 0: return kind == 1;
    case 1: return kind == 2;
    case 2: return kind == 6;
    case 3: return kind == 7;
    case 4: return kind == 8;
    case 5: return kind == 9 || kind == 10 || kind == 11;
    case 6: return kind == 15;
    default: return kind == 101;
    }
}

}  // namespace

// Puts the panel's members back to their starting values and takes down any overlay dialog. The
// top row returns to 0 together with the reset of the room table, so the scroll place never refers
// to rows of the old list.
void CStateCommunityHall::ResetLobbyPanelData() {
    if (CStateMgr* states = CStateMgr::Instance()) states->SetOverlayDialog(nullptr);
    m_bLobbyLeave = 0;
    m_bJoinPending = 0;
    m_bQuickEnter = 0;
    m_triedRooms.clear();
    m_nLevelPrize = -1;
    m_nOnlinePrize = -1;
    m_nTopRow = 0;
    m_dwMailCheckTime = LocalTimeNow();
    m_rooms.Reset();
}

// Prepares the controls of a layout that must already be loaded, since everything is looked up by
// name. It sets what is shown at first, binds the handlers, checks the room cells and starts the
// helpers. A missing required cell control raises an error, while optional ones such as the scroll
// bar or the avatar are skipped.
void CStateCommunityHall::LoadLobbyInterface() {
    const CRoomInfo* room = CRoomInfo::Instance();
    // Stays false when there is no room info, so the panel then opens with its controls enabled as
    // usual.
    const bool limited = room && room->channelGroup == kLobbyServerLimited;
    HideControl("normal");
    for (int i = 0; i < ROOM_CELLS; ++i)
        if (limited) DisableControl(LobbyName("room%d", i));
    if (room) {
        SetLabelText("server", room->channelGroupName);
        SetLabelText("channel", room->channelName);
        if (auto* channel = LobbyLabel("channel")) channel->SetBold();
    }
    HideControl("AvtShow");
    ShowControl("ListShow", true);
    SetControlTipText("Pet", "伙伴");
    HideControl("Bubble");
    // FindControl returns the base control type, while listeners belong to CCtlElement, hence the
    // cast. It yields null for a missing control too.
    if (auto* shortcut = dynamic_cast<Ctl2D::CCtlElement*>(FindControl("shortcut")))
        shortcut->Listeners<Ctl2D::CTL_EVT_KEYDOWN>().PushBack(
            Ctl2D::MakeDelegate(this, &CStateCommunityHall::OnShortcutKey));
    SetLabelText("charname", "");
    SetControlShadow("charname", 0xFFFFFFFF);
    // LobbyBold clears each of these labels, so the character's figures have to be filled in after
    // this point.
    for (const char* label : {"charname", "charlevel", "charscore", "charM", "charG", "charP", "charrank",
                              "charwinrate", "charduanwei", "charexprate", "AUcharperformance", "charperformance"})
        LobbyBold(label);
    SetLabelText("charY", "");
    HideControl("charY");
    CMsg angel(MSG_ANGEL_INFO_REQ);
    angel << std::string();
    SendToServer(angel, 0);
    BindClick("createroom", this, &CStateCommunityHall::OnCreateRoomClick);
    BindClick("3dentermyhouse", this, &CStateCommunityHall::OnEnterMyHouseClick);
    HideControl("NotesButtonFlash");
    DisableControl("NotesButtonFlash");
    // Both mail buttons share one handler, which also puts the flashing one away again.
    for (const char* mail : {"NotesButton", "NotesButtonFlash"})
        BindClick(mail, this, &CStateCommunityHall::OnMailButtonClick);
    BindClick("returnlubbysel", this, &CStateCommunityHall::OnReturnClick);
    SetControlTipText("returnlubbysel", "返回");
    // Bound to the m_itemDialogs member instead of this object, so the click goes straight to the
    // dialog set. The partner button below works the same way with m_partnerDialogs.
    BindClick("ItemsButton", &m_itemDialogs, &CItemDialogSet::OnItemBagClick);
    BindClick("Pet", &m_itemDialogs, &CItemDialogSet::OnPetInfoClick);
    BindClick("help", this, &CStateCommunityHall::OnHelpClick);
    SetControlTipText("help", "帮助");
    BindClick("showwaitroom", this, &CStateCommunityHall::OnShowWaitRoomClick);
    // The visibility of these two buttons is the only record of which room view is open. With
    // "showwaitroom" hidden and "showallroom" shown, ShowingWaitingRooms is true, so the panel
    // opens on the waiting rooms.
    HideControl("showwaitroom");
    BindClick("showallroom", this, &CStateCommunityHall::OnShowAllRoomClick);
    ShowControl("showallroom", true);
    BindClick("qiuckintoroom", this, &CStateCommunityHall::OnQuickEnterClick);
    BindClick("setting", this, &CStateCommunityHall::OnEventsClick);
    BindClick("actandprize", this, &CStateCommunityHall::OnActAndPrizeClick);
    SetControlTipText("setting", "赛事查询");
    HideControl("setting");
    // The bar stays disabled until OnRoomChange finds the room list complete and calls
    // SetScrollRange with enable set.
    if (auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("roomscroll"))) {
        scroll->Enable(false);
        scroll->AddPosListener(Ctl2D::MakeDelegate(this, &CStateCommunityHall::OnRoomScroll));
    }
    // LeaveLobbyFor restarts "tranwin12", and the end of that effect calls OnLobbyClosed. If the
    // layout lacks the effect nothing is bound here, and LeaveLobbyFor raises m_bLobbyLeave
    // itself.
    if (CVogUIMgr* ui = CVogUIMgr::Instance())
        if (CUIEffect* close = ui->FindAnimation("tranwin12"))
            close->FinishListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateCommunityHall::OnLobbyClosed));
    HideControl("win3");
    m_wheelWindows.Bind({"win3", "win1", "win4"});
    if (auto* avatar = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvatarShow"))) {
        avatar->SetModelOffset(-5.0f, 2.0f, 0.0f);
        avatar->SetRootScale(kPanelAvatarScale);
    }
    BindClick("lobbyBoss", this, &CStateCommunityHall::OnWorldBossClick);
    SetControlTipText("lobbyBoss", "世界boss");
    HideControl("lobbyBoss");
    SetControlTipText("lobbyhouse", "信息咨询");
    BindClick("lobbyhouse", this, &CStateCommunityHall::OnLobbyMenuClick);
    BindClick("lobbyrank", this, &CStateCommunityHall::OnLobbyMenuClick);
    SetControlTipText("lobbyrank", "娱乐场所");
    SetControlTipText("lobbywedding", "消息盒子");
    BindClick("lobbywedding", this, &CStateCommunityHall::OnMessageBoxClick);
    BindClick("DetailButton", this, &CStateCommunityHall::OnDetailClick);
    SetControlTipText("lobbypieces", "碎片系统");
    BindClick("lobbypieces", this, &CStateCommunityHall::OnPiecesClick);
    HideControl("lobbypieces");
    HideControl("partner");
    BindClick("partner", &m_partnerDialogs, &CPartnerDialogSet::OnPartnerClick);
    // The handlers bound above stay in place; only the controls are disabled. No later line of
    // this function enables one of these seven again.
    if (limited)
        for (const char* name : {"createroom", "qiuckintoroom", "lobbyrank", "lobbywedding", "lobbyhouse",
                                 "lobbypieces", "partner"})
            DisableControl(name);
    for (const char* name : {"createroom", "NotesButton", "NotesButtonFlash", "ItemsButton", "returnlubbysel",
                             "DetailButton", "qiuckintoroom", "actandprize", "setting", "lobbywedding", "lobbypieces"})
        LobbyButtonSounds(name, true, false);
    for (const char* name : {"help", "showwaitroom", "showallroom", "partner", "chatmode"})
        LobbyButtonSounds(name, true, true);
    ShowControl("actandprize", true);
    EnableControl("actandprize", true);
    // Sets only the colour and leaves the shadow mode alone, which LobbyShadow would overwrite.
    if (Ctl2D::CCtlBase* channel = FindControl("channel")) channel->m_dwShadowColor = 0xFF1263A1;
    LobbyShadow("MusicName", 1, 0xFF335400);
    if (auto* music = LobbyLabel("MusicName")) music->SetShowMode(5);  // the title scrolls
    for (const char* list : {"AllChatList", "FriendChatList", "FamilyChatList", "RecordChatList"})
        LobbyShadow(list, 1, 0xFF373737);
    DisableControl("FriendChatList");
    DisableControl("FamilyChatList");
    BindClick("recordchatmode", this, &CStateCommunityHall::OnRecordChatOpen);
    BindClick("closerecordchatmode", this, &CStateCommunityHall::OnRecordChatClose);
    for (const char* hidden : {"FriendChatList", "FamilyChatList", "RecordChatListBG", "closerecordchatmode",
                               "RecordChatList", "FriendList", "FamilyList", "BlackList", "qingMiDu"})
        HideControl(hidden);
    // Notices queued on another screen wait behind the friend tab here too.
    const CFriendNoticeQueue* notices = CFriendNoticeQueue::Instance();
    // Both controls are hidden when the queue is empty and also when there is no queue at all.
    for (const char* name : {"lbl_friendbold", "FriendNotice"})
        ShowControl(name, notices && notices->GetCount() > 0);

    // Every control of the room cells is required; the layout is broken without one.
    static const char* const kRequired[] = {"roomchk%d",        "room_chk%d",         "emptyroom%d",
                                            "emptyroombtn%d",   "notemptywin%d",      "roomname%d",
                                            "roommusic%d",      "roomnum%d",          "roomnum0_%d",
                                            "jianpan%d",        "tiaowutan%d",        "Diamond%d",
                                            "MasterDouble%d",   "Cairen%d",           "swmaster%d",
                                            "fmwar%d",          "Ring%d",             "roomstate%d_waitting",
                                            "waiting_%d",       "roomstate%d_playing", "playing_%d",
                                            "roomuser%d",       "roommaxuser%d",      "password%d"};
    // Each cell is checked before its handlers are bound and its parts hidden, so the code further
    // down can rely on the names tested here. CohabitHouse%d_%d, FriendRoom%d and roommusiclevel%d
    // are not among those names.
    for (int k = 0; k < ROOM_CELLS; ++k) {
        for (const char* format : kRequired) {
            const std::string name = LobbyName(format, k);
            if (!FindControl(name)) THROW_ERROR("CStateCommunityHall::LoadLobbyInterface", "Can't find control: Name=%s",
                                                name.c_str());
        }
        const std::string lt = LobbyName("LTRoom%d", k);
        if (!FindControl(lt))
            THROW_ERROR("CStateCommunityHall::LoadLobbyInterface", "Can't find control:Name=%s", lt.c_str());
        // The cell number comes first and the seat second: "roomplayer1_0" is the first seat of
        // the second cell. SetRoomSeats builds the same names.
        for (int s = 0; s < CELL_SEATS; ++s) {
            const std::string seat = LobbyName("roomplayer%d_%d", k, s);
            if (!FindControl(seat))
                THROW_ERROR("CStateCommunityHall::LoadLobbyInterface", "Can't find control: Name=%s", seat.c_str());
        }
        for (int h = 0; h < 4; ++h) HideControl(LobbyName("CohabitHouse%d_%d", k, h));
        // A command on the cell button ticks the cell, a double click goes to the join handler,
        // and RPRESS goes to the info handler.
        if (Ctl2D::CCtlBase* cell = FindControl(LobbyName("roomchk%d", k))) {
            if (auto* element = dynamic_cast<Ctl2D::CCtlElement*>(cell)) {
                element->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(
                    Ctl2D::MakeDelegate(this, &CStateCommunityHall::OnRoomCellSelect));
                element->Listeners<Ctl2D::CTL_EVT_DBLCLICK>().PushBack(Ctl2D::MakeDelegate(this, &CStateCommunityHall::OnRoomCellJoinEvent));
                element->Listeners<Ctl2D::CTL_EVT_RPRESS>().PushBack(
                    Ctl2D::MakeDelegate(this, &CStateCommunityHall::OnRoomCellInfoEvent));
            }
            if (limited) DisableControl(LobbyName("roomchk%d", k));
        }
        // "emptyroom%d" and "emptyroombtn%d" are left out on purpose of this list's effect: they
        // keep the visibility the layout gives them until RefreshRoomList draws the cell.
        for (const char* hidden : {"room_chk%d", "notemptywin%d", "jianpan%d", "tiaowutan%d", "Diamond%d",
                                   "MasterDouble%d", "Cairen%d", "swmaster%d", "fmwar%d", "LTRoom%d", "Ring%d",
                                   "roomstate%d_waitting", "waiting_%d", "roomstate%d_playing", "playing_%d",
                                   "password%d", "FriendRoom%d"})
            HideControl(LobbyName(hidden, k));
        if (auto* name = LobbyLabel(LobbyName("roomname%d", k))) name->SetText("");
        if (auto* mode = LobbyLabel(LobbyName("roommusic%d", k))) mode->SetText("");
        LobbyShadow(LobbyName("roomname%d", k), 2, 0xFFFCFCFC);
        LobbyShadow(LobbyName("roommusic%d", k), 0, 0xFF373737);
        LobbySetPicture(LobbyName("roommusiclevel%d", k), "Lobby123.an");
    }
    BindClick("AddFriend", this, &CStateCommunityHall::OnAddFriendClick);
    // The flag is cleared once the options have been opened, so building the panel again does not
    // open them a second time.
    if (CUserSettings* settings = CUserSettings::Instance(); settings && settings->m_byFirstEntry) {
        m_panelDialogs.OpenOptions();
        settings->m_byFirstEntry = 0;
    }
    // The same reading is passed to the pet chatter below, so both count from one moment.
    // RunPetServices later feeds the chatter from the same clock.
    m_nPanelBuiltTime = plat::timeGetTime();
    m_bPanelBuilt = 1;
    // Back on a lobby screen: the waiting room announces entries by fame again.
    if (CPlayerMgr* players = CPlayerMgr::Instance()) players->entryAnnounceFlag = 1;
    m_petChatter.Reset(m_nPanelBuiltTime);
    // The panel opens on the channel's player list; the other three lists wait behind their tabs.
    for (const char* list : {"FriendList", "FamilyList", "BlackList"}) {
        HideControl(list);
        DisableControl(list);
    }
    ShowControl("AllUserList", true);
    BindLobbyLists();
    // Built on the first load and kept for later ones. The host has to come first because
    // CSocialReplies is constructed from it.
    if (!m_pSocial) {
        m_pSocialHost = std::make_unique<CHallSocialHost>(*this);
        m_pSocial = std::make_unique<CSocialReplies>(*m_pSocialHost);
        m_pSocial->panel.SetPanelFresh();
    }
}

// Keys reach the chat system only while the player is in PLACE_DANCE; elsewhere they are dropped.
void CStateCommunityHall::OnShortcutKey(uint32_t key, uint32_t, Ctl2D::CCtlElement*) {
    if (m_nPlace != PLACE_DANCE) return;
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->OnKeyDown(static_cast<int32_t>(key));
}

// The button that leads to a view is hidden while that view is open, so a hidden "showallroom"
// means all rooms are listed. A layout without the button counts as showing all rooms.
bool CStateCommunityHall::ShowingAllRooms() const {
    Ctl2D::CCtlBase* all = FindControl("showallroom");
    return !all || !all->IsShown();
}

// The all-rooms view wins when both buttons are hidden. When both are shown neither view is open,
// and RefreshRoomList draws nothing.
bool CStateCommunityHall::ShowingWaitingRooms() const {
    Ctl2D::CCtlBase* wait = FindControl("showwaitroom");
    return !ShowingAllRooms() && (!wait || !wait->IsShown());
}

// The upper bound passed is the last index, not the count: 20 entries give 0 to 19, and none give
// 0 to -1. Passing false for enable leaves the bar as it is; this function never disables it.
void CStateCommunityHall::SetScrollRange(int entries, bool enable) {
    auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("roomscroll"));
    if (!scroll) return;
    scroll->SetPageSize(ROOM_CELLS);
    scroll->SetRange(0, entries - 1);
    if (enable) scroll->Enable(true);
}

// Brings the panel in line with a change in the room table. NONE and STORED need no drawing and
// return at once; REMOVED and REDRAW both go on to the scroll range and the cells.
void CStateCommunityHall::OnRoomChange(CRoomTable::Change change) {
    switch (change) {
    case CRoomTable::Change::NONE:
    case CRoomTable::Change::STORED: return;
    case CRoomTable::Change::REMOVED:
        // An open info dialog closes only if it shows the room that was just removed; one for
        // another room stays open.
        if (m_pRoomInfoDlg && m_pRoomInfoDlg->GetRoomNumber() == m_rooms.RemovedNumber()) m_pRoomInfoDlg->RequestClose();
        break;
    case CRoomTable::Change::REDRAW: break;
    }
    // While the list is still arriving, the cells are redrawn but the scroll range is left alone.
    if (m_rooms.IsListComplete()) SetScrollRange(m_rooms.ViewSize(ShowingAllRooms()), true);
    // Passing the current top row keeps the player's place. If the list became shorter,
    // RefreshRoomList moves the row back into range.
    RefreshRoomList(m_nTopRow);
}

// Draws the cells from the given row of the open view and remembers that row in m_nTopRow. The
// view is read from the two buttons, so they must be switched before this is called.
void CStateCommunityHall::RefreshRoomList(int position) {
    bool allRooms = true;
    if (ShowingAllRooms())
        allRooms = true;
    else if (ShowingWaitingRooms())
        allRooms = false;
    else
        return;
    const int n = m_rooms.ViewSize(allRooms);
    // Keeps the last page full. With six cells and 20 rooms the top row is at most 14, so 17
    // becomes 14. With 4 rooms this gives -2, which the next test lifts to 0; the two tests must
    // stay in this order.
    if (position >= n - ROOM_CELLS) position = n - ROOM_CELLS;
    if (position < 0) position = 0;
    m_nTopRow = position;
    // Only the all-rooms view is rebuilt here. The waiting view is read as it stands, so it can
    // still hold a room that has begun to play; DrawRoomCell deals with that.
    if (allRooms) m_rooms.RebuildAllView();
    for (int cell = 0; cell < ROOM_CELLS; ++cell) {
        // Rows past the end of the view give null, so a short list leaves the remaining cells
        // empty.
        const RoomListRecord* room = m_rooms.ViewEntry(allRooms, m_nTopRow + cell);
        if (room)
            DrawRoomCell(cell, *room, allRooms);
        else
            DrawEmptyCell(cell, allRooms);
    }
}

// Fills the seats with women first, then men, then "man.an" for the rest. With 2 females and 5
// players, seats 0 and 1 are female, 2 to 4 male, and later seats get "man.an". The second number
// is the total of players, not the count of men.
void CStateCommunityHall::SetRoomSeats(int cell, int females, int players) {
    for (int seat = 0; seat < CELL_SEATS; ++seat) {
        const char* picture = "man.an";
        if (seat < females)
            picture = "female.an";
        else if (seat < players)
            picture = "male.an";
        LobbySetPicture(LobbyName("roomplayer%d_%d", cell, seat), picture);
    }
}

void CStateCommunityHall::DrawEmptyCell(int cell, bool allRooms) {
    ShowControl(LobbyName("emptyroom%d", cell), true);
    ShowControl(LobbyName("emptyroombtn%d", cell), true);
    for (const char* hidden : {"notemptywin%d", "jianpan%d", "tiaowutan%d", "room_chk%d", "roomnum%d", "roomnum0_%d",
                               "roomstate%d_waitting", "waiting_%d", "roomstate%d_playing", "playing_%d", "password%d",
                               "FriendRoom%d"})
        HideControl(LobbyName(hidden, cell));
    for (const char* badge : kHallPanelBadges) HideControl(LobbyName(badge, cell));
    for (int h = 0; h < 4; ++h) HideControl(LobbyName("CohabitHouse%d_%d", cell, h));
    // Only the waiting view disables the button of an empty cell. In the all-rooms view it keeps
    // the state it had.
    if (!allRooms) DisableControl(LobbyName("roomchk%d", cell));
    LobbySetPicture(LobbyName("roommusiclevel%d", cell), "Lobby123.an");
    SetLabelText(LobbyName("roomname%d", cell), "");
    SetLabelText(LobbyName("roommusic%d", cell), "");
    SetLabelText(LobbyName("roomuser%d", cell), "");
    SetLabelText(LobbyName("roommaxuser%d", cell), "");
}

// Draws one record into cell k. Texts, seats and the tick are set for any record; one that this
// view does not draw then has its remaining parts hidden and returns early. Both outcomes have to
// set every part they share, since the cell may still show another room.
void CStateCommunityHall::DrawRoomCell(int k, const RoomListRecord& r, bool allRooms) {
    HideControl(LobbyName("roommusiclevel%d", k));
    ShowControl(LobbyName("password%d", k), r.password != 0);
    if (auto* name = LobbyLabel(LobbyName("roomname%d", k))) {
        if (!allRooms) name->SetShowMode(0);
        // The name is shown as text, never used as a format.
        name->SetText(r.ShownName());
        if (r.kind == 0) name->SetColor(kLobbyKindZeroColour);
        name->SetShowMode(r.kind);
    }
    // In the waiting view a room with specialMode 4 is listed with 2 seats whatever its record
    // says; the all-rooms view shows the recorded number.
    const int seats = !allRooms && r.specialMode == 4 ? 2 : r.seats;
    SetLabelText(LobbyName("roomuser%d", k), std::to_string(r.players));
    SetLabelText(LobbyName("roommaxuser%d", k), std::to_string(seats));
    if (auto* mode = LobbyLabel(LobbyName("roommusic%d", k))) {
        mode->SetText(CRoomInfo::GetModeName(r.specialMode, r.mode, r.subMode, r.level));
        mode->SetColor(r.specialMode != 0 ? kLobbySpecialColour : kLobbyModeColour);
    }
    // Women are counted as the players who are not male: 5 players with 3 men give 2. If the
    // record names more men than players the result is 0 instead of a negative count.
    const int females = r.players >= r.malePlayers ? r.players - r.malePlayers : 0;
    SetRoomSeats(k, females, r.players);
    // The tick is read from the cell's button, so it belongs to the cell and not to the room.
    // Drawing another room here, after a scroll for example, does not move it.
    auto* button = RoomCellButton(k);
    const bool ticked = button && button->IsChecked();
    ShowControl(LobbyName("emptyroom%d", k), !ticked);
    ShowControl(LobbyName("emptyroombtn%d", k), !ticked);
    ShowControl(LobbyName("room_chk%d", k), ticked);
    // Waiting rooms are drawn in both views, playing rooms only in the all-rooms view.
    const bool drawn = r.state == RoomListRecord::WAITING || (r.state == RoomListRecord::PLAYING && allRooms);
    if (!drawn) {
        // No room, or a waiting room that started playing since the view was built.
        for (const char* hidden : {"roomnum%d", "roomnum0_%d", "notemptywin%d", "jianpan%d", "tiaowutan%d"})
            HideControl(LobbyName(hidden, k));
        for (const char* badge : kHallPanelBadges) HideControl(LobbyName(badge, k));
        for (int h = 0; h < 4; ++h) HideControl(LobbyName("CohabitHouse%d_%d", k, h));
        DisableControl(LobbyName("roomchk%d", k));
        // A record without a room gets the empty look even if its cell is ticked, which overrides
        // the three lines set from the tick above.
        if (r.state == RoomListRecord::NO_ROOM) {
            ShowControl(LobbyName("emptyroom%d", k), true);
            ShowControl(LobbyName("emptyroombtn%d", k), true);
            HideControl(LobbyName("room_chk%d", k));
        }
        return;
    }
    const bool waiting = r.state == RoomListRecord::WAITING;
    EnableControl(LobbyName("roomchk%d", k), true);
    // Waiting and playing rooms have separate number labels. Only the one that fits the state is
    // filled, and the other is hidden just below, so its old number is not seen.
    SetLabelText(LobbyName(waiting ? "roomnum0_%d" : "roomnum%d", k), std::to_string(r.number));
    ShowControl(LobbyName("roomnum0_%d", k), waiting);
    ShowControl(LobbyName("roomnum%d", k), !waiting);
    ShowControl(LobbyName("roomstate%d_waitting", k), waiting);
    ShowControl(LobbyName("waiting_%d", k), waiting);
    ShowControl(LobbyName("roomstate%d_playing", k), !waiting);
    ShowControl(LobbyName("playing_%d", k), !waiting);
    ShowControl(LobbyName("notemptywin%d", k), true);
    // Exactly one of the two device pictures is shown: "tiaowutan" for device 0, "jianpan" for any
    // other value.
    ShowControl(LobbyName("jianpan%d", k), r.device != 0);
    ShowControl(LobbyName("tiaowutan%d", k), r.device == 0);
    for (int b = 0; b < static_cast<int>(std::size(kHallPanelBadges)); ++b)
        ShowControl(LobbyName(kHallPanelBadges[b], k), LobbyBadgeShown(b, r.kind));
    // houseNumber counts from 1 while the control names count from 0: house 3 shows
    // "CohabitHouse%d_2". Without secondNameFlag, or with a number outside 1 to 4, all four stay
    // hidden.
    for (int h = 0; h < 4; ++h)
        ShowControl(LobbyName("CohabitHouse%d_%d", k, h), r.secondNameFlag != 0 && r.houseNumber == h + 1);
    // Indexed by level, with the picture numbers running downwards: level 0 takes Lobby126.an,
    // level 2 and above Lobby124.an. Empty cells use Lobby123.an instead.
    static const char* const kLevels[] = {"Lobby126.an", "Lobby125.an", "Lobby124.an"};
    // Levels past the three pictures show the highest.
    LobbySetPicture(LobbyName("roommusiclevel%d", k), kLevels[r.level < 3 ? r.level : 2]);
}

// The bar's position is the index of the entry in the first cell, so one step moves the list by
// one room.
void CStateCommunityHall::OnRoomScroll(Ctl2D::CCtlElement*, int32_t position) { RefreshRoomList(position); }

void CStateCommunityHall::OnShowWaitRoomClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // The view is named outright because the buttons have not been switched yet, and
    // ShowingAllRooms would still answer for the old view.
    SetScrollRange(m_rooms.ViewSize(false), false);
    if (auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("roomscroll"))) scroll->SetPos(0);
    HideControl("showwaitroom");
    ShowControl("showallroom", true);
    // Has to follow the switch of the buttons, from which RefreshRoomList learns which view to
    // draw.
    RefreshRoomList(0);
}

void CStateCommunityHall::OnShowAllRoomClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    SetScrollRange(m_rooms.ViewSize(true), false);
    if (auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("roomscroll"))) scroll->SetPos(0);
    // Hiding this button is what makes ShowingAllRooms true; the refresh at the end depends on it.
    HideControl("showallroom");
    ShowControl("showwaitroom", true);
    RefreshRoomList(0);
}

// Makes the cell buttons act as one group: the clicked cell is ticked and the others are cleared.
// Clicking a ticked cell again leaves it ticked.
void CStateCommunityHall::OnRoomCellSelect(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    for (int k = 0; k < ROOM_CELLS; ++k) {
        auto* button = RoomCellButton(k);
        // The null test matters: without it a missing button would match a null source and count
        // as chosen.
        const bool chosen = button && button == source;
        ShowControl(LobbyName("room_chk%d", k), chosen);
        // The button's own checked state has to be set along with the pictures, because
        // DrawRoomCell reads it to restore the tick on each redraw.
        if (button) button->SetChecked(chosen);
        ShowControl(LobbyName("emptyroom%d", k), !chosen);
        ShowControl(LobbyName("emptyroombtn%d", k), !chosen);
    }
}

void CStateCommunityHall::OnHelpClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // The page kind is stored before the panel begins to leave for state 17.
    if (CUserSettings* settings = CUserSettings::Instance()) settings->m_byWebPageKind = 5;
    LeaveLobbyFor(17, 230, "");
}

void CStateCommunityHall::OnEnterMyHouseClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    LeaveLobbyFor(21, 3, "");
}

void CStateCommunityHall::OnWorldBossClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) SendToServer(CMsg(MSG_WORLD_BOSS_REQ), 0);
}

void CStateCommunityHall::OnEventsClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // Each click replaces the dialog with a new one. Deleting a null pointer does nothing, so the
    // first click needs no test.
    delete m_pEventsDlg;
    m_pEventsDlg = new CEventInquiresDlg();
}

void CStateCommunityHall::OnActAndPrizeClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // Both requests are sent before the dialog opens, and nothing here reads an answer.
    SendToServer(CMsg(MSG_ACTIVITY_REQ), 0);
    SendToServer(CMsg(MSG_STATISTICS_REQ), 0);
    m_panelDialogs.OpenActivity();
}

void CStateCommunityHall::OnReturnClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) LeaveDanceToOverview();
}

// The open and close buttons take each other's place, so only the one that applies can be pressed.
// OnRecordChatClose undoes the same four steps.
void CStateCommunityHall::OnRecordChatOpen(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    ShowControl("RecordChatListBG", true);
    ShowControl("RecordChatList", true);
    HideControl("recordchatmode");
    ShowControl("closerecordchatmode", true);
}

void CStateCommunityHall::OnRecordChatClose(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    HideControl("RecordChatListBG");
    HideControl("RecordChatList");
    ShowControl("recordchatmode", true);
    HideControl("closerecordchatmode");
}

// Starts the way out to another state: shows the text, fades for kHallPanelFadeMs, plays the
// closing effects and the sound, and records the target. It returns at once; m_bLobbyLeave is
// raised here only when there is no "tranwin12" effect whose end could be awaited.
void CStateCommunityHall::LeaveLobbyFor(int state, int sound, const char* text) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(0, 1, 0, false);
        ui->SetMessageBoxString(text);
        ui->FadeOut(kHallPanelFadeMs);
    }
    for (const char* effect : {"tranwin12", "tranwin22", "tranwin32", "tranwin42"}) RestartEffect(effect);
    if (CSoundPlayer* player = CSoundPlayer::Instance()) player->PlayEffect(sound);
    m_nTargetState = state;
    m_bSetBackground = 1;
    m_bLeave = 1;
    // Without the closing effect in the layout the panel leaves when the fade is over.
    if (CVogUIMgr* ui = CVogUIMgr::Instance(); !ui || !ui->FindAnimation("tranwin12")) m_bLobbyLeave = 1;
}

void CStateCommunityHall::RunPetServices() { m_petChatter.RunOnScreen(plat::timeGetTime()); }

// The message box button shows the activity panel afresh.
void CStateCommunityHall::OnMessageBoxClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    if (CStateMgr* states = CStateMgr::Instance()) {
        // The old overlay is taken down before the new dialog is constructed, so a second click
        // starts from a new panel. This function keeps no pointer to the dialog; it is reached
        // through the state manager from then on.
        states->SetOverlayDialog(nullptr);
        states->SetOverlayDialog(new CActiveDegreeDlg());
    }
}

void CStateCommunityHall::OnDetailClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    // Lends the host without giving up ownership. The pointer is null until LoadLobbyInterface has
    // created the host.
    if (code == Ctl2D::CTL_CMD_CLICK) lobby::OpenOwnPlayerInfo(m_pSocialHost.get());
}

void CStateCommunityHall::OnMailButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    // While the mail dialog is already open the click is ignored, and the flashing button is left
    // as it is.
    if (code != Ctl2D::CTL_CMD_CLICK || m_itemDialogs.IsOpen(CItemDialogSet::MAIL)) return;
    HideControl("NotesButtonFlash");
    DisableControl("NotesButtonFlash");
    m_itemDialogs.OpenMail(std::string());
}
