// The demo's effects drawn on the OpenGL back end in an offscreen window and held against golden
// pictures: one effect of a textured quad, a ring and a mesh element, and a bone trail. Fails,
// never skips, when no GL context can be made.
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "scene/3DEft.h"
#include "scene/3DEftMgr.h"
#include "scene/BoneTrail.h"
#include "system/PackTable.h"
#include "system/RenderSysD3D.h"
#include "system/Resource.h"

#include "DemoEffects.h"
#include "EftFixture.h"
#include "GameFolder.h"
#include "GlGolden.h"
#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kEftGlWidth = 160, kEftGlHeight = 120, kEftGlCell = 8;

// One row per 8 x 8 cell row, sampled at each cell's centre: three hex digits per cell, the top
// nibbles of red, green and blue.
const char* const kShowcaseGolden[] = {
#include "ShowcaseGolden.inc"
};
const char* const kTrailGolden[] = {
#include "TrailGolden.inc"
};

// The demo's effect pack on disk in a game folder, loaded by the effect manager on the GL device.
class EffectsOnGl : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_render.IsGl()) << plat::GlWindowError();
        for (auto [name, bytes] : DemoEffectFiles()) {
            std::replace(name.begin(), name.end(), '\\', '/');
            m_folder.WriteFile("Datas/3DEft/" + name, bytes);
        }
        m_world.Mgr().LoadAll();
        plat::D3DXMATRIX view, projection;
        const plat::D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
        plat::D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        plat::D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 4.0f / 3, 1, 100);
        m_render.Sys().SetViewTransform(&view);
        m_render.Sys().SetProjectionTransform(&projection);
    }
    void TearDown() override {
        m_world.Mgr().ReleaseAll();
        m_resources.ReleaseAll();
        ResetPack();
    }
    bool BeginFrame() {
        if (!m_render.Sys().BeginScene()) return false;
        m_render.Sys().Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
        return true;
    }
    std::vector<std::string> EndFrame() {
        m_render.Sys().EndScene();
        const std::vector<uint32_t> pixels = m_render.PresentAndRead();
        if (pixels.size() != size_t{kEftGlWidth} * kEftGlHeight) return {};
        WriteGoldenPicture(pixels, kEftGlWidth, kEftGlHeight);
        return GlGoldenSample(pixels, kEftGlWidth, kEftGlHeight, kEftGlCell);
    }

    TestRenderSys m_render{kEftGlWidth, kEftGlHeight, true};
    GameFolder m_folder;
    CResourceMgr m_resources;
    EffectWorld m_world;
};

TEST_F(EffectsOnGl, QuadRingAndMeshOfOneEffect) {
    ASSERT_EQ(m_world.Mgr().GetLib().GetMeshCount(), 1);
    ASSERT_NE(m_world.Mgr().GetLib().GetMesh(0)->entity, nullptr);
    ASSERT_NE(m_world.Mgr().GetLib().GetTexture(DEMO_GLOW_TEXTURE), 0u);
    C3DEft effect;
    effect.Play(DEMO_SHOWCASE_EFFECT, 2, 0);
    m_world.Ticks(1);
    ASSERT_EQ(m_world.Mgr().GetLiveCount(), 3);
    ASSERT_TRUE(BeginFrame());
    m_world.Mgr().Render(0, nullptr);
    const std::vector<std::string> drawn = EndFrame();
    EXPECT_EQ(GlGoldenMismatches(drawn, kShowcaseGolden, std::size(kShowcaseGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
    effect.Stop();
}

TEST_F(EffectsOnGl, BoneTrailSweepingAnArc) {
    const uint32_t ribbon = m_world.Mgr().GetLib().GetTexture(DEMO_RIBBON_TEXTURE);
    ASSERT_NE(ribbon, 0u);
    CBoneTrail trail;
    trail.Init(12, ribbon, 0xFFFFFFFF);
    for (int k = 0; k < 24; ++k) {
        const float angle = 0.13f * static_cast<float>(k);
        const float a[3] = {1.5f * std::cos(angle), 1.5f * std::sin(angle) - 1, 0};
        const float b[3] = {3.5f * std::cos(angle), 3.5f * std::sin(angle) - 1, 0};
        trail.Shift();
        trail.SetHead(nullptr, a, b);
    }
    ASSERT_TRUE(BeginFrame());
    trail.Draw(m_render.Device());
    ASSERT_TRUE(trail.IsDrawn());
    const std::vector<std::string> drawn = EndFrame();
    EXPECT_EQ(GlGoldenMismatches(drawn, kTrailGolden, std::size(kTrailGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
