#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "AudioFixtures.h"
#include "GameFolder.h"
#include "NoteFixture.h"
#include "NoteQuadRecorder.h"
#include "note/NewNote.h"
#include "note/NoteEftMgr.h"
#include "note/NotePlayfield.h"
#include "sound/SoundPlayer.h"

TEST(NotePlayRoom, ThePetsLuckComesFromTheRoomWhenPlayStarts) {
    struct LuckCase {
        uint32_t pet;
        int32_t level;
        int32_t channelGroup;
        int32_t playMode;
        uint8_t petLuck;
        int32_t chance;
    };
    const LuckCase cases[] = {
        {1000009, 12, 0, 0, 1, 9},   {1000003, 54, 0, 0, 1, 25}, {1000310, 0, 0, 0, 1, 5},
        {1000009, 55, 0, 0, 1, -1},  {1000001, 12, 0, 0, 1, -1}, {0, 0, 0, 0, 1, -1},
        {1000009, 12, 5, 0, 1, -1},  {1000009, 12, 0, 6, 1, -1}, {1000009, 12, 0, 0, 0, -1},
    };
    for (const LuckCase& c : cases) {
        NoteTestClock clock;
        NoteRoomView room = NoteRoom(0);
        room.petItem = c.pet;
        room.petLevel = c.level;
        room.channelGroup = c.channelGroup;
        room.playMode = c.playMode;
        CNewNote note(room, clock.Get());
        note.m_petLuck = c.petLuck;
        ASSERT_EQ(note.StartPlay(0, 1000), 2);
        EXPECT_EQ(note.PlayClock().m_luckChance, c.chance) << c.pet << " " << c.level;
        EXPECT_EQ(note.m_petItem, c.pet);  // the pet's sound marks a lucky save
    }
}

TEST(NotePlayRoom, TheFeatureSwitchesLetTheirChargesThrough) {
    for (int on = 0; on < 2; ++on) {
        NoteTestClock clock;
        NoteRoomView room = NoteRoom(0);
        room.featureSwitches = {on != 0, on != 0, on != 0};
        CNewNote note(room, clock.Get());
        ASSERT_EQ(note.StartPlay(0, 1000), 2);
        std::vector<size_t> told;
        for (size_t i = 0; i < 7; ++i)
            note.JudgeBook().m_chargeLists[i].push_back([&told, i](uint32_t*) { told.push_back(i); });
        NoteJudgeRecord good;
        good.grade = 3;
        good.charges = {1, 1, 1, 1, 1, 1, 1};
        note.JudgeBook().ApplyHooks(0, good);
        const std::vector<size_t> expected = on ? std::vector<size_t>{1, 2, 3, 4, 5, 6} : std::vector<size_t>{1, 2, 3};
        EXPECT_EQ(told, expected) << on;
    }
}

TEST(NotePlayRoom, EveryNewTickTellsTheSoundPlayerTheMeasure) {
    SoundWorld world;
    NoteTestClock clock(5000);
    CNewNote note(NoteRoom(0), clock.Get());
    ASSERT_EQ(note.StartPlay(0, 5000), 2);
    note.Playfield().m_currentMeasure = 3;  // the frame step's measure
    uint32_t now = 5000;
    for (int i = 0; i < 40 && note.Effects()->State() != CNoteEftMgr::STATE_PLAY; ++i) {
        clock.Set(now += 16);
        note.PlayFrame(now, {});
    }
    ASSERT_EQ(note.Effects()->State(), CNoteEftMgr::STATE_PLAY);
    EXPECT_EQ(world.player->m_currentMeasure, 0);  // the chart has not moved yet
    for (int i = 0; i < 3; ++i) {
        clock.Set(now += 16);
        note.PlayFrame(now, {});
    }
    EXPECT_EQ(world.player->m_currentMeasure, 3);
}

namespace {

NoteRoomView NoteLeanRoom() {
    NoteRoomView room = NoteRoom(7);
    room.roomClass = 4;  // the lean room
    return room;
}

// A lean-room engine that has loaded `chart` and started, noting what its lean listeners hear.
struct NoteLeanPlay {
    explicit NoteLeanPlay(const ChartIn& chart)
        : song(WriteNoteSong(folder, "lean", chart, ".newGn")), note(NoteLeanRoom(), clock.Get()) {
        note.Playfield().m_leanListeners.push_back([this](int32_t v) { told.push_back(v); });
        started = note.LoadNote("Music\\lean.xx", &song.chartInfo) && note.StartPlay(0, 1000) == 2;
    }
    GameFolder folder;
    NoteSong song;
    NoteTestClock clock;
    CNewNote note;
    std::vector<int32_t> told;
    bool started = false;
};

}  // namespace

TEST(NotePlayRoom, ALeanEventMovesTheLanesAndPressesWaitUntilTheBoardFollows) {
    ChartIn chart;
    chart.packages[0] = {{1, 2, {0, 501}},                                          // the lean event at 288
                         {2, 4, {ChartEvent(1), 0, 0, 0}},                          // lane 2 at 384
                         {3, 4, {ChartEvent(2, 2), 0, ChartEvent(2, 3), 0}}};  // lane 2 held 576..672
    NoteLeanPlay play(chart);
    ASSERT_TRUE(play.started) << play.note.LastError();
    CNewNote& note = play.note;
    CNotePlayfield& f = note.Playfield();
    const std::vector<int32_t>& told = play.told;
    CNoteLaneJudge& judge = *note.LaneJudge();
    std::vector<int32_t> heard;
    judge.m_listeners.push_back([&heard](int32_t lane, int32_t) { heard.push_back(lane); });
    const int32_t ahead = note.JudgeWindows()[1];
    // The event passing the judgement line moves the lanes to the target drawn ahead.
    f.ApplyLeanTurn(0, true, false);
    const int32_t target = f.m_leanNext;
    judge.PassTick(288 + ahead + 1, 2, 0.0f, false, 1100);
    EXPECT_EQ(f.m_leanTarget, target);
    EXPECT_EQ(f.m_leanSettled, 0);
    EXPECT_EQ(told, std::vector<int32_t>{8});
    // A press counts for nothing while the board stands elsewhere: the note stays queued.
    judge.EnqueueNote(384 - ahead, 4, 0.0f);
    judge.PressLane(2, false, 384.0f, 1200);
    EXPECT_EQ(judge.m_laneQueues[2].size(), 1u);
    EXPECT_TRUE(heard.empty());
    // The shift keys steer the board; once it stands on the target the press is judged.
    note.m_leanCommand(target == 0 ? 7 : 8);
    EXPECT_EQ(f.m_boardZoomOn, 1);
    f.ApplyLeanTurn(target == 0 ? 7 : 8, false, true);
    EXPECT_EQ(f.m_leanSettled, 1);
    judge.PressLane(2, false, 384.0f, 1300);
    EXPECT_TRUE(judge.m_laneQueues[2].empty());
    EXPECT_EQ(heard, std::vector<int32_t>{2});
    // Hit effects follow the board's shift from its resting place.
    f.m_leanCentreX += 40.0f;
    judge.EnqueueNote(576 - ahead, 4, 0.0f);
    judge.PressLane(2, false, 576.0f, 1400);
    bool held = false;
    for (int32_t i = 100; i < 110; ++i) {
        const CNoteEftMgr::Slot& slot = note.Effects()->GetSlot(i);
        if (slot.active) held = slot.x == note.m_laneXY[2].x + 40.0f;
    }
    EXPECT_TRUE(held);
}

TEST(NotePlayRoom, OtherRoomsLeaveThePressesAndTheLaneEventsAlone) {
    NoteTestClock clock;
    CNewNote note(NoteRoom(7), clock.Get());  // key type 7 outside the lean room
    ASSERT_EQ(note.StartPlay(0, 1000), 2);
    EXPECT_FALSE(note.LaneJudge()->m_pressAllowed);
    EXPECT_FALSE(note.LaneJudge()->m_leanEvent);
    EXPECT_FALSE(note.m_leanCommand);
}

// The lean event's turn sound (the lean listeners' 8) and its press lock come only when the board
// has to move: an event whose target the board already stands on (its draw ahead skipped, as
// within six seconds of the last) leaves the presses free.
TEST(NotePlayRoom, ALeanEventOnTheBoardsOwnPlaceNeitherSoundsNorLocks) {
    struct LeanEventCase {
        const char* what;
        bool drawAhead;
        std::vector<int32_t> told;
        int32_t settled;
        bool pressAllowed;
    };
    const std::vector<LeanEventCase> cases = {
        {"a new target drawn ahead", true, {8}, 0, false},
        {"the target the board stands on", false, {}, 1, true},
    };
    for (const LeanEventCase& c : cases) {
        SCOPED_TRACE(c.what);
        ChartIn chart;
        chart.packages[0] = {{1, 2, {0, 501}}};  // the lean event at 288
        NoteLeanPlay play(chart);
        ASSERT_TRUE(play.started) << play.note.LastError();
        CNewNote& note = play.note;
        CNotePlayfield& f = note.Playfield();
        if (c.drawAhead) f.ApplyLeanTurn(0, true, false);
        else f.m_leanNext = f.m_leanPos;
        note.LaneJudge()->PassTick(288 + note.JudgeWindows()[1] + 1, 2, 0.0f, false, 1100);
        EXPECT_EQ(play.told, c.told);
        EXPECT_EQ(f.m_leanSettled, c.settled);
        EXPECT_EQ(f.LeanAllowsPress(), c.pressAllowed);
    }
}
