/*
 * Waits for any one of several events through WaitForAnyEvent and maps its index, negative when
 * none was signalled, to Win32 result codes.
 */
#include "platform/win32/Wait.h"

#include <vector>

namespace plat {

uint32_t WaitForMultipleObjects(std::initializer_list<Event*> events, uint32_t timeoutMs) {
    const std::vector<Event*> list(events);
    const int index = WaitForAnyEvent(list.data(), static_cast<int>(list.size()), timeoutMs);
    return index < 0 ? WAIT_TIMEOUT : WAIT_OBJECT_0 + static_cast<uint32_t>(index);
}

}  // namespace plat
