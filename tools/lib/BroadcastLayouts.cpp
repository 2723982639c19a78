/*
 * Draws the announcement pictures pixel by pixel in ARGB, encodes them as PNG and lists them with
 * the animations that show them. BannerPictureSet returns pictures and animations for a set the
 * caller completes, so its frame numbers start at an offset; CallCardFiles writes a whole set of
 * its own, counting from 0, along with the layout from CallCardLayout. In both, a frame refers to
 * a picture by its position in the list, so the order of adding fixes the numbers.
 */
#include "BroadcastLayouts.h"

#include <cstdint>
#include <cstdlib>

#include "ChatLayouts.h"
#include "PictureWriter.h"

namespace {

// Sizes of the two banner pictures. The pixel functions and the PNG encoder both take them from
// here, so buffer and image stay in step.
constexpr uint32_t kStripW = 336, kStripH = 38;
constexpr uint32_t kOrnamentW = 68, kOrnamentH = 60;
// Sizes the colour table and bounds the loop over the kinds, which count from 1.
constexpr int kBannerKinds = 11;

// One colour per banner kind: pinks for confessions, reds for weddings, purple for summons ...
constexpr uint32_t kKindColours[kBannerKinds] = {0xFFD04C9A, 0xFFC0302C, 0xFF3C6CC0, 0xFFE0A020, 0xFF7A3CB0, 0xFFE05070,
                                                 0xFFB03050, 0xFFD06040, 0xFF30A0A0, 0xFF808080, 0xFF60A040};

// Multiplies red, green and blue by `f`, cuts the fraction and stops at 255, so a bright channel
// cannot spill into its neighbour; alpha is kept. 0xFFD04C9A by 1.3 gives 0xFFFF62C8: 208 becomes
// 270 and is held at 255, 76 becomes 98, 154 becomes 200. `f` must not be negative.
uint32_t Scale(uint32_t argb, float f) {
    auto channel = [&](int shift) {
        const float v = static_cast<float>((argb >> shift) & 0xFF) * f;
        return (v > 255.0f ? 255u : static_cast<uint32_t>(v)) << shift;
    };
    return (argb & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

// A strip darker at the top and bottom, a light rim, and stripes that move with the frame.
std::vector<uint32_t> StripPixels(uint32_t colour, int frame) {
    std::vector<uint32_t> pixels(size_t{kStripW} * kStripH);
    for (uint32_t y = 0; y < kStripH; ++y)
        for (uint32_t x = 0; x < kStripW; ++x) {
            // 1 at the middle row (y = 19) and 0.5 at the top row, so the brightness below runs
            // from 0.8 at the top to 1.1 in the middle.
            const float edge = 1.0f - std::abs(static_cast<float>(y) - kStripH / 2.0f) / kStripH;
            uint32_t c = Scale(colour, 0.5f + 0.6f * edge);
            // Stripes 16 wide, every other one brighter. The second frame shifts them 8 to the
            // left: columns 0 to 15 are lit in frame 0, columns 0 to 7 in frame 1.
            if (((x + static_cast<uint32_t>(frame) * 8) / 16) % 2 == 0) c = Scale(c, 1.15f);
            if (y < 2 || y + 2 >= kStripH) c = 0xFFF8F0E0u;
            // Sets the alpha last, so stripes and rim alike are slightly see-through.
            pixels[size_t{y} * kStripW + x] = (c & 0x00FFFFFFu) | 0xE0000000u;
        }
    return pixels;
}

// A diamond that grows a little in the second frame, on a clear ground.
std::vector<uint32_t> OrnamentPixels(uint32_t colour, int frame) {
    std::vector<uint32_t> pixels(size_t{kOrnamentW} * kOrnamentH, 0);
    // The radius is 22, then 26. The larger diamond covers y = 4 to 56 of the 60 rows; a radius
    // above 29 would be cut off at the bottom.
    const int cx = kOrnamentW / 2, cy = kOrnamentH / 2, r = 22 + frame * 4;
    for (int y = 0; y < static_cast<int>(kOrnamentH); ++y)
        for (int x = 0; x < static_cast<int>(kOrnamentW); ++x) {
            // The sum of the two distances, not the straight-line distance, is what makes the
            // shape a diamond. Its outer four steps take the light rim colour.
            const int d = std::abs(x - cx) + std::abs(y - cy);
            if (d > r) continue;
            const uint32_t c = d > r - 4 ? 0xFFFFF0B0u : Scale(colour, 1.3f);
            pixels[static_cast<size_t>(y) * kOrnamentW + static_cast<size_t>(x)] = c;
        }
    return pixels;
}

std::string CallHead() { return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n"; }

constexpr int kCallW = 260, kCallH = 140;
// Red frames for pictures 1 to 3, blue for 4 to 6.
constexpr uint32_t kCallColours[6] = {0xFFB83048, 0xFFC85060, 0xFFA02838, 0xFF3060B0, 0xFF4078C8, 0xFF2850A0};

// A framed card: a light inner panel, a rim in the card's colour, hearts of the style along the top.
std::vector<uint32_t> CallPixels(int picture, bool rich) {
    const uint32_t colour = kCallColours[picture];
    std::vector<uint32_t> pixels(size_t{kCallW} * kCallH);
    for (int y = 0; y < kCallH; ++y)
        for (int x = 0; x < kCallW; ++x) {
            // The rim is 6 wide but 26 high at the top, which leaves a band for the title and the
            // close button.
            const bool rim = x < 6 || y < 26 || x >= kCallW - 6 || y >= kCallH - 6;
            uint32_t c = rim ? colour : Scale(colour, 0.45f);
            // The rich style lays a checkerboard of 10 by 10 squares over the inner panel.
            if (!rim && rich && ((x / 10 + y / 10) % 2 == 0)) c = Scale(c, 1.3f);
            // The marks are upright bars as high as the band, one every 40 pixels, 4, 8 or 12 wide
            // for the three styles of a colour. Pictures 0 and 3 thus share a pattern and differ
            // in colour.
            if (y < 26 && x % 40 < 4 * (1 + picture % 3)) c = 0xFFFFE0E8u;
            pixels[static_cast<size_t>(y) * kCallW + static_cast<size_t>(x)] = (c & 0x00FFFFFFu) | 0xF0000000u;
        }
    return pixels;
}

}  // namespace

// Adds four pictures a kind in the order strip, ornament, strip, ornament, so the two frames of
// one animation are not neighbours. With `firstPicture` 100, kind 2 has its strips at 104 and 106
// and its ornaments at 105 and 107.
BannerPictures BannerPictureSet(uint32_t firstPicture) {
    BannerPictures set;
    // Stores the file and its path together and returns the picture's number in the joined set.
    // The offset is right only if the caller appends these pictures after exactly `firstPicture`
    // others.
    auto add = [&](const std::string& file, const std::vector<uint32_t>& pixels, uint32_t w, uint32_t h) {
        set.files.push_back({"Item2D_Pack\\" + file, EncodePng(pixels, w, h)});
        set.pictures.push_back("Item2D_Pack\\" + file);
        return firstPicture + static_cast<uint32_t>(set.pictures.size() - 1);
    };
    for (int kind = 1; kind <= kBannerKinds; ++kind) {
        const std::string n = std::to_string(kind);
        const uint32_t colour = kKindColours[kind - 1];
        PicSetAnimation back{"item2d_pack\\bannerback" + n + ".an", {}};
        PicSetAnimation scroll{"item2d_pack\\bannerscroll" + n + ".an", {}};
        for (int frame = 0; frame < 2; ++frame) {
            const std::string f = std::to_string(frame);
            back.frames.push_back(
                PicSetFrame{add("bannerback" + n + "_" + f + ".png", StripPixels(colour, frame), kStripW, kStripH)});
            scroll.frames.push_back(PicSetFrame{
                add("bannerscroll" + n + "_" + f + ".png", OrnamentPixels(colour, frame), kOrnamentW, kOrnamentH)});
        }
        set.animations.push_back(std::move(back));
        set.animations.push_back(std::move(scroll));
    }
    return set;
}

// The red and blue variants of the list and of the close button share one place each, and the
// twelve backgrounds all fill the window; the layout names every variant and leaves the choice to
// the window's code.
BroadcastFile CallCardLayout() {
    std::string body = LayoutElement("Label", "MessageTitle", 10, 5, 210, 16, "color=\"FFFFFFFF\" labeltext=\"\"");
    for (const char* list : {"MessageListRed", "MessageListBlue"})
        body += LayoutElement("TextList", list, 12, 32, 236, 100, "height=\"16\" color=\"FFFFFFFF\"",
                            "<Columns count=\"1\"><Column width=\"220\"/></Columns>\n");
    for (const char* close : {"CloseRed", "CloseBlue"})
        body += LayoutElement("Button", close, 232, 3, 20, 20, "bgnormal=\"close.an\" color=\"FFFFFFFF\" labeltext=\"X\"");
    // The pictures come last: later siblings lie further back.
    for (const char* picture : {"CallBack", "DodozCallBack"})
        for (int i = 1; i <= 6; ++i)
            body += LayoutElement("Window", picture + std::to_string(i), 0, 0, kCallW, kCallH,
                                "background=\"" + std::string(picture) + std::to_string(i) + ".an\"");
    // A fade from opaque to clear that runs once, placed after the controls inside the window
    // element.
    body += "<Effects><AlphaBlend name=\"AlphaTran\" start_alpha_rate=\"1\" end_alpha_rate=\"0\" elapse=\"50\" "
            "period=\"1275\" repeat_times=\"1\"/></Effects>\n";
    return {"DodozCallDlg\\DodozCallDlg.xml",
            CallHead() + LayoutElement("Window", "DodozCallDlg", -130, 170, kCallW, kCallH, "", body) + "</Screen>\n"};
}

std::vector<BroadcastFile> CallCardFiles() {
    std::vector<BroadcastFile> files{CallCardLayout()};
    std::vector<std::string> pictures;
    std::vector<PicSetAnimation> animations;
    // The plain picture of a number comes before the rich one, so picture i has index 2 * i and
    // its rich form 2 * i + 1. The number in the name counts from 1, as in the layout's
    // backgrounds.
    for (int i = 0; i < 6; ++i)
        for (bool rich : {false, true}) {
            const std::string name = (rich ? "dodozcallback" : "callback") + std::to_string(i + 1);
            files.push_back({"DodozCallDlg\\" + name + ".png", EncodePng(CallPixels(i, rich), kCallW, kCallH)});
            pictures.push_back("DodozCallDlg\\" + name + ".png");
            animations.push_back(PicSetAnimation{"dodozcalldlg\\" + name + ".an",
                                                 {PicSetFrame{static_cast<uint32_t>(pictures.size() - 1)}}});
        }
    // Added after the twelve cards, so its index is 12. Its 20 by 20 size is that of the close
    // buttons.
    files.push_back({"DodozCallDlg\\close.png", EncodePng(SolidPixels(20, 20, 0xFFE0E0E0u), 20, 20)});
    pictures.push_back("DodozCallDlg\\close.png");
    animations.push_back(
        PicSetAnimation{"dodozcalldlg\\close.an", {PicSetFrame{static_cast<uint32_t>(pictures.size() - 1)}}});
    // Must follow the last picture and animation, as the three tables are made from the complete
    // lists.
    const PicSetTables tables = WritePicSet(pictures, animations);
    files.push_back({"DodozCallDlg\\pid.dat", tables.pid});
    files.push_back({"DodozCallDlg\\ani.dat", tables.ani});
    files.push_back({"DodozCallDlg\\ann.dat", tables.ann});
    return files;
}
