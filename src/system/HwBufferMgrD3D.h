// Vertex and index buffers of the game, registered with one manager so that the default-pool
// ones can be released around a device reset, and the shared dynamic ring buffers of 2D drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

namespace plat {
// Forward declarations are enough here because the classes below only hold or pass pointers to
// these types; code that calls into them needs the platform header itself.
class CD3DDevice;
class CD3DVertexBuffer;
class CD3DIndexBuffer;
}  // namespace plat

// Vertex-format registry: vertex size and FVF code per format id.
constexpr uint32_t kMaxVertexFormats = 32;
uint32_t RegisterVertexFormat(uint32_t vertexSize, uint32_t fvf);
uint32_t GetVertexFormatCount();
uint32_t GetVertexFormatSize(uint32_t id);
uint32_t GetVertexFormatFVF(uint32_t id);

// Only declared here, so a file including this header cannot use the ids as constant expressions,
// for example as case labels or array sizes.
extern const uint32_t VF_XYZ_DIFFUSE;
extern const uint32_t VF_XYZ_DIFFUSE_TEX1;
extern const uint32_t VF_XYZRHW_DIFFUSE_TEX1;

// Vertex layouts of the three formats, as the buffers hold them.
struct VertexXyzDiffuse {
    // Twelve bytes of position plus four of colour make a 16-byte vertex. The members are four
    // bytes wide, so no padding creeps in; their order has to agree with the FVF code the format
    // is registered with.
    float x, y, z;
    uint32_t color;
};
// 24 bytes: the colour stays at offset 12 and the texture coordinates start at 16.
struct VertexXyzDiffuseTex1 {
    float x, y, z;
    uint32_t color;
    float u, v;
};
// 28 bytes: rhw moves the colour to offset 16 and the texture coordinates to 20, so a buffer of
// this format cannot be filled through the previous struct.
struct VertexXyzRhwDiffuseTex1 {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};

// Bits to be combined with OR: a dynamic, write-only buffer passes 2 | 4 = 6.
enum HwBufferFlags : uint32_t { HWBUF_DYNAMIC = 2, HWBUF_WRITEONLY = 4 };
// Consecutive values, not bits: 3 is a kind of its own and does not mean READ together with
// DISCARD.
enum HwLockKind : int { HWLOCK_PLAIN = 0, HWLOCK_READ = 1, HWLOCK_DISCARD = 2, HWLOCK_NOOVERWRITE = 3 };

class IHwBuffer {
public:
    virtual void* LockImp(uint32_t offset, uint32_t size, int kind) = 0;
    virtual void UnlockImp() = 0;
    // Virtual because the manager keeps buffers as base-class pointers; a delete through one must
    // reach the D3D class's destructor.
    virtual ~IHwBuffer() = default;
    void* Lock(uint32_t offset, uint32_t size, int kind);
    void Unlock();
    // Locks `count` elements; a dynamic buffer picks the start itself (ring) and writes it back.
    virtual void* LockElements(uint32_t& start, uint32_t count) = 0;

    uint32_t m_nSize = 0;
    uint32_t m_nFlags = 0;
    uint8_t m_bLocked = 0;
    uint8_t m_bManaged = 0;
    uint8_t m_bSoftware = 0;

protected:
    uint32_t LockFlags(int kind) const;
};

class IHwVtxBuffer : public IHwBuffer {
public:
    ~IHwVtxBuffer() override;
    uint32_t m_nVertexSize = 0;
    uint32_t m_nVertexCount = 0;
};

class CHwVtxBufferD3D : public IHwVtxBuffer {
public:
    CHwVtxBufferD3D(plat::CD3DDevice* device, uint32_t vertexSize, uint32_t vertexCount, uint32_t flags, bool managed,
                    bool software);
    ~CHwVtxBufferD3D() override;
    // Callable apart from construction, as is the release, so the wrapper and the pointers to it
    // can outlive the D3D buffer inside.
    void CreateD3DVertexBuffer(plat::CD3DDevice* device);
    void ReleaseD3DVertexBuffer();
    void* LockImp(uint32_t offset, uint32_t size, int kind) override;
    void UnlockImp() override;
    void* LockElements(uint32_t& start, uint32_t count) override;
    // Null while no D3D buffer exists. Fetch it again after a device reset instead of caching it.
    plat::CD3DVertexBuffer* GetD3DBuffer() const { return m_pVB; }

protected:
    plat::CD3DVertexBuffer* m_pVB = nullptr;
};

class CHwDynVtxBufferD3D : public CHwVtxBufferD3D {
public:
    using CHwVtxBufferD3D::CHwVtxBufferD3D;
    void* LockElements(uint32_t& start, uint32_t count) override;
    // Ring position carried from one lock to the next. The inherited constructors know nothing of
    // it, so this initialiser is what starts it at 0.
    uint32_t m_nCursor = 0;
};

class IHwIdxBuffer : public IHwBuffer {
public:
    ~IHwIdxBuffer() override;
    uint32_t m_nIndexSize = 0;
    uint32_t m_nElementSize = 0;
    uint32_t m_nIndexCount = 0;
};

class CHwIdxBufferD3D : public IHwIdxBuffer {
public:
    CHwIdxBufferD3D(plat::CD3DDevice* device, uint32_t indexSize, uint32_t indexCount, uint32_t flags, bool managed,
                    bool software);
    ~CHwIdxBufferD3D() override;
    void CreateD3DIndexBuffer(plat::CD3DDevice* device);
    void ReleaseD3DIndexBuffer();
    void* LockImp(uint32_t offset, uint32_t size, int kind) override;
    void UnlockImp() override;
    void* LockElements(uint32_t& start, uint32_t count) override;
    plat::CD3DIndexBuffer* GetD3DBuffer() const { return m_pIB; }

protected:
    plat::CD3DIndexBuffer* m_pIB = nullptr;
};

class CHwDynIdxBufferD3D : public CHwIdxBufferD3D {
public:
    using CHwIdxBufferD3D::CHwIdxBufferD3D;
    void* LockElements(uint32_t& start, uint32_t count) override;
    uint32_t m_nCursor = 0;
};

class CHwBufferMgrD3D {
public:
    CHwBufferMgrD3D();
    virtual IHwVtxBuffer* CreateVertexBuffer(uint32_t vertexSize, uint32_t vertexCount, uint32_t flags, bool managed,
                                             bool software);
    virtual IHwIdxBuffer* CreateIndexBuffer(uint32_t indexSize, uint32_t indexCount, uint32_t flags, bool managed,
                                            bool software);
    virtual ~CHwBufferMgrD3D();
    // The members are raw pointers, so a copied manager would refer to the same buffers as the
    // first.
    CHwBufferMgrD3D(const CHwBufferMgrD3D&) = delete;
    CHwBufferMgrD3D& operator=(const CHwBufferMgrD3D&) = delete;
    virtual void Init();
    virtual void Release();
    virtual IHwVtxBuffer* CreateAndRegisterVertexBuffer(uint32_t vertexSize, uint32_t vertexCount, uint32_t flags,
                                                        bool managed, bool software);
    virtual IHwIdxBuffer* CreateAndRegisterIndexBuffer(uint32_t indexSize, uint32_t indexCount, uint32_t flags,
                                                       bool managed, bool software);
    virtual void UnregisterVertexBuffer(IHwVtxBuffer* buffer);
    virtual void UnregisterIndexBuffer(IHwIdxBuffer* buffer);
    virtual IHwVtxBuffer* GetSharedVertexBuffer(uint32_t formatId);
    virtual IHwIdxBuffer* GetSharedIndexBuffer();

    // Direct3D 9 refuses to reset a device while default-pool resources exist, so this has to run
    // before the reset and OnResetDevice after it has succeeded.
    void OnLostDevice();
    void OnResetDevice();
    size_t RegisteredVertexBuffers() const { return m_vertexBuffers.size(); }
    size_t RegisteredIndexBuffers() const { return m_indexBuffers.size(); }

private:
    std::list<IHwVtxBuffer*> m_vertexBuffers;
    std::list<IHwIdxBuffer*> m_indexBuffers;
    plat::CD3DDevice* m_pDevice = nullptr;
    // Vertex buffers are shared per format id, whereas a single index buffer serves every format.
    std::vector<IHwVtxBuffer*> m_sharedVertexBuffers;
    IHwIdxBuffer* m_pSharedIndexBuffer = nullptr;
};

extern CHwBufferMgrD3D* g_pHwBufferMgr;
