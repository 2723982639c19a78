// The roommate board against a scripted server: posts newest first and a post's text on request,
// the own post written and edited with its length limits, the publish and edit answers, and a
// mail to a post's author on the own letter paper.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "ItemExpiryMgr.h"
#include "RoomInviteLayouts.h"
#include "ScriptedPeer.h"
#include "DialogHand.h"
#include "UiSession.h"
#include "chat/WordFilter.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/cohabit/SearchRoommateDlg.h"
#include "store/SmallStores.h"

using namespace Ctl2D;

namespace {

using Board = CSearchRoommateDlg;

// snprintf cuts a long value to its field and terminates it. The place name is the same for all
// posts; an author equal to the own player's name, 星光, makes it the own post.
CRecruitPost RoommatePost(int32_t id, const char* author, uint8_t gender, const char* title) {
    CRecruitPost post;
    post.postId = id;
    std::snprintf(post.author, sizeof post.author, "%s", author);
    post.gender = gender;
    std::snprintf(post.extra, sizeof post.extra, "%s", "彩虹岛");
    std::snprintf(post.title, sizeof post.title, "%s", title);
    return post;
}

// The board reads its posts from `posts`, which a test fills before Open or before the answer that
// refreshes the list. Requests are checked by the scripted peer, while answers go directly to the
// dialog through Receive, so a test decides exactly when each one arrives.
class SearchRoommateDlgTest : public ::testing::Test {
protected:
    SearchRoommateDlgTest() : ui(RoomInviteLayouts()) {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        own.gender = 1;
        players.AddPlayer(own, true, true);
        EXPECT_TRUE(ui.Connect(peer));
    }
    // An open message box is closed before the dialog that raised it is deleted, and both go while
    // the session still exists.
    ~SearchRoommateDlgTest() override {
        ui.Mgr().CloseMessageBox();
        delete dialog;
    }

    // Replaces the pointer without freeing the old dialog, so a test that reopens the board
    // deletes it first. The ASSERT leaves this helper only, not the calling test.
    void Open() {
        dialog = new Board();
        dialog->Process();
        ui.Frame();
        ASSERT_NE(FindControl("CollectList"), nullptr);
    }
    // The message is copied, and its payload is still readable by the dialog after Clear.
    void Receive(plat::CMsg msg) {
        msg.Clear();
        dialog->OnMessage(msg);
    }
    // The click's result is not checked here; a click that does not land shows up in the
    // expectations that follow.
    static void Press(const std::string& name) {
        UiSession* session = UiSession::Current();
        ASSERT_NE(session, nullptr) << name;
        session->Click(name);
    }
    void Pick(const char* list, int32_t row) { ui.ClickRow(list, row); }
    // Replaces what the field holds instead of adding to it; an empty text empties the field.
    void Type(const char* name, const std::string& text) { Retype(ui, name, text); }
    static std::string EditText(const char* name) {
        auto* edit = dynamic_cast<CCtlEdit*>(FindControl(name));
        return edit ? edit->GetText() : "<none>";
    }
    static bool Shown(const std::string& name) { return FindControl(name) && FindControl(name)->IsShown(); }
    // A control that does not exist counts as disabled, and likewise as not shown.
    static bool Enabled(const std::string& name) { return FindControl(name) && !FindControl(name)->IsDisabled(); }
    static std::string Text(const char* name) {
        auto* label = dynamic_cast<CCtlLabel*>(FindControl(name));
        return label ? label->GetText() : "<none>";
    }
    // Column 1 holds the author, 2 the place and 3 the title.
    static std::vector<std::string> Column(int32_t column) {
        std::vector<std::string> texts;
        auto* list = dynamic_cast<CCtlReportList*>(FindControl("CollectList"));
        for (int32_t row = 0; list && row < list->GetRowCount(); ++row) {
            std::string text;
            list->GetItemText(row, column, text);
            texts.push_back(text);
        }
        return texts;
    }
    // Reading also closes the box, so the next call reports a newer box or none.
    std::string Box() {
        const std::string text = ui.Mgr().GetMessageBox() ? ui.Mgr().GetMessageBox()->GetText() : "<no box>";
        ui.Mgr().CloseMessageBox();
        return text;
    }

    // Destruction runs upwards from the bottom: the session first, then the trust object, then the
    // peer it was built on, and the stores last.
    CPlayerMgr players;
    CRecruitPostList posts;
    CItemExpiryMgr owned;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    Board* dialog = nullptr;
};

TEST_F(SearchRoommateDlgTest, PostsShowNewestFirstAndAPickedPostShowsItsText) {
    posts.Add(RoommatePost(11, "阿甲", 1, "A"));
    posts.Add(RoommatePost(12, "星光", 1, "B"));
    posts.Add(RoommatePost(13, "阿丙", 0, "C"));
    Open();
    EXPECT_EQ(Column(3), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"阿丙", "星光", "阿甲"}));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"彩虹岛", "彩虹岛", "彩虹岛"}));
    // Post 12 bears the own name, yet the button stays "Launch": an author in the list does not
    // count as having a post. The tests that expect "LaunchEdit" have m_ownPost and m_bFlag set.
    EXPECT_TRUE(Shown("Launch"));
    EXPECT_FALSE(Shown("LaunchEdit"));
    EXPECT_FALSE(Enabled("Revert"));

    // Another's post: its text, and a reply is possible.
    peer.Expect(Board::MSG_POST_REQ).U32(13);
    Pick("CollectList", 0);
    ASSERT_TRUE(peer.WaitDone());
    // The answer holds a result and the text but no post id, so the board has to remember which
    // post it asked for.
    Receive(plat::CMsg(Board::MSG_POST_ACK) << int32_t{0} << std::string("一起跳舞"));
    EXPECT_EQ(Text("LaunchName"), "阿丙");
    EXPECT_EQ(Text("Title"), "C");
    EXPECT_EQ(Text("Info"), "一起跳舞");
    EXPECT_TRUE(Enabled("Revert"));
    // The own post: no reply; a failed answer changes nothing but the reply button.
    peer.Expect(Board::MSG_POST_REQ).U32(12);
    Pick("CollectList", 1);
    ASSERT_TRUE(peer.WaitDone());
    Receive(plat::CMsg(Board::MSG_POST_ACK) << int32_t{0} << std::string("我的"));
    EXPECT_FALSE(Enabled("Revert"));
    // A refusal carries the code alone, and the text read before stays on the board.
    Receive(plat::CMsg(Board::MSG_POST_ACK) << int32_t{3});
    EXPECT_EQ(Text("Info"), "我的");
    // A damaged answer is dropped whole.
    Receive(plat::CMsg(Board::MSG_POST_ACK) << int32_t{0});
    EXPECT_EQ(Text("Info"), "我的");
    // A post without an id is refused; no row picks nothing.
    posts.Add(RoommatePost(-1, "坏帖", 0, "D"));
    delete dialog;
    Open();
    Pick("CollectList", 0);
    EXPECT_EQ(Box(), "征集贴信息错误！");
    // A click on the list below its rows picks nothing.
    CCtlBase* list = FindControl("CollectList");
    ASSERT_NE(list, nullptr);
    const plat::RECT area = list->LocalRectToScreen(list->m_rcDisplay);
    // Two pixels above the lower edge, in the middle: four rows do not reach that far down.
    ui.ClickAt((area.left + area.right) / 2, area.bottom - 2);
    EXPECT_EQ(Box(), "<no box>");
}

TEST_F(SearchRoommateDlgTest, TheEditorChecksTitleAndTextBeforeItClosesAndPublishes) {
    Open();
    Press("Launch");
    EXPECT_TRUE(Shown("win_collectioncohabition"));
    // The board behind the editor is disabled while the editor is open and comes back once the
    // post is sent.
    EXPECT_FALSE(Enabled("win1"));
    // The limits are inclusive: 40 for the title and 150 for the text pass together, and one more
    // in either is refused. The accepted case comes last because it closes the editor.
    const struct {
        size_t title, text;
        const char* refusal;  // null: sent
    } cases[] = {{0, 5, "帖子标题不能为空"},
                 {5, 0, "帖子内容不能为空"},
                 {41, 150, "征集贴标题或者内容超过指定长度！"},
                 {40, 151, "征集贴标题或者内容超过指定长度！"},
                 {40, 150, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.title << "/" << c.text);
        const std::string title(c.title, 't'), text(c.text, 'x');
        Type("CollectTitle", title);
        Type("collectInfo", text);
        // An expectation is set for the accepted case alone; the refused ones must stop before the
        // request.
        if (!c.refusal) peer.Expect(Board::MSG_POST_ADD_REQ).Text(title).Text(text);
        Press("btn_OK");
        if (c.refusal) {
            EXPECT_EQ(Box(), c.refusal);
            EXPECT_TRUE(Shown("win_collectioncohabition"));  // kept to be shortened
            EXPECT_EQ(EditText("CollectTitle"), title);
        } else {
            EXPECT_TRUE(peer.WaitDone());
            EXPECT_FALSE(Shown("win_collectioncohabition"));
            EXPECT_TRUE(Enabled("win1"));
        }
    }
    // The answers: refusals by code, then the own post on top with the edit button.
    const std::pair<int32_t, const char*> refusals[] = {{-1, "数据库错误"}, {1, "失败，玩家已经有征集帖子"}, {7, "未知错误"}};
    for (const auto& [result, text] : refusals) {
        Receive(plat::CMsg(Board::MSG_POST_ADD_ACK) << result);
        EXPECT_EQ(Box(), text) << result;
    }
    posts.Add(RoommatePost(11, "阿甲", 1, "A"));
    // The answer brings the id, the place and the title. Author and gender are not in it and are
    // filled from the own player, as the checks below show.
    Receive(plat::CMsg(Board::MSG_POST_ADD_ACK) << int32_t{0} << int32_t{200} << std::string("星光之苑")
                                                << std::string(40, 't'));
    EXPECT_EQ(posts.m_bFlag, 1);
    EXPECT_EQ(posts.m_ownPost.postId, 200);
    EXPECT_STREQ(posts.m_ownPost.author, "星光");
    EXPECT_EQ(posts.m_ownPost.gender, 1);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"星光", "阿甲"}));
    EXPECT_TRUE(Shown("LaunchEdit"));
    EXPECT_FALSE(Shown("Launch"));
}

TEST_F(SearchRoommateDlgTest, EditingTheOwnPostFillsTheEditorAndMovesThePostToTheTop) {
    CRecruitPost own = RoommatePost(12, "星光", 1, "旧标题");
    posts.Add(own);
    posts.Add(RoommatePost(13, "阿丙", 0, "C"));
    // The own post is held twice, in the list and in m_ownPost with its flag; the edit button
    // works from the second.
    posts.m_ownPost = own;
    posts.m_bFlag = 1;
    Open();
    EXPECT_EQ(Column(3), (std::vector<std::string>{"C", "旧标题"}));
    // The list holds no text, so editing first asks for it; the editor opens when the answer
    // arrives, though IsEditing is already true from the press on.
    peer.Expect(Board::MSG_POST_REQ).U32(12);
    Press("LaunchEdit");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_TRUE(dialog->IsEditing());
    Receive(plat::CMsg(Board::MSG_POST_ACK) << int32_t{0} << std::string("旧内容"));
    EXPECT_TRUE(Shown("win_collectioncohabition"));
    EXPECT_EQ(EditText("CollectTitle"), "旧标题");
    EXPECT_EQ(EditText("collectInfo"), "旧内容");
    Type("CollectTitle", "新标题");
    // The title is the retyped one, the text the one that came with the answer, unchanged.
    peer.Expect(Board::MSG_POST_EDIT_REQ).Text("新标题").Text("旧内容");
    Press("btn_OK");
    ASSERT_TRUE(peer.WaitDone());
    // The edit ends with the sending, not with the answer, so a refusal leaves the old row in
    // place and no edit pending.
    EXPECT_FALSE(dialog->IsEditing());
    Receive(plat::CMsg(Board::MSG_POST_EDIT_ACK) << int32_t{5});
    EXPECT_EQ(Column(3), (std::vector<std::string>{"C", "旧标题"}));
    // Id 12 is already listed, so its row is replaced and moved up: two rows remain, not three.
    Receive(plat::CMsg(Board::MSG_POST_EDIT_ACK) << int32_t{0} << int32_t{12} << std::string("月光之城")
                                                 << std::string("新标题"));
    EXPECT_EQ(Column(3), (std::vector<std::string>{"新标题", "C"}));
    EXPECT_EQ(Column(2)[0], "月光之城");
    // Without an own post the edit is refused and nothing is asked.
    posts.m_ownPost.postId = -1;
    Press("LaunchEdit");
    EXPECT_EQ(Box(), "征集贴信息错误！");
    EXPECT_FALSE(dialog->IsEditing());
}

// The server refuses the own post's text: the edit ends there, and the next post read from the list
// shows on the board instead of filling the editor as the own post's text.
TEST_F(SearchRoommateDlgTest, ARefusedOwnPostTextEndsTheEditBeforeTheNextPostIsRead) {
    CRecruitPost own = RoommatePost(12, "星光", 1, "旧标题");
    posts.Add(own);
    posts.Add(RoommatePost(13, "阿丙", 0, "C"));
    posts.m_ownPost = own;
    posts.m_bFlag = 1;
    Open();
    peer.Expect(Board::MSG_POST_REQ).U32(12);
    Press("LaunchEdit");
    ASSERT_TRUE(peer.WaitDone());
    Receive(plat::CMsg(Board::MSG_POST_ACK) << int32_t{1});
    EXPECT_FALSE(dialog->IsEditing());
    EXPECT_FALSE(Shown("win_collectioncohabition"));
    peer.Expect(Board::MSG_POST_REQ).U32(13);
    Pick("CollectList", 0);
    ASSERT_TRUE(peer.WaitDone());
    // This answer looks just like one for the own post, having no id. An edit still pending would
    // take 找室友 as the own text and open the editor with it.
    Receive(plat::CMsg(Board::MSG_POST_ACK) << int32_t{0} << std::string("找室友"));
    EXPECT_FALSE(Shown("win_collectioncohabition"));
    EXPECT_EQ(EditText("collectInfo"), "");
    EXPECT_EQ(Text("LaunchName"), "阿丙");
    EXPECT_TRUE(Enabled("Revert"));
    // Nothing the player confirms now edits the own post.
    EXPECT_FALSE(ui.CanClick("btn_OK"));
}

TEST_F(SearchRoommateDlgTest, TheReplyMailGoesToTheAuthorOnTheOwnLetterPaper) {
    CWordFilter::LoadWordList(std::string("坏蛋\r\nend\r\n"));
    posts.Add(RoommatePost(13, "阿丙", 0, "C"));
    Open();
    const struct {
        bool ownsItems;
        int paper;
        uint32_t value;
    } cases[] = {{true, 14, 16}, {false, 0, 0}};
    // The item sits in the slot in both cases; what changes is whether it is among the owned ones.
    // In a slot but not owned, it gives paper 0.
    players.GetOwnPlayer()->useSlots[13].itemId = 100886;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paper);
        owned.m_permanentIds.clear();
        if (c.ownsItems) owned.m_permanentIds.push_back(100886);
        peer.Expect(Board::MSG_POST_REQ).U32(13);
        Pick("CollectList", 0);
        ASSERT_TRUE(peer.WaitDone());
        Receive(plat::CMsg(Board::MSG_POST_ACK) << int32_t{0} << std::string("来吧"));
        Press("Revert");
        EXPECT_TRUE(Shown("WinSendMail"));
        EXPECT_FALSE(Enabled("win1"));
        EXPECT_EQ(dialog->GetLetterPaper(), c.paper);
        // Exactly one background may show, the chosen paper's.
        for (int k = 0; k < Board::PAPERS; ++k) EXPECT_EQ(Shown("NewMailBG" + std::to_string(k)), k == c.paper) << k;
        EXPECT_EQ(EditText("EditMailAddress"), "阿丙");
        Type("EditMailTitle", "你好");
        Type("EditMailText", "你是坏蛋");
        // The banned word in the text is masked with one star per character and the mail still
        // goes out. The last value is not the paper's index: paper 14 travels as 16, paper 0 as 0.
        peer.Expect(6004).Text("阿丙").Text("你好").Text("你是**").U32(c.value);
        // The same press sends a second message after the mail.
        peer.Expect(2000);
        Press("SendMail");
        ASSERT_TRUE(peer.WaitDone());
        EXPECT_TRUE(Shown("WinSendMail"));  // until the answer
        // A failure keeps the mail window open so the letter is not lost; success closes it,
        // clears the title and enables the board again.
        Receive(plat::CMsg(Board::MSG_MAIL_SEND_ACK) << int32_t{4});
        EXPECT_EQ(Box(), "发送失败，对方信箱已满");
        Receive(plat::CMsg(Board::MSG_MAIL_SEND_ACK) << int32_t{0});
        EXPECT_EQ(Box(), "邮件已发送");
        EXPECT_FALSE(Shown("WinSendMail"));
        EXPECT_TRUE(Enabled("win1"));
        EXPECT_EQ(EditText("EditMailTitle"), "");
    }
    // A banned word in the title is refused.
    Press("Revert");
    Type("EditMailTitle", "坏蛋");
    Press("SendMail");
    EXPECT_EQ(Box(), "邮件主题包含非法字符，请重新输入");
    // The word list is loaded through a static call and does not belong to the fixture, so it is
    // replaced here before other tests run.
    CWordFilter::LoadWordList(std::string());
}

}  // namespace
