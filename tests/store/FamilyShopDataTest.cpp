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

// Tests the family store from two sides: the catalogue it loads from disk and the server replies
// it takes in. The catalogue tests turn rows into file bytes, write them to a game folder and then
// build a store, whose constructor reads the file, so the write has to come first. The record
// tests check defaults, text cutting, level texts and sorting without a store. The reply tests
// build a message field by field, pass it through Feed to OnMessage and then read the store; the
// order of the fields written is the layout the handler reads.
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
    EXPECT_EQ(store.m_sections[0][1].popularity, 11);
    EXPECT_EQ(store.m_sections[0][1].price, 21);
    EXPECT_STREQ(store.m_sections[0][0].intro, "一个花篮");
    EXPECT_EQ(store.m_sections[0][0].state, 255);
    EXPECT_TRUE(store.m_sections[1].empty());
    ASSERT_EQ(store.m_sections[2].size(), 1u);
    ASSERT_EQ(store.m_sections[5].size(), 1u);
}

// The catalogue file's cases: what each gives back, and which sections it leaves.
TEST(FamilyShopCatalogueTest, FileCases) {
    GameFolder folder;
    // The cases below cut this byte string, so its layout fixes their offsets: 4 bytes in front,
    // then for each section an 8-byte head of number and count, followed by 168 bytes per row.
    const std::string good = FamilyShopFileBytes(Sections());
    struct Case {
        const char* what;
        std::string bytes;
        bool loads;
        std::vector<size_t> sizes;  // rows per section after the load
        bool textsFillTheirFields = false;  // the third section's row has a name and an introduction without NUL
    };
    // The cut in the third section's row keeps 4 + 8 + 336 + 8 + 8 + 10 = 374 bytes: the first
    // section's two rows, the empty second section's head, the third's head and 10 bytes of its
    // row. The two bad counts follow section number 1 in little-endian order: FF FF FF 7F is
    // 2147483647 and FF FF FF FF is -1.
    const Case cases[] = {
        {"valid", good, true, {2, 0, 1, 0, 0, 1}},
        {"name without NUL", good, true, {2, 0, 1, 0, 0, 1}, true},
        {"every count 0", FamilyShopFileBytes(std::vector<std::vector<FamilyShopFileItem>>(6)), true, {0, 0, 0, 0, 0, 0}},
        {"version 101", FamilyShopFileBytes(Sections(), 101), false, {0, 0, 0, 0, 0, 0}},
        {"version 99", FamilyShopFileBytes(Sections(), 99), false, {0, 0, 0, 0, 0, 0}},
        {"section 2 carrying 3", FamilyShopFileBytes(Sections(), 100, {1, 3, 3, 4, 5, 6}), false, {2, 0, 0, 0, 0, 0}},
        {"third section numbered 4", FamilyShopFileBytes(Sections(), 100, {1, 2, 4, 4, 5, 6}), false, {2, 0, 0, 0, 0, 0}},
        {"cut mid-row", good.substr(0, 4 + 8 + 100), false, {0, 0, 0, 0, 0, 0}},
        // Rows read whole before the cut stay.
        {"cut in the second row", good.substr(0, 4 + 8 + 168 + 50), false, {1, 0, 0, 0, 0, 0}},
        {"cut in the third section's row", good.substr(0, 4 + 8 + 2 * 168 + 8 + 8 + 10), false, {2, 0, 0, 0, 0, 0}},
        {"count far beyond the file", good.substr(0, 4) + std::string("\1\0\0\0\xFF\xFF\xFF\x7F", 8), false,
         {0, 0, 0, 0, 0, 0}},
        {"negative count", good.substr(0, 4) + std::string("\1\0\0\0\xFF\xFF\xFF\xFF", 8), false, {0, 0, 0, 0, 0, 0}},
        {"empty file", "", false, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        folder.WriteFile("FamilyShop.dat", c.bytes);
        CFamilyShopData store;
        // The constructor has already read the same file once. A valid file still has to show 2
        // rows and not 4, so a second read replaces the rows of the first.
        EXPECT_EQ(store.ReadCatalogue(CFamilyShopData::kCatalogueFile), c.loads) << c.what;
        for (int i = 0; i < CFamilyShopData::kSections; ++i)
            EXPECT_EQ(store.m_sections[i].size(), c.sizes[static_cast<size_t>(i)]) << c.what << " section " << i + 1;
        // Of the 40 x's written 31 come back, and of the 200 y's 127, so the last byte of each
        // field is given up to the terminator.
        if (c.textsFillTheirFields) {
            // Cut at the field's end.
            EXPECT_EQ(std::string(store.m_sections[2].at(0).name), std::string(31, 'x')) << c.what;
            EXPECT_EQ(std::string(store.m_sections[2].at(0).intro), std::string(127, 'y')) << c.what;
        }
    }
    // Removed before the next store is built, so its constructor meets a missing file too and has
    // to get through it.
    std::remove((folder.Path() + "/FamilyShop.dat").c_str());
    CFamilyShopData none;
    EXPECT_FALSE(none.ReadCatalogue(CFamilyShopData::kCatalogueFile));
}

TEST(FamilyShopCatalogueTest, ItemIdsFollowSectionAndRow) {
    GameFolder folder;
    std::vector<std::vector<FamilyShopFileItem>> sections(6);
    for (int i = 0; i < 4; ++i) sections[0].push_back({"check" + std::to_string(i), 0, 0, ""});
    sections[1].resize(100, FamilyShopFileItem{"board", 0, 0, ""});
    sections[2].push_back({"notice", 0, 0, ""});
    for (int i = 0; i < 11; ++i) sections[5].push_back({i == 0 ? "家族邮件" : "prop", 0, 0, ""});
    sections[4].resize(150, FamilyShopFileItem{"box", 0, 0, ""});  // beyond 501-600: cut to 100 rows
    folder.WriteFile("FamilyShop.dat", FamilyShopFileBytes(sections));
    CFamilyShopData store;
    EXPECT_EQ(store.m_sections[4].size(), 100u);
    ASSERT_EQ(store.m_sections[5].size(), 11u);  // the section after the cut one is read whole
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ(store.FindItem(id), &store.m_sections[0][static_cast<size_t>(id - 1)]) << id;
    // 5 is one past the first section's four rows and 200 lies just before the second section's
    // first id, 201; 302 and 612 are one past the last rows of their sections. Such gaps give
    // null, not a neighbour's row.
    for (int64_t none : {int64_t{5}, int64_t{0}, int64_t{-1}, int64_t{302}, int64_t{612}, int64_t{200}})
        EXPECT_EQ(store.FindItem(none), nullptr) << none;
    EXPECT_EQ(store.FindItem(300), &store.m_sections[1][99]);
    EXPECT_EQ(store.FindItem(301), &store.m_sections[2][0]);
    EXPECT_EQ(store.FindItem(600), &store.m_sections[4][99]);
    ASSERT_NE(store.FindItem(601), nullptr);
    EXPECT_STREQ(store.FindItem(601)->name, "家族邮件");
    EXPECT_EQ(store.FindItem(611), &store.m_sections[5][10]);
    // The section counts from 1 and the row from 0, and the row is added to the section's first
    // id: (6, 10) gives 601 + 10 = 611, the id looked up just above.
    EXPECT_EQ(FamilyShopItemId(1, 0), 1);
    EXPECT_EQ(FamilyShopItemId(2, 0), 201);
    EXPECT_EQ(FamilyShopItemId(6, 10), 611);
}

TEST(FamilyRecordTest, NewRecordsAndTexts) {
    const CFamilyInfo family;
    EXPECT_EQ(family.m_dwFamilyId, UINT32_MAX);
    EXPECT_EQ(family.m_dwExtra, UINT32_MAX);
    EXPECT_EQ(family.m_wEmblem, 65535);
    EXPECT_EQ(family.m_byRank, 255);
    EXPECT_EQ(family.m_byOpen, 1);
    EXPECT_TRUE(family.m_vecMembers.empty() && family.m_vecApplicants.empty());
    // The rank is stored from 0 and shown from 1, so 0 reads as "1" below; the default 255 means
    // unranked and gets its own text instead of "256".
    EXPECT_EQ(family.RankText(), "排行榜外");
    CFamilyInfo ranked;
    ranked.m_byRank = 0;
    EXPECT_EQ(ranked.RankText(), "1");
    const CFamilyMemberInfo row;
    EXPECT_EQ(row.m_nValue, -1);
    EXPECT_EQ(row.m_byGender, 255);
    EXPECT_EQ(row.m_byDuty, 255);

    // Texts cut on a whole character: 13 bytes of name keep 12, a double-byte character at byte 12 goes whole.
    CFamilyInfo cut;
    cut.SetName("abcdefghijklm");
    EXPECT_STREQ(cut.m_szName, "abcdefghijkl");
    cut.SetName("abcdefghijk舞");
    EXPECT_STREQ(cut.m_szName, "abcdefghijk");
    CFamilyMemberInfo titled;
    titled.SetTitle("一二三四五六七");
    EXPECT_STREQ(titled.m_szTitle, "一二三四五六");

    // Up to 195 a level is shown as a number; above that the text counts from S1, so 200 gives 200
    // - 195 = S5. Both -1 and 65535 are unknown levels, and 65535 has to be caught before the S
    // rule or it would turn orange.
    struct LevelCase {
        int32_t level;
        const char* text;
        bool orange;
    };
    for (const LevelCase& c : {LevelCase{-1, "???", false}, LevelCase{0xFFFF, "???", false},
                               LevelCase{195, "195", false}, LevelCase{196, "S1", true}, LevelCase{200, "S5", true},
                               LevelCase{0, "0", false}}) {
        EXPECT_EQ(FamilyLevelText(c.level), c.text) << c.level;
        EXPECT_EQ(FamilyLevelIsOrange(c.level), c.orange) << c.level;
    }
}

CFamilyMemberInfo Row(const char* name, uint8_t duty, int32_t level) {
    CFamilyMemberInfo row;
    row.SetName(name);
    row.m_byDuty = duty;
    row.m_nLevel = level;
    return row;
}

std::vector<std::string> Names(const std::vector<CFamilyMemberInfo>& rows) {
    std::vector<std::string> names;
    for (const CFamilyMemberInfo& row : rows) names.emplace_back(row.m_szName);
    return names;
}

TEST(FamilyRecordTest, MembersByDutyThenLevelApplicantsByLevel) {
    // Duty sorts downwards as a plain byte, 255, 2, 1, 0, and level decides just between equal
    // duties: m45 goes before m30, while plain90 comes last despite its level.
    std::vector<CFamilyMemberInfo> members = {Row("m30", 1, 30), Row("plain90", 0, 90), Row("head", 255, 10),
                                              Row("m45", 1, 45), Row("vice", 2, 5)};
    SortFamilyMembers(members);
    EXPECT_EQ(Names(members), (std::vector<std::string>{"head", "vice", "m45", "m30", "plain90"}));
    std::vector<CFamilyMemberInfo> applicants = {Row("a12", 0, 12), Row("unknown", 0, -1), Row("a40", 0, 40)};
    SortFamilyApplicants(applicants);
    EXPECT_EQ(Names(applicants), (std::vector<std::string>{"a40", "a12", "unknown"}));
    // The pointer leads into the vector itself, so sorting or growing the vector makes it stale.
    EXPECT_EQ(FindFamilyRow(applicants, "a12"), &applicants[1]);
    EXPECT_EQ(FindFamilyRow(applicants, "a1"), nullptr);
}

// Gives each reply test a new store, an interface for the message boxes and a player manager for
// the names the replies teach.
class FamilyRepliesTest : public ::testing::Test {
protected:
    FamilyRepliesTest() { ui.StartState(); }
    // Clear() comes before delivery and leaves the written fields readable, since the handlers
    // still find them. The message is a copy, so the caller's own stays as it was.
    void Feed(plat::CMsg msg) {
        msg.Clear();
        store.OnMessage(msg);
    }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "<no box>";
    }

    // Members are built in this order and destroyed in reverse, so the folder is in place when
    // store reads its catalogue, and the interface outlives store.
    GameFolder folder;
    UiSession ui;
    CPlayerMgr players;
    CFamilyShopData store;
};

TEST_F(FamilyRepliesTest, ListsAreAppendedWholeAndTextsCutOnCharacters) {
    // After the row count the reply sends honour, 33, before popularity, 22, and it ends with the
    // byte for m_bySearchMore.
    Feed(plat::CMsg(7528) << uint32_t{1} << uint32_t{11} << std::string("舞团") << uint32_t{33} << uint32_t{22}
                          << std::string("说明") << uint8_t{4} << uint8_t{0});
    ASSERT_EQ(store.m_searchResult.size(), 1u);
    EXPECT_STREQ(store.m_searchResult[0].m_szName, "舞团");
    EXPECT_EQ(store.m_searchResult[0].m_dwFamilyId, 11u);
    EXPECT_EQ(store.m_searchResult[0].m_dwPopularity, 22u);
    EXPECT_EQ(store.m_searchResult[0].m_dwHonour, 33u);
    EXPECT_STREQ(store.m_searchResult[0].m_szSlogan, "说明");
    EXPECT_EQ(store.m_searchResult[0].m_byOpen, 4);
    EXPECT_EQ(store.m_bySearchMore, 0);
    // A count the message cannot hold, and a message cut short, change nothing.
    Feed(plat::CMsg(7528) << uint32_t{1000} << uint32_t{1});
    // Two rows are announced, but the second ends after its id. The complete first row must not be
    // appended either, so rows may reach the list only after the whole message is read.
    Feed(plat::CMsg(7528) << uint32_t{2} << uint32_t{11} << std::string("甲") << uint32_t{3} << uint32_t{2}
                          << std::string("") << uint8_t{4} << uint32_t{12});
    EXPECT_EQ(store.m_searchResult.size(), 1u);

    // Names of 13 bytes and more end on a whole character.
    Feed(plat::CMsg(7540) << int32_t{0} << uint32_t{9} << std::string("一二三四五六七") << std::string("头")
                          << uint16_t{500});
    EXPECT_EQ(store.m_dwTopValue, 9u);
    EXPECT_STREQ(store.m_szTopName, "一二三四五六");
    EXPECT_STREQ(store.m_szTopHead, "头");
    EXPECT_EQ(store.m_wTopScore, 500);

    // Both rankings share one row layout, but the number 6 lands in popularity for 7536 and in
    // honour for 7538, where popularity stays 0.
    Feed(plat::CMsg(7536) << int32_t{0} << uint8_t{1} << uint32_t{5} << std::string("Amy") << uint8_t{1}
                          << uint32_t{6} << uint8_t{2} << uint8_t{3} << std::string("x"));
    Feed(plat::CMsg(7538) << int32_t{0} << uint8_t{1} << uint32_t{5} << std::string("Bob") << uint8_t{1}
                          << uint32_t{6} << uint8_t{2} << uint8_t{0} << std::string("y"));
    ASSERT_EQ(store.m_popularRank.size(), 1u);
    EXPECT_EQ(store.m_popularRank[0].m_dwPopularity, 6u);
    EXPECT_EQ(store.m_popularRank[0].m_byLevel, 1);
    EXPECT_EQ(store.m_popularRank[0].m_byRank, 2);
    ASSERT_EQ(store.m_honourRank.size(), 1u);
    EXPECT_EQ(store.m_honourRank[0].m_dwHonour, 6u);
    EXPECT_EQ(store.m_honourRank[0].m_dwPopularity, 0u);
    EXPECT_EQ(store.m_honourRank[0].m_byOpen, 0);
    EXPECT_STREQ(store.m_honourRank[0].m_szSlogan, "y");
}

TEST_F(FamilyRepliesTest, DatabaseErrorsAreShownOthersIgnored) {
    for (uint16_t id : {7536, 7538, 7540}) {
        // The box from the previous id would still be open and spoil the check for no box. For the
        // same reason result 2 is sent before -1.
        ui.Mgr().CloseMessageBox();
        Feed(plat::CMsg(id) << int32_t{2});
        EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr) << id;
        Feed(plat::CMsg(id) << int32_t{-1});
        EXPECT_EQ(BoxText(), "数据库错误") << id;
    }
}

TEST_F(FamilyRepliesTest, MembersAndApplicantsTeachNamesAndAreSearchedInOrder) {
    // Amy arrives as an applicant first and as a member second, with levels 50 and 10, so the
    // level tells which list FindMember searched first.
    Feed(plat::CMsg(7548) << uint32_t{0} << uint32_t{1} << std::string("Amy") << uint32_t{50} << uint8_t{1}
                          << uint8_t{7});
    Feed(plat::CMsg(7550) << uint32_t{0} << uint32_t{1} << std::string("Amy") << uint32_t{10} << uint32_t{20}
                          << uint8_t{1} << uint8_t{2} << std::string("成员") << uint8_t{8});
    ASSERT_NE(store.FindMember("Amy"), nullptr);
    EXPECT_EQ(store.FindMember("Amy")->m_nLevel, 10);  // members before the applicants
    EXPECT_EQ(store.FindMember("Amy")->m_nValue, 20);
    EXPECT_EQ(store.FindMember("Amy")->m_byDuty, 2);
    EXPECT_STREQ(store.FindMember("Amy")->m_szTitle, "成员");
    const CFamilyMemberInfo& applicant = store.m_ownFamily.m_vecApplicants.at(0);
    EXPECT_EQ(applicant.m_nLevel, 50);
    // The applicants' reply carries neither value nor duty, so both keep the defaults of a new
    // row.
    EXPECT_EQ(applicant.m_nValue, -1);
    EXPECT_EQ(applicant.m_byDuty, 255);
    EXPECT_EQ(store.m_byApplicantsMore, 7);
    EXPECT_EQ(store.m_byMembersMore, 8);
    EXPECT_NE(players.FindPlayer("Amy"), nullptr);
    EXPECT_EQ(store.FindMember("Nobody"), nullptr);
}

TEST_F(FamilyRepliesTest, RoomPlayersOfTheRoomFamilyComeFirstByDutyThenLevel) {
    // Set before the reply comes in, because the rows are marked and sorted against this id while
    // the message is handled.
    store.m_dwRoomFamilyId = 4;
    plat::CMsg msg(7586);
    msg << uint32_t{4} << uint8_t{1};
    struct Row {
        uint32_t id;
        uint8_t duty;
        const char* name;
        uint16_t level;
    };
    // Family goes before duty and duty before level: "other" has the highest duty and level, yet
    // ends last because its family is 9 and not 4.
    for (Row r : {Row{9, 9, "other", 900}, Row{4, 1, "low", 100}, Row{4, 3, "high", 10}, Row{4, 3, "higher", 20}})
        msg << r.id << r.duty << std::string(r.name) << r.level << uint8_t{0};
    Feed(msg);
    ASSERT_EQ(store.m_roomPlayers.size(), 4u);
    EXPECT_STREQ(store.m_roomPlayers[0].name, "higher");
    EXPECT_STREQ(store.m_roomPlayers[1].name, "high");
    EXPECT_STREQ(store.m_roomPlayers[2].name, "low");
    EXPECT_EQ(store.m_roomPlayers[3].ofRoomFamily, 0);
    EXPECT_EQ(store.m_byRoomPlayersMore, 1);
}

TEST_F(FamilyRepliesTest, ShopInfoIsEmptiedEvenOnARefusal) {
    Feed(plat::CMsg(7590) << int32_t{0} << uint32_t{2} << int32_t{5} << int32_t{6});
    EXPECT_EQ(store.m_shopInfo, (std::vector<int32_t>{5, 6}));
    // A refusal carries the result alone, without a count, and the old 5 and 6 must still go.
    Feed(plat::CMsg(7590) << int32_t{1});
    EXPECT_TRUE(store.m_shopInfo.empty());
}

TEST_F(FamilyRepliesTest, ResetOwnFamilyKeepsItsLists) {
    store.m_ownFamily.SetName("x");
    store.m_ownFamily.m_byRank = 3;
    // Filled so that a reset which empties the lists would show. Assigning a new CFamilyInfo would
    // do that, since its lists start empty.
    store.m_ownFamily.m_vecMembers.resize(2);
    store.m_ownFamily.m_vecApplicants.resize(1);
    store.ResetOwnFamily();
    EXPECT_STREQ(store.m_ownFamily.m_szName, "");
    EXPECT_EQ(store.m_ownFamily.m_byRank, 255);
    EXPECT_EQ(store.m_ownFamily.m_dwFamilyId, UINT32_MAX);
    EXPECT_EQ(store.m_ownFamily.m_vecMembers.size(), 2u);
    EXPECT_EQ(store.m_ownFamily.m_vecApplicants.size(), 1u);
}

}  // namespace
