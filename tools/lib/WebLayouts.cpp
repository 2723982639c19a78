/*
 * Builds the ranking and page screen, its row menu and the reward dialog as XML strings, and the
 * solid-colour pictures those layouts name. Tables indexed by board drive the ranking window:
 * WebTitle and WebList read the same column widths, so headings stand over their columns. The
 * layouts and WebPictures are tied by picture name and size, so a new button width or title size
 * must be known to both. Nothing here keeps state between calls except constant tables.
 */
#include "WebLayouts.h"

#include "ChatLayouts.h"
#include "LoginLayouts.h"
#include "PictureWriter.h"
#include "PicSetWriter.h"

#include <cctype>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The tables below are parallel: one index from 0 to 8 means the same board in each, so a board
// must be added or moved in all of them together. Index 3, for example, is WinCheck, WinRankList
// and WinRank.
constexpr const char* kWebTabs[9] = {"IntegrateCheck", "LevelCheck",  "AngelCheck",   "WinCheck",     "CharmCheck",
                                     "OnlineCheck",    "FamousCheck", "AdmireCheck",  "IntimateCheck"};
constexpr const char* kWebTabCaptions[9] = {"综合", "等级", "天使", "胜场", "魅力", "在线", "人气", "崇拜", "亲密"};
constexpr const char* kWebLists[9] = {"IntegrateRankList", "LevelRankList",  "AngelRankList",
                                      "WinRankList",       "CharmRankList",  "OnlineRankList",
                                      "FamousRankList",    "AdmireRankList", "IntimateRankList"};
// These names are also the prefix of the heading labels: column 3 of WinRank is the label
// WinRank_3.
constexpr const char* kWebTitles[9] = {"IntegrateRank", "LevelRank",  "AngelRank",     "WinRank",     "CharmRank",
                                       "OnlineRank",    "FamousRank", "AdmireRankWin", "IntimateRank"};
// The column headings of each board's title (its first columns: gender, rank). Boards 3 to 6 and 8
// show the Angel title beside their own: it carries the shared header (rank, name, and the Angel
// board's values), and their own titles cover it from the first value column on.
const std::vector<std::vector<const char*>> kWebHeadings = {
    {"", "名次", "升降", "昵称", "等级", "天使", "胜场", "魅力", "人气", "在线", "崇拜"},
    {"", "名次", "昵称", "", "等级", "", "进度"},
    {"", "名次", "昵称", "天使等级", "天使值"},
    {"", "名次", "昵称", "胜场", "胜率"},
    {"", "名次", "昵称", "魅力等级", "魅力值"},
    {"", "名次", "昵称", "在线时间"},
    {"", "名次", "昵称", "人气等级", "人气值"},
    {"", "名次", "昵称", "崇拜值"},
    {"", "名次", "昵称", "伴侣", "亲密等级", "亲密度"}};
// Column widths of each board (gender, rank, then the board's own). The boards that share the
// Angel title keep its first three columns.
const std::vector<std::vector<int>> kWebWidths = {
    {30, 44, 50, 130, 50, 50, 50, 50, 50, 50, 50},
    {30, 44, 150, 10, 80, 10, 100},
    {30, 44, 150, 100, 100},
    {30, 44, 150, 100, 100},
    {30, 44, 150, 100, 100},
    {30, 44, 150, 120},
    {30, 44, 150, 100, 100},
    {30, 44, 150, 120},
    {30, 44, 150, 120, 80, 80}};
// Index of AngelRank. Its first three widths add up to kWebOwnHeadingsX (224), and those of each
// board flagged below must do so too, or the shared headings would no longer stand over their
// columns.
constexpr int kWebSharedTitle = 2;
constexpr bool kWebUsesSharedTitle[9] = {false, false, false, true, true, true, true, false, true};
// Where the own headings of a board that shows the shared title begin: its first value column.
constexpr int kWebOwnHeadingsX = 30 + 44 + 150;
constexpr int kWebTitleW = 720, kWebTitleH = 22;
// Widths of the buttons: each has a picture of its own size, as buttons draw their picture unscaled.
constexpr int kWebButtonWidths[] = {24, 36, 40, 50, 70, 76, 80, 90, 100, 110};

constexpr int kWebListX = 40, kWebListY = 120, kWebRowH = 30;
// A report list keeps two pixels above and below its rows.
constexpr int kWebListPad = 4;
// The ten-row list is 10 * 30 + 4 = 304 high and ends at 424, so the single row starts at 430 and
// the pager, after another 34 + 12, at 476.
constexpr int kWebOwnY = kWebListY + 10 * kWebRowH + kWebListPad + 6;
constexpr int kWebPagerY = kWebOwnY + kWebRowH + kWebListPad + 12;

// The width picks the picture: 76 gives "button76.an". A width used here must therefore also stand
// in kWebButtonWidths, from which WebPictures makes those pictures. `kind` lets tabs and page
// numbers be check boxes with the same look.
std::string WebButton(const std::string& name, int x, int y, int w, const std::string& caption,
                      const char* kind = "Button") {
    return LayoutElement(kind, name, x, y, w, 24,
                         "bgnormal=\"button" + std::to_string(w) + ".an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

std::string WebLabel(const std::string& name, int x, int y, int w, const std::string& text, const char* colour = "FFFFFFFF") {
    return LayoutElement("Label", name, x, y, w, 18, std::string("color=\"") + colour + "\" labeltext=\"" + text + "\"");
}

// The list's width is the sum of its columns (424 for board 1), gathered while the column elements
// are written. Its height follows from `rows`, so the same code makes the ten-row board and the
// one-row list below it.
std::string WebList(const std::string& name, int board, int y, int rows) {
    const std::vector<int>& widths = kWebWidths[static_cast<size_t>(board)];
    std::string cols = "<Columns count=\"" + std::to_string(widths.size()) + "\">";
    int width = 0;
    for (int w : widths) {
        cols += "<Column width=\"" + std::to_string(w) + "\" color=\"FFFFFFFF\"/>";
        width += w;
    }
    cols += "</Columns>\n";
    return LayoutElement("ReportList", name, kWebListX, y, width, rows * kWebRowH + kWebListPad,
                         "height=\"" + std::to_string(kWebRowH) + "\"", cols);
}

// Walks the columns with a running x and places a label over each column that has a heading. For a
// board that shows the shared title, the window starts 224 pixels further right and is that much
// narrower, 496 instead of 720, which leaves the shared rank and name headings uncovered. Labels
// are placed relative to the window, hence x - from.
std::string WebTitle(int board) {
    const std::vector<int>& widths = kWebWidths[static_cast<size_t>(board)];
    const std::vector<const char*>& headings = kWebHeadings[static_cast<size_t>(board)];
    const int from = kWebUsesSharedTitle[board] ? kWebOwnHeadingsX : 0;
    std::string body;
    int x = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        // For board 3, columns 0 to 2 start at 0, 30 and 74 and are skipped; column 3 starts at
        // 224 and lands at 0, column 4 at 100. The label keeps the full column index, so the first
        // one is WinRank_3, not WinRank_0.
        if (headings[i][0] != '\0' && x >= from)
            body += WebLabel(std::string(kWebTitles[board]) + "_" + std::to_string(i), x - from, 2, widths[i], headings[i],
                             "FFFFE080");
        x += widths[i];
    }
    // The narrower title needs a picture of its own width; WebPictures makes both from the same
    // constants.
    const std::string picture = from == 0 ? "rankhead.an" : "rankheadown.an";
    return LayoutElement("Window", kWebTitles[board], kWebListX + from, kWebListY - kWebTitleH - 2, kWebTitleW - from,
                         kWebTitleH, "background=\"" + picture + "\"", body);
}

// Joins caption, tabs, titles, lists, pager and the now-playing title into one 800 by 560 window.
// The order of the titles matters, because it decides which of the overlapping ones is on top.
std::string RankingWindow() {
    std::string body = WebLabel("RankCaption", 340, 14, 160, "排行榜", "FFFFE080");
    for (int b = 0; b < 9; ++b) body += WebButton(kWebTabs[b], 40 + b * 80, 44, 76, kWebTabCaptions[b], "CheckBox");
    // A window's later children are drawn first: the shared title comes last, under the boards' own.
    for (int b = 0; b < 9; ++b)
        if (b != kWebSharedTitle) body += WebTitle(b);
    body += WebTitle(kWebSharedTitle);
    // The nine boards' lists share one origin and overlap; the layout itself does not mark which
    // one is to be shown. Each board also gets a one-row list named with "My" in front, such as
    // MyLevelRankList, with the same columns.
    for (int b = 0; b < 9; ++b) {
        body += WebList(kWebLists[b], b, kWebListY, 10);
        body += WebList(std::string("My") + kWebLists[b], b, kWebOwnY, 1);
    }
    const int pagerY = kWebPagerY;
    body += WebButton("FirstPage", 200, pagerY, 50, "首页") + WebButton("LeftPage", 256, pagerY, 40, "<<");
    // The five page boxes have no caption in the layout. They start at 302, 342, 382, 422 and 462,
    // and the last ends at 498, just before RightPage at 504.
    for (int i = 0; i < 5; ++i) body += WebButton("RankNum" + std::to_string(i), 302 + i * 40, pagerY, 36, "", "CheckBox");
    body += WebButton("RightPage", 504, pagerY, 40, ">>") + WebButton("LastPage", 550, pagerY, 50, "末页");
    body += LayoutElement("Window", "FlashStar", 14, kWebListY + 2, 24, 24, "background=\"HeadStar.an\"");
    body += WebButton("GetReward", 640, pagerY, 110, "领取排行奖励");
    body += LayoutElement("Window", "RankWebPos", 0, 0, 1, 1);
    // The now-playing fades belong to the title's own window: at the screen's root they would fade the
    // whole main layer.
    body += LayoutElement("Window", "MusicWin", 520, 14, 260, 18, "",
                          LayoutElement("Label", "MusicName", 0, 0, 260, 18, "color=\"FFFFFFFF\" labeltext=\"\"") +
                              NowPlayingFades());
    return LayoutElement("Window", "RankWin", 0, 0, 800, 560, "background=\"rankbg.an\"", body);
}

// NormalWeb and MatchWeb fill the same rectangle, each with its own title and its own 680 by 400
// area for the page. The back and enter buttons belong to the outer window, below both panels, so
// they are not tied to either one.
std::string PageWindow() {
    const std::string normal = LayoutElement("Window", "WebPos", 20, 40, 680, 400, "") +
                               WebLabel("NormalWebTitle", 20, 12, 300, "网页", "FFFFE080") +
                               WebButton("close", 640, 8, 50, "关闭") + WebButton("next", 580, 8, 50, "前进");
    const std::string match = LayoutElement("Window", "MatchWebPos", 20, 40, 680, 400, "") +
                              WebLabel("MatchWebTitle", 20, 12, 300, "大赛排名", "FFFFE080");
    const std::string body = LayoutElement("Window", "NormalWeb", 40, 40, 720, 460, "background=\"webpanel.an\"", normal) +
                             LayoutElement("Window", "MatchWeb", 40, 40, 720, 460, "background=\"webpanel.an\"", match) +
                             WebButton("back", 560, 510, 90, "返回") + WebButton("enter", 660, 510, 100, "进入大赛频道");
    return LayoutElement("Window", "NormalWin", 0, 0, 800, 560, "background=\"rankbg.an\"", body);
}

// These buttons stand at y 568, below the 560-high windows, and are joined directly under the
// screen, so they belong to neither RankWin nor NormalWin.
std::string RankingBar() {
    return WebButton("rankfamily", 300, 568, 70, "消息") + WebButton("rankhouse", 380, 568, 70, "娱乐") +
           WebButton("rankrank", 460, 568, 70, "赛事") + WebButton("rankwedding", 540, 568, 70, "资讯") +
           WebButton("rankexit", 700, 568, 70, "返回");
}

// Leaves the Screen element open: each caller must add the closing tag after its windows.
std::string WebHead() { return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n"; }

// Three items of 22 pixels fill the menu's height of 66 exactly; a further item needs a taller
// menu and a taller menubg.an.
std::string RowMenu() {
    std::string items;
    for (int i = 0; i < 3; ++i)
        items += LayoutElement("Button", "Rank_Pop" + std::to_string(i), 0, i * 22, 90, 22,
                               "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"\"");
    return WebHead() + LayoutElement("PopMenu", "Rank_Pop_Menu", 300, 200, 90, 66, "background=\"menubg.an\"", items) +
           "</Screen>\n";
}

}  // namespace

std::vector<std::pair<std::string, std::string>> WebStateLayouts() {
    return {{"StateWeb\\StateWeb.xml", WebHead() + RankingWindow() + PageWindow() + RankingBar() + "</Screen>\n"},
            {"StateWeb\\PopMenu.xml", RowMenu()}};
}

// Two panels cover the same 400 by 280 area: GetReward with the three package buttons and
// ChooseReward with the six prizes. The Close button is a child of the outer window, so it belongs
// to both.
std::pair<std::string, std::string> RankRewardLayout() {
    std::string choose = WebLabel("RewardCaption", 20, 10, 300, "排行奖励", "FFFFE080");
    static const char* const kKinds[3] = {"鼓励礼包", "优胜礼包", "明星礼包"};
    for (int k = 0; k < 3; ++k) choose += WebButton("GetRewardBtn" + std::to_string(k), 30 + k * 120, 60, 110, kKinds[k]);
    choose += WebButton("GetRewardClose", 300, 120, 80, "关闭");
    std::string prizes;
    // Two rows of three: prize 4 goes to column 1, row 1, at x 140, y 130. The second row ends at
    // 220, as does the scroll bar beside it.
    for (int i = 0; i < 6; ++i)
        prizes += LayoutElement("AvtShow", "RankPrize_" + std::to_string(i), 20 + (i % 3) * 120, 30 + (i / 3) * 100, 90, 90);
    prizes += WebButton("Draw", 60, 240, 80, "领取") + WebButton("ComeBack", 160, 240, 80, "返回") +
              LayoutElement("ScrollBarV", "RewardScroll", 380, 30, 12, 190, "minrange=\"0\" maxrange=\"0\"", "");
    const std::string body = LayoutElement("Window", "GetReward", 0, 0, 400, 280, "", choose) +
                             LayoutElement("Window", "ChooseReward", 0, 0, 400, 280, "", prizes) +
                             WebButton("Close", 370, 4, 24, "X");
    return {"StateWeb\\RankReward.xml",
            WebHead() + LayoutElement("Window", "RankRewardMain", 200, 140, 400, 280, "background=\"panel.an\"", body) +
                "</Screen>\n"};
}

// Collects the fixed pictures, the two title bars and one button per width, then gives each a PNG
// file, an entry in the picture list and a one-frame animation. The three stay in step because all
// are added in the same pass.
DemoPicSetPart WebPictures(uint32_t firstPicture) {
    struct WebPicture {
        const char* name;
        uint32_t argb, width, height;
    };
    static const WebPicture kPictures[] = {
        {"HeadGreen.an", 0xFF30B050u, 18, 18}, {"HeadRed.an", 0xFFE05080u, 18, 18},   {"HeadStar.an", 0xFFFFE040u, 22, 22},
        {"Number1.an", 0xFFFFC020u, 24, 24},   {"Number2.an", 0xFFC0C8D0u, 24, 24},   {"Number3.an", 0xFFC08040u, 24, 24},
        {"NoNumber.an", 0xFF707070u, 24, 24},  {"empty.an", 0x00000000u, 4, 4},       {"sun.an", 0xFFFF8000u, 20, 20},
        {"star.an", 0xFFFFFF60u, 20, 20},      {"moon.an", 0xFFB0C0FFu, 20, 20},      {"stone.an", 0xFF909090u, 20, 20},
        {"key.an", 0xFFE0C060u, 20, 20},       {"rankbg.an", 0xFF20304Au, 800, 560},  {"webpanel.an", 0xFF2C4060u, 720, 460},
        {"button.an", 0xFF3070B0u, 90, 24},    {"panel.an", 0xFF34507Au, 400, 280},   {"menubg.an", 0xF0203050u, 90, 66},
    };
    std::vector<WebPicture> pictures(std::begin(kPictures), std::end(kPictures));
    // The title bars: the full one, and the one of a board's own headings over the shared title.
    pictures.push_back({"rankhead.an", 0xFF2A4468u, uint32_t{kWebTitleW}, uint32_t{kWebTitleH}});
    // The sizes are compile-time constants, which is why these braces accept an int; a value known
    // only at run time would be a narrowing error. The width here is 720 - 224 = 496.
    pictures.push_back({"rankheadown.an", 0xFF2A4468u, uint32_t{kWebTitleW - kWebOwnHeadingsX}, uint32_t{kWebTitleH}});
    // WebPicture holds bare pointers, so the button names must outlive the picture list. Being
    // static and complete before c_str() is taken, the strings neither die nor move while the
    // loops below use them.
    static const std::vector<std::string> kButtonNames = [] {
        std::vector<std::string> names;
        for (int w : kWebButtonWidths) names.push_back("button" + std::to_string(w) + ".an");
        return names;
    }();
    for (size_t i = 0; i < kButtonNames.size(); ++i)
        pictures.push_back({kButtonNames[i].c_str(), 0xFF3070B0u, static_cast<uint32_t>(kWebButtonWidths[i]), 24});
    DemoPicSetPart part;
    for (const WebPicture& picture : pictures) {
        // Taken before the picture is added, so n is its own index. The 18 fixed pictures and two
        // title bars come first, so button24.an has n = 20: its file is web20.png and its frame is
        // firstPicture + 20. Inserting a picture earlier renumbers those after it.
        const uint32_t n = static_cast<uint32_t>(part.pictures.size());
        const std::string file = "StateWeb\\web" + std::to_string(n) + ".png";
        // The file's path starts with "UI\", while the picture list holds the same path without
        // it.
        part.files.push_back({"UI\\" + file, EncodePng(SolidPixels(picture.width, picture.height, picture.argb),
                                                     picture.width, picture.height)});
        part.pictures.push_back(file);
        std::string name = std::string("stateweb\\") + picture.name;
        // Names are stored in lower case, so HeadStar.an becomes stateweb\headstar.an. The cast to
        // unsigned char is needed because tolower is undefined for negative values other than EOF.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        part.animations.push_back(PicSetAnimation{name, {PicSetFrame{firstPicture + n}}});
    }
    return part;
}
