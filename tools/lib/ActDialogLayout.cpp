/*
 * Builds the XML text of one dialog screen by joining strings. Small helpers make labels, buttons
 * and figure views, ActWindow wraps a group of them into a window, and ActDialogLayout puts the
 * selection and activity windows into one full-screen root. Window sizes come from a single table,
 * which is also handed out so that frame pictures can be made to the same size. The order of
 * joining matters: among siblings the earlier one lies on top, so overlapping parts are added from
 * front to back.
 */
#include "ActDialogLayout.h"

#include <iterator>

#include "ChatLayouts.h"

namespace {

std::string ActLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 18, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

// A check box shows its ticked state with the pushed picture.
std::string ActButton(const std::string& name, int x, int y, const std::string& caption, const char* kind = "Button") {
    // kind is a plain character pointer, so it is made a string to compare the text and not the
    // address. Other kinds get no pushed picture.
    const std::string pushed = std::string(kind) == "CheckBox" ? " bgpushed=\"buttonon.an\"" : "";
    return LayoutElement(kind, name, x, y, 70, 22,
                         "bgnormal=\"button.an\"" + pushed + " color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string ActView(const std::string& name, int x, int y, int w, int h) {
    return LayoutElement("AvtShow", name, x, y, w, h);
}

// Each window its own frame picture, as large as the window ("ActDlg_Sel.an").
constexpr ActPanel kActPanels[] = {{"ActDlg_Sel", 420, 220},  {"ActDlg_Event", 450, 290}, {"MoShiClass", 400, 220},
                                   {"GetPrize", 240, 170},    {"show26letter", 410, 230}, {"SportsPrize", 410, 230},
                                   {"ShuXingClass", 100, 60}, {"DaoJuSouCangClass", 100, 60}};

// Takes the size from kActPanels, so the caller gives only the position and the contents. The
// background is named after the window: GetPrize gets 240 x 170 and "GetPrize.an".
std::string ActWindow(const std::string& name, int x, int y, const std::string& body) {
    for (const ActPanel& panel : kActPanels)
        if (name == panel.window)
            return LayoutElement("Window", name, x, y, panel.w, panel.h, "background=\"" + name + ".an\"", body);
    // A name without a table entry yields no element, and its body is dropped without an error.
    // Add a new window to kActPanels before using it here.
    return std::string();
}

std::string ActSelection() {
    std::string body = ActLabel("ActSelTitle", 20, 10, 200, "活动列表") + ActButton("ActDlg_Sel_close", 330, 10, "关闭");
    for (int n = 1; n <= 4; ++n) {
        const std::string k = std::to_string(n);
        // Rows are 40 apart: 40, 80, 120 and 160. The time label starts 18 below the name, which
        // is the height of a label, so the two lines touch but don't overlap.
        const int y = 40 + (n - 1) * 40;
        body += ActButton("ActSelBtn" + k, 20, y, "参加") + ActLabel("LabelActSelName" + k, 100, y, 140) +
                ActLabel("LabelActSelTime" + k, 100, y + 18, 200);
    }
    return ActWindow("ActDlg_Sel", 200, 150, body);
}

std::string ActPrizeWindow() {
    // The widths add up to 290, the width of the list that uses them; change both together.
    const std::string columns =
        "<Columns count=\"3\"><Column width=\"90\"/><Column width=\"130\"/><Column width=\"70\"/></Columns>\n";
    return ActWindow("MoShiClass", 60, 60,
                     LayoutElement("ReportList", "PrizeList", 10, 10, 290, 110, "height=\"20\"", columns) +
                         ActView("AvtShowForPrize", 300, 10, 90, 110) + ActButton("prev", 10, 130, "<") +
                         ActButton("next", 90, 130, ">") + ActLabel("Labelidx", 170, 132, 60) +
                         ActButton("confirmChange", 10, 170, "兑换") + ActButton("cancelChange", 90, 170, "取消") +
                         ActButton("closeMoShi", 170, 170, "关闭"));
}

std::string ActLetters() {
    std::string body = ActButton("close26letter", 330, 200, "关闭");
    for (int n = 1; n <= 26; ++n) {
        const std::string k = std::to_string(n);
        // Nine letters to a row, 44 apart, with rows 60 apart. Letter 26 gives (25 % 9) = 7 and 25
        // / 9 = 2, so it stands at x = 318, y = 130. Its number label then ends at 190, just above
        // the close button at 200.
        const int x = 10 + ((n - 1) % 9) * 44, y = 10 + ((n - 1) / 9) * 60;
        // The question mark covers the middle of the 40-pixel view. It is a separate label with
        // its own number, so it can be switched for one letter alone.
        body += ActView("ItemLetter" + k, x, y, 40, 40) + ActLabel("LabelLetterInterogation" + k, x + 14, y + 12, 14, "?") +
                ActLabel("NumLetter" + k, x, y + 42, 40);
    }
    return ActWindow("show26letter", 20, 20, body);
}

std::string ActSports() {
    std::string body = ActButton("CloseSP", 330, 10, "关闭") + ActButton("AwardSP", 170, 200, "领取") +
                       ActButton("GobackSP", 250, 200, "返回") + ActLabel("CupNeeded", 20, 200, 120);
    // Four lines, 22 apart, end at 76 + 18 = 94 and so stay clear of the prize views at 100.
    int y = 10;
    for (const char* sport : {"LongRun", "ShortRun", "TugOfWar", "Relay"}) {
        body += ActLabel(sport, 10, y, 100) + ActLabel(std::string(sport) + "_Introduction", 110, y, 200);
        y += 22;
    }
    for (int k = 1; k <= 3; ++k) {
        const std::string n = std::to_string(k);
        // Prize columns are 130 apart, at 10, 140 and 270, with the check box beside the lower
        // part of the view.
        const int x = 10 + (k - 1) * 130;
        body += ActView("prizeShow" + n, x, 100, 80, 70) + ActLabel("itemName" + n, x, 172, 100) +
                ActButton("itemChoose" + n, x + 84, 140, "选择", "CheckBox");
    }
    return ActWindow("SportsPrize", 20, 20, body);
}

// Some controls share a place on purpose of showing one at a time: the two LabelActPic windows at
// (330, 40), and jileishuzhi with LabelTimeAndTimes at (20, 170). While both of a pair are
// visible, the one added first is on top.
std::string ActEvent() {
    std::string frame = ActLabel("LabelTimeStart", 20, 40, 300) + ActLabel("LabelTimeSect", 20, 60, 300) +
                        ActLabel("LabelLevel", 20, 80, 300) +
                        LayoutElement("EditBox", "EdtExplanation", 20, 100, 300, 60,
                                      "color=\"FFFFFFFF\" limittext=\"259\" multiline=\"true\"") +
                        LayoutElement("Window", "LabelActPic1", 330, 40, 80, 80, "background=\"tab.an\"") +
                        LayoutElement("Window", "LabelActPic2", 330, 40, 80, 80, "background=\"tab.an\"") +
                        ActButton("act1", 20, 10, "活动一", "CheckBox") + ActButton("act2", 100, 10, "活动二", "CheckBox") +
                        ActButton("BtnActOnline", 180, 10, "在线", "CheckBox") + ActButton("redeem", 330, 130, "兑换") +
                        LayoutElement("Window", "winForscrollInAct", 420, 40, 10, 120, "background=\"scroll.an\"") +
                        ActLabel("jileishuzhi", 20, 170, 60) + ActLabel("LabelTimeAndTimes", 20, 170, 60) +
                        ActLabel("Label_colon", 80, 170, 10, ":");
    const char* const progress[][2] = {{"degreedata", "普通"},    {"degreedata2", ""},      {"degreedata3", ""},
                                       {"degreedata4", "男生进度"}, {"degreedata5", "女生进度"}, {"degreedata6", "反键"}};
    // Two rows of three: i = 4 gives column 1 and row 1, so degreedata5 stands at x = 150, y =
    // 210.
    for (int i = 0; i < 6; ++i) frame += ActLabel(progress[i][0], 20 + (i % 3) * 130, 190 + (i / 3) * 20, 120, progress[i][1]);
    int x = 20;
    for (const char* label : {"LabelDegreeChiShu", "Labelmisic2", "Labelmisic3", "Labelziyou", "Labelpk", "Labelmoveup",
                              "Labeldrum"}) {
        frame += ActLabel(label, x, 232, 60);
        x += 60;
    }
    // The second row adds 60 before it uses x, so its first label stands at 80, under the second
    // label of the row above, and its sixth at 380, under the seventh.
    x = 20;
    for (const char* label : {"LabelMystery", "LabelGMoney", "LabelSpecialPrize", "LabelMVPzhi", "LabelJingyanzhi",
                              "LabelDuanweizhi"})
        frame += ActLabel(label, (x += 60), 254, 58);
    // Added last, so these windows lie behind the other controls of the frame where they overlap.
    frame += ActWindow("ShuXingClass", 20, 20, "") + ActWindow("DaoJuSouCangClass", 20, 20, "") +
             LayoutElement("Window", "WinWeb_AceOnline", 20, 20, 10, 10);
    // View and button are centred in the 240-pixel window: (240 - 100) / 2 = 70 and (240 - 70) / 2
    // = 85.
    const std::string result = ActWindow("GetPrize", 100, 60,
                                         ActLabel("NameOfAct", 10, 10, 220) + ActLabel("NameOfPrize", 10, 30, 220) +
                                             ActView("GetPrizeAvt", 70, 50, 100, 80) +
                                             ActButton("confirmGetPrize", 85, 138, "确定"));
    // The windows that open over the activity come first: earlier children lie on top.
    const std::string body = ActButton("ActDlg_Event_close", 360, 10, "关闭") + ActPrizeWindow() + result +
                             ActLetters() + ActSports() + LayoutElement("Window", "ActDlg", 0, 0, 440, 280, "", frame);
    return ActWindow("ActDlg_Event", 180, 140, body);
}

}  // namespace

// Returns a copy of the size table, in table order.
std::vector<ActPanel> ActDialogPanels() { return {std::begin(kActPanels), std::end(kActPanels)}; }

// Gives the layout's relative path first and its text second. The selection window is joined
// before the activity window and therefore lies over it where they meet.
std::pair<std::string, std::string> ActDialogLayout() {
    const std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                             LayoutElement("Window", "WinMainEffect", 0, 0, 800, 600, "", ActSelection() + ActEvent()) +
                             "</Screen>\n";
    return {"ActDlg\\ActDlg.xml", text};
}
