// The item search, the cell group that switches the cell handlers between the grid and the
// recommended row, the recommendations, and the cosmetology pager.
#include <algorithm>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlScrollBar.h"
#include "ControlLookup.h"
#include "VogUIMgr.h"
#include "state/shop/StateShop.h"
#include "system/RecommendClient.h"

namespace {

// These two lists are the pager's two pages of tab controls. A tab has to be in one of them for
// the arrows to show or hide it.
constexpr const char* kShopPagerFirst[] = {"hair", "expr", "lingdang", "wing", "tail", "pate", "shoulder"};
constexpr const char* kShopPagerSecond[] = {"waist", "knee", "ring", "ram", "uparm"};

void RowBox(const char* text) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    ui->MessageBox(1, 0, 0, false);
    ui->SetMessageBoxString(text);
}

// A recommendation counts only as a shop item with a price in its own currency.
bool RowPriced(const CItemInfo& item) {
    // Only currencies 0 and 1 need a filled option list; an item in another currency passes
    // without a check.
    if (item.currency == 0) return !item.optionsG.empty();
    if (item.currency == 1) return !item.optionsM.empty();
    return true;
}

}  // namespace

void CStateShop::OnSearchClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) Search();
}

void CStateShop::OnSearchSubmit(Ctl2D::CCtlElement*, uint32_t) { Search(); }

void CStateShop::Search() {
    const auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("SearchEdit"));
    // A missing edit control gives an empty keyword and so ends in the same prompt as an empty
    // field.
    const std::string keyword = edit ? edit->GetText() : std::string();
    if (keyword.empty()) return RowBox("请输入关键字");
    CItemCatalog* catalog = CItemCatalog::Instance();
    // "P" and "jj" give a currency byte the catalogue does not search.
    const auto currencyByte = static_cast<uint8_t>(m_currency & 0xFF);
    // A missing catalogue is reported like a search without hits. The grid is emptied, but
    // m_searchMode keeps its value, since it is set only on success.
    if (!catalog || !catalog->SearchByName(keyword, m_gender, currencyByte)) {
        RowBox("未找到您要查找的物品");
        if (m_activeScroll) m_activeScroll->SetPos(m_activeScroll->GetMin());
        ClearItemPage();
        return;
    }
    m_searchMode = 1;
    m_activeScroll = m_gridScroll;
    // The range counts first visible items: results that just fill the grid give a maximum of 0,
    // and one more gives 1. std::max keeps short lists from making it negative.
    m_activeScroll->SetRange(0, std::max(0, static_cast<int>(catalog->searchResult.size()) - GRID_CELLS));
    m_activeScroll->SetPageSize(GRID_CELLS);
    m_activeScroll->SetPos(0);
    ClearItemPage();
    m_fillCount = 0;
    FillItemPage(0);
}

void CStateShop::SelectCellGroup(bool grid) {
    // The pointer and the count must change together, because handlers that walk m_group rely on
    // m_groupCount for its end.
    m_group = grid ? m_grid : m_row;
    m_groupCount = grid ? GRID_CELLS : ROW_CELLS;
}

void CStateShop::EnterRecommendedGroup(uint32_t, Ctl2D::CCtlElement*, uint32_t) {
    SelectCellGroup(false);
    m_gridActive = 0;
}

void CStateShop::LeaveRecommendedGroup(uint32_t, Ctl2D::CCtlElement*, uint32_t) {
    SelectCellGroup(true);
    m_gridActive = 1;
}

// These two adapt the handlers to the event signature without a command code; the 0 passed on is
// ignored there.
void CStateShop::EnterRecommendedGroupR(Ctl2D::CCtlElement* source, uint32_t) { EnterRecommendedGroup(0, source, 0); }

void CStateShop::LeaveRecommendedGroupR(Ctl2D::CCtlElement* source, uint32_t) { LeaveRecommendedGroup(0, source, 0); }

CItemInfo* CStateShop::RecommendedItem(size_t index) const {
    const CItemCatalog* catalog = CItemCatalog::Instance();
    if (!catalog || index >= m_recommended.size()) return nullptr;
    // The row keeps ids and not pointers, so each call looks the item up among those on sale now.
    // An item that has left the sale or lost its price gives null.
    for (CItemInfo* item : catalog->onSaleItems)
        if (item->itemId == m_recommended[index] && RowPriced(*item)) return item;
    return nullptr;
}

void CStateShop::ResetRecommendedCells() {
    for (ShopCell& cell : m_row) {
        EmptyCell(cell, Mannequin(m_category, m_gender));
        if (cell.markOnSale) cell.markOnSale->Show(false);
    }
}

void CStateShop::ShowRecommendations(int32_t itemId) {
    // The whole row is cleared first, because fewer answers than cells would otherwise leave old
    // items standing in the rest.
    ResetRecommendedCells();
    SelectCellGroup(false);
    m_gridActive = 0;
    std::vector<int32_t> answer;
    CRecommendClient* client = CRecommendClient::Instance();
    if (client) client->Recommend(std::to_string(itemId), 3, m_gender == 1 ? 1 : 0, answer);
    const CItemCatalog* catalog = CItemCatalog::Instance();
    // An empty answer or a missing catalogue leaves m_recommended alone, so the earlier offers are
    // looked up and shown again.
    if (!answer.empty() && catalog) {
        m_recommended.clear();
        for (int32_t id : answer) {
            // The limit counts kept ids, not answered ones, so an unknown or unpriced id uses up
            // no cell. It also keeps the indices below within the row.
            if (m_recommended.size() >= static_cast<size_t>(ROW_CELLS)) break;
            const bool known = std::any_of(catalog->onSaleItems.begin(), catalog->onSaleItems.end(),
                                           [id](const CItemInfo* item) {
                                               return item->itemId == static_cast<uint32_t>(id) && RowPriced(*item);
                                           });
            if (known) m_recommended.push_back(static_cast<uint32_t>(id));
        }
    }
    // The row shows what it offers: each kept item in its cell.
    for (size_t i = 0; i < m_recommended.size(); ++i) {
        const CItemInfo* item = RecommendedItem(i);
        // A lookup that fails leaves its cell empty; later items do not move up, so cell i keeps
        // matching m_recommended[i].
        if (!item) continue;
        ShopCell& cell = m_row[i];
        cell.frame->Show(true);
        cell.view->Show(true);
        cell.fit->Enable(true);
        FillGridCell(cell, *item, static_cast<int>(i));
    }
    // The row was the current group only while it was being filled. The grid is current again
    // afterwards, until EnterRecommendedGroup switches over.
    SelectCellGroup(true);
    m_gridActive = 1;
}

void CStateShop::OnCosmetologyLeft(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    for (const char* tab : kShopPagerFirst) ShowControl(tab, true);
    for (const char* tab : kShopPagerSecond) HideControl(tab);
    // With just two pages, the arrow of the page now shown is disabled and the other enabled, so
    // one of them can be used at a time.
    DisableControl("CosmetologyLeft");
    EnableControl("CosmetologyRight", true);
}

void CStateShop::OnCosmetologyRight(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    for (const char* tab : kShopPagerFirst) HideControl(tab);
    for (const char* tab : kShopPagerSecond) ShowControl(tab, true);
    DisableControl("CosmetologyRight");
    EnableControl("CosmetologyLeft", true);
}
