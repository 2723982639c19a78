// The prize lists after a song: the three list forms read with their bounds, and the records
// grouped by the seats whose players they name.
#include <gtest/gtest.h>

#include <array>

#include "MsgHelpers.h"
#include "state/play/GameplayPrizes.h"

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

// The ceremony stage: the red-packet places by dancer count and slot, and the idle motion each
// dancer starts the ceremony with.
TEST(GameplayPrizes, TheCeremonyStageTablesPlaceAndPoseTheDancers) {
    struct Place {
        int count, slot;
        std::array<float, 3> at;
    };
    const Place places[] = {
        {1, 0, {12, 0, 40}},  {2, 1, {30, 0, 40}},   {3, 2, {47, 0, 2}},     {4, 3, {55, 0, -11}},
        {5, 1, {-26, 0, 21}}, {6, 5, {90, 0, -33}},  {6, 0, {-10, 0, 40}},   {3, 3, {0, 0, 0}},
        {0, 0, {0, 0, 0}},    {7, 0, {0, 0, 0}},     {2, -1, {0, 0, 0}},
    };
    for (const Place& p : places) EXPECT_EQ(PacketCeremonyPlace(p.count, p.slot), p.at) << p.count << "/" << p.slot;
    struct Pose {
        bool first, second;
        uint8_t action;
        int group;
        bool loop;
    };
    const Pose poses[] = {
        {true, true, 5, 45, true},   {false, true, 5, 48, true},  {false, false, 255, 21, true},
        {false, false, 0, 0, false}, {false, false, 1, 17, false}, {false, false, 5, 3, false},
        {false, false, 7, 17, false}, {false, false, 8, 21, true},
    };
    for (const Pose& p : poses) {
        const CeremonyIdle idle = CeremonyIdleMotion(p.first, p.second, p.action);
        EXPECT_EQ(idle.group, p.group) << int{p.action};
        EXPECT_EQ(idle.loop, p.loop) << int{p.action};
    }
}
