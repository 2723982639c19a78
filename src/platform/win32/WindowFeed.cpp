/*
 * Feeds scripted keys, text and pointer events into the same functions the SDL back end calls, so
 * they take the same path to the message queue.
 */
#include "platform/win32/WindowFeed.h"

#include "platform/win32/WindowInternal.h"

namespace plat {

void FeedWindowKey(uint8_t scanCode, uint8_t virtualKey, bool down) {
    // A fed key is never a repeat and carries no modifiers, so it matches only hot keys registered
    // without any.
    detail::KeyFromBackend(scanCode, virtualKey, down, false, 0);
}

void FeedWindowText(const std::string& gbk) { detail::TextFromBackend(gbk); }

void FeedWindowMouse(WindowMouse event, int x, int y) {
    uint32_t message = WM_MOUSEMOVE;
    switch (event) {
    case WindowMouse::Move: message = WM_MOUSEMOVE; break;
    case WindowMouse::LeftDown: message = WM_LBUTTONDOWN; break;
    case WindowMouse::LeftUp: message = WM_LBUTTONUP; break;
    case WindowMouse::RightDown: message = WM_RBUTTONDOWN; break;
    case WindowMouse::RightUp: message = WM_RBUTTONUP; break;
    }
    detail::MouseFromBackend(message, x, y, 0);
}

}  // namespace plat
