/*
 * Checks which steps a selection takes from a step table for a given sub-mode, song section and
 * seed. The fixture loads the demo table for each test and turns a selection into row ids, while
 * the plain tests build tiny tables whose ids are easy to follow. A section gives the counts a, n
 * and m, and the tests compare these counts, the rows taken per length and the order of the ids.
 * Some results are exact golden ids, so they depend on the order of the random draws as well as on
 * the rules.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "QkStepFixture.h"
#include "modes/QkStepSelection.h"

namespace {

// Rows selected per length: "f=" four-direction counts of lengths 1..11, "e=" eight-direction.
std::string QkSelectionShape(const QkSelectedSteps& steps) {
    // Twelve slots let a length from 1 to 11 index directly; slot 0 stays unused.
    int four[12] = {}, eight[12] = {};
    for (const uint8_t* row : steps) {
        const int32_t length = QkRowLength(row);
        // Other lengths are left out of the text, and the bounds also keep a 12-key row from
        // writing past the arrays.
        if (length >= 1 && length <= 11) ++(QkRowFour(row) ? four : eight)[length];
    }
    std::string text = "f=";
    // The eleventh count is followed by " e=" instead of a comma, which starts the second half of
    // the text.
    for (int l = 1; l <= 11; ++l) text += std::to_string(four[l]) + (l < 11 ? "," : " e=");
    for (int l = 1; l <= 11; ++l) text += std::to_string(eight[l]) + (l < 11 ? "," : "");
    return text;
}

// Each test gets its own fixture object, so the demo table is loaded afresh every time.
class QkStepSelectionTest : public ::testing::Test {
protected:
    void SetUp() override { QkLoadDom(demo, DemoStepInfoDom()); }

    // The selection is destroyed on return, so the ids are copied out instead of handing back row
    // pointers. The generator is new on each call, which leaves the seed, sub-mode and song as the
    // inputs that vary.
    std::vector<int32_t> Select(int32_t subMode, uint32_t seed, const CArrowSongEntry* song = nullptr) {
        plat::CRandState rand;
        CQkStepSelection selection(&demo, song, subMode, seed, rand);
        return QkIds(selection.GetSelectedSteps());
    }

    CDomTable demo;
};

TEST_F(QkStepSelectionTest, SameTableSongSubModeAndSeedSelectTheSameSteps) {
    const CArrowSongEntry song = QkSongWithSection(DemoArrowSong::FIRST_BAR, DemoArrowSong::LAST_BAR);
    for (int32_t subMode : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 102, 108}) {
        for (uint32_t seed : {1u, 77u, 0xDEADBEEFu}) {
            // The generators start from different values, so equal picks and equal end states show
            // that the seed alone decides the draws.
            plat::CRandState randA(5), randB(99);
            CQkStepSelection a(&demo, &song, subMode, seed, randA);
            CQkStepSelection b(&demo, &song, subMode, seed, randB);
            EXPECT_EQ(QkIds(a.GetSelectedSteps()), QkIds(b.GetSelectedSteps())) << subMode << " " << seed;
            // The play's later draws continue alike too.
            EXPECT_EQ(randA.GetState(), randB.GetState());
            // Equal ids do not prove equal contents, so the full rows are compared byte for byte.
            for (size_t i = 0; i < a.GetSelectedSteps().size(); ++i)
                ASSERT_EQ(0, std::memcmp(a.GetSelectedSteps()[i], b.GetSelectedSteps()[i], StepRow::SIZE));
        }
    }
    // Guards against a selection that ignores its seed, which would pass the checks above.
    EXPECT_NE(Select(2, 1), Select(2, 2));
}

// Sub-modes above 99 are not a plain copy of those below: 100 takes the same shape as 0, but 107
// takes lengths 6 to 11 where 7 takes 1 to 9, and 105 takes nothing where 5 does.
TEST_F(QkStepSelectionTest, CountsPerSubModeAndSection) {
    // The demo table holds 4 and 8 one-key steps and 16 of every other length and set.
    struct Case {
        int32_t subMode;
        int32_t start, end;  // 1..0: no song (the section 10 to 80)
        const char* shape;
    };
    // To read a row: sub-mode 2 without a song has a 55 and n 12, so it takes 1, 2, 3, 4 and 5
    // steps of lengths 1 to 5 and then 12 of each length 6 to 9. With section 0 to 130, n is 18,
    // more than the 16 rows there are, so sub-mode 8 takes all 16.
    const Case cases[] = {
        {0, 1, 0, "f=4,16,16,16,16,16,16,16,16,0,0 e=0,0,0,0,0,16,16,16,16,0,0"},
        {100, 4, 40, "f=4,16,16,16,16,16,16,16,16,0,0 e=0,0,0,0,0,16,16,16,16,0,0"},
        {1, 1, 0, "f=0,0,0,0,0,16,16,16,16,0,0 e=0,0,0,0,0,16,16,16,16,0,0"},
        {2, 1, 0, "f=1,2,3,4,5,12,12,12,12,0,0 e=0,0,0,0,0,0,0,0,0,0,0"},        // a 55, n 12
        {7, 4, 40, "f=1,2,3,4,5,6,6,6,6,0,0 e=0,0,0,0,0,0,0,0,0,0,0"},           // a 21, n 6
        {9, 10, 25, "f=1,2,3,4,5,0,0,0,0,0,0 e=0,0,0,0,0,0,0,0,0,0,0"},          // a 0: no second stage
        {8, 0, 130, "f=1,2,3,4,5,16,16,16,16,0,0 e=0,0,0,0,0,0,0,0,0,0,0"},      // n 18 > 16 rows: all
        {3, 1, 0, "f=1,2,3,4,5,0,0,0,0,0,0 e=0,0,0,0,0,12,12,12,12,0,0"},
        {104, 4, 40, "f=1,2,3,4,5,0,0,0,0,0,0 e=0,0,0,0,0,6,6,6,6,0,0"},
        {5, 0, 100, "f=0,0,0,0,0,8,8,8,8,8,8 e=0,0,0,0,0,0,0,0,0,0,0"},          // m 8
        {107, 4, 40, "f=0,0,0,0,0,4,4,4,4,4,4 e=0,0,0,0,0,0,0,0,0,0,0"},         // m 4
        {6, 1, 0, "f=0,0,0,0,0,0,0,0,0,0,0 e=0,0,0,0,0,8,8,8,8,8,8"},
        {108, 50, 10, "f=0,0,0,0,0,0,0,0,0,0,0 e=0,0,0,0,0,4,4,4,4,4,4"},        // m 4 for a negative span
        {105, 1, 0, "f=0,0,0,0,0,0,0,0,0,0,0 e=0,0,0,0,0,0,0,0,0,0,0"},
        {10, 1, 0, "f=0,0,0,0,0,0,0,0,0,0,0 e=0,0,0,0,0,0,0,0,0,0,0"},
    };
    for (const Case& c : cases) {
        const CArrowSongEntry song = QkSongWithSection(c.start, c.end);
        plat::CRandState rand;
        // The pair 1..0 is a marker and never reaches the selection as a section; a null song is
        // passed instead.
        const bool noSong = c.start == 1 && c.end == 0;
        CQkStepSelection selection(&demo, noSong ? nullptr : &song, c.subMode, 4242, rand);
        EXPECT_EQ(QkSelectionShape(selection.GetSelectedSteps()), c.shape) << c.subMode << " " << c.start << ".." << c.end;
        // Picks never take a row twice.
        const std::vector<int32_t> ids = QkIds(selection.GetSelectedSteps());
        // A set drops repeated ids, so equal sizes mean that no row was taken twice.
        EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()).size(), ids.size()) << c.subMode;
    }
}

// Sub-mode 2 gives 39 ids here: 1+2+3+4+5 for the short lengths and 6 for each of lengths 6 to 9.
// Sub-mode 6 gives 24, four for each of lengths 6 to 11. A change in the number or order of draws
// shows up in these lists.
TEST_F(QkStepSelectionTest, GoldenIdsForOneSeed) {
    const CArrowSongEntry song = QkSongWithSection(DemoArrowSong::FIRST_BAR, DemoArrowSong::LAST_BAR);
    EXPECT_EQ(Select(2, 20260101, &song), (std::vector<int32_t>{3,   15,  4,   22,  34,  25,  36,  46,  44,  47,  63,  52,  56,  54,  57,  73,  78,  68,  81,  75,
                                                             79,  85,  96,  94,  99,  86,  93,  103, 107, 115, 111, 101, 108, 119, 118, 120, 125, 130, 122}));
    EXPECT_EQ(Select(6, 20260101, &song), (std::vector<int32_t>{247, 236, 238, 250, 257, 252, 262, 260, 279, 268, 272, 270,
                                                             289, 294, 284, 297, 300, 307, 311, 301, 328, 326, 331, 318}));
}

TEST_F(QkStepSelectionTest, SectionFromTheSongOrTheDefault) {
    const CArrowSongEntry song = QkSongWithSection(4, 40);
    plat::CRandState rand;
    CQkStepSelection withSong(&demo, &song, 2, 1, rand);
    EXPECT_EQ(withSong.GetSectionStart(), 4);
    EXPECT_EQ(withSong.GetSectionEnd(), 40);
    CQkStepSelection without(&demo, nullptr, 2, 1, rand);
    EXPECT_EQ(without.GetSectionStart(), 10);
    EXPECT_EQ(without.GetSectionEnd(), 80);

    struct Case {
        int32_t start, end, a, n, m;
    };
    // In these rows a is the span less 15, as in 80 - 10 - 15 = 55, and reaches 0 for 10..25. The
    // counts n and m grow together in steps of 6 and 4.
    for (const Case c : {Case{10, 80, 55, 12, 8}, Case{0, 100, 85, 12, 8}, Case{4, 40, 21, 6, 4}, Case{10, 25, 0, 6, 4},
                         Case{0, 200, 185, 24, 16}}) {
        const CQkStepSelection::Counts got = CQkStepSelection::CountsFor(c.start, c.end);
        EXPECT_EQ(got.a, c.a) << c.start << ".." << c.end;
        EXPECT_EQ(got.n, c.n) << c.start << ".." << c.end;
        EXPECT_EQ(got.m, c.m) << c.start << ".." << c.end;
    }
    // A damaged song table: no wrap-around, and a huge count just takes every row.
    const CQkStepSelection::Counts wide = CQkStepSelection::CountsFor(INT32_MIN, INT32_MAX);
    // The true span is 4294967295, which does not fit in int32_t, so a stops at the largest value.
    EXPECT_EQ(wide.a, INT32_MAX);
    const CArrowSongEntry huge = QkSongWithSection(INT32_MIN, INT32_MAX);
    CQkStepSelection all(&demo, &huge, 5, 1, rand);
    EXPECT_EQ(QkSelectionShape(all.GetSelectedSteps()), "f=0,0,0,0,0,16,16,16,16,16,16 e=0,0,0,0,0,0,0,0,0,0,0");
}

TEST(QkStepSelection, AppendAllKeepsTableOrderByLength) {
    CDomTable table;
    // ids:            0          1            2           3            4           5
    QkLoadSteps(table, {{"2", 4}, {"246", 4}, {"24", 4}, {"468", 4}, {"13", 8}, {"246824", 8}});
    plat::CRandState rand;
    CQkStepSelection selection(&table, nullptr, 0, 9, rand);
    // Lengths come in rising order and rows of one length in table order: id 0, then 2, then 1 and
    // 3, then 5. Id 4 is missing because sub-mode 0 takes no eight-direction step shorter than six
    // keys.
    EXPECT_EQ(QkIds(selection.GetSelectedSteps()), (std::vector<int32_t>{0, 2, 1, 3, 5}));
}

TEST(QkStepSelection, AFixedPickOfAWholeListComesInDrawOrder) {
    CDomTable table;
    QkLoadSteps(table, {{"22", 4}, {"44", 4}});
    std::set<std::vector<int32_t>> orders;
    for (uint32_t seed = 0; seed < 32; ++seed) {
        plat::CRandState rand;
        // Sub-mode 2 picks two steps of length 2 and the table holds exactly two, so the rows are
        // fixed and the seed can change their order alone.
        CQkStepSelection selection(&table, nullptr, 2, seed, rand);
        orders.insert(QkIds(selection.GetSelectedSteps()));
    }
    // Both orders must turn up within the 32 seeds, and no other result may.
    EXPECT_EQ(orders, (std::set<std::vector<int32_t>>{{0, 1}, {1, 0}}));
}

TEST(QkStepSelection, ShortListsAndDamagedRows) {
    CDomTable table;
    // Length 3 holds two rows where three are picked; a 12-key row is copied and never filed.
    QkLoadSteps(table, {{"2", 4}, {"444", 4}, {"666", 4}, {"222222222222", 4}});
    plat::CRandState rand;
    CQkStepSelection selection(&table, nullptr, 2, 3, rand);
    // The short list of length 3 is taken whole, ids 1 and 2, without failing or repeating a row
    // to make up the third.
    EXPECT_EQ(QkIds(selection.GetSelectedSteps()), (std::vector<int32_t>{0, 1, 2}));
    // A null table is accepted and gives an empty selection.
    CQkStepSelection none(nullptr, nullptr, 0, 3, rand);
    EXPECT_TRUE(none.GetSelectedSteps().empty());
}

// The demo folder's table lets every sub-mode draw: each length holds more steps than any
// selection takes of it, with the demo song and with the default section.
TEST(QkStepSelection, DemoTableHoldsEnoughRowsForEverySubMode) {
    for (const auto& [start, end] : {std::pair{DemoArrowSong::FIRST_BAR, DemoArrowSong::LAST_BAR}, std::pair{10, 80}}) {
        const CQkStepSelection::Counts c = CQkStepSelection::CountsFor(start, end);
        // Lengths 1 to 5 need as many rows as the length, so equality is enough. Eight-direction
        // rows of these lengths are not checked, since no expected shape above takes them.
        for (int length = 1; length <= 5; ++length) EXPECT_GE(DemoStepCount(4, length), length);
        for (int length = 6; length <= 9; ++length) {
            // A strict comparison leaves at least one row out, so the draw has a real choice, such
            // as 12 of 16.
            EXPECT_GT(DemoStepCount(4, length), c.n);
            EXPECT_GT(DemoStepCount(8, length), c.n);
        }
        for (int length = 6; length <= 11; ++length) {
            EXPECT_GT(DemoStepCount(4, length), c.m);
            EXPECT_GT(DemoStepCount(8, length), c.m);
        }
    }
}

}  // namespace
