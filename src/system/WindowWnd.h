// The client's main window: a top-level window with the title and frame, and inside it the
// 800 x 600 render window that the renderer draws into, the main loop's timer belongs to and
// the keyboard focus goes to.
#pragma once

#include <cstdint>

#include "platform/win32/Display.h"
#include "platform/win32/Window.h"

// What the window procedure needs from the objects built on top of it (the system root and the
// state manager); they install themselves with CWindowWnd::SetHost.
class IWindowHost {
public:
    virtual ~IWindowHost() = default;
    // Activation and mouse activation (flag: wParam not 0).
    virtual void OnActivate(int active) = 0;
    // The root's window-active flag.
    virtual bool IsActive() const = 0;
    // While the system cursor is suppressed over the game.
    virtual void OnSetCursor() = 0;
    // The current state is loading.
    virtual bool IsStateBusy() const = 0;
    virtual void SetQuitWhileBusy() = 0;
    // A close request outside loading: the quit confirmation or the activity panel.
    virtual void OnCloseRequest() = 0;
};

class CWindowWnd {
public:
    explicit CWindowWnd(plat::HWND hostWindow = nullptr);
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    static CWindowWnd* Instance();

    void Initialize();
    void SetFullScreen(uint8_t fullScreen);
    void Destroy();
    void GetCursorPos(int& x, int& y) const;

    static plat::LRESULT StaticWndProc(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam);
    virtual plat::LRESULT WindowProc(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam);

    plat::HWND GetRenderWindow() const { return m_hRenderWnd; }
    plat::HWND GetTopWindow() const { return m_hTopWnd; }

    // Null: activation goes straight to the input manager, and a close request quits.
    static void SetHost(IWindowHost* host);

private:
    void ChooseDisplayMode(const char* function);
    void RestoreDesktopMode();
    void OnClose(plat::HWND window);

    int32_t m_nDesktopWidth = 0;
    int32_t m_nDesktopHeight = 0;
    int32_t m_nDesktopBitsPerPixel = 0;
    int32_t m_nDesktopRefresh = 0;
    plat::DEVMODE m_DevMode;
    plat::HWND m_hRenderWnd = nullptr;
    plat::HCURSOR m_hArrowCursor = nullptr;
    plat::HWND m_hHostWnd = nullptr;
    plat::HWND m_hTopWnd = nullptr;
    int32_t m_nReserved[4] = {0, 0, 0, 0};
};
