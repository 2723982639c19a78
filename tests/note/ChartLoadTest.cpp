/*
 * Builds small charts in memory, damages or extends them, and checks what CNewNote makes of them,
 * from whole loads down to single lookups. A ChartIn becomes either a raw payload for ParseGn or a
 * song file in a GameFolder, which LoadNote or LoadGn then reads. Where LoadGn is called directly,
 * the test first points the engine at the song's chart and music info. Two conventions run through
 * the numbers: a measure has 192 ticks, and channels 2 to 8 are lanes 0 to 6.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ChartWriter.h"
#include "GameFolder.h"
#include "NoteFixture.h"
#include "note/NewNote.h"
#include "system/LittleEndian.h"

namespace {

// The room-wide generator, written out again so the test does not lean on the code under test.
struct ReferenceRand {
    // Unsigned on purpose: the multiplication in Next relies on wrapping modulo 2^32, which would
    // be undefined for a signed type.
    uint32_t state;
    int Next() {
        state = state * 214013u + 2531011u;
        // The shift binds tighter than the mask, so the result is bits 16 to 30 of the state, 0 to
        // 32767.
        return int(state >> 16 & 0x7FFF);
    }
};

// One way to spoil a chart. "chart" edits the description before it is written, "bytes" edits the
// written payload, so the latter can produce sizes and offsets that disagree with the contents.
struct WalkCase {
    const char* name;
    void (*chart)(ChartIn&);
    void (*bytes)(std::vector<uint8_t>&);
    int difficulty = 0;
};

}  // namespace

TEST(ChartLoad, RefusesEveryDamagedWalk) {
    // The do-nothing halves of a case: "none" leaves the payload alone and "keep" the chart.
    // Neither captures anything, so both convert to the plain function pointers of WalkCase.
    auto none = [](std::vector<uint8_t>&) {};
    auto keep = [](ChartIn&) {};
    const std::vector<WalkCase> cases = {
        {"event count 0", [](ChartIn& c) { c.packages[0][0].events.clear(); }, none},
        {"event count above 192", [](ChartIn& c) { c.packages[0][0].events.assign(193, ChartEvent(1)); }, none},
        {"event count not dividing 192", [](ChartIn& c) { c.packages[0][0].events.assign(5, ChartEvent(1)); }, none},
        {"channel above 33", [](ChartIn& c) { c.packages[0][1].channel = 34; }, none},
        {"negative measure", [](ChartIn& c) { c.packages[0][0].measure = -1; }, none},
        {"measure past the last",
         [](ChartIn& c) {
             // The package must lie beyond the chart's own last measure, so both are set here:
             // last 3, package 4.
             c.lastMeasure[0] = 3;
             c.packages[0].back().measure = 4;
         },
         none},
        {"note number past the records",
         [](ChartIn& c) {
             // Adds 4 measures x 6 channels x 192 events = 4608 lane notes, while each package by
             // itself keeps a valid event count and channel.
             for (int m = 0; m <= 3; ++m)
                 for (uint16_t ch = 2; ch <= 7; ++ch) c.packages[0].push_back({m, ch, std::vector<uint32_t>(192, ChartEvent(1))});
         },
         none},
        {"second-bank id 0", [](ChartIn& c) { c.packages[0].push_back({1, 12, {ChartEvent(0, 0, 0, 0, true)}}); }, none},
        {"tempo 0", [](ChartIn& c) { c.bpm = 0.0f; }, none},
        {"negative tempo", [](ChartIn& c) { c.bpm = -120.0f; }, none},
        {"negative tempo change", [](ChartIn& c) { c.packages[0].push_back({1, 1, {ChartFloat(-90.0f)}}); }, none},
        {"measure fraction above 1", [](ChartIn& c) { c.packages[0].push_back({1, 0, {ChartFloat(1.5f)}}); }, none},
        {"negative measure fraction", [](ChartIn& c) { c.packages[0].push_back({1, 0, {ChartFloat(-0.5f)}}); }, none},
        {"difficulty 3", keep, none, 3},
        {"short payload", keep, [](std::vector<uint8_t>& p) { p.erase(p.end() - 3, p.end()); }},
        {"header only", keep, [](std::vector<uint8_t>& p) { p.erase(p.begin() + 299, p.end()); }},
        {"packages past the end", keep, [](std::vector<uint8_t>& p) { StoreLe32(&p[284], uint32_t(p.size() + 8)); }},
        {"package count past the packages", keep, [](std::vector<uint8_t>& p) { StoreLe32(&p[64], 1000); }},
        {"no tag", keep, [](std::vector<uint8_t>& p) { p[4] = 'x'; }},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh chart and a fresh engine for every case, so no damage carries over to the next
        // one.
        ChartIn chart = NoteChart(3);
        c.chart(chart);
        std::vector<uint8_t> payload = WriteChartPayload(chart);
        c.bytes(payload);
        CNewNote engine(NoteRoom());
        // Set on the engine directly, since ParseGn is handed only a name and the bytes.
        engine.m_difficulty = c.difficulty;
        EXPECT_FALSE(engine.ParseGn("Music\\song.gn", payload));
        EXPECT_FALSE(engine.LastError().empty());
        EXPECT_EQ(engine.Package(0, 9), nullptr);  // nothing of a refused chart stays
    }
}

TEST(ChartLoad, MeasureLimitsOfTheLoaders) {
    GameFolder folder;
    // Both sides of the limit: 500 is the last value LoadNote accepts here, 501 the first it
    // refuses.
    for (const auto& [last, good] : std::vector<std::pair<int, bool>>{{500, true}, {501, false}}) {
        const NoteSong song = WriteNoteSong(folder, "long", NoteChart(last), ".gn");
        CNewNote engine(NoteRoom());
        EXPECT_EQ(engine.LoadNote("Music\\long.xx", &song.chartInfo), good) << last;
        if (good) {
            EXPECT_EQ(engine.GetMeasureCount(), 500);
        }
    }
    // LoadGn for key type 6 has a lower limit, 300. It is called without LoadNote, so the two info
    // pointers have to be set by hand before it.
    for (const auto& [last, good] : std::vector<std::pair<int, bool>>{{300, true}, {301, false}}) {
        const NoteSong song = WriteNoteSong(folder, "six", NoteChart(last), ".gn");
        CNewNote engine(NoteRoom(6));
        engine.m_chartInfo = &song.chartInfo;
        engine.m_musicInfo = &song.musicInfo;
        EXPECT_EQ(engine.LoadGn("Music\\six.xx"), good) << last;
        // Checked for the refused chart as well: the path with its extension replaced must be
        // stored even when the load fails.
        EXPECT_EQ(engine.m_chartPath, "Music\\six.gn");
    }
}

TEST(ChartLoad, KeyModesOfTheRoomReadTheNewChart) {
    GameFolder folder;
    ChartIn chart = NoteChart(2);
    chart.tag = "GN";
    const NoteSong song = WriteNoteSong(folder, "song", chart, ".newGn");
    CNewNote plain(NoteRoom(0));
    EXPECT_FALSE(plain.LoadNote("Music\\song.xx", &song.chartInfo));  // "song.gn" is not there
    CNewNote six(NoteRoom(5));
    EXPECT_TRUE(six.LoadNote("Music\\song.xx", &song.chartInfo));
    EXPECT_EQ(six.m_chartPath, "Music\\song.newGn");
    EXPECT_EQ(six.GetNoteCount(), 3);
}

TEST(ChartLoad, EventsSpreadEvenlyOverTheMeasure) {
    ChartIn chart = NoteChart(1);
    chart.packages[0].push_back({1, 10, {ChartEvent(1)}});
    chart.packages[0].push_back({1, 11, std::vector<uint32_t>(4, ChartEvent(2))});
    chart.packages[0].push_back({1, 12, std::vector<uint32_t>(192, ChartEvent(3))});
    CNewNote engine(NoteRoom());
    // ParseGn stops at the missing music; the packages are read by then, so load through LoadNote.
    GameFolder folder;
    const NoteSong song = WriteNoteSong(folder, "grid", chart);
    ASSERT_TRUE(engine.LoadNote("Music\\grid.xx", &song.chartInfo));
    // Measure 1 starts at tick 192, and PlayChannelEvent takes the position counted from the start
    // of the song, not from the measure.
    const int base = 192;
    struct TickCase {
        int channel, tick, played;
    };
    // With n events in a package, event i falls on tick i * 192 / n. One event plays at tick 0
    // only, four play at 0, 48, 96 and 144 (so 50 is silent), and 192 play on every tick. Channel
    // 13 has no package and answers 0.
    for (const TickCase& t : std::vector<TickCase>{{10, 0, 1}, {10, 1, 0}, {10, 96, 0}, {11, 0, 1}, {11, 48, 1},
                                                    {11, 96, 1}, {11, 144, 1}, {11, 50, 0}, {12, 0, 1}, {12, 1, 1},
                                                    {12, 191, 1}, {13, 0, 0}}) {
        EXPECT_EQ(engine.PlayChannelEvent(1, t.channel, base + t.tick), t.played) << t.channel << " " << t.tick;
    }
    // A position before the song starts plays nothing.
    EXPECT_EQ(engine.PlayChannelEvent(1, 11, -1), 0);
    // Lane notes are numbered in package order; background events are not.
    EXPECT_EQ(engine.Package(0, 2)->Value(NoteValue::NoteIndex, 0), 0);
    EXPECT_EQ(engine.Package(1, 3)->Value(NoteValue::NoteIndex, 0), 1);
    EXPECT_EQ(engine.Package(1, 12)->Value(NoteValue::NoteIndex, 5), 0);
}

TEST(ChartLoad, MusicStartMarkerAndKindThreeStop) {
    CNewNote engine(NoteRoom());
    // An event of value 0 is an empty slot and answers 0. The next line shows that id 0 with the
    // second-bank flag is not empty.
    EXPECT_EQ(engine.PlayNoteSound(ChartEvent(0), 3), 0);
    EXPECT_EQ(engine.PlayNoteSound(ChartEvent(0, 0, 0, 0, true), 12), 1);
    EXPECT_EQ(engine.PlayNoteSound(ChartEvent(5, 3), 3), 1);
    // Neither the second-bank id 0 nor the kind 3 event may set the marker; second-bank id 1000 on
    // channel 12 does so below.
    EXPECT_EQ(engine.m_musicMarker, 0);
    EXPECT_EQ(engine.PlayNoteSound(ChartEvent(1000, 0, 0, 0, true), 12), 1);
    EXPECT_EQ(engine.m_musicMarker, 1);
}

TEST(ChartLoad, LaneOptionsOneAndSixteen) {
    GameFolder folder;
    ChartIn chart;
    // Each package carries its original channel as the note id, so after the lanes are reordered
    // the id still tells where a package came from.
    for (uint16_t ch = 2; ch <= 8; ++ch) chart.packages[0].push_back({0, ch, {ChartEvent(ch)}});
    const NoteSong song = WriteNoteSong(folder, "lanes", chart);
    struct OptionCase {
        int keyType, option;
        std::vector<uint16_t> expected;  // empty: from the reference generator
    };
    const int32_t seed = 987654;
    // Option 1 mirrors lanes 0 to 3 for key type 0 and leaves 4 to 6 in place; for key type 6 it
    // mirrors all seven.
    for (const OptionCase& c : std::vector<OptionCase>{{0, 1, {3, 2, 1, 0, 4, 5, 6}},
                                                       {6, 1, {6, 5, 4, 3, 2, 1, 0}},
                                                       {0, 0, {0, 1, 2, 3, 4, 5, 6}},
                                                       {0, 16, {}},
                                                       {6, 16, {}}}) {
        SCOPED_TRACE(testing::Message() << "key type " << c.keyType << " option " << c.option);
        std::vector<uint16_t> expected = c.expected;
        if (expected.empty()) {
            expected = {0, 1, 2, 3, 4, 5, 6};
            ReferenceRand r{uint32_t(seed)};
            if (c.keyType == 6) {
                // Three passes over the seven lanes, one draw per swap. The number and order of
                // draws must match the engine's, or all later swaps differ. With this seed the
                // first draw is 14037, and 14037 % 7 = 2, so lanes 2 and 0 change places first.
                for (int i = 0; i < 21; ++i) std::swap(expected[size_t(r.Next() % 7)], expected[size_t(i % 7)]);
            } else {
                // Only lanes 0 to 3 take part, with one draw each. The first draw, 14037 % 4 = 1,
                // swaps lanes 1 and 0.
                for (int j = 0; j < 4; ++j) std::swap(expected[size_t(r.Next() % 4)], expected[size_t(j)]);
            }
        }
        NoteRoomView room = NoteRoom(c.keyType);
        room.laneOption = c.option;
        room.roomSeed = seed;
        CNewNote engine(room);
        // Key type 6 reads "newGn"; write that too.
        if (c.keyType == 6) WriteNoteSong(folder, "lanes", chart, ".newGn");
        const NoteSong& used = song;
        ASSERT_TRUE(engine.LoadNote("Music\\lanes.xx", &used.chartInfo));
        for (uint16_t j = 0; j < 7; ++j) {
            EXPECT_EQ(engine.m_laneOrder[j], expected[j]) << j;
            // m_laneOrder maps a lane of the file to the lane it is played on. Mirrored for key
            // type 0, file lane 0 goes to lane 3, so the package found at channel 5 holds id 2.
            const NotePackage* p = engine.Package(0, expected[j] + 2);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->events[0], ChartEvent(uint32_t(j + 2)));
            EXPECT_NE(engine.LaneTrack(0, expected[j]), nullptr);
        }
    }
}

TEST(ChartLoad, NearestNoteKeepsTheEarlierOnTiesAndNeverAnEnd) {
    CNewNote engine(NoteRoom());
    // The tick is counted within the measure, so measure 1, tick 16 is position 208. Kind 3 makes
    // the record the end of a long note.
    auto note = [](uint16_t measure, uint16_t tick, uint32_t kind) {
        PendingNote n;
        n.measure = measure;
        n.channel = 2;
        n.tick = tick;
        n.event = int32_t(ChartEvent(1, kind));
        return n;
    };
    std::vector<PendingNote>& lane = engine.m_laneQueues[0];
    EXPECT_EQ(engine.FindNearestNote(0), nullptr);
    // The truncation decides the tie below: from 200.7 the notes at 192 and 208 would be 8.7 and
    // 7.3 away and the later one would win.
    engine.m_position = 200.7f;  // truncated to 200
    lane = {note(0, 0, 0), note(1, 0, 0), note(1, 16, 0)};  // distances 200, 8, 8
    EXPECT_EQ(engine.FindNearestNote(0), &lane[1]);
    lane = {note(1, 4, 3), note(1, 10, 0)};  // a nearer end is passed over
    EXPECT_EQ(engine.FindNearestNote(0), &lane[1]);
    // The end lies exactly at 200, distance 0, and the plain note at 384, distance 184, so the
    // note never replaces it and the answer is null.
    lane = {note(1, 8, 3), note(2, 0, 0)};  // the first record, an end, stays the candidate
    EXPECT_EQ(engine.FindNearestNote(0), nullptr);
}

TEST(ChartLoad, LongNoteSpans) {
    GameFolder folder;
    ChartIn chart = NoteChart(3);
    // Four events are 48 ticks apart: the start (kind 2) is at tick 0 and its end (kind 3) at tick
    // 96.
    chart.packages[0].push_back({0, 3, {ChartEvent(1, 2), 0, ChartEvent(1, 3), 0}});
    // A hold across the bar line: it starts at tick 144 of measure 1 and ends at tick 96 of
    // measure 2, giving 48 ticks to the bar line plus 96 after it.
    chart.packages[0].push_back({1, 4, {0, 0, 0, ChartEvent(1, 2)}});
    chart.packages[0].push_back({2, 4, {0, ChartEvent(1, 3)}});
    const NoteSong song = WriteNoteSong(folder, "long", chart);
    CNewNote engine(NoteRoom());
    ASSERT_TRUE(engine.LoadNote("Music\\long.xx", &song.chartInfo));
    // Starting at -1 shows that the call writes both results, even when they are 0.
    int32_t lead = -1, span = -1;
    engine.LongNoteSpan(0, 3, 0, ChartEvent(1, 2), lead, span);
    EXPECT_EQ(lead, 0);
    EXPECT_EQ(span, 96);
    engine.LongNoteSpan(1, 4, 144, ChartEvent(1, 2), lead, span);
    EXPECT_EQ(lead, 0);
    EXPECT_EQ(span, 48 + 96);
    engine.LongNoteSpan(0, 7, 0, ChartEvent(1, 2), lead, span);  // no end anywhere
    EXPECT_EQ(lead, 0);
    EXPECT_EQ(span, 0);
}

TEST(ChartLoad, MeasureRunShuffleKeepsLaneSixAndEveryPackage) {
    ChartIn chart;
    for (int m = 0; m <= 5; ++m)
        for (uint16_t ch = 2; ch <= 8; ++ch) chart.packages[0].push_back({m, ch, {ChartEvent(uint32_t(m * 10 + ch))}});
    // A hold on the file's lane 2 from measure 2 into measure 3 keeps those two measures together.
    chart.packages[0][2 * 7 + 2].events[0] |= 2u << 24;
    // Seven packages a measure make index 3 * 7 + 2 the channel 4 package of measure 3. The kind
    // sits from bit 24 up, so the id in the low 12 bits stays readable for the checks below.
    chart.packages[0][3 * 7 + 2].events[0] |= 3u << 24;
    GameFolder folder;
    const NoteSong song = WriteNoteSong(folder, "shuffle", chart);
    NoteRoomView room = NoteRoom(6);
    room.roomSeed = 4242;
    CNewNote engine(room);
    engine.m_laneOption = 256;
    engine.m_chartInfo = &song.chartInfo;
    engine.m_musicInfo = &song.musicInfo;
    ASSERT_TRUE(engine.LoadGn("Music\\shuffle.xx"));
    bool moved = false;
    for (int m = 0; m <= 5; ++m) {
        // The id is measure * 10 + channel, so lane six of measure 2 must still hold 28.
        EXPECT_EQ(engine.Package(m, 8)->events[0] & 0xFFF, uint32_t(m * 10 + 8)) << m;
        std::vector<uint32_t> ids;
        for (int ch = 2; ch <= 8; ++ch) {
            const NotePackage* p = engine.Package(m, ch);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->channel, ch);
            EXPECT_NE(engine.LaneTrack(m, ch - 2), nullptr);
            ids.push_back(p->events[0] & 0xFFF);
            // The last digit of an id is its original channel; one that differs from the channel
            // it now sits on proves a move. Without this, a load that shuffled nothing would pass.
            moved = moved || (p->events[0] & 0xFFF) % 10 != uint32_t(ch) % 10;
        }
        std::sort(ids.begin(), ids.end());
        // All seven ids of the measure must be among the seven found, so packages change lanes but
        // none is lost, doubled or taken from another measure. The sort above is what
        // binary_search requires.
        for (int ch = 2; ch <= 8; ++ch) EXPECT_TRUE(std::binary_search(ids.begin(), ids.end(), uint32_t(m * 10 + ch)));
    }
    EXPECT_TRUE(moved);
}
