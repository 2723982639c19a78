// The show after the song: the play's replay record is played back on the seat dancers, which
// dance the routine steps their players' score records name, move where the events say, and stop
// at the recorded end. In the duels each song of the series starts its segments again.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "replay/ReplayPlaybackRules.h"

struct GameplayPlaybackState {
    // 0 idle (between two duel songs), 1 compute the rate, 3 start, 2 running, 4 ended.
    int state = 0;
    float rate = 0;
    int phase = 0;  // 0 before the first segment, 1 after it, 2 after a later one, 3 all given
    int segment = 0;
    uint32_t time = 0;
    float interval = 0;
    int pkSongRestart = 0;
    uint8_t replayMonsterBlink = 0;  // the monster room: a recorded hit blinks the monster
    std::array<uint32_t, 6> boutSongTimes{};
    std::array<uint32_t, 6> boutMeasureCounts{};
    int replayBout = 0;
    std::array<int, 2> replayPair{-1, -1};
    int replayPairIndex = 0;
    std::array<ReplayMove, 6> moves{};
    // The couple modes: the pairs' seats as the record began them (255 none, pair c in 2c and
    // 2c + 1), swapped as the record swaps them; the second of two pair events swaps.
    std::array<uint8_t, 6> pairSeats{255, 255, 255, 255, 255, 255};
    ReplayPairSwap pairSwap;
    std::array<ReplayMove, 3> heartMoves{};  // the hearts' moves, by couple place
    std::vector<int> goneSeats;
    // The routine steps taken (seat, step) and the event kinds applied, in order.
    std::vector<std::array<int, 2>> steps;
    std::vector<int32_t> kinds;
};

// The rate of a song's playback: A / B as floats of unsigned operands; 0 when B is 0.
float GameplayPlaybackRate(uint32_t a, uint32_t b);
