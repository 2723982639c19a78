// The room's song selection dialog with thirteen songs, its labels, scene and song pictures,
// drawn on the GL back end (offscreen SDL window), read back and held against a golden picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GlGolden.h"
#include "GlWindowTest.h"
#include "MusicSelLayouts.h"
#include "SongDataFixture.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/room/MusicSelDlg.h"
#include "dialog/room/MusicSelQKDlg.h"
#include "platform/d3d9/GlWindow.h"
#include "system/ServerConfig.h"
#include "system/UIPicMngr.h"

namespace {

// Both golden tables depend on these three values, which go into each GlGoldenFrame call. Changing
// one means new tables for both dialogs.
constexpr uint32_t kSelGlWidth = 800, kSelGlHeight = 600, kSelGlCell = 10;

// The included file supplies the array's elements, and std::size passes their number to the
// comparison, so a table of another length needs no change here.
const char* const kMusicSelGolden[] = {
#include "MusicSelGolden.inc"
};

const char* const kMusicSelQkGolden[] = {
#include "MusicSelQkGolden.inc"
};

class MusicSelOnGl : public GlWindowTest<kSelGlWidth, kSelGlHeight> {};

TEST_F(MusicSelOnGl, TheDialogWithThirteenSongsMatchesTheGolden) {
    // Declared outside the block so that the picture outlives the dialog, session and data folder,
    // which are gone before the comparison runs.
    std::vector<std::string> drawn;
    {
        SongDataFolder folder;
        std::vector<CSongEntry> songs;
        std::vector<ServerSongRecord> records;
        std::vector<std::string> icons;
        // Ids 100 to 112 give one song more than a page of twelve holds, so the page label has two
        // pages to count.
        for (uint32_t id = 100; id < 113; ++id) {
            CSongEntry song = MakeSong(id, 1, "Song" + std::to_string(id));
            song.SetIconFile("s" + std::to_string(id) + ".png");
            // Levels stay within 1 to 9: song 107 gets 9, song 108 gets 1. Lengths run from 160 to
            // 172 seconds.
            song.SetLevel(0, static_cast<uint16_t>(id % 9 + 1));
            song.SetLength(0, 60 + id);
            icons.push_back(song.GetIconFile());
            songs.push_back(song);
            // The remainder by 3 spreads the flags: 102 has the first, 100 the second and 101
            // neither, so entries with and without an icon are both drawn.
            records.push_back(MakeRecord(id, {static_cast<uint8_t>(id % 3 == 0), static_cast<uint8_t>(id % 3 == 1), 0, 0}));
        }
        folder.WriteSongList("music/Songlist.dat", songs);
        ServerConfigBody body = MakeServerConfigBody();
        body.idLists[0] = {1};
        body.songRecords[SONG_MODE_DANCE] = records;
        body.randomDifficulty.fill(1);
        folder.WriteConfig(body);
        CServerConfig config;
        // Loaded after the files are written and before the UiSession exists. The session works in
        // a folder of its own, so a later load would need the directory switch that the dialog
        // tests make.
        config.Load();
        config.SetSceneList({3, 5, 9});

        std::vector<std::pair<std::string, std::string>> files = MusicSelLayouts();
        for (auto& file : MusicSelPictureFiles(icons)) files.push_back(std::move(file));
        UiSession ui(files, m_window);
        // A null back end would leave nothing to read back, so the test stops here.
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        ASSERT_TRUE(pictures.LoadPics("RoomDlg\\", 0));
        CRoomInfo room;
        CPlayerMgr players;
        room.keyboardMode = 1;
        room.gameMode = 0;
        // The list runs from the end, so song 108 is the fifth entry of page 1 and the dialog
        // opens with it selected.
        room.songId = 108;
        room.sceneId = 5;

        // Declared last and so destroyed first, while the room, players, pictures and session
        // still exist.
        CMusicSelDlg dialog;
        // A fixed number of frames, not a wait for IsOpened, so each run draws the dialog at the
        // same point in session time.
        for (int i = 0; i < 30; ++i) {
            dialog.Process();
            ui.Frame();
        }
        ASSERT_TRUE(dialog.IsOpened());
        drawn = GlGoldenFrame(ui.Env().Sys(), kSelGlWidth, kSelGlHeight, kSelGlCell, 0xFF203040,
                              [&] { ui.Mgr().Render(); });
    }
    ASSERT_FALSE(drawn.empty());
    // On a mismatch the dump prints what was drawn, to be held against the table.
    EXPECT_EQ(GlGoldenMismatches(drawn, kMusicSelGolden, std::size(kMusicSelGolden)), 0) << "drawn:\n"
                                                                                           << GlGoldenDump(drawn);
}

// The arrow-sequence room's dialog: three songs of the middle tempo group, the sub-mode label and
// the song's pictures.
TEST_F(MusicSelOnGl, TheArrowSequenceDialogMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        SongDataFolder folder;
        std::vector<CArrowSongEntry> songs;
        std::vector<ServerSongRecord> records;
        std::vector<std::string> files;
        for (uint32_t n = 0; n < 3; ++n) {
            // Tempos 115, 125 and 135 all lie between the group limits 110 and 140, so one list
            // shows all three songs.
            CArrowSongEntry song = MakeArrowSong(700 + n, 115.0f + 10.0f * static_cast<float>(n));
            song.SetName("Arrow" + std::to_string(700 + n));
            song.SetFileName("a" + std::to_string(700 + n));
            song.SetProducer("maker");
            // Last bars are 30, 40 and 50. Song 701 has 40 bars of four beats at 125 BPM, or 76.8
            // seconds.
            song.SetLastBar(static_cast<int32_t>(30 + 10 * n));
            files.push_back(song.GetFileName());
            songs.push_back(song);
            records.push_back(MakeRecord(700 + n, {static_cast<uint8_t>(n == 1), 0, 0, 0}));
        }
        ServerConfigBody body = MakeServerConfigBody();
        body.idLists[0] = {1};
        body.songRecords[SONG_MODE_ARROW] = records;
        body.randomDifficulty.fill(1);
        folder.WriteConfig(body);
        CServerConfig config;
        // Arrow songs come from this function, not a song list file. It captures its own copy of
        // the vector and is set before Load.
        config.SetArrowSongTable([songs] { return songs; });
        config.Load();
        config.SetSceneList({3, 5, 9});

        std::vector<std::pair<std::string, std::string>> layouts = MusicSelLayouts();
        for (auto& file : MusicSelPictureFiles({})) layouts.push_back(std::move(file));
        // Song pictures are made from the file names collected above, so they must match what
        // SetFileName was given.
        for (auto& file : MusicSelArrowSongPictures(files)) layouts.push_back(std::move(file));
        UiSession ui(layouts, m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        ASSERT_TRUE(pictures.LoadPics("RoomDlg\\", 0));
        CRoomInfo room;
        CPlayerMgr players;
        room.keyboardMode = 1;
        room.roomKind = 1;
        room.qkSongId = 701;
        // Below 10, so the dialog takes the room's sub-mode over instead of starting at 0.
        room.qkSubMode = 2;
        room.sceneId = 5;

        CMusicSelQKDlg dialog;
        for (int i = 0; i < 30; ++i) {
            dialog.Process();
            ui.Frame();
        }
        ASSERT_TRUE(dialog.IsOpened());
        drawn = GlGoldenFrame(ui.Env().Sys(), kSelGlWidth, kSelGlHeight, kSelGlCell, 0xFF203040,
                              [&] { ui.Mgr().Render(); });
    }
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(GlGoldenMismatches(drawn, kMusicSelQkGolden, std::size(kMusicSelQkGolden)), 0) << "drawn:\n"
                                                                                               << GlGoldenDump(drawn);
}

}  // namespace
