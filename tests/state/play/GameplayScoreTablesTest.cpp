// The scoring tables of the dance play: the earned-time ratio and factor, the miss milestones,
// the segment report in each of its forms (golden bytes, and as the demo server reads them), the
// segment result's shapes and the standings order.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <limits>
#include <string>
#include <vector>

#include "DemoSegmentScores.h"
#include "scene/Dancer.h"
#include "state/play/GameplayScore.h"

namespace {

// Copies the payload out as a vector, so a mismatch against golden bytes is compared and printed
// byte by byte, and so other cases can edit the bytes freely.
std::vector<uint8_t> ScoreTablePayload(const plat::CMsg& msg) {
    return std::vector<uint8_t>(msg.GetPayload(), msg.GetPayload() + msg.GetPayloadSize());
}

// Builds a new message with the same id and bytes. Reads and appends then work on the copy from
// its first byte, while the const original stays as it was for further use.
plat::CMsg ScoreTableRewound(const plat::CMsg& msg) {
    plat::CMsg copy(msg.GetID());
    copy.WriteData(msg.GetPayload(), msg.GetPayloadSize());
    return copy;
}

}  // namespace

TEST(GameplayScoreTables, GoodRatioAndItsFactor) {
    // The factors are compared exactly and fall in three bands. All good judgements give 1.0, a
    // ratio from 0.9 up to but not including 1 gives 0.9, and anything lower gives 0. The first
    // two counts are the good ones: {5, 4, 0, 1} is 9 of 10 and earns 0.9, while {89, 0, 11, 0} is
    // 0.89 and earns nothing. In the last row one miss among 131071 judgements is enough to lose
    // the full factor.
    const struct {
        std::array<uint16_t, 4> counts;
        float factor;
    } cases[] = {
        {{0, 0, 0, 0}, 1.0f},   // no judgement: full time
        {{10, 0, 0, 0}, 1.0f},  {{6, 4, 0, 0}, 1.0f},
        {{9, 0, 1, 0}, 0.9f},   // nine in ten is the single-precision 0.9
        {{5, 4, 0, 1}, 0.9f},   {{8, 0, 0, 1}, 0.0f},  // 8 of 9
        {{89, 0, 11, 0}, 0.0f}, {{0, 0, 0, 3}, 0.0f},  {{65535, 65535, 0, 1}, 0.9f},
    };
    for (const auto& c : cases) {
        const float r = GameplayGoodRatio(c.counts);
        EXPECT_EQ(GameplayRatioFactor(r), c.factor) << c.counts[0] << "/" << c.counts[1] << "/" << c.counts[2] << "/" << c.counts[3];
    }
    // With no judgements the division would be 0/0, so the ratio itself has to be 1, not just the
    // factor made from it.
    EXPECT_EQ(GameplayGoodRatio({0, 0, 0, 0}), 1.0f);
}

// The marks are 10, 20, 50 and 100 misses, answered as 0 to 3, with -1 for none. A mark counts
// when the total goes from below it to at or above it: 19+2 reaches 21 and crosses 20, so the
// answer is 1. From 9, adding 16 crosses both 10 and 20 and still answers 0. Starting at 10 and
// adding 0 crosses nothing. At life -150 no milestone is given, at -149 it is.
TEST(GameplayScoreTables, MissMilestonesByCrossedMark) {
    const struct {
        uint32_t before, n;
        int32_t life;
        int16_t milestone;
    } cases[] = {
        {9, 1, 1000, 0},     {8, 1, 1000, -1},  {19, 2, 1000, 1},  {9, 16, 1000, 0},  // lowest mark crossed wins
        {9, 41, 1000, 0},    {49, 1, 1000, 2},  {99, 1, 1000, 3},  {100, 5, 1000, -1},
        {10, 0, 1000, -1},   {9, 1, -150, -1},  {9, 1, -149, 0},
    };
    for (const auto& c : cases) {
        CDancer dancer(1, nullptr);
        dancer.missCount = c.before;
        dancer.life = c.life;
        EXPECT_EQ(dancer.AddMisses(c.n), c.milestone) << c.before << "+" << c.n << " at " << c.life;
        // The misses are counted in every case, also when no milestone is answered, as in the row
        // at life -150.
        EXPECT_EQ(dancer.missCount, c.before + c.n);
    }
}

TEST(GameplayScoreTables, StopDanceAndTheRates) {
    CDancer dancer(1, nullptr);
    // Both flags are set, so stopping must clear the queued dance together with the running one,
    // yet count only one finished dance.
    dancer.danceRunning = dancer.danceQueued = 1;
    EXPECT_EQ(dancer.StopDance(), 1);
    EXPECT_EQ(dancer.danceFinished, 1);
    EXPECT_EQ(dancer.danceRunning + dancer.danceQueued, 0);
    EXPECT_EQ(dancer.danceStopped, 1);
    // Stopping a dancer that was not dancing must not credit a finished dance.
    CDancer idle(0, nullptr);
    idle.StopDance();
    EXPECT_EQ(idle.danceFinished, 0);
    // No judgements give an accuracy of 0 here, unlike GameplayGoodRatio, which answers 1 for the
    // same empty state.
    EXPECT_EQ(idle.GetAccuracy(), 0.0f);  // no judgement yet
    idle.bestCount = 3;
    idle.secondCount = 1;
    idle.missCount = 4;
    // Both rates are percentages of all judgements. With 3 best, 1 second and 4 misses the total
    // is 8, so the accuracy is (3+1)/8 = 50 and the perfect rate is 3/8 = 37.5.
    EXPECT_FLOAT_EQ(idle.GetAccuracy(), 50.0f);
    EXPECT_FLOAT_EQ(idle.GetPerfectRate(), 37.5f);
}

TEST(GameplayScoreTables, MeterGainsByDifficulty) {
    EXPECT_EQ(GameplayMeterGains(0), (std::array<int32_t, 4>{6, 4, -10, -50}));
    EXPECT_EQ(GameplayMeterGains(1), (std::array<int32_t, 4>{4, 2, -7, -40}));
    EXPECT_EQ(GameplayMeterGains(2), (std::array<int32_t, 4>{2, 1, -5, -30}));
    // A difficulty outside the table falls back to the row of difficulty 0.
    EXPECT_EQ(GameplayMeterGains(7), GameplayMeterGains(0));
}

// Each form of the report, byte for byte, and as the demo server reads it back.
TEST(GameplayScoreTables, EveryReportFormHasItsBytes) {
    using Form = GameplayReportForm;
    // The variant only picks the message id. The shape tells the reader which form to expect,
    // since it is handed over separately from the payload and has to match what the writer
    // produced.
    struct Case {
        const char* what;
        GameplayReport report;
        uint8_t variant;
        DemoReportShape shape;
        std::vector<uint8_t> golden;
    };
    // Fills the fields that the forms have in common. The trail, the passed flag, the grade and
    // the key type keep their defaults and are set afterwards on the cases that need them.
    auto report = [](Form form, uint32_t first, float value, std::array<uint16_t, 4> counts, int32_t combo, int32_t life,
                     int32_t score) {
        GameplayReport r;
        r.form = form;
        r.first = first;
        r.value = value;
        r.counts = counts;
        r.combo = combo;
        r.life = life;
        r.score = score;
        return r;
    };
    // The common layout is 28 little-endian bytes: the segment at 0, the time as float bits at 4,
    // four 16-bit counts at 8, the combo at 16, the life at 20 and the score at 24. Here 2.0f ends
    // in 0x40, life 640 is 0x0280 and score 1500 is 0x05DC.
    Case segment{"segment", report(Form::Segment, 3, 2.0f, {9, 0, 1, 0}, 12, 640, 1500), 0, {},
                 {3, 0, 0, 0, 0, 0, 0, 0x40, 9, 0, 0, 0, 1, 0, 0, 0, 12, 0, 0, 0, 0x80, 2, 0, 0, 0xDC, 5, 0, 0}};
    // The key room changes the message id and nothing in the payload, so the golden bytes are
    // shared with the plain segment.
    Case keyRoom = segment;
    keyRoom.what = "segment in the key room";
    keyRoom.variant = 2;
    // Five judgements: two trail bytes, the second holding only the fifth entry.
    Case energy{"energy", report(Form::Energy, 0, 1.5f, {3, 0, 1, 1}, 4, 7, 0), 0, {1, 0, 0},
                {0, 0, 0, 0, 0, 0, 0xC0, 0x3F, 3, 0, 0, 0, 1, 0, 1, 0, 4, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0,
                 5, 0, 0, 0, 0x1B, 0x02}};
    // Entries take two bits each, the first in the lowest bits: 3 + (2<<2) + (1<<4) + (0<<6) = 27
    // = 0x1B, and the fifth entry starts the next byte as 0x02. A 32-bit entry count of 5 comes
    // before them.
    energy.report.trail = {3, 2, 1, 0, 2};
    Case checkpoint{"checkpoint", report(Form::Checkpoint, 7, 0, {4, 1, 0, 0}, 5, 30, 200), 0, {0, 3, 0},
                    {7, 0, 0, 0, 1, 0, 0, 0, 4, 0, 1, 0, 0, 0, 0, 0, 5, 0, 0, 0, 30, 0, 0, 0, 200, 0, 0, 0, 4}};
    // In this form the four bytes at offset 4 hold the passed flag as an integer instead of a
    // time, and one grade byte follows the score.
    checkpoint.report.passed = 1;
    checkpoint.report.grade = 4;
    // The life is signed: -150 goes out as 6A FF FF FF. Segment 15 equals the number of segments
    // given to the reader below and is still accepted.
    Case knockOut{"knock-out", report(Form::KnockOut, 15, 0, {0, 0, 0, 2}, 8, -150, 900), 0, {},
                  {15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 8, 0, 0, 0, 0x6A, 0xFF, 0xFF, 0xFF, 0x84, 3, 0, 0}};
    Case knockOut3 = knockOut;
    knockOut3.what = "knock-out of key type 3";
    // The key type is set on the report for the writer and on the shape for the reader. It adds
    // four bytes at the end, and the two sides must agree on them or the length no longer fits.
    knockOut3.report.keyType = 3;
    knockOut3.shape.keyType = 3;
    knockOut3.golden.insert(knockOut3.golden.end(), {0, 0, 0, 0});
    for (const Case& c : {segment, keyRoom, energy, checkpoint, knockOut, knockOut3}) {
        SCOPED_TRACE(c.what);
        const uint16_t id = GameplayReportId(c.variant);
        EXPECT_EQ(id, c.variant == 2 ? 4106 : 4014);
        const plat::CMsg msg = GameplayEncodeReport(c.report, id);
        EXPECT_EQ(ScoreTablePayload(msg), c.golden);
        plat::CMsg read = ScoreTableRewound(msg);
        std::string problem;
        const auto back = DemoReadSegmentReport(read, c.shape, 15, problem);
        // The result is dereferenced from here on, so a refused report has to end the test at this
        // point.
        ASSERT_TRUE(back) << problem;
        EXPECT_EQ(static_cast<int>(back->form), static_cast<int>(c.report.form));
        EXPECT_EQ(back->first, c.report.first);
        EXPECT_EQ(back->counts, c.report.counts);
        EXPECT_EQ(back->combo, c.report.combo);
        EXPECT_EQ(back->life, c.report.life);
        EXPECT_EQ(back->score, c.report.score);
        EXPECT_EQ(back->trail, c.report.trail);
        EXPECT_EQ(back->grade, c.report.grade);
        // A checkpoint sends the passed flag in place of the time, so there is no value to
        // compare.
        if (c.report.form != Form::Checkpoint) {
            EXPECT_EQ(back->value, c.report.value);
        }
    }
}

TEST(GameplayScoreTables, TheDemoServerRefusesDamagedReports) {
    struct Case {
        const char* what;
        std::vector<uint8_t> payload;
        DemoReportShape shape;
    };
    const std::vector<uint8_t> good = ScoreTablePayload(GameplayEncodeReport(GameplayReport{}, 4014));
    // Overwrites bytes at an offset in a copy of the good payload. The length stays the same, so
    // such a case is refused for its content and not for its size.
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> p = good;
        std::copy(bytes.begin(), bytes.end(), p.begin() + static_cast<long>(at));
        return p;
    };
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    std::vector<uint8_t> energy = good;
    // Five entries of two bits need two bytes, so the payload ends one byte before its own count
    // says it should.
    energy.insert(energy.end(), {5, 0, 0, 0, 0});  // five entries in one byte
    std::vector<uint8_t> stray = good;
    // One entry uses bits 0 and 1 only. 0x0C sets bits 2 and 3, which the count does not cover, so
    // the padding must be zero.
    stray.insert(stray.end(), {1, 0, 0, 0, 0x0C});  // bits past the one entry
    // Each case steps just over one limit. Segment 16 is past the 15 of the routine, and segment
    // 15 may not carry a time, here 1.0f. The bytes 0, 0, 0x80, 0xBF are -1.0f. A life starting
    // with 0x69 is -151, one below the -150 that the knock-out report may carry.
    const Case cases[] = {
        {"short", std::vector<uint8_t>(good.begin(), good.end() - 1), {}},
        {"one byte too many", longer, {}},
        {"segment past the routine", with(0, {16}), {}},
        {"time earned past the routine", with(0, {15, 0, 0, 0, 0, 0, 0x80, 0x3F}), {}},
        {"a negative time", with(4, {0, 0, 0x80, 0xBF}), {}},
        {"a life below the floor", with(20, {0x69, 0xFF, 0xFF, 0xFF}), {}},
        {"a trail shorter than its count", energy, {1, 0, 0}},
        {"stray trail bits", stray, {1, 0, 0}},
        {"a checkpoint grade of 9", [&] { auto p = good; p.push_back(9); return p; }(), {0, 3, 0}},
    };
    for (const Case& c : cases) {
        plat::CMsg msg(4014);
        msg.WriteData(c.payload.data(), c.payload.size());
        std::string problem;
        EXPECT_FALSE(DemoReadSegmentReport(msg, c.shape, 15, problem)) << c.what;
        // A refusal has to come with a reason, so that the caller has something to report.
        EXPECT_FALSE(problem.empty()) << c.what;
    }
}

TEST(GameplayScoreTables, TheDemoServerAnswersForThePlayerAndItsGuests) {
    CDemoSegmentScores scores;
    DemoSegmentReport report;
    report.first = 2;
    report.value = 1.8f;
    report.counts = {9, 0, 1, 0};
    report.life = 990;
    // The player's own result comes first, then one for each guest in the order given. With guests
    // 1 and 2 the index in the list is therefore also the seat, which the loop relies on.
    const auto results = scores.Answer(4106, report, 0, {1, 2}, {});
    ASSERT_EQ(results.size(), 3u);
    const GameplayResultShape shape;
    const int32_t own = CDemoSegmentScores::Points(report.counts);
    for (size_t i = 0; i < results.size(); ++i) {
        plat::CMsg msg = ScoreTableRewound(results[i]);
        // The answer to report 4106 has the next id, 4107.
        EXPECT_EQ(results[i].GetID(), 4107);
        GameplaySegmentResult r;
        ASSERT_TRUE(GameplayReadSegmentResult(msg, shape, r));
        EXPECT_EQ(r.seat, i);
        EXPECT_EQ(r.segment, 2u);
        EXPECT_EQ(r.seconds, 1.8f);
        if (i == 0) {
            EXPECT_EQ(r.score, own);
            EXPECT_EQ(r.life, 990);
            EXPECT_EQ(r.counts, report.counts);
        } else {
            // A guest's counts depend only on its seat and the segment, so the test can work them
            // out again and compare.
            EXPECT_EQ(r.counts, CDemoSegmentScores::GuestCounts(static_cast<uint8_t>(i), 2));
        }
    }
    // Scores run on.
    scores.Answer(4014, report, 0, {}, {});
    // Answer adds points on every call, even for a segment already answered. Refusing a repeated
    // segment is the work of Accept, which this test does not call.
    EXPECT_EQ(scores.Score(0), 2 * own);
}

// The demo server holds the player's reports to the song: segments in order and not ahead of
// the song's clock, the last two segments both reporting the count, and no more judgements than
// the chart has. A refused report changes nothing.
TEST(GameplayScoreTables, TheDemoServerHoldsReportsToTheSong) {
    constexpr uint32_t kStart = 10000, kSegmentMs = 2000, kSegments = 15;
    auto report = [](uint32_t first, std::array<uint16_t, 4> counts) {
        DemoSegmentReport r;
        r.first = first;
        r.counts = counts;
        return r;
    };
    struct Step {
        uint32_t first;
        uint32_t nowMs;
        std::array<uint16_t, 4> counts;
        bool accepted;
    };
    // The steps build on each other, so their order matters. The first one lies 1 ms before the
    // start, where an unsigned difference would wrap to a huge elapsed time. A segment may be
    // reported from its own start on: segment 3 begins at 3 * 2000 = 6000, so 5999 is too early.
    // After 4 + 5 = 9 accepted judgements, 20 more would make 29 and are refused, while 19 reach
    // exactly 28.
    const Step steps[] = {
        {0, kStart - 1, {1, 0, 0, 0}, false},          // before the song started
        {0, kStart + 2000, {3, 1, 0, 0}, true},
        {0, kStart + 4000, {1, 0, 0, 0}, false},        // the same segment again
        {3, kStart + 5999, {1, 0, 0, 0}, false},        // segment 3 starts at 6000
        {3, kStart + 8000, {2, 2, 1, 0}, true},         // a skipped segment is no fault
        {2, kStart + 9000, {1, 0, 0, 0}, false},        // back in time
        {12, kStart + 30000, {20, 0, 0, 0}, false},     // 29 judgements: the chart has 28
        {12, kStart + 30000, {19, 0, 0, 0}, true},
        {kSegments, kStart + 32000, {0, 0, 0, 0}, true},
        {kSegments, kStart + 34000, {0, 0, 0, 0}, true},
        {kSegments, kStart + 36000, {0, 0, 0, 0}, false},  // the routine has no third end
        {13, kStart + 36000, {0, 0, 0, 0}, false},         // nothing after the end
    };
    CDemoSegmentScores scores;
    scores.Begin(28, kStart, kSegmentMs);
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "segment " << step.first << " at " << step.nowMs);
        std::string problem;
        EXPECT_EQ(scores.Accept(report(step.first, step.counts), kSegments, step.nowMs, problem), step.accepted);
        // The problem text is filled exactly when a report is refused, and it is fresh for each
        // step so that no earlier reason is carried over.
        EXPECT_EQ(problem.empty(), step.accepted) << problem;
    }
    // Only the accepted reports are in the totals: 3+2+19 = 24 in the first count and 1+2 = 3 in
    // the second.
    EXPECT_EQ(scores.Received(), (std::array<uint32_t, 4>{24, 3, 1, 0}));
    EXPECT_EQ(scores.ReportsAccepted(), 5u);
    // The next round of a match starts again at its first segment, with the chart's judgements.
    scores.NextRound();
    std::string again;
    EXPECT_TRUE(scores.Accept(report(0, {28, 0, 0, 0}), kSegments, kStart + 40000, again)) << again;
    EXPECT_EQ(scores.Received(), (std::array<uint32_t, 4>{52, 3, 1, 0}));
    // A new play starts over; without a start time only the order is held.
    scores.Begin(0);
    std::string problem;
    EXPECT_TRUE(scores.Accept(report(4, {1, 0, 0, 0}), kSegments, 0, problem)) << problem;
    EXPECT_EQ(scores.Received(), (std::array<uint32_t, 4>{1, 0, 0, 0}));
}

// The song result adds up what the reports and the answers carried, seat by seat, ranked by score.
TEST(GameplayScoreTables, TheDemoResultAddsUpTheReportsAndAnswers) {
    CDemoSegmentScores scores;
    scores.Begin(100);
    DemoSegmentReport report;
    std::string problem;
    // Each segment passes through Accept and then Answer, the sequence a live report follows.
    // Begin was given no start time, so the clock value 0 is no obstacle.
    for (uint32_t segment : {0u, 1u}) {
        report.first = segment;
        report.counts = {1, 1, 0, 2};
        report.combo = 2;
        ASSERT_TRUE(scores.Accept(report, 15, 0, problem)) << problem;
        scores.Answer(4014, report, 0, {1, 2}, {});
    }
    const std::vector<SongResultBlock> rows = scores.ResultRows(0, {1, 2});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].seat, 0);
    EXPECT_EQ((std::array<uint32_t, 4>{rows[0].perfect, rows[0].cool, rows[0].bad, rows[0].miss}),
              (std::array<uint32_t, 4>{2, 2, 0, 4}));
    // The best combo is the highest one reported, not a sum: two reports of 2 give 2, not 4.
    EXPECT_EQ(rows[0].bestCombo, 2u);
    EXPECT_EQ(rows[0].score, scores.Score(0));
    // The guests send no reports. Their rows must equal the sum of the counts generated for
    // segments 0 and 1.
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto a = CDemoSegmentScores::GuestCounts(rows[i].seat, 0), b = CDemoSegmentScores::GuestCounts(rows[i].seat, 1);
        EXPECT_EQ(rows[i].perfect, uint32_t(a[0] + b[0]));
        EXPECT_EQ(rows[i].miss, uint32_t(a[3] + b[3]));
        EXPECT_EQ(rows[i].score, scores.Score(rows[i].seat));
    }
    // The rank is one more than the number of rows with a strictly higher score, so equal scores
    // share a rank: 900, 900 and 500 would give 1, 1 and 3.
    for (const SongResultBlock& row : rows) {
        uint8_t better = 1;
        for (const SongResultBlock& other : rows) better += other.score > row.score ? 1 : 0;
        EXPECT_EQ(row.rank, better) << int(row.seat);
    }
}

TEST(GameplayScoreTables, ResultShapesAndDamagedResults) {
    struct Case {
        const char* what;
        GameplayResultShape shape;
        size_t extraBytes;
        int32_t extra;
    };
    // The room kind, sub-mode or key type decides which field, if any, follows the counts. The
    // payload does not name it, so the reader must be given the right shape.
    const Case cases[] = {
        {"ordinary room: ends after the counts", {0, 0, 0}, 0, 0},
        {"wedding room: the combo", {4, 0, 0}, 4, 77},
        {"show-time: the bonus", {0, 1, 0}, 4, -3},
        {"key type 3: the grade", {0, 0, 3}, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::CMsg base(4015);
        // The common part is 25 bytes: seat, segment, time, score, life and four 16-bit counts.
        // The time is written as its raw bits, so it arrives as exactly the same float.
        base << uint8_t{2} << uint32_t{5} << std::bit_cast<uint32_t>(2.5f) << int32_t{1234} << int32_t{-20};
        for (uint16_t n : {uint16_t{1}, uint16_t{2}, uint16_t{3}, uint16_t{4}}) base << n;
        plat::CMsg full = ScoreTableRewound(base);
        if (c.extraBytes == 4) full << c.extra;
        // The grade takes a single byte on the wire but comes back in the same extra field as the
        // 32-bit combo and bonus.
        if (c.extraBytes == 1) full << static_cast<uint8_t>(c.extra);
        GameplaySegmentResult r;
        ASSERT_TRUE(GameplayReadSegmentResult(full, c.shape, r));
        EXPECT_EQ(r.seat, 2);
        EXPECT_EQ(r.segment, 5u);
        EXPECT_EQ(r.seconds, 2.5f);
        EXPECT_EQ(r.score, 1234);
        EXPECT_EQ(r.life, -20);
        EXPECT_EQ(r.counts, (std::array<uint16_t, 4>{1, 2, 3, 4}));
        EXPECT_EQ(r.extra, c.extra);
        // One byte short and one too many are both dropped whole.
        plat::CMsg shorter(4015);
        // Without an extra field the missing byte belongs to the last count, otherwise to the
        // extra field. Both must be refused, so the length has to match the shape exactly.
        shorter.WriteData(full.GetPayload(), full.GetPayloadSize() - 1);
        EXPECT_FALSE(GameplayReadSegmentResult(shorter, c.shape, r));
        plat::CMsg longer = ScoreTableRewound(full);
        longer << uint8_t{0};
        EXPECT_FALSE(GameplayReadSegmentResult(longer, c.shape, r));
    }
}

// The time is a dancer's step budget and a replay record: anything but a finite time at or above
// 0 refuses the whole result, in every shape.
TEST(GameplayScoreTables, AResultWithATimeNoDancerCanDanceIsRefused) {
    // NaN needs its own care because every ordered comparison with it is false, so a plain test
    // for below 0 would let it through. The smallest negative denormal is refused, while -0.0f
    // compares equal to 0 and is read.
    const struct {
        float seconds;
        bool read;
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), false},
        {-std::numeric_limits<float>::quiet_NaN(), false},
        {std::numeric_limits<float>::infinity(), false},
        {-std::numeric_limits<float>::infinity(), false},
        {-0.5f, false},
        {-std::numeric_limits<float>::denorm_min(), false},
        {0.0f, true},
        {-0.0f, true},
        {1.8f, true},
        {std::numeric_limits<float>::max(), true},
    };
    const GameplayResultShape shapes[] = {{0, 0, 0}, {4, 0, 0}, {0, 1, 0}, {0, 0, 3}};
    for (const GameplayResultShape& shape : shapes) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.seconds << " in room variant " << int(shape.roomKind) << ", sub-mode "
                                            << int(shape.subMode) << ", key type " << int(shape.keyType));
            plat::CMsg msg(4015);
            msg << uint8_t{1} << uint32_t{2} << std::bit_cast<uint32_t>(c.seconds) << int32_t{800} << int32_t{900};
            for (uint16_t n : {uint16_t{3}, uint16_t{1}, uint16_t{0}, uint16_t{0}}) msg << n;
            // The ending has to fit the shape. Otherwise the wrong length would refuse the message
            // and the time would never be what is tested.
            if (shape.keyType == 3) msg << uint8_t{4};
            else if (shape.roomKind == 4 || shape.subMode == 1) msg << int32_t{6};
            plat::CMsg read = ScoreTableRewound(msg);
            GameplaySegmentResult r;
            // A marker that no message here carries, which shows whether a refused read wrote to
            // the result.
            r.score = -1;
            EXPECT_EQ(GameplayReadSegmentResult(read, shape, r), c.read);
            EXPECT_EQ(r.score, c.read ? 800 : -1);  // a refused result fills nothing
        }
    }
}

TEST(GameplayScoreTables, StandingsRankUnsignedWithTiesToTheEarlierSlot) {
    // The answer holds a zero-based place for each slot, not a list of slots in order. 500 is in
    // place 2, the first 700 in place 0 and the second in place 1. Slots past the given count get
    // -1.
    EXPECT_EQ(GameplayRankScores({500, 700, 700, 0, 0, 0}, 3), (std::array<int32_t, 6>{2, 0, 1, -1, -1, -1}));
    // A score past 2^31 reads as larger than every positive one.
    EXPECT_EQ(GameplayRankScores({100, -5, 2000000000, 0, 0, 0}, 3), (std::array<int32_t, 6>{2, 0, 1, -1, -1, -1}));
    EXPECT_EQ(GameplayRankScores({0, 0, 0, 0, 0, 0}, 6), (std::array<int32_t, 6>{0, 1, 2, 3, 4, 5}));
    // A count above the six slots is treated as six.
    EXPECT_EQ(GameplayRankScores({1, 2, 3, 4, 5, 6}, 9), (std::array<int32_t, 6>{5, 4, 3, 2, 1, 0}));
    // The first four entries pack to 1 + (2<<2) + (3<<4) + 0 = 57 = 0x39, and the fifth opens a
    // second byte. An empty trail packs to no bytes at all.
    EXPECT_EQ(GameplayPackTrail({1, 2, 3, 0, 3}), (std::vector<uint8_t>{0x39, 0x03}));
    EXPECT_TRUE(GameplayPackTrail({}).empty());
}

TEST(GameplayScoreTables, LevelTasksByTheirRates) {
    struct Case {
        int level;
        int32_t songLevel;
        uint32_t combo, misses;
        float good, perfect;
        uint8_t levelMode;
        bool done;
    };
    // The rows sit on both sides of each limit. Level 3 needs a combo of 50 on a song of level 3,
    // and a combo of 500 does not make up for song level 2. Level 19 allows 20 misses but not 21.
    // Rates are compared without rounding, so 97.9 misses the 98 of level 44 and 99.99 misses the
    // 100 of level 79. Levels 2 and 99 pass with everything at zero.
    const Case cases[] = {
        {2, 0, 0, 0, 0, 0, 0, true},        {99, 0, 0, 0, 0, 0, 0, true},       {3, 3, 50, 0, 0, 0, 0, true},
        {3, 3, 49, 0, 0, 0, 0, false},      {3, 2, 500, 0, 0, 0, 0, false},     {19, 7, 0, 20, 0, 0, 0, true},
        {19, 7, 0, 21, 0, 0, 0, false},     {44, 7, 0, 0, 98, 0, 0, true},      {44, 7, 0, 0, 97.9f, 0, 0, false},
        {49, 8, 0, 0, 0, 90, 0, true},      {79, 9, 0, 0, 100, 0, 7, true},     {79, 9, 0, 0, 99.99f, 0, 7, false},
        {29, 5, 0, 0, 0, 0, 5, true},       {39, 7, 0, 0, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        GameplayLevelTaskInput in;
        in.level = c.level;
        in.songLevel = c.songLevel;
        in.maxCombo = c.combo;
        in.misses = c.misses;
        in.goodRate = c.good;
        in.perfectRate = c.perfect;
        in.levelMode = c.levelMode;
        EXPECT_EQ(GameplayLevelTaskDone(in), c.done) << "level " << c.level;
    }
    // Only the team layout changes between the two checks, so it alone turns the same combo of 50
    // from a failure into a pass.
    GameplayLevelTaskInput team;
    team.level = 5;
    team.maxCombo = 50;
    EXPECT_FALSE(GameplayLevelTaskDone(team));
    team.teamLayout = 1;
    EXPECT_TRUE(GameplayLevelTaskDone(team));
}

TEST(GameplayScoreTables, GenderPairs) {
    const struct {
        int n, m;
        bool set;
        std::array<int32_t, 4> stats;
    } cases[] = {
        {4, 1, true, {3, 0, 0, 2}}, {6, 3, true, {3, 2, 3, 2}}, {1, 1, true, {10, 0, 0, 4}},
        {5, 5, true, {0, 4, 10, 0}}, {3, 0, false, {7, 7, 7, 7}}, {6, 6, false, {7, 7, 7, 7}},
    };
    for (const auto& c : cases) {
        // The array is filled afresh with 7, a value that no successful case expects. Refused
        // pairs such as 3/0 and 6/6 must leave it untouched, while accepted ones must overwrite
        // all four entries, zeros included.
        std::array<int32_t, 4> stats{7, 7, 7, 7};
        EXPECT_EQ(GameplayCountGenderPairs(c.n, c.m, stats), c.set) << c.n << "/" << c.m;
        EXPECT_EQ(stats, c.stats) << c.n << "/" << c.m;
    }
}
