// Dancer tests and benchmarks: a motion library stand-in that names every motion a dancer asks
// for and records every play, and a world with a room, the effect manager and avatars on the
// generated packs, stepped by a hand-driven clock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AvatarFixture.h"
#include "scene/DancerMotionPort.h"

class C3DEftMgr;
class CDancer;
class CRoomInfo;

struct PlayedMotion {
    std::string who;     // "avatar", "companion" or "other"
    std::string motion;  // the lookup that gave it ("routine 2", "group 21 f", ...), "-" for none
    int32_t loop = 0;
    int32_t blend = 0;
    float start = 0;
    float end = 0;
    int32_t from = -1;
    int32_t to = -1;
    uint32_t at = 0;  // local time of the play

    bool operator==(const PlayedMotion& o) const {
        return who == o.who && motion == o.motion && loop == o.loop && blend == o.blend && start == o.start &&
               end == o.end && from == o.from && to == o.to;
    }
};
std::string PlayedText(const PlayedMotion& p);
std::string PlayedList(const std::vector<PlayedMotion>& plays);

class FakeDancerMotions : public CDancerMotionPort {
public:
    // Installs itself as the dancers' port until it goes.
    FakeDancerMotions();
    ~FakeDancerMotions() override;
    FakeDancerMotions(const FakeDancerMotions&) = delete;
    FakeDancerMotions& operator=(const FakeDancerMotions&) = delete;

    CMotionResource* RoutineMotion(int32_t index) override;
    CMotionResource* PetRoutineMotion(int32_t index) override;
    CMotionResource* RandomMotion(int group, uint8_t male) override;
    CMotionResource* Motion(int group, uint32_t index, uint8_t male) override;
    CMotionResource* RandomPetMotion(int action, uint32_t petId) override;
    CMotionResource* PetMotion(int action, uint32_t petId, uint32_t index) override;
    CMotionResource* RandomBabyMotion(int action, uint32_t babyId) override;
    CMotionResource* BabyMotion(int action, uint32_t babyId, uint32_t index) override;
    CMotionResource* TransformWalkMotion(uint32_t index) override;
    CMotionResource* TransformIdleMotion(int32_t kind) override;
    std::string PetGameMotionName(uint8_t action, uint32_t petId, uint8_t level, uint8_t male) override;
    void Play(CAvatar* avatar, CMotionResource* motion, int32_t loop, int32_t blend, float start, float end,
              int32_t fromSkeleton, int32_t toSkeleton) override;
    void PlayPet(CAvatar* avatar, uint8_t action, uint32_t petId, uint8_t level, int32_t loop, int32_t blend,
                 uint8_t variant) override;
    void PlayNamed(CAvatar* avatar, const std::string& name, int32_t loop, int32_t blend, int32_t fromSkeleton,
                   int32_t toSkeleton) override;

    // The motion of a lookup text, made on first use (60 frames long, blend rate 0.004).
    CMotionResource* Named(const std::string& key);

    // Which avatar is which in the records; `names` for scenes of several dancers.
    CAvatar* avatar = nullptr;
    CAvatar* companion = nullptr;
    std::map<const CAvatar*, std::string> names;
    // Lookups answered with null.
    std::set<std::string> missing;
    std::vector<PlayedMotion> plays;

private:
    std::string Who(const CAvatar* a) const;
    std::string NameOf(const CMotionResource* motion) const;

    std::map<std::string, std::unique_ptr<CMotionResource>> m_motions;
};

// The avatar packs and clock of AvatarWorld with a room (scene id, play mode) and the effect
// manager; dancers are made on the demo avatars and put into the scene.
class DancerWorld {
public:
    explicit DancerWorld(const std::vector<FixtureEntry>& extra = {}, bool gl = false, uint32_t width = 800,
                         uint32_t height = 600);
    ~DancerWorld();
    DancerWorld(const DancerWorld&) = delete;
    DancerWorld& operator=(const DancerWorld&) = delete;

    // A dancer on the gender's demo avatar, with the demo pet as companion when asked; both in
    // the scene.
    std::unique_ptr<CDancer> MakeDancer(bool male, bool withCompanion = false);
    // One frame of `ms`: the clock steps, the scene (animations) updates, the effects step.
    void Frame(uint32_t ms);

    AvatarWorld& Avatars() { return m_avatars; }
    CRoomInfo& Room() { return *m_room; }
    C3DEftMgr& Effects() { return *m_effects; }

private:
    AvatarWorld m_avatars;
    std::unique_ptr<CRoomInfo> m_room;
    std::unique_ptr<C3DEftMgr> m_effects;
};
