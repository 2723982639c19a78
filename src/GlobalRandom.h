// The program-wide game generator (mt11213b), one 32-bit draw per call. Main thread only.
#pragma once

#include <cstdint>

uint32_t GlobalRandom();
// Back to the state the program starts with (the library's default seed); tests start from it.
void ResetGlobalRandom();
