// The item mall with a full page of eight priced coats, the dressed person view, the tabs and the
// bar, drawn on the OpenGL back end (offscreen window), read back and held against a golden
// picture (GlGolden.h; LUMEN_GOLDEN_DIR writes the frame out to look at). Fails, never skips, when
// no GL context can be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GlGolden.h"
#include "GlWindowTest.h"
#include "ShopWorld.h"
#include "platform/d3d9/D3D9.h"
#include "state/shop/StateShop.h"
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

}  // namespace
