// Worn items that are small avatars of their own (wings, tails, pates, upper-arm items): for each
// item id the skeleton, mesh and motion of its follower. The table comes in two generations: the
// assembly of a new avatar knows the first, the re-dressing of a seated one the second.
#pragma once

#include <cstdint>
#include <string>

enum class FollowerKind { Wings, Tail, Pate, UpperArm };

// First generation: CreateAvatarFromPlayer; second: DressAvatarFromPlayer.
enum class FollowerGeneration { First, Second };

struct FollowerFiles {
    // Plain file names: skeleton and mesh from the avatar pack, the motion from the motion pack.
    std::string skeleton;
    std::string mesh;
    std::string motion;  // empty for the few rows without a motion
};

// False when the item has no row of that kind in the generation. A few rows depend on the
// wearer's gender; the others ignore it.
bool FindFollowerFiles(FollowerKind kind, int32_t itemId, bool maleWearer, FollowerGeneration generation,
                       FollowerFiles& files);

// Where a wings follower hangs and how fast it flaps.
struct WingsPlacement {
    int32_t pelvisAttach;
    float animationSpeed;
};
WingsPlacement GetWingsPlacement(int32_t itemId);

