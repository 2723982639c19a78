// The waiting room as its master enters it, drawn on the GL back end (offscreen SDL window), read
// back and held against a golden picture. Fails, never skips, when no GL context can be made.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GlGolden.h"
#include "GlWindowTest.h"
#include "HallLayouts.h"
#include "RoomFixture.h"
#include "RoomLayouts.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "state/room/StateRoom.h"
#include "system/ServerConfig.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

constexpr uint32_t kRoomGlWidth = 800, kRoomGlHeight = 600, kRoomGlCell = 10;

const char* const kRoomGolden[] = {
#include "RoomGolden.inc"
};

std::vector<std::pair<std::string, std::string>> RoomGlFiles() {
    std::vector<std::pair<std::string, std::string>> files = RoomPictureFiles();
    files.push_back(RoomScreenLayout());
    files.push_back(RoomPopMenuLayout());
    std::vector<std::string> sets = RoomExtraPictureSets();
    for (const char* set : {"Bubble2\\", "MoveUpHelp\\", "DodozCallDlg\\", "Baby\\"}) sets.push_back(set);
    for (const std::string& set : sets)
        for (auto& file : PlainPictureSetFiles(set)) files.push_back(std::move(file));
    return files;
}

class RoomOnGl : public GlWindowTest<kRoomGlWidth, kRoomGlHeight> {};

TEST_F(RoomOnGl, TheEnteredRoomMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        UiSession ui(RoomGlFiles(), m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        CUserSettings settings;
        CServerConfig config;
        CRoomInfo room;
        CPlayerMgr players;
        std::snprintf(room.channelGroupName, sizeof room.channelGroupName, "%s", "一号服务器");
        std::snprintf(room.channelName, sizeof room.channelName, "%s", "频道1");
        std::snprintf(room.roomName, sizeof room.roomName, "%s", "欢乐舞台");
        room.roomNumber = 1;
        SeatOwnPlayerAlone(room, players, "舞者");
        auto state = std::make_unique<CStateRoom>();
        state->Prepare();
        state->Initialize();
        for (int i = 0; i < 40; ++i) {
            state->MainStep();
            ui.Frame();
        }
        CRenderSysD3D& sys = ui.Env().Sys();
        ASSERT_TRUE(sys.BeginScene());
        sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        ui.Mgr().Render();
        sys.EndScene();
        ASSERT_EQ(sys.SwapBuffers(), plat::D3D_OK);
        const std::vector<uint32_t> pixels = ReadFrontBufferRgb(sys.GetDevice(), kRoomGlWidth, kRoomGlHeight);
        ASSERT_EQ(pixels.size(), size_t{kRoomGlWidth} * kRoomGlHeight);
        WriteGoldenPicture(pixels, kRoomGlWidth, kRoomGlHeight);
        drawn = GlGoldenSample(pixels, kRoomGlWidth, kRoomGlHeight, kRoomGlCell);
        state->Leave();
        state.reset();
    }
    EXPECT_EQ(GlGoldenMismatches(drawn, kRoomGolden, std::size(kRoomGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
