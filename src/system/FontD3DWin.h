// A font drawn from a glyph texture that it rasterises itself: the glyph texture is an LRU
// cache of fixed-size cells, one per character seen lately.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "system/IFont.h"

namespace plat {
class CD3DDevice;
class CD3DTexture;
}  // namespace plat

// One glyph of a laid-out text: its corners and texture rectangle.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

class CFontD3DWin : public IFont {
public:
    static constexpr uint32_t kMaxLines = 64;
    static constexpr uint32_t kFirstTableChar = 32;
    static constexpr uint32_t kTableChars = 96;

    CFontD3DWin();
    ~CFontD3DWin() override;
    CFontD3DWin(const CFontD3DWin&) = delete;
    CFontD3DWin& operator=(const CFontD3DWin&) = delete;

    void DrawText(const char* text, int32_t length, plat::RECT* rect, uint32_t flags, uint32_t color, int32_t space,
                  uint32_t shadowColor, uint32_t shadowMode) override;
    bool Create(const char* face, int32_t reserved, int32_t size, int32_t weight, bool italic) override;
    void Release() override;
    plat::HDC GetDC() override { return m_hDC; }
    int32_t Measure(const char* text, int32_t length, uint32_t flags, TextSize* size, uint32_t maxWidth) override;

    // The cell of a character code (byte, or lead + 256 x trail) and whether it already holds
    // the glyph; the cell becomes the most recently used one.
    uint16_t AcquireGlyph(uint16_t code, bool* cached);
    // Pixel rectangle of a cell in the glyph texture.
    plat::RECT CellRect(uint32_t cell) const;

    uint32_t GetCellWidth() const { return m_nCellWidth; }
    uint32_t GetCellHeight() const { return m_nCellHeight; }
    uint32_t GetCellCount() const { return m_nColumns * m_nRows; }
    plat::CD3DTexture* GetTexture() const { return m_pTexture; }
    uint32_t GetLineCount() const { return m_nLineCount; }
    uint32_t GetLineWidth(uint32_t line) const { return line < kMaxLines ? m_lineWidths[line] : 0; }
    // The glyph quads of the last layout of any font.
    static const std::vector<GlyphQuad>& GetGlyphQuads();
    // Glyph texture size shared by every font (halved on small devices); tests start afresh.
    static uint32_t GetGlyphTextureSize();
    static void ResetGlyphTextureSize();

private:
    struct GlyphNode {
        uint16_t code;
        uint16_t cell;
        uint16_t prev;
        uint16_t next;
    };

    void BuildGlyphCache(uint32_t cells);
    void RasterizeGlyph(const char* bytes, int32_t count, uint32_t cell);
    int32_t Advance(const char* text, int32_t i, int32_t length) const;
    // Lays out glyph quads and hands them to `emit` in runs of at most `run`, each run complete
    // before a later glyph may take one of its cells.
    void Layout(const char* text, int32_t length, const plat::RECT& rect, uint32_t flags, const TextSize& size,
                uint32_t run, const std::function<void(uint32_t first, uint32_t count)>& emit);
    void Submit(uint32_t first, uint32_t count, uint32_t color, int32_t space, uint32_t shadowColor,
                uint32_t shadowMode);

    std::vector<GlyphNode> m_glyphCache;
    plat::HFONT m_hFont = nullptr;
    plat::HDC m_hDC = nullptr;
    plat::HBITMAP m_hBitmap = nullptr;
    uint32_t* m_pBits = nullptr;
    plat::CD3DDevice* m_pDevice = nullptr;
    plat::CD3DTexture* m_pTexture = nullptr;
    uint32_t m_nCellWidth = 0;
    uint32_t m_nCellHeight = 0;
    uint32_t m_nColumns = 0;
    uint32_t m_nRows = 0;
    int32_t m_charWidths[kTableChars] = {};
    uint32_t m_nLineCount = 0;
    uint16_t m_lineWidths[kMaxLines] = {};
    plat::HFONT m_hOldFont = nullptr;
    plat::HBITMAP m_hOldBitmap = nullptr;
};
