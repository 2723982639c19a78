/*
 * Drives four controls of the result screen: two flip between the digits 0 and 1, and two show the
 * occupied seats less one. Create looks the controls up and must run first; HideForRecord may hide
 * them later, and Update refreshes their numbers. Update and the row methods do nothing unless the
 * room's freeModeFlag is 1.
 */
#include "dialog/result/FreeModeBonus.h"

#include "2DControl/CtlBase.h"
#include "2DControl/CtlNumLabel.h"
#include "ControlLookup.h"
#include "data/RoomInfo.h"
#include "dialog/result/ResultRow.h"
#include "system/LocalClock.h"

namespace {

const char* const kFreeBonusNames[4] = {"eftExp", "FM_Exp", "eftG", "FM_G"};

struct FreeBonusBlink {
    int32_t digit = 0;
    uint32_t last = 0;
    bool started = false;
};

// One state for all instances, so the blink carries on when a new object is created.
FreeBonusBlink& FreeBonusBlinkState() {
    static FreeBonusBlink blink;
    return blink;
}

int FreeBonusReadySeats() {
    const CRoomInfo* room = CRoomInfo::Instance();
    return room ? room->CountOccupiedSeats() : 0;
}

void FreeBonusSetNumber(Ctl2D::CCtlBase* control, int32_t value) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlNumLabel*>(control)) label->SetNumber(value);
}

}  // namespace

bool CFreeModeBonus::Active() {
    const CRoomInfo* room = CRoomInfo::Instance();
    return room != nullptr && room->freeModeFlag == 1;
}

void CFreeModeBonus::ResetBlink() { FreeBonusBlinkState() = FreeBonusBlink{}; }

void CFreeModeBonus::ShowMarks(bool show) {
    for (Ctl2D::CCtlBase* mark : m_pMarks)
        if (mark) mark->Show(show);
}

void CFreeModeBonus::Create() {
    for (int i = 0; i < 4; ++i) m_pMarks[i] = FindControl(kFreeBonusNames[i]);
    const CRoomInfo* room = CRoomInfo::Instance();
    // Active() must stay first: it proves that room is not null before ownSeat is read.
    ShowMarks(Active() && FreeBonusReadySeats() > 1 && room->ownSeat < 6);
}

void CFreeModeBonus::HideForRecord(const ResultRow& row) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!Active() || row.seat != room->ownSeat) return;
    if (row.rank == ResultRow::kUnranked || FreeBonusReadySeats() < 2) ShowMarks(false);
}

void CFreeModeBonus::MarkRecord(ResultRow& row) {
    if (Active() && row.rank != ResultRow::kUnranked) row.rank = 8;
}

void CFreeModeBonus::Update() {
    if (!Active()) return;
    FreeBonusBlink& blink = FreeBonusBlinkState();
    const uint32_t now = LocalTimeNow();
    // The first call only stores the time, so the first flip comes more than 300 ms later.
    if (!blink.started) {
        blink.started = true;
        blink.last = now;
    }
    if (now - blink.last > kBlinkMs) {
        blink.last = now;
        blink.digit ^= 1;
        FreeBonusSetNumber(m_pMarks[0], blink.digit);
        FreeBonusSetNumber(m_pMarks[2], blink.digit);
    }
    // Four occupied seats show 3.
    FreeBonusSetNumber(m_pMarks[1], FreeBonusReadySeats() - 1);
    FreeBonusSetNumber(m_pMarks[3], FreeBonusReadySeats() - 1);
}
