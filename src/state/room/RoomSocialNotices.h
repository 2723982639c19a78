// What both rooms do with the seat state bytes (4099): six seats of a marker (255 no data) and
// two state bytes, into the seated records and their equipped pets.
#pragma once

#include "platform/net/Msg.h"

class CRoomInfo;

namespace room_social {
// The flags the two state bytes go to.
constexpr int SEAT_STATE_FLAG_A = 0;
constexpr int SEAT_STATE_FLAG_B = 6;
// Reads the six triples whole; false, and nothing changed, for a damaged message.
bool ApplySeatStates(plat::CMsg& msg, CRoomInfo& room);
}  // namespace room_social
