// The worm mini-game's note grid: six lanes (0-2 the left hand, 3-5 the right) of L cells, a worm
// where a cell is 1. Drawn with the room-shared generator, so callers seed it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct WormDifficulty {
    float speed = 0.0f;
    int32_t a = 1, b = 1, c = 2;
    int32_t length = 0;
};

// 1 easy, 2 normal, 3 hard; any other value gives an empty grid.
WormDifficulty WormDifficultyOf(int difficulty);

struct WormGrid {
    static constexpr int kLanes = 6;
    int32_t length = 0;
    // The largest column that got a worm while generating (0 when none).
    int32_t lastColumn = 0;
    std::vector<uint8_t> cells;  // lane r, column c at r * length + c

    uint8_t At(int lane, int column) const { return cells[static_cast<size_t>(lane * length + column)]; }
    uint8_t& At(int lane, int column) { return cells[static_cast<size_t>(lane * length + column)]; }
};

// Places the worms: from column 6 on, each half keeps one worm a column, and a worm never shares
// its column (or, for the left half, the column after) with the other half.
WormGrid GenerateWormGrid(const WormDifficulty& difficulty);
// Moves worms between the hands: per column, at even odds, swaps a left lane with its right
// partner, or drops one of the two when both hold a worm.
void MixWormGrid(WormGrid& grid);
