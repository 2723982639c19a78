/*
 * Builds a world in which avatar actors can stand and play motions, and makes the records,
 * companions and walk masks they take. The list of motion entries is worked out first, because the
 * avatar world writes its archive from it and the motion library loads afterwards. MakeActor then
 * joins a record, a demo body and a mask into an actor and hangs the avatars into the scene.
 * PlayingGroups goes the other way, from the motion set on a body back to the groups that hold it.
 */
#include "ActorFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "AvatarWriter.h"
#include "DemoDress.h"
#include "ModelWriter.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "scene/IdBitSet.h"
#include "scene/MotionLibTables.h"
#include "system/AnimPlayer.h"
#include "system/PackTable.h"

namespace {

// Every file of the chosen groups of one gender's flat table.
void AddGroupFiles(std::span<const char* const> names, bool male, const std::vector<int>& wanted,
                   std::vector<FixtureEntry>& files, std::set<std::string>& seen) {
    // The table is flat: an entry "~" closes a group instead of naming a motion. With a, b, ~, c
    // the names a and b belong to group 0 and c to group 1, so the mark must be counted even after
    // a group that is not wanted.
    int group = 0;
    const std::string move = AvatarMotion(AvatarMove::Idle, male);
    for (const char* name : names) {
        if (name[0] == '~' && name[1] == '\0') {
            ++group;
            continue;
        }
        if (std::find(wanted.begin(), wanted.end(), group) == wanted.end()) continue;
        const std::string file = std::string("Motion\\") + name + ".mot";
        // A name already in the set is skipped, so a motion listed in several groups or for both
        // genders becomes one entry.
        if (seen.insert(file).second) files.push_back({file, move});
    }
}

}  // namespace

// The generated pack's names go into the set first, so its files get no second entry holding the
// idle motion. The men's table runs before the women's, so a file named in both holds the men's
// idle motion.
std::vector<FixtureEntry> GroupMotionFiles(const std::vector<int>& groups) {
    std::set<std::string> seen;
    for (const auto& [name, bytes] : MotionPackFiles()) seen.insert(name);
    std::vector<FixtureEntry> files;
    AddGroupFiles(MenGroupNames(), true, groups, files, seen);
    AddGroupFiles(WomenGroupNames(), false, groups, files, seen);
    return files;
}

const std::vector<int>& ActorMotionGroups() {
    static const std::vector<int> groups = {0,  6,  17, 24, 25, 29, 36, 37, 39, 40, 44, 45, 46, 47, 48, 49, 56, 59, 82,
                                            86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102,
                                            104, 105, 106, 107, 112, 113, 128, 129, 150};
    return groups;
}

namespace {

std::vector<FixtureEntry> ActorWorldEntries(const std::vector<FixtureEntry>& extra) {
    std::vector<FixtureEntry> entries = GroupMotionFiles(ActorMotionGroups());
    entries.insert(entries.end(), extra.begin(), extra.end());
    return entries;
}

}  // namespace

// The avatar world is the first member, so its archive and managers are ready before the body
// loads the library. The avatar pack is selected last and is therefore the current one when a test
// starts.
ActorWorld::ActorWorld(bool gl, uint32_t width, uint32_t height, const std::vector<FixtureEntry>& extra)
    : avatars(ActorWorldEntries(extra), gl, width, height) {
    SetSpriteBatch(&sprites);
    library.LoadAll();
    cameras.Initialize();
    SelectPack("Datas\\Avatar.bin");
}

// This body runs before the members are destroyed, so the library lets go while the avatar world's
// resource manager still exists. The global sprite batch is unset because it points at a member
// that is about to go.
ActorWorld::~ActorWorld() {
    library.ReleaseAll();
    cameras.Release();
    SetSpriteBatch(nullptr);
}

std::unique_ptr<CAvatarActor> ActorWorld::MakeActor(CPlayerInfo& record, uint8_t sceneId, const CIdBitSet* mask) {
    CAvatar* body = MakeDemoAvatar(record.gender != 0);
    if (body && g_pSceneMgr) g_pSceneMgr->GetRoot()->AttachChild(body);
    auto actor = std::make_unique<CAvatarActor>(&record, body, mask, sceneId);
    // Companions the record lacks come back null and are passed over; the others join the same
    // scene root as the body.
    for (CAvatar* companion : {actor->GetPetAvatar(), actor->GetBabyAvatar(), actor->GetAngelAvatar()})
        if (companion && g_pSceneMgr) g_pSceneMgr->GetRoot()->AttachChild(companion);
    SelectPack("Datas\\Avatar.bin");
    return actor;
}

// Motions are compared by pointer, so a motion held by several groups reports them all. A null
// body, one without a player or one with no motion set gives an empty set.
std::set<int> ActorWorld::PlayingGroups(CAvatar* body, uint8_t male) const {
    std::set<int> groups;
    CAnimPlayer* anim = body ? body->GetAnimPlayer() : nullptr;
    if (!anim || !anim->m_pMotion) return groups;
    for (int group = 0; group < CMotionLib::GROUPS; ++group)
        for (uint32_t i = 0; i < library.GetGroupSize(group, male); ++i)
            if (library.GetMotion(group, i, male) == anim->m_pMotion) groups.insert(group);
    return groups;
}

CPlayerInfo ActorRecord(const char* name, bool male) {
    CPlayerInfo record;
    std::strncpy(record.name, name, sizeof record.name - 1);
    record.gender = male ? 1 : 0;
    record.FillDefaultParts();
    return record;
}

// The record's first pet slot owns the new pet and currentPet is a second pointer to it. A pet
// given earlier is deleted here, so pointers to it from a former call are dead.
CPetInfo* GiveActorPet(CPlayerInfo& record, int32_t petItemId, uint8_t level) {
    auto* pet = new CPetInfo();
    pet->petId = 41;
    pet->petValueA = petItemId;
    pet->petByteB = level;
    pet->petState = 1;
    std::strcpy(pet->petName, "Mimi");
    delete record.pets[0];
    record.pets[0] = pet;
    record.currentPet = pet;
    return pet;
}

CPetChildInfo* GiveActorBaby(CPlayerInfo& record, int32_t babyId) {
    auto* baby = new CPetChildInfo();
    baby->childId = babyId;
    std::strcpy(baby->childName, "Bao");
    delete record.petChild;
    record.petChild = baby;
    record.petChildId = babyId;
    return baby;
}

// Serialises a mask in memory and lets the mask class load it: bit count, word count, a zero, then
// the words. For 40 bits there are (40 + 31) / 32 = 2 words, and blocked cell 37 clears bit 5 of
// word 1. Blocked cells must lie in 0 to bits - 1, as the index is not checked.
void FillActorMask(CIdBitSet& mask, int32_t bits, const std::vector<int32_t>& blocked) {
    const uint32_t words = static_cast<uint32_t>((bits + 31) / 32);
    std::vector<uint32_t> data(words, 0xFFFFFFFFu);
    for (int32_t cell : blocked) data[static_cast<size_t>(cell) / 32] &= ~(1u << (cell % 32));
    std::string bytes;
    auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put(static_cast<uint32_t>(bits));
    put(words);
    put(0);
    for (uint32_t w : data) put(w);
    mask.LoadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nullptr);
}

::testing::AssertionResult SameVector(const plat::D3DXVECTOR3& actual, const plat::D3DXVECTOR3& expected) {
    const plat::D3DXVECTOR3 d = actual - expected;
    // The test is written as "within", so a NaN on an axis fails it and is reported as a
    // difference.
    if (std::fabs(d.x) <= 1e-4f && std::fabs(d.y) <= 1e-4f && std::fabs(d.z) <= 1e-4f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult SamePoint(const plat::D3DXVECTOR2& actual, const plat::D3DXVECTOR2& expected) {
    if (std::fabs(actual.x - expected.x) <= 1e-4f && std::fabs(actual.y - expected.y) <= 1e-4f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", "
                                         << expected.y << ")";
}
