// The family room as the demo folder packs it (its layout and its "FamilyRoom\" set) with the
// demo server's answers to its opening requests: the furniture in its first looks, the notice, the
// family's details and the players present on the side panel. Drawn on the GL back end, read back
// and held against a golden picture. Fails, never skips, when no GL context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "DemoFamily.h"
#include "DialogControls.h"
#include "FamilyRoomLayouts.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "platform/d3d9/D3D9.h"
#include "state/family/StateFamilyRoom.h"
#include "store/FamilyShopData.h"
#include "system/UIPicMngr.h"

namespace {

constexpr uint32_t kRoomGlW = 800, kRoomGlH = 600, kRoomGlCell = 10;

const char* const kRoomGolden[] = {
#include "FamilyRoomGolden.inc"
};

class FamilyRoomOnGl : public GlWindowTest<kRoomGlW, kRoomGlH> {};

TEST_F(FamilyRoomOnGl, TheRoomWithItsNoticeAndPlayersMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        CPlayerMgr players;
        CPlayerInfo own;
        own.Clear();
        std::strcpy(own.name, "小美");
        std::strcpy(own.familyName, CDemoFamily::kOwnFamilyName);
        own.familyId = static_cast<int32_t>(CDemoFamily::kOwnFamilyId);
        own.familyByteA = 255;
        own.familyByteB = 1;
        own.level = 45;
        players.AddPlayer(own, true, true);
        CFamilyShopData family;
        family.m_dwRoomFamilyId = CDemoFamily::kOwnFamilyId;
        std::strcpy(family.m_szRoomFamilyName, CDemoFamily::kOwnFamilyName);
        std::vector<std::pair<std::string, std::string>> files = FamilyRoomLayouts();
        for (auto& picture : FamilyRoomPictureFiles()) files.push_back(std::move(picture));
        UiSession ui(files, m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        CStateFamilyRoom room;
        ASSERT_TRUE(pictures.LoadPics("FamilyRoom\\", 0));
        room.Load2DInterface();
        room.Initialize();
        // No server: the demo server's answers to the room's requests go where the router sends them.
        CDemoFamily server;
        server.Enable();
        for (plat::CMsg ask : {plat::CMsg(7585), plat::CMsg(7593),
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
                room.OnMessage(answer);
            }
        }
        ASSERT_EQ(family.m_roomPlayers.size(), 11u);
        // The player clicks once the opening fades have ended.
        for (int i = 0; i < 40; ++i) {
            room.MainStep();
            ui.Frame(20);
        }
        dialog_controls::Press("roomlist");
        for (int i = 0; i < 40; ++i) {
            room.MainStep();
            ui.Frame(20);
        }
        EXPECT_TRUE(dialog_controls::Shown("HouseListWin"));
        EXPECT_FALSE(dialog_controls::Shown("HouseUserShape"));
        EXPECT_EQ(room.CurrentPanel(), CStateFamilyRoom::PANEL_PLAYERS);
        drawn = GlGoldenFrame(ui.Env().Sys(), kRoomGlW, kRoomGlH, kRoomGlCell, 0xFF203040, [&] { ui.Mgr().Render(); });
        ASSERT_FALSE(drawn.empty());
    }
    if (const char* out = std::getenv("LUMEN_GOLDEN_OUT")) std::ofstream(std::string(out) + "/FamilyRoomGolden.inc") << GlGoldenDump(drawn);
    EXPECT_EQ(GlGoldenMismatches(drawn, kRoomGolden, std::size(kRoomGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
