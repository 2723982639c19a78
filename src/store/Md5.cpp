/*
 * Hashes a memory buffer to MD5 in a single call. Full 64-byte blocks are mixed straight from the
 * caller's memory into a four-word state; the remainder is then padded in a local buffer and mixed
 * the same way. The hexadecimal form only re-encodes the binary digest. Nothing is kept between
 * calls.
 */
#include "store/Md5.h"

#include <cstring>

namespace {

// One row per round of 16 steps; the four amounts of a row repeat every four steps.
constexpr uint32_t kMd5Shift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// floor(abs(sin(i + 1)) * 2^32)
constexpr uint32_t kMd5Sine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// n must lie in 1 to 31, because shifting a 32-bit value by 32 is undefined; the shift table stays
// within 4 to 23.
uint32_t Md5Rotl(uint32_t x, uint32_t n) { return (x << n) | (x >> (32 - n)); }

void Md5Block(uint32_t state[4], const uint8_t block[64]) {
    uint32_t m[16];
    // Words are assembled low byte first by hand, so the result depends on neither host byte order
    // nor alignment: 01 02 03 04 becomes 0x04030201.
    for (int i = 0; i < 16; ++i)
        m[i] = uint32_t{block[i * 4]} | uint32_t{block[i * 4 + 1]} << 8 | uint32_t{block[i * 4 + 2]} << 16 |
               uint32_t{block[i * 4 + 3]} << 24;
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f = 0;
        int g = 0;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // Each round reads all 16 words in another order; here i = 16, 17, 18 picks words 1,
            // 6, 11.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const uint32_t next = d;
        d = c;
        c = b;
        b = b + Md5Rotl(a + f + kMd5Sine[i] + m[g], kMd5Shift[i]);
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

}  // namespace

std::array<uint8_t, 16> Md5Digest(const uint8_t* data, size_t length) {
    uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    size_t done = 0;
    // done never passes length, so the unsigned subtraction cannot wrap.
    for (; length - done >= 64; done += 64) Md5Block(state, data + done);
    // The tail, the 0x80 marker, zeros and the bit length fill one or two last blocks.
    uint8_t tail[128] = {};
    const size_t rest = length - done;
    // Skipping the empty copy lets data be null when length is 0.
    if (rest) std::memcpy(tail, data + done, rest);
    tail[rest] = 0x80;
    // The marker and the 8 length bytes need 9 bytes: a rest of 55 just fills 64, a rest of 56
    // needs a second block.
    const size_t tailSize = rest < 56 ? 64 : 128;
    const uint64_t bits = static_cast<uint64_t>(length) * 8;
    for (int i = 0; i < 8; ++i) tail[tailSize - 8 + i] = static_cast<uint8_t>(bits >> (8 * i));
    Md5Block(state, tail);
    if (tailSize == 128) Md5Block(state, tail + 64);
    std::array<uint8_t, 16> digest{};
    for (int i = 0; i < 16; ++i) digest[i] = static_cast<uint8_t>(state[i / 4] >> (8 * (i % 4)));
    return digest;
}

std::string Md5HexDigest(const uint8_t* data, size_t length) {
    static const char kHex[] = "0123456789abcdef";
    const std::array<uint8_t, 16> digest = Md5Digest(data, length);
    std::string text;
    text.reserve(32);
    for (uint8_t byte : digest) {
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}
