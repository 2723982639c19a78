/*
 * Builds the worm grid for a difficulty in two passes. WormDifficultyOf supplies the draw ranges,
 * GenerateWormGrid fills the lanes one after another, and MixWormGrid then trades cells between
 * paired lanes. Both passes draw from the shared generator, so a seed gives the same grid only
 * while the number and order of draws stay as they are.
 */
#include "dialog/global/WormGrid.h"

#include <utility>

#include "platform/core/Rand.h"

namespace {

bool WormAnyIn(const WormGrid& grid, int firstLane, int column) {
    if (column >= grid.length) return false;
    for (int lane = firstLane; lane < firstLane + 3; ++lane)
        if (grid.At(lane, column)) return true;
    return false;
}

}  // namespace

WormDifficulty WormDifficultyOf(int difficulty) {
    switch (difficulty) {
        case 1: return {120.0f, 4, 3, 4, 90};
        case 2: return {140.0f, 4, 2, 3, 110};
        case 3: return {200.0f, 3, 2, 2, 150};
        default: return {};
    }
}

WormGrid GenerateWormGrid(const WormDifficulty& d) {
    WormGrid grid;
    grid.length = d.length > 0 ? d.length : 0;
    grid.cells.assign(static_cast<size_t>(WormGrid::kLanes * grid.length), 0);
    if (d.a < 0 || d.b < 1 || d.c < 1) return grid;
    for (int lane = 0; lane < WormGrid::kLanes; ++lane) {
        const bool left = lane < 3;
        const int own = left ? 0 : 3, other = left ? 3 : 0;
        // On easy, s is 3 to 7 and step 1 to 4; lane 1 at column 6 with s = 7 gets a worm, as 7 %
        // 7 is 0.
        for (int f = 6; f < grid.length;) {
            const int s = plat::rand() % (d.a + 1) + d.b;
            const int step = plat::rand() % d.c + 1;
            if ((f + lane) % s == 0 && f + lane != 0) {
                const bool taken = WormAnyIn(grid, own, f) || WormAnyIn(grid, other, f) ||
                                   (f < grid.length - 1 && WormAnyIn(grid, other, f + 1));
                if (!taken) {
                    grid.At(lane, f) = 1;
                    if (f > grid.lastColumn) grid.lastColumn = f;
                }
            }
            f += step;
        }
    }
    return grid;
}

// Lane i pairs with lane i + 3. Cells stay in their column, so lastColumn still holds afterwards.
void MixWormGrid(WormGrid& grid) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < grid.length; ++j) {
            if (plat::rand() % 100 + 1 <= 50) continue;
            uint8_t& low = grid.At(i, j);
            uint8_t& high = grid.At(i + 3, j);
            if (low && high) {
                if (plat::rand() % 100 + 1 > 50) high = 0;
                else low = 0;
            } else {
                std::swap(low, high);
            }
        }
    }
}
