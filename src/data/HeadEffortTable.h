// The achievement pictures players wear over their heads: "HeadEffort.txt" of the pack
// "Datas.bin" maps an achievement id to the item whose picture is shown. The room and the house
// screens read one program-wide map, loaded by the first user that finds it empty.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

struct EffortEntry {
    std::string name;
    int32_t valueA = -1;
    uint8_t flagB = 0;
    uint8_t flagC = 0;
    int32_t itemId = -1;
    int32_t valueD = -1;
    int32_t valueE = 1;
};

using EffortMap = std::map<int32_t, EffortEntry>;

// Lines of up to five numbers: value A, key, item id, value D, value E. Missing trailing numbers
// keep their defaults; a line that does not start with a number is every default under key 0; a
// later line replaces an earlier one with the same key.
void ParseEffortLines(std::string_view text, EffortMap& map);

// Reads "HeadEffort.txt" into the program-wide map; a missing file leaves it as it was.
void LoadHeadEffortTable();
// The program-wide map, loaded first when it is empty.
const EffortMap& HeadEffortTable();
// The item id of an achievement, or -1 when the map does not hold it.
int32_t HeadEffortItem(int32_t achievementId);
// Empties the map (tests, and the fuzz target between runs).
void ClearHeadEffortTable();
