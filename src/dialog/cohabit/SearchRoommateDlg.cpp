/*
 * Runs the window where players read roommate posts, publish or edit their own, and answer one by
 * mail. Clicks send requests to the server, and OnMessage hands each answer to a handler that
 * updates the controls or the shared CRecruitPostList. One request serves both reading a post and
 * editing the own one, so m_bEditing decides whether the text that comes back goes to the reading
 * fields or into the editor. A chosen row is copied to m_selected, which supplies the author and
 * title once the text arrives. Whenever the shared list changes here, the rows are rebuilt,
 * because a row number is translated back to a list index.
 */
#include "dialog/cohabit/SearchRoommateDlg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomWire.h"
#include "dialog/DialogControls.h"
#include "dialog/global/BannerPost.h"
#include "dialog/global/MailDlg.h"
#include "platform/core/Gbk.h"
#include "state/social/PlayerListCells.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// Longest `extra` text in bytes, without the terminator; ReadOwnPost adds one for it.
constexpr size_t kRoommateExtraLimit = 16;

CRecruitPostList* RoommatePosts() { return CRecruitPostList::Instance(); }

const CPlayerInfo* RoommateOwn() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// Null when the control is absent or of another kind, so callers test the result.
Ctl2D::CCtlReportList* RoommateList(const char* name) { return dynamic_cast<Ctl2D::CCtlReportList*>(FindControl(name)); }

// A missing edit box reads as empty text, which OnPostOk then refuses like an unfilled one.
std::string RoommateText(const char* name) {
    if (const auto* edit = dynamic_cast<const Ctl2D::CCtlEdit*>(FindControl(name))) return edit->GetText();
    return std::string();
}

// Display fields may be edit boxes or labels.
void RoommateSetText(const char* name, const std::string& text) {
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name))) return edit->SetText(text.c_str());
    SetLabelText(name, text);
}

bool RoommatePressed(uint32_t code) { return code == Ctl2D::CTL_CMD_CLICK; }

void RoommateBox(const char* text) { OpenNoticeBox(1, text); }

}  // namespace

CSearchRoommateDlg::CSearchRoommateDlg() = default;

CSearchRoommateDlg::~CSearchRoommateDlg() {
    m_bEditing = false;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

// Controls are found by name, so the layout has to be created before anything is bound, hidden or
// filled.
void CSearchRoommateDlg::Create() {
    m_bClosed = 0;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_pCloseControl = BindClick("Close", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    BindClick("Close_x", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    BindClick("Launch", this, &CSearchRoommateDlg::OnLaunch);
    // Both buttons share one handler, which tells them apart by the name of the source control.
    BindClick("LaunchEdit", this, &CSearchRoommateDlg::OnLaunch);
    BindClick("Revert", this, &CSearchRoommateDlg::OnReply);
    // Stays off until OnPostAck has shown a post that the player may answer.
    DisableControl("Revert");
    for (const char* display : {"LaunchName", "Title", "Info"}) DisableControl(display);
    HideControl("win_collectioncohabition");
    BindClick("btn_OK", this, &CSearchRoommateDlg::OnPostOk);
    BindClick("btn_cancel", this, &CSearchRoommateDlg::OnPostCancel);
    HideControl("WinSendMail");
    for (int k = 0; k < PAPERS; ++k) HideControl("NewMailBG" + std::to_string(k));
    BindClick("SendMail", this, &CSearchRoommateDlg::OnSendMail);
    BindClick("CloseSend", this, &CSearchRoommateDlg::OnCloseMail);
    BindClick("CloseSend1", this, &CSearchRoommateDlg::OnCloseMail);
    BindClick("Friend", this, &CSearchRoommateDlg::OnFriend);
    HideControl("FriendList");
    DisableControl("FriendList");
    HideControl("WinMap1");
    if (Ctl2D::CCtlReportList* posts = RoommateList("CollectList")) {
        posts->SetMultiSelect(false);
        posts->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CSearchRoommateDlg::OnPostSelect));
    }
    if (Ctl2D::CCtlReportList* friends = RoommateList("FriendList")) {
        friends->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CSearchRoommateDlg::OnFriendPick));
        CMailDlg::FillFriendNames(friends);
    }
    ShowLaunchButtons();
    RefreshPostList();
}

// A nonzero m_bFlag means the player already has a post, so editing is offered in place of
// launching. Without a post list the launch button shows.
void CSearchRoommateDlg::ShowLaunchButtons() {
    const CRecruitPostList* posts = RoommatePosts();
    const bool own = posts && posts->m_bFlag != 0;
    ShowControl("Launch", !own);
    ShowControl("LaunchEdit", own);
}

// The rows are cleared before the post list is tested, so a missing list leaves an empty table and
// no stale rows.
void CSearchRoommateDlg::RefreshPostList() {
    Ctl2D::CCtlReportList* list = RoommateList("CollectList");
    const CRecruitPostList* posts = RoommatePosts();
    if (!list) return;
    list->DeleteAllItems();
    if (!posts) return;
    // Newest first: the last post added is the first row.
    for (int i = posts->GetCount() - 1; i >= 0; --i) {
        const CRecruitPost* post = posts->GetAt(i);
        const int32_t row = list->AddItem("");
        social::SetCellPicture(*list, row, 0, kFolder, post->gender != 0 ? "SearchRoommate15.an" : "SearchRoommate16.an");
        list->SetItemText(row, 1, post->author);
        list->SetItemText(row, 2, post->extra);
        list->SetItemText(row, 3, post->title);
    }
}

void CSearchRoommateDlg::OnPostSelect(Ctl2D::CCtlElement*, int32_t row) {
    const CRecruitPostList* posts = RoommatePosts();
    if (!posts || row < 0) return;
    // Turns the row back into a list index, the reverse of RefreshPostList: with three posts, row
    // 0 is index 2 and row 2 is index 0. This holds only while the rows match the list.
    const CRecruitPost* post = posts->GetAt(posts->GetCount() - 1 - row);
    if (!post) return;
    // A copy, because the list may change before the server's answer needs the author and title.
    m_selected = *post;
    m_bSelected = true;
    // A negative id is never sent: cast to unsigned, -1 would go out as 4294967295.
    if (post->postId < 0) return RoommateBox("征集贴信息错误！");
    plat::CMsg request(MSG_POST_REQ);
    request << static_cast<uint32_t>(post->postId);
    SendToServer(request, 1);
}

// The main window is disabled while the editor is open; CloseEditor reverses both steps.
void CSearchRoommateDlg::OpenEditor() {
    ShowControl("win_collectioncohabition", true);
    DisableControl("win1");
}

void CSearchRoommateDlg::CloseEditor() {
    HideControl("win_collectioncohabition");
    EnableControl("win1", true);
}

// A new post opens an empty editor at once. Editing has to fetch the stored text first, so the
// editor opens later, in OnPostAck, which recognises the answer by m_bEditing.
void CSearchRoommateDlg::OnLaunch(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!RoommatePressed(code) || !source) return;
    if (source->GetName() == "Launch") {
        OpenEditor();
        RoommateSetText("CollectTitle", "");
        RoommateSetText("collectInfo", "");
        return;
    }
    const CRecruitPostList* posts = RoommatePosts();
    if (!posts || posts->m_ownPost.postId < 0) {
        m_bEditing = false;
        return RoommateBox("征集贴信息错误！");
    }
    plat::CMsg request(MSG_POST_REQ);
    request << static_cast<uint32_t>(posts->m_ownPost.postId);
    SendToServer(request, 1);
    m_bEditing = true;
}

void CSearchRoommateDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_POST_ACK: return OnPostAck(msg);
    case MSG_POST_ADD_ACK: return OnPostAddAck(msg);
    case MSG_POST_EDIT_ACK: return OnPostEditAck(msg);
    case MSG_MAIL_SEND_ACK: return OnMailSendAck(msg);
    default: return;
    }
}

// The reply button is switched off first, so every early return leaves it off; only a post shown
// for reading can switch it on again.
void CSearchRoommateDlg::OnPostAck(plat::CMsg& msg) {
    DisableControl("Revert");
    int32_t result = 0;
    std::string text;
    msg >> result;
    // Text is read only after a zero result, so a refusal is judged by its result alone.
    if (!msg.IsBad() && result == 0) msg >> text;
    if (msg.IsBad()) {
        LOG_WARNING("CSearchRoommateDlg::OnPostAck", "damaged post text dropped");
        return;
    }
    if (result != 0) {
        // A refused request for the own post's text ends the edit it was asked for, so that the
        // next post read from the list is not taken into the editor as the own post's text.
        const Ctl2D::CCtlBase* editor = FindControl("win_collectioncohabition");
        // If the editor is already showing, the flag must stay set, since OnPostOk chooses the
        // edit request by it.
        if (m_bEditing && !(editor && editor->IsShown())) m_bEditing = false;
        return;
    }
    // The limit counts bytes and a GBK character can take two, so the cut goes through CutGbk and
    // not a plain byte cut.
    if (text.size() > TEXT_LIMIT) text = plat::CutGbk(text, TEXT_LIMIT);
    if (m_bEditing) {
        const CRecruitPostList* posts = RoommatePosts();
        // The answer carries only the text; the title comes from the stored own post.
        RoommateSetText("CollectTitle", posts ? posts->m_ownPost.title : "");
        RoommateSetText("collectInfo", text);
        OpenEditor();
        return;
    }
    if (!m_bSelected) return;
    RoommateSetText("LaunchName", m_selected.author);
    RoommateSetText("Title", m_selected.title);
    RoommateSetText("Info", text);
    const CPlayerInfo* own = RoommateOwn();
    // Players cannot reply to themselves: the button goes on only when the names differ, or when
    // the own player is unknown.
    EnableControl("Revert", !own || std::strcmp(own->name, m_selected.author) != 0);
}

void CSearchRoommateDlg::OnPostOk(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!RoommatePressed(code)) return;
    const std::string title = RoommateText("CollectTitle");
    const std::string text = RoommateText("collectInfo");
    if (title.empty()) return RoommateBox("帖子标题不能为空");
    if (text.empty()) return RoommateBox("帖子内容不能为空");
    // Checked while the editor is still open, so a refused post can be shortened, not lost.
    if (title.size() > TITLE_LIMIT || text.size() > TEXT_LIMIT) return RoommateBox("征集贴标题或者内容超过指定长度！");
    CloseEditor();
    // The flag picks between editing and adding, so it is cleared only after the request is built.
    plat::CMsg request(m_bEditing ? MSG_POST_EDIT_REQ : MSG_POST_ADD_REQ);
    request << title << text;
    SendToServer(request, 1);
    m_bEditing = false;
}

void CSearchRoommateDlg::OnPostCancel(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!RoommatePressed(code)) return;
    CloseEditor();
    m_bEditing = false;
}

// False means a damaged message. True with a nonzero result is a readable refusal that leaves
// `post` untouched, so callers must check the result before using it.
bool CSearchRoommateDlg::ReadOwnPost(plat::CMsg& msg, int32_t& result, CRecruitPost& post) {
    msg >> result;
    if (msg.IsBad()) return false;
    if (result != 0) return true;
    int32_t id = 0;
    std::string extra, title;
    msg >> id >> extra >> title;
    if (msg.IsBad()) return false;
    post.postId = id;
    // The smaller of the field's size and the limit plus terminator wins: a 32-byte field would be
    // filled with at most 17 bytes, terminator included.
    CopyTextCut(post.extra, std::min(sizeof post.extra, kRoommateExtraLimit + 1), extra);
    CopyTextCut(post.title, std::min(sizeof post.title, TITLE_LIMIT + 1), title);
    return true;
}

void CSearchRoommateDlg::OnPostAddAck(plat::CMsg& msg) {
    int32_t result = 0;
    CRecruitPost post;
    if (!ReadOwnPost(msg, result, post)) {
        LOG_WARNING("CSearchRoommateDlg::OnPostAddAck", "damaged answer dropped");
        return;
    }
    if (result == -1) return RoommateBox("数据库错误");
    if (result == 1) return RoommateBox("失败，玩家已经有征集帖子");
    if (result != 0) return RoommateBox("未知错误");
    CRecruitPostList* posts = RoommatePosts();
    if (!posts) return;
    // The answer holds no author or gender, so both are taken from the own player before the post
    // is stored and listed.
    if (const CPlayerInfo* own = RoommateOwn()) {
        CopyTextCut(post.author, sizeof post.author, own->name);
        post.gender = own->gender;
    }
    posts->m_ownPost = post;
    posts->m_bFlag = 1;
    posts->Add(post);
    RefreshPostList();
    // With m_bFlag now set, this swaps the launch button for the edit button.
    ShowLaunchButtons();
}

void CSearchRoommateDlg::OnPostEditAck(plat::CMsg& msg) {
    int32_t result = 0;
    CRecruitPost edited;
    if (!ReadOwnPost(msg, result, edited)) {
        LOG_WARNING("CSearchRoommateDlg::OnPostEditAck", "damaged answer dropped");
        return;
    }
    CRecruitPostList* posts = RoommatePosts();
    if (result != 0 || !posts) return;
    // A reference into the shared list object: only id, extra and title are overwritten, while
    // author and gender keep their values.
    CRecruitPost& own = posts->m_ownPost;
    own.postId = edited.postId;
    std::memcpy(own.extra, edited.extra, sizeof own.extra);
    std::memcpy(own.title, edited.title, sizeof own.title);
    // Added again, it is the newest and shows first.
    posts->Remove(own);
    posts->Add(own);
    RefreshPostList();
}

void CSearchRoommateDlg::OnReply(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!RoommatePressed(code)) return;
    // Enabled each time because OnMailSendAck leaves this window disabled after a letter is sent.
    EnableControl("WinSendMail", true);
    ShowControl("WinSendMail", true);
    DisableControl("win1");
    HideControl("win_collectioncohabition");
    m_nLetterPaper = CMailDlg::OwnLetterPaper();
    // Shows the player's own paper and hides the others, including one left from an earlier reply.
    for (int k = 0; k < PAPERS; ++k) ShowControl("NewMailBG" + std::to_string(k), k == m_nLetterPaper);
    if (m_bSelected) RoommateSetText("EditMailAddress", m_selected.author);
}

void CSearchRoommateDlg::OnSendMail(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (RoommatePressed(code)) CMailDlg::SendMailFromBoxes(static_cast<uint8_t>(m_nLetterPaper));
}

void CSearchRoommateDlg::OnMailSendAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) {
        LOG_WARNING("CSearchRoommateDlg::OnMailSendAck", "damaged answer dropped");
        return;
    }
    // A message may appear for any result, but only zero goes on to close the window and empty the
    // boxes; after a failure the letter stays for another try.
    if (const char* text = CMailDlg::SendAnswerText(result)) RoommateBox(text);
    if (result != 0) return;
    DisableControl("WinSendMail");
    HideControl("WinSendMail");
    EnableControl("win1", true);
    HideControl("win_collectioncohabition");
    for (const char* box : {"EditMailAddress", "EditMailTitle", "EditMailText"}) RoommateSetText(box, "");
}

// Closing by hand does not empty the boxes, unlike a successful send.
void CSearchRoommateDlg::OnCloseMail(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!RoommatePressed(code)) return;
    HideControl("WinSendMail");
    EnableControl("win1", true);
    HideControl("win_collectioncohabition");
}

void CSearchRoommateDlg::OnFriend(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!RoommatePressed(code)) return;
    Ctl2D::CCtlBase* friends = FindControl("FriendList");
    // The list counts as open only when shown and enabled; a missing control counts as closed.
    const bool open = friends && friends->IsShown() && !friends->IsDisabled();
    ShowControl("WinMap1", !open);
    ShowControl("FriendList", !open);
    EnableControl("FriendList", !open);
}

void CSearchRoommateDlg::OnFriendPick(Ctl2D::CCtlElement*, int32_t row) {
    Ctl2D::CCtlReportList* friends = RoommateList("FriendList");
    std::string name;
    if (!friends || !friends->GetItemText(row, 0, name)) return;
    RoommateSetText("EditMailAddress", name);
    DisableControl("FriendList");
    HideControl("FriendList");
    // Picking a name closes the list without a click on the button, so its checked state is reset
    // here to match.
    if (auto* check = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("Friend"))) check->SetChecked(false);
    HideControl("WinMap1");
}
