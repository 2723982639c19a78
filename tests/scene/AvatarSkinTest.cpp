// Skin tones, faces and blinking on the avatar's parts, tint and picking.
#include "scene/Avatar.h"

#include "GlobalRandom.h"
#include "platform/d3d9/D3D9.h"
#include "system/MaterialOverride.h"
#include "system/MeshPart.h"
#include "system/MeshResource.h"
#include "system/ModelNode.h"
#include "system/PackTable.h"
#include "system/TextureMgr.h"

#include "AvatarFixture.h"
#include "AvatarWriter.h"
#include "ModelWriter.h"
#include "SceneFixture.h"

#include <boost/random/mersenne_twister.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace plat;

namespace {

// The texture a subset of a part shows through its override, 0 for none.
uint32_t ShownTexture(CModelNode* part, uint32_t subset) {
    if (!part) return 0;
    auto* swap = static_cast<TextureSwapOverride*>(part->FindOverride(part->m_pMesh->GetSubset(subset), MOK_TEXTURE));
    return swap ? swap->m_hTexture : 0;
}

// The handle the texture store gives a name of the avatar pack (without keeping a reference).
uint32_t TextureHandleOf(const std::string& name) {
    uint32_t handle = g_pTextureMgr->Load(name, 1, true, false);
    g_pTextureMgr->Release(handle);
    return handle;
}

// One triangle per texture name, each its own subset.
std::unique_ptr<CMeshResource> TexturedMesh(const std::vector<std::string>& textures) {
    MshPart part = TrianglePart(1);
    part.materials.clear();
    part.subsets.clear();
    part.indices.clear();
    part.points.clear();
    for (uint32_t k = 0; k < textures.size(); ++k) {
        part.materials.push_back({});
        part.materials.back().texture = textures[k];
        part.indices.insert(part.indices.end(), {0, 1, 2});
        part.subsets.push_back({k, k, 1, 0, 3, {0}});
        part.points.push_back(D3DXVECTOR3(0, 0, 1));
    }
    return ParseResource<CMeshResource>(WriteMeshFile({part}));
}

class AvatarSkins : public ::testing::Test {
protected:
    // Runs frames of 50 ms for `ms` and notes each change of the texture on subset 0 of `slot`,
    // with the time since the start.
    std::vector<std::pair<uint32_t, uint32_t>> Watch(CAvatar& avatar, int slot, uint32_t ms) {
        std::vector<std::pair<uint32_t, uint32_t>> changes;
        uint32_t last = ShownTexture(avatar.GetPart(slot), 0);
        for (uint32_t t = 50; t <= ms; t += 50) {
            world.Frame(50);
            uint32_t now = ShownTexture(avatar.GetPart(slot), 0);
            if (now != last) changes.push_back({t, now});
            last = now;
        }
        return changes;
    }

    AvatarWorld world;
};

TEST_F(AvatarSkins, SubsetsTakeTheSkinTextureOfTheirToneZeroName) {
    auto mesh = TexturedMesh({"W_Basic_Coat2 .dds", "W_Basic_Coat2.dds", "w_basic_PANTS.DDS", "other.dds"});
    auto male = TexturedMesh({"M_Basic_Pants.dds", "m_basic_coat.dds", "W_Basic_Pants.dds"});
    std::unique_ptr<CAvatar> avatar(MakeDemoAvatar(false));
    avatar->SetPartPlain(7, mesh.get(), false);
    avatar->SetFace(0, 0, 0);
    CModelNode* part = avatar->GetPart(7);
    EXPECT_EQ(ShownTexture(part, 0), TextureHandleOf("W_Basic_Coat2 .dds"));
    EXPECT_EQ(ShownTexture(part, 1), TextureHandleOf("W_Basic_Coat2.dds"));
    EXPECT_EQ(ShownTexture(part, 2), TextureHandleOf("W_Basic_Pants.dds"));
    EXPECT_EQ(ShownTexture(part, 3), 0u);
    EXPECT_NE(ShownTexture(part, 0), ShownTexture(part, 1));
    // The man's three names: his coat is the second of his list.
    avatar->ReleaseSkinTextures();
    avatar->SetPartPlain(8, male.get(), false);
    avatar->SetSkinTone(3, 1);
    EXPECT_EQ(ShownTexture(avatar->GetPart(8), 0), TextureHandleOf("M_Basic_Pants_3.dds"));
    EXPECT_EQ(ShownTexture(avatar->GetPart(8), 1), TextureHandleOf("M_Basic_Coat_3.dds"));
    EXPECT_EQ(ShownTexture(avatar->GetPart(8), 2), 0u);
    avatar->ApplySkinTextures(nullptr, 1);
}

TEST_F(AvatarSkins, ToneZeroLeavesTheMeshesOwnTextures) {
    std::unique_ptr<CAvatar> avatar(MakeDemoAvatar(true));
    avatar->SetSkinTone(2, 1);
    EXPECT_EQ(ShownTexture(avatar->GetPart(2), 0), TextureHandleOf("M_Basic_Coat_2.dds"));
    EXPECT_EQ(ShownTexture(avatar->GetPart(0), 0), TextureHandleOf("M_Basic_face_2.dds"));
    EXPECT_EQ(avatar->m_skinTextures.size(), 3u);
    avatar->SetSkinTone(0, 1);
    for (int slot = 0; slot < AVATAR_DEMO_PARTS; ++slot) EXPECT_EQ(avatar->GetPart(slot)->GetOverrideCount(), 0u);
    EXPECT_TRUE(avatar->m_skinTextures.empty());
}

TEST_F(AvatarSkins, TheFaceBlinksAfterFourSecondsThenEveryThreeToFour) {
    std::unique_ptr<CAvatar> avatar(MakeDemoAvatar(true));
    world.Scene().GetRoot()->AttachChild(avatar.get());
    // The game generator from its start-up state: the second cycle's delay is its first draw.
    ResetGlobalRandom();
    boost::random::mt11213b generator;
    const uint32_t drawnDelay = 3000 + (static_cast<uint32_t>(generator()) >> 1) % 1000;
    avatar->StartBlink(1, 0);
    const uint32_t open = TextureHandleOf("M_Basic_face.dds"), half = TextureHandleOf("M_Blink_0_0.dds"), shut = TextureHandleOf("M_Blink_0_1.dds");
    const auto changes = Watch(*avatar, 0, 20000);
    ASSERT_GE(changes.size(), 6u);
    const std::vector<std::pair<uint32_t, uint32_t>> first = {{4000, open}, {5000, half}, {5100, shut}, {5150, open}};
    EXPECT_EQ(std::vector(changes.begin(), changes.begin() + 4), first);
    // The open face is shown again after 3000 to 3999 ms, then the eyes close 1000 ms later.
    EXPECT_EQ(changes[4].second, half);
    EXPECT_GE(changes[4].first - 5150, 4000u);
    EXPECT_LT(changes[4].first - 5150, 5050u);
    EXPECT_EQ(changes[5].first - changes[4].first, 100u);
    // Frames are 50 ms long: the open face shows until the first frame at or after the delay.
    EXPECT_EQ(changes[4].first, 5150 + (drawnDelay + 49) / 50 * 50 + 1000);

    // Switching a custom blink off stops blinking until the next start.
    avatar->SetCustomBlink(false);
    EXPECT_TRUE(Watch(*avatar, 0, 10000).empty());
}

TEST_F(AvatarSkins, ACustomBlinkRunsItsOwnTexturesOnTheExpressionPart) {
    std::unique_ptr<CAvatar> avatar(MakeDemoAvatar(false));
    world.Scene().GetRoot()->AttachChild(avatar.get());
    CMeshResource* face = world.Resources().GetMesh(AvatarPartFile(0, false));
    avatar->SetPartPlain(6, face, false);
    world.Resources().Release(face);
    avatar->ClearBlinkLists();
    avatar->AddCustomBlinkTexture("W_Blink_2_0.dds");
    avatar->AddCustomBlinkTexture("missing.dds");  // skipped
    avatar->AddCustomBlinkTexture("W_Blink_2_1.dds");
    avatar->AddCustomBlinkDelays(32581);
    avatar->SetCustomBlink(true);
    avatar->StartBlink(0, 2);
    EXPECT_EQ(avatar->m_blinkDelays, (std::vector<int32_t>{4000, 500, 500}));
    ASSERT_EQ(avatar->m_customBlinkTextures.size(), 3u);
    EXPECT_EQ(avatar->m_customBlinkTextures[2], avatar->m_customBlinkTextures[0]);
    const uint32_t a = TextureHandleOf("W_Blink_2_0.dds"), b = TextureHandleOf("W_Blink_2_1.dds");
    const auto changes = Watch(*avatar, 6, 5000);
    EXPECT_EQ(changes, (std::vector<std::pair<uint32_t, uint32_t>>{{4000, a}, {4500, b}, {5000, a}}));
    EXPECT_EQ(ShownTexture(avatar->GetPart(0), 0), 0u);  // the face itself keeps its own texture

    // Without the expression part the sequence still runs, showing nothing.
    avatar->SetPartPlain(6, nullptr, false);
    avatar->m_blinkDelays[0] = 1000;
    Watch(*avatar, 6, 1200);
    EXPECT_EQ(avatar->m_nBlinkStep, 1u);
    EXPECT_EQ(ShownTexture(avatar->GetPart(0), 0), 0u);
}

TEST_F(AvatarSkins, FaceItemsAddTheirOwnBlinkDelays) {
    const std::pair<int32_t, std::vector<int32_t>> rows[] = {
        {31636, {2000, 2000}},   {32579, {100, 100, 1000, 1000}}, {32581, {500, 500, 2000}},
        {32774, {1000, 1500}},   {32997, {2000, 1000, 50}},       {32998, {2000, 100}},
        {33229, {200, 100, 1000, 200}}, {32583, {}}, {0, {}},
    };
    std::unique_ptr<CAvatar> avatar(MakeDemoAvatar(false));
    for (const auto& [id, delays] : rows) {
        avatar->m_customBlinkDelays.clear();
        avatar->AddCustomBlinkDelays(id);
        EXPECT_EQ(avatar->m_customBlinkDelays, delays) << id;
    }
}

TEST_F(AvatarSkins, TintGoesOnEveryPartAndComesOffAgain) {
    std::unique_ptr<CAvatar> avatar(MakeDemoAvatar(true));
    avatar->SetTint(0x80FF0000);
    avatar->SetTint(0x8000FF00);
    for (int slot = 0; slot < AVATAR_DEMO_PARTS; ++slot) {
        CModelNode* part = avatar->GetPart(slot);
        auto* tint = static_cast<ColourOverride*>(part->FindOverride(part->m_pMesh->GetSubset(0), MOK_COLOUR));
        ASSERT_NE(tint, nullptr) << slot;
        EXPECT_EQ(tint->m_nColour, 0x8000FF00u);
        EXPECT_EQ(part->GetOverrideCount(), 1u);
    }
    avatar->ClearTint();
    for (int slot = 0; slot < AVATAR_DEMO_PARTS; ++slot) EXPECT_EQ(avatar->GetPart(slot)->GetOverrideCount(), 0u);
}

TEST_F(AvatarSkins, APointPicksTheAvatarOnlyWhereAPartIs) {
    D3DXMATRIX view = IdentityMatrix(), projection;
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 800.0f / 600.0f, 1, 100);
    world.Render().Device()->SetTransform(D3DTS_VIEW, &view);
    world.Render().Device()->SetTransform(D3DTS_PROJECTION, &projection);
    std::unique_ptr<CAvatar> avatar(MakeDemoAvatar(true));
    world.Scene().GetRoot()->AttachChild(avatar.get());
    // The man's head (its box 64.8 above his feet) right in front of the eye.
    avatar->SetPositionXYZ(0, -64.8f, 30);
    world.Frame(0);
    EXPECT_TRUE(avatar->HitTest(400, 300));
    EXPECT_FALSE(avatar->HitTest(10, 10));
    avatar->RemoveAllParts();
    EXPECT_FALSE(avatar->HitTest(400, 300));
}

}  // namespace
