/*
 * Forwards motion lookups to the global motion library and play requests to the avatar, behind
 * virtual methods that another port can override. DancerMotions() picks the port anew on each
 * call, so a change made by SetDancerMotionPort holds from the next call on. While no library
 * exists a lookup answers null, or an empty name for PetGameMotionName; the play methods have no
 * such fallback and use their avatar untested, so the caller has to check it first.
 */
#include "scene/DancerMotionPort.h"

#include "scene/Avatar.h"
#include "scene/MotionLib.h"

namespace {
CDancerMotionPort g_dancerDefaultPort;
// Not owned: nothing here deletes the port, so whoever installs one keeps it alive until another
// port, or null, takes its place.
CDancerMotionPort* g_pDancerPort = nullptr;
}  // namespace

CDancerMotionPort& DancerMotions() { return g_pDancerPort ? *g_pDancerPort : g_dancerDefaultPort; }

void SetDancerMotionPort(CDancerMotionPort* port) { g_pDancerPort = port; }

CMotionResource* CDancerMotionPort::RoutineMotion(int32_t index) {
    return g_pMotionLib ? g_pMotionLib->GetRoutineMotion(index) : nullptr;
}

CMotionResource* CDancerMotionPort::PetRoutineMotion(int32_t index) {
    // The index goes to a different library lookup than RoutineMotion's, so one number need not
    // name the same motion in both.
    return g_pMotionLib ? g_pMotionLib->GetExtraRoutineMotion(index) : nullptr;
}

CMotionResource* CDancerMotionPort::RandomMotion(int group, uint8_t male) {
    return g_pMotionLib ? g_pMotionLib->GetRandomMotion(group, male, nullptr) : nullptr;
}

CMotionResource* CDancerMotionPort::Motion(int group, uint32_t index, uint8_t male) {
    return g_pMotionLib ? g_pMotionLib->GetMotion(group, index, male) : nullptr;
}

CMotionResource* CDancerMotionPort::RandomPetMotion(int action, uint32_t petId) {
    return g_pMotionLib ? g_pMotionLib->GetRandomPetMotion(action, petId, nullptr) : nullptr;
}

CMotionResource* CDancerMotionPort::PetMotion(int action, uint32_t petId, uint32_t index) {
    return g_pMotionLib ? g_pMotionLib->GetPetMotion(action, petId, index) : nullptr;
}

CMotionResource* CDancerMotionPort::RandomBabyMotion(int action, uint32_t babyId) {
    return g_pMotionLib ? g_pMotionLib->GetRandomBabyMotion(action, babyId) : nullptr;
}

CMotionResource* CDancerMotionPort::BabyMotion(int action, uint32_t babyId, uint32_t index) {
    return g_pMotionLib ? g_pMotionLib->GetBabyMotion(action, babyId, index) : nullptr;
}

CMotionResource* CDancerMotionPort::TransformWalkMotion(uint32_t index) {
    return g_pMotionLib ? g_pMotionLib->GetTransformWalkMotion(index) : nullptr;
}

CMotionResource* CDancerMotionPort::TransformIdleMotion(int32_t kind) {
    return g_pMotionLib ? g_pMotionLib->GetTransformIdleMotion(kind) : nullptr;
}

std::string CDancerMotionPort::PetGameMotionName(uint8_t action, uint32_t petId, uint8_t level, uint8_t male) {
    return g_pMotionLib ? g_pMotionLib->GetPetGameMotionName(action, petId, level, male) : std::string();
}

void CDancerMotionPort::Play(CAvatar* avatar, CMotionResource* motion, int32_t loop, int32_t blend, float start,
                             float end, int32_t fromSkeleton, int32_t toSkeleton) {
    avatar->PlayMotion(motion, loop, blend, start, end, fromSkeleton, toSkeleton);
}

void CDancerMotionPort::PlayPet(CAvatar* avatar, uint8_t action, uint32_t petId, uint8_t level, int32_t loop,
                                int32_t blend, uint8_t variant) {
    avatar->PlayPetMotion(action, petId, level, loop, blend, variant);
}

void CDancerMotionPort::PlayNamed(CAvatar* avatar, const std::string& name, int32_t loop, int32_t blend,
                                  int32_t fromSkeleton, int32_t toSkeleton) {
    // Takes a file name instead of a resource, so none of the lookups above is involved.
    avatar->PlayHeldMotion(name, loop, blend, fromSkeleton, toSkeleton);
}
