// Enciphers a music image into a ".qvm" file and the 512-byte lead block the server hands out.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct QvmFile {
    std::vector<uint8_t> file;             // what lies on disk
    std::array<uint8_t, 512> leadBlock{};  // what the server sends with the key
};

// `image` must be longer than 512 bytes. Images of 1,024 bytes or less take `builtInKey` and are
// padded with zeros to a multiple of 8 (the reader deciphers whole blocks); longer ones take
// `key` for their first 1,024 bytes.
QvmFile WriteQvm(const std::vector<uint8_t>& image, const uint8_t key[8], const uint8_t builtInKey[8]);
