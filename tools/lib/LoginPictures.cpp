/*
 * Paints the pictures of five screen folders in memory and returns them as PNG files together with
 * their picture names and one single-frame animation each. LoginScreenPictures picks a list of
 * looks by folder name, and each look becomes a rounded gradient box; the two full screens also
 * get a painted backdrop. Colours are computed as doubles that may run past 255 and are cut to
 * range when a pixel is packed. Picture numbers follow the order in which pictures are added,
 * starting at the caller's first number.
 */
#include "LoginPictures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "PictureWriter.h"

namespace {

// Packs alpha, red, green and blue from the high byte down. Clamping before the cast keeps an
// overshoot such as 300 from spilling into the next channel, and a negative value from an
// undefined conversion. Alpha is not clamped and must be at most 0xFF.
uint32_t LoginPicArgb(uint32_t a, double r, double g, double b) {
    auto c = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)); };
    return (a << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}

// A deep violet stage with two spotlights and a lit floor line.
std::vector<uint32_t> LoginBackdropPixels(uint32_t w, uint32_t h, double hue) {
    std::vector<uint32_t> pixels(size_t(w) * h);
    // The spotlight centres, as shares of the size: (176, 150) and (624, 120) at 800 by 600.
    const double spots[2][2] = {{w * 0.22, h * 0.25}, {w * 0.78, h * 0.2}};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const double t = double(y) / h;
            // hue 1 adds red and hue 0 adds blue. Before glow and streaks, the top row is (60, 14,
            // 70) with hue 1 and (40, 14, 110) with hue 0.
            double r = 40 + 30 * t + 20 * hue, g = 14 + 10 * t, b = 70 - 30 * t + 40 * (1 - hue);
            for (const auto& spot : spots) {
                const double dx = (x - spot[0]) / (w * 0.25), dy = (y - spot[1]) / (h * 0.6);
                // Distance is measured in ellipse radii, 200 across and 360 down at 800 by 600.
                // The glow is 1 in the centre and 0 from the ellipse outwards; squaring it softens
                // the rim, so halfway out red gains 120 * 0.25 = 30.
                const double glow = std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy));
                r += 120 * glow * glow;
                g += 60 * glow * glow;
                b += 140 * glow * glow;
            }
            // The floor: a bright line with a fading reflection beneath.
            const double floorY = h * 0.82;
            if (y >= floorY) {
                // Falls from 1 at the floor line to 0 at the bottom edge, since 0.82 and 0.18 add
                // up to the full height.
                const double fade = std::max(0.0, 1.0 - (y - floorY) / (h * 0.18));
                r += 70 * fade;
                g += 30 * fade;
                b += 90 * fade;
            }
            // Faint diagonal light streaks.
            if ((x + y * 2) % 97 < 3) {
                // Each streak is three pixels wide in a row, repeats every 97 pixels and moves two
                // pixels to the left with each row down.
                r += 18;
                g += 12;
                b += 24;
            }
            pixels[size_t(y) * w + x] = LoginPicArgb(0xFF, r, g, b);
        }
    return pixels;
}

// A rounded box: a vertical gradient between two colours and a light border.
std::vector<uint32_t> LoginBoxPixels(uint32_t w, uint32_t h, uint32_t alpha, const double top[3], const double bottom[3],
                                     const double border[3]) {
    // Starts fully transparent; pixels outside the rounded corners are skipped below and stay so.
    std::vector<uint32_t> pixels(size_t(w) * h, 0);
    // The limit of a third of the shorter side keeps small boxes valid: a bar 10 high gets 3.33
    // instead of 6. It also keeps radius below w - radius and h - radius, which std::clamp needs.
    const double radius = std::min<double>(6, std::min(w, h) / 3.0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // The nearest point of the box shrunk by the radius. Inside that inner box the
            // distance is 0, and it grows towards the rim. With radius 6, the corner pixel is 5.5
            // away on both axes, about 7.8 in all, and is left out.
            const double cx = std::clamp<double>(x + 0.5, radius, w - radius), cy = std::clamp<double>(y + 0.5, radius, h - radius);
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d > radius) continue;
            // Runs from 0 in the top row to 1 in the bottom row; a box one pixel high would
            // otherwise divide by zero.
            const double t = h > 1 ? double(y) / (h - 1) : 0;
            const bool edge = d > radius - 1.5 || x < 1 || y < 1 || x + 1 >= w || y + 1 >= h;
            const double* c = border;
            // Declared outside the branch because c may point to it until the pixel is written.
            double mixed[3];
            if (!edge) {
                for (int i = 0; i < 3; ++i) mixed[i] = top[i] + (bottom[i] - top[i]) * t;
                c = mixed;
            }
            // The border ignores alpha and is drawn opaque, so a see-through panel keeps a clear
            // outline.
            pixels[size_t(y) * w + x] = LoginPicArgb(edge ? 0xFF : alpha, c[0], c[1], c[2]);
        }
    return pixels;
}

// One box to paint. The name is a bare pointer, so it must outlive the list, as the string
// literals used here do. It becomes the file, picture and animation name.
struct LoginLook {
    const char* name;
    uint32_t w, h, alpha;
    double top[3], bottom[3], border[3];
};

// Normal, hover, pushed (or ticked) and grey looks of a button kind.
void AddLoginButtonLooks(std::vector<LoginLook>& looks, const char* const names[4], uint32_t w, uint32_t h,
                         const double base[3]) {
    // Brightness shift by index: normal, hover, pushed, grey. The names array must come in this
    // same order.
    const double lift[4] = {0, 30, -30, 0};
    for (int k = 0; k < 4; ++k) {
        LoginLook look{names[k], w, h, 0xF0, {}, {}, {}};
        for (int i = 0; i < 3; ++i) {
            // Grey ignores the base colour. The pushed look turns the gradient over, darker at the
            // top. For a red of 190, normal runs from 230 to 170 and pushed, with v = 160, from
            // 140 to 190. Hover reaches 260 at the top, which is cut to 255 when packed.
            const double v = k == 3 ? 110 : base[i] + lift[k];
            look.top[i] = k == 2 ? v - 20 : v + 40;
            look.bottom[i] = k == 2 ? v + 30 : v - 20;
            look.border[i] = k == 3 ? 150 : std::min(255.0, v + 90);
        }
        looks.push_back(look);
    }
}

}  // namespace

DemoPicSetPart LoginScreenPictures(const std::string& set, uint32_t firstPicture) {
    DemoPicSetPart part;
    // The name has to match exactly, in lower case and with the closing backslash; for any other
    // set the result is empty.
    if (set != "login\\" && set != "lobbysel\\" && set != "lobbyselhelp\\" && set != "newplayerdlg\\" &&
        set != "activedegree\\")
        return part;
    const std::string& folder = set;
    auto add = [&](const std::string& name, const std::vector<uint32_t>& pixels, uint32_t w, uint32_t h) {
        part.files.push_back({"UI\\" + folder + name + ".png", EncodePng(pixels, w, h)});
        part.pictures.push_back(folder + name + ".png");
        // The picture is pushed first, so size() - 1 is its own index. With firstPicture 20, the
        // first picture gets number 20 and the next 21; swapping the two pushes would put every
        // frame off by one.
        part.animations.push_back(
            PicSetAnimation{set + name + ".an", {PicSetFrame{firstPicture + uint32_t(part.pictures.size() - 1)}}});
    };
    const bool login = set == "login\\";
    std::vector<LoginLook> looks;
    const double pink[3] = {190, 70, 150}, blue[3] = {60, 110, 200}, green[3] = {60, 170, 110};
    if (set == "activedegree\\") {
        // The activity panel opens over the lobby panel on the first visit: a frame that hides it.
        looks.push_back({"panel", 620, 400, 0xF0, {40, 30, 80}, {16, 10, 40}, {220, 170, 255}});
    } else if (set == "newplayerdlg\\") {
        // The new player's dialog: its frame and the arrow and confirmation buttons.
        looks.push_back({"panel", 460, 380, 0xFF, {50, 30, 90}, {20, 10, 45}, {220, 170, 255}});
        const char* const button[4] = {"button", "buttonhover", "buttondown", "buttongray"};
        AddLoginButtonLooks(looks, button, 100, 26, pink);
        const char* const arrow[4] = {"arrow", "arrowhover", "arrowdown", "arrowgray"};
        AddLoginButtonLooks(looks, arrow, 30, 24, blue);
    } else if (set == "lobbyselhelp\\") {
        // The help dialog: its frame, the page and the buttons.
        looks.push_back({"panel", 400, 190, 0xE8, {50, 30, 90}, {20, 10, 45}, {220, 170, 255}});
        looks.push_back({"page", 360, 120, 0xD0, {90, 60, 140}, {40, 25, 80}, {200, 150, 255}});
        const char* const button[4] = {"button", "buttonhover", "buttondown", "buttongray"};
        AddLoginButtonLooks(looks, button, 80, 24, pink);
    } else if (login) {
        add("bg", LoginBackdropPixels(800, 600, 1.0), 800, 600);
        looks.push_back({"panel", 300, 200, 0xC8, {30, 20, 60}, {12, 8, 30}, {200, 150, 255}});
        const char* const button[4] = {"button", "buttonhover", "buttondown", "buttongray"};
        AddLoginButtonLooks(looks, button, 70, 24, pink);
        const char* const tick[4] = {"tab", "tabhover", "tabdown", "tabgray"};
        AddLoginButtonLooks(looks, tick, 64, 20, blue);
        // Light, so that the dark purple text of the two edit boxes above it can be read.
        looks.push_back({"field", 180, 22, 0xE0, {250, 245, 255}, {225, 215, 240}, {150, 100, 200}});
    } else {
        add("bg", LoginBackdropPixels(800, 600, 0.0), 800, 600);
        // In this set "panel" is not a frame but the small mark of 16 by 16 used for ChannelState
        // and ExpDouble.
        looks.push_back({"panel", 16, 16, 0xE0, {240, 90, 60}, {200, 40, 30}, {255, 220, 200}});
        looks.push_back({"list", 200, 240, 0x90, {30, 20, 60}, {12, 8, 30}, {200, 150, 255}});
        looks.push_back({"channels", 470, 330, 0x90, {30, 20, 60}, {12, 8, 30}, {200, 150, 255}});
        const char* const server[4] = {"server", "serverhover", "serverdown", "servergray"};
        AddLoginButtonLooks(looks, server, 160, 30, blue);
        const char* const channel[4] = {"channel", "channelhover", "channeldown", "channelgray"};
        AddLoginButtonLooks(looks, channel, 300, 30, green);
        const char* const button[4] = {"button", "buttonhover", "buttondown", "buttongray"};
        AddLoginButtonLooks(looks, button, 90, 30, pink);
        const char* const mode[4] = {"mode", "modehover", "modedown", "modegray"};
        AddLoginButtonLooks(looks, mode, 80, 26, blue);
        const char* const arrow[4] = {"arrow", "arrowhover", "arrowdown", "arrowgray"};
        AddLoginButtonLooks(looks, arrow, 30, 20, pink);
        // Serves twice: as the filled part of the occupancy bars and as the bar under the selected
        // mode button.
        looks.push_back({"barfill", 90, 10, 0xFF, {120, 230, 120}, {40, 160, 60}, {200, 255, 200}});
        looks.push_back({"barback", 90, 10, 0xC0, {40, 40, 60}, {20, 20, 40}, {120, 120, 160}});
        looks.push_back({"thumb", 16, 30, 0xFF, {230, 200, 255}, {170, 120, 220}, {255, 255, 255}});
    }
    // Runs after the branches, so a backdrop, where there is one, holds the first picture number
    // and the boxes follow in list order.
    for (const LoginLook& look : looks)
        add(look.name, LoginBoxPixels(look.w, look.h, look.alpha, look.top, look.bottom, look.border), look.w, look.h);
    return part;
}
