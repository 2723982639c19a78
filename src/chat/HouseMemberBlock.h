// The player record of a love-house member as the house messages carry it: read whole into the
// room form of the record, then laid over the player manager's record.
#pragma once

#include "data/RoomWire.h"

namespace plat {
class CMsg;
}

class CPlayerInfo;
class CPlayerMgr;

// False (the message bad) when the block ends early or a count is impossible.
bool ReadHouseMemberBlock(plat::CMsg& msg, RoomPlayerForm& form);

// Steps 5 to 12 of the block into `r`: the fields after the gender, the looks, the worn items
// (`skipEmptyIds`: an empty id is passed over), the pet, the pet child and the extras.
// `petMissingClears`: a block without a pet also forgets the current pet.
void TakeHouseMemberTail(CPlayerMgr& players, CPlayerInfo& r, const RoomPlayerForm& form, bool skipEmptyIds,
                         bool petMissingClears);
