// The 3D character of every 3D screen: a skeleton with up to 22 part models skinned on it, the
// follower avatars it carries on its bones, its skin, face and blink textures, and the table of
// worn items whose effects the item-effect code places.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx/D3DX.h"
#include "scene/3DEft.h"
#include "system/EntityNode.h"
#include "system/RenderStateBatchMgrD3D.h"

class CHierarchyResource;
class CMeshResource;
class CModelNode;
class CMotionResource;
struct BoneRecord;
struct PlayerRecordFields;

class CAvatar : public CEntityNode, public IRenderable {
public:
    static constexpr int PART_SLOTS = 22;
    static constexpr int EFFECT_ENTRIES = 32;
    static constexpr int TRAIL_LENGTH = 9;
    // The assembly and the avatar view number their special-item flags 0 to 22.
    static constexpr int ITEM_FLAGS = 23;
    static constexpr int32_t EMPTY_ITEM = 2147483647;
    // Entry 25 of the effect item ids holds the player's extra effect.
    static constexpr int EXTRA_EFFECT_ENTRY = 25;
    // What entry 25 holds for a record's partner-level item: its level 2 to 14, 0 for the empty
    // value and for any id that is no level item (the record comes from the server).
    static int32_t PartnerLevelOfItem(int32_t itemId);

    // Takes its own reference on the skeleton; the caller keeps and releases its one.
    explicit CAvatar(CHierarchyResource* skeleton);
    ~CAvatar() override;

    // Per frame from the scene tree: the entity's animation and bones, the ground followers, the
    // blink, the bone followers and then the worn items' effects.
    void Update() override;
    // Queues the present parts (not slots 20 and 21) unless the avatar is hidden.
    void Collect() override;
    // Draws the present parts directly, hidden or not (avatar views inside the interface).
    void Draw() override;

    // Parts. A null mesh empties the slot; the mesh reference stays the caller's.
    void SetPartPlain(int slot, CMeshResource* mesh, bool animated);
    // As SetPartPlain, with the item's effects: an item that carries one in the slot is registered
    // and set up drawn with this avatar; any other stops the slot's handles. A null mesh leaves
    // the effects as they are.
    void SetPart(int slot, CMeshResource* mesh, bool animated, int32_t itemId);
    // The dress table's model of the item, without effect bookkeeping; an item without a model
    // (id 0 among them) empties the slot. The caller has selected the avatar pack.
    void SetPartByItem(int slot, int32_t itemId, bool animated);
    // The costume of a transformation kind (0 to 5) for the gender (1 male, other values female);
    // a preset of 6 or more dresses nothing. Selects the avatar pack.
    void SetPresetOutfit(uint32_t preset, uint8_t gender);
    CModelNode* GetPart(int slot) const { return slot >= 0 && slot < PART_SLOTS ? m_parts[slot] : nullptr; }
    void RemoveAllParts();
    void DisableCulling();
    // Body ids from the record, the gender's defaults (900001-900006 or 900007-900012) for empty ones.
    void SetDefaultBodyIds(const PlayerRecordFields& player);

    // Item-effect registry: true (and the id stored as the slot's entry) when the id carries an
    // effect in that slot.
    bool RegisterItemEffect(int32_t itemId, int slot);
    // Starts the effects of the item held in `entry` (0 to 31) of the effect-id table: mode 0 free
    // in the scene, any other drawn with this avatar (only the low byte counts); then the partner
    // level's effect on handle 22.
    void SetupItemEffect(uint32_t mode, int entry, uint8_t flag);
    // Per frame: carries every worn item's effect to its bone, plays the hand trails and glows,
    // then places the partner level's effect. `modeFlag` is the avatar's own effect mode.
    void UpdateItemEffects(const uint8_t* modeFlag);
    void ClearItemEffects();
    void StopItemEffects();

    // Followers: avatars carried on this avatar's bones, linked once as children.
    void AttachWingsFollower(CAvatar* follower);
    void AttachTailFollower(CAvatar* follower);
    void AttachPateFollower(CAvatar* follower);
    void AttachUpperArmFollower(CAvatar* follower);
    // A node kept at `offset` from the Bip01 bone on the ground plane (its own height kept);
    // nothing happens without a Bip01 bone.
    void AddGroundFollower(CSceneNode* node, const plat::D3DXVECTOR3& offset = plat::D3DXVECTOR3(0, 0, 0));
    void SetHeadOrnamentPlacement(float ox, float oy, float oz, float rx, float ry, float rz, float sx, float sy,
                                  float sz);
    void UpdateBoneFollowers();

    // Motions. `loop` 1 loops, 0 stops on the last frame; start = end = 0 plays the whole motion;
    // a skeleton pair (0-5 each, -1 none) retargets the motion.
    void PlayMotion(CMotionResource* motion, int32_t loop, int32_t blend, float start, float end, int32_t fromSkeleton,
                    int32_t toSkeleton);
    // The pet motion named for the action (through the current pack), played whole; none when the
    // name gives no motion.
    void PlayPetMotion(uint8_t action, uint32_t petId, uint8_t petLevel, int32_t loop, int32_t blend, uint8_t male);
    void PlayPetGameMotion(uint8_t action, uint32_t petId, uint8_t petLevel, int32_t loop, int32_t blend, uint8_t male);
    // The motion file of the current pack, played whole (retargeted by a skeleton pair) and held
    // while it plays; nothing for a name that gives no motion.
    void PlayHeldMotion(const std::string& name, int32_t loop, int32_t blend, int32_t fromSkeleton = -1,
                        int32_t toSkeleton = -1);
    // The flag word of the motion player: bit 0 is set while a motion plays; 0 without a player.
    uint32_t GetMotionFlags();
    // The bone of that name in this avatar's skeleton; null (logged once per avatar) when absent.
    BoneRecord* FindAvatarBone(const char* name);
    void SetBodyHeight(float ignored, float height);
    void PlaceHeadAtOrigin(const plat::D3DXVECTOR3& point);

    // Skin and face (textures of the current pack).
    void LoadSkinTexture(const std::string& name);
    void ReleaseSkinTextures();
    void LoadSkinTone(uint8_t tone, uint8_t male);
    void SetSkinTone(uint8_t tone, uint8_t male);
    void LoadFaceTextures(uint8_t tone, uint32_t makeup, uint8_t male);
    void SetFace(uint8_t tone, uint32_t makeup, uint8_t male);
    void ApplySkinTextures(CModelNode* part, uint8_t male);
    void SetPartTexture(int slot, const std::string& name);
    // The make-up face of an item hit (0 none, 1 to 15) in the player's tone. An expression item
    // with a texture of its own draws the face itself, so it takes the make-up texture.
    void ApplyMakeup(const PlayerRecordFields& player, uint32_t makeup);

    // Blink.
    void ReleaseBlinkTextures();
    void ClearBlinkLists();
    void SetupBlink(uint8_t tone, uint8_t male);
    void StartBlink(uint8_t male, uint8_t tone);
    void AddCustomBlinkTexture(const std::string& name);
    void AddCustomBlinkDelays(int32_t itemId);
    void SetCustomBlink(bool on);
    void StepBlink();

    // Whole-avatar changes.
    void SetTint(uint32_t argb);
    void ClearTint();
    bool HitTest(int32_t x, int32_t y);

    CHierarchyResource* GetSkeleton() const;
    bool IsVisible() const { return m_bEnabled != 0; }
    void SetVisible(bool visible) { m_bEnabled = visible ? 1 : 0; }

    int32_t m_bodyIds[6] = {};
    int32_t m_nExtraEffectId = EMPTY_ITEM;
    uint8_t m_nEffectMode = 0;
    CModelNode* m_parts[PART_SLOTS] = {};
    float m_followerReference[3] = {6.911f, 0.0f, 0.092f};
    // Offset x, y, z; rotation x, y, z (radians); scale x, y, z of a head-attached follower.
    float m_headOrnament[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};

    CAvatar* m_pWingsFollower = nullptr;
    CAvatar* m_pTailFollower = nullptr;
    CAvatar* m_pPateFollower = nullptr;
    CAvatar* m_pUpperArmFollower = nullptr;
    // As a follower: where it sits on its owner (0 none; spine and pelvis 1 or 2 choose offsets).
    int32_t m_nHeadAttach = 0;
    int32_t m_nSpineAttach = 0;
    int32_t m_nPelvisAttach = 0;

    const plat::D3DXMATRIX* m_pGroundAnchor = nullptr;
    struct GroundFollower {
        CSceneNode* node;
        plat::D3DXVECTOR3 offset;
    };
    std::vector<GroundFollower> m_groundFollowers;

    // Every texture handle in these lists holds one reference of its own.
    std::vector<uint32_t> m_skinTextures;
    std::vector<uint32_t> m_customBlinkTextures;
    std::vector<uint32_t> m_blinkTextures;
    // Textures dropped from the lists while part overrides may still show them; released with
    // the skin textures, when every part's texture overrides go.
    std::vector<uint32_t> m_keptTextures;
    std::vector<int32_t> m_blinkDelays;
    std::vector<int32_t> m_customBlinkDelays;
    uint32_t m_nBlinkStep = 0;
    uint32_t m_nBlinkStamp = 0;
    bool m_bBlinkOn = false;
    bool m_bBlinkLoaded = false;
    bool m_bCustomFace = false;
    bool m_bCustomBlink = false;
    uint32_t m_nCustomBlinkStamp = 0;

    bool m_itemFlags[ITEM_FLAGS] = {};
    // Hand trails and glows: a spawn every eleventh run, on the right (A) and left (B) rows in turn.
    int32_t m_nTrailStep = 0;
    int32_t m_nTrailIndex = 0;
    C3DEft m_trailA[TRAIL_LENGTH];
    C3DEft m_trailB[TRAIL_LENGTH];
    // The mode of the last set-up of a trail or glow item: their effects follow this avatar when set.
    uint8_t m_nTrailMode = 0;
    C3DEft m_bodyEffect;
    C3DEft m_itemEffects[EFFECT_ENTRIES];
    int32_t m_effectItemIds[EFFECT_ENTRIES] = {};
    uint8_t m_nEffectFlag = 0;
    bool m_bHandHold = false;
    bool m_bHandHold2 = false;
    // What the arrow keys last chose for the items that turn or shift with them.
    float m_fEffectAngle = 0;
    float m_effectOffset[3] = {-25.0f, -26.0f, 7.0f};

private:
    CModelNode* ReplacePart(int slot, CMeshResource* mesh);
    CModelNode* SetItemPart(int slot, CMeshResource* mesh, bool animated);
    void LinkFollower(CSceneNode* follower);
    void PlaceFollower(CAvatar* follower);
    void StopAllEffects();
    void StartItemEffect(uint8_t handle, int16_t effectId);
    void StopItemEffect(uint8_t handle);
    void RunItemEffectCase(int32_t itemId);
    // False when the item is none of the items with a behaviour of their own.
    bool RunSpecialItemEffect(int32_t itemId, uint8_t mode);
    void PlayTrailEffect(C3DEft& handle, int32_t effectId);
    // The point `offset` in the frame of `bone` of `source`'s skeleton handed to the handle with the
    // rotation and scale as given; nothing without the bone.
    static void PlaceOnBone(CAvatar& source, C3DEft& handle, const char* bone, const float* offset,
                            const float* rotation, const float* scale, bool fixedHeight = false);
    void KeepTextures(std::vector<uint32_t>& list);

    bool m_bMissingBoneLogged = false;
    // A pet motion loaded by name for this avatar, released when another motion replaces it.
    CMotionResource* m_pHeldMotion = nullptr;
};

// A new avatar on the skeleton (a hierarchy from CResourceMgr::GetHierarchy); null, with a log
// entry, for a skeleton that did not load, and null when memory runs out.
CAvatar* CreateAvatar(CHierarchyResource* skeleton);
// A skeleton or a part mesh of the current pack, with one reference for the caller; null, with a
// log entry, when the file cannot be loaded (an empty mesh name is no part and no entry).
CHierarchyResource* LoadAvatarSkeleton(const std::string& file);
CMeshResource* LoadPartMesh(const std::string& file);
