// The agency record store and the agency's text tables: effect numbers, the technology entries
// with a research completed, friend records, and the table readers' handling of bad lines.
#include "store/AgencyStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ArchiveFixture.h"
#include "system/RuntimeLog.h"
#include "store/DodozStarMgr.h"

namespace {

TEST(AgencyStore, EffectNumbers) {
    struct Case {
        const char* text;
        int32_t n, number;
    };
    const Case cases[] = {
        {"货架容量+10%", 0, 10},
        {"每次签售获得5星币,额外12星币", 1, 12},
        {"每次签售获得5星币,额外12星币", 2, 0},  // fewer numbers
        {"10%折扣", 0, 0},                     // begins with a digit
        {"", 0, 0},
        {"满意度+99999999999", 0, 2147483647},
    };
    for (const Case& c : cases) EXPECT_EQ(EffectTextNumber(c.text, c.n), c.number) << c.text << " " << c.n;

    CAgencyStore store;
    EXPECT_EQ(store.GetEffectNumber(5, 0), 0);  // no technology
    store.AddTechEntry(std::nullopt, 0, "a+1");
    store.AddTechEntry("容量+20%", 1, std::nullopt);
    EXPECT_EQ(store.GetEffectNumber(0, 0), 0);  // level 0: no current text
    EXPECT_EQ(store.GetEffectNumber(1, 0), 20);
}

TEST(AgencyStore, TechnologyEntriesAndResearch) {
    const AgencyTechTable table = agency_tables::ParseTechnologyEffect(
        "2 orphan\n1 a+1\n2 a+2\n3 a+3\n1 b+5\n2 b+10\n1 c+7\n");
    ASSERT_EQ(table.size(), 3u);  // the line before any 1 joins nothing
    EXPECT_EQ(table[0].size(), 3u);

    CAgencyStore store;
    store.FillTechEntries(table, {1, 2, 0});
    struct Entry {
        const char* current;
        int32_t position;
        const char* next;
    };
    auto check = [&](const std::vector<Entry>& expected) {
        ASSERT_EQ(store.GetTechCount(), expected.size());
        for (size_t t = 0; t < expected.size(); ++t) {
            const auto& current = *store.GetCurrentEffect(t);
            EXPECT_EQ(current ? *current : std::string("-"), expected[t].current) << t;
            EXPECT_EQ(store.GetTechEntry(t)->nextPosition, expected[t].position) << t;
            const auto& next = store.GetTechEntry(t)->nextText;
            EXPECT_EQ(next ? *next : std::string("-"), expected[t].next) << t;
        }
    };
    // b is complete: no next text, its position is its last level's.
    check({{"a+1", 1, "a+2"}, {"b+10", 4, "-"}, {"-", 5, "c+7"}});

    store.SetShown(std::make_unique<AgencyRecord>());
    store.GetShown()->researching = 1;
    EXPECT_EQ(store.CompleteResearch(table), 0);
    EXPECT_EQ(store.GetShown()->researching, 0);
    store.GetShown()->researching = 3;
    EXPECT_EQ(store.CompleteResearch(table), 2);
    check({{"a+2", 2, "a+3"}, {"b+10", 4, "-"}, {"c+7", 5, "-"}});
    store.GetShown()->researching = 9;  // past the table
    EXPECT_EQ(store.CompleteResearch(table), -1);

    AgencyRecord friendA;
    std::strcpy(friendA.name, "友");
    friendA.level = 3;
    store.AddFriendRecord(friendA);
    friendA.level = 9;
    store.AddFriendRecord(friendA);  // the first stays
    store.Clear();
    EXPECT_EQ(store.GetShown(), nullptr);
    EXPECT_EQ(store.GetTechCount(), 0u);
    AgencyRecord found;
    ASSERT_TRUE(store.FindFriendRecord("友", found));
    EXPECT_EQ(found.level, 3);
    EXPECT_FALSE(store.FindFriendRecord("无", found));
}

size_t CountOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) ++n;
    return n;
}

// The tables as the agency screen reads them from "Datas.bin": a missing file is skipped, a line
// that is too long or short of columns is skipped with a log entry.
TEST(AgencyTables, BadLinesAreSkippedWithALogEntry) {
    const std::string longLine = "1 2 3 4 5 " + std::string(260, '6');
    ArchiveFixture game({{"CompanyInfo.txt", "1 10 20 30 40 50\r\n" + longLine + "\n1 2 3\n\n2 x 1 1 1 1\n3 30 5 1 4 99"},
                         {"MingXingExpLst.txt", "1    100\n2 200\n2 250\nbad\n"},
                         {"DianPuExpLst.txt", "1    10  2\t3  4\n2 20 1\n"}});
    game.Start();
    CDodozStarMgr stars;
    std::string name;
    {
        CRuntimeLog log;
        log.MainWriter()->m_nLevel = 1;  // warnings too
        stars.SetCustomerName(0, "旧");
        const std::vector<CompanyRow> rows = agency_tables::LoadScreenTables(stars);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1].columns[1], 30);
        EXPECT_EQ(rows[1].columns[5], 99);
        EXPECT_EQ(stars.GetLevelRowCount(), 1);
        EXPECT_EQ(stars.GetLevelValue3(1), 2);
        ASSERT_TRUE(stars.GetCustomerName(0, name));  // CustomerName.txt is missing: kept
        EXPECT_EQ(name, "旧");
        EXPECT_TRUE(agency_tables::LoadTechnologyEffect().empty());
        // Read again on the next entry, the level rows do not pile up.
        agency_tables::LoadScreenTables(stars);
        EXPECT_EQ(stars.GetLevelRowCount(), 1);
    }
    // The entries are in the file once the log is closed.
    const std::string written = game.ReadFile("DefaultLog.xml");
    EXPECT_EQ(CountOf(written, "line skipped"), 2u * (3u + 1u + 1u)) << written;

    agency_tables::ReadCustomerNames("0    张三\n1 李四\nx 王五\n", stars);
    ASSERT_TRUE(stars.GetCustomerName(1, name));
    EXPECT_EQ(name, "李四");
    EXPECT_FALSE(stars.GetCustomerName(2, name));
}

}  // namespace
