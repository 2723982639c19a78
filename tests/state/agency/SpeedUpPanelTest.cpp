// The speed-up window of the agency's timer dialogs: its five offers and their prices, which steps
// may be chosen for the time left, and the row handed to the owner's listeners on confirming.
#include "dialog/agency/SpeedUpPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "AgencyLayouts.h"
#include "ChatLayouts.h"
#include "ControlLookup.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"

namespace {

constexpr const char* kSpeedUpTestLayout = "DodozStarDialog\\SpeedUpDlg\\SpeedUpTest.xml";

std::vector<std::pair<std::string, std::string>> SpeedUpTestLayouts() {
    const std::string owner = LayoutElement("Window", "WinOwner", 0, 0, 180, 100, "background=\"panel.an\"", "");
    return {{kSpeedUpTestLayout, "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" + owner +
                                     AgencySpeedUpWindow(200, 100) + "</Screen>\n"}};
}

std::string SpeedUpText(const std::string& name) {
    const auto* label = dynamic_cast<const Ctl2D::CCtlLabel*>(FindControl(name));
    return label ? label->GetText() : "<none>";
}

// Each test gets its own panel over a one-screen layout holding the owner window and the "SP"
// window. The two listeners write into calls with a prefix, so a test can check who was called, in
// which order and with which row. The panel is declared after ui, so it is destroyed while the
// session is still there.
class SpeedUpPanelTest : public ::testing::Test {
protected:
    SpeedUpPanelTest() : ui(SpeedUpTestLayouts()) {
        own.mCoins = 4321;
        players.ownPlayer = &own;
        ui.Mgr().CreateDialogScreen(kSpeedUpTestLayout, false);
        window = FindControl("SP");
        owner = FindControl("WinOwner");
        panel = std::make_unique<CSpeedUpPanel>(window, owner);
        panel->AddListener([this](int32_t row) { calls.push_back("first " + std::to_string(row)); });
        panel->AddListener([this](int32_t row) { calls.push_back("second " + std::to_string(row)); });
        panel->Bind();
    }
    // The manager only points at own, a plain member here, so the pointer is dropped before the
    // members are destroyed.
    ~SpeedUpPanelTest() override { players.ownPlayer = nullptr; }

    // Reads column 1, the price; the text stays empty if the list writes nothing into it.
    std::string Cell(int32_t row) {
        std::string text;
        panel->GetList()->GetItemText(row, 1, text);
        return text;
    }
    // The row must exist, as its pointer is used unchecked; the first test asserts the row count
    // before it comes here.
    bool RowEnabled(int32_t row) { return panel->GetList()->GetRow(row)->enabled != 0; }

    CPlayerInfo own;
    CPlayerMgr players;
    UiSession ui;
    Ctl2D::CCtlBase* window = nullptr;
    Ctl2D::CCtlBase* owner = nullptr;
    std::unique_ptr<CSpeedUpPanel> panel;
    std::vector<std::string> calls;
};

TEST_F(SpeedUpPanelTest, TheOffersAndTheStepsThatMayBeChosen) {
    ASSERT_NE(window, nullptr);
    ASSERT_NE(panel->GetList(), nullptr);
    EXPECT_EQ(panel->ChildName("CostList"), "SP:CostList");
    EXPECT_FALSE(panel->IsShown());
    ASSERT_EQ(panel->GetList()->GetRowCount(), CSpeedUpPanel::OFFERS);
    // Until the first Update the row for finishing now carries INT32_MAX, 2147483647, as its
    // price; the other four prices are there from the start.
    const char* prices[CSpeedUpPanel::OFFERS] = {"2147483647M币", "100M币", "600M币", "3575M币", "13997M币"};
    for (int32_t row = 0; row < CSpeedUpPanel::OFFERS; ++row) EXPECT_EQ(Cell(row), prices[row]) << row;
    EXPECT_EQ(panel->GetList()->GetCurSel(), 0);

    panel->Open();
    EXPECT_TRUE(panel->IsShown());
    EXPECT_TRUE(owner->IsDisabled());
    struct Case {
        uint32_t seconds;
        const char* time;
        const char* price;
        // Covers rows 1 to 4, hence the index row - 1 below; whether row 0 is enabled is not
        // checked.
        bool enabled[4];
    };
    // With 3599 seconds left, finishing now costs 600, the same as row 2, the last row still
    // enabled; with 86399 it costs 13997, the same as row 4. 360000 / 3600 = 100 shows that the
    // hours neither wrap at a day nor stop at two digits.
    for (const Case& c : {Case{0, "00:00:00", "10M币", {false, false, false, false}},
                          Case{59, "00:00:59", "10M币", {false, false, false, false}},
                          Case{3599, "00:59:59", "600M币", {true, true, false, false}},
                          Case{86399, "23:59:59", "13997M币", {true, true, true, true}},
                          Case{360000, "100:00:00", "53580M币", {true, true, true, true}}}) {
        SCOPED_TRACE(c.seconds);
        panel->Update(c.seconds);
        EXPECT_EQ(SpeedUpText("SP:RemainingTime"), c.time);
        EXPECT_EQ(Cell(0), c.price);
        for (int32_t row = 1; row < CSpeedUpPanel::OFFERS; ++row) EXPECT_EQ(RowEnabled(row), c.enabled[row - 1]) << row;
        // The coins set on the own player in the fixture's constructor.
        EXPECT_EQ(SpeedUpText("SP:Money"), "4321");
    }
    // The price stays below 500001 however long the time left.
    EXPECT_LT(CSpeedUpPanel::FinishNowPrice(UINT32_MAX), 500001);
}

// Close calls nobody and gives the owner back; SpeedUp hands the selected row, or -1, to every
// listener in the order they were added.
TEST_F(SpeedUpPanelTest, ConfirmingHandsTheRowToTheListeners) {
    struct Step {
        const char* button;
        int32_t select;  // -2: leave the selection, -1: none
        std::vector<std::string> calls;
    };
    // The order matters: the second step expects row 0, the selection the list starts with, so it
    // has to run before the step that selects row 2.
    const Step steps[] = {{"SP:Close", -2, {}},
                          {"SP:SpeedUp", -2, {"first 0", "second 0"}},
                          {"SP:SpeedUp", 2, {"first 2", "second 2"}},
                          {"SP:SpeedUp", -1, {"first -1", "second -1"}}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.button) + " " + std::to_string(s.select));
        calls.clear();
        // The click at the end of each step hides the panel, so every step opens it again.
        panel->Open();
        // 86399 seconds leave every timed step enabled, so row 2 may be chosen.
        panel->Update(86399);
        if (s.select >= 0) panel->GetList()->SetCurSel(s.select);
        if (s.select == -1) panel->GetList()->ClearSel();
        const Ctl2D::CCtlBase* button = FindControl(s.button);
        ASSERT_NE(button, nullptr);
        ui.Frame();
        const Ctl2D::CCtlBase* sp = FindControl("SP");
        // The button's position is relative to its window, so both are added; the offsets 40 and
        // 12 move the click from the button's corner into it.
        const uint32_t x = static_cast<uint32_t>(sp->m_fX + button->m_fX + 40);
        const uint32_t y = static_cast<uint32_t>(sp->m_fY + button->m_fY + 12);
        ui.ClickAt(x, y);
        ui.Frame();
        EXPECT_FALSE(panel->IsShown());
        EXPECT_FALSE(owner->IsDisabled());
        // Comparing the whole vector also catches a listener called twice or in the wrong order.
        EXPECT_EQ(calls, s.calls);
    }
}

}  // namespace
