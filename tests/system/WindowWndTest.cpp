/*
 * Checks the main window on the null window backend, with a simulated list of display modes, a
 * manual clock and a message queue that is reset around each test. Initialize creates a top window
 * and a render child in the mode that the settings ask for; Destroy takes them down and gives the
 * desktop mode back. Window messages are sent or posted by hand, and a recording Host shows what
 * the window passes on to the game. The tests also read back the window styles, config.dat and the
 * log.
 */
#include "system/WindowWnd.h"

#include "platform/core/Time.h"
#include "platform/win32/Display.h"
#include "platform/win32/Message.h"
#include "system/RuntimeLog.h"
#include "system/UserSettings.h"

#include "GameFolder.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

plat::DEVMODE Mode(uint32_t w, uint32_t h, uint32_t bits, uint32_t hz) {
    plat::DEVMODE m;
    m.dmPelsWidth = w;
    m.dmPelsHeight = h;
    m.dmBitsPerPel = bits;
    m.dmDisplayFrequency = hz;
    return m;
}

// Counts and records what the window reports. The fields active and busy work the other way: a
// test sets them to choose the answers the window gets.
class Host : public IWindowHost {
public:
    void OnActivate(int active) override { activations.push_back(active); }
    bool IsActive() const override { return active; }
    void OnSetCursor() override { ++cursorCalls; }
    bool IsStateBusy() const override { return busy; }
    void SetQuitWhileBusy() override { quitWhileBusy = true; }
    void OnCloseRequest() override { ++closeRequests; }

    std::vector<int> activations;
    bool active = true;
    int cursorCalls = 0;
    bool busy = false;
    bool quitWhileBusy = false;
    int closeRequests = 0;
};

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SelectWindowBackend(plat::WindowBackendKind::Null);
        plat::SetTimeSource(m_clock.AsSource());
        plat::ResetMessageQueue();
        // The first mode is the current desktop, the list is what the display offers. 800 x 600
        // appears in 16 and 32 bits and at two rates, so a full-screen start has a real choice to
        // make.
        plat::SetDisplayModesForTest(Mode(1280, 1024, 32, 75), {Mode(1280, 1024, 32, 75), Mode(800, 600, 16, 60),
                                                               Mode(800, 600, 16, 75), Mode(800, 600, 32, 75)});
        m_settings = std::make_unique<CUserSettings>();
        m_window = std::make_unique<CWindowWnd>();
    }
    void TearDown() override {
        // A test's Host is a local that is already gone when TearDown runs. The pointer must be
        // cleared before Destroy, which can still cause window messages.
        CWindowWnd::SetHost(nullptr);
        m_window->Destroy();
        m_window.reset();
        m_settings.reset();
        // Modes, queue and clock are set through free functions and outlive the fixture, so they
        // are put back for the next test.
        plat::ResetDisplayModes();
        plat::ResetMessageQueue();
        plat::SetTimeSource({});
    }

    GameFolder m_dir;
    plat::ManualClock m_clock{0};
    std::unique_ptr<CUserSettings> m_settings;
    std::unique_ptr<CWindowWnd> m_window;
};

TEST_F(MainWindow, WindowedStartMakesTheTitledWindowAndItsFocusedRenderChild) {
    m_window->Initialize();
    plat::HWND top = m_window->GetTopWindow();
    plat::HWND render = m_window->GetRenderWindow();
    ASSERT_TRUE(top && render);
    EXPECT_EQ(plat::GetWindowText(top), "LUMEN");
    EXPECT_EQ(plat::GetParent(render), top);
    EXPECT_EQ(plat::GetWindowLong(top, plat::GWL_STYLE),
              plat::WS_VISIBLE | plat::WS_CAPTION | plat::WS_SYSMENU | plat::WS_MINIMIZEBOX);
    plat::RECT rc;
    plat::GetClientRect(render, &rc);
    EXPECT_EQ(rc.right, 800);
    EXPECT_EQ(rc.bottom, 600);
    EXPECT_EQ(plat::GetActiveWindow(), top);
    EXPECT_EQ(plat::GetFocus(), render);
    // Focus given to the top window moves on to the render window.
    plat::SetFocus(top);
    EXPECT_EQ(plat::GetFocus(), render);
    EXPECT_EQ(plat::CurrentDisplayMode().dmPelsWidth, 1280u);  // windowed: no mode looked at

    plat::SetCursorPos(123, 45);
    int x = 0, y = 0;
    m_window->GetCursorPos(x, y);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 45);
}

TEST_F(MainWindow, FullScreenTakes800x600x16AtTheDesktopRateOrAnyRate) {
    m_settings->m_bFullScreen = 1;
    m_window->Initialize();
    plat::DEVMODE now = plat::CurrentDisplayMode();
    EXPECT_EQ(now.dmPelsWidth, 800u);
    EXPECT_EQ(now.dmBitsPerPel, 16u);
    // The desktop runs at 75 Hz, so the 75 Hz mode wins over the 60 Hz one listed before it, and
    // 16 bits win over the 32-bit mode at the same rate.
    EXPECT_EQ(now.dmDisplayFrequency, 75u);
    EXPECT_EQ(plat::GetWindowLong(m_window->GetTopWindow(), plat::GWL_STYLE), plat::WS_POPUP | plat::WS_VISIBLE);
    m_window->Destroy();
    EXPECT_EQ(plat::CurrentDisplayMode().dmPelsWidth, 1280u);  // desktop restored

    // The desktop now runs at 85 Hz and the one 16-bit mode offers 60, so the search for the
    // desktop's rate finds nothing and the rate is dropped as a condition.
    plat::SetDisplayModesForTest(Mode(1280, 1024, 32, 85), {Mode(1280, 1024, 32, 85), Mode(800, 600, 16, 60)});
    m_window->Initialize();
    now = plat::CurrentDisplayMode();
    EXPECT_EQ(now.dmPelsWidth, 800u);
    EXPECT_EQ(now.dmBitsPerPel, 16u);
    EXPECT_EQ(now.dmDisplayFrequency, 60u);  // the rate left to the display
}

TEST_F(MainWindow, NoSuitableModeStopsAFullScreenStartOnly) {
    // 800 x 600 is offered in 32 bits only, which does not satisfy the search for 16 bits.
    plat::SetDisplayModesForTest(Mode(1280, 1024, 32, 60), {Mode(1280, 1024, 32, 60), Mode(800, 600, 32, 60)});
    m_settings->m_bFullScreen = 1;
    CRuntimeLog log;
    try {
        m_window->Initialize();
        FAIL() << "no exception";
    } catch (const CVogException& e) {
        EXPECT_STREQ(e.what(), "Can't find a suitable display mode!");
    }
    // After the failed start the same window object can be initialized again. In a window the list
    // of modes does not matter.
    m_settings->m_bFullScreen = 0;
    EXPECT_NO_THROW(m_window->Initialize());
}

TEST_F(MainWindow, FailingModeChangeIsLoggedAndTheClientGoesOn) {
    m_settings->m_bFullScreen = 1;
    // Two failures in a row, so a second attempt at the change fails as well and the client has to
    // go on in the desktop mode.
    plat::FailNextDisplayChanges(2);
    {
        CRuntimeLog log;
        EXPECT_NO_THROW(m_window->Initialize());
    }
    EXPECT_EQ(plat::CurrentDisplayMode().dmPelsWidth, 1280u);
    EXPECT_NE(m_dir.ReadFile("DefaultLog.xml").find("切换分辨率失败"), std::string::npos);
}

TEST_F(MainWindow, SwitchingModesSavesConfigDat) {
    m_window->Initialize();
    m_window->SetFullScreen(0);  // already windowed: only saved
    // The first byte of config.dat is the full-screen flag. Finding the file at all shows that the
    // save took place although the mode did not change.
    EXPECT_EQ(m_dir.ReadFile("config.dat")[0], '\0');
    EXPECT_EQ(plat::GetWindowLong(m_window->GetTopWindow(), plat::GWL_STYLE) & plat::WS_POPUP, 0u);

    m_window->SetFullScreen(1);
    EXPECT_EQ(m_dir.ReadFile("config.dat")[0], '\1');
    EXPECT_EQ(plat::GetWindowLong(m_window->GetTopWindow(), plat::GWL_STYLE), plat::WS_POPUP | plat::WS_VISIBLE);
    EXPECT_EQ(plat::CurrentDisplayMode().dmPelsWidth, 800u);

    m_window->SetFullScreen(0);
    EXPECT_EQ(m_dir.ReadFile("config.dat")[0], '\0');
    EXPECT_EQ(plat::CurrentDisplayMode().dmPelsWidth, 1280u);
    plat::RECT rc;
    plat::GetClientRect(m_window->GetRenderWindow(), &rc);
    EXPECT_EQ(rc.right, 800);
}

TEST_F(MainWindow, CloseQuitsAtOnceWhileLoadingAndAsksTheStatesOtherwise) {
    Host host;
    // Set before Initialize, because the activation during creation is already reported to the
    // host.
    CWindowWnd::SetHost(&host);
    m_window->Initialize();
    plat::PostMessage(m_window->GetTopWindow(), plat::WM_CLOSE, 0, 0);
    // WM_CLOSE is alone in the queue: the window asks the host and neither quits nor destroys
    // itself.
    EXPECT_EQ(PumpMessageCodes(), (std::vector<uint32_t>{plat::WM_CLOSE}));
    EXPECT_EQ(host.closeRequests, 1);
    EXPECT_TRUE(plat::IsWindow(m_window->GetTopWindow()));  // the window stays

    host.busy = true;
    plat::PostMessage(m_window->GetTopWindow(), plat::WM_CLOSE, 0, 0);
    // While the host is busy, WM_QUIT follows at once and the host is told through
    // SetQuitWhileBusy. The close request is not made, so its count stays at 1.
    EXPECT_EQ(PumpMessageCodes(), (std::vector<uint32_t>{plat::WM_CLOSE, plat::WM_QUIT}));
    EXPECT_TRUE(host.quitWhileBusy);
    EXPECT_EQ(host.closeRequests, 1);
}

TEST_F(MainWindow, ActivationCursorAndPrintScreenHandling) {
    Host host;
    CWindowWnd::SetHost(&host);
    m_window->Initialize();
    plat::HWND render = m_window->GetRenderWindow();
    EXPECT_EQ(host.activations, (std::vector<int>{1}));
    plat::SendMessage(m_window->GetTopWindow(), plat::WM_ACTIVATE, plat::WA_INACTIVE, 0);
    plat::SendMessage(m_window->GetTopWindow(), plat::WM_MOUSEACTIVATE, 0, 0);
    // The 1 comes from creation. Losing activation adds a 0, and here WM_MOUSEACTIVATE adds
    // another.
    EXPECT_EQ(host.activations, (std::vector<int>{1, 0, 0}));

    // Over the client area of an active game the system cursor stays hidden.
    plat::SendMessage(render, plat::WM_SETCURSOR, 0, plat::HTCLIENT);
    EXPECT_EQ(host.cursorCalls, 1);
    // With the game inactive the host is not asked to set the cursor, so the count below does not
    // move.
    host.active = false;
    plat::SendMessage(render, plat::WM_SETCURSOR, 0, plat::HTCLIENT);
    EXPECT_EQ(host.cursorCalls, 1);

    // -2 and -1 are the Win32 identifiers for the desktop and window snapshot keys. Returning 0
    // marks them as handled.
    EXPECT_EQ(plat::SendMessage(render, plat::WM_HOTKEY, static_cast<plat::WPARAM>(-2), 0), 0);
    EXPECT_EQ(plat::SendMessage(render, plat::WM_HOTKEY, static_cast<plat::WPARAM>(-1), 0), 0);
    // The hot keys are the window's: nobody else may take Print Screen while it runs.
    EXPECT_FALSE(plat::RegisterHotKey(render, 5, 0, plat::VK_SNAPSHOT));
    // Alt with Print Screen is a combination of its own and has to be held separately; new
    // identifiers do not help, because the keys themselves are taken.
    EXPECT_FALSE(plat::RegisterHotKey(render, 6, plat::MOD_ALT, plat::VK_SNAPSHOT));
}

TEST_F(MainWindow, DestroyingTheWindowsEndsTheLoop) {
    m_window->Initialize();
    m_window->Destroy();
    // Two windows go, but exactly one WM_QUIT is left in the queue.
    EXPECT_EQ(PumpMessageCodes(), (std::vector<uint32_t>{plat::WM_QUIT}));
    EXPECT_EQ(m_window->GetTopWindow(), nullptr);
    m_window->Initialize();  // the class was unregistered and can be registered again
    EXPECT_NE(m_window->GetTopWindow(), nullptr);
}

}  // namespace
