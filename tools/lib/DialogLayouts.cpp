/*
 * Builds the XML text of the game's dialogs and hands it out as pairs of path and content. Small
 * helpers write single elements, one function per dialog joins them into a screen, and
 * GlobalDialogLayouts collects these with the layouts of the other modules. Children are built as
 * strings first and passed as the body of their parent, so the nesting of calls is the nesting of
 * the XML. The notice window's button places come from NoticeButtonCentre, which answers in screen
 * coordinates, so the drawn layout and the reported positions agree.
 */
#include "DialogLayouts.h"

#include <cstdio>

#include "ActDialogLayout.h"
#include "CohabitDialogLayouts.h"
#include "EventDialogLayouts.h"
#include "HouseDialogLayouts.h"
#include "ItemBagLayout.h"
#include "ItemDialogLayouts.h"
#include "PairDialogLayouts.h"
#include "PetInfoLayout.h"
#include "PanelDialogLayouts.h"
#include "PlantLayouts.h"
#include "EventCraftLayouts.h"
#include "GardenLayout.h"
#include "PiecesLayout.h"
#include "RichListLayout.h"
#include "VipLayout.h"
#include "WebLayouts.h"
#include "BangleLayouts.h"
#include "RefineLayout.h"

namespace {

// The size of each element made by Button; NoticeButtonCentre and the layouts' spacing count on
// it.
constexpr int kButtonW = 80, kButtonH = 24;
// The plain message window's buttons, two rows along its foot. Children lie relative to their window.
const char* const kNoticeButtons[] = {"Dialog-OK",   "Dialog-Cancel", "Dialog-Yes",    "Dialog-No",   "Dialog-Close",
                                      "Dialog-Accept", "Dialog-Refuse", "Dialog-Open", "Dialog-Create", "Dialog-Close1"};
// The rectangle shared by everything made with Window. As those windows lie on one another, they
// are meant to be shown one at a time.
constexpr int kNoticeX = 200, kNoticeY = 200, kNoticeW = 400, kNoticeH = 200;

// Opens the <Screen> element, which the caller has to close. The declaration names GB2312, so the
// Chinese captions must reach the text in that encoding.
std::string Head() { return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n"; }

// Writes one element. `extra` goes inside the opening tag and must be attributes; `body` goes
// between the tags and must be finished child elements. x and y count from the parent that the
// result is later placed in.
std::string Box(const char* element, const std::string& name, int x, int y, int w, int h,
                const std::string& extra = "", const std::string& body = "") {
    // snprintf cuts what does not fit, so element, name and numbers together must stay below 256
    // characters. `extra` and `body` are appended as strings and have no such limit.
    char head[256];
    std::snprintf(head, sizeof(head), "<%s name=\"%s\" x=\"%d\" y=\"%d\" w=\"%d\" h=\"%d\" ", element, name.c_str(), x,
                  y, w, h);
    // Without children the element closes itself; a closing tag here would be one too many.
    if (body.empty()) return head + extra + "/>\n";
    return head + extra + ">\n" + body + "</" + element + ">\n";
}

// Without a text the label still gets an empty `labeltext`, so the attribute is present in each
// label.
std::string Label(const std::string& name, int x, int y, int w, int h, const std::string& text = "") {
    return Box("Label", name, x, y, w, h, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

// Takes no size: a button of another size, such as the jars or the badges, is written with Box
// directly.
std::string Button(const std::string& name, int x, int y, const std::string& caption) {
    return Box("Button", name, x, y, kButtonW, kButtonH,
               "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

// For windows in the shared notice rectangle; windows of another place or size use Box.
std::string Window(const std::string& name, const std::string& body) {
    return Box("Window", name, kNoticeX, kNoticeY, kNoticeW, kNoticeH, "", body);
}

// An award panel: a title, a text, an item view (an avatar view) and its close button.
std::string Panel(const std::string& name, const std::vector<std::string>& labels, const std::string& view,
                  const std::string& close) {
    std::string body;
    int y = 10;
    // Labels stack from y = 10 in steps of 24, and the view follows the last one: one label puts
    // the view at 34, four put it at 106.
    for (const std::string& label : labels) {
        body += Label(label, 10, y, kNoticeW - 20, 20);
        y += 24;
    }
    // An empty view name means a panel of text only, as for "winRebate".
    if (!view.empty()) body += Box("AvtShow", view, 150, y, 100, 60);
    // Centred at x = 400 / 2 - 80 / 2 = 160 and tied to the window's foot at y = 166, whatever the
    // number of labels.
    body += Button(close, kNoticeW / 2 - kButtonW / 2, kNoticeH - 34, "确定");
    return Window(name, body);
}

std::string NoticeLayout() {
    std::string plain = Label("State-Label", 10, 10, kNoticeW - 20, 120) + Label("connect_time", 10, 130, 100, 20);
    // Runs parallel to kNoticeButtons: caption i belongs to button i, so the two lists must change
    // together.
    static const char* const kCaptions[] = {"确定", "取消", "是", "否", "关闭", "接受", "拒绝", "打开", "创建", "关闭"};
    for (size_t i = 0; i < sizeof(kNoticeButtons) / sizeof(kNoticeButtons[0]); ++i) {
        const LayoutPoint centre = NoticeButtonCentre(kNoticeButtons[i]);
        // Turns the screen centre back into the corner relative to the window. For "Dialog-OK" the
        // centre (250, 352) gives x = 250 - 200 - 40 = 10 and y = 352 - 200 - 12 = 140.
        plain += Button(kNoticeButtons[i], centre.x - kNoticeX - kButtonW / 2, centre.y - kNoticeY - kButtonH / 2,
                        kCaptions[i]);
    }
    // The notice window and the award panels are siblings below one full-screen root, so each can
    // be shown without the others. "BtnClothExpend" and "BtnItemExpend" share one place in their
    // window, as only one of the two expansions is offered at a time.
    std::string panels =
        Box("Window", "NoticeDlg", kNoticeX, kNoticeY, kNoticeW, kNoticeH, "background=\"noticebg.an\"", plain) +
        Panel("GamingNoticeDlg", {"Gaming-ItemName0", "Gaming-ItemName1", "Gaming-ItemName2", "BG"}, "Gaming-ItemAvt",
              "Gaming-Close") +
        Panel("openbaoxiang", {"ItemName", "AwardText", "LabelAngel", "BGbaoxiang", "unnamed3"}, "ItemAward", "closebaoxiang") +
        Panel("awardbaoxiang", {"title", "aItemName"}, "BaoxiangShow", "closegetbaoxiang") +
        Panel("NewYearFubi", {"FubiItemName", "FubiAwardText", "BGFubi"}, "FubiItemAward", "closefubi") +
        Panel("windegree", {"LBDegreeType"}, "degreeAvtShow", "closedegree") +
        Panel("winUpgrate", {"LB_Content_Upgrate"}, "", "Bnt_OK_Upgrate") +
        Panel("winRebate", {"LB_Content_Rebate"}, "", "Bnt_OK_Rebate") +
        Panel("badgeexchange", {"ExchangeResult", "BadgeExchanged"}, "", "closebadgeexchange") +
        Panel("winlianjin", {"text1"}, "lianjinshow", "bt_lianjin") +
        Window("ClothAndItemExpend", Label("ExpendExplain", 10, 10, kNoticeW - 20, 60) +
                                         Button("BtnClothExpend", 60, 160, "扩充") +
                                         Button("BtnItemExpend", 60, 160, "扩充") + Button("BtnClose", 260, 160, "关闭")) +
        Box("Window", "Button", kNoticeX, kNoticeY, 20, 20) + Box("Window", "Button_NULL", kNoticeX, kNoticeY, 20, 20);
    return Head() + Box("Window", "WinMainEffect", 0, 0, 800, 600, "", panels) + "</Screen>\n";
}

std::string QuitLayout() {
    // These buttons carry the same names as two of the notice window's but lie elsewhere:
    // "Dialog-OK" has its centre at (320, 362) here, so NoticeButtonCentre does not hold for this
    // dialog.
    std::string body = Label("QuitText", 10, 40, kNoticeW - 20, 40, "确定要退出游戏吗？") +
                       Button("Dialog-OK", 80, 150, "确定") + Button("Dialog-Cancel", 240, 150, "取消");
    return Head() + Window("WinMainEffect", body) + "</Screen>\n";
}

std::string Layer11Layout() {
    std::string body =
        Label("FangChenMi-Label", 10, 10, kNoticeW - 20, 120) + Button("FangChenMi-OK", 160, 150, "确定");
    // Here the root window has the name "FangChenMiDlg", not "WinMainEffect" as in most of the
    // other screens.
    return Head() + Window("FangChenMiDlg", body) + "</Screen>\n";
}

std::string ActivityLayout() {
    std::string body = Label("Level", 20, 10, 80, 20) + Label("EXP", 120, 10, 120, 20);
    // Five tabs of width 64 in steps of 70, which leaves 6 pixels between them; the last one ends
    // at x = 364.
    for (int i = 1; i <= 5; ++i)
        body += Box("CheckBox", "Btn" + std::to_string(i), 20 + (i - 1) * 70, 40, 64, 22,
                    "bgnormal=\"tab.an\" color=\"FFFFFFFF\" labeltext=\"" + std::to_string(i) + "\"");
    // Eight rows of name, text and button with numbers from 1. Steps of 26 put the last row at y =
    // 252, so it ends at 276 with its button, above the match list at 290.
    for (int i = 1; i <= 8; ++i) {
        const int y = 70 + (i - 1) * 26;
        const std::string n = std::to_string(i);
        body += Label("MsgBtnName" + n, 20, y, 80, 22) + Label("MsgBoxInfo" + n, 110, y, 220, 22) +
                Button("MsgBoxBtn" + n, 340, y, "前往");
    }
    body += Box("ReportList", "MatchList", 20, 290, 400, 60, "height=\"20\"",
                "<Columns count=\"2\"><Column width=\"24\"/><Column width=\"350\"/></Columns>\n");
    // The offer: the goods on the left, its prices beside it, the countdown below.
    body += Box("AvtShow", "Shopping", 440, 70, 100, 90);
    // The five price labels step by 18 from y = 70 to 142, so they end at 162, just above the
    // countdown at 165.
    int y = 70;
    for (const char* name : {"Rob", "Original", "discount", "Save", "Piece"}) {
        body += Label(name, 545, y, 70, 20);
        y += 18;
    }
    body += Label("Time", 440, 165, 120, 20);
    // All three labels lie on one spot, so their texts can be read only when one at a time is
    // filled or shown.
    for (const char* name : {"LabAction1", "LabAction2", "EdtActExplanation"}) body += Label(name, 440, 190, 170, 20);
    body += Button("GoShopping", 440, 230, "去购物") + Button("MatchReq", 440, 260, "报名") +
            Button("PkStar", 440, 290, "比赛区") + Button("ExitGame", 100, 360, "退出游戏") +
            Button("ComeBack", 260, 360, "回到游戏") + Button("Close", 560, 10, "关闭");
    return Head() + Box("Window", "WinMainEffect", 90, 100, 620, 400, "background=\"panel.an\"", body) + "</Screen>\n";
}

std::string SecurityPasswordLayout() {
    std::string body = Label("SecPasswordText", 10, 20, 280, 20, "请输入安全密码") +
                       Box("EditBox", "SecPassword", 20, 50, 260, 24,
                           "limittext=\"16\" background=\"edit.an\" color=\"FF000000\"") +
                       Button("OK", 40, 100, "确定") + Button("Cancel", 180, 100, "取消");
    // 300 wide at x = 250, which centres the window on an 800-pixel screen.
    return Head() + Box("Window", "SecurityPassword", 250, 220, 300, 140, "background=\"panel.an\"", body) + "</Screen>\n";
}


// The treasure house: the jars in a grid, counters, today's prizes, the tabs, and the panels and
// notices that lie in front of the main window (its siblings, so hiding the main window leaves
// them usable).
std::string TreasureHouseLayout() {
    // Everything added to `main` counts from the main window, which lies at (100, 80): "Play" at
    // (400, 60) is at (500, 140) on the screen.
    std::string main = Box("Window", "TreasureHouseBack", 0, 0, 600, 440) + Button("close", 510, 10, "关闭") +
                       Button("Play", 400, 60, "开始") + Button("Remake", 400, 90, "翻牌") +
                       Button("Refresh", 400, 120, "刷新") + Button("change", 400, 150, "兑换") +
                       Button("AddHammer", 400, 180, "购买") + Button("game_badges", 20, 330, "徽章") +
                       Button("game_rule", 110, 330, "规则") + Button("Getbadges", 200, 330, "领取");
    // The jars fill a grid of three by three, row by row. Jar 5 has column 4 % 3 = 1 and row 4 / 3
    // = 1, so it lies at (140, 130). The last row ends at y = 300, above the prizes at 310.
    for (int i = 1; i <= 9; ++i)
        main += Box("Button", "jar" + std::to_string(i), 30 + ((i - 1) % 3) * 110, 40 + ((i - 1) / 3) * 90, 90, 80,
                    "bgnormal=\"button.an\"");
    for (int i = 1; i <= 10; ++i)
        main += Box("Button", "obtain" + std::to_string(i), 20 + (i - 1) * 36, 310, 32, 16, "bgnormal=\"button.an\"");
    // The badges start at (20, 360), the same place as the rule list below, so the two are
    // alternatives for the panel's foot.
    for (int i = 1; i <= 7; ++i)
        main += Box("Button", "badgeempty" + std::to_string(i), 20 + (i - 1) * 40, 360, 36, 36, "bgnormal=\"button.an\"");
    // The eight counters lie on one spot at (400, 210); a counter that should be readable beside
    // another needs a place of its own.
    for (const char* name : {"numhammer", "numuse", "numcanuse", "numcanusered", "numday", "HammerNum", "usenum", "rules"})
        main += Label(name, 400, 210, 60, 18);
    main += Label("Lantern", 360, 20, 30, 30) + Box("Window", "rulelistback", 20, 360, 360, 70) +
            Box("Window", "rulelist", 20, 360, 360, 70) + Box("Window", "winForscrollInActRule", 380, 360, 16, 70) +
            Box("ReportList", "PrizeListRule", 20, 360, 360, 70, "height=\"18\"",
                "<Columns count=\"1\"><Column width=\"340\"/></Columns>\n");
    // Five buttons in steps of 26 end at y = 128 and so fit the window of 90 by 140 that holds
    // them. They have no captions here.
    std::string buy;
    for (int i = 1; i <= 5; ++i) buy += Button("BuyHammer" + std::to_string(i), 0, (i - 1) * 26, "");
    // The three columns add up to 250 of the list's 260 pixels. The prize picture and its labels
    // take the right side from x = 280 on.
    std::string change =
        Box("ReportList", "PrizeList", 10, 10, 260, 110, "height=\"20\"",
            "<Columns count=\"3\"><Column width=\"20\"/><Column width=\"140\"/><Column width=\"90\"/></Columns>\n") +
        Button("prev", 10, 130, "<") + Button("next", 100, 130, ">") + Label("Labelidx", 190, 130, 60, 20) +
        Box("AvtShow", "AvtShowForPrize", 280, 10, 100, 110) + Label("RewardBG", 280, 120, 100, 20) +
        Label("volumesNum", 280, 140, 100, 20) + Button("confirmChange", 10, 160, "兑换") +
        Button("cancelChange", 100, 160, "取消") + Button("closeMoShi", 190, 160, "关闭") +
        Box("Window", "winForscrollInAct", 270, 10, 10, 110);
    std::string panels = Box("Window", "WinMainBuyHammer", 520, 260, 90, 140, "", buy) +
                         Box("Window", "WinMainChange", 200, 150, 400, 200, "", change);
    // In the label names the first digit is the window and the second the line: "NoticeTip21" is
    // the first line of window 2.
    for (int n = 1; n <= 2; ++n) {
        const std::string k = std::to_string(n);
        panels += Window("WinMainNotice" + k, Label("NoticeTip" + k + "1", 10, 40, 380, 20) +
                                                  Label("NoticeTip" + k + "2", 10, 70, 380, 20) +
                                                  Button("Noticeclose" + k, 160, 150, "确定"));
    }
    // The notices with a choice: the same two lines, but an ok and a close button in place of the
    // single close.
    for (int n = 1; n <= 3; ++n) {
        const std::string k = std::to_string(n);
        panels += Window("WinMainNoticeOK" + k, Label("NoticeokTip" + k + "1", 10, 40, 380, 20) +
                                                    Label("NoticeokTip" + k + "2", 10, 70, 380, 20) +
                                                    Button("Noticeokok" + k, 80, 150, "确定") +
                                                    Button("Noticeokclose" + k, 240, 150, "取消"));
    }
    panels += Window("WinMainDevil1", Label("Devil1", 10, 40, 380, 60, "恶魔出现了") + Button("Devilok1", 80, 150, "赶走") +
                                          Button("Devilclose1", 240, 150, "关闭")) +
              Window("WinMainDevil2", Label("Devil2", 10, 40, 380, 60, "恶魔还在") + Button("Devilok2", 160, 150, "确定"));
    // Earlier windows lie in front (they take a press first): the main window goes last.
    panels += Box("Window", "WinMainTH", 100, 80, 600, 440, "", main);
    return Head() + Box("Window", "WinMainEffect", 0, 0, 800, 600, "", panels) + "</Screen>\n";
}

std::string TheBossLayout() {
    std::string body = Label("TheBossText", 10, 40, kNoticeW - 20, 60, "世界BOSS出现了，快去挑战吧！") +
                       Button("TheBossDlg_Btn_OK", 160, 150, "确定");
    return Head() + Window("WinMainEffect", body) + "</Screen>\n";
}

// The pet's haul: the find's picture and name, "next" and "ok" on one spot (one of them shows).
std::string RiskResultLayout() {
    // Picture, name and buttons stack without overlap: the picture ends at y = 136, the name runs
    // from 142 to 162 and the buttons from 166 to 190, inside the height of 200.
    std::string body = Label("RiskResultTitle", 10, 8, kNoticeW - 20, 20, "伙伴探险归来") +
                       Box("AvtShow", "ItemEquipped1", 150, 36, 100, 100) +
                       Label("ItemName", 10, 142, kNoticeW - 20, 20) + Button("next", 160, 166, "下一个") +
                       Button("ok", 160, 166, "确定");
    return Head() + Window("WinMainEffect", body) + "</Screen>\n";
}

// The carnival panel: the angel, treasure-house, pieces and star-agency buttons, the carousel's
// four entry buttons (their captions name the entries of the first page) and its page bar.
std::string CarnieLayout() {
    // Caption i goes to "carnieCheck" plus i. The button "carnieCheck" without a digit, further
    // down, is a separate one.
    static const char* const kEntryCaptions[] = {"合成", "爱情树", "天使", "藏宝屋"};
    std::string carousel;
    // Placed relative to the carousel window, which starts at y = 40, so the entries lie at y = 50
    // of the panel. The last one ends at x = 430 of 480.
    for (int i = 0; i < 4; ++i)
        carousel += Button("carnieCheck" + std::to_string(i), 20 + i * 110, 10, kEntryCaptions[i]);
    // "wincarnieCheck" and the empty "wincarnieCheckold" cover the same rectangle. The scroll
    // range of 0 to 2 allows three positions.
    std::string body = Label("carnieTitle", 10, 8, 300, 20, "嘉年华") + Button("carnieClose", 440, 4, "X") +
                       Box("Window", "wincarnieCheck", 0, 40, 480, 70, "", carousel) +
                       Box("Window", "wincarnieCheckold", 0, 40, 480, 70) +
                       Box("ScrollBarH", "emblem_scroll", 20, 112, 440, 14, "minrange=\"0\" maxrange=\"2\"") +
                       Button("carnieCheck", 20, 130, "天使许愿") + Button("RefineCheck", 120, 130, "藏宝屋") +
                       Button("PiecesCheck", 220, 130, "拼图") + Button("DodozStarCheck", 320, 130, "经纪公司") +
                       Button("carnieCancel", 200, 170, "关闭");
    return Head() + Box("Window", "WinMainEffect", 160, 180, 480, 210, "", body) + "</Screen>\n";
}

// The flower contest panel: three pages over one another inside the panel window.
std::string EventInquiresLayout() {
    std::string cols = "<Columns count=\"9\">";
    // White texts: a column's own colour is black, the panel has no backdrop of its own.
    for (int i = 0; i < 9; ++i) cols += "<Column width=\"60\" color=\"FFFFFFFF\"/>";
    cols += "</Columns>\n";
    // Nine columns of 60 fill the list's width of 540 exactly.
    std::string list = Box("ReportList", "MatchSearchList", 10, 40, 540, 200, "height=\"24\"", cols);
    // One button beside each list row: the step of 24 equals the list's `height`, so a change to
    // one needs the same change to the other. They start at x = 555, just right of the list's edge
    // at 550.
    for (int i = 0; i < 8; ++i) list += Button("Buy" + std::to_string(i), 555, 40 + i * 24, "献花");
    // The page numbers sit between the back and forward buttons: from x = 150 to 346, with
    // "LeftBtn" ending at 140 and "RightBtn" starting at 360.
    for (int i = 0; i < 5; ++i)
        list += Box("CheckBox", "InquireNum" + std::to_string(i), 150 + i * 40, 250, 36, kButtonH,
                    "bgnormal=\"tab.an\" color=\"FFFFFFFF\" labeltext=\"\"");
    list += Button("LeftPageBtn", 10, 250, "首页") + Button("LeftBtn", 60, 250, "上页") + Button("RightBtn", 360, 250, "下页") +
            Button("RightPageBtn", 410, 250, "末页") + Button("Refresh", 10, 10, "刷新") + Button("Sign", 100, 10, "报名") +
            Button("Mail", 190, 10, "邮件") + Label("AllBetCash", 300, 10, 100, 20) + Button("Cancel", 540, 290, "关闭");
    // The pages share one layout, so their close buttons have names of their own: "Cancel" on the
    // list, "Cancel_2" here, "Cancel2" on the next page and "Close" on the panel around them.
    std::string sign = Label("BetTime", 10, 40, 100, 20) + Button("SignUp", 10, 80, "报名") +
                       Button("Cancel_2", 100, 80, "关闭");
    // "Bet_list" starts at y = 190, right where the "BetPlayerName" label ends, and has its width
    // of 100, so with the "v" button beside it the three work as a drop-down.
    std::string gamble = Label("BetPlayerRed", 10, 10, 100, 20) + Label("BetPlayerBlue", 200, 10, 100, 20) +
                         Label("PrizeAllRed", 10, 30, 100, 20) + Label("PrizeAllBlue", 200, 30, 100, 20) +
                         Label("CurAllPrize", 400, 30, 100, 20) +
                         Box("ReportList", "BetPlayerList", 10, 60, 400, 100, "height=\"20\"",
                             "<Columns count=\"2\"><Column width=\"200\" color=\"FFFFFFFF\"/>"
                             "<Column width=\"200\" color=\"FFFFFFFF\"/></Columns>\n") +
                         Label("BetPlayerName", 10, 170, 100, 20) + Button("DownBtn", 120, 170, "v") +
                         Box("ReportList", "Bet_list", 10, 190, 100, 40, "height=\"20\"",
                             "<Columns count=\"1\"><Column width=\"100\" color=\"FFFFFFFF\"/></Columns>\n") +
                         Box("EditBox", "BetPlayerCost", 220, 170, 80, 22,
                             "limittext=\"9\" background=\"edit.an\" color=\"FF000000\"") +
                         Button("Ok", 310, 170, "献花") + Button("Cancel2", 400, 170, "返回") +
                         Button("LeftPage", 10, 240, "首页") + Button("LeftButton", 60, 240, "上页") +
                         Button("RightButton", 360, 240, "下页") + Button("RightPage", 410, 240, "末页");
    // One pass makes three separate rows: the times at y = 270, the status buttons right below at
    // 310, and the page numbers at 240. The page numbers use the same x steps as on the list page,
    // and the status row ends at 330, the page's foot.
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i);
        gamble += Label("BetTimes" + n, 10 + i * 100, 270, 90, 40) +
                  Box("Button", "BetStatus" + n, 10 + i * 100, 310, 40, 20, "bgnormal=\"button.an\"") +
                  Box("CheckBox", "BuyNum" + n, 150 + i * 40, 240, 36, kButtonH,
                      "bgnormal=\"tab.an\" color=\"FFFFFFFF\" labeltext=\"\"");
    }
    // The three pages have the same rectangle, so one must show at a time; "Close" lies outside
    // them and belongs to the whole panel.
    std::string body = Box("Window", "EventInquiresDlg", 0, 0, 640, 330, "", list) +
                       Box("Window", "SignDlg", 0, 0, 640, 330, "", sign) +
                       Box("Window", "Gamble", 0, 0, 640, 330, "", gamble) + Button("Close", 600, 0, "X");
    return Head() + Box("Window", "WinMainEffect", 80, 130, 640, 340, "", body) + "</Screen>\n";
}

// The worm mini-game: difficulty boxes and start over the board, six life markers, the lane panel
// in the middle, its progress bar, and the intro moves and lane hit animations as effects.
std::string WormGameLayout() {
    // These four windows have no children. What appears on them, such as boxes, life markers and
    // lanes, is added as siblings, so its coordinates count from the root and must be moved along
    // by hand when one of the windows moves.
    std::string body = Box("Window", "win_nboard", 0, 40, 600, 300) + Box("Window", "win_hp", 20, 350, 260, 30) +
                       Box("Window", "win_difficult", 150, 120, 300, 140) + Box("Window", "win_tips", 150, 270, 300, 40);
    static const char* const kCaptions[] = {"简单", "普通", "困难"};
    // Parallel to the captions: box i takes caption i.
    static const char* const kBoxes[] = {"BNDiffEasy", "BNDiffNomal", "BNDiffHard"};
    // The boxes reach from x = 170 to 430 and lie inside "win_difficult", which spans 150 to 450.
    for (int i = 0; i < 3; ++i)
        body += Box("CheckBox", kBoxes[i], 170 + i * 90, 140, 80, 24,
                    std::string("bgnormal=\"tab.an\" color=\"FFFFFFFF\" labeltext=\"") + kCaptions[i] + "\"");
    body += Button("BNStartGame", 260, 200, "开始");
    // Six markers in steps of 40 reach from x = 20 to 252, within the 260 pixels of "win_hp".
    for (int i = 1; i <= 6; ++i) body += Box("Window", "LBHP" + std::to_string(i), 20 + (i - 1) * 40, 350, 32, 28, "background=\"hp.an\"");
    // Win and lose text share one place, as a game ends with one of them.
    body += Label("LBWin", 200, 180, 200, 40, "胜利") + Label("LBLose", 200, 180, 200, 40, "失败");
    // Covers the same rectangle as "win_nboard", so the notes run over the whole board.
    body += Box("BeatupWormNoteShow", "BUNote", 0, 40, 600, 300,
                "notestyle=\"worm.an\" notestyle_ref=\"wormbeaten.an\" offsetL=\"60\" offsetR=\"60\" CenterLineL=\"20\" "
                "CenterLineR=\"20\" columnwidth=\"20\" columnheight=\"50\" TexEachAni=\"1\" TexEachAniRef=\"1\"");
    body += Box("ProgressBar", "pro_bugs", 300, 350, 280, 20, "forename=\"bar.an\" backname=\"barback.an\"");
    body += Button("BNplayAgain", 320, 420, "再玩一次") + Button("BNclose", 480, 420, "关闭");
    // Left lanes first, then right, each from top to bottom; the position arithmetic in the loop
    // relies on this order.
    static const char* const kLanes[] = {"LT", "L", "LB", "RT", "R", "RB"};
    for (int i = 0; i < 6; ++i) {
        // The first three go to x = 250, the others to 310, and i % 3 picks the height: "R" is i =
        // 4, so it lies at (310, 160).
        const int x = i < 3 ? 250 : 310, y = 60 + (i % 3) * 100;
        body += Box("Window", std::string("Hit") + kLanes[i], x, y, 40, 40, "",
                    std::string("<Effects><Animation name=\"") + kLanes[i] +
                        "\" ani_name=\"hit.an\" elapse=\"50\" repeat_times=\"1\"/></Effects>\n");
    }
    // Each logo starts out of sight: x = -300 in a root at x = 100 puts its 200 pixels at -200 to
    // 0 on the screen. The effect moves it to x = 200, the middle of the 600-wide root. The
    // effect's name carries the same number as its window.
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i);
        body += Box("Window", "Logo" + n, -300, 200, 200, 60, "background=\"logo" + n + ".an\"",
                    "<Effects><TransForm name=\"TransformLogo" + n +
                        "\" targetx=\"200\" targety=\"200\" elapse=\"50\" period=\"500\" repeat_times=\"1\"/></Effects>\n");
    }
    return Head() + Box("Window", "WinMainEffect", 100, 60, 600, 460, "", body) + "</Screen>\n";
}

// The trojan scanner: the file being scanned, the two result lists and the six buttons.
std::string VirusLayout() {
    // One column set for both lists; its 380 pixels fit their width of 400.
    const std::string cols = "<Columns count=\"2\"><Column width=\"120\"/><Column width=\"260\"/></Columns>\n";
    std::string body = Label("ScanningFilename", 10, 10, 480, 20) + Label("ScanedFilename", 10, 32, 480, 20) +
                       Box("ReportList", "TrojanList", 10, 60, 400, 100, "height=\"20\"", cols) +
                       Box("ReportList", "InfactedList", 10, 170, 400, 100, "height=\"20\"", cols);
    // Pairs of button name and caption, in the order from top to bottom.
    static const char* const kButtons[][2] = {{"Scan", "全盘扫描"}, {"ScanSingle", "扫描文件"}, {"Stop", "停止"},
                                              {"Kill", "清除"},     {"Report", "报告"},         {"Close", "关闭"}};
    // Steps of 34 from y = 60 put the last button at 230 to 254. The column starts at x = 420,
    // right of the lists' edge at 410.
    for (int i = 0; i < 6; ++i) body += Button(kButtons[i][0], 420, 60 + i * 34, kButtons[i][1]);
    return Head() + Box("Window", "WinMainEffect", 150, 150, 510, 290, "", body) + "</Screen>\n";
}
}  // namespace

// The centre in screen pixels of a button of the plain notice window. NoticeLayout places its
// buttons through this function, so changing the formula moves both the drawn button and the
// answer.
LayoutPoint NoticeButtonCentre(const std::string& name) {
    // Two rows of five along the plain window's foot.
    for (int i = 0; i < 10; ++i) {
        if (name != kNoticeButtons[i]) continue;
        // Position in the table gives the place: "Dialog-Close1" is i = 9, so column 4 and row 1,
        // with its centre at x = 200 + 10 + 304 + 40 = 554 and y = 200 + 140 + 28 + 12 = 380. The
        // column step of 76 keeps the fifth button's right edge at 394 of 400.
        const int column = i % 5, row = i / 5;
        return {kNoticeX + 10 + column * 76 + kButtonW / 2, kNoticeY + 140 + row * 28 + kButtonH / 2};
    }
    // An unknown name gives (0, 0), which is no button's centre, so a caller can tell it apart.
    return {0, 0};
}

// Pairs of a path with backslashes and the file's text. The dialogs built here come first, then
// the other modules' layouts. Repeated paths are not filtered, so a new entry needs a path of its
// own.
std::vector<std::pair<std::string, std::string>> GlobalDialogLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts = {{"logindlg\\NoticeDlg.xml", NoticeLayout()},
            {"logindlg\\QiutDlg.xml", QuitLayout()},
            {"logindlg\\FangChenMiDlg.xml", Layer11Layout()},
            {"ActiveDegree\\ActiveDegree.xml", ActivityLayout()},
            {"SecurityPassword\\SecurityPassword.xml", SecurityPasswordLayout()},
            {"TreasureHouse\\TreasureHouse.xml", TreasureHouseLayout()},
            {"TheBossDlg\\TheBossDlg.xml", TheBossLayout()},
            {"EventInquires\\EventInquires.xml", EventInquiresLayout()},
            {"MiniGame\\WormGameDlg.xml", WormGameLayout()},
            {"virus\\virusDlg.xml", VirusLayout()},
            {"angel\\carnie.xml", CarnieLayout()},
            {"lobbydlg\\RiskResultDlg.xml", RiskResultLayout()}};
    // Takes the strings out of the returned list instead of copying them. This is right as long as
    // such a function returns a fresh list; a shared one would be left emptied.
    for (auto& layout : ItemDialogLayouts()) layouts.push_back(std::move(layout));
    // Functions that yield a single pair are pushed directly; those that yield a list go through a
    // loop.
    layouts.push_back(ItemBagLayout());
    layouts.push_back(PetInfoLayout());
    layouts.push_back(ActDialogLayout());
    layouts.push_back(PiecesDlgLayout());
    layouts.push_back(RefineDlgLayout());
    layouts.push_back(RichListLayout());
    layouts.push_back(VipSystemLayout());
    layouts.push_back(BangleShowLayout());
    layouts.push_back(BangleSystemLayout());
    layouts.push_back(RefineExDlgLayout());
    layouts.push_back(LoveTreeLayout());
    layouts.push_back(GardenLayout());
    layouts.push_back(GardenItemFile());
    layouts.push_back(RankRewardLayout());
    for (auto& layout : PairDialogLayouts()) layouts.push_back(std::move(layout));
    for (auto& layout : PanelDialogLayouts()) layouts.push_back(std::move(layout));
    for (auto& layout : PlantSheetLayouts()) layouts.push_back(std::move(layout));
    for (auto& layout : EventDialogLayouts()) layouts.push_back(std::move(layout));
    for (auto& layout : CohabitDialogLayouts()) layouts.push_back(std::move(layout));
    for (auto& layout : HouseDialogLayouts()) layouts.push_back(std::move(layout));
    return layouts;
}
