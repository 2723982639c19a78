/*
 * Builds the messages that put three fixed dancers into the demo room and bring everyone back
 * after a play. One table of seats, names and looks feeds the name list, the arrival messages and
 * the seat list, so a dancer stays the same person on the same seat throughout.
 */
#include "DemoPlayCast.h"

#include "DemoRoomStart.h"

namespace {

struct DemoPlayCastDancer {
    const char* name;
    uint8_t seat;
    uint8_t gender;
    uint16_t level;
    int32_t fame;
};

// Seats 3 to 5 leave 0 for the player and 1 and 2 for the guests of DemoRoomAfterPlay; a seat
// changed here must not collide with those.
constexpr DemoPlayCastDancer kDemoPlayCast[] = {
    {"月光舞影", 3, 1, 88, 1200},
    {"节拍达人", 4, 0, 27, 300},
    {"踏歌行", 5, 1, 120, 2200},
};

}  // namespace

std::vector<std::string> DemoPlayCastNames() {
    std::vector<std::string> names;
    for (const DemoPlayCastDancer& dancer : kDemoPlayCast) names.push_back(dancer.name);
    return names;
}

std::vector<plat::CMsg> DemoPlayCastArrive(uint8_t master) {
    std::vector<plat::CMsg> out;
    for (const DemoPlayCastDancer& dancer : kDemoPlayCast) {
        RoomPlayerFields player;
        player.name = dancer.name;
        player.gender = dancer.gender;
        player.level = dancer.level;
        player.famePoints = dancer.fame;
        player.bodyParts = DemoBodyParts(dancer.gender);
        player.pet = player.petChild = false;
        player.team = 0;  // no team: the master may start with them
        out.push_back(IntoRoomBroadcastMsg(master, dancer.seat, player));
    }
    // A second loop, so that each ready notice names a seat whose dancer has already been
    // announced.
    for (const DemoPlayCastDancer& dancer : kDemoPlayCast) out.push_back(DemoReadyNotice(dancer.seat, 1));
    return out;
}

plat::CMsg DemoRoomAfterPlay(const RoomBlockFields& block, const std::string& nickname,
                             const std::vector<std::string>& guests) {
    std::vector<SeatListEntryFields> seats;
    // The seat list carries no gender: everyone comes back as a man's body.
    const std::vector<int32_t> body = DemoBodyParts(1);
    seats.push_back({0, 1, nickname, 0, body});
    // Guests beyond the second are dropped, since seat 3 already belongs to the table's first
    // dancer.
    for (size_t i = 0; i < guests.size() && i < 2; ++i) seats.push_back({uint8_t(1 + i), 1, guests[i], 0, body});
    for (const DemoPlayCastDancer& dancer : kDemoPlayCast) seats.push_back({dancer.seat, 1, dancer.name, 0, body});
    for (uint8_t p = uint8_t(seats.size()); p < 16; ++p) seats.push_back({p, 0});
    plat::CMsg msg(3014);
    msg << block.roomNumber;
    WriteRoomBlock(msg, block, 2, 22);
    msg << uint8_t{0};  // no member block
    WriteSeatList(msg, seats, true);
    msg << uint8_t{255} << uint8_t{0};  // no award, no baby gift
    return msg;
}
