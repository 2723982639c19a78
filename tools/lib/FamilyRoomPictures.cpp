// The family room's demo pictures: the furniture in its looks (each look its own colour), the side
// panels, the seal of the check-in board and the fifty badges of the badge exchange.
#include <cmath>
#include <cstdint>

#include "FamilyRoomLayouts.h"
#include "PicSetWriter.h"
#include "PictureWriter.h"

namespace {

using FrpPixels = std::vector<uint32_t>;

// Returns w * h pixels row by row, each as 0xAARRGGBB. The border is drawn inside the given size:
// 16 by 16 with width 1 leaves 14 by 14 of fill. A width of 0 gives a plain area.
FrpPixels FrpBox(int w, int h, uint32_t fill, uint32_t border, int width) {
    FrpPixels pixels(static_cast<size_t>(w * h), fill);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < width || y < width || x >= w - width || y >= h - width) pixels[static_cast<size_t>(y * w + x)] = border;
    return pixels;
}

// Takes step i of a colour circle cut into `of` parts; `of` must not be 0. The three channels are
// cosines a third of a turn apart and stay between 50 and 250, so each fits its byte. Step 0 gives
// 250, 100, 100, that is 0xFFFA6464. Steps beyond the end wrap around.
uint32_t FrpHue(int i, int of) {
    const double a = 6.2831853 * i / of;
    auto channel = [&](double shift) { return static_cast<uint32_t>(150 + 100 * std::cos(a + shift)); };
    return 0xFF000000u | channel(0) << 16 | channel(2.094) << 8 | channel(4.189);
}

// Fills from x0, y0 up to but not including x1, y1 and clips to the picture, so callers may pass
// corners outside it. Pixels are replaced, not blended. The height is derived from the pixel
// count, so w must be the true row width and not 0.
void FrpRect(FrpPixels& p, int w, int x0, int y0, int x1, int y1, uint32_t colour) {
    const int h = static_cast<int>(p.size()) / w;
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(w, x1); ++x) p[static_cast<size_t>(y * w + x)] = colour;
}

// A disc of `colour`, with `rays` light spokes and a dark ring.
FrpPixels FrpDisc(int size, uint32_t colour, int rays, uint32_t ring = 0xFF402818u) {
    // Zero is fully transparent, so the corners outside the disc let the background through.
    FrpPixels pixels(static_cast<size_t>(size * size), 0u);
    const double r = size / 2.0 - 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measures from the middle of the pixel, hence the 0.5; without it the disc would sit
            // half a pixel off centre.
            const double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > r) continue;
            // The cosine of the angle times `rays` peaks that many times in one turn, and the part
            // above 0.6 becomes a spoke. Spokes stop 4 pixels short of the radius, so they never
            // touch the ring.
            const bool ray = rays > 0 && std::cos(std::atan2(dy, dx) * rays) > 0.6 && d < r - 4;
            uint32_t argb = d > r - 3 ? ring : ray ? 0xFFFFF4C0u : colour;
            // The hub comes last and overrides spokes and fill, in the ring's colour.
            if (d < r / 4) argb = ring;
            pixels[static_cast<size_t>(y * size + x)] = argb;
        }
    return pixels;
}

// A board on two legs: a frame in the look's colour with lines of "writing".
FrpPixels FrpBoard(int w, int h, uint32_t colour, bool lines) {
    FrpPixels p(static_cast<size_t>(w * h), 0u);
    // The legs are drawn first and start 4 rows above the frame's lower edge, so the frame drawn
    // afterwards covers their tops and no gap appears.
    FrpRect(p, w, 14, h - 30, 22, h, 0xFF6A4020u);
    FrpRect(p, w, w - 22, h - 30, w - 14, h, 0xFF6A4020u);
    FrpRect(p, w, 0, 0, w, h - 26, colour);
    FrpRect(p, w, 6, 6, w - 6, h - 32, 0xFFF4ECD8u);
    // The lines alternate in length, because y % 24 is 16 for the first, 4 for the next and so on.
    // At a height of 150 the loop draws eight of them, from y 16 to y 100.
    if (lines)
        for (int y = 16; y < h - 40; y += 12) FrpRect(p, w, 14, y, w - 14 - (y % 24), y + 3, 0xFF806050u);
    else
        for (int i = 0; i < 4; ++i) FrpRect(p, w, 14 + i * 24, 20, 30 + i * 24, 36, colour);
    return p;
}

// The look's colour is passed as the ring, so it shows on the rim and the hub while the face stays
// light. The hands are drawn afterwards, one up and one to the right, and run over the hub.
FrpPixels FrpClock(int size, uint32_t colour) {
    FrpPixels p = FrpDisc(size, 0xFFFFFFF0u, 0, colour);
    const int c = size / 2;
    FrpRect(p, size, c - 1, 14, c + 2, c, 0xFF202020u);
    FrpRect(p, size, c, c - 1, size - 20, c + 2, 0xFF202020u);
    return p;
}

// Copies the 36 by 36 dial onto the middle of the door, skipping its transparent pixels so that
// the door shows around the disc. The copy is not clipped as FrpRect is, so w and h must be at
// least 36. On a door of 110 by 90 the dial starts at 37, 27.
FrpPixels FrpVault(int w, int h, uint32_t colour) {
    FrpPixels p = FrpBox(w, h, colour, 0xFF303030u, 3);
    FrpPixels dial = FrpDisc(36, 0xFFD8C070u, 6);
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 36; ++x)
            if (dial[static_cast<size_t>(y * 36 + x)]) p[static_cast<size_t>((y + h / 2 - 18) * w + x + w / 2 - 18)] = dial[static_cast<size_t>(y * 36 + x)];
    return p;
}

// Bars are 6 wide and 8 apart. Four of them end at x 32, which fits the width of 34 used for the
// duty pictures.
FrpPixels FrpBars(int w, int h, int bars, uint32_t colour) {
    FrpPixels pixels(static_cast<size_t>(w * h), 0u);
    for (int b = 0; b < bars; ++b) FrpRect(pixels, w, 2 + b * 8, 2, 8 + b * 8, h - 2, colour);
    return pixels;
}

// Gathers one folder's pictures and animations. An animation refers to its picture by position in
// `pictures`, so that list may only grow. `files` is the caller's list, shared by the sets and
// filled directly; it must outlive the set.
struct FrpSet {
    std::string folder;
    std::vector<std::string> pictures;
    std::vector<PicSetAnimation> animations;
    std::vector<std::pair<std::string, std::string>>& files;

    // Encodes the picture at once and registers a one-frame animation for it. `pixels` must hold w
    // * h values.
    void Add(const std::string& anim, const std::string& file, const FrpPixels& pixels, int w, int h) {
        pictures.push_back(folder + file);
        files.push_back({folder + file, EncodePng(pixels, static_cast<uint32_t>(w), static_cast<uint32_t>(h))});
        std::string lower = folder + anim;
        // Only the animation name is lowered, and only in A to Z; the file keeps its case.
        // "Emblem\big7.an" in the badge set becomes "badgeexchange\emblem\big7.an", while its
        // picture stays "BadgeExchange\Emblem\big7.png".
        for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        // The frame number is the index of the picture pushed above, so that push has to come
        // first.
        animations.push_back(PicSetAnimation{lower, {PicSetFrame{static_cast<uint32_t>(pictures.size() - 1)}}});
    }
    // Call once, after the last Add: the tables describe just the pictures registered by then.
    void Write() {
        const PicSetTables tables = WritePicSet(pictures, animations);
        files.push_back({folder + "pid.dat", tables.pid});
        files.push_back({folder + "ani.dat", tables.ani});
        files.push_back({folder + "ann.dat", tables.ann});
    }
};

// Windows draw their picture at its own size: "panel.an" has the size of the set's main window.
void FrpCommon(FrpSet& set, int panelW, int panelH) {
    set.Add("panel.an", "panel.png", FrpBox(panelW, panelH, 0xE8302844u, 0xFFD0B0F0u, 2), panelW, panelH);
    set.Add("check.an", "check.png", FrpBox(16, 16, 0xFF7050A0u, 0xFFE0C8FFu, 1), 16, 16);
    set.Add("button.an", "button.png", FrpBox(80, 26, 0xFF7050A0u, 0xFFE0C8FFu, 1), 80, 26);
    set.Add("small.an", "small.png", FrpBox(30, 20, 0xFF7050A0u, 0xFFE0C8FFu, 1), 30, 20);
    set.Add("field.an", "field.png", FrpBox(120, 20, 0xFF201830u, 0xFF9080B0u, 1), 120, 20);
    set.Add("thumb.an", "thumb.png", FrpBox(14, 20, 0xFFE0C8FFu, 0xFF7050A0u, 1), 14, 20);
    // Four transparent pixels, two by two, for controls that need a picture name but should show
    // nothing.
    set.Add("empty.an", "empty.png", FrpPixels(4, 0u), 2, 2);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> FamilyRoomPictureFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    FrpSet room{"FamilyRoom\\", {}, {}, files};
    FrpCommon(room, 300, 194);
    room.Add("bg.an", "bg.png", FrpBox(800, 600, 0xFF3A2A22u, 0xFF3A2A22u, 0), 800, 600);
    FrpPixels floor = FrpBox(540, 330, 0xFF8A6A4Au, 0xFF5A3A2Au, 3);
    // A darker strip of 2 rows every 30 rows makes the floor boards.
    for (int y = 0; y < 330; y += 30) FrpRect(floor, 540, 0, y, 540, y + 2, 0xFF7A5A3Au);
    room.Add("floor.an", "floor.png", floor, 540, 330);
    room.Add("side.an", "side.png", FrpBox(220, 330, 0xE0302040u, 0xFFC8A0E0u, 2), 220, 330);
    room.Add("card.an", "card.png", FrpBox(220, 330, 0xE0203048u, 0xFFA0C8E0u, 2), 220, 330);
    // Names and sizes here match the buttons in RoomFurniture. The two boards take their hues from
    // circles of different length, so their looks do not run through the same colours.
    for (int i = 0; i < 5; ++i) {
        room.Add(("checkin" + std::to_string(i) + ".an"), "checkin" + std::to_string(i) + ".png", FrpBoard(120, 150, FrpHue(i, 5), false), 120, 150);
        room.Add(("bbs" + std::to_string(i) + ".an"), "bbs" + std::to_string(i) + ".png", FrpBoard(120, 150, FrpHue(i + 2, 7), true), 120, 150);
    }
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        room.Add("affiche" + n + ".an", "affiche" + n + ".png", FrpBox(200, 150, 0xFFF8F0D8u, FrpHue(i, 3), 5), 200, 150);
        room.Add("affichehead" + n + ".an", "affichehead" + n + ".png", FrpBox(200, 28, FrpHue(i, 3), 0xFF402818u, 2), 200, 28);
        room.Add("clock" + n + ".an", "clock" + n + ".png", FrpClock(80, FrpHue(i + 1, 3)), 80, 80);
        room.Add("vault" + n + ".an", "vault" + n + ".png", FrpVault(110, 90, FrpHue(i + 2, 4)), 110, 90);
    }
    for (int gender : {0, 1, 255})
        room.Add("sex" + std::to_string(gender) + ".an", "sex" + std::to_string(gender) + ".png",
                 FrpBox(16, 16, gender == 1 ? 0xFF4080FFu : gender == 0 ? 0xFFFF60A0u : 0xFF808080u, 0xFFFFFFFFu, 1), 16, 16);
    // The value 255 needs its own case, since duty + 1 would ask for 256 bars. The others get one
    // to three bars, and 255 gets four.
    for (int duty : {0, 1, 2, 255})
        room.Add("duty" + std::to_string(duty) + ".an", "duty" + std::to_string(duty) + ".png",
                 FrpBars(34, 16, duty == 255 ? 4 : duty + 1, 0xFFFFD060u), 34, 16);
    room.Add("otherfamily.an", "otherfamily.png", FrpBox(34, 16, 0xFF606060u, 0xFFB0B0B0u, 1), 34, 16);
    room.Add("kind.an", "kind.png", FrpBox(40, 22, 0xFF7050A0u, 0xFFE0C8FFu, 1), 40, 22);
    // The decoration panel's small pictures of the bought looks, in the colours of the room's looks.
    for (int look = 1; look <= 4; ++look) {
        const std::string n = std::to_string(look);
        room.Add("check" + n + ".an", "check" + n + ".png", FrpBoard(50, 50, FrpHue(look, 5), false), 50, 50);
        // The number of small pictures follows the number of looks: check-in has 1 to 4, messages
        // 1 to 3, and the notice board and vault 1 and 2. Look 0 has none.
        if (look <= 3) room.Add("message" + n + ".an", "message" + n + ".png", FrpBoard(50, 50, FrpHue(look + 2, 7), true), 50, 50);
        if (look > 2) continue;
        room.Add("afficheshop" + n + ".an", "afficheshop" + n + ".png", FrpBox(50, 50, 0xFFF8F0D8u, FrpHue(look, 3), 4), 50, 50);
        room.Add("bank" + n + ".an", "bank" + n + ".png", FrpVault(50, 50, FrpHue(look + 2, 4)), 50, 50);
    }
    room.Write();

    FrpSet checkIn{"CheckInDlg\\", {}, {}, files};
    FrpCommon(checkIn, 460, 300);
    checkIn.Add("allsigned.an", "allsigned.png", FrpBox(80, 24, 0xFFE04040u, 0xFFFFE080u, 2), 80, 24);
    checkIn.Add("seal.an", "seal.png", FrpDisc(80, 0xFFD02020u, 5, 0xFF801010u), 80, 80);
    checkIn.Add("seals.an", "seals.png", FrpDisc(80, 0xFFE04848u, 8, 0xFF801010u), 80, 80);
    checkIn.Add("sealglow.an", "sealglow.png", FrpDisc(120, 0x60FFE080u, 12, 0x80FFC040u), 120, 120);
    checkIn.Write();

    FrpSet board{"MessageBoardDlg\\", {}, {}, files};
    FrpCommon(board, 540, 330);
    board.Add("subpanel.an", "subpanel.png", FrpBox(420, 250, 0xF0383050u, 0xFFD0B0F0u, 2), 420, 250);
    board.Add("searchpanel.an", "searchpanel.png", FrpBox(320, 110, 0xF0383050u, 0xFFD0B0F0u, 2), 320, 110);
    board.Add("longfield.an", "longfield.png", FrpBox(400, 20, 0xFF201830u, 0xFF9080B0u, 1), 400, 20);
    board.Add("textfield.an", "textfield.png", FrpBox(400, 140, 0xFF201830u, 0xFF9080B0u, 1), 400, 140);
    board.Add("pin.an", "pin.png", FrpDisc(16, 0xFFE03030u, 0), 16, 16);
    board.Write();

    FrpSet notice{"AfficheAmend\\", {}, {}, files};
    FrpCommon(notice, 360, 200);
    // The same name as in the message board's set but another size. The folder is part of the
    // name, so the two do not clash.
    notice.Add("textfield.an", "textfield.png", FrpBox(320, 100, 0xFF201830u, 0xFF9080B0u, 1), 320, 100);
    notice.Write();

    FrpSet fortune{"FamilyFortuneDlg\\", {}, {}, files};
    FrpCommon(fortune, 440, 370);
    fortune.Add("listbg.an", "listbg.png", FrpBox(408, 178, 0xE0201830u, 0xFF9080B0u, 1), 408, 178);
    fortune.Add("pay.an", "pay.png", FrpBox(280, 150, 0xF8282038u, 0xFFFFD080u, 3), 280, 150);
    fortune.Add("tab.an", "tab.png", FrpBox(80, 24, 0xFF5A4080u, 0xFFE0C8FFu, 1), 80, 24);
    fortune.Write();

    FrpSet badges{"BadgeExchange\\", {}, {}, files};
    FrpCommon(badges, 470, 380);
    badges.Add("page.an", "page.png", FrpBox(470, 300, 0xD0403058u, 0xFFB090D8u, 2), 470, 300);
    // An even, partly transparent dark square: it lies in front of the badge, which has to remain
    // visible through it.
    badges.Add("shadow.an", "shadow.png", FrpPixels(56 * 56, 0xA0101010u), 56, 56);
    badges.Add("equiped.an", "equiped.png", FrpBox(24, 16, 0xFF30C030u, 0xFFFFFFFFu, 1), 24, 16);
    badges.Add("able.an", "able.png", FrpBox(48, 18, 0xFF3080E0u, 0xFFFFFFFFu, 1), 48, 18);
    badges.Add("enable.an", "enable.png", FrpBox(48, 18, 0xFFE0A020u, 0xFFFFFFFFu, 1), 48, 18);
    badges.Add("unable.an", "unable.png", FrpBox(48, 18, 0xFF606060u, 0xFFA0A0A0u, 1), 48, 18);
    for (int g = 1; g <= 5; ++g)
        badges.Add("emblem_eft" + std::to_string(g) + ".an", "emblem_eft" + std::to_string(g) + ".png",
                   FrpDisc(64, FrpHue(g, 5), 3 + g), 64, 64);
    // The last digit picks the hue and the tens digit the number of spokes, so no two of the fifty
    // look alike. Badge 27 has hue 7 of 10 and 5 spokes.
    for (int i = 0; i < 50; ++i)
        badges.Add("Emblem\\big" + std::to_string(i) + ".an", "Emblem\\big" + std::to_string(i) + ".png",
                   FrpDisc(56, FrpHue(i % 10, 10), 3 + i / 10), 56, 56);
    badges.Write();

    return files;
}

// Compares the whole folder name, including the backslash at its end, after lowering A to Z.
// "FamilyRoom\" matches; "FamilyRoom" and an empty string do not. A set added to
// FamilyRoomPictureFiles needs its lower-case name in this list too.
bool IsFamilyRoomPictureSet(const std::string& set) {
    std::string lower = set;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* own : {"familyroom\\", "checkindlg\\", "messageboarddlg\\", "afficheamend\\", "badgeexchange\\",
                            "familyfortunedlg\\"})
        if (lower == own) return true;
    return false;
}
