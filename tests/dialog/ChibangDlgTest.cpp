// The growth-wings dialog against a scripted server: paging the wings, the growth bar, the task
// rows of both tabs with their texts and scrolling, what the purchases and completions cost and
// send (once, through the security password, the rows locked until the answer), and the upgrade
// that wears the wing of the next level. Clicks go through the player's hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "ControlLookup.h"
#include "RoomInviteLayouts.h"
#include "RoomInviteMsgWriter.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "dialog/room/ChibangDlg.h"
#include "dialog/room/ChibangTasks.h"

using namespace Ctl2D;

namespace {

class ChibangDlgTest : public ::testing::Test {
protected:
    using D = CChibangDlg;

    ChibangDlgTest() : ui(RoomInviteLayouts()) {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        own.gender = 1;
        players.AddPlayer(own, true, true);
        EXPECT_TRUE(ui.Connect(peer));
        EXPECT_TRUE(ui.StartState());  // whose router hands the password check's answer to the guard
    }
    ~ChibangDlgTest() override {
        delete dialog;
        CSecurityPassword::GetInstance()->Reset();
    }

    // Opens the dialog and answers up to the level tab's rows of the first wing.
    void OpenWith(const std::vector<uint32_t>& kinds, uint32_t base, uint32_t level, uint32_t growth,
                  const std::vector<uint32_t>& states) {
        peer.Expect(D::MSG_WING_INFO_REQ);
        dialog = new CChibangDlg();
        dialog->Process();
        for (int i = 0; i < 50 && !dialog->IsOpened(); ++i) Frame();
        ASSERT_TRUE(peer.WaitDone());
        peer.Expect(D::MSG_GROW_TASK_REQ).U32(kinds.at(0));
        Receive(WingInfoMsg(kinds));
        ASSERT_TRUE(peer.WaitDone());
        peer.Expect(D::MSG_WING_LEVEL_REQ).U32(kinds.at(0));
        Receive(GrowTaskMsg(base, level, growth));
        ASSERT_TRUE(peer.WaitDone());
        Receive(TaskStatesMsg(D::MSG_WING_LEVEL_ACK, states));
    }
    void Frame(uint32_t ms = UiSession::kFrameMs) {
        if (dialog) dialog->Process();
        ui.Frame(ms);
    }
    void Receive(plat::CMsg msg) {
        msg.Clear();
        dialog->OnMessage(msg);
    }
    // The player's click (the hand fails the test when the control cannot be reached).
    void Press(const std::string& name) { ASSERT_TRUE(ui.Click(name)); }
    // The security password box, cancelled: the control `back` can be pressed again.
    void CancelPassword(const std::string& back) {
        ASSERT_TRUE(ui.PumpUntil([&] { return ui.CanClick("Cancel"); }));
        ASSERT_TRUE(ui.Click("Cancel"));
        ASSERT_TRUE(ui.PumpUntil([&] {
            Frame();
            return ui.CanClick(back);
        }));
    }
    // The player types the password into the guard's box and the server confirms it: the guard
    // sends the held request.
    void ConfirmPassword() {
        peer.Expect(CSecurityPassword::MSG_CHECK_REQ).AndMore();
        ASSERT_TRUE(ui.Type("SecPassword", "demo"));
        ASSERT_TRUE(ui.PressKey("Return"));
        ASSERT_TRUE(peer.WaitDone());
        peer.Send(plat::CMsg(CSecurityPassword::MSG_CHECK_ACK) << uint8_t{0});
    }
    void ExpectNothingSent() {
        peer.Expect(2999);
        SendToServer(plat::CMsg(2999), 0);
        ASSERT_TRUE(peer.WaitDone());
    }
    static bool Enabled(const std::string& name) { return FindControl(name) && !FindControl(name)->IsDisabled(); }
    static std::string Text(const std::string& name) {
        auto* label = dynamic_cast<CCtlLabel*>(FindControl(name));
        return label ? label->GetText() : "<none>";
    }
    static std::vector<std::string> RowTexts() {
        std::vector<std::string> texts;
        for (int row = 0; row < D::ROWS; ++row) texts.push_back(Text("AssignmentT" + std::to_string(row)));
        return texts;
    }
    std::string Box() { return ui.TakeBoxText(); }

    CPlayerMgr players;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CChibangDlg* dialog = nullptr;
};

TEST_F(ChibangDlgTest, PagingFollowsTheWingCount) {
    OpenWith({1}, 7288, 1, 0, {0, 0, 0, 0, 0});
    EXPECT_FALSE(Enabled("NextButton"));
    EXPECT_FALSE(Enabled("BackButton"));
    delete dialog;
    dialog = nullptr;

    OpenWith({2, 5}, 7289, 1, 0, {0, 0, 0, 0, 0});
    EXPECT_FALSE(Enabled("BackButton"));
    EXPECT_TRUE(Enabled("NextButton"));
    peer.Expect(D::MSG_GROW_TASK_REQ).U32(5);
    Press("NextButton");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(dialog->GetWingIndex(), 1);
    EXPECT_FALSE(Enabled("NextButton"));
    EXPECT_TRUE(Enabled("BackButton"));
    EXPECT_FALSE(ui.CanClick("NextButton"));  // past the last wing
    EXPECT_EQ(dialog->GetWingIndex(), 1);
    peer.Expect(D::MSG_GROW_TASK_REQ).U32(2);
    Press("BackButton");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_FALSE(Enabled("BackButton"));
    EXPECT_TRUE(Enabled("NextButton"));
}

TEST_F(ChibangDlgTest, TheGrowthBarShowsTheShareOfTheLevel) {
    struct Case {
        uint32_t growth;
        const char* text;
        int32_t bar;
    };
    for (const Case& c : {Case{30, "30/75", 40}, Case{75, "75/75", 99}, Case{200, "200/75", 99}}) {
        SCOPED_TRACE(c.growth);
        OpenWith({1}, 7288, 1, c.growth, {0, 0, 0, 0, 0});
        EXPECT_EQ(Text("experienceTxt"), c.text);
        auto* bar = dynamic_cast<CCtlProgressBar*>(FindControl("experienceMap"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetPos(), c.bar);
        EXPECT_EQ(Text("LevelTxt"), "1");
        delete dialog;
        dialog = nullptr;
    }
}

TEST_F(ChibangDlgTest, ALevelThreeKindSixWingScrollsThroughItsEightTasks) {
    OpenWith({6}, 7324, 3, 100, {2, 1, 1, 1, 1, 1, 1, 1});
    EXPECT_EQ(dialog->GetTaskCount(), 8);
    EXPECT_EQ(RowTexts()[0], "顺利完成歌曲并且COOL为266个");
    dialog->ShowTaskRows(3);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"顺利完成任意模式2首歌曲，并没有COOL",
                                                    "任意模式3场，歌曲达到12级以上，并获得第一名",
                                                    "任意模式3场，歌曲达到15级以上，并获得第一名", "在游戏中使用4次大喇叭",
                                                    "顺利完成2首8级搭档模式歌曲，并获得第一名"}));
    for (int row = 0; row < D::ROWS; ++row) EXPECT_TRUE(Enabled("ServerState" + std::to_string(row))) << row;
    // Past the tasks, rows are emptied and disabled.
    dialog->ShowTaskRows(5);
    EXPECT_EQ(RowTexts()[2], "顺利完成2首8级搭档模式歌曲，并获得第一名");
    EXPECT_EQ(RowTexts()[3], "");
    EXPECT_FALSE(Enabled("ServerState3"));
    dialog->ShowTaskRows(6);  // outside the bar's range: ignored
    EXPECT_EQ(RowTexts()[2], "顺利完成2首8级搭档模式歌曲，并获得第一名");

    // The bought tasks' tab shows three rows whatever the scroll.
    peer.Expect(D::MSG_TASK_LIST_REQ).U32(6);
    Press("ServerNow1");
    ASSERT_TRUE(peer.WaitDone());
    Receive(TaskStatesMsg(D::MSG_TASK_LIST_ACK, {0, 1, 2}));
    EXPECT_FALSE(dialog->OnLevelTab());
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"顺利完成一首8级歌曲，使用5倍速，并且notes全连",
                                                    "顺利完成一首10级歌曲，使用5倍速，并且notes全连",
                                                    "顺利完成一首歌曲，COOL达到888个 ", "", ""}));
    dialog->ShowTaskRows(2);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"顺利完成一首歌曲，COOL达到888个 ", "", "", "", ""}));
}

TEST_F(ChibangDlgTest, PricesFollowTheLevelAndTheTaskState) {
    // Completing all at level 2 with three open tasks.
    OpenWith({1}, 7288, 2, 100, {1, 2, 1, 1, 2});
    Press("immediacyButton");
    EXPECT_EQ(Box(), "一共需要1800M币,是否全部完成(额外任务除外)");
    // A done task is answered here.
    Press("ServerState1");
    EXPECT_EQ(Box(), "你已经完成该任务");
    peer.Expect(D::MSG_COMPLETE_REQ).U32(1).U32(2);
    Press("ServerState2");
    EXPECT_EQ(ui.Mgr().GetMessageBox() ? ui.Mgr().GetMessageBox()->GetText() : "", "是否花费600M币完成此任务");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ASSERT_TRUE(peer.WaitDone());
    delete dialog;
    dialog = nullptr;

    // Level 4's bought tasks: buying costs 2000 and waits for the security password; completing
    // a bought one costs 800 and sends 10 to 12.
    OpenWith({3}, 7293, 4, 100, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    peer.Expect(D::MSG_TASK_LIST_REQ).U32(3);
    Press("ServerNow1");
    ASSERT_TRUE(peer.WaitDone());
    Receive(TaskStatesMsg(D::MSG_TASK_LIST_ACK, {0, 1, 2}));
    CSecurityPassword* security = CSecurityPassword::GetInstance();
    security->m_bPasswordSet = 1;
    security->m_bCheckEnabled = 1;
    Press("ServerState0");
    EXPECT_EQ(ui.Mgr().GetMessageBox() ? ui.Mgr().GetMessageBox()->GetText() : "", "是否花费2000M币购买任务");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ASSERT_TRUE(security->HasHeldRequest());
    EXPECT_EQ(security->GetHeldRequest().GetID(), D::MSG_BUY_EXTRA_REQ);
    EXPECT_FALSE(ui.CanClick("ServerState1"));
    CancelPassword("ServerState1");
    // The completion is held for the password too; the rows and the page turn stay locked
    // until its answer, and the password confirmed sends it once.
    Press("ServerState1");
    EXPECT_EQ(ui.Mgr().GetMessageBox() ? ui.Mgr().GetMessageBox()->GetText() : "", "是否花费800M币完成此任务");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ASSERT_TRUE(security->HasHeldRequest());
    EXPECT_EQ(security->GetHeldRequest().GetID(), D::MSG_COMPLETE_REQ);
    ConfirmPassword();
    peer.Expect(D::MSG_COMPLETE_REQ).U32(3).U32(11);
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    Frame();
    for (const char* locked : {"ServerState1", "ServerState2", "ServerNow"}) EXPECT_FALSE(ui.CanClick(locked)) << locked;
    ExpectNothingSent();
    peer.Expect(D::MSG_GROW_TASK_REQ).U32(3);
    Receive(WingResultMsg(D::MSG_COMPLETE_ACK, 0));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(Box(), "成功");
    Receive(WingResultMsg(D::MSG_COMPLETE_ACK, 0));  // a repeated answer answers nothing
    EXPECT_EQ(Box(), "<no box>");
    ExpectNothingSent();
    Press("ServerState2");
    EXPECT_EQ(Box(), "你已经完成该任务");
}

// The tab turned while a completion question is open: the yes sends the level task the question
// named, not the bought task the rows show by then.
TEST_F(ChibangDlgTest, AConfirmedCompletionSendsTheTaskTheQuestionNamed) {
    OpenWith({1}, 7288, 2, 100, {1, 1, 1, 1, 1});
    peer.Expect(D::MSG_TASK_LIST_REQ).U32(1);
    Press("ServerNow1");
    ASSERT_TRUE(peer.WaitDone());
    // The bought tasks have not arrived: the rows still hold the level tasks.
    Press("ServerState2");
    EXPECT_EQ(ui.Mgr().GetMessageBox() ? ui.Mgr().GetMessageBox()->GetText() : "", "是否花费600M币完成此任务");
    Receive(TaskStatesMsg(D::MSG_TASK_LIST_ACK, {1, 1, 1}));
    EXPECT_FALSE(dialog->OnLevelTab());
    peer.Expect(D::MSG_COMPLETE_REQ).U32(1).U32(2);
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ASSERT_TRUE(peer.WaitDone());
}

TEST_F(ChibangDlgTest, AnUpgradeWearsTheNextLevelsWingAndItsEffectEnds) {
    OpenWith({3}, 7293, 4, 3665, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    Press("immediacyButton");
    EXPECT_EQ(Box(), "任务已经全部完成");
    peer.Expect(D::MSG_UPGRADE_REQ).U32(3);
    Press("upButton");
    ASSERT_TRUE(peer.WaitDone());
    peer.Expect(D::MSG_USE_ITEM_REQ).U32(7231);
    peer.Expect(D::MSG_GROW_TASK_REQ).U32(3);
    Receive(WingResultMsg(D::MSG_UPGRADE_ACK, 0, 7293));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(players.GetOwnPlayer()->wornItems[8], 7231);
    EXPECT_TRUE(dialog->IsEffectRunning());
    Frame(1500);  // the dialog's frame comes before the clock moves
    Frame();
    EXPECT_TRUE(dialog->IsEffectRunning()) << "1500 ms";
    Frame();
    EXPECT_FALSE(dialog->IsEffectRunning()) << "1520 ms";

    struct Case {
        uint16_t id;
        int32_t result;
        const char* text;
        uint16_t next;
    };
    const Case cases[] = {{D::MSG_UPGRADE_ACK, 1, "成长值不足", D::MSG_GROW_TASK_REQ},
                          {D::MSG_UPGRADE_ACK, 2, "<no box>", D::MSG_GROW_TASK_REQ},
                          {D::MSG_COMPLETE_ACK, 1, "钱不够", D::MSG_GROW_TASK_REQ},
                          {D::MSG_COMPLETE_ACK, 5, "<no box>", D::MSG_GROW_TASK_REQ},
                          {D::MSG_BUY_EXTRA_ACK, 5, "此任务为VIP专属任务", D::MSG_TASK_LIST_REQ},
                          {D::MSG_BUY_EXTRA_ACK, 0, "成功", D::MSG_TASK_LIST_REQ}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << "/" << c.result);
        // A paid answer answers the request the player confirmed; without one it changes nothing.
        if (c.id != D::MSG_UPGRADE_ACK) {
            Receive(WingResultMsg(c.id, c.result));
            EXPECT_EQ(Box(), "<no box>");
            ExpectNothingSent();
            if (c.id == D::MSG_COMPLETE_ACK) {
                peer.Expect(D::MSG_TASK_LIST_REQ).U32(3);
                Press("ServerNow1");
                ASSERT_TRUE(peer.WaitDone());
                Receive(TaskStatesMsg(D::MSG_TASK_LIST_ACK, {1, 1, 1}));
                Press("ServerState0");
                peer.Expect(D::MSG_COMPLETE_REQ).U32(3).U32(10);
            } else {
                peer.Expect(D::MSG_TASK_LIST_REQ).U32(3);
                Press("ServerNow1");
                ASSERT_TRUE(peer.WaitDone());
                Receive(TaskStatesMsg(D::MSG_TASK_LIST_ACK, {0, 0, 0}));
                Press("ServerState0");
                peer.Expect(D::MSG_BUY_EXTRA_REQ).U32(3).U32(0);
            }
            ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
            ASSERT_TRUE(peer.WaitDone());
            ui.Mgr().CloseMessageBox();  // the answered question, still fading
        }
        peer.Expect(c.next).U32(3);
        Receive(WingResultMsg(c.id, c.result));
        ASSERT_TRUE(peer.WaitDone());
        EXPECT_EQ(Box(), c.text);
    }
}

TEST_F(ChibangDlgTest, NoWingsClosesAndBadCountsAreRefused) {
    peer.Expect(D::MSG_WING_INFO_REQ);
    dialog = new CChibangDlg();
    dialog->Process();
    for (int i = 0; i < 50 && !dialog->IsOpened(); ++i) Frame();
    ASSERT_TRUE(peer.WaitDone());
    // A count past its bytes is dropped; more than six kinds keep six.
    plat::CMsg overlong(D::MSG_WING_INFO_ACK);
    overlong << uint32_t{1000} << uint32_t{1};
    Receive(overlong);
    EXPECT_EQ(dialog->GetWingCount(), 0);
    peer.Expect(D::MSG_GROW_TASK_REQ).U32(1);
    Receive(WingInfoMsg({1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(dialog->GetWingCount(), 6);
    // A level outside 1-5 is refused whole.
    Receive(GrowTaskMsg(7288, 9, 10));
    EXPECT_EQ(dialog->GetLevel(), 0);
    Receive(WingInfoMsg({}));
    EXPECT_EQ(Box(), "你还未拥有成长翅膀");
    for (int i = 0; i < 50 && !dialog->IsClosed(); ++i) Frame();
    EXPECT_TRUE(dialog->IsClosed());
}

TEST(ChibangTables, WingItemsPricesAndTexts) {
    struct Case {
        int32_t base, level, item;
    };
    for (const Case& c : {Case{7293, 5, 7231}, Case{7293, 1, 7293}, Case{33216, 4, 33210}, Case{28914, 2, 28916},
                          Case{12345, 3, 12345}, Case{7288, 6, 7288}, Case{7288, 0, 7288}})
        EXPECT_EQ(ChibangWingItem(c.base, c.level), c.item) << c.base << "@" << c.level;
    EXPECT_EQ(ChibangCompletePrice(4), 800);
    EXPECT_EQ(ChibangBuyPrice(4), 2000);
    EXPECT_EQ(ChibangCompletePrice(5), 0);
    EXPECT_STREQ(ChibangTaskText(4, 7, 10), "任意模式6场，歌曲达到18级以上，并获得第一名");
    EXPECT_STREQ(ChibangTaskText(1, 9, 1), "");
    EXPECT_STREQ(ChibangTaskText(5, 1, 1), "");
}

}  // namespace
