/*
 * Implements the process's message queue, with timers and the quit request kept beside the queued
 * messages rather than among them. PeekMessage looks at posted messages first, then pumps the back
 * end and looks again, and only then considers quit and due timers. DispatchMessage passes what
 * was taken to a timer procedure or to the window's own procedure. The mutex covers posted
 * messages and the quit state, which other threads may touch; the timer list relies on being used
 * from the main thread alone.
 */
#include <deque>
#include <mutex>
#include <vector>

#include "platform/core/Time.h"
#include "platform/win32/Message.h"
#include "platform/win32/WindowInternal.h"

namespace plat {
namespace {

struct Timer {
    HWND window;
    uintptr_t id;
    uint32_t elapse;
    TIMERPROC proc;
    uint32_t start;
};

struct Queue {
    std::mutex mutex;
    std::deque<MSG> posted;
    bool quitPending = false;
    int quitCode = 0;
    std::vector<Timer> timers;  // main thread only, like window timers
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

// A window filter also lets through messages of its direct children, but not of deeper
// descendants. The range is inclusive: 0x0200 to 0x020A takes mouse moves, buttons and the wheel.
bool Matches(const MSG& msg, HWND window, uint32_t first, uint32_t last) {
    if (window && msg.hwnd != window && GetParent(msg.hwnd) != window) return false;
    if (first == 0 && last == 0) return true;
    return msg.message >= first && msg.message <= last;
}

bool TakePosted(Queue& q, MSG* msg, HWND window, uint32_t first, uint32_t last, bool remove) {
    std::lock_guard lock(q.mutex);
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        // Messages that do not match keep their place, so a filtered peek does not disturb the
        // order of the rest.
        if (!Matches(*it, window, first, last)) continue;
        *msg = *it;
        if (remove) q.posted.erase(it);
        return true;
    }
    return false;
}

// Takes no window filter: a quit request belongs to no window and must reach a loop that peeks for
// one window only.
bool TakeQuit(Queue& q, MSG* msg, uint32_t first, uint32_t last, bool remove) {
    std::lock_guard lock(q.mutex);
    if (!q.quitPending) return false;
    if (!(first == 0 && last == 0) && (WM_QUIT < first || WM_QUIT > last)) return false;
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, timeGetTime()};
    if (remove) q.quitPending = false;
    return true;
}

bool TakeTimer(Queue& q, MSG* msg, HWND window, uint32_t first, uint32_t last, bool remove) {
    if (!(first == 0 && last == 0) && (WM_TIMER < first || WM_TIMER > last)) return false;
    const uint32_t now = timeGetTime();
    for (Timer& t : q.timers) {
        if (window && t.window != window && GetParent(t.window) != window) continue;
        // The unsigned difference survives the clock's wrap: a start of 0xFFFFFFF0 and a now of
        // 0x10 give 32 ms elapsed.
        if (now - t.start < t.elapse) continue;
        *msg = MSG{t.window, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), now};
        // Restarts from now, not from the missed due time, so a 10 ms timer looked at after 35 ms
        // fires once, not three times. A peek without removal leaves it due.
        if (remove) t.start = now;
        return true;
    }
    return false;
}

}  // namespace

bool PeekMessage(MSG* msg, HWND window, uint32_t first, uint32_t last, uint32_t removeFlags) {
    Queue& q = TheQueue();
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    if (TakePosted(q, msg, window, first, last, remove)) return true;
    // Called without the queue's lock held, since pumping can post messages and the mutex is not
    // recursive.
    detail::Backend().PumpEvents();
    if (TakePosted(q, msg, window, first, last, remove)) return true;
    if (TakeQuit(q, msg, first, last, remove)) return true;
    return TakeTimer(q, msg, window, first, last, remove);
}

bool TranslateMessage(const MSG* msg) {
    return msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN);
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    // TakeTimer put the procedure in lParam; when there is one, the window procedure does not see
    // this WM_TIMER.
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    // The window may have been destroyed after the message was taken. Thread messages, which have
    // no window, end here too.
    if (!msg->hwnd || !detail::IsLive(msg->hwnd)) return 0;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT SendMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (!window || !detail::IsLive(window) || !window->proc) return 0;
    return window->proc(window, message, wParam, lParam);
}

bool PostMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (window && !detail::IsLive(window)) return false;
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.posted.push_back(MSG{window, message, wParam, lParam, timeGetTime()});
    return true;
}

// Sets a flag instead of queuing, so matching posted messages are taken before WM_QUIT. A second
// call before it is taken replaces the exit code.
void PostQuitMessage(int exitCode) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.quitPending = true;
    q.quitCode = exitCode;
}

uintptr_t SetTimer(HWND window, uintptr_t id, uint32_t elapseMs, TIMERPROC proc) {
    if (window && !detail::IsLive(window)) return 0;
    Queue& q = TheQueue();
    const uint32_t now = timeGetTime();
    for (Timer& t : q.timers) {
        if (t.window == window && t.id == id) {
            // Replaces interval, procedure and start together, so the old interval's elapsed time
            // is lost. The timer keeps its place in the list, where the first due one wins.
            t = Timer{window, id, elapseMs, proc, now};
            return id == 0 ? 1 : id;
        }
    }
    q.timers.push_back(Timer{window, id, elapseMs, proc, now});
    return id == 0 ? 1 : id;
}

// WM_TIMER is made only when peeked, so a killed timer leaves none waiting in the queue.
bool KillTimer(HWND window, uintptr_t id) {
    auto& timers = TheQueue().timers;
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        if (it->window == window && it->id == id) {
            timers.erase(it);
            return true;
        }
    }
    return false;
}

void ResetMessageQueue() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.posted.clear();
    q.quitPending = false;
    q.quitCode = 0;
    q.timers.clear();
    // Takes the arrivals' mutex while holding this one. DeliverPostedArrivals releases its mutex
    // before calling out, so the two are not taken in the opposite order there.
    detail::DropPostedArrivals();
}

namespace detail {

void KillWindowTimers(HWND window) {
    std::erase_if(TheQueue().timers, [window](const Timer& t) { return t.window == window; });
}

// Drops only messages addressed to this very window; those of its children stay.
void DropWindowMessages(HWND window) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    std::erase_if(q.posted, [window](const MSG& m) { return m.hwnd == window; });
}

}  // namespace detail
}  // namespace plat
