// Appending little-endian fields to a file being written in memory.
#pragma once

#include "system/LittleEndian.h"

#include <cstdint>
#include <vector>

inline void AppendLe16(std::vector<uint8_t>& out, uint16_t v) {
    out.resize(out.size() + 2);
    StoreLe16(out.data() + out.size() - 2, v);
}

inline void AppendLe32(std::vector<uint8_t>& out, uint32_t v) {
    out.resize(out.size() + 4);
    StoreLe32(out.data() + out.size() - 4, v);
}
