/*
 * Wraps Direct3D 9 vertex and index buffers and carries them across a lost device. Vertex formats
 * are registered under ids before the manager's Init, which makes one shared dynamic vertex buffer
 * per format and one shared index buffer. Callers lock ranges through LockElements: plain buffers
 * lock where they are asked to, dynamic ones hand out successive ranges of a ring. Buffers made by
 * the CreateAndRegister methods are listed in the manager, which releases and recreates the
 * unmanaged ones around a device reset and deletes those left over at its end.
 */
#include "system/HwBufferMgrD3D.h"

#include <algorithm>

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx/D3DX.h"
#include "system/RenderSysD3D.h"
#include "system/RuntimeLog.h"

// Set by the manager's constructor and cleared by its destructor. Buffer destructors use it to
// take themselves off the manager's lists.
CHwBufferMgrD3D* g_pHwBufferMgr = nullptr;

// --- vertex-format registry -------------------------------------------------------------------

namespace {

struct VertexFormatEntry {
    uint32_t size;
    uint32_t fvf;
};

// Constant-initialised, so it is ready before any dynamic initialisation registers a format.
VertexFormatEntry g_vertexFormats[kMaxVertexFormats];
uint32_t g_vertexFormatCount = 0;

}  // namespace

// The id is the entry's index, counted from 0 in order of registration. Equal formats are not
// merged: registering the same size and FVF twice takes two entries.
uint32_t RegisterVertexFormat(uint32_t vertexSize, uint32_t fvf) {
    // A full table refuses further formats rather than writing past its end.
    if (g_vertexFormatCount >= kMaxVertexFormats)
        return kMaxVertexFormats - 1;
    g_vertexFormats[g_vertexFormatCount] = {vertexSize, fvf};
    return g_vertexFormatCount++;
}

uint32_t GetVertexFormatCount() { return g_vertexFormatCount; }
// An id that was not registered gives 0, here and for the FVF.
uint32_t GetVertexFormatSize(uint32_t id) { return id < g_vertexFormatCount ? g_vertexFormats[id].size : 0; }
uint32_t GetVertexFormatFVF(uint32_t id) { return id < g_vertexFormatCount ? g_vertexFormats[id].fvf : 0; }

// Three position floats and a 4-byte colour make 16 bytes; one pair of texture coordinates adds 8,
// giving 24. The RHW position has a fourth float, so that format takes 16 + 4 + 8 = 28. Use these
// constants instead of literal ids, since their values depend on the order of registration.
const uint32_t VF_XYZ_DIFFUSE = RegisterVertexFormat(16, plat::D3DFVF_XYZ | plat::D3DFVF_DIFFUSE);
const uint32_t VF_XYZ_DIFFUSE_TEX1 = RegisterVertexFormat(24, plat::D3DFVF_XYZ | plat::D3DFVF_DIFFUSE | plat::D3DFVF_TEX1);
const uint32_t VF_XYZRHW_DIFFUSE_TEX1 =
    RegisterVertexFormat(28, plat::D3DFVF_XYZRHW | plat::D3DFVF_DIFFUSE | plat::D3DFVF_TEX1);

// --- buffers ----------------------------------------------------------------------------------

void* IHwBuffer::Lock(uint32_t offset, uint32_t size, int kind) {
    void* data = LockImp(offset, size, kind);
    m_bLocked = 1;
    return data;
}

void IHwBuffer::Unlock() {
    UnlockImp();
    m_bLocked = 0;
}

// Translates the kind of lock into Direct3D flags, taking the buffer's creation flags into
// account. A read lock on a write-only buffer goes without the read-only flag.
uint32_t IHwBuffer::LockFlags(int kind) const {
    if (kind == HWLOCK_READ)
        return (m_nFlags & HWBUF_WRITEONLY) ? 0 : plat::D3DLOCK_READONLY;
    // Direct3D allows discard and no-overwrite only on buffers created with dynamic usage, so
    // other buffers lock with no flags.
    if (!(m_nFlags & HWBUF_DYNAMIC))
        return 0;
    if (kind == HWLOCK_DISCARD)
        return plat::D3DLOCK_DISCARD;
    if (kind == HWLOCK_NOOVERWRITE)
        return plat::D3DLOCK_NOOVERWRITE;
    return 0;
}

static uint32_t Usage(uint32_t flags, bool software) {
    uint32_t usage = 0;
    if (flags & HWBUF_DYNAMIC)
        usage |= plat::D3DUSAGE_DYNAMIC;
    if (flags & HWBUF_WRITEONLY)
        usage |= plat::D3DUSAGE_WRITEONLY;
    if (software)
        usage |= plat::D3DUSAGE_SOFTWAREPROCESSING;
    return usage;
}

namespace {

// Locks a device buffer; failures are fatal with `text` and the error's name.
template <typename DeviceBuffer>
void* LockDeviceBuffer(DeviceBuffer* buffer, uint32_t offset, uint32_t size, uint32_t flags, const char* function,
                       const char* text) {
    void* data = nullptr;
    // The device buffer is null between OnLostDevice and OnResetDevice. Locking it then is
    // reported like any other failed call instead of going through the null pointer.
    plat::HRESULT hr = buffer ? buffer->Lock(offset, size, &data, flags) : plat::D3DERR_INVALIDCALL;
    if (plat::FAILED(hr))
        ThrowError(__FILE__, __LINE__, function, "%s\n%s", text, plat::DXGetErrorString(hr));
    return data;
}

template <typename DeviceBuffer>
void UnlockDeviceBuffer(DeviceBuffer* buffer, const char* function, const char* text) {
    plat::HRESULT hr = buffer ? buffer->Unlock() : plat::D3DERR_INVALIDCALL;
    if (plat::FAILED(hr))
        ThrowError(__FILE__, __LINE__, function, "%s\n%s", text, plat::DXGetErrorString(hr));
}

// The ring of a dynamic buffer: no-overwrite locks one after the other, back to the start with a
// discard when a request no longer fits.
void* LockRing(IHwBuffer& buffer, uint32_t& cursor, uint32_t capacity, uint32_t elementSize, uint32_t& start,
               uint32_t count) {
    // No-overwrite promises to leave alone the data that earlier draws may still be reading, so
    // the device need not wait. Discard gives up the old contents and starts on fresh memory.
    int kind = HWLOCK_NOOVERWRITE;
    // With capacity 2048 and the cursor at 2000, 48 elements still fit exactly, while 100 would
    // reach 2100 and so restart at 0, leaving the cursor at 100. A single request must not exceed
    // the capacity, as a restart offers no more than that.
    if (cursor + count > capacity) {
        cursor = 0;
        kind = HWLOCK_DISCARD;
    }
    void* data = buffer.Lock(elementSize * cursor, elementSize * count, kind);
    // An output here: the caller draws from this element, whatever it passed in.
    start = cursor;
    cursor += count;
    return data;
}

}  // namespace

IHwVtxBuffer::~IHwVtxBuffer() {
    // The manager may already be gone, or may not have listed this buffer; both cases are
    // harmless.
    if (g_pHwBufferMgr)
        g_pHwBufferMgr->UnregisterVertexBuffer(this);
}

CHwVtxBufferD3D::CHwVtxBufferD3D(plat::CD3DDevice* device, uint32_t vertexSize, uint32_t vertexCount, uint32_t flags,
                                 bool managed, bool software) {
    m_nVertexSize = vertexSize;
    m_nVertexCount = vertexCount;
    m_nSize = vertexSize * vertexCount;
    m_nFlags = flags;
    m_bManaged = managed ? 1 : 0;
    m_bSoftware = software ? 1 : 0;
    CreateD3DVertexBuffer(device);
}

CHwVtxBufferD3D::~CHwVtxBufferD3D() { ReleaseD3DVertexBuffer(); }

void CHwVtxBufferD3D::CreateD3DVertexBuffer(plat::CD3DDevice* device) {
    // Dynamic buffers live in the default pool whatever was asked, so a lost device releases them.
    if (m_nFlags & HWBUF_DYNAMIC)
        m_bManaged = 0;
    // Direct3D refuses dynamic usage in the managed pool, so the override above is also needed for
    // creation to succeed.
    plat::D3DPOOL pool = m_bManaged ? plat::D3DPOOL_MANAGED : plat::D3DPOOL_DEFAULT;
    // Overwrites the pointer, so an earlier device buffer has to be released first, as
    // OnLostDevice does. The FVF argument is 0 because the buffer is not tied to a format. A
    // missing device is reported as an invalid call.
    plat::HRESULT hr = device ? device->CreateVertexBuffer(m_nSize, Usage(m_nFlags, m_bSoftware), 0, pool, &m_pVB)
                              : plat::D3DERR_INVALIDCALL;
    if (plat::FAILED(hr)) {
        m_pVB = nullptr;
        THROW_ERROR("CHwVtxBufferD3D::CreateD3DVertexBuffer", "Can't create vertex buffer\n%s", plat::DXGetErrorString(hr));
    }
}

void CHwVtxBufferD3D::ReleaseD3DVertexBuffer() {
    if (m_pVB)
        m_pVB->Release();
    // Clearing the pointer lets the release run again, for example when the destructor follows
    // OnLostDevice.
    m_pVB = nullptr;
}

void* CHwVtxBufferD3D::LockImp(uint32_t offset, uint32_t size, int kind) {
    return LockDeviceBuffer(m_pVB, offset, size, LockFlags(kind), "CHwVtxBufferD3D::LockImp", "Can't lock vertex buffer");
}

void CHwVtxBufferD3D::UnlockImp() {
    UnlockDeviceBuffer(m_pVB, "CHwVtxBufferD3D::UnlockImp", "Can't unlock vertex buffer");
}

void* CHwVtxBufferD3D::LockElements(uint32_t& start, uint32_t count) {
    // Here `start` is an input and stays unchanged. With 24-byte vertices, start 10 and count 4
    // lock 96 bytes at offset 240.
    return Lock(m_nVertexSize * start, m_nVertexSize * count, HWLOCK_PLAIN);
}

void* CHwDynVtxBufferD3D::LockElements(uint32_t& start, uint32_t count) {
    // Ignores the incoming `start` and replaces it with the place the ring assigned.
    return LockRing(*this, m_nCursor, m_nVertexCount, m_nVertexSize, start, count);
}

IHwIdxBuffer::~IHwIdxBuffer() {
    if (g_pHwBufferMgr)
        g_pHwBufferMgr->UnregisterIndexBuffer(this);
}

CHwIdxBufferD3D::CHwIdxBufferD3D(plat::CD3DDevice* device, uint32_t indexSize, uint32_t indexCount, uint32_t flags,
                                 bool managed, bool software) {
    m_nIndexSize = m_nElementSize = indexSize;
    m_nIndexCount = indexCount;
    m_nSize = indexSize * indexCount;
    m_nFlags = flags;
    m_bManaged = managed ? 1 : 0;
    m_bSoftware = software ? 1 : 0;
    CreateD3DIndexBuffer(device);
}

CHwIdxBufferD3D::~CHwIdxBufferD3D() { ReleaseD3DIndexBuffer(); }

void CHwIdxBufferD3D::CreateD3DIndexBuffer(plat::CD3DDevice* device) {
    // Same pool rule as for vertex buffers: a dynamic buffer is never managed.
    if (m_nFlags & HWBUF_DYNAMIC)
        m_bManaged = 0;
    plat::D3DPOOL pool = m_bManaged ? plat::D3DPOOL_MANAGED : plat::D3DPOOL_DEFAULT;
    // Only 2-byte and 4-byte indices have a Direct3D format; other sizes are passed on as unknown,
    // leaving the refusal to the device.
    plat::D3DFORMAT format = m_nIndexSize == 2   ? plat::D3DFMT_INDEX16
                             : m_nIndexSize == 4 ? plat::D3DFMT_INDEX32
                                                 : plat::D3DFMT_UNKNOWN;
    plat::HRESULT hr = device ? device->CreateIndexBuffer(m_nSize, Usage(m_nFlags, m_bSoftware), format, pool, &m_pIB)
                              : plat::D3DERR_INVALIDCALL;
    if (plat::FAILED(hr)) {
        m_pIB = nullptr;
        THROW_ERROR("CHwIdxBufferD3D::CreateD3DIndexBuffer", "Can't create index buffer\n%s", plat::DXGetErrorString(hr));
    }
}

void CHwIdxBufferD3D::ReleaseD3DIndexBuffer() {
    if (m_pIB)
        m_pIB->Release();
    m_pIB = nullptr;
}

void* CHwIdxBufferD3D::LockImp(uint32_t offset, uint32_t size, int kind) {
    return LockDeviceBuffer(m_pIB, offset, size, LockFlags(kind), "CHwIdxBufferD3D::LockImp", "Can't lock index buffer");
}

void CHwIdxBufferD3D::UnlockImp() {
    UnlockDeviceBuffer(m_pIB, "CHwIdxBufferD3D::UnlockImp", "Can't unlock index buffer");
}

void* CHwIdxBufferD3D::LockElements(uint32_t& start, uint32_t count) {
    return Lock(m_nElementSize * start, m_nElementSize * count, HWLOCK_PLAIN);
}

void* CHwDynIdxBufferD3D::LockElements(uint32_t& start, uint32_t count) {
    // Cursor and capacity count indices, not bytes; the ring multiplies by the element size when
    // it locks.
    return LockRing(*this, m_nCursor, m_nIndexCount, m_nElementSize, start, count);
}

// --- manager ----------------------------------------------------------------------------------

CHwBufferMgrD3D::CHwBufferMgrD3D() { g_pHwBufferMgr = this; }

CHwBufferMgrD3D::~CHwBufferMgrD3D() {
    // The shared buffers are also on the registered lists and are deleted from there, so here the
    // references are only dropped. Deleting them here as well would free them twice.
    m_sharedVertexBuffers.clear();
    m_pSharedIndexBuffer = nullptr;
    // Each destructor unregisters itself, so walk copies.
    std::vector<IHwVtxBuffer*> vertices(m_vertexBuffers.begin(), m_vertexBuffers.end());
    for (IHwVtxBuffer* b : vertices)
        delete b;
    std::vector<IHwIdxBuffer*> indices(m_indexBuffers.begin(), m_indexBuffers.end());
    for (IHwIdxBuffer* b : indices)
        delete b;
    m_vertexBuffers.clear();
    m_indexBuffers.clear();
    // Comes after the deletions, because the buffer destructors unregister through this pointer.
    // The comparison keeps the pointer of a manager created later.
    if (g_pHwBufferMgr == this)
        g_pHwBufferMgr = nullptr;
}

// The result is not on the manager's list: the caller owns it, and it takes no part in the
// lost-device handling. The dynamic flag picks the ring version.
IHwVtxBuffer* CHwBufferMgrD3D::CreateVertexBuffer(uint32_t vertexSize, uint32_t vertexCount, uint32_t flags,
                                                  bool managed, bool software) {
    if (flags & HWBUF_DYNAMIC)
        return new CHwDynVtxBufferD3D(m_pDevice, vertexSize, vertexCount, flags, managed, software);
    return new CHwVtxBufferD3D(m_pDevice, vertexSize, vertexCount, flags, managed, software);
}

IHwIdxBuffer* CHwBufferMgrD3D::CreateIndexBuffer(uint32_t indexSize, uint32_t indexCount, uint32_t flags, bool managed,
                                                 bool software) {
    if (flags & HWBUF_DYNAMIC)
        return new CHwDynIdxBufferD3D(m_pDevice, indexSize, indexCount, flags, managed, software);
    return new CHwIdxBufferD3D(m_pDevice, indexSize, indexCount, flags, managed, software);
}

void CHwBufferMgrD3D::Init() {
    // The device is taken once here and used for later creations too, so the render system must
    // have its device before Init runs; creating a buffer with a null device is an error.
    m_pDevice = g_pRenderSys ? g_pRenderSys->GetDevice() : nullptr;
    // Pushing in id order makes the format id the index into the list, which GetSharedVertexBuffer
    // relies on. A 24-byte format gets 2048 * 24 = 49152 bytes. The managed argument has no
    // effect, as the dynamic flag turns it off.
    for (uint32_t id = 0; id < GetVertexFormatCount(); ++id)
        m_sharedVertexBuffers.push_back(
            CreateAndRegisterVertexBuffer(GetVertexFormatSize(id), 2048, HWBUF_DYNAMIC | HWBUF_WRITEONLY, true, false));
    m_pSharedIndexBuffer = CreateAndRegisterIndexBuffer(2, 2048, HWBUF_DYNAMIC | HWBUF_WRITEONLY, true, false);
}

void CHwBufferMgrD3D::Release() {
    // Emptying the member first means GetSharedVertexBuffer no longer hands out a buffer that is
    // being deleted. The destructors also take the buffers off the registered list; other
    // registered buffers stay.
    std::vector<IHwVtxBuffer*> shared;
    shared.swap(m_sharedVertexBuffers);
    for (IHwVtxBuffer* b : shared)
        delete b;
    delete m_pSharedIndexBuffer;
    m_pSharedIndexBuffer = nullptr;
}

// The manager deletes a registered buffer at its own end. Deleting one earlier is allowed, since
// its destructor takes it off the list.
IHwVtxBuffer* CHwBufferMgrD3D::CreateAndRegisterVertexBuffer(uint32_t vertexSize, uint32_t vertexCount, uint32_t flags,
                                                             bool managed, bool software) {
    IHwVtxBuffer* buffer = CreateVertexBuffer(vertexSize, vertexCount, flags, managed, software);
    m_vertexBuffers.push_back(buffer);
    return buffer;
}

IHwIdxBuffer* CHwBufferMgrD3D::CreateAndRegisterIndexBuffer(uint32_t indexSize, uint32_t indexCount, uint32_t flags,
                                                            bool managed, bool software) {
    IHwIdxBuffer* buffer = CreateIndexBuffer(indexSize, indexCount, flags, managed, software);
    m_indexBuffers.push_back(buffer);
    return buffer;
}

// Called from the buffer's base destructor, when the derived part is already gone, so the pointer
// may only be compared here. A buffer that is not listed is ignored.
void CHwBufferMgrD3D::UnregisterVertexBuffer(IHwVtxBuffer* buffer) {
    auto it = std::find(m_vertexBuffers.begin(), m_vertexBuffers.end(), buffer);
    if (it != m_vertexBuffers.end())
        m_vertexBuffers.erase(it);
}

void CHwBufferMgrD3D::UnregisterIndexBuffer(IHwIdxBuffer* buffer) {
    auto it = std::find(m_indexBuffers.begin(), m_indexBuffers.end(), buffer);
    if (it != m_indexBuffers.end())
        m_indexBuffers.erase(it);
}

// Null for an id beyond the list, which includes formats registered after Init and any id after
// Release.
IHwVtxBuffer* CHwBufferMgrD3D::GetSharedVertexBuffer(uint32_t formatId) {
    return formatId < m_sharedVertexBuffers.size() ? m_sharedVertexBuffers[formatId] : nullptr;
}

IHwIdxBuffer* CHwBufferMgrD3D::GetSharedIndexBuffer() { return m_pSharedIndexBuffer; }

// Direct3D 9 cannot reset a device while default-pool buffers exist, so these have to go first;
// managed ones are restored by the runtime. The wrapper objects survive, which keeps callers'
// pointers valid. The casts rely on each listed buffer being one of the D3D classes created above.
void CHwBufferMgrD3D::OnLostDevice() {
    for (IHwVtxBuffer* b : m_vertexBuffers)
        if (!b->m_bManaged)
            static_cast<CHwVtxBufferD3D*>(b)->ReleaseD3DVertexBuffer();
    for (IHwIdxBuffer* b : m_indexBuffers)
        if (!b->m_bManaged)
            static_cast<CHwIdxBufferD3D*>(b)->ReleaseD3DIndexBuffer();
}

// Must follow OnLostDevice, since creation overwrites the device pointers. Sizes and flags come
// from the wrappers, but the old contents do not return, so users have to fill the buffers again.
void CHwBufferMgrD3D::OnResetDevice() {
    for (IHwVtxBuffer* b : m_vertexBuffers)
        if (!b->m_bManaged)
            static_cast<CHwVtxBufferD3D*>(b)->CreateD3DVertexBuffer(m_pDevice);
    for (IHwIdxBuffer* b : m_indexBuffers)
        if (!b->m_bManaged)
            static_cast<CHwIdxBufferD3D*>(b)->CreateD3DIndexBuffer(m_pDevice);
}
