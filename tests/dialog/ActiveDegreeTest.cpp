/*
 * Feeds the activity panel hand-built server messages and checks its labels, buttons, tabs,
 * requests and closing. Most tests share a fixture that makes the panel the overlay of the state
 * manager and runs a frame, so its controls exist before the first lookup by name. Those tests
 * pass answers either through the state manager or straight to the panel. Tests that check
 * outgoing requests or change between screens connect a scripted peer first. Frames take elapsed
 * milliseconds, which drives the tab rotation and the countdown without real waiting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "2DControl/CtlAvtShow.h"
#include "data/ItemCatalog.h"
#include "data/ItemInfo.h"
#include "data/LevelTables.h"
#include "dialog/ActiveDegree.h"
#include "dialog/LoginDlg.h"

using namespace Ctl2D;

namespace {

// The defaults describe a player at level index 0 with nothing to be reminded of. A nextMatch of
// -1 means no match is joined; the match list then has a single row saying so, and the round pair
// is not shown.
struct PanelAnswer {
    int32_t exp = 0;
    uint16_t level = 0;
    std::vector<uint8_t> counts = std::vector<uint8_t>(8, 0);
    int32_t nextMatch = -1;
    std::string popular;
    int32_t round[2] = {16, 8};
};

// The field order is the wire order: result, experience, level, eight one-byte counts, seconds to
// the next match, popular match name and the two round sizes. The leading 0 marks success; a 1
// there makes the panel ignore the rest. The integer widths matter as much as the order, since the
// stream takes them from the C++ types.
plat::CMsg AnswerMsg(const PanelAnswer& a) {
    plat::CMsg msg(62136);
    msg << int32_t{0} << a.exp << a.level;
    for (uint8_t count : a.counts) msg << count;
    msg << a.nextMatch << a.popular << a.round[0] << a.round[1];
    msg.Clear();
    return msg;
}

// Each pair is a material index and the number held, one byte each. The size byte must match the
// pairs that follow, because the panel drops a list that ends early.
plat::CMsg RefineList(std::vector<std::pair<uint8_t, uint8_t>> materials) {
    plat::CMsg msg(2140);
    msg << uint8_t{0} << static_cast<uint8_t>(materials.size());
    for (auto [index, count] : materials) msg << index << count;
    msg.Clear();
    return msg;
}

// A missing control, or one that is no label, gives "<no label>", so a failed comparison tells
// that apart from a label whose text is empty.
std::string LabelText(const std::string& name) {
    auto* label = dynamic_cast<CCtlLabel*>(FindControl(name));
    return label ? label->GetText() : "<no label>";
}

// Collects column 1 of each row. A missing list gives the same empty result as a list without
// rows, so tests compare against the exact rows they expect.
std::vector<std::string> MatchRows() {
    std::vector<std::string> rows;
    auto* list = dynamic_cast<CCtlReportList*>(FindControl("MatchList"));
    if (list == nullptr) return rows;
    for (int32_t row = 0; row < list->GetRowCount(); ++row) {
        std::string text;
        list->GetItemText(row, 1, text);
        rows.push_back(text);
    }
    return rows;
}

// Only phase, goods, pieces and price vary. The other fields hold the distinct values 1 to 6, so a
// price read from a neighbouring field would show as 2 or 3 instead of the price passed in.
plat::CMsg OfferMsg(uint32_t goods, uint32_t pieces, uint32_t price, uint8_t phase = 3) {
    plat::CMsg msg(59003);
    msg << int32_t{0} << phase << goods << pieces << uint32_t{1} << uint32_t{2} << price << uint32_t{3} << uint32_t{4}
        << uint32_t{5} << uint32_t{6};
    msg.Clear();
    return msg;
}

// A catalogue row whose record id is the offer's goods id.
struct OfferCatalog {
    // The ids differ on purpose of lookup: the offer is matched by recordId 777, while the viewer
    // must show itemId 2000000. The price of 100 is the original one that the discount and the
    // saving are worked out from. The catalogue must be alive before the offer message arrives,
    // though the panel may be built earlier.
    OfferCatalog() {
        auto* row = new CItemInfo();
        row->recordId = 777;
        row->itemId = 2000000;
        row->price = 100;
        row->gender = 1;
        catalog.items.push_back(row);
    }
    CItemCatalog catalog;
};

class ActiveDegreeTest : public ::testing::Test {
protected:
    // No peer is connected here, so tests supply the answers themselves. The tests never delete
    // the panel: SetOverlayDialog hands it over, and the pointer must not be used once the overlay
    // has been replaced or has closed.
    ActiveDegreeTest() {
        panel = new CActiveDegreeDlg();
        ui.States().SetOverlayDialog(panel);
        ui.Frame();
    }
    // The panel shows what it was told once the alchemy list has come.
    void Show(const PanelAnswer& answer) {
        plat::CMsg msg = AnswerMsg(answer);
        ui.States().OnNetMessage(msg);
        plat::CMsg list = RefineList({});
        ui.States().OnNetMessage(list);
    }

    UiSession ui;
    CActiveDegreeDlg* panel = nullptr;
};

// The level is the zero-based index sent by the server, shown is the label's text and missing is
// the experience still needed.
struct LevelCase {
    uint16_t level;
    int32_t exp;
    std::string shown;
    int64_t missing;
};

// Index 194 shows as "195", and from 195 on the label counts S1 to S4. S4, index 198, is the top
// and misses nothing. Experience 1000 at index 0 passes the thresholds 0, 200 and 600, stops at
// index 3, shown as "4", and misses 1200 - 1000 = 200. A threshold must be exceeded, not just
// reached: experience 0 stays at "1". Negative experience is counted in full, so -7 misses 7.
TEST_F(ActiveDegreeTest, LevelAndMissingExperienceFollowTheTable) {
    const LevelCase cases[] = {
        {194, ExperienceThreshold(194) - 5, "195", 5},
        {195, 0, "S1", ExperienceThreshold(195)},
        {198, 0, "S4", 0},
        {0, 1000, "4", 200},  // raised in one refresh: 0, 200 and 600 lie below
        {0, 2000000000, "S4", 0},
        {0, -7, "1", 7},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE("level index " + std::to_string(c.level) + ", experience " + std::to_string(c.exp));
        // Each case starts from a fresh panel: the level index only rises.
        panel = new CActiveDegreeDlg();
        ui.States().SetOverlayDialog(panel);
        ui.Frame();
        PanelAnswer answer;
        answer.level = c.level;
        answer.exp = c.exp;
        Show(answer);
        EXPECT_EQ(LabelText("Level"), c.shown);
        EXPECT_EQ(LabelText("EXP"), std::to_string(c.missing));
    }
}

TEST_F(ActiveDegreeTest, RemindersShowTheirCountsAndTheMatchListItsRows) {
    PanelAnswer answer;
    // The rows do not follow the order of the counts: row 1 shows the first count, row 2 the last,
    // row 3 the fourth and row 8 the second. The 99 must turn up in none of the rows checked. Row
    // 7 takes nothing from here; it stays 0 because the material list is empty.
    answer.counts = {3, 4, 99, 5, 6, 7, 8, 9};
    // 3725 seconds show as 62:05, since minutes are not carried over into hours.
    answer.nextMatch = 3725;
    answer.popular = "总决赛";
    Show(answer);
    EXPECT_EQ(LabelText("MsgBtnName1"), "玩家列表");
    EXPECT_EQ(LabelText("MsgBoxInfo1"), "您有3位好友在线");
    EXPECT_EQ(LabelText("MsgBoxInfo2"), "您有9个时限活可以参与");
    EXPECT_EQ(LabelText("MsgBoxInfo3"), "您的5件时装到期");
    EXPECT_EQ(LabelText("MsgBoxInfo7"), "您有0件物品可以进行合成");
    EXPECT_EQ(LabelText("MsgBoxInfo8"), "您有4个果实可以收获");
    EXPECT_EQ(MatchRows(), (std::vector<std::string>{"您下一场比赛将于62:05开始", "您目前处于16进8的晋级赛",
                                                     "最火爆场次为总决赛"}));
    answer.nextMatch = -1;
    answer.popular.clear();
    Show(answer);
    EXPECT_EQ(MatchRows(), (std::vector<std::string>{"您未参与任何比赛"}));

    // Damaged answers change nothing.
    plat::CMsg refused(62136);
    // Experience 5000 lies past the first thresholds, so taking it from either bad message would
    // raise the level shown.
    refused << int32_t{1} << int32_t{5000};
    refused.Clear();
    plat::CMsg shortAnswer(62136);
    shortAnswer << int32_t{0} << int32_t{5000} << uint16_t{3};
    shortAnswer.Clear();
    panel->OnMessage(refused);
    panel->OnMessage(shortAnswer);
    // This list makes the panel refresh, so a value wrongly kept from the two answers above would
    // now reach the label. Its indexes make no recipe.
    plat::CMsg list = RefineList({{255, 1}, {200, 3}, {26, 2}});
    panel->OnMessage(list);
    EXPECT_EQ(LabelText("Level"), "1");
}

// Reminder row 7 counts the alchemy recipes whose every material the player holds enough of, from
// the refine dialog's own tables.
TEST_F(ActiveDegreeTest, TheAlchemyReminderCountsTheRecipesThePlayerCanMake) {
    struct Case {
        const char* what;
        std::vector<std::pair<uint8_t, uint8_t>> materials;
        int craftable;
    };
    // All cases run on one panel, so each list must replace the last one. The five badges of the
    // final case would otherwise add to earlier ones, and the 2 of the case before must fall back
    // to 0.
    const Case cases[] = {
        {"no materials", {}, 0},
        {"six friend badges: one recipe", {{25, 6}}, 1},
        {"one short of the second rice ball", {{25, 6}, {0, 20}, {1, 20}, {19, 19}}, 1},
        {"wheat, two honeys and phantom powder: both rice balls", {{0, 20}, {1, 20}, {2, 20}, {19, 20}}, 2},
        {"unknown kinds are skipped", {{255, 99}, {40, 99}, {25, 5}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::CMsg list = RefineList(c.materials);
        ui.States().OnNetMessage(list);
        EXPECT_EQ(panel->GetCraftableCount(), c.craftable);
        EXPECT_EQ(LabelText("MsgBoxInfo7"), "您有" + std::to_string(c.craftable) + "件物品可以进行合成");
    }
    // A list cut short changes nothing.
    plat::CMsg cut(2140);
    // The size byte promises three materials but only one pair follows. Index 25 with 6 pieces
    // would make one recipe, so a count still at 0 shows that not even the complete pair was used.
    cut << uint8_t{0} << uint8_t{3} << uint8_t{25} << uint8_t{6};
    cut.Clear();
    ui.States().OnNetMessage(cut);
    EXPECT_EQ(panel->GetCraftableCount(), 0);
}

// The reminders a screen offers are enabled by the state the panel opens in; the others, the
// hidden match buttons and the hidden scroll bar take no click.
TEST_F(ActiveDegreeTest, RemindersAndButtonsSetTheirRequestFlags) {
    // Indexed by button number less one: MsgBoxBtn1 must set the first flag and MsgBoxBtn8 the
    // last.
    const CActiveDegreeDlg::Request requests[8] = {
        CActiveDegreeDlg::REQ_PLAYER_LIST, CActiveDegreeDlg::REQ_ACTIVITY, CActiveDegreeDlg::REQ_LOCKER,
        CActiveDegreeDlg::REQ_ITEM_BAG,    CActiveDegreeDlg::REQ_PARTNER,  CActiveDegreeDlg::REQ_COMMUNITY,
        CActiveDegreeDlg::REQ_ALCHEMY,     CActiveDegreeDlg::REQ_PLANTING};
    struct Case {
        int state;
        int hallPage;
        std::vector<int> offered;
        bool shopping;
    };
    // State 0 requests no screen and tests the one the session starts with, so that row has to
    // stay first. State 16 appears twice because its hall page decides what is offered: page 4
    // gives six reminders, page 0 none.
    const Case cases[] = {{0, 0, {}, false},
                          {6, 0, {3, 4, 6, 7}, false},
                          {15, 0, {3, 4, 5, 6}, true},
                          {26, 0, {3, 4, 5, 6}, true},
                          {16, 4, {1, 2, 4, 5, 6, 7}, true},
                          {16, 0, {}, false}};
    OfferCatalog offer;
    ScriptedPeer peer;  // the screens change only with the link up
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + ", hall page " + std::to_string(c.hallPage));
        ui.States().SetOverlayDialog(nullptr);
        if (c.state != 0) {
            ui.States().RequestState(c.state);
            ui.Frame();
            ASSERT_EQ(ui.States().GetCurStateId(), c.state);
        }
        // The page must be set before the new panel opens, since the panel picks its reminders
        // then. A new panel for each case also starts with its flags at 0.
        ui.States().SetHallPage(c.hallPage);
        panel = new CActiveDegreeDlg();
        ui.States().SetOverlayDialog(panel);
        ui.Frame();
        plat::CMsg goods = OfferMsg(777, 5, 80);
        panel->OnMessage(goods);  // the offer shows the shopping button
        ASSERT_TRUE(FindControl("GoShopping")->IsShown());
        for (int button = 1; button <= 8; ++button) {
            const std::string name = "MsgBoxBtn" + std::to_string(button);
            const bool offered = std::find(c.offered.begin(), c.offered.end(), button) != c.offered.end();
            EXPECT_EQ(ui.CanClick(name), offered) << button;
            if (offered) {
                EXPECT_TRUE(ui.Click(name));
            }
            EXPECT_EQ(panel->RequestFlag(requests[button - 1]), offered ? 1 : 0) << button;
        }
        // The button is clicked only where shopping is true; in the other cases the 0 shows that
        // no reminder click sets this flag.
        if (c.shopping) {
            EXPECT_TRUE(ui.Click("GoShopping"));
        }
        EXPECT_EQ(panel->RequestFlag(CActiveDegreeDlg::REQ_SHOPPING), c.shopping ? 1 : 0);
        EXPECT_EQ(panel->RequestFlag(CActiveDegreeDlg::REQ_NINTH), 0);
        // Nothing shows the match buttons or the reminders' scroll bar.
        for (const char* hidden : {"MatchReq", "PkStar", "MsgInfoScroll"}) EXPECT_FALSE(ui.CanClick(hidden)) << hidden;
    }

    EXPECT_TRUE(ui.Click("ComeBack"));
    ui.Frame();
    EXPECT_EQ(ui.States().GetOverlayDialog(), nullptr);
    EXPECT_FALSE(ui.Mgr().LayerHoldsScreen(6));
}

TEST_F(ActiveDegreeTest, WithoutAnOfferTheTabsAlternateBetweenTheFirstTwo) {
    auto checked = [](int n) {
        auto* tab = dynamic_cast<CCtl3StateButton*>(FindControl("Btn" + std::to_string(n)));
        return tab != nullptr && tab->IsChecked();
    };
    std::vector<uint32_t> tabs;
    for (int i = 0; i < 4; ++i) {
        ui.Frame(5001);
        // GetInfoTab already holds the tab that comes next, hence the step back by one.
        tabs.push_back(panel->GetInfoTab() - 1);  // the tab just selected
        EXPECT_FALSE(FindControl("Time")->IsVisible());
    }
    EXPECT_EQ(tabs, (std::vector<uint32_t>{1, 0, 1, 0}));
    // With tab 0 as Btn1 and tab 1 as Btn2, the selected tab's button is the unchecked one: after
    // the fourth turn Btn1 is unchecked, and after the fifth, on tab 1, Btn1 is checked and Btn2
    // is not.
    EXPECT_FALSE(checked(1));
    EXPECT_TRUE(FindControl("EdtActExplanation")->IsVisible());
    ui.Frame(5001);
    EXPECT_TRUE(checked(1));
    EXPECT_FALSE(checked(2));
}

TEST_F(ActiveDegreeTest, AnOfferShowsItsGoodsAndTheTabsRotateThroughThree) {
    OfferCatalog offer;
    // No catalogue row has record id 778, so the offer cannot be shown and stays invalid.
    plat::CMsg unknown = OfferMsg(778, 5, 80);
    panel->OnMessage(unknown);
    EXPECT_FALSE(panel->IsOfferValid());
    plat::CMsg known = OfferMsg(777, 5, 80);
    panel->OnMessage(known);
    ASSERT_TRUE(panel->IsOfferValid());
    auto* view = dynamic_cast<CCtlAvtShow*>(FindControl("Shopping"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsVisible());
    EXPECT_EQ(view->GetCurrentItem(), 2000000);
    EXPECT_EQ(view->GetGender(), 1);
    EXPECT_EQ(LabelText("Rob"), "80M");
    EXPECT_EQ(LabelText("Original"), "100M");
    // 80 of 100 is eight tenths, written "8.0折", and the saving is 100 - 80 = 20.
    EXPECT_EQ(LabelText("discount"), "8.0折");
    EXPECT_EQ(LabelText("Save"), "20");
    EXPECT_EQ(LabelText("Piece"), "5");
    EXPECT_TRUE(FindControl("GoShopping")->IsVisible());
    std::vector<uint32_t> tabs;
    for (int i = 0; i < 6; ++i) {
        ui.Frame(5001);
        // Adding 2 modulo 3 steps back by one without taking the unsigned value below zero: a next
        // tab of 2 gives (2 + 2) % 3 = 1.
        tabs.push_back((panel->GetInfoTab() + 2) % 3);  // the tab just selected
        EXPECT_TRUE(FindControl("Time")->IsVisible());
    }
    EXPECT_EQ(tabs, (std::vector<uint32_t>{1, 2, 0, 1, 2, 0}));
    EXPECT_FALSE(FindControl("Btn3")->IsDisabled());
    // An offer that has ended (phase above 7) is no longer valid.
    plat::CMsg ended = OfferMsg(777, 5, 80, 8);
    panel->OnMessage(ended);
    EXPECT_FALSE(panel->IsOfferValid());
}

// The panel stays over the states; a state change empties its layer, and it must then find
// nothing rather than the deleted controls.
TEST_F(ActiveDegreeTest, ThePanelOutlivesItsControlsAcrossAStateChange) {
    ASSERT_NE(FindControl("Time"), nullptr);
    ui.States().RequestState(1);
    // No frame runs in between: the controls are gone as soon as RequestState returns.
    EXPECT_EQ(FindControl("Time"), nullptr);
    EXPECT_EQ(FindControl("MsgBoxBtn1"), nullptr);
    PanelAnswer answer;
    answer.nextMatch = 100;
    Show(answer);
    // Each frame is long enough for a tab turn, so the panel goes through its timed work with no
    // controls to update.
    ui.Frames(3, 5001);
    EXPECT_EQ(ui.States().GetOverlayDialog(), panel);
    panel->SetFinished();
    ui.Frame();
    EXPECT_EQ(ui.States().GetOverlayDialog(), nullptr);
}

TEST(ActiveDegreeRequests, ThePanelAsksForItsDataAndTheTimeOnceWhenTheCountdownEnds) {
    UiSession ui;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    // The script is set before the panel exists because building it sends these four at once.
    // Their answers, used throughout these tests, are numbered one higher: 62136, 2140, 59003 and
    // 59005.
    peer.Expect(62135);
    peer.Expect(2139);
    peer.Expect(59002);
    peer.Expect(59004);
    auto* panel = new CActiveDegreeDlg();
    ui.States().SetOverlayDialog(panel);
    ui.Frame();
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));

    // Phase 3 with 10 s left (sent negative); a phase change asks for the offer again.
    peer.Expect(59002);
    plat::CMsg time(59005);
    time << int32_t{0} << uint8_t{3} << int32_t{-10};
    time.Clear();
    panel->OnMessage(time);
    // A frame of no length refreshes the label without using up any of the 10 seconds.
    ui.Frame(0);
    EXPECT_EQ(dynamic_cast<CCtlLabel*>(FindControl("Time"))->GetText(), "00:00:10");
    ui.Frame(9000);
    EXPECT_EQ(dynamic_cast<CCtlLabel*>(FindControl("Time"))->GetText(), "00:00:01");
    constexpr uint16_t kDegreeProbe = 2996;  // sent by the test: whatever came before it is all the panel sent
    peer.Expect(59004);  // once, not every frame
    peer.Expect(kDegreeProbe);
    // One second is left, so 2000 ms run past the end. The five frames after it give a repeated
    // request the chance to show up ahead of the probe.
    ui.Frame(2000);
    ui.Frames(5);
    SendToServer(plat::CMsg(kDegreeProbe), 1);
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    // The contest area's button stays hidden: the panel is left by its close buttons.
    EXPECT_FALSE(ui.CanClick("PkStar"));
    EXPECT_TRUE(ui.Click("Close"));
    ui.Frame();
    EXPECT_EQ(ui.States().GetOverlayDialog(), nullptr);
}

TEST(ActiveDegreeClose, TheCloseRequestOpensThePanelOrTheQuitDialogByState) {
    UiSession ui;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    CStateMgr& states = ui.States();
    struct Case {
        int state;
        int hallPage;
        bool quit;
    };
    // In state 16 the hall page decides: pages 1 and 2 open the quit dialog, page 0 the panel.
    // Exactly one of the two may open in each case, so both are checked.
    const Case cases[] = {{1, 0, true},  {2, 0, true},  {4, 0, true},  {16, 1, true},
                          {16, 2, true}, {16, 0, false}, {3, 0, false}, {6, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + ", hall page " + std::to_string(c.hallPage));
        states.RequestState(c.state);
        ui.Frame();
        ASSERT_EQ(states.GetCurStateId(), c.state);
        states.SetHallPage(c.hallPage);
        states.OpenCloseDialog();
        EXPECT_EQ(dynamic_cast<CQiutDlg*>(states.GetQuitDialog()) != nullptr, c.quit);
        EXPECT_EQ(dynamic_cast<CActiveDegreeDlg*>(states.GetOverlayDialog()) != nullptr, !c.quit);
        ui.Frame();
        if (c.state == 6) {  // the waiting room offers the locker, item bag, community and alchemy rows
            for (int i = 1; i <= 8; ++i) {
                const bool offered = i == 3 || i == 4 || i == 6 || i == 7;
                EXPECT_EQ(FindControl("MsgBoxBtn" + std::to_string(i))->IsDisabled(), !offered) << i;
            }
        }
        // Both dialogs are cleared because an overlay survives a state change and would be found
        // again in the next case.
        states.SetQuitDialog(nullptr);
        states.SetOverlayDialog(nullptr);
    }
}

}  // namespace
