/*
 * Builds the text of the garden screen from small helpers that each return one element, then joins
 * these into panels and the panels into one 800 by 600 window. The order of joining matters,
 * because earlier siblings are drawn over later ones, so popups are written before the plots. One
 * table of plot corners feeds both the layout and GardenPlotAt, which keeps the positions callers
 * ask for equal to those drawn. The rest turns the demo's item ids into an item table and draws
 * plain coloured squares as cursor files. The only changing state is the caption counter, which
 * GardenLayout resets before it builds anything.
 */
#include "GardenLayout.h"

#include "ChatLayouts.h"
#include "PictureWriter.h"
#include "system/CursorMgr.h"

namespace {

// Plot indexes 3-17 stand where the dialog puts its land markers; 0-2 continue the rows.
constexpr int kGlPlots[18][2] = {{87, 195},  {166, 158}, {245, 121}, {166, 235}, {245, 200}, {323, 161},
                                 {246, 275}, {325, 238}, {403, 200}, {325, 315}, {403, 276}, {482, 237},
                                 {402, 357}, {482, 305}, {560, 277}, {479, 395}, {558, 354}, {639, 317}};

// Joins a prefix and a number without a separator, so GlN("time", 18) gives "time18". A prefix
// that itself ends in a digit runs into the number.
std::string GlN(const char* prefix, int n) { return prefix + std::to_string(n); }

// The text goes into the attribute as it stands, so it must not contain a double quote, which
// would end the attribute early.
std::string GlLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 18, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

// Number of the last caption given out. It lives outside the helpers because captions from
// different panels end up in one window and must not share a name.
int g_glCaptions = 0;

// A fixed caption; each gets a name of its own.
std::string GlCaption(int x, int y, int w, const std::string& text) {
    return GlLabel("GardenCaption" + std::to_string(++g_glCaptions), x, y, w, text);
}

// The width also picks the picture: a width of 60 asks for "button60.an". A new width therefore
// needs a picture of that name, while the height has no part in it.
std::string GlButton(const std::string& name, int x, int y, int w, const std::string& caption, int h = 24) {
    return LayoutElement("Button", name, x, y, w, h,
                         "bgnormal=\"button" + std::to_string(w) + ".an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

// Needs two pictures for each width, one at rest and one pushed: a width of 70 asks for "tab70.an"
// and "tab70on.an".
std::string GlTab(const std::string& name, int x, int y, int w, const std::string& caption) {
    return LayoutElement("CheckBox", name, x, y, w, 22,
                         "bgnormal=\"tab" + std::to_string(w) + ".an\" bgpushed=\"tab" + std::to_string(w) +
                             "on.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

// A picture is a label that has a background and no text.
std::string GlPicture(const std::string& name, int x, int y, int w, int h, const std::string& picture = "empty.an") {
    return LayoutElement("Label", name, x, y, w, h, "background=\"" + picture + "\"");
}

// The range starts as 0 to 0, which leaves nothing to scroll until a larger maximum is set.
std::string GlScroll(const std::string& name, int x, int y, int h) {
    return LayoutElement("ScrollBarV", name, x, y, 14, h, "minrange=\"0\" maxrange=\"0\"", "<Handle background=\"thumb.an\"/>\n");
}

std::string GlEdit(const std::string& name, int x, int y, int w) {
    return LayoutElement("EditBox", name, x, y, w, 20, "color=\"FF000000\" background=\"edit.an\" limittext=\"16\"");
}

std::string GlBar(const std::string& name, int x, int y) {
    return LayoutElement("ProgressBar", name, x, y, 150, 12, "forename=\"bar.an\" backname=\"barback.an\" minrange=\"0\" maxrange=\"100\"");
}

// Two blocks of the same shape, caption, level and experience in a row with a bar 20 below: the
// garden's at y 84 and 104, the skill's at 122 and 142.
std::string GlStatus() {
    return GlLabel("MyGarden", 20, 36, 160) + GlLabel("Name", 20, 60, 160) + GlCaption(20, 84, 40, "花园") +
           GlLabel("GardenLvl", 60, 84, 30) + GlLabel("GardenExp", 100, 84, 70) + GlBar("GardenProgress", 20, 104) +
           GlCaption(20, 122, 40, "技能") + GlLabel("SkillLvl", 60, 122, 30) + GlLabel("SkillExp", 100, 122, 70) +
           GlBar("SkillProgress", 20, 142);
}

// Earlier siblings are drawn over later ones: tips and markers come first, then each plot's stack
// from its button down to its land, the front rows before the back ones.
std::string GlPlots() {
    // The tips are collected apart from the plots, so that every tip comes before every plot in
    // the result. Written plot by plot, a tip could be covered by the plot of an earlier round.
    std::string tips, plots;
    for (int i = 17; i >= 0; --i) {
        // Control names count from 1 while the table counts from 0: index 3 is "BtnField4", with
        // its corner at (166, 235).
        const int n = i + 1, x = kGlPlots[i][0], y = kGlPlots[i][1];
        tips += GlLabel(GlN("time", n), x - 30, y - 44, 130);
        // The corner is that of the 64 by 32 land, and the other parts are offsets from it. The
        // plant starts 24 above the land and reaches 16 into it: at index 0, with its corner at
        // (87, 195), it covers (99, 171) to (139, 211).
        plots += LayoutElement("Button", GlN("BtnField", n), x, y, 64, 32, "bgnormal=\"hit.an\"") +
                 GlPicture(GlN("Worm", n), x + 42, y + 16, 16, 12) + GlPicture(GlN("Grass", n), x + 4, y + 16, 20, 12) +
                 GlPicture(GlN("Plant", n), x + 12, y - 24, 40, 40) + GlPicture(GlN("Field", n), x, y, 64, 32, "Green.an");
    }
    // Both markers start at (0, 0) and have the size of a plot's land, so one moved to a plot's
    // corner covers that plot exactly. Standing between tips and plots, they are drawn over the
    // land but under the tips.
    return tips +
           LayoutElement("Button", "BtnTamableness", 0, 0, 64, 32, "bgnormal=\"reclaim.an\" labeltext=\"开垦\" color=\"FFFFFFFF\"") +
           LayoutElement("Button", "BtnWasteland", 0, 0, 64, 32, "bgnormal=\"waste.an\" labeltext=\"荒地\" color=\"FFFFFFFF\"") +
           plots;
}

std::string GlTools() {
    const char* tools[7][2] = {{"BtnWatering", "浇水"}, {"BtnWipe", "铲除"},     {"BtnReborn", "复活"}, {"BtnHerbicide", "除草"},
                               {"BtnPyrethrum", "除虫"}, {"BtnFertilize", "施肥"}, {"BtnBag", "播种"}};
    std::string body;
    // Buttons 60 wide at a step of 66 leave gaps of 6. The seventh starts at 416 and ends at 476,
    // before the shop button at 500.
    for (int i = 0; i < 7; ++i) body += GlButton(tools[i][0], 20 + i * 66, 560, 60, tools[i][1]);
    body += GlButton("BtnGardenShop", 500, 560, 60, "商店") + GlButton("BtnGardenStore", 566, 560, 60, "仓库") +
            GlButton("BtnPergola", 632, 560, 60, "花架") + GlButton("BtnCloseGarden", 730, 10, 60, "离开") +
            GlButton("BtnBack", 730, 40, 60, "回家");
    // Positions in here count from the corner of ItemWindow. GoBuy lies across the middle slots
    // and is written before them, so it is drawn on top when shown.
    std::string panel = GlButton("ItemLeft", 4, 22, 24, "<") + GlButton("ItemRight", 392, 22, 24, ">") +
                        GlButton("GoBuy", 150, 22, 100, "去购买");
    for (int k = 1; k <= 5; ++k) {
        // Five slots of 56 at a step of 70: the first starts at 36 and the last ends at 372, short
        // of the right arrow at 392.
        const int x = 36 + (k - 1) * 70;
        // The click area comes first and the slot's background last, so the background lies
        // beneath the rest. The three 10 wide number pictures sit side by side below the 40 by 40
        // item picture and end at y 62, the slot's lower edge.
        panel += LayoutElement("Button", GlN("BtnItemSquare", k), x, 6, 56, 56, "bgnormal=\"hit.an\"") +
                 GlPicture(GlN("ItemNumF", k), x + 22, 48, 10, 14) + GlPicture(GlN("ItemNumS", k), x + 32, 48, 10, 14) +
                 GlPicture(GlN("ItemNumT", k), x + 42, 48, 10, 14) + GlPicture(GlN("ItemSquare", k), x + 8, 8, 40, 40) +
                 GlPicture(GlN("ItemSquareBG", k), x, 6, 56, 56, "slot.an");
    }
    return body + LayoutElement("Window", "ItemWindow", 40, 480, 420, 70, "background=\"itempanel.an\"", panel);
}

std::string GlFriends() {
    std::string rows;
    for (int i = 1; i <= 8; ++i) {
        const int y = 56 + (i - 1) * 28;
        // The check box is the row's background and has no caption of its own. It is written last
        // so that the name and the mark stay visible on it. Row 8 starts at y 252 and ends at 274,
        // inside the scroll bar's span of 56 to 276.
        rows += GlLabel(GlN("FriendName", i), 20, y + 2, 140) + GlPicture(GlN("CSFriend", i), 6, y + 4, 8, 14, "mark.an") +
                GlTab(GlN("CFriend", i), 6, y, 160, "");
    }
    const std::string window = GlEdit("SearchName", 6, 4, 120) + GlButton("SearchFriend", 130, 2, 50, "搜索") +
                               GlButton("GardenOrder", 6, 28, 86, "花园等级") + GlButton("SkillOrder", 96, 28, 86, "技能等级") +
                               rows + GlScroll("FriendList_Scroll", 170, 56, 220);
    // The two buttons, one to open the friends' gardens and one to fold them away, share one
    // rectangle, so the first hides the second while both are shown.
    return GlButton("BtnFriend1", 600, 70, 100, "好友花园") + GlButton("BtnFriend2", 600, 70, 100, "收起好友") +
           LayoutElement("Window", "FriendWindow", 596, 98, 190, 290, "background=\"panel.an\"", window);
}

std::string GlShop() {
    // The three filter bars become separate windows in the same place, one for each of the shop's
    // main tabs. Hiding or showing a window switches its whole set of filters.
    std::string seed = GlTab("SeedAll", 0, 0, 60, "全部") + GlTab("SeedNormal", 64, 0, 60, "普通") + GlTab("SeedSpecial", 128, 0, 60, "特殊");
    std::string item = GlTab("ItemAll", 0, 0, 56, "全部") + GlTab("ItemFertilize", 60, 0, 56, "肥料") +
                       GlTab("ItemHerbicide", 120, 0, 56, "除草剂") + GlTab("ItemPyrethrum", 180, 0, 56, "驱虫剂") +
                       GlTab("ItemSpecial", 240, 0, 56, "特殊");
    std::string deco = GlTab("DecorationAll", 0, 0, 56, "全部") + GlTab("DecorationSpecial", 60, 0, 56, "特殊") +
                       GlTab("DecorationBG", 120, 0, 56, "背景") + GlTab("DecorationHouse", 180, 0, 56, "小屋") +
                       GlTab("DecorationPet", 240, 0, 56, "宠物");
    std::string body = GlTab("ShopSeed", 10, 8, 70, "种子") + GlTab("ShopItem", 84, 8, 70, "道具") +
                       GlTab("ShopDecoration", 158, 8, 70, "装饰") + GlButton("BtnCloseShop", 440, 8, 50, "关闭") +
                       LayoutElement("Window", "SeedShop", 10, 36, 300, 24, "", seed) +
                       LayoutElement("Window", "ItemShop", 10, 36, 300, 24, "", item) +
                       LayoutElement("Window", "DecorationShop", 10, 36, 300, 24, "", deco);
    for (int r = 1; r <= 4; ++r) {
        const int y = 66 + (r - 1) * 74;
        // The price and level captions carry the row number in their names instead of taking one
        // from the caption counter. The buy button ends at x 450, in line with the plus button
        // above it.
        body += GlPicture(GlN("avt", r), 10, y, 56, 56) + GlLabel(GlN("Name", r), 72, y, 120) +
                GlLabel(GlN("unnamep", r), 72, y + 20, 36, "价格") + GlLabel(GlN("Price", r), 108, y + 20, 80) +
                GlLabel(GlN("unnamel", r), 72, y + 40, 36, "等级") + GlLabel(GlN("Level", r), 108, y + 40, 40) +
                GlLabel(GlN("Description", r), 196, y, 170) + GlButton(GlN("BtnLeft", r), 372, y + 4, 22, "-") +
                GlLabel(GlN("Number", r), 398, y + 6, 28) + GlButton(GlN("BtnRight", r), 428, y + 4, 22, "+") +
                GlButton(GlN("BtnBuy", r), 376, y + 32, 74, "购买");
    }
    body += GlScroll("GardenShop_Scroll", 470, 66, 290) + GlCaption(10, 368, 30, "H币") + GlLabel("HB", 40, 368, 80) +
            GlCaption(130, 368, 30, "M币") + GlLabel("MB", 160, 368, 80) + GlCaption(250, 368, 30, "G币") +
            GlLabel("GB", 280, 368, 80);
    return LayoutElement("Window", "GardenShop", 150, 90, 500, 400, "background=\"panel.an\"", body);
}

std::string GlStore() {
    std::string items, refine, flowers, decos;
    for (int r = 1; r <= 8; ++r) {
        // Fills two rows of four, left to right: r = 6 gives column 1 and row 1, so x = 128 and y
        // = 156. The integer division moves on to the second row at r = 5.
        const int x = 10 + ((r - 1) % 4) * 118, y = 6 + ((r - 1) / 4) * 150;
        items += GlPicture(GlN("avtItem", r), x, y, 56, 56) + GlLabel(GlN("ItemName", r), x, y + 60, 110) +
                 GlLabel(GlN("ItemNumber", r), x, y + 80, 60);
    }
    // One loop fills two pages, because materials and decorations use the same four-row grid.
    for (int r = 1; r <= 4; ++r) {
        const int y = 6 + (r - 1) * 74;
        refine += GlPicture(GlN("avtRefine", r), 10, y, 56, 56) + GlLabel(GlN("RefineName", r), 72, y, 120) +
                  GlLabel(GlN("RefineNumber", r), 72, y + 22, 60) + GlLabel(GlN("RefineDescription", r), 200, y, 170) +
                  GlButton(GlN("BtnExchange", r), 380, y + 10, 60, "兑换");
        decos += GlPicture(GlN("avtDecoration", r), 10, y, 56, 56) + GlLabel(GlN("DecorationName", r), 72, y, 120) +
                 GlLabel(GlN("DecorationNum", r), 72, y + 22, 60) + GlLabel(GlN("DecorationTips", r), 200, y, 170) +
                 GlButton(GlN("BtnEquip", r), 380, y + 10, 60, "装备");
    }
    for (int r = 1; r <= 3; ++r) {
        const int y = 6 + (r - 1) * 96;
        // The digit at the end of "FlowerNum1" and "FlowerNum2" tells loose flowers from bouquets,
        // and the row number follows it: the loose count of row 2 is "FlowerNum12". Two counts and
        // two buttons per row are why this page has three rows at a step of 96.
        flowers += GlPicture(GlN("avtFlower", r), 10, y, 56, 56) + GlLabel(GlN("FlowerName", r), 72, y, 120) +
                   GlCaption(72, y + 22, 40, "花朵") + GlLabel(GlN("FlowerNum1", r), 112, y + 22, 50) +
                   GlCaption(72, y + 44, 40, "花束") + GlLabel(GlN("FlowerNum2", r), 112, y + 44, 50) +
                   GlLabel(GlN("FlowerTips", r), 200, y, 170) + GlButton(GlN("BtnPacking", r), 376, y + 4, 70, "打包") +
                   GlButton(GlN("BtnGive", r), 376, y + 34, 70, "赠送");
    }
    // The four pages lie on the same rectangle, one per tab. The scroll bar stands outside them at
    // x 474, so it stays in place whichever page is shown.
    std::string body = GlTab("StoreItem", 10, 8, 70, "道具") + GlTab("StoreRefine", 84, 8, 70, "材料") +
                       GlTab("StoreFlower", 158, 8, 70, "花朵") + GlTab("StoreDecoration", 232, 8, 70, "装饰") +
                       GlButton("BtnCloseStore", 440, 8, 50, "关闭") +
                       LayoutElement("Window", "ItemStore", 0, 40, 470, 330, "", items) +
                       LayoutElement("Window", "RefineStore", 0, 40, 470, 330, "", refine) +
                       LayoutElement("Window", "FlowerStore", 0, 40, 470, 330, "", flowers) +
                       LayoutElement("Window", "DecorationStore", 0, 40, 470, 330, "", decos) +
                       GlScroll("GardenStore_Scroll", 474, 46, 320);
    return LayoutElement("Window", "GardenStore", 150, 90, 500, 400, "background=\"panel.an\"", body);
}

std::string GlSendFlower() {
    std::string list;
    for (int i = 1; i <= 5; ++i) {
        const int y = 4 + (i - 1) * 24;
        // The row's picture is written last so that it lies under the name, and the click area
        // first so that it covers the whole row.
        list += LayoutElement("Button", GlN("SFSelect", i), 4, y, 170, 22, "bgnormal=\"hit.an\"") +
                GlLabel(GlN("SFName", i), 10, y + 2, 150) + GlPicture(GlN("SFFriend", i), 4, y, 170, 22, "sffriendbg.an");
    }
    list += GlScroll("SFFriend_Scroll", 178, 4, 116);
    // The friend list comes last in the window. It reaches down to y 246 while the send and cancel
    // buttons begin at 230, so this order keeps the buttons drawn over it.
    const std::string body = GlPicture("SFFlower", 20, 30, 56, 56) + GlLabel("SFFlowerName", 90, 40, 150) +
                             GlCaption(20, 100, 60, "送给") + GlEdit("SFFriendName", 80, 98, 130) +
                             GlButton("SFBtnFriend", 214, 96, 60, "好友") + GlButton("SFBtnSend", 60, 230, 70, "送花") +
                             GlButton("SFBtnCancel", 170, 230, 70, "取消") + GlButton("SFBtnClose", 270, 4, 26, "X") +
                             LayoutElement("Window", "SFFriendList", 80, 120, 196, 126, "background=\"panel.an\"", list);
    return LayoutElement("Window", "SFSendFlower", 250, 140, 300, 270, "background=\"panel.an\"", body);
}

}  // namespace

namespace demo_garden {

std::vector<uint32_t> GardenSeedIds() { return {kRoseSeed, kTulipSeed, kLilySeed, kStarSeed}; }
std::vector<uint32_t> GardenToolItemIds() { return {kFertiliser, kWeedKiller, kWeedKillerAll, kInsectKiller, kReviveWater}; }
std::vector<uint32_t> GardenBouquetIds() { return {kRoseBouquet, kTulipBouquet}; }

// Thirteen ids, in the order of the rows in GardenItemFile. The two lists are written separately,
// so a new item has to be added to both. The flowers' bag ids are left out, as they appear only as
// a column of the flower rows.
std::vector<uint32_t> GardenItemIds() {
    std::vector<uint32_t> ids = GardenSeedIds();
    for (uint32_t id : GardenToolItemIds()) ids.push_back(id);
    for (uint32_t id : {kRoseRow, kTulipRow, kRoseBouquet, kTulipBouquet}) ids.push_back(id);
    return ids;
}

}  // namespace demo_garden

// Gives the upper left corner of the land, not its middle: index 3 gives (166, 235), and its
// centre is 32 further right and 16 further down. An index outside 0-17 gives (0, 0), which is no
// plot's corner.
std::pair<int, int> GardenPlotAt(int index) {
    if (index < 0 || index >= 18) return {0, 0};
    return {kGlPlots[index][0], kGlPlots[index][1]};
}

std::pair<std::string, std::string> GardenLayout() {
    // Without the reset, a second call would go on counting where the first stopped and return a
    // different text for the same layout.
    g_glCaptions = 0;
    // The joined text keeps this order, but C++ leaves open in which order the calls run. The
    // caption numbers may therefore differ between compilers, and nothing should look a caption up
    // by its number.
    const std::string body = GlSendFlower() + GlShop() + GlStore() + GlFriends() + GlTools() + GlStatus() + GlPlots();
    return {"StateGarden\\Garden.xml",
            "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                LayoutElement("Window", "WinGarden", 0, 0, 800, 600, "background=\"garden.an\"", body) + "</Screen>\n"};
}

std::pair<std::string, std::string> GardenItemFile() {
    using namespace demo_garden;
    // Single spaces separate the columns, so a name or description must not contain one. The last
    // two columns are 0 except in the flower rows, where they link the flower to its bouquet:
    // 301001 ends in "401001 501001".
    const std::string rows[] = {
        std::to_string(kRoseSeed) + " 玫瑰种子 种下后长出玫瑰 0 0",
        std::to_string(kTulipSeed) + " 郁金香种子 种下后长出郁金香 0 0",
        std::to_string(kLilySeed) + " 百合种子 种下后长出百合 0 0",
        std::to_string(kStarSeed) + " 星光种子 稀有的特殊种子 0 0",
        std::to_string(kFertiliser) + " 普通肥料 让植物长得更快 0 0",
        std::to_string(kWeedKiller) + " 除草剂 清除一块地的杂草 0 0",
        std::to_string(kWeedKillerAll) + " 强力除草剂 清除全部杂草 0 0",
        std::to_string(kInsectKiller) + " 驱虫剂 清除一块地的虫子 0 0",
        std::to_string(kReviveWater) + " 复活水 让枯萎的植物复活 0 0",
        std::to_string(kRoseRow) + " 玫瑰 可以打包成花束 " + std::to_string(kRoseFlower) + " " + std::to_string(kRoseBouquet),
        std::to_string(kTulipRow) + " 郁金香 可以打包成花束 " + std::to_string(kTulipFlower) + " " + std::to_string(kTulipBouquet),
        std::to_string(kRoseBouquet) + " 玫瑰花束 送给好友的玫瑰花束 0 0",
        std::to_string(kTulipBouquet) + " 郁金香花束 送给好友的郁金香花束 0 0",
    };
    std::string text;
    for (const std::string& row : rows) text += row + "\r\n";
    return {"StateGarden\\item.txt", text};
}

std::vector<std::pair<std::string, std::string>> GardenCursorFiles() {
    static const uint32_t kColours[] = {0xFFE05050u, 0xFFE0A040u, 0xFFD0D040u, 0xFF50C050u, 0xFF40B0E0u,
                                        0xFF6070E0u, 0xFFC060D0u};
    std::vector<std::pair<std::string, std::string>> files;
    // The last kind is included, and the counter is 8 bits wide, so CURSOR_LAST_BMP has to stay
    // below 255 for the loop to end. Colours go by the kind modulo 7: up to seven kinds in a row
    // differ, and an eighth repeats the first.
    for (uint8_t kind = CURSOR_FIRST_BMP; kind <= CURSOR_LAST_BMP; ++kind) {
        // A filled square with a dark point at the hot spot's corner.
        std::vector<uint32_t> pixels(32 * 32, kColours[kind % 7]);
        for (int i = 0; i < 4; ++i) pixels[static_cast<size_t>(i)] = 0xFF000000u;
        // The file name comes from the cursor manager, so it follows the manager's own naming of
        // each kind.
        files.push_back({CCursorMgr::BmpFileOfKind(kind), EncodeBmp(pixels, 32, 32, 32)});
    }
    return files;
}
