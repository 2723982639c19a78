/*
 * Builds permutation tables at compile time and uses them to scramble or unscramble byte buffers.
 * Both directions share one routine where they can: MoveBlocks for the block order and
 * RunInversion for the bit flips, each told the direction by a flag, while substitution uses a
 * table and its inverse. Only the inversion keeps state between calls, in the caller's RunningKey,
 * so a stream may be cut into pieces as long as they are passed in order.
 */
#include "sound/ZtmScramble.h"

#include <array>
#include <cstring>

namespace ztm {
namespace {

// The tables are permutations drawn once from a fixed little generator, so that the writer and
// the reader can never disagree about them.
struct Tables {
    std::array<std::array<uint16_t, 16>, 16> blocks16{};
    std::array<std::array<uint16_t, 17>, 17> blocks17{};
    std::array<uint8_t, 256> substitute{};
    std::array<uint8_t, 256> inverse{};
};

// Fisher-Yates shuffle of 0 to N-1. The generator state is passed by reference and runs on from
// row to row, so each row depends on all the draws before it.
template <size_t N>
constexpr void Shuffle(std::array<uint16_t, N>& row, uint32_t& state) {
    for (size_t i = 0; i < N; ++i) row[i] = static_cast<uint16_t>(i);
    for (size_t i = N - 1; i > 0; --i) {
        state = state * 1664525u + 1013904223u;
        size_t j = (state >> 8) % (i + 1);
        std::swap(row[i], row[j]);
    }
}

constexpr Tables MakeTables() {
    // The order of the draws is part of the format: swapping these loops or adding a draw changes
    // the later tables, and data already written no longer decodes.
    Tables t;
    uint32_t state = 0x13572468u;
    for (auto& row : t.blocks16) Shuffle(row, state);
    for (auto& row : t.blocks17) Shuffle(row, state);
    std::array<uint16_t, 256> sub{};
    Shuffle(sub, state);
    for (size_t i = 0; i < 256; ++i) {
        t.substitute[i] = static_cast<uint8_t>(sub[i]);
        t.inverse[sub[i]] = static_cast<uint8_t>(i);
    }
    return t;
}

constexpr Tables kTables = MakeTables();

void RunInversion(uint8_t* data, uint32_t n, RunningKey& s, bool encode) {
    for (uint32_t i = 0; i < n; ++i) {
        // The key is used from its top bit down, one bit a byte. The start key 0xA5 is 10100101,
        // so of the first eight bytes numbers 0, 2, 5 and 7 are flipped.
        bool flip = ((s.key << s.counter) & 0x80) != 0;
        uint8_t plainOrStored = data[i];
        uint8_t result = flip ? static_cast<uint8_t>(~plainOrStored) : plainOrStored;
        data[i] = result;
        // The key follows the bytes as they are stored.
        uint8_t stored = encode ? result : plainOrStored;
        if (s.counter == 7) {
            s.counter = 0;
            s.key = stored;
        } else {
            ++s.counter;
        }
    }
}

void MoveBlocks(const uint8_t* from, uint8_t* to, uint32_t n, bool seventeen, bool toPlain) {
    const uint32_t parts = seventeen ? 17 : 16;
    const uint32_t block = n / parts;
    const uint32_t rest = n % parts;
    // Fewer bytes than positions leave nothing to permute, and an empty buffer never reaches
    // memcpy, where null pointers are not allowed.
    if (block == 0) {
        if (n) std::memcpy(to, from, n);
        return;
    }
    for (uint32_t i = 0; i < parts; ++i) {
        // The remainder picks the row: 100 bytes in 16 parts give blocks of 6 and row 4, and the
        // last 4 bytes stay at offset 96. The buffers must not overlap.
        uint32_t place = block * (seventeen ? Blocks17(rest, i) : Blocks16(rest, i));
        if (toPlain) {
            std::memcpy(to + place, from + i * block, block);
        } else {
            std::memcpy(to + i * block, from + place, block);
        }
    }
    std::memcpy(to + parts * block, from + parts * block, rest);
}

}  // namespace

uint32_t SectionFlagsForVersion(uint32_t version) {
    // 0x20005 gives inversion alone, 0x20006 and 0x20007 add 16 blocks, and 0x20008 onwards uses
    // 17 instead.
    uint32_t flags = version > 0x20007 ? FLAG_BLOCKS17 : version > 0x20005 ? FLAG_BLOCKS16 : 0;
    if (version > 0x20004) flags |= FLAG_INVERT;
    return flags;
}

uint16_t Blocks16(uint32_t row, uint32_t i) { return kTables.blocks16[row % 16][i % 16]; }
uint16_t Blocks17(uint32_t row, uint32_t i) { return kTables.blocks17[row % 17][i % 17]; }
uint8_t Substitute(uint8_t stored) { return kTables.substitute[stored]; }
uint8_t SubstituteInverse(uint8_t plain) { return kTables.inverse[plain]; }

void UnshuffleBlocks(const uint8_t* stored, uint8_t* plain, uint32_t n, bool seventeen) {
    MoveBlocks(stored, plain, n, seventeen, true);
}

void ShuffleBlocks(const uint8_t* plain, uint8_t* stored, uint32_t n, bool seventeen) {
    MoveBlocks(plain, stored, n, seventeen, false);
}

void UndoInversion(uint8_t* data, uint32_t n, RunningKey& state) { RunInversion(data, n, state, false); }
void ApplyInversion(uint8_t* data, uint32_t n, RunningKey& state) { RunInversion(data, n, state, true); }

void UndoSubstitution(uint8_t* data, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) data[i] = kTables.substitute[data[i]];
}

void ApplySubstitution(uint8_t* data, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) data[i] = kTables.inverse[data[i]];
}

void ApplyWordXor(uint8_t* data, uint32_t n) {
    // The constant goes in low byte first (E5, 19, 3B, 7C) on any host; a tail of one to three
    // bytes stays as it is.
    for (uint32_t i = 0; i + 4 <= n; i += 4) {
        for (int b = 0; b < 4; ++b) data[i + b] ^= static_cast<uint8_t>(XOR_CONSTANT >> (8 * b));
    }
}

}  // namespace ztm
