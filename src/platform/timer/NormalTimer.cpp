/*
 * Keeps a game clock as the raw local clock plus an offset, which answered time samples correct
 * towards the server's time. GetDueSample offers a value to send, OnSampleSent records it, and
 * PutTimeSample takes the answer; one sample is outstanding at a time. Sampling runs from
 * ResetSync to SuspendSync, while the clock itself goes on regardless.
 */
#include <atomic>
#include <cstdint>

#include "platform/core/Time.h"
#include "platform/timer/Timer.h"

namespace plat {
namespace {

constexpr uint32_t DEFAULT_SAMPLE_INTERVAL = 30000;
// Right after ResetSync a few samples come quickly, so a slow first answer is soon bettered.
constexpr uint32_t QUICK_SAMPLES = 4;
constexpr uint32_t QUICK_SAMPLE_INTERVAL = 1000;
constexpr uint32_t SAMPLE_TIMEOUT = 5000;
// A best sample older than this gives way to any new one, so drift is followed.
constexpr uint32_t BEST_SAMPLE_LIFETIME = 60000;

class CNormalTimer final : public INormalTimer {
public:
    CNormalTimer() : m_frameRaw(timeGetTime()), m_now(m_frameRaw) {}

    void Advance() override {
        const uint32_t raw = timeGetTime();
        m_frameTime.store(raw - m_frameRaw, std::memory_order_relaxed);
        m_frameRaw = raw;
        m_now.store(raw + m_offset, std::memory_order_relaxed);
    }

    uint32_t GetTime() const override { return m_now.load(std::memory_order_relaxed); }
    uint32_t GetFrameTime() const override { return m_frameTime.load(std::memory_order_relaxed); }

    void Start(uint32_t startTime, uint32_t sampleIntervalMs) override {
        m_frameRaw = timeGetTime();
        // The offset may wrap below zero; adding it to the raw clock wraps back to startTime.
        m_offset = startTime - m_frameRaw;
        m_now.store(startTime, std::memory_order_relaxed);
        m_sampleInterval = sampleIntervalMs != 0 ? sampleIntervalMs : DEFAULT_SAMPLE_INTERVAL;
    }

    uint32_t PutTimeSample(uint32_t clientValue, uint32_t serverTime) override {
        // Refuses answers to samples that were given up, suspended or already answered.
        if (m_outstanding == 0 || clientValue != m_outstanding) return 0;
        m_outstanding = 0;
        const uint32_t raw = timeGetTime();
        // The value sent was the raw clock itself, so the echo is enough to measure the round
        // trip.
        const uint32_t roundTrip = raw - clientValue;
        if (roundTrip > SAMPLE_TIMEOUT) return 0;
        ++m_samplesTaken;
        // A slower answer than the best is less exact, so it counts but leaves the offset alone.
        if (m_synced && roundTrip > m_bestRoundTrip && raw - m_bestAt < BEST_SAMPLE_LIFETIME) return 1;
        // Assumes the answer took half the round trip. Sent at 1000, back at 1080 with server time
        // 50000: the offset is 50000 + 40 - 1080 = 48960, so raw 1080 reads as 50040.
        m_offset = serverTime + roundTrip / 2 - raw;
        m_bestRoundTrip = roundTrip;
        m_bestAt = raw;
        m_synced = true;
        // Reckoned from the frame's raw time, as Advance does, not from the moment of the answer.
        m_now.store(m_frameRaw + m_offset, std::memory_order_relaxed);
        return 1;
    }

    void ResetSync() override {
        m_sampling = true;
        // The next answer is taken whatever its round trip; until then the old offset stays in
        // use.
        m_synced = false;
        m_outstanding = 0;
        m_samplesTaken = 0;
        m_dueNow = true;
    }

    void SuspendSync() override {
        m_sampling = false;
        m_outstanding = 0;
    }

    void Refresh() override { m_dueNow = true; }

    uint32_t GetDueSample() override {
        if (!m_sampling) return 0;
        const uint32_t raw = timeGetTime();
        if (m_outstanding != 0) {
            if (raw - m_sentAt < SAMPLE_TIMEOUT) return 0;
            m_outstanding = 0;  // lost: give it up and ask again
            m_dueNow = true;
        }
        // The signed difference orders the two times correctly even when the clock wraps between
        // them.
        if (!m_dueNow && static_cast<int32_t>(raw - m_nextDueAt) < 0) return 0;
        // 0 means "nothing due", so a raw clock of exactly 0 waits a millisecond.
        return raw;
    }

    void OnSampleSent(uint32_t value) override {
        if (value == 0) return;
        m_outstanding = value;
        m_sentAt = timeGetTime();
        m_dueNow = false;
        // Counts answers, not sends: with 0 to 2 answers taken the next sample follows after a
        // second, from the third on after the normal interval.
        m_nextDueAt = m_sentAt + (m_samplesTaken + 1 < QUICK_SAMPLES ? QUICK_SAMPLE_INTERVAL : m_sampleInterval);
    }

    bool IsSynced() const override { return m_synced; }

private:
    uint32_t m_frameRaw;
    uint32_t m_offset = 0;
    std::atomic<uint32_t> m_now;
    std::atomic<uint32_t> m_frameTime{0};
    uint32_t m_sampleInterval = DEFAULT_SAMPLE_INTERVAL;

    bool m_sampling = false;
    bool m_synced = false;
    bool m_dueNow = false;
    uint32_t m_outstanding = 0;
    uint32_t m_sentAt = 0;
    uint32_t m_nextDueAt = 0;
    uint32_t m_samplesTaken = 0;
    uint32_t m_bestRoundTrip = 0;
    uint32_t m_bestAt = 0;
};

}  // namespace

INormalTimer* CreateNormalTimer() { return new CNormalTimer(); }

}  // namespace plat
