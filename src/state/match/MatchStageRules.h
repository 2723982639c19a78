// The stage contest's rules that need no screen: the round score of the local player and the score
// the computer opponent is expected to have, the tug-of-war bar, the pass test against the round's
// target, the final ranking of the contest, the round effects of the round notice and the side
// places of knocked-out dancers.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/d3dx/D3DX.h"

struct MatchStageCounts {
    int32_t perfect = 0;  // grade 4
    int32_t great = 0;    // grade 3
    int32_t good = 0;     // grade 2
    int32_t misses = 0;
    int32_t maxCombo = 0;
};
// 50, 40 and 20 a good grade, -10 a miss, 18 per note of the largest combo; never below 0.
int32_t MatchStageScore(const MatchStageCounts& counts);
// The target's share for the notes judged so far; 0 for a chart without notes.
int32_t MatchStageOpponentScore(int32_t target, int32_t judged, int32_t noteCount);
// A score passes a round when it reaches the target (compared unsigned).
inline bool MatchStagePasses(int32_t score, int32_t target) { return uint32_t(score) >= uint32_t(target); }

// The bar: the own bar while the player leads or draws, the opponent's bar while it leads, the
// marker at x0 + q * width / 100.
struct MatchStageBar {
    bool showMe = false;
    bool showOpponent = false;
    int32_t range = 0;
    int32_t pos = 0;
    int32_t markerX = 0;
};
MatchStageBar MatchStageBarFor(int32_t meScore, int32_t opponentScore, int32_t target, int32_t noteCount, bool ownOut,
                               int32_t x0, int32_t width);

// 4063's entries and the rows of the final ranking.
struct MatchStageEntry {
    uint8_t seat = 255;
    uint8_t a = 0;
    uint8_t rank = 255;
    uint8_t b = 0;
};
struct MatchStageRankRow {
    uint8_t seat = 255;
    uint8_t rank = 255;
    uint8_t a = 0;
    uint8_t b = 0;
};
// Ranks on the wire count from 1 (0 and 255: none); a rank already given goes to the next free
// one; the unranked follow, in seat order among `seated` seats 1 to 5 without a rank.
std::vector<MatchStageRankRow> MatchStageFinalRanks(const std::vector<MatchStageEntry>& entries,
                                                    const std::array<bool, 6>& seated);

// One effect of the round notice: in round `round`, with `seconds` of the music left.
struct MatchStageEffect {
    uint8_t round = 255;
    uint32_t seconds = 0;
    uint8_t effect = 0;
};
// The effect index due now, taken off the queue; -1 when the first entry is not due. Only the
// first entry is tested, so an entry of a later round holds back those behind it.
int32_t MatchStageDueEffect(std::deque<MatchStageEffect>& queue, uint8_t currentRound, uint32_t secondsLeft);

// Free side places for n dancers, taken from the back: n - 2, ..., 0 (none for n < 2).
std::vector<int32_t> MatchStageSideSlots(int dancerCount);
plat::D3DXVECTOR3 MatchStageSidePlace(int32_t slot);
// The opponent's portrait frame for its name (2 to 5), -1 for a name outside the table.
int32_t MatchStagePortraitFrame(const std::string& name);
