// The contest match's rules that do not need the screen: the round data's music id, the power
// thresholds and life-meter changes of a round, the stage places, the dance time a segment earns,
// the combo and miss reports, the ShowTime release, the countdown test on the game clock, the
// fixed-camera walk and the chat history.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/d3dx/D3DX.h"
#include "platform/net/Msg.h"

// A music id whose high byte is 1 is taken minus 0xFFFFFF.
uint32_t MatchFixMusicId(uint32_t id);
// The own dancer's three power thresholds for a song's per-difficulty count.
std::array<int32_t, 3> MatchPowerThresholds(int32_t count);
// The life change for grades 4, 3, 2 and lower; false (deltas untouched) for a difficulty above 2.
bool MatchMeterDeltas(uint8_t difficulty, std::array<int32_t, 4>& deltas);
// Milliseconds per routine unit; 0 when the song time, the measure count or the routine value
// would leave nothing to divide by.
int32_t MatchMsPerUnit(int32_t songSeconds, int32_t measures, uint32_t routineValue);

// Places of the stage by dancer count (1 to 6); slot 0 is the front.
plat::D3DXVECTOR3 MatchStagePlace(int dancerCount, int slot);
// The front spot of a team's leader by the room's team layout (1 two of two, 2 two of three, 3
// three of two) and the team's order (0 to 2); the middle for anything else.
plat::D3DXVECTOR3 MatchTeamLeaderSpot(uint8_t teamLayout, int team);
// The place slot of each seat (-1 for an empty one): without teams the featured seat takes slot
// 0 and the others follow in seat order; with teams (bytes 1 to 3) the teams take their blocks
// in the order they first appear, members in seat order.
std::array<int, 6> MatchPlaceSlots(const std::array<bool, 6>& seated, const std::array<uint8_t, 6>& team,
                                   uint8_t featuredSeat, uint8_t teamMode);

// The time a segment earns two segments later: the full duration when every good grade, 0.9 of
// it from nine in ten, else nothing.
float MatchEarnedSeconds(const std::array<uint16_t, 4>& counts, float duration);

// The expression of a miss count (10, 20, 50, 100 → 0..3), -1 for any other.
int32_t MatchMissExpression(uint32_t misses);

// The ShowTime release of the own player from segment `segmentIndex` + 1: segment lengths are
// added until one is 0 or the limit is reached. `valueOf` is the routine's segment value.
struct MatchRelease {
    int32_t length = 0;    // ms; 0 when nothing is released
    uint8_t segments = 0;  // last segment reached minus segmentIndex
};
MatchRelease MatchPlanRelease(const std::function<uint32_t(uint32_t)>& valueOf, uint32_t segmentCount,
                              uint32_t segmentIndex, int32_t msPerUnit, int32_t limit, int32_t already = 0);
// 4046: first segment, segment count, level, the grade count and the grades four to a byte.
plat::CMsg MatchReleaseMsg(uint32_t segmentIndex, uint8_t segments, uint8_t level, const std::vector<uint8_t>& grades);

// The countdown has begun once the game clock is past the start (unsigned, wrapping).
bool MatchCountdownBegun(uint32_t gameNow, uint32_t start);
// F2: automatic (-1), then the fixed cameras 0 to 5, then automatic again.
int MatchNextFixedCamera(int index);

// The rows of the ranking, by team layout (0 solo, 1 two teams of two, 2 two of three, 3 three of
// two); the two-team layouts give rows to the first two teams only. Scores and groups per player index, -1 for none; the leaders are player indexes.
struct MatchRankInput {
    std::array<int32_t, 6> score{};
    std::array<uint8_t, 6> team{};  // team byte per player index
    int count = 0;
    uint8_t teamLayout = 0;
};
struct MatchRankOutput {
    std::array<uint8_t, 6> row{255, 255, 255, 255, 255, 255};
    std::array<int32_t, 3> teamRank{-1, -1, -1};  // by team order of first appearance
    std::array<uint8_t, 6> teamPlace{255, 255, 255, 255, 255, 255};  // rank of each player's team
    int teams = 0;
};
MatchRankOutput MatchRankRows(const MatchRankInput& in);
