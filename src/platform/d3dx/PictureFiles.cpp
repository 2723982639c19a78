/*
 * Turns a PNG, JPEG, TGA or BMP file held in memory into one level of 32-bit pixels. Each reader
 * takes the size from the header, tests it against the side limit and the file's length, and then
 * lets StartLevel allocate the level that the decoder fills. libpng and libjpeg leave on an error
 * by a long jump, so ReadPng and ReadJpeg own the library structs, row storage and message, while
 * the DecodeInto functions they call hold the setjmp and borrow these by reference. A false result
 * comes with a message in the error string.
 */
#include "platform/d3dx/PictureFiles.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#include <stb/stb_image.h>

namespace plat {

namespace {

// Deflate cannot pack more than about 1032 bytes into one.
constexpr uint64_t kDeflateMaxRatio = 1032;
// Progressive JPEGs have about ten scans; thousands of tiny ones only cost time.
constexpr int kJpegMaxScans = 100;

// Joined by shifts, so neither the host's byte order nor alignment matters: bytes 34 12 give
// 0x1234.
uint32_t PicLe16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t PicLe32(const uint8_t* p) { return PicLe16(p) | PicLe16(p + 2) << 16; }

bool SideInRange(uint64_t width, uint64_t height) {
    return width != 0 && height != 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

// Resets the whole picture first, so nothing of an earlier one stays. The widening to size_t comes
// before the multiplications; 640 x 480 gives 1,228,800 bytes.
void StartLevel(PictureData& out, uint32_t width, uint32_t height, bool alpha, uint32_t kind) {
    out = PictureData{};
    out.width = width;
    out.height = height;
    out.format = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    out.fileKind = kind;
    out.levels.emplace_back(size_t(width) * height * 4);
}

// --- PNG -----------------------------------------------------------------------------------------

struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t at;
};

void PngRead(png_structp png, png_bytep dest, size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // The position does not pass the size, so the subtraction cannot wrap, while adding count to
    // the position could. png_error does not return, so a short file never reaches the copy.
    if (count > source->size - source->at) png_error(png, "file is truncated");
    std::memcpy(dest, source->data + source->at, count);
    source->at += count;
}

// libpng requires that this handler does not return. The text goes into the string that ReadPng
// registered, then control lands at the setjmp in PngDecodeInto.
void PngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message ? message : "PNG error";
    png_longjmp(png, 1);
}

// Warnings are dropped and decoding goes on; without a handler libpng would print them to stderr.
void PngWarning(png_structp, png_const_charp) {}

// Everything between setjmp and the end lives outside this frame, so the jump skips no destructor.
bool PngDecodeInto(png_structp png, png_infop info, size_t fileSize, PictureData& out,
                   std::vector<png_bytep>& rows, std::string& error) {
    // The first pass returns zero and goes on. An error in a libpng call below comes back here
    // with 1, the message already stored by PngError.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_read_info(png, info);
    const uint32_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    // Asked for before the transforms are set, so this is the row size as the file stores it,
    // which the ratio test below needs.
    const uint64_t rowBytes = png_get_rowbytes(png, info);
    if (!SideInRange(width, height)) {
        error = "picture size is out of range";
        return false;
    }
    // A filter byte precedes each row, hence the + 1. An 8-bit RGB picture of 1000 x 1000 unpacks
    // to 3,001,000 bytes, so a file under 2908 bytes is refused.
    if (uint64_t(height) * (rowBytes + 1) > fileSize * kDeflateMaxRatio) {
        error = "picture is larger than its file could hold";
        return false;
    }
    const int colourType = png_get_color_type(png, info);
    // A tRNS chunk gives transparency to pictures whose colour type has no alpha; png_set_expand
    // turns it into an alpha channel.
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    // From here the transforms bring the colour types to four bytes a pixel: palettes, small greys
    // and tRNS are expanded, 16-bit samples cut to 8, grey spread over three channels, red and
    // blue swapped, and a missing alpha filled with 0xFF. An opaque palette index thus ends as B,
    // G, R, 0xFF.
    png_set_expand(png);
    png_set_strip_16(png);
    if (!(colourType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // libpng writes this many bytes through each row pointer, so any other size would not match
    // the rows laid out in the level.
    if (png_get_rowbytes(png, info) != size_t(width) * 4) {
        error = "PNG pixel layout is not supported";
        return false;
    }
    StartLevel(out, width, height, alpha, PICTURE_PNG);
    // The pointers lead into the level's own storage, so the level must not be resized until
    // png_read_image is done.
    rows.resize(height);
    for (uint32_t y = 0; y < height; ++y) rows[y] = out.levels[0].data() + size_t(y) * width * 4;
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so a file cut off after its pixels fails too.
    png_read_end(png, nullptr);
    return true;
}

// --- JPEG ----------------------------------------------------------------------------------------

struct JpegErrors {
    // Must stay the first member: libjpeg keeps a pointer to it in info->err, and the handlers
    // cast that back to JpegErrors.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The text is formatted into the plain array, which outlives the jump; JpegDecodeInto copies it to
// the string afterwards.
[[noreturn]] void JpegFail(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    errors->base.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// A warning is damaged data (a cut-off file, a broken entropy stream): the picture is refused.
void JpegMessage(j_common_ptr info, int level) {
    // Levels of zero and above are trace messages and are ignored.
    if (level < 0) JpegFail(info);
}

void JpegProgress(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kJpegMaxScans) {
        std::snprintf(reinterpret_cast<JpegErrors*>(info->err)->message, JMSG_LENGTH_MAX, "too many JPEG scans");
        std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
    }
}

bool JpegDecodeInto(jpeg_decompress_struct& info, JpegErrors& errors, const uint8_t* data, size_t size,
                    PictureData& out, std::vector<uint8_t>& row, std::string& error) {
    // Set before jpeg_create_decompress, because that call can already fail through JpegFail.
    if (setjmp(errors.jump)) {
        error = errors.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (!SideInRange(info.image_width, info.image_height)) {
        error = "picture size is out of range";
        return false;
    }
    // Every 8x8 block of a Huffman-coded picture costs at least one bit.
    const uint64_t blocks = (uint64_t(info.image_width) + 7) / 8 * ((uint64_t(info.image_height) + 7) / 8);
    // 800 x 600 has 100 x 75 = 7500 blocks, so at least 938 bytes are needed. Arithmetic coding
    // can spend less than a bit on a block, so it is exempt.
    if (!info.arith_code && blocks > uint64_t(size) * 8) {
        error = "picture is larger than its file could hold";
        return false;
    }
    // libjpeg turns YCCK into CMYK but neither into RGB, so both are read as four inks and mixed
    // in the loop below.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    const uint32_t width = info.output_width, height = info.output_height;
    StartLevel(out, width, height, false, PICTURE_JPG);
    row.resize(size_t(width) * 4);
    while (info.output_scanline < height) {
        uint8_t* dest = out.levels[0].data() + size_t(info.output_scanline) * width * 4;
        // CMYK lines pass through the spare row; others are decoded straight into the picture.
        JSAMPROW target = cmyk ? row.data() : dest;
        if (jpeg_read_scanlines(&info, &target, 1) != 1) break;
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = dest + size_t(x) * 4;
            if (cmyk) {
                // Adobe writes the inks inverted: a channel is ink x black / 255.
                const uint8_t* s = row.data() + size_t(x) * 4;
                // Inks 200, 100, 50 with black 128 give blue 25, green 50 and red 100.
                p[0] = uint8_t(s[2] * s[3] / 255);
                p[1] = uint8_t(s[1] * s[3] / 255);
                p[2] = uint8_t(s[0] * s[3] / 255);
            }
            // The library leaves the value of the X byte open, and the ink branch does not write
            // it.
            p[3] = 0xFF;
        }
    }
    // Fails through the error handler if the loop stopped before the last scanline.
    jpeg_finish_decompress(&info);
    return true;
}

// --- TGA and BMP ---------------------------------------------------------------------------------

// Whether the file can hold the pixels its header promises (a cut-off header cannot).
bool TgaFits(const uint8_t* d, size_t size) {
    if (size < 18) return false;
    const uint32_t type = d[2], bits = d[16];
    const uint64_t width = PicLe16(d + 12), height = PicLe16(d + 14);
    // Map entries take whole bytes: 256 entries of 24 bits are 768 bytes, and 15-bit entries take
    // two each.
    const uint64_t mapBytes = d[1] ? uint64_t(PicLe16(d + 5)) * ((d[7] + 7) / 8) : 0;
    const uint64_t start = 18 + uint64_t(d[0]) + mapBytes;
    const uint64_t pixelBytes = (bits + 7) / 8, pixels = width * height;
    if (start > size) return false;
    const uint64_t available = size - start;
    // A run packet of one byte and one pixel stands for up to 128 pixels.
    const uint64_t needed = type >= 9 ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
    // At 256 x 256 and 24 bits, raw pixels need 196,608 bytes, but run-length data may need just
    // 512 packets of 4 bytes, 2048 in all.
    return needed <= available;
}

bool BmpFits(const uint8_t* d, size_t size) {
    // The furthest field read, the bit count of the longer header, ends at byte 30.
    if (size < 30) return false;
    const uint32_t headerSize = PicLe32(d + 14), offset = PicLe32(d + 10);
    int64_t width, height;
    uint32_t bits;
    if (headerSize == 12) {
        width = PicLe16(d + 18);
        height = PicLe16(d + 20);
        bits = PicLe16(d + 24);
    } else {
        width = int32_t(PicLe32(d + 18));
        height = int32_t(PicLe32(d + 22));
        bits = PicLe16(d + 28);
    }
    // A negative height marks rows stored top down. In 64 bits even the lowest 32-bit value can be
    // negated.
    if (height < 0) height = -height;
    // There is no sum to make from such values, and a height of zero would wrap height - 1; the
    // verdict is left to stb_image.
    if (width <= 0 || height == 0 || bits == 0) return true;
    // Rows are padded to four bytes, but the last is counted without padding, so a file ending at
    // its last pixel passes. Width 5 at 24 bits gives a stride of 16 and a last row of 15; three
    // rows need 47 bytes.
    const uint64_t stride = (uint64_t(width) * bits + 31) / 32 * 4;
    const uint64_t lastRow = (uint64_t(width) * bits + 7) / 8;
    return offset <= size && uint64_t(height - 1) * stride + lastRow <= size - offset;
}

}  // namespace

bool ReadPng(const uint8_t* data, size_t size, PictureData& out, std::string& error) {
    PngSource source{data, size, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Covers both failures, as info stays null when png is null. The message is set last, over
    // anything PngError stored.
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "PNG reader could not start";
        return false;
    }
    png_set_read_fn(png, &source, PngRead);
    std::vector<png_bytep> rows;
    const bool ok = PngDecodeInto(png, info, size, out, rows, error);
    png_destroy_read_struct(&png, &info, nullptr);
    // A failure can come after StartLevel, so a half-filled picture is thrown away.
    if (!ok) out = PictureData{};
    return ok;
}

bool ReadJpeg(const uint8_t* data, size_t size, PictureData& out, std::string& error) {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    // Fills the whole handler table, so the two replacements must follow it.
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JpegFail;
    errors.base.emit_message = JpegMessage;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = JpegProgress;
    info.progress = &progress;
    std::vector<uint8_t> row;
    const bool ok = JpegDecodeInto(info, errors, data, size, out, row, error);
    // Runs after success and failure alike; the zeroed struct lets it cope with a create call that
    // failed early.
    jpeg_destroy_decompress(&info);
    if (!ok) out = PictureData{};
    return ok;
}

bool ReadTgaOrBmp(const uint8_t* data, size_t size, PictureData& out, std::string& error) {
    // stb_image takes the length as an int.
    if (size > 0x7FFFFFFF) {
        error = "picture file is too large";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, int(size), &w, &h, &channels)) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "unknown picture format";
        return false;
    }
    // Just the TGA and BMP decoders are compiled in, so a picture without the BM mark is taken as
    // TGA.
    const bool bmp = size >= 2 && data[0] == 'B' && data[1] == 'M';
    if (!SideInRange(uint32_t(w), uint32_t(h)) || w < 0 || h < 0) {
        error = "picture size is out of range";
        return false;
    }
    if (!(bmp ? BmpFits(data, size) : TgaFits(data, size))) {
        error = "picture is larger than its file could hold";
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
    if (!pixels) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "picture could not be decoded";
        return false;
    }
    // The load was asked for four channels, but this count still tells what the file had: 2 is
    // grey with alpha, 4 is colour with alpha.
    const bool alpha = channels == 2 || channels == 4;
    StartLevel(out, uint32_t(w), uint32_t(h), alpha, bmp ? PICTURE_BMP : PICTURE_TGA);
    std::vector<uint8_t>& level = out.levels[0];
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        const stbi_uc* p = pixels + i * 4;
        // stb_image delivers R, G, B, A, so red and blue change places.
        level[i * 4 + 0] = p[2];
        level[i * 4 + 1] = p[1];
        level[i * 4 + 2] = p[0];
        level[i * 4 + 3] = alpha ? p[3] : 0xFF;
    }
    stbi_image_free(pixels);
    return true;
}

}  // namespace plat
