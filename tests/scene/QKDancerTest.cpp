// The arrow-sequence dancer: motions started at the mode's moment and speed, its rest, the pet's
// motions and aura.
#include "scene/QKDancer.h"

#include "data/PlayerInfo.h"
#include "scene/Avatar.h"
#include "scene/CompanionAvatars.h"
#include "system/AnimPlayer.h"

#include "DancerFixture.h"

#include <gtest/gtest.h>

namespace {

// Runs a CQKDancer on faked motions and checks which motion starts, on whom, from which frame and
// at what speed, along with the pet's aura and the floor disc. Make moves the avatars of a plain
// dancer from DancerWorld into the dancer under test and gives the player its pet, so it has to
// come before any pet call. World frames advance the animation, and the tests then read what was
// started from motions.plays. The pet tests change the fixture's pet directly, since the player
// holds a pointer to it.
class QKDancerTest : public ::testing::Test {
protected:
    // petValueA serves as the pet's id and petByteB as its level, as the pet tests below set them.
    QKDancerTest() { pet.petValueA = 1000000; }
    // pet is declared after player and so destroyed first; clearing the pointer keeps player from
    // outliving what it points to.
    ~QKDancerTest() override { player.currentPet = nullptr; }

    std::unique_ptr<CQKDancer> Make(bool male) {
        auto plain = world.MakeDancer(male, true);
        // The world's dancer gives the avatars; the arrow-sequence dancer takes them over.
        CAvatar* avatar = plain->avatar;
        CAvatar* companion = plain->companion;
        // Cleared before plain is destroyed at the end of this function, so that it no longer
        // holds the avatars the new dancer now uses.
        plain->avatar = plain->companion = nullptr;
        auto dancer = std::make_unique<CQKDancer>(male ? 1 : 0, avatar, companion);
        motions.avatar = avatar;
        motions.companion = companion;
        player.currentPet = &pet;
        return dancer;
    }

    DancerWorld world;
    FakeDancerMotions motions;
    CPlayerInfo player;
    CPetInfo pet;
};

TEST_F(QKDancerTest, MotionsStartAtTheGivenMomentAndRunToTheirEnd) {
    auto dancer = Make(true);
    CMotionResource* step = motions.Named("qk step");
    // The moment counts in thousandths of a frame position: 2500 starts the motion at 2.5, and
    // 1000 in the pet test starts it at 1.
    dancer->PlayMotionFrom(step, 2500, 1.0f);
    ASSERT_EQ(motions.plays.size(), 1u);
    EXPECT_EQ(motions.plays[0].start, 2.5f);
    EXPECT_EQ(motions.plays[0].end, 60);
    EXPECT_EQ(motions.plays[0].from, 1);
    EXPECT_EQ(motions.plays[0].to, 0);
    // The play speed is the given factor times 0.04 frames a millisecond, so 0.5 gives 0.02 and
    // 2.0 gives 0.08 in the tests below.
    EXPECT_EQ(dancer->avatar->GetAnimPlayer()->m_fSpeed, 0.04f);
    // 57.5 frames at 0.04 a millisecond: the rest waits 1437.5 ms.
    for (int k = 0; k < 71; ++k) {
        // After 71 frames only 1420 ms have passed, short of 1437.5, so the repeated PlayIdle
        // calls must leave the step running.
        world.Frame(20);
        dancer->PlayIdle();
    }
    EXPECT_EQ(motions.plays.size(), 1u);
    world.Frame(20);
    world.Frame(20);
    dancer->PlayIdle();
    ASSERT_EQ(motions.plays.size(), 2u);
    // The standing rest comes from the women's list for both, remapped for a man; it does not loop.
    EXPECT_EQ(motions.plays[1].motion, "group 21 f");
    EXPECT_EQ(motions.plays[1].loop, 0);
    EXPECT_EQ(motions.plays[1].from, 1);
}

// Flying picks group 45 and the alternative pose group 48, both by gender, while the standing rest
// and the default dance use the women's motion for everyone. The from value is 1 for a man and -1
// for a woman.
TEST_F(QKDancerTest, TheRestAndDefaultDanceByGenderAndPose) {
    struct Case {
        bool male;
        uint8_t flying, altPose;
        const char* rest;
        int32_t from;
    } cases[] = {
        {false, 0, 0, "group 21 f", -1}, {true, 0, 0, "group 21 f", 1}, {true, 1, 0, "group 45 m", 1},
        {false, 1, 0, "group 45 f", -1}, {true, 0, 1, "group 48 m", 1},
    };
    for (const Case& c : cases) {
        motions.plays.clear();
        auto dancer = Make(c.male);
        dancer->flying = c.flying;
        dancer->altPose = c.altPose;
        // These two flags are set to show what PlayIdle does besides the motion: a pending lift
        // ends with the dancer airborne, and an approaching companion is no longer marked as such.
        dancer->liftPending = 1;
        dancer->companionApproaching = 1;
        dancer->PlayIdle();
        ASSERT_EQ(motions.plays.size(), 1u);
        EXPECT_EQ(motions.plays[0].motion, c.rest);
        EXPECT_EQ(motions.plays[0].from, c.from);
        EXPECT_EQ(dancer->airborne, 1);
        EXPECT_EQ(dancer->companionApproaching, 0);
        // Dropping the playing flag stands in for the rest having run out, so the dance can start
        // without stepping the world.
        dancer->avatar->GetAnimPlayer()->m_nFlags &= ~ANIM_PLAYING;
        dancer->PlayDefaultDance(0.5f);
        EXPECT_EQ(motions.plays[1].motion, "group 41 f");
        EXPECT_EQ(motions.plays[1].from, c.male ? 1 : -1);
        EXPECT_EQ(dancer->avatar->GetAnimPlayer()->m_fSpeed, 0.02f);
    }
}

TEST_F(QKDancerTest, PetMotionsOnTheirSkeletons) {
    struct Case {
        int32_t petId;
        uint8_t level;
        // The source skeleton does not follow the order of the ids: 1000120 uses 3 and 1000121
        // uses 2. Pet 1000124 depends on its level, with nothing played at level 3 and -1 at level
        // 2.
        int32_t from;  // -2: nothing plays
    } cases[] = {
        {1000120, 3, 3}, {1000121, 3, 2}, {1000122, 3, 4}, {1000123, 3, 5}, {1000124, 3, -2}, {1000124, 2, -1},
    };
    for (const Case& c : cases) {
        motions.plays.clear();
        auto dancer = Make(false);
        pet.petValueA = c.petId;
        pet.petByteB = c.level;
        dancer->PlayPetMotionFrom(player, motions.Named("pet step"), 1000, 2.0f);
        if (c.from == -2) {
            EXPECT_TRUE(motions.plays.empty()) << c.petId;
            continue;
        }
        ASSERT_EQ(motions.plays.size(), 1u) << c.petId;
        EXPECT_EQ(motions.plays[0].who, "companion");
        EXPECT_EQ(motions.plays[0].start, 1);
        EXPECT_EQ(motions.plays[0].from, c.from) << c.petId;
        EXPECT_EQ(dancer->companion->GetAnimPlayer()->m_fSpeed, 0.08f);
    }
    // The pet's performance and rest by level.
    pet.petValueA = 1000000;
    // At level 0 the pet is asked for by plain codes, 4 to perform and 0 to rest; at level 2 it
    // uses actions 12 and 22 of that level.
    for (uint8_t level : {0, 2}) {
        motions.plays.clear();
        auto dancer = Make(false);
        pet.petByteB = level;
        dancer->PlayPetMotion(player, 1.0f);
        // Marks the performance as finished, so that the rest is due and becomes the second
        // recorded play.
        dancer->companion->GetAnimPlayer()->m_nFlags &= ~ANIM_PLAYING;
        dancer->PlayPetIdle(player);
        ASSERT_EQ(motions.plays.size(), 2u);
        EXPECT_EQ(motions.plays[0].motion, level ? "pet action 12 of 1000000 level 2 variant 0" : "pet 4 of 1000000");
        EXPECT_EQ(motions.plays[1].motion, level ? "pet action 22 of 1000000 level 2 variant 0" : "pet 0 of 1000000 #0");
    }
}

// In the two levels tried the flag index is 3 less the level: level 2 sets index 1, and level 0
// counts as level 1 and sets index 2.
TEST_F(QKDancerTest, ThePetAuraFollowsTheCompanionAtTheLevelsScale) {
    auto dancer = Make(false);
    dancer->FindBones();
    pet.petByteB = 0;
    dancer->ShowPetEffect(player);
    EXPECT_EQ(dancer->petAuraOn[2], 1);  // level 0 uses the level-1 flag
    EXPECT_EQ(dancer->smoke.GetEffectId(), 77);
    // The level rises without hiding the first aura, so both flags are on when UpdateEffects runs.
    pet.petByteB = 2;
    dancer->ShowPetEffect(player);
    EXPECT_EQ(dancer->petAuraOn[1], 1);
    dancer->UpdateEffects();
    // Placed once per shown level, the later (level 2) winning.
    EXPECT_EQ(dancer->smoke.GetScale().x, 50);
    EXPECT_EQ(dancer->smoke.GetScale().y, 60);
    dancer->HidePetEffect(player);
    EXPECT_EQ(dancer->petAuraOn[1], 0);
    // An effect id of -1 means that nothing is attached.
    EXPECT_EQ(dancer->smoke.GetEffectId(), -1);

    // The floor disc has its own node and flag, so it can be shown after the pet's aura has been
    // hidden.
    dancer->ShowFloorEffect(300);
    EXPECT_EQ(dancer->floorDisc.GetEffectId(), 300);
    EXPECT_EQ(dancer->floorDiscOn, 1);
}

}  // namespace
