// Section, category tab, sub-type, gender and currency turned into the catalogue list the grid
// shows; the list refresh after each change.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlScrollBar.h"
#include "ControlLookup.h"
#include "VogUIMgr.h"
#include "state/shop/ShopTables.h"
#include "state/shop/StateShop.h"
#include "system/PackTable.h"
#include "system/MeshResource.h"
#include "system/Resource.h"

namespace {

// The buffer takes 31 characters and the terminator, and snprintf cuts a longer name instead of
// overrunning. The longest pattern used here, "SubSetItemType%d", needs 15 characters with a
// one-digit index.
std::string CatalogueName(const char* format, int a) {
    char name[32];
    std::snprintf(name, sizeof name, format, a);
    return name;
}

// Paired by index with kShopCurrencyValues: an entry added or moved in one array needs the same
// change in the other, and the loops that run to 4 must follow.
constexpr const char* kShopCurrencyButtons[] = {"G", "M", "P", "jj"};
constexpr int kShopCurrencyValues[] = {CStateShop::CURRENCY_G, CStateShop::CURRENCY_M, CStateShop::CURRENCY_P,
                                   CStateShop::CURRENCY_JJ};

// These categories are read with FindSetList instead of FindList. Their pages still differ: 10000
// and 31000 show two sets at a time on the suit page, while 14000 stays in the grid with eight.
bool ShopIsSetPage(uint32_t category) { return category == 10000 || category == 14000 || category == 31000; }

}  // namespace

// The key is a sum: the catalogue's base for category plus gender, then the sub-type offset, then
// the currency. Category 1000 with gender 1 asks for the base of 1001, and the third sub-type adds
// 2 * SUB_TYPE_STEP. A negative base means the catalogue has no such tab and gives key 0, which
// CurrentList treats as no list.
uint32_t CStateShop::CategoryKey() const {
    const int32_t base = CItemCatalog::GetTabBase(m_category + m_gender);
    if (base < 0) return 0;
    return static_cast<uint32_t>(base) + m_subTypeOffset + static_cast<uint32_t>(m_currency);
}

// With currency P the category and sub-type drop out, leaving one list for each gender: CURRENCY_P
// for gender 0 and CURRENCY_P + 1 for gender 1.
uint32_t CStateShop::ShownKey() const {
    return m_currency == CURRENCY_P ? static_cast<uint32_t>(CURRENCY_P) + m_gender : CategoryKey();
}

// The order of the tests is the precedence: search results hide the pet lists, these hide the set
// pages, and the plain key lookup comes last. The catalogue owns the returned list. Null is a
// normal answer and stands for an empty page, so callers must test for it.
ItemList* CStateShop::CurrentList() {
    CItemCatalog* catalog = CItemCatalog::Instance();
    if (!catalog) return nullptr;
    if (m_searchMode) return &catalog->searchResult;
    if (m_petListA) return catalog->GetCurrentPetList(43000);
    if (m_petListB) return catalog->GetCurrentPetList(42000);
    if (m_currency != CURRENCY_P && ShopIsSetPage(m_category)) return catalog->FindSetList(CategoryKey());
    // The featured category has no list of its own; RefreshItemList hands that page to
    // ShowFeaturedPage.
    if (m_currency != CURRENCY_P && m_category == FEATURED_CATEGORY) return nullptr;
    if (m_currency == CURRENCY_JJ) {
        // The selection has to come before currentGoldLeaf is read. It depends on check marks, not
        // on m_gender or m_section: the first argument is 0 while "female" is checked and 1
        // otherwise, the second is 1 only while section 8 is checked.
        catalog->SelectGoldLeafList(IsCheckedName("female") ? 0 : 1, IsChecked(m_sections[8]) ? 1 : 0);
        return catalog->currentGoldLeaf;
    }
    // A category without a catalogue code has no list: an empty page.
    const uint32_t key = ShownKey();
    return key == 0 ? nullptr : catalog->FindList(key);
}

void CStateShop::UncheckCategoryTabs() {
    for (const ShopCategoryTab& tab : kShopCategoryTabs) SetChecked(FindControl(tab.name), false);
}

// Enabling all four buttons undoes what the featured tab did to them. OnCategoryTabClick therefore
// calls this before its featured branch, which can then disable them again.
void CStateShop::CheckCurrencyButton() {
    for (int i = 0; i < 4; ++i) {
        EnableControl(kShopCurrencyButtons[i], true);
        SetChecked(FindControl(kShopCurrencyButtons[i]), m_currency == kShopCurrencyValues[i]);
    }
}

void CStateShop::ShowPersonView() {
    if (Ctl2D::CCtlAvtShow* view = m_personViews[m_gender]) view->Show(true);
}

// The ids are cleared together with the meshes, so that no id stays recorded as loaded after its
// mesh was released. Without a resource manager the pointers are just forgotten.
void CStateShop::ReleasePreloads() {
    if (g_pResourceMgr)
        for (CMeshResource* mesh : m_preloadedMeshes) g_pResourceMgr->Release(mesh);
    m_preloadedMeshes.clear();
    m_loadedIds.clear();
}

// Runs for real clicks and also for clicks made up by OnPackageShortcutClick and ApplyMainSection.
// It clears the old marks, takes the category from the name of the source, rebuilds the sub-type
// buttons and ends as if the first sub-type had been clicked, which refreshes the list. A null
// source or a name without a category leaves m_category as it was.
void CStateShop::OnCategoryTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    SetChecked(FindControl("Shop_29"), false);
    HideControl("SpecialBuyWin");
    EnableControl("chakan", true);
    // Has to be read before m_category is overwritten; the end of the method compares the two.
    const uint32_t oldCategory = m_category;
    SetChecked(m_sections[7], false);
    SetChecked(m_sections[8], false);
    UncheckCategoryTabs();
    ShowPersonView();
    for (int i = 0; i < 4; ++i) SetChecked(FindControl(CatalogueName("Elaborate%d", i)), false);
    CheckCurrencyButton();

    Ctl2D::CCtlBase* sender = dynamic_cast<Ctl2D::CCtlBase*>(source);
    const std::string name = sender ? sender->GetName() : std::string();
    // Sections 7 and 8 are no categories, so m_category stays. Their marks were cleared above and
    // must be set again here, because CurrentList looks at section 8 to choose the list.
    if (sender == m_sections[7] || sender == m_sections[8]) {
        SetChecked(sender, true);
    } else if (const uint32_t category = name.empty() ? 0 : ShopTabCategory(name)) {
        m_category = category;
        SetChecked(sender, true);
        if (name == "hot" || name == "RecentCloth" || name == "Petavt") ShowControl("normalwin", true);
        static constexpr const char* kPetTabs[] = {"Petavt", "Petclo", "Pethead", "Petpro"};
        // The comma puts both steps under the if: clear all four flags, then set the matching one.
        // "Pethead" gives 0, 0, 1, 0, and a tab that is not a pet tab leaves the flags alone.
        for (int i = 0; i < 4; ++i)
            if (name == kPetTabs[i]) std::fill(std::begin(m_petTabFlags), std::end(m_petTabFlags), 0), m_petTabFlags[i] = 1;
        // Only the buttons change here. m_currency keeps its value, so the next ordinary tab
        // checks the same currency again through CheckCurrencyButton.
        if (category == FEATURED_CATEGORY)
            for (const char* button : kShopCurrencyButtons) {
                SetChecked(FindControl(button), false);
                EnableControl(button, false);
            }
    }
    m_listKey = CategoryKey();
    Ctl2D::CCtlBase* first = FindControl("SubItemType0");
    if (m_currency != CURRENCY_JJ) {
        // Hides and unchecks every sub-type button before showing the named ones, so it has to run
        // before the click below that checks the first.
        ShowSubTypeLabels();
    } else {
        OnSubTypeClick(Ctl2D::CTL_CMD_CLICK, first, 0);
    }
    if (m_category == oldCategory) {
        // A second click on the current tab normally ends here with the list untouched; only these
        // categories refill. With currency G, clicking the tab of 1000 again refreshes the list,
        // while clicking that of 3000 again does not.
        static constexpr uint32_t kRefreshAgain[] = {1000, 2000, 10000, 21000, 41000, FEATURED_CATEGORY};
        if (std::find(std::begin(kRefreshAgain), std::end(kRefreshAgain), m_category) == std::end(kRefreshAgain)) return;
    } else {
        ReleasePreloads();
    }
    // As a click on the first button this sets the sub-type offset back to 0, recomputes m_listKey
    // and calls RefreshItemList. Were the button absent, the null source would keep the old offset
    // but still refresh.
    OnSubTypeClick(Ctl2D::CTL_CMD_CLICK, first, 0);
}

// The section pages are put away first, because the tab handler itself does not hide them.
void CStateShop::OnPackageShortcutClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    ResetSectionPages();
    OnCategoryTabClick(code, FindControl("package"), 0);
}

// Works in two passes over both button rows: hide and uncheck all, then show one button for each
// name. A category with three names shows indexes 0 to 2 in each row and leaves 3 to 7 hidden. No
// button is checked afterwards; that is left to the caller.
void CStateShop::ShowSubTypeLabels() {
    for (int i = 0; i < 8; ++i)
        for (const char* format : {"SubItemType%d", "SubSetItemType%d"}) {
            Ctl2D::CCtlBase* button = FindControl(CatalogueName(format, i));
            if (!button) continue;
            button->Show(false);
            SetChecked(button, false);
        }
    const std::vector<std::string>& names = CItemCatalog::GetSubTabNames(m_category);
    // Eight button pairs: later names have no place.
    for (size_t i = 0; i < names.size() && i < 8; ++i)
        for (const char* format : {"SubItemType%d", "SubSetItemType%d"}) {
            auto* button = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(CatalogueName(format, static_cast<int>(i))));
            if (!button) continue;
            button->SetText(names[i]);
            button->SetShadowMode(0);
            button->SetFontHeight(12);
            button->Show(true);
        }
}

// The first loop resets all the buttons and finds the one clicked. Both rows mirror each other, so
// a click in either checks the same index in both. A source that matches no button keeps the
// sub-type offset, and the list is still refreshed.
void CStateShop::OnSubTypeClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    int chosen = -1;
    // The sub-type of the "SubItemType" button clicked: only these start or end the pet page's
    // special lists.
    int chosenItem = -1;
    for (int i = 0; i < 8; ++i) {
        for (const char* format : {"SubItemType%d", "SubSetItemType%d"}) {
            auto* button = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(CatalogueName(format, i)));
            if (!button) continue;
            button->SetFontHeight(12);
            button->SetShadowMode(0);
            SetChecked(button, false);
            if (source && source == static_cast<Ctl2D::CCtlElement*>(button)) {
                chosen = i;
                // The string_view makes this a comparison of text instead of pointers. A click in
                // the "SubSetItemType" row leaves chosenItem at -1 and so cannot open a fitting
                // list.
                if (std::string_view(format) == "SubItemType%d") chosenItem = i;
            }
        }
    }
    if (chosen >= 0) {
        // Button index 2 gives an offset of 2 * SUB_TYPE_STEP. RefreshItemList divides by the same
        // step to get the index back, so the offset must stay a whole multiple.
        m_subTypeOffset = SUB_TYPE_STEP * static_cast<uint32_t>(chosen);
        auto* item = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(CatalogueName("SubItemType%d", chosen)));
        auto* set = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(CatalogueName("SubSetItemType%d", chosen)));
        SetChecked(item, true);
        SetChecked(set, true);
        if (item) {
            item->SetColor(0xFFFFEDF0);
            item->m_dwShadowColor = 0xFFFFEDF0;
        }
        if (set) {
            set->SetShadowMode(2);
            set->m_dwShadowColor = 0xFFFFEDF0;
        }
    }
    // The pet page's "current" sub-type lists the clothes or heads that fit the pet shown.
    if (chosenItem == 3 && IsChecked(m_sections[5]) && (m_petTabFlags[1] || m_petTabFlags[2])) {
        // Sets the pet list flag that RefreshItemList tests further down, so the refresh keeps to
        // the fitting list instead of loading the plain one.
        ShowFittingPetList(m_petTabFlags[1] ? 43000 : 42000);
    }
    // The special lists end with these sub-types.
    const bool leavesPetList = m_petTabFlags[0] || (m_petTabFlags[1] && (chosenItem == 0 || chosenItem == 2)) ||
                               (m_petTabFlags[2] && chosenItem >= 0 && chosenItem <= 2) ||
                               (m_petTabFlags[3] && chosenItem >= 0 && chosenItem <= 3);
    // Must come before the refresh, which reads these flags. On the "Petclo" tab sub-types 0 and 2
    // end the list, while 3 keeps the one opened just above.
    if (leavesPetList) m_petListA = m_petListB = 0;
    m_listKey = CategoryKey();
    RefreshItemList();
}

// Has the catalogue build the list for the shown pet, puts the active bar back to its start, then
// sets the flags and fills the page. The flags come before the fill because CurrentList chooses
// the pet list by them.
void CStateShop::ShowFittingPetList(uint32_t category) {
    CItemCatalog* catalog = CItemCatalog::Instance();
    if (!catalog) return;
    SetPetKind(m_shownPet);
    if (m_shownPet && m_petKind >= 0) {
        const CatalogPet pet{static_cast<uint32_t>(m_shownPet->petValueA), m_shownPet->petByteB};
        catalog->FillCurrentPetList(category, m_petKind, static_cast<uint8_t>(m_currency), pet);
    } else if (ItemList* list = catalog->GetCurrentPetList(category)) {
        // Emptied so that the entries found for an earlier pet do not stay on show.
        list->clear();  // no pet of a known kind: nothing fits
    }
    const ItemList* list = catalog->GetCurrentPetList(category);
    if (m_activeScroll) {
        // The highest position is the one that still fills the grid: GRID_CELLS + 3 entries give 0
        // to 3. A list shorter than the grid gives 0 to 0 instead of a negative end.
        m_activeScroll->SetRange(0, std::max(0, (list ? static_cast<int>(list->size()) : 0) - GRID_CELLS));
        m_activeScroll->SetPageSize(GRID_CELLS);
        m_activeScroll->SetPos(m_activeScroll->GetMin());
    }
    ClearItemPage();
    m_fillCount = 0;
    m_petListA = category == 43000 ? 1 : 0;
    m_petListB = category == 42000 ? 1 : 0;
    FillItemPage(m_activeScroll ? m_activeScroll->GetPos() : 0);
}

// Each branch sets m_currency and arranges sections, pages and cells for it; the list is refreshed
// at the end, and only if the currency changed. The jj, G and M branches return early when their
// currency was already chosen.
void CStateShop::OnCurrencyFilterClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // The featured page has no choice of currency, so the click is undone by clearing the marks,
    // and m_currency stays.
    if (m_category == FEATURED_CATEGORY) {
        for (const char* button : kShopCurrencyButtons) SetChecked(FindControl(button), false);
        return;
    }
    int clicked = -1;
    for (int i = 0; i < 4; ++i) {
        Ctl2D::CCtlBase* button = FindControl(kShopCurrencyButtons[i]);
        const bool hit = button && source == static_cast<Ctl2D::CCtlElement*>(button);
        if (hit) clicked = i;
    }
    if (clicked < 0) return;
    const int old = m_currency;
    // Done before any early return, so exactly one button stays checked even when the current
    // currency is clicked again.
    for (int i = 0; i < 4; ++i) SetChecked(FindControl(kShopCurrencyButtons[i]), i == clicked);
    auto hideSubTypes = [] {
        for (int i = 0; i < 8; ++i)
            for (const char* format : {"SubItemType%d", "SubSetItemType%d"}) {
                Ctl2D::CCtlBase* button = FindControl(CatalogueName(format, i));
                if (!button) continue;
                button->Show(false);
                SetChecked(button, false);
            }
    };
    auto gridOnly = [this] {
        HideControl("suitwin");
        ShowControl("normalwin", true);
        for (ShopCell& cell : m_suit) cell.frame->Show(false);
        for (ShopCell& cell : m_grid) cell.frame->Show(true);
    };
    const std::string chosen = kShopCurrencyButtons[clicked];
    if (chosen == "P") {
        SetChecked(m_sections[7], false);
        SetChecked(m_sections[8], false);
        m_currency = CURRENCY_P;
        for (int i = 0; i < SECTIONS; ++i) {
            // Sections 0 to 6 stay visible but disabled and 7 and 8 disappear: the P list depends
            // on gender alone, so a section would have nothing to choose.
            m_sections[i]->Show(i < 7);
            m_sections[i]->Enable(false);
        }
        for (const char* page : kShopPages) HideControl(page);
        hideSubTypes();
        gridOnly();
    } else if (chosen == "jj") {
        m_currency = CURRENCY_JJ;
        // Has to return before the tab is remembered. With jj already active sections 0 to 6 are
        // unchecked, and a second pass would replace the remembered tab with 255.
        if (old == CURRENCY_JJ) return;
        // 255 stands for no section. If section 2 is checked, 2 is kept, and the G and M branch
        // checks it again on the way back.
        m_rememberedTab = 255;
        for (int i = 0; i <= 6; ++i)
            if (IsChecked(m_sections[i])) m_rememberedTab = static_cast<uint8_t>(i);
        for (Ctl2D::CCtlBase* section : m_sections) SetChecked(section, false);
        SetChecked(m_sections[7], true);
        m_section = 7;
        for (Ctl2D::CCtlBase* section : m_sections) {
            section->Show(true);
            section->Enable(false);
        }
        m_sections[7]->Enable(true);
        m_sections[8]->Enable(true);
        for (const char* page : kShopPages) HideControl(page);
        hideSubTypes();
        gridOnly();
    } else {
        SetChecked(m_sections[7], false);
        SetChecked(m_sections[8], false);
        // Anything from 7 up, such as 255, restores nothing.
        if (m_rememberedTab < 7) {
            SetChecked(m_sections[m_rememberedTab], true);
            m_section = m_rememberedTab;
        }
        m_currency = chosen == "G" ? CURRENCY_G : CURRENCY_M;
        m_sections[7]->Show(false);
        m_sections[8]->Show(false);
        if (m_currency == old) return;
        for (int i = 0; i < SECTIONS; ++i) {
            if (i < 7) m_sections[i]->Show(true);
            m_sections[i]->Enable(true);
        }
        // Sections 0 to 5 index kShopPages directly, so the first six pages must be in section
        // order. Section 6 has its own window and is handled below.
        for (int i = 0; i <= 5; ++i)
            if (IsChecked(m_sections[i])) {
                ShowControl(kShopPages[i], true);
                std::fill(std::begin(m_petTabFlags), std::end(m_petTabFlags), 0);
            }
        if (IsChecked(m_sections[6])) {
            ShowControl("Elaboratewin", true);
            HideControl("normalwin");
            HideControl("suitwin");
            for (ShopCell& cell : m_grid) cell.frame->Show(false);
            for (ShopCell& cell : m_suit) cell.frame->Show(false);
            std::fill(std::begin(m_petTabFlags), std::end(m_petTabFlags), 0);
        }
        // Brings back the sub-type buttons that the P and jj branches hid, using the names of the
        // unchanged m_category.
        ShowSubTypeLabels();
        if (IsCheckedName("suit")) {
            ShowControl("suitwin", true);
            HideControl("normalwin");
            for (ShopCell& cell : m_grid) cell.frame->Show(false);
        }
    }
    // Clicking P while it is active arranges the controls again but does not reload the list.
    if (m_currency != old) RefreshItemList();
}

// With 20 entries and 8 visible the range is 0 to 12; with 5 entries it is 0 to 0. The bar is then
// given its own position again, unlike in RefreshItemList, which moves it to the remembered item.
void CStateShop::SetScrollRange(int entries, int visible) {
    if (!m_activeScroll) return;
    m_activeScroll->SetRange(0, std::max(0, entries - visible));
    m_activeScroll->SetPos(m_activeScroll->GetPos());
}

// May run several times while data arrives. Until the list of the current page can be found, the
// wait and its message box are left in place.
void CStateShop::OnCatalogueReady() {
    // Before the screen is up the entry itself looks at the catalogue.
    if (!m_initialized) return;
    if (!RefreshListRange()) return;
    m_catalogueWait = 0;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseMessageBox();
}

// Answers whether the current page has its list, and adjusts the scroll range if so. False means
// the catalogue or the list is missing. The featured page needs no list and gives true at once.
bool CStateShop::RefreshListRange() {
    m_listKey = CategoryKey();
    m_fillCount = 0;
    CItemCatalog* catalog = CItemCatalog::Instance();
    const bool points = m_currency == CURRENCY_P;
    if (points || m_category != FEATURED_CATEGORY) {
        ItemList* list = nullptr;
        int visible = 8;
        if (catalog && !points && (m_category == 10000 || m_category == 31000)) {
            list = catalog->FindSetList(m_listKey);
            visible = 2;
        } else if (catalog && !points && m_category == 14000) {
            list = catalog->FindSetList(m_listKey);
        } else if (catalog) {
            list = catalog->FindList(m_listKey);
        }
        if (!list) return false;
        SetScrollRange(static_cast<int>(list->size()), visible);
    }
    return true;
}

// Chooses the scroll bar, the list and the number of visible entries for the current tab, then
// sets range, page size and position and clears the cells. If a set list or a flagged pet list is
// missing, it returns early with the cells and the range still as they were.
void CStateShop::RefreshItemList() {
    m_activeScroll = m_gridScroll;
    m_gridScroll->Show(true);
    m_suitScroll->Show(false);
    m_listKey = ShownKey();
    if (m_currency != CURRENCY_P && m_currency != CURRENCY_JJ) {
        // Turns the offset back into a button index. The test against 8 below guards against an
        // offset beyond the last button.
        const uint32_t i = m_subTypeOffset / SUB_TYPE_STEP;
        auto* chosen = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(CatalogueName("SubItemType%d", static_cast<int>(i))));
        if (i < 8 && chosen) {
            // All labels go back to the dark colour first, so only the chosen one ends up white.
            for (int k = 0; k < 8; ++k)
                if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(CatalogueName("SubItemType%d", k))))
                    label->SetColor(0xFF340855);
            chosen->SetShadowMode(0);
            chosen->SetColor(0xFFFFFFFF);
            chosen->m_bHoverSoundOn = 1;
            chosen->SetFontHeight(12);
            if (auto* set = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(CatalogueName("SubSetItemType%d", static_cast<int>(i)))))
                set->SetFontHeight(12);
        }
    }
    m_fillCount = 0;
    CItemCatalog* catalog = CItemCatalog::Instance();
    const bool points = m_currency == CURRENCY_P;
    int entries = 0;
    int visible = 8;
    if (!points && (m_category == 10000 || m_category == 31000)) {
        ItemList* sets = catalog ? catalog->FindSetList(m_listKey) : nullptr;
        if (!sets) return;
        entries = static_cast<int>(sets->size());
        visible = 2;
        m_gridScroll->Show(false);
        m_suitScroll->Show(true);
        m_activeScroll = m_suitScroll;
    } else if (!points && m_category == FEATURED_CATEGORY) {
        // The featured page fills its own cells and has no scroll range, hence the clearing before
        // it and the return after it.
        ClearItemPage();
        ShowFeaturedPage();
        m_searchMode = 0;
        return;
    } else if (!points && m_currency != CURRENCY_JJ && m_category == 14000) {
        ItemList* packs = catalog ? catalog->FindSetList(m_listKey) : nullptr;
        if (!packs) return;
        entries = static_cast<int>(packs->size());
    } else if ((m_category == 43000 && m_petListA) || (m_category == 42000 && m_petListB)) {
        ItemList* pets = catalog ? catalog->GetCurrentPetList(m_category) : nullptr;
        if (!pets || pets->empty()) return;
        entries = static_cast<int>(pets->size());
    } else {
        m_searchMode = 0;  // the plain list of the tab, not the search results
        const ItemList* list = CurrentList();
        entries = list ? static_cast<int>(list->size()) : 0;
    }
    // Thirty entries give 0 to 22 in the grid, and thirty sets give 0 to 28 on the suit page. The
    // range comes before the position, which has to lie within it.
    m_activeScroll->SetRange(0, std::max(0, entries - visible));
    m_activeScroll->SetPageSize(visible);
    // Set even when unchanged: the bar tells the new list's first fill at the next frame.
    m_activeScroll->SetPos(RememberedPosition());
    ClearItemPage();
    m_searchMode = 0;
}

// Gives an index into the current list, or 0 when the category has no slot, nothing was tried on
// or the item is not listed. It reads m_listKey, so RefreshItemList must have set that first.
int CStateShop::RememberedPosition() {
    // The categories of a single worn slot reopen at the item last tried on in that slot.
    static constexpr struct {
        uint32_t category;
        int slot;
    } kSlots[] = {{1000, 1}, {2000, 2}, {3000, 3}, {4000, 4}, {5000, 5}, {6000, 6}, {7000, 7}, {8000, 7}, {9000, 0}};
    int slot = -1;
    for (const auto& row : kSlots)
        if (row.category == m_category) slot = row.slot;
    if (slot < 0) return 0;
    // The outfit is kept by gender, and 0 in a slot means nothing was tried on there.
    const int32_t tried = m_outfitModel.Tried(m_gender)[slot];
    CItemCatalog* catalog = CItemCatalog::Instance();
    if (tried == 0 || !catalog) return 0;
    const ItemList* list = nullptr;
    // Has to choose the same list as CurrentList does for this currency, or the index would point
    // to another item.
    if (m_currency == CURRENCY_JJ) {
        catalog->SelectGoldLeafList(IsCheckedName("female") ? 0 : 1, IsChecked(m_sections[8]) ? 1 : 0);
        list = catalog->currentGoldLeaf;
    } else {
        list = catalog->FindList(m_listKey);
    }
    if (!list) return 0;
    // Null entries are skipped but still counted, so the index stays a true list position. The
    // first match wins if an item is listed twice.
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i] && (*list)[i]->itemId == static_cast<uint32_t>(tried)) return static_cast<int>(i);
    return 0;
}
