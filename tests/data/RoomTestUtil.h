// Helpers shared by the room object's tests.
#pragma once

#include <string>

#include "data/RoomInfo.h"

// Every field the room's handlers write, as one text, to show that a message changed nothing.
std::string RoomFingerprint(const CRoomInfo& room);

// Stand-ins for seated records: the room only moves the pointers, never reads through them.
CPlayerInfo* FakePlayer(int n);
