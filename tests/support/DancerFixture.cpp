/*
 * Lets dancers run on made-up motions while recording what they play, in a small world of avatars,
 * room and effects. Each lookup becomes a text key, and Named turns the key into a motion that is
 * made once and then reused. The play methods note who played which key and when, then pass the
 * motion to the real port so that animation still advances. DancerWorld supplies the dancers and
 * steps the scene and the effects together.
 */
#include "DancerFixture.h"

#include <cstdio>
#include <sstream>

#include "data/RoomInfo.h"
#include "scene/3DEftMgr.h"
#include "scene/Avatar.h"
#include "scene/Dancer.h"
#include "system/HierarchyResource.h"
#include "system/LocalClock.h"
#include "system/MeshResource.h"
#include "system/MotionResource.h"
#include "system/PackTable.h"

// A play reads like "avatar routine 2 loop 1 blend 0 frames 0..60 skeletons -1>-1". Text beyond
// 159 characters is cut.
std::string PlayedText(const PlayedMotion& p) {
    char text[160];
    std::snprintf(text, sizeof text, "%s %s loop %d blend %d frames %g..%g skeletons %d>%d", p.who.c_str(),
                  p.motion.c_str(), p.loop, p.blend, p.start, p.end, p.from, p.to);
    return text;
}

std::string PlayedList(const std::vector<PlayedMotion>& plays) {
    std::ostringstream out;
    for (const PlayedMotion& p : plays) out << PlayedText(p) << " @" << p.at << "\n";
    return out.str();
}

FakeDancerMotions::FakeDancerMotions() { SetDancerMotionPort(this); }

// Clears the port instead of restoring an earlier one, so two of these must not be alive at the
// same time.
FakeDancerMotions::~FakeDancerMotions() { SetDancerMotionPort(nullptr); }

// Equal keys give the same pointer for the life of this object, which is what lets NameOf find the
// key again. The missing set is checked first, so a key added there gives null even if its motion
// was made before.
CMotionResource* FakeDancerMotions::Named(const std::string& key) {
    if (missing.count(key)) return nullptr;
    auto& slot = m_motions[key];
    if (!slot) {
        slot = std::make_unique<CMotionResource>();
        slot->m_fDuration = 60;
        slot->m_fBlendFadeRate = 0.004f;
    }
    return slot.get();
}

namespace {
// The blank is part of the result, so callers append it directly to a number.
std::string FakeGender(uint8_t male) { return male ? " m" : " f"; }
}  // namespace

CMotionResource* FakeDancerMotions::RoutineMotion(int32_t index) { return Named("routine " + std::to_string(index)); }
CMotionResource* FakeDancerMotions::PetRoutineMotion(int32_t index) {
    return Named("pet routine " + std::to_string(index));
}
// The random lookup has no index in its key, so "group 21 f" and the indexed "group 21 f #3" are
// separate motions and a record shows which lookup was used. The pet and baby lookups follow the
// same pattern.
CMotionResource* FakeDancerMotions::RandomMotion(int group, uint8_t male) {
    return Named("group " + std::to_string(group) + FakeGender(male));
}
CMotionResource* FakeDancerMotions::Motion(int group, uint32_t index, uint8_t male) {
    return Named("group " + std::to_string(group) + FakeGender(male) + " #" + std::to_string(index));
}
CMotionResource* FakeDancerMotions::RandomPetMotion(int action, uint32_t petId) {
    return Named("pet " + std::to_string(action) + " of " + std::to_string(petId));
}
CMotionResource* FakeDancerMotions::PetMotion(int action, uint32_t petId, uint32_t index) {
    return Named("pet " + std::to_string(action) + " of " + std::to_string(petId) + " #" + std::to_string(index));
}
CMotionResource* FakeDancerMotions::RandomBabyMotion(int action, uint32_t babyId) {
    return Named("baby " + std::to_string(action) + " of " + std::to_string(babyId));
}
CMotionResource* FakeDancerMotions::BabyMotion(int action, uint32_t babyId, uint32_t index) {
    return Named("baby " + std::to_string(action) + " of " + std::to_string(babyId) + " #" + std::to_string(index));
}
CMotionResource* FakeDancerMotions::TransformWalkMotion(uint32_t index) {
    return Named("transform walk " + std::to_string(index));
}
CMotionResource* FakeDancerMotions::TransformIdleMotion(int32_t kind) {
    return Named("transform idle " + std::to_string(kind));
}
// Gives a name, not a motion. If that name is handed to PlayNamed, the record shows it with "file
// " in front.
std::string FakeDancerMotions::PetGameMotionName(uint8_t action, uint32_t petId, uint8_t level, uint8_t male) {
    return "game " + std::to_string(action) + " of " + std::to_string(petId) + " level " + std::to_string(level) +
           FakeGender(male);
}

// The names map wins over the avatar and companion pointers, so scenes with several dancers can
// label each one. A null avatar is recorded as "other".
std::string FakeDancerMotions::Who(const CAvatar* a) const {
    if (auto it = names.find(a); a && it != names.end()) return it->second;
    if (a && a == avatar) return "avatar";
    if (a && a == companion) return "companion";
    return "other";
}

// Searches by pointer, as the motion itself carries no key. Null, or a motion not made by Named,
// gives "-".
std::string FakeDancerMotions::NameOf(const CMotionResource* motion) const {
    for (const auto& [key, m] : m_motions)
        if (m.get() == motion) return key;
    return "-";
}

// The record keeps the skeleton range the dancer asked for, while the real play is given -1 for
// both ends.
void FakeDancerMotions::Play(CAvatar* a, CMotionResource* motion, int32_t loop, int32_t blend, float start, float end,
                             int32_t from, int32_t to) {
    plays.push_back({Who(a), NameOf(motion), loop, blend, start, end, from, to, LocalTimeNow()});
    // The real play: the avatar's player runs the motion and stops at its end frame.
    CDancerMotionPort::Play(a, motion, loop, blend, start, end, -1, -1);
}

// The description serves both as the recorded motion and as the key for Named. The play is
// recorded before the lookup, so it shows up even if the key is listed as missing.
void FakeDancerMotions::PlayPet(CAvatar* a, uint8_t action, uint32_t petId, uint8_t level, int32_t loop,
                                int32_t blend, uint8_t variant) {
    const std::string name = "pet action " + std::to_string(action) + " of " + std::to_string(petId) + " level " +
                             std::to_string(level) + " variant " + std::to_string(variant);
    plays.push_back({Who(a), name, loop, blend, 0, 0, -1, -1, LocalTimeNow()});
    CDancerMotionPort::Play(a, Named(name), loop, blend, 0, 0, -1, -1);
}

void FakeDancerMotions::PlayNamed(CAvatar* a, const std::string& name, int32_t loop, int32_t blend, int32_t from,
                                  int32_t to) {
    // The "file " prefix keeps names given by the dancer apart from the keys of the lookup
    // methods.
    plays.push_back({Who(a), "file " + name, loop, blend, 0, 0, from, to, LocalTimeNow()});
    CDancerMotionPort::Play(a, Named("file " + name), loop, blend, 0, 0, -1, -1);
}

namespace {

CAvatar* DancerFixturePet() {
    // The selected pack is shared state that decides where the loads below read from.
    SelectPack("Datas\\PetAvatar.bin");
    CHierarchyResource* skeleton = LoadAvatarSkeleton("1000000_laoshu.hrc");
    CAvatar* pet = CreateAvatar(skeleton);
    // The skeleton is needed until the avatar has been created from it; after that this function
    // gives up its own reference. The mesh is handled likewise once it is set as a part.
    if (skeleton) g_pResourceMgr->Release(skeleton);
    if (pet) {
        CMeshResource* mesh = LoadPartMesh("1000000_laoshu.msh");
        pet->SetPartPlain(0, mesh, false);
        g_pResourceMgr->Release(mesh);
    }
    // Switches back even when no pet was made, so that later avatar loads find their own pack
    // selected.
    SelectPack("Datas\\Avatar.bin");
    return pet;
}

}  // namespace

// The avatar world is declared first and so is ready before the room and the effect manager are
// made.
DancerWorld::DancerWorld(const std::vector<FixtureEntry>& extra, bool gl, uint32_t width, uint32_t height)
    : m_avatars(extra, gl, width, height),
      m_room(std::make_unique<CRoomInfo>()),
      m_effects(std::make_unique<C3DEftMgr>()) {
    m_room->gameMode = 0;
    m_room->sceneId = 0;
}

// Effects are cleared while their manager, the room and the scene all still exist. The avatar
// world goes last, as a member destroyed after this body.
DancerWorld::~DancerWorld() {
    m_effects->ClearAll();
    m_effects.reset();
    m_room.reset();
}

// The dancer is built on its avatars before they join the scene. An avatar that could not be made
// is passed on as null and simply not attached.
std::unique_ptr<CDancer> DancerWorld::MakeDancer(bool male, bool withCompanion) {
    CAvatar* avatar = MakeDemoAvatar(male);
    CAvatar* companion = withCompanion ? DancerFixturePet() : nullptr;
    auto dancer = std::make_unique<CDancer>(male ? 1 : 0, avatar, companion);
    if (avatar) m_avatars.Scene().GetRoot()->AttachChild(avatar);
    if (companion) m_avatars.Scene().GetRoot()->AttachChild(companion);
    return dancer;
}

// The avatar world steps the clock and the scene first, so the effects update against the new time
// and the moved avatars.
void DancerWorld::Frame(uint32_t ms) {
    m_avatars.Frame(ms);
    m_effects->Update();
}
