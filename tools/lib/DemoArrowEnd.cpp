/*
 * Builds the messages that close an arrow song, without keeping any state. DemoArrowResults passes
 * three fixed entries to the general writer of 4083, while DemoArrowGifts writes 2111 by itself.
 */
#include "DemoArrowEnd.h"

plat::CMsg DemoArrowResultsMsg(const std::vector<DemoArrowResultEntry>& entries, uint8_t growth) {
    plat::CMsg msg(4083);
    msg << static_cast<uint32_t>(entries.size());
    for (const DemoArrowResultEntry& e : entries) {
        // The declared type of each field sets its width in the message, so changing a type or
        // this order changes the format.
        msg << e.seat << e.perfect << e.great << e.cool << e.bad << e.miss << e.combo << e.score << e.rank << e.bonus
            << e.second << e.experience << e.bonus32 << e.levelGain << e.g1 << e.itemKind << e.taskPending << e.g2
            << e.prize << e.minutes << e.exempt;
    }
    msg << growth;
    return msg;
}

plat::CMsg DemoArrowResults() {
    // Values are matched to fields by position, so a field inserted in the middle of the struct
    // shifts all that follow.
    DemoArrowResultEntry own{0, 42, 18, 9, 3, 2, 31, 58200, 1, 20, 0, 260, 15, 0, 1200, 0, 0, 300, 0, 0, 1};
    DemoArrowResultEntry first{1, 30, 20, 12, 6, 6, 17, 41800, 2, 0, 0, 180, 0, 0, 900, 0, 0, 0, 0, 0, 1};
    DemoArrowResultEntry second{2, 21, 19, 15, 9, 10, 9, 30400, 3, 0, 0, 120, 0, 0, 600, 0, 0, 0, 0, 0, 1};
    return DemoArrowResultsMsg({own, first, second}, 255);
}

plat::CMsg DemoArrowGifts(const std::string& player, const std::vector<std::string>& guests) {
    plat::CMsg msg(2111);
    const std::string first = guests.empty() ? std::string() : guests[0];
    // A single guest stands in for the second, and with none both names are empty; three envelopes
    // are written regardless.
    const std::string second = guests.size() < 2 ? first : guests[1];
    msg << uint32_t{3};
    msg << uint32_t{100966} << first << player << uint8_t{1};
    msg << uint32_t{100965} << second << player << uint8_t{2};
    msg << uint32_t{100965} << first << second << uint8_t{1};
    return msg;
}
