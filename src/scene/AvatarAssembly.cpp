// A player's avatar from the record: skeleton by gender, a part per worn item through the dress
// table, followers for the items that bring their own skeleton, item flags, hidden parts, height,
// skin, item textures and blink. The re-dressing of a seated avatar follows the same steps.
#include "scene/AvatarAssembly.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>

#include "data/PlayerInfo.h"
#include "scene/Avatar.h"
#include "scene/AvatarItemFlags.h"
#include "scene/DressTable.h"
#include "scene/FollowerModelTable.h"
#include "system/AnimPlayer.h"
#include "system/ModelNode.h"
#include "system/PackTable.h"
#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/Resource.h"
#include "system/RuntimeLog.h"

static_assert(CAvatar::ITEM_FLAGS == ITEM_FLAG_COUNT);

namespace {

constexpr int32_t kAssemblyEmpty = CAvatar::EMPTY_ITEM;
constexpr int kAssemblyWornSlots = PlayerRecordFields::PART_SLOTS;  // slots 0 to 20; 21 stays empty
constexpr int SLOT_FACE = 0, SLOT_TROUSERS = 3, SLOT_EXPRESSION = 6, SLOT_GLASSES = 7, SLOT_WINGS = 8,
              SLOT_TAIL = 11, SLOT_PATE = 12, SLOT_UPPER_ARM = 18;

struct AssemblyIdRun {
    int32_t first;
    int32_t last = 0;
};

bool AssemblyListHas(std::initializer_list<AssemblyIdRun> runs, int32_t id) {
    for (const AssemblyIdRun& run : runs)
        if (id >= run.first && id <= (run.last ? run.last : run.first)) return true;
    return false;
}

// Wings that stay an ordinary part even as angel wings.
bool KeepsAngelWingsPart(int32_t id, bool redress) {
    if (redress)
        return AssemblyListHas({{7260, 7267}, {7288, 7289}, {7338, 7345}, {7380, 7387}, {7390, 7395}, {7400},
                                {7407},       {7418, 7423}, {7428, 7429}, {7436, 7445}, {7468, 7469}, {7478, 7479},
                                {7484, 7485}, {7492, 7493}, {7502, 7503}, {7506, 7509}, {7526, 7539}, {7542, 7543},
                                {17365},      {17368},      {17697, 17698}, {21141, 21142}, {26845, 26847},
                                {26849, 26851}, {27683, 27684}, {27910, 27911}, {28911, 28912}, {28914, 28923},
                                {28958, 28959}},
                               id);
    return AssemblyListHas({{17365}, {17368}, {17697, 17698}, {21141, 21142}, {26845, 26847}, {26849, 26851},
                            {27683, 27684}, {28355, 28358}, {28473, 28474}, {28948, 28949}},
                           id);
}

// Wings that are an animated follower in whatever slot and whoever wears them.
bool AlwaysAnimatedWings(int32_t id, bool redress) {
    if (AssemblyListHas({{21089, 21090}, {23954, 23955}}, id)) return true;
    return redress && AssemblyListHas({{28355, 28358}, {28473, 28474}, {28948, 28949}, {29973, 29974}, {32591, 32592}}, id);
}

// One dressing pass: which follower rows and flag rule apply.
struct DressingPass {
    const PlayerRecordFields& player;
    CAvatar* avatar;
    bool redress;

    FollowerGeneration Generation() const { return redress ? FollowerGeneration::Second : FollowerGeneration::First; }
};

// A follower on its own skeleton wearing its mesh in `partSlot`, placed on the wearer's bones by
// the wearer and looping its motion; null (logged) when its skeleton does not load.
CAvatar* BuildFollower(const DressingPass& pass, const FollowerFiles& files, int partSlot, bool wings, int32_t itemId) {
    CHierarchyResource* skeleton = LoadAvatarSkeleton(files.skeleton);
    if (!skeleton) return nullptr;
    CAvatar* follower = CreateAvatar(skeleton);
    g_pResourceMgr->Release(skeleton);
    if (!follower) return nullptr;
    follower->m_nSpineAttach = pass.player.gender + 1;
    if (wings) {
        const WingsPlacement placement = GetWingsPlacement(itemId);
        follower->m_nPelvisAttach = placement.pelvisAttach;
        if (CAnimPlayer* player = follower->GetAnimPlayer()) player->m_fSpeed = placement.animationSpeed;
    }
    CMeshResource* mesh = LoadPartMesh(files.mesh);
    follower->SetPart(partSlot, mesh, false, 0);
    if (mesh) g_pResourceMgr->Release(mesh);
    follower->m_bDetached = 1;
    follower->DisableCulling();
    SelectPack("Datas\\motion.bin");
    follower->PlayHeldMotion(files.motion, 1, 1);
    SelectPack("Datas\\avatar.bin");
    return follower;
}

// False when the item has no row of the kind (the caller dresses it otherwise).
bool AttachFollower(const DressingPass& pass, FollowerKind kind, int32_t id) {
    FollowerFiles files;
    if (!FindFollowerFiles(kind, id, pass.player.gender != 0, pass.Generation(), files)) return false;
    CAvatar* avatar = pass.avatar;
    switch (kind) {
        case FollowerKind::Wings:
            if (CAvatar* f = BuildFollower(pass, files, SLOT_WINGS, true, id)) avatar->AttachWingsFollower(f);
            break;
        case FollowerKind::Tail:
            if (CAvatar* f = BuildFollower(pass, files, SLOT_TAIL, false, id)) avatar->AttachTailFollower(f);
            break;
        // A pate wears its model in the follower's upper-arm slot too.
        case FollowerKind::Pate:
            if (CAvatar* f = BuildFollower(pass, files, SLOT_UPPER_ARM, false, id)) avatar->AttachPateFollower(f);
            break;
        case FollowerKind::UpperArm:
            if (CAvatar* f = BuildFollower(pass, files, SLOT_UPPER_ARM, false, id)) avatar->AttachUpperArmFollower(f);
            break;
    }
    return true;
}

void PutDressTablePart(CAvatar* avatar, int slot, int32_t id) {
    CMeshResource* mesh = LoadPartMesh(GetDressTable()[id].model);
    // The effect is registered with the item flags, not here.
    avatar->SetPart(slot, mesh, id >= 40000 && id < 50000, 0);
    if (mesh) g_pResourceMgr->Release(mesh);
}

struct HiddenParts {
    bool trousers = false;
    bool head = false;
};

void DressSlot(const DressingPass& pass, int slot, int32_t id, bool alternateWings, HiddenParts& hidden) {
    CAvatar* avatar = pass.avatar;
    bool partDone = false;
    if (slot == SLOT_TAIL && AttachFollower(pass, FollowerKind::Tail, id)) partDone = pass.redress;
    if (!partDone) {
        bool follower = false;
        if (pass.player.angelFlag == 1 && slot == SLOT_WINGS && alternateWings && !KeepsAngelWingsPart(id, pass.redress)) {
            follower = AttachFollower(pass, FollowerKind::Wings, id);
            // Angel wings without a follower row still show as the plain part.
            if (!follower)
                LOG_ERROR(pass.redress ? "DressAvatarFromPlayer" : "CreateAvatarFromPlayer",
                          "angel wings without a follower row: " + std::to_string(id));
        } else if (AlwaysAnimatedWings(id, pass.redress)) {
            follower = AttachFollower(pass, FollowerKind::Wings, id);
        } else if (pass.redress && slot == SLOT_UPPER_ARM) {
            follower = AttachFollower(pass, FollowerKind::UpperArm, id);
        } else if (pass.redress && slot == SLOT_PATE) {
            follower = AttachFollower(pass, FollowerKind::Pate, id);
        }
        if (!follower) PutDressTablePart(avatar, slot, id);
    }
    UpdateItemFlags(avatar->m_itemFlags, id, slot, pass.redress ? ItemFlagRule::Redress : ItemFlagRule::Assembly);
    const int32_t kind = GetDressTable()[id].slot;
    const uint8_t gender = pass.player.gender;
    if ((kind == 150 && gender == 0) || (kind == 50 && gender == 1)) hidden.trousers = true;
    if ((kind == 51 && gender == 1) || (kind == 151 && gender == 0)) hidden.head = true;
    avatar->RegisterItemEffect(id, slot);
}

// Skin tones run from 0 to 4. Any other tone has no textures to load and would leave the body
// white, so it shows the default skin.
uint8_t AssemblySkinTone(uint8_t tone) { return tone < ItemRecord::VARIANTS ? tone : 0; }

// Item textures by skin tone, and the blink of the face items that bring their own.
void ApplyItemTexturesAndBlink(const DressingPass& pass) {
    CAvatar* avatar = pass.avatar;
    const PlayerRecordFields& player = pass.player;
    // A tone outside the five textures of a record has none.
    const uint8_t tone = player.skinTone;
    bool found = false;
    bool blink = true;
    for (int slot = 0; slot < CAvatar::PART_SLOTS; ++slot) {
        const int32_t id = slot < kAssemblyWornSlots ? player.wornItems[slot] : kAssemblyEmpty;
        if (id != kAssemblyEmpty) {
            const ItemRecord& record = GetDressTable()[id];
            if (record.hasVariants) {
                if (tone < ItemRecord::VARIANTS) avatar->SetPartTexture(slot, record.variantTextures[tone]);
                if (record.slot == 6 || record.slot == 106) {
                    avatar->SetPartByItem(SLOT_FACE, 0, false);
                    blink = false;
                }
            }
            if (record.hasVariantSets) {
                blink = true;
                avatar->ClearBlinkLists();
                avatar->AddCustomBlinkDelays(record.itemId);
                for (int step = 0; step < ItemRecord::VARIANTS && tone < ItemRecord::VARIANTS; ++step) {
                    const std::string& name = record.variantTextureSets[tone * ItemRecord::VARIANTS + step];
                    if (name.empty()) continue;
                    avatar->AddCustomBlinkTexture(name);
                    CModelNode* part = avatar->GetPart(slot);
                    // Without a first texture that loaded there is nothing to show yet.
                    if (!part || avatar->m_customBlinkTextures.empty()) continue;
                    part->RemoveExpiredOverrides();
                    part->SetSubsetTexture(0, avatar->m_customBlinkTextures.front());
                }
                avatar->m_bCustomFace = true;
                avatar->SetCustomBlink(true);
                found = true;
                continue;
            }
        }
        if (!found) {
            avatar->m_bCustomBlink = false;
            avatar->m_bBlinkOn = false;
            avatar->m_bBlinkLoaded = false;
        }
    }
    if (blink) avatar->StartBlink(player.gender, AssemblySkinTone(tone));
}

void DressFromRecord(const DressingPass& pass, bool alternateWings, bool skipWings) {
    CAvatar* avatar = pass.avatar;
    const PlayerRecordFields& player = pass.player;
    avatar->ClearItemEffects();
    std::fill(std::begin(avatar->m_itemFlags), std::end(avatar->m_itemFlags), false);
    avatar->m_nExtraEffectId = player.avatarExtraItem;
    avatar->SetDefaultBodyIds(player);

    HiddenParts hidden;
    for (int slot = 0; slot < kAssemblyWornSlots; ++slot) {
        const int32_t id = player.wornItems[slot];
        if ((slot == SLOT_WINGS && skipWings) || id == kAssemblyEmpty) continue;
        DressSlot(pass, slot, id, alternateWings, hidden);
    }
    if (hidden.trousers) avatar->SetPartByItem(SLOT_TROUSERS, 0, false);
    if (hidden.head)
        for (int slot : {SLOT_FACE, SLOT_EXPRESSION, SLOT_GLASSES}) avatar->SetPartByItem(slot, 0, false);

    avatar->SetBodyHeight(1.0f, AvatarBodyHeight(player.bodySize, player.gender));
    avatar->SetSkinTone(AssemblySkinTone(player.skinTone), player.gender);
    ApplyItemTexturesAndBlink(pass);
    avatar->m_effectItemIds[CAvatar::EXTRA_EFFECT_ENTRY] = CAvatar::PartnerLevelOfItem(player.avatarExtraItem);
}

// The worn items' effects, free in the scene.
void StartWornEffects(CAvatar* avatar) {
    for (int entry = 0; entry < CAvatar::EFFECT_ENTRIES; ++entry)
        if (avatar->m_effectItemIds[entry] != 0) avatar->SetupItemEffect(0, entry, 0);
}

}  // namespace

float AvatarBodyHeight(uint8_t bodySize, uint8_t gender) {
    static const float kFemaleHeights[5] = {80, 90, 100, 110, 120};
    static const float kMaleHeights[5] = {100, 110, 120, 130, 140};
    const float value = bodySize > 4 ? static_cast<float>(bodySize) : (gender == 0 ? kFemaleHeights : kMaleHeights)[bodySize];
    return gender == 1 ? value / 110.0f : value / 90.0f;
}

CAvatar* CreateAvatarFromPlayer(const PlayerRecordFields& player, bool alternateWings, bool startEffects,
                                bool skipWings) {
    CHierarchyResource* skeleton = LoadAvatarSkeleton(player.gender != 0 ? "male.hrc" : "female.hrc");
    CAvatar* avatar = CreateAvatar(skeleton);
    if (skeleton) g_pResourceMgr->Release(skeleton);
    if (!avatar) return nullptr;
    DressFromRecord(DressingPass{player, avatar, false}, alternateWings, skipWings);
    if (startEffects) StartWornEffects(avatar);
    return avatar;
}

void DressAvatarFromPlayer(const PlayerRecordFields& player, CAvatar* avatar, bool alternateWings, bool startEffects,
                           bool skipWings) {
    if (!avatar) return;
    DressFromRecord(DressingPass{player, avatar, true}, alternateWings, skipWings);
    if (startEffects) StartWornEffects(avatar);
}
