// The buy dialog's payment modes, the checks behind OK, the H-coin question, vouchers and bills.
#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "ControlLookup.h"
#include "VogUIMgr.h"
#include "chat/WordFilter.h"
#include "data/PlayerInfo.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "dialog/shop/ShopDlg.h"
#include "system/RuntimeLog.h"
#include "system/UserSettings.h"

namespace {

// The index is the payment mode: self, friend, voucher. OnPaymentListSelect uses it without a
// further check.
constexpr const char* kPayModeTexts[] = {"自己支付", "好友支付", "代金券支付"};
constexpr const char* kHCoinQuestion =
    "本次交易有剩余H币可供支付,是否使用H币支付?(H币支付金额不足部分,由M币自动补足)";

void PayModeSetEdit(const std::string& name, const std::string& text) {
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name))) edit->SetText(text.c_str());
}

void PayModeButtonText(const std::string& name, const std::string& text) {
    if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(name))) button->SetText(text);
}

}  // namespace

// Turns a list position into the payment mode and sets the controls to suit. The on-sale dialog
// binds this handler too, with a list of two entries, so the voucher case stays with dialogs that
// list three.
void CShopDlg::OnPaymentListSelect(Ctl2D::CCtlElement*, uint32_t index) {
    if (index > PAY_VOUCHER) return;
    switch (index) {
    case PAY_SELF:
        PayModeSetEdit("PlayerName", "");
        DisableControl("PlayerName");
        DisableControl("FriendList");
        break;
    case PAY_FRIEND:
        EnableControl("PlayerName", true);
        EnableControl("FriendList", true);
        break;
    default:
        // While the voucher panel is open the price, payment and friend buttons are locked, so the
        // goods cannot change under the voucher question. OnVoucherCancel unlocks them.
        ShowControl("djq", true);
        for (const char* name : {"price", "payment", "FriendList"}) DisableControl(name);
        PayModeSetEdit("PlayerName", "");
        break;
    }
    if (index != PAY_VOUCHER) {
        ShowControl("Win_BG_PayWithoutRoll", true);
        HideControl("Win_BG_PayWithRoll");
        // Vouchers chosen for a voucher purchase never ride along with another mode.
        m_voucherCount = 0;
    }
    SetLabelText("curpayment", kPayModeTexts[index]);
    m_payMode = static_cast<uint8_t>(index);
    if (auto* payment = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("payment"))) payment->SetChecked(false);
    HideControl("payment_list");
}

// A flash sale goes out at once, a pet paid by the player first needs a name, and everything else
// goes through ConfirmPurchase.
void CShopDlg::OnOkClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code) || m_requestOut) return;
    // The flash request carries the item's record id, not the chosen option's id, and skips the
    // payment mode and the checks of ConfirmPurchase.
    if (m_flashPrice != 0) {
        SendGuarded(plat::CMsg(MSG_RUSH_BUY_REQ) << m_item.recordId);
        return;
    }
    // Nothing is sent yet. OK only swaps the buy panel for the name panel, and OnPetNameOk carries
    // on from there.
    if (m_petFlag && m_payMode == PAY_SELF) {
        if (!m_canAfford) {
            Box(1, "G币/M币/积分不足 请检查");
            Close();
        }
        EnableControl("namepet", true);
        ShowControl("namepet", true);
        DisableControl("buypet");
        HideControl("buypet");
        return;
    }
    ConfirmPurchase();
}

// The holiday check holds for all modes and closes the dialog. The gender check concerns self
// payment only and leaves it open, so another option can be chosen.
void CShopDlg::ConfirmPurchase() {
    const CUserSettings* settings = CUserSettings::Instance();
    // Without settings the event theme counts as 0.
    const std::string holiday = shop_buy::HolidayRefusal(m_goodsId, settings ? settings->m_nEventTheme : 0);
    if (!holiday.empty()) {
        Box(1, holiday);
        Close();
        return;
    }
    switch (m_payMode) {
    case PAY_SELF: {
        const CPlayerInfo* own = Own();
        // Without the player's data the gender check is skipped, as there is nothing to compare
        // with.
        const std::string gender = own ? shop_buy::GenderRefusal(m_goodsId, own->gender) : std::string();
        if (!gender.empty()) {
            Box(1, gender);
            return;
        }
        CNoticeDlg* box = Box(3, kHCoinQuestion);
        if (!box) return;
        // Closing the box is no answer: only the two buttons buy.
        PayModeButtonText("Dialog-OK", "使用H币");
        PayModeButtonText("Dialog-Cancel", "不使用H币");
        // The answer arrives after this function has returned and uses this, so it is tied to
        // m_alive.
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) { OnHCoinAnswer(answer, false); }));
        break;
    }
    case PAY_FRIEND: SendBill(false); break;
    default:
        SendGuarded(plat::CMsg(MSG_BUY_REQ) << m_goodsId << m_recommended << m_voucherCount);
        // Cleared once it is in the message, so the count does not carry over into a later
        // purchase.
        m_voucherCount = 0;
        break;
    }
}

void CShopDlg::OnHCoinAnswer(int answer, bool pet) {
    if (answer != CNoticeDlg::ANSWER_OK && answer != CNoticeDlg::ANSWER_CANCEL) return;
    // Checked again because a request may have gone out while the question was open.
    if (m_requestOut) return;
    SendBuy(answer == CNoticeDlg::ANSWER_OK, pet);
}

// Vouchers never pay for a pet, so its count is sent as 0. The pet's name comes last and only for
// pets, so the fields before it keep their places.
void CShopDlg::SendBuy(bool withHCoin, bool pet) {
    m_hCoin = withHCoin ? 1 : 0;
    plat::CMsg msg(MSG_BUY_REQ);
    msg << m_goodsId << m_recommended << (pet ? uint8_t{0} : m_voucherCount) << m_hCoin;
    if (pet) msg << m_petName;
    SendGuarded(msg);
}

// Bills have no H-coin question: the message names the payer and the goods, with the pet's name at
// the end if there is one.
void CShopDlg::SendBill(bool pet) {
    plat::CMsg msg(MSG_BILL_REQ);
    msg << EditText("PlayerName") << m_goodsId;
    if (pet) msg << m_petName;
    SendGuarded(msg);
}

void CShopDlg::OnPetNameOk(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code) || m_requestOut) return;
    // Kept in a member because SendBuy needs it only after the H-coin question is answered.
    m_petName = EditText("Petname");
    const std::string refusal = shop_buy::PetNameRefusal(m_petName, CWordFilter().FilterText(m_petName.c_str()));
    if (!refusal.empty()) {
        Box(1, refusal);
        return;
    }
    if (m_payMode == PAY_FRIEND) {
        SendBill(true);
        return;
    }
    CNoticeDlg* box = Box(3, kHCoinQuestion);
    if (!box) return;
    PayModeButtonText("Dialog-OK", "使用H币");
    PayModeButtonText("Dialog-Cancel", "不使用H币");
    box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) { OnHCoinAnswer(answer, true); }));
}

void CShopDlg::OnVoucherOneClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) AskVoucher(1);
}

void CShopDlg::OnVoucherTwoClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) AskVoucher(2);
}

void CShopDlg::AskVoucher(int vouchers) {
    // Stored before the question, because ConfirmPurchase reads it after OK. Choosing two sets 2,
    // and in voucher mode the request carries 2 and the count returns to 0. A declined question
    // leaves the count until the next choice, cancel or change of mode.
    m_voucherCount = static_cast<uint8_t>(vouchers);
    CNoticeDlg* box = Box(3, shop_buy::VoucherQuestion(m_voucherPrice, vouchers));
    if (box) box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) { OnVoucherAnswer(answer); }));
}

void CShopDlg::OnVoucherAnswer(int answer) {
    if (answer != CNoticeDlg::ANSWER_OK || m_requestOut) return;
    ConfirmPurchase();
}

void CShopDlg::OnVoucherCancel(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    HideControl("djq");
    for (const char* name : {"price", "payment", "FriendList"}) EnableControl(name, true);
    m_voucherCount = 0;
}

// Also serves the on-sale and pack dialogs. The password test comes before anything is read, and
// an answer nobody here asked for is ignored.
void CShopDlg::OnXGBillAck(plat::CMsg& msg) {
    if (AwaitingPassword()) {
        LOG_WARNING("CShopDlg::OnXGBillAck", "bill answer while the bill waits for the password; ignored");
        return;
    }
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) {
        LOG_WARNING("CShopDlg::OnXGBillAck", "bill answer cut short; dropped");
        // Even an unreadable answer ends the pending bill. Otherwise m_requestOut would stay set
        // and block every later press of OK.
        if (m_requestOut) {
            m_requestOut = 0;
            Close();
        }
        return;
    }
    if (!m_requestOut) {
        LOG_WARNING("CShopDlg::OnXGBillAck", "bill answer without a bill of this dialog; ignored");
        return;
    }
    m_requestOut = 0;
    Box(1, shop_buy::BillAnswerText(result));
    Close();
}
