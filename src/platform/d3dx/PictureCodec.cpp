/*
 * Recognises a picture file in memory and turns it into levels of pixel data, and converts such
 * levels to and from 0xAARRGGBB pixels. DecodePicture looks at the first bytes and hands the file
 * to a reader; the DDS reader here copies the stored levels without decoding them. Conversion is a
 * separate step: LevelToArgb and ArgbToLevel send block formats to the DXT routines and go pixel
 * by pixel for the others. No state is kept between calls.
 */
#include "platform/d3dx/PictureCodec.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx/PictureFiles.h"

#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include <stb/stb_dxt.h>

namespace plat {

namespace {

// Builds the value low byte first, whatever the machine's byte order or the alignment of `p`.
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint32_t Get16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

constexpr size_t kDdsHeaderBytes = 128;  // magic + 124-byte header
constexpr uint32_t kDdsdMipMapCount = 0x20000;
constexpr uint32_t kDdpfAlphaPixels = 0x1;
constexpr uint32_t kDdpfFourCC = 0x4;
constexpr uint32_t kDdpfRgb = 0x40;
constexpr uint32_t kDdpfLuminance = 0x20000;
constexpr uint32_t kDdpfAlpha = 0x2;

// The plain format whose bit layout the DDS pixel format describes; UNKNOWN when none does.
D3DFORMAT PlainFormatOf(uint32_t flags, uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    bool alpha = (flags & kDdpfAlphaPixels) != 0;
    if (flags & kDdpfRgb) {
        // Colour masks must match exactly. If alpha is not flagged or its mask differs, the format
        // with an unused top byte is chosen, so those bits are not taken for transparency.
        if (bits == 32 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF)
            return alpha && a == 0xFF000000u ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
        if (bits == 24 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF)
            return D3DFMT_R8G8B8;
        if (bits == 16 && r == 0xF800 && g == 0x7E0 && b == 0x1F)
            return D3DFMT_R5G6B5;
        if (bits == 16 && r == 0x7C00 && g == 0x3E0 && b == 0x1F)
            return alpha && a == 0x8000 ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;
        // Unlike the cases above there is no variant without alpha: such a file ends as UNKNOWN
        // and is refused.
        if (bits == 16 && r == 0xF00 && g == 0xF0 && b == 0xF && alpha && a == 0xF000)
            return D3DFMT_A4R4G4B4;
        return D3DFMT_UNKNOWN;
    }
    if ((flags & kDdpfLuminance) && bits == 8 && r == 0xFF)
        return D3DFMT_L8;
    if ((flags & kDdpfAlpha) && bits == 8 && a == 0xFF)
        return D3DFMT_A8;
    return D3DFMT_UNKNOWN;
}

// Repeats the top bits in the low ones so the full range is reached: 31 becomes 248 | 7 = 255,
// where a plain shift would stop at 248.
uint32_t Expand5(uint32_t v) { return (v << 3) | (v >> 2); }
uint32_t Expand6(uint32_t v) { return (v << 2) | (v >> 4); }

void Colour565(uint32_t c, uint32_t rgb[3]) {
    rgb[0] = Expand5(c >> 11);
    rgb[1] = Expand6((c >> 5) & 0x3F);
    rgb[2] = Expand5(c & 0x1F);
}

// The colour half of a block; `fourColours` is forced for DXT3/5, whose blocks never use the
// three-colour mode.
void DecodeColourBlock(const uint8_t* block, bool fourColours, uint32_t argb[16]) {
    uint32_t c0 = Get16(block), c1 = Get16(block + 2);
    uint32_t p[4][3];
    Colour565(c0, p[0]);
    Colour565(c1, p[1]);
    uint32_t alpha[4] = {255, 255, 255, 255};
    // The order of the two stored colours selects the mode. With c0 larger, channels of 255 and 0
    // give 170 and 85 in between; otherwise there is one midpoint, and entry 3 is transparent
    // black.
    if (fourColours || c0 > c1) {
        for (int k = 0; k < 3; ++k) {
            p[2][k] = (2 * p[0][k] + p[1][k]) / 3;
            p[3][k] = (p[0][k] + 2 * p[1][k]) / 3;
        }
    } else {
        for (int k = 0; k < 3; ++k) {
            p[2][k] = (p[0][k] + p[1][k]) / 2;
            p[3][k] = 0;
        }
        alpha[3] = 0;
    }
    // Two bits per pixel, the first pixel in the lowest bits.
    uint32_t indices = Get32(block + 4);
    for (int i = 0; i < 16; ++i) {
        uint32_t s = (indices >> (2 * i)) & 3;
        argb[i] = alpha[s] << 24 | p[s][0] << 16 | p[s][1] << 8 | p[s][2];
    }
}

void SetAlpha(uint32_t& pixel, uint32_t alpha) { pixel = (pixel & 0x00FFFFFFu) | alpha << 24; }

}  // namespace

// Block formats count whole block rows, so a 5 pixel high level takes two and a 1 pixel high level
// still takes one.
size_t LevelBytes(D3DFORMAT format, uint32_t width, uint32_t height) {
    if (IsCompressedFormat(format))
        return size_t(RowPitch(format, width)) * std::max(1u, (height + 3) / 4);
    return size_t(width) * BytesPerPixel(format) * height;
}

void DecodeDxtBlock(D3DFORMAT format, const uint8_t* block, uint32_t argb[16]) {
    if (format == D3DFMT_DXT1) {
        DecodeColourBlock(block, false, argb);
        return;
    }
    // DXT3 and DXT5 blocks hold 8 bytes of alpha before the colour half. Colours are decoded first
    // because SetAlpha then replaces the opaque alpha they come with.
    DecodeColourBlock(block + 8, true, argb);
    if (format == D3DFMT_DXT3) {
        for (int i = 0; i < 16; ++i) {
            // Two pixels share a byte, the even one in the low half. Multiplying by 17 spreads
            // 0..15 over 0..255.
            uint32_t nibble = (block[i / 2] >> (4 * (i & 1))) & 0xF;
            SetAlpha(argb[i], nibble * 17);
        }
        return;
    }
    uint32_t a[8];
    a[0] = block[0];
    a[1] = block[1];
    // As with the colours, the order of the end values picks the mode. 255 and 0 give six steps
    // between them, the first (6 * 255) / 7 = 218; the other order gives four steps plus exact 0
    // and 255.
    if (a[0] > a[1]) {
        for (uint32_t k = 1; k < 7; ++k)
            a[k + 1] = ((7 - k) * a[0] + k * a[1]) / 7;
    } else {
        for (uint32_t k = 1; k < 5; ++k)
            a[k + 1] = ((5 - k) * a[0] + k * a[1]) / 5;
        a[6] = 0;
        a[7] = 255;
    }
    // The 16 three-bit selectors fill 48 bits and cross byte borders, so the six bytes are joined
    // before any is taken out.
    uint64_t bits = 0;
    for (int k = 0; k < 6; ++k)
        bits |= uint64_t(block[2 + k]) << (8 * k);
    for (int i = 0; i < 16; ++i)
        SetAlpha(argb[i], a[(bits >> (3 * i)) & 7]);
}

bool DecompressDxt(D3DFORMAT format, const uint8_t* blocks, size_t size, uint32_t width, uint32_t height,
                   std::vector<uint32_t>& argb) {
    // The size check covers the whole level up front, so the loops below need no checks on the
    // block data.
    if (!IsCompressedFormat(format) || size < LevelBytes(format, width, height))
        return false;
    size_t blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
    uint32_t blocksWide = std::max(1u, (width + 3) / 4), blocksHigh = std::max(1u, (height + 3) / 4);
    argb.assign(size_t(width) * height, 0);
    uint32_t block[16];
    for (uint32_t by = 0; by < blocksHigh; ++by) {
        for (uint32_t bx = 0; bx < blocksWide; ++bx) {
            DecodeDxtBlock(format, blocks + (size_t(by) * blocksWide + bx) * blockBytes, block);
            // Edge blocks are cut to the picture: at 5 pixels wide, the second block gives one
            // column.
            for (uint32_t y = 0; y < 4 && by * 4 + y < height; ++y)
                for (uint32_t x = 0; x < 4 && bx * 4 + x < width; ++x)
                    argb[size_t(by * 4 + y) * width + bx * 4 + x] = block[y * 4 + x];
        }
    }
    return true;
}

std::vector<uint8_t> CompressDxt(D3DFORMAT format, const uint32_t* argb, uint32_t width, uint32_t height) {
    std::vector<uint8_t> out(LevelBytes(format, width, height));
    if (!IsCompressedFormat(format))
        return {};
    size_t blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
    uint32_t blocksWide = std::max(1u, (width + 3) / 4), blocksHigh = std::max(1u, (height + 3) / 4);
    for (uint32_t by = 0; by < blocksHigh; ++by) {
        for (uint32_t bx = 0; bx < blocksWide; ++bx) {
            // stb wants RGBA bytes; pixels outside the picture repeat its last row and column.
            uint8_t rgba[64];
            uint32_t src[16];
            for (uint32_t y = 0; y < 4; ++y) {
                for (uint32_t x = 0; x < 4; ++x) {
                    uint32_t sx = std::min(bx * 4 + x, width - 1), sy = std::min(by * 4 + y, height - 1);
                    uint32_t c = argb[size_t(sy) * width + sx];
                    src[y * 4 + x] = c;
                    uint8_t* p = rgba + (y * 4 + x) * 4;
                    p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = uint8_t(c >> 24);
                }
            }
            uint8_t* dest = out.data() + (size_t(by) * blocksWide + bx) * blockBytes;
            if (format == D3DFMT_DXT3) {
                for (int i = 0; i < 16; ++i) {
                    // Rounds 0..255 to the nearest of 16 steps: alpha 128 becomes (1920 + 127) /
                    // 255 = 8. The OR below relies on `out` starting as zeros.
                    uint32_t nibble = ((src[i] >> 24) * 15 + 127) / 255;
                    dest[i / 2] = uint8_t(dest[i / 2] | nibble << (4 * (i & 1)));
                }
                stb_compress_dxt_block(dest + 8, rgba, 0, STB_DXT_HIGHQUAL);
            } else {
                // For DXT5, stb writes the alpha half and the colour half, 16 bytes; for DXT1,
                // just the 8 colour bytes.
                stb_compress_dxt_block(dest, rgba, format == D3DFMT_DXT5 ? 1 : 0, STB_DXT_HIGHQUAL);
            }
        }
    }
    return out;
}

bool LevelToArgb(D3DFORMAT format, const uint8_t* bytes, size_t size, uint32_t width, uint32_t height,
                 std::vector<uint32_t>& argb) {
    if (IsCompressedFormat(format))
        return DecompressDxt(format, bytes, size, width, height, argb);
    uint32_t bpp = BytesPerPixel(format);
    // A zero pixel size marks a format that can't be read, and `argb` is then left as it was.
    if (bpp == 0 || size < LevelBytes(format, width, height))
        return false;
    argb.resize(size_t(width) * height);
    for (size_t i = 0; i < argb.size(); ++i)
        argb[i] = ReadPixelArgb(format, bytes + i * bpp);
    return true;
}

std::vector<uint8_t> ArgbToLevel(D3DFORMAT format, const uint32_t* argb, uint32_t width, uint32_t height) {
    if (IsCompressedFormat(format))
        return CompressDxt(format, argb, width, height);
    uint32_t bpp = BytesPerPixel(format);
    std::vector<uint8_t> out(size_t(width) * height * bpp);
    // With an unsupported format `bpp` is 0, `out` is empty and the loop does not run.
    for (size_t i = 0; bpp && i < size_t(width) * height; ++i)
        WritePixelArgb(format, out.data() + i * bpp, argb[i]);
    return out;
}

// `out` is reset once the header has passed every check, so an earlier refusal leaves it
// untouched.
bool ReadDds(const uint8_t* data, size_t size, PictureData& out, std::string& error) {
    if (size < kDdsHeaderBytes || std::memcmp(data, "DDS ", 4) != 0) {
        error = "DDS header is truncated";
        return false;
    }
    const uint8_t* h = data + 4;
    if (Get32(h) != 124 || Get32(h + 72) != 32) {
        error = "DDS header has wrong record sizes";
        return false;
    }
    uint32_t headerFlags = Get32(h + 4);
    uint32_t height = Get32(h + 8), width = Get32(h + 12);
    // The level count counts only where the header flags say it is set.
    uint32_t mips = (headerFlags & kDdsdMipMapCount) ? Get32(h + 24) : 1;
    uint32_t pfFlags = Get32(h + 76), fourCC = Get32(h + 80), bits = Get32(h + 84);
    // Bounding both sides here also keeps the level size products below small enough not to
    // overflow.
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        error = "DDS picture size is out of range";
        return false;
    }
    D3DFORMAT format = D3DFMT_UNKNOWN;
    if (pfFlags & kDdpfFourCC) {
        // The DXT format constants are the FourCC codes themselves, so the value can be cast
        // directly.
        if (fourCC == D3DFMT_DXT1 || fourCC == D3DFMT_DXT3 || fourCC == D3DFMT_DXT5)
            format = D3DFORMAT(fourCC);
    } else {
        format = PlainFormatOf(pfFlags, bits, Get32(h + 88), Get32(h + 92), Get32(h + 96), Get32(h + 100));
    }
    if (format == D3DFMT_UNKNOWN) {
        error = "DDS pixel format is not supported";
        return false;
    }
    uint32_t full = 1;
    // Counts the levels down to 1x1: 256x64 needs eight halvings of the longer side, so 9 levels.
    for (uint32_t w = width, hh = height; w > 1 || hh > 1; w = std::max(1u, w / 2), hh = std::max(1u, hh / 2))
        ++full;
    // A count of zero is read as the top level alone.
    if (mips == 0)
        mips = 1;
    if (mips > full) {
        error = "DDS level count exceeds the picture's chain";
        return false;
    }
    out = PictureData{};
    out.width = width;
    out.height = height;
    out.format = format;
    out.fileKind = PICTURE_DDS;
    size_t at = kDdsHeaderBytes;
    uint32_t w = width, hh = height;
    for (uint32_t level = 0; level < mips; ++level) {
        size_t bytes = LevelBytes(format, w, hh);
        // Compared by subtraction so the sum can't wrap; `at` never passes `size`, because each
        // step was checked here first. On failure the levels already copied are dropped.
        if (bytes > size - at) {
            error = "DDS pixel data is shorter than its header says";
            out.levels.clear();
            return false;
        }
        out.levels.emplace_back(data + at, data + at + bytes);
        at += bytes;
        w = std::max(1u, w / 2);
        hh = std::max(1u, hh / 2);
    }
    return true;
}

bool DecodePicture(const void* data, size_t size, PictureData& out, std::string& error) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!bytes || size == 0) {
        error = "empty picture file";
        return false;
    }
    if (size >= 4 && std::memcmp(bytes, "DDS ", 4) == 0)
        return ReadDds(bytes, size, out, error);
    if (size >= 8 && std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0)
        return ReadPng(bytes, size, out, error);
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8)
        return ReadJpeg(bytes, size, out, error);
    // TGA has no signature at its start, so this reader comes last and gets whatever the tests
    // above did not claim.
    return ReadTgaOrBmp(bytes, size, out, error);
}

}  // namespace plat
