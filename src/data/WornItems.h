// The rule that turns a worn item id into the record's worn-item flags and its part slot: the
// own player's data, the room's player blocks, the house members and the partner's record all
// place worn items this way.
#pragma once

#include <cstdint>
#include <functional>

class CPlayerInfo;

// The dress table's part type of an item; its remainder modulo 100 picks the worn slot.
using PartTypeLookup = std::function<int32_t(int32_t itemId)>;

enum class WornRule {
    Full,
    // The partner's record: the held item (flag 7) and the mount (flag 9) are never marked, and
    // the mount does not undo a held item.
    WithoutMountAndHeld,
};

// One worn item id: its flags first, then its part slot. An id whose part type gives no slot
// 0 to 20, or any id without a lookup, only sets its flags.
void ApplyWornItem(CPlayerInfo& record, int32_t itemId, const PartTypeLookup& partType, WornRule rule);
// The worn slot of a part type, or -1.
int WornSlotOfPartType(int32_t partType);
// Whether a worn item id belongs to the id set of worn-item flag `flag` (0 to 30).
bool IsWornFlagItem(int flag, int32_t itemId);
