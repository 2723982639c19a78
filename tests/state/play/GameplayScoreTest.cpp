// Scoring in a play of three seated players against a scripted server: the own judgements and
// what they tell the server, the segment reports, the server's results for every seat with the
// standings, and the leader's glide.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "AvatarFixture.h"
#include "DanceRoutine.h"
#include "NetTestUtil.h"
#include "ScriptedPeer.h"
#include "SongDataWriter.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "note/NoteGemRows.h"
#include "platform/net/NetHandler.h"
#include "replay/ReplayRecord.h"
#include "scene/Dancer.h"
#include "state/play/StateGameplay.h"
#include "state/social/SocialInviteReplies.h"
#include "store/AngelBadgeMgr.h"
#include "store/MonsterHuntMgr.h"
#include "system/InstanceMgr.h"
#include "system/RuntimeLog.h"

namespace {

constexpr int kScoreSegments = 6;
constexpr float kScoreSegmentSeconds = 2.0f;

CDanceRoutine* ScoreRoutine() {
    std::vector<DanceSegment> segments(kScoreSegments);
    for (DanceSegment& segment : segments) {
        segment.m_nSecondValue = 4;
        segment.m_steps.push_back(DanceStep{});
        segment.m_steps.back().m_strMotion = "step01";
        segment.m_steps.back().m_fDuration = kScoreSegmentSeconds;
    }
    const std::vector<uint8_t> bytes = BuildDanceRoutine(3, 7, segments);
    auto* routine = new CDanceRoutine();
    EXPECT_TRUE(routine->LoadFromMemory(bytes.data(), bytes.size()));
    return routine;
}

plat::CMsg ScoreResult(uint8_t seat, uint32_t segment, float seconds, int32_t score, int32_t life,
                       std::array<uint16_t, 4> counts = {}) {
    plat::CMsg msg(CStateGameplay::MSG_SEGMENT_SCORE_ACK);
    msg << seat << segment << std::bit_cast<uint32_t>(seconds) << score << life;
    for (uint16_t n : counts) msg << n;
    return msg;
}

// The own record as the item list leaves it with the revive card put in use (in the slot of the
// kind the server gives it, 13 here) and `count` of them in the bag.
void ScoreHoldReviveCards(CPlayerMgr& manager, CPlayerInfo& own, int32_t count) {
    manager.ownPlayer = &own;
    *social::WornKindSlot(own, 13) = 100889;
    *own.ItemCounter(100889) = count;
}

}  // namespace

// Hands what the link brings to the play.
class GameplayScoreReceiver : public plat::INetDelegate {
public:
    explicit GameplayScoreReceiver(std::unique_ptr<CStateGameplay>& play) : m_play(play) {}
    void Invoke(plat::CMsg& msg) override {
        if (m_play) m_play->OnMessage(msg);
    }

private:
    std::unique_ptr<CStateGameplay>& m_play;
};

class GameplayScoreTest : public ::testing::Test {
protected:
    GameplayScoreTest() {
        const char* names[3] = {"me", "ann", "bo"};
        for (int i = 0; i < 3; ++i) {
            CPlayerInfo& p = players[i];
            std::fill(std::begin(p.wornItems), std::end(p.wornItems), 2147483647);
            std::fill(std::begin(p.baseParts), std::end(p.baseParts), 2147483647);
            std::snprintf(p.name, sizeof p.name, "%s", names[i]);
            room.seatPlayers[i] = &p;
            room.seatStates[i] = 1;
        }
        room.ownSeat = 0;
        room.gameMode = 0;
        play = std::make_unique<CStateGameplay>();
        play->SetDancerCount(3);
        play->BuildStageCast();
        play->AdoptRoutine(ScoreRoutine());
        play->InitScoring();
        net().AddReceiver(&receiver);
        EXPECT_TRUE(net().Connect("127.0.0.1", peer.Port()));
        EXPECT_TRUE(PumpUntil(net(), [&] { return net().IsConnected(); }));
    }
    ~GameplayScoreTest() override {
        net().RemoveReceiver(&receiver);
        net().Close();
        play.reset();
        for (auto& seat : room.seatPlayers) seat = nullptr;
    }

    static plat::INetHandler& net() { return *CInstanceMgr::Instance()->GetNetHandler(); }
    testing::AssertionResult Flush() {
        if (!PumpUntil(net(), [&] { return peer.Done(); })) return testing::AssertionFailure() << "the peer waits";
        return peer.WaitDone();
    }
    CDancer& Own() { return *play->GetOwnDancer(); }
    void Judge(int best, int third, int miss) {
        for (int i = 0; i < best; ++i) play->OnJudgement(4);
        for (int i = 0; i < third; ++i) play->OnJudgement(2);
        for (int i = 0; i < miss; ++i) play->OnJudgement(1);
    }
    void ExpectReport(uint32_t first, float value, std::array<uint16_t, 4> counts, uint32_t combo, int32_t life) {
        auto builder = peer.Expect(CStateGameplay::MSG_SEGMENT_SCORE_REQ);
        builder.U32(first).U32(std::bit_cast<uint32_t>(value));
        for (uint16_t n : counts) builder.U16(n);
        builder.U32(combo).U32(static_cast<uint32_t>(life)).U32(0);
    }
    CDancer* SeatDancer(int seat) { return play->GetDancer(play->SeatToSlot(static_cast<uint8_t>(seat))); }
    // A second play of the three seats, for a room set up after the fixture's own.
    static void CastThree(CStateGameplay& other) {
        other.SetDancerCount(3);
        other.BuildStageCast();
        other.InitScoring();
    }

    AvatarWorld world;
    CRoomInfo room;
    CPlayerInfo players[3];
    std::unique_ptr<CStateGameplay> play;
    GameplayScoreReceiver receiver{play};
    ScriptedPeer peer;
    TrustedCa trust{peer};
};

TEST_F(GameplayScoreTest, JudgementsCountAndTellTheServerTheirMilestones) {
    ASSERT_NE(play->GetOwnDancer(), nullptr);
    GameplayScoreState& s = play->Score();
    std::vector<std::pair<int32_t, int32_t>> bubbles;
    s.listeners.push_back([&](int32_t slot, int32_t value) { bubbles.emplace_back(slot, value); });
    const int32_t ownSlot = play->SeatToSlot(0);
    struct Step {
        int32_t noteCombo, grade;
        uint16_t id;  // 0 none
        uint16_t value;
    };
    Own().missCount = 9;
    const Step steps[] = {
        {49, 4, CStateGameplay::MSG_PLAY_EXPRESSION_REQ, 4},  // the 50th combo
        {99, 3, CStateGameplay::MSG_COMBO_EFFECT_REQ, 0},
        {599, 4, CStateGameplay::MSG_COMBO_EFFECT_REQ, 4},  // capped at 500
        {149, 4, CStateGameplay::MSG_PLAY_EXPRESSION_REQ, 5},
        {10, 2, 0, 0},
        {0, 1, CStateGameplay::MSG_PLAY_EXPRESSION_REQ, 0},  // the tenth miss
        {0, 0, 0, 0},
    };
    for (const Step& step : steps)
        if (step.id) peer.Expect(step.id).U16(step.value);
    for (const Step& step : steps) {
        s.noteCombo = step.noteCombo;
        play->OnJudgement(step.grade);
    }
    ASSERT_TRUE(Flush());
    EXPECT_EQ(bubbles, (std::vector<std::pair<int32_t, int32_t>>{{ownSlot, 4}, {ownSlot, 5}, {ownSlot, 0}}));
    EXPECT_EQ(Own().bestCount, 3u);
    EXPECT_EQ(Own().secondCount, 1u);
    EXPECT_EQ(Own().thirdCount, 1u);
    EXPECT_EQ(Own().missCount, 11u);
    EXPECT_EQ(Own().combo, 0u);
    EXPECT_EQ(Own().maxCombo, 4u);
    EXPECT_EQ(s.segmentCounts, (std::array<uint16_t, 4>{3, 1, 1, 2}));
    EXPECT_EQ(s.gradeTrail, (std::vector<uint8_t>{3, 2, 3, 3, 1, 0, 255}));
    // Full at 1000: the best grades add nothing, grade 2 takes 10, each miss 50.
    EXPECT_EQ(Own().life, 1000 - 10 - 50 - 50);

    // With two pills left a miss counts as the best grade and spends one.
    s.pillMode = 1;
    s.pillCount = 2;
    play->OnJudgement(1);
    EXPECT_EQ(s.pillCount, 1);
    EXPECT_EQ(Own().bestCount, 4u);
    EXPECT_EQ(Own().combo, 1u);
    s.pillMode = 0;

    // The warning voice: only on crossing below 100, at most once in 30 s.
    world.Step(31000);
    Own().life = 120;
    play->OnJudgement(1);
    EXPECT_EQ(Own().life, 70);
    const uint32_t voiced = Own().lastVoiceTime;
    EXPECT_NE(voiced, 0u);
    world.Step(1000);
    Own().life = 120;
    play->OnJudgement(1);
    EXPECT_EQ(Own().lastVoiceTime, voiced);

    // A spectator's judgements only extend the trail.
    const uint32_t best = Own().bestCount;
    const size_t trail = s.gradeTrail.size();
    play->SetSpectator(true);
    play->OnJudgement(4);
    EXPECT_EQ(Own().bestCount, best);
    EXPECT_EQ(s.gradeTrail.size(), trail + 1);
}

TEST_F(GameplayScoreTest, EachSegmentIsReportedWithTheTimeItEarnsTwoSegmentsLater) {
    GameplayScoreState& s = play->Score();
    auto judge = [&](int best, int third, int miss) { Judge(best, third, miss); };
    auto expect = [&](uint32_t first, float value, std::array<uint16_t, 4> counts, uint32_t combo, int32_t life) {
        ExpectReport(first, value, counts, combo, life);
    };
    // 9 good and one of grade 2: 0.9 of segment 2's time; then 8 good and a miss: nothing.
    expect(0, kScoreSegmentSeconds * 0.9f, {9, 0, 1, 0}, 9, 990);
    expect(1, 0.0f, {8, 0, 0, 1}, 9, 950);
    expect(2, kScoreSegmentSeconds, {0, 0, 0, 0}, 9, 950);
    expect(3, kScoreSegmentSeconds, {0, 0, 0, 0}, 9, 950);
    expect(kScoreSegments, 0.0f, {0, 0, 0, 0}, 9, 950);  // the last two segments
    expect(kScoreSegments, 0.0f, {0, 0, 0, 0}, 9, 950);
    judge(9, 1, 0);
    play->StepSegment();
    EXPECT_EQ(play->GetSegmentIndex(), 1u);
    EXPECT_EQ(play->GetLastSegmentRatio(), 0.9f);
    EXPECT_EQ(s.segmentCounts, (std::array<uint16_t, 4>{}));
    judge(8, 0, 1);
    play->StepSegment();
    for (int i = 0; i < 4; ++i) play->StepSegment();
    ASSERT_TRUE(Flush());
    EXPECT_EQ(s.sentTotals, (std::array<int32_t, 4>{17, 0, 1, 1}));
    EXPECT_TRUE(s.gradeTrail.empty());

    // An own dancer off the dance reports nothing and keeps its counts for later.
    Own().stageState = 2;
    judge(1, 0, 0);
    play->StepSegment();
    EXPECT_EQ(s.segmentCounts[0], 1);

    // The knock-out report: the segment count, no time, life at the floor.
    expect(kScoreSegments, 0.0f, {1, 0, 0, 0}, 9, -150);
    play->SendKnockOutReport();
    ASSERT_TRUE(Flush());

    // Nothing goes out while the link is down.
    net().Close();
    Own().stageState = 0;
    judge(1, 0, 0);
    play->StepSegment();
    EXPECT_EQ(s.segmentCounts, (std::array<uint16_t, 4>{}));
}

// The show-time play's report carries the grades of its segment: a segment the own dancer sits
// out sends nothing and keeps them, and the next report carries them all and empties the trail.
TEST_F(GameplayScoreTest, TheEnergyReportCarriesTheGradesOfASegmentWithoutAReport) {
    room.showTime = 1;
    play = std::make_unique<CStateGameplay>();
    ASSERT_EQ(play->Modes().subMode, 1);
    play->SetDancerCount(3);
    play->BuildStageCast();
    play->AdoptRoutine(ScoreRoutine());
    play->InitScoring();
    Own().stageState = 2;
    Judge(1, 1, 0);
    play->StepSegment();
    EXPECT_EQ(play->Score().gradeTrail, (std::vector<uint8_t>{3, 1}));
    Own().stageState = 0;
    Judge(0, 0, 1);
    // Segment 1, its time and counts, combo, power and score, then three grades in one byte.
    peer.Expect(CStateGameplay::MSG_SEGMENT_SCORE_REQ).U32(1).Skip(4).U16(1).U16(0).U16(1).U16(1).Skip(12).U32(3).U8(0x07);
    play->StepSegment();
    ASSERT_TRUE(Flush());
    EXPECT_TRUE(play->Score().gradeTrail.empty());
    room.showTime = 0;
}

// A hunter whose result brings its life to the floor no longer counts as having caught the monster.
TEST_F(GameplayScoreTest, AResultAtTheLifeFloorTakesBackTheSeatsCatch) {
    plat::CMsg caught(12306);
    caught << uint8_t{1} << uint8_t{1};
    peer.Send(caught);
    EXPECT_TRUE(PumpUntil(net(), [&] { return play->Replies().seatCaught[1] == 1; }));
    peer.Send(ScoreResult(1, 0, 1.5f, 100, 900, {3, 0, 0, 0}));
    EXPECT_TRUE(PumpUntil(net(), [&] { return SeatDancer(1)->shownScore == 100; }));
    EXPECT_EQ(play->Replies().seatCaught[1], 1);
    peer.Send(ScoreResult(1, 1, 1.5f, 200, -150, {3, 0, 0, 0}));
    EXPECT_TRUE(PumpUntil(net(), [&] { return SeatDancer(1)->shownScore == 200; }));
    EXPECT_EQ(play->Replies().seatCaught[1], 0);
    EXPECT_EQ(SeatDancer(1)->bestCount, 3u);  // the counts of a dancer at the floor are not added
}

// A drum special earns its length instead of the segment's time while it runs; the own dancer
// and another drummer hold their routines from the segment after its start to its end, and the
// replay notes where each special began.
TEST_F(GameplayScoreTest, ADrumSpecialReportsItsLengthAndHoldsTheRoutinesWhileItRuns) {
    room.SetKeyMode(4);
    play = std::make_unique<CStateGameplay>();
    ASSERT_EQ(play->Modes().keyType, 4);
    CastThree(*play);
    play->AdoptRoutine(ScoreRoutine());
    CReplayRecord* replay = new CReplayRecord();
    replay->Begin();
    replay->StartRecording();
    play->AdoptReplay(replay);
    play->SetPhase(5);
    play->SetSegmentTiming(1000, 0);  // segments of 4000 ms: the 12000 ms special covers 1 to 3
    CDancer* ann = SeatDancer(1);
    ASSERT_NE(ann, nullptr);
    auto special = [&] {
        std::vector<int32_t> values;
        for (const ReplayEvent& e : replay->Events())
            if (e.kind == 22) values.push_back(e.seat * 100000 + e.value);
        return values;
    };
    // Ann's special (covering segments 1 to 3) and the own one start in segment 0.
    plat::CMsg annSpecial(4072);
    for (uint8_t b : {0, 0, 0, 0, 1, 1, 4}) annSpecial << b;
    peer.Send(annSpecial);
    EXPECT_TRUE(PumpUntil(net(), [&] { return play->Replies().specialActive[play->SeatToSlot(1)] == 1; }));
    peer.Expect(4072).U32(1).U8(4);
    play->SongState().noteCount = 50;
    play->StepDrumSpecial();
    ASSERT_TRUE(Flush());
    ASSERT_EQ(play->Drum().specialMs, 12000u);
    // Segment 0: its report earns the special's 12 s; segment 1 starts the own special.
    ExpectReport(0, 12.0f, {0, 0, 0, 0}, 0, 1000);
    play->StepSegment();
    ASSERT_TRUE(Flush());
    const DanceSegment* held = Own().segment;
    EXPECT_NE(held, play->GetRoutine()->GetSegment(1));
    EXPECT_EQ(special(), (std::vector<int32_t>{12000}));
    // Ann's result for segment 0 waits for segment 2, where her special begins in its place.
    play->StepDrumSpecial();
    peer.Send(ScoreResult(1, 0, 1.5f, 100, 1000));
    EXPECT_TRUE(PumpUntil(net(), [&] { return ann->shownScore == 100; }));
    const DanceSegment* annHeld = ann->segment;
    // Segment 1 ends with 9 of 10 good: 0.9 of the special; segment 2 is still held.
    Judge(9, 1, 0);
    ExpectReport(1, 12.0f * 0.9f, {9, 0, 1, 0}, 9, 990);
    play->StepSegment();
    ASSERT_TRUE(Flush());
    EXPECT_EQ(Own().segment, held);
    EXPECT_EQ(ann->segment, annHeld);
    EXPECT_EQ(special(), (std::vector<int32_t>{12000, 100000 + 1500}));
    // The special's length shrinks like the segment times from segment 2 on: ratio 0.9 of segment 0.
    play->StepDrumSpecial();
    ExpectReport(2, 12.0f, {0, 0, 0, 0}, 9, 990);
    play->StepSegment();
    ASSERT_TRUE(Flush());
    EXPECT_EQ(Own().segment, held);
    EXPECT_EQ(play->Drum().specialMs, 10800u);
    // Segment 3 ends both specials; the own routine dances on with the segment's time.
    play->StepDrumSpecial();
    EXPECT_EQ(play->Replies().specialActive[play->GetOwnSlot()], 0);
    ExpectReport(3, kScoreSegmentSeconds, {0, 0, 0, 0}, 9, 990);
    play->StepSegment();
    ASSERT_TRUE(Flush());
    EXPECT_EQ(Own().segment, play->GetRoutine()->GetSegment(4));
    room.SetKeyMode(0);
}

// A chart may end before its routine does: the reports go on through the finish without handing
// out routine segments, and the judgements made since the last report go out before the result.
TEST_F(GameplayScoreTest, AfterTheSongTheReportsGoOnAndTheLastJudgementsGoOutBeforeTheResult) {
    ExpectReport(0, kScoreSegmentSeconds, {0, 0, 0, 0}, 0, 1000);
    ExpectReport(1, 0.0f, {2, 0, 0, 1}, 2, 950);  // two of three good: no time earned
    ExpectReport(2, kScoreSegmentSeconds, {0, 0, 0, 0}, 2, 950);
    play->StepSegment();
    play->ReportPendingJudgements();  // nothing judged since: nothing to send
    play->SongState().songEndHandled = 1;
    const DanceSegment* ownSegment = Own().segment;
    CDancer* other = SeatDancer(1);
    ASSERT_NE(other, nullptr);
    const DanceSegment* otherSegment = other->segment;
    Judge(2, 0, 1);
    play->ReportPendingJudgements();
    EXPECT_EQ(play->GetSegmentIndex(), 2u);
    EXPECT_EQ(Own().segment, ownSegment);
    EXPECT_EQ(other->segment, otherSegment);
    play->ReportPendingJudgements();  // already reported
    play->StepSegment();
    ASSERT_TRUE(Flush());
    EXPECT_EQ(play->Score().sentTotals, (std::array<int32_t, 4>{2, 0, 0, 1}));
}

// A knocked-out dancer is off the dance: the own knock-out is reported once, the segment step
// reports nothing after it, and the game-over show starts once all three are out.
TEST_F(GameplayScoreTest, AKnockedOutOwnDancerReportsOnceAndLeavesTheDance) {
    GameplayScoreState& s = play->Score();
    ExpectReport(kScoreSegments, 0.0f, {0, 0, 0, 2}, 0, -150);
    Judge(0, 0, 2);
    Own().life = CDancer::LIFE_FLOOR;
    play->UpdateKnockOuts();
    ASSERT_TRUE(Flush());
    EXPECT_EQ(Own().stageState, 3);  // one of three out: off the dance at once
    EXPECT_EQ(s.sentTotals, (std::array<int32_t, 4>{0, 0, 0, 2}));
    play->UpdateKnockOuts();  // reported once only
    Judge(1, 0, 0);
    play->StepSegment();
    EXPECT_EQ(s.sentTotals, (std::array<int32_t, 4>{0, 0, 0, 2}));
    EXPECT_EQ(play->Finish().knock.knockOuts, 1u);
    EXPECT_EQ(play->Finish().knock.gameOverShow, 0);
    for (int seat : {1, 2}) SeatDancer(seat)->life = CDancer::LIFE_FLOOR;
    play->UpdateKnockOuts();
    EXPECT_EQ(play->Finish().knock.knockOuts, 3u);
    EXPECT_EQ(play->Finish().knock.knockOutPhase, 3);
    play->UpdateKnockOuts();
    EXPECT_EQ(play->Finish().knock.gameOverShow, 2);

    // The song is over: nothing while the game-over picture shows; once shown, the result path
    // runs at once and the finish motions never start.
    for (uint16_t id : {uint16_t(4129), uint16_t(4016), uint16_t(2090), uint16_t(2120)}) peer.Ignore(id);
    play->UpdateNormalSongEnd();
    EXPECT_EQ(play->Song().songEndHandled, 0);
    world.Step(301);
    play->UpdateKnockOuts();
    ASSERT_EQ(play->Finish().knock.gameOverShow, 3);
    play->UpdateNormalSongEnd();
    EXPECT_EQ(play->Song().songEndHandled, 1);
    EXPECT_EQ(play->Song().closingPhase, 0);
}

// The couples' knock-outs go through the same step: the dancer is off the dance at once, and
// only the plain and second gauge styles report it.
TEST_F(GameplayScoreTest, CoupleKnockOutsReportOnlyInTheirGaugeStyles) {
    for (uint8_t variant : {uint8_t(1), uint8_t(0)}) {
        room.gameMode = 2;
        room.roomKind = variant;
        auto couple = std::make_unique<CStateGameplay>();
        room.gameMode = 0;
        ASSERT_EQ(couple->Modes().playMode, 2);
        couple->SetDancerCount(3);
        couple->BuildStageCast();
        couple->AdoptRoutine(ScoreRoutine());
        couple->InitScoring();
        std::swap(play, couple);
        if (variant == 0) ExpectReport(kScoreSegments, 0.0f, {0, 0, 0, 0}, 0, -150);
        Own().life = CDancer::LIFE_FLOOR;
        play->UpdateModeSteps();
        ASSERT_TRUE(Flush()) << int(variant);
        EXPECT_EQ(Own().stageState, 3);
        EXPECT_EQ(play->Finish().knock.knockOuts, 1u);
        EXPECT_EQ(play->Finish().knock.gameOverShow, 0);
        play->UpdateModeSteps();  // once only
        ASSERT_TRUE(Flush());
        std::swap(play, couple);
    }
    room.roomKind = 0;
}

// In the bubble battle the boss's knock-out, told by its result, ends the battle in the engine;
// another player's knock-out or the boss still standing does not.
TEST_F(GameplayScoreTest, TheBubbleBossKnockedOutIsDownInTheEngine) {
    room.gameMode = 8;
    auto bubble = std::make_unique<CStateGameplay>();
    room.gameMode = 0;
    ASSERT_EQ(bubble->Modes().playMode, 8);
    bubble->SetDancerCount(3);
    bubble->BuildStageCast();
    bubble->AdoptRoutine(ScoreRoutine());
    bubble->InitScoring();
    bubble->AdoptNoteMgr(new CNoteMgr(NoteRoomView::FromRoom(), NoteSkinChoice{}, 0));
    std::swap(play, bubble);
    play->Score().bossSeat = 2;
    const CNewNote* note = play->GetNoteMgr()->Note();
    peer.Send(ScoreResult(1, 0, 1.5f, 100, -150));
    peer.Send(ScoreResult(2, 0, 1.5f, 100, -149));
    ASSERT_TRUE(PumpUntil(net(), [&] { return SeatDancer(2)->life == -149 && SeatDancer(1)->life == -150; }));
    EXPECT_EQ(note->m_bossDown, 0);
    peer.Send(ScoreResult(2, 1, 1.5f, 100, -150));
    EXPECT_TRUE(PumpUntil(net(), [&] { return note->m_bossDown == 1; }));
    std::swap(play, bubble);
}

// While the engine judges the song, each judgement of the play also counts as a highlight by its
// grade (a miss a pill turns into the best grade counts as that); outside that time none does.
TEST_F(GameplayScoreTest, JudgementsWhileTheEngineJudgesTheSongCountAsHighlights) {
    play->AdoptNoteMgr(new CNoteMgr(NoteRoomView::FromRoom(), NoteSkinChoice{}, 0));
    CNewNote* note = play->GetNoteMgr()->Note();
    ASSERT_NE(note, nullptr);
    play->OnJudgement(4);  // before the notes start
    EXPECT_EQ(play->Song().highlightCounts, (std::array<uint16_t, 4>{}));
    note->m_state = 2;
    for (int32_t grade : {4, 4, 3, 2, 1, 0}) play->OnJudgement(grade);
    play->Score().pillMode = 1;
    play->Score().pillCount = 1;
    play->OnJudgement(1);
    play->Score().pillMode = 0;
    EXPECT_EQ(play->Song().highlightCounts, (std::array<uint16_t, 4>{3, 1, 1, 2}));
    EXPECT_EQ(GameplayHighlightPercent(play->Song().highlightCounts), 42);
    note->m_state = 5;
    play->OnJudgement(4);
    EXPECT_EQ(play->Song().highlightCounts[0], 3);
}

TEST_F(GameplayScoreTest, ResultsKeepTheOtherDancersInStepAndOrderTheStandings) {
    CReplayRecord* replay = new CReplayRecord();
    replay->Begin();
    replay->StartRecording();
    play->AdoptReplay(replay);
    peer.Ignore(CStateGameplay::MSG_SEGMENT_SCORE_REQ);
    for (int i = 0; i < 3; ++i) play->StepSegment();  // the local segment is 3
    CDancer* ann = SeatDancer(1);
    CDancer* bo = SeatDancer(2);
    ASSERT_NE(ann, nullptr);
    ASSERT_NE(bo, nullptr);
    const uint8_t annSlot = play->SeatToSlot(1);
    // A seat outside 0 to 5, a seat without a dancer, a short and a long message change nothing.
    peer.Send(ScoreResult(9, 0, 2.0f, 99999, -150));
    peer.Send(ScoreResult(4, 0, 2.0f, 99999, -150));
    plat::CMsg shorter(CStateGameplay::MSG_SEGMENT_SCORE_ACK);
    shorter << uint8_t{2} << uint32_t{0};
    peer.Send(shorter);
    plat::CMsg longer = ScoreResult(2, 0, 2.0f, 99999, -150);
    longer << uint8_t{0};
    peer.Send(longer);
    // Exactly two ahead: applied at once, sought into the current segment.
    peer.Send(ScoreResult(1, 1, 1.5f, 700, 900, {5, 1, 0, 2}));
    EXPECT_TRUE(PumpUntil(net(), [&] { return ann->shownScore == 700; }));
    EXPECT_EQ(ann->routinePending, 2);
    // The result of segment k times routine segment k + 2, as the record keeps it.
    EXPECT_EQ(ann->segment, play->GetRoutine()->GetSegment(3));
    // Not reached yet: it waits for segment 4.
    peer.Send(ScoreResult(1, 2, 1.2f, 900, 880));
    // Late: applied from its start.
    peer.Send(ScoreResult(2, 0, 2.0f, 700, 1000));
    peer.Send(ScoreResult(0, 0, 2.0f, 500, 1000, {4, 0, 0, 0}));
    ASSERT_TRUE(PumpUntil(net(), [&] { return Own().shownScore == 500; }));
    ASSERT_TRUE(Flush());
    EXPECT_EQ(ann->shownScore, 900);
    EXPECT_EQ(ann->life, 880);
    EXPECT_EQ(ann->bestCount, 5u);
    EXPECT_EQ(ann->missCount, 2u);
    EXPECT_EQ(ann->routinePending, 1);
    ASSERT_EQ(play->Score().pendingRoutines[annSlot].size(), 1u);
    EXPECT_EQ(play->Score().pendingRoutines[annSlot].front().segment, 4u);
    EXPECT_EQ(bo->routinePending, 0);
    EXPECT_EQ(bo->segment, play->GetRoutine()->GetSegment(2));
    EXPECT_EQ(bo->shownScore, 700);
    EXPECT_EQ(bo->life, 1000);
    EXPECT_EQ(play->Score().confirmedTotals, (std::array<int32_t, 4>{4, 0, 0, 0}));
    // The score records, in the lists of the game's one song: a result for segment 0 first
    // records routine segment 1 at full time; each result records the segment two ahead.
    ASSERT_EQ(replay->ScoreList(0, 2).size(), 2u);
    EXPECT_EQ(replay->ScoreList(0, 2)[0].routineSegment, 1);
    EXPECT_EQ(replay->ScoreList(0, 2)[0].length, kScoreSegmentSeconds);
    EXPECT_EQ(replay->ScoreList(0, 2)[1].routineSegment, 2);
    EXPECT_EQ(replay->ScoreList(0, 2)[1].score, 700);
    ASSERT_EQ(replay->ScoreList(0, 1).size(), 2u);
    EXPECT_EQ(replay->ScoreList(0, 1)[0].routineSegment, 3);
    EXPECT_EQ(replay->ScoreList(0, 1)[0].length, 1.5f);
    EXPECT_EQ(replay->ScoreList(0, 1)[1].routineSegment, 4);
    EXPECT_EQ(replay->ScoreList(0, 1)[1].score, 900);
    for (int song = 1; song < REPLAY_SEGMENTS; ++song) EXPECT_TRUE(replay->ScoreList(song, 1).empty()) << song;
    // Ann 900, then Bo and me: Bo's 700 above my 500.
    const auto& rows = play->Score().rowOfSlot;
    EXPECT_EQ(rows[annSlot], 0);
    EXPECT_EQ(rows[play->SeatToSlot(2)], 1);
    EXPECT_EQ(rows[play->SeatToSlot(0)], 2);

    // The queued result is danced when the local segment reaches it.
    play->StepSegment();
    EXPECT_EQ(ann->routinePending, 0);
    EXPECT_TRUE(play->Score().pendingRoutines[annSlot].empty());
}

// A result whose time no dancer can dance is dropped whole: the dancer, the standings and the
// replay stay as they were, and each dropped result leaves one log entry.
TEST_F(GameplayScoreTest, AResultWithATimeNoDancerCanDanceChangesNothing) {
    CRuntimeLog log;
    CReplayRecord* replay = new CReplayRecord();
    replay->Begin();
    replay->StartRecording();
    play->AdoptReplay(replay);
    peer.Ignore(CStateGameplay::MSG_SEGMENT_SCORE_REQ);
    for (int i = 0; i < 3; ++i) play->StepSegment();
    CDancer* ann = SeatDancer(1);
    ASSERT_NE(ann, nullptr);
    const DanceSegment* before = ann->segment;
    const int32_t life = ann->life;
    const int logged = log.MainWriter()->m_nEventCount;
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), -1.5f};
    // Segment 1 is exactly two behind the local segment: a good time would be danced at once.
    for (float seconds : bad) peer.Send(ScoreResult(1, 1, seconds, 9000, 100, {5, 0, 0, 0}));
    peer.Send(ScoreResult(0, 0, 2.0f, 500, 1000));
    ASSERT_TRUE(PumpUntil(net(), [&] { return Own().shownScore == 500; }));
    ASSERT_TRUE(Flush());
    EXPECT_EQ(log.MainWriter()->m_nEventCount - logged, static_cast<int>(std::size(bad)));
    EXPECT_EQ(ann->shownScore, 0);
    EXPECT_EQ(ann->life, life);
    EXPECT_EQ(ann->bestCount, 0u);
    EXPECT_EQ(ann->segment, before);
    EXPECT_EQ(ann->routinePending, 0);
    EXPECT_TRUE(replay->ScoreList(0, 1).empty());
    // The good time that follows is danced as ever.
    peer.Send(ScoreResult(1, 1, 1.5f, 700, 900));
    EXPECT_TRUE(PumpUntil(net(), [&] { return ann->shownScore == 700; }));
    EXPECT_EQ(ann->segment, play->GetRoutine()->GetSegment(3));
    ASSERT_EQ(replay->ScoreList(0, 1).size(), 1u);
    EXPECT_EQ(replay->ScoreList(0, 1)[0].length, 1.5f);
}

TEST_F(GameplayScoreTest, TheLeaderGlidesToTheFrontAndKeepsItOnATie) {
    CReplayRecord* replay = new CReplayRecord();
    replay->Begin();
    replay->StartRecording();
    play->AdoptReplay(replay);
    const size_t events = replay->Events().size();
    play->UpdateLeaderSolo();
    EXPECT_EQ(play->Score().leaderSeat[0], room.frontSeat);
    EXPECT_EQ(replay->Events().size(), events);
    // Ann takes the lead: two events at one time, and the glide blocks a new choice.
    SeatDancer(1)->shownScore = 300;
    play->UpdateLeaderSolo();
    EXPECT_EQ(play->Score().leaderSeat[0], 1);
    ASSERT_EQ(replay->Events().size(), events + 2);
    EXPECT_EQ(replay->Events()[events].time, replay->Events()[events + 1].time);
    EXPECT_EQ(replay->Events()[events].kind, 2);
    SeatDancer(2)->shownScore = 400;
    world.Step(500);
    play->UpdateLeaderSolo();
    EXPECT_EQ(play->Score().leaderSeat[0], 1);
    world.Step(600);
    play->UpdateLeaderSolo();  // the glide ends at its targets
    EXPECT_EQ(SeatDancer(1)->stageOffset.x, CStateGameplay::FormationFrontPlace(room.stageLayout, 3).x);
    play->UpdateLeaderSolo();
    EXPECT_EQ(play->Score().leaderSeat[0], 2);
    world.Step(1100);
    play->UpdateLeaderSolo();
    // A tie keeps the leader; a knocked-out leader counts for nothing.
    SeatDancer(1)->shownScore = 400;
    const size_t before = replay->Events().size();
    play->UpdateLeaderSolo();
    EXPECT_EQ(play->Score().leaderSeat[0], 2);
    EXPECT_EQ(replay->Events().size(), before);
    SeatDancer(2)->stageState = 1;
    play->UpdateLeaderSolo();
    EXPECT_EQ(play->Score().leaderSeat[0], 1);
}

TEST_F(GameplayScoreTest, TeamStandingsPutEachLeaderAboveItsMembers) {
    struct Case {
        const char* what;
        uint8_t layout;
        std::array<uint8_t, 3> teams;
        std::array<int32_t, 3> scores;
        std::array<uint8_t, 3> rowsBySeat;
    };
    const Case cases[] = {
        {"two teams of two: the larger total first", 1, {1, 2, 1}, {100, 500, 300}, {2, 0, 3}},
        {"two teams of two: a tie keeps the first leader's team ahead", 1, {1, 2, 1}, {100, 400, 300}, {0, 2, 1}},
        {"two teams of three: members by score", 2, {1, 1, 1}, {100, 500, 300}, {0, 1, 2}},
        {"three teams with a leader missing: drawn as two", 3, {1, 2, 2}, {100, 50, 60}, {2, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        room.teamLayout = c.layout;
        for (int i = 0; i < 3; ++i) players[i].team = c.teams[static_cast<size_t>(i)];
        CStateGameplay teams;
        teams.SetDancerCount(3);
        teams.BuildStageCast();
        for (int seat = 0; seat < 3; ++seat)
            teams.GetDancer(teams.SeatToSlot(static_cast<uint8_t>(seat)))->shownScore = c.scores[static_cast<size_t>(seat)];
        teams.RefreshStandings();
        for (int seat = 0; seat < 3; ++seat)
            EXPECT_EQ(teams.Score().rowOfSlot[teams.SeatToSlot(static_cast<uint8_t>(seat))], c.rowsBySeat[static_cast<size_t>(seat)])
                << "seat " << seat;
    }
    room.teamLayout = 0;
}

// In the couple modes the couples are the teams, whatever the players' own teams: each couple's
// total orders them, its first partner leads and the other follows; a missing couple of three
// draws the panel as two.
TEST_F(GameplayScoreTest, CoupleStandingsRankTheCouplesAsTeams) {
    struct Case {
        const char* what;
        uint8_t layout;
        int coupleCount;
        std::array<uint8_t, 6> coupleSeats;  // couple c: seats [2c] and [2c + 1], 255 none
        std::array<int32_t, 3> scores;
        std::array<uint8_t, 3> rowsBySeat;
    };
    const Case cases[] = {
        {"two couples: the larger total first", 1, 2, {0, 2, 1, 255, 255, 255}, {100, 500, 300}, {2, 0, 3}},
        {"a lone partner still leads its couple", 1, 2, {255, 2, 1, 0, 255, 255}, {100, 500, 300}, {1, 0, 2}},
        {"three couples with one missing: drawn as two", 3, 2, {0, 2, 1, 255, 255, 255}, {300, 100, 50}, {0, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        room.teamLayout = c.layout;
        for (int i = 0; i < 3; ++i) players[i].team = 1;  // one team for all: only the couples may split them
        room.gameMode = 2;
        CStateGameplay couples;
        room.gameMode = 0;
        ASSERT_EQ(couples.Modes().playMode, 2);
        couples.SetDancerCount(3);
        couples.BuildStageCast();
        GameplayCoupleState& state = couples.CoupleState();
        state.coupleCount = c.coupleCount;
        for (size_t i = 0; i < 6; ++i)
            state.couples[i] = c.coupleSeats[i] < 3 ? couples.SeatToSlot(c.coupleSeats[i]) : uint8_t{255};
        for (int seat = 0; seat < 3; ++seat)
            couples.GetDancer(couples.SeatToSlot(static_cast<uint8_t>(seat)))->shownScore = c.scores[static_cast<size_t>(seat)];
        couples.RefreshStandings();
        for (int seat = 0; seat < 3; ++seat)
            EXPECT_EQ(couples.Score().rowOfSlot[couples.SeatToSlot(static_cast<uint8_t>(seat))], c.rowsBySeat[static_cast<size_t>(seat)])
                << "seat " << seat;
    }
    room.teamLayout = 0;
    for (int i = 0; i < 3; ++i) players[i].team = 0;
}

TEST_F(GameplayScoreTest, ItemAndBubbleRoomsAskTheServerAtTheirCounts) {
    peer.Ignore(CStateGameplay::MSG_PLAY_EXPRESSION_REQ);
    // Bubble mode, difficulty 0 (step 25): combos 26, 51 and 76 ask for 4, 5 and 6; combo 1 nothing.
    room.gameMode = 8;
    {
        CStateGameplay bubble;
        bubble.SetDancerCount(3);
        bubble.BuildStageCast();
        bubble.InitScoring();
        ASSERT_EQ(bubble.Modes().playMode, 8);
        CDancer& own = *bubble.GetOwnDancer();
        for (uint32_t value : {4u, 5u, 6u}) peer.Expect(CStateGameplay::MSG_PET_SCORE_REQ).U32(value);
        for (uint32_t before : {0u, 25u, 50u, 75u}) {
            own.combo = before;
            bubble.OnJudgement(4);
        }
        ASSERT_TRUE(Flush());
        // Knocked out, the bubble mode has no revive.
        own.life = CDancer::LIFE_FLOOR;
        CPlayerMgr manager;
        ScoreHoldReviveCards(manager, players[0], 1);
        bubble.OnJudgement(2);
        EXPECT_EQ(players[0].itemCounts[0], 1);
        EXPECT_EQ(own.life, CDancer::LIFE_FLOOR);
        // The own seat's pair gives the rival shown on the mini board; the room's value seeds
        // the gem colours. A seat in no pair has no rival.
        struct RivalCase {
            std::array<uint8_t, 6> pairs;
            uint8_t rival;
            const char* name;
        };
        for (const RivalCase& c : {RivalCase{{3, 4, 2, 0, 5, 1}, 2, "bo"}, RivalCase{{0, 1, 2, 3, 4, 5}, 1, "ann"},
                                   RivalCase{{1, 2, 3, 4, 5, 255}, 255, ""}}) {
            room.startData.gemPlaces = c.pairs;
            room.startData.seriesValue = 77;
            CNewNote note(NoteRoomView::FromRoom());
            bubble.TakeBubbleRival(note);
            EXPECT_EQ(bubble.Song().bubbleRivalSeat, c.rival);
            EXPECT_EQ(note.Gems().m_opponentName, c.name);
            EXPECT_EQ(note.m_gemSeed, 77);
        }
        EXPECT_EQ(GameplayBubbleRival({0, 1, 2, 3, 4, 5}, 255), 255);
    }
    // Item mode: a streak of 100 asks for an item, pills come back every 25 and the revive item
    // lifts a knocked-out player back to 500.
    room.gameMode = 5;
    {
        CStateGameplay items;
        items.SetDancerCount(3);
        items.BuildStageCast();
        items.InitScoring();
        GameplayScoreState& s = items.Score();
        CDancer& own = *items.GetOwnDancer();
        peer.Expect(CStateGameplay::MSG_ITEM_USE_REQ);
        peer.Expect(CStateGameplay::MSG_DEFENCE_ITEM_REQ);
        peer.Expect(CStateGameplay::MSG_PET_PLAY2_REQ);
        s.streakLimit = 12;
        s.itemStreak = 99;
        s.pillMode = 1;
        s.pillStreak = 24;
        items.OnJudgement(3);
        EXPECT_EQ(s.itemStreak, 0);
        EXPECT_EQ(s.pillCount, 1);
        EXPECT_EQ(s.pillGrants, 1);
        EXPECT_EQ(s.pillStreak, 0);
        s.pillMode = 2;
        s.pillCount = 0;
        s.pillStreak = (s.pillGrants + 2) * 50 - 1;
        items.OnJudgement(4);
        EXPECT_EQ(s.pillGrants, 2);
        own.life = CDancer::LIFE_FLOOR;
        CPlayerMgr manager;
        ScoreHoldReviveCards(manager, players[0], 1);
        items.OnJudgement(2);
        EXPECT_EQ(own.life, 500);
        EXPECT_EQ(players[0].itemCounts[0], 0);
        ASSERT_TRUE(Flush());
    }
    room.gameMode = 0;
}

TEST_F(GameplayScoreTest, CheckpointsReportPassedByTheUnroundedShare) {
    room.SetKeyMode(3);
    CStateGameplay moveUp;
    room.SetKeyMode(0);
    moveUp.SetDancerCount(3);
    moveUp.BuildStageCast();
    moveUp.InitScoring();
    ASSERT_EQ(moveUp.Modes().keyType, 3);
    CDancer& own = *moveUp.GetOwnDancer();
    own.powerLevels[0] = 50;
    own.powerLevels[1] = 150;
    own.powerLevels[2] = 250;
    struct Case {
        std::array<uint16_t, 4> counts;
        int32_t grade;
        uint32_t passed, combo;
        int32_t reported, power;  // the report carries the power before the checkpoint changes it
        int32_t levelEffect;      // the power level reached shows its effect
    };
    // 4 good of 5 is just below the single-precision 0.8; 5 of 5 and no judgement pass; 50 good
    // lift the power past the first level.
    const Case cases[] = {{{4, 0, 0, 1}, 4, 0, 0, 0, 0, -1},
                          {{5, 0, 0, 0}, 5, 1, 1, 0, 5, -1},
                          {{0, 0, 0, 0}, 3, 1, 0, 5, 5, -1},
                          {{50, 0, 0, 0}, 5, 1, 1, 5, 55, 54}};
    for (const Case& c : cases) {
        auto builder = peer.Expect(CStateGameplay::MSG_SEGMENT_SCORE_REQ);
        builder.U32(7).U32(c.passed);
        for (uint16_t n : c.counts) builder.U16(n);
        builder.U32(c.combo).U32(static_cast<uint32_t>(c.reported)).U32(0).U8(static_cast<uint32_t>(c.grade));
    }
    for (const Case& c : cases) {
        moveUp.Score().segmentCounts = c.counts;
        moveUp.OnCheckpoint(7, c.grade);
        EXPECT_EQ(own.power, c.power);
        EXPECT_EQ(own.checkpointHit, c.grade >= 3 ? 1 : 0);
        EXPECT_EQ(moveUp.Score().segmentCounts, (std::array<uint16_t, 4>{}));
        EXPECT_EQ(moveUp.Energy().checkpointEffect.GetEffectId(), 53);
        EXPECT_EQ(moveUp.Energy().gaugeEffect.GetEffectId(), c.levelEffect);
    }
    ASSERT_TRUE(Flush());
    EXPECT_EQ(moveUp.Score().checkpointCount, 4);
    EXPECT_FLOAT_EQ(moveUp.Energy().checkpointEffect.GetPosition().y, -90.0f);
    EXPECT_FLOAT_EQ(moveUp.Energy().gaugeEffect.GetPosition().y, -250.0f);
    EXPECT_FLOAT_EQ(moveUp.Energy().gaugeEffect.GetScale().x, 200.0f);
    // A miss loses power and plays nothing; the level effect stays until a higher level.
    moveUp.Score().segmentCounts = {0, 0, 0, 1};
    peer.Expect(CStateGameplay::MSG_SEGMENT_SCORE_REQ).U32(7).U32(0).U16(0).U16(0).U16(0).U16(1).U32(0).U32(55).U32(0).U8(1);
    moveUp.OnCheckpoint(7, 1);
    ASSERT_TRUE(Flush());
    EXPECT_EQ(own.power, 40);
    EXPECT_EQ(own.checkpointHit, 0);
    EXPECT_EQ(moveUp.Energy().gaugeEffect.GetEffectId(), 54);
}

TEST_F(GameplayScoreTest, ABoutsResultSetsScoreAndLifeOnly) {
    room.gameMode = 1;
    auto bout = std::make_unique<CStateGameplay>();
    room.gameMode = 0;
    bout->SetDancerCount(3);
    bout->BuildStageCast();
    bout->AdoptRoutine(ScoreRoutine());
    bout->InitScoring();
    std::swap(play, bout);  // the link's results go to the bout
    CDancer* ann = SeatDancer(1);
    ASSERT_NE(ann, nullptr);
    peer.Send(ScoreResult(1, 0, 1.5f, 640, 300, {5, 1, 0, 2}));
    peer.Send(ScoreResult(0, 0, 1.5f, 200, 100, {5, 1, 0, 2}));
    ASSERT_TRUE(PumpUntil(net(), [&] { return Own().shownScore == 200; }));
    EXPECT_EQ(ann->shownScore, 640);
    EXPECT_EQ(ann->life, 300);
    EXPECT_EQ(ann->bestCount, 0u);  // a bout's counts are not kept
    EXPECT_EQ(ann->routinePending, 0);
    EXPECT_EQ(Own().life, 1000);
    EXPECT_EQ(play->Score().rowOfSlot[play->SeatToSlot(1)], 0);
    EXPECT_EQ(play->Score().confirmedTotals, (std::array<int32_t, 4>{}));
    ASSERT_TRUE(Flush());
}

// In the hunt every 30th combo strikes the monster (harder with the first hunt card worn); every
// 50th strikes again with the second card and heals with the third. A monster that is down is
// struck no more.
TEST_F(GameplayScoreTest, HuntCombosStrikeTheMonsterByTheWornCards) {
    CMonsterHuntMgr hunt;
    room.playRoomType = 2;
    CStateGameplay hunting;
    CastThree(hunting);
    CDancer& own = *hunting.GetOwnDancer();
    auto* monster = new CDancer(0, nullptr);
    monster->life = 50;
    hunting.AdoptMonsterDancer(monster);
    auto reach = [&](uint32_t combo) {
        own.combo = combo - 1;
        hunting.OnJudgement(4);
    };
    peer.Expect(12300).U8(0);
    reach(30);
    reach(31);
    hunt.SetWornHuntItem(101028);  // the first card: the 30th strikes with 2
    hunt.SetWornHuntItem(101029);  // the second: the 50th strikes with 1
    peer.Expect(12300).U8(2);
    reach(60);
    peer.Expect(12300).U8(1);
    reach(50);
    peer.Expect(12300).U8(2);
    peer.Expect(12300).U8(1);
    reach(150);
    ASSERT_TRUE(Flush());
    // The third card heals every 50th, whether or not the monster still stands.
    hunt.SetWornHuntItem(101030);
    monster->life = 0;
    own.life = 100;
    reach(100);
    EXPECT_EQ(own.life, 100 + hunting.Score().meterGains[0] + 300);
    monster->life = 50;
    hunting.ReplyState().monsterState = 2;  // down
    reach(30);
    hunting.ReplyState().monsterState = 0;
    peer.Expect(12300).U8(2);
    reach(30);
    ASSERT_TRUE(Flush());
}

// In the Angle room a challenge that can be judged during the song lights as soon as the own
// play reaches it; the ones judged at the song's end (a full combo) wait.
TEST_F(GameplayScoreTest, AngleChallengesLightDuringTheSongOnceReached) {
    CAngelBadgeMgr badges;
    CAngelChallenge* challenge = badges.NewChallenge(3);  // a full combo and a score of 18500
    ASSERT_NE(challenge, nullptr);
    const auto& list = challenge->GetConditions();
    ASSERT_EQ(list.size(), 2u);
    room.playRoomType = 3;
    CStateGameplay angle;
    CastThree(angle);
    CDancer& own = *angle.GetOwnDancer();
    own.shownScore = 18499;
    angle.OnJudgement(4);
    EXPECT_EQ(list[1]->IsDone(), 0);
    own.shownScore = 18500;
    angle.OnJudgement(4);
    EXPECT_EQ(list[1]->IsDone(), 1);
    EXPECT_EQ(list[0]->IsDone(), 0);  // all judged perfect so far, but only the end can tell
}
