/*
 * Draws GBK text into 32-bit memory bitmaps with FreeType behind a handful of GDI-style calls. A
 * context only points at its selected font and bitmap, so both must be selected before TextOutA,
 * while measuring needs the font alone. CreateFontA opens a face over one shared mapping of the
 * font file and works out the cell sizes and scales that measuring and drawing then share.
 * TextOutA decodes the bytes, renders each glyph through the face and blends its coverage into the
 * bitmap. The FreeType library and the mapping are set up once on first use, and work on faces
 * runs under one lock.
 */
#include "platform/gdi/Gdi.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Gbk.h"

namespace plat {

namespace {

// The Mono face of the collection: its half-width glyphs are all of one width, so one
// horizontal scale fits every one of them into the half-width cell.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr FT_Long kFontFaceIndex = 1;
// Inclusive limit for CreateFontA; it also keeps the 26.6 products computed from the size, such as
// 1024 * 64, far inside 32 bits.
constexpr int32_t kMaxFontSize = 1024;

FT_Library Library() {
    static FT_Library library = nullptr;
    static std::once_flag once;
    // A failed start is remembered as null and not tried again, so callers test the result each
    // time.
    std::call_once(once, [] {
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    });
    return library;
}

// The font file, mapped once for every face: each face opening the file itself would map it
// again, and the pages its glyphs touch would count once per face.
struct GdiFontFile {
    const FT_Byte* bytes = nullptr;
    FT_Long size = 0;
};

const GdiFontFile& FontFile() {
    static GdiFontFile file;
    static std::once_flag once;
    std::call_once(once, [] {
        int fd = open(kFontFile, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat info {};
        if (fstat(fd, &info) == 0 && info.st_size > 0) {
            // FreeType reads a memory face straight from these bytes without copying them, so the
            // mapping has to outlive every face and is kept for the life of the process.
            void* mapped = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (mapped != MAP_FAILED) {
                file.bytes = static_cast<const FT_Byte*>(mapped);
                file.size = FT_Long(info.st_size);
            }
        }
        // The mapping stays valid after its descriptor is closed. If any step above failed, bytes
        // stays null and CreateFontA reports it.
        close(fd);
    });
    return file;
}

// FreeType faces are not safe to use from two threads at once; fonts live on the main thread,
// but nothing stops a test from making two.
std::mutex& FaceLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

struct GdiFont {
    FT_Face face = nullptr;
    int32_t size = 0;
    int32_t weight = 0;
    bool italic = false;
    int32_t half = 0;     // advance of a single-byte character
    int32_t ascent = 0;   // baseline below the cell top
    FT_Fixed halfScale = 0x10000;  // 16.16 horizontal scales that fit the face into the cells
    FT_Fixed fullScale = 0x10000;
};

struct GdiBitmap {
    int32_t width = 0;
    int32_t height = 0;
    // Rows run top to bottom, width pixels each, with no padding. CreateDIBSection hands out the
    // address of this storage, so the vector must not be resized afterwards.
    std::vector<uint32_t> pixels;
};

struct GdiDC {
    // Font and bitmap are borrowed: DeleteDC frees neither, and both must stay alive while they
    // are selected and used.
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    uint32_t textColor = 0x000000;
    uint32_t bkColor = 0xFFFFFF;
};

namespace {

// Only ever narrows. For a 6-pixel cell the limit is 384 units of 1/64 pixel; an advance of 448
// gives 384/448, about 0.857 in 16.16, while 384 or less keeps the scale at 1. A character that
// cannot be loaded also leaves it at 1.
FT_Fixed FitScale(FT_Face face, FT_ULong code, int32_t cell) {
    if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) != 0) return 0x10000;
    FT_Pos advance = face->glyph->advance.x;  // 26.6
    if (advance <= cell * 64) return 0x10000;
    return FT_DivFix(cell * 64, advance);
}

// One character starting at text[i]: its Unicode code point and its byte length.
uint32_t DecodeChar(const char* text, int32_t count, int32_t i, int32_t* length) {
    // Plain char may be signed, which would make lead bytes negative and let them pass the ASCII
    // test below.
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
        *length = 1;
        return c;
    }
    // The stray byte takes a half-width cell, which is also what GetTextExtentPoint32A counts for
    // it.
    if (i + 1 >= count) {  // a lead byte without its trail byte
        *length = 1;
        return '?';
    }
    *length = 2;
    std::u16string wide = GbkToUtf16(std::string_view(text + i, 2));
    // A pair that does not convert to exactly one UTF-16 unit, or converts to a question mark,
    // becomes U+FFFD. The length stays 2, so it still fills a full-width cell.
    if (wide.size() != 1 || wide[0] == u'?') return 0xFFFD;
    return wide[0];
}

uint32_t Channel(uint32_t color, int shift) { return (color >> shift) & 0xFF; }

// GDI colours are 0x00BBGGRR, DIB pixels 0x00RRGGBB.
uint32_t BlendPixel(uint32_t bk, uint32_t text, uint32_t coverage) {
    // Adding 127 rounds to the nearest value, and the ends are exact: coverage 0 gives bk, 255
    // gives text. From 0 to 255 at coverage 128 the result is (32640 + 127) / 255 = 128.
    auto mix = [&](int shift) { return (Channel(bk, shift) * (255 - coverage) + Channel(text, shift) * coverage + 127) / 255; };
    return mix(0) << 16 | mix(8) << 8 | mix(16);
}

}  // namespace

HDC CreateCompatibleDC(HDC) {
    if (Library() == nullptr) return nullptr;
    return new GdiDC;
}

bool DeleteDC(HDC dc) {
    delete dc;
    return dc != nullptr;
}

HFONT CreateFontA(int32_t height, int32_t weight, bool italic, const char* faceGbk) {
    int32_t size = height < 0 ? -height : height;
    if (faceGbk == nullptr || size <= 0 || size > kMaxFontSize || Library() == nullptr) return nullptr;
    // FreeType needs the creation and release of faces on one library to be serialised, so
    // DeleteFont takes the same lock.
    std::lock_guard<std::mutex> guard(FaceLock());
    FT_Face face = nullptr;
    const GdiFontFile& file = FontFile();
    if (file.bytes == nullptr || FT_New_Memory_Face(Library(), file.bytes, file.size, kFontFaceIndex, &face) != 0)
        return nullptr;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto* font = new GdiFont;
    font->face = face;
    font->size = size;
    font->weight = weight;
    font->italic = italic;
    // Size 12 gives a half cell of 6, an ascent of 10 and so a descent of 2. The max keeps size 1
    // from getting a zero-width cell.
    font->half = std::max(1, size / 2);
    font->ascent = size - size / 6;
    // One digit and one ideograph stand for their whole width class. They are measured while the
    // new face has no transform set, since a transform would change the advance.
    font->halfScale = FitScale(face, '0', font->half);
    font->fullScale = FitScale(face, 0x4E2D, size);
    return font;
}

bool DeleteFont(HFONT font) {
    if (font == nullptr) return false;
    std::lock_guard<std::mutex> guard(FaceLock());
    FT_Done_Face(font->face);
    delete font;
    return true;
}

HBITMAP CreateDIBSection(HDC, int32_t width, int32_t height, void** bits) {
    // Only top-down bitmaps are asked for; a bottom-up one would need flipped rows everywhere.
    if (width <= 0 || height >= 0 || height < -16384 || width > 16384) return nullptr;
    auto* bitmap = new GdiBitmap;
    bitmap->width = width;
    bitmap->height = -height;
    bitmap->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(-height), 0);
    // The caller writes and reads pixels directly through this pointer, which is valid until
    // DeleteBitmap.
    if (bits != nullptr) *bits = bitmap->pixels.data();
    return bitmap;
}

bool DeleteBitmap(HBITMAP bitmap) {
    delete bitmap;
    return bitmap != nullptr;
}

HFONT SelectFont(HDC dc, HFONT font) {
    if (dc == nullptr) return nullptr;
    HFONT old = dc->font;
    dc->font = font;
    return old;
}

HBITMAP SelectBitmap(HDC dc, HBITMAP bitmap) {
    if (dc == nullptr) return nullptr;
    HBITMAP old = dc->bitmap;
    dc->bitmap = bitmap;
    return old;
}

bool GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
    if (dc == nullptr || dc->font == nullptr || metrics == nullptr) return false;
    const GdiFont& f = *dc->font;
    metrics->tmHeight = f.size;
    metrics->tmAscent = f.ascent;
    metrics->tmDescent = f.size - f.ascent;
    metrics->tmAveCharWidth = f.half;
    metrics->tmMaxCharWidth = f.size;
    metrics->tmWeight = f.weight;
    metrics->tmItalic = f.italic ? 1 : 0;
    return true;
}

bool GetCharWidthA(HDC dc, uint32_t first, uint32_t last, int32_t* widths) {
    if (dc == nullptr || dc->font == nullptr || widths == nullptr || last < first || last > 255) return false;
    // The caller provides last - first + 1 entries. Bytes from 0x80 up get the half width too, as
    // if each stood alone.
    for (uint32_t c = first; c <= last; ++c) widths[c - first] = dc->font->half;
    return true;
}

bool GetTextExtentPoint32A(HDC dc, const char* text, int32_t count, SIZE* size) {
    if (dc == nullptr || dc->font == nullptr || size == nullptr || count < 0 || (text == nullptr && count > 0)) {
        return false;
    }
    int32_t width = 0;
    for (int32_t i = 0; i < count;) {
        // This must split the text exactly as DecodeChar does, or measured and drawn widths would
        // differ. At size 12, one ASCII byte followed by a two-byte character gives 6 + 12 = 18.
        bool pair = static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < count;
        width += pair ? dc->font->size : dc->font->half;
        i += pair ? 2 : 1;
    }
    size->cx = width;
    size->cy = dc->font->size;
    return true;
}

uint32_t SetTextColor(HDC dc, uint32_t color) {
    if (dc == nullptr) return 0xFFFFFFFF;
    uint32_t old = dc->textColor;
    // Dropping the top byte keeps stored colours distinct from 0xFFFFFFFF, the failure result.
    dc->textColor = color & 0xFFFFFF;
    return old;
}

uint32_t SetBkColor(HDC dc, uint32_t color) {
    if (dc == nullptr) return 0xFFFFFFFF;
    uint32_t old = dc->bkColor;
    dc->bkColor = color & 0xFFFFFF;
    return old;
}

bool FillRect(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color) {
    if (dc == nullptr || dc->bitmap == nullptr) return false;
    GdiBitmap& b = *dc->bitmap;
    // Blending a colour with itself changes nothing but the channel order, from GDI's to the
    // bitmap's.
    uint32_t pixel = BlendPixel(color, color, 0);
    // An empty, reversed or fully outside rectangle runs no iterations and still counts as
    // success.
    for (int32_t y = std::max(0, y0); y < std::min(b.height, y1); ++y) {
        for (int32_t x = std::max(0, x0); x < std::min(b.width, x1); ++x) {
            b.pixels[static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)] = pixel;
        }
    }
    return true;
}

bool TextOutA(HDC dc, int32_t x, int32_t y, const char* text, int32_t count) {
    if (dc == nullptr || dc->font == nullptr || dc->bitmap == nullptr || count < 0 || (text == nullptr && count > 0)) {
        return false;
    }
    GdiFont& f = *dc->font;
    GdiBitmap& b = *dc->bitmap;
    // Held for the whole string, because the transform and the glyph slot belong to the face and
    // each character overwrites them.
    std::lock_guard<std::mutex> guard(FaceLock());
    int32_t penX = x;
    for (int32_t i = 0; i < count;) {
        int32_t length = 1;
        uint32_t code = DecodeChar(text, count, i, &length);
        i += length;
        // The pen moves by the cell, not by the glyph's own advance, so every path below adds the
        // same value, even when a glyph fails to load or render.
        int32_t advance = length == 2 ? f.size : f.half;
        // Spaces and control characters only move the pen; their cells are not painted with the
        // background colour.
        if (code <= 0x20 || code == 0x7F) {
            penX += advance;
            continue;
        }
        FT_Matrix matrix;
        matrix.xx = length == 2 ? f.fullScale : f.halfScale;
        matrix.xy = f.italic ? 0x10000 / 5 : 0;  // slant by a fifth of the height
        matrix.yx = 0;
        matrix.yy = 0x10000;
        // FreeType applies the transform while loading, so it has to be set before FT_Load_Char,
        // and again for each character as the scale depends on its width class.
        FT_Set_Transform(f.face, &matrix, nullptr);
        if (FT_Load_Char(f.face, code, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) {
            penX += advance;
            continue;
        }
        FT_GlyphSlot slot = f.face->glyph;
        if (f.weight >= 600 && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            // The strength is in 1/64 pixel: size / 16 pixels, but at least half a pixel. Size 12
            // gives 48, or 0.75 pixel.
            FT_Outline_Embolden(&slot->outline, std::max<FT_Pos>(32, f.size * 4));
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
            penX += advance;
            continue;
        }
        const FT_Bitmap& glyph = slot->bitmap;
        int32_t left = penX + slot->bitmap_left;
        // bitmap_top counts upwards from the baseline while rows count downwards. With y 0, ascent
        // 10 and bitmap_top 9, the first row lands on row 1.
        int32_t top = y + f.ascent - slot->bitmap_top;
        for (int32_t row = 0; row < static_cast<int32_t>(glyph.rows); ++row) {
            int32_t py = top + row;
            if (py < 0 || py >= b.height) continue;
            const unsigned char* src = glyph.buffer + static_cast<ptrdiff_t>(row) * glyph.pitch;
            for (int32_t col = 0; col < static_cast<int32_t>(glyph.width); ++col) {
                int32_t px = left + col;
                // Ink past the advance would spill into the next character's cell.
                if (px < penX || px >= penX + advance || px < 0 || px >= b.width || src[col] == 0) continue;
                size_t at = static_cast<size_t>(py) * static_cast<size_t>(b.width) + static_cast<size_t>(px);
                // The mix is against bkColor, not the pixel already there, so glyph edges match
                // only a bitmap filled with that colour.
                b.pixels[at] = BlendPixel(dc->bkColor, dc->textColor, src[col]);
            }
        }
        penX += advance;
    }
    // Takes the slant and scale off the face, so they do not carry over to a later load.
    FT_Set_Transform(f.face, nullptr, nullptr);
    return true;
}

}  // namespace plat
