// Call cards from the server's 2125 and 2134 through the router: on which screens a call window
// is made and the timing starts, the window's three phases, its pictures and placement, and what
// becomes of a window that a newer card replaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlTextList.h"
#include "2DControl/EftAlphaBlend.h"
#include "BroadcastKit.h"
#include "BroadcastLayouts.h"
#include "DialogControls.h"
#include "GameFolder.h"
#include "PanelDialogLayouts.h"
#include "dialog/global/DodozCallDlg.h"
#include "dialog/global/OptionDlg.h"

namespace {

class CallCardTest : public ::testing::Test {
protected:
    CDodozCallDlg* Dialog() { return dynamic_cast<CDodozCallDlg*>(kit.ui.States().GetCallCardDialog()); }
    int CallDialogs() {
        const auto& dialogs = kit.ui.Mgr().GetDialogs();
        return static_cast<int>(std::count_if(dialogs.begin(), dialogs.end(), [](CDlgBase* d) {
            return dynamic_cast<CDodozCallDlg*>(d) != nullptr;
        }));
    }
    Ctl2D::CCtlBase* Control(const std::string& name) { return kit.ui.Mgr().FindControl(name); }
    void Card(uint16_t id, uint8_t kind, uint8_t variant, const std::string& text = "生日快乐") {
        kit.Receive(CallCardNtf(id, "Amy", "Bob", kind, variant, text));
    }

    BroadcastKit kit{{CallCardLayout()}};
};

TEST_F(CallCardTest, WhereAWindowIsMadeAndWhereTheTimingStarts) {
    const struct {
        int state;
        uint8_t cardsInDances;
        bool window;
        bool timing;
    } cases[] = {
        {16, 0, true, true},   {2, 0, true, true},    {10, 0, false, true}, {10, 1, true, true},
        {11, 0, false, false}, {11, 1, true, false},  {12, 1, true, false}, {13, 0, true, false},
        {17, 1, false, true},  {18, 1, false, false}, {19, 0, false, false}, {24, 0, true, true},
    };
    for (const auto& c : cases) {
        kit.Enter(c.state);
        kit.settings.SetCallCardsOff(c.cardsInDances);
        kit.ui.States().SetCallCardDialog(nullptr);
        kit.notice.InitFont();  // idle again
        Card(2125, 0, 0);
        EXPECT_EQ(Dialog() != nullptr, c.window) << "state " << c.state << " option " << int(c.cardsInDances);
        EXPECT_EQ(kit.notice.GetPhase(), c.timing ? CRollingNotice::PHASE_SLIDE : CRollingNotice::PHASE_IDLE)
            << "state " << c.state << " option " << int(c.cardsInDances);
    }
}

TEST_F(CallCardTest, ACardSlidesInStaysFadesAndCloses) {
    kit.Enter(16);
    Card(2134, 1, 2);
    EXPECT_EQ(kit.notice.GetNameLine(), "Amy对Bob说:");
    kit.ui.Frame();  // the state manager builds the window
    CDodozCallDlg* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetCallWindow(), nullptr);
    EXPECT_EQ(dialog->GetShownPicture(), "DodozCallBack6");
    EXPECT_TRUE(Control("DodozCallBack6")->IsVisible());
    EXPECT_FALSE(Control("CallBack6")->IsVisible());
    EXPECT_TRUE(Control("CloseBlue")->IsVisible());
    EXPECT_FALSE(Control("CloseRed")->IsVisible());
    auto* title = dynamic_cast<Ctl2D::CCtlLabel*>(Control("MessageTitle"));
    ASSERT_NE(title, nullptr);
    // The title scrolls in from the right, so the label starts out blank.
    EXPECT_EQ(title->GetShowMode(), 5);
    EXPECT_EQ(title->GetColor(), 0xFF145082u);
    auto* list = dynamic_cast<Ctl2D::CCtlTextList*>(Control("MessageListBlue"));
    ASSERT_NE(list, nullptr);
    std::string line;
    ASSERT_TRUE(list->GetItemText(0, 0, line));
    EXPECT_EQ(line, "生日快乐");
    EXPECT_TRUE(list->IsDisabled());

    // Slide: 28 steps, at most one a frame, then the hold begins.
    const float startX = dialog->GetCallWindow()->m_fX;
    EXPECT_EQ(startX, -130.0f);
    kit.Frames(28);
    EXPECT_EQ(kit.notice.GetPhase(), CRollingNotice::PHASE_SLIDE);
    EXPECT_EQ(dialog->GetCallWindow()->m_fX, startX + 140.0f);
    EXPECT_EQ(dialog->GetEffectX(), -270 + 140);
    kit.Frame();
    EXPECT_EQ(kit.notice.GetPhase(), CRollingNotice::PHASE_HOLD);

    // 15 s later the fade starts; 255 steps later the window is finished and goes.
    kit.Frame(14980);
    EXPECT_EQ(kit.notice.GetPhase(), CRollingNotice::PHASE_HOLD);
    kit.Frame(20);
    EXPECT_EQ(kit.notice.GetPhase(), CRollingNotice::PHASE_FADE);
    auto* fade = dynamic_cast<CEftAlphaBlend*>(kit.ui.Mgr().FindAnimation("AlphaTran"));
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->IsRunning());
    kit.Frames(254);
    EXPECT_EQ(kit.notice.GetPhase(), CRollingNotice::PHASE_FADE);
    kit.Frame();
    EXPECT_EQ(kit.notice.GetPhase(), CRollingNotice::PHASE_DONE);
    kit.Frame();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(CallDialogs(), 0);
    EXPECT_EQ(Control("DodozCallDlg"), nullptr);
}

TEST_F(CallCardTest, ANewerCardReplacesTheWindowAndLeavesOne) {
    kit.Enter(16);
    Card(2125, 0, 0, "第一张");
    kit.Frames(5);
    Card(2125, 1, 1, "第二张");
    EXPECT_EQ(CallDialogs(), 1);
    kit.Frame();
    EXPECT_EQ(CallDialogs(), 1);
    EXPECT_EQ(Dialog()->GetShownPicture(), "CallBack5");
    EXPECT_NE(Control("DodozCallDlg"), nullptr);
    EXPECT_EQ(kit.notice.GetSlideCounter(), 753.0f);  // the new card took over the timing
}

TEST_F(CallCardTest, PicturesRefusalsAndDamagedCards) {
    kit.Enter(16);
    const struct {
        uint16_t id;
        uint8_t kind, variant;
        const char* picture;
    } cases[] = {
        {2125, 0, 0, "CallBack1"}, {2125, 0, 2, "CallBack3"},      {2125, 1, 0, "CallBack4"},
        {2134, 0, 1, "DodozCallBack2"}, {2134, 1, 2, "DodozCallBack6"}, {2125, 2, 0, ""},
    };
    for (const auto& c : cases) {
        Card(c.id, c.kind, c.variant);
        kit.Frame();
        ASSERT_NE(Dialog(), nullptr);
        EXPECT_EQ(Dialog()->GetShownPicture(), c.picture) << int(c.kind) << "/" << int(c.variant);
        EXPECT_EQ(Dialog()->GetEffect().GetEffectId(), c.id == 2134 ? 191 : -1);
    }
    // A variant above 2, a refusal and a damaged card make nothing.
    kit.ui.States().SetCallCardDialog(nullptr);
    kit.notice.InitFont();
    Card(2125, 0, 3);
    kit.Receive(plat::CMsg(2134) << int32_t{-1} << std::string("A") << std::string("B") << uint8_t{0} << uint8_t{0}
                                 << std::string("C"));
    kit.Receive(plat::CMsg(2125) << int32_t{0} << std::string("A") << uint16_t{30});
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(kit.notice.GetPhase(), CRollingNotice::PHASE_IDLE);

    // Overlong names and texts are cut on a character boundary.
    std::string longText;
    for (int i = 0; i < 200; ++i) longText += "字";
    kit.Receive(CallCardNtf(2125, "a" + std::string(30, 'b'), "Bob", 0, 0, longText));
    EXPECT_EQ(kit.notice.GetNameLine(), "a" + std::string(18, 'b') + "对Bob说:");
    EXPECT_EQ(kit.notice.GetText().size(), 258u);
}

TEST_F(CallCardTest, PlacementFollowsTheScreen) {
    const struct {
        int state;
        int hallPage;
        float x, y;
        int effectX, effectY;
        float slide;
    } cases[] = {
        {10, 0, 790, 170, 340, 80, -7},  {14, 0, 790, 415, 340, -30, -7}, {16, 4, 790, 415, 340, -30, -7},
        {16, 0, -130, 170, -270, 60, 5}, {24, 0, -130, 39, -270, 140, 5}, {6, 0, -130, 170, -270, 60, 5},
    };
    kit.settings.SetCallCardsOff(1);
    for (const auto& c : cases) {
        kit.Enter(c.state);
        kit.ui.States().m_nHallPage = c.hallPage;
        Card(2125, 0, 0);
        kit.ui.Frame();  // built, not yet slid
        CDodozCallDlg* dialog = Dialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->GetCallWindow(), nullptr);
        EXPECT_EQ(dialog->GetCallWindow()->m_fX, c.x) << "state " << c.state;
        EXPECT_EQ(dialog->GetCallWindow()->m_fY, c.y) << "state " << c.state;
        EXPECT_EQ(dialog->GetEffectX(), c.effectX) << "state " << c.state;
        EXPECT_EQ(dialog->GetEffectY(), c.effectY) << "state " << c.state;
        dialog->Slide();
        EXPECT_EQ(dialog->GetCallWindow()->m_fX, c.x + c.slide) << "state " << c.state;
    }
    kit.ui.States().m_nHallPage = 0;
}

TEST_F(CallCardTest, TheCloseButtonEndsTheWindowAtOnce) {
    kit.Enter(16);
    Card(2125, 0, 1);
    kit.Frame();
    ASSERT_NE(Dialog(), nullptr);
    ASSERT_TRUE(kit.ui.Click("CloseRed"));
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(Control("DodozCallDlg"), nullptr);
    // The timing runs on without a window.
    EXPECT_EQ(kit.notice.GetPhase(), CRollingNotice::PHASE_SLIDE);
}

// The options dialog's call pair and the call cards agree on the one settings byte: saved with
// "call_open", a card comes up during a dance; saved with "call_close", it does not there (the
// hall shows it either way).
TEST(CallCardOption, TheOptionsPairDecidesWhetherACardComesUpDuringADance) {
    GameFolder folder;  // the save writes config.dat
    std::vector<std::pair<std::string, std::string>> layouts = PanelDialogLayouts();
    layouts.push_back(CallCardLayout());
    BroadcastKit kit{layouts};
    const struct {
        const char* tick;
        uint8_t saved;
        bool inDance;
    } cases[] = {{"call_open", 1, true}, {"call_close", 0, false}, {"call_open", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tick);
        kit.Enter(16);
        COptionDlg options;
        dialog_controls::RunUntilOpened(options, kit.ui);
        ASSERT_TRUE(options.IsOpened());
        dialog_controls::Press("OptionGameCheck");  // the game page holds the pair
        dialog_controls::Press(c.tick);
        // The settings go to the server with the call byte last.
        kit.peer.Expect(2039).Skip(CUserSettings::kSettingsPayloadSize - 1).U8(c.saved);
        dialog_controls::Press("save");
        ASSERT_TRUE(kit.Done());
        EXPECT_EQ(kit.settings.GetCallCardsOff(), c.saved);
        dialog_controls::Press("exit");
        EXPECT_TRUE(dialog_controls::RunUntilClosed(options, kit.ui));
        for (int state : {16, 10}) {
            kit.Enter(state);
            kit.ui.States().SetCallCardDialog(nullptr);
            kit.notice.InitFont();  // idle again
            kit.Receive(CallCardNtf(2125, "Amy", "Bob", 0, 0, "加油"));
            EXPECT_EQ(kit.ui.States().GetCallCardDialog() != nullptr, state == 16 || c.inDance) << "state " << state;
        }
    }
}

}  // namespace
