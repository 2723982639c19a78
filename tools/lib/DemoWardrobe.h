// The demo player's wardrobe as the wardrobe's wear request changes it: the clothes of the bag
// list (7000 pages), one of them worn per body part. A double-click in the wardrobe (7002 with a
// clothes item) puts the item on and takes off the one it replaces, or takes off an item worn;
// the next pages and the player record (2001) show the outfit as it now stands.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "HallMsgWriter.h"
#include "platform/net/Msg.h"

class CDemoWardrobe {
public:
    explicit CDemoWardrobe(std::vector<ItemBagRecord> bag) : m_bag(std::move(bag)) {}

    // The bag list the pages are cut from, the clothes marked worn or not.
    const std::vector<ItemBagRecord>& Bag() const { return m_bag; }

    // True when the use request names a clothes item of the wardrobe (its 7003 answer in `out`);
    // false leaves the request to the item bag's uses. A malformed request is not the wardrobe's.
    bool Wear(plat::CMsg& msg, std::vector<plat::CMsg>& out);
    // What the last wear did, for the server's log.
    const std::string& LastAction() const { return m_lastAction; }

    // The player record's worn items with the wardrobe's changes: the clothes taken off leave the
    // list, the ones put on join it; items the wardrobe does not hold stay.
    std::vector<int32_t> WornAfter(const std::vector<int32_t>& worn) const;

    // The body part the demo's dress table gives a clothes item (1 hair, 2 coat, 3 trousers, 4
    // hands, 5 shoes), -1 for one it does not name.
    static int PartOf(uint32_t itemId);

private:
    std::vector<ItemBagRecord> m_bag;
    std::string m_lastAction;
};
