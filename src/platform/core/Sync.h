// Locks and events with the meaning of the Win32 ones the game uses.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace plat {

// Win32 critical section: recursive, entered and left by the same thread.
class CriticalSection {
public:
    void Enter() { m_mutex.lock(); }
    void Leave() { m_mutex.unlock(); }
    bool TryEnter() { return m_mutex.try_lock(); }
    // For std::lock_guard / std::unique_lock.
    void lock() { Enter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex m_mutex;
};

constexpr uint32_t INFINITE_WAIT = 0xFFFFFFFFu;

// Someone waiting for any of several events (see WaitForAnyEvent): each event pokes it on Set.
struct EventWaiter {
    std::mutex mutex;
    std::condition_variable cond;
    bool poked = false;
};

// Win32 event object. An auto-reset event releases one waiter and resets itself; a manual-reset
// event stays signalled until Reset.
class Event {
public:
    explicit Event(bool manualReset = false, bool initiallySet = false);
    void Set();
    void Reset();
    // Waits up to `timeoutMs` (INFINITE_WAIT for no limit); true when the event was signalled.
    bool Wait(uint32_t timeoutMs = INFINITE_WAIT);
    bool IsSet() const;

    void AddWaiter(EventWaiter* waiter);
    void RemoveWaiter(EventWaiter* waiter);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<EventWaiter*> m_waiters;
    bool m_manualReset;
    bool m_set;
};

// Waits until one of `events` is signalled and returns its index (consuming an auto-reset event,
// as the Win32 wait does), or -1 after `timeoutMs`. Null entries are skipped.
int WaitForAnyEvent(Event* const* events, int count, uint32_t timeoutMs);

// A small number naming the calling thread, stable for its life (Win32 thread ids).
uint32_t GetCurrentThreadId();

}  // namespace plat
