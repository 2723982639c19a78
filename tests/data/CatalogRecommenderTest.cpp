// The catalogue's own recommendations: for a tried item, the newest shop clothes of the wearer for
// the other parts of the body, one a part, up to the count asked; and, through the client the
// running program makes, what the shop's row receives.
#include "data/CatalogRecommender.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CatalogFixture.h"

namespace {

class CatalogRecommenderTest : public ::testing::Test {
protected:
    CatalogRecommenderTest() {
        // Men's coats 10, 11; men's trousers 20, 21; men's shoes 30; women's trousers 40; a hat of
        // both (mask code 57 is men's); a function item.
        for (uint32_t id : {10u, 11u}) tables.dress[id] = 2;
        for (uint32_t id : {20u, 21u}) tables.dress[id] = 3;
        tables.dress[30] = 5;
        tables.dress[40] = 103;
        catalog.Feed({{.recordId = 1, .itemId = 10, .name = "外套", .currency = 1},
                      {.recordId = 2, .itemId = 11, .name = "新外套", .currency = 1},
                      {.recordId = 3, .itemId = 20, .name = "最新%旧裤", .currency = 1},
                      {.recordId = 4, .itemId = 21, .name = "裤子", .currency = 0},
                      {.recordId = 5, .itemId = 30, .name = "鞋", .currency = 1},
                      {.recordId = 6, .itemId = 40, .name = "女裤", .currency = 1},
                      {.recordId = 7, .itemId = 100000, .name = "喇叭", .currency = 1, .count = 10}});
    }
    std::string Ask(int32_t flag, const std::string& text, int32_t count = 6) {
        std::string answer = "stale";
        recommender.Recommend(flag, text, count, answer);
        return answer;
    }

    FakeCatalogTables tables;
    RecordingCatalog catalog;
    CCatalogRecommender recommender;
};

TEST_F(CatalogRecommenderTest, OtherPartsOfTheSameWearerNewestFirst) {
    struct Case {
        int32_t flag;
        const char* tried;
        int32_t count;
        const char* answer;
    } cases[] = {
        {1, "10", 6, "20 30"},     // the new trousers before the higher id; no second coat
        {1, "20", 6, "30 11"},     // its own part is skipped; of the coats the higher id
        {1, "10", 1, "20"},        // no more than asked
        {0, "10", 6, "40"},        // a woman is offered women's clothes
        {1, "10x", 6, ""},         // not a number: nothing
        {1, "", 6, ""},
        {1, "10", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Ask(c.flag, c.tried, c.count), c.answer) << c.flag << " " << c.tried;
}

TEST_F(CatalogRecommenderTest, TheClientHandsTheIdsOn) {
    CRecommendClient client(std::make_unique<CCatalogRecommender>());
    client.QvRecommendInit();
    client.StartLogIn();
    client.Exit();  // the login thread has finished
    std::vector<int32_t> ids;
    EXPECT_EQ(client.Recommend("10", 3, 1, ids), 0);
    EXPECT_EQ(ids, (std::vector<int32_t>{20, 30}));
}

}  // namespace
