// A dressed avatar with its wings and tail in an avatar view, one wearing the effect-carrying wings
// and trail bangle, and a pet with its head ornament, a pet child and an angel, drawn on the OpenGL
// back end in an offscreen window and held against golden pictures (see GlGolden.h;
// LUMEN_GOLDEN_DIR writes the frames out to look at). Fails, never skips, when no GL context can
// be made.
#include "2DControl/CtlAvtShow.h"
#include "data/PlayerInfo.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "scene/3DEftMgr.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/CompanionAvatars.h"
#include "system/CameraMgr.h"
#include "system/PackTable.h"
#include "system/RenderSysD3D.h"
#include "system/SpriteBatch.h"

#include "AvatarFixture.h"
#include "DemoDress.h"
#include "DemoEffects.h"
#include "GlGolden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kDressGlSize = 128, kDressGlCell = 8;

const char* const kDressedViewGolden[] = {
#include "DressedViewGolden.inc"
};
const char* const kCompanionsGolden[] = {
#include "CompanionsGolden.inc"
};
const char* const kWornEffectsGolden[] = {
#include "WornEffectsGolden.inc"
};

// The demo's effect pack beside the avatar packs.
std::vector<FixtureEntry> DressedGlEffectEntries() {
    std::vector<FixtureEntry> entries;
    for (const auto& [name, bytes] : DemoEffectFiles()) entries.push_back({"3DEft\\" + name, bytes});
    return entries;
}

class DressedOnGl : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world.Render().IsGl()) << plat::GlWindowError(); }
    bool Begin() {
        plat::D3DXMATRIX projection;
        plat::D3DXMatrixOrthoLH(&projection, 128, 128, 1, 1000);
        world.Render().Sys().SetProjectionTransform(&projection);
        if (!world.Render().Sys().BeginScene()) return false;
        world.Render().Sys().Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF000080, 1.0f, 0);
        return true;
    }
    std::vector<std::string> End() {
        world.Render().Sys().EndScene();
        const std::vector<uint32_t> pixels = world.Render().PresentAndRead();
        WriteGoldenPicture(pixels, kDressGlSize, kDressGlSize);
        return GlGoldenSample(pixels, kDressGlSize, kDressGlSize, kDressGlCell);
    }

    // The man of the record in a whole-window view at `yaw`, as the client's avatar views take it.
    static void ShowMan(Ctl2D::CCtlAvtShow& view, const CPlayerInfo& man, float yaw) {
        SelectPack("Datas\\Avatar.bin");
        const plat::RECT rect{0, 0, 128, 128};
        view.Create(nullptr, &rect, nullptr);
        view.SetModelOffset(0, -8, 0);
        view.SetModel(CreateAvatarFromPlayer(man, true, true, false), 1);
        view.SetYaw(yaw);
    }

    AvatarWorld world{DressedGlEffectEntries(), true, kDressGlSize, kDressGlSize};
    DemoDressScope dress;
};

TEST_F(DressedOnGl, DressedAvatarWithFollowersInAnAvatarView) {
    CSpriteBatch batch;
    SetSpriteBatch(&batch);
    batch.SetQueued(0);
    // Each model of the view is drawn through the interface cameras, as in the running client.
    CCameraMgr cameras;
    cameras.Initialize();
    {
        CPlayerInfo player;
        player.gender = 1;
        player.FillDefaultParts();
        player.wornItems[8] = demo_dress::MAN_WINGS;
        player.wornItems[11] = demo_dress::TAIL;
        Ctl2D::CCtlAvtShow view;
        // Turned to show the back: the wings spread across it and the tail out to the side.
        ShowMan(view, player, 235);
        ASSERT_TRUE(view.GetAvatar() && view.GetAvatar()->m_pWingsFollower && view.GetAvatar()->m_pTailFollower);
        view.Update();
        ASSERT_TRUE(Begin());
        view.Render();
        const std::vector<std::string> drawn = End();
        EXPECT_EQ(GlGoldenMismatches(drawn, kDressedViewGolden, std::size(kDressedViewGolden)), 0)
            << "drawn:\n" << GlGoldenDump(drawn);
    }
    SetSpriteBatch(nullptr);
}

// The effect items as the demo server dresses its players: the wings' glow on the back, the
// bangle's trail left at both hands as the arms swing. The view updates its avatar as it draws.
TEST_F(DressedOnGl, EffectWingsAndAHandTrailInAnAvatarView) {
    C3DEftMgr effects;
    effects.LoadAll();
    CSpriteBatch batch;
    SetSpriteBatch(&batch);
    batch.SetQueued(0);
    CCameraMgr cameras;
    cameras.Initialize();
    {
        CPlayerInfo player;
        player.gender = 1;
        player.FillDefaultParts();
        player.wornItems[8] = demo_dress::MAN_EFFECT_WINGS;
        player.wornItems[19] = demo_dress::MAN_TRAIL_BANGLE;
        Ctl2D::CCtlAvtShow view;
        // Turned three quarters away: the glows sit behind the shoulders, the trail at the hands.
        ShowMan(view, player, 150);
        ASSERT_NE(view.GetAvatar(), nullptr);
        view.SetMotion(3, true);
        // Past the third spawn of the trail, which comes every eleventh frame.
        for (int frame = 0; frame < 35; ++frame) {
            world.Step(40);
            view.Update();
            effects.Update();
            ASSERT_TRUE(Begin());
            view.Render();
            if (frame < 34) world.Render().Sys().EndScene();
        }
        const CAvatar& avatar = *view.GetAvatar();
        EXPECT_EQ(avatar.m_itemEffects[8].GetEffectId(), DEMO_WING_EFFECTS[0]);
        EXPECT_EQ(avatar.m_itemEffects[21].GetEffectId(), DEMO_WING_EFFECTS[0]);
        for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(avatar.m_trailB[slot].GetEffectId(), DEMO_HAND_TRAIL_EFFECT);
        const std::vector<std::string> drawn = End();
        EXPECT_EQ(GlGoldenMismatches(drawn, kWornEffectsGolden, std::size(kWornEffectsGolden)), 0)
            << "drawn:\n" << GlGoldenDump(drawn);
    }
    SetSpriteBatch(nullptr);
    effects.ReleaseAll();
}

TEST_F(DressedOnGl, PetWithOrnamentPetChildAndAngel) {
    CPetInfo pet;
    pet.petValueA = demo_dress::PET;
    pet.petStatsA[0] = demo_dress::PET_ORNAMENT;
    SelectPack("Datas\\PetAvatar.bin");
    std::unique_ptr<CAvatar> petAvatar(CreatePetAvatar(pet, true, 1));
    CPetChildInfo baby;
    baby.childId = demo_dress::BABY;
    baby.childStatsA[2] = demo_dress::BABY_COAT;
    SelectPack("Datas\\Baby\\BabyAvatar.bin");
    std::unique_ptr<CAvatar> babyAvatar(CreateBabyAvatar(baby));
    SelectPack("Datas\\Baby\\ZodiacAngel\\Avatar.bin");
    std::unique_ptr<CAvatar> angel(CreateAngelAvatar(12));
    ASSERT_TRUE(petAvatar && babyAvatar && angel && petAvatar->m_pWingsFollower);
    CSceneNode* root = world.Scene().GetRoot();
    const struct {
        CAvatar* avatar;
        float x, y;
    } placed[] = {{petAvatar.get(), -40, -40}, {babyAvatar.get(), 0, -40}, {angel.get(), 40, -10}};
    for (const auto& p : placed) {
        p.avatar->SetPositionXYZ(p.x, p.y, 0);
        p.avatar->SetRotationXYZ(0, 0.5f, 0);
        root->AttachChild(p.avatar);
    }
    world.Frame(0);
    plat::D3DXMATRIX view;
    const plat::D3DXVECTOR3 eye(0, 0, -110), at(0, 0, 0), up(0, 1, 0);
    plat::D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    world.Render().Sys().SetViewTransform(&view);
    ASSERT_TRUE(Begin());
    for (CAvatar* avatar : {petAvatar.get(), petAvatar->m_pWingsFollower, babyAvatar.get(), angel.get()}) avatar->Draw();
    const std::vector<std::string> drawn = End();
    EXPECT_EQ(GlGoldenMismatches(drawn, kCompanionsGolden, std::size(kCompanionsGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
    for (const auto& p : placed) root->RemoveChild(p.avatar);
}

}  // namespace
