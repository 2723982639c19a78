// The item text table read from the game archive: good pairs, and missing or damaged files that
// leave the table empty.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "ArchiveFixture.h"
#include "ProifoWriter.h"
#include "data/ProifoTable.h"
#include "system/PackTable.h"

namespace {

// Loads a table from an archive holding the given entries.
void LoadProifoFrom(CProifoTable& table, const std::vector<FixtureEntry>& entries) {
    // The archive has to be started before Load() and must still exist while the pack is reset.
    // The tests read the table after both are gone, so it has to keep its own copy of the texts.
    ArchiveFixture archive(entries);
    archive.Start();
    table.Load();
    ResetPack();
}

// The index holds a 4-byte count followed by the ids, and the text file holds one 128-byte record
// per id in the same order.
std::vector<FixtureEntry> ProifoPair(const ProifoFiles& files) {
    return {{"proifo.idx", files.index}, {"proifo.dat", files.texts}};
}

TEST(ProifoTable, ReadsTheTextsOfThePairAndTheLaterOfTwoEqualIds) {
    CProifoTable table;
    EXPECT_EQ(CProifoTable::Instance(), &table);
    LoadProifoFrom(table, ProifoPair(WriteProifo({{14046, "时尚发型"}, {9295, "夏日短袖"}, {14046, "可爱发型"}, {7, ""}})));
    // Four pairs go in, but 14046 appears twice, which leaves three entries.
    EXPECT_EQ(table.GetCount(), 3u);

    char text[CProifoTable::RECORD_SIZE];
    ASSERT_TRUE(table.GetText(14046, text));
    EXPECT_STREQ(text, "可爱发型");
    // The id exists, so the null buffer alone makes this fail.
    EXPECT_FALSE(table.GetText(14046, nullptr));
    EXPECT_FALSE(table.GetText(1, text));
    std::string value = "keep";
    // A failed lookup must leave the caller's string untouched.
    EXPECT_FALSE(table.GetString(1, value));
    EXPECT_EQ(value, "keep");
    ASSERT_TRUE(table.GetString(9295, value));
    EXPECT_EQ(value, "夏日短袖");
    // An id with an empty text still counts as found, unlike an id that is absent.
    ASSERT_TRUE(table.GetString(7, value));
    EXPECT_EQ(value, "");

    std::unordered_map<uint32_t, std::string> copy{{1, "old"}};
    // The copy replaces the map's contents, so the old entry 1 disappears.
    table.CopyTo(copy);
    EXPECT_EQ(copy, (std::unordered_map<uint32_t, std::string>{{14046, "可爱发型"}, {9295, "夏日短袖"}, {7, ""}}));

    table.Release();
    EXPECT_EQ(table.GetCount(), 0u);
    table.CopyTo(copy);  // an empty table leaves the map as it was
    EXPECT_EQ(copy.size(), 3u);
}

TEST(ProifoTable, MissingOrDamagedFilesLeaveTheTableEmpty) {
    const ProifoFiles good = WriteProifo({{1, "甲"}, {2, "乙"}});
    std::string longCount = good.index;
    // The count is stored low byte first, so changing the first byte turns 2 into 3.
    longCount[0] = 3;  // three ids announced, two present
    std::string huge = good.index;
    // In 32-bit arithmetic, 4 bytes per id plus the 4-byte count would wrap to 0 for this count
    // and slip past a plain size check.
    huge.replace(0, 4, std::string("\xFF\xFF\xFF\xFF", 4));
    struct Case {
        const char* what;
        std::vector<FixtureEntry> entries;
    };
    // Two records need 256 bytes of text, so 255 is one short. The case with too many ids gets a
    // third text record, which leaves the index as the only file that is too small.
    const Case cases[] = {
        {"no files", {}},
        {"no texts", {{"proifo.idx", good.index}}},
        {"no index", {{"proifo.dat", good.texts}}},
        {"empty index", {{"proifo.idx", ""}, {"proifo.dat", good.texts}}},
        {"short count", {{"proifo.idx", good.index.substr(0, 3)}, {"proifo.dat", good.texts}}},
        {"count beyond the ids", {{"proifo.idx", longCount}, {"proifo.dat", good.texts + std::string(128, 'x')}}},
        {"count of 2^32-1", {{"proifo.idx", huge}, {"proifo.dat", good.texts}}},
        {"short last text", {{"proifo.idx", good.index}, {"proifo.dat", good.texts.substr(0, 255)}}},
        {"count 0", {{"proifo.idx", std::string(4, '\0')}, {"proifo.dat", good.texts}}},
    };
    for (const Case& c : cases) {
        CProifoTable table;
        LoadProifoFrom(table, c.entries);
        EXPECT_EQ(table.GetCount(), 0u) << c.what;
        std::unordered_map<uint32_t, std::string> copy{{5, "kept"}};
        // The entry that was already there has to survive a copy from an empty table.
        table.CopyTo(copy);
        EXPECT_EQ(copy.size(), 1u) << c.what;
    }
}

TEST(ProifoTable, ARecordWithoutItsZeroKeepsWholeCharactersThatFit) {
    std::string index = WriteProifo({{1, ""}, {2, ""}}).index;
    // Record 1: 128 letters; record 2: 63 double-byte characters and the lead byte of another,
    // then text after a zero that does not count.
    std::string texts(128, 'a');
    std::string chinese;
    for (int i = 0; i < 64; ++i) chinese += "字";
    texts += chinese;
    CProifoTable table;
    LoadProifoFrom(table, {{"proifo.idx", index}, {"proifo.dat", texts}});
    std::string value;
    ASSERT_TRUE(table.GetString(1, value));
    // A record may fill all 128 bytes, but one is needed for the ending zero, so 127 letters
    // remain.
    EXPECT_EQ(value, std::string(127, 'a'));
    ASSERT_TRUE(table.GetString(2, value));
    // 127 bytes would end in the middle of a character. Cutting at 126 keeps 63 whole ones.
    EXPECT_EQ(value, chinese.substr(0, 126));
    char text[CProifoTable::RECORD_SIZE];
    EXPECT_TRUE(table.GetText(2, text));

    // The length 5 is given explicitly because the literal contains a zero. With 123 more letters
    // the record is exactly 128 bytes.
    std::string afterZero = std::string("ab\0cd", 5) + std::string(123, 'z');
    CProifoTable cut;
    LoadProifoFrom(cut, {{"proifo.idx", WriteProifo({{9, ""}}).index}, {"proifo.dat", afterZero}});
    ASSERT_TRUE(cut.GetString(9, value));
    EXPECT_EQ(value, "ab");
}

}  // namespace
