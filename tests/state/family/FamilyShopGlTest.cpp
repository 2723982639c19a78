// The family shop as the demo folder packs it (its layout, its "FamilyShop\" set and the items'
// small pictures) with the demo catalogue and the demo server's answers to its opening requests:
// the message boards with the owned ones marked, and the pay window of the third board open. Drawn
// on the GL back end, read back and held against a golden picture. Fails, never skips, when no GL
// context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "DemoFamily.h"
#include "DemoFamilyShop.h"
#include "DialogControls.h"
#include "FamilyShopLayouts.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "TempFolder.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "platform/d3d9/D3D9.h"
#include "state/family/StateFamilyShop.h"
#include "store/FamilyShopData.h"
#include "system/UIPicMngr.h"

namespace {

constexpr uint32_t kShopGlW = 800, kShopGlH = 600, kShopGlCell = 10;

const char* const kShopGolden[] = {
#include "FamilyShopGolden.inc"
};

class FamilyShopOnGl : public GlWindowTest<kShopGlW, kShopGlH> {};

TEST_F(FamilyShopOnGl, TheShopWithItsPayWindowMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        TempFolder folder;
        folder.WriteFile("FamilyShop.dat", DemoFamilyShopLooseFiles().front().second);
        CPlayerMgr players;
        CPlayerInfo own;
        own.Clear();
        std::strcpy(own.name, "小美");
        std::strcpy(own.familyName, CDemoFamily::kOwnFamilyName);
        own.familyId = static_cast<int32_t>(CDemoFamily::kOwnFamilyId);
        own.familyByteA = 255;
        own.familyByteB = 1;
        own.mCoins = 8000;
        players.AddPlayer(own, true, true);
        CFamilyShopData family;
        ASSERT_TRUE(family.ReadCatalogue(folder / "FamilyShop.dat"));
        family.m_ownFamily.m_dwFamilyId = CDemoFamily::kOwnFamilyId;
        std::vector<std::pair<std::string, std::string>> files = FamilyShopLayouts();
        for (auto& picture : FamilyShopPictureFiles()) files.push_back(std::move(picture));
        UiSession ui(files, m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        CStateFamilyShop shop;
        ASSERT_TRUE(pictures.LoadPics("FamilyShop\\", 0));
        shop.Load2DInterface();
        shop.Initialize();
        // No server: the demo server's answers to the shop's requests go where the router sends them.
        CDemoFamily server;
        server.Enable();
        for (plat::CMsg ask : {plat::CMsg(7587) << CDemoFamily::kOwnFamilyId, plat::CMsg(7589),
                               plat::CMsg(7545) << std::string(CDemoFamily::kOwnFamilyName)}) {
            ask.Clear();
            std::vector<plat::CMsg> answers;
            std::string problem;
            ASSERT_TRUE(server.Handle(ask, "小美", answers, problem)) << ask.GetID();
            ASSERT_EQ(problem, "") << ask.GetID();
            for (plat::CMsg& answer : answers) {
                answer.Clear();
                family.OnMessage(answer);
                answer.Clear();
                shop.OnMessage(answer);
            }
        }
        for (int i = 0; i < 30; ++i) {
            shop.MainStep();
            ui.Frame(20);
        }
        dialog_controls::Press("CBMessageBoard_InFS");
        EXPECT_TRUE(dialog_controls::Shown("LBOwn_1"));
        EXPECT_TRUE(dialog_controls::Shown("LBOwn_2"));
        EXPECT_FALSE(dialog_controls::Shown("LBOwn_3"));
        dialog_controls::Press("buynormal_3");
        EXPECT_TRUE(dialog_controls::Shown("WinPay"));
        EXPECT_EQ(dialog_controls::Text("ItemName"), "水晶留言板");
        for (int i = 0; i < 10; ++i) {
            shop.MainStep();
            ui.Frame(20);
        }
        drawn = GlGoldenFrame(ui.Env().Sys(), kShopGlW, kShopGlH, kShopGlCell, 0xFF203040, [&] { ui.Mgr().Render(); });
        ASSERT_FALSE(drawn.empty());
    }
    if (const char* out = std::getenv("LUMEN_GOLDEN_OUT")) std::ofstream(std::string(out) + "/FamilyShopGolden.inc") << GlGoldenDump(drawn);
    EXPECT_EQ(GlGoldenMismatches(drawn, kShopGolden, std::size(kShopGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
