// The community hall's lobby panel with the channel's rooms, drawn on the GL back end (offscreen
// SDL window), read back and held against a golden picture. Fails, never skips, when no GL
// context can be made.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GlGolden.h"
#include "GlWindowTest.h"
#include "HallLayouts.h"
#include "RoomMsgWriter.h"
#include "UiSession.h"
#include "data/RoomInfo.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "state/hall/StateCommunityHall.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

constexpr uint32_t kHallGlWidth = 800, kHallGlHeight = 600, kHallGlCell = 10;

const char* const kHallGolden[] = {
#include "HallGolden.inc"
};

std::vector<std::pair<std::string, std::string>> HallGlFiles() {
    std::vector<std::pair<std::string, std::string>> files = HallPictureFiles();
    files.push_back(HallScreenLayout());
    for (const char* set : {"MoveUpHelp\\", "DodozCallDlg\\", "Baby\\"})
        for (auto& file : PlainPictureSetFiles(set)) files.push_back(std::move(file));
    return files;
}

class HallOnGl : public GlWindowTest<kHallGlWidth, kHallGlHeight> {};

TEST_F(HallOnGl, TheLobbyPanelWithRoomsMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        UiSession ui(HallGlFiles(), m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        // The selection's preloader has the hall's pictures ready before the hall builds its screen.
        pictures.LoadPics("StateCommunityHall\\", 0);
        CUserSettings settings;
        CRoomInfo room;
        std::snprintf(room.channelGroupName, sizeof room.channelGroupName, "%s", "一号服务器");
        std::snprintf(room.channelName, sizeof room.channelName, "%s", "频道1");
        ui.States().SetStateFactory([](int id) -> IState* {
            return id == CStateCommunityHall::STATE_ID ? new CStateCommunityHall() : nullptr;
        });
        // Started through the hall, which needs no link for it.
        ui.States().m_nRouteViaHall = 1;
        ui.States().Start();
        ui.Frames(3);
        auto* hall = dynamic_cast<CStateCommunityHall*>(ui.States().GetState());
        ASSERT_NE(hall, nullptr);
        hall->GoToDance();
        for (int i = 0; i < 200 && hall->GetPlace() != CStateCommunityHall::PLACE_DANCE; ++i) ui.Frame();
        ASSERT_EQ(hall->GetPlace(), CStateCommunityHall::PLACE_DANCE);
        ui.Mgr().CloseMessageBox();
        // The activity panel is another screen's picture.
        ui.States().SetOverlayDialog(nullptr);
        RoomListRecord diamond = MakeRoom(4, "钻石舞台", 1, 1, 6);
        diamond.kind = 2;
        RoomListRecord hunt = MakeRoom(5, "狩猎怪物", 1, 3, 6);
        hunt.specialMode = 2;
        hunt.device = 1;
        hunt.password = 1;
        plat::CMsg list = RoomListMsg({MakeRoom(1, "欢乐舞台", 1, 2, 6), diamond, hunt, MakeRoom(9, "情侣专场", 2, 4, 6)},
                                      false);
        list.Clear();
        ui.States().OnNetMessage(list);
        ui.Frames(30, 20);

        CRenderSysD3D& sys = ui.Env().Sys();
        ASSERT_TRUE(sys.BeginScene());
        sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        ui.Mgr().Render();
        sys.EndScene();
        ASSERT_EQ(sys.SwapBuffers(), plat::D3D_OK);
        const std::vector<uint32_t> pixels = ReadFrontBufferRgb(sys.GetDevice(), kHallGlWidth, kHallGlHeight);
        ASSERT_EQ(pixels.size(), size_t{kHallGlWidth} * kHallGlHeight);
        WriteGoldenPicture(pixels, kHallGlWidth, kHallGlHeight);
        drawn = GlGoldenSample(pixels, kHallGlWidth, kHallGlHeight, kHallGlCell);
        ui.States().Release();
        ui.States().DeleteHallScene();
    }
    EXPECT_EQ(GlGoldenMismatches(drawn, kHallGolden, std::size(kHallGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
