/*
 * A millisecond clock that stands still between calls of Advance, so everything in one frame sees
 * the same time. Advance adds the source clock's progress to m_now, and SetTime moves m_now
 * without disturbing later steps. Readers may be on other threads, as both values are atomic;
 * Advance and SetTime share the plain m_lastSource and belong on one thread.
 */
#include <atomic>

#include "platform/core/Time.h"
#include "platform/timer/Timer.h"

namespace plat {
namespace {

class CLocalTime final : public ILocalTime {
public:
    CLocalTime() : m_lastSource(timeGetTime()), m_now(m_lastSource) {}

    uint32_t GetTime() const override { return m_now.load(std::memory_order_relaxed); }
    uint32_t GetFrameTime() const override { return m_frameTime.load(std::memory_order_relaxed); }

    bool CheckInterval(uint32_t* stamp, uint32_t intervalMs, int restart) override {
        if (stamp == nullptr) return false;
        const uint32_t now = GetTime();
        // Unsigned subtraction stays right when the clock wraps. Only restart == 1 moves the
        // stamp; otherwise the interval keeps reading as elapsed.
        if (now - *stamp < intervalMs) return false;
        if (restart == 1) *stamp = now;
        return true;
    }

    void Advance() override {
        const uint32_t source = timeGetTime();
        // Across a wrap, from 0xFFFFFFF0 to 0x10, this still gives 32.
        const uint32_t step = source - m_lastSource;
        m_lastSource = source;
        m_frameTime.store(step, std::memory_order_relaxed);
        m_now.store(GetTime() + step, std::memory_order_relaxed);
    }

    void SetTime(uint32_t timeMs) override {
        // Later advances measure from here, so the clock runs on from the value set.
        m_lastSource = timeGetTime();
        m_now.store(timeMs, std::memory_order_relaxed);
    }

    void SetFixedStep(uint32_t stepMs) override { m_frameTime.store(stepMs, std::memory_order_relaxed); }

private:
    uint32_t m_lastSource;
    std::atomic<uint32_t> m_now;
    std::atomic<uint32_t> m_frameTime{0};
};

}  // namespace

ILocalTime* CreateLocalTime() { return new CLocalTime(); }

}  // namespace plat
