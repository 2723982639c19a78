// The dancer on the stage: facing, walks inside every stage's bounds, walk targets, the flying
// height and the companion's place and delayed moves.
#include "scene/Dancer.h"

#include "data/RoomInfo.h"
#include "scene/Avatar.h"
#include "system/AnimPlayer.h"
#include "system/LocalClock.h"

#include "DancerFixture.h"

#include <gtest/gtest.h>

namespace {

class DancerStage : public ::testing::Test {
protected:
    DancerStage() {
        dancer = world.MakeDancer(false, true);
        motions.avatar = dancer->avatar;
        motions.companion = dancer->companion;
    }

    void Walk(uint32_t ms, uint32_t step = 20) {
        for (uint32_t t = 0; t < ms; t += step) {
            world.Frame(step);
            dancer->Update();
        }
    }

    DancerWorld world;
    FakeDancerMotions motions;
    std::unique_ptr<CDancer> dancer;
};

TEST_F(DancerStage, FacingTurnsToTheFourDirections) {
    const float yaws[] = {180, 90, 0, 270};
    for (int d = 0; d < 4; ++d) {
        dancer->SetFacing(d);
        EXPECT_EQ(dancer->facingYaw, yaws[d]);
    }
    dancer->SetFacing(4);
    dancer->SetFacing(-1);
    EXPECT_EQ(dancer->facingYaw, 270);
}

TEST_F(DancerStage, EveryStageClampsToItsRowAndOthersStayOpen) {
    struct Row {
        int32_t scene;
        int32_t minX, minZ, maxX, maxZ;
    };
    const Row rows[] = {
        {0, -130, -6, 130, 220},   {1, -160, 5, 160, 310},   {2, -122, 18, 125, 144},  {3, -105, 0, 168, 120},
        {4, -168, -2, 168, 255},   {5, -130, -5, 125, 240},  {6, -150, 15, 150, 130},  {7, -160, 18, 185, 144},
        {8, -160, 10, 160, 90},    {9, -130, 10, 130, 120},  {10, -122, 10, 103, 100}, {11, -150, 12, 160, 148},
        {12, -150, 12, 160, 148},  {13, -489, 0, 440, 484},  {14, -489, 0, 440, 484},  {15, -126, 64, 126, 148},
        {16, -251, 0, 184, 264},   {17, -200, 200, 160, 270}, {18, -132, 177, 135, 223}, {19, -114, 194, 112, 314},
        {20, -100, 100, 70, 174},  {21, -131, 188, 191, 260}, {22, -113, 110, 62, 178}, {23, -127, 113, 110, 174},
        {24, -150, 170, 110, 225}, {25, -184, 81, 116, 197}, {26, -184, 81, 116, 197}, {27, -141, 114, 136, 201},
        {28, -200, 84, 198, 200},  {29, -186, 160, 136, 270}, {30, 62, 278, 250, 442},  {31, -177, 110, 155, -43},
        {256, -148, 334, 218, 199}, {257, -100, 110, 98, 152},
    };
    for (const Row& r : rows) {
        world.Room().sceneId = r.scene;
        plat::D3DXVECTOR3 far(10000, 7, 10000), near(-10000, 7, -10000);
        dancer->ClampToWalkBounds(far);
        dancer->ClampToWalkBounds(near);
        EXPECT_EQ(far.x, r.maxX) << r.scene;
        EXPECT_EQ(far.z, r.maxZ) << r.scene;
        EXPECT_EQ(near.x, r.minX) << r.scene;
        // Where min z lies above max z the clamp always ends at max z.
        EXPECT_EQ(near.z, r.minZ <= r.maxZ ? r.minZ : r.maxZ) << r.scene;
        EXPECT_EQ(far.y, 7);
    }
    // Stage scenes 32 to 38 and other ids without a row leave the walk open.
    for (int32_t scene : {32, 33, 34, 35, 36, 37, 38, 99, 255, 258, -1}) {
        world.Room().sceneId = scene;
        plat::D3DXVECTOR3 v(10000, 0, -10000);
        dancer->ClampToWalkBounds(v);
        EXPECT_EQ(v.x, 10000) << scene;
        EXPECT_EQ(v.z, -10000) << scene;
    }
}

TEST_F(DancerStage, AWalkMovesByTheClockAndStaysInBounds) {
    world.Room().sceneId = 13;
    dancer->stageOffset = plat::D3DXVECTOR3(0, 0, 100);
    dancer->StartWalk(0);
    ASSERT_FALSE(motions.plays.empty());
    EXPECT_EQ(motions.plays.back().motion, "group 6 f");
    EXPECT_EQ(motions.plays.back().loop, 1);
    Walk(100);
    EXPECT_NEAR(dancer->stageOffset.z, 106, 1e-3f);
    EXPECT_EQ(dancer->facingYaw, 180);
    // Walking, the avatar stands one unit up and the companion beside and behind it.
    EXPECT_NEAR(dancer->avatar->m_vLocalPosition.y, 1, 1e-4f);
    EXPECT_NEAR(dancer->companion->m_vLocalPosition.x, -15, 1e-4f);
    EXPECT_NEAR(dancer->companion->m_vLocalPosition.z, 96, 1e-3f);

    // In scene 31 every walk ends at z = -43, whichever way it goes.
    world.Room().sceneId = 31;
    for (int32_t direction : {0, 2}) {
        dancer->stageOffset = plat::D3DXVECTOR3(0, 0, direction == 0 ? -200 : 300);
        dancer->StartWalk(direction);
        Walk(40);
        EXPECT_EQ(dancer->stageOffset.z, -43) << direction;
    }
}

TEST_F(DancerStage, WalkTargetsStopTheWalk) {
    world.Room().sceneId = 13;
    // A target level with the dancer stops it at once, in its rest.
    dancer->stageOffset = plat::D3DXVECTOR3(50, 0, 100);
    dancer->StartWalk(1);
    motions.plays.clear();
    const float here[3] = {50, 0, 0};
    dancer->UpdateEntrance(here);
    EXPECT_EQ(dancer->walking, 0);
    ASSERT_EQ(motions.plays.size(), 1u);
    EXPECT_EQ(motions.plays[0].motion, "group 21 f");

    // A target ahead: the walk goes on to it and ends there.
    dancer->StartWalk(3);
    const float ahead[3] = {56, 0, 0};
    dancer->UpdateEntrance(ahead);
    EXPECT_EQ(dancer->hasWalkTarget, 1);
    motions.plays.clear();
    Walk(200);
    EXPECT_EQ(dancer->walking, 0);
    EXPECT_EQ(dancer->stageOffset.x, 56);
    ASSERT_EQ(motions.plays.size(), 1u);
    EXPECT_EQ(motions.plays[0].motion, "group 21 f");
}

TEST_F(DancerStage, ANewDirectionTurnsAFreeWalkAndRestartsATargetedOne) {
    world.Room().sceneId = 13;
    dancer->StartWalk(0);
    motions.plays.clear();
    // Walking free: it turns and moves on in the rest that the stopped motion gives way to.
    dancer->StartWalk(3);
    ASSERT_EQ(motions.plays.size(), 1u);
    EXPECT_EQ(motions.plays[0].motion, "group 21 f");
    EXPECT_EQ(dancer->walkDirection, 3);
    EXPECT_EQ(dancer->walking, 1);

    const float ahead[3] = {500, 0, 0};
    dancer->UpdateEntrance(ahead);
    dancer->flying = 1;
    motions.plays.clear();
    dancer->StartWalk(1);
    ASSERT_EQ(motions.plays.size(), 2u);
    EXPECT_EQ(motions.plays[1].motion, "group 44 f");
    EXPECT_EQ(dancer->hasWalkTarget, 0);
}

TEST_F(DancerStage, TheCompanionFollowsWithItsDelay) {
    world.Room().gameMode = 0;
    dancer->stageOffset = plat::D3DXVECTOR3(100, 0, 200);
    struct Case {
        const char* what;
        uint8_t approaching, retreating;
        uint32_t elapsed;
        float dx, dz;
    } cases[] = {
        {"standing", 0, 0, 0, -30, -10},
        {"approaching, started", 1, 0, 0, 0, -30},
        {"approaching, half way", 1, 0, 150, -7, -5},
        {"approaching, arrived", 1, 0, 300, -15, 20},
        {"approaching, long after", 1, 0, 5000, -15, 20},
        {"retreating, half way", 0, 1, 150, -8, -5},
        {"retreating, back", 0, 1, 300, 0, -30},
    };
    for (const Case& c : cases) {
        dancer->companionApproaching = c.approaching;
        dancer->companionRetreating = c.retreating;
        dancer->companionMoveStart = LocalTimeNow();
        world.Frame(c.elapsed);
        dancer->Update();
        EXPECT_EQ(dancer->companion->m_vLocalPosition.x, 100 + c.dx) << c.what;
        EXPECT_EQ(dancer->companion->m_vLocalPosition.z, 200 + c.dz) << c.what;
    }
    // Beside the dancer in the versus, couple and family modes of an ordinary room.
    dancer->companionApproaching = 0;
    for (uint8_t mode : {1, 2, 7}) {
        world.Room().gameMode = mode;
        dancer->Update();
        EXPECT_EQ(dancer->companion->m_vLocalPosition.x, 100) << int(mode);
        EXPECT_EQ(dancer->companion->m_vLocalPosition.z, 190) << int(mode);
    }
}

TEST_F(DancerStage, FlyingLiftsTheDancerAndItsCompanion) {
    dancer->FindBones();
    dancer->flying = 1;
    dancer->Update();
    EXPECT_EQ(dancer->stageOffset.y, 0);  // not airborne yet
    dancer->airborne = 1;
    dancer->companionFlies = 1;
    dancer->companionAirborne = 1;
    dancer->Update();
    EXPECT_EQ(dancer->stageOffset.y, 15);
    EXPECT_EQ(dancer->flyEffectOn, 1);
    EXPECT_EQ(dancer->flyEffect.GetEffectId(), 79);
    EXPECT_EQ(dancer->companion->m_vLocalPosition.y, 15);
    dancer->flying = 0;
    dancer->Update();
    EXPECT_EQ(dancer->stageOffset.y, 0);
    // A companion that keeps the flying height while its dancer stands lifts by itself.
    EXPECT_EQ(dancer->companion->m_vLocalPosition.y, 15);
    dancer->companionFlies = 0;
    dancer->Update();
    EXPECT_EQ(dancer->companion->m_vLocalPosition.y, 0);
}

}  // namespace
