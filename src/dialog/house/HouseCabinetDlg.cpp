/*
 * Shows the own player's clothes and other items in two tabs of paged cells, beside a dressed
 * preview of the avatar. The list arrives in batches: the first one empties the lists, each
 * unfinished one asks for the next, and the last one rebuilds the worn parts, the preview and the
 * visible page. Category clicks do not filter in place; they store the category and request the
 * list again, and the filter runs as records arrive. Clicks keep an index and an item id, and both
 * must still agree before a split request closes the dialog. Drawing code switches the resource
 * pack and puts the UI pack back when it is done.
 */
#include "dialog/house/HouseCabinetDlg.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlPopMenu.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/bag/ItemBagLists.h"
#include "dialog/global/BannerPost.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/DressTable.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace house_cabinet {

namespace {

// Ties a category button to the number PassesCategory compares and to the row that the up and down
// arrows page through.
struct CabCategoryButton {
    const char* name;
    int32_t category;
    int32_t row;
};

// Rows run from 0 to 2, and OnRowClick clamps to that same range, so a further row needs a change
// there too. The button names are repeated in the loops that bind, show, hide and uncheck them; a
// new button has to be added to those lists as well.
constexpr CabCategoryButton kCabCategories[] = {
    {"label_all", 21, 0},     {"label_head", 1, 0},      {"label_upcoat", 2, 0},   {"label_downcoat", 3, 0},
    {"label_hand", 4, 0},     {"label_shoes", 5, 0},     {"label_face", 6, 0},     {"label_glasses", 7, 0},
    {"label_necklace", 9, 1}, {"label_wing", 8, 1},      {"label_tail", 11, 1},    {"label_pate", 12, 1},
    {"label_shoulder", 13, 1}, {"label_waist", 14, 1},   {"label_knee", 15, 1},    {"label_ring", 16, 1},
    {"label_arm", 17, 2},     {"label_uparm", 18, 2}};

constexpr bool CabIn(uint32_t id, uint32_t first, uint32_t last) { return id >= first && id <= last; }

}  // namespace

// Gives -1 for an item the dress table does not hold. PartTypeOf and WornSlotOf pass that -1 on,
// so callers can catch it with one range check at the end.
int32_t DressTypeOf(uint32_t itemId) {
    const ItemRecord* record = GetDressTable().Find(static_cast<int32_t>(itemId));
    return record ? record->slot : -1;
}

// The last two digits are the part and the hundreds tell the sexes apart: types 4 and 104 both
// give part 4, and FillClothesPage treats types below 100 as men's. The negative check comes first
// so that an unknown type stays -1.
int32_t PartTypeOf(int32_t dressType) { return dressType < 0 ? -1 : dressType % 100; }

// Maps a part to its index in wornItems. The one-piece kinds share the slot of an ordinary part,
// and 58 to 66 fold down onto 11 to 19, so part 60 is worn in slot 13. Other values, -1 included,
// come back unchanged, so the caller must check the range before indexing.
int32_t WornSlotOf(int32_t partType) {
    if (partType == 50) return 2;
    if (partType == 51) return 1;
    if (partType == 57) return 7;
    if (partType >= 58 && partType <= 66) return partType - 47;
    return partType;
}

// Used for sorting rather than wearing: it folds 50, 51 and 57 as WornSlotOf does but leaves 58 to
// 66 as they are.
int32_t GroupSlotOf(int32_t partType) {
    if (partType == 50) return 2;
    if (partType == 51) return 1;
    if (partType == 57) return 7;
    return partType;
}

// A part passes on an exact match or through a related kind. Category 2 also takes part 50,
// category 7 takes 51 and 57, and categories 11 to 19 take the part 47 higher, so category 16
// accepts both 16 and 63.
bool PassesCategory(int32_t category, int32_t partType) {
    if (category == kAllCategory || partType == category) return true;
    if (category == 2) return partType == 50;
    if (category == 7) return partType == 51 || partType == 57;
    return category >= 11 && category <= 19 && partType == category + 47;
}

// Rounds up without an extra page on an exact fit: kCells records need one page and kCells + 1
// need two. A capacity of 0 still gives page 1, because -1 / kCells truncates to 0.
int32_t ClothesPageCount(int32_t capacity) { return (capacity - 1) / kCells + 1; }

// Whole id ranges share one model, so the result is a dress table key for drawing and not the
// item's own id. For example 615000 and 641500 both draw as 100400, while an id outside the ranges
// draws as itself.
uint32_t OtherModelOf(uint32_t itemId) {
    if (CabIn(itemId, 600000, 619999)) return 100400;
    if (CabIn(itemId, 620000, 629999)) return 100796;
    if (CabIn(itemId, 630000, 639999)) return 100798;
    if (itemId == 640001 || itemId == 640002) return 100881;
    if (CabIn(itemId, 640003, 640006) || CabIn(itemId, 641000, 642000)) return 100400;
    return itemId;
}

// These ids are drawn as a flat picture in the cell, where other clothes are put on a model.
bool IsPictureOnlyItem(uint32_t id) {
    if (CabIn(id, 1421, 1432) || CabIn(id, 17279, 17284) || CabIn(id, 24742, 24746) || CabIn(id, 25083, 25086) ||
        CabIn(id, 26203, 26206) || CabIn(id, 30560, 30567))
        return true;
    // Only the even ids of this range count: 26286 is a picture item and 26285 is not.
    if (CabIn(id, 26284, 26304)) return id % 2 == 0;
    for (uint32_t single : {2532u, 2533u, 12848u, 12849u, 13765u, 13766u, 16419u, 16422u, 21539u, 21540u, 23085u, 23086u,
                            24895u, 26179u, 26180u, 26197u, 26198u})
        if (id == single) return true;
    return false;
}

// Builds the hover text of a cell. Level limit and expiry are put together first because both
// return paths end with them.
std::string TipOf(const CBagItem& record, bool clothesTab) {
    const std::string tail = "\r\n等级限制：" + std::to_string(record.levelLimit) + "级\r\n到期时间：" + record.expiry;
    // In the clothes tab these four items show a hint about their special action in place of
    // currency, name and count.
    if (clothesTab && (record.itemId == 16565 || record.itemId == 16568 || record.itemId == 22955 || record.itemId == 22958))
        return "装备后在等待房间内输入“糖果”，角色会播放特殊动作" + tail;
    // A currency other than 0, 1 or 4 gets an empty prefix, so the tip then starts with the name.
    const char* prefix = record.currency == 0 ? "(G币)" : record.currency == 1 ? "(M币)" : record.currency == 4 ? "(积分)" : "";
    std::string tip = std::string(prefix) + record.name;
    // A count of -1 means there is no number to show; any other value is appended, so 3 gives
    // "X3".
    if (record.count != -1) tip += "X" + std::to_string(record.count);
    return tip + tail;
}

// Looks the button up by its exact name. An unknown name returns -1 and leaves *row untouched, and
// row may be null when the caller wants the category alone.
int32_t CategoryOfButton(const std::string& name, int32_t* row) {
    for (const CabCategoryButton& button : kCabCategories)
        if (name == button.name) {
            if (row) *row = button.row;
            return button.category;
        }
    return -1;
}

}  // namespace house_cabinet

using namespace house_cabinet;

namespace {

constexpr uint32_t kCabPageShadow = 0xFFFFFFFF;

// Returns null when there is no player manager, and may return null when there is no own player,
// so callers test the result before using it.
CPlayerInfo* CabOwn() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// Cells count from 0 in the code but from 1 in the layout: cell 0 of "CabinetWear" is the control
// "CabinetWear1".
std::string CabName(const char* prefix, int cell) { return prefix + std::to_string(cell + 1); }

// Null covers both a missing control and one of another type, so callers guard each use with an
// if.
Ctl2D::CCtlAvtShow* CabView(const std::string& name) { return dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(name)); }

void CabCheck(const std::string& name, bool checked) {
    if (auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) button->SetChecked(checked);
}

// Uses the number display when the control is a CCtlLabel and falls back to plain text otherwise.
void CabNumber(const std::string& name, int32_t number) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))) label->SetNumber(number);
    else SetLabelText(name, std::to_string(number));
}

// Reverse of CabName for the cell buttons: "CabinetButton3" gives 2. Exactly one digit from 1 to 9
// is accepted, so a null source, another control or "CabinetButton10" gives -1.
int CabCellOf(Ctl2D::CCtlElement* source) {
    if (!source) return -1;
    const std::string name = source->GetName();
    const std::string prefix = "CabinetButton";
    if (name.compare(0, prefix.size(), prefix) != 0) return -1;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() != 1 || digits[0] < '1' || digits[0] > '9') return -1;
    return digits[0] - '1';
}

// A negative row shows the buttons of all rows at once, which the clothes tab uses when it is
// opened again; otherwise only the buttons of that row stay visible.
void CabShowCategoryRow(int32_t row) {
    for (const char* name : {"label_all", "label_head", "label_upcoat", "label_downcoat", "label_hand", "label_shoes",
                             "label_face", "label_glasses", "label_necklace", "label_wing", "label_tail", "label_pate",
                             "label_shoulder", "label_waist", "label_knee", "label_ring", "label_arm", "label_uparm"}) {
        int32_t buttonRow = -1;
        CategoryOfButton(name, &buttonRow);
        ShowControl(name, row < 0 || buttonRow == row);
    }
}

void CabUncheckCategories() {
    for (const char* name : {"label_all", "label_head", "label_upcoat", "label_downcoat", "label_hand", "label_shoes",
                             "label_face", "label_glasses", "label_necklace", "label_wing", "label_tail", "label_pate",
                             "label_shoulder", "label_waist", "label_knee", "label_ring", "label_arm", "label_uparm"})
        CabCheck(name, false);
}

}  // namespace

CHouseCabinetDlg::CHouseCabinetDlg() { SetEffectFlags(true, true, true); }

CHouseCabinetDlg::~CHouseCabinetDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CHouseCabinetDlg::Activate() {
    ShowControl("AvatarShow", true);
    ShowControlRange("CabinetWear", 1, kCells, true);
}

// Hides the model views while the dialog is inactive; Activate shows the same set again, so the
// two must be changed together.
void CHouseCabinetDlg::Deactivate() {
    ShowControl("AvatarShow", false);
    ShowControlRange("CabinetWear", 1, kCells, false);
}

// Loads the layout, puts each control into its starting state and asks for the first batch. The
// screen has to exist before BindControls, since controls are looked up by name.
void CHouseCabinetDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    BindControls();

    for (const char* name : {"RenewWin", "price_list", "back1", "back2", "OpenWin", "WearCurrentPage", "WearTotalPage",
                             "OtherAllSlot"})
        HideControl(name);
    for (const std::string& name : {std::string("AvatarItem")})
        if (Ctl2D::CCtlAvtShow* view = CabView(name)) view->SetViewMode(0);
    for (int i = 0; i < 6; ++i)
        if (Ctl2D::CCtlAvtShow* view = CabView(CabName("AvatarItem", i))) view->SetViewMode(0);
    for (int c = 0; c < kCells; ++c) {
        if (Ctl2D::CCtlAvtShow* view = CabView(CabName("CabinetWear", c))) {
            view->SetViewMode(0);
            // The view is disabled because the CabinetButton of the same cell takes the clicks.
            view->Enable(false);
        }
        DisableControl(CabName("CabinetButton", c));
        CabCheck(CabName("CabinetButton", c), false);
    }
    EnableControl("WearWin", true);
    ShowControl("WearWin", true);
    DisableControl("OtherWin");
    HideControl("OtherWin");
    CabUncheckCategories();
    CabCheck("coat", true);
    CabCheck("label_all", true);
    CabCheck("gift", false);
    CabShowCategoryRow(0);
    DisableControl("DeleteCostume");
    const CPlayerInfo* own = CabOwn();
    SetLabelText("G_count", std::to_string(own ? own->gCoins : 0) + " G");
    SetLabelText("M_count", std::to_string(own ? own->mCoins : 0) + " M");
    m_nCategory = kAllCategory;
    m_nRow = 0;

    if (Ctl2D::CCtlAvtShow* large = CabView("AvatarShow")) {
        large->SetModelOffset(0.0f, 0.0f, 0.0f);
        large->SetRootScale(2.0f);
    }
    if (own) {
        BuildOwnPreview(true);
        // BuildOwnPreview leaves the UI pack selected when it has drawn, so the avatar pack is
        // chosen again before the cell skeletons are set.
        SelectPack("Datas\\Avatar.bin");
        for (int c = 0; c < kCells; ++c) {
            DisableControl(CabName("CabinetButton", c));
            if (Ctl2D::CCtlAvtShow* view = CabView(CabName("CabinetWear", c)))
                view->SetModelFile(own->gender != 0 ? "mshop0001.hrc" : "wshop0001.hrc", own->gender == 1 ? 1 : 0);
            SetControlTipText(CabName("CabinetButton", c), "");
        }
        ShowMoney(true);
    }
    SelectPack("Datas\\UI.bin");

    // The page count comes from the wardrobe capacity and not from the number of records, so it is
    // known before the list arrives and does not change with the category.
    m_nClothesPages = ClothesPageCount(own ? own->clothesCapacity : 0);
    m_nClothesPage = 1;
    m_nClothesFirst = 0;
    m_nClothesSelected = -1;
    m_nOtherPage = 1;
    m_nOtherFirst = 0;
    m_nOtherSelected = -1;
    ResetActions();
    CabNumber("WearCurrentPage", 1);
    CabNumber("WearTotalPage", m_nClothesPages);
    WritePageLabels(1, m_nClothesPages);
    SetControlShadow("lblPage", kCabPageShadow);

    // The tabs and arrows are disabled while the list loads; OnItemBagAck enables them after the
    // last batch, so nobody pages through half-filled lists.
    RequestList(0);
    for (const char* name : {"coat", "gift", "leftarrow", "rightarrow"}) DisableControl(name);
    m_nSelectedItemId = kNoItem;
}

// Connects the controls to their handlers by name. Listeners are appended, so a second call on the
// same controls would make each click run its handler twice.
void CHouseCabinetDlg::BindControls() {
    for (int c = 0; c < kCells; ++c)
        if (Ctl2D::CCtlBase* cell = FindControl(CabName("CabinetButton", c))) {
            cell->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CHouseCabinetDlg::OnCellClick));
            cell->Listeners<Ctl2D::CTL_EVT_DBLCLICK>().PushBack(Ctl2D::MakeDelegate(this, &CHouseCabinetDlg::OnCellDoubleClick));
            cell->Listeners<Ctl2D::CTL_EVT_RPRESS>().PushBack(Ctl2D::MakeDelegate(this, &CHouseCabinetDlg::OnCellRightClick));
        }
    for (const char* name : {"label_all", "label_head", "label_upcoat", "label_downcoat", "label_hand", "label_shoes",
                             "label_face", "label_glasses", "label_necklace", "label_wing", "label_tail", "label_pate",
                             "label_shoulder", "label_waist", "label_knee", "label_ring", "label_arm", "label_uparm"})
        BindClick(name, this, &CHouseCabinetDlg::OnCategoryClick);
    BindClick("OtherAllSlot", this, &CHouseCabinetDlg::OnOtherAllClick);
    BindClick("classup", this, &CHouseCabinetDlg::OnRowClick);
    BindClick("classdown", this, &CHouseCabinetDlg::OnRowClick);
    BindClick("coat", this, &CHouseCabinetDlg::OnTabClick);
    BindClick("gift", this, &CHouseCabinetDlg::OnTabClick);
    BindClick("leftarrow", this, &CHouseCabinetDlg::OnPageClick);
    BindClick("rightarrow", this, &CHouseCabinetDlg::OnPageClick);
    BindClick("DeleteCostume", this, &CHouseCabinetDlg::OnSplitClick);
    m_pCloseControl = BindClick("close", this, &CHouseCabinetDlg::OnCloseButton);
    // Names differing only in case are bound separately here; both lead to the same handler.
    BindClick("cLose", this, &CHouseCabinetDlg::OnCloseButton);
    BindClick("price", this, &CHouseCabinetDlg::OnPriceClick);
    if (Ctl2D::CCtlBase* list = FindControl("price_list"))
        list->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CHouseCabinetDlg::OnPriceChoose));
    BindClick("renew", this, &CHouseCabinetDlg::OnRenewClick);
    BindClick("notrenew", this, &CHouseCabinetDlg::OnNotRenewClick);
    BindClick("open", this, &CHouseCabinetDlg::OnOpenClick);
    BindClick("notopen", this, &CHouseCabinetDlg::OnNotOpenClick);
    BindClick("other_all_coat", this, &CHouseCabinetDlg::OnBuySpaceClick);
}

// Goes through the own player's stored balances. OnBalanceAck passes false, which leaves the
// Money_J label as it was.
void CHouseCabinetDlg::ShowMoney(bool withGoldLeaves) {
    const CPlayerInfo* own = CabOwn();
    if (!own) return;
    SetLabelText("Money_G", std::to_string(own->gCoins));
    SetLabelText("Money_M", std::to_string(own->mCoins));
    SetLabelText("Money_P", std::to_string(own->coinValue));
    if (withGoldLeaves) SetLabelText("Money_J", std::to_string(own->goldLeaves));
}

// Dresses a new model from the player's current worn parts, so wornItems and FillDefaultParts must
// be up to date before the call. Without a player or a view it returns before touching the
// selected pack.
void CHouseCabinetDlg::BuildOwnPreview(bool withMotion) {
    const CPlayerInfo* own = CabOwn();
    Ctl2D::CCtlAvtShow* large = CabView("AvatarShow");
    if (!own || !large) return;
    SelectPack("Datas\\Avatar.bin");
    if (CAvatar* model = CreateAvatarFromPlayer(*own, false, true, false)) large->SetModel(model, own->gender == 1 ? 1 : 0);
    // The motion is set when the dialog opens; later rebuilds replace the model and do not set it
    // again.
    if (withMotion) large->SetMotion(3, true);
    SelectPack("Datas\\UI.bin");
}

void CHouseCabinetDlg::WritePageLabels(int32_t page, int32_t count) {
    char text[32];
    // Two 32-bit numbers take at most 11 characters each, so with the separator and the end mark
    // the text fits in 32 bytes.
    std::snprintf(text, sizeof text, "%d / %d", page, count);
    SetLabelText("lblPage", text);
}

// Key 0 asks for the list from its start; OnItemBagAck passes the last item id it received to get
// the batch after it.
void CHouseCabinetDlg::RequestList(uint32_t key) {
    CMsg list(MSG_ITEM_LIST_REQ);
    list << key;
    SendToServer(list, 1);
}

// Checks one cell and unchecks the others, so at most one is marked. Passing -1 matches no cell
// and clears them all.
void CHouseCabinetDlg::SelectCells(int cell) {
    for (int c = 0; c < kCells; ++c) CabCheck(CabName("CabinetButton", c), c == cell);
}

// --- messages --------------------------------------------------------------------------------

void CHouseCabinetDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_USER_INFO_ACK: OnUserInfoAck(msg); break;
    case MSG_BALANCE_ACK: OnBalanceAck(msg); break;
    case MSG_SELL_ITEM_ACK: OnSellItemAck(msg); break;
    case MSG_ITEM_RENEW_ACK: OnItemRenewAck(msg); break;
    case MSG_ITEM_BAG_ACK: OnItemBagAck(msg); break;
    case MSG_ITEM_BAG2_ACK: OnItemBag2Ack(msg); break;
    case MSG_BUY_SPACE_ACK: OnBuySpaceAck(msg); break;
    case MSG_RENEW_ITEM_ACK: OnRenewItemAck(msg); break;
    case MSG_ITEM_DELETE_ACK: OnItemDeleteAck(msg); break;
    default: break;
    }
}

// Collects the list batch by batch and redraws once at the end. The batch is read into a local
// first, so a damaged message leaves the lists and worn ids unchanged.
void CHouseCabinetDlg::OnItemBagAck(plat::CMsg& msg) {
    CPlayerInfo* own = CabOwn();
    if (!own) return;
    item_bag::WardrobeBatch batch;
    if (!item_bag::ReadWardrobeBatch(msg, batch)) {
        LOG_WARNING("CHouseCabinetDlg::OnItemBagAck", "damaged wardrobe list dropped");
        return;
    }
    // Only the first batch clears; clearing on a later one would lose the records already
    // collected.
    if (batch.first) {
        m_clothes.clear();
        m_shown.clear();
        m_other.clear();
        std::fill(std::begin(own->wornItems), std::end(own->wornItems), static_cast<int32_t>(kNoItem));
    }
    for (const CBagItem& record : batch.records) {
        if (record.bagSlot == kClothesLocation) {
            m_clothes.push_back(record);
            const int32_t part = PartTypeOf(DressTypeOf(record.itemId));
            if (PassesCategory(m_nCategory, part)) {
                // Worn clothes go to the front, each ahead of the one before: if A and C are worn
                // and A, B, C arrive, the page shows C, A, B. These shifts are why an earlier
                // selection can point at another record.
                if (record.inUse != 0) m_shown.insert(m_shown.begin(), record);
                else m_shown.push_back(record);
            }
            const int32_t slot = WornSlotOf(part);
            // Only inUse 1 fills a worn slot, and the range check keeps an unknown item, whose
            // slot is -1, out of the array. If two worn records share a slot, the later one stays.
            if (record.inUse == 1 && slot >= 0 && slot < kWornSlots) own->wornItems[slot] = static_cast<int32_t>(record.itemId);
        } else if (record.bagSlot == kOtherLocation) {
            m_other.push_back(record);
        }
    }
    // While more batches are due nothing is drawn; the reply comes back to this handler.
    if (batch.more) {
        RequestList(batch.records.empty() ? 0 : batch.records.back().itemId);
        return;
    }
    CMsg bag(MSG_ITEM_BAG_REQ);
    SendToServer(bag, 1);
    ReorderClothes();
    // Default parts are filled in after all worn ids are known and before the preview is built
    // from them.
    own->FillDefaultParts();
    BuildOwnPreview(false);
    // The fill functions touch only cells that have a record, so the old page is cleared first or
    // its leftovers would stay behind.
    ClearPage();
    FillCurrentTab();
    DropStaleSelection();
    for (const char* name : {"coat", "gift", "leftarrow", "rightarrow"}) EnableControl(name, true);
}

// A list that arrives again may hold another record where the player had clicked (a worn record
// moves to the front): that selection no longer names what was clicked, so it goes.
void CHouseCabinetDlg::DropStaleSelection() {
    if (m_nClothesSelected < 0) return;
    const auto index = static_cast<size_t>(m_nClothesSelected);
    // Comparing the id as well as the index catches a list of sufficient length whose records have
    // moved.
    if (index < m_shown.size() && m_shown[index].itemId == m_nSelectedItemId) return;
    // The mark is removed only if the selection lies on the visible page of the clothes tab;
    // otherwise that cell number belongs to a different record. An index of kCells + 2 is cell 2
    // of the second page.
    if (m_bClothesTab && m_nClothesSelected >= m_nClothesFirst && m_nClothesSelected < m_nClothesFirst + kCells)
        CabCheck(CabName("CabinetButton", m_nClothesSelected % kCells), false);
    DisableControl("DeleteCostume");
    m_nClothesSelected = -1;
    m_nSelectedItemId = kNoItem;
}

// Groups the clothes by slot and keeps the arrival order inside each group. A record whose group
// slot is outside 0 to kWornSlots - 1, such as an unknown item at -1, is not copied. m_shown keeps
// its own order, so page indexes are not affected.
void CHouseCabinetDlg::ReorderClothes() {
    std::vector<CBagItem> ordered;
    ordered.reserve(m_clothes.size());
    for (int32_t slot = 0; slot < kWornSlots; ++slot)
        for (const CBagItem& record : m_clothes)
            if (GroupSlotOf(PartTypeOf(DressTypeOf(record.itemId))) == slot) ordered.push_back(record);
    m_clothes = std::move(ordered);
}

void CHouseCabinetDlg::OnBalanceAck(plat::CMsg& msg) {
    uint32_t words[4] = {};
    // All four words are read before the check, so a message that ends early does not change the
    // stored balances.
    for (uint32_t& word : words) msg >> word;
    if (msg.IsBad()) {
        LOG_WARNING("CHouseCabinetDlg::OnBalanceAck", "damaged balance dropped");
        return;
    }
    CPlayerInfo* own = CabOwn();
    if (!own) return;
    own->SetBalances(words);
    ShowMoney(false);
}

// The clothes records carry no bag position, so the worn ids come back from their worn bytes.
void CHouseCabinetDlg::RederiveWorn() {
    CPlayerInfo* own = CabOwn();
    if (!own) return;
    // Emptying the slots first lets a piece that is no longer marked as worn disappear. The caller
    // then runs FillDefaultParts to cover the empty slots.
    std::fill(std::begin(own->wornItems), std::end(own->wornItems), static_cast<int32_t>(kNoItem));
    for (const CBagItem& record : m_clothes) {
        const int32_t slot = WornSlotOf(PartTypeOf(DressTypeOf(record.itemId)));
        if (record.inUse == 1 && slot >= 0 && slot < kWornSlots) own->wornItems[slot] = static_cast<int32_t>(record.itemId);
    }
}

void CHouseCabinetDlg::OnUserInfoAck(plat::CMsg& msg) {
    CPlayerInfo* own = CabOwn();
    if (!own) return;
    int32_t result = 0;
    msg >> result;
    // A nonzero result or an unreadable message leaves preview and page as they are.
    if (msg.IsBad() || result != 0) return;
    RederiveWorn();
    own->FillDefaultParts();
    BuildOwnPreview(false);
    ClearPage();
    FillCurrentTab();
}

// --- pages -----------------------------------------------------------------------------------

void CHouseCabinetDlg::ClearPage() {
    for (int c = 0; c < kCells; ++c) {
        DisableControl(CabName("CabinetButton", c));
        SetControlTipText(CabName("CabinetButton", c), "");
        if (Ctl2D::CCtlAvtShow* view = CabView(CabName("CabinetWear", c))) {
            for (int slot = 0; slot < kWornSlots; ++slot) view->EquipPartModel(slot, "", false, 0);
            view->ShowPicture("");
            view->ClearModels();
        }
        for (const char* mark : {"EquipFlagBack", "EquipFlag", "ExpireFlag", "ExpireText"}) HideControl(CabName(mark, c));
        SetLabelText(CabName("Time", c), "");
    }
}

// Draws nothing when the tab's first index is past the end of its list, which happens on later
// pages because pages follow capacity. After ClearPage such a page stays blank.
void CHouseCabinetDlg::FillCurrentTab() {
    if (m_bClothesTab) {
        if (static_cast<int32_t>(m_shown.size()) > m_nClothesFirst) FillClothesPage();
    } else if (static_cast<int32_t>(m_other.size()) > m_nOtherFirst) {
        FillOtherPage();
    }
}

// Draws the records from m_nClothesFirst onward into the cells. Call ClearPage first, since cells
// beyond the last record are not touched.
void CHouseCabinetDlg::FillClothesPage() {
    if (m_nClothesFirst < 0) return;
    SelectPack("Datas\\avatar.bin");
    const int cells = std::min<int>(kCells, static_cast<int>(m_shown.size()) - m_nClothesFirst);
    const CPlayerInfo* own = CabOwn();
    for (int c = 0; c < cells; ++c) {
        const CBagItem& record = m_shown[static_cast<size_t>(m_nClothesFirst + c)];
        if (record.itemId == kNoItem) continue;
        const auto id = static_cast<int32_t>(record.itemId);
        const int32_t dressType = DressTypeOf(record.itemId);
        const int32_t part = PartTypeOf(dressType);
        const bool men = dressType >= 0 && dressType < 100;
        EnableControl(CabName("CabinetButton", c), true);
        if (Ctl2D::CCtlAvtShow* view = CabView(CabName("CabinetWear", c))) {
            // Part 4 uses the 0002 skeleton files and the other parts use 0001, each in a men's
            // and a women's version.
            const char* skeleton = part == 4 ? (men ? "mshop0002.hrc" : "wshop0002.hrc") : (men ? "mshop0001.hrc" : "wshop0001.hrc");
            view->SetModelFile(skeleton, men ? 1 : 0);
            const ItemRecord& dress = GetDressTable()[id];
            if (IsPictureOnlyItem(record.itemId)) {
                view->SetPictureFolder("Item2D_Pack\\");
                view->ShowPicture(dress.viewModel);
            } else if (record.itemId == 17365 || record.itemId == 17368 || record.itemId == 17379 || record.itemId == 17380 ||
                       record.itemId == 17537 || record.itemId == 17538 || record.itemId == 21743 || record.itemId == 21744) {
                // These ids go on slot 8 whatever part type the dress table gives them.
                view->EquipPartModel(8, dress.model, false, id);
            } else {
                const bool highlight = record.itemId >= 40000 && record.itemId <= 49999;
                // A face with a texture of its own is worn alone; any other goes over the default head.
                const bool ownTexture = dress.hasVariants != 0;
                if (part == 6 && !ownTexture) view->EquipPartModel(0, GetDressTable()[men ? 900001 : 900007].model, false, 0);
                // One-piece kinds 50, 51 and 57 go on their slot without the item id.
                const bool byKind = part == 50 || part == 51 || part == 57;
                const int32_t slot = part == 50 ? 2 : part == 51 ? 1 : part == 57 ? 7 : part;
                view->EquipPartModel(slot, dress.model, highlight, byKind ? 0 : id);
                // The texture is set after the part is equipped, on the same slot, and only for
                // items that have variants.
                if (CAvatar* avatar = ownTexture ? view->GetAvatar() : nullptr) avatar->SetPartTexture(slot, dress.variantTextures[0]);
            }
        }
        SetControlTipText(CabName("CabinetButton", c), TipOf(record, true));
        if (record.expired != 0) {
            ShowControl(CabName("ExpireFlag", c), true);
            ShowControl(CabName("ExpireText", c), true);
        }
        if (!own) break;
        if (record.inUse == 1) {
            ShowControl(CabName("EquipFlagBack", c), true);
            ShowControl(CabName("EquipFlag", c), true);
        }
    }
    SelectPack("Datas\\UI.bin");
}

// Draws the other items on one shared skeleton, with the model chosen by OtherModelOf. As with
// clothes, the cells must have been cleared beforehand.
void CHouseCabinetDlg::FillOtherPage() {
    if (m_nOtherFirst < 0) return;
    SelectPack("Datas\\daoju.bin");
    const int cells = std::min<int>(kCells, static_cast<int>(m_other.size()) - m_nOtherFirst);
    for (int c = 0; c < cells; ++c) {
        const CBagItem& record = m_other[static_cast<size_t>(m_nOtherFirst + c)];
        if (record.itemId == kNoItem) continue;
        EnableControl(CabName("CabinetButton", c), true);
        if (Ctl2D::CCtlAvtShow* view = CabView(CabName("CabinetWear", c))) {
            view->SetModelFile("daoju.hrc", 1);
            view->SetRotating(true);
            view->EquipPartModel(1, GetDressTable()[static_cast<int32_t>(OtherModelOf(record.itemId))].model, false, 0);
        }
        SetControlTipText(CabName("CabinetButton", c), TipOf(record, false));
        if (record.count != -1) {
            char count[16];
            // The width of 2 pads small counts, so 5 is shown as "X 5" and 12 as "X12".
            std::snprintf(count, sizeof count, "X%2d", record.count);
            SetLabelText(CabName("Time", c), count);
        }
        if (record.expired != 0) {
            ShowControl(CabName("ExpireFlag", c), true);
            ShowControl(CabName("ExpireText", c), true);
        }
    }
    SelectPack("Datas\\UI.bin");
}

// --- clicks ----------------------------------------------------------------------------------

void CHouseCabinetDlg::OnCloseButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) Close();
}

// Goes back to page 1 and requests the whole list again. m_nCategory has to be set before the
// reply, because OnItemBagAck filters with it while it refills m_shown.
void CHouseCabinetDlg::OnCategoryClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const std::string name = source->GetName();
    const int32_t category = CategoryOfButton(name, nullptr);
    if (category < 0) return;
    DisableControl("DeleteCostume");
    CabUncheckCategories();
    m_nCategory = category;
    CabCheck(name, true);
    m_nClothesPage = 1;
    m_nClothesFirst = 0;
    CabNumber("WearCurrentPage", 1);
    SetLabelText("lblPage", "1 / " + std::to_string(m_nClothesPages));
    SelectCells(-1);
    RequestList(0);
}

void CHouseCabinetDlg::OnOtherAllClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    SelectCells(-1);
    DisableControl("DeleteCostume");
    CabCheck("OtherAllSlot", true);
    RequestList(0);
}

// Stops at rows 0 and 2 instead of wrapping round; an arrow at the end shows the same row again.
void CHouseCabinetDlg::OnRowClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    if (source->GetName() == "classup") m_nRow = std::max(m_nRow - 1, 0);
    else m_nRow = std::min(m_nRow + 1, 2);
    CabShowCategoryRow(m_nRow);
}

// Unchecks and hides both tabs first, then turns on the chosen one. Each tab keeps its own page
// number and first index, so switching back returns to the page that was open.
void CHouseCabinetDlg::OnTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const bool coat = source->GetName() == "coat";
    SelectCells(-1);
    CabCheck("coat", false);
    CabCheck("gift", false);
    for (const char* window : {"WearWin", "OtherWin"}) {
        DisableControl(window);
        HideControl(window);
    }
    ClearPage();
    m_bClothesTab = coat;
    if (coat) {
        EnableControl("other_all_coat", true);
        ShowControl("other_all_coat", true);
        CabCheck("coat", true);
        EnableControl("WearWin", true);
        ShowControl("WearWin", true);
        CabNumber("WearCurrentPage", m_nClothesPage);
        CabNumber("WearTotalPage", m_nClothesPages);
        WritePageLabels(m_nClothesPage, m_nClothesPages);
        CabShowCategoryRow(-1);
        HideControl("OtherAllSlot");
    } else {
        DisableControl("DeleteCostume");
        // In this tab the button stays visible but cannot be pressed; the clothes branch enables
        // it again.
        ShowControl("other_all_coat", true);
        DisableControl("other_all_coat");
        CabCheck("gift", true);
        EnableControl("OtherWin", true);
        ShowControl("OtherWin", true);
        CabNumber("WearCurrentPage", m_nOtherPage);
        CabNumber("WearTotalPage", 1);
        WritePageLabels(m_nOtherPage, 1);
        for (const char* name : {"label_all", "label_head", "label_upcoat", "label_downcoat", "label_hand", "label_shoes",
                                 "label_face", "label_glasses", "label_necklace", "label_wing", "label_tail", "label_pate",
                                 "label_shoulder", "label_waist", "label_knee", "label_ring", "label_arm", "label_uparm"})
            HideControl(name);
        ShowControl("OtherAllSlot", true);
        CabCheck("OtherAllSlot", true);
    }
    FillCurrentTab();
}

void CHouseCabinetDlg::OnPageClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const bool right = source->GetName() == "rightarrow";
    // References let one piece of code serve both tabs. Page and first index move together, so
    // first stays kCells * (page - 1); changing one alone would show records that do not match the
    // page label.
    int32_t& page = m_bClothesTab ? m_nClothesPage : m_nOtherPage;
    int32_t& first = m_bClothesTab ? m_nClothesFirst : m_nOtherFirst;
    // The other tab has a single page, so both arrows return early there.
    const int32_t count = m_bClothesTab ? m_nClothesPages : 1;
    if (right) {
        if (page >= count) return;
        ++page;
        first += kCells;
    } else {
        if (page <= 1) return;
        --page;
        first -= kCells;
    }
    ClearPage();
    FillCurrentTab();
    CabNumber("WearCurrentPage", page);
    WritePageLabels(page, count);
    SelectCells(-1);
    const int32_t selected = m_bClothesTab ? m_nClothesSelected : m_nOtherSelected;
    // Marks the selected cell again when its page comes back into view: with first at kCells, a
    // selection of kCells + 1 checks cell 1.
    if (selected >= first && selected < first + kCells) SelectCells(selected % kCells);
}

// Marks the cell and stores its position in the whole list, not just on the page, so that the
// selection survives paging.
void CHouseCabinetDlg::OnCellClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int cell = CabCellOf(source);
    if (cell < 0) return;
    if (m_bClothesTab) EnableControl("DeleteCostume", true);
    SelectCells(cell);
    const size_t index = static_cast<size_t>(m_nClothesFirst + cell);
    if (!m_shown.empty() && m_nClothesFirst >= 0 && index < m_shown.size()) m_nSelectedItemId = m_shown[index].itemId;
    if (m_bClothesTab) m_nClothesSelected = kCells * (m_nClothesPage - 1) + cell;
    else m_nOtherSelected = kCells * (m_nOtherPage - 1) + cell;
}

void CHouseCabinetDlg::OnCellRightClick(Ctl2D::CCtlElement* source, uint32_t) {
    const int cell = CabCellOf(source);
    if (cell < 0) return;
    // Runs the ordinary click first, so the split chosen from the menu acts on the cell under the
    // pointer and not on an earlier selection.
    OnCellClick(Ctl2D::CTL_CMD_CLICK, source, 0);
    // The split only takes clothes: the menu is offered in the clothes tab alone.
    if (!m_bClothesTab) return;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreatePopMenu(kPopMenu);
    // Hides the five entries of the shared menu; just the first is then given its text and shown.
    for (int i = 0; i <= 4; ++i) HideControl("Formal_Pop" + std::to_string(i));
    if (Ctl2D::CCtlBase* entry = FindControl("Formal_Pop0")) {
        if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(entry)) button->SetText("拆分道具");
        // Listeners already on the entry are dropped before ours is added; otherwise a click could
        // also run an older handler or run this one twice.
        entry->Listeners<Ctl2D::CTL_EVT_COMMAND>().Free();
        entry->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CHouseCabinetDlg::OnSplitMenuClick));
        entry->Show(true);
    }
    if (auto* menu = dynamic_cast<Ctl2D::CCtlPopMenu*>(FindControl("Formal_Pop_Menu"))) {
        menu->SetDefaultPosition();
        menu->Show(true);
    }
    HideControl("Apply_Pop_Menu");
}

void CHouseCabinetDlg::OnSplitMenuClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // The menu is hidden before the check because SplitCheck may close the dialog.
    HideControl("Formal_Pop_Menu");
    SplitCheck();
}

void CHouseCabinetDlg::OnSplitClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) SplitCheck();
}

// Only a selected permanent outfit may be split; nothing selected asks for nothing.
void CHouseCabinetDlg::SplitCheck() {
    // Covers both no selection (-1) and an index beyond a list that has become shorter, before the
    // record is read.
    if (m_nClothesSelected < 0 || static_cast<size_t>(m_nClothesSelected) >= m_shown.size()) return;
    const CBagItem& record = m_shown[static_cast<size_t>(m_nClothesSelected)];
    // The split takes the clicked item by its id: the record checked must be that item.
    if (record.itemId != m_nSelectedItemId) return;
    // Expiry is kept as text, so permanence is recognised by this exact word. Anything else brings
    // up the notice and leaves the dialog open.
    if (std::string(record.expiry) != "永久") {
        OpenNoticeBox(1, "对不起，只可拆分永久商品");
        return;
    }
    // The flag is raised before Close, so it is already set while the dialog shuts down.
    m_bSplitRequest = true;
    Close();
}
