/*
 * Checks the two binary formats that the configuration code reads: the enciphered server
 * configuration image and the song list. A body is filled, built into an image and read back, so
 * builder and reader are checked against each other, while one test compares raw bytes with a
 * fixed layout. Other tests cut, overwrite or wrongly encipher good data and expect a refusal
 * status or an empty result. The tests share just the key and the body builder, so they do not
 * depend on their order.
 */
#include "system/ServerConfigFile.h"

#include <gtest/gtest.h>

#include "SongDataWriter.h"
#include "system/ByteFields.h"

namespace {

const CDesVariant::Block kKey = {1, 2, 3, 4, 5, 6, 7, 8};

// Gives each id list its own first id, 100 to 107 for the eight lists, and each mode its own music
// number, so rows read into the wrong place show up in a comparison.
ServerConfigBody FullBody() {
    ServerConfigBody body = MakeServerConfigBody(73);
    for (int i = 0; i < ServerConfigBody::ID_LIST_COUNT; ++i) body.idLists[i] = {static_cast<uint32_t>(100 + i), 7};
    body.randomDifficulty[5] = 1;
    body.randomDifficulty[6] = 2;
    for (int m = 0; m < SONG_MODE_COUNT; ++m) {
        ServerSongRecord r;
        r.musicNumber = 200 + static_cast<uint32_t>(m);
        r.categoryFlags = {1, 0, 1, 1};
        r.withheld = static_cast<uint8_t>(m % 2);
        body.songRecords[m] = {r};
    }
    body.values = {{11, 0}, {12, 1}};
    return body;
}

TEST(ServerConfigFile, ImageRoundTripsEveryRow) {
    const ServerConfigBody body = FullBody();
    const std::vector<uint8_t> image = BuildServerConfigImage(body, kKey, 0xDEADBEEF);
    ASSERT_EQ((image.size() - 4) % 8, 0u);

    ServerConfigBody read;
    ASSERT_EQ(ReadServerConfigImage(image.data(), image.size(), kKey, read), ServerConfigStatus::Ok);
    EXPECT_EQ(read.tag, "ServerConfig0073");
    EXPECT_EQ(read.version, 73u);
    EXPECT_EQ(read.idLists, body.idLists);
    EXPECT_EQ(read.randomDifficulty, body.randomDifficulty);
    for (int m = 0; m < SONG_MODE_COUNT; ++m) {
        ASSERT_EQ(read.songRecords[m].size(), 1u);
        EXPECT_EQ(read.songRecords[m][0].musicNumber, 200u + m);
        EXPECT_EQ(read.songRecords[m][0].categoryFlags, (std::array<uint8_t, 4>{1, 0, 1, 1}));
        EXPECT_EQ(read.songRecords[m][0].withheld, m % 2);
    }
    ASSERT_EQ(read.values.size(), 2u);
    EXPECT_EQ(read.values[1].value, 12u);
    EXPECT_EQ(read.values[1].flag, 1u);
}

// A song record's bytes as the server lays them out: flag 4 after the withheld byte.
TEST(ServerConfigFile, SongRecordFieldOffsets) {
    ServerConfigBody body = MakeServerConfigBody();
    ServerSongRecord r;
    r.musicNumber = 0x01020304;
    r.categoryFlags = {0x11, 0x22, 0x33, 0x44};
    r.withheld = 0x55;
    body.songRecords[SONG_MODE_DRUM] = {r};
    const std::vector<uint8_t> plain = BuildServerConfigBody(body);
    // tag, version, 8 empty id lists, the table, dance/arrow/moveup empty, drum count
    const size_t drum = 16 + 4 + 8 * 4 + 40 + 3 * 4 + 4;
    // The offset sums to 16 + 4 + 32 + 40 + 12 + 4 = 108, so the 12-byte record covers bytes 108
    // to 119.
    const std::vector<uint8_t> record(plain.begin() + drum, plain.begin() + drum + 12);
    EXPECT_EQ(record, (std::vector<uint8_t>{4, 3, 2, 1, 0x11, 0x22, 0x33, 0x55, 0x44, 0, 0, 0}));
}

TEST(ServerConfigFile, NegativeCountsReadNothing) {
    std::vector<uint8_t> plain = BuildServerConfigBody(MakeServerConfigBody());
    // The first count follows the 16-byte tag and the 4-byte version, hence offset 20.
    StoreLe32(&plain[20], 0xFFFFFFFFu);  // id list 1: count -1
    ServerConfigBody read;
    EXPECT_EQ(ParseServerConfigBody(plain.data(), plain.size(), read), ServerConfigStatus::Ok);
    EXPECT_TRUE(read.idLists[0].empty());
}

TEST(ServerConfigFile, DamagedImagesAreRefused) {
    const std::vector<uint8_t> good = BuildServerConfigImage(FullBody(), kKey);
    // Cutting 16 bytes keeps whole blocks, so the loss shows up only when the lists are read;
    // cutting 3 breaks the last block instead.
    std::vector<uint8_t> wholeBlocksButShort(good.begin(), good.end() - 16);
    std::vector<uint8_t> partialBlock(good.begin(), good.end() - 3);
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 3);

    ServerConfigBody hugeCount = MakeServerConfigBody();
    std::vector<uint8_t> plain = BuildServerConfigBody(hugeCount);
    // List 1 is empty and takes just its 4-byte count, which puts the count of list 2 at offset
    // 24.
    StoreLe32(&plain[24], 0x7FFFFFFF);  // id list 2 claims two billion ids
    // The changed body is enciphered by hand, so the padding to whole 8-byte blocks has to be done
    // here too: 121 bytes would become 128.
    plain.resize((plain.size() + 7) / 8 * 8);
    std::vector<uint8_t> hugeImage(4 + plain.size());
    CDesVariant(kKey, DesRules::ServerConfig()).Encipher(plain.data(), hugeImage.data() + 4, plain.size());

    const std::pair<const char*, std::vector<uint8_t>*> cases[] = {
        {"lists cut short", &wholeBlocksButShort},
        {"not whole blocks", &partialBlock},
        {"shorter than the header", &headerOnly},
        {"count past the end", &hugeImage},
    };
    for (const auto& [name, image] : cases) {
        ServerConfigBody read;
        EXPECT_EQ(ReadServerConfigImage(image->data(), image->size(), kKey, read), ServerConfigStatus::Damaged) << name;
    }
}

TEST(ServerConfigFile, WrongKeyOrTagIsAMismatch) {
    const std::vector<uint8_t> image = BuildServerConfigImage(FullBody(), kKey);
    ServerConfigBody read;
    // A wrong key garbles the counts as well as the tag, yet the result must be a tag mismatch,
    // not damage.
    EXPECT_EQ(ReadServerConfigImage(image.data(), image.size(), {8, 7, 6, 5, 4, 3, 2, 1}, read),
              ServerConfigStatus::TagMismatch);

    ServerConfigBody other = FullBody();
    other.tag = "ServerConfig0072";
    const std::vector<uint8_t> older = BuildServerConfigImage(other, kKey);
    EXPECT_EQ(ReadServerConfigImage(older.data(), older.size(), kKey, read), ServerConfigStatus::TagMismatch);
}

TEST(SongList, ParsesEntriesAndRefusesShortImages) {
    CSongEntry a;
    a.SetChartFile("song0105.sng");
    a.SetTitle("标题");
    a.SetMusicId(20105);
    a.SetKind(1);
    a.SetTempo(128.5f);
    a.SetLevel(2, 9);
    a.SetLength(1, 95);
    a.SetCategoryFlag(4, 1);
    CSongEntry b;
    b.SetChartFile("ab.sng");
    std::vector<uint8_t> image = BuildSongList({a, b});
    // Two leading bytes and 756 per entry: 2 + 1512 = 1514.
    ASSERT_EQ(image.size(), 2u + 2 * 756);

    std::vector<std::unique_ptr<CSongEntry>> entries;
    ASSERT_TRUE(ParseSongList(image.data(), image.size(), entries));
    ASSERT_EQ(entries.size(), 2u);
    const CSongEntry& e = *entries[0];
    EXPECT_EQ(e.GetChartFile(), "song0105.sng");
    EXPECT_EQ(e.GetMusicFile(), "song0105.ogg");
    EXPECT_EQ(e.GetTitle(), "标题");
    EXPECT_EQ(e.GetMusicNumber(), 105u);
    EXPECT_TRUE(e.IsKeyboardSong());
    EXPECT_FLOAT_EQ(e.GetTempo(), 128.5f);
    EXPECT_EQ(e.GetLevel(2), 9);
    EXPECT_EQ(e.GetLength(1), 95u);
    EXPECT_EQ(e.m_bytes[451], 1);
    EXPECT_EQ(entries[1]->GetMusicFile(), "ab.ogg");

    // One missing byte refuses the whole list, and the two entries left from the earlier parse
    // must go as well.
    image.pop_back();
    EXPECT_FALSE(ParseSongList(image.data(), image.size(), entries));
    EXPECT_TRUE(entries.empty());
}

TEST(SongList, UnterminatedTextStaysInsideItsField) {
    CSongEntry e;
    // With no zero byte to stop at, each getter must end at the width of its field.
    std::fill(e.m_bytes.begin(), e.m_bytes.end(), 'A');
    EXPECT_EQ(e.GetChartFile().size(), 32u);
    EXPECT_EQ(e.GetTitle().size(), 64u);
    EXPECT_EQ(e.GetMaker().size(), 68u);
}

TEST(SongList, NoteCountBands) {
    // Bands are 200 notes wide and stop at 6: 1199 / 200 gives 5, 1200 / 200 gives 6, and 90000 /
    // 200 = 450 is capped.
    const std::pair<uint32_t, int> cases[] = {{0, 0}, {199, 0}, {200, 1}, {399, 1}, {1199, 5}, {1200, 6}, {90000, 6}};
    for (const auto& [count, band] : cases) EXPECT_EQ(CSongEntry::NoteCountBand(count), band) << count;
}

}  // namespace
