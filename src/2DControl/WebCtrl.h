// The host object of a browser window: it hears which pages loaded and keeps the address of the
// last completed top-level page. Owners that react to pages derive from it.
#pragma once

#include <string>

#include "platform/web/WebWindow.h"

namespace Ctl2D {

class CWebCtrl : public plat::IWebHost {
public:
    static constexpr size_t kLocationSize = 2048;

    void OnPageLoaded(const std::string& url) override { PageLoaded(url); }
    void OnDocumentComplete(const std::string& location) override;

    void SetWindow(plat::CWebWindow* window) { m_pWindow = window; }
    plat::CWebWindow* GetWindow() const { return m_pWindow; }
    const std::string& GetLocationURL() const { return m_strLocation; }

protected:
    virtual void PageLoaded(const std::string&) {}
    virtual void DocumentComplete() {}

private:
    plat::CWebWindow* m_pWindow = nullptr;
    std::string m_strLocation;
};

// Browser windows are closed through here, which also forgets the handle.
class CWebCtrlWindow {
public:
    // Closes the window and its host object and clears `window`.
    static void Close(plat::CWebWindow*& window);
};

}  // namespace Ctl2D
