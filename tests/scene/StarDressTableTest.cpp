// The star dress table, its part maps and the star item lists joined with a small catalogue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ArchiveFixture.h"
#include "CatalogFixture.h"
#include "DressTableWriter.h"
#include "data/RoomWire.h"
#include "scene/StarDressTable.h"
#include "system/PackTable.h"

namespace {

TEST(StarDressTable, LinesToRecordsAndPartMaps) {
    struct Case {
        std::string line;
        std::string viewModel;
        int32_t slot;
        int32_t maleKind;  // -1: not in the map
        int32_t femaleKind;
    };
    const Case cases[] = {
        {"1 abc_womanstar_coat.msh", "abc_womanstar_coat_.msh", 2, -1, 1},
        {"2 abc_man_face.msh", "abc_man_face.msh", 0, 4, -1},
        {"3 abc_manstar_hair.msh", "abc_manstar_hair.msh", 1, 0, -1},
        {"4 abc_manstar_shoes.msh", "abc_manstar_shoes_.msh", 5, 3, -1},
        {"5 abc_womanstar_pant.msh", "abc_womanstar_pant_.msh", 3, -1, 2},
        // The female chain overrides the male one.
        {"6 abc_man_face_womanstar_hair.msh", "abc_man_face_womanstar_hair.msh", 1, -1, 0},
        // "woman" without a part word: in neither map.
        {"7 abc_woman_x.msh", "abc_woman_x.msh", -1, -1, -1},
        // A part word without "man": the table only.
        {"8 abc_hand.msh", "abc_hand.msh", -1, -1, -1},
        {"9 abc_man_hand.msh", "abc_man_hand.msh", -1, 5, -1},
        {"10 abc_one_man_coat", "abc_one_man_coat", -1, 1, -1},
    };
    CStarDressCatalog stars;
    for (const Case& c : cases) ASSERT_TRUE(stars.AddLine(c.line)) << c.line;
    EXPECT_FALSE(stars.AddLine("star abc_man_face.msh"));
    EXPECT_FALSE(stars.AddLine("11"));
    int32_t id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ++id;
        const StarDressRecord& record = stars.table[id];
        EXPECT_EQ(record.model, c.line.substr(c.line.find(' ') + 1));
        EXPECT_EQ(record.viewModel, c.viewModel);
        EXPECT_EQ(record.slot, c.slot);
        for (const std::string& spare : record.spareNames) EXPECT_TRUE(spare.empty());
        EXPECT_EQ(stars.maleParts.count(id) ? stars.maleParts.at(id) : -1, c.maleKind);
        EXPECT_EQ(stars.femaleParts.count(id) ? stars.femaleParts.at(id) : -1, c.femaleKind);
    }
    EXPECT_EQ(stars.table.size(), 10u);
}

TEST(StarDressTable, ItemListsJoinTheCatalogue) {
    FakeCatalogTables tables;
    RecordingCatalog catalog;
    // 49 bytes of GBK: the catalogue keeps whole characters; the list name holds them all.
    std::string longName;
    for (int i = 0; i < 24; ++i) longName += "星";
    longName += "x";
    // The male coat's goods code is the female coat's item id.
    catalog.Feed({{.recordId = 1130103, .itemId = 1130003, .name = "男星外套", .price = 30},
                  {.recordId = 502, .itemId = 1130001, .name = longName, .price = 40},
                  {.recordId = 503, .itemId = 1130103, .name = "女星外套", .price = 50},
                  {.recordId = 504, .itemId = 1130102, .name = "女星发型", .price = 60}});
    CStarDressCatalog stars;
    for (const char* line :
         {"1130001 1130001_man_face.msh", "1130002 1130002_manstar_hair.msh", "1130003 1130003_manstar_coat.msh",
          "1130103 1130103_womanstar_coat.msh", "1130102 1130102_womanstar_hair.msh"})
        ASSERT_TRUE(stars.AddLine(line));

    // Before the first build the lists are empty; without a catalogue they stay so.
    EXPECT_TRUE(stars.maleItems.empty());
    stars.BuildItemLists(nullptr);
    EXPECT_TRUE(stars.maleItems.empty());

    stars.BuildItemLists(&catalog);
    ASSERT_EQ(stars.maleItems.size(), 2u);  // 1130002 is not in the catalogue
    EXPECT_EQ(stars.maleItems[0].itemId, 1130001);
    EXPECT_EQ(stars.maleItems[0].partKind, 4);
    EXPECT_EQ(stars.maleItems[0].goodsCode, 502);
    EXPECT_EQ(stars.maleItems[0].price, 40);
    EXPECT_EQ(std::string(stars.maleItems[0].displayName), longName);
    EXPECT_EQ(stars.maleItems[1].itemId, 1130003);
    ASSERT_EQ(stars.femaleItems.size(), 2u);
    EXPECT_EQ(stars.femaleItems[0].itemId, 1130102);
    EXPECT_EQ(stars.femaleItems[1].itemId, 1130103);

    EXPECT_EQ(stars.FindItemId(503), 1130103);
    EXPECT_EQ(stars.FindItemId(1130103), 1130003);
    EXPECT_EQ(stars.FindItemId(999), 0);
    EXPECT_EQ(stars.FindGoodsCode(1130003), 1130103);
    EXPECT_EQ(stars.FindGoodsCode(1130002), 0);
    // One entry's goods code and a later entry's id: the earlier entry answers.
    EXPECT_EQ(stars.GetItemName(1130103), "男星外套");
    EXPECT_EQ(stars.GetItemName(504), "女星发型");
    EXPECT_EQ(stars.GetItemName(4), "");

    // A rebuild starts from scratch.
    stars.BuildItemLists(&catalog);
    EXPECT_EQ(stars.maleItems.size(), 2u);
}

// The display name holds 51 bytes; a cut there never leaves half a character.
TEST(StarDressTable, DisplayNamesAreCutToWholeCharacters) {
    std::string even = "a";
    std::string odd = "ab";
    for (int i = 0; i < 30; ++i) {
        even += "星";
        odd += "星";
    }
    StarItem item;
    CopyTextCut(item.displayName, sizeof item.displayName, even);
    EXPECT_EQ(std::string(item.displayName), even.substr(0, 51));
    CopyTextCut(item.displayName, sizeof item.displayName, odd);
    EXPECT_EQ(std::string(item.displayName), odd.substr(0, 50));
}

TEST(StarDressTable, LoadsFromTheArchive) {
    ArchiveFixture archive(
        std::vector<FixtureEntry>{{"DodozStar.txt", WriteDressTable({{7, "s_womanstar_shoes.msh"}}) + "bad\r\n"}});
    archive.Start();
    CStarDressCatalog stars;
    EXPECT_TRUE(stars.Load());
    EXPECT_EQ(stars.table[7].slot, 5);
    EXPECT_EQ(stars.femaleParts.at(7), 3);
    ResetPack();
}

}  // namespace
