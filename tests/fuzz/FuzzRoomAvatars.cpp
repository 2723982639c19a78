// The notices that change the characters of the waiting room's places: the outfit update (3024),
// the seat's pet (3032, stored by the room object first) and baby (3062), another player's walk
// (4034) and the pair motions' answer, invitation and start (2129, 2131, 2132) with the snowball's
// flight, on real avatars.
#include <memory>
#include <string>

#include "ActorFixture.h"
#include "FuzzMessages.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "platform/net/Msg.h"
#include "state/room/StateRoom.h"

namespace {

// Puts notices through a room object and then a waiting room state that share three seated
// characters. When the messages of an input are through, the actors, the world and the snowball
// are stepped once. The room is kept between inputs, so outfits and motions can carry over. Seeds
// name their id by position in this table, from 0 for 3024 to 6 for 2132, so its order has to
// stay.
const uint16_t kRoomAvatarsFuzzIds[] = {3024, 3032, 3062, 4034, 2129, 2131, 2132};

// This object owns the player records and the seats only point at them, so the state is released
// first, explicitly, while records, room and world still exist.
struct RoomAvatarsFuzzRoom {
    ActorWorld world;
    CPlayerMgr players;
    CRoomInfo room;
    std::unique_ptr<CPlayerInfo> records[3];
    std::unique_ptr<CStateRoom> state;
    RoomAvatarsFuzzRoom() {
        // Stands in for a part table by taking the last two digits: 17379 gives 79 and 101258
        // gives 58. A negative id keeps its sign, so -1 gives -1.
        players.SetPartTypeLookup([](int32_t id) { return id % 100; });
        const uint8_t places[3] = {0, 1, 7};
        for (int i = 0; i < 3; ++i) {
            // Places 0 and 7 both get a "Him" and place 1 gets "Her", so the name "Him" does not
            // point to a single place.
            records[i] = std::make_unique<CPlayerInfo>(ActorRecord(i == 1 ? "Her" : "Him", i != 1));
            room.seatPlayers[places[i]] = records[i].get();
            room.seatStates[places[i]] = 1;
        }
        room.ownSeat = 0;
        state = std::make_unique<CStateRoom>();
        // Runs only once the seats and the own seat are filled in, since the places are built from
        // them.
        state->RebuildPlaces();
    }
    ~RoomAvatarsFuzzRoom() { state.reset(); }
};

void FuzzRoomAvatarsRun(const uint8_t* data, size_t size) {
    RoomAvatarsFuzzRoom& r = FuzzKeep<RoomAvatarsFuzzRoom>();
    // The room object stores a seat's pet only while the player is in the room.
    r.room.inRoom = 1;
    FuzzInput in(data, size);
    FuzzEachMessage(in, kRoomAvatarsFuzzIds, [&](plat::CMsg& msg) {
        r.room.OnMessage(msg);
        // The room object may have read from the message, so reading starts over for the state.
        // The state gets the message whatever the room object returned.
        msg.Clear();
        r.state->OnMessage(msg);
    }, 3);
    r.state->UpdateActors();
    r.world.Step(300);
    r.state->StepSnowball();
}

FuzzSeeds FuzzRoomAvatarsSeeds() {
    FuzzSeeds seeds;
    seeds.push_back(FuzzMessagePart(0, plat::CMsg() << uint8_t{1} << uint8_t{2} << uint8_t{0} << int32_t{0}
                                                    << int32_t{-1} << int32_t{0} << int32_t{101258} << int32_t{2}
                                                    << int32_t{17379} << int32_t{16569}));
    // Where the seed above has a 2 with two values behind it, this one has 99999 with a single
    // value behind it, far more than the payload could hold if taken as a count.
    seeds.push_back(FuzzMessagePart(0, plat::CMsg()
                                           << uint8_t{7} << uint8_t{0} << uint8_t{0} << int32_t{0} << int32_t{0}
                                           << int32_t{0} << int32_t{0} << int32_t{99999} << int32_t{25085}));
    seeds.push_back(FuzzMessagePart(2, plat::CMsg()
                                           << uint8_t{0} << int32_t{1100001} << std::string("Bao") << int32_t{1}
                                           << uint8_t{2} << uint16_t{3} << uint8_t{4} << uint8_t{5}));
    // Only the place and a -1, with none of the fields the seed above goes on to send.
    seeds.push_back(FuzzMessagePart(2, plat::CMsg() << uint8_t{0} << int32_t{-1}));
    seeds.push_back(FuzzMessagePart(1, plat::CMsg() << uint8_t{1} << int32_t{-1}));
    // Floats are written as their bit patterns: 0x41200000 is 10.0 and 0x41a00000 is 20.0.
    seeds.push_back(FuzzMessagePart(3, plat::CMsg() << uint8_t{1} << uint8_t{3} << uint8_t{0} << uint32_t{0x41200000}
                                                    << uint32_t{0} << uint32_t{0x41a00000}));
    seeds.push_back(FuzzMessagePart(
        3, plat::CMsg() << uint8_t{1} << uint8_t{2} << uint8_t{1} << uint32_t{0} << uint32_t{0} << uint32_t{0}));
    seeds.push_back(FuzzMessagePart(4, plat::CMsg() << int32_t{0} << std::string("Her") << uint8_t{0}
                                                    << uint32_t{101181} << uint8_t{1} << uint8_t{1}));
    // A negative first value with nothing after it, so a reader that expects the name next runs
    // out of payload.
    seeds.push_back(FuzzMessagePart(4, plat::CMsg() << int32_t{-2}));
    seeds.push_back(
        FuzzMessagePart(5, plat::CMsg() << std::string("Her") << uint8_t{1} << uint32_t{101255} << uint8_t{1}));
    // Same layout as the invitation above, but with 7 and 9 in place of 101255 and 1.
    seeds.push_back(FuzzMessagePart(5, plat::CMsg() << std::string("Her") << uint8_t{1} << uint32_t{7} << uint8_t{9}));
    seeds.push_back(
        FuzzMessagePart(6, plat::CMsg() << std::string("Him") << std::string("Her") << uint32_t{101255} << uint8_t{1}));
    // The two names change places here, so the pair is also started from the other side.
    seeds.push_back(
        FuzzMessagePart(6, plat::CMsg() << std::string("Her") << std::string("Him") << uint32_t{101292} << uint8_t{1}));
    seeds.push_back(
        FuzzMessagePart(6, plat::CMsg() << std::string("Him") << std::string("Her") << uint32_t{100893} << uint8_t{1}));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzRoomAvatarsRun, FuzzRoomAvatarsSeeds);

}  // namespace
