/*
 * Checks how the play clock turns millisecond stamps into song positions in ticks, 192 to a
 * measure, and how tempo, scroll speed and key stamps feed into that. A clock is given a start
 * record, then either sampled directly or driven frame by frame, where it calls back a sink for
 * ticks and keys. The sink reads the clock's position during each callback, so the tests see where
 * the song stood at that moment. Scroll speed and the pet chance are tested apart from the frames.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "note/NotePlayClock.h"

namespace {

// The default 120 bpm gives 96 ticks a second, or 0.096 a millisecond, the factor the frame tests
// below multiply by. Fields not set here keep the defaults of the start record.
NotePlayStart PlayStartAt(uint32_t now, float bpm = 120.0f, int32_t lastMeasure = 10) {
    NotePlayStart s;
    s.bpm = bpm;
    s.lastMeasure = lastMeasure;
    s.now = now;
    return s;
}

}  // namespace

// Each read returns the seconds since the read before it, so 1500, 1516, 1600 give 0, 0.016 and
// 0.084. A read equal to the start time does not use up the first-read rule: after 1000, the read
// at 1010 still gives 0.
TEST(NotePlayClock, StartAndClockReads) {
    struct ClockCase {
        const char* what;
        uint32_t start;
        std::vector<uint32_t> reads;
        std::vector<float> seconds;
    };
    const std::vector<ClockCase> cases = {
        {"first read gives 0 however late", 1000, {1500, 1516, 1600}, {0.0f, 0.016f, 0.084f}},
        {"a read at the start time still counts as first", 1000, {1000, 1010}, {0.0f, 0.0f}},
        {"wrap past 2^32", 0xFFFFFFF0u, {0xFFFFFFF8u, 8u}, {0.0f, 0.016f}},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.what);
        CNotePlayClock clock;
        EXPECT_EQ(clock.Start(PlayStartAt(c.start)), 2);
        for (size_t i = 0; i < c.reads.size(); ++i) EXPECT_NEAR(clock.SampleClock(c.reads[i]), c.seconds[i], 1e-6f);
        // The upper bound catches a wrapped subtraction: in the last case 8 minus 0xFFFFFFF0 must
        // come out as 24 ms, not as a huge span.
        EXPECT_GE(clock.SecondsSinceStart(c.reads.back()), 0.0f);
        EXPECT_LT(clock.SecondsSinceStart(c.reads.back()), 1.0f);
    }
}

// Ticks per second are bpm * 192 / 240, so 150 bpm gives 120. The end tick is the end of the last
// measure, (lastMeasure + 1) * 192, and never less than one measure: -5 gives 192.
TEST(NotePlayClock, StartPositionTempoAndEnd) {
    struct StartCase {
        float bpm;
        int32_t judgeLineY, lastMeasure;
        float position, ticksPerSecond;
        int32_t endTick;
    };
    const std::vector<StartCase> cases = {
        {120.0f, 484, 10, -192.0f, 96.0f, 11 * 192},
        {150.0f, 502, 0, -192.0f, 120.0f, 192},
        {120.0f, 300, 3, 0.0f, 96.0f, 4 * 192},      // a line above one measure starts at tick 0
        {0.0f, 484, 2, -192.0f, 96.0f, 3 * 192},     // no tempo: the clock still runs
        {-60.0f, 484, -5, -192.0f, 96.0f, 192},      // damaged header: one measure
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "bpm " << c.bpm << " line " << c.judgeLineY);
        CNotePlayClock clock;
        NotePlayStart s = PlayStartAt(5000, c.bpm, c.lastMeasure);
        s.judgeLineY = c.judgeLineY;
        clock.Start(s);
        EXPECT_FLOAT_EQ(clock.m_position, c.position);
        // The last position starts one tick behind so that the starting tick itself, -192 or 0, is
        // still scheduled by the first pass.
        EXPECT_FLOAT_EQ(clock.m_lastPosition, c.position - 1.0f);
        EXPECT_NEAR(clock.TicksPerSecond(), c.ticksPerSecond, 1e-3f);
        EXPECT_EQ(clock.m_endTick, c.endTick);
        EXPECT_EQ(clock.m_state, 2);
    }
}

TEST(NotePlayClock, TempoChangesAndPositionAtAStamp) {
    CNotePlayClock clock;
    clock.Start(PlayStartAt(100));
    clock.SampleClock(100);
    clock.m_position = 10.0f;
    EXPECT_NEAR(clock.PositionAt(110), 10.96f, 1e-4f);  // 96 ticks a second
    EXPECT_NEAR(clock.PositionAt(90), 9.04f, 1e-4f);     // a key stamp before the read
    // Zero and negative tempos are ignored rather than stored, which keeps the 120 set at the
    // start.
    clock.SetBpm(0.0f);
    clock.SetBpm(-1.0f);
    EXPECT_FLOAT_EQ(clock.Bpm(), 120.0f);
    clock.SetBpm(60.0f);
    EXPECT_NEAR(clock.TicksPerSecond(), 48.0f, 1e-3f);
}

// The expected speeds show level 0 as factor 1, level 4 as 3, level 5 as 4, level 6 as 5 and level
// 8 as 8. A step past either end returns -1 and leaves the factor alone; otherwise the new level
// is returned.
TEST(NotePlayClock, ScrollSpeedLevelsAndSteps) {
    struct SpeedCase {
        int32_t level;
        bool up;
        int32_t result;
        float speed;
    };
    const std::vector<SpeedCase> cases = {
        {8, true, -1, 8.0f}, {1, false, 0, 1.0f}, {0, false, -1, 1.0f}, {4, true, 5, 4.0f}, {5, false, 4, 3.0f},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.up ? " up" : " down"));
        CNotePlayClock clock;
        clock.SetScrollSpeed(c.level);
        EXPECT_EQ(clock.StepSpeed(c.up), c.result);
        EXPECT_FLOAT_EQ(clock.GetSpeed(), c.speed);
    }
    CNotePlayClock clock;
    clock.SetScrollSpeed(6);
    // Factor 5 gives 10 pixels a tick, and the other two sizes follow from it: 192 * 10 for a
    // measure and 48 * 10 for a beat.
    EXPECT_EQ(clock.m_pixelsPerTick, 10);
    EXPECT_EQ(clock.m_pixelsPerMeasure, 1920);
    EXPECT_EQ(clock.m_pixelsPerBeat, 480);
    clock.SetScrollSpeed(12);  // out of range keeps the factor
    EXPECT_FLOAT_EQ(clock.GetSpeed(), 5.0f);
    // A factor that matches no level reads as level 9, from which a step up is refused.
    clock.m_speed = 1.7f;
    EXPECT_EQ(clock.GetSpeedLevel(), 9);
    EXPECT_EQ(clock.StepSpeed(true), -1);
}

// An odd draw moves two levels up and an even one two down, held within 1..8. Factor 3 is level 4,
// so draw 7 gives 6; the unlisted 1.7 counts as level 9, so draw 2 gives 7 and draw 1 is held at
// 8.
TEST(NotePlayClock, RandomSpeedClampsAndRestores) {
    struct RandomCase {
        float speed;
        uint32_t draw;
        int32_t level;
    };
    const std::vector<RandomCase> cases = {
        {1.0f, 2, 1}, {1.5f, 4, 1}, {6.0f, 1, 8}, {8.0f, 3, 8}, {1.7f, 1, 8}, {1.7f, 2, 7}, {3.0f, 7, 6},
    };
    for (const RandomCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " draw " << c.draw);
        CNotePlayClock clock;
        clock.m_speed = c.speed;
        EXPECT_EQ(clock.RandomSpeed(c.draw), 1);
        EXPECT_EQ(clock.GetSpeedLevel(), c.level);
        EXPECT_FLOAT_EQ(clock.m_savedSpeed, c.speed);
        // Flipping the lowest bit turns the draw the other way, so the factor changes again before
        // the restore.
        clock.RandomSpeed(c.draw ^ 1);  // a second change keeps the first saved factor
        EXPECT_FLOAT_EQ(clock.m_savedSpeed, c.speed);
        clock.RestoreSpeed();
        EXPECT_FLOAT_EQ(clock.GetSpeed(), c.speed);
        // A saved factor of 0 means nothing is saved, so the next random change can store its own.
        EXPECT_FLOAT_EQ(clock.m_savedSpeed, 0.0f);
    }
}

// The rows with pet 1000003 at level 10 close one gate each: the switch, group 5, group 6 and mode
// 6. Levels 0, 12 and 54 give 5, 9 and 25 for the pets listed with them.
TEST(NotePlayClock, PetLuckChance) {
    struct LuckCase {
        bool enabled;
        int32_t group, mode;
        uint32_t pet;
        int32_t level, expected;
    };
    const std::vector<LuckCase> cases = {
        {true, 0, 0, 1000003, 0, 5},    {true, 0, 0, 1000310, 54, 25}, {true, 0, 0, 1000009, 55, -1},
        {true, 0, 0, 1000010, 12, 9},   {true, 0, 0, 1000004, 10, -1}, {false, 0, 0, 1000003, 10, -1},
        {true, 5, 0, 1000003, 10, -1},  {true, 6, 0, 1000003, 10, -1}, {true, 0, 6, 1000003, 10, -1},
        {true, 0, 0, 1000307, -1, -1},
    };
    for (const LuckCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pet " << c.pet << " level " << c.level);
        EXPECT_EQ(NotePetLuckChance(c.enabled, c.group, c.mode, c.pet, c.level, -1), c.expected);
    }
}

namespace {

// Records every scheduled tick and the position each key is judged at.
class PlayClockRecorder : public INotePlaySink {
public:
    explicit PlayClockRecorder(CNotePlayClock& clock) : m_clock(clock) {}
    void ScheduleTicks(float) override {
        // Both ends are cut to whole ticks in the same way, so when one pass starts at the
        // position where the last ended, no tick is skipped or repeated, even below zero.
        for (int32_t j = int32_t(m_clock.m_lastPosition) + 1; j <= int32_t(m_clock.m_position); ++j) ticks.push_back(j);
    }
    void JudgeKey(const NoteKeyEvent& key) override {
        keyPositions.push_back(m_clock.m_position);
        keyStamps.push_back(key.stamp);
        // The value -1000 lies below every tick of these songs and marks a key judged before any
        // tick was scheduled.
        lastTickAtKey.push_back(ticks.empty() ? -1000 : ticks.back());
    }
    std::vector<int32_t> ticks;
    std::vector<float> keyPositions;
    std::vector<uint32_t> keyStamps;
    std::vector<int32_t> lastTickAtKey;

private:
    // Held by reference, so the clock must outlive the recorder.
    CNotePlayClock& m_clock;
};

}  // namespace

// Two measures plus the lead-in are 576 ticks, or 6 seconds, and the counter wraps after 4096 ms,
// so the last key falls beyond the wrap. The stamps 2003 and 2004 share a frame at the coarser
// steps yet must get separate positions.
TEST(NotePlayClock, KeysJudgedAtTheirOwnStampAtAnyFrameRate) {
    const uint32_t start = 0xFFFFF000u;  // wraps during the song
    const std::vector<uint32_t> stamps = {start + 2003, start + 2004, start + 2517, start + 3001, start + 4999};
    std::vector<std::vector<int32_t>> tickRuns;
    for (uint32_t step : {1u, 16u, 33u, 100u}) {
        SCOPED_TRACE(testing::Message() << "frame step " << step);
        CNotePlayClock clock;
        clock.Start(PlayStartAt(start, 120.0f, 1));
        PlayClockRecorder sink(clock);
        size_t next = 0;
        for (uint32_t t = start; clock.m_state != 5 && t != start + 8000; t += step) {
            // Keys go to the first frame whose time has reached their stamp; the signed difference
            // keeps that order across the wrap.
            std::vector<NoteKeyEvent> frameKeys;
            while (next < stamps.size() && int32_t(stamps[next] - t) <= 0) frameKeys.push_back({stamps[next++], 0, true});
            clock.Frame(t, frameKeys.data(), frameKeys.size(), sink);
        }
        EXPECT_EQ(clock.m_state, 5);
        ASSERT_EQ(sink.keyPositions.size(), stamps.size());
        for (size_t i = 0; i < stamps.size(); ++i) {
            // The first frame after Start drops its time, so the clock runs one step behind.
            const float exact = -192.0f + float(stamps[i] - start - step) * 0.096f;
            // With a 16 ms step the key at 2003 is expected at -192 + 1987 * 0.096 = -1.248. The
            // tolerance is one millisecond of song.
            EXPECT_NEAR(sink.keyPositions[i], exact, 0.096f) << "key " << i;
            EXPECT_EQ(sink.keyStamps[i], stamps[i]);
            // Ticks up to the key's position must be scheduled before the key is judged, and none
            // beyond it, although the frame may reach further.
            EXPECT_LE(sink.lastTickAtKey[i], int32_t(sink.keyPositions[i]));
            EXPECT_GE(sink.lastTickAtKey[i], int32_t(sink.keyPositions[i]) - 1);
        }
        for (size_t i = 1; i < sink.ticks.size(); ++i) ASSERT_EQ(sink.ticks[i], sink.ticks[i - 1] + 1);
        tickRuns.push_back(sink.ticks);
    }
    for (const auto& run : tickRuns) EXPECT_EQ(run.front(), -192);
}

// The second frame covers 1010 to 1050, and stamps outside it are pulled to the nearer edge. The
// sink receives the clamped stamp too, so 900 arrives as 1010.
TEST(NotePlayClock, KeyStampsOutsideTheFrameAreClamped) {
    CNotePlayClock clock;
    clock.Start(PlayStartAt(1000));
    PlayClockRecorder sink(clock);
    clock.Frame(1010, nullptr, 0, sink);  // first read: no advance
    const NoteKeyEvent keys[] = {{900, 1, true}, {1030, 2, false}, {1500, 3, true}};
    clock.Frame(1050, keys, 3, sink);
    ASSERT_EQ(sink.keyPositions.size(), 3u);
    EXPECT_FLOAT_EQ(sink.keyPositions[0], -192.0f);  // before the frame: at its start
    EXPECT_NEAR(sink.keyPositions[1], -192.0f + 20 * 0.096f, 1e-3f);
    EXPECT_NEAR(sink.keyPositions[2], -192.0f + 40 * 0.096f, 1e-3f);  // after it: at its end
    EXPECT_EQ(sink.keyStamps[0], 1010u);
    EXPECT_EQ(sink.keyStamps[2], 1050u);
}
