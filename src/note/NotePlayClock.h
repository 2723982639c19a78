// The chart clock of the lane modes: local time in ms to a position in ticks (192 a measure, 48 a
// beat), the tempo and short-measure state the scheduler changes, the end of the song, the pet
// luck chance and the nine scroll speeds. Time comes in as numbers so that a frame and a key
// event can be placed on the same time line.
#pragma once

#include <cstddef>
#include <cstdint>

// A key as the input thread stamped it.
struct NoteKeyEvent {
    enum Kind : uint8_t { Lane, DrumPad, MoveUp };
    uint32_t stamp = 0;  // local time in ms
    int32_t lane = 0;    // the drum's pad 0, 1 or 2 (both) for a DrumPad press
    bool press = true;
    Kind kind = Lane;
};

// What the frame walk drives: the scheduler for the ticks passed, the judge for each key.
class INotePlaySink {
public:
    virtual ~INotePlaySink() = default;
    // Every tick from the integer part of m_lastPosition + 1 to that of m_position; `seconds` is
    // the step that moved the position there.
    virtual void ScheduleTicks(float seconds) = 0;
    virtual void JudgeKey(const NoteKeyEvent& key) = 0;
};

// What Start reads of the room, the local player's pet and the chart.
struct NotePlayStart {
    int32_t startTick = 0;
    float bpm = 0.0f;          // the header's tempo
    int32_t lastMeasure = 0;   // the header's last measure index of the chosen difficulty
    int32_t judgeLineY = 484;
    uint32_t now = 0;          // local time in ms
};

// The pet luck chance in percent for a play that starts: `current` unless luck is on, the room
// allows it and the equipped pet is one of the lucky ones of level 0 to 54.
int32_t NotePetLuckChance(bool luckEnabled, int32_t channelGroup, int32_t gameMode, uint32_t petItemId,
                          int32_t petLevel, int32_t current);

class CNotePlayClock {
public:
    static constexpr int SPEED_LEVELS = 9;
    static constexpr float DEFAULT_BPM = 120.0f;  // stands in for a tempo that would stop the clock

    // Begins play: tempo, positions, end tick and the clock's three stamps. Returns 2.
    int32_t Start(const NotePlayStart& start);
    // The seconds to advance at local time `now`: the first read after Start gives the previous
    // frame time (0), later ones the time since the last read. Differences are unsigned, so a
    // clock that wraps past 2^32 ms still gives a small step.
    float SampleClock(uint32_t now);
    // Seconds from Start to local time `now` (unsigned difference).
    float SecondsSinceStart(uint32_t now) const { return float(now - m_startTime) * 0.001f; }

    // A tempo change of channel 1; a tempo that is not positive is ignored.
    void SetBpm(float bpm);
    float Bpm() const { return m_bpm; }
    float TicksPerSecond() const { return m_ticksPerSec; }
    // The chart position at local time `time` when the clock was last read at `m_curTime` with
    // position `m_position`; times before it give earlier positions.
    float PositionAt(uint32_t time) const;

    // One frame at local time `now`: the clock is read, then the position is walked to the frame's
    // end in time order with the keys (ordered by stamp), so that each key is judged at the
    // position of its own stamp with every tick before it scheduled. Stamps outside the frame
    // are clamped into it. Nothing moves once the song is over (state 5).
    void Frame(uint32_t now, const NoteKeyEvent* keys, size_t count, INotePlaySink& sink);
    // Moves the position by `seconds` and schedules the whole ticks passed (the clock advance).
    void Step(float seconds, INotePlaySink& sink);

    // Scroll speed.
    void SetScrollSpeed(int32_t level);
    int32_t GetSpeedLevel() const;
    float GetSpeed() const { return m_speed; }
    int32_t StepSpeed(bool up);
    // The speed item's change with one draw of the game generator; returns 1.
    int32_t RandomSpeed(uint32_t draw);
    void RestoreSpeed();

    // Position state (ticks), read and moved by the scheduler.
    float m_position = 0.0f;
    float m_lastPosition = 0.0f;
    float m_startPosition = 0.0f;
    float m_scrollOffset = 0.0f;
    float m_measureFraction = 0.0f;
    int32_t m_endTick = 0;
    int32_t m_state = 0;
    int32_t m_luckChance = -1;  // pet luck in percent, -1 without a lucky pet

    uint32_t m_startTime = 0;
    uint32_t m_prevTime = 0;
    uint32_t m_curTime = 0;
    float m_elapsed = 0.0f;
    float m_delta = 0.0f;
    float m_prevDelta = 0.0f;

    float m_speed = 1.0f;
    float m_savedSpeed = 0.0f;
    int32_t m_pixelsPerTick = 2;
    int32_t m_pixelsPerMeasure = 384;
    int32_t m_pixelsPerBeat = 96;

private:
    void SetScales();

    float m_bpm = DEFAULT_BPM;
    float m_ticksPerSec = DEFAULT_BPM * 48.0f / 60.0f;
};
