// The device's targets, copies between surfaces, state blocks and the hardware cursor.
#include <cstring>

#include "platform/d3d9/DeviceState.h"

namespace plat {

// --- targets and copies -----------------------------------------------------------------------

HRESULT CD3DDevice::GetBackBuffer(uint32_t, uint32_t index, uint32_t, CD3DSurface** surface) {
    // The device has one back buffer, so an index other than 0 is refused; the swap chain and type
    // arguments are ignored.
    if (!surface || index != 0)
        return D3DERR_INVALIDCALL;
    // The caller gets a reference of its own and has to Release it.
    m_pBackBuffer->AddRef();
    *surface = m_pBackBuffer;
    return D3D_OK;
}

HRESULT CD3DDevice::GetRenderTarget(uint32_t index, CD3DSurface** surface) {
    // One target slot exists, so index 0 is the single one accepted here and in SetRenderTarget.
    if (!surface || index != 0)
        return D3DERR_INVALIDCALL;
    *surface = m_state->renderTarget;
    // With nothing bound the caller's pointer has already been set to null, and no reference is
    // added.
    if (!*surface)
        return D3DERR_NOTFOUND;
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT CD3DDevice::SetRenderTarget(uint32_t index, CD3DSurface* surface) {
    // A nonzero result from TakeD3DFailure becomes the answer of the call before the arguments are
    // looked at or the state is touched.
    if (HRESULT injected = TakeD3DFailure("SetRenderTarget"))
        return injected;
    if (index != 0 || !surface)
        return D3DERR_INVALIDCALL;
    // The usage is checked before Changing, so a refused surface leaves both the bound target and
    // the viewport as they were.
    D3DSURFACE_DESC desc;
    surface->GetDesc(&desc);
    if (!(desc.Usage & D3DUSAGE_RENDERTARGET))
        return D3DERR_INVALIDCALL;
    // Target and viewport change together between Changing and NoteState; a further edit of the
    // state here belongs inside that pair.
    Changing();
    Rebind(m_state->renderTarget, surface);
    // Setting a target resets the viewport to the whole target, as on Direct3D 9.
    m_state->viewport = D3DVIEWPORT9{0, 0, surface->Width(), surface->Height(), 0.0f, 1.0f};
    NoteState();
    return D3D_OK;
}

HRESULT CD3DDevice::GetDepthStencilSurface(CD3DSurface** surface) {
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = m_state->depthStencil;
    if (!*surface)
        return D3DERR_NOTFOUND;
    (*surface)->AddRef();
    return D3D_OK;
}

// Null is accepted here, unlike for a render target: it leaves no depth surface bound, and
// GetDepthStencilSurface then answers D3DERR_NOTFOUND.
HRESULT CD3DDevice::SetDepthStencilSurface(CD3DSurface* surface) {
    Changing();
    if (HRESULT injected = TakeD3DFailure("SetDepthStencilSurface"))
        return injected;
    Rebind(m_state->depthStencil, surface);
    NoteState();
    return D3D_OK;
}

// Right and bottom are exclusive and an empty rectangle fails. On a 640x480 surface {0,0,640,480}
// passes, while {0,0,641,480} and {10,10,10,20} do not.
static bool RectInside(const RECT& r, const CD3DSurface& s) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= int32_t(s.Width()) &&
           r.bottom <= int32_t(s.Height());
}

HRESULT CD3DDevice::StretchRect(CD3DSurface* source, const RECT* sourceRect, CD3DSurface* dest, const RECT* destRect,
                                D3DTEXTUREFILTERTYPE filter) {
    if (HRESULT injected = TakeD3DFailure("StretchRect"))
        return injected;
    if (!source || !dest || source == dest)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC sd, dd;
    source->GetDesc(&sd);
    dest->GetDesc(&dd);
    // The destination must be a render target, but the source need not be one; both have to live
    // in the default pool.
    if (!(dd.Usage & D3DUSAGE_RENDERTARGET) || sd.Pool != D3DPOOL_DEFAULT || dd.Pool != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    // A surface with a container is a level of a texture, and copying from one depends on a
    // capability bit of the device.
    if (source->GetContainer() && !(m_caps.DevCaps2 & D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES))
        return D3DERR_INVALIDCALL;
    // A null rectangle stands for the whole surface. Given rectangles are refused rather than
    // clipped when they reach outside.
    RECT sr{0, 0, int32_t(source->Width()), int32_t(source->Height())};
    RECT dr{0, 0, int32_t(dest->Width()), int32_t(dest->Height())};
    if (sourceRect)
        sr = *sourceRect;
    if (destRect)
        dr = *destRect;
    if (!RectInside(sr, *source) || !RectInside(dr, *dest))
        return D3DERR_INVALIDCALL;
    // On a lost device the copy is skipped yet reported as done. The test comes after the argument
    // checks, so bad calls still fail while the device is lost.
    if (m_lost != Lost::No)
        return D3D_OK;
    // Linear is the one filter that asks for smoothing; any other value is passed on as false.
    m_backend->StretchRect(*source, sr, *dest, dr, filter == D3DTEXF_LINEAR);
    return D3D_OK;
}

HRESULT CD3DDevice::GetRenderTargetData(CD3DSurface* renderTarget, CD3DSurface* dest) {
    if (!renderTarget || !dest)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC rd, dd;
    renderTarget->GetDesc(&rd);
    dest->GetDesc(&dd);
    // Equal size and format give both surfaces the same pitch and row count, which is what lets
    // the whole byte vector be assigned below.
    if (!(rd.Usage & D3DUSAGE_RENDERTARGET) || dd.Pool != D3DPOOL_SYSTEMMEM || rd.Width != dd.Width ||
        rd.Height != dd.Height || rd.Format != dd.Format)
        return D3DERR_INVALIDCALL;
    // Unlike StretchRect this reports the loss, since the caller is waiting for pixels that cannot
    // be delivered.
    if (m_lost != Lost::No)
        return D3DERR_DEVICELOST;
    // The memory copy of the target can be behind the back end, so it is refreshed before its
    // bytes are taken.
    m_backend->ReadBack(*renderTarget);
    dest->Bytes() = renderTarget->Bytes();
    dest->Touch();
    return D3D_OK;
}

HRESULT CD3DDevice::UpdateSurface(CD3DSurface* source, const RECT* sourceRect, CD3DSurface* dest,
                                  const POINT* destPoint) {
    // Equal formats mean no conversion is needed, and a pixel size of 0 keeps out compressed
    // formats, which the copy below cannot handle.
    if (!source || !dest || source->Format() != dest->Format() || BytesPerPixel(source->Format()) == 0)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC sd, dd;
    source->GetDesc(&sd);
    dest->GetDesc(&dd);
    if (sd.Pool != D3DPOOL_SYSTEMMEM || dd.Pool != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    RECT sr{0, 0, int32_t(source->Width()), int32_t(source->Height())};
    if (sourceRect)
        sr = *sourceRect;
    POINT at;
    if (destPoint)
        at = *destPoint;
    // The target rectangle takes its size from the source one, so nothing is scaled: {8,8,24,16}
    // placed at (100,50) becomes {100,50,116,58}.
    RECT dr{at.x, at.y, at.x + (sr.right - sr.left), at.y + (sr.bottom - sr.top)};
    if (!RectInside(sr, *source) || !RectInside(dr, *dest))
        return D3DERR_INVALIDCALL;
    m_backend->Flush();
    // What the GPU holds of the target comes down first, so the rest of it survives the upload.
    m_backend->ReadBack(*dest);
    // The copy changes the memory bytes alone; the upload after it is what passes them to the back
    // end.
    StretchSurface(*source, sr, *dest, dr);
    m_backend->Upload(*dest);
    return D3D_OK;
}

HRESULT CD3DDevice::GetFrontBufferData(uint32_t, CD3DSurface* dest) {
    if (HRESULT injected = TakeD3DFailure("GetFrontBufferData"))
        return injected;
    if (!dest)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC dd;
    dest->GetDesc(&dd);
    // The destination may be larger than the front buffer; what lies beyond the copied area keeps
    // its old content.
    if (dd.Pool != D3DPOOL_SYSTEMMEM || dd.Format != D3DFMT_A8R8G8B8 || dd.Width < m_pFrontBuffer->Width() ||
        dd.Height < m_pFrontBuffer->Height())
        return D3DERR_INVALIDCALL;
    // The null back end turns the last presented frame into front buffer pixels only in ReadBack,
    // so copying without this call could give an older picture.
    m_backend->ReadBack(*m_pFrontBuffer);
    RECT r{0, 0, int32_t(m_pFrontBuffer->Width()), int32_t(m_pFrontBuffer->Height())};
    StretchSurface(*m_pFrontBuffer, r, *dest, r);
    return D3D_OK;
}

// Each recorded texture holds a reference that is given back here. An entry may be null, when a
// stage was recorded with no texture.
RecordedStates::~RecordedStates() {
    for (auto& [k, t] : textures)
        if (t)
            t->Release();
}

// --- state blocks -----------------------------------------------------------------------------

HRESULT CD3DDevice::BeginStateBlock() {
    if (HRESULT injected = TakeD3DFailure("BeginStateBlock"))
        return injected;
    // The presence of m_recording is itself the sign that a recording is open, so recordings do
    // not nest.
    if (m_recording)
        return D3DERR_INVALIDCALL;
    m_recording = std::make_unique<RecordedStates>();
    return D3D_OK;
}

HRESULT CD3DDevice::EndStateBlock(CD3DStateBlock** block) {
    if (HRESULT injected = TakeD3DFailure("EndStateBlock"))
        return injected;
    // A null block is refused before the move, so the recording stays open and can still be ended
    // by a later call.
    if (!m_recording || !block)
        return D3DERR_INVALIDCALL;
    *block = new CD3DStateBlock(this, std::move(m_recording));
    return D3D_OK;
}

// Replays the values through the device's own setters instead of writing m_state, so they take the
// same path as direct calls. Results are not looked at: one failed setter does not stop the rest.
// Stage and sampler keys hold the stage above the low eight bits, so 0x0105 is state 5 of stage 1.
void CD3DDevice::ApplyRecorded(const RecordedStates& r) {
    for (const auto& [k, v] : r.renderStates)
        SetRenderState(D3DRENDERSTATETYPE(k), v);
    for (const auto& [k, v] : r.stageStates)
        SetTextureStageState(k >> 8, D3DTEXTURESTAGESTATETYPE(k & 0xFF), v);
    for (const auto& [k, v] : r.samplerStates)
        SetSamplerState(k >> 8, D3DSAMPLERSTATETYPE(k & 0xFF), v);
    for (const auto& [k, m] : r.transforms)
        SetTransform(D3DTRANSFORMSTATETYPE(k), &m);
    for (const auto& [k, t] : r.textures)
        SetTexture(k, t);
    if (r.fvf)
        SetFVF(*r.fvf);
    if (r.material)
        SetMaterial(&*r.material);
    if (r.viewport)
        SetViewport(&*r.viewport);
}

// Refreshes the values of what was recorded and adds no entries: the keys and the optional parts
// that are set decide what is read. A state that was not recorded is left out of later applies
// too.
void CD3DDevice::CaptureRecorded(RecordedStates& r) const {
    const DeviceState& s = *m_state;
    for (auto& [k, v] : r.renderStates)
        v = s.rs[k];
    for (auto& [k, v] : r.stageStates)
        v = s.tss[k >> 8][k & 0xFF];
    for (auto& [k, v] : r.samplerStates)
        v = s.samp[k >> 8][k & 0xFF];
    for (auto& [k, m] : r.transforms)
        GetTransform(D3DTRANSFORMSTATETYPE(k), &m);
    // Textures go through Rebind rather than plain assignment, because ~RecordedStates releases
    // each pointer held here.
    for (auto& [k, t] : r.textures)
        Rebind(t, s.textures[k]);
    if (r.fvf)
        r.fvf = s.fvf;
    if (r.material)
        r.material = s.material;
    if (r.viewport)
        r.viewport = s.viewport;
}

// --- cursor -----------------------------------------------------------------------------------

HRESULT CD3DDevice::SetCursorProperties(uint32_t hotX, uint32_t hotY, CD3DSurface* image) {
    // A cursor picture is a small plain one with the hot spot inside it.
    if (!image || BytesPerPixel(image->Format()) == 0 || image->Width() > 256 || image->Height() > 256 ||
        hotX >= image->Width() || hotY >= image->Height())
        return D3DERR_INVALIDCALL;
    // The picture is copied and no reference to the image is kept, so drawing into it later does
    // not alter the cursor until this is called again.
    m_cursor.width = image->Width();
    m_cursor.height = image->Height();
    m_cursor.hotX = hotX;
    m_cursor.hotY = hotY;
    // The stored pixels are tightly packed ARGB, row after row, at most 256 x 256 of them; the
    // image's own pitch matters only while reading.
    m_cursor.argb.resize(size_t(m_cursor.width) * m_cursor.height);
    uint32_t bpp = BytesPerPixel(image->Format());
    for (uint32_t y = 0; y < m_cursor.height; ++y)
        for (uint32_t x = 0; x < m_cursor.width; ++x)
            m_cursor.argb[size_t(y) * m_cursor.width + x] =
                ReadPixelArgb(image->Format(), image->Bytes().data() + size_t(y) * image->Pitch() + size_t(x) * bpp);
    return D3D_OK;
}

// Returns the previous visibility, so a caller can put it back afterwards.
bool CD3DDevice::ShowCursor(bool show) {
    bool was = m_cursor.shown;
    m_cursor.shown = show;
    return was;
}

}  // namespace plat
