// The own agency's daily grades: line charts of the last seven days' turnover (all sales, records,
// films, magazines), a month calendar with each past day's grade, and the grading standard. One
// request when the dialog is built; everything is drawn from its one answer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MsgMapDlg.h"

namespace Ctl2D {
class CCtlBase;
class CCtlElement;
class CCtlLabel;
}

namespace daily_grade {

constexpr int DAYS = 7;
constexpr int SCALE_LINES = 5;
constexpr int ROWS = 5;
constexpr int WEEKDAYS = 7;

struct Date {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
};

// The day's grade: the first row of the grading table the day does not pass (1 to 7). A day
// with a second count of 0 has no rate and passes no row; a day that passes every row keeps 7.
uint8_t DayGrade(uint32_t turnover, uint32_t first, uint32_t second);
// The scale step of a chart (in ten thousands): the largest value / 500000 x 10 + 10; 10 for none.
uint32_t ScaleStep(const std::vector<uint32_t>& values, size_t used);
// 0 for months above 13; month 0 is December's 31.
int32_t DaysInMonth(int32_t year, int32_t month);
// 0 Sunday to 6 Saturday.
int32_t DayOfWeek(int32_t year, int32_t month, int32_t day);
// The date `back` days (0 to 28) before `today`.
Date DaysBefore(const Date& today, int32_t back);
// Days since a fixed day, for differences of dates.
int64_t DayNumber(const Date& date);

// One calendar cell: its day number and whether it belongs to the month shown.
struct CalendarCell {
    int32_t day = 0;
    bool inside = false;
};
struct Calendar {
    Date first;  // the date of the first cell
    std::array<std::array<CalendarCell, WEEKDAYS>, ROWS> cells{};
};
Calendar BuildCalendar(int32_t year, int32_t month);
// The grade index of each cell (-1 for none) for `gradeCount` grades, the most recent yesterday.
std::array<std::array<int32_t, WEEKDAYS>, ROWS> GradeCells(const Calendar& calendar, const Date& today,
                                                          size_t gradeCount);

}  // namespace daily_grade

// One line chart drawn inside its host control: date labels, a scale, seven points and the
// segments between them.
class CTurnoverChart {
public:
    static constexpr int ORIGIN_X = 66, ORIGIN_Y = 242, STEP_X = 51, STEP_Y = 44;
    static constexpr uint32_t LABEL_COLOUR = 0xFF86520E;

    // Builds the labels and pictures as children of the host (the host's tree owns them).
    explicit CTurnoverChart(Ctl2D::CCtlBase* host);
    // Values with the most recent day first; `used` of them are plotted.
    void Plot(const std::vector<uint32_t>& values, size_t used, const daily_grade::Date& today);

    Ctl2D::CCtlBase* GetHost() const { return m_pHost; }
    std::string GetXLabel(int t) const;
    std::string GetYLabel(int k) const;
    bool IsDotShown(int position) const;
    bool IsLineShown(int j) const;
    // The dot's centre height inside the host.
    float DotHeight(int position) const;

private:
    Ctl2D::CCtlBase* m_pHost = nullptr;
    Ctl2D::CCtlLabel* m_pUnitLabel = nullptr;
    std::vector<Ctl2D::CCtlLabel*> m_xLabels;
    std::vector<Ctl2D::CCtlLabel*> m_yLabels;
    std::vector<Ctl2D::CCtlLabel*> m_dots;
    std::vector<Ctl2D::CCtlLabel*> m_lines;
    std::string m_strUnit = "万";
};

class CDailyGradeDlg final : public CMsgMapDlg {
public:
    static constexpr const char* kLayout = "DodozStarDialog\\DailyGradeDlg\\DailyGradeDlg.xml";
    static constexpr const char* kFolder = "DodozStarDialog\\DailyGradeDlg\\";
    static constexpr uint16_t MSG_TURNOVER_REQ = 63074;
    static constexpr uint16_t MSG_TURNOVER_ACK = 63075;
    enum ChartKind { CHART_GROSS, CHART_RECORD, CHART_FILM, CHART_MAGAZINE, CHARTS };

    CDailyGradeDlg();
    ~CDailyGradeDlg() override;

    void RegisterHandlers() override;
    void CreateLayout() override;

    const std::vector<uint8_t>& GetGrades() const { return m_grades; }
    const CTurnoverChart* GetChart(int kind) const { return m_charts[kind].get(); }
    int32_t GetShownYear() const { return m_nYear; }
    int32_t GetShownMonth() const { return m_nMonth; }

private:
    void OnTurnoverAck(plat::CMsg& msg);
    void OnClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void ShowProductChart(int kind);
    void ShowCalendar(int32_t year, int32_t month);
    void PutGrades();

    std::unique_ptr<CTurnoverChart> m_charts[CHARTS];
    std::vector<uint8_t> m_grades;
    int32_t m_nYear = 0;
    int32_t m_nMonth = 0;
};
