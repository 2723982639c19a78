/*
 * Generates three dialog layouts as pairs of a relative path and an XML text. The Adl helpers each
 * write one kind of control and choose matching pictures, every layout function joins them into a
 * body, and AdlScreen adds the XML head and the closing tag. Positions are relative to the
 * enclosing window. Since earlier siblings are drawn on top, the order in which the strings are
 * joined decides what covers what.
 */
#include "AgencyDialogLayouts.h"

#include "ChatLayouts.h"

namespace {

// Opens the Screen element that AdlScreen closes; use the two together.
const char* const kAdlHead = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n";

// Buttons draw their picture at its own size: the small ones take the small pictures.
std::string AdlButton(const std::string& name, int x, int y, int w, int h, const std::string& caption,
                      const char* kind = "Button") {
    // The limits are inclusive: 50 still takes the small picture and 150 the mid one. A width of
    // 90 gives "buttonwide.an" and, for a check box, "buttonwideon.an" as well, so a picture must
    // exist for each width class and state in use.
    const std::string size = w <= 50 ? "small" : w <= 80 ? "" : w <= 100 ? "wide" : w <= 150 ? "mid" : "long";
    const std::string pushed = std::string(kind) == "CheckBox" ? " bgpushed=\"button" + size + "on.an\"" : "";
    return LayoutElement(kind, name, x, y, w, h,
                         "bgnormal=\"button" + size + ".an\"" + pushed + " color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string AdlLabel(const std::string& name, int x, int y, int w, const std::string& text = "",
                     const char* colour = "FFFFFFFF") {
    return LayoutElement("Label", name, x, y, w, 16, std::string("color=\"") + colour + "\" labeltext=\"" + text + "\"");
}

std::string AdlPicture(const std::string& name, int x, int y, int w, int h, const char* picture,
                       const std::string& body = "") {
    return LayoutElement("Window", name, x, y, w, h, std::string("background=\"") + picture + "\"", body);
}

// Two pictures: forename for the filled part and backname for the one behind it.
std::string AdlBar(const std::string& name, int x, int y, int w, int h) {
    return LayoutElement("ProgressBar", name, x, y, w, h, "forename=\"bar.an\" backname=\"barback.an\"");
}

std::string AdlScreen(const std::string& body) { return kAdlHead + body + "</Screen>\n"; }

}  // namespace

// Customer_Avt comes before CustomerPicture, so the figure is drawn over its frame. The frame is
// larger by 4 pixels on each side: 10 to 188 across against 14 to 184.
std::pair<std::string, std::string> AgencyCustomerLayout() {
    // The chosen customer on the left; the page's ten slots in two rows of five on the right.
    std::string body = AdlLabel("Title", 16, 10, 200, "我的顾客") +
                       AdlButton("Close", 540, 8, 50, 22, "关闭") +
                       LayoutElement("AvtShow", "Customer_Avt", 14, 40, 170, 250) +
                       AdlPicture("CustomerPicture", 10, 36, 178, 258, "frame.an") +
                       AdlLabel("Lab_CustomerName", 14, 300, 170) + AdlLabel("CustomerLevel", 14, 322, 40, "等级") +
                       AdlLabel("PlayerLevel", 56, 322, 80) + AdlBar("Pro_CustomerLevel", 14, 344, 170, 14) +
                       AdlLabel("ProductTag", 14, 368, 80, "购买商品:") + AdlLabel("CD_Lab", 14, 390, 50, "唱片", "FFF0A0C0") +
                       AdlLabel("Film_Lab", 70, 390, 50, "电影", "FFA0C0F0") +
                       AdlLabel("Magazine_Lab", 126, 390, 50, "杂志", "FFF0E080");
    for (int n = 0; n < 10; ++n) {
        const std::string k = std::to_string(n);
        // The remainder gives the column and the quotient the row: slot 7 stands at x = 200 + 2 *
        // 78 = 356, y = 40 + 186 = 226. A slot's lowest control ends at y + 176, which leaves 10
        // pixels before the next row.
        const int x = 200 + (n % 5) * 78, y = 40 + (n / 5) * 186;
        // Earlier siblings are drawn on top: the button, level and bar over the figure and its picture.
        body += AdlButton("Customer_Btn_" + k, x, y + 156, 72, 20, "选择", "CheckBox") +
                AdlLabel("CustomerLv_" + k, x, y + 120, 72) + AdlBar("Pro_CustomerLv_" + k, x, y + 138, 72, 14) +
                LayoutElement("AvtShow", "Customer_" + k, x, y, 72, 116) +
                AdlPicture("CustomerPic_" + k, x, y, 72, 116, "slot.an");
    }
    // The page row is packed tightly: the back button ends at 240, the page buttons run from 246
    // to 540 and the next button starts at 548. Page names count from 0 but captions from 1, so
    // Page_0 shows "1".
    body += AdlButton("Pre_Btn", 200, 420, 40, 22, "<");
    for (int p = 0; p < 6; ++p)
        body += AdlButton("Page_" + std::to_string(p), 246 + p * 50, 420, 44, 22, std::to_string(p + 1), "CheckBox");
    body += AdlButton("Next_Btn", 548, 420, 40, 22, ">");
    return {"DodozStarDialog\\CustomerDlg\\CustomerDlg.xml",
            AdlScreen(AdlPicture("WinMainEffect", 100, 60, 600, 460, "panel.an", body))};
}

std::pair<std::string, std::string> AgencyApproveLayout() {
    // The position in this array ties a caption to its check box: offers[1] is the text of
    // Chk_Item_1. Reordering the texts changes what a box appears to offer.
    const char* const offers[3] = {"满意值 +10  (10 M币)", "满意值 +50  (45 M币)", "满意值 +100  (80 M币)"};
    std::string body = AdlLabel("Title", 16, 12, 260, "购买满意值");
    // The boxes start at 44, 80 and 116, and the last ends at 142, above the buttons at 164.
    for (int k = 0; k < 3; ++k) body += AdlButton("Chk_Item_" + std::to_string(k), 30, 44 + k * 36, 240, 26, offers[k], "CheckBox");
    body += AdlButton("Btn_ApproveAccept", 40, 164, 90, 26, "购买") + AdlButton("Btn_ApproveClose", 170, 164, 90, 26, "关闭");
    return {"DodozStarDialog\\ApproveDlg\\ApproveDlg.xml",
            AdlScreen(AdlPicture("WinMainEffect", 250, 180, 300, 204, "panel.an", body))};
}

std::pair<std::string, std::string> AgencyDailyGradeLayout() {
    // Both chart positions use this size: starting at 30 the upper one ends at 302, and the lower
    // ones start at 306.
    const auto chart = [](const char* name, int y) { return AdlPicture(name, 6, y, 440, 272, "chart.an"); };
    std::string calendarColumns = "<Columns count=\"14\">", maskColumns = "<Columns count=\"7\">";
    // Each day takes two columns, 24 + 20 = 44, as wide as one column of the mask list. Seven days
    // make 308, the width of both lists, so a mask cell covers exactly one day; changing one width
    // means changing the other.
    for (int c = 0; c < 14; ++c) calendarColumns += c % 2 == 0 ? "<Column width=\"24\"/>" : "<Column width=\"20\"/>";
    for (int c = 0; c < 7; ++c) maskColumns += "<Column width=\"44\"/>";
    calendarColumns += "</Columns>\n";
    maskColumns += "</Columns>\n";
    std::string weekdays;
    const char* const names[7] = {"日", "一", "二", "三", "四", "五", "六"};
    // The same step of 44 and the same left edge as the lists, so each name stands over its day.
    for (int d = 0; d < 7; ++d) weekdays += AdlLabel("Weekday" + std::to_string(d), 6 + d * 44, 34, 40, names[d]);
    // The mask list comes first so that it is drawn over the days.
    const std::string calendar =
        AdlButton("CalendarPrevious", 6, 6, 30, 22, "<") + AdlLabel("Years", 110, 10, 100) +
        AdlButton("CalendarNext", 278, 6, 30, 22, ">") + weekdays +
        LayoutElement("ReportList", "CalendarMaskList", 6, 52, 308, 180, "height=\"30\"", maskColumns) +
        LayoutElement("ReportList", "CalendarList", 6, 52, 308, 180, "height=\"30\"", calendarColumns);
    // The standard page shares its rectangle with the calendar page, so only one of them is meant
    // to be visible at a time. The same holds for the record, film and magazine charts, which all
    // stand at y = 306.
    std::string standard = AdlLabel("StandardTitle", 10, 8, 280, "评分标准 (营业额 / 满意率)");
    const char* const rows[6] = {"1万 / 50%", "3万 / 70%", "50万 / 80%", "100万 / 90%", "250万 / 95%", "500万 / 100%"};
    // Grade 1 has no threshold and is written apart. The loop then names grade r + 2 in row r + 1:
    // r = 0 gives StandardRow1 with grade 2 at y = 56, and r = 5 gives StandardRow6 with grade 7
    // at y = 166.
    standard += AdlLabel("StandardRow0", 20, 34, 260, "1 级 : 其余");
    for (int r = 0; r < 6; ++r)
        standard += AdlLabel("StandardRow" + std::to_string(r + 1), 20, 56 + r * 22, 260,
                             std::to_string(r + 2) + " 级 : 达到 " + rows[r]);
    // The captions come first so that they are drawn over the charts.
    std::string body = AdlLabel("GrossTitle", 320, 36, 120, "总营业额", "FFFFD040") +
                       AdlPicture("Turnover", 320, 312, 120, 20, "LabelRecordTurnover.an") +
                       chart("GrossTurnoverChart", 30) + chart("RecordTurnoverChart", 306) + chart("FilmTurnoverChart", 306) +
                       chart("MagazineTurnoverChart", 306) +
                       AdlButton("Record", 460, 40, 90, 24, "唱片") + AdlButton("Film", 560, 40, 90, 24, "电影") +
                       AdlButton("Magazine", 660, 40, 90, 24, "杂志") +
                       AdlButton("ForwardCalendar", 460, 80, 140, 24, "评分日历") +
                       AdlButton("ForwardGradeStandard", 610, 80, 140, 24, "评分标准") +
                       AdlPicture("WinCalendar", 450, 116, 320, 240, "page.an", calendar) +
                       AdlPicture("WinGradeStandard", 450, 116, 320, 240, "page.an", standard) +
                       AdlButton("Close", 690, 548, 70, 24, "关闭");
    // The inner window fills the panel and has no background, so the panel picture shows through
    // while the controls sit one level deeper than in the other two dialogs.
    return {"DodozStarDialog\\DailyGradeDlg\\DailyGradeDlg.xml",
            AdlScreen(AdlPicture("WinMainEffect", 10, 6, 780, 584, "panel.an",
                                 LayoutElement("Window", "WinDailyGradeDlg", 0, 0, 780, 584, "", body)))};
}

// Builds the texts anew at each call. A new dialog has to be added here to reach callers that take
// the whole set.
std::vector<std::pair<std::string, std::string>> AgencyDialogLayouts() {
    return {AgencyCustomerLayout(), AgencyApproveLayout(), AgencyDailyGradeLayout()};
}
