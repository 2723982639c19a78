// Names lead to live controls only: whatever takes a control away (a state switch, a closed
// screen with its tooltips, a tooltip layout that fails halfway, a finished effect) takes its
// name with it. A stale name would hand out freed memory, which the sanitizer reports.
#include <gtest/gtest.h>

#include <string>

#include "2DControl/CtlStatic.h"
#include "2DControl/UIEffect.h"
#include "UiSession.h"

namespace {

// A button window with a tooltip whose layout holds a named window.
std::string WithTip(const std::string& name, const std::string& tip) {
    return WindowElement(name, 0, 0, 50, 50, "", "tip_xml=\"" + tip + "\"");
}

const std::string kGoodTip = R"(<Tip x="0" y="0" w="60" h="14">)" + WindowElement("TipOnly", 0, 0, 5, 5) + "</Tip>";
// The second element has no x: the tip's build fails after its first window was registered.
const std::string kBrokenTip =
    R"(<Tip x="0" y="0" w="60" h="14">)" + WindowElement("TipHalf", 0, 0, 5, 5) + R"(<Window y="0" w="5" h="5"/></Tip>)";

// A state whose screen is built from its layout when it starts.
class ScreenState : public RecordingState {
public:
    explicit ScreenState(const char* layout) : m_layout(layout) {}
    void Initialize() override { CVogUIMgr::Instance()->CreateMainScreen(m_layout); }

private:
    const char* m_layout;
};

TEST(UiNames, NamesOfTheOldScreenAndItsTooltipsGoWithAStateSwitch) {
    UiSession ui({{"Old\\old.xml", ScreenXml(WithTip("OldOnly", "oldtip.xml"))},
                  {"Tips\\oldtip.xml", kGoodTip},
                  {"New\\new.xml", ScreenXml(WindowElement("NewOnly", 0, 0, 5, 5))}});
    CVogUIMgr& mgr = ui.Mgr();
    ui.States().SetStateFactory(
        [](int id) -> IState* { return new ScreenState(id == 1 ? "Old\\old.xml" : "New\\new.xml"); });
    ASSERT_TRUE(ui.StartState());
    ASSERT_NE(mgr.FindControl("OldOnly"), nullptr);
    ASSERT_NE(mgr.FindControl("TipOnly"), nullptr);

    ui.States().RequestState(17);
    ui.Frame();  // the old state is gone; its screen is still up until the new one replaces it
    EXPECT_EQ(mgr.FindControl("OldOnly"), nullptr);
    EXPECT_EQ(mgr.FindControl("TipOnly"), nullptr);
    for (int i = 0; i < 10 && mgr.FindControl("NewOnly") == nullptr; ++i) ui.Frame();
    EXPECT_NE(mgr.FindControl("NewOnly"), nullptr);
    EXPECT_EQ(mgr.FindControl("TipOnly"), nullptr);
}

TEST(UiNames, AClosedScreenTakesTheNamesInsideItsTooltipsAndEffects) {
    UiSession ui({{"Dlg\\a.xml", ScreenXml(WithTip("Box", "tip.xml") +
                                           WindowElement("Faded", 0, 0, 5, 5, R"(<Effects><AlphaBlend name="Fade"/></Effects>)"))},
                  {"Tips\\tip.xml", kGoodTip}});
    CVogUIMgr& mgr = ui.Mgr();
    mgr.CreateDialogScreen("Dlg\\a.xml", false);
    ASSERT_NE(mgr.FindControl("TipOnly"), nullptr);
    ASSERT_NE(mgr.FindAnimation("Fade"), nullptr);
    mgr.CloseDialogScreen();
    EXPECT_EQ(mgr.FindControl("Box"), nullptr);
    EXPECT_EQ(mgr.FindControl("TipOnly"), nullptr);
    EXPECT_EQ(mgr.FindAnimation("Fade"), nullptr);

    // A control deleted by its owner goes from the map at once, also under another's name.
    mgr.CreateDialogScreen("Dlg\\a.xml", false);
    Ctl2D::CCtlBase* faded = mgr.FindControl("Faded");
    ASSERT_NE(faded, nullptr);
    faded->Detach();
    delete faded;
    EXPECT_EQ(mgr.FindControl("Faded"), nullptr);
    EXPECT_EQ(mgr.FindAnimation("Fade"), nullptr);
    EXPECT_NE(mgr.FindControl("Box"), nullptr);
}

TEST(UiNames, ATooltipLayoutThatFailsHalfwayLeavesNoNameBehind) {
    UiSession ui({{"Dlg\\b.xml", ScreenXml(WithTip("Box", "broken.xml"))}, {"Tips\\broken.xml", kBrokenTip}});
    CVogUIMgr& mgr = ui.Mgr();
    mgr.CreateDialogScreen("Dlg\\b.xml", false);
    Ctl2D::CCtlBase* box = mgr.FindControl("Box");
    ASSERT_NE(box, nullptr);  // the tooltip is lost, the screen is built
    EXPECT_EQ(box->GetTip(), nullptr);
    EXPECT_EQ(mgr.FindControl("TipHalf"), nullptr);
}

}  // namespace
