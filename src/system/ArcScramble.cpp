/*
 * XORs index blocks and entry bodies with a keystream grown from a seed, so scrambling and
 * unscrambling are the same operation. The seed depends on the block's kind or the body's length,
 * and both sides must supply the same one.
 */
#include "system/ArcScramble.h"

#include "system/LittleEndian.h"

namespace ArcScramble {
namespace {

constexpr uint32_t INDEX_KEY = 0x6C756D31u;
constexpr uint32_t ENTRY_SEED = 0x5A17C0DEu;

// A 32-bit finaliser: spreads every bit of the input over the output.
uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

void XorKeystream(uint32_t seed, uint8_t* data, size_t size) {
    // The lowest bit is forced on because xorshift never leaves a state of 0, which would leave
    // the data unchanged.
    uint32_t state = Mix(seed) | 1u;
    size_t i = 0;
    while (i < size) {
        // xorshift32: four keystream bytes per step
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        for (int k = 0; k < 4 && i < size; ++k, ++i) data[i] ^= static_cast<uint8_t>(state >> (8 * k));
    }
}

uint32_t StartMarker() { return Mix(ENTRY_SEED); }
uint32_t EndMarker() { return Mix(StartMarker() ^ ENTRY_SEED); }

}  // namespace

void ScrambleIndexBlock(IndexBlock block, uint8_t* data, size_t size) {
    XorKeystream(INDEX_KEY ^ (static_cast<uint32_t>(block) * 0x9E3779B9u), data, size);
}

bool IsScrambledEntry(const uint8_t* data, size_t size) {
    // Also keeps size - 4 from wrapping below zero; an entry with an empty body is exactly 8
    // bytes.
    if (size < SCRAMBLED_ENTRY_OVERHEAD) return false;
    return LoadLe32(data) == StartMarker() && LoadLe32(data + size - 4) == EndMarker();
}

std::vector<uint8_t> ScrambleEntry(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out(size + SCRAMBLED_ENTRY_OVERHEAD);
    StoreLe32(out.data(), StartMarker());
    for (size_t i = 0; i < size; ++i) out[4 + i] = data[i];
    // The length in the seed is the body's alone: a 10-byte body becomes 18 bytes, and
    // UnscrambleEntryBody must be given 10.
    XorKeystream(ENTRY_SEED ^ static_cast<uint32_t>(size), out.data() + 4, size);
    StoreLe32(out.data() + 4 + size, EndMarker());
    return out;
}

void UnscrambleEntryBody(uint8_t* body, size_t size) {
    XorKeystream(ENTRY_SEED ^ static_cast<uint32_t>(size), body, size);
}

}  // namespace ArcScramble
