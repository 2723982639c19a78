/*
 * Decides which special-item flags are on after an item is worn. UpdateItemFlags asks two
 * questions per flag: whether the id is in the flag's list, which turns it on, and failing that
 * whether the id and slot turn it off. When neither holds, the flag keeps its value, so the result
 * depends on the items worn before and on their order. The rule argument changes the answer for a
 * few ids and flags. The group table pairs each flag that has items with a motion group.
 */
#include "scene/AvatarItemFlags.h"

#include <initializer_list>

namespace {

struct ItemFlagRun {
    int32_t first;
    // Zero marks a run of one id, so {25348} matches 25348 alone.
    int32_t last = 0;
};

// Both ends of a run belong to it.
bool ItemFlagListHas(std::initializer_list<ItemFlagRun> runs, int32_t id) {
    for (const ItemFlagRun& run : runs)
        if (id >= run.first && id <= (run.last ? run.last : run.first)) return true;
    return false;
}

constexpr int WINGS_SLOT = 8;
// Flag 2 has no items.
constexpr int FLAG_STAND_108 = 4, FLAG_STAND_132 = 10, FLAG_STAND_102 = 0, FLAG_STAND_118 = 18;

// False does not switch the flag off; it only passes the decision on to ItemClearsFlag.
bool ItemSetsFlag(int flag, int32_t id, ItemFlagRule rule) {
    switch (flag) {
        case 0: return ItemFlagListHas({{17697, 17698}, {21141, 21142}, {27683, 27684}}, id);
        case 1: return ItemFlagListHas({{17379, 17380}, {17537, 17538}, {21743, 21744}}, id);
        case 3: return ItemFlagListHas({{22434, 22435}, {22964, 22965}}, id);
        case 4:
            // Both ids are in the list below, so they must be turned away before it is searched.
            if (rule == ItemFlagRule::Redress && (id == 23877 || id == 23878)) return false;
            return ItemFlagListHas(
                {{23877, 23878}, {25348},        {26394},        {26844},        {27031},        {27910, 27911},
                 {28198, 28199}, {28349, 28354}, {28463, 28466}, {28479, 28480}, {28932, 28945}, {29630, 29633},
                 {30253, 30258}, {30576, 30579}, {30815, 30818}, {31135, 31140}, {31349, 31352}, {31659, 31660},
                 {31663, 31664}, {31831, 31836}, {31839, 31840}, {31997, 32000}, {32007, 32008}, {32011, 32012},
                 {32185, 32186}, {32195, 32196}, {32201, 32202}, {32211, 32214}, {32400, 32403}, {32414, 32415},
                 {32571, 32572}, {32589, 32590}, {32603, 32604}, {32759, 32760}, {32775, 32776}, {32979, 32980},
                 {32983, 32984}, {32994, 32995}, {33001, 33002}, {33021, 33022}, {33033, 33034}, {33236, 33241}},
                id);
        case 5: return ItemFlagListHas({{28355, 28358}, {28473, 28474}, {28948, 28949}}, id);
        case 6: return ItemFlagListHas({{28196, 28197}, {28946, 28947}}, id);
        case 7: return ItemFlagListHas({{29156, 29157}}, id);
        case 8: return ItemFlagListHas({{31653, 31654}}, id);
        // 29973 and 29974 are wings that share the stand of 32591 and 32592.
        case 9: return ItemFlagListHas({{29973, 29974}, {32591, 32592}}, id);
        case 10: return ItemFlagListHas({{28345, 28346}}, id);
        case 11: return ItemFlagListHas({{28475, 28476}}, id);
        case 12: return ItemFlagListHas({{28477, 28478}}, id);
        case 13: return ItemFlagListHas({{27737, 27738}}, id);
        case 14: return ItemFlagListHas({{23982, 23983}}, id);
        case 15: return id == 26393;
        case 16: return ItemFlagListHas({{25247, 25248}}, id);
        case 17: return ItemFlagListHas({{25249, 25250}}, id);
        case 18:
            return ItemFlagListHas({{25347}, {26843}, {27030}}, id) || (rule == ItemFlagRule::View && id == 27693);
        case 19: return ItemFlagListHas({{910100, 910101}}, id);
        case 20: return ItemFlagListHas({{26207, 26208}}, id);
        case 21: return ItemFlagListHas({{23268, 23269}}, id);
        case 22: return ItemFlagListHas({{23314, 23315}}, id);
        default: return false;
    }
}

// Whether an id outside the flag's list, worn in `slot`, clears it.
bool ItemClearsFlag(int flag, int32_t id, int slot, ItemFlagRule rule) {
    // Comes before the slot test because in a view these two flags go off for any unlisted id in
    // any slot.
    if (rule == ItemFlagRule::View && (flag == FLAG_STAND_102 || flag == FLAG_STAND_118)) return true;
    // Apart from the case above, only the wings slot can clear a flag; an item elsewhere leaves it
    // as it was.
    if (slot != WINGS_SLOT) return false;
    if (flag == FLAG_STAND_108) {
        if (rule == ItemFlagRule::Assembly && id == 23548) return false;
        if (rule == ItemFlagRule::Redress && (id == 23877 || id == 23878)) return false;
    }
    if (flag == FLAG_STAND_132 && rule == ItemFlagRule::View && (id == 28383 || id == 28384)) return false;
    return true;
}

}  // namespace

// The order carries meaning and is not numeric: flag 13 stands before 10. With several flags on,
// the earlier row is tested first, so sorting the table could change the chosen motion.
const ItemFlagGroup kItemFlagGroups[ITEM_FLAG_GROUP_COUNT] = {
    {0, 102}, {1, 46},   {3, 50},   {4, 108},  {5, 127},  {6, 130},  {7, 144},  {8, 147},
    {9, 146}, {13, 134}, {10, 132}, {11, 138}, {12, 140}, {14, 110}, {15, 125}, {16, 114},
    {17, 116}, {18, 118}, {19, 120}, {20, 123}, {21, 52},  {22, 54},
};

// The list is tested first, so a listed id in the wings slot sets its flag instead of clearing it.
// Under Assembly, 29973 in slot 8 turns flag 9 on and all others off, while 28345 in slot 3 turns
// flag 10 on and leaves the rest alone.
void UpdateItemFlags(bool (&flags)[ITEM_FLAG_COUNT], int32_t itemId, int slot, ItemFlagRule rule) {
    for (int flag = 0; flag < ITEM_FLAG_COUNT; ++flag) {
        if (ItemSetsFlag(flag, itemId, rule))
            flags[flag] = true;
        else if (ItemClearsFlag(flag, itemId, slot, rule))
            flags[flag] = false;
    }
}
