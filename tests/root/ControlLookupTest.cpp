/*
 * Exercises the helpers that find, show, hide, enable, disable and set tips on controls by name,
 * using a small layout passed in as text. Each test starts a UiSession holding the layout and
 * loads it with LoadUIWindow before looking anything up. The first test works on names that exist,
 * the second on names and ranges that do not.
 */
#include <gtest/gtest.h>

#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlTipWindow.h"
#include "ControlLookup.h"
#include "UiSession.h"

namespace {

std::string Windows() {
    std::string body = WindowElement("Ok", 0, 0, 10, 10) + WindowElement("100%d%s", 20, 0, 10, 10);
    for (int i = 1; i <= 3; ++i) body += WindowElement("Slot" + std::to_string(i), 40 + 20 * i, 0, 10, 10);
    return ScreenXml(body);
}

}  // namespace

TEST(ControlLookup, LoadedWindowsAreFoundShownEnabledAndLabelledByName) {
    UiSession ui({{"Dlg\\Lookup.xml", Windows()}});
    LoadUIWindow("Dlg\\Lookup.xml", true);
    ASSERT_NE(FindControl("Ok"), nullptr);
    EXPECT_EQ(FindControl("Ok")->GetParent(), ui.Mgr().GetLayerWindow(CVogUIMgr::kLayerDialog));
    // Loading with true disables the main layer; the next test loads with false and finds it still
    // enabled.
    EXPECT_TRUE(ui.Mgr().GetLayerWindow(CVogUIMgr::kLayerMain)->IsDisabled());

    // Conversion characters in a name are plain text, never a format.
    ASSERT_NE(FindControl("100%d%s"), nullptr);
    HideControl("100%d%s");
    EXPECT_FALSE(FindControl("100%d%s")->IsVisible());
    ShowControl("100%d%s", true);
    EXPECT_TRUE(FindControl("100%d%s")->IsVisible());

    DisableControl("Ok");
    EXPECT_TRUE(FindControl("Ok")->IsDisabled());
    EnableControl("Ok", true);
    EXPECT_FALSE(FindControl("Ok")->IsDisabled());

    // Both ends of the range count and the index is appended to the prefix, so 2 to 3 hides Slot2
    // and Slot3 but leaves Slot1 visible.
    HideControlRange("Slot", 2, 3);
    EXPECT_TRUE(FindControl("Slot1")->IsVisible());
    EXPECT_FALSE(FindControl("Slot2")->IsVisible());
    EXPECT_FALSE(FindControl("Slot3")->IsVisible());
    ShowControlRange("Slot", 1, 3, true);
    EXPECT_TRUE(FindControl("Slot3")->IsVisible());

    auto* tip = new Ctl2D::CCtlTipWindow();
    ASSERT_TRUE(FindControl("Ok")->SetTip(tip));
    SetControlTipText("Ok", "50%s");
    EXPECT_EQ(tip->GetTextLabel()->GetText(), "50%s");
}

TEST(ControlLookup, UnknownNamesAndRangesPastTheLayoutDoNothing) {
    UiSession ui({{"Dlg\\Lookup.xml", Windows()}});
    LoadUIWindow("Dlg\\Lookup.xml", false);
    EXPECT_EQ(FindControl("Missing"), nullptr);
    ShowControl("Missing", false);
    HideControl("Missing");
    EnableControl("Missing", true);
    DisableControl("Missing");
    SetControlTipText("Missing", "x");
    HideControlRange("Slot", 0, 9);  // Slot0 and Slot4.. are not there
    // A missing index does not end the range: Slot1 is hidden although there is no Slot0.
    EXPECT_FALSE(FindControl("Slot1")->IsVisible());
    ShowControlRange(std::string(80, 'n'), 1, 2, false);
    EXPECT_FALSE(ui.Mgr().GetLayerWindow(CVogUIMgr::kLayerMain)->IsDisabled());
}
