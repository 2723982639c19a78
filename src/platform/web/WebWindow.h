// The browser window stand-in. There is no embeddable browser here: a window keeps its address,
// place and visibility (the game draws a placeholder where it sits) and opens http and https
// pages in the desktop browser. Nothing else is ever opened. The host hears of each page as the
// embedded browser would report it: the page's address, then the top-level completion.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/win32/Window.h"

namespace plat {

// What a browser window tells its host object.
class IWebHost {
public:
    virtual ~IWebHost() = default;
    // A document finished loading (one per frame document, the top-level one last).
    virtual void OnPageLoaded(const std::string& url) = 0;
    // The top-level document finished loading; the window's address is now `location`.
    virtual void OnDocumentComplete(const std::string& location) = 0;
};

// Starts the desktop browser on a checked web address; true when it started. Tests put their
// own in place; an empty one restores the desktop browser.
using WebLauncher = std::function<bool(const std::string& url)>;
void SetWebLauncher(WebLauncher launcher);

// The longest address a window takes: with its terminator it fills a 2048-byte address buffer.
constexpr size_t kMaxWebAddress = 2047;

class CWebWindow {
public:
    // A window at `rect` (screen pixels) that shows `address`; empty shows a blank page. Null for
    // any address that is not http or https, or that is too long.
    static CWebWindow* Create(const RECT& rect, std::string_view address, std::string_view postData, IWebHost* host);
    ~CWebWindow() = default;
    CWebWindow(const CWebWindow&) = delete;
    CWebWindow& operator=(const CWebWindow&) = delete;

    // Opens the page in the desktop browser and reports it to the host; false (and nothing
    // changes) for an address that is not http or https.
    bool Navigate(std::string_view address, std::string_view postData = {});
    void SetPos(int32_t x, int32_t y, int32_t width, int32_t height);
    void Show(bool visible) { m_bVisible = visible; }
    bool IsVisible() const { return m_bVisible; }
    RECT GetRect() const { return m_rect; }
    const std::string& GetLocationURL() const { return m_strAddress; }
    IWebHost* GetHost() const { return m_pHost; }

private:
    CWebWindow(const RECT& rect, IWebHost* host) : m_rect(rect), m_pHost(host) {}

    RECT m_rect;
    bool m_bVisible = true;
    std::string m_strAddress;
    IWebHost* m_pHost;
};

// An address fit for the desktop browser: http or https, no blanks or control characters.
bool IsOpenableWebAddress(std::string_view address);

// The game window's rectangle on the screen, which browser windows are placed against. The
// window layer keeps it; it sits at the origin until moved.
RECT GetGameWindowScreenRect();
void SetGameWindowScreenRect(const RECT& rect);

}  // namespace plat
