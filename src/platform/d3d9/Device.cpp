/*
 * Carries out the device calls: it checks arguments, keeps the pipeline state in one DeviceState
 * and passes clears, draws and presents to the back end. State setters that alter what a draw
 * looks like flush the back end before writing, and several of them write to a recording instead
 * while one is open. The draw calls meet in DrawCommon, which checks ranges before the back end
 * sees a pointer. Init must run first, as it creates the device's own surfaces and notes the
 * drawing thread. Pixels that the back end alone holds are read back on request, with other
 * threads' requests served at BeginScene and Present. A lost device accepts clears and draws
 * without doing them until Reset succeeds.
 */
#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/d3d9/DeviceState.h"

namespace plat {

namespace {

// Marks a device-owned surface (back buffer, depth buffer) that a reset need not see released.
constexpr uint32_t kInternalSurface = 0x80000000u;

// The empty braces zero all 16 floats, so writing the diagonal is enough.
D3DMATRIX Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

}  // namespace

// The surfaces, default states and drawing thread are left to Init, so a device whose Init failed
// still has null surface pointers; the destructor checks for that.
CD3DDevice::CD3DDevice(std::unique_ptr<CDeviceBackend> backend, const D3DCAPS9& caps)
    : m_backend(std::move(backend)), m_state(std::make_unique<DeviceState>()), m_caps(caps) {}

// The order matters. Bindings and the device's own surfaces go first, while the resource list and
// the back end still exist for the bookkeeping their release may cause; the back end itself goes
// last because pixels are still read from it on the way.
CD3DDevice::~CD3DDevice() {
    m_backend->Discard();
    ReleaseBoundObjects();
    if (m_pBackBuffer)
        m_pBackBuffer->Release();
    if (m_pDepthStencil)
        m_pDepthStencil->Release();
    if (m_pFrontBuffer)
        m_pFrontBuffer->Release();
    {
        // The lock starts after the releases above because OnResourceDestroyed takes the same
        // mutex, which is not recursive.
        std::lock_guard<std::mutex> lock(m_resourceMutex);
        // Pictures that outlive the device keep their bytes: what only the back end holds comes back first.
        for (CD3DResource* resource : m_resources)
            if (auto* texture = dynamic_cast<CD3DTexture*>(resource))
                for (uint32_t level = 0; level < texture->GetLevelCount(); ++level)
                    if (texture->Level(level)->BytesHeldByBackend())
                        ReadBackBytes(*texture->Level(level));
        // Orphaning waits until the read-back loop is done, since a resource without its device
        // can no longer ask for its pixels.
        for (CD3DResource* resource : m_resources)
            resource->Orphan();
        m_resources.clear();
    }
    // Answers threads still waiting in BringBackBytes. It has to come before the back end is
    // destroyed, because serving a request downloads from it.
    ServeWantedBytes();
    m_backend.reset();
}

void CD3DDevice::ReleaseBoundObjects() {
    DeviceState& s = *m_state;
    // The type is spelled out because nullptr carries no object type for the template to deduce.
    for (auto& t : s.textures)
        Rebind<CD3DTexture>(t, nullptr);
    Rebind<CD3DVertexBuffer>(s.stream, nullptr);
    Rebind<CD3DIndexBuffer>(s.indices, nullptr);
    Rebind<CD3DSurface>(s.renderTarget, nullptr);
    Rebind<CD3DSurface>(s.depthStencil, nullptr);
}

HRESULT CD3DDevice::Init(void* window, const D3DPRESENT_PARAMETERS& params) {
    m_params = params;
    // The thread that calls Init becomes the drawing thread. FlushIfDrawingThread and
    // BringBackBytes compare against this id to decide who may use the back end directly.
    m_drawingThread = std::this_thread::get_id();
    HRESULT hr = m_backend->Init(window, m_params);
    if (FAILED(hr))
        return hr;
    uint32_t dw = 0, dh = 0;
    m_backend->DisplaySize(dw, dh);
    // Each dimension is filled in separately: a request of 0 x 720 on a 1280 x 1024 display
    // becomes 1280 x 720.
    if (m_params.BackBufferWidth == 0)
        m_params.BackBufferWidth = dw;
    if (m_params.BackBufferHeight == 0)
        m_params.BackBufferHeight = dh;
    if (m_params.BackBufferFormat == D3DFMT_UNKNOWN)
        m_params.BackBufferFormat = D3DFMT_X8R8G8B8;
    m_pBackBuffer = new CD3DSurface(this, nullptr, m_params.BackBufferWidth, m_params.BackBufferHeight,
                                    m_params.BackBufferFormat, D3DUSAGE_RENDERTARGET | kInternalSurface, D3DPOOL_DEFAULT);
    // Kept in system memory as A8R8G8B8, whatever the back buffer format, because it is the
    // picture that front buffer reads return. Present hands it to the back end together with the
    // back buffer.
    m_pFrontBuffer = new CD3DSurface(this, nullptr, m_params.BackBufferWidth, m_params.BackBufferHeight, D3DFMT_A8R8G8B8,
                                     kInternalSurface, D3DPOOL_SYSTEMMEM);
    if (m_params.EnableAutoDepthStencil)
        m_pDepthStencil = new CD3DSurface(this, nullptr, m_params.BackBufferWidth, m_params.BackBufferHeight,
                                          m_params.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL | kInternalSurface,
                                          D3DPOOL_DEFAULT);
    // This comes last because it binds the surfaces made above and takes the viewport size from
    // the completed m_params.
    ResetStateToDefaults();
    return D3D_OK;
}

// Writes the state directly instead of through the setters, so nothing lands in an open recording
// and no state change is counted. Init and a successful Reset both end here.
void CD3DDevice::ResetStateToDefaults() {
    ReleaseBoundObjects();
    DeviceState& s = *m_state;
    std::fill(std::begin(s.rs), std::end(s.rs), 0u);
    // Depth testing starts on just when the device was asked to make its own depth buffer.
    s.rs[D3DRS_ZENABLE] = m_params.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    s.rs[D3DRS_FILLMODE] = 3;
    s.rs[D3DRS_SHADEMODE] = 2;
    s.rs[D3DRS_ZWRITEENABLE] = 1;
    s.rs[16] = 1;  // last pixel
    s.rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    s.rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    s.rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    s.rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    s.rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    // Opaque white, so modulating by the factor leaves a colour unchanged until the game sets one.
    s.rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    s.rs[D3DRS_CLIPPING] = 1;
    s.rs[D3DRS_LIGHTING] = 1;
    s.rs[D3DRS_COLORVERTEX] = 1;
    s.rs[D3DRS_LOCALVIEWER] = 1;
    s.rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    s.rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    s.rs[D3DRS_COLORWRITEENABLE] = 0xF;
    s.rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    for (uint32_t i = 0; i < kMaxTextureStages; ++i) {
        uint32_t* t = s.tss[i];
        std::fill(t, t + kStageStateCount, 0u);
        // Stage 0 multiplies its texture with the incoming colour and the later stages are off, so
        // one bound texture works without further setup.
        t[D3DTSS_COLOROP] = i == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        t[D3DTSS_ALPHAOP] = i == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[D3DTSS_COLORARG1] = t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        t[D3DTSS_COLORARG2] = t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        t[D3DTSS_COLORARG0] = t[D3DTSS_ALPHAARG0] = t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        // Each stage reads the coordinate set of its own number: stage 2 uses set 2.
        t[D3DTSS_TEXCOORDINDEX] = i;
        uint32_t* sm = s.samp[i];
        std::fill(sm, sm + kSamplerStateCount, 0u);
        sm[D3DSAMP_ADDRESSU] = sm[D3DSAMP_ADDRESSV] = sm[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        sm[D3DSAMP_MAGFILTER] = sm[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        s.texture[i] = Identity();
    }
    s.view = s.projection = Identity();
    for (auto& w : s.world)
        w = Identity();
    s.viewport = D3DVIEWPORT9{0, 0, m_params.BackBufferWidth, m_params.BackBufferHeight, 0.0f, 1.0f};
    s.material = D3DMATERIAL9{};
    s.lights.clear();
    std::memset(s.clipPlanes, 0, sizeof(s.clipPlanes));
    s.fvf = 0;
    s.streamOffset = s.streamStride = 0;
    s.softwareVertexProcessing = false;
    // Binds the device's own surfaces again after the release at the top. Without an automatic
    // depth buffer the second pointer is null, and Clear then refuses depth and stencil flags.
    Rebind(s.renderTarget, m_pBackBuffer);
    Rebind(s.depthStencil, m_pDepthStencil);
}

uint32_t CD3DDevice::AddRef() { return ++m_refs; }

// The count is copied to a local because the object, m_refs included, is gone after the delete.
uint32_t CD3DDevice::Release() {
    uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// A resource must pass the same counts value here and to OnResourceDestroyed. Otherwise
// m_defaultObjects drifts, and Reset would refuse with nothing left alive or go ahead too early.
void CD3DDevice::OnResourceCreated(CD3DResource* resource, bool counts) {
    std::lock_guard<std::mutex> lock(m_resourceMutex);
    m_resources.insert(resource);
    if (counts)
        ++m_defaultObjects;
}

void CD3DDevice::OnResourceDestroyed(CD3DResource* resource, bool counts) {
    std::lock_guard<std::mutex> lock(m_resourceMutex);
    m_resources.erase(resource);
    if (counts)
        --m_defaultObjects;
}

// Setters call this before they write, so that draws still waiting in the back end go out with the
// state they were issued under. Calling it after the write would draw them with the new value.
void CD3DDevice::Changing() { m_backend->Flush(); }

void CD3DDevice::FlushIfDrawingThread() {
    if (std::this_thread::get_id() == m_drawingThread)
        m_backend->Flush();
}

// The surface ends up with a full-size image in any case: if the download fails or has the wrong
// length, zeros take its place. A pitch of 256 with 64 rows expects 16384 bytes; widening to
// size_t first keeps the product from wrapping at 32 bits.
void CD3DDevice::ReadBackBytes(const CD3DSurface& surface) {
    std::vector<uint8_t> bytes;
    if (!m_backend->Download(surface, bytes) || bytes.size() != size_t(surface.Pitch()) * surface.Rows())
        bytes.assign(size_t(surface.Pitch()) * surface.Rows(), 0);
    surface.TakeBytesBack(std::move(bytes));
}

// Takes one of three routes: the drawing thread downloads at once, another thread downloads under
// the lock if the back end allows it, and otherwise the request is queued and the caller sleeps
// until ServeWantedBytes has run.
void CD3DDevice::BringBackBytes(const CD3DSurface& surface) {
    if (std::this_thread::get_id() == m_drawingThread) {
        ReadBackBytes(surface);
        return;
    }
    if (m_backend->DownloadsOnAnyThread()) {
        // Two threads may want the same surface: the second finds it back already.
        std::lock_guard<std::mutex> lock(m_wantedMutex);
        if (surface.BytesHeldByBackend())
            ReadBackBytes(surface);
        return;
    }
    std::unique_lock<std::mutex> lock(m_wantedMutex);
    m_wantedBytes.push_back(&surface);
    m_anyBytesWanted = true;
    // Waiting releases the mutex so the drawing thread can take it, and the condition is tested
    // again after each wake-up. The drawing thread must not itself block on the sleeping thread,
    // or neither would go on.
    m_wantedServed.wait(lock, [&] { return !surface.BytesHeldByBackend(); });
}

void CD3DDevice::ServeWantedBytes() {
    // An atomic flag is tested before the lock, so a frame without requests does not touch the
    // mutex.
    if (!m_anyBytesWanted.load())
        return;
    std::lock_guard<std::mutex> lock(m_wantedMutex);
    // Two threads may have queued the same surface; the check keeps the second entry from
    // downloading it again.
    for (const CD3DSurface* surface : m_wantedBytes)
        if (surface->BytesHeldByBackend())
            ReadBackBytes(*surface);
    m_wantedBytes.clear();
    m_anyBytesWanted = false;
    // Wakes all waiters because each waits for its own surface and tests that one itself.
    m_wantedServed.notify_all();
}

// Counts changes that took effect; setters that find the value already in place return before
// reaching this. The mutex lets GetStats copy a consistent set of counters.
void CD3DDevice::NoteState() {
    std::lock_guard<std::mutex> lock(m_statsMutex);
    ++m_stats.stateChanges;
}

DeviceStats CD3DDevice::GetStats() const {
    std::lock_guard<std::mutex> lock(m_statsMutex);
    return m_stats;
}

bool CD3DDevice::IsNullBackend() const { return m_backend->IsNull(); }

// --- device and frame -------------------------------------------------------------------------

HRESULT CD3DDevice::GetDeviceCaps(D3DCAPS9* caps) const {
    if (!caps)
        return D3DERR_INVALIDCALL;
    *caps = m_caps;
    return D3D_OK;
}

HRESULT CD3DDevice::TestCooperativeLevel() {
    if (HRESULT injected = TakeD3DFailure("TestCooperativeLevel"))
        return injected;
    // A loss goes through two steps: DEVICELOST until AllowReset is called, then DEVICENOTRESET
    // until Reset succeeds.
    switch (m_lost) {
    case Lost::Lost: return D3DERR_DEVICELOST;
    case Lost::NotReset: return D3DERR_DEVICENOTRESET;
    default: return D3D_OK;
    }
}

void CD3DDevice::SimulateDeviceLost() { m_lost = Lost::Lost; }

void CD3DDevice::AllowReset() {
    // Moves on from the lost state alone, so calling it on a working device does not make that
    // device ask for a reset.
    if (m_lost == Lost::Lost)
        m_lost = Lost::NotReset;
}

void CD3DDevice::SetNextResetResult(HRESULT result) { m_nextResetResult = result; }

// Checks first, then drops the bindings, resets the back end, remakes the device's own surfaces if
// the size or format changed, and restores the default states. After success the game has to set
// its states and bindings again. A device that was never lost may be reset too, for example to
// change the resolution.
HRESULT CD3DDevice::Reset(D3DPRESENT_PARAMETERS* params) {
    if (HRESULT injected = TakeD3DFailure("Reset"))
        return injected;
    if (!params)
        return D3DERR_INVALIDCALL;
    if (m_lost == Lost::Lost)
        return D3DERR_DEVICELOST;
    // A simulated failure fires once: the stored result is cleared before it is returned, so the
    // next attempt can succeed.
    if (FAILED(m_nextResetResult)) {
        HRESULT hr = m_nextResetResult;
        m_nextResetResult = D3D_OK;
        return hr;
    }
    // As on Direct3D 9: every default-pool object must be gone first. Bindings alone do not
    // keep an object: the game has let go of it.
    m_backend->Flush();
    ReleaseBoundObjects();
    // The refusal puts back the render target and depth buffer so that drawing can go on.
    // Textures, the vertex stream and the indices released above stay unbound.
    if (m_defaultObjects.load() > 0) {
        Rebind(m_state->renderTarget, m_pBackBuffer);
        Rebind(m_state->depthStencil, m_pDepthStencil);
        return D3DERR_INVALIDCALL;
    }
    HRESULT hr = m_backend->Reset(*params);
    if (FAILED(hr))
        return hr;
    // An unknown format means "keep the present one" and does not count as a change. Going from
    // 800 x 600 to 1024 x 768 remakes the surfaces; asking for the same size and format keeps
    // them.
    bool resized = params->BackBufferWidth != m_params.BackBufferWidth ||
                   params->BackBufferHeight != m_params.BackBufferHeight ||
                   (params->BackBufferFormat != D3DFMT_UNKNOWN && params->BackBufferFormat != m_params.BackBufferFormat);
    // A zero width or height counts as different but cannot size a surface, so the old surfaces
    // and m_params stay.
    if (resized && params->BackBufferWidth && params->BackBufferHeight) {
        m_pBackBuffer->Release();
        m_pFrontBuffer->Release();
        m_params = *params;
        if (m_params.BackBufferFormat == D3DFMT_UNKNOWN)
            m_params.BackBufferFormat = D3DFMT_X8R8G8B8;
        m_pBackBuffer = new CD3DSurface(this, nullptr, m_params.BackBufferWidth, m_params.BackBufferHeight,
                                        m_params.BackBufferFormat, D3DUSAGE_RENDERTARGET | kInternalSurface, D3DPOOL_DEFAULT);
        m_pFrontBuffer = new CD3DSurface(this, nullptr, m_params.BackBufferWidth, m_params.BackBufferHeight,
                                         D3DFMT_A8R8G8B8, kInternalSurface, D3DPOOL_SYSTEMMEM);
        if (m_pDepthStencil) {
            // The format is read before the release, which may delete the surface. The new depth
            // buffer keeps that format and follows the back buffer's size.
            D3DFORMAT df = m_pDepthStencil->Format();
            m_pDepthStencil->Release();
            m_pDepthStencil = new CD3DSurface(this, nullptr, m_params.BackBufferWidth, m_params.BackBufferHeight, df,
                                              D3DUSAGE_DEPTHSTENCIL | kInternalSurface, D3DPOOL_DEFAULT);
        }
    }
    m_lost = Lost::No;
    m_inScene = false;
    ResetStateToDefaults();
    return D3D_OK;
}

HRESULT CD3DDevice::Present(const RECT*, const RECT*, void*, const void*) {
    // Served before the early returns, so threads waiting for pixels are answered even when this
    // present fails or the device is lost.
    ServeWantedBytes();
    if (HRESULT injected = TakeD3DFailure("Present"))
        return injected;
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    // A device waiting for its reset also reports DEVICELOST here; TestCooperativeLevel is the
    // call that tells the two states apart.
    if (m_lost != Lost::No)
        return D3DERR_DEVICELOST;
    {
        std::lock_guard<std::mutex> lock(m_statsMutex);
        ++m_stats.presents;
    }
    return m_backend->Present(*m_pBackBuffer, *m_pFrontBuffer);
}

HRESULT CD3DDevice::BeginScene() {
    // The second point where waiting threads get their pixels, so they need not wait for the end
    // of the frame.
    ServeWantedBytes();
    if (HRESULT injected = TakeD3DFailure("BeginScene"))
        return injected;
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = true;
    return D3D_OK;
}

HRESULT CD3DDevice::EndScene() {
    if (HRESULT injected = TakeD3DFailure("EndScene"))
        return injected;
    if (!m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = false;
    return D3D_OK;
}

HRESULT CD3DDevice::Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR color, float z, uint32_t stencil) {
    // A count of zero needs no rectangles and, as on Direct3D 9, means the whole viewport. At
    // least one of the three clear bits (mask 7) must be set.
    if ((count > 0 && !rects) || (flags & 7) == 0)
        return D3DERR_INVALIDCALL;
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !m_state->depthStencil)
        return D3DERR_INVALIDCALL;
    // A lost device reports success and does nothing, as DrawCommon does too. The game learns of
    // the loss from Present or TestCooperativeLevel.
    if (m_lost != Lost::No)
        return D3D_OK;
    {
        std::lock_guard<std::mutex> lock(m_statsMutex);
        ++m_stats.clears;
    }
    m_backend->Clear(*m_state, count, rects, flags, color, z, stencil);
    return D3D_OK;
}

HRESULT CD3DDevice::GetDisplayMode(uint32_t, D3DDISPLAYMODE* mode) const {
    if (HRESULT injected = TakeD3DFailure("GetDisplayMode"))
        return injected;
    if (!mode)
        return D3DERR_INVALIDCALL;
    m_backend->DisplaySize(mode->Width, mode->Height);
    // The size comes from the back end; the refresh rate and format are fixed answers, whatever
    // the real display uses.
    mode->RefreshRate = 60;
    mode->Format = D3DFMT_X8R8G8B8;
    return D3D_OK;
}

// --- pipeline state ---------------------------------------------------------------------------

HRESULT CD3DDevice::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
    // The pattern of most state setters: check the range, divert to an open recording, ignore a
    // value already set, flush, write, count. While recording, the device's own state stays as it
    // was, so the getter still returns the old value.
    if (state >= kRenderStateCount)
        return D3DERR_INVALIDCALL;
    if (m_recording) {
        m_recording->renderStates[state] = value;
        return D3D_OK;
    }
    // Leaving early on an equal value saves the flush, which would otherwise break up draws the
    // back end could keep together.
    if (m_state->rs[state] == value)
        return D3D_OK;
    Changing();
    m_state->rs[state] = value;
    NoteState();
    return D3D_OK;
}

HRESULT CD3DDevice::GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) const {
    if (state >= kRenderStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = m_state->rs[state];
    return D3D_OK;
}

HRESULT CD3DDevice::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) {
    if (stage >= kMaxTextureStages || type >= kStageStateCount)
        return D3DERR_INVALIDCALL;
    if (m_recording) {
        // Stage and type share one key: stage 2 with D3DTSS_COLOROP (1) gives 0x201. The shift
        // binds tighter than the OR, so no parentheses are needed.
        m_recording->stageStates[stage << 8 | type] = value;
        return D3D_OK;
    }
    if (m_state->tss[stage][type] == value)
        return D3D_OK;
    Changing();
    m_state->tss[stage][type] = value;
    NoteState();
    return D3D_OK;
}

HRESULT CD3DDevice::GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t* value) const {
    if (stage >= kMaxTextureStages || type >= kStageStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = m_state->tss[stage][type];
    return D3D_OK;
}

HRESULT CD3DDevice::SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) {
    if (sampler >= kMaxTextureStages || type >= kSamplerStateCount)
        return D3DERR_INVALIDCALL;
    if (m_recording) {
        // Packed like the stage states: sampler 1 with D3DSAMP_MINFILTER (6) is stored under
        // 0x106.
        m_recording->samplerStates[sampler << 8 | type] = value;
        return D3D_OK;
    }
    if (m_state->samp[sampler][type] == value)
        return D3D_OK;
    Changing();
    m_state->samp[sampler][type] = value;
    NoteState();
    return D3D_OK;
}

HRESULT CD3DDevice::GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) const {
    if (sampler >= kMaxTextureStages || type >= kSamplerStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = m_state->samp[sampler][type];
    return D3D_OK;
}

// Maps the sparse transform numbers to matrices: 17 is texture[1], 259 is world[3], and 512 is
// past the last world matrix and gives null. The setter and getter both rely on null as their
// range check.
static D3DMATRIX* TransformSlot(DeviceState& s, uint32_t state) {
    if (state == D3DTS_VIEW)
        return &s.view;
    if (state == D3DTS_PROJECTION)
        return &s.projection;
    if (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + kMaxTextureStages)
        return &s.texture[state - D3DTS_TEXTURE0];
    if (state >= D3DTS_WORLD && state < D3DTS_WORLD + kMaxWorldMatrices)
        return &s.world[state - D3DTS_WORLD];
    return nullptr;
}

HRESULT CD3DDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    D3DMATRIX* slot = TransformSlot(*m_state, state);
    if (!slot || !matrix)
        return D3DERR_INVALIDCALL;
    if (m_recording) {
        m_recording->transforms[state] = *matrix;
        return D3D_OK;
    }
    // Compares bits, not numbers: 0.0 against -0.0 counts as a change, which merely costs a flush.
    if (std::memcmp(slot, matrix, sizeof(D3DMATRIX)) == 0)
        return D3D_OK;
    Changing();
    *slot = *matrix;
    NoteState();
    return D3D_OK;
}

HRESULT CD3DDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) const {
    // A const method can hand out a writable slot because the constness of the unique_ptr does not
    // extend to the state it points to. The slot is only read here.
    D3DMATRIX* slot = TransformSlot(*m_state, state);
    if (!slot || !matrix)
        return D3DERR_INVALIDCALL;
    *matrix = *slot;
    return D3D_OK;
}

HRESULT CD3DDevice::SetViewport(const D3DVIEWPORT9* viewport) {
    if (!viewport)
        return D3DERR_INVALIDCALL;
    const CD3DSurface* rt = m_state->renderTarget;
    // The sums are made in 64 bits: X = 0xFFFFFFFF with Width = 2 would wrap to 1 in 32 bits and
    // pass. The check uses the target bound now, even while recording, and is skipped when none is
    // bound.
    if (rt && (uint64_t(viewport->X) + viewport->Width > rt->Width() ||
               uint64_t(viewport->Y) + viewport->Height > rt->Height()))
        return D3DERR_INVALIDCALL;
    if (m_recording) {
        m_recording->viewport = *viewport;
        return D3D_OK;
    }
    Changing();
    m_state->viewport = *viewport;
    NoteState();
    return D3D_OK;
}

HRESULT CD3DDevice::GetViewport(D3DVIEWPORT9* viewport) const {
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = m_state->viewport;
    return D3D_OK;
}

HRESULT CD3DDevice::SetLight(uint32_t index, const D3DLIGHT9* light) {
    if (!light)
        return D3DERR_INVALIDCALL;
    Changing();
    // Indexing creates the slot on first use, so light numbers may have gaps. An existing slot
    // keeps its enabled flag, and changing a light that is on leaves it on.
    m_state->lights[index].light = *light;
    NoteState();
    return D3D_OK;
}

HRESULT CD3DDevice::GetLight(uint32_t index, D3DLIGHT9* light) const {
    // Uses find because the [] operator would create a light just by asking for it; a number never
    // used is an invalid call.
    auto it = m_state->lights.find(index);
    if (!light || it == m_state->lights.end())
        return D3DERR_INVALIDCALL;
    *light = it->second.light;
    return D3D_OK;
}

HRESULT CD3DDevice::LightEnable(uint32_t index, bool enable) {
    // Enabling a light never set gives the default directional light, as on Direct3D 9.
    Changing();
    LightSlot& slot = m_state->lights[index];
    // The light being enabled is still off and so not in the count: with a limit of 8 and 8 lights
    // on, a ninth is refused. Enabling a light that is already on skips the check.
    if (m_caps.MaxActiveLights && enable && !slot.enabled) {
        uint32_t active = 0;
        for (const auto& [i, l] : m_state->lights)
            active += l.enabled ? 1 : 0;
        if (active >= m_caps.MaxActiveLights)
            return D3DERR_INVALIDCALL;
    }
    // There is no "was set" flag, so an unset light is known by its black diffuse colour and zero
    // direction. It becomes a white light shining along +z.
    if (slot.light.Diffuse.r == 0 && slot.light.Diffuse.g == 0 && slot.light.Diffuse.b == 0 &&
        slot.light.Direction.x == 0 && slot.light.Direction.y == 0 && slot.light.Direction.z == 0) {
        slot.light.Type = D3DLIGHT_DIRECTIONAL;
        slot.light.Diffuse = D3DCOLORVALUE{1, 1, 1, 0};
        slot.light.Direction = D3DVECTOR{0, 0, 1};
    }
    slot.enabled = enable;
    NoteState();
    return D3D_OK;
}

HRESULT CD3DDevice::GetLightEnable(uint32_t index, bool* enable) const {
    auto it = m_state->lights.find(index);
    if (!enable || it == m_state->lights.end())
        return D3DERR_INVALIDCALL;
    *enable = it->second.enabled;
    return D3D_OK;
}

HRESULT CD3DDevice::SetMaterial(const D3DMATERIAL9* material) {
    if (!material)
        return D3DERR_INVALIDCALL;
    if (m_recording) {
        m_recording->material = *material;
        return D3D_OK;
    }
    Changing();
    m_state->material = *material;
    NoteState();
    return D3D_OK;
}

HRESULT CD3DDevice::GetMaterial(D3DMATERIAL9* material) const {
    if (!material)
        return D3DERR_INVALIDCALL;
    *material = m_state->material;
    return D3D_OK;
}

HRESULT CD3DDevice::SetClipPlane(uint32_t index, const float* plane) {
    // The limit of six is fixed and does not follow MaxUserClipPlanes. The plane must point to
    // four floats, as all four are copied.
    if (index >= 6 || !plane)
        return D3DERR_INVALIDCALL;
    Changing();
    std::memcpy(m_state->clipPlanes[index], plane, sizeof(float) * 4);
    NoteState();
    return D3D_OK;
}

HRESULT CD3DDevice::GetClipPlane(uint32_t index, float* plane) const {
    if (index >= 6 || !plane)
        return D3DERR_INVALIDCALL;
    std::memcpy(plane, m_state->clipPlanes[index], sizeof(float) * 4);
    return D3D_OK;
}

HRESULT CD3DDevice::SetTexture(uint32_t stage, CD3DTexture* texture) {
    if (stage >= kMaxTextureStages)
        return D3DERR_INVALIDCALL;
    if (m_recording) {
        CD3DTexture*& slot = m_recording->textures[stage];
        Rebind(slot, texture);
        return D3D_OK;
    }
    // A null texture is a normal value here and unbinds the stage; setting it on an empty stage
    // changes nothing and returns at once.
    if (m_state->textures[stage] == texture)
        return D3D_OK;
    Changing();
    Rebind(m_state->textures[stage], texture);
    NoteState();
    return D3D_OK;
}

HRESULT CD3DDevice::GetTexture(uint32_t stage, CD3DTexture** texture) const {
    if (stage >= kMaxTextureStages || !texture)
        return D3DERR_INVALIDCALL;
    *texture = m_state->textures[stage];
    // The caller receives a reference of its own and must release it. An empty stage yields null
    // together with D3D_OK.
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

HRESULT CD3DDevice::SetFVF(uint32_t fvf) {
    if (m_recording) {
        m_recording->fvf = fvf;
        return D3D_OK;
    }
    if (m_state->fvf == fvf)
        return D3D_OK;
    Changing();
    m_state->fvf = fvf;
    NoteState();
    return D3D_OK;
}

HRESULT CD3DDevice::GetFVF(uint32_t* fvf) const {
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = m_state->fvf;
    return D3D_OK;
}

HRESULT CD3DDevice::SetStreamSource(uint32_t stream, CD3DVertexBuffer* buffer, uint32_t offset, uint32_t stride) {
    // The device has a single vertex stream, so other numbers are refused. Offset and stride are
    // stored as given; the draw calls check them against the buffer.
    if (stream != 0)
        return D3DERR_INVALIDCALL;
    Rebind(m_state->stream, buffer);
    m_state->streamOffset = offset;
    m_state->streamStride = stride;
    NoteState();
    return D3D_OK;
}

HRESULT CD3DDevice::SetIndices(CD3DIndexBuffer* buffer) {
    Rebind(m_state->indices, buffer);
    NoteState();
    return D3D_OK;
}

HRESULT CD3DDevice::SetSoftwareVertexProcessing(bool software) {
    m_state->softwareVertexProcessing = software;
    return D3D_OK;
}

bool CD3DDevice::GetSoftwareVertexProcessing() const { return m_state->softwareVertexProcessing; }

// --- drawing ----------------------------------------------------------------------------------

HRESULT CD3DDevice::DrawCommon(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const uint8_t* vertices,
                               uint32_t vertexBytes, uint32_t stride, uint32_t firstVertex, uint32_t vertexCount,
                               const uint8_t* indices, uint32_t indexSize, uint32_t indexCount, int32_t baseVertex) {
    uint32_t needed = VerticesForPrimitives(type, primitiveCount);
    uint32_t fvf = m_state->fvf;
    // The stride may be larger than the vertex format needs but not smaller. Position, diffuse and
    // one 2D coordinate set take 12 + 4 + 8 = 24 bytes, so a stride of 32 passes and 20 fails.
    if (needed == 0 || stride == 0 || stride < FvfVertexSize(fvf) || FvfVertexSize(fvf) == 0)
        return D3DERR_INVALIDCALL;
    DrawCall call;
    call.type = type;
    call.primitiveCount = primitiveCount;
    call.fvf = fvf;
    call.stride = stride;
    call.elementCount = needed;
    // The widened indices of the draw: kept by the thread, as every draw of a frame needs them,
    // and filled only for a back end that draws (the null one is handed none).
    thread_local std::vector<uint32_t> widened;
    // Counts whole vertices; a partial one at the end is dropped, so 100 bytes at a stride of 24
    // hold 4.
    uint32_t available = vertexBytes / stride;
    if (indices) {
        if (indexCount < needed)
            return D3DERR_INVALIDCALL;
        // Vertices are addressed from the base vertex on; every index must land inside the buffer.
        if (baseVertex < 0 || uint32_t(baseVertex) > available)
            return D3DERR_INVALIDCALL;
        // Indices count from the base vertex: with 100 vertices and a base of 40, valid indices
        // are 0 to 59.
        uint32_t room = available - uint32_t(baseVertex);
        // The null back end gets no index list, but the loop still checks each index, so a bad
        // draw fails the same way on both back ends.
        const bool keep = !m_backend->IsNull();
        if (keep) widened.resize(needed);
        for (uint32_t i = 0; i < needed; ++i) {
            // Indices are put together byte by byte, low byte first, so the data needs no
            // alignment: bytes 34 12 (hex) read as 0x1234.
            uint32_t v = indexSize == 2 ? uint32_t(indices[i * 2]) | uint32_t(indices[i * 2 + 1]) << 8
                                        : uint32_t(indices[i * 4]) | uint32_t(indices[i * 4 + 1]) << 8 |
                                              uint32_t(indices[i * 4 + 2]) << 16 | uint32_t(indices[i * 4 + 3]) << 24;
            if (v >= room)
                return D3DERR_INVALIDCALL;
            if (keep) widened[i] = v;
        }
        // The base vertex is folded into the pointer, so index 0 already means that vertex and the
        // back end must not add it again.
        call.vertices = vertices + size_t(baseVertex) * stride;
        call.vertexCount = room;
        // Points into this thread's shared buffer, which the next indexed draw on the thread
        // overwrites. A back end that holds draws back has to copy the indices.
        call.indices = keep ? widened.data() : nullptr;
    } else {
        // Written as a subtraction because firstVertex + needed could wrap around; the first test
        // keeps the difference from going below zero.
        if (firstVertex > available || needed > available - firstVertex)
            return D3DERR_INVALIDCALL;
        call.vertices = vertices;
        call.firstVertex = firstVertex;
        call.vertexCount = available;
    }
    (void)vertexCount;
    // Comes after the checks, so wrong arguments are reported even on a lost device, while a valid
    // draw is dropped without being counted.
    if (m_lost != Lost::No)
        return D3D_OK;
    {
        std::lock_guard<std::mutex> lock(m_statsMutex);
        ++m_stats.drawCalls;
        m_stats.primitives += primitiveCount;
    }
    m_backend->Draw(*m_state, call);
    if (m_drawObserver) m_drawObserver(m_pDrawObserverContext, *this, type, primitiveCount);
    return D3D_OK;
}

HRESULT CD3DDevice::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount) {
    const DeviceState& s = *m_state;
    // An offset equal to the buffer size passes, but leaves no whole vertex, so DrawCommon refuses
    // the draw.
    if (!s.stream || s.streamOffset > s.stream->Bytes().size())
        return D3DERR_INVALIDCALL;
    const auto& bytes = s.stream->Bytes();
    return DrawCommon(type, primitiveCount, bytes.data() + s.streamOffset, uint32_t(bytes.size() - s.streamOffset),
                      s.streamStride, startVertex, 0, nullptr, 0, 0, 0);
}

HRESULT CD3DDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t, uint32_t numVertices,
                                         uint32_t startIndex, uint32_t primitiveCount) {
    // The unnamed minimum index is ignored, and DrawCommon does not use numVertices: the allowed
    // range comes from the real sizes of the buffers, so wrong hints from the game do no harm
    // here.
    const DeviceState& s = *m_state;
    if (!s.stream || !s.indices || s.streamOffset > s.stream->Bytes().size())
        return D3DERR_INVALIDCALL;
    uint32_t indexSize = s.indices->Format() == D3DFMT_INDEX32 ? 4 : 2;
    const auto& ib = s.indices->Bytes();
    // Widened first, since a start index of 0x80000000 times 2 would wrap to 0 in 32 bits and pass
    // the check below.
    uint64_t startByte = uint64_t(startIndex) * indexSize;
    if (startByte > ib.size())
        return D3DERR_INVALIDCALL;
    const auto& vb = s.stream->Bytes();
    // The index count is what remains after the start: a 600-byte buffer of 16-bit indices with
    // startIndex 100 starts at byte 200 and leaves 200 indices.
    return DrawCommon(type, primitiveCount, vb.data() + s.streamOffset, uint32_t(vb.size() - s.streamOffset),
                      s.streamStride, 0, numVertices, ib.data() + startByte, indexSize,
                      uint32_t((ib.size() - startByte) / indexSize), baseVertex);
}

HRESULT CD3DDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* data, uint32_t stride) {
    if (!data)
        return D3DERR_INVALIDCALL;
    uint32_t needed = VerticesForPrimitives(type, primitiveCount);
    // Drawing from user memory unbinds stream 0, as on Direct3D 9.
    Rebind<CD3DVertexBuffer>(m_state->stream, nullptr);
    // The length of user memory cannot be checked, so it is taken to be what the draw needs. The
    // caller must supply that much: two listed triangles at a stride of 24 read 6 * 24 = 144
    // bytes.
    return DrawCommon(type, primitiveCount, static_cast<const uint8_t*>(data), needed * stride, stride, 0, needed,
                      nullptr, 0, 0, 0);
}

// --- resources --------------------------------------------------------------------------------

HRESULT CD3DDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                                  D3DPOOL pool, CD3DTexture** texture) {
    if (HRESULT injected = TakeD3DFailure("CreateTexture"))
        return injected;
    if (!texture || width == 0 || height == 0 || width > m_caps.MaxTextureWidth || height > m_caps.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    // A format passes if it has a plain pixel size or is one of the compressed ones; others give
    // zero bytes per pixel and are refused.
    if (BytesPerPixel(format) == 0 && !IsCompressedFormat(format))
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) && (pool != D3DPOOL_DEFAULT || IsCompressedFormat(format)))
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    *texture = new CD3DTexture(this, width, height, levels, usage, format, pool);
    return D3D_OK;
}

HRESULT CD3DDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                                       CD3DVertexBuffer** buffer) {
    if (HRESULT injected = TakeD3DFailure("CreateVertexBuffer"))
        return injected;
    // On success the caller owns the single reference the new buffer starts with; on failure the
    // output pointer is left untouched.
    if (!buffer || length == 0 || ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED))
        return D3DERR_INVALIDCALL;
    *buffer = new CD3DVertexBuffer(this, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT CD3DDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                      CD3DIndexBuffer** buffer) {
    if (HRESULT injected = TakeD3DFailure("CreateIndexBuffer"))
        return injected;
    // The two accepted formats matter later: DrawIndexedPrimitive reads four bytes per index for
    // INDEX32 and two for anything else.
    if (!buffer || length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) ||
        ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED))
        return D3DERR_INVALIDCALL;
    *buffer = new CD3DIndexBuffer(this, length, usage, format, pool);
    return D3D_OK;
}

HRESULT CD3DDevice::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, D3DFORMAT format, D3DPOOL pool,
                                                CD3DSurface** surface) {
    if (HRESULT injected = TakeD3DFailure("CreateOffscreenPlainSurface"))
        return injected;
    // The size limit is a fixed 16384 and not the texture limit of the capabilities. Compressed
    // formats have no bytes per pixel and are refused here, although CreateTexture accepts them.
    if (!surface || width == 0 || height == 0 || width > 16384 || height > 16384 || BytesPerPixel(format) == 0)
        return D3DERR_INVALIDCALL;
    *surface = new CD3DSurface(this, nullptr, width, height, format, 0, pool);
    return D3D_OK;
}

}  // namespace plat
