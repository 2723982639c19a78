/*
 * Checks how a badge derives a rank from puzzle points and a title row from the worn title. A
 * badge keeps a pointer to the player record and reads it on each call, so the tests build a badge
 * once and then change the record under it.
 */
#include <gtest/gtest.h>

#include <string>

#include "chat/LevelBadge.h"
#include "data/PlayerInfo.h"

namespace {

TEST(LevelBadge, RankCountsThePuzzleTitlesReached) {
    // The rank is the number of thresholds reached, here 0, 5, 30, 100 and 300: 29 points reach
    // two of them, 30 points three.
    const std::pair<int32_t, int> cases[] = {
        {-1, 0}, {0, 1}, {4, 1}, {5, 2}, {29, 2}, {30, 3}, {99, 3}, {100, 4}, {299, 4}, {300, 5}, {1000, 5},
    };
    CPlayerInfo record;
    const CLevelBadge puzzle(&record, CLevelBadge::PUZZLE_TITLES);
    const CLevelBadge wornOnly(&record, CLevelBadge::NO_TABLE);
    for (const auto& [points, rank] : cases) {
        record.puzzlePoints = points;
        EXPECT_EQ(puzzle.GetRank(), rank) << points;
        EXPECT_EQ(wornOnly.GetRank(), 0) << points;
    }
    EXPECT_EQ(CLevelBadge(nullptr, CLevelBadge::PUZZLE_TITLES).GetRank(), 0);

    const LevelTitle* table = puzzle.GetTable();
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table[0].title, "不显示");
    EXPECT_STREQ(table[4].description, "成功兑换300个拼图");
    // The end row's -1 must not count as a threshold reached, or 1000 points would give rank 6.
    EXPECT_EQ(table[5].threshold, -1);
    EXPECT_EQ(wornOnly.GetTable(), nullptr);
}

// Worn titles from 180 name the rows of the first table; 186 to 199 lie past its end row.
TEST(LevelBadge, WornTitleOnBothSidesOfTheTablesEnd) {
    struct Case {
        uint8_t worn;
        const char* title;  // null: no title
    };
    const Case cases[] = {
        {0, nullptr},   {1, nullptr},   {179, nullptr}, {180, "不显示"}, {181, "碎片收集者"}, {184, "拼图达人"},
        {185, ""},      {186, nullptr}, {199, nullptr}, {200, nullptr},  {255, nullptr},
    };
    CPlayerInfo record;
    for (const Case& c : cases) {
        // Cast to int so that the trace prints a number and not a character.
        SCOPED_TRACE(int{c.worn});
        record.wornTitle = c.worn;
        for (int32_t key : {CLevelBadge::PUZZLE_TITLES, CLevelBadge::NO_TABLE}) {
            // The row is the worn title minus 180, whichever key the badge has: 184 gives row 4,
            // and 185 gives the end row with its empty title.
            const LevelTitle* row = CLevelBadge(&record, key).GetHighLevelPicture();
            if (!c.title) {
                EXPECT_EQ(row, nullptr) << key;
            } else {
                ASSERT_NE(row, nullptr) << key;
                EXPECT_STREQ(row->title, c.title) << key;
            }
        }
    }
    EXPECT_EQ(CLevelBadge(nullptr, CLevelBadge::PUZZLE_TITLES).GetHighLevelPicture(), nullptr);
}

}  // namespace
