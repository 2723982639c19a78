// The production dialog opened from the agency screen against a scripted server: the settings
// window's figures, the shelf questions before a production, the answer that starts the countdown,
// and the speed-up of a running production.
#include "AgencyScreenFixture.h"

#include <cmath>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlStatic.h"
#include "AgencyFacilityLayouts.h"
#include "dialog/agency/ManufactureDlg.h"
#include "state/agency/AgencyRequests.h"
#include "state/agency/AgencyStreet.h"

namespace {

namespace fac = agency_facility_layout;

constexpr uint32_t kMfStar = 5;
constexpr uint32_t kMfOtherStar = 6;

class ManufactureDlgTest : public StateDodozStarTest {
protected:
    // The own agency at level 12 (5 units a half hour, shelves of 30) with an idle star "甲" of
    // attribute 3 and a signing star "乙"; `shelves` is the shelf list after them.
    void EnterWithStars(const CMsg& shelves) {
        EnterOwn(12, 0);
        CMsg list(63004);
        list << uint32_t{0} << uint32_t{2};
        for (const auto& [id, name, state] : {std::tuple{kMfStar, "甲", 0}, std::tuple{kMfOtherStar, "乙", 3}}) {
            list << id << std::string(name);
            for (int i = 0; i < 3; ++i) list << std::bit_cast<uint32_t>(3.0f);
            for (int i = 0; i < 3; ++i) list << std::bit_cast<uint32_t>(1.0f);
            list << uint32_t{1} << uint32_t{3} << uint32_t{0} << int32_t{state};
        }
        peer.Send(list);
        peer.Expect(63005);
        peer.Send(shelves);
        peer.Send(CMsg(63038) << uint32_t{0} << uint32_t{0});  // no productions: the button wakes
        ASSERT_TRUE(PeerDone());
        // The output technology (4) at 10 percent, no cost discounts.
        store.FillTechEntries({{"唱片成本-5%"}, {"电影成本-5%"}, {"杂志成本-5%"}, {"宣传+5%"}, {"产量+10%"}, {"货架+10%"}},
                              {0, 0, 0, 0, 1, 0});
        ASSERT_TRUE(RunUntil([&] { return FindControl("REC_btn") && !FindControl("REC_btn")->IsDisabled(); }));
        Click("REC_btn");
        ASSERT_TRUE(RunUntil([&] { return Dialog() && Dialog()->IsCreated(); }));
        ui.Frames(3);
    }
    // Shelf list: `count` shelves, the first holding `units` records of `holder`.
    static CMsg Shelves(uint32_t count, uint32_t holder, uint32_t units) {
        CMsg msg(63036);
        msg << uint32_t{0} << count << uint32_t{0} << holder << uint32_t{1} << units;
        for (uint32_t shelf = 1; shelf < count; ++shelf) msg << shelf << uint32_t{0} << uint32_t{0} << uint32_t{0};
        return msg;
    }
    CManufactureDlg* Dialog() { return Agency() ? dynamic_cast<CManufactureDlg*>(Agency()->GetDialog()) : nullptr; }
    Ctl2D::CCtlReportList* List(const char* name) { return dynamic_cast<Ctl2D::CCtlReportList*>(FindControl(name)); }
    std::string Cell(int32_t row, int32_t column) {
        std::string text;
        if (Ctl2D::CCtlReportList* list = List("StarList")) list->GetItemText(row, column, text);
        return text;
    }
    bool LineButtonShown(const char* combo, int line) {
        auto* buttons = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl(combo));
        return buttons && buttons->GetButtons()[static_cast<size_t>(line)]->IsShown();
    }
    void ClickAt(int x, int y) {
        ui.ClickAt(x, y);
        ui.Frame();
    }
    void ClickName(const std::string& name, int row = -1) {
        if (row >= 0) ui.ClickRow(name, row);
        else ui.Click(name);
        ui.Frame();
    }
    // The settings window for line 0's records, with time row `row` picked from the time list.
    void OpenRecordSettings(int row) {
        ClickAt(fac::LineButtonScreenX(0), fac::LineButtonScreenY(0));
        ASSERT_TRUE(AgencyVisible("WinSettingDlg"));
        ClickName("Dropdown");
        ASSERT_TRUE(AgencyVisible("ProduceTimeList"));
        ClickName("ProduceTimeList", row);
    }
};

// Two hours of records with 5 a half hour and technology 4 at 10: 4 x 5 x 110 / 100 = 22 units,
// costing 3 star coins each; the time list lists half an hour to four hours.
TEST_F(ManufactureDlgTest, SettingsShowOutputCostAndValueOfTheChosenTime) {
    ASSERT_NO_FATAL_FAILURE(EnterWithStars(Shelves(2, 0, 0)));
    EXPECT_EQ(Cell(0, 0), "甲");  // idle before signing
    EXPECT_EQ(Cell(0, 2), "空闲");
    EXPECT_EQ(Cell(1, 2), "show");
    EXPECT_EQ(Cell(1, 7), "---        ---");
    EXPECT_TRUE(LineButtonShown("Record", 0));
    EXPECT_FALSE(LineButtonShown("Record", 1));
    EXPECT_FALSE(LineButtonShown("SpeedUp", 0));
    EXPECT_FALSE(LineButtonShown("Record", 2));  // past the last star

    struct Case {
        int row;
        const char* time;
        uint32_t output;
    };
    for (const Case& c : {Case{0, "0.5 小时", 5}, Case{3, "2.0 小时", 22}, Case{7, "4.0 小时", 44}}) {
        SCOPED_TRACE(c.row);
        ASSERT_NO_FATAL_FAILURE(OpenRecordSettings(c.row));
        EXPECT_EQ(AgencyLabel("ProduceTime"), c.time);
        EXPECT_EQ(AgencyLabel("ProduceOutput"), std::to_string(c.output));
        EXPECT_EQ(AgencyLabel("ProduceCost"), std::to_string(3 * c.output) + "星币");
        EXPECT_EQ(AgencyLabel("ProduceProfit"), std::to_string(agency_street::AgencyPriceOf(3.0f) * c.output) + "星币");
        EXPECT_TRUE(FindControl("WinManufactureDlg")->IsDisabled());
        ClickName("SettingCancel");
        EXPECT_FALSE(AgencyVisible("WinSettingDlg"));
        EXPECT_FALSE(FindControl("WinManufactureDlg")->IsDisabled());
    }
    EXPECT_EQ(CManufactureDlg::OutputFor(3, 5, 10), 22u);
    EXPECT_EQ(CManufactureDlg::OutputFor(0, 1, INT32_MAX), 21474837u);  // a technology text may give any percent
}

// Before a production the shelves are weighed: a star with records on a full shelf area gets the
// capacity question (capacity 30 < 22 + 20), one without records and no free shelf the question
// about missing shelves; with room the request goes at once. Yes sends 63051 for 120 minutes.
TEST_F(ManufactureDlgTest, ShelvesDecideTheQuestionBeforeAProduction) {
    struct Case {
        const char* what;
        uint32_t shelves, holder, units;
        const char* question;  // null: sent at once
    };
    const Case cases[] = {
        {"own records on a full area", 1, kMfStar, 20, CManufactureDlg::kCapacityQuestion},
        {"no records, no free shelf", 1, kMfOtherStar, 9, CManufactureDlg::kNoShelfQuestion},
        {"no records, a free shelf", 2, kMfOtherStar, 9, nullptr},
        {"own records that still fit", 1, kMfStar, 8, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stars.ClearStars();
        ASSERT_NO_FATAL_FAILURE(EnterWithStars(Shelves(c.shelves, c.holder, c.units)));
        ASSERT_NO_FATAL_FAILURE(OpenRecordSettings(3));
        if (c.question) {
            // No first: nothing goes out and the settings stay open.
            ClickName("SettingEnter");
            ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
            EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), c.question);
            ASSERT_TRUE(ui.AnswerBox("Dialog-No"));
            EXPECT_TRUE(AgencyVisible("WinSettingDlg"));
            ClickName("SettingEnter");
            ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
        } else {
            ClickName("SettingEnter");
        }
        peer.Expect(63051).U32(kMfStar).U32(1).U32(120);
        // The dialog waits for the answer with its windows disabled.
        ASSERT_TRUE(PeerDone());
        EXPECT_FALSE(AgencyVisible("WinSettingDlg"));
        EXPECT_TRUE(FindControl("WinManufactureDlg")->IsDisabled());
        peer.Send(CMsg(63052) << uint32_t{3});
        ASSERT_TRUE(PeerDone());
        ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
        EXPECT_EQ(ui.TakeBoxText(), "非空闲不能生产");
        EXPECT_FALSE(FindControl("WinManufactureDlg")->IsDisabled());
        ClickName("Close");
        ASSERT_TRUE(RunUntil([&] { return Agency()->GetDialog() == nullptr; }));
        Click("Close_btn");
        peer.Expect(63091);
        ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == CStateDodozStar::HALL_STATE; }));
        ASSERT_TRUE(PeerDone());
    }
}

// The answer starts the production: the countdown of group 5, the star coins, the star's state and
// the line's time and bar. A speed-up that finishes it leaves "未收获" and the whole output.
TEST_F(ManufactureDlgTest, AnswerStartsTheCountdownAndASpeedUpFinishesIt) {
    ASSERT_NO_FATAL_FAILURE(EnterWithStars(Shelves(2, 0, 0)));
    const int64_t coinsBefore = store.GetShown()->starCoins;
    ASSERT_NO_FATAL_FAILURE(OpenRecordSettings(3));
    ClickName("SettingEnter");
    peer.Expect(63051).U32(kMfStar).U32(1).U32(120);
    peer.Send(CMsg(63052) << uint32_t{0} << kMfStar << uint32_t{1} << uint32_t{22} << uint32_t{66} << uint32_t{120}
                          << uint32_t{7200});
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return Cell(0, 2) == "录制"; }));
    ui.Frames(2);
    const std::string key = agency::ProductionKey("小美", kMfStar);
    EXPECT_GE(countdowns.RemainingSecondsOf(agency::GROUP_PRODUCTION, key), 7190u);
    EXPECT_EQ(store.GetShown()->starCoins, coinsBefore - 66);
    const CStarInfo* star = stars.GetStarById("小美", kMfStar);
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->state, 2);
    EXPECT_EQ(star->activity[2], 120u);
    EXPECT_EQ(star->activity[4], 22u);
    EXPECT_EQ(Cell(0, 7).substr(0, 4), "01:5");
    EXPECT_EQ(Cell(0, 8), "+0");
    EXPECT_FALSE(LineButtonShown("Record", 0));
    EXPECT_TRUE(LineButtonShown("SpeedUp", 0));
    EXPECT_TRUE(AgencyVisible("Progress0"));

    // The magazine place of a producing line opens the speed-up window.
    ClickAt(fac::LineButtonScreenX(2), fac::LineButtonScreenY(0));
    ASSERT_TRUE(AgencyVisible("SP"));
    EXPECT_EQ(Dialog()->GetSpeedUpStarId(), kMfStar);
    ui.Frames(2);
    EXPECT_EQ(AgencyLabel("SP:RemainingTime").substr(0, 4), "01:5");
    // No offer chosen: nothing is sent (the next request is the one expected below).
    List("SP:CostList")->ClearSel();
    ClickName("SP:SpeedUp");
    EXPECT_FALSE(AgencyVisible("SP"));
    ClickAt(fac::LineButtonScreenX(2), fac::LineButtonScreenY(0));
    ClickName("SP:SpeedUp");  // row 0, finish now
    peer.Expect(63088).U32(kMfStar).U32(0);
    peer.Send(CMsg(63089) << uint32_t{0} << kMfStar << uint32_t{0} << uint32_t{40});
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return Cell(0, 7) == "未收获"; }));
    EXPECT_EQ(Cell(0, 8), "+22");
    EXPECT_FALSE(LineButtonShown("SpeedUp", 0));
    EXPECT_EQ(own.mCoins, 40);
}

// Refusals are shown as the server's reasons and change nothing; a damaged answer is dropped.
TEST_F(ManufactureDlgTest, RefusalsShowTheirReasons) {
    ASSERT_NO_FATAL_FAILURE(EnterWithStars(Shelves(2, 0, 0)));
    // No time chosen: nothing goes out (the next request expected is the first refusal's).
    ASSERT_NO_FATAL_FAILURE(OpenRecordSettings(0));
    List("ProduceTimeList")->ClearSel();
    ClickName("SettingEnter");
    EXPECT_TRUE(AgencyVisible("WinSettingDlg"));
    ClickName("SettingCancel");
    struct Case {
        uint32_t result;
        const char* text;
    };
    for (const Case& c : {Case{1, "未找到该明星"}, Case{2, "有产品未收获，收获了再生产"}, Case{4, "星币不足！"},
                          Case{7, "公司信息错误"}}) {
        SCOPED_TRACE(c.result);
        ASSERT_NO_FATAL_FAILURE(OpenRecordSettings(0));
        ClickName("SettingEnter");
        peer.Expect(63051).U32(kMfStar).U32(1).U32(30);
        peer.Send(CMsg(63052) << c.result);
        ASSERT_TRUE(PeerDone());
        ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
        EXPECT_EQ(ui.TakeBoxText(), c.text);
        EXPECT_EQ(stars.GetStarById("小美", kMfStar)->state, 0);
    }
    // Result 0 cut short: nothing stored, the star stays idle.
    ASSERT_NO_FATAL_FAILURE(OpenRecordSettings(0));
    ClickName("SettingEnter");
    peer.Expect(63051).U32(kMfStar).U32(1).U32(30);
    peer.Send(CMsg(63052) << uint32_t{0} << kMfStar << uint32_t{1});
    ASSERT_TRUE(PeerDone());
    ui.Frames(5);
    EXPECT_EQ(stars.GetStarById("小美", kMfStar)->state, 0);
    EXPECT_EQ(countdowns.RemainingSecondsOf(agency::GROUP_PRODUCTION, agency::ProductionKey("小美", kMfStar)), 0u);
}

// A cost of 2^31 or more is taken off the star coins; the speed-up is paid once: held by the guard
// while a password is set, the line's speed-up locked until the password box's cancel or its
// answer, and a later confirmation asks again.
TEST_F(ManufactureDlgTest, ABigCostIsTakenOffAndASpeedUpIsPaidOnce) {
    ASSERT_NO_FATAL_FAILURE(EnterWithStars(Shelves(2, 0, 0)));
    const int64_t coinsBefore = store.GetShown()->starCoins;
    ASSERT_NO_FATAL_FAILURE(OpenRecordSettings(3));
    ClickName("SettingEnter");
    peer.Expect(63051).U32(kMfStar).U32(1).U32(120);
    peer.Send(CMsg(63052) << uint32_t{0} << kMfStar << uint32_t{1} << uint32_t{22} << uint32_t{0x80000000u}
                          << uint32_t{120} << uint32_t{7200});
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return Cell(0, 2) == "录制"; }));
    EXPECT_EQ(store.GetShown()->starCoins, coinsBefore - int64_t{0x80000000});
    ui.Frames(2);
    const auto openSpeedUp = [&] {
        ClickAt(fac::LineButtonScreenX(2), fac::LineButtonScreenY(0));
        return AgencyVisible("SP");
    };
    {
        AgencyPasswordOn password;
        ASSERT_TRUE(openSpeedUp());
        ClickName("SP:SpeedUp");
        ASSERT_TRUE(AgencyPasswordOn::Holds(63088));
        EXPECT_FALSE(openSpeedUp());
        ASSERT_TRUE(GiveUpPassword(true, "Close"));
        EXPECT_FALSE(CSecurityPassword::GetInstance()->HasHeldRequest());
        ASSERT_TRUE(openSpeedUp());
        ClickName("SP:SpeedUp");
        ASSERT_TRUE(AgencyPasswordOn::Holds(63088));
        ASSERT_TRUE(TypePassword());
        ASSERT_TRUE(PasswordCorrect([&] { peer.Expect(63088).U32(kMfStar).U32(0); }));
    }
    ui.Frames(2);
    EXPECT_FALSE(openSpeedUp());  // out: nothing opens, nothing more is sent
    peer.Send(CMsg(63089) << uint32_t{0} << kMfStar << uint32_t{0} << uint32_t{40});
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return Cell(0, 7) == "未收获"; }));
    EXPECT_EQ(own.mCoins, 40);
}

// The settings window's cost: the attribute's whole part a unit less the discount percent, any
// attribute or percent; never a wrapped figure.
TEST(ManufactureFigures, CostOfAProduction) {
    struct Case {
        float attribute;
        uint32_t output;
        int32_t discount;
        int64_t cost;
    };
    const Case cases[] = {{3.0f, 22, 0, 66},
                          {3.9f, 10, 5, 28},
                          {3.0f, 10, -50, 45},
                          {3.0f, 10, 150, 0},           // a discount past 100 percent is free
                          {3.0f, 10, INT32_MAX, 0},     // a text may give any percent
                          {std::nanf(""), 10, 0, 0},    // no usable attribute costs nothing
                          {-1.0f, 10, 0, 0},
                          {4294967296.0f, 10, 0, 0},
                          {4294967040.0f, UINT32_MAX, 0, INT64_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        EXPECT_EQ(CManufactureDlg::CostFor(c.attribute, c.output, c.discount), c.cost);
    }
}

// The per-line figures: the time left, "未收获" at 0, and the share made so far, with no division
// by a production of zero minutes.
TEST(ManufactureFigures, TimeLeftAndShareMade) {
    struct Case {
        uint32_t remaining, minutes, output;
        const char* text;
        uint32_t made;
    };
    const Case cases[] = {{0, 120, 22, "未收获", 22},         {3600, 120, 22, "01:00:00", 11},
                          {7200, 120, 22, "02:00:00", 0},     {360000, 6000, 100, "100:00:00", 0},
                          {59, 0, 9, "00:00:59", 9},           {9000, 120, 22, "02:30:00", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining);
        EXPECT_EQ(CManufactureDlg::RemainingText(c.remaining), c.text);
        EXPECT_EQ(CManufactureDlg::MadeSoFar(c.remaining, c.minutes, c.output), c.made);
    }
}

// The settings window's group is on while it is open (its time list takes the wheel) and off again
// whichever way it closes: cancel, or the production sent.
TEST_F(ManufactureDlgTest, TheSettingsWindowsGroupLastsWhileItIsOpen) {
    ASSERT_NO_FATAL_FAILURE(EnterWithStars(Shelves(2, 0, 0)));
    const auto* settings = dynamic_cast<const Ctl2D::CCtlStatic*>(FindControl("WinSettingDlg"));
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->GetWheelForward());
    for (const char* close : {"SettingCancel", "SettingEnter"}) {
        SCOPED_TRACE(close);
        ASSERT_NO_FATAL_FAILURE(OpenRecordSettings(1));
        EXPECT_TRUE(settings->GetWheelForward());
        ClickName(close);
        EXPECT_FALSE(AgencyVisible("WinSettingDlg"));
        EXPECT_FALSE(settings->GetWheelForward());
    }
    peer.Expect(63051).U32(kMfStar).U32(1).U32(60);
    ASSERT_TRUE(PeerDone());
}

}  // namespace
