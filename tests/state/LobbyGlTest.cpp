// The lobby with the channel's rooms and the contest lobby of a contest server with a running
// countdown, drawn on the GL back end (offscreen SDL window), read back and held against golden
// pictures. Fails, never skips, when no GL context can be made.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GlGolden.h"
#include "GlWindowTest.h"
#include "HallLayouts.h"
#include "LobbyScreens.h"
#include "RoomMsgWriter.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/PartnerMgr.h"
#include "data/RoomInfo.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "state/lobby/StateLobby.h"
#include "state/lobby/StateMatchLobby.h"
#include "system/InstanceMgr.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

// Both dimensions are whole multiples of the cell, so the picture divides into 80 by 60 cells with
// none cut off. The window, the read-back and the sampling all use these values; changing one
// calls for new golden data.
constexpr uint32_t kLobbyGlWidth = 800, kLobbyGlHeight = 600, kLobbyGlCell = 10;

// The included text supplies the array's elements, and std::size at the comparison takes the row
// count from them, so no separate length has to be kept in step.
const char* const kLobbyGolden[] = {
#include "LobbyGolden.inc"
};
const char* const kMatchLobbyGolden[] = {
#include "MatchLobbyGolden.inc"
};

// One file set serves both tests, so a picture added for one lobby is present in the other's
// session too.
std::vector<std::pair<std::string, std::string>> LobbyGlFiles() {
    std::vector<std::pair<std::string, std::string>> files = LobbyPictureFiles();
    for (auto& file : MatchLobbyPictureFiles()) files.push_back(std::move(file));
    files.push_back(LobbyScreenLayout());
    files.push_back(MatchLobbyScreenLayout());
    for (const char* set : {"DodozCallDlg\\", "AngelBadge\\", "lobbysel\\"})
        for (auto& file : PlainPictureSetFiles(set)) files.push_back(std::move(file));
    return files;
}

// Frames until the state runs (the session's own helper knows only its recording state).
bool RunUntilRunning(UiSession& ui, int id) {
    // The limit of 300 frames turns a state that never starts into a false result, which the
    // callers assert on, instead of an endless loop.
    for (int i = 0; i < 300; ++i) {
        ui.Frame();
        IState* state = ui.States().GetState();
        // The id alone is not enough: the state can already be the current one while its substate
        // is still short of running. The pointer is tested before it is used.
        if (ui.States().GetCurStateId() == id && state && state->GetSubState() == IState::SUB_RUNNING) return true;
    }
    return false;
}

class LobbyOnGl : public GlWindowTest<kLobbyGlWidth, kLobbyGlHeight> {
protected:
    // Draws the current screen and samples it.
    static std::vector<std::string> Draw(UiSession& ui) {
        CRenderSysD3D& sys = ui.Env().Sys();
        // Only EXPECT works here, since gtest's ASSERT macros need a function returning void; a
        // failed check is recorded and the drawing carries on.
        EXPECT_TRUE(sys.BeginScene());
        // Wherever no control draws, this opaque dark blue shows, so it is part of what the golden
        // rows hold.
        sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        ui.Mgr().Render();
        sys.EndScene();
        EXPECT_EQ(sys.SwapBuffers(), plat::D3D_OK);
        // The front buffer holds the new frame only after the swap, so the read has to follow
        // SwapBuffers.
        const std::vector<uint32_t> pixels = ReadFrontBufferRgb(sys.GetDevice(), kLobbyGlWidth, kLobbyGlHeight);
        EXPECT_EQ(pixels.size(), size_t{kLobbyGlWidth} * kLobbyGlHeight);
        WriteGoldenPicture(pixels, kLobbyGlWidth, kLobbyGlHeight);
        return GlGoldenSample(pixels, kLobbyGlWidth, kLobbyGlHeight, kLobbyGlCell);
    }
};

TEST_F(LobbyOnGl, TheLobbyWithRoomsMatchesTheGolden) {
    // Declared outside the block so that the samples outlive the session; the comparison runs once
    // everything in the block is destroyed.
    std::vector<std::string> drawn;
    {
        ScriptedPeer peer;
        TrustedCa trust{peer};
        UiSession ui(LobbyGlFiles(), m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        // A link for the screens past the login; its requests go unanswered.
        ASSERT_TRUE(ui.Connect(peer));
        CUIPicMgr pictures;
        CUserSettings settings;
        CRoomInfo room;
        std::snprintf(room.channelGroupName, sizeof room.channelGroupName, "%s", "一号服务器");
        std::snprintf(room.channelName, sizeof room.channelName, "%s", "频道1");
        ui.States().SetStateFactory([](int id) -> IState* {
            return id == CStateLobby::STATE_ID ? static_cast<IState*>(new CStateLobby()) : new RecordingState();
        });
        ASSERT_TRUE(ui.StartState());
        ui.States().RequestState(CStateLobby::STATE_ID);
        ASSERT_TRUE(RunUntilRunning(ui, CStateLobby::STATE_ID));
        ui.Frames(5);
        // A message box still open would be drawn over the lobby.
        ui.Mgr().CloseMessageBox();
        RoomListRecord diamond = MakeRoom(4, "钻石舞台", 1, 1, 6);
        diamond.kind = 2;
        RoomListRecord stars = MakeRoom(5, "彩人舞台", 1, 3, 6);
        stars.kind = 7;
        stars.device = 1;
        stars.password = 1;
        plat::CMsg list = RoomListMsg({MakeRoom(1, "欢乐舞台", 1, 2, 6), diamond, stars, MakeRoom(9, "情侣专场", 2, 4, 6)},
                                      false);
        // Clear keeps the written fields and readies the message for reading. It then goes
        // straight to the state manager, not over the peer's link.
        list.Clear();
        ui.States().OnNetMessage(list);
        ui.Frames(30, 20);
        drawn = Draw(ui);
        // The state must go while room, settings and pictures still exist: they are declared after
        // ui and so destroyed before it.
        ui.States().Release();
    }
    EXPECT_EQ(GlGoldenMismatches(drawn, kLobbyGolden, std::size(kLobbyGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

TEST_F(LobbyOnGl, TheContestLobbyWithACountdownMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        ScriptedPeer peer;
        TrustedCa trust{peer};
        UiSession ui(LobbyGlFiles(), m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        // A link for the screens past the login; its requests go unanswered.
        ASSERT_TRUE(ui.Connect(peer));
        CUIPicMgr pictures;
        CUserSettings settings;
        CRoomInfo room;
        CPartnerMgr partners;
        // The room data is filled in before the state is requested, so the contest lobby finds it
        // from its first frame.
        room.channelGroup = CStateMatchLobby::SERVER_CONTEST;
        room.contestModeIndex = 1;
        ui.States().SetStateFactory([](int id) -> IState* {
            return id == CStateMatchLobby::STATE_ID ? static_cast<IState*>(new CStateMatchLobby()) : new RecordingState();
        });
        ASSERT_TRUE(ui.StartState());
        ui.States().RequestState(CStateMatchLobby::STATE_ID);
        ASSERT_TRUE(RunUntilRunning(ui, CStateMatchLobby::STATE_ID));
        ui.Frames(5);
        auto* lobby = dynamic_cast<CStateMatchLobby*>(ui.States().GetState());
        ASSERT_NE(lobby, nullptr);
        plat::CMsg bonus(2510);
        bonus << uint32_t{52000};
        bonus.Clear();
        ui.States().OnNetMessage(bonus);
        // Twelve minutes and thirty-four seconds before the start, on the game clock.
        const plat::INormalTimer* timer = CInstanceMgr::Instance()->GetNormalTimer();
        ASSERT_NE(timer, nullptr);
        plat::CMsg match(2501);
        // 754800 ms is 12 × 60 + 34 = 754 seconds plus 800 ms, which leaves the frames before the
        // drawing 0.8 s until the remaining time drops below 12:34.
        match << uint32_t{timer->GetTime() + 754800};
        match.Clear();
        ui.States().OnNetMessage(match);
        ui.Frames(10, 20);
        // A start time that was not taken up fails here by name, not as an unexplained picture
        // mismatch.
        ASSERT_TRUE(lobby->IsCountdownRunning());
        drawn = Draw(ui);
        ui.States().Release();
    }
    EXPECT_EQ(GlGoldenMismatches(drawn, kMatchLobbyGolden, std::size(kMatchLobbyGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
