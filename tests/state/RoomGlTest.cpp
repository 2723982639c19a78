// The waiting room as its master enters it, drawn on the GL back end (offscreen SDL window), read
// back and held against a golden picture. Fails, never skips, when no GL context can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GlGolden.h"
#include "GlWindowTest.h"
#include "HallLayouts.h"
#include "QkPlayFixture.h"
#include "RoomFixture.h"
#include "RoomLayouts.h"
#include "SongDataFixture.h"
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

const char* const kRoomSeatsGolden[] = {
#include "RoomSeatsGolden.inc"
};

const char* const kRoomReadyGolden[] = {
#include "RoomReadyGolden.inc"
};

const char* const kRoomAfterArrowGolden[] = {
#include "RoomAfterArrowGolden.inc"
};

const char* const kRoomSongGolden[] = {
#include "RoomSongGolden.inc"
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

// The room as its master enters it, drawn and sampled; with `guests` two more players sit on
// seats 1 and 2 (a level picture, a high level, head achievements and a family between them),
// with `ready` both of them ready for the master's start; with `song` the room has chosen a song
// of the song lists, at the second difficulty and a raised speed, for the song panel.
std::vector<std::string> DrawEnteredRoom(void* window, bool guests, bool ready = false, bool song = false) {
    std::vector<std::string> drawn;
    std::optional<SongDataFolder> songs;
    if (song) {
        songs.emplace();
        CSongEntry entry = MakeSong(108, 1, "星空下的舞步");
        for (int d = 0; d < 3; ++d) entry.SetLevel(d, static_cast<uint16_t>(3 + 2 * d));
        entry.SetTempo(128.0f);
        songs->WriteSongList("music/Songlist.dat", {entry});
        ServerConfigBody body = MakeServerConfigBody();
        body.idLists[0] = {1};
        body.songRecords[SONG_MODE_DANCE] = {MakeRecord(108, {1, 0, 0, 0})};
        songs->WriteConfig(body);
    }
    {
        UiSession ui(RoomGlFiles(), window);
        EXPECT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        CUserSettings settings;
        CServerConfig config;
        if (song) {
            // The session works in a folder of its own.
            const std::filesystem::path session = std::filesystem::current_path();
            std::filesystem::current_path(songs->Path());
            config.Load();
            std::filesystem::current_path(session);
        }
        CRoomInfo room;
        CPlayerMgr players;
        if (song) {
            room.keyboardMode = 1;
            room.songId = 108;
            room.difficulty = 1;
            room.speedIndex = 3;
            room.levelBand = 255;
            room.gameMode = 0;
        }
        std::snprintf(room.channelGroupName, sizeof room.channelGroupName, "%s", "一号服务器");
        std::snprintf(room.channelName, sizeof room.channelName, "%s", "频道1");
        std::snprintf(room.roomName, sizeof room.roomName, "%s", "欢乐舞台");
        room.roomNumber = 1;
        SeatOwnPlayerAlone(room, players, "舞者");
        if (guests) {
            struct Guest {
                const char* name;
                uint16_t level;
                uint8_t team;
                int32_t heads[6];
                bool family;
            };
            const Guest kGuests[] = {{"星光舞者", 193, 1, {1001, 1002, -1, -1, -1, -1}, false},
                                     {"小旋风", 200, 2, {-1, -1, 1003, -1, -1, -1}, true}};
            for (int g = 0; g < 2; ++g) {
                CPlayerInfo record;
                std::snprintf(record.name, sizeof record.name, "%s", kGuests[g].name);
                record.level = kGuests[g].level;
                record.team = kGuests[g].team;
                record.roomNumber = room.roomNumber;
                record.readyFlag = ready ? 1 : 0;
                std::copy(std::begin(kGuests[g].heads), std::end(kGuests[g].heads), record.kindIds);
                if (kGuests[g].family) {
                    record.familyByteB = 1;
                    record.familyValueA = 0;
                    std::snprintf(record.familyName, sizeof record.familyName, "%s", "星空");
                }
                players.AddPlayer(record, false, true);
                room.seatPlayers[g + 1] = players.FindPlayer(kGuests[g].name);
                room.seatStates[g + 1] = 1;
            }
        }
        auto state = std::make_unique<CStateRoom>();
        state->Prepare();
        state->Initialize();
        for (int i = 0; i < 40; ++i) {
            state->MainStep();
            ui.Frame();
        }
        CRenderSysD3D& sys = ui.Env().Sys();
        if (sys.BeginScene()) {
            sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
            // The places' tags are drawn with the stage, before the screen, as the game draws them.
            ui.Mgr().RenderSlotLayer();
            ui.Mgr().Render();
            sys.EndScene();
            EXPECT_EQ(sys.SwapBuffers(), plat::D3D_OK);
            const std::vector<uint32_t> pixels = ReadFrontBufferRgb(sys.GetDevice(), kRoomGlWidth, kRoomGlHeight);
            EXPECT_EQ(pixels.size(), size_t{kRoomGlWidth} * kRoomGlHeight);
            if (pixels.size() == size_t{kRoomGlWidth} * kRoomGlHeight) {
                WriteGoldenPicture(pixels, kRoomGlWidth, kRoomGlHeight);
                drawn = GlGoldenSample(pixels, kRoomGlWidth, kRoomGlHeight, kRoomGlCell);
            }
        }
        state->Leave();
        state.reset();
    }
    return drawn;
}

TEST_F(RoomOnGl, TheEnteredRoomMatchesTheGolden) {
    const std::vector<std::string> drawn = DrawEnteredRoom(m_window, false);
    EXPECT_EQ(GlGoldenMismatches(drawn, kRoomGolden, std::size(kRoomGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

TEST_F(RoomOnGl, ThreeSeatedPlayersWithTheirTagsMatchTheGolden) {
    const std::vector<std::string> drawn = DrawEnteredRoom(m_window, true);
    EXPECT_EQ(GlGoldenMismatches(drawn, kRoomSeatsGolden, std::size(kRoomSeatsGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
}

TEST_F(RoomOnGl, TheSongPanelShowsTheChosenSongAndMatchesTheGolden) {
    const std::vector<std::string> drawn = DrawEnteredRoom(m_window, false, false, true);
    EXPECT_EQ(GlGoldenMismatches(drawn, kRoomSongGolden, std::size(kRoomSongGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
}

TEST_F(RoomOnGl, EveryoneReadyForTheMastersStartMatchesTheGolden) {
    const std::vector<std::string> drawn = DrawEnteredRoom(m_window, true, true);
    EXPECT_EQ(GlGoldenMismatches(drawn, kRoomReadyGolden, std::size(kRoomReadyGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
}

// The arrow-sequence room as its players come back from the arrow play: the play sets its stage
// up with its dancers and name tags, then the room takes over with its own seats and tags.
TEST_F(RoomOnGl, TheArrowRoomAfterTheArrowPlayMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        std::vector<std::pair<std::string, std::string>> files = RoomGlFiles();
        // The play's folders and the room's share a few pictures: each is written once.
        for (auto& file : QkTestUiFiles())
            if (std::none_of(files.begin(), files.end(), [&](const auto& f) { return f.first == file.first; }))
                files.push_back(std::move(file));
        // Screens change only over a link.
        ScriptedPeer peer;
        TrustedCa trust{peer};
        UiSession ui(files, m_window);
        EXPECT_FALSE(ui.Env().Device().IsNullBackend());
        ASSERT_TRUE(ui.Connect(peer));
        CUIPicMgr pictures;
        CUserSettings settings;
        CActPrizeCache prizes;
        CScriptMgr scripts;
        const std::unique_ptr<CServerConfig> config = QkTestTables();
        CRoomInfo room;
        CPlayerMgr players;
        std::snprintf(room.roomName, sizeof room.roomName, "%s", "箭舞之夜");
        room.roomNumber = 7;
        room.roomKind = 1;
        room.qkSongId = static_cast<int32_t>(DemoArrowSong::NUMBER);
        room.SetGameSeed(20261215);
        SeatOwnPlayerAlone(room, players, "舞者");
        CPlayerInfo guest;
        std::snprintf(guest.name, sizeof guest.name, "%s", "星光舞者");
        guest.level = 45;
        guest.roomNumber = room.roomNumber;
        players.AddPlayer(guest, false, true);
        room.seatPlayers[2] = players.FindPlayer(guest.name);
        room.seatStates[2] = 1;
        // The room the play was started from stands in; the one it comes back to is the real one.
        bool back = false;
        ui.States().SetStateFactory([&back](int id) -> IState* {
            if (id == CStateGamePlay_QK::STATE_ID) return new CStateGamePlay_QK();
            if (id == CStateRoom::STATE_ID && back) return new CStateRoom();
            return new RecordingState();
        });
        ASSERT_TRUE(ui.StartState());
        ASSERT_TRUE(ui.RunUntilState(CStateRoom::STATE_ID));
        ui.States().RequestState(CStateGamePlay_QK::STATE_ID);
        auto play = [&] { return dynamic_cast<CStateGamePlay_QK*>(ui.States().GetState()); };
        for (int i = 0; i < 600 && !(play() && play()->GetPhase() == 2); ++i) ui.Frame();
        ASSERT_TRUE(play() && play()->GetPhase() == 2);
        EXPECT_EQ(play()->GetDancerCount(), 2u);
        back = true;
        ui.States().RequestState(CStateRoom::STATE_ID);
        for (int i = 0; i < 200 && !dynamic_cast<CStateRoom*>(ui.States().GetState()); ++i) ui.Frame();
        ASSERT_NE(dynamic_cast<CStateRoom*>(ui.States().GetState()), nullptr);
        EXPECT_EQ(room.inRoom, 1);
        ui.Frames(40);
        drawn = GlGoldenFrame(ui.Env().Sys(), kRoomGlWidth, kRoomGlHeight, kRoomGlCell, 0xFF203040, [&] {
            ui.Mgr().RenderSlotLayer();
            ui.Mgr().Render();
        });
        ui.States().Release();
        ReleaseDomTables();
    }
    EXPECT_EQ(GlGoldenMismatches(drawn, kRoomAfterArrowGolden, std::size(kRoomAfterArrowGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
