// Local cache files of the game folder: read whole with a size bound, and written under a
// temporary name that is renamed over the old file, so that a crash never leaves half a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// False when the file does not open, is larger than `maxBytes` or cannot be read whole.
bool ReadWholeCacheFile(const std::string& path, std::vector<uint8_t>& bytes, uint32_t maxBytes);
// False (and the old file untouched) when the bytes could not all be written.
bool ReplaceCacheFile(const std::string& path, const uint8_t* data, size_t size);
