// The rest of the demo room's dancers: once the player's room is up, three more generated players
// take seats 3 to 5 and get ready, so the dance play has a full stage of six.
#pragma once

#include <string>
#include <vector>

#include "RoomJoinWriter.h"
#include "platform/net/Msg.h"

// Their names: players the server knows, whose information may be looked up.
std::vector<std::string> DemoPlayCastNames();
// The room is on screen: each takes its seat (3004) and gets ready (4009).
std::vector<plat::CMsg> DemoPlayCastArrive(uint8_t master);
// 3014, the room as it stands when a play is over (the client's 3013): `block` and the seats, the
// player on seat 0 and `guests` then the dancers above on seats 1 to 5.
plat::CMsg DemoRoomAfterPlay(const RoomBlockFields& block, const std::string& nickname,
                             const std::vector<std::string>& guests);
