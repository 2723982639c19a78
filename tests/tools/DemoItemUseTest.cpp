#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AvatarWriter.h"
#include "DemoDialogPictures.h"
#include "DemoDress.h"
#include "DemoItemBag.h"
#include "DemoItemUse.h"
#include "dialog/bag/ItemBagLists.h"
#include "platform/net/Msg.h"
#include "scene/DressTable.h"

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

// The demo bag follows the uses: an item put in use is taken off by its next use, the anti-kick
// card's first take-off brings the server's unasked offer, and only the offered slot is bought.
TEST(DemoItemUse, TheBagFollowsUsesDeletionsAndTheOfferedSale) {
    CDemoItemUse uses;
    auto inUse = [&uses](uint32_t item) {
        for (const ItemBagRecord& record : uses.Bag())
            if (record.itemId == item) return static_cast<int>(record.valueF);
        return -1;  // gone
    };
    const uint32_t sticker = 202001;
    ASSERT_EQ(inUse(sticker), 0);
    ASSERT_EQ(inUse(kDemoAntiKickCard), 1);
    EXPECT_EQ(DemoUseAsk(uses, 7002, sticker).size(), 1u);
    EXPECT_EQ(inUse(sticker), 1);
    EXPECT_EQ(DemoUseAsk(uses, 7002, sticker).size(), 1u);
    EXPECT_EQ(inUse(sticker), 0);

    auto offered = DemoUseAsk(uses, 7002, kDemoAntiKickCard);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(inUse(kDemoAntiKickCard), 0);
    EXPECT_EQ(offered[1].GetID(), 5007);
    int32_t result = -1;
    std::string name;
    uint32_t price = 0;
    offered[1].Clear();
    offered[1] >> result >> name >> price;
    EXPECT_EQ(offered[1].GetRemaining(), 0u);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(name, "防踢卡");
    EXPECT_EQ(price, CDemoItemUse::kSalePrice);
    // Put on and taken off again: no second offer.
    DemoUseAsk(uses, 7002, kDemoAntiKickCard);
    EXPECT_EQ(DemoUseAsk(uses, 7002, kDemoAntiKickCard).size(), 1u);

    auto sell = [&uses](uint16_t slot) {
        plat::CMsg msg(5004);
        msg << slot;
        msg.Clear();
        std::vector<plat::CMsg> out;
        std::string problem;
        EXPECT_TRUE(uses.Handle(msg, out, problem)) << problem;
        uint16_t answered = 0;
        uint32_t code = 9;
        if (out.size() == 1) {
            out[0].Clear();
            out[0] >> answered >> code;
            EXPECT_EQ(answered, slot);
        }
        return code;
    };
    uint16_t cardSlot = 0, stickerSlot = 0;
    for (const ItemBagRecord& record : uses.Bag()) {
        if (record.itemId == kDemoAntiKickCard) cardSlot = static_cast<uint16_t>(record.slot);
        if (record.itemId == sticker) stickerSlot = static_cast<uint16_t>(record.slot);
    }
    EXPECT_EQ(sell(stickerSlot), 1u);  // not offered
    EXPECT_EQ(inUse(sticker), 0);
    EXPECT_EQ(sell(cardSlot), 0u);
    EXPECT_EQ(inUse(kDemoAntiKickCard), -1);
    EXPECT_EQ(uses.CoinsSpent(), -static_cast<int32_t>(CDemoItemUse::kSalePrice));
    EXPECT_EQ(sell(cardSlot), 1u);  // sold once

    DemoUseAsk(uses, 7019, sticker);
    EXPECT_EQ(inUse(sticker), -1);
}

// The bag's items keep their slots apart: a use answer for an item of a motion- or personal-card
// slot turns the client's in-use panel to the card lists, and the radar's cell would be gone.
TEST(DemoItemBag, ItemsTakeUniqueSlotsOutsideTheCardSlots) {
    std::set<int16_t> slots;
    for (const ItemBagRecord& item : DemoBagItems()) {
        const auto slot = static_cast<uint16_t>(item.slot);
        EXPECT_FALSE(item_bag::IsMotionCardSlot(slot) || item_bag::IsPersonalCardSlot(slot)) << item.itemId << " " << slot;
        EXPECT_TRUE(slots.insert(item.slot).second) << item.itemId << " " << slot;
    }
}

// The item views show the bag's items from 100000 to 499999 by the picture their dress row names:
// each has a row and the demo's "Item2D_Pack\\" set has its picture. The made-up face of the
// try-on has its mesh and its five own textures in the avatar pack.
TEST(DemoItemBag, EveryItemHasItsPictureAndTheMadeUpFaceItsTextures) {
    const std::map<int32_t, std::string> dress = DemoDressRowsById();
    const DemoPicSetPart set = DemoDialogPictures("item2d_pack\\", 1);
    std::set<std::string> animations;
    for (const PicSetAnimation& animation : set.animations) animations.insert(animation.name);
    size_t pictured = 0;
    for (const ItemBagRecord& item : DemoBagItems()) {
        if (item.itemId < 100000 || item.itemId > 499999 || (item.itemId >= 100986 && item.itemId <= 100998)) continue;
        const auto row = dress.find(static_cast<int32_t>(item.itemId));
        ASSERT_NE(row, dress.end()) << item.itemId;
        std::string picture = "item2d_pack\\" + MakeItemRecord(row->first, row->second).viewModel;
        std::transform(picture.begin(), picture.end(), picture.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        EXPECT_TRUE(animations.count(picture)) << picture;
        ++pictured;
    }
    EXPECT_GE(pictured, 20u);

    const auto face = dress.find(demo_dress::MAN_MADE_UP_FACE);
    ASSERT_NE(face, dress.end());
    const ItemRecord record = MakeItemRecord(face->first, face->second);
    EXPECT_EQ(record.slot, 6);
    ASSERT_EQ(record.hasVariants, 1);
    std::set<std::string> pack;
    for (const auto& [name, bytes] : AvatarPackFiles()) pack.insert(name);
    EXPECT_TRUE(pack.count("Avatar\\" + record.model)) << record.model;
    for (const std::string& texture : record.variantTextures) EXPECT_TRUE(pack.count("Avatar\\" + texture)) << texture;
}

}  // namespace
