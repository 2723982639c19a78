// Line breaking, alignment and drawing of GBK texts with a glyph-cache font.
#include <algorithm>
#include <cstring>

#include "platform/d3d9/D3D9.h"
#include "system/FontD3DWin.h"
#include "system/HwBufferMgrD3D.h"
#include "system/RenderSysD3D.h"

namespace {

// Shared by every font; each layout refills it.
std::vector<GlyphQuad> g_glyphQuads;

// The shared index buffer holds 2,048 indices: one draw carries at most 341 glyphs.
constexpr uint32_t kGlyphsPerDraw = 2048 / 6;

// Ordered by distance: the first eight surround the glyph at one pixel, the other twelve reach
// two. Submit takes the first 8 or all 20, so the order matters.
constexpr int8_t kShadowOffsets[20][2] = {
    {-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}, {0, 1},  {0, -1},  {-2, -1}, {2, -1},
    {-2, 1},  {2, 1},  {-1, -2}, {1, -2}, {-1, 2}, {1, 2}, {-2, 0}, {2, 0}, {0, 2},   {0, -2},
};

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }
bool IsAsciiNonBlank(unsigned char c) { return c < 0x80 && !IsBlank(c); }
// Any byte from 0x80 up takes the next byte with it, wider than the GBK lead-byte range, so
// that the layout and the glyph codes agree on every byte the text may hold.
bool IsLeadByte(unsigned char c) { return c >= 0x80; }

}  // namespace

const std::vector<GlyphQuad>& CFontD3DWin::GetGlyphQuads() { return g_glyphQuads; }

// Advance of the character at text[i]: a lead byte with its trail byte, or one table character.
// A lead byte cut off by the end of the text has none, so nothing past the length is read.
int32_t CFontD3DWin::Advance(const char* text, int32_t i, int32_t length) const {
    auto c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(c)) {
        if (i + 1 >= length) return 0;
        plat::SIZE extent;
        // Pairs are not in m_charWidths, so GDI measures them with the selected font; a failure
        // counts as width 0, which Layout does not draw.
        return plat::GetTextExtentPoint32A(m_hDC, text + i, 2, &extent) ? extent.cx : 0;
    }
    if (c >= 0x20 && c <= 0x7E) return m_charWidths[c - kFirstTableChar];
    return 0;
}

// Breaks the text greedily and records only the width of each line, not where it breaks; Layout
// finds the breaks again from those widths, so a change to the rules here needs the same change
// there. Returns the number of glyphs, which lets DrawText stop early when there is nothing to
// draw. Empty text still makes one line of width 0.
int32_t CFontD3DWin::Measure(const char* text, int32_t length, uint32_t flags, TextSize* size, uint32_t maxWidth) {
    const bool singleLine = (flags & DT_SINGLELINE) != 0;
    m_nLineCount = 0;
    std::fill(std::begin(m_lineWidths), std::end(m_lineWidths), 0);
    auto endLine = [this](int32_t width) {
        // Lines past the table are counted but not recorded; drawing stops at the table's end.
        if (m_nLineCount < kMaxLines) m_lineWidths[m_nLineCount] = static_cast<uint16_t>(width);
        ++m_nLineCount;
    };
    int32_t outWidth = 0;
    int32_t cur = 0;
    int32_t lineStart = 0;
    // An index while an ASCII word may be moved whole, -2 after a blank, where the next letter
    // starts a word, and -1 after a double-byte character. From -1 letters start no word, so a
    // line may break between them.
    int32_t wordStart = 0;
    int32_t wordWidth = 0;
    int32_t glyphs = 0;
    // A length past the terminator would read beyond the text: the terminator ends it.
    if (text == nullptr) {
        length = 0;
    } else if (length < 0) {
        length = static_cast<int32_t>(std::min<size_t>(std::strlen(text), 0x7FFFFFFF));
    } else {
        length = static_cast<int32_t>(strnlen(text, static_cast<size_t>(length)));
    }

    for (int32_t i = 0; i < length; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (IsAsciiNonBlank(c)) {
            if (wordStart == -2) {
                wordStart = i;
                wordWidth = cur;
            }
        } else {
            wordStart = IsBlank(c) ? -2 : -1;
        }

        if (c == '\r' || c == '\n') {
            if (singleLine) continue;
            bool crlf = c == '\r' && i + 1 < length && text[i + 1] == '\n';
            // A break that ends the text opens no further line: "ab" followed by a line feed
            // counts as one line.
            if (i == length - 1 || (crlf && i + 2 == length)) break;
            if (crlf) ++i;
            endLine(cur);
            cur = 0;
            lineStart = i;
            // The new line's start is its word start: a word begun before the break (the CR counts
            // as a word byte after a blank) must not pull the break back into the line above.
            wordStart = lineStart;
            continue;
        }

        int32_t advance = 0;
        if (c == '\t') {
            advance = (flags & DT_EXPANDTABS) ? 8 * m_charWidths[' ' - kFirstTableChar] : 0;
        } else if (IsLeadByte(c)) {
            advance = Advance(text, i, length);
            if (advance > 0 || i + 1 < length) {
                ++glyphs;
                // Steps over the trail byte, which may be below 0x80 and would otherwise be read
                // as an ASCII character.
                ++i;
            }
        } else if (c >= 0x20 && c <= 0x7E) {
            advance = m_charWidths[c - kFirstTableChar];
            if (advance != 0 && !IsBlank(c)) ++glyphs;
        }

        if (singleLine || maxWidth == kUnlimitedWidth ||
            static_cast<uint32_t>(cur + advance) <= maxWidth) {
            cur += advance;
            outWidth = std::max(outWidth, cur);
        } else if (wordStart < 0 || wordStart == lineStart) {
            // There is no word to move, or it already began this line: the break falls before the
            // current character, even if that is a blank, which then opens the next line.
            endLine(cur);
            cur = advance;
            lineStart = wordStart = i;
        } else {
            // The whole word moves down. With every advance 10 and maxWidth 40, "ab cd" overflows
            // at d with cur 40 and wordWidth 30: the first line keeps 30, its blank included, and
            // cur becomes 40 + 10 - 30 = 20.
            endLine(wordWidth);
            lineStart = wordStart;
            cur = cur + advance - wordWidth;
        }
    }
    endLine(cur);
    if (size != nullptr) {
        size->cx = outWidth;
        size->cy = static_cast<int32_t>(m_nCellHeight * m_nLineCount);
    }
    return glyphs;
}

// Walks the text again with the line widths as its guide, so Measure must have run just before
// with the same text, flags and width. For each drawn character it takes a cell, fills it if
// needed and adds one quad; blanks and breaks only move the pen.
void CFontD3DWin::Layout(const char* text, int32_t length, const plat::RECT& rect, uint32_t flags,
                         const TextSize& size, uint32_t run,
                         const std::function<void(uint32_t first, uint32_t count)>& emit) {
    g_glyphQuads.clear();
    uint32_t emitted = 0;
    const bool singleLine = (flags & DT_SINGLELINE) != 0;
    // Lines beyond the recorded ones (more than the table holds) are not drawn.
    const uint32_t lines = std::min<uint32_t>(m_nLineCount, kMaxLines);
    auto lineStart = [&](uint32_t line) -> float {
        float width = static_cast<float>(GetLineWidth(line));
        if (flags & DT_RIGHT) return static_cast<float>(rect.right) - width;
        if (flags & DT_CENTER) return (static_cast<float>(rect.right + rect.left) - width) * 0.5f;
        return static_cast<float>(rect.left);
    };
    auto lineEnd = [&](uint32_t line) { return lineStart(line) + static_cast<float>(GetLineWidth(line)); };

    uint32_t line = 0;
    float penX = lineStart(0);
    float penY = static_cast<float>(rect.top);
    if (flags & DT_BOTTOM) {
        penY = static_cast<float>(rect.bottom - size.cy);
    } else if (flags & DT_VCENTER) {
        penY = static_cast<float>(rect.bottom + rect.top - size.cy) * 0.5f;
    }
    const float cellHeight = static_cast<float>(m_nCellHeight);
    const float texSize = static_cast<float>(GetGlyphTextureSize());
    const int32_t spaceWidth = m_charWidths[' ' - kFirstTableChar];

    for (int32_t i = 0; i < length && line < lines; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\t' && !(flags & DT_EXPANDTABS)) continue;
        if (c == '\t' || c == ' ') {
            float advance = static_cast<float>(c == '\t' ? 8 * spaceWidth : spaceWidth);
            penX += advance;
            // Mirrors Measure, where a blank that does not fit opens the next line with its own
            // width.
            if (penX > lineEnd(line) && !singleLine) {
                ++line;
                penX = lineStart(line) + advance;
                penY += cellHeight;
            }
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (singleLine) continue;
            ++line;
            penX = lineStart(line);
            penY += cellHeight;
            if (c == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
            continue;
        }
        int32_t advance = (c == 0x20 || c < 0x20 || c == 0x7F) ? 0 : Advance(text, i, length);
        if (advance == 0) continue;
        int32_t bytes = IsLeadByte(c) ? 2 : 1;
        if (lineEnd(line) < penX + static_cast<float>(advance) && !singleLine) {
            ++line;
            if (line >= lines) break;
            penX = lineStart(line);
            penY += cellHeight;
        }
        // The lead byte sits in the low half, so the pair B0 A1 becomes 0xA1B0. That low byte is
        // at least 0x80, which keeps pairs apart from single-byte codes, and the code is never 0,
        // the mark of an unused cell.
        uint16_t code = bytes == 2 ? static_cast<uint16_t>(c + 256 * static_cast<unsigned char>(text[i + 1])) : c;
        bool cached = false;
        uint16_t cell = AcquireGlyph(code, &cached);
        if (!cached) RasterizeGlyph(text + i, bytes, cell);
        plat::RECT cellRect = CellRect(cell);
        GlyphQuad quad;
        quad.x0 = penX;
        quad.y0 = penY;
        quad.x1 = penX + static_cast<float>(m_nCellWidth) - 0.5f;
        quad.y1 = penY + cellHeight - 0.5f;
        // Half a texel inward puts the corners on the centres of the cell's outer texels: a cell
        // from 1 to 17 samples 1.5 to 16.5, so filtering does not mix in neighbouring cells.
        quad.u0 = (static_cast<float>(cellRect.left) + 0.5f) / texSize;
        quad.v0 = (static_cast<float>(cellRect.top) + 0.5f) / texSize;
        quad.u1 = (static_cast<float>(cellRect.right) - 0.5f) / texSize;
        quad.v1 = (static_cast<float>(cellRect.bottom) - 0.5f) / texSize;
        g_glyphQuads.push_back(quad);
        penX += static_cast<float>(advance);
        i += bytes - 1;
        // run is no larger than the cell count, so the cell that gives way is never one taken in
        // the current run. The next glyph may reuse a cell of this run, which is why it has to be
        // drawn first.
        if (g_glyphQuads.size() - emitted == run) {
            emit(emitted, run);
            emitted += run;
        }
    }
    if (g_glyphQuads.size() > emitted) emit(emitted, static_cast<uint32_t>(g_glyphQuads.size()) - emitted);
}

void CFontD3DWin::DrawText(const char* text, int32_t maxLength, plat::RECT* rect, uint32_t flags, uint32_t color,
                           int32_t space, uint32_t shadowColor, uint32_t shadowMode) {
    if (text == nullptr || (rect == nullptr && (flags & DT_CALCRECT))) return;
    auto length = static_cast<int32_t>(std::min<size_t>(std::strlen(text), 0x7FFFFFFF));
    if (maxLength >= 0 && maxLength < length) length = maxLength;

    TextSize size;
    uint32_t maxWidth = rect != nullptr ? static_cast<uint32_t>(rect->right - rect->left) : kUnlimitedWidth;
    int32_t glyphs = Measure(text, length, flags, &size, maxWidth);
    if (flags & DT_CALCRECT) {
        // Measuring only: the right and bottom edges move to fit the text, and nothing is drawn.
        // This comes before the colour test, so text with a transparent colour can be measured
        // too.
        rect->right = rect->left + size.cx;
        rect->bottom = rect->top + size.cy;
        return;
    }
    if (glyphs == 0 || (color >> 24) == 0) return;

    plat::RECT area;
    if (rect != nullptr) {
        area = *rect;
    } else {
        // Without a rectangle the text is centred on the origin: a size of 101 x 21 gives -51 to
        // 51 and -10 to 10.
        area.left = -((size.cx + 1) / 2);
        area.top = -(size.cy / 2);
        area.right = (size.cx + 1) / 2;
        area.bottom = size.cy / 2;
    }
    if (g_pRenderSys == nullptr || m_pDevice == nullptr) return;

    m_pDevice->SetTexture(0, m_pTexture);
    if (space != TEXT_SPACE_WORLD_FLIPPED) g_pRenderSys->SetSamplerFilter(0, RFT_MAGFILTER, RFT_POINT);
    // Longer texts go out in several draws rather than overrunning the shared buffers, and a
    // text with more distinct characters than the cache has cells is drawn run by run, each
    // run before its cells are taken again.
    uint32_t run = std::min(kGlyphsPerDraw, GetCellCount());
    // A grid of 15 x 12 cells gives runs of 180; from 341 cells on, the index buffer sets the
    // limit.
    Layout(text, length, area, flags, size, run, [&](uint32_t first, uint32_t count) {
        Submit(first, count, color, space, shadowColor, shadowMode);
    });
    if (space != TEXT_SPACE_WORLD_FLIPPED) g_pRenderSys->SetSamplerFilter(0, RFT_MAGFILTER, RFT_LINEAR);
}

void CFontD3DWin::Submit(uint32_t first, uint32_t count, uint32_t color, int32_t space, uint32_t shadowColor,
                         uint32_t shadowMode) {
    IHwIdxBuffer* indexBuffer = g_pHwBufferMgr->GetSharedIndexBuffer();
    uint32_t startIndex = 0;
    auto* indices = static_cast<uint16_t*>(indexBuffer->LockElements(startIndex, count * 6));
    if (indices != nullptr) {
        for (uint32_t k = 0; k < count; ++k) {
            // Indices count from the run's first vertex; the draw adds baseVertex, so this one
            // list serves every pass although each pass locks its own vertices.
            const uint16_t base = static_cast<uint16_t>(4 * k);
            // Corners go top left, top right, bottom left, bottom right; the triangles 0-1-2 and
            // 1-3-2 share a winding.
            const uint16_t six[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                     static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 3),
                                     static_cast<uint16_t>(base + 2)};
            std::memcpy(indices + 6 * k, six, sizeof(six));
        }
    }
    indexBuffer->Unlock();
    g_pRenderSys->SetIndices(indexBuffer);

    const bool screen = space == TEXT_SPACE_SCREEN;
    const bool flipped = space == TEXT_SPACE_WORLD_FLIPPED;
    const uint32_t format = screen ? VF_XYZRHW_DIFFUSE_TEX1 : VF_XYZ_DIFFUSE_TEX1;
    IHwVtxBuffer* vertexBuffer = g_pHwBufferMgr->GetSharedVertexBuffer(format);

    auto pass = [&](float dx, float dy, uint32_t passColor) {
        uint32_t baseVertex = 0;
        void* data = vertexBuffer->LockElements(baseVertex, count * 4);
        if (data != nullptr) {
            for (uint32_t k = 0; k < count; ++k) {
                const GlyphQuad& q = g_glyphQuads[first + k];
                // With flipped set, the top corners take the larger y and dy is subtracted, as y
                // then points up: for y0 = 10, y1 = 30 and dy = 1 the edges are 29 and 9 instead
                // of 11 and 31.
                float top = flipped ? q.y1 - dy : q.y0 + dy;
                float bottom = flipped ? q.y0 - dy : q.y1 + dy;
                const float xs[4] = {q.x0 + dx, q.x1 + dx, q.x0 + dx, q.x1 + dx};
                const float ys[4] = {top, top, bottom, bottom};
                const float us[4] = {q.u0, q.u1, q.u0, q.u1};
                const float vs[4] = {q.v0, q.v0, q.v1, q.v1};
                for (int corner = 0; corner < 4; ++corner) {
                    size_t at = 4 * k + static_cast<size_t>(corner);
                    if (screen) {
                        VertexXyzRhwDiffuseTex1 v{xs[corner], ys[corner], 0.0f, 1.0f, passColor, us[corner], vs[corner]};
                        std::memcpy(static_cast<uint8_t*>(data) + at * sizeof(v), &v, sizeof(v));
                    } else {
                        VertexXyzDiffuseTex1 v{xs[corner], ys[corner], 0.0f, passColor, us[corner], vs[corner]};
                        std::memcpy(static_cast<uint8_t*>(data) + at * sizeof(v), &v, sizeof(v));
                    }
                }
            }
        }
        vertexBuffer->Unlock();
        m_pDevice->SetFVF(GetVertexFormatFVF(format));
        g_pRenderSys->SetStreamSource(0, vertexBuffer);
        m_pDevice->DrawIndexedPrimitive(plat::D3DPT_TRIANGLELIST, static_cast<int32_t>(baseVertex), 0, count * 4,
                                        startIndex, count * 2);
    };

    // Mode 1 is a single copy at (1, 1) and does not use the table; any mode other than 1, 2 or 3
    // has no shadow. Each copy is a full draw, so mode 3 costs 21 draws per run.
    uint32_t shadows = shadowMode == 1 ? 1 : shadowMode == 2 ? 8 : shadowMode == 3 ? 20 : 0;
    for (uint32_t s = 0; s < shadows; ++s) {
        float dx = shadowMode == 1 ? 1.0f : kShadowOffsets[s][0];
        float dy = shadowMode == 1 ? 1.0f : kShadowOffsets[s][1];
        pass(dx, dy, shadowColor);
    }
    // Comes last so that the text covers the shadows of its run.
    pass(0.0f, 0.0f, color);
}
