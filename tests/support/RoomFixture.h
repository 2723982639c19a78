// The room message writers of the tools, under the name the room object's tests know, and a room
// with the own player alone in it.
#pragma once

#include "RoomJoinWriter.h"

class CPlayerInfo;
class CPlayerMgr;
class CRoomInfo;

// The own player `name` (added to the player manager) alone on seat 0 and the room's master.
CPlayerInfo* SeatOwnPlayerAlone(CRoomInfo& room, CPlayerMgr& players, const char* name);
