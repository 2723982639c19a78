/*
 * Generates the XML layouts of two dialogs, each returned as a pair of file path and text. Small
 * helpers turn a name, a rectangle and a caption or picture into one element string; the panel
 * functions join such strings into the body of a window, and EcScreen wraps the outermost window
 * into a document. Nothing is kept between calls, so the text depends only on the constants here
 * and on LayoutElement.
 */
#include "EventCraftLayouts.h"

#include "ChatLayouts.h"

namespace {

// The text is pasted into a quoted attribute as it stands, so it must hold no quotes or XML markup
// characters; the same goes for button captions.
std::string EcLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 18, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

// The kind parameter lets other caption-bearing elements share these attributes, as the CheckBox
// choices of the exchange rows do.
std::string EcButton(const std::string& name, int x, int y, int w, const std::string& caption,
                     const char* kind = "Button") {
    return LayoutElement(kind, name, x, y, w, 22, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

// A picture slot: its animation starts as the set's picture (none for "empty.an"), and the dialog
// replaces its frames.
std::string EcPicture(const std::string& name, int x, int y, int w, int h, const std::string& picture = "empty.an") {
    return LayoutElement("Label", name, x, y, w, h, "background=\"" + picture + "\"");
}

std::string EcN(const char* prefix, int n) { return prefix + std::to_string(n); }

std::string EcScreen(const std::string& window) {
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" + window + "</Screen>\n";
}

// The tree: the two tree pictures, four tree icons with their glows, five picking buttons, the
// love bar and its labels.
std::string EcTreePanel() {
    std::string body = EcPicture("LoveAn", 150, 20, 200, 200, "bloom.an") + EcPicture("LoveAn1", 150, 20, 200, 200, "tree.an");
    static const int kTreeAt[4][2] = {{170, 40}, {290, 40}, {160, 130}, {300, 130}};
    // Each glow is 48 wide around a 40 wide icon and starts 4 pixels up and left, which centres
    // it: the icon at 170, 40 has its glow at 166, 36.
    for (int i = 0; i < 4; ++i)
        body += EcPicture(EcN("IconTreeEft", i), kTreeAt[i][0] - 4, kTreeAt[i][1] - 4, 48, 48, "glow.an") +
                EcPicture(EcN("IconTree", i), kTreeAt[i][0], kTreeAt[i][1], 40, 40);
    for (int i = 0; i < 5; ++i) {
        // Slots are 80 apart, so x runs from 60 to 380, and glow, icon and button all derive from
        // it and stay aligned.
        const int x = 60 + i * 80;
        body += EcPicture(EcN("IconEft", i), x - 4, 236, 56, 56, "glow.an") + EcPicture(EcN("Icon", i), x, 240, 48, 48) +
                EcButton(EcN("IconBtn", i), x, 292, 48, "点亮");
    }
    body += LayoutElement("ProgressBar", "lovexperience", 60, 330, 300, 14,
                          "forename=\"bar.an\" backname=\"panel.an\" minrange=\"0\" maxrange=\"99\" step=\"1\"") +
            EcLabel("loveTreeAmount", 370, 328, 50) + EcLabel("m_pTreePointAll", 420, 328, 30) +
            EcLabel("loveTreeNow", 20, 20, 60) + EcLabel("loveTreeUpdate", 470, 360, 40) +
            EcButton("LoveUpdate", 380, 360, 80, "刷新") + EcButton("LovePrize", 20, 360, 80, "奖励") +
            EcButton("LoveHelp", 110, 360, 80, "帮助") + EcButton("TreeBtnClose", 500, 8, 50, "关闭");
    return LayoutElement("Window", "WinLoveTree", 0, 0, 560, 400, "", body);
}

// Ten prize rows in two columns, the claim and exchange buttons.
std::string EcPrizePanel() {
    std::string body;
    for (int r = 0; r < 10; ++r) {
        // Rows fill the left column first: r = 7 gives column 1, row 2, hence x = 280 and y = 140.
        // The lowest row ends at y = 310, above the buttons at 330.
        const int x = 20 + (r / 5) * 260, y = 20 + (r % 5) * 60;
        // PrizeLabel and PrizeLabelB occupy the same rectangle with opposite pictures, so they
        // overlap unless one of the two is hidden.
        body += LayoutElement("AvtShow", EcN("PrizeAvatar", r), x, y, 50, 50) +
                EcPicture(EcN("PrizeLabel", r), x + 56, y, 20, 20, "reached.an") +
                EcPicture(EcN("PrizeLabelB", r), x + 56, y, 20, 20, "notreached.an") +
                EcLabel(EcN("PrizeLabelTex", r), x + 80, y + 16, 120);
    }
    body += EcButton("PrizeDraw", 20, 330, 80, "领取") + EcButton("PrizeExchange", 110, 330, 80, "兑换") +
            EcButton("PrizeClose", 470, 330, 60, "返回");
    return LayoutElement("Window", "WinPrize", 0, 0, 560, 400, "background=\"panel.an\"", body);
}

// The fragment exchange: three rows with a choice each, paging and the exchange button.
std::string EcDrawPanel() {
    std::string body = EcLabel("DrawNum", 20, 10, 200);
    for (int r = 0; r < 3; ++r) {
        // Rows start at 36, 96 and 156; the last avatar ends at 206, which leaves the paging
        // buttons at 230 free.
        const int y = 36 + r * 60;
        body += LayoutElement("AvtShow", EcN("DrawAvatar", r), 20, y, 50, 50) + EcLabel(EcN("DrawName", r), 80, y + 4, 160) +
                EcLabel(EcN("DrawTime", r), 80, y + 26, 160) + EcButton(EcN("DrawOn", r), 250, y + 14, 22, "", "CheckBox");
    }
    body += EcButton("DrawBack", 20, 230, 60, "上页") + EcButton("DrawNext", 90, 230, 60, "下页") +
            EcButton("DrawDraw", 170, 230, 60, "兑换") + EcButton("DrawX", 250, 6, 30, "X");
    return LayoutElement("Window", "WinDraw", 130, 60, 290, 270, "background=\"panel.an\"", body);
}

}  // namespace

std::pair<std::string, std::string> RefineExDlgLayout() {
    std::string body = EcButton("ButtonHelp", 330, 8, 50, "帮助") + EcButton("ButtonClose", 390, 8, 50, "关闭") +
                       EcPicture("LabelFinalItem", 180, 40, 90, 90) + EcButton("ButtonRefine", 20, 300, 90, "炼金") +
                       EcButton("ButtonCompose", 180, 300, 90, "合成");
    // These control names count from 1, unlike the zero-based names in the love tree panels, so k
    // - 1 is used for the position: x is 40, 180 and 320.
    for (int k = 1; k <= 3; ++k) {
        const int x = 40 + (k - 1) * 140;
        // ButtonGetItem and ButtonSpecialItem share one place under the item picture as
        // alternatives, so moving one means moving the other.
        body += EcPicture(EcN("LabelItem", k), x, 160, 80, 80) + EcButton(EcN("ButtonGetItem", k), x, 250, 80, "购买") +
                EcButton(EcN("ButtonSpecialItem", k), x, 250, 80, "活动获得");
    }
    return {"RefineExDlg\\RefineExDlg.xml",
            EcScreen(LayoutElement("Window", "WinRefineExMain", 170, 100, 460, 340, "background=\"panel.an\"", body))};
}

std::pair<std::string, std::string> LoveTreeLayout() {
    const std::string help = LayoutElement("Window", "WinHelp", 100, 80, 360, 200, "background=\"panel.an\"",
                                           EcLabel("LoveHelpText", 10, 10, 340, "点亮爱情树上的图标，收集爱心换取奖励") +
                                               EcButton("HelpClose", 140, 160, 80, "确定"));
    // The four windows are siblings inside the main one. The tree and prize panels both cover its
    // full 560 by 400 area, while the exchange and help windows are smaller and lie within it.
    return {"LoveTreeSys\\LoveTreeSystem.xml",
            EcScreen(LayoutElement("Window", "WinLoveTreeMain", 120, 80, 560, 400, "background=\"panel.an\"",
                                   EcTreePanel() + EcPrizePanel() + EcDrawPanel() + help))};
}
