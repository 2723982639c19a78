// Windows-style windows over SDL2. A top-level window is one SDL window (created with OpenGL
// support) whose client area is a logical surface of the window's size; child windows share
// their top window's SDL window. Full screen is a borderless window scaled to the display, never
// a real mode switch. With LUMEN_VIDEO=null no SDL window exists: the windows, focus, timers and
// messages behave the same, for the headless run and tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win32/Message.h"

namespace plat {

// Window styles (the bits the game combines).
enum : uint32_t {
    WS_POPUP = 0x80000000u,
    WS_CHILD = 0x40000000u,
    WS_VISIBLE = 0x10000000u,
    WS_CAPTION = 0x00C00000u,
    WS_SYSMENU = 0x00080000u,
    WS_MINIMIZEBOX = 0x00020000u,
};
enum : int { GWL_STYLE = -16 };
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOW = 5 };
enum : uint32_t { SWP_NOSIZE = 0x1, SWP_NOMOVE = 0x2, SWP_NOZORDER = 0x4 };
// SetWindowPos insert-after values.
inline const HWND HWND_TOP = nullptr;
HWND HwndNoTopmost();

struct RECT {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
struct POINT {
    int32_t x = 0, y = 0;
};

struct WNDCLASS {
    uint32_t style = 0;
    WNDPROC lpfnWndProc = nullptr;
    std::string className;
};

// Which back end the windows use: LUMEN_VIDEO=null gives the null one, anything else SDL. Chosen
// when the first window is created; tests may choose before that.
enum class WindowBackendKind { Null, Sdl };
void SelectWindowBackend(WindowBackendKind kind);
WindowBackendKind CurrentWindowBackend();

bool RegisterClass(const WNDCLASS& windowClass);
bool UnregisterClass(std::string_view className);
// Sends WM_CREATE before returning. Null when the class is unknown or the back end fails.
HWND CreateWindow(std::string_view className, std::string_view title, uint32_t style, int x, int y, int width,
                  int height, HWND parent, void* createParam = nullptr);
// Sends WM_DESTROY to the window and then to its children; their timers and hot keys go too.
bool DestroyWindow(HWND window);
bool IsWindow(HWND window);
HWND GetParent(HWND window);
// Titles are GBK, as all game text.
bool SetWindowText(HWND window, std::string_view title);
std::string GetWindowText(HWND window);
uint32_t GetWindowLong(HWND window, int index);
uint32_t SetWindowLong(HWND window, int index, uint32_t value);
bool SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, uint32_t flags);
bool GetClientRect(HWND window, RECT* rect);
bool ShowWindow(HWND window, int command);
bool UpdateWindow(HWND window);
// The window manager draws the frame outside the client area, so no adjustment is needed.
bool AdjustWindowRect(RECT* rect, uint32_t style, bool menu);

// Activation and focus. SetActiveWindow sends WM_ACTIVATE to the windows losing and gaining
// activation; SetFocus sends WM_KILLFOCUS and WM_SETFOCUS (wParam: the other window).
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
HWND SetFocus(HWND window);
HWND GetFocus();
// The top-level window of `window` (itself when it has no parent).
HWND GetTopLevel(HWND window);

// Screen coordinates are those of the logical surface of the top window, which sits at the
// screen's origin as the game places it.
bool GetCursorPos(POINT* point);
bool SetCursorPos(int x, int y);
bool ScreenToClient(HWND window, POINT* point);

// Hot keys: the back end posts WM_HOTKEY (wParam = id) in place of the key's own messages.
enum : uint32_t { MOD_ALT = 0x1, MOD_CONTROL = 0x2, MOD_SHIFT = 0x4 };
enum : uint32_t { VK_SNAPSHOT = 0x2C };
bool RegisterHotKey(HWND window, int id, uint32_t modifiers, uint32_t virtualKey);
bool UnregisterHotKey(HWND window, int id);

// The system arrow cursor. While a window procedure does not hand WM_SETCURSOR to
// DefWindowProc, the system cursor stays hidden over the window, so the game can draw its own.
using HCURSOR = const void*;
HCURSOR LoadArrowCursor();
bool IsSystemCursorShown();

LRESULT DefWindowProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

// For the render device: the SDL_Window* behind a window's top window (null on the null back
// end), and the part of the drawable, in pixels, that shows the window's logical surface.
void* GetNativeWindow(HWND window);
bool GetSurfaceViewport(HWND window, RECT* pixels);

}  // namespace plat
