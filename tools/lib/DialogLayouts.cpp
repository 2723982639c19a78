#include "DialogLayouts.h"

#include <cstdio>

namespace {

constexpr int kButtonW = 80, kButtonH = 24;
// The plain message window's buttons, two rows along its foot. Children lie relative to their window.
const char* const kNoticeButtons[] = {"Dialog-OK",   "Dialog-Cancel", "Dialog-Yes",    "Dialog-No",   "Dialog-Close",
                                      "Dialog-Accept", "Dialog-Refuse", "Dialog-Open", "Dialog-Create", "Dialog-Close1"};
constexpr int kNoticeX = 200, kNoticeY = 200, kNoticeW = 400, kNoticeH = 200;

std::string Head() { return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n"; }

std::string Box(const char* element, const std::string& name, int x, int y, int w, int h,
                const std::string& extra = "", const std::string& body = "") {
    char head[256];
    std::snprintf(head, sizeof(head), "<%s name=\"%s\" x=\"%d\" y=\"%d\" w=\"%d\" h=\"%d\" ", element, name.c_str(), x,
                  y, w, h);
    if (body.empty()) return head + extra + "/>\n";
    return head + extra + ">\n" + body + "</" + element + ">\n";
}

std::string Label(const std::string& name, int x, int y, int w, int h, const std::string& text = "") {
    return Box("Label", name, x, y, w, h, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

std::string Button(const std::string& name, int x, int y, const std::string& caption) {
    return Box("Button", name, x, y, kButtonW, kButtonH,
               "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string Window(const std::string& name, const std::string& body) {
    return Box("Window", name, kNoticeX, kNoticeY, kNoticeW, kNoticeH, "", body);
}

// An award panel: a title, a text, an item view (an avatar view) and its close button.
std::string Panel(const std::string& name, const std::vector<std::string>& labels, const std::string& view,
                  const std::string& close) {
    std::string body;
    int y = 10;
    for (const std::string& label : labels) {
        body += Label(label, 10, y, kNoticeW - 20, 20);
        y += 24;
    }
    if (!view.empty()) body += Box("AvtShow", view, 150, y, 100, 60);
    body += Button(close, kNoticeW / 2 - kButtonW / 2, kNoticeH - 34, "确定");
    return Window(name, body);
}

std::string NoticeLayout() {
    std::string plain = Label("State-Label", 10, 10, kNoticeW - 20, 120) + Label("connect_time", 10, 130, 100, 20);
    static const char* const kCaptions[] = {"确定", "取消", "是", "否", "关闭", "接受", "拒绝", "打开", "创建", "关闭"};
    for (size_t i = 0; i < sizeof(kNoticeButtons) / sizeof(kNoticeButtons[0]); ++i) {
        const LayoutPoint centre = NoticeButtonCentre(kNoticeButtons[i]);
        plain += Button(kNoticeButtons[i], centre.x - kNoticeX - kButtonW / 2, centre.y - kNoticeY - kButtonH / 2,
                        kCaptions[i]);
    }
    std::string panels =
        Window("NoticeDlg", plain) +
        Panel("GamingNoticeDlg", {"Gaming-ItemName0", "Gaming-ItemName1", "Gaming-ItemName2", "BG"}, "Gaming-ItemAvt",
              "Gaming-Close") +
        Panel("openbaoxiang", {"ItemName", "AwardText", "LabelAngel", "BGbaoxiang"}, "ItemAward", "closebaoxiang") +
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
    std::string body = Label("QuitText", 10, 40, kNoticeW - 20, 40, "确定要退出游戏吗？") +
                       Button("Dialog-OK", 80, 150, "确定") + Button("Dialog-Cancel", 240, 150, "取消");
    return Head() + Window("WinMainEffect", body) + "</Screen>\n";
}

std::string Layer11Layout() {
    std::string body =
        Label("FangChenMi-Label", 10, 10, kNoticeW - 20, 120) + Button("FangChenMi-OK", 160, 150, "确定");
    return Head() + Window("FangChenMiDlg", body) + "</Screen>\n";
}

std::string ActivityLayout() {
    std::string body = Label("Level", 20, 10, 80, 20) + Label("EXP", 120, 10, 120, 20);
    for (int i = 1; i <= 5; ++i)
        body += Box("CheckBox", "Btn" + std::to_string(i), 20 + (i - 1) * 70, 40, 64, 22,
                    "bgnormal=\"tab.an\" color=\"FFFFFFFF\" labeltext=\"" + std::to_string(i) + "\"");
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
    int y = 70;
    for (const char* name : {"Rob", "Original", "discount", "Save", "Piece"}) {
        body += Label(name, 545, y, 70, 20);
        y += 18;
    }
    body += Label("Time", 440, 165, 120, 20);
    for (const char* name : {"LabAction1", "LabAction2", "EdtActExplanation"}) body += Label(name, 440, 190, 170, 20);
    body += Button("GoShopping", 440, 230, "去购物") + Button("MatchReq", 440, 260, "报名") +
            Button("PkStar", 440, 290, "比赛区") + Button("ExitGame", 100, 360, "退出游戏") +
            Button("ComeBack", 260, 360, "回到游戏") + Button("Close", 560, 10, "关闭");
    return Head() + Box("Window", "WinMainEffect", 90, 100, 620, 400, "", body) + "</Screen>\n";
}

std::string SecurityPasswordLayout() {
    std::string body = Label("SecPasswordText", 10, 20, 280, 20, "请输入安全密码") +
                       Box("EditBox", "SecPassword", 20, 50, 260, 24,
                           "limittext=\"16\" background=\"edit.an\" color=\"FF000000\"") +
                       Button("OK", 40, 100, "确定") + Button("Cancel", 180, 100, "取消");
    return Head() + Box("Window", "SecurityPassword", 250, 220, 300, 140, "", body) + "</Screen>\n";
}

}  // namespace

LayoutPoint NoticeButtonCentre(const std::string& name) {
    // Two rows of five along the plain window's foot.
    for (int i = 0; i < 10; ++i) {
        if (name != kNoticeButtons[i]) continue;
        const int column = i % 5, row = i / 5;
        return {kNoticeX + 10 + column * 76 + kButtonW / 2, kNoticeY + 140 + row * 28 + kButtonH / 2};
    }
    return {0, 0};
}

std::vector<std::pair<std::string, std::string>> GlobalDialogLayouts() {
    return {{"logindlg\\NoticeDlg.xml", NoticeLayout()},
            {"logindlg\\QiutDlg.xml", QuitLayout()},
            {"logindlg\\FangChenMiDlg.xml", Layer11Layout()},
            {"ActiveDegree\\ActiveDegree.xml", ActivityLayout()},
            {"SecurityPassword\\SecurityPassword.xml", SecurityPasswordLayout()}};
}
