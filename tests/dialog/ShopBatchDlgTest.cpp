// The mall's batch and set dialogs against a scripted server: the buy-all rows, ticks, totals,
// payment choice, batch request and bill chain; the shopping bag's discount and what a purchase
// leaves in the bag; the pack dialog's listing, counts and requests; the on-sale prices and the
// flash-sale line.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlScrollBar.h"
#include "ControlLookup.h"
#include "DialogHand.h"
#include "DialogControls.h"
#include "MsgHelpers.h"
#include "ScriptedPeer.h"
#include "ShopDialogFixture.h"
#include "ShopDlgLayouts.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "data/LevelTables.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "dialog/shop/ShopPackDlg.h"
#include "dialog/shop/ShopRowsDlg.h"
#include "system/NameList.h"
#include "system/UserSettings.h"

namespace {

constexpr uint16_t kBatchProbe = 60012;

// An item with one option per price: goods ids record x 10 + option.
CItemInfo BatchItem(uint32_t record, uint8_t currency, std::vector<int32_t> prices, const char* name = "星光上衣") {
    CItemInfo item;
    item.recordId = record;
    item.itemId = 3000 + record;
    item.category = 2;
    item.currency = currency;
    item.price = prices.empty() ? 0 : prices[0];
    std::snprintf(item.name, sizeof item.name, "%s", name);
    for (size_t i = 0; i < prices.size(); ++i) {
        PriceOption option;
        option.recordId = record * 10 + static_cast<uint32_t>(i);
        option.price = prices[i];
        option.category = 2;
        option.currency = currency;
        (currency == 1 ? item.optionsM : item.optionsG).push_back(option);
    }
    return item;
}

std::string BatchEditText(const std::string& name) {
    const auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name));
    return edit ? edit->GetText() : "<none>";
}

struct BatchPiece {
    int32_t itemId;
    int16_t count;
};

CItemSetInfo BatchSet(uint32_t category, std::vector<int32_t> mPrices, std::vector<int32_t> gPrices,
                      std::vector<BatchPiece> pieces) {
    CItemSetInfo set;
    static_cast<CItemInfo&>(set) = BatchItem(900, 1, mPrices, "春日套装");
    set.category = category;
    for (size_t i = 0; i < gPrices.size(); ++i) {
        PriceOption option;
        option.recordId = 9500 + static_cast<uint32_t>(i);
        option.price = gPrices[i];
        option.currency = 0;
        set.optionsG.push_back(option);
    }
    for (int i = 0; i < CItemSetInfo::PIECE_COUNT; ++i) {
        const bool given = static_cast<size_t>(i) < pieces.size();
        set.pieces[i].itemId = static_cast<uint32_t>(given ? pieces[static_cast<size_t>(i)].itemId : 0x7FFFFFFF);
        set.pieces[i].count = given ? pieces[static_cast<size_t>(i)].count : -1;
    }
    return set;
}

class ShopBatchDlgTest : public ShopDialogTest<CDlgBase> {
protected:
    ShopBatchDlgTest() : ShopDialogTest(ShopDlgLayouts(), kBatchProbe) {}
    // The bag dialog keeps the bag's lists: it goes before they do.
    ~ShopBatchDlgTest() override {
        delete dialog;
        dialog = nullptr;
    }

    CShopBuyAllDlg* OpenBuyAll(const std::vector<const CItemInfo*>& items) { return Open(new CShopBuyAllDlg(items, &mall)); }
    CShoppingBagDlg* OpenBag(uint8_t rate, uint32_t threshold, const std::vector<const CItemInfo*>& items,
                             const std::string& bulletin = "") {
        return Open(new CShoppingBagDlg(rate, threshold, bulletin, {}, items, ShopBagLists{&bagItems, &bagPacks}, &mall));
    }
    static bool Ticked(const std::string& name) {
        const auto* tick = dynamic_cast<const Ctl2D::CCtl3StateButton*>(FindControl(name));
        return tick && tick->IsChecked();
    }

    std::vector<uint32_t> bagItems, bagPacks;
};

// --- buy-all ------------------------------------------------------------------------------------

TEST_F(ShopBatchDlgTest, BuyAllRowsComeFromTheSlotsInGAndMCoinsOnly) {
    const CItemInfo hair = BatchItem(10, 0, {300, 200}, "短发");
    const CItemInfo upper = BatchItem(11, 1, {600, 450}, "上衣");
    const CItemInfo points = BatchItem(12, 4, {50}, "积分帽");
    const CItemInfo leaves = BatchItem(13, 6, {20}, "金叶鞋");
    const CItemInfo lower = BatchItem(14, 1, {500}, "长裤");
    const CItemInfo shoes = BatchItem(15, 1, {400}, "皮鞋");
    const CItemInfo wings = BatchItem(16, 0, {333}, "翅膀");
    std::vector<const CItemInfo*> slots(21, nullptr);
    slots[1] = &hair;
    slots[2] = &upper;
    slots[4] = &points;
    slots[5] = &leaves;
    slots[3] = &lower;
    slots[6] = &shoes;
    slots[20] = &wings;
    CShopBuyAllDlg* buyAll = OpenBuyAll(slots);
    ASSERT_EQ(buyAll->GetRows().size(), 5u);
    const char* order[] = {"短发", "上衣", "长裤", "皮鞋", "翅膀"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(buyAll->GetRows()[i].name, order[i]);
    EXPECT_EQ(buyAll->GetRows()[1].options[1].text, "永久  450M");

    // Five rows: the bar runs 0 to 2 and the slots follow it.
    auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("ItemScroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->GetMin(), 0);
    EXPECT_EQ(scroll->GetMax(), 2);
    EXPECT_EQ(Text("ItemName0"), "短发");
    EXPECT_EQ(Text("CurPrice0"), "永久  300G");
    EXPECT_TRUE(Ticked("select0"));
    // Totals of every row: G 300 + 333, M 600 + 500 + 400.
    EXPECT_EQ(Text("G_Total"), "633");
    EXPECT_EQ(Text("M_Total"), "1500");
    EXPECT_EQ(Text("G_count"), "367");
    EXPECT_EQ(Text("M_count"), "-500");
    ASSERT_TRUE(ScrollBarTo(ui, "ItemScroll", 2));
    Frame();
    EXPECT_EQ(Text("ItemName0"), "长裤");
    EXPECT_EQ(Text("ItemName2"), "翅膀");
    // Unticking a row scrolled into slot 0 leaves it out; its choice stays.
    Press("select0");
    EXPECT_FALSE(buyAll->GetRows()[2].selected);
    EXPECT_EQ(Text("M_Total"), "1000");
    Press("price1");
    EXPECT_TRUE(Shown("price_list1"));
    EXPECT_FALSE(ui.CanClick("price_list1_3"));  // the list has one entry
    EXPECT_EQ(buyAll->GetRows()[3].chosen, 0u);

    // Three rows or fewer: range 0 to 0 and the spare slots hidden; only points items: no row.
    OpenBuyAll({&hair, &upper});
    EXPECT_EQ(dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("ItemScroll"))->GetMax(), 0);
    EXPECT_TRUE(Shown("WinItem1"));
    EXPECT_FALSE(Shown("WinItem2"));
    Press("price1");
    Pick("price_list1", 1);
    EXPECT_EQ(Text("CurPrice1"), "永久  450M");
    EXPECT_EQ(Text("M_Total"), "450");
    OpenBuyAll({&points, &leaves});
    EXPECT_TRUE(static_cast<CShopBuyAllDlg*>(dialog)->GetRows().empty());
    EXPECT_FALSE(Shown("WinItem0"));
    Press("ok");
    EXPECT_EQ(Box(), "请选择至少一件商品");
    EXPECT_FALSE(dialog->IsClosed());
}

TEST_F(ShopBatchDlgTest, BuyAllOffersAFriendPaymentForMCoinRowsOnly) {
    const CItemInfo hair = BatchItem(10, 0, {300});
    const CItemInfo upper = BatchItem(11, 1, {600});
    OpenBuyAll({&hair, &upper});
    // A ticked G row: no friend can pay.
    EXPECT_FALSE(Shown("payment"));
    Press("select0");
    EXPECT_TRUE(Shown("payment"));
    Press("payment");
    Pick("payment_list", 1);
    EXPECT_EQ(Text("curpayment"), "好友支付");
    Type("PlayerName", "阿甲");
    EXPECT_TRUE(dialog_controls::Enabled("PlayerName"));
    // Ticking the G row again falls back to self payment and empties the name.
    Press("select0");
    EXPECT_FALSE(Shown("payment"));
    EXPECT_EQ(Text("curpayment"), "自己支付");
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("PlayerName"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetText(), "");
    EXPECT_FALSE(dialog_controls::Enabled("PlayerName"));
}

TEST_F(ShopBatchDlgTest, BuyAllSendsOneBatchThroughTheGuardAndAnswersByCode) {
    const CItemInfo hair = BatchItem(10, 0, {300, 200});
    const CItemInfo upper = BatchItem(11, 1, {600, 450});
    const CItemInfo lower = BatchItem(14, 1, {500});
    // With a discount card the question comes first; No sends nothing.
    mall.context.discount = 8.0f;
    OpenBuyAll({&hair, &upper, &lower});
    Press("price0");
    Pick("price_list0", 1);
    Press("ok");
    EXPECT_EQ(ui.Mgr().GetMessageBox() ? ui.Mgr().GetMessageBox()->GetText() : "",
              "您装备有打折卡或者免费卡，全身购买将无法使用这些道具，确定按原价购买吗？");
    Answer("Dialog-No");
    NothingMoreSent();
    EXPECT_FALSE(dialog->IsClosed());

    // With the password set the batch waits for it: the first bytes out are the check.
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    guard->m_bCheckEnabled = 1;
    Press("ok");
    Answer("Dialog-Yes");
    ui.Frames(2);
    EXPECT_TRUE(guard->HasHeldRequest());
    NothingMoreSent();
    guard->Reset();

    // Without one it goes at once: count, then the chosen goods of the ticked rows in order.
    mall.context.discount = 10.0f;
    OpenBuyAll({&hair, &upper, &lower});
    Press("price0");
    Pick("price_list0", 1);
    Press("select1");
    peer.Expect(CShopRowsDlg::MSG_BUY_MULTI_REQ).U32(2).U32(101).U32(140);
    Press("ok");
    WaitSent();
    Press("ok");  // one purchase at a time
    NothingMoreSent();
    peer.Expect(CShopDlg::MSG_BALANCE_REQ);
    plat::CMsg success(CShopRowsDlg::MSG_BUY_MULTI_ACK);
    success << int32_t{0} << uint32_t{15};
    Deliver(success);
    WaitSent();
    EXPECT_EQ(Box(), "购买成功 请去我的小屋查收\n(本次购买使您获得15知名度)");
    EXPECT_TRUE(Closed());

    struct Refusal {
        int32_t result;
        int box;
        const char* text;
    };
    const Refusal refusals[] = {{-3, 1, "G币/M币/积分不足 请检查"}, {-8, 1, "不能购买异性服装 请检查"},
                                {-14, 1, "道具个数达到上限，不能再购买"}, {-4, 17, nullptr},
                                {-17, 18, nullptr}, {-99, 1, "购买失败"}};
    for (const Refusal& refusal : refusals) {
        OpenBuyAll({&upper});
        peer.Expect(CShopRowsDlg::MSG_BUY_MULTI_REQ).U32(1).U32(110);
        Press("ok");
        WaitSent();
        Deliver(ShopReply(CShopRowsDlg::MSG_BUY_MULTI_ACK, {refusal.result}));
        int kind = -1;
        const std::string text = Box(&kind);
        EXPECT_EQ(kind, refusal.box) << refusal.result;
        if (refusal.text) {
            EXPECT_EQ(text, refusal.text) << refusal.result;
        }
        EXPECT_TRUE(Closed()) << refusal.result;
    }
    // A success cut short is dropped whole and the dialog keeps waiting.
    OpenBuyAll({&upper});
    peer.Expect(CShopRowsDlg::MSG_BUY_MULTI_REQ).U32(1).U32(110);
    Press("ok");
    WaitSent();
    Deliver(ShopReply(CShopRowsDlg::MSG_BUY_MULTI_ACK, {0}));
    EXPECT_EQ(Box(), "<no box>");
    EXPECT_FALSE(dialog->IsClosed());
}

TEST_F(ShopBatchDlgTest, AFriendsBillChainStopsAtTheFirstRefusal) {
    const CItemInfo upper = BatchItem(11, 1, {600});
    const CItemInfo lower = BatchItem(14, 1, {500});
    const CItemInfo shoes = BatchItem(15, 1, {400});
    // A stray bill answer before any bill is ignored.
    CShopBuyAllDlg* buyAll = OpenBuyAll({&upper, &lower, &shoes});
    Deliver(ShopReply(CShopDlg::MSG_BILL_ACK, {0}));
    EXPECT_EQ(buyAll->GetBillsSent(), 0u);
    EXPECT_EQ(Box(), "<no box>");

    Press("payment");
    Pick("payment_list", 1);
    Type("PlayerName", "阿甲");
    peer.Expect(CShopDlg::MSG_BILL_REQ).Text("阿甲").U32(110);
    Press("ok");
    WaitSent();
    // The second bill follows only the first one's acceptance, to the payer confirmed: a name
    // typed into the box meanwhile changes nothing.
    NothingMoreSent();
    Type("PlayerName", "阿乙");
    ASSERT_EQ(BatchEditText("PlayerName"), "阿乙");
    peer.Expect(CShopDlg::MSG_BILL_REQ).Text("阿甲").U32(140);
    Deliver(ShopReply(CShopDlg::MSG_BILL_ACK, {0}));
    WaitSent();
    Deliver(ShopReply(CShopDlg::MSG_BILL_ACK, {-4}));
    EXPECT_EQ(Box(), "出错了，只成功寄出帐单1份");
    EXPECT_EQ(buyAll->GetBillsSent(), 1u);
    EXPECT_TRUE(Closed());
    NothingMoreSent();

    // A whole chain: one notice after the last bill; a first refusal names its reason.
    OpenBuyAll({&upper, &lower});
    Press("payment");
    Pick("payment_list", 1);
    Type("PlayerName", "阿乙");
    peer.Expect(CShopDlg::MSG_BILL_REQ).Text("阿乙").U32(110);
    Press("ok");
    WaitSent();
    peer.Expect(CShopDlg::MSG_BILL_REQ).Text("阿乙").U32(140);
    Deliver(ShopReply(CShopDlg::MSG_BILL_ACK, {0}));
    WaitSent();
    Deliver(ShopReply(CShopDlg::MSG_BILL_ACK, {0}));
    EXPECT_EQ(Box(), "帐单已经成功寄出，请耐心等待对方回复");
    EXPECT_TRUE(Closed());
    const std::pair<int32_t, const char*> firsts[] = {{-2, "昵称错误"}, {-7, "帐单邮寄失败，对方拒绝支付任何帐单"}, {42, "未知错误"}};
    for (const auto& first : firsts) {
        OpenBuyAll({&upper});
        Press("payment");
        Pick("payment_list", 1);
        peer.Expect(CShopDlg::MSG_BILL_REQ).Text("").U32(110);
        Press("ok");
        WaitSent();
        Deliver(ShopReply(CShopDlg::MSG_BILL_ACK, {first.first}));
        EXPECT_EQ(Box(), first.second) << first.first;
        EXPECT_TRUE(Closed());
    }
}

TEST_F(ShopBatchDlgTest, ACancelledPasswordLeavesNoBillChainOutstanding) {
    const CItemInfo upper = BatchItem(11, 1, {600});
    const CItemInfo lower = BatchItem(14, 1, {500});
    CShopBuyAllDlg* buyAll = OpenBuyAll({&upper, &lower});
    Press("payment");
    Pick("payment_list", 1);
    Type("PlayerName", "阿甲");
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    guard->m_bCheckEnabled = 1;
    // Twice: the password box cancelled gives OK back, and the next OK asks again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Press("ok");
        ui.Frames(2);
        ASSERT_TRUE(guard->HasHeldRequest()) << attempt;
        EXPECT_EQ(guard->GetHeldRequest().GetID(), CShopDlg::MSG_BILL_REQ);
        ASSERT_TRUE(ui.PumpUntil([&] { return ui.CanClick("Cancel"); }));
        ASSERT_TRUE(ui.Click("Cancel"));
        for (int i = 0; i < 10; ++i) Frame();
        EXPECT_FALSE(guard->HasHeldRequest());
    }
    NothingMoreSent();
    // The third time the password is confirmed: the chain starts with the first bill. A bill
    // answer while the first bill waits for the password is not its own: no bill goes past it.
    Press("ok");
    ui.Frames(2);
    ASSERT_TRUE(guard->HasHeldRequest());
    Deliver(ShopReply(CShopDlg::MSG_BILL_ACK, {0}));
    NothingMoreSent();
    EXPECT_EQ(buyAll->GetBillsSent(), 0u);
    peer.Expect(CShopDlg::MSG_BILL_REQ).Text("阿甲").U32(110);
    guard->ResendHeld();
    WaitSent();
    peer.Expect(CShopDlg::MSG_BILL_REQ).Text("阿甲").U32(140);
    Deliver(ShopReply(CShopDlg::MSG_BILL_ACK, {0}));
    WaitSent();
    Deliver(ShopReply(CShopDlg::MSG_BILL_ACK, {0}));
    EXPECT_EQ(Box(), "帐单已经成功寄出，请耐心等待对方回复");
    EXPECT_EQ(buyAll->GetBillsSent(), 2u);
}

// --- the shopping bag -----------------------------------------------------------------------------

TEST_F(ShopBatchDlgTest, TheBagDiscountStartsAtTheThresholdRowByRow) {
    const CItemInfo coat = BatchItem(20, 1, {600});
    const CItemInfo dress = BatchItem(21, 1, {500});
    const CItemInfo hat = BatchItem(22, 0, {333});
    CShoppingBagDlg* bag = OpenBag(90, 1000, {&coat, &dress, &hat}, "满1000M九折");
    // The bulletin scrolls sideways.
    EXPECT_EQ(dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("bulletin"))->GetShowMode(), 5);
    EXPECT_TRUE(Shown("M_discount"));
    EXPECT_EQ(Text("M_discount"), "990");
    EXPECT_EQ(Text("G_discount"), "299");
    EXPECT_EQ(Text("M_Total"), "1100");
    EXPECT_EQ(Text("M_count"), "10");
    EXPECT_EQ(Text("G_count"), "701");
    EXPECT_FALSE(Shown("payment"));
    // Below the threshold: no discount labels, full balances.
    Press("select1");
    EXPECT_FALSE(bag->GetRows()[1].selected);
    EXPECT_FALSE(Shown("M_discount"));
    EXPECT_FALSE(Shown("G_discount"));
    EXPECT_EQ(Text("M_count"), "400");
    EXPECT_EQ(Text("G_count"), "667");

    // Five coins at 90 per cent are 4 a row: two rows give 8.
    const CItemInfo pin = BatchItem(23, 1, {5});
    const CItemInfo ring = BatchItem(24, 1, {5});
    OpenBag(90, 0, {&pin, &ring});
    EXPECT_EQ(Text("M_discount"), "8");
    // G rows alone never reach a positive threshold.
    OpenBag(90, 1, {&hat});
    EXPECT_FALSE(Shown("G_discount"));

    // A double click on a ticked box unticks every row, also the ones out of view.
    const CItemInfo extra = BatchItem(25, 1, {100});
    bag = OpenBag(90, 1000, {&coat, &dress, &hat, &extra});
    ASSERT_TRUE(ui.DoubleClick("select0"));
    for (const CShopRow& row : bag->GetRows()) EXPECT_FALSE(row.selected);
    EXPECT_EQ(Text("M_Total"), "0");
    EXPECT_FALSE(Ticked("select0"));
    ASSERT_TRUE(ui.DoubleClick("select2"));
    for (const CShopRow& row : bag->GetRows()) EXPECT_TRUE(row.selected);
    EXPECT_EQ(Text("M_Total"), "1200");
}

TEST_F(ShopBatchDlgTest, ABagPurchaseTakesOnlyTheBoughtRowsOutOfTheBag) {
    const CItemInfo coat = BatchItem(20, 1, {600});
    const CItemInfo dress = BatchItem(21, 1, {500});
    const CItemInfo hat = BatchItem(22, 0, {333});
    const CItemSetInfo pack = BatchSet(14000, {900}, {}, {{3100, 2}});
    bagItems = {20, 21, 22};
    bagPacks = {900};
    CShoppingBagDlg* bag =
        Open(new CShoppingBagDlg(90, 1000, "", {&pack}, {&coat, &dress, &hat}, ShopBagLists{&bagItems, &bagPacks}, &mall));
    ASSERT_EQ(bag->GetRows().size(), 4u);
    EXPECT_TRUE(bag->GetRows()[0].pack);
    // The viewers show each row's own item.
    EXPECT_EQ(bag->GetRows()[1].item.itemId, 3020u);
    Press("select1");  // the coat stays in the bag
    peer.Expect(CShopRowsDlg::MSG_BUY_MULTI_REQ).U32(3).U32(9000).U32(210).U32(220);
    Press("ok");
    WaitSent();
    peer.Expect(CShopDlg::MSG_BALANCE_REQ);
    Deliver(ShopReply(CShopRowsDlg::MSG_BUY_MULTI_ACK, {0, 0}));
    WaitSent();
    EXPECT_EQ(Box(), "购买成功 请去我的小屋查收");
    EXPECT_TRUE(Closed());
    EXPECT_EQ(bagItems, std::vector<uint32_t>{20});
    EXPECT_TRUE(bagPacks.empty());

    // A ticked row without a price buys nothing, so it stays in the bag.
    const CItemInfo bare = BatchItem(23, 1, {});
    bagItems = {20, 23};
    bag = OpenBag(90, 1000, {&coat, &bare});
    ASSERT_EQ(bag->GetRows().size(), 2u);
    EXPECT_TRUE(bag->GetRows()[1].selected);
    peer.Expect(CShopRowsDlg::MSG_BUY_MULTI_REQ).U32(1).U32(200);
    Press("ok");
    WaitSent();
    peer.Expect(CShopDlg::MSG_BALANCE_REQ);
    Deliver(ShopReply(CShopRowsDlg::MSG_BUY_MULTI_ACK, {0, 0}));
    WaitSent();
    EXPECT_EQ(Box(), "购买成功 请去我的小屋查收");
    EXPECT_EQ(bagItems, std::vector<uint32_t>{23});
    bagItems = {20};

    // While the purchase waits for the password, a batch answer is not its own: nothing leaves
    // the bag and the dialog waits on.
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    guard->m_bCheckEnabled = 1;
    bag = OpenBag(90, 1000, {&coat});
    Press("ok");
    ui.Frames(2);
    ASSERT_TRUE(guard->HasHeldRequest());
    Deliver(ShopReply(CShopRowsDlg::MSG_BUY_MULTI_ACK, {0, 0}));
    EXPECT_EQ(Box(), "<no box>");
    EXPECT_EQ(bagItems, std::vector<uint32_t>{20});
    Frame();
    EXPECT_FALSE(bag->IsClosed());
    peer.Expect(CShopRowsDlg::MSG_BUY_MULTI_REQ).U32(1).U32(200);
    guard->ResendHeld();
    WaitSent();
    Frame();
    guard->Reset();
    peer.Expect(CShopDlg::MSG_BALANCE_REQ);
    Deliver(ShopReply(CShopRowsDlg::MSG_BUY_MULTI_ACK, {0, 0}));
    WaitSent();
    EXPECT_EQ(Box(), "购买成功 请去我的小屋查收");
    EXPECT_TRUE(bagItems.empty());
    bagItems = {20};

    // A refusal leaves the bag as it was; an empty bag buys nothing.
    OpenBag(90, 1000, {&coat});
    peer.Expect(CShopRowsDlg::MSG_BUY_MULTI_REQ).U32(1).U32(200);
    Press("ok");
    WaitSent();
    Deliver(ShopReply(CShopRowsDlg::MSG_BUY_MULTI_ACK, {-3}));
    EXPECT_EQ(Box(), "G币/M币/积分不足 请检查");
    EXPECT_EQ(bagItems, std::vector<uint32_t>{20});
    OpenBag(90, 1000, {});
    EXPECT_FALSE(Shown("WinItem0"));
    EXPECT_EQ(Text("M_Total"), "0");
    Press("ok");
    EXPECT_EQ(Box(), "请选择至少一件商品");
}

// --- packs --------------------------------------------------------------------------------------

TEST_F(ShopBatchDlgTest, APackListsItsOptionsByFilterLevelAndUpgrade) {
    struct Row {
        int currency;
        uint32_t shopCategory;
        uint32_t setCategory;
        uint8_t upgrade;
        uint16_t level;
        float shopDiscount;
        const char* curPrice;
        const char* mCount;
        const char* gCount;
        uint32_t goods;
    };
    const Row rows[] = {
        {255, 14000, 14000, 80, 20, 10.0f, "永久  800M", "200 M", "1000 G", 9000},   // upgrade from level 11
        {255, 14000, 14000, 80, 5, 10.0f, "永久  1000M", "0 M", "1000 G", 9000},     // below: the price
        {255, 14000, 14000, 0, 5, 8.0f, "永久  800M", "200 M", "1000 G", 9000},      // packages take the card
        {255, 10000, 10000, 0, 5, 8.0f, "永久  1000M", "0 M", "1000 G", 9000},       // suits do not
        {255, 10000, 200, 80, 20, 10.0f, "永久  1000M", "0 M", "1000 G", 9000},      // category 200: no upgrade
        {61000, 61000, 14000, 80, 20, 10.0f, "永久  1000M", "200 M", "1000 G", 9000},
        {0, 14000, 14000, 80, 20, 10.0f, "永久  700G", "1000 M", "440 G", 9500},     // G: 80% of 700
        {1020, 14000, 14000, 0, 20, 10.0f, "永久  1000", "1000 M", "1000 G", 900},  // P: the set itself
    };
    for (const Row& row : rows) {
        mall.context = {};
        mall.context.currency = row.currency == 61000 ? 255 : row.currency;
        mall.context.category = row.shopCategory;
        mall.context.upgradeDiscount = row.upgrade;
        mall.context.discount = row.shopDiscount;
        // The dialog brings the level up to date from the experience.
        players.GetOwnPlayer()->experience = ExperienceThreshold(row.level - 1);
        const CItemSetInfo set = BatchSet(row.setCategory, {1000, 1500}, {700}, {{3100, 2}});
        auto* pack = Open(new CShopPackDlg(set, &mall));
        const std::string what = std::to_string(row.currency) + " set " + std::to_string(row.setCategory) + " upgrade " +
                                 std::to_string(row.upgrade) + " level " + std::to_string(row.level);
        EXPECT_EQ(Text("CurPrice"), row.curPrice) << what;
        EXPECT_EQ(Text("M_count"), row.mCount) << what;
        EXPECT_EQ(Text("G_count"), row.gCount) << what;
        EXPECT_EQ(pack->GetGoodsId(), row.goods) << what;
        EXPECT_EQ(Shown("price"), row.currency != 1020) << what;
    }
}

TEST_F(ShopBatchDlgTest, APackShowsCountsOfPackagesOnlyAndBuysTheShownGoods) {
    const CItemSetInfo package = BatchSet(14000, {1000, 1500}, {}, {{3100, 2}, {3101, -1}, {0x7FFFFFFF, 4}, {3103, 0}});
    Open(new CShopPackDlg(package, &mall));
    EXPECT_EQ(Text("num_1"), "x 2");
    EXPECT_TRUE(Shown("num_1"));
    EXPECT_FALSE(Shown("num_2"));  // no count
    EXPECT_FALSE(Shown("num_3"));  // an empty place
    EXPECT_TRUE(Shown("num_4"));
    EXPECT_EQ(Text("num_4"), "x 0");
    EXPECT_FALSE(Shown("num_5"));
    EXPECT_EQ(Text("ItemName"), "春日套装");
    for (uint32_t category : {10000u, 31000u}) {
        Open(new CShopPackDlg(BatchSet(category, {1000}, {}, {{3100, 2}, {3101, 3}}), &mall));
        for (int i = 1; i <= 6; ++i) EXPECT_FALSE(Shown("num_" + std::to_string(i))) << category;
    }

    // The second option, then a bill to a friend; one request until the answer.
    auto* pack = Open(new CShopPackDlg(package, &mall));
    Press("price");
    Pick("price_list", 1);
    EXPECT_EQ(Text("CurPrice"), "永久  1500M");
    EXPECT_EQ(pack->GetGoodsId(), 9001u);
    Press("price");
    EXPECT_FALSE(ui.CanClick("price_list_4"));  // no such entry
    Press("price");
    EXPECT_EQ(pack->GetGoodsId(), 9001u);
    peer.Expect(CShopDlg::MSG_BUY_REQ).U32(9001).U8(0).U8(0).U32(0);
    Press("ok");
    WaitSent();
    Press("ok");
    NothingMoreSent();
    pack = Open(new CShopPackDlg(package, &mall));
    Press("payment");
    Pick("payment_list", 1);
    Type("PaiderName", "阿甲");
    peer.Expect(CShopDlg::MSG_BILL_REQ).Text("阿甲").U32(9000);
    Press("ok");
    WaitSent();
    Deliver(ShopReply(CShopDlg::MSG_BILL_ACK, {0}));
    EXPECT_EQ(Box(), "帐单已经成功寄出，请耐心等待对方回复");
    EXPECT_TRUE(Closed());

    // The "P" filter, or no option in the listed currency: the set's own goods id.
    mall.context.currency = 1020;
    Open(new CShopPackDlg(package, &mall));
    peer.Expect(CShopDlg::MSG_BUY_REQ).U32(900).U8(0).U8(0).U32(0);
    Press("ok");
    WaitSent();
    mall.context.currency = 0;
    Open(new CShopPackDlg(package, &mall));
    EXPECT_EQ(Text("CurPrice"), "");
    peer.Expect(CShopDlg::MSG_BUY_REQ).U32(900).U8(0).U8(0).U32(0);
    Press("ok");
    WaitSent();
}

TEST_F(ShopBatchDlgTest, APackGiftListsThePriceTheGiverPays) {
    struct Row {
        int currency;
        uint32_t setCategory;
        uint8_t upgrade;
        float shopDiscount;
        bool giftMode;
        const char* curPrice;
        const char* mCount;
        const char* gCount;
        uint32_t goods;
    };
    const Row rows[] = {
        {255, 14000, 0, 8.0f, false, "永久  800M", "200 M", "1000 G", 9000},    // a package takes the card
        {255, 14000, 0, 8.0f, true, "永久  1000M", "200 M", "1000 G", 9000},    // gift mode: full texts only
        {255, 10000, 0, 8.0f, false, "永久  1000M", "0 M", "1000 G", 9000},     // a suit does not
        {255, 10000, 80, 10.0f, false, "永久  1000M", "0 M", "1000 G", 9000},   // nor the upgrade, ever
        {0, 14000, 80, 10.0f, false, "永久  700G", "1000 M", "300 G", 9500},    // G: the price
        {1020, 14000, 0, 10.0f, false, "永久  1000", "1000 M", "1000 G", 900},  // P: the set itself
    };
    players.GetOwnPlayer()->experience = ExperienceThreshold(19);
    for (const Row& row : rows) {
        mall.context = {};
        mall.context.currency = row.currency;
        mall.context.category = 14000;
        mall.context.upgradeDiscount = row.upgrade;
        mall.context.discount = row.shopDiscount;
        ShopGiftMode() = row.giftMode ? 1 : 0;
        const CItemSetInfo set = BatchSet(row.setCategory, {1000, 1500}, {700}, {{3100, 2}});
        auto* gift = Open(new CShopPackGiftDlg(set, &mall));
        const std::string what = std::to_string(row.currency) + " set " + std::to_string(row.setCategory) +
                                 (row.giftMode ? " gift mode" : "") + " upgrade " + std::to_string(row.upgrade);
        EXPECT_EQ(Text("CurPrice"), row.curPrice) << what;
        EXPECT_EQ(Text("M_count"), row.mCount) << what;
        EXPECT_EQ(Text("G_count"), row.gCount) << what;
        EXPECT_EQ(gift->GetGoodsId(), row.goods) << what;
        EXPECT_EQ(Shown("price"), row.currency != 1020) << what;
    }
    // The second M option of a package at the card's discount; no choice past the options.
    ShopGiftMode() = 0;
    mall.context = {};
    mall.context.currency = 255;
    mall.context.discount = 8.0f;
    auto* gift = Open(new CShopPackGiftDlg(BatchSet(14000, {1000, 1500}, {}, {}), &mall));
    Press("price");
    Pick("price_list", 1);
    EXPECT_EQ(Text("CurPrice"), "永久  1200M");
    EXPECT_EQ(Text("M_count"), "-200 M");
    EXPECT_EQ(gift->GetGoodsId(), 9001u);
    Press("price");
    EXPECT_FALSE(ui.CanClick("price_list_3"));  // no such entry
    Press("price");
    EXPECT_EQ(gift->GetGoodsId(), 9001u);
}

TEST_F(ShopBatchDlgTest, APackGiftAsksTheUpgradeQuestionFirstThenChecksAndGives) {
    const CItemSetInfo package = BatchSet(14000, {1000, 1500}, {}, {{3100, 2}, {3101, -1}, {0x7FFFFFFF, 4}});
    mall.context.upgradeDiscount = 80;
    auto* gift = Open(new CShopPackGiftDlg(package, &mall));
    EXPECT_EQ(Text("ItemName"), "春日套装");
    EXPECT_EQ(Text("num_1"), "x 2");
    EXPECT_TRUE(Shown("num_1"));
    EXPECT_FALSE(Shown("num_2"));
    EXPECT_FALSE(Shown("num_3"));
    EXPECT_TRUE(Shown("FriendList"));
    EXPECT_FALSE(Shown("Friend"));

    // The question before any check: No sends nothing, Yes finds the receiver missing.
    Press("ok");
    ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "升级折扣只能自行购买，不能赠送和账单购买，确定按原价购买吗？");
    Answer("Dialog-No");
    EXPECT_FALSE(gift->IsRequestOut());
    Press("ok");
    Answer("Dialog-Yes");
    EXPECT_EQ(Box(), "请输入受赠者昵称");
    EXPECT_FALSE(gift->IsRequestOut());

    // A friend picked from the list; a message of 150 bytes is refused, 149 goes.
    Press("FriendList");
    EXPECT_TRUE(Shown("Friend"));
    EXPECT_TRUE(Shown("ShopPackDlgMap"));
    ASSERT_TRUE(ui.ClickRow("Friend_List", 1));
    EXPECT_EQ(BatchEditText("PlayerName"), "阿乙");
    EXPECT_FALSE(Shown("Friend"));
    Type("Title", "生日");
    Type("Content", std::string(150, 'a'));
    Press("ok");
    Answer("Dialog-Yes");
    EXPECT_EQ(Box(), "留言字数太长");
    ASSERT_TRUE(Retype(ui, "Content", std::string(149, 'a')));
    Press("ok");
    peer.Expect(CShopDlg::MSG_GIFT_REQ).Text("阿乙").Text("生日").Text(std::string(149, 'a')).U32(9000).U8(0);
    Answer("Dialog-Yes");
    WaitSent();
    NothingMoreSent();

    // A refusal keeps the dialog and its input; a success asks for the balance and closes.
    Deliver(ShopReply(CShopDlg::MSG_GIFT_ACK, {1}));
    EXPECT_EQ(Box(), "不能赠送异性服饰或者该昵称不存在，请检查后重新赠送");
    Frame();
    EXPECT_FALSE(gift->IsClosed());
    EXPECT_EQ(BatchEditText("PlayerName"), "阿乙");
    mall.context.upgradeDiscount = 0;
    peer.Expect(CShopDlg::MSG_GIFT_REQ).AndMore();
    Press("ok");
    WaitSent();
    peer.Expect(CShopDlg::MSG_BALANCE_REQ);
    Deliver(ShopReply(CShopDlg::MSG_GIFT_ACK, {0, 0}));
    WaitSent();
    EXPECT_EQ(Box(), "赠送成功!\n恭喜您与该好友的亲密度增加1点！");
    EXPECT_TRUE(Closed());
}

TEST_F(ShopBatchDlgTest, APackGiftsMessageIsWrittenOverSeveralLines) {
    auto* gift = Open(new CShopPackGiftDlg(BatchSet(14000, {1000}, {}, {}), &mall));
    Type("PlayerName", "阿甲");
    // A message longer than the box wraps; the Up key takes the caret back a line.
    const std::string message(100, 'a');
    Type("Content", message);
    ASSERT_TRUE(ui.PressKey("Up"));
    ui.TypeText("X");
    const std::string written = BatchEditText("Content");
    ASSERT_EQ(written.size(), message.size() + 1);
    EXPECT_NE(written.find('X'), message.size()) << written;
    peer.Expect(CShopDlg::MSG_GIFT_REQ).Text("阿甲").Text("").Text(written).U32(9000).U8(0);
    Press("ok");
    WaitSent();
    EXPECT_TRUE(gift->IsRequestOut());
}

// --- on sale and flash sale -----------------------------------------------------------------------

TEST_F(ShopBatchDlgTest, OnSalePricesShowTheNormalPriceBesideTheCurrentOne) {
    mall.context.discount = 8.0f;
    mall.context.partnerDiscount = true;
    const CItemInfo item = BatchItem(30, 1, {500, 800});
    auto* onsale = Open(new CShopOnsaleDlg(&item, &mall));
    EXPECT_EQ(Text("CurPrice"), "永久  400M");
    EXPECT_EQ(Text("NormalPrice"), "永久  500M");
    EXPECT_EQ(Text("M_count"), "600 M");
    Press("price");
    Pick("price_list", 1);
    EXPECT_EQ(Text("CurPrice"), "永久  640M");
    EXPECT_EQ(Text("NormalPrice"), "永久  800M");
    EXPECT_EQ(Text("M_count"), "360 M");
    EXPECT_EQ(onsale->GetGoodsId(), 301u);
    onsale->SetRecommended(true);
    peer.Expect(CShopDlg::MSG_BUY_REQ).U32(301).U8(1).U8(0).U32(0);
    Press("ok");
    WaitSent();
    Press("ok");
    NothingMoreSent();

    // An upgrade discount previews its share; a bill with an empty name still goes.
    mall.context = {};
    mall.context.currency = 0;
    mall.context.upgradeDiscount = 80;
    const CItemInfo coat = BatchItem(31, 0, {500});
    Open(new CShopOnsaleDlg(&coat, &mall));
    EXPECT_EQ(Text("G_count"), "600 G");
    mall.context.currency = 255;
    Open(new CShopOnsaleDlg(&item, &mall));
    Press("payment");
    Pick("payment_list", 1);
    peer.Expect(CShopDlg::MSG_BILL_REQ).Text("").U32(300);
    Press("ok");
    WaitSent();
}

TEST_F(ShopBatchDlgTest, AFlashSaleShowsCountDaysAndPriceAndBuysThroughTheGuard) {
    CItemInfo item = BatchItem(40, 1, {500});
    item.count = 5;
    item.days = -1;
    Open(new CShopDlg(0, &item, &mall, 0, 0, 120));
    EXPECT_EQ(Text("CurPrice"), "5个装  永久  120M");
    EXPECT_EQ(Text("M_count"), "880 M");
    EXPECT_FALSE(dialog_controls::Enabled("price"));
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    guard->m_bCheckEnabled = 1;
    Press("ok");
    ui.Frames(2);
    ASSERT_TRUE(guard->HasHeldRequest());
    NothingMoreSent();
    guard->Reset();
    item.days = 7;
    item.count = -1;
    Open(new CShopDlg(0, &item, &mall, 0, 0, 120));
    EXPECT_EQ(Text("CurPrice"), "7天  120M");
    peer.Expect(CShopDlg::MSG_RUSH_BUY_REQ).U32(40);
    Press("ok");
    WaitSent();
}

// --- the row rules alone --------------------------------------------------------------------------

TEST(ShopRowsTest, TheChainAndTheTotalsFollowTheirRules) {
    shop_rows::CBillChain chain;
    EXPECT_FALSE(chain.Start({}, "阿甲"));
    EXPECT_EQ(chain.OnAnswer(0).step, shop_rows::CBillChain::Step::Ignored);
    ASSERT_TRUE(chain.Start({1, 2, 3}, "阿甲"));
    EXPECT_FALSE(chain.Start({4}, "阿乙"));
    EXPECT_EQ(chain.Payer(), "阿甲");
    const shop_rows::CBillChain::Answer first = chain.OnAnswer(0);
    EXPECT_EQ(first.step, shop_rows::CBillChain::Step::Next);
    EXPECT_EQ(first.nextGoods, 2u);
    EXPECT_EQ(chain.OnAnswer(0).nextGoods, 3u);
    const shop_rows::CBillChain::Answer last = chain.OnAnswer(0);
    EXPECT_EQ(last.step, shop_rows::CBillChain::Step::Done);
    EXPECT_EQ(chain.Accepted(), 3u);
    EXPECT_EQ(chain.OnAnswer(0).step, shop_rows::CBillChain::Step::Ignored);

    EXPECT_EQ(shop_rows::ScrollMax(0), 0);
    EXPECT_EQ(shop_rows::ScrollMax(3), 0);
    EXPECT_EQ(shop_rows::ScrollMax(21), 18);
    std::vector<CShopRow> rows = shop_rows::BuildRows({nullptr});
    EXPECT_TRUE(rows.empty());
    const CItemInfo item = BatchItem(50, 1, {7, 9});
    rows = shop_rows::BuildRows({&item, &item});
    rows[0].chosen = 5;  // a list that shrank
    const shop_rows::Totals totals = shop_rows::Sum(rows, 50);
    EXPECT_EQ(rows[0].chosen, 0u);
    EXPECT_EQ(totals.m, 14);
    EXPECT_EQ(totals.mDiscounted, 6);
    EXPECT_TRUE(shop_rows::BagDiscountApplies(totals, 14));
    // An upgrade at level 0 previews nothing.
    shop_pack::ListingInputs in;
    in.mFilter = true;
    in.upgrade = 80;
    int64_t amount = 0;
    EXPECT_FALSE(shop_pack::MPreview(in, 14000, 1000, 10.0f, amount));
    EXPECT_FALSE(shop_pack::ListOptions(in, 14000, 1000, true).preview);
    in.level = 11;
    EXPECT_EQ(shop_pack::ListOptions(in, 14000, 1000, true).amount, 800);
    EXPECT_FALSE(shop_rows::BagDiscountApplies(totals, 15));
}

}  // namespace
