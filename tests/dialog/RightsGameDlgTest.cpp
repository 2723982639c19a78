// The servant game panel: its readers and texts, the noble's and the servant's pages with their
// countdowns, bought attempts and items, and the rescue page's friends nine to a page.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlTextList.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "DemoRightsGame.h"
#include "DialogLayouts.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "dialog/LoginDlg.h"
#include "dialog/PurchaseRefusals.h"
#include "dialog/global/SecurityPassword.h"
#include "dialog/rights/RightsGameDlg.h"


namespace {

TEST(RightsGameTextsTest, CountdownsQuestionsAndNewsLinesReadAsShown) {
    // 3661 is one hour (3600), one minute (60) and one second; each part is padded to two digits.
    EXPECT_EQ(rights_game::CountdownText(3661), "01:01:01");
    EXPECT_EQ(rights_game::CountdownText(59), "00:00:59");
    EXPECT_EQ(rights_game::CountdownText(0), "00:00:00");
    struct Ask {
        // Picks between the rescue question and the charm question, which have prices of their
        // own.
        bool rescue;
        // Purchases already made today. The question names the next one, so 3 reads as the 4th and
        // costs 30000.
        int32_t bought;
        const char* text;
    };
    for (const Ask& a : {Ask{false, 0, "这是你今天第1次购买迷惑次数，是否花费5000G币购买一次"},
                         Ask{false, 3, "这是你今天第4次购买迷惑次数，是否花费30000G币购买一次"},
                         Ask{false, 5, "这是你今天第6次购买迷惑次数，是否花费50000G币购买一次"},
                         Ask{true, 1, "这是你今天第2次购买解救次数，是否花费10000G币购买一次"}})
        EXPECT_EQ(rights_game::BuyAttemptQuestion(a.rescue, a.bought), a.text) << a.bought;

    struct Own {
        // Selects the sentence, and the sentence decides which names it uses: 4 puts the second
        // name before the first, 21 takes the noble's name from the separate argument, 36 uses the
        // first name twice and 10 is the name alone. Kinds 0 and 51 have no sentence and give an
        // empty line.
        uint32_t kind;
        const char* text;
    };
    for (const Own& o : {Own{4, "【解救】救星解救了你的侍从小李。"},
                         Own{21, "【互动】你在老爷的鞋子里放了一只蟑螂，他吓的魂飞魄散。你经验+1000"},
                         Own{36, "【互动小李请你看恐怖电影，吓的你屁滚尿流。小李经验+1000"},
                         Own{10, "小李"}, Own{0, ""}, Own{51, ""}})
        EXPECT_EQ(rights_game::OwnNewsLine(rights_game::NewsEntry{o.kind, "小李", "救星"}, "老爷"), o.text) << o.kind;
    // A name is text, never a format.
    EXPECT_EQ(rights_game::OwnNewsLine(rights_game::NewsEntry{2, "%s%n", ""}, ""), "【迷惑】你成功迷惑%s%n成为你的侍从。");

    // One entry, read both ways: the flag swaps who rescued whom. The panel uses the unswapped
    // form for the friends' news list and the swapped one for a single friend event, as the rescue
    // page test shows.
    const rights_game::NewsEntry rescue{9, "甲", "乙"};
    EXPECT_EQ(rights_game::FriendNewsLine(rescue, false), "【解救】乙大发慈悲解救了奄奄一息的甲。");
    EXPECT_EQ(rights_game::FriendNewsLine(rescue, true), "【解救】甲大发慈悲解救了奄奄一息的乙。");
    EXPECT_EQ(rights_game::FriendNewsLine(rights_game::NewsEntry{10, "甲", ""}, true), "");
    // -40 has a text of its own, while a code without one, such as -20, gives an empty string that
    // callers can take as nothing to show.
    EXPECT_EQ(PurchaseRefusalText(-40), "结婚道具只能情侣男方购买");
    EXPECT_EQ(PurchaseRefusalText(-20), "");
}

TEST(RightsGameReadersTest, AnswersReadBackWholeAndDamagedOnesAreRefused) {
    // Filled with different values in each field, so that two fields read in the wrong order would
    // not compare equal.
    rights_game::ServantList noble;
    noble.interactions = 2;
    noble.capacity = 5;
    noble.count = 2;
    noble.servants = {{"甲", 30}, {"乙", 0}};
    noble.shield = 250;
    noble.points = 800;
    noble.shields = 1;
    // Kind 4 carries a second name and kind 11 does not; the reader has to decide by kind whether
    // another string follows.
    noble.news = {{4, "甲", "救星"}, {11, "乙", ""}};
    plat::CMsg msg = rights_game::WriteServantList(0, rights_game::ROLE_NOBLE, noble);
    msg.Clear();
    int32_t result = -1;
    // The result has to be taken off first: the reader starts at the data behind it.
    msg >> result;
    rights_game::ServantList read;
    ASSERT_TRUE(rights_game::ReadServantList(msg, rights_game::ROLE_NOBLE, read));
    EXPECT_EQ(read.servants.size(), 2u);
    EXPECT_EQ(read.servants[1].name, "乙");
    EXPECT_EQ(read.news[0].second, "救星");
    EXPECT_EQ(read.news[1].second, "");
    EXPECT_EQ(read.points, 800u);

    // A count past the bytes, and a body cut short, are refused.
    plat::CMsg huge(rights_game::MSG_LIST_ACK);
    // Claims 100000 servants but has bytes for one. The reader must give up when the data ends
    // rather than trust the count.
    huge << uint32_t{0} << uint32_t{5} << uint32_t{100000} << std::string("甲") << uint32_t{1};
    huge.Clear();
    EXPECT_FALSE(rights_game::ReadServantList(huge, rights_game::ROLE_NOBLE, read));
    plat::CMsg whole = rights_game::WriteServantList(0, rights_game::ROLE_SERVANT, noble);
    plat::CMsg cut(rights_game::MSG_LIST_ACK);
    // Drops the last two bytes. The result in front still reads normally, so the refusal comes
    // from the body being incomplete. The servant's layout is used here, so both roles' readers
    // meet damaged data.
    cut.WriteData(whole.GetPayload(), whole.GetPayloadSize() - 2);
    cut.Clear();
    cut >> result;
    EXPECT_FALSE(rights_game::ReadServantList(cut, rights_game::ROLE_SERVANT, read));

    // Friends and their news travel together in one answer; again kind 9 brings a second name and
    // kind 12 does not.
    rights_game::FriendData friends;
    friends.friends = {{"甲", "老爷"}};
    friends.news = {{9, "甲", "乙"}, {12, "丙", ""}};
    plat::CMsg data = rights_game::WriteFriendData(0, friends);
    data.Clear();
    data >> result;
    rights_game::FriendData back;
    ASSERT_TRUE(rights_game::ReadFriendData(data, back));
    EXPECT_EQ(back.friends[0].noble, "老爷");
    EXPECT_EQ(back.news[0].second, "乙");
    EXPECT_EQ(back.news[1].name, "丙");
}

// Opens the panel against a scripted server and leaves its game data unanswered. Most tests go on
// with Enter(), which plays the two answers that set the role and fill the page.
class RightsGameDlgTest : public ::testing::Test {
protected:
    // The first game data request is expected before the panel is built, as opening sends it. The
    // clock is replaced before the panel runs, so its countdowns move only when a test changes the
    // clock member and calls Update() or draws on.
    RightsGameDlgTest() : ui(GlobalDialogLayouts()) {
        CSecurityPassword::GetInstance()->Reset();
        EXPECT_TRUE(ui.Connect(peer));
        peer.Expect(rights_game::MSG_INFO_REQ);
        dialog = new CRightsGameDlg();
        dialog->SetClock([this] { return clock; });
        dialog_controls::RunUntilOpened(*dialog, ui);
        EXPECT_TRUE(peer.WaitDone());
    }
    // The panel is deleted while the session and the peer still exist, and the guard is reset so
    // that no held purchase reaches the next test.
    ~RightsGameDlgTest() override {
        delete dialog;
        CSecurityPassword::GetInstance()->Reset();
    }

    static bool Enabled(const std::string& name) { return dialog_controls::Enabled(name); }
    static bool Shown(const std::string& name) { return dialog_controls::Shown(name); }
    static std::string Text(const std::string& name) { return dialog_controls::Text(name); }
    static void Press(const std::string& name) { dialog_controls::Press(name); }
    // Passes an answer directly to the panel; Clear() readies the written message for reading.
    void Deliver(plat::CMsg msg) {
        msg.Clear();
        dialog->OnMessage(msg);
    }
    // Removes the box it reads, and gives "<no box>" when none is open.
    std::string Box() {
        return ui.TakeBoxText();
    }
    // Answers the open question and runs one frame, after which the tests look for the request at
    // the peer.
    void Yes() {
        Press("Dialog-Yes");
        ui.Frame();
    }
    // A missing control, or one that is no list, counts as 0 rows, so a check for an empty list
    // alone would not notice a wrong name.
    static size_t Rows(const char* list) {
        auto* l = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl(list));
        return l ? static_cast<size_t>(l->GetRowCount()) : 0;
    }
    // The rows joined: the text lists wrap a long line over several rows.
    static std::string Joined(const char* list) {
        std::string text;
        for (size_t i = 0; i < Rows(list); ++i) text += Row(list, static_cast<int>(i));
        return text;
    }
    // Reads the first column only; a missing list gives an empty text.
    static std::string Row(const char* list, int row) {
        auto* l = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl(list));
        std::string text;
        if (l) l->GetItemText(row, 0, text);
        return text;
    }
    // The game data, then the servant data it asks for.
    // `before` scripts what the servant data makes the dialog send.
    void Enter(uint32_t role, const rights_game::ServantList& list, rights_game::GameInfo info = {},
               const std::function<void()>& before = {}) {
        // The role argument overrides the one in info, so both answers are about the same role.
        info.role = role;
        // Game data makes the panel ask for the servant data, so the request must be expected
        // before the first answer is delivered and seen before the second. The ASSERT leaves only
        // this helper; the calling test goes on.
        peer.Expect(rights_game::MSG_LIST_REQ);
        Deliver(rights_game::WriteGameInfo(0, info));
        ASSERT_TRUE(peer.WaitDone());
        if (before) before();
        Deliver(rights_game::WriteServantList(0, role, list));
    }
    // Builds a noble's data with room for 6 servants.
    static rights_game::ServantList Nobles(uint32_t interactions, std::vector<rights_game::Servant> servants) {
        rights_game::ServantList list;
        list.interactions = interactions;
        list.capacity = 6;
        // The count has to be taken before the move, which leaves the source vector in an
        // unspecified state.
        list.count = static_cast<uint32_t>(servants.size());
        list.servants = std::move(servants);
        return list;
    }

    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    // Seconds, read by the panel through the lambda set in the constructor. Tests advance it by
    // hand.
    int64_t clock = 1000;
    CRightsGameDlg* dialog = nullptr;
};

TEST_F(RightsGameDlgTest, ItOpensOnTheNoblePageAndANobleGetsHisRowsCountersAndTrims) {
    EXPECT_TRUE(Shown("WinCapture"));
    EXPECT_FALSE(Shown("WinRescue"));
    // The button of the page being shown is disabled, so the capture button is off at the start.
    EXPECT_FALSE(Enabled("CaptureBT"));
    EXPECT_FALSE(Shown("JGZleft"));

    // The second servant arrives with no time left, which makes the panel ask the server about him
    // by name; the callback passed to Enter() expects that request before the list is delivered.
    rights_game::ServantList list = Nobles(2, {{"甲", 100}, {"乙", 0}});
    list.shield = 250;
    // One point below the 750 at which the change button opens, to test both sides of the limit.
    list.points = 749;
    list.shields = 2;
    list.news = {{2, "甲", ""}};
    Enter(rights_game::ROLE_NOBLE, list, {}, [&] { peer.Expect(rights_game::MSG_DETAIL2_REQ).Text("乙"); });
    EXPECT_TRUE(peer.WaitDone());
    // The panel takes 40 seconds off the shield it was sent: 250 becomes 210.
    EXPECT_EQ(dialog->GetList().shield, 210u);
    EXPECT_TRUE(dialog->IsShieldActive());
    // A countdown that has run out is replaced by the idle value, which keeps it apart from one
    // still counting.
    EXPECT_EQ(dialog->GetList().servants[1].countdown, rights_game::kIdle);
    EXPECT_FALSE(Enabled("change"));
    EXPECT_EQ(Text("score"), "749");
    EXPECT_EQ(Text("MyAttendantsNum"), "2/6");
    EXPECT_EQ(Text("buynum1"), "拥有此道具2个");
    // Rows 0 and 1 hold servants, so their buttons work; row 2 is empty and its button stays off.
    // Cursing belongs to the servant's role.
    EXPECT_TRUE(Enabled("Torment1"));
    EXPECT_FALSE(Enabled("Torment2"));
    EXPECT_TRUE(Enabled("Release0"));
    EXPECT_FALSE(Enabled("Curse"));
    EXPECT_EQ(Rows("AllUserList"), 2u);
    EXPECT_EQ(Row("MyInteractive", 0), "【迷惑】你成功迷惑甲成为你的侍从。");

    Deliver(rights_game::WriteResult(rights_game::MSG_VALUE_NTF, 0) << uint32_t{750});
    EXPECT_TRUE(Enabled("change"));

    // The shield counts down by the seconds that passed, every two seconds.
    clock += 1;
    // Only one second has passed, less than the two-second step, so nothing moves yet.
    dialog->Update();
    EXPECT_EQ(dialog->GetList().shield, 210u);
    clock += 3;
    dialog->Update();
    // The second that was skipped is not lost: four seconds have passed in total and 210 drops to
    // 206, shown as 3 minutes (180) and 26 seconds. The servant's 100, which is not shortened on
    // arrival, drops to 96.
    EXPECT_EQ(dialog->GetList().shield, 206u);
    EXPECT_TRUE(Shown("JGZleft"));
    EXPECT_EQ(Text("JGZleft"), "金刚罩倒计时:00:03:26");
    EXPECT_EQ(dialog->GetList().servants[0].countdown, 96u);
}

TEST_F(RightsGameDlgTest, TormentsUseTheDaysSixInteractionsAndAReleaseRefillsTheList) {
    // Starts one short of the day's limit, so a single accepted torment reaches 6 and closes the
    // torment and release buttons of both rows.
    Enter(rights_game::ROLE_NOBLE, Nobles(5, {{"甲", 100}, {"乙", 200}}));
    plat::CMsg act;
    // Only the name is fixed. The kind behind it varies from 11 to 20, so the test takes it from
    // the panel and checks its range.
    peer.Expect(rights_game::MSG_ACT_REQ).Text("乙").AndMore().Into(&act);
    Press("Torment1");
    ASSERT_TRUE(peer.WaitDone());
    const uint32_t kind = dialog->GetLastTorment();
    EXPECT_GE(kind, 11u);
    EXPECT_LE(kind, 20u);
    Deliver(rights_game::WriteResult(rights_game::MSG_ACT_ACK, 0));
    EXPECT_EQ(Text("InteractiveNum"), "6");
    for (const char* row : {"Torment0", "Torment1", "Release0", "Release1"}) EXPECT_FALSE(Enabled(row)) << row;
    // The expected sentence is built from the kind that was really sent. The joined rows are
    // compared because a long line may be wrapped.
    EXPECT_EQ(Joined("MyInteractive"), rights_game::OwnNewsLine(rights_game::NewsEntry{kind, "乙", ""}, ""));

    Deliver(rights_game::WriteResult(rights_game::MSG_ACT_ACK, -2));
    EXPECT_EQ(Box(), "侍从也是人啊，您稍微消停会儿吧。");

    // Entering again replaces the earlier lists and counters, so the buttons closed by the limit
    // are usable once more.
    Enter(rights_game::ROLE_NOBLE, Nobles(1, {{"甲", 100}, {"乙", 200}, {"丙", 300}}));
    peer.Expect(rights_game::MSG_RELEASE_REQ).Text("乙");
    Press("Release1");
    ASSERT_TRUE(peer.WaitDone());
    Deliver(rights_game::WriteResult(rights_game::MSG_RELEASE_ACK, 0));
    EXPECT_EQ(Box(), "你的奴隶已经释放了");
    ASSERT_EQ(dialog->GetList().servants.size(), 2u);
    // The released servant was the middle one: the third moves up into row 1, and row 2, now
    // empty, loses its buttons.
    EXPECT_EQ(dialog->GetList().servants[1].name, "丙");
    EXPECT_EQ(Rows("AllUserList"), 2u);
    EXPECT_EQ(Row("AllUserList", 1), "丙");
    EXPECT_EQ(Text("MyAttendantsNum"), "2/6");
    EXPECT_FALSE(Enabled("Torment2"));
}

TEST_F(RightsGameDlgTest, AServantSeesHisNobleAndEscapeCountdownAndCursesUntilTheLimit) {
    struct Trim {
        uint32_t sent, kept;
    };
    // Two values on either side of the limit: 152420 is shortened by 60 to 152360, while 152419,
    // one less, is kept as sent.
    for (const Trim& t : {Trim{152420, 152360}, Trim{152419, 152419}}) {
        rights_game::ServantList list;
        list.noble = "老爷";
        list.escape = t.sent;
        Enter(rights_game::ROLE_SERVANT, list);
        EXPECT_EQ(dialog->GetList().escape, t.kept);
    }
    rights_game::ServantList list;
    list.interactions = 5;
    list.noble = "老爷";
    list.escape = 3661;
    Enter(rights_game::ROLE_SERVANT, list);
    EXPECT_EQ(Text("MyNobility"), "老爷");
    EXPECT_EQ(Text("FledCountdown"), "01:01:01");
    EXPECT_TRUE(Enabled("Curse"));
    // A servant has no servants of his own, so this counter reads 0/0.
    EXPECT_EQ(Text("MyAttendantsNum"), "0/0");

    Press("Curse");
    EXPECT_EQ(ui.Mgr().GetMessageBox() ? ui.Mgr().GetMessageBox()->GetText() : "", "你确定要诅咒吗？");
    // Pressing the button only opened the question, so the request is not due until Yes. The kind
    // in it varies from 21 to 30 and is checked through the panel.
    peer.Expect(rights_game::MSG_CURSE_REQ).AndMore();
    Yes();
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_GE(dialog->GetLastCurse(), 21u);
    EXPECT_LE(dialog->GetLastCurse(), 30u);
    // The accepted curse brings the interactions from 5 to the limit of 6, and the button closes.
    Deliver(rights_game::WriteResult(rights_game::MSG_CURSE_ACK, 0));
    EXPECT_FALSE(Enabled("Curse"));
    EXPECT_NE(Row("MyInteractive", 0).find("老爷"), std::string::npos);

    // The escape runs out: the noble goes and the server is asked once.
    list.escape = 3;
    Enter(rights_game::ROLE_SERVANT, list);
    // Four seconds pass with three left. The countdown stops at 0, where a plain unsigned
    // subtraction would wrap to a huge number.
    clock += 4;
    dialog->Update();
    EXPECT_EQ(dialog->GetList().escape, 0u);
    // Reaching zero sends nothing yet; the request goes out on the next step, two seconds later,
    // and the noble's name and countdown are emptied with it.
    peer.Expect(rights_game::MSG_DETAIL_REQ);
    clock += 2;
    dialog->Update();
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(Text("MyNobility"), "");
    EXPECT_EQ(Text("FledCountdown"), "");

    // Being freed changes the role, so the panel asks for the game data afresh and drops its own
    // news.
    peer.Expect(rights_game::MSG_INFO_REQ);
    Deliver(rights_game::WriteResult(rights_game::MSG_FREE_ACK, 0));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(Box(), "你的成功脱离了贵族的掌控。");
    EXPECT_EQ(Rows("MyInteractive"), 0u);
}

// Two curses out at once: each answer's news line is of the curse its own request sent.
TEST_F(RightsGameDlgTest, EachCurseAnswerTakesTheKindItsRequestSent) {
    rights_game::ServantList list;
    list.interactions = 1;
    list.noble = "老爷";
    list.escape = 3661;
    Enter(rights_game::ROLE_SERVANT, list);
    uint32_t kinds[2] = {};
    // Both curses are sent before either is answered, and each request's kind is read from what
    // reached the peer.
    for (uint32_t& kind : kinds) {
        plat::CMsg sent;
        Press("Curse");
        peer.Expect(rights_game::MSG_CURSE_REQ).AndMore().Into(&sent);
        Yes();
        ASSERT_TRUE(peer.WaitDone());
        sent >> kind;
        ASSERT_FALSE(sent.IsBad());
        clock += 2;
    }
    // Equal kinds would hide a mix-up, so the test stops here if they do not differ.
    ASSERT_NE(kinds[0], kinds[1]);
    // These answers hold only a result and no kind, so they can be matched only by order: the
    // first answer belongs to the first request.
    Deliver(rights_game::WriteResult(rights_game::MSG_CURSE_ACK, 0));
    Deliver(rights_game::WriteResult(rights_game::MSG_CURSE_ACK, 0));
    ASSERT_EQ(dialog->Game().GetOwnNews().size(), 2u);
    EXPECT_EQ(dialog->Game().GetOwnNews()[0].kind, kinds[0]);
    EXPECT_EQ(dialog->Game().GetOwnNews()[1].kind, kinds[1]);
    // One interaction on entry plus two accepted curses.
    EXPECT_EQ(Text("InteractiveNum"), "3");
}

TEST_F(RightsGameDlgTest, BoughtAttemptsSlotsAndItemsCountUpAndRefusalsAreShown) {
    rights_game::GameInfo info;
    info.charms = 2;
    // Three charm purchases were already made today, so the question below names the 4th and its
    // price.
    info.charmBuys = 3;
    rights_game::ServantList list = Nobles(0, {});
    list.capacity = 6;
    Enter(rights_game::ROLE_NOBLE, list, info);

    Press("Confuseadd");
    EXPECT_EQ(ui.Mgr().GetMessageBox() ? ui.Mgr().GetMessageBox()->GetText() : "",
              "这是你今天第4次购买迷惑次数，是否花费30000G币购买一次");
    peer.Expect(rights_game::MSG_CHARM_BUY_REQ);
    Yes();
    ASSERT_TRUE(peer.WaitDone());
    // While a purchase is out no attempt can be bought again.
    EXPECT_FALSE(ui.CanClick("Confuseadd"));
    Deliver(rights_game::WriteResult(rights_game::MSG_CHARM_BUY_ACK, 0));
    // The accepted purchase adds one attempt, 2 to 3, and one purchase, 3 to 4, without asking the
    // server for new data.
    EXPECT_EQ(Text("ConfuseNum"), "3");
    EXPECT_EQ(dialog->GetInfo().charmBuys, 4);
    // An answer no purchase is out for changes nothing.
    ASSERT_TRUE(ui.PumpUntil([&] {
        ui.Frame();
        return ui.Mgr().GetMessageBox() == nullptr;
    }));
    // A rescue purchase is answered although none was made, so neither the charm count nor the
    // rescue purchases may change.
    Deliver(rights_game::WriteResult(rights_game::MSG_RESCUE_BUY_ACK, 0));
    EXPECT_EQ(Text("ConfuseNum"), "3");
    EXPECT_EQ(dialog->GetInfo().rescueBuys, 0);
    EXPECT_EQ(Box(), "<no box>");
    Press("Confuseadd");
    peer.Expect(rights_game::MSG_CHARM_BUY_REQ);
    Yes();
    ASSERT_TRUE(peer.WaitDone());
    Deliver(rights_game::WriteResult(rights_game::MSG_CHARM_BUY_ACK, -1));
    EXPECT_EQ(Box(), "G币不足呀，无法添加");
    // A refusal also ends the wait, so the button can be used again.
    EXPECT_TRUE(ui.CanClick("Confuseadd"));

    EXPECT_TRUE(Enabled("Attendantadd"));
    // No slot was asked for yet, so this success must not raise the capacity of 6.
    Deliver(rights_game::WriteResult(rights_game::MSG_SLOT_ACK, 0));
    EXPECT_EQ(Text("MyAttendantsNum"), "0/6");
    Press("Attendantadd");
    peer.Expect(rights_game::MSG_SLOT_REQ);
    Yes();
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_FALSE(ui.CanClick("Attendantadd"));
    ASSERT_TRUE(ui.PumpUntil([&] {
        ui.Frame();
        return ui.Mgr().GetMessageBox() == nullptr;
    }));
    Deliver(rights_game::WriteResult(rights_game::MSG_SLOT_ACK, 0));
    // The seventh slot is the last: with 7 the add button closes.
    EXPECT_EQ(Text("MyAttendantsNum"), "0/7");
    EXPECT_FALSE(Enabled("Attendantadd"));

    // An item goes through the password guard; only the answer to it is taken.
    Deliver(rights_game::WriteResult(rights_game::MSG_BUY_ACK, -3));
    EXPECT_EQ(Box(), "<no box>");
    // No password is set in this test, so the guard lets the request go straight to the server.
    peer.Expect(rights_game::MSG_BUY_REQ).U32(CRightsGameDlg::kSoberItem).U8(0).U8(0).U32(0);
    Press("buybutton2");
    ASSERT_TRUE(peer.WaitDone());
    // One purchase at a time: all three item buttons wait, not only the one pressed.
    for (const char* button : {"buybutton1", "buybutton2", "buybutton3"}) EXPECT_FALSE(ui.CanClick(button)) << button;
    // The bought item's number comes in the answer, and the panel raises that item's count from 0
    // to 1.
    Deliver(rights_game::WriteResult(rights_game::MSG_BUY_ACK, 0) << uint32_t{0} << uint32_t{CRightsGameDlg::kSoberItem});
    EXPECT_EQ(Box(), "购买清醒药成功");
    EXPECT_EQ(Text("buynum2"), "拥有此道具1个");
    peer.Expect(rights_game::MSG_BUY_REQ).AndMore();
    Press("buybutton1");
    ASSERT_TRUE(peer.WaitDone());
    Deliver(rights_game::WriteResult(rights_game::MSG_BUY_ACK, -2));
    EXPECT_EQ(Box(), "密码错误 请检查");

    Deliver(rights_game::WriteResult(rights_game::MSG_VOUCHER_ACK, 2));
    EXPECT_EQ(Box(), "请先使用道具包中的代金券");
}

// The game's item answers show only the refusals of its own table; the shop's other texts stay away.
TEST_F(RightsGameDlgTest, AnItemRefusalShowsOnlyTheGamesOwnTexts) {
    Enter(rights_game::ROLE_NOBLE, Nobles(0, {}));
    struct Refusal {
        int32_t result;
        const char* box;
    };
    // Every row makes a purchase of its own first, since an answer without one is dropped and
    // would show no box for the wrong reason.
    for (const Refusal& r : {Refusal{-9, "<no box>"}, Refusal{-22, "<no box>"}, Refusal{-102, "<no box>"},
                             Refusal{-20, "<no box>"}, Refusal{-14, "道具个数达到上限，不能再购买"},
                             Refusal{-33, "魅力等级不足"}, Refusal{-40, "结婚道具只能情侣男方购买"}}) {
        peer.Expect(rights_game::MSG_BUY_REQ).U32(CRightsGameDlg::kCharmItem).AndMore();
        Press("buybutton3");
        ASSERT_TRUE(peer.WaitDone()) << r.result;
        Deliver(rights_game::WriteResult(rights_game::MSG_BUY_ACK, r.result));
        EXPECT_EQ(Box(), r.box) << r.result;
        // Also checked for refusals that show nothing: a silent one must still free the button.
        EXPECT_TRUE(ui.CanClick("buybutton3")) << r.result;
    }
}

// Counts the server sent at their smallest are held there when a rescue uses one up.
TEST_F(RightsGameDlgTest, ARescueAtTheSmallestCountsHoldsThem) {
    // Using up a rescue takes one from both counts. At the smallest int32_t that subtraction would
    // overflow, which is undefined for signed integers, so both values must stay where they are.
    rights_game::GameInfo info;
    info.rescues = std::numeric_limits<int32_t>::min();
    info.soberPotions = std::numeric_limits<int32_t>::min();
    // Role 0 is neither noble nor servant here, yet the servant data is still asked for, and the
    // rescue page works.
    Enter(0, rights_game::ServantList{}, info);
    peer.Expect(rights_game::MSG_NEWS_REQ);
    Press("RescueBT");
    ASSERT_TRUE(peer.WaitDone());
    rights_game::FriendData data;
    data.friends = {{"友", "主"}};
    Deliver(rights_game::WriteFriendData(0, data));
    peer.Expect(rights_game::MSG_RESCUE2_REQ).Text("友");
    Press("UseProps0");
    ASSERT_TRUE(peer.WaitDone());
    Deliver(rights_game::WriteResult(rights_game::MSG_RESCUE2_ACK, 0));
    EXPECT_EQ(Box(), "您成功解救了好友");
    EXPECT_EQ(dialog->GetInfo().rescues, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(dialog->GetInfo().soberPotions, std::numeric_limits<int32_t>::min());
}

TEST_F(RightsGameDlgTest, TheRescuePageListsFriendsNineAPageAndARescueMovesBack) {
    peer.Expect(rights_game::MSG_NEWS_REQ);
    Press("RescueBT");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Shown("WinRescue"));
    EXPECT_FALSE(Shown("WinCapture"));
    EXPECT_TRUE(Enabled("CaptureBT"));
    Press("CaptureBT");
    Press("RescueBT");  // asked once per dialog

    // With no friends there is still one page, page 1 of 1, and neither page button nor any of the
    // nine rows can be used.
    Deliver(rights_game::WriteFriendData(0, rights_game::FriendData{}));
    EXPECT_EQ(Text("RCLB"), "1");
    EXPECT_FALSE(Enabled("LCBT"));
    EXPECT_FALSE(Enabled("RCBT"));
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(Enabled("UseProps" + std::to_string(i)));

    rights_game::FriendData data;
    // Ten friends at nine a page make two pages, the second with a single row.
    for (int i = 0; i < 10; ++i) data.friends.push_back({"友" + std::to_string(i), "主" + std::to_string(i)});
    data.news = {{9, "甲", "乙"}};
    rights_game::GameInfo info;
    info.rescues = 3;
    info.soberPotions = 2;
    Enter(0, rights_game::ServantList{}, info);
    Deliver(rights_game::WriteFriendData(0, data));
    EXPECT_EQ(Text("RCLB"), "2");
    EXPECT_EQ(Text("friend8"), "友8");
    EXPECT_TRUE(Enabled("RCBT"));
    EXPECT_EQ(Row("FriendInteractive", 0), "【解救】乙大发慈悲解救了奄奄一息的甲。");

    Press("RCBT");
    EXPECT_EQ(dialog->GetPage(), 2);
    EXPECT_EQ(Text("LCLB"), "2");
    // Page 2 starts at index 9, so the tenth friend fills row 0 and the other rows are emptied.
    EXPECT_EQ(Text("friend0"), "友9");
    EXPECT_EQ(Text("Nobility0"), "主9");
    EXPECT_EQ(Text("friend1"), "");
    EXPECT_FALSE(Enabled("UseProps1"));
    EXPECT_FALSE(Enabled("RCBT"));
    EXPECT_TRUE(Enabled("LCBT"));

    // The row has to be turned into the friend's place in the whole list: row 0 of page 2 is
    // friend 9, not friend 0.
    peer.Expect(rights_game::MSG_RESCUE2_REQ).Text("友9");
    Press("UseProps0");
    ASSERT_TRUE(peer.WaitDone());
    Deliver(rights_game::WriteResult(rights_game::MSG_RESCUE2_ACK, 0));
    EXPECT_EQ(Box(), "您成功解救了好友");
    // Nine friends are left, which fit one page. Page 2 no longer exists, so the panel moves back
    // to page 1 and both page buttons close.
    EXPECT_EQ(dialog->GetPage(), 1);
    EXPECT_EQ(Text("LCLB"), "1");
    EXPECT_EQ(Text("RCLB"), "1");
    EXPECT_FALSE(Enabled("LCBT"));
    EXPECT_FALSE(Enabled("RCBT"));
    // A rescue costs one attempt and one potion: 3 becomes 2 and 2 becomes 1.
    EXPECT_EQ(Text("RescueNum"), "2");
    EXPECT_EQ(Text("buynum2"), "拥有此道具1个");
    EXPECT_EQ(Row("MyInteractive", 0), "【解救】你大发慈悲解救了奄奄一息的友9。");

    // One rescue at a time: the rows and the page buttons wait for its answer.
    peer.Expect(rights_game::MSG_RESCUE2_REQ).Text("友0");
    Press("UseProps0");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_FALSE(ui.CanClick("UseProps0"));
    EXPECT_FALSE(ui.CanClick("UseProps1"));
    // A refused rescue takes nothing and leaves the friend in the list, and the rows can be used
    // again.
    Deliver(rights_game::WriteResult(rights_game::MSG_RESCUE2_ACK, -3));
    EXPECT_EQ(Box(), "清醒药个数不够");
    EXPECT_TRUE(Enabled("UseProps1"));
    // An answer no rescue is out for changes nothing.
    Deliver(rights_game::WriteResult(rights_game::MSG_RESCUE2_ACK, 0));
    EXPECT_EQ(Box(), "<no box>");
    EXPECT_EQ(Text("RescueNum"), "2");
    EXPECT_EQ(Text("friend0"), "友0");
    Deliver(rights_game::WriteFriendEvent(0, rights_game::NewsEntry{9, "甲", "乙"}));
    // The new line is added below the one that came with the friends, with the names the other way
    // round from that list.
    EXPECT_EQ(Row("FriendInteractive", 1), "【解救】甲大发慈悲解救了奄奄一息的乙。");
    // An emote code in a news line shows as its picture.
    Deliver(rights_game::WriteFriendEvent(0, rights_game::NewsEntry{3, "/赞", "乙"}));
    auto* friendList = dynamic_cast<Ctl2D::CCtlTextList*>(FindControl("FriendInteractive"));
    ASSERT_NE(friendList, nullptr);
    // The last row is examined because new lines are added at the end.
    EXPECT_EQ(friendList->EmoteCount(friendList->GetRowCount() - 1), 1u);

    // News kinds are signed: a negative kind below 10 carries its second name too.
    plat::CMsg signedKinds(rights_game::MSG_NEWS_ACK);
    // Two news entries and no friends. If -1 were read as a large unsigned kind, its second name
    // would be left over and taken for the start of the next entry, and the rest would be misread.
    signedKinds << int32_t{0} << uint32_t{0} << uint32_t{2} << int32_t{-1} << std::string("甲") << std::string("乙")
                << int32_t{3} << std::string("丙") << std::string("丁");
    Deliver(signedKinds);
    // The last line ends with the first name of the second entry, which comes out only if both
    // entries were read at the right places.
    const std::string friendNews = Joined("FriendInteractive");
    const std::string last = "丙";
    ASSERT_GE(friendNews.size(), last.size());
    EXPECT_EQ(friendNews.substr(friendNews.size() - last.size()), last);
}


// The demo server's game shows content in the panel: its answers read whole, and what the panel
// asks for changes the demo's state.
TEST_F(RightsGameDlgTest, TheDemoServersAnswersFillThePanel) {
    CDemoRightsGame demo;
    // Unlike the dialog, the demo is called directly; each answer it gives is delivered to the
    // panel in order.
    auto ask = [&](plat::CMsg request) {
        request.Clear();
        std::vector<plat::CMsg> out;
        std::string problem;
        EXPECT_TRUE(demo.Handle(request, out, problem)) << problem;
        for (plat::CMsg& answer : out) Deliver(answer);
    };
    // The panel's own requests go to the scripted peer, so each one is checked there and then
    // repeated to the demo by hand.
    peer.Expect(rights_game::MSG_LIST_REQ);
    ask(plat::CMsg(rights_game::MSG_INFO_REQ));
    ASSERT_TRUE(peer.WaitDone());
    ask(plat::CMsg(rights_game::MSG_LIST_REQ));
    EXPECT_EQ(Text("MyAttendantsNum"), "2/5");
    EXPECT_EQ(Rows("AllUserList"), 2u);
    EXPECT_TRUE(Enabled("change"));
    EXPECT_TRUE(dialog->IsShieldActive());
    // A lower bound, because long lines may take more than one row.
    EXPECT_GE(Rows("MyInteractive"), 4u);

    peer.Expect(rights_game::MSG_RELEASE_REQ).Text("阿杰");
    Press("Release1");
    ASSERT_TRUE(peer.WaitDone());
    ask(plat::CMsg(rights_game::MSG_RELEASE_REQ) << std::string("阿杰"));
    EXPECT_EQ(Box(), "你的奴隶已经释放了");
    // The release is checked on both sides: the demo's own list has shrunk, and so has the
    // panel's.
    EXPECT_EQ(demo.List().servants.size(), 1u);
    EXPECT_EQ(Rows("AllUserList"), 1u);

    // The rescue page asks for the friends' news as it opens.
    peer.Expect(rights_game::MSG_NEWS_REQ);
    Press("RescueBT");
    ASSERT_TRUE(peer.WaitDone());
    ask(plat::CMsg(rights_game::MSG_NEWS_REQ));
    EXPECT_EQ(Text("RCLB"), "2");
    EXPECT_EQ(Text("Nobility3"), "老王");
    peer.Expect(rights_game::MSG_RESCUE2_REQ).Text("月影");
    Press("UseProps3");
    ASSERT_TRUE(peer.WaitDone());
    ask(plat::CMsg(rights_game::MSG_RESCUE2_REQ) << std::string("月影"));
    EXPECT_EQ(Box(), "您成功解救了好友");
    // Ten friends remain after the rescue, one more than a page holds, so there are still two
    // pages.
    EXPECT_EQ(Text("RCLB"), "2");
    EXPECT_EQ(dialog->GetFriends().size(), 10u);

    // A malformed request is refused with a reason.
    plat::CMsg bad(rights_game::MSG_ACT_REQ);
    // Only the name is written, without the kind that should follow it. The demo must refuse and
    // say why.
    bad << std::string("小蝶");
    bad.Clear();
    std::vector<plat::CMsg> out;
    std::string problem;
    EXPECT_FALSE(demo.Handle(bad, out, problem));
    EXPECT_FALSE(problem.empty());
}

}  // namespace
