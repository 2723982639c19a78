// The star scout dialog opened from the agency screen against a scripted server: its upgrade panel
// (the tip, the countdown with the half round trip taken off, the speed-up, the screen's notice)
// and its candidates (signing, the free and the paid report).
#include "AgencyScreenFixture.h"

#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlTipWindow.h"
#include "dialog/agency/DetectorDlg.h"
#include "dialog/agency/FacilityUpgrade.h"
#include "state/agency/AgencyRequests.h"

namespace {

// Levels 1 to 3: the agency level needed (row 2 in its low byte), price, seconds, report interval.
constexpr const char* kScoutTable = "0 100 3600 1200,0\n4 200 3600 900,0\n260 300 3600 600,0\n";
// Four technologies, the fourth (the research bonus) at 20 percent.
constexpr const char* kScoutTech = "1 唱片-5%\n1 电影-5%\n1 杂志-5%\n1 研发+20%\n";

struct ScoutCandidate {
    const char* name;
    float bonus[3];
};

class DetectorDlgTest : public StateDodozStarTest {
protected:
    DetectorDlgTest()
        : StateDodozStarTest({{"DetectorInfo.txt", kScoutTable}, {"TechnologyEffect.txt", kScoutTech}}) {}

    // The own agency at `level` with the scout at `scout`, up to the opened scout dialog.
    void OpenScout(uint32_t level, uint32_t scout) {
        EnterOwn(level, 0);
        peer.Send(CMsg(63061) << uint32_t{0} << scout << uint32_t{0} << uint32_t{1} << uint32_t{0} << uint32_t{1}
                              << uint32_t{0});
        peer.Expect(63029);
        peer.Send(CMsg(63030) << uint32_t{0} << uint32_t{1} << uint32_t{0} << uint32_t{0} << uint32_t{0} << uint32_t{1}
                              << uint32_t{0} << uint32_t{0});
        peer.Expect(63021);
        peer.Expect(63037);
        peer.Expect(63035);
        ASSERT_TRUE(PeerDone());
        ASSERT_TRUE(RunUntil([&] { return FindControl("Detective_btn") && !FindControl("Detective_btn")->IsDisabled(); }));
        Click("Detective_btn");
        peer.Expect(63007);
        ASSERT_TRUE(PeerDone());
        ASSERT_TRUE(Dialog() && Dialog()->IsCreated());
    }
    std::string SlotName(int slot) {
        const Ctl2D::CCtlLabel* label = Dialog() ? Dialog()->GetSlotName(slot) : nullptr;
        return label ? label->GetText() : "<none>";
    }
    CDetectorDlg* Dialog() { return Agency() ? dynamic_cast<CDetectorDlg*>(Agency()->GetDialog()) : nullptr; }
    std::string TipText(const std::string& name) {
        const Ctl2D::CCtlBase* control = FindControl(name);
        const auto* tip = control ? dynamic_cast<const Ctl2D::CCtlTipWindow*>(control->GetTip()) : nullptr;
        return tip && tip->GetTextLabel() ? tip->GetTextLabel()->GetText() : "<no tip>";
    }
    bool Enabled(const std::string& name) { return FindControl(name) && !FindControl(name)->IsDisabled(); }
    void ClickName(const std::string& name) {
        ui.Click(name);
        ui.Frame();
    }
    static void Candidate(CMsg& msg, const ScoutCandidate& c) {
        msg << std::string(c.name) << uint32_t{0};
        for (int k = 0; k < 3; ++k) msg << std::bit_cast<uint32_t>(2.0f) << std::bit_cast<uint32_t>(c.bonus[k]);
        msg << uint32_t{11} << uint32_t{12} << uint32_t{13} << uint32_t{14};
    }
    static CMsg Report(uint16_t id, std::initializer_list<ScoutCandidate> candidates, uint32_t next) {
        CMsg msg(id);
        msg << uint32_t{0};
        if (id == 63008) msg << uint32_t{1} << next;
        for (const ScoutCandidate& c : candidates) Candidate(msg, c);
        return msg;
    }
    uint32_t UpgradeLeft() { return countdowns.RemainingSeconds(agency::GROUP_SCOUT); }
};

// The tip says why the button is disabled: the top of the table, or the agency level the next row
// needs (its low byte for the scout).
TEST_F(DetectorDlgTest, TheTipExplainsADisabledUpgrade) {
    struct Case {
        uint32_t agencyLevel, scout;
        bool allowed;
        const char* tip;
    };
    const Case cases[] = {{12, 3, false, CFacilityUpgrade::kTopLevel},
                          {3, 1, false, "当经济公司达到Lv4时方可升级！"},
                          {4, 1, true, nullptr},
                          {4, 2, true, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scout);
        stars.ClearStars();
        ASSERT_NO_FATAL_FAILURE(OpenScout(c.agencyLevel, c.scout));
        ui.Frames(2);
        EXPECT_EQ(AgencyLabel("CurLv"), std::to_string(c.scout));
        EXPECT_EQ(Enabled("Update"), c.allowed);
        EXPECT_EQ(Enabled("UpdateTip"), !c.allowed);
        if (c.tip) {
            EXPECT_EQ(TipText("UpdateTip"), c.tip);
        }
        EXPECT_TRUE(AgencyVisible("Update"));
        EXPECT_FALSE(AgencyVisible("Limit"));
        ClickName("Close");
        ASSERT_TRUE(RunUntil([&] { return Agency()->GetDialog() == nullptr; }));
        Click("Close_btn");
        peer.Expect(63091);
        ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == CStateDodozStar::HALL_STATE; }));
        ASSERT_TRUE(PeerDone());
    }
}

// 3600 s with the 20 percent bonus is 3000 s; an answer after 5 s takes half of them off (2998),
// one after 2 s nothing. The price comes off the star coins and the countdown replaces the button;
// a speed-up that leaves 0 s raises the level at once.
TEST_F(DetectorDlgTest, UpgradeCountsDownAndASpeedUpFinishesIt) {
    struct Case {
        uint32_t delayMs, seconds;
    };
    for (const Case& c : {Case{5000, 2998}, Case{2000, 3000}}) {
        SCOPED_TRACE(c.delayMs);
        stars.ClearStars();
        ASSERT_NO_FATAL_FAILURE(OpenScout(12, 1));
        const int64_t coins = store.GetShown()->starCoins;
        ClickName("Update");
        ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
        EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "需要花费200星币升级星探，是否升级？");
        ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
        peer.Expect(63062).U32(0);
        ASSERT_TRUE(PeerDone());
        ui.Frame(c.delayMs);
        peer.Send(CMsg(63063) << uint32_t{0} << uint32_t{200});
        ASSERT_TRUE(RunUntil([&] { return AgencyVisible("Limit"); }));
        EXPECT_LE(UpgradeLeft(), c.seconds);
        EXPECT_GE(UpgradeLeft(), c.seconds - 1);
        EXPECT_EQ(store.GetShown()->starCoins, coins - 200);
        EXPECT_FALSE(AgencyVisible("Update"));
        ui.Frames(2);
        EXPECT_EQ(AgencyLabel("Time").substr(0, 5), "00:49");

        // No offer chosen sends nothing (the next request expected is the one below).
        ClickName("SpeedUp");
        ASSERT_TRUE(AgencyVisible("SP"));
        dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("SP:CostList"))->ClearSel();
        ClickName("SP:SpeedUp");
        EXPECT_FALSE(AgencyVisible("SP"));
        // A speed-up that leaves time restarts the countdown; one that leaves none ends the upgrade.
        ClickName("SpeedUp");
        ASSERT_TRUE(AgencyVisible("SP"));
        ClickName("SP:SpeedUp");
        peer.Expect(63068).U32(0).U32(1);
        ASSERT_TRUE(PeerDone());
        // The speed-up is out: its button waits for the answer.
        EXPECT_FALSE(ui.CanClick("SpeedUp"));
        peer.Send(CMsg(63069) << uint32_t{0} << uint32_t{66} << uint32_t{120});
        ASSERT_TRUE(PeerDone());
        ASSERT_TRUE(RunUntil([&] { return UpgradeLeft() <= 120; }));
        EXPECT_EQ(own.mCoins, 66);
        EXPECT_TRUE(AgencyVisible("Limit"));
        ClickName("SpeedUp");
        ClickName("SP:SpeedUp");
        peer.Expect(63068).U32(0).U32(1);
        peer.Send(CMsg(63069) << uint32_t{0} << uint32_t{40} << uint32_t{0});
        ASSERT_TRUE(PeerDone());
        ASSERT_TRUE(RunUntil([&] { return AgencyVisible("Update"); }));
        EXPECT_FALSE(AgencyVisible("Limit"));
        EXPECT_EQ(store.GetShown()->scoutLevel, 2);
        EXPECT_EQ(AgencyLabel("CurLv"), "2");
        EXPECT_EQ(UpgradeLeft(), 0u);
        ClickName("Close");
        ASSERT_TRUE(RunUntil([&] { return Agency()->GetDialog() == nullptr; }));
        Click("Close_btn");
        peer.Expect(63091);
        ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == CStateDodozStar::HALL_STATE; }));
        ASSERT_TRUE(PeerDone());
    }
}

// Refusals are named; an ended upgrade's notice for another facility changes nothing here, the
// scout's own shows the level the screen raised.
TEST_F(DetectorDlgTest, RefusalsAndTheScreensNotice) {
    ASSERT_NO_FATAL_FAILURE(OpenScout(12, 1));
    struct Refusal {
        uint32_t result;
        const char* text;
    };
    for (const Refusal& r : {Refusal{1, "星币不足！"}, Refusal{2, "经纪公司等级不够！"}, Refusal{3, "升级尚未完成，请稍后"}}) {
        SCOPED_TRACE(r.result);
        ClickName("Update");
        ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
        peer.Expect(63062).U32(0);
        peer.Send(CMsg(63063) << r.result);
        ASSERT_TRUE(PeerDone());
        ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
        EXPECT_EQ(ui.TakeBoxText(), r.text);
        EXPECT_TRUE(AgencyVisible("Update"));
    }
    // A running upgrade (from an earlier answer) ended by the screen's own check.
    ClickName("Update");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    peer.Expect(63062).U32(0);
    peer.Send(CMsg(63063) << uint32_t{0} << uint32_t{200});
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return AgencyVisible("Limit"); }));
    peer.Send(CMsg(63071) << uint32_t{0} << uint32_t{1} << uint32_t{0});  // the academy's
    ASSERT_TRUE(PeerDone());
    ui.Frames(5);
    EXPECT_TRUE(AgencyVisible("Limit"));
    EXPECT_EQ(store.GetShown()->academyLevel, 2);
    peer.Send(CMsg(63071) << uint32_t{0} << uint32_t{0} << uint32_t{0});  // the scout's
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return AgencyVisible("Update"); }));
    EXPECT_FALSE(AgencyVisible("Limit"));
    EXPECT_EQ(AgencyLabel("CurLv"), "2");
}

// The scout's upgrade is paid in star coins: asked once until its answer, a refusal gives the
// button back, and an answer no upgrade is out for takes nothing off.
TEST_F(DetectorDlgTest, AnUpgradeIsAskedOnceUntilItsAnswer) {
    ASSERT_NO_FATAL_FAILURE(OpenScout(12, 1));
    const int64_t coins = store.GetShown()->starCoins;
    ClickName("Update");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    peer.Expect(63062).U32(0);
    ASSERT_TRUE(PeerDone());
    EXPECT_FALSE(ui.CanClick("Update"));
    peer.Send(CMsg(63063) << uint32_t{1});
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
    EXPECT_EQ(ui.TakeBoxText(), "星币不足！");
    EXPECT_TRUE(RunUntil([&] { return ui.CanClick("Update"); }));
    peer.Send(CMsg(63063) << uint32_t{0} << uint32_t{200});
    ASSERT_TRUE(PeerDone());
    ui.Frames(5);
    EXPECT_EQ(store.GetShown()->starCoins, coins);
    EXPECT_TRUE(AgencyVisible("Update"));
    EXPECT_FALSE(AgencyVisible("Limit"));
    EXPECT_EQ(UpgradeLeft(), 0u);
}

// Candidates: growth and its colour, held ones cannot be signed, signing adds the star and keeps a
// balance under 200; a report not yet due restarts the clock only; the free report is asked for
// once when it runs out; the paid one after the question.
TEST_F(DetectorDlgTest, CandidatesSigningAndReports) {
    ASSERT_NO_FATAL_FAILURE(OpenScout(12, 1));
    own.mCoins = 150;
    // "乙" is already the agency's.
    auto held = std::make_unique<CStarInfo>();
    std::strcpy(held->name, "乙");
    held->starId = 9;
    stars.AddStar("小美", std::move(held));
    peer.Send(Report(63008, {{"甲", {1.2f, 1.3f, 1.5f}}, {"乙", {1, 1, 1}}, {"丙", {0.5f, 0.5f, 0.5f}}, {"丁", {2, 2, 2}}}, 3600));
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return SlotName(0) == "甲"; }));
    EXPECT_EQ(AgencyLabel("ChengZhang_0"), "4.0");
    EXPECT_EQ(Dialog()->GetSlotName(0)->GetColor(), 0xFF3CFF65u);
    // The shelves keep their name labels of the same names.
    ASSERT_NE(FindControl("StarName_0"), nullptr);
    EXPECT_NE(FindControl("StarName_0"), static_cast<const Ctl2D::CCtlBase*>(Dialog()->GetSlotName(0)));
    EXPECT_EQ(AgencyLabel("GeYi_0"), "2.0");
    EXPECT_TRUE(Enabled("Buy_0"));
    EXPECT_FALSE(Enabled("Buy_1"));
    EXPECT_EQ(AgencyLabel("NextTime").substr(0, 5), "00:59");

    ClickName("Buy_0");
    peer.Expect(63009).Text("甲");
    // A signed star with an attribute the production cost cannot take (negative) is kept out.
    CMsg unusable(63010);
    unusable << uint32_t{0} << std::string("甲") << uint32_t{0};
    for (float attribute : {2.0f, -1.0f, 2.0f}) unusable << std::bit_cast<uint32_t>(attribute) << std::bit_cast<uint32_t>(1.0f);
    unusable << uint32_t{11} << uint32_t{12} << uint32_t{13} << uint32_t{14} << uint32_t{77};
    peer.Send(unusable);
    ASSERT_TRUE(PeerDone());
    ui.Frames(3);
    EXPECT_EQ(stars.GetStarByName("小美", "甲"), nullptr);
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    // The answer gave the buttons back: signed again.
    ClickName("Buy_0");
    peer.Expect(63009).Text("甲");
    ASSERT_TRUE(PeerDone());
    CMsg signedStar(63010);
    signedStar << uint32_t{0};
    Candidate(signedStar, {"甲", {1.2f, 1.3f, 1.5f}});
    signedStar << uint32_t{77};
    peer.Send(signedStar);
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
    EXPECT_EQ(ui.TakeBoxText(), "恭喜你，成功签约艺人：甲");
    const CStarInfo* star = stars.GetStarByName("小美", "甲");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->starId, 77u);
    EXPECT_EQ(star->level, 1u);
    EXPECT_EQ(star->wardrobe.size(), 4u);
    EXPECT_FALSE(Enabled("Buy_0"));
    EXPECT_EQ(own.mCoins, 150);

    // Not yet due: 600 s more, the candidates stay.
    peer.Send(CMsg(63012) << uint32_t{2} << uint32_t{600});
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return AgencyLabel("NextTime") == "00:10:00" || AgencyLabel("NextTime") == "00:09:59"; }));
    EXPECT_EQ(SlotName(0), "甲");
    ASSERT_NE(Dialog()->GetCandidate(3), nullptr);

    // The free report once its time has run out, asked for once.
    ui.Frame(601000);
    countdowns.Update();  // the game loop's step
    peer.Expect(63011).U32(0);
    ASSERT_TRUE(PeerDone());
    ui.Frames(10);
    countdowns.Update();
    // The paid one after Yes (the only request that follows).
    ClickName("Submit");
    ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), CDetectorDlg::kPaidQuestion);
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    peer.Expect(63011).U32(1);
    peer.Send(Report(63012, {{"戊", {1, 1, 1}}, {"己", {1, 1, 1}}, {"庚", {1, 1, 1}}, {"辛", {1, 1, 1}}}, 0));
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return SlotName(0) == "戊"; }));
    // The next free report follows the interval of scout level 1.
    EXPECT_GE(countdowns.RemainingSeconds(agency::GROUP_SCOUT_REPORT), 1199u);
    EXPECT_LE(countdowns.RemainingSeconds(agency::GROUP_SCOUT_REPORT), 1200u);
    // The answered box holds the dialog until it has faded.
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; }));
    EXPECT_TRUE(Enabled("Buy_1"));
}

// Signing spends 200 M: the guard holds it while a password is set, and the sign buttons stay
// locked until its answer or the password box's cancel (Cancel or Escape) gives them back; a
// second press sends nothing; a late or repeated answer, or one for another star, signs nobody.
TEST_F(DetectorDlgTest, SigningIsPaidOnceThroughThePassword) {
    ASSERT_NO_FATAL_FAILURE(OpenScout(12, 1));
    peer.Send(Report(63008, {{"甲", {1, 1, 1}}, {"乙", {1, 1, 1}}, {"丙", {1, 1, 1}}, {"丁", {1, 1, 1}}}, 600));
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return SlotName(3) == "丁" && ui.CanClick("Buy_0"); }));
    {
        AgencyPasswordOn password;
        for (bool escape : {false, true}) {
            SCOPED_TRACE(escape ? "Escape" : "Cancel");
            ClickName("Buy_1");
            ASSERT_TRUE(AgencyPasswordOn::Holds(63009));
            for (int slot = 0; slot < 4; ++slot) EXPECT_FALSE(ui.CanClick("Buy_" + std::to_string(slot))) << slot;
            ASSERT_TRUE(GiveUpPassword(escape, "Buy_1"));
            EXPECT_FALSE(CSecurityPassword::GetInstance()->HasHeldRequest());
            EXPECT_TRUE(ui.CanClick("Buy_3"));
        }
    }
    // Without a password it leaves at once, and once: the buttons wait for the answer.
    ClickName("Buy_1");
    peer.Expect(63009).Text("乙");
    ASSERT_TRUE(PeerDone());
    EXPECT_FALSE(ui.CanClick("Buy_1"));
    EXPECT_FALSE(ui.CanClick("Buy_2"));
    // A new report while the signing is out leaves the buttons locked.
    peer.Send(Report(63012, {{"甲", {1, 1, 1}}, {"乙", {1, 1, 1}}, {"丙", {1, 1, 1}}, {"丁", {1, 1, 1}}}, 0));
    ASSERT_TRUE(PeerDone());
    ui.Frames(3);
    EXPECT_FALSE(ui.CanClick("Buy_2"));
    // An answer for a star other than the one signed adds nothing, and ends the wait.
    CMsg other(63010);
    other << uint32_t{0};
    Candidate(other, {"丙", {1, 1, 1}});
    other << uint32_t{78};
    peer.Send(other);
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("Buy_2"); }));
    EXPECT_EQ(stars.GetStarByName("小美", "丙"), nullptr);
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    // A repeated answer answers nothing: no star, no box.
    CMsg late(63010);
    late << uint32_t{0};
    Candidate(late, {"乙", {1, 1, 1}});
    late << uint32_t{79};
    peer.Send(late);
    ASSERT_TRUE(PeerDone());
    ui.Frames(3);
    EXPECT_EQ(stars.GetStarByName("小美", "乙"), nullptr);
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);

    // The paid report: its button waits for the report.
    ClickName("Submit");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    peer.Expect(63011).U32(1);
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; }));
    EXPECT_FALSE(ui.CanClick("Submit"));
    peer.Send(CMsg(63012) << uint32_t{1});
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
    EXPECT_EQ(ui.TakeBoxText(), "M币不足！");
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("Submit"); }));
}

// A report cut short keeps the shown candidates.
TEST_F(DetectorDlgTest, ADamagedReportKeepsTheCandidates) {
    ASSERT_NO_FATAL_FAILURE(OpenScout(12, 1));
    peer.Send(Report(63008, {{"甲", {1, 1, 1}}, {"乙", {1, 1, 1}}, {"丙", {1, 1, 1}}, {"丁", {1, 1, 1}}}, 60));
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return SlotName(3) == "丁"; }));
    CMsg cut(63012);
    cut << uint32_t{0};
    Candidate(cut, {"戊", {1, 1, 1}});
    peer.Send(cut);
    ASSERT_TRUE(PeerDone());
    ui.Frames(5);
    EXPECT_EQ(SlotName(0), "甲");
    EXPECT_EQ(Dialog()->GetCandidate(0)->name, std::string("甲"));
}

// The upgrade's seconds: the research bonus, half a round trip over 2 s taken off, never below 0;
// the level the next row needs as each facility reads column 0.
TEST(FacilityUpgradeFigures, DurationAndRequiredLevel) {
    struct Case {
        uint32_t table;
        int32_t bonus;
        uint32_t elapsed, seconds;
    };
    const Case cases[] = {{3600, 20, 5, 2998}, {3600, 20, 2, 3000}, {3600, 0, 0, 3600},
                          {10, 0, 100, 0},     {3600, -100, 0, 3600}, {UINT32_MAX, 0, 0, UINT32_MAX},
                          {INT32_MAX, INT32_MAX, 0, 99}};  // a technology text may give any percent
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(CFacilityUpgrade::Duration(c.table, c.bonus, c.elapsed), c.seconds);
    }
    EXPECT_EQ(CFacilityUpgrade::RequiredLevel(CFacilityUpgrade::KindOf(0), 260), 4);
    EXPECT_EQ(CFacilityUpgrade::RequiredLevel(CFacilityUpgrade::KindOf(1), 260), 4);
    EXPECT_EQ(CFacilityUpgrade::RequiredLevel(CFacilityUpgrade::KindOf(2), 260), 260);
}

}  // namespace
