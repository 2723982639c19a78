// The family store: the shop catalogue file, damaged catalogues, and the family replies.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "StoreFiles.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "store/FamilyShopData.h"

namespace {

std::vector<std::vector<FamilyShopFileItem>> Sections() {
    std::vector<std::vector<FamilyShopFileItem>> sections(6);
    sections[0] = {{"花篮", 10, 20, "一个花篮"}, {"彩带", 11, 21, ""}};
    sections[2] = {{std::string(40, 'x'), 1, 2, std::string(200, 'y')}};  // texts fill their fields
    sections[5] = {{"last", 6, 7, "end"}};
    return sections;
}

TEST(FamilyShopCatalogueTest, ReadsWhatTheWriterWrote) {
    GameFolder folder;
    folder.WriteFile("FamilyShop.dat", FamilyShopFileBytes(Sections()));
    CFamilyShopData store;  // reads the catalogue at creation
    ASSERT_EQ(store.m_sections[0].size(), 2u);
    EXPECT_STREQ(store.m_sections[0][0].name, "花篮");
    EXPECT_EQ(store.m_sections[0][1].value1, 11u);
    EXPECT_EQ(store.m_sections[0][1].value2, 21u);
    EXPECT_STREQ(store.m_sections[0][0].description, "一个花篮");
    EXPECT_EQ(store.m_sections[0][0].id, 0u);
    EXPECT_EQ(store.m_sections[0][0].tail, 255);
    EXPECT_TRUE(store.m_sections[1].empty());
    ASSERT_EQ(store.m_sections[2].size(), 1u);
    EXPECT_EQ(std::string(store.m_sections[2][0].name), std::string(31, 'x'));
    EXPECT_EQ(std::string(store.m_sections[2][0].description), std::string(127, 'y'));
    ASSERT_EQ(store.m_sections[5].size(), 1u);
}

TEST(FamilyShopCatalogueTest, DamagedFilesKeepWhatCameBefore) {
    GameFolder folder;
    const std::string good = FamilyShopFileBytes(Sections());
    struct Case {
        const char* what;
        std::string bytes;
        size_t firstSectionItems;
    };
    const Case cases[] = {
        {"version 99", FamilyShopFileBytes(Sections(), 99), 0},
        {"third section numbered 4", FamilyShopFileBytes(Sections(), 100, {1, 2, 4, 4, 5, 6}), 2},
        {"cut inside section 1", good.substr(0, 4 + 8 + 100), 0},
        {"count far beyond the file", good.substr(0, 4) + std::string("\1\0\0\0\xFF\xFF\xFF\x7F", 8), 0},
        {"negative count", good.substr(0, 4) + std::string("\1\0\0\0\xFF\xFF\xFF\xFF", 8), 0},
        {"empty file", "", 0},
    };
    for (const Case& c : cases) {
        folder.WriteFile("FamilyShop.dat", c.bytes);
        CFamilyShopData store;
        EXPECT_FALSE(store.ReadCatalogue(CFamilyShopData::kCatalogueFile)) << c.what;
        EXPECT_EQ(store.m_sections[0].size(), c.firstSectionItems) << c.what;
        for (int i = 2; i < CFamilyShopData::kSections; ++i) EXPECT_TRUE(store.m_sections[i].empty()) << c.what;
    }
    std::remove((folder.Path() + "/FamilyShop.dat").c_str());
    CFamilyShopData none;
    EXPECT_FALSE(none.ReadCatalogue(CFamilyShopData::kCatalogueFile));
}

class FamilyRepliesTest : public ::testing::Test {
protected:
    FamilyRepliesTest() { ui.StartState(); }
    void Feed(plat::CMsg msg) {
        msg.Clear();
        store.OnMessage(msg);
    }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "<no box>";
    }

    GameFolder folder;
    UiSession ui;
    CPlayerMgr players;
    CFamilyShopData store;
};

TEST_F(FamilyRepliesTest, ListsAreAppendedWholeAndTextsCutOnCharacters) {
    Feed(plat::CMsg(7528) << uint32_t{1} << uint32_t{11} << std::string("舞团") << uint32_t{33} << uint32_t{22}
                          << std::string("说明") << uint8_t{4} << uint8_t{0});
    ASSERT_EQ(store.m_families.size(), 1u);
    EXPECT_EQ(store.m_families[0].name, "舞团");
    EXPECT_EQ(store.m_families[0].number2, 22u);
    EXPECT_EQ(store.m_families[0].number3, 33u);
    EXPECT_EQ(store.m_tail[2], 0);
    // A count the message cannot hold, and a message cut short, change nothing.
    Feed(plat::CMsg(7528) << uint32_t{1000} << uint32_t{1});
    Feed(plat::CMsg(7528) << uint32_t{2} << uint32_t{11} << std::string("甲") << uint32_t{3} << uint32_t{2}
                          << std::string("") << uint8_t{4} << uint32_t{12});
    EXPECT_EQ(store.m_families.size(), 1u);

    // Names of 13 bytes and more end on a whole character.
    Feed(plat::CMsg(7540) << int32_t{0} << uint32_t{9} << std::string("一二三四五六七") << std::string("头")
                          << uint16_t{500});
    EXPECT_EQ(store.m_nFamilyId, 9);
    EXPECT_STREQ(store.m_szFamilyName, "一二三四五六");
    EXPECT_EQ(store.m_nFamilyValue, 500);

    Feed(plat::CMsg(7536) << int32_t{0} << uint8_t{1} << uint32_t{5} << std::string("Amy") << uint8_t{1}
                          << uint32_t{6} << uint8_t{2} << uint8_t{3} << std::string("x"));
    Feed(plat::CMsg(7538) << int32_t{0} << uint8_t{1} << uint32_t{5} << std::string("Bob") << uint8_t{1}
                          << uint32_t{6} << uint8_t{2} << uint8_t{3} << std::string("y"));
    ASSERT_EQ(store.m_members.size(), 1u);
    EXPECT_EQ(store.m_members[0].number2, 6u);
    ASSERT_EQ(store.m_applications.size(), 1u);
    EXPECT_EQ(store.m_applications[0].number3, 6u);
}

TEST_F(FamilyRepliesTest, DatabaseErrorsAreShownOthersIgnored) {
    for (uint16_t id : {7536, 7538, 7540}) {
        ui.Mgr().CloseMessageBox();
        Feed(plat::CMsg(id) << int32_t{2});
        EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr) << id;
        Feed(plat::CMsg(id) << int32_t{-1});
        EXPECT_EQ(BoxText(), "数据库错误") << id;
    }
}

TEST_F(FamilyRepliesTest, PlacesAndRankingTeachNamesAndAreSearchedInOrder) {
    Feed(plat::CMsg(7548) << uint32_t{0} << uint32_t{1} << std::string("Amy") << uint32_t{50} << uint8_t{1}
                          << uint8_t{7});
    Feed(plat::CMsg(7550) << uint32_t{0} << uint32_t{1} << std::string("Amy") << uint32_t{10} << uint32_t{20}
                          << uint8_t{1} << uint8_t{2} << std::string("成员") << uint8_t{8});
    ASSERT_NE(store.FindPlaceRow("Amy"), nullptr);
    EXPECT_EQ(store.FindPlaceRow("Amy")->value1, 10u);  // member places before the ranking
    EXPECT_EQ(store.m_ranking[0].value2, static_cast<uint32_t>(-1));
    EXPECT_EQ(store.m_ranking[0].byte2, 255);
    EXPECT_EQ(store.m_tail[0], 7);
    EXPECT_EQ(store.m_tail[1], 8);
    EXPECT_NE(players.FindPlayer("Amy"), nullptr);
    EXPECT_EQ(store.FindPlaceRow("Nobody"), nullptr);
}

TEST_F(FamilyRepliesTest, ClubGuestsOfTheCurrentClubComeFirstByRankThenValue) {
    store.m_nClubFamilyId = 4;
    plat::CMsg msg(7586);
    msg << uint32_t{4} << uint8_t{1};
    struct Row {
        uint32_t id;
        uint8_t rank;
        const char* name;
        uint16_t value;
    };
    for (Row r : {Row{9, 9, "other", 900}, Row{4, 1, "low", 100}, Row{4, 3, "high", 10}, Row{4, 3, "higher", 20}})
        msg << r.id << r.rank << std::string(r.name) << r.value << uint8_t{0};
    Feed(msg);
    ASSERT_EQ(store.m_clubGuests.size(), 4u);
    EXPECT_STREQ(store.m_clubGuests[0].name, "higher");
    EXPECT_STREQ(store.m_clubGuests[1].name, "high");
    EXPECT_STREQ(store.m_clubGuests[2].name, "low");
    EXPECT_EQ(store.m_clubGuests[3].marked, 0);
    EXPECT_EQ(store.m_tail[3], 1);
}

TEST_F(FamilyRepliesTest, ShopInfoIsEmptiedEvenOnARefusal) {
    Feed(plat::CMsg(7590) << int32_t{0} << uint32_t{2} << int32_t{5} << int32_t{6});
    EXPECT_EQ(store.m_shopInfo, (std::vector<int32_t>{5, 6}));
    Feed(plat::CMsg(7590) << int32_t{1});
    EXPECT_TRUE(store.m_shopInfo.empty());
}

TEST_F(FamilyRepliesTest, ResetOwnFamilyKeepsItsLists) {
    store.m_ownFamily.name = "x";
    store.m_ownFamily.listA = {1, 2};
    store.ResetOwnFamily();
    EXPECT_EQ(store.m_ownFamily.name, "");
    EXPECT_EQ(store.m_ownFamily.listA.size(), 2u);
    EXPECT_EQ(store.m_ownFamily.byte2, 255);
}

}  // namespace
