// The ShowTime contest: the gauge's intro before the notes, the level reached released with Space
// (the request with its packed grades, the start at the next segment report, the warnings, the
// drain back and the end), and another player's release announced by the server.
#include <gtest/gtest.h>

#include "GaugeEffect.h"
#include "MatchPlayFixture.h"
#include "DanceRoutine.h"
#include "system/LocalClock.h"
#include "system/Resource.h"
#include "system/SceneMgr.h"

namespace {

using namespace match_fixture;

class MatchShowTimeTest : public MatchPlayTest {
protected:
    MatchShowTimeTest() {
        other.Clear();
        std::snprintf(other.name, sizeof other.name, "%s", "他");
        room->seatPlayers[2] = &other;
        room->seatStates[2] = 1;
        room->showTime = 1;
        peer.Ignore(CStateGameplayMatch::MSG_PLAY_LOADED_REQ);
        WriteAvatarFiles();
    }
    ~MatchShowTimeTest() override {
        ui.States().Release();
        room->seatPlayers[2] = nullptr;
        room->showTime = 0;
    }
    // Into the first round's notes (the 4028 start is now).
    void StartRound() {
        LoadMatch();
        peer.Send(CMsg(CStateGameplayMatch::MSG_GAME_OVER_NTF) << MatchTestGameNow());
    }
    // Frames until the segment index moves on; false when it never does.
    bool NextSegment() {
        const uint32_t segment = Match()->GetSegmentIndex();
        return RunUntil([&] { return Match()->GetSegmentIndex() != segment; }, 900);
    }

    CPlayerInfo other;
    CResourceMgr resources;
    CSceneMgr sceneMgr;
};

// The gauge appears empty 800 ms after the start, climbs to the second and third levels 1200 ms
// apart, drops back once it shows the third, and the notes start at 6200 ms.
TEST_F(MatchShowTimeTest, TheGaugeIntroClimbsTheLevelsBeforeTheNotesStartAt6200) {
    StartRound();
    CStateGameplayMatch* match = Match();
    const uint32_t start = MatchTestGameNow();
    ASSERT_TRUE(RunUntil([&] { return match->GetPhase() == 3; }));
    ASSERT_TRUE(RunUntil([&] { return match->GetGauge() != nullptr; }));
    EXPECT_GE(MatchTestGameNow() - start, 800u);
    EXPECT_LT(MatchTestGameNow() - start, 900u);
    const std::array<int32_t, 3>& t = match->GetRoundThresholds(0);
    ASSERT_LT(t[0], t[1]);
    EXPECT_EQ(match->GetGauge()->GetTargetValue(), 0);
    for (const char* name : {"WinMyEnergy", "ShowTimeScore"}) {
        ASSERT_NE(FindControl(name), nullptr) << name;
        EXPECT_TRUE(FindControl(name)->IsShown()) << name;
    }
    ASSERT_TRUE(RunUntil([&] { return match->GetGauge()->GetTargetValue() == t[1]; }));
    EXPECT_GE(MatchTestGameNow() - start, 2000u);
    ASSERT_TRUE(RunUntil([&] { return match->GetGauge()->GetTargetValue() == t[2]; }));
    EXPECT_GE(MatchTestGameNow() - start, 3200u);
    ASSERT_TRUE(RunUntil([&] { return match->GetGauge()->GetTargetValue() == 0; }));
    EXPECT_EQ(match->GetPhase(), 3);
    ASSERT_TRUE(RunUntil([&] { return match->GetPhase() >= 4; }));
    EXPECT_GE(MatchTestGameNow() - start, 6200u);
    EXPECT_LT(MatchTestGameNow() - start, 6300u);
}

// Space with no level, or while a release runs, sends nothing; with a level it asks the server
// with the grades gathered, starts at the next segment report, warns at 3000 and 700 ms before
// its end and ends once the power has drained back to what the level left.
TEST_F(MatchShowTimeTest, SpaceReleasesTheLevelReachedAtTheNextSegmentAndItDrainsBack) {
    StartRound();
    CStateGameplayMatch* match = Match();
    ASSERT_TRUE(RunUntil([&] { return match->GetPhase() == 5; }, 900));
    CDancer* own = match->GetOwnDancer();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->GetRoutine(0), nullptr);
    ASSERT_TRUE(ui.PressKey("Space"));  // no level yet: nothing goes out (the peer takes no 4046)
    ui.Frames(2);
    EXPECT_FALSE(match->IsReleaseArmed());

    // From the second segment on, so that the release starts where the own dancer's regular
    // steps give way to it.
    ASSERT_TRUE(RunUntil([&] { return match->GetSegmentIndex() == 1; }, 900));
    const std::array<int32_t, 3>& t = match->GetRoundThresholds(0);
    // Half way to the second level (the chart's unplayed notes cost power as they pass).
    own->power = (t[0] + t[1]) / 2;
    ASSERT_TRUE(RunUntil([&] { return match->GetEnergyLevel() == 0; }));
    const int32_t base = own->power - t[0];
    match->GradeLog() = {3, 2, 1, 0, 3};
    CMsg request;
    peer.Expect(CStateGameplayMatch::MSG_PLAY_POSITION_REQ)
        .U8(static_cast<uint8_t>(match->GetSegmentIndex() + 1))
        .Skip(2)
        .U32(5)
        .U8(0x1B)
        .U8(0x03)
        .Into(&request);
    ASSERT_TRUE(ui.PressKey("Space"));
    EXPECT_TRUE(match->IsReleaseArmed());
    EXPECT_TRUE(match->GradeLog().empty());
    const int32_t length = match->GetShowTimeLength();
    EXPECT_GT(length, 0);
    EXPECT_EQ(match->GetEnergy().specialStart, 0u);  // armed, not yet started
    ASSERT_TRUE(ui.PressKey("Space"));              // a second press sends nothing
    EXPECT_EQ(match->GetShowTimeLength(), length);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());

    // The next segment report starts it with the star.
    ASSERT_TRUE(RunUntil([&] { return match->GetEnergy().specialStart != 0; }, 900));
    EXPECT_EQ(own->bodyStarOn, 1);
    const uint32_t began = match->GetEnergy().specialStart;
    // Good grades during the release gather no power; the power drains towards the base.
    const int32_t drained = own->power;
    match->OnJudgement(4);
    EXPECT_LE(own->power, drained);
    auto left = [&] { return static_cast<int32_t>(began + static_cast<uint32_t>(length) - LocalTimeNow()); };
    ASSERT_TRUE(RunUntil([&] { return match->GetEnergy().specialWarned != 0; }, 1200));
    EXPECT_LE(left(), 3000);
    if (length > 3100) {
        EXPECT_GT(left(), 2900);
        EXPECT_EQ(match->GetEnergy().specialEndWarned, 0);
        EXPECT_LT(own->power, base + t[0]);
        EXPECT_GT(own->power, base);
    }
    ASSERT_TRUE(RunUntil([&] { return match->GetEnergy().specialEndWarned != 0; }, 1200));
    EXPECT_LE(left(), 700);
    ASSERT_TRUE(RunUntil([&] { return !match->IsReleaseArmed(); }, 600));
    EXPECT_EQ(own->power, base);
    EXPECT_EQ(match->GetEnergyLevel(), 255);
    EXPECT_EQ(own->bodyStarOn, 0);
    EXPECT_EQ(match->GetShowTimeLength(), 0);
    // The record holds the release's start (level 0, its length) and its end for the own seat.
    bool started = false, ended = false;
    for (const auto& event : match->GetReplay()->Events()) {
        if (event.seat != 0) continue;
        started |= event.kind == 22 && event.value == length;
        ended |= event.kind == 23;
    }
    EXPECT_TRUE(started);
    EXPECT_TRUE(ended);
}

// 4047: another player's release; two notices add up their lengths; the release starts when the
// own count reaches its first segment and ends at its end segment. Bad notices change nothing.
TEST_F(MatchShowTimeTest, AnotherPlayersReleaseDancesItsRoutineOverTheSegmentsItTook) {
    StartRound();
    CStateGameplayMatch* match = Match();
    ASSERT_TRUE(RunUntil([&] { return match->GetPhase() == 5; }, 900));
    const uint8_t rivalPlayer = match->SeatToPlayer(2);
    CDancer* rival = match->GetDancer(rivalPlayer);
    ASSERT_NE(rival, nullptr);
    auto notice = [&](uint32_t result, uint8_t seat, uint8_t first, uint8_t count, uint8_t level) {
        peer.Send(CMsg(CStateGameplayMatch::MSG_PLAY_POSITION_NTF) << result << seat << first << count << level);
    };
    const uint8_t first = static_cast<uint8_t>(match->GetSegmentIndex() + 1);
    notice(0, 2, first, 2, 3);  // no such level
    notice(0, 7, first, 2, 1);  // no such seat
    notice(0, 0, first, 2, 1);  // the own seat
    notice(1, 2, first, 2, 1);  // refused
    ui.Frames(10);
    EXPECT_EQ(match->GetOtherRelease(rivalPlayer).level, 255);
    EXPECT_EQ(match->GetOtherRelease(rivalPlayer).length, 0);
    notice(0, 2, first, 2, 1);
    ASSERT_TRUE(RunUntil([&] { return match->GetOtherRelease(rivalPlayer).level == 1; }));
    const int32_t once = match->GetOtherRelease(rivalPlayer).length;
    EXPECT_GT(once, 0);
    notice(0, 2, first, 2, 1);
    ASSERT_TRUE(RunUntil([&] { return match->GetOtherRelease(rivalPlayer).length > once; }));
    EXPECT_EQ(match->GetOtherRelease(rivalPlayer).end, first + 2);

    ASSERT_TRUE(NextSegment());
    ASSERT_EQ(match->GetSegmentIndex(), first);
    ui.Frames(1);
    EXPECT_EQ(match->GetOtherRelease(rivalPlayer).active, 1);
    EXPECT_EQ(rival->bodyStarOn, 1);
    ASSERT_TRUE(NextSegment());
    EXPECT_EQ(match->GetOtherRelease(rivalPlayer).active, 1);
    ASSERT_TRUE(NextSegment());
    ui.Frames(1);
    EXPECT_EQ(match->GetOtherRelease(rivalPlayer).active, 0);
    EXPECT_EQ(rival->bodyStarOn, 0);
}

}  // namespace
