// The activities dialog over a cached activity list: choosing an activity, the progress labels of
// the packed completion counts, the prize list and its exchange requests, the answers' notices and
// the letters of the item bag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlListCtrl.h"
#include "DialogControls.h"
#include "GameFolder.h"
#include "HallMsgWriter.h"
#include "dialog/LoginDlg.h"
#include "ScriptedPeer.h"
#include "StoreFiles.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/global/ActDlg.h"
#include "store/ActPrizeCache.h"

using namespace dialog_controls;

namespace {

PrizeFileRecord ActTestActivity(const std::string& name, int prizes) {
    PrizeFileRecord record;
    record.name = name;
    record.startDate = "20261201000000";
    record.endDate = "20261231";
    record.levelLimit = 10;
    record.startHour = 18;
    record.endHour = 22;
    for (int i = 0; i < prizes; ++i) record.prizes.push_back(ActivityPrize(10 * (i + 1), 1000 + i, 2000 + i));
    return record;
}

class ActDlgTest : public ::testing::Test {
protected:
    ActDlgTest() {
        std::vector<PrizeFileRecord> records = {ActTestActivity("圣诞舞会", 5), ActTestActivity("恋爱物语", 3),
                                                ActTestActivity("在线有礼", 1)};
        records[0].prizes[1] = ActivityPrize(20, 1001, 2001, 1, 0);
        records[0].prizes[2] = ActivityPrize(30, 1002, 2002, 0, 3);
        folder.WriteFile("ActAddPrizeFile.dat", ActPrizeFileBytes("v1", records));
        // The peer works in a folder of its own: the list is read from where it was written.
        EXPECT_TRUE(prizes.ReadFile(folder / "ActAddPrizeFile.dat"));
        CPlayerInfo own;
        own.gender = 1;
        players.AddPlayer(own, true, true);
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~ActDlgTest() override { delete dialog; }

    // Opens the dialog; it asks for the item bag and the activity data as it is built.
    void Open() {
        peer.Expect(CActDlg::MSG_ITEM_BAG_REQ);
        peer.Expect(CActDlg::MSG_ACTIVITY_REQ);
        dialog = new CActDlg();
        RunUntilOpened(*dialog, ui);
        EXPECT_TRUE(peer.WaitDone());
    }
    void Deliver(plat::CMsg msg) {
        msg.Clear();
        dialog->OnMessage(msg);
    }
    std::string Box() {
        CNoticeDlg* notice = ui.Mgr().GetMessageBox();
        const std::string text = notice ? notice->GetText() : "<no box>";
        ui.Mgr().CloseMessageBox();
        return text;
    }
    static bool Ticked(const char* name) {
        auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
        return box && box->IsChecked();
    }
    void PickRow(int32_t row) { EXPECT_TRUE(ui.ClickRow("PrizeList", row)); }

    GameFolder folder;
    CActPrizeCache prizes;
    CPlayerMgr players;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CActDlg* dialog = nullptr;
};

TEST_F(ActDlgTest, TheSelectionOffersTheActivitiesAndASecondChoiceOpensTheSecondActivity) {
    Open();
    EXPECT_TRUE(Shown("ActDlg_Sel"));
    EXPECT_FALSE(Shown("ActDlg_Event"));
    // Three activities: the buttons one and two, not three or four.
    EXPECT_TRUE(Enabled("ActSelBtn1"));
    EXPECT_TRUE(Enabled("ActSelBtn2"));
    EXPECT_FALSE(Enabled("ActSelBtn3"));
    EXPECT_FALSE(Enabled("ActSelBtn4"));
    EXPECT_EQ(Text("LabelActSelName2"), "恋爱物语");
    EXPECT_EQ(Text("LabelActSelTime1"), "2026.12.01~2026.12.31");
    EXPECT_EQ(Text("LabelTimeStart"), "活动时间:2026.12.01~2026.12.31");
    EXPECT_EQ(Text("LabelTimeSect"), "开始时段:18:00 ~ 22:00");
    EXPECT_EQ(Text("LabelLevel"), "等级限制:10级以上玩家");

    Press("ActSelBtn2");
    EXPECT_FALSE(Shown("ActDlg_Sel"));
    EXPECT_TRUE(Shown("ActDlg_Event"));
    EXPECT_EQ(dialog->GetActivity(), 1u);
    EXPECT_TRUE(Ticked("act2"));
    EXPECT_FALSE(Ticked("act1"));
    EXPECT_TRUE(Shown("LabelActPic2"));
    EXPECT_FALSE(Shown("LabelActPic1"));
    EXPECT_TRUE(Shown("Labeldrum"));
    EXPECT_FALSE(Shown("Labelziyou"));
    // The close button of the open window closes the whole dialog.
    Press("ActDlg_Event_close");
    for (int i = 0; i < 50 && !dialog->IsClosed(); ++i) {
        dialog->Process();
        ui.Frame();
    }
    EXPECT_TRUE(dialog->IsClosed());
}

TEST_F(ActDlgTest, EarlyMessagesWaitAndThePackedCountsFillTheProgressLabels) {
    dialog = new CActDlg();
    // Before the dialog is built its messages wait in arrival order, one taken a frame.
    plat::CMsg ack(CActDlg::MSG_ACTIVITY_ACK);
    ack << uint32_t{0} << uint32_t{12034056};
    Deliver(ack);
    Deliver(plat::CMsg(CActDlg::MSG_ACTIVITY_UPDATE_NTF));
    EXPECT_EQ(dialog->GetQueued(), 2u);
    peer.Expect(CActDlg::MSG_ITEM_BAG_REQ);
    peer.Expect(CActDlg::MSG_ACTIVITY_REQ);
    dialog->Process();
    EXPECT_EQ(dialog->GetQueued(), 2u);
    dialog->Process();
    EXPECT_EQ(dialog->GetQueued(), 1u);
    EXPECT_EQ(Text("Labelziyou"), "完成: 12盘");
    EXPECT_EQ(Text("degreedata2"), "完成: 34盘");
    EXPECT_EQ(Text("degreedata3"), "完成: 56盘");
    EXPECT_FALSE(Shown("Labelmisic2"));
    dialog->Process();
    EXPECT_EQ(dialog->GetQueued(), 0u);
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(ActDlgTest, ThePrizeListWrapsAndTheExchangeCarriesItsMode) {
    Open();
    Press("ActSelBtn1");
    Press("redeem");
    EXPECT_TRUE(Shown("MoShiClass"));
    EXPECT_FALSE(Enabled("ActDlg"));
    // Only the three captioned rows of the first activity, with the male names.
    auto* list = dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("PrizeList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetRowCount(), 3);
    std::string cell;
    EXPECT_TRUE(list->GetItemText(2, 1, cell));
    EXPECT_EQ(cell, "呼啦夜空伞(14天)");
    EXPECT_TRUE(list->GetItemText(1, 0, cell));
    EXPECT_EQ(cell, "自由点数:20");

    // "prev" on the first of five prizes goes to the last, "next" from there back to the first.
    Press("prev");
    EXPECT_EQ(dialog->GetPrize(), 4u);
    EXPECT_EQ(Text("Labelidx"), "奖品5");
    Press("next");
    EXPECT_EQ(dialog->GetPrize(), 0u);

    struct Case {
        int32_t row;
        uint32_t mode;
    };
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{0, 0}}) {
        PickRow(c.row);
        EXPECT_EQ(dialog->GetExchangeMode(), c.mode) << c.row;
        peer.Expect(CActDlg::MSG_REWARD_REQ).U32(0).U32(static_cast<uint32_t>(c.row)).U32(c.mode);
        Press("confirmChange");
        EXPECT_TRUE(peer.WaitDone()) << c.row;
    }
    // The sports prize window stays hidden and its choices disabled: nothing of the dialog shows it.
    for (const char* sports : {"itemChoose2", "AwardSP", "CloseSP"}) EXPECT_FALSE(ui.CanClick(sports)) << sports;

    Press("closeMoShi");
    EXPECT_FALSE(Shown("MoShiClass"));
    EXPECT_TRUE(Enabled("ActDlg"));
    EXPECT_EQ(dialog->GetPrize(), 0u);
}

// Every exchange answer brings the progress anew; the prize the player chose in the list stays
// the one a further exchange asks for and the one a won prize shows.
TEST_F(ActDlgTest, TheProgressAfterAnExchangeKeepsTheChosenPrize) {
    Open();
    Press("ActSelBtn1");
    Press("redeem");
    PickRow(2);
    peer.Expect(CActDlg::MSG_REWARD_REQ).U32(0).U32(2).U32(2);
    Press("confirmChange");
    EXPECT_TRUE(peer.WaitDone());
    peer.Expect(CActDlg::MSG_ACTIVITY_REQ);
    Deliver(plat::CMsg(CActDlg::MSG_REWARD_ACK) << int32_t{-2});
    EXPECT_EQ(Box(), "每天最多只能兑换2次");
    EXPECT_TRUE(peer.WaitDone());
    Deliver(plat::CMsg(CActDlg::MSG_ACTIVITY_ACK) << uint32_t{0} << uint32_t{3004005});
    EXPECT_EQ(Text("degreedata2"), "完成: 4盘");
    EXPECT_EQ(dialog->GetPrize(), 2u);
    peer.Expect(CActDlg::MSG_REWARD_REQ).U32(0).U32(2).U32(2);
    Press("confirmChange");
    EXPECT_TRUE(peer.WaitDone());
    Deliver(plat::CMsg(CActDlg::MSG_ACTIVITY_END_NTF) << int32_t{0} << std::string("呼啦夜空伞"));
    EXPECT_EQ(dialog->GetPrizeItem(), 1002);
}

TEST_F(ActDlgTest, TheSecondActivitysRowsFollowThePlayersGender) {
    for (uint8_t gender : {uint8_t{1}, uint8_t{0}}) {
        players.GetOwnPlayer()->gender = gender;
        Open();
        Press("ActSelBtn2");
        Press("redeem");
        auto* list = dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("PrizeList"));
        ASSERT_NE(list, nullptr);
        std::string cell;
        EXPECT_TRUE(list->GetItemText(2, 1, cell));
        EXPECT_EQ(cell, gender == 1 ? "恋爱物语 男鞋(7天)" : "恋爱物语 女鞋(7天)");
        EXPECT_EQ(dialog->PrizeItemOf(1, 2), gender == 1 ? 1002 : 2002);
        delete dialog;
        dialog = nullptr;
    }
}

TEST_F(ActDlgTest, PetPrizesStartAboveTheMillionAndShowWithTheMaleFlag) {
    // A female player: a dress prize shows with her gender, a pet prize with the male flag.
    std::vector<PrizeFileRecord> records = {ActTestActivity("宠物节", 2), ActTestActivity("恋爱物语", 1)};
    records[0].prizes[0] = ActivityPrize(10, 1000000, 1000000);
    records[0].prizes[1] = ActivityPrize(20, 1000001, 1000001);
    folder.WriteFile("ActAddPrizeFile.dat", ActPrizeFileBytes("v2", records));
    ASSERT_TRUE(prizes.ReadFile(folder / "ActAddPrizeFile.dat"));
    players.GetOwnPlayer()->gender = 0;
    Open();
    Press("ActSelBtn1");
    Press("redeem");
    auto* viewer = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvtShowForPrize"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->GetCurrentItem(), 1000000);
    EXPECT_EQ(viewer->GetGender(), 0);
    Press("next");
    EXPECT_EQ(viewer->GetCurrentItem(), 1000001);
    EXPECT_EQ(viewer->GetGender(), 1);
}

TEST_F(ActDlgTest, AnswersShowTheirNoticesAndAWonPrizeItsWindow) {
    Open();
    Press("ActSelBtn1");
    struct Case {
        int32_t result;
        uint32_t kind;
        const char* text;
    };
    const Case rewards[] = {{0, 2, "活动魅力值奖励兑换成功"},
                            {0, 1, "系统已送出奖品，请去邮箱查看"},
                            {1, 0, "您还未达到换取所需条件，请继续努力吧~"},
                            {-1, 0, "活动限制数据库错误"},
                            {-2, 0, "每天最多只能兑换2次"},
                            {-3, 0, "同一奖品一天只能兑换1次"},
                            {7, 0, "您今天已经兑换过了奖品，请明天兑换吧~"}};
    for (const Case& c : rewards) {
        plat::CMsg ack(CActDlg::MSG_REWARD_ACK);
        ack << c.result;
        if (c.result == 0) ack << c.kind << std::string("x");
        // Every answer asks for the activity data again.
        peer.Expect(CActDlg::MSG_ACTIVITY_REQ);
        Deliver(ack);
        EXPECT_EQ(Box(), c.text) << c.result;
        EXPECT_TRUE(peer.WaitDone()) << c.result;
    }
    const std::pair<int32_t, const char*> failures[] = {{-4, "很抱歉，商品信息错误"},
                                                        {-3, "很抱歉，活动无此奖品，不能换取该奖品"},
                                                        {-2, "很抱歉，您未达到兑换条件，不能换取该奖品"},
                                                        {-1, "很抱歉，您已兑换过当天的奖品了，不能再次兑换"},
                                                        {9, "很抱歉，未找到此活动"}};
    for (auto [error, text] : failures) {
        plat::CMsg end(CActDlg::MSG_ACTIVITY_END_NTF);
        end << int32_t{1} << error;
        Deliver(end);
        EXPECT_EQ(Box(), text) << error;
        EXPECT_FALSE(Shown("GetPrize"));
    }
    plat::CMsg won(CActDlg::MSG_ACTIVITY_END_NTF);
    won << int32_t{0} << std::string("花蕾吉他");
    Deliver(won);
    EXPECT_TRUE(Shown("GetPrize"));
    EXPECT_EQ(Text("NameOfPrize"), "花蕾吉他");
    EXPECT_EQ(dialog->GetPrizeItem(), 1000);
    peer.Expect(CActDlg::MSG_ITEM_BAG_REQ);
    Press("confirmGetPrize");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_FALSE(Shown("GetPrize"));
    EXPECT_EQ(dialog->GetPrizeName(), "");
    EXPECT_EQ(dialog->GetPrizeItem(), 0);
}

TEST_F(ActDlgTest, TheBagsLettersShowTheirCountsAndADamagedBagChangesNothing) {
    Open();
    auto letter = [](uint32_t id, uint16_t count) {
        ItemBagRecord record;
        record.itemId = id;
        record.count = count;
        return record;
    };
    Deliver(ItemBagUpdateMsg(5, {letter(300000, 2), letter(300001, 0), letter(300025, 4), letter(12345, 9)}));
    EXPECT_EQ(players.itemUpdateValue, 5u);
    EXPECT_EQ(Text("NumLetter1"), "X2");
    EXPECT_TRUE(Shown("ItemLetter1"));
    EXPECT_FALSE(Shown("LabelLetterInterogation1"));
    EXPECT_TRUE(Shown("LabelLetterInterogation2"));
    EXPECT_FALSE(Shown("NumLetter2"));
    EXPECT_EQ(dialog->GetLetterCount(25), 4);
    // A list whose count runs past its bytes is dropped whole.
    plat::CMsg cut = ItemBagUpdateMsg(6, {letter(300000, 7)});
    plat::CMsg damaged(7018);
    damaged.WriteData(cut.GetPayload(), cut.GetPayloadSize() - 3);
    Deliver(damaged);
    EXPECT_EQ(dialog->GetLetterCount(0), 2);
}

}  // namespace
