// The graphics device stand-in: the object model of the device the game was written for
// (device, textures and their surfaces, vertex and index buffers, state blocks) over two back
// ends, OpenGL in an SDL window and a null one that keeps every state and pixel but draws
// nothing. All objects are reference counted; Release returns the count left.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/d3d9/D3D9Types.h"

namespace plat {

class CD3DDevice;
class CD3DTexture;
struct DeviceState;
class CDeviceBackend;

// What a back end hangs on a resource (a GL name); destroyed with the resource.
class CBackendResource {
public:
    virtual ~CBackendResource() = default;
};

class CD3DResource {
public:
    CD3DResource(const CD3DResource&) = delete;
    CD3DResource& operator=(const CD3DResource&) = delete;
    virtual uint32_t AddRef();
    virtual uint32_t Release();
    CD3DDevice* GetDevice() const { return m_pDevice; }
    // The device went away first: forget it, so a late release touches nothing.
    virtual void Orphan() { m_pDevice = nullptr; }

    // Back-end data; created lazily by the back end on the thread that draws.
    std::unique_ptr<CBackendResource> m_backend;

protected:
    CD3DResource(CD3DDevice* device, bool countsForReset);
    virtual ~CD3DResource();

    CD3DDevice* m_pDevice;
    bool m_countsForReset;

private:
    std::atomic<uint32_t> m_refs{1};
};

// A 2D picture: a texture level, the back buffer, the depth buffer or an off-screen surface.
// Every surface keeps its bytes, so the null back end and readbacks can see them.
class CD3DSurface : public CD3DResource {
public:
    CD3DSurface(CD3DDevice* device, CD3DTexture* container, uint32_t width, uint32_t height, D3DFORMAT format,
                uint32_t usage, D3DPOOL pool);
    uint32_t AddRef() override;
    uint32_t Release() override;

    HRESULT GetDesc(D3DSURFACE_DESC* desc) const;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags);
    HRESULT UnlockRect();
    CD3DTexture* GetContainer() const { return m_pContainer; }

    uint32_t Width() const { return m_desc.Width; }
    uint32_t Height() const { return m_desc.Height; }
    D3DFORMAT Format() const { return m_desc.Format; }
    uint32_t Pitch() const { return m_pitch; }
    // Row count of the byte image (block rows for compressed formats).
    uint32_t Rows() const;
    // The byte image. When the back end holds the only copy (see HandBytesToBackend), the first
    // access brings it back first.
    std::vector<uint8_t>& Bytes() {
        if (m_heldByBackend.load())
            BringBytesBack();
        return m_bytes;
    }
    const std::vector<uint8_t>& Bytes() const {
        if (m_heldByBackend.load())
            BringBytesBack();
        return m_bytes;
    }
    // A back end that keeps an exact copy of the pixels lets the surface free its own; they come
    // back (read from the back end) on the next access. A surface brought back once keeps its
    // bytes from then on, so pictures that are written again do not go back and forth.
    bool HandBytesToBackend();
    // Whether HandBytesToBackend would take them now: a back end asks before it copies them.
    bool MayHandBytesToBackend() const;
    bool BytesHeldByBackend() const { return m_heldByBackend.load(); }
    // Called by the device with the pixels the back end holds.
    void TakeBytesBack(std::vector<uint8_t> bytes) const;
    // Raised by every unlock and every write a back end makes, so uploads know what is stale.
    uint32_t Version() const { return m_version.load(); }
    void Touch() { ++m_version; }
    bool IsLocked() const { return m_locked; }

private:
    ~CD3DSurface() override = default;
    friend class CD3DTexture;

    void BringBytesBack() const;

    CD3DTexture* m_pContainer;
    D3DSURFACE_DESC m_desc;
    uint32_t m_pitch;
    mutable std::vector<uint8_t> m_bytes;
    std::atomic<uint32_t> m_version{1};
    bool m_locked = false;
    mutable std::atomic<bool> m_heldByBackend{false};
    mutable bool m_keepBytes = false;
};

class CD3DTexture : public CD3DResource {
public:
    CD3DTexture(CD3DDevice* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                D3DFORMAT format, D3DPOOL pool);

    uint32_t GetLevelCount() const { return static_cast<uint32_t>(m_levels.size()); }
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const;
    // Adds a reference to the texture, as the surface keeps its container alive.
    HRESULT GetSurfaceLevel(uint32_t level, CD3DSurface** surface);
    HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags);
    HRESULT UnlockRect(uint32_t level);

    CD3DSurface* Level(uint32_t level) const { return level < m_levels.size() ? m_levels[level] : nullptr; }
    uint32_t Usage() const { return m_usage; }
    D3DPOOL Pool() const { return m_pool; }
    D3DFORMAT Format() const { return m_format; }
    void Orphan() override;

private:
    ~CD3DTexture() override;
    std::vector<CD3DSurface*> m_levels;
    uint32_t m_usage;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
};

// The bytes of a vertex or index buffer, locked by ranges.
class CD3DBuffer : public CD3DResource {
public:
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    uint32_t Version() const { return m_version.load(); }
    // How the last lock was asked for (tests of the ring allocation read it).
    uint32_t LastLockFlags() const { return m_lastLockFlags; }
    uint32_t LastLockOffset() const { return m_lastLockOffset; }

protected:
    CD3DBuffer(CD3DDevice* device, uint32_t length, D3DPOOL pool);
    // `operation` names the call for injected failures ("LockVertexBuffer").
    HRESULT LockBytes(uint32_t offset, uint32_t size, void** data, uint32_t flags, const char* operation);
    HRESULT UnlockBytes(const char* operation);

private:
    std::vector<uint8_t> m_bytes;
    std::atomic<uint32_t> m_version{1};
    bool m_locked = false;
    uint32_t m_lastLockFlags = 0;
    uint32_t m_lastLockOffset = 0;
};

class CD3DVertexBuffer : public CD3DBuffer {
public:
    CD3DVertexBuffer(CD3DDevice* device, uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool);
    HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    HRESULT Unlock();
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) const;

private:
    ~CD3DVertexBuffer() override = default;
    D3DVERTEXBUFFER_DESC m_desc;
};

class CD3DIndexBuffer : public CD3DBuffer {
public:
    CD3DIndexBuffer(CD3DDevice* device, uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool);
    HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    HRESULT Unlock();
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) const;
    D3DFORMAT Format() const { return m_desc.Format; }

private:
    ~CD3DIndexBuffer() override = default;
    D3DINDEXBUFFER_DESC m_desc;
};

struct RecordedStates;

// A recorded set of states: Apply sets them again, Capture refreshes their values from the device.
class CD3DStateBlock : public CD3DResource {
public:
    CD3DStateBlock(CD3DDevice* device, std::unique_ptr<RecordedStates> states);
    HRESULT Capture();
    HRESULT Apply();
    const RecordedStates& States() const { return *m_states; }

private:
    ~CD3DStateBlock() override;
    std::unique_ptr<RecordedStates> m_states;
};

// Counters of the null back end and the benchmark.
struct DeviceStats {
    uint64_t drawCalls = 0;
    uint64_t primitives = 0;
    uint64_t clears = 0;
    uint64_t presents = 0;
    uint64_t stateChanges = 0;
};

class CD3DDevice {
public:
    CD3DDevice(std::unique_ptr<CDeviceBackend> backend, const D3DCAPS9& caps);
    ~CD3DDevice();
    CD3DDevice(const CD3DDevice&) = delete;
    CD3DDevice& operator=(const CD3DDevice&) = delete;

    // Creates the back buffer and the back end's surface; part of CD3D9::CreateDevice.
    HRESULT Init(void* window, const D3DPRESENT_PARAMETERS& params);
    uint32_t AddRef();
    uint32_t Release();

    // Device and frame.
    HRESULT GetDeviceCaps(D3DCAPS9* caps) const;
    HRESULT TestCooperativeLevel();
    HRESULT Reset(D3DPRESENT_PARAMETERS* params);
    HRESULT Present(const RECT* source, const RECT* dest, void* window, const void* dirty);
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR color, float z, uint32_t stencil);
    HRESULT GetDisplayMode(uint32_t swapChain, D3DDISPLAYMODE* mode) const;

    // Pipeline state.
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) const;
    HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value);
    HRESULT GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t* value) const;
    HRESULT SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value);
    HRESULT GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) const;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) const;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport);
    HRESULT GetViewport(D3DVIEWPORT9* viewport) const;
    HRESULT SetLight(uint32_t index, const D3DLIGHT9* light);
    HRESULT GetLight(uint32_t index, D3DLIGHT9* light) const;
    HRESULT LightEnable(uint32_t index, bool enable);
    HRESULT GetLightEnable(uint32_t index, bool* enable) const;
    HRESULT SetMaterial(const D3DMATERIAL9* material);
    HRESULT GetMaterial(D3DMATERIAL9* material) const;
    HRESULT SetClipPlane(uint32_t index, const float* plane);
    HRESULT GetClipPlane(uint32_t index, float* plane) const;
    HRESULT SetTexture(uint32_t stage, CD3DTexture* texture);
    HRESULT GetTexture(uint32_t stage, CD3DTexture** texture) const;
    HRESULT SetFVF(uint32_t fvf);
    HRESULT GetFVF(uint32_t* fvf) const;
    HRESULT SetStreamSource(uint32_t stream, CD3DVertexBuffer* buffer, uint32_t offset, uint32_t stride);
    HRESULT SetIndices(CD3DIndexBuffer* buffer);
    HRESULT SetSoftwareVertexProcessing(bool software);
    bool GetSoftwareVertexProcessing() const;

    // Drawing.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount);
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t minIndex, uint32_t numVertices,
                                 uint32_t startIndex, uint32_t primitiveCount);
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* data, uint32_t stride);

    // Resources.
    HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                          D3DPOOL pool, CD3DTexture** texture);
    HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool, CD3DVertexBuffer** buffer);
    HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool, CD3DIndexBuffer** buffer);
    HRESULT CreateOffscreenPlainSurface(uint32_t width, uint32_t height, D3DFORMAT format, D3DPOOL pool,
                                        CD3DSurface** surface);

    // Targets and copies.
    HRESULT GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t type, CD3DSurface** surface);
    HRESULT GetRenderTarget(uint32_t index, CD3DSurface** surface);
    HRESULT SetRenderTarget(uint32_t index, CD3DSurface* surface);
    HRESULT GetDepthStencilSurface(CD3DSurface** surface);
    HRESULT SetDepthStencilSurface(CD3DSurface* surface);
    HRESULT StretchRect(CD3DSurface* source, const RECT* sourceRect, CD3DSurface* dest, const RECT* destRect,
                        D3DTEXTUREFILTERTYPE filter);
    HRESULT GetRenderTargetData(CD3DSurface* renderTarget, CD3DSurface* dest);
    // A system-memory surface into a default-pool one of the same format, unscaled.
    HRESULT UpdateSurface(CD3DSurface* source, const RECT* sourceRect, CD3DSurface* dest, const POINT* destPoint);
    // The last presented picture, as A8R8G8B8, into a system-memory surface of the display size.
    HRESULT GetFrontBufferData(uint32_t swapChain, CD3DSurface* dest);

    // State blocks.
    HRESULT BeginStateBlock();
    HRESULT EndStateBlock(CD3DStateBlock** block);

    // Hardware cursor (a picture made the mouse cursor): the device keeps a copy of the picture
    // (A8R8G8B8 values), its hot spot and whether it is shown.
    HRESULT SetCursorProperties(uint32_t hotX, uint32_t hotY, CD3DSurface* image);
    bool ShowCursor(bool show);
    struct CursorImage {
        uint32_t width = 0, height = 0, hotX = 0, hotY = 0;
        std::vector<uint32_t> argb;
        bool shown = false;
    };
    const CursorImage& GetCursor() const { return m_cursor; }

    // For tests and the headless run: lose the device as a driver would (Present then reports
    // it, TestCooperativeLevel says lost until AllowReset). A failed reset can be simulated.
    void SimulateDeviceLost();
    void AllowReset();
    void SetNextResetResult(HRESULT result);
    bool IsNullBackend() const;
    DeviceStats GetStats() const;
    // For tests: called after every draw the device accepts, while the states of that draw are
    // still set, so a test can read them back through the getters.
    using DrawObserver = void (*)(void* context, const CD3DDevice& device, D3DPRIMITIVETYPE type,
                                  uint32_t primitiveCount);
    void SetDrawObserver(DrawObserver observer, void* context) {
        m_drawObserver = observer;
        m_pDrawObserverContext = context;
    }
    // Objects in the default pool still alive; a reset with any left fails, as on Direct3D 9.
    int32_t LiveDefaultPoolObjects() const { return m_defaultObjects.load(); }
    const DeviceState& State() const { return *m_state; }
    CDeviceBackend& Backend() { return *m_backend; }

    // Resource bookkeeping (called by resources).
    // A surface is about to be written: draws still waiting in the back end go out first.
    void FlushIfDrawingThread();
    // The bytes of a surface that only the back end holds are wanted. The drawing thread reads
    // them back at once; another thread waits until the drawing thread's next scene or present.
    void BringBackBytes(const CD3DSurface& surface);
    void OnResourceCreated(CD3DResource* resource, bool countsForReset);
    void OnResourceDestroyed(CD3DResource* resource, bool countsForReset);
    // Applies recorded states through the normal setters (used by state blocks).
    void ApplyRecorded(const RecordedStates& states);
    void CaptureRecorded(RecordedStates& states) const;

private:
    void NoteState();
    void Changing();
    HRESULT DrawCommon(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const uint8_t* vertices, uint32_t vertexBytes,
                       uint32_t stride, uint32_t firstVertex, uint32_t vertexCount, const uint8_t* indices,
                       uint32_t indexSize, uint32_t indexCount, int32_t baseVertex);
    void ResetStateToDefaults();
    void ReleaseBoundObjects();
    void ReadBackBytes(const CD3DSurface& surface);
    void ServeWantedBytes();

    std::unique_ptr<CDeviceBackend> m_backend;
    std::unique_ptr<DeviceState> m_state;
    std::unique_ptr<RecordedStates> m_recording;
    D3DCAPS9 m_caps;
    D3DPRESENT_PARAMETERS m_params;
    CD3DSurface* m_pBackBuffer = nullptr;
    CD3DSurface* m_pDepthStencil = nullptr;
    CD3DSurface* m_pFrontBuffer = nullptr;
    std::atomic<uint32_t> m_refs{1};
    std::atomic<int32_t> m_defaultObjects{0};
    std::mutex m_resourceMutex;
    std::set<CD3DResource*> m_resources;
    mutable std::mutex m_statsMutex;
    DeviceStats m_stats;
    enum class Lost { No, Lost, NotReset } m_lost = Lost::No;
    HRESULT m_nextResetResult = D3D_OK;
    bool m_inScene = false;
    CursorImage m_cursor;
    std::thread::id m_drawingThread;
    std::mutex m_wantedMutex;
    std::condition_variable m_wantedServed;
    std::vector<const CD3DSurface*> m_wantedBytes;
    std::atomic<bool> m_anyBytesWanted{false};
    DrawObserver m_drawObserver = nullptr;
    void* m_pDrawObserverContext = nullptr;
};

// The object that enumerates the adapter and creates devices.
class CD3D9 {
public:
    CD3D9();
    uint32_t AddRef();
    uint32_t Release();
    uint32_t GetAdapterCount() const { return 1; }
    HRESULT GetAdapterIdentifier(uint32_t adapter, uint32_t flags, D3DADAPTER_IDENTIFIER9* identifier) const;
    HRESULT GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) const;
    HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) const;
    HRESULT CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                            bool windowed) const;
    HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, void* window, uint32_t behaviorFlags,
                         D3DPRESENT_PARAMETERS* params, CD3DDevice** device);

private:
    ~CD3D9() = default;
    std::atomic<uint32_t> m_refs{1};
    bool m_gl;
};

// LUMEN_VIDEO=gl|null picks the back end (gl when unset); tests may force one.
enum class VideoBackend { Gl, Null };
VideoBackend GetVideoBackend();
void SetVideoBackend(VideoBackend backend);
void ClearVideoBackendOverride();

// Null back end knobs: the capabilities it reports (tests shape the device they need).
D3DCAPS9 DefaultNullCaps();
void SetNullCaps(const D3DCAPS9& caps);
void ResetNullCaps();

CD3D9* Direct3DCreate9(uint32_t sdkVersion);

// Bytes per pixel of the plain formats (0 for compressed and unknown formats).
uint32_t BytesPerPixel(D3DFORMAT format);
bool IsCompressedFormat(D3DFORMAT format);
// Bytes of one row of pixels (or one row of 4x4 blocks) of the format.
uint32_t RowPitch(D3DFORMAT format, uint32_t width);
// Pixel conversion for the plain formats; ARGB is 0xAARRGGBB.
uint32_t ReadPixelArgb(D3DFORMAT format, const uint8_t* pixel);
void WritePixelArgb(D3DFORMAT format, uint8_t* pixel, uint32_t argb);

}  // namespace plat

namespace plat {

// Tests make the next call of a named operation fail with a given code ("CreateDevice",
// "Present", "Reset", "LockVertexBuffer" ...); each injection fires once.
void InjectD3DFailure(const char* operation, HRESULT hr);
void ClearD3DFailures();
// D3D_OK when nothing is pending for the operation.
HRESULT TakeD3DFailure(const char* operation);

}  // namespace plat
