/*
 * Picks from a fixed table the dancer notices due at one song segment and packs each as a seat and
 * a value.
 */
#include "DemoPlayNotices.h"

#include <algorithm>

const std::vector<DemoPlayNotice>& DemoPlayNoticeTable() {
    // Expressions 4 and 5 are the 50 and 150 combo bubbles, 0 the tenth miss.
    static const std::vector<DemoPlayNotice> table = {
        {1, 4045, 1, 4}, {2, 4036, 2, 0}, {3, 4045, 3, 4}, {4, 4036, 1, 1},
        {5, 4045, 4, 0}, {6, 4036, 5, 0}, {7, 4045, 2, 5}, {9, 4036, 3, 2},
    };
    return table;
}

std::vector<plat::CMsg> DemoPlayNotices(uint32_t segment, const std::vector<uint8_t>& guestSeats) {
    std::vector<plat::CMsg> out;
    for (const DemoPlayNotice& n : DemoPlayNoticeTable()) {
        // Segment 4 gives just seat 1's effect, and only if seat 1 is among the guests; segment 8
        // has no entry.
        if (n.segment != segment || std::find(guestSeats.begin(), guestSeats.end(), n.seat) == guestSeats.end()) continue;
        plat::CMsg msg(n.id);
        msg << n.seat << n.value;
        out.push_back(std::move(msg));
    }
    return out;
}
