#include "RoomFixture.h"

#include <cstring>

#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"

CPlayerInfo* SeatOwnPlayerAlone(CRoomInfo& room, CPlayerMgr& players, const char* name) {
    CPlayerInfo own;
    std::strncpy(own.name, name, sizeof own.name - 1);
    players.AddPlayer(own, true, true);
    CPlayerInfo* seated = players.GetOwnPlayer();
    room.ownSeat = 0;
    room.masterSeat = 0;
    room.seatStates[0] = 1;
    room.seatPlayers[0] = seated;
    seated->roomNumber = room.roomNumber;
    return seated;
}
