#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "ChartWriter.h"
#include "GameFolder.h"
#include "GlobalRandom.h"
#include "NoteFixture.h"
#include "note/NewNote.h"
#include "note/NoteLaneJudge.h"

namespace {

// Chords, one a measure: only single notes and the pairs and triples the tick map admits are
// candidates for the mirrored key.
ChartIn ReverseChart() {
    ChartIn chart;
    const std::vector<std::vector<uint16_t>> chords = {
        {}, {2, 5}, {3, 4}, {2, 3}, {2, 3, 4}, {2, 3, 4, 5}, {3, 4, 5},
    };
    for (int32_t m = 0; m < int32_t(chords.size()); ++m) {
        chart.packages[0].push_back({m, 9, {ChartEvent(1)}});
        for (uint16_t ch : chords[size_t(m)]) chart.packages[0].push_back({m, ch, {ChartEvent(2), 0}});
    }
    chart.lastMeasure[0] = int32_t(chords.size()) - 1;
    return chart;
}

}  // namespace

TEST(NoteReverse, CandidatesByChannelProductAndTheMirroredQueues) {
    GameFolder folder;
    const NoteSong song = WriteNoteSong(folder, "mirror", ReverseChart());
    ResetGlobalRandom();
    CNewNote note(NoteRoom(2));
    ASSERT_TRUE(note.LoadNote("Music\\mirror.xx", &song.chartInfo)) << note.LastError();
    // Products 10, 12 and 120 give none; 6 gives both notes, 24 channel 2 (24 / 12), 60 channel 5.
    EXPECT_EQ(note.m_reverseCount, 4);
    std::set<std::pair<int32_t, int32_t>> cells;
    for (uint16_t pick : note.m_reversePicks) cells.insert({note.m_noteCells[pick].measure, note.m_noteCells[pick].channel});
    EXPECT_EQ(cells, (std::set<std::pair<int32_t, int32_t>>{{3, 2}, {3, 3}, {4, 2}, {6, 5}}));
    EXPECT_EQ(note.m_tickInfo.at(5 * 192).v[2], 120);
    EXPECT_EQ(note.m_tickInfo.at(4 * 192).v[3], 6);  // note numbers run from 0 in package order

    // Nothing is marked before play; the marks are written once.
    EXPECT_FALSE(note.IsReversed(3 * 192, 3));
    EXPECT_EQ(note.StartPlay(0, 1000), 2);
    note.MarkReversedNotes();
    EXPECT_TRUE(note.IsReversed(3 * 192, 3));
    EXPECT_TRUE(note.IsReversed(6 * 192, 5));
    EXPECT_FALSE(note.IsReversed(4 * 192, 3));

    CNoteLaneJudge* judge = note.LaneJudge();
    std::vector<std::pair<int32_t, int32_t>> heard;  // (lane, grade)
    judge->m_listeners.push_back([&heard](int32_t lane, int32_t grade) { heard.push_back({lane, grade}); });
    const int32_t ahead = note.JudgeWindows()[1];
    judge->EnqueueNote(3 * 192 - ahead, 3, 0.0f);  // lane 1's note waits in lane 2's queue
    judge->EnqueueNote(3 * 192 - ahead, 2, 0.0f);  // lane 0's in lane 3's
    EXPECT_TRUE(judge->m_laneQueues[1].empty());
    ASSERT_EQ(judge->m_laneQueues[2].size(), 1u);
    ASSERT_NE(note.FindNearestNote(2), nullptr);  // the engine looks in the judge's queues
    EXPECT_EQ(note.FindNearestNote(2)->channel, 3);
    ASSERT_EQ(judge->m_laneQueues[3].size(), 1u);
    judge->PressLane(2, false, 3 * 192.0f, 2000);  // the key of lane 2 plays it
    EXPECT_TRUE(judge->m_laneQueues[2].empty());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, 1);  // judged as the note's own lane
    // Lane 3's reversed note leaves lane 0's queue as a miss.
    judge->EnqueueNote(6 * 192 - ahead, 5, 0.0f);
    ASSERT_EQ(judge->m_laneQueues[0].size(), 1u);
    judge->PassTick(6 * 192 + ahead + 1, 5, 0.0f, false, 3000);
    EXPECT_TRUE(judge->m_laneQueues[0].empty());
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], std::make_pair(3, 1));
}

TEST(NoteReverse, FewerCandidatesThanPicksAndOtherKeyTypes) {
    GameFolder folder;
    const NoteSong song = WriteNoteSong(folder, "plain", NoteChart(30));
    CNewNote note(NoteRoom(2));
    note.m_difficulty = 0;
    ASSERT_TRUE(note.LoadNote("Music\\plain.xx", &song.chartInfo));
    // 31 single notes, numbers 0..30: number 0 is no candidate; 20 picks, each note once.
    EXPECT_EQ(note.m_reverseCount, 20);
    std::vector<uint16_t> picks = note.m_reversePicks;
    std::sort(picks.begin(), picks.end());
    EXPECT_EQ(std::adjacent_find(picks.begin(), picks.end()), picks.end());
    EXPECT_GE(picks.front(), 1);
    const NoteSong few = WriteNoteSong(folder, "few", NoteChart(5));
    ASSERT_TRUE(note.LoadNote("Music\\few.xx", &few.chartInfo));
    EXPECT_EQ(note.m_reverseCount, 5);
    CNewNote plain(NoteRoom(0));
    ASSERT_TRUE(plain.LoadNote("Music\\plain.xx", &song.chartInfo));
    EXPECT_EQ(plain.m_reverseCount, 0);
    EXPECT_TRUE(plain.m_tickInfo.empty());
}

// The room's block of reversed notes replaces the own picks until the marks are written: values
// after the end and note numbers no cell holds are dropped; the own block pads with the end.
TEST(NoteReverse, TheRoomsBlockReplacesTheOwnPicksUntilTheyAreMarked) {
    GameFolder folder;
    const NoteSong song = WriteNoteSong(folder, "mirror", ReverseChart());
    CNewNote note(NoteRoom(2));
    ASSERT_TRUE(note.LoadNote("Music\\mirror.xx", &song.chartInfo)) << note.LastError();
    const CNewNote::ReverseBlock own = note.ReverseExchangeBlock();
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(own[size_t(i)], note.m_reversePicks[size_t(i)]) << i;
    for (size_t i = 4; i < own.size(); ++i) EXPECT_EQ(own[i], CNewNote::REVERSE_BLOCK_END) << i;

    const uint16_t pairNote = uint16_t(note.m_tickInfo.at(4 * 192).v[3]);  // measure 4, channel 2
    const uint16_t chordNote = uint16_t(note.m_tickInfo.at(3 * 192).v[4]);  // measure 3, channel 3
    CNewNote::ReverseBlock room;
    room.fill(CNewNote::REVERSE_BLOCK_END);
    room[0] = 900;
    room[1] = pairNote;
    room[3] = chordNote;
    ASSERT_TRUE(note.TakeReverseExchangeBlock(room));
    EXPECT_EQ(note.m_reversePicks, std::vector<uint16_t>{pairNote});
    EXPECT_EQ(note.m_reverseCount, 1);
    EXPECT_EQ(note.ReverseExchangeBlock()[0], pairNote);
    EXPECT_EQ(note.ReverseExchangeBlock()[1], CNewNote::REVERSE_BLOCK_END);

    ASSERT_EQ(note.StartPlay(0, 1000), 2);
    note.MarkReversedNotes();
    EXPECT_TRUE(note.IsReversed(4 * 192, 2));
    EXPECT_FALSE(note.IsReversed(3 * 192, 3));
    // Once marked, a block comes too late.
    room[0] = chordNote;
    EXPECT_FALSE(note.TakeReverseExchangeBlock(room));
    EXPECT_EQ(note.m_reversePicks, std::vector<uint16_t>{pairNote});
    EXPECT_FALSE(note.IsReversed(3 * 192, 3));
}
