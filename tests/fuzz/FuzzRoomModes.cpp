// The room's mode, team, scene, song and ring notices as the router hands them on: first to the
// room object, then to the waiting room, with the room's kinds picked by the input.
#include <cstring>
#include <iterator>

#include "FuzzMessages.h"
#include "RoomLayouts.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "platform/net/Msg.h"
#include "state/room/StateRoom.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"

namespace {

// Keeps one waiting room screen for the whole run and sends an input's messages through it in two
// steps: the room object reads a message first, and the state sees it only when the room returns
// true. Two leading bytes set the room's kind and class before the messages are read. As room and
// state outlive the input, the own seat is put back at the end.
const uint16_t kRoomModesFuzzIds[] = {4005, 4007, 3001, 4064, 3058, 4003, 4001, 3051, 4009};

struct RoomModesFuzzScreen {
    UiSession ui{{RoomScreenLayout(), RoomPopMenuLayout()}};
    CUserSettings settings;
    CServerConfig config;
    CRoomInfo room;
    CPlayerMgr players;
    // Declared last, so it is destroyed first, while the room, the players and the settings still
    // exist.
    std::unique_ptr<CStateRoom> state;
    RoomModesFuzzScreen() {
        CPlayerInfo own;
        std::strcpy(own.name, "Me");
        players.AddPlayer(own, true, true);
        Seat();
        // Built only after the own player is added and seated, so Initialize runs on a room with
        // an occupied master seat.
        state = std::make_unique<CStateRoom>();
        state->Initialize();
    }
    void Seat() {
        room.seatPlayers[0] = players.GetOwnPlayer();
        room.seatStates[0] = 1;
        room.ownSeat = 0;
        room.masterSeat = 0;
    }
};

void FuzzRoomModesRun(const uint8_t* data, size_t size) {
    RoomModesFuzzScreen& screen = FuzzKeep<RoomModesFuzzScreen>();
    FuzzInput in(data, size);
    screen.room.roomKind = static_cast<uint8_t>(in.Byte() % 5);
    screen.room.roomClass = static_cast<uint8_t>(in.Byte() % 6);
    FuzzEachMessage(in, kRoomModesFuzzIds, [&](plat::CMsg& msg) {
        if (screen.room.OnMessage(msg)) {
            // The room has already read from the message; Clear rewinds it, so the state reads the
            // same payload from its start.
            msg.Clear();
            screen.state->OnMessage(msg);
        }
    });
    // Restores seat 0 only; other values the messages left in the room carry over, except the kind
    // and class, which the next input overwrites.
    screen.Seat();
}

FuzzSeeds FuzzRoomModesSeeds() {
    // The run takes these two bytes modulo 5 and 6; the seeds use values up to 4, which come
    // through unchanged.
    auto one = [](uint8_t kind, uint8_t type, uint16_t id, const plat::CMsg& body) {
        return std::string{static_cast<char>(kind), static_cast<char>(type)} +
               FuzzMessagePart(FuzzMessagePick(kRoomModesFuzzIds, id), body);
    };
    FuzzSeeds seeds;
    seeds.push_back(one(0, 0, 4007, plat::CMsg() << uint8_t{0} << uint8_t{4} << uint8_t{3} << uint8_t{1}));
    seeds.push_back(one(0, 0, 4007, plat::CMsg() << uint8_t{1} << uint8_t{4}));
    seeds.push_back(one(0, 0, 4007, plat::CMsg() << uint8_t{2} << uint8_t{0}));
    seeds.push_back(one(0, 0, 4005, plat::CMsg() << uint8_t{0} << uint8_t{9}));
    seeds.push_back(one(0, 4, 3001, plat::CMsg() << std::string("room") << uint8_t{3} << std::string("pw")));
    seeds.push_back(one(4, 0, 4003, plat::CMsg() << uint32_t{0x02000005} << uint8_t{0}));
    seeds.push_back(one(0, 0, 4003, plat::CMsg() << uint32_t{1000} << uint8_t{0}));
    seeds.push_back(one(1, 0, 4001, plat::CMsg() << uint32_t{8} << uint8_t{0} << uint8_t{5}));
    seeds.push_back(one(0, 0, 4001, plat::CMsg() << uint32_t{16777226} << uint8_t{9} << uint8_t{200}));
    seeds.push_back(one(0, 0, 3051, plat::CMsg() << int32_t{0} << uint32_t{3}));
    seeds.push_back(one(0, 2, 3058, plat::CMsg()));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzRoomModesRun, FuzzRoomModesSeeds);

}  // namespace
