// The mail dialog's send window and its answers to the mails that carry a request: bills,
// relationship applications, break-up notices and ring changes.
#include <cstdio>
#include <iterator>
#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlListCtrl.h"
#include "ItemExpiryMgr.h"
#include "MsgHelpers.h"
#include "chat/WordFilter.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "dialog/global/MailDlg.h"
#include "store/SmallStores.h"
#include "system/NameList.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint32_t kMailSendFriendColour = 0xff7a000e;
constexpr uint8_t kMailSendBill = 200;
constexpr uint8_t kMailSendRefusedBill = 201;
constexpr uint8_t kMailSendPaidBill = 202;
constexpr uint8_t kMailSendBreakUp = 99;
constexpr uint8_t kMailSendFirstRing = 120;
// The slot of the in-use item of kind 14 (letter paper) among the record's in-use slots.
constexpr int kMailSendPaperSlot = 13;

std::string MailSendText(const char* name) {
    const auto* edit = dynamic_cast<const Ctl2D::CCtlEdit*>(FindControl(name));
    return edit ? edit->GetText() : std::string();
}

void MailSendSetText(const char* name, const std::string& text) {
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name))) edit->SetText(text.c_str());
}

void MailSendUncheckFriend() {
    if (auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("Friend"))) button->SetChecked(false);
}

const CPlayerInfo* MailSendOwn() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

std::string MailSendFormat(const char* format, const std::string& name) {
    char text[160];
    std::snprintf(text, sizeof text, format, name.c_str());
    return text;
}

}  // namespace

uint8_t CMailDlg::PaperOfItem(int32_t itemId) {
    static constexpr int32_t kPapers[] = {100729, 100730, 100731, 100732, 100733, 100759, 100761, 100763,
                                          100765, 100767, 100769, 100771, 100773, 100886, 100885, 100974};
    for (size_t i = 0; i < std::size(kPapers); ++i)
        if (kPapers[i] == itemId) return static_cast<uint8_t>(i + 1);
    return 0;
}

std::string CMailDlg::RequesterName(const std::string& title, const char* suffix) {
    const size_t at = title.find(suffix);
    return at == std::string::npos ? title : title.substr(0, at);
}

void CMailDlg::FillFriendNames(Ctl2D::CCtlListCtrl* list) {
    if (!list) return;
    list->DeleteAllItems();
    const CNameList* names = CNameList::Instance();
    if (!names) return;
    for (const std::string& name : names->m_names) {
        const int32_t row = list->AddItem(name.c_str());
        list->SetItemColor(row, 0, kMailSendFriendColour);
        list->SetItemBold(row, 0, true);
    }
}

void CMailDlg::FillFriendList() { FillFriendNames(Friends()); }

uint8_t CMailDlg::OwnLetterPaper() {
    const CItemExpiryMgr* owned = CItemExpiryMgr::Instance();
    const CPlayerInfo* own = MailSendOwn();
    if (!own || !owned || (owned->m_records.empty() && owned->m_permanentIds.empty())) return 0;
    return PaperOfItem(own->useSlots[kMailSendPaperSlot].itemId);
}

void CMailDlg::LookUpLetterPaper() { m_nLetterPaper = OwnLetterPaper(); }

bool CMailDlg::SendMailFromBoxes(uint8_t letterPaper) {
    const std::string receiver = MailSendText("EditMailAddress");
    const std::string title = MailSendText("EditMailTitle");
    if (receiver.empty()) return OpenNoticeBox(1, "收件人不能为空"), false;
    const CWordFilter filter;
    if (filter.FilterText(title.c_str()) != title) return OpenNoticeBox(1, "邮件主题包含非法字符，请重新输入"), false;
    const std::string body = filter.FilterText(MailSendText("EditMailText").c_str());
    plat::CMsg request(MSG_MAIL_SEND_REQ);
    request << receiver << title << body << static_cast<uint32_t>(letterPaper == 0 ? 0 : letterPaper + 2);
    SendToServer(request, 1);
    SendToServer(plat::CMsg(MSG_USER_INFO_REQ), 1);
    return true;
}

const char* CMailDlg::SendAnswerText(int32_t result) {
    switch (result) {
    case 0: return "邮件已发送";
    case 1: return "邮件发送失败,收件人昵称不正确";
    case 2: return "信件Title或内容过长";
    case 4: return "发送失败，对方信箱已满";
    case -1: return "非族长不能使用此功能";
    default: return nullptr;
    }
}

void CMailDlg::OpenSendWindow(bool showPaper) {
    EnableControl("WinSendMail", true);
    ShowControl("WinSendMail", true);
    EnableControl("WinMailList", false);
    LookUpLetterPaper();
    for (int k = 0; k < PAPERS; ++k) ShowControl("NewMailBG" + std::to_string(k), showPaper && k == m_nLetterPaper);
}

void CMailDlg::OnNewMail(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    OpenSendWindow(true);
    ShowControl("Friend", true);
    EnableControl("EditMailAddress", true);
}

void CMailDlg::OnReply(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code) || !List()) return;
    const int32_t row = List()->GetCurSel();
    std::string sender;
    if (row < 0 || !List()->GetItemText(row, 1, sender)) return;
    OpenSendWindow(true);
    MailSendSetText("EditMailAddress", sender);
}

void CMailDlg::CloseSendWindow(bool hideFriendFrame) {
    EnableControl("WinSendMail", false);
    ShowControl("WinSendMail", false);
    EnableControl("WinMailList", true);
    if (hideFriendFrame) ShowControl("WinMap1", false);
    MailSendUncheckFriend();
    if (Friends()) {
        Friends()->Show(false);
        Friends()->Enable(false);
    }
    for (const char* edit : {"EditMailAddress", "EditMailTitle", "EditMailText"}) MailSendSetText(edit, "");
}

void CMailDlg::OnCloseSend(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) CloseSendWindow(true);
}

void CMailDlg::OnFriendToggle(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code) || !Friends()) return;
    if (Friends()->IsShown() && !Friends()->IsDisabled()) {
        Friends()->Show(false);
        Friends()->Enable(false);
        ShowControl("WinMap1", false);
        return;
    }
    ShowControl("WinMap1", true);
    Friends()->Enable(true);
    Friends()->Show(true);
}

void CMailDlg::OnFriendPick(Ctl2D::CCtlElement*, int32_t row) {
    std::string name;
    if (!Friends() || !Friends()->GetItemText(row, 0, name)) return;
    MailSendSetText("EditMailAddress", name);
    Friends()->Enable(false);
    Friends()->Show(false);
    MailSendUncheckFriend();
    ShowControl("WinMap1", false);
}

void CMailDlg::OnSendMail(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code) || !SendMailFromBoxes(m_nLetterPaper)) return;
    MailSendUncheckFriend();
    ShowControl("WinMap1", false);
    if (Friends()) Friends()->Show(false);
}

void CMailDlg::OnSendAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) {
        LOG_WARNING("CMailDlg::OnSendAck", "damaged mail answer dropped");
        return;
    }
    if (const char* text = SendAnswerText(result)) OpenNoticeBox(1, text);
    if (result == 0) CloseSendWindow(false);
}

// --- answers to request mails --------------------------------------------------------------------

void CMailDlg::PrepareCoupleReply(const CMailHeader& mail, uint8_t decision) {
    const CPlayerInfo* own = MailSendOwn();
    m_prepared = plat::CMsg(MSG_COUPLE_REPLY_REQ);
    m_prepared << uint8_t{1} << decision << RequesterName(mail.text1, "的情侣的宣言")
               << static_cast<uint32_t>(mail.mailId) << mail.kind << (own ? own->profileByteB : uint8_t{0})
               << uint32_t{0};
}

void CMailDlg::PrepareBillAnswer(const CMailHeader& mail, bool pay) {
    m_prepared = plat::CMsg(MSG_BILL_PAY_REQ);
    m_prepared << static_cast<uint32_t>(mail.mailId) << uint8_t{pay ? uint8_t{1} : uint8_t{0}};
    m_nBillAction = pay ? BILL_PAYING : BILL_REFUSING;
    m_nBillMailId = mail.mailId;
}

// The requested ring is the mail's kind minus 20.
void CMailDlg::PrepareRingAnswer(const CMailHeader& mail, bool refuse) {
    m_prepared = plat::CMsg(MSG_RING_CHANGE_REPLY_REQ);
    m_prepared << uint8_t{refuse ? uint8_t{1} : uint8_t{0}} << static_cast<uint32_t>(mail.kind - 20)
               << static_cast<uint32_t>(mail.mailId);
}

void CMailDlg::AskToSendPrepared(const std::string& text) {
    CNoticeDlg* box = OpenNoticeBox(3, text);
    if (box) box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) { OnConfirmSend(answer); }));
}

void CMailDlg::OnConfirmSend(int answer) {
    if (answer != CNoticeDlg::ANSWER_OK) {
        m_nBillAction = BILL_NONE;
        return;
    }
    SendToServer(m_prepared, 1);
    EnableControl("WinMailList", false);
}

void CMailDlg::OnAccept(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    const CMailHeader* mail = SelectedRecord();
    if (!mail) return;
    const uint8_t kind = mail->kind;
    if (kind == kMailSendBill) {
        // One bill at a time: the answer names no bill, only the one out.
        if (m_billPay.IsPending()) return;
        PrepareBillAnswer(*mail, true);
        m_billPay.Send(mail->mailId, m_prepared, 1);
        return;
    }
    if (kind == 0 || kind == kMailSendBreakUp) return;
    if (kind >= kMailSendFirstRing) {
        PrepareRingAnswer(*mail, false);
        return AskToSendPrepared("确定要更换戒指吗？");
    }
    PrepareCoupleReply(*mail, 1);
    AskToSendPrepared(MailSendFormat("确定要接受%s的请求吗？", RequesterName(mail->text1, "的情侣的宣言")));
}

void CMailDlg::OnRefuse(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    const CMailHeader* mail = SelectedRecord();
    if (!mail) return;
    const uint8_t kind = mail->kind;
    if (kind == kMailSendBill) {
        if (m_billPay.IsPending()) return;
        PrepareBillAnswer(*mail, false);
        return AskToSendPrepared("确定拒绝支付帐单吗？");
    }
    if (kind == kMailSendBreakUp) {
        const std::string name = RequesterName(mail->text1, "的解除情侣请求");
        const CPlayerInfo* own = MailSendOwn();
        m_prepared = plat::CMsg(MSG_COUPLE_REPLY_REQ);
        m_prepared << uint8_t{0} << name << (own ? own->coupleLevel : uint8_t{0})
                   << (own ? own->profileByteB : uint8_t{0}) << uint32_t{0};
        return AskToSendPrepared(MailSendFormat("确定要拒绝%s的请求吗？", name));
    }
    if (kind >= kMailSendFirstRing) {
        PrepareRingAnswer(*mail, true);
        return AskToSendPrepared("拒绝更换戒指吗？");
    }
    if (kind == 0) return;
    PrepareCoupleReply(*mail, 0);
    AskToSendPrepared(MailSendFormat("确定要拒绝%s的请求吗？", RequesterName(mail->text1, "的情侣的宣言")));
}

void CMailDlg::OnBillPayAck(plat::CMsg& msg) {
    // The answer to a payment of ours or to a refusal sent: a late or repeated one changes nothing.
    const bool paid = m_billPay.TakeAnswer().has_value();
    if (!paid && m_nBillAction != BILL_REFUSING) return;
    EnableControl("WinMailList", true);
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) {
        LOG_WARNING("CMailDlg::OnBillPayAck", "damaged mail answer dropped");
        return;
    }
    const bool paying = m_nBillAction == BILL_PAYING;
    const bool refusing = m_nBillAction == BILL_REFUSING;
    if (result == 0) {
        int32_t fame = 0;
        msg >> fame;
        std::string text;
        uint8_t kind = 0;
        if (paying) {
            text = "帐单支付成功";
            if (!msg.IsBad() && fame > 0) text += "\n(本次购买使您获得" + std::to_string(fame) + "知名度)";
            kind = kMailSendPaidBill;
        } else if (refusing) {
            text = "已拒绝该帐单";
            kind = kMailSendRefusedBill;
        }
        if (!text.empty()) OpenNoticeBox(1, text);
        // The answer is for the bill that was sent, whichever mail the player has opened since.
        CMailStore* store = CMailStore::Instance();
        if (CMailHeader* bill = store ? store->Find(m_nBillMailId) : nullptr; bill && kind != 0) {
            bill->kind = kind;
            if (m_nSelected == m_nBillMailId) {
                EnableControl("Accept", false);
                EnableControl("Refuse", false);
            }
        }
    } else if (result == 3) {
        if (paying) OpenNoticeBox(1, "对方邮箱已满，支付失败");
        if (refusing) OpenNoticeBox(1, "对方邮箱已满，拒付失败");
    } else if (result == 4) {
        if (paying) OpenNoticeBox(1, "M币不足支付失败，请去Tolq商城进行充值");
    } else if (paying || refusing) {
        OpenNoticeBox(1, "数据库错误");
    }
    m_nBillAction = BILL_NONE;
    SendToServer(plat::CMsg(MSG_USER_INFO_REQ), 1);
}
