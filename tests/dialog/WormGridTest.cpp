/*
 * Generates worm grids for difficulties 1 to 3 with 300 seeds each and checks them column by
 * column, where rows 0 to 2 count as the left hand and rows 3 to 5 as the right. Each grid is
 * mixed only after these checks, because the spacing rules are asserted for the generated grid
 * alone; afterwards just the worm count and the six empty opening columns are checked. Seeding
 * directly before generation lets a failing case be repeated from the seed in its trace.
 */
#include <gtest/gtest.h>

#include "dialog/global/WormGrid.h"
#include "platform/core/Rand.h"

namespace {

// Adds up the cell values, which is the number of worms as long as a cell holds 0 or 1.
int WormTestCount(const WormGrid& grid) {
    int n = 0;
    for (uint8_t cell : grid.cells) n += cell;
    return n;
}

}  // namespace

TEST(WormGrid, GeneratedGridsKeepTheHandsApartOverManySeeds) {
    for (int difficulty = 1; difficulty <= 3; ++difficulty) {
        const WormDifficulty d = WormDifficultyOf(difficulty);
        for (unsigned seed = 1; seed <= 300; ++seed) {
            SCOPED_TRACE("difficulty " + std::to_string(difficulty) + ", seed " + std::to_string(seed));
            plat::srand(seed);
            WormGrid grid = GenerateWormGrid(d);
            ASSERT_EQ(grid.length, d.length);
            ASSERT_EQ(grid.cells.size(), static_cast<size_t>(6 * d.length));
            ASSERT_GT(WormTestCount(grid), 0);
            int last = 0;
            for (int c = 0; c < grid.length; ++c) {
                int left = 0, right = 0;
                for (int r = 0; r < 3; ++r) left += grid.At(r, c);
                for (int r = 3; r < 6; ++r) right += grid.At(r, c);
                if (c < 6) {
                    ASSERT_EQ(left + right, 0) << c;
                }
                ASSERT_LE(left, 1) << c;
                ASSERT_LE(right, 1) << c;
                ASSERT_FALSE(left && right) << c;
                // The column after a right-hand worm holds no left-hand worm.
                if (right && c + 1 < grid.length) {
                    for (int r = 0; r < 3; ++r) {
                        ASSERT_EQ(grid.At(r, c + 1), 0) << c;
                    }
                }
                // The total was asserted to be above 0, so last ends on a column with a worm.
                if (left + right) last = c;
            }
            EXPECT_EQ(grid.lastColumn, last);
            const int before = WormTestCount(grid);
            MixWormGrid(grid);
            EXPECT_LE(WormTestCount(grid), before);  // mixing moves or drops, never adds
            for (int c = 0; c < 6; ++c)
                for (int r = 0; r < 6; ++r) ASSERT_EQ(grid.At(r, c), 0);
        }
    }
}

TEST(WormGrid, AnUnknownDifficultyGivesAnEmptyGridAndTheSameSeedTheSameGrid) {
    for (int difficulty : {0, 4, -1}) {
        const WormGrid grid = GenerateWormGrid(WormDifficultyOf(difficulty));
        EXPECT_EQ(grid.length, 0);
        EXPECT_TRUE(grid.cells.empty());
    }
    plat::srand(77);
    const WormGrid first = GenerateWormGrid(WormDifficultyOf(2));
    plat::srand(77);
    const WormGrid second = GenerateWormGrid(WormDifficultyOf(2));
    EXPECT_EQ(first.cells, second.cells);
}
