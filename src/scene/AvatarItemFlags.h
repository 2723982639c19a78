// The avatar's special-item flags: each stands for a group of worn items that replace the avatar's
// standing motions by a motion group of their own (and some avatar-view placements).
#pragma once

#include <cstdint>

// The three dressers decide slightly differently when a flag goes off again.
enum class ItemFlagRule {
    // A new avatar from a player record: set by the listed ids in any slot, cleared by any other id
    // in the wings slot (flag 4 keeps its value for 23548 there).
    Assembly,
    // A seated avatar re-dressed: as the assembly, but 23877 and 23878 neither set nor clear flag 4.
    Redress,
    // One item put on in an avatar view: flags 0 and 18 follow every equip; 28383 and 28384 in the
    // wings slot keep flag 10.
    View,
};

constexpr int ITEM_FLAG_COUNT = 23;

// Updates the flags for `itemId` worn in `slot`.
void UpdateItemFlags(bool (&flags)[ITEM_FLAG_COUNT], int32_t itemId, int slot, ItemFlagRule rule);
// The flags with their stand groups, in the order the idle-motion choice tests them.
struct ItemFlagGroup {
    int flag;
    int group;
};
constexpr int ITEM_FLAG_GROUP_COUNT = 22;
extern const ItemFlagGroup kItemFlagGroups[ITEM_FLAG_GROUP_COUNT];
