// The demo server's garden of the own house (21000-21022), per client: five plots with one more to
// reclaim, a bag with seeds, tools, revival water and flowers, a shop list and three friends'
// gardens to visit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

class CDemoGarden {
public:
    static bool Handles(uint16_t id);
    // The answers to one request; false with `problem` set for a malformed one.
    bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);

    static std::vector<std::string> FriendNames();
    uint32_t LandCount() const { return m_landCount; }

    struct Plot {
        uint32_t plant = 0, state = 0, t1 = 0, t2 = 0, t3 = 0, fruits = 0;
        int32_t ageMinutes = 0;  // planted this long before the answer
        uint32_t worm = 0, grass = 0, dry = 0, fertile = 0;
    };
    struct BagRow {
        uint32_t item, count, kind;
    };

private:
    plat::CMsg GardenAnswer(uint16_t id, const std::vector<Plot>& plots, uint32_t reclaimable, uint32_t level) const;
    void Field(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);
    // Takes one of `item` from the bag; false when there is none.
    bool Use(uint32_t item);

    std::vector<Plot> m_plots;
    uint32_t m_landCount = 5;
    uint32_t m_reclaimable = 1;
    std::vector<BagRow> m_bag;
    int32_t m_gardenExp = 120;
};
