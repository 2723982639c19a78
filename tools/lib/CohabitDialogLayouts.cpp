/*
 * Builds the XML layouts of three cohabitation dialogs: house information, house style and the
 * photo booth. Small helpers wrap LayoutElement with the common look for buttons, labels and
 * pictures, and each layout function joins their output into a page body. CohabScreen centres the
 * first two, while the booth writes its own pair of windows. Many controls deliberately share a
 * rectangle as alternatives, so the code using a layout has to choose which of them to show.
 */
#include "CohabitDialogLayouts.h"

#include "ChatLayouts.h"

namespace {

// Centres the window on an 800 by 600 screen: a 440 by 380 dialog lands at (180, 110).
std::string CohabScreen(int w, int h, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
           LayoutElement("Window", "WinMainEffect", (800 - w) / 2, (600 - h) / 2, w, h, "background=\"panel.an\"",
                         body) +
           "</Screen>\n";
}

// With kind set to "CheckBox" the same look serves as a tab or a selectable row; the height is
// always 22.
std::string CohabButton(const std::string& name, int x, int y, const std::string& caption, const char* kind = "Button",
                        int w = 70) {
    return LayoutElement(kind, name, x, y, w, 22, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string CohabLabel(const std::string& name, int x, int y, int w, const std::string& text = "", int h = 18) {
    return LayoutElement("Label", name, x, y, w, h, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

// A picture is a Label that has a background and no text.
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
    // The three level pictures lie on top of each other, one for each house level shown; InfoPic_1
    // uses level1.an, and so on.
    for (int i = 1; i <= 3; ++i)
        base += CohabPicture("InfoPic_" + std::to_string(i), 340, 226, 40, 40, "level" + std::to_string(i) + ".an");
    std::string plants = CohabLabel("PlantName", 200, 10, 200) + CohabLabel("CapIncome", 200, 130, 60, "产物") +
                         CohabLabel("Income", 200, 150, 220) +
                         LayoutElement("Label", "PlantInfoLabel", 200, 34, 220, 90, "color=\"FFFFFFFF\" labeltext=\"\"") +
                         LayoutElement("ProgressBar", "progressbar", 200, 180, 200, 16,
                                       "forename=\"bar.an\" backname=\"barback.an\"");
    // Six figure views in one place, from x 30 to 180. The arrows that follow stand on either
    // side, at 6 and 184.
    for (int i = 1; i <= 6; ++i) plants += LayoutElement("AvtShow", "Show" + std::to_string(i), 30, 10, 150, 190);
    plants += CohabButton("leftarrow", 6, 100, "<", "Button", 20) + CohabButton("rightarrow", 184, 100, ">", "Button", 20);
    // Twelve medals in steps of 34 pixels: the last starts at 16 + 374 = 390 and ends at 420,
    // inside the 440-pixel page.
    for (int i = 1; i <= 12; ++i)
        plants += CohabPicture("count" + std::to_string(i), 16 + (i - 1) * 34, 214, 30, 30, "medal.an");
    plants += CohabLabel("planttip", 16, 252, 260);
    // The base and plant pages fill the same rectangle below the tabs. AvatarShow is a sibling of
    // the pages, not a child, so hiding HouseBase does not by itself cover it. It ends at y 270,
    // where the base page's lower rows begin (44 + 226). The disband button and its cancelling
    // counterpart also share one place.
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
    // Twelve wallpaper and four effect previews are stacked in one 200 by 150 area to the left of
    // the rows.
    for (int i = 1; i <= 12; ++i)
        body += CohabPicture("WP_" + std::to_string(i), 16, 44, 200, 150, "wp" + std::to_string(i) + ".an");
    for (int i = 1; i <= 4; ++i)
        body += CohabPicture("HouseEft_" + std::to_string(i), 16, 44, 200, 150, "eft" + std::to_string(i) + ".an");
    // Four rows, 40 pixels apart, each with a tick box, a name and a price that share the row
    // number; row 3 is at y 124. The captions are left empty because the rows have no fixed
    // content.
    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        const int y = 44 + (i - 1) * 40;
        body += CohabButton("style" + n, 230, y, "", "CheckBox", 80) + CohabLabel("ItemName" + n, 320, y, 100) +
                CohabLabel("Price" + n, 425, y, 70);
    }
    // The closing button is "close" here but "Close" in the house information dialog; keep the
    // spelling of each.
    body += CohabLabel("CapSpare", 16, 210, 60, "余额") + CohabLabel("Spare_M", 80, 210, 80) +
            CohabLabel("Spare_G", 170, 210, 80) + CohabLabel("CapCost", 260, 210, 50, "花费") +
            CohabLabel("Cost", 310, 210, 100) + CohabButton("singlebreed", 100, 244, "购买") +
            CohabButton("return", 260, 244, "返回") + CohabButton("close", 466, 8, "X", "Button", 24);
    return CohabScreen(500, 280, body);
}

// The photo booth: both figures over the background, the item views and category buttons on the
// right, the chat below, and the preview window over everything.
std::string PhotoStickerLayout() {
    // The two figures split the 408-pixel background evenly: the host covers x 16 to 220 and the
    // partner 220 to 424.
    std::string main = CohabPicture("lbl_AvtBg", 16, 16, 408, 280, "bg.an") +
                       LayoutElement("AvtShow", "Avt_Host", 16, 16, 204, 280) +
                       LayoutElement("AvtShow", "Avt_Partner", 220, 16, 204, 280) +
                       CohabButton("btn_PosPrev", 16, 304, "<", "Button", 24) + CohabLabel("lbl_Pose", 44, 306, 60) +
                       CohabButton("btn_PosNext", 104, 304, ">", "Button", 24) +
                       CohabButton("btn_BGPrev", 140, 304, "<", "Button", 24) +
                       CohabPicture("lbl_AvtBg_chose", 168, 300, 40, 28, "bg.an") +
                       CohabButton("btn_BGNext", 212, 304, ">", "Button", 24) +
                       CohabButton("btn_avt_left", 244, 304, "左", "Button", 24) +
                       CohabButton("btn_avt_right", 270, 304, "右", "Button", 24) +
                       CohabButton("btn_avt_up", 296, 304, "上", "Button", 24) +
                       CohabButton("btn_avt_down", 322, 304, "下", "Button", 24) +
                       CohabButton("btn_avt_in", 348, 304, "近", "Button", 24) +
                       CohabButton("btn_avt_out", 374, 304, "远", "Button", 24) +
                       CohabButton("btn_avt_Reverse", 400, 304, "翻", "Button", 24);
    // Only the first seven category buttons have an entry here, and the fifth is blank. The i < 7
    // test below keeps the other nine from reading past the array and gives them empty captions.
    static const char* const kCaptions[] = {"上衣", "下装", "鞋子", "发型", "", "帽子", "脸型"};
    // Four buttons to a row: number 6 stands at (536, 42). The index is also written as the value
    // attribute, so a button can be identified without parsing its name.
    for (int i = 0; i < 16; ++i)
        main += LayoutElement("CheckBox", "btn_" + std::to_string(i), 436 + (i % 4) * 50, 16 + (i / 4) * 26, 48, 22,
                              "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" +
                                  std::string(i < 7 ? kCaptions[i] : "") + "\" value=\"" + std::to_string(i) + "\"");
    // Nine cells in three columns, 64 by 84 pixels apart. A cell is a 60-pixel view with a
    // 20-pixel button under it, which leaves a gap of 4. Cell 5 starts at (564, 208).
    for (int i = 0; i < 9; ++i) {
        const int x = 436 + (i % 3) * 64, y = 124 + (i / 3) * 84;
        main += LayoutElement("AvtShow", "avt_normal_" + std::to_string(i), x, y, 60, 60) +
                LayoutElement("Button", "btn_normal_" + std::to_string(i), x, y + 60, 60, 20,
                              "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"试穿\" value=\"" +
                                  std::to_string(i) + "\"");
    }
    // The scroll bar spans the grid exactly, from 124 to 372, where the last row's buttons end.
    // Its range starts as 0 to 0, so nothing can be scrolled until a range is set.
    main += LayoutElement("ScrollBarV", "scl_scroll", 630, 124, 12, 248, "minrange=\"0\" maxrange=\"0\"", "") +
            LayoutElement("Window", "Win_Chat", 16, 336, 408, 130, "",
                          LayoutElement("TextList", "txtlst_ChatList", 0, 0, 408, 100, "height=\"16\"",
                                        "<Columns count=\"1\"><Column width=\"388\"/></Columns>\n") +
                              LayoutElement("EditBox", "edtbox_Text", 0, 104, 300, 22, "color=\"FFFFFFFF\"") +
                              CohabButton("expression1", 304, 104, "表情", "Button", 48) +
                              CohabButton("btn_sendText", 356, 104, "发送", "Button", 48)) +
            CohabButton("btn_Preview", 436, 380, "预览", "Button", 60) +
            CohabButton("btn_TakePhoto", 502, 380, "拍照", "Button", 60) +
            CohabButton("btn_exit", 568, 380, "退出", "Button", 60);
    // A later sibling is drawn first: the preview goes over the booth, its picture over the background.
    std::string preview = CohabButton("btn_Preview_close", 180, 304, "关闭", "Button", 80) +
                          CohabPicture("lbl_Avt_photo", 16, 16, 408, 280, "photo.an") +
                          CohabPicture("lbl_Avt_photo_BG", 16, 16, 408, 280, "bg.an");
    // Written out here because CohabScreen makes only one window. The booth is centred, (800 -
    // 660) / 2 = 70 and (600 - 480) / 2 = 60, and the preview must stay in front of it in the
    // text.
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
           LayoutElement("Window", "preview", 180, 110, 440, 340, "background=\"panel.an\"", preview) +
           LayoutElement("Window", "Window", 70, 60, 660, 480, "background=\"panel.an\"", main) + "</Screen>\n";
}

}  // namespace

// Returns layout text only; the animations the layouts name, such as wp1.an or medal.an, have to
// be supplied separately.
std::vector<std::pair<std::string, std::string>> CohabitDialogLayouts() {
    return {{"CohabitDlg\\CohabitHouseInfoDlg\\MyCohabitHouseInfo.xml", HouseInfoLayout()},
            {"CohabitHouseSetDlg\\Cohabitation.xml", HouseStyleLayout()},
            {"PhotoSticker\\PhotoSticker.xml", PhotoStickerLayout()}};
}
