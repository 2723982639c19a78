#include "DemoQkBoard.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "PictureWriter.h"
#include "modes/QkJudgeBoard.h"

namespace {

struct DemoQkPicture {
    uint32_t width, height;
    std::vector<uint32_t> pixels;
};

DemoQkPicture DemoQkSolid(uint32_t w, uint32_t h, uint32_t argb) { return {w, h, SolidPixels(w, h, argb)}; }

// A panel with a lighter frame of two pixels.
DemoQkPicture DemoQkPanel(uint32_t w, uint32_t h, uint32_t fill, uint32_t frame) {
    DemoQkPicture p = DemoQkSolid(w, h, fill);
    // Written as x + 2 >= w because w - 2 would wrap for an unsigned width below 2. At a width of
    // 144 the frame takes columns 0, 1, 142 and 143.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            if (x < 2 || y < 2 || x + 2 >= w || y + 2 >= h) p.pixels[size_t(y) * w + x] = frame;
    return p;
}

// A disc of `colour` fading out towards its rim.
DemoQkPicture DemoQkDisc(uint32_t size, uint32_t colour, bool soft) {
    DemoQkPicture p = DemoQkSolid(size, size, 0);
    const float c = float(size) * 0.5f;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            // Measured from the pixel's centre and divided by the radius, so the rim lies at 1.
            // Pixels beyond it stay transparent.
            const float d = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c) / c;
            if (d > 1.0f) continue;
            // A soft disc has alpha 127 halfway out. The alpha byte of the colour passed in is not
            // used.
            const uint32_t alpha = soft ? uint32_t(255.0f * (1.0f - d)) : 255u;
            p.pixels[size_t(y) * size + x] = alpha << 24 | (colour & 0x00FFFFFFu);
        }
    return p;
}

// A 32 x 32 arrow pointing in the keypad direction d (a ring for 0 and 5).
DemoQkPicture DemoQkArrow(int d, uint32_t colour) {
    // Indexed by keypad digit with y growing downwards: 8 is (0, -1), up, and 1 is (-1, 1), down
    // and left.
    static const int kDx[10] = {0, -1, 0, 1, -1, 0, 1, -1, 0, 1};
    static const int kDy[10] = {0, 1, 1, 1, 0, 0, 0, -1, -1, -1};
    constexpr uint32_t kSize = 32;
    DemoQkPicture p = DemoQkSolid(kSize, kSize, 0);
    const float len = std::hypot(float(kDx[d]), float(kDy[d]));
    for (uint32_t y = 0; y < kSize; ++y)
        for (uint32_t x = 0; x < kSize; ++x) {
            const float px = float(x) + 0.5f - 16.0f, py = float(y) + 0.5f - 16.0f;
            bool inside = false;
            if (len == 0.0f) {
                const float r = std::hypot(px, py);
                inside = r > 7.0f && r < 12.0f;
            } else {
                // Dividing by the length gives diagonal arrows the same size as straight ones.
                const float ux = float(kDx[d]) / len, uy = float(kDy[d]) / len;
                const float t = px * ux + py * uy;   // along the arrow
                const float s = -px * uy + py * ux;  // across it
                // The head runs from t = -1, where it is 11.2 to either side, to its point at t =
                // 13. The shaft behind it is 4 to either side.
                inside = (t >= -1.0f && t <= 13.0f && std::fabs(s) <= (13.0f - t) * 0.8f) ||
                         (t >= -13.0f && t < -1.0f && std::fabs(s) <= 4.0f);
            }
            if (inside) p.pixels[size_t(y) * kSize + x] = colour;
        }
    return p;
}

// A picture with a bright bar per unit of `count` (the digits and the count-down).
DemoQkPicture DemoQkTally(uint32_t w, uint32_t h, int count, uint32_t colour) {
    DemoQkPicture p = DemoQkPanel(w, h, 0x60000000u, colour);
    // Bar i starts at column 4 + 6i and is four wide, so three bars start at 4, 10 and 16. The
    // bound w - 2 keeps them off the frame: at a width of 56 the ninth is cut to two columns.
    for (int i = 0; i < count && i < 12; ++i)
        for (uint32_t y = h / 4; y < h - h / 4; ++y)
            for (uint32_t x = 4 + uint32_t(i) * 6; x < 8 + uint32_t(i) * 6 && x < w - 2; ++x) p.pixels[size_t(y) * w + x] = colour;
    return p;
}

uint32_t DemoQkScale(uint32_t colour, int frame) {
    // Later frames are brighter: the animation shows as a pulse.
    const uint32_t a = colour >> 24;
    uint32_t out = a << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t c = (colour >> shift) & 0xFF;
        // The clamp keeps a full channel from spilling into the next one. Frame 2 adds 20 to each,
        // turning 0xFF40A0FF into 0xFF54B4FF.
        out |= std::min<uint32_t>(255, c + uint32_t(frame) * 10) << shift;
    }
    return out;
}

// The name must already be known to start with the prefix, or the pointer could pass its end.
// Reading stops at the first character that is no digit, so "Level_3.dds" gives 3.
int DemoQkDigitAfter(const std::string& name, const std::string& prefix) {
    return std::atoi(name.c_str() + prefix.size());
}

bool DemoQkStarts(const std::string& name, const std::string& prefix) { return name.rfind(prefix, 0) == 0; }

DemoQkPicture DemoQkPictureFor(const std::string& name) {
    // Arrow families: "notes\<kind>_[c][8]<d><f>.dds"; three digits carry the eight-direction 8.
    if (DemoQkStarts(name, "notes\\")) {
        const size_t bar = name.find('_');
        // The 5 drops the underscore and the four characters of ".dds". "notes\normal_c861.dds"
        // leaves "c861": marked, eight directions, direction 6, frame 1.
        std::string digits = name.substr(bar + 1, name.size() - bar - 5);
        const bool marked = !digits.empty() && digits[0] == 'c';
        // The mark must go before the digits are counted, or "c61" would pass for an
        // eight-direction name.
        if (marked) digits.erase(0, 1);
        const bool eight = digits.size() == 3;
        const int d = digits[eight ? 1 : 0] - '0';
        const int frame = digits[eight ? 2 : 1] - '0';
        const std::string kind = name.substr(6, bar - 6);
        uint32_t colour = kind == "normal" ? 0xFF40A0FFu : kind == "hit" ? 0xFF40E060u : 0xFFFFFFFFu;
        if (marked) colour = kind == "normal" ? 0xFFFF9030u : 0xFFFFC080u;
        // Sets red to full and leaves the rest. The marked colours and white have full red
        // already, so only the plain normal and hit arrows change.
        if (eight) colour = (colour & 0xFF00FFFFu) | 0x00FF0000u;
        return DemoQkArrow(d >= 0 && d <= 9 ? d : 0, DemoQkScale(colour, frame));
    }
    // Pet keys: "PetNotes\Pet<Normal|Hard><Normal|Hit|Push><d>[<f>].png".
    if (DemoQkStarts(name, "PetNotes\\")) {
        const bool hard = name.find("PetHard") != std::string::npos;
        // The first digit in the name is the direction. Only Push names carry a frame after it:
        // "PetHardPush42.png" is direction 4, frame 2.
        const size_t at = name.find_first_of("0123456789");
        const int d = name[at] - '0';
        const bool push = name.find("Push") != std::string::npos;
        const int frame = push ? name[at + 1] - '0' : 0;
        const uint32_t colour = name.find("Hit") != std::string::npos ? (hard ? 0xFF9060FFu : 0xFFFF40A0u)
                                : push                               ? (hard ? 0xFFD0C0FFu : 0xFFFFC0E0u)
                                                                     : (hard ? 0xFFB080FFu : 0xFFFF80C0u);
        return DemoQkArrow(d >= 0 && d <= 9 ? d : 0, DemoQkScale(colour, frame));
    }
    if (name == "JudgeBar.dds") return DemoQkPanel(144, 12, 0xC0203050u, 0xFF8090C0u);
    if (name == "JudgeBall.dds") return DemoQkDisc(12, 0xFFFFE040u, false);
    if (name == "JudgeLight.dds") return DemoQkDisc(24, 0xFFFFFFFFu, true);
    if (DemoQkStarts(name, "SkillBoard")) {
        if (name.find("_Normal") != std::string::npos) return DemoQkPanel(256, 48, 0xC0101828u, 0xFF304060u);
        if (name.find("_Color") != std::string::npos) return DemoQkPanel(256, 48, 0x80FFFFFFu, 0xFFFFFFFFu);
        return DemoQkPanel(256, 48, 0xC0FFFFFFu, 0xFFFFFFFFu);
    }
    if (DemoQkStarts(name, "Level_")) return DemoQkTally(56, 32, DemoQkDigitAfter(name, "Level_"), 0xFFFFE060u);
    if (name == "Level.dds") return DemoQkPanel(48, 24, 0xC0406080u, 0xFFFFFFFFu);
    if (name == "PETROUND.png") return DemoQkPanel(84, 24, 0xC0804060u, 0xFFFFFFFFu);
    if (name == "finish move.dds") return DemoQkPanel(180, 36, 0xC0C04020u, 0xFFFFE0A0u);
    if (name == "free_style.dds") return DemoQkPanel(180, 36, 0xC020A060u, 0xFFA0FFC0u);
    // All of these share one panel; "start" in the name makes it green, anything else amber.
    if (name == "ready.dds" || name == "start.dds" || DemoQkStarts(name, "crazy\\level10count_r") ||
        DemoQkStarts(name, "crazy\\level10count_s"))
        return DemoQkPanel(260, 60, name.find("start") != std::string::npos ? 0xC020A040u : 0xC0A08020u, 0xFFFFFFFFu);
    if (DemoQkStarts(name, "start_")) return DemoQkTally(120, 60, DemoQkDigitAfter(name, "start_"), 0xFFFFFFFFu);
    if (DemoQkStarts(name, "crazy\\level10count_font"))
        return DemoQkTally(120, 60, DemoQkDigitAfter(name, "crazy\\level10count_font"), 0xFFFF6060u);
    if (name == "crazy\\crazydancetime.dds") return DemoQkPanel(300, 40, 0xC0C02080u, 0xFFFFFFFFu);
    if (name == "4key.png") return DemoQkTally(48, 48, 4, 0xFF80FFFFu);
    // Seven bars fill this width, as an eighth would start at column 46, where drawing stops.
    if (name == "8key.png") return DemoQkTally(48, 48, 7, 0xFFFFFF80u);
    // Any name not matched above ends here too, so every listed name gets a picture.
    return DemoQkDisc(48, 0xFFFFD040u, false);  // chance.png
}

}  // namespace

std::vector<std::pair<std::string, std::string>> DemoQkBoardFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : CQkJudgeBoard::PictureNames()) {
        const DemoQkPicture p = DemoQkPictureFor(name);
        // The length test comes first because size() - 4 would wrap for a shorter name.
        const bool dds = name.size() > 4 && name.compare(name.size() - 4, 4, ".dds") == 0;
        // Only the DDS encoder takes these options. DXT5 needs one byte a pixel instead of four,
        // so a 32 x 32 arrow has 1024 bytes of pixel data, not 4096.
        DdsOptions options;
        // The arrows are many and small: compressed; the rest keeps its exact colours.
        options.format = DemoQkStarts(name, "notes\\") ? plat::D3DFMT_DXT5 : plat::D3DFMT_A8R8G8B8;
        files.push_back({"QKMode\\" + name, dds ? EncodeDds(p.pixels, p.width, p.height, options)
                                                : EncodePng(p.pixels, p.width, p.height)});
    }
    return files;
}
