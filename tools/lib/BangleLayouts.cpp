/*
 * Builds the XML text of two screens and returns each as a pair of file path and content.
 * BangleShowLayout fills one window from a button table, some labels and a grid of 25 text labels;
 * BangleSystemLayout puts a tab row above six pages, each built by its own helper. Elements are
 * nested by building the inner string first and handing it to LayoutElement as the body. The order
 * of appending matters throughout, because an earlier sibling is drawn over a later one. There is
 * no shared state, so each call builds its text anew.
 */
#include "BangleLayouts.h"

#include "ChatLayouts.h"

namespace {

// The window's place on the screen. Its controls count from this corner, so the box label at (40,
// 40) lies at (190, 130) on the screen; moving the window shifts those screen positions too.
constexpr int kBlX = 150, kBlY = 90, kBlW = 500, kBlH = 420;

struct BlPlace {
    const char* name;
    int x, y, w, h;
};

// Buttons, in window coordinates.
constexpr BlPlace kBlButtons[] = {
    {"ShowBtnGift", 20, 12, 90, 24},  {"ShowBtnPresent", 120, 12, 90, 24}, {"ShowBtnClose", 410, 12, 70, 24},
    {"ShowBACK", 60, 246, 70, 24},    {"ShowNEXT", 250, 246, 70, 24},
};
// Captions matched to kBlButtons by index alone: a button added or moved there needs the same
// change here, since the loop runs over the buttons and reads a caption for each.
constexpr const char* kBlCaptions[] = {"收到的", "送出的", "关闭", "上一个", "下一个"};

// A label that starts blank, used for texts and for picture places alike. The default height of 18
// fits the grids' row steps of 24 and 22 with a small gap.
std::string BlLabel(const std::string& name, int x, int y, int w, int h = 18) {
    return LayoutElement("Label", name, x, y, w, h, "color=\"FFFFFFFF\" labeltext=\"\"");
}

}  // namespace

std::pair<std::string, std::string> BangleShowLayout() {
    std::string body;
    for (size_t i = 0; i < sizeof kBlButtons / sizeof kBlButtons[0]; ++i) {
        const BlPlace& b = kBlButtons[i];
        body += LayoutElement("Button", b.name, b.x, b.y, b.w, b.h,
                              std::string("bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"") + kBlCaptions[i] + "\"");
    }
    // Earlier siblings are drawn on top: the text over the bangle, the bangle over its box. The
    // dialog places all three at screen positions.
    body += BlLabel("ShowTex", 153, 138, 220) + BlLabel("ShowGiftText", 153, 160, 220) +
            BlLabel("ShowBnagleType", 90, 120, 90, 60) + BlLabel("ShowBoxType", 40, 40, 180, 180);
    // The grid's five columns, left edge and width. Each ends just before the next begins (20 +
    // 104 = 124, then 128), and the last ends at 456, short of the scroll bar at 466.
    static const int kColumnX[5] = {20, 128, 170, 278, 336};
    static const int kColumnW[5] = {104, 40, 104, 56, 120};
    // The name carries the row digit, then the column digit: "Broadcast12" is row 1, column 2.
    // With ten or more rows or columns these names could become ambiguous.
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            body += BlLabel("Broadcast" + std::to_string(row) + std::to_string(column), kColumnX[column], 286 + row * 24,
                            kColumnW[column]);
    // Runs beside the rows, from 286 to 402, while the last row ends at 286 + 4 * 24 + 18 = 400.
    // The range is empty at first, so the layout alone offers nothing to scroll.
    body += LayoutElement("ScrollBarV", "ScrollBar", 466, 286, 12, 116, "minrange=\"0\" maxrange=\"0\"", "");
    return {"BangleSystem\\BangleSystemShow.xml",
            "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                LayoutElement("Window", "WinMainEffect", kBlX, kBlY, kBlW, kBlH, "background=\"panel.an\"", body) + "</Screen>\n"};
}

namespace {

// The workshop at (140, 70); its pages start 40 below, so a page's (x, y) is (140 + x, 110 + y) on
// the screen, where the dialog places its pictures.
constexpr int kBwlX = 140, kBwlY = 70, kBwlW = 520, kBwlH = 460, kBwlPageY = 40;

// The caption goes into the attribute as it is, so it must not hold a double quote, which would
// end the attribute early.
std::string BwlButton(const std::string& name, int x, int y, int w, const std::string& caption) {
    return LayoutElement("Button", name, x, y, w, 24, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

// Serves both as a tab of the top row and as a choice within a page; the two look alike because
// both use the tab picture.
std::string BwlCheck(const std::string& name, int x, int y, int w, const std::string& caption) {
    return LayoutElement("CheckBox", name, x, y, w, 22, "bgnormal=\"tab.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

// `limit` is written as the limittext attribute; both edit boxes of the workshop pass 16.
std::string BwlEdit(const std::string& name, int x, int y, int w, int limit) {
    return LayoutElement("EditBox", name, x, y, w, 22, "color=\"FF000000\" limittext=\"" + std::to_string(limit) + "\"");
}

// Gives every page the same rectangle: full width, below the tab row, 460 - 40 = 420 high. The
// pages therefore cover one another, and nothing written here hides any of them.
std::string BwlPage(const char* name, const std::string& body) {
    return LayoutElement("Window", name, 0, kBwlPageY, kBwlW, kBwlH - kBwlPageY, "", body);
}

std::string BwlShopPage() {
    std::string body = BwlCheck("BuyBangle", 10, 6, 70, "手镯") + BwlCheck("BuyBox", 90, 6, 70, "展示盒");
    for (int row = 0; row < 3; ++row) {
        const std::string n = std::to_string(row);
        // Three offers side by side, at x = 40, 195 and 350. The last picture begins at 390 and
        // ends at 480, inside the page's 520, so a fourth would not fit at this spacing.
        const int x = 40 + 155 * row;
        // Earlier siblings are drawn on top: the mark and texts over the pictures.
        body += BlLabel("BuyStateLove" + n, x, 280, 20, 20) + BlLabel("BuyMoney" + n, x + 24, 250, 100) +
                BwlCheck("BuyStateOn" + n, x + 24, 280, 80, "选择") + BlLabel("BuyWinTitle" + n, x + 10, 36, 120, 28) +
                BlLabel("BuyWinType" + n, x + 40, 77, 90, 110);
    }
    return BwlPage("WinBUY", body + BwlButton("BuyBtnOk", 210, 330, 100, "购买"));
}

// Repeats the display dialog's control names at other positions and adds the two buttons for
// wearing and taking off. The texts come before the bangle and the bangle before its box, so that
// each stays visible over the one behind it.
std::string BwlShowPage() {
    std::string body = BwlButton("ShowBtnGift", 10, 6, 90, "收到的") + BwlButton("ShowBtnPresent", 110, 6, 90, "送出的") +
                       BwlButton("commonzBtnBangleU", 400, 40, 90, "佩戴") + BwlButton("commonzBtnBangleD", 400, 70, 90, "卸下") +
                       BwlButton("ShowBACK", 20, 215, 70, "上一个") + BwlButton("ShowNEXT", 300, 215, 70, "下一个") +
                       BlLabel("ShowTex", 163, 118, 200) + BlLabel("ShowGiftText", 163, 140, 200) +
                       BlLabel("ShowBnagleType", 113, 114, 90, 60) + BlLabel("ShowBoxType", 70, 29, 180, 180);
    static const int kColumnX[5] = {20, 128, 170, 278, 336};
    static const int kColumnW[5] = {104, 40, 104, 56, 120};
    // The same grid as in the display dialog but with rows 22 apart, so it ends at 250 + 4 * 22 +
    // 18 = 356, within the scroll bar's span of 250 to 360.
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            body += BlLabel("Broadcast" + std::to_string(row) + std::to_string(column), kColumnX[column], 250 + row * 22,
                            kColumnW[column]);
    body += LayoutElement("ScrollBarV", "ScrollBar", 490, 250, 12, 110, "minrange=\"0\" maxrange=\"0\"", "");
    return BwlPage("WinShow", body);
}

std::string BwlLetterPage() {
    static const char* const kPhrases[4] = {"天生一对", "亲密爱人", "情谊无价", "相伴永远"};
    std::string body;
    // The two texts start at x = 158 and 395 and overlap the pictures at 112 and 348, which is why
    // they are appended in a loop of their own before the pictures.
    for (int i = 0; i < 2; ++i) body += BlLabel("LetterTypeTex" + std::to_string(i), 158 + 237 * i, 85, 60);
    for (int i = 0; i < 2; ++i) body += BlLabel("LetterType" + std::to_string(i), 112 + 236 * i, 82, 90, 110);
    // The names count from 1 ("LetterBtnText01" to "LetterBtnText04") while the phrases count from
    // 0. The last button ends at 20 + 3 * 122 + 112 = 498, inside the page.
    for (int i = 0; i < 4; ++i) body += BwlButton("LetterBtnText0" + std::to_string(i + 1), 20 + 122 * i, 250, 112, kPhrases[i]);
    body += BwlEdit("LetterEditTex", 20, 286, 200, 16) + BwlButton("LettersBtnEdit", 230, 285, 80, "使用") +
            BwlButton("LettersBtnOK", 330, 285, 80, "刻字") + BwlButton("LettersBtnBack", 20, 330, 70, "上一个") +
            BwlButton("LetterBtnNext", 420, 330, 70, "下一个");
    return BwlPage("WinLetter", body);
}

std::string BwlForgePage() {
    // The contents of the two pop-up panels, in the panel's own coordinates: the second reward
    // button ends at 280 of the panel's 300.
    const std::string reward = BwlButton("EncouragementDraw0", 20, 60, 120, "领取奖励一") +
                               BwlButton("EncouragementDraw1", 160, 60, 120, "领取奖励二") +
                               BwlButton("EncouragementClose", 100, 120, 100, "关闭");
    const std::string help = BlLabel("SmithingHelpText", 20, 30, 260) + BwlButton("HelpClose", 100, 120, 100, "关闭");
    // The panels must stay first in the page, or the pictures and buttons appended later would be
    // drawn over them. Both take the same rectangle, so with both showing the reward panel covers
    // the help. The result label fits the gap between the two pictures, which runs from 201 to
    // 348.
    std::string body = LayoutElement("Window", "WinEncouragement", 110, 60, 300, 160, "background=\"panel.an\"", reward) +
                       LayoutElement("Window", "WinHelp", 110, 60, 300, 160, "background=\"panel.an\"", help) +
                       BlLabel("Smithingresult", 205, 90, 110, 40);
    for (int i = 0; i < 2; ++i) body += BlLabel("SmithingType" + std::to_string(i), 111 + 237 * i, 76, 90, 110);
    // The bar runs from 0 to 100 in steps of 1, so the value it is given has to be a percentage.
    body += LayoutElement("ProgressBar", "experienceSmithing", 60, 210, 400, 14,
                          "forename=\"bar.an\" backname=\"barback.an\" minrange=\"0\" maxrange=\"100\" step=\"1\"") +
            BwlButton("GBtnSmithing", 40, 240, 120, "G币打造") + BwlButton("MBtnSmithing", 200, 240, 120, "M币打造") +
            BwlButton("WBtnSmithing", 360, 240, 120, "一口价打造") + BwlButton("SmithingBtnBack", 20, 290, 70, "上一个") +
            BwlButton("SmithingTypeEnc", 200, 290, 120, "领取奖励") + BwlButton("SmithingBtnNext", 430, 290, 70, "下一个") +
            BwlButton("SmithingHelp", 200, 330, 120, "打造说明");
    return BwlPage("WinSmithing", body);
}

std::string BwlPresentPage() {
    // The one column is 122 wide in a list of 142, which leaves 20 free at the right.
    const std::string friends = LayoutElement("ReportList", "Friend_List", 4, 4, 142, 142, "height=\"18\"",
                                              "<Columns count=\"1\"><Column width=\"122\"/></Columns>\n");
    // Comes first so that the friend list lies over the second picture, which begins at x = 342
    // while the panel reaches to 380.
    std::string body = LayoutElement("Window", "WinPresentFriend", 230, 130, 150, 150, "background=\"panel.an\"", friends);
    for (int i = 0; i < 2; ++i) body += BlLabel("PresentTypeTex" + std::to_string(i), 153 + 237 * i, 129, 60);
    for (int i = 0; i < 2; ++i) body += BlLabel("PresentType" + std::to_string(i), 103 + 239 * i, 123, 90, 110);
    body += BwlEdit("PresentEditTex", 20, 291, 200, 16) + BwlButton("PresentBtnFriend", 230, 290, 80, "好友") +
            BwlButton("PresentOK", 330, 290, 80, "赠送") + BwlButton("PresentBtnBack", 20, 330, 70, "上一个") +
            BwlButton("PresentBtnNext", 430, 330, 70, "下一个");
    return BwlPage("WinPresent", body);
}

std::string BwlBoxPage() {
    std::string body;
    // The two boxes stand 245 apart, at x = 61 and 306, and the choices below them keep the same
    // step, at 100 and 345.
    for (int i = 0; i < 2; ++i) body += BlLabel("BoxType" + std::to_string(i), 61 + 245 * i, 34, 150, 150);
    body += BwlCheck("BoxStateOn0", 100, 230, 90, "选择") + BwlCheck("BoxStateOn1", 345, 230, 90, "选择") +
            BwlButton("BoxBtnBack", 20, 280, 70, "上一对") + BwlButton("BoxBtnBoxU", 150, 280, 100, "装备") +
            BwlButton("BoxBtnBoxD", 270, 280, 100, "卸下") + BwlButton("BoxBtnNext", 430, 280, 70, "下一对");
    return BwlPage("WimBox", body);
}

}  // namespace

std::pair<std::string, std::string> BangleSystemLayout() {
    // Control name and caption of each tab, from left to right. The tabs are 70 apart and the last
    // ends at 426, before the close button at 450.
    static const char* const kTabs[6][2] = {{"commondesign", "设计"},    {"commonShow", "展示"},   {"commonlettering", "刻字"},
                                            {"commonforging", "打造"},   {"commonpresent", "赠送"}, {"commonBox", "展示盒"}};
    std::string common;
    for (int i = 0; i < 6; ++i) common += BwlCheck(kTabs[i][0], 10 + 70 * i, 8, 66, kTabs[i][1]);
    common += BwlButton("CommonBtnClose", 450, 8, 60, "关闭");
    // The tab row and the pages are siblings in one window. The row fills the top 40 and the pages
    // begin right below it, so the two do not overlap.
    const std::string body = LayoutElement("Window", "WinCommon", 0, 0, kBwlW, kBwlPageY, "", common) + BwlShopPage() +
                             BwlShowPage() + BwlLetterPage() + BwlForgePage() + BwlPresentPage() + BwlBoxPage();
    return {"BangleSystem\\BangleSystem.xml",
            "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                LayoutElement("Window", "WinMainEffect", kBwlX, kBwlY, kBwlW, kBwlH, "background=\"panel.an\"", body) +
                "</Screen>\n"};
}
