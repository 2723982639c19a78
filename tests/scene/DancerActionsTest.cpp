// The motions a play screen asks of a dancer: actions of the avatar and its pet, result poses,
// transformation motions, the companion's rest and the end of a pet expression.
#include "scene/Dancer.h"

#include "data/PlayerInfo.h"
#include "scene/Avatar.h"
#include "system/AnimPlayer.h"

#include "DancerFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Records the motions that a dancer starts and compares them, as lines of text, with the expected
// list. Make builds a dancer and points the motion recorder at its avatar and companion, so that a
// play can be named after the one who made it. Plays turns the record into text. The record grows
// from call to call, so the loops clear it before each case, and most cases also take a fresh
// dancer because the pose, walk and air flags outlast a call.
class DancerActions : public ::testing::Test {
protected:
    std::unique_ptr<CDancer> Make(bool male = false) {
        auto dancer = world.MakeDancer(male, true);
        // The recorder knows the two figures by address. It has to be pointed at them again for
        // each dancer, as those of the previous one are gone.
        motions.avatar = dancer->avatar;
        motions.companion = dancer->companion;
        return dancer;
    }

    // The plays as "who motion loop from>to" lines.
    std::vector<std::string> Plays() const {
        // A play by the avatar of group 7, not looped, reads "avatar group 7 f loop 0 -1>-1"; the
        // last two numbers are the from and to values passed with it.
        std::vector<std::string> out;
        for (const PlayedMotion& p : motions.plays)
            out.push_back(p.who + " " + p.motion + " loop " + std::to_string(p.loop) + " " + std::to_string(p.from) +
                          ">" + std::to_string(p.to));
        return out;
    }

    DancerWorld world;
    FakeDancerMotions motions;
};

TEST_F(DancerActions, ActionMotionsOfTheAvatarAndItsPet) {
    // Index 255 asks for no particular motion, so the "#" part is missing from the line. Pet 0
    // leaves the companion out. For 1000122 with a level, groups 5 and 4 become actions 14 and 15,
    // the companion loops, and the index is not used. The last row matches none of these and plays
    // nothing.
    struct Case {
        int group;
        uint8_t index;
        int32_t pet;
        uint8_t level;
        std::vector<std::string> plays;
    } cases[] = {
        {7, 255, 0, 0, {"avatar group 7 f loop 0 -1>-1"}},
        {7, 2, 0, 0, {"avatar group 7 f #2 loop 0 -1>-1"}},
        {5, 255, 1000000, 0, {"companion pet 5 of 1000000 loop 0 -1>-1", "avatar group 5 f loop 0 -1>-1"}},
        {5, 1, 1000000, 0, {"companion pet 5 of 1000000 #1 loop 0 -1>-1", "avatar group 5 f #1 loop 0 -1>-1"}},
        {5, 255, 1000122, 2,
         {"companion pet action 14 of 1000122 level 2 variant 0 loop 1 -1>-1",
          "avatar file game 14 of 1000122 level 2 f loop 0 1>0"}},
        {4, 3, 1000122, 1,
         {"companion pet action 15 of 1000122 level 1 variant 0 loop 1 -1>-1",
          "avatar file game 15 of 1000122 level 1 f loop 0 1>0"}},
        {7, 255, 1000000, 2, {}},
    };
    for (const Case& c : cases) {
        motions.plays.clear();
        auto dancer = Make();
        // The flags are raised first so that their clearing can be seen, even in the last row
        // where no motion starts.
        dancer->airborne = dancer->companionAirborne = dancer->emoteOn = 1;
        dancer->walking = 1;
        dancer->PlayActionMotion(c.group, c.index, c.pet, c.level);
        EXPECT_EQ(Plays(), c.plays) << c.group << " " << int(c.index) << " " << c.pet << " " << int(c.level);
        EXPECT_EQ(dancer->airborne | dancer->companionAirborne | dancer->emoteOn, 0);
        EXPECT_EQ(dancer->walking, 0);
    }
}

TEST_F(DancerActions, ResultAndTransformationMotionsTakeTurns) {
    using Call = std::function<void(CDancer&)>;
    // Each row is a script run on one dancer. While a result pose is held, another pose and a
    // transformation idle are both ignored, so three calls leave one play. EndResultMotion plays
    // the resting group 21 and frees the dancer for the next pose. StartWalk does the same before
    // its own group 6, which is why the last script has four plays for three calls.
    struct Case {
        const char* what;
        std::vector<Call> calls;
        std::vector<std::string> plays;
    } cases[] = {
        {"a result pose", {[](CDancer& d) { d.PlayResultMotion(3); }}, {"avatar group 1 f #3 loop 0 -1>-1"}},
        {"a second pose waits for the end",
         {[](CDancer& d) { d.PlayResultMotion(3); }, [](CDancer& d) { d.PlayResultMotion(1); },
          [](CDancer& d) { d.PlayTransformIdle(2); }},
         {"avatar group 1 f #3 loop 0 -1>-1"}},
        {"the end rests, then a pose plays again",
         {[](CDancer& d) { d.PlayResultMotion(3); }, [](CDancer& d) { d.EndResultMotion(); },
          [](CDancer& d) { d.PlayResultMotion(1); }},
         {"avatar group 1 f #3 loop 0 -1>-1", "avatar group 21 f loop 1 -1>-1", "avatar group 1 f #1 loop 0 -1>-1"}},
        {"transformation walk", {[](CDancer& d) { d.PlayTransformWalk(4); }},
         {"avatar transform walk 4 loop 0 -1>-1"}},
        {"transformation idle", {[](CDancer& d) { d.PlayTransformIdle(1); }},
         {"avatar transform idle 1 loop 0 -1>-1"}},
        {"a walk clears the pose",
         {[](CDancer& d) { d.PlayResultMotion(0); }, [](CDancer& d) { d.StartWalk(0); },
          [](CDancer& d) { d.PlayTransformIdle(0); }},
         {"avatar group 1 f #0 loop 0 -1>-1", "avatar group 21 f loop 1 -1>-1", "avatar group 6 f loop 1 -1>-1",
          "avatar transform idle 0 loop 0 -1>-1"}},
    };
    for (const Case& c : cases) {
        motions.plays.clear();
        auto dancer = Make();
        for (const Call& call : c.calls) call(*dancer);
        EXPECT_EQ(Plays(), c.plays) << c.what;
        // No script leaves the dancer walking, including the one that calls StartWalk and then
        // takes a transformation pose.
        EXPECT_EQ(dancer->walking, 0) << c.what;
    }
    // Without a transformation loaded nothing plays, but the pose is taken.
    motions.missing.insert("transform idle 9");
    motions.plays.clear();
    auto dancer = Make();
    dancer->PlayTransformIdle(9);
    EXPECT_TRUE(motions.plays.empty());
    // The flag is set even though the motion was missing, so an empty play list does not mean that
    // the dancer is free.
    EXPECT_EQ(dancer->resultMotionOn, 1);
}

TEST_F(DancerActions, TheCompanionRestsByWhatThePlayerBrings) {
    CPlayerInfo player;
    CPetInfo pet;
    pet.petValueA = 1000000;
    pet.petByteB = 0;
    CPetChildInfo baby;
    baby.childId = 1100001;
    // The pet comes before the pet child: the second row brings both and only the pet moves. A pet
    // of level 0 starts no motion, but still counts as a companion, so the step index goes back to
    // 0. With neither, the index is left alone.
    struct Case {
        const char* what;
        CPetInfo* pet;
        CPetChildInfo* baby;
        uint8_t level;
        std::vector<std::string> plays;
    } cases[] = {
        {"a pet of level 0", &pet, nullptr, 0, {}},
        {"a pet of level 2", &pet, &baby, 2, {"companion pet action 22 of 1000000 level 2 variant 0 loop 0 -1>-1"}},
        {"a pet child", nullptr, &baby, 0, {"companion baby 1 of 1100001 loop 1 -1>-1"}},
        {"neither", nullptr, nullptr, 0, {}},
    };
    for (const Case& c : cases) {
        motions.plays.clear();
        auto dancer = Make();
        pet.petByteB = c.level;
        player.currentPet = c.pet;
        player.petChild = c.baby;
        // The value 5 is there to be told apart from 0, which shows whether the call reset the
        // index.
        dancer->companionStepIndex = 5;
        dancer->PlayCompanionRest(player);
        EXPECT_EQ(Plays(), c.plays) << c.what;
        EXPECT_EQ(dancer->companionStepIndex, c.pet || c.baby ? 0u : 5u) << c.what;
        // While the companion moves nothing is started.
        motions.plays.clear();
        dancer->companionStepIndex = 5;
        // With the playing flag set, the call has to return before it touches anything: no play is
        // recorded and the step index keeps its 5.
        dancer->companion->GetAnimPlayer()->m_nFlags |= ANIM_PLAYING;
        dancer->PlayCompanionRest(player);
        EXPECT_TRUE(motions.plays.empty()) << c.what;
        EXPECT_EQ(dancer->companionStepIndex, 5u) << c.what;
    }
    // The player was declared before the pet and the child, so it is destroyed after them.
    // Clearing the pointers keeps it from holding addresses of objects that no longer exist.
    player.currentPet = nullptr;
    player.petChild = nullptr;
}

TEST_F(DancerActions, APetExpressionEndsInTheAirAgain) {
    // Pet 1000000 goes back into the air with or without a pending lift, and even while the motion
    // still runs. The pets 1000122 and 1000123 need both a pending lift and a finished motion: the
    // second row lacks the first, the fourth row the second.
    struct Case {
        int32_t pet;
        uint8_t liftPending;
        bool motionEnded;
        uint8_t lifted;
        bool rests;
    } cases[] = {
        {1000000, 0, true, 1, true},
        {1000122, 0, true, 0, true},
        {1000122, 1, true, 1, true},
        {1000123, 1, false, 0, false},
        {1000000, 1, false, 1, false},
    };
    for (const Case& c : cases) {
        motions.plays.clear();
        auto dancer = Make();
        dancer->petId = c.pet;
        dancer->liftPending = c.liftPending;
        dancer->flying = 1;
        // A new dancer's player counts as finished, so a motion that is still running has to be
        // marked by hand.
        if (!c.motionEnded) dancer->avatar->GetAnimPlayer()->m_nFlags |= ANIM_PLAYING;
        dancer->EndPetExpression();
        EXPECT_EQ(dancer->airborne, c.lifted) << c.pet << " " << int(c.liftPending);
        EXPECT_EQ(dancer->companionAirborne, c.lifted) << c.pet;
        // The rest motion depends only on the end of the expression, not on the lift: the second
        // row stays on the ground and still rests.
        EXPECT_EQ(motions.plays.size(), c.rests ? 1u : 0u) << c.pet;
        if (c.rests) {
            EXPECT_EQ(Plays()[0], "avatar group 45 f loop 0 -1>-1");
        }
    }
}

}  // namespace
