// The shopping bag: the collected items and sets, each row on its own viewer, paid by the player
// in one batch; past the threshold the server charges the bag discount.
#include <algorithm>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "ControlLookup.h"
#include "data/PlayerInfo.h"
#include "dialog/DialogControls.h"
#include "dialog/shop/ShopRowsDlg.h"

namespace {

constexpr uint8_t kBagScrollingText = 5;

std::string BagSlot(const char* prefix, int slot) { return prefix + std::to_string(slot); }

}  // namespace

CShoppingBagDlg::CShoppingBagDlg(uint8_t discountRate, uint32_t threshold, std::string bulletin,
                                 const std::vector<const CItemInfo*>& packs, const std::vector<const CItemInfo*>& items,
                                 ShopBagLists lists, IShopOwner* owner)
    : CShopRowsDlg({}, owner), m_discountRate(discountRate), m_threshold(threshold), m_bulletin(std::move(bulletin)),
      m_lists(lists) {
    // The sets come first, then the single items, all in one list; row.pack keeps the two kinds
    // apart for OnBatchBought.
    m_rows = shop_rows::BuildRows(packs, true);
    for (CShopRow& row : shop_rows::BuildRows(items)) m_rows.push_back(std::move(row));
}

void CShoppingBagDlg::Create() {
    // CreateRows has to run first, since the lines below look up its controls and use the row
    // slots; FinishRows comes last and fills them.
    CreateRows("ShopDlg\\ShoppingBagDlg.xml");
    HideControl("G_discount");
    HideControl("M_discount");
    // The bag is paid by the player alone.
    for (const char* name : {"FriendList", "PlayerName", "payment", "curpayment", "payment_list"}) HideControl(name);
    if (auto* bulletin = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("bulletin"))) {
        // An empty bulletin leaves the label's text from the layout in place; the show mode is set
        // either way.
        if (!m_bulletin.empty()) bulletin->SetText(m_bulletin);
        bulletin->SetShowMode(kBagScrollingText);
    }
    for (int i = 0; i < SLOTS; ++i) {
        if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(BagSlot("ItemShow", i)))) view->SetViewMode(0);
        if (m_rowSelect[i])
            m_rowSelect[i]->Listeners<Ctl2D::CTL_EVT_DBLCLICK>().PushBack(Ctl2D::MakeDelegate(this, &CShoppingBagDlg::OnTickAll));
    }
    FinishRows();
}

void CShoppingBagDlg::Activate() {
    // Goes by the number of rows, not the scroll position: with two rows, viewers 0 and 1 are
    // shown and viewer 2 is hidden.
    for (int i = 0; i < SLOTS; ++i) ShowControl(BagSlot("ItemShow", i), static_cast<size_t>(i) < m_rows.size());
}

void CShoppingBagDlg::Deactivate() {
    for (int i = 0; i < SLOTS; ++i) HideControl(BagSlot("ItemShow", i));
}

void CShoppingBagDlg::ShowRowExtra(int slot, const CShopRow& row) {
    if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(BagSlot("ItemShow", slot))))
        view->ShowItem(static_cast<int32_t>(row.item.itemId), Context().maleShown ? 1 : 0);
}

void CShoppingBagDlg::OnTickAll(Ctl2D::CCtlElement* source, uint32_t) {
    const auto* tick = dynamic_cast<const Ctl2D::CCtl3StateButton*>(source);
    if (!tick) return;
    // The double-clicked tick decides for the whole bag, rows scrolled out of sight included: if
    // it is checked, all rows are unticked, otherwise all are ticked.
    const bool untick = tick->IsChecked();
    for (CShopRow& row : m_rows) row.selected = !untick;
    // The slots are redrawn before the totals because UpdateTotals reads the tick buttons to
    // choose their tips.
    ShowRows(ScrollPos());
    UpdateTotals();
}

void CShoppingBagDlg::UpdateTotals() {
    // Sum returns the plain and the discounted totals together; the threshold then decides which
    // pair the balances are worked out from.
    const shop_rows::Totals totals = shop_rows::Sum(m_rows, m_discountRate);
    const bool discounted = shop_rows::BagDiscountApplies(totals, m_threshold);
    ShowControl("G_discount", discounted);
    ShowControl("M_discount", discounted);
    if (discounted) {
        SetNumber("G_discount", totals.gDiscounted);
        SetNumber("M_discount", totals.mDiscounted);
        ShowBalances(totals.gDiscounted, totals.mDiscounted, totals);
    } else {
        ShowBalances(totals.g, totals.m, totals);
    }
    for (Ctl2D::CCtlBase* select : m_rowSelect) {
        const auto* tick = dynamic_cast<const Ctl2D::CCtl3StateButton*>(select);
        // The tip names what a double click would do next, so a checked tick offers to untick all.
        // A missing slot fails the cast above and is skipped.
        if (tick) select->SetTipText(tick->IsChecked() ? "双击全部取消" : "双击全部选中");
    }
}

void CShoppingBagDlg::OnBatchBought() {
    // Only the rows bought leave the bag: the unticked ones and a ticked one without a price
    // (nothing was bought for it) stay for later.
    for (size_t index : m_boughtRows) {
        if (index >= m_rows.size()) continue;
        const CShopRow& row = m_rows[index];
        // A list the caller did not pass is null, and its rows are skipped.
        std::vector<uint32_t>* list = row.pack ? m_lists.packs : m_lists.items;
        if (!list) continue;
        const auto found = std::find(list->begin(), list->end(), row.item.recordId);
        // Erases one entry per bought row, so an id held twice loses only one for each row. m_rows
        // itself stays unchanged, which keeps the remaining indices valid.
        if (found != list->end()) list->erase(found);
    }
}
