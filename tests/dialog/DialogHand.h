// What a player's hand does to the dialogs' scroll bars and filled edit boxes, through the session's
// mouse and keyboard like every other click: clicks on a bar's track beside the handle step it a
// page at a time (the bars of the demo layouts have a page of one and no arrow pictures); a box is
// emptied with End and Backspace before the new text is typed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlScrollBar.h"
#include "ControlLookup.h"
#include "PlayerHand.h"
#include "UiSession.h"

// Clicks the track of the bar of that name toward `position` until the bar reads it, a frame after
// each click (the bar tells its listeners on its update). Fails the test, saying why, when the bar
// cannot be reached or a click does not bring it nearer (the position lies beyond its range).
inline bool ScrollBarTo(UiSession& ui, const std::string& name, int32_t position) {
    auto* bar = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl(name));
    if (bar == nullptr) {
        ADD_FAILURE() << "no scroll bar '" << name << "'";
        return false;
    }
    // Sliders lie across, as the horizontal bars do.
    const bool vertical = dynamic_cast<Ctl2D::CCtlScrollBarV*>(bar) != nullptr;
    while (bar->GetPos() != position) {
        const hand::ControlReach reach = hand::ReachThis(*bar);
        if (!reach.Reachable()) {
            ADD_FAILURE() << "scroll '" << name << "': " << reach.Describe();
            return false;
        }
        const plat::RECT r = bar->LocalRectToScreen(bar->m_rcDisplay);
        const bool on = bar->GetPos() < position;
        // The far end of the track from the handle's side the bar is to move to.
        const int x = vertical ? (r.left + r.right) / 2 : (on ? r.right - 1 : r.left);
        const int y = vertical ? (on ? r.bottom - 1 : r.top) : (r.top + r.bottom) / 2;
        const int32_t before = bar->GetPos();
        if (!ui.ClickAt(x, y)) return false;
        ui.Frame();
        const int32_t after = bar->GetPos();
        if (on ? after <= before : after >= before) {
            ADD_FAILURE() << "scroll '" << name << "' to " << position << ": a click on its track took it from " << before
                          << " to " << after << " (range " << bar->GetMin() << " to " << bar->GetMax() << ")";
            return false;
        }
    }
    return true;
}

// Clicks into the edit box, empties it (End, then Backspace until nothing is left) and types the
// text (GBK) in its place.
inline bool Retype(UiSession& ui, const std::string& name, const std::string& text) {
    auto* box = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name));
    if (box == nullptr) {
        ADD_FAILURE() << "no edit box '" << name << "'";
        return false;
    }
    if (!ui.Click(name) || !ui.PressKey("End")) return false;
    for (size_t left = box->GetText().size(); left > 0; left = box->GetText().size()) {
        if (!ui.PressKey("Backspace")) return false;
        if (box->GetText().size() >= left) {
            ADD_FAILURE() << "backspace in '" << name << "' took nothing from '" << box->GetText() << "'";
            return false;
        }
    }
    ui.TypeText(text);
    return true;
}
