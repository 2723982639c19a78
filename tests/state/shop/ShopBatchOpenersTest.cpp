// The mall's openers of the batch, on-sale and pack gift dialogs as the player reaches them: the
// bag button gathers records and "gouwuche" opens the shopping bag on them, whose purchase takes
// only the bought records out of the mall's bag; an item on sale opens the on-sale dialog; a
// package's gift button opens the pack gift dialog.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ShopDlgLayouts.h"
#include "ShopFixture.h"
#include "dialog/shop/ShopPackDlg.h"
#include "dialog/shop/ShopRowsDlg.h"

namespace {

std::vector<std::pair<std::string, std::string>> BatchOpenerLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts = ShopDlgLayouts();
    layouts.push_back(ShopScreenLayout());
    return layouts;
}

class ShopBatchOpenersTest : public ShopSessionTest {
protected:
    ShopBatchOpenersTest() : ShopSessionTest(BatchOpenerLayouts()) {
        for (uint32_t i = 0; i < 3; ++i) tables.dress[3100 + i] = 2;
    }
    // The cell (1 to 8) whose name label shows `name`; 0 when none does.
    static int CellOf(const std::string& name) {
        for (int n = 1; n <= 8; ++n)
            if (Text("namenormal_" + std::to_string(n)) == name) return n;
        return 0;
    }
};

TEST_F(ShopBatchOpenersTest, TheBagButtonsFeedTheShoppingBagAndAnItemOnSaleOpensItsDialog) {
    AddOwnMan("星光", 1000);
    std::vector<CatalogRow> rows;
    for (uint32_t i = 0; i < 3; ++i)
        rows.push_back({.recordId = 100 + i, .itemId = 3100 + i, .name = "上衣" + std::to_string(i), .currency = 1,
                        .price = static_cast<int32_t>(300 + i), .percent = static_cast<uint8_t>(i == 0 ? 80 : 100)});
    catalog.Feed(rows);
    EnterState(CStateShop::STATE_ID);
    Click("Shop_1");
    for (int i = 0; i < 6; ++i) ui.Frames(26);
    const int first = CellOf("上衣1"), second = CellOf("上衣2"), onSale = CellOf("上衣0");
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    ASSERT_NE(onSale, 0);
    Click("shoppingbag_" + std::to_string(first));
    Click("shoppingbag_" + std::to_string(second));
    ASSERT_EQ(Shop()->GetBagItems(), (std::vector<uint32_t>{101, 102}));

    Click("gouwuche");
    auto* bag = dynamic_cast<CShoppingBagDlg*>(Shop()->GetDialog(CStateShop::SLOT_BAG));
    ASSERT_NE(bag, nullptr);
    ASSERT_TRUE(RunUntil([&] { return bag->IsOpened(); }, 60));
    ASSERT_EQ(bag->GetRows().size(), 2u);
    EXPECT_EQ(Text("ItemName0"), "上衣1");
    // The demo terms were never sent here: no discount, a threshold of 0 applies a rate of 0.
    Click("select0");  // 上衣1 stays in the bag
    peer.Expect(CShopRowsDlg::MSG_BUY_MULTI_REQ).U32(1).U32(102);
    Click("ok");
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    peer.Expect(CShopDlg::MSG_BALANCE_REQ);
    plat::CMsg bought(CShopRowsDlg::MSG_BUY_MULTI_ACK);
    bought << int32_t{0} << uint32_t{0};
    bought.Clear();
    Shop()->OnMessage(bought);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(ui.TakeBoxText(), "购买成功 请去我的小屋查收");
    ASSERT_TRUE(RunUntil([&] { return Shop()->GetDialog(CStateShop::SLOT_BAG) == nullptr; }, 60));
    EXPECT_EQ(Shop()->GetBagItems(), std::vector<uint32_t>{101});

    // A gift opened before prices at full; the on-sale dialog that the buy button opens next does not.
    Click("presentnormal_" + std::to_string(first));
    ASSERT_NE(Shop()->GetDialog(CStateShop::SLOT_GIFT), nullptr);
    ASSERT_TRUE(RunUntil([&] { return Shop()->GetDialog(CStateShop::SLOT_GIFT)->IsOpened(); }, 60));
    Click("close");
    ASSERT_TRUE(RunUntil([&] { return Shop()->GetDialog(CStateShop::SLOT_GIFT) == nullptr; }, 60));
    ASSERT_EQ(ShopGiftMode(), 1);
    Click("buynormal_" + std::to_string(onSale));
    auto* onsale = dynamic_cast<CShopOnsaleDlg*>(Shop()->GetDialog(CStateShop::SLOT_ONSALE));
    ASSERT_NE(onsale, nullptr);
    EXPECT_EQ(ShopGiftMode(), 0);
    ASSERT_TRUE(RunUntil([&] { return onsale->IsOpened(); }, 60));
    EXPECT_EQ(Text("ItemName"), "上衣0");
    // The price before the sale beside the price now.
    EXPECT_EQ(Text("CurPrice"), "永久  300M");
    EXPECT_EQ(Text("NormalPrice"), "永久  375M");
    EXPECT_EQ(Shop()->GetDialog(CStateShop::SLOT_BUY), nullptr);
}

TEST_F(ShopBatchOpenersTest, APackagesGiftButtonOpensThePackGiftDialogOnItsSet) {
    CPlayerInfo own;
    std::snprintf(own.name, sizeof own.name, "%s", "星光");
    own.gender = 1;
    own.mCoins = 2000;
    CPlayerMgr::Instance()->AddPlayer(own, true, true);
    CatalogSet pack;
    pack.setId = 600001;
    pack.pieces[0] = {100000, 5, -1};
    pack.pieces[1] = {100002, 3, -1};
    catalog.Feed({{.recordId = 700, .itemId = 600001, .name = "演示礼包", .currency = 1, .price = 1500}}, {pack});
    EnterState(CStateShop::STATE_ID);
    Click("Shop_0");
    Click("package");
    for (int i = 0; i < 6; ++i) ui.Frames(26);
    ShopGiftMode() = 0;
    Click("presentnormal_1");
    auto* gift = dynamic_cast<CShopPackGiftDlg*>(Shop()->GetDialog(CStateShop::SLOT_PACK_GIFT));
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->GetSet().itemId, 600001u);
    EXPECT_EQ(ShopGiftMode(), 1);
    EXPECT_EQ(Shop()->GetDialog(CStateShop::SLOT_GIFT), nullptr);
    EXPECT_FALSE(ui.CanClick("presentnormal_1"));  // the dialog holds the mall's screen
    ASSERT_TRUE(RunUntil([&] { return gift->IsOpened(); }, 60));
    EXPECT_EQ(Text("ItemName"), "演示礼包");
    EXPECT_EQ(Text("num_1"), "x 5");
    EXPECT_EQ(Text("num_2"), "x 3");
    // Gift mode lists the full price; the giver pays it.
    EXPECT_EQ(Text("CurPrice"), "永久  1500M");
    EXPECT_EQ(Text("M_count"), "500 M");

    // Its answer reaches it through the mall; a success closes it.
    ASSERT_TRUE(ui.Type("PlayerName", "阿甲"));
    peer.Expect(CShopDlg::MSG_GIFT_REQ).AndMore();
    Click("ok");
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    peer.Expect(CShopDlg::MSG_BALANCE_REQ);
    plat::CMsg given(CShopDlg::MSG_GIFT_ACK);
    given << int32_t{0} << uint32_t{0};
    given.Clear();
    Shop()->OnMessage(given);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(ui.TakeBoxText(), "赠送成功!\n恭喜您与该好友的亲密度增加1点！");
    ASSERT_TRUE(RunUntil([&] { return Shop()->GetDialog(CStateShop::SLOT_PACK_GIFT) == nullptr; }, 60));
    // The buy button of the same package opens the pack dialog at the working discount again.
    ASSERT_EQ(ShopGiftMode(), 1);
    Click("buynormal_1");
    ASSERT_NE(Shop()->GetDialog(CStateShop::SLOT_PACK), nullptr);
    EXPECT_EQ(ShopGiftMode(), 0);
    ShopGiftMode() = 0;
}

}  // namespace
