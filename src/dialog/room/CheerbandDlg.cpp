/*
 * Keeps the visible list and the array m_seats in step, so that row n of the list stands for the
 * seat in m_seats[n]. Opening fills both from the room's seats in ascending order, and the enter
 * and leave broadcasts then append or remove one row. OK turns the selected row back into a seat
 * and looks up who sits there at that moment. Rows hold seat numbers rather than player pointers,
 * so a player who has gone is found as an empty seat and not through an old pointer.
 */
#include "dialog/room/CheerbandDlg.h"

#include <string>

#include "2DControl/CtlListCtrl.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/DialogControls.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint16_t kCheerbandIntoRoomBc = 3004;
constexpr uint16_t kCheerbandLeaveRoomBc = 3007;

// Gives null for a missing room, an empty seat or a seat outside 0 to 5, which includes the -1
// that GetRowSeat returns for a row that does not exist.
const CPlayerInfo* CheerbandSeatPlayer(int32_t seat) {
    const CRoomInfo* room = CRoomInfo::Instance();
    return room && seat >= 0 && seat < CCheerbandDlg::SEATS ? room->seatPlayers[seat] : nullptr;
}

}  // namespace

CCheerbandDlg::CCheerbandDlg() { SetEffectFlags(true, true, true); }

CCheerbandDlg::~CCheerbandDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CCheerbandDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_bClosed = 0;
    m_pList = dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("CheckList"));
    if (m_pList) {
        m_pList->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CCheerbandDlg::OnRowSelect));
        m_pList->SetMultiSelect(false);
    }
    BindClick("OK", this, &CCheerbandDlg::OnOkClick);
    BindClick("Close", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    FillList();
}

// The name comes from the room data, so the seat must already be filled there when an enter
// broadcast arrives, or no row is added. The seat is recorded even without a list control.
void CCheerbandDlg::AddSeatRow(int32_t seat) {
    const CPlayerInfo* player = CheerbandSeatPlayer(seat);
    if (!player || m_nRows >= SEATS) return;
    m_seats[static_cast<size_t>(m_nRows++)] = seat;
    if (!m_pList) return;
    const int32_t row = m_pList->AddItem(player->name);
    m_pList->SetItemTextEx(row, 2, player->name, nullptr, 0);
}

void CCheerbandDlg::FillList() {
    if (m_pList) m_pList->DeleteAllItems();
    m_nSelected = 0;
    m_nRows = 0;
    for (int32_t seat = 0; seat < SEATS; ++seat) AddSeatRow(seat);
    if (m_pList && m_nRows > 0) m_pList->SetCurSel(0);
}

void CCheerbandDlg::OnRowSelect(Ctl2D::CCtlElement*, int32_t row) { m_nSelected = row; }

void CCheerbandDlg::OnOkClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    const CPlayerInfo* target = CheerbandSeatPlayer(GetRowSeat(m_nSelected));
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // A seat emptied meanwhile sends nothing; the dialog closes either way.
    if (target && own) {
        CMsg req(MSG_USE_ITEM_ON_PLAYER_REQ);
        req << std::string(target->name);
        // The item used is the own player's propItemId, read at the click and not when the dialog
        // opened.
        CMsgWriteU32(req, static_cast<uint32_t>(own->propItemId));
        SendToServer(req, 1);
    }
    Close();
}

void CCheerbandDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case kCheerbandIntoRoomBc: OnPlayerEntered(msg); break;
    case kCheerbandLeaveRoomBc: OnPlayerLeft(msg); break;
    default: break;
    }
}

void CCheerbandDlg::OnPlayerEntered(plat::CMsg& msg) {
    uint8_t unused = 0, seat = 0;
    CMsgReadU8(msg, unused);
    CMsgReadU8(msg, seat);
    if (msg.IsBad() || seat >= SEATS) return;
    AddSeatRow(seat);
}

void CCheerbandDlg::OnPlayerLeft(plat::CMsg& msg) {
    uint8_t seat = 0;
    CMsgReadU8(msg, seat);
    if (msg.IsBad()) return;
    int32_t row = 0;
    while (row < m_nRows && m_seats[static_cast<size_t>(row)] != seat) ++row;
    if (row == m_nRows) return;
    // Closes the gap so that later rows match the list after DeleteItem: with seats 0, 2, 5 and
    // seat 2 leaving, row 1 goes and the array reads 0, 5.
    for (int32_t k = row; k + 1 < m_nRows; ++k) m_seats[static_cast<size_t>(k)] = m_seats[static_cast<size_t>(k + 1)];
    --m_nRows;
    if (m_pList) m_pList->DeleteItem(row);
    // The selection stays on its player: a row above it moves it up, its own row goes to row 0.
    if (row < m_nSelected)
        --m_nSelected;
    else if (row == m_nSelected)
        m_nSelected = 0;
    if (m_pList && m_nRows > 0) m_pList->SetCurSel(m_nSelected);
}
