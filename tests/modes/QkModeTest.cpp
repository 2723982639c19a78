#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "NetTestUtil.h"
#include "QkModeFixture.h"
#include "ScriptedPeer.h"
#include "system/InstanceMgr.h"

namespace {

// The base rules' inner state, for the level and free-style cases.
class QkNormalProbe : public CQkModeNormal {
public:
    using CQkMode::m_armed;
    using CQkMode::m_freeStyleKindB;
    using CQkMode::m_freeStylePoints;
    using CQkMode::m_gaugeTo;
    using CQkMode::m_pendingRest;
    using CQkMode::m_verdictAtLevel;
};

QkModeRig::Maker QkProbe() {
    return [] { return std::make_unique<QkNormalProbe>(); };
}

QkNormalProbe& QkProbeOf(QkModeRig& rig) { return static_cast<QkNormalProbe&>(*rig.mode); }

// Frames of `step` ms while the next one would stay before `t`: the frame after them is the first
// to see a key stamped `t`.
void QkRunBefore(QkModeRig& rig, uint32_t t, uint32_t step) {
    while (rig.clock.Now() + step < t) rig.Frame(step);
}

std::vector<QkReport> QkReports(const QkModeRig& rig) {
    std::vector<QkReport> out;
    for (const plat::CMsg& m : rig.sent)
        if (m.GetID() == CQkMode::MSG_PLAY) out.push_back(QkReadReport(m));
    return out;
}

}  // namespace

TEST(QkModeClock, BarIndexHalfBarAndFraction) {
    QkModeRig rig(0);
    rig.StartSong();
    CQkMode& m = *rig.mode;
    const uint32_t start = rig.mode->m_musicStart;
    EXPECT_FLOAT_EQ(m.GetBarMs(), 2000.0f);
    struct Case {
        uint32_t pos;
        int32_t bar, half;
    };
    for (const Case& c : {Case{2999, 2, 1}, Case{3000, 2, 2}, Case{1000, 1, 1}, Case{4000, 3, 2}}) {
        EXPECT_EQ(m.BarIndexAt(start + c.pos, c.pos, 120.0f, start, 0.0f), c.bar) << c.pos;
        EXPECT_EQ(m.BarIndexAt(start + c.pos, c.pos, 120.0f, start, 0.5f), c.half) << c.pos;
    }
    EXPECT_EQ(m.BarIndexAt(start - 1, 500, 120.0f, start, 0.0f), 1);  // before the start
    // Position 0 and the last half second of the music count on the clock.
    EXPECT_EQ(m.BarIndexAt(start + 6000, 0, 120.0f, start, 0.0f), 4);
    EXPECT_EQ(m.BarIndexAt(start + 6000, rig.sound.length - 100, 120.0f, start, 0.0f), 4);
    EXPECT_FLOAT_EQ(m.BarFractionAt(start + 3000, 3000, 120.0f, start, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(m.BarFractionAt(start + 4500, 4500, 120.0f, start, 0.25f), 0.0f);
    EXPECT_EQ(rig.sound.opened, "QKMusic\\qkdemo.ogg");
}

TEST(QkModeClock, SongsWithoutTempoOrFromOutsideTheFolderAreRefused) {
    QkModeRig rig(0);
    EXPECT_FALSE(rig.mode->StartSong(QkDemoSong(0.0f)));
    EXPECT_FALSE(rig.mode->StartMusic(DemoArrowSong::NUMBER));  // not in the (empty) song list
    CArrowSongEntry escape = QkDemoSong();
    std::memcpy(&escape.m_bytes[MusicRow::NAME], "..\\x", 5);
    EXPECT_FALSE(rig.mode->StartSong(escape));
    EXPECT_EQ(rig.mode->m_musicStart, 0u);
    EXPECT_TRUE(rig.sound.opened.empty());
    rig.Frame();  // no bar of endless length: nothing runs
    EXPECT_EQ(rig.mode->GetBar(), 0);
}

TEST(QkModeClock, AStuckChannelStillRisesAndAStrayOneIsMoved) {
    QkModeRig rig(0);
    rig.StartSong();
    rig.RunTo(rig.At(5000));
    EXPECT_EQ(rig.mode->m_musicPos, 5000u);
    rig.sound.stuck = 5000;
    for (uint32_t pos = 5020; pos <= 5400; pos += 20) {
        rig.Frame();
        EXPECT_EQ(rig.mode->m_musicPos, pos);
    }
    EXPECT_TRUE(rig.sound.moves.empty());
    // A channel that jumps back: the position creeps on by 1 ms a frame.
    rig.sound.stuck = 5200;
    rig.Frame();
    EXPECT_EQ(rig.mode->m_musicPos, 5401u);
    rig.Frame();
    EXPECT_EQ(rig.mode->m_musicPos, 5402u);
    // More than a beat (500 ms) from the clock: the channel is moved to the clock.
    rig.sound.stuck = 4900;
    rig.Frame();
    ASSERT_EQ(rig.sound.moves.size(), 1u);
    EXPECT_EQ(rig.sound.moves[0], 5460u);
    rig.Frame();
    EXPECT_EQ(rig.mode->m_musicPos, 5480u);
}

TEST(QkModePress, TwoPressesInOnePollJudgeTheEarlierOnly) {
    QkModeRig rig(0);
    rig.StartSong();
    rig.RunTo(rig.At(9500));
    rig.TypeTarget(rig.At(9490));
    rig.RunTo(rig.At(9980));
    rig.Key(57, rig.At(9990));
    rig.Key(57, rig.At(9995));
    rig.Frame();
    rig.RunTo(rig.At(10800));
    const std::vector<QkReport> reports = QkReports(rig);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].halfBar, 5);
    EXPECT_EQ(reports[0].grade, 0);  // 10 ms before the boundary
    EXPECT_EQ(reports[0].levelAfter, 2);
}

TEST(QkModePress, OneJudgementPerWindowAndNoneInRestBars) {
    QkModeRig rig(0);
    rig.StartSong();
    rig.RunTo(rig.At(9900));
    rig.Key(57, rig.At(9910));
    rig.RunTo(rig.At(10300));
    ASSERT_EQ(QkReports(rig).size(), 1u);
    rig.Key(57, rig.At(10310));  // after the judgement, before the next middle
    rig.RunTo(rig.At(11940));
    EXPECT_EQ(QkReports(rig).size(), 1u);
    rig.Key(57, rig.At(11950));  // after the middle: judged
    rig.Key(57, rig.At(12050));  // in the same poll, later in the window: lost
    rig.RunTo(rig.At(12100));
    ASSERT_EQ(QkReports(rig).size(), 2u);
    EXPECT_EQ(QkReports(rig)[1].halfBar, 6);
    // Two rest bars: the next two windows take no press.
    rig.mode->SetRestBars(2);
    for (uint32_t boundary : {14000u, 16000u}) {
        rig.RunTo(rig.At(boundary - 20));
        rig.Key(57, rig.At(boundary - 5));
        rig.RunTo(rig.At(boundary + 200));
    }
    EXPECT_EQ(QkReports(rig).size(), 2u);
    EXPECT_EQ(rig.mode->GetRestBars(), 0);
    rig.RunTo(rig.At(17980));
    rig.Key(57, rig.At(17995));
    rig.RunTo(rig.At(18200));
    EXPECT_EQ(QkReports(rig).size(), 3u);
}

TEST(QkModePress, AStampedPressGivesTheSameReportAtEveryFrameStep) {
    std::vector<uint8_t> first;
    for (uint32_t step : {1u, 16u, 50u}) {
        SCOPED_TRACE(step);
        QkModeRig rig(0);
        rig.StartSong();
        QkRunBefore(rig, rig.At(9300), step);
        rig.TypeTarget(rig.At(9300) - 40);
        QkRunBefore(rig, rig.At(10100), step);
        rig.Key(57, rig.At(10100));
        rig.RunTo(rig.clock.Now() + 200, step);
        ASSERT_EQ(rig.SentIds(), std::vector<uint16_t>{CQkMode::MSG_PLAY});
        const QkReport r = QkReadReport(rig.sent[0]);
        EXPECT_EQ(r.grade, 1);  // 100 ms after the boundary: great
        EXPECT_EQ(r.levelAfter, 2);
        EXPECT_FLOAT_EQ(r.weight, 0.01f);  // first half of the bar: positive
        if (first.empty())
            first = QkPayload(rig.sent[0]);
        else
            EXPECT_EQ(QkPayload(rig.sent[0]), first);
    }
}

TEST(QkModeReport, TheScriptedPeerReadsTheTwentySixBytes) {
    CInstanceMgr instances;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    QkModeRig rig(0, 3);
    rig.mode->SetSender({});
    rig.StartSong();
    rig.RunTo(rig.At(9500));
    const int16_t id = static_cast<int16_t>(rig.gen->GetCandidates().at(0).id);
    const float weight = -CQkMode::GradeWeight(2);
    // Seat 3, nothing before, level 1 -> 2, the completed step, grade 2 (cool, 220 ms early),
    // half bar 5, no combo, four directions, no marks; the weight negative before the boundary.
    peer.Expect(CQkMode::MSG_PLAY)
        .U8(3).U8(0).U8(0).U8(0).U8(0).U8(0).U8(2)
        .Field<int16_t>(id).Field<int16_t>(id).U32(0)
        .U8(1).U8(2).U16(5).U8(0).U8(0).U8(0)
        .U32(std::bit_cast<uint32_t>(weight));
    plat::INetHandler& net = *instances.GetNetHandler();
    ASSERT_TRUE(net.Connect("127.0.0.1", peer.Port()));
    ASSERT_TRUE(PumpUntil(net, [&] { return net.IsConnected(); }));
    rig.TypeTarget(rig.At(9490));
    rig.RunTo(rig.At(9770));
    rig.Key(57, rig.At(9780));
    rig.RunTo(rig.At(9900));
    ASSERT_TRUE(PumpUntil(net, [&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

TEST(QkModeLevels, FallsFromTheFreeStyleAndFromLevelFive) {
    QkModeRig rig(0, 0, QkProbe());
    QkNormalProbe& m = QkProbeOf(rig);
    m.BeforeFirstBar();
    std::vector<int16_t> codes;
    for (int32_t level = 1; level <= 4; ++level) {
        rig.JudgeAt(0.0f);
        codes.push_back(QkReports(rig).back().code);
    }
    ASSERT_EQ(m.GetOwnLevel(), 5);
    rig.JudgeAt(0.5f);  // a miss at level 5: back to 1, no kept verdict
    EXPECT_EQ(m.GetOwnLevel(), 1);
    EXPECT_EQ(QkReports(rig).back().code, -1);
    EXPECT_EQ(QkReports(rig).back().shown, -1);
    codes.clear();
    for (int32_t level = 1; level <= 7; ++level) {
        rig.JudgeAt(0.0f);
        codes.push_back(QkReports(rig).back().code);
    }
    // The success at 7 gave 8, which starts the first free style at 7.
    EXPECT_EQ(m.GetOwnLevel(), 7);
    EXPECT_EQ(m.m_freeStyle, 1);
    EXPECT_EQ(m.m_freeStyleKindB, 0);
    EXPECT_EQ(QkReports(rig).back().levelAfter, 7);
    EXPECT_EQ(m.m_verdictAtLevel[3], codes[2]);
    rig.JudgeAt(0.5f);
    EXPECT_EQ(m.GetOwnLevel(), 4);
    EXPECT_EQ(m.m_freeStyle, 0);
    EXPECT_EQ(QkReports(rig).back().code, codes[2]);  // the verdict that passed level 3
    EXPECT_EQ(QkReports(rig).back().shown, codes[3]);
}

TEST(QkModeLevels, FreeStylePointsFloorAndTheTwoThresholds) {
    QkModeRig rig(0, 0, QkProbe());
    QkNormalProbe& m = QkProbeOf(rig);
    m.BeforeFirstBar();
    for (int32_t level = 1; level <= 7; ++level) rig.JudgeAt(0.0f);
    ASSERT_EQ(m.m_freeStyle, 1);
    rig.JudgeAt(0.15f);  // bad: no points below 0
    EXPECT_EQ(m.m_freeStylePoints, 0);
    EXPECT_EQ(m.GetOwnLevel(), 7);
    for (int32_t i = 1; i <= 3; ++i) rig.JudgeAt(0.0f);
    EXPECT_EQ(m.m_freeStylePoints, 15);
    EXPECT_FLOAT_EQ(m.m_gaugeTo, 0.75f);
    rig.JudgeAt(0.0f);  // 20: the first kind ends exactly there
    EXPECT_EQ(m.m_freeStyle, 0);
    EXPECT_EQ(m.GetOwnLevel(), 8);
    rig.JudgeAt(0.0f);
    rig.JudgeAt(0.0f);  // 10 starts the second kind at 9
    EXPECT_EQ(m.GetOwnLevel(), 9);
    EXPECT_EQ(m.m_freeStyle, 1);
    EXPECT_EQ(m.m_freeStyleKindB, 1);
    for (int32_t i = 1; i <= 5; ++i) rig.JudgeAt(0.0f);
    EXPECT_EQ(m.m_freeStylePoints, 25);
    EXPECT_EQ(m.m_finishReady, 0);
    EXPECT_NEAR(m.m_gaugeTo, 25 * 0.033333335f, 1e-6);
    rig.JudgeAt(0.06f);  // great: 27
    rig.JudgeAt(0.10f);  // cool: 28
    rig.JudgeAt(0.06f);  // great: 30, the finish is ready
    EXPECT_EQ(m.m_finishReady, 1);
    EXPECT_EQ(m.GetOwnLevel(), 9);
    const QkReport last = QkReports(rig).back();
    EXPECT_EQ(last.code, -3);  // the finish sequences come next
    EXPECT_EQ(last.freeStyle, 1);
    EXPECT_EQ(last.points, 28);
}

TEST(QkModeHistory, SnapshotsAreTheReplayLayout) {
    QkSeqRecord r;
    r.Init();
    r.count = 3;
    r.keys[0] = 8, r.keys[1] = 2, r.keys[2] = 16;
    r.times[0] = 0x01020304u;
    r.markMask = 5, r.matched = 1, r.wasdMask = 4, r.petMask = 2;
    uint8_t bytes[QkSeqSnapshot::SIZE];
    MakeQkSeqSnapshot(r, 0xAABBCCDDu).Store(bytes);
    EXPECT_EQ(LoadLe32(bytes), 0xAABBCCDDu);
    EXPECT_EQ(bytes[4], 3);
    EXPECT_EQ(bytes[5], 8);
    EXPECT_EQ(bytes[7], 16);
    EXPECT_EQ(LoadLe32(bytes + 28), 0x01020304u);
    EXPECT_EQ(LoadLe32(bytes + 116), 0xFFFFFFFFu);  // reserved -1
    EXPECT_EQ(LoadLe32(bytes + 120), 5u);
    EXPECT_EQ(bytes[124], 1);
    EXPECT_EQ(LoadLe32(bytes + 128), 4u);
    EXPECT_EQ(LoadLe32(bytes + 132), 2u);

    // The play keeps one entry per change of the offer and of the typed keys.
    QkModeRig rig(0);
    rig.StartSong();
    rig.RunTo(rig.At(9000));
    ASSERT_EQ(rig.mode->GetShownHistory().size(), 1u);  // the first offer, unchanged every frame
    EXPECT_EQ(rig.mode->GetShownHistory()[0].size(), 3u);
    const size_t typed = rig.mode->GetInputHistory().size();
    rig.TypeTarget(rig.At(9000));
    rig.Frame();
    EXPECT_EQ(rig.mode->GetInputHistory().size(), typed + 1);
    EXPECT_EQ(rig.mode->GetInputHistory().back().first, 1);  // the first level's steps have one key
}

TEST(QkModeSeats, AWatcherBeyondTheTableTakesNoLevelAndDrawsNoBoard) {
    for (uint8_t seat : {uint8_t{6}, uint8_t{40}, uint8_t{255}}) {
        QkModeRig rig(0, seat);
        ASSERT_NE(rig.gen, nullptr);
        EXPECT_EQ(rig.mode->GetOwnLevel(), 1);
        rig.StartSong();
        rig.RunTo(rig.At(9980));
        rig.Key(57, rig.At(9990));
        rig.RunTo(rig.At(10200));
        EXPECT_TRUE(rig.sent.empty()) << int(seat);
    }
}

TEST(QkModeScript, WithoutAJudgeScriptThePlayGoesOn) {
    QkModeRig rig(0, 0, {}, false);
    EXPECT_FALSE(rig.mode->GetJudge()->IsLoaded());
    rig.StartSong();
    rig.RunTo(rig.At(9980));
    rig.Key(57, rig.At(9990));
    rig.RunTo(rig.At(10200));
    ASSERT_EQ(QkReports(rig).size(), 1u);
    EXPECT_EQ(QkReports(rig)[0].grade, 0);
}

TEST(QkModeSong, TheSongEndsAfterThreeBarsMore) {
    QkModeRig rig(0);
    int over = 0;
    struct Counter {
        int* n;
        void On(const uint8_t*) { ++*n; }
    } counter{&over};
    rig.mode->m_onSongOver.PushBack(Ctl2D::MakeDelegate(&counter, &Counter::On));
    rig.StartSong();
    // Bar 44 starts at 86000 ms: the first bar beyond the last one plus three.
    rig.RunTo(rig.At(85980), 100);
    EXPECT_EQ(over, 0);
    rig.RunTo(rig.At(86100), 20);
    EXPECT_GT(over, 0);
    // The count-down's two sounds, once each.
    EXPECT_EQ(rig.sound.effects, (std::vector<int32_t>{-CQkMode::EFFECT_COUNT_START, CQkMode::EFFECT_COUNT_NEXT}));
}
