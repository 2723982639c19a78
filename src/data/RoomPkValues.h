// The room's values for the duels of play modes 1 and 7: the seat whose client draws the
// punishment, whether the room punishes the losing side, the return flag (back to the room between
// bouts), each bout's song number (0: the room's song) and chart value, and the result-shown flag
// the result clears. They belong with the room object; one set serves the running client.
#pragma once

#include <cstdint>

struct RoomPkValues {
    uint8_t drawSeat = 255;
    uint8_t punishFlag = 0;
    uint8_t returnFlag = 0;
    uint16_t boutSongs[3] = {};
    int32_t boutValues[3] = {};
    uint8_t resultShown = 0;
};

RoomPkValues& RoomPk();
