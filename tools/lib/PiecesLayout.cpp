/*
 * Generates the puzzle pieces dialog as one XML string. The Pl helpers fix the look of labels,
 * buttons and picture areas; PiecesDlgLayout collects the main controls in body, wraps them in
 * WinPiecesSys and appends the transform and rank windows after it. Those two therefore stand
 * directly under Screen and use screen coordinates, while the controls in body are placed from the
 * main window's corner.
 */
#include "PiecesLayout.h"

#include "ChatLayouts.h"

namespace {

std::string PlLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    return LayoutElement("Label", name, x, y, w, 18, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

// The kind swaps the control type while keeping the look: the puzzle and piece buttons pass
// "CheckBox".
std::string PlButton(const std::string& name, int x, int y, int w, const std::string& caption,
                     const char* kind = "Button") {
    return LayoutElement(kind, name, x, y, w, 22, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

// A label with empty text and no picture of its own: it only reserves a named rectangle.
std::string PlPicture(const std::string& name, int x, int y, int w, int h) {
    return LayoutElement("Label", name, x, y, w, h, "color=\"FFFFFFFF\" labeltext=\"\"");
}

std::string PlTransformWindow() {
    return LayoutElement("Window", "WinTransformPiece", 150, 90, 260, 200, "background=\"panel.an\"",
                         PlPicture("PuzzleShow", 80, 10, 100, 100) + PlPicture("Word", 80, 112, 100, 20) +
                             PlLabel("TransformMoney", 100, 136, 60) + PlButton("TransformPre", 10, 50, 30, "<") +
                             PlButton("TransformNext", 220, 50, 30, ">") + PlButton("Transform", 40, 166, 80, "转化") +
                             PlButton("TransformCancel", 140, 166, 80, "取消"));
}

std::string PlRankWindow() {
    // The tail begins at y = 23, exactly where the 18-high list body placed at 5 ends.
    return LayoutElement("Window", "WinRankList", 420, 260, 150, 160, "background=\"panel.an\"",
                         LayoutElement("ComboButton", "RankListBody", 5, 5, 140, 18,
                                       "bgnormal=\"tab.an\" color=\"FFFFFFFF\" labeltext=\"\" combonum=\"4\" interval=\"18\"") +
                             PlPicture("RankListTail", 5, 23, 140, 6));
}

}  // namespace

std::pair<std::string, std::string> PiecesDlgLayout() {
    std::string body = PlButton("Close", 540, 8, 50, "关闭");
    // Tasks along the left.
    body += LayoutElement("TextList", "Content", 10, 40, 150, 60, "height=\"16\" color=\"FFFFFFFF\"",
                          "<Columns count=\"1\"><Column width=\"140\"/></Columns>\n");
    body += PlLabel("Degree", 10, 104, 40) + PlLabel("Total", 50, 104, 50) + PlLabel("NumAccept", 10, 124, 40) +
            PlLabel("NumFree", 50, 124, 50) + PlLabel("NumObtain", 110, 124, 40);
    // Accept, Submit and AcceptHideTip have the same rectangle, so a change of position has to be
    // made in all three.
    body += PlButton("Accept", 10, 150, 70, "接受") + PlButton("Submit", 10, 150, 70, "提交") +
            PlPicture("AcceptHideTip", 10, 150, 70, 22) + PlButton("Abandon", 90, 150, 70, "放弃") +
            PlButton("Change", 10, 180, 70, "更换");
    body += PlButton("RankButton", 420, 230, 60, "头衔") + PlLabel("Rank", 490, 232, 100) + PlLabel("Points", 490, 210, 60);
    // Puzzles: the number row with its paging, the grey picture and the piece buttons over it.
    body += PlButton("PuzzleFirst", 170, 10, 24, "|<") + PlButton("PuzzlePre", 196, 10, 24, "<");
    // The row fits between the paging buttons: Puzzle5 starts at 222 + 5 * 30 = 372 and ends at
    // 400, and PuzzleNext follows at 404.
    for (int i = 0; i < 6; ++i) body += PlButton("Puzzle" + std::to_string(i), 222 + i * 30, 10, 28, "", "CheckBox");
    body += PlButton("PuzzleNext", 404, 10, 24, ">") + PlButton("PuzzleLast", 430, 10, 24, ">|");
    body += PlPicture("Puzzle", 170, 40, 240, 240);
    // Four pieces above three: Piece5 has column 1 and row 1, so x = 238 and y = 160. The fourth
    // column ends at 354 + 56 = 410, the right edge of the picture.
    for (int i = 0; i < 7; ++i)
        body += PlButton("Piece" + std::to_string(i), 180 + (i % 4) * 58, 50 + (i / 4) * 110, 56, "", "CheckBox");
    body += PlPicture("PieceShow", 420, 40, 100, 100) + PlLabel("PieceCount", 420, 142, 60);
    // Each tip area repeats the rectangle of the button named before it, so the two must be moved
    // and resized together.
    body += PlButton("TransformMaterial", 420, 166, 80, "炼金") + PlPicture("TransformMaterialTip", 420, 166, 80, 22) +
            PlButton("TransformPiece", 505, 166, 80, "转化") + PlPicture("TransformPieceTip", 505, 166, 80, 22) +
            PlButton("Exchange", 420, 194, 80, "兑换") + PlPicture("ExchangeHideTip", 420, 194, 80, 22);
    // The position centres the 600 by 440 window on an 800 by 600 screen.
    const std::string main = LayoutElement("Window", "WinPiecesSys", 100, 80, 600, 440, "background=\"panel.an\"",
                                           body);
    // Siblings of the main window: it is disabled while they are open.
    return {"PiecesDlg\\PiecesDlg.xml",
            "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" + main + PlTransformWindow() + PlRankWindow() +
                "</Screen>\n"};
}
