// The archive's own scrambling of the index blocks and of scrambled entries. Reader and writer
// both go through here, so the two can never drift apart. It hides the data from casual eyes
// only; it protects nothing. Keys and seeds stay in the .cpp and are never logged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ArcScramble {

// The three scrambled blocks of the index, each scrambled separately.
enum class IndexBlock : uint32_t { Entries = 1, Names = 2, Patches = 3 };

// Scrambling is an XOR with a keystream, so the same call undoes it.
void ScrambleIndexBlock(IndexBlock block, uint8_t* data, size_t size);
inline void UnscrambleIndexBlock(IndexBlock block, uint8_t* data, size_t size) { ScrambleIndexBlock(block, data, size); }

// A scrambled entry is the start marker, the scrambled body and the end marker (u32 each, LE).
constexpr size_t SCRAMBLED_ENTRY_OVERHEAD = 8;
bool IsScrambledEntry(const uint8_t* data, size_t size);
std::vector<uint8_t> ScrambleEntry(const uint8_t* data, size_t size);
// Unscrambles the body between the markers in place.
void UnscrambleEntryBody(uint8_t* body, size_t size);

}  // namespace ArcScramble
