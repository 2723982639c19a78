/*
 * Generates the mall screen's XML, the screen position of its controls and the pictures it is
 * drawn with. ShopLayoutBuilder writes the page through El and Win, which note a control's centre
 * as they emit it; Win moves the origin while its children are built, so the centres come out in
 * screen pixels. ShopScreenLayout returns the text and ShopControlCentre looks up the centres of
 * one cached build, so both follow from the same code. The pictures go through ShopColourSet,
 * which encodes and indexes one folder at a time. Picture names in the layout must match the names
 * given there.
 */
#include "ShopLayouts.h"

#include <cstdio>
#include <map>
#include <vector>

#include "ChatLayouts.h"
#include "ShopDlgLayouts.h"
#include "PicSetWriter.h"
#include "PictureWriter.h"

namespace {

// The featured page's posters and their frames.
constexpr int kFeaturedPosterW = 250, kFeaturedPosterH = 140;

// Builds the layout once, noting each control's screen rectangle on the way.
class ShopLayoutBuilder {
public:
    // `skip` is compared with whole names; a name that matches no control leaves the layout
    // complete.
    explicit ShopLayoutBuilder(std::string skip) : m_skip(std::move(skip)) {}

    std::string Build();
    const std::map<std::string, ShopPoint>& Centres() const { return m_centres; }

private:
    std::string El(const char* kind, const std::string& name, int x, int y, int w, int h, const std::string& extra = "",
                   const std::string& body = "") {
        // The centre is noted before the skip test, so even a control left out of the text has an
        // entry. A second control of the same name would overwrite the first. Example: buynormal_2
        // sits at (2, 156) in a cell at (130, 0) in a window at (250, 126), so its centre is x =
        // 250 + 130 + 2 + 14 = 396 and y = 126 + 0 + 156 + 8 = 290.
        m_centres[name] = {m_originX + x + w / 2, m_originY + y + h / 2};
        if (name == m_skip) return body;
        return LayoutElement(kind, name, x, y, w, h, extra, body);
    }
    std::string Button(const std::string& name, int x, int y, int w, int h, const std::string& caption,
                       const char* kind = "Button") {
        return El(kind, name, x, y, w, h, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
    }
    std::string Label(const std::string& name, int x, int y, int w, const std::string& text = "") {
        return El("Label", name, x, y, w, 16, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
    }
    std::string Mark(const std::string& name, int x, int y) { return El("Window", name, x, y, 14, 14, "background=\"tab.an\""); }
    // A window whose children are placed relative to it.
    template <class Body>
    std::string Win(const std::string& name, int x, int y, int w, int h, Body&& body, const char* extra = "") {
        // `body` has to be a callable, not a finished string: the children read the origin while
        // they are built, so it must run between moving the origin and putting it back.
        const int ox = m_originX, oy = m_originY;
        m_centres[name] = {ox + x + w / 2, oy + y + h / 2};
        m_originX += x;
        m_originY += y;
        const std::string inner = body();
        // Putting the saved origin back keeps siblings independent. C++ may evaluate the operands
        // of a chain of + in either order, and the centres come out the same.
        m_originX = ox;
        m_originY = oy;
        // The children stay in the text with positions relative to the window that is gone, so
        // they land in the parent at those offsets.
        if (name == m_skip) return inner;
        return LayoutElement("Window", name, x, y, w, h, extra, inner);
    }
    static std::string N(const char* format, int a, int b = 0) {
        // Names are cut at 47 characters. Formats with a single %d ignore `b`, which printf
        // allows.
        char name[48];
        std::snprintf(name, sizeof name, format, a, b);
        return name;
    }

    std::string Bar();
    std::string Sections();
    std::string Grid();
    std::string SuitPage();
    std::string FeaturedPage();
    std::string Row();
    std::string Left();
    std::string Hidden();

    std::string m_skip;
    // Screen position of the top left corner of the innermost open window; (0, 0) outside Win.
    int m_originX = 0, m_originY = 0;
    std::map<std::string, ShopPoint> m_centres;
};

std::string ShopLayoutBuilder::Bar() {
    static const struct {
        const char* name;
        const char* caption;
    } kBar[] = {{"shopexit", "返回"}, {"undochange", "还原"}, {"shopfamily", "消息"}, {"shophouse", "娱乐"},
                {"shoprank", "赛事"}, {"shopwedding", "咨询"}, {"m_fill", "充值"}, {"BuyAll", "全买"}, {"gouwuche", "购物车"}};
    std::string bar;
    // Nine buttons at a step of 66 end at 594, clear of the balances that start at 610.
    int x = 4;
    for (const auto& b : kBar) {
        bar += Button(b.name, x, 4, 62, 22, b.caption);
        x += 66;
    }
    static const char* const kBalances[] = {"Gmine", "Mmine", "Pmine", "Jmine", "Hmine"};
    // Three balances to a line: the first three at y = 4, the other two at y = 20. So Hmine (i =
    // 4) is at x = 672, y = 20.
    for (int i = 0; i < 5; ++i) bar += Label(kBalances[i], 610 + (i % 3) * 62, 4 + (i / 3) * 16, 60);
    bar += Label("lblTitle", 4, 30, 120, "商城") + Label("MusicName", 130, 30, 200);
    return bar;
}

std::string ShopLayoutBuilder::Sections() {
    static const char* const kSectionNames[] = {"精品", "服饰", "美容", "道具", "最近", "伙伴", "推荐", "金叶", "金叶二"};
    std::string s;
    for (int i = 0; i < 9; ++i) s += Button(N("Shop_%d", i), 250 + i * 58, 50, 56, 22, kSectionNames[i], "CheckBox");
    s += Button("Shop_9", 250 + 9 * 58, 50, 36, 22, "明星", "CheckBox") + Button("Shop_29", 730, 28, 60, 20, "礼包");
    static const char* const kCurrency[] = {"G", "M", "P", "jj"};
    for (int i = 0; i < 4; ++i) s += Button(kCurrency[i], 10 + i * 36, 50, 34, 22, kCurrency[i], "CheckBox");
    s += Button("male", 160, 50, 40, 22, "男", "CheckBox") + Button("female", 204, 50, 40, 22, "女", "CheckBox");
    struct Page {
        const char* name;
        std::vector<const char*> tabs;
    };
    // The tab strings are control names and captions at once. All six pages lie on the same
    // rectangle; nothing in the layout picks the one on view.
    const Page pages[] = {
        {"Exclusive", {"yiyuan", "hot", "discount", "package", "merry", "suit"}},
        {"Clothing", {"upper", "under", "shoe", "hand", "glasses", "mask"}},
        {"Cosmetology", {"hair", "expr", "starface", "lingdang", "wing", "tail", "pate", "shoulder", "waist", "knee",
                         "ring", "ram", "uparm"}},
        {"Property", {"funcprop", "pill", "effectplayer", "actioncard"}},
        {"Recent", {"RecentSet", "RecentCloth", "RecentHead", "RecentOther"}},
        {"Shoppet", {"Petavt", "Petclo", "Pethead", "Petface", "Petpro"}},
    };
    for (const Page& page : pages) {
        s += Win(page.name, 250, 76, 540, 24, [&] {
            // The cosmetology page's thirteen tabs leave room for its pager at the right end.
            const bool paged = std::string(page.name) == "Cosmetology";
            // Thirteen tabs at a step of 38 end at 492, and the pager starts at 500 of 540. At the
            // usual step of 40 they would end at 518 and run under it.
            const int width = paged ? 36 : 38, pitch = width + 2;
            std::string tabs;
            int x = 0;
            for (const char* tab : page.tabs) {
                tabs += Button(tab, x, 0, width, 22, tab, "CheckBox");
                x += pitch;
            }
            if (paged)
                tabs += Button("CosmetologyLeft", 500, 0, 18, 22, "左") + Button("CosmetologyRight", 520, 0, 18, 22, "右");
            return tabs;
        });
    }
    for (int i = 0; i < 8; ++i) s += Button(N("SubItemType%d", i), 250 + i * 60, 102, 58, 20, "", "CheckBox");
    return s;
}

std::string ShopLayoutBuilder::Grid() {
    // Eight cells in two rows of four, named from 1: cell 6 (i = 5) is in column 1 of row 1, that
    // is at (130, 177). The scroll bar is a sibling of the window, 4 pixels right of its edge at
    // 770, so its position counts from the whole screen and not from the grid.
    return Win("normalwin", 250, 126, 520, 354, [this] {
        std::string cells;
        for (int i = 0; i < 8; ++i) {
            const int n = i + 1;
            cells += Win(N("normal_%d", n), (i % 4) * 130, (i / 4) * 177, 126, 174, [this, n] {
                return El("AvtShow", N("avtnormal_%d", n), 8, 4, 110, 96) + Label(N("namenormal_%d", n), 2, 100, 122) +
                       Label(N("priceold_%d", n), 2, 114, 122) + Label(N("pricenormal_%d", n), 2, 128, 122) +
                       Label(N("lvnormal_%d", n), 2, 142, 122) + Mark(N("new_%d", n), 2, 2) + Mark(N("up_%d", n), 18, 2) +
                       Mark(N("hot_%d", n), 34, 2) + Mark(N("onsale_%d", n), 50, 2) + Mark(N("jinhua_%d", n), 66, 2) +
                       Button(N("buynormal_%d", n), 2, 156, 28, 16, "买") + Button(N("presentnormal_%d", n), 32, 156, 28, 16, "送") +
                       // The bag button turns grey while it is off (its item already in the bag).
                       El("Button", N("shoppingbag_%d", n), 62, 156, 28, 16,
                          "bgnormal=\"button.an\" bggray=\"gray.an\" color=\"FFFFFFFF\" labeltext=\"袋\"") +
                       Button(N("fitnormal_%d", n), 92, 156, 30, 16, "试") +
                       Button(N("bagcancel_%d", n), 110, 2, 14, 14, "x");
            });
        }
        return cells;
    }) + El("ScrollBarV", "shop_scroll", 774, 126, 14, 354, "minrange=\"0\" maxrange=\"1\"", "<Handle background=\"tab.an\"/>\n");
}

std::string ShopLayoutBuilder::SuitPage() {
    // Takes the same rectangle as the grid. The row of SubSetItemType boxes fills the top 20
    // pixels, which is why the two suits start at 24 and end at 350 of 354. The scroll bar has its
    // own name but stands where the grid's does.
    return Win("suitwin", 250, 126, 520, 354, [this] {
        std::string body;
        for (int i = 0; i < 8; ++i) body += Button(N("SubSetItemType%d", i), i * 60, 0, 58, 20, "", "CheckBox");
        for (int i = 0; i < 2; ++i) {
            const int n = i + 1;
            body += Win(N("suit_%d", n), i * 260, 24, 256, 326, [this, n] {
                return El("AvtShow", N("avtsuit_%d", n), 8, 4, 240, 240) + Label(N("namesuit_%d", n), 4, 248, 240) +
                       Label(N("pricesuit_%d", n), 4, 264, 240) + Label(N("lvsuit_%d", n), 4, 280, 240) +
                       Mark(N("suit_new_%d", n), 4, 4) + Button(N("buysuit_%d", n), 4, 300, 50, 20, "购买") +
                       Button(N("presentsuit_%d", n), 58, 300, 50, 20, "赠送") +
                       Button(N("shoppingsuitbag_%d", n), 112, 300, 60, 20, "购物袋") +
                       Button(N("fitsuit_%d", n), 176, 300, 50, 20, "试穿");
            });
        }
        return body;
    }) + El("ScrollBarV", "ela_shop_scroll", 774, 126, 14, 354, "minrange=\"0\" maxrange=\"1\"", "<Handle background=\"tab.an\"/>\n");
}

// The featured page: four tabs, each a poster of its look, with the frames the mall lays over a tab
// for its normal, bright (hovered), selected and selected-and-hovered states.
std::string ShopLayoutBuilder::FeaturedPage() {
    return Win("Elaboratewin", 250, 126, 520, 354, [this] {
        static const char* const kLooks[4] = {"甜美精选", "绅士精选", "街头精选", "梦幻精选"};
        // First the format of the control's name, then the picture's name, which has to be one of
        // those ShopPictureFiles draws. The formats take the tab and a 0, so the bright frame of
        // tab 2 is e2_bright_0.
        static const char* const kFrames[4][2] = {{"e%d_normal_%d", "featnormal"},
                                                  {"e%d_bright_%d", "featbright"},
                                                  {"e%d_selected_%d", "featselected"},
                                                  {"e%d_selectedMovein_%d", "featmovein"}};
        std::string body;
        for (int i = 0; i < 4; ++i) {
            const int x = (i % 2) * 260, y = (i / 2) * 150;
            // The poster goes before its frames, since what comes later lies on top. All four
            // frames of a tab are emitted at the poster's exact place and size.
            body += El("CheckBox", N("Elaborate%d", i), x, y, kFeaturedPosterW, kFeaturedPosterH,
                       "bgnormal=\"" + N("feat%d", i) + ".an\" color=\"FFFFFFFF\" labeltext=\"" + kLooks[i] + "\"");
            for (const auto& [family, picture] : kFrames)
                body += El("Window", N(family, i, 0), x, y, kFeaturedPosterW, kFeaturedPosterH,
                           std::string("background=\"") + picture + ".an\"");
        }
        return body + Button("buyElaborate", 300, 310, 80, 24, "购买") + Button("presentElaborate", 390, 310, 80, 24, "赠送");
    });
}

std::string ShopLayoutBuilder::Row() {
    std::string row;
    for (int i = 0; i < 3; ++i) {
        const int n = i + 1;
        // Three cells at x = 250, 426 and 602, just below the grid, which ends at 480.
        row += Win(N("recommended_%d", n), 250 + i * 176, 484, 172, 112, [this, n] {
            return El("AvtShow", N("rmd_avt_%d", n), 2, 2, 70, 90) + Label(N("rmd_name_%d", n), 74, 4, 96) +
                   Label(N("rmd_priceold_%d", n), 74, 20, 96) + Label(N("rmd_price_%d", n), 74, 36, 96) +
                   Label(N("rmd_lv_%d", n), 74, 52, 96) + Mark(N("rmd_new_%d", n), 2, 2) + Mark(N("rmd_hot_%d", n), 18, 2) +
                   Mark(N("rmd_onsale_%d", n), 34, 2) + Mark(N("rmd_jinhua_%d", n), 50, 2) +
                   Button(N("rmd_buy_%d", n), 74, 90, 22, 18, "买") + Button(N("rmd_present_%d", n), 98, 90, 22, 18, "送") +
                   Button(N("rmd_shoppingbag_%d", n), 122, 90, 22, 18, "袋") + Button(N("rmd_fit_%d", n), 146, 90, 24, 18, "试") +
                   Button(N("rmd_bagcancel_%d", n), 2, 94, 14, 14, "x");
        });
    }
    return row;
}

std::string ShopLayoutBuilder::Left() {
    // The two person views share one rectangle, so they also share a centre. The bubble window is
    // 120 x 50 because that is the size its picture is made in.
    return El("AvtShow", "AvtMan", 10, 80, 230, 360) + El("AvtShow", "AvtWoman", 10, 80, 230, 360) +
           El("AvtShow", "AvtPet", 150, 340, 90, 100) + El("AvtShow", "AvtBaby", 10, 340, 90, 100) +
           Win("Bubble", 120, 90, 120, 50, [this] { return Label("labeltext", 4, 4, 112); }, "background=\"bubble.an\"") +
           El("Window", "expre", 100, 90, 20, 20, "background=\"tab.an\"") +
           El("EditBox", "SearchEdit", 10, 450, 170, 22, "color=\"FFFFFFFF\" limittext=\"30\" background=\"edit.an\"") +
           Button("chakan", 184, 450, 56, 22, "查找");
}

// The flash-sale and star windows: hidden at build. The selling window (shown while a sale runs)
// is the flash-sale panel under the person view; the waiting window (before a sale) takes its place
// with the next product's fields, empty until a sale is announced.
std::string ShopLayoutBuilder::Hidden() {
    // Placed inside its window, so that the centres the tours click are the drawn ones.
    auto selling = [this] {
        return El("AvtShow", "avtSpecialProduct", 2, 2, 56, 56) +
               El("Button", "SpecialProduct", 2, 62, 56, 18,
                  "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"试穿\" tip_xml=\"ShopTip.xml\"") +
               Label("leavetime", 62, 2, 56, "距结束") + Label("SpecialWaitLabel", 120, 2, 80) + Label("ProductName", 62, 20, 170) +
               Label("SpecialPrice", 62, 38, 56) + Label("Price", 122, 38, 56) + Label("Percent", 182, 38, 52) +
               Label("CashSave", 62, 56, 56) + Label("ProductSaled", 122, 56, 56) + Label("ProductLeave", 182, 56, 52) +
               Label("CanBuyCount", 62, 74, 56) + Label("ProductCashSave", 122, 74, 56) + Label("ProductLv", 182, 74, 52) +
               Button("SpecialBuy", 62, 96, 40, 20, "抢购") + Button("SpecialSend", 106, 96, 40, 20, "赠送") +
               Label("startTimeH", 150, 96, 20) + Label("startTimeM", 170, 96, 20) + Label("startTimeS", 190, 96, 20) +
               Label("PriceNum", 210, 96, 20) + El("Window", "PriceX", 230, 96, 6, 6);
    };
    // The waiting window (before a sale) takes the selling window's place: the next product, its
    // view under the pointer, and its numbers. It has no panel of its own, so that a mall with no
    // sale announced yet looks as before.
    auto waiting = [this] {
        // The cell is a clear button under the view: first, so that it takes the pointer before the
        // view drawn over it.
        std::string body = El("Button", "NextSpecialProduct", 2, 2, 56, 56,
                              "bgnormal=\"clear.an\" tip_xml=\"ShopTip.xml\"") +
                           El("AvtShow", "avtNextSpecialProduct", 2, 2, 56, 56);
        static const struct {
            const char* name;
            int x, y;
        } kNext[] = {{"begintime", 62, 2},        {"NextProductName", 62, 20},   {"NextSpecialPrice", 62, 38},
                     {"NextPrice", 122, 38},      {"NextPercent", 182, 38},      {"NextCashSave", 62, 56},
                     {"NextProductLeave", 122, 56}, {"NextProductBuyCount", 182, 56}, {"NextProductTime", 62, 74},
                     {"NextProductLv", 122, 74}};
        for (const auto& label : kNext) body += Label(label.name, label.x, label.y, 56);
        return body + El("Window", "NextPriceX", 200, 96, 10, 10);
    };
    // The star page: the tabs, eight star cells and their scroll bar over the grid's place, and
    // the star's figure with the arrows that choose the star where the person views stand.
    auto starPage = [this] {
        static const char* const kTabs[][2] = {{"Star_hair", "头发"}, {"Star_upper", "上衣"}, {"Star_under", "下装"},
                                               {"Star_shoe", "鞋子"}, {"Star_hand", "手部"}, {"Star_expr", "表情"},
                                               {"Star_wing", "翅膀"}};
        std::string page;
        for (int i = 0; i < 7; ++i) page += Button(kTabs[i][0], i * 62, 0, 60, 22, kTabs[i][1], "CheckBox");
        for (int i = 0; i < 8; ++i) {
            const int n = i + 1;
            // Cells are laid out as in the grid but start at 26 to clear the 22 high tabs.
            page += Win(N("StarNormal_%d", n), (i % 4) * 130, 26 + (i / 4) * 177, 126, 174, [this, n] {
                return El("AvtShow", N("StarAvtnormal_%d", n), 8, 4, 110, 96) + Label(N("StarNamenormal_%d", n), 2, 100, 122) +
                       Label(N("StarPricenormal_%d", n), 2, 118, 122) + Label(N("StarLvnormal_%d", n), 2, 136, 122) +
                       Mark(N("StarNew_%d", n), 2, 2) + Mark(N("StarHot_%d", n), 18, 2) + Mark(N("StarOnsale_%d", n), 34, 2) +
                       Mark(N("StarJinhua_%d", n), 50, 2) + Button(N("StarBuynormal_%d", n), 2, 156, 58, 16, "购买") +
                       Button(N("StarBagcancel_%d", n), 64, 156, 58, 16, "试穿");
            });
        }
        // Unlike the other scroll bars this one is a child of its window; 250 + 524 = 774 puts it
        // in the same screen column.
        return page + El("ScrollBarV", "star_scroll", 524, 26, 14, 354, "minrange=\"0\" maxrange=\"0\"",
                         "<Handle background=\"tab.an\"/>\n");
    };
    auto starFigure = [this] {
        return El("AvtShow", "AvtDodozStar", 0, 0, 230, 340) + Button("BtnStarLeft", 40, 344, 60, 20, "上一个") +
               Button("BtnStarRight", 130, 344, 60, 20, "下一个");
    };
    // Windows that take each other's place get equal rectangles: selling and waiting at (6, 476),
    // SpecialBuyWin and Star over the grid. SpecialBuyWin and Star have no children, but Win still
    // needs something to call, hence the lambdas returning an empty string.
    return Win("SpecialBuyingWin", 6, 476, 238, 120, selling, "background=\"panel.an\"") +
           Win("SpecialWaitingWin", 6, 476, 238, 120, waiting) +
           Win("SpecialBuyWin", 250, 126, 520, 354, [] { return std::string(); }) +
           Win("Star", 250, 126, 520, 354, [] { return std::string(); }) +
           Win("win_DodozStar", 250, 76, 540, 404, starPage) + Win("WinStar", 10, 80, 230, 366, starFigure);
}

std::string ShopLayoutBuilder::Build() {
    const std::string body = Win("WinShop", 0, 0, 800, 600, [this] {
        // All pages are in one text. The order here is the order in the file, so the windows from
        // Hidden come last and lie over the rest.
        return Bar() + Sections() + Left() + Grid() + SuitPage() + FeaturedPage() + Row() + Hidden();
    });
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" + body + "</Screen>\n";
}

// A picture of one colour; a size of 0 takes the set's.
struct ShopLook {
    const char* picture;
    uint32_t argb;
    uint32_t width = 0, height = 0;
};

// A picture drawn pixel by pixel.
struct ShopDrawn {
    std::string picture;
    uint32_t width, height;
    // Row by row, width * height values; the encoder gets the sizes separately, so the three must
    // agree.
    std::vector<uint32_t> pixels;
};

// One set of pictures, named "<picture>.an" in the set's lower-case folder: the looks of one colour
// each (8 x 8 unless sized), then the drawn ones.
std::vector<ShopFile> ShopColourSet(const std::string& set, const std::vector<ShopLook>& looks, uint32_t width = 8,
                                    uint32_t height = 8, const std::vector<ShopDrawn>& drawn = {}) {
    std::vector<ShopDrawn> pictures;
    for (const ShopLook& look : looks) {
        // Width and height fall back separately. In the 8 x 8 shop set, bubble keeps its 120 x 50.
        const uint32_t w = look.width ? look.width : width, h = look.height ? look.height : height;
        pictures.push_back({look.picture, w, h, SolidPixels(w, h, look.argb)});
    }
    pictures.insert(pictures.end(), drawn.begin(), drawn.end());
    std::string folder = set;
    // Only A to Z is changed, so separators and other bytes stay. The lower-case folder is used
    // for the animation names alone; the files keep the spelling of `set`. The backdrop thus has
    // the animation bg\bg_shop\backdrop.an and the file BG\BG_Shop\backdrop.png.
    for (char& c : folder) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    std::vector<std::string> names;
    std::vector<PicSetAnimation> animations;
    std::vector<ShopFile> files;
    for (const ShopDrawn& picture : pictures) {
        // The frame number is taken before the name is added, so it equals the index of this
        // picture. Looks come first and drawn pictures after them: in the shop set, with its seven
        // looks, feat0 has number 7.
        animations.push_back(
            PicSetAnimation{folder + picture.picture + ".an", {PicSetFrame{static_cast<uint32_t>(names.size())}}});
        names.push_back(set + picture.picture + ".png");
        files.emplace_back(names.back(), EncodePng(picture.pixels, picture.width, picture.height));
    }
    const PicSetTables tables = WritePicSet(names, animations);
    // Pointers spare a copy of the tables, which outlive the loop. The first entry spells out its
    // type and the other two take theirs from it.
    for (const auto& [name, bytes] : {std::pair<const char*, const std::string*>{"pid.dat", &tables.pid},
                                      {"ani.dat", &tables.ani}, {"ann.dat", &tables.ann}})
        files.emplace_back(set + name, *bytes);
    return files;
}

// A featured look's poster: the tab's colour shading down to dark, a figure in the look's light
// colour, and a thin rim.
ShopDrawn FeaturedPoster(int tab) {
    // `tab` indexes both tables unchecked, so it has to be 0 to 3.
    static constexpr uint32_t kBack[4] = {0xD86890u, 0x4070C8u, 0x30A090u, 0x8058C0u};
    static constexpr uint32_t kFigure[4] = {0xFFE0F0u, 0xE0F0FFu, 0xE0FFF0u, 0xF0E0FFu};
    constexpr int w = kFeaturedPosterW, h = kFeaturedPosterH;
    std::vector<uint32_t> pixels(static_cast<size_t>(w * h));
    // Takes one 8-bit channel and scales it in whole numbers. With `percent` at most 100 the
    // result stays within 8 bits, so the shifted channels cannot run into each other.
    auto channel = [](uint32_t rgb, int shift, int percent) { return ((rgb >> shift) & 0xFFu) * static_cast<uint32_t>(percent) / 100u; };
    for (int y = 0; y < h; ++y) {
        // Runs from 100 at the top to 46 in the last row. Halfway, at y = 70, 55 * 70 / 140 is 27,
        // so `percent` is 73 and the red of tab 0, 0xD8 (216), becomes 157.
        const int percent = 100 - 55 * y / h;
        const uint32_t back = 0xFF000000u | channel(kBack[tab], 16, percent) << 16 | channel(kBack[tab], 8, percent) << 8 |
                              channel(kBack[tab], 0, percent);
        for (int x = 0; x < w; ++x) {
            // A head and a gown widening to the hem, standing on the poster's right.
            const int dx = x - 180, hy = y - 30;
            // A disc of radius 14 round (180, 30), compared by squares to stay in integers.
            const bool head = dx * dx + hy * hy <= 14 * 14;
            // Half the gown's width grows from 12 at y = 48 to 41 at y = 131. Above 48 the value
            // means nothing, and `body` tests y as well so that it is not used there.
            const int half = 12 + (y - 48) * 30 / 84;
            const bool body = y >= 48 && y < 132 && dx >= -half && dx <= half;
            const bool rim = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            // The rim is tested first, so the edge stays whole whatever lies under it; the figure
            // in turn wins over the shading.
            pixels[static_cast<size_t>(y * w + x)] =
                rim ? 0xFF202030u : (head || body) ? 0xFF000000u | kFigure[tab] : back;
        }
    }
    return {"feat" + std::to_string(tab), w, h, std::move(pixels)};
}

// A frame over a poster: a rim of `thickness` pixels of `rim`, `fill` inside (transparent when 0).
ShopDrawn FeaturedFrame(const char* picture, uint32_t rim, int thickness, uint32_t fill) {
    constexpr int w = kFeaturedPosterW, h = kFeaturedPosterH;
    // The vector starts out as `fill` throughout, and only the rim is painted over it. A pixel
    // nearer than `thickness` to an edge belongs to the rim: at thickness 3 that is x 0 to 2 and
    // 247 to 249.
    std::vector<uint32_t> pixels(static_cast<size_t>(w * h), fill);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < thickness || y < thickness || x >= w - thickness || y >= h - thickness)
                pixels[static_cast<size_t>(y * w + x)] = rim;
    return {picture, w, h, std::move(pixels)};
}

}  // namespace

std::vector<ShopFile> ShopPictureFiles() {
    std::vector<ShopDrawn> featured;
    // The names feat0 to feat3 and the four frame names that follow are the ones FeaturedPage asks
    // for. A spelling changed on one side must be changed on the other.
    for (int tab = 0; tab < 4; ++tab) featured.push_back(FeaturedPoster(tab));
    featured.push_back(FeaturedFrame("featnormal", 0x80FFFFFFu, 1, 0));
    // The fill has alpha 0x30, so the poster shows through it; the frames with fill 0 leave the
    // poster's inside as it is.
    featured.push_back(FeaturedFrame("featbright", 0xFFFFFFFFu, 3, 0x30FFFFFFu));
    featured.push_back(FeaturedFrame("featselected", 0xFFFFC030u, 4, 0));
    featured.push_back(FeaturedFrame("featmovein", 0xFFFFC030u, 4, 0x30FFE080u));
    std::vector<ShopFile> files = ShopColourSet(
        "shop\\", {{"panel", 0xC0283858u},
                   {"button", 0xFF3A78B8u},
                   {"tab", 0xFFE0A030u},
                   {"clear", 0x00000000u},
                   {"gray", 0xFF707070u},
                   {"edit", 0xFFF0F0F0u},
                   {"bubble", 0xE0506890u, 120, 50}},
        8, 8, featured);
    // The tooltip of the flash sale's products.
    files.emplace_back("Tips\\ShopTip.xml", "<Tip x=\"0\" y=\"0\" w=\"200\" h=\"18\"/>");
    // The purchase dialogs' panels, buttons and boxes.
    for (ShopFile& file : ShopDlgPictureFiles()) files.push_back(std::move(file));
    for (ShopFile& file : ShopColourSet("Item2D_Pack_In_Shop\\", {{"panel", 0xC0303040u}})) files.push_back(std::move(file));
    // A window shows its picture at the picture's own size: the back screen is a whole screen's picture.
    constexpr uint32_t kBackdropW = 800, kBackdropH = 600;
    for (ShopFile& file : ShopColourSet("BG\\BG_Shop\\", {{"backdrop", 0xFF2A2050u}}, kBackdropW, kBackdropH))
        files.push_back(std::move(file));
    // The window names its picture without a folder, while the animation in the set carries it in
    // lower case.
    files.emplace_back("BG\\BG_Shop\\BG_Shop.xml",
                       "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                           LayoutElement("Window", "backdrop", 0, 0, kBackdropW, kBackdropH, "background=\"backdrop.an\"") +
                           "</Screen>\n");
    return files;
}

ShopFile ShopScreenLayout() { return ShopScreenLayoutWithout(""); }

ShopFile ShopScreenLayoutWithout(const std::string& name) {
    ShopLayoutBuilder builder(name);
    return {"Shop\\Shop.xml", builder.Build()};
}

ShopPoint ShopControlCentre(const std::string& name) {
    // Built on the first call and kept for the program's life; C++ guards that first call against
    // other threads. Build has to run before Centres, which is empty until then. Centres returns a
    // reference into the local builder, but the lambda returns by value, so the map is copied out
    // before the builder goes.
    static const std::map<std::string, ShopPoint> centres = [] {
        ShopLayoutBuilder builder("");
        builder.Build();
        return builder.Centres();
    }();
    auto found = centres.find(name);
    // An unknown name gives (0, 0), which no control of this layout has as its centre.
    return found == centres.end() ? ShopPoint{0, 0} : found->second;
}
