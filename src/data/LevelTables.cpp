/*
 * Converts points to levels, and levels back to points, through constant tables built at compile
 * time. The experience, fame and grade tables share two helpers: one reads a single threshold, the
 * other scans for the first threshold above the points. The angel table is indexed differently and
 * has its own range check and progress calculation. Nothing here changes at run time, so calls may
 * come in any order.
 */
#include "data/LevelTables.h"

#include <algorithm>
#include <array>

namespace {

// Lookups start at index 1. 199 points are below entry 1 and give level 1; 200 points are not, but
// are below entry 2, and give level 2.
constexpr std::array<int32_t, 198> kExperience = {
    0, 200, 600, 1200, 2000, 3000, 4200, 5600, 7200, 9000, 11000,
    19800, 23400, 27300, 31500, 36000, 40800, 45900, 51300, 57000, 63000,
    126300, 138900, 152100, 165900, 180300, 195300, 210900, 227100, 243900, 261300,
    372400, 397200, 422800, 449200, 476400, 504400, 533200, 562800, 593200, 624400,
    656400, 689200, 722800, 757200, 792400, 828400, 865200, 902800, 941200, 980400,
    1020400, 1061200, 1102800, 1145200, 1188400, 1232400, 1277200, 1322800, 1369200, 1416400,
    1464400, 1513200, 1562800, 1613200, 1664400, 1716400, 1769200, 1822800, 1877200, 1932400,
    1988400, 2045200, 2102800, 2161200, 2220400, 2280400, 2341200, 2402800, 2465200, 2528400,
    2592400, 2657200, 2722800, 2789200, 2856400, 2924400, 2993200, 3062800, 3133200, 3204400,
    3276400, 3349200, 3422800, 3497200, 3572400, 3648400, 3725200, 3801200, 3960400, 4000000,
    4164000, 4332000, 4504000, 4680000, 4860000, 5044000, 5232000, 5424000, 5620000, 5820000,
    6024000, 6232000, 6444000, 6660000, 6880000, 7104000, 7332000, 7564000, 7800000, 8040000,
    8284000, 8532000, 8784000, 9040000, 9300000, 9564000, 9832000, 10104000, 10380000, 10660000,
    10944000, 11232000, 11524000, 11820000, 12120000, 12424000, 12732000, 13044000, 13360000, 13680000,
    14008000, 14344000, 14688000, 15040000, 15400000, 15768000, 16144000, 16528000, 16920000, 17320000,
    17690600, 18110600, 18540600, 18980600, 19430600, 19890600, 20360600, 20840600, 21330600, 21830600,
    22340600, 22860600, 23390600, 23930600, 24480600, 25040600, 25610600, 26190600, 26780600, 27380600,
    27990600, 28610600, 29240600, 29880600, 30530600, 31190600, 31860600, 32540600, 33230600, 33940600,
    34660600, 35390600, 36130600, 36880600, 37640600, 38410600, 39190600, 39980600, 40780600, 41590600,
    42490600, 43540600, 44890600, 46690600, 49090600, 53890600, 59650600};
// A list that is too short would be filled up with zeros without an error; checking the last entry
// catches that, and the middle ones catch a shifted row.
static_assert(kExperience[100] == 4000000 && kExperience[150] == 17320000 && kExperience[197] == 59650600);

constexpr std::array<int32_t, 81> MakeFameTable() {
    std::array<int32_t, 81> table{};
    for (int n = 1; n <= 47; ++n) table[n] = 21 * n * n - 6 * n;
    constexpr int32_t kUpper[] = {
        52704, 59731, 67200,
        75123, 83512, 92379, 101736, 111595, 121968, 132867, 144304, 156291, 168840,
        181963, 195672, 209979, 233088, 257335, 282744, 309339, 337144, 366183, 396480,
        428059, 460944, 495159, 530728, 567675, 606024, 645799, 687024, 729723, 729723};
    // kUpper[0] is entry 48 and kUpper[32] is entry 80. A shorter list fails to compile, since the
    // table is evaluated as a constant.
    for (int n = 48; n <= 80; ++n) table[n] = kUpper[n - 48];
    return table;
}
constexpr std::array<int32_t, 81> kFame = MakeFameTable();
static_assert(kFame[43] == 38571 && kFame[47] == 46107 && kFame[80] == 729723);

constexpr std::array<int32_t, 100> MakeLevel3Table() {
    std::array<int32_t, 100> table{};
    // Entry 1 is 300 and entry 2 is 700, so grade 2 covers 300 to 699 points; 990100 points or
    // more give grade 100.
    for (int n = 1; n <= 99; ++n) table[n] = 100 * (n * n + n + 1);
    return table;
}
constexpr std::array<int32_t, 100> kLevel3 = MakeLevel3Table();

// Entry n is where level n itself begins, not level n + 1 as in the tables above, so index 0 is a
// real entry.
constexpr std::array<int32_t, 11> kAngel = {0, 20, 80, 320, 960, 4800, 7680, 11520, 15360, 20160, 28800};

template <size_t N>
int32_t LevelTableEntry(const std::array<int32_t, N>& table, int n) {
    return n >= 1 && n < static_cast<int>(N) ? table[static_cast<size_t>(n)] : 0;
}

// The smallest n with points below entry n; one past the last entry when there is none.
template <size_t N>
uint16_t LevelInTable(const std::array<int32_t, N>& table, int32_t points) {
    // Negative points give level 1. The entries must not decrease, or the first match would be the
    // wrong level.
    for (size_t n = 1; n < N; ++n)
        if (points < table[n]) return static_cast<uint16_t>(n);
    return static_cast<uint16_t>(N);
}

}  // namespace

int32_t ExperienceThreshold(int n) { return LevelTableEntry(kExperience, n); }
int32_t FameThreshold(int n) { return LevelTableEntry(kFame, n); }
int32_t Level3Threshold(int n) { return LevelTableEntry(kLevel3, n); }
int32_t AngelThreshold(int level) {
    return level >= 0 && level <= TOP_ANGEL_LEVEL ? kAngel[static_cast<size_t>(level)] : 0;
}

uint16_t LevelFromExperience(int32_t experience) {
    // Tested before the lookup, which would give level 1 for -1 as it does for other negative
    // values.
    return experience == -1 ? NO_EXPERIENCE_LEVEL : LevelInTable(kExperience, experience);
}

// From 729723 points on, the lookup passes both equal entries and returns 81, which the cap turns
// into 80; 729722 points still give 79.
uint16_t LevelFromFame(int32_t famePoints) {
    // Entries 79 and 80 are equal: level 80 begins where 79 would end.
    return std::min(LevelInTable(kFame, famePoints), TOP_FAME_LEVEL);
}

uint16_t LevelFromGradePoints(int32_t level3Points) { return LevelInTable(kLevel3, level3Points); }

AngelProgress GetAngelProgress(int angelLevel, int32_t angelPoints) {
    const int level = std::clamp(angelLevel, 0, TOP_ANGEL_LEVEL);
    // The top level has no next one: its bar runs up to its own threshold.
    const int from = level < TOP_ANGEL_LEVEL ? level : TOP_ANGEL_LEVEL - 1;
    const int32_t low = kAngel[static_cast<size_t>(from)];
    const int32_t high = kAngel[static_cast<size_t>(from + 1)];
    AngelProgress progress;
    progress.threshold = high;
    // Level 3 with 640 points lies between 320 and 960, which makes 50 per cent. Level 10 is
    // measured from 20160 to 28800, so 24480 points also make 50.
    if (angelPoints >= high) {
        progress.percent = 100;
    } else {
        // 64 bits keep a large negative point count from overflowing. Points below the level's own
        // start come out negative and are raised to 0.
        const int64_t share = (int64_t{angelPoints} - low) * 100 / (high - low);
        progress.percent = static_cast<int32_t>(std::max<int64_t>(share, 0));
    }
    return progress;
}
