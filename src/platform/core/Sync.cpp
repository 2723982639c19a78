#include "platform/core/Sync.h"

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
