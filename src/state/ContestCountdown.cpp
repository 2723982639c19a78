#include "state/ContestCountdown.h"

bool StepContestCountdown(uint32_t now, uint32_t end, int32_t& beepsLeft, ContestCountdownView& view) {
    view.effect = -1;
    if (now >= end) return false;
    // Whole hours are dropped: a deadline further away shows the minutes within the hour.
    const uint32_t left = ((end - now) / 1000) % 3600;
    view.minutes = left / 60;
    view.seconds = left % 60;
    if (view.minutes == 0 && static_cast<int32_t>(view.seconds) == beepsLeft) {
        view.effect = beepsLeft != 0 ? kContestTickSound : kContestEndSound;
        --beepsLeft;
    }
    return true;
}
