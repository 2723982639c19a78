/*
 * Checks the rotation effect on a sprite: whole turns, back and forth, a turn to a given angle,
 * and two ways to bring a spinning wheel to rest. A frame steps the clock and then updates the
 * sprite, which advances its effects and keeps the drawn angle as a quaternion. The tests compare
 * the effect's own angle, step and pass count with what the sprite shows. Angles wrap at two pi,
 * so differences go through std::remainder where either side may have wrapped.
 */
#include "2DControl/EftCircumgyrate.h"
#include "platform/core/Time.h"
#include "system/Sprite2D.h"

#include "CtlTestUtil.h"
#include "Render2DEnv.h"

#include <gtest/gtest.h>

#include <cmath>

using Ctl2D::MakeDelegate;

namespace {

// The rotation ticks on the system clock, driven here by hand one 50 ms frame at a time.
class Rotation : public ::testing::Test {
protected:
    // The sprite owns its effects, so this frees them too, and the tests never delete the pointers
    // they get from Make.
    ~Rotation() override { delete m_sprite; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The clock goes first, so the update finds a whole 50 ms gone by.
            m_time.Step(50);
            m_sprite->Update();
        }
    }
    void OnFinish(CUIEffect*) { ++m_finishes; }
    CEftCircumgyrate* Make(const CircumgyrateParam& base) {
        // Works on a copy, so the caller's parameters keep their own target.
        CircumgyrateParam p = base;
        p.target = m_sprite;
        auto* e = new CEftCircumgyrate(p);
        e->FinishListeners().PushBack(MakeDelegate(this, &Rotation::OnFinish));
        return e;
    }
    // The angle the sprite's quaternion holds about z.
    float SpriteAngle() const { return 2.0f * std::atan2(m_sprite->m_qRotation.z, m_sprite->m_qRotation.w); }

    UiClock m_time;
    Render2DEnv m_env;
    CSprite2D* m_sprite = new CSprite2D;
    int m_finishes = 0;
};

TEST_F(Rotation, LayoutDefaultsTurnOnceInAboutTwentyTicksThenFinish) {
    CircumgyrateParam p;
    p.centreX = 8;
    p.centreY = 9;
    CEftCircumgyrate* spin = Make(p);
    EXPECT_NEAR(spin->GetStepPerTick(), CEftCircumgyrate::kTwoPi / 20, 1e-6);
    spin->Start();
    // A tick turns 18 degrees, so 19 ticks reach 342 and no pass is counted yet. Going on by two
    // ticks passes the full turn even if rounding leaves tick 20 just short.
    Frames(19);
    EXPECT_EQ(spin->GetCount(), 0);
    EXPECT_NEAR(std::remainder(SpriteAngle() - 19 * CEftCircumgyrate::kTwoPi / 20, CEftCircumgyrate::kTwoPi), 0.0f,
                1e-4);
    EXPECT_FLOAT_EQ(m_sprite->m_fRotPivotX, 8);
    EXPECT_FLOAT_EQ(m_sprite->m_fRotPivotY, 9);
    Frames(2);
    EXPECT_EQ(spin->GetCount(), 1);
    EXPECT_LT(spin->GetAngle(), CEftCircumgyrate::kTwoPi);
    EXPECT_EQ(m_finishes, 1);
    EXPECT_TRUE(spin->IsPaused());
    // Once finished, the effect stays paused, so further frames must not report the finish again.
    Frames(5);
    EXPECT_EQ(m_finishes, 1);
}

TEST_F(Rotation, BackAndForthDoublesTheStepAndCountsTheReturn) {
    CircumgyrateParam p;
    p.backForth = true;
    p.repeat = -1;
    CEftCircumgyrate* spin = Make(p);
    // The way out and back has to fit into the same 20 ticks, so each tick turns twice as far, 36
    // degrees instead of 18.
    EXPECT_NEAR(spin->GetStepPerTick(), CEftCircumgyrate::kTwoPi / 10, 1e-6);
    spin->Start();
    Frames(10);  // reaches 2 pi, turns backward, wraps to about 0
    EXPECT_EQ(spin->GetCount(), 0);
    EXPECT_NEAR(spin->GetAngle(), 0.0f, 1e-4);
    Frames(1);  // below 0: forward again, one pass
    EXPECT_EQ(spin->GetCount(), 1);
    // With a repeat of -1 passes are counted but the effect never finishes.
    EXPECT_EQ(m_finishes, 0);
}

TEST_F(Rotation, RotateToContinuesFromTheCurrentAngleAndEndsSilently) {
    CircumgyrateParam p;
    p.repeat = -1;
    CEftCircumgyrate* needle = Make(p);
    needle->Start();
    Frames(5);  // a quarter turn
    float from = needle->GetAngle();
    EXPECT_NEAR(from, CEftCircumgyrate::kTwoPi / 4, 1e-4);
    // The 20 ms turn is shorter than the 50 ms tick: one finite step, no division by zero.
    needle->RotateTo(180.0f, 0.0f, CEftCircumgyrate::kCurrentAngle, 1);
    EXPECT_FLOAT_EQ(needle->GetAngle(), from);
    EXPECT_TRUE(std::isfinite(needle->GetStepPerTick()));
    Frames(1);
    EXPECT_NEAR(needle->GetAngle(), 180.0f * CEftCircumgyrate::kDegToRad, 1e-4);
    EXPECT_EQ(needle->GetCount(), 1);
    // Further frames must not carry the needle past the angle it was sent to.
    Frames(3);
    EXPECT_NEAR(needle->GetAngle(), 180.0f * CEftCircumgyrate::kDegToRad, 1e-4);
    EXPECT_LE(m_finishes, 1);
}

TEST_F(Rotation, SpunWheelDeceleratesOnlyNearItsStopAngleAndComesToRest) {
    CircumgyrateParam p;
    p.repeat = -1;
    CEftCircumgyrate* wheel = Make(p);
    const float maxStep = wheel->GetStepPerTick();
    wheel->Start();
    wheel->SetSpin(10, 0.0f);
    // Two frames more than the 10 given to SetSpin, so the wheel is at full step by now.
    Frames(12);
    EXPECT_FLOAT_EQ(wheel->GetStepPerTick(), maxStep);
    Frames(7);
    EXPECT_FLOAT_EQ(wheel->GetStepPerTick(), maxStep);  // turns on at the maximum

    const float stopAngle = 60.0f * CEftCircumgyrate::kDegToRad;
    const uint32_t d = 30;
    wheel->StopAtAngle(d, stopAngle);
    int frames = 0;
    float predicted = 0.0f;
    // Repeats the effect's own prediction before each frame, so when the step first drops,
    // predicted holds the value that set off the braking. The limit of 200 frames, ten turns, ends
    // the loop if braking never starts.
    while (wheel->GetStepPerTick() == maxStep && frames < 200) {
        float a = -(wheel->GetStepPerTick() / d);
        // With a full step of about 0.314 and d = 30, a is about -0.0105 and d * a * a about
        // 0.0033, so braking starts close to the stop angle itself.
        predicted = std::fmod(d * a * a + wheel->GetAngle() - stopAngle, CEftCircumgyrate::kTwoPi);
        // std::fmod keeps the sign of its first argument, so a negative result is moved up into 0
        // to two pi.
        if (predicted < 0) predicted += CEftCircumgyrate::kTwoPi;
        Frames(1);
        ++frames;
    }
    ASSERT_LT(frames, 200);
    EXPECT_GT(frames, 1);  // not at once: the wheel first turned on to the stop's window
    // The window is 0.1 to either side of zero. The part below zero shows up as values from two pi
    // - 0.1.
    EXPECT_TRUE(predicted < 0.1f || predicted >= 6.1831856f) << predicted;
    // Twice the 30 ticks given to the stop.
    Frames(60);
    EXPECT_FLOAT_EQ(wheel->GetStepPerTick(), 0.0f);
    float rest = wheel->GetAngle();
    Frames(5);
    EXPECT_FLOAT_EQ(wheel->GetAngle(), rest);
    // A wheel at rest is not finished: it keeps running with a step of zero.
    EXPECT_TRUE(wheel->IsRunning());
}

// A wheel whose outcome is decided elsewhere lands on it exactly, from any turning angle and on
// any frame length, within the time asked, slowing down all the way.
TEST_F(Rotation, StopAtLandsTheSpunWheelOnItsAngleWithinTheTime) {
    struct Case {
        float degrees;
        uint32_t frameMs;
        int spinFrames;
    };
    // The targets include a negative angle and one beyond a full turn. Frames of 16 and 33 ms do
    // not divide the 1000 ms evenly, so the landing falls between two frames.
    for (const Case& c : {Case{180, 50, 19}, Case{-60, 16, 37}, Case{420, 33, 5}, Case{0, 50, 3}}) {
        SCOPED_TRACE(c.degrees);
        // A sprite of its own for each wheel: the sprite owns its effects.
        CSprite2D sprite;
        CircumgyrateParam p;
        p.repeat = -1;
        p.target = &sprite;
        auto* wheel = new CEftCircumgyrate(p);
        wheel->Start();
        wheel->SetSpin(0, 0.0f);
        for (int i = 0; i < c.spinFrames; ++i) {
            m_time.Step(c.frameMs);
            sprite.Update();
        }
        const float target = c.degrees * CEftCircumgyrate::kDegToRad;
        // The time is in milliseconds here, whereas StopAtAngle above was given ticks.
        wheel->StopAt(1000, target);
        ASSERT_TRUE(wheel->IsLanding());
        float lastStep = wheel->GetStepPerTick();
        uint32_t elapsed = 0;
        // The 3000 ms limit ends the loop if the wheel never lands.
        while (wheel->IsLanding() && elapsed < 3000) {
            m_time.Step(c.frameMs);
            sprite.Update();
            elapsed += c.frameMs;
            EXPECT_LE(wheel->GetStepPerTick(), lastStep + 1e-5f);
            lastStep = wheel->GetStepPerTick();
        }
        EXPECT_FALSE(wheel->IsLanding());
        // One frame of slack, since the landing is seen only at a frame's end: with 33 ms frames
        // that is 31 * 33 = 1023.
        EXPECT_LE(elapsed, 1000u + c.frameMs);
        EXPECT_NEAR(std::remainder(wheel->GetAngle() - target, CEftCircumgyrate::kTwoPi), 0.0f, 1e-4);
        const float drawn = 2.0f * std::atan2(sprite.m_qRotation.z, sprite.m_qRotation.w);
        EXPECT_NEAR(std::remainder(drawn - target, CEftCircumgyrate::kTwoPi), 0.0f, 1e-3);
        // A long pause after the landing must not move the wheel off its angle.
        m_time.Step(500);
        sprite.Update();
        EXPECT_NEAR(std::remainder(wheel->GetAngle() - target, CEftCircumgyrate::kTwoPi), 0.0f, 1e-4);
    }
}

// An interval of zero must switch ticking off, not make a tick due at every update.
TEST_F(Rotation, ZeroIntervalTakesNoTicks) {
    CircumgyrateParam p;
    p.interval = 0;
    CEftCircumgyrate* spin = Make(p);
    spin->Start();
    Frames(10);
    EXPECT_FLOAT_EQ(spin->GetAngle(), 0.0f);
}

}  // namespace
