// Writes the item text table's pair of files ("proifo.idx", "proifo.dat") as the client reads them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ProifoFiles {
    std::string index;  // u32 count, then one u32 id per entry
    std::string texts;  // one 128-byte record per entry, zero-ended
};

// Texts longer than 127 bytes are cut to fit their record.
ProifoFiles WriteProifo(const std::vector<std::pair<uint32_t, std::string>>& entries);
