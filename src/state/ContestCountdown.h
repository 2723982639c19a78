// The contest deadline countdown shared by the contest lobby and the contest waiting rooms: the
// minutes and seconds left within the hour, and a beep for each of the last nine seconds and zero.
#pragma once

#include <cstdint>

struct ContestCountdownView {
    uint32_t minutes = 0;
    uint32_t seconds = 0;
    int effect = -1;  // the sound to play this step, -1 none
};

constexpr int kContestTickSound = 16;
constexpr int kContestEndSound = 17;
constexpr int32_t kContestBeeps = 9;

// False once `now` has reached `end` (the labels keep their last values). `beepsLeft` counts down
// from kContestBeeps; each second beeps once.
bool StepContestCountdown(uint32_t now, uint32_t end, int32_t& beepsLeft, ContestCountdownView& view);
