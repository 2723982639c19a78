/*
 * Checks the tap offsets and target release of the blur, and when and where a lens flare is drawn.
 * The flare depends on the camera's view and on the time source, so its fixture sets up both
 * before a test moves the flare.
 */
#include "system/PostEffects.h"

#include "platform/core/Time.h"
#include "platform/d3d9/D3D9.h"
#include "system/CameraMgr.h"
#include "system/TextureMgr.h"

#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace plat;

namespace {

TEST(GaussianBlur, TapsAreOddAndAtMostSeven) {
    TestRenderSys render;
    struct Case {
        uint32_t taps, expected;
    } cases[] = {{2, 3}, {3, 3}, {8, 7}, {9, 7}, {7, 7}};
    int32_t textures = g_pTextureMgr->GetCount();
    for (const Case& c : cases) {
        CGaussianBlur blur(128, c.taps, 0);
        EXPECT_EQ(blur.m_nTaps, c.expected) << c.taps;
        EXPECT_EQ(blur.m_bReady, 1);
        EXPECT_EQ(g_pGaussianBlur, &blur);
        ASSERT_EQ(blur.m_horizontalOffsets.size(), c.expected);
        // Offsets are centred on the pixel and divided by the size: 7 taps run from -3/128 to
        // 3/128.
        EXPECT_EQ(blur.m_horizontalOffsets.front().x, -float(c.expected / 2) / 128);
        EXPECT_EQ(blur.m_verticalOffsets.back().y, float(c.expected / 2) / 128);
        EXPECT_EQ(blur.m_horizontalOffsets.back().y, 0);
        EXPECT_NE(blur.m_hPictureA, 0u);
        EXPECT_EQ(blur.m_nBackWidth, 800u);
    }
    EXPECT_EQ(g_pTextureMgr->GetCount(), textures);  // both targets released again
    EXPECT_EQ(g_pGaussianBlur, nullptr);
}

class LensFlare : public ::testing::Test {
protected:
    void SetUp() override {
        SetTimeSource(clock.AsSource());
        eye.InitLookAt(D3DXVECTOR3(0, 0, -100), D3DXVECTOR3(0, 0, 0));
        eye.m_nDuration = 0xFFFFFFFF;
        cameras.ChangeCamera(&eye);
        cameras.Update();
        // The flare was constructed before the manual clock was installed, so its start is moved
        // to the clock's time.
        flare.m_nStartTime = clock.Now();
    }
    // The clock is a member, so the source is reset before it is destroyed.
    void TearDown() override { SetTimeSource(nullptr); }

    ManualClock clock{5000};
    TestRenderSys render;
    CCameraMgr cameras;
    CCamera eye;
    CLensFlare flare;
};

TEST_F(LensFlare, OnTheLineOfSightOrPastFortyDegreesDrawsNothing) {
    flare.SetPositionXYZ(0, 0, 50);  // angle 0
    EXPECT_FALSE(flare.IsVisible());
    float t40 = std::tan(40 * D3DX_PI / 180);
    flare.SetPositionXYZ(100 * t40, 0, 0);  // 40 degrees off the axis
    EXPECT_FALSE(flare.IsVisible());
    flare.SetPositionXYZ(100 * std::tan(39 * D3DX_PI / 180), 0, 0);
    EXPECT_TRUE(flare.IsVisible());
    clock.Advance(10001);  // past the period
    EXPECT_FALSE(flare.IsVisible());
}

TEST_F(LensFlare, NearTheCentreFullIntensityAndDoubleScale) {
    flare.SetPositionXYZ(0.5f, 0, 0);  // a third of a degree off the line of sight
    float x, y, intensity, scale;
    ASSERT_TRUE(flare.Place(&x, &y, &intensity, &scale));
    // The slope 0.5 / 100 moves the flare 3.6 pixels from the middle at 400, about 724 pixels per
    // unit of slope.
    EXPECT_NEAR(x, 403.6, 0.1);
    EXPECT_NEAR(y, 300, 0.1);
    EXPECT_EQ(intensity, 1);  // about 62 before the limit
    EXPECT_NEAR(scale, 1.964, 0.001);
    DeviceStats before = render.Device()->GetStats();
    flare.Draw();
    EXPECT_EQ(render.Device()->GetStats().drawCalls, before.drawCalls + 19);
    const auto& v = flare.GetLastVertices();
    // 19 elements of 4 vertices each, so element 1 starts at index 4.
    ASSERT_EQ(v.size(), 76u);
    // Every element gathers at the centre; element 1 keeps its colour at full intensity.
    EXPECT_NEAR(v[4].x, 403.6 - 120, 0.1);
    EXPECT_EQ(v[4].color, 0xC0FFA0C0u);
    EXPECT_EQ(v[6].v, 0.125f);
}

TEST_F(LensFlare, OffTheScreenNothingIsDrawn) {
    flare.SetPositionXYZ(60, 0, 0);  // screen x about 834, inside the 40 degrees
    // Visibility looks at angle and time, not at the screen edge. Place is what rejects x = 834 on
    // a screen 800 wide.
    EXPECT_TRUE(flare.IsVisible());
    float x, y, intensity, scale;
    EXPECT_FALSE(flare.Place(&x, &y, &intensity, &scale));
    DeviceStats before = render.Device()->GetStats();
    flare.Draw();
    EXPECT_EQ(render.Device()->GetStats().drawCalls, before.drawCalls);
}

}  // namespace
