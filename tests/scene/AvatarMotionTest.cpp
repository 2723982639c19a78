// Motions on the avatar, the followers carried on its bones, body height and head centring.
#include "scene/Avatar.h"

#include "scene/MotionLib.h"
#include "system/AnimPlayer.h"
#include "system/HierarchyResource.h"
#include "system/MotionResource.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

#include "AvatarFixture.h"
#include "AvatarWriter.h"
#include "ModelWriter.h"
#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace plat;

namespace {

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t CountWord(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

// Each element is compared on its own with an absolute tolerance, so one run reports every element
// that differs. The printed indices start at 0: [31] is the field _42, the height in the
// translation row.
void ExpectMatrix(const D3DXMATRIX& actual, const D3DXMATRIX& expected, const char* what) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-4f) << what << " [" << r << c << "]";
}

// GoogleTest builds a new fixture for each test, so every test starts with its own world, and the
// motion counts and log checks see only what that test did.
class AvatarMotions : public ::testing::Test {
protected:
    AvatarMotions()
        : world({{"petmotion\\zhaocaicat_daiji.mot", PetMotion(PetMove::Wait)},
                 {"PetAvatar\\xiongmao_bone_3.hrc", WriteHierarchyFile(PetSkeleton())}}) {}

    // Switches to the motion pack for the lookup and back to the avatar pack before returning,
    // also when nothing was found, so avatars built afterwards do not depend on the order of
    // calls. The result can be null; callers that read through it must check.
    CMotionResource* Motion(const char* name) {
        SelectPack("Datas\\Motion.bin");
        CMotionResource* motion = world.Resources().GetMotion(name);
        SelectPack("Datas\\Avatar.bin");
        return motion;
    }

    AvatarWorld world;
};

TEST_F(AvatarMotions, AMotionPlaysWholeOrBackwardsAndEndsTheHandHolds) {
    std::unique_ptr<CAvatar> avatar(MakeDemoAvatar(true));
    CMotionResource* walk = Motion("mwalk0001.mot");
    ASSERT_NE(walk, nullptr);
    CAnimPlayer* player = avatar->GetAnimPlayer();
    // Set beforehand so that the check below can see PlayMotion clear both.
    avatar->m_bHandHold = avatar->m_bHandHold2 = true;
    avatar->PlayMotion(walk, 0, 1, 0, 0, -1, -1);
    EXPECT_EQ(player->m_pMotion, walk);
    // The zeros passed as the fourth and fifth arguments select the whole motion, so the end comes
    // from its duration.
    EXPECT_EQ(player->m_fEnd, walk->GetDuration());
    EXPECT_EQ(player->m_bLoop, 0u);
    EXPECT_EQ(player->m_nFlags & ANIM_REVERSE, 0u);
    EXPECT_FALSE(avatar->m_bHandHold || avatar->m_bHandHold2);

    // The same motion is played again with other settings. The loop and reverse flags, both clear
    // after the first call, must now be set, so they follow the latest call even when the motion
    // stays the same.
    avatar->PlayMotion(walk, 1, 0, 2.0f, 1.0f, -1, -1);
    EXPECT_NE(player->m_nFlags & ANIM_REVERSE, 0u);
    EXPECT_EQ(player->m_bLoop, 1u);

    // A null motion changes nothing, not even the hand holds.
    avatar->m_bHandHold = true;
    avatar->PlayMotion(nullptr, 0, 0, 0, 0, -1, -1);
    EXPECT_TRUE(avatar->m_bHandHold);
    EXPECT_EQ(player->m_pMotion, walk);
}

TEST_F(AvatarMotions, ARetargetPairPosesTheMotionThroughBothBindPoses) {
    world.Resources().InitBindPoses();
    std::unique_ptr<CAvatar> avatar(MakeDemoAvatar(true));
    CMotionResource* walk = Motion("wwalk0001.mot");
    CHierarchyResource* bones = avatar->GetSkeleton();
    // Made for the woman's skeleton (0), shown on the man's (1): her root sits 34.5 up, his 37.26.
    avatar->PlayMotion(walk, 1, 0, 0, 0, 0, 1);
    // The root's reference matrix carries the difference of the two bind heights, source minus
    // target: 34.5 - 37.26 = -2.76.
    EXPECT_NEAR(bones->GetBone(0).m_matReference._42, 34.5f - 37.26f, 1e-4f);
    // A source of -1 turns retargeting off even with a target given, and the offset left by the
    // previous call must be gone.
    avatar->PlayMotion(walk, 1, 0, 0, 0, -1, 1);
    EXPECT_EQ(bones->GetBone(0).m_matReference._42, 0);
    // The panda's skeleton (2) has fewer bones than the man's: no palette to read past.
    avatar->PlayMotion(walk, 1, 0, 0, 0, 0, 2);
    // The call before this one had already cleared the matrices, so zero here shows that the
    // refused pair wrote nothing. The motion itself still plays.
    EXPECT_EQ(bones->GetBone(19).m_matReference._42, 0);
    EXPECT_EQ(avatar->GetAnimPlayer()->m_pMotion, walk);
}

TEST_F(AvatarMotions, FollowersSitOnTheirBonesByTheirAttachValues) {
    std::unique_ptr<CAvatar> owner(MakeDemoAvatar(true));
    // The head case below expects these values back: 1, 2, 3 enter its offset and the scale of 2
    // enters its rotation rows.
    owner->SetHeadOrnamentPlacement(1, 2, 3, 0, 0, 0, 2, 2, 2);
    // All three bones get the same pure translation, set by hand without running a frame.
    // Differences between the cases therefore come from the attach values alone.
    const D3DXMATRIX bone = Translation(5, 6, 7);
    for (const char* name : {"Bip01_Head", "Bip01_Spine1", "Bip01_Pelvis"}) owner->FindAvatarBone(name)->m_matWorld = bone;
    // Yaw pi then roll -pi/2 turns x to y, y to x and z to -z; roll -pi/2 alone turns x to -y.
    const D3DXMATRIX turned(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1);
    const D3DXMATRIX rolled(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // Row vectors are used, so the offset goes in the fourth row and the bone is multiplied on the
    // right. For the female spine, x is -38 - 6.911 + 5 = -39.911. The matrix is taken by value,
    // leaving the shared rotations unchanged.
    auto at = [](D3DXMATRIX m, float x, float y, float z) {
        m._41 = x;
        m._42 = y;
        m._43 = z;
        return m * Translation(5, 6, 7);
    };
    // Only the 3 by 3 part is doubled; the head offset is expected unscaled.
    D3DXMATRIX headTurned = turned;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) headTurned.m[r][c] *= 2;
    // When several values are set, pelvis wins over spine and spine over head. Among the pelvis
    // cases, the offset of -35 and -3.5 appears where the spine and pelvis values are equal, 1 and
    // 1 or 2 and 2, and not for 1 and 2.
    struct Case {
        const char* what;
        int32_t head, spine, pelvis;
        D3DXMATRIX expected;
    } cases[] = {
        {"head", 1, 0, 0, at(headTurned, 1 - 6.911f, 2, -(3 - 0.092f))},
        {"spine of a female wearer", 0, 1, 0, at(turned, -38 - 6.911f, 0, 1 - 0.092f)},
        {"spine of a male wearer", 0, 2, 0, at(turned, -40 - 6.911f, 0, -1 - 0.092f)},
        {"spine of another kind", 0, 3, 0, at(turned, 0, 0, 0)},
        {"pelvis replaces spine", 0, 1, 1, at(rolled, -35, 0, -3.5f)},
        {"pelvis offset by a male spine", 0, 2, 2, at(rolled, -35, 0, -3.5f)},
        {"plain pelvis", 0, 1, 2, at(rolled, 0, 0, 0)},
        {"spine replaces head", 1, 2, 0, at(turned, -40 - 6.911f, 0, -1 - 0.092f)},
    };
    for (const Case& c : cases) {
        // New wings for each case, so a held flag or matrix from the case before cannot satisfy
        // the checks.
        CAvatar* wings = MakeDemoWings();
        owner->AttachWingsFollower(wings);
        wings->m_nHeadAttach = c.head;
        wings->m_nSpineAttach = c.spine;
        wings->m_nPelvisAttach = c.pelvis;
        owner->UpdateBoneFollowers();
        EXPECT_EQ(wings->m_bHeld, 1u) << c.what;
        ExpectMatrix(wings->m_matWorld, c.expected, c.what);
        delete wings;
        // The wings were just deleted, so the owner must not keep the pointer into the next attach
        // or its own destruction.
        owner->m_pWingsFollower = nullptr;
    }
}

TEST_F(AvatarMotions, FollowersRideTheirOwnersBonesFrameByFrame) {
    std::unique_ptr<CAvatar> owner(MakeDemoAvatar(false));
    CAvatar* wings = MakeDemoWings();
    wings->m_nSpineAttach = 1;
    // Both values are set, so the pelvis placement is the one expected, as in the case "pelvis
    // replaces spine".
    wings->m_nPelvisAttach = 1;
    owner->AttachWingsFollower(wings);
    world.Scene().GetRoot()->AttachChild(owner.get());
    owner->PlayMotion(Motion("wwalk0001.mot"), 1, 0, 0, 0, -1, -1);
    wings->PlayMotion(Motion("wings.mot"), 1, 0, 0, 0, -1, -1);
    owner->SetPositionXYZ(100, 0, 0);
    for (int frame = 0; frame < 5; ++frame) world.Frame(33);
    // Read after the last frame. The owner is walking, so wings placed from the previous frame's
    // pelvis would be off by that frame's movement.
    const D3DXMATRIX& pelvis = owner->FindAvatarBone("Bip01_Pelvis")->m_matWorld;
    const D3DXMATRIX expected = D3DXMATRIX(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, -35, 0, -3.5f, 1) * pelvis;
    ExpectMatrix(wings->m_matWorld, expected, "wings on the pelvis");
    // The wings' own root bone follows the matrix it was given.
    ExpectMatrix(wings->GetSkeleton()->GetBone(0).m_matWorld, wings->GetSkeleton()->GetBone(0).m_matLocal * expected,
                 "wings root");
}

TEST_F(AvatarMotions, BodyHeightScalesTheBonesByTheirGroup) {
    std::unique_ptr<CAvatar> avatar(MakeDemoAvatar(true));
    // Returns a copy looked up on each call, so it shows the scale after the latest SetBodyHeight.
    auto scale = [&](const char* bone) { return avatar->FindAvatarBone(bone)->m_vDisplayScale; };
    avatar->SetBodyHeight(1.0f, 1.0f);
    for (const char* bone : {"Bip01_Head", "Bip01_L_Thigh", "Bip01_R_Hand", "Bip01_Spine1"}) {
        EXPECT_EQ(scale(bone).y, 1.0f) << bone;
        EXPECT_EQ(scale(bone).z, 1.0f) << bone;
    }
    avatar->SetBodyHeight(1.0f, 1.1f);
    // A height of 1.1 is not spread evenly: thighs and calves grow by about 19 percent, hands and
    // spine by 10, and the head by under 3 and only along y.
    EXPECT_NEAR(scale("Bip01_L_Thigh").y, 1.19128205f, 1e-6f);
    EXPECT_NEAR(scale("Bip01_R_Calf").z, 1.19128205f, 1e-6f);
    EXPECT_EQ(scale("Bip01_L_Thigh").x, 1.0f);
    EXPECT_NEAR(scale("Bip01_L_Hand").y, 1.1f, 1e-6f);
    EXPECT_NEAR(scale("Bip01_Spine1").z, 1.1f, 1e-6f);
    EXPECT_NEAR(scale("Bip01_Head").y, 1.02725275f, 1e-6f);
    EXPECT_EQ(scale("Bip01_Head").z, 1.0f);
    EXPECT_EQ(scale("Bip01_L_Foot").y, 1.0f);  // in no group
}

TEST_F(AvatarMotions, PortraitsPutTheHeadAtTheOriginFromAnyPoint) {
    std::unique_ptr<CAvatar> avatar(MakeDemoAvatar(true));
    // Cleared first so that the last check can tell whether placing the head marks the avatar
    // dirty.
    avatar->m_bDirty = 0;
    avatar->PlaceHeadAtOrigin(D3DXVECTOR3(0, 0, 0));
    const D3DXVECTOR3 first = avatar->m_vWorldPosition;
    // A reference to the live bone matrix, whereas the position above is a copy kept to compare
    // with the second call.
    const D3DXMATRIX& head = avatar->FindAvatarBone("Bip01_Head")->m_matWorld;
    EXPECT_NEAR(head._41, 0, 1e-4f);
    EXPECT_NEAR(head._42, 0, 1e-4f);
    EXPECT_NEAR(head._43, 0, 1e-4f);
    avatar->PlaceHeadAtOrigin(D3DXVECTOR3(12, -40, 300));
    EXPECT_NEAR(avatar->m_vWorldPosition.x, first.x, 1e-3f);
    EXPECT_NEAR(avatar->m_vWorldPosition.y, first.y, 1e-3f);
    EXPECT_NEAR(avatar->m_vWorldPosition.z, first.z, 1e-3f);
    // The local position keeps the point that was passed in; only the world position is moved to
    // bring the head to the origin.
    EXPECT_EQ(avatar->m_vLocalPosition.z, 300);
    EXPECT_EQ(avatar->m_bDirty, 0u);
}

TEST_F(AvatarMotions, AMissingBoneIsLoggedOncePerAvatarAndChangesNothing) {
    {
        // The inner scope destroys the log before the file is read below.
        CRuntimeLog log;
        auto chain = ParseResource<CHierarchyResource>(WriteHierarchyFile(ChainSkeleton(3)));
        // Both avatars are made from one skeleton that lacks the named bones, which shows that the
        // limit on logging belongs to the avatar and not to the skeleton.
        for (int k = 0; k < 2; ++k) {
            std::unique_ptr<CAvatar> avatar(CreateAvatar(chain.get()));
            CAvatar* wings = MakeDemoWings();
            wings->m_nHeadAttach = wings->m_nSpineAttach = wings->m_nPelvisAttach = 1;
            avatar->AttachWingsFollower(wings);
            avatar->SetBodyHeight(1, 1.2f);
            avatar->UpdateBoneFollowers();
            avatar->PlaceHeadAtOrigin(D3DXVECTOR3(1, 2, 3));
            EXPECT_EQ(wings->m_bHeld, 0u);
            EXPECT_EQ(avatar->FindAvatarBone("Bip01"), nullptr);
            EXPECT_EQ(chain->GetBone(1).m_vDisplayScale.y, 1.0f);
        }
    }
    // Two avatars give two entries, although each one goes through several calls that need a
    // missing bone.
    EXPECT_EQ(CountWord(world.Folder().ReadFile("DefaultLog.xml"), "bone not in the skeleton"), 2u);
}

TEST_F(AvatarMotions, PetMotionsComeByNameAndAreHeldWhilePlayed) {
    CMotionLib library;
    {
        // The pet is destroyed at the end of this scope, before the final count, while the library
        // lives on.
        std::unique_ptr<CAvatar> pet(MakeDemoAvatar(false));
        CAnimPlayer* player = pet->GetAnimPlayer();
        SelectPack("Datas\\petmotion.bin");
        pet->PlayPetMotion(0, 1000308, 0, 1, 0, 1);
        ASSERT_NE(player->m_pMotion, nullptr);
        CMotionResource* wait = player->m_pMotion;
        EXPECT_EQ(world.Resources().GetMotionCount(), 1);
        // Playing it again holds it once; a code the pet has no motion for changes nothing.
        pet->PlayPetMotion(0, 1000308, 0, 1, 0, 1);
        pet->PlayPetMotion(3, 1000308, 0, 1, 0, 1);
        pet->PlayPetGameMotion(9, 1000308, 1, 1, 0, 1);
        EXPECT_EQ(player->m_pMotion, wait);
        EXPECT_EQ(wait->m_nRefCount, 1);
    }
    // The pet held the only reference, so its destruction must also remove the motion from the
    // resources.
    EXPECT_EQ(world.Resources().GetMotionCount(), 0);
}

}  // namespace
