// The research room opened from the agency screen against a scripted server: the technology list
// (placeholders, finished ones, the room level each needs), a research started, shown running and
// cancelled, and the refusals.
#include "AgencyScreenFixture.h"

#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlTipWindow.h"
#include "dialog/agency/ResearchRoomDlg.h"
#include "state/agency/AgencyRequests.h"

namespace {

constexpr const char* kLabNames[10] = {"唱片", "电影", "杂志", "宣传", "产量", "货架", "签售", "顾客", "评价", "满意"};
// The room level each technology's levels need.
constexpr int kLabNeeds[10] = {1, 5, 12, 4, 1, 1, 1, 1, 1, 1};

std::string LabEffects() {
    std::string text;
    for (const char* name : kLabNames) text += std::string("1 ") + name + "+5%\n2 " + name + "+10%\n";
    return text;
}

std::string LabTechnologies() {
    std::string text;
    for (int t = 0; t < 10; ++t)
        for (int l = 1; l <= 2; ++l)
            text += std::string(kLabNames[t]) + "Lv" + std::to_string(l) + " " + std::to_string(kLabNeeds[t]) + " " +
                    std::to_string(100 * l) + " " + std::to_string(1800 * l) + "\n";
    return text;
}

class ResearchRoomDlgTest : public StateDodozStarTest {
protected:
    ResearchRoomDlgTest()
        : StateDodozStarTest({{"TechnologyEffect.txt", LabEffects()},
                              {"TechnologyInfo.txt", LabTechnologies()},
                              {"ResearchRoomInfo.txt", "1 100 600\n2 200 600\n3 300 600\n4 400 600\n"}}) {}

    // The own agency with the room at level 3; the first technology is at its last level.
    void OpenLab() {
        EnterOwn(12, 0);
        peer.Send(CMsg(63061) << uint32_t{0} << uint32_t{1} << uint32_t{0} << uint32_t{1} << uint32_t{0} << uint32_t{3}
                              << uint32_t{0});
        peer.Expect(63029);
        CMsg list(63030);
        list << uint32_t{0} << uint32_t{3} << uint32_t{2};
        for (int t = 1; t < 10; ++t) list << uint32_t{0};
        list << uint32_t{0} << uint32_t{0};
        peer.Send(list);
        peer.Expect(63021);
        peer.Expect(63037);
        peer.Expect(63035);
        ASSERT_TRUE(PeerDone());
        ASSERT_TRUE(RunUntil([&] { return FindControl("Develop_btn") && !FindControl("Develop_btn")->IsDisabled(); }));
        Click("Develop_btn");
        ASSERT_TRUE(RunUntil([&] { return Dialog() && Dialog()->IsCreated(); }));
        ui.Frames(2);
    }
    CResearchRoomDlg* Dialog() { return Agency() ? dynamic_cast<CResearchRoomDlg*>(Agency()->GetDialog()) : nullptr; }
    Ctl2D::CCtlReportList* List() { return dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("TechnologyList")); }
    std::string Cell(int row, int column) {
        std::string text;
        List()->GetItemText(row, column, text);
        return text;
    }
    uint32_t CellColour(int row, int column) {
        const Ctl2D::ListRow* r = List()->GetRow(row);
        return r && static_cast<size_t>(column) < r->cells.size() ? r->cells[static_cast<size_t>(column)].color : 0;
    }
    bool Enabled(const std::string& name) { return FindControl(name) && !FindControl(name)->IsDisabled(); }
    std::string TipText(const std::string& name) {
        const Ctl2D::CCtlBase* control = FindControl(name);
        const auto* tip = control ? dynamic_cast<const Ctl2D::CCtlTipWindow*>(control->GetTip()) : nullptr;
        return tip && tip->GetTextLabel() ? tip->GetTextLabel()->GetText() : "<no tip>";
    }
    void ClickName(const std::string& name, int row = -1) {
        if (row >= 0) ui.ClickRow(name, row);
        else ui.Click(name);
        ui.Frame();
    }
};

// The list: placeholders 6 and 8 in grey and not selectable, a finished technology marked and
// closed to research, the room level each needs (a blank before one digit), and a technology
// the room is too low for.
TEST_F(ResearchRoomDlgTest, TheListMarksEachTechnology) {
    ASSERT_NO_FATAL_FAILURE(OpenLab());
    ASSERT_EQ(List()->GetRowCount(), 10);
    struct Row {
        int row;
        const char* name;
        uint32_t colour;
        const char* needed;
    };
    const Row rows[] = {{0, "唱片Lv2（完成）", CResearchRoomDlg::kGreyColour, "需要 1级研发室"},
                        {1, "电影Lv1", CResearchRoomDlg::kOpenColour, "需要 5级研发室"},
                        {2, "杂志Lv1", CResearchRoomDlg::kOpenColour, "需要12级研发室"},
                        {6, "签售Lv1（敬请期待）", CResearchRoomDlg::kGreyColour, ""},
                        {8, "评价Lv1（敬请期待）", CResearchRoomDlg::kGreyColour, ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(Cell(r.row, 1), r.name);
        EXPECT_EQ(CellColour(r.row, 1), r.colour);
        EXPECT_EQ(Cell(r.row, 2), r.needed);
    }
    // Row 0 is selected first: finished, nothing to research.
    EXPECT_EQ(AgencyLabel("Description"), "唱片+10%");
    EXPECT_FALSE(AgencyVisible("ResearchAndDevelopment"));
    // A placeholder takes no selection.
    ClickName("TechnologyList", 6);
    EXPECT_NE(List()->GetCurSel(), 6);
    // Room level 3 against 4: disabled, the tip says why.
    ClickName("TechnologyList", 3);
    ASSERT_EQ(List()->GetCurSel(), 3);
    EXPECT_EQ(AgencyLabel("Money"), "＄100（M币）");
    EXPECT_EQ(AgencyLabel("Time"), "00:30:00");
    EXPECT_TRUE(AgencyVisible("ResearchAndDevelopment"));
    EXPECT_FALSE(Enabled("ResearchAndDevelopment"));
    EXPECT_TRUE(Enabled("RDTip"));
    EXPECT_EQ(TipText("RDTip"), "需要研发室到达Lv4，才可升级！");
    ClickName("TechnologyList", 4);
    EXPECT_TRUE(Enabled("ResearchAndDevelopment"));
    EXPECT_EQ(CResearchRoomDlg::LevelInName("产量Lv12"), 12u);
    EXPECT_EQ(CResearchRoomDlg::LevelInName("产量"), 0u);
}

// A research: the question, 63031 with the technology and the level of its row, the answer sets the
// countdown less half the round trip and marks the row; other rows then offer nothing; a cancel
// clears it all. Refusals are named and change nothing.
TEST_F(ResearchRoomDlgTest, AResearchRunsAndIsCancelled) {
    ASSERT_NO_FATAL_FAILURE(OpenLab());
    ClickName("TechnologyList", 4);
    ClickName("ResearchAndDevelopment");
    ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "需要花费100M币进行研发，是否研发？");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    peer.Expect(63031).U32(5).U32(1);
    ASSERT_TRUE(PeerDone());
    ui.Frame(4000);
    peer.Send(CMsg(63032) << uint32_t{0} << uint32_t{5} << uint32_t{50});
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return Cell(4, 1) == "产量Lv1（研发中）"; }));
    EXPECT_EQ(CellColour(4, 1), CResearchRoomDlg::kGreyColour);
    EXPECT_EQ(store.GetShown()->researching, 5);
    EXPECT_EQ(own.mCoins, 50);
    const uint32_t left = countdowns.RemainingSeconds(agency::GROUP_RESEARCH);
    EXPECT_LE(left, 1798u);
    EXPECT_GE(left, 1797u);
    EXPECT_EQ(AgencyLabel("TechnologyName"), "产量Lv1");
    EXPECT_FALSE(AgencyVisible("ResearchAndDevelopment"));
    EXPECT_TRUE(Enabled("SpeedUp"));
    EXPECT_TRUE(Enabled("Cancel"));
    ClickName("TechnologyList", 1);
    EXPECT_FALSE(AgencyVisible("ResearchAndDevelopment"));

    // Cancelled after the question.
    ClickName("Cancel");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    peer.Expect(63078);
    peer.Send(CMsg(63079) << uint32_t{0});
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return Cell(4, 1) == "产量Lv1"; }));
    EXPECT_EQ(CellColour(4, 1), CResearchRoomDlg::kOpenColour);
    EXPECT_EQ(store.GetShown()->researching, 0);
    EXPECT_EQ(countdowns.RemainingSeconds(agency::GROUP_RESEARCH), 0u);
    EXPECT_FALSE(Enabled("Cancel"));
    EXPECT_EQ(AgencyLabel("TechnologyName"), "");

    struct Refusal {
        uint32_t result;
        const char* text;
    };
    for (const Refusal& r : {Refusal{1, "研发室等级不够"}, Refusal{4, "不能越级"}, Refusal{5, "研发尚未完成，不能再研发"}}) {
        SCOPED_TRACE(r.result);
        ClickName("TechnologyList", 4);
        ClickName("ResearchAndDevelopment");
        ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
        peer.Expect(63031).U32(5).U32(1);
        peer.Send(CMsg(63032) << r.result);
        ASSERT_TRUE(PeerDone());
        ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
        EXPECT_EQ(ui.TakeBoxText(), r.text);
        EXPECT_EQ(store.GetShown()->researching, 0);
    }
    // A technology outside the list is not stored.
    ClickName("ResearchAndDevelopment");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    peer.Expect(63031).U32(5).U32(1);
    peer.Send(CMsg(63032) << uint32_t{0} << uint32_t{42} << uint32_t{10});
    ASSERT_TRUE(PeerDone());
    ui.Frames(5);
    EXPECT_EQ(store.GetShown()->researching, 0);
    EXPECT_EQ(own.mCoins, 50);
}

// A research is paid once, for the technology confirmed: held by the guard while a password is set
// and given back by the password box's Escape; while it is out its button stays locked whatever row
// is chosen; an answer for another technology starts nothing, a repeated one changes nothing. Its
// speed-up's buttons wait for the speed-up's answer.
TEST_F(ResearchRoomDlgTest, AResearchAndItsSpeedUpArePaidOnce) {
    ASSERT_NO_FATAL_FAILURE(OpenLab());
    ClickName("TechnologyList", 4);
    const auto research = [&] {
        ClickName("ResearchAndDevelopment");
        return ui.AnswerBox("Dialog-Yes");
    };
    {
        AgencyPasswordOn password;
        ASSERT_TRUE(research());
        ASSERT_TRUE(AgencyPasswordOn::Holds(63031));
        EXPECT_FALSE(ui.CanClick("ResearchAndDevelopment"));
        ASSERT_TRUE(GiveUpPassword(true, "ResearchAndDevelopment"));
    }
    ASSERT_TRUE(research());
    peer.Expect(63031).U32(5).U32(1);
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; }));
    EXPECT_FALSE(ui.CanClick("ResearchAndDevelopment"));
    ClickName("TechnologyList", 5);  // a row the room allows: still locked while the research is out
    EXPECT_FALSE(ui.CanClick("ResearchAndDevelopment"));
    peer.Send(CMsg(63032) << uint32_t{0} << uint32_t{6} << uint32_t{50});
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("ResearchAndDevelopment"); }));
    EXPECT_EQ(store.GetShown()->researching, 0);
    EXPECT_EQ(own.mCoins, 77);
    peer.Send(CMsg(63032) << uint32_t{0} << uint32_t{5} << uint32_t{40});
    ASSERT_TRUE(PeerDone());
    ui.Frames(5);
    EXPECT_EQ(store.GetShown()->researching, 0);
    EXPECT_EQ(own.mCoins, 77);

    ClickName("TechnologyList", 4);
    ASSERT_TRUE(research());
    peer.Expect(63031).U32(5).U32(1);
    peer.Send(CMsg(63032) << uint32_t{0} << uint32_t{5} << uint32_t{50});
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return store.GetShown()->researching == 5 && ui.CanClick("SpeedUp"); }));
    ClickName("SpeedUp");
    ASSERT_TRUE(AgencyVisible("SP"));
    ClickName("SP:SpeedUp");
    peer.Expect(63033).U32(1);
    ASSERT_TRUE(PeerDone());
    EXPECT_FALSE(ui.CanClick("SpeedUp"));
    EXPECT_FALSE(ui.CanClick("Cancel"));
    peer.Send(CMsg(63034) << uint32_t{0} << uint32_t{30} << uint32_t{600});
    ASSERT_TRUE(PeerDone());
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("SpeedUp"); }));
    EXPECT_TRUE(ui.CanClick("Cancel"));
    EXPECT_EQ(own.mCoins, 30);
}

}  // namespace
