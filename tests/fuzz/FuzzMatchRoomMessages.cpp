// Server messages read by the contest rooms themselves: the deadline, the leave answer, the two
// starts (the stage room's with its round lists), the scene, the seat, team and walk notices, the
// looks, titles, effect bytes and pet notices, in both rooms.
#include <cstring>
#include <iterator>

#include "FuzzMessages.h"
#include "MatchRoomLayouts.h"
#include "RoomLayouts.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "platform/net/Msg.h"
#include "state/matchroom/StateMatchRoom.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"

namespace {

// Drives both contest room classes with messages built from raw bytes. The first three bytes
// choose the room class, the scene id and the scene flag; messages picked from this table follow,
// and one more byte feeds the countdown. The rooms read a six-player fixture held through
// FuzzKeep, while the room object itself lives for one run. The seeds open with the same three
// bytes, so the two layouts must change together.
const uint16_t kMatchMsgFuzzIds[] = {2501, 3001, 3006, 3010, 4001, 4003, 4009, 4011,  4041,  19005, 3004,  3007,
                                     3014, 3009, 3022, 4005, 4034, 3024, 3055, 3035,  3036,  3047,  4093,  4099,
                                     3032, 3033, 3048, 11019, 11025, 11029};

struct MatchMsgFuzzScreen {
    UiSession ui{{MatchRoomScreenLayout(), RoomPopMenuLayout()}};
    CUserSettings settings;
    CServerConfig config;
    CRoomInfo room;
    CPlayerMgr players;
    MatchMsgFuzzScreen() {
        static const char* const kNames[] = {"Me", "A", "B", "C", "D", "E"};
        for (int s = 0; s < 6; ++s) {
            CPlayerInfo record;
            std::strcpy(record.name, kNames[s]);
            players.AddPlayer(record, s == 0, true);
            // The record is a local of this loop, so the seat takes what the manager finds under
            // the name, not the local itself.
            room.seatPlayers[s] = players.FindPlayer(kNames[s]);
            room.seatStates[s] = 1;
        }
        room.ownSeat = 1;
    }
};

void FuzzMatchRoomMessagesRun(const uint8_t* data, size_t size) {
    MatchMsgFuzzScreen& screen = FuzzKeep<MatchMsgFuzzScreen>();
    FuzzInput in(data, size);
    // One room on screen at a time: each run builds the room it reads with.
    std::unique_ptr<CStateMatchRoom> built;
    if (in.Byte() % 2 == 0)
        built = std::make_unique<CStateMatchRoom>();
    else
        built = std::make_unique<CStateMatchRoom_Stage>();
    CStateMatchRoom& room = *built;
    // Initialize runs under scene id 4 whatever the input says. The input's byte replaces the id
    // only afterwards, so values 0 to 255 reach the message readers but not the set-up.
    screen.room.sceneId = 4;
    room.Initialize();
    screen.room.sceneId = in.Byte();
    screen.room.sceneFlag = in.Byte() % 2;
    FuzzEachMessage(in, kMatchMsgFuzzIds, [&](plat::CMsg& msg) {
        room.OnMessage(msg);
    });
    // One byte gives 0 to 255000 in steps of 1000, applied after the messages so that it meets the
    // state they left.
    room.UpdateCountdown(in.Byte() * 1000u);
    room.Leave();
}

FuzzSeeds FuzzMatchRoomMessagesSeeds() {
    // For the stage room and id 4041 a seed starts 1, 4, 0, 8: odd for the stage class, scene id
    // 4, flag 0, then the id's place in the table.
    auto one = [](uint8_t stage, uint16_t id, const plat::CMsg& body) {
        return std::string{static_cast<char>(stage), 4, 0} +
               FuzzMessagePart(FuzzMessagePick(kMatchMsgFuzzIds, id), body);
    };
    const std::string block(84, '\x22');
    FuzzSeeds seeds;
    plat::CMsg start;
    start << int32_t{0};
    start.WriteData(block.data(), block.size());
    start.WriteData(block.data(), block.size());
    seeds.push_back(one(0, 4011, start));
    plat::CMsg rounds;
    rounds << int32_t{0};
    for (uint32_t v = 0; v < 15; ++v) rounds << v;
    seeds.push_back(one(1, 4041, rounds));
    seeds.push_back(one(0, 2501, plat::CMsg() << uint32_t{65000}));
    seeds.push_back(one(1, 3006, plat::CMsg() << int32_t{0}));
    // Same id as the first seed, but with a nonzero leading value and no blocks behind it.
    seeds.push_back(one(0, 4011, plat::CMsg() << int32_t{3}));
    seeds.push_back(one(0, 4003, plat::CMsg()));
    seeds.push_back(one(0, 4034, plat::CMsg() << uint8_t{2} << uint8_t{3} << uint8_t{0} << uint32_t{0} << uint32_t{0}
                                              << uint32_t{0}));
    seeds.push_back(one(1, 3024, plat::CMsg() << uint8_t{2} << uint8_t{0} << uint8_t{0} << int32_t{0} << int32_t{0}
                                              << int32_t{0} << int32_t{0} << int32_t{500} << int32_t{16569}));
    seeds.push_back(one(0, 4099, plat::CMsg() << uint8_t{255} << uint8_t{1} << uint8_t{1} << uint8_t{0}));
    // B is one of the fixture's names, at seat index 2, so a lookup by this name has a player to
    // find.
    seeds.push_back(one(0, 3048, plat::CMsg() << std::string("B") << uint32_t{0} << uint8_t{40}));
    seeds.push_back(one(1, 4005, plat::CMsg() << uint8_t{1} << uint8_t{7}));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzMatchRoomMessagesRun, FuzzMatchRoomMessagesSeeds);

}  // namespace
