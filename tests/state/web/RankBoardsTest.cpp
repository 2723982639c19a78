// The ranking boards' rules without a screen: the level rules, the percentages, the rank change,
// the names, the row formats read back from the server's bytes, the cache's ten keys, the page
// addresses and the reward's prize texts.
#include "state/web/RankBoards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RankMsgWriter.h"
#include "dialog/global/RankRewardDlg.h"
#include "state/web/StateWeb.h"

namespace {

// A threshold belongs to the level it opens: 41590599 is still dance level 190 and 41590600 is
// already 191. Dance and fame start at level 1 with a value of 0, while intimacy and charm have a
// level 0 below their first threshold. Values past the last dance threshold stay at 198.
TEST(RankRules, LevelsOfEachRule) {
    struct Case {
        const char* rule;
        // The rules share one signature, so a function pointer lets a single table drive them.
        int (*level)(int32_t);
        int32_t value;
        int expected;
    } cases[] = {
        {"dance", &rank::GetDanceLevel, 0, 1},
        {"dance", &rank::GetDanceLevel, 41590599, 190},
        {"dance", &rank::GetDanceLevel, 41590600, 191},
        {"dance", &rank::GetDanceLevel, 49090600, 196},
        {"dance", &rank::GetDanceLevel, 59650600, 198},
        {"dance", &rank::GetDanceLevel, 2000000000, 198},
        {"intimacy", &rank::GetIntimateLevel, 29, 0},
        {"intimacy", &rank::GetIntimateLevel, 30, 1},
        {"intimacy", &rank::GetIntimateLevel, 7539, 23},
        {"intimacy", &rank::GetIntimateLevel, 7540, 24},
        {"charm", &rank::GetCharmLevel, 14, 0},
        {"charm", &rank::GetCharmLevel, 15, 1},
        {"charm", &rank::GetCharmLevel, 99040, 48},
        {"fame", &rank::GetFameLevel, 0, 1},
        {"fame", &rank::GetFameLevel, 729723, 80},
    };
    for (const Case& c : cases) EXPECT_EQ(c.level(c.value), c.expected) << c.rule << " " << c.value;
}

// Progress is the share of the way from the current level's threshold to the next one. For
// 47890600 that is (47890600 - 46690600) / (49090600 - 46690600) = 1200000 / 2400000, or 50.00%.
// Experience below zero counts as level 1 with no progress.
TEST(RankRules, DanceLevelCellsAndProgress) {
    struct Case {
        int32_t experience;
        // Picture and text exclude each other: a level drawn as a picture has an empty text, and a
        // level written as a number or an S mark has an empty picture.
        const char* picture;
        const char* text;
        // Set from level 196 on, where the text changes from a number to S1, S2 and S3.
        bool orange;
        const char* progress;
    } cases[] = {
        {41590599, "", "190", false, nullptr},
        {41590600, "key.an", "", false, "0.00%"},
        {46690600, "sun.an", "", false, "0.00%"},
        {49090600, "", "S1", true, "0.00%"},
        {53890600, "", "S2", true, nullptr},
        // The top level has no next threshold: its share stays at the top.
        {59650600, "", "S3", true, "100.00%"},
        {2000000000, "", "S3", true, "100.00%"},
        {-5, "", "1", false, "0.00%"},
    };
    for (const Case& c : cases) {
        const rank::LevelCell cell = rank::DanceLevelCell(c.experience);
        EXPECT_EQ(cell.picture, c.picture) << c.experience;
        EXPECT_EQ(cell.text, c.text) << c.experience;
        EXPECT_EQ(cell.orangeName, c.orange) << c.experience;
        // A null progress in the table means the share is not checked for that row.
        if (c.progress) {
            EXPECT_EQ(rank::ProgressText(c.experience), c.progress) << c.experience;
        }
    }
    // Half-way between the thresholds of levels 195 and 196.
    EXPECT_EQ(rank::ProgressText(47890600), "50.00%");
}

TEST(RankRules, RankChangeAndNames) {
    // The arguments are the present rank, then the previous one. A smaller rank is better, so
    // going from 12 to 9 is a rise of 3.
    EXPECT_EQ(rank::RankChangeCell(9, 12).text, "↑3");
    EXPECT_EQ(rank::RankChangeCell(9, 12).colour, 0xFFDD0000u);
    EXPECT_EQ(rank::RankChangeCell(12, 9).text, "↓3");
    EXPECT_EQ(rank::RankChangeCell(12, 9).colour, 0xFF00981Bu);
    EXPECT_EQ(rank::RankChangeCell(5, 5).text, "-");
    // An unchanged rank carries colour 0 instead of an opaque colour like the two arrows.
    EXPECT_EQ(rank::RankChangeCell(5, 5).colour, 0u);
    // Blanks are trimmed at both ends of the name.
    EXPECT_EQ(rank::ShownName("  舞者 "), "舞者");
    // Seventeen bytes ending in half a double-byte character: cut before it.
    EXPECT_EQ(rank::ShownName("abcdefghijklmno舞"), "abcdefghijklmno");
}

// Writes two equal rows per board with the test's writer and reads them back. Optional fields are
// filled only for the boards whose format carries them; elsewhere they keep their empty value,
// because the comparison below would fail on a field that never travels.
TEST(RankBoards, EveryRowFormatReadsBackWhatTheServerWrote) {
    for (int board = 0; board < rank::kBoards; ++board) {
        rank::RankRow row;
        row.rank = 11;
        row.previousRank = board == rank::kIntegrate ? 14 : 0;
        row.name = "玩家" + std::to_string(board);
        row.partner = board == rank::kIntimate ? "伴侣" : "";
        row.gender = 1;
        row.entryId = 700 + board;
        row.values[0] = 1234;
        if (board == rank::kIntegrate || board == rank::kAngel || board == rank::kWin) row.values[1] = 55;
        // The integrated board carries a value for each criterion. Multiples of 3 differ from each
        // other and from 1234 and 55, so two swapped columns would show.
        if (board == rank::kIntegrate)
            for (int i = 2; i < rank::kCriteria; ++i) row.values[static_cast<size_t>(i)] = i * 3;
        plat::CMsg msg = RankPageAck(board, {row, row});
        std::vector<rank::RankRow> read;
        ASSERT_TRUE(rank::ReadPageReply(board, msg, read)) << board;
        ASSERT_EQ(read.size(), 2u);
        // The second row is checked because it starts at the right byte only if the first was
        // consumed exactly.
        EXPECT_EQ(read[1].rank, 11) << board;
        EXPECT_EQ(read[1].previousRank, row.previousRank) << board;
        EXPECT_EQ(read[1].name, row.name) << board;
        EXPECT_EQ(read[1].partner, row.partner) << board;
        EXPECT_EQ(read[1].entryId, 700 + board) << board;
        EXPECT_EQ(read[1].values, row.values) << board;
        // Nothing may be left over, which also catches a format that reads too few bytes at the
        // end of the last row.
        EXPECT_EQ(msg.GetRemaining(), 0u) << board;
    }
}

// A reply that breaks off yields false and no rows at all, not even the complete ones before the
// break. Too many rows are no damage: the first ten are kept and the reply still counts as read.
TEST(RankBoards, DamagedRepliesAreDroppedWhole) {
    rank::RankRow row;
    row.entryId = 1;
    struct Case {
        const char* what;
        int board;
        plat::CMsg msg;
        bool read;
        size_t rows;
    };
    plat::CMsg shortRow = RankPageAck(rank::kLevel, {row, row});
    // Dropping the last byte leaves the first row whole and damages only the second.
    std::vector<uint8_t> bytes(shortRow.GetPayload(), shortRow.GetPayload() + shortRow.GetPayloadSize() - 1);
    plat::CMsg cut(rank::Info(rank::kLevel).reply);
    cut.WriteData(bytes.data(), bytes.size());
    plat::CMsg overCount(rank::Info(rank::kOnline).reply);
    overCount << uint8_t{12};
    for (int i = 0; i < 12; ++i) AppendRankRow(overCount, rank::kOnline, row);
    plat::CMsg claimsMore(rank::Info(rank::kIntimate).reply);
    // The couple board's count is 32 bits wide, so this claims 4294967295 rows with no bytes
    // behind it. The reader has to stop at the missing data and not rely on the count.
    claimsMore << uint32_t{0xFFFFFFFF};
    Case cases[] = {
        {"a row short of a byte", rank::kLevel, std::move(cut), false, 0},
        {"twelve rows are taken as ten", rank::kOnline, std::move(overCount), true, 10},
        {"a couple count with no rows", rank::kIntimate, std::move(claimsMore), false, 0},
        {"an empty message", rank::kIntegrate, plat::CMsg(55001), false, 0},
    };
    // The cases are not const because reading a message moves its read position.
    for (Case& c : cases) {
        std::vector<rank::RankRow> rows;
        EXPECT_EQ(rank::ReadPageReply(c.board, c.msg, rows), c.read) << c.what;
        EXPECT_EQ(rows.size(), c.rows) << c.what;
    }
}

// Page p covers keys 10p to 10p + 9, so page 2 owns 20 to 29, and a key is the rank minus one:
// rank 21 sits at key 20. Three rows fill 20 to 22, and placeholders take the other seven, so a
// short page no longer counts as missing.
TEST(RankBoards, APageOwnsTenKeysAndTheFirstRecordOfAKeyStays) {
    rank::CRankCache cache;
    std::vector<rank::RankRow> rows(3);
    for (int i = 0; i < 3; ++i) {
        rows[static_cast<size_t>(i)].entryId = 10 + i;
        rows[static_cast<size_t>(i)].rank = 21 + i;
    }
    // The second argument is a key, here the first one of page 2, not a page number.
    EXPECT_TRUE(cache.IsPageMissing(rank::kAdmire, 20));
    cache.StorePage(rank::kAdmire, 2, rows);
    EXPECT_EQ(cache.Keys(rank::kAdmire), 10u);
    EXPECT_FALSE(cache.IsPageMissing(rank::kAdmire, 20));
    EXPECT_EQ(cache.Find(rank::kAdmire, 20)->rank, 21);
    EXPECT_EQ(cache.Find(rank::kAdmire, 22)->entryId, 12);
    EXPECT_EQ(cache.Find(rank::kAdmire, 23)->entryId, 0);  // placeholder
    EXPECT_EQ(cache.Find(rank::kAdmire, 30), nullptr);
    // Storing the page again with no rows must not put placeholders over the records already
    // there.
    cache.StorePage(rank::kAdmire, 2, {});
    EXPECT_EQ(cache.Find(rank::kAdmire, 20)->rank, 21);
    EXPECT_TRUE(cache.IsPageMissing(rank::kLevel, 20));  // each board has its own
}

TEST(WebAddresses, PagesByKindOnTheirSites) {
    // The sites come in three shapes: without a scheme, with a trailing slash and without one. A
    // missing scheme becomes https, a given one is kept, and the slash before the path is never
    // doubled.
    const WebEndpoints sites{"reg.example", "http://game.example/", "https://pay.example"};
    struct Case {
        uint8_t kind;
        uint8_t area;
        // Used by kind 7 only and appended as it stands, already percent-encoded; the question
        // mark stays even when the query is empty.
        const char* query;
        const char* address;
    } cases[] = {
        {0, 7, "", "https://reg.example/client/index.php?areaid=7"},
        {5, 0, "", "http://game.example/guides/guide_3_1.html"},
        {7, 0, "id=%E8%88%9E", "https://reg.example/client/mobile.html?id=%E8%88%9E"},
        {7, 0, "", "https://reg.example/client/mobile.html?"},
        {9, 0, "", "https://pay.example/zem/"},
        {10, 0, "", "http://game.example/gameweb/client/paiming/index_1.html"},
        {4, 0, "", ""},
        {3, 0, "", ""},
    };
    // The kind is cast to int because a uint8_t would be printed as a character.
    for (const Case& c : cases) EXPECT_EQ(BuildWebPageAddress(c.kind, sites, c.area, c.query), c.address) << int(c.kind);
    // Without a configured site the address is empty, not a path with no host.
    EXPECT_EQ(BuildWebPageAddress(0, WebEndpoints{}, 7, ""), "");
}

TEST(RankReward, PrizeTipsAndDrawTexts) {
    struct Case {
        // 65535 is a marker in both fields: as a count it drops the count line, as days it reads
        // as permanent.
        uint16_t count;
        uint16_t days;
        const char* tip;
    } cases[] = {
        {3, 30, "花环\n期限：30天\n个数：3\n"},
        {65535, 7, "花环\n期限：7天\n"},
        {1, 65535, "花环\n期限：永久\n个数：1\n"},
        {65535, 65535, "花环\n期限：永久\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(CRankRewardDlg::PrizeTip({1, c.count, c.days, "花环"}), c.tip);
    EXPECT_STREQ(CRankRewardDlg::RewardText(0, 1), "恭喜您获得了优胜礼包！请去邮件中查收礼包！");
    EXPECT_STREQ(CRankRewardDlg::RewardText(-1, 0), "您今天已经领过礼包了，请下次再来！");
    // A result with no text of its own gives null, so a caller has to check before showing it.
    EXPECT_EQ(CRankRewardDlg::RewardText(-9, 0), nullptr);

    // A name filling all 51 bytes is still ended; a list short of its sixth prize changes nothing.
    plat::CMsg msg(CRankRewardDlg::kListAck);
    msg << int32_t{0};
    const std::string full(CRankRewardDlg::kPrizeNameBytes, 'a');
    for (int i = 0; i < CRankRewardDlg::kPrizes; ++i) {
        msg << uint32_t{5} << uint16_t{1} << uint16_t{1};
        // The name is a fixed block with no length and, here, no terminating zero; a reader
        // looking for a zero would run on into the next prize.
        msg.WriteData(full.data(), full.size());
    }
    RankPrize read[CRankRewardDlg::kPrizes];
    int32_t result = -1;
    ASSERT_TRUE(CRankRewardDlg::ReadPrizeList(msg, result, read));
    EXPECT_EQ(read[5].name, full);
    plat::CMsg shortList(CRankRewardDlg::kListAck);
    // Ten bytes less cuts into the last name, after five complete prizes. The first prize must
    // still be unset, so nothing is handed over before the whole list has been read.
    shortList.WriteData(msg.GetPayload(), msg.GetPayloadSize() - 10);
    RankPrize untouched[CRankRewardDlg::kPrizes];
    EXPECT_FALSE(CRankRewardDlg::ReadPrizeList(shortList, result, untouched));
    EXPECT_EQ(untouched[0].itemId, 0u);
}

}  // namespace
