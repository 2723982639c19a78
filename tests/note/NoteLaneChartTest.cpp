// The 3D note lane's own read of a chart: which notes become nodes, their numbers, places and
// texture sets, long notes paired with their starts, and damaged charts refused whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChartWriter.h"
#include "note/ChartData.h"
#include "note/NoteLaneChart.h"
#include "note/NotePackage.h"
#include "system/LittleEndian.h"

namespace {

// The payload is freed on return while the tests go on reading out, so the reader must copy what
// it keeps and hold no pointers into the bytes.
NoteLaneRead LaneRead(const ChartIn& chart, const NoteLaneParams& params, NoteLaneChart& out) {
    const std::vector<uint8_t> payload = WriteChartPayload(chart);
    return ReadNoteLaneChart(payload.data(), payload.size(), params, out);
}

// Lane 0 (channel 2): a note on the beat and one on the eighth; lane 1: a long note over two
// quarters; channel 6 and the tempo channel carry events that make no node.
ChartIn LaneChart() {
    // An event's tick is its index x 192 / event count, as 3 x 192 / 4 = 144. A damage case below
    // picks the second package by index, so the order of this list matters.
    ChartIn c;
    c.packages[0] = {
        {0, 1, {ChartFloat(150.0f)}},
        {0, 2, {ChartEvent(1), 0, 0, ChartEvent(2)}},  // ticks 0 and 144
        {0, 6, {ChartEvent(3), ChartEvent(3)}},
        {1, 3, {ChartEvent(4, 2), 0, ChartEvent(4, 3), 0}},  // start at 0, end at 96
        {1, 2, {0, 0, 0, 0, 0, 0, 0, 0, ChartEvent(5), 0, 0, 0, 0, 0, 0, 0}},  // tick 96
    };
    return c;
}

}  // namespace

// Ticks off the 12-tick grid round down: 64 / 12 gives 5, mod 4 is 1, so set C; 128 / 12 gives 10,
// mod 4 is 2, so B although 128 is no eighth.
TEST(NoteLaneChart, TextureSetFollowsThePlaceInTheBeat) {
    // (tick / 12) mod 4: 0 the beat, 2 the eighth, 1 and 3 the sixteenths and triplets.
    const std::vector<std::pair<int32_t, NoteLaneTexSet>> cases = {
        {0, NoteLaneTexSet::A},  {48, NoteLaneTexSet::A}, {96, NoteLaneTexSet::A}, {24, NoteLaneTexSet::B},
        {72, NoteLaneTexSet::B}, {12, NoteLaneTexSet::C}, {36, NoteLaneTexSet::C}, {64, NoteLaneTexSet::C},
        {128, NoteLaneTexSet::B},
    };
    for (const auto& [tick, set] : cases) EXPECT_EQ(NoteLaneTexSetOf(tick), set) << tick;
}

TEST(NoteLaneChart, NodesInChartOrderWithTheirPlaces) {
    NoteLaneParams params;
    params.speed = 1.5f;
    // Speed and scale both differ from 1 so that a misplaced factor shows: the speed stretches y0
    // and the length, the scale divides the length only.
    params.noteScale = 1.1f;
    NoteLaneChart chart;
    ASSERT_EQ(LaneRead(LaneChart(), params, chart), NoteLaneRead::Ok);
    // Channel 6 lies past the lane limit: no node and no number.
    ASSERT_EQ(chart.items.size(), 5u);
    const NoteLaneItem& beat = chart.items[0];
    EXPECT_EQ(beat.kind, NoteLaneItem::Note);
    EXPECT_EQ(beat.id, 0);
    EXPECT_EQ(beat.lane, 0);
    EXPECT_EQ(beat.tick, 0);
    EXPECT_EQ(beat.texSet, NoteLaneTexSet::A);
    const NoteLaneItem& late = chart.items[1];
    EXPECT_EQ(late.id, 1);
    EXPECT_EQ(late.tick, 144);
    EXPECT_EQ(late.eventIndex, 3);
    EXPECT_FLOAT_EQ(late.y0, -144.0f * 1.5f * 0.8f);
    const NoteLaneItem& start = chart.items[2];
    EXPECT_EQ(start.id, 2);
    EXPECT_EQ(start.lane, 1);
    EXPECT_EQ(NoteEventKind(uint32_t(start.event)), 2u);
    const NoteLaneItem& body = chart.items[3];
    EXPECT_EQ(body.kind, NoteLaneItem::LongBody);
    EXPECT_EQ(body.id, 3);
    EXPECT_EQ(body.link, 2);
    EXPECT_EQ(body.tick, 96);
    // The start lies at y = -230.4 and the end at -345.6; the span of 115.2 divided by the scale
    // leaves about 104.7.
    EXPECT_FLOAT_EQ(body.length, (start.y0 - body.y0) / 1.1f);
    EXPECT_FLOAT_EQ(body.length, 96.0f * 1.5f * 0.8f / 1.1f);
    EXPECT_EQ(chart.items[4].id, 4);
    EXPECT_EQ(chart.items[4].measure, 1);
    // The long note's span, for the engine's hold records.
    ASSERT_EQ(chart.holds.size(), 1u);
    EXPECT_EQ(chart.holds[0].lane, 1);
    // Holds count ticks from the start of the song, items from the start of their measure: the
    // same end is 288 here and 96 in the body.
    EXPECT_EQ(chart.holds[0].start, 192);
    EXPECT_EQ(chart.holds[0].end, 192 + 96);
}

TEST(NoteLaneChart, PlacesKeepTheFractionAndTheSSetAddsCompanions) {
    ChartIn c;
    c.packages[0] = {{2, 4, {0, ChartEvent(1), ChartEvent(1, 2)}}, {2, 4, {ChartEvent(1, 3)}}};
    NoteLaneParams params;
    // Each note or long start now gets a companion placed before it, but a body gets none: two
    // pairs and one body make the five items.
    params.sSet = true;
    NoteLaneChart chart;
    ASSERT_EQ(LaneRead(c, params, chart), NoteLaneRead::Ok);
    // Three events a measure: tick 64 by integer division, the place 2 x 192 + 64 exactly.
    ASSERT_EQ(chart.items.size(), 5u);
    EXPECT_EQ(chart.items[0].kind, NoteLaneItem::Companion);
    EXPECT_EQ(chart.items[1].kind, NoteLaneItem::Note);
    EXPECT_EQ(chart.items[1].tick, 64);
    EXPECT_EQ(chart.items[1].texSet, NoteLaneTexSet::C);
    EXPECT_FLOAT_EQ(chart.items[1].y0, -(384.0f + 64.0f) * 0.8f);
    EXPECT_EQ(chart.items[3].tick, 128);
    EXPECT_EQ(chart.items[4].kind, NoteLaneItem::LongBody);
    // The link is the start's number, not its index: the start is number 1 but sits at index 3.
    // Pairing follows package order, since this body's tick 0 comes before its start's 128.
    EXPECT_EQ(chart.items[4].link, 1);
    EXPECT_TRUE(chart.holds.empty());  // the "s" set keeps no hold list
}

TEST(NoteLaneChart, ABodyWithoutAStartMakesNothingButKeepsItsNumber) {
    ChartIn c;
    c.packages[0] = {{0, 5, {ChartEvent(1, 3), ChartEvent(1)}}};
    NoteLaneChart chart;
    ASSERT_EQ(LaneRead(c, NoteLaneParams{}, chart), NoteLaneRead::Ok);
    ASSERT_EQ(chart.items.size(), 1u);
    // The dropped body has used up number 0, so a number can't serve as an index into items.
    EXPECT_EQ(chart.items[0].id, 1);
    EXPECT_EQ(chart.items[0].lane, 3);
}

TEST(NoteLaneChart, RefusesDamagedChartsWhole) {
    struct DamageCase {
        const char* what;
        // Runs before the chart is written, while the bytes edit runs on the finished payload.
        // Both are plain function pointers, so the lambdas may not capture anything.
        void (*chart)(ChartIn&);
        void (*bytes)(std::vector<uint8_t>&);
        NoteLaneRead result;
    };
    auto none = [](std::vector<uint8_t>&) {};
    auto keep = [](ChartIn&) {};
    // The byte edits rely on fixed payload positions: 52 for the measure count, 64 for the package
    // count, 284 for a package offset. If the layout moves, these cases damage other fields.
    const std::vector<DamageCase> cases = {
        {"wrong tag", [](ChartIn& c) { c.tag = "xx"; }, none, NoteLaneRead::BadTag},
        {"501 measures", [](ChartIn& c) { c.lastMeasure[0] = 501; }, none, NoteLaneRead::TooManyMeasures},
        {"short header", keep, [](std::vector<uint8_t>& b) { b.resize(200); }, NoteLaneRead::Damaged},
        {"package offset past the end", keep, [](std::vector<uint8_t>& b) { StoreLe32(&b[284], 1u << 30); },
         NoteLaneRead::Damaged},
        {"more packages than bytes", keep, [](std::vector<uint8_t>& b) { StoreLe32(&b[64], 1000); },
         NoteLaneRead::Damaged},
        {"events past the end", keep, [](std::vector<uint8_t>& b) { b.erase(b.end() - 4, b.end()); }, NoteLaneRead::Damaged},
        {"event count above 192", [](ChartIn& c) { c.packages[0][1].events.assign(193, ChartEvent(1)); }, none,
         NoteLaneRead::Damaged},
        {"measure past the last",
         [](ChartIn& c) {
             c.lastMeasure[0] = 1;
             c.packages[0].push_back({2, 2, {ChartEvent(1)}});
         },
         none, NoteLaneRead::Damaged},
        {"negative measure count", keep, [](std::vector<uint8_t>& b) { StoreLe32(&b[52], uint32_t(-5)); },
         NoteLaneRead::Damaged},
    };
    for (const DamageCase& d : cases) {
        SCOPED_TRACE(d.what);
        ChartIn c = LaneChart();
        d.chart(c);
        std::vector<uint8_t> payload = WriteChartPayload(c);
        d.bytes(payload);
        NoteLaneChart chart;
        // Leftover items make the last check mean something: a reader that failed without clearing
        // its output would leave these three behind.
        chart.items.resize(3);
        EXPECT_EQ(ReadNoteLaneChart(payload.data(), payload.size(), NoteLaneParams{}, chart), d.result);
        EXPECT_TRUE(chart.items.empty());
    }
}

TEST(NoteLaneChart, PackageArraysByChannel) {
    CNotePackage empty;
    EXPECT_FALSE(empty.AllocEvents());
    EXPECT_FALSE(empty.HasEvents());
    CNotePackage tempo;
    tempo.channel = 1;
    tempo.eventCount = 4;
    ASSERT_TRUE(tempo.AllocEvents());
    EXPECT_EQ(tempo.m_events, std::vector<int32_t>(4, 0));
    // The tempo channel gets the event array alone; lane channel 2 below also gets the further
    // arrays, each with one entry per event.
    EXPECT_FALSE(tempo.HasFurther(0));
    CNotePackage lane;
    lane.channel = 2;
    lane.eventCount = 8;
    ASSERT_TRUE(lane.AllocEvents());
    for (int k = 0; k < CNotePackage::FURTHER_ARRAYS; ++k) EXPECT_EQ(lane.m_further[size_t(k)].size(), 8u);
    lane.FreeEvents();
    EXPECT_FALSE(lane.HasEvents());
    EXPECT_FALSE(lane.HasFurther(6));
    EXPECT_EQ(lane.tables[2][191], 0);
}

TEST(NoteLaneChart, ChartPathFromTheSongName) {
    EXPECT_EQ(NoteLaneChartPath("music\\song01.gm"), "music\\song01.gn");
    // The last two characters are replaced whatever they are, so the length stays 255. One
    // character more and the answer is an empty path.
    EXPECT_EQ(NoteLaneChartPath(std::string(255, 'a')), std::string(253, 'a') + "gn");
    EXPECT_EQ(NoteLaneChartPath(std::string(256, 'a')), "");
}
