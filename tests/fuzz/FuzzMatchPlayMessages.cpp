// Server messages read by the contest match: the round data, the round notice, the starts, the
// leave notices, the segment results, the song result and the seat notices, with the match past
// its loading.
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FuzzMessages.h"
#include "GameplayLayouts.h"
#include "StageLayouts.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "platform/net/Msg.h"
#include "state/match/StateGameplayMatch.h"
#include "state/match/StateGameplayMatchStage.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"

namespace {

// Plays messages into a match that is built anew for each input and left at its end, on a kept
// screen with three seated players. The first two bytes of an input choose the own seat and the
// kind of match, and the rest is cut into messages with ids from this table. A frame step follows
// each message, so what it changed is acted on before the next one is read. Seeds must begin with
// the same two bytes.
const uint16_t kMatchPlayFuzzIds[] = {2504, 2506, 3006, 3007, 4015, 4018, 4022, 4028, 4036, 4045, 4047, 4069, 14005, 2507,
                                      4049, 4051, 4053, 2512, 4057, 4060, 4061, 4063};

// Joins the layouts of both screens, because the UI session is built once and has to serve the
// plain match as well as the stage contest.
std::vector<std::pair<std::string, std::string>> MatchPlayFuzzFiles() {
    std::vector<std::pair<std::string, std::string>> files = GameplayScreenLayouts();
    for (auto& file : StageStatisticsLayouts()) files.push_back(std::move(file));
    return files;
}

struct MatchPlayFuzzScreen {
    UiSession ui{MatchPlayFuzzFiles()};
    CUserSettings settings;
    CServerConfig config;
    CRoomInfo room;
    CPlayerMgr players;
    MatchPlayFuzzScreen() {
        static const char* const kNames[] = {"Me", "A", "B"};
        for (int s = 0; s < 3; ++s) {
            CPlayerInfo record;
            std::strcpy(record.name, kNames[s]);
            players.AddPlayer(record, s == 0, true);
            // The seat needs the record held by the player manager, so it is looked up by name;
            // the local one ends with each pass of the loop.
            room.seatPlayers[s] = players.FindPlayer(kNames[s]);
            room.seatStates[s] = 1;
        }
    }
};

void FuzzMatchPlayMessagesRun(const uint8_t* data, size_t size) {
    MatchPlayFuzzScreen& screen = FuzzKeep<MatchPlayFuzzScreen>();
    FuzzInput in(data, size);
    // Gives 0 to 7, though the constructor fills only seats 0 to 2, so the own seat can also be
    // one without a player.
    screen.room.ownSeat = in.Byte() % 8;
    // The plain match, its item battle, or the stage contest.
    const uint8_t variant = in.Byte() % 3;
    // Written for each input because the room is kept: the 5 set for an item battle would
    // otherwise stay on for the next match.
    screen.room.gameMode = variant == 1 ? 5 : 0;
    std::unique_ptr<CStateGameplayMatch> state =
        variant == 2 ? std::make_unique<CStateGameplayMatch_Stage>() : std::make_unique<CStateGameplayMatch>();
    CStateGameplayMatch& match = *state;
    // Layout, initialisation and one frame step come before the first message, in that order, so
    // messages meet a match that is already running.
    match.Load2DInterface();
    match.Initialize();
    match.MainStep();
    FuzzEachMessage(in, kMatchPlayFuzzIds, [&](plat::CMsg& msg) {
        match.OnMessage(msg);
        match.MainStep();
    });
    // Called while the state still exists; the unique pointer deletes it when the function
    // returns.
    match.Leave();
}

FuzzSeeds FuzzMatchPlayMessagesSeeds() {
    // Puts the two choice bytes in front of the message part: the seat, then 0 for the plain
    // match.
    auto one = [](uint8_t seat, uint16_t id, const plat::CMsg& body) {
        return std::string{static_cast<char>(seat), 0} + FuzzMessagePart(FuzzMessagePick(kMatchPlayFuzzIds, id), body);
    };
    const std::string block(84, '\x22');
    FuzzSeeds seeds;
    plat::CMsg data;
    data << uint32_t{0} << uint32_t{0x1000005} << uint8_t{1};
    // The block of 84 equal bytes goes in twice as raw data, 168 bytes in all, with no length in
    // front.
    data.WriteData(block.data(), block.size());
    data.WriteData(block.data(), block.size());
    seeds.push_back(one(0, 2504, data));
    plat::CMsg notice;
    for (uint8_t i = 0; i < 6; ++i) notice << i << uint32_t{30} << uint8_t{0};
    seeds.push_back(one(0, 2506, notice));
    plat::CMsg result;
    result << uint8_t{1} << uint32_t{0} << uint32_t{0x40000000} << uint32_t{500} << int32_t{900} << uint16_t{3} << uint16_t{1}
           << uint16_t{0} << uint16_t{0};
    seeds.push_back(one(0, 4015, result));
    // Seat 7 is one the constructor leaves empty, so this notice arrives with no player in the own
    // seat.
    seeds.push_back(one(7, 3007, plat::CMsg() << uint8_t{2}));
    seeds.push_back(one(0, 4045, plat::CMsg() << uint8_t{1} << uint16_t{9}));
    seeds.push_back(one(0, 4047, plat::CMsg() << uint32_t{0} << uint8_t{1} << uint8_t{2} << uint8_t{3} << uint8_t{1}));
    // The item battle's notices (variant 1) and the stage contest's (variant 2).
    auto in = [&](uint8_t variant, uint16_t id, plat::CMsg body) {
        std::string seed = one(0, id, std::move(body));
        seed[1] = static_cast<char>(variant);
        return seed;
    };
    seeds.push_back(in(1, 4049, plat::CMsg() << uint8_t{1} << uint8_t{0} << uint8_t{4} << uint8_t{0}));
    seeds.push_back(in(1, 4053, plat::CMsg() << uint8_t{0} << uint8_t{2} << uint8_t{7} << uint8_t{0}));
    seeds.push_back(in(1, 4051, plat::CMsg() << uint8_t{2} << uint8_t{13}));
    seeds.push_back(in(2, 4057, plat::CMsg() << uint8_t{2} << uint8_t{0} << uint8_t{0} << uint8_t{1} << uint8_t{1}));
    plat::CMsg stageResult;
    stageResult << uint32_t{1} << uint8_t{0};
    for (int i = 0; i < 6; ++i) stageResult << uint32_t{5};
    stageResult << uint8_t{1} << uint32_t{20} << uint8_t{0} << uint8_t{1};
    seeds.push_back(in(2, 4060, stageResult));
    seeds.push_back(in(2, 4063, plat::CMsg() << uint8_t{1} << uint8_t{0} << uint8_t{5} << uint8_t{1} << uint8_t{0} << uint8_t{0}
                                             << uint32_t{900}));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzMatchPlayMessagesRun, FuzzMatchPlayMessagesSeeds);

}  // namespace
