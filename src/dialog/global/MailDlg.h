// The mailbox: the list of the player's mails kept in the mail store, the opened mail with its
// attachment preview, deleting and saving attachments (MailDlg.cpp); and its second window, in
// which mails are written on letter paper and sent, plus the answers to bills and relationship
// requests that arrive as mails (MailDlgSend.cpp).
//
// An opener creates it with no arguments; to write to a known player it calls SetReceiver before
// the first Process, which opens the send window with that name in the address box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "PaidRequest.h"
#include "platform/net/Msg.h"
#include "system/TextureMgr.h"

struct CMailHeader;

namespace Ctl2D {
class CCtlAvtShow;
class CCtlElement;
class CCtlListCtrl;
class CCtlReportList;
}  // namespace Ctl2D

class CMailDlg;
// A new mail dialog, preset to write to `receiver` when it is not empty.
CMailDlg* NewMailDlg(const std::string& receiver);

class CMailDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "MailDlg\\MailDlg.xml";
    static constexpr uint16_t MSG_MAIL_BOX_REQ = 6000;
    static constexpr uint16_t MSG_MAIL_BOX_ACK = 6001;
    static constexpr uint16_t MSG_MAIL_READ_REQ = 6002;
    static constexpr uint16_t MSG_MAIL_READ_ACK = 6003;
    static constexpr uint16_t MSG_MAIL_SEND_REQ = 6004;
    static constexpr uint16_t MSG_MAIL_SEND_ACK = 6005;
    static constexpr uint16_t MSG_MAIL_DELETE_REQ = 6006;
    static constexpr uint16_t MSG_MAIL_DELETE_ACK = 6007;
    static constexpr uint16_t MSG_MAIL_DELETE_ALL_REQ = 6008;
    static constexpr uint16_t MSG_MAIL_DELETE_ALL_ACK = 6009;
    static constexpr uint16_t MSG_GIFT_SAVE_REQ = 6012;
    static constexpr uint16_t MSG_GIFT_SAVE_ACK = 6013;
    static constexpr uint16_t MSG_BAG_SPACE_BUY_ACK = 7009;
    static constexpr uint16_t MSG_FAMILY_MAIL_ACK = 7521;
    static constexpr uint16_t MSG_BILL_PAY_REQ = 5018;
    static constexpr uint16_t MSG_BILL_PAY_ACK = 5019;
    static constexpr uint16_t MSG_FRIEND_LIST_ACK = 2032;
    static constexpr uint16_t MSG_USER_INFO_REQ = 2000;
    static constexpr uint16_t MSG_ITEM_BAG_REQ = 7017;
    static constexpr uint16_t MSG_COUPLE_REPLY_REQ = 6504;
    static constexpr uint16_t MSG_RING_CHANGE_REPLY_REQ = 6510;
    static constexpr uint16_t MSG_COUPLE_RESULT_NTF = 6505;
    static constexpr uint16_t MSG_RING_CHANGE_RESULT_NTF = 6511;

    static constexpr int PAPERS = 17;     // NewMailBG0..16
    static constexpr int MAIL_PAPERS = 19;  // MailBG0..18
    static constexpr int VISIBLE_ROWS = 6;

    enum BillAction : int32_t { BILL_NONE = 0, BILL_PAYING = 1, BILL_REFUSING = 2 };

    CMailDlg();
    ~CMailDlg() override;

    // A receiver for the send window (at most 16 bytes kept); an empty name changes nothing.
    void SetReceiver(const char* name);

    void Activate() override;
    void Deactivate() override;
    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override;

    // Mailbox side.
    void OnListSelect(Ctl2D::CCtlElement* source, int32_t row);
    void OnDeleteClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDeleteAllClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSaveAttachment(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPetNameOk(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPetNameCancel(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // Send side and requests.
    void OnNewMail(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnReply(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCloseSend(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFriendToggle(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFriendPick(Ctl2D::CCtlElement* source, int32_t row);
    void OnSendMail(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnAccept(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRefuse(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    // The letter paper of an in-use letter-paper item (0 plain).
    static uint8_t PaperOfItem(int32_t itemId);
    // The send window, shared with the other dialogs that write a mail ("EditMailAddress",
    // "EditMailTitle", "EditMailText"): the own letter paper (0 without a listed paper or while the
    // own item list is empty); the friend names into a list; sending the boxes' mail (false, with
    // its refusal box, when the receiver is empty or the title has a banned word; banned words of
    // the text are masked); and the text of a send answer (null for none).
    static uint8_t OwnLetterPaper();
    static void FillFriendNames(Ctl2D::CCtlListCtrl* list);
    static bool SendMailFromBoxes(uint8_t letterPaper);
    static const char* SendAnswerText(int32_t result);
    // The name a relationship mail's title carries before `suffix` (the whole title without it).
    static std::string RequesterName(const std::string& title, const char* suffix);
    // What the pet-name window says of a name (null when it is fine).
    static const char* PetNameProblem(const std::string& typed, const std::string& filtered);

    int32_t GetSelectedMail() const { return m_nSelected; }
    uint8_t GetLetterPaper() const { return m_nLetterPaper; }
    int32_t GetBillAction() const { return m_nBillAction; }
    const std::string& GetReceiver() const { return m_strReceiver; }
    // Whether a list row shows the read style (false past the end).
    bool RowIsRead(int32_t row) const;

private:
    // MailDlg.cpp
    void RebuildList();
    void StyleRow(int32_t row, bool read);
    void ShowMail(int32_t mailId);
    void ShowMailButtons(uint8_t kind, bool attachment);
    // Accept and Refuse are off while a bill is being paid; then they follow the mail shown.
    void LockAnswerButtons(bool locked);
    void PreviewAttachment(uint32_t itemId);
    void PreviewGarment(uint32_t itemId);
    void ClearViewer();
    void ClearShownMail();
    void SendGiftSave(int32_t mailId, const std::string* petName);
    void OnMailBoxAck(plat::CMsg& msg);
    void OnReadAck(plat::CMsg& msg);
    void OnDeleteAck(plat::CMsg& msg);
    void OnDeleteAllAck(plat::CMsg& msg);
    void OnGiftSaveAck(plat::CMsg& msg);
    void OnBuySpaceAck(plat::CMsg& msg);
    void OnDeleteConfirmed();
    void OnDeleteAllConfirmed();
    void EnableDeleteButtons();
    CMailHeader* SelectedRecord() const;
    // Controls are looked up each time: another dialog's screen may have replaced the layout.
    static Ctl2D::CCtlReportList* List();
    static Ctl2D::CCtlReportList* Friends();
    static Ctl2D::CCtlAvtShow* Viewer();
    // MailDlgSend.cpp
    void FillFriendList();
    void OpenSendWindow(bool showPaper);
    void CloseSendWindow(bool hideFriendFrame);
    void LookUpLetterPaper();
    void OnSendAck(plat::CMsg& msg);
    void OnBillPayAck(plat::CMsg& msg);
    void AskToSendPrepared(const std::string& text);
    void OnConfirmSend(int answer);
    void PrepareCoupleReply(const CMailHeader& mail, uint8_t decision);
    void PrepareBillAnswer(const CMailHeader& mail, bool pay);
    void PrepareRingAnswer(const CMailHeader& mail, bool refuse);

    int32_t m_nSelected = -1;
    std::string m_strReceiver;
    uint8_t m_nLetterPaper = 0;
    int32_t m_nBillAction = BILL_NONE;
    int32_t m_nBillMailId = -1;  // the bill the outstanding answer is for
    plat::CMsg m_prepared;
    std::vector<PicRecord> m_readStyle;
    std::vector<PicRecord> m_unreadStyle;
    std::vector<uint8_t> m_rowRead;
    // Paying a bill spends M coins: once until its answer (the bill's mail id).
    CPaidRequest<int32_t> m_billPay{[this](bool locked) { LockAnswerButtons(locked); }};
    // Answers of message boxes that outlive the dialog do nothing.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
