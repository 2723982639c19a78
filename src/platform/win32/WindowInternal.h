// Shared by the window stand-in's sources; never included by game code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/Display.h"
#include "platform/win32/Window.h"

union SDL_Event;

namespace plat {

struct WindowObject {
    std::string className;
    std::string title;
    uint32_t style = 0;
    int x = 0, y = 0, width = 0, height = 0;
    HWND parent = nullptr;
    std::vector<HWND> children;
    WNDPROC proc = nullptr;
    bool visible = false;
    void* native = nullptr;  // the back end's top-level window
};

namespace detail {

class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    // Top-level windows only.
    virtual bool CreateNative(WindowObject& window) = 0;
    virtual void DestroyNative(WindowObject& window) = 0;
    virtual void SetTitle(WindowObject& window) = 0;
    // Applies style (a top-level pop-up fills the display, scaled), size and visibility.
    virtual void ApplyPlacement(WindowObject& window) = 0;
    // Moves pending native events into the message queue and the input devices.
    virtual void PumpEvents() = 0;
    // Takes in arrived native input, stamped now, for a later PumpEvents (see InputArrival.h).
    virtual void CollectInput() = 0;
    virtual bool SurfaceViewport(const WindowObject& window, RECT* pixels) = 0;
    virtual DEVMODE DesktopMode() = 0;
    virtual void ShowSystemCursor(bool show) = 0;
};

WindowBackend& Backend();
// The desktop a back end reports when it knows no better: 1024 x 768, 32 bits, 60 Hz.
DEVMODE FallbackDesktopMode();
WindowBackend* CreateNullBackend();
WindowBackend* CreateSdlBackend();

// Live windows, checked under the table's lock (PostMessage may come from any thread).
bool IsLive(HWND window);
std::vector<HWND> TopLevelWindows();

// What the back end reports.
void SetCursorScreenPos(int x, int y);
void ActivateFromBackend(HWND topWindow, bool active);
// A key went down or up: hot keys take it, otherwise WM_KEYDOWN/WM_KEYUP (and WM_CHAR for the
// control characters) go to the focus window. `scanCode` is the PC set-1 code.
void KeyFromBackend(uint8_t scanCode, uint8_t virtualKey, bool down, bool repeat, uint32_t modifiers);
void TextFromBackend(const std::string& gbkBytes);
void MouseFromBackend(uint32_t message, int x, int y, int wheelDelta);
// Whether DefWindowProc handled the last WM_SETCURSOR (the arrow is then shown).
void SendSetCursor(HWND window);
void NoteDefaultCursor();

// Listeners of native SDL events (the input devices feed from them), with the moment the event
// reached the program.
using SdlEventListener = void (*)(const SDL_Event& event, uint32_t stamp);
void AddSdlEventListener(SdlEventListener listener);
void RemoveSdlEventListener(SdlEventListener listener);
void NotifySdlEventListeners(const SDL_Event& event, uint32_t stamp);

// Converts stamps of another millisecond clock (SDL's, the X server's) to the program's
// (timeGetTime). Sync reads both clocks at one moment: SDL's once a pump, the X server's by a round
// trip now and then (its middle stands for the moment). The distance between them is kept while it
// only moves by the clocks' rounding (1 ms), so that the conversion is one shift for all events; a
// larger change (a clock set, replaced or drifted) is taken at once, and one of 100 ms or more is
// logged. A converted stamp is never after the program's now (no stamp, 0, converts to it). A clock
// that keeps order also never converts a stamp before the one converted last (while that is not
// after now either): the X server's, whose shift changes at a sync a second apart and whose clock
// may step while its keys are on the way, so that a release never comes before its press.
class NativeClock {
public:
    explicit NativeClock(bool keepOrder = false) : m_keepOrder(keepOrder) {}
    void Sync(uint32_t nativeNow, uint32_t programNow);
    bool Synced() const { return m_synced; }
    // `programNow`: the program's clock as the stamp is converted; without it, the last Sync's.
    uint32_t ProgramTime(uint32_t nativeStamp, uint32_t programNow);
    uint32_t ProgramTime(uint32_t nativeStamp) { return ProgramTime(nativeStamp, m_programNow); }

private:
    bool m_keepOrder;
    bool m_synced = false;
    uint32_t m_offset = 0;
    uint32_t m_programNow = 0;
    bool m_converted = false;
    uint32_t m_lastConverted = 0;
};

// The X server behind SDL's windows when SDL runs on X11 (XServerClock.cpp, the only source that
// sees Xlib). Its key events carry the server's time of the key, which SDL drops: SDL is asked to
// report every X event, and the key event SDL reports next is stamped with that time. The
// server's clock is read on a connection of our own, by a round trip between two readings of the
// program's clock.
class XServerClock {
public:
    // Null unless `window` (an SDL_Window) lives on an X server that answers.
    static XServerClock* ForWindow(void* window);
    ~XServerClock();
    XServerClock(const XServerClock&) = delete;
    XServerClock& operator=(const XServerClock&) = delete;

    // Syncs `clock` with the shortest of a few round trips; false when the server did not answer.
    bool Sample(NativeClock& clock);
    // The server time of the X key event SDL reports as a window-system event, if it is one.
    static bool KeyEventTime(const SDL_Event& event, uint32_t* serverTime);

private:
    XServerClock(void* display, unsigned long window, unsigned long atom);
    bool RoundTrip(uint32_t* before, uint32_t* serverTime, uint32_t* after);

    void* m_display;
    unsigned long m_window;
    unsigned long m_atom;
};

// Keys and controller buttons posted by PostKeyArrival and PostControllerArrival.
struct InputArrival {
    enum class Kind : uint8_t { Key, ControllerButton };
    Kind kind = Kind::Key;
    bool down = false;
    uint8_t scanCode = 0;
    uint8_t virtualKey = 0;
    uint32_t controllerId = 0;
    uint32_t button = 0;
    uint32_t stamp = 0;
};
// The input devices listen (main thread).
using ArrivalListener = void (*)(const InputArrival& arrival);
void AddArrivalListener(ArrivalListener listener);
void RemoveArrivalListener(ArrivalListener listener);
// Part of every back end's PumpEvents: keys go to the focus window, everything to the listeners.
void DeliverPostedArrivals();
void DropPostedArrivals();

// Timers of a window that goes away.
void KillWindowTimers(HWND window);
void DropWindowMessages(HWND window);

}  // namespace detail
}  // namespace plat
