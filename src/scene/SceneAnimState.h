// The per-scene animation counters, phases and timers. They belong to the program, not to one
// scene: a stage that is left and built again goes on from the frame and phase where it stood.
#pragma once

#include <cstdint>

struct SceneAnimTrack {
    int32_t frame = 0;
    uint32_t timer = 0;
};

struct SceneAnimScroll {
    float phase = 0;
    uint32_t timer = 0;
};

// A screen that scrolls down and stops just below each quarter (scenes 29 and 256).
struct SceneQuarterScreen {
    float phase = 1;
    bool paused = false;
    uint32_t pauseStart = 0;
};

struct SceneAnimState {
    int32_t boxFrame = 0;
    int32_t lampA = 0, lampB = 0;
    // 4
    float seaA = 0, seaB = 0;
    int32_t seaFrame = 0;
    // 5
    int32_t christmas[2] = {};
    // 10
    float stripA = 0, stripB = 2168;
    // 11
    float caidai = 0;
    int32_t dideng = 0, jiguang = 0, dengguang = 0;
    uint8_t dengguangTurn = 1;
    // 12, 13
    float boardPhase = 0, boardPrevious = 0;
    uint32_t boardPause = 0;
    int32_t stadiumCrowd = 0, stadiumFlash = 0;
    // 14
    float coralPhase = 0, guangPhase = 0;
    uint32_t coralTimer = 0;
    int32_t seaScreen = 0;
    // 15
    SceneAnimScroll uv;
    // 17
    int32_t dianshi = 0;
    // 18
    int32_t nihong = 0, boatScreen = 0;
    SceneAnimTrack shuimo, water;
    SceneAnimScroll zhuandeng;
    // 19
    int32_t pkLamp = 0;
    // 20
    SceneAnimScroll tv1;
    int32_t tv6 = 0;
    // 21
    int32_t saloonRow = 0;
    // 22
    int32_t mubei = 0;
    SceneAnimTrack laba11, laba12, lanhuo;
    // 24
    int32_t biao = 0;
    // 25
    SceneAnimTrack butterflies[4];
    SceneAnimScroll meadow;
    // 26
    SceneAnimTrack huo, xiaodeng;
    // 28
    SceneAnimTrack nestLamps[4];
    SceneAnimScroll fountain;
    // 29
    SceneAnimTrack jiuba;
    SceneQuarterScreen screen29;
    // 31
    SceneAnimTrack lights31[3];
    bool started31 = false;
    // 32
    SceneAnimScroll water32;
    // 34
    SceneAnimTrack shengdan;
    bool started34 = false;
    // 37
    SceneAnimTrack pingmu[2];
    float planets = 0;
    // 38
    SceneAnimTrack fires[2];
    // 45
    SceneAnimTrack candy[4];
    // 54
    float curtain = 0, curtainDirection = 1, curtainStep = 0;
    uint32_t curtainTimer = 0;
    int32_t nightRoom[3] = {};
    SceneAnimTrack nightLamp;
    // 256
    int32_t stage256[3] = {};
    uint32_t stage256Timer = 0;
    bool started256 = false;
    SceneQuarterScreen screen256;
    // 49
    int32_t windowStep = 0;
    uint32_t windowTimer = 0;
    bool windowStarted = false;
    SceneAnimTrack hall[11];
    // 50
    int32_t computer = 0;
};

SceneAnimState& SceneAnim();
// The local-time interval test with restart: true once `intervalMs` have passed since `stamp`.
bool SceneInterval(uint32_t& stamp, uint32_t intervalMs);
uint32_t SceneNow();
// One frame of a quarter screen that rests `pauseMs` below each mark.
void SceneStepQuarterScreen(SceneQuarterScreen& screen, uint32_t pauseMs, uint32_t now);
