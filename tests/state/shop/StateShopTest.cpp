// The item mall against a scripted server: its entry requests, the way back to the hall, the
// list keys of its choices, the progressive grid, the price lines, the search, the recommended row,
// the dispatch and the navigation table.
#include "state/shop/StateShop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlScrollBar.h"
#include "BroadcastKit.h"
#include "BroadcastLayouts.h"
#include "CatalogFixture.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "HallDialogLayouts.h"
#include "ItemExpiryMgr.h"
#include "ScriptedPeer.h"
#include "ShopDlgLayouts.h"
#include "ShopFixture.h"
#include "ShopLayouts.h"
#include "StateMgr.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/EventInquiresDlg.h"
#include "dialog/global/ExchangeAwardDlg.h"
#include "dialog/shop/ShopGiftDlg.h"
#include "chat/RollingNotice.h"
#include "dialog/global/DodozCallDlg.h"
#include "state/StateIds.h"
#include "state/shop/ShopTables.h"
#include "system/InstanceMgr.h"
#include "system/RecommendClient.h"
#include "system/RuntimeLog.h"
#include "system/UserSettings.h"

using namespace Ctl2D;

namespace {

// Male upper garments in M coins (list 2 + 255), 30 days where asked.
std::vector<CatalogRow> ShopUppers(int count) {
    std::vector<CatalogRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({.recordId = static_cast<uint32_t>(100 + i), .itemId = static_cast<uint32_t>(3100 + i),
                        .name = "上衣" + std::to_string(i), .currency = 1, .price = 100 + i});
    return rows;
}

// A message dialog that counts what it gets.
class ShopCountingDialog : public CDlgBase {
public:
    void OnMessage(plat::CMsg& msg) override {
        ids.push_back(msg.GetID());
        uint32_t first = 0;
        msg >> first;
        firsts.push_back(first);
    }
    std::vector<uint16_t> ids;
    std::vector<uint32_t> firsts;
};

class ShopRecommendLibrary : public IRecommendLibrary {
public:
    explicit ShopRecommendLibrary(std::string answer) : m_answer(std::move(answer)) {}
    void QvRecommendInit() override {}
    void LogIn() override {}
    void Recommend(int32_t, const std::string&, int32_t, std::string& answer) override { answer = m_answer; }
    void LogOut() override {}
    void QvRecommendExit() override {}

private:
    std::string m_answer;
};

// The mall and its purchase dialogs.
std::vector<std::pair<std::string, std::string>> ShopTestLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts = ShopDlgLayouts();
    layouts.push_back(ShopScreenLayout());
    // The navigation bar's menus are the hall's.
    for (const HallDialogFile& file : HallDialogLayouts())
        if (file.first == "StateCommunityHall\\PopMenu.xml") layouts.push_back(file);
    return layouts;
}

class StateShopTest : public ShopSessionTest {
protected:
    StateShopTest() : ShopSessionTest(ShopTestLayouts()) {
        for (uint32_t i = 0; i < 40; ++i) tables.dress[3100 + i] = 2;  // male upper garments
        tables.dress[3200] = 2;
    }

    void Enter(int id = CStateShop::STATE_ID) { EnterState(id); }
    // Cells whose name label is filled.
    static int FilledCells() {
        int filled = 0;
        for (int n = 1; n <= 8; ++n) filled += Text("namenormal_" + std::to_string(n)).empty() ? 0 : 1;
        return filled;
    }
    // One page refresh: the mall refreshes at most every 500 ms.
    void Refresh() { ui.Frames(26); }
};

TEST_F(StateShopTest, EntryRequestsInOrderAndTheExitFadesBackToTheHall) {
    catalog.Feed(ShopUppers(3));
    Enter();
    EXPECT_EQ(Shop()->GetSection(), 6);
    EXPECT_EQ(Shop()->GetCategory(), CStateShop::FEATURED_CATEGORY);
    EXPECT_TRUE(Shown("Elaboratewin"));
    EXPECT_FALSE(Shop()->IsCatalogueWaiting());

    Click("shopexit");
    EXPECT_EQ(ui.States().m_nHallAction, 9);
    EXPECT_TRUE(Shop()->IsLeaving());
    EXPECT_EQ(Shop()->GetNextState(), 16);
    EXPECT_TRUE(ui.Mgr().IsFading());
    // The hall is asked for only once the fade has reached black (1000 ms).
    ui.Frames(40);
    EXPECT_EQ(ui.States().GetCurStateId(), CStateShop::STATE_ID);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 16; }, 60));
}

TEST_F(StateShopTest, WaitsForTheCatalogueAndFillsOnItsCall) {
    Enter();
    EXPECT_TRUE(Shop()->IsCatalogueWaiting());
    EXPECT_EQ(BoxText(), "请稍候……");
    // The box holds the screen until the catalogue is ready.
    EXPECT_FALSE(ui.CanClick("Shop_1"));
    Refresh();
    catalog.Feed(ShopUppers(20));
    EXPECT_FALSE(Shop()->IsCatalogueWaiting());
    EXPECT_EQ(BoxText(), "<no box>");
    Click("Shop_1");
    EXPECT_EQ(Shop()->GetActiveScroll()->GetMax(), 12);
}

TEST_F(StateShopTest, TheGridFillsOneItemPerRefreshAndPagesByTheScrollBar) {
    catalog.Feed(ShopUppers(20));
    Enter();
    Click("Shop_1");  // the clothing section opens on its first tab, "upper"
    EXPECT_EQ(Shop()->GetListKey(), 2u + 255u);
    CCtlScrollBar* bar = Shop()->GetActiveScroll();
    EXPECT_EQ(bar->GetMin(), 0);
    EXPECT_EQ(bar->GetMax(), 12);
    // The list's own fill loads the first entry at once, each refresh (every 500 ms, 25 frames)
    // one more; where the refreshes fall depends on how long the entry took.
    const int filled = FilledCells();
    EXPECT_GE(filled, 1);
    EXPECT_EQ(filled, Shop()->GetFillCount());
    EXPECT_TRUE(Shown("normal_8"));  // shown, empty until its item is loaded
    ui.Frames(25);
    EXPECT_EQ(FilledCells(), filled + 1);
    for (int i = 0; i < 8; ++i) Refresh();
    EXPECT_EQ(FilledCells(), 8);
    EXPECT_EQ(Shop()->GetFillCount(), 9);
    EXPECT_EQ(Shop()->GetLoadedIds().size(), 9u);
    // Newest first, then by descending item id.
    EXPECT_EQ(Text("namenormal_1"), "上衣19");
    EXPECT_EQ(Text("lvnormal_1"), "等级限制：LV0");
    EXPECT_TRUE(Shown("presentnormal_1"));  // M coins: the gift button shows

    // The last page: entries 13 to 20, none of them loaded yet.
    ASSERT_TRUE(DragScroll("shop_scroll", 12));
    EXPECT_EQ(bar->GetPos(), 12);
    EXPECT_EQ(Text("namenormal_1"), "上衣7");  // the scroll's own fill loads the first entry
    EXPECT_LT(FilledCells(), 8);               // the others one per refresh
    for (int i = 0; i < 8; ++i) Refresh();
    EXPECT_EQ(Text("namenormal_8"), "上衣0");
}

TEST_F(StateShopTest, ListKeysOfTheChoices) {
    catalog.Feed(ShopUppers(2));
    Enter();
    // Each tab within its section's page.
    struct Case {
        const char* section;
        const char* tab;
        const char* currency;
        uint32_t key;
    } cases[] = {
        {"Shop_1", "upper", "M", 2 + 255},   {"Shop_1", "upper", "G", 2},        {"Shop_1", "mask", "M", 57 + 255},
        {"Shop_0", "hot", "M", 12001 + 255}, {"Shop_3", "funcprop", "G", 21001}, {"Shop_0", "suit", "M", 201 + 255},
        {"Shop_1", "upper", "P", 1021},
    };
    for (const Case& c : cases) {
        Click(c.section);
        Click(c.tab);
        Click(c.currency);
        EXPECT_EQ(Shop()->GetListKey(), c.key) << c.tab << " " << c.currency;
        Click("M");
    }
    // Points mix every category: the sections and their pages are out of reach until another
    // currency is chosen.
    Click("P");
    EXPECT_FALSE(ui.CanClick("Shop_1"));
    EXPECT_FALSE(ui.CanClick("upper"));
    Click("G");
    // A sub-type adds 11111 per place.
    Click("Shop_1");
    Click("upper");
    Click("SubItemType3");
    EXPECT_EQ(Shop()->GetListKey(), 2u + 3 * 11111);
    // "jj" twice: the second click changes nothing.
    Click("jj");
    EXPECT_EQ(Shop()->GetSection(), 7);
    EXPECT_EQ(Shop()->GetCurrency(), CStateShop::CURRENCY_JJ);
    Click("jj");
    EXPECT_EQ(Shop()->GetSection(), 7);
    // Currency clicks on the featured page only uncheck the buttons; points and gold leaves are
    // off there.
    Click("G");
    Click("Shop_6");
    EXPECT_FALSE(ui.CanClick("P"));
    EXPECT_FALSE(ui.CanClick("jj"));
    Click("M");
    EXPECT_EQ(Shop()->GetCurrency(), CStateShop::CURRENCY_G);
    EXPECT_FALSE(dynamic_cast<CCtl3StateButton*>(FindControl("M"))->IsChecked());
}

TEST_F(StateShopTest, OnSaleCellsShowTheOldAndTheThirtyDayPrice) {
    catalog.Feed({{.recordId = 1, .itemId = 3200, .name = "裙", .currency = 1, .price = 100, .percent = 80},
                  {.recordId = 2, .itemId = 3200, .name = "裙", .currency = 1, .price = 200, .days = 30, .percent = 80}});
    Enter();
    Click("Shop_1");
    // The grid fills on the page refresh's own clock, some frames after the click.
    ASSERT_TRUE(RunUntil([&] { return Text("namenormal_1") == "裙"; })) << Text("namenormal_1");
    EXPECT_TRUE(Shown("onsale_1"));
    EXPECT_EQ(Text("priceold_1"), "原价： 30天  250M");
    EXPECT_EQ(Text("pricenormal_1"), "现价： 30天  200M");
}

TEST_F(StateShopTest, SearchShowsOnlyMatchesAndNothingUnderPoints) {
    std::vector<CatalogRow> rows = ShopUppers(12);
    rows.push_back({.recordId = 300, .itemId = 3130, .name = "星光裙", .currency = 1});
    catalog.Feed(rows);
    Enter();
    Click("Shop_1");
    Click("chakan");
    EXPECT_EQ(ui.TakeBoxText(), "请输入关键字");
    ui.Type("SearchEdit", "星光");
    Click("chakan");
    EXPECT_TRUE(Shop()->IsSearchMode());
    EXPECT_EQ(Text("namenormal_1"), "星光裙");
    EXPECT_FALSE(Shown("normal_2"));
    EXPECT_EQ(Shop()->GetActiveScroll()->GetMax(), 0);
    // Enter in the box does the same.
    Click("under");
    EXPECT_FALSE(Shop()->IsSearchMode());  // another tab ends the search
    Click("SearchEdit");
    ui.PressKey("Return");
    EXPECT_TRUE(Shop()->IsSearchMode());
    EXPECT_EQ(Text("namenormal_1"), "星光裙");
    Click("upper");
    Click("P");
    Click("chakan");
    EXPECT_EQ(ui.TakeBoxText(), "未找到您要查找的物品");
}

TEST_F(StateShopTest, TheRecommendedRowKeepsUpToThreePricedItems) {
    std::vector<CatalogRow> rows = ShopUppers(2);
    rows.push_back({.recordId = 400, .itemId = 3120, .name = "推荐一", .currency = 1, .price = 30});
    // First in the grid, with the up mark.
    rows.push_back({.recordId = 401, .itemId = 3121, .name = "升级%推荐二", .currency = 1, .price = 40});
    catalog.Feed(rows);
    CRecommendClient client(std::make_unique<ShopRecommendLibrary>("9 77 55555 3120 3121"));
    client.StartLogIn();
    client.Exit();  // the login thread has finished
    Enter();
    Click("Shop_1");
    Refresh();
    Refresh();
    ASSERT_EQ(Text("namenormal_1"), "推荐二");
    ASSERT_TRUE(Shown("up_1"));
    Click("fitnormal_1");
    EXPECT_EQ(Shop()->GetRecommendedIds(), (std::vector<uint32_t>{3120, 3121}));
    EXPECT_TRUE(Shop()->IsGridActive());
    EXPECT_TRUE(Shown("recommended_1"));
    EXPECT_TRUE(Shown("recommended_2"));
    EXPECT_FALSE(Shown("recommended_3"));
    EXPECT_EQ(Text("rmd_name_1"), "推荐一");
    // The row has no up marks: the grid's stay as the grid's items set them.
    EXPECT_TRUE(Shown("up_1"));
    EXPECT_FALSE(Shown("up_2"));
    // A catalogue without the item any more: the entry resolves to nothing, never a stale record.
    catalog.onSaleItems.clear();
    EXPECT_EQ(Shop()->RecommendedItem(0), nullptr);
}

TEST_F(StateShopTest, DispatchByIdToTheWaitingDialogThenRewoundToTheExchangePanel) {
    catalog.Feed(ShopUppers(1));
    Enter();
    auto* buy = new ShopCountingDialog();
    auto* bag = new ShopCountingDialog();
    auto* exchange = new ShopCountingDialog();
    ASSERT_TRUE(Shop()->OpenDialog(CStateShop::SLOT_BUY, buy));
    ASSERT_TRUE(Shop()->OpenDialog(CStateShop::SLOT_BAG, bag));
    ASSERT_TRUE(Shop()->OpenDialog(CStateShop::SLOT_EXCHANGE, exchange));
    // An opener never replaces an open dialog.
    EXPECT_FALSE(Shop()->OpenDialog(CStateShop::SLOT_BUY, new ShopCountingDialog()));
    EXPECT_EQ(Shop()->GetDialog(CStateShop::SLOT_BUY), buy);

    struct Case {
        uint16_t id;
        int buy, bag;
    } cases[] = {{5003, 1, 0}, {5021, 0, 1}, {7001, 0, 0}, {5029, 0, 0}, {9999, 0, 0}};
    for (const Case& c : cases) {
        buy->ids.clear();
        bag->ids.clear();
        exchange->ids.clear();
        exchange->firsts.clear();
        plat::CMsg msg(c.id);
        msg << uint32_t{77};
        ui.States().GetState()->OnMessage(msg);
        EXPECT_EQ(static_cast<int>(buy->ids.size()), c.buy) << c.id;
        EXPECT_EQ(static_cast<int>(bag->ids.size()), c.bag) << c.id;
        // Every message reaches the open exchange panel, read from its start.
        ASSERT_EQ(exchange->firsts.size(), 1u) << c.id;
        EXPECT_EQ(exchange->firsts[0], 77u) << c.id;
    }
    EXPECT_TRUE(CStateShop::HandlesMessage(7001));
    EXPECT_FALSE(CStateShop::SlotWaitsFor(CStateShop::SLOT_BUY, 5021));

    // The recruit notice: the box every time.
    plat::CMsg done(4506);
    ui.States().GetState()->OnMessage(done);
    EXPECT_EQ(ui.TakeBoxText(), "回复消息已经向推广员传递");
}

TEST_F(StateShopTest, NavigationTableAndPanels) {
    struct Case {
        const char* operation;
        int spot, state;
    } cases[] = {{"shopexit", 9, 16}, {"family", 18, 23}, {"house", 16, 15}, {"apply0", 17, 16},
                 {"formal2", 20, 16}, {"formal3", 19, 16}, {"fill", -1, 17}};
    for (const Case& c : cases) {
        const ShopExit& exit = ShopExitOf(c.operation);
        EXPECT_EQ(exit.spot, c.spot) << c.operation;
        EXPECT_EQ(exit.state, c.state) << c.operation;
    }
    catalog.Feed(ShopUppers(1));
    Enter();
    // The events panel shuts the mall's screen until it is closed.
    Click("shoprank");
    ASSERT_NE(dynamic_cast<CEventInquiresDlg*>(Shop()->GetDialog(CStateShop::SLOT_EVENTS)), nullptr);
    EXPECT_FALSE(ui.CanClick("shoprank"));
    Click("Close");
    ASSERT_TRUE(RunUntil([&] { return Shop()->GetDialog(CStateShop::SLOT_EVENTS) == nullptr; }, 60));
    // The web button leaves without an arrival spot and picks web page 9.
    ui.States().m_nHallAction = 3;
    Click("m_fill");
    EXPECT_EQ(ui.States().m_nHallAction, 3);
    EXPECT_EQ(CUserSettings::Instance()->m_byWebPageKind, 9);
    EXPECT_EQ(Shop()->GetNextState(), 17);
}

// The family centre and the own house are asked for through the hall, which lands and goes on;
// the hall's own places are asked for straight.
TEST_F(StateShopTest, TheFamilyCentreAndTheOwnHouseGoThroughTheHall) {
    catalog.Feed(ShopUppers(1));
    struct Case {
        const char* button;
        const char* item;  // null: the button leaves itself
        int spot, state, viaHall;
    } cases[] = {{"shopfamily", nullptr, 18, 23, 1}, {"shopwedding", "Formal_Pop0", 18, 23, 1},
                 {"shophouse", "Apply_Pop2", 16, 15, 1}, {"shophouse", "Apply_Pop0", 17, 16, 0},
                 {"shopwedding", "Formal_Pop3", 19, 16, 0}, {"shopexit", nullptr, 9, 16, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + (c.item ? c.item : ""));
        ui.States().m_nRouteViaHall = 0;
        Enter();
        if (HasFatalFailure()) return;
        Click(c.button);
        if (c.item) {
            ASSERT_TRUE(Shown(c.item));
            Click(c.item);
        }
        ASSERT_TRUE(Shop()->IsLeaving());
        EXPECT_EQ(ui.States().m_nHallAction, c.spot);
        EXPECT_EQ(Shop()->GetNextState(), c.state);
        EXPECT_EQ(ui.States().m_nRouteViaHall, c.viaHall);
        // Through the hall the manager goes to 16 and keeps the state asked for.
        ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == (c.viaHall ? 16 : c.state); }));
        EXPECT_EQ(ui.States().m_nDeferredStateId, c.viaHall ? c.state : 0);
        ui.States().m_nDeferredStateId = 0;
    }
    ui.States().m_nRouteViaHall = 0;
}

TEST_F(StateShopTest, StateTwentyIsTheSameMall) {
    catalog.Feed(ShopUppers(9));
    Enter(CStateShop::STATE_ID_PLAIN);
    Click("Shop_1");
    for (int i = 0; i < 9; ++i) Refresh();
    EXPECT_EQ(FilledCells(), 8);
    ui.PressKey("Escape");
    EXPECT_EQ(Shop()->GetNextState(), 16);
    EXPECT_EQ(ui.States().m_nHallAction, 9);
}

TEST_F(StateShopTest, SectionsPagerAndTheHoverZoom) {
    catalog.Feed(ShopUppers(2));
    Enter();
    // The pet section shows the pet view; another section hides it again.
    Click("Shop_5");
    EXPECT_EQ(Shop()->GetSection(), 5);
    EXPECT_EQ(Shop()->GetCategory(), 41000u);
    EXPECT_TRUE(Shown("AvtPet"));
    EXPECT_TRUE(Shown("Shoppet"));
    Click("Shop_1");
    EXPECT_EQ(Shop()->GetCategory(), 2000u);
    EXPECT_FALSE(Shown("AvtPet"));
    EXPECT_TRUE(Shown("Clothing"));
    EXPECT_FALSE(Shown("Shoppet"));
    // The cosmetology pager swaps its two pages of tabs.
    Click("Shop_2");
    Click("CosmetologyRight");
    EXPECT_FALSE(Shown("hair"));
    EXPECT_TRUE(Shown("uparm"));
    EXPECT_TRUE(FindControl("CosmetologyRight")->IsDisabled());
    Click("CosmetologyLeft");
    EXPECT_TRUE(Shown("hair"));
    EXPECT_FALSE(Shown("uparm"));

    // Hovering a cell's try-on button zooms its view to 1.28 over four steps and back home.
    Click("Shop_1");
    ASSERT_TRUE(RunUntil([&] { return Text("namenormal_1") == "上衣1"; }, 60));
    const ShopCell& cell = Shop()->GridCell(0);
    const float homeX = cell.view->m_fX;
    ui.PointAt("fitnormal_1");
    ui.Frames(6);
    EXPECT_NEAR(cell.view->m_fScaleX, 1.28f, 1e-4);
    EXPECT_LT(cell.view->m_fX, homeX);
    ui.PointAt("lblTitle");
    ui.Frames(6);
    EXPECT_NEAR(cell.view->m_fScaleX, 1.0f, 1e-4);
    EXPECT_FLOAT_EQ(cell.view->m_fX, homeX);
}

TEST(StateShopLayout, AMissingControlRaisesTheErrorText) {
    CPlayerMgr players;
    UiSession ui({ShopScreenLayoutWithout("pricenormal_4")});
    CStateShop shop;
    try {
        shop.Load2DInterface();
        FAIL() << "no error";
    } catch (const CVogException& e) {
        EXPECT_STREQ(e.what(), "Shop\\Shop.xml: the control \"pricenormal_4\" is missing");
    }
}


TEST_F(StateShopTest, CellAndFlashButtonsOpenTheirDialogsOnceAndTheBagTakesRecords) {
    AddOwnMan("星光", 1000);
    catalog.Feed(ShopUppers(20));
    Enter();
    Click("Shop_1");
    for (int i = 0; i < 8; ++i) Refresh();

    ShopGiftMode() = 1;
    Click("buynormal_2");
    auto* buy = dynamic_cast<CShopDlg*>(Shop()->GetDialog(CStateShop::SLOT_BUY));
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->GetItem().itemId, 3118u);  // newest first: the second cell shows 上衣18
    EXPECT_EQ(ShopGiftMode(), 0);
    EXPECT_FALSE(ui.CanClick("buynormal_3"));  // the dialog holds the mall's screen
    ASSERT_TRUE(RunUntil([&] { return buy->IsOpened(); }, 60));
    EXPECT_EQ(Text("ItemName"), "上衣18");
    EXPECT_EQ(Text("CurPrice"), "永久  118M");
    EXPECT_EQ(Text("M_count"), "882 M");
    Click("cancel");
    ASSERT_TRUE(RunUntil([&] { return Shop()->GetDialog(CStateShop::SLOT_BUY) == nullptr; }, 60));

    Click("presentnormal_1");
    auto* gift = dynamic_cast<CShopGiftDlg*>(Shop()->GetDialog(CStateShop::SLOT_GIFT));
    ASSERT_NE(gift, nullptr);
    EXPECT_FALSE(gift->IsPetGift());
    EXPECT_EQ(gift->GetItem().itemId, 3119u);
    EXPECT_EQ(ShopGiftMode(), 1);
    ASSERT_TRUE(RunUntil([&] { return gift->IsOpened(); }, 60));
    Click("close");
    ASSERT_TRUE(RunUntil([&] { return Shop()->GetDialog(CStateShop::SLOT_GIFT) == nullptr; }, 60));

    // The bag keeps record ids, and the bag button of an item in it goes off and stays off when its
    // page is filled again.
    Click("shoppingbag_1");
    EXPECT_EQ(Shop()->GetBagItems(), std::vector<uint32_t>{119});
    EXPECT_FALSE(ui.CanClick("shoppingbag_1"));
    EXPECT_TRUE(ui.CanClick("shoppingbag_2"));
    ASSERT_TRUE(DragScroll("shop_scroll", 1));
    ASSERT_TRUE(DragScroll("shop_scroll", 0));
    for (int i = 0; i < 8; ++i) Refresh();
    EXPECT_FALSE(ui.CanClick("shoppingbag_1"));
    EXPECT_TRUE(ui.CanClick("shoppingbag_2"));
    EXPECT_EQ(Shop()->GetBagItems(), std::vector<uint32_t>{119});

    const auto sale = [&](uint8_t phase) {
        plat::CMsg msg(59003);
        msg << int32_t{0} << phase << uint32_t{105} << uint32_t{10} << uint32_t{2} << uint32_t{20} << uint32_t{90}
            << uint32_t{0} << uint32_t{0} << uint32_t{0} << uint32_t{0};
        msg.Clear();
        Shop()->OnMessage(msg);
        ui.Frame();  // the countdown step shows the window of the phase
    };
    // The flash sale: before phase 7 its buy button is in the hidden selling window; then the buy
    // dialog at the flash price.
    sale(6);
    EXPECT_FALSE(ui.CanClick("SpecialBuy"));
    sale(7);
    Click("SpecialBuy");
    buy = dynamic_cast<CShopDlg*>(Shop()->GetDialog(CStateShop::SLOT_BUY));
    ASSERT_NE(buy, nullptr);
    ASSERT_TRUE(RunUntil([&] { return buy->IsOpened(); }, 60));
    EXPECT_EQ(Text("CurPrice"), "永久  90M");
    EXPECT_EQ(Text("M_count"), "910 M");
    EXPECT_TRUE(FindControl("price")->IsDisabled());
    ShopGiftMode() = 0;
}

// A flash purchase answered after the sale has ended: the end (phase 8) brings no products, and the
// refusal still tells the per-person limit of the sale the player bought in.
TEST_F(StateShopTest, ALateFlashRefusalTellsTheLimitOfTheSaleThatEnded) {
    AddOwnMan("星光", 1000);
    catalog.Feed(ShopUppers(8));
    Enter();
    peer.Ignore(59004);
    const auto sale = [](uint8_t phase) {
        plat::CMsg msg(59003);
        msg << int32_t{0} << phase;
        if (phase <= 7)
            msg << uint32_t{105} << uint32_t{10} << uint32_t{2} << uint32_t{20} << uint32_t{90} << uint32_t{0}
                << uint32_t{0} << uint32_t{0} << uint32_t{0};
        return msg;
    };
    peer.Send(sale(7));
    ASSERT_TRUE(RunUntil([&] { return Shop()->GetSalePhase() == 7 && ui.CanClick("SpecialBuy"); }, 60));
    Click("SpecialBuy");
    auto* buy = dynamic_cast<CShopDlg*>(Shop()->GetDialog(CStateShop::SLOT_BUY));
    ASSERT_NE(buy, nullptr);
    ASSERT_TRUE(RunUntil([&] { return buy->IsOpened(); }, 60));
    peer.Expect(59000).U32(105);
    Click("ok");
    ASSERT_TRUE(peer.WaitDone());
    peer.Send(sale(8));
    peer.Send(plat::CMsg(59001) << int32_t{-103});
    ASSERT_TRUE(RunUntil([&] { return BoxText() != "<no box>"; }, 60));
    EXPECT_EQ(Shop()->GetSalePhase(), 8);
    EXPECT_EQ(ui.TakeBoxText(), "每人限购2件，请等待下件商品");
}

TEST_F(StateShopTest, TheBagDropsItsOldestPastAHundredAndRefusesWhatIsOwnedForGood) {
    AddOwnMan("星光");
    CItemExpiryMgr owned;
    owned.m_permanentIds = {3050};
    for (uint32_t i = 0; i <= 100; ++i) tables.dress[3100 + i] = 2;
    tables.dress[3050] = 2;
    std::vector<CatalogRow> rows = ShopUppers(101);
    rows.push_back({.recordId = 50, .itemId = 3050, .name = "旧衣", .currency = 1, .price = 10});
    catalog.Feed(rows);
    Enter();
    Click("Shop_1");
    Refresh();
    CCtlScrollBar* bar = Shop()->GetActiveScroll();
    ASSERT_EQ(bar->GetMax(), 94);
    // Newest first: 上衣100 (record 200) down to 上衣0 (record 100), then the owned one; page by
    // page every cell into the bag, the last page starting at entry 94.
    for (int page = 0; page < 94; page += 8) {
        if (page > 0) {
            ASSERT_TRUE(DragScroll("shop_scroll", page));
        }
        for (int cell = 1; cell <= 8; ++cell) Click("shoppingbag_" + std::to_string(cell));
    }
    ASSERT_TRUE(DragScroll("shop_scroll", 94));
    // Entries 94 and 95 are in the bag already.
    EXPECT_FALSE(ui.CanClick("shoppingbag_1"));
    EXPECT_FALSE(ui.CanClick("shoppingbag_2"));
    for (int cell = 3; cell <= 7; ++cell) Click("shoppingbag_" + std::to_string(cell));
    const std::vector<uint32_t>& bag = Shop()->GetBagItems();
    ASSERT_EQ(bag.size(), 100u);
    EXPECT_EQ(bag.front(), 199u);
    EXPECT_EQ(bag.back(), 100u);

    Click("shoppingbag_8");
    EXPECT_EQ(BoxText(), "您已永久的拥有该物品");
    EXPECT_EQ(Shop()->GetBagItems().size(), 100u);
    EXPECT_EQ(Shop()->GetBagItems().back(), 100u);
}

// The mall with the call card's window: a card the server broadcasts while the player shops.
class ShopCallCardTest : public ShopSessionTest {
protected:
    ShopCallCardTest() : ShopSessionTest({ShopScreenLayout(), CallCardLayout()}) { notice.InitFont(); }
    ~ShopCallCardTest() override { ui.States().SetCallCardDialog(nullptr); }

    CRollingNotice notice;
};

// Leaving the mall takes an open call card with it, as every screen's leaving does: the next screen
// starts without the window or the dialog the state manager drove for it.
TEST_F(ShopCallCardTest, LeavingTheMallTakesAnOpenCallCardWithIt) {
    AddOwnMan("星光");
    catalog.Feed(ShopUppers(1));
    EnterState(CStateShop::STATE_ID);
    peer.Send(CallCardNtf(2125, "Amy", "Bob", 0, 0, "生日快乐"));
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCallCardDialog() != nullptr; }, 60));
    const auto cards = [&] {
        const auto& dialogs = ui.Mgr().GetDialogs();
        return std::count_if(dialogs.begin(), dialogs.end(),
                             [](CDlgBase* d) { return dynamic_cast<CDodozCallDlg*>(d) != nullptr; });
    };
    ui.Frames(2);
    ASSERT_EQ(cards(), 1);
    Click("shopexit");
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 16; }, 120));
    EXPECT_EQ(ui.States().GetCallCardDialog(), nullptr);
    EXPECT_EQ(cards(), 0);
}

}  // namespace
