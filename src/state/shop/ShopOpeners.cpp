// The buttons that open the purchase dialogs from the cells, the featured page and the flash
// sale, and the shopping bag they fill.
#include <algorithm>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlScrollBar.h"
#include "ControlLookup.h"
#include "ItemExpiryMgr.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/shop/ShopGiftDlg.h"
#include "dialog/shop/ShopPackDlg.h"
#include "dialog/shop/ShopRowsDlg.h"
#include "state/shop/StateShop.h"

namespace {

constexpr uint32_t kOpenerPackCategory = 14000;
constexpr uint32_t kOpenerPetCategory = 41000;
// Lowest sale phase in which the flash buttons work: FlashOpen refuses at 6 and accepts 7 and
// above.
constexpr uint8_t kOpenerFlashOpenPhase = 7;
// Indexed by the result of FeaturedIndex, so the order must follow the controls Elaborate0 to
// Elaborate3. With Elaborate2 checked, the wanted item id is 33079.
constexpr uint32_t kOpenerFeaturedIds[4] = {33069, 33072, 33079, 33076};

// A null button is skipped, so cells without some button and names that FindControl can't resolve
// may be passed straight in.
template <class Handler>
void OpenerBind(Ctl2D::CCtlBase* button, CStateShop* shop, Handler handler) {
    if (button) button->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(shop, handler));
}

// Null means either no player manager or no own player, and the callers here treat both as a
// reason to stop.
const CPlayerInfo* OpenerOwn() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// The box is raised first and given its text second, since the text is set through a separate call
// on the same manager.
void OpenerNotice(const char* text) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(1, 0, 0, false);
        ui->SetMessageBoxString(text);
    }
}

// The cast gives null both for a null entry and for one that isn't a set, so callers can pass the
// result of SuitEntry unchecked. The slot is tested before the dialog is built, so a click while
// one is open creates nothing.
void OpenerPack(CStateShop& shop, const CItemInfo* entry) {
    const auto* set = dynamic_cast<const CItemSetInfo*>(entry);
    if (set && !shop.GetDialog(CStateShop::SLOT_PACK)) shop.OpenDialog(CStateShop::SLOT_PACK, new CShopPackDlg(*set, &shop));
}

void OpenerPackGift(CStateShop& shop, const CItemInfo* entry) {
    const auto* set = dynamic_cast<const CItemSetInfo*>(entry);
    if (set && !shop.GetDialog(CStateShop::SLOT_PACK_GIFT))
        shop.OpenDialog(CStateShop::SLOT_PACK_GIFT, new CShopPackGiftDlg(*set, &shop));
}

}  // namespace

// Must run after the buttons of m_grid and m_suit have been looked up, because a pointer that is
// still null gets no listener. Grid buttons report to handlers that search m_group, while suit
// buttons have handlers that search m_suit.
void CStateShop::BindPurchaseOpeners() {
    for (ShopCell& cell : m_grid) {
        OpenerBind(cell.buy, this, &CStateShop::OnBuyButtonClick);
        OpenerBind(cell.present, this, &CStateShop::OnGiftButtonClick);
        OpenerBind(cell.bag, this, &CStateShop::OnBagButtonClick);
    }
    for (ShopCell& cell : m_suit) {
        OpenerBind(cell.buy, this, &CStateShop::OnSuitBuyClick);
        OpenerBind(cell.present, this, &CStateShop::OnSuitGiftClick);
        OpenerBind(cell.bag, this, &CStateShop::OnSuitBagClick);
    }
    OpenerBind(FindControl("buyElaborate"), this, &CStateShop::OnFeaturedBuyClick);
    OpenerBind(FindControl("presentElaborate"), this, &CStateShop::OnFeaturedGiftClick);
    OpenerBind(FindControl("SpecialBuy"), this, &CStateShop::OnFlashBuyClick);
    OpenerBind(FindControl("SpecialSend"), this, &CStateShop::OnFlashGiftClick);
    OpenerBind(FindControl("gouwuche"), this, &CStateShop::OnShoppingBagClick);
}

// Collects the shop's current prices and selection into one value for the dialogs. It is a
// snapshot: a context taken earlier doesn't follow later changes to the members, so a dialog that
// needs fresh figures has to ask again.
ShopDlgContext CStateShop::ShopContext() const {
    ShopDlgContext context;
    context.discount = m_discount;
    context.partnerDiscount = m_partnerDiscountFlag != 0;
    context.voucherCount = m_voucherCount;
    context.currency = m_currency;
    context.category = m_category;
    context.maleShown = IsCheckedName("male");
    context.saleBuyLimit = static_cast<int32_t>(m_sale.buyLimit);
    context.upgradeDiscount = m_upgradeDiscount;
    // The discount card the player holds is the record's last value, as the discount rule reads it.
    const CPlayerInfo* own = CPlayerMgr::Instance() ? CPlayerMgr::Instance()->GetOwnPlayer() : nullptr;
    // With no own player the card id is 0.
    context.discountCardId = own ? static_cast<uint32_t>(own->valueEnd2) : 0;
    return context;
}

// The pointer to member selects which button to compare, letting buy, present and bag clicks share
// one search. The result is -1 when no cell matches, and both CellEntry and SuitEntry turn a
// negative cell into null.
int CStateShop::ClickedCell(const Ctl2D::CCtlElement* source, Ctl2D::CCtlBase* ShopCell::*button) const {
    for (int i = 0; i < m_groupCount; ++i)
        if (m_group[i].*button == source) return i;
    return -1;
}

const CItemInfo* CStateShop::CellEntry(int cell) {
    if (cell < 0) return nullptr;
    // The recommended row always starts from its first entry.
    if (m_group == m_row) {
        if (m_recommended.empty()) return nullptr;
        // The scroll position is ignored here and the index is capped at the last entry: cell 5
        // with four recommendations gives entry 3.
        return RecommendedItem(std::min<size_t>(static_cast<size_t>(cell), m_recommended.size() - 1));
    }
    const ItemList* list = CurrentList();
    if (!list || list->empty()) return nullptr;
    const int start = m_activeScroll ? std::max(0, m_activeScroll->GetPos()) : 0;
    // The cell number is relative to the scroll position and the sum is capped at the last entry.
    // At position 10, cell 3 of a 12-entry list asks for 13 and gets 11. The empty check above
    // matters, because size() - 1 would wrap around on an empty list.
    return (*list)[std::min<size_t>(static_cast<size_t>(start + cell), list->size() - 1)];
}

// Uses the same scroll arithmetic as CellEntry, but over the set list filed under CategoryKey(),
// so the entries suit the pack openers.
const CItemInfo* CStateShop::SuitEntry(int cell) {
    CItemCatalog* catalog = CItemCatalog::Instance();
    const ItemList* list = catalog ? catalog->FindSetList(CategoryKey()) : nullptr;
    if (cell < 0 || !list || list->empty()) return nullptr;
    const int start = m_activeScroll ? std::max(0, m_activeScroll->GetPos()) : 0;
    return (*list)[std::min<size_t>(static_cast<size_t>(start + cell), list->size() - 1)];
}

void CStateShop::OnBuyButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // A buy opener prices at the working discount: whichever dialog it opens, a gift opened
    // earlier no longer holds the prices at full.
    if (m_category == kOpenerPackCategory && m_currency != CURRENCY_P && !m_searchMode) {
        OpenerPack(*this, SuitEntry(ClickedCell(source, &ShopCell::buy)));
        ShopGiftMode() = 0;
        return;
    }
    const CItemInfo* entry = CellEntry(ClickedCell(source, &ShopCell::buy));
    if (!entry) return;
    // An entry below 100 percent goes to the on-sale dialog and its own slot: 80 opens
    // CShopOnsaleDlg, while 100 carries on to CShopDlg.
    if (entry->percent < 100) {
        if (m_dialogs[SLOT_ONSALE]) return;
        auto* onsale = new CShopOnsaleDlg(entry, this);
        onsale->SetRecommended(m_group == m_row);
        OpenDialog(SLOT_ONSALE, onsale);
        ShopGiftMode() = 0;
        return;
    }
    if (m_dialogs[SLOT_BUY]) return;
    // Only sections 3 and 5 are passed on as they are. Any other section, such as 4, becomes 0.
    const int tab = m_section == 3 || m_section == 5 ? m_section : 0;
    // The first argument depends on the entry's own category, not on the page's m_category.
    auto* dialog = new CShopDlg(entry->category == kOpenerPetCategory ? 1 : 0, entry, this,
                                m_currency == CURRENCY_JJ ? 1 : 0, tab, 0);
    dialog->SetRecommended(m_group == m_row);
    OpenDialog(SLOT_BUY, dialog);
    ShopGiftMode() = 0;
}

void CStateShop::OnGiftButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    // Nothing can be given as a present while CURRENCY_JJ is selected, so the click is dropped
    // before any lookup.
    if (code != Ctl2D::CTL_CMD_CLICK || m_currency == CURRENCY_JJ) return;
    if (m_category == kOpenerPackCategory && m_currency != CURRENCY_P && !m_searchMode) {
        OpenerPackGift(*this, SuitEntry(ClickedCell(source, &ShopCell::present)));
        ShopGiftMode() = 1;
        return;
    }
    const CItemInfo* entry = CellEntry(ClickedCell(source, &ShopCell::present));
    if (!entry) return;
    const bool pet = m_category == kOpenerPetCategory;
    // Pet gifts have a slot of their own, and the occupied test below looks at the chosen slot
    // only.
    const Slot slot = pet ? SLOT_PET_GIFT : SLOT_GIFT;
    if (m_dialogs[slot]) return;
    if (pet)
        OpenDialog(slot, new CShopPetGiftDlg(entry, this, 0));
    else
        OpenDialog(slot, new CShopGiftDlg(entry, this, 0));
    ShopGiftMode() = 1;
}

void CStateShop::OnBagButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const CPlayerInfo* own = OpenerOwn();
    // The bag accepts goods only while the page shows the player's own gender. The stored gender
    // is reduced to 0 or 1 before the comparison, so any nonzero value counts as 1. Two of the
    // currencies can't be used with the bag at all.
    if (!own || (own->gender != 0 ? 1 : 0) != m_gender || m_currency == CURRENCY_P || m_currency == CURRENCY_JJ) return;
    const int cell = ClickedCell(source, &ShopCell::bag);
    if (m_category == kOpenerPackCategory && !m_searchMode) {
        // Packs stay in the bag as rows of their own.
        if (const CItemInfo* pack = SuitEntry(cell)) m_bagPacks.push_back(pack->recordId);
        return;
    }
    // While section 3 or 5 is checked nothing is added, yet the marks are still refreshed at the
    // end.
    if (!IsChecked(m_sections[3]) && !IsChecked(m_sections[5])) {
        const CItemInfo* entry = CellEntry(cell);
        if (!entry) return;
        const CItemExpiryMgr* owned = CItemExpiryMgr::Instance();
        // Ownership is compared by itemId, whereas the bag stores recordId. The two identifiers
        // must not be swapped.
        if (owned && std::find(owned->m_permanentIds.begin(), owned->m_permanentIds.end(), entry->itemId) !=
                         owned->m_permanentIds.end()) {
            OpenerNotice("您已永久的拥有该物品");
            return;
        }
        if (std::find(m_bagItems.begin(), m_bagItems.end(), entry->recordId) == m_bagItems.end()) {
            m_bagItems.push_back(entry->recordId);
            // The new record is added first and the oldest one dropped from the front if that
            // exceeds BAG_ITEMS, so the list never stays above the limit. A record already in the
            // bag is not added again and keeps its place.
            if (m_bagItems.size() > BAG_ITEMS) m_bagItems.erase(m_bagItems.begin());
        }
    }
    MarkBaggedCells();
}

// Disables the bag button of each shown entry whose record is in m_bagItems. It only turns buttons
// off: the other cells keep the state they already had.
void CStateShop::MarkBaggedCells() {
    for (int i = 0; i < m_groupCount; ++i) {
        const CItemInfo* entry = m_group == m_row ? RecommendedItem(static_cast<size_t>(i)) : nullptr;
        if (m_group != m_row) {
            const ItemList* list = CurrentList();
            const int start = m_activeScroll ? std::max(0, m_activeScroll->GetPos()) : 0;
            // A cell past the end gets no entry here, instead of the last one as in CellEntry. At
            // position 10 of a 12-entry list, cells 0 and 1 map to entries 10 and 11, and cell 2
            // is left alone. Capping would match the last entry to empty cells too.
            if (list && static_cast<size_t>(start + i) < list->size()) entry = (*list)[static_cast<size_t>(start + i)];
        }
        if (entry && m_group[i].bag &&
            std::find(m_bagItems.begin(), m_bagItems.end(), entry->recordId) != m_bagItems.end())
            m_group[i].bag->Enable(false);
    }
}

void CStateShop::OnSuitBuyClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    for (int i = 0; i < SUIT_CELLS; ++i)
        if (m_suit[i].buy == source) OpenerPack(*this, SuitEntry(i));
}

void CStateShop::OnSuitGiftClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    for (int i = 0; i < SUIT_CELLS; ++i)
        if (m_suit[i].present == source) OpenerPackGift(*this, SuitEntry(i));
}

void CStateShop::OnSuitBagClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_currency == CURRENCY_JJ) return;
    // If no suit cell matches, -1 reaches SuitEntry, which returns null, and nothing is added.
    int cell = -1;
    for (int i = 0; i < SUIT_CELLS; ++i)
        if (m_suit[i].bag == source) cell = i;
    const CPlayerInfo* own = OpenerOwn();
    if (!own || (own->gender != 0 ? 1 : 0) != m_gender || m_currency == CURRENCY_P) return;
    if (const CItemInfo* pack = SuitEntry(cell)) m_bagPacks.push_back(pack->recordId);
}

// The first checked control wins, and -1 means none is checked.
int CStateShop::FeaturedIndex() const {
    for (int i = 0; i < 4; ++i)
        if (IsCheckedName("Elaborate" + std::to_string(i))) return i;
    return -1;
}

// Clears both outputs and then sets at most one of them. Packs are searched first, so an item that
// is part of a featured pack yields the whole pack and the single item is only a fallback. Both
// stay null when nothing is checked, there is no catalog or the id isn't found.
void CStateShop::FindFeaturedItem(const CItemInfo*& item, const CItemInfo*& pack) const {
    item = nullptr;
    pack = nullptr;
    const int index = FeaturedIndex();
    CItemCatalog* catalog = CItemCatalog::Instance();
    if (index < 0 || !catalog) return;
    const uint32_t wanted = kOpenerFeaturedIds[index];
    if (const ItemList* packs = catalog->FindSetList(FEATURED_PACKS)) {
        for (const CItemInfo* row : *packs) {
            // The list holds base pointers, and the pieces can be reached only through the set
            // type.
            const auto* set = dynamic_cast<const CItemSetInfo*>(row);
            if (!set) continue;
            for (const CItemInfo& piece : set->pieces)
                if (piece.itemId == wanted) {
                    pack = set;
                    return;
                }
        }
    }
    if (const ItemList* items = catalog->FindList(FEATURED_ITEMS))
        for (const CItemInfo* row : *items)
            if (row->itemId == wanted) {
                item = row;
                return;
            }
}

void CStateShop::OnFeaturedBuyClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const CItemInfo* item = nullptr;
    const CItemInfo* pack = nullptr;
    FindFeaturedItem(item, pack);
    // A pack takes precedence and has its slot checked inside OpenerPack, so only the single item
    // needs the test below.
    if (pack) return OpenerPack(*this, pack);
    if (item && !m_dialogs[SLOT_BUY]) OpenDialog(SLOT_BUY, new CShopDlg(0, item, this, 0, 0, 0));
}

void CStateShop::OnFeaturedGiftClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const CItemInfo* item = nullptr;
    const CItemInfo* pack = nullptr;
    FindFeaturedItem(item, pack);
    if (pack) return OpenerPackGift(*this, pack);
    if (item && !m_dialogs[SLOT_GIFT]) OpenDialog(SLOT_GIFT, new CShopGiftDlg(item, this, 0));
}

// Besides answering, this shows a notice when it refuses, so it should be called only in reply to
// a click.
bool CStateShop::FlashOpen() const {
    if (m_sale.phase >= kOpenerFlashOpenPhase) return true;
    OpenerNotice("该商品的抢购时间未到，请稍候再试");
    return false;
}

const CItemInfo* CStateShop::FlashItem() const {
    const CItemCatalog* catalog = CItemCatalog::Instance();
    if (!catalog) return nullptr;
    for (const CItemInfo* row : catalog->items)
        if (row->recordId == m_sale.product) return row;
    // Null tells both flash handlers that the sale's product isn't among the catalog items, and
    // they stop without a notice.
    return nullptr;
}

void CStateShop::OnFlashBuyClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    // The order of the tests matters: FlashOpen runs only for a click, so other control events
    // don't raise its notice.
    if (code != Ctl2D::CTL_CMD_CLICK || !FlashOpen()) return;
    const CItemInfo* item = FlashItem();
    const CPlayerInfo* own = OpenerOwn();
    if (!item || !own) return;
    const bool male = own->gender != 0;
    // Item gender 1 is reserved for male players and 0 for female ones. Any other value, such as
    // 2, passes for both. The gift handler has no such test.
    if ((item->gender == 1 && !male) || (item->gender == 0 && male)) {
        OpenerNotice("不能购买异性玩家的商品");
        return;
    }
    // The last argument carries the sale price, where the ordinary openers pass 0.
    if (!m_dialogs[SLOT_BUY]) OpenDialog(SLOT_BUY, new CShopDlg(0, item, this, 0, 0, static_cast<int32_t>(m_sale.price)));
}

void CStateShop::OnFlashGiftClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !FlashOpen()) return;
    const CItemInfo* item = FlashItem();
    if (!item) return;
    // A pet is recognised by its item id, both ends of the range included, because the sale's
    // product doesn't depend on the category being browsed. Id 1009999 opens the pet gift dialog
    // and 1010000 the ordinary one.
    const bool pet = item->itemId >= 1000000 && item->itemId <= 1009999;
    const Slot slot = pet ? SLOT_PET_GIFT : SLOT_GIFT;
    if (m_dialogs[slot]) return;
    if (pet)
        OpenDialog(slot, new CShopPetGiftDlg(item, this, static_cast<int32_t>(m_sale.price)));
    else
        OpenDialog(slot, new CShopGiftDlg(item, this, static_cast<int32_t>(m_sale.price)));
}

void CStateShop::OnShoppingBagClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_dialogs[SLOT_BAG]) return;
    // The bag keeps its packs: they become rows beside the items.
    std::vector<const CItemInfo*> packs, items;
    if (const CItemCatalog* catalog = CItemCatalog::Instance()) {
        // Stored record ids are resolved to catalog entries in the order they were added. An id
        // with no match gets no row but remains in the stored list. The break keeps one stored id
        // from producing several rows.
        for (uint32_t record : m_bagPacks)
            for (const CItemSetInfo* set : catalog->setItems)
                if (set && set->recordId == record) {
                    packs.push_back(set);
                    break;
                }
        for (uint32_t record : m_bagItems) {
            const auto found = CItemCatalog::FindByRecordId(catalog->items, record);
            if (found != catalog->items.end()) items.push_back(*found);
        }
    }
    // The dialog receives the resolved rows together with the addresses of the two id lists. Those
    // lists are members of this state, so the dialog must not use them after the state is gone.
    OpenDialog(SLOT_BAG, new CShoppingBagDlg(m_bagRate, m_bagThreshold, m_bagBulletin, packs, items,
                                             ShopBagLists{&m_bagItems, &m_bagPacks}, this));
}
