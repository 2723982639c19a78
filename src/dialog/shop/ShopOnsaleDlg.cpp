// The on-sale dialog: an item on sale with its normal price beside the current one, paid by the
// player or by a friend's bill.
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "system/PackTable.h"
#include "dialog/shop/ShopPackDlg.h"
#include "dialog/shop/ShopPurchaseRules.h"

namespace {

// An entry's position is also its payment mode: CShopDlg::OnPaymentListSelect takes the chosen
// index as m_payMode, so reordering these texts would change who pays.
constexpr const char* kOnsalePayments[] = {"自己支付", "好友支付"};

}  // namespace

CShopOnsaleDlg::CShopOnsaleDlg(const CItemInfo* item, IShopOwner* owner) : CShopDlg(item, owner, 0) {}

// The layout is created between SelectPack and ResetPack, and the controls are looked up by name
// after that, so no binding can move above CreateDialogScreen. The dynamic_cast tests let a layout
// without one of these controls still open.
void CShopOnsaleDlg::Create() {
    SelectPack("Datas\\UI.bin");
    m_layout = "ShopDlg\\ShopOnsaleDlg.xml";
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateDialogScreen(m_layout.c_str(), true);
    ResetPack();
    BindCommonControls();
    FindControl("NormalPrice");
    HideControl("ShoppingMap");
    HideControl("Friend");
    if (auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Friend_List")))
        list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(static_cast<CShopDlg*>(this), &CShopOnsaleDlg::OnFriendPicked));
    // OnFriendListToggle, OnPriceToggle and OnPaymentToggle are inherited, so their member
    // pointers belong to CShopDlg. The cast gives the delegate an object of that same type.
    BindClick("FriendList", static_cast<CShopDlg*>(this), &CShopOnsaleDlg::OnFriendListToggle);
    DisableControl("FriendList");
    DisableControl("PlayerName");
    if (auto* ok = dynamic_cast<Ctl2D::CCtlButton*>(BindClick("ok", this, &CShopOnsaleDlg::OnOnsaleOkClick)))
        ok->m_bCommandSoundOn = 0;
    SetLabelText("ItemName", m_item.name);
    BindClick("price", static_cast<CShopDlg*>(this), &CShopOnsaleDlg::OnPriceToggle);
    if (auto* prices = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("price_list"))) {
        prices->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CShopOnsaleDlg::OnOnsalePriceSelect));
        prices->Show(false);
    }
    if (auto* payment = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("payment"))) payment->SetChecked(false);
    BindClick("payment", static_cast<CShopDlg*>(this), &CShopOnsaleDlg::OnPaymentToggle);
    // Choosing who pays is offered for currency 1, the M kind, so for any other currency this
    // button cannot open the list that leads to a friend's bill.
    ShowControl("payment", m_item.currency == 1);
    SetLabelText("curpayment", kOnsalePayments[0]);
    if (auto* payments = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("payment_list"))) {
        payments->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(
            Ctl2D::MakeDelegate(static_cast<CShopDlg*>(this), &CShopOnsaleDlg::OnPaymentListSelect));
        // Vouchers are the buy dialog's: the on-sale price is a discount already.
        payments->SetButtonCount(2);
        SetListEntry("payment_list", 0, kOnsalePayments[0]);
        SetListEntry("payment_list", 1, kOnsalePayments[1]);
        payments->Show(false);
    }
    ListOnsalePrices();
    if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvatarItem"))) {
        view->SetViewMode(0);
        view->ShowItem(static_cast<int32_t>(m_item.itemId), Context().maleShown ? 1 : 0);
    }
    FillFriendList();
    // Must follow ListOnsalePrices, which replaces m_goodsId with the id of the goods on offer. An
    // id of 0 means there is nothing to buy, and OK stays disabled.
    EnableControl("ok", m_goodsId != 0);
}

// The shop's currency filter picks the source: 1020 shows the item's own price without a list, 255
// lists the M options, anything else the G options. Sets m_goodsId, m_discount and m_optionCount,
// which the select and OK handlers rely on later.
void CShopOnsaleDlg::ListOnsalePrices() {
    const ShopDlgContext context = Context();
    if (context.currency == 1020) {
        m_goodsId = m_item.recordId;
        // Index -1 stands for the item's own price instead of an option, and 10.0 on the discount
        // scale is the full price, as 8.0 would be 80 percent.
        SetCurPrice(m_item.GetPriceText(-1, 10.0f));
        HideControl("price");
        HideControl("payment");
        return;
    }
    const bool mListed = context.currency == 255;
    const std::vector<PriceOption>& options = mListed ? m_item.optionsM : m_item.optionsG;
    // Kept in the member because both the option texts and the amount to pay are worked out from
    // it.
    m_discount = shop_buy::CurrencyRule(context.discount, context.partnerDiscount, m_item);
    for (size_t i = 0; i < options.size(); ++i) {
        const int index = static_cast<int>(i);
        SetListEntry("price_list", index,
                     shop_pack::OptionText(m_item, mListed, index, ShopGiftMode() ? 10.0f : m_discount));
        // The first option is preselected: its id, price, normal price and balance are set here,
        // so OK works without opening the list. With no options m_goodsId keeps the value it had
        // before.
        if (i == 0) {
            m_goodsId = options[0].recordId;
            SetCurPrice(shop_pack::OptionText(m_item, mListed, 0, ShopGiftMode() ? 10.0f : m_discount));
            SetLabelText("NormalPrice", shop_buy::NormalPriceText(m_item, mListed, 0));
            ShowBalanceAfter(mListed ? KIND_M : KIND_G,
                             shop_buy::AmountToPay(options[0].price, context.upgradeDiscount, m_discount));
        }
    }
    // OnOnsalePriceSelect refuses an index at or past this count, so it must match the entries
    // written above.
    m_optionCount = static_cast<int>(options.size());
    SetListCount("price_list", m_optionCount);
}

// Picks the options by the item's own currency, while the list was filled by the shop's filter.
// That is why the index is held against both the option vector and m_optionCount: with 3 entries
// listed and 2 options, index 2 is refused.
void CShopOnsaleDlg::OnOnsalePriceSelect(Ctl2D::CCtlElement*, uint32_t index) {
    const bool mItem = m_item.currency == 1;
    if (!mItem && m_item.currency != 0) return;
    const std::vector<PriceOption>& options = mItem ? m_item.optionsM : m_item.optionsG;
    // A choice past the listed entries or the item's options is refused.
    if (index >= options.size() || static_cast<int>(index) >= m_optionCount) return;
    const ShopDlgContext context = Context();
    m_discount = shop_buy::CurrencyRule(context.discount, context.partnerDiscount, m_item);
    const int i = static_cast<int>(index);
    const PriceOption& option = options[index];
    m_goodsId = option.recordId;
    // In gift mode a G option is shown at the full 10.0. An M option keeps the discount from
    // CurrencyRule.
    const float shown = !mItem && ShopGiftMode() ? 10.0f : m_discount;
    SetCurPrice(shop_pack::OptionText(m_item, mItem, i, shown));
    SetLabelText("NormalPrice", shop_buy::NormalPriceText(m_item, mItem, i));
    ShowBalanceAfter(mItem ? KIND_M : KIND_G, shop_buy::AmountToPay(option.price, context.upgradeDiscount, m_discount));
    HideControl("price_list");
    EnableControl("ok", m_goodsId != 0);
}

void CShopOnsaleDlg::OnOnsaleOkClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    // m_requestOut blocks a second press while an answer is pending, so one purchase cannot be
    // sent twice.
    if (!IsPress(code) || m_requestOut) return;
    // A friend's bill carries the payer's name and the goods id. The player's own purchase follows
    // the field order of CShopDlg::SendBuy, with zero for the voucher count and the H-coin flag,
    // since this dialog asks about neither.
    if (m_payMode == PAY_FRIEND)
        SendGuarded(plat::CMsg(MSG_BILL_REQ) << EditText("PlayerName") << m_goodsId);
    else
        SendGuarded(plat::CMsg(MSG_BUY_REQ) << m_goodsId << m_recommended << uint8_t{0} << uint32_t{0});
}

// The answers match the two requests OnOnsaleOkClick can send. A friend list answer just refills
// the list, and other messages are ignored.
void CShopOnsaleDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_BUY_ACK: OnXGBuyAck(msg, false); break;
    case MSG_BILL_ACK: OnXGBillAck(msg); break;
    case MSG_FRIEND_LIST_ACK: FillFriendList(); break;
    default: break;
    }
}
