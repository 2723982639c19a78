// The dancer's life, its routines, the routine driver and rest, and the per-frame placement.
#include "scene/Dancer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "DanceRoutine.h"
#include "data/RoomInfo.h"
#include "platform/core/Rand.h"
#include "scene/Avatar.h"
#include "scene/DancerMotionPort.h"
#include "scene/MotionLib.h"
#include "system/AnimPlayer.h"
#include "system/BillboardSet.h"
#include "system/CameraMgr.h"
#include "system/HierarchyResource.h"
#include "system/LocalClock.h"
#include "system/MotionResource.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

#include "2DControl/CtlBase.h"

using plat::D3DXVECTOR3;

namespace {

// Indexed by rest pose, each entry being the motion group a random rest motion is drawn from: pose
// 1 draws from group 17, pose 10 from group 64. Group 0 is a real group, so absence has to be
// marked by -1.
constexpr uint8_t kDancerRestPoseGroups[CDancer::REST_POSES] = {0,  17, 17, 0,  17, 3,  17, 17, 3,  17, 64, 74, 74,
                                                                 64, 74, 65, 75, 75, 65, 75, 3,  83, 83, 3,  83};
// Upper limit on the children of the name tag group that Update moves; later siblings keep their
// own position.
constexpr int kDancerNameTagChildren = 13;
// Frames per millisecond, the unit of the player's speed; 0.03 equals 30 frames per second.
constexpr float kDancerDefaultAnimSpeed = 0.03f;

// A routine file that is missing or damaged is reported once per file name.
void DancerNoteBadRoutine(const std::string& file) {
    static std::set<std::string> reported;
    if (!reported.insert(file).second) return;
    LOG_ERROR("CDancer::LoadRoutine", ("routine file missing or damaged: " + file).c_str());
}

// Frames per second of a step. A step without frames or time would stand still, or never end:
// it plays at the player's ordinary speed instead.
float DancerStepRate(const DanceStep& step) {
    const uint32_t frames = step.m_nEndFrame - step.m_nStartFrame;
    // A step from frame 30 to frame 90 lasting 3 seconds gives 60 / 3 = 20 frames per second. A
    // zero duration gives infinity or NaN, which the finite test below catches.
    const float rate = static_cast<float>(frames) / step.m_fDuration;
    return std::isfinite(rate) && rate > 0 ? rate : kDancerDefaultAnimSpeed * 1000.0f;
}

// Step rates are per second, so callers multiply by 0.001 first. Without an avatar or a player
// nothing happens.
void DancerSetSpeed(CAvatar* who, float framesPerMs) {
    if (CAnimPlayer* player = who ? who->GetAnimPlayer() : nullptr) player->m_fSpeed = framesPerMs;
}

// A missing avatar or player counts as not running, so the idle logic does not wait for it.
bool DancerMotionRuns(CAvatar* who) {
    CAnimPlayer* player = who ? who->GetAnimPlayer() : nullptr;
    return player && (player->m_nFlags & ANIM_PLAYING) != 0;
}

// Hands back a new routine that the caller owns, even when loading failed; a bad file is only
// logged. Callers can therefore use the result without a null test, but must allow for a routine
// without segments.
CDanceRoutine* DancerLoadFile(const char* pattern, uint32_t number) {
    char file[32];
    std::snprintf(file, sizeof file, pattern, number);
    auto* routine = new CDanceRoutine();
    if (!routine->Load(file) || routine->GetSegmentCount() == 0) DancerNoteBadRoutine(file);
    return routine;
}

int32_t DancerAddRoutineMotion(const std::string& name) {
    return g_pMotionLib ? g_pMotionLib->AddRoutineMotion(name) : 0;
}

}  // namespace

// Without a room the view keeps its default values.
DancerRoomView ReadDancerRoomView() {
    DancerRoomView view;
    if (const CRoomInfo* room = CRoomInfo::Instance()) {
        view.playMode = room->gameMode;
        view.keyType = room->GetKeyMode();
        view.roomKind = room->roomClass;
        view.sceneId = room->sceneId;
    }
    return view;
}

int CDancer::RestPoseGroup(uint8_t pose) { return pose < REST_POSES ? kDancerRestPoseGroups[pose] : -1; }

// The dancer takes ownership of both avatars: the destructor deletes them, so the caller must not.
CDancer::CDancer(uint8_t maleArg, CAvatar* avatarArg, CAvatar* companionArg)
    : avatar(avatarArg), trailStamp(LocalTimeNow()), male(maleArg), companion(companionArg) {}

CDancer::CDancer(uint8_t maleArg, CAvatar* avatarArg) : CDancer(maleArg, avatarArg, nullptr) {}

CDancer::~CDancer() {
    floorDisc.Stop();
    if (flyEffectOn) flyEffect.Stop();
    if (expressionBoard) {
        // The board has to leave the avatar's children before it is deleted, and while the avatar
        // still exists.
        if (avatar) avatar->RemoveChild(expressionBoard);
        delete expressionBoard;
        expressionBoard = nullptr;
    }
    delete avatar;
    delete companion;
    for (CDanceRoutine*& routine : routines) {
        delete routine;
        routine = nullptr;
    }
    ReleaseResultPictures();
}

// --- routines ----------------------------------------------------------------------------------

void CDancer::LoadRandomRoutines() {
    for (CDanceRoutine*& routine : routines) delete routine;
    SelectPack("Datas\\Dance.bin");
    uint32_t r = static_cast<uint32_t>(plat::rand());
    // lastPick counts from 0 and file names from 1: a random 13 gives 13 % 6 = 1 and
    // "breaking_E_2.dps", while for the other two 13 & 7 = 5 gives number 6. Each pick overwrites
    // the previous one, so the value left at the end belongs to the third file.
    lastPick = static_cast<uint8_t>(r % 6);
    routines[0] = DancerLoadFile("breaking_E_%u.dps", 1 + r % 6);
    r = static_cast<uint32_t>(plat::rand());
    lastPick = static_cast<uint8_t>(r & 7);
    routines[1] = DancerLoadFile("breaking_N_%u.dps", 1 + (r & 7));
    r = static_cast<uint32_t>(plat::rand());
    lastPick = static_cast<uint8_t>(r & 7);
    routines[2] = DancerLoadFile("breaking_H_%u.dps", 1 + (r & 7));
    ResetPack();
    // Routine files come from the dance pack but their motions from the motion pack, so resolving
    // waits until the first pack has been reset and the second selected.
    SelectPack("Datas\\Motion.bin");
    for (CDanceRoutine* routine : routines) routine->ResolveMotions(DancerAddRoutineMotion);
    ResetPack();
}

// Loads a single routine and leaves the other two slots holding empty ones, so GetRoutine still
// returns an object for them. A difficulty above 2 returns null before anything is replaced.
CDanceRoutine* CDancer::LoadRoutine(uint8_t difficulty, uint8_t fileNumber) {
    if (difficulty > 2) {
        LOG_ERROR("CDancer::LoadRoutine", ("no routine of difficulty " + std::to_string(difficulty)).c_str());
        return nullptr;
    }
    for (CDanceRoutine*& routine : routines) {
        delete routine;
        routine = new CDanceRoutine();
    }
    static const char* const patterns[ROUTINES] = {"breaking_E_%u.dps", "breaking_N_%u.dps", "breaking_H_%u.dps"};
    // File numbers wrap round instead of failing: number 6 at difficulty 0 gives file 1, and
    // number 9 at difficulty 1 gives file 2.
    const uint32_t number = 1 + (difficulty == 0 ? fileNumber % 6u : fileNumber % 8u);
    SelectPack("Datas\\Dance.bin");
    delete routines[difficulty];
    routines[difficulty] = DancerLoadFile(patterns[difficulty], number);
    ResetPack();
    SelectPack("Datas\\Motion.bin");
    routines[difficulty]->ResolveMotions(DancerAddRoutineMotion);
    ResetPack();
    return routines[difficulty];
}

CDanceRoutine* CDancer::GetRoutine(int difficulty) const {
    return difficulty >= 0 && difficulty < ROUTINES ? routines[difficulty] : nullptr;
}

// Only records the segment, the first step and the seconds it may use; motion starts with
// StepRoutine or SeekRoutine. The segment is borrowed, so it must outlive its use here. Null is
// allowed and makes both of them do nothing.
const DanceSegment* CDancer::SetRoutine(const DanceSegment* seg, float seconds) {
    segment = seg;
    stepIndex = 0;
    budget = seconds;
    return seg;
}

// The companion has its own step counter and budget, so its segment may be divided differently
// from the dancer's.
const DanceSegment* CDancer::SetCompanionRoutine(const DanceSegment* seg, float seconds) {
    companionSegment = seg;
    companionStepIndex = 0;
    companionBudget = seconds;
    return seg;
}

// Chooses the motion of a step and the last two arguments for the port's Play. A false result
// means the step must not be played, though its time still counts.
bool CDancer::RoutineStepMotion(bool forCompanion, const DanceStep& step, CMotionResource*& motion, int32_t& from,
                                int32_t& to) {
    CDancerMotionPort& port = DancerMotions();
    if (!forCompanion) {
        motion = port.RoutineMotion(step.m_nMotion);
        from = male ? 1 : -1;
        to = male ? 0 : -1;
        return true;
    }
    from = to = -1;
    // Pets below stage 3 use the pet motions; a stage-3 pet shares the dancers' routine motions,
    // and then only the two twin pets have a pair to play with.
    if (petLevel != 3) {
        motion = port.PetRoutineMotion(step.m_nMotion);
        return true;
    }
    motion = port.RoutineMotion(step.m_nMotion);
    to = 0;
    if (petId == TWIN_PET_A) from = 4;
    else if (petId == TWIN_PET_B) from = 5;
    else return false;
    return true;
}

void CDancer::StartGlide(const D3DXVECTOR3& to, const CMotionResource* motion) {
    // The factor falls from 1 to 0 in Update, which blends from the position held now to the
    // target. Starting at routinePos means a new glide can interrupt an unfinished one without a
    // jump.
    tweenFactor = 1;
    tweenFrom = routinePos;
    tweenTo = to;
    // Without a motion there is no blend to keep pace with: the last rate stays.
    if (motion) tweenRate = motion->m_fBlendFadeRate;
}

namespace {

// The end frame of a step started within `budget` seconds, which it spends; false (nothing to
// play) once the budget is gone.
bool DancerSpendStep(const DanceStep& s, float rate, float& budget, float& end) {
    end = static_cast<float>(s.m_nEndFrame);
    // This test comes before the empty-budget one, so a step of zero duration still plays when no
    // time is left.
    if (budget >= s.m_fDuration) {
        budget -= s.m_fDuration;
        return true;
    }
    if (budget <= 0) return false;
    // With 1.5 seconds left for a 2-second step of frames 0 to 60, the rate is 30 and the motion
    // ends at frame 45. A step marked to play to its end keeps frame 60, yet uses up the budget
    // just the same.
    if (!s.m_bPlayToEnd) end = static_cast<float>(s.m_nStartFrame) + rate * budget;
    budget = 0;
    return true;
}

// The step running `t` seconds into a segment, started part-way: its number, rate and frames,
// spending the budget. False when the segment's time is used up (the budget then 0) or it ends
// before `t`.
bool DancerSeekStep(const DanceSegment& seg, float t, float& budget, uint32_t& index, float& rate, float& start,
                    float& end) {
    // Both values count from the start of the segment. Going on only when the budget exceeds `t`
    // also ensures that an end frame shortened below still lies after the start frame.
    if (budget <= t) {
        budget = 0;
        return false;
    }
    float before = 0;
    for (index = 0; index < seg.m_steps.size(); ++index) {
        // The comparison is strict, so a time exactly on a boundary picks the next step, and steps
        // of zero duration are passed over.
        if (before + seg.m_steps[index].m_fDuration > t) break;
        before += seg.m_steps[index].m_fDuration;
    }
    if (index >= seg.m_steps.size()) return false;
    // With steps of 2 and 4 seconds, `t` 3 and a budget of 10, the second step is chosen 1 second
    // in; 8 seconds remain here and 4 after the step is paid for. A budget of 5 would leave 3,
    // cutting the step after 3 of its 4 seconds.
    budget -= before;
    const DanceStep& s = seg.m_steps[index];
    rate = DancerStepRate(s);
    start = static_cast<float>(s.m_nStartFrame) + (t - before) * rate;
    end = static_cast<float>(s.m_nEndFrame);
    if (budget > s.m_fDuration) {
        budget -= s.m_fDuration;
    } else {
        if (!s.m_bPlayToEnd) end = static_cast<float>(s.m_nStartFrame) + rate * budget;
        budget = 0;
    }
    return true;
}

// Where the dancer glides when it next rests, as opposed to the target below, which it glides to
// while the step plays.
D3DXVECTOR3 DancerRestOf(const DanceStep& s) { return D3DXVECTOR3(s.m_vTripleB[0], s.m_vTripleB[1], s.m_vTripleB[2]); }

D3DXVECTOR3 DancerTargetOf(const DanceStep& s) { return D3DXVECTOR3(s.m_vTripleA[0], s.m_vTripleA[1], s.m_vTripleA[2]); }

}  // namespace

void CDancer::StepRoutine() {
    if (!avatar || !segment || stepIndex >= segment->m_steps.size()) return;
    // The counter moves on even if the budget then refuses the step. Once time is up, each further
    // call uses up one step without playing it, until PlayIdle finds none left and turns to a rest
    // motion.
    const DanceStep& s = segment->m_steps[stepIndex++];
    const float rate = DancerStepRate(s);
    DancerSetSpeed(avatar, rate * 0.001f);
    CMotionResource* motion = nullptr;
    int32_t from = -1, to = -1;
    RoutineStepMotion(false, s, motion, from, to);
    float end = 0;
    if (!DancerSpendStep(s, rate, budget, end)) return;
    emoteOn = 0;
    DancerMotions().Play(avatar, motion, 0, 1, static_cast<float>(s.m_nStartFrame), end, from, to);
    trailsHidden = 0;
    restPos = DancerRestOf(s);
    StartGlide(DancerTargetOf(s), motion);
}

void CDancer::StepCompanionRoutine() {
    if (!companion || !companionSegment || companionStepIndex >= companionSegment->m_steps.size()) return;
    const DanceStep& s = companionSegment->m_steps[companionStepIndex++];
    const float rate = DancerStepRate(s);
    DancerSetSpeed(companion, rate * 0.001f);
    CMotionResource* motion = nullptr;
    int32_t from = -1, to = -1;
    const bool plays = RoutineStepMotion(true, s, motion, from, to);
    float end = 0;
    if (!DancerSpendStep(s, rate, companionBudget, end)) return;
    if (plays) DancerMotions().Play(companion, motion, 0, 1, static_cast<float>(s.m_nStartFrame), end, from, to);
    // restPos is shared with the dancer. PlayIdle steps the companion second, so the companion's
    // rest position is the one that stays.
    restPos = DancerRestOf(s);
}

void CDancer::SeekRoutine(float t) {
    if (!avatar || !segment) return;
    uint32_t k = 0;
    float rate = 0, start = 0, end = 0;
    // When no step is found the avatar, its speed and the step counter are left alone; only the
    // budget may have been cleared.
    if (!DancerSeekStep(*segment, t, budget, k, rate, start, end)) return;
    const DanceStep& s = segment->m_steps[k];
    DancerSetSpeed(avatar, rate * 0.001f);
    CMotionResource* motion = nullptr;
    int32_t from = -1, to = -1;
    RoutineStepMotion(false, s, motion, from, to);
    emoteOn = 0;
    DancerMotions().Play(avatar, motion, 0, 0, start, end, from, to);
    trailsHidden = 0;
    restPos = DancerRestOf(s);
    StartGlide(DancerTargetOf(s), motion);
    // Lets the next StepRoutine carry on with the step after the one joined part-way.
    stepIndex = k + 1;
}

void CDancer::SeekCompanionRoutine(float t) {
    if (!companion || !companionSegment) return;
    uint32_t k = 0;
    float rate = 0, start = 0, end = 0;
    if (!DancerSeekStep(*companionSegment, t, companionBudget, k, rate, start, end)) return;
    const DanceStep& s = companionSegment->m_steps[k];
    DancerSetSpeed(companion, rate * 0.001f);
    CMotionResource* motion = nullptr;
    int32_t from = -1, to = -1;
    // A looped step of a pet below level 3 keeps playing until the companion's next step.
    if (RoutineStepMotion(true, s, motion, from, to))
        DancerMotions().Play(companion, motion, petLevel == 3 ? 0 : 1, 1, start, end, from, to);
    restPos = DancerRestOf(s);
    companionStepIndex = k + 1;
}

// --- rest ----------------------------------------------------------------------------------------

bool CDancer::AvatarMotionPlaying() const { return DancerMotionRuns(avatar); }

bool CDancer::CompanionMotionPlaying() const { return DancerMotionRuns(companion); }

void CDancer::StopAvatarMotion() {
    // Clears the playing bit alone and keeps the player's other flags. The next PlayIdle then sees
    // the motion as finished and may move on.
    if (CAnimPlayer* player = avatar ? avatar->GetAnimPlayer() : nullptr) player->m_nFlags &= ~ANIM_PLAYING;
}

// Flying takes precedence over the alternative pose; group 21 is the ordinary rest.
int CDancer::PoseRestGroup() const { return flying ? 45 : altPose ? 48 : 21; }

// Changes the motion only: unlike PlayRestMotion it starts no glide, so the dancer stays on its
// current path.
void CDancer::PlayPoseRest(int32_t loop) {
    if (!avatar) return;
    emoteOn = 0;
    DancerMotions().Play(avatar, DancerMotions().RandomMotion(PoseRestGroup(), male), loop, 1, 0, 0, -1, -1);
}

// Does not test the avatar, so callers must do so first, as both functions below do.
void CDancer::PlayRestMotion() {
    emoteOn = 0;
    CMotionResource* motion = DancerMotions().RandomMotion(PoseRestGroup(), male);
    DancerMotions().Play(avatar, motion, 1, 1, 0, 0, -1, -1);
    StartGlide(restPos, motion);
}

// Lets a running motion finish; PlayRestUnlessLocked below interrupts one instead, but respects
// the lock.
void CDancer::PlayRest() {
    if (!avatar || AvatarMotionPlaying()) return;
    resultMotionOn = 0;
    PlayRestMotion();
}

void CDancer::PlayRestUnlessLocked() {
    if (restLocked || !avatar) return;
    PlayRestMotion();
    trailsHidden = 0;
}

void CDancer::StartReturnTween() {
    tweenFactor = 1;
    tweenTo = D3DXVECTOR3(0, 0, 0);
}

// Decides what follows when a motion has ended: the next routine step if one remains, otherwise a
// rest motion that depends on `kind` and the rest pose. A walking dancer is left alone, and a
// motion still running is not cut short.
void CDancer::PlayIdle(uint8_t kind) {
    if (!avatar || walking) return;
    const DancerRoomView room = ReadDancerRoomView();
    // Past this point a companion is certain to exist in mode 6, which the baby branch below
    // relies on.
    if (room.playMode == 6 && !companion) return;
    CDancerMotionPort& port = DancerMotions();
    if (room.playMode == 6 && kind == 6 && !CompanionMotionPlaying() && babyId != 0) {
        SelectPack("Datas\\Baby\\Babymotion.bin");
        if (restPose == NO_REST_POSE)
            port.Play(companion, port.BabyMotion(1, static_cast<uint32_t>(babyId), 0), 1, 1, 0, 0, -1, -1);
        ResetPack();
    }
    if (AvatarMotionPlaying()) return;
    idleReached = 1;
    if (!segment) {
        if (kind == 1 || kind == 7) PlayRest();
        else if (kind == 2) PlayRestUnlessLocked();
        return;
    }
    if (stepIndex < segment->m_steps.size()) {
        // The companion advances when the dancer's motion ends, not when its own does, which keeps
        // the two in step.
        StepRoutine();
        StepCompanionRoutine();
        return;
    }
    if (kind == 2) {
        PlayRestUnlessLocked();
        return;
    }
    // A rest pose outside the table rests like a dancer without one.
    const int poseGroup = restPose != NO_REST_POSE ? RestPoseGroup(restPose) : -1;
    CMotionResource* motion = port.RandomMotion(poseGroup >= 0 ? poseGroup : PoseRestGroup(), male);
    emoteOn = 0;
    port.Play(avatar, motion, 1, 1, 0, 0, -1, -1);
    trailsHidden = 0;
    StartGlide(restPos, motion);
    // A pet gets its own looped motion only for this kind and without a rest pose; stage 0 takes a
    // different call from the higher stages.
    if (kind == 6 && companion && restPose == NO_REST_POSE) {
        SelectPack("Datas\\petmotion.bin");
        if (petLevel != 0)
            port.PlayPet(companion, 22, static_cast<uint32_t>(petId), petLevel, 1, 1, 0);
        else
            port.Play(companion, port.PetMotion(0, static_cast<uint32_t>(petId), 1), 1, 1, 0, 0, -1, -1);
        ResetPack();
    }
}

// --- frame -------------------------------------------------------------------------------------

void CDancer::Update() {
    if (nameTagGroup) {
        // Stays at 0, 0 when the position cannot be worked out, since GetNameTagScreenPos then
        // writes nothing; the tag goes to the top left corner.
        float at[2] = {0, 0};
        GetNameTagScreenPos(at);
        nameTagGroup->m_fX = at[0];
        nameTagGroup->m_fY = at[1];
        int moved = 0;
        for (Ctl2D::CCtlBase* child = nameTagGroup->GetFirstChild(); child && moved < kDancerNameTagChildren;
             child = child->GetNextSibling(), ++moved) {
            child->m_fX = at[0];
            child->m_fY = at[1];
        }
    }
    const float yaw = facingYaw * plat::D3DX_PI / 180.0f;
    if (companion) companion->SetRotationXYZ(0, yaw, 0);
    if (flying) {
        // The height test limits the lift to frames where it changes, and the flag keeps the
        // effect from being started again while it is on.
        if (airborne && stageOffset.y != flyHeight) {
            stageOffset.y = flyHeight;
            if (!flyEffectOn) {
                flyEffect.Play(79, 2, 0);
                flyEffectOn = 1;
            }
        }
    } else {
        stageOffset.y = 0;
    }
    // The companion's turn and the flight height above are applied even without an avatar;
    // everything below needs one.
    if (!avatar) return;
    if (tweenFactor > 0) {
        // The factor is held at 0 so that a long frame cannot carry the dancer past the target.
        // Going from x 10 to x 2, a factor of 0.25 gives 2 + 8 * 0.25 = 4.
        tweenFactor -= tweenRate * static_cast<float>(LocalFrameTime());
        if (tweenFactor < 0) tweenFactor = 0;
    }
    if (tweenFactor == 0)
        routinePos = tweenTo;
    else
        routinePos = tweenTo + (tweenFrom - tweenTo) * tweenFactor;
    avatar->SetRotationXYZ(0, yaw, 0);
    // The flight height was set earlier in this call, so it takes effect in the same frame as the
    // glide.
    avatar->SetPosition(stageOffset + routinePos);
    const DancerRoomView room = ReadDancerRoomView();
    PlaceCompanion(room.playMode, room.roomKind);
    UpdateWalk();
    float at[2] = {0, 0};
    GetNameTagScreenPos(at);
    if (nameLabel) {
        nameLabel->m_fX = at[0];
        nameLabel->m_fY = at[1];
    }
}

// Maps onto a fixed 800 by 600 screen with y pointing down: projected (0, 0) becomes (400, 300)
// and (0.5, 0.5) becomes (600, 150). It also stores the point's depth in viewDepth. Without a
// camera neither is written, so callers set `out` beforehand.
void CDancer::ProjectToScreen(const D3DXVECTOR3& point, float* out) {
    if (!g_pCameraMgr) return;
    const plat::D3DXMATRIX& view = g_pCameraMgr->GetView();
    D3DXVECTOR3 inView;
    plat::D3DXVec3TransformCoord(&inView, &point, &view);
    viewDepth = inView.z;
    plat::D3DXMATRIX viewProjection;
    plat::D3DXMatrixMultiply(&viewProjection, &view, &g_pCameraMgr->GetProjection());
    D3DXVECTOR3 projected;
    plat::D3DXVec3TransformCoord(&projected, &point, &viewProjection);
    out[0] = std::trunc((projected.x + 1) * 400.0f);
    out[1] = std::trunc(300.0f - projected.y * 300.0f);
}

void CDancer::GetNameTagScreenPos(float* out) {
    CHierarchyResource* skeleton = avatar ? avatar->GetSkeleton() : nullptr;
    const BoneRecord* root = skeleton ? skeleton->FindBone("Bip01") : nullptr;
    if (!root) return;
    // Only x and z follow the root bone. The fixed height keeps the tag from bobbing with the
    // dance, and it is raised while the dancer is in the air.
    const float height = flying && airborne ? 85.0f : 70.0f;
    ProjectToScreen(D3DXVECTOR3(root->m_matWorld._41, height, root->m_matWorld._43), out);
}

void CDancer::SetName(const char* text, size_t length) {
    size_t n = 0;
    while (n < length && n < NAME_BYTES - 1 && text[n] != '\0') {
        const auto lead = static_cast<unsigned char>(text[n]);
        // A double-byte character that does not fit whole is left out.
        const size_t width = lead >= 0x81 && lead <= 0xFE ? 2 : 1;
        // Copying stops at the first character that does not fit, so later, narrower ones are not
        // pulled forward.
        if (n + width > NAME_BYTES - 1 || n + width > length) break;
        n += width;
    }
    std::memcpy(name, text, n);
    // Clearing the rest both ends the text and removes what is left of a longer earlier name.
    std::memset(name + n, 0, NAME_BYTES - n);
}
