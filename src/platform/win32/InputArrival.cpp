#include "platform/win32/InputArrival.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Time.h"
#include "platform/win32/WindowInternal.h"

namespace plat {
namespace {

struct PostedArrivals {
    std::mutex mutex;
    std::vector<detail::InputArrival> pending;
};

PostedArrivals& ThePostedArrivals() {
    static PostedArrivals posted;
    return posted;
}

std::vector<detail::ArrivalListener>& ArrivalListeners() {
    static std::vector<detail::ArrivalListener> listeners;
    return listeners;
}

void PostArrival(detail::InputArrival arrival) {
    PostedArrivals& posted = ThePostedArrivals();
    std::lock_guard lock(posted.mutex);
    // Stamped under the lock, so the queue's order is the order of the stamps.
    arrival.stamp = timeGetTime();
    posted.pending.push_back(arrival);
}

}  // namespace

void CollectInput() { detail::Backend().CollectInput(); }

void SleepCollectingInput(uint32_t milliseconds) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kSlice = std::chrono::microseconds(500);
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
        CollectInput();
        std::this_thread::sleep_until(std::min(end, now + kSlice));
    }
    CollectInput();
}

void PostKeyArrival(uint8_t scanCode, uint8_t virtualKey, bool down) {
    detail::InputArrival arrival;
    arrival.kind = detail::InputArrival::Kind::Key;
    arrival.down = down;
    arrival.scanCode = scanCode;
    arrival.virtualKey = virtualKey;
    PostArrival(arrival);
}

void PostControllerArrival(uint32_t controllerId, uint32_t button, bool down) {
    detail::InputArrival arrival;
    arrival.kind = detail::InputArrival::Kind::ControllerButton;
    arrival.down = down;
    arrival.controllerId = controllerId;
    arrival.button = button;
    PostArrival(arrival);
}

namespace detail {

uint32_t ProgramTimeOfNativeStamp(uint32_t nativeStamp, uint32_t nativeNow, uint32_t programNow) {
    if (nativeStamp == 0) return programNow;
    const int32_t age = static_cast<int32_t>(nativeNow - nativeStamp);
    return age > 0 ? programNow - static_cast<uint32_t>(age) : programNow;
}

void AddArrivalListener(ArrivalListener listener) {
    auto& l = ArrivalListeners();
    if (std::find(l.begin(), l.end(), listener) == l.end()) l.push_back(listener);
}

void RemoveArrivalListener(ArrivalListener listener) { std::erase(ArrivalListeners(), listener); }

void DropPostedArrivals() {
    PostedArrivals& posted = ThePostedArrivals();
    std::lock_guard lock(posted.mutex);
    posted.pending.clear();
}

void DeliverPostedArrivals() {
    std::vector<InputArrival> taken;
    {
        PostedArrivals& posted = ThePostedArrivals();
        std::lock_guard lock(posted.mutex);
        taken.swap(posted.pending);
    }
    for (const InputArrival& a : taken) {
        if (a.kind == InputArrival::Kind::Key) KeyFromBackend(a.scanCode, a.virtualKey, a.down, false, 0);
        const auto listeners = ArrivalListeners();
        for (ArrivalListener l : listeners) l(a);
    }
}

}  // namespace detail
}  // namespace plat
