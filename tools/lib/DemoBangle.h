// The demo server's bangles of other players: the counts, the bangle of a category at an index,
// the equipped display box and the list of recent bangle gifts. Every player has the same
// collection, so any name the client shows can be looked at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

// The display boxes the demo's players have equipped.
std::vector<uint32_t> DemoBangleBoxes();

class CDemoBangle {
public:
    // The answers to one request (15004, 15032, 15034, 15036); false with `problem` set for a
    // malformed one.
    static bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);
    static bool Handles(uint16_t id);
    // Entries of a category (1, else 0) of every demo player.
    static uint32_t CategoryCount(uint32_t category);
};
