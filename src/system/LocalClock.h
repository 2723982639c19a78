// The local-time clock of the timer library (the instance manager's), which the cameras,
// animations and sound timing run on: it is the clock that steps by fixed amounts while a replay
// is recorded. Before the instance manager exists it reads the millisecond clock.
#pragma once

#include <cstdint>

uint32_t LocalTimeNow();
// The game clock the server's times are on (0 before it exists).
uint32_t GameTimeNow();
// True once `intervalMs` has passed on the local clock since *stamp, which then moves to now;
// false while the clock does not exist.
bool LocalIntervalPassed(uint32_t* stamp, uint32_t intervalMs);
// The milliseconds the current frame covers (0 before the clock exists).
uint32_t LocalFrameTime();
