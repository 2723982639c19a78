// The agency's customer, satisfaction purchase and daily grade dialogs: their tables and dates on
// their own, and each dialog opened from the agency screen against a scripted server.
#include <gtest/gtest.h>

#include <ctime>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlProgressBar.h"
#include "AgencyScreenFixture.h"
#include "CtlTestUtil.h"
#include "dialog/agency/ApproveDlg.h"
#include "dialog/agency/CustomerDlg.h"
#include "dialog/agency/DailyGradeDlg.h"

namespace {

using daily_grade::Date;

TEST(AgencyDailyGradeTables, GradesByTurnoverAndRate) {
    struct Case {
        uint32_t turnover, first, second;
        uint8_t grade;
    };
    const Case cases[] = {
        {9999, 100, 100, 1},       // below the first row's turnover, whatever the rate
        {600000, 85, 100, 4},      // rows 1 to 3 passed, row 4 needs 90 %
        {10000, 50, 100, 2},       // both figures of row 1 exactly
        {10000, 49, 100, 1},       // rate short
        {2000000, 300, 0, 1},      // no rate without a second count
        {20000000, 100, 100, 7},   // every row passed keeps the top grade
        {5000000, 99, 100, 6},     // row 6 needs 100 %
        {4000000000u, 4000000000u, 1, 7},  // large counts do not overflow the rate
    };
    for (const Case& c : cases)
        EXPECT_EQ(daily_grade::DayGrade(c.turnover, c.first, c.second), c.grade) << c.turnover << " " << c.first << "/" << c.second;
}

TEST(AgencyDailyGradeTables, ScaleStepsAndMonths) {
    EXPECT_EQ(daily_grade::ScaleStep({1234567}, 1), 30u);
    EXPECT_EQ(daily_grade::ScaleStep({}, 0), 10u);
    EXPECT_EQ(daily_grade::ScaleStep({499999, 3}, 2), 10u);
    EXPECT_EQ(daily_grade::ScaleStep({10, 500000}, 2), 20u);
    // Only the used values count.
    EXPECT_EQ(daily_grade::ScaleStep({10, 9000000}, 1), 10u);

    struct Month {
        int32_t year, month, days;
    };
    for (const Month& m : {Month{2024, 2, 29}, Month{1900, 2, 28}, Month{2000, 2, 29}, Month{2026, 2, 28}, Month{2026, 4, 30},
                           Month{2026, 11, 30}, Month{2026, 0, 31}, Month{2026, 12, 31}, Month{2026, 14, 0}})
        EXPECT_EQ(daily_grade::DaysInMonth(m.year, m.month), m.days) << m.year << "-" << m.month;
    struct Weekday {
        int32_t year, month, day, weekday;
    };
    for (const Weekday& w : {Weekday{2026, 3, 1, 0}, Weekday{2026, 12, 17, 4}, Weekday{2024, 1, 1, 1}, Weekday{2000, 2, 29, 2},
                             Weekday{2026, 4, 1, 3}})
        EXPECT_EQ(daily_grade::DayOfWeek(w.year, w.month, w.day), w.weekday) << w.year << "-" << w.month << "-" << w.day;
    const Date a = daily_grade::DaysBefore(Date{2026, 3, 1}, 1), b = daily_grade::DaysBefore(Date{2026, 1, 3}, 7);
    EXPECT_EQ((std::vector<int32_t>{a.year, a.month, a.day}), (std::vector<int32_t>{2026, 2, 28}));
    EXPECT_EQ((std::vector<int32_t>{b.year, b.month, b.day}), (std::vector<int32_t>{2025, 12, 27}));
}

std::string CalendarRows(const daily_grade::Calendar& calendar) {
    std::string text;
    for (const auto& row : calendar.cells) {
        for (const auto& cell : row) text += (cell.inside ? "" : "(") + std::to_string(cell.day) + (cell.inside ? " " : ") ");
        text += "|";
    }
    return text;
}

TEST(AgencyDailyGradeTables, CalendarsStartOnTheFirstsWeekday) {
    // March 2026 begins on a Sunday: 1 to 31 and four days of April.
    const daily_grade::Calendar march = daily_grade::BuildCalendar(2026, 3);
    EXPECT_EQ(CalendarRows(march), "1 2 3 4 5 6 7 |8 9 10 11 12 13 14 |15 16 17 18 19 20 21 |22 23 24 25 26 27 28 |"
                                   "29 30 31 (1) (2) (3) (4) |");
    EXPECT_EQ(march.first.month, 3);
    EXPECT_EQ(march.first.day, 1);
    // January's first row holds December's last days of the year before.
    const daily_grade::Calendar january = daily_grade::BuildCalendar(2026, 1);
    EXPECT_EQ(CalendarRows(january).substr(0, 35), "(28) (29) (30) (31) 1 2 3 |4 5 6 7 ");
    EXPECT_EQ((std::vector<int32_t>{january.first.year, january.first.month, january.first.day}),
              (std::vector<int32_t>{2025, 12, 28}));
    // A month needing a sixth row loses its last days: August 2026 starts on a Saturday.
    const daily_grade::Calendar august = daily_grade::BuildCalendar(2026, 8);
    EXPECT_EQ(CalendarRows(august).substr(0, 33), "(26) (27) (28) (29) (30) (31) 1 |");
    EXPECT_EQ(august.cells[4][6].day, 29);
}

// Which cells show which grade, as "day:grade" from the first cell on.
std::string GradedDays(int32_t year, int32_t month, const Date& today, size_t grades) {
    const daily_grade::Calendar calendar = daily_grade::BuildCalendar(year, month);
    const auto cells = daily_grade::GradeCells(calendar, today, grades);
    std::string text;
    for (size_t r = 0; r < cells.size(); ++r)
        for (size_t d = 0; d < cells[r].size(); ++d)
            if (cells[r][d] >= 0) text += std::to_string(calendar.cells[r][d].day) + ":" + std::to_string(cells[r][d]) + " ";
    return text;
}

TEST(AgencyDailyGradeTables, GradesGoOnThePastDaysOfEachPage) {
    // Opened on 1 April 2026 with three grades: yesterday is 31 March.
    const Date april1{2026, 4, 1};
    EXPECT_EQ(GradedDays(2026, 3, april1, 3), "29:2 30:1 31:0 ");
    // April's first row starts on 29 March and holds the same three days.
    EXPECT_EQ(GradedDays(2026, 4, april1, 3), "29:2 30:1 31:0 ");
    EXPECT_EQ(GradedDays(2026, 5, april1, 3), "");
    // Mid-month, more grades than days shown: the walk stops at yesterday.
    EXPECT_EQ(GradedDays(2026, 12, Date{2026, 12, 3}, 30), "29:3 30:2 1:1 2:0 ");
    EXPECT_EQ(GradedDays(2026, 12, Date{2026, 12, 3}, 0), "");
}

TEST(AgencyCustomerTables, CustomerInfoRowsAndThresholds) {
    const std::string longLine(300, '7');
    const std::vector<CustomerInfoRow> rows = ParseCustomerInfo("10 20 30\r\n" + longLine + "\n1 2\n\nx 1 1\n30 60 90 extra\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].level2, 60);
    struct Case {
        int32_t number, level;
        bool found;
        int32_t threshold;
    };
    for (const Case& c : {Case{1, 1, true, 30}, Case{1, 2, true, 60}, Case{1, 3, true, 90}, Case{1, 4, true, 90},
                          Case{1, 0, false, 0}, Case{1, 5, false, 0}, Case{2, 1, false, 0}, Case{-1, 1, false, 0}}) {
        int32_t threshold = 0;
        EXPECT_EQ(CCustomerDlg::Threshold(rows, c.number, c.level, threshold), c.found) << c.number << " " << c.level;
        if (c.found) {
            EXPECT_EQ(threshold, c.threshold) << c.number << " " << c.level;
        }
    }
}

class AgencyDialogsTest : public StateDodozStarTest {
protected:
    // A click after a player's pause, so that two clicks on one place never make a double click.
    void ClickNamed(const std::string& name) {
        ui.Frames(30);
        ui.Click(name);
        ui.Frame();
    }
    bool Checked(const std::string& name) {
        auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
        return box && box->IsChecked();
    }
    bool Enabled(const std::string& name) {
        const Ctl2D::CCtlBase* control = FindControl(name);
        return control && !control->IsDisabled();
    }
    // The text a bar shows (after a frame).
    std::string BarText(const std::string& name) {
        auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl(name));
        return bar && bar->GetLabel() ? bar->GetLabel()->GetText() : "<none>";
    }
    // The dialog takes clicks once its opening effects have run.
    bool Opened() {
        return RunUntil([&] { return Agency()->GetDialog() && Agency()->GetDialog()->IsCreated() && Enabled("WinMainEffect"); });
    }
    static CMsg Customers(std::initializer_list<std::array<uint32_t, 3>> entries, uint32_t result = 0) {
        CMsg msg(63055);
        msg << result;
        if (result != 0) return msg;
        msg << static_cast<uint32_t>(entries.size());
        for (const auto& e : entries) msg << e[0] << e[1] << e[2];
        return msg;
    }
};

TEST_F(AgencyDialogsTest, CustomerThirteenIsSlotThreeOfPageOne) {
    ASSERT_NO_FATAL_FAILURE(EnterOwn(12, 100));
    Click("Client_btn");
    peer.Expect(63054);
    ASSERT_TRUE(FramesUntilPeerDone());
    ASSERT_TRUE(Opened());
    auto* dialog = dynamic_cast<CCustomerDlg*>(Agency()->GetDialog());
    ASSERT_NE(dialog, nullptr);
    // Before the list every slot is empty and cannot be chosen.
    EXPECT_FALSE(Enabled("Customer_Btn_0"));
    EXPECT_TRUE(AgencyVisible("CustomerPic_0"));
    EXPECT_FALSE(AgencyVisible("CD_Lab"));
    EXPECT_EQ(dialog->GetThresholds().size(), 60u);

    // The screen reads the list first (14 has no level it knows and is dropped); the dialog then
    // shows page 0 with customer 0 chosen.
    peer.Send(Customers({{0, 25, 1}, {13, 40, 2}, {14, 7, 5}, {17, 150, 4}}));
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return dialog->GetCount() == 4; }));
    EXPECT_EQ(dialog->GetShownCustomers().size(), 3u);
    EXPECT_EQ(dialog->GetPage(), 0);
    EXPECT_EQ(AgencyLabel("PlayerLevel"), "LV 1");
    EXPECT_EQ(BarText("Pro_CustomerLevel"), "25/20");
    EXPECT_TRUE(Enabled("Customer_Btn_0"));
    EXPECT_FALSE(Enabled("Customer_Btn_1"));
    EXPECT_TRUE(AgencyVisible("CustomerPic_1"));
    EXPECT_TRUE(AgencyVisible("CD_Lab"));
    EXPECT_FALSE(AgencyVisible("Film_Lab"));

    // "Pre_Btn" on page 0 does nothing; "Next_Btn" goes to page 1.
    ClickNamed("Pre_Btn");
    EXPECT_EQ(dialog->GetPage(), 0);
    ClickNamed("Next_Btn");
    EXPECT_EQ(dialog->GetPage(), 1);
    EXPECT_TRUE(Checked("Page_1"));
    EXPECT_FALSE(Checked("Page_0"));
    EXPECT_TRUE(Enabled("Customer_Btn_3"));
    EXPECT_FALSE(Enabled("Customer_Btn_4"));  // the dropped level-5 customer
    EXPECT_TRUE(Enabled("Customer_Btn_7"));
    EXPECT_EQ(BarText("Pro_CustomerLv_3"), "40/60");
    EXPECT_EQ(BarText("Pro_CustomerLv_7"), "150/148");  // level 4 uses the third column

    ClickNamed("Customer_Btn_3");
    EXPECT_EQ(dialog->GetChosenSlot(), 3);
    EXPECT_TRUE(Checked("Customer_Btn_3"));
    EXPECT_FALSE(Checked("Customer_Btn_0"));
    auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("Pro_CustomerLevel"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(BarText("Pro_CustomerLevel"), "40/60");
    EXPECT_EQ(bar->GetPos(), 40);
    EXPECT_EQ(bar->GetMaximum(), 60);
    EXPECT_EQ(AgencyLabel("PlayerLevel"), "LV 2");
    EXPECT_TRUE(AgencyVisible("CD_Lab"));
    EXPECT_FALSE(AgencyVisible("Film_Lab"));
    ClickNamed("Customer_Btn_7");
    EXPECT_TRUE(AgencyVisible("CD_Lab") && AgencyVisible("Film_Lab") && AgencyVisible("Magazine_Lab"));

    // The last page: "Next_Btn" stays.
    ClickNamed("Page_5");
    EXPECT_EQ(dialog->GetPage(), 5);
    ClickNamed("Next_Btn");
    EXPECT_EQ(dialog->GetPage(), 5);
    EXPECT_FALSE(Enabled("Customer_Btn_0"));

    // A refused list says so and keeps what is shown.
    peer.Send(Customers({}, 2));
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "未知错误");
    EXPECT_EQ(dialog->GetShownCustomers().size(), 3u);
    EXPECT_EQ(dialog->GetPage(), 5);
}

TEST_F(AgencyDialogsTest, ANewCustomerNoticeOpensTheCustomerDialogWhenClosed) {
    ASSERT_NO_FATAL_FAILURE(EnterOwn(12, 100));
    peer.Send(CMsg(63057) << uint32_t{0} << uint32_t{3} << uint32_t{10} << uint32_t{2} << uint8_t{1});
    peer.Expect(63054);
    ASSERT_TRUE(FramesUntilPeerDone());
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "恭喜你，开启新顾客了！");
    EXPECT_EQ(Agency()->GetDialog(), nullptr);
    ASSERT_TRUE(ui.AnswerBox("Dialog-Close"));
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<CCustomerDlg*>(Agency()->GetDialog()) != nullptr; }));
    peer.Expect(63054);
    ASSERT_TRUE(FramesUntilPeerDone());
}

TEST_F(AgencyDialogsTest, ApproveBuysTheChosenOfferOnlyAfterYes) {
    ASSERT_NO_FATAL_FAILURE(EnterOwn(12, 100));
    Click("BuyApprove");
    ASSERT_TRUE(Opened());
    auto* dialog = dynamic_cast<CApproveDlg*>(Agency()->GetDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Checked("Chk_Item_0"));

    // Accepting without touching the boxes buys offer 0, through the security password guard.
    ClickNamed("Btn_ApproveAccept");
    ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "当前满意值为20, 是否需要购买满意值?");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    peer.Expect(63092).U8(0);
    ASSERT_TRUE(FramesUntilPeerDone());
    EXPECT_EQ(Agency()->GetDialog(), dialog);  // it stays open
    // Out: a second purchase cannot be asked for until the answer (here a refusal) comes.
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; }));
    EXPECT_FALSE(ui.CanClick("Btn_ApproveAccept"));
    peer.Send(CMsg(63093) << uint32_t{1});
    ASSERT_TRUE(FramesUntilPeerDone());
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
    EXPECT_EQ(ui.TakeBoxText(), "M币不足");
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("Btn_ApproveAccept"); }));

    // A second click on the checked box keeps it checked.
    ClickNamed("Chk_Item_2");
    ClickNamed("Chk_Item_2");
    EXPECT_EQ(dialog->GetChoice(), 2u);
    EXPECT_TRUE(Checked("Chk_Item_2"));
    EXPECT_FALSE(Checked("Chk_Item_0"));
    // No sends nothing; a second Accept asks again.
    ClickNamed("Btn_ApproveAccept");
    ASSERT_TRUE(ui.AnswerBox("Dialog-No"));
    ClickNamed("Btn_ApproveAccept");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    peer.Expect(63092).U8(2);
    // The screen takes the answer: the new satisfaction and M coins.
    peer.Send(CMsg(63093) << uint32_t{0} << uint8_t{2} << uint32_t{40} << uint32_t{185});
    ASSERT_TRUE(FramesUntilPeerDone());
    ASSERT_TRUE(RunUntil([&] { return CAgencyStore::Instance()->GetShown()->satisfaction == 185; }));
    EXPECT_EQ(own.mCoins, 40);
}

TEST_F(AgencyDialogsTest, TheDailyGradeDialogDrawsOneAnswer) {
    ASSERT_NO_FATAL_FAILURE(EnterOwn(12, 100));
    Click("Score_btn");
    peer.Expect(63074);
    ASSERT_TRUE(FramesUntilPeerDone());
    ASSERT_TRUE(Opened());
    auto* dialog = dynamic_cast<CDailyGradeDlg*>(Agency()->GetDialog());
    ASSERT_NE(dialog, nullptr);
    // The month of the local date, the calendar page shown; the window waits for the answer.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ(AgencyLabel("Years"), std::to_string(local.tm_year + 1900) + "年" + std::to_string(local.tm_mon + 1) + "月");
    EXPECT_TRUE(AgencyVisible("WinCalendar"));
    EXPECT_FALSE(AgencyVisible("WinGradeStandard"));
    EXPECT_FALSE(Enabled("WinDailyGradeDlg"));

    // Three days, the most recent first; the third has no second count.
    CMsg answer(63075);
    answer << uint32_t{3};
    answer << uint32_t{85} << uint32_t{100} << uint32_t{600000} << uint32_t{1234567} << uint32_t{0} << uint32_t{5} << std::string("a");
    answer << uint32_t{90} << uint32_t{100} << uint32_t{9999} << uint32_t{1000} << uint32_t{0} << uint32_t{0} << std::string("");
    answer << uint32_t{1} << uint32_t{0} << uint32_t{50000} << uint32_t{20000} << uint32_t{0} << uint32_t{0} << std::string("b");
    peer.Send(answer);
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return dialog->GetGrades().size() == 3; }));
    EXPECT_EQ(dialog->GetGrades(), (std::vector<uint8_t>{4, 1, 1}));
    EXPECT_TRUE(Enabled("WinDailyGradeDlg"));

    const CTurnoverChart* record = dialog->GetChart(CDailyGradeDlg::CHART_RECORD);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetYLabel(1), "30万");
    EXPECT_EQ(record->GetYLabel(5), "150万");
    // The three right-most points, joined by two lines.
    for (int i = 0; i < daily_grade::DAYS; ++i) EXPECT_EQ(record->IsDotShown(i), i >= 4) << i;
    for (int j = 0; j < daily_grade::DAYS - 1; ++j) EXPECT_EQ(record->IsLineShown(j), j >= 4) << j;
    // Yesterday (position 6) holds the most recent value: 123.4567 ten thousands of a 30 step.
    EXPECT_NEAR(record->DotHeight(6), CTurnoverChart::ORIGIN_Y - 123.4567f * CTurnoverChart::STEP_Y / 30.0f, 0.5f);
    EXPECT_NEAR(record->DotHeight(5), CTurnoverChart::ORIGIN_Y - 0.1f * CTurnoverChart::STEP_Y / 30.0f, 0.5f);
    std::tm yesterday = local;
    yesterday.tm_mday -= 1;
    std::mktime(&yesterday);
    EXPECT_EQ(record->GetXLabel(6), std::to_string(yesterday.tm_mon + 1) + "/" + std::to_string(yesterday.tm_mday));
    // A film chart of zeros keeps the smallest scale, its points on the axis.
    const CTurnoverChart* film = dialog->GetChart(CDailyGradeDlg::CHART_FILM);
    ASSERT_NE(film, nullptr);
    EXPECT_EQ(film->GetYLabel(1), "10万");
    EXPECT_TRUE(film->IsDotShown(6));  // a zero is still a point
    EXPECT_EQ(film->DotHeight(6), static_cast<float>(CTurnoverChart::ORIGIN_Y));

    // The record chart is shown; "Film" swaps it; the gross chart stays.
    EXPECT_TRUE(AgencyVisible("RecordTurnoverChart"));
    EXPECT_FALSE(AgencyVisible("FilmTurnoverChart"));
    ClickNamed("Film");
    EXPECT_TRUE(AgencyVisible("FilmTurnoverChart"));
    EXPECT_FALSE(AgencyVisible("RecordTurnoverChart"));
    EXPECT_TRUE(AgencyVisible("GrossTurnoverChart"));
    ClickNamed("ForwardGradeStandard");
    EXPECT_TRUE(AgencyVisible("WinGradeStandard"));
    EXPECT_FALSE(AgencyVisible("WinCalendar"));
    ClickNamed("ForwardCalendar");

    // The calendar pages back a month at a time, across the year.
    for (int back = 1; back <= 13; ++back) ClickNamed("CalendarPrevious");
    const int month = local.tm_mon == 0 ? 12 : local.tm_mon;
    const int year = local.tm_year + 1900 - 1 - (local.tm_mon == 0 ? 1 : 0);
    EXPECT_EQ(AgencyLabel("Years"), std::to_string(year) + "年" + std::to_string(month) + "月");
    auto* list = dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("CalendarList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetRowCount(), 5);
    // No grade that far back.
    for (int r = 0; r < 5; ++r)
        for (int d = 0; d < 7; ++d) EXPECT_EQ(list->GetRow(r)->cells[static_cast<size_t>(2 * d + 1)].pictureName, "") << r << d;
}

TEST_F(AgencyDialogsTest, ADamagedTurnoverAnswerDrawsEmptyCharts) {
    ASSERT_NO_FATAL_FAILURE(EnterOwn(12, 100));
    Click("Score_btn");
    peer.Expect(63074);
    ASSERT_TRUE(FramesUntilPeerDone());
    auto* dialog = dynamic_cast<CDailyGradeDlg*>(Agency()->GetDialog());
    ASSERT_NE(dialog, nullptr);
    // Forty days announced, one sent.
    peer.Send(CMsg(63075) << uint32_t{40} << uint32_t{1} << uint32_t{1} << uint32_t{20000} << uint32_t{1} << uint32_t{1}
                          << uint32_t{1} << std::string(""));
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return Enabled("WinDailyGradeDlg"); }));
    EXPECT_TRUE(dialog->GetGrades().empty());
    const CTurnoverChart* gross = dialog->GetChart(CDailyGradeDlg::CHART_GROSS);
    ASSERT_NE(gross, nullptr);
    EXPECT_EQ(gross->GetYLabel(1), "10万");
    EXPECT_EQ(gross->GetYLabel(5), "50万");
    for (int i = 0; i < daily_grade::DAYS; ++i) EXPECT_FALSE(gross->IsDotShown(i)) << i;
}

}  // namespace
