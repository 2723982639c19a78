// Windows-style message queue and timers. One queue serves the process (the game runs its
// window on the main thread); other threads may post to it. Messages are taken with PeekMessage,
// which also pumps the window back end's events and turns due timers into WM_TIMER.
#pragma once

#include <cstdint>

namespace plat {

struct WindowObject;
using HWND = WindowObject*;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

using WNDPROC = LRESULT (*)(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);
using TIMERPROC = void (*)(HWND window, uint32_t message, uintptr_t timerId, uint32_t time);

struct MSG {
    HWND hwnd = nullptr;
    uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    uint32_t time = 0;
};

// The message codes the game handles, with their Windows values (they travel in wParam/lParam
// the Windows way, so handlers read like their Windows originals).
enum : uint32_t {
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_SETCURSOR = 0x0020,
    WM_MOUSEACTIVATE = 0x0021,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_TIMER = 0x0113,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MOUSEWHEEL = 0x020A,
    WM_DEVICECHANGE = 0x0219,
    WM_HOTKEY = 0x0312,
};

// WM_DEVICECHANGE's wParam: a device was added or removed.
enum : uint32_t { DBT_DEVNODES_CHANGED = 0x0007 };

// WM_ACTIVATE's low word, WM_SETCURSOR's hit-test code, WM_MOUSEACTIVATE's answer.
enum : uint32_t { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };
enum : uint32_t { HTCLIENT = 1 };
enum : uint32_t { MA_ACTIVATE = 1 };

// Mouse-message key state bits (wParam of the WM_*BUTTON* and WM_MOUSEMOVE messages).
enum : uint32_t { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10 };

enum : uint32_t { PM_NOREMOVE = 0, PM_REMOVE = 1 };

// `window` null: any window. `first`/`last` 0: any message. True when a message was taken.
bool PeekMessage(MSG* msg, HWND window, uint32_t first, uint32_t last, uint32_t removeFlags);
// Key messages already carry their characters (the back end posts WM_CHAR itself); kept so the
// loop reads like the Windows one.
bool TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
// Calls the window procedure at once, on the calling thread.
LRESULT SendMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Thread-safe. False when the window does not exist (a null window posts a thread message).
bool PostMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// A window timer: WM_TIMER for (window, id) once `elapseMs` has passed and the queue is empty;
// with a procedure, DispatchMessage calls it. Setting an existing id restarts it.
uintptr_t SetTimer(HWND window, uintptr_t id, uint32_t elapseMs, TIMERPROC proc);
bool KillTimer(HWND window, uintptr_t id);

// Drops every queued message and timer (tests, and the end of a run).
void ResetMessageQueue();

}  // namespace plat
