/*
 * Holds the shop dialogs' common base and the dialog that buys one item. Create loads a layout,
 * binds its controls and fills the price list; the first option, and later the picked one, settles
 * m_goodsId, m_discount and the balance shown. Prices depend on the owner's context and the own
 * player's level, collected anew by Pricing for each calculation. Spending requests go out through
 * SendGuarded, which the security password may hold back, and Update follows a held request until
 * it is sent or dropped.
 */
#include "dialog/shop/ShopDlg.h"

#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "SpendingRequest.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "system/NameList.h"
#include "system/PackTable.h"

namespace {

constexpr uint32_t kShopDlgFriendColour = 0xFF7B0B42;
constexpr uint32_t kShopDlgBalanceColour = 0xFF0B527B;
constexpr uint32_t kShopDlgNegativeColour = 0xFFFF0000;
constexpr const char* kShopDlgPayments[] = {"自己支付", "好友支付", "代金券支付"};

// Gives null for a missing control and for one that is no combo button, so callers test the result
// once for both.
Ctl2D::CCtlComboButton* ShopDlgCombo(const std::string& name) {
    return dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl(name));
}

void ShopDlgUncheck(const std::string& name) {
    if (auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) button->SetChecked(false);
}

// A missing button counts as unchecked.
bool ShopDlgChecked(const std::string& name) {
    const auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
    return button && button->IsChecked();
}

void ShopDlgToggle(const std::string& name) {
    if (Ctl2D::CCtlBase* control = FindControl(name)) control->Show(!control->IsShown());
}

}  // namespace

// One flag for the whole program, handed out by reference so that callers both read and set it. It
// belongs to no dialog and keeps its value after a dialog closes. While it is non-zero, FillOption
// writes the current price at 10.0, the full price.
uint8_t& ShopGiftMode() {
    static uint8_t flag = 0;
    return flag;
}

// --- the base -----------------------------------------------------------------------------------

CShopDlg::CShopDlg(const CItemInfo* item, IShopOwner* owner, int32_t flashPrice)
    : m_hasItem(item ? 1 : 0), m_owner(owner), m_flashPrice(flashPrice) {
    // The item is copied, so the dialog does not depend on the caller's pointer afterwards. A null
    // item leaves m_item as constructed and m_hasItem at 0.
    if (item) m_item = *item;
    SetEffectFlags(true, true, true);
}

// These values are set after the shared constructor has run and must be in place before Create,
// which picks the layout by m_goldLeaf and m_petFlag.
CShopDlg::CShopDlg(uint8_t petFlag, const CItemInfo* item, IShopOwner* owner, uint8_t goldLeaf, int section,
                   int32_t flashPrice)
    : CShopDlg(item, owner, flashPrice) {
    m_petFlag = petFlag;
    m_goldLeaf = goldLeaf;
    m_section = section;
}

CShopDlg::~CShopDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        // A dialog opened later took the layer over: it is not this one's to close.
        if (IsCreated() && !HasLostScreen()) ui->CloseDialogScreen();
        // The gift dialogs shut the main screen while a gift is out.
        if (m_requestOut && m_receiverFields) ui->EnableMainScreen(true);
    }
}

// Asks the owner each time instead of keeping a copy, so two calls can differ if the shop page
// changes in between. Without an owner the default context is used.
ShopDlgContext CShopDlg::Context() const { return m_owner ? m_owner->ShopContext() : ShopDlgContext{}; }

CPlayerInfo* CShopDlg::Own() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// Gathers what the shop_buy price rules need. Without an own player the level stays at the default
// of PricingInputs.
shop_buy::PricingInputs CShopDlg::Pricing() const {
    const ShopDlgContext context = Context();
    shop_buy::PricingInputs in;
    in.shopDiscount = context.discount;
    in.partnerDiscount = context.partnerDiscount;
    in.upgrade = context.upgradeDiscount;
    if (const CPlayerInfo* own = Own()) in.level = own->level;
    in.section = m_section;
    return in;
}

void CShopDlg::Activate() { ShowControl("AvatarItem", true); }

void CShopDlg::Deactivate() { HideControl("AvatarItem"); }

void CShopDlg::Update() {
    WatchGuard();
    if (!m_sentToHouse) return;
    // Cleared before the box is shown, so one delivery gives one notice and one Close.
    m_sentToHouse = 0;
    Box(1, "该物品已送至我的小屋中");
    Close();
}

// The box is opened first because the text is then set through the manager. An empty text skips
// that step, and null is returned when there is no manager or no box.
CNoticeDlg* CShopDlg::Box(int kind, const std::string& text) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return nullptr;
    CNoticeDlg* box = ui->MessageBox(kind, 0, 0, false);
    if (box && !text.empty()) ui->SetMessageBoxString(text);
    return box;
}

std::string CShopDlg::EditText(const std::string& name) const {
    const auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name));
    return edit ? edit->GetText() : std::string();
}

void CShopDlg::BindCommonControls() {
    for (const char* name : {"ItemName", "CurPrice"}) FindControl(name);
    m_gCount = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("G_count"));
    m_mCount = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("M_count"));
    if (const CPlayerInfo* own = Own()) {
        // In a gold-leaf dialog the G label shows the leaves held instead of the G coins.
        if (m_gCount)
            m_gCount->SetText(m_goldLeaf ? std::to_string(own->goldLeaves) + " 金叶子"
                                         : std::to_string(own->gCoins) + " G");
        if (m_mCount) m_mCount->SetText(std::to_string(own->mCoins) + " M");
    }
    for (const char* name : {"cancel", "close"})
        if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(BindClick(name, this, &CShopDlg::OnCancelClick)))
            button->m_bCommandSoundOn = 0;
}

void CShopDlg::OnCancelClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) Close();
}

// Shows what would remain after the purchase; the player's own counts are not changed. The sum is
// done in 64 bits and may go below zero: 300 M less a price of 450 shows -150 M and clears
// m_canAfford. A shortage of G only turns the label red.
void CShopDlg::ShowBalanceAfter(int kind, int64_t price) {
    const CPlayerInfo* own = Own();
    if (!m_gCount || !m_mCount || !own) return;
    if (kind == KIND_G) {
        const int64_t left = int64_t{own->gCoins} - price;
        m_gCount->SetText(std::to_string(left) + " G");
        m_gCount->SetColor(left < 0 ? kShopDlgNegativeColour : kShopDlgBalanceColour);
    } else if (kind == KIND_M) {
        const int64_t left = int64_t{own->mCoins} - price;
        m_mCount->SetText(std::to_string(left) + " M");
        if (left < 0) m_canAfford = 0;
    }
}

void CShopDlg::FillFriendList() {
    auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Friend_List"));
    const CNameList* names = CNameList::Instance();
    if (!list || !names) return;
    // Each friend list answer lists the names anew: appended to the rows already there, every
    // refresh would list each friend once more.
    list->DeleteAllItems();
    // The names come from the shared CNameList, so the list can be filled on creation and again
    // when a friend list answer arrives.
    for (const std::string& name : names->m_names) {
        const int32_t row = list->AddItem(name.c_str());
        list->SetItemColor(row, 0, kShopDlgFriendColour);
        list->SetItemBold(row, 0, true);
    }
}

void CShopDlg::OnFriendPicked(Ctl2D::CCtlElement*, int32_t row) {
    auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Friend_List"));
    std::string name;
    // A row without text ends here, leaving the name field and the open lists as they were.
    if (!list || !list->GetItemText(row, 0, name)) return;
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("PlayerName"))) edit->SetText(name.c_str());
    HideControl("Friend");
    // Dialogs with receiver fields call the panel beside the friend list Map1; the others call it
    // ShoppingMap.
    HideControl(m_receiverFields ? "Map1" : "ShoppingMap");
}

// Sends a request that spends money and notes whether the password guard kept it back. The guard
// has to be asked right after the send, while its held request is this one. The ticket then lets
// later checks ask for the fate of this very request.
void CShopDlg::SendGuarded(const plat::CMsg& request) {
    m_requestOut = 1;
    SendSpendingRequest(request, 1);
    const CSecurityPassword* guard = CSecurityPassword::GetInstance();
    m_heldByGuard = guard->HasHeldRequest() ? 1 : 0;
    m_guardTicket = guard->HeldTicket();
}

// m_heldByGuard alone is not enough: it stays set until the next Update, even if the guard has
// released the request by then. Asking for the fate as well gives the right answer in between.
bool CShopDlg::AwaitingPassword() const {
    return m_heldByGuard &&
           CSecurityPassword::GetInstance()->FateOf(m_guardTicket) == CSecurityPassword::HeldFate::Waiting;
}

// Polled from Update. A waiting request changes nothing, and a sent one only clears the held mark,
// since m_requestOut must stay set until the server answers. With any other fate the request never
// left, so the dialog is made ready for another try.
void CShopDlg::WatchGuard() {
    if (!m_heldByGuard) return;
    const auto fate = CSecurityPassword::GetInstance()->FateOf(m_guardTicket);
    if (fate == CSecurityPassword::HeldFate::Waiting) return;
    m_heldByGuard = 0;
    if (fate == CSecurityPassword::HeldFate::Sent || !m_requestOut) return;
    // Gift dialogs shut the main screen while a request is out, and no server answer will come to
    // open it again.
    if (m_receiverFields)
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(true);
    // Cleared before the hook, so that a derived dialog's OnRequestDropped finds no request out.
    m_requestOut = 0;
    OnRequestDropped();
}

// A count of -1 leaves the piece count out, and -1 days reads as permanent. Count 3, 7 days and
// price 50 give "3个装  7天  50M"; with both at -1 the text is "永久  50M".
void CShopDlg::ShowFlashPrice() {
    std::string text;
    if (m_item.count != -1) text += std::to_string(m_item.count) + "个装  ";
    text += m_item.days != -1 ? std::to_string(m_item.days) + "天  " : std::string("永久  ");
    text += std::to_string(m_flashPrice) + "M";
    SetLabelText("CurPrice", text);
    if (const CPlayerInfo* own = Own())
        if (m_mCount) m_mCount->SetText(std::to_string(int64_t{own->mCoins} - m_flashPrice) + " M");
}

// Both buy answers share one handler, told apart by its flag. The friend list answer is not read
// from msg: the rows are filled from CNameList. Other ids are ignored.
void CShopDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_BUY_ACK: OnXGBuyAck(msg, false); break;
    case MSG_RUSH_BUY_ACK: OnXGBuyAck(msg, true); break;
    case MSG_BILL_ACK: OnXGBillAck(msg); break;
    case MSG_FRIEND_LIST_ACK: FillFriendList(); break;
    default: break;
    }
}

// --- the buy dialog -------------------------------------------------------------------------------

void CShopDlg::Create() {
    SelectPack("Datas\\UI.bin");
    // Gold leaf is tested before pet, so a dialog with both flags gets the gold-leaf layout.
    m_layout = m_goldLeaf ? "ShopDlg\\JinBiNormalBuy.xml" : m_petFlag ? "ShopDlg\\ShopPetDlg.xml" : "ShopDlg\\ShopDlg.xml";
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateDialogScreen(m_layout.c_str(), true);
    ResetPack();
    // The order matters. BindCommonControls finds the balance labels that FillPrices writes to,
    // BindBuyControls switches the voucher entry off before FillPrices may switch it on, and
    // FinishCreate needs the goods id that FillPrices settles.
    BindCommonControls();
    BindBuyControls();
    FillPrices();
    FinishCreate();
}

void CShopDlg::FinishCreate() {
    if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvatarItem"))) {
        view->SetViewMode(0);
        view->ShowItem(static_cast<int32_t>(m_item.itemId), Context().maleShown ? 1 : 0);
    }
    FillFriendList();
    // A flash price is fixed, so the choice of price and payment is closed, and its text replaces
    // the one FillPrices has just shown.
    if (m_flashPrice != 0) {
        DisableControl("price");
        DisableControl("payment");
        ShowFlashPrice();
    }
    // Nothing to buy without a goods id: OK would ask the server for goods 0.
    EnableControl("ok", m_goodsId != 0 || m_flashPrice != 0);
}

void CShopDlg::BindBuyControls() {
    if (m_petFlag) {
        DisableControl("namepet");
        HideControl("namepet");
        BindClick("nameok", this, &CShopDlg::OnPetNameOk);
        BindClick("namecansel", this, &CShopDlg::OnCancelClick);
        SetLabelText("function", shop_buy::PetAbilityText(m_item.itemId));
    }
    HideControl("ShoppingMap");
    HideControl("Friend");
    if (auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Friend_List")))
        list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CShopDlg::OnFriendPicked));
    BindClick("FriendList", this, &CShopDlg::OnFriendListToggle);
    // The friend's name can be entered only while a friend pays, so both controls start disabled;
    // the toggle handlers enable them according to m_payMode.
    DisableControl("FriendList");
    DisableControl("PlayerName");
    if (auto* ok = dynamic_cast<Ctl2D::CCtlButton*>(BindClick("ok", this, &CShopDlg::OnOkClick)))
        ok->m_bCommandSoundOn = 0;
    SetLabelText("ItemName", m_item.name);

    BindClick("price", this, &CShopDlg::OnPriceToggle);
    if (Ctl2D::CCtlComboButton* prices = ShopDlgCombo("price_list")) {
        prices->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CShopDlg::OnPriceListSelect));
        prices->Show(false);
    }
    ShopDlgUncheck("payment");
    BindClick("payment", this, &CShopDlg::OnPaymentToggle);
    // The choice of payer is shown just for items priced in M, currency 1.
    ShowControl("payment", m_item.currency == 1);
    SetLabelText("curpayment", kShopDlgPayments[0]);
    // Gold-leaf and pet dialogs have no voucher payment: their list gets two entries instead of
    // three and the voucher controls are not bound.
    const bool vouchers = !m_goldLeaf && !m_petFlag;
    if (Ctl2D::CCtlComboButton* payments = ShopDlgCombo("payment_list")) {
        payments->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(
            Ctl2D::MakeDelegate(this, &CShopDlg::OnPaymentListSelect));
        payments->SetButtonCount(vouchers ? 3 : 2);
        for (int i = 0; i < (vouchers ? 3 : 2); ++i) SetListEntry("payment_list", i, kShopDlgPayments[i]);
        payments->Show(false);
    }
    if (vouchers) {
        // The entry starts disabled and is enabled once a price option qualifies for a voucher.
        SetVoucherEntry(false);
        HideControl("djq");
        DisableControl("djq1");
        DisableControl("djq2");
        BindClick("djq1", this, &CShopDlg::OnVoucherOneClick);
        BindClick("djq2", this, &CShopDlg::OnVoucherTwoClick);
        BindClick("cancle", this, &CShopDlg::OnVoucherCancel);
        // One voucher held enables the first button and two enable both; with none, both stay
        // disabled.
        const int held = Context().voucherCount;
        EnableControl("djq1", held == 1 || held == 2);
        EnableControl("djq2", held == 2);
    }
    ShowControl("Win_BG_PayWithoutRoll", true);
    HideControl("Win_BG_PayWithRoll");
}

// The size test makes this a no-op for the two-entry lists of gold-leaf and pet dialogs.
void CShopDlg::SetVoucherEntry(bool enabled) {
    Ctl2D::CCtlComboButton* payments = ShopDlgCombo("payment_list");
    if (payments && payments->GetButtons().size() > 2) payments->GetButtons()[2]->Enable(enabled);
}

void CShopDlg::SetCurPrice(const std::string& text) { SetLabelText("CurPrice", text); }

void CShopDlg::SetListEntry(const std::string& combo, int index, const std::string& text) {
    Ctl2D::CCtlComboButton* list = ShopDlgCombo(combo);
    // An index outside the list is dropped, so a layout with fewer buttons than texts does no
    // harm.
    if (!list || index < 0 || static_cast<size_t>(index) >= list->GetButtons().size()) return;
    list->GetButtons()[static_cast<size_t>(index)]->SetText(text);
}

void CShopDlg::SetListCount(const std::string& combo, int count) {
    if (Ctl2D::CCtlComboButton* list = ShopDlgCombo(combo)) list->SetButtonCount(count);
}

void CShopDlg::FillPrices() {
    const ShopDlgContext context = Context();
    const bool pointsOrLeaves = context.currency == 1020 || context.currency == 1530;
    // Goods in these two currencies have a single price taken from the item record itself, index
    // -1 at the full 10.0. There is nothing to choose, so the price and payment buttons are
    // hidden.
    if (pointsOrLeaves) {
        m_goodsId = m_item.recordId;
        SetCurPrice(m_item.GetPriceText(-1, 10.0f));
        HideControl("price");
        HideControl("payment");
        return;
    }
    // The page's category and currency decide here between the M and the G options.
    const bool mOptions = context.category == 61000 || context.currency == 255;
    const std::vector<PriceOption>& options = mOptions ? m_item.optionsM : m_item.optionsG;
    // Every option gets its row text, but only the first also sets the goods id and the current
    // price. An empty list therefore sets no goods id.
    for (size_t i = 0; i < options.size(); ++i) FillOption(options[i], static_cast<int>(i), mOptions, i == 0);
    // Kept because OnPriceListSelect accepts only rows below this count.
    m_optionCount = static_cast<int>(options.size());
    SetListCount("price_list", m_optionCount);
}

// Writes one row of the price list and, for the first option, makes it the current choice. On the
// featured page it returns before m_discount and the voucher entry are touched.
void CShopDlg::FillOption(const PriceOption& option, int index, bool mOption, bool first) {
    const ShopDlgContext context = Context();
    const shop_buy::PricingInputs in = Pricing();
    // The featured page's goods: full-price texts, the upgrade alone lowers the amount.
    if (context.category == 61000) {
        const std::string text = m_item.GetPriceText(index, 10.0f);
        SetListEntry("price_list", index, text);
        if (!first) return;
        m_goodsId = option.recordId;
        SetCurPrice(text);
        ShowBalanceAfter(KIND_M, shop_buy::AmountToPay(option.price, in.upgrade, 10.0f));
        return;
    }
    // Discounts are on a scale where 10.0 means the full price.
    const float discount = shop_buy::OpeningDiscount(in, m_item, mOption);
    const bool giftMode = ShopGiftMode() != 0;
    const std::string text = m_item.GetPriceText(index, giftMode ? 10.0f : discount);
    // The row and the current price may differ: where FullPriceEntry applies, the row shows the
    // full price while CurPrice keeps the discounted text.
    const bool fullEntry = mOption && shop_buy::FullPriceEntry(in, option.days);
    const std::string entry = fullEntry ? m_item.GetPriceText(index, 10.0f) : text;
    SetListEntry("price_list", index, entry);
    if (!first) return;
    m_discount = discount;
    m_goodsId = option.recordId;
    SetCurPrice(text);
    // For M goods, a player at level 0 with an upgrade discount gets no preview, and the balance
    // label keeps the amount held. OnPriceListSelect applies the same condition in its opposite
    // form.
    const bool skipPreview = mOption && in.upgrade != 0 && in.level == 0;
    if (!skipPreview) {
        // A plain preview subtracts the list price as it stands; otherwise the upgrade and the
        // discount are applied first.
        const int64_t amount = mOption && shop_buy::PlainPreview(in) ? option.price
                                                                     : shop_buy::AmountToPay(option.price, in.upgrade, discount);
        ShowBalanceAfter(mOption ? KIND_M : KIND_G, amount);
    }
    // The row text is part of the test, so this has to follow the choice of entry above. The
    // voucher price is the option's undiscounted price.
    if (mOption && !m_petFlag && !m_goldLeaf && shop_buy::OffersVoucher(m_item, context.discount, entry)) {
        m_voucherPrice = option.price;
        SetVoucherEntry(true);
    }
}

// Makes the picked row the current choice: goods id, discount, price text, balance preview and
// voucher entry all change together, so that they describe the same option.
void CShopDlg::OnPriceListSelect(Ctl2D::CCtlElement*, uint32_t index) {
    const bool mItem = m_item.currency == 1;
    const std::vector<PriceOption>& options = mItem ? m_item.optionsM : m_item.optionsG;
    // Two limits: the size guards the vector access, and m_optionCount guards against rows that
    // FillPrices did not fill.
    if (index >= options.size() || static_cast<int>(index) >= m_optionCount) return;
    // Withdrawn first and given back below only if the new option qualifies, so an earlier pick's
    // voucher does not carry over.
    if (!m_petFlag && !m_goldLeaf) SetVoucherEntry(false);
    const shop_buy::PricingInputs in = Pricing();
    const float discount = shop_buy::PickedDiscount(in, m_item);
    const PriceOption& option = options[index];
    const int i = static_cast<int>(index);
    std::string text;
    if (mItem) {
        m_goodsId = option.recordId;
        // The level decides the text: level 10 still reads the full price, level 11 the discounted
        // one.
        if (in.level >= 1 && in.level <= 10)
            text = m_item.GetPriceText(i, 10.0f);
        else if (in.level >= 11)
            text = m_item.GetPriceText(i, discount);
        if (!m_petFlag && !m_goldLeaf && shop_buy::OffersVoucher(m_item, Context().discount, text)) {
            m_voucherPrice = option.price;
            SetVoucherEntry(true);
        }
        if (in.level != 0 || in.upgrade == 0)
            ShowBalanceAfter(KIND_M, shop_buy::PlainPreview(in) ? option.price
                                                                : shop_buy::AmountToPay(option.price, in.upgrade, discount));
    } else if (m_item.currency == 0) {
        m_goodsId = option.recordId;
        // Gift mode affects the text alone; the balance below is still worked out with the
        // discount.
        text = m_item.GetPriceText(i, ShopGiftMode() ? 10.0f : discount);
        ShowBalanceAfter(KIND_G, shop_buy::AmountToPay(option.price, in.upgrade, discount));
    }
    m_discount = discount;
    SetCurPrice(text);
    HideControl("price_list");
    EnableControl("ok", m_goodsId != 0);
}

// Opening the price list closes the other pop-ups, so that they do not overlap.
void CShopDlg::OnPriceToggle(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    ShopDlgToggle("price_list");
    for (const char* name : {"payment_list", "Friend", "ShoppingMap"}) HideControl(name);
    ShopDlgUncheck("payment");
    // Opening the payment list may have disabled the friend's name controls. As that list is
    // closed here, they are enabled again while a friend pays.
    if (m_payMode == PAY_FRIEND) {
        EnableControl("PlayerName", true);
        EnableControl("FriendList", true);
    }
}

void CShopDlg::OnPaymentToggle(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    ShopDlgToggle("payment_list");
    for (const char* name : {"price_list", "Friend", "ShoppingMap"}) HideControl(name);
    // The payment button's check mark decides: while it is checked the name controls are disabled,
    // and once it is unchecked they come back if a friend pays.
    const bool named = !ShopDlgChecked("payment") && m_payMode == PAY_FRIEND;
    EnableControl("PlayerName", named);
    EnableControl("FriendList", named);
}

// The friend list and its map panel are toggled as a pair, and both drop-down lists are closed to
// make room.
void CShopDlg::OnFriendListToggle(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    ShopDlgToggle("Friend");
    ShopDlgToggle("ShoppingMap");
    HideControl("price_list");
    HideControl("payment_list");
}
