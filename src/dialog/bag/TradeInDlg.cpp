// The bag's wardrobe window: nine clothes a page, and the trade-in of an M-coin clothing for a
// gold voucher (permanent clothing) or a silver one.
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlScrollBar.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "SpendingRequest.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/bag/BagUseWindows.h"
#include "dialog/bag/ItemDlg.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// Shows the wardrobe nine clothes at a time and trades a chosen one for a voucher. Row r stands
// for entry m_first + r of the bag's wardrobe list, while m_selected counts in the whole list. The
// rows are drawn when a list arrives or the bar moves, not when the window opens. OnRowClick makes
// the choice, OnConvert asks and sends, and OnMessage reports the result and closes the window on
// success. A new list or a scroll drops the choice and disables the convert button again.
std::string TradeRow(const char* prefix, int row) { return prefix + std::to_string(row); }

Ctl2D::CCtlScrollBar* TradeScroll() { return dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("AvatarBagScroll")); }

// A currency without a tag, such as 2, gives an empty text, so the tip then starts with the item's
// name.
const char* TradeCurrencyTag(uint8_t currency) {
    switch (currency) {
    case 0: return "(G币)";
    case 1: return "(M币)";
    case 4: return "(积分)";
    default: return "";
    }
}

// The clothes are drawn from the avatar pack; the bag's own pack is back afterwards.
class CTradePackScope {
public:
    // The selected pack is shared by all drawing, so the change is tied to a scope: the destructor
    // puts the bag's pack back on each way out.
    CTradePackScope() { SelectPack("Datas\\avatar.bin"); }
    // Selects the UI pack by name and not the pack that was selected before, so the scope fits
    // only where the UI pack was in use.
    ~CTradePackScope() { SelectPack("Datas\\UI.bin"); }
    CTradePackScope(const CTradePackScope&) = delete;
    CTradePackScope& operator=(const CTradePackScope&) = delete;
};

}  // namespace

void CTradeInWin::Bind() {
    for (int row = 0; row < kRows; ++row) BindClick(TradeRow("AvatarCabinetButton", row), this, &CTradeInWin::OnRowClick);
    BindClick("AvatarChangeOk", this, &CTradeInWin::OnConvert);
    BindClick("AvatarChangeEsc", this, &CTradeInWin::OnClose);
    BindClick("AvatarBagClose", this, &CTradeInWin::OnClose);
    if (Ctl2D::CCtlScrollBar* scroll = TradeScroll()) scroll->AddPosListener(Ctl2D::MakeDelegate(this, &CTradeInWin::OnScroll));
}

void CTradeInWin::Open(uint32_t) {
    HideControl("WinItemMain");
    bag_win::Open("WinAvatarBag", true);
    DisableControl("AvatarChangeOk");
}

std::string CTradeInWin::RowTip(const CBagItem& item) {
    std::string tip = std::string(TradeCurrencyTag(item.currency)) + item.name;
    // Only -1 means that there is no count to show. Other values are read as unsigned 16-bit
    // numbers, so -2 would show as X65534.
    if (item.count != -1) tip += "X" + std::to_string(static_cast<uint16_t>(item.count));
    return tip + "\r\n等级限制：" + std::to_string(item.levelLimit) + "级\r\n到期时间：" + item.expiry;
}

std::string CTradeInWin::Question(const CBagItem& item) {
    const std::string expiry = item.expiry;
    // The search decides: an expiry that contains "永久" asks about the gold voucher, any other one,
    // such as a date, about the silver one. A text under four bytes is not searched.
    const bool permanent = expiry.size() >= 4 && expiry.find("永久") != std::string::npos;
    return std::string("转化") + item.name + (permanent ? "将获得云梭抵用券（金），确定要转化吗？" : "将获得云梭抵用券（银），确定要转化吗？");
}

// Brings each row to its empty state, so FillRows only adds what an item needs and rows past the
// end of the list stay blank.
void CTradeInWin::ClearRows() {
    for (int row = 0; row < kRows; ++row) {
        if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(TradeRow("AvatarCabinetWear", row))))
            view->ClearModels();
        DisableControl(TradeRow("AvatarCabinetButton", row));
        bag_win::SetChecked(TradeRow("AvatarCabinetButton", row), false);
        SetControlTipText(TradeRow("AvatarCabinetButton", row), "");
        for (const char* mark : {"AvatarEquipFlagBack", "AvatarEquipFlag", "AvatarExpireFlag", "AvatarExpireText"})
            HideControl(TradeRow(mark, row));
    }
}

void CTradeInWin::FillRows() {
    // Declared before the drawing starts, so the avatar pack stays selected until the last row is
    // done.
    const CTradePackScope pack;
    ClearRows();
    const std::vector<CBagItem>& clothes = m_bag.GetLists().wardrobeItems;
    const uint8_t gender = bag_win::OwnIsMale() ? 1 : 0;
    for (int row = 0; row < kRows; ++row) {
        const size_t index = static_cast<size_t>(m_first) + static_cast<size_t>(row);
        // Five clothes fill rows 0 to 4, and the loop ends at row 5, which ClearRows has already
        // blanked.
        if (index >= clothes.size()) break;
        const CBagItem& item = clothes[index];
        // An empty entry leaves its row blank and disabled, but the rows after it are still
        // filled.
        if (item.itemId == item_bag::kNoItem) continue;
        EnableControl(TradeRow("AvatarCabinetButton", row), true);
        if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(TradeRow("AvatarCabinetWear", row))))
            view->ShowItem(static_cast<int32_t>(item.itemId), gender);
        SetControlTipText(TradeRow("AvatarCabinetButton", row), RowTip(item));
        if (item.expired) {
            ShowControl(TradeRow("AvatarExpireFlag", row), true);
            ShowControl(TradeRow("AvatarExpireText", row), true);
        }
        if (item.inUse == 1) {
            ShowControl(TradeRow("AvatarEquipFlagBack", row), true);
            ShowControl(TradeRow("AvatarEquipFlag", row), true);
        }
    }
}

void CTradeInWin::OnWardrobeList() {
    // The refilled list may hold other clothes at the chosen index: the choice is dropped.
    m_selected = -1;
    DisableControl("AvatarChangeOk");
    MarkRow(-1);
    // The window is shown and enabled together (a message box over it disables it only from above).
    if (!bag_win::IsShown("WinAvatarBag")) return;
    const auto count = static_cast<int32_t>(m_bag.GetLists().wardrobeItems.size());
    Ctl2D::CCtlScrollBar* scroll = TradeScroll();
    // With 11 clothes the bar runs from 0 to 2. A window that stood at 4 in a longer list goes
    // back to 2 and shows entries 2 to 10.
    if (count > kRows) {
        if (scroll) scroll->SetRange(0, count - kRows);
        if (m_first > count - kRows) m_first = count - kRows;
        // Set after m_first was brought into range, so that OnScroll finds the position it already
        // has and returns.
        if (scroll) scroll->SetPos(m_first);
    } else {
        if (scroll) {
            scroll->SetRange(0, 0);
            scroll->SetPos(0);
        }
        m_first = 0;
    }
    FillRows();
}

// Ticks the given row and unticks the others. No row equals -1, so that value clears them all.
void CTradeInWin::MarkRow(int row) {
    for (int r = 0; r < kRows; ++r) bag_win::SetChecked(TradeRow("AvatarCabinetButton", r), r == row);
}

void CTradeInWin::OnRowClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!CDlgBase::IsPress(code)) return;
    for (int row = 0; row < kRows; ++row) {
        if (!bag_win::Is(source, TradeRow("AvatarCabinetButton", row))) continue;
        const size_t index = static_cast<size_t>(m_first) + static_cast<size_t>(row);
        const std::vector<CBagItem>& clothes = m_bag.GetLists().wardrobeItems;
        // A row past the list chooses nothing.
        if (index >= clothes.size()) return;
        EnableControl("AvatarChangeOk", true);
        MarkRow(row);
        m_selected = static_cast<int32_t>(index);
        // The id is kept beside the index, so that the answer to the question can tell whether the
        // same clothing is still chosen.
        m_selectedId = clothes[index].itemId;
        return;
    }
}

void CTradeInWin::OnScroll(Ctl2D::CCtlElement* source, int32_t position) {
    if (!bag_win::Is(source, "AvatarBagScroll")) return;
    // The bar also tells of the positions the window set itself: the rows already stand there.
    if ((position < 0 ? 0 : position) == m_first) return;
    // The old rows and the choice go before m_first moves. If the new position lies past the list,
    // nothing is drawn and the rows stay blank.
    ClearRows();
    DisableControl("AvatarChangeOk");
    m_selected = -1;
    m_first = position < 0 ? 0 : position;
    if (static_cast<size_t>(m_first) < m_bag.GetLists().wardrobeItems.size()) FillRows();
}

void CTradeInWin::OnConvert(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!CDlgBase::IsPress(code)) return;
    const std::vector<CBagItem>& clothes = m_bag.GetLists().wardrobeItems;
    if (m_selected < 0 || static_cast<size_t>(m_selected) >= clothes.size()) return;
    const CBagItem& item = clothes[static_cast<size_t>(m_selected)];
    // Currency 0 is the G coin, as in TradeCurrencyTag. This refusal and the one for expired
    // clothes come before the question, so neither sends anything.
    if (item.currency == 0) {
        OpenNoticeBox(1, "对不起，G币道具无法转化");
        return;
    }
    if (item.expired) {
        OpenNoticeBox(1, "无法转化已过期的道具");
        return;
    }
    CNoticeDlg* box = OpenNoticeBox(6, Question(item));
    if (!box) return;
    // Copied for the callback, because item refers into a list that may be refilled before the
    // answer.
    const uint32_t itemId = item.itemId;
    box->AddResultCallback(MakeGuardedAnswer(m_alive, [this, itemId](int answer) {
        // Only the clothing the question named: a refill in between dropped the choice.
        if (answer != CNoticeDlg::ANSWER_YES || m_selected < 0 || m_selectedId != itemId) return;
        SendSpendingRequest(plat::CMsg(MSG_CLOTH_CONVERT_REQ) << itemId, 1);
    }));
}

void CTradeInWin::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() != MSG_CLOTH_CONVERT_ACK || !bag_win::IsShown("WinAvatarBag")) return;
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) {
        LOG_WARNING("CTradeInWin::OnMessage", "damaged trade-in answer dropped");
        return;
    }
    static const char* const kRefusals[] = {"没有这样的衣服", "不是衣服", "不是M币衣服", "物品已经过期", "物品正在使用，无法分解",
                                            "没有以旧换新卡"};
    if (result == 0) {
        OpenNoticeBox(1, "转化成功，获得云梭抵用券，请去道具包查收");
        // The window is closed before the bag is asked for, so a wardrobe list that comes back
        // finds it hidden and draws nothing.
        Reset();
        bag_win::AskForBag();
    } else if (result <= -1 && result >= -6) {
        // Result -1 takes entry 0 and -6 takes entry 5; -4 gives entry 3, the expired item. The
        // range test above keeps the index inside the six texts.
        OpenNoticeBox(1, kRefusals[-result - 1]);
    } else {
        OpenNoticeBox(1, "");
    }
}

void CTradeInWin::Reset() {
    m_selected = -1;
    // Zeroed before the bar is set to 0, so OnScroll takes the bar's report as nothing new and
    // does not redraw the rows.
    m_first = 0;
    if (Ctl2D::CCtlScrollBar* scroll = TradeScroll()) scroll->SetPos(0);
    bag_win::Open("WinAvatarBag", false);
    bag_win::Open("WinItemMain", true);
    DisableControl("AvatarChangeOk");
    MarkRow(-1);
}

void CTradeInWin::OnClose(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (CDlgBase::IsPress(code)) Reset();
}
