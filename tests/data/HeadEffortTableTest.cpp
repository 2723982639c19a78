// The head achievement map read from the data pack, line by line as the C library's scan reads
// five numbers, and the title tables with the seat tags' id ranges.
#include <gtest/gtest.h>

#include <string>

#include "ArchiveFixture.h"
#include "data/HeadEffortTable.h"
#include "data/TitleTables.h"
#include "system/PackTable.h"

namespace {

// Feeds tables of inputs to the head achievement parser, its pack-backed lookup and the title
// functions, and compares the results as text or numbers. ParseEffortLines fills a map the caller
// owns, while HeadEffortItem works on one program-wide map that it loads from the current pack
// while that map is empty. Tests of the lookup must therefore clear the map and reset the pack
// around their work. The title checks need no pack.
std::string DescribeEfforts(const EffortMap& map) {
    std::string text;
    for (const auto& [key, e] : map)
        text += std::to_string(key) + ":" + std::to_string(e.valueA) + "," + std::to_string(e.itemId) + "," +
                std::to_string(e.valueD) + "," + std::to_string(e.valueE) + " ";
    return text;
}

// The five numbers of a line are valueA, the key, itemId, valueD and valueE. Numbers not reached
// keep -1, 0, -1, -1 and 1, so "5 1001 2345" becomes key 1001 with 5, 2345, -1, 1.
TEST(HeadEffortTable, LinesAreReadAsTheScanReadsThem) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    // The last two cases pin the line length kept, 259 characters. Four characters and 255 sevens
    // just fit. Four characters and 254 spaces leave room for one digit, so 12345 is read as 1.
    const Case cases[] = {
        {"three numbers keep the defaults after them", "5 1001 2345\n", "1001:5,2345,-1,1 "},
        {"CR LF and blank lines", "1 7 9001 2 3\r\n\r\n\r\n2 8 9002\r\n", "7:1,9001,2,3 8:2,9002,-1,1 "},
        {"not a number is every default under key 0", "abc 4 5\n", "0:-1,-1,-1,1 "},
        {"a number ends at the first other character", "3 9 12x 4\n", "9:3,12,-1,1 "},
        {"a later line replaces an earlier key", "1 7 100\n2 7 200\n", "7:2,200,-1,1 "},
        {"out of range is held at the end", "1 99999999999 -99999999999\n", "2147483647:1,-2147483648,-1,1 "},
        {"a long number is held at the end", "1 5 " + std::string(255, '7') + "\n", "5:1,2147483647,-1,1 "},
        {"a long line's cut keeps the start", "1 6 " + std::string(254, ' ') + "12345\n", "6:1,1,-1,1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EffortMap map;
        ParseEffortLines(c.text, map);
        EXPECT_EQ(DescribeEfforts(map), c.expected);
    }
}

TEST(HeadEffortTable, TheProgramMapLoadsFromThePackWhenEmpty) {
    // The map outlives a single test, so an earlier load would hide the lookup in the pack.
    ClearHeadEffortTable();
    {
        ArchiveFixture archive(std::vector<FixtureEntry>{{"Other.txt", "1 2 3\n"}});
        archive.Start();
        EXPECT_TRUE(HeadEffortTable().empty());  // missing: empty, tried again next time
        EXPECT_EQ(HeadEffortItem(2), -1);
        // The first pack must be let go before the next one is started.
        ResetPack();
    }
    // The last line has no line end and is still read.
    ArchiveFixture archive(std::vector<FixtureEntry>{{"HeadEffort.txt", "5 1001 2345\n6 1002 2346 1 1"}});
    archive.Start();
    EXPECT_EQ(HeadEffortItem(1001), 2345);
    EXPECT_EQ(HeadEffortItem(1002), 2346);
    // An unknown key answers -1, the same as an empty table, so a caller cannot tell the two
    // apart.
    EXPECT_EQ(HeadEffortItem(1003), -1);
    ResetPack();
    EXPECT_EQ(HeadEffortItem(1001), 2345);  // kept once loaded
    ClearHeadEffortTable();
}

TEST(TitleTables, WornIdsByTheSeatTagRanges) {
    struct Case {
        int32_t id;
        const char* badge;
        std::string text;
        uint32_t colour, shadow;
    };
    // Ids 90 and 200 fall between the ranges and get no text and colour 0. Id 185 takes the badge
    // as its text, while 255 ignores it yet keeps that range's colours.
    const Case cases[] = {
        {0, nullptr, "", 0xff9cf558, 0xff000000},
        {1, nullptr, "新新人类", 0xff9cf558, 0xff000000},
        {11, nullptr, "真*鬼舞圣人", 0xff9cf558, 0xff000000},
        {12, nullptr, "", 0xff9cf558, 0xff000000},  // past the level table
        {21, nullptr, "宠物主人", 0xffffc871, 0xff000000},
        {70, nullptr, "月亮代表我的心", 0xffff88f5, 0xff000000},
        {90, nullptr, "", 0, 0},
        {101, nullptr, "入门舞者", 0xff98baff, 0xff001e8c},
        {120, nullptr, "不显示", 0xffff7487, 0xff6d001a},  // the later range's first entry
        {134, nullptr, "云梭国王", 0xffff7487, 0xff6d001a},
        {143, nullptr, "财神降临", 0xffff7487, 0xff6d001a},
        {161, nullptr, "人见人爱 ", 0xffff7487, 0xff6d001a},
        {185, "徽章", "徽章", 0xffff7487, 0xff6d001a},
        {200, nullptr, "", 0, 0},
        {255, "徽章", "", 0xffff7487, 0xff6d001a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const TitleText t = TitleTextOf(c.id, c.badge);
        EXPECT_EQ(t.text, c.text);
        EXPECT_EQ(t.colour, c.colour);
        EXPECT_EQ(t.shadowColour, c.shadow);
    }
}

TEST(TitleTables, CardsAndUnlockedCounts) {
    struct Case {
        int32_t card;
        int64_t value;
        int32_t unlocked;
        size_t titles;
    };
    // Pairs on either side of a threshold show that reaching it is enough: card 100935 gives 2 at
    // value 9 and 3 at 10. A full count equals the number of names, so the first entry, the one
    // for showing no title, is counted too.
    const Case cases[] = {
        {100935, 9, 2, 12},    {100935, 10, 3, 12},  {100935, 39, 4, 12},  {100935, 180, 12, 12},
        {100936, 49, 6, 7},    {100936, 50, 7, 7},   {100937, 23, 13, 14}, {100937, 24, 14, 14},
        {100938, 100, 14, 14}, {100942, 4, 2, 12},   {100942, 89, 11, 12}, {100942, 90, 12, 12},
        {100943, 59, 12, 15},  {100943, 60, 13, 15}, {100943, 80, 15, 15}, {100958, 98, 1, 4},
        {100958, 1314, 4, 4},  {100959, 999, 2, 4},  {100959, 3000, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.card) + " " + std::to_string(c.value));
        TitleCategory category{};
        ASSERT_TRUE(TitleCategoryOfCard(c.card, category));
        EXPECT_EQ(UnlockedTitleCount(category, c.value), c.unlocked);
        EXPECT_EQ(TitleNames(category).size(), c.titles);
        EXPECT_EQ(TitleConditions(category).size(), c.titles);
        EXPECT_STREQ(TitleNames(category)[0], "不显示");
        EXPECT_STREQ(TitleConditions(category)[0], "无");
    }
    TitleCategory category{};
    // 100939 lies between known cards but belongs to no category, so card ids cannot be treated as
    // one solid range.
    EXPECT_FALSE(TitleCategoryOfCard(100939, category));
}

}  // namespace
