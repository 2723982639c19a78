// Typing over what an edit box holds, as a player does: click into the box, select its text from
// the end to the start and type the new text over it (an empty text deletes it).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "2DControl/CtlEdit.h"
#include "ControlLookup.h"
#include "UiSession.h"

inline void TypeOver(UiSession& ui, const std::string& edit, const std::string& text) {
    ASSERT_TRUE(ui.Click(edit));
    ui.PressKey("End");
    ui.HoldKey("Left Shift", true);
    ui.PressKey("Home");
    ui.HoldKey("Left Shift", false);
    if (text.empty()) ui.PressKey("Delete");
    else ui.TypeText(text);
    auto* box = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(edit));
    ASSERT_NE(box, nullptr) << edit;
    EXPECT_EQ(box->GetText(), text) << edit;
}
