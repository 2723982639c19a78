// The grid a page at a time: one item mesh preloaded per refresh, every cell whose item is loaded
// filled; the suit and pack pages, the featured page, the price lines, and the hover zoom.
#include <algorithm>
#include <cstdio>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlScrollBar.h"
#include "ControlLookup.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "platform/core/Time.h"
#include "scene/Avatar.h"
#include "scene/DressTable.h"
#include "sound/SoundPlayer.h"
#include "state/shop/StateShop.h"
#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/PackTable.h"
#include "system/Resource.h"

namespace {

// Fills a page over several calls: FillItemPage, or FillSuitPage for suits and packs, loads at
// most the one entry at start + m_fillCount, draws the cells whose items are in m_loadedIds and
// raises m_fillCount. The start must stay the same between those calls; a count set to PAGE_FILLS
// means the list has nothing more to load. A new page begins by zeroing the count and calling
// ClearItemPage, as OnGridScroll does. Hovering only stores a zoom direction and a number of steps
// in the cell, which StepZoom then plays out for the visible page.
constexpr uint32_t kGridZoomGapMs = 15;
constexpr float kGridZoomStep = 0.07f;
constexpr int kGridZoomSteps = 4;
constexpr uint32_t kFeaturedItems[4] = {33069, 33072, 33079, 33076};
constexpr uint32_t kGridPetCategory = 41000;
constexpr uint32_t kGridFirstBell = 2102;
// A bell's distance from the first one picks its sound: item 2104 is 2 past 2102 and plays 85 + 2
// = 87.
constexpr int kGridFirstBellSound = 85;
constexpr int32_t kGridExpressionSlot = 6;
// A suit piece that bares the head: the suit cell drops its face.
constexpr uint32_t kGridBareHeadCoat = 3090;

bool GridIdIn(uint32_t id, uint32_t low, uint32_t high) { return id >= low && id <= high; }

// Items whose meshes are never preloaded: they show in their cells all the same.
bool GridNoPreload(uint32_t id) {
    if (GridIdIn(id, 1421, 1432) || GridIdIn(id, 17279, 17284) || GridIdIn(id, 24742, 24746) ||
        GridIdIn(id, 25083, 25086) || GridIdIn(id, 26203, 26206) || GridIdIn(id, 30560, 30567) ||
        GridIdIn(id, 101242, 101261))
        return true;
    // Only the even ids of this range are exempt: 26284 is, 26285 is not.
    if (GridIdIn(id, 26284, 26304) && id % 2 == 0) return true;
    return IsOneOfIds(id, {2532, 2533, 12848, 12849, 13765, 13766, 16419, 16422, 21539, 21540, 23085, 23086, 24895,
                           26179, 26180, 26197, 26198});
}

// The shorter list applies to the pieces of a set. Item 17279, for example, is skipped as a grid
// entry but preloaded as a piece.
bool GridNoPreloadShort(uint32_t id) {
    return GridIdIn(id, 1421, 1432) || GridIdIn(id, 30560, 30567) ||
           IsOneOfIds(id, {2532, 2533, 12848, 12849, 13765, 13766, 16419, 16422, 21539, 21540});
}

std::string GridLevelText(uint16_t level) {
    char text[32];
    std::snprintf(text, sizeof text, "等级限制：LV%u", static_cast<unsigned>(level));
    return text;
}

// Without a description the text is emptied and the tip switched off, so a reused cell does not
// keep the tip of its former item.
void GridTooltip(Ctl2D::CCtlBase* control, uint32_t itemId) {
    const CItemCatalog* catalog = CItemCatalog::Instance();
    std::string text;
    if (catalog) {
        auto found = catalog->descriptions.find(itemId);
        if (found != catalog->descriptions.end()) text = found->second;
    }
    control->SetTipText(text);
    control->ShowTip(!text.empty());
}

// The first option of the currency that runs 30 days; -1 when none does.
int GridThirtyDayOption(const CItemInfo& item, bool mCoins) {
    // The result indexes this currency's own option list, so it must be priced under the same
    // currency.
    const std::vector<PriceOption>& options = mCoins ? item.optionsM : item.optionsG;
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].days == 30) return static_cast<int>(i);
    return -1;
}

// The option's price before the sale: the percent byte says what share of it the sale asks.
std::string GridFullPriceText(const CItemInfo& item, int option) {
    // Works on a copy because every price in it is rewritten, while the catalogue entry has to
    // keep its sale prices.
    CItemInfo full = item;
    // The range keeps 0 from being divided by and leaves full-price items alone. A price of 400 at
    // 80 percent becomes 400 * 100 / 80 = 500; fractions are dropped, so 100 at 30 percent gives
    // 333.
    if (item.percent > 0 && item.percent < 100) {
        auto undo = [&item](int32_t price) {
            return static_cast<int32_t>(static_cast<int64_t>(price) * 100 / item.percent);
        };
        full.price = undo(full.price);
        for (PriceOption& o : full.optionsG) o.price = undo(o.price);
        for (PriceOption& o : full.optionsM) o.price = undo(o.price);
    }
    return full.GetPriceText(option, 10.0f);
}

}  // namespace

// Tells whether a cell may be filled, not whether a mesh exists: exempt items and those whose mesh
// was not found count as loaded too.
bool CStateShop::IsLoaded(uint32_t itemId) const {
    return std::find(m_loadedIds.begin(), m_loadedIds.end(), itemId) != m_loadedIds.end();
}

void CStateShop::PreloadMesh(uint32_t itemId) {
    // Recorded before the attempt, so an item without a record, model or mesh is not tried again
    // and its cell still gets filled.
    m_loadedIds.push_back(itemId);
    // The pack must be chosen before GetMesh. Ids outside both ranges load from the pack already
    // selected, which is why the page fillers select Avatar.bin first.
    if (GridIdIn(itemId, 100000, 999999)) SelectPack("Datas\\daoju.bin");
    if (GridIdIn(itemId, 1000000, 1089999)) SelectPack("Datas\\petavatar.bin");
    const ItemRecord* record = GetDressTable().Find(static_cast<int32_t>(itemId));
    if (record && !record->model.empty() && g_pResourceMgr)
        if (CMeshResource* mesh = g_pResourceMgr->GetMesh(record->model)) m_preloadedMeshes.push_back(mesh);
    // Puts the avatar pack back for the next load, as the callers may preload several pieces in a
    // row.
    SelectPack("Datas\\Avatar.bin");
}

// The skeletons lie in pairs, female before male: category 4000 uses 0 and 1, category 5000 uses 4
// and 5, the rest 2 and 3. Category 5000 with gender 1 thus gives 4 + 1 = 5.
CHierarchyResource* CStateShop::Mannequin(uint32_t category, uint8_t gender) const {
    const int male = gender != 0 ? 1 : 0;
    if (category == 4000) return m_mannequins[0 + male];
    if (category == 5000) return m_mannequins[4 + male];
    return m_mannequins[2 + male];
}

// The buttons, marks and text labels may be absent from a cell and are tested; the frame, view and
// fit button must exist. Without a skeleton the view keeps its present model.
void CStateShop::EmptyCell(ShopCell& cell, CHierarchyResource* skeleton) {
    cell.frame->Show(false);
    cell.view->ShowPicture("");
    if (Ctl2D::CCtlLabel* picture = cell.view->GetPictureLabel()) picture->Show(false);
    cell.view->SetFocusPart(255);
    cell.view->SetViewMode(0);
    if (skeleton) cell.view->SetModelResource(skeleton, m_gender);
    cell.view->Show(false);
    for (Ctl2D::CCtlBase* hidden : {cell.buy, cell.present, cell.markNew, cell.markUp, cell.markHot, cell.markOnSale,
                                    cell.markJinhua})
        if (hidden) hidden->Show(false);
    cell.fit->Enable(false);
    for (Ctl2D::CCtlLabel* label : {cell.name, cell.price, cell.priceOld, cell.level})
        if (label) label->SetText("");
}

// Empties the cells and then decides which of the three page windows shows. It must run before a
// new page is filled, because the fillers show cells but do not hide those past the end of a short
// list.
void CStateShop::ClearItemPage() {
    for (int i = 0; i < m_groupCount; ++i) EmptyCell(m_group[i], Mannequin(m_category, m_gender));
    for (ShopCell& cell : m_suit) {
        cell.frame->Show(false);
        cell.view->ShowPicture("");
        if (Ctl2D::CCtlLabel* picture = cell.view->GetPictureLabel()) picture->Show(false);
        // Category 0 stands for no special category and gives the common pair of skeletons.
        if (CHierarchyResource* skeleton = Mannequin(0, m_gender)) cell.view->SetModelResource(skeleton, m_gender);
        cell.view->Show(false);
        cell.buy->Show(false);
        cell.present->Show(false);
        cell.markNew->Show(false);
        cell.fit->Enable(false);
        cell.price->SetText("");
        cell.level->SetText("");
    }
    for (int i = 0; i < 4; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Elaborate%d", i);
        EnableControl(name, false);
    }
    HideControl("buyElaborate");
    HideControl("presentElaborate");
    ShowControl("normalwin", true);
    HideControl("suitwin");
    HideControl("Elaboratewin");
    // Under CURRENCY_P the category does not matter and the normal window stays.
    if (m_currency == CURRENCY_P) return;
    // Category 14000 is not named here because its packs are drawn in the normal grid cells.
    if (m_category == 10000 || m_category == 31000) {
        HideControl("normalwin");
        ShowControl("suitwin", true);
    } else if (m_category == FEATURED_CATEGORY) {
        HideControl("normalwin");
        HideControl("suitwin");
        // The featured page is four fixed entries, so there is nothing to scroll.
        if (m_activeScroll) m_activeScroll->Show(false);
        ShowControl("Elaboratewin", true);
    }
}

// Turns on what ClearItemPage turned off, so it belongs after that call. The entries come from
// kFeaturedItems and need no preloading.
void CStateShop::ShowFeaturedPage() {
    ShowControl("buyElaborate", true);
    ShowControl("presentElaborate", true);
    for (int i = 0; i < 4; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Elaborate%d", i);
        Ctl2D::CCtlBase* entry = FindControl(name);
        if (!entry) continue;
        entry->Enable(true);
        GridTooltip(entry, kFeaturedItems[i]);
    }
}

// Prices are written in layers, the later over the earlier: the first option, then the sale pair
// of old and present price, then the 30-day option of a checked currency.
void CStateShop::FillCellPrices(ShopCell& cell, const CItemInfo& item, int index) {
    // These two currencies have one price, asked for with option -1, and take neither the sale
    // lines nor the currency filter.
    if (item.currency == 4 || item.currency == 6) {
        cell.price->SetText(item.GetPriceText(-1, 10.0f));
        cell.price->SetColor(0xFFFFFFFF);
        return;
    }
    cell.price->SetText(item.GetPriceText(0, 10.0f));
    if (cell.priceOld && item.percent < 100) {
        cell.priceOld->SetText("原价： " + GridFullPriceText(item, 0));
        cell.price->SetText("现价： " + item.GetPriceText(0, 10.0f));
    }
    if (IsCheckedName("G")) ShowCurrencyPrice(item, false, index);
    if (IsCheckedName("M")) ShowCurrencyPrice(item, true, index);
}

void CStateShop::ShowCurrencyPrice(const CItemInfo& item, bool mCoins, int index) {
    // The index refers to m_group, not to the cell the caller holds; outside the group the price
    // already written stays.
    if (index < 0 || index >= m_groupCount) return;
    ShopCell& cell = m_group[index];
    cell.price->SetColor(0xFFFFFFFF);
    const int option = GridThirtyDayOption(item, mCoins);
    // Without a 30-day option in this currency the cell keeps the text from FillCellPrices.
    if (option < 0) return;
    // GetPriceText reads the options of the row's own currency: price the chosen currency's.
    CItemInfo priced = item;
    priced.currency = mCoins ? 1 : 0;
    cell.price->SetText(priced.GetPriceText(option, 10.0f));
    if (cell.priceOld && item.percent < 100) {
        cell.priceOld->SetText("原价： " + GridFullPriceText(priced, option));
        cell.price->SetText("现价： " + priced.GetPriceText(option, 10.0f));
    }
}

// Expects the item to be in m_loadedIds and the frame, view and fit button to be on already. It
// may run on the same cell in several refreshes, since it sets each value afresh.
void CStateShop::FillGridCell(ShopCell& cell, const CItemInfo& item, int index) {
    cell.view->ShowItem(static_cast<int32_t>(item.itemId), IsCheckedName("male") ? 1 : 0);
    cell.buy->Show(true);
    // The gift button is not shown while browsing in CURRENCY_G. Whether a shown one can be
    // pressed is decided separately in FillItemPage.
    if (m_currency != CURRENCY_G) cell.present->Show(true);
    GridTooltip(cell.fit, item.itemId);
    cell.name->SetText(item.name);
    cell.markOnSale->Show(item.percent < 100);
    cell.markHot->Show(item.isHot != 0);
    cell.markNew->Show(item.isNew != 0);
    if (cell.markUp) cell.markUp->Show(item.isUpgrade != 0);
    cell.markJinhua->Show(GridIdIn(item.itemId, 1000120, 1000123));
    FillCellPrices(cell, item, index);
    cell.level->SetText(GridLevelText(item.level));
}

// One refresh of the page that begins at list index start. With start 16 the first call loads
// entry 16 and fills cell 0, the second loads entry 17, fills cell 1 and draws cell 0 again.
void CStateShop::FillItemPage(int start) {
    if (!m_gridActive) return;
    const bool points = m_currency == CURRENCY_P;
    // A search or a pet list takes precedence over the category, so its results go to the normal
    // cells even when a suit or pack category is chosen.
    if (!points && (m_category == 10000 || m_category == 14000 || m_category == 31000) && !m_searchMode &&
        !m_petListA && !m_petListB) {
        FillSuitPage(start);
        return;
    }
    if (!points && m_category == FEATURED_CATEGORY && !m_searchMode) return;
    // Searches and pet lists leave the stored key of the category untouched.
    if (!m_searchMode && !m_petListA && !m_petListB) m_listKey = ShownKey();
    const ItemList* list = CurrentList();
    const int size = list ? static_cast<int>(list->size()) : 0;
    // In a list of 20 with start 16, the calls with counts 0 to 3 load entries 16 to 19; the next
    // finds 16 + 4 >= 20 and closes the page.
    if (start < 0 || size == 0 || start + m_fillCount >= size) {
        // Nothing more to load: the page is complete.
        m_fillCount = PAGE_FILLS;
        return;
    }
    SelectPack("Datas\\Avatar.bin");
    const CItemInfo* next = (*list)[static_cast<size_t>(start + m_fillCount)];
    // An exempt item is only noted as loaded, which lets the loop below fill its cell in this same
    // call.
    if (next && !IsLoaded(next->itemId)) {
        if (GridNoPreload(next->itemId))
            m_loadedIds.push_back(next->itemId);
        else
            PreloadMesh(next->itemId);
    }
    // Frames and fit buttons appear for the whole page at once; the contents follow as items load.
    // Items loaded on an earlier page are filled straight away.
    for (int i = 0; i < GRID_CELLS && start + i < size; ++i) {
        const CItemInfo* item = (*list)[static_cast<size_t>(start + i)];
        ShopCell& cell = m_grid[i];
        cell.frame->Show(true);
        cell.view->Show(true);
        cell.fit->Enable(true);
        cell.bagCancel->Enable(false);
        if (!item) continue;
        cell.present->Enable(item->itemId != 1000237 && item->itemId != 1000238 &&
                             !CPlayerMgr::IsGroupBItem(static_cast<int32_t>(item->itemId)));
        if (IsLoaded(item->itemId)) FillGridCell(cell, *item, i);
    }
    ResetPack();
    // Counted before the return below, so the sections without bag handling also get to the end of
    // their page.
    ++m_fillCount;
    if (IsChecked(m_sections[3]) || IsChecked(m_sections[5])) return;
    const bool ownShown = OwnGenderShown();
    // Entries already in the shopping bag keep their bag button off.
    for (int i = 0; i < GRID_CELLS && start + i < size; ++i) {
        // The bag holds record ids, whereas m_loadedIds holds item ids; the two must not be mixed.
        const CItemInfo* item = (*list)[static_cast<size_t>(start + i)];
        const bool bagged =
            item && std::find(m_bagItems.begin(), m_bagItems.end(), item->recordId) != m_bagItems.end();
        m_grid[i].bag->Enable(ownShown && !bagged);
    }
}

// Works like FillItemPage, with the same start and count, but over the set lists. Suits go to the
// m_suit cells and packs to the normal grid.
void CStateShop::FillSuitPage(int start) {
    m_listKey = CategoryKey();
    CItemCatalog* catalog = CItemCatalog::Instance();
    const ItemList* list = catalog ? catalog->FindSetList(m_listKey) : nullptr;
    const int size = list ? static_cast<int>(list->size()) : 0;
    if (start < 0 || size == 0 || start + m_fillCount >= size) {
        m_fillCount = PAGE_FILLS;
        return;
    }
    SelectPack("Datas\\Avatar.bin");
    // An entry that is not a set gives null here; nothing is loaded for it, but the count still
    // moves on.
    const auto* next = dynamic_cast<const CItemSetInfo*>((*list)[static_cast<size_t>(start + m_fillCount)]);
    if (next && !IsLoaded(next->itemId)) {
        PreloadMesh(next->itemId);
        // All pieces are handled in the call that loads the set, so the set's own id in
        // m_loadedIds is enough to show that the suit can be dressed.
        for (const CItemInfo& piece : next->pieces) {
            if (piece.itemId == static_cast<uint32_t>(CPlayerInfo::EMPTY_ID)) break;
            if (!GridNoPreloadShort(piece.itemId) && !IsLoaded(piece.itemId)) PreloadMesh(piece.itemId);
        }
    }
    const CItemDressTable& dress = GetDressTable();
    if (m_category == 10000 || m_category == 31000) {
        for (int i = 0; i < SUIT_CELLS && start + i < size; ++i) {
            const auto* set = dynamic_cast<const CItemSetInfo*>((*list)[static_cast<size_t>(start + i)]);
            ShopCell& cell = m_suit[i];
            cell.frame->Show(true);
            cell.view->Show(true);
            if (!set || !IsLoaded(set->itemId)) continue;
            // The bare body goes on before the pieces, so that a piece for the same slot replaces
            // it. Slots 0 and 4 take records 900001 and 900005 for a man, 900007 and 900011 for a
            // woman.
            const int32_t body = m_gender != 0 ? 900001 : 900007;
            cell.view->EquipPartModel(0, dress[body].model, false, body);
            cell.view->EquipPartModel(4, dress[body + 4].model, false, body + 4);
            for (const CItemInfo& piece : set->pieces) {
                // A piece of -1 ends the set; the refresh still counts (the page must end).
                if (piece.itemId == 0xFFFFFFFFu || piece.itemId == static_cast<uint32_t>(CPlayerInfo::EMPTY_ID)) break;
                const ItemRecord* record = dress.Find(static_cast<int32_t>(piece.itemId));
                if (!record) continue;
                // Female codes are the slot plus 100, the female face 100 itself among them.
                int32_t slot = record->slot >= 100 ? record->slot - 100 : record->slot;
                // Codes 50 and 51 are worn in slots 2 and 1. A female code of 150 first becomes 50
                // above and then 2.
                if (slot == 50) slot = 2;
                if (slot == 51) slot = 1;
                cell.view->EquipPartModel(slot, record->model, GridIdIn(piece.itemId, 40000, 49999),
                                          static_cast<int32_t>(piece.itemId));
                // An expression with textures of its own wears the first of them, as the cells show it.
                if (slot == kGridExpressionSlot && record->hasVariants)
                    if (CAvatar* model = cell.view->GetAvatar()) model->SetPartTexture(slot, record->variantTextures[0]);
                // Has to follow the dressing of slot 0 by the body, because an empty model is what
                // takes the face away again.
                if (piece.itemId == kGridBareHeadCoat) cell.view->EquipPartModel(0, std::string(), false, 0);
            }
            cell.buy->Show(true);
            if (m_currency != CURRENCY_G) cell.present->Show(true);
            cell.markNew->Show(set->isNew != 0);
            cell.fit->Enable(true);
            GridTooltip(cell.fit, set->itemId);
            cell.name->SetText(set->name);
            cell.price->SetText(set->GetPriceText(0, 10.0f));
            // With both currencies checked, M wins. If the set has no 30-day option there, the
            // first option's price written above remains.
            if (IsCheckedName("G") || IsCheckedName("M")) {
                const bool m = IsCheckedName("M");
                cell.price->SetColor(0xFFFFFFFF);
                const int option = GridThirtyDayOption(*set, m);
                CItemInfo priced = *set;
                priced.currency = m ? 1 : 0;
                if (option >= 0) cell.price->SetText(priced.GetPriceText(option, 10.0f));
            }
            cell.level->SetText(GridLevelText(set->level));
        }
    } else {
        // The frame and view show before the pack is loaded, but the fit button is enabled only
        // with the contents.
        for (int i = 0; i < GRID_CELLS && start + i < size; ++i) {
            const CItemInfo* pack = (*list)[static_cast<size_t>(start + i)];
            ShopCell& cell = m_grid[i];
            cell.frame->Show(true);
            cell.view->Show(true);
            if (!pack || !IsLoaded(pack->itemId)) continue;
            cell.view->ShowItem(static_cast<int32_t>(pack->itemId), IsCheckedName("male") ? 1 : 0);
            cell.buy->Show(true);
            if (m_currency != CURRENCY_G) cell.present->Show(true);
            cell.fit->Enable(true);
            GridTooltip(cell.fit, pack->itemId);
            cell.name->SetText(pack->name);
            cell.markOnSale->Show(pack->percent < 100);
            cell.markHot->Show(pack->isHot != 0);
            cell.markNew->Show(pack->isNew != 0);
            cell.markUp->Show(pack->isUpgrade != 0);
            cell.markJinhua->Show(GridIdIn(pack->itemId, 1000120, 1000123));
            // A pack shows its own price field and currency, not an option, so the G and M filters
            // do not change it.
            cell.price->SetTextF(pack->currency == 0 ? "%d G" : "%d M", pack->price);
            cell.price->SetColor(0xFFFFFFFF);
            cell.level->SetText(GridLevelText(pack->level));
        }
    }
    ResetPack();
    ++m_fillCount;
}

// The position is the list index of the first cell. The first refresh is done at once, and later
// ones carry on from the count it leaves.
void CStateShop::OnGridScroll(Ctl2D::CCtlElement*, int32_t position) {
    if (IsCheckedName("Shop_29")) return;
    m_fillCount = 0;
    ClearItemPage();
    FillItemPage(position);
}

void CStateShop::OnBagCancelRightClick(Ctl2D::CCtlElement*, uint32_t) {}

// Shared by the grid and the recommended row: entry turns a cell number into its item, or null,
// and excluded names categories that do not turn. A leaving of 0 means the pointer has come, any
// other value that it has gone.
void CStateShop::HoverCell(ShopCell* cells, int count, Ctl2D::CCtlElement* source, uint32_t leaving,
                           const std::function<const CItemInfo*(int)>& entry, bool testPack,
                           const std::vector<uint32_t>& excluded) {
    // Stopping every timer first keeps a cell from turning on when the pointer jumps to another
    // without a leave.
    for (int i = 0; i < count; ++i) cells[i].view->StopTimer();
    // m_hoverCell is shared by arrays of different sizes, hence the check against this one's
    // count.
    if (m_hoverCell >= 0 && m_hoverCell < count) cells[m_hoverCell].view->SetYaw(0);
    int hit = -1;
    for (int i = 0; i < count; ++i)
        if (source == static_cast<Ctl2D::CCtlElement*>(cells[i].fit)) hit = i;
    if (hit < 0) return;
    ShopCell& cell = cells[hit];
    // Zooming in starts only from rest, and the sign of zoomStep remembers the last direction, so
    // a repeated entry does not enlarge the cell twice. Leaving starts the way back at once, even
    // in the middle of zooming in.
    if (leaving == 0 && cell.zoomStepsLeft == 0 && cell.zoomStep <= 0.0f) {
        cell.zoomStep = kGridZoomStep;
        cell.zoomStepsLeft = kGridZoomSteps;
    } else if (leaving != 0) {
        cell.zoomStep = -kGridZoomStep;
        cell.zoomStepsLeft = kGridZoomSteps;
    }
    // The zoom is already set, so pack cells still grow and shrink; apart from CURRENCY_P, only an
    // entry under CURRENCY_JJ goes on to sound and turning.
    if (testPack && m_category == 14000 && m_currency != CURRENCY_P && (leaving != 0 || m_currency != CURRENCY_JJ)) return;
    const CItemInfo* item = entry(hit);
    if (!item) return;
    CSoundPlayer* sound = CSoundPlayer::Instance();
    // A pet speaks when the pointer comes to its cell.
    if (leaving == 0 && item->category == kGridPetCategory && sound) sound->PlayPetSound(item->itemId, 1);
    const uint32_t code = item->category;
    // Pets, at 41000, fail this test, so their sound has to be played before it.
    const bool turns = (code < 21000 || code == 42000 || code == 43000) &&
                       std::find(excluded.begin(), excluded.end(), code) == excluded.end() &&
                       item->itemId != 21993 && item->itemId != 21994;
    if (!turns) return;
    if (leaving == 0) {
        m_hoverCell = hit;
        cell.view->StartTimer(10);
        // The six bells ring as they turn: the men's three, then the women's.
        if (GridIdIn(item->itemId, kGridFirstBell, kGridFirstBell + 5) && sound)
            sound->PlayEffect(kGridFirstBellSound + static_cast<int>(item->itemId - kGridFirstBell));
    } else if (m_hoverCell >= 0) {
        cells[m_hoverCell].view->StopTimer();
        cells[m_hoverCell].view->SetYaw(0);
        m_hoverCell = -1;
    }
}

void CStateShop::OnFitButtonHover(Ctl2D::CCtlElement* source, uint32_t leaving) {
    if (!m_gridActive) return;
    HoverCell(m_grid, GRID_CELLS, source, leaving, [this](int cell) -> const CItemInfo* {
        const ItemList* list = CurrentList();
        if (!list || list->empty()) return nullptr;
        // The scroll position plus the cell gives the list index, held inside the list: position 8
        // and cell 3 in a list of 10 give 11, taken down to 9.
        const int position = (m_activeScroll ? m_activeScroll->GetPos() : 0) + cell;
        return (*list)[std::min(static_cast<size_t>(std::max(position, 0)), list->size() - 1)];
    }, true, {7, 9, 57, 107, 109, 157});
}

// Takes its items by cell number without any scroll offset and skips the pack rule of HoverCell.
void CStateShop::OnRecommendFitHover(Ctl2D::CCtlElement* source, uint32_t leaving) {
    HoverCell(m_row, ROW_CELLS, source, leaving,
              [this](int cell) -> const CItemInfo* { return RecommendedItem(static_cast<size_t>(cell)); }, false,
              {7, 57, 107, 157});
}

// Suits turn whatever their category, so this does without HoverCell and leaves m_hoverCell alone.
void CStateShop::OnSuitFitHover(Ctl2D::CCtlElement* source, uint32_t leaving) {
    for (int i = 0; i < SUIT_CELLS; ++i) {
        if (source != static_cast<Ctl2D::CCtlElement*>(m_suit[i].fit)) continue;
        ShopCell& cell = m_suit[i];
        if (leaving == 0) {
            cell.view->StartTimer(10);
            if (cell.zoomStepsLeft == 0 && cell.zoomStep <= 0.0f) {
                cell.zoomStep = kGridZoomStep;
                cell.zoomStepsLeft = kGridZoomSteps;
            }
        } else {
            cell.view->StopTimer();
            cell.view->SetYaw(0);
            cell.zoomStep = -kGridZoomStep;
            cell.zoomStepsLeft = kGridZoomSteps;
        }
    }
}

// Moves each running zoom one step, at least 15 ms after the last. Four steps of 0.07 take a cell
// from 1.0 to 1.28.
void CStateShop::StepZoom(uint32_t now) {
    if (now - m_zoomClock < kGridZoomGapMs) return;
    m_zoomClock = now;
    auto step = [](ShopCell& cell) {
        if (cell.zoomStepsLeft <= 0) return;
        Ctl2D::CCtlAvtShow* view = cell.view;
        view->m_fScaleX += cell.zoomStep;
        view->m_fScaleY += cell.zoomStep;
        // If either axis passes a bound, both are set to it, which keeps the scale between 1 and
        // 2. After only two steps in, the way back reaches 1.0 early and its remaining steps add
        // no shift.
        if (view->m_fScaleX >= 2.0f || view->m_fScaleY >= 2.0f) view->m_fScaleX = view->m_fScaleY = 2.0f;
        if (view->m_fScaleX <= 1.0f || view->m_fScaleY <= 1.0f) view->m_fScaleX = view->m_fScaleY = 1.0f;
        const float w = static_cast<float>(view->m_rcSource.right - view->m_rcSource.left);
        const float h = static_cast<float>(view->m_rcSource.bottom - view->m_rcSource.top);
        // The shift uses the scale just reached. For a width of 100 the steps in move the view
        // left by 1.75, 3.5, 5.25 and 7, which is 17.5 in all.
        const float dx = w * (view->m_fScaleX - 1.0f) * 0.25f;
        const float dy = h * (view->m_fScaleY - 1.0f) * 0.25f;
        if (cell.zoomStep > 0.0f) {
            view->m_fX -= dx;
            view->m_fY -= dy;
        } else if (cell.zoomStepsLeft == 1) {
            // The steps back use smaller scales and return only 5.25 + 3.5 + 1.75 = 10.5 of those
            // 17.5, so the last one sets the stored home position; otherwise the view would drift
            // with each hover.
            view->m_fX = cell.homeX;
            view->m_fY = cell.homeY;
        } else {
            view->m_fX += dx;
            view->m_fY += dy;
        }
        --cell.zoomStepsLeft;
    };
    // Only cells of the page on show are stepped; the others keep their remaining steps until
    // their window is visible again.
    const Ctl2D::CCtlBase* grid = FindControl("normalwin");
    if (grid && grid->IsVisible()) {
        for (ShopCell& cell : m_grid) step(cell);
        for (ShopCell& cell : m_row) step(cell);
    } else {
        for (ShopCell& cell : m_suit) step(cell);
    }
}
