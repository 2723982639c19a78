// The demo server's side of an arrow-sequence play: the start time it answers the play's ready
// report with, and the relay of the player's own judgement report to the room.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/net/Msg.h"

// The room of the list that plays the arrow sequence.
constexpr uint8_t DEMO_ARROW_ROOM = 7;
// The dance starts this long after the ready report, on the server's game clock.
constexpr uint32_t DEMO_ARROW_START_DELAY_MS = 3000;

// 4079 for an arrow-sequence room: success and the game seed every client deals from.
plat::CMsg DemoArrowGameStart(uint32_t seed);
// 4028 with the start time.
plat::CMsg DemoArrowStartMsg(uint32_t serverNow);
// 4081 relaying a judgement report (4080) of the player's seat; none for a damaged report.
std::optional<plat::CMsg> DemoArrowRelay(plat::CMsg& report);
