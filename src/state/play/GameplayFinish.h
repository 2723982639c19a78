// The end of a song of the normal dance modes: who wins, what every dancer and companion plays,
// the finale pairing, the wait for the motions and the knock-outs of dancers whose life ran out.
// The tables here are pure; GameplayFinish.cpp applies them to the stage.
#pragma once

#include <array>
#include <cstdint>

#include "platform/d3dx/D3DX.h"

// What the outcome motions are chosen from, per dancer slot.
struct FinishDancer {
    bool present = false;
    uint8_t male = 0;
    int team = -1;  // -1 no team
    int seat = -1;
    int32_t score = 0;  // the score the server last confirmed
    int32_t life = 0;
    bool hasPet = false;
    uint8_t petLevel = 0;  // of the pet, when there is one
    bool hasBaby = false;
    bool caught = false;  // the monster-hunt room: the seat caught the monster
};

struct FinishInput {
    std::array<FinishDancer, 6> dancers{};
    int winnerSlot = -1;
    int rivalSlot = -1;  // the finale's rival, -1 none
    bool teamPlay = false;
    bool itemMode = false;  // play mode 5
    bool finale = false;
    uint8_t roomType = 0;
    int ownSlot = -1;
};

// The companion's kinds of motion.
enum FinishCompanion : uint8_t { FINISH_NO_COMPANION = 0, FINISH_PET0 = 1, FINISH_PET = 2, FINISH_BABY = 3 };

struct FinishPlan {
    int group = -1;        // the dancer's motion group (played once); -1 nothing
    int recorded = -1;     // the group the replay keeps; -1 none
    FinishCompanion companion = FINISH_NO_COMPANION;
    int companionAction = -1;
    bool companionLoop = false;
    int sound = -1;        // the own dancer's win or lose sound
    bool won = false;      // step time reset and the finished effect
    bool lost = false;     // step time reset
    bool finaleMotion = false;  // the finale pair: finale-playing flag and scale 1 first
    bool clearHeight = false;
};

std::array<FinishPlan, 6> FinishPlanOutcomes(const FinishInput& in);

// The leader: the slot with the highest score, the first of equals; -1 without dancers. With
// `team` >= 0 only that team's dancers count.
int FinishLeaderSlot(const std::array<FinishDancer, 6>& dancers, int team = -1);
// The winner from the stage's leaders (seats, -1 none): the solo leader, or in team play the
// team leader with the highest score (the first of equals); the highest score when no leader
// seat has a dancer.
int FinishWinnerSlot(const std::array<FinishDancer, 6>& dancers, const std::array<int32_t, 3>& leaderSeats, bool teamPlay);
// The finale's rival of `winner`: the other dancer with the lowest score below the winner's
// (outside show-time, not one knocked out); -1 when there is none or another dancer ties it.
int FinishFinaleRival(const std::array<FinishDancer, 6>& dancers, int winner, bool showTime);
// How far the rival stands from the base point (dx, dz) by the genders of rival and winner.
std::array<float, 2> FinishFinaleOffset(uint8_t rivalMale, uint8_t winnerMale);
// One frame of the finale pair's walk: the rival moves a tenth of the way to its place beside the
// winner (`offset` from the base point; 15 lower while raised), and a raised winner sinks towards
// the base, standing once it is exactly there.
void FinishFinaleStep(plat::D3DXVECTOR3& rival, bool rivalRaised, plat::D3DXVECTOR3& winner, uint8_t& winnerRaised,
                      const plat::D3DXVECTOR3& base, const std::array<float, 2>& offset);
// The idle group after the outcome: 45 the first idle style, 48 the second, 21 plain.
int FinishIdleGroup(bool firstStyle, bool secondStyle);
// The companion's idle action after the outcome and whether it loops (always).
int FinishCompanionIdleAction(FinishCompanion kind);

// The knock-out and game-over bookkeeping of the normal modes.
struct GameplayKnockOuts {
    static constexpr uint32_t kFrameMs = 300;
    uint32_t knockOuts = 0;
    int32_t knockOutPhase = 0;  // 1 the only dancer is out, 3 every dancer is out
    int32_t gameOverShow = 0;   // 0 none, 1 start, 2 showing, 3 shown
    int32_t gameOverFrame = 0;
    uint32_t gameOverClock = 0;
};

// The next game-over frame each 300 ms; the show ends on the last one.
void GameOverFrameStep(GameplayKnockOuts& k, int frameCount, uint32_t now);

// What the end of the song keeps between frames.
struct GameplayFinishState {
    uint32_t finishedCount = 0;
    std::array<uint8_t, 6> finished{};  // counted once each
    uint32_t finishClock = 0;
    int rivalSlot = -1;
    int winnerSlot = -1;
    uint8_t finale = 0;
    uint8_t taskDone = 0;
    // The result flags of the room's song: cleared and set by the song result.
    uint8_t resultSeen = 0;
    uint8_t resultCode = 0;
    uint8_t challengeResult = 255;
    uint8_t resultsDone = 0;
    uint8_t resultFlag = 0;  // the result screen's none-ranked flag, read after the rows
    uint8_t pkDraw = 0;      // both duel sides' best ranks were equal: no winner shown
    uint8_t finaleFlag = 0;  // the server's finale pairing of this song
    uint8_t finalePlaying = 0;
    uint8_t weddingTaskDone = 0;  // set by the couple driver
    uint32_t bonusCount = 0;  // the bonus values of the song, told the server at the end
    GameplayKnockOuts knock;
};
