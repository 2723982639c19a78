/*
 * Implements the device's surfaces, textures, buffers and state blocks as reference-counted
 * objects with their content in ordinary memory, plus the pixel and vertex arithmetic they share.
 * A lock hands out a pointer into those bytes and the unlock announces the change, surfaces
 * through Touch and LevelWritten, buffers through a version number. A texture owns its levels, and
 * each level forwards its reference count to the texture, so they live and die together. After an
 * unlock a level's bytes may move to the back end, so code goes through Bytes before relying on
 * m_bytes.
 */
#include <algorithm>
#include <cstring>

#include "platform/d3d9/DeviceState.h"

namespace plat {

// Zero marks formats that cannot be handled pixel by pixel, compressed ones among them; fills and
// copies return early on it. The depth formats have a size, but ReadPixelArgb and WritePixelArgb
// know no colour for them.
uint32_t BytesPerPixel(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_D24S8:
        return 4;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_D16:
        return 2;
    case D3DFMT_A8:
    case D3DFMT_L8:
        return 1;
    default:
        return 0;
    }
}

bool IsCompressedFormat(D3DFORMAT format) {
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
}

// The pitch of a compressed format is that of a row of 4x4 blocks, never less than one block: 10
// pixels make 3 blocks, 24 bytes in DXT1 and 48 in DXT5. Other rows carry no padding, so 5 pixels
// of R8G8B8 take 15 bytes.
uint32_t RowPitch(D3DFORMAT format, uint32_t width) {
    if (IsCompressedFormat(format)) {
        uint32_t blocks = std::max(1u, (width + 3) / 4);
        return blocks * (format == D3DFMT_DXT1 ? 8 : 16);
    }
    return width * BytesPerPixel(format);
}

// The value must already be masked to its bits, or it would spill into the next channel. With 5
// bits, 16 becomes 128 | 4 = 132 and 31 becomes 248 | 7 = 255. One copy of the bits fills the gap
// only from 4 bits up.
static uint32_t Expand(uint32_t value, int bits) {
    // Replicates the high bits into the low ones so that full scale maps to 255.
    uint32_t v = value << (8 - bits);
    return v | (v >> bits);
}

// The result has alpha in the top byte, then red, green and blue. Pixels are put together byte by
// byte, so neither alignment nor the byte order of the machine matters. Colour formats without
// alpha read as opaque, and A8 reads as black with that alpha.
uint32_t ReadPixelArgb(D3DFORMAT format, const uint8_t* p) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    case D3DFMT_X8R8G8B8:
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | 0xFF000000u;
    case D3DFMT_R8G8B8:
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | 0xFF000000u;
    case D3DFMT_R5G6B5: {
        uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
        return 0xFF000000u | Expand(v >> 11, 5) << 16 | Expand((v >> 5) & 0x3F, 6) << 8 | Expand(v & 0x1F, 5);
    }
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
        uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
        // The single alpha bit becomes 0 or 255; X1R5G5B5 ignores the bit and is opaque.
        uint32_t a = (format == D3DFMT_X1R5G5B5 || (v & 0x8000)) ? 0xFF : 0;
        return a << 24 | Expand((v >> 10) & 0x1F, 5) << 16 | Expand((v >> 5) & 0x1F, 5) << 8 | Expand(v & 0x1F, 5);
    }
    case D3DFMT_A4R4G4B4: {
        uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
        // Multiplying by 17 repeats the four bits in both halves of the byte: 8 becomes 136 and 15
        // becomes 255.
        return (((v >> 12) & 0xF) * 17) << 24 | (((v >> 8) & 0xF) * 17) << 16 | (((v >> 4) & 0xF) * 17) << 8 |
               (v & 0xF) * 17;
    }
    case D3DFMT_A8:
        return uint32_t(p[0]) << 24;
    case D3DFMT_L8:
        // The multiplication copies the grey value into red, green and blue: 0x80 gives 0x808080.
        return 0xFF000000u | uint32_t(p[0]) * 0x010101u;
    default:
        return 0;
    }
}

// Low bits are cut off, not rounded, so a value widened by Expand returns to what it was: 132 >> 3
// is 16 again. Formats not listed leave the pixel untouched.
void WritePixelArgb(D3DFORMAT format, uint8_t* p, uint32_t argb) {
    uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    uint32_t v = 0;
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        p[0] = uint8_t(b), p[1] = uint8_t(g), p[2] = uint8_t(r), p[3] = uint8_t(format == D3DFMT_X8R8G8B8 ? 0xFF : a);
        return;
    case D3DFMT_R8G8B8:
        p[0] = uint8_t(b), p[1] = uint8_t(g), p[2] = uint8_t(r);
        return;
    case D3DFMT_R5G6B5:
        v = (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
        break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        // Alpha is cut to one bit at the midpoint: 128 and above is opaque, 127 is transparent.
        v = (a >= 128 || format == D3DFMT_X1R5G5B5 ? 0x8000u : 0u) | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
        break;
    case D3DFMT_A4R4G4B4:
        v = (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4);
        break;
    case D3DFMT_A8:
        p[0] = uint8_t(a);
        return;
    case D3DFMT_L8:
        p[0] = uint8_t((r * 77 + g * 150 + b * 29) >> 8);
        // The weights add up to 256, so white stays 255 after the shift; pure green becomes 149.
        return;
    default:
        return;
    }
    // Only the 16-bit formats reach this point; they are stored low byte first, as ReadPixelArgb
    // expects.
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t(v >> 8);
}

uint32_t VerticesForPrimitives(D3DPRIMITIVETYPE type, uint32_t n) {
    // Without this test the strip and fan formulas would ask for one or two vertices to draw
    // nothing. For 4 triangles a list needs 12 vertices and a strip or fan 6.
    if (n == 0)
        return 0;
    switch (type) {
    case D3DPT_POINTLIST:
        return n;
    case D3DPT_LINELIST:
        return n * 2;
    case D3DPT_LINESTRIP:
        return n + 1;
    case D3DPT_TRIANGLELIST:
        return n * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return n + 2;
    }
    return 0;
}

// Adds up the parts that the format word names. A position with normal and one two-float
// coordinate set takes 12 + 12 + 8 = 32 bytes. An unknown position type adds nothing.
uint32_t FvfVertexSize(uint32_t fvf) {
    uint32_t size = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: size = 12; break;
    case D3DFVF_XYZRHW: size = 16; break;
    case D3DFVF_XYZB1: size = 16; break;
    case D3DFVF_XYZB2: size = 20; break;
    case D3DFVF_XYZB3: size = 24; break;
    case D3DFVF_XYZB4: size = 28; break;
    case D3DFVF_XYZB5: size = 32; break;
    default: break;
    }
    if (fvf & D3DFVF_NORMAL) size += 12;
    if (fvf & D3DFVF_PSIZE) size += 4;
    if (fvf & D3DFVF_DIFFUSE) size += 4;
    if (fvf & D3DFVF_SPECULAR) size += 4;
    uint32_t texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // A format has at most eight coordinate sets (the size bits of a ninth would lie past the word):
    // any more is no format a device takes, and has no size.
    if (texCount > 8)
        return 0;
    for (uint32_t i = 0; i < texCount; ++i) {
        // Coordinate sizes: 2 floats unless the format bits of the set say otherwise.
        uint32_t code = (fvf >> (16 + i * 2)) & 3;
        // The codes are not in order of size: 0, 1, 2 and 3 add 8, 12, 16 and 4 bytes.
        static const uint32_t kFloats[4] = {2, 3, 4, 1};
        size += kFloats[code] * 4;
    }
    return size;
}

// --- reference counting -----------------------------------------------------------------------

CD3DResource::CD3DResource(CD3DDevice* device, bool countsForReset) : m_pDevice(device), m_countsForReset(countsForReset) {
    // The derived part of the object is not built yet at this point, so the device can note the
    // pointer but must not ask the object about itself. With no device nothing is reported, which
    // is how texture levels are made.
    if (m_pDevice)
        m_pDevice->OnResourceCreated(this, m_countsForReset);
}

CD3DResource::~CD3DResource() {
    // The same flag goes back as at creation, which keeps the device's count balanced. The derived
    // part is already gone here.
    if (m_pDevice)
        m_pDevice->OnResourceDestroyed(this, m_countsForReset);
}

uint32_t CD3DResource::AddRef() { return ++m_refs; }

uint32_t CD3DResource::Release() {
    // The count is kept in a local because the member no longer exists after the delete.
    uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// --- surfaces ---------------------------------------------------------------------------------

CD3DSurface::CD3DSurface(CD3DDevice* device, CD3DTexture* container, uint32_t width, uint32_t height, D3DFORMAT format,
                         uint32_t usage, D3DPOOL pool)
    : CD3DResource(device, container == nullptr && pool == D3DPOOL_DEFAULT && (usage & D3DUSAGE_DEPTHSTENCIL) == 0 &&
                               (usage & 0x80000000u) == 0),
      m_pContainer(container), m_pitch(RowPitch(format, width)) {
    m_desc.Format = format;
    // The top usage bit keeps a surface out of the count for reset and is removed here, so GetDesc
    // does not show it.
    m_desc.Usage = usage & ~0x80000000u;
    m_desc.Pool = pool;
    m_desc.Width = width;
    m_desc.Height = height;
    // Rows reads the height and format from m_desc, so the description has to be filled in before
    // the bytes are sized.
    m_bytes.assign(size_t(m_pitch) * Rows(), 0);
}

// Counts rows of blocks for compressed formats: a height of 10 gives 3, and a height of 2 still
// gives 1. Pitch times this is the size of the bytes.
uint32_t CD3DSurface::Rows() const {
    return IsCompressedFormat(m_desc.Format) ? std::max(1u, (m_desc.Height + 3) / 4) : m_desc.Height;
}

// A level has no lifetime of its own: holding it holds the whole texture, and releasing the last
// reference to it can delete the texture.
uint32_t CD3DSurface::AddRef() { return m_pContainer ? m_pContainer->AddRef() : CD3DResource::AddRef(); }
uint32_t CD3DSurface::Release() { return m_pContainer ? m_pContainer->Release() : CD3DResource::Release(); }

HRESULT CD3DSurface::GetDesc(D3DSURFACE_DESC* desc) const {
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = m_desc;
    return D3D_OK;
}

// One lock at a time is allowed, and m_locked is set only once everything has passed, so a failed
// call needs no unlock. While it is set the bytes cannot be handed to the back end, which keeps
// the returned pointer valid.
HRESULT CD3DSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, uint32_t) {
    if (!locked || m_locked)
        return D3DERR_INVALIDCALL;
    // Held draws go out first; they may hand the bytes to the back end, so they are taken after.
    if (m_pDevice)
        m_pDevice->FlushIfDrawingThread();
    if (Bytes().empty())
        return D3DERR_INVALIDCALL;
    size_t offset = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > int32_t(m_desc.Width) ||
            rect->bottom > int32_t(m_desc.Height) || rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        if (IsCompressedFormat(m_desc.Format)) {
            // A locked part must start on a block corner. The OR tests both at once: 4 and 8 pass,
            // while 4 and 2 give 6 and are refused. Right and bottom need not be aligned.
            if ((rect->left | rect->top) & 3)
                return D3DERR_INVALIDCALL;
            offset = size_t(rect->top / 4) * m_pitch + RowPitch(m_desc.Format, uint32_t(rect->left)) ;
        } else {
            offset = size_t(rect->top) * m_pitch + size_t(rect->left) * BytesPerPixel(m_desc.Format);
        }
    }
    locked->pBits = m_bytes.data() + offset;
    locked->Pitch = int32_t(m_pitch);
    m_locked = true;
    return D3D_OK;
}

HRESULT CD3DSurface::UnlockRect() {
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    // The flag is cleared before LevelWritten, because MayHandBytesToBackend refuses a locked
    // surface and the level could then not be packed.
    m_locked = false;
    Touch();
    if (m_pDevice && m_pContainer)
        m_pDevice->Backend().LevelWritten(*this);
    return D3D_OK;
}

// Bytes stay in memory when they were brought back once before, are in use by a lock, are already
// handed over, or have no device to bring them back.
bool CD3DSurface::MayHandBytesToBackend() const {
    return !m_keepBytes && !m_locked && !m_heldByBackend.load() && m_pDevice;
}

bool CD3DSurface::HandBytesToBackend() {
    if (!MayHandBytesToBackend())
        return false;
    // Swapping with an empty vector frees the storage, where clear would keep its capacity. The
    // back end must have its own copy before this call, since the pixels are gone from here
    // afterwards.
    std::vector<uint8_t>().swap(m_bytes);
    m_heldByBackend = true;
    return true;
}

// An orphaned surface has no back end left to ask, so it gets zeroed bytes of the right size
// rather than an empty vector.
void CD3DSurface::BringBytesBack() const {
    if (m_pDevice)
        m_pDevice->BringBackBytes(*this);
    else
        TakeBytesBack(std::vector<uint8_t>(size_t(m_pitch) * Rows(), 0));
}

// The bytes are in place before m_heldByBackend is cleared, so whoever sees it cleared finds them
// there. Setting m_keepBytes is permanent: this surface is not handed over again.
void CD3DSurface::TakeBytesBack(std::vector<uint8_t> bytes) const {
    m_bytes = std::move(bytes);
    m_keepBytes = true;
    m_heldByBackend = false;
}

// --- textures ---------------------------------------------------------------------------------

CD3DTexture::CD3DTexture(CD3DDevice* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                         D3DFORMAT format, D3DPOOL pool)
    : CD3DResource(device, pool == D3DPOOL_DEFAULT), m_usage(usage), m_format(format), m_pool(pool) {
    uint32_t full = 1;
    // Counts the levels down to 1x1, following the longer side: 256x64 gives 9. A request for 0
    // levels, or for more than that, gets the full chain.
    for (uint32_t w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        ++full;
    if (levels == 0 || levels > full)
        levels = full;
    uint32_t w = width, h = height;
    for (uint32_t i = 0; i < levels; ++i) {
        // Levels never count on their own: the texture does.
        m_levels.push_back(new CD3DSurface(nullptr, this, w, h, format, usage, pool));
        // The device is set after construction, so the level was not reported as a resource but
        // can still reach the back end when it is locked and unlocked.
        m_levels.back()->m_pDevice = device;
        // The shorter side stays at 1 while the other goes on halving, so no level has a zero
        // size.
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
}

CD3DTexture::~CD3DTexture() {
    for (CD3DSurface* level : m_levels) {
        // Both pointers are cleared first so the level's destructor reports nothing to the device.
        // The qualified Release then drops the level's own count; the plain one would forward to a
        // container.
        level->m_pContainer = nullptr;
        level->m_pDevice = nullptr;
        level->CD3DResource::Release();
    }
}

// Each level has its own copy of the device pointer, so clearing the texture's alone would leave
// them using a device that is gone.
void CD3DTexture::Orphan() {
    CD3DResource::Orphan();
    for (CD3DSurface* level : m_levels)
        level->m_pDevice = nullptr;
}

HRESULT CD3DTexture::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const {
    if (level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    return m_levels[level]->GetDesc(desc);
}

HRESULT CD3DTexture::GetSurfaceLevel(uint32_t level, CD3DSurface** surface) {
    if (!surface || level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    // The reference is added to the texture, and a Release on the returned level gives that same
    // one back.
    AddRef();
    *surface = m_levels[level];
    return D3D_OK;
}

HRESULT CD3DTexture::LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) {
    // Render target textures cannot be locked through the texture. UnlockRect needs no such test,
    // as it fails anyway on a level that is not locked.
    if (level >= m_levels.size() || (m_usage & D3DUSAGE_RENDERTARGET))
        return D3DERR_INVALIDCALL;
    return m_levels[level]->LockRect(locked, rect, flags);
}

HRESULT CD3DTexture::UnlockRect(uint32_t level) {
    if (level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    return m_levels[level]->UnlockRect();
}

// --- buffers ----------------------------------------------------------------------------------

CD3DBuffer::CD3DBuffer(CD3DDevice* device, uint32_t length, D3DPOOL pool)
    : CD3DResource(device, pool == D3DPOOL_DEFAULT), m_bytes(length, 0) {}

HRESULT CD3DBuffer::LockBytes(uint32_t offset, uint32_t size, void** data, uint32_t flags, const char* operation) {
    if (HRESULT injected = TakeD3DFailure(operation))
        return injected;
    if (!data || m_locked)
        return D3DERR_INVALIDCALL;
    // Size 0 at offset 0 means the whole buffer. At any other offset it stays an empty range.
    if (size == 0 && offset == 0)
        size = uint32_t(m_bytes.size());
    // The subtraction cannot wrap because the offset is checked first, whereas adding offset and
    // size could. In a buffer of 100 bytes, offset 96 with size 8 fails since only 4 are left.
    if (offset > m_bytes.size() || size > m_bytes.size() - offset)
        return D3DERR_INVALIDCALL;
    *data = m_bytes.data() + offset;
    m_locked = true;
    m_lastLockFlags = flags;
    m_lastLockOffset = offset;
    return D3D_OK;
}

HRESULT CD3DBuffer::UnlockBytes(const char* operation) {
    if (HRESULT injected = TakeD3DFailure(operation))
        return injected;
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    m_locked = false;
    // The version goes up at every successful unlock, whatever the lock flags were, so a copy made
    // under an older number can be told from the current content.
    ++m_version;
    return D3D_OK;
}

CD3DVertexBuffer::CD3DVertexBuffer(CD3DDevice* device, uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool)
    : CD3DBuffer(device, length, pool) {
    m_desc.Usage = usage;
    m_desc.FVF = fvf;
    m_desc.Size = length;
    m_desc.Pool = pool;
}

HRESULT CD3DVertexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    // The operation name goes to TakeD3DFailure, so vertex and index buffer locks are told apart
    // there.
    return LockBytes(offset, size, data, flags, "LockVertexBuffer");
}

HRESULT CD3DVertexBuffer::Unlock() { return UnlockBytes("UnlockVertexBuffer"); }

HRESULT CD3DVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) const {
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = m_desc;
    return D3D_OK;
}

CD3DIndexBuffer::CD3DIndexBuffer(CD3DDevice* device, uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool)
    : CD3DBuffer(device, length, pool) {
    m_desc.Format = format;
    m_desc.Usage = usage;
    m_desc.Size = length;
    m_desc.Pool = pool;
}

HRESULT CD3DIndexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    return LockBytes(offset, size, data, flags, "LockIndexBuffer");
}

HRESULT CD3DIndexBuffer::Unlock() { return UnlockBytes("UnlockIndexBuffer"); }

HRESULT CD3DIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) const {
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = m_desc;
    return D3D_OK;
}

// --- state blocks -----------------------------------------------------------------------------

CD3DStateBlock::CD3DStateBlock(CD3DDevice* device, std::unique_ptr<RecordedStates> states)
    : CD3DResource(device, true), m_states(std::move(states)) {}

// Destroying m_states releases the recorded textures, and this happens before the base destructor
// reports the block as gone to the device.
CD3DStateBlock::~CD3DStateBlock() = default;

HRESULT CD3DStateBlock::Capture() {
    if (HRESULT injected = TakeD3DFailure("CaptureStateBlock"))
        return injected;
    // An orphaned block keeps its recorded values but has no device to read from or write to, so
    // Capture and Apply both refuse.
    if (!m_pDevice)
        return D3DERR_INVALIDCALL;
    m_pDevice->CaptureRecorded(*m_states);
    return D3D_OK;
}

HRESULT CD3DStateBlock::Apply() {
    if (HRESULT injected = TakeD3DFailure("ApplyStateBlock"))
        return injected;
    if (!m_pDevice)
        return D3DERR_INVALIDCALL;
    m_pDevice->ApplyRecorded(*m_states);
    return D3D_OK;
}

// --- memory surface operations ----------------------------------------------------------------

void FillSurfaceRect(CD3DSurface& surface, const RECT& rect, D3DCOLOR argb) {
    uint32_t bpp = BytesPerPixel(surface.Format());
    if (bpp == 0)
        return;
    // The rectangle is clipped, not refused: -5 to 10 on a surface 8 wide fills columns 0 to 7. If
    // nothing is left, the surface is not marked as changed.
    int32_t x0 = std::max(0, rect.left), y0 = std::max(0, rect.top);
    int32_t x1 = std::min<int32_t>(int32_t(surface.Width()), rect.right);
    int32_t y1 = std::min<int32_t>(int32_t(surface.Height()), rect.bottom);
    if (x1 <= x0 || y1 <= y0)
        return;
    // Four bytes hold the largest pixel that BytesPerPixel reports.
    uint8_t pixel[4] = {};
    WritePixelArgb(surface.Format(), pixel, argb);
    // One row by pixels, the others copied from it.
    uint8_t* first = surface.Bytes().data() + size_t(y0) * surface.Pitch() + size_t(x0) * bpp;
    for (int32_t x = x0; x < x1; ++x)
        std::memcpy(first + size_t(x - x0) * bpp, pixel, bpp);
    const size_t bytes = size_t(x1 - x0) * bpp;
    for (int32_t y = y0 + 1; y < y1; ++y)
        std::memcpy(surface.Bytes().data() + size_t(y) * surface.Pitch() + size_t(x0) * bpp, first, bytes);
    surface.Touch();
}

// Copies with nearest sampling and converts between formats through ARGB. Parts outside either
// surface are skipped, and compressed formats or empty rectangles do nothing at all.
void StretchSurface(const CD3DSurface& source, const RECT& sr, CD3DSurface& dest, const RECT& dr) {
    uint32_t sb = BytesPerPixel(source.Format()), db = BytesPerPixel(dest.Format());
    int32_t sw = sr.right - sr.left, sh = sr.bottom - sr.top, dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    if (sb == 0 || db == 0 || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    // This path moves raw bytes, so it also carries depth values and the unused byte of X8R8G8B8
    // over unchanged, which the pixel path would not.
    if (source.Format() == dest.Format() && sw == dw && sh == dh) {
        // No scaling and no conversion: whole rows, clipped to both surfaces.
        const int32_t dx0 = std::max({dr.left, int32_t(0), dr.left - sr.left});
        // Both ends are limited by the source as well as the target. With sr.left = -3 and dr.left
        // = 10 the copy starts at column 13, which is source column 0.
        const int32_t dx1 = std::min({dr.right, int32_t(dest.Width()), dr.left + (int32_t(source.Width()) - sr.left)});
        if (dx1 > dx0) {
            const size_t bytes = size_t(dx1 - dx0) * db;
            for (int32_t y = 0; y < dh; ++y) {
                const int32_t dy = dr.top + y, sy = sr.top + y;
                if (dy < 0 || dy >= int32_t(dest.Height()) || sy < 0 || sy >= int32_t(source.Height()))
                    continue;
                const int32_t sx0 = sr.left + (dx0 - dr.left);
                std::memmove(dest.Bytes().data() + size_t(dy) * dest.Pitch() + size_t(dx0) * db,
                            source.Bytes().data() + size_t(sy) * source.Pitch() + size_t(sx0) * sb, bytes);
            }
        }
        dest.Touch();
        return;
    }
    for (int32_t y = 0; y < dh; ++y) {
        // Scales from the top edge, rounding down: 2 source rows over 4 target rows are read as 0,
        // 0, 1, 1. The 64-bit product keeps large sizes from overflowing.
        int32_t dy = dr.top + y, sy = sr.top + int32_t(int64_t(y) * sh / dh);
        if (dy < 0 || dy >= int32_t(dest.Height()) || sy < 0 || sy >= int32_t(source.Height()))
            continue;
        for (int32_t x = 0; x < dw; ++x) {
            int32_t dx = dr.left + x, sx = sr.left + int32_t(int64_t(x) * sw / dw);
            if (dx < 0 || dx >= int32_t(dest.Width()) || sx < 0 || sx >= int32_t(source.Width()))
                continue;
            uint32_t argb = ReadPixelArgb(source.Format(), source.Bytes().data() + size_t(sy) * source.Pitch() + size_t(sx) * sb);
            WritePixelArgb(dest.Format(), dest.Bytes().data() + size_t(dy) * dest.Pitch() + size_t(dx) * db, argb);
        }
    }
    // Marked once after all pixels are written, even if clipping skipped every one of them.
    dest.Touch();
}

}  // namespace plat
