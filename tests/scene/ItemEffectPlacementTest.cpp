// Worn items' effects carried on the bones every frame: placement rows, entry checks, chained and
// partner placements, and the items with behaviours of their own (mode-scaled hands, wing-model
// bones, arrow keys, hand trails and glows).
#include "scene/ItemEffectPlacement.h"

#include "scene/3DEftMgr.h"
#include "scene/Avatar.h"
#include "system/HierarchyResource.h"
#include "system/MotionResource.h"
#include "system/InputMgrDInput.h"
#include "system/PackTable.h"

#include "AvatarFixture.h"
#include "AvatarWriter.h"
#include "PlayerDevices.h"
#include "PlayerHand.h"
#include "platform/win32/PcKeys.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The effect manager with its records free, so that started effects show their record.
std::unique_ptr<C3DEftMgr> ReadyPlacementEffects() {
    auto effects = std::make_unique<C3DEftMgr>();
    effects->ClearAll();
    return effects;
}

// Arrow keys pressed at the keyboard, as the frame's poll leaves them: the keys of the last
// Press went down since the poll before, every other key did not.
class ArrowKeys {
public:
    void Press(std::initializer_list<const char*> names) {
        for (const plat::PcKey& key : m_held) EXPECT_TRUE(hand::ChangeKey(key.scanCode, key.virtualKey, false));
        m_held.clear();
        Poll();
        for (const char* name : names) {
            m_held.push_back(plat::PcKeyFromName(name));
            EXPECT_TRUE(hand::ChangeKey(m_held.back().scanCode, m_held.back().virtualKey, true));
        }
        Poll();
    }

private:
    void Poll() {
        m_devices.Pump();
        m_devices.Poll();
    }
    PlayerDevices m_devices;
    std::vector<plat::PcKey> m_held;
};

std::array<float, 3> PlacementXyz(const plat::D3DXVECTOR3& v) { return {v.x, v.y, v.z}; }

class ItemEffectPlacing : public ::testing::Test {
protected:
    std::unique_ptr<CAvatar> Wearer(const char* skeletonFile = "male.hrc") {
        SelectPack("Datas\\Avatar.bin");
        CHierarchyResource* skeleton = g_pResourceMgr->GetHierarchy(skeletonFile);
        std::unique_ptr<CAvatar> avatar(CreateAvatar(skeleton));
        if (skeleton) g_pResourceMgr->Release(skeleton);
        return avatar;
    }
    static void Wear(CAvatar& avatar, int entry, int32_t item) { avatar.m_effectItemIds[entry] = item; }
    // A transform no placement produces: a handle still holding it was not moved.
    static void Mark(C3DEft& effect) { effect.SetTransform(-999, -999, -999, 1, 2, 3, 4, 5, 6); }
    static bool Marked(const C3DEft& effect) { return effect.GetPosition().x == -999; }
    // The point `offset` in the frame of the avatar's bone, as the frame left it.
    static plat::D3DXVECTOR3 OnBone(CAvatar& avatar, const char* bone, float x, float y, float z) {
        const BoneRecord* record = avatar.FindAvatarBone(bone);
        EXPECT_NE(record, nullptr) << bone;
        if (!record) return {};
        const plat::D3DXMATRIX& w = record->m_matWorld;
        return {x * w._11 + y * w._21 + z * w._31 + w._41, x * w._12 + y * w._22 + z * w._32 + w._42,
                x * w._13 + y * w._23 + z * w._33 + w._43};
    }
    static void ExpectAt(const C3DEft& effect, const plat::D3DXVECTOR3& at, const std::string& what) {
        EXPECT_NEAR(effect.GetPosition().x, at.x, 1e-3f) << what;
        EXPECT_NEAR(effect.GetPosition().y, at.y, 1e-3f) << what;
        EXPECT_NEAR(effect.GetPosition().z, at.z, 1e-3f) << what;
    }
    static void ExpectTurnAndScale(const C3DEft& effect, plat::D3DXVECTOR3 rotation, plat::D3DXVECTOR3 scale,
                                   const std::string& what) {
        EXPECT_EQ(PlacementXyz(effect.GetRotation()), PlacementXyz(rotation)) << what;
        EXPECT_EQ(PlacementXyz(effect.GetScale()), PlacementXyz(scale)) << what;
    }

    AvatarWorld world;
    std::unique_ptr<C3DEftMgr> effects = ReadyPlacementEffects();
};

TEST_F(ItemEffectPlacing, RowsCarryTheirOffsetThroughTheBone) {
    struct Row {
        int entry;
        int32_t item;
        int handle;
        const char* bone;
        plat::D3DXVECTOR3 offset, rotation, scale;
        bool fixedHeight;
    };
    const Row rows[] = {
        {16, 1424, 16, "Bip01_L_Hand", {4.5f, 1, -1}, {0, 0, 0}, {1.5f, 1.5f, 1.5f}, false},
        {13, 7051, 13, "Bip01_Head", {3, 16.5f, 0}, {0, 0, 90}, {10, 10, 10}, false},
        {15, 7083, 15, "Bip01_Neck", {-38.5f, 13.5f, -3}, {0, 90, 0}, {11, 11, 11}, false},
        {15, 7083, 19, "Bip01_Neck", {-38.5f, -12.5f, -3}, {0, 0, 0}, {11, 11, 11}, false},
        {5, 20768, 5, "Bip01_R_Foot", {2.5f, 1, 7.5f}, {0, 0, 0}, {6, 6, 6}, false},
        {5, 20768, 22, "Bip01_L_Foot", {2.5f, 1, 7.5f}, {0, 0, 0}, {6, 6, 6}, false},
        {8, 22435, 21, "Bip01_Spine1", {10.5f, 15, -10}, {0, 90, 0}, {11, 11, 11}, false},
        {13, 7165, 13, "Bip01_Head", {0, 8.5f, 0}, {0, 0, 0}, {-1.5f, -1.5f, -1.5f}, false},
        {8, 28356, 8, "Bip01", {0, -15, 0}, {0, 0, 0}, {20, 5, 20}, false},
        {4, 27901, 4, "Bip01_R_Hand", {0, 5, 0}, {0, 0, 20}, {8, 8, 8}, false},
        {3, 20763, 3, "Bip01_R_Thigh", {3.5f, 1, 3}, {0, 0, 0}, {8, 8, 8}, false},
        {19, 102024, 19, "Bip01", {0, -32, 0}, {0, 0, 0}, {1, 1, 1}, true},
        {21, 1000308, 21, "Bip01", {1, 0, 0}, {0, 0, 0}, {15, 15, 15}, false},
    };
    for (const Row& r : rows) {
        auto avatar = Wearer();
        ASSERT_TRUE(avatar);
        Wear(*avatar, r.entry, r.item);
        avatar->Update();
        const std::string what = std::to_string(r.item) + " on handle " + std::to_string(r.handle);
        plat::D3DXVECTOR3 at = OnBone(*avatar, r.bone, r.offset.x, r.offset.y, r.offset.z);
        if (r.fixedHeight) at.y = 2.0f;
        ExpectAt(avatar->m_itemEffects[r.handle], at, what);
        ExpectTurnAndScale(avatar->m_itemEffects[r.handle], r.rotation, r.scale, what);
    }
}

TEST_F(ItemEffectPlacing, EntryChecksChainsAndThePartnerDecideWhatMoves) {
    // 7121 worn at the waist alone: its case checks the shoulder's entry, which is empty.
    auto avatar = Wearer();
    Wear(*avatar, 14, 7121);
    for (C3DEft& effect : avatar->m_itemEffects) Mark(effect);
    avatar->Update();
    for (const C3DEft& effect : avatar->m_itemEffects) EXPECT_TRUE(Marked(effect));
    // With the shoulder worn too, handle 13 follows the head.
    Wear(*avatar, 13, 7122);
    avatar->Update();
    EXPECT_FALSE(Marked(avatar->m_itemEffects[13]));

    // The knee's chain moves the shoulder's handle after the shoulder did: the higher entry stands.
    auto chained = Wearer();
    Wear(*chained, 13, 7051);
    Wear(*chained, 15, 7224);
    chained->Update();
    ExpectAt(chained->m_itemEffects[13], OnBone(*chained, "Bip01_Head", 0, -8, 0), "chained");
    EXPECT_EQ(PlacementXyz(chained->m_itemEffects[13].GetScale()), PlacementXyz({5, 5, 5}));
    // Without the knee's own entry only its own placement goes; the chain still runs.
    Wear(*chained, 15, 0);
    Wear(*chained, 14, 7224);
    Mark(chained->m_itemEffects[15]);
    chained->Update();
    EXPECT_TRUE(Marked(chained->m_itemEffects[15]));
    EXPECT_EQ(PlacementXyz(chained->m_itemEffects[13].GetScale()), PlacementXyz({5, 5, 5}));

    // The shoes' second effect shares handle 22 with the partner level's, which is placed last.
    auto partner = Wearer();
    Wear(*partner, 5, 20768);
    Wear(*partner, CAvatar::EXTRA_EFFECT_ENTRY, 5);
    partner->Update();
    const plat::D3DXVECTOR3 spine = OnBone(*partner, "Bip01_Spine", 0, 0, 0);
    ExpectAt(partner->m_itemEffects[22], {spine.x, spine.y + 10, spine.z}, "partner");
    ExpectAt(partner->m_itemEffects[5], OnBone(*partner, "Bip01_R_Foot", 2.5f, 1, 7.5f), "shoe");
}

TEST_F(ItemEffectPlacing, AMissingBoneSkipsThePlacement) {
    // The wing model's skeleton has a root and two wing bones, none of the body's others.
    SelectPack("Datas\\Avatar.bin");
    std::unique_ptr<CAvatar> avatar(MakeDemoWings());
    ASSERT_TRUE(avatar);
    Wear(*avatar, 13, 7051);
    Wear(*avatar, 21, 1000308);
    Mark(avatar->m_itemEffects[13]);
    avatar->Update();
    avatar->Update();
    EXPECT_TRUE(Marked(avatar->m_itemEffects[13]));
    ExpectAt(avatar->m_itemEffects[21], OnBone(*avatar, "Bip01", 1, 0, 0), "root bone");
}

TEST_F(ItemEffectPlacing, HandEffectsScaleWithTheEffectMode) {
    auto avatar = Wearer();
    Wear(*avatar, 4, 16424);
    for (uint32_t mode : {0u, 1u}) {
        avatar->SetupItemEffect(mode, 4, 0);
        avatar->Update();
        const float scale = mode ? 7.0f : 5.0f;
        EXPECT_EQ(PlacementXyz(avatar->m_itemEffects[4].GetScale()), PlacementXyz({scale, scale, scale}));
        EXPECT_EQ(PlacementXyz(avatar->m_itemEffects[24].GetScale()), PlacementXyz({scale, scale, scale}));
        ExpectAt(avatar->m_itemEffects[24], OnBone(*avatar, "Bip01_L_Hand", 5.1870003f, -10.011f, 1.3120003f),
                 "left hand");
    }
}

TEST_F(ItemEffectPlacing, WingEffectsRideTheWingModelsBones) {
    auto avatar = Wearer();
    Wear(*avatar, 8, 23978);
    Mark(avatar->m_itemEffects[8]);
    avatar->Update();
    EXPECT_TRUE(Marked(avatar->m_itemEffects[8])) << "no wing model, nothing moves";
    CAvatar* wings = MakeDemoWings();
    ASSERT_TRUE(wings);
    avatar->AttachWingsFollower(wings);
    avatar->Update();
    ExpectAt(avatar->m_itemEffects[8], OnBone(*wings, "Bip01", 10.5f, -8, -2), "wing 8");
    ExpectAt(avatar->m_itemEffects[21], OnBone(*wings, "Bip01", 10.5f, 10, -2), "wing 21");
    // A wing model without the named bones moves nothing; one taken off leaves no pointer behind.
    Wear(*avatar, 8, 21023);
    Mark(avatar->m_itemEffects[8]);
    avatar->Update();
    EXPECT_TRUE(Marked(avatar->m_itemEffects[8]));
    delete wings;
    EXPECT_EQ(avatar->m_pWingsFollower, nullptr);
    avatar->Update();
}

TEST_F(ItemEffectPlacing, WingEffectsFollowTheWingsPlacedInTheSameFrame) {
    auto avatar = Wearer();
    ASSERT_TRUE(avatar);
    std::unique_ptr<CAvatar> wings(MakeDemoWings());
    ASSERT_TRUE(wings);
    wings->m_nSpineAttach = 1;  // carried on the back, as the dressing pass sets it
    avatar->AttachWingsFollower(wings.get());
    Wear(*avatar, 8, 23978);
    world.Scene().GetRoot()->AttachChild(avatar.get());
    world.Frame(0);
    const plat::D3DXVECTOR3 before = avatar->m_itemEffects[8].GetPosition();
    // The wearer steps aside: its spine carries the wings somewhere new this frame, and the
    // effects riding the wings' bones must be there in the same frame, not one behind.
    avatar->SetPositionXYZ(40, 0, -25);
    world.Frame(0);
    const plat::D3DXVECTOR3 wing8 = OnBone(*wings, "Bip01", 10.5f, -8, -2);
    EXPECT_GT(std::abs(wing8.x - before.x) + std::abs(wing8.z - before.z), 30.0f) << "the wings moved";
    ExpectAt(avatar->m_itemEffects[8], wing8, "wing 8");
    ExpectAt(avatar->m_itemEffects[21], OnBone(*wings, "Bip01", 10.5f, 10, -2), "wing 21");
}

// The demo wings' row places its two glows in the upper spine's frame as a biped's bones lie
// (x up the spine, z to the front): on the demo dancer they must sit behind its back, one each
// side, above the spine bone, while it dances. The spine bone's axes turn with the spine below it
// and its children keep the figure's: the motions move the turned bone as they did before.
TEST_F(ItemEffectPlacing, TheDemoWingsGlowsSitOnTheBackOfADancer) {
    std::unique_ptr<CAvatar> dancer(MakeDemoAvatar(true));
    ASSERT_TRUE(dancer);
    Wear(*dancer, 8, 15100);
    world.Scene().GetRoot()->AttachChild(dancer.get());
    SelectPack("Datas\\Motion.bin");
    CMotionResource* dance = world.Resources().GetMotion("mrest0036.mot");
    SelectPack("Datas\\Avatar.bin");
    ASSERT_TRUE(dance);
    dancer->PlayMotion(dance, 1, 0, 0, 0, -1, -1);
    const plat::D3DXMATRIX biped(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1);
    for (int frame = 0; frame < 12; ++frame) {
        world.Frame(170);
        const std::string at = "frame " + std::to_string(frame);
        const plat::D3DXMATRIX& spine = dancer->FindAvatarBone("Bip01_Spine")->m_matWorld;
        const plat::D3DXMATRIX& upper = dancer->FindAvatarBone("Bip01_Spine1")->m_matWorld;
        const plat::D3DXMATRIX& neck = dancer->FindAvatarBone("Bip01_Neck")->m_matWorld;
        const plat::D3DXMATRIX turned = biped * spine;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(upper.m[r][c], turned.m[r][c], 1e-4f) << at << " upper spine [" << r << c << "]";
                EXPECT_NEAR(neck.m[r][c], spine.m[r][c], 1e-4f) << at << " neck [" << r << c << "]";
            }
        // Each glow from the upper spine, along the body's axes as the spine below has turned them.
        auto onBody = [&](const C3DEft& glow) {
            const plat::D3DXVECTOR3 d = glow.GetPosition() - plat::D3DXVECTOR3(upper._41, upper._42, upper._43);
            float along[3];
            for (int k = 0; k < 3; ++k) along[k] = d.x * spine.m[k][0] + d.y * spine.m[k][1] + d.z * spine.m[k][2];
            return plat::D3DXVECTOR3(along[0], along[1], along[2]);
        };
        const plat::D3DXVECTOR3 left = onBody(dancer->m_itemEffects[8]), right = onBody(dancer->m_itemEffects[21]);
        for (const plat::D3DXVECTOR3& glow : {left, right}) {
            EXPECT_GT(glow.z, 6.0f) << at << ": behind the back";
            EXPECT_GT(glow.y, 6.0f) << at << ": above the upper spine";
        }
        EXPECT_LT(left.x * right.x, -60.0f) << at << ": one on each side";
    }
    world.Scene().GetRoot()->RemoveChild(dancer.get());
}

TEST_F(ItemEffectPlacing, ArrowKeysShiftAndTurnTheirEffects) {
    ArrowKeys keys;
    auto avatar = Wearer();
    Wear(*avatar, 11, 7002);
    avatar->Update();
    ExpectAt(avatar->m_itemEffects[11], OnBone(*avatar, "Bip01_Pelvis", 0, 24.5f, 7), "before any key");
    EXPECT_EQ(PlacementXyz(avatar->m_itemEffects[11].GetRotation()), PlacementXyz({0, 0, 90}));
    keys.Press({"Left"});
    avatar->Update();
    ExpectAt(avatar->m_itemEffects[11], OnBone(*avatar, "Bip01_Pelvis", -15, -84.5f, -40), "after left");
    keys.Press({});
    avatar->Update();
    ExpectAt(avatar->m_itemEffects[11], OnBone(*avatar, "Bip01_Pelvis", -15, -84.5f, -40), "left kept");
    keys.Press({"Up", "Right"});  // the later key in the order wins
    avatar->Update();
    ExpectAt(avatar->m_itemEffects[11], OnBone(*avatar, "Bip01_Pelvis", -3, -3.5f, 7), "up and right");

    // The turn: 24027's rotation follows the angle; the coat's jolt takes the first key instead.
    auto turner = Wearer();
    Wear(*turner, 4, 24027);
    Wear(*turner, 2, 25537);
    keys.Press({});
    turner->Update();
    EXPECT_EQ(PlacementXyz(turner->m_itemEffects[4].GetRotation()), PlacementXyz({180, 279, 0}));
    ExpectAt(turner->m_itemEffects[2], OnBone(*turner, "Bip01_Spine1", -27, 0, 0), "coat at rest");
    keys.Press({"Left", "Down"});
    turner->Update();
    // The coat (entry 2) sees Left first: 90 and the jolt; the hand (entry 4) then takes Down: 0.
    ExpectAt(turner->m_itemEffects[2], OnBone(*turner, "Bip01_Spine1", -54, -2, -29), "coat jolt");
    EXPECT_EQ(PlacementXyz(turner->m_itemEffects[2].GetRotation()), PlacementXyz({0, 90, 0}));
    EXPECT_EQ(turner->m_fEffectAngle, 0.0f);
    EXPECT_EQ(PlacementXyz(turner->m_itemEffects[4].GetRotation()), PlacementXyz({180, 279, 0}));
    keys.Press({"Right"});
    turner->Update();
    keys.Press({});
    turner->Update();
    ExpectAt(turner->m_itemEffects[2], OnBone(*turner, "Bip01_Spine1", -27, -1, -11), "coat turned");
    EXPECT_EQ(PlacementXyz(turner->m_itemEffects[4].GetRotation()), PlacementXyz({180, 180, 0}));
}

TEST_F(ItemEffectPlacing, HandTrailsSpawnEveryEleventhRunOnNineSlotsInTurn) {
    auto avatar = Wearer();
    Wear(*avatar, 19, 102050);
    avatar->SetupItemEffect(1, 19, 0);
    for (int spawn = 0; spawn < 10; ++spawn) {
        for (int run = 0; run < 10; ++run) avatar->Update();
        EXPECT_EQ(avatar->m_nTrailIndex, spawn % 9) << "counting only, spawn " << spawn;
        avatar->Update();
        const int slot = spawn % 9;
        EXPECT_EQ(avatar->m_nTrailIndex, (spawn + 1) % 9);
        const C3DEft& right = avatar->m_trailA[slot];
        EXPECT_EQ(right.GetEffectId(), 736);
        ASSERT_GE(right.GetRecord(), 0);
        EXPECT_EQ(effects->GetRecord(right.GetRecord()).m_nRenderMode, 3);
        EXPECT_EQ(effects->GetRecord(right.GetRecord()).m_pFollow, avatar.get());
        ExpectAt(right, OnBone(*avatar, "Bip01_R_Hand", 0, 0, 0), "right copy");
        ExpectAt(avatar->m_trailB[slot], OnBone(*avatar, "Bip01_L_Hand", 0, 0, 0), "left copy");
        EXPECT_EQ(PlacementXyz(right.GetScale()), PlacementXyz({5, 5, 5}));
    }
    // A glow plays on the slot the trail names, and on the body.
    Wear(*avatar, 18, 102080);
    avatar->SetupItemEffect(0, 18, 0);
    avatar->Update();
    const int slot = avatar->m_nTrailIndex;
    EXPECT_EQ(avatar->m_trailA[slot].GetEffectId(), 917);
    EXPECT_EQ(avatar->m_bodyEffect.GetEffectId(), 952);
    EXPECT_EQ(effects->GetRecord(avatar->m_bodyEffect.GetRecord()).m_nRenderMode, 4);
    ExpectAt(avatar->m_bodyEffect, OnBone(*avatar, "Bip01_Spine1", 0, 0, 0), "body glow");
    avatar->RemoveAllParts();
    EXPECT_TRUE(avatar->m_bodyEffect.IsStopped());
    EXPECT_TRUE(avatar->m_trailA[slot].IsStopped());
}

TEST(ItemEffectPlacementTable, EveryCaseNamesAKnownBoneAndItsOwnHandle) {
    const std::set<std::string> bones = {"Bip01",        "Bip01_Pelvis", "Bip01_Spine1", "Bip01_Neck",
                                         "Bip01_Head",   "Bip01_L_Hand", "Bip01_R_Hand", "Bip01_R_Thigh",
                                         "Bip01_L_Foot", "Bip01_R_Foot"};
    size_t ids = 0, placements = 0;
    int32_t previousLast = 0;
    for (const ItemEffectCase& c : ItemEffectCases()) {
        ASSERT_GT(c.first, previousLast);
        previousLast = c.last;
        ids += static_cast<size_t>(c.last - c.first + 1);
        ASSERT_GE(c.placement, 0);
        ASSERT_LT(static_cast<size_t>(c.placement), CountItemEffectPlacements());
        const ItemEffectPlacement& first = GetItemEffectPlacement(c.placement);
        EXPECT_EQ(bones.count(first.bone), 1u) << c.first;
        EXPECT_LT(first.handle, CAvatar::EFFECT_ENTRIES);
        if (c.check != ItemEffectCase::NO_CHECK) {
            EXPECT_EQ(c.check, first.handle) << c.first;
        }
        placements += c.placement2 >= 0 ? 2 : 1;
        if (c.chain) {
            EXPECT_NE(FindItemEffectCase(c.chain), nullptr) << c.first;
        }
    }
    EXPECT_EQ(ids, 1694u);
    EXPECT_GT(placements, 0u);
    for (int32_t id : {0, 1423, 7002, 16424, 21023, 102027, 102080, 25537})
        EXPECT_EQ(FindItemEffectCase(id), nullptr) << id;
}

}  // namespace
