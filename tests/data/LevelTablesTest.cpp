// The level lookups: each table's edges, the top of each range and the angel progress bar.
#include <gtest/gtest.h>

#include <string>

#include "data/LevelTables.h"

namespace {

// Checks the point-to-level lookups, the thresholds behind them and the angel progress bar at the
// places where a value changes. For experience, popularity and grade, threshold n is the point
// count at which level n + 1 begins, so 200 experience is level 2 and 199 is still level 1. The
// angel thresholds count differently: entry n is where level n itself begins. Past the last
// threshold a lookup stays at its top level, and negative points give level 1, except for -1
// experience.
TEST(LevelTables, LookupsGiveTheLevelWhosePointsRangeHoldsThePoints) {
    struct Case {
        const char* table;
        // The three lookups share one signature, so a single table of cases can drive them all.
        uint16_t (*lookup)(int32_t);
        int32_t points;
        uint16_t level;
    };
    // Most cases come in pairs around an edge, such as 1295 and 1296 for popularity levels 8 and
    // 9. -1 experience has its own result, NO_EXPERIENCE_LEVEL, while -5 gives 1.
    const Case cases[] = {
        {"experience", LevelFromExperience, 0, 1},
        {"experience", LevelFromExperience, 199, 1},
        {"experience", LevelFromExperience, 200, 2},
        {"experience", LevelFromExperience, 11000, 11},
        {"experience", LevelFromExperience, 19799, 11},
        {"experience", LevelFromExperience, 3960399, 99},
        {"experience", LevelFromExperience, 4000000, 101},
        {"experience", LevelFromExperience, 59650599, 197},
        {"experience", LevelFromExperience, 59650600, 198},
        {"experience", LevelFromExperience, INT32_MAX, 198},
        {"experience", LevelFromExperience, -1, NO_EXPERIENCE_LEVEL},
        {"experience", LevelFromExperience, -5, 1},
        {"experience", LevelFromExperience, INT32_MIN, 1},
        {"popularity", LevelFromFame, 14, 1},
        {"popularity", LevelFromFame, 15, 2},
        {"popularity", LevelFromFame, 1295, 8},
        {"popularity", LevelFromFame, 1296, 9},
        {"popularity", LevelFromFame, 38570, 43},
        {"popularity", LevelFromFame, 38571, 44},
        {"popularity", LevelFromFame, 46106, 47},
        {"popularity", LevelFromFame, 46107, 48},
        {"popularity", LevelFromFame, 52704, 49},
        {"popularity", LevelFromFame, 729722, 79},
        {"popularity", LevelFromFame, 729723, 80},
        {"popularity", LevelFromFame, INT32_MAX, 80},
        {"popularity", LevelFromFame, -1, 1},
        {"grade", LevelFromGradePoints, 0, 1},
        {"grade", LevelFromGradePoints, 299, 1},
        {"grade", LevelFromGradePoints, 300, 2},
        {"grade", LevelFromGradePoints, 700, 3},
        {"grade", LevelFromGradePoints, 990099, 99},
        {"grade", LevelFromGradePoints, 990100, 100},
        {"grade", LevelFromGradePoints, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.points));
        EXPECT_EQ(c.lookup(c.points), c.level);
    }
}

TEST(LevelTables, ThresholdsAreZeroOutsideTheEntriesUsed) {
    EXPECT_EQ(ExperienceThreshold(0), 0);
    EXPECT_EQ(ExperienceThreshold(1), 200);
    EXPECT_EQ(ExperienceThreshold(197), 59650600);
    // Zero here means that there is no such entry, so a caller must not read it as a level reached
    // at 0 points.
    EXPECT_EQ(ExperienceThreshold(198), 0);
    EXPECT_EQ(ExperienceThreshold(-1), 0);
    EXPECT_EQ(FameThreshold(42), 36792);
    // These two are equal, so reaching 729723 passes both at once, and the lookup still stops at
    // 80.
    EXPECT_EQ(FameThreshold(79), FameThreshold(80));
    EXPECT_EQ(FameThreshold(81), 0);
    EXPECT_EQ(Level3Threshold(1), 300);
    EXPECT_EQ(Level3Threshold(99), 990100);
    EXPECT_EQ(Level3Threshold(100), 0);
    EXPECT_EQ(AngelThreshold(0), 0);
    EXPECT_EQ(AngelThreshold(10), 28800);
    EXPECT_EQ(AngelThreshold(11), 0);
    // Every table rises (or stays, at popularity 79/80), so each level has a range.
    for (int n = 2; n <= 197; ++n) EXPECT_GT(ExperienceThreshold(n), ExperienceThreshold(n - 1)) << n;
    // The check allows equality because of 79 and 80, and it ends at 80 because entry 81 reads as
    // zero.
    for (int n = 2; n <= 80; ++n) EXPECT_GE(FameThreshold(n), FameThreshold(n - 1)) << n;
}

TEST(LevelTables, AngelProgressRunsFromTheLevelToTheNext) {
    struct Case {
        int level;
        int32_t points;
        int32_t percent;
        int32_t threshold;
    };
    // Level 3 runs from 320 to 960, so 640 points give (640 - 320) × 100 / 640 = 50. Fractions are
    // dropped: 959 gives 99, and 100 appears only at the threshold. Level -3 is treated as level
    // 0.
    const Case cases[] = {
        {3, 640, 50, 960},
        {3, 320, 0, 960},
        {3, 959, 99, 960},
        {3, 960, 100, 960},
        {3, 100, 0, 960},       // below the level's own threshold: an empty bar
        {0, 10, 50, 20},
        {9, 28799, 99, 28800},
        {10, 28800, 100, 28800},
        {10, 50000, 100, 28800},
        {10, 20160, 0, 28800},  // fallen below the top threshold
        {200, 28800, 100, 28800},  // a damaged level counts as the top
        {-3, 10, 50, 20},
        {0, INT32_MIN, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", points " + std::to_string(c.points));
        const AngelProgress progress = GetAngelProgress(c.level, c.points);
        EXPECT_EQ(progress.percent, c.percent);
        EXPECT_EQ(progress.threshold, c.threshold);
    }
}

}  // namespace
