/*
 * Builds the dialogs' XML as plain strings. Small helpers each turn a name, a place and a caption
 * into one LayoutElement call, the page functions join such pieces into the body of a window, and
 * the functions at the end wrap a page into a whole screen that EventDialogLayouts pairs with its
 * file path. There is no shared state, so each call builds the text afresh. Positions count from
 * the enclosing window, not from the screen. Several controls share one rectangle on purpose, as
 * alternatives of which the dialog's code shows one. The names are the contract with whoever looks
 * the controls up, so a renamed control is a lost one.
 */
#include "EventDialogLayouts.h"

#include "ChatLayouts.h"

namespace {

// The text goes into the attribute exactly as given, so a double quote in it would end labeltext
// early. Labels filled at run time leave it empty.
std::string EvLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 18, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

// The height is fixed at 22; the rows and pagers below are spaced for it. Only the width varies,
// 60 unless a caller asks for another.
std::string EvButton(const std::string& name, int x, int y, const std::string& caption, int w = 60) {
    return LayoutElement("Button", name, x, y, w, 22, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

// The body holds finished child elements, whose coordinates count from this window's corner. The
// panel picture is a parameter because the servant game's windows take the picture of the screen
// they sit in.
std::string EvWindow(const std::string& name, int x, int y, int w, int h, const std::string& body,
                     const std::string& panel = "panel.an") {
    return LayoutElement("Window", name, x, y, w, h, "background=\"" + panel + "\"", body);
}

// The single column is 20 pixels narrower than the list, so a list 310 wide gets a column of 290.
std::string EvTextList(const std::string& name, int x, int y, int w, int h) {
    return LayoutElement("TextList", name, x, y, w, h, "height=\"16\" color=\"FFFFFFFF\"",
                         "<Columns count=\"1\"><Column width=\"" + std::to_string(w - 20) + "\"/></Columns>\n");
}

// The noble page: the servants, their rows of torment and release buttons, the counters. The
// list shows the buttons' three rows (a 2-pixel margin above and below) and scrolls through more.
std::string RgCapture(const std::string& panel) {
    std::string body = LayoutElement("Window", "CaptureBG", 0, 0, 330, 250, "") +
                       LayoutElement("Window", "Crown", 10, 10, 40, 40, "background=\"CrownGray.an\"") +
                       EvLabel("MyNobility", 60, 10, 140) + EvLabel("FledCountdown", 60, 30, 140) +
                       EvLabel("InteractiveNum", 210, 10, 40) + EvLabel("MyAttendantsNum", 210, 30, 40) +
                       EvButton("Attendantadd", 260, 30, "扩充") + EvButton("Curse", 260, 6, "诅咒") +
                       LayoutElement("ReportList", "AllUserList", 10, 60, 150, 82, "height=\"26\"",
                                     "<Columns count=\"1\"><Column width=\"130\"/></Columns>\n<ScrollBar/>\n");
    // Each row is 26 high and its buttons, 22 high, start 2 pixels lower: row 1 lies at y 86 and
    // its buttons at 88. That 2 is also the list's top margin, so the buttons stay level with the
    // list's rows. A change of the row height has to reach the list's height attribute, its 82
    // pixels and this loop together.
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        body += LayoutElement("Window", "MyAttendants" + n, 10, 60 + 26 * i, 150, 26, "") +
                EvButton("Torment" + n, 170, 62 + 26 * i, "折磨") + EvButton("Release" + n, 240, 62 + 26 * i, "释放");
    }
    body += EvTextList("MyInteractive", 10, 150, 310, 90);
    return EvWindow("WinCapture", 20, 60, 330, 250, body, panel);
}

// The rescue page: nine friends with their nobles, a rescue button each, paging, friends' news.
std::string RgRescue(const std::string& panel) {
    std::string body = LayoutElement("Window", "RescueBG", 0, 0, 330, 250, "");
    // The nine rows are 18 pixels apart: the last starts at 6 + 18 * 8 = 150 and ends at 168, just
    // above the paging buttons at 172. A tenth row would run into them.
    for (int i = 0; i < 9; ++i) {
        const std::string n = std::to_string(i);
        const int y = 6 + 18 * i;
        body += EvLabel("friend" + n, 10, y, 100) + EvLabel("Nobility" + n, 120, y, 100) +
                LayoutElement("Button", "UseProps" + n, 230, y, 60, 16,
                              "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"解救\"");
    }
    body += EvButton("LCBT", 10, 172, "<", 30) + EvLabel("LCLB", 50, 174, 30) + EvLabel("RCLB", 90, 174, 30) +
            EvButton("RCBT", 130, 172, ">", 30) + EvTextList("FriendInteractive", 10, 198, 310, 48);
    return EvWindow("WinRescue", 20, 60, 330, 250, body, panel);
}

}  // namespace

// Returns bare controls without a screen or an outer window, so that a caller can place them in a
// window of its own. The noble and the rescue page fill the same rectangle, as do the help and
// voucher windows, so showing one means hiding the other.
std::string RightsGameControls(const std::string& panel) {
    std::string shop;
    static const char* const kShopNames[3] = {"金刚罩", "清醒药", "迷魂药"};
    // The control names count from 1 while the caption array counts from 0, hence the i - 1. Item
    // 1 gives buybutton1 at y 90 with its number label at 114, item 3 gives buybutton3 at 190.
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        shop += EvButton("buybutton" + n, 370, 40 + 50 * i, kShopNames[i - 1], 80) + EvLabel("buynum" + n, 370, 64 + 50 * i, 110);
    }
    // The side column starts at x 370. The pages end at 20 + 330 = 350, and the one-pixel window
    // LB at 360 stands between the two.
    const std::string side = EvLabel("score", 370, 10, 60) + EvButton("xinzi", 440, 8, "兑换券") +
                             EvLabel("ConfuseNum", 370, 36, 40) + EvButton("Confuseadd", 410, 34, "+", 24) +
                             EvLabel("RescueNum", 440, 36, 40) + EvButton("Rescueadd", 480, 34, "+", 24) +
                             EvLabel("JGZleft", 370, 250, 160) + LayoutElement("Window", "LB", 360, 0, 1, 300, "");
    const std::string help = EvLabel("HelpText", 10, 10, 280, "侍从游戏帮助") + EvButton("helpclose", 230, 140, "关闭");
    const std::string voucher = LayoutElement("Window", "xinzi_back", 0, 0, 300, 170, "") +
                                EvLabel("VoucherText", 10, 10, 280, "750点兑换一张代金券") +
                                EvButton("change", 20, 140, "兑换") + EvButton("xinzi_close", 230, 140, "关闭");
    return EvButton("CaptureBT", 20, 30, "我的侍从", 80) + EvButton("RescueBT", 110, 30, "解救好友", 80) +
           EvButton("Help", 200, 30, "帮助") + EvButton("CloseBT", 480, 270, "关闭") + RgCapture(panel) + RgRescue(panel) +
           side + shop + EvWindow("WinHelp", 120, 80, 300, 170, help, panel) +
           EvWindow("WinXinzi", 120, 80, 300, 170, voucher, panel);
}

namespace {

// The outer window is 310 high, exactly where the two pages end (60 + 250). A taller page needs a
// taller window here, and any other holder of these controls needs at least the same room.
std::string RightsGameLayout() {
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
           LayoutElement("Window", "WinMainEffect", 130, 130, 560, 310, "background=\"panel.an\"", RightsGameControls("panel.an")) +
           "</Screen>\n";
}

// ---- the angel well -------------------------------------------------------------------------

std::string AlScreen(int x, int y, int w, int h, const std::string& body) {
    // The position is that of the dialog on the screen, while everything in the body is placed
    // from the dialog's own corner. The body must be complete elements, since the closing tag
    // follows it directly.
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
           LayoutElement("Window", "WinMainEffect", x, y, w, h, "background=\"panel.an\"", body) + "</Screen>\n";
}

std::string AlCheck(const std::string& name, int x, int y, const std::string& caption, int w = 80) {
    return LayoutElement("CheckBox", name, x, y, w, 22, "bgnormal=\"tab.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

// A picture: a window that shows one picture of the folder.
std::string AlPicture(const std::string& name, int x, int y, int w, int h, const std::string& picture) {
    return LayoutElement("Window", name, x, y, w, h, "background=\"" + picture + "\"");
}

// An area that only carries a tooltip.
std::string AlTipArea(const std::string& name, int x, int y, int w, int h) {
    return LayoutElement("Window", name, x, y, w, h, "tip_xml=\"ItemNameTip.xml\"");
}

// The price panel and the bouquet purchase window both status dialogs carry.
std::string AlPricePanel(int x, int y) {
    // The three money pictures lie on the same spot at x + 190, because a price is in one currency
    // at a time and the dialog shows the matching one. The price combo opens at y + 24, over the
    // couple row at y + 26, so the two share that space. With x 20 the pictures stand at 210 and
    // the price label at 76.
    return EvButton("pricesel", x, y, "价格", 50) + EvLabel("currprice", x + 56, y + 2, 130) +
           AlPicture("mmoney", x + 190, y, 20, 20, "mmoney.an") + AlPicture("yaoshi", x + 190, y, 20, 20, "yaoshi.an") +
           AlPicture("jinyaoshi", x + 190, y, 20, 20, "jinyaoshi.an") + EvLabel("myprice", x + 214, y + 2, 50) +
           EvButton("couple", x, y + 26, "情侣", 50) + EvLabel("couplename", x + 56, y + 28, 120) +
           LayoutElement("ComboButton", "priceselcombo", x, y + 24, 150, 20,
                         "combonum=\"6\" interval=\"20\" bgnormal=\"button.an\" color=\"FFFFFFFF\"");
}

std::string AlGetMoney() {
    // Both status dialogs add this as the last window of their screen, beside the main window and
    // not inside it, so it can be shown or hidden without touching the controls there.
    return EvWindow("WinGetMoney", 150, 100, 260, 120,
                    EvLabel("getmoneytext", 10, 10, 240, "购买天使花束") + EvButton("getmoneyOK", 20, 86, "确定") +
                        EvButton("getmoneycancel", 100, 86, "取消") + EvButton("getmoneycanceX", 230, 4, "X", 24));
}

std::string WishDlgLayout() {
    std::string levels;
    // All five levels of one angel are stacked on one rectangle, the dark ones at x 40 and the
    // light ones at 300. The number in the control name is also the number in the picture name:
    // wishlvb3 shows lvb3.an.
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i);
        levels += AlPicture("wishlvb" + n, 40, 60, 80, 80, "lvb" + n + ".an") +
                  AlPicture("wishlvw" + n, 300, 60, 80, 80, "lvw" + n + ".an");
    }
    const std::string well =
        EvLabel("WishTitle", 10, 8, 200, "天使许愿池") + EvButton("Wishclose", 400, 6, "X", 24) +
        EvButton("AngelB", 40, 150, "暗天使", 80) + EvButton("AngelW", 300, 150, "光天使", 80) + levels +
        EvLabel("wishpointb0", 30, 180, 120) + EvLabel("wishpointb1", 30, 200, 170) +
        EvLabel("wishpointw0", 290, 180, 120) + EvLabel("wishpointw1", 240, 200, 170) +
        EvButton("EnterPool", 180, 90, "许愿", 70) + EvButton("AngelGift", 120, 240, "天使礼物", 80) +
        EvButton("WishListB", 220, 240, "许愿礼单", 80) +
        LayoutElement("NumLabel", "MyMoney", 180, 40, 60, 20, "number=\"5\" labelnum=\"0\" diginame=\"digits.an\"") +
        AlTipArea("WishMyMoneyTip", 180, 40, 60, 20) + AlPricePanel(20, 270);
    const std::string choose = EvLabel("WishSelText", 10, 10, 220, "请选择一位天使") +
                               AlCheck("poolbcheck", 20, 40, "暗天使") + AlCheck("poolwcheck", 130, 40, "光天使") +
                               EvButton("wishpoolok", 30, 90, "确定") + EvButton("wishpoolcancel", 130, 90, "取消");
    // WinWish covers the whole 440 by 330 dialog and names no background, as the outer window
    // already brings the panel. The choice window is its sibling with names of its own, so the
    // well stays as it is while an angel is chosen.
    return AlScreen(180, 120, 440, 330,
                    LayoutElement("Window", "WinWish", 0, 0, 440, 330, "", well) +
                        EvWindow("WinWishSel", 100, 90, 240, 130, choose) + AlGetMoney());
}

std::string AngelDlgLayout() {
    std::string hearts;
    // The hearts are 20 wide and 24 apart, from x 150 to 266. One tooltip area 120 wide spans all
    // five, so a sixth heart would need a wider area as well.
    for (int i = 0; i < 5; ++i)
        hearts += AlPicture("AngelHeart" + std::to_string(i), 150 + 24 * i, 40, 20, 20, "heart.an");
    // The two backgrounds fill the same rectangle and so do AngelWishB and AngelWishW at 110, 240.
    // The dialog serves either angel and picks one of each pair, which is why both variants have
    // to be present.
    const std::string main =
        AlPicture("AngelbgB", 0, 0, 440, 330, "angelbgb.an") + AlPicture("AngelbgW", 0, 0, 440, 330, "angelbgw.an") +
        EvButton("Angelreturn", 360, 6, "返回", 60) + hearts + AlTipArea("AngelHeartTip", 150, 40, 120, 20) +
        LayoutElement("NumLabel", "AngelMyMoney", 20, 40, 60, 20, "number=\"5\" labelnum=\"0\" diginame=\"digits.an\"") +
        AlTipArea("AngelMyMoneyTip", 20, 40, 60, 20) + EvButton("MakeOneWish", 160, 200, "许愿", 80) +
        AlCheck("overcheck", 250, 200, "快速许愿", 90) + EvButton("AngelWishList", 20, 240, "许愿礼单", 80) +
        EvButton("AngelWishB", 110, 240, "暗天使愿望", 90) + EvButton("AngelWishW", 110, 240, "光天使愿望", 90) +
        AlPricePanel(20, 270);
    // The text field takes at most 100 characters by its limittext. All the controls end by y 146,
    // inside the window's 160.
    const std::string write = EvLabel("nickname", 10, 10, 200) + AlCheck("couplecheck", 220, 8, "情侣", 60) +
                              LayoutElement("EditBox", "content", 10, 36, 280, 80, "color=\"FFFFFFFF\" limittext=\"100\"") +
                              AlCheck("wishsilently", 10, 124, "匿名", 60) + EvButton("wishput", 120, 124, "许愿") +
                              EvButton("wishcancel", 200, 124, "取消");
    return AlScreen(180, 120, 440, 330,
                    LayoutElement("Window", "WinAngel", 0, 0, 440, 330, "", main) +
                        EvWindow("WinMakeWish", 70, 80, 300, 160, write) + AlGetMoney());
}

std::string AngelGiftLayout() {
    std::string gifts;
    // Eleven gifts in rows of six: the column is i % 6 and the row i / 6. Gift 7 lands at x 10 + 1
    // * 80 = 90 and y 40 + 1 * 120 = 160. The second row ends at 260, above the confirm button at
    // 274, so there is no room for a third row.
    for (int i = 0; i < 11; ++i) {
        const std::string n = std::to_string(i);
        const int x = 10 + (i % 6) * 80, y = 40 + (i / 6) * 120;
        // A figure and its button share one rectangle and one number. The button carries the
        // tooltip and takes the click for the figure, so both have to move together.
        gifts += LayoutElement("AvtShow", "Avatar" + n, x, y, 76, 100) +
                 LayoutElement("Button", "AvatarButton" + n, x, y, 76, 100, "bgnormal=\"clear.an\" tip_xml=\"ItemNameTip.xml\"");
    }
    return AlScreen(150, 160, 500, 300, EvLabel("GiftTitle", 10, 8, 200, "天使的礼物") + gifts + EvButton("GiftOK", 220, 274, "确定"));
}

// A paged list: the report list with `columns` columns, the five page buttons and the moves.
std::string AlPagedList(const std::string& list, const std::string& pages, const std::string& prefix, int rows,
                        int columns) {
    std::string cols = "<Columns count=\"" + std::to_string(columns) + "\">";
    // The second column is the wide one, 220 against 110 for the others. Two columns make 330 and
    // three make 440, which still fits the list's 460; a fourth would not.
    for (int c = 0; c < columns; ++c) cols += "<Column width=\"" + std::to_string(c == 1 ? 220 : 110) + "\" color=\"FFFFFFFF\"/>";
    cols += "</Columns>\n";
    // The rows sit 2 pixels inside the list at top and bottom.
    std::string body = LayoutElement("ReportList", list, 10, 40, 460, 22 * rows + 4, "height=\"22\"", cols);
    // The pager sits 4 pixels below the list, which ends at 44 + 22 * rows. Seven rows put it at
    // 202 and ten at 268, and with its 22 pixels it ends at 224 or 290. The dialogs place their
    // close buttons at or below that line, so a change of the row count has to move them too.
    const int y = 48 + 22 * rows;
    // The page boxes run from x 150 to 326 and fit between the buttons at 80 and 340. Their
    // captions start empty, as the page numbers depend on the list's position.
    for (int i = 0; i < 5; ++i)
        body += LayoutElement("CheckBox", pages + std::to_string(i), 150 + 36 * i, y, 32, 22,
                              "bgnormal=\"tab.an\" color=\"FFFFFFFF\" labeltext=\"\"");
    // The four button names are the prefix plus a fixed ending, so WishList gives WishListPre and
    // WishListNext. The prefix must not make a name the dialog already uses for another control.
    body += EvButton(prefix + "L", 20, y, "首页", 50) + EvButton(prefix + "Pre", 80, y, "<<", 50) +
            EvButton(prefix + "Next", 340, y, ">>", 50) + EvButton(prefix + "R", 400, y, "末页", 50);
    return body;
}

// The two title backgrounds lie on each other, one for each angel, and the list below is the same
// for both.
std::string WishListLayout() {
    return AlScreen(150, 140, 480, 260,
                    AlPicture("WishListBbg", 0, 0, 480, 30, "listbgb.an") + AlPicture("WishListWbg", 0, 0, 480, 30, "listbgw.an") +
                        EvLabel("WishListTitle", 10, 8, 200, "愿望列表") + EvButton("WishListX", 450, 4, "X", 24) +
                        AlPagedList("WishReportList", "WishNum", "WishList", 7, 2) + EvButton("WishListCancel", 210, 230, "关闭"));
}

std::string WishGiftListLayout() {
    return AlScreen(150, 120, 480, 320,
                    EvLabel("WishGiftTitle", 10, 8, 200, "许愿礼单") +
                        AlPagedList("WishGiftReportList", "WishGiftNum", "WishGiftList", 10, 3) +
                        EvButton("WishGiftListClose", 210, 290, "关闭"));
}

}  // namespace

// Each pair is a path with backslashes and the full text of that file. The tooltip file is listed
// because the tip areas and gift buttons above name ItemNameTip.xml in their tip_xml attribute;
// without it that name would have no layout in this set.
std::vector<std::pair<std::string, std::string>> EventDialogLayouts() {
    return {{"RightsGame\\RightsGame.xml", RightsGameLayout()},
            {"angel\\WishDlg.xml", WishDlgLayout()},
            {"angel\\AngelDlg.xml", AngelDlgLayout()},
            {"angel\\AngelGift.xml", AngelGiftLayout()},
            {"angel\\WishList.xml", WishListLayout()},
            {"angel\\WishGiftList.xml", WishGiftListLayout()},
            {"Tips\\ItemNameTip.xml", "<Tip x=\"0\" y=\"0\" w=\"200\" h=\"18\"/>"}};
}
