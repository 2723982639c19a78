// Appending little-endian fields to a file being written in memory.
#pragma once

#include "system/LittleEndian.h"

#include <cstdint>
#include <string>
#include <vector>

inline void AppendLe16(std::vector<uint8_t>& out, uint16_t v) {
    out.resize(out.size() + 2);
    StoreLe16(out.data() + out.size() - 2, v);
}

inline void AppendLe32(std::vector<uint8_t>& out, uint32_t v) {
    out.resize(out.size() + 4);
    StoreLe32(out.data() + out.size() - 4, v);
}

// The same for files built in a std::string.
inline void AppendLe16(std::string& out, uint16_t v) {
    uint8_t bytes[2];
    StoreLe16(bytes, v);
    out.append(reinterpret_cast<const char*>(bytes), 2);
}

inline void AppendLe32(std::string& out, uint32_t v) {
    uint8_t bytes[4];
    StoreLe32(bytes, v);
    out.append(reinterpret_cast<const char*>(bytes), 4);
}
