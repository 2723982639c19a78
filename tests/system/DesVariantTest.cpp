/*
 * Checks a configurable DES block cipher against known answers, first under the standard rules and
 * then under the changed ones. Keys and blocks are written as hex text, turned into 8-byte blocks
 * by Hex, and run in both directions. Further tests show that the variant can't be reduced to
 * plain DES on bit-reversed bytes, and that the buffer calls agree with the single-block ones.
 */
#include "system/DesVariant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Needs at least 16 hex digits, two per byte with the first pair in b[0], so "1334..." starts with
// 0x13. Shorter or non-hex text makes substr or stoul throw.
CDesVariant::Block Hex(const std::string& hex) {
    CDesVariant::Block b{};
    for (size_t i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    return b;
}

// Takes bits from the low end of b and pushes them into r from the right, so the first one taken
// ends up highest: 0x13 becomes 0xC8.
uint8_t Reverse(uint8_t b) {
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i) r = static_cast<uint8_t>((r << 1) | ((b >> i) & 1));
    return r;
}

CDesVariant::Block ReverseEach(CDesVariant::Block b) {
    for (auto& x : b) x = Reverse(x);
    return b;
}

struct KnownAnswer {
    const char* key;
    const char* plain;
    const char* cipher;
};

// Published DES vectors: they pin the shared tables, rounds and key schedule.
TEST(DesVariant, StandardRulesGiveThePublishedDesAnswers) {
    const KnownAnswer cases[] = {
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
        {"0101010101010101", "95F8A5E5DD31D900", "8000000000000000"},
    };
    for (const auto& c : cases) {
        CDesVariant des(Hex(c.key), DesRules::Standard());
        EXPECT_EQ(des.EncipherBlock(Hex(c.plain)), Hex(c.cipher)) << c.key;
        EXPECT_EQ(des.DecipherBlock(Hex(c.cipher)), Hex(c.plain)) << c.key;
    }
}

// Answers of the configuration's variant, worked out with a separate bit-by-bit implementation of
// the three changed rules (LSB-first bit numbering, S-box results LSB first, halves kept).
TEST(DesVariant, ServerConfigRulesGiveKnownAnswers) {
    const KnownAnswer cases[] = {
        {"133457799BBCDFF1", "0123456789ABCDEF", "D172A2135BDCCB97"},
        {"0000000000000000", "0000000000000000", "ACEC93D9A7C03C98"},
        {"4C756D656E436667", "5365727665724366", "4466BDD8EB321A9B"},
        {"4C756D656E436667", "0000000000000000", "53FEDBAC62CB285F"},
    };
    for (const auto& c : cases) {
        CDesVariant des(Hex(c.key), DesRules::ServerConfig());
        EXPECT_EQ(des.EncipherBlock(Hex(c.plain)), Hex(c.cipher)) << c.key << " " << c.plain;
        EXPECT_EQ(des.DecipherBlock(Hex(c.cipher)), Hex(c.plain)) << c.key << " " << c.plain;
    }
    // Only the bit numbering changed: plain DES over bit-reversed bytes.
    CDesVariant lsbOnly(Hex("133457799BBCDFF1"), DesRules{true, false, false});
    EXPECT_EQ(lsbOnly.EncipherBlock(Hex("0123456789ABCDEF")), Hex("FB277DB61F972025"));
}

TEST(DesVariant, DiffersFromDesEvenWithEveryByteBitReversed) {
    const auto key = Hex("0123456789ABCDEF");
    const auto plain = Hex("4E6F772069732074");
    const auto variant = CDesVariant(key, DesRules::ServerConfig()).EncipherBlock(plain);
    CDesVariant standard(key, DesRules::Standard());
    EXPECT_NE(variant, standard.EncipherBlock(plain));
    // Key, input and output are all reversed here, which would reproduce the variant if LSB-first
    // numbering were its only change. The inequality shows that the other two rules alter the
    // result too.
    EXPECT_NE(variant, ReverseEach(CDesVariant(ReverseEach(key), DesRules::Standard()).EncipherBlock(ReverseEach(plain))));
}

TEST(DesVariant, BufferRoundTripAndRefusesPartialBlocks) {
    CDesVariant des(Hex("4C756D656E436667"), DesRules::ServerConfig());
    std::vector<uint8_t> plain(64);
    // 37 is odd, so the 64 byte values are all different and no two of the eight blocks are equal.
    // A swapped or repeated block would show.
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 37 + 5);
    std::vector<uint8_t> cipher(plain.size()), back(plain.size());
    ASSERT_TRUE(des.Encipher(plain.data(), cipher.data(), plain.size()));
    EXPECT_NE(cipher, plain);
    // ECB: equal blocks stay independent of their neighbours
    CDesVariant::Block second{};
    std::copy(plain.begin() + 8, plain.begin() + 16, second.begin());
    CDesVariant::Block secondOut{};
    std::copy(cipher.begin() + 8, cipher.begin() + 16, secondOut.begin());
    EXPECT_EQ(des.EncipherBlock(second), secondOut);
    ASSERT_TRUE(des.Decipher(cipher.data(), back.data(), cipher.size()));
    EXPECT_EQ(back, plain);

    // 12 bytes hold one whole block and a half. The call must refuse before writing anything, even
    // the first 8 bytes, hence the check that the 0xAA filling is intact.
    std::vector<uint8_t> untouched(12, 0xAA);
    EXPECT_FALSE(des.Decipher(plain.data(), untouched.data(), 12));
    EXPECT_EQ(untouched, std::vector<uint8_t>(12, 0xAA));
}

}  // namespace
