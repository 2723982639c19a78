// The only source that includes Xlib (its macros would break its neighbours in a batch): it is
// compiled on its own.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>

#include "platform/core/Time.h"
#include "platform/win32/WindowInternal.h"

namespace plat::detail {
namespace {

// The connection is held as a plain pointer, so each method that talks to Xlib turns it back into
// a Display through this cast.
Display* AsDisplay(void* display) { return static_cast<Display*>(display); }

}  // namespace

// Returns null when the window is not an X11 one, the server cannot be reached or it does not
// answer the first round trip. Otherwise the caller owns the returned clock.
XServerClock* XServerClock::ForWindow(void* window) {
    SDL_SysWMinfo info;
    // SDL compares this version with its own before it fills the struct, so it must be set before
    // the query.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window), &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    // A second connection to the server SDL uses: its event queue is separate, so reading events
    // here takes none away from SDL.
    Display* display = XOpenDisplay(XDisplayString(info.info.x11.display));
    if (!display) return nullptr;
    // Never mapped: it only receives the notifications of its own property.
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    // An InputOnly window must have depth 0 and border width 0, or the server rejects it.
    const Window own = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, InputOnly, nullptr,
                                     CWEventMask, &attributes);
    const Atom atom = XInternAtom(display, "LUMEN_CLOCK", False);
    auto* clock = new XServerClock(display, own, atom);
    uint32_t before = 0, serverTime = 0, after = 0;
    // A trial run proves that the server answers. If it fails, deleting the clock also destroys
    // the window and closes the connection.
    if (!clock->RoundTrip(&before, &serverTime, &after)) {
        delete clock;
        return nullptr;
    }
    // SDL leaves these events off by default, and KeyEventTime reads nothing else.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return clock;
}

XServerClock::XServerClock(void* display, unsigned long window, unsigned long atom)
    : m_display(display), m_window(window), m_atom(atom) {}

XServerClock::~XServerClock() {
    Display* display = AsDisplay(m_display);
    // The window goes first, as the request needs the connection still open.
    XDestroyWindow(display, m_window);
    XCloseDisplay(display);
}

bool XServerClock::Sample(NativeClock& clock) {
    bool any = false;
    uint32_t bestBefore = 0, bestTime = 0, bestAfter = 0;
    // The narrowest of up to three round trips wins, as it leaves the least doubt about when the
    // server read its clock: widths of 4, 1 and 3 ms keep the second. A timeout ends the loop, but
    // an earlier success still counts.
    for (int i = 0; i < 3; ++i) {
        uint32_t before = 0, serverTime = 0, after = 0;
        if (!RoundTrip(&before, &serverTime, &after)) break;
        if (!any || after - before < bestAfter - bestBefore) {
            bestBefore = before;
            bestTime = serverTime;
            bestAfter = after;
        }
        any = true;
    }
    // The server's stamp is paired with the middle of the interval: before 1000 and after 1004
    // give 1002. Halving the difference rather than the sum stays right when the counter wraps.
    if (any) clock.Sync(bestTime, bestBefore + (bestAfter - bestBefore) / 2);
    return any;
}

// Appending nothing to a property still makes the server send its notification, stamped with
// the server's time when it did so.
bool XServerClock::RoundTrip(uint32_t* before, uint32_t* serverTime, uint32_t* after) {
    using Steady = std::chrono::steady_clock;
    constexpr auto kPatience = std::chrono::milliseconds(10);
    Display* display = AsDisplay(m_display);
    // The serial the next request will carry. It must be read before the property change, so that
    // the answer has this serial or a later one.
    const unsigned long request = NextRequest(display);
    *before = timeGetTime();
    XChangeProperty(display, m_window, m_atom, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XFlush(display);
    const Steady::time_point end = Steady::now() + kPatience;
    for (;;) {
        // Events may already sit in Xlib's queue, where poll cannot see them, so the queue is
        // emptied before each wait. XPending also keeps XNextEvent from blocking.
        while (XPending(display) > 0) {
            XEvent e;
            XNextEvent(display, &e);
            // A notification of an earlier round trip that gave up waiting is no answer to this one.
            if (e.type == PropertyNotify && e.xproperty.atom == m_atom && e.xproperty.serial >= request) {
                *after = timeGetTime();
                *serverTime = static_cast<uint32_t>(e.xproperty.time);
                return true;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - Steady::now()).count();
        if (left <= 0) return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        // Rounded up to whole milliseconds: 300 microseconds left wait 1 ms, where 0 would make
        // the loop spin.
        poll(&fd, 1, static_cast<int>((left + 999) / 1000));
    }
}

// Gives a key event's stamp on the server's clock, the one Sample relates to local time. On false
// `serverTime` is left as it was.
bool XServerClock::KeyEventTime(const SDL_Event& event, uint32_t* serverTime) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != KeyPress && x.type != KeyRelease) return false;
    *serverTime = static_cast<uint32_t>(x.xkey.time);
    return true;
}

}  // namespace plat::detail
