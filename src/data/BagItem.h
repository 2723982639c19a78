// One owned item as the server lists it: the bag and wardrobe lists, the pet-child item list
// and the other screens that show owned items all read records of this form.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {
class CMsg;
}

struct CBagItem {
    static constexpr uint16_t NO_BAG_SLOT = 0xFFFF;  // clothes held in the wardrobe

    uint16_t bagSlot = 0;
    uint32_t itemId = 0;
    int16_t count = 0;  // -1: not counted
    char expiry[21] = {};  // "永久" for a permanent item, else the end of its validity
    char name[51] = {};
    uint16_t levelLimit = 1;
    uint8_t currency = 0;  // 0 G coins, 1 M coins, 4 points
    uint8_t expired = 0;
    uint8_t inUse = 0;
};

// One record of a list message (`withBagSlot`: the list carries the bag slot first). Texts longer
// than their fields are cut on a character boundary. False, the message bad, when it ends early;
// the record may then be partly filled and must not be kept.
bool ReadBagItem(plat::CMsg& msg, CBagItem& item, bool withBagSlot);

// The fewest bytes one record takes on the wire (both texts empty): a count above the bytes
// left divided by this is impossible.
constexpr size_t BagItemMinWireSize(bool withBagSlot) { return (withBagSlot ? 2 : 0) + 4 + 2 + 1 + 2 + 1 + 2 + 2 + 1; }
