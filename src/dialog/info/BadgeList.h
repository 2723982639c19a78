// The badge (family emblem) list the server sends for a player: kind and count per entry, in
// the order received.
#pragma once

#include <cstdint>
#include <vector>

namespace plat {
class CMsg;
}

struct BadgeListEntry {
    uint8_t kind = 0;
    uint16_t count = 0;
};

// XGBadgeListAck read whole: an i32 result, and when it is 0 a u32 count and the entries.
// A refusal gives an empty list; a damaged answer gives an empty list and false.
bool ReadBadgeList(plat::CMsg& msg, std::vector<BadgeListEntry>& entries);
