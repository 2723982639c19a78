#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DemoDress.h"
#include "DemoWardrobe.h"
#include "platform/net/Msg.h"
#include "scene/DressTable.h"

namespace {

ItemBagRecord WardrobeRow(int16_t slot, int32_t itemId, bool worn) {
    ItemBagRecord record;
    record.slot = slot;
    record.itemId = static_cast<uint32_t>(itemId);
    record.valueF = worn ? 1 : 0;
    return record;
}

// A man's worn hair and coat, the shop coat and trousers in the wardrobe, and a loudspeaker of slot 4.
std::vector<ItemBagRecord> WardrobeBag() {
    const int32_t first = demo_dress::MAN_CLOTHES_FIRST;
    return {WardrobeRow(-1, first, true), WardrobeRow(-1, first + 1, true), WardrobeRow(-1, demo_dress::MAN_COAT, false),
            WardrobeRow(-1, demo_dress::MAN_PANT, false), WardrobeRow(4, 100000, false)};
}

plat::CMsg WardrobeAsk(uint16_t id, uint32_t value) {
    plat::CMsg msg(id);
    msg << value;
    msg.Clear();
    return msg;
}

bool WardrobeWornIn(const CDemoWardrobe& wardrobe, int32_t itemId) {
    for (const ItemBagRecord& record : wardrobe.Bag())
        if (static_cast<int32_t>(record.itemId) == itemId) return record.valueF != 0;
    ADD_FAILURE() << itemId << " is not in the bag";
    return false;
}

}  // namespace

// The shop coat replaces the worn coat and nothing else; the answer is the bag's use answer of one
// record; the same double-click again takes it off; the player record follows both.
TEST(DemoWardrobe, WearingReplacesThePartsItemAndTheRecordFollows) {
    const int32_t hair = demo_dress::MAN_CLOTHES_FIRST, coat = hair + 1;
    CDemoWardrobe wardrobe(WardrobeBag());
    plat::CMsg ask = WardrobeAsk(7002, demo_dress::MAN_COAT);
    std::vector<plat::CMsg> out;
    ASSERT_TRUE(wardrobe.Wear(ask, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].GetID(), 7003);
    int32_t result = -1;
    uint32_t records = 0, itemId = 0;
    uint16_t slot = 0, count = 0, level = 0;
    std::string term, name;
    uint8_t inUse = 0;
    out[0].Clear();
    out[0] >> result >> records >> slot >> itemId >> count >> term >> name >> level >> inUse;
    EXPECT_FALSE(out[0].IsBad());
    EXPECT_EQ(out[0].GetRemaining(), 0u);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(records, 1u);
    EXPECT_EQ(slot, 0xFFFF);
    EXPECT_EQ(itemId, static_cast<uint32_t>(demo_dress::MAN_COAT));
    EXPECT_EQ(inUse, 1);
    EXPECT_TRUE(WardrobeWornIn(wardrobe, demo_dress::MAN_COAT));
    EXPECT_FALSE(WardrobeWornIn(wardrobe, coat));
    EXPECT_TRUE(WardrobeWornIn(wardrobe, hair));
    EXPECT_FALSE(WardrobeWornIn(wardrobe, demo_dress::MAN_PANT));
    // Items the wardrobe does not hold (the effect wings) stay worn.
    EXPECT_EQ(wardrobe.WornAfter({hair, coat, demo_dress::MAN_EFFECT_WINGS}),
              (std::vector<int32_t>{hair, demo_dress::MAN_EFFECT_WINGS, demo_dress::MAN_COAT}));

    plat::CMsg again = WardrobeAsk(7002, demo_dress::MAN_COAT);
    out.clear();
    ASSERT_TRUE(wardrobe.Wear(again, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(WardrobeWornIn(wardrobe, demo_dress::MAN_COAT));
    EXPECT_EQ(wardrobe.WornAfter({hair, coat}), std::vector<int32_t>{hair});
    EXPECT_EQ(wardrobe.LastAction(), "clothes taken off: " + std::to_string(demo_dress::MAN_COAT));
}

// Requests that are not a wear of a wardrobe item are left, unread, to the bag's item uses.
TEST(DemoWardrobe, OtherRequestsAreLeftToTheItemUses) {
    struct Case {
        const char* what;
        uint16_t id;
        uint32_t value;
        bool extraByte;
    };
    const Case cases[] = {
        {"a function item", 7002, 100000, false},
        {"an item not in the bag", 7002, 123, false},
        {"a deletion of a clothes item", 7019, static_cast<uint32_t>(demo_dress::MAN_COAT), false},
        {"a wear with a byte too many", 7002, static_cast<uint32_t>(demo_dress::MAN_COAT), true},
    };
    for (const Case& c : cases) {
        CDemoWardrobe wardrobe(WardrobeBag());
        plat::CMsg msg(c.id);
        msg << c.value;
        if (c.extraByte) msg << uint8_t{1};
        msg.Clear();
        std::vector<plat::CMsg> out;
        EXPECT_FALSE(wardrobe.Wear(msg, out)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        EXPECT_FALSE(WardrobeWornIn(wardrobe, demo_dress::MAN_COAT)) << c.what;
        // The next reader finds the request from its start.
        uint32_t value = 0;
        msg >> value;
        EXPECT_EQ(value, c.value) << c.what;
    }
    plat::CMsg empty(7002);
    std::vector<plat::CMsg> out;
    EXPECT_FALSE(CDemoWardrobe(WardrobeBag()).Wear(empty, out));
}

// The parts the demo server swaps are the ones the client's dress table gives the same items.
TEST(DemoWardrobe, PartsAgreeWithTheDemoDressTable) {
    const std::map<int32_t, std::string> rows = DemoDressRowsById();
    std::vector<int32_t> clothes = {demo_dress::MAN_COAT,   demo_dress::MAN_PANT,   demo_dress::MAN_HAIR,
                                    demo_dress::MAN_SHOES,  demo_dress::WOMAN_COAT, demo_dress::WOMAN_PANT,
                                    demo_dress::WOMAN_HAIR, demo_dress::WOMAN_SHOES};
    for (int32_t k = 0; k < 5; ++k) {
        clothes.push_back(demo_dress::MAN_CLOTHES_FIRST + k);
        clothes.push_back(demo_dress::WOMAN_CLOTHES_FIRST + k);
    }
    for (int32_t id : clothes) {
        const auto row = rows.find(id);
        ASSERT_NE(row, rows.end()) << id;
        EXPECT_EQ(CDemoWardrobe::PartOf(static_cast<uint32_t>(id)), MakeItemRecord(id, row->second).slot % 100) << id;
    }
    EXPECT_EQ(CDemoWardrobe::PartOf(100000), -1);
}
