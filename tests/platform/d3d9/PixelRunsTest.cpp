#include "platform/d3d9/PixelRuns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace plat;

namespace {

std::vector<uint8_t> RunsTestWords(std::initializer_list<uint32_t> words, size_t tail = 0) {
    std::vector<uint8_t> bytes(words.size() * 4 + tail);
    size_t at = 0;
    for (uint32_t w : words) std::memcpy(bytes.data() + 4 * at++, &w, 4);
    for (size_t k = 0; k < tail; ++k) bytes[words.size() * 4 + k] = uint8_t(0xA0 + k);
    return bytes;
}

std::vector<uint8_t> RunsTestNoise(size_t count) {
    std::vector<uint8_t> bytes(count);
    uint32_t state = 12345;
    for (uint8_t& b : bytes) b = uint8_t((state = state * 1103515245u + 12345u) >> 16);
    return bytes;
}

// A picture: its rows part flat, part shaded, padded with zeros right and below.
std::vector<uint8_t> RunsTestPicture() {
    std::vector<uint8_t> bytes(256 * 256 * 4, 0);
    for (uint32_t y = 0; y < 150; ++y)
        for (uint32_t x = 0; x < 200; ++x) {
            const uint32_t argb = x < 120 ? 0xFF3060C0u : 0xFF000000u | (x * 977u + y * 131u);
            std::memcpy(bytes.data() + (y * 256 + x) * 4, &argb, 4);
        }
    return bytes;
}

// Every image comes back exactly, whatever its length and content; the packed form of flat and
// padded images is a small part of them.
TEST(PixelRuns, PackedImagesComeBackExactly) {
    struct Case {
        std::string what;
        std::vector<uint8_t> bytes;
        size_t atMostPacked;  // SIZE_MAX: no bound asserted
    };
    std::vector<uint8_t> longRun(1 << 20, 0);
    const Case cases[] = {
        {"empty", {}, 0},
        {"tail only", RunsTestWords({}, 3), 3},
        {"short repeats stay as they are", RunsTestWords({7, 7, 7, 1, 2, 2, 2}, 2), 4 + 7 * 4 + 2},
        {"run at the start and the end", RunsTestWords({5, 5, 5, 5, 5, 1, 2, 9, 9, 9, 9}, 1), 8 + 4 + 8 + 8 + 1},
        {"run of exactly four", RunsTestWords({3, 3, 3, 3}), 8},
        {"a megabyte of zeros", longRun, 8},
        {"noise", RunsTestNoise(40003), SIZE_MAX},
        {"padded picture", RunsTestPicture(), 256 * 256 * 4 / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> packed = PackPixelRuns(c.bytes.data(), c.bytes.size(), PixelRunUnit::Word);
        if (c.atMostPacked != SIZE_MAX) {
            EXPECT_LE(packed.size(), c.atMostPacked);
        }
        std::vector<uint8_t> back(c.bytes.size(), 0xEE);
        ASSERT_TRUE(UnpackPixelRuns(packed, PixelRunUnit::Word, back.data(), back.size()));
        EXPECT_TRUE(back == c.bytes);
    }
}

// Compressed pictures repeat whole blocks: a flat one packs only when its blocks are the unit, and
// comes back exactly either way.
TEST(PixelRuns, BlocksOfCompressedPicturesAreTheUnit) {
    struct Case {
        PixelRunUnit unit;
        size_t block;
    };
    for (const Case c : {Case{PixelRunUnit::Block8, 8}, Case{PixelRunUnit::Block16, 16}}) {
        SCOPED_TRACE(c.block);
        // 1000 blocks of one flat colour (no two words of a block alike), then 7 stray bytes.
        std::vector<uint8_t> bytes(1000 * c.block + 7);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i % c.block * 17 + 1);
        const std::vector<uint8_t> packed = PackPixelRuns(bytes.data(), bytes.size(), c.unit);
        EXPECT_EQ(packed.size(), 4 + c.block + 7);
        EXPECT_EQ(PackPixelRuns(bytes.data(), bytes.size(), PixelRunUnit::Word, bytes.size() / 2).size(), 0u);
        std::vector<uint8_t> back(bytes.size());
        ASSERT_TRUE(UnpackPixelRuns(packed, c.unit, back.data(), back.size()));
        EXPECT_TRUE(back == bytes);
        EXPECT_FALSE(UnpackPixelRuns(packed, PixelRunUnit::Word, back.data(), back.size()));
    }
}

// Packing gives up once its form would pass the bound, so images that do not pack cost no copy.
TEST(PixelRuns, PackingStopsPastItsBound) {
    const std::vector<uint8_t> noise = RunsTestNoise(64 * 1024);
    EXPECT_TRUE(PackPixelRuns(noise.data(), noise.size(), PixelRunUnit::Word, noise.size() / 4 * 3).empty());
    const std::vector<uint8_t> picture = RunsTestPicture();
    EXPECT_FALSE(PackPixelRuns(picture.data(), picture.size(), PixelRunUnit::Word, picture.size() / 4 * 3).empty());
}

// A packed form that does not make exactly the asked length is refused, never read past.
TEST(PixelRuns, DamagedFormsAreRefused) {
    const std::vector<uint8_t> image = RunsTestWords({1, 1, 1, 1, 1, 2, 3, 4}, 2);
    const std::vector<uint8_t> packed = PackPixelRuns(image.data(), image.size(), PixelRunUnit::Word);
    std::vector<uint8_t> out(image.size());
    ASSERT_TRUE(UnpackPixelRuns(packed, PixelRunUnit::Word, out.data(), out.size()));
    struct Case {
        const char* what;
        std::vector<uint8_t> form;
        size_t length;
    };
    std::vector<uint8_t> cut(packed.begin(), packed.end() - 5);
    std::vector<uint8_t> longer = packed;
    longer.insert(longer.begin(), {1, 0, 0, 0, 9, 9, 9, 9});
    std::vector<uint8_t> zeroCount = packed;
    zeroCount[0] = zeroCount[1] = zeroCount[2] = 0;
    zeroCount[3] = 0x80;
    std::vector<uint8_t> hugeCount = packed;
    hugeCount[0] = hugeCount[1] = hugeCount[2] = 0xFF;
    const Case cases[] = {
        {"cut short", cut, image.size()},
        {"one stretch too many", longer, image.size()},
        {"a stretch of nothing", zeroCount, image.size()},
        {"a stretch past the end", hugeCount, image.size()},
        {"asked for more", packed, image.size() + 4},
        {"asked for less", packed, image.size() - 4},
        {"shorter than its tail", {1}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> into(c.length);
        EXPECT_FALSE(UnpackPixelRuns(c.form, PixelRunUnit::Word, into.data(), into.size()));
    }
}

}  // namespace
