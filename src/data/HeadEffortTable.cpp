/*
 * Parses lines of numbers into a map from achievement id to entry and answers item lookups from
 * it. A lookup goes through the table getter, which loads the file when the map is empty. After a
 * failed load the map is still empty, so the next lookup tries the file again.
 */
#include "data/HeadEffortTable.h"

#include <algorithm>
#include <vector>

#include "data/TableText.h"
#include "system/PackFile.h"
#include "system/PackTable.h"

namespace {

EffortMap& HeadEffortMap() {
    static EffortMap map;
    return map;
}

// One leading decimal number after optional blanks, as the C library's scan reads it (a value
// out of range is held at the nearest end); false when no digit follows.
bool ScanEffortNumber(std::string_view line, size_t& pos, int32_t& value) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\v' || line[pos] == '\f'))
        ++pos;
    // A separate cursor is used so that a lone sign is not consumed when no digit follows it.
    size_t at = pos;
    bool negative = false;
    if (at < line.size() && (line[at] == '-' || line[at] == '+')) negative = line[at++] == '-';
    if (at >= line.size() || line[at] < '0' || line[at] > '9') return false;
    int64_t number = 0;
    // Growth stops once the value passes 2147483648, which keeps it far inside 64 bits, while the
    // remaining digits are still consumed so that the next number starts in the right place.
    for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at)
        if (number <= int64_t{INT32_MAX} + 1) number = number * 10 + (line[at] - '0');
    if (negative) number = -number;
    value = static_cast<int32_t>(std::clamp<int64_t>(number, INT32_MIN, INT32_MAX));
    pos = at;
    return true;
}

}  // namespace

void ParseEffortLines(std::string_view text, EffortMap& map) {
    for (const std::string& line : SplitTableLines(text)) {
        int32_t fields[5] = {-1, 0, -1, -1, 1};
        size_t pos = 0;
        // The first unreadable field ends the line: "3 200 8000" gives key 200, item 8000 and the
        // defaults -1 and 1 for the last two.
        for (int32_t& field : fields)
            if (!ScanEffortNumber(line, pos, field)) break;
        EffortEntry entry;
        entry.valueA = fields[0];
        entry.itemId = fields[2];
        entry.valueD = fields[3];
        entry.valueE = fields[4];
        map[fields[1]] = entry;
    }
}

void LoadHeadEffortTable() {
    SelectPack("Datas.bin");
    std::vector<uint8_t> bytes;
    if (!ReadPackFileBytes("HeadEffort.txt", bytes)) return;
    ParseEffortLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), HeadEffortMap());
}

const EffortMap& HeadEffortTable() {
    if (HeadEffortMap().empty()) LoadHeadEffortTable();
    return HeadEffortMap();
}

int32_t HeadEffortItem(int32_t achievementId) {
    const EffortMap& map = HeadEffortTable();
    const auto it = map.find(achievementId);
    return it == map.end() ? -1 : it->second.itemId;
}

void ClearHeadEffortTable() { HeadEffortMap().clear(); }
