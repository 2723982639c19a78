// Six dancers dancing the demo routine with their hand trails on the generated stage, drawn on
// the OpenGL back end in an offscreen window and held against a golden picture (GlGolden.h;
// LUMEN_GOLDEN_DIR writes the frame out). Fails, never skips, when no GL context can be made.
#include "DanceRoutine.h"
#include "data/RoomInfo.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "scene/3DEftMgr.h"
#include "scene/Avatar.h"
#include "scene/Dancer.h"
#include "scene/MotionLib.h"
#include "scene/Scene.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/EntityNode.h"
#include "system/RenderSysD3D.h"
#include "system/SceneMgr.h"

#include "DancerFixture.h"
#include "DemoDancers.h"
#include "DemoEffects.h"
#include "DemoScenes.h"
#include "GlGolden.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Sets up a stage and six dancers, runs them for a fixed number of frames and compares one drawn
// picture with stored samples. The effects are loaded first because the trails need their ribbon
// texture; each dancer then gets its place, bones, trails and routine before the first frame. The
// scene graph draws the stage and the dancers, while the trails are drawn by a call of their own
// inside the same BeginScene and EndScene.
constexpr uint32_t kDancersGlWidth = 160, kDancersGlHeight = 120, kDancersGlCell = 8;

const char* const kDancersGolden[] = {
#include "DancersGolden.inc"
};

std::vector<FixtureEntry> DancersGlEntries() {
    std::vector<FixtureEntry> entries;
    for (const auto& [name, bytes] : DemoScenePackFiles()) entries.push_back({name, bytes});
    // Effect files get their folder in front of the name, while scene and dancer files go in under
    // the names they already have.
    for (const auto& [name, bytes] : DemoEffectFiles()) entries.push_back({"3DEft\\" + name, bytes});
    for (const auto& [name, bytes] : DemoDancerPackFiles()) entries.push_back({name, bytes});
    return entries;
}

TEST(DancersOnGl, SixDancersWithTrailsOnTheStage) {
    DancerWorld world(DancersGlEntries(), true, kDancersGlWidth, kDancersGlHeight);
    ASSERT_TRUE(world.Avatars().Render().IsGl()) << plat::GlWindowError();
    // Has to come before GetTexture, or the ribbon texture asked for next would not be there.
    world.Effects().LoadAll();
    const uint32_t ribbon = world.Effects().GetLib().GetTexture(DEMO_RIBBON_TEXTURE);
    ASSERT_NE(ribbon, 0u);
    CMotionLib motions;
    world.Room().sceneId = 1;
    auto stage = std::make_unique<CScene>(1);
    CSceneNode* root = world.Avatars().Scene().GetRoot();
    root->AttachChild(stage->GetRootNode());

    std::vector<std::unique_ptr<CDancer>> dancers;
    // Two rows of three: dancers 0 to 2 stand at x -80, 0 and 80 with z 30, dancers 3 to 5 at x
    // -40, 40 and 120 with z 110. The back row is shifted by 40 so that it shows through the gaps
    // of the front one.
    for (int k = 0; k < 6; ++k) {
        auto dancer = world.MakeDancer(k % 2 == 1);
        ASSERT_NE(dancer->avatar, nullptr);
        dancer->stageOffset =
            plat::D3DXVECTOR3(static_cast<float>(k % 3) * 80 - (k < 3 ? 80.0f : 40.0f), 0, k < 3 ? 30.0f : 110.0f);
        dancer->SetFacing(2);
        dancer->FindBones();
        dancer->InitHandTrails(ribbon, 0);
        CDanceRoutine* routine = dancer->LoadRoutine(1, static_cast<uint8_t>(k));
        ASSERT_TRUE(routine && routine->GetSegmentCount() > 0);
        dancer->SetRoutine(routine->GetSegment(0), DEMO_DANCE_SEGMENT_SECONDS);
        dancer->StepRoutine();
        dancers.push_back(std::move(dancer));
    }
    // 32 samples of the ribbons (one each 26 ms at the steps' 30 frames a second) before they draw.
    for (int frame = 0; frame < 90; ++frame) {
        world.Frame(20);
        stage->Update();
        for (auto& dancer : dancers) {
            dancer->PlayIdle(0);
            dancer->Update();
            dancer->UpdateHandTrails();
            dancer->UpdateEffects();
        }
    }

    CCameraMgr cameras;
    CCamera camera;
    camera.InitLookAt(plat::D3DXVECTOR3(0, 120, -230), plat::D3DXVECTOR3(0, 40, 120));
    cameras.ChangeCamera(&camera);
    // Comes after ChangeCamera, so that the view and projection read below are those of this
    // camera.
    cameras.Update();
    CRenderSysD3D& render = world.Avatars().Render().Sys();
    ASSERT_TRUE(render.BeginScene());
    render.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    render.SetViewTransform(&cameras.GetView());
    render.SetProjectionTransform(&cameras.GetProjection());
    world.Avatars().Scene().Render();
    for (auto& dancer : dancers) {
        // A hidden trail would leave the picture without its ribbon, so the flag and IsDrawn are
        // checked for each dancer and name the cause before the picture comparison does.
        EXPECT_EQ(dancer->trailsHidden, 0);
        dancer->DrawHandTrails(world.Avatars().Render().Device());
        EXPECT_TRUE(dancer->leftTrail.IsDrawn());
    }
    render.EndScene();
    const std::vector<uint32_t> pixels = world.Avatars().Render().PresentAndRead();
    WriteGoldenPicture(pixels, kDancersGlWidth, kDancersGlHeight);
    // The picture is a whole number of cells in both directions: 160 / 8 = 20 across and 120 / 8 =
    // 15 down.
    const std::vector<std::string> drawn = GlGoldenSample(pixels, kDancersGlWidth, kDancersGlHeight, kDancersGlCell);
    EXPECT_EQ(GlGoldenMismatches(drawn, kDancersGolden, std::size(kDancersGolden)), 0) << GlGoldenDump(drawn);

    // The dancers go first, then the stage is detached and destroyed; the motions are released
    // last, when no dancer is left to play one.
    dancers.clear();
    root->RemoveChild(stage->GetRootNode());
    stage.reset();
    motions.ReleaseAll();
}

}  // namespace
