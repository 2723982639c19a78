// The mall's own server messages against a scripted server: balances and discounts, H coins,
// the upgrade offer, item use and space expansion, the worn outfit; the flash sale's panel, its
// looks and requests; the pet companion, the baby and the track's title; and the social replies
// the mall answers differently.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlTipWindow.h"
#include "DlgBase.h"
#include "ShopFixture.h"
#include "chat/RoomMemberData.h"
#include "dialog/global/RiskResultDlg.h"
#include "platform/core/Time.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundTables.h"

namespace {

class ShopMessagesTest : public ShopFixture {
protected:
    // A pet of the own record, out with the player.
    CPetInfo& GivePet(int32_t id, int16_t satiety = 50, int16_t mood = 50) {
        CPlayerInfo& own = Own();
        if (!own.pets[0]) own.pets[0] = new CPetInfo();
        own.pets[0]->petValueA = id;
        own.pets[0]->petShorts[0] = satiety;
        own.pets[0]->petShorts[1] = mood;
        own.currentPet = own.pets[0];
        return *own.pets[0];
    }
    static plat::CMsg Balance(uint32_t card) {
        return plat::CMsg(2087) << card << uint32_t{200} << uint32_t{300} << uint32_t{40} << uint32_t{5};
    }
};

class MsgIdleDialog : public CDlgBase {};

TEST_F(ShopMessagesTest, DiscountsByCardPetAndPartnerState) {
    struct Case {
        uint32_t card;
        bool pet;
        uint8_t state;
        int32_t value;
        float discount;
        bool partner;
    };
    const Case cases[] = {{100069, true, 0, 95, 0.0f, false}, {100790, false, 0, 95, 0.0f, false},
                          {100781, false, 254, 95, 3.0f, false}, {1, true, 0, 95, 9.5f, true},
                          {1, true, 1, 95, 10.0f, false},     {1, true, 2, 95, 10.0f, false},
                          {1, false, 0, 95, 10.0f, false},    {101037, true, 0, 95, 8.0f, false}};
    for (const Case& c : cases) {
        uint8_t flag = 0;
        EXPECT_FLOAT_EQ(CStateShop::DiscountFactor(c.card, c.pet, c.state, c.value, flag), c.discount) << c.card;
        EXPECT_EQ(flag != 0, c.partner) << c.card;
    }
    // Through the messages: the card of 2087, the partner state of 5022, at once.
    Enter();
    GivePet(1000005);
    Deliver(Balance(1));
    EXPECT_FLOAT_EQ(Shop()->GetDiscount(), 10.0f);
    EXPECT_EQ(Text("Mmine"), "200");
    EXPECT_EQ(Text("Gmine"), "300");
    EXPECT_EQ(Own().goldLeaves, 5);
    Deliver(plat::CMsg(5022) << uint8_t{0} << int32_t{95});
    EXPECT_FLOAT_EQ(Shop()->GetDiscount(), 9.5f);
    EXPECT_TRUE(Shop()->IsPartnerDiscount());
    Deliver(Balance(100069));
    EXPECT_FLOAT_EQ(Shop()->GetDiscount(), 0.0f);
    EXPECT_FALSE(Shop()->IsPartnerDiscount());
    // State 1 is told in a box six seconds later.
    Deliver(Balance(1));
    Deliver(plat::CMsg(5022) << uint8_t{1} << int32_t{95});
    EXPECT_FLOAT_EQ(Shop()->GetDiscount(), 10.0f);
    ui.Frames(10);
    EXPECT_EQ(BoxText(), "<no box>");
    ui.Frames(300);
    EXPECT_EQ(ui.TakeBoxText(), "您距离上次伙伴打折消费未满24小时，无法再次使用伙伴打折 ");
    // Damaged: nothing stored.
    Deliver(plat::CMsg(2087) << uint32_t{100069} << uint32_t{1});
    EXPECT_FLOAT_EQ(Shop()->GetDiscount(), 10.0f);
    EXPECT_EQ(Text("Mmine"), "200");
    // A partner discount is a percentage: outside 0 to 100 the notice is dropped whole.
    Deliver(plat::CMsg(5022) << uint8_t{0} << int32_t{95});
    ASSERT_FLOAT_EQ(Shop()->GetDiscount(), 9.5f);
    for (int32_t value : {-50, 101, INT32_MIN}) {
        Deliver(plat::CMsg(5022) << uint8_t{0} << value);
        EXPECT_FLOAT_EQ(Shop()->GetDiscount(), 9.5f) << value;
    }
    Deliver(plat::CMsg(5022) << uint8_t{0} << int32_t{0});
    EXPECT_FLOAT_EQ(Shop()->GetDiscount(), 0.0f);
}

TEST_F(ShopMessagesTest, HCoinsOfferVouchersBagTermsItemUseAndSpace) {
    Enter();
    Deliver(plat::CMsg(5029) << int32_t{0} << int32_t{-5});
    EXPECT_EQ(Text("Hmine"), "0");
    Deliver(plat::CMsg(5029) << int32_t{1} << int32_t{70});
    EXPECT_EQ(Text("Hmine"), "0");
    Deliver(plat::CMsg(5029) << int32_t{0} << int32_t{70});
    EXPECT_EQ(Text("Hmine"), "70");

    Deliver(plat::CMsg(5027) << uint8_t{0});
    EXPECT_EQ(BoxKind(), -1);
    Deliver(plat::CMsg(5027) << uint8_t{35});
    EXPECT_EQ(BoxKind(), 16);
    EXPECT_NE(Text("LB_Content_Rebate").find("一次3.5折购物优惠"), std::string::npos) << Text("LB_Content_Rebate");
    EXPECT_EQ(Shop()->GetUpgradeDiscount(), 35);
    ui.Mgr().CloseMessageBox();

    Deliver(plat::CMsg(63443) << int32_t{0} << uint8_t{2});
    EXPECT_EQ(Shop()->GetVoucherCount(), 2);
    Deliver(plat::CMsg(63443) << int32_t{-1});
    EXPECT_EQ(Shop()->GetVoucherCount(), 0);
    Deliver(plat::CMsg(5024) << uint8_t{90} << uint32_t{1000} << std::string(200, 'a'));
    EXPECT_EQ(Shop()->GetBagRate(), 90);
    EXPECT_EQ(Shop()->GetBagThreshold(), 1000u);
    EXPECT_EQ(Shop()->GetBagBulletin().size(), 127u);

    struct UseCase {
        int32_t result;
        const char* text;
        int requests;  // 7017 after the prize texts
    };
    const UseCase uses[] = {{-5, "不能装备异性服装", 0}, {-43, "结婚道具只能情侣男方使用", 0}, {-99, "", 0},
                            {11, "恭喜您获得小喇叭，请查收邮件", 1}, {13, "恭喜您的活动点数增加1点", 1}};
    for (const UseCase& u : uses) {
        if (u.requests) peer.Expect(7017);
        Deliver(plat::CMsg(7003) << u.result);
        EXPECT_EQ(BoxText(), u.text) << u.result;
        EXPECT_EQ(BoxKind(), 1) << u.result;
        ASSERT_TRUE(peer.WaitDone());
        ui.Mgr().CloseMessageBox();
    }
    Deliver(plat::CMsg(7003) << int32_t{-1});
    EXPECT_EQ(BoxKind(), -1);
    // Success: the records are read past, and the worn outfit is asked for.
    peer.Expect(5025);
    Deliver(plat::CMsg(7003) << int32_t{0} << int32_t{1} << uint16_t{2} << uint32_t{3} << uint16_t{1}
                             << std::string("a") << std::string("b") << uint16_t{0});
    ASSERT_TRUE(peer.WaitDone());
    Deliver(plat::CMsg(7003) << int32_t{0} << int32_t{2} << uint16_t{2});  // records missing: nothing sent

    Own().gCoins = 300;
    Deliver(plat::CMsg(7009) << int32_t{400} << int32_t{0} << int32_t{500} << int32_t{48});
    EXPECT_EQ(ui.TakeBoxText(), "花费 500 G币\r\n道具空间增加到48格");
    EXPECT_EQ(Own().itemCapacity, 48);
    EXPECT_EQ(Own().gCoins, -200);  // worked in 64 bits, no wrap to a fortune
    EXPECT_EQ(Text("Gmine"), "-200");
    Deliver(plat::CMsg(7009) << int32_t{200} << int32_t{0} << int32_t{100} << int32_t{60});
    EXPECT_EQ(ui.TakeBoxText(), "花费 100 G币\r\n衣柜容量已扩充至60格");
    EXPECT_EQ(Own().clothesCapacity, 60);
    Deliver(plat::CMsg(7009) << int32_t{200} << int32_t{-3});
    EXPECT_EQ(ui.TakeBoxText(), "G币不足或空间已达到最大数量，购买空间失败");
    EXPECT_EQ(Own().clothesCapacity, 60);
}

TEST_F(ShopMessagesTest, TheWornOutfitSkipsUnknownIdsAndKindsOutsideTheSlots) {
    Dress(70001, 151, "w_helmet");
    Dress(70002, 51, "m_helmet");
    Dress(70003, 66, "m_acc");
    Dress(70004, 35, "odd");
    Enter();
    const size_t before = GetDressTable().size();
    Deliver(plat::CMsg(5026) << int32_t{5} << uint32_t{70001} << uint32_t{70002} << uint32_t{70003}
                             << uint32_t{70004} << uint32_t{79999});
    EXPECT_EQ(GetDressTable().size(), before);  // looked up, never inserted
    EXPECT_EQ(Own().wornItems[1], 70002);        // the later head set stays
    EXPECT_EQ(Own().wornItems[19], 70003);
    EXPECT_EQ(Own().wornItems[0], 900001);  // the default body fills the rest
    EXPECT_TRUE(Shop()->GetOutfit().HeadSet(1));
    // A count past the message is dropped whole.
    Deliver(plat::CMsg(5026) << int32_t{1000000} << uint32_t{70003});
    EXPECT_EQ(Own().wornItems[1], 70002);
    Deliver(plat::CMsg(5026) << int32_t{0});
    EXPECT_EQ(Own().wornItems[1], 900002);
    EXPECT_EQ(Own().wornItems[19], CPlayerInfo::EMPTY_ID);
}

TEST_F(ShopMessagesTest, FlashSaleCountdownPanelAndRequests) {
    catalog.Feed({{.recordId = 900, .itemId = 3300, .name = "限时裙", .currency = 1, .price = 1000, .level = 5},
                  {.recordId = 901, .itemId = 3301, .name = "下期帽", .currency = 1, .price = 500, .days = 30},
                  {.recordId = 902, .itemId = 3302, .name = "赠品", .currency = 1, .price = 0}});
    Enter();
    // Phase 3 with 3,725 s: the waiting window; a changed phase asks once for the products.
    peer.Expect(59002);
    Deliver(plat::CMsg(59005) << int32_t{0} << uint8_t{3} << int32_t{3725});
    ASSERT_TRUE(peer.WaitDone());
    ui.Frame();
    EXPECT_EQ(Text("SpecialWaitLabel"), "01:02:05");
    EXPECT_TRUE(Shown("SpecialWaitingWin"));
    EXPECT_TRUE(Shown("begintime"));
    EXPECT_FALSE(Shown("leavetime"));
    Deliver(plat::CMsg(59005) << int32_t{0} << uint8_t{3} << int32_t{-3725});  // the same phase: none
    Deliver(plat::CMsg(59003) << int32_t{0} << uint8_t{3} << uint32_t{900} << uint32_t{37} << uint32_t{2}
                              << uint32_t{100} << uint32_t{800} << uint32_t{901} << uint32_t{4} << uint32_t{50}
                              << uint32_t{250});
    EXPECT_EQ(Text("Percent"), "8.0折");
    EXPECT_EQ(Text("SpecialPrice"), "800M");
    EXPECT_EQ(Text("Price"), "1000M");
    EXPECT_EQ(Text("CashSave"), "200");
    EXPECT_EQ(Text("ProductName"), "限时裙");
    EXPECT_EQ(Text("ProductLv"), "LV5");
    EXPECT_EQ(Text("NextProductTime"), "30天");
    EXPECT_EQ(Text("NextProductBuyCount"), "50件");
    EXPECT_EQ(Text("NextPercent"), "5.0折");
    // The sale starts: the sold and left counts from the time answer alone.
    peer.Expect(59002);
    Deliver(plat::CMsg(59005) << int32_t{0} << uint8_t{7} << int32_t{10} << uint32_t{900} << uint32_t{37});
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(Text("ProductSaled"), "63");
    EXPECT_EQ(Text("ProductLeave"), "37");
    Deliver(plat::CMsg(59005) << int32_t{0} << uint8_t{7} << int32_t{10} << uint32_t{900} << uint32_t{30});
    EXPECT_EQ(Text("ProductSaled"), "70");
    ui.Frame();
    EXPECT_TRUE(Shown("leavetime"));
    // Run out: asked at most once a second, not every frame (the 59002 of a later phase change
    // arrives after every earlier request).
    std::atomic<int> asked{0};
    peer.Unignore(59004);
    peer.Answer(59004, [&asked](plat::CMsg&) {
        ++asked;
        return std::vector<plat::CMsg>{};
    });
    ui.Frame(11000);
    ui.Frames(250);
    // Damaged or refused answers change nothing.
    peer.Expect(59002);
    Deliver(plat::CMsg(59005) << int32_t{0} << uint8_t{9});
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_GE(asked.load(), 5);
    EXPECT_LE(asked.load(), 8);
    Deliver(plat::CMsg(59003) << int32_t{0} << uint8_t{5} << uint32_t{901});
    EXPECT_EQ(Text("ProductName"), "限时裙");
    Deliver(plat::CMsg(59003) << int32_t{-1});
    EXPECT_EQ(Shop()->GetSalePhase(), 9);
    // A product without a full price has no rate, and keeps none of the last product's.
    Deliver(plat::CMsg(59003) << int32_t{0} << uint8_t{3} << uint32_t{902} << uint32_t{10} << uint32_t{1}
                              << uint32_t{10} << uint32_t{0} << uint32_t{901} << uint32_t{4} << uint32_t{50}
                              << uint32_t{250});
    EXPECT_EQ(Text("ProductName"), "赠品");
    EXPECT_EQ(Text("Percent"), "");
    EXPECT_EQ(Text("NextPercent"), "5.0折");
}

// The flash sale's products under the pointer: the view grows a step and a garment turns (a prop
// keeps still), and shrinks back, facing front, when the pointer leaves; each product carries its
// catalogue text as tooltip, a product without a text shows none.
TEST_F(ShopMessagesTest, TheFlashProductsTurnUnderThePointerAndCarryTheirTexts) {
    tables.dress[3300] = 2;
    catalog.Feed({{.recordId = 900, .itemId = 3300, .name = "限时裙", .currency = 1, .price = 1000},
                  {.recordId = 901, .itemId = 100500, .name = "下期道具", .currency = 1, .price = 500}});
    catalog.descriptions[3300] = "限时裙的说明";
    Enter();
    const auto sale = [&](uint8_t phase) {
        peer.Send(plat::CMsg(59003) << int32_t{0} << phase << uint32_t{900} << uint32_t{37} << uint32_t{2}
                                    << uint32_t{100} << uint32_t{800} << uint32_t{901} << uint32_t{4} << uint32_t{50}
                                    << uint32_t{250});
        ASSERT_TRUE(RunUntil([&] { return Shop()->GetSalePhase() == phase && Text("ProductName") == "限时裙(男)"; }));
        ui.Frame();
    };
    const auto tip = [](const char* cell) -> Ctl2D::CCtlTipWindow* {
        Ctl2D::CCtlBase* control = FindControl(cell);
        return control ? dynamic_cast<Ctl2D::CCtlTipWindow*>(control->GetTip()) : nullptr;
    };
    sale(7);
    ASSERT_NE(tip("SpecialProduct"), nullptr);
    EXPECT_EQ(tip("SpecialProduct")->GetTextLabel()->GetText(), "限时裙的说明");
    EXPECT_TRUE(tip("SpecialProduct")->IsShown());
    ASSERT_NE(tip("NextSpecialProduct"), nullptr);
    EXPECT_FALSE(tip("NextSpecialProduct")->IsShown());

    auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("avtSpecialProduct"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ui.PointAt("SpecialProduct"));
    EXPECT_NEAR(view->m_fScaleX, 1.07f, 1e-4);
    EXPECT_NEAR(view->m_fScaleY, 1.07f, 1e-4);
    EXPECT_TRUE(view->IsTurning());
    ASSERT_TRUE(ui.PointAt("lblTitle"));
    EXPECT_NEAR(view->m_fScaleX, 1.0f, 1e-4);
    EXPECT_FALSE(view->IsTurning());
    EXPECT_EQ(view->GetYaw(), 0.0f);

    // Before the sale the next product waits in its window: a prop, which grows but keeps still.
    sale(3);
    auto* next = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("avtNextSpecialProduct"));
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(ui.PointAt("NextSpecialProduct"));
    EXPECT_NEAR(next->m_fScaleX, 1.07f, 1e-4);
    EXPECT_FALSE(next->IsTurning());
    ASSERT_TRUE(ui.PointAt("lblTitle"));
    EXPECT_NEAR(next->m_fScaleX, 1.0f, 1e-4);
    // A sale without products clears the texts it showed.
    peer.Send(plat::CMsg(59003) << int32_t{0} << uint8_t{3} << uint32_t{7777} << uint32_t{0} << uint32_t{0}
                                << uint32_t{0} << uint32_t{0} << uint32_t{7778} << uint32_t{0} << uint32_t{0}
                                << uint32_t{0});
    ASSERT_TRUE(RunUntil([&] { return Text("ProductName").empty(); }));
    EXPECT_FALSE(tip("SpecialProduct")->IsShown());
}

TEST_F(ShopMessagesTest, TheCompanionSpeaksBySatietyAndMood) {
    struct Case {
        int16_t satiety, mood;
        const char* atSixtySix;   // after the hunger steps
        const char* atNinetySix;  // after the mood steps
    };
    const Case cases[] = {{40, 30, "主人，我好饿啊!\n去商城给我买点吃的好吗~ ", ""},
                          {90, 70, "", ""},
                          {91, 29, "吃的好撑，好满足啊！\n主人你真好~", "不开心！\n我要跳宠舞模式啦~ "},
                          {-1, 71, "", "心情真好，\n亲爱的主人，么么~"}};
    Enter();
    Click("Shop_5");
    // Jumps to a mark of the cycle, measured on the companion's clock.
    auto at = [this](uint32_t mark) { ui.Frame(Shop()->GetCompanion().GetClock() + mark - plat::timeGetTime()); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.satiety);
        GivePet(1000001, c.satiety, c.mood);
        at(66000);
        EXPECT_EQ(Text("labeltext"), c.atSixtySix);
        EXPECT_EQ(Shown("Bubble"), *c.atSixtySix != '\0');
        at(70000);
        EXPECT_EQ(Text("labeltext"), "");
        EXPECT_FALSE(Shown("Bubble"));
        at(96000);
        EXPECT_EQ(Text("labeltext"), c.atNinetySix);
        at(99000);  // a new cycle
        EXPECT_FALSE(Shown("Bubble"));
        EXPECT_EQ(Text("labeltext"), "");
    }
}

// The flash panel's labels are drawn bold and shadowed from the start, its price marks hidden
// until a product comes.
TEST_F(ShopMessagesTest, TheFlashPanelLooksAreSetAtBuild) {
    Enter();
    const struct {
        const char* name;
        bool bold;
        uint32_t shadowMode, shadowColour;  // colour 0: not checked
    } labels[] = {{"SpecialWaitLabel", false, 2, 0xFF0C1741}, {"ProductName", true, 2, 0xFF000000},
                  {"ProductCashSave", true, 2, 0xFFFFFFFF},   {"NextProductName", true, 2, 0xFF000000},
                  {"Price", true, 0, 0},                      {"CanBuyCount", true, 0, 0},
                  {"ProductLeave", true, 0, 0},               {"NextProductBuyCount", true, 0, 0},
                  {"NextProductLeave", true, 0, 0}};
    for (const auto& c : labels) {
        auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(c.name));
        ASSERT_NE(label, nullptr) << c.name;
        EXPECT_EQ(label->GetFontWeight() == 700, c.bold) << c.name;
        EXPECT_EQ(label->m_nShadowMode, c.shadowMode) << c.name;
        if (c.shadowColour != 0) {
            EXPECT_EQ(label->m_dwShadowColor, c.shadowColour) << c.name;
        }
    }
    EXPECT_FALSE(Shown("PriceX"));
    EXPECT_FALSE(Shown("NextPriceX"));
}

// The own baby stands in its view from entry on, until the pet page is opened with a pet.
TEST_F(ShopMessagesTest, TheOwnBabyIsShownUntilThePetPage) {
    Own().petChild = new CPetChildInfo();
    Own().petChild->childId = 1100000;
    GivePet(1000001);
    Enter();
    auto* baby = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvtBaby"));
    ASSERT_NE(baby, nullptr);
    EXPECT_TRUE(baby->IsShown());
    EXPECT_EQ(baby->GetViewMode(), 5);
    Click("Shop_5");
    EXPECT_FALSE(baby->IsShown());
    Click("Shop_1");
    EXPECT_FALSE(baby->IsShown());
}

// Every visit names the track that plays, even the one the last visit named.
TEST_F(ShopMessagesTest, EachVisitNamesThePlayingTrack) {
    std::unique_ptr<CSysMusic> ownMusic;
    if (CSysMusic::Instance() == nullptr) ownMusic = std::make_unique<CSysMusic>();
    CSysMusic::Instance()->m_bgmKind = 16;
    // The title scrolls: the whole of it, shown.
    auto title = [] {
        auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("MusicName"));
        return label && label->IsShown() ? label->GetMarqueeText() : std::string("<hidden>");
    };
    Enter();
    ui.Frames(2);
    EXPECT_EQ(title(), BgmTitle(16));
    ui.Frames(1, 10001);  // the title has had its ten seconds and faded
    Click("shopexit");
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 16; }, 120));

    for (uint16_t request : {5028, 5023, 63442}) peer.Expect(request);
    ui.States().RequestState(CStateShop::STATE_ID);
    ASSERT_TRUE(RunUntil([&] { return Shop() && Shop()->GetSubState() == IState::SUB_RUNNING && peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    ui.Frames(2);
    EXPECT_EQ(title(), BgmTitle(16));
}

TEST_F(ShopMessagesTest, SocialRepliesTheMallAnswersItsOwnWay) {
    Enter();
    struct Result {
        uint8_t kind;
        int32_t code;
        const char* text;
    };
    const Result results[] = {{0, -14, "对方没有您所指定的情侣戒指，不能申请情侣"}, {1, -14, "未知错误。"},
                              {1, -15, "对方不在线"}, {2, -14, "<no box>"},
                              {1, 1, "恭喜您与玩家Amy正式成为密友。请到邮件箱领取密友礼品。"}, {2, 1, "<no box>"}};
    for (const Result& r : results) {
        peer.Expect(2000);
        plat::CMsg result(6505);
        result << uint8_t{1} << r.kind << r.code;
        if (r.code == 1) result << std::string("Amy");
        Deliver(result);
        EXPECT_EQ(ui.TakeBoxText(), r.text) << int{r.kind};
        ASSERT_TRUE(peer.WaitDone());
    }
    struct Ring {
        uint8_t kind, ring;
        const char* text;
    };
    const Ring rings[] = {{0, 6, "您的另一半希望把戒指换为永恒 海洋之心"}, {1, 6, "您的另一半希望把戒指换为星光之恋"},
                          {0, 11, "您的另一半希望把戒指换为"}, {1, 200, "您的另一半希望把戒指换为"}};
    for (const Ring& r : rings) {
        Deliver(plat::CMsg(6507) << int32_t{1} << r.kind << r.ring);
        EXPECT_EQ(ui.TakeBoxText(), r.text) << int{r.ring};
    }
    // A haul of coins only: the coins on the own record, the coin item in the result.
    Own().gCoins = 10;
    peer.Expect(2000);
    Deliver(plat::CMsg(11013) << int32_t{0} << int32_t{1} << int32_t{0} << int32_t{150});
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(Own().gCoins, 160);
    auto* risk = dynamic_cast<CRiskResultDlg*>(Shop()->GetDialog(CStateShop::SLOT_RISK));
    ASSERT_NE(risk, nullptr);
    EXPECT_EQ(BoxText(), "<no box>");
    // 150 coins are the 101..200 coin item, the result's single find.
    ui.Frame();
    EXPECT_EQ(risk->GetCount(), 1);
    EXPECT_EQ(Text("ItemName"), CRiskResultDlg::ItemName(1090901));
    EXPECT_STREQ(CRiskResultDlg::ItemName(1090901), "大钱夹!");
    EXPECT_FALSE(Shown("next"));
    EXPECT_TRUE(Shown("ok"));
    // Seven items: five kept, the coins still read; the result waits for the buy dialog.
    ASSERT_TRUE(Shop()->OpenDialog(CStateShop::SLOT_BUY, new MsgIdleDialog()));
    peer.Expect(2000);
    plat::CMsg seven(11013);
    seven << int32_t{0} << int32_t{1} << int32_t{7};
    for (uint32_t i = 0; i < 7; ++i) seven << uint32_t{501 + i};
    seven << int32_t{300};
    Deliver(seven);
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(Own().gCoins, 460);
    EXPECT_EQ(Shop()->GetDialog(CStateShop::SLOT_RISK), risk);

    Deliver(plat::CMsg(13006) << int32_t{-1});
    EXPECT_EQ(ui.TakeBoxText(), "没有爱的小屋");
    Deliver(plat::CMsg(13006) << int32_t{-2});
    EXPECT_EQ(ui.TakeBoxText(), "不在等待状态");
    Deliver(plat::CMsg(3003) << int32_t{1} << int32_t{-5});
    EXPECT_EQ(BoxText(), "<no box>");
    Deliver(plat::CMsg(3003) << int32_t{1} << int32_t{-2});
    EXPECT_EQ(ui.TakeBoxText(), "该舞台已满");
    Deliver(plat::CMsg(13002) << std::string("Amy") << uint8_t{5});
    EXPECT_EQ(ui.TakeBoxText(), "Amy邀请您与他一起同住爱的小屋，您是否愿意呢？如果您愿意的话，你们将会直接进入你们的新家哦");
    // The pet status writes the mall's own pet.
    GivePet(1000001);
    Deliver(plat::CMsg(2001));
    Deliver(plat::CMsg(11019) << uint8_t{3} << uint32_t{1000001} << uint16_t{77} << uint16_t{66} << uint16_t{1});
    EXPECT_EQ(Own().currentPet->petShorts[0], 77);
    // The room answer leaves for the room.
    Deliver(plat::CMsg(3003) << int32_t{0});
    EXPECT_EQ(Shop()->GetNextState(), 6);
    EXPECT_TRUE(Shop()->IsLeaving());
}

TEST_F(ShopMessagesTest, RoomInvitationsSkipTheBlacklistAndOkJoinsTheRoom) {
    Enter();
    CPlayerInfo bad;
    std::strcpy(bad.name, "Bad");
    bad.isBlacklisted = 1;
    CPlayerMgr::Instance()->AddPlayer(bad, false, true);
    Deliver(plat::CMsg(2058) << std::string("Bad") << uint8_t{4} << uint8_t{0});
    Deliver(plat::CMsg(2058) << std::string("Amy") << uint8_t{255} << uint8_t{0});
    EXPECT_EQ(BoxText(), "<no box>");
    Deliver(plat::CMsg(2058) << std::string("Amy") << uint8_t{4} << uint8_t{0});
    EXPECT_EQ(BoxText(), "玩家Amy邀请你进入舞台4游戏，是否同意？");
    EXPECT_EQ(BoxKind(), 3);
    peer.Expect(3002).U8(4).Text("").U8(1);
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ASSERT_TRUE(peer.WaitDone());
    Deliver(plat::CMsg(3003) << int32_t{0});
    EXPECT_EQ(Shop()->GetNextState(), 6);
}

TEST_F(ShopMessagesTest, TheLoveHouseLetsThePlayerIn) {
    std::unique_ptr<CRoomMemberData> house;
    if (CRoomMemberData::Instance() == nullptr) house = std::make_unique<CRoomMemberData>();
    Enter();
    peer.Expect(13020);
    Deliver(plat::CMsg(13006) << int32_t{0});
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(Shop()->GetNextState(), 26);
    EXPECT_EQ(ui.States().m_nHallAction, 16);
    EXPECT_EQ(BoxKind(), 0);
    // Through the hall, with the entry still asked for so that the hall's landing goes on inside.
    EXPECT_EQ(ui.States().m_nRouteViaHall, 1);
    ASSERT_NE(CRoomMemberData::Instance(), nullptr);
    EXPECT_EQ(CRoomMemberData::Instance()->pendingByte, 1);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 16; }));
    EXPECT_EQ(ui.States().m_nDeferredStateId, 26);
    ui.States().m_nRouteViaHall = 0;
}

}  // namespace
