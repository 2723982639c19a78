// The render system: the one object through which the game talks to the graphics device. It
// creates the device, owns the buffer, state-block and texture managers, runs the frame bracket
// with lost-device recovery, translates the engine's enumerations into device states, and keeps
// the back-buffer texture, the recording target and screenshots.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9Types.h"
#include "system/RenderStateBatchMgrD3D.h"

namespace plat {
class CD3D9;
class CD3DDevice;
class CD3DTexture;
class CD3DSurface;
}  // namespace plat

class CHwBufferMgrD3D;
class CTextureMgr;
class IHwVtxBuffer;
class IHwIdxBuffer;

// These are the engine's own numbers, not the device's: D3D9 counts its address modes from 1
// (D3DTADDRESS_WRAP), so a value has to go through ToD3DTexAddress before it reaches a sampler
// state.
enum RenderTexWrap : int32_t { RTW_WRAP = 0, RTW_MIRROR = 1, RTW_CLAMP = 2 };
// Which sampler filter, and the filter itself (two tables under one name).
enum RenderFilterType : int32_t {
    // The first three pick the sampler state to change and go through ToD3DSamplerFilterState.
    // D3D9 orders its states differently (magnification before minification), so adding a fixed
    // offset to these numbers would select the wrong one.
    RFT_MINFILTER = 0,
    RFT_MAGFILTER = 1,
    RFT_MIPFILTER = 2,
    // The remaining four are the filter itself, for ToD3DFilter. They reuse numbers of the first
    // group: RFT_MINFILTER and RFT_NONE are both 0. SetSamplerFilter takes both arguments as plain
    // int32_t, so swapped arguments still compile.
    RFT_NONE = 0,
    RFT_POINT = 1,
    RFT_LINEAR = 2,
    RFT_ANISOTROPIC = 3,
};
// Values 0 to 4 sit one below D3DBLENDOP_ADD to D3DBLENDOP_MAX, which are 1 to 5. RBO_INVALID
// therefore has the number the device gives to MAX, and an engine value must not be handed over
// untranslated.
enum RenderBlendOp : int32_t { RBO_ADD = 0, RBO_SUBTRACT = 1, RBO_REVSUBTRACT = 2, RBO_MIN = 3, RBO_MAX = 4, RBO_INVALID = 5 };

// The device values behind the engine's enumerations.
uint32_t ToD3DBlend(int32_t factor);
uint32_t ToD3DCompare(int32_t func);
uint32_t ToD3DCull(int32_t mode);
uint32_t ToD3DTexAddress(int32_t wrap);
uint32_t ToD3DSamplerFilterState(int32_t which);
uint32_t ToD3DFilter(int32_t value);
uint32_t ToD3DBlendOp(int32_t op);

// The zero defaults mean "nothing supported yet". While the size limits are still 0,
// CreateStandInBackbuffer refuses every real size, because 0 < 800 already fails its check.
struct RenderCaps {
    uint32_t m_nMaxTextureWidth = 0;
    uint32_t m_nMaxTextureHeight = 0;
    uint32_t m_nMaxSimultaneousTextures = 0;
    uint32_t m_nMaxActiveLights = 0;
    uint32_t m_nMaxBlendMatrices = 0;  // never taken from the device
    // While this is 0, CreateStandInBackbuffer reduces both sides with PowerOfTwoBelow.
    uint8_t m_bNonPow2Conditional = 0;
    // Gates the trial copy in AcquireStandInBackbuffer. When it is 0 no trial is made there, and
    // the back-buffer texture stays in use.
    uint8_t m_bStretchRectFromTextures = 0;
    uint8_t m_bHwTransformAndLight = 0;
    uint8_t m_bPureDevice = 0;
};

// The light fields of a scene light node that the device light is built from.
struct RenderLight {
    uint32_t m_nKind = 1;  // 1 directional, 2 spot, other point
    float m_vDirection[3] = {0, 0, 0};
    float m_vPosition[3] = {0, 0, 0};
    float m_cDiffuse[4] = {0, 0, 0, 1};
    float m_cSpecular[4] = {0, 0, 0, 1};
    float m_fTheta = 0, m_fPhi = 0, m_fFalloff = 1, m_fRange = 500;
    float m_fAttenuation[3] = {0, 0, 0};
};

// Callers see pictures as uint32_t handles and buffers as interfaces; the raw device appears only
// through GetDevice and the surface calls. A new operation has to be declared here and overridden
// in CRenderSysD3D.
class IRenderSys {
public:
    virtual ~IRenderSys();
    virtual plat::CD3DDevice* GetDevice() = 0;
    // The window handle and the user settings' windowed flag and screen size.
    virtual void Initialize(void* window, bool windowed, uint32_t width, uint32_t height) = 0;
    virtual void Release() = 0;
    virtual plat::HRESULT SwapBuffers() = 0;
    virtual bool BeginScene() = 0;
    virtual void EndScene() = 0;
    virtual void Begin2D() = 0;
    virtual void End2D() = 0;
    virtual void SetTexture(uint32_t stage, uint32_t picture) = 0;
    virtual void SetWorldTransform(const plat::D3DMATRIX* matrix) = 0;
    virtual void SetViewTransform(const plat::D3DMATRIX* matrix) = 0;
    virtual void SetProjectionTransform(const plat::D3DMATRIX* matrix) = 0;
    virtual void SetViewport(const plat::D3DVIEWPORT9* viewport) = 0;
    virtual void Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) = 0;
    virtual void SetStreamSource(uint32_t stream, IHwVtxBuffer* buffer) = 0;
    virtual void SetIndices(IHwIdxBuffer* buffer) = 0;
    virtual void SetLighting(uint8_t value) = 0;
    virtual void SetSamplerFilter(uint32_t stage, int32_t which, int32_t value) = 0;
    virtual void SetLight(uint32_t index, const RenderLight* light) = 0;
    virtual void SetAmbient(uint32_t r, uint32_t g, uint32_t b) = 0;
    virtual void SetBlendMode(int32_t source, int32_t dest) = 0;
    virtual void SetZBuffer(uint8_t test, uint8_t write) = 0;
    virtual void SetDepthBias(uint32_t bias) = 0;
    virtual void SetAlphaTest(int32_t func, int32_t reference) = 0;
    virtual void SetCullMode(int32_t mode) = 0;
    virtual void SetNormalizeNormals(uint8_t flag) = 0;
    virtual void SetTextureWrap(uint32_t stage, int32_t wrap) = 0;
    virtual const RenderCaps* GetCaps() = 0;
    virtual void WriteScreenToFile(const char* fileName) = 0;
    // The handle is resolved through the texture manager. Zero, or a handle without a texture,
    // makes the call do nothing.
    virtual void CopyFrmBufToTexture(uint32_t picture) = 0;
    // Each call needs a matching ReleaseStandInBackbuffer. The pair stays balanced when no texture
    // is needed, since the release then finds nothing to drop.
    virtual void AcquireStandInBackbuffer() = 0;
    virtual void ReleaseStandInBackbuffer() = 0;
    // Frames are bracketed by this and EndStandInRendering. Both do nothing without a back-buffer
    // texture, so callers need not ask which way the frame is drawn.
    virtual void BeginStandInRendering() = 0;
    virtual void EndStandInRendering() = 0;
    virtual void SetClipPlane(uint32_t index, const float* plane) = 0;
    virtual void SetClipPlaneEnable(uint32_t mask) = 0;
    virtual plat::HRESULT GetRenderTarget(uint32_t index, plat::CD3DSurface** surface) = 0;
    virtual plat::HRESULT SetRenderTarget(uint32_t index, plat::CD3DSurface* surface) = 0;
    virtual void SetBlendOp(int32_t op) = 0;
    virtual bool IsResetFailed() = 0;
    virtual void SetResetFailed(bool flag) = 0;
    virtual void RestoreLostDevice() = 0;
    // Returns a new[] array of 800 x 600 x 4 = 1,920,000 bytes, bottom row first, which the caller
    // must delete[]. Null when there is no recording surface of that size or it cannot be locked.
    virtual uint8_t* ReadRecordPixels() = 0;
    virtual void SetRecordRenderTarget() = 0;
    // Must be called inside a scene: it ends that scene, fetches the recorded picture, goes back
    // to the back buffer and opens a new scene, so the caller still owes an EndScene.
    virtual void EndRecordFrame() = 0;
    virtual void ReleaseRecordTargets() = 0;
};

extern IRenderSys* g_pRenderSys;

// The device of the render system, or null before it starts and after it stops.
inline plat::CD3DDevice* CurrentRenderDevice() { return g_pRenderSys ? g_pRenderSys->GetDevice() : nullptr; }

class CRenderSysD3D : public IRenderSys {
public:
    CRenderSysD3D();
    ~CRenderSysD3D() override;
    // Copying is barred because the object holds raw pointers to counted device objects, and two
    // copies would each release the same references.
    CRenderSysD3D(const CRenderSysD3D&) = delete;
    CRenderSysD3D& operator=(const CRenderSysD3D&) = delete;

    // The pointer is lent without an added reference, so the caller must not Release it.
    plat::CD3DDevice* GetDevice() override { return m_pDevice; }
    void Initialize(void* window, bool windowed, uint32_t width, uint32_t height) override;
    void Release() override;
    plat::HRESULT SwapBuffers() override;
    bool BeginScene() override;
    void EndScene() override;
    void Begin2D() override;
    void End2D() override;
    void SetTexture(uint32_t stage, uint32_t picture) override;
    void SetWorldTransform(const plat::D3DMATRIX* matrix) override;
    void SetViewTransform(const plat::D3DMATRIX* matrix) override;
    void SetProjectionTransform(const plat::D3DMATRIX* matrix) override;
    void SetViewport(const plat::D3DVIEWPORT9* viewport) override;
    void Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override;
    void SetStreamSource(uint32_t stream, IHwVtxBuffer* buffer) override;
    void SetIndices(IHwIdxBuffer* buffer) override;
    void SetLighting(uint8_t value) override;
    void SetSamplerFilter(uint32_t stage, int32_t which, int32_t value) override;
    void SetLight(uint32_t index, const RenderLight* light) override;
    void SetAmbient(uint32_t r, uint32_t g, uint32_t b) override;
    void SetBlendMode(int32_t source, int32_t dest) override;
    void SetZBuffer(uint8_t test, uint8_t write) override;
    void SetDepthBias(uint32_t bias) override;
    void SetAlphaTest(int32_t func, int32_t reference) override;
    void SetCullMode(int32_t mode) override;
    void SetNormalizeNormals(uint8_t flag) override;
    void SetTextureWrap(uint32_t stage, int32_t wrap) override;
    // Points at the member itself, so it lives as long as the render system and shows later
    // changes to the capabilities.
    const RenderCaps* GetCaps() override { return &m_caps; }
    void WriteScreenToFile(const char* fileName) override;
    void CopyFrmBufToTexture(uint32_t picture) override;
    void AcquireStandInBackbuffer() override;
    void ReleaseStandInBackbuffer() override;
    void BeginStandInRendering() override;
    void EndStandInRendering() override;
    void SetClipPlane(uint32_t index, const float* plane) override;
    void SetClipPlaneEnable(uint32_t mask) override;
    plat::HRESULT GetRenderTarget(uint32_t index, plat::CD3DSurface** surface) override;
    plat::HRESULT SetRenderTarget(uint32_t index, plat::CD3DSurface* surface) override;
    void SetBlendOp(int32_t op) override;
    bool IsResetFailed() override { return m_bResetFailed != 0; }
    void SetResetFailed(bool flag) override { m_bResetFailed = flag ? 1 : 0; }
    void RestoreLostDevice() override;
    uint8_t* ReadRecordPixels() override;
    void SetRecordRenderTarget() override;
    void EndRecordFrame() override;
    void ReleaseRecordTargets() override;

    void SetDefaultStates();
    void DetectCapabilities();
    // The caller owns the result, which is null on failure. It may be smaller than asked for, so
    // take the real size from its surface.
    plat::CD3DTexture* CreateStandInBackbuffer(uint32_t width, uint32_t height, plat::D3DFORMAT format);

    bool IsDeviceLost() const { return m_bDeviceLost != 0; }
    plat::CD3DTexture* GetStandInBackbuffer() const { return m_pBackBufferTexture; }
    // Counts the holders beyond the first. Three acquires that found or made a texture give 2, and
    // 0 means either one holder or no texture at all.
    uint32_t GetStandInHolders() const { return m_nBackBufferHolders; }
    // BackBufferFormat can change after creation: AcquireStandInBackbuffer overwrites it with the
    // format the back buffer reports.
    const plat::D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_presentParams; }
    CHwBufferMgrD3D* GetHwBufferMgr() const { return m_pHwBufferMgr; }
    CRenderStateBatchMgrD3D* GetStateBatchMgr() const { return m_pStateBatchMgr; }
    CTextureMgr* GetTextureMgr() const { return m_pTextureMgr; }
    // The process-wide "the back buffer copies into textures" finding; tests start afresh.
    static bool StretchCopyWorks();
    static void ResetStretchCopyWorks();
    // Once marked, AcquireStandInBackbuffer makes no new texture, and without one
    // CopyFrmBufToTexture copies straight from the back buffer.
    static void MarkStretchCopyWorks();

private:
    void DumpCaps(const plat::D3DCAPS9& caps);
    // The source is m_pBackBufferTexture; the size is that of the current target, not of the
    // texture.
    void DrawFullTargetQuad(uint32_t width, uint32_t height);
    void FitViewportTo(plat::CD3DSurface* surface);

    plat::CD3D9* m_pD3D = nullptr;
    plat::CD3DDevice* m_pDevice = nullptr;
    CHwBufferMgrD3D* m_pHwBufferMgr = nullptr;
    CRenderStateBatchMgrD3D* m_pStateBatchMgr = nullptr;
    CTextureMgr* m_pTextureMgr = nullptr;
    plat::D3DPRESENT_PARAMETERS m_presentParams;
    RenderCaps m_caps;
    uint8_t m_bDeviceLost = 0;
    uint8_t m_bResetFailed = 0;
    // Doubles as the mode switch. Non-null means frames are drawn into this texture and reach the
    // back buffer in EndStandInRendering; null means they go to the back buffer directly.
    plat::CD3DTexture* m_pBackBufferTexture = nullptr;
    uint32_t m_nBackBufferHolders = 0;
    // SetRecordRenderTarget creates the recording objects only while this is null, so it must be
    // cleared together with the two surfaces.
    plat::CD3DTexture* m_pRecordTexture = nullptr;
    // The top level of m_pRecordTexture, holding a reference of its own that is released
    // separately.
    plat::CD3DSurface* m_pRecordSurface = nullptr;
    uint32_t m_hDynamicPicture = 0;
    bool m_bRecreateBackBufferTexture = false;
    // Where EndRecordFrame puts the finished frame and ReadRecordPixels locks it.
    // GetRenderTargetData demands the same size and format as the recording target.
    plat::CD3DSurface* m_pDynamicSurface = nullptr;
};
