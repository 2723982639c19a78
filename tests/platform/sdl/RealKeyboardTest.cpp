// A real keyboard's path: the client's window on an X server (Xvfb: CTest runs these tests under
// xvfb-run, in a process apart from the offscreen ones), a key pressed through the server (XTest)
// the way a keyboard's presses come, while the main thread neither pumps nor collects, and the
// note clock judging it in the next frame.
#include <SDL2/SDL.h>

#include "InputRig.h"
#include "note/NotePlayClock.h"
#include "platform/core/Sanitizers.h"
#include "platform/win32/Window.h"
#include "system/InputMgrDInput.h"
#include "system/WindowWnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

// Last: Xlib's macros (None, Bool, Status, ...) would break the headers above.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

// SDL's X11 video opens the session bus (input methods, the screen saver), whose library keeps a
// buffer it never gives back.
#if LUMEN_ADDRESS_SANITIZER
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace {

using Steady = std::chrono::steady_clock;

int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now().time_since_epoch()).count();
}

// Keeps the stamps of the keys the note clock judges.
class JudgedKeys : public INotePlaySink {
public:
    void ScheduleTicks(float) override {}
    void JudgeKey(const NoteKeyEvent& key) override { judged.push_back(key); }
    std::vector<NoteKeyEvent> judged;
};

class RealKeyboard : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "x11", 1); }

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (CTest runs it under xvfb-run)";
        m_press = XOpenDisplay(nullptr);
        ASSERT_NE(m_press, nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        ASSERT_TRUE(XTestQueryExtension(m_press, &event, &error, &major, &minor));
        m_windowMadeFrom = SteadyMs();
        m_rig = std::make_unique<InputRig>(nullptr, plat::WindowBackendKind::Sdl);
        m_windowMadeBy = SteadyMs();
        auto* native = static_cast<SDL_Window*>(plat::GetNativeWindow(m_rig->Window().GetTopWindow()));
        ASSERT_NE(native, nullptr);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(native, &info));
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        m_client = info.info.x11.display;
        // No window manager: the keys go to the window given the focus.
        XSetInputFocus(m_press, info.info.x11.window, RevertToParent, CurrentTime);
        XSync(m_press, False);
        ASSERT_TRUE(PumpUntil([] { return plat::GetActiveWindow() != nullptr; })) << "the window never got the focus";
        m_rig->Frame();  // acquires the keyboard
    }

    void TearDown() override {
        m_rig.reset();
        if (m_press) XCloseDisplay(m_press);
    }

    // Pumps whenever the client's display connection has something to read, until `done`.
    template <class Done>
    bool PumpUntil(Done done) {
        const Steady::time_point end = Steady::now() + std::chrono::seconds(10);
        for (m_rig->Pump(); !done(); m_rig->Pump()) {
            if (Steady::now() > end) return false;
            pollfd fd{ConnectionNumber(m_client), POLLIN, 0};
            poll(&fd, 1, 100);
        }
        return true;
    }

    Display* m_press = nullptr;
    Display* m_client = nullptr;
    int64_t m_windowMadeFrom = 0, m_windowMadeBy = 0;
    std::unique_ptr<InputRig> m_rig;
};

TEST_F(RealKeyboard, APressDuringALongFrameIsJudgedAtTheServersTimeOfIt) {
    const uint32_t start = m_rig->Clock().Now();
    CNotePlayClock noteClock;
    NotePlayStart song;
    song.bpm = 120.0f;
    song.lastMeasure = 1000;
    song.now = start - 20;  // the song runs; its clock was last read at `start`
    noteClock.Start(song);
    JudgedKeys sink;
    noteClock.Frame(start - 10, nullptr, 0, sink);
    noteClock.Frame(start, nullptr, 0, sink);

    const KeyCode j = XKeysymToKeycode(m_press, XStringToKeysym("j"));
    const int64_t pressFrom = SteadyMs();
    XTestFakeKeyEvent(m_press, j, True, CurrentTime);
    XSync(m_press, False);  // the server has taken the press (and stamped it) by now
    const int64_t pressBy = SteadyMs();
    XTestFakeKeyEvent(m_press, j, False, CurrentTime);
    XSync(m_press, False);

    // The frame's work: the program's clock moves on half a minute before anything is pumped.
    m_rig->Clock().Advance(30000);
    std::vector<InputEvent> keys;
    ASSERT_TRUE(PumpUntil([&] {
        for (const InputEvent& e : m_rig->Frame())
            if (e.param1 == 36) keys.push_back(e);
        return keys.size() >= 2;
    }));
    ASSERT_EQ(keys[0].type, uint32_t(INPUT_KEY_DOWN));
    ASSERT_EQ(keys[1].type, uint32_t(INPUT_KEY_UP));

    // The server's clock was read as the window was made, while the program's stood at `start`:
    // the press lies as far after `start` as it came after that reading, not half a minute on.
    const int64_t after = int64_t(keys[0].param3) - int64_t(start);
    EXPECT_GE(after, pressFrom - m_windowMadeBy - 1);
    EXPECT_LE(after, pressBy - m_windowMadeFrom + 1);
    EXPECT_LE(keys[0].param3, keys[1].param3);

    const NoteKeyEvent press{keys[0].param3, 3, true, NoteKeyEvent::Lane};
    noteClock.Frame(m_rig->Clock().Now(), &press, 1, sink);
    ASSERT_EQ(sink.judged.size(), 1u);
    EXPECT_EQ(sink.judged[0].stamp, keys[0].param3);
}

}  // namespace
