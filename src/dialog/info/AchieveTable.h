// The achievements the profile shows: the table "Effort.txt" (one row per achievement, placed by
// its position), the tooltip texts by category, the equip slots, and the list answer read whole.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class CMsg;
}

struct AchieveEntry {
    std::string expiry;
    int32_t position = -1;
    uint8_t slot = 0;  // 1-6, 0 not equipped
    uint8_t obtained = 0;
    int32_t iconItem = -1;
    int32_t spare = -1;
    int32_t placeholder = 1;  // nonzero: a missing achievement shows the placeholder item
};

// By achievement id, ascending: the page walks rows in this order.
using AchieveMap = std::map<int32_t, AchieveEntry>;

constexpr int kAchieveRows = 12;
constexpr int kAchieveSlots = 6;
constexpr int kAchieveCategories = 17;
constexpr size_t kAchieveLineLimit = 259;
constexpr int32_t kAchievePlaceholderItem = 301104;

// Reads the text of "Effort.txt" into `entries` (emptied first). Each line holds position, id,
// icon item, spare and placeholder; missing trailing numbers keep their defaults, a later line
// with the same id replaces the earlier one. A line whose position and id do not parse, or that
// is longer than the line limit, is skipped. Returns the number of lines taken.
int ParseAchieveText(std::string_view text, AchieveMap& entries);

// The tooltip of achievement `index` of `category` with its expiry text.
std::string BuildAchieveTip(int32_t category, int32_t index, const std::string& expiry);

// The id of the entry at the selected row (0 when none) and the lowest slot no entry holds
// (kAchieveSlots + 1 when all are taken).
struct AchieveFreeSlot {
    int32_t id = 0;
    int slot = kAchieveSlots + 1;
};
AchieveFreeSlot FindFreeAchieveSlot(const AchieveMap& entries, int32_t scroll, int32_t selectedRow);

struct AchieveListed {
    uint32_t id = 0;
    std::string expiry;
    uint8_t slot = 0;
};
// XGAchieveListAck read whole; false, with `listed` empty, when the message is damaged.
bool ReadAchieveList(plat::CMsg& msg, std::vector<AchieveListed>& listed);
