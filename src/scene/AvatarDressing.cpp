// The smaller dressings: one part by item id, the preset outfits of the transformation kinds,
// star-agency stars, star costume items, the room actors' customers and flower bouquets.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "data/PlayerInfo.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/PresetAvatar.h"
#include "scene/DressTable.h"
#include "scene/StarDressTable.h"
#include "system/ModelNode.h"
#include "system/PackTable.h"
#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/Resource.h"

namespace {

// Both this mark and id 0 end up with the model of item 0; they differ only in the call
// SetPresetOutfit makes, SetPartByItem for the mark and PutPart for 0.
constexpr int32_t E = CAvatar::EMPTY_ITEM;
constexpr int kPresetRows = 6, kPresetSlots = 21;

// Slots 0 to 10 of each preset; slots 11 to 20 hold id 0 in every row.
const int32_t kMalePresets[kPresetRows][11] = {
    {E, 959, 960, E, 961, 962, E, E, E, E, E},
    {E, 971, 972, E, E, E, E, E, E, E, E},
    {E, 979, 980, E, E, 981, E, E, E, E, E},
    {900001, 1449, 1450, 1451, 900005, 1452, E, E, E, E, E},
    {900001, 1459, 1460, E, 1462, 1461, E, E, E, E, E},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};
// Same layout as the male table: the row is the preset number and the column is the avatar slot.
// The two tables must keep the same row count, because one index picks from either.
const int32_t kFemalePresets[kPresetRows][11] = {
    {E, 963, 964, E, 965, 966, E, E, E, E, E},
    {E, 967, 968, E, E, E, E, E, E, E, E},
    {E, 982, 983, E, E, 984, E, E, E, E, E},
    {900007, 1454, 1455, 1456, 900011, 1457, E, E, E, E, E},
    {900007, 1463, 1464, E, 1466, 1465, E, E, E, E, E},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// Indexed by the transform kind, 0 to 4. The preset tables have one row more, so a sixth skeleton
// would also need the limit in GetTransformSkeleton raised.
const char* const kMaleTransformSkeletons[5] = {"male.hrc", "manbone.hrc", "manbone.hrc", "male.hrc", "manbone.hrc"};
const char* const kFemaleTransformSkeletons[5] = {"female.hrc", "womanbone.hrc", "womanbone.hrc", "female.hrc",
                                                  "womanbone.hrc"};

constexpr int kCustomerFigures = 60;

// A new avatar on the skeleton file of the current pack; null when it does not load.
CAvatar* AvatarOnSkeleton(const std::string& file) {
    CHierarchyResource* skeleton = LoadAvatarSkeleton(file);
    CAvatar* avatar = CreateAvatar(skeleton);
    // Gives back the reference taken by the load, whether or not an avatar came out of it, so
    // callers only have the avatar to look after.
    if (skeleton) g_pResourceMgr->Release(skeleton);
    return avatar;
}

// Dresses a slot from a model file without going through SetItemPart, unlike SetPartByItem. A mesh
// that fails to load is still handed on as null, and only a loaded one is released.
void PutPart(CAvatar* avatar, int slot, const std::string& file, bool animated) {
    CMeshResource* mesh = LoadPartMesh(file);
    avatar->SetPart(slot, mesh, animated, 0);
    if (mesh) g_pResourceMgr->Release(mesh);
}

}  // namespace

void CAvatar::SetPartByItem(int slot, int32_t itemId, bool animated) {
    CMeshResource* mesh = LoadPartMesh(GetDressTable()[itemId].model);
    SetItemPart(slot, mesh, animated);
    if (mesh) g_pResourceMgr->Release(mesh);
}

// Gender 1 takes the male table and every other value the female one. A preset of 6 or more
// returns before the pack or any slot is touched.
void CAvatar::SetPresetOutfit(uint32_t preset, uint8_t gender) {
    if (preset >= kPresetRows) return;
    SelectPack("Datas\\avatar.bin");
    const int32_t* row = (gender == 1 ? kMalePresets : kFemalePresets)[preset];
    for (int slot = 0; slot < kPresetSlots; ++slot) {
        // The rows have 11 columns but 21 slots are dressed, so the test keeps the read inside the
        // row. For male preset 0, slot 1 gives 959, slot 0 gives the empty mark and slot 15 gives
        // 0.
        const int32_t id = slot < 11 ? row[slot] : 0;
        if (id == EMPTY_ITEM)
            SetPartByItem(slot, 0, false);
        else
            PutPart(this, slot, GetDressTable()[id].model, false);
    }
}

int32_t GetTransformKindCount(int32_t) { return 6; }

const char* GetTransformSkeleton(uint8_t kind, bool male) {
    // Kind 5 passes the preset row check but has no skeleton here, so CreatePresetAvatar returns
    // null for it before any dressing starts.
    if (kind > 4) return nullptr;
    return (male ? kMaleTransformSkeletons : kFemaleTransformSkeletons)[kind];
}

CAvatar* CreatePresetAvatar(uint8_t kind, bool male) {
    const char* skeleton = GetTransformSkeleton(kind, male);
    // Must come before the skeleton is loaded, since loading reads from the current pack.
    if (skeleton) SelectPack("Datas\\Avatar.bin");
    CAvatar* avatar = skeleton ? AvatarOnSkeleton(skeleton) : nullptr;
    if (!avatar) return nullptr;
    avatar->SetPresetOutfit(kind, male ? 1 : 0);
    avatar->SetBodyHeight(1.0f, 1.0f);
    // SetPresetOutfit selects a pack of its own, so the selection is made again and the caller
    // gets this pack back as the current one.
    SelectPack("Datas\\Avatar.bin");
    return avatar;
}

// Selects no pack itself: the skeleton and the parts come from whatever pack the caller has made
// current. Returns null when the skeleton does not load.
CAvatar* CreateStarAvatar(const PlayerRecordFields& player) {
    const bool male = player.gender != 0;
    CAvatar* avatar = AvatarOnSkeleton(male ? "male.hrc" : "female.hrc");
    if (!avatar) return nullptr;
    // Effects and flags are cleared before the loop, because RegisterItemEffect adds to them slot
    // by slot.
    avatar->ClearItemEffects();
    std::fill(std::begin(avatar->m_itemFlags), std::end(avatar->m_itemFlags), false);
    avatar->m_nPelvisAttach = 0;
    avatar->m_nExtraEffectId = player.avatarExtraItem;
    avatar->SetDefaultBodyIds(player);
    bool onePiece = false, starFace = false;
    for (int slot = 0; slot < PlayerRecordFields::PART_SLOTS; ++slot) {
        const int32_t id = player.wornItems[slot];
        if (id == CAvatar::EMPTY_ITEM) continue;
        // The model comes from the star table, while the slot kind read below comes from the
        // common dress table under the same id. Only ids 40000 to 49999 are dressed as animated.
        PutPart(avatar, slot, GetStarDressTable()[id].model, id >= 40000 && id < 50000);
        avatar->RegisterItemEffect(id, slot);
        const int32_t kind = GetDressTable()[id].slot;
        onePiece = onePiece || kind == (male ? 50 : 150);
        starFace = starFace || kind == (male ? 51 : 151);
    }
    // Done after the loop, since a worn item in slot 3, 6 or 7 comes late in it and would
    // otherwise cover the item 0 part put there.
    if (onePiece) avatar->SetPartByItem(3, 0, false);
    if (starFace)
        for (int slot : {0, 6, 7}) avatar->SetPartByItem(slot, 0, false);
    // The divisor is the size that counts as height 1: a male size of 99 gives 0.9, a female size
    // of 90 gives 1.0.
    avatar->SetBodyHeight(1.0f, static_cast<float>(player.bodySize) / (male ? 110.0f : 90.0f));
    avatar->ReleaseSkinTextures();
    if (player.skinTone != 0) {
        avatar->LoadSkinTone(player.skinTone, player.gender);
        // Runs after all parts are on, as the textures are applied to the parts themselves. Tone 0
        // skips this, leaving the released state.
        for (int slot = 0; slot <= 16; ++slot) avatar->ApplySkinTextures(avatar->GetPart(slot), player.gender);
    }
    avatar->m_effectItemIds[CAvatar::EXTRA_EFFECT_ENTRY] = CAvatar::PartnerLevelOfItem(player.avatarExtraItem);
    return avatar;
}

CAvatar* CreateStarHair(int32_t itemId, int32_t kind) {
    CAvatar* avatar = AvatarOnSkeleton("1130002_manstar_hair.hrc");
    if (!avatar) return nullptr;
    avatar->ClearItemEffects();
    std::fill(std::begin(avatar->m_itemFlags), std::end(avatar->m_itemFlags), false);
    avatar->m_nPelvisAttach = 0;
    // The costume's mesh is read once so the viewer finds it ready; nothing keeps it.
    if (const StarDressRecord* record = GetStarDressTable().Find(itemId))
        if (CMeshResource* mesh = LoadPartMesh(record->model)) g_pResourceMgr->Release(mesh);
    // Maps kind to slot, so kind 2 dresses slot 3. A kind outside 0 to 3 dresses nothing but still
    // returns the avatar.
    static const int kKindSlots[4] = {0, 2, 3, 5};
    if (kind >= 0 && kind < 4) avatar->SetPartByItem(kKindSlots[kind], 0, false);
    return avatar;
}

CAvatar* CreateCustomerAvatar(int32_t index) {
    if (index < 0 || index >= kCustomerFigures) return nullptr;
    char stem[16];
    // Index 5 gives 022675_star, 11 characters and the terminator, which fits the 16 bytes.
    std::snprintf(stem, sizeof(stem), "%06d_star", static_cast<int>(22670 + index));
    CAvatar* avatar = AvatarOnSkeleton(std::string(stem) + ".hrc");
    if (!avatar) return nullptr;
    CMeshResource* mesh = LoadPartMesh(std::string(stem) + ".msh");
    // The whole figure is one mesh in slot 1; the other slots up to 12 are set to null.
    for (int slot = 0; slot <= 12; ++slot) avatar->SetPartPlain(slot, slot == 1 ? mesh : nullptr, false);
    if (mesh) g_pResourceMgr->Release(mesh);
    return avatar;
}

CAvatar* CreateFlowerAvatar(const char* meshFile) {
    CAvatar* avatar = AvatarOnSkeleton("101013_hua10.hrc");
    if (!avatar) return nullptr;
    // A std::string cannot be built from a null pointer, so a null name is replaced before the
    // call.
    PutPart(avatar, 0, meshFile ? meshFile : "", false);
    return avatar;
}
