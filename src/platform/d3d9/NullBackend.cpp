// The null back end: keeps every pixel a clear or copy writes, draws nothing.
#include "platform/d3d9/DeviceState.h"

namespace plat {

namespace {

class CNullBackend : public CDeviceBackend {
public:
    bool IsNull() const override { return true; }

    HRESULT Init(void*, const D3DPRESENT_PARAMETERS& params) override {
        m_width = params.BackBufferWidth ? params.BackBufferWidth : 800;
        m_height = params.BackBufferHeight ? params.BackBufferHeight : 600;
        return D3D_OK;
    }

    void Clear(const DeviceState& state, uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR color, float,
               uint32_t) override {
        if (!(flags & D3DCLEAR_TARGET) || !state.renderTarget)
            return;
        const D3DVIEWPORT9& vp = state.viewport;
        RECT area{int32_t(vp.X), int32_t(vp.Y), int32_t(vp.X + vp.Width), int32_t(vp.Y + vp.Height)};
        if (count == 0) {
            FillSurfaceRect(*state.renderTarget, area, color);
            return;
        }
        for (uint32_t i = 0; i < count; ++i) {
            RECT r{std::max(area.left, rects[i].x1), std::max(area.top, rects[i].y1),
                   std::min(area.right, rects[i].x2), std::min(area.bottom, rects[i].y2)};
            FillSurfaceRect(*state.renderTarget, r, color);
        }
    }

    void Draw(const DeviceState&, const DrawCall&) override {}

    HRESULT Present(CD3DSurface& backBuffer, CD3DSurface& front) override {
        RECT r{0, 0, int32_t(backBuffer.Width()), int32_t(backBuffer.Height())};
        StretchSurface(backBuffer, r, front, r);
        return D3D_OK;
    }

    HRESULT Reset(const D3DPRESENT_PARAMETERS& params) override {
        if (params.BackBufferWidth && params.BackBufferHeight) {
            m_width = params.BackBufferWidth;
            m_height = params.BackBufferHeight;
        }
        return D3D_OK;
    }

    void StretchRect(CD3DSurface& source, const RECT& sr, CD3DSurface& dest, const RECT& dr, bool) override {
        StretchSurface(source, sr, dest, dr);
    }

    void ReadBack(CD3DSurface&) override {}

    void DisplaySize(uint32_t& width, uint32_t& height) const override {
        width = m_width;
        height = m_height;
    }

private:
    uint32_t m_width = 800;
    uint32_t m_height = 600;
};

}  // namespace

std::unique_ptr<CDeviceBackend> CreateNullBackend() { return std::make_unique<CNullBackend>(); }

}  // namespace plat
