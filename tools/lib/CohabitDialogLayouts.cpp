#include "CohabitDialogLayouts.h"

#include "ChatLayouts.h"

namespace {

std::string CohabScreen(int w, int h, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
           LayoutElement("Window", "WinMainEffect", (800 - w) / 2, (600 - h) / 2, w, h, "background=\"panel.an\"",
                         body) +
           "</Screen>\n";
}

std::string CohabButton(const std::string& name, int x, int y, const std::string& caption, const char* kind = "Button",
                        int w = 70) {
    return LayoutElement(kind, name, x, y, w, 22, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string CohabLabel(const std::string& name, int x, int y, int w, const std::string& text = "", int h = 18) {
    return LayoutElement("Label", name, x, y, w, h, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

std::string CohabPicture(const std::string& name, int x, int y, int w, int h, const std::string& picture) {
    return LayoutElement("Label", name, x, y, w, h, "background=\"" + picture + "\"");
}

std::string HouseInfoLayout() {
    std::string base = CohabLabel("CapName", 16, 10, 60, "同屋伙伴") + CohabLabel("UserName1", 80, 10, 120) +
                       CohabLabel("UserName2", 260, 10, 120) + CohabLabel("CapLv", 16, 230, 60, "小屋等级") +
                       CohabLabel("RoomLv", 80, 230, 100) + CohabLabel("CapExp", 200, 230, 60, "经验加成") +
                       CohabLabel("Exp", 264, 230, 60) + CohabLabel("CapAddr", 16, 254, 60, "小屋地址") +
                       CohabLabel("Address", 80, 254, 120) + CohabLabel("CapTime", 200, 254, 60, "入住时间") +
                       CohabLabel("Time", 264, 254, 120);
    for (int i = 1; i <= 3; ++i)
        base += CohabPicture("InfoPic_" + std::to_string(i), 340, 226, 40, 40, "level" + std::to_string(i) + ".an");
    std::string plants = CohabLabel("PlantName", 200, 10, 200) + CohabLabel("CapIncome", 200, 130, 60, "产物") +
                         CohabLabel("Income", 200, 150, 220) +
                         LayoutElement("Label", "PlantInfoLabel", 200, 34, 220, 90, "color=\"FFFFFFFF\" labeltext=\"\"") +
                         LayoutElement("ProgressBar", "progressbar", 200, 180, 200, 16,
                                       "forename=\"bar.an\" backname=\"barback.an\"");
    for (int i = 1; i <= 6; ++i) plants += LayoutElement("AvtShow", "Show" + std::to_string(i), 30, 10, 150, 190);
    plants += CohabButton("leftarrow", 6, 100, "<", "Button", 20) + CohabButton("rightarrow", 184, 100, ">", "Button", 20);
    for (int i = 1; i <= 12; ++i)
        plants += CohabPicture("count" + std::to_string(i), 16 + (i - 1) * 34, 214, 30, 30, "medal.an");
    plants += CohabLabel("planttip", 16, 252, 260);
    std::string body = CohabButton("BaseInfo", 16, 12, "基本信息", "CheckBox", 90) +
                       CohabButton("BabyInfo", 110, 12, "宝宝信息", "CheckBox", 90) +
                       CohabButton("PlantInfo", 204, 12, "植物信息", "CheckBox", 90) +
                       LayoutElement("Window", "HouseBase", 0, 44, 440, 290, "", base) +
                       LayoutElement("AvtShow", "AvatarShow", 60, 70, 320, 200) +
                       LayoutElement("Window", "HousePlantInfo", 0, 44, 440, 290, "", plants) +
                       CohabButton("confirm", 40, 344, "确定") + CohabButton("disband", 140, 344, "解散小屋", "Button", 90) +
                       CohabButton("CHI_CancleDis", 140, 344, "取消解散", "Button", 90) +
                       CohabButton("Close", 404, 8, "X", "Button", 24);
    return CohabScreen(440, 380, body);
}

std::string HouseStyleLayout() {
    std::string body = CohabButton("wallpaper", 16, 12, "壁纸", "CheckBox", 80) +
                       CohabButton("houseeffect", 100, 12, "小屋特效", "CheckBox", 80);
    for (int i = 1; i <= 12; ++i)
        body += CohabPicture("WP_" + std::to_string(i), 16, 44, 200, 150, "wp" + std::to_string(i) + ".an");
    for (int i = 1; i <= 4; ++i)
        body += CohabPicture("HouseEft_" + std::to_string(i), 16, 44, 200, 150, "eft" + std::to_string(i) + ".an");
    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        const int y = 44 + (i - 1) * 40;
        body += CohabButton("style" + n, 230, y, "", "CheckBox", 80) + CohabLabel("ItemName" + n, 320, y, 100) +
                CohabLabel("Price" + n, 425, y, 70);
    }
    body += CohabLabel("CapSpare", 16, 210, 60, "余额") + CohabLabel("Spare_M", 80, 210, 80) +
            CohabLabel("Spare_G", 170, 210, 80) + CohabLabel("CapCost", 260, 210, 50, "花费") +
            CohabLabel("Cost", 310, 210, 100) + CohabButton("singlebreed", 100, 244, "购买") +
            CohabButton("return", 260, 244, "返回") + CohabButton("close", 466, 8, "X", "Button", 24);
    return CohabScreen(500, 280, body);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> CohabitDialogLayouts() {
    return {{"CohabitDlg\\CohabitHouseInfoDlg\\MyCohabitHouseInfo.xml", HouseInfoLayout()},
            {"CohabitHouseSetDlg\\Cohabitation.xml", HouseStyleLayout()}};
}
