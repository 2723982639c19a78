// The partner prize table: its text form, read from a built archive, and the requirement test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "data/PartnerMgr.h"
#include "data/PartnerPrize.h"
#include "system/PackTable.h"

namespace {

// Each prize as "id/value:kind=selector*amount,...".
std::string Describe(const CPartnerPrizeTable& table) {
    // Prizes are joined by a blank, and each requirement ends with a comma, the last one too, so
    // the expected strings end with one.
    std::string text;
    for (const CPartnerPrize& p : table.GetPrizes()) {
        text += (text.empty() ? "" : " ") + std::to_string(p.prizeId) + "/" + std::to_string(p.value) + ":";
        // The list kinds holds the requirements a prize really has, in row order. The requirements
        // array is indexed by kind, so its other entries mean nothing for this prize.
        for (int kind : p.kinds)
            text += std::to_string(kind) + "=" + std::to_string(p.requirements[kind].selector) + "*" +
                    std::to_string(p.requirements[kind].amount) + ",";
    }
    return text;
}

TEST(PartnerPrizeTable, ParsesRowsAndDropsDamagedOnes) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // A row is id, value and count, then a kind, selector and amount for each counted requirement.
    // 5001,3,2,0,0,10,3,1,20 reads as prize 5001 of value 3 with kind 0 asking 10 and kind 3
    // asking 20. Line breaks count as blanks between numbers, so a row may run over several lines,
    // and one that promises more than the text holds is dropped. Kinds run from 0 to 14.
    const std::vector<Case> cases = {
        {"two requirements", "5001,3,2,0,0,10,3,1,20\n", "5001/3:0=0*10,3=1*20,"},
        {"amount ended by a comma, no final break", "5001,3,1,4,100990,1,", "5001/3:4=100990*1,"},
        {"blanks and breaks between numbers", " 5001, 3,\t1,\r\n 2, 1, 5\r\n6001,0,1,0,0,1", "5001/3:2=1*5, 6001/0:0=0*1,"},
        {"no requirement: skipped", "5001,3,0,\n6001,0,1,0,0,1\n", "6001/0:0=0*1,"},
        {"kind 15 drops the row whole", "5001,3,2,0,0,10,15,1,20\n6001,0,1,0,0,1\n", "6001/0:0=0*1,"},
        {"negative kind", "5001,3,1,-1,0,10\n6001,0,1,14,0,1\n", "6001/0:14=0*1,"},
        {"a missing separator skips to the next line", "5001,3 1,0,0,10\n6001,0,1,0,0,1\n", "6001/0:0=0*1,"},
        {"a value past 16 bits", "5001,70000,1,0,0,10\n6001,0,1,0,0,1\n", "6001/0:0=0*1,"},
        {"an amount past 16 bits", "5001,1,1,0,0,65536\n6001,0,1,0,0,65535\n", "6001/0:0=0*65535,"},
        {"garbage and a huge count", "abc\n5001,1,99999999999999,0,0,1\n6001,0,2,0,0,1\n", ""},
        {"a row cut short", "5001,3,2,0,0,10\n", ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPartnerPrizeTable table;
        table.Parse(c.text);
        EXPECT_EQ(Describe(table), c.expected);
    }
}

TEST(PartnerPrizeTable, IsReadFromTheDataPack) {
    struct Case {
        const char* name;
        std::vector<FixtureEntry> entries;
        std::string expected;
    };
    // A missing entry or a damaged row is no failure of the service: the table still exists and
    // holds whatever rows could be read.
    const std::vector<Case> cases = {
        {"good", {{"partner_prize.txt", "7001,1,1,0,0,5\n7002,2,1,1,1,6\n"}}, "7001/1:0=0*5, 7002/2:1=1*6,"},
        {"scrambled entry", {{"partner_prize.txt", "7001,1,1,0,0,5\n", true}}, "7001/1:0=0*5,"},
        {"damaged rows", {{"partner_prize.txt", "7001,1,1,99,0,5\n\xff\xfe\n7002,2,1,1,1,6\n"}}, "7002/2:1=1*6,"},
        {"missing", {{"other.txt", "7001,1,1,0,0,5\n"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveFixture archive(c.entries);
        // The archive has to be running before Initialize, which is where the service reads
        // partner_prize.txt.
        archive.Start();
        CPartnerMgr mgr;
        mgr.Initialize();
        ASSERT_NE(mgr.GetPrizeTable(), nullptr);
        EXPECT_EQ(Describe(*mgr.GetPrizeTable()), c.expected);
        mgr.Release();
        // Drops the pack after each case, so the next one reads its own archive.
        ResetPack();
    }
}

TEST(PartnerPrize, RequirementsTestTheCountersAndTheOwnItems) {
    CPartnerPrizeTable table;
    // Kind 0 is tested against exchangeA and kind 1 against exchangeB. In the item rows the
    // selector is the item id.
    table.Parse("9001,0,4,0,0,10,1,1,5,2,100986,1,3,100998,1\n9002,0,1,5,100985,1\n");
    ASSERT_EQ(table.GetPrizes().size(), 2u);
    const CPartnerPrize& prize = *table.Find(9001);
    PartnerTeam team;
    team.exchangeA = 10;
    team.exchangeB = 5;
    std::vector<int32_t> owned = {100986, 100998};
    // Captures the list by reference, so assigning a new list to owned changes the answers of this
    // same function.
    auto has = [&](int32_t id) { return std::find(owned.begin(), owned.end(), id) != owned.end(); };
    bool failed[CPartnerPrize::KIND_COUNT];
    // Set beforehand to show that the check clears the whole array itself. The caller need not
    // prepare it, and old flags do not leak into the new answer.
    failed[7] = true;
    EXPECT_TRUE(prize.CheckRequirements(team, failed, has));
    for (bool f : failed) EXPECT_FALSE(f);

    // Exactly 10 and 5 were enough above; one less in either counter fails.
    team.exchangeA = 9;
    team.exchangeB = 4;
    owned = {100986};
    EXPECT_FALSE(prize.CheckRequirements(team, failed, has));
    const std::vector<bool> flags(failed, failed + CPartnerPrize::KIND_COUNT);
    std::vector<bool> expected(CPartnerPrize::KIND_COUNT, false);
    // Counter kinds set the flag of their own number, but an item's flag follows its id: 100998
    // stands in the row under kind 3 and sets flag 14. All failures are flagged, so the check does
    // not stop at the first.
    expected[0] = expected[1] = expected[14] = true;
    EXPECT_EQ(flags, expected);

    // Without a way to ask for items, an item requirement fails; an unknown item id can never hold
    // and has no flag to set.
    team.exchangeA = 10;
    team.exchangeB = 5;
    EXPECT_FALSE(prize.CheckRequirements(team, failed, nullptr));
    EXPECT_TRUE(failed[2]);
    // The result can be false with every flag clear, so a caller must go by the return value and
    // not by the flags alone.
    EXPECT_FALSE(table.Find(9002)->CheckRequirements(team, failed, has));
    for (bool f : failed) EXPECT_FALSE(f);
    // Find gives null for an id the table does not have; the direct uses above rely on rows that
    // were just parsed.
    EXPECT_EQ(table.Find(1), nullptr);
}

}  // namespace
