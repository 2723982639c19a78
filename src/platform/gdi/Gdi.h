// Glyph rasterising in the manner of the Windows GDI calls the font code was written against: a
// memory context with one font and one 32-bit scratch bitmap selected, text metrics, advance
// widths and text output white on black. Every face name maps to one installed CJK font whose
// cells follow the classic 12-pixel Song face: half-width characters are half the size wide,
// double-byte characters the size wide, the size high.
#pragma once

#include <cstdint>

namespace plat {

struct GdiDC;
struct GdiFont;
struct GdiBitmap;
using HDC = GdiDC*;
using HFONT = GdiFont*;
using HBITMAP = GdiBitmap*;

struct TEXTMETRICA {
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
    int32_t tmWeight = 0;
    uint8_t tmItalic = 0;
};

struct SIZE {
    int32_t cx = 0;
    int32_t cy = 0;
};

// A context of its own (the screen argument only has a meaning on Windows); null when the font
// engine cannot start.
HDC CreateCompatibleDC(HDC screen);
bool DeleteDC(HDC dc);

// `height` negative is the character height in pixels, positive the cell height (the same here).
// Null when the font file is missing or the size is out of range (0 or above 1,024).
HFONT CreateFontA(int32_t height, int32_t weight, bool italic, const char* faceGbk);
bool DeleteFont(HFONT font);

// 32 bits per pixel, 0x00RRGGBB; a negative height is top-down (the only layout supported).
HBITMAP CreateDIBSection(HDC dc, int32_t width, int32_t height, void** bits);
bool DeleteBitmap(HBITMAP bitmap);

// Select returns the object selected before (null at first).
HFONT SelectFont(HDC dc, HFONT font);
HBITMAP SelectBitmap(HDC dc, HBITMAP bitmap);

bool GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// Advance widths of the single-byte characters first..last.
bool GetCharWidthA(HDC dc, uint32_t first, uint32_t last, int32_t* widths);
// Width of `count` GBK bytes (a lead byte takes its trail byte with it) and the cell height.
bool GetTextExtentPoint32A(HDC dc, const char* text, int32_t count, SIZE* size);

// Colours are 0x00BBGGRR as in GDI; text is drawn over the background colour with coverage.
uint32_t SetTextColor(HDC dc, uint32_t color);
uint32_t SetBkColor(HDC dc, uint32_t color);
// Fills x0 <= x < x1, y0 <= y < y1 of the selected bitmap, clipped to it.
bool FillRect(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color);
// Draws the text with its cell's top-left corner at (x, y) into the selected bitmap, clipped to
// it; bytes that are not GBK draw the replacement glyph.
bool TextOutA(HDC dc, int32_t x, int32_t y, const char* text, int32_t count);

}  // namespace plat
