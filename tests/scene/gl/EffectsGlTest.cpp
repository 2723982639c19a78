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

std::vector<std::string> GlSample(const std::vector<uint32_t>& pixels) {
    std::vector<std::string> rows;
    for (uint32_t y = kEftGlCell / 2; y < kEftGlHeight; y += kEftGlCell) {
        std::string row;
        for (uint32_t x = kEftGlCell / 2; x < kEftGlWidth; x += kEftGlCell) {
            const uint32_t rgb = pixels[size_t{y} * kEftGlWidth + x];
            for (int shift : {20, 12, 4}) row += "0123456789ABCDEF"[(rgb >> shift) & 0xF];
        }
        rows.push_back(row);
    }
    return rows;
}

// Cells whose nibbles differ from the golden by more than one step (rasterisers round a little).
int GoldenMismatches(const std::vector<std::string>& drawn, const char* const* golden, size_t goldenRows) {
    if (drawn.size() != goldenRows) return -1;
    int off = 0;
    for (size_t y = 0; y < drawn.size(); ++y) {
        const std::string want = golden[y];
        if (want.size() != drawn[y].size()) return -1;
        for (size_t x = 0; x < want.size(); ++x)
            if (std::abs(std::stoi(drawn[y].substr(x, 1), nullptr, 16) - std::stoi(want.substr(x, 1), nullptr, 16)) > 1)
                ++off;
    }
    return off;
}

std::string GoldenDump(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += "\"" + row + "\",\n";
    return text;
}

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
        return GlSample(pixels);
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
    EXPECT_EQ(GoldenMismatches(drawn, kShowcaseGolden, std::size(kShowcaseGolden)), 0) << "drawn:\n" << GoldenDump(drawn);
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
    EXPECT_EQ(GoldenMismatches(drawn, kTrailGolden, std::size(kTrailGolden)), 0) << "drawn:\n" << GoldenDump(drawn);
}

}  // namespace
