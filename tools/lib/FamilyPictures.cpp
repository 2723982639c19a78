// The family centre's demo pictures: flat panels and buttons in the centre's colours, and fifty
// emblems that differ in colour and in the number of their rays.
#include <cmath>
#include <cstdint>

#include "FamilyLayouts.h"
#include "PicSetWriter.h"
#include "PictureWriter.h"

namespace {

// Returns w * h ARGB pixels, row after row from the top. The border is painted over the fill on
// all four sides; a width of 0 leaves the plain fill, as the backgrounds use it. For 20 by 16 with
// width 2, columns 0, 1, 18 and 19 and rows 0, 1, 14 and 15 are border.
std::vector<uint32_t> FpBox(int w, int h, uint32_t fill, uint32_t border, int width) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w * h), fill);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < width || y < width || x >= w - width || y >= h - width) pixels[static_cast<size_t>(y * w + x)] = border;
    return pixels;
}

// Walks once round the colour circle in `of` steps, with the three channels a third of a turn
// apart. Each channel stays between 50 and 250, so it fits its byte without clamping. Step 0 gives
// 250, 100, 100, a light red. `of` must not be 0.
uint32_t FpHue(int i, int of) {
    const double a = 6.2831853 * i / of;
    auto channel = [&](double shift) { return static_cast<uint32_t>(150 + 100 * std::cos(a + shift)); };
    return 0xFF000000u | channel(0) << 16 | channel(2.094) << 8 | channel(4.189);
}

// A disc with `rays` spokes and a ring, transparent around it.
std::vector<uint32_t> FpEmblem(int size, int number) {
    std::vector<uint32_t> pixels(static_cast<size_t>(size * size), 0u);
    // The last digit picks the colour and the tens the rays, so number 47 has colour 7 and 3 + 4 =
    // 7 spokes. That keeps 0 to 49 all different.
    const uint32_t colour = FpHue(number % 10, 10);
    const int rays = 3 + number / 10;
    const double r = size / 2.0 - 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The half pixel measures from pixel centres, which keeps the disc symmetrical when
            // the size is even.
            const double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > r) continue;
            // Multiplying the angle by the ray count makes the cosine peak that many times in one
            // turn, and each peak becomes a spoke. At size 56 r is 27: spokes stop short of 23 and
            // the ring starts beyond 24, which leaves a thin gap of plain colour.
            const double angle = std::atan2(dy, dx) * rays;
            const bool ray = std::cos(angle) > 0.6 && d < r - 4;
            uint32_t argb = d > r - 3 ? 0xFF402818u : ray ? 0xFFFFF4C0u : colour;
            // The hub is set last so that it covers the spokes where they meet.
            if (d < r / 4) argb = 0xFF402818u;
            pixels[static_cast<size_t>(y * size + x)] = argb;
        }
    return pixels;
}

// A small filled badge of `stars` bars.
std::vector<uint32_t> FpBars(int w, int h, int bars, uint32_t colour) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w * h), 0u);
    // Bar b covers the six columns from 2 + 8 * b, with two free columns before the next. Ten bars
    // end at column 79 and just fill a picture 80 wide; the test against w cuts off whatever would
    // run into the next row.
    for (int b = 0; b < bars; ++b)
        for (int y = 2; y < h - 2; ++y)
            for (int x = 2 + b * 8; x < 8 + b * 8 && x < w; ++x) pixels[static_cast<size_t>(y * w + x)] = colour;
    return pixels;
}

// Collects one picture set. The file list is a reference to the caller's, so several sets append
// to one result and the list must outlive them. The pictures and animations belong to one set,
// whose frame numbers therefore start at 0.
struct FpSet {
    std::string folder;
    std::vector<std::string> pictures;
    std::vector<PicSetAnimation> animations;
    std::vector<std::pair<std::string, std::string>>& files;

    // Adds a picture and an animation of one frame that shows it. The frame's number is the
    // picture's index, so it is taken after the push. The animation name is lowered, folder
    // included, while the file keeps its case. w and h must be those the pixels were made with.
    void Add(const std::string& anim, const std::string& file, const std::vector<uint32_t>& pixels, int w, int h) {
        pictures.push_back(folder + file);
        files.push_back({folder + file, EncodePng(pixels, static_cast<uint32_t>(w), static_cast<uint32_t>(h))});
        std::string lower = folder + anim;
        for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        animations.push_back(PicSetAnimation{lower, {PicSetFrame{static_cast<uint32_t>(pictures.size() - 1)}}});
    }
    // Call this once, after the last Add: the tables describe just what was added so far, and a
    // later picture would be missing from them.
    void Write() {
        const PicSetTables tables = WritePicSet(pictures, animations);
        files.push_back({folder + "pid.dat", tables.pid});
        files.push_back({folder + "ani.dat", tables.ani});
        files.push_back({folder + "ann.dat", tables.ann});
    }
};

void FpCommon(FpSet& set) {
    // Windows draw their picture at its own size: each picture has the size of its controls.
    set.Add("panel.an", "panel.png", FpBox(240, 120, 0xE0302040u, 0xFFC8A0E0u, 2), 240, 120);
    // This is the size of most of the text buttons. Larger or smaller ones still get the same 80
    // by 26 picture.
    set.Add("button.an", "button.png", FpBox(80, 26, 0xFF7050A0u, 0xFFE0C8FFu, 1), 80, 26);
    set.Add("small.an", "small.png", FpBox(30, 20, 0xFF7050A0u, 0xFFE0C8FFu, 1), 30, 20);
    set.Add("field.an", "field.png", FpBox(120, 20, 0xFF201830u, 0xFF9080B0u, 1), 120, 20);
    set.Add("longfield.an", "longfield.png", FpBox(300, 20, 0xFF201830u, 0xFF9080B0u, 1), 300, 20);
    set.Add("thumb.an", "thumb.png", FpBox(14, 20, 0xFFE0C8FFu, 0xFF7050A0u, 1), 14, 20);
    // Two by two transparent pixels, for windows that start without a picture.
    set.Add("empty.an", "empty.png", std::vector<uint32_t>(4, 0u), 2, 2);
    // The small check boxes (emblem choice, the room's openness) and the emblem scroll bar's track.
    set.Add("tick.an", "tick.png", FpBox(20, 16, 0xFF201830u, 0xFFE0C8FFu, 1), 20, 16);
    set.Add("tickon.an", "tickon.png", FpBox(20, 16, 0xFFFF9E40u, 0xFFFFFFFFu, 2), 20, 16);
    set.Add("track.an", "track.png", FpBox(14, 150, 0xFF201830u, 0xFF9080B0u, 1), 14, 150);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> FamilyCentrePictureFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    FpSet centre{"FamilyCenter\\", {}, {}, files};
    FpCommon(centre);
    centre.Add("bg01.an", "bg01.png", FpBox(800, 600, 0xFF2A1E3Cu, 0xFF2A1E3Cu, 0), 800, 600);
    centre.Add("bg02.an", "bg02.png", FpBox(800, 600, 0xFF1E2A3Cu, 0xFF1E2A3Cu, 0), 800, 600);
    centre.Add("page.an", "page.png", FpBox(580, 480, 0xD0403058u, 0xFFB090D8u, 2), 580, 480);
    centre.Add("rankbg.an", "rankbg.png", FpBox(390, 236, 0xC0503878u, 0xFFB090D8u, 1), 390, 236);
    centre.Add("rankbg2.an", "rankbg2.png", FpBox(390, 236, 0xC0385078u, 0xFF90B0D8u, 1), 390, 236);
    centre.Add("detailbg.an", "detailbg.png", FpBox(186, 246, 0xC0302848u, 0xFFB090D8u, 1), 186, 246);
    centre.Add("menubg.an", "menubg.png", FpBox(100, 110, 0xF0302040u, 0xFFC8A0E0u, 1), 100, 110);
    // One picture for each emblem number, 56 by 56 like the emblem places of the founding page.
    // The subfolder is part of the animation's name.
    for (int i = 0; i < 50; ++i)
        centre.Add("Emblem\\big" + std::to_string(i) + ".an", "Emblem\\big" + std::to_string(i) + ".png", FpEmblem(56, i),
                   56, 56);
    // Levels 0 to 10 are written, but the designs wrap. Level 9 has ten small bars and level 10
    // has one again; familylevel restarts after seven, so level 10 shows 10 % 7 + 1 = 4. The check
    // badges use emblems 40 to 49, and number 10 repeats number 0.
    for (int level = 0; level <= 10; ++level) {
        const std::string n = std::to_string(level);
        centre.Add("Level\\levelsmall_" + n + ".an", "Level\\levelsmall_" + n + ".png", FpBars(80, 20, level % 10 + 1, 0xFFFFC040u), 80, 20);
        centre.Add("familylevel" + n + ".an", "familylevel" + n + ".png", FpBars(60, 20, level % 7 + 1, 0xFF80E0FFu), 60, 20);
        centre.Add("check" + n + ".an", "check" + n + ".png", FpEmblem(60, 40 + level % 10), 60, 60);
    }
    // 255 gets a grey box of its own beside the two coloured ones, so that value has a picture
    // too.
    for (int gender : {0, 1, 255})
        centre.Add("sex" + std::to_string(gender) + ".an", "sex" + std::to_string(gender) + ".png",
                   FpBox(16, 16, gender == 1 ? 0xFF4080FFu : gender == 0 ? 0xFFFF60A0u : 0xFF808080u, 0xFFFFFFFFu, 1), 16, 16);
    // Duties 0 to 2 show one to three bars. 255 is set to four explicitly, as 256 bars would
    // simply fill the picture.
    for (int duty : {0, 1, 2, 255})
        centre.Add("duty" + std::to_string(duty) + ".an", "duty" + std::to_string(duty) + ".png",
                   FpBars(34, 16, duty == 255 ? 4 : duty + 1, 0xFFFFD060u), 34, 16);
    centre.Write();
    // The second set numbers its pictures from 0 again and has its own three tables, but its files
    // join the same list.
    FpSet title{"FamilyNickNameAmend\\", {}, {}, files};
    FpCommon(title);
    title.Write();
    return files;
}

// Compares the whole name, closing backslash included, after lowering ASCII letters. A subfolder
// such as the emblems' does not match. A new set above needs its folder added here in lower case.
bool IsFamilyCentrePictureSet(const std::string& set) {
    std::string lower = set;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower == "familycenter\\" || lower == "familynicknameamend\\";
}
