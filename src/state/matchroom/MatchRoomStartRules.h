// The contest room's start check: which request a team mode calls for and what it carries, or
// the text of the refusal. Pure rules over the room's seats, shared by both contest rooms.
#pragma once

#include <cstdint>
#include <vector>

#include "state/room/RoomStartRules.h"

// The request of a start click in a contest room. `plan.teamMode` is the room's team layout to
// store (-1 keeps it); `stage` is the stage room, which knows no ShowTime mode. A team mode the
// check does not know sets `unknownModes`. The male-versus-female draw uses plat::rand.
RoomStartPlan PlanMatchRoomStart(uint8_t teamMode, bool stage, const RoomStartSeats& seats,
                                 std::vector<int32_t> candidates, uint8_t randomLevel);
