#include "system/InputMgrDInput.h"

#include "platform/dinput/DeviceFeed.h"
#include "platform/win32/InputArrival.h"
#include "platform/win32/Window.h"
#include "system/InputActionMap.h"
#include "system/RuntimeLog.h"
#include "system/WindowWnd.h"

#include "InputRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint8_t kA = 30, kLShift = 42, kRCtrl = 157, kLAlt = 56, kEsc = 1;

std::vector<uint32_t> Types(const std::vector<InputEvent>& events) {
    std::vector<uint32_t> types;
    for (const InputEvent& e : events) types.push_back(e.type);
    return types;
}

TEST(InputMgr, PressAndReleaseBetweenFramesGiveBothEventsInOneFrame) {
    InputRig rig;
    rig.Key(kA, true);
    rig.Clock().Advance(15);
    rig.Key(kA, false);
    const auto events = rig.Frame();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], (InputEvent{INPUT_KEY_DOWN, kA, 0, 10000}));
    EXPECT_EQ(events[1], (InputEvent{INPUT_KEY_UP, kA, 0, 10015}));  // each keeps the time it was read
    EXPECT_EQ(rig.Input().WasKeyPressed(kA), 0);
    EXPECT_EQ(rig.Input().IsKeyDown(kA), 0);

    rig.Key(kA, true);
    rig.Frame();
    EXPECT_EQ(rig.Input().WasKeyPressed(kA), 1);
    EXPECT_EQ(rig.Input().IsKeyDown(kA), 1);
    rig.Frame();
    EXPECT_EQ(rig.Input().WasKeyPressed(kA), 0);  // pressed only in the frame it arrived
    EXPECT_EQ(rig.Input().IsKeyDown(kA), 1);
}

// The input thread reads each device on its own, so a poll can find a mat press listed after a
// later key; the frame's events still come in the order of their stamps.
TEST(InputMgr, KeysAndMatButtonsOfOneFrameComeInTheOrderTheyArrived) {
    InputRig rig;
    rig.Clock().Advance(20);
    rig.Key(kA, true);                                          // 10020, read first
    plat::InjectControllerButton(rig.MatId(), 3, true, 10005);  // arrived earlier, read later
    rig.AwaitRecords(1);
    plat::InjectControllerButton(rig.MatId(), 3, false, 10030);
    rig.AwaitRecords(1);
    const auto events = rig.Frame();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], (InputEvent{INPUT_KEY_DOWN, 0x0A, 0, 10005}));
    EXPECT_EQ(events[1], (InputEvent{INPUT_KEY_DOWN, kA, 0, 10020}));
    EXPECT_EQ(events[2], (InputEvent{INPUT_KEY_UP, 0x0A, 0, 10030}));
}

TEST(InputMgr, HeldModifierKeysFlagLaterKeyEvents) {
    struct Case {
        uint8_t modifier;
        uint32_t flag;
    };
    for (const Case c : {Case{kLShift, INPUT_FLAG_SHIFT}, Case{54, INPUT_FLAG_SHIFT}, Case{kRCtrl, INPUT_FLAG_CTRL},
                         Case{29, INPUT_FLAG_CTRL}, Case{kLAlt, INPUT_FLAG_ALT}, Case{184, INPUT_FLAG_ALT}}) {
        SCOPED_TRACE(int(c.modifier));
        InputRig rig;
        rig.Key(c.modifier, true);
        rig.Frame();
        rig.Key(kA, true);
        auto events = rig.Frame();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].param2, c.flag);
        rig.Key(c.modifier, false);
        rig.Frame();
        rig.Key(kA, false);
        events = rig.Frame();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].param2, 0u);
    }
}

TEST(InputMgr, SecondLeftPressIsADoubleClickOnlyInsideTheIntervalAndWithoutMotion) {
    struct Case {
        uint32_t gap;
        bool moveBetween;
        bool doubleClick;
    };
    for (const Case c : {Case{400, false, true}, Case{499, false, true}, Case{500, false, false},
                         Case{600, false, false}, Case{400, true, false}}) {
        SCOPED_TRACE(c.gap);
        InputRig rig;
        plat::SetCursorPos(100, 50);
        rig.Frame();
        plat::InjectMouseButton(0, true);
        EXPECT_EQ(Types(rig.Frame()), (std::vector<uint32_t>{INPUT_LBUTTON_DOWN}));
        plat::InjectMouseButton(0, false);
        EXPECT_EQ(Types(rig.Frame()), (std::vector<uint32_t>{INPUT_LBUTTON_UP, INPUT_MOUSE_MOVE}));
        if (c.moveBetween) {
            plat::InjectMouseMotion(0, 0);
            plat::InjectMouseMotion(2, -1);
            rig.Frame();
        }
        rig.Clock().Advance(c.gap);
        plat::InjectMouseButton(0, true);
        const auto events = rig.Frame();
        if (c.doubleClick) {
            ASSERT_EQ(Types(events), (std::vector<uint32_t>{INPUT_LBUTTON_DOWN, INPUT_LBUTTON_DBLCLK}));
            EXPECT_EQ(events[1].param2, 100u | (50u << 16));
        } else {
            EXPECT_EQ(Types(events), (std::vector<uint32_t>{INPUT_LBUTTON_DOWN}));
        }
    }
}

TEST(InputMgr, ButtonFlagsMovesAndWheelNotches) {
    InputRig rig;
    plat::SetCursorPos(10, 20);
    auto events = rig.Frame();
    ASSERT_EQ(Types(events), (std::vector<uint32_t>{INPUT_MOUSE_MOVE}));
    EXPECT_EQ(events[0].param2, 10u | (20u << 16));

    plat::InjectMouseButton(1, true);
    plat::SetCursorPos(30, 20);
    events = rig.Frame();
    ASSERT_EQ(Types(events), (std::vector<uint32_t>{INPUT_RBUTTON_DOWN, INPUT_MOUSE_MOVE}));
    EXPECT_EQ(events[1].param1, INPUT_FLAG_RBUTTON);  // added after the button step

    plat::InjectMouseWheel(240);
    events = rig.Frame();
    ASSERT_EQ(Types(events), (std::vector<uint32_t>{INPUT_WHEEL}));
    EXPECT_EQ(events[0].param2, 240u);
    plat::InjectMouseWheel(-120);
    events = rig.Frame();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(static_cast<int32_t>(events[0].param2), -120);
}

TEST(InputMgr, LeftReleaseClearsTheUIPressTakenFlagBeforeTheUISeesIt) {
    InputRig rig;
    std::vector<std::string> calls;
    rig.Input().SetUISink({[&](bool taken) { calls.push_back(taken ? "taken" : "cleared"); },
                           [&](const InputEvent& e) {
                               calls.push_back("event " + std::to_string(e.type));
                               return true;
                           }});
    plat::InjectMouseButton(0, true);
    rig.Input().Poll();
    plat::InjectMouseButton(0, false);
    rig.Input().Poll();
    EXPECT_EQ(calls, (std::vector<std::string>{"event 1", "cleared", "event 4", "event 7"}));
}

TEST(InputMgr, CursorOutsideTheWindowIsClampedToTheScreen) {
    InputRig rig;
    plat::SetCursorPos(-40, 900);
    rig.Frame();
    int x = -1, y = -1;
    rig.Input().GetMousePos(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 600);
}

TEST(InputMgr, MatButtonsBecomeKeyCodesByPlayModeKind) {
    static int kind = 0;
    struct Case {
        int kind;
        uint32_t button;
        uint32_t code;
    };
    for (const Case c : {Case{0, 0, 0x8002}, Case{2, 3, 0x800A}, Case{5, 4, 0x8002}, Case{6, 0, 0x8005},
                         Case{5, 1, 0x8000}, Case{3, 0, 0x8000}, Case{0, 8, 0x8001}, Case{0, 9, 0x801C},
                         Case{0, 12, 0x8000}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " button " << c.button);
        EXPECT_EQ(CInputMgrDInput::MatButtonKeyCode(c.kind, c.button), c.code);
    }

    InputRig rig;
    ASSERT_TRUE(rig.Input().HasDanceMat());
    rig.Input().SetPlayModeKindSource([] { return kind; });
    CInputActionMap::Instance()->SetDeviceFilter(0x8000);
    kind = 5;
    rig.MatButton(4, true);
    auto events = rig.Frame();
    // The UI sees the low byte; the action map saw the whole mat code, bound to lane action 31.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (InputEvent{INPUT_KEY_DOWN, 0x02, 0, 10000}));
    ASSERT_EQ(CInputActionMap::Instance()->GetEvents().size(), 1u);
    EXPECT_EQ(CInputActionMap::Instance()->GetEvents()[0], (InputEvent{INPUT_KEY_DOWN, 31, 0, 10000}));

    kind = 0;
    rig.MatButton(8, true);  // Escape's slot in the key tables
    rig.Frame();
    EXPECT_EQ(rig.Input().WasKeyPressed(kEsc), 1);
    kind = 0;
}

TEST(InputMgr, KeysAreDroppedWhileInactiveAndFlowAgainAfterReactivation) {
    InputRig rig;
    plat::HWND top = rig.Window().GetTopWindow();
    plat::SetActiveWindow(nullptr);
    plat::InjectKey(kA, true);  // the window is in the background: the device loses it
    EXPECT_TRUE(rig.Frame().empty());
    plat::SetActiveWindow(top);  // WM_ACTIVATE asks for a re-acquire at the next poll
    rig.Frame();
    rig.Key(kA, false);
    const auto events = rig.Frame();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, INPUT_KEY_UP);
}

// A pump hands hundreds of changes over at once (a bouncing mat, a keyboard macro): the next
// frame gets every one of them, each once and in the order of its device, without waiting for
// the input thread, and nothing is logged.
TEST(InputMgr, ABurstOfHundredsWithinAFrameArrivesWholeOnceAndInOrder) {
    InputRig rig;
    CRuntimeLog log;
    constexpr uint32_t kChanges = 300;
    for (uint32_t i = 0; i < kChanges; ++i) {
        if (i % 25 == 0) rig.Clock().Advance(1);
        plat::PostKeyArrival(kA, 'A', i % 2 == 0);
        plat::PostControllerArrival(rig.MatId(), 3, i % 2 == 0);
    }
    rig.Pump();
    const auto events = rig.Frame();  // no wait: the poll takes what the thread has not read yet

    ASSERT_EQ(events.size(), 2 * kChanges);
    std::vector<InputEvent> keys, mat;
    for (size_t i = 0; i < events.size(); ++i) {
        if (i > 0) {
            EXPECT_LE(events[i - 1].param3, events[i].param3) << i;
        }
        (events[i].param1 == kA ? keys : mat).push_back(events[i]);
    }
    ASSERT_EQ(keys.size(), kChanges);
    ASSERT_EQ(mat.size(), kChanges);
    for (uint32_t i = 0; i < kChanges; ++i) {
        const uint32_t type = i % 2 == 0 ? INPUT_KEY_DOWN : INPUT_KEY_UP;
        EXPECT_EQ(keys[i], (InputEvent{type, kA, 0, 10001 + i / 25})) << i;
        EXPECT_EQ(mat[i], (InputEvent{type, 0x0A, 0, 10001 + i / 25})) << i;
    }
    EXPECT_EQ(rig.Input().IsKeyDown(kA), 0);
    EXPECT_EQ(log.MainWriter()->m_nEventCount, 0);
}

// A mat that goes away in the middle of a song with a button held lets the button go at that
// moment (a held lane ends there instead of never), is dropped with one log entry, and is read
// again from the frame after it is plugged back in.
TEST(InputMgr, AMatUnpluggedWithAButtonHeldLetsItGoOnceAndIsReadAgainWhenPluggedBack) {
    InputRig rig;
    const uint32_t down = INPUT_KEY_DOWN, up = INPUT_KEY_UP;
    rig.MatButton(3, true);
    ASSERT_EQ(rig.Frame(), (std::vector<InputEvent>{{down, 0x0A, 0, 10000}}));
    std::string text;
    {
        CRuntimeLog log;
        rig.Clock().Advance(40);
        plat::DetachController(rig.MatId());
        rig.Pump();  // WM_DEVICECHANGE
        EXPECT_FALSE(rig.Input().HasDanceMat());
        EXPECT_EQ(rig.Frame(), (std::vector<InputEvent>{{up, 0x0A, 0, 10040}}));
        EXPECT_EQ(rig.Input().IsKeyDown(0x0A), 0);
        EXPECT_TRUE(rig.Frame().empty());  // let go once

        rig.Clock().Advance(500);
        const uint32_t again = plat::AttachController("test mat");
        rig.Pump();
        EXPECT_TRUE(rig.Input().HasDanceMat());
        rig.Frame();  // acquires it
        plat::InjectControllerButton(again, 3, true);
        EXPECT_EQ(rig.Frame(), (std::vector<InputEvent>{{down, 0x0A, 0, 10540}}));
        plat::InjectControllerButton(again, 3, false);
        plat::DetachController(again);
        rig.Pump();
        EXPECT_EQ(rig.Frame(), (std::vector<InputEvent>{{up, 0x0A, 0, 10540}}));  // its own release, no second
        EXPECT_EQ(log.MainWriter()->m_nEventCount, 3);  // removed, found, removed
    }
    text = rig.Folder().ReadFile("DefaultLog.xml");
    size_t removals = 0;
    for (size_t at = text.find("dance mat removed"); at != std::string::npos; at = text.find("dance mat removed", at + 1))
        ++removals;
    EXPECT_EQ(removals, 2u) << text;
}

}  // namespace
