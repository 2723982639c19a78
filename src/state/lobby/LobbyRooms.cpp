// The lobby's six room cells over the hall's room table, the ways into a room and the answers.
#include <cstdio>
#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/CtlStatic.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/RoomInfo.h"
#include "dialog/DialogControls.h"
#include "dialog/hall/QuickEnterDlg.h"
#include "dialog/hall/RoomCreateDlg.h"
#include "dialog/hall/RoomInFormationDlg.h"
#include "sound/SoundPlayer.h"
#include "state/lobby/LobbyCommon.h"
#include "state/lobby/StateLobby.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

namespace {

// Passed to LeaveFor when a join or a room creation is granted, so both answers lead to the same
// screen.
constexpr int kLobbyRoomState = 6;
constexpr uint32_t kLobbyJoinFadeMs = 1000;

// Builds a control name from a cell index and, for seats, a second index. With one placeholder in
// the format the extra argument is ignored, so "roomplayer%d_%d" with 2 and 3 gives
// "roomplayer2_3" and "roomnum%d" with 2 gives "roomnum2". The buffer holds 63 characters and the
// terminator; a longer result would be cut.
std::string LobbyCellName(const char* format, int a, int b = 0) {
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

void LobbyCellPicture(const std::string& control, const char* picture) {
    SetControlPicture(control, std::string("Lobby\\") + picture);
}

// The lobby's badges and the room kind each shows.
struct LobbyBadge {
    const char* format;
    uint8_t kind;
};
// A room whose kind is not listed here lights no badge; kind 6, for instance, shows the
// MasterDouble control of its cell and hides the other three.
constexpr LobbyBadge kLobbyBadges[] = {{"Ring%d", 1}, {"Diamond%d", 2}, {"MasterDouble%d", 6}, {"Cairen%d", 7}};


}  // namespace

// Checks that the layout holds the cell controls, wires the mouse events and puts each cell into
// its blank look, so nothing from the layout's defaults stands there before the first
// RefreshRoomList.
void CStateLobby::FindRoomCells() {
    if (auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("roomscroll"))) {
        // The bar stays disabled until OnRoomChange finds the room list complete and calls
        // SetScrollRange with enable set.
        scroll->Enable(false);
        scroll->AddPosListener(Ctl2D::MakeDelegate(this, &CStateLobby::OnRoomScroll));
    }
    // Each pattern is filled with the cell index and looked up once at load. The drawing code
    // works by name, so a missing control is reported here with its full name instead of showing
    // up later as a gap in one cell.
    static const char* const kRequired[] = {
        "roomchk%d",     "room_chk%d",       "room_chk%d_l",         "room%d_l",   "emptyroom%d",   "notemptywin%d",
        "roomname%d",    "roommusic%d",      "roommusiclevel%d",     "roomnum%d",  "roomnum0_%d",   "jianpan%d",
        "tiaowutan%d",   "Diamond%d",        "MasterDouble%d",       "Cairen%d",   "Ring%d",        "roomstate%d_waitting",
        "roomstate%d_playing", "password%d", "roomuser%d",           "roommaxuser%d"};
    for (int k = 0; k < ROOM_CELLS; ++k) {
        // Seat names carry two indices, so they cannot go through the one-index list below.
        for (int s = 0; s < CELL_SEATS; ++s) {
            const std::string seat = LobbyCellName("roomplayer%d_%d", k, s);
            if (!FindControl(seat))
                THROW_ERROR("CStateLobby::Load2DInterface", "Can't find control: Name=%s", seat.c_str());
        }
        for (const char* format : kRequired) {
            const std::string name = LobbyCellName(format, k);
            if (!FindControl(name))
                THROW_ERROR("CStateLobby::Load2DInterface", "Can't find control: Name=%s", name.c_str());
        }
        // The same three handlers serve each cell. A click selects and a right press asks for
        // information, both telling the cell by the event's source; a double click joins whichever
        // cell is checked at that moment and ignores the source.
        if (auto* cell = dynamic_cast<Ctl2D::CCtlElement*>(FindControl(LobbyCellName("roomchk%d", k)))) {
            cell->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CStateLobby::OnRoomCellSelect));
            cell->Listeners<Ctl2D::CTL_EVT_DBLCLICK>().PushBack(
                Ctl2D::MakeDelegate(this, &CStateLobby::OnRoomCellJoinEvent));
            cell->Listeners<Ctl2D::CTL_EVT_RPRESS>().PushBack(
                Ctl2D::MakeDelegate(this, &CStateLobby::OnRoomCellInfoEvent));
        }
        ShowCellSelection(k, false);
        HideControl(LobbyCellName("notemptywin%d", k));
        SetLabelText(LobbyCellName("roomname%d", k), "");
        SetControlShadow(LobbyCellName("roomname%d", k), 0xFFFCFCFC);
        SetLabelText(LobbyCellName("roommusic%d", k), "");
        lobby::Shadow(LobbyCellName("roommusic%d", k), 0xFF373737, 0);
        LobbyCellPicture(LobbyCellName("roommusiclevel%d", k), "Lobby123.an");
        for (const char* hidden : {"jianpan%d", "tiaowutan%d", "Diamond%d", "MasterDouble%d", "Cairen%d", "Ring%d",
                                   "roomstate%d_waitting", "roomstate%d_playing", "password%d"})
            HideControl(LobbyCellName(hidden, k));
    }
}

// Two pairs of controls that exclude each other: the room_chk pair is the selected look, emptyroom
// and room_l the unselected one. The button's checked state is not touched here, so the caller has
// to keep the two in step.
void CStateLobby::ShowCellSelection(int k, bool selected) {
    ShowControl(LobbyCellName("room_chk%d", k), selected);
    ShowControl(LobbyCellName("room_chk%d_l", k), selected);
    ShowControl(LobbyCellName("emptyroom%d", k), !selected);
    ShowControl(LobbyCellName("room%d_l", k), !selected);
}

// The checked state of this one button decides which view is read and drawn. A missing button
// counts as the waiting view.
bool CStateLobby::ShowingAllRooms() const {
    auto* all = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("showallroom"));
    return all && all->IsChecked();
}

// Positions count rooms from 0, so 13 entries give the range 0 to 12. A position too near the end
// is pulled back by RefreshRoomList, not here.
void CStateLobby::SetScrollRange(int entries, bool enable) {
    auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("roomscroll"));
    if (!scroll) return;
    scroll->SetPageSize(ROOM_CELLS);
    scroll->SetRange(0, entries - 1);
    // A false value does not disable the bar, it leaves it as it is. Switching the view before the
    // list is complete therefore cannot turn it on early.
    if (enable) scroll->Enable(true);
}

// Returns true when the message was taken. On false, OnMessage goes on to its own cases and then
// to the social replies. The room table gets the first claim on a message id.
bool CStateLobby::OnRoomMessage(CMsg& msg) {
    const uint16_t id = msg.GetID();
    if (CRoomTable::IsRoomMessage(id)) {
        const CRoomTable::Change change = m_rooms.OnMessage(msg);
        // A list message that the table answers with NONE does not count as a received list; one
        // that was merely stored does, although OnRoomChange draws nothing for it.
        if ((id == 2003 || id == 2006) && change != CRoomTable::Change::NONE) m_bRoomListReceived = 1;
        OnRoomChange(change);
        return true;
    }
    switch (id) {
    case 2005: OnCreateRoomAck(msg); return true;
    case 3003: OnIntoRoomAck(msg); return true;
    default: return false;
    }
}

// Turns a change in the table into what the screen needs: close the information dialog of a
// removed room, update the scroll range, redraw. RequestClose only asks; DriveRoomDialogs frees
// the dialog once it reports itself closed.
void CStateLobby::OnRoomChange(CRoomTable::Change change) {
    if (change == CRoomTable::Change::NONE || change == CRoomTable::Change::STORED) return;
    // The room the information dialog shows is gone: the dialog closes.
    if (change == CRoomTable::Change::REMOVED)
        if (auto* info = dynamic_cast<CRoomInFormationDlg*>(m_dialogs[DLG_ROOM_INFO]);
            info && info->GetRoomNumber() == m_rooms.RemovedNumber())
            info->RequestClose();
    // While the list is still coming in, the cells are redrawn but the range is left alone, so the
    // bar is not opened over a partial list.
    if (m_rooms.IsListComplete()) SetScrollRange(m_rooms.ViewSize(ShowingAllRooms()), true);
    RefreshRoomList(m_nTopRow);
}

// Draws the view from the given row and remembers the row really used. With six cells and 10 rooms
// the last top row is 4, so a request for 7 becomes 4. With 3 rooms the first clamp gives -3 and
// the second brings it to 0, which is why the order of the two clamps matters.
void CStateLobby::RefreshRoomList(int position) {
    const bool allRooms = ShowingAllRooms();
    const int n = m_rooms.ViewSize(allRooms);
    if (position >= n - ROOM_CELLS) position = n - ROOM_CELLS;
    if (position < 0) position = 0;
    m_nTopRow = position;
    // The rebuild has to come before the loop, which reads its entries from that view.
    if (allRooms) m_rooms.RebuildAllView();
    // ViewEntry gives null past the end of the view, and those cells are blanked, so a shrinking
    // list leaves no old rooms behind.
    for (int cell = 0; cell < ROOM_CELLS; ++cell) {
        if (const RoomListRecord* room = m_rooms.ViewEntry(allRooms, m_nTopRow + cell))
            DrawRoomCell(cell, *room, allRooms);
        else
            DrawEmptyCell(cell, allRooms);
    }
}

// Females take the first seats and males the rest up to the player count. With 2 females and 5
// players, seats 0 and 1 are female, 2 to 4 male and the others empty. Players beyond CELL_SEATS
// are not shown.
void CStateLobby::SetRoomSeats(int cell, int females, int players) {
    for (int seat = 0; seat < CELL_SEATS; ++seat) {
        const std::string name = LobbyCellName("roomplayer%d_%d", cell, seat);
        LobbyCellPicture(name, "empty.an");
        if (seat < females)
            LobbyCellPicture(name, "player_female.an");
        else if (seat < players)
            LobbyCellPicture(name, "player_male.an");
    }
}

// Shared by empty cells and by rooms that are not drawn in the current view. It leaves the texts,
// seats, state marks, lock and selection look alone; a caller that wants those blank must do it
// itself, as DrawEmptyCell does.
void CStateLobby::HideRoomDetails(int k) {
    for (const char* hidden : {"notemptywin%d", "roomnum%d", "roomnum0_%d", "jianpan%d", "tiaowutan%d"})
        HideControl(LobbyCellName(hidden, k));
    for (const LobbyBadge& badge : kLobbyBadges) HideControl(LobbyCellName(badge.format, k));
    LobbyCellPicture(LobbyCellName("roommusiclevel%d", k), "Lobby123.an");
}

// A cell below the last room: the unselected look; in the waiting view it cannot be pressed.
void CStateLobby::DrawEmptyCell(int k, bool allRooms) {
    HideRoomDetails(k);
    ShowCellSelection(k, false);
    for (const char* hidden : {"roomstate%d_waitting", "roomstate%d_playing", "password%d"})
        HideControl(LobbyCellName(hidden, k));
    if (!allRooms) DisableControl(LobbyCellName("roomchk%d", k));
    SetRoomSeats(k, 0, 0);
    for (const char* text : {"roomname%d", "roommusic%d", "roomuser%d", "roommaxuser%d"})
        SetLabelText(LobbyCellName(text, k), "");
}

// Fills name, counts, mode and seats first and then decides by the room's state whether the rest
// is shown. The cell is reused for other rooms, so each control is set both ways, shown or hidden,
// rather than only switched on.
void CStateLobby::DrawRoomCell(int k, const RoomListRecord& r, bool allRooms) {
    ShowControl(LobbyCellName("password%d", k), r.password != 0);
    // The shown name is the name alone, at most 24 bytes (the field holds no more); the room's
    // kind is its show mode (5 scrolls it).
    if (auto* name = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(LobbyCellName("roomname%d", k)))) {
        if (!allRooms) name->SetShowMode(0);
        name->SetText(r.name);
        if (r.kind == 0) name->SetColor(0xFF000000);
        name->SetShowMode(r.kind);
    }
    SetLabelText(LobbyCellName("roomuser%d", k), std::to_string(r.players));
    SetLabelText(LobbyCellName("roommaxuser%d", k), std::to_string(r.seats));
    if (auto* mode = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(LobbyCellName("roommusic%d", k)))) {
        mode->SetText(CRoomInfo::GetModeName(r.specialMode, r.mode, r.subMode, r.level));
        mode->SetColor(r.specialMode != 0 ? 0xFFBAFF00 : 0xFFEDECA0);
    }
    // The record holds the total and the males. With 5 players and 3 males there are 2 females; if
    // the males outnumber the total, the result is 0 instead of a negative count.
    const int females = r.players >= r.malePlayers ? r.players - r.malePlayers : 0;
    SetRoomSeats(k, females, r.players);
    Ctl2D::CCtl3StateButton* button = RoomCellButton(k);
    // The look follows the checked button of the cell, not the room. After scrolling, the same
    // cell stays selected with a different room in it.
    ShowCellSelection(k, button && button->IsChecked());
    // A playing room is drawn in the all-rooms view only. In the waiting view it takes the branch
    // below, where its details are hidden and its button is disabled.
    const bool drawn = r.state == RoomListRecord::WAITING || (r.state == RoomListRecord::PLAYING && allRooms);
    if (!drawn) {
        // No room, or a waiting room that started playing since the view was built.
        HideRoomDetails(k);
        DisableControl(LobbyCellName("roomchk%d", k));
        if (r.state == RoomListRecord::NO_ROOM) ShowCellSelection(k, false);
        return;
    }
    const bool waiting = r.state == RoomListRecord::WAITING;
    EnableControl(LobbyCellName("roomchk%d", k), true);
    ShowControl(LobbyCellName("notemptywin%d", k), true);
    // There are two number labels, one for waiting and one for playing rooms. Only the one about
    // to be shown gets the text, and the next two lines must agree with that choice.
    SetLabelText(LobbyCellName(waiting ? "roomnum0_%d" : "roomnum%d", k), std::to_string(r.number));
    ShowControl(LobbyCellName("roomnum0_%d", k), waiting);
    ShowControl(LobbyCellName("roomnum%d", k), !waiting);
    ShowControl(LobbyCellName("roomstate%d_waitting", k), waiting);
    ShowControl(LobbyCellName("roomstate%d_playing", k), !waiting);
    ShowControl(LobbyCellName("jianpan%d", k), r.device != 0);
    ShowControl(LobbyCellName("tiaowutan%d", k), r.device == 0);
    for (const LobbyBadge& badge : kLobbyBadges) ShowControl(LobbyCellName(badge.format, k), r.kind == badge.kind);
    // The index is the room's level: 0 takes Lobby126.an and 2 takes Lobby124.an. The test below
    // keeps a level of 3 or more from reading past the table and gives it the picture of an empty
    // cell.
    static const char* const kLevels[] = {"Lobby126.an", "Lobby125.an", "Lobby124.an"};
    LobbyCellPicture(LobbyCellName("roommusiclevel%d", k), r.level < 3 ? kLevels[r.level] : "Lobby123.an");
}

void CStateLobby::OnRoomScroll(Ctl2D::CCtlElement*, int32_t position) { RefreshRoomList(position); }

// The checked states are set first because RefreshRoomList asks ShowingAllRooms which view to
// draw. The button of the view now shown is hidden and the other one offered in its place.
void CStateLobby::OnShowWaitRoomClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    if (auto* all = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("showallroom"))) all->SetChecked(false);
    if (auto* wait = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("showwaitroom"))) wait->SetChecked(true);
    HideControl("showwaitroom");
    ShowControl("showallroom", true);
    SetScrollRange(m_rooms.ViewSize(false), false);
    // The other view starts at its top, and the bar says so.
    if (auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("roomscroll"))) scroll->SetPos(0);
    RefreshRoomList(0);
}

// Mirror of OnShowWaitRoomClick. The two must stay opposite in the checked states, the visible
// button and the view whose size sets the range.
void CStateLobby::OnShowAllRoomClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    if (auto* all = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("showallroom"))) all->SetChecked(true);
    if (auto* wait = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("showwaitroom"))) wait->SetChecked(false);
    HideControl("showallroom");
    ShowControl("showwaitroom", true);
    SetScrollRange(m_rooms.ViewSize(true), false);
    // The other view starts at its top, and the bar says so.
    if (auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("roomscroll"))) scroll->SetPos(0);
    RefreshRoomList(0);
}

// Makes the six buttons act as one group: the clicked cell is checked and each other one is
// cleared, so OnRoomCellJoin finds at most one choice after a click. The null test keeps a missing
// button from matching a null source.
void CStateLobby::OnRoomCellSelect(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    for (int k = 0; k < ROOM_CELLS; ++k) {
        Ctl2D::CCtl3StateButton* button = RoomCellButton(k);
        const bool chosen = button && button == source;
        if (button) button->SetChecked(chosen);
        ShowCellSelection(k, chosen);
    }
}

void CStateLobby::OnRoomCellJoinEvent(Ctl2D::CCtlElement*, uint32_t) { OnRoomCellJoin(); }

// Joins the room in the checked cell. One request runs at a time: m_bJoinPending is set when a
// request goes out and cleared by a refusal, while a granted join leaves it set because the screen
// is going away.
void CStateLobby::OnRoomCellJoin() {
    if (m_bJoinPending) return;
    int cell = 0;
    for (; cell < ROOM_CELLS; ++cell)
        if (Ctl2D::CCtl3StateButton* button = RoomCellButton(cell); button && button->IsChecked()) break;
    // The loop ran through without a break, so no cell is checked.
    if (cell == ROOM_CELLS) return;
    // Cell and top row together give the entry: cell 2 with top row 4 is entry 6 of the current
    // view.
    const RoomListRecord* entry = m_rooms.ViewEntry(ShowingAllRooms(), cell + m_nTopRow);
    if (!entry) return;
    // The number is kept rather than the record, since JoinChosenRoom looks the room up again in
    // the table.
    m_nChosenRoom = entry->number;
    JoinChosenRoom();
}

void CStateLobby::OnRoomCellInfoEvent(Ctl2D::CCtlElement* source, uint32_t) { OnRoomCellInfo(source); }

// Opens the information dialog for the cell under the right press, whichever cell is checked, and
// leaves the selection as it is. A dialog that is already open stays; it is not switched to the
// new room.
void CStateLobby::OnRoomCellInfo(Ctl2D::CCtlElement* source) {
    int cell = 0;
    for (; cell < ROOM_CELLS; ++cell)
        if (source && RoomCellButton(cell) == source) break;
    if (cell == ROOM_CELLS) return;
    const RoomListRecord* entry = m_rooms.ViewEntry(ShowingAllRooms(), cell + m_nTopRow);
    if (!entry || m_dialogs[DLG_ROOM_INFO]) return;
    m_nChosenRoom = entry->number;
    OpenDialog(DLG_ROOM_INFO, new CRoomInFormationDlg(m_nChosenRoom));
}

// Looks the chosen number up afresh, since the room may have gone while the information dialog was
// open; then nothing is sent. For a locked room m_bJoinPending stays clear until the password is
// really sent.
void CStateLobby::JoinChosenRoom() {
    const RoomListRecord* slot = m_rooms.FindSlot(m_nChosenRoom);
    if (!slot) return;
    // A locked room is joined once the password dialog closes with a password.
    if (slot->password != 0) {
        if (!m_dialogs[DLG_PASSWORD]) OpenDialog(DLG_PASSWORD, new CPasswordDlg(m_nChosenRoom));
        return;
    }
    SendEnterRoom(m_nChosenRoom, "");
    m_bJoinPending = 1;
}

// Runs the three dialogs whose results lead to a join or to another dialog. Results are copied out
// before OpenDialog with null deletes the dialog. DriveDialogs skips these slots, as they are
// handled here.
void CStateLobby::DriveRoomDialogs() {
    if (CDlgBase* dialog = m_dialogs[DLG_QUICK_ENTER]) {
        dialog->Process();
        if (dialog->IsClosed()) {
            auto* quick = dynamic_cast<CQuickEnterDlg*>(dialog);
            const bool confirmed = quick && quick->IsConfirmed();
            const QuickEnterChoice choice = quick ? quick->GetChoice() : QuickEnterChoice{};
            OpenDialog(DLG_QUICK_ENTER, nullptr);
            if (confirmed) StartQuickEnter(choice);
        }
    }
    if (CDlgBase* dialog = m_dialogs[DLG_PASSWORD]) {
        dialog->Process();
        if (dialog->IsClosed()) {
            auto* password = dynamic_cast<CPasswordDlg*>(dialog);
            const uint8_t room = password ? password->GetRoom() : m_nChosenRoom;
            std::string text = password ? password->TakePassword() : std::string();
            OpenDialog(DLG_PASSWORD, nullptr);
            // Cancel, or OK on an empty box, joins nothing.
            if (!text.empty()) {
                // Sent directly, because JoinChosenRoom would see the lock again and open another
                // password dialog.
                SendEnterRoom(room, text);
                m_bJoinPending = 1;
            }
            // The local copy of the password is overwritten with zero bytes of the same length
            // before it goes out of scope.
            text.assign(text.size(), '\0');
        }
    }
    CDlgBase* dialog = m_dialogs[DLG_ROOM_INFO];
    if (!dialog) return;
    dialog->Process();
    auto* info = dynamic_cast<CRoomInFormationDlg*>(dialog);
    std::string text;
    if (info && info->GetWhisperPrefix(text))
        if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("ChatEdit"))) edit->SetText(text.c_str());
    if (info && info->TakeProfileRequest(text) && m_pSocialHost) {
        // Opening the profile can make OpenDialog delete the room information. After this call the
        // old pointer may only be compared with the slot, not used, until the test below has
        // passed.
        m_pSocialHost->OpenPlayerInfo(text, 1);
        // The profile took the dialog layer: the room information is gone.
        if (m_dialogs[DLG_ROOM_INFO] != dialog) return;
    }
    if (!dialog->IsClosed()) return;
    std::string receiver;
    // Both answers and the receiver's name are read while the dialog still exists. If both are
    // set, mail wins and no join is made.
    const bool mail = info && info->GetMailTarget(receiver);
    const bool enter = info && info->GetEnterFlag();
    OpenDialog(DLG_ROOM_INFO, nullptr);
    if (mail) {
        if (m_pSocialHost) m_pSocialHost->OpenMail(receiver);
    } else if (enter) {
        JoinChosenRoom();
    }
}

// One form for every join, the hall's: the room number as a byte, the password, a zero byte.
void CStateLobby::SendEnterRoom(uint8_t room, const std::string& password) {
    CMsg request(3002);
    CMsgWriteU8(request, room);
    request << password;
    CMsgWriteU8(request, 0);
    SendToServer(request, 1);
}

// A new choice starts with an empty list of tried rooms, so rooms refused in an earlier search may
// be tried again.
void CStateLobby::StartQuickEnter(const QuickEnterChoice& choice) {
    m_quickChoice = choice;
    m_triedRooms.clear();
    QuickEnterSearch();
}

// One step of a search that runs across messages: it sends one request and returns, and a refusal
// in OnIntoRoomAck calls it again. The size of m_triedRooms is the number of requests sent so far,
// so one choice sends at most MAX_QUICK_RETRIES.
void CStateLobby::QuickEnterSearch() {
    QuickEnterResult found;
    // Refused rooms are not tried again, and the search gives up after a few refusals.
    if (static_cast<int>(m_triedRooms.size()) < MAX_QUICK_RETRIES)
        found = FindLobbyQuickEnterRoom(m_rooms, m_quickChoice, m_triedRooms);
    if (!found.room) {
        lobby::Box(1, "没找到符合条件的舞台");
        m_bJoinPending = 0;
        m_bQuickEnterSearch = 0;
        m_triedRooms.clear();
        return;
    }
    // Noted before the answer comes, so the step after a refusal already leaves this room out.
    m_triedRooms.push_back(found.room->number);
    SendEnterRoom(found.room->number, "");
    m_bJoinPending = 1;
    m_bQuickEnterSearch = 1;
}

// A result of 0 is a granted join; for any other result a second value holds the reason. A message
// too short for either value is dropped with the flags left as they were.
void CStateLobby::OnIntoRoomAck(CMsg& msg) {
    int32_t result = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return;
    if (result == 0) {
        m_bQuickEnterSearch = 0;
        // LeaveFor puts up an empty box of its own, so the text has to be set after it.
        LeaveFor(kLobbyRoomState, 230);
        lobby::Box(0, "进入舞台中……");
        return;
    }
    int32_t code = 0;
    CMsgReadU32(msg, code);
    if (msg.IsBad()) return;
    // During a quick enter a refusal is not shown. The search goes on, and the player is told only
    // when it finds no further room.
    if (m_bQuickEnterSearch) {
        QuickEnterSearch();
        return;
    }
    // A code without a text shows no box, yet the pending flag is still cleared so that the player
    // can try again.
    if (const char* text = lobby::JoinRefusalText(code)) lobby::Box(1, text);
    m_bJoinPending = 0;
}

// Other results than 0 and -1 show nothing here. OnMessage offers the same message to the open
// dialogs afterwards, the creation dialog included.
void CStateLobby::OnCreateRoomAck(CMsg& msg) {
    int32_t result = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return;
    if (result == 0) {
        LeaveFor(kLobbyRoomState, 230);
        lobby::Box(0, "进入舞台中……");
    } else if (result == -1) {
        lobby::Box(1, "至少需要10级才可创建此房间，请继续加油吧");
    }
}
