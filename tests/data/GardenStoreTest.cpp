// The garden store's log and list, and the award list's split by gender.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/GardenStore.h"
#include "data/GenderOptionList.h"

namespace {

// Fills a CGardenStore through its Add calls, then reads the rows back by index, in the order they
// were added, through reference parameters. A read past the last row answers false. The award test
// needs no feeding: constructing a CGenderOptionList is enough to split its table into two lists,
// and a record of neither gender 0 nor 1 can stand in both.
TEST(GardenStore, GrowthLogNamesTheFlowerOfItsSeedKind) {
    CGardenStore store;
    // Constructing the store is what makes it the instance, so a local object serves here without
    // a registration call.
    EXPECT_EQ(CGardenStore::Instance(), &store);
    // 18 and 23 lie just outside the named kinds 19 to 22: their rows are kept, with an empty
    // flower name.
    const std::pair<uint8_t, const char*> kinds[] = {{18, ""}, {19, "一品梅"}, {20, "三色堇"},
                                                     {21, "五色菊"}, {22, "七色花"}, {23, ""}};
    for (const auto& [kind, flower] : kinds) store.AddLogEntry("小明", kind, uint8_t(kind + 1), "浇水");
    for (size_t i = 0; i < std::size(kinds); ++i) {
        std::string actor, flower, detail;
        uint8_t happy = 0;
        ASSERT_TRUE(store.GetLogEntry(i, actor, flower, happy, detail));
        EXPECT_EQ(flower, kinds[i].second) << int(kinds[i].first);
        EXPECT_EQ(actor, "小明");
        EXPECT_EQ(happy, kinds[i].first + 1);
        EXPECT_EQ(detail, "浇水");
    }
    // Index 6 is one past the last row; the preset values show that a refused read writes to none
    // of its outputs.
    std::string actor = "a", flower = "f", detail = "d";
    uint8_t happy = 9;
    EXPECT_FALSE(store.GetLogEntry(std::size(kinds), actor, flower, happy, detail));
    EXPECT_EQ(actor + flower + detail, "afd");
    EXPECT_EQ(happy, 9);

    store.SetLogPage(2, 5);
    store.SetListPage(1, 3);
    uint8_t page = 0, count = 0;
    store.GetLogPage(page, count);
    EXPECT_EQ(page * 10 + count, 25);
    store.GetListPage(page, count);
    EXPECT_EQ(page * 10 + count, 13);
}

TEST(GardenStore, ListEntriesKeepFifteenBytesOfWholeCharactersAndOnlyFlagOne) {
    CGardenStore store;
    store.AddListEntry("花园主人", 120, 1, 2);
    store.AddListEntry("abcdefghijklmnop", -1, 0, 1);  // 16 letters
    store.AddListEntry("一二三四五六七八", 7, 1, 1);      // 16 bytes of 8 characters
    std::string name;
    int32_t value = 0;
    // Starting at 9 shows that a 0 read below was written by the getter.
    uint8_t a = 9, b = 9;
    ASSERT_TRUE(store.GetListEntry(0, name, value, a, b));
    EXPECT_EQ(name, "花园主人");
    EXPECT_EQ(value, 120);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    ASSERT_TRUE(store.GetListEntry(1, name, value, a, b));
    EXPECT_EQ(name, "abcdefghijklmno");
    EXPECT_EQ(a * 10 + b, 1);
    ASSERT_TRUE(store.GetListEntry(2, name, value, a, b));
    // A cut at 15 bytes would split the eighth two-byte character, so seven characters, 14 bytes,
    // remain.
    EXPECT_EQ(name, "一二三四五六七");
    EXPECT_FALSE(store.GetListEntry(3, name, value, a, b));
}

TEST(GenderOptionList, SplitsTheAwardsByGenderInTableOrder) {
    CGenderOptionList list;
    EXPECT_EQ(CGenderOptionList::Instance(), &list);
    ASSERT_EQ(list.maleAwards.size(), 26u);
    ASSERT_EQ(list.femaleAwards.size(), 26u);
    std::string male, female;
    for (const AwardRecord& award : list.maleAwards) {
        EXPECT_NE(award.gender, 0);
        male += std::to_string(award.number) + " ";
    }
    for (const AwardRecord& award : list.femaleAwards) {
        EXPECT_NE(award.gender, 1);
        female += std::to_string(award.number) + " ";
    }
    EXPECT_EQ(male, "1 2 3 4 7 8 9 10 5 6 11 12 21 22 23 24 25 26 27 28 29 30 31 32 41 42 ");
    EXPECT_EQ(female, "13 14 15 16 17 18 19 20 5 6 11 12 21 27 31 32 33 34 35 36 37 38 39 40 41 42 ");

    // Index 9 is award number 6, because 5 and 6 follow 10 in the table.
    const AwardRecord& six = list.maleAwards[9];
    EXPECT_EQ(six.itemId, 100960);
    EXPECT_EQ(six.daysValid, -1);
    EXPECT_EQ(six.uses, 5);
    EXPECT_EQ(six.costA * 100 + six.costB, 1525);
    EXPECT_GT(std::strlen(six.name), 0u);

    EXPECT_EQ(&list.AwardsFor(false, false), &list.maleAwards);
    EXPECT_EQ(&list.AwardsFor(true, true), &list.maleAwards);
    EXPECT_EQ(&list.AwardsFor(true, false), &list.femaleAwards);
}

}  // namespace
