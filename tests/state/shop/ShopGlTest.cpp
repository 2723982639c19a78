// The item mall with a full page of eight priced coats, the dressed person view, the tabs and the
// bar, drawn on the OpenGL back end (offscreen window), read back and held against a golden
// picture (GlGolden.h; LUMEN_GOLDEN_DIR writes the frame out to look at); and the mall's back
// screen from the demo's pictures. Fails, never skips, when no GL context can be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "ControlLookup.h"
#include "BackgroundMgr.h"
#include "DemoDress.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "ShopWorld.h"
#include "platform/d3d9/D3D9.h"
#include "scene/DressTable.h"
#include "state/shop/ShopOutfit.h"
#include "state/shop/StateShop.h"
#include "VogUIMgr.h"
#include "system/RenderSysD3D.h"

namespace {

constexpr uint32_t kShopGlWidth = 800, kShopGlHeight = 600, kShopGlCell = 10;

const char* const kShopGolden[] = {
#include "ShopGolden.inc"
};

const char* const kShopOnePieceGolden[] = {
#include "ShopOnePieceGolden.inc"
};

// The mall's frame as the running client draws it, sampled for a golden.
std::vector<std::string> ShopGlFrame(ShopWorld& world) {
    CRenderSysD3D& sys = world.Ui().Env().Sys();
    if (!sys.BeginScene()) return {};
    sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
    world.Ui().Mgr().Render();
    sys.EndScene();
    if (sys.SwapBuffers() != plat::D3D_OK) return {};
    const std::vector<uint32_t> pixels = ReadFrontBufferRgb(sys.GetDevice(), kShopGlWidth, kShopGlHeight);
    if (pixels.size() != size_t{kShopGlWidth} * kShopGlHeight) return {};
    WriteGoldenPicture(pixels, kShopGlWidth, kShopGlHeight);
    return GlGoldenSample(pixels, kShopGlWidth, kShopGlHeight, kShopGlCell);
}

class ShopOnGl : public GlWindowTest<kShopGlWidth, kShopGlHeight> {};

TEST_F(ShopOnGl, AFullPageOfCoatsMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        ShopWorld world(m_window);
        ASSERT_FALSE(world.Ui().Env().Device().IsNullBackend());
        ASSERT_TRUE(world.EnterOnAFullPage());
        drawn = ShopGlFrame(world);
        ASSERT_FALSE(drawn.empty());
    }
    EXPECT_EQ(GlGoldenMismatches(drawn, kShopGolden, std::size(kShopGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

// A one-piece tried on the mannequin from its cell of the page, as the player does: its dress
// takes the upper slot and empties the lower one. The frame is taken once the pointer has left
// the cell.
TEST_F(ShopOnGl, AOnePieceTriedOnTheMannequinMatchesTheGolden) {
    ShopWorldExtras extras;
    extras.rows = {{.recordId = 901, .itemId = demo_dress::MAN_ONE_PIECE, .name = "连衣裙", .currency = 1, .price = 900}};
    extras.categories = {{demo_dress::MAN_ONE_PIECE, 2}};
    std::vector<std::string> drawn;
    {
        ShopWorld world(m_window, extras);
        ASSERT_TRUE(world.EnterOnAFullPage());
        Ctl2D::CCtlAvtShow* view = world.Shop()->GetCurrentView();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetAvatar(), nullptr);
        ASSERT_EQ(GetDressTable()[demo_dress::MAN_ONE_PIECE].slot, 50);
        auto* name = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("namenormal_2"));
        ASSERT_NE(name, nullptr);
        ASSERT_EQ(name->GetText(), "连衣裙");
        ASSERT_TRUE(world.Ui().Click("fitnormal_2"));
        const shop::CShopOutfit& outfit = world.Shop()->GetOutfit();
        EXPECT_TRUE(outfit.OnePiece(1));
        EXPECT_EQ(outfit.Worn(1)[2], demo_dress::MAN_ONE_PIECE);
        EXPECT_EQ(outfit.BuyAll()[2], 901u);
        // The pointer leaves the cell, whose view shrinks back from its hover zoom.
        ASSERT_TRUE(world.Ui().PointAt("lblTitle"));
        const Ctl2D::CCtlAvtShow* cellView = world.Shop()->GridCell(1).view;
        for (int i = 0; i < 30 && cellView->m_fScaleX > 1.0f; ++i) world.Ui().Frame();
        ASSERT_FLOAT_EQ(cellView->m_fScaleX, 1.0f);
        world.Ui().Frames(2);
        drawn = ShopGlFrame(world);
        ASSERT_FALSE(drawn.empty());
    }
    EXPECT_EQ(GlGoldenMismatches(drawn, kShopOnePieceGolden, std::size(kShopOnePieceGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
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
