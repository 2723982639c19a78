// The mall's purchase dialogs: the base every shop dialog shares (labels, balances, friend list,
// the answers to purchases and bills) and the buy dialog for one catalogue item in its three
// layouts: ordinary items, pets (with a naming step) and gold-leaf items.
// ShopDlg.cpp: the base, the layouts and the price list; ShopPayModes.cpp: the payment modes,
// the OK checks, vouchers and bills; ShopPurchaseAnswers.cpp: 5003, 59001 and the wear question.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "DlgBase.h"
#include "data/ItemInfo.h"
#include "dialog/shop/ShopPurchaseRules.h"
#include "platform/net/Msg.h"

class CPlayerInfo;

namespace Ctl2D {
class CCtlElement;
class CCtlLabel;
}  // namespace Ctl2D

// The mall's choices and values its dialogs price and send by, read when they need them.
struct ShopDlgContext {
    float discount = 10.0f;        // discount card or partner discount, tenths
    bool partnerDiscount = false;  // the discount is the partner's
    int voucherCount = 0;          // vouchers the player holds
    int currency = 255;            // the currency filter: 0 G, 255 M, 1020 P, 1530 jj
    uint32_t category = 0;         // the shown category
    bool maleShown = true;         // the "male" button
    int32_t saleBuyLimit = 0;      // the flash sale's per-person limit
    uint8_t upgradeDiscount = 0;   // the own one-time upgrade discount, percent
    uint32_t discountCardId = 0;
};

// What opens the dialogs: the mall.
class IShopOwner {
public:
    virtual ~IShopOwner() = default;
    virtual ShopDlgContext ShopContext() const = 0;
    // A purchase went through: the one-time upgrade discount is used up.
    virtual void ClearUpgradeDiscount() = 0;
};

// Set by the grid's gift buttons and cleared by its buy buttons: the dialogs then list full
// prices.
uint8_t& ShopGiftMode();

class CShopDlg : public CDlgBase {
public:
    static constexpr uint16_t MSG_BUY_REQ = 5002, MSG_BUY_ACK = 5003;
    static constexpr uint16_t MSG_GIFT_REQ = 5008, MSG_GIFT_ACK = 5009;
    static constexpr uint16_t MSG_BILL_REQ = 5016, MSG_BILL_ACK = 5017;
    static constexpr uint16_t MSG_RUSH_BUY_REQ = 59000, MSG_RUSH_BUY_ACK = 59001;
    static constexpr uint16_t MSG_RUSH_GIFT_REQ = 59006, MSG_RUSH_GIFT_ACK = 59007;
    static constexpr uint16_t MSG_FRIEND_LIST_ACK = 2032, MSG_BALANCE_REQ = 2086;
    static constexpr uint16_t MSG_SHOP_REFRESH_REQ = 5028, MSG_VOUCHER_INFO_REQ = 63442;
    static constexpr uint16_t MSG_USE_ITEM2_REQ = 7002;
    static constexpr int KIND_G = 0, KIND_M = 1;
    static constexpr uint8_t PAY_SELF = 0, PAY_FRIEND = 1, PAY_VOUCHER = 2;

    // The buy dialog. The item is copied: the catalogue may rebuild its rows while it is open.
    CShopDlg(uint8_t petFlag, const CItemInfo* item, IShopOwner* owner, uint8_t goldLeaf, int section,
             int32_t flashPrice);
    ~CShopDlg() override;

    void Activate() override;
    void Deactivate() override;
    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }

    void SetRecommended(bool recommended) { m_recommended = recommended ? 1 : 0; }

    uint32_t GetGoodsId() const { return m_goodsId; }
    uint8_t GetPayMode() const { return m_payMode; }
    uint8_t GetVoucherCount() const { return m_voucherCount; }
    int32_t GetVoucherPrice() const { return m_voucherPrice; }
    bool CanAfford() const { return m_canAfford != 0; }
    int GetOptionCount() const { return m_optionCount; }
    float GetDiscount() const { return m_discount; }
    // A purchase, bill or gift was sent and its answer has not come.
    bool IsRequestOut() const { return m_requestOut != 0; }
    const CItemInfo& GetItem() const { return m_item; }
    const std::string& GetLayout() const { return m_layout; }

protected:
    // For the dialogs built on this one: they store their own arguments.
    CShopDlg(const CItemInfo* item, IShopOwner* owner, int32_t flashPrice);

    ShopDlgContext Context() const;
    static CPlayerInfo* Own();
    shop_buy::PricingInputs Pricing() const;
    // Labels, balances, cancel and close.
    void BindCommonControls();
    // The balance of kind 0 (G) or 1 (M) after paying `price`, red when below nothing.
    void ShowBalanceAfter(int kind, int64_t price);
    void FillFriendList();
    // A request the guard dropped (the player gave up on the password) gets no answer: OK works
    // again and the main screen comes back.
    void WatchGuard();
    // The request still waits in the password box: no answer can be its own yet.
    bool AwaitingPassword() const;
    // Called once the guard dropped the request: what the dialog set up for its answer goes back.
    virtual void OnRequestDropped() {}
    void OnFriendPicked(Ctl2D::CCtlElement* source, int32_t row);
    void OnCancelClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // Through the security password guard; OK is ignored from now until the answer or close.
    void SendGuarded(const plat::CMsg& request);
    // The item's view, the friends, the flash price and OK, after the prices.
    void FinishCreate();
    // The flash-sale line of `CurPrice` and the M balance after the flash price.
    void ShowFlashPrice();
    // Opens a box of the kind with the text; null without a UI.
    static class CNoticeDlg* Box(int kind, const std::string& text);
    std::string EditText(const std::string& name) const;
    static void SetCurPrice(const std::string& text);
    // Entry `index` of a combo list; nothing for an entry the list does not have.
    static void SetListEntry(const std::string& combo, int index, const std::string& text);
    static void SetListCount(const std::string& combo, int count);

    // The buy dialog's toggles and payment list, shared with the on-sale dialog.
    void OnPriceToggle(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPaymentToggle(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFriendListToggle(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPaymentListSelect(Ctl2D::CCtlElement* source, uint32_t index);
    void OnXGBuyAck(plat::CMsg& msg, bool rush);
    void OnXGBillAck(plat::CMsg& msg);
    void OnWearAnswer(int answer);

    // The pieces every gift dialog shares (ShopGiftPieces.cpp).
    // The upgrade discount never pays for a gift: the full-price question, and `send` on Yes
    // while no gift is out.
    void AskFullPriceGift(std::function<void()> send);
    // Why a receiver and message cannot go; empty when they can.
    static std::string GiftRefusal(const std::string& receiver, const std::string& message);
    // Through the guard; the main screen waits for the answer only once a gift is on its way.
    void SendGiftRequest(const plat::CMsg& request);
    // 5009 and 59007: the answer's text; a success asks for the balance and closes.
    void OnXGGiftAck(plat::CMsg& msg, bool rush);

    CItemInfo m_item;
    uint8_t m_hasItem = 0;
    IShopOwner* m_owner = nullptr;
    uint8_t m_petFlag = 0;
    uint8_t m_goldLeaf = 0;
    int m_section = 0;
    int32_t m_flashPrice = 0;
    uint32_t m_goodsId = 0;
    float m_discount = 10.0f;
    int m_optionCount = 0;
    uint8_t m_payMode = PAY_SELF;
    uint32_t m_hCoin = 0;
    std::string m_petName;
    uint8_t m_voucherCount = 0;
    int32_t m_voucherPrice = 0;
    uint8_t m_sentToHouse = 0;
    uint8_t m_canAfford = 1;
    uint8_t m_recommended = 0;
    uint8_t m_receiverFields = 0;
    uint8_t m_requestOut = 0;
    // The request waits in the security password guard under this ticket.
    uint8_t m_heldByGuard = 0;
    uint32_t m_guardTicket = 0;
    uint32_t m_wearItem = 0;
    std::string m_layout;
    Ctl2D::CCtlLabel* m_gCount = nullptr;
    Ctl2D::CCtlLabel* m_mCount = nullptr;
    // Answer callbacks of the boxes the dialog opens check it is still there.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

private:
    void BindBuyControls();
    void FillPrices();
    void FillOption(const PriceOption& option, int index, bool mOption, bool first);
    void OnPriceListSelect(Ctl2D::CCtlElement* source, uint32_t index);
    void OnOkClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPetNameOk(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnVoucherOneClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnVoucherTwoClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnVoucherCancel(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void AskVoucher(int vouchers);
    void OnVoucherAnswer(int answer);
    void OnHCoinAnswer(int answer, bool pet);
    // The OK button after the flash-sale and naming steps.
    void ConfirmPurchase();
    void SendBuy(bool withHCoin, bool pet);
    void SendBill(bool pet);
    void SetVoucherEntry(bool enabled);
};
