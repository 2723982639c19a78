// The real SDL window, with SDL's offscreen video driver (no display needed): events pushed into
// SDL's queue come out as window messages and, through the input thread, as input records.
#include <SDL2/SDL.h>

#include "platform/core/Time.h"
#include "platform/win32/Window.h"
#include "system/InputMgrDInput.h"
#include "system/WindowWnd.h"

#include "InputRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>
#include <memory>

namespace {

class RealWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

    void SetUp() override {
        m_rig = std::make_unique<InputRig>(nullptr, plat::WindowBackendKind::Sdl);
        m_native = static_cast<SDL_Window*>(plat::GetNativeWindow(m_rig->Window().GetTopWindow()));
        ASSERT_NE(m_native, nullptr);
        m_rig->Pump();  // whatever SDL reports about the new window
    }
    void TearDown() override { m_rig.reset(); }

    void PushKey(SDL_Scancode code, bool down, uint16_t mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(m_native);
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void PushButton(bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(m_native);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    std::unique_ptr<InputRig> m_rig;
    SDL_Window* m_native = nullptr;
};

TEST_F(RealWindow, IsAnOpenGLWindowWithTheGameTitleAndSize) {
    EXPECT_TRUE(SDL_GetWindowFlags(m_native) & SDL_WINDOW_OPENGL);
    EXPECT_STREQ(SDL_GetWindowTitle(m_native), "LUMEN");
    int w = 0, h = 0;
    SDL_GetWindowSize(m_native, &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
}

TEST_F(RealWindow, KeysComeOutAsMessagesAndInputRecords) {
    PushKey(SDL_SCANCODE_LEFT, true);
    PushKey(SDL_SCANCODE_KP_4, true);
    PushKey(SDL_SCANCODE_LEFT, false);
    const auto messages = m_rig->Pump();
    m_rig->AwaitRecords(3);
    const auto events = m_rig->Frame();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, INPUT_KEY_DOWN);
    EXPECT_EQ(events[0].param1, 203u);  // the arrow, apart from keypad 4
    EXPECT_EQ(events[1].param1, 75u);
    EXPECT_EQ(events[2].type, INPUT_KEY_UP);

    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[0].message, plat::WM_KEYDOWN);
    EXPECT_EQ(messages[0].hwnd, m_rig->Window().GetRenderWindow());
    EXPECT_EQ(messages[0].wParam, 0x25u);
    EXPECT_EQ((messages[0].lParam >> 24) & 1, 1);  // extended key
}

TEST_F(RealWindow, PrintScreenIsTakenByTheHotKeyAndShiftFlagsTheNextKey) {
    PushKey(SDL_SCANCODE_PRINTSCREEN, true);
    auto messages = m_rig->Pump();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, plat::WM_HOTKEY);
    m_rig->AwaitRecords(1);
    m_rig->Frame();

    PushKey(SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
    m_rig->Pump();
    m_rig->AwaitRecords(1);
    m_rig->Frame();
    PushKey(SDL_SCANCODE_A, true, KMOD_LSHIFT);
    m_rig->Pump();
    m_rig->AwaitRecords(1);
    const auto events = m_rig->Frame();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].param1, 30u);
    EXPECT_EQ(events[0].param2, static_cast<uint32_t>(INPUT_FLAG_SHIFT));
}

TEST_F(RealWindow, MouseButtonsComeOutAtTheirLogicalPosition) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(m_native);
    motion.motion.x = 300;
    motion.motion.y = 200;
    ASSERT_EQ(SDL_PushEvent(&motion), 1);
    m_rig->Pump();
    EXPECT_FALSE(plat::IsSystemCursorShown());  // the game draws its own over the active window

    PushButton(true, 320, 240);
    const auto messages = m_rig->Pump();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().message, plat::WM_LBUTTONDOWN);
    EXPECT_EQ(messages.back().lParam, 320 | (240 << 16));
    auto events = m_rig->Frame();
    ASSERT_GE(events.size(), 1u);
    EXPECT_EQ(events[0].type, INPUT_LBUTTON_DOWN);
    EXPECT_EQ(events[0].param2, 320u | (240u << 16));
    PushButton(false, 320, 240);
    m_rig->Pump();
    events = m_rig->Frame();
    ASSERT_GE(events.size(), 1u);
    EXPECT_EQ(events[0].type, INPUT_LBUTTON_UP);
}

TEST_F(RealWindow, FullScreenIsABorderlessDesktopWindowShowingTheWholeSurface) {
    m_rig->Window().SetFullScreen(1);
    const uint32_t flags = SDL_GetWindowFlags(m_native);
    EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN_DESKTOP, static_cast<uint32_t>(SDL_WINDOW_FULLSCREEN_DESKTOP));
    plat::RECT area;
    ASSERT_TRUE(plat::GetSurfaceViewport(m_rig->Window().GetRenderWindow(), &area));
    const int w = area.right - area.left, h = area.bottom - area.top;
    EXPECT_GT(w, 0);
    EXPECT_NEAR(w * 3, h * 4, 4);  // the 800 x 600 surface keeps its proportions
    int fw = 0, fh = 0;
    SDL_GetWindowSize(m_native, &fw, &fh);
    PushButton(true, fw / 2, fh / 2);  // the display's centre is the surface's centre
    const auto messages = m_rig->Pump();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().message, plat::WM_LBUTTONDOWN);
    EXPECT_EQ(messages.back().lParam, 400 | (300 << 16));
    PushButton(false, fw / 2, fh / 2);
    m_rig->Pump();
    m_rig->Window().SetFullScreen(0);
    EXPECT_EQ(SDL_GetWindowFlags(m_native) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m_native, &ww, &wh);
    EXPECT_EQ(ww, 800);
    EXPECT_EQ(wh, 600);
}

TEST_F(RealWindow, TextArrivesAsGbkCharacterBytesAndTheWheelInNotches) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(m_native);
    const char8_t text[] = u8"中a";
    std::memcpy(e.text.text, text, sizeof text);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    std::vector<plat::WPARAM> chars;
    for (const plat::MSG& m : m_rig->Pump())
        if (m.message == plat::WM_CHAR) chars.push_back(m.wParam);
    EXPECT_EQ(chars, (std::vector<plat::WPARAM>{0xD6, 0xD0, 'a'}));

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = SDL_GetWindowID(m_native);
    wheel.wheel.y = -2;
    ASSERT_EQ(SDL_PushEvent(&wheel), 1);
    m_rig->Pump();
    const auto events = m_rig->Frame();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, INPUT_WHEEL);
    EXPECT_EQ(static_cast<int32_t>(events[0].param2), -240);
}

// A mat plugged in after start-up, as SDL's virtual joystick: the pump that sees it arrive tells
// the window (WM_DEVICECHANGE), and the input manager takes it up.
TEST_F(RealWindow, DanceMatPluggedInLaterReportsItsButtons) {
    EXPECT_FALSE(m_rig->Input().HasDanceMat());
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0, 12, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* virtualMat = SDL_JoystickOpen(index);
    ASSERT_NE(virtualMat, nullptr);
    m_rig->Pump();
    ASSERT_TRUE(m_rig->Input().HasDanceMat());
    m_rig->Frame();

    SDL_JoystickSetVirtualButton(virtualMat, 3, SDL_PRESSED);
    // Only the joystick reader reads the mat; the pump delivers what it took in.
    const uint32_t start = SDL_GetTicks();
    while (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_JOYBUTTONDOWN, SDL_JOYBUTTONDOWN) == 0 &&
           SDL_GetTicks() - start < 10000)
        std::this_thread::yield();
    m_rig->Pump();
    m_rig->AwaitRecords(1);
    const auto events = m_rig->Frame();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, INPUT_KEY_DOWN);
    EXPECT_EQ(events[0].param1, 0x0Au);  // mat code 0x800A, cut to its low byte for the UI

    SDL_JoystickClose(virtualMat);
    SDL_JoystickDetachVirtual(index);
    m_rig->Pump();
}

// SDL stamps an event when it takes it in (SDL_GetTicks); the key and the mat press reach the
// input events with that moment on the program's clock, however late the pump comes.
TEST_F(RealWindow, InputKeepsTheMomentSdlTookItIn) {
    plat::SetTimeSource([] { return SDL_GetTicks() + 5000; });  // the program's clock runs 5 s ahead of SDL's
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0, 12, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* virtualMat = SDL_JoystickOpen(index);
    ASSERT_NE(virtualMat, nullptr);
    m_rig->Pump();
    m_rig->Input().InitDanceRug();
    m_rig->Frame();

    // A key that SDL took in a while before this pump.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(m_native);
    key.key.state = SDL_PRESSED;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    const uint32_t sdlNow = SDL_GetTicks();
    key.key.timestamp = sdlNow - std::min<uint32_t>(30, sdlNow - 1);
    ASSERT_EQ(SDL_PeepEvents(&key, 1, SDL_ADDEVENT, 0, 0), 1);
    // A mat press from another thread: the joystick reader takes it in (stamped then) while this
    // thread neither pumps nor collects.
    const uint32_t before = SDL_GetTicks();
    std::thread([virtualMat] { SDL_JoystickSetVirtualButton(virtualMat, 3, SDL_PRESSED); }).join();
    SDL_Event taken[2];
    int found = 0;
    while (found == 0 && SDL_GetTicks() - before < 10000) {
        found = SDL_PeepEvents(taken, 2, SDL_PEEKEVENT, SDL_JOYBUTTONDOWN, SDL_JOYBUTTONDOWN);
        if (found == 0) std::this_thread::yield();
    }
    const uint32_t after = SDL_GetTicks();
    ASSERT_EQ(found, 1);
    EXPECT_GE(taken[0].common.timestamp, before);
    EXPECT_LE(taken[0].common.timestamp, after);

    const uint32_t pumpStart = SDL_GetTicks();
    m_rig->Pump();
    const uint32_t pumpTime = SDL_GetTicks() - pumpStart;
    m_rig->AwaitRecords(2);
    const auto events = m_rig->Frame();
    ASSERT_EQ(events.size(), 2u);
    const auto keyEvent = std::find_if(events.begin(), events.end(), [](const InputEvent& e) { return e.param1 == 30; });
    const auto matEvent = std::find_if(events.begin(), events.end(), [](const InputEvent& e) { return e.param1 == 0x0A; });
    ASSERT_TRUE(keyEvent != events.end() && matEvent != events.end());
    // The two clocks are read one after the other while converting, so time may pass between.
    EXPECT_LE(keyEvent->param3 - (key.key.timestamp + 5000), pumpTime);
    EXPECT_LE(matEvent->param3 - (taken[0].common.timestamp + 5000), pumpTime);

    SDL_JoystickClose(virtualMat);
    SDL_JoystickDetachVirtual(index);
    m_rig->Pump();
}

}  // namespace
