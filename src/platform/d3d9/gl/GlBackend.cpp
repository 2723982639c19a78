/*
 * Opens a GL 2.1 context on an SDL window and uses it to clear, copy, present and read back
 * Direct3D 9 surfaces. Draws may be held in a batch, so each of these operations flushes it before
 * touching a framebuffer, while Reset and destruction drop it. Surfaces reach GL through Target(),
 * which supplies the framebuffer to bind. m_boundFramebuffer mirrors the GL binding and is zeroed
 * where a function leaves framebuffer 0 bound. Init must succeed before the others issue GL calls,
 * since it fills the function table m_gl.
 */
#include "platform/d3d9/gl/GlBackend.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "platform/core/LogSink.h"
#include "platform/d3d9/gl/LeakScope.h"

namespace plat {

D3DCAPS9 GlCaps() {
    // What every GL 2.1 compatibility context of the machines we run on offers: the null
    // device's capabilities with the four texture units fixed-function GL guarantees.
    D3DCAPS9 caps = DefaultNullCaps();
    caps.MaxSimultaneousTextures = caps.MaxTextureBlendStages = 4;
    return caps;
}

std::unique_ptr<CDeviceBackend> CreateGlBackend() { return std::make_unique<gl::CGlBackend>(); }

namespace gl {

std::atomic<bool> g_countFragments{false};
std::atomic<uint64_t> g_fragmentsOfLastFrame{0};

}  // namespace gl

void CountGlFragments(bool on) { gl::g_countFragments = on; }

uint64_t GlFragmentsOfLastFrame() { return gl::g_fragmentsOfLastFrame; }

namespace gl {

// Shared with the textures and targets, so the list stays valid for a resource that outlives the
// back end.
CGlBackend::CGlBackend() : m_garbage(std::make_shared<Garbage>()) {}

CGlBackend::~CGlBackend() {
    DiscardBatch();
    if (m_context) {
        DriverAllocations driver;
        // GL names can only be deleted with their context current, so this comes before the
        // deletions and the context goes last.
        SDL_GL_MakeCurrent(m_window, m_context);
        CollectGarbage();
        if (m_white)
            m_gl.DeleteTextures(1, &m_white);
        if (m_fragmentQuery)
            m_gl.DeleteQueries(1, &m_fragmentQuery);
        SDL_GL_DeleteContext(m_context);
    }
}

HRESULT CGlBackend::Init(void* window, const D3DPRESENT_PARAMETERS& params) {
    m_window = static_cast<SDL_Window*>(window);
    if (!m_window) {
        PLAT_LOG(LOG_ERROR, "CGlBackend::Init", "no window for the GL device");
        return D3DERR_NOTAVAILABLE;
    }
    DriverAllocations driver;
    // SDL reads these attributes when it creates the context, so setting them later would have no
    // effect on it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        PLAT_LOG(LOG_ERROR, "CGlBackend::Init", std::string("GL context: ") + SDL_GetError());
        return D3DERR_NOTAVAILABLE;
    }
    if (!LoadApi(m_gl)) {
        PLAT_LOG(LOG_ERROR, "CGlBackend::Init", "GL entry points missing");
        return D3DERR_NOTAVAILABLE;
    }
    SDL_GL_SetSwapInterval(params.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    // A zero back buffer size means the window's size, raised to at least 1 so that neither
    // dimension is ever zero.
    m_width = params.BackBufferWidth ? params.BackBufferWidth : uint32_t(std::max(w, 1));
    m_height = params.BackBufferHeight ? params.BackBufferHeight : uint32_t(std::max(h, 1));
    m_gl.FrontFace(GL_CCW);
    return D3D_OK;
}

HRESULT CGlBackend::Reset(const D3DPRESENT_PARAMETERS& params) {
    DiscardBatch();
    // Unless both dimensions are given, the previous size stays in force.
    if (params.BackBufferWidth && params.BackBufferHeight) {
        m_width = params.BackBufferWidth;
        m_height = params.BackBufferHeight;
    }
    return D3D_OK;
}

void CGlBackend::DisplaySize(uint32_t& width, uint32_t& height) const {
    width = m_width;
    height = m_height;
}

void CGlBackend::Clear(const DeviceState& state, uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR color,
                       float z, uint32_t stencil) {
    DriverAllocations driver;
    // Held draws were issued before this clear and must land first, or they would appear on top of
    // it.
    FlushBatch();
    CollectGarbage();
    BindTarget(state);
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        mask |= GL_COLOR_BUFFER_BIT;
        // glClear obeys the colour and depth write masks, whereas a Direct3D clear ignores them,
        // so each mask is opened first.
        m_gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // D3DCOLOR is packed as ARGB: 0x80FF0000 gives red 1.0, green and blue 0, and alpha
        // 128/255, about 0.5.
        m_gl.ClearColor(float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                        float(color & 0xFF) / 255.0f, float(color >> 24) / 255.0f);
    }
    if ((flags & D3DCLEAR_ZBUFFER) && state.depthStencil) {
        mask |= GL_DEPTH_BUFFER_BIT;
        m_gl.DepthMask(GL_TRUE);
        m_gl.ClearDepth(z);
    }
    if ((flags & D3DCLEAR_STENCIL) && state.depthStencil) {
        mask |= GL_STENCIL_BUFFER_BIT;
        m_gl.ClearStencil(GLint(stencil));
    }
    if (!mask)
        return;
    // Clears stay inside the viewport, as on Direct3D 9.
    const D3DVIEWPORT9& vp = state.viewport;
    // glClear ignores the viewport but obeys the scissor box, so the box stands in for it.
    m_gl.Enable(GL_SCISSOR_TEST);
    if (count == 0) {
        m_gl.Scissor(GLint(vp.X), GLint(vp.Y), GLsizei(vp.Width), GLsizei(vp.Height));
        m_gl.Clear(mask);
    }
    for (uint32_t i = 0; i < count; ++i) {
        // Cuts the rectangle to the viewport: (600,400)-(700,500) in a 640x480 viewport at the
        // origin leaves 40x80 at (600,400). Without overlap the size would be zero or negative,
        // and it is skipped. No y flip is needed, as row 0 is the top.
        int32_t x0 = std::max<int32_t>(rects[i].x1, int32_t(vp.X)), y0 = std::max<int32_t>(rects[i].y1, int32_t(vp.Y));
        int32_t x1 = std::min<int32_t>(rects[i].x2, int32_t(vp.X + vp.Width));
        int32_t y1 = std::min<int32_t>(rects[i].y2, int32_t(vp.Y + vp.Height));
        if (x1 <= x0 || y1 <= y0)
            continue;
        m_gl.Scissor(x0, y0, x1 - x0, y1 - y0);
        m_gl.Clear(mask);
    }
    m_gl.Disable(GL_SCISSOR_TEST);
}

HRESULT CGlBackend::Present(CD3DSurface& backBuffer, CD3DSurface& front) {
    DriverAllocations driver;
    FlushBatch();
    CollectGarbage();
    ReturnHandedBytes();
    // Called for its effect alone: front needs a target of its own before the swap below hands it
    // to the back buffer.
    Target(front);
    GlTarget& source = Target(backBuffer);
    GLint w = GLint(backBuffer.Width()), h = GLint(backBuffer.Height());
    // The scissor test would also cut the blit and the clearing of the bars.
    m_gl.Disable(GL_SCISSOR_TEST);
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, source.framebuffer);
    // Into the window, scaled to fit with bars on the sides as the window stand-in lays out its
    // surface; our row 0 is the top, the window's is the bottom.
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(m_window, &dw, &dh);
    // The smaller ratio fits both ways: 640x480 in a 1920x1080 window gives min(3, 2.25) = 2.25,
    // so 1440x1080 with bars 240 wide left and right.
    double scale = std::min(double(dw) / w, double(dh) / h);
    int fw = int(w * scale + 0.5), fh = int(h * scale + 0.5);
    int fx = (dw - fw) / 2, fy = (dh - fh) / 2;
    m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (fw != dw || fh != dh) {
        m_gl.ClearColor(0, 0, 0, 1);
        m_gl.Clear(GL_COLOR_BUFFER_BIT);
    }
    // The destination's y values run from high to low, which turns the picture over for the
    // window.
    m_gl.BlitFramebuffer(0, 0, w, h, fx, fy + fh, fx + fw, fy, GL_COLOR_BUFFER_BIT,
                         fw == w && fh == h ? GL_NEAREST : GL_LINEAR);
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    m_boundFramebuffer = 0;
    // The presented frame becomes the front buffer by trading targets, not by a copy: a
    // discarded back buffer's content is undefined after a present, and most frames' front
    // buffer is never read. The device makes both surfaces together, of one size.
    std::swap(backBuffer.m_backend, front.m_backend);
    SDL_GL_SwapWindow(m_window);
    g_fragmentsOfLastFrame = m_frameFragments;
    m_frameFragments = 0;
    return D3D_OK;
}

void CGlBackend::StretchRect(CD3DSurface& source, const RECT& sr, CD3DSurface& dest, const RECT& dr, bool linear) {
    DriverAllocations driver;
    FlushBatch();
    CollectGarbage();
    GlTarget& from = Target(source);
    GlTarget& to = Target(dest);
    m_gl.Disable(GL_SCISSOR_TEST);
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, from.framebuffer);
    m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, to.framebuffer);
    // Both surfaces keep row 0 at the top, so unlike in Present the rectangles pass through
    // without a flip.
    m_gl.BlitFramebuffer(sr.left, sr.top, sr.right, sr.bottom, dr.left, dr.top, dr.right, dr.bottom,
                         GL_COLOR_BUFFER_BIT, linear ? GL_LINEAR : GL_NEAREST);
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    m_boundFramebuffer = 0;
}

void CGlBackend::ReadBack(CD3DSurface& target) {
    DriverAllocations driver;
    FlushBatch();
    // A surface never drawn into keeps the bytes it has.
    if (!target.m_backend)
        return;
    GlTarget& t = Target(target);
    if (!t.framebuffer)
        return;
    uint32_t w = target.Width(), h = target.Height();
    std::vector<uint8_t> bgra(size_t(w) * h * 4);
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer);
    m_gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    m_gl.ReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    m_boundFramebuffer = 0;
    // A format with no per-pixel size can't be written pixel by pixel, so the surface's bytes stay
    // as they were.
    uint32_t bpp = BytesPerPixel(target.Format());
    if (bpp == 0)
        return;
    for (uint32_t y = 0; y < h; ++y) {
        // Rows are stepped by the surface's own pitch, which may exceed width times bpp, while the
        // GL copy is tightly packed.
        uint8_t* row = target.Bytes().data() + size_t(y) * target.Pitch();
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* p = &bgra[(size_t(y) * w + x) * 4];
            // Bytes arrive as B, G, R, A, so 00 00 FF 80 becomes 0x80FF0000, which WritePixelArgb
            // converts to the surface's format.
            uint32_t argb = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
            WritePixelArgb(target.Format(), row + size_t(x) * bpp, argb);
        }
    }
    target.Touch();
}

}  // namespace gl
}  // namespace plat
