// The mall's star page: the player's stars of the star agency, one at a time, as a figure in the
// star's wardrobe with the star items tried on, and the star items for sale, eight cells paged
// three items at a time. A purchase is the star manager's request, behind the player's question.
#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdio>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/CtlStatic.h"
#include "ControlLookup.h"
#include "VogUIMgr.h"
#include "data/RoomWire.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "system/RuntimeLog.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "state/shop/StateShop.h"
#include "store/DodozStarMgr.h"
#include "system/PackTable.h"

namespace {

// The tabs in the order of the state's array, with the star slot kind each carries.
constexpr const char* kStarPageTabs[CStateShop::STAR_TABS] = {"Star_hair", "Star_upper", "Star_under", "Star_shoe",
                                                             "Star_hand", "Star_expr",  "Star_wing"};
// A star slot kind (0 hair, 1 upper, 2 lower, 3 shoes) dresses this worn slot.
constexpr int kStarPageWornSlots[4] = {1, 2, 3, 5};
// The face and hand items ShowStarAvatar puts on every star after the wardrobe; only the hands
// depend on gender.
constexpr int32_t kStarFace = 900001, kStarMaleHands = 900005, kStarFemaleHands = 900011;
constexpr uint8_t kStarMaleHeight = 110, kStarFemaleHeight = 90;
constexpr int32_t kStarWornState = 1;

// The format must take exactly one int. A name longer than 47 characters would be cut, and the
// control lookup would then miss it.
std::string StarPageName(const char* format, int n) {
    char name[48];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// Throws instead of returning null, so the members BindStarControls fills from it need no null
// check later.
Ctl2D::CCtlBase* StarPageNeed(const std::string& name) {
    Ctl2D::CCtlBase* control = FindControl(name);
    if (!control) throw CVogException(("Shop\\Shop.xml: the control \"" + name + "\" is missing").c_str());
    return control;
}

template <class T>
T* StarPageNeedAs(const std::string& name) {
    // The cast gives null for a control of another class, so a layout with the wrong control kind
    // stops here too.
    auto* control = dynamic_cast<T*>(StarPageNeed(name));
    if (!control) throw CVogException(("Shop\\Shop.xml: the control \"" + name + "\" is of the wrong kind").c_str());
    return control;
}

template <class T>
void StarPageOnClick(Ctl2D::CCtlBase* control, T* self, void (T::*method)(uint32_t, Ctl2D::CCtlElement*, uint32_t)) {
    control->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(self, method));
}

// Accepts null: the cast then gives null and nothing happens, so FindControl results can be passed
// straight in.
void StarPageCheck(Ctl2D::CCtlBase* control, bool checked) {
    if (auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(control)) button->SetChecked(checked);
}

// The star slot kind of a wardrobe entry; -1 for the kinds that dress no worn slot here.
int StarPageSlotKind(int32_t code) {
    // The last two digits are the kind: 203 gives 3 (shoes), while 104 gives 4 and so -1. A
    // negative code leaves a negative remainder or 0, and the negative one also ends as -1.
    const int32_t kind = code % 100;
    return kind >= 0 && kind <= 3 ? kind : -1;
}

}  // namespace

// Must run before the page is first shown, because ShowStarFromStart and the cell code use the
// scroll bar, the view and the cells without checking them.
void CStateShop::BindStarControls() {
    StarPageOnClick(StarPageNeed("Shop_9"), this, &CStateShop::OnStarPageClick);
    m_starView = StarPageNeedAs<Ctl2D::CCtlAvtShow>("AvtDodozStar");
    m_starView->SetModelOffset(-45, 0, 500);
    m_starView->SetRootScale(0.9f);
    StarPageOnClick(StarPageNeed("BtnStarLeft"), this, &CStateShop::OnStarLeft);
    StarPageOnClick(StarPageNeed("BtnStarRight"), this, &CStateShop::OnStarRight);
    for (int i = 0; i < STAR_TABS; ++i) {
        m_starTabs[i] = StarPageNeed(kStarPageTabs[i]);
        StarPageOnClick(m_starTabs[i], this, &CStateShop::OnStarTab);
    }
    m_starScroll = StarPageNeedAs<Ctl2D::CCtlScrollBar>("star_scroll");
    // The bar counts in steps of STAR_PAGE_STEP items, not in single items; FillStarCells
    // multiplies its position back into an item index.
    m_starScroll->SetPageSize(STAR_CELLS);
    m_starScroll->SetLineStep(STAR_PAGE_STEP);
    m_starScroll->AddPosListener(Ctl2D::MakeDelegate(this, &CStateShop::OnStarScroll));
    for (int i = 0; i < STAR_CELLS; ++i) {
        const int n = i + 1;
        StarCell& cell = m_starCells[i];
        cell.view = StarPageNeedAs<Ctl2D::CCtlAvtShow>(StarPageName("StarAvtnormal_%d", n));
        cell.view->SetViewMode(0);
        cell.buy = StarPageNeed(StarPageName("StarBuynormal_%d", n));
        cell.name = StarPageNeedAs<Ctl2D::CCtlLabel>(StarPageName("StarNamenormal_%d", n));
        cell.price = StarPageNeedAs<Ctl2D::CCtlLabel>(StarPageName("StarPricenormal_%d", n));
        cell.tryOn = StarPageNeed(StarPageName("StarBagcancel_%d", n));
        StarPageOnClick(cell.buy, this, &CStateShop::OnStarBuyButton);
        StarPageOnClick(cell.tryOn, this, &CStateShop::OnStarTryOn);
        // These marks are hidden once here and stay out of FillStarCells, which shows only the
        // view, name, price and the two buttons.
        for (const char* hidden : {"StarLvnormal_%d", "StarNew_%d", "StarJinhua_%d", "StarHot_%d", "StarOnsale_%d"})
            StarPageNeed(StarPageName(hidden, n))->Show(false);
    }
}

void CStateShop::OnStarPageClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) ShowStarPreview();
}

// Clears away the ordinary mall page first (pages, mannequins, scroll bars, section checks), then
// opens the star page on the first star.
void CStateShop::ShowStarPreview() {
    BuildStarItemLists();
    ResetSectionPages();
    for (const char* page : {"Exclusive", "Clothing", "Cosmetology", "Property", "Recent", "Elaboratewin", "normalwin",
                             "suitwin", "male", "female", "AvtBaby"})
        HideControl(page);
    for (Ctl2D::CCtlAvtShow* view : m_personViews)
        if (view) view->Show(false);
    for (Ctl2D::CCtlScrollBar* bar : {m_activeScroll, m_gridScroll, m_suitScroll})
        if (bar) bar->Show(false);
    ShowControl("win_DodozStar", true);
    // All tabs are cleared before Star_upper is checked below. The check is only a picture, since
    // the cells do not depend on the tab.
    for (Ctl2D::CCtlBase* tab : m_starTabs) StarPageCheck(tab, false);
    for (int i = 0; i < SECTIONS; ++i) StarPageCheck(m_sections[i], false);
    HideControl("Shop_7");
    HideControl("Shop_8");
    StarPageCheck(FindControl("Shop_9"), true);
    StarPageCheck(FindControl("Star_upper"), true);
    // The grid stops refreshing its page while the star page is up.
    m_section = STAR_SECTION;
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    // Without a star manager the count is 0, so no figure is built and the cells stay hidden.
    m_starCount = stars ? stars->GetStarCount(CDodozStarMgr::OwnName()) : 0;
    m_starIndex = 0;
    ShowStarFromStart();
}

// Used whenever another star comes up. Tried-on items are dropped so they do not carry over to the
// next star, and the figure and cells are rebuilt.
void CStateShop::ShowStarFromStart() {
    m_starOutfit.clear();
    // Set before the scroll bar moves: if SetPos reports position 0 to OnStarScroll, the page
    // already matches and the cells are not filled twice.
    m_starPage = 0;
    m_starScroll->SetPos(0);
    ShowStarAvatar();
    FillStarCells();
}

// Rebuilds the figure from nothing each time, in layers where the later one wins: default dress,
// worn wardrobe, fixed face and hands, then the items tried on.
void CStateShop::ShowStarAvatar() {
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    const CStarInfo* star =
        stars && m_starIndex < m_starCount ? stars->GetStar(CDodozStarMgr::OwnName(), m_starIndex) : nullptr;
    if (star) {
        const bool male = star->gender == 1;
        m_starRecord = CPlayerInfo();
        m_starRecord.Clear();
        // The star's name field may fill its whole array without a terminator, so strnlen bounds
        // the read and CopyTextCut bounds the write.
        CopyTextCut(m_starRecord.name, sizeof m_starRecord.name, std::string(star->name, strnlen(star->name, sizeof star->name)));
        m_starRecord.gender = male ? 1 : 0;
        // Slots that no layer below writes keep INT_MAX, which marks them as holding no item.
        std::fill(std::begin(m_starRecord.wornItems), std::end(m_starRecord.wornItems), INT_MAX);
        // Defaults go in first so that a star owning nothing of a kind is still dressed. Kind 2,
        // for example, fills worn slot 3.
        for (int kind = 0; kind < 4; ++kind)
            m_starRecord.wornItems[kStarPageWornSlots[kind]] =
                static_cast<int32_t>(stars->GetDefaultDressItem(m_starRecord.gender, kind));
        std::vector<CStarItem> worn;
        stars->GetStarItemsWorn(m_starIndex, CDodozStarMgr::KIND_ALL, kStarWornState, worn);
        for (const CStarItem& entry : worn)
            if (const int kind = StarPageSlotKind(entry.kind); kind >= 0)
                m_starRecord.wornItems[kStarPageWornSlots[kind]] = static_cast<int32_t>(entry.itemId);
        // Slots 0 and 4 are not among kStarPageWornSlots, so neither the wardrobe nor a tried item
        // can replace the face or the hands.
        m_starRecord.wornItems[0] = kStarFace;
        m_starRecord.wornItems[4] = male ? kStarMaleHands : kStarFemaleHands;
        m_starRecord.bodySize = male ? kStarMaleHeight : kStarFemaleHeight;
        // Applied last so a tried item covers the worn one of its kind. Kinds outside 0 to 3 are
        // passed over, as they would index past kStarPageWornSlots.
        for (const auto& [kind, itemId] : m_starOutfit)
            if (kind >= 0 && kind <= 3) m_starRecord.wornItems[kStarPageWornSlots[kind]] = itemId;
        // The avatar pack has to be selected while the model is built, and the motion pack while
        // its waiting motion is loaded; ResetPack ends both.
        SelectPack("Datas\\DodozStarAvatar.bin");
        CAvatar* model = CreateStarAvatar(m_starRecord);
        // The star's own gender frames the figure (the views take 1 for a man).
        m_starView->SetModel(model, m_starRecord.gender);
        SelectPack("Datas\\DodozStarMotion.bin");
        if (model) model->PlayHeldMotion(male ? "mingxing01_m_wait.mot" : "mingxing02_w_wait.mot", 1, 1);
        ResetPack();
        ShowControl("WinStar", true);
        if (auto* window = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl("win_DodozStar"))) window->RestartAnimation();
        ShowControl("win_DodozStar", true);
        m_starView->Show(true);
    }
    // With three stars, index 0 enables only the right button, index 1 both, and index 2 only the
    // left. With a single star both are off.
    EnableControl("BtnStarLeft", m_starIndex != 0);
    EnableControl("BtnStarRight", m_starIndex + 1 != m_starCount);
}

void CStateShop::HideStarCells() {
    for (StarCell& cell : m_starCells)
        for (Ctl2D::CCtlBase* control : {static_cast<Ctl2D::CCtlBase*>(cell.view), cell.buy,
                                         static_cast<Ctl2D::CCtlBase*>(cell.name),
                                         static_cast<Ctl2D::CCtlBase*>(cell.price), cell.tryOn})
            control->Show(false);
}

// Hides every cell before filling, so that cells past the last item of a short page stay hidden
// instead of showing the previous page's goods.
void CStateShop::FillStarCells() {
    HideStarCells();
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    const CStarInfo* star = stars ? stars->GetStar(CDodozStarMgr::OwnName(), m_starIndex) : nullptr;
    if (!star) return;
    const bool male = star->gender == 1;
    if (m_starCount > 0) {
        m_starItems = male ? GetMaleStarItems() : GetFemaleStarItems();
        const int n = static_cast<int>(m_starItems.size());
        // The range is in scroll steps. With eight cells and a step of three, 14 items give (14 -
        // 8) / 3 + 1 = 3; position 3 starts at item 9 and shows the last five.
        if (n >= STAR_CELLS)
            m_starScroll->SetRange(0, (n - STAR_CELLS) / STAR_PAGE_STEP + 1);
        else if (n > 0)
            m_starScroll->SetRange(0, 0);
    }
    const int n = static_cast<int>(m_starItems.size());
    // Returns before a pack is selected, so there is nothing to reset on this path.
    if (n == 0) return;
    SelectPack("Datas\\DodozStarAvatar.bin");
    // A negative page counts as 0. Should the start lie beyond the list, the loop does not run and
    // the cells stay hidden.
    const int first = std::max(0, m_starPage) * STAR_PAGE_STEP;
    const int last = std::min(first + STAR_CELLS, n);
    for (int i = first; i < last; ++i) {
        const StarItem& item = m_starItems[static_cast<size_t>(i)];
        StarCell& cell = m_starCells[i - first];
        cell.view->ShowItem(item.itemId, male ? 1 : 0);
        cell.itemName = std::string(item.displayName, strnlen(item.displayName, sizeof item.displayName));
        cell.name->SetText(cell.itemName);
        cell.price->SetText(std::to_string(item.price) + " MB");
        // The cell keeps what its buttons need later: this value and the name for the purchase,
        // the kind and item id for trying on.
        cell.agencyValue = item.goodsCode;
        cell.kind = item.partKind;
        cell.itemId = item.itemId;
        for (Ctl2D::CCtlBase* control : {static_cast<Ctl2D::CCtlBase*>(cell.view), static_cast<Ctl2D::CCtlBase*>(cell.name),
                                         static_cast<Ctl2D::CCtlBase*>(cell.price), cell.buy, cell.tryOn})
            control->Show(true);
    }
    ResetPack();
}

void CStateShop::OnStarLeft(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_starIndex == 0) return;
    --m_starIndex;
    ShowStarFromStart();
}

void CStateShop::OnStarRight(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    // Written as index + 1 >= count so that it also refuses when there are no stars at all.
    if (code != Ctl2D::CTL_CMD_CLICK || m_starIndex + 1 >= m_starCount) return;
    ++m_starIndex;
    ShowStarFromStart();
}

void CStateShop::OnStarScroll(Ctl2D::CCtlElement*, int32_t position) {
    // Skips a refill when the reported position is the page already shown, as after
    // ShowStarFromStart.
    if (position == m_starPage) return;
    m_starPage = position;
    FillStarCells();
}

void CStateShop::OnStarTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // The cells list every star item of the star's gender whichever tab is up.
    for (Ctl2D::CCtlBase* tab : m_starTabs) StarPageCheck(tab, tab == source);
}

void CStateShop::OnStarTryOn(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    for (const StarCell& cell : m_starCells)
        if (cell.tryOn == source) {
            // The outfit is keyed by kind, so a second item of the same kind replaces the first
            // while items of other kinds stay on.
            m_starOutfit[cell.kind] = cell.itemId;
            ShowStarAvatar();
            return;
        }
}

// Only asks the question; the request is sent from OnStarBuyAnswer once the player says yes.
void CStateShop::OnStarBuyButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    const CStarInfo* star = stars ? stars->GetStar(CDodozStarMgr::OwnName(), m_starIndex) : nullptr;
    const StarCell* clicked = nullptr;
    for (const StarCell& cell : m_starCells)
        if (cell.buy == source) clicked = &cell;
    if (!star || !clicked) return;
    // Value and name are copied out of the cell because the answer comes later, when scrolling may
    // have refilled that cell with another item.
    m_starBuyValue = clicked->agencyValue;
    m_starBuyName = clicked->itemName;
    const std::string starName(star->name, strnlen(star->name, sizeof star->name));
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    CNoticeDlg* box = ui->MessageBox(6, 0, 0, false);
    ui->SetMessageBoxString("是否要为 " + starName + " 购买 " + m_starBuyName + " ？购买的道具只能给此明星一人使用。");
    // The callback holds this object's pointer and may run long after the click, so it is wrapped
    // with m_starAlive rather than registered bare.
    if (box) box->AddResultCallback(MakeGuardedAnswer(m_starAlive, [this](int answer) { OnStarBuyAnswer(answer); }));
}

// Every answer other than yes leaves without sending anything. The request names the star by the
// record ShowStarAvatar last filled.
void CStateShop::OnStarBuyAnswer(int answer) {
    if (answer != CNoticeDlg::ANSWER_YES) return;
    if (CDodozStarMgr* stars = CDodozStarMgr::Instance())
        stars->SendBuyItemRequest(m_starBuyValue, std::string(m_starRecord.name, strnlen(m_starRecord.name, sizeof m_starRecord.name)));
}
