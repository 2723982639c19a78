// The rows the buy-all dialog and the shopping bag share: three slots over a scroll bar, the
// ticks and price choices, the totals, OK with the discount-card question and the batch answer.
#include "dialog/shop/ShopRowsDlg.h"

#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlScrollBar.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "dialog/DialogControls.h"
#include "system/PackTable.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "dialog/global/SecurityPassword.h"
#include "sound/SoundPlayer.h"
#include "system/RuntimeLog.h"

namespace {

constexpr int kRowsBoughtSound = 242;
constexpr const char* kRowsCardQuestion =
    "您装备有打折卡或者免费卡，全身购买将无法使用这些道具，确定按原价购买吗？";

// Slot 1 of "price" is "price1". The layout must number its controls from 0 in the same way, or
// the lookups find nothing.
std::string RowsSlotName(const char* prefix, int slot) { return prefix + std::to_string(slot); }

// SendBatch shuts the main screen. The answer, a dropped request or the destructor must open it
// again.
void RowsMainScreen(bool enable) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(enable);
}

}  // namespace

// The base gets no item of its own, as the goods are in the rows.
CShopRowsDlg::CShopRowsDlg(std::vector<CShopRow> rows, IShopOwner* owner)
    : CShopDlg(nullptr, owner, 0), m_rows(std::move(rows)) {}

CShopRowsDlg::~CShopRowsDlg() {
    // Closed with a purchase still out (the mall was left): the main screen is not left shut.
    if (m_requestOut && IsCreated()) RowsMainScreen(true);
}

// The pack must be selected before the screen is created and reset after it, and controls can be
// looked up only once the screen exists. FinishRows has to follow to fill the slots.
void CShopRowsDlg::CreateRows(const char* layout) {
    SelectPack("Datas\\UI.bin");
    m_layout = layout;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateDialogScreen(layout, true);
    ResetPack();
    BindCommonControls();
    HideControl("ShoppingMap");
    HideControl("Friend");
    // The member pointer has the type of the class that declares OnFriendPicked, so `this` is cast
    // to CShopDlg to match it.
    if (auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Friend_List")))
        list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(static_cast<CShopDlg*>(this), &CShopRowsDlg::OnFriendPicked));
    DisableControl("FriendList");
    DisableControl("PlayerName");
    if (auto* ok = dynamic_cast<Ctl2D::CCtlButton*>(BindClick("ok", this, &CShopRowsDlg::OnRowsOkClick)))
        ok->m_bCommandSoundOn = 0;
    for (int i = 0; i < SLOTS; ++i) {
        m_rowWindow[i] = FindControl(RowsSlotName("WinItem", i));
        // With fewer rows than slots the spare windows stay hidden.
        if (m_rowWindow[i]) m_rowWindow[i]->Show(static_cast<size_t>(i) < m_rows.size());
        m_rowSelect[i] = BindClick(RowsSlotName("select", i), this, &CShopRowsDlg::OnSelectClick);
        m_rowPriceButton[i] = BindClick(RowsSlotName("price", i), this, &CShopRowsDlg::OnRowPriceClick);
        m_rowPriceList[i] = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl(RowsSlotName("price_list", i)));
        if (m_rowPriceList[i]) {
            m_rowPriceList[i]->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(
                Ctl2D::MakeDelegate(this, &CShopRowsDlg::OnRowPriceSelect));
            // The lists start closed; OnRowPriceClick opens them.
            m_rowPriceList[i]->Show(false);
        }
    }
    m_itemScroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("ItemScroll"));
    if (m_itemScroll) {
        m_itemScroll->SetPageSize(1);
        m_itemScroll->SetRange(0, shop_rows::ScrollMax(m_rows.size()));
        m_itemScroll->SetPos(m_itemScroll->GetPos());
        // Attached after the range and position are set, so those calls cannot reach OnScroll
        // before the slots are ready.
        m_itemScroll->AddPosListener(Ctl2D::MakeDelegate(this, &CShopRowsDlg::OnScroll));
    }
}

// The totals come after ShowRows, which may set a stale choice back to the first option.
void CShopRowsDlg::FinishRows() {
    ShowRows(0);
    UpdateTotals();
    FillFriendList();
}

// Without a scroll bar slot i simply shows row i.
int32_t CShopRowsDlg::ScrollPos() const { return m_itemScroll ? m_itemScroll->GetPos() : 0; }

void CShopRowsDlg::OnScroll(Ctl2D::CCtlElement* source, int32_t position) {
    if (source == m_itemScroll) ShowRows(position);
}

// Slot i shows row first + i: with five rows and first at 2 the slots show rows 2, 3 and 4. Slots
// past the end are hidden, and each missing control is passed over.
void CShopRowsDlg::ShowRows(int32_t first) {
    bool reset = false;
    for (int i = 0; i < SLOTS; ++i) {
        // In 64 bits a position near the 32-bit limit cannot overflow, and a negative one is
        // caught by the test below.
        const int64_t r = int64_t{first} + i;
        if (r < 0 || r >= static_cast<int64_t>(m_rows.size())) {
            if (m_rowWindow[i]) m_rowWindow[i]->Show(false);
            continue;
        }
        CShopRow& row = m_rows[static_cast<size_t>(r)];
        if (m_rowWindow[i]) m_rowWindow[i]->Show(true);
        SetLabelText(RowsSlotName("ItemName", i), row.name);
        // Must be read before Chosen, which repairs the choice and so hides that it was out of
        // range. A row without options also counts as reset, which costs just one more update of
        // the totals.
        reset = reset || row.chosen >= row.options.size();
        const CShopRowOption* option = row.Chosen();
        SetLabelText(RowsSlotName("CurPrice", i), option ? option->text : std::string());
        if (auto* tick = dynamic_cast<Ctl2D::CCtl3StateButton*>(m_rowSelect[i])) tick->SetChecked(row.selected);
        if (Ctl2D::CCtlComboButton* list = m_rowPriceList[i]) {
            list->SetButtonCount(static_cast<int32_t>(row.options.size()));
            // Bounded by both lists, since the control may hold fewer buttons than were asked for.
            for (size_t k = 0; k < row.options.size() && k < list->GetButtons().size(); ++k)
                list->GetButtons()[k]->SetText(row.options[k].text);
        }
        ShowRowExtra(i, row);
    }
    if (reset) UpdateTotals();
}

// Empty slots are skipped so that a null source does not match one. The result is -1 for a foreign
// control, and callers must test it before using it as an index.
int CShopRowsDlg::SlotOf(const Ctl2D::CCtlElement* source, Ctl2D::CCtlBase* const (&slots)[SLOTS]) const {
    for (int i = 0; i < SLOTS; ++i)
        if (slots[i] && static_cast<const Ctl2D::CCtlElement*>(slots[i]) == source) return i;
    return -1;
}

// The row is the scroll position plus the slot: position 2 and slot 1 tick row 3. The state is
// copied from the box rather than flipped, so the row and the box cannot drift apart.
void CShopRowsDlg::OnSelectClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int slot = SlotOf(source, m_rowSelect);
    const int64_t r = int64_t{ScrollPos()} + slot;
    // Slot 0 stands in for -1 only to keep the array access in range; the next line returns in
    // that case.
    const auto* tick = dynamic_cast<Ctl2D::CCtl3StateButton*>(m_rowSelect[slot < 0 ? 0 : slot]);
    if (slot < 0 || !tick || r < 0 || r >= static_cast<int64_t>(m_rows.size())) return;
    m_rows[static_cast<size_t>(r)].selected = tick->IsChecked();
    // Runs before the totals, so that whatever it changes in the rows is counted.
    OnRowsTicked();
    UpdateTotals();
}

// The clicked slot's list is toggled and the others are closed, so at most one is open. The
// payment menu and the friend windows are closed as well.
void CShopRowsDlg::OnRowPriceClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int slot = SlotOf(source, m_rowPriceButton);
    if (slot < 0) return;
    for (int i = 0; i < SLOTS; ++i)
        if (m_rowPriceList[i]) m_rowPriceList[i]->Show(i == slot ? !m_rowPriceList[i]->IsShown() : false);
    if (auto* payment = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("payment"))) payment->SetChecked(false);
    for (const char* name : {"Friend", "ShoppingMap", "payment_list"}) HideControl(name);
    // CreateRows leaves these two controls disabled; here they are enabled only when a friend
    // pays.
    if (m_payMode == PAY_FRIEND) {
        EnableControl("PlayerName", true);
        EnableControl("FriendList", true);
    }
}

// SlotOf cannot serve here, as it takes an array of another pointer type. The index is tested
// against the buttons first and against the row's options below, because the two can differ in
// length.
void CShopRowsDlg::OnRowPriceSelect(Ctl2D::CCtlElement* source, uint32_t index) {
    int slot = -1;
    for (int i = 0; i < SLOTS; ++i)
        if (m_rowPriceList[i] && static_cast<Ctl2D::CCtlElement*>(m_rowPriceList[i]) == source) slot = i;
    if (slot < 0 || index >= m_rowPriceList[slot]->GetButtons().size()) return;
    const int64_t r = int64_t{ScrollPos()} + slot;
    if (r >= 0 && r < static_cast<int64_t>(m_rows.size())) {
        CShopRow& row = m_rows[static_cast<size_t>(r)];
        // A list longer than the row's options (it shrank) chooses the first.
        row.chosen = index < row.options.size() ? index : 0;
        const CShopRowOption* option = row.Chosen();
        SetLabelText(RowsSlotName("CurPrice", slot), option ? option->text : std::string());
        UpdateTotals();
    }
    // Closed even when the slot has no row behind it any more.
    m_rowPriceList[slot]->Show(false);
}

void CShopRowsDlg::SetNumber(const std::string& name, int64_t value) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))) label->SetText(std::to_string(value));
}

// The amounts paid are passed apart from the totals, so a caller can subtract discounted sums
// while the totals show full prices. A balance too small shows as negative: 100 coins less 250
// give -150.
void CShopRowsDlg::ShowBalances(int64_t gPaid, int64_t mPaid, const shop_rows::Totals& totals) {
    const CPlayerInfo* own = Own();
    SetNumber("G_count", (own ? int64_t{own->gCoins} : 0) - gPaid);
    SetNumber("M_count", (own ? int64_t{own->mCoins} : 0) - mPaid);
    SetNumber("G_Total", totals.g);
    SetNumber("M_Total", totals.m);
}

// A rate of 100 makes the discounted sums equal to the plain ones, so this shows what is left
// after paying full price.
void CShopRowsDlg::UpdateTotals() {
    const shop_rows::Totals totals = shop_rows::Sum(m_rows, 100);
    ShowBalances(totals.g, totals.m, totals);
}

// The goods and the rows they came from are fixed at this press, before any question: ticks
// changed while the box is open do not alter what is sent. A second press while a purchase is out
// does nothing.
void CShopRowsDlg::OnRowsOkClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code) || m_requestOut) return;
    m_goodsIds = shop_rows::TickedGoods(m_rows, &m_boughtRows);
    if (m_goodsIds.empty()) {
        Box(1, "请选择至少一件商品");
        return;
    }
    // The question concerns the player's own discount, so it is skipped when someone else pays or
    // the discount is 10, full price.
    if (m_payMode != PAY_SELF || Context().discount == 10.0f) return SendPurchase();
    CNoticeDlg* box = Box(6, kRowsCardQuestion);
    // The callback runs later and captures `this`, so it is wrapped together with m_alive. If no
    // box opens, nothing is sent.
    if (box) box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) { OnCardAnswer(answer); }));
}

// m_requestOut is tested again because a purchase may have gone out while the question was open.
void CShopRowsDlg::OnCardAnswer(int answer) {
    if (answer == CNoticeDlg::ANSWER_YES && !m_requestOut) SendPurchase();
}

// Both ways to buy, straight from OK and after a yes, pass through here.
void CShopRowsDlg::SendPurchase() { SendBatch(); }

// Undoes the disabling in SendBatch; without it the main screen would stay shut after a purchase
// that never went out.
void CShopRowsDlg::OnRequestDropped() { RowsMainScreen(true); }

// The message is a count followed by that many goods ids: two goods make three 32-bit values. The
// main screen is shut before the send, so an OnRequestDropped that follows has the last word.
void CShopRowsDlg::SendBatch() {
    RowsMainScreen(false);
    plat::CMsg msg(MSG_BUY_MULTI_REQ);
    msg << static_cast<uint32_t>(m_goodsIds.size());
    for (uint32_t goods : m_goodsIds) msg << goods;
    SendGuarded(msg);
}

void CShopRowsDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_FRIEND_LIST_ACK: FillFriendList(); break;
    case MSG_BUY_MULTI_ACK: OnBuyMultiAck(msg); break;
    case MSG_BILL_ACK: OnBillAck(msg); break;
    default: break;
    }
}

// Fame follows only a result of 0, so a refusal is complete after its code. The message is read
// whole before any state changes.
void CShopRowsDlg::OnBuyMultiAck(plat::CMsg& msg) {
    int32_t result = 0;
    uint32_t fame = 0;
    msg >> result;
    if (result == 0) msg >> fame;
    if (msg.IsBad()) {
        LOG_WARNING("CShopRowsDlg::OnBuyMultiAck", "batch purchase answer cut short; dropped");
        return;
    }
    // Only the answer to the purchase sent: a stray one buys nothing here.
    if (!m_requestOut || AwaitingPassword()) return;
    // Cleared before Close, so that the destructor does not take the purchase as still out.
    m_requestOut = 0;
    RowsMainScreen(true);
    if (result == 0) {
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(kRowsBoughtSound);
        Box(1, shop_rows::BatchSuccessText(fame));
        SendToServer(plat::CMsg(MSG_BALANCE_REQ), 1);
        // Called while the dialog is still open and m_boughtRows still names the rows of this
        // purchase.
        OnBatchBought();
    } else {
        const shop_rows::BatchAnswer answer = shop_rows::BatchRefusal(result);
        Box(answer.box, answer.text);
    }
    // A refusal closes the dialog too, so a new attempt starts from a new one.
    Close();
}
