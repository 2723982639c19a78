// The pet, the pet child and the zodiac angel that go with an avatar actor: placement, following,
// blocked cases, idle replays and the angel's seeded choices and circling.
#include "scene/AvatarActor.h"

#include "2DControl/CtlLabel.h"
#include "platform/core/Rand.h"
#include "scene/Avatar.h"
#include "scene/IdBitSet.h"
#include "system/AnimPlayer.h"
#include "system/BillboardSet.h"

#include "ActorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using plat::D3DXVECTOR3;

namespace {

void EndCompanionMotion(CAvatar* body) { body->GetAnimPlayer()->m_nFlags &= ~ANIM_PLAYING; }

class ActorCompanions : public ::testing::Test {
protected:
    ActorCompanions() { FillActorMask(mask, 1535 * 1199); }
    std::unique_ptr<CAvatarActor> Make() { return world.MakeActor(record, 50, &mask); }

    ActorWorld world;
    CIdBitSet mask;
    CPlayerInfo record = ActorRecord("Ann", false);
};

TEST_F(ActorCompanions, TheRecordsCompanionsAreBuiltWithTagsAndBillboards) {
    GiveActorPet(record);
    GiveActorBaby(record);
    record.guardianKind = 5;
    auto actor = Make();
    ASSERT_NE(actor->GetPetAvatar(), nullptr);
    ASSERT_NE(actor->GetBabyAvatar(), nullptr);
    EXPECT_EQ(actor->GetAngelAvatar(), nullptr);
    EXPECT_EQ(actor->effects[10].GetEffectId(), 215);  // sign 5 floats as its constellation
    EXPECT_TRUE(SameVector(actor->effects[10].GetScale(), D3DXVECTOR3(3.5f, 3.5f, 3.5f)));
    ASSERT_NE(actor->petTag.label, nullptr);
    EXPECT_EQ(actor->petTag.label->GetText(), "Mimi");
    EXPECT_TRUE(actor->petTag.label->IsVisible());
    EXPECT_NE(actor->petTag.markSet, nullptr);
    EXPECT_NE(actor->babyTag.levelSet, nullptr);
    EXPECT_TRUE(SameVector(actor->babyTag.levelSet->m_vLocalPosition, D3DXVECTOR3(0, 30, 0)));
    // Building again without removing first replaces the bodies (the sanitizer sees no leak).
    actor->CreatePet();
    actor->CreateBaby();
    ASSERT_NE(actor->GetPetAvatar(), nullptr);
    ASSERT_NE(actor->GetBabyAvatar(), nullptr);
    // A record without a pet hides the label that exists and builds nothing.
    actor->RemovePet();
    EXPECT_FALSE(actor->petTag.label->IsVisible());
    record.currentPet = nullptr;
    actor->petTag.label->Show(true);
    actor->CreatePet();
    EXPECT_EQ(actor->GetPetAvatar(), nullptr);
    EXPECT_FALSE(actor->petTag.label->IsVisible());
}

TEST_F(ActorCompanions, AngelKindsChooseFigureOrConstellation) {
    struct Case {
        uint8_t kind;
        bool figure;
        int32_t constellation;
        int32_t aura;
    };
    // The demo packs hold the small angel's figure only; the large one's aura plays all the same.
    const Case cases[] = {{0, false, 210, -1}, {11, false, 221, -1}, {13, false, -1, 225}, {12, true, -1, 224},
                          {14, false, -1, -1}, {255, false, -1, -1}};
    for (const Case& c : cases) {
        record.guardianKind = c.kind;
        auto actor = Make();
        EXPECT_EQ(actor->GetAngelAvatar() != nullptr, c.figure) << int(c.kind);
        EXPECT_EQ(actor->effects[10].GetEffectId(), c.constellation) << int(c.kind);
        EXPECT_EQ(actor->effects[11].GetEffectId(), c.aura) << int(c.kind);
        EXPECT_TRUE(SameVector(actor->angelPosition, D3DXVECTOR3(6, 10, 6)));
    }
}

TEST_F(ActorCompanions, SetPetPlacesBehindOrOnTheOwnerAndSetBabyLeavesPositionSetClear) {
    auto actor = Make();
    CPetInfo* pet = GiveActorPet(record);
    actor->SetPosition(0, 0, 0);
    actor->SetPet(pet);
    EXPECT_TRUE(SameVector(actor->petPosition, D3DXVECTOR3(0, 0, -20)));
    EXPECT_EQ(actor->positionSet, 1u);
    actor->SetPosition(-767.4f + 3, 0, 600 - 3);
    // With the cell 20 behind blocked the pet stands on its owner.
    const actor_walk::Cell behind = actor_walk::MapPoint(50, -767.4f + 3, 600 - 23);
    FillActorMask(mask, 1535 * 1199, {behind.index});
    actor->SetPet(pet);
    EXPECT_TRUE(SameVector(actor->petPosition, actor->position));
    CPetChildInfo* baby = GiveActorBaby(record);
    actor->SetBaby(baby);
    EXPECT_EQ(actor->positionSet, 0u);
    EXPECT_EQ(actor->babyPositionSet, 1u);
    EXPECT_TRUE(SameVector(actor->babyPosition, actor->position));
    // The next placement puts the pet only after a new SetPosition.
    actor->CreatePet();
    actor->CreateBaby();
    world.avatars.Scene().GetRoot()->AttachChild(actor->GetPetAvatar());
    actor->UpdateNameTags();
    EXPECT_EQ(actor->petPlacePending, 1u);
    EXPECT_EQ(actor->babyPlacePending, 0u);
    EXPECT_TRUE(SameVector(actor->GetBabyAvatar()->m_vLocalPosition, actor->babyPosition));
}

TEST_F(ActorCompanions, ThePetFollowsBehindAndIdlesOnArrivalOrWhenBlocked) {
    GiveActorPet(record);
    auto actor = Make();
    actor->SetPosition(0, 0, 0);
    actor->UpdateNameTags();
    EXPECT_TRUE(SameVector(actor->GetPetAvatar()->m_vLocalPosition, D3DXVECTOR3(0, 0, -20)));
    actor->StartWalk(3);
    EXPECT_EQ(actor->petFollowing, 1u);
    world.Step(100);
    actor->UpdateMovement();
    actor->UpdateNameTags();
    // One hundredth of the way to 20 behind the walker (x - 20 while walking towards +x).
    EXPECT_NEAR(actor->petPosition.x, -20 * 0.01f + 0.0f + 6 * 0.01f, 1e-4f);
    EXPECT_NEAR(actor->petPosition.z, -20 + 20 * 0.01f, 1e-4f);
    EXPECT_GT(actor->petYaw, 0.0f);
    // Blocked by the mask while the owner stands: the pet gives up and faces the walk direction.
    actor->walking = 0;
    const actor_walk::Cell ahead = actor_walk::MapPoint(50, actor->petPosition.x, actor->petPosition.z);
    FillActorMask(mask, 1535 * 1199, {ahead.index, ahead.index + 1, ahead.index - 1535, ahead.index - 1534});
    actor->petMayFollow = 1;
    actor->UpdateNameTags();
    EXPECT_EQ(actor->petFollowing, 0u);
    EXPECT_EQ(actor->petBlockedIdleDone, 1u);
    EXPECT_FLOAT_EQ(actor->petYaw, 4.712389f);
    // A standing owner whose pet may not follow leaves the pet where it is.
    FillActorMask(mask, 1535 * 1199);
    const D3DXVECTOR3 left = actor->petPosition;
    actor->petFollowing = 1;
    actor->petMayFollow = 0;
    actor->UpdateNameTags();
    EXPECT_TRUE(SameVector(actor->petPosition, left));
}

TEST_F(ActorCompanions, IdleReplaysByPetAndBabyId) {
    GiveActorPet(record, 1000121);
    GiveActorBaby(record, 1100001);
    auto actor = Make();
    ASSERT_EQ(actor->GetPetAvatar(), nullptr);  // no figure for 1000121 at level 0
    // The pet child of an id outside the range plays nothing but still ends the one-off.
    record.petChild->childId = 1110000;
    ASSERT_NE(actor->GetBabyAvatar(), nullptr);
    EndCompanionMotion(actor->GetBabyAvatar());
    CMotionResource* before = actor->GetBabyAvatar()->GetAnimPlayer()->m_pMotion;
    actor->idleVariationPending = 1;
    actor->UpdateBabyMotion();
    EXPECT_EQ(actor->idleVariationPending, 0u);
    EXPECT_EQ(actor->GetBabyAvatar()->GetAnimPlayer()->m_pMotion, before);
    // A busy pet child waits for its motion to end.
    actor->babyBusy = 1;
    actor->idleVariationPending = 1;
    actor->UpdateBabyMotion();
    EXPECT_EQ(actor->babyBusy, 0);
    EXPECT_EQ(actor->idleVariationPending, 1u);
}

TEST_F(ActorCompanions, ThePlainPetReplaysItsIdleAfterItsMotionEnds) {
    GiveActorPet(record);
    auto actor = Make();
    ASSERT_NE(actor->GetPetAvatar(), nullptr);
    CAnimPlayer* anim = actor->GetPetAvatar()->GetAnimPlayer();
    // The idle is drawn from the pet's wait list, where the fixture lacks some files: a few
    // motion ends always bring one that plays.
    anim->m_pMotion = nullptr;
    for (int k = 0; k < 20 && !anim->m_pMotion; ++k) {
        anim->m_nFlags = 0;
        actor->UpdatePetMotion();
    }
    EXPECT_NE(anim->m_pMotion, nullptr);
    EXPECT_EQ(anim->m_bLoop, 1u);
    // A following pet is left alone.
    anim->m_pMotion = nullptr;
    actor->petFollowing = 1;
    for (int k = 0; k < 20; ++k) {
        anim->m_nFlags = 0;
        actor->UpdatePetMotion();
    }
    EXPECT_EQ(anim->m_pMotion, nullptr);
}

// The draws of the choice: r = rand % 100, the interval = rand % 10 seconds.
TEST_F(ActorCompanions, AngelChoicesFollowTheSeededDraws) {
    record.guardianKind = 3;
    auto actor = Make();
    for (uint32_t seed = 1; seed < 40; ++seed) {
        plat::srand(seed);
        const int r = plat::rand() % 100;
        const uint32_t interval = static_cast<uint32_t>(plat::rand() % 10) * 1000;
        plat::srand(seed);
        actor->angelChoiceInterval = 0;
        actor->UpdateAngelMotion();
        const uint32_t expected = r < 20 ? 0 : r < 50 ? 2 : r < 80 ? 3 : 4;
        EXPECT_EQ(actor->angelChoice, expected) << seed;
        EXPECT_EQ(actor->angelChoiceInterval, interval) << seed;
    }
    // While the interval runs, no new choice is drawn.
    actor->angelChoiceInterval = 5000;
    actor->angelChoice = 4;
    world.Step(4999);
    actor->UpdateAngelMotion();
    EXPECT_EQ(actor->angelChoice, 4u);
}

TEST_F(ActorCompanions, AngelStepsKeepRadiusAndHeightInRange) {
    record.guardianKind = 2;
    auto actor = Make();
    actor->SetPosition(0, 0, 0);
    // Three units away the radius always grows; thirty away it always shrinks.
    for (int k = 0; k < 30; ++k) {
        actor->angelPosition = D3DXVECTOR3(3, 50, 0);
        EXPECT_GE(actor->GetAngelRadiusStep(), 0.0f);
        actor->angelPosition = D3DXVECTOR3(30, 50, 0);
        EXPECT_LE(actor->GetAngelRadiusStep(), 0.0f);
        actor->angelPosition = D3DXVECTOR3(10, 75, 0);
        EXPECT_LE(actor->GetAngelHeightStep(), 0.0f);
    }
    // Straight above the character the angle has no meaning: the circling goes on from 0.
    actor->angelPosition = D3DXVECTOR3(0, 50, 0);
    actor->angelOrbitTime = actor->angelChoiceTime;
    world.Step(500);
    const float angle = actor->OrbitAngel(1);
    EXPECT_TRUE(std::isfinite(angle));
    const float radius = std::hypot(actor->angelPosition.x, actor->angelPosition.z);
    EXPECT_GE(radius, 5.0f - 1e-3f);
    EXPECT_LE(radius, 25.0f + 1e-3f);
    EXPECT_GE(actor->angelPosition.y, 30.0f - 1e-3f);
    EXPECT_LE(actor->angelPosition.y, 70.0f + 1e-3f);
    // The constellation is placed where the angel went.
    actor->angelChoice = 2;
    actor->angelChoiceInterval = 100000;
    world.Step(200);
    actor->UpdateAngelMotion();
    EXPECT_TRUE(SameVector(actor->effects[10].GetPosition(), actor->angelPosition));
}

TEST_F(ActorCompanions, AWalkingAngelFollowsItsOffset) {
    record.guardianKind = 12;
    auto actor = Make();
    ASSERT_NE(actor->GetAngelAvatar(), nullptr);
    actor->SetPosition(0, 0, 0);
    actor->StartWalk(0);
    EXPECT_EQ(actor->angelChoice, 1u);
    actor->angelPosition = D3DXVECTOR3(0, 10, -50);
    world.Step(50);
    actor->UpdateMovement();
    actor->UpdateNameTags();
    const D3DXVECTOR3 target = actor->position + actor->angelOffset;
    EXPECT_NEAR(actor->angelPosition.z, -50 + (target.z + 50) * 0.01f, 1e-3f);
    EXPECT_TRUE(SameVector(actor->GetAngelAvatar()->m_vLocalPosition, actor->angelPosition));
}

}  // namespace
