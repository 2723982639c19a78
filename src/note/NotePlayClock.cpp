/*
 * Turns local milliseconds into a chart position in ticks and hands the passed ticks and the keys
 * to the sink in time order. Start sets the stamps and positions; after it, Frame reads the clock
 * through SampleClock and splits the frame into calls of Step at the key stamps. Step uses the
 * tempo held when it begins, so a SetBpm made while the sink schedules counts from the next Step
 * on. The methods that change m_speed finish in SetScales, which keeps the pixel scales in line
 * with it.
 */
#include "note/NotePlayClock.h"

#include <cmath>
#include <cstring>

#include "note/ChartData.h"

namespace {

constexpr float kPlayClockFactors[CNotePlayClock::SPEED_LEVELS] = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f,
                                                                   4.0f, 5.0f, 6.0f, 8.0f};

// Bit-for-bit match against the nine factors; -1 for none.
int32_t PlayClockExactLevel(float speed) {
    for (int32_t i = 0; i < CNotePlayClock::SPEED_LEVELS; ++i)
        if (std::memcmp(&speed, &kPlayClockFactors[i], sizeof speed) == 0) return i;
    return -1;
}

}  // namespace

int32_t NotePetLuckChance(bool luckEnabled, int32_t channelGroup, int32_t gameMode, uint32_t petItemId,
                          int32_t petLevel, int32_t current) {
    if (!luckEnabled || channelGroup == 5 || channelGroup == 6 || gameMode == 6) return current;
    switch (petItemId) {
    case 1000003: case 1000009: case 1000010: case 1000307: case 1000309: case 1000310: break;
    default: return current;
    }
    if (petLevel < 0 || petLevel > 54) return current;
    // Five levels add 2 percent: levels 0 to 4 give 5, level 54 gives 5 + 2 * 10 = 25.
    return 5 + 2 * (petLevel / 5);
}

int32_t CNotePlayClock::Start(const NotePlayStart& start) {
    m_bpm = DEFAULT_BPM;
    SetBpm(start.bpm);
    m_measureFraction = 0.0f;
    m_prevDelta = 0.0001f;
    m_delta = 0.0f;
    m_elapsed = 0.0f;
    // The integer division counts whole measures of lead-in: a judge line at 484 gives 1, so start
    // tick 0 begins at -192.
    const float p = float(start.startTick - (start.judgeLineY / 384) * CHART_TICKS_PER_MEASURE);
    m_startPosition = m_position = p;
    m_scrollOffset = p * float(m_pixelsPerTick);
    // One tick back, so that the first step also schedules the start tick itself.
    m_lastPosition = p - 1.0f;
    m_startTime = m_prevTime = m_curTime = start.now;
    // The header holds the last measure's index: the song ends after that measure.
    const int32_t last = start.lastMeasure < 0 ? 0 : start.lastMeasure;
    m_endTick = (last + 1) * CHART_TICKS_PER_MEASURE;
    m_state = 2;
    return 2;
}

float CNotePlayClock::SampleClock(uint32_t now) {
    m_curTime = now;
    m_elapsed = float(now - m_startTime) * 0.001f;
    m_prevDelta = m_delta;
    m_delta = float(now - m_prevTime) * 0.001f;
    const bool first = m_prevTime == m_startTime;
    m_prevTime = now;
    return first ? m_prevDelta : m_delta;
}

void CNotePlayClock::SetBpm(float bpm) {
    if (!(bpm > 0.0f) || !std::isfinite(bpm)) return;
    m_bpm = bpm;
    // 48 ticks a beat over 60 seconds: 120 bpm gives 96 ticks a second.
    m_ticksPerSec = bpm * 48.0f * 0.016666668f;
}

float CNotePlayClock::PositionAt(uint32_t time) const {
    const int32_t ms = int32_t(time - m_curTime);
    return m_position + float(ms) * 0.001f * m_ticksPerSec;
}

void CNotePlayClock::Step(float seconds, INotePlaySink& sink) {
    if (m_state == 5) return;
    const float p = m_position + seconds * m_ticksPerSec;
    m_position = p;
    // Both sides round to the nearest tick, halves down. Until a new tick is reached
    // m_lastPosition stays, so short steps add up in m_position.
    if (std::ceil(p - 0.5f) <= std::ceil(m_lastPosition - 0.5f)) return;
    m_scrollOffset = float(m_pixelsPerTick) * p;
    if (uint32_t(m_endTick) <= p) {
        m_state = 5;
        return;
    }
    sink.ScheduleTicks(seconds);
    // Moved only after the sink has run, because the old value marks where its range of ticks
    // begins.
    m_lastPosition = m_position;
}

void CNotePlayClock::Frame(uint32_t now, const NoteKeyEvent* keys, size_t count, INotePlaySink& sink) {
    if (m_state == 5) return;
    const float seconds = SampleClock(now);
    // The time the position stands at before this frame's step.
    const uint32_t frameStart = now - uint32_t(std::lround(seconds * 1000.0f));
    uint32_t cursor = frameStart;
    for (size_t i = 0; i < count; ++i) {
        NoteKeyEvent key = keys[i];
        if (int32_t(key.stamp - frameStart) < 0) key.stamp = frameStart;
        if (int32_t(now - key.stamp) < 0) key.stamp = now;
        // In a frame from 1000 to 1016 with a key at 1006, the position moves 6 ms, the key is
        // judged, and the last 10 ms follow after the loop.
        if (int32_t(key.stamp - cursor) > 0) {
            Step(float(key.stamp - cursor) * 0.001f, sink);
            cursor = key.stamp;
        }
        if (m_state == 5) return;
        sink.JudgeKey(key);
    }
    if (now != cursor) Step(float(now - cursor) * 0.001f, sink);
}

void CNotePlayClock::SetScales() {
    m_pixelsPerTick = int32_t(m_speed * 2.0f);
    m_pixelsPerMeasure = int32_t(m_speed * 384.0f);
    m_pixelsPerBeat = int32_t(m_speed * 96.0f);
}

void CNotePlayClock::SetScrollSpeed(int32_t level) {
    if (level >= 0 && level < SPEED_LEVELS) m_speed = kPlayClockFactors[level];
    SetScales();
}

int32_t CNotePlayClock::GetSpeedLevel() const {
    const int32_t tenths = int32_t(std::ceil(m_speed * 10.0f - 0.5f));
    for (int32_t i = 0; i < SPEED_LEVELS; ++i)
        if (int32_t(kPlayClockFactors[i] * 10.0f) == tenths) return i;
    return 9;
}

int32_t CNotePlayClock::StepSpeed(bool up) {
    const int32_t level = PlayClockExactLevel(m_speed);
    if (level < 0) return -1;
    const int32_t next = up ? level + 1 : level - 1;
    if (next < 0 || next >= SPEED_LEVELS) return -1;
    SetScrollSpeed(next);
    return next;
}

int32_t CNotePlayClock::RandomSpeed(uint32_t draw) {
    // Saved only once, so that several random changes in a row still restore the speed from before
    // the first.
    if (m_savedSpeed == 0.0f) m_savedSpeed = m_speed;
    int32_t level = GetSpeedLevel() + ((draw & 1) ? 2 : -2);
    if (level < 1) level = 1;
    if (level > 8) level = 8;
    SetScrollSpeed(level);
    return 1;
}

void CNotePlayClock::RestoreSpeed() {
    if (m_savedSpeed == 0.0f) return;
    m_speed = m_savedSpeed;
    m_savedSpeed = 0.0f;
    SetScales();
}
