/*
 * Covers the two layers of text drawing: a manager that hands out font handles, and fonts that
 * keep rasterised glyphs in the cells of one texture. Handles are tested for sharing, reuse and
 * staleness. The cache is tested through its cell layout, its eviction order and the texels that a
 * draw leaves behind. Draw counts from the environment show when text reaches the device, and each
 * test builds its own environment so that cell and slot numbers start from a known state.
 */
#include "system/FontD3DWin.h"
#include "system/FontMgr.h"

#include "platform/d3d9/D3D9.h"

#include "Render2DEnv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Handle 0 resolves to the default font. The cast is unchecked, so it holds only while the
// manager's fonts are CFontD3DWin objects.
CFontD3DWin* DefaultFont(Render2DEnv& env) { return static_cast<CFontD3DWin*>(env.Fonts().Resolve(0)); }

TEST(FontMgr, OneFontPerFaceSizeWeightAndSlant) {
    Render2DEnv env;
    CFontMgr& fonts = env.Fonts();
    uint32_t def = fonts.GetDefaultFont();
    ASSERT_NE(def, 0u);
    // Asking again with the default font's own attributes must find the existing entry, not make a
    // second one.
    EXPECT_EQ(fonts.GetFont("SimSun", 0, 12, 400, false), def);
    uint32_t italic = fonts.GetFont("SimSun", 0, 12, 400, true);
    uint32_t bold = fonts.GetFont("SimSun", 0, 12, 700, false);
    uint32_t other = fonts.GetFont("黑体", 0, 16, 400, false);
    std::set<uint32_t> distinct{def, italic, bold, other};
    EXPECT_EQ(distinct.size(), 4u);
    EXPECT_EQ(fonts.GetFont("SimSun", 0, 12, 400, true), italic);
    // Slot in the low half, generation (never 0) in the high half.
    EXPECT_EQ(def & 0xFFFF, 0u);
    // The default font has slot 0, so the first font made after it gets slot 1.
    EXPECT_EQ(italic & 0xFFFF, 1u);
    EXPECT_NE(italic >> 16, 0u);
}

TEST(FontMgr, GenerationWrapsToOneNeverZero) {
    Render2DEnv env;
    // The counter holds the last generation given out. From 0xFFFE the next font gets 0xFFFF, and
    // the one after would get 0 in 16 bits, so it goes to 1. A generation of 0 in slot 0 would
    // make the handle 0, which already means the default font.
    CFontMgr::SetGenerationCounter(0xFFFE);
    uint32_t a = env.Fonts().GetFont("SimSun", 0, 14, 400, false);
    uint32_t b = env.Fonts().GetFont("SimSun", 0, 15, 400, false);
    EXPECT_EQ(a >> 16, 0xFFFFu);
    EXPECT_EQ(b >> 16, 1u);
}

TEST(FontMgr, FailedCreationEntersNothingAndIsTriedAgain) {
    Render2DEnv env;
    // A size the rasteriser refuses: the font cannot be made.
    EXPECT_EQ(env.Fonts().GetFont("SimSun", 0, 0, 400, false), 0u);
    // The repeat would return a nonzero handle if the first failure had left an entry behind.
    EXPECT_EQ(env.Fonts().GetFont("SimSun", 0, 0, 400, false), 0u);
    // Cells larger than the glyph texture leave no cell: refused as well, not a broken cache.
    EXPECT_EQ(env.Fonts().GetFont("SimSun", 0, 300, 400, false), 0u);
    EXPECT_NE(env.Fonts().GetFont("SimSun", 0, 20, 400, false), 0u);
}

TEST(FontMgr, StaleHandlesDrawNothingAndMeasureMinusOne) {
    Render2DEnv env;
    CFontMgr& fonts = env.Fonts();
    uint32_t handle = fonts.GetFont("SimSun", 0, 14, 400, false);
    int32_t w = 0, h = 0;
    // A length of -1 measures up to the terminator. The return value counts the characters, while
    // the width comes back in w: 7 pixels each at size 14, and 6 each at size 12 below.
    EXPECT_EQ(fonts.MeasureText(handle, "ab", -1, 0, &w, &h), 2);
    EXPECT_EQ(w, 14);
    // Handle 0 is the default font.
    EXPECT_EQ(fonts.MeasureText(0, "ab", 2, 0, &w, &h), 2);
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 12);
    // A length past the end of the text stops at its terminator.
    EXPECT_EQ(fonts.MeasureText(0, "ab", 50, 0, &w, &h), 2);
    EXPECT_EQ(w, 12);

    // After this the handle still names a slot, but its font is gone. Measuring reports -1, which
    // can't be mistaken for empty text, and drawing must leave the draw count unchanged.
    fonts.ReleaseAll();
    EXPECT_EQ(fonts.MeasureText(handle, "ab", 2, 0, &w, &h), -1);
    uint64_t before = env.Draws();
    plat::RECT r{0, 0, 100, 20};
    fonts.DrawText(handle, "ab", 2, &r, 0, 0xFFFFFFFF, 0, 0);
    EXPECT_EQ(env.Draws(), before);
    // The freed slot comes back with a new generation: the old handle stays stale.
    uint32_t again = fonts.GetFont("SimSun", 0, 14, 400, false);
    EXPECT_EQ(again & 0xFFFF, handle & 0xFFFF);
    EXPECT_NE(again, handle);
    EXPECT_EQ(fonts.Resolve(handle), nullptr);
}

// Cells are 12 pixels with a gap of 1, so they start every 13 pixels from offset 1. In a 256-pixel
// texture (256 - 1) / 13 gives 19 per row, and 19 * 19 is 361. The last cell starts at 18 * 13 + 1
// = 235 and ends at 247.
TEST(GlyphCache, HoldsNineteenByNineteenTwelvePixelCells) {
    Render2DEnv env;
    CFontD3DWin* font = DefaultFont(env);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetCellWidth(), 12u);
    EXPECT_EQ(font->GetCellHeight(), 12u);
    EXPECT_EQ(font->GetCellCount(), 361u);
    plat::RECT first = font->CellRect(0);
    plat::RECT last = font->CellRect(360);
    EXPECT_EQ(first.left, 1);
    EXPECT_EQ(first.top, 1);
    EXPECT_EQ(first.right, 13);
    EXPECT_EQ(last.left, 18 * 13 + 1);
    EXPECT_EQ(last.bottom, 18 * 13 + 1 + 12);
    EXPECT_LE(last.right, 256);
}

TEST(GlyphCache, EvictsTheLeastRecentlyUsedCell) {
    Render2DEnv env;
    CFontD3DWin* font = DefaultFont(env);
    bool cached = true;
    // First sightings take the free cells in order.
    for (uint16_t code = 1; code <= 361; ++code) {
        // Codes 1 to 361 land in cells 0 to 360, which fills the cache exactly. The next new code
        // has to evict.
        EXPECT_EQ(font->AcquireGlyph(code, &cached), code - 1);
        EXPECT_FALSE(cached);
    }
    // Touching code 1 makes code 2 the least recently used one.
    EXPECT_EQ(font->AcquireGlyph(1, &cached), 0);
    EXPECT_TRUE(cached);
    EXPECT_EQ(font->AcquireGlyph(362, &cached), 1);  // code 2's cell
    EXPECT_FALSE(cached);
    // A hit also refreshes the cell's age. Code 3 is now newer than code 4, which is why code 2
    // takes cell 3 next and not cell 2.
    EXPECT_EQ(font->AcquireGlyph(3, &cached), 2);
    EXPECT_TRUE(cached);
    EXPECT_EQ(font->AcquireGlyph(2, &cached), 3);  // code 4's cell, now the oldest
    EXPECT_FALSE(cached);
    EXPECT_EQ(font->AcquireGlyph(362, &cached), 1);
    EXPECT_TRUE(cached);
}

TEST(GlyphCache, SmallDevicesHalveTheTextureForAllLaterFonts) {
    plat::D3DCAPS9 caps = plat::DefaultNullCaps();
    caps.MaxTextureWidth = 128;
    // Height alone would allow a larger texture; the smaller of the two limits decides.
    caps.MaxTextureHeight = 4096;
    Render2DEnv env(false, &caps);
    EXPECT_EQ(CFontD3DWin::GetGlyphTextureSize(), 128u);
    CFontD3DWin* font = DefaultFont(env);
    // (128 - 1) / 13 gives 9 cells per row.
    EXPECT_EQ(font->GetCellCount(), 9u * 9u);
    plat::D3DSURFACE_DESC desc;
    font->GetTexture()->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 128u);
    EXPECT_EQ(desc.Format, plat::D3DFMT_A4R4G4B4);
    auto* later = static_cast<CFontD3DWin*>(env.Fonts().Resolve(env.Fonts().GetFont("SimSun", 0, 10, 400, false)));
    later->GetTexture()->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 128u);
}

// Texels of a cell as A4R4G4B4 words.
std::vector<uint16_t> CellTexels(CFontD3DWin* font, uint32_t cell) {
    // The result is row by row, so the texel at column x of row y is element y * 12 + x for the
    // 12-pixel font.
    plat::RECT r = font->CellRect(cell);
    plat::CD3DSurface* level = font->GetTexture()->Level(0);
    std::vector<uint16_t> out;
    for (int32_t y = r.top; y < r.bottom; ++y) {
        for (int32_t x = r.left; x < r.right; ++x) {
            uint16_t t;
            // Rows are Pitch bytes apart, which need not equal the width times two. memcpy reads
            // the 16-bit texel without needing an aligned address.
            std::memcpy(&t, level->Bytes().data() + static_cast<size_t>(y) * level->Pitch() + x * 2, 2);
            out.push_back(t);
        }
    }
    return out;
}

TEST(GlyphCache, RasterisesWhiteTexelsWithCoverageAlpha) {
    Render2DEnv env;
    CFontD3DWin* font = DefaultFont(env);
    plat::RECT r{0, 0, 100, 20};
    // The first glyph drawn in a new environment goes into cell 0, which is the cell read next.
    env.Fonts().DrawText(0, "中", -1, &r, 0, 0xFFFFFFFF, 0, 0);
    std::vector<uint16_t> texels = CellTexels(font, 0);
    int inked = 0;
    for (uint16_t t : texels) {
        if (t == 0) continue;
        ++inked;
        EXPECT_EQ(t & 0x0FFF, 0x0FFF);  // white; the coverage is the alpha nibble
    }
    EXPECT_GT(inked, 12);
    // The border row and column around the cells stay empty.
    plat::CD3DSurface* level = font->GetTexture()->Level(0);
    // Reads the top row, y = 0, at two bytes per texel. Ink there would mean that a glyph had
    // spilled out of its cell.
    for (uint32_t x = 0; x < 256; ++x) {
        EXPECT_EQ(level->Bytes()[x * 2], 0);
        EXPECT_EQ(level->Bytes()[x * 2 + 1], 0);
    }
}

TEST(GlyphCache, MoreDistinctCharactersThanCellsDrawRunByRun) {
    plat::D3DCAPS9 caps = plat::DefaultNullCaps();
    caps.MaxTextureWidth = caps.MaxTextureHeight = 128;  // 81 cells
    Render2DEnv env(false, &caps);
    std::string text;
    for (int i = 0; i < 100; ++i) {
        // Makes 100 different double-byte characters: the trail byte runs from A1 to FE, 94
        // values, and then the lead byte moves on. i = 93 gives B0 FE and i = 94 gives B1 A1.
        text += static_cast<char>(0xB0 + i / 94);
        text += static_cast<char>(0xA1 + i % 94);
    }
    plat::RECT r{0, 0, 2000, 20};
    uint64_t before = env.Draws();
    env.Fonts().DrawText(0, text.c_str(), -1, &r, DT_SINGLELINE, 0xFFFFFFFF, 0, 0);
    // The first 81 glyphs go out before the 82nd takes the oldest cell back.
    EXPECT_EQ(env.Draws() - before, 2u);
    const std::vector<GlyphQuad>& quads = CFontD3DWin::GetGlyphQuads();
    // The quad list covers the whole text, 81 from the first draw and 19 from the second.
    ASSERT_EQ(quads.size(), 100u);
    std::set<std::pair<float, float>> cells;
    // Distinct texture corners prove that no cell was reused within the first run. Reuse before
    // the draw would show a later character in an earlier one's place.
    for (size_t i = 0; i < 81; ++i) cells.insert({quads[i].u0, quads[i].v0});
    EXPECT_EQ(cells.size(), 81u);
}

// The 12-pixel glyphs as the rasteriser draws them today, as alpha nibbles. A change of font,
// scale, baseline or texel conversion shows up here.
TEST(GlyphCache, TexelsMatchTheGolden) {
    struct Golden {
        const char* text;
        // Twelve strings of twelve hex digits, one digit per texel, from the top row down.
        std::vector<std::string> rows;
    } goldens[] = {
        {"中",
         {"000006500000",
          "000008600000",
          "0AEEEFEEEEA0",
          "0B40086003B0",
          "0B40086003B0",
          "0B40086003B0",
          "0BDCCEECCDB0",
          "0A4118711390",
          "000008600000",
          "000008600000",
          "000008600000",
          "000001100000"}},
        {"A",
         {"000000000000",
          "008B00000000",
          "00CC00000000",
          "01B940000000",
          "057580000000",
          "0A31C0000000",
          "0EFFF1000000",
          "2B0085000000",
          "770049000000",
          "B3001D000000",
          "000000000000",
          "000000000000"}},
        {"g",
         {"000000000000",
          "000000000000",
          "000000000000",
          "000000000000",
          "06CEF7000000",
          "0E00E0000000",
          "0D00E0000000",
          "07DC50000000",
          "0A3000000000",
          "0AEED2000000",
          "580058000000",
          "680086000000"}},
    };
    Render2DEnv env;
    CFontD3DWin* font = DefaultFont(env);
    plat::RECT r{0, 0, 200, 20};
    // The three characters are new to the cache, so they fill cells 0, 1 and 2 in the order of the
    // goldens.
    env.Fonts().DrawText(0, "中Ag", -1, &r, 0, 0xFFFFFFFF, 0, 0);
    for (uint32_t cell = 0; cell < 3; ++cell) {
        SCOPED_TRACE(goldens[cell].text);
        std::vector<uint16_t> texels = CellTexels(font, cell);
        std::vector<std::string> rows;
        for (uint32_t y = 0; y < 12; ++y) {
            std::string row;
            // The shift keeps the top nibble, the alpha of A4R4G4B4: 0xAFFF becomes 'A'.
            for (uint32_t x = 0; x < 12; ++x) row += "0123456789ABCDEF"[texels[y * 12 + x] >> 12];
            rows.push_back(row);
        }
        EXPECT_EQ(rows, goldens[cell].rows);
    }
}

}  // namespace
