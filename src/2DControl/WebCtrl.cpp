/*
 * Keeps the address of a completed page, cut to 2047 characters, before telling the derived class,
 * and closes browser windows.
 */
#include "2DControl/WebCtrl.h"

#include "2DControl/CtlWebBrowse.h"

namespace Ctl2D {

void CWebCtrl::OnDocumentComplete(const std::string& location) {
    m_strLocation = location.substr(0, kLocationSize - 1);
    DocumentComplete();
}

void CWebCtrlWindow::Close(plat::CWebWindow*& window) {
    if (window == nullptr) return;
    CCtlWebBrowse::ForgetBrowserWindow(window);
    // The host is reached through the window, so it goes first.
    delete window->GetHost();
    delete window;
    window = nullptr;
}

}  // namespace Ctl2D
