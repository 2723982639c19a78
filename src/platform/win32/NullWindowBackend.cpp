#include "platform/win32/WindowInternal.h"

namespace plat::detail {
namespace {

// No native window: the logical surface is the window itself, one pixel per pixel.
class NullWindowBackend final : public WindowBackend {
public:
    bool CreateNative(WindowObject&) override { return true; }
    void DestroyNative(WindowObject&) override {}
    void SetTitle(WindowObject&) override {}
    void ApplyPlacement(WindowObject&) override {}
    // Its only native input is what other threads post (InputArrival.h), stamped when posted.
    void PumpEvents() override { DeliverPostedArrivals(); }
    void CollectInput() override {}
    bool SurfaceViewport(const WindowObject& window, RECT* pixels) override {
        *pixels = RECT{0, 0, window.width, window.height};
        return true;
    }
    DEVMODE DesktopMode() override { return FallbackDesktopMode(); }
    void ShowSystemCursor(bool) override {}
};

}  // namespace

WindowBackend* CreateNullBackend() { return new NullWindowBackend; }

}  // namespace plat::detail
