/*
 * Drives labels and push buttons through their public calls and compares the text, colours and
 * event strings that come out. A fixture gives each test a new render environment, a hand-stepped
 * clock and a fake host, and clears the global capture flag and focus. Buttons get their rectangle
 * from a shared helper, and a recorder hooked to their listeners turns each callback into a short
 * string, so order and arguments are checked in one comparison. Timed behaviour is tested by
 * stepping the clock and then calling UpdateElement, which is where the controls act on the time
 * that has passed.
 */
#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"

#include "CtlTestUtil.h"
#include "Render2DEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace Ctl2D;

namespace {

// Capture and focus are reached through free functions and outlive any one control, so they are
// cleared on both sides of a test: a button left pressed at the end of one test would otherwise
// change how the next one reads its input. The destructor body runs before the members go, so the
// environment, clock and host still exist at that point.
class LabelsAndButtons : public ::testing::Test {
protected:
    LabelsAndButtons() : m_env(true), m_clock(10000) {
        SetCaptureFlag(false);
        SetFocusElement(nullptr);
    }
    ~LabelsAndButtons() override {
        SetCaptureFlag(false);
        SetFocusElement(nullptr);
    }
    Render2DEnv m_env;
    UiClock m_clock;
    FakeCtlHost m_host;
};

// Whether the text is whole GBK characters: no lead byte without its trail byte.
bool WholeCharacters(const std::string& text) {
    // A byte with its top bit set counts as a lead byte and skips two. A lead byte at the very end
    // therefore takes i to size + 1 and the comparison fails, while "a" plus one double-byte
    // character goes 0, 1, 3 and passes. Empty text passes.
    size_t i = 0;
    while (i < text.size()) i += (static_cast<uint8_t>(text[i]) & 0x80) != 0 ? 2 : 1;
    return i == text.size();
}

TEST_F(LabelsAndButtons, LabelDefaultsAndIndent) {
    CCtlLabel label;
    plat::RECT rect{0, 0, 60, 20};
    ASSERT_TRUE(label.Create(nullptr, &rect, nullptr, -1));
    EXPECT_EQ(label.GetFormat(), 1u | 4u | 32u);
    EXPECT_EQ(label.GetColor(), 0xFF000000u);
    EXPECT_EQ(label.GetFontHeight(), 12);
    EXPECT_EQ(label.GetFontName(), std::string("宋体"));
    // The indent becomes part of the stored text: an indent of 3 puts three spaces in front of
    // "abc", and GetText returns all six characters.
    label.SetIndent(3);
    label.SetText("abc");
    EXPECT_EQ(label.GetText(), "   abc");
    // Setting the height the label already has leaves the font clean. Only the real change to 14
    // marks it dirty, and the next UpdateElement clears the mark.
    label.SetFontHeight(12);
    EXPECT_FALSE(label.IsFontDirty());
    label.SetFontHeight(14);
    EXPECT_TRUE(label.IsFontDirty());
    label.UpdateElement();
    EXPECT_FALSE(label.IsFontDirty());
    // A press on a label is never taken, so it reaches what lies behind.
    EXPECT_FALSE(label.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 5, 5)));
    EXPECT_TRUE(m_host.pressTaken);
}

TEST_F(LabelsAndButtons, BlinkPulseAndResetStepEvery250Ms) {
    struct Case {
        uint8_t mode;
        // The colours expected after each successive 250 ms step, starting with the first step
        // after the mode is set.
        std::vector<uint32_t> colours;
    };
    // The blink list walks the alpha down through FF, 80 and 00 and back, so it is at its start
    // again after four steps. The pulse list reaches its far colour in five steps and returns in
    // five. Both lists end on their first value to show that the cycle closes.
    const Case cases[] = {
        {CCtlLabel::kModeBlink, {0xFF000000, 0x80000000, 0x00000000, 0x80000000, 0xFF000000}},
        {CCtlLabel::kModePulse, {0xFFFF12D7, 0xFFCC1ADE, 0xFF9922E4, 0xFF6629EB, 0xFF3331F1, 0xFF0039F8, 0xFF3331F1,
                                 0xFF6629EB, 0xFF9922E4, 0xFFCC1ADE, 0xFFFF12D7}},
        {CCtlLabel::kModeReset, {0xFF000000, 0xFF000000}},
    };
    for (const Case& c : cases) {
        CCtlLabel label;
        plat::RECT rect{0, 0, 60, 20};
        ASSERT_TRUE(label.Create(nullptr, &rect, nullptr, -1));
        label.SetShowMode(c.mode);
        for (uint32_t expected : c.colours) {
            // The marker colour is written before each step. If it survives 249 ms, no step ran
            // early; if it is gone after one more, the label wrote the new value itself. It also
            // shows that the next colour does not depend on the one currently set.
            label.SetColor(0x12345678);
            // The update at 249 ms must not restart the interval, or the single millisecond that
            // follows would not complete it.
            m_clock.Step(249);
            label.UpdateElement();
            EXPECT_EQ(label.GetColor(), 0x12345678u) << int(c.mode);
            m_clock.Step(1);
            label.UpdateElement();
            EXPECT_EQ(label.GetColor(), expected) << int(c.mode);
        }
    }
}

TEST_F(LabelsAndButtons, MarqueeKeepsItsByteLengthAndNeverSplitsACharacter) {
    CCtlLabel label;
    plat::RECT rect{0, 0, 60, 20};
    ASSERT_TRUE(label.Create(nullptr, &rect, nullptr, -1));
    // Single-byte and double-byte characters alternate, seven bytes in GBK, so that double-byte
    // characters have to cross both edges of the window.
    const std::string source = "a中b文c";
    label.SetText(source);
    label.SetShowMode(CCtlLabel::kModeMarquee);
    // Switching the mode on replaces the shown text with blanks at once. Their number is the
    // length that every later step is measured against.
    const std::string blanks = label.GetText();
    ASSERT_EQ(blanks, std::string(10, ' '));  // 6 pixels a blank fill 60
    bool sawWholeSource = false;
    bool backToBlanks = false;
    // A seven-byte text needs about 17 one-byte shifts to cross a ten-byte window, so 60 steps
    // cover more than one full pass.
    for (int step = 0; step < 60; ++step) {
        m_clock.Step(250);
        label.UpdateElement();
        const std::string shown = label.GetText();
        // The two checks together rule out both short cuts for a character half over an edge:
        // cutting it in two, and dropping it so that the text gets shorter.
        ASSERT_EQ(shown.size(), blanks.size()) << step;
        ASSERT_TRUE(WholeCharacters(shown)) << step;
        if (shown.find(source) != std::string::npos) sawWholeSource = true;
        // Blanks count only once the whole source has been seen. The label starts out blank, so
        // without that condition a scroll that never moved would pass.
        if (sawWholeSource && shown == blanks) backToBlanks = true;
    }
    EXPECT_TRUE(sawWholeSource);
    EXPECT_TRUE(backToBlanks);

    // A new text restarts the scroll from the right edge.
    label.SetText("xyz");
    EXPECT_EQ(label.GetText(), blanks);
    m_clock.Step(250);
    label.UpdateElement();
    // One step brings in one character at the right: nine blanks and "x" make ten bytes again.
    EXPECT_EQ(label.GetText(), std::string(9, ' ') + "x");
}

// Writes each notice down as a string, so one vector comparison checks kind, argument and order.
// The delegates are bound to this object's address, so it must stay in place for as long as the
// element raises events.
struct LabelButtonRecorder {
    std::vector<std::string> events;
    // A click at (20, 20) is written as "cmd1:1310740", while a command that no pointer caused,
    // such as a repeat, is written as "cmd1:0".
    void Command(uint32_t code, CCtlElement*, uint32_t arg) {
        events.push_back("cmd" + std::to_string(code) + ":" + std::to_string(arg));
    }
    void Press(CCtlElement*, uint32_t) { events.push_back("press"); }
    void Release(CCtlElement*, uint32_t) { events.push_back("release"); }
    // State 0 is the pointer coming in and state 1 is it leaving, so a full visit reads "hover0",
    // "hover1".
    void Hover(CCtlElement*, uint32_t state) { events.push_back("hover" + std::to_string(state)); }
    void Listen(CCtlElement& e) {
        e.Listeners<CTL_EVT_COMMAND>().PushBack(MakeDelegate(this, &LabelButtonRecorder::Command));
        e.Listeners<CTL_EVT_LPRESS>().PushBack(MakeDelegate(this, &LabelButtonRecorder::Press));
        e.Listeners<CTL_EVT_LRELEASE>().PushBack(MakeDelegate(this, &LabelButtonRecorder::Release));
        e.Listeners<CTL_EVT_HOVER>().PushBack(MakeDelegate(this, &LabelButtonRecorder::Hover));
    }
};

// A template so that the check box can use it as well. The button covers (10, 10) to (50, 30),
// which puts (20, 20) inside and (200, 200) outside. A failed ASSERT_TRUE returns only from this
// helper, and the calling test goes on.
template <class T>
void MakeButton(T& button) {
    plat::RECT rect{10, 10, 50, 30};
    ASSERT_TRUE(button.Create(nullptr, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, -1));
    button.m_bCommandSoundOn = 0;
}

using Events = std::vector<std::string>;
// The pointer position as a command carries it, x in the low 16 bits and y in the high ones: 20 +
// 20 * 65536 = 1310740.
constexpr uint32_t kInsideWord = 20 | 20u << 16;

// The press only arms the button and takes the capture. The command comes with the release and
// before the release notice, so a listener that acts on the command runs while the release has yet
// to be told.
TEST_F(LabelsAndButtons, ClickInsideFiresPressCommandRelease) {
    CCtlButton button;
    MakeButton(button);
    LabelButtonRecorder rec;
    rec.Listen(button);
    EXPECT_TRUE(button.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 20, 20)));
    EXPECT_TRUE(button.IsPushed());
    EXPECT_TRUE(GetCaptureFlag());
    EXPECT_TRUE(m_host.pressTaken);
    EXPECT_TRUE(button.HandleInput(PointerInput(INPUT_LBUTTON_UP, 20, 20)));
    EXPECT_EQ(rec.events, (Events{"press", "cmd1:" + std::to_string(kInsideWord), "release"}));
    EXPECT_FALSE(GetCaptureFlag());
}

// The capture keeps the button receiving input at (200, 200), far outside its rectangle. Letting
// go there ends the push with neither a command nor a release notice; the leave notice is all that
// follows the press.
TEST_F(LabelsAndButtons, ReleaseOutsideGivesNoCommandButALeaveNotice) {
    CCtlButton button;
    MakeButton(button);
    LabelButtonRecorder rec;
    rec.Listen(button);
    button.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 20, 20));
    EXPECT_TRUE(button.HandleInput(PointerInput(INPUT_MOUSE_MOVE, 200, 200)));  // captured
    EXPECT_TRUE(button.HandleInput(PointerInput(INPUT_LBUTTON_UP, 200, 200)));
    EXPECT_EQ(rec.events, (Events{"press", "hover1"}));
    EXPECT_FALSE(button.IsPushed());
}

TEST_F(LabelsAndButtons, AutoRepeatFiresEvery100MsWhileHeld) {
    CCtlButton button;
    MakeButton(button);
    button.m_bAutoRepeat = 1;
    LabelButtonRecorder rec;
    rec.Listen(button);
    button.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 20, 20));
    // Exactly 100 ms is not enough, as the interval has to be exceeded.
    m_clock.Step(100);
    button.UpdateElement();
    EXPECT_EQ(rec.events.size(), 1u);  // only the press: 100 ms have not passed yet
    for (int i = 0; i < 3; ++i) {
        // With 101 ms a round, each update finds one repeat due and fires it once. Repeats carry
        // the argument 0 because no pointer message caused them.
        m_clock.Step(101);
        button.UpdateElement();
    }
    EXPECT_EQ(rec.events, (Events{"press", "cmd1:0", "cmd1:0", "cmd1:0"}));
    button.HandleInput(PointerInput(INPUT_LBUTTON_UP, 20, 20));
    EXPECT_EQ(rec.events.back(), "release");
    // The release over the button still gives its own command, with the pointer word, on top of
    // the three repeats. Listeners must therefore expect one command more than the repeats.
    EXPECT_EQ(rec.events[rec.events.size() - 2], "cmd1:" + std::to_string(kInsideWord));
    // Released: no more repeats.
    m_clock.Step(500);
    const size_t count = rec.events.size();
    button.UpdateElement();
    EXPECT_EQ(rec.events.size(), count);
}

TEST_F(LabelsAndButtons, DefaultButtonAnswersEnterOnceAfter200Ms) {
    CCtlButton button;
    MakeButton(button);
    button.m_bDefaultButton = 1;
    LabelButtonRecorder rec;
    rec.Listen(button);
    // The key pushes the button at once, but the command waits. At 150 ms nothing has been sent,
    // and at 150 + 51 = 201 ms the single "cmd1:0" goes out and the button comes up again.
    EXPECT_TRUE(button.HandleInput(KeyInput(INPUT_KEY_DOWN, 28)));
    EXPECT_TRUE(button.IsPushed());
    m_clock.Step(150);
    // Everything is swallowed while the Enter command is pending.
    EXPECT_TRUE(button.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 20, 20)));
    button.UpdateElement();
    EXPECT_TRUE(rec.events.empty());
    m_clock.Step(51);
    button.UpdateElement();
    EXPECT_EQ(rec.events, (Events{"cmd1:0"}));
    EXPECT_FALSE(button.IsPushed());
    m_clock.Step(500);
    button.UpdateElement();
    EXPECT_EQ(rec.events.size(), 1u);
    // A button that is not the default ignores Enter.
    CCtlButton other;
    MakeButton(other);
    EXPECT_FALSE(other.HandleInput(KeyInput(INPUT_KEY_DOWN, 28)));
}

// The state flips on the press, whereas the command still comes with the release. A listener that
// reads the state on the command thus sees the new value.
TEST_F(LabelsAndButtons, CheckBoxTogglesOnPressAndIgnoresTheRevealingClick) {
    CCtl3StateButton box;
    MakeButton(box);
    LabelButtonRecorder rec;
    rec.Listen(box);
    box.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 20, 20));
    EXPECT_TRUE(box.IsChecked());
    EXPECT_TRUE(box.IsPushed());
    box.HandleInput(PointerInput(INPUT_LBUTTON_UP, 20, 20));
    EXPECT_TRUE(box.IsChecked());  // the release does not toggle back
    box.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 20, 20));
    box.HandleInput(PointerInput(INPUT_LBUTTON_UP, 20, 20));
    EXPECT_FALSE(box.IsChecked());
    EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "cmd1:" + std::to_string(kInsideWord)), 2);

    // After being shown or enabled again, the box takes one press without toggling. Two rounds of
    // hiding and one of disabling cost a single press in all, so the skips do not add up, and the
    // second press checks the box.
    box.Show(false);
    box.Show(true);
    box.Show(false);
    box.Show(true);
    box.Enable(false);
    box.Enable(true);
    EXPECT_TRUE(box.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 20, 20)));
    EXPECT_FALSE(box.IsChecked());
    box.HandleInput(PointerInput(INPUT_LBUTTON_UP, 20, 20));
    box.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 20, 20));
    EXPECT_TRUE(box.IsChecked());
}

TEST_F(LabelsAndButtons, HitMaskFilesAreCheckedBeforeUse) {
    // Lays the words out low byte first, whatever the byte order of the machine: 0x80000000
    // becomes 00 00 00 80.
    auto words = [](std::vector<uint32_t> w) {
        std::vector<uint8_t> bytes;
        for (uint32_t v : w)
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
        std::vector<uint32_t> expected;
    };
    // The header is three words, and its second word says how many mask words follow. The bad rows
    // claim more than is there. The byte size of 0xFFFFFFFF words does not fit in 32 bits, so a
    // size check that wrapped would let that row through.
    const std::vector<Case> cases = {
        {"two words", words({64, 2, 0, 0x5, 0x80000000}), true, {0x5, 0x80000000}},
        {"no words", words({0, 0, 0}), true, {}},
        {"short header", words({64, 2}), false, {7}},
        {"count past the end", words({64, 3, 0, 1, 2}), false, {7}},
        {"huge count", words({64, 0xFFFFFFFF, 0, 1}), false, {7}},
        {"empty", {}, false, {7}},
    };
    for (const Case& c : cases) {
        // The 7 shows what happens to the output: a refused file must leave it alone, and an
        // accepted file without words must empty it.
        std::vector<uint32_t> out{7};
        EXPECT_EQ(ParseHitMask(c.bytes.data(), c.bytes.size(), out), c.ok) << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
    }
    // A mask that cannot be read keeps the mask test on: no point of the empty mask reacts.
    CCtlButton button;
    plat::RECT rect{10, 10, 50, 30};
    ASSERT_TRUE(button.Create(nullptr, nullptr, nullptr, nullptr, nullptr, &rect, "Datas\\none.msk", nullptr, -1));
    EXPECT_FALSE(button.IsInside(plat::D3DXVECTOR2(20, 20)));
    EXPECT_FALSE(button.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 20, 20)));
}

TEST_F(LabelsAndButtons, DisabledButtonSendsALeaveNotice) {
    CCtlButton button;
    MakeButton(button);
    LabelButtonRecorder rec;
    rec.Listen(button);
    // The pointer has to be over the button first, or there would be no hover to leave when it is
    // disabled.
    button.HandleInput(PointerInput(INPUT_MOUSE_MOVE, 20, 20));
    EXPECT_TRUE(button.IsHoveredButton());
    button.Enable(false);
    button.UpdateElement();
    EXPECT_FALSE(button.IsHoveredButton());
    EXPECT_EQ(rec.events, (Events{"hover0", "hover1"}));
}

TEST_F(LabelsAndButtons, ComboButtonNamesItsButtonsAndReportsWhichWasUsed) {
    // Fixes the picture height at 20 so that no picture is needed. With an interval of 5, button i
    // sits at y = i * (20 + 5), which puts the third one at 50.
    struct Combo : CCtlComboButton {
        int32_t PictureHeight(const char*) const override { return 20; }
    } combo;
    combo.SetName("cb");
    combo.SetCount(3);
    combo.SetInterval(5);
    plat::RECT rect{0, 0, 40, 20};
    ASSERT_TRUE(combo.Create(nullptr, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, -1));
    ASSERT_EQ(combo.GetButtons().size(), 3u);
    EXPECT_EQ(combo.GetButtons()[2]->GetName(), "cb_2");
    EXPECT_EQ(combo.GetButtons()[2]->m_fY, 50.0f);
    std::vector<std::string> events;
    // The sub-listeners get the index of the button as their last argument, and that index is what
    // tells the buttons apart here.
    struct Sub {
        std::vector<std::string>* out;
        void Command(CCtlElement*, uint32_t i) { out->push_back("cmd" + std::to_string(i)); }
        void Hover(CCtlElement*, uint32_t state, uint32_t i) {
            out->push_back("hover" + std::to_string(state) + ":" + std::to_string(i));
        }
    } sub{&events};
    combo.Listeners<CTL_EVT_SUB_COMMAND>().PushBack(MakeDelegate(&sub, &Sub::Command));
    combo.Listeners<CTL_EVT_SUB_HOVER>().PushBack(MakeDelegate(&sub, &Sub::Hover));
    for (CCtlButton* b : combo.GetButtons()) b->m_bCommandSoundOn = 0;
    // y = 60 lies in the third button, which runs from 50 to 70, so both notices carry the index
    // 2.
    EXPECT_TRUE(combo.HandleInput(PointerInput(INPUT_MOUSE_MOVE, 10, 60)));
    EXPECT_TRUE(combo.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 10, 60)));
    EXPECT_TRUE(combo.HandleInput(PointerInput(INPUT_LBUTTON_UP, 10, 60)));
    EXPECT_EQ(events, (std::vector<std::string>{"hover0:2", "cmd2"}));
    // Lowering the count hides and disables the surplus buttons but keeps them in the list, so
    // index 2 can still be read.
    combo.SetButtonCount(1);
    EXPECT_FALSE(combo.GetButtons()[2]->IsShown());
    EXPECT_TRUE(combo.GetButtons()[2]->IsDisabled());
}

}  // namespace
