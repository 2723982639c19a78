/*
 * Lays out and draws texts with the default font in a Render2DEnv and compares line widths, glyph
 * positions and submitted vertices with values worked out from the 6 and 12 pixel character
 * widths. Measuring fills the font's line table and returns the number of visible glyphs, while
 * drawing lays the text out, leaves its glyph quads in a list shared by the class and writes four
 * vertices per glyph to the shared buffers for each pass. Both results describe the latest call
 * only, so a test reads them before it measures or draws again. Submitted vertices are found by
 * counting back from the buffer's cursor, and draw counts are compared before and after a call.
 */
#include "system/FontD3DWin.h"
#include "system/FontMgr.h"
#include "system/HwBufferMgrD3D.h"

#include "platform/d3d9/D3D9.h"

#include "Render2DEnv.h"
#include "WrapCases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The default font: half-width characters 6 pixels, double-byte ones 12, lines 12 high.
class TextLayout : public ::testing::Test {
protected:
    // The cast is unchecked, so handle 0 has to resolve to a CFontD3DWin.
    CFontD3DWin& Font() { return *static_cast<CFontD3DWin*>(m_env.Fonts().Resolve(0)); }
    // Gives the pixel widths of the lines from the latest layout, blanks included, so it has to
    // follow the call it checks.
    std::vector<uint32_t> Lines() {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < Font().GetLineCount(); ++i) out.push_back(Font().GetLineWidth(i));
        return out;
    }
    // Measures from a buffer holding exactly the text's bytes, so a read past the length is an
    // overrun the sanitizer reports.
    int32_t Measure(const std::string& text, uint32_t flags, uint32_t maxWidth, TextSize* size = nullptr) {
        std::vector<char> exact(text.begin(), text.end());
        TextSize local;
        return Font().Measure(exact.data(), static_cast<int32_t>(exact.size()), flags, size ? size : &local, maxWidth);
    }
    // The list is static in the font class and is replaced by each draw that lays out glyphs;
    // blanks leave no quad in it.
    const std::vector<GlyphQuad>& Quads() { return CFontD3DWin::GetGlyphQuads(); }

    Render2DEnv m_env;
};

TEST_F(TextLayout, BreaksLinesAtTheWidths) {
    // The widths in lines are pixels, and glyphs counts only what is visible. In the first row "ab
    // " takes 18 pixels; "cd" would reach 30 of 24, so it moves down whole, giving 18 and 12 with
    // 4 glyphs. In the row with "你好abc 世界" the c would end at 42 of 40, and because no blank
    // stands before "abc" the break falls between b and c. An expanded tab adds 48 pixels: 6 + 48
    // + 6 = 60.
    struct Case {
        const char* name;
        std::string text;
        uint32_t flags;
        uint32_t maxWidth;
        std::vector<uint32_t> lines;
        int32_t glyphs;
    } cases[] = {
        {"a word moves to the next line with its blank left behind", "ab cd", 0, 24, {18, 12}, 4},
        {"a word longer than the width breaks between characters", "abcdefgh", 0, 24, {24, 24}, 8},
        {"double-byte runs break before the first that does not fit", "中文字体", 0, 30, {24, 24}, 4},
        {"a blank that does not fit starts the next line", "abcd efg", 0, 24, {24, 24}, 7},
        {"ASCII after double-byte characters is no word of its own", "你好abc 世界", 0, 40, {36, 36}, 7},
        {"a word after a blank moves whole, past double-byte text", "中 abc", 0, 30, {18, 18}, 4},
        {"a trailing LF adds no line", "ab\n", 0, kUnlimitedWidth, {12}, 2},
        {"a trailing CR LF adds no line", "ab\r\n", 0, kUnlimitedWidth, {12}, 2},
        {"CR LF inside ends one line", "a\r\nb", 0, kUnlimitedWidth, {6, 6}, 2},
        {"single line ignores breaks and widths", "ab\ncd", DT_SINGLELINE, 6, {24}, 4},
        {"an empty text is one empty line", "", 0, 100, {0}, 0},
        {"tabs count only when expanded", "a\tb", DT_EXPANDTABS, kUnlimitedWidth, {60}, 2},
        {"an unexpanded tab has no width", "a\tb", 0, kUnlimitedWidth, {12}, 2},
        {"control bytes take no room", "a\x01\x7F" "b", 0, kUnlimitedWidth, {12}, 2},
        {"a lone lead byte at the end is dropped", "ab\xD6", 0, kUnlimitedWidth, {12}, 2},
        {"a pair that is no GBK character keeps its double cell", "\x81\x20" "a", 0, kUnlimitedWidth, {18}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextSize size;
        EXPECT_EQ(Measure(c.text, c.flags, c.maxWidth, &size), c.glyphs);
        EXPECT_EQ(Lines(), c.lines);
        // The height follows the line count, so even an empty text is 12 high.
        EXPECT_EQ(size.cy, static_cast<int32_t>(12 * c.lines.size()));
    }
}

// The table of line breaks the edit boxes follow gives the same lines here.
TEST_F(TextLayout, BreaksLinesAsTheEditBoxesDo) {
    for (const WrapCase& c : WrapCases()) {
        Measure(c.text, 0, static_cast<uint32_t>(c.width));
        std::vector<uint32_t> widths;
        size_t at = 0;
        // Each entry of c.lines is the byte length of one line. The offset steps through the text
        // by these lengths, and each slice is turned into pixels for comparison with the measured
        // widths.
        for (uint32_t bytes : c.lines) {
            widths.push_back(static_cast<uint32_t>(WrapCaseWidth(c.text.substr(at, bytes))));
            at += bytes;
        }
        EXPECT_EQ(Lines(), widths) << c.name;
    }
}

TEST_F(TextLayout, MoreLinesThanTheTableAreCountedButNeverOverrun) {
    // One hundred lines of one glyph and a last one of four make 101 lines and 104 glyphs, well
    // past the 64 lines the table holds.
    std::string text;
    for (int i = 0; i < 100; ++i) text += "x\n";
    text += "last";
    TextSize size;
    EXPECT_EQ(Measure(text, 0, kUnlimitedWidth, &size), 104);
    EXPECT_EQ(Font().GetLineCount(), 101u);
    EXPECT_EQ(size.cy, 101 * 12);
    // Only the lines the table holds are drawn.
    plat::RECT r{0, 0, 200, 2000};
    m_env.Fonts().DrawText(0, text.c_str(), -1, &r, 0, 0xFFFFFFFF, 0, 0);
    ASSERT_EQ(Quads().size(), 64u);
    EXPECT_FLOAT_EQ(Quads().back().y0, 63 * 12.0f);
}

TEST_F(TextLayout, AlignmentPlacesEachLine) {
    struct Case {
        uint32_t flags;
        float x0;  // first glyph of line 1
        float x1;  // first glyph of line 2
        float y0;
    } cases[] = {
        {0, 10, 10, 20},
        {DT_RIGHT, 110 - 24, 110 - 12, 20},
        {DT_CENTER, (120 - 24) * 0.5f, (120 - 12) * 0.5f, 20},
        {DT_RIGHT | DT_CENTER, 110 - 24, 110 - 12, 20},  // RIGHT wins
        {DT_BOTTOM, 10, 10, 80 - 24},
        {DT_VCENTER, 10, 10, (100 - 24) * 0.5f},
        {DT_BOTTOM | DT_VCENTER, 10, 10, 80 - 24},  // BOTTOM wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        plat::RECT r{10, 20, 110, 80};
        m_env.Fonts().DrawText(0, "abcd\nef", -1, &r, c.flags, 0xFFFFFFFF, 0, 0);
        ASSERT_EQ(Quads().size(), 6u);
        EXPECT_FLOAT_EQ(Quads()[0].x0, c.x0);
        EXPECT_FLOAT_EQ(Quads()[4].x0, c.x1);
        EXPECT_FLOAT_EQ(Quads()[0].y0, c.y0);
        EXPECT_FLOAT_EQ(Quads()[4].y0, c.y0 + 12);
    }
}

TEST_F(TextLayout, GlyphQuadsCoverTheCellsAndAdvanceByTheCharacters) {
    plat::RECT r{10, 20, 200, 40};
    m_env.Fonts().DrawText(0, "a中b", -1, &r, 0, 0xFFFFFFFF, 0, 0);
    ASSERT_EQ(Quads().size(), 3u);
    const GlyphQuad& a = Quads()[0];
    EXPECT_FLOAT_EQ(a.x0, 10);
    // The quad spans the full 12 pixel cell less half a pixel, although the pen moves only 6 for a
    // half-width character. The next glyph therefore starts at 16, inside this quad, and the one
    // after the double-byte character at 28.
    EXPECT_FLOAT_EQ(a.x1, 10 + 12 - 0.5f);
    EXPECT_FLOAT_EQ(a.y1, 20 + 12 - 0.5f);
    EXPECT_FLOAT_EQ(a.u0, 1.5f / 256);
    EXPECT_FLOAT_EQ(a.v0, 1.5f / 256);
    EXPECT_FLOAT_EQ(a.u1, 12.5f / 256);
    EXPECT_FLOAT_EQ(Quads()[1].x0, 16);
    // Cells lie 13 texels apart in the row, so the second starts at 1.5 + 13 = 14.5.
    EXPECT_FLOAT_EQ(Quads()[1].u0, 14.5f / 256);  // second cell
    EXPECT_FLOAT_EQ(Quads()[2].x0, 28);
}

TEST_F(TextLayout, WrappedLayoutFollowsTheMeasuredLines) {
    plat::RECT r{0, 0, 24, 100};
    m_env.Fonts().DrawText(0, "ab cd", -1, &r, 0, 0xFFFFFFFF, 0, 0);
    ASSERT_EQ(Quads().size(), 4u);
    EXPECT_FLOAT_EQ(Quads()[2].x0, 0);  // c begins line 2
    EXPECT_FLOAT_EQ(Quads()[2].y0, 12);
    m_env.Fonts().DrawText(0, "abcd efg", -1, &r, 0, 0xFFFFFFFF, 0, 0);
    ASSERT_EQ(Quads().size(), 7u);
    EXPECT_FLOAT_EQ(Quads()[4].x0, 6);  // after the blank that opened line 2
    EXPECT_FLOAT_EQ(Quads()[4].y0, 12);
}

TEST_F(TextLayout, CalcRectWritesTheMeasuredSize) {
    // The rectangle starts empty, and single-line mode ignores its width. Five characters then
    // push right to 10 + 30 = 40 and bottom to 20 + 12 = 32, without a draw.
    plat::RECT r{10, 20, 10, 20};
    uint64_t before = m_env.Draws();
    m_env.Fonts().DrawText(0, "abcde", -1, &r, DT_CALCRECT | DT_SINGLELINE, 0xFFFFFFFF, 0, 0);
    EXPECT_EQ(r.right, 40);
    EXPECT_EQ(r.bottom, 32);
    EXPECT_EQ(m_env.Draws(), before);
    m_env.Fonts().DrawText(0, "abcde", -1, nullptr, DT_CALCRECT, 0xFFFFFFFF, 0, 0);  // nothing, no crash
    plat::RECT cut{0, 0, 100, 0};
    // The length 3 cuts the text to "abc", so right shrinks from 100 to 18.
    m_env.Fonts().DrawText(0, "abcdef", 3, &cut, DT_CALCRECT, 0xFFFFFFFF, 0, 0);  // maximum length
    EXPECT_EQ(cut.right, 18);
}

TEST_F(TextLayout, WithoutARectangleTheTextIsCentredOnTheOrigin) {
    m_env.Fonts().DrawText(0, "abc", -1, nullptr, 0, 0xFFFFFFFF, 0, 0);
    ASSERT_EQ(Quads().size(), 3u);
    // The text is 18 by 12 pixels, so its top left corner lies half of that before the origin.
    EXPECT_FLOAT_EQ(Quads()[0].x0, -9);
    EXPECT_FLOAT_EQ(Quads()[0].y0, -6);
}

TEST_F(TextLayout, ShadowModesSubmitThePassesInOrder) {
    // The passes are the shadow copies plus the text itself: one copy in mode 1, eight in mode 2
    // and twenty in mode 3. Mode 4 is outside the known range and draws the text alone.
    struct Case {
        uint32_t mode;
        uint64_t passes;
    } cases[] = {{0, 1}, {1, 2}, {2, 9}, {3, 21}, {4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        plat::RECT r{100, 100, 300, 120};
        uint64_t before = m_env.Draws();
        m_env.Fonts().DrawText(0, "ab", -1, &r, 0, 0xFF00FF00, 0xFF000000, c.mode);
        EXPECT_EQ(m_env.Draws() - before, c.passes);
        // The last pass is the text itself at offset 0 in the text colour; the one before it
        // is the last shadow offset of the mode.
        uint32_t cursor = m_env.SharedCursor(VF_XYZ_DIFFUSE_TEX1);
        std::vector<float> text = m_env.SharedVertices(VF_XYZ_DIFFUSE_TEX1, cursor - 8, 8);
        EXPECT_FLOAT_EQ(text[0], 100);
        EXPECT_FLOAT_EQ(text[1], 100);
        uint32_t color;
        // Float 3 of a vertex holds the packed colour bits, so they are copied out and not
        // converted.
        std::memcpy(&color, &text[3], 4);
        EXPECT_EQ(color, 0xFF00FF00u);
        if (c.passes > 1) {
            std::vector<float> shadow = m_env.SharedVertices(VF_XYZ_DIFFUSE_TEX1, cursor - 16, 8);
            // Indexed by the mode. Only modes with a shadow get here, so the row for mode 0 is a
            // filler and mode 4 never indexes past the end.
            const float last[4][2] = {{0, 0}, {1, 1}, {0, -1}, {0, -2}};
            EXPECT_FLOAT_EQ(shadow[0], 100 + last[c.mode][0]);
            EXPECT_FLOAT_EQ(shadow[1], 100 + last[c.mode][1]);
            std::memcpy(&color, &shadow[3], 4);
            EXPECT_EQ(color, 0xFF000000u);
        }
    }
}

TEST_F(TextLayout, NothingIsDrawnWithoutVisibleGlyphsOrAlpha) {
    plat::RECT r{0, 0, 100, 20};
    uint64_t before = m_env.Draws();
    // Shadow mode 3 would add twenty passes, so an unchanged count shows that neither blanks nor a
    // text colour with alpha 0 let a shadow through on its own.
    m_env.Fonts().DrawText(0, "   \t ", -1, &r, 0, 0xFFFFFFFF, 0xFF000000, 3);
    m_env.Fonts().DrawText(0, "ab", -1, &r, 0, 0x00FFFFFF, 0xFF000000, 3);
    m_env.Fonts().DrawText(0, nullptr, -1, &r, 0, 0xFFFFFFFF, 0, 0);
    EXPECT_EQ(m_env.Draws(), before);
}

TEST_F(TextLayout, ScreenSpaceUsesPretransformedVertices) {
    plat::RECT r{5, 6, 100, 20};
    m_env.Fonts().DrawTextScreen(0, "a", -1, &r, 0, 0xFFFFFFFF, 0, 0);
    uint32_t fvf = 0;
    m_env.Device().GetFVF(&fvf);
    // 0x144 joins the position with rhw (0x004), the diffuse colour (0x040) and one texture
    // coordinate set (0x100).
    EXPECT_EQ(fvf, 0x144u);
    uint32_t cursor = m_env.SharedCursor(VF_XYZRHW_DIFFUSE_TEX1);
    std::vector<float> v = m_env.SharedVertices(VF_XYZRHW_DIFFUSE_TEX1, cursor - 4, 4);
    EXPECT_FLOAT_EQ(v[0], 5);
    EXPECT_FLOAT_EQ(v[1], 6);
    EXPECT_FLOAT_EQ(v[3], 1);  // rhw
    // Point sampling while the glyphs draw, linear again afterwards.
    std::vector<uint32_t> filters;
    // The recorded calls keep their order, so the last two filter changes are the switch to point
    // sampling and the way back.
    for (const RenderCall& call : m_env.Sys().calls) {
        if (call.kind == RenderCall::Filter) filters.push_back(call.value);
    }
    ASSERT_GE(filters.size(), 2u);
    EXPECT_EQ(filters[filters.size() - 2], static_cast<uint32_t>(RFT_MAGFILTER << 8 | RFT_POINT));
    EXPECT_EQ(filters.back(), static_cast<uint32_t>(RFT_MAGFILTER << 8 | RFT_LINEAR));
}

TEST_F(TextLayout, LongTextsGoOutInSeveralDrawsWithinTheSharedBuffers) {
    // On one line the text is 4200 pixels wide and fits the rectangle, so it is split by the batch
    // size alone. The quad list still holds all 700 glyphs.
    std::string text(700, 'x');
    plat::RECT r{0, 0, 10000, 20};
    uint64_t before = m_env.Draws();
    m_env.Fonts().DrawText(0, text.c_str(), -1, &r, DT_SINGLELINE, 0xFFFFFFFF, 0xFF000000, 1);
    EXPECT_EQ(Quads().size(), 700u);
    // 700 glyphs: 341 + 341 + 18, each with its shadow pass.
    EXPECT_EQ(m_env.Draws() - before, 6u);
}

TEST_F(TextLayout, FlippedSpaceDrawsGlyphsUpsideDownAndKeepsTheFilter) {
    plat::RECT r{5, 6, 100, 20};
    // Remembers how many calls were recorded so far, so that only those made by this draw are
    // searched for filter changes.
    size_t filtersBefore = m_env.Sys().calls.size();
    Font().DrawText("a", -1, &r, 0, 0xFFFFFFFF, TEXT_SPACE_WORLD_FLIPPED, 0xFF000000, 1);
    for (size_t i = filtersBefore; i < m_env.Sys().calls.size(); ++i) {
        EXPECT_NE(m_env.Sys().calls[i].kind, RenderCall::Filter);
    }
    // One glyph with one shadow gives two passes of 4 vertices: the text is last and the shadow
    // just before it.
    uint32_t cursor = m_env.SharedCursor(VF_XYZ_DIFFUSE_TEX1);
    std::vector<float> text = m_env.SharedVertices(VF_XYZ_DIFFUSE_TEX1, cursor - 4, 4);
    std::vector<float> shadow = m_env.SharedVertices(VF_XYZ_DIFFUSE_TEX1, cursor - 8, 4);
    // The top corners (first texture row) sit at the glyph's bottom; the shadow moves down in y.
    EXPECT_FLOAT_EQ(text[1], 6 + 11.5f);
    // A vertex has six floats, so index 13 is the y of the third vertex, which belongs to the last
    // texture row and here lies at the glyph's top coordinate 6.
    EXPECT_FLOAT_EQ(text[13], 6);
    EXPECT_FLOAT_EQ(shadow[1], 6 + 11.5f - 1);
    EXPECT_FLOAT_EQ(shadow[0], 6);
}

}  // namespace
