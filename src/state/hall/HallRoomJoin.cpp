// Joining a room from the hall: by a room cell, by the quick-enter search, by creating one, and
// the server's answers.
#include <algorithm>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/global/EventInquiresDlg.h"
#include "dialog/global/TheBossDlg.h"
#include "dialog/global/TreasureHouseDlg.h"
#include "dialog/hall/QuickEnterDlg.h"
#include "dialog/hall/RoomCreateDlg.h"
#include "dialog/hall/RoomInFormationDlg.h"
#include "state/hall/HallSocialHost.h"
#include "state/hall/StateCommunityHall.h"
#include "system/RuntimeLog.h"

namespace {

constexpr int kJoinRoomState = 6;
constexpr uint32_t kJoinFadeMs = 1000;
constexpr const char* kJoinNoRoom = "没找到符合条件的舞台";
constexpr const char* kJoinEntering = "进入舞台中……";

// Opens the box first and sets its text second. Kind 0 passes 1 as the second argument and any
// other kind passes 0; here kind 1 carries the refusals and notices. Without a UI manager nothing
// is shown.
void JoinBox(int kind, const char* text) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(kind, kind == 0 ? 1 : 0, 0, false);
        ui->SetMessageBoxString(text);
    }
}

// The refusal texts of a join; null for a code without one.
const char* JoinRefusalText(int32_t code, bool withLevel) {
    // A null result means the callers show no box at all. Code -5 and unknown codes end that way,
    // and so does -6 when withLevel is false, which is how OnIntoRoomAck asks outside the dance
    // place.
    switch (code) {
    case -1: return "该舞台不存在";
    case -2: return "该舞台已满";
    case -3: return "密码输入错误";
    case -4: return "该舞台正在游戏中";
    case -6: return withLevel ? "至少需要10级才可进入该房间，请继续加油吧" : nullptr;
    default: return nullptr;
    }
}

// Takes the pointer by reference so that the member itself becomes null. AnyHallDialogOpen and the
// drive step test these pointers, and a second call on a null one does nothing.
template <class Dialog>
void JoinDelete(Dialog*& dialog) {
    delete dialog;
    dialog = nullptr;
}

// Gives level 0 while the own player's record is not there, so the quick search still gets a
// number to work with.
int JoinOwnLevel() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    return players && players->ownPlayer ? players->ownPlayer->level : 0;
}

}  // namespace

void CStateCommunityHall::OnRoomCellJoinEvent(Ctl2D::CCtlElement*, uint32_t) { OnRoomCellJoin(); }

void CStateCommunityHall::OnRoomCellJoin() {
    // One join at a time: the flag stays up from the request until a refusal or a failed quick
    // search clears it.
    if (m_bJoinPending) return;
    int cell = 0;
    // The first checked cell wins. With none checked the loop ends at ROOM_CELLS, which
    // ChooseCellRoom rejects as out of range.
    for (; cell < ROOM_CELLS; ++cell) {
        auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("roomchk" + std::to_string(cell)));
        if (button && button->IsChecked()) break;
    }
    if (!ChooseCellRoom(cell)) return;
    JoinRoomFromInfo();
}

// Turns a cell on screen into a room number and keeps the number, not the entry. The later steps
// look the room up again, so a room that has left the table by then is noticed.
bool CStateCommunityHall::ChooseCellRoom(int cell) {
    if (cell < 0 || cell >= ROOM_CELLS) return false;
    // The cell shows an entry of the waiting view while "showallroom" offers the other one.
    Ctl2D::CCtlBase* all = FindControl("showallroom");
    const bool waitingView = all && all->IsShown();
    // The cell index counts from the first visible row: cell 2 with m_nTopRow at 4 reads entry 6
    // of the view. An empty cell gives no entry and leaves the earlier choice as it was.
    const RoomListRecord* entry = m_rooms.ViewEntry(!waitingView, cell + m_nTopRow);
    if (!entry) return false;
    m_byChosenRoom = entry->number;
    return true;
}

void CStateCommunityHall::OnRoomCellInfoEvent(Ctl2D::CCtlElement* source, uint32_t) { OnRoomCellInfo(source); }

void CStateCommunityHall::OnRoomCellInfo(Ctl2D::CCtlElement* source) {
    int cell = 0;
    // The clicked cell is found by comparing control pointers. A null or foreign source runs the
    // loop to ROOM_CELLS, and nothing opens.
    for (; cell < ROOM_CELLS; ++cell)
        if (source && FindControl("roomchk" + std::to_string(cell)) == source) break;
    if (!ChooseCellRoom(cell)) return;
    if (!m_rooms.FindSlot(m_byChosenRoom) || AnyHallDialogOpen()) return;
    m_pRoomInfoDlg = new CRoomInFormationDlg(m_byChosenRoom);
}

// Works from m_byChosenRoom, so a cell click and the room information dialog share it. A room with
// a password goes through the password dialog first, and the join counts as pending only once
// DriveRoomDialogs has sent the password.
void CStateCommunityHall::JoinRoomFromInfo() {
    const RoomListRecord* slot = m_rooms.FindSlot(m_byChosenRoom);
    if (!slot) return;
    if (slot->password != 0) {
        OpenPasswordDialog(m_byChosenRoom);
        return;
    }
    SendEnterRoom(m_byChosenRoom);
    m_bJoinPending = 1;
}

void CStateCommunityHall::OpenPasswordDialog(uint8_t room) {
    // A password dialog already open is kept, together with the room it was opened for.
    if (m_pPasswordDlg) return;
    m_pPasswordDlg = new CPasswordDlg(room);
}

void CStateCommunityHall::DeleteRoomDialogs() {
    JoinDelete(m_pRoomCreateDlg);
    JoinDelete(m_pPasswordDlg);
    JoinDelete(m_pQuickEnterDlg);
    JoinDelete(m_pRoomInfoDlg);
}

bool CStateCommunityHall::CloseRoomDialog() {
    // Closes at most one dialog a call, the first open one in this order, and returns whether
    // there was one. RequestClose only asks; DriveRoomDialogs deletes the dialog once it reports
    // itself closed.
    for (CDlgBase* dialog : std::initializer_list<CDlgBase*>{m_pRoomCreateDlg, m_pPasswordDlg, m_pQuickEnterDlg,
                                                             m_pRoomInfoDlg})
        if (dialog) {
            dialog->RequestClose();
            return true;
        }
    return false;
}

void CStateCommunityHall::DriveRoomDialogs() {
    if (m_pQuickEnterDlg) {
        m_pQuickEnterDlg->Process();
        if (m_pQuickEnterDlg->IsClosed()) {
            // The answer and the choice are copied out before the dialog is deleted, because the
            // search starts after it has gone.
            const bool confirmed = m_pQuickEnterDlg->IsConfirmed();
            const QuickEnterChoice choice = m_pQuickEnterDlg->GetChoice();
            JoinDelete(m_pQuickEnterDlg);
            if (confirmed) StartQuickEnter(choice);
        }
    }
    if (m_pRoomCreateDlg) {
        m_pRoomCreateDlg->Process();
        if (m_pRoomCreateDlg->IsClosed()) JoinDelete(m_pRoomCreateDlg);
    }
    if (m_pPasswordDlg) {
        m_pPasswordDlg->Process();
        if (m_pPasswordDlg->IsClosed()) {
            const uint8_t room = m_pPasswordDlg->GetRoom();
            std::string password = m_pPasswordDlg->TakePassword();
            JoinDelete(m_pPasswordDlg);
            // Cancel, or OK on an empty box, joins nothing.
            if (!password.empty()) {
                SendEnterRoom(room, password);
                // Only the dance place's branch of OnIntoRoomAck clears this flag. Set at another
                // place, it would outlast a refusal and block later joins.
                if (m_nPlace == PLACE_DANCE) m_bJoinPending = 1;
            }
            password.assign(password.size(), '\0');
        }
    }
    if (m_pRoomInfoDlg) {
        m_pRoomInfoDlg->Process();
        std::string text;
        if (m_pRoomInfoDlg->GetWhisperPrefix(text))
            if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("ChatEdit"))) edit->SetText(text.c_str());
        if (m_pRoomInfoDlg->TakeProfileRequest(text) && m_pSocialHost) m_pSocialHost->OpenPlayerInfo(text, 1);
        if (m_pRoomInfoDlg->IsClosed()) {
            // Mail, its receiver and the enter flag are read before the dialog goes, and mail wins
            // if both are set. JoinRoomFromInfo may open the password dialog, whose block above
            // has already run, so that dialog is first processed on the next call.
            std::string receiver;
            const bool mail = m_pRoomInfoDlg->GetMailTarget(receiver);
            const bool enter = m_pRoomInfoDlg->GetEnterFlag();
            JoinDelete(m_pRoomInfoDlg);
            if (mail) {
                if (m_pSocialHost) m_pSocialHost->OpenMail(receiver);
            } else if (enter) {
                JoinRoomFromInfo();
            }
        }
    }
}

// The gate for opening room dialogs by click, also used by the social host. A new dialog slot has
// to be added here as well as to DeleteDialogs, or other dialogs could open over it.
bool CStateCommunityHall::AnyHallDialogOpen() const {
    return m_pRoomCreateDlg || m_pPasswordDlg || m_pQuickEnterDlg || m_pRoomInfoDlg || m_pEventsDlg || m_pTreasureDlg || m_pPiecesDlg || m_pRefineDlg ||
           m_pRichListDlg || m_pRefineExDlg || m_pLoveTreeDlg ||
           m_pBossDlg || m_pCarnieDlg || m_angelChain.AnyOpen() || m_pRiskResultDlg || m_pPlayerInfoDlg || m_pDailyTaskDlg ||
           m_itemDialogs.AnyOpen() || m_panelDialogs.AnyOpen() || m_partnerDialogs.AnyOpen() ||
           m_cohabitDialogs.Chooser() || m_cohabitDialogs.Invitation() || m_cohabitDialogs.Search();
}

// One form for every join: the room number is a byte (the quick search's wider field carried
// the same number).
void CStateCommunityHall::SendEnterRoom(uint8_t room, const std::string& password) {
    // The body is the room byte, the password and a zero byte, in that order. The password string
    // is written for open rooms too, so the layout stays the same.
    CMsg request(MSG_ENTER_ROOM_REQ);
    CMsgWriteU8(request, room);
    request << password;
    CMsgWriteU8(request, 0);
    SendToServer(request, 0);
}

void CStateCommunityHall::OnQuickEnterClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_bJoinPending || AnyHallDialogOpen()) return;
    m_pQuickEnterDlg = new CQuickEnterDlg();
}

void CStateCommunityHall::StartQuickEnter(const QuickEnterChoice& choice) {
    // The choice is kept in a member because each refusal starts the search again from
    // OnIntoRoomAck, long after the dialog has gone.
    m_quickChoice = choice;
    m_triedRooms.clear();
    QuickEnterSearch();
}

// One step of a loop that runs through the server's answers: pick a room, send the request, and
// come back here if it is refused. It ends with an entry, or with the notice once no room fits or
// MAX_QUICK_RETRIES rooms have been tried.
void CStateCommunityHall::QuickEnterSearch() {
    QuickEnterResult found;
    // Each refusal adds its room to the tried ones; the search gives up after a few.
    if (static_cast<int>(m_triedRooms.size()) < MAX_QUICK_RETRIES)
        found = FindQuickEnterRoom(m_rooms, m_quickChoice, JoinOwnLevel(), m_triedRooms);
    if (!found.room) {
        JoinBox(1, kJoinNoRoom);
        m_bJoinPending = 0;
        m_bQuickEnter = 0;
        m_triedRooms.clear();
        return;
    }
    // Noted when the request goes out, because the refusal carries only a code and does not say
    // which room it was about.
    m_triedRooms.push_back(found.room->number);
    SendEnterRoom(found.room->number);
    m_bJoinPending = 1;
    m_bQuickEnter = 1;
}

void CStateCommunityHall::OnCreateRoomClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !m_rooms.IsListComplete() || AnyHallDialogOpen()) return;
    m_pRoomCreateDlg = new CRoomCreateDlg();
}

// The answer is a result, followed by a refusal code only when the result is not 0. A message too
// short for what it should hold changes nothing.
void CStateCommunityHall::OnIntoRoomAck(CMsg& msg) {
    int32_t result = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return;
    int32_t code = 0;
    if (result != 0) {
        CMsgReadU32(msg, code);
        if (msg.IsBad()) return;
    }
    if (m_nPlace != PLACE_DANCE) {
        if (result == 0) {
            JoinBox(0, "");
            if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->FadeOut(kJoinFadeMs);
            // Both leave flags go up because LeaveStep reads m_bLobbyLeave at the dance place and
            // m_bLeave at the others. The switch itself waits there for the fade to end.
            m_nTargetState = kJoinRoomState;
            m_bLeave = 1;
            m_bLobbyLeave = 1;
        } else if (const char* text = JoinRefusalText(code, false)) {
            JoinBox(1, text);
        }
        return;
    }
    if (result == 0) {
        m_bQuickEnter = 0;
        LeaveLobbyFor(kJoinRoomState, 230, kJoinEntering);
        return;
    }
    // A refused quick search shows no refusal text; it goes on to the next room, and the player is
    // told only when the search gives up.
    if (m_bQuickEnter) {
        QuickEnterSearch();
        return;
    }
    if (const char* text = JoinRefusalText(code, true)) JoinBox(1, text);
    m_bJoinPending = 0;
}

void CStateCommunityHall::OnCreateRoomAck(CMsg& msg) {
    int32_t result = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return;
    switch (result) {
    case 0: LeaveLobbyFor(kJoinRoomState, 230, kJoinEntering); break;
    case -1: JoinBox(1, "至少需要10级才可创建此房间，请继续加油吧"); break;
    case -2: JoinBox(1, "您的同屋伙伴已经申请解散爱的小屋了，您现在无法创建爱的小屋等待房间"); break;
    case -3:
        JoinBox(1, "没有创建房间的资格");
        // The refusal also clears the right held in the own player's record, so the local copy
        // agrees with the server.
        if (CPlayerMgr* players = CPlayerMgr::Instance(); players && players->ownPlayer)
            players->ownPlayer->roomCreateRight = 0;
        break;
    default: break;
    }
}
