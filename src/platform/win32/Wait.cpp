#include "platform/win32/Wait.h"

#include <time.h>

#include <utility>
#include <vector>

namespace plat {

// Sync.h's events have no shared waiter, so a wait for several blocks on the first in slices of a
// millisecond and looks at the others between slices: at most 1 ms late, no busy spinning.
namespace {

uint64_t MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

}  // namespace

uint32_t WaitForMultipleObjects(std::initializer_list<Event*> events, uint32_t timeoutMs) {
    std::vector<std::pair<Event*, uint32_t>> list;
    uint32_t index = 0;
    for (Event* e : events) {
        if (e) list.emplace_back(e, index);
        ++index;
    }
    if (list.empty()) return WAIT_TIMEOUT;
    const uint64_t start = MonotonicMs();
    for (;;) {
        for (const auto& [event, i] : list)
            if (event->Wait(0)) return WAIT_OBJECT_0 + i;
        if (timeoutMs != INFINITE_WAIT) {
            if (MonotonicMs() - start >= timeoutMs) return WAIT_TIMEOUT;
        }
        if (list.front().first->Wait(1)) return WAIT_OBJECT_0 + list.front().second;
    }
}

}  // namespace plat
