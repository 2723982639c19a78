/*
 * Checks how scroll bars and sliders lay out their parts, turn clicks, drags and wheel turns into
 * positions, and tell listeners about them. The controls are wrapped in Sized, which supplies
 * fixed picture sizes, so the expected coordinates can be worked out by hand. Most tests set a
 * range and a position, then call UpdateElement before reading the handle's place, because the
 * handle is moved by that update. PosLog collects the positions reported to listeners, which lets
 * a test tell a silent change from a reported one.
 */
#include "2DControl/CtlButton.h"
#include "2DControl/CtlDragView.h"
#include "2DControl/CtlScrollBar.h"
#include "system/RuntimeLog.h"

#include "CtlTestUtil.h"
#include "Render2DEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Ctl2D;

namespace {

// Arrow pictures 16 x 16 and handle pictures 16 x 20, without a picture manager.
template <class Bar>
class Sized : public Bar {
protected:
    // The size depends on the picture's name alone: "handle" gives 20 high, while names such as
    // "up" and "down" give 16. The coordinates expected throughout the tests follow from these
    // numbers, so changing one shifts them.
    void GetPartSize(const char* picture, int32_t& width, int32_t& height) const override {
        width = 16;
        height = std::strcmp(picture, "handle") == 0 ? 20 : 16;
    }
};

// The arrows take their picture from "bgnormal" but the handle takes it from "background". The
// value "handle" must stay spelled as it is in GetPartSize, or the handle becomes 16 high.
const CtlPartList kParts = {
    {"ButtonUL", {{"bgnormal", "up"}}},
    {"ButtonDR", {{"bgnormal", "down"}}},
    {"Handle", {{"background", "handle"}}},
};

// Keeps repeats and order, so a test can see a position reported twice as well as one not
// reported.
struct PosLog {
    std::vector<int32_t> positions;
    void OnPos(CCtlElement*, int32_t pos) { positions.push_back(pos); }
};

class ScrollBars : public ::testing::Test {
protected:
    // Capture and focus are held outside the controls, so they are cleared both here and in the
    // destructor; otherwise a press left without a release in one test could steer input in the
    // next.
    ScrollBars() : m_env(true), m_clock(10000) {
        SetCaptureFlag(false);
        SetFocusElement(nullptr);
    }
    ~ScrollBars() override {
        SetCaptureFlag(false);
        SetFocusElement(nullptr);
    }
    // A vertical bar at (0, 0) 16 x 200: track 17..183, handle 20 high.
    void MakeV(Sized<CCtlScrollBarV>& bar, int32_t min, int32_t max) {
        plat::RECT rect{0, 0, 16, 200};
        // A failed ASSERT in this helper leaves only the helper, not the test that called it.
        ASSERT_TRUE(bar.Create(nullptr, &rect, nullptr, &kParts, true));
        bar.SetRange(min, max);
        // The listener points into the fixture, which outlives the bar because the bars are locals
        // of the test body.
        bar.AddPosListener(MakeDelegate(&m_log, &PosLog::OnPos));
    }
    Render2DEnv m_env;
    UiClock m_clock;
    FakeCtlHost m_host;
    PosLog m_log;
};

TEST_F(ScrollBars, VerticalBarLaysOutItsParts) {
    Sized<CCtlScrollBarV> bar;
    MakeV(bar, 0, 100);
    const plat::RECT track = bar.GetTrack();
    EXPECT_EQ(track.top, 17);
    EXPECT_EQ(track.bottom, 183);
    // The arrows hang outside the bar's own rectangle: the upper one covers -16..0 and the lower
    // one starts at 199, two 16-pixel pictures around a 200-pixel bar.
    EXPECT_EQ(bar.GetULButton()->m_fY, -16.0f);
    EXPECT_EQ(bar.GetDRButton()->m_fY, 199.0f);
    EXPECT_EQ(bar.GetHandle()->m_fY, 17.0f);
    EXPECT_TRUE(bar.GetULButton()->m_bAutoRepeat);
    bar.SetPos(50);
    bar.UpdateElement();
    // The handle's top can travel 183 - 20 - 17 = 146 pixels; position 50 of 100 is half of that,
    // 73, so the top lands at 90.
    EXPECT_EQ(bar.GetHandle()->m_fY, 17.0f + (183 - 20 - 17) * 0.5f);
    EXPECT_EQ(m_log.positions, (std::vector<int32_t>{50}));
    // SetRange alone moves nothing until something marks the bar changed.
    bar.SetRange(0, 10);
    // The old position 50 is beyond the new maximum and reads as 10 at once, yet the listener is
    // not told even after an update.
    EXPECT_EQ(bar.GetPos(), 10);
    bar.UpdateElement();
    EXPECT_EQ(m_log.positions.size(), 1u);
}

TEST_F(ScrollBars, ArrowButtonsStepAndClamp) {
    Sized<CCtlScrollBarV> bar;
    MakeV(bar, 0, 10);
    bar.SetLineStep(3);
    // One pixel of range is left below the maximum: 9 + 3 would be 12, so the result 10 shows the
    // clamp rather than a full step.
    bar.SetPos(9);
    // A real click on the down arrow (screen 0..16 x 199..215).
    CCtlButton* down = bar.GetDRButton();
    down->m_bCommandSoundOn = 0;
    EXPECT_TRUE(bar.DispatchInput(PointerInput(INPUT_LBUTTON_DOWN, 8, 205)));
    EXPECT_TRUE(bar.DispatchInput(PointerInput(INPUT_LBUTTON_UP, 8, 205)));
    EXPECT_EQ(bar.GetPos(), 10);
    bar.SetPos(1);
    // The sender decides the direction. Coming from the upper arrow the command subtracts the line
    // step, and 1 - 3 = -2 is clamped to 0.
    bar.OnCommand(CTL_CMD_CLICK, bar.GetULButton(), 0);
    EXPECT_EQ(bar.GetPos(), 0);
    // Clicks from anything else move nothing.
    bar.OnCommand(CTL_CMD_CLICK, &bar, 0);
    EXPECT_EQ(bar.GetPos(), 0);
}

TEST_F(ScrollBars, WheelMovesTowardTheMinimumByWholeNotches) {
    struct Case {
        bool enabled;
        int32_t delta;
        int32_t expected;
    };
    // One notch is a delta of 120 and moves by the line step of 4, with a positive delta going
    // down in value. From 10, -240 is two notches and gives 18, 60 is half a notch and gives
    // nothing, and 600 would reach -10 but stops at 0.
    const Case cases[] = {{true, 120, 6}, {true, 60, 10}, {true, -240, 18}, {true, 600, 0}, {false, 120, 10}};
    for (const Case& c : cases) {
        Sized<CCtlScrollBarV> bar;
        MakeV(bar, 0, 20);
        bar.SetLineStep(4);
        bar.SetPos(10);
        bar.EnableWheel(c.enabled);
        bar.HandleInput(WheelInput(c.delta));
        EXPECT_EQ(bar.GetPos(), c.expected) << c.delta << " " << c.enabled;
    }
}

TEST_F(ScrollBars, AWindowHandsTheWheelToItsBarsOnlyWhileItForwardsIt) {
    Sized<CCtlScrollBarV> first, second;
    MakeV(first, 0, 20);
    MakeV(second, 0, 20);
    // Declared after the bars whose addresses it is given, so it is destroyed before them.
    CCtlStatic window;
    window.AddScrollBar(&first);
    window.AddScrollBar(&second);

    window.EnableScrollBarWheel(true);  // forwarding off: the bars keep their own setting
    first.SetPos(10);
    first.HandleInput(WheelInput(120));
    // The bar ignores the wheel at this point, which also shows that a bar does not react to it
    // until enabled.
    EXPECT_EQ(first.GetPos(), 10);

    // Turning forwarding on is followed by a second EnableScrollBarWheel call, since the earlier
    // one had no effect on the bars.
    window.SetWheelForward(true);
    window.EnableScrollBarWheel(true);
    for (auto* bar : {&first, &second}) {
        bar->SetPos(10);
        bar->HandleInput(WheelInput(120));
        EXPECT_LT(bar->GetPos(), 10);
    }
    window.EnableScrollBarWheel(false);
    second.SetPos(10);
    second.HandleInput(WheelInput(120));
    EXPECT_EQ(second.GetPos(), 10);
}

TEST_F(ScrollBars, TrackClicksPageAroundTheHandle) {
    Sized<CCtlScrollBarV> bar;
    MakeV(bar, 0, 100);
    bar.SetPageSize(30);
    bar.SetPos(50);
    bar.UpdateElement();
    const float top = bar.GetHandle()->m_fY;  // 90
    ASSERT_EQ(top, 90.0f);
    struct Case {
        uint32_t y;
        int32_t expected;
    };
    // Above the handle, below it, and exactly on its far edge (outside the handle, not below it).
    const Case cases[] = {{40, 20}, {150, 80}, {110, 50}};
    // Position and handle are put back before each press, because the page direction is judged
    // against the handle's place, 90..110 here. A page is 30, so 50 becomes 20 or 80; at y 110 the
    // press is still taken but nothing moves. That last row also leaves the handle at 90 for the
    // press at 95 below.
    for (const Case& c : cases) {
        bar.SetPos(50);
        bar.UpdateElement();
        EXPECT_TRUE(bar.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 8, c.y))) << c.y;
        EXPECT_EQ(bar.GetPos(), c.expected) << c.y;
    }
    // A press on the handle is the handle's.
    EXPECT_FALSE(bar.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 8, 95)));
}

TEST_F(ScrollBars, DraggingTheHandleReportsAtOnceAndSnapsOnRelease) {
    Sized<CCtlScrollBarV> bar;
    // The range of 146 equals the handle's travel in pixels, so one pixel of dragging is one unit
    // of position.
    MakeV(bar, 0, 146);
    CCtlDragView* handle = bar.GetHandle();
    EXPECT_TRUE(handle->HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 8, 20)));  // grabbed 3 below its top
    EXPECT_TRUE(handle->HandleInput(PointerInput(INPUT_MOUSE_MOVE, 8, 60)));
    // The grab offset of 3 is kept during the drag: pointer 60 minus 3 is top 57, and 57 - 17
    // gives position 40.
    EXPECT_EQ(handle->m_fY, 57.0f);
    EXPECT_EQ(bar.GetPos(), 40);
    // No UpdateElement has run yet, so this report came from the move itself.
    EXPECT_EQ(m_log.positions, (std::vector<int32_t>{40}));
    // Far past the end: clamped to the last handle place.
    handle->HandleInput(PointerInput(INPUT_MOUSE_MOVE, 8, 900));
    // The last place is the track's end minus the handle's height, 183 - 20 = 163.
    EXPECT_EQ(handle->m_fY, 163.0f);
    EXPECT_EQ(bar.GetPos(), 146);
    handle->HandleInput(PointerInput(INPUT_LBUTTON_UP, 8, 900));
    EXPECT_TRUE(bar.IsChanged());
    bar.UpdateElement();
    // The release marks the bar changed, and the update after it reports 146 a second time
    // although the value is the same. Listeners must accept such repeats.
    EXPECT_EQ(m_log.positions, (std::vector<int32_t>{40, 146, 146}));
}

TEST_F(ScrollBars, EmptyRangePutsTheHandleAtTheStartSilently) {
    Sized<CCtlScrollBarV> bar;
    MakeV(bar, 5, 5);
    // Moved off its place by hand, so that finding it at 17 afterwards proves the update put it
    // there.
    bar.GetHandle()->m_fY = 100.0f;
    bar.SetPos(9);
    bar.UpdateElement();
    EXPECT_EQ(bar.GetPos(), 5);
    EXPECT_EQ(bar.GetHandle()->m_fY, 17.0f);
    EXPECT_TRUE(m_log.positions.empty());
}

TEST_F(ScrollBars, SliderSnapsToItsStep) {
    struct Case {
        int32_t max, step, pos, expected;
    };
    // The page size serves as the step. 60 / 25 = 2.4 goes down to 50, 63 / 25 = 2.52 goes up to
    // 75, and the exact half 15 / 10 goes up to 20. With a maximum of 10 and a step of 4, which
    // does not divide it, 9 stays 9.
    const Case cases[] = {{100, 25, 60, 50}, {100, 25, 63, 75}, {100, 10, 15, 20}, {10, 4, 9, 9}, {100, 25, 100, 100}};
    for (const Case& c : cases) {
        Sized<CCtlSlider> slider;
        plat::RECT rect{0, 0, 100, 10};
        ASSERT_TRUE(slider.Create(nullptr, &rect, nullptr, nullptr));
        slider.SetRange(0, c.max);
        slider.SetPageSize(c.step);
        slider.SetPos(c.pos);
        slider.UpdateElement();
        EXPECT_EQ(slider.GetPos(), c.expected) << c.step << " " << c.pos;
    }
}

TEST_F(ScrollBars, SliderJumpsToTheClickedValueAndIgnoresTheWheel) {
    Sized<CCtlSlider> slider;
    plat::RECT rect{0, 0, 120, 10};
    const CtlAttrs handle = {{"background", "handle"}};
    ASSERT_TRUE(slider.Create(nullptr, &rect, nullptr, &handle));
    ASSERT_NE(slider.GetHandle(), nullptr);
    slider.SetRange(0, 10);
    // Enabled on purpose: the wheel turn further down must change nothing even so.
    slider.EnableWheel(true);
    // Travel 120 - 16: x 60 is 10 * 60 / 104 = 5.77, truncated.
    EXPECT_TRUE(slider.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 60, 5)));
    EXPECT_EQ(slider.GetPos(), 5);
    slider.HandleInput(WheelInput(120));
    EXPECT_EQ(slider.GetPos(), 5);
    // ValueAt rounds to the nearest value.
    EXPECT_EQ(slider.ValueAt(57, 0), 5);
    // 47 * 10 / 104 = 4.52 goes up to 5, and 57 gives 5.48, which goes down to 5. A click at the
    // same place would truncate instead.
    EXPECT_EQ(slider.ValueAt(47, 0), 5);
}

// A slider tells its listeners of the player's changes only: a position its owner sets moves the
// handle at the next update in silence, unless a change of the player's is still pending then.
TEST_F(ScrollBars, ASliderTellsItsListenersOfThePlayersChangesOnly) {
    Sized<CCtlSlider> slider;
    plat::RECT rect{0, 0, 120, 10};
    const CtlAttrs handle = {{"background", "handle"}};
    ASSERT_TRUE(slider.Create(nullptr, &rect, nullptr, &handle));
    slider.SetRange(0, 10);
    slider.AddPosListener(MakeDelegate(&m_log, &PosLog::OnPos));
    slider.SetPos(4);
    slider.UpdateElement();
    EXPECT_EQ(slider.GetPos(), 4);
    EXPECT_FLOAT_EQ(slider.GetHandle()->m_fX, (120 - 16) * 0.4f);
    EXPECT_TRUE(m_log.positions.empty());
    slider.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 60, 5));
    slider.UpdateElement();
    EXPECT_EQ(m_log.positions, (std::vector<int32_t>{5}));
    // A click and the owner's correction in one frame: the player hears where it ended.
    slider.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 100, 5));
    // The click at 100 alone would give 100 * 10 / 104 = 9.6, truncated to 9. The owner's 7
    // replaces it before the update, so one report goes out, with 7.
    slider.SetPos(7);
    slider.UpdateElement();
    EXPECT_EQ(m_log.positions, (std::vector<int32_t>{5, 7}));
    slider.SetPos(2);
    slider.UpdateElement();
    // The update that reported 7 used up the pending change, so this owner's move to 2 is silent
    // again.
    EXPECT_EQ(m_log.positions, (std::vector<int32_t>{5, 7}));
    EXPECT_EQ(slider.GetPos(), 2);
}

TEST_F(ScrollBars, MissingPicturesStopTheLayout) {
    struct Case {
        CtlPartList parts;
        const char* message;
    };
    // Each row breaks one part: the wrong attribute for an arrow, an arrow with no attributes, and
    // a handle given an arrow's attribute. The last row leaves "ButtonDR" out entirely, which does
    // not raise the arrow's error.
    const Case cases[] = {
        {{{"ButtonUL", {{"bghover", "x"}}}}, "xml error: bgnormal must be specified"},
        {{{"ButtonUL", {{"bgnormal", "up"}}}, {"ButtonDR", {}}}, "xml error: bgnormal must be specified"},
        {{{"ButtonUL", {{"bgnormal", "up"}}}, {"Handle", {{"bgnormal", "h"}}}}, "xml error: background must be specified"},
    };
    for (const Case& c : cases) {
        Sized<CCtlScrollBarV> v;
        plat::RECT rect{0, 0, 16, 200};
        try {
            v.Create(nullptr, &rect, nullptr, &c.parts, true);
            // Reached only if Create returned without throwing, which would otherwise let the row
            // pass unnoticed.
            ADD_FAILURE() << c.message;
        } catch (const CVogException& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        Sized<CCtlScrollBarH> h;
        try {
            h.Create(nullptr, &rect, nullptr, &c.parts);
            ADD_FAILURE() << c.message;
        } catch (const CVogException& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    // A bar without arrow buttons has a track over its whole height and no buttons.
    Sized<CCtlScrollBarV> plain;
    plat::RECT rect{0, 0, 16, 200};
    // The part list still describes both arrows; the final argument alone decides that none are
    // made.
    ASSERT_TRUE(plain.Create(nullptr, &rect, nullptr, &kParts, false));
    EXPECT_EQ(plain.GetULButton(), nullptr);
    EXPECT_EQ(plain.GetTrack().top, 0);
    EXPECT_EQ(plain.GetTrack().bottom, 200);
}

}  // namespace
