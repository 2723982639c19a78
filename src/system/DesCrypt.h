// DES (single, 8-byte key) over independent 8-byte blocks.
#pragma once

#include <cstdint>

constexpr int DES_ENCIPHER = 0;
constexpr int DES_DECIPHER = 1;

// Processes `length` rounded up to a multiple of 8: both `output` and `input` must hold that many
// bytes (they may be the same buffer). False for a null pointer, a rounded length of 0 or a key
// length other than 8.
bool DesCrypt(uint8_t* output, const uint8_t* input, uint32_t length, const uint8_t* key, uint32_t keyLength,
              int direction);
