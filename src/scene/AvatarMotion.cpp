// Motion playback on the avatar's skeleton, bone lookups, the followers carried on bones, body
// height and the head centring of portrait screens.
#include "scene/Avatar.h"

#include "scene/MotionLib.h"
#include "system/AnimPlayer.h"
#include "system/HierarchyResource.h"
#include "system/MotionResource.h"
#include "system/Resource.h"
#include "system/RuntimeLog.h"

using plat::D3DXMATRIX;
using plat::D3DXQUATERNION;

namespace {

// Returns the quaternion by value, so that several turns can be written inline as one list for
// FollowerRotation. Angles are in radians.
D3DXQUATERNION FollowerYawPitchRoll(float yaw, float pitch, float roll) {
    D3DXQUATERNION q;
    plat::D3DXQuaternionRotationYawPitchRoll(&q, yaw, pitch, roll);
    return q;
}

// The rotation of the quaternions applied one after the other.
D3DXMATRIX FollowerRotation(std::initializer_list<D3DXQUATERNION> steps) {
    // Starts from the identity, so an empty list gives no rotation. D3DX applies the left operand
    // first; swapping the operands would reverse the order of the turns.
    D3DXQUATERNION q(0, 0, 0, 1);
    for (const D3DXQUATERNION& step : steps) plat::D3DXQuaternionMultiply(&q, &q, &step);
    D3DXMATRIX m;
    plat::D3DXMatrixRotationQuaternion(&m, &q);
    return m;
}

// Writes only the translation row, leaving the rotation and scale in the matrix as they are.
void SetFollowerTranslation(D3DXMATRIX& m, float x, float y, float z) {
    m._41 = x;
    m._42 = y;
    m._43 = z;
}

}  // namespace

// Without a motion or a player it returns before changing anything, so the held motion and the
// hand-hold marks stay as they were.
void CAvatar::PlayMotion(CMotionResource* motion, int32_t loop, int32_t blend, float start, float end,
                         int32_t fromSkeleton, int32_t toSkeleton) {
    if (!motion) return;
    CAnimPlayer* player = GetAnimPlayer();
    if (!player) return;
    player->m_bLoop = loop ? 1 : 0;
    const D3DXMATRIX* palette = nullptr;
    // Retargeting needs both skeleton ids; with either at -1 the motion plays without a palette.
    if (fromSkeleton != -1 && toSkeleton != -1 && g_pResourceMgr) {
        palette = g_pResourceMgr->GetRetargetMatrices(fromSkeleton, toSkeleton);
        // The palette has one matrix per bone of the target skeleton: never read past it for a
        // skeleton with more bones.
        if (palette && g_pResourceMgr->GetBindPose(toSkeleton).size() < GetSkeleton()->GetBoneCount()) palette = nullptr;
    }
    // The player is moved to the new motion before the old one is released below, so it is never
    // left playing a motion whose reference has just been dropped. A held motion that is played
    // again is kept.
    player->Play(motion, blend != 0, start, end, palette);
    if (m_pHeldMotion && m_pHeldMotion != motion) {
        g_pResourceMgr->Release(m_pHeldMotion);
        m_pHeldMotion = nullptr;
    }
    // Every motion that starts ends both hand holds, so a caller that wants one must set it after
    // this call.
    m_bHandHold = false;
    m_bHandHold2 = false;
}

void CAvatar::PlayPetMotion(uint8_t action, uint32_t petId, uint8_t petLevel, int32_t loop, int32_t blend,
                            uint8_t male) {
    // Does nothing without a motion library. An empty name from it is ignored by PlayHeldMotion,
    // so the current motion goes on.
    if (g_pMotionLib) PlayHeldMotion(g_pMotionLib->GetPetMotionName(action, petId, petLevel, male), loop, blend);
}

void CAvatar::PlayPetGameMotion(uint8_t action, uint32_t petId, uint8_t petLevel, int32_t loop, int32_t blend,
                                uint8_t male) {
    if (g_pMotionLib) PlayHeldMotion(g_pMotionLib->GetPetGameMotionName(action, petId, petLevel, male), loop, blend);
}

void CAvatar::PlayHeldMotion(const std::string& name, int32_t loop, int32_t blend, int32_t fromSkeleton,
                             int32_t toSkeleton) {
    if (name.empty() || !g_pResourceMgr) return;
    // The load brings a reference that has to end up in one of two places: kept in the held field,
    // or given back when that field already owns one for the same motion.
    CMotionResource* motion = g_pResourceMgr->GetMotion(name);
    if (!motion) return;
    PlayMotion(motion, loop, blend, 0, 0, fromSkeleton, toSkeleton);
    // The avatar keeps one reference to the motion it loaded itself while it plays.
    if (m_pHeldMotion == motion)
        g_pResourceMgr->Release(motion);
    else
        m_pHeldMotion = motion;
}

uint32_t CAvatar::GetMotionFlags() {
    const CAnimPlayer* player = GetAnimPlayer();
    // No player reads as no flags set.
    return player ? player->m_nFlags : 0;
}

BoneRecord* CAvatar::FindAvatarBone(const char* name) {
    CHierarchyResource* skeleton = GetSkeleton();
    BoneRecord* bone = skeleton ? skeleton->FindBone(name) : nullptr;
    // Logged once per avatar, whatever the bone's name, because lookups repeat every frame. Later
    // misses return null silently, so callers have to test the result.
    if (!bone && !m_bMissingBoneLogged) {
        m_bMissingBoneLogged = true;
        LOG_ERROR("CAvatar::FindBone", std::string("bone not in the skeleton: ") + name);
    }
    return bone;
}

// The head, spine and pelvis are tried in turn, and each one found overwrites the follower's
// matrix, so the last one wins. When no bone is found the matrix and the held mark keep their
// earlier values.
void CAvatar::PlaceFollower(CAvatar* follower) {
    const float* ref = m_followerReference;
    if (follower->m_nHeadAttach != 0) {
        if (BoneRecord* head = FindAvatarBone("Bip01_Head")) {
            const float* p = m_headOrnament;
            D3DXMATRIX scale, m;
            // The ornament values are position in 0 to 2, pitch, yaw and roll in 3 to 5, and scale
            // in 6 to 8.
            plat::D3DXMatrixScaling(&scale, p[6], p[7], p[8]);
            m = scale * FollowerRotation({FollowerYawPitchRoll(plat::D3DX_PI, 0, 0), FollowerYawPitchRoll(p[4], p[3], p[5]),
                                    FollowerYawPitchRoll(0, 0, -plat::D3DX_PI / 2)});
            // Set after the scale and turns are multiplied, so neither of them changes the offset.
            // The z difference is negated.
            SetFollowerTranslation(m, p[0] - ref[0], p[1] - ref[1], -(p[2] - ref[2]));
            // The local matrix stands on the left, as D3DX row vectors need: the follower is first
            // placed relative to the bone and then carried by it.
            follower->m_matWorld = m * head->m_matWorld;
            follower->m_bHeld = 1;
        }
    }
    if (follower->m_nSpineAttach != 0) {
        if (BoneRecord* spine = FindAvatarBone("Bip01_Spine1")) {
            D3DXMATRIX m = FollowerRotation({FollowerYawPitchRoll(plat::D3DX_PI, 0, 0), FollowerYawPitchRoll(0, 0, -plat::D3DX_PI / 2)});
            // With a zero reference, attach value 1 gives -38, 0, 1 and value 2 gives -40, 0, -1.
            // Other nonzero values sit at the bone's origin.
            if (follower->m_nSpineAttach == 1) SetFollowerTranslation(m, -38 - ref[0], -ref[1], 1 - ref[2]);
            if (follower->m_nSpineAttach == 2) SetFollowerTranslation(m, -40 - ref[0], -ref[1], -1 - ref[2]);
            follower->m_matWorld = m * spine->m_matWorld;
            follower->m_bHeld = 1;
        }
    }
    if (follower->m_nPelvisAttach != 0) {
        if (BoneRecord* pelvis = FindAvatarBone("Bip01_Pelvis")) {
            D3DXMATRIX m = FollowerRotation({FollowerYawPitchRoll(0, 0, -plat::D3DX_PI / 2)});
            if (follower->m_nPelvisAttach == 1 || follower->m_nSpineAttach == 2) SetFollowerTranslation(m, -35, 0, -3.5f);
            follower->m_matWorld = m * pelvis->m_matWorld;
            follower->m_bHeld = 1;
        }
    }
}

void CAvatar::UpdateBoneFollowers() {
    for (CAvatar* follower : {m_pWingsFollower, m_pTailFollower, m_pPateFollower, m_pUpperArmFollower}) {
        if (!follower) continue;
        // Comes before the pose below, which reads the world matrix written here.
        PlaceFollower(follower);
        // Posed here too, so the item effects riding its bones see where it is this frame.
        if (follower->m_bHeld)
            if (CHierarchyResource* skeleton = follower->GetSkeleton()) skeleton->UpdateBones(&follower->m_matWorld);
    }
}

// The first argument is ignored. At height 1 every scale is 1. At 1.1 the head gets about 1.027,
// the limb group about 1.191 and the last group 1.1. The x scale stays 1 throughout, and bones the
// skeleton lacks are skipped.
void CAvatar::SetBodyHeight(float, float height) {
    const float d = height - 1;
    if (BoneRecord* head = FindAvatarBone("Bip01_Head")) head->m_vDisplayScale = {1, 1 + 0.2725275f * d, 1};
    const float limb = 1 + 1.9128205f * d;
    for (const char* name : {"Bip01_Pelvis", "Bip01_Spine", "Bip01_Neck", "Bip01_L_Thigh", "Bip01_R_Thigh",
                             "Bip01_L_Calf", "Bip01_R_Calf", "Bip01_L_UpperArm", "Bip01_R_UpperArm"})
        if (BoneRecord* bone = FindAvatarBone(name)) bone->m_vDisplayScale = {1, limb, limb};
    for (const char* name : {"Bip01_Spine1", "Bip01_L_Clavicle", "Bip01_L_Forearm", "Bip01_L_Hand",
                             "Bip01_R_Clavicle", "Bip01_R_Forearm", "Bip01_R_Hand"})
        if (BoneRecord* bone = FindAvatarBone(name)) bone->m_vDisplayScale = {1, height, height};
}

void CAvatar::PlaceHeadAtOrigin(const plat::D3DXVECTOR3& point) {
    CHierarchyResource* skeleton = GetSkeleton();
    // The position is set without marking the node dirty: it holds until the transform changes.
    m_vLocalPosition = point;
    // The bones must be posed at the given point first, or the head position read below would
    // belong to an earlier place.
    ComputeWorldTransform();
    GetWorldMatrix(&m_matWorld);
    if (skeleton) skeleton->UpdateBones(&m_matWorld);
    BoneRecord* head = FindAvatarBone("Bip01_Head");
    // With no head bone the avatar stays posed at the point. Past this line the skeleton cannot be
    // null, since the bone was found in it.
    if (!head) return;
    // Taking the head's world position away moves it to the origin. With the avatar at 0, 0, 0 and
    // the head at 0, 160, 5, the world position becomes 0, -160, -5.
    m_vWorldPosition.x -= head->m_matWorld._41;
    m_vWorldPosition.y -= head->m_matWorld._42;
    m_vWorldPosition.z -= head->m_matWorld._43;
    // Matrix and bones are built a second time, because the first pass served only to measure the
    // head.
    GetWorldMatrix(&m_matWorld);
    skeleton->UpdateBones(&m_matWorld);
}
