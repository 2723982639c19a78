/*
 * Runs the cursor manager against small in-memory picture fixtures and reads the outcome back from
 * the platform cursor and the device cursor flag. A kind is requested first and then applied, once
 * per simulated frame, so the tests can follow how a request lasts, lapses or is replaced. Shown
 * reduces both sources to one letter, which turns a run of frames into a string that is easy to
 * compare. The later tests load bitmaps directly to check pixel conversion, caching and the
 * refusal of damaged headers.
 */
#include <gtest/gtest.h>

#include <memory>

#include "PictureFixtures.h"
#include "platform/d3d9/D3D9.h"
#include "platform/win32/Cursor.h"
#include "system/CursorMgr.h"
#include "system/TextureMgr.h"

namespace {

// The alpha byte must be FF: a 24-bit bitmap stores no alpha, its pixels come back opaque, and
// Shown compares the whole 32-bit value.
constexpr uint32_t kWipeColour = 0xFF102030u;
constexpr uint32_t kHumerColour = 0xFF405060u;

std::vector<FixtureEntry> CursorEntries() {
    return {
        {"Cursor\\wipe.bmp", EncodeBmp(SolidPixels(32, 32, kWipeColour), 32, 32, 24)},
        {"Cursor\\humer.bmp", EncodeBmp(SolidPixels(32, 32, kHumerColour), 32, 32, 24)},
        {"Cursor\\cs.an", FrameListText({"cs0.png", "cs1.png"})},
        {"Cursor\\humer.an", FrameListText({"h0.png"})},
        {"Cursor\\cs0.png", SolidPng(32, 32, 0xFF0000FFu)},
        {"Cursor\\cs1.png", SolidPng(32, 32, 0xFF00FF00u)},
        {"Cursor\\h0.png", SolidPng(32, 32, 0xFFFF0000u)},
    };
}

// The texture world with the cursor manager.
class CursorWorld : public TextureWorld {
public:
    explicit CursorWorld(const std::vector<FixtureEntry>& entries)
        : TextureWorld(entries), m_cursors(std::make_unique<CCursorMgr>()) {}
    CCursorMgr& Cursors() { return *m_cursors; }
    bool DeviceCursorShown() {
        // ShowCursor returns the previous visibility, so the flag can only be read by setting it.
        // The second call puts the old value back; without it, the next frame would find the
        // device cursor switched on.
        bool shown = Device()->ShowCursor(true);
        Device()->ShowCursor(shown);
        return shown;
    }

private:
    std::unique_ptr<CCursorMgr> m_cursors;
};

// What the player sees: A the arrow, W the wipe cursor, H the hammer, D the device cursor.
char Shown(CursorWorld& world) {
    // The device cursor is tested first, so D wins whatever platform cursor is set at that moment.
    if (world.DeviceCursorShown())
        return 'D';
    plat::CursorInfo info = plat::GetCursorInfo(plat::GetCursor());
    if (info.arrow)
        return 'A';
    // An empty pixel list has to be caught before pixels[0] is read below.
    if (info.pixels.empty())
        return '?';
    return info.pixels[0] == kWipeColour ? 'W' : info.pixels[0] == kHumerColour ? 'H' : '?';
}

}  // namespace

// The strings show how long a request lasts. One request for 3 followed by none gives W then A,
// while two in a row give W for the next unrequested frame as well. One request for 2 holds until
// another kind arrives: {2, -1, 3, -1} gives H, H, W, A.
TEST(CursorMgr, KindSequencesFrameByFrame) {
    // Each row: the kind requested before each frame's ApplyCursor (-1: none), the cursor shown.
    struct Case {
        const char* what;
        std::vector<int> requests;
        std::string shown;
    } cases[] = {
        {"wipe every frame stays", {3, 3, 3, 3}, "WWWW"},
        {"wipe once shows for one frame", {3, -1, -1}, "WAA"},
        {"hammer once stays", {2, -1, -1, -1}, "HHHH"},
        {"another kind replaces the hammer", {2, -1, 3, -1}, "HHWA"},
        {"an unknown kind is the window's", {20, -1}, "AA"},
        {"the device cursor needs a request each frame", {1, 1, -1, -1}, "DDAA"},
        {"wipe twice in a row then kept as requested", {3, 3, -1}, "WWW"},
    };
    for (const Case& c : cases) {
        // A new world for each row keeps the kind remembered from one row out of the next.
        CursorWorld world(CursorEntries());
        CCursorMgr& cursors = world.Cursors();
        cursors.LoadCursorFrames();
        std::string shown;
        for (int request : c.requests) {
            // The -1 rows must skip the call, since the cast to uint8_t would turn -1 into kind
            // 255.
            if (request >= 0)
                cursors.SetCursorKind(uint8_t(request));
            cursors.ApplyCursor();
            shown += Shown(world);
        }
        EXPECT_EQ(shown, c.shown) << c.what;
    }
}

TEST(CursorMgr, ABmpCursorIsBuiltOnceAndKept) {
    CursorWorld world(CursorEntries());
    // Counted before kind 3 is first applied, so the difference at the end is exactly what this
    // test creates.
    int32_t before = plat::LiveCursorCount();
    CCursorMgr& cursors = world.Cursors();
    for (int frame = 0; frame < 3; ++frame) {
        cursors.SetCursorKind(3);
        cursors.ApplyCursor();
    }
    plat::HCURSOR wipe = plat::GetCursor();
    cursors.ApplyCursor();
    // Moving to kind 0 and back makes the manager look up the wipe cursor again. The same handle
    // and a live count of one more than before show that it was neither rebuilt nor destroyed in
    // between.
    cursors.SetCursorKind(0);
    cursors.ApplyCursor();
    cursors.SetCursorKind(3);
    cursors.ApplyCursor();
    EXPECT_EQ(plat::GetCursor(), wipe) << "the cursor of a kind is cached";
    EXPECT_EQ(plat::LiveCursorCount(), before + 1);
}

TEST(CursorMgr, FramesComeFromTheHammerList) {
    CursorWorld world(CursorEntries());
    world.Cursors().LoadCursorFrames();
    // Only humer.an feeds GetFrames, which gives one entry. The texture count is 3 because cs0,
    // cs1 and h0 are all loaded.
    ASSERT_EQ(world.Cursors().GetFrames().size(), 1u);
    EXPECT_EQ(world.Textures().GetCount(), 3) << "the cs.an frames stay loaded";
    uint32_t first = world.Cursors().GetFrames()[0];
    EXPECT_EQ(world.Textures().GetImageWidth(first), 32u);
}

TEST(CursorMgr, DeviceCursorWithoutFramesFallsBackToTheArrow) {
    // No fixture files exist and LoadCursorFrames isn't called, so kind 1 has no frame to give the
    // device cursor.
    CursorWorld world({});
    world.Cursors().SetCursorKind(1);
    world.Cursors().ApplyCursor();
    EXPECT_EQ(Shown(world), 'A');
}

TEST(CursorMgr, BitmapPixelsRowsAndTransparency) {
    // 5 pixels wide: 24-bit rows are padded to 16 bytes. The top-left pixel is red, white is
    // see-through, and a 32-bit bitmap with alpha keeps it.
    std::vector<uint32_t> pixels = SolidPixels(5, 3, 0xFF00FF00u);
    pixels[0] = 0xFFFF0000u;
    pixels[4] = 0xFFFFFFFFu;
    std::vector<uint32_t> alpha = SolidPixels(4, 2, 0x80112233u);
    CursorWorld world({{"a.bmp", EncodeBmp(pixels, 5, 3, 24)}, {"b.bmp", EncodeBmp(alpha, 4, 2, 32)}});
    plat::HCURSOR a = world.Cursors().LoadBmpCursor("a.bmp");
    ASSERT_NE(a, nullptr);
    plat::CursorInfo info = plat::GetCursorInfo(a);
    EXPECT_EQ(info.width, 5u);
    EXPECT_EQ(info.height, 3u);
    EXPECT_EQ(info.hotX, 0);
    EXPECT_EQ(info.pixels[0], 0xFFFF0000u);
    // White in a 24-bit bitmap turns into 0, which clears the colour bits along with the alpha.
    EXPECT_EQ(info.pixels[4], 0u);
    // Index 14 is 2 * 5 + 4, the last pixel of the bottom row. It would be wrong if the row
    // padding were read as pixels or the rows stayed bottom-up.
    EXPECT_EQ(info.pixels[14], 0xFF00FF00u);
    plat::HCURSOR b = world.Cursors().LoadBmpCursor("b.bmp");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(plat::GetCursorInfo(b).pixels[7], 0x80112233u);
    plat::DestroyCursor(a);
    plat::DestroyCursor(b);
}

TEST(CursorMgr, DamagedBitmapsAreRefusedWithALogEntry) {
    const std::string good = EncodeBmp(SolidPixels(8, 8, 0xFF00FF00u), 8, 8, 24);
    // Copies the good bitmap and overwrites bytes from the given offset, so each case breaks one
    // header field and the rest stays valid. Multi-byte fields are little-endian: {0, 0, 1, 0} at
    // 22 makes the height 65536.
    auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        std::string s = good;
        for (uint8_t b : bytes)
            s[at++] = char(b);
        return s;
    };
    struct Case {
        const char* file;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"short.bmp", good.substr(0, 40)},
        {"magic.bmp", with(0, {'X', 'X'})},
        {"pixels.bmp", good.substr(0, good.size() - 1)},
        {"offset.bmp", with(10, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"eightbit.bmp", with(28, {8, 0})},
        {"compressed.bmp", with(30, {1})},
        {"zerowidth.bmp", with(18, {0, 0, 0, 0})},
        {"huge.bmp", with(22, {0, 0, 1, 0})},
        {"infosize.bmp", with(14, {12, 0, 0, 0})},
    };
    std::vector<FixtureEntry> entries;
    for (const Case& c : cases)
        entries.push_back({c.file, c.bytes});
    CursorWorld world(entries);
    int32_t before = plat::LiveCursorCount();
    for (const Case& c : cases)
        EXPECT_EQ(world.Cursors().LoadBmpCursor(c.file), nullptr) << c.file;
    EXPECT_EQ(world.Cursors().LoadBmpCursor("missing.bmp"), nullptr);
    // A refused file must not leave a half-made cursor behind.
    EXPECT_EQ(plat::LiveCursorCount(), before);
    std::string log = world.LogText();
    for (const Case& c : cases)
        EXPECT_NE(log.find(c.file), std::string::npos) << c.file;
    EXPECT_NE(log.find("missing.bmp"), std::string::npos);

    // A kind whose file is missing shows the arrow.
    world.Cursors().SetCursorKind(5);
    world.Cursors().ApplyCursor();
    EXPECT_EQ(Shown(world), 'A');
}

TEST(CursorMgr, KindFileTable) {
    EXPECT_STREQ(CCursorMgr::BmpFileOfKind(2), "Cursor\\humer.bmp");
    EXPECT_STREQ(CCursorMgr::BmpFileOfKind(8), "Cursor\\huafei1.bmp");
    EXPECT_STREQ(CCursorMgr::BmpFileOfKind(14), "Cursor\\seed.bmp");
    // Kind 1 is drawn by the device and has no bitmap; 15 lies just past 14, the highest kind
    // checked here that has one.
    EXPECT_EQ(CCursorMgr::BmpFileOfKind(1), nullptr);
    EXPECT_EQ(CCursorMgr::BmpFileOfKind(15), nullptr);
}
