#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlLabel.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "ScriptedPeer.h"
#include "SongDataFixture.h"
#include "UiSession.h"
#include "dialog/house/HousePlayerDlg.h"
#include "sound/SoundPlayer.h"
#include "system/ServerConfig.h"

using namespace dialog_controls;

namespace {

TEST(HousePlayerRules, PagesRowsLengthsAndTheLabelBuffer) {
    for (auto [count, pages] : {std::pair{0, 1}, {1, 1}, {4, 1}, {5, 2}, {9, 3}}) EXPECT_EQ(house_player::PageCount(count), pages);
    EXPECT_EQ(house_player::RowsOnPage(9, 3, 3), 1);
    EXPECT_EQ(house_player::RowsOnPage(9, 2, 3), 4);
    EXPECT_EQ(house_player::RowsOnPage(0, 1, 1), 0);
    EXPECT_EQ(house_player::LengthText(125), "2分5秒");
    EXPECT_EQ(house_player::LengthText(59), "0分59秒");
    CSongEntry song;
    song.SetChartFile("song01.znt");
    EXPECT_EQ(house_player::MusicPath(song), "music\\song01.ogg");
    // The longest chart name the song field holds still fits its music name.
    song.SetChartFile(std::string(31, 'a'));
    EXPECT_EQ(house_player::MusicPath(song), "music\\" + std::string(27, 'a') + ".ogg");
    SetLabelTextF(nullptr, "%d", 1);
}

class HousePlayerTest : public ::testing::Test {
protected:
    HousePlayerTest() { EXPECT_TRUE(ui.Connect(peer)); }

    CHousePlayerDlg* Open() {
        peer.Expect(CHousePlayerDlg::MSG_MUSIC_LIST_REQ);
        dialog = std::make_unique<CHousePlayerDlg>();
        RunUntilOpened(*dialog, ui);
        EXPECT_TRUE(peer.WaitDone());
        return dialog.get();
    }

    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    std::unique_ptr<CHousePlayerDlg> dialog;
};

TEST_F(HousePlayerTest, WithoutSongsEveryListHasOneEmptyPage) {
    Open();
    EXPECT_EQ(Text("lblPage"), "1 / 1");
    EXPECT_FALSE(Shown("playmusic1"));
    // Past 1,023 bytes a label's text is cut, never written beyond its buffer.
    auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("musicname1"));
    ASSERT_NE(label, nullptr);
    SetLabelTextF(label, "%s", std::string(3000, 'x').c_str());
    EXPECT_EQ(label->GetText().size(), 1023u);
    Press("PageDown");
    EXPECT_EQ(Text("lblPage"), "1 / 1");
    // Favourites the configuration does not list are dropped; a count past the bytes drops all.
    plat::CMsg favourites(CHousePlayerDlg::MSG_MUSIC_LIST_ACK);
    favourites << uint32_t{2} << uint32_t{16777215 + 7} << uint32_t{16777215 + 8};
    favourites.Clear();
    dialog->OnMessage(favourites);
    EXPECT_TRUE(dialog->GetFavourites().empty());
    EXPECT_EQ(dialog->GetPageCount(CHousePlayerDlg::FAVOURITE), 1);
    plat::CMsg huge(CHousePlayerDlg::MSG_MUSIC_LIST_ACK);
    huge << uint32_t{100000} << uint32_t{1};
    huge.Clear();
    dialog->OnMessage(huge);
    EXPECT_TRUE(dialog->GetFavourites().empty());
    Press("FavoriteMusic");
    EXPECT_EQ(Text("lblPage"), "1 / 1");
    // Closing lets the house music go on.
    dialog.reset();
}

// Nine songs, the odd ones marked new and hot: three pages of the all-songs list.
class HousePlayerSongsTest : public HousePlayerTest {
protected:
    HousePlayerSongsTest() {
        std::vector<CSongEntry> songs;
        std::vector<ServerSongRecord> records;
        for (int i = 0; i < 9; ++i) {
            const uint32_t id = 100 + static_cast<uint32_t>(i);
            CSongEntry song = MakeSong(id, 1, "Song" + std::to_string(id));
            song.SetChartFile("Song" + std::to_string(id) + ".sgn");
            song.SetLength(0, 125);
            songs.push_back(song);
            const uint8_t odd = static_cast<uint8_t>(i % 2);
            records.push_back(MakeRecord(id, {odd, odd, 0, 0}));
        }
        folder.WriteSongList("music/Songlist.dat", songs);
        ServerConfigBody body = MakeServerConfigBody();
        body.idLists[0] = {1};
        body.songRecords[SONG_MODE_DANCE] = records;
        folder.WriteConfig(body);
        const std::filesystem::path session = std::filesystem::current_path();
        std::filesystem::current_path(folder.Path());
        config.Load();
        std::filesystem::current_path(session);
    }

    SongDataFolder folder;
    CServerConfig config;
    CSoundPlayer sound;
};

TEST_F(HousePlayerSongsTest, NineSongsPageByFourAndAPreviewFollowsItsRow) {
    Open();
    ASSERT_EQ(dialog->GetCount(CHousePlayerDlg::ALL), 9);
    EXPECT_EQ(Text("lblPage"), "1 / 3");
    EXPECT_EQ(Text("musicname1"), "Song100");
    EXPECT_EQ(Text("speed1"), "2分5秒");
    EXPECT_FALSE(Shown("new1"));
    EXPECT_TRUE(Shown("new2"));
    EXPECT_FALSE(Shown("hot2"));  // new wins over hot
    // Row 2, then row 4: only row 4 has a stop button.
    Press("playmusic2");
    Press("playmusic4");
    EXPECT_TRUE(dialog->IsPlaying());
    EXPECT_EQ(dialog->GetPlayingIndex(), 3);
    EXPECT_EQ(dialog->GetPlayingPath(), "music\\Song103.ogg");
    EXPECT_FALSE(Shown("stopmusic2"));
    EXPECT_TRUE(Shown("stopmusic4"));
    // Away and back: the playing row shows its stop button again.
    Press("PageDown");
    EXPECT_FALSE(Shown("stopmusic4"));
    Press("PageDown");
    EXPECT_EQ(Text("lblPage"), "3 / 3");
    EXPECT_TRUE(Shown("playmusic1"));
    EXPECT_FALSE(Shown("playmusic2"));
    Press("PageDown");  // the last page: only the label is written again
    EXPECT_EQ(Text("lblPage"), "3 / 3");
    Press("PageUp");
    Press("PageUp");
    EXPECT_TRUE(Shown("stopmusic4"));
    // A tab switch stops the preview and goes back to page 1.
    Press("RecentMusic");
    EXPECT_FALSE(dialog->IsPlaying());
    EXPECT_EQ(dialog->GetPlayingIndex(), -1);
    EXPECT_EQ(Text("lblPage"), "1 / 1");
    // The favourites the configuration lists are kept.
    plat::CMsg favourites(CHousePlayerDlg::MSG_MUSIC_LIST_ACK);
    favourites << uint32_t{3} << uint32_t{16777215 + 105} << uint32_t{16777215 + 999} << uint32_t{16777215 + 101};
    favourites.Clear();
    dialog->OnMessage(favourites);
    EXPECT_EQ(dialog->GetFavourites(), (std::vector<uint32_t>{105, 101}));
    Press("FavoriteMusic");
    EXPECT_EQ(Text("musicname2"), "Song101");
}

}  // namespace
