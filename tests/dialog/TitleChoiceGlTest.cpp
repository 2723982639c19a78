// The item bag's title window for the level title card, one title picked, drawn on the GL back end
// (offscreen SDL window), read back and held against a golden picture. Fails, never skips, when no
// GL context can be made.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DialogControls.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "PlayerHand.h"
#include "UiSession.h"
#include "data/ItemCatalog.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/bag/ItemDlg.h"
#include "platform/d3d9/D3D9.h"

namespace {

constexpr uint32_t kTitleGlWidth = 800, kTitleGlHeight = 600, kTitleGlCell = 10;

const char* const kTitleGolden[] = {
#include "TitleChoiceGolden.inc"
};

class TitleChoiceOnGl : public GlWindowTest<kTitleGlWidth, kTitleGlHeight> {};

TEST_F(TitleChoiceOnGl, TheLevelTitlesWithTheLockedOnesGreyMatchTheGolden) {
    std::vector<std::string> drawn;
    {
        UiSession ui({}, m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        CPlayerMgr players;
        CItemCatalog catalog;
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        own.itemCapacity = 16;
        own.level = 30;
        players.AddPlayer(own, true, true);
        auto* bag = new CItemDlg();
        dialog_controls::RunUntilOpened(*bag, ui);
        plat::CMsg list(CItemDlg::MSG_ITEM_BAG_NTF);
        list << uint32_t{0} << uint8_t{0} << uint32_t{1} << uint16_t{5} << uint32_t{100935} << uint16_t{1} << uint8_t{0}
             << std::string("永久") << uint8_t{1} << std::string("等级称号卡") << uint16_t{1} << uint8_t{0};
        list.Clear();
        bag->OnMessage(list);
        ASSERT_TRUE(ui.DoubleClick("CabinetButton1"));
        ASSERT_TRUE(ui.ClickRow("ChooseChenghaolist", 2));
        hand::MovePointer(0, 0);  // the picture is taken with the pointer off the window
        ui.Frames(30, 20);

        CRenderSysD3D& sys = ui.Env().Sys();
        ASSERT_TRUE(sys.BeginScene());
        sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        ui.Mgr().Render();
        sys.EndScene();
        ASSERT_EQ(sys.SwapBuffers(), plat::D3D_OK);
        const std::vector<uint32_t> pixels = ReadFrontBufferRgb(sys.GetDevice(), kTitleGlWidth, kTitleGlHeight);
        ASSERT_EQ(pixels.size(), size_t{kTitleGlWidth} * kTitleGlHeight);
        WriteGoldenPicture(pixels, kTitleGlWidth, kTitleGlHeight);
        drawn = GlGoldenSample(pixels, kTitleGlWidth, kTitleGlHeight, kTitleGlCell);
        delete bag;
    }
    EXPECT_EQ(GlGoldenMismatches(drawn, kTitleGolden, std::size(kTitleGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
