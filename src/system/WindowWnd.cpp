/*
 * Creates the client's top-level window and its render child, switches the desktop to and from the
 * game's display mode, and routes window messages. Initialize has to run first, since it registers
 * the class and creates the two windows that SetFullScreen, GetCursorPos and Destroy work on.
 * Messages enter at the static procedure, which reaches the object through a file-level pointer,
 * offers them to the edit engine and hands the rest to WindowProc. An installed host decides about
 * activation, closing and the cursor, while the user settings hold the full-screen state and are
 * read afresh at each use.
 */
#include "system/WindowWnd.h"

#include "2DControl/EditEngine.h"
#include "system/InputMgrDInput.h"
#include "system/RuntimeLog.h"
#include "system/UserSettings.h"

namespace {

CWindowWnd* g_pWindowWnd = nullptr;
// Not owned: nothing here deletes it, yet window messages call through it, so SetHost(nullptr) has
// to come before the host dies.
IWindowHost* g_pWindowHost = nullptr;

constexpr const char* kClassName = "DavIvEzIzu";
constexpr const char* kTitle = "LUMEN";
// Both ids are negative, and WM_HOTKEY hands them back in the unsigned wParam, hence the signed
// cast in WindowProc before they are compared.
constexpr int kPrintScreenHotKey = -2;
constexpr int kAltPrintScreenHotKey = -1;
constexpr int kRenderWidth = 800;
constexpr int kRenderHeight = 600;

constexpr uint32_t kWindowedStyle = plat::WS_VISIBLE | plat::WS_CAPTION | plat::WS_SYSMENU | plat::WS_MINIMIZEBOX;
constexpr uint32_t kFullScreenStyle = plat::WS_POPUP | plat::WS_VISIBLE;
constexpr uint32_t kAllModeFields =
    plat::DM_BITSPERPEL | plat::DM_PELSWIDTH | plat::DM_PELSHEIGHT | plat::DM_DISPLAYFREQUENCY;

// Without settings (never in the client: the entry point makes them first) the window is an
// 800 x 600 window.
struct WindowSettings {
    bool fullScreen = false;
    int width = kRenderWidth;
    int height = kRenderHeight;
    bool windowedDevice = true;
};

WindowSettings ReadSettings() {
    WindowSettings s;
    if (CUserSettings* settings = CUserSettings::Instance()) {
        s.fullScreen = settings->m_bFullScreen != 0;
        s.width = settings->m_nScreenWidth;
        s.height = settings->m_nScreenHeight;
        s.windowedDevice = settings->m_bWindowedDevice != 0;
    }
    return s;
}

void SaveSettings() {
    if (CUserSettings* settings = CUserSettings::Instance()) settings->SaveConfig();
}

// The check on top matters without a host: a null window would otherwise equal the null that
// GetActiveWindow gives when no window is active.
bool IsHostActive(plat::HWND top) {
    return g_pWindowHost ? g_pWindowHost->IsActive() : (top && plat::GetActiveWindow() == top);
}

}  // namespace

CWindowWnd::CWindowWnd(plat::HWND hostWindow) : m_hHostWnd(hostWindow) { g_pWindowWnd = this; }

CWindowWnd::~CWindowWnd() {
    // Cleared only if it still names this object, so the end of an older window leaves a newer one
    // reachable.
    if (g_pWindowWnd == this) g_pWindowWnd = nullptr;
}

CWindowWnd* CWindowWnd::Instance() { return g_pWindowWnd; }

void CWindowWnd::SetHost(IWindowHost* host) { g_pWindowHost = host; }

// Records the desktop mode before changing it, because RestoreDesktopMode rebuilds the desktop
// from these four numbers. Called a second time in the game's mode it would record 800 x 600 as
// the desktop; with settings present, SetFullScreen prevents that by returning early when nothing
// changes.
void CWindowWnd::ChooseDisplayMode(const char* function) {
    m_nDesktopWidth = plat::GetDeviceCaps(plat::HORZRES);
    m_nDesktopHeight = plat::GetDeviceCaps(plat::VERTRES);
    m_nDesktopBitsPerPixel = plat::GetDeviceCaps(plat::BITSPIXEL);
    m_nDesktopRefresh = plat::GetDeviceCaps(plat::VREFRESH);

    plat::DEVMODE mode;
    if (!plat::EnumDisplaySettings(0, &mode)) THROW_ERROR(function, "Can't find a suitable display mode!");
    bool candidate = false;
    bool matched = false;
    for (uint32_t i = 0; plat::EnumDisplaySettings(i, &mode); ++i) {
        if (mode.dmBitsPerPel != 16 || mode.dmPelsWidth != 800 || mode.dmPelsHeight != 600) continue;
        candidate = true;
        // A mode with the desktop's own refresh rate wins. On a 60 Hz desktop offering 800 x 600
        // at 75 and 60 Hz, the first only sets candidate and the second is taken.
        if (static_cast<int32_t>(mode.dmDisplayFrequency) == m_nDesktopRefresh) {
            m_DevMode = mode;
            m_DevMode.dmFields = kAllModeFields;
            matched = true;
            break;
        }
    }
    if (!matched) {
        if (!candidate) THROW_ERROR(function, "Can't find a suitable display mode!");
        m_DevMode = plat::DEVMODE{};
        m_DevMode.dmBitsPerPel = 16;
        m_DevMode.dmPelsWidth = 800;
        m_DevMode.dmPelsHeight = 600;
        // Win32 reads a frequency of 0 as the hardware's default rate.
        m_DevMode.dmDisplayFrequency = 0;
        m_DevMode.dmFields = kAllModeFields;
    }
    // The second attempt drops the frequency from dmFields, so a refused refresh rate alone does
    // not prevent the switch. If that fails too, it is only logged and the caller carries on in
    // the unchanged mode.
    if (plat::ChangeDisplaySettings(&m_DevMode, 0) != plat::DISP_CHANGE_SUCCESSFUL) {
        m_DevMode.dmFields = plat::DM_BITSPERPEL | plat::DM_PELSWIDTH | plat::DM_PELSHEIGHT;
        if (plat::ChangeDisplaySettings(&m_DevMode, 0) != plat::DISP_CHANGE_SUCCESSFUL)
            LOG_ERROR(function, "切换分辨率失败");
    }
}

// Needs an earlier ChooseDisplayMode: until then the stored desktop values are all 0.
void CWindowWnd::RestoreDesktopMode() {
    plat::DEVMODE desktop;
    desktop.dmPelsWidth = static_cast<uint32_t>(m_nDesktopWidth);
    desktop.dmPelsHeight = static_cast<uint32_t>(m_nDesktopHeight);
    desktop.dmBitsPerPel = static_cast<uint32_t>(m_nDesktopBitsPerPixel);
    desktop.dmDisplayFrequency = static_cast<uint32_t>(m_nDesktopRefresh);
    desktop.dmFields = kAllModeFields;
    if (plat::ChangeDisplaySettings(&desktop, 0) != plat::DISP_CHANGE_SUCCESSFUL) {
        desktop.dmFields = plat::DM_BITSPERPEL | plat::DM_PELSWIDTH | plat::DM_PELSHEIGHT;
        plat::ChangeDisplaySettings(&desktop, 0);
    }
}

void CWindowWnd::Initialize() {
    const WindowSettings settings = ReadSettings();
    if (settings.fullScreen) ChooseDisplayMode("CWindowWnd::Initialize");

    plat::WNDCLASS wc;
    wc.lpfnWndProc = &CWindowWnd::StaticWndProc;
    wc.className = kClassName;
    if (!plat::RegisterClass(wc)) THROW_ERROR("CWindowWnd::Initialize", "Can't register window class!\nError : 0x%08x", 0u);

    m_hArrowCursor = plat::LoadArrowCursor();

    const uint32_t style = settings.fullScreen ? kFullScreenStyle : kWindowedStyle;
    plat::RECT rect{0, 0, settings.width, settings.height};
    // Grows the wanted client size to the outer size. With a caption and border, left and top
    // become negative, so width and height are taken as differences.
    plat::AdjustWindowRect(&rect, style, false);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;

    // A window given to the constructor is restyled and resized instead of creating one; from here
    // on it is treated alike, and Destroy destroys it too.
    if (m_hHostWnd) {
        m_hTopWnd = m_hHostWnd;
        plat::SetWindowLong(m_hTopWnd, plat::GWL_STYLE, style);
        plat::SetWindowPos(m_hTopWnd, plat::HWND_TOP, 0, 0, width, height, 0);
    } else {
        m_hTopWnd = plat::CreateWindow(kClassName, "", style, 0, 0, width, height, nullptr);
    }
    if (m_hTopWnd) plat::SetWindowText(m_hTopWnd, kTitle);
    for (int32_t& r : m_nReserved) r = 0;
    if (!m_hTopWnd) THROW_ERROR("CWindowWnd::Initialize", "Can't create window!\nError : 0x%08x", 0u);

    m_hRenderWnd = plat::CreateWindow(kClassName, "", plat::WS_CHILD | plat::WS_VISIBLE, 0, 0, kRenderWidth,
                                      kRenderHeight, m_hTopWnd);
    if (!m_hRenderWnd) THROW_ERROR("CWindowWnd::Initialize", "Can't create window!\nError : 0x%08x", 0u);

    if (!plat::RegisterHotKey(m_hRenderWnd, kPrintScreenHotKey, 0, plat::VK_SNAPSHOT))
        LOG_ERROR("CWindowWnd::Initialize", "不能注册PrintScreen热键");
    if (!plat::RegisterHotKey(m_hRenderWnd, kAltPrintScreenHotKey, plat::MOD_ALT, plat::VK_SNAPSHOT))
        LOG_ERROR("CWindowWnd::Initialize", "不能注册Alt-PrintScreen热键");

    plat::ShowWindow(m_hRenderWnd, plat::SW_SHOWNORMAL);
    plat::UpdateWindow(m_hRenderWnd);
    plat::UpdateWindow(m_hTopWnd);
    plat::SetActiveWindow(m_hTopWnd);
    // Comes last so that the keyboard ends up at the render child rather than at the top window
    // just activated.
    plat::SetFocus(m_hRenderWnd);
}

void CWindowWnd::SetFullScreen(uint8_t fullScreen) {
    CUserSettings* settings = CUserSettings::Instance();
    const bool want = fullScreen != 0;
    const bool now = settings && settings->m_bFullScreen != 0;
    // Without settings the current state counts as windowed, so a request for windowed mode
    // changes nothing.
    if (want == now) {
        SaveSettings();
        return;
    }
    uint32_t style = kWindowedStyle;
    if (want) {
        if (settings) settings->m_bFullScreen = 1;
        ChooseDisplayMode("CWindowWnd::SetFullScreen");
        style = kFullScreenStyle;
    } else {
        if (settings) settings->m_bFullScreen = 0;
        RestoreDesktopMode();
    }
    const WindowSettings s = ReadSettings();
    plat::SetWindowLong(m_hRenderWnd, plat::GWL_STYLE, plat::WS_CHILD | plat::WS_VISIBLE);
    plat::SetWindowLong(m_hTopWnd, plat::GWL_STYLE, style);
    plat::RECT rect{0, 0, s.width, s.height};
    plat::AdjustWindowRect(&rect, style, false);
    plat::SetWindowPos(m_hTopWnd, plat::HwndNoTopmost(), 0, 0, rect.right - rect.left, rect.bottom - rect.top, 0);
    plat::SetWindowPos(m_hRenderWnd, plat::HwndNoTopmost(), 0, 0, kRenderWidth, kRenderHeight, 0);
    plat::ShowWindow(m_hRenderWnd, plat::SW_SHOWNORMAL);
    plat::UpdateWindow(m_hRenderWnd);
    SaveSettings();
}

// The order matters: the hot keys are released while their window still exists, destroying the top
// window takes the render child with it, and Win32 refuses to unregister a class that still has
// windows.
void CWindowWnd::Destroy() {
    if (CUserSettings* settings = CUserSettings::Instance(); settings && settings->m_bFullScreen)
        RestoreDesktopMode();
    plat::UnregisterHotKey(m_hRenderWnd, kPrintScreenHotKey);
    plat::UnregisterHotKey(m_hRenderWnd, kAltPrintScreenHotKey);
    if (m_hTopWnd) plat::DestroyWindow(m_hTopWnd);
    m_hTopWnd = nullptr;
    m_hRenderWnd = nullptr;
    plat::UnregisterClass(kClassName);
}

void CWindowWnd::GetCursorPos(int& x, int& y) const {
    plat::POINT p;
    plat::GetCursorPos(&p);
    // With the render window's client corner at screen (100, 130), a cursor at (150, 150) becomes
    // (50, 20). Otherwise the screen position is returned unchanged.
    if (ReadSettings().windowedDevice) plat::ScreenToClient(m_hRenderWnd, &p);
    x = p.x;
    y = p.y;
}

plat::LRESULT CWindowWnd::StaticWndProc(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam) {
    if (!g_pWindowWnd) return plat::DefWindowProc(window, message, wParam, lParam);
    // The edit boxes see the window's keys, characters and input-method messages first.
    if (Ctl2D::CEditEngine::HandleMessage(message, wParam, lParam)) return 0;
    return g_pWindowWnd->WindowProc(window, message, wParam, lParam);
}

// With an idle host the window stays open and the host is asked what to do. With a busy host, or
// none, the message loop is told to quit, but only for a window without a parent.
void CWindowWnd::OnClose(plat::HWND window) {
    if (g_pWindowHost && !g_pWindowHost->IsStateBusy()) {
        g_pWindowHost->OnCloseRequest();
        return;
    }
    if (g_pWindowHost) g_pWindowHost->SetQuitWhileBusy();
    if (!plat::GetParent(window)) plat::PostQuitMessage(0);
}

plat::LRESULT CWindowWnd::WindowProc(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam) {
    switch (message) {
    case plat::WM_ACTIVATE:
    case plat::WM_MOUSEACTIVATE:
        // For WM_MOUSEACTIVATE Win32 passes a window handle in wParam, so the flag is set. Without
        // a host the devices are reacquired whatever wParam says.
        if (g_pWindowHost) g_pWindowHost->OnActivate(wParam != 0);
        else if (CInputMgrDInput* input = CInputMgrDInput::Instance()) input->RequestReacquire();
        return 0;
    case plat::WM_DEVICECHANGE:
        if (CInputMgrDInput* input = CInputMgrDInput::Instance()) input->OnDeviceChange();
        return 0;
    case plat::WM_SETFOCUS:
        // The render window's own WM_SETFOCUS fails this test, so the forwarding does not repeat.
        // The handle is still null while Initialize is creating the top window.
        if (window == m_hTopWnd && m_hRenderWnd) plat::SetFocus(m_hRenderWnd);
        return 0;
    case plat::WM_CLOSE:
        OnClose(window);
        return 0;
    case plat::WM_DESTROY:
        // The render child gets WM_DESTROY as well; the parent test keeps it from posting a quit.
        if (!plat::GetParent(window)) plat::PostQuitMessage(0);
        return 0;
    case plat::WM_SETCURSOR:
        // The low word of lParam is the hit-test code. With a windowed device, the frame and
        // caption go to the default procedure, which keeps their usual cursors.
        if (IsHostActive(m_hTopWnd) &&
            (!ReadSettings().windowedDevice || (static_cast<uint32_t>(lParam) & 0xFFFF) == plat::HTCLIENT)) {
            if (g_pWindowHost) g_pWindowHost->OnSetCursor();
            return 0;
        }
        return plat::DefWindowProc(window, message, wParam, lParam);
    case plat::WM_HOTKEY: {
        const int id = static_cast<int>(static_cast<intptr_t>(wParam));
        if (id == kPrintScreenHotKey || id == kAltPrintScreenHotKey) return 0;
        return plat::DefWindowProc(window, message, wParam, lParam);
    }
    default:
        return plat::DefWindowProc(window, message, wParam, lParam);
    }
}
