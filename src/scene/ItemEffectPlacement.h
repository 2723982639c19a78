// Where the effect of each effect-carrying item sits on the wearer's skeleton: per item a case of
// one or two placements (bone, offset in the bone's frame, rotation, scale, handle), run only
// while the entry it checks holds an item. A fixed table built into the client.
#pragma once

#include <cstdint>
#include <span>

struct ItemEffectPlacement {
    const char* bone;
    float offset[3];
    float rotation[3];  // degrees about x, y, z
    float scale[3];
    uint8_t handle;
    // The world height is pinned to the floor's 2.0 instead of following the bone.
    bool fixedHeight = false;
};

struct ItemEffectCase {
    static constexpr int8_t NO_CHECK = -1;

    int32_t first;
    int32_t last;
    // The entry of the effect-id table that must hold an item, NO_CHECK for none.
    int8_t check;
    int16_t placement;
    int16_t placement2 = -1;
    // An item whose case runs next in the same frame (0 none): a few items also carry the
    // placement of a neighbouring item.
    int32_t chain = 0;
};

// The case of the item, null for an id without one (the special items included).
const ItemEffectCase* FindItemEffectCase(int32_t itemId);
const ItemEffectPlacement& GetItemEffectPlacement(int16_t index);
// Ascending by id; a case covers the ids first to last.
std::span<const ItemEffectCase> ItemEffectCases();
size_t CountItemEffectPlacements();
