// The demo's scenes drawn on the OpenGL back end in an offscreen window and held against golden
// pictures: the generated stage as the scene viewer shows it, and the community hall. Fails,
// never skips, when no GL context can be made.
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "scene/Scene.h"
#include "state/dev/StateSceneViewer.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/EntityNode.h"
#include "system/FreeCamera.h"
#include "system/SceneMgr.h"

#include "DemoScenes.h"
#include "GlGolden.h"
#include "SceneWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSceneGlWidth = 160, kSceneGlHeight = 120, kSceneGlCell = 8;
constexpr uint32_t kSceneGlClear = 0x000000;

// One row per 8 x 8 cell row (GlGolden.h).
const char* const kStageGolden[] = {
#include "StageGolden.inc"
};
const char* const kHallGolden[] = {
#include "HallGolden.inc"
};

std::vector<std::string> SceneGlSample(const std::vector<uint32_t>& pixels) {
    return GlGoldenSample(pixels, kSceneGlWidth, kSceneGlHeight, kSceneGlCell);
}

TEST(ScenesOnGl, TheGeneratedStageThroughTheSceneViewer) {
    DemoSceneWorld world(true, kSceneGlWidth, kSceneGlHeight);
    ASSERT_TRUE(world.Render().IsGl()) << plat::GlWindowError();
    CStateSceneViewer::s_fAngle = 0;
    CStateSceneViewer::s_fZoom = 1;
    CStateSceneViewer::s_fOffset1 = CStateSceneViewer::s_fOffset2 = 0;
    auto viewer = std::make_unique<CStateSceneViewer>();
    viewer->Initialize();
    ASSERT_NE(viewer->GetModel(), nullptr);
    // The viewer's own camera, as the frame applies it.
    world.Frame(20);
    world.Cameras().Update();
    const std::vector<std::string> drawn = SceneGlSample(world.DrawAndRead(kSceneGlClear));
    const int off = GlGoldenMismatches(drawn, kStageGolden, std::size(kStageGolden));
    EXPECT_EQ(off, 0) << GlGoldenDump(drawn);
    viewer.reset();
}

TEST(ScenesOnGl, TheCommunityHall) {
    DemoSceneWorld world(true, kSceneGlWidth, kSceneGlHeight);
    ASSERT_TRUE(world.Render().IsGl()) << plat::GlWindowError();
    ResetSceneAnimationState();
    auto hall = std::make_unique<CScene>(49);
    world.Scene().GetRoot()->AttachChild(hall->GetRootNode());
    // The square a second after it was built, the mouse resting on the third building behind.
    hall->SetHoveredObject(10);
    for (int k = 0; k < 50; ++k) {
        world.Frame(20);
        hall->Update();
    }
    const DemoView view = DemoHallView();
    world.Look(view.eye, view.at);
    const std::vector<std::string> drawn = SceneGlSample(world.DrawAndRead(kSceneGlClear));
    const int off = GlGoldenMismatches(drawn, kHallGolden, std::size(kHallGolden));
    EXPECT_EQ(off, 0) << GlGoldenDump(drawn);
    hall.reset();
}

}  // namespace
