/*
 * Prepares the surroundings of a room test: the managers that don't exist yet, a factory for its
 * states, and a room holding just the own player.
 */
#include "RoomFixture.h"

#include <cstring>
#include <utility>

#include "StateMgr.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "state/room/StateRoom.h"

RoomTestManagers::RoomTestManagers(std::unique_ptr<CServerConfig> songs) : config(std::move(songs)) {
    if (CUserSettings::Instance() == nullptr) settings = std::make_unique<CUserSettings>();
    // The caller's configuration is already in the member, so an empty one is made only if there
    // is still no instance.
    if (CServerConfig::Instance() == nullptr) config = std::make_unique<CServerConfig>();
    if (CRoomInfo::Instance() == nullptr) room = std::make_unique<CRoomInfo>();
    if (CPlayerMgr::Instance() == nullptr) players = std::make_unique<CPlayerMgr>();
    if (CRoomMemberData::Instance() == nullptr) house = std::make_unique<CRoomMemberData>();
    if (CGardenStore::Instance() == nullptr) garden = std::make_unique<CGardenStore>();
}

void UseRoomStateFactory(CStateMgr& states) {
    states.SetStateFactory([](int id) -> IState* {
        if (id == CStateRoom::STATE_ID) return new CStateRoom();
        return new RecordingState();
    });
}

CPlayerInfo* SeatOwnPlayerAlone(CRoomInfo& room, CPlayerMgr& players, const char* name) {
    CPlayerInfo own;
    std::strncpy(own.name, name, sizeof own.name - 1);
    players.AddPlayer(own, true, true);
    // The seat must point at the manager's record, because the local one ends with this function.
    CPlayerInfo* seated = players.GetOwnPlayer();
    room.ownSeat = 0;
    room.masterSeat = 0;
    room.seatStates[0] = 1;
    room.seatPlayers[0] = seated;
    // Keeps the player's record in agreement with the room they are seated in.
    seated->roomNumber = room.roomNumber;
    return seated;
}
