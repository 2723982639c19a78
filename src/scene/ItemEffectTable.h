// What each effect-carrying item starts when it is set up on an avatar: one or two effects on the
// avatar's item-effect handles, handles it only stops, or the trail marker of the hand-trail
// items. A fixed table built into the client, looked up by exact item id.
#pragma once

#include <cstdint>
#include <span>

struct ItemEffectRow {
    enum Kind : uint8_t {
        Starts,  // effect on handle, then effect2 on handle2; the stops after
        Trail,   // starts nothing: the trail mode takes the set-up's mode
        ByMode,  // effect on handle in mode 0, effect2 on the same handle in any other mode
    };
    static constexpr uint8_t NO_HANDLE = 0xFF;

    int32_t first;
    int32_t last;
    Kind kind;
    uint8_t handle = NO_HANDLE;
    int16_t effect = -1;
    uint8_t handle2 = NO_HANDLE;
    int16_t effect2 = -1;
    uint8_t stop = NO_HANDLE;
    uint8_t stop2 = NO_HANDLE;
};

// The row of the item, null for an id without one.
const ItemEffectRow* FindItemEffectRow(int32_t itemId);
// Every row, ascending by id; a row covers the ids first to last.
std::span<const ItemEffectRow> ItemEffectRows();
