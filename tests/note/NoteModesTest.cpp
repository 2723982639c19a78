#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "ChartWriter.h"
#include "GameFolder.h"
#include "NoteFixture.h"
#include "note/NewNote.h"
#include "note/NoteGemRows.h"
#include "note/NoteLaneJudge.h"

namespace {

// `measures` measures of four plain notes, one on each of lanes 0..3.
ChartIn ModesFourNoteChart(int32_t measures) {
    ChartIn chart;
    for (int32_t m = 0; m < measures; ++m) {
        chart.packages[0].push_back({m, 9, {ChartEvent(1)}});
        for (uint16_t ch = 2; ch <= 5; ++ch) chart.packages[0].push_back({m, ch, {ChartEvent(ch), 0, 0, 0}});
    }
    return chart;
}

struct ModesLoad {
    GameFolder folder;
    std::unique_ptr<CNewNote> note;

    bool Load(const NoteRoomView& room, const ChartIn& chart, const char* ending = ".gn") {
        const NoteSong song = WriteNoteSong(folder, "modes", chart, ending);
        note = std::make_unique<CNewNote>(room);
        note->m_difficulty = 0;
        return note->LoadNote("Music\\modes.xx", &song.chartInfo);
    }
};

}  // namespace

TEST(NoteModes, DrumPadsByEvent) {
    ChartIn chart;
    chart.packages[0].push_back({0, 2,
                                 {ChartEvent(510, 2), ChartEvent(505, 2), ChartEvent(5, 2), ChartEvent(506, 2), 3u,
                                  ChartEvent(7, 3), ChartEvent(508, 2), 0}});
    ModesLoad load;
    ASSERT_TRUE(load.Load(NoteRoom(4), chart, ".newGn")) << load.note->LastError();
    const NotePackage* p = load.note->Package(0, 2);
    ASSERT_NE(p, nullptr);
    struct Row {
        size_t place;
        int32_t pad, big;
    };
    for (const Row& row : {Row{0, 2, 1}, Row{1, 0, 0}, Row{2, 0, 0}, Row{3, 2, 0}, Row{4, 2, 0}, Row{5, 0, 0},
                           Row{6, 0, 1}}) {
        EXPECT_EQ(p->Value(NoteValue::DrumPad, row.place), row.pad) << row.place;
        EXPECT_EQ(p->Value(NoteValue::DrumBig, row.place), row.big) << row.place;
    }
    EXPECT_EQ(p->Value(NoteValue::NoteIndex, 6), 6);  // every drum event takes a number
}

TEST(NoteModes, MoveUpTrimAndNumbering) {
    ChartIn chart;
    std::vector<uint32_t> full;
    for (uint32_t k = 0; k < 8; ++k) full.push_back(ChartEvent(1 + k, k % 2 ? 2 : 0, 3));
    std::vector<uint32_t> noStep = full;
    noStep[6] = 0;
    chart.packages[0] = {{0, 2, full}, {0, 8, full}, {1, 3, full}, {1, 8, noStep}, {2, 4, full}};
    ModesLoad load;
    ASSERT_TRUE(load.Load(NoteRoom(3), chart, ".newGn")) << load.note->LastError();
    const CNewNote& note = *load.note;
    const NotePackage* lane = note.Package(0, 2);
    const NotePackage* step = note.Package(0, 8);
    ASSERT_NE(lane, nullptr);
    ASSERT_NE(step, nullptr);
    for (size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(lane->events[k], k < 6 ? (full[k] & 0xFFFFFFu) : 0u) << k;
        EXPECT_EQ(step->events[k], full[k] & 0xFFFFFFu) << k;  // the step lane keeps its whole measure
    }
    // Numbers run over what stays, from 0: six on the lane, then eight on the step lane.
    EXPECT_EQ(lane->Value(NoteValue::NoteIndex, 0), 0);
    EXPECT_EQ(lane->Value(NoteValue::NoteIndex, 5), 5);
    EXPECT_EQ(step->Value(NoteValue::NoteIndex, 7), 13);
    // Measure 1's step lane is empty at three quarters: its lane packages go; measure 2 has none.
    EXPECT_EQ(note.Package(1, 3), nullptr);
    EXPECT_EQ(note.Package(1, 8), nullptr);
    EXPECT_EQ(note.LaneTrack(1, 1), nullptr);
    EXPECT_EQ(note.Package(2, 4), nullptr);
}

TEST(NoteModes, GemColoursKeepTheCountsEven) {
    for (const int32_t measures : {30, 5}) {
        NoteRoomView room = NoteRoom(0);
        room.playMode = 8;
        ModesLoad load;
        ASSERT_TRUE(load.Load(room, ModesFourNoteChart(measures)));
        const CNewNote& note = *load.note;
        std::vector<int32_t> colours;
        for (int32_t m = 0; m < measures; ++m) {
            for (int32_t ch = 2; ch <= 5; ++ch) {
                const NotePackage* p = note.Package(m, ch);
                ASSERT_NE(p, nullptr);
                const int32_t c = p->Value(NoteValue::ItemValue, 0);
                EXPECT_EQ(note.m_noteRecords[size_t(p->Value(NoteValue::NoteIndex, 0))].bytes[9], c);
                if (c) colours.push_back(c);
            }
        }
        // 120 notes: groups of 6, every fifth gem a bomb; 20 notes: no bomb rhythm at all.
        if (measures == 30) {
            ASSERT_EQ(colours.size(), 20u);
        } else {
            ASSERT_GE(colours.size(), 3u);  // one a group of six, by where the phase falls
            ASSERT_LE(colours.size(), 4u);
        }
        int32_t counts[5] = {};
        for (size_t k = 0; k < colours.size(); ++k) {
            ++counts[colours[k]];
            if (measures == 30) {
                EXPECT_EQ(colours[k] == 4, (k + 1) % 5 == 0) << k;
            }
        }
        if (measures == 5) {
            EXPECT_EQ(counts[4], 0);
        }
        const int32_t most = std::max({counts[1], counts[2], counts[3]});
        const int32_t least = std::min({counts[1], counts[2], counts[3]});
        EXPECT_LE(most - least, 1);
        // The same seed deals the same colours on every client.
        ModesLoad again;
        ASSERT_TRUE(again.Load(room, ModesFourNoteChart(measures)));
        for (int32_t m = 0; m < measures; ++m)
            EXPECT_EQ(again.note->Package(m, 2)->Value(NoteValue::ItemValue, 0),
                      note.Package(m, 2)->Value(NoteValue::ItemValue, 0));
    }
}

TEST(NoteModes, ItemPetAndSpecialNotes) {
    NoteRoomView room = NoteRoom(0);
    room.playMode = 5;
    room.itemCount = 3;  // the third window (measures 16..23) is empty
    ModesLoad items;
    ASSERT_TRUE(items.Load(room, ModesFourNoteChart(16)));
    std::map<int32_t, int32_t> itemMeasure;
    for (int32_t m = 0; m < 16; ++m)
        for (int32_t ch = 2; ch <= 5; ++ch)
            if (int32_t v = items.note->Package(m, ch)->Value(NoteValue::ItemValue, 0)) itemMeasure[v] = m;
    ASSERT_EQ(itemMeasure.size(), 2u);
    EXPECT_LT(itemMeasure[1], 8);
    EXPECT_GE(itemMeasure[2], 8);

    // Three notes: set A may take one note twice; set C, which passes over A's and B's notes
    // too, picks each at most once and stops.
    ChartIn three;
    three.packages[0] = {{0, 2, {ChartEvent(1), 0}}, {1, 3, {ChartEvent(2), 0}}, {2, 4, {ChartEvent(3), 0}}};
    room = NoteRoom(0);
    room.specialCounts = {5, 0, 0};
    ModesLoad setA;
    ASSERT_TRUE(setA.Load(room, three));
    EXPECT_EQ(setA.note->m_specialSlots[0].size(), 5u);
    room.specialCounts = {0, 0, 5};
    room.settingsValue = 3;
    room.specialD = 1;
    ModesLoad special;
    ASSERT_TRUE(special.Load(room, three));
    const CNewNote& note = *special.note;
    ASSERT_EQ(note.m_specialSlots[2].size(), 3u);
    EXPECT_EQ(std::set<int32_t>(note.m_specialSlots[2].begin(), note.m_specialSlots[2].end()).size(), 3u);
    for (int32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(note.m_noteRecords[size_t(n)].bytes[5], 1);
        EXPECT_EQ(note.m_noteRecords[size_t(n)].bytes[7], 0);  // no note is left for the extra one
    }
    for (int32_t slot : note.m_specialSlots[2]) {
        const NotePackage* p = note.Package(slot / CHART_CHANNELS, slot % CHART_CHANNELS);
        ASSERT_NE(p, nullptr);
        EXPECT_GE(p->Value(NoteValue::SpecialC, 0), 1);
    }
    // With one set only, the extra note goes to a note outside it.
    room.specialCounts = {0, 0, 2};
    ModesLoad extra;
    ASSERT_TRUE(extra.Load(room, three));
    int32_t extras = 0;
    for (int32_t n = 0; n < 3; ++n) {
        const NoteRecord& r = extra.note->m_noteRecords[size_t(n)];
        extras += r.bytes[7];
        if (r.bytes[7]) {
            EXPECT_EQ(r.bytes[5], 0);
        }
    }
    EXPECT_EQ(extras, 1);
}

TEST(NoteModes, PerMeasureShuffleKeepsLongNotesTogether) {
    ChartIn chart;
    for (int32_t m = 0; m < 12; ++m) {
        chart.packages[0].push_back({m, 9, {ChartEvent(1)}});
        chart.packages[0].push_back({m, 2, {ChartEvent(1), 0, 0, 0}});
        chart.packages[0].push_back({m, 3, {0, ChartEvent(2), 0, 0}});
    }
    // A long note from measure 4 into measure 5 on lane 2.
    chart.packages[0].push_back({4, 4, {0, 0, ChartEvent(3, 2), 0}});
    chart.packages[0].push_back({5, 4, {ChartEvent(3, 3), 0, 0, 0}});
    NoteRoomView room = NoteRoom(0);
    room.laneOption = 256;
    room.roomSeed = 99;
    ModesLoad load;
    ASSERT_TRUE(load.Load(room, chart));
    const CNewNote& note = *load.note;
    int32_t startLane = -1, endLane = -1;
    std::set<int32_t> lanesOfFirst;
    for (int32_t m = 0; m < 12; ++m) {
        int32_t events = 0;
        for (int32_t lane = 0; lane < CHART_LANES; ++lane) {
            const NotePackage* p = note.Package(m, lane + 2);
            EXPECT_EQ(p != nullptr, note.LaneTrack(m, lane) != nullptr);
            if (!p) continue;
            EXPECT_EQ(p->channel, lane + 2);
            for (uint32_t e : p->events) {
                if (!e) continue;
                ++events;
                if (NoteEventKind(e) == 2) startLane = lane;
                if (NoteEventKind(e) == 3) endLane = lane;
                if (NoteEventId(e) == 1) lanesOfFirst.insert(lane);
            }
        }
        EXPECT_EQ(events, m == 4 || m == 5 ? 3 : 2) << m;
    }
    EXPECT_NE(startLane, -1);
    EXPECT_EQ(startLane, endLane);
    EXPECT_GT(lanesOfFirst.size(), 1u);  // the measures do not all share one arrangement
}

TEST(NoteModes, ThePassesReachTheJudges) {
    // Drum: the pads dealt at load sort the notes into the pad lists the engine's presses judge.
    ChartIn twoPads;
    twoPads.packages[0].push_back({0, 2, {2u, 0, 3u, 0}});  // pads 1 and 2
    ModesLoad load;
    ASSERT_TRUE(load.Load(NoteRoom(4), twoPads, ".newGn"));
    CNewNote& note = *load.note;
    ASSERT_EQ(note.StartPlay(0, 1000), 2);
    CNoteLaneJudge* judge = note.LaneJudge();
    std::vector<int32_t> grades;
    judge->m_drumGrade = [&grades](int32_t d, uint8_t&, bool) {
        grades.push_back(d);
        return 4;
    };
    const int32_t ahead = note.JudgeWindows()[1];
    judge->EnqueueNote(0 - ahead, 2, 0.0f);
    judge->EnqueueNote(96 - ahead, 2, 0.0f);
    EXPECT_EQ(judge->m_laneQueues[1].size(), 1u);
    EXPECT_EQ(judge->m_laneQueues[2].size(), 1u);
    ASSERT_TRUE(note.m_drumPress);
    note.m_drumPress(2, 94.0f, false);
    EXPECT_EQ(grades, std::vector<int32_t>{2});
    EXPECT_TRUE(judge->m_laneQueues[2].empty());
    EXPECT_EQ(note.JudgeBook().m_judgeCounts[0], 1);

    // Gem battle: a gem note hit well drops its colour into the lane's row.
    NoteRoomView room = NoteRoom(0);
    room.playMode = 8;
    ModesLoad gems;
    ASSERT_TRUE(gems.Load(room, ModesFourNoteChart(30)));
    ASSERT_EQ(gems.note->StartPlay(0, 1000), 2);
    gems.note->Gems().AddGarbageGem(1, 2);
    NoteJudgeRecord charges;
    charges.charges[0] = 2;
    gems.note->LaneJudge()->ApplyJudgement(4, 1, 0, &charges);
    EXPECT_TRUE(gems.note->Gems().Row(1).empty());
    gems.note->LaneJudge()->ApplyJudgement(1, 0, 0, nullptr);
    EXPECT_EQ(gems.note->Gems().Row(0).size(), 1u);
}
