/*
 * Carries input from other threads to the main program and converts native event times to the
 * program's clock. The Post functions fill an arrival and queue it under a mutex;
 * DeliverPostedArrivals later empties that queue, hands keys to the window code and every arrival
 * to the registered listeners. The listener list has no lock of its own, unlike the queue.
 * NativeClock must be synced before its offset means anything.
 */
#include "platform/win32/InputArrival.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/LogSink.h"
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
        // `now` was read before collecting, so the time spent collecting counts towards the slice.
        // The cap at `end` keeps the last slice from running past the requested time.
        std::this_thread::sleep_until(std::min(end, now + kSlice));
    }
    // Takes in what arrived during the last slice, and makes a sleep of 0 ms still collect once.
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

// Learns the distance between the two clocks. Native 1000 at program time 5000 gives an offset of
// 4000; a later 4001 is within 1 ms and leaves 4000 in place, so rounding does not make stamps
// jitter, while 4002 replaces it.
void NativeClock::Sync(uint32_t nativeNow, uint32_t programNow) {
    constexpr int32_t kLoggedStep = 100;
    const uint32_t offset = programNow - nativeNow;
    // The unsigned difference read as signed stays right when either clock wraps past 32 bits.
    const int32_t change = static_cast<int32_t>(offset - m_offset);
    if (m_synced && (change >= kLoggedStep || change <= -kLoggedStep))
        PLAT_LOG(LOG_WARNING, "NativeClock::Sync",
                 "an input clock moved " + std::to_string(change) + " ms against the program's clock");
    if (!m_synced || change > 1 || change < -1) m_offset = offset;
    m_synced = true;
    m_programNow = programNow;
}

// Converts a native stamp with the last synced offset; a stamp of 0 means none was given and
// yields `programNow`. With offset 4000, stamp 1500 becomes 5500, but if the program's clock reads
// only 5490 the result is 5490, as input cannot arrive in the future.
uint32_t NativeClock::ProgramTime(uint32_t nativeStamp, uint32_t programNow) {
    uint32_t t = nativeStamp == 0 ? programNow : nativeStamp + m_offset;
    if (static_cast<int32_t>(t - programNow) > 0) t = programNow;
    // When order is kept, a stamp earlier than the previous result is raised to it, unless that
    // result now lies ahead of `programNow`.
    if (m_keepOrder && m_converted && static_cast<int32_t>(t - m_lastConverted) < 0 &&
        static_cast<int32_t>(m_lastConverted - programNow) <= 0)
        t = m_lastConverted;
    m_converted = true;
    m_lastConverted = t;
    return t;
}

void AddArrivalListener(ArrivalListener listener) {
    auto& l = ArrivalListeners();
    // A listener is held once, so adding it twice does not make it hear an arrival twice.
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
        // Swapping the queue out lets the lock go before any callback runs. Listeners may
        // therefore post arrivals themselves; those wait for the next delivery.
        taken.swap(posted.pending);
    }
    for (const InputArrival& a : taken) {
        if (a.kind == InputArrival::Kind::Key) KeyFromBackend(a.scanCode, a.virtualKey, a.down, false, 0);
        // Copied for each arrival, so a listener may add or remove listeners while being called.
        // The change takes effect from the next arrival.
        const auto listeners = ArrivalListeners();
        for (ArrivalListener l : listeners) l(a);
    }
}

}  // namespace detail
}  // namespace plat
