// Server messages read by the waiting room itself: the game starts in their seven forms with the
// room's modes picked by the input, the start countdown, the leave answer and the room's notices.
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

const uint16_t kRoomMsgFuzzIds[] = {4011, 4013, 4038, 4079, 4101, 4103, 4105, 4114, 3006, 3064, 4506, 4516, 19005, 61006,
                                    3004, 3007, 3009, 3014, 3022, 3023, 3056, 2141, 2168, 3055};

struct RoomMsgFuzzScreen {
    UiSession ui{{RoomScreenLayout(), RoomPopMenuLayout()}};
    CUserSettings settings;
    CServerConfig config;
    CRoomInfo room;
    CPlayerMgr players;
    std::unique_ptr<CStateRoom> state;
    RoomMsgFuzzScreen() {
        CPlayerInfo own;
        std::strcpy(own.name, "Me");
        players.AddPlayer(own, true, true);
        Seat();
        state = std::make_unique<CStateRoom>();
        state->Initialize();
    }
    // Six players in the play seats, the own one on seat 0 and master.
    void Seat() {
        static const char* const kNames[] = {"Me", "A", "B", "C", "D", "E"};
        for (int s = 0; s < 6; ++s) {
            CPlayerInfo record;
            std::strcpy(record.name, kNames[s]);
            if (s > 0) players.AddPlayer(record, false, true);
            room.seatPlayers[s] = players.FindPlayer(kNames[s]);
            room.seatStates[s] = 1;
        }
        room.ownSeat = 0;
        room.masterSeat = 0;
    }
};

void FuzzRoomMessagesRun(const uint8_t* data, size_t size) {
    RoomMsgFuzzScreen& screen = FuzzKeep<RoomMsgFuzzScreen>();
    FuzzInput in(data, size);
    // The room's modes, which decide what the starts carry.
    const uint8_t modes = in.Byte();
    screen.room.SetKeyMode(static_cast<uint8_t>(modes % 7));
    screen.room.gameMode = static_cast<uint8_t>((modes / 7) % 9);
    screen.room.roomClass = static_cast<uint8_t>(in.Byte() % 5);
    screen.room.channelGroup = static_cast<uint16_t>(in.Byte() % 9);
    screen.room.qkSubMode = static_cast<uint8_t>(in.Byte() % 12);
    FuzzEachMessage(in, kRoomMsgFuzzIds, [&](plat::CMsg& msg) {
        screen.state->OnMessage(msg);
    });
    screen.Seat();
}

FuzzSeeds FuzzRoomMessagesSeeds() {
    auto one = [](uint8_t modes, uint8_t kind, uint16_t id, const plat::CMsg& body) {
        return std::string{static_cast<char>(modes), 0, static_cast<char>(kind), 0} +
               FuzzMessagePart(FuzzMessagePick(kRoomMsgFuzzIds, id), body);
    };
    const std::string record(84, '\x11');
    FuzzSeeds seeds;
    plat::CMsg start;
    start << int32_t{0} << uint8_t{1};
    start.WriteData(record.data(), record.size());
    start.WriteData(record.data(), record.size());
    seeds.push_back(one(0, 0, 4011, start));
    plat::CMsg grid;
    grid << int32_t{0} << uint8_t{0};
    grid.WriteData(record.data(), record.size());
    grid.WriteData(record.data(), record.size());
    grid << uint8_t{2} << uint8_t{2} << uint32_t{0x01020304} << uint8_t{1} << uint8_t{2} << uint8_t{3} << uint8_t{4}
         << uint8_t{5} << uint8_t{6} << uint32_t{99};
    seeds.push_back(one(5 * 7, 8, 4011, grid));
    plat::CMsg series;
    series << int32_t{0} << uint8_t{0} << int32_t{1};
    series.WriteData(record.data(), record.size());
    for (int i = 0; i < 5; ++i) series << int32_t{16777216 + i};
    for (uint8_t b : {3, 4, 5, 0, 1, 2}) series << b;
    series << uint8_t{1};
    seeds.push_back(one(0, 0, 4013, series));
    seeds.push_back(one(0, 1, 4079, plat::CMsg() << int32_t{0} << uint32_t{777}));
    seeds.push_back(one(0, 0, 3006, plat::CMsg() << int32_t{0}));
    seeds.push_back(one(0, 0, 4011, plat::CMsg() << int32_t{2}));
    // The seats: an entry, a move to a watcher place, a refused kick, seat values by name, the boss.
    seeds.push_back(one(0, 0, 3004, plat::CMsg() << uint8_t{0} << uint8_t{2}));
    seeds.push_back(one(0, 0, 3022, plat::CMsg() << uint8_t{1} << uint8_t{7} << uint8_t{0}));
    seeds.push_back(one(0, 0, 3009, plat::CMsg() << uint8_t{3} << uint8_t{255}));
    seeds.push_back(one(0, 0, 2141, plat::CMsg() << std::string("A") << int32_t{1} << int32_t{2} << int32_t{3}));
    seeds.push_back(one(0, 0, 2168, plat::CMsg() << int32_t{1} << int32_t{2} << int32_t{4000}));
    // A seated player's new look item, which dresses the seat again.
    seeds.push_back(one(0, 0, 3055, plat::CMsg() << uint8_t{1} << int32_t{31129}));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzRoomMessagesRun, FuzzRoomMessagesSeeds);

}  // namespace
