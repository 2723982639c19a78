#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "GameFolder.h"
#include "NoteFixture.h"
#include "NoteQuadRecorder.h"
#include "note/NewNote.h"
#include "note/NoteLaneJudge.h"
#include "note/NotePlayfield.h"

namespace {

constexpr uint32_t kStepSkinBase = 1000;

// One engine playing `chart` in `room`, drawing into a recorder with 400 numbered skin pictures.
struct StepRig {
    StepRig(const NoteRoomView& room, const ChartIn& chart)
        : song(WriteNoteSong(folder, "rig", chart, room.keyType >= 3 && room.keyType <= 7 ? ".newGn" : ".gn")),
          engine(room, clock.Get()) {
        loaded = engine.LoadNote("Music\\rig.xx", &song.chartInfo);
        if (loaded) engine.StartPlay(0, 1000);
        CNotePlayfield& f = engine.Playfield();
        f.SetQuadOps(&rec);
        for (uint32_t i = 0; i < 400; ++i) f.m_activeNoteImages.push_back(kStepSkinBase + i);
        f.m_animTime = clock.Now();  // no animation step in these frames
    }
    GameFolder folder;
    NoteSong song;
    NoteTestClock clock{10000};
    CNewNote engine;
    NoteQuadRecorder rec;
    bool loaded = false;
};

}  // namespace

// Four measures: lane 0 notes at ticks 0, 12, 24 and 36 of every measure, a long note on lane 1
// from tick 192 to 288; the down view, so screen rows are the walk's own.
class PlayfieldStep : public ::testing::Test {
protected:
    void SetUp() override {
        ChartIn chart;
        for (int32_t m = 0; m <= 3; ++m) {
            std::vector<uint32_t> lane0(16, 0);
            for (int i = 0; i < 4; ++i) lane0[size_t(i)] = ChartEvent(1);
            chart.packages[0].push_back({m, 2, lane0});
        }
        chart.packages[0].push_back({1, 3, {ChartEvent(2, 2), ChartEvent(2, 3)}});
        const NoteSong song = WriteNoteSong(m_folder, "step", chart);
        NoteRoomView room = NoteRoom(0);
        room.viewMode = 2;
        m_engine = std::make_unique<CNewNote>(room, m_clock.Get());
        ASSERT_TRUE(m_engine->LoadNote("Music\\step.xx", &song.chartInfo));
        m_engine->StartPlay(0, 1000);
        CNotePlayfield& f = m_engine->Playfield();
        f.SetQuadOps(&m_rec);
        for (uint32_t i = 0; i < 400; ++i) f.m_activeNoteImages.push_back(kStepSkinBase + i);
        f.m_animTime = m_clock.Now();  // no animation step in these frames
    }
    // Pictures (as skin indices) drawn by one walk at `position`, with their screen rows.
    std::vector<std::pair<int32_t, float>> Walk(float position) {
        m_rec.calls.clear();
        m_engine->m_position = position;
        m_engine->Playfield().DrawLaneNotes(false);
        std::vector<std::pair<int32_t, float>> drawn;
        for (const NoteQuadCall& c : m_rec.calls) drawn.push_back({int32_t(c.picture - kStepSkinBase), c.y});
        return drawn;
    }
    bool Drew(const std::vector<std::pair<int32_t, float>>& drawn, int32_t index, float y) {
        return std::find(drawn.begin(), drawn.end(), std::make_pair(index, y)) != drawn.end();
    }

    GameFolder m_folder;
    NoteTestClock m_clock{10000};
    NoteQuadRecorder m_rec;
    std::unique_ptr<CNewNote> m_engine;
};

TEST_F(PlayfieldStep, WalkCoversTheScreenAndPicksPicturesByBeatPhase) {
    ASSERT_EQ(m_engine->PlayClock().m_pixelsPerTick, 2);
    ASSERT_EQ(m_engine->JudgeLineY(), 482);  // the down view
    m_engine->m_judgeLineY = 484;
    Walk(300.0f);
    EXPECT_EQ(m_engine->Playfield().m_walkedTicks, 266);  // 242 + 24 ticks
    m_engine->m_judgeLineY = 482;
    const auto drawn = Walk(0.0f);
    // H = -24, y0 = -42: tick t is at row 482 - ((t + 24) x 2 - 42).
    EXPECT_TRUE(Drew(drawn, 0, 476.0f));   // tick 0, phase 0
    EXPECT_TRUE(Drew(drawn, 80, 452.0f));  // tick 12, phase 1
    EXPECT_TRUE(Drew(drawn, 64, 428.0f));  // tick 24, phase 2
    EXPECT_TRUE(Drew(drawn, 80, 404.0f));  // tick 36, phase 3
}

TEST_F(PlayfieldStep, HitNotesVanishMissedOnesScrollOn) {
    CNoteLaneJudge* judge = m_engine->LaneJudge();
    ASSERT_NE(judge, nullptr);
    ASSERT_TRUE(judge->m_laneRecords);
    // What the judge stamps into measure 1's record of lane 0 as the notes are graded.
    const auto stamp = [&](int32_t tick, uint32_t grade) {
        NotePackage* record = judge->m_laneRecords(1, 0);
        ASSERT_NE(record, nullptr);
        record->events.at(size_t(tick / record->Spacing())) = grade;
    };
    stamp(0, 4);   // tick 192: hit
    stamp(12, 1);  // tick 204: missed
    const auto drawn = Walk(192.0f);
    EXPECT_FALSE(Drew(drawn, 0, 476.0f));
    EXPECT_TRUE(Drew(drawn, 80, 452.0f));
    // The bonus mark picks its own picture.
    const NotePackage* p = m_engine->Package(2, 2);
    ASSERT_NE(p, nullptr);
    const int32_t number = p->Value(NoteValue::NoteIndex, 1);
    m_engine->m_noteRecords.assign(m_engine->m_noteRecords.size(), NoteRecord{});
    m_engine->m_noteRecords[size_t(number)].bytes[0] = 1;
    EXPECT_TRUE(Drew(Walk(384.0f), 96, 452.0f));
}

TEST_F(PlayfieldStep, HeldNoteStaysOnTheLineUntilItsTailIsGraded) {
    CNoteLaneJudge* judge = m_engine->LaneJudge();
    CNotePlayfield& f = m_engine->Playfield();
    // Head in view: a record is made and the note scrolls with the chart.
    auto drawn = Walk(150.0f);
    ASSERT_EQ(f.m_longNotes.size(), 1u);
    EXPECT_EQ(f.m_longNotes[0].startTick, 192);
    EXPECT_EQ(f.m_longNotes[0].endTick, 288);
    const float headY = float(482 - ((192 - 126) * 2 - 42 + 0));
    EXPECT_TRUE(Drew(drawn, 36, headY));  // the near end of lane 1
    NoteLongNote hold;
    hold.lane = 1;
    hold.measure = 1;
    hold.startTick = 192;
    hold.endTick = 288;
    hold.state = 2;
    judge->m_longNotes.push_back(hold);
    drawn = Walk(250.0f);
    EXPECT_TRUE(Drew(drawn, 36, 482.0f + 12));  // pinned below the line in the down view
    EXPECT_TRUE(Drew(drawn, 52, float(482 - ((288 - 226) * 2 - 42))));
    judge->m_longNotes.back().state = 1;
    drawn = Walk(260.0f);
    EXPECT_TRUE(f.m_longNotes.empty());
    EXPECT_FALSE(Drew(drawn, 36, 482.0f + 12));
    // A failed one scrolls on grey until it leaves the screen.
    judge->m_longNotes.back().state = 4;
    Walk(150.0f);
    drawn = Walk(230.0f);
    ASSERT_EQ(f.m_longNotes.size(), 1u);
    EXPECT_EQ(f.m_longNotes[0].state, 4);
}

TEST_F(PlayfieldStep, RenderMarksANewPressOnceAndNothingOutsidePlay) {
    CNotePlayfield& f = m_engine->Playfield();
    f.m_lanePressed[2] = 1;
    m_engine->Render(false);
    EXPECT_EQ(f.m_lanePressFlash[2], 1);
    f.m_lanePressFlash[2] = 0;
    m_engine->Render(false);
    EXPECT_EQ(f.m_lanePressFlash[2], 0);
    f.m_lanePressed[2] = 0;
    m_engine->Render(false);
    EXPECT_EQ(f.m_lanePressSeen[2], 0);
    m_engine->m_state = 5;
    m_rec.calls.clear();
    m_engine->Render(false);
    EXPECT_TRUE(m_rec.calls.empty());
}

TEST(PlayfieldStepReverse, ReversedNotesCarryTheirMark) {
    NoteRoomView room = NoteRoom(2);
    room.viewMode = 2;
    StepRig rig(room, NoteChart(80));
    ASSERT_TRUE(rig.loaded);
    CNewNote& engine = rig.engine;
    NoteQuadRecorder& rec = rig.rec;
    CNotePlayfield& f = engine.Playfield();
    engine.MarkReversedNotes();
    ASSERT_FALSE(engine.m_reversePicks.empty());
    // Every measure holds one note; the walk around a reversed one draws its mark, then the note.
    const NoteCell cell = engine.m_noteCells[engine.m_reversePicks[0]];
    const int32_t lane = cell.channel - 2;
    std::set<int32_t> reversedMeasures;
    for (uint16_t pick : engine.m_reversePicks) reversedMeasures.insert(engine.m_noteCells[pick].measure);
    engine.m_position = float(cell.measure * 192 - 96);
    f.DrawLaneNotes(false);
    // The mark (112 + 4 lane + frame) comes first, at the note's own row, then the note.
    bool marked = false;
    int32_t marks = 0;
    for (size_t k = 0; k + 1 < rec.calls.size(); ++k) {
        const int32_t i = int32_t(rec.calls[k].picture - kStepSkinBase);
        const int32_t next = int32_t(rec.calls[k + 1].picture - kStepSkinBase);
        if (i < 112 || i >= 144) continue;
        ++marks;
        EXPECT_EQ(rec.calls[k].y, rec.calls[k + 1].y);
        EXPECT_LT(next, 16);
        if (next / 4 == lane && i - 112 - 4 * lane >= 0 && i - 112 - 4 * lane < 8) marked = true;
    }
    EXPECT_TRUE(marked);
    // A note not picked carries none.
    int32_t plainMeasure = 1;
    while (reversedMeasures.count(plainMeasure) || reversedMeasures.count(plainMeasure - 1) ||
           reversedMeasures.count(plainMeasure + 1))
        ++plainMeasure;
    ASSERT_LE(plainMeasure, 80);
    rec.calls.clear();
    engine.m_position = float(plainMeasure * 192 - 96);
    f.DrawLaneNotes(false);
    ASSERT_FALSE(rec.calls.empty());
    for (const NoteQuadCall& c : rec.calls) EXPECT_LT(int32_t(c.picture - kStepSkinBase), 16);
}

// The Zantu key mode's shields stand one under the other at the board's right edge.
TEST(PlayfieldStepZantu, HeldShieldsAreDrawnDownTheEdge) {
    NoteRoomView room = NoteRoom(0);
    room.roomKind = 2;
    StepRig rig(room, NoteChart(8));
    ASSERT_TRUE(rig.loaded);
    CNewNote& engine = rig.engine;
    NoteQuadRecorder& rec = rig.rec;
    constexpr uint32_t kShield = 7777;
    engine.m_medicinePicture = kShield;
    for (uint8_t shields : {uint8_t(0), uint8_t(3)}) {
        engine.JudgeBook().m_shields = shields;
        rec.calls.clear();
        engine.Render(false);
        const std::vector<NoteQuadCall> drawn = rec.Of(kShield);
        ASSERT_EQ(drawn.size(), size_t(shields));
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].x, 203.0f);
            EXPECT_EQ(drawn[i].y, float(3 + 31 * int32_t(i)));
            EXPECT_EQ(drawn[i].rect.right - drawn[i].rect.left, 28);
            EXPECT_EQ(drawn[i].rect.bottom - drawn[i].rect.top, 28);
            EXPECT_EQ(drawn[i].c0, 0xFFFFFFFFu);
        }
    }
    engine.m_medicinePicture = 0;
}

// On the lean board the plain notes move sideways with the centre board.
TEST(PlayfieldStepLean, PlainNotesTravelWithTheCentreBoard) {
    NoteRoomView room = NoteRoom(7);
    room.roomClass = 4;
    room.viewMode = 2;
    StepRig rig(room, NoteChart(8));
    ASSERT_TRUE(rig.loaded);
    CNewNote& engine = rig.engine;
    NoteQuadRecorder& rec = rig.rec;
    CNotePlayfield& f = engine.Playfield();
    f.m_secondSkinImages = f.m_activeNoteImages;
    auto walk = [&] {
        rec.calls.clear();
        engine.m_position = 192.0f;
        f.DrawLaneNotes(false);
        std::vector<float> xs;
        for (const NoteQuadCall& c : rec.calls) xs.push_back(c.x);
        return xs;
    };
    const std::vector<float> atRest = walk();
    ASSERT_FALSE(atRest.empty());
    f.m_leanCentreX = f.m_leanBaseX + 50.0f;
    const std::vector<float> moved = walk();
    ASSERT_EQ(moved.size(), atRest.size());
    for (size_t i = 0; i < moved.size(); ++i) EXPECT_FLOAT_EQ(moved[i] - atRest[i], 50.0f) << i;
}

// On the lean board the plain notes are drawn at half size; each piece of a held note takes the
// board's full-size draw, the body included.
TEST(PlayfieldStepLean, HeldNotePiecesAreDrawnFullSize) {
    ChartIn chart;
    chart.packages[0].push_back({1, 3, {ChartEvent(2, 2), ChartEvent(2, 3)}});
    chart.packages[0].push_back({2, 2, {ChartEvent(1)}});
    NoteRoomView room = NoteRoom(7);
    room.roomClass = 4;
    room.viewMode = 2;
    StepRig rig(room, chart);
    ASSERT_TRUE(rig.loaded);
    CNotePlayfield& f = rig.engine.Playfield();
    f.m_secondSkinImages = f.m_activeNoteImages;
    rig.engine.m_position = 150.0f;
    f.DrawLaneNotes(false);
    ASSERT_EQ(f.m_longNotes.size(), 1u);
    size_t full = 0, half = 0;
    for (const NoteQuadCall& c : rig.rec.calls) {
        if (c.op == NoteQuadCall::Quad) ++full;
        else if (c.op == NoteQuadCall::Strips && c.m(0, 0) == 0.5f) ++half;
    }
    EXPECT_EQ(full, 3u);  // body, near end, far end
    EXPECT_GE(half, 1u);  // the plain note
    EXPECT_EQ(f.m_boardSpecialDraw, 0);
    EXPECT_EQ(f.m_boardBodyDraw, 0);
}

// The reset event coming into view puts a leaning board back where a play starts, once per event.
TEST(PlayfieldStepLean, TheResetEventReturnsTheBoardToItsStartOnce) {
    NoteRoomView room = NoteRoom(7);
    room.roomClass = 4;
    room.viewMode = 2;
    ChartIn chart;
    chart.packages[0] = {{1, 2, {0, 502}}};  // the reset event at tick 288
    StepRig rig(room, chart);
    ASSERT_TRUE(rig.loaded);
    CNotePlayfield& f = rig.engine.Playfield();
    int32_t resets = 0;
    f.m_leanResetListeners.push_back([&resets](int32_t) { ++resets; });
    auto lean = [&f] {
        f.m_leanPos = 0, f.m_leanTarget = 2, f.m_leanNext = 2, f.m_leanSettled = 0;
        f.m_leanCentreX = 900.0f, f.m_leanPictures = {19, 18, 20};
        f.m_leanHidden = {1, 0, 1}, f.m_leanHideLeft = -10000.0f;
        f.m_leanHidePending = f.m_leanSecondFlag = f.m_leanBusy = f.m_boardZoomOn = 1;
        f.m_boardZoom = -0.5f;
    };
    auto walk = [&](float position) {
        rig.engine.m_position = position;
        f.DrawLaneNotes(false);
    };
    lean();
    walk(0.0f);  // tick 288 still out of view
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(f.m_leanPos, 0);
    walk(192.0f);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ((std::array<int32_t, 4>{f.m_leanPos, f.m_leanTarget, f.m_leanNext, f.m_leanSettled}),
              (std::array<int32_t, 4>{1, 1, 1, 1}));
    EXPECT_EQ(f.m_leanCentreX, f.m_leanBaseX);
    EXPECT_EQ(f.m_leanLeftX, f.m_leanBaseX + 439);
    EXPECT_EQ(f.m_leanPictures, (std::array<int32_t, 3>{18, 19, 20}));
    EXPECT_EQ(f.m_leanHidden, (std::array<int32_t, 3>{}));
    EXPECT_EQ(f.m_leanHideLeft, 0.0f);
    EXPECT_EQ(f.m_leanHidePending + f.m_leanSecondFlag + f.m_leanBusy + f.m_boardZoomOn, 0);
    EXPECT_EQ(f.m_boardZoom, 0.0f);
    EXPECT_TRUE(f.LeanAllowsPress());
    // The same event seen again in the next frames changes nothing the player did since.
    lean();
    walk(200.0f);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(f.m_leanPos, 0);
    // Outside the lean room the value is an ordinary sample.
    NoteRoomView plain = NoteRoom(7);
    plain.viewMode = 2;
    StepRig other(plain, chart);
    ASSERT_TRUE(other.loaded);
    other.engine.Playfield().m_leanPos = 0;
    other.engine.m_position = 192.0f;
    other.engine.Playfield().DrawLaneNotes(false);
    EXPECT_EQ(other.engine.Playfield().m_leanPos, 0);
}

// A held note's near end by skin family: the four-key picture of its group, the six- and
// seven-key plain picture, and over it the seven-key lane line.
TEST(PlayfieldStepLongEnds, SixAndSevenKeysEndHeldNotesWithThePlainPicture) {
    struct EndCase {
        int32_t keyType;
        int32_t nearEnd;  // skin index of lane 1, frame 0
        int32_t line;     // -1: none
    };
    for (const EndCase& c : {EndCase{0, 4 + 32, -1}, EndCase{5, 4, -1}, EndCase{6, 4, 344}}) {
        SCOPED_TRACE(c.keyType);
        ChartIn chart;
        chart.packages[0].push_back({0, 2, {ChartEvent(1)}});
        chart.packages[0].push_back({1, 3, {ChartEvent(2, 2), ChartEvent(2, 3)}});
        chart.packages[0].push_back({2, 2, {ChartEvent(1)}});
        NoteRoomView room = NoteRoom(c.keyType);
        room.viewMode = 2;
        StepRig rig(room, chart);
        ASSERT_TRUE(rig.loaded);
        CNewNote& engine = rig.engine;
        NoteQuadRecorder& rec = rig.rec;
        CNotePlayfield& f = engine.Playfield();
        f.m_animFrame = 0;
        engine.m_position = 150.0f;
        g_noteStretchLevel = 3;  // the view keys' level
        f.DrawLaneNotes(false);
        g_noteStretchLevel = 0;
        ASSERT_EQ(f.m_longNotes.size(), 1u);
        const float nearY = f.m_longNotes[0].headY;
        auto drewAt = [&](int32_t index) {
            for (const NoteQuadCall& call : rec.Of(kStepSkinBase + uint32_t(index)))
                if (call.y == nearY) return true;
            return false;
        };
        EXPECT_TRUE(drewAt(c.nearEnd));
        if (c.line >= 0) {
            EXPECT_TRUE(drewAt(c.line));
            // Only the line is stretched, by the level, about its middle row.
            const std::vector<NoteQuadCall> line = rec.Of(kStepSkinBase + uint32_t(c.line));
            ASSERT_FALSE(line.empty());
            EXPECT_EQ(line[0].op, NoteQuadCall::Strips);
            EXPECT_TRUE(line[0].hasMatrix);
            EXPECT_FLOAT_EQ(line[0].m(1, 1), 3.0f);
            EXPECT_FLOAT_EQ(line[0].m(0, 0), 1.0f);
        } else {
            EXPECT_TRUE(rec.Of(kStepSkinBase + 344).empty());
        }
        EXPECT_EQ(rec.Of(kStepSkinBase + uint32_t(c.nearEnd))[0].op, NoteQuadCall::Quad);
        EXPECT_EQ(f.m_stretchNext, 0);
    }
}

// The speed item: its feature animation runs three seconds, then the scroll speed moves two levels
// for twenty seconds and comes back to what it was.
TEST(PlayfieldStepItems, TheSpeedItemMovesTheScrollSpeedForTwentySeconds) {
    StepRig rig(NoteRoom(0), NoteChart(15));
    ASSERT_TRUE(rig.loaded);
    CNewNote& note = rig.engine;
    CNotePlayClock& clock = note.PlayClock();
    clock.SetScrollSpeed(4);
    // The effect set's feature list of the speed item (an empty list ends at once).
    ASSERT_TRUE(note.Effects()->AddEffectAnim(18, {kStepSkinBase}));
    uint32_t now = rig.clock.Now();
    auto run = [&](uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 20) {
            rig.clock.Set(now += 20);
            note.PlayFrame(now, {});
            note.Render(false);
        }
    };
    note.ShowItemAnimation(0);
    run(2900);
    EXPECT_EQ(clock.GetSpeedLevel(), 4);
    run(300);
    const int32_t level = clock.GetSpeedLevel();
    EXPECT_TRUE(level == 2 || level == 6) << level;
    EXPECT_EQ(clock.m_pixelsPerTick, int32_t(clock.GetSpeed() * 2.0f));
    run(19500);
    EXPECT_EQ(clock.GetSpeedLevel(), level);
    run(600);
    EXPECT_EQ(clock.GetSpeedLevel(), 4);
    EXPECT_EQ(clock.m_pixelsPerTick, 6);
}

// The hundred-step item: once its feature animation ends, the notes flash (opaque, faint,
// invisible, 200 ms each) for a hundred steps, twenty seconds, then are drawn plainly again.
TEST(PlayfieldStepItems, TheHundredStepItemFlashesTheNotesForTwentySeconds) {
    StepRig rig(NoteRoom(0), NoteChart(40));
    ASSERT_TRUE(rig.loaded);
    CNewNote& note = rig.engine;
    ASSERT_TRUE(note.Effects()->AddEffectAnim(19, {kStepSkinBase}));
    uint32_t now = rig.clock.Now();
    std::set<uint32_t> alphas;
    auto run = [&](uint32_t ms) {
        alphas.clear();
        for (uint32_t t = 0; t < ms; t += 20) {
            rig.clock.Set(now += 20);
            note.PlayFrame(now, {});
            rig.rec.calls.clear();
            note.Render(false);
            for (const NoteQuadCall& c : rig.rec.calls)
                if (c.picture >= kStepSkinBase && c.picture < kStepSkinBase + 64) alphas.insert(c.c0 >> 24);
        }
    };
    note.ShowItemAnimation(1);
    run(2900);
    EXPECT_EQ(note.Items().m_stepEffect, 0);
    EXPECT_EQ(alphas, std::set<uint32_t>{0xFF});
    run(1000);
    EXPECT_EQ(note.Items().m_stepEffect, 1);
    EXPECT_EQ(alphas, (std::set<uint32_t>{0xFF, 0x82, 0x00}));
    run(18500);
    EXPECT_EQ(note.Items().m_stepEffect, 1);
    run(1000);
    EXPECT_EQ(note.Items().m_stepEffect, 0);
    EXPECT_EQ(note.Items().m_stepEffectCount, 0);
    run(500);
    EXPECT_EQ(alphas, std::set<uint32_t>{0xFF});
}

// The blink item pulses the notes between red and yellow (no blue); the auto-play item stops it
// and starts its board's fade from the moment its pictures come.
TEST(PlayfieldStepItems, BlinkingNotesLoseTheirBlueUntilTheAutoPlayPicturesCome) {
    StepRig rig(NoteRoom(0), NoteChart(8));
    ASSERT_TRUE(rig.loaded);
    CNewNote& engine = rig.engine;
    auto blues = [&] {
        rig.rec.calls.clear();
        engine.m_position = 96.0f;
        engine.Playfield().DrawLaneNotes(false);
        std::set<uint32_t> out;
        for (const NoteQuadCall& c : rig.rec.calls) out.insert(c.c0 & 0xFFu);
        return out;
    };
    ASSERT_EQ(blues(), std::set<uint32_t>{0xFF});
    engine.SetBlink(true);
    EXPECT_EQ(blues(), std::set<uint32_t>{0});
    rig.clock.Set(rig.clock.Now() + 777);
    engine.UseAutoPlayImages();
    EXPECT_FALSE(engine.Blinking());
    EXPECT_EQ(engine.Playfield().m_autoPlayStart, rig.clock.Now());
}

// Zantu lanes are narrower than the note pictures: a long note's body keeps to its lane's width
// and its head sits 32 pixels above the point it stands for.
TEST(PlayfieldStepLongEnds, ZantuBodiesKeepToTheirLanes) {
    for (int32_t lane : {0, 1, 3}) {
        SCOPED_TRACE(lane);
        ChartIn chart;
        chart.packages[0].push_back({1, uint16_t(2 + lane), {ChartEvent(2, 2), ChartEvent(2, 3)}});
        NoteRoomView room = NoteRoom(0);
        room.roomKind = 2;
        room.viewMode = 2;
        StepRig rig(room, chart);
        ASSERT_TRUE(rig.loaded);
        CNotePlayfield& f = rig.engine.Playfield();
        f.m_animFrame = 0;
        rig.engine.m_position = 150.0f;
        f.DrawLaneNotes(false);
        ASSERT_EQ(f.m_longNotes.size(), 1u);
        const int32_t b = 4 * lane;
        const std::vector<NoteQuadCall> body = rig.rec.Of(kStepSkinBase + uint32_t(b + 16));
        ASSERT_EQ(body.size(), 1u);
        EXPECT_EQ(body[0].rect.right - body[0].rect.left, lane == 1 ? 22 : (lane == 3 ? 32 : 28));
        const std::vector<NoteQuadCall> head = rig.rec.Of(kStepSkinBase + uint32_t(b + 32));
        ASSERT_EQ(head.size(), 1u);
        EXPECT_EQ(head[0].y, f.m_longNotes[0].headY - 32.0f);
    }
}

// A big drum roll is a closed long note; a small one is not.
TEST(PlayfieldStepLongEnds, BigDrumRollsAreClosed) {
    for (uint32_t id : {505u, 507u}) {
        SCOPED_TRACE(id);
        ChartIn chart;
        chart.packages[0].push_back({1, 2, {ChartEvent(id, 2), ChartEvent(id, 3)}});
        NoteRoomView room = NoteRoom(4);
        room.viewMode = 2;
        StepRig rig(room, chart);
        ASSERT_TRUE(rig.loaded);
        CNotePlayfield& f = rig.engine.Playfield();
        rig.engine.m_position = 150.0f;
        f.DrawLaneNotes(false);
        ASSERT_EQ(f.m_longNotes.size(), 1u);
        EXPECT_EQ(f.m_longNotes[0].closed, id >= 507 ? 1 : 0);
    }
}
