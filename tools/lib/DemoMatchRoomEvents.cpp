/*
 * Plays a fixed script of room notices, one step for each call of Next, with m_step as the only
 * state. The steps build on each other: the late seat is filled in step 0 and emptied in step 4,
 * and the free seat is taken in step 2 before step 3 gives it a team. Restart has to come before a
 * replay.
 */
#include "DemoMatchRoomEvents.h"

#include <bit>

#include "DemoMatchRoom.h"
#include "DemoRoomGuests.h"
#include "RoomJoinWriter.h"

namespace {

constexpr uint8_t kEventsMaster = 0;
constexpr uint8_t kEventsLateSeat = 4;
constexpr uint8_t kEventsDresser = 1;
constexpr uint8_t kEventsWalker = 2;
constexpr uint8_t kEventsOnlooker = 6;
constexpr uint8_t kEventsFreeSeat = 5;

// 4034: a seat's walk state (direction 3 is to the right; kind 0 walks, 1 arrives).
plat::CMsg EventsWalk(uint8_t seat, uint8_t direction, uint8_t kind, float x, float y, float z) {
    // The coordinates travel as the raw bits of their floats, so no rounding to integers takes
    // place.
    plat::CMsg msg(4034);
    msg << seat << direction << kind << std::bit_cast<uint32_t>(x) << std::bit_cast<uint32_t>(y)
        << std::bit_cast<uint32_t>(z);
    return msg;
}

}  // namespace

std::string CDemoMatchRoomEvents::LateName() { return "晚到者"; }

std::vector<plat::CMsg> CDemoMatchRoomEvents::Next() {
    std::vector<plat::CMsg> out;
    switch (m_step) {
    case 0: {
        RoomPlayerFields late;
        late.name = LateName();
        late.team = 0;
        late.level = 88;
        late.gender = 0;
        late.pet = late.petChild = false;
        out.push_back(IntoRoomBroadcastMsg(kEventsMaster, kEventsLateSeat, late));
        break;
    }
    case 1:
        out.push_back(plat::CMsg(4005) << kEventsLateSeat << uint8_t{1});
        out.push_back(DemoGuestRedress(kEventsDresser));
        out.push_back(EventsWalk(kEventsWalker, 3, 0, 19, -14, -19));
        break;
    case 2:
        out.push_back(EventsWalk(kEventsWalker, 3, 1, 60, -14, -19));
        out.push_back(SeatMoveMsg(kEventsOnlooker, kEventsFreeSeat, kEventsMaster));
        // A contestant cheers the room on: the line comes up over the speaker's head.
        out.push_back(plat::CMsg(3012) << CDemoMatchRoom::ContestantNames()[0] << int32_t{0} << std::string("大家加油！"));
        break;
    case 3: out.push_back(plat::CMsg(4005) << kEventsFreeSeat << uint8_t{2}); break;
    case 4: out.push_back(LeaveRoomBroadcastMsg(kEventsLateSeat, kEventsMaster)); break;
    // Returning here skips the increment, so m_step rests at 5 and Done stays true until Restart.
    default: return out;
    }
    ++m_step;
    return out;
}
