// Millisecond clock and sleeping. The clock can be replaced (tests advance it by hand), so
// nothing in the game reads the wall clock directly.
#pragma once

#include <cstdint>
#include <functional>

namespace plat {

// Milliseconds since an arbitrary start, wrapping at 2^32 like the Win32 call.
uint32_t timeGetTime();

// Replaces the clock behind timeGetTime; an empty function restores the real one.
void SetTimeSource(std::function<uint32_t()> source);

void Sleep(uint32_t milliseconds);

// A hand-driven clock for tests and the headless run.
class ManualClock {
public:
    explicit ManualClock(uint32_t startMs = 0) : m_now(startMs) {}
    uint32_t Now() const { return m_now; }
    void Advance(uint32_t ms) { m_now += ms; }
    void Set(uint32_t ms) { m_now = ms; }
    // For SetTimeSource; the clock must outlive its use there.
    std::function<uint32_t()> AsSource() { return [this] { return m_now; }; }

private:
    uint32_t m_now;
};

}  // namespace plat
