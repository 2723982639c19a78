/*
 * Builds and runs a skinned character: parts are model nodes hung on one shared skeleton, and each
 * slot holds at most one. Dressing calls go through ReplacePart, and SetPart also ties the item to
 * the effect table that Update plays from. Each frame Update moves the bones first and then what
 * depends on them, while Collect and Draw show the parts in their own slot orders. RemoveAllParts
 * returns the avatar to an undressed state, and the destructor relies on it too.
 */
#include "scene/Avatar.h"

#include <algorithm>
#include <new>

#include "data/PlayerInfo.h"
#include "scene/ItemEffectRegistry.h"
#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/ModelNode.h"
#include "system/MotionResource.h"
#include "system/Resource.h"
#include "system/RuntimeLog.h"
#include "system/TextureMgr.h"

namespace {

// The scene queues the parts with the face first and the hair after the plain clothes.
constexpr int kAvatarCollectOrder[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 11, 12, 13, 14, 15, 16, 17, 18, 19};
// Drawn directly, the hands come after everything they may hold against.
constexpr int kAvatarDrawOrder[] = {0, 5, 6, 7, 8, 10, 2, 3, 1, 9, 11, 4, 12, 13, 14, 15, 16, 17, 18, 19};

// Not the same list as for item parts: slot 0 is here only, slots 7 and 10 are in neither, and
// slots 2, 3 and 4 are in the item list only.
bool PlainPartHasNoCulling(int slot) { return slot == 0 || slot == 1 || slot == 5 || slot == 9 || slot == 12; }

// The handle of a slot's second effect, none for slots without one.
uint8_t SecondEffectHandle(int slot) {
    // Slots 2 and 18 share handle 20, so stopping the second effect of one also stops that of the
    // other. 0xFF lies outside the 32 handles.
    switch (slot) {
        case 2:
        case 18: return 20;
        case 4: return 24;
        case 5: return 22;
        case 8: return 21;
        case 9: return 23;
        default: return 0xFF;
    }
}

bool ItemPartHasNoCulling(int slot) { return (slot >= 1 && slot <= 6) || slot == 8 || slot == 9 || (slot >= 11 && slot <= 19); }

}  // namespace

CAvatar* CreateAvatar(CHierarchyResource* skeleton) {
    if (!skeleton) {
        LOG_ERROR("CreateAvatar", "no skeleton for the avatar");
        return nullptr;
    }
    return new (std::nothrow) CAvatar(skeleton);
}

CHierarchyResource* LoadAvatarSkeleton(const std::string& file) {
    CHierarchyResource* skeleton = g_pResourceMgr ? g_pResourceMgr->GetHierarchy(file) : nullptr;
    if (!skeleton) LOG_ERROR("LoadAvatarSkeleton", "skeleton cannot be loaded: " + file);
    return skeleton;
}

CMeshResource* LoadPartMesh(const std::string& file) {
    if (file.empty()) return nullptr;
    CMeshResource* mesh = g_pResourceMgr ? g_pResourceMgr->GetMesh(file) : nullptr;
    if (!mesh) LOG_ERROR("LoadPartMesh", "part mesh cannot be loaded: " + file);
    return mesh;
}

// The entity itself gets no mesh, only the skeleton; what is seen comes from the nodes in m_parts.
CAvatar::CAvatar(CHierarchyResource* skeleton) : CEntityNode(nullptr, skeleton) {
    for (int k = 0; k < TRAIL_LENGTH; ++k) {
        m_trailA[k].Stop();
        m_trailB[k].Stop();
    }
}

CAvatar::~CAvatar() {
    // A follower deleted before its wearer leaves no pointer behind for the item effects to follow.
    if (auto* wearer = dynamic_cast<CAvatar*>(m_pParent))
        for (CAvatar** follower : {&wearer->m_pWingsFollower, &wearer->m_pTailFollower, &wearer->m_pPateFollower,
                                   &wearer->m_pUpperArmFollower})
            if (*follower == this) *follower = nullptr;
    // Runs while the base class still exists, since the parts were built on the skeleton it holds.
    RemoveAllParts();
    if (m_pHeldMotion && g_pResourceMgr) g_pResourceMgr->Release(m_pHeldMotion);
}

CHierarchyResource* CAvatar::GetSkeleton() const { return GetModel()->m_pHierarchy; }

// Empties the slot before it looks at the mesh, so null means either a slot out of range, with
// nothing touched, or a slot that is now empty. The slot owns the new node, and pointers to the
// former part are dead after the call.
CModelNode* CAvatar::ReplacePart(int slot, CMeshResource* mesh) {
    if (slot < 0 || slot >= PART_SLOTS) return nullptr;
    delete m_parts[slot];
    m_parts[slot] = nullptr;
    // Parts are skinned on the skeleton: without one there is nothing to wear them.
    if (!mesh || !GetSkeleton()) return nullptr;
    auto* part = new CModelNode(mesh, GetSkeleton());
    part->m_pOwner = this;
    m_parts[slot] = part;
    return part;
}

void CAvatar::SetPartPlain(int slot, CMeshResource* mesh, bool animated) {
    CModelNode* part = ReplacePart(slot, mesh);
    if (!part) return;
    if (PlainPartHasNoCulling(slot)) part->DetachAll();
    if (animated) part->SetSubsetTexAnim(0, 0, 2.0f);
}

CModelNode* CAvatar::SetItemPart(int slot, CMeshResource* mesh, bool animated) {
    CModelNode* part = ReplacePart(slot, mesh);
    if (!part) return nullptr;
    if (ItemPartHasNoCulling(slot)) part->DetachAll();
    // Slot 4 animates its subset 2, every other slot its subset 0.
    if (animated) part->SetSubsetTexAnim(slot == 4 ? 2 : 0, 0, 2.0f);
    return part;
}

void CAvatar::SetPart(int slot, CMeshResource* mesh, bool animated, int32_t itemId) {
    if (!SetItemPart(slot, mesh, animated)) return;
    // Registration comes first because SetupItemEffect reads the item id back from the entry of
    // this slot.
    if (RegisterItemEffect(itemId, slot)) {
        SetupItemEffect(1, slot, 0);
        return;
    }
    // The entry keeps its old id; only what the slot showed goes.
    StopItemEffect(static_cast<uint8_t>(slot));
    StopItemEffect(SecondEffectHandle(slot));
}

// Textures go before the parts, while there are still nodes whose overrides can be dropped. The
// ids in m_effectItemIds are not cleared here; ClearItemEffects does that.
void CAvatar::RemoveAllParts() {
    ReleaseSkinTextures();
    ReleaseBlinkTextures();
    // Custom blink textures stay in their list between blink restarts; a fresh dressing starts
    // without them.
    for (uint32_t handle : m_customBlinkTextures)
        if (g_pTextureMgr) g_pTextureMgr->Release(handle);
    m_customBlinkTextures.clear();
    for (CModelNode*& part : m_parts) {
        delete part;
        part = nullptr;
    }
    StopAllEffects();
    m_bCustomBlink = false;
    m_bCustomFace = false;
    m_bBlinkOn = false;
    m_bBlinkLoaded = false;
}

void CAvatar::StopAllEffects() {
    for (C3DEft& effect : m_itemEffects) effect.Stop();
    for (int k = 0; k < TRAIL_LENGTH; ++k) {
        m_trailA[k].Stop();
        m_trailB[k].Stop();
    }
    m_bodyEffect.Stop();
}

// Unlike StopItemEffects, this also forgets the ids, entry 25 included, so the per-frame update
// has no worn item left to place.
void CAvatar::ClearItemEffects() {
    for (C3DEft& effect : m_itemEffects) effect.Stop();
    std::fill(std::begin(m_effectItemIds), std::end(m_effectItemIds), 0);
}

void CAvatar::StopItemEffects() {
    for (C3DEft& effect : m_itemEffects) effect.Stop();
}

int32_t CAvatar::PartnerLevelOfItem(int32_t itemId) {
    constexpr int64_t kLevelBase = 100984;
    // Worked in 64 bits: any id can arrive, and a level outside 2 to 14 would leave entry 25
    // looking like a worn item to the frame's placements.
    const int64_t level = static_cast<int64_t>(itemId) - kLevelBase;
    // Id 100986 gives 2 and 100998 gives 14, while 100985 gives 1 and so returns 0. EMPTY_ITEM
    // lands far above 14 and also returns 0.
    return level >= 2 && level <= 14 ? static_cast<int32_t>(level) : 0;
}

// The limit is the 32 effect entries, not the 22 part slots. A refused id leaves the entry as it
// was.
bool CAvatar::RegisterItemEffect(int32_t itemId, int slot) {
    if (slot < 0 || slot >= EFFECT_ENTRIES || !ItemCarriesEffect(itemId, slot)) return false;
    m_effectItemIds[slot] = itemId;
    return true;
}

// Reaches only the parts worn now; a part set later follows the slot lists again.
void CAvatar::DisableCulling() {
    for (CModelNode* part : m_parts)
        if (part) part->DetachAll();
}

// Only EMPTY_ITEM counts as empty, so an id of 0 is copied as it is. With gender 0 and an empty
// fourth part, the id becomes 900007 + 3 = 900010.
void CAvatar::SetDefaultBodyIds(const PlayerRecordFields& player) {
    const int32_t first = player.gender ? 900001 : 900007;
    for (int k = 0; k < 6; ++k) m_bodyIds[k] = player.baseParts[k] == EMPTY_ITEM ? first + k : player.baseParts[k];
}

void CAvatar::Collect() {
    if (!m_bEnabled) return;
    for (int slot : kAvatarCollectOrder)
        if (m_parts[slot]) m_parts[slot]->Collect();
}

void CAvatar::Draw() {
    for (int slot : kAvatarDrawOrder) {
        CModelNode* part = m_parts[slot];
        if (!part) continue;
        part->UpdateOverrides();
        part->Draw();
        part->UpdateNodes();
    }
}

// The parent test keeps a follower from being attached twice when the same one is handed in again.
// Null is accepted, and the Attach methods then just clear their pointer.
void CAvatar::LinkFollower(CSceneNode* follower) {
    if (follower && follower->m_pParent != this) AttachChild(follower);
}

void CAvatar::AttachWingsFollower(CAvatar* follower) {
    LinkFollower(follower);
    m_pWingsFollower = follower;
}

void CAvatar::AttachTailFollower(CAvatar* follower) {
    LinkFollower(follower);
    m_pTailFollower = follower;
}

void CAvatar::AttachPateFollower(CAvatar* follower) {
    LinkFollower(follower);
    m_pPateFollower = follower;
}

void CAvatar::AttachUpperArmFollower(CAvatar* follower) {
    LinkFollower(follower);
    m_pUpperArmFollower = follower;
}

void CAvatar::AddGroundFollower(CSceneNode* node, const plat::D3DXVECTOR3& offset) {
    CHierarchyResource* skeleton = GetSkeleton();
    BoneRecord* root = skeleton && node ? skeleton->FindBone("Bip01") : nullptr;
    if (!root) return;
    // Points into the skeleton's own bone record, so Update reads the current matrix each frame
    // without another search by name.
    m_pGroundAnchor = &root->m_matWorld;
    LinkFollower(node);
    node->m_bDetached = 1;
    for (const GroundFollower& follower : m_groundFollowers)
        if (follower.node == node) return;
    // A node added a second time keeps its first offset. Update uses the stored pointers
    // unchecked, so a node must stay alive as long as it is listed.
    m_groundFollowers.push_back({node, offset});
}

void CAvatar::SetHeadOrnamentPlacement(float ox, float oy, float oz, float rx, float ry, float rz, float sx, float sy,
                                       float sz) {
    const float values[9] = {ox, oy, oz, rx, ry, rz, sx, sy, sz};
    std::copy(std::begin(values), std::end(values), m_headOrnament);
}

// The base update must come first: it moves the bones that the ground anchor, the followers and
// the effects read.
void CAvatar::Update() {
    CEntityNode::Update();
    if (m_pGroundAnchor) {
        for (const GroundFollower& follower : m_groundFollowers) {
            CSceneNode* node = follower.node;
            // With the bone at x 12, z -5 and an offset of (3, 0, 1), the node goes to x 15, z -4.
            // The offset's y is not used.
            node->SetPositionXYZ(follower.offset.x + m_pGroundAnchor->_41, node->m_vLocalPosition.y,
                                 follower.offset.z + m_pGroundAnchor->_43);
        }
    }
    if (m_bBlinkOn && m_bBlinkLoaded) StepBlink();
    // Followers are placed before the effects, because effects can sit on a follower's bones.
    UpdateBoneFollowers();
    UpdateItemEffects(&m_nEffectMode);
}

// Colours the parts worn now; ReplacePart does not pass the tint on to a part it creates later.
void CAvatar::SetTint(uint32_t argb) {
    for (CModelNode* part : m_parts)
        if (part) part->SetColour(argb);
}

void CAvatar::ClearTint() {
    for (CModelNode* part : m_parts)
        if (part) part->ClearColour();
}

// Tests all 22 slots, including 20 and 21, which neither Collect nor Draw goes through.
bool CAvatar::HitTest(int32_t x, int32_t y) {
    for (CModelNode* part : m_parts)
        if (part && part->Pick(x, y, nullptr)) return true;
    return false;
}
