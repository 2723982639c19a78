/*
 * Tests the path from picture bytes to a texture: single DXT blocks, whole DXT images, DDS, PNG,
 * BMP, TGA and JPEG files, and at the end texture creation from memory. Inputs are either built
 * byte by byte or made by the fixture encoders and then damaged at known header offsets. Decoded
 * levels keep the picture's own format, so most comparisons first bring them to 0xAARRGGBB pixels.
 * Refusals matter as much as successes: a bad file has to yield false and a reason, and an
 * oversized one has to be turned down by its header.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PictureFixtures.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3dx/D3DX.h"
#include "platform/d3dx/PictureCodec.h"
#include "sound/Crc32.h"

using namespace plat;

namespace {

void Put16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// Overwrites four bytes in place, lowest byte first, as DDS headers store them. The string does
// not grow, so at + 4 must not pass its end.
void Put32(std::string& s, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        s[at + k] = char((v >> (8 * k)) & 0xFF);
}

// A colour half: two 565 end points and the 2-bit selectors of pixels 0..3 (the rest select 0).
void ColourBlock(uint8_t* p, uint32_t c0, uint32_t c1, uint32_t selectors) {
    Put16(p, c0);
    Put16(p + 2, c1);
    // Two bits a pixel, pixel 0 lowest, so this one byte covers the first row of the block.
    p[4] = uint8_t(selectors);
    p[5] = p[6] = p[7] = 0;
}

}  // namespace

TEST(DxtDecode, Dxt1FourColourBlockInterpolatesThirds) {
    uint8_t block[8];
    // The selectors 0, 1, 2, 3 pack into 0xE4. Selector 2 mixes two parts red with one part blue:
    // 2 * 255 / 3 = 170 = 0xAA and 255 / 3 = 85 = 0x55. Pixel 15 has selector 0 and so is plain
    // red.
    ColourBlock(block, 0xF800, 0x001F, 0 | 1 << 2 | 2 << 4 | 3 << 6);  // red > blue: four colours
    uint32_t px[16];
    DecodeDxtBlock(D3DFMT_DXT1, block, px);
    EXPECT_EQ(px[0], 0xFFFF0000u);
    EXPECT_EQ(px[1], 0xFF0000FFu);
    EXPECT_EQ(px[2], 0xFFAA0055u);  // (2 red + blue) / 3
    EXPECT_EQ(px[3], 0xFF5500AAu);
    EXPECT_EQ(px[15], 0xFFFF0000u);
}

TEST(DxtDecode, Dxt1ThreeColourBlockHasTransparentBlack) {
    uint8_t block[8];
    ColourBlock(block, 0x001F, 0xF800, 2 | 3 << 2);  // c0 <= c1: three colours and transparency
    uint32_t px[16];
    DecodeDxtBlock(D3DFMT_DXT1, block, px);
    // The end points are averaged with the fraction dropped: 255 / 2 gives 127 = 0x7F.
    EXPECT_EQ(px[0], 0xFF7F007Fu);  // the midpoint
    EXPECT_EQ(px[1], 0x00000000u);
}

TEST(DxtDecode, Dxt3ExplicitAlphaAndAlwaysFourColours) {
    uint8_t block[16] = {};
    block[0] = 0x5F;                            // pixel 0 alpha 15 -> 255, pixel 1 alpha 5 -> 85
    ColourBlock(block + 8, 0x001F, 0xF800, 3);  // c0 <= c1 would mean three colours in DXT1
    uint32_t px[16];
    DecodeDxtBlock(D3DFMT_DXT3, block, px);
    EXPECT_EQ(px[0], 0xFFAA0055u);  // selector 3 is (blue + 2 red) / 3, not transparent
    // A 4-bit alpha is widened by 17: 5 * 17 = 85 = 0x55. Pixel 2 has alpha 0 yet keeps its blue,
    // since alpha and colour are decoded separately.
    EXPECT_EQ(px[1], 0x550000FFu);
    EXPECT_EQ(px[2], 0x000000FFu);
}

TEST(DxtDecode, Dxt5EightAndSixStepAlpha) {
    uint8_t block[16] = {};
    ColourBlock(block + 8, 0xFFFF, 0x0000, 0);
    // a0 > a1: eight steps. Selectors of pixels 0..3: 0, 1, 2, 7.
    block[0] = 255;
    block[1] = 0;
    // Sixteen 3-bit selectors fill 48 bits, stored lowest byte first. Here the sum is 0xE88, so
    // the bytes are 0x88, 0x0E and four zeros; pixel 2 takes bits 6 to 8 and so straddles two
    // bytes.
    uint64_t bits = 0 | 1u << 3 | 2u << 6 | 7u << 9;
    for (int k = 0; k < 6; ++k)
        block[2 + k] = uint8_t(bits >> (8 * k));
    uint32_t px[16];
    DecodeDxtBlock(D3DFMT_DXT5, block, px);
    EXPECT_EQ(px[0] >> 24, 255u);
    EXPECT_EQ(px[1] >> 24, 0u);
    EXPECT_EQ(px[2] >> 24, 218u);  // (6 * 255 + 0) / 7
    EXPECT_EQ(px[3] >> 24, 36u);   // (1 * 255 + 6 * 0) / 7
    EXPECT_EQ(px[0] & 0xFFFFFF, 0xFFFFFFu);
    // a0 <= a1: six steps plus 0 and 255. Selectors 2, 6, 7.
    block[0] = 0;
    block[1] = 255;
    // With a0 <= a1 the selectors 6 and 7 no longer blend but mean fixed 0 and 255. The colour
    // half of the block stays as it was.
    bits = 2 | 6u << 3 | 7u << 6;
    for (int k = 0; k < 6; ++k)
        block[2 + k] = uint8_t(bits >> (8 * k));
    DecodeDxtBlock(D3DFMT_DXT5, block, px);
    EXPECT_EQ(px[0] >> 24, 51u);  // (4 * 0 + 1 * 255) / 5
    EXPECT_EQ(px[1] >> 24, 0u);
    EXPECT_EQ(px[2] >> 24, 255u);
}

TEST(DxtDecode, PartialBlocksAtTheEdgeAndShortInput) {
    // 6 x 5 pixels take 2 x 2 blocks; the pixels beyond the picture are dropped.
    std::vector<uint32_t> src = PatternPixels(6, 5, 3);
    // Sizes round up to whole blocks: 6 wide and 5 high both need 2, so 4 blocks of 8 bytes hold
    // the 30 pixels. One byte less has to be refused.
    std::vector<uint8_t> blocks = CompressDxt(D3DFMT_DXT1, src.data(), 6, 5);
    ASSERT_EQ(blocks.size(), 4u * 8);
    std::vector<uint32_t> out;
    ASSERT_TRUE(DecompressDxt(D3DFMT_DXT1, blocks.data(), blocks.size(), 6, 5, out));
    EXPECT_EQ(out.size(), 30u);
    EXPECT_FALSE(DecompressDxt(D3DFMT_DXT1, blocks.data(), blocks.size() - 1, 6, 5, out));
}

TEST(DxtRoundTrip, SolidColoursSurviveCompression) {
    // Colours that 565 holds exactly come back exactly; alpha follows each format's precision.
    struct Case {
        D3DFORMAT format;
        uint32_t argb;
        uint32_t expected;
    } cases[] = {
        {D3DFMT_DXT1, 0xFFFF0000u, 0xFFFF0000u},
        {D3DFMT_DXT3, 0x88FF0000u, 0x88FF0000u},
        {D3DFMT_DXT5, 0x40FFFFFFu, 0x40FFFFFFu},
    };
    for (const Case& c : cases) {
        // An 8 x 8 picture has four blocks, and pixels 0 and 63 lie in the first and the last. The
        // DXT3 alpha 0x88 is 8 * 17, so four bits hold it exactly.
        std::vector<uint32_t> src = SolidPixels(8, 8, c.argb);
        std::vector<uint8_t> blocks = CompressDxt(c.format, src.data(), 8, 8);
        std::vector<uint32_t> out;
        ASSERT_TRUE(DecompressDxt(c.format, blocks.data(), blocks.size(), 8, 8, out));
        EXPECT_EQ(out[0], c.expected) << std::hex << c.format;
        EXPECT_EQ(out[63], c.expected) << std::hex << c.format;
    }
}

TEST(DdsReader, ReadsLevelsAndFormats) {
    DdsOptions options;
    options.format = D3DFMT_DXT5;
    options.mipLevels = 3;
    // The three levels measure 16 x 8, 8 x 4 and 4 x 2 pixels, and a DXT5 block takes 16 bytes.
    std::string file = EncodeDds(PatternPixels(16, 8, 1), 16, 8, options);
    PictureData picture;
    std::string error;
    ASSERT_TRUE(DecodePicture(file.data(), file.size(), picture, error)) << error;
    EXPECT_EQ(picture.format, D3DFMT_DXT5);
    EXPECT_EQ(picture.fileKind, uint32_t(PICTURE_DDS));
    EXPECT_EQ(picture.width, 16u);
    EXPECT_EQ(picture.height, 8u);
    ASSERT_EQ(picture.levels.size(), 3u);
    EXPECT_EQ(picture.levels[0].size(), 8u * 16);  // 4 x 2 blocks
    EXPECT_EQ(picture.levels[2].size(), 16u);      // 4 x 2 pixels: one block

    // A level count the header flags do not declare is not read.
    std::string undeclared = file;
    // Offset 8 holds the header flags. This value lacks 0x20000, which declares the level count,
    // so the count of 3 still in the header must be ignored.
    Put32(undeclared, 8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000);
    ASSERT_TRUE(DecodePicture(undeclared.data(), undeclared.size(), picture, error)) << error;
    EXPECT_EQ(picture.levels.size(), 1u);

    options.format = D3DFMT_R5G6B5;
    options.mipLevels = 1;
    file = EncodeDds(SolidPixels(3, 2, 0xFF00FF00u), 3, 2, options);
    ASSERT_TRUE(DecodePicture(file.data(), file.size(), picture, error)) << error;
    EXPECT_EQ(picture.format, D3DFMT_R5G6B5);
    // 3 * 2 pixels of two bytes each, with no padding at the row ends.
    EXPECT_EQ(picture.levels[0].size(), 12u);
}

TEST(DdsReader, DamagedHeadersAreRefused) {
    DdsOptions options;
    options.format = D3DFMT_DXT1;
    const std::string good = EncodeDds(SolidPixels(8, 8, 0xFFFFFFFFu), 8, 8, options);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Returns a changed copy and leaves the good file alone, so each case has one fault. Offsets
    // count from the start of the file: 4 header size, 12 height, 16 width, 28 level count, 76 to
    // 88 the pixel format.
    auto with = [&](size_t at, uint32_t value) {
        std::string s = good;
        Put32(s, at, value);
        return s;
    };
    std::vector<Case> cases = {
        {"header cut short", good.substr(0, 100)},
        {"pixels cut short", good.substr(0, good.size() - 1)},
        {"no pixels", good.substr(0, 128)},
        {"wrong header size", with(4, 100)},
        {"wrong pixel-format size", with(76, 0)},
        {"zero width", with(16, 0)},
        {"huge height", with(12, 0x7FFFFFFF)},
        {"huge width", with(16, 0x10000)},
        {"too many levels", [&] {
             // An 8 x 8 picture has at most four levels: 8, 4, 2, 1. The flag 0x20000 must be set
             // as well, or the count of 9 would not be read at all.
             std::string s = with(28, 9);
             Put32(s, 8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000 | 0x20000);
             return s;
         }()},
        {"unknown four-character code", with(84, 0x31545843)},
        {"bits that fit no format", [&] {
             // 0x40 marks uncompressed RGB in place of a four-character code, which makes the 12
             // bits per pixel count.
             std::string s = with(80, 0x40);
             Put32(s, 88, 12);
             return s;
         }()},
    };
    for (const Case& c : cases) {
        PictureData picture;
        std::string error;
        EXPECT_FALSE(DecodePicture(c.bytes.data(), c.bytes.size(), picture, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(PictureDecode, PngBmpTgaJpegAndDamagedFiles) {
    std::vector<uint32_t> pixels = PatternPixels(5, 3, 9);
    // A half-transparent pixel, so that PNG and TGA have to carry alpha through. The 24-bit BMP
    // below has no room for alpha and uses the unchanged pattern.
    pixels[1] = 0x80123456u;
    std::string png = EncodePng(pixels, 5, 3);
    PictureData picture;
    std::string error;
    ASSERT_TRUE(DecodePicture(png.data(), png.size(), picture, error)) << error;
    EXPECT_EQ(picture.fileKind, uint32_t(PICTURE_PNG));
    EXPECT_EQ(picture.format, D3DFMT_A8R8G8B8);
    std::vector<uint32_t> argb;
    ASSERT_TRUE(LevelToArgb(picture.format, picture.levels[0].data(), picture.levels[0].size(), 5, 3, argb));
    EXPECT_EQ(argb, pixels);

    // A row of 5 pixels takes 15 bytes and is padded to 16 in the file, so a reader that missed
    // the padding would shift the later rows.
    std::string bmp = EncodeBmp(PatternPixels(5, 3, 9), 5, 3, 24);
    ASSERT_TRUE(DecodePicture(bmp.data(), bmp.size(), picture, error)) << error;
    EXPECT_EQ(picture.fileKind, uint32_t(PICTURE_BMP));
    EXPECT_EQ(picture.format, D3DFMT_X8R8G8B8);
    ASSERT_TRUE(LevelToArgb(picture.format, picture.levels[0].data(), picture.levels[0].size(), 5, 3, argb));
    EXPECT_EQ(argb, PatternPixels(5, 3, 9));

    std::string tga = EncodeTga(pixels, 5, 3);
    ASSERT_TRUE(DecodePicture(tga.data(), tga.size(), picture, error)) << error;
    EXPECT_EQ(picture.fileKind, uint32_t(PICTURE_TGA));
    EXPECT_EQ(picture.format, D3DFMT_A8R8G8B8);
    ASSERT_TRUE(LevelToArgb(picture.format, picture.levels[0].data(), picture.levels[0].size(), 5, 3, argb));
    EXPECT_EQ(argb, pixels);

    // JPEG is lossy: a flat colour comes back within a few steps.
    std::string jpg = EncodeJpg(SolidPixels(16, 16, 0xFF4080C0u), 16, 16);
    ASSERT_TRUE(DecodePicture(jpg.data(), jpg.size(), picture, error)) << error;
    EXPECT_EQ(picture.fileKind, uint32_t(PICTURE_JPG));
    EXPECT_EQ(picture.format, D3DFMT_X8R8G8B8);
    ASSERT_TRUE(LevelToArgb(picture.format, picture.levels[0].data(), picture.levels[0].size(), 16, 16, argb));
    // Compares blue, green and red of one pixel; JPEG stores no alpha.
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(int((argb[100] >> shift) & 0xFF), int((0xFF4080C0u >> shift) & 0xFF), 4);

    for (const std::string& bad : {png.substr(0, 40), bmp.substr(0, 30), jpg.substr(0, jpg.size() / 3),
                                   std::string("not a picture")}) {
        EXPECT_FALSE(DecodePicture(bad.data(), bad.size(), picture, error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(DecodePicture(nullptr, 0, picture, error));
}

namespace {

// Highest byte first, as PNG and JPEG store numbers: 4000 in two bytes is 0x0F, 0xA0. PutLe writes
// the reverse for TGA and BMP. Both overwrite in place.
void PutBe(std::string& s, size_t at, uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k)
        s[at + k] = char((v >> (8 * (bytes - 1 - k))) & 0xFF);
}

void PutLe(std::string& s, size_t at, uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k)
        s[at + k] = char((v >> (8 * k)) & 0xFF);
}

// Changes only the declared size; the compressed data stays that of 8 x 8 pixels. After the 8-byte
// signature and 4-byte length come the type at 12 and 13 bytes of data from 16, so the check
// covers 4 + 13 = 17 bytes and lies at 29. Left stale, it could get the file refused for the wrong
// reason.
std::string PngOfSize(uint32_t width, uint32_t height) {
    std::string png = EncodePng(SolidPixels(8, 8, 0xFF336699u), 8, 8);
    PutBe(png, 16, width, 4);
    PutBe(png, 20, height, 4);
    PutBe(png, 29, Crc32(png.data() + 12, 17), 4);  // the header chunk's check over its type and data
    return png;
}

// Finds the baseline frame marker and skips its 2 bytes, the 2-byte length and the 1-byte
// precision, which puts the height at 5. Height comes before width here, unlike in PNG.
std::string JpegOfSize(uint32_t width, uint32_t height) {
    std::string jpg = EncodeJpg(SolidPixels(8, 8, 0xFF336699u), 8, 8);
    size_t frame = jpg.find("\xFF\xC0");
    PutBe(jpg, frame + 5, height, 2);
    PutBe(jpg, frame + 7, width, 2);
    return jpg;
}

}  // namespace

// A picture whose header declares more than a texture can take, or more pixels than its file
// could hold, is refused from its header: decoding it would cost seconds for nothing.
// The pictures the tests write come back pixel for pixel, whatever row filter made them: shaded
// rows, rows unlike the one above, transparent parts, with and without an alpha channel.
TEST(PictureDecode, PngPicturesComeBackPixelForPixel) {
    std::vector<uint32_t> noise(61 * 13);
    uint32_t state = 99;
    // Unsigned overflow wraps, and the fixed seed gives the same noise on each run, so a failure
    // can be repeated.
    for (uint32_t& c : noise) c = state = state * 1103515245u + 12345u;
    std::vector<uint32_t> opaqueNoise = noise;
    for (uint32_t& c : opaqueNoise) c |= 0xFF000000u;
    const struct {
        const char* what;
        std::vector<uint32_t> pixels;
        uint32_t width, height;
    } cases[] = {
        {"opaque pattern", PatternPixels(37, 11, 3), 37, 11},
        {"disc with transparent corners", DiscPixels(24, 0xFF40A0E0u, 0x80FFFFFFu), 24, 24},
        {"noise with alpha", noise, 61, 13},
        {"opaque noise", opaqueNoise, 61, 13},
        {"one column", PatternPixels(1, 9, 5), 1, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string png = EncodePng(c.pixels, c.width, c.height);
        PictureData picture;
        std::string error;
        ASSERT_TRUE(DecodePicture(png.data(), png.size(), picture, error)) << error;
        std::vector<uint32_t> argb;
        ASSERT_TRUE(LevelToArgb(picture.format, picture.levels[0].data(), picture.levels[0].size(), c.width, c.height, argb));
        EXPECT_EQ(argb, c.pixels);
    }
}

TEST(PictureDecode, OversizedPicturesAreRefusedBeforeDecoding) {
    // Keeps the 18-byte header and 8 bytes of pixels; the sizes at offsets 12 and 14 are then
    // raised.
    std::string tga = EncodeTga(SolidPixels(4, 4, 0xFF000000u), 4, 4).substr(0, 26);
    std::string tgaHuge = tga;
    PutLe(tgaHuge, 12, 4000, 2);
    PutLe(tgaHuge, 14, 4000, 2);
    std::string tgaRle = tgaHuge;
    // Image type 10 is run-length true colour. A packet stands for at most 128 pixels, so
    // 16,000,000 pixels need at least 125,000 packets, far more than 8 bytes hold.
    tgaRle[2] = 10;
    std::string tgaWide = tga;
    PutLe(tgaWide, 12, 5000, 2);
    std::string bmp = EncodeBmp(SolidPixels(4, 4, 0xFF000000u), 4, 4, 24);
    PutLe(bmp, 18, 4000, 4);
    PutLe(bmp, 22, 4000, 4);
    // Parts of the error text that show which check refused the file. A side of 5000 is over the
    // limit of 4096; 4000 is within it, so 4000 x 4000 has to fail on the file's length. A null
    // reason accepts any refusal.
    const char* kOutOfRange = "out of range";
    const char* kTooLarge = "larger than its file";
    struct Case {
        const char* what;
        std::string file;
        const char* reason;
    } cases[] = {
        {"PNG 5000 wide", PngOfSize(5000, 1), nullptr},
        {"PNG 4000 x 4000 in a few bytes", PngOfSize(4000, 4000), kTooLarge},
        {"JPEG 5000 wide", JpegOfSize(5000, 8), kOutOfRange},
        {"JPEG 4000 x 4000 in a few bytes", JpegOfSize(4000, 4000), kTooLarge},
        {"TGA 5000 wide", tgaWide, kOutOfRange},
        {"TGA header of 4000 x 4000", tgaHuge, kTooLarge},
        {"run-length TGA header of 4000 x 4000", tgaRle, kTooLarge},
        {"BMP of 4000 x 4000", bmp, kTooLarge},
    };
    for (const Case& c : cases) {
        PictureData picture;
        std::string error;
        EXPECT_FALSE(DecodePicture(c.file.data(), c.file.size(), picture, error)) << c.what;
        if (c.reason) {
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        }
        EXPECT_TRUE(picture.levels.empty()) << c.what;
    }
    // The largest side a texture takes still decodes.
    const std::string widest = EncodePng(SolidPixels(4096, 1, 0xFF112233u), 4096, 1);
    PictureData picture;
    std::string error;
    ASSERT_TRUE(DecodePicture(widest.data(), widest.size(), picture, error)) << error;
    EXPECT_EQ(picture.width, 4096u);
}

// Each test gets a fresh fixture and so its own device; textures are released inside the test,
// before that device goes.
class TextureFromFile : public ::testing::Test {
protected:
    NullDevice m_device;
};

TEST_F(TextureFromFile, PngIsPaddedToPowersOfTwoWithoutScaling) {
    std::vector<uint32_t> pixels = SolidPixels(20, 10, 0xFF336699u);
    std::string png = EncodePng(pixels, 20, 10);
    D3DXIMAGE_INFO info;
    CD3DTexture* texture = nullptr;
    // D3DX_DEFAULT as a size rounds up to a power of two, 20 to 32 and 10 to 16, while info
    // reports the size in the file. Without a filter the pixels are copied to the top left corner.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device.Get(), png.data(), uint32_t(png.size()),
                                                  D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN,
                                                  D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0, &info,
                                                  nullptr, &texture),
              D3D_OK);
    EXPECT_EQ(info.Width, 20u);
    EXPECT_EQ(info.Height, 10u);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 32u);
    EXPECT_EQ(desc.Height, 16u);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    const CD3DSurface* level = texture->Level(0);
    EXPECT_EQ(ReadPixelArgb(desc.Format, level->Bytes().data() + 19 * 4 + 9 * level->Pitch()), 0xFF336699u);
    // Pixel 20 of row 0 is the first one right of the picture. It is read as A8R8G8B8 to see the
    // stored top byte as well, which must also be 0.
    EXPECT_EQ(ReadPixelArgb(D3DFMT_A8R8G8B8, level->Bytes().data() + 20 * 4), 0u);  // padding stays blank
    texture->Release();
}

TEST_F(TextureFromFile, DdsKeepsItsBlocksAndMissingLevelsAreFiltered) {
    DdsOptions options;
    options.format = D3DFMT_DXT5;
    std::string dds = EncodeDds(SolidPixels(8, 8, 0x80FFFFFFu), 8, 8, options);
    CD3DTexture* texture = nullptr;
    // A level count of 0 asks for the full chain, though the file brings fewer levels.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device.Get(), dds.data(), uint32_t(dds.size()), 0, 0, 0, 0,
                                                  D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                  D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
              D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 4u);  // 8, 4, 2, 1
    EXPECT_EQ(texture->Format(), D3DFMT_DXT5);
    const std::vector<uint8_t>& level0 = texture->Level(0)->Bytes();
    ASSERT_EQ(level0.size(), 64u);
    // The four blocks match the bytes after the 128-byte header, so level 0 was copied and not
    // compressed again.
    EXPECT_EQ(std::memcmp(level0.data(), dds.data() + 128, 64), 0);
    std::vector<uint32_t> argb;
    const std::vector<uint8_t>& level3 = texture->Level(3)->Bytes();
    ASSERT_TRUE(DecompressDxt(D3DFMT_DXT5, level3.data(), level3.size(), 1, 1, argb));
    EXPECT_EQ(argb[0], 0x80FFFFFFu);
    texture->Release();

    std::string cut = dds.substr(0, dds.size() - 8);
    EXPECT_NE(D3DXCreateTextureFromFileInMemoryEx(m_device.Get(), cut.data(), uint32_t(cut.size()), 0, 0, 1, 0,
                                                  D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                  D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
              D3D_OK);
    // The variable still held the released texture, so a failing call has to write null.
    EXPECT_EQ(texture, nullptr);
}
