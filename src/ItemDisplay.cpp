/*
 * Holds two fixed item tables: one decides which shown items in slot 8 give way to the base part,
 * the other how an item's effect repeats. Both go by the item id alone.
 */
#include "ItemDisplay.h"

#include <algorithm>
#include <iterator>

#include "data/PlayerInfo.h"

namespace {

constexpr size_t RESET_SLOT = 8;

// Single ids first, then inclusive ranges.
constexpr uint32_t kResetIds[] = {
    17698, 17697, 17537, 17379, 17380, 17538, 21141, 21142, 21744, 21743, 22434, 22435, 22965, 22964,
    23877, 23878, 23982, 23983, 25247, 25248, 25249, 25250, 25347, 25348, 26843, 26844, 910101, 910100,
    26208, 26207, 27030, 27031, 27683, 27684, 27737, 27738, 27910, 27911, 28199, 28198, 28354, 28353,
    28349, 28350, 28351, 28352, 28463, 28464, 28465, 28466, 28479, 28480, 28355, 28356, 28357, 28358,
    28473, 28474, 28948, 28949, 28196, 18197, 28946, 28947, 31654, 31653, 29156, 29157, 29973, 29974,
    32592, 32591, 23268, 23269, 23314, 23315, 28476, 28475, 28478, 28477,
};
constexpr uint32_t kResetRanges[][2] = {{28932, 28945}, {29630, 29633}, {30253, 30258}, {30576, 30579}};

bool IsResetItem(uint32_t id) {
    if (std::find(std::begin(kResetIds), std::end(kResetIds), id) != std::end(kResetIds)) return true;
    for (const auto& range : kResetRanges)
        if (id >= range[0] && id <= range[1]) return true;
    return false;
}

}  // namespace

void ResetListedWornItem(CPlayerInfo& player) {
    int32_t& shown = player.wornItems[RESET_SLOT];
    // The sign test comes first because a negative entry would turn into a huge id in the cast;
    // such an entry is left as it is.
    if (shown >= 0 && IsResetItem(static_cast<uint32_t>(shown))) shown = player.baseParts[RESET_SLOT];
}

int GetItemEffectRepeat(uint32_t itemId, uint32_t& intervalMs) {
    if (itemId == 101314) {
        intervalMs = 400;
        return 6;
    }
    if (itemId == 102002) {
        intervalMs = 200;
        return 8;
    }
    // The range takes in both ends, so 102017 and 102022 repeat 10 times at 200 ms, while 102016
    // and 102023 fall through.
    if (itemId == 101317 || itemId == 102001 || itemId == 102003 || itemId == 102004 ||
        (itemId >= 102017 && itemId <= 102022) || itemId == 102025) {
        intervalMs = 200;
        return 10;
    }
    // The interval is written on every path, so the caller need not set it beforehand.
    intervalMs = 0;
    return 0;
}
