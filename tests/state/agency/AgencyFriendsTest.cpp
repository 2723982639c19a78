// The agency screen's friend bar, visits and help with studies, its customers, and the replies
// about studies and research, against a scripted server.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AgencyScreenFixture.h"
#include "2DControl/CtlElement.h"
#include "system/InputEvent.h"

namespace {

class AgencyFriendsTest : public StateDodozStarTest {
protected:
    static std::string FriendName(int i) { return "友" + std::to_string(i); }
    static bool Enabled(const std::string& name) {
        const auto* control = dynamic_cast<const Ctl2D::CCtlElement*>(FindControl(name));
        return control && !control->IsDisabled();
    }
    // The hand points at a control a frame before it presses (a check box takes no click before that).
    void PointAndClick(const std::string& name) { Click(name); }
    // The friend list (the player manager learns the names from it too).
    static CMsg FriendList(int count) {
        CMsg msg(2032);
        msg << uint32_t{0} << static_cast<uint32_t>(count);
        for (int i = 0; i < count; ++i) msg << FriendName(i) << uint8_t{0} << uint8_t{0} << uint32_t{0};
        return msg;
    }
    // One page of friends' records, first to first + n - 1.
    static CMsg FriendPage(int first, int n) {
        CMsg msg(63067);
        msg << uint32_t{0} << static_cast<uint32_t>(n);
        for (int i = first; i < first + n; ++i) {
            msg << FriendName(i) << uint32_t{22} << uint32_t{3} << static_cast<uint32_t>(900 + i) << uint32_t{70} << uint8_t{0}
                << uint8_t{0};
            for (int k = 0; k < 5; ++k) msg << uint32_t{0};
            msg << uint32_t{0};
        }
        return msg;
    }
    void ExpectPage(int first, int n) {
        auto expect = peer.Expect(63066);
        expect.U32(static_cast<uint32_t>(n));
        for (int i = first; i < first + n; ++i) expect.Text(FriendName(i));
    }
    // The own agency with the friend bar of `count` friends on its first page.
    void OpenFriendBar(int count) {
        EnterOwn(12, 0);
        Click("Friend_btn");
        peer.Expect(2031);
        peer.Send(FriendList(count));
        ExpectPage(0, std::min(count, 7));
        peer.Send(FriendPage(0, std::min(count, 7)));
        ASSERT_TRUE(PeerDone());
        ASSERT_TRUE(RunUntil([&] { return AgencyVisible("Win_DodozStarBtnLst2"); }));
    }
    // A visited agency's star: id, name, state, product kind, amount, seconds left.
    static void VisitStar(CMsg& msg, uint32_t id, const char* name, uint32_t state, uint32_t kind, uint32_t seconds) {
        msg << id << std::string(name) << uint32_t{3} << uint32_t{1} << state << kind << uint32_t{5} << seconds;
        for (int k = 0; k < 5; ++k) msg << uint32_t{0};
        msg << uint32_t{1} << uint32_t{101} << uint32_t{1130005};  // one worn costume of kind 101: slot 2
    }
};

TEST_F(AgencyFriendsTest, FourteenFriendsMakeTwoPages) {
    OpenFriendBar(14);
    EXPECT_EQ(Agency()->GetFriendCount(), 14);
    EXPECT_EQ(players.friendCount, 14);
    EXPECT_EQ(Agency()->GetFriendPageCount(), 2u);
    EXPECT_TRUE(AgencyVisible("Back_btn"));
    EXPECT_FALSE(AgencyVisible("Win_DodozStarBtnLst1"));
    struct Page {
        int first;
        std::string label;
        bool pre, next;
    };
    for (const Page& page : {Page{0, "1 / 2", false, true}, Page{7, "2 / 2", true, false}}) {
        SCOPED_TRACE(page.label);
        if (page.first > 0) {
            Click("Next_btn");
            ExpectPage(page.first, 7);
            peer.Send(FriendPage(page.first, 7));
            ASSERT_TRUE(PeerDone());
            ASSERT_TRUE(RunUntil([&] { return AgencyLabel("Page_Label") == page.label; }));
        }
        EXPECT_EQ(AgencyLabel("Page_Label"), page.label);
        EXPECT_EQ(Enabled("Pre_btn"), page.pre);
        EXPECT_EQ(Enabled("Next_btn"), page.next);
        for (int j = 0; j < 7; ++j) {
            EXPECT_EQ(AgencyLabel("FriendName_" + std::to_string(j)), FriendName(page.first + j));
            EXPECT_TRUE(AgencyVisible("FriendCheck_" + std::to_string(j)));
        }
    }
    // The last page has no next; back to the first page asks for it again.
    EXPECT_FALSE(ui.CanClick("Next_btn"));
    Click("Pre_btn");
    ExpectPage(0, 7);
    ASSERT_TRUE(PeerDone());
    EXPECT_EQ(stars.GetFriendPage(), 0u);
}

// A check visits the friend its slot shows: while the next page is asked for and not yet come, the
// bar still shows the first page, and its third check visits the third friend of that page.
TEST_F(AgencyFriendsTest, ACheckVisitsTheFriendShownNotOneOfThePageAskedFor) {
    OpenFriendBar(14);
    Click("Next_btn");
    ExpectPage(7, 7);
    ASSERT_TRUE(PeerDone());
    EXPECT_EQ(AgencyLabel("FriendName_2"), FriendName(2));
    PointAndClick("FriendCheck_2");
    ASSERT_TRUE(RunUntil([&] { return Agency() && Agency()->GetSubState() == IState::SUB_RUNNING && Agency()->IsVisiting() == false; }));
    peer.Expect(63072).Text(FriendName(2));
    ASSERT_TRUE(FramesUntilPeerDone());
    ASSERT_NE(store.GetShown(), nullptr);
    EXPECT_EQ(store.GetShown()->starCoins, 902);
}

TEST_F(AgencyFriendsTest, NoFriendsSaysSoAndAskForNoPage) {
    EnterOwn(12, 0);
    Click("Friend_btn");
    peer.Expect(2031);
    peer.Send(FriendList(0));
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "您目前没有好友");
    EXPECT_FALSE(AgencyVisible("Win_DodozStarBtnLst2"));
}

// A visit shows the friend's agency with its stars; help moves through the studying stars, and a
// friend's harvest neither hides a harvest button nor asks for the shelves.
TEST_F(AgencyFriendsTest, AVisitShowsTheFriendsStarsAndHelpMovesTheCursor) {
    OpenFriendBar(1);
    PointAndClick("FriendCheck_0");
    ASSERT_TRUE(RunUntil([&] { return Agency() && Agency()->IsVisiting() == false && Agency()->GetSubState() == IState::SUB_RUNNING; }));
    peer.Expect(63072).Text(FriendName(0));
    ASSERT_TRUE(FramesUntilPeerDone());
    ASSERT_NE(store.GetShown(), nullptr);
    EXPECT_EQ(store.GetShown()->starCoins, 900);
    EXPECT_EQ(store.GetShown()->evaluation, 70);
    EXPECT_EQ(Agency()->GetCustomers().size(), 3u);

    CMsg visit(63073);
    visit << uint32_t{0} << uint32_t{3};
    VisitStar(visit, 11, "Ann", 1, 0, 0);
    VisitStar(visit, 12, "Bea", 1, 0, 0);
    VisitStar(visit, 13, "Cid", 2, 1, 0);  // a finished record production
    peer.Send(visit);
    ASSERT_TRUE(RunUntil([&] { return AgencyVisible("Win_HelpStudy"); }));
    const std::string friendName = FriendName(0);
    EXPECT_EQ(stars.GetStarCount(friendName), 3);
    EXPECT_EQ(stars.GetStarByName(friendName, "Ann")->dress[2], 1130005u);
    EXPECT_EQ(AgencyLabel("Star_Name"), "Ann");
    EXPECT_TRUE(AgencyVisible("Produce_2"));
    EXPECT_TRUE(AgencyVisible("Win_DodozStarBtnLst2"));
    EXPECT_EQ(AgencyLabel("My_M_Money"), "");
    // Four customers walk (every number below the count is listed).
    EXPECT_EQ(Agency()->GetWalkerCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Agency()->GetWalker(i).active) << i;

    // A friend's harvest: the amount shows, the button and the shelves stay.
    peer.Send(CMsg(63048) << uint32_t{0} << friendName << uint32_t{13} << uint32_t{4});
    ASSERT_TRUE(RunUntil([&] { return AgencyLabel("ProduceTip") == "收取了唱片 4"; }));
    EXPECT_TRUE(AgencyVisible("Produce_2"));

    struct Help {
        uint8_t finished;
        std::string box, after;
        bool annKept;
    };
    const Help helps[] = {{0, "多谢帮助！(Ann缩短了10分钟学习时间)", "Ann", true},
                          {1, "由于你的帮助，Ann顺利完成了学习！", "Bea", false}};
    for (const Help& h : helps) {
        SCOPED_TRACE(h.box);
        Click("HelpStudy_btn");
        // No shelf request came between the harvest and this.
        peer.Expect(63025).Text(friendName).Text("Ann");
        ASSERT_TRUE(PeerDone());
        EXPECT_FALSE(Enabled("HelpStudy_btn"));
        peer.Send(CMsg(63026) << uint32_t{0} << h.finished << std::string("Ann"));
        ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
        EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), h.box);
        ASSERT_TRUE(ui.AnswerBox("Dialog-Close"));
        // The box holds the screen until it has faded.
        ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; }));
        EXPECT_TRUE(Enabled("HelpStudy_btn"));
        EXPECT_EQ(AgencyLabel("Star_Name"), h.after);
        EXPECT_EQ(stars.GetStarByName(friendName, "Ann") != nullptr, h.annKept);
        ASSERT_NE(stars.GetCursorStar(friendName), nullptr);
        EXPECT_STREQ(stars.GetCursorStar(friendName)->name, h.after.c_str());
        EXPECT_TRUE(Agency()->GetEffect(CStateDodozStar::EFFECT_HELP_FRIEND, 0)->IsRunning());
    }
    // The last studying star ends: the panel empties and hides, and a help click sends nothing.
    peer.Send(CMsg(63026) << uint32_t{1} << std::string("Bea"));
    ASSERT_TRUE(RunUntil([&] { return stars.GetStarByName(friendName, "Bea") == nullptr; }));
    EXPECT_FALSE(AgencyVisible("Win_HelpStudy"));
    EXPECT_EQ(stars.GetCursorStar(friendName), nullptr);
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "该明星已经学习完毕");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Close"));
    Click("Back_btn");
    peer.Expect(63091);
    peer.Expect(63001);
    peer.Expect(63058);
    ASSERT_TRUE(FramesUntilPeerDone());
}

// Leaving for a visit sends no leave request and keeps the store for the new screen, which shows
// the friend's agency by its level; Back to the own agency sends it and clears the store.
TEST_F(AgencyFriendsTest, AVisitKeepsTheStoreAndBackClearsIt) {
    OpenFriendBar(1);
    CStateDodozStar* own = Agency();
    PointAndClick("FriendCheck_0");
    ASSERT_TRUE(RunUntil([&] { return Agency() && Agency() != own && Agency()->GetSubState() == IState::SUB_RUNNING; }));
    own = nullptr;
    peer.Expect(63072).Text(FriendName(0));
    ASSERT_TRUE(FramesUntilPeerDone());
    ASSERT_NE(store.GetShown(), nullptr);
    EXPECT_EQ(store.GetShown()->level, 22);
    EXPECT_EQ(Agency()->GetStage()->GetSceneId(), 57);
    EXPECT_FALSE(AgencyVisible("CompanyApprove"));

    // The friend bar, with Back, comes with the visited agency's stars.
    peer.Send(CMsg(63073) << uint32_t{0} << uint32_t{0});
    ASSERT_TRUE(RunUntil([&] { return AgencyVisible("Back_btn"); }));
    Click("Back_btn");
    peer.Expect(63091);
    peer.Expect(63001);
    peer.Expect(63058);
    ASSERT_TRUE(FramesUntilPeerDone());
    EXPECT_EQ(store.GetShown(), nullptr);
}

// The customer list keeps levels 1 to 4 only, and every walker gets a listed number however the
// numbers run; a serve answer past the sixty slots is dropped.
TEST_F(AgencyFriendsTest, CustomersAreDrawnFromTheListedNumbersAndBadSlotsAreIgnored) {
    EnterOwn(12, 0);
    peer.Send(CMsg(63055) << uint32_t{0} << uint32_t{4} << uint32_t{5} << uint32_t{10} << uint32_t{1} << uint32_t{900}
                          << uint32_t{20} << uint32_t{4} << uint32_t{7} << uint32_t{1} << uint32_t{0} << uint32_t{8}
                          << uint32_t{1} << uint32_t{5});
    ASSERT_TRUE(RunUntil([&] { return Agency()->GetCustomers().size() == 2; }));
    EXPECT_EQ(Agency()->GetCustomerKindCount(), 4);
    ASSERT_TRUE(Agency()->GetWalker(0).active);
    std::set<int32_t> drawn;
    for (int i = 0; i < 200; ++i) drawn.insert(Agency()->DrawCustomer());
    EXPECT_EQ(drawn, (std::set<int32_t>{5, 900}));
    EXPECT_TRUE(drawn.count(Agency()->GetWalker(0).customer));

    // A damaged list (four entries announced, one there) changes nothing.
    peer.Send(CMsg(63055) << uint32_t{0} << uint32_t{4} << uint32_t{6} << uint32_t{1} << uint32_t{1});
    // Slot 60 is past the walkers: ignored, no customer request.
    peer.Send(CMsg(63057) << uint32_t{0} << uint32_t{60} << uint32_t{5} << uint32_t{2} << uint8_t{1});
    peer.Send(CMsg(63057) << uint32_t{0} << uint32_t{3} << uint32_t{5} << uint32_t{2} << uint8_t{1});
    peer.Expect(63054);
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return Agency()->IsNewCustomerOpened(); }));
    EXPECT_EQ(Agency()->GetCustomers().size(), 2u);
    EXPECT_EQ(Agency()->GetWalker(3).value, 5);
    EXPECT_EQ(Agency()->GetWalker(3).level, 2);
    EXPECT_EQ(Agency()->GetWalker(59).value, 0);
    ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "恭喜你，开启新顾客了！");
}

// Research answer 1 completes the research locally, but only while one runs.
TEST_F(AgencyFriendsTest, ResearchAnswerOneFinishesLocally) {
    EnterOwn(12, 0);
    // Nothing researches: the answer is ignored (no shelf request, no box).
    peer.Send(CMsg(63034) << uint32_t{1});
    peer.Send(CMsg(63030) << uint32_t{0} << uint32_t{2} << uint32_t{1} << uint32_t{0});
    peer.Expect(63021);
    peer.Expect(63037);
    peer.Expect(63035);
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return store.GetShown()->researching == 1; }));
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    peer.Send(CMsg(63034) << uint32_t{1});
    peer.Expect(63035);
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return store.GetShown()->researching == 0; }));
    ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "研发的科技已完成或不存在");
}

// Studies: the school list sets the timers of the own stars, a friend's help takes ten minutes off,
// and the end notice frees the star.
TEST_F(AgencyFriendsTest, StudiesCountDownShortenAndEnd) {
    EnterOwn(12, 0);
    CMsg list(63004);
    list << uint32_t{0} << uint32_t{1} << uint32_t{7} << std::string("甲");
    for (int i = 0; i < 6; ++i) list << std::bit_cast<uint32_t>(1.0f);
    list << uint32_t{1} << uint32_t{3} << uint32_t{0} << int32_t{1};  // in study
    peer.Send(list);
    peer.Expect(63005);
    peer.Send(CMsg(63022) << uint32_t{0} << uint32_t{4} << uint32_t{2} << std::string("甲") << uint32_t{11}
                          << uint32_t{3000} << uint32_t{12} << std::string("无名") << uint32_t{1} << uint32_t{5}
                          << uint32_t{1});
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return Enabled("School_btn"); }));
    EXPECT_EQ(store.GetShown()->academyLevel, 4);
    const CStarInfo* star = stars.GetStarByName("小美", "甲");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->activity[0], 11u);
    EXPECT_EQ(star->activity[1], 12u);
    // The countdown runs on the clock: a second may have begun.
    EXPECT_GE(countdowns.RemainingSecondsOf(4, std::string("甲")), 2999u);
    EXPECT_LE(countdowns.RemainingSecondsOf(4, std::string("甲")), 3000u);

    peer.Send(CMsg(63028) << uint32_t{0} << std::string("甲"));
    ASSERT_TRUE(RunUntil([&] { return countdowns.RemainingSecondsOf(4, std::string("甲")) <= 2400; }));
    // An unknown kind and a study end with experience.
    peer.Send(CMsg(63028) << uint32_t{7});
    peer.Send(CMsg(63028) << uint32_t{1} << std::string("甲") << uint32_t{450});
    ASSERT_TRUE(RunUntil([&] { return stars.GetStarByName("小美", "甲")->state == 0; }));
    EXPECT_EQ(stars.GetStarByName("小美", "甲")->experience, 450u);
}

}  // namespace
