// The catalogue's messages: rows and their tags, set pages, the stamp answer, damaged pages,
// categories and the shop's price text.
#include <gtest/gtest.h>

#include <cstring>

#include "CatalogFixture.h"

using plat::CMsg;

namespace {

// Feeds an item catalogue the messages a server would send and checks what it then holds, requests
// and writes. Rows come in 5015 pages, and 5014 requests ask for more until a page ends them; 5010
// requests then fetch the 5011 set pages, and the last of those builds the lists. A 5013 stamp
// message decides whether that exchange starts. Reading Sent() also empties it, so some tests call
// it only to drop earlier requests. The closing tests price and merge single rows without a
// catalogue.
class ItemCatalogTest : public ::testing::Test {
protected:
    // The by-value parameter gives OnMessage a named object to read from, so tests can pass a
    // builder's temporary directly.
    void Deliver(CMsg msg) { catalog.OnMessage(msg); }
    const CItemInfo& Item(size_t i) const { return *catalog.items.at(i); }

    // The fakes are declared before the catalogue, so they are constructed before it and destroyed
    // after it.
    FakeCatalogTables tables;
    FakeProifoTable texts;
    RecordingCatalog catalog;
};

TEST_F(ItemCatalogTest, ItemPageReadsEveryFieldAndTakesOffTheTags) {
    tables.dress[3001] = 2;
    CatalogRow row;
    row.recordId = 77;
    row.itemId = 3001;
    // The tags peel off from the left: "12#" gives the number tag, "星耀^" sponsor A, "喜庆&" festive,
    // "热销%" hot, "$" the dollar tag and "药丸@" the sub tab. What remains, "红色外套", is the name.
    row.name = "12#星耀^喜庆&热销%$药丸@红色外套";
    row.currency = 1;
    row.price = 250;
    row.count = 5;
    row.days = 30;
    row.level = 12;
    row.percent = 80;
    CatalogRow off{.recordId = 78, .itemId = 3002, .name = "plain", .onSale = 7};
    off.onSale = 0;
    Deliver(ItemPageMsg({row, off}, true));

    // An off-sale row is still stored in items; it is only kept out of onSaleItems, which ends
    // with one entry.
    ASSERT_EQ(catalog.items.size(), 2u);
    const CItemInfo& item = Item(0);
    EXPECT_EQ(item.recordId, 77u);
    EXPECT_EQ(item.itemId, 3001u);
    EXPECT_EQ(item.currency, 1);
    EXPECT_EQ(item.price, 250);
    EXPECT_STREQ(item.name, "红色外套");
    EXPECT_STREQ(item.numberTagText, "12");
    EXPECT_STREQ(item.subTabText, "药丸");
    EXPECT_EQ(item.count, 5);
    EXPECT_EQ(item.days, 30);
    EXPECT_EQ(item.level, 12);
    EXPECT_EQ(item.percent, 80);
    EXPECT_EQ(item.onSale, 1);
    EXPECT_EQ(item.hasNumberTag, 1);
    EXPECT_EQ(item.isSponsorA, 1);
    EXPECT_EQ(item.isSponsorB, 0);
    EXPECT_EQ(item.isFestive, 1);
    EXPECT_EQ(item.isHot, 1);
    EXPECT_EQ(item.isNew, 0);
    EXPECT_EQ(item.hasDollarTag, 1);
    // The pill rule moves the category; the gender stays that of the dress category.
    EXPECT_EQ(item.category, 22000u);
    EXPECT_EQ(item.gender, 1);
    EXPECT_TRUE(catalog.IsPillItem(3001));
    EXPECT_EQ(Item(1).onSale, 0);
    EXPECT_EQ(catalog.onSaleItems.size(), 1u);
    // More pages follow: ask for the rows after the last one read.
    EXPECT_EQ(catalog.Sent(), "5014:78");
    // The cache file must not appear while more pages are expected, or it would hold only part of
    // the rows.
    EXPECT_FALSE(catalog.Folder().ReadFile("iteminfo.dat").size());
}

TEST_F(ItemCatalogTest, NameTags) {
    struct Case {
        std::string text;
        const char* name;
        const char* subTab;
        uint8_t hot, oneYuan, isNew, upgrade, sponsorB;
    };
    // A tag has to match as a whole: "热销x%" is cut from the name but does not set the hot flag.
    const Case cases[] = {
        {"没有标记", "没有标记", "", 0, 0, 0, 0, 0},
        // A leading "%" is no tag marker and stays in the name.
        {"%热销裙子", "%热销裙子", "", 0, 0, 0, 0, 0},
        {"一元%裙子", "裙子", "", 0, 1, 0, 0, 0},
        {"最新%性感@裙子", "裙子", "性感", 0, 0, 1, 0, 0},
        {"升级%清纯梦幻@裙子", "裙子", "清纯梦幻", 0, 0, 0, 1, 0},
        {"云裳^热销x%裙子", "裙子", "", 0, 0, 0, 0, 1},
        // "丂" ends in the byte of '@': no marker hides inside a character.
        {"丂丂", "丂丂", "", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CItemInfo row;
        // The id goes in before the name is parsed, because ParseItemName also derives the
        // category and gender from it.
        row.itemId = 5;
        ParseItemName(row, c.text);
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(row.name, c.name);
        EXPECT_STREQ(row.subTabText, c.subTab);
        EXPECT_STREQ(row.numberTagText, "");
        EXPECT_EQ(row.isHot, c.hot);
        EXPECT_EQ(row.isOneYuan, c.oneYuan);
        EXPECT_EQ(row.isNew, c.isNew);
        EXPECT_EQ(row.isUpgrade, c.upgrade);
        EXPECT_EQ(row.isSponsorB, c.sponsorB);
    }
}

TEST_F(ItemCatalogTest, LongTextsAreCutOnCharacterBoundaries) {
    std::string longName;
    for (int i = 0; i < 30; ++i) longName += "长";
    CItemInfo row;
    ParseItemName(row, "123456789012#" + longName);
    // The name has room for 49 bytes. Each character here takes two, so 24 of them fill 48 and a
    // 25th would be split. The twelve-digit number tag is cut to 9 in the same call.
    EXPECT_EQ(std::strlen(row.name), 48u);
    EXPECT_EQ(std::strlen(row.numberTagText), 9u);
    EXPECT_EQ(row.hasNumberTag, 1);
}

TEST_F(ItemCatalogTest, CategoryGenderAndPetTexts) {
    tables.dress[1234] = 104;
    tables.dress[1235] = 3;
    // This flag goes with the evolved text "进化型" for 1051500. 1052500 gets the same text below
    // although no flag is set for it here.
    tables.petFlag[1051500] = 1;
    struct Case {
        uint32_t itemId;
        uint32_t category;
        uint8_t gender;
        const char* subTab;
    };
    // Ids 1234 and 1235 take their category from the dress table. 9999 is in neither a table nor a
    // known range, so it gets 0xFFFFFFFF and gender 2.
    const Case cases[] = {
        {1234, 104, 0, ""},          {1235, 3, 1, ""},
        {9999, 0xFFFFFFFFu, 2, ""},  {8365, 206, 2, ""},
        {150000, 21000, 2, ""},      {1125000, 21000, 2, ""},
        {250000, 24000, 2, ""},      {500000, 201, 1, ""},
        {545000, 203, 2, ""},        {580000, 200, 0, ""},
        {595000, 203, 2, ""},        {640002, 14000, 2, ""},
        {1000000, 41000, 2, "可爱型"}, {1000121, 41000, 2, "进化型"},
        {1000125, 41000, 2, "流氓家族"}, {1000134, 41000, 2, "国际巨星"},
        {1000130, 41000, 2, "全部"},   {1030005, 42000, 2, "可爱型"},
        {1045000, 43000, 2, "可爱型"}, {1051500, 43000, 2, "进化型"},
        {1052500, 42000, 2, "进化型"}, {1095000, 44000, 2, ""},
    };
    for (const Case& c : cases) {
        CItemInfo row;
        row.itemId = c.itemId;
        // The name has no tags, so the category, gender and sub tab checked below come from the id
        // and the tables alone.
        ParseItemName(row, "x");
        SCOPED_TRACE(c.itemId);
        EXPECT_EQ(row.category, c.category);
        EXPECT_EQ(row.gender, c.gender);
        EXPECT_STREQ(row.subTabText, c.subTab);
    }
}

TEST_F(ItemCatalogTest, ALaterRowReplacesTheRowOfItsRecordId) {
    Deliver(ItemPageMsg({{.recordId = 7, .itemId = 580000, .name = "套装"}, {.recordId = 8, .itemId = 150001}}, true));
    ASSERT_EQ(catalog.setItems.size(), 1u);
    // Record 7 was a set and is now an ordinary item, so it must also leave setItems. Both rows
    // are replaced, and the on-sale count stays at 2 instead of growing to 4.
    Deliver(ItemPageMsg({{.recordId = 7, .itemId = 150002, .name = "新"}, {.recordId = 8, .itemId = 150003}}, true));
    EXPECT_TRUE(catalog.setItems.empty());
    ASSERT_EQ(catalog.items.size(), 2u);
    EXPECT_STREQ(Item(0).name, "新");
    EXPECT_EQ(Item(1).itemId, 150003u);
    EXPECT_EQ(catalog.onSaleItems.size(), 2u);

    // After the lists are built a replaced row leaves every list and map as well.
    Deliver(SetPageMsg(0, {}));
    ASSERT_TRUE(catalog.listsBuilt);
    ASSERT_EQ(catalog.FindList(21000)->size(), 2u);
    // The list falls from 2 to 1: item 150003 leaves it, and its replacement 150009 is added at
    // the end of items but not to the list.
    Deliver(ItemPageMsg({{.recordId = 8, .itemId = 150009}}, true));
    EXPECT_EQ(catalog.FindList(21000)->size(), 1u);
    EXPECT_EQ(catalog.onSaleById[0].count(150003), 0u);
    EXPECT_EQ(catalog.items.back()->itemId, 150009u);
}

TEST_F(ItemCatalogTest, LastPageOfRowsWritesTheCacheAndAsksForSets) {
    Deliver(ItemPageMsg({{.recordId = 1, .itemId = 150001}}, true));
    catalog.Sent();
    Deliver(ItemPageMsg({}, false));
    // The set request starts at page 0, and it goes out only once the rows have ended.
    EXPECT_EQ(catalog.Sent(), "5010:0");
    // With one row held the file is 12 + 156 + 1 = 169 bytes.
    EXPECT_EQ(catalog.Folder().ReadFile("iteminfo.dat").size(), 12u + 156u + 1u);
}

TEST_F(ItemCatalogTest, AnEmptyPageThatClaimsMoreEndsTheRows) {
    Deliver(ItemPageMsg({{.recordId = 1, .itemId = 150001}}, true));
    EXPECT_EQ(catalog.Sent(), "5014:1");
    // Asking again would start over from record 0; the rows held so far are kept instead.
    Deliver(ItemPageMsg({}, true));
    EXPECT_EQ(catalog.Sent(), "5010:0");
    EXPECT_EQ(catalog.items.size(), 1u);
    EXPECT_EQ(catalog.Folder().ReadFile("iteminfo.dat").size(), 12u + 156u + 1u);
}

TEST_F(ItemCatalogTest, ARowPricedBeforeTheListsReadsItsOwnCategory) {
    tables.dress[3001] = 2;
    Deliver(ItemPageMsg({{.recordId = 1, .itemId = 150001, .price = 30},
                         {.recordId = 2, .itemId = 100600, .name = "药丸@丸", .price = 40},
                         {.recordId = 3, .itemId = 3001, .price = 50},
                         {.recordId = 4, .itemId = 3001, .currency = 6, .price = 60}},
                        true));
    // The prices below are read before any list exists, so the category they depend on must
    // already be set when the row is read.
    ASSERT_FALSE(catalog.listsBuilt);
    // Two rows share item id 3001 but have different record ids, so both are kept.
    ASSERT_EQ(catalog.items.size(), 4u);
    EXPECT_EQ(Item(0).GetPriceText(-1, 10), "30");       // 21000: no lasting mark
    EXPECT_EQ(Item(1).GetPriceText(-1, 10), "40");       // a pill is 22000
    EXPECT_EQ(Item(2).GetPriceText(-1, 10), "永久  50");  // clothing lasts
    EXPECT_EQ(Item(3).GetPriceText(-1, 10), "60金叶");   // gold leaves never say so
}

TEST_F(ItemCatalogTest, FindItemByIdKeepsWholeCharacters) {
    // The row keeps at most 49 bytes of its name, cut between characters; the star item takes it whole.
    std::string name = "a";
    // The full name is 1 + 30 × 2 = 61 bytes. The leading "a" makes the cut land exactly on the
    // limit: 1 + 24 × 2 = 49.
    for (int i = 0; i < 30; ++i) name += "星";
    Deliver(ItemPageMsg({{.recordId = 9, .itemId = 3001, .name = name}}, true));
    CatalogStarItem star;
    ASSERT_TRUE(catalog.FindStarItem(3001, star));
    EXPECT_EQ(std::strlen(star.name), 49u);
    EXPECT_EQ(std::string(star.name), name.substr(0, 49));
    EXPECT_STREQ(star.name, Item(0).name);
}

TEST_F(ItemCatalogTest, SetPagesNameTheirPiecesAndEndWithTheLists) {
    // This page ends the rows, so the names that the set pieces borrow are in place before the
    // first set page arrives.
    Deliver(ItemPageMsg({{.recordId = 1, .itemId = 3001, .name = "上衣"},
                         {.recordId = 2, .itemId = 3002, .name = "off", .onSale = 0},
                         {.recordId = 3, .itemId = 580000, .name = "套装"}}));
    catalog.Sent();
    int built = 0;
    struct Counter {
        int* count;
        void OnBuilt() { ++*count; }
    } counter{&built};
    // The delegate points at the local counter, which therefore has to live until the lists have
    // been built.
    catalog.builtCallbacks.PushBack(Ctl2D::MakeDelegate(&counter, &Counter::OnBuilt));

    CatalogSet set{.setId = 580000};
    // A piece is an item id, a count and a number of days, so this one is item 3001, two of them,
    // for 7 days.
    set.pieces[0] = {3001, 2, 7};
    set.pieces[1] = {3002, -1, -1};
    // No row exists for this set. Its definition is stored all the same, which is why two
    // definitions are expected below.
    CatalogSet lone{.setId = 590001};
    Deliver(SetPageMsg(4, {set, lone}, true));
    // Page 4 announced more, so the next request is for 4 + 1 = 5, and setPageIndex moves with it.
    EXPECT_EQ(catalog.Sent(), "5010:5");
    EXPECT_EQ(catalog.setPageIndex, 5u);
    ASSERT_EQ(catalog.setDefinitions.size(), 2u);
    const CItemSetInfo& definition = *catalog.setDefinitions[0];
    EXPECT_EQ(definition.itemId, 580000u);
    EXPECT_STREQ(definition.pieces[0].name, "上衣");
    EXPECT_EQ(definition.pieces[0].count, 2);
    EXPECT_EQ(definition.pieces[0].days, 7);
    EXPECT_STREQ(definition.pieces[1].name, "");  // off-sale rows lend no name
    // The pieces are also copied to the set's own row in setItems, not just kept in the
    // definition.
    EXPECT_EQ(catalog.setItems[0]->pieces[0].itemId, 3001u);
    EXPECT_EQ(built, 0);

    // The final page may be empty. It sends no request, builds the lists, runs the callback once
    // and writes the set cache.
    Deliver(SetPageMsg(5, {}, false));
    EXPECT_EQ(catalog.Sent(), "");
    EXPECT_TRUE(catalog.listsBuilt);
    EXPECT_EQ(built, 1);
    EXPECT_GT(catalog.Folder().ReadFile("setinfo.dat").size(), 0u);
}

TEST_F(ItemCatalogTest, StampAnswer) {
    texts.texts[3001] = "说明";
    // A new stamp with the download flag fetches the rows.
    Deliver(StampMsg(9, 1));
    EXPECT_EQ(catalog.Sent(), "5014:0");
    EXPECT_EQ(catalog.stamp, 9u);
    // The lists wait here, because the requested rows and sets have yet to arrive.
    EXPECT_FALSE(catalog.listsBuilt);
    EXPECT_EQ(catalog.descriptions.at(3001), "说明");

    RecordingCatalog same;
    same.stamp = 9;
    CMsg equal = StampMsg(9, 1);
    same.OnMessage(equal);
    // With an equal stamp the download flag has no effect: nothing is requested or written, and
    // the lists are built at once from what is held.
    EXPECT_EQ(same.Sent(), "");
    EXPECT_TRUE(same.listsBuilt);
    EXPECT_EQ(same.Folder().ReadFile("iteminfo.dat").size(), 0u);

    // A new stamp without the flag keeps the rows and writes them under the new stamp.
    RecordingCatalog kept;
    CMsg fresh = StampMsg(12, 0);
    kept.OnMessage(fresh);
    EXPECT_EQ(kept.Sent(), "");
    EXPECT_TRUE(kept.listsBuilt);
    // Bytes 4 to 7 of the file hold the stamp, lowest byte first, so 12 is 0c 00 00 00. The
    // explicit length 4 is needed because a plain C string would end at the first zero.
    EXPECT_EQ(kept.Folder().ReadFile("iteminfo.dat").substr(4, 4), std::string("\x0c\0\0\0", 4));

    // Once built, only the descriptions follow the server.
    texts.texts[3001] = "新说明";
    // Stamp 13 asks for a download, but the lists are already built: the held stamp stays 12 and
    // no request goes out.
    CMsg later = StampMsg(13, 1);
    kept.OnMessage(later);
    EXPECT_EQ(kept.stamp, 12u);
    EXPECT_EQ(kept.Sent(), "");
    EXPECT_EQ(kept.descriptions.at(3001), "新说明");
}

TEST_F(ItemCatalogTest, DamagedMessagesChangeNothing) {
    Deliver(ItemPageMsg({{.recordId = 1, .itemId = 150001}}, true));
    catalog.Sent();
    CMsg truncatedRow = ItemPageMsg({{.recordId = 2, .itemId = 150002}, {.recordId = 3, .itemId = 150003}}, true);
    CMsg cut(5015);
    // Only the last three bytes are lost, so the first row is still complete. It must not be
    // stored either: a page is taken whole or not at all.
    cut.WriteData(truncatedRow.GetPayload(), truncatedRow.GetPayloadSize() - 3);
    CMsg hugeCount(5015);
    // The page claims 4294967295 rows and carries none, so the count cannot be believed before the
    // data is checked.
    hugeCount << uint32_t{0xFFFFFFFF} << uint8_t{0};
    CMsg longName(5015);
    longName << uint32_t{1} << uint8_t{0} << uint32_t{4} << uint8_t{1} << uint32_t{4} << uint8_t{0} << int32_t{1};
    longName << uint16_t{60000};  // a text longer than the message
    longName.WriteData(std::string(40, 'x').data(), 40);
    CMsg setCut(5011);
    // Two sets are announced, but the message stops after the first one's id.
    setCut << uint32_t{0} << uint32_t{2} << uint8_t{0} << uint32_t{580000};
    CMsg setHuge(5011);
    setHuge << uint32_t{0} << uint32_t{0x10000000} << uint8_t{0};
    CMsg stampCut(5013);
    stampCut << uint32_t{5} << uint32_t{0} << uint32_t{1};
    CMsg empty5015(5015), empty5011(5011), empty5013(5013);
    // The messages all hit the same catalogue in turn, so the state is compared after each one,
    // and a damaged page must not trigger a new request either.
    for (CMsg* msg : {&cut, &hugeCount, &longName, &setCut, &setHuge, &stampCut, &empty5015, &empty5011, &empty5013}) {
        SCOPED_TRACE(msg->GetID());
        catalog.OnMessage(*msg);
        EXPECT_EQ(catalog.items.size(), 1u);
        EXPECT_EQ(catalog.items[0]->itemId, 150001u);
        EXPECT_TRUE(catalog.setDefinitions.empty());
        EXPECT_EQ(catalog.stamp, 0u);
        EXPECT_FALSE(catalog.listsBuilt);
        EXPECT_EQ(catalog.Sent(), "");
    }
    EXPECT_EQ(texts.copies, 0);
    EXPECT_FALSE(catalog.Folder().ReadFile("iteminfo.dat").size());
}

TEST_F(ItemCatalogTest, LookupsForOtherScreens) {
    Deliver(ItemPageMsg({{.recordId = 4, .itemId = 3001, .name = "帽子", .price = 90}}, true));
    CatalogStarItem star;
    ASSERT_TRUE(catalog.FindStarItem(3001, star));
    EXPECT_STREQ(star.name, "帽子");
    EXPECT_EQ(star.price, 90);
    // The goods code is the row's record id, 4, not its item id.
    EXPECT_EQ(star.goodsCode, 4u);
    EXPECT_FALSE(catalog.FindStarItem(3002, star));
    EXPECT_STREQ(star.name, "帽子");  // left as it was
    EXPECT_EQ(CItemCatalog::FindByRecordId(catalog.items, 4), catalog.items.begin());
    EXPECT_EQ(CItemCatalog::FindByRecordId(catalog.items, 5), catalog.items.end());

    int32_t index = -1;
    EXPECT_TRUE(catalog.GetPreviewIndex(101182, index));
    EXPECT_EQ(index, 89);
    EXPECT_TRUE(catalog.HasPreviewIndex(101292));
    // 101183 directly follows a known id and is still refused: the lookup goes by exact id, not by
    // range.
    EXPECT_FALSE(catalog.GetPreviewIndex(101183, index));
    EXPECT_EQ(catalog.previewIndex.size(), 32u);
    // The delivered row has no pill tag, so these 37 pills do not come from the message.
    EXPECT_EQ(catalog.pillItems.size(), 37u);
    EXPECT_TRUE(catalog.IsPillItem(100751));
}

TEST(ItemInfoPriceText, OwnOptionAndListedOptions) {
    CItemInfo row;
    row.price = 125;
    row.days = -1;
    row.category = 1;
    row.currency = 0;
    row.FillOwnOption();
    EXPECT_EQ(row.GetPriceText(-1, 10), "永久  125");
    // The second argument is the discount in tenths: 125 × 8 / 10 = 100.
    EXPECT_EQ(row.GetPriceText(-1, 8), "永久  100");
    EXPECT_EQ(row.GetPriceText(-1, 0), "永久  0");
    row.count = 3;
    row.days = 7;
    row.currency = 4;
    // The own option is filled again after the fields change, and index -1 then prices that
    // option.
    row.FillOwnOption();
    EXPECT_EQ(row.GetPriceText(-1, 10), "3个装  7天  125点");
    row.count = -1;
    row.days = -1;
    row.currency = 6;
    row.FillOwnOption();
    EXPECT_EQ(row.GetPriceText(-1, 10), "125金叶");

    CItemInfo m;
    m.currency = 1;
    m.category = 21000;
    m.FillOwnOption();
    // Currency 1 prices from optionsM and currency 0 from optionsG. Index 3 lies past these three
    // options and gives an empty text.
    m.optionsM = {{.days = 30, .price = 1, .category = 1}, {.count = 10, .price = 3, .category = 21000},
                  {.price = 40, .category = 2}};
    EXPECT_EQ(m.GetPriceText(0, 10), "30天  1M");
    EXPECT_EQ(m.GetPriceText(0, 5), "30天  1M");  // never shown as free when discounted
    EXPECT_EQ(m.GetPriceText(0, 0), "30天  0M");
    EXPECT_EQ(m.GetPriceText(1, 10), "10个装  3M");
    // 40 × 7 / 10 = 28. The option's own category 2 earns the lasting mark even though the row is
    // 21000.
    EXPECT_EQ(m.GetPriceText(2, 7), "永久  28M");
    EXPECT_EQ(m.GetPriceText(3, 10), "");
    m.currency = 0;
    m.optionsG = {{.price = 40, .category = 2}};
    // The same option category 2 no longer shows the mark once the row itself is 44000.
    m.category = 44000;
    EXPECT_EQ(m.GetPriceText(0, 10), "40G");
}

TEST(ItemInfoOptions, MergeKeepsPriceOrder) {
    CItemInfo first;
    first.price = 50;
    first.FillOwnOption();
    // The first row must list its own option too, so the three merges end with four entries.
    first.AddOwnOption();
    // The list grows as 50 70, then 20 50 70, then 20 50 50 70. The record id equals the price,
    // which tells the merged 50 from the original one.
    for (int32_t price : {70, 20, 50}) {
        CItemInfo other;
        other.price = price;
        other.recordId = static_cast<uint32_t>(price);
        other.FillOwnOption();
        first.MergeOption(other);
    }
    ASSERT_EQ(first.optionsG.size(), 4u);
    EXPECT_EQ(first.optionsG[0].price, 20);
    EXPECT_EQ(first.optionsG[1].recordId, 50u);  // placed before an equal price
    EXPECT_EQ(first.optionsG[2].price, 50);
    EXPECT_EQ(first.optionsG[3].price, 70);
    EXPECT_TRUE(first.optionsM.empty());
}

}  // namespace
