#include "platform/d3d9/DeviceState.h"

namespace plat {

namespace {

class CUnavailableBackend : public CDeviceBackend {
public:
    bool IsNull() const override { return false; }
    HRESULT Init(void*, const D3DPRESENT_PARAMETERS&) override { return D3DERR_NOTAVAILABLE; }
    void Clear(const DeviceState&, uint32_t, const D3DRECT*, uint32_t, D3DCOLOR, float, uint32_t) override {}
    void Draw(const DeviceState&, const DrawCall&) override {}
    HRESULT Present(CD3DSurface&, CD3DSurface&) override { return D3DERR_NOTAVAILABLE; }
    HRESULT Reset(const D3DPRESENT_PARAMETERS&) override { return D3DERR_NOTAVAILABLE; }
    void StretchRect(CD3DSurface&, const RECT&, CD3DSurface&, const RECT&, bool) override {}
    void ReadBack(CD3DSurface&) override {}
    void DisplaySize(uint32_t& w, uint32_t& h) const override { w = h = 0; }
};

}  // namespace

std::unique_ptr<CDeviceBackend> CreateGlBackend() { return std::make_unique<CUnavailableBackend>(); }
D3DCAPS9 GlCaps() { return DefaultNullCaps(); }

}  // namespace plat
