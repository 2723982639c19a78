// What a dancer asks of the motion library and how it sets a motion going on an avatar, in one
// place: the dancers of the client go through the motion library and the avatar (the default
// port); a port put in its place sees every motion a dancer picks and plays.
#pragma once

#include <cstdint>
#include <string>

class CAvatar;
class CMotionResource;

class CDancerMotionPort {
public:
    virtual ~CDancerMotionPort() = default;

    // Motion library lookups; each may answer null (a missing file, an unknown group or pet).
    virtual CMotionResource* RoutineMotion(int32_t index);
    virtual CMotionResource* PetRoutineMotion(int32_t index);
    virtual CMotionResource* RandomMotion(int group, uint8_t male);
    virtual CMotionResource* Motion(int group, uint32_t index, uint8_t male);
    virtual CMotionResource* RandomPetMotion(int action, uint32_t petId);
    virtual CMotionResource* PetMotion(int action, uint32_t petId, uint32_t index);
    virtual CMotionResource* RandomBabyMotion(int action, uint32_t babyId);
    virtual CMotionResource* BabyMotion(int action, uint32_t babyId, uint32_t index);
    virtual CMotionResource* TransformWalkMotion(uint32_t index);
    virtual CMotionResource* TransformIdleMotion(int32_t kind);
    virtual std::string PetGameMotionName(uint8_t action, uint32_t petId, uint8_t level, uint8_t male);

    // Playing. `avatar` is never null here.
    virtual void Play(CAvatar* avatar, CMotionResource* motion, int32_t loop, int32_t blend, float start, float end,
                      int32_t fromSkeleton, int32_t toSkeleton);
    // The pet motion named for the action, through the current pack.
    virtual void PlayPet(CAvatar* avatar, uint8_t action, uint32_t petId, uint8_t level, int32_t loop, int32_t blend,
                         uint8_t variant);
    // A motion file of the current pack by name, held by the avatar while it plays.
    virtual void PlayNamed(CAvatar* avatar, const std::string& name, int32_t loop, int32_t blend, int32_t fromSkeleton,
                           int32_t toSkeleton);
};

// The port the dancers use; never null.
CDancerMotionPort& DancerMotions();
// Puts `port` in place of the default; null brings the default back.
void SetDancerMotionPort(CDancerMotionPort* port);
