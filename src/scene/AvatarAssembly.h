// Avatars built and dressed from player records and item ids: the assembly of a player's avatar,
// the re-dressing of a seated one, star-agency stars, the item viewer's star costumes, the room
// actors' customers and the flower bouquets, with the transformation skeletons.
#pragma once

#include <cstdint>

class CAvatar;
struct PlayerRecordFields;

// A new avatar of the player, owned by the caller; null (logged) when the gender's skeleton does
// not load. The calling thread's pack is the avatar pack; it is the avatar pack again on return.
// `alternateWings` lets angel wings become an animated follower; `skipWings` leaves the wings slot
// out entirely. `startEffects` asks for the worn items' effects, which the item-effect set-up starts
// from the registered slots.
CAvatar* CreateAvatarFromPlayer(const PlayerRecordFields& player, bool alternateWings, bool startEffects,
                                bool skipWings);
// Dresses an avatar the caller emptied (followers unlinked, parts removed) by the same rules, with
// the newer follower table: pates and upper-arm items become followers too, and tails follower only.
void DressAvatarFromPlayer(const PlayerRecordFields& player, CAvatar* avatar, bool alternateWings, bool startEffects,
                           bool skipWings);

// The height factor of a body shape (0 to 4; larger values are heights themselves): 1 for shape 1.
float AvatarBodyHeight(uint8_t bodySize, uint8_t gender);

// A star of the star agency, through the caller's pack (the star pack); null when its skeleton
// does not load.
CAvatar* CreateStarAvatar(const PlayerRecordFields& player);
// The item viewer's figure of a star costume item (1130000 to 1139999); `kind` 0 to 3 picks the
// part slot it clears.
CAvatar* CreateStarHair(int32_t itemId, int32_t kind);
// Customer figure 0 to 59 of the room actors (the caller selects the customer pack); null for
// another index or a skeleton that does not load.
CAvatar* CreateCustomerAvatar(int32_t index);
// A bouquet of the flower dialogs on the flower skeleton.
CAvatar* CreateFlowerAvatar(const char* meshFile);

// The transformation kinds and "none": a random draw modulo this, minus 1, gives a kind or none.
int32_t GetTransformKindCount(int32_t any);
// The skeleton a transformation kind (0 to 4) builds on; null for none (255, 254) and other values.
const char* GetTransformSkeleton(uint8_t kind, bool male);
