// The buy-all dialog: the items tried on the person view, paid by the player in one batch or by a
// friend in a chain of bills (M coins only).
#include <string>

#include "2DControl/CtlButton.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/shop/ShopRowsDlg.h"
#include "system/RuntimeLog.h"

namespace {

constexpr const char* kBuyAllPayments[] = {"自己支付", "好友支付"};

void BuyAllToggle(const std::string& name) {
    if (Ctl2D::CCtlBase* control = FindControl(name)) control->Show(!control->IsShown());
}

void BuyAllUncheck(const std::string& name) {
    if (auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) button->SetChecked(false);
}

}  // namespace

CShopBuyAllDlg::CShopBuyAllDlg(const std::vector<const CItemInfo*>& items, IShopOwner* owner)
    : CShopRowsDlg(shop_rows::BuildRows(items), owner) {}

void CShopBuyAllDlg::Create() {
    CreateRows("ShopDlg\\ShopBuyAllDlg.xml");
    BindClick("FriendList", this, &CShopBuyAllDlg::OnFriendsClick);
    BuyAllUncheck("payment");
    BindClick("payment", this, &CShopBuyAllDlg::OnPaymentClick);
    SetLabelText("curpayment", kBuyAllPayments[0]);
    if (auto* payments = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("payment_list"))) {
        payments->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CShopBuyAllDlg::OnPayModeSelect));
        // Vouchers pay for one item at a time: the batch offers the player and a friend only.
        payments->SetButtonCount(2);
        for (size_t i = 0; i < 2 && i < payments->GetButtons().size(); ++i) payments->GetButtons()[i]->SetText(kBuyAllPayments[i]);
        payments->Show(false);
    }
    ShowControl("Win_BG_PayWithoutRoll", true);
    HideControl("Win_BG_PayWithRoll");
    UpdatePaymentChoice();
    FinishRows();
}

void CShopBuyAllDlg::OnFriendsClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    BuyAllToggle("Friend");
    BuyAllToggle("ShoppingMap");
    HideControl("payment_list");
    for (Ctl2D::CCtlComboButton* list : m_rowPriceList)
        if (list) list->Show(false);
}

void CShopBuyAllDlg::OnPaymentClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    for (Ctl2D::CCtlComboButton* list : m_rowPriceList)
        if (list) list->Show(false);
    BuyAllToggle("payment_list");
    HideControl("Friend");
    HideControl("ShoppingMap");
    const auto* payment = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("payment"));
    const bool named = m_payMode == PAY_FRIEND && !(payment && payment->IsChecked());
    EnableControl("PlayerName", named);
    EnableControl("FriendList", named);
}

void CShopBuyAllDlg::OnPayModeSelect(Ctl2D::CCtlElement*, uint32_t index) { ChoosePayMode(index); }

void CShopBuyAllDlg::ChoosePayMode(uint32_t entry) {
    // Only the two entries the list offers; the buy dialog's choice does the rest.
    if (entry <= PAY_FRIEND) OnPaymentListSelect(nullptr, entry);
}

void CShopBuyAllDlg::OnRowsTicked() { UpdatePaymentChoice(); }

void CShopBuyAllDlg::UpdatePaymentChoice() {
    if (!shop_rows::AnyTickedG(m_rows)) {
        ShowControl("payment", true);
        return;
    }
    const Ctl2D::CCtlBase* payment = FindControl("payment");
    if (!payment || !payment->IsShown()) return;
    for (const char* name : {"payment", "Friend", "ShoppingMap"}) HideControl(name);
    ChoosePayMode(PAY_SELF);
}

void CShopBuyAllDlg::SendPurchase() {
    if (m_payMode == PAY_SELF) return SendBatch();
    if (!m_bills.Start(m_goodsIds, EditText("PlayerName"))) return;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(false);
    SendGuarded(plat::CMsg(MSG_BILL_REQ) << m_bills.Payer() << m_bills.FirstGoods());
}

void CShopBuyAllDlg::OnRequestDropped() {
    // The first bill was held for the password and never left: the chain ends with it, so that
    // a later OK starts a new one.
    m_bills.Abandon();
    CShopRowsDlg::OnRequestDropped();
}

void CShopBuyAllDlg::OnBillAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) {
        LOG_WARNING("CShopBuyAllDlg::OnBillAck", "bill answer cut short; dropped");
        return;
    }
    // The first bill still waits for the password: an answer now is not its own, and must not
    // send the next bill past the password.
    if (AwaitingPassword()) return;
    const shop_rows::CBillChain::Answer answer = m_bills.OnAnswer(result);
    if (answer.step == shop_rows::CBillChain::Step::Ignored) return;
    if (answer.step == shop_rows::CBillChain::Step::Next) {
        // The password confirmed the whole chain, to its payer; the next bill follows the accepted one.
        SendToServer(plat::CMsg(MSG_BILL_REQ) << m_bills.Payer() << answer.nextGoods, 1);
        return;
    }
    m_requestOut = 0;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(true);
    Box(1, answer.text);
    Close();
}
