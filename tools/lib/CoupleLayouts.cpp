/*
 * Builds the demo files of the couple modes in memory: layout XML for the photo frames, the love
 * note and the cup game, and the picture sets that go with them. Each layout function returns one
 * path with its text, while CouplePictureFiles returns the path and bytes of a whole batch. Pixel
 * helpers draw ARGB buffers, EncodePng turns them into files, and WritePicSet ties the pictures to
 * named animations. The two halves meet through names and sizes: a layout's "cup.an" needs an
 * animation of that name in the set of its folder. The functions share no mutable state and can be
 * called in any order.
 */
#include "CoupleLayouts.h"

#include <cmath>
#include <cstdint>

#include "ChatLayouts.h"
#include "PicSetWriter.h"
#include "PictureWriter.h"

namespace {

struct CoupleDemoPicture {
    const char* name;
    int size;
    uint32_t argb;
};

// A heart of `size` pixels: a filled disc pair over a triangle, transparent around it.
std::vector<uint32_t> CoupleHeartPixels(int size, uint32_t argb) {
    // Rows run from the top, so a pixel sits at y * size + x. Zero is fully transparent, which
    // leaves everything outside the heart clear.
    std::vector<uint32_t> pixels(static_cast<size_t>(size * size), 0u);
    // A quarter of the size is the radius of both discs: at 64 pixels r is 16, with centres at
    // (16, 16) and (48, 16), so the discs touch in the middle and reach both sides.
    const float r = size / 4.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sampling at pixel centres keeps the shape symmetric left to right.
            const float fx = x + 0.5f, fy = y + 0.5f;
            const float dl = (fx - r) * (fx - r) + (fy - r) * (fy - r);
            const float dr = (fx - 3 * r) * (fx - 3 * r) + (fy - r) * (fy - r);
            const bool lobes = dl <= r * r || dr <= r * r;
            // The triangle starts at the height of the disc centres, where it is as wide as the
            // picture, and narrows to nothing at the bottom edge. At size 64 the half width is 32
            // at fy = 16, 16 at fy = 40 and 0 at fy = 64.
            const bool point = fy >= r && fy <= size && std::abs(fx - 2 * r) <= (size - fy) * (2 * r) / (size - r);
            if (lobes || point) pixels[static_cast<size_t>(y * size + x)] = argb;
        }
    return pixels;
}

// A frame border of `w` x `h` with a clear middle.
std::vector<uint32_t> CoupleFramePixels(int w, int h, int border, uint32_t argb) {
    // The cup game also uses this for solid rectangles: a border of h / 2 with an even h leaves no
    // clear row. For the 100 x 40 marker the border is 20, so rows 0 to 19 and 20 to 39 are both
    // filled. An odd h would leave its middle row clear between the side borders.
    std::vector<uint32_t> pixels(static_cast<size_t>(w * h), 0u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < border || y < border || x >= w - border || y >= h - border) pixels[static_cast<size_t>(y * w + x)] = argb;
    return pixels;
}

// A photo frame covers the whole screen, so its window at (0, 0) lays it over the picture: a
// coloured border of `border` pixels, a thin light line inside it, the middle clear.
std::vector<uint32_t> CouplePhotoFramePixels(int w, int h, int border, uint32_t argb) {
    std::vector<uint32_t> pixels = CoupleFramePixels(w, h, border, argb);
    // The light line is 4 pixels thick and stands 4 pixels off the border. With a border of 24,
    // pixels 24 to 27 stay clear and 28 to 31 are light, mirrored on the opposite sides.
    const int inner = border + 8;
    for (int y = border + 4; y < h - border - 4; ++y)
        for (int x = border + 4; x < w - border - 4; ++x)
            if (x < inner || y < inner || x >= w - inner || y >= h - inner) pixels[static_cast<size_t>(y * w + x)] = 0xE0FFF8F0u;
    return pixels;
}

// The frame pictures are drawn at this size, and PhotoFrameLayout writes the same 800 x 600 as
// literals, so a change here has to be made there too.
constexpr int kCoupleFrameW = 800;
constexpr int kCoupleFrameH = 600;
// One colour for each frame; the loops that make the frame windows and the frame pictures both
// count to three and must stay in step with this array.
constexpr uint32_t kCoupleFrameColours[3] = {0xFFE0A030u, 0xFFE060A0u, 0xFF60B0E0u};

}  // namespace

// The three frame windows share one rectangle inside the kPhotoFrameArea window. Window numbers
// and animation names both start at 1, so PhotoWin1 takes frame1.an.
std::pair<std::string, std::string> PhotoFrameLayout() {
    std::string windows;
    for (int i = 0; i < 3; ++i)
        windows += LayoutElement("Window", "PhotoWin" + std::to_string(i + 1), 0, 0, 800, 600,
                                 "background=\"frame" + std::to_string(i + 1) + ".an\"");
    const std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                             LayoutElement("Window", "WinMainEffect", 0, 0, 800, 600, "",
                                           LayoutElement("Window", kPhotoFrameArea, 0, 0, 800, 600, "", windows)) +
                             "</Screen>\n";
    return {"PhotoFrameDlg\\PhotoFrameDlg.xml", text};
}

std::pair<std::string, std::string> PartnerGameLayout() {
    std::string body = LayoutElement("Label", "LabelOpen", 150, 20, 200, 18, "color=\"FFFFFFFF\" labeltext=\"奖品在中间的杯子下\"");
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        // The columns start at 40, 190 and 340, each 100 wide. The cup loop below repeats this
        // formula, so both have to change together to keep cups, markers and reveals lined up.
        const int x = 40 + i * 150;
        body += LayoutElement("Label", "LabelGame" + n, x, 170, 100, 40, "background=\"marker.an\"");
        body += LayoutElement("Label", "LabelGameopen" + n, x, 60, 100, 100, "background=\"open.an\" anirepeattimes=\"1\" anielapse=\"100\"");
        body += LayoutElement("Label", "LabelGameopenNo" + n, x, 60, 100, 100,
                              "background=\"openno.an\" anirepeattimes=\"1\" anielapse=\"100\"");
    }
    // The cups go last: they pass over the markers while they swap.
    for (int i = 0; i < 3; ++i)
        body += LayoutElement("Button", "BnGame" + std::to_string(i), 40 + i * 150, 80, 100, 100, "bgnormal=\"cup.an\"");
    body += LayoutElement("NumLabel", "time", 235, 220, 30, 20, "number=\"5\" labelnum=\"1\" diginame=\"digits.an\"");
    // The three hints occupy the same rectangle, so they would overlap if shown together.
    body += LayoutElement("Label", "Labelmouse", 150, 250, 200, 18, "color=\"FFFFFFFF\" labeltext=\"请选择有奖品的杯子\"");
    body += LayoutElement("Label", "Labelsorry", 150, 250, 200, 18, "color=\"FFFFFFFF\" labeltext=\"很遗憾，没有猜中\"");
    body += LayoutElement("Label", "Labelgiveup", 150, 250, 200, 18, "color=\"FFFFFFFF\" labeltext=\"您放弃了选择\"");
    body += LayoutElement("Button", "BnLeaveCheckInDlg", 420, 8, 60, 22, "bgnormal=\"marker.an\" color=\"FFFFFFFF\" labeltext=\"离开\"");
    const std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                             LayoutElement("Window", "WinMainEffect", 150, 150, 500, 290, "background=\"panel.an\"", body) +
                             "</Screen>\n";
    return {"PartnerGameDLG\\PartnerGameDLG.xml", text};
}

std::pair<std::string, std::string> ShowLoveLayout() {
    std::string body;
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i + 1);
        // The two halves start at 60 and 410. The name label stands beside its edit window, not in
        // it, so it adds x itself (75 and 425), while the edit box inside the window uses the bare
        // 15.
        const int x = 60 + i * 350;
        body += LayoutElement("Window", "WinEdt" + n, x, 150, 330, 200, "",
                              LayoutElement("EditBox", "LoveTxt" + n, 15, 40, 300, 140, "color=\"FFFFFFFF\" limittext=\"200\""));
        body += LayoutElement("Label", "PlayerName" + n, x + 15, 160, 200, 16, "color=\"FFFFE0F0\" labeltext=\"\"");
    }
    body += LayoutElement("Label", "Time", 340, 380, 120, 16, "color=\"FFFFFFFF\" labeltext=\"\"");
    const std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                             LayoutElement("Window", "WinShowLove", 0, 0, 800, 600, "", body) + "</Screen>\n";
    return {"WenddingMode\\ShowLove.xml", text};
}

std::vector<std::pair<std::string, std::string>> CouplePictureFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    // The hearts: the big heart beats over two frames, a small heart grows over two.
    {
        std::vector<std::string> pictures;
        // Records a picture in both lists and returns its position in `pictures`, which is the
        // number a PicSetFrame refers to. Each block has its own list, so every set counts from 0.
        auto add = [&](const std::string& name, std::vector<uint32_t> pixels, int w, int h) {
            pictures.push_back("Hearts\\" + name);
            files.push_back({"Hearts\\" + name, EncodePng(pixels, w, h)});
            return static_cast<uint32_t>(pictures.size() - 1);
        };
        const uint32_t big0 = add("big0.png", CoupleHeartPixels(64, 0xC0FF4060u), 64, 64);
        const uint32_t big1 = add("big1.png", CoupleHeartPixels(64, 0xE0FF6080u), 64, 64);
        const uint32_t over = add("bigf.png", CoupleHeartPixels(64, 0x40FFFFFFu), 64, 64);
        const uint32_t small0 = add("small0.png", CoupleHeartPixels(16, 0xFFFF8090u), 16, 16);
        const uint32_t small1 = add("small1.png", CoupleHeartPixels(16, 0xFFFF4060u), 16, 16);
        // The wink set: a lit heart at rest, then the bright wink.
        const uint32_t rest = add("winkrest.png", CoupleHeartPixels(16, 0xFFFF4060u), 16, 16);
        const uint32_t wink = add("wink.png", CoupleHeartPixels(16, 0xFFFFFFFFu), 16, 16);
        const uint32_t middle = add("middle.png", CoupleHeartPixels(32, 0xFFFF2040u), 32, 32);
        // The tables are built once all of the set's pictures are listed, since the frames refer
        // to them by position.
        const PicSetTables tables = WritePicSet(pictures, {
            PicSetAnimation{"hearts\\big_heart.an", {PicSetFrame{big0}, PicSetFrame{big1}}},
            PicSetAnimation{"hearts\\big_heart_f.an", {PicSetFrame{over}}},
            PicSetAnimation{"hearts\\small_heart.an", {PicSetFrame{small0}, PicSetFrame{small1}}},
            PicSetAnimation{"hearts\\small_heart_wink.an", {PicSetFrame{rest}, PicSetFrame{wink}}},
            PicSetAnimation{"hearts\\middle_heart.an", {PicSetFrame{middle}}},
        });
        files.push_back({"Hearts\\pid.dat", tables.pid});
        files.push_back({"Hearts\\ani.dat", tables.ani});
        files.push_back({"Hearts\\ann.dat", tables.ann});
    }
    // The three photo frames.
    {
        std::vector<std::string> pictures;
        std::vector<PicSetAnimation> animations;
        for (uint32_t i = 0; i < 3; ++i) {
            const std::string name = "PhotoFrameDlg\\frame" + std::to_string(i + 1) + ".png";
            pictures.push_back(name);
            // The borders grow with the number: 24, 32 and 40 pixels.
            files.push_back({name, EncodePng(CouplePhotoFramePixels(kCoupleFrameW, kCoupleFrameH, 24 + 8 * static_cast<int>(i),
                                                                     kCoupleFrameColours[i]),
                                             kCoupleFrameW, kCoupleFrameH)});
            // Each turn adds exactly one picture, so i is also the picture's position. An extra
            // picture in this loop would shift the later frames.
            animations.push_back(PicSetAnimation{"photoframedlg\\frame" + std::to_string(i + 1) + ".an", {PicSetFrame{i}}});
        }
        const PicSetTables tables = WritePicSet(pictures, animations);
        files.push_back({"PhotoFrameDlg\\pid.dat", tables.pid});
        files.push_back({"PhotoFrameDlg\\ani.dat", tables.ani});
        files.push_back({"PhotoFrameDlg\\ann.dat", tables.ann});
    }
    // The cup game: a cup, the slot marker, the reveals (two frames each), the digits, the panel.
    {
        std::vector<std::string> pictures;
        // Same bookkeeping as for the hearts, but the picture is a filled rectangle, because the
        // border is half of an even height.
        auto add = [&](const std::string& name, uint32_t argb, int w, int h) {
            pictures.push_back("PartnerGameDLG\\" + name);
            files.push_back({"PartnerGameDLG\\" + name, EncodePng(CoupleFramePixels(w, h, h / 2, argb), w, h)});
            return static_cast<uint32_t>(pictures.size() - 1);
        };
        const uint32_t cup = add("cup.png", 0xFFB07030u, 100, 100);
        const uint32_t marker = add("marker.png", 0xFFFFD040u, 100, 40);
        const uint32_t open0 = add("open0.png", 0x80FFE080u, 100, 100);
        const uint32_t open1 = add("open1.png", 0xFFFFE040u, 100, 100);
        const uint32_t no0 = add("openno0.png", 0x80808080u, 100, 100);
        const uint32_t no1 = add("openno1.png", 0xFF606060u, 100, 100);
        // The panel has the size of the WinMainEffect window in PartnerGameLayout.
        const uint32_t panel = add("panel.png", 0xC0203040u, 500, 290);
        // Added from 0 to 9, so frame d belongs to digit d. The pictures are plain blocks told
        // apart by shade: each step takes 0x10 from red and green, from white at 0 to 0xFF6F6FFF
        // at 9, without touching alpha or blue.
        std::vector<PicSetFrame> digits;
        for (int d = 0; d < 10; ++d)
            digits.push_back(PicSetFrame{add("digit" + std::to_string(d) + ".png", 0xFFFFFFFFu - static_cast<uint32_t>(d) * 0x101000u, 14, 20)});
        const PicSetTables tables = WritePicSet(pictures, {
            PicSetAnimation{"partnergamedlg\\cup.an", {PicSetFrame{cup}}},
            PicSetAnimation{"partnergamedlg\\marker.an", {PicSetFrame{marker}}},
            PicSetAnimation{"partnergamedlg\\open.an", {PicSetFrame{open0}, PicSetFrame{open1}}},
            PicSetAnimation{"partnergamedlg\\openno.an", {PicSetFrame{no0}, PicSetFrame{no1}}},
            PicSetAnimation{"partnergamedlg\\panel.an", {PicSetFrame{panel}}},
            PicSetAnimation{"partnergamedlg\\digits.an", digits},
        });
        files.push_back({"PartnerGameDLG\\pid.dat", tables.pid});
        files.push_back({"PartnerGameDLG\\ani.dat", tables.ani});
        files.push_back({"PartnerGameDLG\\ann.dat", tables.ann});
    }
    return files;
}

// The name must end with its backslash: "Hearts\" matches, "Hearts" and an empty string do not.
// Just the letters A to Z are folded, and other bytes are compared as they are. A set added to
// CouplePictureFiles needs its lower-case folder here as well.
bool IsCouplePictureSet(const std::string& set) {
    std::string lower = set;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower == "hearts\\" || lower == "photoframedlg\\" || lower == "partnergamedlg\\";
}
