// The star agency screen against a scripted server: entry without a record asks for the own
// agency, the stage by level, the header, leaving to the hall and re-entering for a visit, the
// harvest with the shelf capacity, and the help dialog's pages.
#include "state/agency/StateDodozStar.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/UIEffect.h"
#include "AgencyLayouts.h"
#include "ControlLookup.h"
#include "AgencyScreenFixture.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "dialog/LoginDlg.h"
#include "data/CountdownMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/agency/CustomerDlg.h"
#include "dialog/agency/HelpDlg.h"
#include "scene/Scene.h"
#include "store/AgencyStore.h"
#include "store/DodozStarMgr.h"

namespace {

TEST_F(StateDodozStarTest, EntryWithoutARecordAsksForTheOwnAgencyAndCloseReturnsToTheHall) {
    EnterOwn(12, 300);
    ASSERT_NE(store.GetShown(), nullptr);
    EXPECT_STREQ(store.GetShown()->name, "小美");
    ASSERT_NE(Agency()->GetStage(), nullptr);
    EXPECT_EQ(Agency()->GetStage()->GetSceneId(), 56);
    EXPECT_EQ(AgencyLabel("CompanySell"), "500");
    EXPECT_EQ(AgencyLabel("CompanyLevel"), "12");
    EXPECT_EQ(AgencyLabel("CompanyEvaluate"), "85%");
    EXPECT_FALSE(AgencyVisible("Up_btn"));
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(AgencyVisible("Produce_" + std::to_string(i)));
    // The header each frame once a technology entry is there.
    store.AddTechEntry(std::nullopt, 0, "x+1");
    ui.Frame();
    EXPECT_EQ(AgencyLabel("My_M_Money"), "77");
    EXPECT_EQ(AgencyLabel("HaveStarNum"), "0/8");
    EXPECT_EQ(AgencyLabel("CompanyApprove"), "20 / 10");

    Click("Close_btn");
    peer.Expect(63091);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == CStateDodozStar::HALL_STATE; }));
    ASSERT_TRUE(PeerDone());
    EXPECT_EQ(ui.States().m_nHallAction, CStateDodozStar::HALL_ARRIVAL_CODE);
    EXPECT_EQ(store.GetShown(), nullptr);  // the next entry asks again
    EXPECT_FALSE(countdowns.HasGroup(7));
}

TEST_F(StateDodozStarTest, TheHelpPagesStepAndANewCustomersDialogTakesItsPlace) {
    EnterOwn(3, 0);
    Click("Help_btn");
    ui.Frames(20);  // the opening effects end
    auto* help = dynamic_cast<CHelpDlg*>(Agency()->GetDialog());
    ASSERT_NE(help, nullptr);
    struct Page {
        bool pre, next, close;
    };
    const Page pages[] = {{false, true, false}, {true, true, false}, {true, true, false}, {true, false, true}};
    for (uint32_t page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(help->GetPage(), page);
        EXPECT_EQ(help->PagePicture(page), "DodozStarDialog\\HelpDlg\\help_LabPage_" + std::to_string(page) + ".an");
        EXPECT_EQ(AgencyVisible("Btn_HelpPre"), pages[page].pre);
        EXPECT_EQ(AgencyVisible("Btn_HelpNext"), pages[page].next);
        EXPECT_EQ(AgencyVisible("Btn_HelpClose"), pages[page].close);
        if (page < 3) Click("Btn_HelpNext");
    }
    Click("Btn_HelpPre");
    EXPECT_EQ(help->GetPage(), 2u);
    // The dialog's backdrop covers the screen: neither another opener nor Close takes a click.
    for (const char* name : {"Help_btn", "Client_btn", "Close_btn"}) EXPECT_FALSE(ui.CanClick(name)) << name;

    // A new customer's notice, closed, opens the customer dialog in the help's place.
    peer.Send(CMsg(63057) << uint32_t{0} << uint32_t{3} << uint32_t{10} << uint32_t{2} << uint8_t{1});
    peer.Expect(63054);
    ASSERT_TRUE(FramesUntilPeerDone());
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
    ASSERT_TRUE(ui.AnswerBox("Dialog-Close"));
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<CCustomerDlg*>(Agency()->GetDialog()) != nullptr; }));
    peer.Expect(63054);
    ASSERT_TRUE(FramesUntilPeerDone());

    // Closed, the screen's Close leaves: the fade runs and the switch is asked for until it is taken.
    ASSERT_TRUE(ui.Click("Close"));
    ASSERT_TRUE(RunUntil([&] { return Agency()->GetDialog() == nullptr; }));
    Click("Close_btn");
    peer.Expect(63091);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == CStateDodozStar::HALL_STATE; }));
    ASSERT_TRUE(PeerDone());
}

TEST_F(StateDodozStarTest, StageByLevelAndTheUpgradeButton) {
    struct Level {
        int32_t level, scene;
    };
    for (const Level& l : {Level{0, 55}, Level{9, 55}, Level{10, 56}, Level{29, 57}, Level{39, 58}, Level{40, 59},
                           Level{50, 59}, Level{51, -1}})
        EXPECT_EQ(CStateDodozStar::StageSceneId(l.level), l.scene) << l.level;

    EnterOwn(51, 0);  // above the table: no stage, the screen still runs
    EXPECT_EQ(Agency()->GetStage(), nullptr);
    ui.Frames(5);
    EXPECT_EQ(AgencyLabel("CompanyLevel"), "51");

    struct Up {
        uint32_t level, experience;
        bool shown;
    };
    // Level 0 has no row before it, 52 none at all: the header reads nothing past the table.
    for (const Up& u : {Up{0, 0, false}, Up{52, 0, false}, Up{39, 999, false}, Up{10, 1000, false}, Up{9, 1000, true},
                        Up{19, 1000, true}, Up{29, 5000, true}, Up{39, 1000, true}}) {
        SCOPED_TRACE(u.level);
        // Out to the hall and in again: the re-entry hides the button again.
        Click("Close_btn");
        peer.Expect(63091);
        ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == CStateDodozStar::HALL_STATE; }));
        ASSERT_TRUE(PeerDone());
        ASSERT_TRUE(Enter());
        peer.Expect(63001);
        peer.Expect(63058);
        ASSERT_TRUE(PeerDone());
        peer.Send(Info(u.level, u.experience));
        peer.Expect(63060);
        peer.Expect(63054);
        ASSERT_TRUE(PeerDone());
        EXPECT_EQ(AgencyVisible("Up_btn"), u.shown);
        store.AddTechEntry(std::nullopt, 0, "x+1");
        ui.Frames(2);
        EXPECT_EQ(AgencyLabel("HaveStarNum"), u.level == 0 || u.level > 51 ? "0/0" : "0/8");
    }
    // The upgrade button asks for the agency's upgrade and shows the own agency again.
    Click("Up_btn");
    peer.Expect(63062).U32(3);
    peer.Expect(63091);
    peer.Expect(63001);
    peer.Expect(63058);
    ASSERT_TRUE(FramesUntilPeerDone());
}

// A finished production shows its harvest button; the harvest asks first when the shelf cannot
// take all of it (capacity 30 at level 12).
TEST_F(StateDodozStarTest, HarvestAsksWhenTheShelfIsTooSmall) {
    struct Case {
        uint32_t onShelf;
        bool asks;
    };
    for (const Case& c : {Case{20, false}, Case{25, true}}) {
        SCOPED_TRACE(c.onShelf);
        stars.ClearStars();
        EnterOwn(12, 0);
        CMsg list(63004);
        list << uint32_t{0} << uint32_t{1} << uint32_t{5} << std::string("甲");
        // Attributes summing 0.0, bonuses summing 3.1: the name takes the bonuses' colour.
        for (float value : {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.1f}) list << std::bit_cast<uint32_t>(value);
        list << uint32_t{1} << uint32_t{3} << uint32_t{0} << int32_t{2};  // producing
        peer.Send(list);
        peer.Expect(63005);
        peer.Send(CMsg(63036) << uint32_t{0} << uint32_t{1} << uint32_t{0} << uint32_t{5} << uint32_t{1} << c.onShelf);
        peer.Send(CMsg(63038) << uint32_t{0} << uint32_t{1} << uint32_t{5} << std::string("") << uint32_t{1} << uint32_t{10}
                              << uint32_t{0} << uint32_t{0});
        ASSERT_TRUE(PeerDone());
        ASSERT_TRUE(RunUntil([&] { return AgencyVisible("Produce_0"); }));
        for (int k = 0; k < 3; ++k) {
            ASSERT_NE(Agency()->GetEffect(CStateDodozStar::EFFECT_HARVEST, k), nullptr) << k;
            EXPECT_FALSE(Agency()->GetEffect(CStateDodozStar::EFFECT_HARVEST, k)->IsRunning()) << k;
        }
        const float tipY = FindControl("win1")->m_fY;
        EXPECT_EQ(AgencyLabel("StarName_0"), "甲");
        ASSERT_NE(dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("StarName_0")), nullptr);
        EXPECT_EQ(dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("StarName_0"))->GetColor(), 0xFF3CFF65u);
        EXPECT_FALSE(AgencyVisible("Empty_Label_0"));
        EXPECT_EQ(Agency()->ShelfCapacity(), 30);
        EXPECT_EQ(Agency()->GetOccupiedShelves(), 1);

        Click("Produce_0");
        if (c.asks) {
            ui.Frame();
            ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
            EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "栏位剩余空间不足，存放不下的商品会被抛弃，是否仍要收获？");
            ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
        }
        peer.Expect(63058);
        peer.Expect(63047).Text("小美").U32(5);
        // The harvest answer hides the button and asks for the shelves again.
        peer.Send(CMsg(63048) << uint32_t{0} << std::string("小美") << uint32_t{5} << uint32_t{10});
        peer.Expect(63035);
        ASSERT_TRUE(PeerDone());
        ASSERT_TRUE(RunUntil([&] { return !AgencyVisible("Produce_0"); }));
        EXPECT_EQ(AgencyLabel("ProduceTip"), "收取了唱片 10");
        // The harvest tip plays: it rises and fades.
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(Agency()->GetEffect(CStateDodozStar::EFFECT_HARVEST, k)->IsRunning()) << k;
        ui.Frames(20);
        EXPECT_LT(FindControl("win1")->m_fY, tipY);
        EXPECT_LT(FindControl("win1")->m_fA, 1.0f);
        EXPECT_EQ(stars.GetStarById("小美", 5)->state, 0);

        Click("Close_btn");
        peer.Expect(63091);
        ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == CStateDodozStar::HALL_STATE; }));
        ASSERT_TRUE(PeerDone());
    }
}

// The coin tip and the two serving effects show their windows and play their moves and fade.
TEST_F(StateDodozStarTest, EveryEffectSetShowsItsWindowAndPlays) {
    EnterOwn(12, 0);
    struct Set {
        CStateDodozStar::EffectSet set;
        const char* window;
    };
    for (const Set& s : {Set{CStateDodozStar::EFFECT_COIN_TIP, "ProduceTipImage"}, Set{CStateDodozStar::EFFECT_SERVE, "win3"},
                         Set{CStateDodozStar::EFFECT_HELP_FRIEND, "win4"}}) {
        SCOPED_TRACE(s.window);
        EXPECT_FALSE(AgencyVisible(s.window));
        const float y = FindControl(s.window)->m_fY;
        Agency()->PlayEffectSet(s.set);
        EXPECT_TRUE(AgencyVisible(s.window));
        for (int k = 0; k < 3; ++k) {
            ASSERT_NE(Agency()->GetEffect(s.set, k), nullptr) << k;
            EXPECT_TRUE(Agency()->GetEffect(s.set, k)->IsRunning()) << k;
        }
        ui.Frames(20);
        EXPECT_LT(FindControl(s.window)->m_fY, y);
    }
    EXPECT_EQ(Agency()->GetEffect(CStateDodozStar::EFFECT_SETS, 0), nullptr);
}

// The settlement is asked for every 300 seconds without a settlement reply; any reply, even a
// refusal, starts the 300 seconds again.
TEST_F(StateDodozStarTest, TheSettlementCountdownRestartsWithEveryReply) {
    EnterOwn(12, 0);
    auto seconds = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ui.Frame(1000);
            countdowns.Update();
        }
    };
    // Each reply is on the link before the few frames that must take it run (optimised, 20 frames
    // passed before a loaded peer thread had written it).
    peer.Send(CMsg(63059) << uint32_t{1});
    ASSERT_TRUE(peer.WaitDone());
    ASSERT_TRUE(RunUntil([&] { return countdowns.RemainingSeconds(7) >= 299; }, 20));
    seconds(200);
    peer.Send(CMsg(63059) << uint32_t{0} << uint8_t{1} << uint32_t{3} << uint32_t{900} << uint32_t{1200} << uint32_t{0});
    ASSERT_TRUE(peer.WaitDone());
    ASSERT_TRUE(RunUntil([&] { return AgencyLabel("CompanyLevel") == "13"; }, 50));
    EXPECT_GE(countdowns.RemainingSeconds(7), 299u);
    EXPECT_EQ(store.GetShown()->starCoins, 900);
    EXPECT_EQ(store.GetShown()->customerBase, 3);
    EXPECT_TRUE(AgencyVisible("UpgradeEffect"));
    seconds(290);
    EXPECT_TRUE(countdowns.HasGroup(7));
    EXPECT_GT(countdowns.RemainingSeconds(7), 0u);
    peer.Expect(63058);
    seconds(15);
    ASSERT_TRUE(PeerDone());

    // A damaged settlement is dropped whole: the coins stay.
    peer.Send(CMsg(63059) << uint32_t{0} << uint8_t{0} << uint32_t{3} << uint32_t{1} << uint32_t{1} << uint32_t{4});
    ASSERT_TRUE(peer.WaitDone());
    ui.Frames(5);
    EXPECT_EQ(store.GetShown()->starCoins, 900);
}

}  // namespace
