#include "platform/win32/MMTimer.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;

class TimerThread {
public:
    static TimerThread& Instance() {
        static TimerThread timers;
        return timers;
    }

    uint32_t Add(uint32_t delayMs, TimerEventCallback callback, uintptr_t user) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_running) {
            // The last thread ended when nothing was due; it has let go of the lock already.
            if (m_thread.joinable()) m_thread.join();
            m_running = true;
            m_thread = std::thread([this] { Run(); });
        }
        uint32_t id = ++m_nextId;
        if (id == 0) id = ++m_nextId;
        m_due.emplace(Clock::now() + std::chrono::milliseconds(delayMs), Event{id, callback, user});
        m_wake.notify_all();
        return id;
    }

    bool Kill(uint32_t id) {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (auto it = m_due.begin(); it != m_due.end(); ++it) {
            if (it->second.id == id) {
                m_due.erase(it);
                m_wake.notify_all();  // the thread may be waiting for this one, or end now
                return true;
            }
        }
        if (m_runningId != id) return false;
        if (std::this_thread::get_id() != m_thread.get_id()) m_done.wait(lock, [&] { return m_runningId != id; });
        return true;
    }

    ~TimerThread() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_due.clear();
            m_wake.notify_all();
        }
        if (m_thread.joinable()) m_thread.join();
    }

private:
    struct Event {
        uint32_t id;
        TimerEventCallback callback;
        uintptr_t user;
    };

    void Run() {
        // The thread ends as soon as nothing is due rather than idling until the process exits: a
        // thread still running while the process ends is what the leak checker's tracer trips over.
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop && !m_due.empty()) {
            auto first = m_due.begin();
            const Clock::time_point due = first->first;  // the entry may be killed while we wait
            if (Clock::now() < due) {
                m_wake.wait_until(lock, due);
                continue;
            }
            Event event = first->second;
            m_due.erase(first);
            m_runningId = event.id;
            lock.unlock();
            event.callback(event.id, event.user);
            lock.lock();
            m_runningId = 0;
            m_done.notify_all();
        }
        m_running = false;
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::multimap<Clock::time_point, Event> m_due;
    std::thread m_thread;
    uint32_t m_nextId = 0;
    uint32_t m_runningId = 0;
    bool m_stop = false;
    bool m_running = false;  // a thread runs Run(); false once it has left the loop
};

}  // namespace

uint32_t timeSetEvent(uint32_t delayMs, uint32_t, TimerEventCallback callback, uintptr_t user, uint32_t flags) {
    if (!callback || flags != TIME_ONESHOT) return 0;
    return TimerThread::Instance().Add(delayMs, callback, user);
}

bool timeKillEvent(uint32_t timerId) { return timerId != 0 && TimerThread::Instance().Kill(timerId); }

}  // namespace plat
