/*
 * Keeps a window's address and rectangle, and passes accepted addresses to a launcher. Create and
 * Navigate share one address check, and Navigate stores the address, launches it and then calls
 * the host. One mutex guards the launcher and the game rectangle.
 */
#include "platform/web/WebWindow.h"

#include <mutex>
#include <utility>

#include "platform/shell/Shell.h"

namespace plat {

namespace {

std::mutex g_webLock;
WebLauncher g_webLauncher;
RECT g_gameRect{0, 0, 800, 600};

// Copies the launcher and calls it after the lock is released, so a launcher may itself call
// SetWebLauncher without deadlock.
bool Launch(const std::string& url) {
    WebLauncher launcher;
    {
        std::lock_guard<std::mutex> guard(g_webLock);
        launcher = g_webLauncher;
    }
    return launcher ? launcher(url) : OpenWebPage(url);
}

}  // namespace

void SetWebLauncher(WebLauncher launcher) {
    std::lock_guard<std::mutex> guard(g_webLock);
    g_webLauncher = std::move(launcher);
}

bool IsOpenableWebAddress(std::string_view address) {
    return address.size() <= kMaxWebAddress && IsWebAddress(address);
}

CWebWindow* CWebWindow::Create(const RECT& rect, std::string_view address, std::string_view postData,
                               IWebHost* host) {
    if (!address.empty() && !IsOpenableWebAddress(address)) return nullptr;
    auto* window = new CWebWindow(rect, host);
    if (!address.empty()) window->Navigate(address, postData);
    return window;
}

bool CWebWindow::Navigate(std::string_view address, std::string_view) {
    if (!IsOpenableWebAddress(address)) return false;
    // A form body cannot be handed to the desktop browser; the page opens without it.
    m_strAddress.assign(address);
    Launch(m_strAddress);
    if (m_pHost != nullptr) {
        // Both reports come before Navigate returns, whatever the launcher answered; during Create
        // that is before the caller has the window pointer.
        m_pHost->OnPageLoaded(m_strAddress);
        m_pHost->OnDocumentComplete(m_strAddress);
    }
    return true;
}

void CWebWindow::SetPos(int32_t x, int32_t y, int32_t width, int32_t height) {
    m_rect = RECT{x, y, x + width, y + height};
}

RECT GetGameWindowScreenRect() {
    std::lock_guard<std::mutex> guard(g_webLock);
    return g_gameRect;
}

void SetGameWindowScreenRect(const RECT& rect) {
    std::lock_guard<std::mutex> guard(g_webLock);
    g_gameRect = rect;
}

}  // namespace plat
