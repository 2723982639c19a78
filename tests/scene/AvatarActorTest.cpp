// The avatar actor's motions, walking under the walk-mask geometry, stops, camera limits, tags
// and mouse routing, on an injected clock.
#include "scene/AvatarActor.h"

#include "2DControl/CtlChatBubble.h"
#include "2DControl/CtlEdit.h"
#include "chat/RoomMemberData.h"
#include "data/RoomInfo.h"
#include "platform/core/LogSink.h"
#include "platform/core/Rand.h"
#include "scene/Avatar.h"
#include "scene/IdBitSet.h"
#include "system/AnimPlayer.h"
#include "system/PackTable.h"

#include "ActorFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using plat::D3DXVECTOR3;
using namespace actor_motion;

namespace {

// The cases check an actor and the free functions it leans on: motion groups and heights chosen
// from ride flags, points mapped to walk-mask cells, and camera limits. Plain TESTs feed tables to
// those functions; the ActorTest cases build an actor from a player record and drive it by hand.
// They set its public fields, advance the injected clock with Step or Frame, call an update method
// and read the fields back. Record changes come before Make, because construction copies the
// flags. EndMotion clears the playing bit, so the next Update takes the body's motion for finished
// without playing it out.
void EndMotion(CAvatar* body) { body->GetAnimPlayer()->m_nFlags &= ~ANIM_PLAYING; }

TEST(ActorMotionChoice, RideFlagsPickTheirGroupsInEachOrder) {
    struct Case {
        std::vector<int> flags;
        bool flyingAllowed;
        Order order;
        bool walk;
        int variant;
        Variant use;
        int group;
    };
    // Rows with two flags pin down precedence, which depends on the order asked for. Flags 25 and
    // 23 together give group 48 in Update's order, where 25 wins, but 105 in Idle's order, where
    // 23 wins. A variant of -1 leaves the choice to the flags alone.
    const Case cases[] = {
        {{}, true, Order::Idle, false, -1, Variant::Plain, 0},
        {{}, true, Order::Walk, true, -1, Variant::StartWalk, 6},
        {{0}, true, Order::Idle, false, -1, Variant::Plain, 45},
        {{0}, false, Order::Idle, false, -1, Variant::Plain, 0},  // flag 0 counts only while flying is allowed
        {{0, 3}, false, Order::Idle, false, -1, Variant::Plain, 50},
        {{1, 2}, true, Order::Idle, false, -1, Variant::Plain, 46},
        {{25, 23}, true, Order::Update, false, -1, Variant::Plain, 48},
        {{25, 23}, true, Order::Idle, false, -1, Variant::Plain, 105},
        {{25, 21}, true, Order::LoveHouse, false, -1, Variant::Plain, 48},
        {{26}, true, Order::Walk, true, -1, Variant::StartWalk, 59},
        {{26}, true, Order::Idle, false, -1, Variant::Plain, 0},  // flags 26 to 29 change only the walk
        {{28, 25}, true, Order::Walk, true, -1, Variant::StartWalk, 56},
        // The motion variant: the idle of PlayIdleMotion ignores it, the others take its groups.
        {{}, true, Order::Idle, false, 1, Variant::Ignore, 0},
        {{}, true, Order::Update, false, 1, Variant::Restart, 17},
        {{}, true, Order::Update, false, 1, Variant::OneOff, 17},
        {{3}, true, Order::Update, false, 2, Variant::Restart, 29},
        {{2}, true, Order::Update, false, 2, Variant::Restart, 17},
        {{2}, true, Order::Update, false, 2, Variant::OneOff, 29},
        {{}, true, Order::Walk, true, 4, Variant::StartWalk, 29},
        {{}, true, Order::Walk, true, 3, Variant::StartWalk, 6},
        {{5}, true, Order::Idle, false, 1, Variant::Plain, 29},
        {{}, true, Order::Update, false, 90, Variant::Restart, 0},  // beyond the table: byte 0
    };
    for (const Case& c : cases) {
        // The array is built anew for each row, so a flag set by one case cannot decide the next.
        uint8_t flags[kRideFlags] = {};
        for (int f : c.flags) flags[f] = 1;
        // The message prints -1 for a row without flags, because reading element 0 of an empty
        // vector would be undefined.
        EXPECT_EQ(ChooseGroup(flags, c.flyingAllowed, c.order, c.walk, c.variant, c.use), c.group)
            << "first flag " << (c.flags.empty() ? -1 : c.flags[0]) << " variant " << c.variant;
    }
}

TEST(ActorMotionChoice, HeightsComeFromTheFirstFlagUpTo23AndFlag28AddsTwo) {
    uint8_t flags[kRideFlags] = {};
    EXPECT_EQ(WalkHeight(flags, true), 0);
    // Flag 5 is set before flag 1, yet the height is flag 1's 2: the lowest index decides, not the
    // order of setting.
    flags[5] = 1;
    flags[1] = 1;
    EXPECT_EQ(WalkHeight(flags, true), 2);
    EXPECT_EQ(PlacementHeight(flags, true, false), 2);
    flags[1] = 0;
    // With flag 1 gone flag 5 decides, and the two functions part: 25 for walking, 30 for placing
    // the body. A change to one height does not carry over to the other.
    EXPECT_EQ(WalkHeight(flags, true), 25);
    EXPECT_EQ(PlacementHeight(flags, true, false), 30);
    flags[28] = 1;
    EXPECT_EQ(PlacementHeight(flags, true, false), 32);
    // Linking drops flag 5's 30 but keeps the 2 added by flag 28, so the result is 2 and not 0.
    EXPECT_EQ(PlacementHeight(flags, true, true), 2);  // linked partners stand on the floor
    uint8_t flying[kRideFlags] = {};
    flying[0] = 1;
    EXPECT_EQ(WalkHeight(flying, true), 10);
    // Flag 0 gives its height of 10 only while flying is allowed; otherwise it is passed over as
    // if it were not set.
    EXPECT_EQ(WalkHeight(flying, false), 0);
}

TEST(ActorWalkGeometry, EachSceneMapsPointsToItsCells) {
    CIdBitSet mask;
    // The mask has four million open cells, more than any index in the table, so a refused row is
    // refused by the scene's ranges and not by the mask.
    FillActorMask(mask, 2000 * 2000);
    struct Case {
        uint8_t scene;
        float x, z;
        bool walkable;
        int32_t cell;
    };
    // A cell index is row x width + column. In scene 50 the row is 600 - z cut to a whole number,
    // so z = 600 - 1198.5 gives row 1198 and index 1198 x 1535. In scene 52 the column is x + 468
    // and the row is z + 180 for z = 180: x = -423 gives column 45 and index 360 x 778 + 45.
    const Case cases[] = {
        {50, -767.4f, 600.0f, true, 0},
        {50, 767.6f, 600.0f, false, -1},  // u = 1535
        {50, -767.4f, 600.0f - 1198.5f, true, 1198 * 1535},
        {38, -348.3f, 192.0f, true, 0},
        {41, 375.0f, 0.0f, true, 192 * 724 + 723},
        {41, 376.0f, 0.0f, false, -1},
        {39, -373.024f, 220.789f, true, 0},
        {40, 282.0f, 219.019f, true, 632},
        {40, 283.0f, 219.019f, false, -1},
        {52, -423.0f, 180.0f, true, 360 * 778 + 45},
        {52, -424.0f, 180.0f, false, -1},  // u = 44
        {60, 251.0f, -213.0f, true, 753 * 778 + 719},
        {46, 269.0f, 279.0f, true, 547},
        // Rows are 548 cells wide although columns run to 2000: a column past the row is no cell.
        {46, 322.0f, 279.0f, false, -1},
        {48, 1700.0f, 279.0f, false, -1},
        {37, 0.0f, 0.0f, false, -1},  // no geometry
        {0, 0.0f, 0.0f, false, -1},
    };
    for (const Case& c : cases) {
        const actor_walk::Cell cell = actor_walk::MapPoint(c.scene, c.x, c.z);
        EXPECT_EQ(actor_walk::IsWalkable(c.scene, &mask, c.x, c.z), c.walkable) << int(c.scene) << " " << c.x;
        // The index is compared only for walkable points. The -1 in the refused rows is never
        // checked, so these cases make no promise about the index of a refused point.
        if (c.walkable) {
            EXPECT_EQ(cell.index, c.cell) << int(c.scene) << " " << c.x;
        }
    }
}

TEST(ActorWalkGeometry, MaskBitsAndBitCountDecide) {
    CIdBitSet small;
    // The mask has 600 bits, numbered 0 to 599, and the listed cell 5 is the one that is blocked.
    FillActorMask(small, 600, {5});
    // In the first row of scene 50 the column equals the index, so adding 4 to the left edge tests
    // cell 4, adding 5 tests the blocked cell, and adding 600 tests the first cell past the last
    // bit.
    EXPECT_TRUE(actor_walk::IsWalkable(50, &small, -767.4f + 4, 600.0f));
    EXPECT_FALSE(actor_walk::IsWalkable(50, &small, -767.4f + 5, 600.0f));
    // Beyond the mask's bit count nothing walks, whatever the ranges accept.
    EXPECT_FALSE(actor_walk::IsWalkable(50, &small, -767.4f + 600, 600.0f));
    // A scene that uses a mask refuses every step without one, even at cell 0, which a full mask
    // leaves open.
    EXPECT_FALSE(actor_walk::IsWalkable(50, nullptr, -767.4f, 600.0f));
    // Scenes 44 and 45 decide by the ranges alone and tell the debugger every test.
    const unsigned long long before = plat::DebugOutputCount();
    // No mask is passed here, and the point is still accepted, unlike in scene 50 just above.
    EXPECT_TRUE(actor_walk::IsWalkable(44, nullptr, 0.0f, 0.0f));
    EXPECT_FALSE(actor_walk::IsWalkable(45, nullptr, -300.0f, 0.0f));
    // The counter runs on across calls, so only the difference counts. One test was accepted and
    // one refused, and both wrote a message.
    EXPECT_EQ(plat::DebugOutputCount(), before + 2);
}

TEST(ActorWalkGeometry, CameraLimitsByScene) {
    actor_walk::CameraLimits limits{};
    ASSERT_TRUE(actor_walk::FindCameraLimits(50, &limits));
    EXPECT_EQ(limits.eyeMaxX, 659);
    ASSERT_TRUE(actor_walk::FindCameraLimits(61, &limits));
    EXPECT_EQ(limits.eyeMinZ, -300);
    EXPECT_EQ(limits.atMinZ, -201);
    // A false return means the scene sets no limits. The camera of an actor in scene 37 then
    // follows without being clamped, as the camera cases below show.
    EXPECT_FALSE(actor_walk::FindCameraLimits(37, &limits));
}

// The actor gets the mask by pointer and reads it at each step, so refilling it in the middle of a
// test changes where a living actor may walk. Tests hold the actor in a local, which ends before
// the fixture's mask, record and world do.
class ActorTest : public ::testing::Test {
protected:
    // One bit for each cell of scene 50: 1535 columns by 1199 rows, so the highest index is 1198 x
    // 1535 + 1534.
    ActorTest() { FillActorMask(mask, 1535 * 1199); }

    std::unique_ptr<CAvatarActor> Make(uint8_t scene = 50) { return world.MakeActor(record, scene, &mask); }

    ActorWorld world;
    CIdBitSet mask;
    CPlayerInfo record = ActorRecord("Ann", true);
};

TEST_F(ActorTest, ConstructionTakesTheRecordsFlagsNameAndBones) {
    record.itemFlags[9] = 1;   // flag 1
    record.itemFlags[6] = 1;   // never copied
    record.itemFlags[0] = 1;   // flag 0, flying at the start
    record.walkDirection = 3;
    // Sixteen letters plus the terminator need 17 bytes in both the record and the actor. The name
    // must arrive whole, not cut at 15.
    std::strcpy(record.name, "ABCDEFGHIJKLMNOP");
    auto actor = Make();
    EXPECT_EQ(actor->rideFlags[1], 1);
    EXPECT_EQ(actor->rideFlags[0], 1);
    EXPECT_EQ(actor->flyingAtStart, 1);
    // The sum catches flags copied by mistake. Flags 0 and 1 make 2; had the record's entry 6 been
    // copied as well, the sum would be 3.
    int set = 0;
    for (uint8_t f : actor->rideFlags) set += f;
    EXPECT_EQ(set, 2);
    EXPECT_EQ(actor->direction, 3u);
    EXPECT_STREQ(actor->name, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(actor->male, 1);
    EXPECT_NE(actor->rootBone, nullptr);
    EXPECT_NE(actor->handBone, nullptr);
    EXPECT_NE(actor->pelvisBone, nullptr);
    actor->SetFacing(1);
    EXPECT_EQ(actor->yaw, 90);
    // Directions run from 0 to 3. A facing of 4 is ignored and leaves the yaw that facing 1 has
    // just set.
    actor->SetFacing(4);
    EXPECT_EQ(actor->yaw, 90);
}

TEST_F(ActorTest, IdleLoopsAndOneOffsFollowTheUpdateOrder) {
    record.itemFlags[8] = 1;   // flag 25
    record.itemFlags[3] = 1;   // flag 23
    auto actor = Make();
    CAvatar* body = actor->GetAvatar();
    EndMotion(body);
    actor->PlayIdleMotion();
    // Group 105 is what the Idle order picks for flags 23 and 25. The one-off further down picks
    // 48 from the same two flags.
    EXPECT_EQ(world.PlayingGroups(body, 1).count(105), 1u);
    // A one-off after the idle's cycle restarts uses Update's order: flag 25 first.
    plat::srand(1);
    int oneOffs = 0;
    // The one-off is drawn at random, so the loop offers up to 20 cycle starts and stops at the
    // first hit. The fixed seed makes the draws repeatable.
    for (int k = 0; k < 20 && !actor->idleVariationPending; ++k) {
        CAnimPlayer* anim = body->GetAnimPlayer();
        // A time equal to the start, with the playing bit set, looks to Update like an idle cycle
        // that has just begun again, which is the moment it may draw a one-off.
        anim->m_fTime = anim->m_fStart;
        anim->m_nFlags = ANIM_PLAYING;
        actor->Update();
        oneOffs += actor->idleVariationPending ? 1 : 0;
    }
    // The loop ends on the first hit, so the count can only be 0 or 1; 0 means no draw succeeded
    // and the checks below would test nothing.
    ASSERT_EQ(oneOffs, 1);
    EXPECT_EQ(world.PlayingGroups(body, 1).count(48), 1u);
    // The one-off must not loop, since its end is what brings the idle back. Once it has stopped,
    // Update clears the pending mark and starts a looping motion again.
    EXPECT_EQ(body->GetAnimPlayer()->m_bLoop, 0u);
    EndMotion(body);
    actor->Update();
    EXPECT_EQ(actor->idleVariationPending, 0u);
    EXPECT_EQ(body->GetAnimPlayer()->m_bLoop, 1u);
}

TEST_F(ActorTest, PosesAreRefusedWhileBusyAndKind16IsAnEffect) {
    auto actor = Make();
    // Each pass sets exactly one of the four busy states, so each must refuse the pose by itself.
    // Walking serves as the probe: an accepted pose clears it, as the call after the loop shows,
    // so a walk still at 1 means a refusal.
    for (int which = 0; which < 4; ++which) {
        actor->pairActionRunning = which == 0;
        actor->posing = which == 1;
        actor->held = which == 2;
        actor->uiLocked = which == 3;
        actor->walking = 1;
        actor->PlayPose(3, 1);
        EXPECT_EQ(actor->walking, 1u) << which;
    }
    actor->pairActionRunning = actor->posing = actor->uiLocked = 0;
    actor->held = 0;
    world.Frame(16);
    actor->PlayPose(16, 1);
    EXPECT_EQ(actor->walking, 0u);
    EXPECT_EQ(actor->posing, 1);
    // Kind 16 puts its picture into effect slot 1, with its own scale.
    EXPECT_EQ(actor->effects[1].GetEffectId(), 237);
    EXPECT_EQ(actor->propEffectKind, 216);
    EXPECT_TRUE(SameVector(actor->effects[1].GetScale(), D3DXVECTOR3(10, 10, 10)));
    // The pose above left posing set, which would make the next PlayPose a refused call. It has to
    // be stopped first.
    actor->StopPose();
    actor->PlayPose(2, 1);
    EXPECT_EQ(world.PlayingGroups(actor->GetAvatar(), 1).count(36), 1u);
    // Update ends the pose when the motion stops, and gives the screen back.
    EndMotion(actor->GetAvatar());
    // The lock is set by hand while the pose runs, to show that Update releases it together with
    // posing once the motion has ended.
    actor->uiLocked = 1;
    actor->Update();
    EXPECT_EQ(actor->posing, 0);
    EXPECT_EQ(actor->uiLocked, 0);
}

TEST_F(ActorTest, WalkingStepsOnTheClockAndStopsAtBlockedCells) {
    auto actor = Make();
    actor->SetPosition(0, 0, 0);
    actor->StartWalk(0);
    EXPECT_EQ(world.PlayingGroups(actor->GetAvatar(), 1).count(6), 1u);
    world.Step(100);
    actor->UpdateMovement();
    EXPECT_FLOAT_EQ(actor->position.z, 6.0f);  // 100 ms x 0.02 x 3
    EXPECT_EQ(actor->yaw, 180);
    // Direction 0 walked towards +z and direction 1 walks towards -x. 50 ms x 0.02 x 3 is 3 units,
    // so x becomes -3 while z stays at 6.
    actor->StartWalk(1);
    world.Step(50);
    actor->UpdateMovement();
    EXPECT_FLOAT_EQ(actor->position.x, -3.0f);
    // A blocked cell keeps the actor on the spot, still walking.
    const actor_walk::Cell next = actor_walk::MapPoint(50, -6.0f, 6.0f);
    // Another 50 ms would bring the actor to (-6, 6). Only the cell under that point is closed,
    // and the refill reaches the actor through the pointer it already holds.
    FillActorMask(mask, 1535 * 1199, {next.index});
    world.Step(50);
    actor->UpdateMovement();
    EXPECT_FLOAT_EQ(actor->position.x, -3.0f);
    EXPECT_EQ(actor->walking, 1u);
    // Held or locked actors do not step.
    actor->held = 1;
    // Half a second would be 30 units, ending far from the one closed cell, so it is the held
    // state that keeps the actor at -3.
    world.Step(500);
    actor->UpdateMovement();
    EXPECT_FLOAT_EQ(actor->position.x, -3.0f);
}

TEST_F(ActorTest, RideFlagsSetTheSpeed) {
    record.itemFlags[1] = 1;  // flag 26
    auto actor = Make();
    actor->SetPosition(0, 0, 0);
    actor->StartWalk(3);
    world.Step(100);
    actor->UpdateMovement();
    // 100 ms x 0.02 x 5 is 10: flag 26 raises the factor from 3 to 5.
    EXPECT_FLOAT_EQ(actor->position.x, 10.0f);
    // With flag 0 set as well the next 100 ms add only 6, giving 16. Flag 0 is therefore read
    // before flag 26 and brings back the factor 3.
    actor->rideFlags[0] = 1;
    world.Step(100);
    actor->UpdateMovement();
    EXPECT_FLOAT_EQ(actor->position.x, 16.0f);
}

TEST_F(ActorTest, RemoteStopsWalkOnToThePointOrArePulledBack) {
    auto actor = Make();
    actor->SetPosition(0, 0, 0);
    actor->StartWalk(0);
    // The point lies 10 ahead, further than the actor has come, so the stop is only noted and the
    // walk goes on.
    actor->UpdateWalkTarget(D3DXVECTOR3(0, 0, 10));
    EXPECT_EQ(actor->stopPending, 1);
    world.Step(100);
    actor->UpdateMovement();
    EXPECT_FLOAT_EQ(actor->position.z, 6.0f);
    world.Step(100);
    actor->UpdateMovement();
    // A full second step would end at 12. The step is cut at the stop point, and reaching it ends
    // the walk and starts the idle group 0.
    EXPECT_FLOAT_EQ(actor->position.z, 10.0f);
    EXPECT_EQ(actor->walking, 0u);
    EXPECT_EQ(world.PlayingGroups(actor->GetAvatar(), 1).count(0), 1u);
    // A stop point already passed pulls a remote actor back at once.
    actor->StartWalk(3);
    world.Step(100);
    actor->UpdateMovement();
    // The actor has walked from x = 0 to 6, so a stop at 2 lies behind it and is applied at once
    // instead of being left pending.
    actor->UpdateWalkTarget(D3DXVECTOR3(2, 0, 10));
    EXPECT_FLOAT_EQ(actor->position.x, 2.0f);
    EXPECT_EQ(actor->walking, 0u);
    // Whatever the server claims, a stop point on a cell that may not be walked is not taken.
    FillActorMask(mask, 1535 * 1199, {actor_walk::MapPoint(50, -4.0f, 10.0f).index});
    actor->StartWalk(3);
    world.Step(100);
    actor->UpdateMovement();
    actor->UpdateWalkTarget(D3DXVECTOR3(-4, 0, 10));
    // The walk went from 2 to 8. The stop at -4 lies on the closed cell, so the position stays at
    // 8, but the walk still ends.
    EXPECT_FLOAT_EQ(actor->position.x, 8.0f);
    EXPECT_EQ(actor->walking, 0u);
}

TEST_F(ActorTest, LocalStopsStopWhereTheActorIs) {
    // The screens point both registers at the own seat before they stop the own actor.
    CRoomInfo room;
    // Neither object is passed to the actor, so UpdateWalkTarget has to find them by itself. They
    // are declared before the actor and so outlive it.
    room.ownSeat = 2;
    room.walkTarget = 2;
    CRoomMemberData house;
    house.ownSeatIndex = 1;
    house.walkSeat = 1;
    auto actor = Make();
    actor->SetPosition(0, 0, 0);
    actor->StartWalk(3);
    world.Step(100);
    actor->UpdateMovement();
    plat::srand(5);
    // The stop at 2 lies behind the actor, which stands at 6. A remote actor would be pulled back
    // to 2; the own actor keeps its place and only ends the walk.
    actor->UpdateWalkTarget(D3DXVECTOR3(2, 0, 0));
    EXPECT_FLOAT_EQ(actor->position.x, 6.0f);
    EXPECT_EQ(actor->walking, 0u);
    EXPECT_EQ(actor->petArrivalIdlePending, 1u);
    EXPECT_GE(actor->petSide, 0);
    // The side is drawn at random, so the test accepts any of 0, 1 and 2 rather than tie itself to
    // one draw.
    EXPECT_LT(actor->petSide, 3);
    // A point on the position counts as reached.
    actor->StartWalk(3);
    // No time has passed since StartWalk, so the actor still stands at x = 6, exactly on the
    // point. It stops at once and nothing is left pending.
    actor->UpdateWalkTarget(D3DXVECTOR3(6, 0, 0));
    EXPECT_EQ(actor->walking, 0u);
    EXPECT_EQ(actor->stopPending, 0);
}

TEST_F(ActorTest, TurningWhileWalkingKeepsTheWalkMotion) {
    auto actor = Make();
    actor->StartWalk(0);
    world.Frame(16);
    CAnimPlayer* anim = actor->GetAvatar()->GetAnimPlayer();
    // Starting the walk asks for a restart, and the frame above uses that up. Unless the bit is
    // clear here, the same check after the turn would prove nothing.
    ASSERT_EQ(anim->m_nFlags & ANIM_RESTART, 0u);
    actor->posing = 1;
    actor->StartWalk(2);
    EXPECT_EQ(anim->m_nFlags & ANIM_RESTART, 0u);
    EXPECT_EQ(actor->direction, 2u);
    EXPECT_EQ(actor->posing, 0);
    EXPECT_EQ(actor->petFollowing, 1u);
}

TEST_F(ActorTest, TheOwnCameraFollowsWithinTheSceneLimits) {
    struct Case {
        uint8_t scene;
        D3DXVECTOR3 at;
        float eyeX, eyeZ, atX, atZ;
    };
    // The eye stays 280 behind the actor until a limit holds it. In scene 52 an actor at z = -100
    // would put the eye at -380, which is held at -300 while the look-at point stays at -100. At z
    // = -250 the look-at point is held too, at -201. Scene 37 has no limits, so -900 gives an eye
    // at -1180.
    const Case cases[] = {
        {50, D3DXVECTOR3(700, 0, 0), 659, -280, 659, 0},
        {52, D3DXVECTOR3(0, 0, 0), 0, -280, 0, 0},
        {52, D3DXVECTOR3(0, 0, -100), 0, -300, 0, -100},
        {52, D3DXVECTOR3(0, 0, -250), 0, -300, 0, -201},
        {37, D3DXVECTOR3(900, 0, -900), 900, -1180, 900, -900},
    };
    for (const Case& c : cases) {
        CCamera& camera = *world.cameras.GetDefaultCamera();
        world.cameras.ChangeCamera(&camera);
        // The camera is shared by all cases, so it is set back to the same start before each one;
        // a clamped view would otherwise carry over.
        camera.InitLookAt(D3DXVECTOR3(0, 90, -240), D3DXVECTOR3(0, 0, 0));
        auto actor = Make(c.scene);
        actor->ownActor = 1;
        actor->SetPosition(c.at.x, c.at.y, c.at.z);
        // Besides the tags, this call moves the camera of the own actor and leaves the resulting
        // eye position in cameraOffset.
        actor->UpdateNameTags();
        EXPECT_EQ(actor->cameraOffset.x, c.eyeX) << int(c.scene);
        EXPECT_EQ(actor->cameraOffset.z, c.eyeZ) << int(c.scene);
        EXPECT_EQ(camera.GetAt().x, c.atX) << int(c.scene);
        EXPECT_EQ(camera.GetAt().z, c.atZ) << int(c.scene);
    }
}

TEST_F(ActorTest, PlacementPutsTheBodyAtItsRideHeightUnlessPosing) {
    record.itemFlags[13] = 1;  // flag 5: placed 30 up
    auto actor = Make();
    actor->SetPosition(10, 0, 20);
    actor->UpdateNameTags();
    EXPECT_TRUE(SameVector(actor->GetAvatar()->m_vLocalPosition, D3DXVECTOR3(10, 30, 20)));
    actor->offsetRest = D3DXVECTOR3(1, 0, 0);
    actor->posing = 1;
    actor->SetPosition(50, 0, 20);
    actor->UpdateNameTags();
    // While posing, the body stays where it was placed, although the actor's position has moved to
    // 50. The move shows only once the pose is over, with offsetRest added: 50 + 1 = 51.
    EXPECT_TRUE(SameVector(actor->GetAvatar()->m_vLocalPosition, D3DXVECTOR3(10, 30, 20)));
    actor->posing = 0;
    actor->UpdateNameTags();
    EXPECT_TRUE(SameVector(actor->GetAvatar()->m_vLocalPosition, D3DXVECTOR3(51, 30, 20)));
}

TEST(ActorWithoutBody, PosingWithoutAnAvatarPlacesNothing) {
    ActorWorld world;
    CPlayerInfo record = ActorRecord("Bo", false);
    CAvatarActor actor(&record, nullptr, nullptr, 50);
    // Both states are tried, because placement takes a different path while posing. None of the
    // per-frame calls may assume that there is a body.
    actor.posing = 1;
    actor.UpdateNameTags();
    actor.posing = 0;
    actor.UpdateNameTags();
    actor.UpdateHaloEffects();
    actor.UpdateMovement();
    actor.Update();
    EXPECT_TRUE(SamePoint(actor.GetNameTagScreenPos(), plat::D3DXVECTOR2(0, 0)));
}

TEST_F(ActorTest, NameTagsFollowTheHeadAndHearTheOwnLines) {
    auto actor = Make();
    actor->ownActor = 1;
    Ctl2D::CCtlChatBubble tag;
    actor->AttachNameTag(&tag);
    EXPECT_EQ(tag.TextListeners().Size(), 1u);
    CCamera& camera = *world.cameras.GetDefaultCamera();
    world.cameras.ChangeCamera(&camera);
    camera.InitLookAt(D3DXVECTOR3(0, 90, -240), D3DXVECTOR3(0, 70, 0));
    actor->SetPosition(0, 0, 0);
    actor->UpdateNameTags();
    world.Frame(16);
    // The first update places the body; the second, after a frame has run, reads the head from the
    // moved body.
    actor->UpdateNameTags();
    // The actor stands on the camera's axis, so the tag lands at the horizontal middle, 400, give
    // or take 2 pixels. Its head is above the point looked at, hence a y above the middle.
    EXPECT_NEAR(tag.m_fX, 400, 2);
    EXPECT_LT(tag.m_fY, 300);
    EXPECT_GT(actor->headDepth, 0);
    // The owner takes the tag back before it frees it; the actor's end touches no tag.
    actor->DetachNameTag();
    EXPECT_EQ(tag.TextListeners().Size(), 0u);
}

TEST_F(ActorTest, OnlyTheOwnTagTypesAndAHeardLinePutsTheInputAway) {
    auto actor = Make();
    Ctl2D::CCtlChatBubble tag;
    // The tag starts with the wrong mark on purpose. Attaching overwrites it from the actor's
    // ownActor, which is 0 here, and disables the input.
    tag.SetOwnActor(1);
    actor->AttachNameTag(&tag);
    EXPECT_FALSE(tag.IsOwnActor());
    EXPECT_TRUE(tag.GetEdit()->IsDisabled());
    // The mark is copied when the tag is attached, so a change of ownActor takes a detach and a
    // new attach to reach the tag.
    actor->DetachNameTag();
    actor->ownActor = 1;
    actor->AttachNameTag(&tag);
    EXPECT_TRUE(tag.IsOwnActor());
    EXPECT_FALSE(tag.GetEdit()->IsDisabled());
    // A line of the player arrives while they type: the input goes away.
    tag.GetEdit()->Show(true);
    actor->ShowChatBubble("hello");
    EXPECT_FALSE(tag.GetEdit()->IsShown());
    // The tag is declared after the actor and so is destroyed first. Without this call the actor
    // would be left holding a tag that no longer exists.
    actor->DetachNameTag();
}

TEST_F(ActorTest, TheCustomerFigureIsBuiltFromItsPackAtScale13) {
    auto actor = Make();
    SelectPack("Datas\\PetAvatar.bin");
    // A path from the other pack is kept for comparison, so the test can tell a return to the
    // start folder from a return to this pack.
    const std::string before = ResolvePackPath("x");
    CAvatar* customer = actor->CreateCustomerAvatar(0);
    const std::string after = ResolvePackPath("x");
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(actor->GetCustomerAvatar(), customer);
    EXPECT_TRUE(SameVector(customer->m_vLocalScale, D3DXVECTOR3(1.3f, 1.3f, 1.3f)));
    EXPECT_NE(customer->GetPart(1), nullptr);
    for (int slot : {0, 2, 12}) EXPECT_EQ(customer->GetPart(slot), nullptr) << slot;
    // The pack goes back to the start folder, not to the one selected before.
    ResetPack();
    EXPECT_EQ(after, ResolvePackPath("x"));
    EXPECT_NE(after, before);
    // A figure that does not exist replaces the earlier one with nothing.
    EXPECT_EQ(actor->CreateCustomerAvatar(60), nullptr);
    EXPECT_EQ(actor->GetCustomerAvatar(), nullptr);
    EXPECT_NE(actor->CreateCustomerAvatar(0), nullptr);  // kept until the actor ends
}

TEST_F(ActorTest, MouseEventsReachTheListenersByWhatTheyHit) {
    auto actor = Make();
    CCamera& camera = *world.cameras.GetDefaultCamera();
    world.cameras.ChangeCamera(&camera);
    camera.InitLookAt(D3DXVECTOR3(0, 60, -200), D3DXVECTOR3(0, 60, 0));
    world.cameras.Update();
    actor->SetPosition(0, 0, 0);
    actor->UpdateNameTags();
    world.Frame(16);
    struct Counter {
        int count = 0;
        void On(CAvatarActor*) { ++count; }
    } clicks, rights, doubles;
    actor->avatarClickListeners.PushBack(Ctl2D::MakeDelegate(&clicks, &Counter::On));
    actor->avatarRightClickListeners.PushBack(Ctl2D::MakeDelegate(&rights, &Counter::On));
    actor->doubleClickListeners.PushBack(Ctl2D::MakeDelegate(&doubles, &Counter::On));
    const plat::D3DXVECTOR2 head = actor->GetNameTagScreenPos();
    // The event packs the point into one number, x in the low 16 bits and y in the high 16. Forty
    // pixels below the head point lies on the body.
    const uint32_t on = static_cast<uint32_t>(head.x) | (static_cast<uint32_t>(head.y + 40) << 16);
    const uint32_t off = 5u | (5u << 16);
    // If the point missed the body, the counts below would be wrong for another reason, so this is
    // settled first.
    ASSERT_TRUE(actor->GetAvatar()->HitTest(static_cast<int32_t>(head.x), static_cast<int32_t>(head.y + 40)));
    world.input.AppendEvent(InputEvent{INPUT_LBUTTON_DOWN, 0, on, 0});
    world.input.AppendEvent(InputEvent{INPUT_LBUTTON_UP, 0, off, 0});  // released off the body
    world.input.AppendEvent(InputEvent{INPUT_LBUTTON_UP, 0, on, 0});
    world.input.AppendEvent(InputEvent{INPUT_RBUTTON_UP, 0, on, 0});
    world.input.AppendEvent(InputEvent{INPUT_LBUTTON_DBLCLK, 0, on, 0});  // no pet to hit too
    actor->HandleMouse();
    // The three left-button events make one click, so press and release are not each counted. The
    // double click reaches no listener, because it must hit the pet as well as the body.
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(rights.count, 1);
    EXPECT_EQ(doubles.count, 0);
    EXPECT_EQ(actor->avatarHit, 0);
}

}  // namespace
