/*
 * Runs the baby dialog inside a UI session that is connected to a scripted server. Each test fills
 * the child records first and then opens the dialog, which asks for info and data as it opens.
 * Clicks go through the session and requests leave over the connection, where the peer checks them
 * against what was expected beforehand, in order. Answers take the short way: they are handed
 * straight to the dialog's message handler. Notices appear in the manager's single message box, so
 * a test reads or closes one before it goes on to the next step.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "DialogHand.h"
#include "MsgHelpers.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "chat/BabyData.h"
#include "chat/WordFilter.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BabyInfoDlg.h"

using namespace Ctl2D;
using namespace dialog_controls;

namespace {

// Writes every value as four bytes. Answers with a one-byte field cannot be built here and are put
// together by hand in the tests. Clear comes last and the fields survive it: the dialog still
// reads them from the message.
plat::CMsg BabyAnswer(uint16_t id, std::vector<int32_t> values) {
    plat::CMsg msg(id);
    for (int32_t v : values) msg << v;
    msg.Clear();
    return msg;
}

CBagItem BabyItem(uint32_t id, int16_t count, const char* name) {
    CBagItem item;
    item.itemId = id;
    item.count = count;
    // snprintf cuts a name that is too long for the fixed buffer and still ends it with a zero.
    std::snprintf(item.name, sizeof item.name, "%s", name);
    return item;
}

// Owns the dialog through a raw pointer so that a test can delete it and open another on changed
// records.
class BabyInfoDlgTest : public ::testing::Test {
protected:
    BabyInfoDlgTest() {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        players.AddPlayer(own, true, true);
        // EXPECT is used because the fatal ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~BabyInfoDlgTest() override {
        // The destructor body runs before the members go, so the dialog is still deleted while the
        // session, the players and the records exist.
        delete dialog;
        // The word list is static and would otherwise carry over into the next test.
        CWordFilter::LoadWordList(std::string());
    }

    // Fills one slot as an adopted child, which state 2 marks. The parameter called strength lands
    // in the stamina field. Call it before Open, or reopen the dialog afterwards as the tests
    // below do.
    void Adopted(int slot, const char* name, int32_t id, uint8_t strength = 50, uint8_t charm = 50) {
        BabyRecord& baby = babies.babies[slot];
        std::snprintf(baby.name, sizeof baby.name, "%s", name);
        baby.id = id;
        baby.modelItemId = slot == 0 ? 1100000 : 1100001;
        baby.state = 2;
        baby.stamina = strength;
        baby.charm = charm;
        baby.level = 3;
        baby.experience = 33;
    }
    // Overwrites the pointer without freeing the old dialog, so a test that opens twice deletes
    // the first one itself.
    CBabyInfoDlg* Open() {
        dialog = new CBabyInfoDlg();
        RunUntilOpened(*dialog, ui);
        return dialog;
    }
    void Deliver(plat::CMsg msg) { dialog->OnMessage(msg); }
    // -1 stands for a missing bar or a control of another class, and differs from every position
    // these tests expect.
    static int32_t Bar(const char* name) {
        auto* bar = dynamic_cast<CCtlProgressBar*>(FindControl(name));
        return bar ? bar->GetPos() : -1;
    }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "";
    }
    // A notice is closed with its close button before the dialog under it takes a click again.
    void CloseBox() { EXPECT_TRUE(ui.AnswerBox("Dialog-Close")); }

    // Order matters in this block: trust is built from the peer and must follow it, and the
    // session comes after both, so it is taken down before them.
    CPlayerMgr players;
    CBabyData babies;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CBabyInfoDlg* dialog = nullptr;
};

TEST(BabyInfoTables, BarsTipsAndBubbleLinesFollowTheValues) {
    // Level 0 and levels past the table leave the bar empty.
    EXPECT_EQ(CBabyInfoDlg::ExperiencePercent(15, 1), 50);
    EXPECT_EQ(CBabyInfoDlg::ExperiencePercent(100, 0), 0);
    EXPECT_EQ(CBabyInfoDlg::ExperiencePercent(100, 50), 0);
    // Level 49 still has an entry while level 50 has none. The value 99 shows a share just short
    // of full.
    EXPECT_EQ(CBabyInfoDlg::ExperiencePercent(2219, 49), 99);
    struct Case {
        int32_t strength;
        const char* tip;
        const char* line;
    };
    // The tip and the spoken line change at different strengths: from 39 to 40 the tip stays and
    // the line changes, while from 90 to 91 both change.
    for (const Case& c : {Case{0, "昏迷中", "我好累啊！"}, Case{39, "很疲劳", "我好累啊！"},
                          Case{40, "很疲劳", "舞技不错继续加油~"}, Case{90, "神清气爽", "舞技不错继续加油~"},
                          Case{91, "精力旺盛", "我是超人，体力充沛～"}}) {
        EXPECT_STREQ(CBabyInfoDlg::StrengthTip(c.strength), c.tip) << c.strength;
        EXPECT_STREQ(CBabyInfoDlg::StrengthLine(c.strength), c.line) << c.strength;
    }
    EXPECT_STREQ(CBabyInfoDlg::CharmLine(29, 100), "别惹我，我不爽了！");
    EXPECT_STREQ(CBabyInfoDlg::CharmLine(70, 100), "心情不错，带我去跳舞吧~");
    // The second argument is the strength. Charm 71 earns the top line with strength 71 but gives
    // an empty string with 70, so both values must be above 70.
    EXPECT_STREQ(CBabyInfoDlg::CharmLine(71, 71), "光彩照人,魅力四射");
    EXPECT_STREQ(CBabyInfoDlg::CharmLine(71, 70), "");  // the strength line stays
}

// Checks both sides of the adoption limit and then the state in which no slot is left for
// breeding.
TEST_F(BabyInfoDlgTest, BreedingBarsAndTheAdoptButtonFollowTheBreedingSlot) {
    babies.itemCount1120001 = 3;
    // The record has an id but not the adopted state, which makes slot 0 the one being bred.
    babies.babies[0].id = 501;
    struct Case {
        uint8_t m, f;
        bool adoptable;
    };
    // 40 + 59 = 99 stays one short and 40 + 60 = 100 is enough, so the limit is a sum of 100.
    for (const Case& c : {Case{40, 59, false}, Case{40, 60, true}}) {
        babies.babies[0].firstParentValue = c.m;
        babies.babies[0].secondParentValue = c.f;
        // The dialog is rebuilt so that it reads the new values. On the first round the pointer is
        // null and the delete does nothing.
        delete dialog;
        Open();
        EXPECT_EQ(Bar("breedTotal"), std::min(c.m + c.f, 100));
        EXPECT_EQ(Bar("breedMale"), c.m);
        EXPECT_EQ(Bar("breedFemale"), c.m + c.f);  // the sum, not the female value
        EXPECT_EQ(Enabled("HaveBaby"), c.adoptable) << int(c.m + c.f);
        EXPECT_EQ(Text("Male"), "3");
        EXPECT_TRUE(Enabled("UseMale"));
        // Only one of the two item counts was set, so the button for the other item stays disabled
        // even though a child is being bred.
        EXPECT_FALSE(Enabled("UseFemale"));
        EXPECT_FALSE(Enabled("MyBaby"));
    }
    // Both slots adopted: nothing is bred, whatever items are owned.
    Adopted(0, "大宝", 501);
    Adopted(1, "二宝", 502);
    delete dialog;
    Open();
    // The slots are 0 and 1; 2 means that neither is breeding.
    EXPECT_EQ(dialog->GetBreedingSlot(), 2);
    EXPECT_EQ(Bar("breedTotal"), 0);
    EXPECT_FALSE(Enabled("HaveBaby"));
    EXPECT_FALSE(Enabled("UseMale"));
    EXPECT_TRUE(Enabled("MyBaby"));
    EXPECT_EQ(Text("BabyName"), "大宝");
}

TEST_F(BabyInfoDlgTest, ANameThatTheFilterChangesIsRefusedAndAGoodOneAdoptsTheBredChild) {
    CWordFilter::LoadWordList(std::string("坏蛋\r\nend\r\n"));
    Adopted(0, "大宝", 501);
    babies.babies[1].id = 777;
    // 50 + 50 reaches the limit of 100, so the adopt button can be pressed for the child in slot
    // 1.
    babies.babies[1].firstParentValue = babies.babies[1].secondParentValue = 50;
    peer.Expect(CBabyInfoDlg::MSG_INFO_REQ);
    peer.Expect(CBabyInfoDlg::MSG_DATA_REQ);
    // The request carries the id of the bred child, 777, not that of the adopted one. One such
    // request is expected although the name window is confirmed twice, since the refused name must
    // not be sent.
    peer.Expect(CBabyInfoDlg::MSG_ADOPT_REQ).U32(777).Text("小宝");
    peer.Expect(CBabyInfoDlg::MSG_INFO_REQ);
    Open();
    Press("HaveBaby");
    EXPECT_TRUE(Shown("wineditname"));
    // Fetched while the name window is open and read again after it has closed, to see that the
    // field was emptied.
    auto* name = dynamic_cast<CCtlEdit*>(FindControl("Petname"));
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(Retype(ui, "Petname", "坏蛋"));
    Press("Changenameok");
    EXPECT_EQ(BoxText(), "宝宝名含有非法字符");
    EXPECT_FALSE(Shown("wineditname"));  // closed all the same
    EXPECT_EQ(name->GetText(), "");
    CloseBox();
    Press("HaveBaby");
    ASSERT_TRUE(Retype(ui, "Petname", "小宝"));
    Press("Changenameok");
    // Answer 2 refuses the name: the count stays at 1. The answer 0 that follows for the same
    // request then adopts the child.
    Deliver(BabyAnswer(CBabyInfoDlg::MSG_ADOPT_ACK, {2}));
    EXPECT_EQ(BoxText(), "对不起，该宝宝名称已存在");
    EXPECT_EQ(dialog->GetAdoptedCount(), 1);
    Deliver(BabyAnswer(CBabyInfoDlg::MSG_ADOPT_ACK, {0}));
    EXPECT_EQ(dialog->GetAdoptedCount(), 2);
    EXPECT_EQ(dialog->GetBreedingSlot(), 2);
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(BabyInfoDlgTest, ACareItemIsConfirmedSentAndItsAnswerNamesWhatItDid) {
    Adopted(0, "大宝", 501, 20);
    // Three items fill check0 to check2, so check3 has nothing to offer and stays disabled below.
    for (uint32_t id : {1120003u, 1120005u, 1120006u}) babies.babyItems.push_back(BabyItem(id, 2, "体力丸"));
    peer.Expect(CBabyInfoDlg::MSG_INFO_REQ);
    peer.Expect(CBabyInfoDlg::MSG_DATA_REQ);
    // Item id first, then the id of the child it is used on.
    peer.Expect(CBabyInfoDlg::MSG_CARE_REQ).U32(1120005).U32(501);
    // The refresh after a care answer asks for data before info, the reverse of the order at
    // opening.
    peer.Expect(CBabyInfoDlg::MSG_DATA_REQ);
    peer.Expect(CBabyInfoDlg::MSG_INFO_REQ);
    Open();
    // The clothes tab lists no care items: their slots stay disabled.
    EXPECT_FALSE(Enabled("check0"));
    Press("MyBaby");  // the grid lies on the child's page
    Press("Item");
    EXPECT_EQ(dialog->GetTab(), CBabyInfoDlg::TAB_ITEM);
    EXPECT_TRUE(Enabled("check1"));
    EXPECT_FALSE(Enabled("check3"));
    EXPECT_EQ(Text("itemNum0"), "X2");
    ASSERT_TRUE(ui.DoubleClick("check1"));
    EXPECT_EQ(BoxText(), "要给宝宝大宝使用体力丸吗？");
    ui.Frame();
    Press("Dialog-OK");
    ui.Frame();
    plat::CMsg ack(CBabyInfoDlg::MSG_CARE_ACK);
    // Result 0 is followed by a one-byte flag, which BabyAnswer cannot write. With item 1120005
    // the flag 1 turns success into the upset stomach notice.
    ack << int32_t{0} << uint8_t{1};
    ack.Clear();
    Deliver(ack);
    EXPECT_EQ(BoxText(), "宝宝吃坏肚子了，体力值减少了");
    EXPECT_TRUE(peer.WaitDone());
    // A refusal carries no flag, and the dialog accepts it without one.
    Deliver(BabyAnswer(CBabyInfoDlg::MSG_CARE_ACK, {6}));
    EXPECT_EQ(BoxText(), "对不起，无法对您未携带的宝宝使用道具");
}

// Guards the difference between the item last asked about and the item last sent. The dialog has
// to keep the sent id until the answer comes, because a second question can be opened and refused
// in between.
TEST_F(BabyInfoDlgTest, TheCareAnswerNamesTheItemSentNotOneAskedAboutAndRefusedSince) {
    Adopted(0, "大宝", 501, 20);
    babies.babyItems.push_back(BabyItem(1120003, 2, "大力丸"));
    babies.babyItems.push_back(BabyItem(1120005, 2, "糖果"));
    peer.Expect(CBabyInfoDlg::MSG_INFO_REQ);
    peer.Expect(CBabyInfoDlg::MSG_DATA_REQ);
    peer.Expect(CBabyInfoDlg::MSG_CARE_REQ).U32(1120005).U32(501);
    peer.Expect(CBabyInfoDlg::MSG_DATA_REQ);
    peer.Expect(CBabyInfoDlg::MSG_INFO_REQ);
    Open();
    Press("MyBaby");
    Press("Item");
    ASSERT_TRUE(ui.DoubleClick("check1"));
    ui.Frame();
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ui.Frame();
    // Before the answer the player asks about the other item and says no.
    ASSERT_TRUE(ui.DoubleClick("check0"));
    EXPECT_EQ(BoxText(), "要给宝宝大宝使用大力丸吗？");
    ui.Frame();
    ASSERT_TRUE(ui.AnswerBox("Dialog-Cancel"));
    ui.Frame();
    plat::CMsg ack(CBabyInfoDlg::MSG_CARE_ACK);
    ack << int32_t{0} << uint8_t{1};
    ack.Clear();
    Deliver(ack);
    // This is the notice for 1120005 with flag 1, as in the test above, so the refused question
    // left no trace.
    EXPECT_EQ(BoxText(), "宝宝吃坏肚子了，体力值减少了");
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(BabyInfoDlgTest, ASuccessfulCareAnswerWithoutItsFlagIsDropped) {
    Adopted(0, "大宝", 501, 20);
    babies.babyItems.push_back(BabyItem(1120005, 2, "糖果"));
    // No refresh follows the care request in this script, because the damaged answer must not
    // start one.
    peer.Expect(CBabyInfoDlg::MSG_INFO_REQ);
    peer.Expect(CBabyInfoDlg::MSG_DATA_REQ);
    peer.Expect(CBabyInfoDlg::MSG_CARE_REQ).U32(1120005).U32(501);
    Open();
    Press("MyBaby");
    Press("Item");
    ASSERT_TRUE(ui.DoubleClick("check0"));
    ui.Frame();
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ui.Frame();
    EXPECT_TRUE(peer.WaitDone());
    Deliver(BabyAnswer(CBabyInfoDlg::MSG_CARE_ACK, {0}));  // the flag is missing
    EXPECT_EQ(BoxText(), "要给宝宝大宝使用糖果吗？");  // no notice took the box
    // Nothing is asked again: the next request the server sees is the carry.
    peer.Expect(CBabyInfoDlg::MSG_CARRY_REQ).U32(501);
    Press("take");
    // The peer checks requests in order, so a data or info request sent by the dropped answer
    // would have arrived ahead of the carry and broken the script.
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(BabyInfoDlgTest, CarryingAnswersAndAnInfoAnswerWithoutChildrenClosesTheDialog) {
    Adopted(0, "大宝", 501);
    Open();
    EXPECT_TRUE(Enabled("take"));
    EXPECT_FALSE(Enabled("untake"));
    // Answer 0 to a carry swaps the two buttons and shows the carried mark without asking the
    // server for the records again.
    Deliver(BabyAnswer(CBabyInfoDlg::MSG_CARRY_ACK, {0}));
    EXPECT_FALSE(Enabled("take"));
    EXPECT_TRUE(Enabled("untake"));
    EXPECT_TRUE(Shown("iftake"));
    Deliver(BabyAnswer(CBabyInfoDlg::MSG_CARRY_ACK, {4}));
    EXPECT_EQ(BoxText(), "对不起，您的宠物正在探险，无法携带宝宝");
    Deliver(BabyAnswer(CBabyInfoDlg::MSG_UNCARRY_ACK, {1}));
    EXPECT_EQ(BoxText(), "对不起，该宝宝已经被您的同居室友携带，无法进行操作");
    // A refused info answer is ignored; one without children closes.
    Deliver(BabyAnswer(CBabyInfoDlg::MSG_INFO_ACK, {1}));
    // To show that the dialog stays open the loop runs its full 40 rounds, which gives a close
    // that had been started time to finish.
    for (int i = 0; i < 40; ++i) {
        dialog->Process();
        ui.Frame();
    }
    EXPECT_FALSE(dialog->IsClosed());
    plat::CMsg none(CBabyInfoDlg::MSG_INFO_ACK);
    // Result 0 followed by a child count of 0: the request itself succeeded, but there is nothing
    // to show.
    none << int32_t{0} << uint8_t{0};
    none.Clear();
    Deliver(none);
    EXPECT_EQ(BoxText(), "对不起，宝宝信息错误");
    // Closing takes several rounds. The limit of 40 ends the loop even if the dialog never closes,
    // and the check after it then fails.
    for (int i = 0; i < 40 && !dialog->IsClosed(); ++i) {
        dialog->Process();
        ui.Frame();
    }
    EXPECT_TRUE(dialog->IsClosed());
}

TEST_F(BabyInfoDlgTest, TheStateNoticeStartsTheBubbleThatStepsEveryTwoSeconds) {
    Adopted(0, "大宝", 501, 40, 71);
    Open();
    plat::CMsg state(CBabyInfoDlg::MSG_STATE_NTF);
    // The two middle bytes repeat the strength 40 and charm 71 that were given to Adopted, so the
    // notice and the record agree.
    state << uint16_t{5} << uint8_t{40} << uint8_t{71} << uint8_t{1};
    state.Clear();
    Deliver(state);
    EXPECT_EQ(BoxText(), "您的宝宝已经很疲劳了，赶快回复他(她)的体力吧！");
    EXPECT_TRUE(dialog->IsBubbleRunning());
    dialog->Process();
    EXPECT_TRUE(Shown("Bubble"));
    // The frame moves the session's time on by 2000 ms, but the bubble steps only when the
    // dialog's own Process runs after it; both calls are needed for each step.
    ui.Frame(2000);
    dialog->Process();
    EXPECT_EQ(Text("labeltext"), "舞技不错继续加油~");
    ui.Frame(2000);
    dialog->Process();
    EXPECT_EQ(Text("labeltext"), "舞技不错继续加油~");  // charm 71 with strength 40 keeps the line
    ui.Frame(2000);
    dialog->Process();
    // The third step, after 6000 ms in total, hides the bubble and ends the run.
    EXPECT_FALSE(Shown("Bubble"));
    EXPECT_FALSE(dialog->IsBubbleRunning());
    EXPECT_EQ(dialog->GetBubbleStage(), 1);
}

TEST_F(BabyInfoDlgTest, StepsGoRoundTheAdoptedChildrenOnly) {
    Adopted(0, "大宝", 501);
    Open();
    EXPECT_FALSE(ui.CanClick("Next"));  // the steps lie on the child's page
    Press("MyBaby");
    Press("Next");
    EXPECT_EQ(dialog->GetShownChild(), 0);  // one child: nothing happens
    Adopted(1, "二宝", 502);
    // The second child was added to the records after the dialog had opened, so the dialog is
    // built again.
    delete dialog;
    Open();
    Press("MyBaby");
    Press("Next");
    EXPECT_EQ(dialog->GetShownChild(), 1);
    EXPECT_EQ(Text("BabyName"), "二宝");
    // With two children both directions wrap: Next goes from 1 back to 0, and Pre goes from 0 to
    // 1.
    Press("Next");
    EXPECT_EQ(dialog->GetShownChild(), 0);
    Press("Pre");
    EXPECT_EQ(dialog->GetShownChild(), 1);
}

}  // namespace
