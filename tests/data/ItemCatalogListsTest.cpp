// The shop's lists built from a complete catalogue: keys, shared lists, tags, sub-tabs, price
// options, set lists, searches, gold-leaf and current-pet lists.
#include <gtest/gtest.h>

#include <algorithm>

#include "CatalogFixture.h"

namespace {

// Feeds small catalogues and checks which numbered lists each row ends up in. A row's category
// comes from the fake tables, which must be filled before Feed; the last message of a feed builds
// the lists once. A key is a category or tab number, plus 255 for M coins and 11111 times the
// sub-tab number, so category 3 in sub-tab 5 is 55558. Several keys may lead to one shared list.
// The lists hold pointers to the catalogue's rows, so the tests identify them by record id.
bool Holds(const ItemList* list, uint32_t recordId) {
    return list && std::any_of(list->begin(), list->end(), [&](const CItemInfo* r) { return r->recordId == recordId; });
}

// A list that does not exist and an empty one both give no ids; checks that must tell them apart
// compare the pointer with null.
std::vector<uint32_t> RecordIds(const ItemList* list) {
    std::vector<uint32_t> ids;
    if (list)
        for (const CItemInfo* row : *list) ids.push_back(row->recordId);
    return ids;
}

class ItemCatalogListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Maps item ids to categories: codes below 100 are men's parts, 100 to 199 women's. An
        // item absent here gets its category without this table.
        tables.dress = {{3001, 2}, {3002, 50}, {3003, 102}, {3004, 150}, {3005, 4}, {3006, 104}, {1421, 3}, {3007, 3}};
    }
    // Every list key that holds the row.
    std::vector<uint32_t> KeysOf(uint32_t recordId) {
        // Tries each key below 160000, so a list shared by two keys reports both, and a row at a
        // higher key would go unseen.
        std::vector<uint32_t> keys;
        for (uint32_t key = 0; key < 160000; ++key)
            if (Holds(catalog.FindList(key), recordId)) keys.push_back(key);
        return keys;
    }

    FakeCatalogTables tables;
    RecordingCatalog catalog;
};

using Keys = std::vector<uint32_t>;

TEST_F(ItemCatalogListsTest, RowsOfOneItemShareTheFirstRowsEntry) {
    // Five rows of one item. The first on-sale row and the first off-sale row each stand for the
    // later ones, while the one-yuan row keeps to itself.
    catalog.Feed({{.recordId = 1, .itemId = 3001, .price = 100},
                  {.recordId = 2, .itemId = 3001, .name = "最新%裙", .price = 50},
                  {.recordId = 3, .itemId = 3001, .name = "一元%裙", .price = 1},
                  {.recordId = 4, .itemId = 3001, .name = "热销%裙", .price = 80, .onSale = 0},
                  {.recordId = 5, .itemId = 3001, .name = "off", .price = 90, .onSale = 0}});
    // Category 2 shares its list with 50, so a single entry is found under both keys.
    EXPECT_EQ(KeysOf(1), (Keys{2, 50}));
    EXPECT_EQ(KeysOf(2), Keys{});
    const CItemInfo& first = *catalog.items[0];
    // Rows 1 and 2 only, with price 50 ahead of 100; the one-yuan row is not an option here.
    ASSERT_EQ(first.optionsG.size(), 2u);
    EXPECT_EQ(first.optionsG[0].recordId, 2u);
    EXPECT_EQ(first.optionsG[1].recordId, 1u);
    EXPECT_EQ(first.isNew, 1);  // passed on by the later row
    // A one-yuan row joins its own list whatever came before, with an option of its own.
    EXPECT_EQ(KeysOf(3), (Keys{11001}));
    EXPECT_EQ(catalog.items[2]->optionsG.size(), 1u);
    // Off-sale rows join no list; the first of an item id gathers the options of the later ones.
    EXPECT_EQ(KeysOf(4), Keys{});
    ASSERT_EQ(catalog.items[3]->optionsG.size(), 2u);
    EXPECT_EQ(catalog.items[3]->optionsG[0].recordId, 4u);
    EXPECT_EQ(catalog.items[3]->optionsG[1].recordId, 5u);
    // Index 0 is the G coin currency. Both maps keep the first row of the item id, not the latest.
    EXPECT_EQ(catalog.onSaleById[0].at(3001), catalog.items[0]);
    EXPECT_EQ(catalog.offSaleById[0].at(3001), catalog.items[3]);
}

TEST_F(ItemCatalogListsTest, KeysTagsAndSharedLists) {
    catalog.Feed({
        {.recordId = 1, .itemId = 3002},                                 // category 50 shares 2
        {.recordId = 2, .itemId = 3004, .currency = 1},                  // 150 shares 102
        {.recordId = 3, .itemId = 3007, .name = "清纯梦幻@裙"},          // sub-tabs 1 and 5 of 2000
        {.recordId = 4, .itemId = 3003, .name = "$裙"},                  // "$" in G coins: nowhere
        {.recordId = 5, .itemId = 3006, .name = "$裙", .currency = 1},   // "$" in M coins
        {.recordId = 6, .itemId = 3005, .name = "5#喜庆&热销%裙"},        // men's tag lists (+ 1)
        {.recordId = 7, .itemId = 150001, .name = "星耀^x", .currency = 4},  // points, both genders
        {.recordId = 8, .itemId = 1421},                                 // never in its tab
        {.recordId = 9, .itemId = 100895},                               // preview item: 25000
        {.recordId = 10, .itemId = 250000, .currency = 1},               // 24000 in M coins
        {.recordId = 11, .itemId = 3001, .currency = 7},                 // no list for the currency
    });
    // Pointers are compared, not contents: both keys must lead to the very same list object.
    EXPECT_EQ(catalog.FindList(50), catalog.FindList(2));
    EXPECT_EQ(catalog.FindList(150 + 255 + 11111 * 3), catalog.FindList(102 + 255 + 11111 * 3));
    EXPECT_EQ(catalog.FindList(21001), catalog.FindList(21000));
    EXPECT_NE(catalog.FindList(32001), catalog.FindList(32000));
    EXPECT_EQ(catalog.FindList(62256), catalog.FindList(62255));
    // The "$" list exists in M coins alone, at 62000 + 255, and the plain key has no list at all.
    EXPECT_EQ(catalog.FindList(62000), nullptr);
    EXPECT_NE(catalog.FindList(8), nullptr);
    EXPECT_EQ(catalog.FindList(10), nullptr);
    EXPECT_NE(catalog.FindList(71531), nullptr);
    EXPECT_NE(catalog.FindList(72530), nullptr);

    // A shared list is found under both of its keys.
    EXPECT_EQ(KeysOf(1), (Keys{2, 50}));
    EXPECT_EQ(KeysOf(2), (Keys{102 + 255, 150 + 255}));
    EXPECT_EQ(KeysOf(3), (Keys{3, 3 + 11111, 3 + 11111 * 5}));
    // A "$" row in G coins is left out of its own category 102 as well.
    EXPECT_EQ(KeysOf(4), Keys{});
    EXPECT_EQ(KeysOf(5), (Keys{104 + 255, 62255, 62256}));
    EXPECT_EQ(KeysOf(6), (Keys{4, 12001, 13001, 15001}));
    // Rows sold for points go to the points lists alone; the 星耀^ tag brings no tag list with it.
    EXPECT_EQ(KeysOf(7), (Keys{1020, 1021}));
    EXPECT_EQ(KeysOf(8), Keys{});
    EXPECT_EQ(KeysOf(9), (Keys{25000, 25001}));
    // 24000 + 255, once for each gender.
    EXPECT_EQ(KeysOf(10), (Keys{24255, 24256}));
    EXPECT_EQ(KeysOf(11), Keys{});
}

TEST_F(ItemCatalogListsTest, ListsPutNewRowsFirstThenHigherIds) {
    catalog.Feed({{.recordId = 1, .itemId = 150001},
                  {.recordId = 2, .itemId = 150003},
                  {.recordId = 3, .itemId = 150002, .name = "最新%x"},
                  {.recordId = 4, .itemId = 150009}});
    // Row 3 leads because it is new, though its item id is not the highest. The others follow by
    // item id, 150009, 150003, 150001, whatever their order of arrival.
    EXPECT_EQ(RecordIds(catalog.FindList(21000)), (Keys{3, 4, 2, 1}));
}

TEST_F(ItemCatalogListsTest, SetRowsOfTheCoupleRangeGoByParity) {
    // In the couple range, the even id 640002 goes to 14000 and the odd 640003 to 14001. 600010 is
    // outside that rule and stands in both lists.
    catalog.Feed({{.recordId = 1, .itemId = 640002},
                  {.recordId = 2, .itemId = 640003},
                  {.recordId = 3, .itemId = 600010},
                  {.recordId = 4, .itemId = 580000, .currency = 1},
                  {.recordId = 5, .itemId = 580000, .name = "最新%x", .currency = 1, .price = 1},
                  {.recordId = 6, .itemId = 545000}});
    auto setKeys = [&](uint32_t recordId) {
        Keys keys;
        for (uint32_t key = 0; key < 40000; ++key)
            if (Holds(catalog.FindSetList(key), recordId)) keys.push_back(key);
        return keys;
    };
    EXPECT_EQ(setKeys(1), (Keys{14000}));
    EXPECT_EQ(setKeys(2), (Keys{14001}));
    EXPECT_EQ(setKeys(3), (Keys{14000, 14001}));
    EXPECT_EQ(setKeys(4), (Keys{455}));
    // Row 5 has the item and currency of row 4, so it becomes a price option there and passes on
    // its new flag instead of getting an entry.
    EXPECT_EQ(setKeys(5), Keys{});
    EXPECT_EQ(setKeys(6), Keys{});  // 203 in G coins has no set list
    EXPECT_EQ(catalog.setItems[3]->isNew, 1);
    ASSERT_EQ(catalog.setItems[3]->optionsM.size(), 2u);
    EXPECT_EQ(catalog.setItems[3]->optionsM[0].recordId, 5u);
    EXPECT_EQ(catalog.setById[1].at(580000), catalog.setItems[3]);
}

TEST_F(ItemCatalogListsTest, BuiltOnceAndCallbacksInOrder) {
    std::string calls;
    // The delegates point at these local objects, while the catalogue belongs to the fixture and
    // outlives them, so no build may run after this test's body ends.
    struct Screen {
        std::string* calls;
        char tag;
        void OnBuilt() { *calls += tag; }
    } a{&calls, 'a'}, b{&calls, 'b'};
    catalog.builtCallbacks.PushBack(Ctl2D::MakeDelegate(&a, &Screen::OnBuilt));
    catalog.builtCallbacks.PushBack(Ctl2D::MakeDelegate(&b, &Screen::OnBuilt));
    catalog.Feed({{.recordId = 1, .itemId = 3001}});
    EXPECT_EQ(calls, "ab");
    // A second build would show every row twice.
    catalog.BuildLists();
    EXPECT_EQ(RecordIds(catalog.FindList(2)), (Keys{1}));
    EXPECT_EQ(calls, "ab");
}

TEST_F(ItemCatalogListsTest, SearchByName) {
    catalog.Feed({{.recordId = 1, .itemId = 3001, .name = "红裙"},
                  {.recordId = 2, .itemId = 3003, .name = "红衣"},
                  {.recordId = 3, .itemId = 150001, .name = "红药"},
                  {.recordId = 4, .itemId = 580000, .name = "红套装"},
                  {.recordId = 5, .itemId = 3007, .name = "红裙", .currency = 1},
                  {.recordId = 6, .itemId = 3001, .name = "蓝裙"}});
    EXPECT_TRUE(catalog.SearchByName("红", 1, 0));
    // Row 2 is a women's part, row 4 a set and row 5 costs M coins, so none of them is found. Row
    // 3 has no gender and fits both searches.
    EXPECT_EQ(RecordIds(&catalog.searchResult), (Keys{1, 3}));
    EXPECT_TRUE(catalog.SearchByName("", 1, 0));
    // An empty text matches every name. Row 6 appears although it shares its item with row 1: the
    // search goes through rows, not list entries.
    EXPECT_EQ(RecordIds(&catalog.searchResult), (Keys{1, 3, 6}));
    EXPECT_TRUE(catalog.SearchByName("", 0, 0));
    EXPECT_EQ(RecordIds(&catalog.searchResult), (Keys{2, 3}));
    // The last argument is the key offset of the currency, 255 for M coins, and not the currency
    // number 1 held by the row.
    EXPECT_TRUE(catalog.SearchByName("裙", 1, 255));
    EXPECT_EQ(RecordIds(&catalog.searchResult), (Keys{5}));
    EXPECT_FALSE(catalog.SearchByName("", 1, 4));
    // A search without a match also clears the result of the one before.
    EXPECT_TRUE(catalog.searchResult.empty());
    EXPECT_FALSE(catalog.SearchByName("绿", 1, 0));
}

// A male player (gender byte 1) gets the "_man_" parts (codes below 100), a female one the
// "_woman_" parts (100 to 199).
TEST_F(ItemCatalogListsTest, GoldLeafLists) {
    catalog.Feed({{.recordId = 1, .itemId = 3005, .currency = 6},    // men's hand, 4
                  {.recordId = 2, .itemId = 3006, .currency = 6},    // women's hand, 104
                  {.recordId = 3, .itemId = 150001, .currency = 6},  // 21000: both first groups
                  {.recordId = 4, .itemId = 3001, .currency = 6},    // men's other
                  {.recordId = 5, .itemId = 3003, .currency = 6, .onSale = 0}});
    // The full list takes the off-sale row 5 too, while the selected lists leave such rows out.
    EXPECT_EQ(RecordIds(&catalog.goldLeafAll), (Keys{1, 2, 3, 4, 5}));
    // The first argument is the gender, the second picks the hand group (1) or the other parts
    // (0). Row 3 has no gender and is in the hand group of both.
    catalog.SelectGoldLeafList(1, 1);
    EXPECT_EQ(RecordIds(catalog.currentGoldLeaf), (Keys{1, 3}));
    catalog.SelectGoldLeafList(1, 0);
    EXPECT_EQ(RecordIds(catalog.currentGoldLeaf), (Keys{4}));
    catalog.SelectGoldLeafList(0, 1);
    EXPECT_EQ(RecordIds(catalog.currentGoldLeaf), (Keys{2, 3}));
    // A gender other than 0 or 1 selects nothing.
    catalog.SelectGoldLeafList(2, 0);
    EXPECT_EQ(RecordIds(catalog.currentGoldLeaf), Keys{});
}

TEST_F(ItemCatalogListsTest, CurrentPetLists) {
    // Kind 100 fits whatever kind is asked for, as item 1040001 shows below. Items with a flag are
    // kept for certain pets and hidden from the rest.
    tables.petKind = {{1020001, 3}, {1040001, 100}, {1040002, 4}, {1051001, 3}, {1052001, 3}, {1053001, 3}};
    tables.petFlag = {{1051001, 1}, {1052001, 1}, {1053001, 1}};
    catalog.Feed({{.recordId = 1, .itemId = 1040001, .currency = 1},
                  {.recordId = 2, .itemId = 1040002, .currency = 1},
                  {.recordId = 3, .itemId = 1051001, .currency = 1},
                  {.recordId = 4, .itemId = 1052001, .currency = 1},
                  {.recordId = 5, .itemId = 1053001, .currency = 1},
                  {.recordId = 6, .itemId = 1040001, .currency = 0},
                  {.recordId = 7, .itemId = 1020001, .currency = 1}});
    // Taken once before the fills: the same list object is emptied and refilled, so the pointer
    // stays good.
    ItemList* pets = catalog.GetCurrentPetList(43000);
    catalog.FillCurrentPetList(43000, 3, 255, {1000005, 0});
    // Row 2 is of kind 4, row 6 costs G coins, row 7 is of another category, and rows 3 to 5 are
    // flagged.
    EXPECT_EQ(RecordIds(pets), (Keys{1}));
    catalog.FillCurrentPetList(43000, 3, 255, {1000122, 2});
    // For this pet the flagged rows replace the plain one. Value 2 admits 1051001 and 1052001, and
    // the next pet's 3 adds 1053001.
    EXPECT_EQ(RecordIds(pets), (Keys{3, 4}));
    catalog.FillCurrentPetList(43000, 3, 255, {1000123, 3});
    EXPECT_EQ(RecordIds(pets), (Keys{3, 4, 5}));
    catalog.FillCurrentPetList(43000, 3, 255, {1000121, 3});
    // Pet 1000121 gets neither kind of row, even with value 3.
    EXPECT_EQ(RecordIds(pets), Keys{});
    catalog.FillCurrentPetList(43000, 4, 0, {1000005, 0});
    // Row 2 has the kind asked for but costs M coins; row 6 fits through kind 100.
    EXPECT_EQ(RecordIds(pets), (Keys{6}));
    catalog.FillCurrentPetList(43000, 3, 7, {1000005, 0});
    // No currency has offset 7, so the list is emptied instead of keeping the last result.
    EXPECT_EQ(RecordIds(pets), Keys{});
    // No row is of category 42000.
    catalog.FillCurrentPetList(42000, 3, 255, {1000005, 0});
    EXPECT_EQ(RecordIds(catalog.GetCurrentPetList(42000)), Keys{});
}

TEST(ItemCatalogTabs, TabCodesBasesAndSubTabs) {
    // A tab code ending in 1 is the men's side: 1000 leads to the women's category 101, 19001 to
    // the men's 58. Some codes, such as 11001, are their own base.
    EXPECT_EQ(CItemCatalog::GetTabBase(1000), 101);
    EXPECT_EQ(CItemCatalog::GetTabBase(19001), 58);
    EXPECT_EQ(CItemCatalog::GetTabBase(61001), 203);
    EXPECT_EQ(CItemCatalog::GetTabBase(11001), 11001);
    EXPECT_EQ(CItemCatalog::GetTabBase(34000), 34000);
    // An unknown tab gives -1 here, whereas GetCategoryTab answers 0 for a category without a tab.
    EXPECT_EQ(CItemCatalog::GetTabBase(26000), -1);
    EXPECT_EQ(CItemCatalog::GetTabBase(11002), -1);
    // 150 belongs to the tab of 102, whose list it shares.
    EXPECT_EQ(CItemCatalog::GetCategoryTab(150), 2000u);
    EXPECT_EQ(CItemCatalog::GetCategoryTab(157), 8000u);
    EXPECT_EQ(CItemCatalog::GetCategoryTab(21001), 21000u);
    EXPECT_EQ(CItemCatalog::GetCategoryTab(31000), 0u);
    EXPECT_EQ(CItemCatalog::GetCategoryTab(8), 0u);
    EXPECT_EQ(CItemCatalog::GetSubTabNames(3000).size(), 8u);
    EXPECT_EQ(CItemCatalog::GetSubTabNames(5000)[1], "靴子");
    EXPECT_TRUE(CItemCatalog::GetSubTabNames(4000).empty());
    EXPECT_EQ(CItemCatalog::GetSubTabNames(43000)[3], "当前");
}

}  // namespace
