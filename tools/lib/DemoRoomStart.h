// What the demo server answers in its waiting rooms once the player is inside: the ready notice,
// the game start of the dance room with the demo chart's records, and the room settings notice.
#pragma once

#include <cstdint>
#include <string>

#include "platform/net/Msg.h"

// 4009: the seat's ready flag.
plat::CMsg DemoReadyNotice(uint8_t seat, uint8_t ready);
// 4011 for a plain dance room: success, no special notes, the record of the room's song's chart
// (by its wire id; the demo song's for a song the demo folder lacks) for the mat and for the keyboard.
plat::CMsg DemoDanceStart(int32_t songWireId);
// The room block's kind of the lean room (the client's room class 4).
constexpr uint8_t DEMO_LEAN_ROOM_KIND = 3;
// The room block's game mode of a show-time room (the client's plain dance with show time).
constexpr uint8_t DEMO_SHOW_TIME_GAME_MODE = 4;
// 4011 for the lean room: success, no special notes and the lean chart's one record.
plat::CMsg DemoLeanDanceStart();
// 3001: the room's new name, its stage mode and password (the notice carries it to every player).
plat::CMsg DemoRoomSetNotice(const std::string& name, uint8_t mode, const std::string& password);
