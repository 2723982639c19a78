// Helpers shared by the room object's tests.
#pragma once

#include <string>

#include "data/RoomInfo.h"

// Every field the room's handlers write, as one text, to show that a message changed nothing.
std::string RoomFingerprint(const CRoomInfo& room);

// Seated records for tests that only follow the seats (shared by all tests, never reset).
CPlayerInfo* FakePlayer(int n);
