/*
 * Runs the family message board: it collects the posts that arrive in parts, sorts them with the
 * pinned ones first, shows them by pages, and handles posting, replying, searching, pinning and
 * deleting. m_all holds the received list and m_shown the sorted or searched one that pages are
 * cut from. The current page is m_nPage, but the first page number on the buttons lives only in
 * the first button's label, so SetPageButtons must run before FillPage when that number changes. A
 * successful post, pin or deletion fetches the whole list again.
 */
#include "dialog/family/MessageBoardDlg.h"

#include <algorithm>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/global/BannerPost.h"
#include "platform/core/Gbk.h"
#include "platform/timer/Timer.h"
#include "state/family/FamilyCenterControls.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint32_t kMbButtonColour = 0xFF9D4A2Du;

std::string MbName(const char* prefix, int i) { return prefix + std::to_string(i); }

Ctl2D::CCtlReportList* MbList() { return dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("FamMesList")); }

Ctl2D::CCtlEdit* MbEdit(const char* name) { return dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name)); }

std::string MbEditText(const char* name) {
    Ctl2D::CCtlEdit* edit = MbEdit(name);
    return edit ? edit->GetText() : std::string();
}

void MbSetEdit(const char* name, const std::string& text, bool enabled) {
    if (Ctl2D::CCtlEdit* edit = MbEdit(name)) {
        edit->SetText(text.c_str());
        edit->Enable(enabled);
    }
}

void MbButtonText(int button, int number, uint32_t colour) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(MbName("PGRankNum", button)))) {
        label->SetText(std::to_string(number));
        label->SetColor(colour);
    }
}

void MbColour(int button, uint32_t colour) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(MbName("PGRankNum", button)))) label->SetColor(colour);
}

// 20240315093045 becomes 2024-03-15  09:30, without the seconds. A text under 12 characters comes
// back as it is, which also keeps substr inside its range.
std::string MbTimeText(const std::string& t) {
    if (t.size() < 12) return t;
    return t.substr(0, 4) + "-" + t.substr(4, 2) + "-" + t.substr(6, 2) + "  " + t.substr(8, 2) + ":" + t.substr(10, 2);
}

const CPlayerInfo* MbOwn() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

void MbDamaged(const plat::CMsg& msg) {
    LOG_WARNING("CMessageBoardDlg::OnMessage", "damaged message " + std::to_string(msg.GetID()) + " dropped");
}

}  // namespace

// Cuts a title for the list column without splitting a two-byte GBK character. Up to 19 bytes stay
// whole; a longer title gives whole characters until 20 bytes are reached, so 19 ASCII letters and
// a two-byte character give 21. The min covers a lead byte at the very end, where the walk steps
// past the text.
std::string MessageBoardRowTitle(const std::string& title) {
    if (title.size() <= 19) return title;
    size_t at = 0;
    while (at < 20 && at < title.size()) at += plat::IsGbkLeadByte(static_cast<unsigned char>(title[at])) ? 2 : 1;
    return title.substr(0, std::min(at, title.size()));
}

// A title that already begins with RE: is returned unchanged, so answers to answers do not pile up
// prefixes. The test is case-sensitive: re: still gets a prefix. From 36 bytes on, the title is
// shortened by CutGbk before the prefix is added.
std::string MessageBoardReplyTitle(const std::string& title) {
    if (title.rfind("RE:", 0) == 0) return title;
    return "RE:" + (title.size() >= 36 ? plat::CutGbk(title, 37) : title);
}

// Looks for text anywhere in title, with both put through GbkUpper so that the case of letters
// does not matter. The search moves by whole characters, because a bytewise one could match from
// the second byte of one GBK character into the next. An empty text matches nothing.
bool MessageBoardTitleMatches(const std::string& title, const std::string& text) {
    if (text.empty()) return false;
    const std::string hay = plat::GbkUpper(title), needle = plat::GbkUpper(text);
    for (size_t at = 0; at + needle.size() <= hay.size();
         at += plat::IsGbkLeadByte(static_cast<unsigned char>(hay[at])) ? 2 : 1)
        if (hay.compare(at, needle.size(), needle) == 0) return true;
    return false;
}

CMessageBoardDlg::~CMessageBoardDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CMessageBoardDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    ResetPack();
    FcBind("GetBack", this, &CMessageBoardDlg::OnClose);
    FcBind("closeMB", this, &CMessageBoardDlg::OnClose);
    FcBind("BnPrimeInMesBdDlg", this, &CMessageBoardDlg::OnPrevWindow);
    FcBind("BnNextInMesBdDlg", this, &CMessageBoardDlg::OnNextWindow);
    FcBind("SearchMotif", this, &CMessageBoardDlg::OnSearchWindow);
    FcBind("putter", this, &CMessageBoardDlg::OnPin);
    FcBind("CancelPutter", this, &CMessageBoardDlg::OnPin);
    FcBind("DelFamMes", this, &CMessageBoardDlg::OnDelete);
    FcBind("UpdataFamMes", this, &CMessageBoardDlg::OnRefresh);
    FcBind("issue", this, &CMessageBoardDlg::OnIssue);
    FcBind("BnSearch_inSearch", this, &CMessageBoardDlg::OnSearch);
    FcBind("BnIsuue_inIssueDlg", this, &CMessageBoardDlg::OnSendPost);
    FcBind("BnReply_inReplyDlg", this, &CMessageBoardDlg::OnReply);
    for (const char* cancel : {"BnCancel_inSearch", "BnCancel_inIssueDlg", "BnCancel_inReplyDlg"})
        FcBind(cancel, this, &CMessageBoardDlg::OnCancelWindow);
    ResetPinButtons();
    for (const char* window : {"WinIsuue", "WinSearch", "WinReply"}) HideControl(window);
    HideControl("LB_FMBdIsuue_Time");
    HideControl("LB_FMBdReply_Time");
    if (Ctl2D::CCtlReportList* list = MbList()) {
        list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CMessageBoardDlg::OnSelectPost));
        list->DoublePressListeners().PushBack(Ctl2D::MakeDelegate(this, &CMessageBoardDlg::OnOpenPost));
    }
    for (int i = 0; i < kPageButtons; ++i) {
        FcBind(MbName("PGRankNum", i), this, &CMessageBoardDlg::OnPageButton);
        MbButtonText(i, i + 1, kMbButtonColour);
    }
    FcPress("PGRankNum0", true);
    MbColour(0, kCurrentColour);
    for (int r = 0; r < kPageRows; ++r) HideControl(MbName("LBSnPutter_", r));
    RequestList();
    const CPlayerInfo* own = MbOwn();
    SetLabelText("LB_FMBdIsuue_Name", own ? own->name : "");
}

void CMessageBoardDlg::Wait() {
    OpenNoticeBox(0, "请稍候……");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->SetReplyFlag(false);
}

void CMessageBoardDlg::RequestList() {
    SendToServer(CMsg(MSG_LIST_REQ), 1);
    Wait();
}

// Sets the state for no selected post. Refilling the list removes the selected row, so the page
// changes call this to switch off the buttons that acted on it.
void CMessageBoardDlg::ResetPinButtons() {
    DisableControl("DelFamMes");
    ShowControl("putter", true);
    DisableControl("putter");
    HideControl("CancelPutter");
}

void CMessageBoardDlg::OnClose(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) Close();
}

void CMessageBoardDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
        case MSG_LIST_ACK: OnListAck(msg); break;
        case MSG_POST_ACK: case MSG_PIN_ACK: case MSG_DEL_ACK: case MSG_READ_ACK: OnResultAck(msg); break;
        default: break;
    }
}

// A part is read whole before it joins the list.
void CMessageBoardDlg::OnListAck(plat::CMsg& msg) {
    // The list can come in parts, with more non-zero on those before the last. m_bListComplete
    // marks the stored list as finished, so the next part starts a new one.
    int32_t count = 0;
    uint8_t more = 0;
    msg >> count >> more;
    // id, value, three texts and the pin byte: at least 15 bytes a post.
    if (msg.IsBad() || count < 0 || uint64_t(count) * 15 > msg.GetRemaining()) return MbDamaged(msg);
    // After a finished list the part will replace m_all, so only its own count is measured;
    // otherwise the posts already collected are added. The limit is tested before the vector is
    // allocated.
    if ((m_bListComplete ? 0 : m_all.size()) + static_cast<size_t>(count) > kMaxPosts) return MbDamaged(msg);
    std::vector<Post> posts(static_cast<size_t>(count));
    for (Post& post : posts) {
        msg >> post.id >> post.value;
        if (!CMsgReadText(msg, post.author, 16) || !CMsgReadText(msg, post.title, 191)) return MbDamaged(msg);
        msg >> post.pinned;
        if (!CMsgReadText(msg, post.time, 21)) return MbDamaged(msg);
    }
    if (msg.IsBad()) return MbDamaged(msg);
    // The old list is cleared only now, when the first part of the new one has been read without
    // damage.
    if (m_bListComplete) {
        m_all.clear();
        m_bListComplete = 0;
    }
    m_all.insert(m_all.end(), posts.begin(), posts.end());
    if (more) return;
    m_bListComplete = 1;
    // A new list may be shorter, so paging restarts at page 1, and the buttons are numbered before
    // FillPage reads the first of them. Building from m_all also ends a search.
    m_nPage = 1;
    SetPageButtons(1);
    BuildShownList(m_all);
    FillPage();
    ResetPinButtons();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->CloseMessageBox();
        ui->SetReplyFlag(true);
    }
}

// Pinned posts come first, and higher ids come first inside both groups: ids 3, 7 and 9 with 3
// pinned give 3, 9, 7. The two passes over the sorted copy keep that order.
void CMessageBoardDlg::BuildShownList(const std::vector<Post>& from) {
    std::vector<Post> sorted = from;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Post& a, const Post& b) { return a.id > b.id; });
    m_shown.clear();
    for (const Post& post : sorted)
        if (post.pinned) m_shown.push_back(post);
    for (const Post& post : sorted)
        if (!post.pinned) m_shown.push_back(post);
}

// The buttons show `first` to `first` + 6, the first checked and current.
void CMessageBoardDlg::SetPageButtons(int first) {
    for (int i = 0; i < kPageButtons; ++i) {
        MbButtonText(i, first + i, kPageColour);
        FcPress(MbName("PGRankNum", i), i == 0);
    }
    MbColour(0, kCurrentColour);
}

// Reads the position of the page buttons back from the label. A missing label, or a text that atoi
// turns into 0 or less, counts as 1.
int CMessageBoardDlg::FirstButtonNumber() const {
    auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("PGRankNum0"));
    if (!label) return 1;
    const int number = std::atoi(label->GetText().c_str());
    return number > 0 ? number : 1;
}

// Redraws buttons, pin marks and rows from m_shown, m_nPage and the first button's number, and
// changes none of the three. The reset at the top removes what the previous page left pressed,
// coloured or marked.
void CMessageBoardDlg::FillPage() {
    const int n = static_cast<int>(m_shown.size());
    const int first = FirstButtonNumber();
    for (int i = 0; i < kPageButtons; ++i) {
        FcPress(MbName("PGRankNum", i), false);
        MbColour(i, kPageColour);
    }
    Ctl2D::CCtlReportList* list = MbList();
    for (int r = 0; r < kPageRows; ++r) HideControl(MbName("LBSnPutter_", r));
    if (list) list->DeleteAllItems();
    // An empty list, as after a search without hits, has no page to mark, so the paging controls
    // are switched off.
    if (n == 0) {
        for (int i = 0; i < kPageButtons; ++i) {
            DisableControl(MbName("PGRankNum", i));
            MbColour(i, kBeyondColour);
        }
        DisableControl("BnPrimeInMesBdDlg");
        DisableControl("BnNextInMesBdDlg");
        return;
    }
    const int pages = (n + kPageRows - 1) / kPageRows;
    for (int i = 0; i < kPageButtons; ++i) {
        const bool exists = first + i <= pages;
        EnableControl(MbName("PGRankNum", i), exists);
        if (!exists) MbColour(i, kBeyondColour);
    }
    // This relies on the button numbers moving from 1 in steps of kPageButtons, which puts the
    // first page of each group on button 0.
    const int current = (m_nPage - 1) % kPageButtons;
    MbColour(current, kCurrentColour);
    FcPress(MbName("PGRankNum", current), true);
    EnableControl("BnPrimeInMesBdDlg", first > 1);
    EnableControl("BnNextInMesBdDlg", first + kPageButtons - 1 < pages);
    if (!list) return;
    for (int r = 0; r < kPageRows; ++r) {
        const int index = (m_nPage - 1) * kPageRows + r;
        if (index >= n) break;
        const Post& post = m_shown[static_cast<size_t>(index)];
        const int32_t row = list->AddItem(post.time.c_str());
        list->SetItemText(row, 0, std::to_string(index + 1).c_str());
        list->SetItemText(row, 1, post.author.c_str());
        list->SetItemText(row, 2, MessageBoardRowTitle(post.title).c_str());
        list->SetItemText(row, 3, MbTimeText(post.time).c_str());
        // The row carries the post's id as a pointer-sized number, not an address, so rebuilding
        // m_shown cannot leave it dangling. SelectedPost turns it back and searches by it.
        list->SetItemData(row, reinterpret_cast<void*>(static_cast<uintptr_t>(post.id)));
        if (post.pinned) ShowControl(MbName("LBSnPutter_", r), true);
    }
}

void CMessageBoardDlg::OnPageButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    for (int i = 0; i < kPageButtons; ++i)
        if (FcIs(source, MbName("PGRankNum", i))) m_nPage = FirstButtonNumber() + i;
    FillPage();
    ResetPinButtons();
}

void CMessageBoardDlg::OnPrevWindow(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const int a = FirstButtonNumber();
    // Groups starting below 8 have none before them that could be shown.
    if (a < 8) return;
    SetPageButtons(a - kPageButtons);
    m_nPage = a - kPageButtons;
    FillPage();
    ResetPinButtons();
}

void CMessageBoardDlg::OnNextWindow(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const int a = FirstButtonNumber();
    const int pages = (static_cast<int>(m_shown.size()) + kPageRows - 1) / kPageRows;
    // Past the last page there is nothing to show.
    if (a + kPageButtons > pages) return;
    // The new numbers must be on the buttons first, since FillPage takes the group from the label.
    SetPageButtons(a + kPageButtons);
    m_nPage = a + kPageButtons;
    FillPage();
    ResetPinButtons();
}

// Finds the post by the id stored in the selected row, and gives null without a selection or when
// the chosen list lacks that id. The pointer goes into m_all or m_shown and holds only until that
// list changes, so use it at once and do not store it.
const CMessageBoardDlg::Post* CMessageBoardDlg::SelectedPost(bool fromAll) const {
    Ctl2D::CCtlReportList* list = MbList();
    const int32_t row = list ? list->GetCurSel() : -1;
    if (row < 0) return nullptr;
    const auto id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(list->GetItemData(row)));
    for (const Post& post : fromAll ? m_all : m_shown)
        if (post.id == id) return &post;
    return nullptr;
}

void CMessageBoardDlg::OnSelectPost(Ctl2D::CCtlElement*, int32_t) {
    Ctl2D::CCtlReportList* list = MbList();
    if (!list || list->GetCurSel() < 0) return;
    EnableControl("DelFamMes", true);
    const Post* post = SelectedPost(false);
    const bool pinned = post && post->pinned;
    ShowControl("CancelPutter", pinned);
    EnableControl("CancelPutter", pinned);
    ShowControl("putter", !pinned);
    EnableControl("putter", !pinned);
    const CPlayerInfo* own = MbOwn();
    // This has to follow the enabling above: without an own player, or with familyByteA at 0, the
    // three buttons end up disabled, while the visible one of the pin pair still shows the post's
    // state.
    if (!own || own->familyByteA == 0) {
        for (const char* name : {"DelFamMes", "putter", "CancelPutter"}) DisableControl(name);
    }
}

void CMessageBoardDlg::OnPin(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const Post* post = SelectedPost(false);
    if (!post) return;
    CMsg request(MSG_PIN_REQ);
    CMsgWriteU32(request, post->id);
    // 1 pins and 0 unpins, depending on the button clicked. The shown order changes only with the
    // list that OnResultAck requests afterwards.
    CMsgWriteU32(request, FcIs(source, "putter") ? 1 : 0);
    SendToServer(request, 1);
    Wait();
}

void CMessageBoardDlg::OnDelete(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const Post* post = SelectedPost(false);
    if (!post) return;
    CMsg request(MSG_DEL_REQ);
    CMsgWriteU32(request, post->id);
    SendToServer(request, 1);
    Wait();
}

// A refused click keeps the stored time: clicking on does not open the gate.
void CMessageBoardDlg::OnRefresh(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    CInstanceMgr* instances = CInstanceMgr::Instance();
    plat::ILocalTime* clock = instances ? instances->GetLocalTime() : nullptr;
    if (!clock || !clock->CheckInterval(&m_dwRefreshStamp, kRefreshMs, 1))
        return (void)OpenNoticeBox(1, "您的点击速度太快，请休息一下");
    RequestList();
}

void CMessageBoardDlg::OnOpenPost(Ctl2D::CCtlElement*, int32_t) {
    Ctl2D::CCtlReportList* list = MbList();
    const int32_t row = list ? list->GetCurSel() : -1;
    if (row < 0) return;
    const Post* post = SelectedPost(true);
    if (!post) return;
    // The board stays disabled while the post is open; OnCancelWindow, or OnSendPost after a
    // reply, enables it again.
    DisableControl("WinMessageBoard");
    CMsg request(MSG_READ_REQ);
    CMsgWriteU32(request, post->id);
    SendToServer(request, 1);
    Wait();
    // The title comes from the post because the row may hold a cut one. The content is not part of
    // the list, so the box stays empty until the MSG_READ_ACK answer fills it.
    MbSetEdit("Edit_FMBdReply_Title", post->title, false);
    MbSetEdit("Edit_FMBdReply_Content", "", false);
    std::string author, time;
    list->GetItemText(row, 1, author);
    list->GetItemText(row, 3, time);
    SetLabelText("LB_FMBdReply_Name", author);
    SetLabelText("LB_FMBdReply_Time", time);
    ShowControl("WinReply", true);
}

void CMessageBoardDlg::OnResultAck(plat::CMsg& msg) {
    const uint16_t id = msg.GetID();
    int32_t result = 0;
    msg >> result;
    std::string text;
    if (msg.IsBad() || (id == MSG_READ_ACK && result == 0 && !msg.ReadString(text))) return MbDamaged(msg);
    // The wait box is closed before the result is handled, because RequestList and the notices
    // below open boxes of their own.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->CloseMessageBox();
        ui->SetReplyFlag(true);
        ui->EnableMainScreen(true);
    }
    // A read only fills the open post. The other answers mean the board has changed, so the list
    // is fetched again; after a pin or deletion the selection buttons are reset as well.
    if (result == 0) {
        if (id == MSG_READ_ACK) return MbSetEdit("Edit_FMBdReply_Content", text, false);
        if (id != MSG_POST_ACK) ResetPinButtons();
        return RequestList();
    }
    // A result without a text leaves box null and opens no notice. For MSG_PIN_ACK every non-zero
    // result gives the same text.
    const char* box = nullptr;
    if (id == MSG_POST_ACK) box = result == -1 ? "数据库错误" : result == 1 ? "家族留言条数已经达到你的家族留言板所能装载留言最大条数" : nullptr;
    if (id == MSG_PIN_ACK) box = "对不起，您没有这项权限";
    if (id == MSG_DEL_ACK || id == MSG_READ_ACK) {
        if (result == 1) box = "不存在当前留言";
        if (result == 2) box = "传入参数错误";
        if (result == -1) box = "数据库错误";
        if (result == 3 && id == MSG_DEL_ACK) box = "不是本家族成员或职能不符";
    }
    if (box) OpenNoticeBox(1, box);
}

void CMessageBoardDlg::OnIssue(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // The title is enabled again here because a reply leaves that box disabled.
    MbSetEdit("Edit_FMBdIssue_Title", "", true);
    MbSetEdit("Edit_FMBdIssue_Content", "", true);
    DisableControl("WinMessageBoard");
    ShowControl("WinIsuue", true);
    const CPlayerInfo* own = MbOwn();
    SetLabelText("LB_FMBdIsuue_Name", own ? own->name : "");
}

void CMessageBoardDlg::OnSendPost(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const std::string title = MbEditText("Edit_FMBdIssue_Title"), text = MbEditText("Edit_FMBdIssue_Content");
    // Both refusals return before anything is hidden, so the typed text stays for another try.
    if (title.empty()) return (void)OpenNoticeBox(1, "请先输入标题");
    if (text.empty()) return (void)OpenNoticeBox(1, "留言内容不能为空");
    CMsg request(MSG_POST_REQ);
    request << title << text;
    SendToServer(request, 1);
    EnableControl("WinMessageBoard", true);
    HideControl("WinIsuue");
    Wait();
}

// A reply goes out as an ordinary post through OnSendPost: only the fixed title ties it to the old
// one, as the request carries no id of the post answered. The board is still disabled from
// OnOpenPost.
void CMessageBoardDlg::OnReply(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const Post* post = SelectedPost(true);
    HideControl("WinReply");
    m_strReplyTitle = MessageBoardReplyTitle(post ? post->title : MbEditText("Edit_FMBdReply_Title"));
    MbSetEdit("Edit_FMBdIssue_Title", m_strReplyTitle, false);
    MbSetEdit("Edit_FMBdIssue_Content", "", true);
    ShowControl("WinIsuue", true);
}

void CMessageBoardDlg::OnSearchWindow(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    DisableControl("WinMessageBoard");
    MbSetEdit("Edit_FMBdSearch_Title", "", true);
    ResetPinButtons();
    ShowControl("WinSearch", true);
}

void CMessageBoardDlg::OnSearch(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const std::string text = MbEditText("Edit_FMBdSearch_Title");
    if (text.empty()) return (void)OpenNoticeBox(1, "请先输入标题");
    std::vector<Post> found;
    // The search runs over m_all, so a second search is not narrowed by the first. Nothing is sent
    // to the server, and a refresh brings the full list back.
    for (const Post& post : m_all)
        if (MessageBoardTitleMatches(post.title, text)) found.push_back(post);
    m_nPage = 1;
    SetPageButtons(1);
    BuildShownList(found);
    FillPage();
    EnableControl("WinMessageBoard", true);
    HideControl("WinSearch");
}

void CMessageBoardDlg::OnCancelWindow(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // The three cancel buttons share this step, as each of their windows opens with the board
    // disabled; the source then decides which window is hidden.
    EnableControl("WinMessageBoard", true);
    if (FcIs(source, "BnCancel_inSearch")) HideControl("WinSearch");
    if (FcIs(source, "BnCancel_inIssueDlg")) HideControl("WinIsuue");
    if (FcIs(source, "BnCancel_inReplyDlg")) HideControl("WinReply");
}
