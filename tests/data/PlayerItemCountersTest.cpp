// The record's item counters: every counted item has its own counter, the action cards in the
// order of the record's card counts (101227 adding to the last), the gendered card by the
// record's gender; an item without a counter has none.
#include <gtest/gtest.h>

#include <set>

#include "data/PlayerInfo.h"

namespace {

TEST(PlayerItemCountersTest, EachCountedItemHasItsOwnCounter) {
    CPlayerInfo man;
    man.gender = 1;
    const struct {
        uint32_t item;
        int32_t* counter;
    } cases[] = {
        {100000, &man.itemCount100000}, {100140, &man.itemCounts2[0]}, {100070, &man.itemCounts2[1]},
        {100072, &man.itemCounts2[2]},  {100071, &man.itemCounts2[3]}, {100891, &man.itemCounts2[4]},
        {100889, &man.itemCounts[0]},   {100895, &man.itemCounts[1]},  {100911, &man.itemCounts[7]},
        {100916, &man.itemCounts[8]},   {100934, &man.itemCounts[14]}, {100963, &man.itemCounts[15]},
        {100964, &man.itemCounts[16]},  {101227, &man.itemCounts[16]}, {100965, &man.useCounts[0]},
        {100966, &man.useCounts[1]},    {100970, &man.useCounts[2]},   {202102, &man.useCounts[3]},
        {101291, &man.pairCardCounts[0]}, {101292, &man.pairCardCounts[1]},
        {202103, nullptr}, {100001, nullptr}, {100922, nullptr}, {0, nullptr},
    };
    std::set<int32_t*> seen;
    for (const auto& c : cases) {
        EXPECT_EQ(man.ItemCounter(c.item), c.counter) << c.item;
        if (c.counter && c.item != 101227) {
            EXPECT_TRUE(seen.insert(c.counter).second) << c.item;
        }
    }
    CPlayerInfo woman;
    woman.gender = 0;
    EXPECT_EQ(woman.ItemCounter(202103), &woman.useCounts[3]);
    EXPECT_EQ(woman.ItemCounter(202102), nullptr);
}

}  // namespace
