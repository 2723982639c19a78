// The song selection dialog's lists: families by key type and room type, pages of twelve from
// the end of a list, the initial page of the room's song, the wheel's limits, the search and the
// favourites of 3020 across families.
#include "dialog/room/MusicSelList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SongDataFixture.h"
#include "platform/net/Msg.h"
#include "system/ServerConfig.h"

namespace {

// The favourites message carries song ids raised by this offset, so the tests add it to each id
// they want recognised: song 100 travels as 16777315.
constexpr uint32_t kMusicSelOffset = 0xFFFFFF;

class MusicSelListTest : public ::testing::Test {
protected:
    // `plain` keyboard songs numbered 100 up, titled "Song<n>", with the given extra titles first.
    void Load(int plain, const std::vector<std::string>& titles = {}) {
        // Songs and server records are built in step, so a keyboard song in the list file also has
        // its record in the config.
        std::vector<CSongEntry> songs;
        std::vector<ServerSongRecord> records;
        uint32_t id = 100;
        for (const std::string& title : titles) {
            // The id moves on only in the record's call below, so the song and its record share
            // one number.
            songs.push_back(MakeSong(id, 1, title));
            records.push_back(MakeRecord(id++));
        }
        for (int i = 0; i < plain; ++i) {
            songs.push_back(MakeSong(id, 1, "Song" + std::to_string(id)));
            records.push_back(MakeRecord(id++));
        }
        folder.WriteSongList("music/Songlist.dat", songs);
        // Number 100 exists in both the keyboard and the drum list, number 7 only in the drum
        // list. The favourites test needs that difference to tell the families apart.
        folder.WriteSongList("music/Drum/Songlist.dat", {MakeSong(100, 2, "鼓"), MakeSong(7, 2, "七")});
        ServerConfigBody body = MakeServerConfigBody();
        body.idLists[0] = {1};
        body.songRecords[SONG_MODE_DANCE] = records;
        body.songRecords[SONG_MODE_DRUM] = {MakeRecord(100), MakeRecord(7)};
        folder.WriteConfig(body);
        // Loading comes last because the song lists and the config body must already lie in the
        // folder. A CMusicSelList is built from this config, so tests call Load first.
        config.Load();
    }

    // Declared before the config, so the folder is made first and removed last.
    SongDataFolder folder;
    CServerConfig config;
};

TEST(MusicSelFamily, KeyTypeAndRoomTypeChooseTheFamily) {
    using L = CMusicSelList;
    struct Case {
        uint8_t keyType, roomType;
        L::Family family;
    };
    // Room type 4 outranks the key type: key type 4 gives the drum family in room type 0 but the
    // Ravadiz family in room type 4, and key type 0 goes there too.
    const Case cases[] = {{0, 0, L::FAMILY_PLAIN},  {2, 0, L::FAMILY_PLAIN},  {3, 0, L::FAMILY_MOVEUP},
                          {4, 0, L::FAMILY_DRUM},   {5, 0, L::FAMILY_SIXKEY}, {6, 0, L::FAMILY_SIXKEY},
                          {4, 4, L::FAMILY_RAVADIZ}, {0, 4, L::FAMILY_RAVADIZ}};
    for (const Case& c : cases) EXPECT_EQ(L::FamilyOf(c.keyType, c.roomType), c.family) << int(c.keyType);
}

TEST(MusicSelPaging, PagesOfTwelveWrapBothWays) {
    using L = CMusicSelList;
    // Thirteen songs: page 1 shows elements 12 down to 1, page 2 element 0 alone.
    EXPECT_EQ(L::ElementOf(13, 0, 0), 12);
    // Elements are counted back from the end of the list: 13 - 1 - 0 - 11 = 1.
    EXPECT_EQ(L::ElementOf(13, 0, 11), 1);
    EXPECT_EQ(L::ElementOf(13, 12, 0), 0);
    // 13 - 1 - 12 - 1 = -1: a negative element marks an entry of the last page that has no song.
    // Callers must test the sign before they index the list.
    EXPECT_LT(L::ElementOf(13, 12, 1), 0);
    // A page is named by the offset of its first entry, a multiple of twelve, not by a page
    // number. With 13 songs the valid starts are 0 and 12.
    EXPECT_EQ(L::NextPage(13, 0), 12);
    EXPECT_EQ(L::NextPage(13, 12), 0);
    EXPECT_EQ(L::PrevPage(13, 0), 12);
    EXPECT_EQ(L::PrevPage(13, 12), 0);
    // Exactly twelve: one page, both arrows stay on it.
    EXPECT_EQ(L::NextPage(12, 0), 0);
    EXPECT_EQ(L::PrevPage(12, 0), 0);
    struct Case {
        int count, pageStart, current, total;
    };
    // Page numbers shown to the player start at 1. 25 songs need three pages and start 24 is the
    // third; an empty list still reads as page 1 of 1, never 0.
    for (const Case& c : {Case{13, 12, 2, 2}, Case{12, 0, 1, 1}, Case{0, 0, 1, 1}, Case{25, 24, 3, 3}}) {
        int current = 0, total = 0;
        L::PageNumbers(c.count, c.pageStart, current, total);
        EXPECT_EQ(current, c.current) << c.count;
        EXPECT_EQ(total, c.total) << c.count;
    }
}

TEST(MusicSelPaging, TheWheelStaysOnThePage) {
    std::array<bool, CMusicSelList::PAGE> enabled;
    enabled.fill(true);
    EXPECT_EQ(CMusicSelList::WheelEntry(0, 1, enabled), -1);    // above the first entry
    EXPECT_EQ(CMusicSelList::WheelEntry(11, -1, enabled), -1);  // below the last
    // Entry 12, one past the last, stands for no checked entry, so one step up lands on 11.
    EXPECT_EQ(CMusicSelList::WheelEntry(12, 1, enabled), 11);   // none checked
    // A positive step moves up and a negative one down: 3 - (-2) = 5.
    EXPECT_EQ(CMusicSelList::WheelEntry(3, -2, enabled), 5);
    for (int i = 4; i < 12; ++i) enabled[static_cast<size_t>(i)] = false;  // a short last page
    // The target, 3 + 4 = 7, is disabled here, so the checked entry stays where it is. This
    // differs from leaving the page, which gives -1.
    EXPECT_EQ(CMusicSelList::WheelEntry(3, -4, enabled), 3);
}

TEST_F(MusicSelListTest, TheRoomSongOpensOnItsPageAndAMissingOneJustPastTheEnd) {
    // Ids 100 to 112 take positions 0 to 12.
    Load(13);
    CMusicSelList list(config, CMusicSelList::FAMILY_PLAIN, true);
    ASSERT_EQ(list.All().size(), 13u);
    int page = -1, entry = -1;
    list.PageOfSong(100, page, entry);  // position 0: the last entry of all
    // Shown from the end, position 0 is 13 - 1 - 0 = 12 places in: page start 12, entry 0.
    EXPECT_EQ(page, 12);
    EXPECT_EQ(entry, 0);
    list.PageOfSong(20112, page, entry);  // music number 112 (modulo 10000), position 12
    EXPECT_EQ(page, 0);
    EXPECT_EQ(entry, 0);
    list.PageOfSong(999, page, entry);
    // A song that is not found is treated as place 13, one behind the last of 13 songs, which is
    // page start 12 and entry 1. That entry holds no song, so nothing real is picked.
    EXPECT_EQ(page, 12);
    EXPECT_EQ(entry, 1);
    // The dance-mat set holds none of these keyboard songs.
    EXPECT_TRUE(CMusicSelList(config, CMusicSelList::FAMILY_PLAIN, false).All().empty());
}

TEST_F(MusicSelListTest, TheSearchComparesUpperCasedBytesWithinTheirLimits) {
    // The title is 103 bytes long. The keyword "tail" must miss it while 99 times x finds it,
    // which pins the compared part of a title to its first 99 bytes.
    const std::string longName = std::string(99, 'x') + "tail";
    Load(2, {"输入关键字并回车", "Happy Day", "happy night", longName});
    CMusicSelList list(config, CMusicSelList::FAMILY_PLAIN, true);
    struct Case {
        std::string keyword;
        size_t found;
    };
    // An empty keyword matches everything: four given titles and two plain ones make 6. The case
    // of the letters does not matter, so HAPPY finds both "Happy Day" and "happy night".
    const Case cases[] = {
        {"输入关键字并回车", 1}, {"HAPPY", 2}, {"day", 1}, {"tail", 0}, {std::string(99, 'x'), 1},
        {"happy" + std::string(60, 'z'), 0}, {"", 6},
    };
    for (const Case& c : cases) {
        list.Search(c.keyword);
        EXPECT_EQ(list.SearchResults().size(), c.found) << c.keyword;
        // The addresses are compared because the search category must hand out the result list
        // itself, not a copy that would go stale.
        EXPECT_EQ(&list.ListOf(CMusicSelList::CAT_SEARCH), &list.SearchResults());
    }
}

TEST_F(MusicSelListTest, FavouritesEnterEveryFamilyHoldingTheSongAndADamagedListIsDropped) {
    Load(3);
    CMusicSelList list(config, CMusicSelList::FAMILY_PLAIN, true);
    plat::CMsg msg(CMusicSelList::MSG_FAVOURITE_LIST_ACK);
    // The message is a count followed by that many raised ids. Song 100 belongs to both families
    // and song 7 to the drums alone, hence one favourite there and two here.
    msg << uint32_t{2} << uint32_t{100 + kMusicSelOffset} << uint32_t{7 + kMusicSelOffset};
    // Clear sets the message back to its start for reading and keeps its content: the same message
    // is read a second time further down after another Clear.
    msg.Clear();
    ASSERT_TRUE(list.ReadFavourites(msg));
    ASSERT_EQ(list.Favourites(CMusicSelList::FAMILY_PLAIN).size(), 1u);
    EXPECT_EQ(list.Favourites(CMusicSelList::FAMILY_PLAIN)[0]->GetMusicNumber(), 100u);
    EXPECT_EQ(list.Favourites(CMusicSelList::FAMILY_DRUM).size(), 2u);
    EXPECT_EQ(&list.ListOf(CMusicSelList::CAT_FAVOURITES), &list.Favourites(CMusicSelList::FAMILY_PLAIN));

    // Numbers match modulo 10000; an id below the offset names no song: wrapped round, this one
    // would read as drum song 7.
    plat::CMsg far(CMusicSelList::MSG_FAVOURITE_LIST_ACK);
    // 20101 counts as 101. The plain 101 lacks the offset and is dropped. The last id is 7289
    // below the offset: in 32 bits the difference wraps to 4294960007, which modulo 10000 is 7.
    far << uint32_t{3} << uint32_t{20101 + kMusicSelOffset} << uint32_t{101} << uint32_t{kMusicSelOffset - 7289};
    far.Clear();
    ASSERT_TRUE(list.ReadFavourites(far));
    ASSERT_EQ(list.Favourites(CMusicSelList::FAMILY_PLAIN).size(), 1u);
    EXPECT_EQ(list.Favourites(CMusicSelList::FAMILY_PLAIN)[0]->GetMusicNumber(), 101u);
    // A new list replaces the old one in all families, so the two drum favourites of the first
    // message are gone.
    EXPECT_TRUE(list.Favourites(CMusicSelList::FAMILY_DRUM).empty());
    msg.Clear();
    // Brings the two drum favourites back, so that the damaged list below has something it could
    // wrongly wipe.
    ASSERT_TRUE(list.ReadFavourites(msg));

    plat::CMsg damaged(CMusicSelList::MSG_FAVOURITE_LIST_ACK);
    // The count promises a million ids but one follows. The list is refused as a whole, not read
    // as far as it goes.
    damaged << uint32_t{1000000} << uint32_t{101 + kMusicSelOffset};
    damaged.Clear();
    EXPECT_FALSE(list.ReadFavourites(damaged));
    EXPECT_EQ(list.Favourites(CMusicSelList::FAMILY_DRUM).size(), 2u);  // kept
    plat::CMsg empty(CMusicSelList::MSG_FAVOURITE_LIST_ACK);
    empty << uint32_t{0};
    empty.Clear();
    EXPECT_TRUE(list.ReadFavourites(empty));
    // A count of zero is a valid answer and empties the favourites, unlike the damaged list, which
    // left them alone.
    EXPECT_TRUE(list.Favourites(CMusicSelList::FAMILY_DRUM).empty());
    EXPECT_TRUE(list.ListOf(CMusicSelList::CAT_RANDOM).empty());
}

}  // namespace
