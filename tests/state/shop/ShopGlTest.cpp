// The item mall with a full page of eight priced coats, the dressed person view, the tabs and the
// bar, drawn on the OpenGL back end (offscreen window), read back and held against a golden
// picture (GlGolden.h; LUMEN_GOLDEN_DIR writes the frame out to look at); and the mall's back
// screen from the demo's pictures. Fails, never skips, when no GL context can be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BackgroundMgr.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "ShopWorld.h"
#include "platform/d3d9/D3D9.h"
#include "state/shop/StateShop.h"
#include "VogUIMgr.h"
#include "system/RenderSysD3D.h"

namespace {

constexpr uint32_t kShopGlWidth = 800, kShopGlHeight = 600, kShopGlCell = 10;

const char* const kShopGolden[] = {
#include "ShopGolden.inc"
};

class ShopOnGl : public GlWindowTest<kShopGlWidth, kShopGlHeight> {};

TEST_F(ShopOnGl, AFullPageOfCoatsMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        ShopWorld world(m_window);
        ASSERT_FALSE(world.Ui().Env().Device().IsNullBackend());
        ASSERT_TRUE(world.EnterOnAFullPage());
        CRenderSysD3D& sys = world.Ui().Env().Sys();
        ASSERT_TRUE(sys.BeginScene());
        sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        world.Ui().Mgr().Render();
        sys.EndScene();
        ASSERT_EQ(sys.SwapBuffers(), plat::D3D_OK);
        const std::vector<uint32_t> pixels = ReadFrontBufferRgb(sys.GetDevice(), kShopGlWidth, kShopGlHeight);
        ASSERT_EQ(pixels.size(), size_t{kShopGlWidth} * kShopGlHeight);
        WriteGoldenPicture(pixels, kShopGlWidth, kShopGlHeight);
        drawn = GlGoldenSample(pixels, kShopGlWidth, kShopGlHeight, kShopGlCell);
    }
    EXPECT_EQ(GlGoldenMismatches(drawn, kShopGolden, std::size(kShopGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

// The background manager builds the mall's back screen from the demo's set, drawn behind the mall
// as in the running client's frame; a window shows its picture at the picture's own size, so a
// small picture left the mall on black but for a corner.
TEST_F(ShopOnGl, TheMallsBackScreenCoversTheWholeScreen) {
    std::vector<uint32_t> pixels;
    {
        ShopWorld world(m_window);
        ASSERT_TRUE(world.EnterOnAFullPage());
        CBackgroundMgr backgrounds;
        backgrounds.Initialize();
        backgrounds.Request(14);
        backgrounds.Apply();
        ASSERT_EQ(backgrounds.GetCurrentId(), 14);
        world.Ui().Frames(2);
        CRenderSysD3D& sys = world.Ui().Env().Sys();
        ASSERT_TRUE(sys.BeginScene());
        sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        // The frame's order: the back screen, then the mall's screen over it.
        world.Ui().Mgr().RenderBackLayer();
        world.Ui().Mgr().Render();
        sys.EndScene();
        ASSERT_EQ(sys.SwapBuffers(), plat::D3D_OK);
        pixels = ReadFrontBufferRgb(sys.GetDevice(), kShopGlWidth, kShopGlHeight);
        WriteGoldenPicture(pixels, kShopGlWidth, kShopGlHeight);
        backgrounds.Release();
    }
    ASSERT_EQ(pixels.size(), size_t{kShopGlWidth} * kShopGlHeight);
    // Spots the mall's screen leaves open, from the corners to the middle of the page.
    const struct {
        uint32_t x, y;
    } spots[] = {{150, 150}, {kShopGlWidth - 1, 0}, {0, kShopGlHeight - 1}, {100, 550},
                 {400, 570}, {kShopGlWidth - 1, kShopGlHeight - 1}};
    const uint32_t backdrop = pixels[size_t{spots[0].y} * kShopGlWidth + spots[0].x];
    EXPECT_NE(backdrop, 0u);  // the frame was cleared to black
    for (const auto& spot : spots)
        EXPECT_EQ(pixels[size_t{spot.y} * kShopGlWidth + spot.x], backdrop) << spot.x << "," << spot.y;
}

}  // namespace
