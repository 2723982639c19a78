/*
 * Builds the messages of a four-player couple room around one seating rule: seats 0 and 1 form
 * team 1, seats 2 and 3 team 2, with the player on seat 0. The same seat list is built again for
 * the room after the play, so everyone returns to their place. Nothing is stored between calls;
 * the player's name and gender are passed in each time.
 */
#include "DemoCouple.h"

#include <algorithm>

#include "DemoRoomStart.h"

namespace {

constexpr const char* kCoupleGuests[] = {"心心相印", "白马王子", "玫瑰花语"};

// Each couple is a man and a woman: seat 0 and 2 of one gender, 1 and 3 of the other.
uint8_t CoupleSeatGender(uint8_t seat, uint8_t playerGender) {
    // Any non-zero gender has 0 as its opposite. A player of gender 1 gives 1, 0, 1, 0 for seats 0
    // to 3.
    const uint8_t other = playerGender ? 0 : 1;
    return seat % 2 == 0 ? playerGender : other;
}

}  // namespace

std::vector<std::string> CDemoCouple::GuestNames() { return {kCoupleGuests[0], kCoupleGuests[1], kCoupleGuests[2]}; }

std::vector<SeatListEntryFields> CDemoCouple::Seats(const std::string& player, uint8_t playerGender) {
    std::vector<SeatListEntryFields> seats;
    for (uint8_t seat = 0; seat < DEMO_COUPLE_SEATS; ++seat) {
        const uint8_t gender = CoupleSeatGender(seat, playerGender);
        // Guests are indexed by seat - 1, so the name table needs one entry for each seat after
        // the first.
        SeatListEntryFields entry{seat, 1, seat == 0 ? player : kCoupleGuests[seat - 1], uint8_t(seat < 2 ? 1 : 2),
                                  DemoBodyParts(gender)};
        entry.gender = gender;
        // The master needs no ready; the guests wait ready for its start.
        entry.ready = seat == 0 ? 0 : 1;
        seats.push_back(entry);
    }
    // The list must cover all sixteen places, so the rest follow with state 0 and no player.
    for (uint8_t p = DEMO_COUPLE_SEATS; p < 16; ++p) seats.push_back({p, 0});
    return seats;
}

void CDemoCouple::ShapeBlock(RoomBlockFields& block) {
    block.gameMode = DEMO_COUPLE_PLAY_MODE;
    block.ownTeam = 1;
    block.masterSeat = 0;
}

plat::CMsg CDemoCouple::RoomAfterPlay(const RoomBlockFields& block, const std::string& player, uint8_t playerGender) {
    plat::CMsg msg(3014);
    msg << block.roomNumber;
    WriteRoomBlock(msg, block, 2, 22);
    msg << uint8_t{0};  // no member block
    WriteSeatList(msg, Seats(player, playerGender), true);
    msg << uint8_t{255} << uint8_t{0};  // no award, no baby gift
    return msg;
}

plat::CMsg CDemoCouple::Result(std::vector<SongResultBlock> rows) {
    // Rows for seats 4 and up are dropped, as the couple form covers four seats only.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const SongResultBlock& row) { return row.seat >= DEMO_COUPLE_SEATS; }),
               rows.end());
    SongResultForm form;
    form.playMode = DEMO_COUPLE_PLAY_MODE;
    return WriteSongResult(form, rows, 0, 0);
}

std::vector<plat::CMsg> CDemoCouple::OnRoomUp() {
    std::vector<plat::CMsg> out;
    // Starts at seat 1 because the master on seat 0 sends no ready.
    for (uint8_t seat = 1; seat < DEMO_COUPLE_SEATS; ++seat) out.push_back(DemoReadyNotice(seat, 1));
    return out;
}
