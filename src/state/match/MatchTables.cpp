/*
 * Holds the fixed tables and stateless calculations of the match: score thresholds, places on the
 * stage, timing, the release of dance segments and the ranking rows. The frame code calls them
 * with plain values; MatchCountdownBegun opens a round and MatchMsPerUnit sets the length of its
 * segments. Place slots come from MatchPlaceSlots, which numbers the seated players without gaps,
 * the form MatchStagePlace expects. Most lookups answer input outside their range with a neutral
 * value instead of failing.
 */
#include "state/match/MatchTables.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "MsgHelpers.h"
#include "state/play/GameplayScore.h"

using plat::D3DXVECTOR3;

// Ids with a top byte of 1 are moved down and the rest pass unchanged: 0x01000005 becomes 6.
uint32_t MatchFixMusicId(uint32_t id) { return (id >> 24) == 1 ? id - 0xFFFFFFu : id; }

std::array<int32_t, 3> MatchPowerThresholds(int32_t count) {
    static constexpr std::array<int32_t, 3> kRows[] = {{60, 92, 160},   {120, 184, 320}, {180, 276, 480}, {240, 368, 640},
                                                       {300, 460, 800}, {360, 552, 960}, {420, 644, 1120}};
    // One row per 200, with the last row for 1200 and above: 450 picks row 2, {180, 276, 480}. The
    // cap keeps the index inside the seven rows.
    const int32_t row = count < 0 ? 0 : std::min<int32_t>(count / 200, 6);
    return kRows[row];
}

bool MatchMeterDeltas(uint8_t difficulty, std::array<int32_t, 4>& deltas) {
    static constexpr std::array<int32_t, 4> kDeltas[] = {{6, 4, -10, -50}, {4, 2, -7, -40}, {2, 1, -5, -30}};
    // On false, deltas keeps its old content, so the caller has to test the result.
    if (difficulty > 2) return false;
    deltas = kDeltas[difficulty];
    return true;
}

int32_t MatchMsPerUnit(int32_t songSeconds, int32_t measures, uint32_t routineValue) {
    const double divisor = static_cast<double>(routineValue) * static_cast<double>(static_cast<uint32_t>(measures));
    // Catches a routine value or measure count of 0 before the division. The result is cut to
    // whole milliseconds: 100 seconds over 60 measures of 4 units give 416, not 416.67.
    if (songSeconds <= 0 || divisor <= 0) return 0;
    return static_cast<int32_t>(static_cast<double>(static_cast<uint32_t>(songSeconds)) * 1000.0 / divisor);
}

D3DXVECTOR3 MatchStagePlace(int dancerCount, int slot) {
    // The origin is also a real place, slot 0 of five dancers, so the result does not tell a
    // caller that its input was wrong.
    if (dancerCount < 1 || dancerCount > 6 || slot < 0 || slot >= dancerCount) return {0, 0, 0};
    if (slot == 0) return dancerCount == 5 ? D3DXVECTOR3{0, 0, 0} : D3DXVECTOR3{-25, 0, 0};
    static const D3DXVECTOR3 kSmall[] = {{-50, 0, 50}, {50, 0, 50}, {0, 0, 50}};
    static const D3DXVECTOR3 kLarge[] = {{-100, 0, 50}, {100, 0, 50}, {-50, 0, 50}, {50, 0, 50}, {0, 0, 50}};
    // Slot 0 is dealt with above, so slots 1 to 3 index the small table and 1 to 5 the large one.
    return dancerCount <= 4 ? kSmall[slot - 1] : kLarge[slot - 1];
}

D3DXVECTOR3 MatchTeamLeaderSpot(uint8_t teamLayout, int team) {
    static const D3DXVECTOR3 kSpots[3][3] = {
        {{-25, 0, 0}, {25, 0, 0}, {0, 0, 0}}, {{-60, 0, 0}, {60, 0, 0}, {0, 0, 0}}, {{-60, 0, 0}, {20, 0, 0}, {100, 0, 0}}};
    // Only layout 3 has a third team; in the other rows the third spot is filler that this limit
    // keeps from being read.
    const int teams = teamLayout == 3 ? 3 : 2;
    if (teamLayout < 1 || teamLayout > 3 || team < 0 || team >= teams) return {0, 0, 0};
    return kSpots[teamLayout - 1][team];
}

std::array<int, 6> MatchPlaceSlots(const std::array<bool, 6>& seated, const std::array<uint8_t, 6>& team,
                                   uint8_t featuredSeat, uint8_t teamMode) {
    std::array<int, 6> slots{-1, -1, -1, -1, -1, -1};
    int next = 0;
    if (teamMode == 0) {
        // The featured player gets slot 0 and the others fill up in seat order: seats 0, 2 and 3
        // with seat 2 featured give 1, -1, 0, 2, -1, -1.
        if (featuredSeat < 6 && seated[featuredSeat]) slots[featuredSeat] = next++;
        for (size_t s = 0; s < 6; ++s)
            if (seated[s] && slots[s] < 0) slots[s] = next++;
        return slots;
    }
    // Teams in the order of their first seat; a player of no team (byte 0 or above 3) comes last.
    std::vector<uint8_t> order;
    for (size_t s = 0; s < 6; ++s)
        if (seated[s] && team[s] >= 1 && team[s] <= 3 && std::find(order.begin(), order.end(), team[s]) == order.end())
            order.push_back(team[s]);
    // Team mates get neighbouring slots: seats 0 to 3 in teams 2, 1, 2, 1 receive slots 0, 2, 1,
    // 3.
    for (uint8_t t : order)
        for (size_t s = 0; s < 6; ++s)
            if (seated[s] && team[s] == t) slots[s] = next++;
    for (size_t s = 0; s < 6; ++s)
        if (seated[s] && slots[s] < 0) slots[s] = next++;
    return slots;
}

float MatchEarnedSeconds(const std::array<uint16_t, 4>& counts, float duration) {
    return duration * GameplayRatioFactor(GameplayGoodRatio(counts));
}

// Matches exact counts, so it has to be asked at every miss; a step from 9 to 11 would pass over
// the first expression.
int32_t MatchMissExpression(uint32_t misses) {
    switch (misses) {
        case 10: return 0;
        case 20: return 1;
        case 50: return 2;
        case 100: return 3;
        default: return -1;
    }
}

MatchRelease MatchPlanRelease(const std::function<uint32_t(uint32_t)>& valueOf, uint32_t segmentCount,
                              uint32_t segmentIndex, int32_t msPerUnit, int32_t limit, int32_t already) {
    MatchRelease release;
    int32_t length = already;
    uint32_t last = segmentIndex;
    // The limit is tested before a segment is added, so the one that crosses it still counts. At
    // 500 ms a unit, limit 5000 and values of 4, the length goes 2000, 4000, 6000 and three
    // segments are released. With already at the limit there are none.
    for (uint32_t n = segmentIndex + 1; n < segmentCount && length < limit; ++n) {
        const uint32_t value = valueOf(n);
        if (value == 0) break;
        // The values come from the routine file and the unit from the server: summed wide, the
        // length stays at the end of its range instead of wrapping.
        length = static_cast<int32_t>(
            std::clamp<int64_t>(length + int64_t{value} * msPerUnit, INT32_MIN, INT32_MAX));
        last = n;
    }
    release.length = length;
    release.segments = static_cast<uint8_t>(last - segmentIndex);
    return release;
}

plat::CMsg MatchReleaseMsg(uint32_t segmentIndex, uint8_t segments, uint8_t level, const std::vector<uint8_t>& grades) {
    plat::CMsg msg(4046);
    CMsgWriteU8(msg, static_cast<uint8_t>(segmentIndex + 1));
    CMsgWriteU8(msg, segments);
    CMsgWriteU8(msg, level);
    // Counts the grades before packing, not the bytes that follow.
    CMsgWriteU32(msg, static_cast<uint32_t>(grades.size()));
    const std::vector<uint8_t> packed = GameplayPackTrail(grades);
    msg.WriteData(packed.data(), packed.size());
    return msg;
}

bool MatchCountdownBegun(uint32_t gameNow, uint32_t start) {
    const uint32_t elapsed = gameNow - start;
    // True while elapsed lies between 1 and 2^31 - 1, which also holds across a clock wrap. Ten ms
    // before the start, elapsed is 4294967286 and its negation 10, so the answer is false; at the
    // exact start it is false too.
    return elapsed < 0u - elapsed;
}

// Steps through 0 to 5, then -1, from which the next call returns to 0.
int MatchNextFixedCamera(int index) { return index >= 5 ? -1 : index + 1; }

MatchRankOutput MatchRankRows(const MatchRankInput& in) {
    MatchRankOutput out;
    const int count = std::clamp(in.count, 0, 6);
    auto higher = [&](int a, int b) {  // a ranks before b
        // Scores compare as unsigned, so a negative one would rank on top. Ties go to the lower
        // player index.
        const uint32_t sa = static_cast<uint32_t>(in.score[static_cast<size_t>(a)]);
        const uint32_t sb = static_cast<uint32_t>(in.score[static_cast<size_t>(b)]);
        return sa > sb || (sa == sb && a < b);
    };
    std::vector<int> players;
    for (int p = 0; p < count; ++p) players.push_back(p);
    std::stable_sort(players.begin(), players.end(), higher);
    if (in.teamLayout == 0) {
        for (size_t r = 0; r < players.size(); ++r) out.row[static_cast<size_t>(players[r])] = static_cast<uint8_t>(r);
        out.teams = count;
        return out;
    }
    // Teams in the order of their best member; the members below their leader.
    std::vector<uint8_t> teams;
    for (int p : players)
        if (std::find(teams.begin(), teams.end(), in.team[static_cast<size_t>(p)]) == teams.end())
            teams.push_back(in.team[static_cast<size_t>(p)]);
    // Team t starts at row t * block. With layout 1, scores 10, 40, 30, 20 and teams 1, 2, 1, 2,
    // team 2 leads: players 1 and 3 get rows 0 and 1, players 2 and 0 rows 2 and 3, although
    // player 2 beats player 3.
    const int block = in.teamLayout == 2 ? 3 : 2;
    // Two-team rows hold two teams: a third has no rows.
    const size_t rowTeams = in.teamLayout == 3 ? 3 : 2;
    for (size_t t = 0; t < teams.size() && t < rowTeams; ++t) {
        out.teamRank[t] = static_cast<int32_t>(t);
        int row = static_cast<int>(t) * block;
        for (int p : players)
            if (in.team[static_cast<size_t>(p)] == teams[t] && row < 6) out.row[static_cast<size_t>(p)] = static_cast<uint8_t>(row++);
    }
    // Covers all players, even those of a third team that got no rows above. The search cannot
    // miss, since teams was built from the same players.
    for (int p : players) {
        const size_t t = static_cast<size_t>(std::find(teams.begin(), teams.end(), in.team[static_cast<size_t>(p)]) - teams.begin());
        out.teamPlace[static_cast<size_t>(p)] = static_cast<uint8_t>(t);
    }
    out.teams = static_cast<int>(teams.size());
    return out;
}
