// The per-sample scrambling of music containers: the reader undoes it, the container writer of
// the tools applies it, both with the tables and constants kept here.
#pragma once

#include <cstdint>

namespace ztm {

constexpr uint32_t FLAG_BLOCKS16 = 1;
constexpr uint32_t FLAG_BLOCKS17 = 2;
constexpr uint32_t FLAG_INVERT = 4;
constexpr uint32_t FLAG_SUBSTITUTE = 8;
constexpr uint32_t FLAG_XOR = 16;

constexpr uint8_t RUNNING_KEY_START = 0xA5;
constexpr uint32_t XOR_CONSTANT = 0x7C3B19E5u;

// Scrambling of the section layout, which carries no flags of its own: it follows the version.
uint32_t SectionFlagsForVersion(uint32_t version);

// Block positions: row n mod 16 (or 17) gives where the i-th stored block belongs.
uint16_t Blocks16(uint32_t row, uint32_t i);
uint16_t Blocks17(uint32_t row, uint32_t i);
uint8_t Substitute(uint8_t stored);
uint8_t SubstituteInverse(uint8_t plain);

struct RunningKey {
    uint8_t key = RUNNING_KEY_START;
    uint8_t counter = 0;
};

// Reader side: `stored` (n bytes as in the file) into `plain`. Data shorter than one block per
// position is copied as it is.
void UnshuffleBlocks(const uint8_t* stored, uint8_t* plain, uint32_t n, bool seventeen);
void UndoInversion(uint8_t* data, uint32_t n, RunningKey& state);
void UndoSubstitution(uint8_t* data, uint32_t n);
void ApplyWordXor(uint8_t* data, uint32_t n);  // its own inverse

// Writer side.
void ShuffleBlocks(const uint8_t* plain, uint8_t* stored, uint32_t n, bool seventeen);
void ApplyInversion(uint8_t* data, uint32_t n, RunningKey& state);
void ApplySubstitution(uint8_t* data, uint32_t n);

}  // namespace ztm
