#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

#include "platform/win32/WindowInternal.h"

namespace plat {
namespace {

struct HotKey {
    HWND window;
    int id;
    uint32_t modifiers;
    uint32_t virtualKey;
};

struct Table {
    // Guards `live` only. The other fields have no lock and belong to the thread that runs the
    // windows.
    std::mutex liveMutex;
    std::set<HWND> live;
    std::vector<WNDCLASS> classes;
    std::vector<HotKey> hotKeys;
    HWND active = nullptr;
    HWND focus = nullptr;
    POINT cursor;
    uint32_t mouseButtons = 0;  // MK_ bits
    bool cursorShown = true;
    // Set by DefWindowProc during a WM_SETCURSOR and read by SendSetCursor right after it.
    bool defaultCursor = false;
    std::unique_ptr<detail::WindowBackend> backend;
    WindowBackendKind backendKind = WindowBackendKind::Null;
};

Table& TheTable() {
    static Table table;
    return table;
}

// The pointer goes into the vector of classes, so it holds only until a class is registered or
// unregistered.
const WNDCLASS* FindClass(std::string_view name) {
    for (const WNDCLASS& c : TheTable().classes)
        if (c.className == name) return &c;
    return nullptr;
}

bool IsTopLevel(HWND window) { return window && window->parent == nullptr; }

// Each half keeps its low 16 bits, so negative coordinates survive as two's complement: (-1, 5)
// gives 0x0005FFFF, and the reader has to sign-extend each half.
LPARAM MakeLParam(int low, int high) {
    return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(low))) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16));
}

void Place(HWND window) {
    if (IsTopLevel(window)) detail::Backend().ApplyPlacement(*window);
}

// Windows sends WM_DESTROY to a window before its children.
void SendDestroyTree(HWND window) {
    SendMessage(window, WM_DESTROY, 0, 0);
    // A WM_DESTROY handler may destroy children itself, so the list is copied and each child is
    // checked before its turn.
    const std::vector<HWND> children = window->children;
    for (HWND child : children)
        if (detail::IsLive(child)) SendDestroyTree(child);
}

// Frees children before their parent and does not touch the parent's list of children, which is
// being walked one level up. DestroyWindow therefore takes the root of the tree out of its
// parent's list itself.
void FreeTree(HWND window) {
    Table& t = TheTable();
    for (HWND child : window->children) FreeTree(child);
    // Everything that refers to the window by its handle is dropped before the object is deleted.
    // Focus and activation are cleared without messages.
    detail::KillWindowTimers(window);
    detail::DropWindowMessages(window);
    std::erase_if(t.hotKeys, [window](const HotKey& h) { return h.window == window; });
    if (t.focus == window) t.focus = nullptr;
    if (t.active == window) t.active = nullptr;
    if (IsTopLevel(window)) detail::Backend().DestroyNative(*window);
    {
        std::lock_guard lock(t.liveMutex);
        t.live.erase(window);
    }
    delete window;
}

// The deepest visible child of `top` under the point (client coordinates of `top`).
HWND WindowAt(HWND top, int x, int y, int* localX, int* localY) {
    HWND target = top;
    bool descended = true;
    while (descended) {
        descended = false;
        for (HWND child : target->children) {
            // A hidden child hides its whole subtree from the pointer.
            if (!child->visible) continue;
            if (x >= child->x && y >= child->y && x < child->x + child->width && y < child->y + child->height) {
                x -= child->x;
                y -= child->y;
                target = child;
                descended = true;
                break;
            }
        }
    }
    *localX = x;
    *localY = y;
    return target;
}

}  // namespace

HWND HwndNoTopmost() {
    // Only the address counts. The marker is not in the live table, so calls that check IsLive
    // refuse it as a window.
    static WindowObject marker;
    return &marker;
}

void SelectWindowBackend(WindowBackendKind kind) {
    Table& t = TheTable();
    // Windows already created keep the native pointer of the old back end, which goes away here,
    // so the choice belongs before the first window.
    t.backend.reset(kind == WindowBackendKind::Sdl ? detail::CreateSdlBackend() : detail::CreateNullBackend());
    t.backendKind = kind;
}

WindowBackendKind CurrentWindowBackend() {
    // Makes the choice now if none was made; backendKind means nothing before that.
    detail::Backend();
    return TheTable().backendKind;
}

bool RegisterClass(const WNDCLASS& windowClass) {
    if (windowClass.className.empty() || FindClass(windowClass.className)) return false;
    TheTable().classes.push_back(windowClass);
    return true;
}

bool UnregisterClass(std::string_view className) {
    Table& t = TheTable();
    {
        std::lock_guard lock(t.liveMutex);
        for (HWND w : t.live)
            if (w->className == className) return false;  // still in use, as on Windows
    }
    return std::erase_if(t.classes, [className](const WNDCLASS& c) { return c.className == className; }) > 0;
}

HWND CreateWindow(std::string_view className, std::string_view title, uint32_t style, int x, int y, int width,
                  int height, HWND parent, void* createParam) {
    const WNDCLASS* cls = FindClass(className);
    if (!cls) return nullptr;
    if (parent && !detail::IsLive(parent)) return nullptr;
    auto* window = new WindowObject;
    window->className = std::string(className);
    window->title = std::string(title);
    window->style = style;
    window->x = x;
    window->y = y;
    window->width = std::max(width, 0);
    window->height = std::max(height, 0);
    window->parent = parent;
    // The procedure is copied from the class, so the window does not need the class entry
    // afterwards.
    window->proc = cls->lpfnWndProc;
    window->visible = (style & WS_VISIBLE) != 0;
    // The native window comes first, while neither the table nor the parent knows the object, so a
    // failure has only the object to delete.
    if (!parent && !detail::Backend().CreateNative(*window)) {
        delete window;
        return nullptr;
    }
    // The window is linked to its parent and made live before WM_CREATE, because the handler may
    // already use its handle and calls such as SetWindowPos refuse one that is not live.
    if (parent) parent->children.push_back(window);
    {
        Table& t = TheTable();
        std::lock_guard lock(t.liveMutex);
        t.live.insert(window);
    }
    // A handler refuses creation with -1. The window is complete by then, so it goes the ordinary
    // way and gets WM_DESTROY as well.
    if (SendMessage(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(createParam)) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    Place(window);
    return window;
}

bool DestroyWindow(HWND window) {
    if (!detail::IsLive(window)) return false;
    // Every handler in the tree runs before anything is freed, so a parent and its children can
    // still reach each other during WM_DESTROY.
    SendDestroyTree(window);
    if (!detail::IsLive(window)) return true;  // a handler destroyed it already
    if (HWND parent = window->parent) std::erase(parent->children, window);
    FreeTree(window);
    return true;
}

bool IsWindow(HWND window) { return detail::IsLive(window); }

HWND GetParent(HWND window) { return detail::IsLive(window) ? window->parent : nullptr; }

bool SetWindowText(HWND window, std::string_view title) {
    if (!detail::IsLive(window)) return false;
    window->title = std::string(title);
    if (IsTopLevel(window)) detail::Backend().SetTitle(*window);
    return true;
}

std::string GetWindowText(HWND window) { return detail::IsLive(window) ? window->title : std::string(); }

uint32_t GetWindowLong(HWND window, int index) {
    return detail::IsLive(window) && index == GWL_STYLE ? window->style : 0;
}

uint32_t SetWindowLong(HWND window, int index, uint32_t value) {
    if (!detail::IsLive(window) || index != GWL_STYLE) return 0;
    const uint32_t old = window->style;
    window->style = value;
    // Visibility follows the style bit, as ShowWindow keeps the bit in step with `visible`. A
    // style written without WS_VISIBLE hides the window.
    window->visible = (value & WS_VISIBLE) != 0;
    Place(window);
    return old;
}

// The insert-after window is ignored: no Z order is kept, and siblings stay in the order of their
// creation. No size or move message is sent.
bool SetWindowPos(HWND window, HWND, int x, int y, int width, int height, uint32_t flags) {
    if (!detail::IsLive(window)) return false;
    if (!(flags & SWP_NOMOVE)) {
        window->x = x;
        window->y = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        window->width = std::max(width, 0);
        window->height = std::max(height, 0);
    }
    Place(window);
    return true;
}

bool GetClientRect(HWND window, RECT* rect) {
    if (!detail::IsLive(window) || !rect) return false;
    *rect = RECT{0, 0, window->width, window->height};
    return true;
}

bool ShowWindow(HWND window, int command) {
    if (!detail::IsLive(window)) return false;
    // The result is the earlier visibility, not success: showing a hidden window returns false.
    const bool was = window->visible;
    window->visible = command != SW_HIDE;
    if (window->visible) window->style |= WS_VISIBLE;
    else window->style &= ~WS_VISIBLE;
    Place(window);
    return was;
}

bool UpdateWindow(HWND window) { return detail::IsLive(window); }

bool AdjustWindowRect(RECT* rect, uint32_t, bool) { return rect != nullptr; }

HWND GetTopLevel(HWND window) {
    if (!detail::IsLive(window)) return nullptr;
    while (window->parent) window = window->parent;
    return window;
}

HWND SetActiveWindow(HWND window) {
    Table& t = TheTable();
    // Activation belongs to top-level windows, so a child stands for its top window. Null
    // deactivates.
    HWND top = window ? GetTopLevel(window) : nullptr;
    if (window && !top) return nullptr;
    HWND previous = t.active;
    if (previous == top) return previous;
    // Set before the messages, so a handler that calls GetActiveWindow sees the new state, and one
    // that activates the same window again ends at the test above.
    t.active = top;
    if (previous) SendMessage(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
    if (top) SendMessage(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
    return previous;
}

HWND GetActiveWindow() { return TheTable().active; }

HWND SetFocus(HWND window) {
    Table& t = TheTable();
    if (window && !detail::IsLive(window)) return nullptr;
    HWND previous = t.focus;
    if (previous == window) return previous;
    // The top window is activated before the focus moves, so WM_ACTIVATE comes ahead of the focus
    // messages. Its handler may set a focus of its own, which the next line replaces.
    if (window && GetTopLevel(window) != t.active) SetActiveWindow(window);
    t.focus = window;
    // The activation handlers may have destroyed the window that had the focus, so it is checked
    // again.
    if (previous && detail::IsLive(previous)) SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // A handler may move the focus on (the main window hands it to its render child).
    if (window && t.focus == window) SendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus() { return TheTable().focus; }

bool GetCursorPos(POINT* point) {
    if (!point) return false;
    *point = TheTable().cursor;
    return true;
}

bool SetCursorPos(int x, int y) {
    // Moves only the remembered position: the native pointer stays where it is, no message is
    // posted, and the next mouse event overwrites this.
    TheTable().cursor = POINT{x, y};
    return true;
}

bool ScreenToClient(HWND window, POINT* point) {
    if (!detail::IsLive(window) || !point) return false;
    // Each window's position is relative to its parent, so the offsets are taken off all the way
    // up. With the top window at (0, 0) and a child at (100, 50), screen point (110, 60) becomes
    // (10, 10).
    for (HWND w = window; w; w = w->parent) {
        point->x -= w->x;
        point->y -= w->y;
    }
    return true;
}

bool RegisterHotKey(HWND window, int id, uint32_t modifiers, uint32_t virtualKey) {
    Table& t = TheTable();
    // An id is unique within its window, a key combination among all windows. KeyFromBackend stops
    // at the first match, so a second owner of a combination would never hear of it.
    for (const HotKey& h : t.hotKeys)
        if ((h.window == window && h.id == id) || (h.modifiers == modifiers && h.virtualKey == virtualKey)) return false;
    t.hotKeys.push_back(HotKey{window, id, modifiers, virtualKey});
    return true;
}

bool UnregisterHotKey(HWND window, int id) {
    return std::erase_if(TheTable().hotKeys, [&](const HotKey& h) { return h.window == window && h.id == id; }) > 0;
}

HCURSOR LoadArrowCursor() {
    static const char arrow = 0;
    return &arrow;
}

bool IsSystemCursorShown() { return TheTable().cursorShown; }

LRESULT DefWindowProc(HWND window, uint32_t message, WPARAM, LPARAM) {
    switch (message) {
    case WM_CLOSE:
        // A window procedure that wants to stay open must handle WM_CLOSE itself and not pass it
        // on.
        DestroyWindow(window);
        return 0;
    case WM_SETCURSOR:
        detail::NoteDefaultCursor();
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    default:
        return 0;
    }
}

void* GetNativeWindow(HWND window) {
    HWND top = GetTopLevel(window);
    return top ? top->native : nullptr;
}

bool GetSurfaceViewport(HWND window, RECT* pixels) {
    HWND top = GetTopLevel(window);
    return top && pixels && detail::Backend().SurfaceViewport(*top, pixels);
}

namespace detail {

WindowBackend& Backend() {
    Table& t = TheTable();
    // The environment is read at the first use, unless SelectWindowBackend was called before. An
    // unset variable gives SDL.
    if (!t.backend) {
        const char* video = std::getenv("LUMEN_VIDEO");
        SelectWindowBackend(video && std::string_view(video) == "null" ? WindowBackendKind::Null
                                                                       : WindowBackendKind::Sdl);
    }
    return *t.backend;
}

bool IsLive(HWND window) {
    if (!window) return false;
    Table& t = TheTable();
    std::lock_guard lock(t.liveMutex);
    // The pointer is looked up and not followed, so a handle may be asked about after its window
    // was freed.
    return t.live.count(window) != 0;
}

// Returns a copy, so the caller can walk it without the lock while handlers create or destroy
// windows. The order is that of the addresses in the set, not of creation.
std::vector<HWND> TopLevelWindows() {
    Table& t = TheTable();
    std::lock_guard lock(t.liveMutex);
    std::vector<HWND> tops;
    for (HWND w : t.live)
        if (!w->parent) tops.push_back(w);
    return tops;
}

void SetCursorScreenPos(int x, int y) { TheTable().cursor = POINT{x, y}; }

void ActivateFromBackend(HWND topWindow, bool active) {
    if (!IsLive(topWindow)) return;
    Table& t = TheTable();
    if (active) {
        SetActiveWindow(topWindow);
        // A focus already inside this window is kept, including one set by a WM_ACTIVATE handler a
        // moment ago; otherwise the top window takes it.
        if (!t.focus || GetTopLevel(t.focus) != topWindow) SetFocus(topWindow);
    } else if (t.active == topWindow) {
        // The focus goes while the window still counts as active, so WM_KILLFOCUS arrives before
        // the WM_ACTIVATE. A loss reported for a window that is no longer the active one is
        // ignored.
        SetFocus(nullptr);
        t.active = nullptr;
        SendMessage(topWindow, WM_ACTIVATE, WA_INACTIVE, 0);
    }
}

void KeyFromBackend(uint8_t scanCode, uint8_t virtualKey, bool down, bool repeat, uint32_t modifiers) {
    Table& t = TheTable();
    // Auto-repeat does not fire a hot key again. The modifiers must match exactly, so Ctrl+Shift
    // with a key does not fire a hot key registered for Ctrl alone.
    if (down && !repeat) {
        for (const HotKey& h : t.hotKeys) {
            if (h.virtualKey == virtualKey && h.modifiers == modifiers) {
                PostMessage(h.window, WM_HOTKEY, static_cast<WPARAM>(h.id), MakeLParam(static_cast<int>(modifiers), virtualKey));
                return;
            }
        }
    }
    HWND target = t.focus;
    if (!target || virtualKey == 0) return;
    const bool alt = (modifiers & MOD_ALT) != 0;
    // Packs lParam as Windows does: repeat count 1, scan code from bit 16, extended flag at bit
    // 24, Alt at 29, previous state at 30, release at 31. The left arrow, scan code 0xCB here,
    // gives 0x014B0001 when pressed and 0xC14B0001 when released.
    uint32_t bits = 1u | (static_cast<uint32_t>(scanCode & 0x7F) << 16);
    if (scanCode & 0x80) bits |= 1u << 24;
    if (alt) bits |= 1u << 29;
    if (down && repeat) bits |= 1u << 30;
    if (!down) bits |= (1u << 30) | (1u << 31);
    const uint32_t message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    PostMessage(target, message, virtualKey, static_cast<LPARAM>(bits));
    // The characters that come from keys rather than from text input.
    if (down && !alt && (virtualKey == 0x08 || virtualKey == 0x09 || virtualKey == 0x0D || virtualKey == 0x1B))
        PostMessage(target, WM_CHAR, virtualKey, static_cast<LPARAM>(bits));
}

void TextFromBackend(const std::string& gbkBytes) {
    HWND target = TheTable().focus;
    if (!target) return;
    // A window of the game's code page gets a double-byte character as two WM_CHAR bytes.
    for (unsigned char c : gbkBytes) PostMessage(target, WM_CHAR, c, 1);
}

void MouseFromBackend(uint32_t message, int x, int y, int wheelDelta) {
    Table& t = TheTable();
    // The button state changes before the message is built, so a press carries its own button in
    // wParam and a release no longer does.
    switch (message) {
    case WM_LBUTTONDOWN: t.mouseButtons |= MK_LBUTTON; break;
    case WM_LBUTTONUP: t.mouseButtons &= ~MK_LBUTTON; break;
    case WM_RBUTTONDOWN: t.mouseButtons |= MK_RBUTTON; break;
    case WM_RBUTTONUP: t.mouseButtons &= ~MK_RBUTTON; break;
    case WM_MBUTTONDOWN: t.mouseButtons |= MK_MBUTTON; break;
    case WM_MBUTTONUP: t.mouseButtons &= ~MK_MBUTTON; break;
    default: break;
    }
    // Set before any message goes out, so handlers reading GetCursorPos get the position of this
    // event.
    t.cursor = POINT{x, y};
    // The pointer goes to the active window; with none active, the first in the table takes it,
    // and with no windows the event ends here.
    HWND top = t.active;
    if (!top) {
        const auto tops = TopLevelWindows();
        if (tops.empty()) return;
        top = tops.front();
    }
    int localX = 0, localY = 0;
    HWND target = WindowAt(top, x - top->x, y - top->y, &localX, &localY);
    if (message == WM_MOUSEMOVE) SendSetCursor(target);
    if (message == WM_MOUSEWHEEL) {
        // The delta travels as a signed 16-bit value in the high word: -120 becomes 0xFF88 there,
        // above the button bits.
        const WPARAM wParam = t.mouseButtons | (static_cast<WPARAM>(static_cast<uint16_t>(wheelDelta)) << 16);
        PostMessage(target, message, wParam, MakeLParam(x, y));  // wheel positions are screen ones
        return;
    }
    PostMessage(target, message, t.mouseButtons, MakeLParam(localX, localY));
}

void SendSetCursor(HWND window) {
    Table& t = TheTable();
    // The flag is cleared, the message is sent and answered at once, and the flag then tells
    // whether the handler passed it to DefWindowProc. The back end is called only when the outcome
    // differs from what is shown now.
    t.defaultCursor = false;
    SendMessage(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MakeLParam(HTCLIENT, WM_MOUSEMOVE));
    if (t.cursorShown != t.defaultCursor) {
        t.cursorShown = t.defaultCursor;
        Backend().ShowSystemCursor(t.cursorShown);
    }
}

void NoteDefaultCursor() { TheTable().defaultCursor = true; }

}  // namespace detail
}  // namespace plat
