/*
 * Generates the layouts of the agency's facility windows, and one small tip, as pairs of a
 * relative path and an XML text. The Fac helpers write single controls, larger functions join them
 * into windows, and the public functions put these windows under one Screen element. Where a
 * speed-up window is needed it comes first, because earlier siblings are drawn on top and take the
 * clicks. Lists, their headings and the buttons laid over their rows are separate elements, so
 * their widths and row heights must agree.
 */
#include "AgencyFacilityLayouts.h"

#include <string>

#include "AgencyLayouts.h"
#include "ChatLayouts.h"

namespace {

using namespace agency_facility_layout;

// Whatever the width, the picture is the same "button.an"; w sets the element's size.
std::string FacButton(const std::string& name, int x, int y, int w, const std::string& caption) {
    return LayoutElement("Button", name, x, y, w, 24,
                         "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

// A button that shows whether it takes a press: grey while disabled (the scout's sign buttons, locked
// while a signing is out or for a star already held).
std::string FacGreyingButton(const std::string& name, int x, int y, int w, const std::string& caption) {
    // The extra bggray picture is what sets this apart from FacButton, which has no look of its
    // own for the disabled state.
    return LayoutElement("Button", name, x, y, w, 24,
                         "bgnormal=\"button.an\" bggray=\"gray.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string FacLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 16, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

// The count is taken from the list itself, so it can't disagree with the columns written: {110,
// 60} gives count="2" and two Column elements.
std::string FacColumns(std::initializer_list<int> widths) {
    std::string columns = "<Columns count=\"" + std::to_string(widths.size()) + "\">";
    for (int w : widths) columns += "<Column width=\"" + std::to_string(w) + "\"/>";
    return columns + "</Columns>\n";
}

// One sub-button per line of the star list, a row apart.
// The captions are in the pictures ("record.an" and so on).
std::string FacLineButtons(const std::string& name, int k, const std::string& picture) {
    // One element stands for kStarLines buttons. The interval is the gap between them, so height
    // plus interval makes exactly one list row and every button stays 4 pixels below the top of
    // its line. k picks the x position from kLineButtonX and must be a valid index there.
    return LayoutElement("ComboButton", name, kLineButtonX[k], kStarListY + 4, kLineButtonW, kLineButtonH,
                         "bgnormal=\"" + picture + "\" color=\"FFFFFFFF\" labeltext=\"\" combonum=\"" +
                             std::to_string(kStarLines) + "\" interval=\"" + std::to_string(kStarRowHeight - kLineButtonH) +
                             "\"");
}

// ProduceTimeList opens downwards from y = 56 to 216, across the output, cost and profit values.
// It is joined before those labels so that it covers them while it is open. Its one column of 120
// leaves 10 pixels of the list's width free.
std::string ManufactureSettings() {
    std::string body = FacLabel("SettingTitle", 12, 8, 200, "生产设置") +
                       LayoutElement("Window", "Product", 20, 34, 72, 36, "background=\"Word1.an\"") +
                       FacLabel("TimeTag", 110, 36, 60, "时间") + FacLabel("ProduceTime", 170, 36, 90) +
                       FacButton("Dropdown", 262, 32, 40, "选择") +
                       LayoutElement("ReportList", "ProduceTimeList", 170, 56, 130, 160, "height=\"20\" background=\"listback.an\"",
                                     FacColumns({120})) +
                       FacLabel("OutputTag", 110, 80, 60, "产量") + FacLabel("ProduceOutput", 170, 80, 120) +
                       FacLabel("CostTag", 110, 110, 60, "成本") + FacLabel("ProduceCost", 170, 110, 120) +
                       FacLabel("ProfitTag", 110, 140, 60, "销售额") + FacLabel("ProduceProfit", 170, 140, 120) +
                       FacButton("SettingEnter", 60, 226, 80, "确定") + FacButton("SettingCancel", 180, 226, 80, "取消");
    // A top-level window, so this position is on the screen and not inside the manufacture window.
    return LayoutElement("Window", "WinSettingDlg", 240, 150, 320, 260, "background=\"settings.an\"", body);
}

std::string ManufactureMain() {
    std::string body = FacLabel("Title", 12, 8, 200, "明星生产");
    const char* heads[] = {"明星", "等级", "状态", "唱片", "电影", "杂志", "产品", "剩余时间", "产量"};
    // The same nine widths are given again to StarList below and add up to its width of 550.
    // Change both places together, or the headings no longer stand over their columns.
    const int widths[] = {90, 50, 50, 40, 40, 40, 60, 120, 60};
    int x = kStarListX;
    // Each heading is 2 pixels narrower than its column on either side. x moves on by the full
    // width: the product heading, after 90 + 50 + 50 + 3 * 40, starts 312 pixels from the list's
    // left edge.
    for (int c = 0; c < 9; ++c) {
        body += FacLabel("Head" + std::to_string(c), x + 2, 26, widths[c] - 4, heads[c]);
        x += widths[c];
    }
    // Earlier siblings are drawn on top: the buttons and bars over the list.
    body += FacLineButtons("Record", 0, "record.an") + FacLineButtons("Film", 1, "film.an") +
            FacLineButtons("Magazine", 2, "magazine.an") + FacLineButtons("SpeedUp", 2, "speedup.an");
    // One bar for each line, 24 pixels below the top of its row. It starts 20 pixels into the
    // product column (310 + 20) and ends 20 pixels into the output column (490 + 20), passing
    // under the remaining time.
    for (int line = 0; line < kStarLines; ++line)
        body += LayoutElement("ProgressBar", "Progress" + std::to_string(line), kStarListX + 330,
                              kStarListY + line * kStarRowHeight + 24, 180, 5, "forename=\"bar.an\" backname=\"barback.an\"");
    // Last of the overlapping parts, so it lies behind the line buttons and bars. The height is
    // exactly kStarLines rows, which keeps the buttons and rows in step.
    body += LayoutElement("ReportList", "StarList", kStarListX, kStarListY, 550, kStarLines * kStarRowHeight,
                          "height=\"" + std::to_string(kStarRowHeight) + "\" background=\"listback.an\"",
                          FacColumns({90, 50, 50, 40, 40, 40, 60, 120, 60}));
    // The page controls stand at a fixed y, so a larger kStarLines or kStarRowHeight needs them
    // moved down and the window made taller.
    body += FacButton("Previous", 200, 210, 70, "上一页") + FacLabel("Page", 290, 214, 40) +
            FacButton("Next", 340, 210, 70, "下一页") + FacButton("Close", 620, 210, 80, "关闭");
    return LayoutElement("Window", "WinManufactureDlg", kManufactureX, kManufactureY, 720, 250, "background=\"panel.an\"",
                         body);
}

// The scout's four candidate slots side by side.
std::string DetectorSlot(int slot) {
    // The slot number ends each control name, so the same code serves all four slots: slot 2 has
    // StarName_2 and Buy_2.
    const std::string n = std::to_string(slot);
    // Slots are 164 wide and 172 apart, which leaves gaps of 8. Slot 3 starts at 528 and ends at
    // 692, inside the 720-pixel window.
    const int x = 12 + slot * 172;
    std::string body = LayoutElement("AvtShow", "Show_" + n, 6, 6, 150, 170) + FacLabel("StarName_" + n, 6, 180, 150);
    // Captions and name stems are paired by index. For slot 2 and k = 1 the caption is TagYanJi_2
    // and the value YanJi_2, both at y = 218.
    const char* tags[4] = {"歌艺", "演技", "舞蹈", "成长"};
    const char* names[4] = {"GeYi_", "YanJi_", "WuDao_", "ChengZhang_"};
    for (int k = 0; k < 4; ++k)
        body += FacLabel(std::string("Tag") + names[k] + n, 6, 200 + k * 18, 40, tags[k]) +
                FacLabel(names[k] + n, 50, 200 + k * 18, 60);
    // The last value line ends at 254 + 16 = 270, so the button at 276 is clear of it.
    body += FacGreyingButton("Buy_" + n, 40, 276, 80, "签约");
    return LayoutElement("Window", "StarAvatar_" + n, x, 40, 164, 306, "background=\"slot.an\"", body);
}

std::string DetectorMain() {
    std::string body = FacLabel("Title", 12, 8, 120, "星探") + FacLabel("LevelTag", 140, 8, 50, "等级") +
                       FacLabel("CurLv", 190, 8, 40) + FacLabel("NextTag", 250, 8, 90, "下次汇报") +
                       FacLabel("NextTime", 340, 8, 90);
    // These positions are relative to the Limit window, which holds the upgrade's remaining time
    // and its speed-up button so that they can be shown or hidden as one.
    const std::string limit = FacLabel("LimitTag", 4, 4, 70, "升级中") + FacLabel("Time", 76, 4, 80) +
                              FacButton("SpeedUp", 160, 0, 60, "加速");
    // Overlaps the Update button and is joined before it, so it lies in front while visible.
    body += LayoutElement("Window", "Limit", 440, 352, 230, 26, "", limit);
    body += FacButton("Update", 440, 354, 90, "升级星探");
    // Has the same rectangle as Update and comes after it, so the button keeps its clicks.
    body += LayoutElement("Window", "UpdateTip", 440, 354, 90, 24, "tip_xml=\"AgencyTip.xml\"");
    body += FacButton("Submit", 250, 354, 150, "立即汇报 (200M币)") + FacButton("Close", 620, 8, 80, "关闭");
    // The slots end at y = 40 + 306 = 346, above the row of controls that starts at 352.
    for (int slot = 0; slot < 4; ++slot) body += DetectorSlot(slot);
    return LayoutElement("Window", "WinDetectorDlg", 40, 60, 720, 390, "background=\"panel.an\"", body);
}

}  // namespace

// The speed-up window, the settings window and the main window are siblings under Screen, not
// nested, so each has a screen position of its own.
std::pair<std::string, std::string> AgencyManufactureLayout() {
    // The two inner windows first: they are drawn over the main one.
    return {"DodozStarDialog\\ManufactureDlg\\ManufactureDlg.xml",
            "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" + AgencySpeedUpWindow(280, 120) +
                ManufactureSettings() + ManufactureMain() + "</Screen>\n"};
}

std::pair<std::string, std::string> AgencyDetectorLayout() {
    return {"DodozStarDialog\\DetectorDlg\\DetectorDlg.xml",
            "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" + AgencySpeedUpWindow(280, 120) + DetectorMain() +
                "</Screen>\n"};
}

// The tip_xml attributes in the layouts name this file without its folder. Its root is a bare Tip
// element of 240 x 18, with no Screen around it.
std::pair<std::string, std::string> AgencyTipLayout() {
    return {"Tips\\AgencyTip.xml", "<Tip x=\"0\" y=\"0\" w=\"240\" h=\"18\"/>"};
}

// Upgrade, UpgradeTip and Timer share one rectangle, in that order from front to back, so the
// timer picture comes into view once the button is hidden. RDTip pairs with ResearchAndDevelopment
// in the same way. The list's columns, 10 + 250 + 160, fill its width of 420.
std::pair<std::string, std::string> AgencyResearchRoomLayout() {
    // The tips sit behind their buttons: earlier siblings take the clicks.
    std::string body = FacLabel("Title", 12, 8, 120, "研发室") + FacLabel("LevelTag", 140, 8, 50, "等级") + FacLabel("Level", 190, 8, 40) +
                       FacButton("Upgrade", 240, 4, 90, "升级研发室") +
                       LayoutElement("Window", "UpgradeTip", 240, 4, 90, 24, "tip_xml=\"AgencyTip.xml\"") +
                       LayoutElement("Window", "Timer", 240, 4, 90, 24, "background=\"timer.an\"") +
                       FacLabel("UpgradeTimer", 340, 8, 80) + FacButton("UpgradeSpeedUp", 430, 4, 60, "加速") +
                       FacButton("Close", 620, 4, 80, "关闭") +
                       LayoutElement("ReportList", "TechnologyList", 12, 40, 420, 300, "height=\"30\" background=\"listback.an\"",
                                     FacColumns({10, 250, 160})) +
                       FacLabel("DescTag", 450, 44, 60, "效果") + FacLabel("Description", 510, 44, 200) +
                       FacLabel("MoneyTag", 450, 70, 60, "费用") + FacLabel("Money", 510, 70, 200) +
                       FacLabel("TimeTag", 450, 96, 60, "时间") + FacLabel("Time", 510, 96, 200) +
                       FacButton("ResearchAndDevelopment", 520, 126, 100, "研发") +
                       LayoutElement("Window", "RDTip", 520, 126, 100, 24, "tip_xml=\"AgencyTip.xml\"") +
                       FacLabel("RunTag", 450, 200, 100, "正在研发") + LayoutElement("Window", "Icon", 450, 224, 48, 48, "") +
                       FacLabel("TechnologyName", 506, 230, 200) + FacLabel("RemainingTime", 506, 254, 120) +
                       FacButton("SpeedUp", 470, 290, 80, "加速") + FacButton("Cancel", 580, 290, 80, "取消研发");
    // The speed-up window starts at (280, 120), within the area of the research room window, and
    // so has to come first.
    return {"DodozStarDialog\\ResearchRoomDlg\\ResearchRoomDlg.xml",
            "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" + AgencySpeedUpWindow(280, 120) +
                LayoutElement("Window", "WinResearchRoomDlg", 40, 60, 720, 360, "background=\"panel.an\"", body) +
                "</Screen>\n"};
}

std::pair<std::string, std::string> AgencyRankLayout() {
    // Unlike FacButton this writes a CheckBox with a fixed width of 90 and a fixed y, for the two
    // rankings that are chosen between.
    const auto check = [](const char* name, int x, const char* caption) {
        return LayoutElement("CheckBox", name, x, 34, 90, 24,
                             std::string("bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"") + caption + "\"");
    };
    std::string body = FacLabel("Title", 12, 8, 120, "排行榜") + check("Btn_RankLevel", 20, "等级排行") +
                       check("Btn_RankSell", 120, "销售排行") + FacButton("Btn_RankRef", 220, 34, 60, "刷新") +
                       FacButton("Btn_RankCancel", 340, 6, 60, "关闭") + FacLabel("Lab_RankLevelTitle", 260, 66, 100, "等级");
    // Five buttons in one place with a placeholder caption. They overlap completely, so the first
    // of them is in front while all are visible.
    for (const char* name : {"Btn_RankAll", "Btn_RankMonth", "Btn_RankWeek", "Btn_RankDay", "Btn_RankFriends"})
        body += FacButton(name, 300, 34, 60, "--");
    // The medals stand where the first three numbers would.
    for (int m = 0; m < 3; ++m)
        body += LayoutElement("Window", "Lab_RankNo" + std::to_string(m), 26, 88 + m * 24, 22, 22,
                              "background=\"medal" + std::to_string(m) + ".an\"");
    for (int line = 0; line < 10; ++line) {
        const std::string n = std::to_string(line);
        const int y = 90 + line * 24;
        body += FacLabel("Lab_RankList_No_" + n, 16, y, 40) + FacLabel("Lab_RankList_Name_" + n, 70, y, 170) +
                FacLabel("Lab_RankList_Money_" + n, 250, y, 130);
    }
    // A separate line below the ten, at y = 340, with the same three columns as the lines above.
    body += FacLabel("Lab_RankList_NoName_No", 16, 340, 40) + FacLabel("Lab_RankList_NoName_Name", 70, 340, 170) +
            FacLabel("Lab_RankList_NoName_Money", 250, 340, 130) + FacButton("Btn_RankPrePage", 90, 370, 70, "上一页") +
            FacLabel("Lab_RankPage", 170, 374, 60) + FacButton("Btn_RankNextPage", 240, 370, 70, "下一页");
    return {"DodozStarDialog\\RankDlg\\RankDlg.xml",
            "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                LayoutElement("Window", "WinMainEffect", 200, 80, 410, 404, "background=\"panel.an\"", body) + "</Screen>\n"};
}

// The upgrade button, its tip and the timer picture are stacked in one rectangle here too, with
// the button in front.
std::pair<std::string, std::string> AgencyAcademyLayout() {
    std::string body = FacLabel("Title", 12, 8, 100, "明星学院") + FacLabel("LevelTag", 120, 8, 50, "等级") + FacLabel("Level", 170, 8, 40) +
                       FacButton("Upgrade", 220, 4, 90, "升级学院") +
                       LayoutElement("Window", "UpgradeTip", 220, 4, 90, 24, "tip_xml=\"AgencyTip.xml\"") +
                       LayoutElement("Window", "Timer", 220, 4, 90, 24, "background=\"timer.an\"") +
                       FacLabel("UpgradeTimer", 320, 8, 80) + FacButton("UpgradeSpeedUp", 410, 4, 60, "加速") +
                       FacButton("Close", 620, 4, 80, "关闭") + FacLabel("Tip", 12, 32, 600);
    const char* heads[] = {"", "明星", "等级", "状态", "进度", "时间", "剩余", "经验"};
    // Repeated in the columns of StarList below. The sum is 530, the list's width, and both start
    // at x = 12, so each heading stands exactly over its column. The first column has no caption.
    const int widths[] = {10, 100, 60, 60, 60, 70, 100, 70};
    int x = 12;
    for (int c = 0; c < 8; ++c) {
        body += FacLabel("Head" + std::to_string(c), x, 56, widths[c], heads[c]);
        x += widths[c];
    }
    // Five buttons, 22 high with gaps of 8, repeat every 30 pixels like the list's rows. The first
    // is at 78, 4 below the list's top, and the fourth at 78 + 3 * 30 = 168. They stand to the
    // right of the list, which ends at 542.
    body += LayoutElement("ComboButton", "Stop", 548, 78, 60, 22,
                          "bgnormal=\"stop.an\" color=\"FFFFFFFF\" labeltext=\"\" combonum=\"5\" interval=\"8\"");
    // 150 / 30 gives five rows, as many as there are stop buttons; change the two together.
    body += LayoutElement("ReportList", "StarList", 12, 74, 530, 150, "height=\"30\" background=\"listback.an\"",
                          FacColumns({10, 100, 60, 60, 60, 70, 100, 70}));
    body += FacButton("Previous", 12, 240, 70, "上一页") + FacLabel("Page", 90, 244, 40) + FacButton("Next", 130, 240, 70, "下一页") +
            FacButton("SelectAll", 220, 240, 70, "全选") + FacButton("StopAll", 300, 240, 90, "全部停止") +
            FacButton("NormalClassroom", 420, 240, 120, "普通教室") + FacButton("EfficientClassroom", 560, 240, 120, "高效教室");
    // The classroom is a window of its own with positions relative to it. Its list's columns, 110
    // + 60 + 80 + 80, fill the width of 330, and its height holds five rows of 30.
    std::string room = FacLabel("RoomTitle", 12, 8, 200, "教室") +
                       LayoutElement("ReportList", "ClassroomStarList", 12, 30, 330, 150, "height=\"30\" background=\"listback.an\"",
                                     FacColumns({110, 60, 80, 80})) +
                       // The buttons' picture is 80 wide whatever their size.
                       FacLabel("HoursTag", 12, 192, 44, "时间") + FacButton("TimeDown", 56, 188, 80, "-") +
                       FacLabel("StudyTime", 140, 192, 40) + FacButton("TimeUp", 184, 188, 80, "+") +
                       FacLabel("MoneyTag", 268, 192, 30, "星币") + FacLabel("Money", 298, 192, 60) +
                       FacButton("Study", 70, 224, 90, "开始学习") + FacButton("ClassroomClose", 190, 224, 90, "关闭");
    // From front to back: speed-up, classroom, academy. The classroom covers x 220 to 580 and y
    // 120 to 380, across much of the academy window, so putting it later would hide it behind that
    // window.
    return {"DodozStarDialog\\AcademyDlg\\AcademyDlg.xml",
            "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" + AgencySpeedUpWindow(280, 120) +
                LayoutElement("Window", "WinClassroom", 220, 120, 360, 260, "background=\"settings.an\"", room) +
                LayoutElement("Window", "WinAcademyDlg", 40, 60, 720, 280, "background=\"panel.an\"", body) + "</Screen>\n"};
}
