/*
 * Generates the XML of the agency screen and the help dialog as strings, each paired with the path
 * it is stored under. One table of button rectangles, in screen coordinates, feeds both the markup
 * and AgencyControlCentre, so a moved button keeps its drawing and its click point together. Small
 * helpers write single elements, larger ones join them into windows, and AgencyScreenLayout puts
 * the windows in stacking order. AgencyLayouts then adds the facility, record and other dialogs
 * built elsewhere to form the full set.
 */
#include "AgencyLayouts.h"

#include <string>

#include "AgencyDialogLayouts.h"
#include "AgencyFacilityLayouts.h"
#include "AgencyRecordLayout.h"
#include "ChatLayouts.h"

namespace {

// One clickable control: (x, y) is its top left corner and the caption becomes its labeltext. Only
// buttons and check buttons live in this table; labels, pictures and bars are placed directly
// where they are used.
struct AgencyPlace {
    std::string name;
    int x, y, w, h;  // on the screen
    std::string caption;
};

// The button bar, the header's buttons and the help dialog's, in screen coordinates.
const std::vector<AgencyPlace>& AgencyButtons() {
    // Built once, on the first call, and constant afterwards, so the pointers FindAgencyButton
    // hands out stay valid for the rest of the run.
    static const std::vector<AgencyPlace> buttons = [] {
        std::vector<AgencyPlace> list;
        const char* const bar[][2] = {{"Develop_btn", "研发"}, {"School_btn", "学院"}, {"Detective_btn", "星探"},
                                      {"Client_btn", "顾客"},  {"Score_btn", "评分"},  {"Record_btn", "档案"},
                                      {"RecordUp_btn", "升级"}, {"REC_btn", "生产"},   {"Rank_btn", "排行"},
                                      {"BuyApprove", "满意"},  {"Friend_btn", "好友"}};
        // Eleven buttons of width 66 at a step of 70 leave gaps of 4. The last one starts at 10 +
        // 10 * 70 = 710 and ends at 776, inside the 800 wide bar; a twelfth would start at 780 and
        // run past its edge.
        int x = 10;
        for (const auto& b : bar) {
            list.push_back({b[0], x, 562, 66, 26, b[1]});
            x += 70;
        }
        list.push_back({"Help_btn", 560, 8, 50, 24, "帮助"});
        list.push_back({"Music_On", 614, 8, 40, 24, "音乐"});
        list.push_back({"Music_Off", 656, 8, 40, 24, "静音"});
        list.push_back({"Close_btn", 740, 8, 52, 24, "关闭"});
        list.push_back({"Shop_btn", 700, 40, 52, 24, "商店"});
        list.push_back({"Back_btn", 700, 70, 92, 24, "回到我的公司"});
        list.push_back({"Up_btn", 700, 100, 92, 24, "公司升级"});
        list.push_back({"Pre_btn", 10, 512, 40, 36, "<"});
        list.push_back({"Next_btn", 750, 512, 40, 36, ">"});
        // The seven check buttons share the step of 98 with the friends' labels and figures in
        // AgencyScreenLayout. The last runs from 688 to 744, just short of "Next_btn" at 750.
        for (int i = 0; i < 7; ++i) list.push_back({"FriendCheck_" + std::to_string(i), 100 + i * 98, 526, 56, 20, "拜访"});
        // The step of 78 is that of the shelves in AgencyShelves, so each harvest button stands
        // above its own shelf: shelf 2 starts at 162 and its button at 170. The buttons end at y
        // 382, right above the shelf window at 384.
        for (int i = 0; i < 10; ++i) list.push_back({"Produce_" + std::to_string(i), 14 + i * 78, 356, 50, 26, "收获"});
        // The help dialog's buttons are also given on the screen, although its window starts at
        // (200, 100). AgencyHelpLayout subtracts that origin.
        list.push_back({"Btn_HelpPre", 230, 460, 80, 26, "上一页"});
        list.push_back({"Btn_HelpNext", 490, 460, 80, 26, "下一页"});
        list.push_back({"Btn_HelpClose", 360, 460, 80, 26, "关闭"});
        // These three belong to "Win_HelpStudy" at (580, 230), so "Left_btn" ends up at (80, 40)
        // inside it.
        list.push_back({"Left_btn", 660, 270, 30, 24, "<"});
        list.push_back({"Right_btn", 750, 270, 30, 24, ">"});
        list.push_back({"HelpStudy_btn", 660, 310, 120, 26, "帮助学习"});
        return list;
    }();
    return buttons;
}

// Exact, case-sensitive match by linear search; null for a name that is not in the table.
const AgencyPlace* FindAgencyButton(const std::string& name) {
    for (const AgencyPlace& b : AgencyButtons())
        if (b.name == name) return &b;
    return nullptr;
}

// A button placed inside a window whose origin is (ox, oy).
std::string AgButton(const std::string& name, int ox, int oy) {
    // Child positions are relative to the parent, hence the subtraction: "Develop_btn" at y 562 in
    // the bar at y 556 gets y 6. The origin passed must equal the place of the window that
    // receives the button, or drawing and click point drift apart. The name has to be in the
    // table, as the result is used without a null test.
    const AgencyPlace* b = FindAgencyButton(name);
    return LayoutElement("Button", name, b->x - ox, b->y - oy, b->w, b->h,
                         "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + b->caption + "\"");
}

// A check button (checked while its friend's agency is shown).
std::string AgCheck(const std::string& name, int ox, int oy) {
    // Same lookup, origin rule and precondition as AgButton; only the element kind differs.
    const AgencyPlace* b = FindAgencyButton(name);
    return LayoutElement("CheckBox", name, b->x - ox, b->y - oy, b->w, b->h,
                         "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + b->caption + "\"");
}

// Unlike AgButton, the position is already relative to the parent. The height is fixed at 16, and
// without a text the label starts out empty.
std::string AgLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 16, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

std::string AgPicture(const std::string& name, int x, int y, int w, int h, const char* picture) {
    return LayoutElement("Window", name, x, y, w, h, std::string("background=\"") + picture + "\"");
}

std::string AgBar(const std::string& name, int x, int y, int w, int h) {
    return LayoutElement("ProgressBar", name, x, y, w, h, "forename=\"bar.an\" backname=\"barback.an\"");
}

// The target is in the same coordinates as the moved window's own position, that is, relative to
// its parent. The move runs once.
std::string AgMove(const std::string& name, int x, int y, int period) {
    return "<TransForm name=\"" + name + "\" targetx=\"" + std::to_string(x) + "\" targety=\"" + std::to_string(y) +
           "\" elapse=\"20\" period=\"" + std::to_string(period) + "\" repeat_times=\"1\"/>";
}

// A fade out; without going back and forth it takes half the period.
std::string AgFade(const std::string& name, int period) {
    return "<AlphaBlend name=\"" + name + "\" start_alpha_rate=\"1\" end_alpha_rate=\"0\" elapse=\"20\" period=\"" +
           std::to_string(period) + "\" repeat_times=\"1\"/>";
}

// The result goes among the children of the element that the effects act on, after its child
// windows.
std::string AgEffects(const std::string& list) { return "<Effects>" + list + "</Effects>\n"; }

// A tip that rises from (x, y) and fades while its text drifts: the first move and the fade belong to
// the window, the second move to a window round the text (labels take no effects).
std::string AgencyTip(const std::string& window, const char* picture, const std::string& label, const std::string& text,
                      int x, int y, const std::string& moves, const std::string& fade) {
    const std::string inner = LayoutElement("Label", label, 0, 0, 150, 16, "color=\"FFFFF080\" labeltext=\"" + text + "\"");
    // The wrapper starts at (8, 6) and moves to (20, 6), so the text slides 12 to the right while
    // the outer window carries it upwards.
    const std::string drift = LayoutElement("Window", window + "_drift", 8, 6, 150, 16, "",
                                            inner + AgEffects(AgMove(moves + "2", 20, 6, 900)));
    // An empty picture leaves the background attribute out altogether. The window rises by 70
    // during a period of 900, while the fade of 8000 takes 4000, so the tip comes to rest long
    // before it has vanished.
    return LayoutElement("Window", window, x, y, 170, 28, *picture ? std::string("background=\"") + picture + "\"" : "",
                         drift + AgEffects(AgMove(moves + "1", x, y - 70, 900) + AgFade(fade, 8000)));
}

// The harvest tip, the coin tip and the two serving effects over the street.
std::string AgencyEffectWindows() {
    // Effect names are made distinct by the suffix AgencyTip adds: "tranwin1" yields "tranwin11"
    // for the window and "tranwin12" for the text. The two serving tips start at the same point
    // and differ in names and text. "ProduceTip" and "ProduceTip2" are created empty.
    return AgencyTip("win1", "", "ProduceTip", "", 300, 300, "tranwin1", "AlphaTran") +
           AgencyTip("ProduceTipImage", "coin.an", "ProduceTip2", "", 560, 280, "tranwin2", "AlphaTran2") +
           AgencyTip("win3", "serve.an", "ServeTip", "满意 +1", 120, 260, "tranwin3", "AlphaTran3") +
           AgencyTip("win4", "serve.an", "HelpTip", "帮助 +1", 120, 260, "tranwin4", "AlphaTran4");
}

std::string AgencyHeader() {
    std::string body = AgLabel("HeaderTag1", 8, 12, 40, "星币") + AgLabel("CompanySell", 44, 12, 70) + AgLabel("HeaderTag2", 118, 12, 30, "等级") +
                       AgLabel("CompanyLevel", 150, 12, 30) + AgLabel("HeaderTag3", 184, 12, 40, "满意度") +
                       AgLabel("CompanyApprove", 226, 12, 70) + AgLabel("HeaderTag4", 300, 12, 30, "评价") +
                       AgLabel("CompanyEvaluate", 332, 12, 40) + AgLabel("HeaderTag5", 376, 12, 30, "M币") +
                       AgLabel("My_M_Money", 408, 12, 60) + AgLabel("HeaderTag6", 472, 12, 30, "明星") +
                       AgLabel("HaveStarNum", 504, 12, 50) + AgBar("StarLvProgress", 8, 34, 540, 10);
    // The header window starts at (0, 0), so screen and window coordinates are the same here and
    // no origin has to be subtracted.
    for (const char* name : {"Help_btn", "Music_On", "Music_Off", "Close_btn"}) body += AgButton(name, 0, 0);
    return LayoutElement("Window", "Win_Header", 0, 0, 800, 50, "background=\"panel.an\"", body);
}

std::string AgencyShelves() {
    std::string body;
    for (int k = 0; k < 10; ++k) {
        const std::string n = std::to_string(k);
        // Shelf k starts at 6 + k * 78; the tenth starts at 708 and its 72 wide label ends at 780.
        // Changing the step means changing the "Produce_" places in AgencyButtons as well.
        const int x = 6 + k * 78;
        // Earlier siblings are drawn on top: the texts and the bar over the product picture.
        body += AgLabel("StarName_" + n, x, 4, 72) + AgLabel("Empty_Label_" + n, x + 16, 40, 48, "空") +
                AgPicture("Lock_Label_" + n, x + 20, 30, 32, 32, "lock.an") + AgBar("Progress_" + n, x + 4, 86, 64, 8) +
                AgPicture("bg_progress_" + n, x + 2, 84, 68, 12, "barback.an") +
                AgPicture("product_" + n, x + 12, 24, 48, 56, "tab.an");
    }
    return LayoutElement("Window", "Win_Shelves", 0, 384, 800, 104, "background=\"panel.an\"", body);
}

}  // namespace

std::pair<std::string, std::string> AgencyScreenLayout() {
    // Each string collects the children of one window. The origins used while filling them, (0,
    // 556), (0, 500) and (580, 230), have to match the window positions given in the screen text
    // below.
    std::string bar1, bar2, produce, side;
    for (const char* name : {"Develop_btn", "School_btn", "Detective_btn", "Client_btn", "Score_btn", "Record_btn",
                             "RecordUp_btn", "REC_btn", "Rank_btn", "BuyApprove", "Friend_btn"})
        bar1 += AgButton(name, 0, 556);
    bar2 += AgButton("Pre_btn", 0, 500) + AgButton("Next_btn", 0, 500) + AgLabel("Page_Label", 380, 2, 40);
    for (int i = 0; i < 7; ++i) {
        const std::string n = std::to_string(i);
        // One friend slot: the figure is 40 wide and ends 2 pixels left of the name and the check
        // button, which share their x. Friend 1 has the figure at 156 to 196 and the texts from
        // 198.
        bar2 += AgLabel("FriendName_" + n, 100 + i * 98, 6, 56) + AgCheck("FriendCheck_" + n, 0, 500) +
                LayoutElement("AvtShow", "FriendAvt_" + n, 58 + i * 98, 1, 40, 48);
    }
    // Harvest buttons and the side buttons are direct children of the screen, so their origin is
    // (0, 0).
    for (int i = 0; i < 10; ++i) produce += AgButton("Produce_" + std::to_string(i), 0, 0);
    for (const char* name : {"Shop_btn", "Back_btn", "Up_btn"}) side += AgButton(name, 0, 0);
    std::string helpStudy = AgButton("Left_btn", 580, 230) + AgButton("Right_btn", 580, 230) +
                            AgButton("HelpStudy_btn", 580, 230) + AgLabel("Star_Name", 112, 14, 60) +
                            LayoutElement("AvtShow", "Friend_Head", 6, 6, 70, 128);
    // The order of the pieces is the stacking order, the first being on top. "shortcut" spans y 50
    // to 350, under the tips and the side buttons, so it must stay last; placed earlier it would
    // cover them and take their clicks.
    const std::string screen =
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" + AgencyHeader() + produce + side +
        AgencyEffectWindows() + AgPicture("UpgradeEffect", 300, 120, 200, 60, "upgrade.an") +
        LayoutElement("Window", "Win_HelpStudy", 580, 230, 210, 140, "background=\"panel.an\"", helpStudy) + AgencyShelves() +
        LayoutElement("Window", "Win_DodozStarBtnLst2", 0, 500, 800, 50, "background=\"panel.an\"", bar2) +
        LayoutElement("Window", "Win_DodozStarBtnLst1", 0, 556, 800, 44, "background=\"panel.an\"", bar1) +
        // The stage behind the screen takes the clicks that reach it.
        LayoutElement("Window", "shortcut", 0, 50, 800, 300, "", "") + "</Screen>\n";
    // The first member is the layout's path, with backslashes, and the second its XML text.
    return {"StateDodozStar\\StateDodozStar.xml", screen};
}

std::pair<std::string, std::string> AgencyHelpLayout() {
    std::string body = AgPicture("Lab_Page_BG", 20, 40, 360, 300, "help_LabPage_0.an");
    // The origin repeats the position of "WinMainEffect" below. "Btn_HelpPre" goes from (230, 460)
    // to (30, 360), under the page picture that ends at 340.
    for (const char* name : {"Btn_HelpPre", "Btn_HelpNext", "Btn_HelpClose"}) body += AgButton(name, 200, 100);
    return {"DodozStarDialog\\HelpDlg\\HelpDlg.xml",
            "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                LayoutElement("Window", "WinMainEffect", 200, 100, 400, 400, "background=\"panel.an\"", body) + "</Screen>\n"};
}

std::string AgencySpeedUpWindow(int x, int y) {
    // The two columns add up to the list's width of 220. Lines of 22 fit five times into its
    // height of 124.
    const std::string columns = "<Columns count=\"2\"><Column width=\"120\"/><Column width=\"100\"/></Columns>\n";
    // These buttons are placed relative to the "SP" window, whose position the caller chooses.
    // They are not in the button table, so AgencyControlCentre answers (-1, -1) for them.
    const auto button = [](const char* name, int bx, const char* caption) {
        return LayoutElement("Button", name, bx, 178, 80, 24,
                             std::string("bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"") + caption + "\"");
    };
    const std::string body = AgLabel("SP:Title", 10, 6, 120, "加速") + AgLabel("SP:RemainingTime", 130, 6, 100) +
                             LayoutElement("ReportList", "SP:CostList", 10, 28, 220, 124, "height=\"22\"", columns) +
                             AgLabel("SP:MoneyTag", 10, 158, 50, "M币") + AgLabel("SP:Money", 60, 158, 100) +
                             button("SP:SpeedUp", 20, "加速") + button("SP:Close", 140, "关闭");
    return LayoutElement("Window", "SP", x, y, 240, 208, "background=\"panel.an\"", body);
}

std::vector<std::pair<std::string, std::string>> AgencyLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts{AgencyScreenLayout(), AgencyHelpLayout()};
    layouts.push_back(AgencyManufactureLayout());
    layouts.push_back(AgencyDetectorLayout());
    layouts.push_back(AgencyTipLayout());
    layouts.push_back(AgencyResearchRoomLayout());
    layouts.push_back(AgencyRankLayout());
    layouts.push_back(AgencyAcademyLayout());
    layouts.push_back(AgencyRecordLayout());
    // A list returned by value lives until the loop ends, so its strings can be moved out instead
    // of copied.
    for (auto& layout : AgencyDialogLayouts()) layouts.push_back(std::move(layout));
    return layouts;
}

AgencyPoint AgencyControlCentre(const std::string& name) {
    const AgencyPlace* b = FindAgencyButton(name);
    // Half sizes are rounded down. "Close_btn" at (740, 8) with size 52 by 24 gives (766, 20).
    // Only names from the button table are found, so labels, tips and shelves also give (-1, -1).
    return b ? AgencyPoint{b->x + b->w / 2, b->y + b->h / 2} : AgencyPoint{-1, -1};
}
