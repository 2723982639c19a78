/*
 * Computes CRC-32 checksums through a 256-entry table, and adds or subtracts a keystream over a
 * byte range in place. The two scrambling directions share RunKeystream and differ just in the
 * step they pass, so the same key undoes the change.
 */
#include "sound/Crc32.h"

namespace {
// Keystream: state = state * multiplier (mod 2^32), taking the state's top byte, whose period is
// the longest of a power-of-two multiplicative generator.
constexpr uint32_t kScrambleMultiplier = 0x2C9277B5u;
constexpr int kScrambleShift = 24;

template <typename Step>
void RunKeystream(uint32_t key, uint8_t* begin, uint8_t* end, Step step) {
    if (key == 0 || !begin || !end || begin >= end) return;
    // The state is multiplied before use: key 1 gives the state 0x2C9277B5 and 0x2C as the first
    // keystream byte.
    uint32_t state = key;
    for (uint8_t* p = begin; p != end; ++p) {
        state *= kScrambleMultiplier;
        *p = step(*p, static_cast<uint8_t>(state >> kScrambleShift));
    }
}
}  // namespace

void BuildCrc32Table(uint32_t table[256]) {
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // Entry 128 shifts down seven times to 1, then the eighth step leaves 0xEDB88320.
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[i] = c;
    }
}

uint32_t UpdateCrc32(const void* buffer, uint32_t length, const uint32_t table[256]) {
    const auto* p = static_cast<const uint8_t*>(buffer);
    // Preset and inversion both happen inside each call, so a result cannot be passed on as the
    // start for more bytes.
    uint32_t crc = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < length; ++i) crc = table[(crc ^ p[i]) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

uint32_t Crc32(const void* buffer, uint32_t length) {
    if (!buffer || length == 0) return 0;
    uint32_t table[256];
    BuildCrc32Table(table);
    return UpdateCrc32(buffer, length, table);
}

void DescrambleBytes(uint32_t key, uint8_t* begin, uint8_t* end) {
    RunKeystream(key, begin, end, [](uint8_t b, uint8_t k) { return static_cast<uint8_t>(b - k); });
}

void ScrambleBytes(uint32_t key, uint8_t* begin, uint8_t* end) {
    RunKeystream(key, begin, end, [](uint8_t b, uint8_t k) { return static_cast<uint8_t>(b + k); });
}
