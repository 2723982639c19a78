// The waiting room's item, prop, tag, emote, social and love-house notices as the router hands them
// on: first to the room object, then to the waiting room (a love-house room of the second kind),
// with the play mode picked by the input.
#include <cstring>
#include <iterator>

#include "FuzzMessages.h"
#include "RoomLayouts.h"
#include "UiSession.h"
#include "chat/RoomMemberData.h"
#include "data/GardenStore.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "platform/net/Msg.h"
#include "state/room/StateRoom.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"

namespace {

// Passes room notices through two receivers in a row: the room object sees every message first,
// and the waiting room state gets it only if the room object returns true. The first input byte
// picks the play mode and the rest becomes messages with ids from this table. After the messages,
// prop items and emotes are stepped once and the two seats are set up again, because the screen is
// kept for the next input. Seeds begin with the same mode byte.
const uint16_t kRoomItemsFuzzIds[] = {3066, 3068, 3070, 3072, 3074, 3045, 3046, 3041, 3042, 17013, 3047, 3060,
                                      3039, 3054, 3033, 3048, 6001, 3035, 3036, 4093, 4099, 11029, 56017, 58005,
                                      7018,  4504,  11013, 13040, 13042, 13044, 13045, 13047, 13049, 13051, 13062,
                                      13063, 13065, 13073, 13083, 13086, 13089, 4124,  4126,  4127,  4128,  13034, 13061,
                                      3061,  11011, 11019, 11025, 11507, 63301};

// The state is declared last, so it is destroyed first, while the room, players and house data it
// works with still exist.
struct RoomItemsFuzzScreen {
    UiSession ui{{RoomScreenLayout(), RoomPopMenuLayout()}};
    CUserSettings settings;
    CServerConfig config;
    CRoomInfo room;
    CPlayerMgr players;
    CRoomMemberData house;
    CGardenStore garden;
    std::unique_ptr<CStateRoom> state;
    RoomItemsFuzzScreen() {
        // The member room flag, the house kind and the seats are all set before the state is
        // created and initialised, so it starts in a furnished room with two players.
        room.memberRoom = 1;
        house.houseKind = 2;
        CPlayerInfo own;
        std::strcpy(own.name, "Me");
        players.AddPlayer(own, true, true);
        CPlayerInfo other;
        std::strcpy(other.name, "You");
        players.AddPlayer(other, false, true);
        Seat();
        state = std::make_unique<CStateRoom>();
        state->Initialize();
    }
    // Used once before the state exists and again after each input. Messages may have changed the
    // seats, so the player pointers are fetched anew and the own and master seat go back to 0.
    // Only these fields are restored; the rest of the room keeps what the messages left in it.
    void Seat() {
        room.seatPlayers[0] = players.GetOwnPlayer();
        room.seatPlayers[1] = players.FindPlayer("You");
        room.seatStates[0] = room.seatStates[1] = 1;
        room.ownSeat = 0;
        room.masterSeat = 0;
    }
};

void FuzzRoomItemsRun(const uint8_t* data, size_t size) {
    RoomItemsFuzzScreen& screen = FuzzKeep<RoomItemsFuzzScreen>();
    FuzzInput in(data, size);
    // An odd byte gives mode 5 and an even one mode 11, so the seeds made with 1 play in mode 5
    // and those made with 0 in mode 11.
    screen.room.gameMode = in.Byte() % 2 ? 5 : 11;
    FuzzEachMessage(in, kRoomItemsFuzzIds, [&](plat::CMsg& msg) {
        // A false return ends the message here. Otherwise reading is put back to the start, since
        // the room object may have read part of the payload before the state reads it.
        if (screen.room.OnMessage(msg)) {
            msg.Clear();
            screen.state->OnMessage(msg);
        }
    });
    // These run once per input, after the last message, so several notices can pile up before a
    // step deals with them.
    screen.state->StepPropItems();
    screen.state->StepEmotes();
    screen.Seat();
}

FuzzSeeds FuzzRoomItemsSeeds() {
    // Mirrors the order in which the run function reads: mode byte, id pick, then the payload. The
    // pick is looked up from the id, so the table may be reordered without touching the seeds, but
    // an id missing from it has no pick of its own.
    auto one = [](uint8_t mode, uint16_t id, const plat::CMsg& body) {
        return std::string(1, static_cast<char>(mode)) + FuzzMessagePart(FuzzMessagePick(kRoomItemsFuzzIds, id), body);
    };
    FuzzSeeds seeds;
    seeds.push_back(one(1, 3066, plat::CMsg() << int32_t{0} << uint8_t{4} << uint32_t{900}));
    seeds.push_back(one(1, 3068, plat::CMsg() << int32_t{0} << uint8_t{2} << uint32_t{500}));
    seeds.push_back(one(0, 3074, plat::CMsg() << uint8_t{1} << uint8_t{1}));
    // "You" and "Me" are the names added in the constructor, so a lookup by name can find a seated
    // player.
    seeds.push_back(one(0, 3045, plat::CMsg() << int32_t{0} << std::string("You") << uint32_t{101198} << uint32_t{0}));
    seeds.push_back(one(0, 3046, plat::CMsg() << std::string("Me") << uint32_t{101198} << uint32_t{3}));
    seeds.push_back(one(0, 3041,
                        plat::CMsg() << int32_t{0} << uint8_t{19} << uint32_t{3} << uint8_t{1} << uint8_t{2} << uint8_t{0}
                                     << uint8_t{0} << uint8_t{0} << uint8_t{0}));
    // Close to the 3041 seed above, but it opens with a single byte where that one opens with 32
    // bits. Copying one layout to the other would shift every later field by three bytes.
    seeds.push_back(one(0, 3042,
                        plat::CMsg() << uint8_t{0} << uint8_t{19} << uint32_t{2} << uint8_t{1} << uint8_t{4} << uint8_t{4}
                                     << uint8_t{4} << uint8_t{4} << uint8_t{4} << uint8_t{4}));
    seeds.push_back(one(0, 17013, plat::CMsg() << uint8_t{1} << int32_t{0} << uint32_t{7}));
    // 130 does not fit a signed byte: read as one it would be -126.
    seeds.push_back(one(0, 3047, plat::CMsg() << std::string("You") << uint8_t{130}));
    seeds.push_back(one(0, 3060, plat::CMsg() << uint8_t{1} << int32_t{1} << int32_t{5} << std::string("x") << uint8_t{2}));
    seeds.push_back(one(0, 3039, plat::CMsg() << int32_t{0} << std::string("You") << uint8_t{1} << uint8_t{2}));
    seeds.push_back(one(0, 3048, plat::CMsg() << std::string("You") << uint32_t{0} << uint8_t{4}));
    // Both values are 16 bits wide, so this payload is five bytes long.
    seeds.push_back(one(0, 3033, plat::CMsg() << uint8_t{1} << int16_t{20} << int16_t{95}));
    // Three one-letter strings sit between fixed fields, so where the last two values start
    // depends on the lengths of all three.
    seeds.push_back(one(0, 6001,
                        plat::CMsg() << uint32_t{1} << uint8_t{0} << uint32_t{7} << std::string("a") << std::string("b")
                                     << std::string("c") << uint32_t{0} << uint8_t{0}));
    seeds.push_back(one(0, 4099, plat::CMsg() << uint8_t{1} << uint8_t{2} << uint8_t{3}));
    seeds.push_back(one(0, 11029, plat::CMsg() << int32_t{0} << uint8_t{4} << uint8_t{1}));
    seeds.push_back(one(0, 56017, plat::CMsg() << uint8_t{1} << uint8_t{12}));
    seeds.push_back(one(0, 7018, plat::CMsg() << int32_t{0} << uint8_t{1} << int32_t{0}));
    seeds.push_back(one(0, 13042,
                        plat::CMsg() << int32_t{0} << uint32_t{1} << uint8_t{2} << uint8_t{3} << uint8_t{1} << uint32_t{9}
                                     << uint32_t{0} << uint8_t{1} << uint8_t{1} << uint8_t{0} << uint8_t{0} << uint8_t{0}));
    seeds.push_back(one(0, 13044,
                        plat::CMsg() << int32_t{0} << uint8_t{2} << uint8_t{3} << uint32_t{1} << uint32_t{2} << uint8_t{1}
                                     << uint8_t{0} << uint8_t{0} << uint8_t{0}));
    seeds.push_back(one(0, 13051, plat::CMsg() << int32_t{0} << uint8_t{2} << uint8_t{17} << uint8_t{0} << uint8_t{0}));
    // Has no leading 32-bit zero, unlike 13042 and 13044 above; its first byte is already the 2
    // that those two carry further in.
    seeds.push_back(one(0, 13062,
                        plat::CMsg() << uint8_t{2} << uint8_t{3} << uint8_t{2} << uint32_t{9} << uint32_t{0} << uint8_t{1}
                                     << uint8_t{0}));
    seeds.push_back(one(0, 13089, plat::CMsg() << uint8_t{2} << uint8_t{1} << uint8_t{3} << uint8_t{4} << uint8_t{2}));
    seeds.push_back(one(0, 4124, plat::CMsg() << int32_t{0} << uint8_t{4}));
    seeds.push_back(one(0, 4127, plat::CMsg() << std::string("You") << uint8_t{2}));
    seeds.push_back(one(0, 4128, plat::CMsg() << std::string("You")));
    seeds.push_back(one(0, 13086, plat::CMsg() << uint32_t{101053}));
    // 150 is above the signed byte range too and would read as -106.
    seeds.push_back(one(0, 3061, plat::CMsg() << uint8_t{1} << uint8_t{150} << uint8_t{20}));
    seeds.push_back(one(0, 11019,
                        plat::CMsg() << uint8_t{1} << uint32_t{1000001} << uint16_t{30} << uint16_t{80} << uint16_t{2}));
    seeds.push_back(one(0, 11025, plat::CMsg() << int32_t{0} << int32_t{41} << uint8_t{2}));
    seeds.push_back(one(0, 11507, plat::CMsg() << uint16_t{3} << uint8_t{20} << uint8_t{50} << uint8_t{1}));
    // The values after the zero run from 1 to 7 without a repeat, so when stepping through the
    // reader it is plain which one landed in which field.
    seeds.push_back(one(0, 63301,
                        plat::CMsg() << int32_t{0} << uint8_t{1} << uint8_t{2} << uint8_t{3} << uint8_t{4} << int32_t{5}
                                     << int32_t{6} << int32_t{7}));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzRoomItemsRun, FuzzRoomItemsSeeds);

}  // namespace
