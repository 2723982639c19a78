/*
 * Checks a CRC-32, a keyed byte scrambler and DES against fixed answers or by undoing what was
 * done. The scrambler works in place, so its tests keep a copy of the bytes to compare with, while
 * DES is called both with a separate output and in place. The tests share no state.
 */
#include "sound/Crc32.h"
#include "system/DesCrypt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Crc32, KnownAnswers) {
    struct Case {
        std::string text;
        uint32_t crc;
    } cases[] = {
        {"", 0},
        {"123456789", 0xCBF43926u},  // the published check value
        {"a", 0xE8B7BE43u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const Case& c : cases) EXPECT_EQ(Crc32(c.text.data(), static_cast<uint32_t>(c.text.size())), c.crc) << c.text;

    uint32_t table[256];
    BuildCrc32Table(table);
    EXPECT_EQ(table[1], 0x77073096u);
    EXPECT_EQ(table[255], 0x2D02EF8Du);
    // One call gives the finished checksum, equal to the one-shot Crc32 above, so the caller
    // supplies no seed and no final inversion.
    EXPECT_EQ(UpdateCrc32("123456789", 9, table), 0xCBF43926u);
}

TEST(Descrambler, KeyZeroAndEmptyRangesChangeNothing) {
    std::vector<uint8_t> bytes{1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<uint8_t> original = bytes;
    DescrambleBytes(0, bytes.data(), bytes.data() + bytes.size());
    DescrambleBytes(0x12345678, bytes.data() + 4, bytes.data() + 4);
    // The end lies before the start here; this must count as empty too, not run on past the
    // buffer.
    DescrambleBytes(0x12345678, bytes.data() + 5, bytes.data() + 2);
    EXPECT_EQ(bytes, original);
}

TEST(Descrambler, UndoesTheWritersScramblingAndRestartsItsKeystreamEachCall) {
    std::vector<uint8_t> plain(1000);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 31);
    std::vector<uint8_t> data = plain;
    ScrambleBytes(0xC0FFEE11u, data.data(), data.data() + data.size());
    EXPECT_NE(data, plain);
    std::vector<uint8_t> joined = data;
    DescrambleBytes(0xC0FFEE11u, joined.data(), joined.data() + joined.size());
    EXPECT_EQ(joined, plain);

    // Bytes 0 to 499 come out right, but byte 500 meets the start of the keystream instead of its
    // continuation. A buffer must therefore be descrambled in the same pieces it was scrambled in.
    std::vector<uint8_t> split = data;
    DescrambleBytes(0xC0FFEE11u, split.data(), split.data() + 500);
    DescrambleBytes(0xC0FFEE11u, split.data() + 500, split.data() + split.size());
    EXPECT_TRUE(std::equal(split.begin(), split.begin() + 500, plain.begin()));
    EXPECT_FALSE(std::equal(split.begin() + 500, split.end(), plain.begin() + 500));
}

TEST(DesCrypt, KnownAnswerAndRoundTrip) {
    const uint8_t key[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
    const uint8_t plain[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    const uint8_t cipher[8] = {0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05};
    uint8_t out[8];
    ASSERT_TRUE(DesCrypt(out, plain, 8, key, 8, DES_ENCIPHER));
    EXPECT_TRUE(std::equal(out, out + 8, cipher));
    ASSERT_TRUE(DesCrypt(out, cipher, 8, key, 8, DES_DECIPHER));
    EXPECT_TRUE(std::equal(out, out + 8, plain));

    // Independent blocks: a length of 13 processes two whole blocks.
    uint8_t twoBlocks[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    // The length is rounded up, (13 + 7) / 8 = 2 blocks, so the buffer must hold 16 bytes although
    // 13 are announced.
    ASSERT_TRUE(DesCrypt(twoBlocks, twoBlocks, 13, key, 8, DES_ENCIPHER));
    EXPECT_TRUE(std::equal(twoBlocks + 8, twoBlocks + 16, cipher));

    EXPECT_FALSE(DesCrypt(out, plain, 0, key, 8, DES_DECIPHER));
    EXPECT_FALSE(DesCrypt(out, nullptr, 8, key, 8, DES_DECIPHER));
    EXPECT_FALSE(DesCrypt(out, plain, 8, key, 16, DES_DECIPHER));
}

}  // namespace
