// The table of effect ids and effect file names compiled into the client, walked in row order
// at start-up; a row with an empty name is skipped.
#pragma once

#include <cstdint>

struct C3DEftTableRow {
    int32_t id;
    const char* name;
};

constexpr int32_t EFT_TABLE_ROWS = 1112;
extern const C3DEftTableRow g_3DEftTable[EFT_TABLE_ROWS];

// The file of an effect id: the name of its first row, or null when the id has no row.
const char* Find3DEftFileName(int32_t id);
