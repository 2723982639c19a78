/*
 * Drives the fade, scale, move and picture effects through a sprite's update and checks values,
 * pass counts and events frame by frame. Each effect is built around a target sprite, and from
 * then on that sprite's Update is what steps it, so the tests advance the clock first and update
 * second. The first step only announces the start and sets the timing base; ticks follow from the
 * next frame on. A pass is counted on the tick that reaches the end, while the finish event and
 * the pause come one update later, which is why many tests run one extra frame.
 */
#include "2DControl/EftAlphaBlend.h"
#include "2DControl/EftAnimation.h"
#include "2DControl/EftScale.h"
#include "2DControl/EftTransform.h"
#include "system/Sprite2D.h"

#include "CtlTestUtil.h"
#include "Render2DEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Ctl2D::MakeDelegate;

namespace {

// Notes the events of one effect.
struct EventLog {
    std::vector<std::string> events;
    void OnStart(CUIEffect*) { events.push_back("start"); }
    void OnFinish(CUIEffect*) { events.push_back("finish"); }
    void OnTurn(CUIEffect*) { events.push_back("turn"); }
    void Watch(CUIEffect* effect) {
        effect->StartListeners().PushBack(MakeDelegate(this, &EventLog::OnStart));
        effect->FinishListeners().PushBack(MakeDelegate(this, &EventLog::OnFinish));
        effect->TurnListeners().PushBack(MakeDelegate(this, &EventLog::OnTurn));
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (const std::string& e : events) n += e == what ? 1 : 0;
        return n;
    }
};

// A sprite whose clock advances by a fixed frame time per update.
class Effects : public ::testing::Test {
protected:
    Effects() : m_sprite(new CSprite2D) {}
    // The destructor body runs before any member is destroyed, so the clock, the environment and
    // the log still exist while the sprite goes away.
    ~Effects() override { delete m_sprite; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The clock has to move before the update, because an effect measures the ticks due
            // against it.
            m_time.Step(m_nFrameMs);
            m_sprite->Update();
        }
    }
    UiClock m_time;
    // Equal to the effects' default interval, so after the first step one frame is exactly one
    // tick. Tests change it to make frames longer or shorter than a tick.
    uint32_t m_nFrameMs = 50;
    Render2DEnv m_env;
    CSprite2D* m_sprite;
    EventLog m_log;
};

TEST_F(Effects, FadeReachesItsEndInTenTicksCountsOnePassAndFinishesOnce) {
    AlphaBlendParam p;
    p.target = m_sprite;
    auto* fade = new CEftAlphaBlend(p);
    m_log.Watch(fade);
    // A value that is neither end of the fade, so any write by the effect before Start would show.
    m_sprite->m_fA = 0.7f;
    Frames(1);  // not started yet
    EXPECT_FLOAT_EQ(m_sprite->m_fA, 0.7f);

    fade->Start();
    // Start writes the start value at once, without waiting for an update.
    EXPECT_FLOAT_EQ(m_sprite->m_fA, 0.0f);
    EXPECT_FLOAT_EQ(fade->GetStepPerTick(), 0.1f);
    Frames(1);  // first step: no tick
    EXPECT_EQ(m_log.events, std::vector<std::string>{"start"});
    // Nine ticks of 0.1 bring the alpha to about 0.9, just short of the end; the tenth, below,
    // completes the pass.
    Frames(9);
    EXPECT_LT(m_sprite->m_fA, 1.0f);
    EXPECT_EQ(m_log.Count("turn"), 0);
    Frames(1);
    EXPECT_FLOAT_EQ(m_sprite->m_fA, 1.0f);
    EXPECT_EQ(m_log.Count("turn"), 1);
    EXPECT_EQ(fade->GetCount(), 1);
    Frames(1);
    EXPECT_EQ(m_log.Count("finish"), 1);
    EXPECT_TRUE(fade->IsPaused());
    // A finished effect stays paused, so further updates neither repeat the event nor move the
    // alpha.
    Frames(5);
    EXPECT_EQ(m_log.Count("finish"), 1);
    EXPECT_FLOAT_EQ(m_sprite->m_fA, 1.0f);
}

TEST_F(Effects, BackAndForthFadeCountsOnlyTheReturnAndForeverNeverFinishes) {
    AlphaBlendParam p;
    p.target = m_sprite;
    p.backForth = true;
    p.repeat = -1;
    auto* fade = new CEftAlphaBlend(p);
    m_log.Watch(fade);
    fade->Start();
    Frames(1);
    int ticksUp = 0;
    // The cap of 100 ends the loop with a failed check instead of a hang if the alpha never
    // arrives.
    while (m_sprite->m_fA < 1.0f && ticksUp < 100) {
        Frames(1);
        ++ticksUp;
    }
    // Twice the ten ticks of a one-way fade. Adding up float steps may land just under 1.0, hence
    // the tolerance of one tick.
    EXPECT_NEAR(ticksUp, 20, 1);
    EXPECT_EQ(fade->GetCount(), 0);
    int ticksDown = 0;
    while (fade->GetCount() == 0 && ticksDown < 100) {
        Frames(1);
        ++ticksDown;
    }
    EXPECT_NEAR(ticksDown, 20, 1);
    EXPECT_FLOAT_EQ(m_sprite->m_fA, 0.0f);
    // A round trip takes about 40 ticks, so 200 frames add about five passes to the one already
    // counted.
    Frames(200);
    EXPECT_EQ(m_log.Count("finish"), 0);
    EXPECT_GT(fade->GetCount(), 3);
}

TEST_F(Effects, TicksDueInOneFrameAreTakenAndTheRemainderIsDropped) {
    AlphaBlendParam p;
    p.target = m_sprite;
    p.repeat = -1;
    auto* fade = new CEftAlphaBlend(p);
    fade->Start();
    Frames(1);
    m_nFrameMs = 170;  // three ticks, 20 ms dropped
    Frames(1);
    EXPECT_NEAR(m_sprite->m_fA, 0.3f, 1e-6);
    // Had the 20 ms been carried over, 20 + 40 = 60 ms would make a fourth tick due and the alpha
    // would be 0.4.
    m_nFrameMs = 40;  // 40 ms since the last tick: none due
    Frames(1);
    EXPECT_NEAR(m_sprite->m_fA, 0.3f, 1e-6);
}

TEST_F(Effects, StartTimeDelaysTheFirstStep) {
    AlphaBlendParam p;
    p.target = m_sprite;
    p.startTime = 200;
    auto* fade = new CEftAlphaBlend(p);
    m_log.Watch(fade);
    fade->Start();
    Frames(3);  // clock 150
    EXPECT_TRUE(m_log.events.empty());
    Frames(1);  // clock 200
    EXPECT_EQ(m_log.events, std::vector<std::string>{"start"});
}

TEST_F(Effects, ZeroIntervalOrShortPeriodNeverDividesByZero) {
    AlphaBlendParam p;
    p.target = m_sprite;
    p.interval = 0;
    auto* still = new CEftAlphaBlend(p);
    still->Start();
    Frames(20);
    EXPECT_FLOAT_EQ(m_sprite->m_fA, 0.0f);  // stays at its first step

    CSprite2D other;
    p.target = &other;
    p.interval = 50;
    p.period = 20;  // shorter than a tick: the pass is one tick
    auto* quick = new CEftAlphaBlend(p);
    // One tick for the range of 1.0, doubled by the same factor of 2 that appears in the move's
    // step below.
    EXPECT_FLOAT_EQ(quick->GetStepPerTick(), 2.0f);
}

TEST_F(Effects, ScaleSetsItsCentreAndCountsPassesWithoutTurnEvents) {
    ScaleParam p;
    p.target = m_sprite;
    p.centreX = 12;
    p.centreY = 34;
    p.startX = 1.0f;
    p.startY = 1.0f;
    p.endX = 2.0f;
    p.endY = 3.0f;
    auto* scale = new CEftScale(p);
    m_log.Watch(scale);
    scale->Start();
    Frames(1);
    EXPECT_FLOAT_EQ(m_sprite->m_fScalePivotX, 12);
    EXPECT_FLOAT_EQ(m_sprite->m_fScalePivotY, 34);
    // Five of the ten ticks, so both axes are halfway: x at 1 + 5 x 0.1, y at 1 + 5 x 0.2.
    Frames(5);
    EXPECT_NEAR(m_sprite->m_fScaleX, 1.5f, 1e-5);
    EXPECT_NEAR(m_sprite->m_fScaleY, 2.0f, 1e-5);
    Frames(5);
    EXPECT_FLOAT_EQ(m_sprite->m_fScaleX, 2.0f);
    EXPECT_FLOAT_EQ(m_sprite->m_fScaleY, 3.0f);
    EXPECT_EQ(scale->GetCount(), 1);
    EXPECT_EQ(m_log.Count("turn"), 0);
    Frames(1);
    EXPECT_EQ(m_log.Count("finish"), 1);
}

TEST_F(Effects, MoveStartsFromWhereTheTargetStandsAndPausesAtItsLimit) {
    TransformParam p;
    p.target = m_sprite;
    p.endX = 100;
    p.endY = 0;
    auto* move = new CEftTransform(p);
    m_log.Watch(move);
    move->Start();  // places the target at the recorded start (0, 0)
    m_sprite->m_fX = 50;  // then something moves it before the first step
    // The first step takes the current 50 as the new start, so the distance left is 50 and not
    // 100.
    Frames(1);
    Frames(2);
    EXPECT_NEAR(m_sprite->m_fX, 60, 1e-4);  // (100 - 50) / 20 x 2 per tick
    Frames(8);
    EXPECT_FLOAT_EQ(m_sprite->m_fX, 100);
    EXPECT_EQ(move->GetCount(), 1);
    Frames(1);
    EXPECT_TRUE(move->IsPaused());
    EXPECT_EQ(m_log.Count("finish"), 1);

    // SetInterval does not change a move's timing.
    move->SetInterval(5);
    // Starting again puts the target back at 50, the start recorded by the first step of the
    // previous run, and lifts the pause.
    move->Start();
    Frames(2);
    EXPECT_NEAR(m_sprite->m_fX, 55, 1e-4);  // one tick of 50 ms, not ten of 5
}

// A dialog's move that keeps its window in place (its end where the window stands) still ends, so
// the dialog finishes opening.
TEST_F(Effects, AMoveWithoutLengthEndsAfterOneTick) {
    m_sprite->m_fX = 40;
    m_sprite->m_fY = 30;
    TransformParam p;
    p.target = m_sprite;
    p.startX = p.endX = 40;
    p.startY = p.endY = 30;
    auto* move = new CEftTransform(p);
    m_log.Watch(move);
    move->Start();
    // One frame each for the first step, the tick that counts the pass, and the finish.
    Frames(3);
    EXPECT_FLOAT_EQ(m_sprite->m_fX, 40);
    EXPECT_FLOAT_EQ(m_sprite->m_fY, 30);
    EXPECT_EQ(move->GetCount(), 1);
    EXPECT_TRUE(move->IsPaused());
    EXPECT_EQ(m_log.Count("finish"), 1);
}

TEST_F(Effects, StopPutsTheTargetBackAtTheStartValue) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to plain function pointers, so one table can hold
        // different effect types.
        CUIEffect* (*make)(CSprite2D*);
        float (*read)(const CSprite2D&);
        float startValue;
    } cases[] = {
        {"fade",
         [](CSprite2D* s) -> CUIEffect* {
             AlphaBlendParam p;
             p.target = s;
             p.startAlpha = 0.2f;
             // Endless repeat keeps the effect running until Stop, so a finish can't interfere
             // with the check.
             p.repeat = -1;
             auto* e = new CEftAlphaBlend(p);
             e->Start();
             return e;
         },
         [](const CSprite2D& s) { return s.m_fA; }, 0.2f},
        {"scale",
         [](CSprite2D* s) -> CUIEffect* {
             ScaleParam p;
             p.target = s;
             p.startX = p.startY = 0.5f;
             p.endX = p.endY = 4.0f;
             p.repeat = -1;
             auto* e = new CEftScale(p);
             e->Start();
             return e;
         },
         [](const CSprite2D& s) { return s.m_fScaleX; }, 0.5f},
        {"move",
         [](CSprite2D* s) -> CUIEffect* {
             TransformParam p;
             p.target = s;
             p.startX = 7;
             p.endX = 300;
             p.repeat = -1;
             auto* e = new CEftTransform(p);
             e->Start();
             return e;
         },
         [](const CSprite2D& s) { return s.m_fX; }, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSprite2D sprite;
        CUIEffect* effect = c.make(&sprite);
        // The loop is written out because Frames updates only the fixture's sprite. Six frames are
        // the first step and five ticks, about halfway through a pass, so the value has clearly
        // left its start.
        for (int i = 0; i < 6; ++i) {
            m_time.Step(50);
            sprite.Update();
        }
        EXPECT_NE(c.read(sprite), c.startValue);
        effect->Stop();
        EXPECT_FLOAT_EQ(c.read(sprite), c.startValue);
        EXPECT_FALSE(effect->IsRunning());
        EXPECT_EQ(effect->GetCount(), 0);
        float before = c.read(sprite);
        for (int i = 0; i < 3; ++i) {
            m_time.Step(50);
            sprite.Update();
        }
        EXPECT_FLOAT_EQ(c.read(sprite), before);  // stopped effects stay put
    }
}

// With rectSet at 0 the sprite keeps its earlier source rectangle, so the value of right tells
// whether a frame's rectangle was applied.
PicRecord Frame(uint32_t handle, int32_t right, uint8_t rectSet) {
    PicRecord r;
    r.handle = handle;
    r.right = right;
    r.bottom = 10;
    r.rectSet = rectSet;
    return r;
}

TEST_F(Effects, AnimationShowsFramesInTurnAndCountsWraps) {
    // The last argument is the number of passes, with -1 for endless. Unlike the other effects,
    // this one runs without a call to Start.
    auto* ani = new CEftAnimation(m_sprite, 50, "nothing", 0, 2);
    m_log.Watch(ani);
    ani->SetFrames({Frame(11, 20, 1), Frame(12, 30, 0), Frame(13, 40, 1)});
    Frames(1);  // first step shows frame 0
    EXPECT_EQ(m_log.events, std::vector<std::string>{"start"});
    EXPECT_EQ(m_sprite->m_hPicture, 11u);
    EXPECT_EQ(m_sprite->m_rcSource.right, 20);
    Frames(1);
    EXPECT_EQ(m_sprite->m_hPicture, 12u);
    EXPECT_EQ(m_sprite->m_rcSource.right, 20);  // no rectangle in that frame
    Frames(1);
    EXPECT_EQ(m_sprite->m_hPicture, 13u);
    // The pass counts as soon as the last frame is shown, not when frame 0 comes round again.
    EXPECT_EQ(ani->GetCount(), 1);
    Frames(3);
    EXPECT_EQ(ani->GetCount(), 2);
    Frames(1);
    EXPECT_EQ(m_log.Count("finish"), 1);
    EXPECT_EQ(m_log.Count("turn"), 0);

    ani->Stop();
    EXPECT_EQ(ani->GetFrameIndex(), 0u);
}

TEST_F(Effects, AnimationFrameChangesRestartTheTimingAndPausedOnesLeaveThePicture) {
    auto* ani = new CEftAnimation(m_sprite, 50, "nothing", 0, -1);
    m_log.Watch(ani);
    Frames(3);  // no frames: nothing shown
    EXPECT_EQ(m_sprite->m_hPicture, 0u);
    ani->SetFrames({Frame(1, 1, 0), Frame(2, 1, 0), Frame(3, 1, 0)});
    Frames(3);
    // The index names the frame to show next: after frames 0, 1 and 2 were shown it has already
    // wrapped to 0.
    EXPECT_EQ(ani->GetFrameIndex(), 0u);
    EXPECT_EQ(m_log.Count("start"), 2);  // the frameless first step, then after SetFrames

    ani->SetFrames({Frame(1, 1, 0), Frame(2, 1, 0)});  // index 0 lies inside: kept
    Frames(2);
    // Replacing the frames makes the next update a first step again, which fires another start
    // event and shows the frame at the kept index without waiting an interval.
    EXPECT_EQ(m_log.Count("start"), 3);
    ani->SetFrame(Frame(9, 1, 0));  // index 0 kept
    Frames(1);
    EXPECT_EQ(m_sprite->m_hPicture, 9u);
    EXPECT_EQ(m_log.Count("start"), 4);

    ani->SetPaused(1);
    // While paused, the new list is stored but not shown, so the sprite keeps picture 9 and never
    // gets 5.
    ani->SetFrames({Frame(5, 1, 0)});
    Frames(3);
    EXPECT_EQ(m_sprite->m_hPicture, 9u);

    // A name that yields no frames also clears those given through SetFrames and resets the index.
    ani->SetAniName("unknown");
    EXPECT_TRUE(ani->GetFrames().empty());
    EXPECT_EQ(ani->GetFrameIndex(), 0u);
}

}  // namespace
