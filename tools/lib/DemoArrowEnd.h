// The demo server's end of an arrow-sequence song: the final results of the room's first three
// seats (4083) that the play's result screen shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

// One entry of the final results as the demo writes it (the plain sub-modes' form).
struct DemoArrowResultEntry {
    uint8_t seat = 0;
    uint32_t perfect = 0, great = 0, cool = 0, bad = 0, miss = 0, combo = 0, score = 0;
    uint8_t rank = 255;
    uint16_t bonus = 0, second = 0;
    uint32_t experience = 0, bonus32 = 0;
    uint8_t levelGain = 0;
    uint32_t g1 = 0;
    uint8_t itemKind = 0, taskPending = 0;
    uint32_t g2 = 0, prize = 0, minutes = 0;
    uint8_t exempt = 1;
};

// 4083 with the entries and the closing growth byte.
plat::CMsg DemoArrowResultsMsg(const std::vector<DemoArrowResultEntry>& entries, uint8_t growth);
// The demo room's results: seat 0 (the player) first, the two guests after.
plat::CMsg DemoArrowResults();
// The red-envelope round of the demo room (2111): the guests' envelopes for the player and one
// between the guests.
plat::CMsg DemoArrowGifts(const std::string& player, const std::vector<std::string>& guests);
