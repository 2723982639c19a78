// The worn items whose effects do more than sit on a bone: hand effects scaled by the effect
// mode, wings whose effects ride the wing model's own bones, effects the arrow keys turn or shift,
// and the hand trails and glows that start their own copies.
#include <cstdint>

#include "scene/Avatar.h"
#include "system/InputMgrDInput.h"

namespace {

constexpr uint32_t kSpecialKeyUp = 200, kSpecialKeyLeft = 203, kSpecialKeyRight = 205, kSpecialKeyDown = 208;
constexpr int32_t kSpecialShowAlways = 2;
constexpr int kSpecialTrailWait = 9;
constexpr float kSpecialNoTurn[3] = {0, 0, 0};
constexpr float kSpecialAtBone[3] = {0, 0, 0};

// Without an input manager no key counts as pressed, so poses and angles keep their last values.
bool SpecialKeyPressed(uint32_t key) {
    const CInputMgrDInput* input = CInputMgrDInput::Instance();
    return input && input->WasKeyPressed(key) != 0;
}

// Entries and effect handles share one numbering: the callers test entry 8 before they move handle
// 8.
bool SpecialEntrySet(const CAvatar& avatar, int entry) { return avatar.m_effectItemIds[entry] != 0; }

// Turns one number into the three floats PlaceOnBone reads. A temporary of it may be passed as an
// argument, because it lives until the end of the full call expression.
struct SpecialScale {
    float v[3];
    explicit SpecialScale(float s) : v{s, s, s} {}
};

// Kind 1: one hand or both, a scale per effect mode.
struct ModeScaledHand {
    int8_t secondHandle;  // -1 for one hand
    int8_t handle;
    const char* bone;
    float offset[3];
    const char* bone2;
    float offset2[3];
    // The first is used for mode 0, the second for every other mode.
    float scaleFree, scaleWithOwner;
};

// The rows are static, so the returned pointer stays valid and must not be freed. One-hand rows
// have a null bone2, which is never read because secondHandle is -1. The large two-hand row
// mirrors its y offset between the hands.
const ModeScaledHand* FindModeScaledHand(int32_t itemId) {
    static const ModeScaledHand kBothHandsLarge = {24, 4, "Bip01_R_Hand", {5.1870003f, 10.011f, 1.3120003f},
                                                   "Bip01_L_Hand", {5.1870003f, -10.011f, 1.3120003f}, 5, 7};
    static const ModeScaledHand kBothHandsSmall = {24, 4, "Bip01_R_Hand", {0, 0, 0}, "Bip01_L_Hand", {0, 0, 0}, 3, 5};
    static const ModeScaledHand kRing9 = {-1, 16, "Bip01_L_Hand", {5, -1, -1}, nullptr, {}, 9, 15};
    static const ModeScaledHand kRing6 = {-1, 16, "Bip01_L_Hand", {5, 0, -0.5f}, nullptr, {}, 6, 12};
    static const ModeScaledHand kRing3 = {-1, 16, "Bip01_L_Hand", {5, -1, -1}, nullptr, {}, 3, 6};
    switch (itemId) {
        case 16424:
        case 16426: return &kBothHandsLarge;
        case 16425:
        case 16427: return &kBothHandsSmall;
        case 17279:
        case 17282: return &kRing9;
        case 17280:
        case 17283: return &kRing6;
        case 17281:
        case 17284: return &kRing3;
        default: return nullptr;
    }
}

// Kind 2: the wing model's bones for handles 8 and 21.
struct FollowerWings {
    const char* bone;
    float offset[3];
    const char* bone2;
    float offset2[3];
    float scale;
};

// Returns null for an item without wing bones of its own. The row for 23978 uses one bone twice
// and parts its two effects by y alone, -8 and 10.
const FollowerWings* FindFollowerWings(int32_t itemId) {
    static const FollowerWings kWings21023 = {"Bone04", {7.5f, 0, 3}, "Bone08", {7.5f, 0, 3}, 17};
    static const FollowerWings kWings23978 = {"Bip01", {10.5f, -8, -2}, "Bip01", {10.5f, 10, -2}, 3};
    static const FollowerWings kWings23979 = {"Bone04", {-5.5f, -1, 6}, "Bone08", {-7.5f, 2, -6}, 3};
    switch (itemId) {
        case 21023:
        case 21024: return &kWings21023;
        case 23978: return &kWings23978;
        case 23979: return &kWings23979;
        default: return nullptr;
    }
}

// Key step A: every pressed key in the order up, left, right, down writes; the last one stands.
void ReadPoseKeys(float* pose) {
    // Rows stand in the order of the keys below. With left and down both pressed, left writes
    // first and down overwrites it, leaving -25, -26, 7; with no key the pose is untouched.
    static const float kPoses[4][3] = {{-26, 17, 7}, {-10, 83, -40}, {-22, 2, 7}, {-25, -26, 7}};
    const uint32_t keys[4] = {kSpecialKeyUp, kSpecialKeyLeft, kSpecialKeyRight, kSpecialKeyDown};
    for (int k = 0; k < 4; ++k)
        if (SpecialKeyPressed(keys[k]))
            for (int i = 0; i < 3; ++i) pose[i] = kPoses[k][i];
}

// As with the poses, the last pressed key in line order wins: up and right together give 90. The
// angle lives in the avatar, so it holds between presses.
void ReadTurnKeys(float& angle) {
    if (SpecialKeyPressed(kSpecialKeyUp)) angle = 180;
    if (SpecialKeyPressed(kSpecialKeyLeft)) angle = 270;
    if (SpecialKeyPressed(kSpecialKeyRight)) angle = 90;
    if (SpecialKeyPressed(kSpecialKeyDown)) angle = 0;
}

// The rotation of 24027 and 24040 (x) for the turn angles 0, 90, 180 and 270, -1 for others.
int TurnSlot(float angle) {
    // Exact float comparison works here, since ReadTurnKeys stores just these whole numbers and a
    // float holds them exactly.
    if (angle == 0) return 0;
    if (angle == 90) return 1;
    if (angle == 180) return 2;
    if (angle == 270) return 3;
    return -1;
}

}  // namespace

// The trail mode is set by SetupItemEffect when a trail item is dressed. Nonzero plays the effect
// with this avatar as owner, zero without one. It does not stop the handle first; that is left to
// the caller.
void CAvatar::PlayTrailEffect(C3DEft& handle, int32_t effectId) {
    if (m_nTrailMode != 0)
        handle.Play(effectId, kSpecialShowAlways, 3, 0, nullptr, nullptr, this);
    else
        handle.Play(effectId, kSpecialShowAlways, 4);
}

// True means the item belongs here, even if nothing could be placed, and keeps UpdateItemEffects
// from also running the table case. Only an id unknown to both lookups and the switch gives false.
bool CAvatar::RunSpecialItemEffect(int32_t itemId, uint8_t mode) {
    if (const ModeScaledHand* hand = FindModeScaledHand(itemId)) {
        // The first handle's entry speaks for both hands; the second handle has no test of its
        // own.
        if (!SpecialEntrySet(*this, hand->handle)) return true;
        // For 16424 mode 0 gives scale 5 and any other mode gives 7.
        const SpecialScale scale(mode != 0 ? hand->scaleWithOwner : hand->scaleFree);
        PlaceOnBone(*this, m_itemEffects[hand->handle], hand->bone, hand->offset, kSpecialNoTurn, scale.v);
        if (hand->secondHandle >= 0)
            PlaceOnBone(*this, m_itemEffects[hand->secondHandle], hand->bone2, hand->offset2, kSpecialNoTurn, scale.v);
        return true;
    }
    if (const FollowerWings* wings = FindFollowerWings(itemId)) {
        // The wing model is a separate avatar and may be absent, in which case there are no bones
        // to ride.
        if (!SpecialEntrySet(*this, 8) || !m_pWingsFollower) return true;
        const SpecialScale scale(wings->scale);
        // The bones are looked up on the follower, not on this avatar. Their matrices are this
        // frame's only if UpdateBoneFollowers has run before.
        PlaceOnBone(*m_pWingsFollower, m_itemEffects[8], wings->bone, wings->offset, kSpecialNoTurn, scale.v);
        PlaceOnBone(*m_pWingsFollower, m_itemEffects[21], wings->bone2, wings->offset2, kSpecialNoTurn, scale.v);
        return true;
    }
    switch (itemId) {
        case 7002:
        case 7003:
        case 7004:
        case 7005: {
            if (!SpecialEntrySet(*this, 11)) return true;
            ReadPoseKeys(m_effectOffset);
            // The pose is subtracted on x and y but taken as it is on z. After the up key, pose
            // -26, 17, 7 gives an offset of 1, -18.5, 7.
            const float offset[3] = {-25 - m_effectOffset[0], -1.5f - m_effectOffset[1], m_effectOffset[2]};
            const float rotation[3] = {0, 0, 90};
            PlaceOnBone(*this, m_itemEffects[11], "Bip01_Pelvis", offset, rotation, SpecialScale(27).v);
            return true;
        }
        case 23849:
        case 23850: {
            if (!SpecialEntrySet(*this, 8)) return true;
            ReadTurnKeys(m_fEffectAngle);
            const float offset[3] = {0, 0, -15};
            const float rotation[3] = {0, m_fEffectAngle, 0};
            // Both handles get the same place and turn, so the two effects lie over each other.
            for (int handle : {8, 21})
                PlaceOnBone(*this, m_itemEffects[handle], "Bip01_Spine1", offset, rotation, SpecialScale(10).v);
            return true;
        }
        case 23952:
        case 23953: {
            ReadTurnKeys(m_fEffectAngle);
            const float offset[3] = {6.5f, 12, -0.5f};
            const float rotation[3] = {0, m_fEffectAngle, 270};
            const float offset2[3] = {16, 20, 6};
            // Only handle 4 follows the turn keys; handle 24 sits at its own offset without a
            // turn.
            PlaceOnBone(*this, m_itemEffects[4], "Bip01_R_Hand", offset, rotation, SpecialScale(6.5f).v);
            PlaceOnBone(*this, m_itemEffects[24], "Bip01_R_Hand", offset2, kSpecialNoTurn, SpecialScale(6.5f).v);
            return true;
        }
        case 24028:
        case 24029:
        case 24137:
        case 24138: {
            if (!SpecialEntrySet(*this, 8)) return true;
            ReadTurnKeys(m_fEffectAngle);
            const float offset[3] = {-3.5f, 0, -8};
            const float rotation[3] = {0, m_fEffectAngle, 0};
            PlaceOnBone(*this, m_itemEffects[8], "Bip01_Spine1", offset, rotation, SpecialScale(7).v);
            return true;
        }
        case 24027:
        case 24040: {
            if (!SpecialEntrySet(*this, 4)) return true;
            ReadTurnKeys(m_fEffectAngle);
            // Indexed by TurnSlot, so the angles 0, 90, 180 and 270 become 279, 180, 99 and 0.
            static const float kTurnY[4] = {279, 180, 99, 0};
            const bool first = itemId == 24027;
            const float offset[3] = {first ? 7.5f : 6.5f, first ? 16.0f : 12.0f, 0};
            // Placed without a turn first, which is what stays when the angle is none of the four
            // known ones. For 24027 after the left key, angle 270 gives slot 3 and the second
            // placement turns it by 180, 0, 0.
            PlaceOnBone(*this, m_itemEffects[4], "Bip01_R_Hand", offset, kSpecialNoTurn, SpecialScale(9).v);
            const int turn = TurnSlot(m_fEffectAngle);
            if (turn >= 0) {
                const float rotation[3] = {first ? 180.0f : 168.0f, kTurnY[turn], 0};
                PlaceOnBone(*this, m_itemEffects[4], "Bip01_R_Hand", offset, rotation, SpecialScale(9).v);
            }
            return true;
        }
        case 25537:
        case 25541: {
            if (!SpecialEntrySet(*this, 2)) return true;
            // Rebuilt on every call, while the angle is kept. In a call with left pressed the
            // shifts add up to -54, -2, -29; a later call with no key keeps angle 90 and gives
            // -27, -1, -11.
            float offset[3] = {0, 0, 0};
            // Key step B: the first pressed key in the order up, left, right, down alone counts.
            if (SpecialKeyPressed(kSpecialKeyUp) ||
                (!SpecialKeyPressed(kSpecialKeyLeft) && !SpecialKeyPressed(kSpecialKeyRight) &&
                 SpecialKeyPressed(kSpecialKeyDown))) {
                m_fEffectAngle = 0;
                offset[0] -= 27;
            } else if (SpecialKeyPressed(kSpecialKeyLeft) || SpecialKeyPressed(kSpecialKeyRight)) {
                m_fEffectAngle = 90;
                offset[0] -= 27;
                offset[1] -= 1;
                offset[2] -= 18;
            }
            offset[0] -= 27;
            if (m_fEffectAngle == 90) {
                offset[1] -= 1;
                offset[2] -= 11;
            }
            const float rotation[3] = {0, m_fEffectAngle, 0};
            PlaceOnBone(*this, m_itemEffects[2], "Bip01_Spine1", offset, rotation, SpecialScale(48.5f).v);
            return true;
        }
        case 102027:
        case 102035:
        case 102046:
        case 102050: {
            // Ten calls only count, taking the step from 0 to 10, and the eleventh starts the next
            // pair of copies and resets the step.
            if (m_nTrailStep <= kSpecialTrailWait) {
                ++m_nTrailStep;
                return true;
            }
            const bool small = itemId == 102027 || itemId == 102035;
            const int32_t effectId = small ? 708 : 736;
            const SpecialScale scale(small ? 0.5f : 5.0f);
            // An index outside the ring is read as 0 instead of reaching past the arrays.
            const int i = m_nTrailIndex >= 0 && m_nTrailIndex < TRAIL_LENGTH ? m_nTrailIndex : 0;
            // A copy that still runs starts again at the hand; one that ran out keeps its place.
            if (!m_trailA[i].IsFinished()) m_trailA[i].Stop();
            if (!m_trailB[i].IsFinished()) m_trailB[i].Stop();
            PlayTrailEffect(m_trailA[i], effectId);
            PlayTrailEffect(m_trailB[i], effectId);
            // The waiting calls place nothing, so a copy gets its place here and no new one until
            // its index comes round again. That spreads the copies along the path of the hands.
            PlaceOnBone(*this, m_trailA[i], "Bip01_R_Hand", kSpecialAtBone, kSpecialNoTurn, scale.v);
            PlaceOnBone(*this, m_trailB[i], "Bip01_L_Hand", kSpecialAtBone, kSpecialNoTurn, scale.v);
            m_nTrailStep = 0;
            // Wraps to 0 after the last copy, so the oldest pair is the next to be reused.
            m_nTrailIndex = m_nTrailIndex >= TRAIL_LENGTH - 1 ? 0 : m_nTrailIndex + 1;
            return true;
        }
        case 102080:
        case 102082: {
            // Neither the step nor the index moves in this case, so the same pair is played and
            // placed on every call and keeps up with the hands.
            const int i = m_nTrailIndex >= 0 && m_nTrailIndex < TRAIL_LENGTH ? m_nTrailIndex : 0;
            PlayTrailEffect(m_trailA[i], 917);
            PlayTrailEffect(m_trailB[i], 917);
            PlayTrailEffect(m_bodyEffect, 952);
            PlaceOnBone(*this, m_trailA[i], "Bip01_R_Hand", kSpecialAtBone, kSpecialNoTurn, SpecialScale(2).v);
            PlaceOnBone(*this, m_trailB[i], "Bip01_L_Hand", kSpecialAtBone, kSpecialNoTurn, SpecialScale(2).v);
            PlaceOnBone(*this, m_bodyEffect, "Bip01_Spine1", kSpecialAtBone, kSpecialNoTurn, SpecialScale(5).v);
            return true;
        }
        default: return false;
    }
}
