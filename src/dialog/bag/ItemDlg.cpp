/*
 * Runs the bag window: a paged grid of owned items, a detail pane for the selected one, and a
 * panel of the items in use that can switch to two card lists. Create builds and binds the
 * controls, Activate asks the server for the lists, and OnMessage feeds the answers into the
 * shared lists. From these, RebuildPageSource filters the bag into pageSource, which FillGrid
 * draws, while RefillInUse redraws the panel. Views are cleared before they are filled, since the
 * fill steps skip empty cells and leave them as they were. Selection is kept as an index plus slot
 * and item id, so KeepSelection can restore it after a rebuild.
 */
#include "dialog/bag/ItemDlg.h"

#include <charconv>
#include <string>
#include <system_error>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlStatic.h"
#include "ControlLookup.h"
#include "platform/shell/Shell.h"
#include "MsgHelpers.h"
#include "MsgMapDlg.h"
#include "VogUIMgr.h"
#include "chat/LevelBadge.h"
#include "data/CoinBalance.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/ProifoTable.h"
#include "data/TitleTables.h"
#include "dialog/DialogControls.h"
#include "dialog/bag/BagUseWindows.h"
#include "scene/DressTable.h"
#include "store/MonsterHuntMgr.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint32_t kBagKindLabelColour = 0xFF0B527B;
constexpr uint32_t kBagPageLabelColour = 0xFFFFF3F3;
constexpr uint32_t kBagGreyRow = 0xFF808080;
constexpr const char* kBagItemModel = "daoju.hrc";
constexpr const char* kBagFlowerModel = "101013_hua10.hrc";
constexpr const char* kBagPictureFolder = "Item2D_Pack\\";
// These are control names as well as categories: Create binds them, and OnCategoryClick checks the
// clicked one and unchecks the others. The filter number itself comes from the control's value
// text, not from the position in this array.
constexpr const char* kBagCategories[] = {"funcprop", "pill", "garnish", "effectplayer", "actioncard"};
// The use windows are shown by the item uses; the bag keeps them out of the way until then.
constexpr const char* kBagUseWindows[] = {"WinInvitation", "WinChooseChenghao", "WinBannerUse", "WinRadarUse",
                                          "WinAvatarBag", "NewYear_Change"};

// Cells count from 0 in the code and from 1 in the layout, so cell 0 with the prefix CabinetButton
// gives CabinetButton1.
std::string BagName(const char* prefix, int cell) { return prefix + std::to_string(cell + 1); }

// Gives null when the control is absent or of another type, so callers test the result before they
// draw. BagClearView does that test itself; BagShowPicture and BagWearOnStand do not.
Ctl2D::CCtlAvtShow* BagView(const char* prefix, int cell) {
    return dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(BagName(prefix, cell)));
}

Ctl2D::CCtlAvtShow* BagSelView() { return dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("ItemSel")); }

void BagCheck(const std::string& name, bool checked) {
    if (auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) button->SetChecked(checked);
}

void BagLabelColour(const std::string& name, uint32_t colour) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))) label->SetColor(colour);
}

CPlayerInfo* BagOwn() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// Falls back to 1 while there is no own player, so that views can still be given a model.
uint8_t BagGender() {
    const CPlayerInfo* own = BagOwn();
    return own ? own->gender : 1;
}

// Drops what a view shows: models, parts, picture and effect.
void BagClearView(Ctl2D::CCtlAvtShow* view) {
    if (!view) return;
    view->ClearModels();
    view->ShowPicture("");
    view->ResetEffectAndHideName();
}

void BagShowPicture(Ctl2D::CCtlAvtShow* view, uint32_t itemId) {
    view->SetPictureFolder(kBagPictureFolder);
    view->ShowPicture(GetDressTable()[static_cast<int32_t>(itemId)].viewModel);
}

// The item worn as the first part of a turning item stand.
void BagWearOnStand(Ctl2D::CCtlAvtShow* view, uint32_t itemId) {
    const auto id = static_cast<int32_t>(itemId);
    view->SetModelFile(kBagItemModel, BagGender());
    view->SetRotating(true);
    view->EquipPartModel(1, GetDressTable()[id].model, false, id);
}

void BagSetPages(int32_t current, int32_t total) {
    SetLabelText("ItemEquippedCurrentPage", std::to_string(current));
    SetLabelText("ItemEquippedTotalPage", std::to_string(total));
}

// Card pages hold 8 cards, and an empty list still counts as one page so that the label reads 1 of
// 1. With 8 cards the result is 1, with 9 it is (9 - 1) / 8 + 1 = 2, and with 16 it is still 2.
int32_t BagCardPages(size_t count) { return count <= 8 ? 1 : static_cast<int32_t>((count - 1) / 8 + 1); }

// The statistic of the own record that unlocks a category's titles. The record keeps no count of
// the red packets given, so the festival titles beyond the first stay locked.
int64_t BagTitleStatistic(const CPlayerInfo& own, TitleCategory category) {
    switch (category) {
    case TitleCategory::Level: return own.level;
    case TitleCategory::Pet: return own.maxPetLevel;
    case TitleCategory::Spirit: return own.profileByteH;
    case TitleCategory::Love: return own.charm;
    case TitleCategory::Dancer: return own.level3;
    case TitleCategory::Fame: return own.fameLevel;
    case TitleCategory::Charm: return own.charmPoints;
    case TitleCategory::Festival: return 0;
    }
    return 0;
}

// Every in-use pair of the record that holds the bag slot is emptied.
void BagEmptyRecordSlot(CPlayerInfo& own, uint16_t bagSlot) {
    auto empty = [bagSlot](auto& slots) {
        for (ItemUseSlot& slot : slots)
            if (static_cast<uint16_t>(slot.bagIndex) == bagSlot) slot = ItemUseSlot{};
    };
    empty(own.useSlots);
    empty(own.spareSlots);
    empty(own.useSlots2);
    empty(own.keptSlots);
    empty(own.useSlots3);
}

}  // namespace

// Creates the use windows once, for the lifetime of the dialog, and wraps them in the callbacks
// that the item uses go through. Create calls Bind on the entries of ownWindows without a null
// test, so a new UseWindow kind needs its window made here as well.
CItemDlg::CItemDlg() : webOpener(&plat::OpenWebPage) {
    SetEffectFlags(true, true, true);
    ownWindows[static_cast<size_t>(UseWindow::Banner)] = std::make_unique<CBagBannerWin>(*this);
    ownWindows[static_cast<size_t>(UseWindow::Invitation)] = std::make_unique<CGreetingCardWin>(*this);
    ownWindows[static_cast<size_t>(UseWindow::Title)] = std::make_unique<CTitleChoiceWin>(*this);
    ownWindows[static_cast<size_t>(UseWindow::Wardrobe)] = std::make_unique<CTradeInWin>(*this);
    ownWindows[static_cast<size_t>(UseWindow::Radar)] = std::make_unique<CRadarWin>(*this);
    ownWindows[static_cast<size_t>(UseWindow::GrowLottery)] = std::make_unique<CGrowLotteryWin>(*this);
    ownWindows[static_cast<size_t>(UseWindow::LuckyBag)] = std::make_unique<CLuckyBagWin>(*this);
    ownWindows[static_cast<size_t>(UseWindow::WeddingVow)] = std::make_unique<CWeddingVowWin>(*this);
    // Each window opens from its use and reads the answers to its own requests.
    for (size_t kind = 0; kind < ownWindows.size(); ++kind) {
        // The callbacks capture this raw pointer while ownWindows keeps the ownership. Replacing
        // an entry of ownWindows later would leave its callbacks pointing at a destroyed window
        // unless useWindows is rebuilt too.
        CBagUseWin* window = ownWindows[kind].get();
        useWindows[kind] = ItemUseWindow{[window](uint32_t itemId) { window->Open(itemId); }, [] { return true; },
                                         [window](plat::CMsg& msg) { window->OnMessage(msg); }};
    }
}

CItemDlg::~CItemDlg() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    // A bag closed with its state while it waits for an answer takes its lock along: the layer
    // outlives it, and the next dialog there would take no input. An open box frees it on closing.
    if (layerLocked && ui->GetMessageBox() == nullptr) ui->EnableDialogScreen(true);
    ui->CloseDialogScreen();
}

void CItemDlg::Update() {
    bagSpaceBuy.Update();
    for (const auto& window : ownWindows)
        if (window) window->Update();
}

// Prepares the whole window in its empty state: page 1, no selection, no pending kind. No items
// are drawn here, as the bag list arrives later through OnBagList. The layout is created first
// because the binding, hiding and labelling below look controls up by name.
void CItemDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_bClosed = 0;
    CPlayerInfo* own = BagOwn();
    plat::CMsg birthday(MSG_BIRTHDAY_CARD_REQ);
    // The name is sent even without an own player, as an empty string, so the message keeps its
    // one field.
    birthday << std::string(own ? own->name : "");
    SendToServer(birthday, 1);

    m_pCloseControl = BindClick("Close", this, &CItemDlg::OnCloseButton);
    for (const char* category : kBagCategories) BindClick(category, this, &CItemDlg::OnCategoryClick);
    // The loop covers both the grid and the in-use panel, which have the same number of cells. The
    // paging code steps by a literal 8, so kCells and that step have to change together.
    for (int c = 0; c < item_bag::kCells; ++c) {
        BindClick(BagName("CabinetButton", c), this, &CItemDlg::OnCabinetClick);
        HideControl(BagName("EquipFlagBack", c));
        // An in-use cell takes clicks only once it shows an item.
        DisableControl(BagName("ItemEquippedButton", c));
        BagLabelColour(BagName("ItemEquippedCate", c), kBagKindLabelColour);
        for (const char* views : {"ItemEquipped", "CabinetItem"}) {
            DisableControl(BagName(views, c));
            if (Ctl2D::CCtlAvtShow* view = BagView(views, c)) view->SetViewMode(0);
        }
    }
    BindClick("ItemPageUp", this, &CItemDlg::OnBagPageClick);
    BindClick("ItemPageDown", this, &CItemDlg::OnBagPageClick);
    BindClick("ItemEquippedPageUp", this, &CItemDlg::OnInUsePageClick);
    BindClick("ItemEquippedPageDown", this, &CItemDlg::OnInUsePageClick);
    BindClick("SelMCard", this, &CItemDlg::OnCardModeClick);
    BindClick("SelPCard", this, &CItemDlg::OnCardModeClick);
    BindClick("CloseCard", this, &CItemDlg::OnCloseCardClick);
    BindClick("CloseChenghao", this, &CItemDlg::OnCloseTitleClick);
    BindUses();
    // Binding comes before the use windows are hidden and disabled below, so whatever Bind does to
    // their visibility is overridden and the bag starts without them.
    for (const auto& window : ownWindows) window->Bind();
    for (const char* hidden : {"CloseCard", "MotionCard", "PreCard", "MoneyGPic", "MoneyMPic", "BirthDayCard", "WinOathMale",
                               "WinOathFmale", "Win_GrowLottery"})
        HideControl(hidden);
    for (const char* window : kBagUseWindows) {
        HideControl(window);
        DisableControl(window);
    }
    for (const char* label : {"ItemEquippedCurrentPage", "ItemEquippedTotalPage"}) BagLabelColour(label, kBagPageLabelColour);
    BagSetPages(1, inUsePageCount);
    SetLabelText("InvitationReceiver", "0 位好友");
    if (own) {
        SetLabelText("NickName", own->name);
        SetLabelText("Money_M", std::to_string(own->mCoins));
        SetLabelText("Money_G", std::to_string(own->gCoins));
        SetLabelText("Money_P", std::to_string(own->creditPoints));
        SetLabelText("Money_J", std::to_string(own->goldLeaves));
    }
    // The stand model is loaded with Daoju.bin selected, and UI.bin is selected again afterwards
    // for the interface. FillGrid, FillKinds, FillCards and ShowDetail follow the same pattern, so
    // a return added between the two calls would leave the wrong pack selected.
    SelectPack("Datas\\Daoju.bin");
    for (int c = 0; c < item_bag::kCells; ++c)
        for (const char* views : {"ItemEquipped", "CabinetItem"})
            if (Ctl2D::CCtlAvtShow* view = BagView(views, c)) view->SetModelFile(kBagItemModel, BagGender());
    if (Ctl2D::CCtlAvtShow* sel = BagSelView()) sel->SetModelFile(kBagItemModel, BagGender());
    SelectPack("Datas\\UI.bin");
    inUseFirst = 0;
    for (int c = 0; c < item_bag::kCells; ++c) SetLabelText(BagName("ItemEquippedCate", c), item_bag::KindName(c));
    bagFirst = 0;
    // The page count follows the capacity of the bag, not the number of items it holds or the
    // chosen category. Later pages can therefore be empty, and FillGrid leaves them blank.
    bagPageCount = item_bag::BagPageCount(own ? own->itemCapacity : 0);
    bagPage = 1;
    selectedIndex = -1;
    SetLabelText("ItemCurrentPage", "1");
    SetLabelText("ItemTotalPage", std::to_string(bagPageCount));
    if (const CProifoTable* texts = CProifoTable::Instance()) texts->CopyTo(descriptions);
    // Paging stays off until OnBagList has received a readable list and enables both buttons
    // again.
    DisableControl("ItemPageUp");
    DisableControl("ItemPageDown");
    // Starts the map from item id to in-use kind. ReadBagList is handed the same map later, and
    // JumpToPendingKind looks kinds up in it.
    item_bag::FillKindIndex(kindIndexOfItem);
    pendingKindItemId = -1;
    pendingKindSlot = CBagItem::NO_BAG_SLOT;
    ClearGrid();
}

// Requests fresh data whenever the dialog becomes active and shows the views at once. The grid and
// the panel keep their earlier contents until MSG_ITEM_BAG_NTF arrives.
void CItemDlg::Activate() {
    plat::CMsg wardrobe(MSG_WARDROBE_LIST_REQ);
    wardrobe << uint32_t{0};
    SendToServer(wardrobe, 1);
    SendToServer(plat::CMsg(MSG_ITEM_BAG_REQ), 1);
    ShowViews(true);
}

void CItemDlg::Deactivate() { ShowViews(false); }

void CItemDlg::ShowViews(bool show) {
    auto apply = [show](Ctl2D::CCtlAvtShow* view) {
        if (!view) return;
        // The effect and the name are reset while the view is still shown, so that nothing of them
        // is left once it is hidden. Showing the view again does not bring them back; a refill
        // does.
        if (!show) view->ResetEffectAndHideName();
        view->Show(show);
    };
    for (int c = 0; c < item_bag::kCells; ++c) {
        apply(BagView("ItemEquipped", c));
        apply(BagView("CabinetItem", c));
    }
    apply(BagSelView());
}

void CItemDlg::OnCloseButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    Deactivate();
    Close();
}

// --- the bag grid ---------------------------------------------------------------------------------

void CItemDlg::RebuildPageSource() {
    if (lists.bagItems.empty()) return;
    SetLabelText("ItemCurrentPage", std::to_string(bagPage));
    ClearDetail();
    MarkCabinet(-1);
    pageSource.clear();
    ClearGrid();
    for (const CBagItem& item : lists.bagItems)
        if (categoryFilter == 0 || item_bag::CategoryOf(item.itemId) == categoryFilter)
            pageSource.push_back(item);
    // The index has to be found again because the filter and the new list may have moved the item.
    // The button mark and the detail pane stay cleared even when the selection survives.
    KeepSelection();
}

void CItemDlg::ClearGrid() {
    for (int c = 0; c < item_bag::kCells; ++c) {
        DisableControl(BagName("CabinetButton", c));
        BagClearView(BagView("CabinetItem", c));
        HideControl(BagName("EquipFlagBack", c));
    }
}

void CItemDlg::FillGridWhenInRange() {
    if (static_cast<size_t>(bagFirst) < pageSource.size()) FillGrid();
}

// Draws the page that begins at bagFirst. Cells past the last item and cells with no item are not
// touched, so ClearGrid has to run first or the previous page would show through.
void CItemDlg::FillGrid() {
    if (static_cast<size_t>(bagFirst) >= pageSource.size()) return;
    const size_t size = pageSource.size();
    // A page that is not full holds the remainder, which is right because bagFirst moves in steps
    // of 8. With 13 items and bagFirst 8, 13 is below 16, so 13 % 8 = 5 cells are drawn. A size of
    // exactly 16 passes the first test and gives 8.
    const size_t cells = size >= static_cast<size_t>(bagFirst) + 8 ? 8 : size % 8;
    SelectPack("Datas\\Daoju.bin");
    for (size_t c = 0; c < cells; ++c) {
        const CBagItem& item = pageSource[static_cast<size_t>(bagFirst) + c];
        Ctl2D::CCtlAvtShow* view = BagView("CabinetItem", static_cast<int>(c));
        if (item.itemId == item_bag::kNoItem || !view) continue;
        const uint32_t id = item.itemId;
        EnableControl(BagName("CabinetButton", static_cast<int>(c)), true);
        // ClearGrid has dropped the models of the cell, so the base model is set again before the
        // item is put on it. Two ids use the flower model in place of the usual stand.
        view->SetModelFile(id == 101053 || id == 101054 ? kBagFlowerModel : kBagItemModel, BagGender());
        bool showItem = true;
        // Ids from 200000 to 299999 end with their picture. Other picture items get the picture
        // and then go on to the model step below.
        if (item_bag::IsPictureItem(id)) {
            BagShowPicture(view, id);
        } else if (item_bag::IdIn(id, 200000, 299999)) {
            BagShowPicture(view, id);
            showItem = false;
        }
        if (showItem) {
            if (item_bag::IdIn(id, 100000, 999999) || item_bag::IdIn(id, 1120000, 1129999)) {
                // Items in this range are shown without the stand, so the base model set a few
                // lines above is removed again.
                if (item_bag::IdIn(id, 100986, 100998)) view->ClearModels();
                view->ShowItem(static_cast<int32_t>(id), BagGender());
            } else {
                BagWearOnStand(view, id);
            }
        }
        ShowControl(BagName("EquipFlagBack", static_cast<int>(c)), IsInUse(id));
    }
    SelectPack("Datas\\UI.bin");
}

// Decides whether a grid cell gets its in-use mark by looking in three places: the in-use entries
// by kind, the two card lists, and the mood and background cards on the player record. The
// comparison is by item id, so two stacks of the same item in different slots are both marked.
bool CItemDlg::IsInUse(uint32_t itemId) const {
    for (int kind = 0; kind < item_bag::kInUseKinds; ++kind) {
        // The level-hiding card is in use without marking its bag cell.
        if (kind == 27 || item_bag::KindEntryEmpty(kind, lists.inUse[kind].itemId)) continue;
        if (lists.inUse[kind].itemId == itemId) return true;
    }
    // The card pages list exactly the items whose id is a card entry in use.
    for (const auto* cards : {&lists.mCardItems, &lists.pCardItems})
        for (const CBagItem& card : *cards)
            if (card.itemId == itemId) return true;
    const CPlayerInfo* own = BagOwn();
    if (!own) return false;
    for (const int32_t card : {own->moodCard, own->backgroundCard})
        if (card > 0 && static_cast<uint32_t>(card) == itemId) return true;
    return false;
}

void CItemDlg::ClearDetail() {
    HideControl("MoneyGPic");
    HideControl("MoneyMPic");
    for (const char* label : {"ItemAmount", "ItemName", "LimitLevel", "LimitTime", "ItemDesc"}) SetLabelText(label, "");
    BagClearView(BagSelView());
}

// Checks one button and unchecks the rest; -1 matches no cell and so clears all the marks.
void CItemDlg::MarkCabinet(int cell) {
    for (int c = 0; c < item_bag::kCells; ++c) BagCheck(BagName("CabinetButton", c), c == cell);
}

void CItemDlg::OnCategoryClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    // Deleting is switched off until an item is clicked again, even if the selected item is also
    // part of the new category.
    DisableControl("DeleteItem");
    for (const char* category : kBagCategories) BagCheck(category, source == dynamic_cast<Ctl2D::CCtlElement*>(FindControl(category)));
    // A value that is no number selects every item.
    categoryFilter = 0;
    if (source) {
        const std::string& value = source->GetValueText();
        int32_t number = 0;
        // The whole text has to be a number that fits: 2 filters by category 2, while an empty
        // text, 2a or an overflowing number leaves the filter at 0.
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (error == std::errc() && end == value.data() + value.size()) categoryFilter = number;
    }
    ShowControl("BuyItemSlot", categoryFilter == 0);
    // Paging is reset before the rebuild, since RebuildPageSource writes bagPage into the label.
    // FillGrid then starts from the first item of the new category.
    bagPage = 1;
    bagFirst = 0;
    RebuildPageSource();
    FillGrid();
}

// Turns the clicked button into an index in pageSource and remembers the slot and id along with
// it, which KeepSelection needs. On page 2, with bagFirst 8, the third cell gives index 8 + 2 =
// 10.
void CItemDlg::OnCabinetClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    int cell = -1;
    for (int c = 0; c < item_bag::kCells && cell < 0; ++c)
        if (source && source == dynamic_cast<Ctl2D::CCtlElement*>(FindControl(BagName("CabinetButton", c)))) cell = c;
    // With no matching button the cell stays -1 and the cast wraps around, which does no harm
    // because the next line tests the cell before the index is used.
    const size_t index = static_cast<size_t>(bagFirst) + static_cast<size_t>(cell);
    if (cell < 0 || index >= pageSource.size()) return;
    EnableControl("DeleteItem", true);
    ClearDetail();
    MarkCabinet(cell);
    selectedIndex = static_cast<int32_t>(index);
    selectedItemId = pageSource[index].itemId;
    selectedSlot = pageSource[index].bagSlot;
    // Items that have a level badge table cannot be deleted. The test has to follow the
    // EnableControl above, which would otherwise turn the button on again.
    if (CLevelBadge(nullptr, static_cast<int32_t>(selectedItemId)).GetTable()) DisableControl("DeleteItem");
    ShowDetail(pageSource[index]);
}

// Fills the detail pane for one item. The caller runs ClearDetail first, because the amount is not
// written when the count is -1 and the old text would otherwise remain.
void CItemDlg::ShowDetail(const CBagItem& item) {
    const uint32_t id = item.itemId;
    if (Ctl2D::CCtlAvtShow* sel = BagSelView()) {
        SelectPack("Datas\\Daoju.bin");
        if (item_bag::IsPictureItem(id) || item_bag::IdIn(id, 200000, 299999)) {
            BagShowPicture(sel, id);
        } else if (item_bag::IdIn(id, 100000, 999999)) {
            if (item_bag::IdIn(id, 100986, 100998)) sel->ClearModels();
            sel->ShowItem(static_cast<int32_t>(id), BagGender());
        } else {
            BagWearOnStand(sel, id);
        }
        SelectPack("Datas\\UI.bin");
    }
    // Currency 1 shows the first picture and 0 the second; with another value both stay hidden.
    ShowControl("MoneyMPic", item.currency == 1);
    ShowControl("MoneyGPic", item.currency == 0);
    SetLabelText("ItemName", item.name);
    if (item.count != -1) SetLabelText("ItemAmount", "X" + std::to_string(item.count));
    SetLabelText("LimitLevel", "等级限制：" + std::to_string(item.levelLimit) + "级");
    SetLabelText("LimitTime", std::string("到期时间：\r\n") + item.expiry);
    const auto text = descriptions.find(id);
    SetLabelText("ItemDesc", text != descriptions.end() ? text->second : std::string());
}

// The pointer refers into pageSource, so it is invalid once a rebuild or a sale changes that
// vector. Callers should use it at once and not keep it while waiting for an answer.
const CBagItem* CItemDlg::GetSelectedItem() const {
    if (selectedIndex < 0 || static_cast<size_t>(selectedIndex) >= pageSource.size()) return nullptr;
    return &pageSource[static_cast<size_t>(selectedIndex)];
}

// An action on the selection must reach the item the player chose, so a selection whose item
// moved is found again by its bag slot and one whose item went is dropped.
void CItemDlg::KeepSelection() {
    if (selectedIndex < 0) return;
    for (size_t i = 0; i < pageSource.size(); ++i) {
        // Both slot and id must agree: the same slot may now hold another item, and the same item
        // may also lie in another slot.
        if (pageSource[i].bagSlot == selectedSlot && pageSource[i].itemId == selectedItemId) {
            selectedIndex = static_cast<int32_t>(i);
            return;
        }
    }
    selectedIndex = -1;
    selectedItemId = item_bag::kNoItem;
    selectedSlot = CBagItem::NO_BAG_SLOT;
    DisableControl("DeleteItem");
}

// Moves one page within 1 to bagPageCount without wrapping, changing bagPage and bagFirst together
// so that bagFirst stays (bagPage - 1) * 8. The grid is redrawn even when the end was reached.
void CItemDlg::OnBagPageClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const bool up = source == dynamic_cast<Ctl2D::CCtlElement*>(FindControl("ItemPageUp"));
    if (up && bagPage >= 2) {
        bagFirst -= 8;
        --bagPage;
    } else if (!up && bagPage < bagPageCount) {
        bagFirst += 8;
        ++bagPage;
    }
    ClearGrid();
    FillGrid();
    SetLabelText("ItemCurrentPage", std::to_string(bagPage));
    // The selection survives paging, but its button is checked only while its page is shown. Index
    // 10 marks cell 2 when bagFirst is 8 and nothing when it is 0.
    MarkCabinet(selectedIndex >= bagFirst && selectedIndex < bagFirst + 8 ? selectedIndex % 8 : -1);
}

// --- the in-use panel -----------------------------------------------------------------------------

void CItemDlg::ClearInUseCells() {
    for (int c = 0; c < item_bag::kCells; ++c) {
        DisableControl(BagName("ItemEquippedButton", c));
        BagClearView(BagView("ItemEquipped", c));
        SetLabelText(BagName("ItemEquippedCate", c), "");
    }
}

// Redraws the panel from the current lists: first the two backgrounds, then the cells in the mode
// that is on. Everything is cleared beforehand, so an item no longer in use disappears. Without an
// own player the old contents stay.
void CItemDlg::RefillInUse() {
    if (!BagOwn()) return;
    ClearInUseCells();
    for (const char* background : {"CharBackEquipped", "ListBackEquipped"}) HideControl(background);
    for (const char* button : {"ButtonCharBack", "ButtonListBack"}) DisableControl(button);
    const struct {
        const char* picture;
        const char* button;
        const char* folder;
        uint32_t item;
    } backgrounds[] = {{"CharBackEquipped", "ButtonCharBack", kBagPictureFolder, CharBackItem()},
                       {"ListBackEquipped", "ButtonListBack", "Item2D_PackUse\\", ListBackItem()}};
    for (const auto& background : backgrounds) {
        if (background.item == item_bag::kNoItem) continue;
        if (auto* picture = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(background.picture))) {
            // The picture folder is shared state, so it is swapped just for this load and put back
            // at once. The two backgrounds come from different folders.
            const std::string previous = SwapPicFolder(background.folder);
            picture->AttachAnimation(GetDressTable()[static_cast<int32_t>(background.item)].viewModel.c_str(), nullptr);
            SwapPicFolder(previous);
        }
        ShowControl(background.picture, true);
        EnableControl(background.button, true);
    }
    if (showMCards) FillCards(lists.mCardItems, mCardFirst, false);
    else if (showPCards) FillCards(lists.pCardItems, pCardFirst, true);
    else FillKinds();
}

// Maps a panel cell to the item in use there, or to kNoItem. In a card mode the cells stand for
// list entries instead of kinds, so no kind is looked up then.
uint32_t CItemDlg::InUseItemOfCell(int cell) const {
    const int kind = inUseFirst + cell;
    if (showMCards || showPCards || kind < 0 || kind >= item_bag::kInUseKinds) return item_bag::kNoItem;
    if (kind >= 21 && kind <= 23) {
        const CMonsterHuntMgr* hunt = CMonsterHuntMgr::Instance();
        // These three kinds depend on the hunt manager's slots, not on the bag list. Kind 22 asks
        // for slot 22 - 18 = 4 and, when that is set, gives item 101028 + 1 = 101029.
        return hunt && hunt->IsBallSlotSet(kind - 18) ? static_cast<uint32_t>(101028 + kind - 21) : item_bag::kNoItem;
    }
    // The mood and background cards are kept on the player's record, not found in the bag list.
    if (kind == item_bag::kUseKindMoodCard || kind == item_bag::kUseKindBackgroundCard) {
        const CPlayerInfo* own = BagOwn();
        const int32_t card = !own ? 0 : kind == item_bag::kUseKindMoodCard ? own->moodCard : own->backgroundCard;
        return card > 0 ? static_cast<uint32_t>(card) : item_bag::kNoItem;
    }
    return item_bag::KindEntryEmpty(kind, lists.inUse[kind].itemId) ? item_bag::kNoItem : lists.inUse[kind].itemId;
}

void CItemDlg::FillKinds() {
    SelectPack("Datas\\Daoju.bin");
    for (int c = 0; c < item_bag::kCells; ++c) {
        const int kind = inUseFirst + c;
        // The last page can reach past the final kind; those cells keep the blank label and the
        // disabled button that ClearInUseCells gave them.
        if (kind >= item_bag::kInUseKinds) continue;
        SetLabelText(BagName("ItemEquippedCate", c), item_bag::KindName(kind));
        const uint32_t id = InUseItemOfCell(c);
        Ctl2D::CCtlAvtShow* view = BagView("ItemEquipped", c);
        if (id == item_bag::kNoItem || !view) continue;
        EnableControl(BagName("ItemEquippedButton", c), true);
        switch (item_bag::KindDrawOf(kind)) {
        case item_bag::KindDraw::Picture: BagShowPicture(view, id); break;
        case item_bag::KindDraw::Plain:
            view->ClearModels();
            view->ShowItem(static_cast<int32_t>(id), BagGender());
            break;
        case item_bag::KindDraw::Turning:
            view->SetRotating(true);
            view->ShowItem(static_cast<int32_t>(id), BagGender());
            break;
        }
    }
    SelectPack("Datas\\UI.bin");
}

// Draws up to one page of cards from the given start and stops at the end of the list, so an empty
// list leaves the cleared cells as they are. RefillInUse must have cleared them before.
void CItemDlg::FillCards(const std::vector<CBagItem>& cards, int32_t first, bool personal) {
    SelectPack("Datas\\Daoju.bin");
    for (int c = 0; c < item_bag::kCells && static_cast<size_t>(first + c) < cards.size(); ++c) {
        Ctl2D::CCtlAvtShow* view = BagView("ItemEquipped", c);
        if (!view) continue;
        const uint32_t id = cards[static_cast<size_t>(first + c)].itemId;
        EnableControl(BagName("ItemEquippedButton", c), true);
        // Ids of this list outside 100000 to 399999 are worn on the item stand, so 399999 is shown
        // directly and 400000 goes on the stand.
        if (personal && id != 100985 && (id < 100000 || id >= 400000)) {
            BagWearOnStand(view, id);
            continue;
        }
        if (!personal) view->SetModelFile(kBagItemModel, BagGender());
        view->SetRotating(true);
        view->ShowItem(static_cast<int32_t>(id), BagGender());
    }
    SelectPack("Datas\\UI.bin");
}

void CItemDlg::OnCardModeClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    ShowCardMode(source == dynamic_cast<Ctl2D::CCtlElement*>(FindControl("SelMCard")));
    RefillInUse();
}

// Switches the panel to one of the two card lists and to its first page. The flags are set as
// opposites, so both are never on after this call. Cells are not redrawn here, so the caller
// follows up with RefillInUse.
void CItemDlg::ShowCardMode(bool motion) {
    showMCards = motion;
    showPCards = !motion;
    ShowControl("MotionCard", motion);
    ShowControl("PreCard", !motion);
    ShowControl("CloseCard", true);
    inUsePage = 1;
    inUseFirst = 0;
    (motion ? mCardFirst : pCardFirst) = 0;
    BagSetPages(1, BagCardPages(motion ? lists.mCardItems.size() : lists.pCardItems.size()));
}

void CItemDlg::OnCloseCardClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    for (const char* hidden : {"MotionCard", "PreCard", "CloseCard"}) HideControl(hidden);
    showMCards = showPCards = false;
    inUsePage = 1;
    inUseFirst = 0;
    BagSetPages(1, inUsePageCount);
    RefillInUse();
}

// Card pages stop at both ends, while kind pages wrap around: going up from page 1 leads to the
// last page and going down from the last leads to page 1. The first index is computed from the
// page number, so page 3 starts at (3 - 1) * 8 = 16.
void CItemDlg::OnInUsePageClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const bool up = source == dynamic_cast<Ctl2D::CCtlElement*>(FindControl("ItemEquippedPageUp"));
    if (showMCards || showPCards) {
        const std::vector<CBagItem>& cards = showMCards ? lists.mCardItems : lists.pCardItems;
        if (cards.empty()) return;
        const int32_t pages = BagCardPages(cards.size());
        if (!up && inUsePage < pages) ++inUsePage;
        else if (up && inUsePage > 1) --inUsePage;
        (showMCards ? mCardFirst : pCardFirst) = (inUsePage - 1) * 8;
    } else {
        if (up) inUsePage = inUsePage == 1 ? inUsePageCount : inUsePage - 1;
        else inUsePage = inUsePage == inUsePageCount ? 1 : inUsePage + 1;
        inUseFirst = (inUsePage - 1) * 8;
    }
    SetLabelText("ItemEquippedCurrentPage", std::to_string(inUsePage));
    RefillInUse();
}

// Turns the panel to the page holding the kind of the item just put to use; the caller makes sure
// that pendingKindItemId is set. An id not in the map is entered as kind 0. Nothing happens when
// the kind is out of range or already on the page.
void CItemDlg::JumpToPendingKind() {
    auto found = kindIndexOfItem.find(static_cast<uint32_t>(pendingKindItemId));
    if (found == kindIndexOfItem.end()) found = kindIndexOfItem.emplace(static_cast<uint32_t>(pendingKindItemId), 0).first;
    const int32_t kind = found->second;
    if (kind < 0 || kind >= item_bag::kInUseKinds || (kind >= inUseFirst && kind < inUseFirst + 8)) return;
    while (kind < inUseFirst) inUseFirst -= 8;
    while (kind >= inUseFirst + 8) inUseFirst += 8;
    inUsePage = inUseFirst / 8 + 1;
    SetLabelText("ItemEquippedCurrentPage", std::to_string(inUsePage));
    RefillInUse();
}

// --- titles ---------------------------------------------------------------------------------------

bool CItemDlg::BuildTitleList(uint32_t cardId) {
    TitleCategory category{};
    if (!TitleCategoryOfCard(static_cast<int32_t>(cardId), category)) return false;
    selectedItemId = cardId;
    ShowControl("WinChooseChenghao", true);
    EnableControl("WinChooseChenghao", true);
    DisableControl("WinItemMain");
    const CPlayerInfo* own = BagOwn();
    // Without an own player the statistic counts as 0, so the list opens with just the titles that
    // need nothing.
    titleUnlocked = UnlockedTitleCount(category, own ? BagTitleStatistic(*own, category) : 0);
    auto* rows = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("ChooseChenghaolist"));
    if (!rows) return true;
    rows->DeleteAllItems();
    const auto names = TitleNames(category);
    const auto conditions = TitleConditions(category);
    for (size_t i = 0; i < names.size(); ++i) {
        const int32_t row = rows->AddItem(names[i]);
        // The two lists may differ in length, so a title without a condition keeps its row without
        // a row name.
        if (i < conditions.size()) rows->SetRowName(row, conditions[i]);
        rows->EnableRow(row, true);
        // Titles unlock from the top of the list: with 3 unlocked, rows 0 to 2 can be chosen and
        // the rows from 3 on are grey and disabled.
        if (static_cast<int32_t>(i) >= titleUnlocked) {
            rows->SetItemColor(row, 0, kBagGreyRow);
            rows->EnableRow(row, false);
        }
    }
    return true;
}

void CItemDlg::OnCloseTitleClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    HideControl("WinChooseChenghao");
    DisableControl("WinChooseChenghao");
    EnableControl("WinItemMain", true);
}

// --- server messages ------------------------------------------------------------------------------

void CItemDlg::OnMessage(plat::CMsg& msg) {
    if (OnUseReply(msg) || PassToUseWindow(msg)) return;
    switch (msg.GetID()) {
    case MSG_USER_INFO_ACK: OnUserInfoAck(msg); break;
    case MSG_ITEM_SELL_ACK: OnSellAck(msg); break;
    case MSG_WARDROBE_LIST_ACK: OnWardrobePart(msg); break;
    case MSG_ITEM_BAG_NTF: OnBagList(msg); break;
    default: break;
    }
}

void CItemDlg::OnBagList(plat::CMsg& msg) {
    if (!item_bag::ReadBagList(msg, lists, kindIndexOfItem)) {
        LOG_WARNING("CItemDlg::OnBagList", "damaged bag list");
        return;
    }
    // Clearing here matters for an emptied bag, where RebuildPageSource returns early and the old
    // items would stay in pageSource. The ClearGrid further down wipes the cells for the same
    // case.
    pageSource.clear();
    RebuildPageSource();
    KeepSelection();  // an emptied bag rebuilds nothing
    RefillInUse();
    ClearGrid();
    FillGridWhenInRange();
    EnableControl("ItemPageUp", true);
    EnableControl("ItemPageDown", true);
}

// The program-wide item list asks for the wardrobe's next part; asking here too would list each
// of its items twice.
void CItemDlg::OnWardrobePart(plat::CMsg& msg) {
    bool more = false;
    if (!item_bag::ReadWardrobePart(msg, lists, more)) {
        LOG_WARNING("CItemDlg::OnWardrobePart", "damaged wardrobe list");
        return;
    }
    // The static_cast is unchecked and relies on the constructor having stored a CTradeInWin under
    // the Wardrobe kind.
    static_cast<CTradeInWin*>(GetUseWindow(UseWindow::Wardrobe))->OnWardrobeList();
}

void CItemDlg::ShowMoneyG() {
    if (const CPlayerInfo* own = BagOwn()) SetLabelText("Money_G", std::to_string(own->gCoins));
}

// Result 0 means the player record has changed, so both the panel and the grid are redrawn, as
// in-use marks may have moved. The G balance is refreshed for other results too, provided the
// message could be read.
void CItemDlg::OnUserInfoAck(plat::CMsg& msg) {
    if (!BagOwn()) return;
    uint32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    if (result == 0) {
        if (pendingKindItemId != -1) JumpToPendingKind();
        // The pending id counts for one answer; left set, it would make later answers turn the
        // panel back to that kind.
        pendingKindItemId = -1;
        RefillInUse();
        ClearGrid();
        RebuildPageSource();
        FillGridWhenInRange();
    }
    ShowMoneyG();
}

// Applies a confirmed sale locally, without waiting for a new bag list: the item leaves
// pageSource, in-use entries for its slot are emptied, and the coins are credited. A damaged
// message or a result other than 0 changes nothing.
void CItemDlg::OnSellAck(plat::CMsg& msg) {
    uint16_t bagSlot = 0;
    uint32_t result = 0;
    msg >> bagSlot >> result;
    if (msg.IsBad() || result != 0) return;
    for (auto it = pageSource.begin(); it != pageSource.end(); ++it) {
        if (it->bagSlot != bagSlot) continue;
        pageSource.erase(it);
        break;
    }
    for (item_bag::InUseEntry& entry : lists.inUse)
        if (entry.bagSlot == bagSlot) entry = item_bag::InUseEntry{};
    if (CPlayerInfo* own = BagOwn()) {
        BagEmptyRecordSlot(*own, bagSlot);
        own->gCoins = BalanceAfter(own->gCoins, pendingSaleCoins);
    }
    // Reset so that the same amount is not credited a second time by a later answer.
    pendingSaleCoins = 0;
    ShowMoneyG();
    // Erasing an entry shifts the ones behind it, so a selection at index 5 moves to 4 when an
    // earlier item is sold. If the sold item was the selected one, the selection is dropped and
    // deleting is disabled.
    KeepSelection();
    ClearDetail();
    ClearGrid();
    FillGridWhenInRange();
}
