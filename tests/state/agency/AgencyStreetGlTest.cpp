// The agency street as the running client draws it: the demo server's own agency with its customers
// walking their paths under their level bubbles and the signing star at its place, the 3D street
// through the stage camera and the interface over it. Drawn on the GL back end, read back and held
// against a golden picture. Fails, never skips, when no GL context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "AgencyLayouts.h"
#include "AvatarFixture.h"
#include "AvatarWriter.h"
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
#include "state/agency/AgencyBubbles.h"
#include "state/agency/StateDodozStar.h"
#include "store/AgencyStore.h"
#include "store/DodozStarMgr.h"
#include "system/CameraMgr.h"
#include "system/RenderSysD3D.h"
#include "system/Resource.h"
#include "system/SceneMgr.h"
#include "system/UIPicMngr.h"

namespace {

constexpr uint32_t kStreetGlW = 800, kStreetGlH = 600, kStreetGlCell = 10;

const char* const kStreetGolden[] = {
#include "AgencyStreetGolden.inc"
};

std::vector<std::pair<std::string, std::string>> StreetGlUiFiles() {
    std::vector<std::pair<std::string, std::string>> files = AgencyLayouts();
    DemoPicSetPart part = DemoDialogPictures("statedodozstar\\", 0);
    for (auto& [name, bytes] : part.files) files.push_back({name.substr(3), bytes});
    const PicSetTables tables = WritePicSet(part.pictures, part.animations);
    files.push_back({"StateDodozStar\\pid.dat", tables.pid});
    files.push_back({"StateDodozStar\\ani.dat", tables.ani});
    files.push_back({"StateDodozStar\\ann.dat", tables.ann});
    return files;
}

// The demo agency's tables, streets and motions, and the figures' packs.
std::vector<FixtureEntry> StreetGlDataFiles() {
    std::vector<FixtureEntry> files;
    for (const auto& [name, bytes] : DemoAgencyPackFiles()) files.push_back({name, bytes});
    for (const auto& pack : {AvatarPackFiles(), CompanionPackFiles()})
        for (const auto& [name, bytes] : pack)
            // The layout pack brings the shop skeletons of its own.
            if (name.find("shop000") == std::string::npos) files.push_back({name, bytes});
    return files;
}

class AgencyStreetOnGl : public GlWindowTest<kStreetGlW, kStreetGlH> {
protected:
    // The 3D street through the stage camera, then the interface's layers; the sampled rows.
    std::vector<std::string> DrawStreet(UiSession& ui) {
        CRenderSysD3D& sys = ui.Env().Sys();
        if (!sys.BeginScene()) return {};
        sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        if (g_pCameraMgr) {
            sys.SetViewTransform(&g_pCameraMgr->GetView());
            sys.SetProjectionTransform(&g_pCameraMgr->GetProjection());
        }
        if (g_pSceneMgr) g_pSceneMgr->Render();
        sys.Clear(plat::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        // The bubbles hang on the slot layer, under the screen.
        ui.Mgr().RenderBackLayer();
        ui.Mgr().RenderSlotLayer();
        ui.Mgr().Render();
        sys.EndScene();
        EXPECT_EQ(sys.SwapBuffers(), plat::D3D_OK);
        const std::vector<uint32_t> pixels = ReadFrontBufferRgb(sys.GetDevice(), kStreetGlW, kStreetGlH);
        if (pixels.size() != size_t{kStreetGlW} * kStreetGlH) return {};
        WriteGoldenPicture(pixels, kStreetGlW, kStreetGlH);
        return GlGoldenSample(pixels, kStreetGlW, kStreetGlH, kStreetGlCell);
    }
};

TEST_F(AgencyStreetOnGl, TheOwnStreetWithWalkingCustomersAndASigningStarMatchesTheGolden) {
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
        UiSession ui(StreetGlUiFiles(), m_window, StreetGlDataFiles());
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        DemoDressScope dress;
        CResourceMgr resources;
        CSceneMgr scene;
        CCameraMgr cameras;
        cameras.Initialize();
        CUIPicMgr pictures;
        ASSERT_TRUE(pictures.LoadPics("StateDodozStar\\", 0));
        // The customers are drawn with the C library's sequence: the same walkers every run.
        std::srand(1);
        {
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
            ASSERT_GT(agency.GetStreetStarCount(), 0);
            // Twenty seconds of street: the walkers are on their way to the shop.
            for (int i = 0; i < 100; ++i) {
                agency.MainStep();
                ui.Frame(200);
                scene.Update();
                cameras.Update();
            }
            ASSERT_NE(agency.GetWalker(0).actor, nullptr);
            ASSERT_NE(agency.GetBubble(0), nullptr);
            EXPECT_TRUE(agency.GetBubble(0)->IsShown());
            drawn = DrawStreet(ui);
            ASSERT_FALSE(drawn.empty());
        }
        players.SetAgencyData(nullptr);
        players.ownPlayer = nullptr;
    }
    if (const char* out = std::getenv("LUMEN_GOLDEN_OUT"))
        std::ofstream(std::string(out) + "/AgencyStreetGolden.inc") << GlGoldenDump(drawn);
    EXPECT_EQ(GlGoldenMismatches(drawn, kStreetGolden, std::size(kStreetGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
