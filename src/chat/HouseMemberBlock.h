// The player record of a love-house member as the house messages carry it: read whole into the
// room form of the record, then laid over the player manager's record.
#pragma once

#include <cstdint>

#include "data/RoomWire.h"

namespace plat {
class CMsg;
}

class CPlayerInfo;
class CPlayerMgr;

// False (the message bad) when the block ends early or a count is impossible.
bool ReadHouseMemberBlock(plat::CMsg& msg, RoomPlayerForm& form);

// The two messages that carry a member block differ in small points.
enum class HouseBlock {
    IntoRoom,  // the own entry: empty worn ids are passed over, a missing pet keeps the pets
    Arrival,   // the partner's arrival: a missing pet forgets the current pet
};

// Steps 5 to 12 of the block into `r`: the fields after the gender, the looks, the worn items,
// the pet, the pet child and the extras.
void TakeHouseMemberTail(CPlayerMgr& players, CPlayerInfo& r, const RoomPlayerForm& form, HouseBlock block);

// One worn item of a member block: the house's own item flags, then its worn slot.
void ApplyHouseWornItem(const CPlayerMgr& players, CPlayerInfo& r, int32_t itemId, HouseBlock block);
