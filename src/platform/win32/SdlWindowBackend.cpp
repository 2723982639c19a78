/*
 * Runs the game's Windows-style windows on SDL2 and turns SDL's events into the calls of
 * WindowInternal.h. PumpEvents is the main path: it converts each event's time to the program's
 * clock, shows the event to the listeners, and passes it to Handle, which reports keys, text,
 * pointer and focus to the window table. FitSurface is the one rule for where the game's picture
 * lies, shared by the renderer's viewport and the pointer's conversion, so that a click lands on
 * what is drawn there. Init has to succeed before events are read, and the thread that first runs
 * it is the one that may collect input later.
 */
#include <SDL2/SDL.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/Gbk.h"
#include "platform/core/LogSink.h"
#include "platform/core/Time.h"
#include "platform/win32/Ime.h"
#include "platform/win32/PcKeys.h"
#include "platform/win32/WindowInternal.h"

namespace plat::detail {
namespace {

std::vector<SdlEventListener>& Listeners() {
    static std::vector<SdlEventListener> listeners;
    return listeners;
}

// KeyFromBackend compares modifiers for equality, so lock keys such as Num Lock, which SDL also
// reports in this mask, must not get through. The left and right keys of a pair give the same bit.
uint32_t ModifiersOf(uint16_t sdlMod) {
    uint32_t m = 0;
    if (sdlMod & KMOD_ALT) m |= MOD_ALT;
    if (sdlMod & KMOD_CTRL) m |= MOD_CONTROL;
    if (sdlMod & KMOD_SHIFT) m |= MOD_SHIFT;
    return m;
}

// Where the window's logical surface (its client size) lies inside an area of the given size:
// scaled uniformly and centred, so a full-screen window keeps the game's proportions.
RECT FitSurface(const WindowObject& window, int areaWidth, int areaHeight) {
    // An empty rectangle stands for "nothing to show". The test also keeps the scale from dividing
    // by zero, and ToScreen checks for the empty result before it divides.
    if (window.width <= 0 || window.height <= 0 || areaWidth <= 0 || areaHeight <= 0) return RECT{};
    // The smaller ratio is the largest scale at which both sides fit. A 1024 x 768 surface on a
    // 1920 x 1080 display has ratios 1.875 and 1.40625, so it becomes 1440 x 1080 with bars of 240
    // pixels left and right: {240, 0, 1680, 1080}.
    const double scale = std::min(static_cast<double>(areaWidth) / window.width,
                                  static_cast<double>(areaHeight) / window.height);
    const int w = static_cast<int>(window.width * scale + 0.5);
    const int h = static_cast<int>(window.height * scale + 0.5);
    const int x = (areaWidth - w) / 2;
    const int y = (areaHeight - h) / 2;
    return RECT{x, y, x + w, y + h};
}

class SdlWindowBackend final : public WindowBackend {
public:
    bool CreateNative(WindowObject& window) override {
        if (!Init()) return false;
        // The visual is picked when the window is made (GLX): room for a 24-bit depth buffer
        // and an 8-bit stencil, as the device's D24S8 depth surface needs.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        const bool popup = (window.style & WS_POPUP) != 0;
        uint32_t flags = SDL_WINDOW_OPENGL | (window.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
        if (popup) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
        // A window may have a client size of zero in the table, so at least 1 x 1 is asked of SDL.
        // The title is GBK in the table while SDL takes UTF-8.
        SDL_Window* native = SDL_CreateWindow(GbkToUtf8(window.title).c_str(), SDL_WINDOWPOS_CENTERED,
                                              SDL_WINDOWPOS_CENTERED, std::max(window.width, 1),
                                              std::max(window.height, 1), flags);
        if (!native) {
            PLAT_LOG(LOG_ERROR, "SdlWindowBackend::CreateNative", std::string("SDL_CreateWindow: ") + SDL_GetError());
            return false;
        }
        window.native = native;
        // One clock serves all windows of this back end. Where ForWindow gives null, the next
        // window created tries again. The first sample is taken at once, so that early keys need
        // not wait for the interval in PumpEvents.
        if (!m_xServer) {
            m_xServer.reset(XServerClock::ForWindow(native));
            if (m_xServer) SampleServerClock(timeGetTime());
        }
        return true;
    }

    void DestroyNative(WindowObject& window) override {
        if (window.native) SDL_DestroyWindow(static_cast<SDL_Window*>(window.native));
        // The other methods take a null native as "no window" and do nothing, so the pointer must
        // not outlive the SDL window.
        window.native = nullptr;
    }

    void SetTitle(WindowObject& window) override {
        if (window.native) SDL_SetWindowTitle(static_cast<SDL_Window*>(window.native), GbkToUtf8(window.title).c_str());
    }

    void ApplyPlacement(WindowObject& window) override {
        auto* native = static_cast<SDL_Window*>(window.native);
        if (!native) return;
        const bool popup = (window.style & WS_POPUP) != 0;
        // Full screen is left before the border and the size are set, since SDL does not change
        // the border of a full-screen window. A pop-up gets no size: it fills the display, and
        // width and height go on describing only the logical surface.
        SDL_SetWindowFullscreen(native, popup ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        SDL_SetWindowBordered(native, popup ? SDL_FALSE : SDL_TRUE);
        if (!popup) SDL_SetWindowSize(native, std::max(window.width, 1), std::max(window.height, 1));
        if (window.visible) SDL_ShowWindow(native);
        else SDL_HideWindow(native);
    }

    void PumpEvents() override {
        if (m_initialised) {
            const uint32_t now = timeGetTime();
            // Both clocks are read side by side before any event is polled, so the events of this
            // pump are converted with a fresh shift.
            m_clock.Sync(SDL_GetTicks(), now);
            SDL_Event e;
            // These two carry the server's time from a window-system event to the SDL event that
            // comes right after it.
            bool xKey = false;
            uint32_t xKeyTime = 0;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_SYSWMEVENT) {
                    xKey = XServerClock::KeyEventTime(e, &xKeyTime);
                    continue;
                }
                // SDL stamped the event when it took it in (SDL_GetTicks), which for the display's
                // input is when the main thread last pumped. A key from the X server keeps the
                // server's time of it instead: the moment it was pressed, whatever the frame did.
                const bool key = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
                // The program's clock is read again here because a key may have arrived after
                // `now` was taken, and ProgramTime does not give a time later than the one it is
                // passed.
                const uint32_t stamp = key && xKey && m_serverClock.Synced()
                                           ? m_serverClock.ProgramTime(xKeyTime, timeGetTime())
                                           : m_clock.ProgramTime(e.common.timestamp);
                // The time belongs to one event only. Left set, it would stamp a later key with
                // the time of an earlier one.
                xKey = false;
                // Listeners come first because Handle can run window procedures at once, through
                // the activation messages.
                NotifySdlEventListeners(e, stamp);
                Handle(e);
            }
            // The unsigned difference stays right when the millisecond counter wraps: a sample 500
            // ms before the wrap and a `now` of 600 give 1100, so the clock is read again.
            if (m_xServer && now - m_serverSampled >= kServerClockInterval) SampleServerClock(now);
        }
        // Outside the test above, so posted keys and buttons are delivered even while SDL is not
        // running.
        DeliverPostedArrivals();
    }

    // SDL reads the display connection only on the thread that pumps (the joysticks have a reader
    // of their own).
    void CollectInput() override {
        // The events stay in SDL's own queue until PumpEvents polls them; no listener or window
        // procedure is called from here.
        if (m_initialised && std::this_thread::get_id() == m_pumpThread) SDL_PumpEvents();
    }

    bool SurfaceViewport(const WindowObject& window, RECT* pixels) override {
        auto* native = static_cast<SDL_Window*>(window.native);
        if (!native) return false;
        int w = 0, h = 0;
        // Drawable pixels are what the renderer draws in. ToScreen uses the window size instead,
        // the units in which SDL reports the mouse.
        SDL_GL_GetDrawableSize(native, &w, &h);
        *pixels = FitSurface(window, w, h);
        return true;
    }

    DEVMODE DesktopMode() override {
        // The fallback is overwritten field by field, so a refresh rate SDL does not know (0)
        // leaves the fallback's rate in place.
        DEVMODE mode = FallbackDesktopMode();
        SDL_DisplayMode dm;
        // The mode may be asked for before any window exists, so this call may be the one that
        // starts SDL.
        if (Init() && SDL_GetDesktopDisplayMode(0, &dm) == 0) {
            mode.dmPelsWidth = static_cast<uint32_t>(dm.w);
            mode.dmPelsHeight = static_cast<uint32_t>(dm.h);
            // Only 16 and 32 are reported: a 24-bit format counts as 32, a 16-bit one as 16.
            mode.dmBitsPerPel = SDL_BITSPERPIXEL(dm.format) > 16 ? 32 : 16;
            if (dm.refresh_rate > 0) mode.dmDisplayFrequency = static_cast<uint32_t>(dm.refresh_rate);
        }
        return mode;
    }

    void ShowSystemCursor(bool show) override {
        if (m_initialised) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }

private:
    // SDL's video and the GL driver stay up for the life of the process once started: GL
    // drivers do not give back what they allocate when unloaded, and a back end chosen again
    // (tests do) finds them ready.
    bool Init() {
        if (m_initialised) return true;
        // The static runs once per process, so a second back end object shares the first one's
        // result. A failure is kept too and is not tried again.
        static const bool videoUp = [] {
            // Set before SDL starts, because SDL would otherwise turn SIGINT and SIGTERM into quit
            // events, which Handle drops.
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
                PLAT_LOG(LOG_ERROR, "SdlWindowBackend::Init", std::string("SDL video: ") + SDL_GetError());
                return false;
            }
            // This load holds a reference of its own, so destroying the last window does not
            // unload the GL library. A failure is only logged here; CreateNative reports it when
            // an OpenGL window cannot be made.
            if (SDL_GL_LoadLibrary(nullptr) != 0)
                PLAT_LOG(LOG_WARNING, "SdlWindowBackend::Init", std::string("SDL GL: ") + SDL_GetError());
            return true;
        }();
        m_initialised = videoUp;
        // SDL wants its events pumped on the thread that started video; CollectInput compares
        // against this.
        m_pumpThread = std::this_thread::get_id();
        return videoUp;
    }

    // Callers drop the event when this gives null, as for an event still queued after its window
    // went away.
    static HWND WindowOf(uint32_t windowId) {
        SDL_Window* native = SDL_GetWindowFromID(windowId);
        for (HWND w : TopLevelWindows())
            if (w->native == native) return w;
        return nullptr;
    }

    // Native pixel to the screen coordinates of the stand-in (the top window's logical surface,
    // offset by the window's position).
    static POINT ToScreen(HWND top, int px, int py) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(static_cast<SDL_Window*>(top->native), &ww, &wh);
        // With a 1024 x 768 surface on a 1920 x 1080 window, the area starts at x = 240 and is
        // 1440 wide, so px = 960 gives 720 * 1024 / 1440 = 512. A point on the left bar comes out
        // negative, outside the surface. An empty area gives the window's own position.
        const RECT area = FitSurface(*top, ww, wh);
        const int aw = area.right - area.left, ah = area.bottom - area.top;
        POINT p;
        if (aw > 0 && ah > 0) {
            p.x = (px - area.left) * top->width / aw;
            p.y = (py - area.top) * top->height / ah;
        }
        p.x += top->x;
        p.y += top->y;
        return p;
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_WINDOWEVENT: {
            HWND top = WindowOf(e.window.windowID);
            if (!top) return;
            // Focus changes act at once. A close request is only posted, so the handler that may
            // destroy the window runs from the message queue and not inside this pump.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) ActivateFromBackend(top, true);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ActivateFromBackend(top, false);
            else if (e.window.event == SDL_WINDOWEVENT_CLOSE) PostMessage(top, WM_CLOSE, 0, 0);
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A key without a PC code comes back with virtual key 0, which KeyFromBackend does not
            // pass to the focus window.
            const PcKey key = PcKeyFromSdlScancode(e.key.keysym.scancode);
            KeyFromBackend(key.scanCode, key.virtualKey, e.type == SDL_KEYDOWN, e.key.repeat != 0,
                           ModifiersOf(e.key.keysym.mod));
            return;
        }
        case SDL_TEXTEDITING:
            ImeFromBackendEditing(e.edit.text);
            return;
        case SDL_TEXTINPUT:
            // The input method sees the text first, and only what it does not take becomes
            // characters. Enter, Tab, Backspace and Escape are not text to SDL; KeyFromBackend
            // makes their characters.
            if (!ImeFromBackendText(e.text.text)) TextFromBackend(Utf8ToGbk(e.text.text));
            return;
        case SDL_MOUSEMOTION: {
            if (HWND top = WindowOf(e.motion.windowID)) {
                const POINT p = ToScreen(top, e.motion.x, e.motion.y);
                MouseFromBackend(WM_MOUSEMOVE, p.x, p.y, 0);
            }
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            HWND top = WindowOf(e.button.windowID);
            if (!top) return;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            uint32_t message = 0;
            if (e.button.button == SDL_BUTTON_LEFT) message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            else if (e.button.button == SDL_BUTTON_RIGHT) message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            else if (e.button.button == SDL_BUTTON_MIDDLE) message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            // Side buttons have no message here and are dropped.
            if (!message) return;
            const POINT p = ToScreen(top, e.button.x, e.button.y);
            MouseFromBackend(message, p.x, p.y, 0);
            return;
        }
        case SDL_MOUSEWHEEL: {
            POINT p;
            // The wheel is reported at the last known pointer position, already in screen
            // coordinates.
            GetCursorPos(&p);
            // A flipped wheel has its sign turned back, so the game sees the same direction under
            // either setting. Two notches of -1 each give -240.
            const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            MouseFromBackend(WM_MOUSEWHEEL, p.x, p.y, notches * 120);
            return;
        }
        default:
            return;
        }
    }

    // The server's clock is read again every second, to follow a clock that drifts or steps.
    static constexpr uint32_t kServerClockInterval = 1000;
    // Needs m_xServer. The time is noted even when the server did not answer, so a silent server
    // is asked once per interval and not at every pump.
    void SampleServerClock(uint32_t now) {
        m_xServer->Sample(m_serverClock);
        m_serverSampled = now;
    }

    bool m_initialised = false;
    std::thread::id m_pumpThread;
    NativeClock m_clock;
    std::unique_ptr<XServerClock> m_xServer;
    NativeClock m_serverClock{true};
    uint32_t m_serverSampled = 0;
};

}  // namespace

// The caller owns the object; SelectWindowBackend keeps it in a unique_ptr.
WindowBackend* CreateSdlBackend() { return new SdlWindowBackend; }

void AddSdlEventListener(SdlEventListener listener) {
    auto& l = Listeners();
    // Adding a listener twice keeps one entry, so it is called once per event.
    if (std::find(l.begin(), l.end(), listener) == l.end()) l.push_back(listener);
}

void RemoveSdlEventListener(SdlEventListener listener) { std::erase(Listeners(), listener); }

void NotifySdlEventListeners(const SDL_Event& event, uint32_t stamp) {
    // A copy is walked, so a listener may add or remove listeners while it runs; the change counts
    // from the next event.
    const auto listeners = Listeners();
    for (SdlEventListener l : listeners) l(event, stamp);
}

}  // namespace plat::detail
