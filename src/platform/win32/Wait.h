// Win32 WaitForMultipleObjects for the events of platform/core/Sync.h (wait for any one).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/core/Sync.h"

namespace plat {

constexpr uint32_t WAIT_OBJECT_0 = 0;
constexpr uint32_t WAIT_TIMEOUT = 0x102;

// Returns WAIT_OBJECT_0 + the index of the first signalled event (an auto-reset one is reset by
// the wait, as on Windows), or WAIT_TIMEOUT. Null entries are skipped.
uint32_t WaitForMultipleObjects(std::initializer_list<Event*> events, uint32_t timeoutMs);

}  // namespace plat
