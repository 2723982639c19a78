// The mall's controls found by name, their events bound, and the section switch.
#include <cstdio>
#include <string>
#include <utility>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlScrollBar.h"
#include "ControlLookup.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "state/shop/ShopTables.h"
#include "state/shop/StateShop.h"
#include "system/RuntimeLog.h"

namespace {

using Ctl2D::CCtlBase;

// The buffer holds 47 characters and the terminator; a longer name would be cut and then not be
// found in the layout.
std::string ShopName(const char* format, int a) {
    char name[48];
    std::snprintf(name, sizeof name, format, a);
    return name;
}

// A control the mall cannot do without: a layout that lacks it is broken game data.
CCtlBase* ShopNeed(const std::string& name) {
    // Throws instead of returning null, so callers use the result directly. The name in the
    // message tells which entry of the layout to look at.
    CCtlBase* control = FindControl(name);
    if (!control) throw CVogException(("Shop\\Shop.xml: the control \"" + name + "\" is missing").c_str());
    return control;
}

// The cast gives null when the control exists but has another class. The separate message tells a
// wrong kind from a missing control.
template <class T>
T* ShopNeedAs(const std::string& name) {
    auto* control = dynamic_cast<T*>(ShopNeed(name));
    if (!control) throw CVogException(("Shop\\Shop.xml: the control \"" + name + "\" is of the wrong kind").c_str());
    return control;
}

// The argument list is deduced from the method, so the event's own signature decides whether the
// handler fits.
template <class T, class... Args>
void ShopOnHover(CCtlBase* control, T* self, void (T::*method)(Args...)) {
    control->Listeners<Ctl2D::CTL_EVT_HOVER>().PushBack(Ctl2D::MakeDelegate(self, method));
}

template <class T, class... Args>
void ShopOnRight(CCtlBase* control, T* self, void (T::*method)(Args...)) {
    control->Listeners<Ctl2D::CTL_EVT_RPRESS>().PushBack(Ctl2D::MakeDelegate(self, method));
}

// Adds a listener and replaces none: binding the same handler twice would run it twice, and
// several handlers on one control form a sequence that BindCellButtons relies on.
template <class T>
void ShopOnClick(CCtlBase* control, T* self, void (T::*method)(uint32_t, Ctl2D::CCtlElement*, uint32_t)) {
    control->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(self, method));
}

// The flash sale's labels as the panel draws them: bold (weight 700) and/or shadow mode 2 in a
// colour (0: the layout's shadow kept).
struct ShopSaleLook {
    const char* name;
    bool bold;
    uint32_t shadow;
};
// Two independent settings for each row: "SpecialWaitLabel" gets only a shadow, "Price" only bold,
// "ProductName" both. FindControls requires every name listed here, so a label dropped from the
// layout must go from this table too.
constexpr ShopSaleLook kShopSaleLooks[] = {
    {"SpecialWaitLabel", false, 0xFF0C1741}, {"ProductName", true, 0xFF000000},  {"Price", true, 0},
    {"SpecialPrice", true, 0},               {"Percent", true, 0},               {"CanBuyCount", true, 0},
    {"CashSave", true, 0},                   {"ProductLv", true, 0},             {"ProductSaled", true, 0},
    {"ProductLeave", true, 0},               {"ProductCashSave", true, 0xFFFFFFFF}, {"NextProductName", true, 0xFF000000},
    {"NextProductLv", true, 0},              {"NextProductTime", true, 0},       {"NextProductBuyCount", true, 0},
    {"NextPrice", true, 0},                  {"NextSpecialPrice", true, 0},      {"NextPercent", true, 0},
    {"NextCashSave", true, 0},               {"NextProductLeave", true, 0},
};

// Keeps the place the layout gave the view, so it has to run before anything moves the view.
void ShopKeepHome(ShopCell& cell) {
    cell.homeX = cell.view->m_fX;
    cell.homeY = cell.view->m_fY;
}

}  // namespace

// The cast also gives null for a null pointer, so a missing control or one of another kind is
// ignored. Callers can pass the result of FindControl without a test.
void CStateShop::SetChecked(CCtlBase* control, bool checked) {
    if (auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(control)) button->SetChecked(checked);
}

// A missing control, or one that is no three-state button, counts as unchecked.
bool CStateShop::IsChecked(CCtlBase* control) {
    const auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(control);
    return button && button->IsChecked();
}

bool CStateShop::IsCheckedName(const std::string& name) const { return IsChecked(FindControl(name)); }

// Meant to run once for a loaded layout, since every call would add the listeners again. m_gender
// and m_currency must be set beforehand: the check marks and the order of the two person views
// follow them. The first required control that is missing ends the method by an exception, with
// the later ones unbound.
void CStateShop::FindControls() {
    ShopNeed("WinShop");
    ShopOnClick(ShopNeed("shopexit"), this, &CStateShop::OnShopExitButton);
    SetControlTipText("shopexit", "返回");
    ShopNeed("undochange");
    struct Optional {
        const char* name;
        const char* tip;
        void (CStateShop::*click)(uint32_t, Ctl2D::CCtlElement*, uint32_t);
    };
    static constexpr Optional kOptional[] = {{"shopfamily", "消息盒子", &CStateShop::GoToFamilyCenter},
                                             {"shophouse", "娱乐场所", &CStateShop::OnShopHouseButton},
                                             {"shoprank", "赛事查询", &CStateShop::OnShopRankButton},
                                             {"shopwedding", "信息咨询", &CStateShop::OnShopWeddingButton}};
    // The tip and the handler are bound only if the layout has the button; a layout without it
    // still works.
    for (const Optional& button : kOptional) {
        CCtlBase* control = FindControl(button.name);
        if (!control) continue;
        SetControlTipText(button.name, button.tip);
        ShopOnClick(control, this, button.click);
    }
    ShopNeed("BuyAll");
    for (const char* label : {"Gmine", "Mmine", "Pmine", "Jmine", "Hmine"}) ShopNeedAs<Ctl2D::CCtlLabel>(label);
    // Comes after the labels were checked. Without an own player it changes nothing.
    ShowBalances();

    m_suitScroll = ShopNeedAs<Ctl2D::CCtlScrollBar>("ela_shop_scroll");
    m_gridScroll = ShopNeedAs<Ctl2D::CCtlScrollBar>("shop_scroll");
    // Both bars report to the same handler. The page size here is only a start value, which
    // RefreshItemList replaces with 2 or 8 for each list.
    for (Ctl2D::CCtlScrollBar* bar : {m_suitScroll, m_gridScroll}) {
        bar->SetPageSize(8);
        bar->SetLineStep(2);
        bar->AddPosListener(Ctl2D::MakeDelegate(this, &CStateShop::OnGridScroll));
    }
    // Gives SetScrollRange and ShowFittingPetList a bar to work on before the first
    // RefreshItemList chooses one.
    m_activeScroll = m_gridScroll;

    for (const ShopCategoryTab& tab : kShopCategoryTabs)
        ShopOnClick(ShopNeed(tab.name), this, &CStateShop::OnCategoryTabClick);
    ShopOnClick(ShopNeed("CosmetologyLeft"), this, &CStateShop::OnCosmetologyLeft);
    ShopOnClick(ShopNeed("CosmetologyRight"), this, &CStateShop::OnCosmetologyRight);
    DisableControl("CosmetologyLeft");
    for (const char* gender : {"male", "female"}) ShopNeed(gender);
    // Gender 1 is male and 0 is female; the same value indexes m_personViews.
    SetChecked(FindControl("male"), m_gender == 1);
    SetChecked(FindControl("female"), m_gender == 0);
    for (const char* currency : {"G", "M", "P", "jj"})
        ShopOnClick(ShopNeed(currency), this, &CStateShop::OnCurrencyFilterClick);
    CheckCurrencyButton();

    for (const char* hidden : {"SpecialBuyingWin", "SpecialWaitingWin", "SpecialBuyWin", "AvtPet", "AvtBaby",
                               "Bubble", "Star", "win_DodozStar", "WinStar"}) {
        ShopNeed(hidden);
        HideControl(hidden);
    }
    for (const ShopSaleLook& look : kShopSaleLooks) {
        auto* label = ShopNeedAs<Ctl2D::CCtlLabel>(look.name);
        if (look.bold) label->SetBold();
        // A shadow of 0 skips both calls, so the mode and the colour from the layout remain.
        if (look.shadow != 0) {
            label->SetShadowMode(2);
            label->m_dwShadowColor = look.shadow;
        }
    }
    for (const char* hidden : {"PriceX", "NextPriceX", "begintime", "leavetime"}) ShopNeed(hidden)->Show(false);
    // Not a section of its own: the handler turns this click into one on the "package" tab.
    ShopOnClick(ShopNeed("Shop_29"), this, &CStateShop::OnPackageShortcutClick);
    for (const char* name : {"normalwin", "suitwin", "expre", "labeltext", "lblTitle"}) ShopNeed(name);
    SetControlShadow("lblTitle", 0xFF5CB1B9);
    ShopOnClick(ShopNeed("chakan"), this, &CStateShop::OnSearchClick);
    ShopNeedAs<Ctl2D::CCtlEdit>("SearchEdit")->OnEnterListeners().PushBack(
        Ctl2D::MakeDelegate(this, &CStateShop::OnSearchSubmit));

    // "AvtMan" is always the primary view, kept under the shown gender.
    m_personViews[m_gender] = ShopNeedAs<Ctl2D::CCtlAvtShow>("AvtMan");
    // With m_gender 1, slot 1 holds "AvtMan" and slot 0 "AvtWoman"; with m_gender 0 it is the
    // other way round. Indexing by m_gender therefore finds the visible view at the start,
    // whatever the gender.
    m_personViews[1 - m_gender] = ShopNeedAs<Ctl2D::CCtlAvtShow>("AvtWoman");
    ShowControl("AvtMan", true);
    HideControl("AvtWoman");
    // Both views get the same placing, so changing the gender does not make the figure jump.
    // OnMainSection later moves both together.
    for (Ctl2D::CCtlAvtShow* view : m_personViews) {
        view->SetModelOffset(-37, 0, 510);
        view->SetRootScale(0.9f);
    }
    for (const char* page : kShopPages) ShopNeed(page);

    for (int i = 0; i < SECTIONS; ++i) {
        // The number in the control's name becomes the index, and other code relies on it: 5 is
        // the section that shows the pet, 7 and 8 belong to currency jj. All start unchecked, so
        // CheckedSection gives -1 until one is chosen.
        m_sections[i] = ShopNeed(ShopName("Shop_%d", i));
        SetChecked(m_sections[i], false);
        ShopOnClick(m_sections[i], this, &CStateShop::OnMainSection);
    }
    // These two appear only while currency jj is chosen; OnCurrencyFilterClick shows and hides
    // them.
    HideControl("Shop_7");
    HideControl("Shop_8");
    ShopNeed("gouwuche");
    // Has to come before BindCellButtons, which uses the cell pointers without testing them.
    FindCells();
    BindCellButtons();
    ShopOnClick(ShopNeed("m_fill"), this, &CStateShop::OnFillButton);
    for (int i = 0; i < 8; ++i) {
        // All sixteen buttons share one handler, which finds the index by comparing the source
        // with each button.
        ShopOnClick(ShopNeed(ShopName("SubItemType%d", i)), this, &CStateShop::OnSubTypeClick);
        ShopOnClick(ShopNeed(ShopName("SubSetItemType%d", i)), this, &CStateShop::OnSubTypeClick);
    }
    for (int i = 0; i < 4; ++i) SetChecked(ShopNeed(ShopName("Elaborate%d", i)), false);
    for (const char* featured : {"buyElaborate", "presentElaborate"}) ShopNeed(featured);
    BindPurchaseOpeners();
    BindTryOnControls();
    BindStarControls();
}

// Copies the own player's four amounts into their labels. Without a player manager or an own
// player the labels keep their text, and a label that is not found is passed over.
void CStateShop::ShowBalances() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (!own) return;
    const struct {
        const char* label;
        int32_t value;
    } balances[] = {{"Gmine", own->gCoins}, {"Mmine", own->mCoins}, {"Pmine", own->coinValue}, {"Jmine", own->goldLeaves}};
    for (const auto& balance : balances)
        if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(balance.label))) label->SetNumber(balance.value);
}

// Looks up the parts of the grid, the recommended row and the suit page. The layout counts from 1
// and the arrays from 0, so m_grid[0] is "normal_1". Each lookup throws if its control is missing,
// so after a normal return the pointers set here are valid.
void CStateShop::FindCells() {
    auto label = [](const char* format, int i) { return ShopNeedAs<Ctl2D::CCtlLabel>(ShopName(format, i)); };
    auto view = [](const char* format, int i) { return ShopNeedAs<Ctl2D::CCtlAvtShow>(ShopName(format, i)); };
    for (int i = 0; i < GRID_CELLS; ++i) {
        ShopCell& cell = m_grid[i];
        const int n = i + 1;
        cell.frame = ShopNeed(ShopName("normal_%d", n));
        cell.view = view("avtnormal_%d", n);
        cell.name = label("namenormal_%d", n);
        cell.price = label("pricenormal_%d", n);
        cell.priceOld = label("priceold_%d", n);
        cell.level = label("lvnormal_%d", n);
        cell.markNew = ShopNeed(ShopName("new_%d", n));
        cell.markUp = ShopNeed(ShopName("up_%d", n));
        cell.markHot = ShopNeed(ShopName("hot_%d", n));
        cell.markOnSale = ShopNeed(ShopName("onsale_%d", n));
        cell.markJinhua = ShopNeed(ShopName("jinhua_%d", n));
        cell.buy = ShopNeed(ShopName("buynormal_%d", n));
        cell.present = ShopNeed(ShopName("presentnormal_%d", n));
        cell.bag = ShopNeed(ShopName("shoppingbag_%d", n));
        cell.fit = ShopNeed(ShopName("fitnormal_%d", n));
        cell.bagCancel = ShopNeed(ShopName("bagcancel_%d", n));
        cell.view->SetViewMode(0);
        ShopKeepHome(cell);
        // The marks start hidden, so that a cell shows none before an item has been put into it.
        for (CCtlBase* mark : {cell.markNew, cell.markUp, cell.markHot, cell.markOnSale, cell.markJinhua})
            mark->Show(false);
    }
    for (int i = 0; i < ROW_CELLS; ++i) {
        ShopCell& cell = m_row[i];
        const int n = i + 1;
        cell.frame = ShopNeed(ShopName("recommended_%d", n));
        // The row starts hidden, unlike the grid, whose frames are left as the layout has them.
        cell.frame->Show(false);
        cell.view = view("rmd_avt_%d", n);
        cell.name = label("rmd_name_%d", n);
        cell.price = label("rmd_price_%d", n);
        cell.priceOld = label("rmd_priceold_%d", n);
        cell.level = label("rmd_lv_%d", n);
        cell.markNew = ShopNeed(ShopName("rmd_new_%d", n));
        cell.markUp = nullptr;  // the row has none, and filling or emptying it leaves the grid's alone
        cell.markHot = ShopNeed(ShopName("rmd_hot_%d", n));
        cell.markOnSale = ShopNeed(ShopName("rmd_onsale_%d", n));
        cell.markJinhua = ShopNeed(ShopName("rmd_jinhua_%d", n));
        cell.buy = ShopNeed(ShopName("rmd_buy_%d", n));
        cell.present = ShopNeed(ShopName("rmd_present_%d", n));
        cell.bag = ShopNeed(ShopName("rmd_shoppingbag_%d", n));
        cell.fit = ShopNeed(ShopName("rmd_fit_%d", n));
        cell.bagCancel = ShopNeed(ShopName("rmd_bagcancel_%d", n));
        cell.view->SetViewMode(0);
        ShopKeepHome(cell);
        for (CCtlBase* mark : {cell.markNew, cell.markHot, cell.markOnSale, cell.markJinhua}) mark->Show(false);
    }
    // Suit cells have fewer parts: the old price and the up, hot, on-sale and jinhua marks are not
    // set here. Code shared with the grid must not count on them.
    for (int i = 0; i < SUIT_CELLS; ++i) {
        ShopCell& cell = m_suit[i];
        const int n = i + 1;
        cell.frame = ShopNeed(ShopName("suit_%d", n));
        cell.view = view("avtsuit_%d", n);
        cell.name = label("namesuit_%d", n);
        cell.price = label("pricesuit_%d", n);
        cell.level = label("lvsuit_%d", n);
        cell.markNew = ShopNeed(ShopName("suit_new_%d", n));
        cell.buy = ShopNeed(ShopName("buysuit_%d", n));
        cell.present = ShopNeed(ShopName("presentsuit_%d", n));
        cell.bag = ShopNeed(ShopName("shoppingsuitbag_%d", n));
        cell.fit = ShopNeed(ShopName("fitsuit_%d", n));
        // The suit page has no cancel control of its own and borrows that of the grid cell with
        // the same index. The grid loop must therefore run first, and SUIT_CELLS must not exceed
        // GRID_CELLS.
        cell.bagCancel = m_grid[i].bagCancel;
        cell.view->SetViewMode(1);
        ShopKeepHome(cell);
    }
    // Comes last, when the pointers of all three groups are in place.
    SelectCellGroup(true);
}

// Only the row gets its buy, present and bag handlers here; for the grid and the suit cells this
// method binds just the trying on and the cancelling.
void CStateShop::BindCellButtons() {
    for (ShopCell& cell : m_grid) {
        ShopOnClick(cell.fit, this, &CStateShop::OnTryOnButton);
        ShopOnHover(cell.fit, this, &CStateShop::OnFitButtonHover);
        ShopOnRight(cell.bagCancel, this, &CStateShop::OnBagCancelRightClick);
    }
    // Every row handler runs with the row as the cell group.
    for (ShopCell& cell : m_row) {
        using Opener = void (CStateShop::*)(uint32_t, Ctl2D::CCtlElement*, uint32_t);
        const std::pair<CCtlBase*, Opener> openers[] = {{cell.buy, &CStateShop::OnBuyButtonClick},
                                                        {cell.present, &CStateShop::OnGiftButtonClick},
                                                        {cell.bag, &CStateShop::OnBagButtonClick},
                                                        {cell.fit, &CStateShop::OnTryOnButton}};
        for (const auto& opener : openers) {
            // The three listeners form a bracket: enter the row's group, do the work, leave it
            // again. This relies on listeners running in the order they were added; in another
            // order the handler would work on the cells of the wrong group.
            ShopOnClick(opener.first, this, &CStateShop::EnterRecommendedGroup);
            ShopOnClick(opener.first, this, opener.second);
            ShopOnClick(opener.first, this, &CStateShop::LeaveRecommendedGroup);
        }
        ShopOnHover(cell.fit, this, &CStateShop::OnRecommendFitHover);
        // The same bracket for the right press, with its own pair of methods to enter and leave.
        ShopOnRight(cell.bagCancel, this, &CStateShop::EnterRecommendedGroupR);
        ShopOnRight(cell.bagCancel, this, &CStateShop::OnBagCancelRightClick);
        ShopOnRight(cell.bagCancel, this, &CStateShop::LeaveRecommendedGroupR);
    }
    for (int i = 0; i < SUIT_CELLS; ++i) {
        ShopCell& cell = m_suit[i];
        ShopOnHover(cell.fit, this, &CStateShop::OnSuitFitHover);
        ShopOnRight(cell.bagCancel, this, &CStateShop::OnBagCancelRightClick);
    }
}

// Reads the check marks, not m_section, and gives the lowest checked index or -1 when none is
// checked.
int CStateShop::CheckedSection() const {
    for (int i = 0; i < SECTIONS; ++i)
        if (IsChecked(m_sections[i])) return i;
    return -1;
}

// Puts away whatever a section may have opened: tab marks, pages, the star control and the pet
// view, and brings back the gender buttons. The section marks and m_section are left alone, so
// callers set those themselves.
void CStateShop::ResetSectionPages() {
    UncheckCategoryTabs();
    SetChecked(FindControl("Shop_9"), false);
    for (int i = 0; i < 4; ++i) SetChecked(FindControl(ShopName("Elaborate%d", i)), false);
    for (const char* page : kShopPages) HideControl(page);
    HideControl("Star");
    HideControl("AvtPet");
    ShowControl("male", true);
    ShowControl("female", true);
}

// Handles a click on one of the section buttons; any other source changes nothing. Old pages are
// put away first, then the clicked section alone is checked, the views are placed and
// ApplyMainSection does the rest.
void CStateShop::OnMainSection(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    int clicked = -1;
    for (int i = 0; i < SECTIONS; ++i)
        if (source == m_sections[i]) clicked = i;
    if (clicked < 0) return;
    ResetSectionPages();
    HideControl("AvtPet");
    for (CCtlBase* section : m_sections) SetChecked(section, false);
    // Must be done before ApplyMainSection, which finds the section by its check mark and is not
    // told which one was clicked.
    SetChecked(m_sections[clicked], true);
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // The pet section moves the person 8 units along x, from -37 to -45, while the pet view is
    // shown. Any other section puts back the -37 set by FindControls.
    const float x = clicked == 5 ? -45.0f : -37.0f;
    if (clicked == 5) {
        ShowControl("AvtPet", true);
        // The baby view gives way only when the own player really has a current pet.
        if (own && own->currentPet) HideControl("AvtBaby");
    }
    for (Ctl2D::CCtlAvtShow* view : m_personViews)
        if (view) view->SetModelOffset(x, 0, 510);
    ApplyMainSection();
}

// Without an own player the answer is false. The byte is reduced to 0 or 1 before the comparison,
// so a gender byte of 2 still matches m_gender 1.
bool CStateShop::OwnGenderShown() const {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // Any gender byte but 0 is a man, as everywhere in the mall.
    return own && (own->gender != 0 ? 1 : 0) == m_gender;
}

// Brings bag buttons, pages and tab in line with the checked section. If none is checked,
// m_section keeps its last value and that section is applied again.
void CStateShop::ApplyMainSection() {
    const int checked = CheckedSection();
    if (checked >= 0) m_section = checked;
    const bool noBag = IsChecked(m_sections[3]) || IsChecked(m_sections[5]);
    // There are three outcomes: sections 3 and 5 disable the bag, other sections enable it when
    // the own gender is shown, and with the other gender shown the buttons stay as they are.
    for (int i = 0; i < m_groupCount; ++i) {
        if (noBag)
            m_group[i].bag->Enable(false);
        else if (OwnGenderShown())
            m_group[i].bag->Enable(true);
    }
    for (const char* page : kShopPages) HideControl(page);
    for (const char* star : {"Star", "win_DodozStar", "WinStar"}) HideControl(star);
    // m_section indexes the page table next, so a value outside it, such as a negative one, skips
    // both the page and the tab.
    if (m_section >= 0 && m_section < SECTIONS) {
        const ShopSectionPage& row = kShopSectionPages[m_section];
        if (row.page) {
            ShowControl(row.page, true);
        } else {
            HideControl("Exclusive");
            HideControl("Shoppet");
            if (m_section == 7) HideControl("Clothing");
        }
        // Opens the section's default tab by a made-up click, which sets the category and goes on
        // to the sub-types and the list. The page is already visible by then.
        OnCategoryTabClick(Ctl2D::CTL_CMD_CLICK, FindControl(row.defaultTab), 0);
    }
    const bool star = m_section == STAR_SECTION;
    // In the star section the two controls change roles: trying on is off and cancelling is on.
    // Every other section has it the other way round.
    for (int i = 0; i < m_groupCount; ++i) {
        m_group[i].fit->Enable(!star);
        m_group[i].bagCancel->Enable(star);
    }
    // Has to follow the tab click above, because CheckCurrencyButton enables all the currency
    // buttons there and would undo this for "M" and "G". Leaving the star section enables all four
    // again.
    for (const char* name : {"M", "G", "male", "female"}) EnableControl(name, !star);
}
