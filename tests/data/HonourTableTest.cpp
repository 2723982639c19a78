// The honour catalogue read from a built archive and the honour lists the two server answers
// fill, each answer written as the server sends it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "UiSession.h"
#include "data/HonourTable.h"
#include "dialog/LoginDlg.h"
#include "platform/net/Msg.h"
#include "system/PackTable.h"

using plat::CMsg;

namespace {

// The catalogue as "id:first/second" in id order, then the group ids in file order.
std::string DescribeCatalogue(const CHonourTable& table) {
    // A group id is printed as often as honourGroupIds holds it, which makes repeated groups
    // visible in the expected text.
    std::string text;
    for (const auto& [id, texts] : table.honourTexts)
        text += std::to_string(id) + ":" + texts.first + "/" + texts.second + " ";
    text += "|";
    for (int32_t group : table.honourGroupIds) text += " " + std::to_string(group);
    return text;
}

// One list as "id=value" entries.
std::string DescribeList(const std::vector<HonourEntry>& list) {
    // A star marks an entry whose flag is not zero; an empty list gives an empty string.
    std::string text;
    for (const HonourEntry& e : list)
        text += (text.empty() ? "" : " ") + std::to_string(e.id) + "=" + std::to_string(e.value) +
                (e.flag ? "*" : "");
    return text;
}

// One row of the lookup answer in sending order: two four-byte numbers, a one-byte flag and the
// four-byte target.
struct LookupRow {
    int32_t honourId, progress;
    uint8_t flag;
    int32_t target;
};

// Builds a well-formed answer: result code 0, name, slot count, row count, rows. Tests of refused
// answers write the fields by hand instead, because here the count always agrees with the rows.
CMsg LookupAck(const std::string& name, uint8_t slots, const std::vector<LookupRow>& rows) {
    CMsg msg(CHonourTable::MSG_PLAYER_LOOKUP_ACK);
    msg << int32_t{0} << name << slots << static_cast<int32_t>(rows.size());
    for (const LookupRow& r : rows) msg << r.honourId << r.progress << r.flag << r.target;
    return msg;
}

// Unlike the lookup answer, this one has no result code before the name. The 7 and the two -1 fill
// fields the expectations do not depend on: an honour equipped this way is listed with value 100,
// not -1.
CMsg EquipAck(const std::string& name, const std::vector<std::pair<int32_t, uint8_t>>& rows) {
    CMsg msg(CHonourTable::MSG_PLAYER_LOOKUP2_ACK);
    msg << name << uint8_t{7} << static_cast<int32_t>(rows.size());
    for (const auto& [id, flag] : rows) msg << id << int32_t{-1} << flag << int32_t{-1};
    return msg;
}

TEST(HonourTable, CatalogueIsReadFromTheDataPack) {
    struct Case {
        const char* name;
        std::vector<FixtureEntry> entries;
        std::string expected;
    };
    // A line is id, group and text, and two spaces part the text in two. Texts are stored under
    // both the honour and its group, and the first good line of a group names it: 2000 keeps the
    // texts of 200001. The row 100105 of group 1001 ends with an empty second text although its
    // line has one. An id too large for 32 bits drops the line instead of being held at the limit.
    const std::vector<Case> cases = {
        {"good lines, LF and CR LF, blank lines between",
         {{"HonourInfo.txt", "200001\t2000\t舞王  第一\r\n\r\n200002\t2000\t舞后  第二\n100105\t1001\t新手  看不见\n"}},
         "1001:新手/ 2000:舞王/第一 100105:新手/ 200001:舞王/第一 200002:舞后/第二 | 2000 2000 1001"},
        {"damaged lines are skipped",
         {{"HonourInfo.txt", "abc\t2000\t坏  行\n300001\t3000\n300002\tx\ta  b\n"
                             "99999999999\t1\ta  b\n300003\t3000\t好  行\n"}},
         "3000:好/行 300003:好/行 | 3000"},
        {"three tokens keep the line with an empty second text",
         {{"HonourInfo.txt", "300001\t3000\t只有三\n300003\t3001\t好  行\n"}},
         "3000:只有三/ 3001:好/行 300001:只有三/ 300003:好/行 | 3000 3001"},
        {"scrambled entry", {{"HonourInfo.txt", "1\t2\ta  b\n", true}}, "1:a/b 2:a/b | 2"},
        {"missing file keeps the catalogue", {{"Other.txt", "1\t2\ta  b\n"}}, "7:old/text | 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveFixture archive(c.entries);
        archive.Start();
        CHonourTable table;
        // Row 7 is there before the load: a successful load must remove it, and a pack without the
        // file must leave it.
        table.ParseHonourInfo({"7\t7\told  text"});
        table.LoadHonourInfo();
        EXPECT_EQ(DescribeCatalogue(table), c.expected);
        ResetPack();
    }
}

TEST(HonourTable, ReloadingKeepsTheGroupsOfKnownHonoursAndTheFirstTexts) {
    CHonourTable table;
    // Honour 10 comes twice. Its own texts and group stay those of the first line, while group 2
    // still gets c/d and a place in the group order.
    table.ParseHonourInfo({"10\t1\ta  b", "10\t2\tc  d"});
    EXPECT_EQ(DescribeCatalogue(table), "1:a/b 2:c/d 10:a/b | 1 2");
    table.ParseHonourInfo({"10\t3\te  f"});
    // Texts and group order are rebuilt by each parse, but honourGroupOf is not overwritten: 10
    // still maps to group 1 after a parse that puts it in group 3.
    EXPECT_EQ(table.honourGroupOf.at(10), 1);
    EXPECT_EQ(DescribeCatalogue(table), "3:e/f 10:e/f | 3");
    std::string first, second;
    EXPECT_TRUE(table.GetHonourInfo(3, first, second));
    EXPECT_EQ(first + second, "ef");
    EXPECT_FALSE(table.GetHonourInfo(4, first, second));
    table.ClearHonourInfo();
    EXPECT_FALSE(table.GetHonourInfo(3, first, second));
}

TEST(HonourTable, PercentIsTheProgressOfTheTargetTruncated) {
    struct Case {
        int32_t progress, target, percent;
    };
    // Progress at or above the target is 100 before any division, which also covers targets of 0
    // and below; other negative progress is 0. 3 of 7 is 42.86, cut to 42. 29 of 100 guards
    // against floating point, where 0.29 * 100 falls just under 29 and would be cut to 28. The
    // last case would overflow if multiplied by 100 in 32 bits.
    const Case cases[] = {{3, 7, 42},  {7, 7, 100}, {9, 7, 100}, {0, 0, 100},          {0, 5, 0},
                          {29, 100, 29}, {-3, 5, 0}, {5, -2, 100}, {-1, 0, 0}, {INT32_MAX - 1, INT32_MAX, 99}};
    for (const Case& c : cases)
        EXPECT_EQ(CHonourTable::HonourPercent(c.progress, c.target), c.percent) << c.progress << "/" << c.target;
}

class HonourListsTest : public ::testing::Test {
protected:
    HonourListsTest() {
        // Two honours of group 2000 (the catalogue holds it twice), one of 3000.
        table.ParseHonourInfo({"200001\t2000\ta  b", "200002\t2000\tc  d", "300001\t3000\te  f"});
    }
    // Chooses the handler by message id; anything but the lookup id goes to the equip handler.
    void Feed(CMsg msg) {
        msg.Clear();
        if (msg.GetID() == CHonourTable::MSG_PLAYER_LOOKUP_ACK)
            table.OnPlayerLookupAck(msg);
        else
            table.OnPlayerLookup2Ack(msg);
    }
    // Prints all, equipped and completed honours, parted by bars. at() throws for an unknown name,
    // where operator[] would quietly create its lists.
    std::string Lists(const std::string& name) {
        const HonourLists& l = table.honourLists.at(name);
        return DescribeList(l.allHonours) + " | " + DescribeList(l.equippedHonours) + " | " +
               DescribeList(l.completedHonours);
    }

    CHonourTable table;
};

TEST_F(HonourListsTest, LookupFillsTheListsOfTheGroupsInCatalogueOrder) {
    // 200001 is complete, 10 of 10, and takes a place of its group under its own id. 200002
    // reaches 3 of 7, so its place shows group id 2000 with 42, and its flag puts it among the
    // equipped. 999999 is not in the catalogue and is dropped.
    Feed(LookupAck("舞者", 3, {{200001, 10, 0, 10}, {200002, 3, 1, 7}, {999999, 5, 0, 5}, {300001, 0, 0, 5}}));
    EXPECT_EQ(Lists("舞者"), "200001=100 2000=42* 3000=0 | 2000=42* | 200001=100");
    uint8_t slots = 0;
    EXPECT_TRUE(table.GetHonourSlotCount("舞者", slots));
    EXPECT_EQ(slots, 3);

    // A new lookup starts the lists over.
    Feed(LookupAck("舞者", 4, {}));
    // With no rows, the places made from the catalogue's group order remain, each with value 0.
    EXPECT_EQ(Lists("舞者"), "2000=0 2000=0 3000=0 |  | ");
    EXPECT_TRUE(table.GetHonourSlotCount("舞者", slots));
    EXPECT_EQ(slots, 4);
}

TEST_F(HonourListsTest, FailedOrDamagedLookupsChangeNothing) {
    Feed(LookupAck("舞者", 3, {{200001, 10, 0, 10}}));
    const std::string before = Lists("舞者");
    std::vector<CMsg> bad;
    bad.push_back(CMsg(CHonourTable::MSG_PLAYER_LOOKUP_ACK) << int32_t{5} << "舞者" << uint8_t{1} << int32_t{0});
    CMsg cut = LookupAck("舞者", 1, {{200002, 1, 0, 1}});
    // The payload is one byte short, so the last target is incomplete; neither that row nor the
    // new slot count may be taken over.
    bad.push_back(CMsg(CHonourTable::MSG_PLAYER_LOOKUP_ACK).WriteData(cut.GetPayload(), cut.GetPayloadSize() - 1));
    // These counts promise two rows where none follow, and then a negative number of rows; the
    // message after them is too short even for the result code.
    bad.push_back(CMsg(CHonourTable::MSG_PLAYER_LOOKUP_ACK) << int32_t{0} << "舞者" << uint8_t{1} << int32_t{2});
    bad.push_back(CMsg(CHonourTable::MSG_PLAYER_LOOKUP_ACK) << int32_t{0} << "舞者" << uint8_t{1} << int32_t{-1});
    bad.push_back(CMsg(CHonourTable::MSG_PLAYER_LOOKUP_ACK) << int16_t{0});
    bad.push_back(CMsg(CHonourTable::MSG_PLAYER_LOOKUP2_ACK) << "舞者" << uint8_t{0} << int32_t{INT32_MAX});
    // The messages run one after another on the same table, so a change made by one would still
    // show at the end.
    for (CMsg& msg : bad) {
        Feed(msg);
        EXPECT_EQ(Lists("舞者"), before);
    }
    uint8_t slots = 0;
    EXPECT_TRUE(table.GetHonourSlotCount("舞者", slots));
    // The refused lookups that carry a slot count say 1, so 3 can only come from the good one.
    EXPECT_EQ(slots, 3);
    EXPECT_EQ(table.honourChanged, 0);
    EXPECT_EQ(table.honourLists.size(), 1u);
}

TEST(HonourTableUi, LookupErrorShowsThePlayerInfoMessage) {
    UiSession ui;
    CHonourTable table;
    // Result -1 brings up the message box; the row count of 0 is valid, so the result code alone
    // causes it.
    CMsg msg = CMsg(CHonourTable::MSG_PLAYER_LOOKUP_ACK) << int32_t{-1} << "舞者" << uint8_t{1} << int32_t{0};
    msg.Clear();
    table.OnPlayerLookupAck(msg);
    CNoticeDlg* box = ui.Mgr().GetMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetKind(), 1);
    EXPECT_EQ(box->GetText(), "玩家信息错误");
    EXPECT_TRUE(table.honourLists.empty());
    EXPECT_TRUE(table.honourSlotCounts.empty());
}

TEST_F(HonourListsTest, EquipAnswersKeepOneGroupAHonourAndNoteAChange) {
    // The lists must exist before entries are added. Finished honours outside the catalogue go to
    // the equipped and completed lists but not to the full one; the unfinished 600000 is appended
    // to the full list.
    table.InitHonourLists("舞者");
    table.AddHonourEntry("舞者", 100170, 100, 1);
    table.AddHonourEntry("舞者", 101312, 100, 1);
    table.AddHonourEntry("舞者", 500000, 100, 1);
    table.AddHonourEntry("舞者", 600000, 40, 0);
    EXPECT_EQ(Lists("舞者"), "2000=0 2000=0 3000=0 600000=40 | 100170=100* 101312=100* 500000=100* | "
                             "100170=100* 101312=100* 500000=100*");

    // Equipping 100169 pushes out both 100170 and 101312, since one honour of group A may be
    // equipped at a time. 500000 is outside that group and stays.
    Feed(EquipAck("舞者", {{100169, 1}}));
    EXPECT_EQ(DescribeList(table.honourLists.at("舞者").equippedHonours), "500000=100* 100169=100*");
    // Two entries left and one came, yet the value is 1: it marks a change and does not count
    // them.
    EXPECT_EQ(table.honourChanged, 1);

    // Removing what is not equipped changes nothing, and neither does a name without lists.
    table.honourChanged = 0;
    Feed(EquipAck("舞者", {{777, 0}}));
    Feed(EquipAck("无名", {{500000, 1}}));
    EXPECT_EQ(table.honourChanged, 0);
    EXPECT_EQ(table.honourLists.count("无名"), 0u);

    // 100169 is already equipped and comes with flag 2; it must not appear twice.
    Feed(EquipAck("舞者", {{500000, 0}, {100169, 2}}));
    EXPECT_EQ(DescribeList(table.honourLists.at("舞者").equippedHonours), "100169=100*");
    EXPECT_EQ(table.honourChanged, 1);
    EXPECT_TRUE(CHonourTable::IsGroupAItem(102047));
    // 100173 lies between the group's 100170 and 101312, so membership is not one id range.
    EXPECT_FALSE(CHonourTable::IsGroupAItem(100173));
}

TEST_F(HonourListsTest, ReadersAnswerOnlyForKnownNamesListsAndIndices) {
    Feed(LookupAck("舞者", 2, {{200001, 10, 1, 10}}));
    uint32_t equipped = 0, all = 0, count = 0;
    int32_t id = 0, value = 0;
    EXPECT_TRUE(table.GetHonourListSizes("舞者", equipped, all));
    EXPECT_EQ(equipped, 1u);
    EXPECT_EQ(all, 3u);
    EXPECT_TRUE(table.GetCompletedCount("舞者", count));
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(table.GetEquippedCount("舞者", count));
    EXPECT_EQ(count, 1u);
    // The arguments after the name are the index and then the list number. List 0 holds 200001,
    // 2000 and 3000, so index 1 is group 2000.
    EXPECT_TRUE(table.GetHonourEntry("舞者", 1, 0, id, value));
    EXPECT_EQ(id, 2000);
    EXPECT_TRUE(table.GetHonourEntry("舞者", 0, 2, id, value));
    EXPECT_EQ(id, 200001);
    EXPECT_EQ(value, 100);
    EXPECT_TRUE(table.FindHonourValue("舞者", 1, 200001, value));
    EXPECT_EQ(value, 100);

    // From here each call must fail and leave -7 in place, whether the name, list, index or id is
    // unknown.
    id = value = -7;
    EXPECT_FALSE(table.GetHonourEntry("舞者", 3, 0, id, value));
    EXPECT_FALSE(table.GetHonourEntry("舞者", -1, 0, id, value));
    EXPECT_FALSE(table.GetHonourEntry("舞者", 0, 3, id, value));
    EXPECT_FALSE(table.GetHonourEntry("舞者", 1, 1, id, value));
    EXPECT_FALSE(table.GetHonourEntry("无名", 0, 0, id, value));
    // FindHonourValue does not accept list 2, although GetHonourEntry has just read 200001 from
    // it.
    EXPECT_FALSE(table.FindHonourValue("舞者", 2, 200001, value));
    EXPECT_FALSE(table.FindHonourValue("舞者", 0, 12345, value));
    EXPECT_FALSE(table.GetHonourListSizes("无名", equipped, all));
    EXPECT_FALSE(table.GetEquippedCount("无名", count));
    EXPECT_FALSE(table.GetCompletedCount("无名", count));
    uint8_t slots = 0;
    EXPECT_FALSE(table.GetHonourSlotCount("无名", slots));
    EXPECT_EQ(id, -7);
    EXPECT_EQ(value, -7);
}

}  // namespace
