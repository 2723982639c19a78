/*
 * Runs whole loads of the configuration against a folder of prepared files and checks the song
 * lists that come out. A load reads the configuration file, matches its records by song number
 * with the entries of each mode's song list, and sorts the matches into playable, withheld,
 * category and kind lists. Arrow songs come from a table set by the test instead of a file. A
 * configuration loaded with ids in its first list ignores further loads until it is cleared, so
 * files and the arrow table must be in place before the load.
 */
#include "system/ServerConfig.h"

#include <gtest/gtest.h>

#include "SongDataFixture.h"
#include "platform/core/Registry.h"

namespace {

std::vector<uint32_t> Ids(const SongList& list) {
    std::vector<uint32_t> ids;
    for (const CSongEntry* e : list) ids.push_back(e->GetMusicId());
    return ids;
}

std::vector<std::string> Titles(const SongList& list) {
    std::vector<std::string> titles;
    for (const CSongEntry* e : list) titles.push_back(e->GetTitle());
    return titles;
}

std::vector<uint32_t> Numbers(const ArrowSongList& list) {
    std::vector<uint32_t> numbers;
    for (const CArrowSongEntry* e : list) numbers.push_back(e->GetSongNumber());
    return numbers;
}

class ServerConfigTest : public ::testing::Test {
protected:
    // Declared before the configuration, so the folder exists first and is destroyed last.
    SongDataFolder folder;
    CServerConfig config;
};

TEST_F(ServerConfigTest, EmptyUntilLoadedAndWithoutAFile) {
    EXPECT_EQ(CServerConfig::Instance(), &config);
    EXPECT_EQ(config.GetVersion(), CServerConfig::NO_VERSION);
    // A valid song list alone loads nothing: without a configuration file there are no records to
    // match, and even the raw entries stay empty.
    folder.WriteSongList("music/Songlist.dat", {MakeSong(101)});
    config.Load();  // no serverconfig.dat
    EXPECT_TRUE(config.GetTagText().empty());
    EXPECT_FALSE(config.IsLoaded());
    EXPECT_TRUE(config.GetLoadedEntries(SONG_MODE_DANCE).empty());
}

// Dance songs: ids reduced to their number, every match taken, withheld records kept apart,
// flags copied only to playable songs, lists in the order of the server's records.
TEST_F(ServerConfigTest, DanceMerge) {
    // Ids 20105 and 30105 both reduce to 105, so the one record for 105 must pick up both "a" and
    // "b".
    folder.WriteSongList("music/Songlist.dat", {MakeSong(20105, 1, "a"), MakeSong(30105, 2, "b"), MakeSong(7, 1, "c"),
                                                 MakeSong(40008, 2, "d"), MakeSong(9, 1, "unlisted")});
    ServerConfigBody body = MakeServerConfigBody(5);
    body.idLists[0] = {1};
    body.songRecords[SONG_MODE_DANCE] = {MakeRecord(7, {0, 1, 0, 1}), MakeRecord(105, {1, 0, 1, 0}),
                                         MakeRecord(8, {1, 1, 1, 1}, true)};
    folder.WriteConfig(body);
    config.Load();

    ASSERT_EQ(config.GetTagText(), "ServerConfig0073");
    EXPECT_EQ(config.GetVersion(), 5u);
    // GetIdList counts from 1, so list 1 is idLists[0]; 9 is past the eight lists and gives an
    // empty one.
    EXPECT_EQ(config.GetIdList(1), std::vector<uint32_t>{1});
    EXPECT_TRUE(config.GetIdList(9).empty());
    const SongModeLists& dance = config.GetLists(SONG_MODE_DANCE);
    // Record 7 comes first and yields "c"; record 105 then yields "a" and "b" in the order of the
    // song file. "unlisted" has no record and is left out.
    EXPECT_EQ(Titles(dance.playable), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(Ids(dance.playable), (std::vector<uint32_t>{7, 105, 105}));
    EXPECT_EQ(Titles(dance.playableByKind[0]), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(Titles(dance.playableByKind[1]), (std::vector<std::string>{"b"}));
    EXPECT_EQ(Titles(dance.withheld), (std::vector<std::string>{"d"}));
    EXPECT_EQ(Titles(dance.withheldByKind[1]), (std::vector<std::string>{"d"}));
    EXPECT_TRUE(dance.withheldByKind[0].empty());

    const CSongEntry& withheld = *dance.withheld[0];
    EXPECT_EQ(withheld.GetMusicId(), 8u);
    // The record for 8 sets all four flags, but a withheld song must not receive them.
    for (int f = 1; f <= 4; ++f) EXPECT_EQ(withheld.GetCategoryFlag(f), 0) << f;
    const CSongEntry& a = *dance.playable[1];
    // Flags 1 and 3 sit at bytes 196 and 198, while flag 4 lies apart at byte 451.
    EXPECT_EQ(a.m_bytes[196], 1);
    EXPECT_EQ(a.m_bytes[198], 1);
    EXPECT_EQ(a.m_bytes[451], 0);
    EXPECT_EQ(dance.playable[0]->m_bytes[451], 1);

    // The category index is the flag number minus 1. In categoryByKind the second index is the
    // kind minus 1, so [0][1] holds songs with flag 1 and kind 2, here "b".
    EXPECT_EQ(Titles(dance.category[0]), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Titles(dance.category[1]), (std::vector<std::string>{"c"}));
    EXPECT_EQ(Titles(dance.category[3]), (std::vector<std::string>{"c"}));
    EXPECT_EQ(Titles(dance.categoryByKind[0][0]), (std::vector<std::string>{"a"}));
    EXPECT_EQ(Titles(dance.categoryByKind[0][1]), (std::vector<std::string>{"b"}));
    EXPECT_EQ(Titles(dance.categoryByKind[2][0]), (std::vector<std::string>{"a"}));
}

// The withheld rule of each of the other modes, and the lists each mode has.
TEST_F(ServerConfigTest, OtherModesMerge) {
    for (const char* path : {"music/MoveUp/Songlist.dat", "music/Drum/Songlist.dat", "music/Sixkey/Songlist.dat",
                             "music/Zantu/Songlist.dat", "music/RavAdiz/Songlist.dat"}) {
        folder.WriteSongList(path, {MakeSong(10001, 1, "open"), MakeSong(10002, 2, "held"), MakeSong(10003, 2, "other")});
    }
    ServerConfigBody body = MakeServerConfigBody();
    body.idLists[7] = {1};
    for (SongMode mode : {SONG_MODE_MOVEUP, SONG_MODE_DRUM, SONG_MODE_SIXKEY, SONG_MODE_ZANTU, SONG_MODE_RAVADIZ}) {
        // Records run 2, 3, 1 against a file order of 1, 2, 3. With 2 withheld the playable order
        // must be 3, 1, which shows that the records set it.
        body.songRecords[mode] = {MakeRecord(2, {1, 1, 1, 1}, true), MakeRecord(3, {0, 0, 0, 1}), MakeRecord(1, {1, 0, 0, 0})};
    }
    folder.WriteConfig(body);
    config.Load();

    for (SongMode mode : {SONG_MODE_MOVEUP, SONG_MODE_DRUM, SONG_MODE_SIXKEY, SONG_MODE_ZANTU, SONG_MODE_RAVADIZ}) {
        SCOPED_TRACE(mode);
        const SongModeLists& lists = config.GetLists(mode);
        EXPECT_EQ(Titles(lists.playable), (std::vector<std::string>{"other", "open"}));
        EXPECT_EQ(Ids(lists.playable), (std::vector<uint32_t>{3, 1}));
        EXPECT_EQ(Titles(lists.category[0]), (std::vector<std::string>{"open"}));
        EXPECT_EQ(Titles(lists.category[3]), (std::vector<std::string>{"other"}));
        // Loaded entries keep the order of the file, so index 1 is the withheld song. In dance
        // mode its id would have been reduced to 2.
        const CSongEntry& held = *config.GetLoadedEntries(mode)[1];
        EXPECT_EQ(held.GetMusicId(), 10002u);  // withheld entries keep their id
        EXPECT_EQ(held.GetCategoryFlag(1), 0);
        // Of these five modes only this one fills a withheld list; in the others the song is just
        // left out of the playable ones.
        if (mode == SONG_MODE_MOVEUP) {
            EXPECT_EQ(Titles(lists.withheld), (std::vector<std::string>{"held"}));
        } else {
            EXPECT_TRUE(lists.withheld.empty());
        }
        // Of these five modes only this one splits its lists by kind.
        if (mode == SONG_MODE_SIXKEY) {
            EXPECT_EQ(Titles(lists.playableByKind[0]), (std::vector<std::string>{"open"}));
            EXPECT_EQ(Titles(lists.playableByKind[1]), (std::vector<std::string>{"other"}));
            EXPECT_EQ(Titles(lists.categoryByKind[3][1]), (std::vector<std::string>{"other"}));
        } else {
            EXPECT_TRUE(lists.playableByKind[0].empty());
            EXPECT_TRUE(lists.categoryByKind[0][0].empty());
        }
    }
}

TEST_F(ServerConfigTest, ArrowSequenceBandsAndTempoLists) {
    // The tempos sit on or close to the limits of the lists, so a changed comparison moves a song
    // to another list.
    config.SetArrowSongTable([] {
        return std::vector<CArrowSongEntry>{MakeArrowSong(1, 109.9f), MakeArrowSong(2, 110.0f), MakeArrowSong(3, 140.0f),
                                            MakeArrowSong(4, 160.0f), MakeArrowSong(5, 99.0f), MakeArrowSong(6, 161.0f),
                                            MakeArrowSong(7, 120.0f)};
    });
    ServerConfigBody body = MakeServerConfigBody();
    body.idLists[0] = {1};
    // Song 2 alone gets flag 1, song 3 alone gets flag 2, and every song gets flag 3. Song 7 is
    // withheld, so it must be missing from the lists below although its tempo would fit.
    for (uint32_t n = 1; n <= 7; ++n) body.songRecords[SONG_MODE_ARROW].push_back(MakeRecord(n, {n == 2, n == 3, 1, 0}, n == 7));
    folder.WriteConfig(body);
    config.Load();

    const ArrowSongLists& arrow = config.GetArrowLists();
    EXPECT_EQ(Numbers(arrow.playable), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    // The lower limit of band 1 is inclusive: 109.9 falls in band 0 and 110.0 in band 1. 140 is
    // still in band 1, 160 already in band 2.
    EXPECT_EQ(Numbers(arrow.band[0]), (std::vector<uint32_t>{1, 5}));
    EXPECT_EQ(Numbers(arrow.band[1]), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(Numbers(arrow.band[2]), (std::vector<uint32_t>{4, 6}));
    EXPECT_EQ(Numbers(arrow.bandCategory[1][0]), (std::vector<uint32_t>{2}));
    EXPECT_EQ(Numbers(arrow.bandCategory[1][1]), (std::vector<uint32_t>{3}));
    EXPECT_EQ(Numbers(arrow.bandCategory[2][2]), (std::vector<uint32_t>{4, 6}));
    // The tempo lists are cut differently from the bands: 109.9 and 110.0 share list 1 here, while
    // 160 and 161 are split between lists 3 and 4.
    EXPECT_EQ(Numbers(arrow.tempo[0]), (std::vector<uint32_t>{5}));
    EXPECT_EQ(Numbers(arrow.tempo[1]), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(Numbers(arrow.tempo[2]), (std::vector<uint32_t>{3}));
    EXPECT_EQ(Numbers(arrow.tempo[3]), (std::vector<uint32_t>{4}));
    EXPECT_EQ(Numbers(arrow.tempo[4]), (std::vector<uint32_t>{6}));

    const CArrowSongEntry* song3 = CServerConfig::FindSong(3, arrow.playable);
    ASSERT_NE(song3, nullptr);
    EXPECT_EQ(song3->GetCategoryFlag(2), 1u);
    EXPECT_EQ(song3->GetCategoryFlag(3), 1u);
    // Song 3 is second in band 1, {2, 3}, which gives 1; in its tempo list it stands alone and
    // would give 0. The index is therefore one into the band lists.
    EXPECT_EQ(config.IndexInTempoBand(song3), 1);
    EXPECT_EQ(CServerConfig::FindSong(7, arrow.playable), nullptr);  // withheld
    EXPECT_EQ(config.IndexInTempoBand(nullptr), -1);
    EXPECT_EQ(CServerConfig::IndexOf(song3, arrow.playable), 2u);
}

TEST_F(ServerConfigTest, LookupsRandomTableAndValues) {
    // Two songs share number 105 and differ in kind, so a search by number alone returns the
    // first, "mat", and the kind is needed to reach "keys".
    folder.WriteSongList("music/Songlist.dat", {MakeSong(20105, 2, "mat"), MakeSong(105, 1, "keys"), MakeSong(3, 1)});
    ServerConfigBody body = MakeServerConfigBody();
    body.idLists[0] = {1};
    body.songRecords[SONG_MODE_DANCE] = {MakeRecord(105), MakeRecord(3)};
    // Each row has four cells, so row 1, column 2 is cell 6. Only the value 1 enables a cell; the
    // 2 in cell 7 must not.
    body.randomDifficulty[1 * 4 + 2] = 1;
    body.randomDifficulty[1 * 4 + 3] = 2;
    // The flag picks the value list: 0 goes to list 0, while 1 and 7 both go to list 1.
    body.values = {{10, 0}, {11, 1}, {12, 0}, {13, 7}};
    body.idLists[1] = {4, 12, 30};
    body.idLists[2] = {256};
    folder.WriteConfig(body);
    EXPECT_TRUE(config.GetSceneList().empty());
    config.Load();
    // The room's scene lists come from the second and third id lists.
    EXPECT_EQ(config.GetSceneList(), (std::vector<uint32_t>{4, 12, 30}));
    EXPECT_EQ(config.GetSpecialSceneList(), (std::vector<uint32_t>{256}));

    const SongList& playable = config.GetLists(SONG_MODE_DANCE).playable;
    EXPECT_EQ(CServerConfig::FindSongByNumber(105, playable)->GetTitle(), "mat");
    EXPECT_EQ(CServerConfig::FindSongByNumberAndKind(105, playable, 1)->GetTitle(), "keys");
    EXPECT_EQ(CServerConfig::FindSongByNumberAndKind(3, playable, 2), nullptr);
    EXPECT_EQ(CServerConfig::FindSongByNumber(4, playable), nullptr);
    EXPECT_EQ(CServerConfig::IndexOf(playable[2], playable), 2u);
    EXPECT_EQ(CServerConfig::IndexOf(nullptr, playable), CServerConfig::NO_INDEX);

    EXPECT_TRUE(config.IsRandomDifficultyEnabled(1, 2));
    EXPECT_FALSE(config.IsRandomDifficultyEnabled(1, 3));  // 2 is not 1
    EXPECT_FALSE(config.IsRandomDifficultyEnabled(0, 0));
    EXPECT_FALSE(config.IsRandomDifficultyEnabled(5, 0));
    EXPECT_EQ(config.GetValueList(0), (std::vector<uint32_t>{10, 12}));
    EXPECT_EQ(config.GetValueList(1), (std::vector<uint32_t>{11, 13}));
}

TEST_F(ServerConfigTest, LoadingTwiceWithoutClearDoesNothing) {
    folder.WriteSongList("music/Songlist.dat", {MakeSong(1)});
    ServerConfigBody body = MakeServerConfigBody(1);
    // An id in list 1 is what makes the second load stop early, so version 1 stays although
    // version 2 is on disk by then.
    body.idLists[0] = {9};
    body.songRecords[SONG_MODE_DANCE] = {MakeRecord(1)};
    folder.WriteConfig(body);
    config.Load();
    body.version = 2;
    folder.WriteConfig(body);
    config.Load();
    EXPECT_EQ(config.GetVersion(), 1u);
    EXPECT_EQ(config.GetLists(SONG_MODE_DANCE).playable.size(), 1u);

    config.Clear();
    EXPECT_TRUE(config.GetLists(SONG_MODE_DANCE).playable.empty());
    config.Load();
    EXPECT_EQ(config.GetVersion(), 2u);
    EXPECT_EQ(config.GetLists(SONG_MODE_DANCE).playable.size(), 1u);
}

// Without ids in lists 1 and 8 a second load runs again; it must not list the songs twice.
TEST_F(ServerConfigTest, ReloadingAConfigWithoutIdsListsEachSongOnce) {
    folder.WriteSongList("music/Songlist.dat", {MakeSong(1)});
    ServerConfigBody body = MakeServerConfigBody(1);
    body.songRecords[SONG_MODE_DANCE] = {MakeRecord(1)};
    folder.WriteConfig(body);
    config.Load();
    // This load repeats the merge, so the earlier results have to be dropped first, or both sizes
    // below would be 2.
    config.Load();
    EXPECT_EQ(config.GetLists(SONG_MODE_DANCE).playable.size(), 1u);
    EXPECT_EQ(config.GetLoadedEntries(SONG_MODE_DANCE).size(), 1u);
}

TEST_F(ServerConfigTest, RefusedFilesLoadNothing) {
    folder.WriteSongList("music/Songlist.dat", {MakeSong(1)});
    ServerConfigBody body = MakeServerConfigBody(1);
    body.idLists[0] = {9};
    body.songRecords[SONG_MODE_DANCE] = {MakeRecord(1)};

    ServerConfigBody wrongTag = body;
    // Only the last digit of the tag differs, and that is enough for nothing to load, not even the
    // raw song entries.
    wrongTag.tag = "ServerConfig0074";
    folder.WriteConfig(wrongTag);
    config.Load();
    EXPECT_TRUE(config.GetTagText().empty());
    EXPECT_FALSE(config.IsLoaded());
    EXPECT_TRUE(config.GetLoadedEntries(SONG_MODE_DANCE).empty());

    std::vector<uint8_t> image = BuildServerConfigImage(body, ServerConfigKey());
    image.resize(image.size() - 8);  // the last block, and with it the lists' end, is gone
    folder.WriteBytes("serverconfig.dat", image);
    config.Load();
    EXPECT_TRUE(config.GetTagText().empty());
    EXPECT_EQ(config.GetVersion(), CServerConfig::NO_VERSION);
    EXPECT_TRUE(config.GetLists(SONG_MODE_DANCE).playable.empty());
}

TEST_F(ServerConfigTest, ADamagedSongListLeavesOnlyItsModeEmpty) {
    std::vector<uint8_t> drum = BuildSongList({MakeSong(1), MakeSong(2)});
    // Two entries take 2 + 2 * 756 = 1514 bytes. At 1513 the first entry is still whole, but the
    // mode must get neither.
    drum.resize(drum.size() - 1);
    folder.WriteBytes("music/Drum/Songlist.dat", drum);
    folder.WriteSongList("music/Songlist.dat", {MakeSong(1)});
    ServerConfigBody body = MakeServerConfigBody();
    body.idLists[0] = {1};
    body.songRecords[SONG_MODE_DANCE] = {MakeRecord(1)};
    body.songRecords[SONG_MODE_DRUM] = {MakeRecord(1)};
    folder.WriteConfig(body);
    config.Load();
    EXPECT_EQ(config.GetLists(SONG_MODE_DANCE).playable.size(), 1u);
    EXPECT_TRUE(config.GetLoadedEntries(SONG_MODE_DRUM).empty());
}

TEST_F(ServerConfigTest, KeyComesFromTheRegistrySetting) {
    // Taken before the setting is written, so it holds the default key for the comparisons below.
    const CDesVariant::Block builtIn = ServerConfigKey();
    ASSERT_TRUE(plat::RegSetString(plat::RegRoot::LocalMachine, "Software\\Tolq\\Lumenstep", "ServerConfigKey",
                                   "0011223344556677"));
    // Sixteen hex digits make eight key bytes, two digits each, in the order of the text.
    EXPECT_EQ(ServerConfigKey(), (CDesVariant::Block{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}));

    ServerConfigBody body = MakeServerConfigBody(3);
    body.idLists[0] = {1};
    folder.WriteBytes("serverconfig.dat", BuildServerConfigImage(body, builtIn));
    config.Load();
    EXPECT_TRUE(config.GetTagText().empty());  // enciphered with the other key

    folder.WriteConfig(body);
    config.Load();
    EXPECT_EQ(config.GetVersion(), 3u);

    ASSERT_TRUE(plat::RegSetString(plat::RegRoot::LocalMachine, "Software\\Tolq\\Lumenstep", "ServerConfigKey", "xyz"));
    EXPECT_EQ(ServerConfigKey(), builtIn);  // a malformed setting falls back to the default
}

}  // namespace
