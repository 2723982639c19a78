// The star agency's screen as the demo folder packs it (its layout, its "StateDodozStar\" set and
// its text tables) showing the own agency the demo server describes: the header, the shelves of
// two stars and the harvest button of a finished production. Drawn on the GL back end, read back
// and held against a golden picture. Fails, never skips, when no GL context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "AgencyLayouts.h"
#include "DemoAgency.h"
#include "DemoDialogPictures.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "PicSetWriter.h"
#include "UiSession.h"
#include "data/CountdownMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "platform/d3d9/D3D9.h"
#include "state/agency/StateDodozStar.h"
#include "store/AgencyStore.h"
#include "store/DodozStarMgr.h"
#include "system/UIPicMngr.h"

namespace {

constexpr uint32_t kAgencyGlW = 800, kAgencyGlH = 600, kAgencyGlCell = 10;

const char* const kAgencyGolden[] = {
#include "AgencyGolden.inc"
};

std::vector<std::pair<std::string, std::string>> AgencyGlFiles() {
    std::vector<std::pair<std::string, std::string>> files = AgencyLayouts();
    DemoPicSetPart part = DemoDialogPictures("statedodozstar\\", 0);
    for (auto& [name, bytes] : part.files) files.push_back({name.substr(3), bytes});
    const PicSetTables tables = WritePicSet(part.pictures, part.animations);
    files.push_back({"StateDodozStar\\pid.dat", tables.pid});
    files.push_back({"StateDodozStar\\ani.dat", tables.ani});
    files.push_back({"StateDodozStar\\ann.dat", tables.ann});
    return files;
}

// The text tables of the root pack.
std::vector<FixtureEntry> AgencyGlTables() {
    std::vector<FixtureEntry> tables;
    for (const auto& [name, bytes] : DemoAgencyPackFiles())
        if (name.find('\\') == std::string::npos) tables.push_back({name, bytes});
    return tables;
}

class AgencyOnGl : public GlWindowTest<kAgencyGlW, kAgencyGlH> {};

TEST_F(AgencyOnGl, TheOwnAgencyWithItsShelvesAndAHarvestMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        CPlayerInfo own;
        std::strcpy(own.name, "小美");
        own.mCoins = 77;
        CPlayerMgr players;
        players.ownPlayer = &own;
        CDodozStarMgr stars;
        players.SetAgencyData(&stars);
        CAgencyStore store;
        CCountdownMgr countdowns;
        UiSession ui(AgencyGlFiles(), m_window, AgencyGlTables());
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        ASSERT_TRUE(pictures.LoadPics("StateDodozStar\\", 0));
        // No server: the screen's requests go nowhere; the demo server's answers to them, in the
        // order the screen asks, go to the player manager (the star lists) or to the screen.
        CStateDodozStar agency;
        agency.Initialize();
        CDemoAgency server;
        for (uint16_t request : {63001, 63003, 63005, 63058, 63060, 63029, 63037, 63035, 63054}) {
            plat::CMsg ask(request);
            ask.Clear();
            std::vector<plat::CMsg> answers;
            std::string problem;
            ASSERT_TRUE(server.Handle(ask, "小美", answers, problem)) << request;
            ASSERT_EQ(problem, "") << request;
            for (plat::CMsg& answer : answers) {
                answer.Clear();
                if (answer.GetID() == 63004 || answer.GetID() == 63006)
                    players.OnMessage(answer);
                else
                    agency.OnMessage(answer);
            }
        }
        ASSERT_NE(store.GetShown(), nullptr);
        for (int i = 0; i < 10; ++i) {
            agency.MainStep();
            ui.Frame(20);
        }
        drawn = GlGoldenFrame(ui.Env().Sys(), kAgencyGlW, kAgencyGlH, kAgencyGlCell, 0xFF203040, [&] { ui.Mgr().Render(); });
        ASSERT_FALSE(drawn.empty());
        players.SetAgencyData(nullptr);
        players.ownPlayer = nullptr;
    }
    if (const char* out = std::getenv("LUMEN_GOLDEN_OUT")) std::ofstream(std::string(out) + "/AgencyGolden.inc") << GlGoldenDump(drawn);
    EXPECT_EQ(GlGoldenMismatches(drawn, kAgencyGolden, std::size(kAgencyGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
