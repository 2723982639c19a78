// One-shot multimedia timer events: the callback runs once on the timer thread after the delay.
#pragma once

#include <cstdint>

namespace plat {

using TimerEventCallback = void (*)(uint32_t timerId, uintptr_t user);

constexpr uint32_t TIME_ONESHOT = 0;

// Schedules `callback` to run once on the timer thread after `delayMs` (0: as soon as it can).
// Returns the event's id, or 0 when `callback` is null or `flags` asks for anything but one shot.
uint32_t timeSetEvent(uint32_t delayMs, uint32_t resolutionMs, TimerEventCallback callback, uintptr_t user,
                      uint32_t flags);

// Cancels an event that has not fired. When its callback is running on the timer thread, waits
// for it to finish (unless called from that callback), so nothing of the caller's is touched
// afterwards. False when no such event is pending or running.
bool timeKillEvent(uint32_t timerId);

}  // namespace plat
