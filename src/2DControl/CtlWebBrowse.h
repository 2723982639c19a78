// A browser window kept over the control's place in the game window. Pages open in the desktop
// browser; the control shows a placeholder where the page would be.
#pragma once

#include <cstdint>
#include <string>

#include "2DControl/CtlStatic.h"

namespace plat {
class CWebWindow;
}

namespace Ctl2D {

class CCtlWebBrowse : public CCtlStatic {
public:
    static constexpr uint32_t kPlaceholderColour = 0xFF1E2A38;

    CCtlWebBrowse() = default;
    ~CCtlWebBrowse() override;

    int32_t GetType() const override { return 0; }
    void Show(bool visible) override;
    void UpdateElement() override;
    using CCtlStatic::Render;
    // The placeholder lies under the control's children, so a notice placed on it stays readable.
    bool Render(CCtlBase* parent) override;

    // The control (once) at `rect` in the parent, then its browser window over it. False when
    // either cannot be made, among others for an address that is not http or https.
    bool Create(const std::string& address, const plat::RECT* rect, CCtlBase* parent);
    void RequestReposition() { m_bReposition = 1; }
    plat::CWebWindow*& GetBrowserWindow() { return m_pWindow; }

    // The browser window created last, program-wide; states hide and show it around their dialogs.
    static plat::CWebWindow* GetLastBrowserWindow();
    static void ForgetBrowserWindow(plat::CWebWindow* window);

private:
    plat::CWebWindow* m_pWindow = nullptr;
    uint8_t m_bReposition = 1;
    uint8_t m_bCreated = 0;
};

}  // namespace Ctl2D
