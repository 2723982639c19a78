#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <map>
#include <utility>
#include <vector>

#include "NoteFixture.h"
#include "note/NoteEftMgr.h"
#include "note/NoteJudgeBook.h"
#include "note/NoteLaneJudge.h"
#include "note/NotePlayClock.h"
#include "platform/core/Time.h"
#include "platform/timer/Timer.h"

namespace {

// The demo room's lane grades: 4 within 5 ticks, 3 within 10, 2 within 16, 1 within 20.
int32_t LaneJudgeDemoGrade(int32_t distance, uint8_t&, int32_t, bool, bool, bool pictures, int32_t mode) {
    if (pictures) return 4;
    const int32_t widths[4] = {mode == 0 ? 6 : 5, mode == 0 ? 15 : 10, mode == 0 ? 20 : 16, mode == 0 ? 25 : 20};
    for (int i = 0; i < 4; ++i)
        if (distance <= widths[i]) return 4 - i;
    return 0;
}

constexpr uint32_t kLaneJudgeHead = 2u << 24 | 7;
constexpr uint32_t kLaneJudgeTail = 3u << 24 | 7;

// A 120 BPM chart of three measures: lane 0 notes at ticks 0, 96 and 192; a long note on lane 1
// from tick 192 to 288.
class LaneJudgeChart {
public:
    LaneJudgeChart() {
        Add(0, 2, {5, 0, 5, 0});
        Add(1, 2, {6});
        Add(1, 3, {kLaneJudgeHead, kLaneJudgeTail});
    }
    const NotePackage* Find(int32_t measure, int32_t channel) const {
        auto it = m_packages.find({measure, channel});
        return it == m_packages.end() ? nullptr : &it->second;
    }

private:
    void Add(int32_t measure, uint16_t channel, std::vector<uint32_t> events) {
        NotePackage& p = m_packages[{measure, channel}];
        p.Reset(measure, channel, uint16_t(events.size()));
        p.events = std::move(events);
    }
    std::map<std::pair<int32_t, int32_t>, NotePackage> m_packages;
};

// Drives the judge from the clock's walk: misses and queueing per tick, keys at their stamps.
class LaneJudgeSink : public INotePlaySink {
public:
    LaneJudgeSink(CNotePlayClock& clock, CNoteLaneJudge& judge) : m_clock(clock), m_judge(judge) {}
    void ScheduleTicks(float) override {
        for (int32_t j = int32_t(m_clock.m_lastPosition) + 1; j <= int32_t(m_clock.m_position); ++j)
            for (int32_t c = 2; c <= 3; ++c) {
                m_judge.PassTick(j, c, m_clock.m_measureFraction, false, m_clock.m_curTime);
                m_judge.EnqueueNote(j, c, m_clock.m_measureFraction);
            }
    }
    void JudgeKey(const NoteKeyEvent& key) override {
        positions.push_back(m_clock.m_position);
        if (key.press)
            m_judge.PressLane(key.lane, true, m_clock.m_position, key.stamp);
        else
            m_judge.ReleaseLane(key.lane, m_clock.m_position, key.stamp);
    }
    std::vector<float> positions;

private:
    CNotePlayClock& m_clock;
    CNoteLaneJudge& m_judge;
};

}  // namespace

TEST(NoteLaneJudge, RecordedInputGivesTheSameGradesAtEveryFrameStep) {
    const uint32_t start = 0xFFFFF800u;  // the local clock wraps during the song
    const uint32_t first = start + 50;  // the first read: the clock runs from here
    struct Key {
        uint32_t at;
        int32_t lane;
        bool press;
    };
    const std::vector<Key> keys = {
        {1000, 0, true},   // nothing queued: only the lane's sound
        {2030, 0, true},   // tick 0, 2 ticks late: 4
        {3110, 0, true},   // tick 96, 10 late: 3
        {3960, 1, true},   // long head at 192, 4 early: 4, held
        {5150, 1, false},  // its tail at 288, 14 late: 2
    };                     // lane 0's tick 192 passes unhit: a miss
    const std::vector<std::pair<int32_t, int32_t>> grades = {{0, 4}, {0, 3}, {1, 4}, {0, 1}, {1, 2}};
    for (uint32_t step : {1u, 16u, 33u, 100u}) {
        SCOPED_TRACE(testing::Message() << "frame step " << step);
        LaneJudgeChart chart;
        CNoteJudgeBook book;
        book.Reset({});
        CNoteLaneJudge judge(book, [&](int32_t m, int32_t c) { return chart.Find(m, c); }, LaneJudgeDemoGrade);
        judge.Reset({}, 3 * 192, 6);
        std::vector<std::pair<int32_t, int32_t>> told;
        judge.m_listeners.push_back([&](int32_t lane, int32_t grade) { told.emplace_back(lane, grade); });
        std::vector<std::pair<uint32_t, int32_t>> sounds;
        judge.m_playEvent = [&](uint32_t e, int32_t c) { sounds.emplace_back(e, c); };
        CNotePlayClock clock;
        clock.Start({0, 120.0f, 2, 484, start});
        LaneJudgeSink sink(clock, judge);
        clock.Frame(first, nullptr, 0, sink);
        size_t next = 0;
        for (uint32_t t = first + step; clock.m_state != 5 && t != first + 9000; t += step) {
            std::vector<NoteKeyEvent> frameKeys;
            while (next < keys.size() && int32_t(first + keys[next].at - t) <= 0) {
                frameKeys.push_back({first + keys[next].at, keys[next].lane, keys[next].press});
                ++next;
            }
            clock.Frame(t, frameKeys.data(), frameKeys.size(), sink);
        }
        EXPECT_EQ(clock.m_state, 5);
        EXPECT_EQ(told, grades);
        EXPECT_EQ(book.m_judgeCounts, (std::array<int32_t, 4>{2, 1, 1, 1}));
        EXPECT_EQ(book.m_streak, 0);
        EXPECT_EQ(book.m_combo, 0);
        EXPECT_EQ(book.m_laneLastGrade[1], 2);
        ASSERT_EQ(judge.m_longNotes.size(), 1u);
        EXPECT_EQ(judge.m_longNotes[0].endTick, 288);
        EXPECT_EQ(judge.m_longNotes[0].state, 5);
        // The empty press plays lane 0's sound, the plain hits theirs; the tail graded 2 replays the head.
        EXPECT_EQ(sounds, (std::vector<std::pair<uint32_t, int32_t>>{{0, 2}, {5, 2}, {5, 2}, {kLaneJudgeHead, 3},
                                                                      {kLaneJudgeHead, 3}}));
        ASSERT_EQ(sink.positions.size(), keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_NEAR(sink.positions[i], -192.0f + float(keys[i].at) * 0.096f, 0.096f) << "key " << i;
    }
}

TEST(NoteLaneJudge, LateHeadIsMissedAndItsTailNeverGraded) {
    LaneJudgeChart chart;
    CNoteJudgeBook book;
    book.Reset({});
    CNoteLaneJudge judge(book, [&](int32_t m, int32_t c) { return chart.Find(m, c); }, LaneJudgeDemoGrade);
    judge.Reset({}, 3 * 192, 6);
    for (int32_t j = 150; j <= 205; ++j) judge.EnqueueNote(j, 3, 0.0f);
    judge.PressLane(1, true, 204.0f, 0);  // 12 ticks late: past window [3] = 10
    ASSERT_EQ(judge.m_longNotes.size(), 1u);
    EXPECT_EQ(judge.m_longNotes[0].state, 4);
    judge.ReleaseLane(1, 288.0f, 0);
    EXPECT_EQ(book.m_judgeCounts, (std::array<int32_t, 4>{0, 0, 1, 0}));
    // Lane 0's notes pass unhit: the pet's luck saves the first as the best grade.
    for (int32_t j = -20; j <= 76; ++j) judge.EnqueueNote(j, 2, 0.0f);
    judge.PassTick(21, 2, 0.0f, true, 0);
    judge.PassTick(117, 2, 0.0f, false, 0);
    EXPECT_EQ(book.m_judgeCounts, (std::array<int32_t, 4>{1, 0, 1, 1}));
    EXPECT_TRUE(judge.m_laneQueues[0].empty());
}

TEST(NoteLaneJudge, NearestNoteAndAutoPlayGate) {
    std::vector<PendingNote> queue(3);
    queue[0].tick = 10;
    queue[1].tick = 30;
    queue[2].tick = 50;
    EXPECT_EQ(NearestPendingNote(queue, 20.0f), 0);  // a tie keeps the earlier one
    EXPECT_EQ(NearestPendingNote(queue, 44.9f), 2);
    queue[2].event = int32_t(kLaneJudgeTail);
    EXPECT_EQ(NearestPendingNote(queue, 49.0f), 1);  // an end is not chosen unless first
    queue[0].event = int32_t(kLaneJudgeTail);
    EXPECT_EQ(NearestPendingNote(queue, 9.0f), -1);
    EXPECT_EQ(NearestPendingNote({}, 9.0f), -1);
    struct GateCase {
        int32_t item, script;
        bool chat, on;
    };
    for (const GateCase& c : std::vector<GateCase>{{1, 0, false, true}, {0, 1, true, true}, {0, 1, false, false},
                                                    {0, 0, true, false}, {2, 0, true, false}, {3, 0, false, true}})
        EXPECT_EQ(NoteAutoPlayOn(c.item, c.script, c.chat), c.on) << c.item << c.script << c.chat;
}

TEST(NoteLaneJudge, ChargesPositionsSparklesResultsAndPetSounds) {
    plat::ManualClock clock(7000);
    plat::SetTimeSource(clock.AsSource());
    {
        std::unique_ptr<plat::ILocalTime> local(plat::CreateLocalTime());
        local->Advance();
        const NoteRoomView room = NoteRoom();
        CNoteEftMgr effects(room, local.get());
        // Lane 1: a bonus note at tick 192 carrying charges, then a long note from 288 to 336.
        std::map<std::pair<int32_t, int32_t>, NotePackage> chart;
        NotePackage& p = chart[{1, 3}];
        p.Reset(1, 3, 4);
        p.events = {5, 0, kLaneJudgeHead, kLaneJudgeTail};
        p.Value(NoteValue::NoteIndex, 0) = 2;
        p.Value(NoteValue::ItemValue, 0) = 3;  // A: only in the pet dance
        p.Value(NoteValue::SpecialA, 0) = 2;   // B
        p.Value(NoteValue::ExtraB, 0) = 1;     // G: only in a phase
        NotePackage results;
        results.Reset(1, 1, 4);
        CNoteJudgeBook book;
        NoteJudgeRoom judgeRoom;
        judgeRoom.petItem = 1000010;
        judgeRoom.phase = 1;
        book.Reset(judgeRoom);
        book.m_pEffects = &effects;
        std::vector<std::pair<size_t, uint32_t>> told;  // (list, charge left)
        for (size_t i = 0; i < 7; ++i)
            book.m_chargeLists[i].push_back([&told, i](uint32_t* charge) { told.emplace_back(i, *charge); });
        uint8_t luckAnswer = 0;
        CNoteLaneJudge judge(
            book,
            [&](int32_t m, int32_t c) -> const NotePackage* {
                auto it = chart.find({m, c});
                return it == chart.end() ? nullptr : &it->second;
            },
            [&](int32_t d, uint8_t& luck, int32_t, bool, bool, bool, int32_t) {
                luck = luckAnswer;
                return d <= 5 ? 4 : 1;
            });
        judge.Reset(judgeRoom, 3 * 192, 6);
        std::vector<NoteRecord> records(4);
        records[2].bytes[0] = 1;  // bonus pending
        judge.m_noteRecords = &records;
        std::array<NoteXY, 7> xy{};
        xy[1] = {311.0f, 127.0f};
        judge.m_laneXY = xy.data();
        judge.m_laneRecords = [&](int32_t m, int32_t lane) { return m == 1 && lane == 1 ? &results : nullptr; };
        std::vector<int32_t> effectsPlayed;
        judge.m_playEffect = [&](int32_t id) { effectsPlayed.push_back(id); };
        for (int32_t j = 150; j <= 320; ++j) judge.EnqueueNote(j, 3, 0.0f);
        std::vector<NoteJudgement> judged;  // the play screen's view of each judged note
        judge.m_judgementListeners.push_back([&judged](const NoteJudgement& j) { judged.push_back(j); });
        luckAnswer = 1;  // the script turns the luck flag on: the pet's sound
        judge.PressLane(1, false, 193.0f, 7000);
        EXPECT_EQ(told, (std::vector<std::pair<size_t, uint32_t>>{{1, 1}, {6, 1}}));
        ASSERT_EQ(judged.size(), 1u);
        EXPECT_EQ((std::vector<uint32_t>{uint32_t(judged[0].lane), uint32_t(judged[0].grade), judged[0].itemValue,
                                         judged[0].specialA, judged[0].extraA, judged[0].extraB, judged[0].specialD,
                                         judged[0].specialB, judged[0].specialC}),
                  (std::vector<uint32_t>{1, 4, 3, 2, 0, 1, 0, 0, 0}));
        EXPECT_EQ(effectsPlayed, std::vector<int32_t>{131});
        EXPECT_EQ(results.events[0], 4u);
        EXPECT_EQ(records[2].bytes[0], 0);
        EXPECT_EQ(records[2].bytes[1], 1);
        const CNoteEftMgr::Slot& sparkle = effects.GetSlot(128);
        EXPECT_EQ(sparkle.active, 1);
        EXPECT_FLOAT_EQ(sparkle.x, 311.0f);
        EXPECT_FLOAT_EQ(sparkle.y, 127.0f);
        bool hitAtLane = false;
        for (int32_t i = 0; i < 100; ++i)
            hitAtLane |= effects.GetSlot(i).active && effects.GetSlot(i).x == 311.0f && effects.GetSlot(i).y == 127.0f;
        EXPECT_TRUE(hitAtLane);
        // The long note's head starts the lane's hold at its position; the release ends it.
        judge.PressLane(1, false, 288.0f, 7100);
        EXPECT_EQ(effects.GetSlot(102).active, 1);
        EXPECT_FLOAT_EQ(effects.GetSlot(102).x, 311.0f);
        judge.ReleaseLane(1, 336.0f, 7200);
        EXPECT_EQ(effects.GetSlot(102).active, 0);
        EXPECT_EQ(judge.m_laneResult[1], 4);
        EXPECT_EQ(judge.m_laneResult[0], -1);
        // The luck flag unchanged: no sound.
        judge.PressLane(1, false, 336.0f, 7300);
        EXPECT_EQ(effectsPlayed.size(), 1u);
    }
    plat::SetTimeSource({});
}

// The script hears the Zantu key mode as input mode 2, but keysounds per press and the grading of
// a long note's tail follow the device: the keyboard has both, the dance mat neither.
TEST(NoteLaneJudge, TheDeviceDecidesKeysoundsAndTailsInEveryRoom) {
    struct DeviceCase {
        int32_t roomKind;
        bool mat;
        int32_t mode;
        bool keysounds, tailGraded;
    };
    const DeviceCase cases[] = {
        {0, false, 1, true, true}, {0, true, 0, false, false}, {2, false, 2, true, true}, {2, true, 2, false, false}};
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "room kind " << c.roomKind << (c.mat ? ", mat" : ", keyboard"));
        LaneJudgeChart chart;
        NoteJudgeRoom room;
        room.roomKind = c.roomKind;
        room.danceMat = c.mat;
        CNoteJudgeBook book;
        book.Reset(room);
        std::vector<int32_t> modes;
        CNoteLaneJudge judge(book, [&](int32_t m, int32_t ch) { return chart.Find(m, ch); },
                             [&modes](int32_t d, uint8_t& luck, int32_t lane, bool b0, bool b1, bool pics, int32_t mode) {
                                 modes.push_back(mode);
                                 return LaneJudgeDemoGrade(d, luck, lane, b0, b1, pics, mode);
                             });
        judge.Reset(room, 3 * 192, 6);
        std::vector<uint32_t> sounds;
        judge.m_playEvent = [&sounds](uint32_t e, int32_t) { sounds.push_back(e); };
        int32_t judged = 0;
        judge.m_listeners.push_back([&judged](int32_t, int32_t) { ++judged; });
        for (int32_t j = 150; j <= 200; ++j) judge.EnqueueNote(j, 3, 0.0f);
        judge.PressLane(0, true, 100.0f, 0);  // nothing queued on lane 0: only its sound
        judge.PressLane(1, true, 192.0f, 0);  // the long note's head on time
        judge.ReleaseLane(1, 290.0f, 0);      // its tail, 2 ticks late
        EXPECT_EQ(modes.front(), c.mode);
        const std::vector<uint32_t> heard = c.keysounds ? std::vector<uint32_t>{0, kLaneJudgeHead} : std::vector<uint32_t>{};
        EXPECT_EQ(sounds, heard);
        EXPECT_EQ(judged, c.tailGraded ? 2 : 1);
        ASSERT_EQ(judge.m_longNotes.size(), 1u);
        EXPECT_EQ(judge.m_longNotes[0].state, c.tailGraded ? 1 : 2);
    }
}
