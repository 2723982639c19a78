// The mall's buy and gift dialogs against a scripted server: prices and previews by discount,
// level and section, the pet name, vouchers, the OK checks, the bytes of every purchase, bill
// and gift through the security password guard, and the answers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "LayoutFixture.h"
#include "MsgHelpers.h"
#include "ScriptedPeer.h"
#include "2DControl/CtlListCtrl.h"
#include "ShopDialogFixture.h"
#include "ShopDlgLayouts.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "dialog/shop/ShopGiftDlg.h"
#include "store/Md5.h"
#include "system/NameList.h"
#include "system/UserSettings.h"

namespace {

constexpr uint16_t kBuyProbe = 60011;

// One item with one option per price (goods 7000, 7001, ...), permanent unless `days` says.
CItemInfo ShopItem(uint8_t currency, std::vector<int32_t> prices, uint32_t category = 2, uint32_t itemId = 3100,
                   int16_t days = -1) {
    CItemInfo item;
    item.recordId = 6000;
    item.itemId = itemId;
    item.category = category;
    item.currency = currency;
    item.price = prices.empty() ? 0 : prices[0];
    std::snprintf(item.name, sizeof item.name, "%s", "星光上衣");
    // Currency 1 puts the options in optionsM, anything else in optionsG. The goods id grows with
    // the position: prices {250, 400} become goods 7000 and 7001, while the item itself keeps
    // record 6000. The tests tell by these numbers which of the two ids a request carries.
    for (size_t i = 0; i < prices.size(); ++i) {
        PriceOption option;
        option.recordId = static_cast<uint32_t>(7000 + i);
        option.days = days;
        option.price = prices[i];
        option.category = category;
        option.currency = currency;
        (currency == 1 ? item.optionsM : item.optionsG).push_back(option);
    }
    return item;
}

// Gives the digest as hex text, the form in which AnswerPassword expects the typed password to
// reach the server.
std::string Md5Text(const std::string& text) {
    return Md5HexDigest(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

constexpr const char* kShopMainProbe = "Test\\ShopMain.xml";

// Adds one plain window to the shop layouts. It serves as the main screen in the test that checks
// whether a gift request disables what lies behind it.
std::vector<std::pair<std::string, std::string>> ShopDlgTestLayouts() {
    auto layouts = ShopDlgLayouts();
    layouts.emplace_back(kShopMainProbe, ScreenXml(WindowElement("MainProbe", 0, 0, 100, 100)));
    return layouts;
}

class ShopBuyDlgTest : public ShopDialogTest<CShopDlg> {
protected:
    // Item 3200 counts as already worn, while ShopItem's default 3100 does not. The purchase
    // answers below use both ids to tell wearing a new garment from having nothing to send.
    ShopBuyDlgTest() : ShopDialogTest(ShopDlgTestLayouts(), kBuyProbe) { Own().wornItems[2] = 3200; }

    // A flash value other than 0 makes this a flash-sale dialog: its OK sends the rush request
    // with the item's record id instead of a goods id. The pet flag adds the naming step to an
    // ordinary purchase.
    CShopDlg* OpenBuy(const CItemInfo& item, uint8_t pet = 0, int section = 0, int32_t flash = 0) {
        return Open(new CShopDlg(pet, &item, &mall, 0, section, flash));
    }
    static std::string EditText(const std::string& name) {
        auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name));
        return edit ? edit->GetText() : "<none>";
    }
    // Only reads the text and leaves the box up, so a test can look at a question first and then
    // press one of its buttons with Answer.
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "<no box>";
    }
    // The purchase the answers below answer: OK, the naming step for a pet, and the H-coin
    // question; a flash price buys at once.
    void SendPurchase(bool pet = false, bool rush = false) {
        // The expectation has to stand before OK is pressed, because the request may go out during
        // any of the steps that follow. Only the message id matters here; the fields are checked
        // in the test of the guard.
        peer.Expect(rush ? CShopDlg::MSG_RUSH_BUY_REQ : CShopDlg::MSG_BUY_REQ).AndMore();
        Press("ok");
        if (!rush) {
            if (pet) {
                Type("Petname", "宠物");
                Press("nameok");
            }
            Answer("Dialog-Cancel");
        }
        WaitSent();
    }
    // Types the password into the guard's box and has the server answer it (0 right, 1 wrong).
    void AnswerPassword(const std::string& text, uint8_t answer) {
        peer.Expect(CSecurityPassword::MSG_CHECK_REQ).Text("alice").Text(Md5Text(text));
        ASSERT_TRUE(ui.Type("SecPassword", text));
        ASSERT_TRUE(ui.PressKey("Return"));
        WaitSent();
        peer.Send(plat::CMsg(CSecurityPassword::MSG_CHECK_ACK) << answer);
    }
};

TEST_F(ShopBuyDlgTest, PricesAndPreviewsFollowDiscountUpgradeLevelAndSection) {
    // The two counts are the balances left after the purchase, not the balances held. The player
    // starts with 1000 of each, so a price of 200 M shows as 800 M and leaves the G count at 1000.
    struct Row {
        uint8_t upgrade;
        uint16_t level;
        int section;
        float discount;
        bool partner;
        uint8_t currency;  // of the item, listed in its own filter
        uint32_t category;
        const char* curPrice;
        const char* gCount;
        const char* mCount;
    };
    // The rows come in pairs or groups that differ in one input. Level 5 loses the 80% price in
    // section 5 but has it in section 0. For G goods a discount of 8.0 changes nothing, yet 2.0
    // gives 250 x 2 / 10 = 50. The partner discount spares category 41000 and turns 250 into 200
    // for category 2.
    const Row rows[] = {
        {80, 15, 0, 10.0f, false, 1, 2, "永久  200M", "1000 G", "800 M"},  // 250 x 80 / 100
        {80, 5, 5, 10.0f, false, 1, 2, "永久  250M", "1000 G", "750 M"},   // low level in the pet section
        {80, 5, 0, 10.0f, false, 1, 2, "永久  200M", "1000 G", "800 M"},
        {80, 0, 0, 10.0f, false, 1, 2, "永久  250M", "1000 G", "1000 M"},  // level 0: no preview
        {0, 15, 0, 9.5f, false, 1, 2, "永久  237M", "1000 G", "763 M"},   // 237.5 truncated
        {0, 15, 0, 8.0f, false, 0, 2, "永久  250G", "750 G", "1000 M"},   // a card leaves G goods whole
        {0, 15, 0, 2.0f, false, 0, 2, "永久  50G", "950 G", "1000 M"},
        {0, 15, 0, 8.0f, true, 1, 41000, "永久  250M", "1000 G", "750 M"},  // no partner discount on pets
        {0, 15, 0, 8.0f, true, 1, 2, "永久  200M", "1000 G", "800 M"},
    };
    for (const Row& row : rows) {
        // Starts each row from a default context, so no discount of the row before leaks into the
        // next.
        mall.context = {};
        mall.context.discount = row.discount;
        mall.context.partnerDiscount = row.partner;
        mall.context.upgradeDiscount = row.upgrade;
        // The filter decides which option list the dialog offers: 255 the M options, 0 the G
        // options. It must fit the item's currency, or the dialog has nothing to sell, as the last
        // case of this test shows.
        mall.context.currency = row.currency == 1 ? 255 : 0;
        Own().level = row.level;
        const CItemInfo item = ShopItem(row.currency, {250, 400}, row.category);
        OpenBuy(item, 0, row.section);
        const std::string what = std::to_string(row.upgrade) + "% level " + std::to_string(row.level) + " section " +
                                 std::to_string(row.section) + " discount " + std::to_string(row.discount);
        EXPECT_EQ(Text("CurPrice"), row.curPrice) << what;
        EXPECT_EQ(Text("G_count"), row.gCount) << what;
        EXPECT_EQ(Text("M_count"), row.mCount) << what;
        // Both options are listed, but the first is chosen on opening, so its goods id is known
        // before the player picks anything.
        EXPECT_EQ(dialog->GetGoodsId(), 7000u) << what;
        EXPECT_EQ(dialog->GetOptionCount(), 2) << what;
    }

    // A dearer option than the balance: the red G balance, and an M purchase the player cannot
    // afford stays so after a cheaper choice.
    mall.context = {};
    mall.context.currency = 0;
    OpenBuy(ShopItem(0, {1500}));
    // 1000 - 1500 = -500: the preview goes below zero instead of stopping there, and the colour is
    // opaque red.
    EXPECT_EQ(Text("G_count"), "-500 G");
    EXPECT_EQ(dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("G_count"))->GetColor(), 0xFFFF0000u);
    mall.context.currency = 255;
    // The first option fits the balance and the second does not: 1000 - 100 leaves 900, 1000 -
    // 1500 gives -500. The dialog opens as affordable and turns only when the second is picked.
    const CItemInfo dear = ShopItem(1, {100, 1500});
    OpenBuy(dear);
    EXPECT_TRUE(dialog->CanAfford());
    Pick("price_list", 1);
    EXPECT_EQ(Text("M_count"), "-500 M");
    EXPECT_EQ(dialog->GetGoodsId(), 7001u);
    Pick("price_list", 0);
    EXPECT_FALSE(dialog->CanAfford());
    Press("price");
    EXPECT_FALSE(ui.CanClick("price_list_5"));  // no such entry: its button stays hidden
    EXPECT_EQ(dialog->GetGoodsId(), 7000u);

    // Nothing in the listed currency: no goods id, and OK stays off.
    OpenBuy(ShopItem(0, {300}));
    // The filter is still 255 from the case above, while a currency 0 item has filled only
    // optionsG.
    EXPECT_EQ(dialog->GetGoodsId(), 0u);
    EXPECT_FALSE(dialog_controls::Enabled("ok"));
}

TEST_F(ShopBuyDlgTest, APetIsNamedWithinFourToTwelveBytesWithoutMarks) {
    struct Name {
        std::string name;
        const char* refusal;  // null: the purchase goes on
    };
    // Lengths are in bytes, two for each Chinese character: six characters make 12 and pass, and
    // one more letter makes 13 and fails. The name with the mark is 7 bytes long, so it is refused
    // for the mark and not for its length.
    const Name names_[] = {{"$宠物名", "伙伴名含有非法字符 "},
                           {"宠物名字好听a", "伙伴名过长 "},  // 13 bytes
                           {"宠", "伙伴名过短 "},             // 2 bytes
                           {"", "伙伴名不能为空! "},
                           {"宠物名字好听", nullptr},  // 12 bytes
                           {"宠物", nullptr}};         // 4 bytes
    const CItemInfo pet = ShopItem(1, {300}, 41000, 1000006);
    OpenBuy(pet, 1);
    EXPECT_EQ(dialog->GetLayout(), "ShopDlg\\ShopPetDlg.xml");
    EXPECT_EQ(Text("function"), "购物折扣 ");
    EXPECT_FALSE(dialog_controls::Shown("namepet"));
    // The first OK of a pet purchase sends nothing. It swaps the buying panel for the naming
    // panel, and the purchase goes on from that panel's own button.
    Press("ok");
    EXPECT_TRUE(dialog_controls::Shown("namepet"));
    EXPECT_FALSE(dialog_controls::Shown("buypet"));
    // All names go through the same dialog, which works only because a refused name leaves the
    // naming panel open for another try. An accepted one is recognised by the H-coin question, a
    // box of kind 3.
    for (const Name& n : names_) {
        Type("Petname", n.name);
        Press("nameok");
        int kind = -1;
        const std::string text = Box(&kind);
        if (n.refusal) {
            EXPECT_EQ(text, n.refusal) << n.name.size() << " bytes";
        } else {
            EXPECT_EQ(kind, 3) << n.name.size() << " bytes";
            EXPECT_EQ(text.rfind("本次交易有剩余H币", 0), 0u) << text;
        }
    }
    // Covers all the names at once: even the two accepted ones get no further than the question,
    // so no request has left.
    NothingMoreSent();
}

TEST_F(ShopBuyDlgTest, VouchersAskAboutTheRestAndBuyWithThreeFields) {
    mall.context.voucherCount = 2;
    // Vouchers need an option with a limited time, hence the 30 days; the same price without a
    // limit gets no offer further down.
    const CItemInfo item = ShopItem(1, {800}, 2, 3100, 30);
    OpenBuy(item);
    EXPECT_EQ(dialog->GetVoucherPrice(), 800);
    EXPECT_TRUE(dialog_controls::Enabled("djq1"));
    EXPECT_TRUE(dialog_controls::Enabled("djq2"));
    Pick("payment_list", 2);
    EXPECT_EQ(dialog->GetPayMode(), CShopDlg::PAY_VOUCHER);
    EXPECT_TRUE(dialog_controls::Shown("djq"));
    EXPECT_EQ(Text("curpayment"), "代金券支付");
    Press("djq2");
    // The two questions show what a voucher is worth: one leaves 800 - 500 = 300 M to pay, and two
    // make 1000, which is more than the price and gives no change.
    EXPECT_EQ(Box(), "代金券总额大于购买物品金额，不找零，是否继续");
    Press("djq1");
    EXPECT_EQ(BoxText(), "代金券总额小于购买物品金额，仍需扣除300M币，是否继续");
    // The last byte is the number of vouchers. The request ends there, without the H-coin field
    // that an ordinary purchase carries, since no H-coin question was asked.
    peer.Expect(CShopDlg::MSG_BUY_REQ).U32(7000).U8(0).U8(1);
    Answer("Dialog-OK");
    WaitSent();
    // Sending spends the choice, so the count is back at 0 before the server has answered.
    EXPECT_EQ(dialog->GetVoucherCount(), 0);
    // Sent once: OK waits for the answer.
    Press("ok");
    NothingMoreSent();

    // One voucher of 500 against a price of 500 is the boundary: an exact match gets the same
    // question as an overpayment.
    EXPECT_EQ(shop_buy::VoucherQuestion(500, 1), "代金券总额大于购买物品金额，不找零，是否继续");
    // The payment choice is off in the voucher mode until its cancel button; that, and leaving the
    // mode, drop the chosen vouchers.
    OpenBuy(item);
    Pick("payment_list", 2);
    Press("djq2");
    // Declining the question sends nothing but keeps the two vouchers chosen. Only the cancel
    // button of the voucher mode, pressed below, sets the count back to 0.
    Answer("Dialog-Cancel");
    EXPECT_EQ(dialog->GetVoucherCount(), 2);
    EXPECT_FALSE(ui.CanClick("payment"));
    Press("cancle");
    EXPECT_EQ(dialog->GetVoucherCount(), 0);
    Pick("payment_list", 0);
    EXPECT_EQ(dialog->GetPayMode(), CShopDlg::PAY_SELF);
    EXPECT_EQ(dialog->GetVoucherCount(), 0);
    // No voucher offer for a permanent option or with a discount card.
    OpenBuy(ShopItem(1, {800}));
    EXPECT_EQ(dialog->GetVoucherPrice(), 0);
    // The value 3 does not mean three vouchers to choose from: it switches both buttons off, where
    // 2 had switched both on.
    mall.context.voucherCount = 3;
    OpenBuy(item);
    EXPECT_FALSE(dialog_controls::Enabled("djq1"));
    EXPECT_FALSE(dialog_controls::Enabled("djq2"));
}

TEST_F(ShopBuyDlgTest, HolidayGoodsCloseAndGenderGoodsStayForSelfPaymentOnly) {
    CItemInfo holiday = ShopItem(1, {100});
    // The rules for special goods go by the option's record id, the one sent as goods id.
    // Replacing it is enough to make an ordinary item a holiday one.
    holiday.optionsM[0].recordId = 100965;
    OpenBuy(holiday);
    Press("ok");
    EXPECT_EQ(Box(), "不在活动期间！");
    EXPECT_TRUE(Closed());
    // An empty text means the goods may be bought. With the second argument 1, goods 100966 pass
    // but 202102 are refused; with 2, goods 100966 are refused.
    EXPECT_EQ(shop_buy::HolidayRefusal(202102, 1), "不在情人节活动期间!");
    EXPECT_EQ(shop_buy::HolidayRefusal(100966, 2), "不在新年活动期间！");
    EXPECT_EQ(shop_buy::HolidayRefusal(100966, 1), "");

    CItemInfo female = ShopItem(1, {100});
    female.optionsM[0].recordId = 101250;
    OpenBuy(female);
    Press("ok");
    EXPECT_EQ(Box(), "男生购买无效!");
    // This refusal leaves the dialog open, unlike the holiday one above, so the player can still
    // choose another way to pay.
    EXPECT_FALSE(dialog->IsClosed());
    // Once someone else is to pay, the gender rule no longer stops the same goods: the bill
    // request carries the very id 101250 that was refused a moment ago.
    Pick("payment_list", 1);
    Type("PlayerName", "阿甲");
    peer.Expect(CShopDlg::MSG_BILL_REQ).Text("阿甲").U32(101250);
    Press("ok");
    WaitSent();
    // A refused bill closes the dialog after its box, just as a refused purchase does, while a
    // refused gift leaves its dialog open.
    Deliver(ShopReply(CShopDlg::MSG_BILL_ACK, {-7}));
    EXPECT_EQ(Box(), "帐单邮寄失败，对方拒绝支付任何帐单");
    EXPECT_TRUE(Closed());
}

TEST_F(ShopBuyDlgTest, EveryRequestGoesThroughTheGuardOnce) {
    const CItemInfo item = ShopItem(1, {300});
    const CItemInfo pet = ShopItem(1, {300}, 41000, 1000006);
    const CItemInfo vouchered = ShopItem(1, {800}, 2, 3100, 30);
    mall.context.voucherCount = 1;
    // `send` works the dialog up to the request and `expect` registers the bytes with the peer.
    // They are apart because the two halves of the loop need them in a different order.
    struct Form {
        const char* what;
        std::function<void()> send;
        std::function<void()> expect;
    };
    // After the goods id, an ordinary purchase carries the recommended flag, the voucher count and
    // the H-coin choice, with a pet's name at the end. The first form sets the flag and agrees to
    // H coins, giving 7000, 1, 0, 1; the second does neither, giving 7000, 0, 0, 0. The flash-sale
    // forms send record 6000 instead of goods 7000.
    const Form forms[] = {
        {"5002 with H coins",
         [&] {
             OpenBuy(item);
             dialog->SetRecommended(true);
             Press("ok");
             Answer("Dialog-OK");
         },
         [&] { peer.Expect(CShopDlg::MSG_BUY_REQ).U32(7000).U8(1).U8(0).U32(1); }},
        {"5002 without H coins",
         [&] {
             OpenBuy(item);
             Press("ok");
             Answer("Dialog-Cancel");
         },
         [&] { peer.Expect(CShopDlg::MSG_BUY_REQ).U32(7000).U8(0).U8(0).U32(0); }},
        {"5002 of a pet",
         [&] {
             OpenBuy(pet, 1);
             Press("ok");
             Type("Petname", "宠物");
             Press("nameok");
             Answer("Dialog-OK");
         },
         [&] { peer.Expect(CShopDlg::MSG_BUY_REQ).U32(7000).U8(0).U8(0).U32(1).Text("宠物"); }},
        {"5002 with vouchers",
         [&] {
             OpenBuy(vouchered);
             Pick("payment_list", 2);
             Press("djq1");
             Answer("Dialog-OK");
         },
         [&] { peer.Expect(CShopDlg::MSG_BUY_REQ).U32(7000).U8(0).U8(1); }},
        {"5016",
         [&] {
             OpenBuy(item);
             Pick("payment_list", 1);
             Type("PlayerName", "阿甲");
             Press("ok");
         },
         [&] { peer.Expect(CShopDlg::MSG_BILL_REQ).Text("阿甲").U32(7000); }},
        {"5016 of a pet",
         [&] {
             OpenBuy(pet, 1);
             Press("ok");
             Pick("payment_list", 1);
             Type("PlayerName", "阿乙");
             Type("Petname", "宠物");
             Press("nameok");
         },
         [&] { peer.Expect(CShopDlg::MSG_BILL_REQ).Text("阿乙").U32(7000).Text("宠物"); }},
        {"59000",
         [&] {
             OpenBuy(item, 0, 0, 90);
             Press("ok");
         },
         [&] { peer.Expect(CShopDlg::MSG_RUSH_BUY_REQ).U32(6000); }},
        {"5008",
         [&] {
             Open(new CShopGiftDlg(&item, &mall, 0));
             Type("PlayerName", "阿甲");
             Type("Title", "生日");
             Type("Content", "快乐");
             Press("ok");
         },
         [&] { peer.Expect(CShopDlg::MSG_GIFT_REQ).Text("阿甲").Text("生日").Text("快乐").U32(7000).U8(0); }},
        {"59006",
         [&] {
             Open(new CShopPetGiftDlg(&pet, &mall, 90));
             Type("PlayerName", "阿甲");
             Press("ok");
         },
         [&] { peer.Expect(CShopDlg::MSG_RUSH_GIFT_REQ).Text("阿甲").Text("").Text("").U32(6000); }},
    };
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    for (const Form& form : forms) {
        // Without a password: at once, and a second OK sends nothing.
        guard->Reset();
        form.expect();
        form.send();
        WaitSent();
        // No answer has come yet, so the dialog still counts its request as out and must ignore
        // this OK.
        Press("ok");
        Frame();
        NothingMoreSent();

        // With one: held until the password is confirmed, then sent once.
        guard->m_bPasswordSet = 1;
        guard->m_bCheckEnabled = 1;
        // The request is deliberately not announced to the peer yet: it should wait in the guard,
        // and NothingMoreSent can then catch one that slips out early.
        form.send();
        ui.Frames(2);
        ASSERT_TRUE(guard->HasHeldRequest()) << form.what;
        SCOPED_TRACE(form.what);
        // A wrong password does not drop the request. It stays held, and once the error box is
        // closed the password can be typed again.
        AnswerPassword("wrong", 1);
        ASSERT_TRUE(ui.PumpUntil([&] { return BoxText() == "密码错误，请重新输入"; })) << form.what;
        NothingMoreSent();
        ASSERT_TRUE(ui.AnswerBox("Dialog-Close")) << form.what;
        ui.Frames(2);
        AnswerPassword("secret", 0);
        // Registered only now, after the right password's answer was sent but before WaitSent
        // pumps the frames in which the guard lets the request go.
        form.expect();
        WaitSent();
        ASSERT_TRUE(ui.PumpUntil([&] { return BoxText() == "密码正确,操作成功"; })) << form.what;
        Answer("Dialog-Close");
        Press("ok");
        Frame();
        NothingMoreSent();
    }
}

TEST_F(ShopBuyDlgTest, GivingUpOnThePasswordLetsOkSendAgain) {
    const CItemInfo item = ShopItem(1, {300});
    // A main screen has to exist for this test, since the gift form is checked by whether that
    // screen is disabled and enabled again.
    ui.Mgr().CreateMainScreen(kShopMainProbe);
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    guard->m_bCheckEnabled = 1;
    struct Form {
        const char* what;
        bool shutsMainScreen;  // while the request is out
        std::function<CShopDlg*()> open;
        std::function<void()> send;
        std::function<void()> expect;
    };
    const Form forms[] = {
        {"5002", false, [&] { return OpenBuy(item); },
         [&] {
             Press("ok");
             Answer("Dialog-Cancel");
         },
         [&] { peer.Expect(CShopDlg::MSG_BUY_REQ).U32(7000).U8(0).U8(0).U32(0); }},
        {"5008", true,
         [&] {
             // The receiver is typed on opening and not in `send`, because `send` runs twice on
             // the same dialog: the second OK must work with what the player had already entered.
             CShopDlg* gift = Open(new CShopGiftDlg(&item, &mall, 0));
             Type("PlayerName", "阿甲");
             return gift;
         },
         [&] { Press("ok"); },
         [&] { peer.Expect(CShopDlg::MSG_GIFT_REQ).Text("阿甲").Text("").Text("").U32(7000).U8(0); }},
    };
    for (const Form& form : forms) {
        CShopDlg* shop = form.open();
        form.send();
        ui.Frames(2);
        ASSERT_TRUE(guard->HasHeldRequest()) << form.what;
        // A gift disables the main screen while its request is out, and being held by the guard
        // already counts as out. Giving up must therefore enable it again, or the player would be
        // left with a dead screen.
        if (form.shutsMainScreen) {
            EXPECT_FALSE(dialog_controls::Enabled("MainProbe")) << form.what;
        }
        ASSERT_NE(FindControl("SecPassword"), nullptr) << form.what;
        // This is the password box's own button. The two frames after it give the dialog time to
        // learn that its request was dropped.
        Press("Cancel");
        Frame();
        Frame();
        // Dropped for good: no later password may spend it behind the player's back.
        EXPECT_FALSE(guard->HasHeldRequest()) << form.what;
        // The dialog must clear its own mark as well as the guard its held request. With the mark
        // left set, OK would stay dead.
        EXPECT_FALSE(shop->IsRequestOut()) << form.what;
        if (form.shutsMainScreen) {
            EXPECT_TRUE(dialog_controls::Enabled("MainProbe")) << form.what;
        }

        // OK asks for the password again, and the right one sends the request once.
        form.send();
        ui.Frames(2);
        ASSERT_TRUE(guard->HasHeldRequest()) << form.what;
        SCOPED_TRACE(form.what);
        AnswerPassword("secret", 0);
        form.expect();
        WaitSent();
        ASSERT_TRUE(ui.PumpUntil([&] { return BoxText() == "密码正确,操作成功"; })) << form.what;
        Answer("Dialog-Close");
        // The password answer settles only the guard's part. The server has not yet answered the
        // purchase or gift, so the dialog goes on waiting and the next OK sends nothing.
        EXPECT_TRUE(shop->IsRequestOut()) << form.what;
        Press("ok");
        Frame();
        NothingMoreSent();
    }
}

TEST_F(ShopBuyDlgTest, AnAnswerWhileThePasswordIsAskedIsNotTheRequestsOwn) {
    const CItemInfo item = ShopItem(1, {300});
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    guard->m_bCheckEnabled = 1;
    // `answer` is the message id that would end this form's request if it had been sent, so each
    // dialog is tried with the answer it is most likely to mistake for its own.
    struct Form {
        const char* what;
        std::function<CShopDlg*()> open;
        std::function<void()> send;
        uint16_t answer;
        std::function<void()> expect;
    };
    const Form forms[] = {
        {"5002", [&] { return OpenBuy(item); },
         [&] {
             Press("ok");
             Answer("Dialog-Cancel");
         },
         CShopDlg::MSG_BUY_ACK, [&] { peer.Expect(CShopDlg::MSG_BUY_REQ).U32(7000).U8(0).U8(0).U32(0); }},
        {"5016",
         [&] {
             CShopDlg* buy = OpenBuy(item);
             Pick("payment_list", 1);
             Type("PlayerName", "阿甲");
             return buy;
         },
         [&] { Press("ok"); }, CShopDlg::MSG_BILL_ACK, [&] { peer.Expect(CShopDlg::MSG_BILL_REQ).Text("阿甲").U32(7000); }},
        {"5008",
         [&] {
             CShopDlg* gift = Open(new CShopGiftDlg(&item, &mall, 0));
             Type("PlayerName", "阿甲");
             return gift;
         },
         [&] { Press("ok"); }, CShopDlg::MSG_GIFT_ACK,
         [&] { peer.Expect(CShopDlg::MSG_GIFT_REQ).Text("阿甲").Text("").Text("").U32(7000).U8(0); }},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.what);
        CShopDlg* shop = form.open();
        form.send();
        ui.Frames(2);
        ASSERT_TRUE(guard->HasHeldRequest());
        // A success comes while the password is asked: the request has not gone out, so the
        // answer is some other dialog's, late.
        Deliver(ShopReply(form.answer, {0, 0}));
        Frame();
        EXPECT_FALSE(shop->IsClosed());
        // From the dialog's side the request is out from the moment the guard takes it. That mark
        // alone cannot decide whether an answer belongs to it; the guard must also have let the
        // request go.
        EXPECT_TRUE(shop->IsRequestOut());
        EXPECT_TRUE(guard->HasHeldRequest());
        AnswerPassword("secret", 0);
        form.expect();
        WaitSent();
        // The held request survived the stray success and went out once the password was
        // confirmed, so the dialog is now waiting for a real answer.
        ASSERT_TRUE(ui.PumpUntil([&] { return BoxText() == "密码正确,操作成功"; }));
        Answer("Dialog-Close");
        EXPECT_TRUE(shop->IsRequestOut());
    }
}

TEST_F(ShopBuyDlgTest, PurchaseAnswersShowTheirBoxesAndClose) {
    const CItemInfo item = ShopItem(1, {300});
    struct Code {
        uint16_t id;
        int32_t result;
        int kind;
        const char* text;  // null: the box brings its own
    };
    mall.context.saleBuyLimit = 2;
    // The same result reads differently by message: -103 is unknown in a purchase answer but is
    // the limit per player in a flash-sale one, where the 2 in the text comes from saleBuyLimit
    // above.
    const Code codes[] = {
        {CShopDlg::MSG_BUY_ACK, -1, 1, "商品信息错误,请检查"},
        {CShopDlg::MSG_BUY_ACK, -3, 1, "G币/M币/积分不足 请检查"},
        {CShopDlg::MSG_BUY_ACK, -4, 17, nullptr},
        {CShopDlg::MSG_BUY_ACK, -17, 18, nullptr},
        {CShopDlg::MSG_BUY_ACK, -20, 0, nullptr},
        {CShopDlg::MSG_BUY_ACK, -11, 1, "您所输入的宠物名称不合法！"},
        {CShopDlg::MSG_BUY_ACK, -24, 1, "不能与其他优惠一同使用"},
        {CShopDlg::MSG_BUY_ACK, -40, 1, "结婚道具只能情侣男方购买"},
        {CShopDlg::MSG_BUY_ACK, -18, 1, "未知错误"},
        {CShopDlg::MSG_BUY_ACK, -103, 1, "未知错误"},  // the flash sale's own
        {CShopDlg::MSG_BUY_ACK, -77, 1, "未知错误"},
        {CShopDlg::MSG_RUSH_BUY_ACK, -102, 1, "本件商品已经售罄，欢迎你抢购下一件商品"},
        {CShopDlg::MSG_RUSH_BUY_ACK, -103, 1, "每人限购2件，请等待下件商品"},
        {CShopDlg::MSG_RUSH_BUY_ACK, -16, 1, "您的培育药水还有很多，请稍后再购买吧"},
        {CShopDlg::MSG_RUSH_BUY_ACK, -19, 1, "未知错误"},
    };
    // Gives the refusals an upgrade discount to lose. The check after the loop shows that none of
    // them spent it.
    mall.context.upgradeDiscount = 80;
    for (const Code& c : codes) {
        OpenBuy(item);
        // Sends an ordinary purchase even for the rows with a flash-sale answer: a dialog with a
        // request out takes either answer.
        SendPurchase();
        Deliver(ShopReply(c.id, {c.result}));
        int kind = -1;
        const std::string text = Box(&kind);
        EXPECT_EQ(kind, c.kind) << c.result;
        if (c.text) {
            EXPECT_EQ(text, c.text) << c.result;
        }
        EXPECT_TRUE(Closed()) << c.result;
    }
    EXPECT_EQ(mall.upgradeCleared, 0);

    // Fame 3 on a garment: the wear question; Yes wears it.
    OpenBuy(item);
    SendPurchase();
    // A success makes the client ask for three things again: the shop, the vouchers and the
    // balance. They are registered before the answer is delivered because the dialog sends them
    // while handling it.
    peer.Expect(CShopDlg::MSG_SHOP_REFRESH_REQ);
    peer.Expect(CShopDlg::MSG_VOUCHER_INFO_REQ);
    peer.Expect(CShopDlg::MSG_BALANCE_REQ);
    // A complete success has three fields: the result 0, the fame gained and the item's id. That
    // id is what the wear request sends back, here 3100.
    Deliver(plat::CMsg(CShopDlg::MSG_BUY_ACK) << int32_t{0} << uint32_t{3} << uint32_t{3100});
    WaitSent();
    int kind = -1;
    EXPECT_EQ(BoxText(), "购买成功，是否要立即穿戴？\n(本次购买使您获得3知名度)");
    EXPECT_EQ(mall.upgradeCleared, 1);
    peer.Expect(CShopDlg::MSG_USE_ITEM2_REQ).U32(3100);
    Answer("Dialog-Yes");
    WaitSent();
    EXPECT_TRUE(Closed());

    // Already worn: nothing to send. No: the house notice on the next frame.
    OpenBuy(item);
    SendPurchase();
    peer.Expect(CShopDlg::MSG_SHOP_REFRESH_REQ);
    peer.Expect(CShopDlg::MSG_VOUCHER_INFO_REQ);
    peer.Expect(CShopDlg::MSG_BALANCE_REQ);
    // Item 3200 is the one the fixture put on the player, so Yes closes the dialog without a wear
    // request. The three refreshes still go out, as they follow from the purchase and not from the
    // answer to the question.
    Deliver(plat::CMsg(CShopDlg::MSG_BUY_ACK) << int32_t{0} << uint32_t{0} << uint32_t{3200});
    WaitSent();
    Answer("Dialog-Yes");
    EXPECT_TRUE(Closed());
    NothingMoreSent();
    OpenBuy(item);
    SendPurchase();
    peer.Expect(CShopDlg::MSG_SHOP_REFRESH_REQ);
    peer.Expect(CShopDlg::MSG_VOUCHER_INFO_REQ);
    peer.Expect(CShopDlg::MSG_BALANCE_REQ);
    Deliver(plat::CMsg(CShopDlg::MSG_BUY_ACK) << int32_t{0} << uint32_t{0} << uint32_t{3100});
    WaitSent();
    Answer("Dialog-No");
    Frame();
    EXPECT_EQ(Box(&kind), "该物品已送至我的小屋中");
    EXPECT_TRUE(Closed());

    // A garment whose row has the no-quick-use flag (the one-yuan mark) goes to the house.
    CItemInfo kept = item;
    kept.isOneYuan = 1;
    OpenBuy(kept);
    SendPurchase();
    peer.Expect(CShopDlg::MSG_SHOP_REFRESH_REQ);
    peer.Expect(CShopDlg::MSG_VOUCHER_INFO_REQ);
    peer.Expect(CShopDlg::MSG_BALANCE_REQ);
    Deliver(plat::CMsg(CShopDlg::MSG_BUY_ACK) << int32_t{0} << uint32_t{3} << uint32_t{3100});
    WaitSent();
    // The wear question is skipped, so the box is a plain notice of kind 1, though the answer is
    // the same as the one that brought up the question before.
    EXPECT_EQ(Box(&kind), "购买成功 请去我的小屋查收\n(本次购买使您获得3知名度)");
    EXPECT_EQ(kind, 1);
    EXPECT_TRUE(Closed());

    // A pet ends in the house notice; a flash-sale pet with fame in the mail.
    const CItemInfo pet = ShopItem(1, {300}, 41000, 1000006);
    OpenBuy(pet, 1);
    SendPurchase(true);
    peer.Expect(CShopDlg::MSG_SHOP_REFRESH_REQ);
    peer.Expect(CShopDlg::MSG_VOUCHER_INFO_REQ);
    peer.Expect(CShopDlg::MSG_BALANCE_REQ);
    Deliver(plat::CMsg(CShopDlg::MSG_BUY_ACK) << int32_t{0} << uint32_t{0} << uint32_t{0});
    WaitSent();
    EXPECT_EQ(Box(), "购买成功 请去我的小屋查收");
    OpenBuy(pet, 1, 0, 90);
    SendPurchase(true, true);
    // A flash-sale success asks for the balance alone, not for the shop or the vouchers. Any
    // further request would be one the peer does not expect.
    peer.Expect(CShopDlg::MSG_BALANCE_REQ);
    Deliver(plat::CMsg(CShopDlg::MSG_RUSH_BUY_ACK) << int32_t{0} << uint32_t{5} << uint32_t{0});
    WaitSent();
    EXPECT_EQ(Box(), "购买成功 请去邮件查收\n(本次购买使您获得5知名度)");

    // A success cut short: logged, closed, nothing sent and the upgrade discount kept.
    mall.context.upgradeDiscount = 80;
    // Earlier successes in this test have raised the counter already, so the check compares it
    // with its value just before this purchase.
    const int cleared = mall.upgradeCleared;
    OpenBuy(item);
    SendPurchase();
    // The item's id is missing, so the answer ends after 8 of its 12 bytes. A result of 0 is not
    // enough to count as a success.
    Deliver(plat::CMsg(CShopDlg::MSG_BUY_ACK) << int32_t{0} << uint32_t{3});
    EXPECT_TRUE(Closed());
    EXPECT_EQ(mall.upgradeCleared, cleared);
    NothingMoreSent();
}

TEST_F(ShopBuyDlgTest, AFriendListAnswerListsEachFriendOnce) {
    const CItemInfo item = ShopItem(1, {300});
    Open(new CShopGiftDlg(&item, &mall, 0));
    // A missing list gives no rows and fails the comparison, instead of crashing on a null
    // pointer.
    auto rows = [] {
        std::vector<std::string> names;
        auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Friend_List"));
        for (int32_t r = 0; list && r < list->GetRowCount(); ++r) {
            std::string name;
            list->GetItemText(r, 0, name);
            names.push_back(name);
        }
        return names;
    };
    EXPECT_EQ(rows(), (std::vector<std::string>{"阿甲", "阿乙"}));
    // The answer carries no names itself; the dialog fills its list from here. Two answers in a
    // row show that it is filled anew each time: appending would list the first two friends again.
    names.m_names.push_back("阿丙");
    Deliver(plat::CMsg(CShopDlg::MSG_FRIEND_LIST_ACK));
    Deliver(plat::CMsg(CShopDlg::MSG_FRIEND_LIST_ACK));
    EXPECT_EQ(rows(), (std::vector<std::string>{"阿甲", "阿乙", "阿丙"}));
}

TEST_F(ShopBuyDlgTest, GiftsCheckReceiverAndMessageAndStayOpenOnRefusal) {
    const CItemInfo item = ShopItem(1, {300});
    auto* gift = Open(new CShopGiftDlg(&item, &mall, 0));
    EXPECT_EQ(Text("CurPrice"), "永久  300M");
    Type("Title", "礼物");
    // 150 bytes is the first length refused; 149, used below, is the longest that goes out.
    Type("Content", std::string(150, 'a'));
    Press("ok");
    EXPECT_EQ(Box(), "留言字数太长");  // no receiver, a long message: the message first
    Type("PlayerName", "阿甲");
    Press("ok");
    EXPECT_EQ(Box(), "留言字数太长");
    EXPECT_FALSE(gift->IsRequestOut());
    Type("Content", std::string(149, 'a'));
    peer.Expect(CShopDlg::MSG_GIFT_REQ).Text("阿甲").Text("礼物").Text(std::string(149, 'a')).U32(7000).U8(0);
    Press("ok");
    WaitSent();
    // A refused gift gives the player another chance: the dialog stays, the receiver's name is
    // kept and OK works again, which the second request below relies on.
    Deliver(ShopReply(CShopDlg::MSG_GIFT_ACK, {1}));
    EXPECT_EQ(Box(), "不能赠送异性服饰或者该昵称不存在，请检查后重新赠送");
    Frame();
    EXPECT_FALSE(gift->IsClosed());
    EXPECT_EQ(EditText("PlayerName"), "阿甲");
    // Sent again after a refusal, then a success closes with the balance asked again.
    peer.Expect(CShopDlg::MSG_GIFT_REQ).AndMore();
    Press("ok");
    WaitSent();
    peer.Expect(CShopDlg::MSG_BALANCE_REQ);
    // A gift's success has two fields, the result and the fame, with no item id. It asks only for
    // the balance again.
    Deliver(plat::CMsg(CShopDlg::MSG_GIFT_ACK) << int32_t{0} << uint32_t{2});
    WaitSent();
    EXPECT_EQ(Box(), "赠送成功!\n(本次购买使您获得2知名度)\n恭喜您与该好友的亲密度增加1点！");
    EXPECT_TRUE(Closed());

    // With an upgrade discount the full price is asked first; No sends nothing.
    mall.context.upgradeDiscount = 80;
    gift = Open(new CShopGiftDlg(&item, &mall, 0));
    Type("PlayerName", "阿甲");
    Press("ok");
    EXPECT_EQ(BoxText(), "升级折扣只能自行购买，不能赠送和账单购买，确定按原价购买吗？");
    Answer("Dialog-No");
    // No takes back the whole attempt, so the dialog is not left waiting for an answer to a gift
    // it never sent.
    EXPECT_FALSE(gift->IsRequestOut());
    NothingMoreSent();

    // Goods that cannot be given, and a malformed answer.
    mall.context.upgradeDiscount = 0;
    CItemInfo locked = ShopItem(1, {300});
    // As with the holiday goods, the rule goes by the option's record id, and it is checked before
    // anything is sent.
    locked.optionsM[0].recordId = 201251;
    gift = Open(new CShopGiftDlg(&locked, &mall, 0));
    Type("PlayerName", "阿甲");
    Press("ok");
    EXPECT_EQ(Box(), "此物品无法赠送!");
    NothingMoreSent();
    // An answer to no gift of its own leaves the dialog as it is; a malformed one to its gift
    // closes it.
    gift = Open(new CShopGiftDlg(&item, &mall, 0));
    Type("PlayerName", "阿甲");
    // This answer is complete and reports a success, so only the missing request of its own can
    // make the dialog ignore it.
    Deliver(ShopReply(CShopDlg::MSG_GIFT_ACK, {0, 0}));
    Frame();
    EXPECT_FALSE(gift->IsClosed());
    EXPECT_EQ(Box(), "<no box>");
    peer.Expect(CShopDlg::MSG_GIFT_REQ).AndMore();
    Press("ok");
    WaitSent();
    // The fame field is missing. The dialog closes without a box check or a new balance request,
    // as the success was never fully read.
    Deliver(plat::CMsg(CShopDlg::MSG_GIFT_ACK) << int32_t{0});
    EXPECT_TRUE(Closed());
    NothingMoreSent();
}

TEST_F(ShopBuyDlgTest, PlainGiftChoicesTakeTheCardRuleAndAskForTheReceiverFirst) {
    // A G item listed under "M" with a half-price card: a choice is priced in full, as every choice
    // in the plain gift dialog is, whatever the item's currency.
    mall.context.currency = 255;
    mall.context.discount = 9.5f;
    mall.context.discountCardId = CShopGiftDlg::HALF_CARD_A;
    CItemInfo item = ShopItem(0, {300});
    // The item has options in both currencies to show which list is used. Entry 0 turns out to be
    // the G option 7000 and not the M option 7100, although the filter is set to M.
    item.optionsM.push_back(PriceOption{.recordId = 7100, .price = 400, .currency = 1});
    Open(new CShopGiftDlg(&item, &mall, 0));
    Pick("price_list", 0);
    EXPECT_EQ(Text("CurPrice"), "永久  300G");
    // 1000 - 300 = 700: neither the 9.5 discount nor the card lowers the price.
    EXPECT_EQ(Text("G_count"), "700 G");
    EXPECT_EQ(dialog->GetGoodsId(), 7000u);

    // With an upgrade discount, before its question: no receiver is named first, even with a long
    // message; then a long message.
    mall.context = {};
    mall.context.upgradeDiscount = 80;
    const CItemInfo plain = ShopItem(1, {300});
    Open(new CShopGiftDlg(&plain, &mall, 0));
    // The message runs over lines: Up goes to the line above.
    std::string lines;
    // 90 bytes, well below the refused 150, yet long enough to wrap in the edit.
    for (int i = 0; i < 30; ++i) lines += "ab ";
    Type("Content", lines);
    ui.PressKey("Up");
    ui.TypeText("X");
    // The text grows by one byte but does not end in X, so the letter went in at the place Up had
    // moved to and not at the end.
    EXPECT_NE(EditText("Content"), lines + "X");
    EXPECT_EQ(EditText("Content").size(), lines.size() + 1);
    Type("Content", std::string(150, 'a'));
    Press("ok");
    // The order is the reverse of the one without an upgrade discount, where the long message was
    // reported before the missing receiver.
    EXPECT_EQ(Box(), "请输入受赠者昵称");
    Type("PlayerName", "阿甲");
    Press("ok");
    EXPECT_EQ(Box(), "留言字数太长");
    NothingMoreSent();

    // A pet is given with the request's whole form.
    mall.context = {};
    const CItemInfo pet = ShopItem(1, {300}, 41000, 1000006);
    // With a flash value of 0 the pet gift uses the ordinary gift request and goods id 7000. With
    // 90, as in the test of the guard, the same dialog sends the rush request with record 6000.
    Open(new CShopPetGiftDlg(&pet, &mall, 0));
    Type("PlayerName", "阿甲");
    peer.Expect(CShopDlg::MSG_GIFT_REQ).Text("阿甲").Text("").Text("").U32(7000).U8(0);
    Press("ok");
    WaitSent();
    NothingMoreSent();
}

}  // namespace
