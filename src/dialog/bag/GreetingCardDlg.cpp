// The bag's card window: a birthday or wedding card mailed to each ticked friend, and one report
// once every mail has been answered.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "SpendingRequest.h"
#include "chat/WordFilter.h"
#include "dialog/DialogControls.h"
#include "dialog/bag/BagUseWindows.h"
#include "dialog/bag/ItemDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "system/RuntimeLog.h"

namespace {

void CardShowInvited(int32_t invited) { SetLabelText("InvitationReceiver", std::to_string(invited) + " 位好友"); }

}  // namespace

// Both close buttons share OnClose. The list is set to multi-select because OnSend mails one card
// to each selected row, and its choice listener lets OnListSelect keep the shown count in step
// with the ticks.
void CGreetingCardWin::Bind() {
    BindClick("InviteAll", this, &CGreetingCardWin::OnInviteAll);
    BindClick("SendInvitation", this, &CGreetingCardWin::OnSend);
    BindClick("CloseInvitation", this, &CGreetingCardWin::OnClose);
    BindClick("CloseInvitation1", this, &CGreetingCardWin::OnClose);
    if (Ctl2D::CCtlListCtrl* list = bag_win::List("InviteFriendList")) {
        list->SetMultiSelect(true);
        list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CGreetingCardWin::OnListSelect));
    }
}

// m_card keeps the item id until the next Open: OnSend picks the owned count and mail type by it,
// OnMessage the wording of the report.
void CGreetingCardWin::Open(uint32_t itemId) {
    m_card = itemId;
    const item_bag::Lists& lists = m_bag.GetLists();
    SetLabelText("InvitationNumRest",
                 std::to_string(itemId == kWeddingCard ? lists.weddingCardCount : lists.birthdayCardCount));
    bag_win::Open("WinInvitation", true);
    // The bag's main window stays disabled while the card window is up. Reset enables it again, so
    // a new way of leaving this window has to go through Reset too.
    DisableControl("WinItemMain");
    ShowControl("BirthDayCard", itemId == kBirthdayCard);
    ShowControl("BirthDayCard2", itemId != kBirthdayCard);
}

void CGreetingCardWin::ShowInvited() { CardShowInvited(m_invited); }

// Keeps m_invited as a running count, one step per tick. With three friends, the third tick makes
// it 3, equal to the row count, so the InviteAll box is ticked as well. A row that can't be found
// is handled like a tick taken back.
void CGreetingCardWin::OnListSelect(Ctl2D::CCtlElement*, int32_t row) {
    Ctl2D::CCtlListCtrl* list = bag_win::List("InviteFriendList");
    const Ctl2D::ListRow* picked = list ? list->GetRow(row) : nullptr;
    if (picked && picked->selected) {
        ++m_invited;
        if (m_invited == list->GetRowCount()) bag_win::SetChecked("InviteAll", true);
    } else {
        // A tick taken back never counts below none.
        if (m_invited > 0) --m_invited;
        bag_win::SetChecked("InviteAll", false);
    }
    ShowInvited();
}

void CGreetingCardWin::OnInviteAll(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!CDlgBase::IsPress(code)) return;
    Ctl2D::CCtlListCtrl* list = bag_win::List("InviteFriendList");
    if (!list) return;
    // Starts from no selection, then marks the rows directly. m_invited is set outright
    // afterwards, so the total does not depend on OnListSelect having counted each row.
    list->ClearSel();
    if (bag_win::IsChecked("InviteAll")) {
        for (int32_t row = 0; row < list->GetRowCount(); ++row) list->GetRow(row)->selected = 1;
        m_invited = list->GetRowCount();
    } else {
        m_invited = 0;
    }
    ShowInvited();
}

// Checks first, then builds every mail before sending any, so a refusal leaves the ticks and the
// send counters as they were.
void CGreetingCardWin::OnSend(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!CDlgBase::IsPress(code)) return;
    Ctl2D::CCtlListCtrl* list = bag_win::List("InviteFriendList");
    if (!list) return;
    const item_bag::Lists& lists = m_bag.GetLists();
    const bool birthday = m_card == kBirthdayCard;
    const int32_t owned = birthday ? lists.birthdayCardCount : lists.weddingCardCount;
    // The list itself is counted here, not m_invited. With three ticks and two cards owned, the
    // shortage notice appears and nothing is sent.
    const int32_t ticked = list->GetSelCount();
    if (ticked <= 0) {
        OpenNoticeBox(1, "请选择要邀请的好友");
        return;
    }
    if (ticked > owned) {
        OpenNoticeBox(1, birthday ? "生日卡数量不足" : "喜帖数量不足,请去商城购买");
        return;
    }
    // Other players read the card: a title the filter changes is refused, the text goes masked.
    const CWordFilter filter;
    const std::string title = bag_win::EditText("InvitationTitle");
    if (filter.FilterText(title.c_str()) != title) {
        OpenNoticeBox(1, "邮件主题包含非法字符，请重新输入");
        return;
    }
    const std::string body = filter.FilterText(bag_win::EditText("InvitationText").c_str());
    std::vector<plat::CMsg> cards;
    // A ticked row whose receiver text can't be read from column 2 gets no mail, so m_sent is
    // taken from the mails built and not from the ticks. OnMessage waits for that number of
    // answers.
    for (int32_t row = 0; row < list->GetRowCount(); ++row) {
        std::string receiver;
        if (!list->GetRow(row)->selected || !list->GetItemText(row, 2, receiver)) continue;
        plat::CMsg mail(MSG_MAIL_SEND_REQ);
        mail << receiver << title << body << static_cast<uint8_t>(birthday ? 2 : 1);
        cards.push_back(std::move(mail));
    }
    m_sent = static_cast<int32_t>(cards.size());
    m_waitingCards.clear();
    m_batchHeld = false;
    if (!cards.empty()) {
        // The first card stands for the batch. A returned ticket means it is held for the security
        // password, so the others wait in m_waitingCards; with no ticket they follow at once. For
        // three cards that is one held and two waiting, or three sent.
        const std::optional<uint32_t> ticket = SendSpendingRequestHeld(cards.front(), 1);
        for (size_t k = 1; k < cards.size(); ++k) {
            if (ticket) m_waitingCards.push_back(std::move(cards[k]));
            else SendToServer(cards[k], 1);
        }
        // m_guardTicket has a meaning only while m_batchHeld is true, which Update tests before
        // using it.
        m_batchHeld = ticket.has_value();
        if (ticket) m_guardTicket = *ticket;
    }
    m_answers = 0;
    m_delivered = 0;
    DisableControl("WinInvitation");
}

// Polls the fate of the held first card and settles the rest of the batch by it.
void CGreetingCardWin::Update() {
    if (!m_batchHeld) return;
    switch (CSecurityPassword::GetInstance()->FateOf(m_guardTicket)) {
        case CSecurityPassword::HeldFate::Waiting: return;
        case CSecurityPassword::HeldFate::Sent:
            // The first card is not in m_waitingCards, so this sends just the others. Clearing the
            // list and the flag keeps the next Update from sending them again.
            for (const plat::CMsg& card : m_waitingCards) SendToServer(card, 1);
            m_waitingCards.clear();
            m_batchHeld = false;
            return;
        case CSecurityPassword::HeldFate::Dropped:
            // The password was not given: nothing of the batch went out, the window is free again.
            m_waitingCards.clear();
            m_batchHeld = false;
            // With m_sent at 0, OnMessage ignores mail answers again. Reset is not called, so the
            // ticks and texts remain for another try.
            m_sent = m_answers = m_delivered = 0;
            EnableControl("WinInvitation", true);
            return;
    }
}

// Counts answers until the batch is complete. Three cards answered 0, 0 and 1 give m_answers 3 and
// m_delivered 2, and one notice reports both figures. Answers that come while no batch is open are
// ignored.
void CGreetingCardWin::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() != MSG_MAIL_SEND_ACK || !bag_win::IsShown("WinInvitation") || m_sent == 0) return;
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) {
        LOG_WARNING("CGreetingCardWin::OnMessage", "damaged mail answer dropped");
        return;
    }
    ++m_answers;
    if (result == 0) ++m_delivered;
    if (m_answers < m_sent) return;
    OpenNoticeBox(1, "共发送" + std::to_string(m_sent) + (m_card == kWeddingCard ? "份喜事贴，其中" : "份生日帖，其中") +
                         std::to_string(m_delivered) + "份发送成功");
    m_sent = m_answers = m_delivered = 0;
    Reset();
    bag_win::AskForBag();
}

// Undoes Open and empties the inputs. The send counters are left to the callers: OnMessage and
// OnClose both zero them first.
void CGreetingCardWin::Reset() {
    EnableControl("WinItemMain", true);
    bag_win::Open("WinInvitation", false);
    bag_win::SetEditText("InvitationTitle", "");
    bag_win::SetEditText("InvitationText", "");
    SetLabelText("InvitationNumRest", "");
    SetLabelText("InvitationReceiver", "");
    m_invited = 0;
    if (Ctl2D::CCtlListCtrl* list = bag_win::List("InviteFriendList")) list->ClearSel();
    bag_win::SetChecked("InviteAll", false);
}

// Cards still waiting are discarded, and with m_batchHeld false Update no longer looks at the
// ticket. Answers arriving later find m_sent at 0 and produce no report.
void CGreetingCardWin::OnClose(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!CDlgBase::IsPress(code)) return;
    m_sent = m_answers = m_delivered = 0;
    m_waitingCards.clear();
    m_batchHeld = false;
    Reset();
}
