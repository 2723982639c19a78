/*
 * Puts a notice dialog over the screen, finds its OK button once a frame has run, clicks it and
 * gives it thirty frames, after which both the overlay and the button must be gone.
 */
#include <gtest/gtest.h>

#include "2DControl/CtlBase.h"
#include "ControlLookup.h"
#include "UiSession.h"
#include "dialog/global/TheBossDlg.h"

TEST(TheBossDlg, OpensOverADisabledScreenAndItsButtonClosesIt) {
    UiSession ui;
    auto* notice = new CTheBossDlg();
    ui.States().SetOverlayDialog(notice);
    ui.Frame();
    Ctl2D::CCtlBase* ok = FindControl("TheBossDlg_Btn_OK");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(notice->IsCreated());
    EXPECT_FALSE(notice->IsClosed());
    ASSERT_TRUE(ui.Click("TheBossDlg_Btn_OK"));
    ui.Frames(30);
    EXPECT_EQ(ui.States().GetOverlayDialog(), nullptr);
    EXPECT_EQ(FindControl("TheBossDlg_Btn_OK"), nullptr);
}
