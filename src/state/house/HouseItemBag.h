// The worn-item list (7001) as both houses read it: the own record's worn slots and pose flags
// rebuilt from the items in use, batch by batch. The houses then dress the own avatar again.
#pragma once

#include <cstdint>

#include "platform/net/Msg.h"
#include "state/house/HouseAvatarRules.h"

namespace house_bag {

constexpr uint16_t kItemListReq = 7000;

struct BagAck {
    bool more = false;      // another batch follows: ask for it with `lastItem`
    uint32_t lastItem = 0;  // the item id of the last record read (0 without records)
};

// Reads the whole message first; a damaged one (short, a count past its end) is dropped whole
// with one log entry and false. Without an own record nothing is stored and false comes back.
// A first batch empties the worn slots and pose flags; a later one only adds.
bool ApplyItemBagAck(plat::CMsg& msg, house_rules::House house, BagAck& ack);

}  // namespace house_bag
