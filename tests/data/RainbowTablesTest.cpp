// The rainbow task's mission and reward tables and the effect id list, read from built archives,
// and the reward texts and mode values the rainbow screens show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "data/RainbowTables.h"
#include "system/PackTable.h"

namespace {

// Joining the whole table into one string lets a single comparison catch a missing row, an extra
// row, a wrong key or a wrong text. An empty table gives an empty string, which is how the absent
// mission file is recognised.
std::string DescribeMissions(const CRainbowTables& tables) {
    std::string text;
    for (const auto& [key, mission] : tables.rainbowMissions)
        text += (text.empty() ? "" : " ") + std::to_string(key) + "=" + mission;
    return text;
}

// Works for single and colour rows alike because it touches just the six fields both row types
// have. The fields that exist in colour rows alone do not show up here and need their own checks.
// The std::map yields its rows in key order, and to_string turns the uint8_t key into a number
// instead of a character.
template <class Row>
std::string DescribeRewards(const std::map<uint8_t, Row>& rows) {
    std::string text;
    for (const auto& [key, row] : rows)
        text += (text.empty() ? "" : " ") + std::to_string(key) + "=" + std::to_string(row.gCoinReward) + "," +
                std::to_string(row.mCoinReward) + "," + std::to_string(row.maleItemCount) + "," +
                std::to_string(row.femaleItemCount) + "," + row.maleText + "," + row.femaleText;
    return text;
}

// Prints one id set and adds a marker when the other differs, so a plain list of ids as the
// expected text also proves that both sets are equal.
std::string DescribeEffects(const CRainbowTables& tables) {
    std::string text;
    for (int32_t id : tables.effectIdsA) text += (text.empty() ? "" : " ") + std::to_string(id);
    return text + (tables.effectIdsA == tables.effectIdsB ? "" : " (sets differ)");
}

// Loads every table of one archive into tables that already hold one row each.
std::vector<std::string> LoadAll(const std::vector<FixtureEntry>& entries) {
    ArchiveFixture archive(entries);
    archive.Start();
    CRainbowTables tables;
    // The seed rows all land under key 0, the key of a first line. What is left there after
    // loading tells whether a loader merged into the table, replaced its content or left it alone.
    tables.ParseRainbowMissions({"旧任务"});
    tables.ParseSingleRewards({"9 9 9 9 旧 旧"});
    tables.ParseColourRewards({"9 9 9 9 0 0 0 0 0 0 旧 旧"});
    tables.Parse3dEft({"99"});
    tables.LoadRainbowMissions();
    tables.LoadSingleRewards();
    tables.LoadColourRewards();
    tables.Load3dEft();
    ResetPack();
    return {DescribeMissions(tables), DescribeRewards(tables.singleRewards), DescribeRewards(tables.colourRewards),
            DescribeEffects(tables)};
}

TEST(RainbowTables, TablesAreReadFromTheDataPack) {
    const std::vector<std::string> good = LoadAll({
        {"RainbowMission.txt", "完成三局\r\n\r\n获得连击 100\n"},
        {"RainbowHortationSingle.txt", "100  20\t1  0\t男装\t女装\n5  0\t0  0\t甲\t乙\n"},
        {"RainbowHortationColor.txt", "0  0\t1  1\t5  6\t7  8\t9  10\t女帽  男帽\n1 2 3 4 5 6 7 8 9 10 女帽  男帽", true},
        {"3dEft.txt", "101\ta\tb\tc\td\te\tf\n0\ta\tb\tc\td\te\tf\nx1\ta\n-7\ta\n"},
    });
    // The seeded mission is gone and the blank line used up no key, so the third line of the file
    // gets key 1. Its text ends at the first blank, which drops the 100.
    EXPECT_EQ(good[0], "0=完成三局 1=获得连击");
    // An existing key keeps its row.
    EXPECT_EQ(good[1], "0=9,9,9,9,旧,旧 1=5,0,0,0,甲,乙");
    // Colour rows name the female item before the male one, the reverse of single rows. The
    // printed order is male first, hence the two hats appear swapped against the file.
    EXPECT_EQ(good[2], "0=9,9,9,9,旧,旧 1=1,2,3,4,男帽,女帽");
    // The seeded 99 was replaced. An id of 0 and the unreadable x1 are dropped, a negative id is
    // kept, and the fields after the first are ignored.
    EXPECT_EQ(good[3], "-7 101");

    const std::vector<std::string> missing = LoadAll({{"Other.txt", "1"}});
    EXPECT_EQ(missing[0], "");  // the missions are emptied all the same
    EXPECT_EQ(missing[1], "0=9,9,9,9,旧,旧");
    EXPECT_EQ(missing[2], "0=9,9,9,9,旧,旧");
    EXPECT_EQ(missing[3], "99");
}

TEST(RainbowTables, DamagedRowsKeepTheirLineNumberButStoreNothing) {
    // A reward row's key is its line index, so a rejected line has to leave a gap. If it did not,
    // each later reward would move to a wrong number.
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string single;
    };
    // 2147483648 is one more than an int32_t holds and rejects its row, while -2147483648 just
    // fits. The long texts are held to 49 bytes: 60 letters become 49, and 3 letters plus 23
    // two-byte characters make 3 + 46 = 49.
    const std::vector<Case> cases = {
        {"good", {"1 2 3 4 m f"}, "0=1,2,3,4,m,f"},
        {"a text missing", {"1 2 3 4 m", "5 6 7 8 m f"}, "1=5,6,7,8,m,f"},
        {"a number that is not one", {"1 2x 3 4 m f", "5 6 7 8 m f"}, "1=5,6,7,8,m,f"},
        {"a number out of range", {"1 2147483648 3 4 m f", "-2147483648 0 0 0 m f"}, "1=-2147483648,0,0,0,m,f"},
        {"a line of blanks", {" \t ", "5 6 7 8 m f"}, "1=5,6,7,8,m,f"},
        {"extra fields are ignored", {"1 2 3 4 m f g h"}, "0=1,2,3,4,m,f"},
        {"long texts are cut without splitting a character",
         {"1 2 3 4 " + std::string(60, 'a') + " " + std::string(3, 'b') + std::string(60, '\xb0')},
         "0=1,2,3,4," + std::string(49, 'a') + "," + std::string(3, 'b') + std::string(46, '\xb0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRainbowTables tables;
        tables.ParseSingleRewards(c.lines);
        EXPECT_EQ(DescribeRewards(tables.singleRewards), c.single);
    }

    CRainbowTables tables;
    // The first line has nine numbers where ten are needed, so its text is read in a number's
    // place and the row fails. The second line still gets key 1.
    tables.ParseColourRewards({"1 2 3 4 5 6 7 8 9 女", "1 2 3 4 5 6 7 8 9 10 女 男"});
    ASSERT_EQ(tables.colourRewards.size(), 1u);
    const ColourReward& row = tables.colourRewards.at(1);
    EXPECT_EQ(row.femaleText, "女");
    EXPECT_EQ(row.maleText, "男");
    EXPECT_EQ(row.rewardValue, 5);
    EXPECT_EQ(row.modeExtra2, 9);
    EXPECT_EQ(row.modeValue2, 10);
}

TEST(RainbowTables, OnlyTheFirst256RewardLinesAreRead) {
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i) lines.push_back(std::to_string(i) + " 0 0 0 m f");
    lines[3] = "damaged";
    CRainbowTables tables;
    tables.ParseSingleRewards(lines);
    EXPECT_EQ(tables.singleRewards.size(), 255u);
    EXPECT_EQ(tables.singleRewards.count(3), 0u);  // line 259 does not fill the gap
    EXPECT_EQ(tables.singleRewards.at(255).gCoinReward, 255);
    EXPECT_EQ(tables.GetSingleRewardText(255, true), "255G币");
    EXPECT_EQ(tables.GetSingleRewardText(256, true), "");
    // Narrowed to a byte, -1 would become 255 and return "255G币". The lookup therefore has to
    // check the range before it uses the key.
    EXPECT_EQ(tables.GetSingleRewardText(-1, true), "");
}

TEST(RainbowTables, RewardTextsJoinCoinsAndTheOwnGendersItem) {
    struct Case {
        const char* row;
        bool male;
        std::string text;
    };
    // A part appears when its amount is above zero, and "+" stands just between parts that do
    // appear. The item count decides whether the item is named but is not printed itself: a count
    // of 2 still gives the bare name.
    const Case cases[] = {
        {"100 20 1 0 男装 女装", true, "100G币+20M币+男装"},
        {"100 20 1 0 男装 女装", false, "100G币+20M币"},
        {"0 0 1 0 男装 女装", true, "男装"},
        {"0 0 1 2 男装 女装", false, "女装"},
        {"0 35 0 2 男装 女装", true, "35M币"},
        {"0 0 0 0 男装 女装", true, ""},
        {"-5 -1 -1 -1 男装 女装", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + (c.male ? " male" : " female"));
        CRainbowTables tables;
        tables.ParseSingleRewards({c.row});
        EXPECT_EQ(tables.GetSingleRewardText(0, c.male), c.text);
    }
    CRainbowTables tables;
    tables.ParseColourRewards({"0 0 1 0 0 0 0 0 0 0 女帽 男帽"});
    EXPECT_EQ(tables.GetColourRewardText(0, true), "男帽");
    EXPECT_EQ(tables.GetColourRewardText(0, false), "");
    EXPECT_EQ(tables.GetColourRewardText(1, true), "");
    // The text is returned through a reference, so the old content must be cleared when the
    // mission does not exist. Otherwise a caller would show the previous text.
    std::string mission = "kept?";
    tables.GetMissionText(0, mission);
    EXPECT_EQ(mission, "");
}

TEST(RainbowTables, ModeValuesComeFromTheCurrentColourRow) {
    CRainbowTables tables;
    // After the four reward numbers come the value shared by the modes and the addition for mode
    // 0, then an extra and an addition for mode 1 and the same pair for mode 2. With base 100, row
    // 1 gives 100 + 6, 100 + 8 and 100 + 10.
    tables.ParseColourRewards({"0 0 0 0 0 0 0 0 0 0 a b", "0 0 0 0 50 6 70 8 90 10 a b",
                               "0 0 0 0 1 2147483647 0 0 0 0 a b"});
    struct Case {
        uint8_t colour;
        int32_t mode, base;
        bool found;
        int32_t value, total, extra;
    };
    // Row 2 adds 2147483647 to a base of 1, and the sum is expected to wrap to INT32_MIN. Colour 3
    // lies past the last row and must leave each output alone.
    const Case cases[] = {
        {1, 0, 100, true, 50, 106, 0},
        {1, 1, 100, true, 50, 108, 70},
        {1, 2, 100, true, 50, 110, 90},
        {1, 3, 100, true, 50, -1, -1},  // another mode leaves the outputs
        {2, 0, 1, true, 1, INT32_MIN, 0},
        {3, 0, 100, false, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("colour " + std::to_string(c.colour) + " mode " + std::to_string(c.mode));
        // The outputs start at -1 so that an untouched one can be told from a written zero. Mode 3
        // relies on this: the row is found and value is set, yet total and extra stay at -1.
        int32_t value = -1, total = -1, extra = -1;
        EXPECT_EQ(tables.GetColourModeValues(c.colour, c.mode, c.base, value, total), c.found);
        EXPECT_EQ(tables.GetColourModeExtra(c.colour, c.mode, extra), c.found);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(total, c.total);
        EXPECT_EQ(extra, c.extra);
    }
}

}  // namespace
