/*
 * Owns the Direct3D 9 device and turns the engine's own state values into device calls. Initialize
 * creates the device, then the buffer, state block and texture managers, and finally records the
 * default states; Release undoes this with the device near the end. A frame runs BeginScene,
 * drawing, EndScene and SwapBuffers. When Present reports a lost device, SwapBuffers sets
 * m_bDeviceLost, and later BeginScene calls poll the device and reset it through
 * RestoreLostDevice, returning false until it works again. The setters write directly to the
 * device and keep no copy of the state.
 */
#include "system/RenderSysD3D.h"

#include <atomic>
#include <cstring>
#include <string>

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx/D3DX.h"
#include "platform/win32/InputArrival.h"
#include "system/HwBufferMgrD3D.h"
#include "system/RuntimeLog.h"
#include "system/TextureMgr.h"

using namespace plat;

IRenderSys* g_pRenderSys = nullptr;

// Runs after the derived destructor, so g_pRenderSys still points at the object during that one.
// The comparison keeps a render system created later in place.
IRenderSys::~IRenderSys() {
    if (g_pRenderSys == this)
        g_pRenderSys = nullptr;
}

namespace {

// Set once the back buffer was seen to stretch-copy into a texture; never cleared.
std::atomic<bool> g_stretchCopyWorks{false};

// Stands for an engine value that has no Direct3D counterpart. The setters do not test for it and
// pass it on to the device. ToD3DCompare returns 0 instead, and ToD3DBlendOp falls back to
// D3DBLENDOP_ADD for values outside its table.
constexpr uint32_t kInvalidState = 0x7FFFFFFF;

}  // namespace

// --- enumeration tables -----------------------------------------------------------------------

uint32_t ToD3DBlend(int32_t factor) { return factor >= 0 && factor <= 9 ? uint32_t(factor) + 1 : kInvalidState; }

uint32_t ToD3DCompare(int32_t func) {
    static const uint32_t kTable[8] = {D3DCMP_NEVER, D3DCMP_ALWAYS,   D3DCMP_LESS,         D3DCMP_LESSEQUAL,
                                       D3DCMP_EQUAL, D3DCMP_NOTEQUAL, D3DCMP_GREATEREQUAL, D3DCMP_GREATER};
    return func >= 0 && func < 8 ? kTable[func] : 0;
}

// Relies on RenderCullMode having the order of D3DCULL: 0, 1, 2 become 1 (none), 2 (clockwise), 3
// (counter-clockwise). There is no range check, so callers must pass one of these three.
uint32_t ToD3DCull(int32_t mode) { return uint32_t(mode) + 1; }

// Table order is the engine's: 0 wraps, 1 mirrors, 2 clamps.
uint32_t ToD3DTexAddress(int32_t wrap) {
    static const uint32_t kTable[3] = {D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR, D3DTADDRESS_CLAMP};
    return wrap >= 0 && wrap < 3 ? kTable[wrap] : kInvalidState;
}

// Chooses which filter is meant (0 minification, 1 magnification, 2 mip), while ToD3DFilter gives
// the value it is set to. SetSamplerFilter needs both.
uint32_t ToD3DSamplerFilterState(int32_t which) {
    static const uint32_t kTable[3] = {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER};
    return which >= 0 && which < 3 ? kTable[which] : kInvalidState;
}

uint32_t ToD3DFilter(int32_t value) {
    static const uint32_t kTable[4] = {D3DTEXF_NONE, D3DTEXF_POINT, D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC};
    return value >= 0 && value < 4 ? kTable[value] : kInvalidState;
}

uint32_t ToD3DBlendOp(int32_t op) {
    static const uint32_t kTable[6] = {D3DBLENDOP_ADD, D3DBLENDOP_SUBTRACT, D3DBLENDOP_REVSUBTRACT,
                                       D3DBLENDOP_MIN, D3DBLENDOP_MAX,      kInvalidState};
    // Value 5 lies inside the table and gives kInvalidState; only values below 0 or above 5 become
    // an addition.
    return op >= 0 && op < 6 ? kTable[op] : D3DBLENDOP_ADD;
}

// --- life -------------------------------------------------------------------------------------

CRenderSysD3D::CRenderSysD3D() { g_pRenderSys = this; }

// Drops only the back buffer texture and the record targets. The managers, the device and the
// Direct3D object are freed by Release, which has to be called separately.
CRenderSysD3D::~CRenderSysD3D() {
    if (m_pBackBufferTexture)
        m_pBackBufferTexture->Release();
    m_pBackBufferTexture = nullptr;
    ReleaseRecordTargets();
}

// The flag belongs to the process rather than to one render system, and being atomic it can be
// read on a thread other than the one that marks it.
bool CRenderSysD3D::StretchCopyWorks() { return g_stretchCopyWorks.load(); }
void CRenderSysD3D::ResetStretchCopyWorks() { g_stretchCopyWorks = false; }
void CRenderSysD3D::MarkStretchCopyWorks() { g_stretchCopyWorks = true; }

void CRenderSysD3D::Initialize(void* window, bool windowed, uint32_t width, uint32_t height) {
    m_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!m_pD3D)
        THROW_ERROR("CRenderSysD3D::Initialize", "DirectX版本不对或者相应文件损坏，请重新安装DirectX9.0c。");

    D3DADAPTER_IDENTIFIER9 identifier;
    HRESULT hr = m_pD3D->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &identifier);
    if (FAILED(hr))
        THROW_ERROR("CRenderSysD3D::Initialize", "GetAdapterIdentifier()\n%s", DXGetErrorString(hr));

    // Must come before CreateDevice, because the vertex processing mode below is chosen from
    // m_caps.
    DetectCapabilities();

    D3DDISPLAYMODE desktop;
    hr = m_pD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop);
    if (FAILED(hr))
        THROW_ERROR("CRenderSysD3D::Initialize", "GetAdapterDisplayMode()\n%s", DXGetErrorString(hr));

    // Kept in a member because RestoreLostDevice passes the same parameters to Reset.
    m_presentParams = D3DPRESENT_PARAMETERS{};
    m_presentParams.Windowed = windowed;
    m_presentParams.BackBufferWidth = width;
    m_presentParams.BackBufferHeight = height;
    m_presentParams.BackBufferCount = 1;
    m_presentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_presentParams.EnableAutoDepthStencil = true;
    m_presentParams.AutoDepthStencilFormat = D3DFMT_D16;
    m_presentParams.FullScreen_RefreshRateInHz = 0;
    m_presentParams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    // A full-screen device keeps this 16-bit format; only the windowed branch below may replace
    // it.
    m_presentParams.BackBufferFormat = D3DFMT_R5G6B5;

    if (windowed) {
        // In a window the back buffer has to be convertible to the desktop's format. If the
        // adapter cannot do that for R5G6B5, D3DFMT_UNKNOWN makes Direct3D take the current
        // display format, so a 32-bit desktop gets a 32-bit back buffer.
        hr = m_pD3D->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, desktop.Format, D3DFMT_R5G6B5, true);
        if (hr == D3DERR_INVALIDCALL)
            THROW_ERROR("CRenderSysD3D::Initialize", "CheckDeviceType()\n%s", DXGetErrorString(hr));
        if (hr == D3DERR_NOTAVAILABLE)
            m_presentParams.BackBufferFormat = D3DFMT_UNKNOWN;
    }

    // Mixed mode lets the device switch between hardware and software vertex processing; without
    // hardware transform and lighting only software processing is possible.
    uint32_t behaviour = m_caps.m_bHwTransformAndLight ? D3DCREATE_MIXED_VERTEXPROCESSING : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    // Makes the device serialise its own calls, so that more than one thread may use it.
    behaviour |= D3DCREATE_MULTITHREADED;
    hr = m_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, behaviour, &m_presentParams, &m_pDevice);
    if (FAILED(hr)) {
        // Leaves no stale pointer for Release, which tests m_pDevice before using it.
        m_pDevice = nullptr;
        THROW_ERROR("CRenderSysD3D::Initialize", "Error CreateDevice()\n%s", DXGetErrorString(hr));
    }

    m_pHwBufferMgr = new CHwBufferMgrD3D();
    m_pHwBufferMgr->Init();
    m_pStateBatchMgr = new CRenderStateBatchMgrD3D();
    // Reads the device through g_pRenderSys, so it has to follow CreateDevice. It also creates the
    // default block, without which SetDefaultStates at the end would have nothing to record into.
    m_pStateBatchMgr->Init();
    m_pTextureMgr = new CTextureMgr(this);
    SetDefaultStates();
}

void CRenderSysD3D::DetectCapabilities() {
    D3DCAPS9 caps;
    HRESULT hr = m_pD3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps);
    if (FAILED(hr))
        THROW_ERROR("CRenderSysD3D::DetectCapabilities", "GetDeviceCaps()\n%s\n请升级您的显卡驱动。", DXGetErrorString(hr));
    // Starts from an empty record, so nothing from an earlier detection survives. The capability
    // bits are stored as 0 or 1, not as the raw masks.
    m_caps = RenderCaps{};
    m_caps.m_nMaxTextureWidth = caps.MaxTextureWidth;
    m_caps.m_nMaxTextureHeight = caps.MaxTextureHeight;
    m_caps.m_nMaxSimultaneousTextures = caps.MaxSimultaneousTextures;
    m_caps.m_nMaxActiveLights = caps.MaxActiveLights;
    m_caps.m_bNonPow2Conditional = (caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) ? 1 : 0;
    m_caps.m_bStretchRectFromTextures = (caps.DevCaps2 & D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES) ? 1 : 0;
    m_caps.m_bHwTransformAndLight = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) ? 1 : 0;
    m_caps.m_bPureDevice = (caps.DevCaps & D3DDEVCAPS_PUREDEVICE) ? 1 : 0;
    DumpCaps(caps);
}

void CRenderSysD3D::DumpCaps(const D3DCAPS9& caps) {
    // The capability record as 304 bytes, field by field in little-endian order, zero padded.
    const uint32_t fields[] = {caps.DeviceType,      caps.DevCaps,          caps.DevCaps2,
                               caps.TextureCaps,     caps.MaxTextureWidth,  caps.MaxTextureHeight,
                               caps.MaxSimultaneousTextures, caps.MaxTextureBlendStages, caps.MaxActiveLights,
                               caps.MaxUserClipPlanes, caps.MaxVertexBlendMatrices, caps.MaxVertexBlendMatrixIndex,
                               caps.MaxPrimitiveCount, caps.MaxVertexIndex, caps.MaxStreams};
    // The 15 fields fill the first 60 bytes and the other 244 stay zero. The array has room for 76
    // fields of four bytes.
    uint8_t bytes[304] = {};
    size_t at = 0;
    for (uint32_t f : fields)
        for (int i = 0; i < 4; ++i)
            bytes[at++] = uint8_t(f >> (8 * i));
    std::string text;
    text.reserve(608);
    static const char kHex[] = "0123456789abcdef";
    // Two digits per byte, high half first, give 608 characters. A width of 4096 (0x1000) is
    // stored as bytes 00 10 00 00 and so reads "00100000", not "00001000".
    for (uint8_t b : bytes) {
        text.push_back(kHex[b >> 4]);
        text.push_back(kHex[b & 15]);
    }
    LOG_INFO("DumpCaps", text);
}

// The managers go first because they hold resources of the device, and the device goes before the
// Direct3D object that created it. Each pointer is set to null, so a second call does nothing.
void CRenderSysD3D::Release() {
    if (m_pHwBufferMgr) {
        m_pHwBufferMgr->Release();
        delete m_pHwBufferMgr;
        m_pHwBufferMgr = nullptr;
    }
    if (m_pStateBatchMgr) {
        // Deletes the default block; the manager's destructor then deletes whatever blocks are
        // still registered.
        m_pStateBatchMgr->Release();
        delete m_pStateBatchMgr;
        m_pStateBatchMgr = nullptr;
    }
    delete m_pTextureMgr;
    m_pTextureMgr = nullptr;
    if (m_pDevice)
        m_pDevice->Release();
    m_pDevice = nullptr;
    if (m_pD3D)
        m_pD3D->Release();
    m_pD3D = nullptr;
}

// --- default states ---------------------------------------------------------------------------

void CRenderSysD3D::SetDefaultStates() {
    // Called by Initialize, and again after each successful reset by way of the default block's
    // listener. The state batch manager must therefore have run Init.
    IRenderStateBlock* block = m_pStateBatchMgr->GetDefaultBlock();
    // From here to EndBlock the device records the states instead of setting them, which is why
    // Apply has to follow.
    block->BeginBlock();
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, 1);
    m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    m_pDevice->SetRenderState(D3DRS_DEPTHBIAS, 0);
    m_pDevice->SetRenderState(D3DRS_LIGHTING, 1);
    m_pDevice->SetRenderState(D3DRS_SPECULARENABLE, 0);
    m_pDevice->SetRenderState(D3DRS_NORMALIZENORMALS, 0);
    m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    m_pDevice->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
    m_pDevice->SetRenderState(D3DRS_ALPHAREF, 0);
    m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    m_pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_pDevice->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    m_pDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    m_pDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    m_pDevice->SetSamplerState(0, D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP);
    block->EndBlock();
    block->Apply();
    // These states are set directly, outside the recording. Applying the default block later does
    // not bring them back; only a new call of this method does.
    m_pDevice->SetRenderState(D3DRS_AMBIENT, 0xFFAAAAAF);
    m_pDevice->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    m_pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    m_pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    m_pDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
}

// --- frame ------------------------------------------------------------------------------------

HRESULT CRenderSysD3D::SwapBuffers() {
    // Input is stamped when the window system's queue is read: read it after the frame's update
    // and after a present that may wait for the display, not only between frames.
    plat::CollectInput();
    HRESULT hr = m_pDevice->Present(nullptr, nullptr, nullptr, nullptr);
    plat::CollectInput();
    // A lost device is no error here. The flag makes the next BeginScene look into it, and the
    // caller still gets the result code.
    if (hr == D3DERR_DEVICELOST)
        m_bDeviceLost = 1;
    else if (FAILED(hr))
        THROW_ERROR("CRenderSysD3D::SwapBuffers", "Error Present()\n%s", DXGetErrorString(hr));
    return hr;
}

// False means that no scene was begun, so neither drawing nor EndScene may follow.
bool CRenderSysD3D::BeginScene() {
    if (m_bDeviceLost) {
        HRESULT hr = m_pDevice->TestCooperativeLevel();
        // The device cannot be reset yet, for example while another program holds the screen. The
        // next frame asks again.
        if (hr == D3DERR_DEVICELOST)
            return false;
        if (hr == D3DERR_DEVICENOTRESET) {
            // Even after a successful reset this frame is skipped. m_bDeviceLost stays set until
            // the next call finds the device working and clears it.
            RestoreLostDevice();
            return false;
        }
        if (FAILED(hr))
            THROW_ERROR("CRenderSysD3D::BeginScene", "Error TestCooperativeLevel()\n%s", DXGetErrorString(hr));
        m_bDeviceLost = 0;
    }
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    HRESULT hr = m_pDevice->BeginScene();
    if (FAILED(hr))
        THROW_ERROR("CRenderSysD3D::BeginScene", "Error BeginScene()\n%s", DXGetErrorString(hr));
    return true;
}

void CRenderSysD3D::EndScene() {
    HRESULT hr = m_pDevice->EndScene();
    if (FAILED(hr))
        THROW_ERROR("CRenderSysD3D::EndScene", "Error EndScene()\n%s", DXGetErrorString(hr));
}

void CRenderSysD3D::RestoreLostDevice() {
    // Direct3D 9 refuses Reset while resources in default memory or state blocks are alive, so the
    // managers let go of theirs first.
    m_pHwBufferMgr->OnLostDevice();
    m_pStateBatchMgr->OnLostDevice();
    m_pTextureMgr->OnLostDevice();
    // A failed or repeated attempt must still remember that the texture existed.
    if (m_pBackBufferTexture) {
        m_pBackBufferTexture->Release();
        m_pBackBufferTexture = nullptr;
        m_bRecreateBackBufferTexture = true;
    }

    HRESULT hr = m_pDevice->Reset(&m_presentParams);
    // Lost again in the meantime. BeginScene will retry, and the managers then go through
    // OnLostDevice once more without an OnResetDevice in between.
    if (hr == D3DERR_DEVICELOST)
        return;
    if (FAILED(hr)) {
        // The first failure of another kind is only remembered and gets a further try on a later
        // frame; the next one is reported.
        if (!m_bResetFailed) {
            m_bResetFailed = 1;
            return;
        }
        THROW_ERROR("CRenderSysD3D::RestoreLostDevice", "Reset()\n%s", DXGetErrorString(hr));
    }

    // Reached only when Reset succeeded. The state batch manager's part re-records the default
    // block and so brings back the default states, which a reset discards.
    m_pHwBufferMgr->OnResetDevice();
    m_pStateBatchMgr->OnResetDevice();
    m_pTextureMgr->OnResetDevice();
    if (m_bRecreateBackBufferTexture) {
        m_bRecreateBackBufferTexture = false;
        CD3DSurface* backBuffer = nullptr;
        if (SUCCEEDED(m_pDevice->GetBackBuffer(0, 0, 0, &backBuffer))) {
            // Size and format come from the new back buffer, so the texture matches it.
            // GetBackBuffer added a reference, which the following Release returns.
            m_pBackBufferTexture = CreateStandInBackbuffer(backBuffer->Width(), backBuffer->Height(), backBuffer->Format());
            backBuffer->Release();
        }
    }
}

// --- 2D and state setters ---------------------------------------------------------------------

void CRenderSysD3D::Begin2D() {
    D3DXMATRIX identity, ortho;
    D3DXMatrixIdentity(&identity);
    // Maps a fixed 800 by 600 area onto the viewport whatever its real size, with y pointing down:
    // (0, 0) is the top left corner, (400, 300) the centre. Depths from -150 to 150 are kept, and
    // z = 0 lands at 0.5.
    D3DXMatrixOrthoOffCenterLH(&ortho, 0, 800, 600, 0, -150, 150);
    m_pDevice->SetTransform(D3DTS_WORLD, &identity);
    m_pDevice->SetTransform(D3DTS_VIEW, &identity);
    m_pDevice->SetTransform(D3DTS_PROJECTION, &ortho);
    m_pDevice->SetRenderState(D3DRS_LIGHTING, 0);
}

// Switches lighting on whatever it was before Begin2D. The three matrices are not restored, so 3D
// drawing has to set its own again.
void CRenderSysD3D::End2D() { m_pDevice->SetRenderState(D3DRS_LIGHTING, 1); }

// Without a texture manager the stage is unbound.
void CRenderSysD3D::SetTexture(uint32_t stage, uint32_t picture) {
    m_pDevice->SetTexture(stage, m_pTextureMgr ? m_pTextureMgr->GetD3DTexture(picture) : nullptr);
}

void CRenderSysD3D::SetWorldTransform(const D3DMATRIX* matrix) { m_pDevice->SetTransform(D3DTS_WORLD, matrix); }
void CRenderSysD3D::SetViewTransform(const D3DMATRIX* matrix) { m_pDevice->SetTransform(D3DTS_VIEW, matrix); }

// A null matrix leaves the current projection in place.
void CRenderSysD3D::SetProjectionTransform(const D3DMATRIX* matrix) {
    if (matrix)
        m_pDevice->SetTransform(D3DTS_PROJECTION, matrix);
}

void CRenderSysD3D::SetViewport(const D3DVIEWPORT9* viewport) { m_pDevice->SetViewport(viewport); }

void CRenderSysD3D::Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) {
    // The mask keeps only the target, depth and stencil bits (1, 2 and 4), so flags of 11 are
    // passed on as 3. The null rectangle list clears the whole viewport.
    m_pDevice->Clear(0, nullptr, flags & 7, color, z, stencil);
}

void CRenderSysD3D::SetStreamSource(uint32_t stream, IHwVtxBuffer* buffer) {
    // The cast is unchecked, so the buffer has to be a CHwVtxBufferD3D. Null is allowed and
    // unbinds the stream with stride 0.
    auto* d3dBuffer = static_cast<CHwVtxBufferD3D*>(buffer);
    m_pDevice->SetStreamSource(stream, d3dBuffer ? d3dBuffer->GetD3DBuffer() : nullptr, 0,
                               d3dBuffer ? d3dBuffer->m_nVertexSize : 0);
}

void CRenderSysD3D::SetIndices(IHwIdxBuffer* buffer) {
    auto* d3dBuffer = static_cast<CHwIdxBufferD3D*>(buffer);
    m_pDevice->SetIndices(d3dBuffer ? d3dBuffer->GetD3DBuffer() : nullptr);
}

void CRenderSysD3D::SetLighting(uint8_t value) { m_pDevice->SetRenderState(D3DRS_LIGHTING, value); }

void CRenderSysD3D::SetSamplerFilter(uint32_t stage, int32_t which, int32_t value) {
    m_pDevice->SetSamplerState(stage, D3DSAMPLERSTATETYPE(ToD3DSamplerFilterState(which)), ToD3DFilter(value));
}

void CRenderSysD3D::SetLight(uint32_t index, const RenderLight* light) {
    // Lights beyond the device's limit are ignored: with a limit of 8, index 8 changes nothing. A
    // reported limit of 0 switches the check off.
    if (m_caps.m_nMaxActiveLights && index >= m_caps.m_nMaxActiveLights)
        return;
    // Null turns the light off but leaves its last settings in the device.
    if (!light) {
        m_pDevice->LightEnable(index, false);
        return;
    }
    D3DLIGHT9 l{};
    l.Diffuse = D3DCOLORVALUE{light->m_cDiffuse[0], light->m_cDiffuse[1], light->m_cDiffuse[2], light->m_cDiffuse[3]};
    l.Specular = D3DCOLORVALUE{light->m_cSpecular[0], light->m_cSpecular[1], light->m_cSpecular[2], light->m_cSpecular[3]};
    // Kind 1 is directional and has no position or range. Kind 2 is a spot light, which takes the
    // point light's fields and adds direction and cone. Any other kind is treated as a point
    // light.
    if (light->m_nKind == 1) {
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Direction = D3DVECTOR{light->m_vDirection[0], light->m_vDirection[1], light->m_vDirection[2]};
    } else {
        l.Type = D3DLIGHT_POINT;
        l.Position = D3DVECTOR{light->m_vPosition[0], light->m_vPosition[1], light->m_vPosition[2]};
        l.Range = light->m_fRange;
        l.Attenuation0 = light->m_fAttenuation[0];
        l.Attenuation1 = light->m_fAttenuation[1];
        l.Attenuation2 = light->m_fAttenuation[2];
        if (light->m_nKind == 2) {
            l.Type = D3DLIGHT_SPOT;
            l.Direction = D3DVECTOR{light->m_vDirection[0], light->m_vDirection[1], light->m_vDirection[2]};
            l.Falloff = light->m_fFalloff;
            l.Theta = light->m_fTheta;
            l.Phi = light->m_fPhi;
        }
    }
    m_pDevice->SetLight(index, &l);
    m_pDevice->LightEnable(index, true);
}

void CRenderSysD3D::SetAmbient(uint32_t r, uint32_t g, uint32_t b) {
    // Each channel keeps its low 8 bits, so 256 wraps to 0 instead of saturating. The values 16,
    // 32, 48 give 0xFF102030.
    m_pDevice->SetRenderState(D3DRS_AMBIENT, 0xFF000000u + (r & 0xFF) * 65536 + (g & 0xFF) * 256 + (b & 0xFF));
}

void CRenderSysD3D::SetBlendMode(int32_t source, int32_t dest) {
    // Source times one plus destination times zero is the plain source colour, so blending can be
    // off. The old factors stay in the device unused, and the next real blend mode sets both
    // again.
    if (source == RBF_ONE && dest == RBF_ZERO) {
        m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        return;
    }
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, ToD3DBlend(source));
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, ToD3DBlend(dest));
}

void CRenderSysD3D::SetZBuffer(uint8_t test, uint8_t write) {
    m_pDevice->SetRenderState(D3DRS_ZENABLE, test != 0);
    m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, write != 0);
}

// Direct3D 9 reads this state as the bits of a float, so the caller passes a bit pattern:
// 0x3F800000 means 1.0, while the integer 1 is practically zero.
void CRenderSysD3D::SetDepthBias(uint32_t bias) { m_pDevice->SetRenderState(D3DRS_DEPTHBIAS, bias); }

void CRenderSysD3D::SetAlphaTest(int32_t func, int32_t reference) {
    // A test that lets every pixel through is switched off instead; reference and function keep
    // their old values until the next real test.
    if (func == RCF_ALWAYS) {
        m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
        return;
    }
    m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    m_pDevice->SetRenderState(D3DRS_ALPHAREF, uint32_t(reference));
    m_pDevice->SetRenderState(D3DRS_ALPHAFUNC, ToD3DCompare(func));
}

void CRenderSysD3D::SetCullMode(int32_t mode) { m_pDevice->SetRenderState(D3DRS_CULLMODE, ToD3DCull(mode)); }
void CRenderSysD3D::SetNormalizeNormals(uint8_t flag) { m_pDevice->SetRenderState(D3DRS_NORMALIZENORMALS, flag != 0); }

// Uses one mode for all three axes, so a stage cannot wrap in one direction and clamp in another
// through this method.
void CRenderSysD3D::SetTextureWrap(uint32_t stage, int32_t wrap) {
    uint32_t mode = ToD3DTexAddress(wrap);
    m_pDevice->SetSamplerState(stage, D3DSAMP_ADDRESSU, mode);
    m_pDevice->SetSamplerState(stage, D3DSAMP_ADDRESSV, mode);
    m_pDevice->SetSamplerState(stage, D3DSAMP_ADDRESSW, mode);
}

void CRenderSysD3D::SetClipPlane(uint32_t index, const float* plane) { m_pDevice->SetClipPlane(index, plane); }
// Each bit enables the plane of that index: a mask of 5 enables planes 0 and 2, and 0 disables
// clipping by planes. SetClipPlane only defines a plane and does not enable it.
void CRenderSysD3D::SetClipPlaneEnable(uint32_t mask) { m_pDevice->SetRenderState(D3DRS_CLIPPLANEENABLE, mask); }

// Direct3D adds a reference to the surface it returns, so the caller has to release it.
HRESULT CRenderSysD3D::GetRenderTarget(uint32_t index, CD3DSurface** surface) {
    return m_pDevice->GetRenderTarget(index, surface);
}

// Setting target 0 also resets the viewport to the full size of the new surface, so a custom
// viewport has to be set afterwards.
HRESULT CRenderSysD3D::SetRenderTarget(uint32_t index, CD3DSurface* surface) {
    return m_pDevice->SetRenderTarget(index, surface);
}

void CRenderSysD3D::SetBlendOp(int32_t op) { m_pDevice->SetRenderState(D3DRS_BLENDOP, ToD3DBlendOp(op)); }
