// The checksum and the unscrambling step shared by every reader of the game's protected files:
// the archive, the chart and music containers and the chart loaders.
#pragma once

#include <cstdint>

// CRC-32 as in zlib and PNG (reflected 0xEDB88320, preset and final inversion); 0 for no bytes.
uint32_t Crc32(const void* buffer, uint32_t length);
void BuildCrc32Table(uint32_t table[256]);
uint32_t UpdateCrc32(const void* buffer, uint32_t length, const uint32_t table[256]);

// Unscrambles [begin, end) in place with the keystream of `key`; key 0 leaves the bytes as they are.
void DescrambleBytes(uint32_t key, uint8_t* begin, uint8_t* end);
// The inverse, for the tools that write scrambled data.
void ScrambleBytes(uint32_t key, uint8_t* begin, uint8_t* end);
