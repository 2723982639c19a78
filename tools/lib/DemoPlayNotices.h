// What the demo server relays of the generated dancers while the song runs: their combo effects
// (4036) and expression bubbles (4045), timed by the player's own segment reports so that each
// shows at the same point of every play.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/net/Msg.h"

struct DemoPlayNotice {
    uint32_t segment = 0;  // sent with the answer to the report of this segment
    uint16_t id = 0;       // 4036 or 4045
    uint8_t seat = 0;
    uint16_t value = 0;    // the combo effect level or the expression
};

// The notices of the demo song, in the order they are sent.
const std::vector<DemoPlayNotice>& DemoPlayNoticeTable();
// The notices due with the report of `segment`, for the guests seated at `guestSeats`.
std::vector<plat::CMsg> DemoPlayNotices(uint32_t segment, const std::vector<uint8_t>& guestSeats);
