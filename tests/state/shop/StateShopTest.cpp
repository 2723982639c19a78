// The item mall against a scripted server: its entry requests, the way back to the hall, the
// list keys of its choices, the progressive grid, the price lines, the search, the recommended row,
// the dispatch and the navigation table.
#include "state/shop/StateShop.h"

#include <gtest/gtest.h>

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
#include "CatalogFixture.h"
#include "ControlLookup.h"
#include "DlgBase.h"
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
    Click("upper");
    Refresh();
    EXPECT_EQ(FilledCells(), 0);  // no page while the catalogue is not ready
    catalog.Feed(ShopUppers(20));
    EXPECT_FALSE(Shop()->IsCatalogueWaiting());
    EXPECT_EQ(BoxText(), "<no box>");
    EXPECT_EQ(Shop()->GetActiveScroll()->GetMax(), 12);
}

TEST_F(StateShopTest, TheGridFillsOneItemPerRefreshAndPagesByTheScrollBar) {
    catalog.Feed(ShopUppers(20));
    Enter();
    Click("upper");
    EXPECT_EQ(Shop()->GetListKey(), 2u + 255u);
    CCtlScrollBar* bar = Shop()->GetActiveScroll();
    EXPECT_EQ(bar->GetMin(), 0);
    EXPECT_EQ(bar->GetMax(), 12);
    ui.Frame();
    EXPECT_EQ(FilledCells(), 1);
    EXPECT_TRUE(Shown("normal_8"));  // shown, empty until its item is loaded
    for (int i = 0; i < 8; ++i) Refresh();
    EXPECT_EQ(FilledCells(), 8);
    EXPECT_EQ(Shop()->GetFillCount(), 9);
    EXPECT_EQ(Shop()->GetLoadedIds().size(), 9u);
    // Newest first, then by descending item id.
    EXPECT_EQ(Text("namenormal_1"), "上衣19");
    EXPECT_EQ(Text("lvnormal_1"), "等级限制：LV0");
    EXPECT_TRUE(Shown("presentnormal_1"));  // M coins: the gift button shows

    // The last page: entries 13 to 20.
    bar->SetPos(12);
    Shop()->OnGridScroll(bar, 12);
    EXPECT_EQ(Text("namenormal_1"), "上衣7");  // the scroll's own fill loads the first entry
    EXPECT_EQ(Text("namenormal_2"), "");      // 上衣6 is not loaded yet
    for (int i = 0; i < 8; ++i) Refresh();
    EXPECT_EQ(Text("namenormal_8"), "上衣0");
}

TEST_F(StateShopTest, ListKeysOfTheChoices) {
    catalog.Feed(ShopUppers(2));
    Enter();
    struct Case {
        const char* tab;
        const char* currency;
        uint32_t key;
    } cases[] = {
        {"upper", "M", 2 + 255},   {"upper", "G", 2},         {"mask", "M", 57 + 255}, {"hot", "M", 12001 + 255},
        {"funcprop", "G", 21001},  {"suit", "M", 201 + 255},   {"upper", "P", 1021},
    };
    for (const Case& c : cases) {
        Click(c.tab);
        Click(c.currency);
        EXPECT_EQ(Shop()->GetListKey(), c.key) << c.tab << " " << c.currency;
        Click("M");
    }
    // A sub-type adds 11111 per place.
    Click("G");
    Click("upper");
    Click("SubItemType3");
    EXPECT_EQ(Shop()->GetListKey(), 2u + 3 * 11111);
    // "jj" twice: the second click changes nothing.
    Click("jj");
    EXPECT_EQ(Shop()->GetSection(), 7);
    EXPECT_EQ(Shop()->GetCurrency(), CStateShop::CURRENCY_JJ);
    Click("jj");
    EXPECT_EQ(Shop()->GetSection(), 7);
    // Currency clicks on the featured page only uncheck the four buttons.
    Click("G");
    Click("Shop_6");
    Click("M");
    EXPECT_EQ(Shop()->GetCurrency(), CStateShop::CURRENCY_G);
    EXPECT_FALSE(dynamic_cast<CCtl3StateButton*>(FindControl("M"))->IsChecked());
}

TEST_F(StateShopTest, OnSaleCellsShowTheOldAndTheThirtyDayPrice) {
    catalog.Feed({{.recordId = 1, .itemId = 3200, .name = "裙", .currency = 1, .price = 100, .percent = 80},
                  {.recordId = 2, .itemId = 3200, .name = "裙", .currency = 1, .price = 200, .days = 30, .percent = 80}});
    Enter();
    Click("upper");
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
    Click("upper");
    auto* edit = dynamic_cast<CCtlEdit*>(FindControl("SearchEdit"));
    ASSERT_NE(edit, nullptr);
    Click("chakan");
    EXPECT_EQ(ui.TakeBoxText(), "请输入关键字");
    edit->SetText("星光");
    Click("chakan");
    EXPECT_TRUE(Shop()->IsSearchMode());
    EXPECT_EQ(Text("namenormal_1"), "星光裙");
    EXPECT_FALSE(Shown("normal_2"));
    EXPECT_EQ(Shop()->GetActiveScroll()->GetMax(), 0);
    // Enter in the box does the same.
    edit->OnEnterListeners().Fire(edit, 0);
    EXPECT_EQ(Text("namenormal_1"), "星光裙");
    // Another tab ends the search.
    Click("under");
    EXPECT_FALSE(Shop()->IsSearchMode());
    Click("upper");
    Click("P");
    Click("chakan");
    EXPECT_EQ(ui.TakeBoxText(), "未找到您要查找的物品");
}

TEST_F(StateShopTest, TheRecommendedRowKeepsUpToThreePricedItems) {
    std::vector<CatalogRow> rows = ShopUppers(2);
    rows.push_back({.recordId = 400, .itemId = 3120, .name = "推荐一", .currency = 1, .price = 30});
    rows.push_back({.recordId = 401, .itemId = 3121, .name = "推荐二", .currency = 1, .price = 40});
    catalog.Feed(rows);
    CRecommendClient client(std::make_unique<ShopRecommendLibrary>("9 77 55555 3120 3121"));
    client.StartLogIn();
    client.Exit();  // the login thread has finished
    Enter();
    Click("upper");
    Refresh();
    Refresh();
    ASSERT_EQ(Text("namenormal_1"), "推荐二");
    Click("fitnormal_1");
    EXPECT_EQ(Shop()->GetRecommendedIds(), (std::vector<uint32_t>{3120, 3121}));
    EXPECT_TRUE(Shop()->IsGridActive());
    EXPECT_TRUE(Shown("recommended_1"));
    EXPECT_TRUE(Shown("recommended_2"));
    EXPECT_FALSE(Shown("recommended_3"));
    EXPECT_EQ(Text("rmd_name_1"), "推荐一");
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
    // The events panel: twice leaves one.
    Click("shoprank");
    CDlgBase* first = Shop()->GetDialog(CStateShop::SLOT_EVENTS);
    ASSERT_NE(dynamic_cast<CEventInquiresDlg*>(first), nullptr);
    Click("shoprank");
    EXPECT_NE(dynamic_cast<CEventInquiresDlg*>(Shop()->GetDialog(CStateShop::SLOT_EVENTS)), nullptr);
    // The web button leaves without an arrival spot and picks web page 9.
    ui.States().m_nHallAction = 3;
    Click("m_fill");
    EXPECT_EQ(ui.States().m_nHallAction, 3);
    EXPECT_EQ(CUserSettings::Instance()->m_byWebPageKind, 9);
    EXPECT_EQ(Shop()->GetNextState(), 17);
}

TEST_F(StateShopTest, StateTwentyIsTheSameMall) {
    catalog.Feed(ShopUppers(9));
    Enter(CStateShop::STATE_ID_PLAIN);
    Click("upper");
    for (int i = 0; i < 9; ++i) Refresh();
    EXPECT_EQ(FilledCells(), 8);
    Shop()->OnBack();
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
    Click("CosmetologyRight");
    EXPECT_FALSE(Shown("hair"));
    EXPECT_TRUE(Shown("uparm"));
    EXPECT_TRUE(FindControl("CosmetologyRight")->IsDisabled());
    Click("CosmetologyLeft");
    EXPECT_TRUE(Shown("hair"));
    EXPECT_FALSE(Shown("uparm"));

    // Hovering a cell's try-on button zooms its view to 1.28 over four steps and back home.
    ui.Frame();
    ASSERT_EQ(Text("namenormal_1"), "上衣1");
    const ShopCell& cell = Shop()->GridCell(0);
    const float homeX = cell.view->m_fX;
    CCtlBase* fit = FindControl("fitnormal_1");
    fit->Listeners<CTL_EVT_HOVER>().Fire(fit, 0);
    ui.Frames(6);
    EXPECT_NEAR(cell.view->m_fScaleX, 1.28f, 1e-4);
    EXPECT_LT(cell.view->m_fX, homeX);
    fit->Listeners<CTL_EVT_HOVER>().Fire(fit, 1);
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
    Click("upper");
    for (int i = 0; i < 8; ++i) Refresh();

    ShopGiftMode() = 1;
    Click("buynormal_2");
    auto* buy = dynamic_cast<CShopDlg*>(Shop()->GetDialog(CStateShop::SLOT_BUY));
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->GetItem().itemId, 3118u);  // newest first: the second cell shows 上衣18
    EXPECT_EQ(ShopGiftMode(), 0);
    Click("buynormal_3");  // the slot is taken: nothing changes
    EXPECT_EQ(Shop()->GetDialog(CStateShop::SLOT_BUY), buy);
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

    // The bag keeps record ids, each once, and the cell's bag button goes off.
    Click("shoppingbag_1");
    Click("shoppingbag_1");
    EXPECT_EQ(Shop()->GetBagItems(), std::vector<uint32_t>{119});
    EXPECT_TRUE(FindControl("shoppingbag_1")->IsDisabled());
    EXPECT_FALSE(FindControl("shoppingbag_2")->IsDisabled());

    // The flash sale: refused before phase 7, then the buy dialog at the flash price.
    const auto sale = [&](uint8_t phase) {
        plat::CMsg msg(59003);
        msg << int32_t{0} << phase << uint32_t{105} << uint32_t{10} << uint32_t{2} << uint32_t{20} << uint32_t{90}
            << uint32_t{0} << uint32_t{0} << uint32_t{0} << uint32_t{0};
        msg.Clear();
        Shop()->OnMessage(msg);
    };
    sale(6);
    Click("SpecialBuy");
    EXPECT_EQ(BoxText(), "该商品的抢购时间未到，请稍候再试");
    EXPECT_EQ(Shop()->GetDialog(CStateShop::SLOT_BUY), nullptr);
    ui.Mgr().CloseMessageBox();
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
    Click("upper");
    Refresh();
    CCtlScrollBar* bar = Shop()->GetActiveScroll();
    ASSERT_EQ(bar->GetMax(), 94);
    // Newest first: 上衣100 (record 200) down to 上衣0 (record 100), then the owned one.
    for (int pos = 0; pos <= 93; ++pos) {
        bar->SetPos(pos);
        Click("shoppingbag_1");
    }
    for (int cell = 2; cell <= 8; ++cell) Click("shoppingbag_" + std::to_string(cell));
    const std::vector<uint32_t>& bag = Shop()->GetBagItems();
    ASSERT_EQ(bag.size(), 100u);
    EXPECT_EQ(bag.front(), 199u);
    EXPECT_EQ(bag.back(), 100u);

    bar->SetPos(94);
    Click("shoppingbag_8");
    EXPECT_EQ(BoxText(), "您已永久的拥有该物品");
    EXPECT_EQ(Shop()->GetBagItems().size(), 100u);
    EXPECT_EQ(Shop()->GetBagItems().back(), 100u);
}

}  // namespace
