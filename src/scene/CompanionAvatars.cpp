/*
 * Builds the avatars of pets, babies and two angels and names the skeleton, model and dance files
 * they use. For a pet, the id and level choose the skeleton, the default parts are written into
 * its record, and each slot then takes the worn or the default part, whose model is looked up and
 * put on; textures and size follow. Babies and angels go the same way with fixed parts. Skeleton
 * and mesh references are released here once the avatar has been given them. Nearly everything
 * depends on id ranges, so a new pet has to be entered in several tables.
 */
#include "scene/CompanionAvatars.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

#include "data/PlayerInfo.h"
#include "scene/Avatar.h"
#include "scene/CompanionDressTable.h"
#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/Resource.h"
#include "system/RuntimeLog.h"

namespace {

// The same marker stands for an empty slot in the worn parts, the default parts and the babies'
// parts.
constexpr int32_t kPetPartEmpty = CAvatar::EMPTY_ITEM;
constexpr int kPetPartSlots = 13;
// Pets below FIRST_GROWN_PET share one skeleton and take textures from their worn parts.
// FIRST_MONSTER_PET is where the general size changes and the table of monster names begins.
constexpr int32_t FIRST_PET = 1000000, FIRST_GROWN_PET = 1000120, FIRST_MONSTER_PET = 1000145;
constexpr int32_t BOY_BABY = 1100000, GIRL_BABY = 1100001;

// Both ends of the range belong to it, and all ids in a row share one file.
struct PetSkeletonRow {
    int32_t first;
    int32_t last;
    const char* file;
};

// Pets with a skeleton of their own; the levelled pets 1000120 to 1000123 add their level.
const PetSkeletonRow kPetSkeletons[] = {
    {1000124, 1000124, "daliumangtu_bone_1.hrc"},
    {1000125, 1000125, "liumangzhu_bone_1.hrc"},
    {1000126, 1000126, "liumanggou_bone_1.hrc"},
    {1000127, 1000127, "liumangyang_bone_1.hrc"},
    {1000128, 1000131, "dongji1_bone_1.hrc"},
    {1000132, 1000132, "xueren_bone_1.hrc"},
    {1000133, 1000136, "chunji1_bone_1.hrc"},
    {1000137, 1000137, "1051026_bianfu_one_1.hrc"},
    {1000138, 1000138, "1051027_banggirl_one_1.hrc"},
    {1000139, 1000139, "1051028_tianshixiong_one_1.hrc"},
    {1000140, 1000140, "1051029_hudie_one_1.hrc"},
    {1000141, 1000141, "1051030_konglong_one_1.hrc"},
    {1000142, 1000142, "1051031_xiaoxiang_one_1.hrc"},
    {1000143, 1000143, "1051034_tuoniao_one_1.hrc"},
    {1000144, 1000144, "1051035_haitun_one_1.hrc"},
    {1000168, 1000168, "1051036_xunlu_one_1.hrc"},
    {1000172, 1000172, "1051100_kaola_one_1.hrc"},
    {1000173, 1000173, "1051101_xiaoxiong_one_1.hrc"},
};
// Indexed by pet id less 1000120, so the order must follow the ids.
const char* const kLevelledPetBones[4] = {"tianshixiong", "xiongmao", "maonv", "girl"};

// The monster pets 1000145 to 1000167, by pet id less 1000145.
const char* const kMonsterPetNames[23] = {
    "aijiaotuo",       "shitoupangxie",    "xiaozhu",        "fuguicaored",     "fuguicaogold",   "aijiaoxiang",
    "tubaobaowoman",   "tubaobaoman",      "soujiuquan",     "xiaopanghou",     "heilingmao",     "xiaomianyang",
    "changbihou",      "xiaoxianrenlv",    "xiaoxianrenhe",  "bianselonghuang", "bianselonghong", "shamohema",
    "fanshurenzhehong", "fanshurenzheqing", "xiaoliebinghong", "xiaoliebingyin", "jiqiboss",
};

// Both ends count, but each id still gets a file of its own because the id is part of the name:
// 1000201 gives "1000201_tuzi_one_1.hrc".
struct PetNameRow {
    int32_t first;
    int32_t last;
    const char* name;
};
// The pets whose skeleton is "<id>_<name>_one_1.hrc", besides the monster pets.
const PetNameRow kNamedPets[] = {
    {1000169, 1000169, "dongji"},   {1000170, 1000171, "tiger"},     {1000200, 1000201, "tuzi"},
    {1000202, 1000203, "mogu"},     {1000204, 1000205, "tuzi"},      {1000206, 1000206, "shendanxiong"},
    {1000207, 1000209, "chaquan"},  {1000210, 1000212, "xiaomao"},   {1000213, 1000213, "xiongmao"},
    {1000214, 1000214, "momoxiong"}, {1000215, 1000215, "xiaohuihui"}, {1000216, 1000216, "qiche"},
    {1000222, 1000222, "taidixiong"}, {1000223, 1000230, "ttuzi"},   {1000231, 1000231, "huli"},
    {1000232, 1000232, "bobo"},     {1000233, 1000233, "toto"},      {1000234, 1000234, "ali"},
    {1000235, 1000235, "yingzi"},   {1000236, 1000236, "shengdan"},  {1000237, 1000237, "dragon"},
    {1000238, 1000238, "feixing"},  {1000305, 1000305, "horse"},     {1000307, 1000307, "meirenyu"},
    {1000308, 1000308, "zhaocaicat"}, {1000309, 1000309, "zongzi"},  {1000310, 1000310, "fenhongma"},
    {1000311, 1000312, "chongwu"},
};

// Any other value, 0 included, means a pet without levels, and the callers then use different
// columns and rules.
bool IsLevel(uint8_t level) { return level >= 1 && level <= 3; }

// Writes the pet's default parts; every slot not named stays empty.
void FillPetDefaults(int32_t petId, int32_t (&defaults)[kPetPartSlots]) {
    // Ids that match none of the branches below, such as 1000050, are left with every slot empty.
    std::fill(std::begin(defaults), std::end(defaults), kPetPartEmpty);
    auto set = [&defaults](std::initializer_list<std::pair<int, int32_t>> parts) {
        for (const auto& [slot, id] : parts) defaults[slot] = id;
    };
    // The first pets number their parts in step with their ids: pet 1000005 gets 1020005 in slot 1
    // and 1010005 in slot 9.
    const int32_t n = petId - FIRST_PET;
    if (petId >= 1000000 && petId <= 1000018) {
        set({{1, 1020000 + n}, {9, 1010000 + n}});
        // This pet and 1000015 also have something in slot 0, which CreatePetAvatar turns into a
        // head ornament when the pet has no level.
        if (petId == 1000010) set({{0, 1030020}});
        if (petId == 1000015) set({{0, 1030021}});
    } else if (petId == 1000120) {
        set({{0, 1051303}, {1, 1051302}, {2, 1051322}, {3, 1051305}, {4, 1051306}, {8, 1051304}, {9, 1051301}});
    } else if (petId == 1000121) {
        set({{0, 1051308}, {1, 1051307}, {3, 1051310}, {4, 1051311}, {8, 1051309}});
    } else if (petId == 1000122) {
        set({{0, 1051001}, {1, 1051003}, {4, 1051004}, {5, 1051005}, {9, 1051002}});
    } else if (petId == 1000123) {
        set({{0, 1051006}, {1, 1051008}, {4, 1051009}, {5, 1051010}, {9, 1051007}});
    } else if (petId >= 1000124 && petId <= 1000127) {
        // Pet 1000126 gets 1051013.
        defaults[1] = 1051011 + (petId - 1000124);
    } else if (petId >= 1000128 && petId <= 1000132) {
        // Pet 1000130 gets 1051019.
        defaults[1] = 1051017 + (petId - 1000128);
    } else if (petId >= 1000133 && petId <= 1000136) {
        // These ids do not rise with the pet ids, so a table takes the place of an offset.
        static const int32_t kSpring[4] = {1051023, 1051024, 1051022, 1051025};
        defaults[1] = kSpring[petId - 1000133];
    } else if (petId >= 1000137 && petId <= 1000144) {
        // A table again, since the last two entries skip 1051032 and 1051033.
        static const int32_t kOwn[8] = {1051026, 1051027, 1051028, 1051029, 1051030, 1051031, 1051034, 1051035};
        defaults[1] = kOwn[petId - 1000137];
    } else if (petId >= FIRST_MONSTER_PET && petId <= 1000171) {
        // The offset turns 1000145 into 1051036 and 1000171 into 1051062.
        defaults[1] = petId + 50891;
    } else if (petId == 1000172 || petId == 1000173) {
        defaults[1] = petId == 1000172 ? 1051100 : 1051101;
    } else if ((petId >= 1000200 && petId <= 1000238) || petId == 1000305 || (petId >= 1000307 && petId <= 1000310)) {
        // Pet 1000200 gets 1051200. Pet 1000306 lies in the gap between the ranges and gets
        // nothing.
        defaults[1] = petId + 51000;
    } else if (petId == 1000311 || petId == 1000312) {
        // The offset is one higher here than in the branch before, 51001 instead of 51000.
        defaults[1] = petId == 1000311 ? 1051312 : 1051313;
    }
}

bool InRange(int32_t id, int32_t first, int32_t last) { return id >= first && id <= last; }

// The model of a worn pet part, by the pet's growth level.
std::string PetPartModel(int32_t id, uint8_t level) {
    const CompanionRecord& record = GetPetDressTable()[id];
    // Without a level the id range alone decides the column. With one, the part ids from 1051000
    // on are looked up by level instead.
    if (!IsLevel(level)) {
        if (InRange(id, 1010000, 1049999)) return CompanionColumn(record, 0);
        if (InRange(id, 1051000, 1051999)) return CompanionColumn(record, 15);
        if (InRange(id, 1052000, 1052999)) return CompanionColumn(record, 6);
        if (InRange(id, 1053000, 1053999)) return CompanionColumn(record, 9);
        return {};
    }
    if (InRange(id, 1010000, 1049999)) {
        const std::string& model = CompanionColumn(record, 0);
        // Column 0 can hold a texture name instead of a model. A levelled pet then gets no model
        // for that slot.
        return model.find(".dds") == std::string::npos ? model : std::string();
    }
    // Level 2 reads column 6.
    if (InRange(id, 1051000, 1053999)) return CompanionColumn(record, 3 * level);
    return {};
}

// The ornament follower on the pet's head: its model from the ornament record's item.
void AttachHeadOrnament(CAvatar* pet, int32_t ornamentId, int32_t petId) {
    CHierarchyResource* skeleton = LoadAvatarSkeleton("1030000_all_headear.hrc");
    CAvatar* ornament = CreateAvatar(skeleton);
    // Gives back the reference from LoadAvatarSkeleton, whether or not an avatar came out of it.
    // The functions below do the same.
    if (skeleton) g_pResourceMgr->Release(skeleton);
    // Without an ornament avatar the pet is still built, only with nothing on its head.
    if (!ornament) return;
    ornament->m_nHeadAttach = 1;
    // The placement depends on both the ornament and the pet, so one ornament can sit differently
    // on different heads.
    const PetHeadOrnament& placement = PetHeadOrnamentFor(ornamentId, petId);
    CMeshResource* mesh = LoadPartMesh(CompanionColumn(GetPetDressTable()[placement.modelItemId], 0));
    ornament->SetPart(0, mesh, false, 0);
    if (mesh) g_pResourceMgr->Release(mesh);
    ornament->m_bDetached = 1;
    // The placement is given to the pet and not to the ornament, and this is done before the
    // ornament is attached.
    pet->SetHeadOrnamentPlacement(placement.position[0], placement.position[1], placement.position[2],
                                  placement.rotation[0], placement.rotation[1], placement.rotation[2],
                                  placement.scale[0], placement.scale[1], placement.scale[2]);
    pet->AttachWingsFollower(ornament);
}

// A null mesh is passed on as it is, so the slot is set either way; only a real mesh is released.
void PutCompanionPart(CAvatar* avatar, int slot, const std::string& model) {
    CMeshResource* mesh = LoadPartMesh(model);
    avatar->SetPartPlain(slot, mesh, false);
    if (mesh) g_pResourceMgr->Release(mesh);
}

// Works from the worn ids, not the defaults, because the meshes of these pets come from the
// defaults and the player's choice shows only in the textures.
void ApplyPetTextures(CAvatar* pet, const int32_t (&worn)[kPetPartSlots]) {
    const int32_t hair = worn[1], face = worn[9];
    const CCompanionDressTable& table = GetPetDressTable();
    if (InRange(hair, 1010000, 1050000)) pet->SetPartTexture(1, CompanionColumn(table[hair], 0));
    if (InRange(face, 1010000, 1049999)) pet->SetPartTexture(9, CompanionColumn(table[face], 0));
    // The part worn in slot 1 decides which texture the part in slot 9 shows: with 1052003 in slot
    // 1, column 6 of the slot 9 record is used. It is set after the plain column 0 texture and so
    // replaces it. Column 0 means that no such change is needed.
    int column = 0;
    if (InRange(hair, 1051000, 1051999)) column = 3;
    if (InRange(hair, 1052000, 1052999)) column = 6;
    if (InRange(hair, 1053000, 1053999)) column = 9;
    if (column != 0) pet->SetPartTexture(9, CompanionColumn(table[face], column));
}

// The sizes in the switch hold whatever `scale` says. For other pets 0 means that the avatar's
// size is left alone, which the caller checks.
float PetScale(int32_t petId, bool scale) {
    switch (petId) {
        case 1000223: return 1.2f;
        case 1000224:
        case 1000225: return 1.8f;
        case 1000229:
        case 1000230: return 1.5f;
        case 1000305:
        case 1000307: return 1.0f;
        case 1000310:
        case 1000311:
        case 1000312: return 1.5f;
        default: break;
    }
    if (!scale) return 0.0f;
    // With scaling asked for, pet 1000005 gets 1.8, 1000130 gets 1.0 and 1000150 gets 3.0.
    if (petId < FIRST_GROWN_PET) return 1.8f;
    return petId < FIRST_MONSTER_PET ? 1.0f : 3.0f;
}

// The avatar is marked dirty together with each change of size.
void SetCompanionScale(CAvatar* avatar, float scale) {
    avatar->SetScale(plat::D3DXVECTOR3(scale, scale, scale));
    avatar->m_bDirty = 1;
}

}  // namespace

// Columns are multiples of 3 from 0 to 24, and any other number gives an empty string. The result
// refers into the record, so it lives only as long as the record does.
const std::string& CompanionColumn(const CompanionRecord& record, int column) {
    // Static, so that the reference returned for a wrong column stays valid after the call.
    static const std::string kNone;
    if (column < 0 || column % 3 != 0 || column > 24) return kNone;
    // Column 9 becomes index 3. The indexes run through the models first, then the single view
    // model, then the view models by level.
    const int index = column / 3;
    if (index < CompanionRecord::LEVELS) return record.models[index];
    if (index == CompanionRecord::LEVELS) return record.viewModel;
    // The extra 1 steps over the view model that lies between the two arrays.
    return record.levelViewModels[index - CompanionRecord::LEVELS - 1];
}

// An empty result means that there is no skeleton, and CreatePetAvatar then gives up. The ranges
// are tested from the lowest id upwards, so each test can rely on the ones before it.
std::string PetSkeletonFile(int32_t petId, uint8_t level) {
    if (petId < FIRST_GROWN_PET) return "chongwu.hrc";
    if (petId <= 1000123) {
        if (!IsLevel(level)) return {};
        // Adding the level to '0' works because it has been checked to be a single digit from 1 to
        // 3. Pet 1000121 at level 2 gives "xiongmao_bone_2.hrc".
        return std::string(kLevelledPetBones[petId - FIRST_GROWN_PET]) + "_bone_" + char('0' + level) + ".hrc";
    }
    for (const PetSkeletonRow& row : kPetSkeletons)
        if (InRange(petId, row.first, row.last)) return row.file;
    if (InRange(petId, FIRST_MONSTER_PET, 1000167))
        return std::to_string(petId) + "_" + kMonsterPetNames[petId - FIRST_MONSTER_PET] + "_one_1.hrc";
    for (const PetNameRow& row : kNamedPets)
        if (InRange(petId, row.first, row.last)) return std::to_string(petId) + "_" + row.name + "_one_1.hrc";
    return {};
}

CAvatar* CreatePetAvatar(CPetInfo& pet, bool scale, int32_t effectMode) {
    const int32_t petId = pet.petValueA;
    const uint8_t level = pet.petByteB;
    // Cleared before anything can fail, so a pet that cannot be built does not keep default parts
    // from an earlier call.
    std::fill(std::begin(pet.petStatsB), std::end(pet.petStatsB), kPetPartEmpty);
    const std::string skeletonFile = PetSkeletonFile(petId, level);
    if (skeletonFile.empty()) {
        LOG_ERROR("CreatePetAvatar", "no skeleton for pet " + std::to_string(petId));
        return nullptr;
    }
    CHierarchyResource* skeleton = LoadAvatarSkeleton(skeletonFile);
    CAvatar* avatar = CreateAvatar(skeleton);
    if (skeleton) g_pResourceMgr->Release(skeleton);
    if (!avatar) return nullptr;
    // These pets carry an effect of their own, played in `effectMode`.
    avatar->m_nEffectMode = static_cast<uint8_t>(effectMode);
    if (InRange(petId, 1000308, 1000312)) {
        avatar->m_effectItemIds[21] = petId;
        avatar->SetupItemEffect(static_cast<uint32_t>(effectMode), 21, 0);
    }

    // The defaults go straight into the caller's record and stay there after the call.
    FillPetDefaults(petId, pet.petStatsB);
    for (int slot = 0; slot < kPetPartSlots; ++slot) {
        const int32_t defaultId = pet.petStatsB[slot];
        int32_t id = pet.petStatsA[slot];
        // An empty worn slot falls back to the default, which may be empty too.
        if (id == kPetPartEmpty || id == defaultId) id = defaultId;
        if (!IsLevel(level)) {
            // Pets without a level keep their own meshes in slots 1 and 9 whatever they wear; for
            // the first pets ApplyPetTextures brings the worn look in afterwards.
            if (slot == 1 || slot == 9) id = defaultId;
            // What would be a part in slot 0 becomes a separate follower avatar, and the slot
            // itself is set without a mesh.
            if (slot == 0 && id != kPetPartEmpty) {
                AttachHeadOrnament(avatar, id, petId);
                avatar->SetPartPlain(0, nullptr, false);
                continue;
            }
        }
        // Empty slots are set as well, with an empty model name, so every slot is handled in this
        // loop.
        PutCompanionPart(avatar, slot, id == kPetPartEmpty ? std::string() : PetPartModel(id, level));
    }
    // Comes after the loop because the textures are set on parts that have to be in place already.
    if (petId < FIRST_GROWN_PET) ApplyPetTextures(avatar, pet.petStatsA);
    const float size = PetScale(petId, scale);
    if (size > 0.0f) SetCompanionScale(avatar, size);
    avatar->m_bDirty = 1;
    return avatar;
}

CAvatar* CreateBabyAvatar(CPetChildInfo& baby) {
    if (baby.childId != BOY_BABY && baby.childId != GIRL_BABY) return nullptr;
    const bool boy = baby.childId == BOY_BABY;
    CHierarchyResource* skeleton = LoadAvatarSkeleton(boy ? "1100000_baobaoman.hrc" : "1100001_baobaowoman.hrc");
    CAvatar* avatar = CreateAvatar(skeleton);
    if (skeleton) g_pResourceMgr->Release(skeleton);
    if (!avatar) return nullptr;
    // The parts are written into the caller's record. Slots not named below keep their contents
    // and are dressed too unless they are empty.
    int32_t* worn = baby.childStatsA;
    if (boy) {
        worn[0] = 1110000, worn[1] = 1110003, worn[2] = 1110004, worn[4] = 1110002, worn[5] = 1110005, worn[9] = 1110001;
    } else {
        // Five slots here against six for the boy: slot 2 is not touched.
        worn[0] = 1110006, worn[1] = 1110009, worn[4] = 1110008, worn[5] = 1110010, worn[9] = 1110007;
    }
    for (int slot = 0; slot < kPetPartSlots; ++slot)
        if (worn[slot] != kPetPartEmpty) PutCompanionPart(avatar, slot, CompanionColumn(GetBabyDressTable()[worn[slot]], 0));
    SetCompanionScale(avatar, 1.0f);
    return avatar;
}

// Only kinds 12 and 13 exist; any other number gives null before a file is loaded.
CAvatar* CreateAngelAvatar(int32_t kind) {
    if (kind != 12 && kind != 13) return nullptr;
    CHierarchyResource* skeleton =
        LoadAvatarSkeleton(kind == 12 ? "1051102_jingling_one_1.hrc" : "1051103_jingling_one_1.hrc");
    CAvatar* avatar = CreateAvatar(skeleton);
    if (skeleton) g_pResourceMgr->Release(skeleton);
    if (!avatar) return nullptr;
    // The record id is the same number that starts the skeleton's file name.
    const CompanionRecord& record = GetAngelDressTable()[kind == 12 ? 1051102 : 1051103];
    // A levelled name ("_1.") keeps its model among the levels.
    const std::string& model = record.models[0].empty() ? record.models[1] : record.models[0];
    CMeshResource* mesh = LoadPartMesh(model);
    // The angel's body carries no item effect: its handle is stopped.
    avatar->SetPart(1, mesh, false, 0);
    if (mesh) g_pResourceMgr->Release(mesh);
    SetCompanionScale(avatar, 1.5f);
    return avatar;
}

namespace {

// Both ends belong to the range. The ranges in the table below do not overlap, so the order of its
// rows does not matter.
struct CompanionPetDanceRow {
    int32_t low, high;
    const char* file;  // null: "%d_pdance.dps" of the id
};

// Stage 1 of the pet dances. The pets left without a named file take the id form.
constexpr CompanionPetDanceRow kCompanionStage1Dances[] = {
    {1000122, 1000122, "maonv-1.dps"},      {1000123, 1000123, "girl-1.dps"},
    {1000128, 1000131, "dongji-1.dps"},     {1000169, 1000169, "dongji-1.dps"},
    {1000132, 1000132, "xueren-1.dps"},     {1000137, 1000137, "bianfu_1.dps"},
    {1000138, 1000138, "banggirl_1.dps"},   {1000139, 1000139, "tianshixiong_1.dps"},
    {1000140, 1000140, "hudie_1.dps"},      {1000168, 1000168, "xunlu_1.dps"},
    {1000170, 1000170, "tiger_1.dps"},      {1000171, 1000171, "ftiger_1.dps"},
    {1000172, 1000172, "kaola_1.dps"},      {1000173, 1000173, "xiaoxiong_1.dps"},
    {1000145, 1000167, nullptr},            {1000202, 1000203, nullptr},
    {1000206, 1000238, nullptr},            {1000200, 1000201, "10984(p).dps"},
    {1000204, 1000205, "10984(p).dps"},     {1000124, 1000127, nullptr},
    {1000133, 1000136, nullptr},            {1000141, 1000144, nullptr},
};

// Chosen by dance index alone, the same for all pets; an index past the end gives an empty name.
constexpr const char* kCompanionStage0Dances[] = {"10955(P).dps", "10978(P).dps", "10984(P).dps"};

}  // namespace

// Pet 1000150 gives "1000150_pdance.dps". The rows without a file in the stage 1 table use this
// form too, also for pets outside the monster range.
std::string MonsterDanceFile(int32_t petId) { return std::to_string(petId) + "_pdance.dps"; }

// An empty string means that there is no dance for this stage and pet. Stage 2 has one for pets
// 1000122 and 1000123 only.
std::string PetDanceFile(uint8_t stage, int32_t petId, uint8_t danceIndex) {
    switch (stage) {
        case 0: return danceIndex < std::size(kCompanionStage0Dances) ? kCompanionStage0Dances[danceIndex] : "";
        case 1:
            // Pets without a row, for example 1000120 or 1000305, fall through to the empty name.
            for (const CompanionPetDanceRow& row : kCompanionStage1Dances)
                if (petId >= row.low && petId <= row.high) return row.file ? row.file : MonsterDanceFile(petId);
            return "";
        case 2: return petId == 1000123 ? "girl-2.dps" : petId == 1000122 ? "maonv-2.dps" : "";
        default: return "";
    }
}

// Returns string literals, so the caller has nothing to free, and an unknown id gives an empty
// string rather than null.
const char* BabyDanceFile(int32_t babyId) {
    if (babyId == BOY_BABY) return "BabyDanceMale.dps";
    if (babyId == GIRL_BABY) return "BabyDanceFemale.dps";
    return "";
}
