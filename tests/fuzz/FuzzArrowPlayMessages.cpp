// Server messages read by the arrow-sequence play: the start time, the relayed judgements and
// pet judgements, expressions, gift lists, the prize note, the leave answers, with dancers on
// three of the seats and the team kind picked by the input.
#include <cstring>
#include <iterator>
#include <memory>

#include "FuzzMessages.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "platform/net/Msg.h"
#include "state/qk/StateGamePlayQK.h"
#include "store/ActPrizeCache.h"

namespace {

// Feeds a run of messages to a freshly made play state that sits on a kept room with three seated
// players. The first two input bytes set the room's team layout and sub-mode, and the rest is
// split into messages whose ids come from this table. The state lives for one input, while the
// room, players and prize cache are shared by all, so whatever a run changes in them must be set
// again or cleared.
const uint16_t kQkPlayFuzzIds[] = {4028, 4081, 4083, 4085, 4095, 2111, 2116, 2097, 3006, 3007};

// The room stores plain pointers into the players array beside it, so both must live and die
// together. Seats 0, 2 and 5 get teams 1, 2 and 1, which puts the own seat, 2, alone on team 2.
struct QkPlayFuzzScreen {
    UiSession ui;
    CRoomInfo room;
    CActPrizeCache prizes;
    CPlayerInfo players[3];
    QkPlayFuzzScreen() {
        const int seats[3] = {0, 2, 5};
        for (int i = 0; i < 3; ++i) {
            players[i].team = static_cast<uint8_t>(1 + i % 2);
            room.seatPlayers[seats[i]] = &players[i];
            room.seatStates[seats[i]] = 1;
        }
        room.ownSeat = 2;
    }
};

void FuzzArrowPlayMessagesRun(const uint8_t* data, size_t size) {
    QkPlayFuzzScreen& screen = FuzzKeep<QkPlayFuzzScreen>();
    FuzzInput in(data, size);
    // Both fields are written before the state is constructed, so it never sees the previous
    // input's values. The remainders limit them to 0..3 and 0..10.
    screen.room.teamLayout = static_cast<uint8_t>(in.Byte() % 4);
    screen.room.qkSubMode = static_cast<uint8_t>(in.Byte() % 11);
    auto state = std::make_unique<CStateGamePlay_QK>();
    state->LoadEffects();
    FuzzEachMessage(in, kQkPlayFuzzIds, [&](plat::CMsg& msg) {
        state->OnMessage(msg);
    });
    // The state is destroyed before the notes are cleared, so nothing it does on the way out can
    // leave notes for the next input.
    state.reset();
    screen.prizes.m_playNotes.clear();
}

FuzzSeeds FuzzArrowPlayMessagesSeeds() {
    // The braces build a two-character string, so zero values for the layout and sub-mode stay in
    // the seed as real bytes.
    auto one = [](uint8_t teams, uint8_t sub, uint16_t id, const plat::CMsg& body) {
        return std::string{static_cast<char>(teams), static_cast<char>(sub)} +
               FuzzMessagePart(FuzzMessagePick(kQkPlayFuzzIds, id), body);
    };
    FuzzSeeds seeds;
    plat::CMsg relay;
    // The type written before each value sets the width of its field, so changing one shifts
    // everything after it.
    relay << uint8_t{0} << uint16_t{0} << uint8_t{1} << uint8_t{0} << uint16_t{0} << uint16_t{0} << uint16_t{7}
          << uint32_t{500} << uint8_t{255} << uint8_t{0} << uint16_t{9} << uint8_t{11} << uint16_t{0} << uint32_t{0};
    seeds.push_back(one(0, 0, 4081, relay));
    seeds.push_back(one(2, 9, 4081, relay));
    seeds.push_back(one(3, 7, 4095, plat::CMsg() << uint8_t{5} << uint16_t{3} << uint8_t{0} << uint8_t{4} << uint16_t{2}
                                                  << uint8_t{1} << uint32_t{50} << uint32_t{0}));
    seeds.push_back(one(1, 0, 4085, plat::CMsg() << uint8_t{1} << uint8_t{2} << uint32_t{10} << uint8_t{2} << uint8_t{1}));
    seeds.push_back(one(0, 0, 2111, plat::CMsg() << uint32_t{1} << uint32_t{9} << std::string("a") << std::string("b")
                                                  << uint8_t{3}));
    seeds.push_back(one(0, 0, 2097, plat::CMsg() << int32_t{3} << uint8_t{1} << uint8_t{2}));
    seeds.push_back(one(0, 0, 3007, plat::CMsg() << uint8_t{0} << uint8_t{0} << uint8_t{0}));
    seeds.push_back(one(0, 0, 4028, plat::CMsg() << uint32_t{1234}));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzArrowPlayMessagesRun, FuzzArrowPlayMessagesSeeds);

}  // namespace
