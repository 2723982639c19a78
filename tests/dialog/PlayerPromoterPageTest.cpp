// The profile's promoter and student windows against a scripted server with the demo layouts:
// the exchange browsing and its experience cap, the student list and its pop-up menu, the
// promoter's figures and the answers' texts.
#include <gtest/gtest.h>

#include <string>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlProgressBar.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "PlayerInfoDialogTest.h"
#include "data/LevelTables.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/info/PlayerInformationDlg.h"

using namespace dialog_controls;

namespace {

using Info = CPlayerInformationDlg;

// Drives the promoter and student windows by clicks and fed answers, and reads the results back
// from the controls by name. A request is announced to the peer before the click that sends it;
// its answer then goes to the dialog through Answer. Two tests set a flag on the own player before
// opening the profile, since the flag decides which button shows.
class PlayerPromoterPageTest : public PlayerInfoDialogTest {
protected:
    CPlayerInfo& Own() { return *players.GetOwnPlayer(); }
    Ctl2D::CCtlListCtrl* Students() { return dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("AccepterList")); }
    std::string Row(int row, int column) {
        std::string text;
        return Students() && Students()->GetItemText(row, column, text) ? text : "<none>";
    }
    // The row count is taken from `rows`, so this builds whole lists; the damaged one is written
    // by hand in its test. `number` is independent of the rows and ends up in "MCount": 40 with
    // two rows is a valid answer.
    static plat::CMsg StudentList(uint32_t number, std::initializer_list<std::pair<const char*, const char*>> rows) {
        plat::CMsg msg(Info::MSG_STUDENT_LIST_ACK);
        msg << int32_t{0} << number << static_cast<uint32_t>(rows.size());
        for (const auto& r : rows) msg << std::string(r.first) << std::string(r.second);
        return msg;
    }
    // The own profile opened in the hall, where its promoter buttons show.
    void OpenInHall() {
        ASSERT_TRUE(ui.RunUntilState(16));
        Open("星光", true);
    }
    // Opens the point exchange as the player does: its button asks for the points, the answer shows it.
    void OpenExchange(uint32_t points) {
        peer.Expect(Info::MSG_STUDY_QUERY_REQ);
        ASSERT_TRUE(ui.Click("PointChange"));
        ASSERT_TRUE(peer.WaitDone());
        Answer(plat::CMsg(Info::MSG_STUDY_QUERY_ACK) << int32_t{0} << points);
        ASSERT_TRUE(Shown("PointChangeWindow"));
    }
};

TEST_F(PlayerPromoterPageTest, TheExchangeStepsItsTypeAndAmountAndAsksWithTheChosenEntries) {
    OpenInHall();
    OpenExchange(5000);
    struct Step {
        const char* button;
        const char* type;
        const char* amount;  // "PC_PointLabel"
        const char* cost;
        int mark;
    };
    // Each row is the state after its press, so the order matters. Next runs from experience
    // through charm and MVP, and Previous on experience wraps round to luck. A change of type goes
    // back to the first amount: after "+6幸运" the next type shows 500 again, not 1500. Previous on
    // the first amount wraps to the last, 2000. The texts are compared exactly, with the space
    // that some amounts have and others lack.
    const Step steps[] = {
        {nullptr, "经验", "+500 经验", "500", 0},
        {"PC_TypePrevious", "幸运", "+2幸运", "500", 3},
        {"PC_CountNext", "幸运", "+4幸运", "1000", 3},
        {"PC_CountNext", "幸运", "+6幸运", "1500", 3},
        {"PC_TypeNext", "经验", "+500 经验", "500", 0},
        {"PC_CountPrevious", "经验", "+2000经验", "2000", 0},
        {"PC_TypeNext", "魅力", "+5 魅力", "500", 1},
        {"PC_CountNext", "魅力", "+10魅力", "1000", 1},
        {"PC_TypeNext", "MVP", "+2 MVP", "500", 2},
        {"PC_CountNext", "MVP", "+4MVP", "1000", 2},
    };
    for (const Step& s : steps) {
        // The first row has no button: it checks what the window shows before anything is pressed.
        if (s.button) Press(s.button);
        SCOPED_TRACE(s.button ? s.button : "after Create");
        EXPECT_EQ(Text("PC_Label"), s.type);
        EXPECT_EQ(Text("PC_PointLabel"), s.amount);
        EXPECT_EQ(Text("PC_NeedPoint"), s.cost);
        // One of the four marks may show at a time, so the other three are checked to be hidden.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Shown("PC_Label_" + std::to_string(i)), i == s.mark) << i;
    }
    // MVP, second amount: the request carries the entries' ids.
    Press("PC_Change");
    EXPECT_EQ(BoxText(), "确定要花费 1000 点学习点数兑换 4 点 MVP 值吗?");
    // MVP has mark 2 but goes out as 3, and the second amount as 2: the ids count from one.
    peer.Expect(Info::MSG_STUDY_EXCHANGE_REQ).U8(3).U8(2);
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    EXPECT_TRUE(peer.WaitDone());
    Answer(plat::CMsg(Info::MSG_STUDY_EXCHANGE_ACK) << int32_t{0} << uint32_t{1234});
    // The balance is the server's figure, not a local sum: 5000 less 1000 would have been 4000.
    EXPECT_EQ(Text("PC_CntPoint"), "1234");
    EXPECT_EQ(dialog()->StudyPoints(), 1234u);
}

TEST_F(PlayerPromoterPageTest, TheExperienceCapRefusesOnlyExperienceAtACappedLevel) {
    OpenInHall();
    OpenExchange(5000);
    struct Case {
        uint16_t level;
        int32_t belowNext;  // experience short of the next level
        int amountSteps;    // "PC_CountNext" presses
        int typeSteps;      // "PC_TypeNext" presses
        bool capped;
    };
    // The first amount adds 500 experience, so 500 short of the next level is refused and 501
    // short still passes. One point short is no hindrance for the three other types, nor for
    // experience at level 20, even with the last amount. Level 2 already standing on its threshold
    // is refused.
    const Case cases[] = {
        {21, 500, 0, 0, true},  {21, 501, 0, 0, false}, {21, 1500, 2, 0, true}, {21, 1, 0, 1, false},
        {21, 1, 0, 2, false},   {21, 1, 0, 3, false},   {20, 1, 3, 0, false},   {2, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " short " + std::to_string(c.belowNext));
        Own().level = c.level;
        Own().experience = ExperienceThreshold(c.level) - c.belowNext;
        // Back to the first entries, then step.
        for (int i = 0; i < 4 && dialog()->ExchangeType() != 3; ++i) ASSERT_TRUE(ui.Click("PC_TypeNext"));
        // The loop stops on type 3, the last, so this press wraps to experience. Because it
        // changes the type, it also drops the amount the previous case had stepped to.
        ASSERT_TRUE(ui.Click("PC_TypeNext"));
        for (int i = 0; i < c.typeSteps; ++i) ASSERT_TRUE(ui.Click("PC_TypeNext"));
        for (int i = 0; i < c.amountSteps; ++i) ASSERT_TRUE(ui.Click("PC_CountNext"));
        // For the other types the left side is false whatever the dialog says; there the box below
        // is the real check.
        EXPECT_EQ(dialog()->IsExperienceCapped() && c.typeSteps == 0, c.capped);
        Press("PC_Change");
        const std::string box = BoxText();
        EXPECT_EQ(box == "您的经验值已达到上限，请先完成升级任务", c.capped) << box;
        // Removes the box, whichever it was, before the next case clicks again.
        ui.TakeBoxText();
    }
}

TEST_F(PlayerPromoterPageTest, TheStudentListFillsItsRowsAndAPickedRowIsDismissedThroughTheMenu) {
    Own().promoterFlag = 1;  // a promoter: the students' button shows
    OpenInHall();
    peer.Expect(Info::MSG_STUDENT_LIST_REQ);
    ASSERT_TRUE(ui.Click("Accepter"));
    ASSERT_TRUE(peer.WaitDone());
    Answer(StudentList(40, {{"小舞", "在线"}, {"阿杰", "离线"}}));
    EXPECT_TRUE(Shown("AccepterWindow"));
    EXPECT_TRUE(Shown("MyAccepterWindow"));
    EXPECT_FALSE(Enabled("WinPlayerInfo"));
    // The shown count is that of the rows, while "MCount" repeats the separate figure in the
    // answer.
    EXPECT_EQ(Text("AccepterCount"), "2");
    EXPECT_EQ(Text("MCount"), "40");
    ASSERT_EQ(Students()->GetRowCount(), 2);
    EXPECT_EQ(Row(1, 0), "阿杰");
    // Columns 0 and 1 both carry the name; the state stands in column 2.
    EXPECT_EQ(Row(1, 1), "阿杰");
    EXPECT_EQ(Row(1, 2), "离线");

    ASSERT_TRUE(ui.ClickRow("AccepterList", 1));
    EXPECT_TRUE(Shown("Pop_Menu"));
    EXPECT_FALSE(Shown("PopBtn_SpInfo"));
    EXPECT_EQ(dialog()->GetPickedAccepterName(), "阿杰");
    Press("PopBtn_FireAccepter");
    EXPECT_EQ(BoxText(), "是否要解除与阿杰的学员关系？");
    peer.Expect(Info::MSG_DISMISS_STUDENT_REQ).Text("阿杰");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_FALSE(Shown("Pop_Menu"));
    // A dismissal draws the list again.
    peer.Expect(Info::MSG_STUDENT_LIST_REQ);
    // The new list request goes out while this answer is handled, so it had to be expected
    // beforehand.
    Answer(plat::CMsg(Info::MSG_DISMISS_STUDENT_ACK) << int32_t{0});
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "开除学员成功");
    ui.TakeBoxText();

    // A list whose rows run past its bytes is dropped whole; an empty one empties the list.
    plat::CMsg damaged(Info::MSG_STUDENT_LIST_ACK);
    // Three rows are announced, but the two strings make up just one. Neither the rows nor the 9
    // for "MCount" may reach the window.
    damaged << int32_t{0} << uint32_t{9} << uint32_t{3} << std::string("甲") << std::string("乙");
    Answer(damaged);
    EXPECT_EQ(Students()->GetRowCount(), 2);
    EXPECT_EQ(Text("MCount"), "40");
    Answer(StudentList(0, {}));
    EXPECT_EQ(Students()->GetRowCount(), 0);
    EXPECT_EQ(Text("AccepterCount"), "0");
    // Names longer than 19 bytes are cut at a character.
    Answer(StudentList(1, {{"一二三四五六七八九十", "x"}}));
    // The limit counts two bytes for each of these characters: ten make 20, one too many, and a
    // cut at byte 19 would split the tenth. Nine make 18.
    EXPECT_EQ(Row(0, 0), "一二三四五六七八九");
}

TEST_F(PlayerPromoterPageTest, AnswersShowTheirTextsAndOpenOrCloseTheirWindows) {
    Open("星光", true);
    struct Case {
        uint16_t id;
        int32_t result;
        const char* box;
    };
    const Case cases[] = {
        {Info::MSG_PROMOTER_APPLY_ACK, 0, "恭喜您成为云梭推广员，可在大厅玩家列表中招募您的学员"},
        {Info::MSG_PROMOTER_APPLY_ACK, 3, "推广员申请失败"},
        {Info::MSG_RECRUIT_STUDENT_ACK, 0, "招募请求已发送，等待对方答复"},
        {Info::MSG_RECRUIT_STUDENT_ACK, 1, "学员已满"},
        {Info::MSG_RECRUIT_STUDENT_ACK, 7, "您已经招募过此学员"},
        {Info::MSG_RECRUIT_STUDENT_ACK, 8, ""},
        {Info::MSG_APPLY_PROMOTER_ACK, 0, "学员申请已经发送，请等待推广员回应"},
        {Info::MSG_APPLY_PROMOTER_ACK, 6, "您只能加入一个推广员系统"},
        {Info::MSG_DISMISS_STUDENT_ACK, 1, "开除学员失败"},
        {Info::MSG_PROMOTER_QUIT_ACK, 0, "推广员辞职成功"},
        {Info::MSG_PROMOTER_QUIT_ACK, 1, "推广员辞职失败"},
        {Info::MSG_STUDENT_QUIT_ACK, 1, "学员辞职失败"},
        {Info::MSG_STUDENT_LIST_ACK, 1, "学员员信息查询失败"},
        {Info::MSG_STUDY_EXCHANGE_ACK, 2, "学习点数兑换失败！"},
        {Info::MSG_STUDY_QUERY_ACK, 1, "学习点数查询失败！"},
        {Info::MSG_STUDY_QUERY_ACK, 2, "<none>"},
    };
    for (const Case& c : cases) {
        Answer(plat::CMsg(c.id) << c.result);
        EXPECT_EQ(BoxText(), c.box) << c.id << " " << c.result;
        ui.TakeBoxText();
    }
    // The student who leaves loses the mark; the query opens the exchange window.
    Own().listByteA = 1;
    Answer(plat::CMsg(Info::MSG_STUDENT_QUIT_ACK) << int32_t{0});
    EXPECT_EQ(BoxText(), "学员辞职成功");
    EXPECT_EQ(Own().listByteA, 0);
    ui.TakeBoxText();
    // No request came before this answer; the answer alone opens the window and fills in the
    // balance.
    Answer(plat::CMsg(Info::MSG_STUDY_QUERY_ACK) << int32_t{0} << uint32_t{2500});
    EXPECT_TRUE(Shown("PointChangeWindow"));
    EXPECT_EQ(Text("PC_CntPoint"), "2500");
}

TEST_F(PlayerPromoterPageTest, ThePromotersFiguresFillTheStudentsWindow) {
    Own().listByteA = 1;  // a student: the promoter's button shows
    OpenInHall();
    peer.Expect(Info::MSG_PROMOTER_INFO_REQ);
    ASSERT_TRUE(ui.Click("Spreader"));
    ASSERT_TRUE(peer.WaitDone());
    // The order is result, yesterday's points, yesterday's hours, total points, the promoter's
    // name and the student's own points. All the figures differ, so a swapped pair would show in
    // the labels.
    Answer(plat::CMsg(Info::MSG_PROMOTER_INFO_ACK) << int32_t{0} << uint32_t{35} << uint32_t{7} << uint32_t{900}
                                                   << std::string("老师") << uint32_t{12});
    EXPECT_TRUE(Shown("SpreaderWindow"));
    EXPECT_EQ(Text("S_SpreaderName"), "老师");
    EXPECT_EQ(Text("S_TotalPoint"), "900");
    EXPECT_EQ(Text("S_YesterdayPoint"), "35");
    EXPECT_EQ(Text("S_YesterdayHours"), "7");
    EXPECT_EQ(Text("S_AccepterPoint"), "12");
    auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("MS_OnlineTime"));
    ASSERT_NE(bar, nullptr);
    // The bar's position and its label are separate values: it stands at 4 while the label reads
    // 35.
    EXPECT_EQ(bar->GetPos(), 4);
    ASSERT_NE(bar->GetLabel(), nullptr);
    EXPECT_EQ(bar->GetLabel()->GetText(), "35");
    // The figures' label and the exchange's type label carry their shadows from the start.
    EXPECT_EQ(bar->GetLabel()->m_nShadowMode, 2u);
    EXPECT_EQ(bar->GetLabel()->m_dwShadowColor, 0xFF99042Bu);
    auto* type = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("PC_Label"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->m_nShadowMode, 2u);
    EXPECT_EQ(type->m_dwShadowColor, 0xFF6130A5u);
    Press("S_Quit");
    // The name in the question comes from the promoter's answer above.
    EXPECT_EQ(BoxText(), "是否要解除与老师的推广员关系？");
    peer.Expect(Info::MSG_STUDENT_QUIT_REQ);
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    EXPECT_TRUE(peer.WaitDone());
    // The windows close together and give the pages back.
    Press("SClose");
    EXPECT_FALSE(Shown("SpreaderWindow"));
    EXPECT_TRUE(Enabled("WinPlayerInfo"));
}

}  // namespace
