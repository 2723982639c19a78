#include "DemoDuel.h"

#include <algorithm>
#include <array>

#include "DemoRoomStart.h"
#include "DemoSong.h"

namespace {

constexpr uint8_t kDuelBouts = 2;
constexpr uint8_t kDuelSeats = 4;
constexpr uint8_t kDuelNoPlace = 255;
constexpr const char* kDuelGuests[] = {"追风少年", "月光仙子", "花间舞"};

// Team 1 is the player's gender, team 2 the other one: a duel of the genders.
uint8_t DuelGender(uint8_t seat, uint8_t playerGender) {
    const uint8_t other = playerGender ? 0 : 1;
    return seat < 2 ? playerGender : other;
}

}  // namespace

std::vector<std::string> CDemoDuel::GuestNames() { return {kDuelGuests[0], kDuelGuests[1], kDuelGuests[2]}; }

std::vector<SeatListEntryFields> CDemoDuel::Seats(const std::string& player, uint8_t playerGender) {
    std::vector<SeatListEntryFields> seats;
    for (uint8_t seat = 0; seat < kDuelSeats; ++seat) {
        const uint8_t gender = DuelGender(seat, playerGender);
        SeatListEntryFields entry{seat, 1, seat == 0 ? player : kDuelGuests[seat - 1], uint8_t(seat < 2 ? 1 : 2),
                                  DemoBodyParts(gender)};
        entry.gender = gender;
        // The guests wait ready; the player's ready starts the duel.
        entry.ready = seat == 0 ? 0 : 1;
        seats.push_back(entry);
    }
    for (uint8_t p = kDuelSeats; p < 16; ++p) seats.push_back({p, 0});
    return seats;
}

void CDemoDuel::ShapeBlock(RoomBlockFields& block) {
    block.gameMode = 1;
    block.ownTeam = 1;
    block.masterSeat = DEMO_DUEL_MASTER;
}

plat::CMsg CDemoDuel::RoomAfterPlay(const RoomBlockFields& block, const std::string& player, uint8_t playerGender) {
    plat::CMsg msg(3014);
    msg << block.roomNumber;
    WriteRoomBlock(msg, block, 2, 22);
    msg << uint8_t{0};  // no member block
    WriteSeatList(msg, Seats(player, playerGender), true);
    msg << uint8_t{255} << uint8_t{0};  // no award, no baby gift
    return msg;
}

plat::CMsg CDemoDuel::Result(std::vector<SongResultBlock> rows) {
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const SongResultBlock& row) { return row.seat >= kDuelSeats; }),
               rows.end());
    SongResultForm form;
    form.playMode = 1;
    return WriteSongResult(form, rows, 0, 0);
}

std::vector<plat::CMsg> CDemoDuel::OnRoomUp() const {
    std::vector<plat::CMsg> out;
    for (uint8_t seat = 1; seat < kDuelSeats; ++seat) out.push_back(DemoReadyNotice(seat, 1));
    return out;
}

std::vector<plat::CMsg> CDemoDuel::OnReady(uint8_t ready) {
    std::vector<plat::CMsg> out;
    out.push_back(DemoReadyNotice(0, ready));
    if (!ready || m_started) return out;
    m_started = true;
    m_boutsDone = 0;
    // The master's series start: a check record and a song a bout (the demo song each time), the
    // seats as they are, the room's level.
    plat::CMsg start(4013);
    start << int32_t{0} << uint8_t{0} << int32_t{kDuelBouts};
    const NoteInfo& chart = DemoSong().chartInfo;
    for (uint8_t bout = 0; bout < kDuelBouts; ++bout) start.WriteData(chart.bytes.data(), chart.bytes.size());
    const std::array<int32_t, 5> songs{DEMO_SONG_WIRE_ID, DEMO_SONG_WIRE_ID, DEMO_SONG_WIRE_ID, -1, -1};
    for (int32_t song : songs) start << song;
    for (uint8_t seat = 0; seat < 6; ++seat) start << uint8_t(seat < kDuelSeats ? seat : kDuelNoPlace);
    start << uint8_t{0};
    out.push_back(std::move(start));
    return out;
}

std::vector<plat::CMsg> CDemoDuel::OnBoutReady(uint32_t serverNow) {
    std::vector<plat::CMsg> out;
    if (!m_started || m_boutsDone >= kDuelBouts) return out;
    ++m_boutsDone;
    plat::CMsg next(4022);
    next << static_cast<uint32_t>(serverNow + DEMO_DUEL_BOUT_DELAY_MS);
    out.push_back(std::move(next));
    if (m_boutsDone == kDuelBouts) {
        // The rivals' team lost: every seated player's byte, the punishment on seats 2 and 3.
        plat::CMsg punish(4026);
        for (uint8_t seat = 0; seat < kDuelSeats; ++seat) punish << uint8_t(seat < 2 ? 255 : DEMO_DUEL_PUNISHMENT);
        out.push_back(std::move(punish));
    }
    return out;
}

std::vector<plat::CMsg> CDemoDuel::OnKnockOut() {
    std::vector<plat::CMsg> out;
    // The player sits on seat 0 and dances bout 0 only, against seat 2.
    if (!m_started || m_boutsDone != 0 || m_knockedOut) return out;
    m_knockedOut = true;
    for (uint8_t seat : {uint8_t{0}, uint8_t{kDuelSeats / 2}}) {
        plat::CMsg done(4020);
        done << seat;
        out.push_back(std::move(done));
    }
    return out;
}
