/*
 * Draws GBK text through the platform's GDI layer into a memory bitmap and checks the reported
 * metrics as well as the pixels. Context ties a device context, a font and a 32-bit bitmap
 * together; a test measures or draws through its dc, then looks at the pixels directly or through
 * the ink helpers. Text is laid out in cells: a single-byte character is half as wide as the font
 * is high, a double-byte one as wide as it is high. Other cases pass bad arguments and expect null
 * or false.
 */
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A context with a font of `size` and a top-down scratch bitmap of `w` x `h`, as a font object
// sets one up.
struct Context {
    Context(int32_t size, int32_t w, int32_t h, int32_t weight = 400, bool italic = false)
        : width(w), height(h) {
        dc = plat::CreateCompatibleDC(nullptr);
        // A negative height asks GDI for the character height rather than the cell height.
        font = plat::CreateFontA(-size, weight, italic, "宋体");
        plat::SelectFont(dc, font);
        void* raw = nullptr;
        // The negative height makes the bitmap top-down: row 0 comes first and pixel (x, y) is
        // bits[y * width + x].
        bitmap = plat::CreateDIBSection(dc, w, -h, &raw);
        bits = static_cast<uint32_t*>(raw);
        plat::SelectBitmap(dc, bitmap);
        // White on black makes a pixel's value its coverage, with 0 for untouched.
        plat::SetBkColor(dc, 0x000000);
        plat::SetTextColor(dc, 0xFFFFFF);
    }
    ~Context() {
        // Both objects are deselected first, since GDI objects must not be deleted while a context
        // holds them.
        plat::SelectFont(dc, nullptr);
        plat::SelectBitmap(dc, nullptr);
        plat::DeleteFont(font);
        plat::DeleteBitmap(bitmap);
        plat::DeleteDC(dc);
    }
    // Columns that hold any ink.
    int32_t InkLeft() const { return Ink(true); }
    int32_t InkRight() const { return Ink(false); }
    // Walks the columns from left to right: the left search stops at the first inked one, the
    // right search keeps the last. A bitmap without ink gives -1, which Blank tests for.
    int32_t Ink(bool left) const {
        int32_t found = -1;
        for (int32_t x = 0; x < width; ++x) {
            for (int32_t y = 0; y < height; ++y) {
                // One channel is enough, as text is drawn in grey.
                if ((bits[y * width + x] & 0xFF) != 0) {
                    if (left) return x;
                    found = x;
                }
            }
        }
        return found;
    }
    bool Blank() const { return InkRight() < 0; }

    plat::HDC dc;
    plat::HFONT font;
    plat::HBITMAP bitmap;
    // Memory of the bitmap, not to be used once that is deleted.
    uint32_t* bits = nullptr;
    int32_t width;
    int32_t height;
};

TEST(Gdi, MetricsFollowTheTwelvePixelSongCells) {
    Context c(12, 12, 12);
    ASSERT_NE(c.font, nullptr);
    plat::TEXTMETRICA tm;
    ASSERT_TRUE(plat::GetTextMetricsA(c.dc, &tm));
    EXPECT_EQ(tm.tmHeight, 12);
    EXPECT_EQ(tm.tmMaxCharWidth, 12);

    int32_t widths[96] = {};
    // 32 to 127 inclusive makes 96 characters, the size of the array.
    ASSERT_TRUE(plat::GetCharWidthA(c.dc, 32, 127, widths));
    for (int32_t w : widths) EXPECT_EQ(w, 6);

    // The count is in bytes, not characters: the second text has 1 + 2 + 1 = 4 bytes and is 6 + 12
    // + 6 = 24 pixels wide.
    struct Case {
        const char* text;
        int32_t count;
        int32_t width;
    } cases[] = {
        {"中", 2, 12}, {"a中b", 4, 24}, {"abc", 3, 18}, {"", 0, 0},
        {"\xD6", 1, 6},  // a lead byte without its trail byte counts as one half-width cell
    };
    for (const Case& k : cases) {
        plat::SIZE size;
        ASSERT_TRUE(plat::GetTextExtentPoint32A(c.dc, k.text, k.count, &size)) << k.text;
        EXPECT_EQ(size.cx, k.width) << k.text;
        EXPECT_EQ(size.cy, 12);
    }
}

TEST(Gdi, OtherSizesScaleTheSameCells) {
    Context c(16, 16, 16);
    plat::TEXTMETRICA tm;
    ASSERT_TRUE(plat::GetTextMetricsA(c.dc, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmMaxCharWidth, 16);
    plat::SIZE size;
    ASSERT_TRUE(plat::GetTextExtentPoint32A(c.dc, "a\xD6\xD0", 3, &size));
    EXPECT_EQ(size.cx, 8 + 16);
}

TEST(Gdi, GlyphsStayInsideTheirCells) {
    // Half-width glyphs are narrower in the installed face's own metrics than the cell: they
    // must be squeezed into the six pixels, never spill into the next cell.
    for (const char* text : {"W", "M", "m", "@"}) {
        // A new bitmap for each glyph, so ink of the previous one cannot count.
        Context c(12, 12, 12);
        ASSERT_TRUE(plat::TextOutA(c.dc, 0, 0, text, 1));
        EXPECT_FALSE(c.Blank()) << text;
        EXPECT_LT(c.InkRight(), 6) << text;
    }
    Context wide(12, 12, 12);
    ASSERT_TRUE(plat::TextOutA(wide.dc, 0, 0, "\xD6\xD0", 2));  // 中
    // Ink in column 6 or beyond shows that a double-byte glyph uses the second half of its cell.
    EXPECT_GE(wide.InkRight(), 6);
}

TEST(Gdi, TextIsWhiteCoverageOnBlack) {
    Context c(12, 12, 12);
    ASSERT_TRUE(plat::TextOutA(c.dc, 0, 0, "\xD6\xD0", 2));
    bool full = false;
    for (int32_t i = 0; i < 144; ++i) {
        uint32_t p = c.bits[i];
        // Grey: the three channels agree.
        EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
        EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
        // Asks for at least one almost fully covered pixel; a blank or faint glyph would pass the
        // channel checks alone.
        full = full || (p & 0xFF) >= 0xF0;
    }
    EXPECT_TRUE(full);
    ASSERT_TRUE(plat::FillRect(c.dc, 0, 0, 12, 12, 0x000000));
    EXPECT_TRUE(c.Blank());
}

TEST(Gdi, BadInputDrawsWhatItCanAndNeverLeavesTheBitmap) {
    Context c(12, 6, 6);
    // Drawn far outside, partly outside, a lone lead byte, a pair that is no GBK character.
    EXPECT_TRUE(plat::TextOutA(c.dc, 1000, -1000, "\xD6\xD0", 2));
    // The 12-pixel cell covers -3 to 8 on both axes and the bitmap 0 to 5, so the glyph is cut on
    // all sides.
    EXPECT_TRUE(plat::TextOutA(c.dc, -3, -3, "\xD6\xD0", 2));
    EXPECT_TRUE(plat::TextOutA(c.dc, 0, 0, "\xD6", 1));
    EXPECT_TRUE(plat::TextOutA(c.dc, 0, 0, "\x81\x20", 2));
    EXPECT_FALSE(plat::TextOutA(c.dc, 0, 0, nullptr, 3));
    EXPECT_FALSE(plat::TextOutA(nullptr, 0, 0, "a", 1));
}

TEST(Gdi, RefusesWhatItCannotMake) {
    plat::HDC dc = plat::CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(plat::CreateFontA(0, 400, false, "宋体"), nullptr);
    EXPECT_EQ(plat::CreateFontA(-5000, 400, false, "宋体"), nullptr);
    EXPECT_EQ(plat::CreateFontA(-12, 400, false, nullptr), nullptr);
    EXPECT_EQ(plat::CreateDIBSection(dc, 12, 12, nullptr), nullptr);  // bottom-up
    plat::TEXTMETRICA tm;
    EXPECT_FALSE(plat::GetTextMetricsA(dc, &tm));  // no font selected
    plat::DeleteDC(dc);
}

TEST(Gdi, BoldAndItalicStillRender) {
    Context bold(12, 12, 12, 700, false);
    ASSERT_TRUE(plat::TextOutA(bold.dc, 0, 0, "A", 1));
    EXPECT_FALSE(bold.Blank());
    Context italic(12, 12, 12, 400, true);
    ASSERT_TRUE(plat::TextOutA(italic.dc, 0, 0, "A", 1));
    EXPECT_FALSE(italic.Blank());
}

}  // namespace
