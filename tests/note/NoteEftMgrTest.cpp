/*
 * Drives CNoteEftMgr with a hand-moved clock and checks its slots, states and listeners at exact
 * milliseconds. Pictures are registered as numbered lists, a start call fills a slot from its
 * list, and Update steps the slot once its period has passed. When a slot ends, the manager may
 * change state or call a listener. The slot numbers are fixed by kind, such as 115 for the intro
 * and 117 for the ending, while hits take slots from a pool that starts at 0. The last test counts
 * the draw calls Render makes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "NoteFixture.h"
#include "Render2DEnv.h"
#include "note/NoteEftMgr.h"
#include "platform/core/Time.h"
#include "platform/timer/Timer.h"

// Sets up the manager on a local clock fed by the manual one. The time source has to be in place
// before the local clock is created, and that clock is advanced once so that the manager starts
// from a current time.
class NoteEftTest : public testing::Test {
protected:
    NoteEftTest() {
        plat::SetTimeSource(clock.AsSource());
        local.reset(plat::CreateLocalTime());
        local->Advance();
        effects = std::make_unique<CNoteEftMgr>(room, local.get());
        effects->Reset();
    }
    // This body runs before the members are destroyed, so the global time source is taken back
    // while the clock behind it still exists.
    ~NoteEftTest() override { plat::SetTimeSource({}); }

    // One frame of `ms`.
    void Frame(uint32_t ms) {
        // The order matters: the local clock picks up the new time only in Advance, so an Update
        // before it would still see the previous frame's time.
        clock.Advance(ms);
        local->Advance();
        effects->Update();
    }

    // Members are destroyed in reverse order, so the manager goes before the local clock it points
    // to, and that one before the manual clock.
    plat::ManualClock clock{5000};
    NoteRoomView room = NoteRoom();
    std::unique_ptr<plat::ILocalTime> local;
    std::unique_ptr<CNoteEftMgr> effects;
};

// An opening ends one period after its last picture appears. The intro has three pictures at 100
// ms and ends at 300 ms, and the go has two at 50 ms and ends at 100 ms. The intro stops at
// INTRO_DONE and waits there for StartGo.
TEST_F(NoteEftTest, OpeningsGateTheChartClockThroughStatesZeroToFour) {
    effects->AddEffectAnim(14, {11, 12, 13});
    effects->AddEffectAnim(15, {21, 22});
    EXPECT_EQ(effects->State(), CNoteEftMgr::STATE_IDLE);
    effects->StartIntro(400, 300, 100);
    EXPECT_EQ(effects->State(), CNoteEftMgr::STATE_INTRO);
    std::vector<int> frames;
    for (int i = 0; i < 2; ++i) {
        Frame(60);  // less than a period: nothing moves
        frames.push_back(effects->GetSlot(115).frame);
        Frame(40);
        frames.push_back(effects->GetSlot(115).frame);
    }
    // Sampled at 60, 100, 160 and 200 ms. The 60 ms left over from a short frame count towards the
    // next step, so frame 1 comes at 100 ms and not at 120.
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2}));
    EXPECT_EQ(effects->State(), CNoteEftMgr::STATE_INTRO);
    Frame(100);  // the third frame is the last
    EXPECT_EQ(effects->State(), CNoteEftMgr::STATE_INTRO_DONE);
    EXPECT_FALSE(effects->GetSlot(115).active);
    effects->StartGo(400, 300, 50);
    EXPECT_EQ(effects->State(), CNoteEftMgr::STATE_GO);
    Frame(50);
    EXPECT_EQ(effects->State(), CNoteEftMgr::STATE_GO);
    Frame(50);
    EXPECT_EQ(effects->State(), CNoteEftMgr::STATE_PLAY);
}

// No list is registered here. The state must still move on after one period, or a missing picture
// list would leave the intro running forever.
TEST_F(NoteEftTest, AnEmptyListStopsAfterItsFirstPeriod) {
    effects->StartIntro(400, 300, 100);
    EXPECT_EQ(effects->GetSlot(115).frameCount, 0);
    Frame(99);
    EXPECT_EQ(effects->State(), CNoteEftMgr::STATE_INTRO);
    Frame(1);
    EXPECT_EQ(effects->State(), CNoteEftMgr::STATE_INTRO_DONE);
    // The pool and the hold take nothing from an empty list either.
    effects->StartHit(100, 400, 30, 2, 3);
    // The hit was for lane 3 but sits in slot 0: the pool gives out free slots and does not index
    // them by lane.
    EXPECT_EQ(effects->GetSlot(0).frameCount, 0);
    Frame(30);
    EXPECT_FALSE(effects->GetSlot(0).active);
}

// The length of the ending comes from a count of 50 periods and not from its list, which holds a
// single picture. At 20 ms a period it lasts one second.
TEST_F(NoteEftTest, EndingSweepsFiftyPeriodsThenReturnsToIdle) {
    effects->AddEffectAnim(16, {7});
    effects->StartFinish(0, 20);
    EXPECT_EQ(effects->State(), CNoteEftMgr::STATE_FINISH);
    for (int i = 0; i < 49; ++i) Frame(20);
    EXPECT_EQ(effects->EndingTicks(), 49);
    EXPECT_EQ(effects->GetSlot(117).frame, 0);  // ending slots never step their frame
    EXPECT_EQ(effects->State(), CNoteEftMgr::STATE_FINISH);
    Frame(20);
    EXPECT_EQ(effects->State(), CNoteEftMgr::STATE_IDLE);
    EXPECT_FALSE(effects->GetSlot(117).active);

    // A 200-wide picture: steps of 33, resting for 20 periods from index 15.
    const std::array<int32_t, 50> xs = CNoteEftMgr::EndingSweep(200);
    // Indices 15 to 35 all give 495. After the rest the number of steps is the index less 20, so
    // index 36 gives 16 * 33 = 528 and index 49 gives 29 * 33 = 957.
    EXPECT_EQ(xs[0], 0);
    EXPECT_EQ(xs[15], 15 * 33);
    EXPECT_EQ(xs[35], 15 * 33);
    EXPECT_EQ(xs[36], 16 * 33);
    EXPECT_EQ(xs[49], 29 * 33);
}

TEST_F(NoteEftTest, PoolHoldsAndTheirListeners) {
    effects->AddEffectAnim(2, std::vector<uint32_t>(8, 5));  // two frames per lane of four
    effects->AddEffectAnim(13, {9, 9});
    std::vector<std::pair<int, int>> pool;
    std::vector<int> released;
    // The second value tells a hold (1) from a single hit (0).
    effects->m_listenersPool.push_back([&](int32_t lane, int32_t hold) { pool.push_back({lane, hold}); });
    effects->m_listenersRelease.push_back([&](int32_t lane) { released.push_back(lane); });
    effects->StartHit(10, 20, 30, 2, 1);
    effects->StartHit(10, 20, 30, 2, 2);
    EXPECT_TRUE(effects->GetSlot(1).active);
    EXPECT_EQ(effects->GetSlot(1).frameCount, 2);
    effects->StartHold(10, 20, 30, 2, 4);
    effects->m_holdFrozen = 1;
    effects->StartHit(10, 20, 30, 2, 0);
    EXPECT_FALSE(effects->GetSlot(2).active);  // frozen: the listener hears it, no slot starts
    effects->EndHold(4);                        // the release flash still shows
    EXPECT_TRUE(effects->GetSlot(109).active);
    EXPECT_FALSE(effects->GetSlot(105).active);
    // Listeners hear the starts in call order, and the last pair is the hit made while frozen.
    EXPECT_EQ(pool, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {4, 1}, {0, 0}}));
    EXPECT_EQ(released, std::vector<int>{4});
    // A hold begun while frozen plays nothing, yet its end flashes where it was.
    effects->StartHold(70, 80, 30, 2, 5);
    // The frozen hold gets no frames, but its position is kept in slot 106. EndHold copies it to
    // the shared release slot 109, which moves from 10, 20 to 70, 80.
    EXPECT_EQ(effects->GetSlot(106).frameCount, 0);
    effects->EndHold(5);
    EXPECT_FLOAT_EQ(effects->GetSlot(109).x, 70.0f);
    EXPECT_FLOAT_EQ(effects->GetSlot(109).y, 80.0f);
    EXPECT_EQ(released, (std::vector<int>{4, 5}));
    EXPECT_FALSE(effects->GetSlot(106).active);
    // The freeze is still on, yet the hit already running in slot 0 plays its two 30 ms frames and
    // stops.
    Frame(30);
    Frame(30);
    EXPECT_FALSE(effects->GetSlot(0).active);
}

TEST_F(NoteEftTest, ComboLoopsAndFeatureTimeout) {
    effects->AddEffectAnim(11, {1, 2});
    effects->ShowCombo(10, 123);
    Frame(10);
    Frame(10);  // last frame: loops back
    EXPECT_TRUE(effects->GetSlot(110).active);
    // With two pictures at 10 ms, the first step goes to frame 1 and the second wraps to 0 and
    // counts a loop. Unlike an opening, the combo stays active after its last picture.
    EXPECT_EQ(effects->LoopCount(110), 1);
    EXPECT_EQ(effects->GetSlot(110).frame, 0);
    Frame(10);  // a loop was seen: the next loop restarts at 19
    Frame(10);
    EXPECT_EQ(effects->GetSlot(110).frame, 19);

    effects->AddEffectAnim(19, {1, 2, 3});
    std::vector<int> features;
    effects->m_listenersFeature.push_back([&](int32_t kind) { features.push_back(kind); });
    effects->StartFeature(1, 500);
    // Three pictures at 500 ms would be through after 1500 ms, but the feature keeps going until
    // 3000 ms. So the listener is silent for five frames and is told the kind on the sixth.
    for (int i = 0; i < 5; ++i) Frame(500);
    EXPECT_TRUE(features.empty());
    Frame(500);
    EXPECT_EQ(features, std::vector<int>{1});
    EXPECT_FALSE(effects->GetSlot(158).active);
}

TEST_F(NoteEftTest, RenderDrawsTheComboWithItsDigitsTheNumberAndTheEnding) {
    Render2DEnv env;
    effects->Reset();  // the drawing sprite needs the sprite batch
    std::vector<uint32_t> digits;
    for (int i = 0; i < 10; ++i) digits.push_back(env.MakePicture(8, 12));
    const uint32_t word = env.MakePicture(64, 16);
    effects->AddEffectAnim(11, {word, word});
    effects->AddEffectAnim(12, digits);
    effects->AddEffectAnim(16, {env.MakePicture(200, 60)});
    effects->AddEffectAnim(24, {word});
    effects->AddEffectAnim(25, digits);
    // The draws are one for the word or banner plus one for each digit: 123 makes 1 + 3 and 4567
    // makes 1 + 4.
    struct RenderCase {
        std::function<void()> start;
        uint64_t draws;
    };
    const std::vector<RenderCase> cases = {
        {[&] { effects->ShowCombo(100, 123); }, 1 + 3},
        {[&] { effects->StartNumber(0, 100, 4567); }, 1 + 4},
        {[&] { effects->StartFinish(0, 20); }, 1},
    };
    for (const RenderCase& c : cases) {
        // Reset ends what the previous row started but keeps the registered lists, so they are
        // added only once above.
        effects->Reset();
        c.start();
        // The counter runs on through all rows, so only the difference counts. There is no Update
        // in between: a started effect must be drawn from its first frame.
        const uint64_t before = env.Draws();
        effects->Render(0, 0);
        EXPECT_EQ(env.Draws() - before, c.draws);
    }
}
