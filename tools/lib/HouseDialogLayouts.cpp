/*
 * Builds the XML text of the house dialogs by string concatenation: small helpers each wrap
 * LayoutElement for one kind of control, the window builders join their results, and each layout
 * function encloses the whole in a Screen element. HouseDialogLayouts pairs the finished texts
 * with the paths they are stored under. Child positions count from the enclosing window, and
 * siblings written earlier lie over later ones, so the order of concatenation matters. The
 * wardrobe's origin and cell constants are shared with HouseCabinetCentre, which works out screen
 * points from the same numbers that placed the cells.
 */
#include "HouseDialogLayouts.h"

#include <iterator>

#include "ChatLayouts.h"

namespace {

// The wardrobe's outer window on the screen. The main window fills it from its own 0, 0, so a
// control's screen position is its layout position plus kHdlX and kHdlY.
constexpr int kHdlX = 60, kHdlY = 30, kHdlW = 680, kHdlH = 540;
// kHdlCellGap is the step from one cell's edge to the next, not the space between them: 104 less
// the 96 of a cell leaves 8 pixels. The third column ends at 20 + 2 * 104 + 96 = 324, left of the
// AvatarShow figure at 350.
constexpr int kHdlCellX = 20, kHdlCellY = 96, kHdlCell = 96, kHdlCellGap = 104;

// Leaves the Screen element open; whoever calls this has to append the closing tag after the last
// window.
std::string HdlHead() { return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n"; }

// The caption is pasted into a quoted attribute as it stands, so it must not hold a double quote.
// The height is fixed at 22 here, which leaves callers only the width to choose.
std::string HdlButton(const std::string& name, int x, int y, int w, const char* caption) {
    return LayoutElement("Button", name, x, y, w, 22,
                         std::string("bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"") + caption + "\"");
}

std::string HdlCheck(const std::string& name, int x, int y, int w, const char* caption) {
    return LayoutElement("CheckBox", name, x, y, w, 22,
                         std::string("bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"") + caption + "\"");
}

// Without a text the label starts blank but still has its name and place, as with the page numbers
// and money amounts.
std::string HdlLabel(const std::string& name, int x, int y, int w, const char* text = "", int h = 18) {
    return LayoutElement("Label", name, x, y, w, h, std::string("color=\"FFFFFFFF\" labeltext=\"") + text + "\"");
}

std::string HdlMark(const std::string& name, int x, int y, int w, int h) {
    return LayoutElement("Window", name, x, y, w, h, "background=\"mark.an\"");
}

struct HdlCategory {
    const char* name;
    const char* caption;
};

// The order matters: HdlWearWin takes the entry's index as its place, eight to a row. Inserting an
// entry moves the ones behind it along, and possibly into another row.
constexpr HdlCategory kHdlCategories[] = {
    {"label_all", "全部"},     {"label_head", "头发"},     {"label_upcoat", "上衣"},  {"label_downcoat", "下装"},
    {"label_hand", "手套"},    {"label_shoes", "鞋子"},    {"label_face", "脸型"},    {"label_glasses", "眼镜"},
    {"label_necklace", "项链"}, {"label_wing", "翅膀"},    {"label_tail", "尾巴"},    {"label_pate", "头饰"},
    {"label_shoulder", "肩饰"}, {"label_waist", "腰饰"},   {"label_knee", "腿饰"},    {"label_ring", "戒指"},
    {"label_arm", "手饰"},     {"label_uparm", "臂饰"}};

// The nine cells: marks lie over the preview, the preview over the cell button.
std::string HdlCells() {
    std::string cells;
    for (int c = 0; c < 9; ++c) {
        const std::string n = std::to_string(c + 1);
        // Column is the remainder and row the quotient by three. For c = 4, named with suffix 5, x
        // is 20 + 1 * 104 = 124 and y is 96 + 1 * 104 = 200.
        const int x = kHdlCellX + (c % 3) * kHdlCellGap, y = kHdlCellY + (c / 3) * kHdlCellGap;
        cells += HdlMark("EquipFlagBack" + n, x + 2, y + 2, 14, 14) + HdlLabel("EquipFlag" + n, x + 18, y + 1, 30, "装备") +
                 HdlMark("ExpireFlag" + n, x + kHdlCell - 16, y + 2, 14, 14) +
                 HdlLabel("ExpireText" + n, x + 2, y + kHdlCell - 18, 40, "过期") +
                 HdlLabel("Time" + n, x + kHdlCell - 36, y + kHdlCell - 18, 34) +
                 LayoutElement("AvtShow", "CabinetWear" + n, x + 2, y + 2, kHdlCell - 4, kHdlCell - 4) +
                 LayoutElement("CheckBox", "CabinetButton" + n, x, y, kHdlCell, kHdlCell,
                               "bgnormal=\"slot.an\" tip_xml=\"HouseCabinetTip.xml\"");
    }
    return cells;
}

std::string HdlTab(const std::string& name, int x, int y, const char* caption) {
    return LayoutElement("CheckBox", name, x, y, 34, 22,
                         std::string("bgnormal=\"tab.an\" color=\"FFFFFFFF\" labeltext=\"") + caption + "\"");
}

std::string HdlArrow(const std::string& name, int x, int y, const char* caption) {
    return LayoutElement("Button", name, x, y, 22, 22,
                         std::string("bgnormal=\"arrow.an\" color=\"FFFFFFFF\" labeltext=\"") + caption + "\"");
}

std::string HdlWearWin() {
    std::string body;
    // Row 0 holds eight buttons, row 1 eight, row 2 two: every row at the same place.
    for (size_t i = 0; i < std::size(kHdlCategories); ++i) {
        // The index within the row: entry 17 gives column 1 and x = 24 + 36 = 60, the same spot as
        // entries 1 and 9. A row's eighth tab ends at 24 + 7 * 36 + 34 = 310, just short of
        // "classdown" at 314; the last row can grow to eight entries before it would reach that
        // arrow.
        const size_t column = i < 8 ? i : i < 16 ? i - 8 : i - 16;
        body += HdlTab(kHdlCategories[i].name, 24 + static_cast<int>(column) * 36, 0, kHdlCategories[i].caption);
    }
    // These two stand outside the rows of tabs, at both ends of the strip, and so keep their place
    // whichever row is on show.
    body += LayoutElement("Button", "classup", 0, 0, 22, 22, "bgnormal=\"arrow.an\" color=\"FFFFFFFF\" labeltext=\"<\"") +
            LayoutElement("Button", "classdown", 314, 0, 22, 22, "bgnormal=\"arrow.an\" color=\"FFFFFFFF\" labeltext=\">\"");
    return LayoutElement("Window", "WearWin", 10, 62, 340, 24, "", body);
}

std::string HdlMainWindow() {
    // Takes exactly the rectangle of "WearWin", so the two are alternatives for one strip and are
    // not meant to be seen together. Its single tab sits where the first category tab does.
    const std::string other = LayoutElement("Window", "OtherWin", 10, 62, 340, 24, "", HdlTab("OtherAllSlot", 24, 0, "全部"));
    std::string body = HdlCheck("coat", 20, 10, 80, "服装") + HdlCheck("gift", 104, 10, 80, "道具") +
                       HdlButton("close", 590, 10, 70, "关闭") + HdlWearWin() + other + HdlCells() +
                       HdlArrow("leftarrow", 80, 412, "<") + HdlLabel("lblPage", 120, 414, 80) +
                       HdlArrow("rightarrow", 210, 412, ">") + HdlLabel("WearCurrentPage", 260, 414, 20) +
                       HdlLabel("WearTotalPage", 284, 414, 20) +
                       LayoutElement("AvtShow", "AvatarShow", 350, 40, 310, 380) +
                       HdlLabel("CaptionG", 20, 450, 30, "G币") + HdlLabel("Money_G", 52, 450, 70) +
                       HdlLabel("CaptionM", 130, 450, 30, "M币") + HdlLabel("Money_M", 162, 450, 70) +
                       HdlLabel("CaptionJ", 240, 450, 40, "金叶子") + HdlLabel("Money_J", 282, 450, 70) +
                       HdlLabel("CaptionP", 360, 450, 30, "积分") + HdlLabel("Money_P", 392, 450, 70) +
                       HdlButton("DeleteCostume", 400, 490, 80, "拆分") + HdlButton("other_all_coat", 490, 490, 80, "扩充");
    // Placed at 0, 0 with the outer window's full size, which keeps the cell positions free of any
    // further offset; HouseCabinetCentre relies on that.
    return LayoutElement("Window", "HouseCabinetWin", 0, 0, kHdlW, kHdlH, "", body);
}

std::string HdlRenewWin() {
    // "back1" and "back2" share one rectangle, and "G_count" lies within it, two pixels in from
    // its corner.
    const std::string body =
        HdlMark("back1", 10, 200, 120, 20) + HdlMark("back2", 10, 200, 120, 20) + HdlLabel("ItemName", 10, 10, 220) +
        LayoutElement("AvtShow", "AvatarItem", 10, 34, 140, 150) + HdlLabel("CurPrice", 160, 40, 170) +
        HdlButton("price", 160, 64, 60, "价格") +
        LayoutElement("ComboButton", "price_list", 160, 90, 170, 20,
                      "combonum=\"6\" interval=\"20\" bgnormal=\"button.an\" color=\"FFFFFFFF\"") +
        HdlLabel("G_count", 12, 202, 120) + HdlLabel("M_count", 160, 202, 120) + HdlButton("renew", 40, 240, 80, "续费") +
        HdlButton("notrenew", 140, 240, 80, "取消") + HdlButton("cLose", 240, 240, 80, "关闭");
    return LayoutElement("Window", "RenewWin", 170, 120, 340, 280, "background=\"window.an\"", body);
}

std::string HdlOpenWin() {
    std::string body;
    for (int k = 0; k < 6; ++k) {
        const std::string n = std::to_string(k + 1);
        // Six previews in two rows of three, each with its count label directly beneath. For k = 4
        // the preview is at 10 + 106 = 116, 10 + 120 = 130 and the label at y = 230, so the second
        // row ends at 248, above the buttons at 260.
        const int x = 10 + (k % 3) * 106, y = 10 + (k / 3) * 120;
        body += HdlLabel("num_" + n, x, y + 100, 100) + LayoutElement("AvtShow", "AvatarItem" + n, x, y, 100, 100);
    }
    body += HdlButton("open", 60, 260, 80, "打开") + HdlButton("notopen", 190, 260, 80, "取消");
    return LayoutElement("Window", "OpenWin", 170, 110, 340, 300, "background=\"window.an\"", body);
}

std::string HouseCabinetLayout() {
    // The renewal and package windows come first so that they lie over the main window; written
    // after it they would be hidden behind its controls.
    const std::string body = HdlRenewWin() + HdlOpenWin() + HdlMainWindow();
    return HdlHead() + LayoutElement("Window", "WinMainEffect", kHdlX, kHdlY, kHdlW, kHdlH, "background=\"panel.an\"", body) +
           "</Screen>\n";
}

std::string HousePopMenuLayout() {
    std::string buttons;
    // Five buttons of 20 pixels fill the menu's height of 100 exactly, so another entry also needs
    // a taller menu. The captions start empty and the names count from 0, unlike the numbered
    // controls of the other dialogs, which count from 1.
    for (int i = 0; i < 5; ++i)
        buttons += LayoutElement("Button", "Formal_Pop" + std::to_string(i), 0, i * 20, 90, 20,
                                 "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"\"");
    // Both menus open at the same corner. The second is one entry high and is written without any
    // buttons.
    return HdlHead() + LayoutElement("PopMenu", "Formal_Pop_Menu", 665, 30, 90, 100, "background=\"menu.an\"", buttons) +
           LayoutElement("PopMenu", "Apply_Pop_Menu", 665, 30, 90, 20, "background=\"menu.an\"") + "</Screen>\n";
}

std::string AvtDepartLayout() {
    // One column of 280 in a list 290 wide, which leaves ten pixels at the side.
    const std::string cols = "<Columns count=\"1\"><Column width=\"280\" color=\"FF3B0065\"/></Columns>\n";
    const std::string body = LayoutElement("AvtShow", "AvtDepartShow", 20, 20, 180, 220) + HdlLabel("AvtName", 220, 24, 200) +
                             HdlLabel("TimeLimit", 220, 48, 200) +
                             LayoutElement("ReportList", "AvtItemList", 220, 80, 290, 100, "height=\"22\"", cols) +
                             HdlButton("Depart", 240, 250, 90, "拆分") + HdlButton("Back", 360, 250, 90, "返回");
    return HdlHead() + LayoutElement("Window", "WinMainEffect", 140, 150, 520, 290, "background=\"split.an\"", body) +
           "</Screen>\n";
}

std::string HouseTvLayout() {
    // The first column is a single pixel wide, so in effect the rows show only the second one.
    const std::string cols = "<Columns count=\"2\"><Column width=\"1\"/><Column width=\"250\"/></Columns>\n";
    // The picture window sits 5 pixels inside its frame on every side: 220 by 170 within 230 by
    // 180.
    const std::string photo = LayoutElement("Window", "WinPhoto", 290, 40, 230, 180, "background=\"mark.an\"",
                                            LayoutElement("Window", "LabelPhoto", 5, 5, 220, 170));
    const std::string body = HdlCheck("Movie", 20, 10, 80, "录像") + HdlCheck("Photo", 104, 10, 80, "截图") +
                             HdlButton("CloseDlg", 450, 10, 70, "关闭") +
                             LayoutElement("ReportList", "TvList", 20, 40, 260, 224, "height=\"22\"", cols) + photo +
                             HdlArrow("PageLeft", 30, 272, "<") + HdlLabel("lblPage", 70, 274, 80) +
                             HdlArrow("PageRight", 160, 272, ">") + HdlButton("Play", 290, 240, 70, "播放") +
                             HdlButton("Avi", 370, 240, 70, "录制") + HdlButton("Delete", 450, 240, 70, "删除");
    return HdlHead() + LayoutElement("Window", "WinMainEffect", 130, 140, 540, 310, "background=\"split.an\"", body) +
           "</Screen>\n";
}

std::string HousePlayerLayout() {
    std::string body = HdlButton("Close", 560, 10, 70, "关闭");
    // Control name and caption of each tab. The loop below has the count 5 written out, so a
    // further tab needs that changed as well.
    const char* tabs[][2] = {{"AllMusic", "全部"}, {"RecentMusic", "最新"}, {"HotMusic", "热门"}, {"RecommendMusic", "推荐"},
                             {"FavoriteMusic", "收藏"}};
    for (int t = 0; t < 5; ++t) body += HdlCheck(tabs[t][0], 20 + t * 84, 10, 80, tabs[t][1]);
    for (int r = 0; r < 4; ++r) {
        const std::string n = std::to_string(r + 1);
        // Rows are 56 apart for pictures 48 high: they start at 44, 100, 156 and 212, and the last
        // picture ends at 260, above the page arrows at 274.
        const int y = 44 + r * 56;
        // The three marks share one spot, as do the play and stop buttons, so a row has room to
        // show one of each group at a time. The control suffixes run from 1 to 4.
        body += HdlMark("new" + n, 20, y, 12, 12) + HdlMark("hot" + n, 20, y, 12, 12) + HdlMark("recommend" + n, 20, y, 12, 12) +
                LayoutElement("Window", "musicpic" + n, 36, y, 48, 48) + LayoutElement("Window", "music" + n, 90, y, 1, 1) +
                HdlLabel("musicname" + n, 90, y, 160) + HdlLabel("musiclevel" + n, 260, y, 80) + HdlLabel("artist" + n, 90, y + 20, 120) +
                HdlLabel("maker" + n, 220, y + 20, 120) + HdlLabel("notenum" + n, 350, y, 120) + HdlLabel("speed" + n, 350, y + 20, 80) +
                HdlButton("playmusic" + n, 480, y + 10, 70, "播放") + HdlButton("stopmusic" + n, 480, y + 10, 70, "停止");
    }
    body += HdlArrow("PageUp", 200, 274, "<") + HdlLabel("lblPage", 240, 276, 80) + HdlArrow("PageDown", 340, 274, ">") +
            HdlLabel("CurrentPage", 400, 276, 20) + HdlLabel("TotalPage", 424, 276, 20);
    return HdlHead() + LayoutElement("Window", "WinMainEffect", 80, 140, 640, 310, "background=\"player.an\"", body) +
           "</Screen>\n";
}

}  // namespace

std::vector<std::pair<std::string, std::string>> HouseDialogLayouts() {
    // Each call builds the texts anew. The last entry is the tip that the wardrobe's cell buttons
    // name in their "tip_xml" attribute, there without the folder; it is a lone Tip element with
    // no Screen around it.
    return {{"MyHouseDlg\\HouseCabinetDlg.xml", HouseCabinetLayout()},
            {"MyHouseDlg\\PopMenu.xml", HousePopMenuLayout()},
            {"MyHouseDlg\\AvtDepartDlg.xml", AvtDepartLayout()},
            {"MyHouseDlg\\HouseTvDlg.xml", HouseTvLayout()},
            {"MyHouseDlg\\HousePlayerDlg.xml", HousePlayerLayout()},
            {"Tips\\HouseCabinetTip.xml", "<Tip x=\"0\" y=\"0\" w=\"300\" h=\"54\"/>"}};
}

HouseDialogPoint HouseCabinetCentre(const std::string& name) {
    const std::string cell = "CabinetButton";
    // The length check admits exactly one character after the prefix, so "CabinetButton" alone and
    // "CabinetButton10" both fall through to {0, 0}. Other controls of the wardrobe do so too, as
    // only the nine cell buttons are resolved.
    if (name.compare(0, cell.size(), cell) == 0 && name.size() == cell.size() + 1) {
        const int c = name.back() - '1';
        // Rejects a last character other than 1 to 9: "0" gives -1, and a letter lands outside the
        // range as well. For "CabinetButton5" c is 4, and the centre is 60 + 20 + 104 + 48 = 232
        // by 30 + 96 + 104 + 48 = 278.
        if (c >= 0 && c < 9)
            return {kHdlX + kHdlCellX + (c % 3) * kHdlCellGap + kHdlCell / 2, kHdlY + kHdlCellY + (c / 3) * kHdlCellGap + kHdlCell / 2};
    }
    return {};
}
