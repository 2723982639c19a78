/*
 * Turns the server's list of daily turnover into three views: line charts of the last seven days,
 * a month calendar marked with a grade per day, and a page with the grading standard. The
 * functions in daily_grade do the arithmetic on plain values, CTurnoverChart draws one chart from
 * them, and CDailyGradeDlg connects both to the controls and the messages. CreateLayout builds the
 * charts and an ungraded calendar and then sends the request; OnTurnoverAck parses the answer,
 * plots it and stores the grades. Lists and grades share one index, where 0 is yesterday and
 * higher numbers lie further back. The shown year and month are shared state: ShowCalendar sets
 * them and clears the cells, so PutGrades has to follow it.
 */
#include "dialog/agency/DailyGradeDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/EftAnimation.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/SysInfo.h"
#include "system/TextureMgr.h"
#include "system/UIPicMngr.h"

namespace daily_grade {

namespace {

// The least turnover and the least percentage a day needs to get past this row; both must be met.
struct GradeRow {
    uint32_t turnover;
    uint32_t rate;
};
// Neither column falls from one row to the next. DayGrade stops at the first row that fails, so a
// new row has to keep this order.
constexpr GradeRow kGradeRows[] = {{10000, 50},   {30000, 70},   {500000, 80},    {1000000, 90},
                                   {2500000, 95}, {5000000, 100}, {10000000, 100}};

}  // namespace

// Climbs the table one row at a time and stops at the first one missed. Turnover 600000 with
// counts 85 and 100 gives a rate of 85: it passes 10000/50, 30000/70 and 500000/80, misses
// 1000000/90, and gets grade 4.
uint8_t DayGrade(uint32_t turnover, uint32_t first, uint32_t second) {
    const bool hasRate = second != 0;
    // Widened to 64 bits because a large count times 100 would overflow 32 bits. The division
    // drops the fraction, so 79.9 percent still misses a row that asks for 80.
    const uint64_t rate = hasRate ? uint64_t{first} * 100 / second : 0;
    uint8_t grade = 1;
    for (const GradeRow& row : kGradeRows) {
        if (turnover < row.turnover || !hasRate || rate < row.rate) return grade;
        // Passing the last row keeps the top grade: there is no picture above it.
        if (grade < std::size(kGradeRows)) ++grade;
    }
    return grade;
}

// The result keeps the largest value below the top scale line. For 1200000 it is 1200000 / 500000
// = 2, times 10, plus 10 = 30, so five lines reach 150 ten-thousands, that is 1500000.
uint32_t ScaleStep(const std::vector<uint32_t>& values, size_t used) {
    used = std::min(used, values.size());
    if (used == 0) return 10;
    const uint32_t largest = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(used));
    return largest / 500000 * 10 + 10;
}

// Month 0 falls through to 31, which is right for December; BuildCalendar relies on it when it
// asks for the month before January.
int32_t DaysInMonth(int32_t year, int32_t month) {
    if (month > 13) return 0;
    if (month == 2) return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
    return 31;
}

// January and February count as months 13 and 14 of the year before, which puts the leap day at
// the end of the counted year. For 1 March 2024 the sum is 2525, and 2525 % 7 = 5, a Friday.
int32_t DayOfWeek(int32_t year, int32_t month, int32_t day) {
    if (month == 1 || month == 2) {
        month += 12;
        year -= 1;
    }
    const int32_t sum = day + 2 * month + 3 * (month + 1) / 5 + year + year / 4 - year / 100 + year / 400 + 1;
    // The second modulo brings a negative remainder back into 0 to 6.
    return ((sum % 7) + 7) % 7;
}

// Lets the day fall below 1 and then borrows whole months. Seven days before 3 March 2024 starts
// as day -4; stepping back to February adds 29 and gives 25 February.
Date DaysBefore(const Date& today, int32_t back) {
    Date d = today;
    d.day -= back;
    while (d.day < 1) {
        d.month -= 1;
        if (d.month < 1) {
            d.month = 12;
            d.year -= 1;
        }
        // The month has already been stepped back here, so the length added is that of the month
        // being entered.
        d.day += DaysInMonth(d.year, d.month);
    }
    return d;
}

int64_t DayNumber(const Date& date) {
    // Days from the civil calendar's epoch (March-based years).
    const int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    // Rounds towards minus infinity, so that the year within the 400-year era stays in 0 to 399
    // for negative years too.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (date.month + 9) % 12;
    // Days from 1 March to the start of the month, plus the day. Counting from March puts February
    // last, so a leap day shifts no other month: April has mp 1, and 155 / 5 = 31 days lie before
    // it.
    const int64_t doy = (153 * mp + 2) / 5 + date.day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

// Fills the grid row by row from Sunday with one running day number. For March 2024 the 1st is a
// Friday (w = 5) and February has 29 days, so the count starts at 29 - 5 + 1 = 25 and the first
// row reads 25 to 29, 1, 2.
Calendar BuildCalendar(int32_t year, int32_t month) {
    Calendar calendar;
    const int32_t w = DayOfWeek(year, month, 1);
    const int32_t previous = DaysInMonth(year, month - 1);
    const int32_t length = DaysInMonth(year, month);
    int32_t running = w == 0 ? 1 : previous - w + 1;
    calendar.first = w == 0 ? Date{year, month, 1} : Date{month == 1 ? year - 1 : year, month == 1 ? 12 : month - 1, running};
    for (int r = 0; r < ROWS; ++r)
        for (int d = 0; d < WEEKDAYS; ++d) {
            const bool before = r == 0 && d < w;
            // Past the month's end the running number is not reset; subtracting the length turns
            // 32 in a 31-day month into 1.
            const bool after = !before && running > length;
            CalendarCell& cell = calendar.cells[static_cast<size_t>(r)][static_cast<size_t>(d)];
            cell.inside = !before && !after;
            cell.day = after ? running - length : running;
            // The previous month's last day in the first row is followed by the 1st.
            if (before && running == previous)
                running = 1;
            else
                ++running;
        }
    return calendar;
}

// Walks the cells in date order while g counts down. With 10 March 2024 as today and a first cell
// of 25 February, g starts at 14 - 1 = 13 and reaches 0 at 9 March. Today and later days stay at
// -1, as do days older than the grades reach.
std::array<std::array<int32_t, WEEKDAYS>, ROWS> GradeCells(const Calendar& calendar, const Date& today,
                                                          size_t gradeCount) {
    std::array<std::array<int32_t, WEEKDAYS>, ROWS> grades{};
    for (auto& row : grades) row.fill(-1);
    // g counts back from yesterday (0): the first cell's g is the days from it to today, minus 1.
    int64_t g = DayNumber(today) - DayNumber(calendar.first) - 1;
    for (int r = 0; r < ROWS && g >= 0; ++r)
        for (int d = 0; d < WEEKDAYS && g >= 0; ++d, --g)
            if (static_cast<uint64_t>(g) < gradeCount) grades[static_cast<size_t>(r)][static_cast<size_t>(d)] = static_cast<int32_t>(g);
    return grades;
}

}  // namespace daily_grade

namespace {

using daily_grade::Date;

// The tm structure counts years from 1900 and months from 0, while Date holds the calendar's own
// numbers.
Date GradeToday() {
    const std::tm now = GetLocalTimeNow();
    return Date{now.tm_year + 1900, now.tm_mon + 1, now.tm_mday};
}

// The format must take exactly two ints; a text longer than the buffer is cut off, not overrun.
std::string GradeFormat(const char* format, int a, int b) {
    char text[32];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Returns null when the label cannot be created, so callers store the result as it is and test it
// before use.
Ctl2D::CCtlLabel* GradeLabel(Ctl2D::CCtlBase* host, const plat::RECT& rect, uint32_t align) {
    auto* label = new Ctl2D::CCtlLabel();
    if (!label->Create(nullptr, &rect, nullptr, 0)) {
        delete label;
        return nullptr;
    }
    label->SetColor(CTurnoverChart::LABEL_COLOUR);
    label->SetFontName("宋体");
    label->SetFontHeight(13);
    label->SetBold();
    label->SetAlign(align);
    if (host) host->AddChild(label);
    return label;
}

// A picture of the dialog's folder at the rectangle, hidden.
Ctl2D::CCtlLabel* GradePicture(Ctl2D::CCtlBase* host, const char* file, const plat::RECT& rect) {
    // The pack is chosen before Create looks up the picture. If the picture cannot be loaded, a
    // second Create without one still yields an element that can be placed.
    SelectPack("Datas\\UI.bin");
    auto* label = new Ctl2D::CCtlLabel();
    const std::string picture = std::string(CDailyGradeDlg::kFolder) + file;
    if (!label->Create(picture.c_str(), &rect, nullptr, -1) && !label->Create(nullptr, &rect, nullptr, 0)) {
        delete label;
        return nullptr;
    }
    label->m_bStretch = 1;
    label->Show(false);
    if (host) host->AddChild(label);
    return label;
}

// Puts the first frame of a picture into a cell. A missing row or a column out of range is
// ignored; a picture without frames gives the cell an empty record.
void GradeCellPicture(Ctl2D::CCtlReportList& list, int32_t row, int32_t column, const std::string& file) {
    Ctl2D::ListRow* line = list.GetRow(row);
    if (!line || column < 0 || static_cast<size_t>(column) >= line->cells.size()) return;
    const std::string name = std::string(CDailyGradeDlg::kFolder) + file;
    const std::vector<PicRecord> frames = FindUiPicFrames(name, false);
    const PicRecord picture = frames.empty() ? PicRecord{} : frames.front();
    list.SetItemStyle(row, column, picture.handle, picture.left, picture.top, picture.right, picture.bottom,
                      picture.rectSet != 0);
    line->cells[static_cast<size_t>(column)].pictureName = name;
}

// Both tables are indexed by ChartKind and must keep its order. The gross chart has an empty
// caption because ShowProductChart is called just for the three product kinds.
constexpr const char* kGradeChartHosts[CDailyGradeDlg::CHARTS] = {"GrossTurnoverChart", "RecordTurnoverChart",
                                                                  "FilmTurnoverChart", "MagazineTurnoverChart"};
constexpr const char* kGradeCaptions[CDailyGradeDlg::CHARTS] = {"", "LabelRecordTurnover.an", "LabelFilmTurnover.an",
                                                               "LabelMagazineTurnover.an"};

}  // namespace

// Point t stands at x0 + (t + 1) * sx, and its date label starts half a step to the left to be
// centred on it. A control that could not be created still takes its place in the vector as null,
// so Plot can index by position.
CTurnoverChart::CTurnoverChart(Ctl2D::CCtlBase* host) : m_pHost(host) {
    constexpr int x0 = ORIGIN_X, y0 = ORIGIN_Y, sx = STEP_X, sy = STEP_Y;
    m_pUnitLabel = GradeLabel(host, plat::RECT{x0 - 55, y0 + 5, x0 - 5, y0 + 20}, 0);
    for (int t = 0; t < daily_grade::DAYS; ++t) {
        const int left = (t + 1) * sx + x0 - sx / 2;
        m_xLabels.push_back(GradeLabel(host, plat::RECT{left, y0 + 6, left + sx, y0 + 26}, 1));
    }
    for (int k = 1; k <= daily_grade::SCALE_LINES; ++k)
        m_yLabels.push_back(GradeLabel(host, plat::RECT{x0 - 56, y0 - k * sy - 10, x0 - 6, y0 - k * sy + 10}, 2));
    for (int i = 1; i <= daily_grade::DAYS; ++i)
        m_dots.push_back(GradePicture(host, "Dot.an", plat::RECT{x0 + i * sx - 4, y0 - 4, x0 + i * sx + 4, y0 + 4}));
    // Six segments join seven points. Their place, length and angle are set in Plot, so the
    // rectangle here gives just the unrotated size of one step.
    for (int j = 0; j < daily_grade::DAYS - 1; ++j)
        m_lines.push_back(GradePicture(host, "Line.an", plat::RECT{0, 0, sx, 2}));
}

std::string CTurnoverChart::GetXLabel(int t) const {
    return t >= 0 && t < static_cast<int>(m_xLabels.size()) && m_xLabels[static_cast<size_t>(t)] ? m_xLabels[static_cast<size_t>(t)]->GetText() : "";
}

// Scale lines count from 1 at the lowest, so line k sits in slot k - 1; the date labels count from
// 0.
std::string CTurnoverChart::GetYLabel(int k) const {
    return k >= 1 && k <= static_cast<int>(m_yLabels.size()) && m_yLabels[static_cast<size_t>(k - 1)] ? m_yLabels[static_cast<size_t>(k - 1)]->GetText() : "";
}

bool CTurnoverChart::IsDotShown(int position) const {
    const auto* dot = position >= 0 && position < static_cast<int>(m_dots.size()) ? m_dots[static_cast<size_t>(position)] : nullptr;
    return dot && dot->IsShown();
}

bool CTurnoverChart::IsLineShown(int j) const {
    const auto* line = j >= 0 && j < static_cast<int>(m_lines.size()) ? m_lines[static_cast<size_t>(j)] : nullptr;
    return line && line->IsShown();
}

// Adds back the half height that Plot takes off when it places the dot, which gives the plotted
// height again.
float CTurnoverChart::DotHeight(int position) const {
    const auto* dot = position >= 0 && position < static_cast<int>(m_dots.size()) ? m_dots[static_cast<size_t>(position)] : nullptr;
    return dot ? dot->m_fY + static_cast<float>(dot->m_rcDisplay.bottom) / 2.0f : 0.0f;
}

// Positions run from the oldest day on the left to yesterday on the right, the reverse of the
// order of the values.
void CTurnoverChart::Plot(const std::vector<uint32_t>& values, size_t used, const Date& today) {
    constexpr int x0 = ORIGIN_X, y0 = ORIGIN_Y, sx = STEP_X, sy = STEP_Y;
    // Limits the count by the list and by the seven positions; the indexing below depends on it.
    used = std::min({used, values.size(), size_t{daily_grade::DAYS}});
    for (int t = 0; t < daily_grade::DAYS; ++t) {
        // Position 0 is seven days back and position 6 is yesterday; today has no point.
        const Date d = daily_grade::DaysBefore(today, daily_grade::DAYS - t);
        if (m_xLabels[static_cast<size_t>(t)]) m_xLabels[static_cast<size_t>(t)]->SetText(GradeFormat("%d/%d", d.month, d.day));
    }
    const uint32_t step = daily_grade::ScaleStep(values, used);
    for (int k = 1; k <= daily_grade::SCALE_LINES; ++k)
        if (m_yLabels[static_cast<size_t>(k - 1)])
            m_yLabels[static_cast<size_t>(k - 1)]->SetText(std::to_string(k * step) + m_strUnit);
    std::vector<float> heights(daily_grade::DAYS, 0.0f);
    // A short list fills the chart from the right. With 3 values the first position is 4, and
    // positions 4, 5 and 6 take values 2, 1 and 0.
    const int firstShown = daily_grade::DAYS - static_cast<int>(used);
    for (int i = firstShown; i < daily_grade::DAYS; ++i) {
        // Converts to ten-thousands, the unit of the scale. 1200000 becomes 120; at a step of 30
        // that is 4 lines of 44 pixels, so the point lies 176 above the origin, at 242 - 176 = 66.
        const float w = static_cast<float>(values[static_cast<size_t>(daily_grade::DAYS - 1 - i)]) * 0.0001f;
        heights[static_cast<size_t>(i)] = static_cast<float>(y0) - w * sy / static_cast<float>(step);
        Ctl2D::CCtlLabel* dot = m_dots[static_cast<size_t>(i)];
        if (!dot) continue;
        // Only the height moves; the dot stays over its date.
        dot->m_fY = heights[static_cast<size_t>(i)] - static_cast<float>(dot->m_rcDisplay.bottom) / 2.0f;
        dot->Show(true);
    }
    for (int j = firstShown; j + 1 < daily_grade::DAYS; ++j) {
        Ctl2D::CCtlLabel* line = m_lines[static_cast<size_t>(j)];
        if (!line) continue;
        const float cx = static_cast<float>(x0 + (j + 1) * sx), cy = heights[static_cast<size_t>(j)];
        const float rise = heights[static_cast<size_t>(j + 1)] - cy;
        const float angle = std::atan2(rise, static_cast<float>(sx));
        line->m_fX = cx;
        // The line picture is 2 high and turns about its left end at half that height, so starting
        // one pixel higher puts its middle on the point.
        line->m_fY = cy - 1;
        // Stretches the one-step picture to the length of the slope. A rise of 51 over a step of
        // 51 is 45 degrees and needs a factor of about 1.41. The step is positive, so the cosine
        // is never negative.
        line->m_fScaleX = 1.0f / std::cos(angle);
        line->m_fRotPivotX = 0;
        line->m_fRotPivotY = 1;
        const plat::D3DXVECTOR3 axis(0, 0, 1);
        plat::D3DXQuaternionRotationAxis(&line->m_qRotation, &axis, angle);
        line->Show(true);
    }
}

CDailyGradeDlg::CDailyGradeDlg() = default;

CDailyGradeDlg::~CDailyGradeDlg() = default;

void CDailyGradeDlg::RegisterHandlers() {
    MapMessage(MSG_TURNOVER_ACK, &CDailyGradeDlg::OnTurnoverAck);
    AddLockControl("WinDailyGradeDlg");
    SetEffectFlags(true, true, true);
}

// The layout has to exist before controls are bound or looked up, and the charts before the
// request goes out, since its answer is drawn on them.
void CDailyGradeDlg::CreateLayout() {
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateDialogScreen(kLayout, false);
    BindClick("Close", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    for (const char* name : {"Record", "Film", "Magazine", "ForwardCalendar", "ForwardGradeStandard", "CalendarPrevious",
                             "CalendarNext"})
        BindClick(name, this, &CDailyGradeDlg::OnClick);
    // The picture folder is shared state: SwapPicFolder returns the previous one, which has to be
    // put back after the charts are built.
    const std::string previousFolder = SwapPicFolder(kFolder);
    // A chart whose host is absent from the layout stays null, and OnTurnoverAck skips it.
    for (int kind = 0; kind < CHARTS; ++kind)
        if (Ctl2D::CCtlBase* host = FindControl(kGradeChartHosts[kind])) m_charts[kind] = std::make_unique<CTurnoverChart>(host);
    SwapPicFolder(previousFolder);
    const Date today = GradeToday();
    ShowCalendar(today.year, today.month);
    ShowControl("WinCalendar", true);
    HideControl("WinGradeStandard");
    SendRequest(plat::CMsg(MSG_TURNOVER_REQ), 0);
}

void CDailyGradeDlg::OnTurnoverAck(plat::CMsg& msg) {
    uint32_t days = 0;
    CMsgReadU32(msg, days);
    // Each day is six counts and a text of at least its length field.
    if (msg.IsBad() || days > msg.GetRemaining() / 26) {
        LOG_WARNING("CDailyGradeDlg::OnMessage", "damaged turnover list ignored");
        // With no days the rest of the handler still runs, so the charts get their dates and a
        // scale and the calendar gets no grades.
        days = 0;
    }
    std::vector<uint32_t> lists[CHARTS];
    std::vector<uint8_t> grades;
    for (uint32_t d = 0; d < days; ++d) {
        uint32_t first = 0, second = 0, turnover[CHARTS] = {};
        CMsgReadU32(msg, first);
        CMsgReadU32(msg, second);
        for (uint32_t& value : turnover) CMsgReadU32(msg, value);
        // The text is not used but has to be read to bring the message to the next day's counts.
        std::string unused;
        msg >> unused;
        // Leaves before anything of a half-read day is stored, so the lists and the grades stay
        // equally long.
        if (msg.IsBad()) break;
        for (int kind = 0; kind < CHARTS; ++kind) lists[kind].push_back(turnover[kind]);
        grades.push_back(daily_grade::DayGrade(turnover[CHART_GROSS], first, second));
    }
    if (msg.IsBad()) {
        LOG_WARNING("CDailyGradeDlg::OnMessage", "damaged turnover list ignored");
        // One unreadable day discards the days before it too; nothing is drawn from a partial
        // list.
        for (auto& list : lists) list.clear();
        grades.clear();
    }
    m_grades = grades;
    const Date today = GradeToday();
    const std::string previousFolder = SwapPicFolder(kFolder);
    // The charts take at most the seven most recent days, while m_grades keeps the whole list for
    // the calendar.
    for (int kind = 0; kind < CHARTS; ++kind)
        if (m_charts[kind]) m_charts[kind]->Plot(lists[kind], std::min<size_t>(lists[kind].size(), daily_grade::DAYS), today);
    SwapPicFolder(previousFolder);
    ShowProductChart(CHART_RECORD);
    PutGrades();
}

void CDailyGradeDlg::OnClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const std::string name = source->GetName();
    if (name == "Record") {
        ShowProductChart(CHART_RECORD);
    } else if (name == "Film") {
        ShowProductChart(CHART_FILM);
    } else if (name == "Magazine") {
        ShowProductChart(CHART_MAGAZINE);
    } else if (name == "ForwardCalendar" || name == "ForwardGradeStandard") {
        // One comparison is true and the other false, so one page opens as the other closes.
        ShowControl("WinCalendar", name == "ForwardCalendar");
        ShowControl("WinGradeStandard", name == "ForwardGradeStandard");
    } else if (name == "CalendarPrevious") {
        // Steps over the turn of the year: from January 2024 to December 2023. The grades are put
        // back afterwards because ShowCalendar has deleted the rows that held them.
        ShowCalendar(m_nMonth == 1 ? m_nYear - 1 : m_nYear, m_nMonth == 1 ? 12 : m_nMonth - 1);
        PutGrades();
    } else if (name == "CalendarNext") {
        ShowCalendar(m_nMonth == 12 ? m_nYear + 1 : m_nYear, m_nMonth == 12 ? 1 : m_nMonth + 1);
        PutGrades();
    }
}

void CDailyGradeDlg::ShowProductChart(int kind) {
    // Starts at the record chart, so the gross chart keeps its state while one of the three
    // product charts is shown.
    for (int k = CHART_RECORD; k < CHARTS; ++k) ShowControl(kGradeChartHosts[k], k == kind);
    const std::string previousFolder = SwapPicFolder(kFolder);
    SetControlPicture("Turnover", std::string(kFolder) + kGradeCaptions[kind]);
    SwapPicFolder(previousFolder);
}

// Draws the dates without grades. In CalendarList each weekday has two columns, 2 * d for the date
// and 2 * d + 1 for the grade; CalendarMaskList has one column per weekday.
void CDailyGradeDlg::ShowCalendar(int32_t year, int32_t month) {
    m_nYear = year;
    m_nMonth = month;
    SetLabelText("Years", GradeFormat("%d年%d月", year, month));
    auto* list = dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("CalendarList"));
    auto* mask = dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("CalendarMaskList"));
    if (list) list->DeleteAllItems();
    if (mask) mask->DeleteAllItems();
    SelectPack("Datas\\UI.bin");
    const std::string previousFolder = SwapPicFolder(kFolder);
    const daily_grade::Calendar calendar = daily_grade::BuildCalendar(year, month);
    for (int r = 0; r < daily_grade::ROWS; ++r) {
        if (list) list->InsertItem(r, "");
        if (mask) mask->InsertItem(r, "");
        for (int d = 0; d < daily_grade::WEEKDAYS; ++d) {
            const daily_grade::CalendarCell& cell = calendar.cells[static_cast<size_t>(r)][static_cast<size_t>(d)];
            uint32_t colour = d == 0 || d == 6 ? 0xFFFF0000u : 0xFFFFFFFFu;
            // Lowers just the alpha byte, from 0xFF to 0xDF, so days of the neighbouring months
            // keep their colour but look fainter.
            if (!cell.inside) colour -= 0x20000000u;
            if (list) {
                list->SetItemTextEx(r, 2 * d, (" " + std::to_string(cell.day)).c_str(), nullptr, colour);
                GradeCellPicture(*list, r, 2 * d, cell.inside ? "Date.an" : "empty.an");
            }
            // The mask is the reverse of the date pictures: it covers the cells outside the month
            // and leaves those inside open.
            if (mask) GradeCellPicture(*mask, r, d, cell.inside ? "empty.an" : "DateMask.an");
        }
    }
    SwapPicFolder(previousFolder);
}

// Rebuilds the calendar from the stored year and month, so its cells match the rows ShowCalendar
// inserted. Before the answer arrives m_grades is empty and no cell gets a picture.
void CDailyGradeDlg::PutGrades() {
    auto* list = dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("CalendarList"));
    if (!list) return;
    const auto cells = daily_grade::GradeCells(daily_grade::BuildCalendar(m_nYear, m_nMonth), GradeToday(), m_grades.size());
    for (int r = 0; r < daily_grade::ROWS; ++r)
        for (int d = 0; d < daily_grade::WEEKDAYS; ++d) {
            const int32_t g = cells[static_cast<size_t>(r)][static_cast<size_t>(d)];
            // GradeCells yields indexes below the grade count or -1, so the lookup stays in range.
            // The grade itself names the picture: grade 4 shows "4.an".
            if (g >= 0) GradeCellPicture(*list, r, 2 * d + 1, std::to_string(m_grades[static_cast<size_t>(g)]) + ".an");
        }
}
