// The test hand clicks, types and presses keys the way a player does: through the mouse, the
// keyboard and the window into the frame's input poll, and only on a control the player can
// reach. A click that cannot land fails the test with the reason, and nothing else is clicked.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/Delegate.h"
#include "PlayerHand.h"
#include "UiSession.h"

using Ctl2D::CCtlBase;
using Ctl2D::CCtlElement;

namespace {

std::string Button(const std::string& name, int x, int y) {
    return "<Button name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" w=\"80\" h=\"24\" bgnormal=\"button.an\"/>";
}

// The main screen: two windows with a button of the same name each, one more button, a button
// off the screen and an edit box.
const std::string kMainLayout =
    ScreenXml(WindowElement("Left", 0, 0, 400, 600,
                            Button("Go", 100, 100) + Button("Twin", 100, 200) + Button("Far", 900, 100) +
                                "<EditBox name=\"Box\" x=\"100\" y=\"300\" w=\"200\" h=\"20\" limittext=\"30\"/>") +
              WindowElement("Right", 400, 0, 400, 600, Button("Twin", 100, 200)));
// A dialog whose window lies over the left window's "Go" button.
const std::string kDialogLayout = ScreenXml(WindowElement("WinMainEffect", 50, 50, 300, 200, Button("Ok", 20, 20)));

struct ClickCounter {
    void OnCommand(uint32_t code, CCtlElement*, uint32_t) { commands += code == Ctl2D::CTL_CMD_CLICK ? 1 : 0; }
    void OnDouble(CCtlElement*, uint32_t) { ++doubles; }
    void OnRight(CCtlElement*, uint32_t) { ++rights; }
    int commands = 0, doubles = 0, rights = 0;
};

class PlayerHandTest : public ::testing::Test {
public:
    PlayerHandTest() : ui({{"Main\\m.xml", kMainLayout}, {"Dlg\\d.xml", kDialogLayout}}) {
        ui.Mgr().CreateMainScreen("Main\\m.xml");
        for (const char* path : {"Left/Go", "Left/Twin", "Right/Twin", "Left/Far"}) Count(path);
        ui.Frame();
    }

    CCtlBase* Control(const std::string& path) { return hand::ReachControl(path).control; }
    ClickCounter& Count(const std::string& path) {
        CCtlBase* control = Control(path);
        EXPECT_NE(control, nullptr) << path;
        ClickCounter& counter = counters[path];
        // Listens only: what the hand's presses deliver is what these tests check.
        if (control) {
            control->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(&counter, &ClickCounter::OnCommand));
            control->Listeners<Ctl2D::CTL_EVT_DBLCLICK>().PushBack(Ctl2D::MakeDelegate(&counter, &ClickCounter::OnDouble));
            control->Listeners<Ctl2D::CTL_EVT_RPRESS>().PushBack(Ctl2D::MakeDelegate(&counter, &ClickCounter::OnRight));
        }
        return counter;
    }
    int Commands() {
        int total = 0;
        for (const auto& [path, counter] : counters) total += counter.commands;
        return total;
    }

    UiSession ui;
    std::map<std::string, ClickCounter> counters;
};

TEST_F(PlayerHandTest, AClickLandsOnTheControlThroughTheDevicesAndAPathPicksOneOfTwoNames) {
    EXPECT_TRUE(ui.Click("Go"));
    EXPECT_EQ(counters["Left/Go"].commands, 1);
    EXPECT_TRUE(ui.Click("Right/Twin"));
    EXPECT_EQ(counters["Right/Twin"].commands, 1);
    EXPECT_EQ(counters["Left/Twin"].commands, 0);
    EXPECT_TRUE(ui.DoubleClick("Go"));
    EXPECT_EQ(counters["Left/Go"].doubles, 1);
    EXPECT_TRUE(ui.RightClick("Go"));
    EXPECT_EQ(counters["Left/Go"].rights, 1);
    EXPECT_EQ(Commands(), 4);  // a double click is two clicks, the second also a double press
}

// Each case makes the button unreachable one way; the click fails saying so and presses nothing.
TEST_F(PlayerHandTest, AClickThatCannotLandFailsWithItsReasonAndPressesNothing) {
    struct Case {
        const char* name;
        void (*make)(PlayerHandTest&);
        const char* click;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", [](PlayerHandTest&) {}, "Nope", "no control 'Nope' is on screen"},
        {"two of a name", [](PlayerHandTest&) {}, "Twin", "'Twin' names more than one control on screen"},
        {"hidden", [](PlayerHandTest& t) { t.Control("Left/Go")->Show(false); }, "Go", "'Go' is hidden"},
        {"hidden window", [](PlayerHandTest& t) { t.Control("Left")->Show(false); }, "Go", "its window 'Left' is hidden"},
        {"disabled", [](PlayerHandTest& t) { t.Control("Left/Go")->Enable(false); }, "Go", "'Go' is disabled"},
        {"main screen disabled", [](PlayerHandTest& t) { t.ui.Mgr().EnableMainScreen(false); }, "Go",
         "the window of its layer (3) is disabled"},
        {"under a dialog", [](PlayerHandTest& t) { t.ui.Mgr().CreateDialogScreen("Dlg\\d.xml", false); }, "Go",
         "'Go' is covered by 'WinMainEffect' on layer 6"},
        {"off the screen", [](PlayerHandTest&) {}, "Far", "'Far' lies off the screen"},
        {"not a list", [](PlayerHandTest&) {}, "Go", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(*this);
        if (c.reason == nullptr) {
            EXPECT_NONFATAL_FAILURE(ui.ClickRow(c.click, 0), "it is not a list");
        } else {
            EXPECT_NONFATAL_FAILURE(ui.Click(c.click), c.reason);
        }
        EXPECT_EQ(Commands(), 0);
        ui.Mgr().CloseDialogScreen();
        ui.Mgr().EnableMainScreen(true);
        Control("Left")->Show(true);
        Control("Left/Go")->Show(true);
        Control("Left/Go")->Enable(true);
    }
    EXPECT_NONFATAL_FAILURE(ui.ClickAt(810, 10), "the point is off the screen");
    EXPECT_EQ(Commands(), 0);
}

// A player waits for a dialog to open; then its button takes the click.
TEST_F(PlayerHandTest, AClickWaitsForADialogStillOpening) {
    auto dialog = std::make_unique<LayoutDialog>("Dlg\\d.xml");
    dialog->SetEffects(true, true, false);
    dialog->Process();
    ASSERT_FALSE(dialog->IsOpened());
    hand::ControlReach reach = hand::ReachControl("Ok");
    EXPECT_EQ(reach.reach, hand::Reach::Opening) << reach.Describe();
    ClickCounter& ok = Count("WinMainEffect/Ok");
    EXPECT_TRUE(ui.Click("Ok"));
    EXPECT_TRUE(dialog->IsOpened());
    EXPECT_EQ(ok.commands, 1);
}

// A message box holds the screens under it until it is gone: a click there waits for its fade.
TEST_F(PlayerHandTest, AClickUnderAnAnsweredBoxWaitsForItsFade) {
    ui.Mgr().MessageBox(2, 1, 0, true);
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    const hand::ControlReach reach = hand::ReachControl("Go");
    ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_EQ(reach.reach, hand::Reach::Closing) << reach.Describe();
    EXPECT_TRUE(ui.Click("Go"));
    EXPECT_EQ(counters["Left/Go"].commands, 1);
    // An open box keeps them disabled: no wait ends that.
    ui.Mgr().MessageBox(2, 1, 0, true);
    ui.Frames(20);
    EXPECT_NONFATAL_FAILURE(ui.Click("Go"), "the window of its layer (3) is disabled");
}

TEST_F(PlayerHandTest, TypingGoesIntoTheClickedBoxAndEnterReachesIt) {
    auto* box = dynamic_cast<Ctl2D::CCtlEdit*>(Control("Box"));
    ASSERT_NE(box, nullptr);
    int enters = 0;
    struct Enter {
        void On(CCtlElement*, uint32_t) { ++*count; }
        int* count;
    } enter{&enters};
    box->OnEnterListeners().PushBack(Ctl2D::MakeDelegate(&enter, &Enter::On));
    ASSERT_TRUE(ui.Type("Box", "舞者 1"));
    EXPECT_EQ(box->GetText(), "舞者 1");
    ASSERT_TRUE(ui.PressKey("Return"));
    EXPECT_EQ(enters, 1);
    EXPECT_NONFATAL_FAILURE(ui.PressKey("NoSuchKey"), "no key named 'NoSuchKey'");
}

}  // namespace
