/*
 * Shows the player's mailbox, reads and deletes mails, previews an attached item and saves it, and
 * opens the window for writing a mail. The mails live in the shared CMailStore; the list, its read
 * marks and the shown mail are built from it, and the selection is kept as a mail id. A click
 * leads to a request, and the matching answer comes back through OnMessage, which updates the
 * store and the controls together. Create binds the controls and asks for the box, and the main
 * screen stays disabled until the box answer allows the list to be rebuilt.
 */
#include "dialog/global/MailDlg.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/EditEngine.h"
#include "MsgHelpers.h"
#include "MsgMapDlg.h"
#include "VogUIMgr.h"
#include "chat/WordFilter.h"
#include "data/CoinBalance.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomWire.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "scene/Avatar.h"
#include "scene/CompanionDressTable.h"
#include "scene/DressTable.h"
#include "sound/SoundPlayer.h"
#include "store/SmallStores.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

namespace {

constexpr int kMailSaveSound = 232;
constexpr uint32_t kMailNoItem = CMailHeader::NO_ATTACHMENT;
constexpr uint8_t kMailKindRefusedBill = 201;
constexpr uint8_t kMailKindPaidBill = 202;
// Kinds from this number up are answered with Accept and Refuse instead of reply and save; 201 and
// 202 lie in that range too but count as already answered, so their two buttons stay disabled.
constexpr uint8_t kMailKindFirstRequest = 99;
constexpr uint32_t kMailSpaceItemBag = 400;

bool MailIn(uint32_t id, uint32_t first, uint32_t last) { return id >= first && id <= last; }
bool MailIsPet(uint32_t id) { return MailIn(id, 1000000, 1009999); }

CMailStore* MailStore() { return CMailStore::Instance(); }

// Null while there is no player manager, so callers fall back to defaults such as gender 1.
CPlayerInfo* MailOwnPlayer() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

void MailShow(const char* name, bool show) { ShowControl(name, show); }
void MailEnable(const char* name, bool enable) { EnableControl(name, enable); }

void MailNotice(const std::string& text) { OpenNoticeBox(1, text); }

// A damaged answer changes nothing; it is noted once.
void MailDropped(const char* handler) { LOG_WARNING(handler, "damaged mail answer dropped"); }

// Picture-only garments: their picture is shown instead of a worn part.
// The dress record whose model shows a prop of the item-model range.
uint32_t MailPropModelItem(uint32_t id) {
    // Many prop ids share one model: 605000 borrows record 100400 and 625000 borrows 100796. An id
    // outside these ranges is its own dress record and comes back unchanged.
    if (MailIn(id, 600000, 619999) || MailIn(id, 640003, 640006) || MailIn(id, 641000, 642000)) return 100400;
    if (MailIn(id, 620000, 629999)) return 100796;
    if (MailIn(id, 630000, 639999)) return 100798;
    if (id == 640001 || id == 640002) return 100881;
    return id;
}

}  // namespace

// The receiver is set before Create runs, because Create copies it into the address field and the
// first Update then opens the send window for it.
CMailDlg* NewMailDlg(const std::string& receiver) {
    auto* mail = new CMailDlg();
    mail->SetReceiver(receiver.c_str());
    return mail;
}

CMailDlg::CMailDlg() { SetEffectFlags(true, true, true); }

CMailDlg::~CMailDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

// A null or empty name keeps the receiver set before. The buffer holds 16 bytes and the
// terminator, so a longer name is cut.
void CMailDlg::SetReceiver(const char* name) {
    if (name == nullptr || *name == '\0') return;
    char kept[17] = {};
    CopyTextCut(kept, sizeof kept, name);
    m_strReceiver = kept;
}

void CMailDlg::Activate() {
    if (Viewer()) Viewer()->Show(true);
}

void CMailDlg::Deactivate() {
    if (Viewer()) Viewer()->Show(false);
}

void CMailDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    // The selected pack is shared state that decides where pictures are loaded from. Code here
    // that switches to another pack selects UI.bin again afterwards, otherwise later control
    // pictures would be looked for in the wrong pack.
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, false);
    m_bClosed = 0;
    if (g_pUIPicMgr) {
        g_pUIPicMgr->GetPic("MailDlg\\MailDlg26.an", &m_readStyle);
        g_pUIPicMgr->GetPic("MailDlg\\MailDlg27.an", &m_unreadStyle);
    }

    // The pet name panel starts disabled and hidden; OnSaveAttachment opens it when the attachment
    // is a pet.
    MailEnable("namepet", false);
    MailShow("namepet", false);
    BindClick("nameok", this, &CMailDlg::OnPetNameOk);
    BindClick("namecansel", this, &CMailDlg::OnPetNameCancel);
    MailShow("winForscroll", true);
    for (int k = 0; k < MAIL_PAPERS; ++k) ShowControl("MailBG" + std::to_string(k), false);
    for (int k = 0; k < PAPERS; ++k) ShowControl("NewMailBG" + std::to_string(k), false);
    // The papers' pictures come from the item pictures.
    SelectPack("Datas.bin");
    char name[40];
    // Control and picture share their digits: k = 3 with half 2 gives control bgMail32 and picture
    // Item2D\32.an. The loop below does the same with three parts, so j = 12 with part 3 gives
    // bgnew123 and new123.an.
    for (int k = 0; k <= 17; ++k) {
        for (int half = 1; half <= 2; ++half) {
            std::snprintf(name, sizeof name, "Item2D\\%d%d.an", k, half);
            SetControlPicture("bgMail" + std::to_string(k) + std::to_string(half), name);
        }
    }
    for (int j = 1; j <= 16; ++j) {
        for (int part = 1; part <= 3; ++part) {
            std::snprintf(name, sizeof name, "Item2D\\new%d%d.an", j, part);
            SetControlPicture("bgnew" + std::to_string(j) + std::to_string(part), name);
        }
    }
    SelectPack("Datas\\UI.bin");

    // The cast yields null for a missing control or one that is no button, so the command sound is
    // switched off just where there is a button to hold the flag.
    for (const char* close : {"Close", "Close1", "Close2"}) {
        if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(BindClick(close, static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick)))
            button->m_bCommandSoundOn = 0;
    }
    m_pCloseControl = FindControl("Close");
    if (Ctl2D::CCtlReportList* list = List()) {
        list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CMailDlg::OnListSelect));
        // One row at a time: the reading, deleting and saving code works on the single id in
        // m_nSelected.
        list->SetMultiSelect(false);
        list->Show(true);
    }
    BindClick("DelAllMail", this, &CMailDlg::OnDeleteAllClick);
    BindClick("DelMail", this, &CMailDlg::OnDeleteClick);
    MailShow("SetRcv", false);
    for (int k = 1; k <= VISIBLE_ROWS; ++k) ShowControl("MailMap" + std::to_string(k), false);
    BindClick("ReplyMail", this, &CMailDlg::OnReply);
    // Reply and save stay disabled until a mail is picked, since both need a selected record.
    MailEnable("ReplyMail", false);
    BindClick("SaveAttachment", this, &CMailDlg::OnSaveAttachment);
    MailEnable("SaveAttachment", false);
    BindClick("Accept", this, &CMailDlg::OnAccept);
    BindClick("Refuse", this, &CMailDlg::OnRefuse);
    MailShow("Accept", false);
    MailShow("Refuse", false);
    if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(BindClick("NewMail", this, &CMailDlg::OnNewMail)))
        button->m_bCommandSoundOn = 0;
    BindClick("NewMail2", this, &CMailDlg::OnNewMail);
    MailShow("MutiSend", false);

    // Send window.
    MailEnable("WinSendMail", false);
    MailShow("WinSendMail", false);
    BindClick("CloseSend", this, &CMailDlg::OnCloseSend);
    BindClick("CloseSend1", this, &CMailDlg::OnCloseSend);
    BindClick("Friend", this, &CMailDlg::OnFriendToggle);
    MailShow("WinMap1", false);
    if (Ctl2D::CCtlReportList* friends = Friends()) {
        friends->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CMailDlg::OnFriendPick));
        friends->Show(false);
        friends->Enable(false);
    }
    if (auto* text = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("EditMailText")))
        if (Ctl2D::CEditEngine* engine = text->GetEngine()) engine->SetSingleLine(false);
    BindClick("SendMail", this, &CMailDlg::OnSendMail);

    // A family member writes family mail with the first pair of buttons.
    const CPlayerInfo* own = MailOwnPlayer();
    // 255 in this field stands for no family. Without a player record the non-family pair of
    // buttons is shown.
    const bool family = own && own->familyByteA != 255;
    MailShow("NewMail", family);
    MailShow("Close1", family);
    MailShow("NewMail2", !family);
    MailShow("Close2", !family);

    if (Viewer()) {
        SelectPack("Datas\\Avatar.bin");
        Viewer()->SetModelFile(own && own->gender == 0 ? "wshop0001.hrc" : "mshop0001.hrc", own ? own->gender : 1);
        Viewer()->SetViewMode(0);
        SelectPack("Datas\\UI.bin");
    }
    FillFriendList();
    // The answer arrives later in OnMailBoxAck. Until one with flag 0 comes, the main screen
    // disabled below stays so.
    SendToServer(plat::CMsg(MSG_MAIL_BOX_REQ), 1);
    ui->EnableMainScreen(false);
    if (!m_strReceiver.empty())
        if (auto* address = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("EditMailAddress")))
            address->SetText(m_strReceiver.c_str());
    // -1 means no mail is selected; SelectedRecord then gives null without searching the store.
    m_nSelected = -1;
    m_nBillAction = BILL_NONE;
    // Shows what the store already holds while the fresh box is awaited.
    RebuildList();
}

// Drives the pending bill payment on each call. A receiver given at creation is used up once: it
// is cleared before the send window opens, so the next frame does not open the window again.
void CMailDlg::Update() {
    m_billPay.Update();
    if (m_strReceiver.empty()) return;
    m_strReceiver.clear();
    OpenSendWindow(false);
}

// While the send window is shown, the close request goes to that window's own close handler and
// the mailbox itself is not closed. The click code is passed because the handler is written for
// button events.
void CMailDlg::RequestClose() {
    const Ctl2D::CCtlBase* send = FindControl("WinSendMail");
    if (send && send->IsShown()) return OnCloseSend(Ctl2D::CTL_CMD_CLICK, nullptr, 0);
    Close();
}

// Sends each answer to its handler. A friend list answer is not read here; it just triggers
// refilling the list of friends.
void CMailDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_MAIL_BOX_ACK: OnMailBoxAck(msg); break;
    case MSG_MAIL_READ_ACK: OnReadAck(msg); break;
    case MSG_MAIL_DELETE_ACK: OnDeleteAck(msg); break;
    case MSG_MAIL_DELETE_ALL_ACK: OnDeleteAllAck(msg); break;
    case MSG_GIFT_SAVE_ACK: OnGiftSaveAck(msg); break;
    case MSG_BAG_SPACE_BUY_ACK: OnBuySpaceAck(msg); break;
    case MSG_MAIL_SEND_ACK:
    case MSG_FAMILY_MAIL_ACK: OnSendAck(msg); break;
    case MSG_BILL_PAY_ACK: OnBillPayAck(msg); break;
    case MSG_FRIEND_LIST_ACK: FillFriendList(); break;
    // The outcome of a relationship or ring answer (the state shows it) is the answer the list
    // waited for since the OK; nothing else would enable it again.
    case MSG_COUPLE_RESULT_NTF:
    case MSG_RING_CHANGE_RESULT_NTF: EnableControl("WinMailList", true); break;
    default: break;
    }
}

// --- the list -----------------------------------------------------------------------------------

void CMailDlg::OnMailBoxAck(plat::CMsg& msg) {
    // The owning state has already put the mails into the store.
    uint32_t count = 0;
    uint8_t flag = 0;
    // The count is read only to reach the flag behind it. A flag other than 0 leaves the main
    // screen disabled and the list as it was.
    msg >> count >> flag;
    if (msg.IsBad()) return MailDropped("CMailDlg::OnMailBoxAck");
    if (flag != 0) return;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(true);
    RebuildList();
}

// Row n of the list, entry n of m_rowRead and the n-th mail of the store belong together. ShowMail
// relies on this order to find a row by counting through the store, so rows must be added in store
// order and removed from all three. The read marks are collected even when the list control is
// missing.
void CMailDlg::RebuildList() {
    m_rowRead.clear();
    if (List()) List()->DeleteAllItems();
    if (CMailStore* store = MailStore()) {
        CMailStore::Position at;
        for (const CMailHeader* mail = store->GetFirst(at); mail; mail = store->GetNext(at)) {
            m_rowRead.push_back(mail->read ? 1 : 0);
            if (!List()) continue;
            // The id is kept twice: as the text of column 0, which OnDeleteAck searches, and as
            // item data, which OnListSelect reads.
            const int32_t row = List()->AddItem(std::to_string(mail->mailId).c_str());
            List()->SetItemTextEx(row, 1, mail->sender, nullptr, 0xFFFFFFFF);
            List()->SetItemTextEx(row, 2, mail->text2, nullptr, 0xFFFFFFFF);
            List()->SetItemTextEx(row, 3, mail->text1, nullptr, 0xFFFFFFFF);
            // The id itself is stored in the pointer value; nothing is allocated, so nothing has
            // to be freed when the row goes.
            List()->SetItemData(row, reinterpret_cast<void*>(static_cast<intptr_t>(mail->mailId)));
            StyleRow(row, mail->read != 0);
        }
    }
    EnableDeleteButtons();
}

void CMailDlg::EnableDeleteButtons() {
    const CMailStore* store = MailStore();
    const bool any = store && store->GetCount() > 0;
    MailEnable("DelAllMail", any);
    MailEnable("DelMail", any);
}

// Updates the read mark first, then the look. A row outside m_rowRead changes no mark. At most six
// cells are styled, and a style with fewer pictures leaves the remaining cells alone.
void CMailDlg::StyleRow(int32_t row, bool read) {
    if (row >= 0 && row < static_cast<int32_t>(m_rowRead.size())) m_rowRead[static_cast<size_t>(row)] = read ? 1 : 0;
    if (!List()) return;
    // Each of the row's cells takes its frame of the style.
    const std::vector<PicRecord>& style = read ? m_readStyle : m_unreadStyle;
    for (size_t cell = 0; cell < style.size() && cell < 6; ++cell) {
        const PicRecord& pic = style[cell];
        List()->SetItemStyle(row, static_cast<int32_t>(cell), pic.handle, pic.left, pic.top, pic.right, pic.bottom,
                              pic.rectSet != 0);
    }
}

// A row out of range counts as unread.
bool CMailDlg::RowIsRead(int32_t row) const {
    return row >= 0 && row < static_cast<int32_t>(m_rowRead.size()) && m_rowRead[static_cast<size_t>(row)] != 0;
}

// Looks the mail up by id on each call instead of keeping a pointer. Once the selected mail has
// left the store the result is null, so callers must test it even after a selection was made.
CMailHeader* CMailDlg::SelectedRecord() const {
    CMailStore* store = MailStore();
    return store && m_nSelected >= 0 ? store->Find(m_nSelected) : nullptr;
}

// Picks a mail by the id stored in its row. Content that was loaded before is shown at once;
// otherwise it is requested and OnReadAck shows it.
void CMailDlg::OnListSelect(Ctl2D::CCtlElement*, int32_t row) {
    if (!List() || row < 0 || row >= List()->GetRowCount()) return;
    MailEnable("DelAllMail", true);
    MailEnable("DelMail", true);
    MailEnable("ReplyMail", true);
    const auto id = static_cast<int32_t>(reinterpret_cast<intptr_t>(List()->GetItemData(row)));
    CMailStore* store = MailStore();
    const CMailHeader* mail = store ? store->Find(id) : nullptr;
    if (!mail) return;
    m_nSelected = id;
    // Whether there is something to save is known only with the content, so the button stays
    // disabled until ShowMailButtons decides.
    MailEnable("SaveAttachment", false);
    if (mail->contentLoaded) return ShowMail(id);
    plat::CMsg read(MSG_MAIL_READ_REQ);
    read << static_cast<uint32_t>(id);
    SendToServer(read, 1);
}

// --- reading --------------------------------------------------------------------------------------

void CMailDlg::OnReadAck(plat::CMsg& msg) {
    uint32_t id = 0;
    int32_t result = 0;
    msg >> id >> result;
    if (msg.IsBad()) return MailDropped("CMailDlg::OnReadAck");
    if (result != 0) return;
    CMailStore* store = MailStore();
    CMailHeader* mail = store ? store->Find(static_cast<int32_t>(id)) : nullptr;
    if (!mail) return;
    // The fields after the result are read just the first time; a mail whose content is already
    // loaded keeps it and is simply shown.
    if (!mail->contentLoaded) {
        std::string body, extraText, attachName;
        int32_t attachment = 0;
        uint16_t extraValue = 0, level = 0;
        uint8_t extraByte = 0, kind = 0;
        // Everything is read into locals and checked before the record is touched, so a mail is
        // never half filled. The order of the fields is that of the message and must not change.
        msg >> body >> attachment >> extraValue >> extraText >> extraByte >> attachName >> level >> kind;
        // A cut answer leaves the mail unopened.
        if (msg.IsBad()) return MailDropped("CMailDlg::OnReadAck");
        CopyTextCut(mail->body, sizeof mail->body, body);
        // The attachment id travels signed and is kept with the same bits as an unsigned number,
        // the form the range checks below work on.
        mail->value = static_cast<uint32_t>(attachment);
        mail->extraValue = extraValue;
        CopyTextCut(mail->extraText, sizeof mail->extraText, extraText);
        mail->extraByte = extraByte;
        CopyTextCut(mail->attachName, sizeof mail->attachName, attachName);
        mail->attachLevel = level;
        mail->kind = kind;
        // Set last, after the fields are filled: from now on selecting this mail shows it without
        // a new request.
        mail->contentLoaded = 1;
    }
    ShowMail(mail->mailId);
}

// Locking passes over the record and disables both buttons. Unlocking decides anew from the
// selected mail: kind 99 or 150 enables them, while 98, 201, 202 or no selection leaves them
// disabled.
void CMailDlg::LockAnswerButtons(bool locked) {
    const CMailHeader* mail = locked ? nullptr : SelectedRecord();
    const bool answerable = mail && mail->kind >= kMailKindFirstRequest && mail->kind != kMailKindRefusedBill &&
                            mail->kind != kMailKindPaidBill;
    MailEnable("Accept", answerable);
    MailEnable("Refuse", answerable);
}

// Switches between the two button pairs: Accept and Refuse for requests and bills, reply and save
// for other mails. While a bill payment is pending the answer buttons stay disabled even for a
// mail still open, so selecting another one cannot start a second answer.
void CMailDlg::ShowMailButtons(uint8_t kind, bool attachment) {
    if (kind >= kMailKindFirstRequest) {
        const bool answered = kind == kMailKindRefusedBill || kind == kMailKindPaidBill;
        MailShow("Accept", true);
        MailShow("Refuse", true);
        MailEnable("Accept", !answered && !m_billPay.IsPending());
        MailEnable("Refuse", !answered && !m_billPay.IsPending());
        MailShow("ReplyMail", false);
        MailShow("SaveAttachment", false);
        return;
    }
    MailShow("Accept", false);
    MailShow("Refuse", false);
    MailShow("ReplyMail", true);
    MailEnable("ReplyMail", true);
    MailShow("SaveAttachment", true);
    MailEnable("SaveAttachment", attachment);
}

// Fills the reading side from the store's record, so the content must have been loaded first.
// Buttons, texts, paper and preview are set anew each time, leaving nothing from the mail shown
// before.
void CMailDlg::ShowMail(int32_t mailId) {
    CMailStore* store = MailStore();
    CMailHeader* mail = store ? store->Find(mailId) : nullptr;
    if (!mail) return;
    ShowMailButtons(mail->kind, mail->HasAttachment());
    SetLabelText("MailSenderLabel", mail->sender);
    SetLabelText("MailTitleLabel", mail->text1);
    SetLabelText("MailTextLabel", mail->body);
    if (mail->HasAttachment()) {
        SetLabelText("AttachRcvName", mail->attachName);
        SetLabelText("AttachRcvLevel", std::string("等级限制：") + " " + std::to_string(mail->attachLevel));
    } else {
        SetLabelText("AttachRcvName", "");
        SetLabelText("AttachRcvLevel", "");
    }
    // Shows the paper whose number equals the kind and hides the others; a kind of MAIL_PAPERS or
    // more shows none.
    for (int k = 0; k < MAIL_PAPERS; ++k) ShowControl("MailBG" + std::to_string(k), k == mail->kind);
    ClearViewer();
    PreviewAttachment(mail->value);
    // The pet-accessory previews end before the mail is marked read.
    if (MailIn(mail->value, 1030000, 1059999) || mail->read) return;
    mail->read = 1;
    int32_t row = 0;
    CMailStore::Position at;
    // Counts the mails in front of this one, in the same order RebuildList added the rows: for the
    // third mail two are passed, giving row 2.
    for (const CMailHeader* one = store->GetFirst(at); one && one != mail; one = store->GetNext(at)) ++row;
    StyleRow(row, true);
}

// Removes both forms of preview, the avatar's parts and the picture, because the next attachment
// may use the other form.
void CMailDlg::ClearViewer() {
    MailShow("SetRcv", false);
    if (!Viewer()) return;
    if (CAvatar* avatar = Viewer()->GetAvatar()) avatar->RemoveAllParts();
    Viewer()->ShowPicture("");
}

// Chooses the preview by id range; the first match wins. 101032 goes to ShowItem, 500001 shows the
// SetRcv control, 1095000 shows a flat picture, 1200 is tried on as a garment. What matches none
// of the tests, such as 605000, falls through to the prop model at the end, so a new range has to
// be tested before that point.
void CMailDlg::PreviewAttachment(uint32_t id) {
    if (!Viewer() || id == kMailNoItem) return;
    const auto item = static_cast<int32_t>(id);
    const CPlayerInfo* own = MailOwnPlayer();
    const uint8_t gender = own ? own->gender : 1;
    if (MailIn(id, 100000, 500000)) return Viewer()->ShowItem(item, 0);
    if (MailIn(id, 500001, 599999)) return MailShow("SetRcv", true);
    if (MailIsPet(id) || MailIn(id, 1030000, 1039999)) {
        SelectPack("Datas\\PetAvatar.bin");
        // Ids from 1030000 to 1039999 use view mode 4; the pets sharing this branch keep the mode
        // the viewer already has.
        if (!MailIsPet(id)) Viewer()->SetViewMode(4);
        Viewer()->ShowItem(item, 0);
        return SelectPack("Datas\\UI.bin");
    }
    if (MailIn(id, 1040000, 1059999)) {
        SelectPack("Datas\\PetAvatar.bin");
        Viewer()->SetViewMode(4);
        Viewer()->SetModelFile("chongwu_shop.hrc", gender);
        // The id picks the part: 1045000 goes to part 1, 1055000 to part 9.
        Viewer()->SetPart(id < 1050000 ? 1 : 9, item, false, 0);
        return SelectPack("Datas\\UI.bin");
    }
    if (MailIn(id, 1090000, 1099999) || MailIn(id, 1120000, 1130000)) {
        Viewer()->SetPictureFolder("Item2D_Pack\\");
        // Below 1100000 the id can only come from the first of the two ranges, so it is looked up
        // in the pet table; the others are looked up in the baby table.
        const CompanionRecord& record =
            id < 1100000 ? GetPetDressTable()[item] : GetBabyDressTable()[item];
        return Viewer()->ShowPicture(record.viewModel);
    }
    if (id <= 99999) return PreviewGarment(id);
    SelectPack("Datas\\daoju.bin");
    Viewer()->SetModelFile("daoju.hrc", gender);
    Viewer()->SetViewMode(0);
    Viewer()->SetRotating(true);
    // Only the model is borrowed from the mapped record; the attachment's own id is still handed
    // to the viewer. For 625000 the model of record 100796 is equipped with item 625000.
    const auto modelItem = static_cast<int32_t>(MailPropModelItem(id));
    Viewer()->EquipPartModel(1, GetDressTable()[modelItem].model, false, item);
    SelectPack("Datas\\UI.bin");
}

void CMailDlg::PreviewGarment(uint32_t id) {
    Viewer()->TryOnGarment(static_cast<int32_t>(id));
    SelectPack("Datas\\UI.bin");
}

// Both delete answers end here. The four buttons are hidden because no mail is shown any more;
// ShowMailButtons brings back the fitting pair with the next mail.
void CMailDlg::ClearShownMail() {
    for (const char* label : {"MailSenderLabel", "MailTitleLabel", "MailTextLabel", "AttachRcvName", "AttachRcvLevel"})
        SetLabelText(label, "");
    ClearViewer();
    for (const char* button : {"Accept", "Refuse", "ReplyMail", "SaveAttachment"}) MailShow(button, false);
}

// --- deleting ------------------------------------------------------------------------------------

void CMailDlg::OnDeleteClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code) || !SelectedRecord()) return;
    CNoticeDlg* box = OpenNoticeBox(3, "确定要删除邮件？");
    // The box is answered later and the callback uses this dialog, so it is tied to m_alive, the
    // token that lives as long as the dialog does.
    if (box)
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) {
            if (answer == CNoticeDlg::ANSWER_OK) OnDeleteConfirmed();
        }));
}

// The selection is checked again, since the store may have changed while the box was open.
void CMailDlg::OnDeleteConfirmed() {
    const CMailStore* store = MailStore();
    if (!store || !SelectedRecord()) return;
    // With the last mail on its way out there is nothing further to delete; a rebuild or a new
    // selection enables the button again.
    if (store->GetCount() <= 1) MailEnable("DelMail", false);
    plat::CMsg request(MSG_MAIL_DELETE_REQ);
    request << static_cast<uint32_t>(m_nSelected);
    SendToServer(request, 1);
}

void CMailDlg::OnDeleteAck(plat::CMsg& msg) {
    uint32_t id = 0;
    int32_t result = 0;
    msg >> id >> result;
    if (msg.IsBad()) return MailDropped("CMailDlg::OnDeleteAck");
    if (result != 0) return MailNotice("邮件删除失败");
    if (List()) {
        // Converted through the same signed type RebuildList used, so the texts compare equal.
        const std::string key = std::to_string(static_cast<int32_t>(id));
        for (int32_t row = 0; row < List()->GetRowCount(); ++row) {
            std::string first;
            if (!List()->GetItemText(row, 0, first) || first != key) continue;
            // Taken before the row is deleted, as the deletion may move the top index. Row 12 with
            // top index 10 is visible row 2 and hides MailMap3.
            const int32_t visible = row - List()->GetTopIndex();
            List()->DeleteItem(row);
            // Keeps the read marks in step with the rows; without it the marks behind this row
            // would belong to the wrong mails.
            if (row < static_cast<int32_t>(m_rowRead.size())) m_rowRead.erase(m_rowRead.begin() + row);
            if (visible >= 0 && visible < VISIBLE_ROWS) ShowControl("MailMap" + std::to_string(visible + 1), false);
            break;
        }
    }
    // Done outside the list search, so the mail leaves the store even when no row was found for
    // it.
    if (CMailStore* store = MailStore()) store->Remove(static_cast<int32_t>(id));
    ClearShownMail();
}

void CMailDlg::OnDeleteAllClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    CNoticeDlg* box = OpenNoticeBox(3, "确定要删除全部邮件？");
    if (box)
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) {
            if (answer == CNoticeDlg::ANSWER_OK) OnDeleteAllConfirmed();
        }));
}

// Sends the deletion first and asks for the box after it. The main screen is disabled again until
// the box answer, whose rebuild also sets the delete buttons by what is left.
void CMailDlg::OnDeleteAllConfirmed() {
    plat::CMsg request(MSG_MAIL_DELETE_ALL_REQ);
    request << uint8_t{0};
    SendToServer(request, 1);
    MailEnable("DelAllMail", false);
    SendToServer(plat::CMsg(MSG_MAIL_BOX_REQ), 1);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(false);
}

// Empties rows, read marks and store together, since they must agree entry by entry.
void CMailDlg::OnDeleteAllAck(plat::CMsg&) {
    if (List()) List()->DeleteAllItems();
    m_rowRead.clear();
    if (CMailStore* store = MailStore()) store->Clear();
    ClearShownMail();
    for (int k = 1; k <= VISIBLE_ROWS; ++k) ShowControl("MailMap" + std::to_string(k), false);
}

// --- saving attachments --------------------------------------------------------------------------

void CMailDlg::OnSaveAttachment(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(kMailSaveSound);
    const CMailHeader* mail = SelectedRecord();
    if (!mail) return;
    // A pet needs a name before it can be saved. The mail list is disabled while the panel is
    // open, so the selection cannot move away from the mail whose pet is being named.
    if (MailIsPet(mail->value)) {
        MailEnable("namepet", true);
        MailShow("namepet", true);
        MailEnable("WinMailList", false);
        return;
    }
    SendGiftSave(m_nSelected, nullptr);
}

// Sends the mail id and, for a pet, the name behind it; with a null name the field is left out of
// the message altogether. The reply flag is lowered while waiting, and OnGiftSaveAck raises it.
void CMailDlg::SendGiftSave(int32_t mailId, const std::string* petName) {
    plat::CMsg request(MSG_GIFT_SAVE_REQ);
    request << static_cast<uint32_t>(mailId);
    if (petName) request << *petName;
    SendToServer(request, 1);
    OpenNoticeBox(0, "请稍候……");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->SetReplyFlag(false);
}

// Returns the first problem found, or null for a usable name. Forbidden characters are looked for
// in the filtered text, so one the filter puts in also refuses the name; the lengths are those of
// the typed text. Sizes count bytes: 4 to 12 pass, 3 is too short, 13 too long, and an empty name
// has its own message.
const char* CMailDlg::PetNameProblem(const std::string& typed, const std::string& filtered) {
    if (filtered.find_first_of("$#@%*|~^") != std::string::npos) return "伙伴名含有非法字符 ";
    if (typed.size() > 12) return "伙伴名过长 ";
    if (!typed.empty() && typed.size() <= 3) return "伙伴名过短 ";
    if (typed.empty()) return "伙伴名不能为空! ";
    return nullptr;
}

void CMailDlg::OnPetNameOk(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    const auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("Petname"));
    // A missing field gives an empty name, which PetNameProblem refuses. After a refusal the panel
    // stays open for another try.
    const std::string typed = edit ? edit->GetText() : std::string();
    const std::string filtered = CWordFilter().FilterText(typed.c_str());
    if (const char* problem = PetNameProblem(typed, filtered)) return MailNotice(problem);
    // Closes the panel through the cancel handler, which acts on a press only and therefore gets
    // the click code. The typed name is a local copy, so it outlives the closing.
    OnPetNameCancel(Ctl2D::CTL_CMD_CLICK, nullptr, 0);
    if (SelectedRecord()) SendGiftSave(m_nSelected, &typed);
}

void CMailDlg::OnPetNameCancel(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    MailEnable("namepet", false);
    MailShow("namepet", false);
    MailEnable("WinMailList", true);
}

// The mail is found by the id in the answer, not by the selection. On failure the attachment stays
// on the record, so saving can be tried again.
void CMailDlg::OnGiftSaveAck(plat::CMsg& msg) {
    uint32_t id = 0;
    int32_t result = 0;
    msg >> id >> result;
    if (msg.IsBad()) return MailDropped("CMailDlg::OnGiftSaveAck");
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui) ui->SetReplyFlag(true);
    if (result == 0) {
        CMailStore* store = MailStore();
        CMailHeader* mail = store ? store->Find(static_cast<int32_t>(id)) : nullptr;
        // Taken before the attachment is cleared, because the refresh requests below depend on
        // which item was saved.
        const uint32_t item = mail ? mail->value : kMailNoItem;
        // Saved pets and item 100789 refresh the user information; items 101032 to 101034 refresh
        // the item bag.
        if (MailIsPet(item) || item == 100789) SendToServer(plat::CMsg(MSG_USER_INFO_REQ), 1);
        if (MailIn(item, 101032, 101034)) SendToServer(plat::CMsg(MSG_ITEM_BAG_REQ), 1);
        // The saved item leaves the record, so showing the mail again previews nothing.
        if (mail) mail->value = kMailNoItem;
        MailEnable("SaveAttachment", false);
        ClearViewer();
        SetLabelText("AttachRcvName", "");
        SetLabelText("AttachRcvLevel", "");
        return MailNotice("礼物保存成功");
    }
    switch (result) {
    case -1:
    case -3: return MailNotice("礼物保存失败");
    case -2:
        if (ui) ui->MessageBox(18, 0, 0, false);
        return;
    case -5: return MailNotice("没有这封信");
    case -6: return MailNotice("没有附件");
    case -7: return MailNotice("伙伴名不合法");
    case -8: return MailNotice("伙伴重名");
    case -9: return MailNotice("伙伴数已满");
    case -10:
        if (ui) ui->MessageBox(17, 0, 0, false);
        return;
    case -11: return MailNotice("对不起，您的对应炼金石数量已达上限，保存失败！");
    case -12: return MailNotice("对不起，您要保存的物品数量已超过上限，请稍后保存！");
    default: return;
    }
}

void CMailDlg::OnBuySpaceAck(plat::CMsg& msg) {
    uint32_t kind = 0;
    int32_t result = 0;
    msg >> kind >> result;
    if (msg.IsBad()) return MailDropped("CMailDlg::OnBuySpaceAck");
    // Cost and capacity are read only after a successful result, in a second step with its own
    // check.
    if (result != 0) return MailNotice("G币不足或空间已达到最大数量，购买空间失败");
    uint32_t cost = 0, capacity = 0;
    msg >> cost >> capacity;
    // The capacities are counted in 16 bits: a larger one is no capacity at all.
    if (msg.IsBad() || capacity > UINT16_MAX) return MailDropped("CMailDlg::OnBuySpaceAck");
    CPlayerInfo* own = MailOwnPlayer();
    std::string text = "花费 " + std::to_string(cost) + " G币\r\n";
    // Kind 400 enlarges the item bag; any other kind is taken as the wardrobe.
    if (kind == kMailSpaceItemBag) {
        if (own) own->itemCapacity = static_cast<uint16_t>(capacity);
        text += "道具空间增加到" + std::to_string(capacity) + "格";
    } else {
        if (own) own->clothesCapacity = static_cast<uint16_t>(capacity);
        text += "衣柜容量已扩充至" + std::to_string(capacity) + "格";
    }
    MailNotice(text);
    // The cost is widened to 64 bits before it is negated: as an unsigned 32-bit number, minus 5
    // would become 4294967291.
    if (own) own->gCoins = BalanceAfter(own->gCoins, -int64_t{cost});
}

// Looked up anew on each call and null when the control is missing or of another type, so callers
// test the result. The two functions below work alike.
Ctl2D::CCtlReportList* CMailDlg::List() { return dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("MailShowList")); }

Ctl2D::CCtlReportList* CMailDlg::Friends() { return dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("FriendList")); }

Ctl2D::CCtlAvtShow* CMailDlg::Viewer() { return dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AttachRcv")); }
