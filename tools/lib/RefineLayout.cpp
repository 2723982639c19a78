/*
 * Builds the alchemy dialog as XML text. The Rf helpers each return a piece of it, the three panel
 * functions nest those pieces in a window, and RefineDlgLayout puts the panels, the help window
 * and the notice into the main window and returns path and text together. The element names tie
 * the layout to the dialog, so the numbering in the loops has to stay as it is. Positions inside a
 * panel count from the panel's own corner.
 */
#include "RefineLayout.h"

#include "ChatLayouts.h"

namespace {

// The text goes into the attribute unescaped, so it must hold no double quote, < or &.
std::string RfLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 18, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

// kind can be "CheckBox", which gives the tabs and the multiplier checks the same attributes as a
// button.
std::string RfButton(const std::string& name, int x, int y, int w, const std::string& caption,
                     const char* kind = "Button") {
    return LayoutElement(kind, name, x, y, w, 22, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

// A picture slot: a label with a background animation (none for "empty.an"), so the dialog can
// replace its frames; a label without one draws nothing the dialog sets.
std::string RfPicture(const std::string& name, int x, int y, int w, int h) {
    return LayoutElement("Label", name, x, y, w, h, "color=\"FFFFFFFF\" labeltext=\"\" background=\"empty.an\"");
}

std::string RfN(const char* prefix, int n) { return prefix + std::to_string(n); }

// Materials and stones on the right: four tabs, ten rows or three stone panels, a scroll bar.
std::string RfMaterials() {
    std::string body;
    static const char* const kTabs[] = {"食材", "配件", "特殊", "炼金石"};
    for (int t = 1; t <= 4; ++t) body += RfButton(RfN("cailiao", t), (t - 1) * 52, 0, 50, kTabs[t - 1], "CheckBox");
    for (const char* frame : {"shicai", "peijian", "teshu"}) body += RfPicture(frame, 0, 24, 200, 4);
    // Row 10 starts at 30 + 9 * 20 = 210 and ends at 228, inside the 240-high window.
    for (int r = 1; r <= 10; ++r)
        body += RfPicture(RfN("dikuang", r), 0, 30 + (r - 1) * 20, 190, 18) + RfLabel(RfN("text", r), 4, 30 + (r - 1) * 20, 186);
    // The three stone panels fill the same area as the ten rows: panel 3 runs from y 162 to 226.
    // Only one of the two sets can be shown legibly at a time.
    for (int j = 1; j <= 3; ++j) {
        const int y = 30 + (j - 1) * 66;
        body += RfPicture(RfN("stonedi", j), 0, y, 190, 64) + RfPicture(RfN("showstone", j), 2, y + 2, 40, 40) +
                RfLabel(RfN("stonename", j), 46, y, 100) + RfLabel(RfN("stonedes", j), 46, y + 18, 144) +
                RfLabel(RfN("stonemany", j), 46, y + 36, 40) + RfLabel(RfN("stoneprice", j), 90, y + 36, 50) +
                RfButton(RfN("buy", j), 146, y + 36, 44, "购买");
    }
    body += LayoutElement("ScrollBarV", "ScrollR", 194, 30, 12, 200, "minrange=\"0\" maxrange=\"0\"", "");
    return LayoutElement("Window", "win_materials", 380, 40, 210, 240, "", body);
}

// The recipe grid: six slots, each a check button with a name, an item view and its boards.
std::string RfRecipes() {
    std::string body = RfLabel("daojuname", 10, 200, 160) + LayoutElement("AvtShow", "showpic", 180, 190, 70, 70) +
                       RfPicture("showpicwenhao", 180, 190, 70, 70) + RfButton("dohecheng", 260, 230, 70, "合成");
    // These are cailiao_0 to cailiao_3; the underscore keeps them apart from the tabs cailiao1 to
    // cailiao4.
    for (int i = 0; i < 4; ++i) body += RfLabel(RfN("cailiao_", i), 10, 220 + i * 18, 160);
    for (int i = 1; i <= 6; ++i) {
        const int x = 10 + ((i - 1) % 3) * 110, y = 10 + ((i - 1) / 3) * 90;
        // The slot's pictures and boards carry the recipe item's name as a tooltip.
        const std::string tip = " tip_xml=\"ItemNameTip.xml\"";
        // tip begins with a space because it is appended to other attributes; the item view has no
        // others, so substr(1) drops the space.
        body += LayoutElement("Label", RfN("emptyBoard", i), x, y, 100, 64, "color=\"FFFFFFFF\" labeltext=\"\"" + tip) +
                LayoutElement("Label", RfN("upBoard", i), x, y, 100, 64, "color=\"FFFFFFFF\" labeltext=\"\"" + tip) +
                LayoutElement("AvtShow", RfN("picshow", i), x + 20, y, 60, 60, tip.substr(1)) +
                LayoutElement("Label", RfN("wenhao", i), x + 20, y, 60, 60, "color=\"FFFFFFFF\" labeltext=\"\"" + tip) +
                RfPicture(RfN("refineNew", i), x, y, 20, 12) + RfButton(RfN("check", i), x, y + 64, 100, "", "CheckBox") +
                RfLabel(RfN("daojuname", i), x, y + 64, 100);
    }
    body += LayoutElement("ScrollBarV", "ScrollL", 340, 10, 12, 180, "minrange=\"0\" maxrange=\"43\"", "");
    return LayoutElement("Window", "win_refine", 10, 40, 360, 300, "", body);
}

// The compose panel: requirements, five stone slots with arrows, the protection slot, the
// multiplier checks, the percentage and the vortex.
std::string RfCompose() {
    std::string body = RfButton("refineClose", 300, 4, 50, "关闭");
    for (int i = 1; i <= 4; ++i) body += RfLabel(RfN("ditem", i), 10, 10 + (i - 1) * 18, 200);
    for (int s = 1; s <= 6; ++s) {
        const int x = 10 + (s - 1) * 56;
        // The loop runs to 6 for the arrows, but only five stone slots get pictures. The sixth
        // pair of arrows falls at x = 10 + 5 * 56 = 290, right under the protection pictures
        // placed at 290 below.
        if (s <= 5) body += RfPicture(RfN("baoshi", s), x, 90, 40, 40) + RfPicture(RfN("stone", s), x + 8, 98, 24, 24);
        body += RfButton(RfN("lgou", s), x, 134, 18, "<") + RfButton(RfN("rgou", s), x + 22, 134, 18, ">");
    }
    for (const char* p : {"wanbishiguan", "wanbishi", "wanbishitou", "wanbishi2", "wanbishitou2"}) body += RfPicture(p, 290, 90, 40, 40);
    body += RfButton("time2", 10, 170, 60, "双倍", "CheckBox") + RfButton("time3", 80, 170, 60, "三倍", "CheckBox") +
            LayoutElement("NumLabel", "numper", 160, 170, 40, 20, "number=\"0\" labelnum=\"2\" diginame=\"digits.an\"") + RfButton("hhecheng", 230, 170, 70, "合成") +
            RfPicture("xuanwo", 120, 40, 100, 100);
    return LayoutElement("Window", "win_refineWay", 40, 80, 360, 210, "background=\"panel.an\"", body);
}

}  // namespace

std::pair<std::string, std::string> RefineDlgLayout() {
    // The help window and the notice share the spot at 150, 120 and come after the panels in the
    // document.
    std::string body = LayoutElement("ProgressBar", "progress", 10, 10, 200, 14, "forename=\"bar.an\" backname=\"panel.an\" minrange=\"0\" maxrange=\"100\" step=\"1\"") + RfButton("help", 430, 8, 50, "帮助") +
                       RfButton("closes", 540, 8, 50, "关闭") + RfMaterials() + RfRecipes() + RfCompose() +
                       LayoutElement("Window", "WinRefineHelp", 150, 120, 300, 160, "background=\"panel.an\"",
                                     RfLabel("helptext", 10, 10, 280, "收集素材，选择配方，放入炼金石提高成功率") +
                                         RfButton("ButtonOK", 110, 120, 80, "确定")) +
                       LayoutElement("Window", "NoticeDlg", 150, 120, 300, 100, "");
    return {"RefineDlg\\RefineDlg.xml", "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                                            LayoutElement("Window", "WinRefineMain", 100, 60, 600, 360,
                                                          "background=\"panel.an\"", body) +
                                            "</Screen>\n"};
}
