#include "BangleLayouts.h"

#include "ChatLayouts.h"

namespace {

constexpr int kBlX = 150, kBlY = 90, kBlW = 500, kBlH = 420;

struct BlPlace {
    const char* name;
    int x, y, w, h;
};

// Buttons, in window coordinates.
constexpr BlPlace kBlButtons[] = {
    {"ShowBtnGift", 20, 12, 90, 24},  {"ShowBtnPresent", 120, 12, 90, 24}, {"ShowBtnClose", 410, 12, 70, 24},
    {"ShowBACK", 60, 246, 70, 24},    {"ShowNEXT", 250, 246, 70, 24},
};
constexpr const char* kBlCaptions[] = {"收到的", "送出的", "关闭", "上一个", "下一个"};

std::string BlLabel(const std::string& name, int x, int y, int w, int h = 18) {
    return LayoutElement("Label", name, x, y, w, h, "color=\"FFFFFFFF\" labeltext=\"\"");
}

}  // namespace

std::pair<std::string, std::string> BangleShowLayout() {
    std::string body;
    for (size_t i = 0; i < sizeof kBlButtons / sizeof kBlButtons[0]; ++i) {
        const BlPlace& b = kBlButtons[i];
        body += LayoutElement("Button", b.name, b.x, b.y, b.w, b.h,
                              std::string("bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"") + kBlCaptions[i] + "\"");
    }
    // Earlier siblings are drawn on top: the text over the bangle, the bangle over its box. The
    // dialog places all three at screen positions.
    body += BlLabel("ShowTex", 153, 138, 220) + BlLabel("ShowGiftText", 153, 160, 220) +
            BlLabel("ShowBnagleType", 90, 120, 90, 60) + BlLabel("ShowBoxType", 40, 40, 180, 180);
    static const int kColumnX[5] = {20, 128, 170, 278, 336};
    static const int kColumnW[5] = {104, 40, 104, 56, 120};
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            body += BlLabel("Broadcast" + std::to_string(row) + std::to_string(column), kColumnX[column], 286 + row * 24,
                            kColumnW[column]);
    body += LayoutElement("ScrollBarV", "ScrollBar", 466, 286, 12, 116, "minrange=\"0\" maxrange=\"0\"", "");
    return {"BangleSystem\\BangleSystemShow.xml",
            "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                LayoutElement("Window", "WinMainEffect", kBlX, kBlY, kBlW, kBlH, "background=\"panel.an\"", body) + "</Screen>\n"};
}
