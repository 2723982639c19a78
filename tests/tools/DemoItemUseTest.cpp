#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoItemBag.h"
#include "DemoItemUse.h"
#include "platform/net/Msg.h"

namespace {

std::vector<plat::CMsg> DemoUseAsk(CDemoItemUse& uses, uint16_t id, uint32_t value, std::string* problem = nullptr) {
    plat::CMsg msg(id);
    msg << value;
    msg.Clear();
    std::vector<plat::CMsg> out;
    std::string why;
    const bool answered = uses.Handle(msg, out, why);
    if (problem) *problem = why;
    EXPECT_EQ(answered, why.empty());
    return out;
}

TEST(DemoItemUse, UsesDeletionsAndBagSpaceAnswerWithTheClientsLayouts) {
    CDemoItemUse uses;
    const uint32_t held = DemoBagItems().front().itemId;

    auto used = DemoUseAsk(uses, 7002, held);
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0].GetID(), 7003);
    int32_t result = -1;
    uint32_t records = 0, itemId = 0;
    uint16_t slot = 0, count = 0, level = 0;
    std::string term, name;
    uint8_t inUse = 0;
    used[0].Clear();
    used[0] >> result >> records >> slot >> itemId >> count >> term >> name >> level >> inUse;
    EXPECT_FALSE(used[0].IsBad());
    EXPECT_EQ(used[0].GetRemaining(), 0u);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(records, 1u);
    EXPECT_EQ(itemId, held);
    EXPECT_EQ(inUse, 1);

    auto unknown = DemoUseAsk(uses, 7002, 123);
    unknown[0].Clear();
    unknown[0] >> result;
    EXPECT_EQ(result, -3);

    for (const auto& [item, answer] : {std::pair{held, 0}, {123u, 1}}) {
        auto deleted = DemoUseAsk(uses, 7019, item);
        ASSERT_EQ(deleted.size(), 1u);
        EXPECT_EQ(deleted[0].GetID(), 7020);
        uint8_t code = 9;
        deleted[0].Clear();
        deleted[0] >> code;
        EXPECT_EQ(code, answer) << item;
    }

    // One purchase fits, the next finds the bag full.
    uint32_t kind = 0, cost = 0, size = 0;
    auto bought = DemoUseAsk(uses, 7008, 400);
    bought[0].Clear();
    bought[0] >> kind >> result >> cost >> size;
    EXPECT_EQ(bought[0].GetRemaining(), 0u);
    EXPECT_EQ(kind, 400u);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(cost, CDemoItemUse::kSpaceCost);
    EXPECT_EQ(size, CDemoItemUse::kMaxCapacity);
    auto full = DemoUseAsk(uses, 7008, 400);
    full[0].Clear();
    full[0] >> kind >> result;
    EXPECT_EQ(result, 1);
    EXPECT_EQ(full[0].GetRemaining(), 0u);

    std::string problem;
    EXPECT_TRUE(DemoUseAsk(uses, 7008, 7, &problem).empty());
    EXPECT_FALSE(problem.empty());
}

}  // namespace
