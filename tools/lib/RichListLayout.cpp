/*
 * Builds the whole rich list dialog as one XML string. Small helpers wrap LayoutElement with fixed
 * attributes, the page builders join the results, and a window receives its children as the last
 * argument. The current list, the old list and the player card are siblings in one main window,
 * and the card's sticker window is a further sibling placed after it. Child coordinates are
 * relative to the enclosing window, and numbered controls get their names from a prefix plus an
 * index counted from 0.
 */
#include "RichListLayout.h"

#include "ChatLayouts.h"

namespace {

// RchN("No", 2) gives "No2".
std::string RchN(const char* prefix, int n) { return prefix + std::to_string(n); }

// The text goes into a quoted attribute unchanged, so it must not contain a double quote, an
// ampersand or a less-than sign. The same holds for button captions.
std::string RchLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 18, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

// Passing "CheckBox" as the kind yields a check box with the same size and attributes as a button.
std::string RchButton(const std::string& name, int x, int y, int w, const std::string& caption,
                     const char* kind = "Button") {
    return LayoutElement(kind, name, x, y, w, 22,
                         "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

// A picture place is a Label with empty text and names no picture of its own.
std::string RchPicture(const std::string& name, int x, int y, int w, int h) {
    return LayoutElement("Label", name, x, y, w, h, "color=\"FFFFFFFF\" labeltext=\"\"");
}

// Both ends of the range are 0, so the layout by itself gives the bar no travel.
std::string RchScroll(const std::string& name, int x, int y, int h) {
    return LayoutElement("ScrollBarV", name, x, y, 12, h, "minrange=\"0\" maxrange=\"0\"", "");
}

std::string RchBar(const std::string& name, int x, int y) {
    return LayoutElement("ProgressBar", name, x, y, 160, 14,
                         "forename=\"bar.an\" backname=\"barback.an\" minrange=\"0\" maxrange=\"99\" step=\"1\"");
}

// The current list: seven rows with medals, the own rank and points, the top player's avatar.
std::string RchCurrentPage() {
    std::string body = RchButton("PlutocratBtnClose", 540, 6, 50, "关闭") + RchButton("PlutocratBtnRank", 420, 6, 110, "财富排行榜") +
                       RchButton("PlutocratOld", 300, 6, 110, "上期排行") + RchButton("PlutocratAddFriends", 40, 300, 100, "加为好友") +
                       LayoutElement("AvtShow", "PrizeAvatar", 20, 60, 140, 220) + RchLabel("PlutocratShowName", 20, 40, 140) +
                       RchLabel("PlutocratNowNum", 200, 300, 120) + RchLabel("PlutocratNowMPoint", 340, 300, 160) +
                       RchPicture("Plutocrat2DEFT", 180, 30, 40, 40) + RchScroll("PlutocratScrollBar", 570, 40, 250);
    // The three medals use the row formula of the list below, so they stand beside its first three
    // rows at 44, 80 and 116. Change both loops together.
    for (int j = 0; j < 3; ++j) body += RchPicture(RchN("No", j), 180, 44 + j * 36, 28, 28);
    // The last row starts at 44 + 6 * 36 = 260 and its button ends at 282, above the own rank and
    // points at 300.
    for (int j = 0; j < 7; ++j) {
        const int y = 44 + j * 36;
        // The captionless button has the same position and width as the name label and comes after
        // it, so the name area is also a button.
        body += RchLabel(RchN("PlutocratNum", j), 214, y, 50) + RchLabel(RchN("PlutocratName", j), 270, y, 150) +
                RchLabel(RchN("PlutocratMPoint", j), 430, y, 120) + RchButton(RchN("PlutocratBtnName", j), 270, y, 150, "");
    }
    return LayoutElement("Window", "Plutocrat", 0, 0, 600, 340, "", body);
}

std::string RchOldPage() {
    std::string body = RchButton("OLDPlutocratBtnClose", 540, 6, 50, "返回") + RchScroll("OldPlutocratScrollBar", 570, 40, 250);
    // The same row tops as in the current list, but without medals or name buttons.
    for (int j = 0; j < 7; ++j) {
        const int y = 44 + j * 36;
        body += RchLabel(RchN("OldPlutocratNum", j), 60, y, 60) + RchLabel(RchN("OldPlutocratName", j), 140, y, 200) +
                RchLabel(RchN("OldPlutocratMPoint", j), 360, y, 150);
    }
    // The current list, this page and the card share the rectangle 0, 0, 600, 340, so they overlap
    // if shown together.
    return LayoutElement("Window", "OldPlutocrat", 0, 0, 600, 340, "", body);
}

// The player card: four tabs, the general tab's three sub-pages and the sticker window.
std::string RchCard() {
    // The position here becomes the number in the control names, so "手镯" is PlayPlutocratBtnName2.
    // The order matches that in which the four tab windows are added below.
    static const char* const kTabs[4] = {"综合", "当前道具", "手镯", "VIP"};
    std::string body = RchButton("PlayPlutocratBtnClose", 540, 6, 50, "关闭") + LayoutElement("AvtShow", "PlayPrizeAvatar", 10, 40, 140, 220) +
                       RchButton("PlayPlutocratAddFriends", 20, 300, 100, "加为好友") + RchButton("PlutocratBtnLabel", 130, 300, 80, "贴标签");
    // Each tab is a button plus a check box 4 pixels high, 2 pixels under it. Tabs start at 170,
    // 260, 350 and 440.
    for (int t = 0; t < 4; ++t)
        body += RchButton(RchN("PlayPlutocratBtnName", t), 170 + t * 90, 10, 80, kTabs[t]) +
                LayoutElement("CheckBox", RchN("PlayPlutocrat", t), 170 + t * 90, 34, 80, 4, "bgnormal=\"bar.an\" color=\"FFFFFFFF\"");

    std::string angel = RchBar("ExpPlayAngleWin", 10, 10) + RchBar("ExpPlayAngleHit", 10, 30) + RchBar("ExpPlayAnglePerfact", 10, 50) +
                        RchBar("ExpPlayAngleCool", 10, 70) + RchBar("ExpPlayAnglgBad", 10, 90) + RchBar("ExpPlayAngleMiss", 10, 110) +
                        RchBar("ExpPlayAngleTP", 10, 130) + RchBar("ExpPlayAngleExp", 10, 150) + RchPicture("PlayAnglerTexture", 200, 10, 40, 40) +
                        RchPicture("PlayAngleName", 200, 56, 80, 20);
    std::string player = RchLabel("PlayPlutocratPlayerRecord", 10, 10, 200) + RchLabel("PlayPlutocratPlayerQKRecord", 10, 30, 200) +
                         RchPicture("PlayPop", 10, 60, 40, 16) + RchPicture("PlayLuck", 10, 84, 40, 16) + RchPicture("PlayChram", 10, 108, 40, 16);
    // Twelve cells for each of three rows, 18 pixels apart; the last spans 254 to 270. The first
    // row's cells are "PlayPop0" onwards, without the "Num" the other two rows have.
    for (int c = 0; c < 12; ++c)
        player += RchPicture(RchN("PlayPop", c), 56 + c * 18, 60, 16, 16) + RchPicture(RchN("PlayLuckNum", c), 56 + c * 18, 84, 16, 16) +
                  RchPicture(RchN("PlayChramNum", c), 56 + c * 18, 108, 16, 16);
    std::string stickers;
    // Three columns by two rows. Index 4 falls in column 1, row 1: its background is at 130, 70
    // and its text at 136, 86.
    for (int i = 0; i < 6; ++i)
        stickers += RchPicture(RchN("LabelTexBG", i), 10 + (i % 3) * 120, 10 + (i / 3) * 60, 110, 50) +
                    RchLabel(RchN("LabelTex", i), 16 + (i % 3) * 120, 26 + (i / 3) * 60, 100);
    // The three sub-pages fill the same rectangle below their check boxes, so showing more than
    // one would stack them.
    std::string general = LayoutElement("Window", "PlayPlutocratAngle", 0, 30, 400, 200, "", angel) +
                          LayoutElement("Window", "PlayPlutocratPlayer", 0, 30, 400, 200, "", player) +
                          LayoutElement("Window", "PlayPlutocratLabel", 0, 30, 400, 200, "", stickers) +
                          RchButton("PlayPlutocratCheckAngle", 0, 4, 80, "天使", "CheckBox") +
                          RchButton("PlayPlutocratCheckPlayer", 90, 4, 80, "玩家", "CheckBox") +
                          RchButton("PlayPlutocratCheckLabel", 180, 4, 80, "标签", "CheckBox");
    // The four tab windows share this place, to the right of the avatar and below the tabs.
    body += LayoutElement("Window", "PlayPlutocratWinInit", 170, 60, 400, 240, "", general);

    std::string now;
    // A grid of three by three. Index 5 lands at 190, 80, and the tip picture covers exactly the
    // same 60 by 60 cell as the avatar.
    for (int j = 0; j < 9; ++j)
        now += LayoutElement("AvtShow", RchN("PlayPlutocratAvtNow", j), 10 + (j % 3) * 90, 10 + (j / 3) * 70, 60, 60) +
               RchPicture(RchN("PlayPlutocratPlayerNowTip", j), 10 + (j % 3) * 90, 10 + (j / 3) * 70, 60, 60);
    body += LayoutElement("Window", "PlayPlutocratWinNow", 170, 60, 400, 240, "", now);

    const std::string bangle = RchButton("BanglePlutocratBtnGift", 10, 10, 80, "赠送") + RchButton("BanglePlutocratBtnPresent", 100, 10, 80, "收到") +
                               RchButton("BanglePlutocratBtnBack", 10, 200, 60, "上一个") + RchButton("BanglePlutocratBtnNext", 300, 200, 60, "下一个") +
                               RchPicture("PlayPlutocratBangle", 120, 60, 100, 100) + RchPicture("PlayPlutocratBangleName", 120, 40, 120, 20) +
                               LayoutElement("Label", "PlayPlutocratBangleTex", 120, 170, 200, 18, "color=\"FFFFFFFF\" labeltext=\"\"");
    body += LayoutElement("Window", "PlayPlutocratWinBangle", 170, 60, 400, 240, "", bangle);

    std::string vip = RchLabel("VipPlutocraLevel", 10, 10, 80) + RchScroll("VipPlutocratScrollBar", 380, 30, 200);
    // Ten lines from 30 to 210; they end at x 370, short of the scroll bar at 380.
    for (int i = 0; i < 10; ++i) vip += RchLabel(RchN("VipPlutocraTex", i), 10, 30 + i * 20, 360);
    body += LayoutElement("Window", "PlayPlutocratWinVip", 170, 60, 400, 240, "", vip);

    std::string label = LayoutElement("EditBox", "PlayLabelSetText", 10, 150, 200, 20, "color=\"FFFFFFFF\" limittext=\"15\"") +
                        RchButton("PlayLableBtnOK", 220, 150, 60, "确定") + RchButton("PlayLableBtnNol", 290, 150, 60, "取消") +
                        RchScroll("LabelScrollBar", 360, 10, 130);
    // Two columns by three rows. Index 3 puts its picture at 180, 54, the points text at 284, 54
    // and the check box below that text at 284, 72.
    for (int j = 0; j < 6; ++j)
        label += RchPicture(RchN("Label", j), 10 + (j % 2) * 170, 10 + (j / 2) * 44, 100, 36) +
                 RchLabel(RchN("PlayLabelPointText", j), 114 + (j % 2) * 170, 10 + (j / 2) * 44, 40) +
                 RchButton(RchN("PlayLabelCheck", j), 114 + (j % 2) * 170, 28 + (j / 2) * 44, 22, "", "CheckBox");
    // This window is appended after the card, not nested in it, so its position counts from the
    // main window and hiding the card does not by itself hide it.
    const std::string labelWindow = LayoutElement("Window", "PlayPlutocratWinLabel", 120, 80, 380, 180, "background=\"panel.an\"", label);
    return LayoutElement("Window", "PlayPlutocrat", 0, 0, 600, 340, "", body) + labelWindow;
}

}  // namespace

std::pair<std::string, std::string> RichListLayout() {
    const std::string body = RchCurrentPage() + RchOldPage() + RchCard();
    return {"PlutocratSystem\\PlutocratSystem.xml",
            "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                LayoutElement("Window", "PlutocratMain", 100, 120, 600, 340, "background=\"panel.an\"", body) + "</Screen>\n"};
}
