#include "platform/timer/Timer.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Time.h"

namespace {

class TimerTest : public testing::Test {
protected:
    TimerTest() { plat::SetTimeSource(clock.AsSource()); }
    ~TimerTest() override { plat::SetTimeSource({}); }

    plat::ManualClock clock{10000};
};

using LocalTimeTest = TimerTest;
using NormalTimerTest = TimerTest;

TEST_F(LocalTimeTest, FollowsTheSourceOncePerFrame) {
    std::unique_ptr<plat::ILocalTime> local(plat::CreateLocalTime());
    EXPECT_EQ(local->GetTime(), 10000u);
    clock.Advance(16);
    EXPECT_EQ(local->GetTime(), 10000u);  // the frame's value until the next advance
    local->Advance();
    EXPECT_EQ(local->GetTime(), 10016u);
    EXPECT_EQ(local->GetFrameTime(), 16u);
}

TEST_F(LocalTimeTest, IntervalTestFiresOncePerIntervalWithRestart) {
    std::unique_ptr<plat::ILocalTime> local(plat::CreateLocalTime());
    struct Step {
        uint32_t advance;
        int restart;
        bool fires;
        uint32_t stampAfter;
    };
    // Stamp starts at 10000, interval 100.
    const Step steps[] = {
        {99, 1, false, 10000},   // 99 ms: not yet
        {1, 0, true, 10000},     // exactly 100 ms: fires; without restart the stamp stays
        {0, 0, true, 10000},     // and keeps firing
        {0, 1, true, 10100},     // with restart the stamp moves to now
        {50, 1, false, 10100},
        {60, 1, true, 10210},    // the next interval counts from the answer
    };
    uint32_t stamp = 10000;
    for (const Step& s : steps) {
        clock.Advance(s.advance);
        local->Advance();
        EXPECT_EQ(local->CheckInterval(&stamp, 100, s.restart), s.fires) << "at " << local->GetTime();
        EXPECT_EQ(stamp, s.stampAfter);
    }
    EXPECT_FALSE(local->IsElapsed(nullptr, 0, 1));
    // Unsigned differences: a stamp just before the wrap still measures correctly.
    local->SetTime(5);
    stamp = 0xFFFFFFF0u;
    EXPECT_TRUE(local->IsElapsed(&stamp, 21, 1));
    EXPECT_EQ(stamp, 5u);
}

// While a video is recorded the game sets the time to now + 50 and fixes the step at 50 each
// frame, whatever real time passes; afterwards the clock runs on from where it was set.
TEST_F(LocalTimeTest, FixedStepWhileRecordingThenRunsOnFromTheSetTime) {
    std::unique_ptr<plat::ILocalTime> local(plat::CreateLocalTime());
    for (uint32_t realFrame : {5u, 200u, 33u}) {
        clock.Advance(realFrame);
        local->SetTime(local->GetTime() + 50);
        local->SetFixedStep(50);
        EXPECT_EQ(local->GetFrameTime(), 50u);
    }
    EXPECT_EQ(local->GetTime(), 10150u);
    clock.Advance(20);
    local->Advance();
    EXPECT_EQ(local->GetTime(), 10170u);
    EXPECT_EQ(local->GetFrameTime(), 20u);
}

TEST_F(NormalTimerTest, StartsAtTheGivenTimeAndAdvancesPerFrame) {
    std::unique_ptr<plat::INormalTimer> timer(plat::CreateNormalTimer());
    timer->Start(0, 0);
    EXPECT_EQ(timer->GetTime(), 0u);
    clock.Advance(40);
    timer->Advance();
    EXPECT_EQ(timer->GetTime(), 40u);
    EXPECT_EQ(timer->GetFrameTime(), 40u);
}

TEST_F(NormalTimerTest, SamplesOnlyAfterResetSyncOneAtATime) {
    std::unique_ptr<plat::INormalTimer> timer(plat::CreateNormalTimer());
    timer->Start(0, 10000);
    EXPECT_EQ(timer->GetDueSample(), 0u);

    timer->ResetSync();
    const uint32_t first = timer->GetDueSample();
    EXPECT_EQ(first, 10000u);  // the raw clock value goes out
    timer->OnSampleSent(first);
    EXPECT_EQ(timer->GetDueSample(), 0u);  // one outstanding at a time
    EXPECT_EQ(timer->PutTimeSample(first + 1, 500), 0u);  // answers nothing we sent

    clock.Advance(20);
    EXPECT_EQ(timer->PutTimeSample(first, 700000), 1u);
    timer->Advance();
    EXPECT_EQ(timer->GetTime(), 700010u);  // server time + half the 20 ms round trip
    EXPECT_TRUE(timer->IsSynced());
    EXPECT_EQ(timer->PutTimeSample(first, 700000), 0u);  // an answer counts once

    // The quick samples come a second apart, then the interval applies.
    clock.Advance(979);
    EXPECT_EQ(timer->GetDueSample(), 0u);
    clock.Advance(1);
    EXPECT_NE(timer->GetDueSample(), 0u);

    timer->SuspendSync();
    EXPECT_EQ(timer->GetDueSample(), 0u);
}

TEST_F(NormalTimerTest, ShortestRoundTripWinsAndLostSamplesAreRetried) {
    std::unique_ptr<plat::INormalTimer> timer(plat::CreateNormalTimer());
    timer->Start(0, 0);
    timer->ResetSync();
    auto sample = [&](uint32_t roundTrip, uint32_t serverTime) {
        timer->Refresh();
        uint32_t value = timer->GetDueSample();
        EXPECT_NE(value, 0u);
        timer->OnSampleSent(value);
        clock.Advance(roundTrip);
        EXPECT_EQ(timer->PutTimeSample(value, serverTime), 1u);
        timer->Advance();
        return timer->GetTime();
    };
    EXPECT_EQ(sample(100, 50000), 50050u);
    EXPECT_EQ(sample(10, 60000), 60005u);  // better: taken
    EXPECT_EQ(sample(300, 90000), 60305u);  // worse: the clock keeps running from the better one

    const uint32_t lost = (timer->Refresh(), timer->GetDueSample());
    timer->OnSampleSent(lost);
    clock.Advance(4999);
    EXPECT_EQ(timer->GetDueSample(), 0u);
    clock.Advance(1);
    EXPECT_NE(timer->GetDueSample(), 0u);  // unanswered for 5 s: asked again
    EXPECT_EQ(timer->PutTimeSample(lost, 1), 0u);  // and the late answer is void
}

}  // namespace
