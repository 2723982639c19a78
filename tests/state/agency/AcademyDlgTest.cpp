// The star academy opened from the agency screen against a scripted server: paging of the star
// list, the classrooms' hour limits and figures, the study answer's countdown less half the round
// trip, and stopping a study.
#include "AgencyScreenFixture.h"

#include "2DControl/CtlButton.h"
#include "2DControl/CtlListCtrl.h"
#include "dialog/agency/AcademyDlg.h"
#include "state/agency/AgencyRequests.h"

namespace {

// Star levels 1 to 10: level n needs 1000 (n - 1) experience, gains 100 an hour, costs 20 star
// coins or 3 M coins an hour.
std::string SchoolLevels() {
    std::string text;
    for (int n = 1; n <= 10; ++n) text += std::to_string(n) + " " + std::to_string(1000 * (n - 1)) + " 100 20 3\n";
    return text;
}

class AcademyDlgTest : public StateDodozStarTest {
protected:
    AcademyDlgTest()
        : StateDodozStarTest({{"DianPuExpLst.txt", SchoolLevels()}, {"AcademyInfo.txt", "0 100 600 6\n0 200 600 9\n"}}) {}

    // The own agency with `count` idle level-5 stars "S0", "S1", ... and the academy at level 1.
    void OpenAcademy(uint32_t count) {
        EnterOwn(12, 0);
        CMsg list(63004);
        list << uint32_t{0} << count;
        for (uint32_t i = 0; i < count; ++i) {
            list << (10 + i) << "S" + std::to_string(i);
            for (int k = 0; k < 6; ++k) list << std::bit_cast<uint32_t>(1.0f);
            list << uint32_t{0} << uint32_t{5} << uint32_t{4100} << int32_t{0};
        }
        peer.Send(list);
        peer.Expect(63005);
        peer.Send(CMsg(63061) << uint32_t{0} << uint32_t{1} << uint32_t{0} << uint32_t{1} << uint32_t{0} << uint32_t{1}
                              << uint32_t{0});
        peer.Expect(63029);
        peer.Send(CMsg(63022) << uint32_t{0} << uint32_t{1} << uint32_t{0});
        ASSERT_TRUE(PeerDone());
        ASSERT_TRUE(RunUntil([&] { return FindControl("School_btn") && !FindControl("School_btn")->IsDisabled(); }));
        Click("School_btn");
        ASSERT_TRUE(RunUntil([&] { return Dialog() && Dialog()->IsCreated(); }));
    }
    CAcademyDlg* Dialog() { return Agency() ? dynamic_cast<CAcademyDlg*>(Agency()->GetDialog()) : nullptr; }
    Ctl2D::CCtlReportList* List(const char* name) { return dynamic_cast<Ctl2D::CCtlReportList*>(FindControl(name)); }
    std::string Cell(const char* list, int row, int column) {
        std::string text;
        List(list)->GetItemText(row, column, text);
        return text;
    }
    bool Enabled(const std::string& name) { return FindControl(name) && !FindControl(name)->IsDisabled(); }
    void ClickName(const std::string& name, int row = -1) {
        if (row >= 0) ui.ClickRow(name, row);
        else ui.Click(name);
        ui.Frame();
    }
};

// Seven stars and five rows a page: Next starts enabled; after it the page is 2 and Next is off.
TEST_F(AcademyDlgTest, SevenStarsMakeTwoPages) {
    ASSERT_NO_FATAL_FAILURE(OpenAcademy(7));
    ASSERT_EQ(List("StarList")->GetRowCount(), 7);
    EXPECT_EQ(Cell("StarList", 0, 3), "空闲");
    EXPECT_EQ(Cell("StarList", 0, 4), "10%");
    EXPECT_EQ(AgencyLabel("Tip"), "明星接受普通学习可修炼至Lv.6高效学习可修满至Lv.9");
    EXPECT_TRUE(Enabled("Next"));
    EXPECT_FALSE(Enabled("Previous"));
    EXPECT_FALSE(Enabled("NormalClassroom"));
    ClickName("Next");
    EXPECT_EQ(AgencyLabel("Page"), "2");
    EXPECT_FALSE(Enabled("Next"));
    EXPECT_TRUE(Enabled("Previous"));
    ClickName("Previous");
    EXPECT_EQ(AgencyLabel("Page"), "1");
}

// The classrooms: 100 an hour normally, 150 efficiently, times the hours; hours between 1 and 10 or
// 24. A study answered after 0.6 s counts the full hours, one after 4 s two seconds less.
TEST_F(AcademyDlgTest, ClassroomsAndTheStudyCountdown) {
    struct Case {
        const char* classroom;
        int32_t limit;
        const char* perHour;
        const char* price;
        uint32_t delayMs, seconds;
    };
    const Case cases[] = {{"NormalClassroom", 10, "100", "20", 600, 7200}, {"EfficientClassroom", 24, "150", "3", 4000, 7198}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classroom);
        stars.ClearStars();
        ASSERT_NO_FATAL_FAILURE(OpenAcademy(2));
        ClickName("StarList", 0);
        ASSERT_TRUE(Enabled(c.classroom));
        ClickName(c.classroom);
        ASSERT_TRUE(AgencyVisible("WinClassroom"));
        EXPECT_EQ(Cell("ClassroomStarList", 0, 2), c.perHour);
        EXPECT_EQ(Cell("ClassroomStarList", 0, 3), c.price);
        for (int i = 0; i < 30; ++i) ClickName("TimeUp");
        EXPECT_EQ(AgencyLabel("StudyTime"), std::to_string(c.limit));
        for (int i = 0; i < 30; ++i) ClickName("TimeDown");
        EXPECT_EQ(AgencyLabel("StudyTime"), "1");
        ClickName("TimeUp");
        EXPECT_EQ(Cell("ClassroomStarList", 0, 2), std::to_string(2 * std::stoi(c.perHour)));
        ClickName("Study");
        peer.Expect(63023).U32(c.classroom[0] == 'E' ? 1 : 0).U32(2).U32(1).Text("S0");
        ASSERT_TRUE(PeerDone());
        ui.Frame(c.delayMs);
        peer.Send(CMsg(63024) << uint32_t{0} << uint32_t{c.classroom[0] == 'E' ? 1u : 0u} << uint32_t{40} << uint32_t{60});
        ASSERT_TRUE(PeerDone());
        ASSERT_TRUE(RunUntil([&] { return !AgencyVisible("WinClassroom"); }));
        const uint32_t left = countdowns.RemainingSecondsOf(agency::GROUP_STUDY, std::string("S0"));
        EXPECT_LE(left, c.seconds);
        EXPECT_GE(left, c.seconds - 1);
        EXPECT_EQ(stars.GetStarByName("小美", "S0")->state, 1);
        EXPECT_EQ(Cell("StarList", 0, 3), "学习");
        EXPECT_EQ(Cell("StarList", 0, 5), "2小时");
        EXPECT_EQ(own.mCoins, 60);
        // The academy keeps the screen's buttons off while it is open.
        ClickName("Close");
        ASSERT_TRUE(RunUntil([&] { return Agency()->GetDialog() == nullptr; }));
        Click("Close_btn");
        peer.Expect(63091);
        ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == CStateDodozStar::HALL_STATE; }));
        ASSERT_TRUE(PeerDone());
    }
}

// A studying star has a Stop button; its stop answer sets the experience and frees the star; a
// classroom opened with only studying stars selected adds nobody.
TEST_F(AcademyDlgTest, StoppingAStudy) {
    ASSERT_NO_FATAL_FAILURE(OpenAcademy(2));
    ClickName("StarList", 0);
    ClickName("NormalClassroom");
    ClickName("Study");
    peer.Expect(63023).U32(0).U32(1).U32(1).Text("S0");
    peer.Send(CMsg(63024) << uint32_t{0} << uint32_t{0} << uint32_t{20} << uint32_t{77});
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return Cell("StarList", 0, 3) == "学习"; }));
    ui.Frame(1800 * 1000);
    ui.Frames(2);
    EXPECT_EQ(Cell("StarList", 0, 7), "50");
    auto* stops = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("Stop"));
    ASSERT_NE(stops, nullptr);
    EXPECT_TRUE(stops->GetButtons()[0]->IsShown());
    EXPECT_FALSE(stops->GetButtons()[1]->IsShown());
    // Only the studying star selected: nobody to teach.
    List("StarList")->ClearSel();
    ClickName("StarList", 0);
    ClickName("NormalClassroom");
    ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_EQ(ui.TakeBoxText(), "只有选择了空闲的明星才可以学习哦");
    ASSERT_TRUE(ui.Pick("Stop", 0));
    ui.Frame();
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    peer.Expect(63039).Text("S0");
    peer.Send(CMsg(63040) << uint32_t{0} << std::string("S0") << uint32_t{4200});
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return stars.GetStarByName("小美", "S0")->state == 0; }));
    EXPECT_EQ(stars.GetStarByName("小美", "S0")->experience, 4200u);
    EXPECT_EQ(countdowns.RemainingSecondsOf(agency::GROUP_STUDY, std::string("S0")), 0u);
    EXPECT_FALSE(Enabled("StopAll"));
    EXPECT_EQ(CAcademyDlg::GainPerHour(CAcademyDlg::NORMAL, 100, 0), 100u);
    EXPECT_EQ(CAcademyDlg::GainPerHour(CAcademyDlg::EFFICIENT, 100, 0), 150u);
    EXPECT_EQ(CAcademyDlg::GainPerHour(CAcademyDlg::NORMAL, 1, INT32_MAX), 21474837u);  // a text may give any percent
}

// A study is paid once, for what was sent: the guard holds it while a password is set, the
// classroom stays locked until the password box's cancel or the answer; the answer applies the
// hours sent, takes a price of 2^31 or more off the star coins, and a repeated answer changes nothing.
TEST_F(AcademyDlgTest, AStudyIsPaidOnceForWhatWasSent) {
    ASSERT_NO_FATAL_FAILURE(OpenAcademy(2));
    ClickName("StarList", 0);
    ClickName("EfficientClassroom");
    ASSERT_TRUE(AgencyVisible("WinClassroom"));
    {
        AgencyPasswordOn password;
        ClickName("Study");
        ASSERT_TRUE(AgencyPasswordOn::Holds(63023));
        EXPECT_FALSE(ui.CanClick("TimeUp"));
        EXPECT_FALSE(ui.CanClick("Study"));
        ASSERT_TRUE(GiveUpPassword(false, "TimeUp"));
        // Given back: two hours now, and a later press asks again.
        ClickName("TimeUp");
        ClickName("Study");
        ASSERT_TRUE(AgencyPasswordOn::Holds(63023));
        ASSERT_TRUE(TypePassword());
        ASSERT_TRUE(PasswordCorrect([&] { peer.Expect(63023).U32(1).U32(2).U32(1).Text("S0"); }));
    }
    ui.Frames(2);
    EXPECT_FALSE(ui.CanClick("Study"));  // nothing more goes out while it is out
    EXPECT_FALSE(ui.CanClick("TimeDown"));
    const int64_t coins = store.GetShown()->starCoins;
    peer.Send(CMsg(63024) << uint32_t{0} << uint32_t{1} << uint32_t{0x80000000u} << uint32_t{50});
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return !AgencyVisible("WinClassroom"); }));
    EXPECT_EQ(store.GetShown()->starCoins, coins - int64_t{0x80000000});
    EXPECT_EQ(own.mCoins, 50);
    EXPECT_EQ(stars.GetStarByName("小美", "S0")->activity[0], 2u);
    EXPECT_EQ(Cell("StarList", 0, 5), "2小时");
    peer.Send(CMsg(63024) << uint32_t{0} << uint32_t{1} << uint32_t{40} << uint32_t{10});
    ASSERT_TRUE(PeerDone());
    ui.Frames(3);
    EXPECT_EQ(store.GetShown()->starCoins, coins - int64_t{0x80000000});
    EXPECT_EQ(own.mCoins, 50);
}

}  // namespace
