// The demo's typed tables of the arrow-sequence mode: "music.dom" with the demo song and
// "Step_Info.dom" with steps of every length, each column at the place the client's consumers
// read it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct DemoArrowSong {
    static constexpr uint32_t NUMBER = 1001;
    static constexpr const char* NAME = "qkdemo";  // also the music file "QKMusic\qkdemo.ogg"
    static constexpr float BPM = 120.0f;
    static constexpr int32_t FIRST_BAR = 4;
    static constexpr int32_t LAST_BAR = 40;
};

// Steps of lengths 1 to 11 in both direction sets: this many of each (fewer where a length has
// fewer distinct sequences), more than any sub-mode selects of a length, so that every selection
// draws.
constexpr int DEMO_STEPS_PER_LENGTH = 16;
// The dance motions the demo steps share ("qk_step1.mot" ...).
constexpr int DEMO_QK_STEP_MOTIONS = 4;
// How many steps of a length the demo table holds: `directions` 4 or 8.
int DemoStepCount(int directions, int length);

std::string DemoMusicDom();
std::string DemoStepInfoDom();
// "Datas\QKMotion.bin": the arrow-sequence replay's fixed motions and the steps' dance motions.
std::vector<std::pair<std::string, std::string>> DemoQkMotionFiles();

// The arrow song's music, "QKMusic\qkdemo.ogg": a click on every beat of its bars, high on the
// bar's first beat.
std::vector<std::pair<std::string, std::string>> DemoArrowMusicFiles();
