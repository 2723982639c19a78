// The activity prize cache: the list file read back, damaged files ignored, the list arriving in
// pieces, the activity counter, and the room emptying the play's prize notes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "StoreFiles.h"
#include "data/RoomInfo.h"
#include "store/ActPrizeCache.h"

namespace {

// Takes the activity prize list from bytes to records and back to disk. SampleRecords feeds
// ActPrizeFileBytes; the result reaches CActPrizeCache either as a file in a GameFolder or cut
// into messages by Piece. ExpectSample then holds the parsed data against the same sample, so the
// two must change together. Damaged files must leave no records, and pieces that do not fit must
// leave no file. The last two tests need no list: they look at the activity counter and the play
// notes.
std::vector<PrizeFileRecord> SampleRecords() {
    PrizeFileRecord a;
    a.activityId = 7;
    a.secondValue = 8;
    a.name = "春节活动";
    a.startDate = "20260101";
    a.endDate = "20260131";
    a.levelLimit = 10;
    a.thirdValue = 9;
    a.flag = 1;
    a.startHour = 8;
    a.endHour = 22;
    a.explanation = std::string(600, 'e');  // fills its field without a terminator
    PrizeFilePrize p;
    for (int i = 0; i < 10; ++i) p.values[i] = 100 + i;
    p.flag = 3;
    p.pairs = {{1, 2}, {3, 4}};
    a.prizes = {p, PrizeFilePrize{}};
    PrizeFileRecord b;
    b.activityId = 11;
    b.name = "b";
    return {a, b};
}

// The records do not come back exactly as written: the explanation's 600 letters are cut to 549,
// values 9 and 10 leave the array for fields of their own, and the pairs {1, 2}, {3, 4} are split
// into firsts {1, 3} and seconds {2, 4}. The ASSERTs on the sizes guard the indexing after them.
void ExpectSample(const CActPrizeData& data) {
    EXPECT_EQ(data.header, "v42");
    ASSERT_EQ(data.records.size(), 2u);
    const CActivityRecord& a = data.records[0];
    EXPECT_EQ(a.activityId, 7);
    EXPECT_EQ(a.secondValue, 8);
    EXPECT_EQ(a.name, "春节活动");
    EXPECT_EQ(a.endDate, "20260131");
    EXPECT_EQ(a.thirdValue, 9);
    EXPECT_EQ(a.endHour, 22);
    EXPECT_EQ(a.explanation, std::string(549, 'e'));
    ASSERT_EQ(a.prizes.size(), 2u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(a.prizes[0].values[i], 100 + i) << "value " << i + 1;
    EXPECT_EQ(a.prizes[0].value9, 108);
    EXPECT_EQ(a.prizes[0].value10, 109);
    EXPECT_EQ(a.prizes[0].listA, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(a.prizes[0].listB, (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(data.records[1].activityId, 11);
}

TEST(ActPrizeCacheTest, ReadsTheListFile) {
    GameFolder folder;
    folder.WriteFile("ActAddPrizeFile.dat", ActPrizeFileBytes("v42", SampleRecords()));
    CActPrizeCache cache;
    cache.Load();
    ExpectSample(cache.GetData());
}

TEST(ActPrizeCacheTest, DamagedFilesAreIgnoredWhole) {
    GameFolder folder;
    const std::string good = ActPrizeFileBytes("v42", SampleRecords());
    std::string badPairs = good;
    // Changing the lowest and highest byte turns the sample's count of 2 into 0x7F00007F, which is
    // positive, so a check for negative counts alone would not catch it.
    badPairs[10 + 4 + 645] = '\x7F';  // the first prize's pair count, far too large
    badPairs[10 + 4 + 645 + 3] = '\x7F';
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The counts are little-endian: FF FF 00 00 is 65535 records, FE FF FF FF is -2.
    const Case cases[] = {
        {"cut inside a record", good.substr(0, 300)},
        {"cut inside a prize", good.substr(0, 10 + 4 + 645 + 20)},
        {"record count beyond the file", good.substr(0, 10) + std::string("\xFF\xFF\x00\x00", 4)},
        {"negative record count", good.substr(0, 10) + std::string("\xFE\xFF\xFF\xFF", 4)},
        {"pair count beyond the file", badPairs},
        {"only a header", good.substr(0, 6)},
    };
    for (const Case& c : cases) {
        folder.WriteFile("ActAddPrizeFile.dat", c.bytes);
        // A new cache for each case, so the empty header and list show that nothing read before
        // the damage was kept.
        CActPrizeCache cache;
        EXPECT_FALSE(cache.ReadFile(CActPrizeCache::kFile)) << c.what;
        EXPECT_EQ(cache.GetData().header, "") << c.what;
        EXPECT_TRUE(cache.GetData().records.empty()) << c.what;
    }
    // Zero records is a valid list, not damage: the header is kept.
    folder.WriteFile("ActAddPrizeFile.dat", ActPrizeFileBytes("v1", {}));
    CActPrizeCache empty;
    EXPECT_TRUE(empty.ReadFile(CActPrizeCache::kFile));
    EXPECT_EQ(empty.GetData().header, "v1");
    EXPECT_TRUE(empty.GetData().records.empty());
}

// The first piece of a transfer carries two lengths, the total and its own; later ones carry just
// their own. The lengths are not compared with the bytes, which lets a test announce more than it
// sends. Clear comes after the last write, and the handlers still read the values afterwards.
plat::CMsg Piece(int32_t state, std::vector<int32_t> lengths, const std::string& bytes) {
    plat::CMsg msg(CActPrizeCache::MSG_PRIZE_ACK);
    msg << state;
    for (int32_t n : lengths) msg << n;
    msg.WriteData(bytes.data(), bytes.size());
    msg.Clear();
    return msg;
}

TEST(ActPrizeCacheTest, ListArrivesInThreePiecesAndIsWrittenOnlyAtTheEnd) {
    GameFolder folder;
    const std::string file = ActPrizeFileBytes("v42", SampleRecords());
    // Rounds down, so the last piece takes the remainder: 1000 bytes would go as 333, 333 and 334.
    const size_t third = file.size() / 3;
    CActPrizeCache cache;
    const int32_t total = static_cast<int32_t>(file.size());
    plat::CMsg first = Piece(2, {total, static_cast<int32_t>(third)}, file.substr(0, third));
    cache.OnPrizeChunk(first);
    EXPECT_TRUE(cache.IsReceiving());
    // "Nothing to send" in the middle changes nothing.
    for (int32_t state : {0, -1}) {
        // Were these five bytes appended, the comparison with the whole file at the end would
        // fail.
        plat::CMsg idle = Piece(state, {5}, "xxxxx");
        cache.OnPrizeChunk(idle);
    }
    plat::CMsg second = Piece(2, {static_cast<int32_t>(third)}, file.substr(third, third));
    cache.OnPrizeChunk(second);
    EXPECT_FALSE(std::ifstream(folder / "ActAddPrizeFile.dat").good());
    const std::string rest = file.substr(2 * third);
    plat::CMsg last = Piece(1, {static_cast<int32_t>(rest.size())}, rest);
    cache.OnPrizeChunk(last);
    EXPECT_FALSE(cache.IsReceiving());
    EXPECT_EQ(folder.ReadFile("ActAddPrizeFile.dat"), file);
    EXPECT_FALSE(std::ifstream(folder / "ActAddPrizeFile.dat.tmp").good());
    ExpectSample(cache.GetData());
}

TEST(ActPrizeCacheTest, PiecesThatDoNotFitDropTheTransfer) {
    GameFolder folder;
    struct Case {
        const char* what;
        std::vector<plat::CMsg> pieces;
    };
    // The first case brings 3 + 3 bytes for a total of 4, the second promises 10 and holds 3, the
    // third ends after 3 of 10. The last two bring no bytes, so the total alone must be refused.
    const Case cases[] = {
        {"piece beyond the total", {Piece(2, {4, 3}, "abc"), Piece(1, {3}, "def")}},
        {"piece longer than the message", {Piece(1, {10, 10}, "abc")}},
        {"last piece before the total", {Piece(1, {10, 3}, "abc")}},
        {"negative total", {Piece(1, {-5, 0}, "")}},
        {"total beyond any list", {Piece(1, {0x7FFFFFFF, 0}, "")}},
    };
    for (const Case& c : cases) {
        CActPrizeCache cache;
        // Copied, because the cases are const and the handler gets a message it may change.
        for (plat::CMsg piece : c.pieces) cache.OnPrizeChunk(piece);
        EXPECT_FALSE(cache.IsReceiving()) << c.what;
        EXPECT_FALSE(std::ifstream(folder / "ActAddPrizeFile.dat").good()) << c.what;
    }
}

TEST(ActPrizeCacheTest, ActivityListSetsTheThirdCounter) {
    CActPrizeCache cache;
    plat::CMsg none(CActPrizeCache::MSG_ACTIVITY_LIST);
    none << uint8_t{0} << int32_t{5};
    none.Clear();
    cache.OnMessage(none);
    EXPECT_EQ(cache.m_counters[2], 0);
    plat::CMsg some(CActPrizeCache::MSG_ACTIVITY_LIST);
    some << uint8_t{1} << int32_t{5};
    some.Clear();
    cache.OnMessage(some);
    EXPECT_EQ(cache.m_counters[2], 5);
}

// Neither object is handed to the other: the room reaches the notes by itself.
TEST(ActPrizeCacheTest, RoomEmptiesThePlayNotes) {
    CActPrizeCache cache;
    CRoomInfo room;
    cache.m_playNotes.push_back(CPlayPrizeNote{1, 2, {}});
    room.ClearRecordList();
    EXPECT_TRUE(cache.m_playNotes.empty());
    EXPECT_EQ(room.roomPhase, 0);
}

}  // namespace
