/*
 * Works out the numbers of a stage contest from plain values: a score from judged counts, the
 * opponent's share of the target, the bar that compares the two, and the closing ranking. No state
 * is kept between calls; MatchStageDueEffect alone changes its argument, by popping the queue. The
 * lookups answer input outside their range with -1 or the origin.
 */
#include "state/match/MatchStageRules.h"

#include <algorithm>

int32_t MatchStageScore(const MatchStageCounts& c) {
    // The LL constants widen the sum, so it is clamped to the int32_t range instead of
    // overflowing. 10 perfects, 5 misses and a combo of 4 give 500 - 50 + 72 = 522.
    const int64_t score = 50LL * c.perfect + 40LL * c.great + 20LL * c.good - 10LL * c.misses + 18LL * c.maxCombo;
    return score < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(score, INT32_MAX));
}

int32_t MatchStageOpponentScore(int32_t target, int32_t judged, int32_t noteCount) {
    if (noteCount <= 0) return 0;
    return static_cast<int32_t>(static_cast<double>(target) * judged / noteCount);
}

MatchStageBar MatchStageBarFor(int32_t me, int32_t opponent, int32_t target, int32_t noteCount, bool ownOut, int32_t x0,
                               int32_t width) {
    MatchStageBar bar;
    if (ownOut) {
        bar.showOpponent = true;
        bar.range = 1;
        bar.markerX = x0;
        return bar;
    }
    int64_t q = 0;
    if (me >= opponent) {
        // A perfect inside the combo is worth 50 + 18 = 68, so l is what the notes can score
        // beyond the target. With 100 notes, target 5000 and a lead of 900, l is 1800, pos 4500 of
        // 7200 and q 62.
        const int64_t l = 68LL * noteCount - target;
        bar.showMe = true;
        bar.range = static_cast<int32_t>(4 * l);
        bar.pos = static_cast<int32_t>(int64_t(me) - opponent + 2 * l);
        // A round without notes, or a target beyond what its notes can score, has no scale: the
        // marker stays in the middle.
        if (l <= 0) q = 50;
        else if (int64_t(target) + me != 0) q = std::min<int64_t>(100, int64_t(bar.pos) * 100 / (4 * l));
    } else {
        bar.showOpponent = true;
        bar.range = static_cast<int32_t>(2LL * target);
        bar.pos = static_cast<int32_t>(int64_t(target) - opponent + me);
        if (target <= 0) q = 50;
        else if (opponent != 0) q = std::min<int64_t>(100, int64_t(bar.pos) * 100 / (2LL * target));
    }
    bar.markerX = static_cast<int32_t>(x0 + q * width / 100);
    return bar;
}

std::vector<MatchStageRankRow> MatchStageFinalRanks(const std::vector<MatchStageEntry>& entries, const std::array<bool, 6>& seated) {
    std::vector<MatchStageRankRow> rows;
    std::array<bool, 6> ranked{};
    int unranked = 0;
    int next = 0;
    for (const MatchStageEntry& e : entries) {
        // The uint8_t cast wraps wire rank 0 to 255, so both forms of "no rank" meet in one test.
        uint8_t rank = e.rank == 255 ? uint8_t{255} : uint8_t(e.rank - 1);
        if (rank == 255) {
            ++unranked;
            continue;
        }
        const auto taken = [&rows](uint8_t r) {
            return std::any_of(rows.begin(), rows.end(), [r](const MatchStageRankRow& row) { return row.rank == r; });
        };
        while (rank < 254 && taken(rank)) ++rank;
        rows.push_back({e.seat, rank, e.a, e.b});
        if (e.seat < ranked.size()) ranked[e.seat] = true;
        // Stays one past the highest rank given, so unranked seats come last and gaps stay open:
        // ranks 0 and 3 make the next one 4.
        next = std::max(next, rank + 1);
    }
    for (size_t seat = 1; seat < seated.size() && unranked > 0; ++seat) {
        if (!seated[seat] || ranked[seat]) continue;
        rows.push_back({uint8_t(seat), uint8_t(std::min(next++, 254)), 0, 0});
        --unranked;
    }
    return rows;
}

int32_t MatchStageDueEffect(std::deque<MatchStageEffect>& queue, uint8_t currentRound, uint32_t secondsLeft) {
    if (queue.empty()) return -1;
    // Copied, because pop_front destroys the element before its effect is returned.
    const MatchStageEffect first = queue.front();
    if (first.round != currentRound || secondsLeft > first.seconds) return -1;
    queue.pop_front();
    return first.effect;
}

std::vector<int32_t> MatchStageSideSlots(int dancerCount) {
    std::vector<int32_t> slots;
    for (int32_t slot = dancerCount - 2; slot >= 0; --slot) slots.push_back(slot);
    return slots;
}

plat::D3DXVECTOR3 MatchStageSidePlace(int32_t slot) {
    static const plat::D3DXVECTOR3 kPlaces[5] = {{-145, 0, 145}, {-114, 0, 189}, {-36, 0, 225}, {35, 0, 227}, {160, 0, 130}};
    // Six dancers need slots 0 to 4, which is what the table holds.
    return slot >= 0 && slot < 5 ? kPlaces[slot] : plat::D3DXVECTOR3{0, 0, 0};
}

int32_t MatchStagePortraitFrame(const std::string& name) {
    // The computer opponents' costume characters, in the order of their portraits.
    static const char* const kNames[4] = {"舞台精灵", "舞台王子", "舞台公主", "舞台魔王"};
    for (int i = 0; i < 4; ++i)
        if (name == kNames[i]) return i + 2;
    return -1;
}
