/*
 * Checks how keyed motion tracks become bone matrices and how a player drives them over time.
 * Tests write small skeleton and motion files in memory, parse them, then either call Apply on the
 * motion at a chosen time or let the hierarchy's player do it through Play and Advance. Results
 * are read back from the bones' local matrices. The last tests cover what follows the pose: world
 * matrices down the tree, copies of a hierarchy, and splitting a matrix into its parts.
 */
#include "system/AnimPlayer.h"
#include "system/HierarchyResource.h"
#include "system/MotionResource.h"

#include "ModelWriter.h"
#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace plat;

namespace {

template <class T>
std::unique_ptr<T> Parsed(const std::string& bytes) {
    return ParseResource<T>(bytes);
}

// One translation track on bone `bone` moving x from 0 to 30 over 30 units.
MotTrack SlideTrack(uint32_t bone) {
    MotTrack track;
    track.bone = bone;
    // One unit of x per unit of time, so a bone's _41 reads directly as the motion time that was
    // applied.
    track.translations = {{D3DXVECTOR3(0, 0, 0), 0}, {D3DXVECTOR3(30, 0, 0), 30}};
    return track;
}

TEST(KeySearch, PairsAndFractions) {
    const float times[] = {0, 10, 20, 30};
    // The fraction is (t - lo time) / (hi time - lo time): 29 lies between 20 and 30, so 0.9. A
    // time equal to an inner key opens the next pair with fraction 0, while the last key closes
    // the final pair with fraction 1.
    struct Case {
        float t;
        uint32_t lo, hi;
        float fraction;
    } cases[] = {
        {5, 0, 1, 0.5f}, {10, 1, 2, 0}, {29, 2, 3, 0.9f}, {30, 2, 3, 1}, {45, 2, 3, 1},  // clamped above
        {-5, 0, 1, -0.5f},                                                             // not clamped below
    };
    for (const Case& c : cases) {
        KeyPair pair = FindKeyPair(c.t, times, 4);
        EXPECT_EQ(pair.lo, c.lo) << c.t;
        EXPECT_EQ(pair.hi, c.hi) << c.t;
        EXPECT_NEAR(pair.fraction, c.fraction, 1e-6) << c.t;
    }
    KeyPair single = FindKeyPair(7, times, 1);
    EXPECT_EQ(single.lo, 0u);
    EXPECT_EQ(single.hi, 0u);
    EXPECT_EQ(single.fraction, 0);
    // Two keys at the same time leave a span of zero; the fraction must come out as 0, not as a
    // division by that span.
    const float same[] = {4, 4};
    EXPECT_EQ(FindKeyPair(4, same, 2).fraction, 0);
}

TEST(MotionTracks, MatrixKeysSwitchJustPastHalfWay) {
    auto hierarchy = Parsed<CHierarchyResource>(WriteHierarchyFile(ChainSkeleton(1)));
    MotTrack track;
    // Matrix keys are picked, not interpolated. Time 5 of 10 is a fraction of exactly 0.5 and
    // still gives the first key; 5.01 gives the second.
    track.matrices = {{Translation(1, 0, 0), 0}, {Translation(2, 0, 0), 10}};
    auto motion = Parsed<CMotionResource>(WriteMotionFile({track}, 10));
    motion->Apply(5, 0, hierarchy.get(), 0);
    EXPECT_EQ(hierarchy->GetBone(0).m_matLocal._41, 1);
    motion->Apply(5.01f, 0, hierarchy.get(), 0);
    EXPECT_EQ(hierarchy->GetBone(0).m_matLocal._41, 2);
    EXPECT_EQ(hierarchy->m_bPosed, 1u);
}

TEST(MotionTracks, ChannelsComposeScaleRotationTranslationAndMirror) {
    auto hierarchy = Parsed<CHierarchyResource>(WriteHierarchyFile(ChainSkeleton(1)));
    MotTrack track;
    // The file holds the inverse rotation: w is negated after interpolation.
    float h = std::sqrt(0.5f);
    // With w negated this becomes (0, 0, h, h), and h is the sine and cosine of 45 degrees, which
    // makes a turn of 90 degrees about z.
    track.rotations = {{D3DXQUATERNION(0, 0, h, -h), 0}};
    track.scales = {{D3DXVECTOR3(2, 2, 2), 0}};
    track.translations = {{D3DXVECTOR3(0, 0, 5), 0}};
    auto motion = Parsed<CMotionResource>(WriteMotionFile({track}, 1));
    // The last argument turns the mirror on. It lands in m_matMirror, apart from the local matrix,
    // and an Apply with 0 puts it back.
    motion->Apply(0, 0, hierarchy.get(), 1);
    const BoneRecord& bone = hierarchy->GetBone(0);
    D3DXVECTOR3 x(1, 0, 0), moved;
    D3DXVec3TransformCoord(&moved, &x, &bone.m_matLocal);
    // Scaled by 2, turned a quarter about z (x goes to y), then moved by 5 along z.
    EXPECT_NEAR(moved.x, 0, 1e-5);
    EXPECT_NEAR(moved.y, 2, 1e-5);
    EXPECT_NEAR(moved.z, 5, 1e-5);
    EXPECT_EQ(bone.m_matMirror._11, -1);
    motion->Apply(0, 0, hierarchy.get(), 0);
    EXPECT_EQ(hierarchy->GetBone(0).m_matMirror._11, 1);
}

TEST(MotionTracks, TracksForMissingBonesAreSkipped) {
    auto hierarchy = Parsed<CHierarchyResource>(WriteHierarchyFile(ChainSkeleton(2)));
    // The chain has bones 0 and 1 only. The track for bone 7 comes first, so bone 1 moves only if
    // Apply carries on after the skip.
    auto motion = Parsed<CMotionResource>(WriteMotionFile({SlideTrack(7), SlideTrack(1)}, 30));
    motion->Apply(15, 0, hierarchy.get(), 0);
    EXPECT_NEAR(hierarchy->GetBone(1).m_matLocal._41, 15, 1e-5);
}

// Gives each test a fresh two-bone chain, a motion of length 30 that slides bone 1, and the
// hierarchy's own player. The player pointer is borrowed: it comes from the hierarchy and is not
// deleted here.
class Player : public ::testing::Test {
protected:
    void SetUp() override {
        hierarchy = Parsed<CHierarchyResource>(WriteHierarchyFile(ChainSkeleton(2)));
        motion = Parsed<CMotionResource>(WriteMotionFile({SlideTrack(1)}, 30));
        player = hierarchy->GetAnimPlayer();
    }
    float BoneX() const { return hierarchy->GetBone(1).m_matLocal._41; }

    std::unique_ptr<CHierarchyResource> hierarchy;
    std::unique_ptr<CMotionResource> motion;
    CAnimPlayer* player = nullptr;
};

TEST_F(Player, WholeMotionLoopsBackToExactlyTheStart) {
    EXPECT_EQ(player, hierarchy->GetAnimPlayer());
    player->Play(motion.get(), false, 0, 0, nullptr);
    // Start 0 with end 0 selects the whole motion, so the end becomes the duration.
    EXPECT_EQ(player->m_fEnd, 30);
    player->Advance(500);  // first advance after Play counts as no time
    EXPECT_EQ(player->m_fTime, 0);
    player->Advance(500);  // 15 units at 0.03 per ms
    EXPECT_NEAR(player->m_fTime, 15, 1e-4);
    EXPECT_NEAR(BoneX(), 15, 1e-3);
    player->Advance(600);  // 33 > 30: back to the start, overshoot dropped
    EXPECT_EQ(player->m_fTime, 0);
    EXPECT_TRUE(player->m_nFlags & ANIM_PLAYING);
}

TEST_F(Player, WithoutLoopStopsAtTheEndAndKeepsApplyingIt) {
    player->m_bLoop = 0;
    player->Play(motion.get(), false, 5, 20, nullptr);
    player->Advance(0);
    // 5 + 1000 * 0.03 would be 35; without the loop the time is held at the end, 20.
    player->Advance(1000);
    EXPECT_EQ(player->m_fTime, 20);
    EXPECT_FALSE(player->m_nFlags & ANIM_PLAYING);
    // Spoils the matrix on purpose: the next Advance must write the end pose again although
    // ANIM_PLAYING is already clear.
    hierarchy->GetBone(1).m_matLocal._41 = -1;
    player->Advance(100);
    EXPECT_NEAR(BoneX(), 20, 1e-4);
}

TEST_F(Player, ReversePlayRunsDownAndWraps) {
    // A start above the end selects reverse play, so here the end of 0 is a real end. 100 ms then
    // takes 3 units off: 10 - 3 = 7.
    player->Play(motion.get(), false, 10, 0, nullptr);
    EXPECT_TRUE(player->m_nFlags & ANIM_REVERSE);
    player->Advance(0);
    player->Advance(100);
    EXPECT_NEAR(player->m_fTime, 7, 1e-5);
    EXPECT_NEAR(BoneX(), 7, 1e-4);
    player->Advance(300);  // -2 < 0: back to 10
    EXPECT_EQ(player->m_fTime, 10);
    player->Play(motion.get(), false, 0, 10, nullptr);
    EXPECT_FALSE(player->m_nFlags & ANIM_REVERSE);
}

TEST_F(Player, WrapTimeFoldsIntoTheDuration) {
    EXPECT_EQ(player->WrapTime(40), 0);  // no motion yet
    player->Play(motion.get(), false, 0, 0, nullptr);
    // The duration itself is kept, not folded to 0. Only times past it fold, as 45 - 30 = 15, and
    // negative times pass through.
    EXPECT_EQ(player->WrapTime(30), 30);
    EXPECT_EQ(player->WrapTime(45), 15);
    EXPECT_EQ(player->WrapTime(-4), -4);
    EXPECT_NEAR(player->WrapTime(30 * 5000 + 6), 6, 0.05);
}

TEST_F(Player, CrossFadeWeightFallsOverHalfASecond) {
    player->Play(motion.get(), true, 0, 0, nullptr);  // never posed: no blend
    EXPECT_FALSE(player->m_nFlags & ANIM_BLENDING);
    player->Advance(0);
    // 1000 ms is 30 units, the end itself. Wrapping needs a time past the end, so the pose stays
    // there for the next Play to blend from.
    player->Advance(1000);  // x = 30
    EXPECT_NEAR(BoneX(), 30, 1e-3);

    player->Play(motion.get(), true, 0, 0, nullptr);
    EXPECT_TRUE(player->m_nFlags & ANIM_BLENDING);
    EXPECT_EQ(player->m_fBlendWeight, 1);
    player->Advance(100);  // restart: no time, full previous pose
    EXPECT_EQ(player->m_fBlendWeight, 1);
    EXPECT_NEAR(BoneX(), 30, 1e-3);
    player->m_fSpeed = 0;  // hold the target at x = 0 to read the weight in the pose
    // 250 of 500 ms leaves weight 0.5, and the pose is 0.5 * 30 + 0.5 * 0 = 15.
    player->Advance(250);
    EXPECT_NEAR(player->m_fBlendWeight, 0.5f, 1e-5);
    EXPECT_NEAR(BoneX(), 15, 1e-3);
    player->Advance(250);
    EXPECT_NEAR(player->m_fBlendWeight, 0, 1e-5);
    player->Advance(10);
    EXPECT_EQ(player->m_fBlendWeight, 0);
    EXPECT_FALSE(player->m_nFlags & ANIM_BLENDING);
    EXPECT_NEAR(BoneX(), 0, 1e-4);
}

TEST_F(Player, ReferencePoseComesFromTheGivenMatrices) {
    D3DXMATRIX reference[2] = {IdentityMatrix(), Translation(0, 4, 0)};
    player->Play(motion.get(), false, 0, 0, reference);
    player->Advance(0);
    EXPECT_NEAR(hierarchy->GetBone(1).m_matLocal._42, 4, 1e-5);
    EXPECT_EQ(hierarchy->GetBone(1).m_matReference._42, 4);
    player->Play(motion.get(), false, 0, 0, nullptr);
    player->Advance(0);
    EXPECT_EQ(hierarchy->GetBone(1).m_matLocal._42, 0);
}

TEST(Hierarchy, WorldMatricesFromTheRootDown) {
    std::vector<HrcBone> bones = ChainSkeleton(3);
    bones.push_back({Translation(9, 9, 9), 0, 0, "Loose"});
    bones[0].nextSibling = 3;  // the root's sibling is outside the tree
    auto hierarchy = Parsed<CHierarchyResource>(WriteHierarchyFile(bones));
    hierarchy->GetBone(1).m_vDisplayScale = D3DXVECTOR3(3, 3, 3);
    hierarchy->GetBone(1).m_matMirror._11 = -1;
    D3DXMATRIX parent = Translation(0, 0, 10);
    hierarchy->UpdateBones(&parent);
    EXPECT_EQ(hierarchy->GetBone(0).m_matWorld._43, 10);
    // Bone 1's own scale and mirror change its matrix but not its child's.
    EXPECT_EQ(hierarchy->GetBone(1).m_matWorld._11, -3);
    // The mirror acts after the local translation and turns x = 1 into -1, while the scale acts
    // before it and leaves the position alone. Bone 2 still lands at 1 + 1 = 2.
    EXPECT_EQ(hierarchy->GetBone(1).m_matWorld._41, -1);
    EXPECT_EQ(hierarchy->GetBone(2).m_matWorld._11, 1);
    EXPECT_EQ(hierarchy->GetBone(2).m_matWorld._41, 2);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&hierarchy->GetBone(3).m_matWorld));
}

TEST(Hierarchy, CopiesAreIndependentAndBonesFoundByName) {
    auto hierarchy = Parsed<CHierarchyResource>(WriteHierarchyFile(ChainSkeleton(3)));
    // Acquire on a hierarchy yields a separate object with its own count of 1, so the test owns it
    // and deletes it.
    std::unique_ptr<CHierarchyResource> copy(static_cast<CHierarchyResource*>(hierarchy->Acquire()));
    ASSERT_NE(copy.get(), hierarchy.get());
    EXPECT_EQ(copy->m_nRefCount, 1);
    EXPECT_EQ(hierarchy->m_nRefCount, 1);
    ASSERT_NE(copy->FindBone("Bone2"), nullptr);
    copy->FindBone("Bone2")->m_matLocal._41 = 50;
    EXPECT_EQ(hierarchy->FindBone("Bone2")->m_matLocal._41, 1);
    EXPECT_EQ(copy->FindBone("bone2"), nullptr);  // exact case
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&copy->GetBone(0)) % 16, 0u);
}

TEST(Hierarchy, DecomposeRefusesAZeroRow) {
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, 2, 0, 1);
    D3DXVECTOR3 scale, translation;
    D3DXQUATERNION rotation(1, 2, 3, 4);
    // The y row has length zero and cannot be normalised into a rotation. The call fails with the
    // rotation untouched, but the scale has already been written.
    EXPECT_FALSE(DecomposeMatrix(m, &scale, &rotation, &translation));
    EXPECT_EQ(rotation.x, 1);
    EXPECT_EQ(scale.x, 2);
}

}  // namespace
