// The render system's targets: the back-buffer texture, copies of the frame into pictures, the
// recording target of video capture and screenshots.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <strings.h>

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx/D3DX.h"
#include "system/RenderSysD3D.h"
#include "system/RuntimeLog.h"
#include "system/TextureMgr.h"

using namespace plat;

// The size is checked against the device limits before the device is asked. The texture has a
// single level and lies in the default pool, so under D3D9 rules it has to be released before the
// device can be reset.
CD3DTexture* CRenderSysD3D::CreateStandInBackbuffer(uint32_t width, uint32_t height, D3DFORMAT format) {
    if (m_caps.m_nMaxTextureWidth < width || m_caps.m_nMaxTextureHeight < height) {
        LOG_ERROR("CRenderSysD3D::CreateStandInBackbuffer", "驱动不支持创建大小超过显示分辨率的贴图");
        return nullptr;
    }
    // Without non-power-of-two support the texture may not match the screen. The picture is still
    // complete, because the viewport is fitted to the texture and the final quad stretches it with
    // coordinates from 0 to 1.
    if (!m_caps.m_bNonPow2Conditional) {
        width = PowerOfTwoBelow(width);
        height = PowerOfTwoBelow(height);
    }
    CD3DTexture* texture = nullptr;
    if (FAILED(m_pDevice->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &texture))) {
        LOG_ERROR("CRenderSysD3D::CreateStandInBackbuffer", "不能创建用于保存屏幕的贴图");
        return nullptr;
    }
    return texture;
}

// An existing texture just gains a holder. Otherwise one is created, unless copying from the back
// buffer is already known to work. On any failure the pointer stays null and frames go straight to
// the back buffer.
void CRenderSysD3D::AcquireStandInBackbuffer() {
    if (m_pBackBufferTexture) {
        ++m_nBackBufferHolders;
        return;
    }
    if (StretchCopyWorks())
        return;
    CD3DSurface* backBuffer = nullptr;
    if (FAILED(m_pDevice->GetBackBuffer(0, 0, 0, &backBuffer)))
        return;
    D3DSURFACE_DESC desc;
    backBuffer->GetDesc(&desc);
    m_presentParams.BackBufferFormat = desc.Format;
    m_pBackBufferTexture = CreateStandInBackbuffer(desc.Width, desc.Height, desc.Format);
    // The creator is not counted. Two acquires give a count of 1; the first release brings it to 0
    // and the second frees the texture.
    m_nBackBufferHolders = 0;
    // A trial run: if the back buffer can be stretched into the new texture, frames can be copied
    // directly and the texture is not needed. The finding is kept for the whole process, so later
    // calls return before creating anything.
    if (m_pBackBufferTexture && m_caps.m_bStretchRectFromTextures) {
        CD3DSurface* target = nullptr;
        m_pBackBufferTexture->GetSurfaceLevel(0, &target);
        bool copied = SUCCEEDED(m_pDevice->StretchRect(backBuffer, nullptr, target, nullptr, D3DTEXF_LINEAR));
        // GetSurfaceLevel added a reference. It must be dropped here, or the texture's memory
        // would outlive the Release below.
        target->Release();
        if (copied) {
            MarkStretchCopyWorks();
            m_pBackBufferTexture->Release();
            m_pBackBufferTexture = nullptr;
        }
    }
    backBuffer->Release();
}

// Extra holders only lower the count; the texture goes when the count is already 0. A call without
// a texture changes nothing.
void CRenderSysD3D::ReleaseStandInBackbuffer() {
    if (m_nBackBufferHolders > 0) {
        --m_nBackBufferHolders;
        return;
    }
    if (m_pBackBufferTexture)
        m_pBackBufferTexture->Release();
    m_pBackBufferTexture = nullptr;
}

// Only width and height are replaced; the viewport's origin and depth range stay as the caller
// left them.
void CRenderSysD3D::FitViewportTo(CD3DSurface* surface) {
    D3DVIEWPORT9 viewport;
    m_pDevice->GetViewport(&viewport);
    if (viewport.Width != surface->Width() || viewport.Height != surface->Height()) {
        viewport.Width = surface->Width();
        viewport.Height = surface->Height();
        m_pDevice->SetViewport(&viewport);
    }
}

void CRenderSysD3D::DrawFullTargetQuad(uint32_t width, uint32_t height) {
    // The member order has to follow the FVF below: position with rhw, then diffuse colour, then
    // one texture coordinate pair. That is 16 + 4 + 8 = 28 bytes, which is also the stride given
    // to DrawPrimitiveUP.
    struct Vertex {
        float x, y, z, rhw;
        uint32_t color;
        float u, v;
    };
    // Direct3D 9 puts pixel centres on whole coordinates, so the quad is moved by half a pixel to
    // put texels exactly on pixels. For a width of 800 it runs from -0.5 to 799.5; from 0 to 800
    // the linear filter would blur the picture.
    float w = float(width) - 0.5f, h = float(height) - 0.5f;
    const Vertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                            {w, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                            {-0.5f, h, 0, 1, 0xFFFFFFFF, 0, 1},
                            {w, h, 0, 1, 0xFFFFFFFF, 1, 1}};
    // Stage 0 and the vertex format are not put back afterwards, so whatever is drawn next must
    // set its own.
    m_pDevice->SetTexture(0, m_pBackBufferTexture);
    m_pDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
}

void CRenderSysD3D::BeginStandInRendering() {
    if (!m_pBackBufferTexture)
        return;
    CD3DSurface* surface = nullptr;
    m_pBackBufferTexture->GetSurfaceLevel(0, &surface);
    m_pDevice->SetRenderTarget(0, surface);
    FitViewportTo(surface);
    // Clears colour only. The depth buffer keeps its contents and needs a clear of its own.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // Drops only the reference taken by GetSurfaceLevel; the device holds its own on the current
    // target.
    surface->Release();
}

// Returns the target to the back buffer first and then draws the texture over all of it. The order
// matters: a texture cannot be read while it is still the render target.
void CRenderSysD3D::EndStandInRendering() {
    if (!m_pBackBufferTexture)
        return;
    CD3DSurface* backBuffer = nullptr;
    if (FAILED(m_pDevice->GetBackBuffer(0, 0, 0, &backBuffer)))
        return;
    m_pDevice->SetRenderTarget(0, backBuffer);
    FitViewportTo(backBuffer);
    // The quad lies at depth 0, the nearest value, and writing that would hide whatever is drawn
    // after it. Depth writes are then switched on whatever they were before, so a caller that
    // wants them off must say so again.
    m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    DrawFullTargetQuad(backBuffer->Width(), backBuffer->Height());
    m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    backBuffer->Release();
}

void CRenderSysD3D::CopyFrmBufToTexture(uint32_t picture) {
    CD3DTexture* texture = picture && m_pTextureMgr ? m_pTextureMgr->GetD3DTexture(picture) : nullptr;
    if (!texture)
        return;
    CD3DSurface* surface = nullptr;
    if (FAILED(texture->GetSurfaceLevel(0, &surface)))
        return;
    // With a back-buffer texture the current frame is in that texture and not yet in the back
    // buffer, so it is drawn into the picture. Otherwise the back buffer is copied directly.
    if (m_pBackBufferTexture) {
        CD3DSurface* oldTarget = nullptr;
        CD3DSurface* oldDepth = nullptr;
        m_pDevice->GetRenderTarget(0, &oldTarget);
        m_pDevice->GetDepthStencilSurface(&oldDepth);
        m_pDevice->SetRenderTarget(0, surface);
        // D3D9 wants a depth buffer at least as large as the target, and a picture may be larger
        // than the screen. Detaching it also keeps the quad from being depth-tested against the
        // scene.
        m_pDevice->SetDepthStencilSurface(nullptr);
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        DrawFullTargetQuad(surface->Width(), surface->Height());
        if (!oldTarget || FAILED(m_pDevice->SetRenderTarget(0, oldTarget)))
            LOG_ERROR("CRenderSysD3D::CopyFrmBufToTexture", "不能将渲染目标恢复为屏幕缓冲");
        if (!oldDepth || FAILED(m_pDevice->SetDepthStencilSurface(oldDepth)))
            LOG_ERROR("CRenderSysD3D::CopyFrmBufToTexture", "不能恢复Z缓冲");
        // Both getters added references, which are dropped whether or not restoring succeeded.
        if (oldTarget)
            oldTarget->Release();
        if (oldDepth)
            oldDepth->Release();
    } else {
        CD3DSurface* backBuffer = nullptr;
        if (SUCCEEDED(m_pDevice->GetBackBuffer(0, 0, 0, &backBuffer))) {
            // The linear filter lets the picture differ in size from the screen.
            m_pDevice->StretchRect(backBuffer, nullptr, surface, nullptr, D3DTEXF_LINEAR);
            backBuffer->Release();
        }
    }
    surface->Release();
}

// --- recording --------------------------------------------------------------------------------

void CRenderSysD3D::SetRecordRenderTarget() {
    // The objects are made on the first call and reused until ReleaseRecordTargets clears them.
    if (!m_pRecordTexture) {
        if (FAILED(m_pDevice->CreateTexture(800, 600, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                            &m_pRecordTexture))) {
            m_pRecordTexture = nullptr;
            LOG_ERROR("CRenderSysD3D::SetRecordRenderTarget", "不能创建用于保存屏幕的贴图");
        } else {
            m_pRecordTexture->GetSurfaceLevel(0, &m_pRecordSurface);
        }
        // A default-pool render target texture cannot be locked, so a second picture of the same
        // size and format receives the pixels for reading.
        m_hDynamicPicture = m_pTextureMgr->CreateTexture("Dynamic", 800, 600, 2, D3DFMT_A8R8G8B8);
        if (CD3DTexture* dynamic = m_pTextureMgr->GetD3DTexture(m_hDynamicPicture))
            dynamic->GetSurfaceLevel(0, &m_pDynamicSurface);
    }
    // If the recording texture could not be made, the current target stays and drawing goes on as
    // usual.
    if (m_pRecordSurface)
        m_pDevice->SetRenderTarget(0, m_pRecordSurface);
}

void CRenderSysD3D::EndRecordFrame() {
    EndScene();
    // The copy runs after EndScene, when the frame's drawing is complete, and before the target
    // changes.
    if (m_pRecordSurface && m_pDynamicSurface)
        m_pDevice->GetRenderTargetData(m_pRecordSurface, m_pDynamicSurface);
    CD3DSurface* backBuffer = nullptr;
    if (SUCCEEDED(m_pDevice->GetBackBuffer(0, 0, 0, &backBuffer))) {
        m_pDevice->SetRenderTarget(0, backBuffer);
        backBuffer->Release();
    }
    m_pDevice->BeginScene();
}

uint8_t* CRenderSysD3D::ReadRecordPixels() {
    constexpr uint32_t kRow = 800 * 4, kRows = 600;
    // The copy loop below assumes exactly 600 rows of 3200 bytes, so a surface of another size is
    // refused before it is locked.
    if (!m_pDynamicSurface || m_pDynamicSurface->Width() != 800 || m_pDynamicSurface->Height() != kRows)
        return nullptr;
    D3DLOCKED_RECT locked;
    if (FAILED(m_pDynamicSurface->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        return nullptr;
    auto* pixels = new uint8_t[size_t(kRow) * kRows];
    const auto* source = static_cast<const uint8_t*>(locked.pBits);
    // Rows are copied one at a time because the pitch may exceed 3200 bytes, and they are turned
    // upside down: source row 0 lands in row 599, at offset 1,916,800.
    for (uint32_t y = 0; y < kRows; ++y)
        std::memcpy(pixels + size_t(kRows - 1 - y) * kRow, source + size_t(y) * uint32_t(locked.Pitch), kRow);
    m_pDynamicSurface->UnlockRect();
    return pixels;
}

// Clearing each pointer makes a second call harmless and lets the next SetRecordRenderTarget build
// everything again.
void CRenderSysD3D::ReleaseRecordTargets() {
    if (m_pRecordSurface)
        m_pRecordSurface->Release();
    m_pRecordSurface = nullptr;
    if (m_pRecordTexture)
        m_pRecordTexture->Release();
    m_pRecordTexture = nullptr;
    if (m_pDynamicSurface)
        m_pDynamicSurface->Release();
    m_pDynamicSurface = nullptr;
}

// --- screenshots ------------------------------------------------------------------------------

void CRenderSysD3D::WriteScreenToFile(const char* fileName) {
    // Works from the front buffer, so it saves what is on display and not the frame being drawn.
    // Failures are thrown, and from here on the surface must be released before each throw.
    D3DDISPLAYMODE mode;
    HRESULT hr = m_pDevice->GetDisplayMode(0, &mode);
    if (FAILED(hr))
        THROW_ERROR("CRenderSysD3D::WriteScreenToFile", "Can't get display mode!\n%s", DXGetErrorString(hr));
    CD3DSurface* surface = nullptr;
    // GetFrontBufferData accepts only a system-memory A8R8G8B8 surface as large as the display
    // mode.
    hr = m_pDevice->CreateOffscreenPlainSurface(mode.Width, mode.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface);
    if (FAILED(hr))
        THROW_ERROR("CRenderSysD3D::WriteScreenToFile", "Cannot create offscreen buffer 1\n%s!", DXGetErrorString(hr));
    hr = m_pDevice->GetFrontBufferData(0, surface);
    if (FAILED(hr)) {
        surface->Release();
        THROW_ERROR("CRenderSysD3D::WriteScreenToFile", "Can't get front buffer\n%s!", DXGetErrorString(hr));
    }
    std::string name = fileName ? fileName : "";
    // The last dot decides: "shot.1.png" is a png. A dot in a folder counts too, so "a.b/shot"
    // yields "b/shot" and is refused as an unknown type.
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        surface->Release();
        THROW_ERROR("CRenderSysD3D::WriteScreenToFile", "Unable to determine image type for %s", name.c_str());
    }
    std::string extension = name.substr(dot + 1);
    D3DXIMAGE_FILEFORMAT type;
    if (strcasecmp(extension.c_str(), "bmp") == 0)
        type = D3DXIFF_BMP;
    else if (strcasecmp(extension.c_str(), "jpg") == 0)
        type = D3DXIFF_JPG;
    else if (strcasecmp(extension.c_str(), "png") == 0)
        type = D3DXIFF_PNG;
    else {
        surface->Release();
        THROW_ERROR("CRenderSysD3D::WriteScreenToFile", "Unable to save image of this type");
    }
    // The front buffer here is the window's client area already.
    RECT area{0, 0, int32_t(mode.Width), int32_t(mode.Height)};
    hr = D3DXSaveSurfaceToFileA(name.c_str(), type, surface, nullptr, &area);
    surface->Release();
    if (FAILED(hr))
        THROW_ERROR("CRenderSysD3D::WriteScreenToFile", "Can't write screen to file!\n%s", DXGetErrorString(hr));
}
