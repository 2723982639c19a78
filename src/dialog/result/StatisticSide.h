// What the result screen keeps for the panels beside its table: the festival gifts and their
// countdown, the prize draw, the contest item panels, the play-time notice, the partner
// challenge and the certification follow-up (StatisticSide.cpp).
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <string>

#include "dialog/result/ResultNotices.h"
#include "platform/d3dx/D3DX.h"

struct StatisticSideState {
    static constexpr uint32_t kSmallRedBag = 100965;
    static constexpr uint32_t kBigRedBag = 100966;
    static constexpr uint32_t kMaleGift = 101251;
    static constexpr uint32_t kFemaleGift = 101250;
    static constexpr uint32_t kCountdownStepMs = 1000;
    static constexpr uint32_t kPrizeRollMs = 100;
    static constexpr uint32_t kItemPanelMs = 4000;
    static constexpr uint32_t kFollowUpMs = 2200;

    int32_t festival = 0;  // the festival mode when the dialog was made: 1 red bags, 2 Valentine, 3 angel
    int32_t countdown = -1;
    uint32_t countdownTick = 0;
    uint8_t countdownEnded = 0;
    // Red bags given and not yet confirmed by the server (true: a big one), oldest first.
    std::deque<bool> bagsAwaited;

    uint8_t prizeRolling = 0;
    uint32_t prizeValue = 0;
    uint32_t rollTimer = 0;
    // The rolling digits come from a generator of their own, never the shared one.
    std::minstd_rand prizeRand{1u};

    uint8_t itemFlag = 0, pieceFlag = 0, bagFlag = 0;
    uint8_t itemPanelsOn = 0;
    uint32_t itemTimer = 0;

    CResultPlayTimeNotice playTime;

    uint8_t partnerAnswerPending = 1;

    uint32_t certifyTime = 0;
    uint8_t followUpDone = 0;
};

// The drop cost of a drop kind (1-3) paid from the balance the cost kind (0-2) selects; 0 for
// any other kind.
int32_t ResultDropCost(uint8_t dropKind, uint8_t costKind);
// The row (1-6) a per-row button's name ends with; 0 when it ends with none.
int ResultButtonRow(const std::string& name);
// The camera the result screen's certification and degree effects are drawn with: in front of
// the screen.
void ResultOverlayCamera(plat::D3DXMATRIX& view, plat::D3DXMATRIX& projection);
