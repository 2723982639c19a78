// The two dancers of a seated player in the dance play: the one that dances (its idle started)
// and the seat's own, both named, at full life, in the player's team, with the hand trail of the
// player's trail item. The play's look goes to a copy: the room's record stays as it is.
#pragma once

#include <cstdint>
#include <vector>

class CDancer;
class CPlayerInfo;

struct GameplaySeatDancers {
    CDancer* dancing = nullptr;
    CDancer* standing = nullptr;
};

// `coupleCast` for the couple modes: the seat's own avatar starts its item effects too and its
// pet child idles as the dancing one's does. The avatar pack is selected (the caller resets it).
GameplaySeatDancers MakeGameplaySeatDancers(const CPlayerInfo& player, bool coupleCast,
                                            const std::vector<uint32_t>& trailPictures);

// The hand item a hunter shows in the monster room's seat view: the worn catching ball (101032 to
// 101034) as the gender's weapon, else `worn`.
int32_t GameplayHunterWeapon(int32_t ballItem, uint8_t gender, int32_t worn);
