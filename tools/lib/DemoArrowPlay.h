// The demo server's side of an arrow-sequence play: the start time it answers the play's ready
// report with, the relay of the player's own judgement report to the room, and the two guests'
// judgements, relayed on the beat of the song as their own clients would report them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/net/Msg.h"

// The room of the list that plays the arrow sequence.
constexpr uint8_t DEMO_ARROW_ROOM = 7;
// The dance starts this long after the ready report, on the server's game clock.
constexpr uint32_t DEMO_ARROW_START_DELAY_MS = 3000;

// 4079 for an arrow-sequence room: success and the game seed every client deals from.
plat::CMsg DemoArrowGameStart(uint32_t seed);
// 4028 with the start time.
plat::CMsg DemoArrowStartMsg(uint32_t serverNow);
// 4081 relaying a judgement report (4080) of the player's seat; none for a damaged report.
std::optional<plat::CMsg> DemoArrowRelay(plat::CMsg& report);

// The logo holds the song this long after the start time (the plain sub-mode).
constexpr uint32_t DEMO_ARROW_LOGO_HOLD_MS = 5000;

// The guests on seats 1 and 2 each finish a sequence every two bars of the song, a bar apart,
// from its first bar to its last; each finish is relayed (4081) when the song reaches that bar's
// first beat, with a judgement from a fixed round (perfect, great, cool, perfect, miss), the
// combo it makes and a step motion for the next bar.
class CDemoArrowGuests {
public:
    static constexpr uint8_t FIRST_SEAT = 1;
    static constexpr int GUESTS = 2;

    // The song starts at `songStart` on the server's clock; an earlier round is dropped.
    void Begin(uint32_t songStart);
    void Stop() { m_armed = false; }
    bool Armed() const { return m_armed; }
    // The relays fallen due by `serverNow`, in time order; a guest for whom `gone` holds (she has
    // left the room) is passed over, as a server relays nobody who is not in the room.
    std::vector<plat::CMsg> Due(uint32_t serverNow, const std::function<bool(uint8_t seat)>& gone = {});
    // Milliseconds until the next relay falls due; none when nothing is armed.
    std::optional<uint32_t> NextIn(uint32_t serverNow) const;
    // When a guest's finish of `index` (0, 1, ...) falls due, and that finish's relay.
    uint32_t DueAt(int index) const;
    static plat::CMsg Relay(int index);
    static int FinishCount();

private:
    uint32_t m_songStart = 0;
    int m_next = 0;
    bool m_armed = false;
};
