// The demo love house's partner item effect (--cohabit-pack): it follows the partner's outfit on
// the house's first VIP state request, once, and only when asked for; the frames it names are in
// the demo's item pictures.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "DemoActors.h"
#include "DemoCohabitHouse.h"
#include "DemoDialogPictures.h"
#include "ItemDisplay.h"

namespace {

TEST(DemoCohabitPack, ThePartnersItemEffectFollowsItsFirstOutfitWhenAsked) {
    for (const bool pack : {false, true}) {
        SCOPED_TRACE(pack);
        CDemoCohabitHouse house;
        house.PlayPartnerPack(pack);
        std::vector<plat::CMsg> first, second;
        std::string problem;
        plat::CMsg ask(17012), again(17012);
        ASSERT_TRUE(house.Handle(ask, "demo", first, problem)) << problem;
        ASSERT_TRUE(house.Handle(again, "demo", second, problem)) << problem;
        EXPECT_TRUE(second.empty());
        ASSERT_EQ(first.size(), pack ? 2u : 1u);
        EXPECT_EQ(first[0].GetID(), 13057);
        if (!pack) continue;
        plat::CMsg& effect = first[1];
        EXPECT_EQ(effect.GetID(), 14006);
        effect.Clear();
        uint8_t seat = 0, on = 0;
        uint32_t item = 0;
        effect >> seat >> on >> item;
        EXPECT_FALSE(effect.IsBad());
        EXPECT_EQ(effect.GetRemaining(), 0u);
        EXPECT_EQ(seat, 1);
        EXPECT_EQ(on, 1);
        EXPECT_EQ(item, CDemoCohabitHouse::PACK_ITEM);
        // Every frame the house asks for is in the demo's item pictures.
        uint32_t interval = 0;
        const int frames = GetItemEffectRepeat(item, interval);
        EXPECT_EQ(frames, 6);
        const DemoPicSetPart set = DemoDialogPictures("item2d_pack\\", 1);
        std::set<std::string> animations;
        for (const PicSetAnimation& animation : set.animations) animations.insert(animation.name);
        for (int k = 0; k < frames; ++k) {
            const std::string name = "item2d_pack\\" + std::to_string(item) + "_" + std::to_string(k) + ".an";
            EXPECT_TRUE(animations.count(name)) << name;
        }
    }
}

}  // namespace
