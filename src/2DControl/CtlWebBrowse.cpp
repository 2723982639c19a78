/*
 * Keeps a separate browser window lined up with a control inside the game window. Create opens the
 * window, UpdateElement then hides, shows and moves it as the game's state and place change, and
 * Render paints a placeholder below the children. The window opened last and the last seen game
 * window place are shared by all these controls.
 */
#include "2DControl/CtlWebBrowse.h"

#include "2DControl/CtlHost.h"
#include "2DControl/WebCtrl.h"
#include "platform/web/WebWindow.h"

namespace Ctl2D {

namespace {

plat::CWebWindow* g_lastBrowser = nullptr;
// The game window's place when a browser was last placed, shared by every web control.
plat::RECT g_lastGameRect{};

}  // namespace

plat::CWebWindow* CCtlWebBrowse::GetLastBrowserWindow() { return g_lastBrowser; }

// Only a matching window is forgotten, so closing an older browser does not drop the pointer to a
// newer one.
void CCtlWebBrowse::ForgetBrowserWindow(plat::CWebWindow* window) {
    if (g_lastBrowser == window) g_lastBrowser = nullptr;
}

CCtlWebBrowse::~CCtlWebBrowse() { CWebCtrlWindow::Close(m_pWindow); }

bool CCtlWebBrowse::Create(const std::string& address, const plat::RECT* rect, CCtlBase* parent) {
    if (!m_bCreated && !CCtlStatic::Create(nullptr, rect, parent, -1)) return false;
    m_bCreated = 1;
    const plat::D3DXVECTOR2 origin = ToScreen(plat::D3DXVECTOR2(0.0f, 0.0f));
    const int32_t left = static_cast<int32_t>(origin.x);
    const int32_t top = static_cast<int32_t>(origin.y);
    const plat::RECT place{left, top, left + (m_rcDisplay.right - m_rcDisplay.left),
                           top + (m_rcDisplay.bottom - m_rcDisplay.top)};
    CWebCtrlWindow::Close(m_pWindow);
    auto* host = new CWebCtrl();
    plat::CWebWindow* window = plat::CWebWindow::Create(place, address, {}, host);
    // Without a window nothing has taken the host over, so it is deleted here.
    if (window == nullptr) {
        delete host;
        return false;
    }
    host->SetWindow(window);
    m_pWindow = window;
    g_lastBrowser = window;
    return true;
}

void CCtlWebBrowse::Show(bool visible) {
    CCtlStatic::Show(visible);
    if (m_pWindow != nullptr) m_pWindow->Show(visible);
}

void CCtlWebBrowse::UpdateElement() {
    if (m_pWindow == nullptr) return;
    const plat::D3DXVECTOR2 origin = ToScreen(plat::D3DXVECTOR2(0.0f, 0.0f));
    const plat::RECT game = plat::GetGameWindowScreenRect();
    const plat::RECT previous = g_lastGameRect;
    g_lastGameRect = game;
    const ICtlHost* host = GetCtlHost();
    const bool modal = host != nullptr && host->IsModalOpen();
    // This runs on each update and so overrides an earlier Show: the browser window stays hidden
    // while a modal screen is open, even if the control is visible.
    m_pWindow->Show(!(modal || IsDisabled() || !m_bVisible));
    // Only the game window's corner is compared. A control that moves or changes size inside a
    // resting game window needs RequestReposition to bring its browser along.
    if (game.left == previous.left && game.top == previous.top && !m_bReposition) return;
    m_bReposition = 0;
    m_pWindow->SetPos(game.left + static_cast<int32_t>(origin.x), game.top + static_cast<int32_t>(origin.y),
                      m_rcDisplay.right - m_rcDisplay.left, m_rcDisplay.bottom - m_rcDisplay.top);
}

bool CCtlWebBrowse::Render(CCtlBase* parent) {
    // The base draws children right after the own picture: hold them back until the placeholder is down.
    CCtlBase* children = m_pFirstChild;
    m_pFirstChild = nullptr;
    const bool drawn = CCtlStatic::Render(parent);
    // The children go back before the result is tested; otherwise a failed draw would leave the
    // control without them.
    m_pFirstChild = children;
    if (!drawn) return false;
    // No page can be drawn into the game: mark where the browser window stands.
    if (m_pWindow != nullptr && m_pWindow->IsVisible()) {
        const plat::RECT area{0, 0, m_rcDisplay.right - m_rcDisplay.left, m_rcDisplay.bottom - m_rcDisplay.top};
        FillRect(&area, kPlaceholderColour);
    }
    for (CCtlBase* child = m_pFirstChild; child != nullptr; child = child->GetNextSibling()) child->Render(this);
    return true;
}

}  // namespace Ctl2D
