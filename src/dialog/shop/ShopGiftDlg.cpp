/*
 * Builds the gift window for an item or a pet, prices its options and sends the gift request.
 * Create loads the layout, binds the controls and fills the price list before FinishCreate.
 * Filling the list and picking from it both store the option's id in m_goodsId, which SendGift
 * reads later. OK leads to SendGift, directly or through the full-price question, and the answer
 * comes back through OnMessage. m_pet selects the layout and switches several price rules and
 * checks.
 */
#include "dialog/shop/ShopGiftDlg.h"

#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/EditEngine.h"
#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

void GiftToggle(const std::string& name) {
    if (Ctl2D::CCtlBase* control = FindControl(name)) control->Show(!control->IsShown());
}

void GiftCloseBox() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseMessageBox();
}

}  // namespace

CShopGiftDlg::CShopGiftDlg(const CItemInfo* item, IShopOwner* owner, int32_t flashPrice)
    : CShopGiftDlg(item, owner, flashPrice, false) {}

CShopGiftDlg::CShopGiftDlg(const CItemInfo* item, IShopOwner* owner, int32_t flashPrice, bool pet)
    : CShopDlg(item, owner, flashPrice), m_pet(pet ? 1 : 0) {
    // Create reads this flag to show the friend button and to enable the name, title and message
    // boxes; with 0 they would be disabled.
    m_receiverFields = 1;
}

void CShopGiftDlg::Create() {
    m_goldLeaf = 0;
    SelectPack("Datas\\UI.bin");
    m_layout = m_pet ? "ShopDlg\\ShopPetGift.xml" : "ShopDlg\\ShopGiftDlg.xml";
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateDialogScreen(m_layout.c_str(), true);
    ResetPack();
    // Both start hidden because the friend button flips each one by its own state; if one started
    // shown, they would appear alternately instead of together.
    HideControl("Map1");
    HideControl("Friend");
    BindClick("FriendList", this, &CShopGiftDlg::OnGiftFriendToggle);
    ShowControl("FriendList", m_receiverFields != 0);
    // OnFriendPicked belongs to the base, so its member pointer has the base's type and the
    // delegate needs a CShopDlg pointer to match.
    if (auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Friend_List")))
        list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(static_cast<CShopDlg*>(this), &CShopGiftDlg::OnFriendPicked));
    for (const char* box : {"PlayerName", "Title", "Content"}) EnableControl(box, m_receiverFields != 0);
    // The message runs over several lines.
    if (auto* content = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("Content")))
        if (Ctl2D::CEditEngine* engine = content->GetEngine()) engine->SetSingleLine(false);
    BindCommonControls();
    if (auto* ok = dynamic_cast<Ctl2D::CCtlButton*>(BindClick("ok", this, &CShopGiftDlg::OnGiftOkClick)))
        ok->m_bCommandSoundOn = 0;
    SetLabelText("ItemName", m_item.name);
    BindClick("price", this, &CShopGiftDlg::OnGiftPriceToggle);
    if (auto* prices = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("price_list"))) {
        prices->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CShopGiftDlg::OnGiftPriceSelect));
        prices->Show(false);
    }
    if (m_pet) SetLabelText("function", shop_buy::PetAbilityText(m_item.itemId));
    FillGiftPrices();
    FinishCreate();
}

// Discounts are in tenths, so 10.0 is the full price. A plain gift paid by an M option gets no
// partner discount, and under the 255 filter the two half cards give nothing either. Pets and G
// options pass the partner flag on to CurrencyRule instead.
float CShopGiftDlg::GiftDiscount(bool mOption) const {
    const ShopDlgContext context = Context();
    if (!m_pet && mOption) {
        if (context.partnerDiscount) return 10.0f;
        if (context.currency == 255 && (context.discountCardId == HALF_CARD_A || context.discountCardId == HALF_CARD_B))
            return 10.0f;
        return shop_buy::CurrencyRule(context.discount, false, m_item);
    }
    return shop_buy::CurrencyRule(context.discount, context.partnerDiscount, m_item);
}

void CShopGiftDlg::FillGiftPrices() {
    const ShopDlgContext context = Context();
    // These currencies sell the item under its own record id at one price, so the list button goes
    // away. m_optionCount is not set here, and a pet under 1530 goes on to the G options below.
    if (context.currency == 1020 || (!m_pet && context.currency == 1530)) {
        m_goodsId = m_item.recordId;
        SetCurPrice(m_item.GetPriceText(-1, 10.0f));
        HideControl("price");
        return;
    }
    // Category 61000 prices a plain gift by its M options at 10.0 whatever the filter says: with
    // currency 0 it still lists optionsM, not optionsG.
    const bool featured = !m_pet && context.category == 61000;
    const bool mOptions = featured || context.currency == 255;
    const std::vector<PriceOption>& options = mOptions ? m_item.optionsM : m_item.optionsG;
    const float discount = featured ? 10.0f : GiftDiscount(mOptions);
    // Gift mode changes only the listed text. With a discount of 8.0 the entries are written at
    // 10.0, while m_discount and the balance after payment still use 8.0.
    const float shown = ShopGiftMode() ? 10.0f : discount;
    for (size_t i = 0; i < options.size(); ++i) {
        const std::string text = m_item.GetPriceText(static_cast<int>(i), shown);
        SetListEntry("price_list", static_cast<int>(i), text);
        // Entries after the first only get their list text; the first is also the preselected
        // choice and sets the goods id, discount and balance. With no options none of these change
        // and the count becomes 0.
        if (i != 0) continue;
        m_goodsId = options[0].recordId;
        m_discount = discount;
        SetCurPrice(text);
        ShowBalanceAfter(mOptions ? KIND_M : KIND_G, shop_buy::DiscountedPrice(options[0].price, discount));
    }
    m_optionCount = static_cast<int>(options.size());
    SetListCount("price_list", m_optionCount);
}

void CShopGiftDlg::OnGiftPriceSelect(Ctl2D::CCtlElement*, uint32_t index) {
    const bool mItem = m_item.currency == 1;
    const std::vector<PriceOption>& options = mItem ? m_item.optionsM : m_item.optionsG;
    // The list was filled by the mall's filter but is read here by the item's own currency, so the
    // index must fit both the chosen options and the count that was filled.
    if (index >= options.size() || static_cast<int>(index) >= m_optionCount) return;
    const int i = static_cast<int>(index);
    // A choice in the plain gift dialog takes the M options' rule whatever the item's currency.
    const float discount = GiftDiscount(mItem || !m_pet);
    std::string text;
    if (mItem || m_item.currency == 0) {
        const PriceOption& option = options[index];
        m_goodsId = option.recordId;
        m_discount = discount;
        // The plain gift's M texts keep the gift discount even in gift mode.
        const bool full = ShopGiftMode() && (m_pet || !mItem);
        // Example in gift mode with a discount of 8.0: a plain M item is written at 8.0, a pet or
        // a G item at 10.0. The balance uses 8.0 in each case.
        text = m_item.GetPriceText(i, full ? 10.0f : discount);
        ShowBalanceAfter(mItem ? KIND_M : KIND_G, shop_buy::DiscountedPrice(option.price, discount));
    }
    SetCurPrice(text);
    HideControl("price_list");
}

void CShopGiftDlg::OnGiftFriendToggle(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    GiftToggle("Friend");
    GiftToggle("Map1");
    // The friend list and the price list exclude each other: toggling one hides the other.
    HideControl("price_list");
}

void CShopGiftDlg::OnGiftPriceToggle(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    GiftToggle("price_list");
    HideControl("Friend");
    HideControl("Map1");
}

// A press is ignored while a gift is out, so one gift cannot be sent twice. Without an upgrade
// discount it goes straight to SendGift.
void CShopGiftDlg::OnGiftOkClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code) || m_requestOut) return;
    if (Context().upgradeDiscount == 0) {
        SendGift();
        return;
    }
    if (!m_pet) {
        // Before the full-price question the receiver is asked for first.
        const std::string receiver = EditText("PlayerName");
        // The empty receiver is tested separately because GiftRefusal reports a long message
        // before a missing name.
        const std::string refusal =
            receiver.empty() ? std::string("请输入受赠者昵称") : GiftRefusal(receiver, EditText("Content"));
        if (!refusal.empty()) {
            GiftCloseBox();
            Box(1, refusal);
            return;
        }
    }
    AskFullPriceGift([this] { SendGift(); });
}

// Reads the boxes anew and repeats the checks, since it may run only after the full-price question
// is answered, when the text may have changed.
void CShopGiftDlg::SendGift() {
    const std::string receiver = EditText("PlayerName");
    const std::string title = EditText("Title");
    const std::string message = EditText("Content");
    if (!m_pet && shop_buy::IsHolidayGoods(m_goodsId)) {
        Box(1, "请购买后在游戏结束时赠送!");
        Close();
        return;
    }
    const std::string refusal = GiftRefusal(receiver, message);
    if (!refusal.empty()) {
        if (!m_pet && receiver.empty()) GiftCloseBox();
        Box(1, refusal);
        return;
    }
    plat::CMsg request(MSG_GIFT_REQ);
    // A flash sale sends the item's own record id, not the picked option, and has no closing byte;
    // the ungiftable check applies only to ordinary gifts.
    if (m_flashPrice != 0) {
        request = plat::CMsg(MSG_RUSH_GIFT_REQ);
        request << receiver << title << message << m_item.recordId;
    } else {
        if (!m_pet && shop_buy::IsUngiftableGoods(m_goodsId)) {
            Box(1, "此物品无法赠送!");
            return;
        }
        // One form of the request for both dialogs: the pet gift ends in the same 0 byte.
        request << receiver << title << message << m_goodsId << m_giftByte;
    }
    SendGiftRequest(request);
}

// Ordinary and flash answers share one handler, told apart by the flag. Other messages, purchase
// and bill answers included, are dropped here.
void CShopGiftDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_GIFT_ACK: OnXGGiftAck(msg, false); break;
    case MSG_RUSH_GIFT_ACK: OnXGGiftAck(msg, true); break;
    case MSG_FRIEND_LIST_ACK: FillFriendList(); break;
    default: break;
    }
}
