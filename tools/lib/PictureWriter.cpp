/*
 * Makes pixel vectors and encodes them as complete picture files held in strings. PNG, JPEG and
 * TGA go through ToRgba to stb's writers, which hand their output to AppendToString; BMP is left
 * to the platform codec. For DDS the header is written word by word here, followed by the levels,
 * each shrunk from the previous one by Halve. The encoders expect at least width * height pixels.
 * Two stb settings are variables shared by the calls in this file and are set just before use.
 */
#include "PictureWriter.h"

#include "ByteAppend.h"

#include <algorithm>

#include <cstdlib>
#include <zlib.h>

namespace {

// The demo game and the tests write thousands of pictures: zlib at its fastest level is several
// times quicker than stb's own deflate, and the pictures read back the same.
unsigned char* CompressPngData(unsigned char* data, int length, int* outLength, int /*quality*/) {
    // compressBound gives the worst-case size, so the buffer is large enough; compress2 then
    // overwrites size with the length really used. The memory must come from malloc because stb
    // releases it with free.
    uLongf size = compressBound(uLong(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out || compress2(out, &size, data, uLong(length), Z_BEST_SPEED) != Z_OK) {
        // A null result makes stb give up without calling the output function, so EncodePng then
        // returns an empty string.
        std::free(out);
        return nullptr;
    }
    *outLength = int(size);
    return out;
}

}  // namespace

// Must be defined before the stb include below, whose implementation otherwise falls back to its
// own compressor.
#define STBIW_ZLIB_COMPRESS CompressPngData
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx/PictureCodec.h"

namespace {

// The context is the output string; appending matters because stb may deliver one file in several
// chunks.
void AppendToString(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

// Keeps the top-left pixel of each 2x2 block; nothing is averaged. An odd side drops its last
// column or row: width 5 becomes 2, read from columns 0 and 2. A side of 1 stays 1.
std::vector<uint32_t> Halve(const std::vector<uint32_t>& src, uint32_t w, uint32_t h) {
    uint32_t nw = std::max(1u, w / 2), nh = std::max(1u, h / 2);
    std::vector<uint32_t> out(size_t(nw) * nh);
    for (uint32_t y = 0; y < nh; ++y)
        for (uint32_t x = 0; x < nw; ++x)
            out[size_t(y) * nw + x] = src[size_t(std::min(y * 2, h - 1)) * w + std::min(x * 2, w - 1)];
    return out;
}

// RGB or RGBA bytes for stb's writers.
std::vector<uint8_t> ToRgba(const std::vector<uint32_t>& argb, int channels) {
    std::vector<uint8_t> bytes(argb.size() * size_t(channels));
    for (size_t i = 0; i < argb.size(); ++i) {
        uint8_t* p = bytes.data() + i * size_t(channels);
        p[0] = uint8_t(argb[i] >> 16);
        p[1] = uint8_t(argb[i] >> 8);
        p[2] = uint8_t(argb[i]);
        if (channels == 4)
            p[3] = uint8_t(argb[i] >> 24);
    }
    return bytes;
}

}  // namespace

std::vector<uint32_t> SolidPixels(uint32_t width, uint32_t height, uint32_t argb) {
    return std::vector<uint32_t>(size_t(width) * height, argb);
}

std::vector<uint32_t> DiscPixels(uint32_t size, uint32_t argb, uint32_t rim) {
    std::vector<uint32_t> out(size_t(size) * size, 0);
    // In doubled units a pixel is 2 wide, so taking 6 off the diameter makes a rim of 3 pixels.
    // For size 16 the limits are 256 and 100: in row 8, x = 2 gives 121 + 1 = 122 and is rim,
    // while x = 3 gives 81 + 1 = 82 and is filled.
    const int64_t d = size, r2 = d * d, inner2 = (d - 6) * (d - 6);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            // Distances doubled so the centre lies between pixels for even sizes.
            const int64_t dx = 2 * int64_t(x) + 1 - d, dy = 2 * int64_t(y) + 1 - d, q = dx * dx + dy * dy;
            if (q <= r2) out[size_t(y) * size + x] = q <= inner2 ? argb : rim;
        }
    return out;
}

std::vector<uint32_t> PatternPixels(uint32_t width, uint32_t height, uint32_t seed) {
    // Red and green repeat every 16 pixels, and blue, rising by one per step, tells the repeats
    // apart. With seed 1 the pixel at x = 2, y = 3 is 0xFF21300C: red 33, green 48, blue 2 + 3 + 7
    // = 12.
    std::vector<uint32_t> out(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            out[size_t(y) * width + x] = 0xFF000000u | ((x * 16 + seed) & 0xFF) << 16 | ((y * 16) & 0xFF) << 8 |
                                         ((x + y + seed * 7) & 0xFF);
    return out;
}

std::string EncodePng(const std::vector<uint32_t>& argb, uint32_t width, uint32_t height) {
    // Opaque pictures are written without an alpha channel, as most picture tools do.
    bool opaque = std::all_of(argb.begin(), argb.end(), [](uint32_t c) { return (c >> 24) == 0xFF; });
    int channels = opaque ? 3 : 4;
    std::vector<uint8_t> bytes = ToRgba(argb, channels);
    std::string out;
    // One row filter ("up") instead of trying all five on every row: the tests' pictures are flat
    // fills and simple patterns that it packs about as small, at a fifth of the encoding time.
    [[maybe_unused]] static const bool upFilterSet = (stbi_write_force_png_filter = 2, true);
    stbi_write_png_to_func(AppendToString, &out, int(width), int(height), channels, bytes.data(),
                           int(width) * channels);
    return out;
}

std::string EncodeJpg(const std::vector<uint32_t>& argb, uint32_t width, uint32_t height) {
    std::vector<uint8_t> bytes = ToRgba(argb, 3);
    std::string out;
    stbi_write_jpg_to_func(AppendToString, &out, int(width), int(height), 3, bytes.data(), 95);
    return out;
}

std::string EncodeTga(const std::vector<uint32_t>& argb, uint32_t width, uint32_t height) {
    std::vector<uint8_t> bytes = ToRgba(argb, 4);
    std::string out;
    // stb run-length packs TGA by default; zero gives plain pixels.
    stbi_write_tga_with_rle = 0;
    stbi_write_tga_to_func(AppendToString, &out, int(width), int(height), 4, bytes.data());
    return out;
}

std::string EncodeBmp(const std::vector<uint32_t>& argb, uint32_t width, uint32_t height, uint16_t bitCount) {
    const std::vector<uint8_t> bytes = plat::EncodeBmpBytes(argb, width, height, bitCount);
    return std::string(bytes.begin(), bytes.end());
}

std::string EncodeDds(const std::vector<uint32_t>& argb, uint32_t width, uint32_t height, const DdsOptions& options) {
    plat::D3DFORMAT format = options.format;
    bool compressed = plat::IsCompressedFormat(format);
    std::string out = "DDS ";
    AppendLe32(out, 124);
    // caps | height | width | pixel format, then pitch or linear size, and the level count
    AppendLe32(out, 0x1 | 0x2 | 0x4 | 0x1000 | (compressed ? 0x80000 : 0x8) | (options.mipLevels > 1 ? 0x20000 : 0));
    AppendLe32(out, height);
    AppendLe32(out, width);
    // The size of the whole top level for block-compressed formats, the bytes of one row for the
    // others.
    AppendLe32(out, compressed ? uint32_t(plat::LevelBytes(format, width, height)) : plat::RowPitch(format, width));
    AppendLe32(out, 0);
    AppendLe32(out, options.mipLevels);
    AppendLe32(out, options.imageWidth);   // reserved word 0: the picture's own width
    AppendLe32(out, options.imageHeight);  // reserved word 1: its height
    for (int i = 2; i < 11; ++i)
        AppendLe32(out, 0);
    // pixel format record
    AppendLe32(out, 32);
    if (compressed) {
        AppendLe32(out, 0x4);
        // Direct3D's DXT format values are themselves the four-character codes a DDS header
        // expects. The five zeros after it stand for the bit count and the channel masks, which do
        // not apply here.
        AppendLe32(out, uint32_t(format));
        for (int i = 0; i < 5; ++i)
            AppendLe32(out, 0);
    } else {
        uint32_t bits = plat::BytesPerPixel(format) * 8;
        bool alpha = format == plat::D3DFMT_A8R8G8B8;
        AppendLe32(out, 0x40 | (alpha ? 0x1 : 0));
        AppendLe32(out, 0);
        AppendLe32(out, bits);
        if (format == plat::D3DFMT_R5G6B5) {
            AppendLe32(out, 0xF800), AppendLe32(out, 0x7E0), AppendLe32(out, 0x1F), AppendLe32(out, 0);
        } else {
            AppendLe32(out, 0xFF0000), AppendLe32(out, 0xFF00), AppendLe32(out, 0xFF), AppendLe32(out, alpha ? 0xFF000000u : 0);
        }
    }
    AppendLe32(out, 0x1000 | (options.mipLevels > 1 ? 0x400008 : 0));
    for (int i = 0; i < 4; ++i)
        AppendLe32(out, 0);

    std::vector<uint32_t> level = argb;
    uint32_t w = width, h = height;
    // At least one level is written, even for mipLevels 0. Halve needs the old size, so w and h
    // shrink only after it: 8x4 with three levels gives 8x4, 4x2 and 2x1.
    for (uint32_t i = 0; i < std::max(1u, options.mipLevels); ++i) {
        std::vector<uint8_t> bytes = plat::ArgbToLevel(format, level.data(), w, h);
        out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        level = Halve(level, w, h);
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    return out;
}
