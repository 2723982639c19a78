// The profile's servants page: the servant game's second view. The page and the hall's panel read
// one game; the page's news, rows, rescue pages and guarded purchases against a scripted server
// with the demo layouts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlScrollBar.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "DialogLayouts.h"
#include "EventDialogLayouts.h"
#include "PlayerHand.h"
#include "PlayerInfoDialogTest.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "dialog/rights/RightsGameDlg.h"
#include "dialog/rights/RightsGameMsgs.h"

using namespace dialog_controls;

namespace {

std::vector<PlayerInfoFile> ProfileAndPanelLayouts() {
    std::vector<PlayerInfoFile> layouts = PlayerInfoLayouts();
    for (auto& l : GlobalDialogLayouts()) layouts.push_back(l);
    return layouts;
}

class PlayerServantsPageTest : public PlayerInfoDialogTest {
protected:
    PlayerServantsPageTest() : PlayerInfoDialogTest(ProfileAndPanelLayouts()) { CSecurityPassword::GetInstance()->Reset(); }
    ~PlayerServantsPageTest() override { CSecurityPassword::GetInstance()->Reset(); }

    static rights_game::GameInfo Noble() {
        rights_game::GameInfo info;
        info.role = rights_game::ROLE_NOBLE;
        info.charms = 2;
        info.rescues = 1;
        info.soberPotions = 3;
        return info;
    }
    static rights_game::ServantList ThreeServants() {
        rights_game::ServantList list;
        list.interactions = 1;
        list.capacity = 4;
        list.count = 3;
        list.servants = {{"甲", 300}, {"乙", 400}, {"丙", 500}};
        list.news = {{4, "甲", "救星"}, {9, "恩人", ""}, {36, "小李", ""}};
        return list;
    }
    // The three and a fourth servant, 丁: more than the list shows at once.
    static rights_game::ServantList FourServants() {
        rights_game::ServantList four = ThreeServants();
        four.count = 4;
        four.servants.push_back({"丁", 600});
        return four;
    }
    // The player clicks the servant list's scroll bar, which moves it down a row.
    void ScrollServantsDown() {
        Ctl2D::CCtlListCtrl* servants = dialog()->ServantGame().ServantListControl();
        ASSERT_NE(servants, nullptr);
        ASSERT_NE(servants->GetScrollBar(), nullptr);
        const hand::ControlReach bar = hand::ReachThis(*servants->GetScrollBar());
        ASSERT_TRUE(bar.Reachable()) << bar.Describe();
        ASSERT_TRUE(ui.ClickAt(bar.x, bar.y));
        ui.Frame();
        ASSERT_EQ(servants->GetScrollBar()->GetPos(), 1);
    }
    // Another player's profile, its servants page opened, the game asked for and answered.
    void OpenPage(const rights_game::GameInfo& info, const rights_game::ServantList& list) {
        Open("小舞", false);
        peer.Expect(rights_game::MSG_INFO_REQ);
        Press("RightGames");
        ASSERT_TRUE(peer.WaitDone());
        EXPECT_TRUE(Shown("winRightGames"));
        EXPECT_FALSE(Enabled("WinPlayerInfo"));
        peer.Expect(rights_game::MSG_LIST_REQ);
        Answer(rights_game::WriteGameInfo(0, info));
        ASSERT_TRUE(peer.WaitDone());
        Answer(rights_game::WriteServantList(0, info.role, list));
    }
    static std::string Joined(const char* name) {
        auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl(name));
        std::string text, row;
        for (int i = 0; list && i < list->GetRowCount(); ++i)
            if (list->GetItemText(i, 0, row)) text += row;
        return text;
    }
};

// The same messages fed to the page and to the hall's panel leave the same records.
TEST_F(PlayerServantsPageTest, ThePageAndThePanelReadOneGame) {
    OpenPage(Noble(), ThreeServants());
    const CServantGame& page = dialog()->ServantGame();
    const rights_game::ServantList pageList = page.GetList();
    const std::vector<rights_game::NewsEntry> pageNews = page.GetOwnNews();
    ASSERT_EQ(pageList.servants.size(), 3u);
    delete slot;
    slot = nullptr;

    peer.Expect(rights_game::MSG_INFO_REQ);
    auto* panel = new CRightsGameDlg();
    RunUntilOpened(*panel, ui);
    ASSERT_TRUE(peer.WaitDone());
    auto feed = [&](plat::CMsg msg) {
        msg.Clear();
        panel->OnMessage(msg);
    };
    peer.Expect(rights_game::MSG_LIST_REQ);
    feed(rights_game::WriteGameInfo(0, Noble()));
    ASSERT_TRUE(peer.WaitDone());
    feed(rights_game::WriteServantList(0, rights_game::ROLE_NOBLE, ThreeServants()));
    const CServantGame& hall = panel->Game();
    ASSERT_EQ(hall.GetList().servants.size(), pageList.servants.size());
    for (size_t i = 0; i < pageList.servants.size(); ++i) {
        EXPECT_EQ(hall.GetList().servants[i].name, pageList.servants[i].name);
        EXPECT_EQ(hall.GetList().servants[i].countdown, pageList.servants[i].countdown);
    }
    EXPECT_EQ(hall.GetList().capacity, pageList.capacity);
    ASSERT_EQ(hall.GetOwnNews().size(), pageNews.size());
    for (size_t i = 0; i < pageNews.size(); ++i) {
        EXPECT_EQ(hall.GetOwnNews()[i].kind, pageNews[i].kind);
        EXPECT_EQ(hall.GetOwnNews()[i].second, pageNews[i].second);
    }
    delete panel;
}

TEST_F(PlayerServantsPageTest, NewsRowsAndTheCountdownFollowTheGame) {
    OpenPage(Noble(), ThreeServants());
    // One table of news kind -> text, the panel's own.
    struct News {
        uint32_t kind;
        const char* text;
    };
    const News news[] = {{4, "【解救】救星解救了你的侍从甲。"},
                         {9, "【解救】恩人大发慈悲解救了奄奄一息的你。"},
                         {36, "【互动小李请你看恐怖电影，吓的你屁滚尿流。小李经验+1000"}};
    std::string expected;
    for (const News& n : news) {
        EXPECT_EQ(rights_game::OwnNewsLine(dialog()->ServantGame().GetOwnNews()[&n - news], ""), n.text) << n.kind;
        expected += n.text;
    }
    EXPECT_EQ(Joined("MyInteractive"), expected);
    EXPECT_EQ(Text("MyAttendantsNum"), "3/4");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Enabled("Torment" + std::to_string(i))) << i;

    // A fourth servant makes the three rows scroll. A click on the list's bar below its handle
    // scrolls by one (the last row reachable); row 1's release names the third servant.
    Answer(rights_game::WriteServantList(0, rights_game::ROLE_NOBLE, FourServants()));
    ASSERT_NO_FATAL_FAILURE(ScrollServantsDown());
    peer.Expect(rights_game::MSG_RELEASE_REQ).Text("丙");
    Press("Release1");
    ASSERT_TRUE(peer.WaitDone());
    // A torment goes out at once; a bought servant place waits for the security password.
    peer.Expect(rights_game::MSG_ACT_REQ).Text("乙").AndMore();
    Press("Torment0");
    ASSERT_TRUE(peer.WaitDone());
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    Press("Attendantadd");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    ASSERT_TRUE(guard->HasHeldRequest());
    EXPECT_EQ(guard->GetHeldRequest().GetID(), rights_game::MSG_SLOT_REQ);
    guard->Reset();

    // A new list replaces the shown one; a servant without servants has every row off.
    rights_game::ServantList none;
    none.capacity = 3;
    Answer(rights_game::WriteServantList(0, rights_game::ROLE_NOBLE, none));
    EXPECT_EQ(dialog()->ServantGame().GetList().servants.size(), 0u);
    EXPECT_EQ(Text("MyAttendantsNum"), "0/3");
    EXPECT_EQ(Text("FledCountdown"), "");
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Enabled("Torment" + std::to_string(i))) << i;
        EXPECT_FALSE(Enabled("Release" + std::to_string(i))) << i;
    }
    // The shown player's own detail: a servant's time in whole seconds.
    rights_game::GameInfo servant;
    servant.role = rights_game::ROLE_SERVANT;
    rights_game::ServantList held;
    held.noble = "老爷";
    held.escape = 3661;
    Answer(rights_game::WriteServantDetail(0, servant, held));
    EXPECT_EQ(Text("FledCountdown"), "01:01:01");
    EXPECT_EQ(Text("MyNobility"), "老爷");
    // Offline: a notice, and the page gives the profile back.
    Answer(rights_game::WriteResult(rights_game::MSG_SHOWN_DETAIL_ACK, 1));
    EXPECT_EQ(BoxText(), "该玩家已离线");
    ui.TakeBoxText();
    EXPECT_FALSE(Shown("winRightGames"));
    EXPECT_TRUE(Enabled("WinPlayerInfo"));
}

// Torments and releases sent one after another: each answer takes the servant its own request
// named, not the one clicked last.
TEST_F(PlayerServantsPageTest, EachAnswerTakesTheServantItsRequestNamed) {
    OpenPage(Noble(), FourServants());
    const CServantGame& game = dialog()->ServantGame();
    const size_t before = game.GetOwnNews().size();
    peer.Expect(rights_game::MSG_ACT_REQ).Text("甲").AndMore();
    peer.Expect(rights_game::MSG_ACT_REQ).Text("乙").AndMore();
    Press("Torment0");
    Press("Torment1");
    ASSERT_TRUE(peer.WaitDone());
    Answer(rights_game::WriteResult(rights_game::MSG_ACT_ACK, 0));
    Answer(rights_game::WriteResult(rights_game::MSG_ACT_ACK, -2));
    EXPECT_EQ(BoxText(), "侍从也是人啊，您稍微消停会儿吧。");
    ui.TakeBoxText();
    ASSERT_EQ(game.GetOwnNews().size(), before + 1);
    EXPECT_EQ(game.GetOwnNews().back().name, "甲");
    EXPECT_EQ(Text("InteractiveNum"), "2");

    peer.Expect(rights_game::MSG_RELEASE_REQ).Text("甲");
    peer.Expect(rights_game::MSG_RELEASE_REQ).Text("乙");
    Press("Release0");
    Press("Release1");
    ASSERT_TRUE(peer.WaitDone());
    for (int i = 0; i < 2; ++i) {
        Answer(rights_game::WriteResult(rights_game::MSG_RELEASE_ACK, 0));
        ui.TakeBoxText();
    }
    ASSERT_EQ(game.GetList().servants.size(), 2u);
    EXPECT_EQ(game.GetList().servants[0].name, "丙");
    EXPECT_EQ(game.GetList().servants[1].name, "丁");
    ASSERT_GE(game.GetOwnNews().size(), 2u);
    EXPECT_EQ(game.GetOwnNews()[game.GetOwnNews().size() - 2].name, "甲");
    EXPECT_EQ(game.GetOwnNews().back().name, "乙");
    EXPECT_EQ(Text("MyAttendantsNum"), "2/4");
}

// Scrolled by one, a release brings the first servant back to row 0, and the rows act on what
// they show.
TEST_F(PlayerServantsPageTest, AReleaseScrollsTheServantsBackToTheFirstRow) {
    OpenPage(Noble(), FourServants());
    ASSERT_NO_FATAL_FAILURE(ScrollServantsDown());
    Ctl2D::CCtlListCtrl* servants = dialog()->ServantGame().ServantListControl();
    peer.Expect(rights_game::MSG_RELEASE_REQ).Text("丙");
    Press("Release1");
    ASSERT_TRUE(peer.WaitDone());
    Answer(rights_game::WriteResult(rights_game::MSG_RELEASE_ACK, 0));
    ui.TakeBoxText();
    EXPECT_EQ(servants->GetTopIndex(), 0);
    peer.Expect(rights_game::MSG_ACT_REQ).Text("甲").AndMore();
    Press("Torment0");
    EXPECT_TRUE(peer.WaitDone());
}

// The question names the purchase's ordinal from the server's count, its largest value too.
TEST_F(PlayerServantsPageTest, TheAttemptQuestionAndCountsFollowTheServersLargestCounts) {
    rights_game::GameInfo info = Noble();
    info.charmBuys = 4;
    info.rescueBuys = INT32_MAX;
    info.rescues = INT32_MAX;
    OpenPage(info, ThreeServants());
    Press("Confuseadd");
    EXPECT_EQ(BoxText(), "这是你今天第5次购买迷惑次数，是否花费50000G币购买一次");
    ASSERT_TRUE(ui.AnswerBox("Dialog-No"));
    Press("Rescueadd");
    EXPECT_EQ(BoxText(), "这是你今天第2147483648次购买解救次数，是否花费50000G币购买一次");
    // A bought attempt on the largest counts holds them there.
    peer.Expect(rights_game::MSG_RESCUE_BUY_REQ);
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    ASSERT_TRUE(peer.WaitDone());
    Answer(rights_game::WriteResult(rights_game::MSG_RESCUE_BUY_ACK, 0));
    EXPECT_EQ(Text("RescueNum"), "2147483647");
    EXPECT_EQ(dialog()->ServantGame().GetInfo().rescueBuys, INT32_MAX);
}

// A list of the screen below with the servant list's name keeps its name while the profile is
// open and after it closed.
TEST_F(PlayerServantsPageTest, TheScreenBelowKeepsItsListName) {
    Ctl2D::CCtlReportList below;
    below.SetName("AllUserList");
    ui.Mgr().RegisterControl("AllUserList", &below);
    Open("小舞", false);
    EXPECT_EQ(FindControl("AllUserList"), &below);
    ASSERT_NE(dialog()->ServantGame().ServantListControl(), nullptr);
    delete slot;
    slot = nullptr;
    EXPECT_EQ(FindControl("AllUserList"), &below);
}

TEST_F(PlayerServantsPageTest, RescuePagesOfNineTenAndNoFriends) {
    struct Case {
        int friends;
        const char* pages;
        bool next;
        int rowsOn;
    };
    const Case cases[] = {{9, "1", false, 9}, {10, "2", true, 9}, {0, "1", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.friends);
        OpenPage(Noble(), ThreeServants());
        peer.Expect(rights_game::MSG_NEWS_REQ);
        Press("RescueBT");
        ASSERT_TRUE(peer.WaitDone());
        EXPECT_TRUE(Shown("WinRescue"));
        rights_game::FriendData data;
        for (int i = 0; i < c.friends; ++i) data.friends.push_back({"友" + std::to_string(i + 1), "主" + std::to_string(i + 1)});
        Answer(rights_game::WriteFriendData(0, data));
        EXPECT_EQ(Text("RCLB"), c.pages);
        EXPECT_EQ(Text("LCLB"), "1");
        EXPECT_EQ(Enabled("RCBT"), c.next);
        int on = 0;
        for (int i = 0; i < 9; ++i) on += Enabled("UseProps" + std::to_string(i)) ? 1 : 0;
        EXPECT_EQ(on, c.rowsOn);
        if (c.next) {
            Press("RCBT");
            EXPECT_EQ(Text("friend0"), "友10");
            EXPECT_EQ(Text("friend1"), "");
            EXPECT_FALSE(Enabled("UseProps1"));
        }
        delete slot;
        slot = nullptr;
    }
}

}  // namespace
