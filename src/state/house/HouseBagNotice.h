// The whole bag (7018) as both houses read it: the couple certificate in use, the own record's
// item counters and function slots rebuilt from this list alone, the partner markers and, in the
// own house, the monster hunt's markers. The houses then dress the own avatar again.
#pragma once

#include <cstdint>

#include "platform/net/Msg.h"
#include "state/house/HouseAvatarRules.h"

class CPlayerInfo;

namespace house_bag {

// Reads the whole message first; a damaged one (short, a count past its end) is dropped whole
// with one log entry and false. Without an own record only the certificate is kept, and false
// comes back.
bool ApplyItemBagNtf(plat::CMsg& msg, house_rules::House house);

// The record's counter of an item in that house (the own house also counts 101291 and 101292);
// null for an item the house does not count.
int32_t* HouseItemCounter(CPlayerInfo& own, uint32_t itemId, house_rules::House house);
// The record's function slot of a slot number as the houses keep them (1-20, 24-42, 44-46,
// 52-73; slot 48 is the avatar's extra item); null for a slot the record does not keep.
int32_t* HouseFunctionSlot(CPlayerInfo& own, int slot);

}  // namespace house_bag
