/*
 * Generates the planting sheets for two folders and the layout of the plant mini game. The Plant
 * helpers fix the look of each control kind, the sheet functions collect controls in a body
 * string, and PlantScreen wraps that body in a centred WinMainEffect window; the game builds its
 * own full-screen wrapper. PlantSheetLayouts runs them all and pairs each text with its path.
 * Flags add or change controls for one variant, so shared controls keep the same names and places
 * in both.
 */
#include "PlantLayouts.h"

#include "ChatLayouts.h"

namespace {

// Centres the sheet on an 800 by 600 screen: 420 by 360 lands at 190, 120. The body's coordinates
// start from the sheet's corner.
std::string PlantScreen(int w, int h, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
           LayoutElement("Window", "WinMainEffect", (800 - w) / 2, (600 - h) / 2, w, h, "background=\"panel.an\"",
                         body) +
           "</Screen>\n";
}

// The kind changes the control type but not the look, so check boxes here are drawn with the
// button picture.
std::string PlantButton(const std::string& name, int x, int y, const std::string& caption, const char* kind = "Button",
                        int w = 70) {
    return LayoutElement(kind, name, x, y, w, 22, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

// The height comes last, after the text, so a taller label has to pass its text too, even an empty
// one.
std::string PlantLabel(const std::string& name, int x, int y, int w, const std::string& text = "", int h = 18) {
    return LayoutElement("Label", name, x, y, w, h, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

std::string PlantPicture(const std::string& name, int x, int y, int w, int h, const std::string& picture) {
    return LayoutElement("Label", name, x, y, w, h, "background=\"" + picture + "\"");
}

std::string PlantBar(const std::string& name, int x, int y, int w, int h = 14) {
    return LayoutElement("ProgressBar", name, x, y, w, h, "forename=\"bar.an\" backname=\"barback.an\"");
}

std::string PlantView(const std::string& name, int x, int y, int w, int h) {
    return LayoutElement("AvtShow", name, x, y, w, h);
}

std::string ChoiceLayout(bool own) {
    // The two variants differ in how many numbered views they offer. The views lie on one
    // rectangle, so a new one needs only a higher count here.
    const int views = own ? 17 : 13;
    std::string body = PlantLabel("name", 20, 14, 160) + PlantLabel("none1", 20, 36, 160, "免费领取") +
                       PlantLabel("suiji", 20, 58, 160, "随机长成一种果树");
    for (int i = 1; i <= views; ++i) body += PlantView("PetShow" + std::to_string(i), 40, 60, 140, 170);
    body += PlantButton("leftarrow", 14, 140, "<", "Button", 24) + PlantButton("rightarrow", 190, 140, ">", "Button", 24);
    // Control name and caption of each row. The name is used twice: as it stands for the value
    // label, and with "Cap" in front for the caption label.
    static const char* const kCaptions[][2] = {
        {"GrowUpExp", "成长值"}, {"CostMoney", "价格"}, {"SocialNum", "社交值"}, {"GetMoney", "收获"}, {"moneys", "余额"}};
    for (int i = 0; i < 5; ++i) {
        // SocialNum is row 2, so CapSocialNum and SocialNum both get y = 20 + 2 * 28 = 76.
        const int y = 20 + i * 28;
        body += PlantLabel(std::string("Cap") + kCaptions[i][0], 230, y, 60, kCaptions[i][1]) +
                PlantLabel(kCaptions[i][0], 290, y, 110);
    }
    body += PlantButton("M", 230, 170, own ? "币" : "M币/G币", "CheckBox", 80) +
            PlantButton("J", 320, 170, "金叶子", "CheckBox", 80);
    body += PlantLabel("NewLabel", 330, 200, 40, "新品") + PlantLabel("LabMshName", 20, 240, 180);
    body += PlantLabel("CapGet", 20, 262, 60, "产物") + PlantView("get", 80, 256, 48, 48) +
            PlantLabel("item1", 136, 262, 120) + PlantLabel("item2", 136, 284, 120);
    // The extra controls of the own variant. The two pay type labels stand below the M and J boxes
    // at the same x, and getTmp has exactly the rectangle of get.
    if (own)
        body += PlantButton("Chk_Zhongzi", 230, 200, "种子", "CheckBox", 80) + PlantLabel("LeftPayType", 230, 230, 80) +
                PlantLabel("RightPayType", 320, 230, 80) + PlantLabel("jin", 270, 284, 60, "金") +
                PlantView("getTmp", 80, 256, 48, 48);
    body += PlantButton("planting", 100, 320, "种植") + PlantButton("close", 260, 320, "关闭");
    // This sheet has an additional window of the full sheet size between the frame and the
    // controls; as it starts at 0, 0 the coordinates do not shift.
    return PlantScreen(420, 360, LayoutElement("Window", "win_plantui", 0, 0, 420, 360, "", body));
}

std::string CareLayout(bool own) {
    std::string body = PlantLabel("plantname", 20, 14, 160) + PlantLabel("period", 20, 36, 100) +
                       PlantLabel("state", 120, 36, 100) + PlantBar("Pro_Growing_bak", 20, 60, 200);
    // Six views on one rectangle, so they cover each other when several are visible.
    for (int i = 1; i <= 6; ++i) body += PlantView("plantshow" + std::to_string(i), 30, 84, 180, 190);
    body += PlantButton("PlantLeftArrow", 6, 170, "<", "Button", 20) + PlantButton("PlantRightArrow", 214, 170, ">", "Button", 20);
    static const char* const kCares[4] = {"浇水", "施肥", "逗乐", "除虫"};
    // Control names count from 1 but the captions from 0, hence i - 1: CheckPlan3 takes kCares[2]
    // and stands at y = 20 + 2 * 34 = 88.
    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        const int y = 20 + (i - 1) * 34;
        // The offsets centre the smaller controls on the 22-high box: 4 for the 14-high mark, 2
        // for the 18-high label.
        body += PlantButton("CheckPlan" + n, 250, y, kCares[i - 1], "CheckBox", 90) +
                PlantPicture("dotype" + n, 346, y + 4, 14, 14, "mark.an") +
                PlantLabel("gou" + n, 366, y + 2, 40, "需要");
    }
    // The care rows end at y = 20 + 3 * 34 + 22 = 144, which leaves the column free for these
    // three buttons from 160 on.
    if (own)
        body += PlantBar("Pro_GrowingWetness_bak", 20, 280, 200) + PlantButton("Btn_GrowJiaoShuiQi", 250, 160, "水壶") +
                PlantButton("Btn_GrowShiFeiJi", 250, 190, "肥料") + PlantButton("Btn_GrowShouHuoQi", 250, 220, "收获");
    body += PlantButton("SoloPlant", 20, 310, "独自培育", "Button", 90) +
            PlantButton("DoublePlant", 120, 310, "一起培育", "Button", 90) +
            PlantButton("CancelPlant", 220, 310, "销毁") + PlantButton("close", 310, 310, "关闭");
    return PlantScreen(420, 350, body);
}

std::string GrowthLayout(bool mine) {
    std::string body = PlantLabel("CapGrow", 20, 20, 90, "成长值") + PlantLabel("PlantGrow", 110, 20, 100) +
                       PlantLabel("CapCharm", 20, 46, 90, "魅力值") + PlantLabel("charm", 110, 46, 100);
    // Only this variant shows the time left and the kind of growth. The normal and double labels
    // share one place, so their texts are readable only one at a time.
    if (mine)
        body += PlantLabel("CapTime", 20, 72, 90, "距成熟") + PlantLabel("GrownUpTime", 110, 72, 100) +
                PlantLabel("normal", 20, 98, 100, "普通培育") + PlantLabel("double", 20, 98, 100, "双倍培育") +
                PlantLabel("luck", 130, 98, 100, "好运");
    body += PlantButton("btn_OK", 95, 130, "确定");
    return PlantScreen(260, 170, body);
}

std::string HarvestLayout() {
    std::string body;
    static const char* const kMarks[4] = {"apple", "peach", "banana", "cherry"};
    // The name serves as both control name and picture name, so "apple" shows apple.an. The four
    // marks and the GetPlant view after them share one rectangle.
    for (int i = 0; i < 4; ++i) body += PlantPicture(kMarks[i], 110, 20, 60, 60, std::string(kMarks[i]) + ".an");
    body += PlantView("GetPlant", 110, 20, 60, 60) + PlantLabel("GetPlantLabel", 20, 90, 240, "", 40) +
            PlantButton("lingqu", 70, 140, "领取") + PlantButton("close", 150, 140, "关闭");
    return PlantScreen(280, 180, body);
}

std::string RewardLayout() {
    // hua and hua1 lie on the same spot with different pictures.
    std::string body = PlantPicture("hua", 20, 20, 60, 60, "apple.an") + PlantPicture("hua1", 20, 20, 60, 60, "peach.an") +
                       LayoutElement("NumLabel", "bai", 100, 36, 60, 24, "number=\"0\" labelnum=\"3\" diginame=\"digits.an\"") +
                       PlantLabel("hqian", 170, 40, 80) + PlantButton("lingqu", 70, 110, "领取") +
                       PlantButton("close", 150, 110, "关闭");
    return PlantScreen(280, 150, body);
}

std::string GameLayout() {
    std::string body;
    // Centred on the screen: (800 - 400) / 2 and (600 - 200) / 2 are both 200. Its buttons are
    // children, placed from its corner.
    body += LayoutElement("Window", "winnormal", 200, 200, 400, 200, "background=\"panel.an\"",
                          PlantButton("easy", 40, 40, "简单", "CheckBox", 90) + PlantButton("normal", 150, 40, "普通", "CheckBox", 90) +
                              PlantButton("hard", 260, 40, "困难", "CheckBox", 90) + PlantButton("start", 165, 120, "开始"));
    // This window gets no children; the track, lives and pots below are its siblings and use
    // screen coordinates. The track bar repeats its x = 67 and width 638, so these values belong
    // together.
    body += LayoutElement("Window", "wingame", 67, 52, 638, 505, "background=\"track.an\"");
    body += PlantPicture("track", 67, 390, 638, 8, "bar.an") + PlantPicture("lifeback", 80, 60, 150, 24, "barback.an");
    // The fifth life starts at 84 + 4 * 28 = 196 and ends at 216, inside the backing that runs
    // from 80 to 230.
    for (int i = 0; i < 5; ++i) body += PlantPicture("life" + std::to_string(i), 84 + i * 28, 62, 20, 20, "life.an");
    body += PlantPicture("LabelGamestart", 200, 330, 60, 40, "target.an") +
            PlantPicture("LabelGamestop", 200, 330, 60, 40, "targetoff.an");
    // Lane 0 drops from higher up and its pot hangs lower; the lanes' growth bars mark where a pot starts.
    static const int kLaneY[2] = {-110, -60};
    for (int lane = 0; lane < 2; ++lane) {
        const std::string n = std::to_string(lane);
        // Both start values keep the lane's controls above the top edge of the screen: even the
        // 60-high figures of lane 1 end at -60 + 60 = 0.
        const int y = kLaneY[lane];
        body += PlantBar("Flower_progress" + n, 640, y, 80) + PlantBar("Notfull_progress" + n, 640, y, 80);
        // The lane number goes into the control name only, so flowergood0 and flowergood1 share
        // flowergood.an. The figures and the pot begin at the same corner.
        for (const char* figure : {"flowerstart", "flowergood", "perfect", "Full", "Bad"})
            body += PlantPicture(figure + n, 640, y, 80, 60, std::string(figure) + ".an");
        body += PlantPicture("Huapen" + n, 640, y, 80, 50, "huapen.an");
    }
    body += LayoutElement("Window", "shortcut", 0, 0, 4, 4);
    body += PlantPicture("Win", 300, 220, 200, 60, "win.an") + PlantPicture("Lose", 300, 220, 200, 60, "lose.an");
    body += PlantButton("BNplayAgain", 560, 520, "再玩一次", "Button", 80) + PlantButton("BNclose", 660, 520, "关闭");
    // The press moves of the lanes and the rest effect while the key is up.
    const auto effect = [](const char* name, int y) {
        return std::string("<Effects><TransForm name=\"") + name + "\" targetx=\"0\" targety=\"" + std::to_string(y) +
               "\" elapse=\"20\" period=\"40\" repeat_times=\"1\"/></Effects>\n";
    };
    // The effect's targety is 4 less than the window's own y in all three windows (100 and 96, 160
    // and 156, 220 and 216), so change them together. The effect names do not follow the window
    // order.
    body += LayoutElement("Window", "Press0", 20, 100, 30, 30, "background=\"press.an\"", effect("TransColor1", 96));
    body += LayoutElement("Window", "Press1", 20, 160, 30, 30, "background=\"press.an\"", effect("TransColor3", 156));
    body += LayoutElement("Window", "Rest", 20, 220, 30, 30, "background=\"press.an\"", effect("TransColor2", 216));
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
           LayoutElement("Window", "WinMainEffect", 0, 0, 800, 600, "background=\"back.an\"", body) + "</Screen>\n";
}

}  // namespace

std::vector<std::pair<std::string, std::string>> PlantSheetLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts;
    // Only Plant.xml and PlantDo.xml depend on own; the other four sheets have the same text in
    // both folders. With the game layout that makes 2 * 6 + 1 = 13 entries.
    for (bool own : {false, true}) {
        const std::string folder = own ? "MyHousePlant\\" : "Plant\\";
        layouts.push_back({folder + "Plant.xml", ChoiceLayout(own)});
        layouts.push_back({folder + "PlantDo.xml", CareLayout(own)});
        layouts.push_back({folder + "mycheckout.xml", GrowthLayout(true)});
        layouts.push_back({folder + "othercheckout.xml", GrowthLayout(false)});
        layouts.push_back({folder + "getplant.xml", HarvestLayout()});
        layouts.push_back({folder + "lingqu.xml", RewardLayout()});
    }
    layouts.push_back({"MiniGame\\PlantGameDlg.xml", GameLayout()});
    return layouts;
}
