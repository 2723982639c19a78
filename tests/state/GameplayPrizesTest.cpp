// The prize lists after a song: the three list forms read with their bounds, and the records
// grouped by the seats whose players they name.
#include <gtest/gtest.h>

#include "MsgHelpers.h"
#include "state/GameplayPrizes.h"

namespace {

struct PrizeTestEntry {
    uint32_t item;
    std::string first, second;
    uint32_t countOrRepeat;
};

plat::CMsg PrizeTestList(uint16_t id, const std::vector<PrizeTestEntry>& entries) {
    plat::CMsg msg(id);
    CMsgWriteU32(msg, static_cast<uint32_t>(entries.size()));
    for (const PrizeTestEntry& e : entries) {
        if (id != 57018) CMsgWriteU32(msg, e.item);
        msg << e.first << e.second;
        if (id == 2111) CMsgWriteU8(msg, e.countOrRepeat);
        if (id == 2116) CMsgWriteU32(msg, e.countOrRepeat);
    }
    msg.Clear();
    return msg;
}

}  // namespace

TEST(GameplayPrizes, TheThreeListsReadTheirRecords) {
    std::vector<PrizeRecord> out;
    uint32_t entries = 9;
    plat::CMsg packets = PrizeTestList(2111, {{100965, "甲", "乙", 2}});
    ASSERT_TRUE(ReadPrizeList(packets, PRIZE_PACKETS, out, entries));
    EXPECT_EQ(entries, 1u);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], (PrizeRecord{100965, "甲", "乙", 2}));
    // 2116: each entry repeated, its count byte the repeat; a repeat of 0 adds none.
    plat::CMsg list = PrizeTestList(2116, {{100966, "乙", "甲", 3}, {202102, "丙", "甲", 0}});
    ASSERT_TRUE(ReadPrizeList(list, PRIZE_PACKET_LIST, out, entries));
    EXPECT_EQ(entries, 2u);
    ASSERT_EQ(out.size(), 4u);
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(out[i], (PrizeRecord{100966, "乙", "甲", 3}));
    // The angel pairs: names only, item 5 and count 0.
    out.clear();
    plat::CMsg angels = PrizeTestList(57018, {{0, "甲", "丁", 0}});
    ASSERT_TRUE(ReadPrizeList(angels, PRIZE_ANGELS, out, entries));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], (PrizeRecord{5, "甲", "丁", 0}));
    plat::CMsg none = PrizeTestList(2111, {});
    ASSERT_TRUE(ReadPrizeList(none, PRIZE_PACKETS, out, entries));
    EXPECT_EQ(entries, 0u);
}

TEST(GameplayPrizes, ListsOutsideTheirBoundsAddNothing) {
    std::vector<PrizeRecord> out;
    uint32_t entries = 0;
    // A name of 17 bytes, a repeat above the bound, too many entries, a short message.
    plat::CMsg longName = PrizeTestList(2111, {{1, "甲", std::string(17, 'a'), 1}});
    EXPECT_FALSE(ReadPrizeList(longName, PRIZE_PACKETS, out, entries));
    plat::CMsg repeat = PrizeTestList(2116, {{1, "甲", "乙", kPrizeMaxRepeat}, {1, "甲", "乙", kPrizeMaxRepeat + 1}});
    EXPECT_FALSE(ReadPrizeList(repeat, PRIZE_PACKET_LIST, out, entries));
    plat::CMsg many = PrizeTestList(57018, std::vector<PrizeTestEntry>(kPrizeMaxEntries + 1, {0, "甲", "乙", 0}));
    EXPECT_FALSE(ReadPrizeList(many, PRIZE_ANGELS, out, entries));
    plat::CMsg shortList(2111);
    CMsgWriteU32(shortList, 2);
    CMsgWriteU32(shortList, 1);
    shortList.Clear();
    EXPECT_FALSE(ReadPrizeList(shortList, PRIZE_PACKETS, out, entries));
    EXPECT_TRUE(out.empty());
}

TEST(GameplayPrizes, RecordsGroupUnderTheSeatsTheyName) {
    GameplayPrizeState state;
    state.records = {{100965, "甲", "乙", 1}, {100966, "甲", "丙", 1}, {100965, "乙", "甲", 1}, {100965, "无", "人", 1},
                     {100965, "甲", "甲", 1}};
    const std::array<std::string, 6> names = {"甲", "乙", "丙", "", "甲", ""};
    const std::array<bool, 6> taken = {true, true, true, false, true, false};
    GroupPrizes(state, names, taken);
    // The same name in two seats files the record under both; a name of nobody under none.
    EXPECT_EQ(state.byFirst[0].size(), 3u);
    EXPECT_EQ(state.byFirst[4].size(), 3u);
    EXPECT_EQ(state.bySecond[0].size(), 2u);
    EXPECT_EQ(state.byFirst[1].size(), 1u);
    EXPECT_EQ(state.bySecond[1].size(), 1u);
    EXPECT_EQ(state.bySecond[2].size(), 1u);
    EXPECT_TRUE(state.byFirst[3].empty());
    EXPECT_EQ(state.rounds, 3u);
    EXPECT_TRUE(state.records.empty());
    // The rounds never go down.
    state.records = {{1, "乙", "甲", 1}};
    GroupPrizes(state, names, taken);
    EXPECT_EQ(state.rounds, 3u);
}
