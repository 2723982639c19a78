#include "scene/3DEftMath.h"
#include "scene/3DEftMgr.h"

#include "EftFixture.h"

#include <gtest/gtest.h>

#include <vector>

constexpr int32_t ELEMENT_TEST_ID = 7;

class EftElements : public ::testing::Test {
protected:
    int32_t Start(int32_t owner = 1) {
        return m_world.Mgr().Start(ELEMENT_TEST_ID, nullptr, nullptr, nullptr, static_cast<uint32_t>(owner), 0, 0, nullptr, nullptr,
                                   nullptr);
    }
    std::vector<const C3DEftElement*> Live() { return m_world.Mgr().GetLiveElements(); }
    const C3DEftElement& First() { return *Live().at(0); }

    EffectWorld m_world;
};

namespace {

C3DEftElement Mover(int32_t life) {
    C3DEftElement e = QuadTemplate(life);
    e.m_vVelocity = plat::D3DXVECTOR3(1, 0, 0);
    return e;
}

}  // namespace

TEST_F(EftElements, StepsFollowTheClockInTwentyMillisecondUnits) {
    m_world.Define(ELEMENT_TEST_ID, *DefOf({Mover(1000)}));
    Start();
    struct Row {
        uint32_t frameMs;
        float x;  // steps so far
    };
    // 45 ms: two steps, the 5 ms left over are dropped; 15 then 10: one step at the second.
    const Row rows[] = {{45, 2}, {15, 2}, {10, 3}, {19, 3}, {20, 4}, {60, 7}};
    for (const Row& row : rows) {
        m_world.Frame(row.frameMs);
        EXPECT_FLOAT_EQ(First().m_vPosition.x, row.x) << row.frameMs;
    }
    // A long stall is made up only in part.
    m_world.Frame(10000);
    EXPECT_FLOAT_EQ(First().m_vPosition.x, 7 + C3DEftMgr::MAX_CATCH_UP_STEPS);
}

TEST_F(EftElements, LifeDelayAndDeath) {
    C3DEftElement once = QuadTemplate(1);
    auto def = DefOf({once, Mover(3)});
    def->m_header.m_rootDelays[1] = 10;
    m_world.Define(ELEMENT_TEST_ID, *def);
    Start();
    ASSERT_EQ(Live().size(), 2u);
    // Life 1: stepped once and freed in the same tick.
    m_world.Ticks(1);
    ASSERT_EQ(Live().size(), 1u);
    // The delayed one waits 10 steps (the first is gone already) and moves from step 11 on.
    m_world.Ticks(9);
    EXPECT_FALSE(First().m_bStepped);
    m_world.Ticks(1);
    EXPECT_TRUE(First().m_bStepped);
    EXPECT_FLOAT_EQ(First().m_vPosition.x, 1);
    EXPECT_EQ(First().m_nLife, 2);
    m_world.Ticks(2);
    EXPECT_TRUE(Live().empty());
    EXPECT_EQ(m_world.Mgr().GetFreeRecordCount(), 256);
}

TEST_F(EftElements, ChannelsColoursAndGravity) {
    C3DEftElement e = QuadTemplate(4);
    e.m_fGravity = 0.5f;
    e.m_fGravityGrowth = 0.25f;
    e.m_nAlphaThreshold = 55;
    // Red falls from 255 at the start to 0 at the end (two-point: straight line over the life).
    e.m_curves[2] = Curve(0, 0, 480, 462, 0, 255);
    m_world.Define(ELEMENT_TEST_ID, *DefOf({e}));
    Start();
    m_world.Ticks(1);
    // t = 1/4; the age is 1 after the first step.
    EXPECT_EQ(First().m_nColor1, (200u << 24) | (191u << 16) | 0xFFFFu);
    EXPECT_FLOAT_EQ(First().m_vPosition.y, -(0.5f + 0.25f));
    m_world.Ticks(2);
    EXPECT_FLOAT_EQ(First().m_vPosition.y, -(0.75f + 1.0f + 1.25f));
    // The last step lies at the curve's last point, where the alpha curve gives 0.
    m_world.Ticks(1);
    EXPECT_TRUE(Live().empty());
}

TEST_F(EftElements, FullCurveIsZeroAtItsLastPoint) {
    C3DEftElement e = QuadTemplate(2);
    e.m_nFlags = EFT_FULL_CURVE;
    e.m_curves[0] = Curve(0, 231, 960, 231, 0, 2);  // speed factor 1 over the whole life
    e.m_vVelocity = plat::D3DXVECTOR3(1, 0, 0);
    m_world.Define(ELEMENT_TEST_ID, *DefOf({e}));
    Start();
    m_world.Ticks(1);
    EXPECT_EQ(First().m_nColor1 >> 24, 255u);
    EXPECT_FLOAT_EQ(First().m_vPosition.x, 1);
    // The last step (t = 1) lies on the last point, where no segment holds it.
    const C3DEftCurve alpha = Curve(0, 0, 480, 0, 0, 255);
    EXPECT_FLOAT_EQ(eftmath::EvalCurve(alpha, 0.999f), 1.0f);
    EXPECT_FLOAT_EQ(eftmath::EvalCurve(alpha, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(eftmath::EvalCurve(Curve(0, 0, 960, 462, 0, 1), 1.0f), 0.5f);
}

TEST_F(EftElements, LoopingLifeRestartsAndNeverDies) {
    C3DEftElement e = Mover(-50);  // 51 steps per loop
    m_world.Define(ELEMENT_TEST_ID, *DefOf({e}));
    Start();
    m_world.Ticks(50);
    EXPECT_EQ(First().m_nLife, 51);  // restarted on its 50th step, at life 1
    EXPECT_EQ(First().m_nTotalLife, 51);
    m_world.Ticks(1000);
    ASSERT_EQ(Live().size(), 1u);
    EXPECT_GT(First().m_nLife, 0);
}

TEST_F(EftElements, ChildrenByTrigger) {
    C3DEftElement parent = QuadTemplate(3);
    C3DEftElement first = QuadTemplate(10);  // trigger 0: on the parent's first step
    C3DEftElement onDeath = QuadTemplate(10);
    onDeath.m_nTrigger = 1;
    C3DEftElement attachedOnDeath = QuadTemplate(10);
    attachedOnDeath.m_nTrigger = 1;
    attachedOnDeath.m_nAttach = 2;  // never spawned by a death
    auto def = DefOf({parent, first, onDeath, attachedOnDeath});
    def->m_header.m_nRoots = 1;
    Link(*def, 0, 1);
    Link(*def, 0, 2);
    Link(*def, 0, 3);
    m_world.Define(ELEMENT_TEST_ID, *def);
    Start();
    m_world.Ticks(1);
    ASSERT_EQ(Live().size(), 2u);  // the parent and its first child, stepped in the same tick
    EXPECT_EQ(Live()[1]->m_nLife, 9);
    m_world.Ticks(2);
    // The parent died on this tick and left its death child behind.
    ASSERT_EQ(Live().size(), 2u);
    EXPECT_EQ(Live()[1]->m_nLife, 9);
    EXPECT_EQ(Live()[1]->m_nTrigger, 1);
}

TEST_F(EftElements, AttachedChildDiesWithItsParent) {
    C3DEftElement parent = QuadTemplate(2);
    C3DEftElement child = QuadTemplate(50);
    child.m_nAttach = 1;
    auto def = DefOf({parent, child});
    def->m_header.m_nRoots = 1;
    Link(*def, 0, 1);
    m_world.Define(ELEMENT_TEST_ID, *def);
    Start();
    m_world.Ticks(1);
    ASSERT_EQ(Live().size(), 2u);
    // The parent's last step; the child, after it in the list, takes its next step in the same tick.
    m_world.Ticks(1);
    EXPECT_TRUE(Live().empty());
}

TEST_F(EftElements, MovementScaleSpawnsNoChildren) {
    C3DEftElement parent = Mover(5);
    parent.m_bMoveScaleOn = 1;
    parent.m_fMoveScale = 0.5f;
    auto def = DefOf({parent, QuadTemplate(10)});
    def->m_header.m_nRoots = 1;
    Link(*def, 0, 1);
    m_world.Define(ELEMENT_TEST_ID, *def);
    Start();
    m_world.Ticks(2);
    ASSERT_EQ(Live().size(), 1u);
    EXPECT_FLOAT_EQ(First().m_vPosition.x, 1.0f);
}

TEST_F(EftElements, SpawnLimits) {
    C3DEftElement bad = QuadTemplate(5);
    bad.m_nBlend = 3;  // never spawned, however many instances it asks for
    bad.m_nInstances = 0x7FFFFFFF;
    C3DEftElement many = QuadTemplate(5);
    many.m_nInstances = 3000;
    m_world.Define(ELEMENT_TEST_ID, *DefOf({bad}));
    Start();
    EXPECT_TRUE(Live().empty());
    m_world.Define(ELEMENT_TEST_ID, *DefOf({many}));
    Start(2);
    EXPECT_EQ(m_world.Mgr().GetLiveCount(), C3DEftMgr::MAX_ELEMENTS);
}

// A template that spawns itself on its only step would refill the pool within one tick forever.
TEST_F(EftElements, SelfSpawningTemplateEndsItsTick) {
    C3DEftElement e = QuadTemplate(1);
    auto def = DefOf({e});
    Link(*def, 0, 0);
    m_world.Define(ELEMENT_TEST_ID, *def);
    Start();
    m_world.Ticks(3);
    EXPECT_LE(m_world.Mgr().GetLiveCount(), C3DEftMgr::MAX_ELEMENTS);
}

TEST_F(EftElements, SizeSpreadAndTurbulenceOnce) {
    C3DEftElement e = QuadTemplate(20);
    e.m_vSizeSpread = plat::D3DXVECTOR3(0.5f, -1, 0);
    e.m_vVelocity = plat::D3DXVECTOR3(0, 0, 1);
    e.m_nTurbChance = 100;
    e.m_nTurbMode = 1;
    e.m_nTurbMask = 0x7FFFFFFF;
    e.m_vTurbMin = e.m_vTurbMax = plat::D3DXVECTOR3(90, 0, 0);
    m_world.Define(ELEMENT_TEST_ID, *DefOf({e}));
    Start();
    // A negative y spread takes the factor drawn for x.
    EXPECT_FLOAT_EQ(First().m_vSize.x, First().m_vSize.y);
    EXPECT_FLOAT_EQ(First().m_vSize.z, 1.0f);
    m_world.Ticks(5);
    // Turned by 90 degrees once; the mode is then off.
    EXPECT_EQ(First().m_nTurbMode, -1);
    EXPECT_NEAR(First().m_vVelocity.z, 0.0f, 1e-5);
    EXPECT_NEAR(plat::D3DXVec3Length(&First().m_vVelocity), 1.0f, 1e-5);
}
