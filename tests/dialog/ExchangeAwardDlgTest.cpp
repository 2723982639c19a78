// The award exchange: the award half of the player's gender, the slots four at a time with what
// the player can afford, the exchange and the hand-in of an accepted daily task.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "2DControl/CtlListCtrl.h"
#include "CatalogFixture.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "HallDialogLayouts.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/GenderOptionList.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/ExchangeAwardDlg.h"

namespace {

// The members' order matters: the trust needs the peer, and the session, declared after both, is
// destroyed before them. The dialog is deleted in the destructor's body, while the session, the
// players and the awards still exist.
class ExchangeAwardDlgTest : public ::testing::Test {
protected:
    ExchangeAwardDlgTest() : ui(HallDialogLayouts()) { EXPECT_TRUE(ui.Connect(peer)); }
    ~ExchangeAwardDlgTest() override { delete dialog; }

    static void Press(const std::string& name) { dialog_controls::Press(name); }
    static bool Shown(const std::string& name) { return dialog_controls::Shown(name); }
    static bool Enabled(const std::string& name) { return dialog_controls::Enabled(name); }
    static std::string Text(const std::string& name) { return dialog_controls::Text(name); }
    // Stars and hearts travel in the first two tail bytes of the own record. The tests call this
    // before Open, so the dialog finds the record when it is made.
    void AddOwn(uint8_t gender, uint8_t stars, uint8_t hearts) {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        own.gender = gender;
        own.tailBytes[0] = stars;
        own.tailBytes[1] = hearts;
        players.AddPlayer(own, true, true);
    }
    // Returns once the dialog has opened. Call it once per test: the destructor deletes only the
    // dialog made last.
    CExchangeAwardDlg* Open() {
        dialog = new CExchangeAwardDlg();
        dialog_controls::RunUntilOpened(*dialog, ui);
        return dialog;
    }
    // Takes a copy, so a test can pass a message built in place, and Clears it between the writing
    // and the dialog's reading.
    void Deliver(plat::CMsg msg) {
        msg.Clear();
        dialog->OnMessage(msg);
    }
    std::string Box() {
        return ui.TakeBoxText();
    }

    CGenderOptionList awards;
    CPlayerMgr players;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CExchangeAwardDlg* dialog = nullptr;
};

TEST_F(ExchangeAwardDlgTest, TheListFollowsTheGenderAndScrollsTwoAtATime) {
    struct Case {
        const char* name;
        int gender;  // -1: no own record
        uint8_t first;
    };
    for (const Case& c : {Case{"male", 1, 1}, Case{"female", 0, 13}, Case{"no record", -1, 1}}) {
        SCOPED_TRACE(c.name);
        // A manager of its own for each case keeps one case's record from reaching the next;
        // without a record the male half is expected.
        CPlayerMgr own;
        if (c.gender >= 0) {
            CPlayerInfo record;
            record.gender = static_cast<uint8_t>(c.gender);
            own.AddPlayer(record, true, true);
        }
        CExchangeAwardDlg made;
        ASSERT_EQ(made.GetAwards().size(), 26u);
        EXPECT_EQ(made.GetAwards().front().number, c.first);
    }
    // The last start is the smallest even one from which four slots reach the end. With 25 awards
    // a start of 20 would show 20 to 23 and miss entry 24, so it is 22; with 5 it is 2, and up to
    // 4 need no scrolling.
    struct End {
        size_t count;
        int32_t end;
    };
    for (const End& e : {End{26, 22}, End{25, 22}, End{5, 2}, End{4, 0}, End{3, 0}, End{0, 0}})
        EXPECT_EQ(CExchangeAwardDlg::ScrollEnd(e.count), e.end) << e.count;
    AwardRecord days;
    days.daysValid = 7;
    AwardRecord uses;
    uses.uses = 5;
    EXPECT_EQ(CExchangeAwardDlg::ValidityText(days), "7天有效");
    EXPECT_EQ(CExchangeAwardDlg::ValidityText(uses), "5 次");
}

TEST_F(ExchangeAwardDlgTest, TheSlotsOfferWhatTheStarsAndHeartsAffordAndExchangeByMail) {
    // 14 stars and 20 hearts cover award 1 (10 and 10) but fall one star short of award 2 (15), so
    // only the first slot can be exchanged.
    AddOwn(1, 14, 20);
    Open();
    // Awards 1 (10 stars, 10 hearts) and 2 (15 stars) in the first two slots.
    EXPECT_EQ(Text("AwardName_0"), awards.maleAwards[0].name);
    EXPECT_EQ(Text("AwardCurStyle_0"), "7天有效");
    EXPECT_EQ(Text("ExchangeANum_1"), "15 个");
    EXPECT_TRUE(Enabled("Exchange_0"));
    EXPECT_FALSE(Enabled("Exchange_1"));
    EXPECT_EQ(Text("CurExchangeANum"), " x 14");

    // The end of the list shows entries 22 to 25; past it the missing slots stay hidden.
    dialog->ShowAwards(22);
    for (int j = 0; j < 4; ++j) EXPECT_TRUE(Shown("WinAward_" + std::to_string(j))) << j;
    // Starting at 24, entries 24 and 25 fill slots 0 and 1, and the other two have nothing to
    // show.
    dialog->ShowAwards(24);
    EXPECT_TRUE(Shown("WinAward_1"));
    EXPECT_FALSE(Shown("WinAward_2"));
    EXPECT_FALSE(Shown("WinAward_3"));

    // Back to the start, so that slot 0 holds award 1 again. The request carries the award's
    // number, 1, and not the slot's, 0.
    dialog->ShowAwards(0);
    peer.Expect(CExchangeAwardDlg::MSG_EXCHANGE_REQ).U8(1);
    Press("Exchange_0");
    EXPECT_TRUE(peer.WaitDone());
    struct Answer {
        int32_t result;
        const char* box;
        bool refresh;
    };
    for (const Answer& a : {Answer{0, "物品已通过邮件发送到您的邮箱", true}, Answer{-2, "物品已通过邮件发送到您的邮箱", true},
                            Answer{-1, "不能兑换", false}, Answer{-3, "", false}}) {
        SCOPED_TRACE(a.result);
        // Results 0 and -2 both count as sent by mail and make the dialog ask for the player's
        // record again; -1 and -3 must send nothing.
        if (a.refresh) peer.Expect(CExchangeAwardDlg::MSG_USER_INFO_REQ);
        Deliver(plat::CMsg(CExchangeAwardDlg::MSG_EXCHANGE_ACK) << a.result);
        EXPECT_TRUE(peer.WaitDone());
        EXPECT_EQ(Box(), a.box);
    }
    // The refreshed record makes award 2 affordable.
    players.GetOwnPlayer()->tailBytes[0] = 30;
    Deliver(plat::CMsg(CExchangeAwardDlg::MSG_USER_INFO_ACK));
    EXPECT_EQ(Text("CurExchangeANum"), "云梭之星 x 30");
    EXPECT_EQ(Text("CurExchangeBNum"), "丘比之心 x 20");
    EXPECT_TRUE(Enabled("Exchange_1"));

    // A slot's validity list opens alone and its pick only changes the text shown.
    Press("AwardStyle_1");
    EXPECT_TRUE(Shown("AwardStyleList_1"));
    Press("AwardStyle_2");
    EXPECT_FALSE(Shown("AwardStyleList_1"));
    EXPECT_TRUE(Shown("AwardStyleList_2"));
    auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("AwardStyleList_2"));
    ASSERT_NE(list, nullptr);
    // The list is filled by hand, and the text expected from row 0 is the line added here.
    list->AddItem("14天有效");
    ASSERT_TRUE(ui.ClickRow("AwardStyleList_2", 0));
    EXPECT_EQ(Text("AwardCurStyle_2"), "14天有效");
    EXPECT_FALSE(Shown("AwardStyleList_2"));
}

TEST_F(ExchangeAwardDlgTest, AnAwardIsNamedAfterItsItemInTheShop) {
    RecordingCatalog catalog;
    auto* row = new CItemInfo();
    // The shop's row is matched to the award by item id, and it is in the catalogue before the
    // dialog opens and names its slots.
    row->itemId = static_cast<uint32_t>(awards.maleAwards[0].itemId);
    std::snprintf(row->name, sizeof row->name, "%s", "清爽短发");
    catalog.items.push_back(row);
    AddOwn(1, 0, 0);
    Open();
    EXPECT_EQ(Text("AwardName_0"), "清爽短发");
    // The second award's item is not in the catalogue: the list's own name stands in.
    EXPECT_EQ(Text("AwardName_1"), awards.maleAwards[1].name);
}

TEST_F(ExchangeAwardDlgTest, AcceptedTasksAreListedAndHandedInForTheirReward) {
    AddOwn(0, 0, 0);
    players.rankTaskState = 1;  // the tasks give hearts
    players.taskSlots[0] = TaskSlot{3, "未接受的任务", 0, 0};
    players.taskSlots[1] = TaskSlot{103, "完成一首歌", 1, 1};
    players.taskSlots[3] = TaskSlot{303, "获得一次胜利", 1, 0};
    Open();
    EXPECT_EQ(Text("DailyTask_0"), "完成一首歌");
    EXPECT_EQ(Text("DailyTask_1"), "获得一次胜利");
    EXPECT_TRUE(Shown("TaskSmile_0"));
    EXPECT_TRUE(Enabled("TaskSubmit_0"));
    EXPECT_TRUE(Shown("TaskCry_1"));
    EXPECT_FALSE(Enabled("TaskSubmit_1"));
    EXPECT_FALSE(Enabled("TaskSubmit_2"));
    EXPECT_TRUE(Shown("NoticeCupidstar"));
    for (const char* reward : {"NoticeZemstar", "NoticeCupidstar"}) {
        const auto* picture = dynamic_cast<Ctl2D::CCtlBase*>(FindControl(reward));
        ASSERT_NE(picture, nullptr) << reward;
        EXPECT_FLOAT_EQ(picture->m_fScaleX, 0.8f) << reward;
        EXPECT_FLOAT_EQ(picture->m_fScaleY, 0.8f) << reward;
    }

    // The task's id is sent, not its line or slot.
    peer.Expect(CExchangeAwardDlg::MSG_SUBMIT_REQ).U32(103);
    Press("TaskSubmit_0");
    EXPECT_TRUE(peer.WaitDone());
    Deliver(plat::CMsg(CExchangeAwardDlg::MSG_SUBMIT_ACK) << int32_t{1} << uint8_t{0});
    EXPECT_EQ(Box(), "任务未完成");
    // Only a result of 0 makes the dialog ask again for the tasks and the player's record; the
    // refusal above, result 1, brings just its box.
    peer.Expect(CExchangeAwardDlg::MSG_DAILY_TASK_REQ);
    peer.Expect(CExchangeAwardDlg::MSG_USER_INFO_REQ);
    Deliver(plat::CMsg(CExchangeAwardDlg::MSG_SUBMIT_ACK) << int32_t{0} << uint8_t{1});
    EXPECT_TRUE(peer.WaitDone());
    // The main window is disabled while the notice is open and comes back with NoticeOK.
    EXPECT_FALSE(Enabled("WinExchangeAward"));
    EXPECT_TRUE(Shown("WinNotice"));
    EXPECT_EQ(Text("NoticeInfo"), "任务完成,获得物品【丘比之心】,请到兑换界面查看.");
    Press("NoticeOK");
    EXPECT_FALSE(Shown("WinNotice"));
    EXPECT_TRUE(Enabled("WinExchangeAward"));
    // The task handed in stays disabled after the notice closes, so it cannot be handed in twice.
    EXPECT_FALSE(Enabled("TaskSubmit_0"));
}

}  // namespace
