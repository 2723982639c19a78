// The room message writers of the tools, under the name the room object's tests know, and a room
// with the own player alone in it.
#pragma once

#include <memory>

#include "RoomJoinWriter.h"
#include "chat/RoomMemberData.h"
#include "data/GardenStore.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"

class CPlayerInfo;
class CStateMgr;

// The managers a room test needs, each made only when the program has none yet; `songs` is a
// configuration the test loaded itself.
struct RoomTestManagers {
    explicit RoomTestManagers(std::unique_ptr<CServerConfig> songs = nullptr);
    std::unique_ptr<CUserSettings> settings;
    std::unique_ptr<CServerConfig> config;
    std::unique_ptr<CRoomInfo> room;
    std::unique_ptr<CPlayerMgr> players;
    std::unique_ptr<CRoomMemberData> house;
    std::unique_ptr<CGardenStore> garden;
};

// The waiting room for state 6, a recording state for every other.
void UseRoomStateFactory(CStateMgr& states);

// The own player `name` (added to the player manager) alone on seat 0 and the room's master.
CPlayerInfo* SeatOwnPlayerAlone(CRoomInfo& room, CPlayerMgr& players, const char* name);
