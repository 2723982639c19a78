// The contest room as a dancer enters it with two contestants beside him, drawn on the GL back end
// (offscreen SDL window), read back and held against a golden picture. Fails, never skips, when no
// GL context can be made.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "GlGolden.h"
#include "GlWindowTest.h"
#include "HallLayouts.h"
#include "MatchRoomLayouts.h"
#include "RoomFixture.h"
#include "RoomLayouts.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "state/matchroom/StateMatchRoom.h"
#include "system/ServerConfig.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

// Enters the contest room in a live UI session, runs it for forty frames, draws one more scene and
// compares samples of that picture with stored ones. File set, seated players, frame count and
// clear colour all feed the picture, so changing one can mean renewing the golden. The session and
// room live in an inner block, and the samples outlive it for the final comparison.
constexpr uint32_t kMatchGlWidth = 800, kMatchGlHeight = 600, kMatchGlCell = 10;

const char* const kMatchRoomGolden[] = {
#include "MatchRoomGolden.inc"
};

std::vector<std::pair<std::string, std::string>> MatchGlFiles() {
    std::vector<std::pair<std::string, std::string>> files = RoomPictureFiles();
    files.push_back(MatchRoomScreenLayout());
    files.push_back(RoomPopMenuLayout());
    std::vector<std::string> sets = RoomExtraPictureSets();
    for (const char* set : {"Bubble2\\", "DodozCallDlg\\", "PlantTip\\", "AngelBadge\\"}) sets.push_back(set);
    // Each set expands to several files. Moving them out is fine because the returned vector is a
    // temporary that the loop keeps alive until it ends.
    for (const std::string& set : sets)
        for (auto& file : PlainPictureSetFiles(set)) files.push_back(std::move(file));
    return files;
}

class MatchRoomOnGl : public GlWindowTest<kMatchGlWidth, kMatchGlHeight> {};

TEST_F(MatchRoomOnGl, TheEnteredContestRoomMatchesTheGolden) {
    // Declared outside the block so it survives the teardown. It stays empty if the scene cannot
    // begin or the pixel count is wrong.
    std::vector<std::string> drawn;
    {
        UiSession ui(MatchGlFiles(), m_window);
        EXPECT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        CUserSettings settings;
        CServerConfig config;
        CRoomInfo room;
        CPlayerMgr players;
        std::snprintf(room.channelGroupName, sizeof room.channelGroupName, "%s", "赛事服务器");
        std::snprintf(room.channelName, sizeof room.channelName, "%s", "频道1");
        std::snprintf(room.roomName, sizeof room.roomName, "%s", "决赛场");
        room.roomNumber = 3;
        room.contestModeIndex = 1;
        room.sceneId = 2;
        room.hitEffect = 3;
        SeatOwnPlayerAlone(room, players, "舞者");
        // Must follow the seating call, which fills seat 0; the pointer is dereferenced here.
        room.seatPlayers[0]->roomNumber = room.roomNumber;
        struct Contestant {
            const char* name;
            uint16_t level;
            uint8_t team;
            int slot;
        };
        for (const Contestant& c : {Contestant{"星光", 120, 1, 2}, Contestant{"旋风", 200, 2, 4}, Contestant{"看客", 30, 0, 9}}) {
            CPlayerInfo record;
            std::snprintf(record.name, sizeof record.name, "%s", c.name);
            record.level = c.level;
            record.team = c.team;
            record.roomNumber = room.roomNumber;
            players.AddPlayer(record, false, true);
            // The seat takes the pointer the manager finds by name, not the address of record,
            // which dies at the end of this pass. The names must therefore differ.
            room.seatPlayers[c.slot] = players.FindPlayer(c.name);
            room.seatStates[c.slot] = 1;
        }
        auto state = std::make_unique<CStateMatchRoom>();
        state->Prepare();
        state->Initialize();
        for (int i = 0; i < 40; ++i) {
            state->MainStep();
            ui.Frame();
        }
        CRenderSysD3D& sys = ui.Env().Sys();
        if (sys.BeginScene()) {
            sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
            ui.Mgr().RenderSlotLayer();
            ui.Mgr().Render();
            sys.EndScene();
            // The swap comes before the read-back, since the finished scene reaches the front
            // buffer only then.
            EXPECT_EQ(sys.SwapBuffers(), plat::D3D_OK);
            const std::vector<uint32_t> pixels = ReadFrontBufferRgb(sys.GetDevice(), kMatchGlWidth, kMatchGlHeight);
            EXPECT_EQ(pixels.size(), size_t{kMatchGlWidth} * kMatchGlHeight);
            // The expectation above does not stop the test, so this check keeps the sampler off a
            // buffer that is not 800 * 600 = 480000 pixels.
            if (pixels.size() == size_t{kMatchGlWidth} * kMatchGlHeight) {
                WriteGoldenPicture(pixels, kMatchGlWidth, kMatchGlHeight);
                drawn = GlGoldenSample(pixels, kMatchGlWidth, kMatchGlHeight, kMatchGlCell);
            }
        }
        state->Leave();
        // The room is left, then destroyed, while the records and managers declared above it still
        // exist.
        state.reset();
    }
    EXPECT_EQ(GlGoldenMismatches(drawn, kMatchRoomGolden, std::size(kMatchRoomGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
