// The actor's effects and actions: halos, the item-use timeline, the angel badge, emotes, cheers
// and pet words, the hand trails and cloud puffs, and the companions' expression stages.
#include "scene/AvatarActor.h"

#include "data/PlayerMgr.h"
#include "platform/core/Rand.h"
#include "scene/Avatar.h"
#include "scene/IdBitSet.h"
#include "system/AnimPlayer.h"
#include "system/BillboardSet.h"
#include "system/HierarchyResource.h"
#include "system/SceneMgr.h"

#include "ActorFixture.h"

#include <gtest/gtest.h>

#include <memory>

using plat::D3DXVECTOR3;

namespace {

// Steps the world's clock by hand and calls the actor's show, play and update methods directly,
// then reads back handle ids, placements, flags and stage counters. Show and play calls start an
// effect or motion, and a later update call places, advances or ends it, so the order of step,
// update and check matters throughout. Every actor shares the fixture's record and mask. What the
// build reads, such as a pet, has to be in the record before the actor is made, while a value such
// as the half size is still picked up afterwards. A derived fixture adds frames that drive the
// pet's and the baby's expressions together.
class ActorEffects : public ::testing::Test {
protected:
    ActorEffects() {
        FillActorMask(mask, 1535 * 1199);
        // The local player is a separate record from the actor's own; the follower height in the
        // item-use test depends on this one.
        players.AddPlayer(ActorRecord("Me", true), true, true);
    }
    // The actor keeps using the fixture's mask and record, so it must not outlive them. As a local
    // of the test body it is destroyed before the fixture's members.
    std::unique_ptr<CAvatarActor> Make() {
        auto actor = world.MakeActor(record, 50, &mask);
        actor->SetPosition(0, 0, 0);
        world.Frame(16);
        return actor;
    }
    // _41 is the x translation of the bone's world matrix, so rootBone must not be null here.
    float RootX(const CAvatarActor& actor) const { return actor.rootBone->m_matWorld._41; }

    ActorWorld world;
    CPlayerMgr players;
    CIdBitSet mask;
    CPlayerInfo record = ActorRecord("Ann", true);
};

TEST_F(ActorEffects, HalosPlayTheirKindsEffectAndPlacement) {
    struct Case {
        int32_t kind;
        int32_t spin;
        uint32_t direction;
        int32_t effect;
        float scale, height, rotationY;
    };
    // The angle depends on the kind as well as the direction: kind 7 at direction 1 expects 90 and
    // kind 0 at direction 3 expects 270, but kind 22 at direction 1 stays at 0. rotationY is
    // compared only in rows with spin 0.
    const Case cases[] = {
        {8, 1, 0, 175, 27, 0.1f, 0},   {10, 1, 0, 176, 20, 0.1f, 0},  {7, 0, 1, 173, 27, 1.3f, 90},
        {22, 0, 1, 334, 103, 1.1f, 0}, {0, 0, 3, 37, 20, 1.3f, 270},  {36, 1, 2, 1111, 102, 1.1f, 0},
        {4, 1, 0, 88, 20, 0.1f, 0},  // kind 4 is placed as the kind recorded before (0 on a fresh actor)
    };
    for (const Case& c : cases) {
        // Each row needs a fresh actor: a halo still up would refuse the next kind, and the kind
        // recorded before would change the placement of kind 4.
        auto actor = Make();
        actor->direction = c.direction;
        actor->ShowHaloEffect(c.kind, c.spin);
        actor->UpdateHaloEffects();
        EXPECT_EQ(actor->effects[0].GetEffectId(), c.effect) << c.kind;
        EXPECT_TRUE(SameVector(actor->effects[0].GetScale(), D3DXVECTOR3(c.scale, c.scale, c.scale))) << c.kind;
        EXPECT_FLOAT_EQ(actor->effects[0].GetPosition().y, c.height) << c.kind;
        EXPECT_FLOAT_EQ(actor->effects[0].GetPosition().x, RootX(*actor)) << c.kind;
        if (c.spin == 0) {
            EXPECT_FLOAT_EQ(actor->effects[0].GetRotation().y, c.rotationY) << c.kind;
        }
    }
    // A kind-18 halo stopped and followed by kind 4 keeps the placement of 18; a second show while
    // one is up only changes the spin.
    auto actor = Make();
    actor->ShowHaloEffect(18, 0);
    actor->StopHaloEffects();
    actor->ShowHaloEffect(4, 1);
    actor->UpdateHaloEffects();
    EXPECT_TRUE(SameVector(actor->effects[0].GetScale(), D3DXVECTOR3(47, 47, 47)));
    EXPECT_FLOAT_EQ(actor->effects[0].GetPosition().y, 1.1f);
    actor->ShowHaloEffect(6, 0);
    EXPECT_EQ(actor->effects[0].GetEffectId(), 88);
    // haloValue holds the spin of the refused call, 0, while effect 88 of kind 4 plays on.
    EXPECT_EQ(actor->haloValue, 0);
}

TEST_F(ActorEffects, ItemUseRunsFlashThenFollowersUntilEightSeconds) {
    auto actor = Make();
    actor->StartItemUseEffect(100929, 0);
    EXPECT_EQ(actor->effects[5].GetEffectId(), 70);
    actor->UpdateHaloEffects();
    EXPECT_TRUE(SameVector(actor->effects[5].GetScale(), D3DXVECTOR3(8, 5, 8)));
    // Each mark passes only when the time since the start exceeds it. The steps add up to 600 (no
    // followers), 601 (followers), 2000 (flash still up), 2001 (flash stopped) and 8001 (show
    // over).
    world.Step(600);
    actor->UpdateHaloEffects();
    EXPECT_EQ(actor->effects[6].GetEffectId(), -1);  // not before the first frame after 600 ms
    world.Step(1);
    actor->UpdateHaloEffects();
    EXPECT_EQ(actor->effects[6].GetEffectId(), 67);
    EXPECT_EQ(actor->effects[7].GetEffectId(), 69);
    EXPECT_FLOAT_EQ(actor->effects[6].GetPosition().y, 70);  // the local player is male: 50 + 20
    world.Step(1399);
    actor->UpdateHaloEffects();
    EXPECT_FALSE(actor->effects[5].IsStopped());
    world.Step(1);
    actor->UpdateHaloEffects();
    EXPECT_TRUE(actor->effects[5].IsStopped());
    world.Step(6000);
    actor->UpdateHaloEffects();
    EXPECT_EQ(actor->itemEffectStage[0], 0);
    EXPECT_TRUE(actor->effects[6].IsStopped());
    // Item 101198 is a motion, not a show; an item outside the table starts nothing but still ends.
    actor->StartItemUseEffect(101198, 0);
    EXPECT_EQ(actor->itemEffectStage[0], 0);
    EXPECT_EQ(actor->posing, 1);
    EXPECT_EQ(actor->uiLocked, 1);
    actor->StartItemUseEffect(555, 0);
    world.Step(700);
    actor->UpdateHaloEffects();
    EXPECT_EQ(actor->itemEffectStage[2], 1);
    // Slot 6 held effect 67 during the first show on this same actor, so -1 also proves that no
    // old id is left behind.
    EXPECT_EQ(actor->effects[6].GetEffectId(), -1);
}

TEST_F(ActorEffects, TheAngelBadgeSitsBesideTheHead) {
    auto actor = Make();
    actor->ShowAngelEffect(15);
    EXPECT_EQ(actor->effects[9].GetEffectId(), 143);
    actor->UpdateHaloEffects();
    EXPECT_FLOAT_EQ(actor->effects[9].GetPosition().y, 70);
    // The record changes after the actor was built, and the next update alone lowers the badge
    // from 70 to 40.
    record.halfSize = 1;
    actor->UpdateHaloEffects();
    EXPECT_FLOAT_EQ(actor->effects[9].GetPosition().y, 40);
    // Kinds just outside the range, 0 and 16, switch off a badge that is showing instead of being
    // ignored.
    for (int32_t off : {0, 16}) {
        actor->ShowAngelEffect(off);
        EXPECT_EQ(actor->angelBadgeOn, 0);
        EXPECT_TRUE(actor->effects[9].IsStopped());
    }
    // Without a root bone nothing is placed.
    actor->ShowAngelEffect(1);
    actor->rootBone = nullptr;
    actor->UpdateHaloEffects();
    // The badge stood at height 40 before, so the zero vector shows both that a new show starts
    // from the origin and that the update left it there.
    EXPECT_TRUE(SameVector(actor->effects[9].GetPosition(), D3DXVECTOR3(0, 0, 0)));
}

TEST_F(ActorEffects, EmotesPlayTheirMotionSoundAndEffect) {
    auto actor = Make();
    CAvatar* body = actor->GetAvatar();
    struct Case {
        int32_t kind;
        int32_t effect;  // on slot 1, -1 none
        int32_t propKind;
    };
    // The effect on slot 1 and the prop kind are independent: kind 19 sets a prop kind without an
    // effect, kind 34 an effect without a prop kind, and kind 25 neither.
    const Case cases[] = {{16, 197, 16}, {21, 207, 21}, {27, 232, 27}, {19, -1, 19}, {25, -1, 0}, {34, 585, 0}};
    for (const Case& c : cases) {
        // One actor serves all rows, so pose, slot 1 and prop kind are reset first; otherwise kind
        // 19 could pass or fail on what kind 27 left behind.
        actor->StopPose();
        actor->effects[1].Stop();
        actor->propEffectKind = 0;
        actor->PlayEmote(c.kind, 1);
        EXPECT_EQ(actor->posing, 1) << c.kind;
        EXPECT_EQ(actor->effects[1].GetEffectId(), c.effect) << c.kind;
        EXPECT_EQ(actor->propEffectKind, c.propKind) << c.kind;
    }
    // Kinds 25 and 26 share motion 25; 48 plays group 150.
    actor->StopPose();
    actor->PlayEmote(26, 1);
    EXPECT_EQ(body->GetAnimPlayer()->m_pMotion, world.library.GetMotion(37, 25, 1));
    actor->StopPose();
    actor->PlayEmote(48, 1);
    EXPECT_EQ(world.PlayingGroups(body, 1).count(150), 1u);
    // A prop effect lives five seconds.
    actor->StopPose();
    actor->PlayEmote(21, 1);
    actor->UpdatePropEffect();
    EXPECT_FALSE(actor->effects[1].IsStopped());
    // The limit is inclusive: at exactly 5000 ms the effect stops, unlike the item-use marks,
    // which need one millisecond more.
    world.Step(5000);
    actor->UpdatePropEffect();
    EXPECT_TRUE(actor->effects[1].IsStopped());
    EXPECT_EQ(actor->propEffectKind, 0);
}

TEST_F(ActorEffects, CheersMatchWordsOfTheGenderInAnyLetterCase) {
    auto actor = Make();
    actor->PlayCheerByWord("go");
    EXPECT_EQ(actor->posing, 1);
    EXPECT_EQ(actor->GetAvatar()->GetAnimPlayer()->m_pMotion, world.library.GetMotion(24, 0, 1));
    // Clearing the pose brings posing back to 0, so a word wrongly accepted below would show as 1.
    actor->StopPose();
    actor->PlayCheerByWord("xixi");  // a woman's word
    EXPECT_EQ(actor->posing, 0);
    actor->pairActionRunning = 1;
    actor->PlayCheerByWord("88");
    EXPECT_EQ(actor->posing, 0);
}

TEST_F(ActorEffects, PetWordsActOnlyForTheirPets) {
    GiveActorPet(record, 1000001);
    auto actor = Make();
    ASSERT_NE(actor->GetPetAvatar(), nullptr);
    // The walking flag is set by hand as a probe: an accepted word clears it, a refused one leaves
    // it at 1.
    actor->walking = 1;
    actor->PlayEmoteByName("走");
    EXPECT_EQ(actor->walking, 0u);
    EXPECT_EQ(actor->petBusy, 1);
    EXPECT_EQ(actor->petFollowing, 0u);
    // A busy pet ignores further words; words of no action index do nothing for plain pets.
    actor->walking = 1;
    actor->PlayEmoteByName("跑");
    EXPECT_EQ(actor->walking, 1u);
    // Busy is cleared so that the refusals below come from the words themselves and not from the
    // busy pet.
    actor->petBusy = 0;
    actor->PlayEmoteByName("高兴");
    EXPECT_EQ(actor->walking, 1u);
    actor->PlayEmoteByName("hello");
    EXPECT_EQ(actor->walking, 1u);
}

TEST_F(ActorEffects, TrailsSkipTheirFirstEmissions) {
    auto actor = Make();
    actor->PlayEmote(4, 1);
    ASSERT_TRUE(actor->GetAvatar()->m_bHandHold);
    // The index advances on every tick, even when nothing is emitted: four ticks use slots 0 to 3,
    // slot 2 stays empty, and slot 3 is the first seen playing.
    for (int tick = 0; tick < 4; ++tick) {
        world.Step(70);
        actor->UpdateHandTrail();
    }
    EXPECT_EQ(actor->trailA[2].GetEffectId(), -1);
    EXPECT_EQ(actor->trailA[3].GetEffectId(), 91);
    EXPECT_EQ(actor->trailAIndex, 4);
    // When the motion ends the trail fades for a second, then every handle stops.
    actor->GetAvatar()->GetAnimPlayer()->m_nFlags = 0;
    world.Step(70);
    actor->UpdateHandTrail();
    EXPECT_EQ(actor->trailAFading, 1);
    world.Step(1000);
    actor->UpdateHandTrail();
    EXPECT_EQ(actor->trailAFading, 0);
    EXPECT_TRUE(actor->trailA[3].IsStopped());

    // The part above cleared the playing flag, so it is restored before trail B starts. Trail B
    // runs on 80 ms ticks through UpdateStepEffects and is still empty at slot 9; its eleventh
    // tick fills slot 10.
    actor->GetAvatar()->GetAnimPlayer()->m_nFlags = ANIM_PLAYING;
    actor->StartHandTrailB();
    for (int tick = 0; tick < 11; ++tick) {
        world.Step(80);
        actor->UpdateStepEffects();
    }
    EXPECT_EQ(actor->trailB[9].GetEffectId(), -1);
    EXPECT_EQ(actor->trailB[10].GetEffectId(), 168);
}

TEST_F(ActorEffects, CloudPuffsCycleOverTheirRateAndRefuseBadRates) {
    record.itemFlags[9] = 1;  // flag 1, the cloud
    auto actor = Make();
    // 25 ticks are more than two rounds of ten, so the index has to wrap; slot 10 staying at -1
    // shows that the rate bounds the slots used.
    for (int tick = 0; tick < 25; ++tick) {
        world.Step(100);
        actor->UpdateCloudPuffs(10);
        EXPECT_LT(actor->puffIndex, 10);
    }
    EXPECT_FALSE(actor->puffs[9].IsStopped());
    EXPECT_EQ(actor->puffs[10].GetEffectId(), -1);
    for (int32_t bad : {0, -5, 21}) {
        const int32_t index = actor->puffIndex;
        // A full second passes first, so an unchanged index is due to the rate and not to a puff
        // that was not yet due.
        world.Step(1000);
        actor->UpdateCloudPuffs(bad);
        EXPECT_EQ(actor->puffIndex, index) << bad;
    }
}

class ActorExpressions : public ActorEffects {
protected:
    // Both companions see the same clock in each frame. With ms at 0 a frame runs without time
    // passing.
    void RunFrames(CAvatarActor& actor, int frames, uint32_t ms) {
        for (int k = 0; k < frames; ++k) {
            world.Step(ms);
            actor.ShowPetExpression();
            actor.ShowBabyExpression();
        }
    }
};

TEST_F(ActorExpressions, PetAndBabyRunTheirStagesOnSeparateTimers) {
    GiveActorPet(record);
    GiveActorBaby(record);
    auto actor = Make();
    CSceneNode* root = world.avatars.Scene().GetRoot();
    // Calm pets show nothing and keep the request.
    actor->petMood = 60;
    actor->petFullness = 60;
    actor->petExpressionRequest = 1;
    RunFrames(*actor, 3, 100);
    EXPECT_EQ(actor->petExpressionStage, 1);
    EXPECT_EQ(actor->petExpressionRequest, 1);
    // A null parent means that the billboard is not attached to the scene.
    EXPECT_EQ(actor->petTag.markSet->m_pParent, nullptr);

    actor->petFullness = 95;
    actor->babyStamina = 50;
    actor->babyMood = 50;
    actor->babyExpressionRequest = 1;
    world.Step(250);
    actor->ShowPetExpression();
    EXPECT_EQ(actor->petExpressionStage, 2);
    EXPECT_EQ(actor->petTag.levelSet->m_pParent, root);
    RunFrames(*actor, 1, 0);  // the baby starts 250 ms later on its own timer
    EXPECT_EQ(actor->babyExpressionStage, 2);
    // The bubble's frames take 500 ms each, the picture's 100 ms, then a second of holding.
    RunFrames(*actor, 8, 250);
    // Each value is judged by itself: the pet's mood of 60 adds nothing and its fullness of 95
    // adds choice 1, while the baby's two values of 50 add choice 3 each.
    EXPECT_EQ(actor->petExpression.choices, std::vector<int32_t>{1});
    EXPECT_EQ(actor->babyExpression.choices, (std::vector<int32_t>{3, 3}));
    RunFrames(*actor, 30, 100);
    EXPECT_EQ(actor->petExpressionRequest, 0);
    EXPECT_EQ(actor->babyExpressionRequest, 0);
    EXPECT_EQ(actor->petExpressionStage, 1);
    EXPECT_EQ(actor->petTag.markSet->m_pParent, nullptr);
    EXPECT_EQ(actor->babyTag.levelSet->m_pParent, nullptr);
}

TEST_F(ActorExpressions, AMoodBelowZeroGivesNoChoiceAndEndsQuietly) {
    GiveActorPet(record);
    auto actor = Make();
    actor->petMood = -5;
    actor->petFullness = 60;
    actor->petExpressionRequest = 1;
    // Ten seconds cover the whole sequence. Unlike a calm pet, which keeps its request, a mood of
    // -5 lets the stages run and uses the request up, though no picture was chosen.
    RunFrames(*actor, 40, 250);
    EXPECT_TRUE(actor->petExpression.choices.empty());
    EXPECT_EQ(actor->petExpressionRequest, 0);
    EXPECT_EQ(actor->petExpressionStage, 1);
}

}  // namespace
