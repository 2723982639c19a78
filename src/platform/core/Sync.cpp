/*
 * Events built on a mutex, a condition variable and a flag, plus a wait over several of them.
 * Threads waiting on one event sleep on its own condition variable; WaitForAnyEvent instead
 * registers a waiter with its events and sleeps on that, and Set wakes both kinds. A poke is only
 * a hint to look again: the event's flag decides, and Wait(0) tests and consumes it in one step.
 */
#include "platform/core/Sync.h"

#include <algorithm>
#include <atomic>

namespace plat {

Event::Event(bool manualReset, bool initiallySet) : m_manualReset(manualReset), m_set(initiallySet) {}

void Event::Set() {
    // Notified under the lock: a woken waiter may destroy the event as soon as it returns.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set = true;
    // A manual-reset event releases everyone waiting; an auto-reset one only the first to wake.
    if (m_manualReset) {
        m_cond.notify_all();
    } else {
        m_cond.notify_one();
    }
    for (EventWaiter* waiter : m_waiters) {
        std::lock_guard<std::mutex> waiterLock(waiter->mutex);
        waiter->poked = true;
        waiter->cond.notify_one();
    }
}

void Event::AddWaiter(EventWaiter* waiter) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waiters.push_back(waiter);
}

void Event::RemoveWaiter(EventWaiter* waiter) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase(m_waiters, waiter);
}

// Registers before the first test, so a Set that falls between testing and sleeping leaves `poked`
// true and the sleep ends at once. If several events are signalled, the lowest index wins and the
// others stay set.
int WaitForAnyEvent(Event* const* events, int count, uint32_t timeoutMs) {
    EventWaiter waiter;
    for (int i = 0; i < count; ++i)
        if (events[i]) events[i]->AddWaiter(&waiter);

    // Fixed once, so pokes that lead to nothing, such as an auto-reset event taken by another
    // thread, do not lengthen the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int result = -1;
    for (;;) {
        // Events are tested without the waiter's lock: Set takes the event's lock, then the waiter's.
        for (int i = 0; i < count && result < 0; ++i)
            if (events[i] && events[i]->Wait(0)) result = i;
        if (result >= 0) break;

        std::unique_lock<std::mutex> lock(waiter.mutex);
        auto poked = [&] { return waiter.poked; };
        if (timeoutMs == INFINITE_WAIT) {
            waiter.cond.wait(lock, poked);
        } else if (!waiter.cond.wait_until(lock, deadline, poked)) {
            break;
        }
        // Cleared before the events are tested again; a Set after this point raises it anew.
        waiter.poked = false;
    }

    // The waiter lives on this stack frame, so no event may keep its pointer after the return.
    for (int i = 0; i < count; ++i)
        if (events[i]) events[i]->RemoveWaiter(&waiter);
    return result;
}

void Event::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set = false;
}

bool Event::Wait(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    auto signalled = [this] { return m_set; };
    if (timeoutMs == INFINITE_WAIT) {
        m_cond.wait(lock, signalled);
    } else if (!m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), signalled)) {
        return false;
    }
    // Still under the lock that saw the flag, so one Set of an auto-reset event cannot satisfy two
    // waiters.
    if (!m_manualReset) m_set = false;
    return true;
}

bool Event::IsSet() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_set;
}

uint32_t GetCurrentThreadId() {
    static std::atomic<uint32_t> s_next{1};
    thread_local const uint32_t t_id = s_next.fetch_add(1);
    return t_id;
}

}  // namespace plat
