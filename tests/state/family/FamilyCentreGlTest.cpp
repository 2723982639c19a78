// The family centre as the demo folder packs it (its layout and its "FamilyCenter\" set) showing
// what the demo server answers on entry: the ranking page with eight families, the most popular
// family above it, and the detail panel of the family whose row was pressed. Drawn on the GL back
// end, read back and held against a golden picture. Fails, never skips, when no GL context can be
// made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "DemoFamily.h"
#include "FamilyLayouts.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "state/family/StateFamilyCenter.h"
#include "store/FamilyShopData.h"
#include "system/UIPicMngr.h"

namespace {

constexpr uint32_t kFcGlW = 800, kFcGlH = 600, kFcGlCell = 10;

const char* const kFamilyCentreGolden[] = {
#include "FamilyCentreGolden.inc"
};

std::vector<std::pair<std::string, std::string>> FamilyCentreGlFiles() {
    std::vector<std::pair<std::string, std::string>> files = FamilyCentreLayouts();
    for (auto& file : FamilyCentrePictureFiles()) files.push_back(std::move(file));
    return files;
}

// The demo server's answer to one request, handed on as the message router does: the family
// data reads the lists first, then the screen.
void FcGlAsk(CDemoFamily& server, plat::CMsg ask, CFamilyShopData& family, CStateFamilyCenter& centre) {
    ask.Clear();
    std::vector<plat::CMsg> answers;
    std::string problem;
    ASSERT_TRUE(server.Handle(ask, "demo", answers, problem)) << ask.GetID();
    ASSERT_EQ(problem, "") << ask.GetID();
    for (plat::CMsg& answer : answers) {
        const uint16_t id = answer.GetID();
        answer.Clear();
        if (id == 7536 || id == 7538 || id == 7540 || id == 7548 || id == 7550) family.OnMessage(answer);
        answer.Clear();
        centre.OnMessage(answer);
    }
}

class FamilyCentreOnGl : public GlWindowTest<kFcGlW, kFcGlH> {};

TEST_F(FamilyCentreOnGl, TheRankingPageWithItsFamiliesAndADetailPanelMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        CPlayerMgr players;
        CPlayerInfo own;
        own.Clear();
        std::strcpy(own.name, "demo");
        std::strcpy(own.familyName, CDemoFamily::kOwnFamilyName);
        own.familyId = static_cast<int32_t>(CDemoFamily::kOwnFamilyId);
        own.familyByteA = 255;
        own.familyByteB = 1;
        players.AddPlayer(own, true, true);
        CFamilyShopData family;
        UiSession ui(FamilyCentreGlFiles(), m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        // No server: the screen's requests go nowhere; the demo server answers them in the
        // order the screen asks.
        ASSERT_TRUE(pictures.LoadPics("FamilyCenter\\", 0));
        CStateFamilyCenter centre;
        centre.Load2DInterface();
        centre.Initialize();
        CDemoFamily server;
        server.Enable();
        FcGlAsk(server, plat::CMsg(7539), family, centre);
        FcGlAsk(server, plat::CMsg(7535), family, centre);
        FcGlAsk(server, plat::CMsg(7537), family, centre);
        FcGlAsk(server, plat::CMsg(7545) << std::string(CDemoFamily::kOwnFamilyName), family, centre);
        FcGlAsk(server, plat::CMsg(7549) << CDemoFamily::kOwnFamilyId, family, centre);
        FcGlAsk(server, plat::CMsg(7547) << CDemoFamily::kOwnFamilyId, family, centre);
        auto* rows = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("RankList"));
        ASSERT_NE(rows, nullptr);
        ASSERT_EQ(rows->GetRowCount(), 8);
        // The third row clicked: its details are asked for and shown, the row drawn selected.
        ASSERT_TRUE(ui.ClickRow("RankList", 2));
        std::string third;
        rows->GetItemText(2, 1, third);
        FcGlAsk(server, plat::CMsg(7545) << third, family, centre);
        ASSERT_NE(centre.Detail(), nullptr);
        EXPECT_EQ(centre.Detail()->m_szName, third);
        // The opening fades end.
        for (int i = 0; i < 30; ++i) {
            centre.MainStep();
            ui.Frame(20);
        }
        drawn = GlGoldenFrame(ui.Env().Sys(), kFcGlW, kFcGlH, kFcGlCell, 0xFF203040, [&] { ui.Mgr().Render(); });
        ASSERT_FALSE(drawn.empty());
    }
    if (const char* out = std::getenv("LUMEN_GOLDEN_OUT"))
        std::ofstream(std::string(out) + "/FamilyCentreGolden.inc") << GlGoldenDump(drawn);
    EXPECT_EQ(GlGoldenMismatches(drawn, kFamilyCentreGolden, std::size(kFamilyCentreGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
