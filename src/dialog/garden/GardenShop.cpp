// The garden's shop window: the goods list, tabs and categories, four rows a page, quantities and
// the purchase, which leaves through the spending guard.
#include <algorithm>
#include <cstdio>

#include "2DControl/CtlStatic.h"
#include "dialog/DialogControls.h"
#include "dialog/garden/GardenControls.h"
#include "dialog/garden/GardenDlg.h"
#include "system/UIPicMngr.h"

using Ctl2D::CCtlElement;
using namespace garden_controls;

namespace {

// Indexed by tab number minus one; tabs count from 1 because m_nShopTab uses 0 for none open.
constexpr const char* kGsTabButtons[3] = {"ShopSeed", "ShopItem", "ShopDecoration"};
constexpr const char* kGsTabPanels[3] = {"SeedShop", "ItemShop", "DecorationShop"};
constexpr const char* kGsAllButtons[3] = {"SeedAll", "ItemAll", "DecorationAll"};
// The category buttons of each tab.
const std::vector<std::string> kGsCategoryButtons[3] = {
    {"SeedAll", "SeedNormal", "SeedSpecial"},
    {"ItemAll", "ItemFertilize", "ItemHerbicide", "ItemPyrethrum", "ItemSpecial"},
    {"DecorationAll", "DecorationSpecial", "DecorationBG", "DecorationHouse", "DecorationPet"}};

// An unknown currency gives an empty text, so the price label stays blank instead of naming a
// wrong coin.
std::string GsPrice(uint32_t currency, uint32_t price) {
    const char* form = currency == 1 ? "%uG币" : currency == 2 ? "%uM币" : currency == 3 ? "%uH币" : nullptr;
    if (!form) return "";
    char text[32];
    std::snprintf(text, sizeof text, form, price);
    return text;
}

// Stops at the first non-digit and once the value reaches 1000, so the result is at most 9999 and
// cannot overflow; the callers bring it down to 99. Empty or non-numeric text gives 0.
int32_t GsQuantity(const std::string& text) {
    int32_t value = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 1000; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

}  // namespace

// With 11 goods, 2 a line and a page of 4, 7 goods lie beyond the first page and (7 + 1) / 2 gives
// 4; at position 4 the page starts with the ninth. A perLine of 0 is refused because it is the
// divisor.
int32_t CGardenDlg::ScrollMax(size_t n, int perLine, int page) {
    if (n <= static_cast<size_t>(page) || perLine <= 0) return 0;
    // Lines of the whole list minus the lines one page shows, rounded up so that every record
    // can be scrolled into view.
    const size_t over = n - static_cast<size_t>(page);
    return static_cast<int32_t>((over + static_cast<size_t>(perLine) - 1) / static_cast<size_t>(perLine));
}

// Switches the garden controls that lie outside an open window. BtnTamableness stays disabled
// while m_landBuy is pending, so closing a window cannot re-enable it too early; with a
// reclaimable count of 0 it is not touched at all.
void CGardenDlg::SetPlotControlsForWindow(bool enable) {
    for (int n = 1; n <= std::min(m_info.m_nLandCount, garden::kPlots); ++n) EnableControl(GdN("BtnField", n), enable);
    if (m_info.m_nReclaimable != 0) EnableControl("BtnTamableness", enable && !m_landBuy.IsPending());
    EnableControl("BtnWasteland", enable);
}

// ShopRecords hands out pointers into these containers, so a pointer taken before this call must
// not be used after it.
void CGardenDlg::EmptyShopLists() {
    m_mapShopByKind.clear();
    m_vecShopSeeds.clear();
    m_vecShopItems.clear();
    m_vecShopDecos.clear();
}

void CGardenDlg::OnGardenShop(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    m_nCursor = 0;
    // The button works as a toggle: closing gives the plot controls back and drops the goods, as
    // OnCloseShop does.
    if (!GdShown("GardenShop")) {
        ShowControl("GardenShop", true);
        SetPlotControlsForWindow(false);
    } else {
        HideControl("GardenShop");
        SetPlotControlsForWindow(true);
        EmptyShopLists();
    }
    HideControl("GardenStore");
    Send(plat::CMsg(garden::MSG_SHOP_LIST_REQ));
}

void CGardenDlg::OnCloseShop(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code) || !FindControl("GardenShop")) return;
    SetPlotControlsForWindow(true);
    HideControl("GardenShop");
    EmptyShopLists();
    // With the tab back at 0 the next OpenShopTab cannot mistake tab 1 for already open.
    m_nShopTab = 0;
    m_nShopCategory = 0;
}

void CGardenDlg::OnShopListAck(plat::CMsg& msg) {
    uint32_t result = 0;
    msg >> result;
    GardenShopList list;
    // The list follows only a result of 0. Any other result skips the parsing, keeps the goods and
    // balances held, and goes on to the tab reset below.
    if (msg.IsBad() || (result == 0 && !GardenShopList::Read(msg, list))) return Dropped(msg);
    if (result == 0) {
        // The answer is the whole list: goods still held from an earlier answer (the bag window
        // hides the shop without emptying it) are not shown twice.
        EmptyShopLists();
        m_dwBalanceH = list.balanceH;
        m_dwBalanceM = list.balanceM;
        m_dwBalanceG = list.balanceG;
        GdNumber("HB", static_cast<int32_t>(m_dwBalanceH));
        GdNumber("MB", static_cast<int32_t>(m_dwBalanceM));
        GdNumber("GB", static_cast<int32_t>(m_dwBalanceG));
        for (const GardenShopEntry& g : list.goods) {
            // Seeds are kinds 1 and 11, items kinds 2 to 6; goods of another kind are kept in
            // m_mapShopByKind alone. Each entry is copied into the map as well, because the single
            // categories are served from there.
            if (g.kind == 1 || g.kind == 11) m_vecShopSeeds.push_back(g);
            else if (g.kind >= 2 && g.kind <= 6) m_vecShopItems.push_back(g);
            m_mapShopByKind[g.kind].push_back(g);
        }
    }
    // The reset must come before OpenShopTab(1): with tab 1 still recorded it would return early
    // and leave the old goods on the page.
    m_nShopTab = 0;
    m_nShopCategory = 0;
    OpenShopTab(1);
}

void CGardenDlg::OnShopSeed(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) OpenShopTab(1);
}
void CGardenDlg::OnShopItem(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) OpenShopTab(2);
}
void CGardenDlg::OnShopDecoration(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) OpenShopTab(3);
}

void CGardenDlg::OpenShopTab(int tab) {
    for (int t = 1; t <= 3; ++t) {
        GdHold(kGsTabButtons[t - 1], t == tab);
        ShowControl(kGsTabPanels[t - 1], t == tab);
    }
    // A press on the open tab ends here, after the held look was drawn again, and keeps its
    // category and scroll line.
    if (m_nShopTab == tab) return;
    m_nShopTab = tab;
    SelectShopCategory(tab, 1, kGsAllButtons[tab - 1]);
}

void CGardenDlg::OnShopAll(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    for (int t = 1; t <= 3; ++t)
        if (source->GetName() == kGsAllButtons[t - 1]) SelectShopCategory(t, 1, kGsAllButtons[t - 1]);
}

void CGardenDlg::OnSeedNormal(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) SelectShopCategory(1, 2, "SeedNormal");
}

// One handler serves the three tabs; the name of the source picks the tab, and a name that matches
// none does nothing.
void CGardenDlg::OnShopSpecial(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const std::string& name = source->GetName();
    const int tab = name == "SeedSpecial" ? 1 : name == "ItemSpecial" ? 2 : name == "DecorationSpecial" ? 3 : 0;
    if (tab != 0) SelectShopCategory(tab, 3, name);
}

void CGardenDlg::OnItemFertilize(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) SelectShopCategory(2, 4, "ItemFertilize");
}
void CGardenDlg::OnItemHerbicide(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) SelectShopCategory(2, 5, "ItemHerbicide");
}
void CGardenDlg::OnItemPyrethrum(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) SelectShopCategory(2, 6, "ItemPyrethrum");
}

// The decoration categories hold nothing: they only move the held look.
void CGardenDlg::OnDecorationBG(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code))
        for (const std::string& b : kGsCategoryButtons[2]) GdHold(b, b == "DecorationBG");
}
void CGardenDlg::OnDecorationHouse(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code))
        for (const std::string& b : kGsCategoryButtons[2]) GdHold(b, b == "DecorationHouse");
}
void CGardenDlg::OnDecorationPet(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code))
        for (const std::string& b : kGsCategoryButtons[2]) GdHold(b, b == "DecorationPet");
}

// Maps the tab and category to a list and never returns null. Category numbers are not goods
// kinds: in the item tab 4, 5, 6 and 3 select kinds 4, 3, 2 and 5, while kind 6 shows only under
// category 1.
const std::vector<GardenShopEntry>* CGardenDlg::ShopRecords() const {
    // Static so that the pointer to the empty list stays valid after the return.
    static const std::vector<GardenShopEntry> kNone;
    auto kind = [this](uint32_t k) {
        auto found = m_mapShopByKind.find(k);
        return found != m_mapShopByKind.end() ? &found->second : &kNone;
    };
    if (m_nShopTab == 1) {
        if (m_nShopCategory == 1) return &m_vecShopSeeds;
        if (m_nShopCategory == 2) return kind(1);
        if (m_nShopCategory == 3) return kind(11);
    } else if (m_nShopTab == 2) {
        switch (m_nShopCategory) {
        case 1: return &m_vecShopItems;
        case 4: return kind(4);
        case 5: return kind(3);
        case 6: return kind(2);
        case 3: return kind(5);
        default: break;
        }
    } else if (m_nShopTab == 3 && m_nShopCategory == 1) {
        return &m_vecShopDecos;
    }
    return &kNone;
}

// The tab and category must be stored first, because ShopRecords reads them. The old rows are
// cleared before the empty check, so a category without goods shows a blank page.
void CGardenDlg::SelectShopCategory(int tab, int category, const std::string& button) {
    m_nShopTab = tab;
    m_nShopCategory = category;
    ClearShopRows();
    for (const std::string& b : kGsCategoryButtons[tab - 1]) GdHold(b, b == button);
    Ctl2D::CCtlScrollBar* bar = GdScroll("GardenShop_Scroll");
    if (bar) bar->SetPos(bar->GetMin());
    m_nShopLine = 0;
    const std::vector<GardenShopEntry>& records = *ShopRecords();
    if (records.empty()) return;
    if (bar) {
        // The bar counts lines of two goods, matching the factor 2 in ShowShopPage.
        bar->SetRange(0, ScrollMax(records.size(), 2, kShopRows));
        bar->SetPos(std::clamp(bar->GetPos(), bar->GetMin(), bar->GetMax()));
        bar->SetPageSize(4);
        bar->SetLineStep(2);
    }
    for (size_t r = 0; r < std::min<size_t>(records.size(), kShopRows); ++r) DrawShopRow(static_cast<int>(r), records[r]);
}

void CGardenDlg::OnShopScroll(CCtlElement*, int32_t position) {
    if (position == m_nShopLine) return;
    m_nShopLine = position;
    ShowShopPage();
}

void CGardenDlg::ShowShopPage() {
    ClearShopRows();
    if (m_nShopTab != 1 && m_nShopTab != 2) return;
    const std::vector<GardenShopEntry>& records = *ShopRecords();
    const int n = static_cast<int>(records.size());
    // Position 2 starts at record 4; of 7 goods that leaves 3 rows. If first lies past the end,
    // rows is negative and the loop draws nothing.
    const int first = 2 * std::max(0, m_nShopLine);
    const int rows = n >= first + kShopRows ? kShopRows : n - first;
    for (int r = 0; r < rows; ++r) DrawShopRow(r, records[static_cast<size_t>(first + r)]);
}

void CGardenDlg::DrawShopRow(int row, const GardenShopEntry& goods) {
    // Id 0 marks an empty row in m_dwShopRowItem, so goods with that id are not drawn.
    if (goods.itemId == 0) return;
    const int k = row + 1;
    m_dwShopRowItem[static_cast<size_t>(row)] = goods.itemId;
    SetPicture(GdN("avt", k), "StateGarden\\Shop_" + std::to_string(goods.itemId) + ".an");
    ShowControl(GdN("avt", k), true);
    GdText(GdN("Number", k), "0");
    auto info = m_mapItemTable.find(static_cast<int32_t>(goods.itemId));
    // An item the table does not list keeps its picture and quantity but gets no name, price or
    // level.
    if (info == m_mapItemTable.end()) return;
    GdText(GdN("Name", k), info->second.name);
    GdText(GdN("Description", k), info->second.description);
    GdText(GdN("Price", k), GsPrice(goods.currency, goods.price));
    ShowControl(GdN("Price", k), true);
    ShowControl(GdN("unnamep", k), true);
    GdNumber(GdN("Level", k), static_cast<int32_t>(goods.level));
    ShowControl(GdN("Level", k), true);
    ShowControl(GdN("unnamel", k), true);
}

void CGardenDlg::ClearShopRows() {
    for (int r = 0; r < kShopRows; ++r) {
        if (m_dwShopRowItem[static_cast<size_t>(r)] == 0) continue;
        const int k = r + 1;
        m_dwShopRowItem[static_cast<size_t>(r)] = 0;
        for (const char* prefix : {"Name", "Number", "Price", "Level", "Description"}) GdText(GdN(prefix, k), "");
        for (const char* prefix : {"avt", "unnamel", "unnamep", "Price", "Level"}) HideControl(GdN(prefix, k));
    }
}

void CGardenDlg::OnQuantityUp(uint32_t code, CCtlElement* source, uint32_t) {
    const int k = GdRowOf(source, "BtnRight", kShopRows);
    if (!IsPress(code) || k == 0 || m_dwShopRowItem[static_cast<size_t>(k - 1)] == 0) return;
    const int32_t q = GsQuantity(GdTextOf(GdN("Number", k))) + 1;
    GdText(GdN("Number", k), std::to_string(q >= 100 ? 99 : q));
}

void CGardenDlg::OnQuantityDown(uint32_t code, CCtlElement* source, uint32_t) {
    const int k = GdRowOf(source, "BtnLeft", kShopRows);
    if (!IsPress(code) || k == 0 || m_dwShopRowItem[static_cast<size_t>(k - 1)] == 0) return;
    const int32_t q = GsQuantity(GdTextOf(GdN("Number", k))) - 1;
    // Reading 0 gives -1, shown as 0, and a text of 250 gives 249, shown as 99.
    GdText(GdN("Number", k), std::to_string(q < 0 ? 0 : std::min(q, 99)));
}

void CGardenDlg::OnBuy(uint32_t code, CCtlElement* source, uint32_t) {
    const int k = GdRowOf(source, "BtnBuy", kShopRows);
    if (!IsPress(code) || k == 0 || m_dwShopRowItem[static_cast<size_t>(k - 1)] == 0) return;
    // The text is read and capped again at the moment of buying, so the request never carries more
    // than 99; a new row starts at 0 and sends nothing until the quantity is raised.
    const int32_t q = std::min(GsQuantity(GdTextOf(GdN("Number", k))), 99);
    if (q == 0) return;
    // Coins are spent: the request goes through the security password guard, once until its answer.
    const uint32_t item = m_dwShopRowItem[static_cast<size_t>(k - 1)];
    m_shopBuy.Send({item, static_cast<uint32_t>(q)}, plat::CMsg(garden::MSG_BUY_REQ) << item << static_cast<uint32_t>(q), 0);
}
