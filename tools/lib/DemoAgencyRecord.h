// The demo server's side of the agency's star record: the own stars' wardrobes (worn and unworn
// items, one expired), wearing and taking off, the level-up of a star with the experience for it
// and the end of a contract.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

class CDemoAgencyRecord {
public:
    // Experience a star needs for a level (as the demo's "MingXingExpLst.txt" has it).
    static constexpr uint32_t EXPERIENCE_PER_LEVEL = 50;

    struct Star {
        uint32_t level = 0;
        uint32_t experience = 0;
        float attributes[3] = {};
    };
    struct Item {
        std::string star;
        uint32_t kind = 0;
        uint32_t itemId = 0;
        uint32_t worn = 0;
        int32_t remaining = 0;
    };

    static std::vector<uint16_t> RequestIds();
    // Called once with each own star before the first answer.
    void AddStar(const std::string& name, const Star& star);
    bool HasStars() const { return !m_stars.empty(); }
    // The star as it is now (a level-up changes it); null for one unknown or dismissed.
    const Star* Find(const std::string& name) const;
    bool IsDismissed(const std::string& name) const { return m_dismissed.count(name) != 0; }
    // The wardrobe rows of the held stars: a count, then star name, kind, item, worn and days each.
    void WriteWardrobe(plat::CMsg& msg) const;
    // The answers to one of its requests; false for other ids. `problem` is set for a malformed one.
    bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);

private:
    Item* FindItem(const std::string& star, uint32_t itemId);

    std::map<std::string, Star> m_stars;
    std::set<std::string> m_dismissed;
    std::vector<Item> m_items;
};
