// Scrolling a bar as a player does: the handle taken with the pointer and pulled along its track,
// a pixel a frame, until the bar shows the wanted position, then let go.
#pragma once

#include <gtest/gtest.h>

#include "2DControl/CtlScrollBar.h"
#include "PlayerHand.h"
#include "UiSession.h"

inline void DragScrollTo(UiSession& ui, Ctl2D::CCtlScrollBar* bar, int position) {
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetHandle(), nullptr);
    const hand::ControlReach handle = hand::ReachThis(*bar->GetHandle());
    ASSERT_TRUE(handle.Reachable()) << handle.Describe();
    const plat::RECT track = bar->GetTrack();
    const int step = bar->GetPos() < position ? 1 : -1;
    int y = handle.y;
    hand::MovePointer(handle.x, y);
    ui.Frame();
    hand::PressPointer(false, true, handle.x, y);
    ui.Frame();
    for (int moved = 0; bar->GetPos() != position && moved <= track.bottom - track.top; ++moved) {
        y += step;
        hand::MovePointer(handle.x, y);
        ui.Frame();
    }
    hand::PressPointer(false, false, handle.x, y);
    ui.Frame();
    ASSERT_EQ(bar->GetPos(), position);
}
