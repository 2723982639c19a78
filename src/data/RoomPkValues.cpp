/*
 * Holds one program-wide set of duel values and overwrites it whole from the room's start data.
 */
#include "data/RoomPkValues.h"

#include "data/RoomInfo.h"

RoomPkValues& RoomPk() {
    static RoomPkValues values;
    return values;
}

void FillRoomPkFromStart(const CRoomInfo& room) {
    // Fresh defaults bring returnFlag back to 0 and drawSeat to 255, which the seat loop reads as
    // "none found yet".
    RoomPkValues values;
    values.punishFlag = room.gameMode == 1 && room.startData.genderBattle ? 1 : 0;
    if (room.masterSeat < CRoomInfo::PLAY_SEATS && room.seatPlayers[room.masterSeat]) {
        values.drawSeat = room.masterSeat;
    } else {
        for (int seat = 0; seat < CRoomInfo::PLAY_SEATS && values.drawSeat == 255; ++seat)
            if (room.seatPlayers[seat]) values.drawSeat = static_cast<uint8_t>(seat);
    }
    RoomPk() = values;
}
