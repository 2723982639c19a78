/*
 * Chooses a clock on each call, the injected one first, and reads the time or tests an interval
 * through it.
 */
#include "note/NoteClock.h"

#include "platform/timer/Timer.h"
#include "system/InstanceMgr.h"

plat::ILocalTime* NoteClock(plat::ILocalTime* injected) {
    if (injected) return injected;
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances ? instances->GetLocalTime() : nullptr;
}

uint32_t NoteClockNow(plat::ILocalTime* injected) {
    plat::ILocalTime* clock = NoteClock(injected);
    // Without a clock the time reads 0, so callers get no error.
    return clock ? clock->GetTime() : 0;
}

bool NoteClockElapsed(plat::ILocalTime* injected, uint32_t* stamp, uint32_t intervalMs) {
    plat::ILocalTime* clock = NoteClock(injected);
    return clock && clock->CheckInterval(stamp, intervalMs, 1);
}
