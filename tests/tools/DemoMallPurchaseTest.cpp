// The demo server's mall purchases read the way the client reads them: prices from the demo's own
// catalogue, coins and bag kept per session, one refusal when coins are short, the gift and bill
// answers, and the crafting stones' 5002 still answered by the crafting module.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "DemoSession.h"
#include "DemoShop.h"
#include "DemoWorld.h"
#include "data/PlayerInfo.h"
#include "dialog/shop/ShopPurchaseRules.h"

namespace {

using plat::CMsg;

class DemoMallSession : public ::testing::Test {
protected:
    DemoMallSession()
        : session(1, world, accounts, "pw", [] { return 5u; }, [this](const std::string& line) { lines.push_back(line); }) {
        CMsg login(1000);
        login << std::string("eve") << std::string("pw") << uint16_t{10} << uint16_t{225} << uint8_t{0};
        session.Handle(login);
        CMsg enter(1004);
        enter << uint16_t{0} << uint16_t{0};
        session.Handle(enter);
    }

    std::vector<CMsg> Ask(CMsg msg) { return session.Handle(msg); }

    // The cheapest row in `currency` (or the dearest).
    const CatalogRow& RowOf(uint8_t currency, bool cheapest) const {
        const CatalogRow* found = nullptr;
        for (const CatalogRow& row : world.catalogRows)
            if (row.currency == currency && row.price > 0 &&
                (!found || (cheapest ? row.price < found->price : row.price > found->price)))
                found = &row;
        if (!found) throw std::runtime_error("no such catalogue row");
        return *found;
    }

    struct BuyAnswer {
        bool read = false;
        int32_t result = 99;
        uint32_t fame = 0, wear = 0;
    };
    // 5003 as the buy dialog reads it: the result, and on success the fame and the item to wear.
    BuyAnswer Buy(CMsg request) {
        std::vector<CMsg> answers = Ask(request);
        BuyAnswer answer;
        if (answers.size() != 1 || answers[0].GetID() != 5003) return answer;
        CMsg& msg = answers[0];
        msg >> answer.result;
        if (answer.result == 0) msg >> answer.fame >> answer.wear;
        answer.read = !msg.IsBad() && msg.GetRemaining() == 0;
        return answer;
    }
    static CMsg PlainBuy(uint32_t goods) { return CMsg(5002) << goods << uint8_t{0} << uint8_t{0} << uint32_t{0}; }

    // 2087 as the hall reads it onto the own player; false when no answer came.
    bool Balances(CPlayerInfo& player) {
        std::vector<CMsg> answers = Ask(CMsg(2086));
        if (answers.size() != 1 || answers[0].GetID() != 2087) return false;
        uint32_t values[5] = {};
        for (uint32_t& value : values) answers[0] >> value;
        if (answers[0].IsBad() || answers[0].GetRemaining() != 0) return false;
        player.SetBalances({values[0], values[1], values[2], values[3]});
        return true;
    }

    // A one-result answer (5009's fame read on success); INT32_MIN when missing or malformed.
    int32_t Result(CMsg request, uint16_t id, uint32_t* fame = nullptr) {
        std::vector<CMsg> answers = Ask(request);
        if (answers.size() != 1 || answers[0].GetID() != id) return INT32_MIN;
        int32_t result = 0;
        uint32_t readFame = 0;
        answers[0] >> result;
        if (id == 5009 && result == 0) answers[0] >> readFame;
        if (answers[0].IsBad() || answers[0].GetRemaining() != 0) return INT32_MIN;
        if (fame) *fame = readFame;
        return result;
    }

    CDemoWorld world{3};
    CDemoAccounts accounts;
    std::vector<std::string> lines;
    CDemoSession session;
    const UserInfoFields own = world.OwnPlayer("eve");
};

TEST_F(DemoMallSession, PurchasesChargeTheCatalogueAndRefuseWhenCoinsAreShort) {
    CPlayerInfo player;
    // Nothing bought yet: the balance request stays unanswered as before.
    EXPECT_FALSE(Balances(player));

    const CatalogRow& coat = RowOf(1, true);
    BuyAnswer bought = Buy(PlainBuy(coat.recordId));
    ASSERT_TRUE(bought.read);
    EXPECT_EQ(bought.result, 0);
    EXPECT_EQ(bought.wear, coat.itemId);
    EXPECT_NE(shop_buy::FameLine(bought.fame), "");
    ASSERT_TRUE(Balances(player));
    EXPECT_EQ(player.mCoins, own.mCoins - coat.price);
    EXPECT_EQ(player.gCoins, own.gCoins);

    // A G row (refused when dearer than the G coins), then one the M coins left do not cover:
    // one refusal, the coins untouched.
    const CatalogRow& gRow = RowOf(0, true);
    const bool gCovered = gRow.price <= own.gCoins;
    ASSERT_EQ(Buy(PlainBuy(gRow.recordId)).result, gCovered ? 0 : -3);
    const CatalogRow& dear = RowOf(1, false);
    ASSERT_GT(dear.price, own.mCoins);
    BuyAnswer refused = Buy(PlainBuy(dear.recordId));
    ASSERT_TRUE(refused.read);
    EXPECT_EQ(refused.result, -3);
    EXPECT_EQ(shop_buy::BuyRefusal(refused.result, false, 0).text, "G币/M币/积分不足 请检查");
    ASSERT_TRUE(Balances(player));
    EXPECT_EQ(player.mCoins, own.mCoins - coat.price);
    EXPECT_EQ(player.gCoins, own.gCoins - (gCovered ? gRow.price : 0));

    // Buying until the coins run out: the last one refused, the bag holds what was paid for.
    int purchases = gCovered ? 2 : 1;
    while (Buy(PlainBuy(coat.recordId)).result == 0) ++purchases;
    EXPECT_EQ(purchases, (gCovered ? 2 : 1) + (own.mCoins - coat.price) / coat.price);
    EXPECT_EQ(std::count(session.MallBag().begin(), session.MallBag().end(), coat.itemId), purchases - (gCovered ? 1 : 0));
}

TEST_F(DemoMallSession, VouchersPetNamesAndTheCraftingStonesTakeTheirOwnForms) {
    const CatalogRow& coat = RowOf(1, true);
    // The voucher form (three fields): 500 M off a voucher, never more vouchers than held.
    ASSERT_EQ(Buy(CMsg(5002) << coat.recordId << uint8_t{0} << uint8_t{3}).result, -1);
    ASSERT_EQ(Buy(CMsg(5002) << coat.recordId << uint8_t{1} << uint8_t{1}).result, 0);
    CPlayerInfo player;
    ASSERT_TRUE(Balances(player));
    EXPECT_EQ(player.mCoins, own.mCoins - std::max(0, coat.price - shop_buy::kVoucherValue));
    // With the H-coin word and a pet's name.
    EXPECT_EQ(Buy(CMsg(5002) << coat.recordId << uint8_t{0} << uint8_t{0} << uint32_t{1} << std::string("咪咪")).result, 0);
    // Goods outside the catalogue's record ids are the crafting stones'.
    BuyAnswer stone = Buy(PlainBuy(101183));
    ASSERT_TRUE(stone.read);
    EXPECT_EQ(stone.result, 0);
    EXPECT_EQ(stone.wear, 101183u);
    // A cut-short request is dropped whole.
    EXPECT_TRUE(Ask(CMsg(5002) << coat.recordId << uint8_t{0}).empty());
}

TEST_F(DemoMallSession, GiftsAndBillsReachKnownNamesOnly) {
    const std::string friendName = world.friends.front().name;
    const CatalogRow& coat = RowOf(1, true);
    auto gift = [&](const std::string& to, uint32_t goods) {
        return CMsg(5008) << to << std::string("礼物") << std::string("生日快乐") << goods << uint8_t{0};
    };
    uint32_t fame = 0;
    const int32_t sent = Result(gift(friendName, coat.recordId), 5009, &fame);
    ASSERT_EQ(sent, 0);
    EXPECT_NE(shop_buy::GiftAnswerText(sent, fame, false, 0).find("赠送成功"), std::string::npos);
    CPlayerInfo player;
    ASSERT_TRUE(Balances(player));
    EXPECT_EQ(player.mCoins, own.mCoins - coat.price);

    struct Case {
        std::string to;
        uint32_t goods;
        int32_t result;
        const char* text;
    } cases[] = {{"Nobody", coat.recordId, 1, "不能赠送异性服饰或者该昵称不存在，请检查后重新赠送"},
                 {friendName, RowOf(0, true).recordId, -6, "G币物品不能赠送"},
                 {friendName, RowOf(1, false).recordId, -3, "G币/M币/积分不足 请检查"},
                 {friendName, 99999, -1, "商品信息错误,请检查"}};
    for (const Case& c : cases) {
        const int32_t result = Result(gift(c.to, c.goods), 5009);
        EXPECT_EQ(result, c.result) << c.to << " " << c.goods;
        EXPECT_EQ(shop_buy::GiftAnswerText(result, 0, false, 0), c.text);
    }
    // The pet's gift has no gift byte.
    EXPECT_EQ(Result(CMsg(5008) << friendName << std::string() << std::string() << coat.recordId, 5009), 0);

    // Bills cost nothing; the payer must be known.
    const int32_t billed = Result(CMsg(5016) << friendName << coat.recordId, 5017);
    EXPECT_EQ(shop_buy::BillAnswerText(billed), "帐单已经成功寄出，请耐心等待对方回复");
    EXPECT_EQ(shop_buy::BillAnswerText(Result(CMsg(5016) << std::string("Nobody") << coat.recordId, 5017)), "昵称错误");
    EXPECT_EQ(Result(CMsg(5016) << friendName << coat.recordId << std::string("咪咪"), 5017), 0);
    EXPECT_TRUE(Ask(CMsg(5016) << friendName).empty());
}

TEST_F(DemoMallSession, ABatchBuysEveryGoodsOrNoneAndTheFlashSaleKeepsItsLimit) {
    const CatalogRow& coat = RowOf(1, true);
    const CatalogRow& gRow = RowOf(0, true);
    std::vector<CMsg> answers = Ask(CMsg(5020) << uint32_t{2} << coat.recordId << gRow.recordId);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].GetID(), 5021);
    int32_t result = 99;
    uint32_t fame = 0;
    answers[0] >> result >> fame;
    const bool gCovered = gRow.price <= own.gCoins;
    if (gCovered) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(fame, 4u);
        EXPECT_EQ(session.MallBag(), (std::vector<uint32_t>{coat.itemId, gRow.itemId}));
    } else {
        EXPECT_EQ(result, -3);
    }
    // One unknown goods id refuses the batch whole; a batch too dear for the coins too.
    EXPECT_EQ(Result(CMsg(5020) << uint32_t{2} << coat.recordId << uint32_t{99999}, 5021), -1);
    EXPECT_EQ(Result(CMsg(5020) << uint32_t{1} << RowOf(1, false).recordId, 5021), -3);
    // A count the goods do not follow, or none, is dropped whole.
    EXPECT_TRUE(Ask(CMsg(5020) << uint32_t{3} << coat.recordId).empty());
    EXPECT_TRUE(Ask(CMsg(5020) << uint32_t{0}).empty());

}

TEST_F(DemoMallSession, TheFlashSaleSellsItsProductUpToTheLimit) {
    ASSERT_GE(own.mCoins, 2 * static_cast<int32_t>(CDemoShop::kSalePrice));
    auto result = [&](CMsg request, uint16_t id) {
        std::vector<CMsg> got = Ask(request);
        if (got.size() != 1 || got[0].GetID() != id) return INT32_MIN;
        int32_t code = 0;
        got[0] >> code;
        return got[0].IsBad() ? INT32_MIN : code;
    };
    EXPECT_EQ(result(CMsg(59000) << CDemoShop::kNextSaleGoods, 59001), -102);
    EXPECT_EQ(result(CMsg(59000) << CDemoShop::kSaleGoods, 59001), 0);
    const std::string friendName = world.friends.front().name;
    auto gift = [&](const std::string& to) {
        return CMsg(59006) << to << std::string() << std::string() << CDemoShop::kSaleGoods;
    };
    EXPECT_EQ(result(gift("Nobody"), 59007), 1);
    EXPECT_EQ(result(gift(friendName), 59007), 0);
    EXPECT_EQ(result(CMsg(59000) << CDemoShop::kSaleGoods, 59001), -103);
    CPlayerInfo player;
    ASSERT_TRUE(Balances(player));
    EXPECT_EQ(player.mCoins, own.mCoins - 2 * static_cast<int32_t>(CDemoShop::kSalePrice));
    EXPECT_EQ(shop_buy::BuyRefusal(-103, true, 2).text, "每人限购2件，请等待下件商品");
}

}  // namespace
