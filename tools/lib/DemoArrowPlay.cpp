/*
 * Produces the server's messages during an arrow song: the game start, the start time and the
 * judgement relays (4081). The player's relay is made from a report by DemoArrowRelay, the guests'
 * from a finish index by CDemoArrowGuests; both use the same gain table and the same writer. Begin
 * arms the guests, Due hands out what the clock has reached and moves m_next on, and NextIn tells
 * how long to wait before calling Due again.
 */
#include "DemoArrowPlay.h"

#include <bit>

#include "DemoArrowTables.h"

namespace {

// Score of a grade (0 perfect .. 4 miss) in the demo room.
uint32_t DemoArrowGain(uint8_t grade, uint8_t level) {
    // Level 0 counts as 1, so a perfect gives 400 at levels 0 and 1 and 1200 at level 3.
    static constexpr uint32_t kBase[5] = {400, 300, 200, 100, 0};
    return grade < 5 ? kBase[grade] * (level > 0 ? level : 1) : 0;
}

// 4081: a seat's judgement with its gain, the motion it dances from `bar` and its combo.
plat::CMsg DemoArrowRelayMsg(uint8_t seat, uint16_t motion, uint32_t gain, uint8_t kind, uint16_t bar, uint8_t combo) {
    plat::CMsg relay(4081);
    // The casts and braces fix the width of each field, since the stream writes by type; a plain 0
    // would go out as an int.
    relay << seat << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint16_t{0}
          << motion << gain << uint8_t{255} << kind << bar << combo << uint8_t{0} << uint8_t{0}
          << std::bit_cast<uint32_t>(0.0f);
    return relay;
}

}  // namespace

plat::CMsg DemoArrowGameStart(uint32_t seed) {
    plat::CMsg msg(4079);
    msg << uint32_t{0} << seed;
    return msg;
}

plat::CMsg DemoArrowStartMsg(uint32_t serverNow) {
    plat::CMsg msg(4028);
    msg << static_cast<uint32_t>(serverNow + DEMO_ARROW_START_DELAY_MS);
    return msg;
}

std::optional<plat::CMsg> DemoArrowRelay(plat::CMsg& report) {
    uint8_t seat = 0, zero = 0, kindB = 0, finish = 0, freeStyle = 0, points = 0, levelAfter = 0;
    int16_t code = 0, shown = 0;
    uint32_t reserved = 0, weight = 0;
    uint8_t levelBefore = 0, grade = 0, combo = 0, dirFlag = 0, markFlag = 0;
    uint16_t halfBar = 0;
    report >> seat >> zero >> kindB >> finish >> freeStyle >> points >> levelAfter >> code >> shown >> reserved >>
        levelBefore >> grade >> halfBar >> combo >> dirFlag >> markFlag >> weight;
    // The report must be read to its exact end, and a grade above 4 has no place in the gain
    // table.
    if (report.IsBad() || report.GetRemaining() != 0 || grade > 4) return std::nullopt;
    const uint16_t motion = code > 0 ? static_cast<uint16_t>(code) : 0;
    // The motion starts in the bar after the finish: half bars 8 and 9 both lie in bar 4 and give
    // 5. The gain uses the level before the judgement, not the one after.
    return DemoArrowRelayMsg(seat, motion, DemoArrowGain(grade, levelBefore), grade, static_cast<uint16_t>(halfBar / 2 + 1),
                             combo);
}

namespace {

constexpr uint8_t kDemoGuestRound[5] = {0, 1, 2, 0, 4};

// Four beats at 120 a minute make 2000 ms.
uint32_t DemoArrowBarMs() { return static_cast<uint32_t>(4 * 60000.0f / DemoArrowSong::BPM); }

}  // namespace

// Finish k: guest k % 2, at bar FIRST_BAR + k (so each guest every second bar).
int CDemoArrowGuests::FinishCount() { return DemoArrowSong::LAST_BAR - DemoArrowSong::FIRST_BAR + 1; }

void CDemoArrowGuests::Begin(uint32_t songStart) {
    m_songStart = songStart;
    m_next = 0;
    m_armed = true;
}

uint32_t CDemoArrowGuests::DueAt(int index) const {
    // Finish 0 is due 4 * 2000 = 8000 ms after the song starts, and each later one 2000 ms on.
    return m_songStart + static_cast<uint32_t>(DemoArrowSong::FIRST_BAR + index) * DemoArrowBarMs();
}

plat::CMsg CDemoArrowGuests::Relay(int index) {
    // Index 5 is guest 1 in round 2: seat 2, a cool with combo 3, motion 6 from bar 10.
    const int guest = index % GUESTS;
    const int round = index / GUESTS;
    const uint8_t kind = kDemoGuestRound[round % 5];
    // The combo since the guest's last miss, the round's fifth finish.
    const uint8_t combo = kind == 4 ? 0 : static_cast<uint8_t>(round % 5 + 1);
    const auto bar = static_cast<uint16_t>(DemoArrowSong::FIRST_BAR + index + 1);
    const auto motion = static_cast<uint16_t>((index + guest) % 8);
    return DemoArrowRelayMsg(static_cast<uint8_t>(FIRST_SEAT + guest), motion, DemoArrowGain(kind, 1), kind, bar, combo);
}

std::vector<plat::CMsg> CDemoArrowGuests::Due(uint32_t serverNow, const std::function<bool(uint8_t seat)>& gone) {
    std::vector<plat::CMsg> out;
    // The signed difference keeps the order right when the 32-bit clock wraps. A late call returns
    // all that has fallen due, and m_next also moves past a guest who is gone, so her relays are
    // dropped and not held back.
    for (; m_armed && m_next < FinishCount() && static_cast<int32_t>(serverNow - DueAt(m_next)) >= 0; ++m_next)
        if (!gone || !gone(static_cast<uint8_t>(FIRST_SEAT + m_next % GUESTS))) out.push_back(Relay(m_next));
    if (m_next >= FinishCount()) m_armed = false;
    return out;
}

std::optional<uint32_t> CDemoArrowGuests::NextIn(uint32_t serverNow) const {
    if (!m_armed || m_next >= FinishCount()) return std::nullopt;
    // An overdue relay gives 0, which differs from none: the caller should ask Due at once.
    const auto left = static_cast<int32_t>(DueAt(m_next) - serverNow);
    return left > 0 ? static_cast<uint32_t>(left) : 0u;
}
