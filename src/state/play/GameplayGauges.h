// The show-time energy gauge, the move-up gauge and the new-lean room's lean effects: what the
// play keeps for them and the rules they follow, as plain functions the tests can table.
#pragma once

#include <array>
#include <cstdint>

#include "platform/d3dx/D3DX.h"
#include "scene/3DEft.h"

class CGaugeEffect;
class CNoteMgr;

// The new-lean room: the announced lean level and the effect handles (the first two carry the
// level's pair; the third is the key hint's and is only ever stopped).
struct GameplayLeanState {
    int32_t leanLevel = 0;
    std::array<C3DEft, 3> effects;
};

// The show-time energy and the move-up gauge (times are local-clock ms; 0 none).
struct GameplayEnergyState {
    uint32_t introTime = 0;
    uint8_t introStep = 0;
    uint32_t specialStart = 0;
    uint8_t specialWarned = 0;
    uint8_t specialEndWarned = 0;
    uint32_t levelStamp = 0;
    uint8_t shownLevel = 255;
    uint8_t levelHeld = 0;
    int32_t moveUpHint = 0;  // from 5 on the move-up hint stays hidden
    int32_t leanPicture = -1;  // the tilted meter's picture shown
    // The step key's checkpoint hit and the power level it reached.
    C3DEft checkpointEffect;
    C3DEft gaugeEffect;
};

// The player's view mode (0 upright, 1 tilted board); 0 before the settings exist.
uint8_t GameplayViewMode();

// The camera of the effects laid over the playfield (upright, or along the tilted board).
void GameplayOverlayView(bool tilted, plat::D3DXMATRIX& view, plat::D3DXMATRIX& projection);

// Where the key hint goes for a lane in a view mode: shown false for a lane above 6; keepY for
// lane 2, which only moves to x 0.
struct GameplayKeyHintPlace {
    bool shown = false;
    bool keepY = false;
    int32_t x = 0, y = 0;
};
GameplayKeyHintPlace GameplayKeyHintAt(int32_t lane, uint8_t viewMode);

// The drum special's flames are drawn with clamped texture addressing on stage 0 (their pictures
// would show their opposite edges when wrapped); wrap comes back when the special ends.
void GameplayDrumFlameAddressing(bool flames);

// The effect pair of a lean level (1 to 4); {-1, -1} for any other level.
std::array<int32_t, 2> GameplayLeanPair(int32_t level);

// The energy level the power reaches against the thresholds T0 < T1 < T2: 2, 1, 0, or -1 below T0.
int32_t GameplayEnergyLevel(int32_t power, const std::array<int32_t, 3>& t);
// The tilted view's dial angle (0 to 180 degrees) and lean picture (0 to 15) for the power.
int32_t GameplayLeanDialAngle(int32_t power, const std::array<int32_t, 3>& t);
int32_t GameplayLeanPicture(int32_t power, const std::array<int32_t, 3>& t);
// The power while a special of `specialMs` drains from `after` + `threshold` back to `after`,
// `left` ms before its end (0 or less: the end).
int32_t GameplaySpecialPower(int32_t after, int32_t threshold, int64_t left, uint32_t specialMs);

// The show-time energy gauge over the top of the screen, from empty through the three levels.
CGaugeEffect* GameplayNewEnergyGauge(const std::array<int32_t, 3>& t);
// One frame of a running special of `specialMs` that started at `e.specialStart`: the warnings
// 3000 ms (the notes change their pictures) and 700 ms before its end, each once, and the power
// drained from `after` + `threshold` back to `after`. The special is over once the power is back.
int32_t GameplayDrainSpecial(GameplayEnergyState& e, CNoteMgr* notes, int32_t after, int32_t threshold,
                             uint32_t specialMs, uint32_t now);
// The level reached (`level` -1 none) against the armed level: the level bars' flash up when the
// gauge shows a new level, down after a fall, and the tilted view's level pictures.
void GameplayStepEnergyLevel(GameplayEnergyState& e, uint8_t& armed, const CGaugeEffect* gauge,
                             const std::array<int32_t, 3>& t, int32_t level, uint8_t view, uint32_t now);
// The level bar's flash; once it has run its length (and no special runs) the pictures of the
// level shown come back with "space".
void GameplayStepEnergyBars(GameplayEnergyState& e, bool special, uint32_t now);
// The song's end banks the "EnergyBonus" into the "EnergyScore" (both roll); the bonus banked.
int32_t GameplayBankEnergyBonus();
