// The pack dialog: a set's six contents on their viewers with their counts, its price options by
// the shop's currency filter, and its purchase by the player or a friend's bill.
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "dialog/DialogControls.h"
#include "system/PackTable.h"
#include "dialog/shop/ShopPackDlg.h"
#include "dialog/shop/ShopPurchaseRules.h"

namespace {

// While the shop shows this category, the M options are listed even without the M filter. Only the
// points filter comes before it.
constexpr uint32_t kPackFeaturedCategory = 61000;
// Sets of this category get no upgrade percentage on their M options, at any level.
constexpr uint32_t kPackNoUpgradeCategory = 200;
// An itemId with this value marks one of the six places as unused, so it gets no count label.
constexpr int32_t kPackEmptyPlace = 0x7FFFFFFF;
// Indexed by payment mode in OnPackPayModeSelect, so the order has to follow PAY_SELF and
// PAY_FRIEND.
constexpr const char* kPackPayments[] = {"自己支付", "好友支付"};

// Flips the control from its own current state. Controls that open together therefore have to
// start out alike, which is why the handlers hide them in pairs. A missing control is ignored.
void PackToggle(const std::string& name) {
    if (Ctl2D::CCtlBase* control = FindControl(name)) control->Show(!control->IsShown());
}

void PackUncheck(const std::string& name) {
    if (auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) button->SetChecked(false);
}

// A missing button, or a control of another type, counts as unchecked.
bool PackChecked(const std::string& name) {
    const auto* button = dynamic_cast<const Ctl2D::CCtl3StateButton*>(FindControl(name));
    return button && button->IsChecked();
}

}  // namespace

namespace shop_pack {

// Without an upgrade the amount is the price at the given discount. With one, level 0 gives no
// preview and leaves amount untouched. From level 11 the percentage applies, except for category
// 200, and otherwise the plain price stands. For upgrade 80 and price 500, level 12 gives 400 and
// level 5 gives 500.
bool MPreview(const ListingInputs& in, uint32_t setCategory, int32_t price, float discount, int64_t& amount) {
    if (in.upgrade == 0) {
        amount = shop_buy::DiscountedPrice(price, discount);
        return true;
    }
    if (in.level == 0) return false;
    const bool upgraded = in.level >= 11 && setCategory != kPackNoUpgradeCategory;
    // The percentage is widened to 64 bits before it is multiplied, so a large price cannot
    // overflow. The division drops the fraction: 85 percent of 99 is 8415 / 100, which gives 84.
    amount = upgraded ? int64_t{in.upgrade} * price / 100 : price;
    return true;
}

// The order of the tests is the rule: points filter first, then the featured category, then the M
// filter, and G for the rest. It works from its arguments alone, and the caller does the drawing.
Listing ListOptions(const ListingInputs& in, uint32_t setCategory, int32_t firstPrice, bool hasFirst) {
    Listing out;
    // The defaults already say what is needed here: the set's own price, full discount value and
    // no preview.
    if (in.pointsFilter) return out;
    if (in.category == kPackFeaturedCategory) {
        out.listed = Listed::M;
        out.preview = hasFirst;
        out.kind = 1;
        // The upgrade percentage applies here without a look at level or set category.
        // out.discount stays at 10.0, so the option texts show the full price.
        out.amount = in.upgrade != 0 ? int64_t{in.upgrade} * firstPrice / 100 : firstPrice;
        return out;
    }
    if (in.mFilter) {
        out.listed = Listed::M;
        out.kind = 1;
        // The upgrade percentage is turned into the discount scale, so 85 becomes about 8.5. Below
        // level 11 only a package takes the shop's discount. All other cases stay at 10.0,
        // including level 11 and above without an upgrade.
        if (in.level >= 11 && in.upgrade != 0 && setCategory != kPackNoUpgradeCategory)
            out.discount = static_cast<float>(in.upgrade) * 0.1f + 0.0000001f;
        else if (in.level < 11 && setCategory == CShopPackDlg::PACKAGE_CATEGORY)
            out.discount = in.shopDiscount;
        // The test for a first option comes first, so the placeholder price of an empty list is
        // never previewed.
        out.preview = hasFirst && MPreview(in, setCategory, firstPrice, out.discount, out.amount);
        return out;
    }
    out.listed = Listed::G;
    out.preview = hasFirst;
    // For G options the upgrade counts at any level: 80 percent of 500 previews 400.
    out.amount = in.upgrade != 0 ? int64_t{in.upgrade} * firstPrice / 100 : firstPrice;
    return out;
}

// GetPriceText takes no currency argument, so the wanted one is set on a copy and the caller's set
// stays unchanged. Only the CItemInfo part is copied, without the six pieces.
std::string OptionText(const CItemInfo& set, bool mOption, int index, float discount) {
    CItemInfo priced = set;
    priced.currency = mOption ? 1 : 0;
    return priced.GetPriceText(index, discount);
}

}  // namespace shop_pack

CShopPackDlg::CShopPackDlg(const CItemSetInfo& set, IShopOwner* owner) : CShopDlg(&set, owner, 0), m_set(set) {
    // The set's own record is the goods id until prices are listed, and remains so when the listed
    // currency has no options.
    m_goodsId = set.recordId;
    // A set is no single item to wear after the purchase.
    m_hasItem = 0;
}

// Collected anew at each call, so a choice made later sees the current level and discounts, not
// those from when the dialog opened.
shop_pack::ListingInputs CShopPackDlg::Inputs() const {
    const ShopDlgContext context = Context();
    shop_pack::ListingInputs in;
    in.pointsFilter = context.currency == 1020;
    in.mFilter = context.currency == 255;
    in.category = context.category;
    in.upgrade = context.upgradeDiscount;
    // Without the player's data the level stays 0, and MPreview then gives no preview while an
    // upgrade is set. The level is refreshed before it is read, since the threshold of 11 depends
    // on it.
    if (CPlayerInfo* own = Own()) {
        own->UpdateLevel();
        in.level = own->level;
    }
    in.shopDiscount = context.discount;
    return in;
}

// Builds the screen first, then binds handlers and sets the starting state: lists closed, payer
// fields locked and the player paying. Prices and contents come last because they write into
// controls of the finished layout.
void CShopPackDlg::Create() {
    SelectPack("Datas\\UI.bin");
    m_layout = "ShopDlg\\ShopPackDlg.xml";
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateDialogScreen(m_layout.c_str(), true);
    ResetPack();
    BindCommonControls();
    if (auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Friend_List")))
        list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CShopPackDlg::OnPackFriendPicked));
    BindClick("FriendList", this, &CShopPackDlg::OnPackFriendsToggle);
    DisableControl("FriendList");
    HideControl("Friend");
    // This control and Friend open and close as a pair, so both have to start hidden for the
    // toggles to stay in step.
    HideControl("Friend_List_Map");
    DisableControl("PaiderName");
    BindClick("price", this, &CShopPackDlg::OnPackPriceToggle);
    if (auto* prices = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("price_list"))) {
        prices->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CShopPackDlg::OnPackPriceSelect));
        prices->Show(false);
    }
    PackUncheck("payment");
    BindClick("payment", this, &CShopPackDlg::OnPackPaymentToggle);
    // Only a set in currency 1 offers the choice of payer. For others the list stays out of reach
    // and the player pays.
    ShowControl("payment", m_set.currency == 1);
    SetLabelText("curpayment", kPackPayments[0]);
    if (auto* payments = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("payment_list"))) {
        payments->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CShopPackDlg::OnPackPayModeSelect));
        // Vouchers pay for single items: a set offers the player and a friend.
        payments->SetButtonCount(2);
        SetListEntry("payment_list", 0, kPackPayments[0]);
        SetListEntry("payment_list", 1, kPackPayments[1]);
        payments->Show(false);
    }
    ShowControl("Win_BG_PayWithoutRoll", true);
    HideControl("Win_BG_PayWithRoll");
    if (auto* ok = dynamic_cast<Ctl2D::CCtlButton*>(BindClick("ok", this, &CShopPackDlg::OnPackOkClick)))
        ok->m_bCommandSoundOn = 0;
    SetLabelText("ItemName", m_set.name);
    // Full price is the starting value because ListPrices returns early under the points filter
    // without setting a discount.
    m_discount = 10.0f;
    ListPrices();
    ShowContents(m_set, Context().maleShown);
    FillFriendList();
}

// Static, so that the gift dialog can show its own set with it. It reaches the controls by name,
// so the layout has to exist before the call.
void CShopPackDlg::ShowContents(const CItemSetInfo& set, bool male) {
    // All labels are hidden first and shown one by one below, so a place that is skipped shows no
    // count.
    HideControlRange("num_", 1, CONTENTS);
    // Suits and recent sets show their contents without counts.
    if (set.category == PACKAGE_CATEGORY)
        for (int i = 0; i < CONTENTS; ++i) {
            const CItemInfo& piece = set.pieces[i];
            // An unused place and a count of -1 both leave the label hidden.
            if (static_cast<int32_t>(piece.itemId) == kPackEmptyPlace || piece.count == -1) continue;
            // Controls are numbered from 1 and pieces from 0, so pieces[2] with count 5 shows "x
            // 5" in num_3.
            const std::string name = "num_" + std::to_string(i + 1);
            SetLabelText(name, "x " + std::to_string(piece.count));
            ShowControl(name, true);
        }
    // The viewers are filled for all six places and for sets of every category, unlike the counts.
    for (int i = 0; i < CONTENTS; ++i)
        if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvatarItem" + std::to_string(i + 1)))) {
            view->SetViewMode(0);
            view->ShowItem(static_cast<int32_t>(set.pieces[i].itemId), male ? 1 : 0);
        }
}

// Chooses the options, lets ListOptions decide on discount and preview, then writes the entries
// and preselects the first. Leaves m_goodsId, m_discount and m_optionCount ready for a purchase
// without a pick.
void CShopPackDlg::ListPrices() {
    const shop_pack::ListingInputs in = Inputs();
    // ListOptions needs the first price before it can answer, so its choice between M and G is
    // repeated here. The two must be changed together, or the texts and the preview would come
    // from different options. Featured together with the points filter also gives true, but then
    // the Own branch returns before the options are used.
    const bool mListed = in.category == 61000 || (!in.pointsFilter && in.mFilter);
    const std::vector<PriceOption>& options = mListed ? m_set.optionsM : m_set.optionsG;
    // An empty list passes price 0 with hasFirst false, and the flag keeps that 0 from being
    // previewed.
    const shop_pack::Listing listing =
        shop_pack::ListOptions(in, m_set.category, options.empty() ? 0 : options.front().price, !options.empty());
    // The points filter has no options to choose from, so the button that opens the list goes too.
    if (listing.listed == shop_pack::Listed::Own) {
        SetCurPrice(m_set.GetPriceText(-1, 10.0f));
        m_goodsId = m_set.recordId;
        HideControl("price");
        return;
    }
    m_discount = listing.discount;
    // Gift mode and G options show their texts at 10.0. An upgrade on a G option appears only in
    // the balance: with upgrade 80 and price 500 the text is made at 10.0 and the preview is 400.
    const bool fullTexts = ShopGiftMode() != 0 || listing.listed == shop_pack::Listed::G;
    for (size_t k = 0; k < options.size(); ++k) {
        const std::string text =
            shop_pack::OptionText(m_set, mListed, static_cast<int>(k), fullTexts ? 10.0f : m_discount);
        SetListEntry("price_list", static_cast<int>(k), text);
        // All options get an entry, but only the first one sets the goods id and the current
        // price.
        if (k != 0) continue;
        m_goodsId = options[0].recordId;
        SetCurPrice(text);
    }
    if (listing.preview) ShowBalanceAfter(listing.kind, listing.amount);
    m_optionCount = static_cast<int>(options.size());
    SetListCount("price_list", m_optionCount);
}

// Goes by the set's own currency, while the list was filled by the shop's filter, so the index has
// to fit both the buttons and the set's options. A refused choice changes nothing and leaves the
// list open.
void CShopPackDlg::OnPackPriceSelect(Ctl2D::CCtlElement*, uint32_t index) {
    const auto* prices = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("price_list"));
    if (!prices || index >= prices->GetButtons().size()) return;
    const shop_pack::ListingInputs in = Inputs();
    const int k = static_cast<int>(index);
    std::string text;
    if (m_set.currency == 1 && index < m_set.optionsM.size()) {
        const PriceOption& option = m_set.optionsM[index];
        m_goodsId = option.recordId;
        // Only a package takes the shop's discount afresh. Other sets keep the value ListPrices
        // stored.
        if (m_set.category == PACKAGE_CATEGORY) m_discount = in.shopDiscount;
        text = shop_pack::OptionText(m_set, true, k, m_discount);
        int64_t amount = 0;
        // When MPreview has no amount, the balance stays as it was, although the goods id and
        // price text change.
        if (shop_pack::MPreview(in, m_set.category, option.price, m_discount, amount)) ShowBalanceAfter(KIND_M, amount);
    } else if (m_set.currency == 0 && index < m_set.optionsG.size()) {
        const PriceOption& option = m_set.optionsG[index];
        m_goodsId = option.recordId;
        text = shop_pack::OptionText(m_set, false, k, ShopGiftMode() ? 10.0f : m_discount);
        // The upgrade percentage is taken in 64 bits and rounded down, as in ListOptions, so
        // choosing the first entry again previews the same amount.
        ShowBalanceAfter(KIND_G, in.upgrade != 0 ? int64_t{in.upgrade} * option.price / 100 : option.price);
    } else {
        // The list outgrew the set's own options: no choice past them.
        return;
    }
    SetCurPrice(text);
    HideControl("price_list");
}

// Opening one list closes the others, so they do not lie over each other.
void CShopPackDlg::OnPackPriceToggle(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    PackToggle("price_list");
    HideControl("payment_list");
    PackUncheck("payment");
    // OnPackPaymentToggle locks the payer fields while its button is checked. This handler
    // unchecks that button, so in friend mode it has to unlock them again.
    if (m_payMode == PAY_FRIEND) {
        EnableControl("PaiderName", true);
        EnableControl("FriendList", true);
    }
    HideControl("Friend");
    HideControl("Friend_List_Map");
}

void CShopPackDlg::OnPackPaymentToggle(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    PackToggle("payment_list");
    for (const char* name : {"price_list", "Friend", "Friend_List_Map"}) HideControl(name);
    // The payer's name can be edited in friend mode while the payment button is unchecked. With
    // the button checked the fields are locked until a mode is picked or the price button is
    // pressed.
    const bool named = m_payMode == PAY_FRIEND && !PackChecked("payment");
    EnableControl("PaiderName", named);
    EnableControl("FriendList", named);
}

// Both friend controls are flipped separately. They stay together because the other handlers hide
// them as a pair.
void CShopPackDlg::OnPackFriendsToggle(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    PackToggle("Friend");
    PackToggle("Friend_List_Map");
    HideControl("payment_list");
    HideControl("price_list");
}

// Column 0 holds the name. Without the list the name stays empty and the payer box is cleared.
void CShopPackDlg::OnPackFriendPicked(Ctl2D::CCtlElement*, int32_t row) {
    auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Friend_List"));
    std::string name;
    if (list) list->GetItemText(row, 0, name);
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("PaiderName"))) edit->SetText(name.c_str());
    HideControl("Friend");
    HideControl("Friend_List_Map");
}

void CShopPackDlg::OnPackPayModeSelect(Ctl2D::CCtlElement*, uint32_t index) {
    // Also guards kPackPayments, which has entries for these two modes and none for vouchers.
    if (index > PAY_FRIEND) return;
    // Going back to self payment clears the name, so an earlier payer does not reappear when
    // friend mode is chosen again.
    if (index == PAY_SELF) {
        if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("PaiderName"))) edit->SetText("");
        DisableControl("PaiderName");
        DisableControl("FriendList");
    } else {
        EnableControl("PaiderName", true);
        EnableControl("FriendList", true);
    }
    SetLabelText("curpayment", kPackPayments[index]);
    ShowControl("Win_BG_PayWithoutRoll", true);
    HideControl("Win_BG_PayWithRoll");
    // OnPackOkClick decides by this value between a bill and a purchase, whatever the label shows.
    m_payMode = static_cast<uint8_t>(index);
    PackUncheck("payment");
    HideControl("payment_list");
}

void CShopPackDlg::OnPackOkClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    // While a request is unanswered a further press does nothing.
    if (!IsPress(code) || m_requestOut) return;
    // The bill names the friend from PaiderName. The purchase has the field order of
    // CShopDlg::SendBuy, with the recommendation, voucher count and H-coin flag at zero.
    if (m_payMode == PAY_FRIEND)
        SendGuarded(plat::CMsg(MSG_BILL_REQ) << EditText("PaiderName") << m_goodsId);
    else
        SendGuarded(plat::CMsg(MSG_BUY_REQ) << m_goodsId << uint8_t{0} << uint8_t{0} << uint32_t{0});
}

// Only the viewers follow activation. The count labels stay as ShowContents left them.
void CShopPackDlg::Activate() { ShowControlRange("AvatarItem", 1, CONTENTS, true); }

void CShopPackDlg::Deactivate() { HideControlRange("AvatarItem", 1, CONTENTS); }

// Purchase and bill answers go to the shared CShopDlg handlers, which serve the on-sale dialog as
// well.
void CShopPackDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_FRIEND_LIST_ACK: FillFriendList(); break;
    case MSG_BUY_ACK: OnXGBuyAck(msg, false); break;
    case MSG_BILL_ACK: OnXGBillAck(msg); break;
    default: break;
    }
}

// --- the pack gift dialog ---------------------------------------------------------------------------

CShopPackGiftDlg::CShopPackGiftDlg(const CItemSetInfo& set, IShopOwner* owner) : CShopDlg(&set, owner, 0), m_set(set) {
    // Stands until ListGiftPrices picks an option, and stays when there is none. As in the pack
    // dialog, a set is no single item to wear.
    m_goodsId = set.recordId;
    m_hasItem = 0;
    m_receiverFields = 1;
}

// Unlike the pack dialog there is no choice of payer, so PlayerName is the receiver here and is
// open for typing from the start.
void CShopPackGiftDlg::Create() {
    SelectPack("Datas\\UI.bin");
    m_layout = "ShopDlg\\ShopPackGiftDlg.xml";
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateDialogScreen(m_layout.c_str(), true);
    ResetPack();
    BindCommonControls();
    for (const char* box : {"PlayerName", "Title", "Content"}) EnableControl(box, true);
    // The message is written over several lines.
    if (auto* content = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("Content")))
        if (Ctl2D::CEditEngine* engine = content->GetEngine()) engine->SetSingleLine(false);
    if (auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Friend_List")))
        list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CShopPackGiftDlg::OnPackGiftFriendPicked));
    BindClick("FriendList", this, &CShopPackGiftDlg::OnPackGiftFriendsToggle);
    ShowControl("FriendList", true);
    HideControl("Friend");
    HideControl("ShopPackDlgMap");
    BindClick("price", this, &CShopPackGiftDlg::OnPackGiftPriceToggle);
    if (auto* prices = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("price_list"))) {
        prices->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(
            Ctl2D::MakeDelegate(this, &CShopPackGiftDlg::OnPackGiftPriceSelect));
        prices->Show(false);
    }
    if (auto* ok = dynamic_cast<Ctl2D::CCtlButton*>(BindClick("ok", this, &CShopPackGiftDlg::OnPackGiftOkClick)))
        ok->m_bCommandSoundOn = 0;
    SetLabelText("ItemName", m_set.name);
    // ListGiftPrices changes the discount only for packages under the M filter, so full price has
    // to be in place before the call.
    m_discount = 10.0f;
    ListGiftPrices();
    CShopPackDlg::ShowContents(m_set, Context().maleShown);
    FillFriendList();
}

// Uses the same sources as the pack dialog: points show the set's own price, the featured category
// or filter 255 list M, the rest G. The upgrade percentage plays no part, since gifts are paid in
// full.
void CShopPackGiftDlg::ListGiftPrices() {
    const ShopDlgContext context = Context();
    if (context.currency == 1020) {
        SetCurPrice(m_set.GetPriceText(-1, 10.0f));
        m_goodsId = m_set.recordId;
        HideControl("price");
        return;
    }
    const bool featured = context.category == kPackFeaturedCategory;
    const bool mListed = featured || context.currency == 255;
    // With filter 255 and a shop discount of 8.0, a package of category 14000 gets 8.0, while a
    // suit keeps 10.0. In the featured category a package keeps 10.0 too.
    if (mListed && !featured && m_set.category == CShopPackDlg::PACKAGE_CATEGORY) m_discount = context.discount;
    const std::vector<PriceOption>& options = mListed ? m_set.optionsM : m_set.optionsG;
    // In gift mode, and for G options, the texts show the full price whatever m_discount holds.
    const float shown = ShopGiftMode() != 0 || !mListed ? 10.0f : m_discount;
    for (size_t k = 0; k < options.size(); ++k) {
        const std::string text = shop_pack::OptionText(m_set, mListed, static_cast<int>(k), shown);
        SetListEntry("price_list", static_cast<int>(k), text);
        if (k != 0) continue;
        m_goodsId = options[0].recordId;
        SetCurPrice(text);
        // The giver pays the price; only a package's M options take the mall's discount.
        const bool discounted = mListed && !featured;
        ShowBalanceAfter(mListed ? KIND_M : KIND_G,
                         discounted ? shop_buy::DiscountedPrice(options[0].price, m_discount) : options[0].price);
    }
    // Counts what was written above, so the list offers no entries left over from the layout.
    m_optionCount = static_cast<int>(options.size());
    SetListCount("price_list", m_optionCount);
}

// Follows the set's own currency like the pack dialog's handler, but previews without the upgrade
// percentage: an M option at m_discount, a G option at its plain price.
void CShopPackGiftDlg::OnPackGiftPriceSelect(Ctl2D::CCtlElement*, uint32_t index) {
    const auto* prices = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("price_list"));
    // A list that is missing, or an index past its buttons, is refused before any state changes.
    if (!prices || index >= prices->GetButtons().size()) return;
    const int k = static_cast<int>(index);
    std::string text;
    if (m_set.currency == 1 && index < m_set.optionsM.size()) {
        const PriceOption& option = m_set.optionsM[index];
        m_goodsId = option.recordId;
        // The shop's discount is read again at the moment of choosing. Sets that are no package
        // keep the 10.0 from Create.
        if (m_set.category == CShopPackDlg::PACKAGE_CATEGORY) m_discount = Context().discount;
        text = shop_pack::OptionText(m_set, true, k, m_discount);
        ShowBalanceAfter(KIND_M, shop_buy::DiscountedPrice(option.price, m_discount));
    } else if (m_set.currency == 0 && index < m_set.optionsG.size()) {
        const PriceOption& option = m_set.optionsG[index];
        m_goodsId = option.recordId;
        text = shop_pack::OptionText(m_set, false, k, ShopGiftMode() ? 10.0f : m_discount);
        ShowBalanceAfter(KIND_G, option.price);
    } else {
        // The list outgrew the set's own options: no choice past them.
        return;
    }
    SetCurPrice(text);
    HideControl("price_list");
}

// The two friend controls are flipped together and the price list gives way. The other handlers
// hide both, which keeps them in step.
void CShopPackGiftDlg::OnPackGiftFriendsToggle(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    PackToggle("Friend");
    PackToggle("ShopPackDlgMap");
    HideControl("price_list");
}

// Copies the name from column 0 into the receiver box, replacing what was typed. Without the list
// the box is emptied.
void CShopPackGiftDlg::OnPackGiftFriendPicked(Ctl2D::CCtlElement*, int32_t row) {
    auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Friend_List"));
    std::string name;
    if (list) list->GetItemText(row, 0, name);
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("PlayerName"))) edit->SetText(name.c_str());
    HideControl("Friend");
    HideControl("ShopPackDlgMap");
}

void CShopPackGiftDlg::OnPackGiftPriceToggle(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    PackToggle("price_list");
    HideControl("Friend");
    HideControl("ShopPackDlgMap");
}

void CShopPackGiftDlg::OnPackGiftOkClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code) || m_requestOut) return;
    // The question comes first; the name and message are checked when the gift would go.
    if (Context().upgradeDiscount != 0)
        AskFullPriceGift([this] { SendPackGift(); });
    else
        SendPackGift();
}

// Reads the boxes when the gift is about to go, so it sends the text as it stands then, not as it
// was when OK was pressed.
void CShopPackGiftDlg::SendPackGift() {
    const std::string receiver = EditText("PlayerName");
    const std::string title = EditText("Title");
    const std::string message = EditText("Content");
    // An empty refusal means the gift may go. Receiver and message are checked, the title is not.
    // After a refusal the dialog stays open with the typed text.
    const std::string refusal = GiftRefusal(receiver, message);
    if (!refusal.empty()) {
        Box(1, refusal);
        return;
    }
    // The order of the fields is the message format: receiver, title, message, goods id and a
    // closing zero byte.
    SendGiftRequest(plat::CMsg(MSG_GIFT_REQ) << receiver << title << message << m_goodsId << uint8_t{0});
}

void CShopPackGiftDlg::Activate() { ShowControlRange("AvatarItem", 1, CShopPackDlg::CONTENTS, true); }

void CShopPackGiftDlg::Deactivate() { HideControlRange("AvatarItem", 1, CShopPackDlg::CONTENTS); }

// This dialog sends neither purchases nor bills, so only the gift answer and the friend list
// concern it.
void CShopPackGiftDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_FRIEND_LIST_ACK: FillFriendList(); break;
    case MSG_GIFT_ACK: OnXGGiftAck(msg, false); break;
    default: break;
    }
}
