#include "EventDialogLayouts.h"

#include "ChatLayouts.h"

namespace {

std::string EvLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 18, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

std::string EvButton(const std::string& name, int x, int y, const std::string& caption, int w = 60) {
    return LayoutElement("Button", name, x, y, w, 22, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string EvWindow(const std::string& name, int x, int y, int w, int h, const std::string& body) {
    return LayoutElement("Window", name, x, y, w, h, "background=\"panel.an\"", body);
}

std::string EvTextList(const std::string& name, int x, int y, int w, int h) {
    return LayoutElement("TextList", name, x, y, w, h, "height=\"16\" color=\"FFFFFFFF\"",
                         "<Columns count=\"1\"><Column width=\"" + std::to_string(w - 20) + "\"/></Columns>\n");
}

// The noble page: the servants, their rows of torment and release buttons, the counters.
std::string RgCapture() {
    std::string body = LayoutElement("Window", "CaptureBG", 0, 0, 330, 250, "") +
                       LayoutElement("Window", "Crown", 10, 10, 40, 40, "background=\"CrownGray.an\"") +
                       EvLabel("MyNobility", 60, 10, 140) + EvLabel("FledCountdown", 60, 30, 140) +
                       EvLabel("InteractiveNum", 210, 10, 40) + EvLabel("MyAttendantsNum", 210, 30, 40) +
                       EvButton("Attendantadd", 260, 30, "扩充") + EvButton("Curse", 260, 6, "诅咒") +
                       LayoutElement("ReportList", "AllUserList", 10, 60, 150, 78, "height=\"26\"",
                                     "<Columns count=\"1\"><Column width=\"130\"/></Columns>\n");
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        body += LayoutElement("Window", "MyAttendants" + n, 10, 60 + 26 * i, 150, 26, "") +
                EvButton("Torment" + n, 170, 62 + 26 * i, "折磨") + EvButton("Release" + n, 240, 62 + 26 * i, "释放");
    }
    body += EvTextList("MyInteractive", 10, 150, 310, 90);
    return EvWindow("WinCapture", 20, 60, 330, 250, body);
}

// The rescue page: nine friends with their nobles, a rescue button each, paging, friends' news.
std::string RgRescue() {
    std::string body = LayoutElement("Window", "RescueBG", 0, 0, 330, 250, "");
    for (int i = 0; i < 9; ++i) {
        const std::string n = std::to_string(i);
        const int y = 6 + 18 * i;
        body += EvLabel("friend" + n, 10, y, 100) + EvLabel("Nobility" + n, 120, y, 100) +
                LayoutElement("Button", "UseProps" + n, 230, y, 60, 16,
                              "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"解救\"");
    }
    body += EvButton("LCBT", 10, 172, "<", 30) + EvLabel("LCLB", 50, 174, 30) + EvLabel("RCLB", 90, 174, 30) +
            EvButton("RCBT", 130, 172, ">", 30) + EvTextList("FriendInteractive", 10, 198, 310, 48);
    return EvWindow("WinRescue", 20, 60, 330, 250, body);
}

std::string RightsGameLayout() {
    std::string shop;
    static const char* const kShopNames[3] = {"金刚罩", "清醒药", "迷魂药"};
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        shop += EvButton("buybutton" + n, 370, 40 + 50 * i, kShopNames[i - 1], 80) + EvLabel("buynum" + n, 370, 64 + 50 * i, 110);
    }
    const std::string side = EvLabel("score", 370, 10, 60) + EvButton("xinzi", 440, 8, "兑换券") +
                             EvLabel("ConfuseNum", 370, 36, 40) + EvButton("Confuseadd", 410, 34, "+", 24) +
                             EvLabel("RescueNum", 440, 36, 40) + EvButton("Rescueadd", 480, 34, "+", 24) +
                             EvLabel("JGZleft", 370, 250, 160) + LayoutElement("Window", "LB", 360, 0, 1, 300, "");
    const std::string help = EvLabel("HelpText", 10, 10, 280, "侍从游戏帮助") + EvButton("helpclose", 230, 140, "关闭");
    const std::string voucher = LayoutElement("Window", "xinzi_back", 0, 0, 300, 170, "") +
                                EvLabel("VoucherText", 10, 10, 280, "750点兑换一张代金券") +
                                EvButton("change", 20, 140, "兑换") + EvButton("xinzi_close", 230, 140, "关闭");
    const std::string main = EvButton("CaptureBT", 20, 30, "我的侍从", 80) + EvButton("RescueBT", 110, 30, "解救好友", 80) +
                             EvButton("Help", 200, 30, "帮助") + EvButton("CloseBT", 480, 270, "关闭") + RgCapture() +
                             RgRescue() + side + shop + EvWindow("WinHelp", 120, 80, 300, 170, help) +
                             EvWindow("WinXinzi", 120, 80, 300, 170, voucher);
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
           LayoutElement("Window", "WinMainEffect", 130, 130, 560, 310, "background=\"panel.an\"", main) + "</Screen>\n";
}

}  // namespace

std::vector<std::pair<std::string, std::string>> EventDialogLayouts() {
    return {{"RightsGame\\RightsGame.xml", RightsGameLayout()}};
}
