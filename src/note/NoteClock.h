// The local clock the note engine and its effect player step by: the injected one, else the
// instance manager's.
#pragma once

#include <cstdint>

namespace plat {
class ILocalTime;
}

plat::ILocalTime* NoteClock(plat::ILocalTime* injected);
uint32_t NoteClockNow(plat::ILocalTime* injected);
// The timer library's interval test with restart; false without a clock.
bool NoteClockElapsed(plat::ILocalTime* injected, uint32_t* stamp, uint32_t intervalMs);
