// The room's values for the duels of play modes 1 and 7 that no message names: the seat whose
// client draws the punishment, whether the room punishes the losing side and the return flag
// (back to the room between bouts). The series start of the duel rooms (4013) sets them; the
// bout songs and check records stay in the room's start data.
#pragma once

#include <cstdint>

class CRoomInfo;

struct RoomPkValues {
    uint8_t drawSeat = 255;
    uint8_t punishFlag = 0;
    uint8_t returnFlag = 0;
};

RoomPkValues& RoomPk();

// After the series start has reordered the seats: a male-against-female duel (the start's gender
// battle) punishes its losers, the room master's client draws the punishment (the first seated
// player's when the master watches), and the play stays on the stage between bouts.
void FillRoomPkFromStart(const CRoomInfo& room);
