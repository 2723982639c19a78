/*
 * Runs the speed-up window: a list of offers whose first row finishes at once and whose other rows
 * buy fixed steps of time. Bind fills the list once, Open shows it over a disabled owner, and
 * Update reprices the first row from the time left. Confirming closes the window and passes the
 * chosen row to the listeners, which do the actual request.
 */
#include "dialog/agency/SpeedUpPanel.h"

#include <cstdio>
#include <cstdlib>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"

namespace {

// DT_VCENTER: the offers' pictures and prices sit in the middle of their rows.
constexpr uint32_t kSpeedUpVCentre = 4;

}  // namespace

CSpeedUpPanel::CSpeedUpPanel(Ctl2D::CCtlBase* window, Ctl2D::CCtlBase* owner) : m_pWindow(window), m_pOwner(owner) {}

// Prefixes the window's name, so a window named "SP" gives "SP:CostList".
std::string CSpeedUpPanel::ChildName(const char* child) const {
    return (m_pWindow ? m_pWindow->GetName() : std::string()) + ":" + child;
}

Ctl2D::CCtlReportList* CSpeedUpPanel::GetList() const {
    return dynamic_cast<Ctl2D::CCtlReportList*>(FindControl(ChildName("CostList")));
}

// The price climbs ever more slowly towards 500000: 60 minutes give 60 / 50060 * 500000 = 599.28,
// cut to 599, plus 1 is 600. The added 1 keeps 0 minutes from being free.
int32_t CSpeedUpPanel::PriceForMinutes(int64_t minutes) {
    const double m = static_cast<double>(minutes);
    return static_cast<int32_t>(m / (m + 50000.0) * 500000.0) + 1;
}

// A begun minute counts in full: 0 to 59 seconds are priced as 1 minute, which costs 10, and 3599
// seconds as 60, which costs 600.
int32_t CSpeedUpPanel::FinishNowPrice(uint32_t remainingSeconds) {
    return PriceForMinutes(static_cast<int64_t>(remainingSeconds / 60) + 1);
}

std::string CSpeedUpPanel::FormatPrice(int32_t price) { return std::to_string(price) + "M币"; }

void CSpeedUpPanel::Bind() {
    BindClick(ChildName("Close"), this, &CSpeedUpPanel::OnClose);
    BindClick(ChildName("SpeedUp"), this, &CSpeedUpPanel::OnSpeedUp);
    Ctl2D::CCtlReportList* list = GetList();
    if (list) {
        list->SetVAlign(kSpeedUpVCentre);
        list->DeleteAllItems();
        const auto& columns = list->GetColumns();
        const Ctl2D::ListColumn* priceColumn = columns.size() > 1 ? &columns[1] : nullptr;
        // Never more than OFFERS rows, and all of them when the list reports no visible rows.
        const int32_t lines = std::min(list->GetVisibleRows() > 0 ? list->GetVisibleRows() : OFFERS, OFFERS);
        for (int32_t i = 0; i < lines; ++i) {
            list->InsertItem(i, "");
            const std::string picture = std::string(kPictureFolder) + "Word" + std::to_string(i) + ".an";
            list->SetCellAniAt(i, 0, picture.c_str(), 36, 6);
            // Row 0 has no fixed step, so its price waits for the first Update and the step index
            // is shifted by one.
            const int32_t price = i == 0 ? PLACEHOLDER_PRICE : PriceForMinutes(kStepMinutes[i - 1]);
            list->SetItemTextEx(i, 1, FormatPrice(price).c_str(), priceColumn, priceColumn ? priceColumn->color : 0xFFFFFFFFu);
        }
        list->SetCurSel(0);
    }
    if (m_pWindow) m_pWindow->Show(false);
}

void CSpeedUpPanel::Open() {
    if (m_pWindow) m_pWindow->Show(true);
    // Disabled until OnClose or OnSpeedUp enables it again; each way of closing has to do so.
    if (m_pOwner) m_pOwner->Enable(false);
    if (Ctl2D::CCtlReportList* list = GetList()) list->SetCurSel(0);
}

bool CSpeedUpPanel::IsShown() const { return m_pWindow && m_pWindow->IsVisible(); }

void CSpeedUpPanel::Update(uint32_t remainingSeconds) {
    const uint32_t hours = remainingSeconds / 3600;
    char text[32];
    std::snprintf(text, sizeof(text), hours >= 100 ? "%u:%02u:%02u" : "%02u:%02u:%02u", hours,
                  remainingSeconds / 60 % 60, remainingSeconds % 60);
    SetLabelText(ChildName("RemainingTime"), text);
    const int32_t price = FinishNowPrice(remainingSeconds);
    if (Ctl2D::CCtlReportList* list = GetList()) {
        const auto& columns = list->GetColumns();
        const Ctl2D::ListColumn* priceColumn = columns.size() > 1 ? &columns[1] : nullptr;
        list->SetItemTextEx(0, 1, FormatPrice(price).c_str(), priceColumn, priceColumn ? priceColumn->color : 0xFFFFFFFFu);
        // A fixed step may be chosen only while it costs no more than finishing at once.
        for (int32_t row = 1; row < list->GetRowCount(); ++row) {
            std::string cell;
            list->GetItemText(row, 1, cell);
            // The fixed price is read back from its own cell, where atoi stops at the "M" of
            // "600M币". With 3599 seconds left, finishing costs 600, so a step at 600 stays open
            // and one at 601 is disabled.
            list->EnableRow(row, price >= std::atoi(cell.c_str()));
        }
    }
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    SetLabelText(ChildName("Money"), std::to_string(own ? own->mCoins : 0));
}

void CSpeedUpPanel::OnClose(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    if (m_pWindow) m_pWindow->Show(false);
    if (m_pOwner) m_pOwner->Enable(true);
}

void CSpeedUpPanel::OnSpeedUp(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    if (m_pWindow) m_pWindow->Show(false);
    if (m_pOwner) m_pOwner->Enable(true);
    const Ctl2D::CCtlReportList* list = GetList();
    const int32_t row = list ? list->GetCurSel() : -1;
    // Runs after the window is hidden and the owner enabled. Without a list the row is -1, which
    // listeners must handle.
    for (const Listener& listener : m_listeners) listener(row);
}
