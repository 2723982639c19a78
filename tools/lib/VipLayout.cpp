/*
 * Builds the VIP dialog's layout as an XML string paired with its path, and the privilege lines as
 * plain text. The small helpers fix height, colour and picture, so callers give just name, place,
 * width and caption. The dialog's children are joined into one string first and then wrapped in
 * the window, since LayoutElement takes the body as finished text.
 */
#include "VipLayout.h"

#include "ChatLayouts.h"

namespace {

std::string VipLayN(const char* prefix, int n) { return prefix + std::to_string(n); }

std::string VipLayLabel(const std::string& name, int x, int y, int w, const std::string& text = "") {
    // The text goes between the quotes as it stands, so it must hold no double quote.
    return LayoutElement("Label", name, x, y, w, 18, "color=\"FFFFFFFF\" labeltext=\"" + text + "\"");
}

std::string VipLayButton(const std::string& name, int x, int y, int w, const std::string& caption) {
    return LayoutElement("Button", name, x, y, w, 24, "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"" + caption + "\"");
}

}  // namespace

std::pair<std::string, std::string> VipSystemLayout() {
    std::string body = LayoutElement("Label", "VipLevelNow", 20, 40, 96, 96, "background=\"vip0.an\"") +
                       VipLayLabel("VipLevelNB", 140, 40, 200) + VipLayButton("VipButtonClose", 420, 8, 60, "关闭") +
                       VipLayButton("VipButtonDraw", 20, 150, 96, "领取") + VipLayButton("VipButtonShop", 20, 180, 96, "商城") +
                       VipLayButton("VipAbate", 20, 210, 96, "限时特惠") + VipLayButton("VipButtonLevelUp", 20, 240, 96, "升级") +
                       VipLayButton("VipButtonBack", 140, 290, 80, "上一页") + VipLayButton("VipButtonNext", 380, 290, 80, "下一页") +
                       LayoutElement("ScrollBarV", "ScrollBar", 466, 64, 12, 210, "minrange=\"0\" maxrange=\"20\"", "");
    // Ten rows, 21 pixels apart: row 9 starts at 66 + 189 = 255 and ends at 273, just inside the
    // scroll bar's span of 64 to 274.
    for (int i = 0; i < 10; ++i) body += VipLayLabel(VipLayN("VipFranchise", i), 140, 66 + i * 21, 320);
    return {"VipSystem\\VipSystem.xml", "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                                             LayoutElement("Window", "VipSystemMain", 150, 120, 500, 330,
                                                           "background=\"panel.an\"", body) +
                                             "</Screen>\n"};
}

std::string VipTextFile() {
    // Number of lines per level, indexed by level; levels 5 to 8 have more than the dialog's ten
    // rows.
    static const int kLines[9] = {2, 4, 6, 7, 8, 11, 12, 13, 15};
    std::string text;
    for (int level = 0; level < 9; ++level)
        for (int line = 0; line < kLines[level]; ++line)
            text += std::to_string(level) + " " + std::to_string(line) + " VIP" + std::to_string(level) + "特权" +
                    std::to_string(line + 1) + "\r\n";
    return text;
}
