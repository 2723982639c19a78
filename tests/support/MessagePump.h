// The main loop's message pattern for tests: take every queued message (pumping the window back
// end), translate and dispatch it, stop after WM_QUIT; returns what was taken.
#pragma once

#include <vector>

#include "platform/win32/Message.h"

std::vector<plat::MSG> PumpMessages();
// Only the message codes.
std::vector<uint32_t> PumpMessageCodes();
