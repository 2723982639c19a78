// The pipeline state the device keeps and hands to its back end; private to the stand-in.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "platform/d3d9/D3D9.h"

namespace plat {

struct LightSlot {
    D3DLIGHT9 light;
    bool enabled = false;
};

struct DeviceState {
    uint32_t rs[kRenderStateCount] = {};
    uint32_t tss[kMaxTextureStages][kStageStateCount] = {};
    uint32_t samp[kMaxTextureStages][kSamplerStateCount] = {};
    D3DMATRIX view{};
    D3DMATRIX projection{};
    D3DMATRIX texture[kMaxTextureStages]{};
    D3DMATRIX world[kMaxWorldMatrices]{};
    D3DVIEWPORT9 viewport;
    D3DMATERIAL9 material;
    std::map<uint32_t, LightSlot> lights;
    float clipPlanes[6][4] = {};
    // Bound objects hold a reference each.
    CD3DTexture* textures[kMaxTextureStages] = {};
    CD3DVertexBuffer* stream = nullptr;
    uint32_t streamOffset = 0;
    uint32_t streamStride = 0;
    CD3DIndexBuffer* indices = nullptr;
    uint32_t fvf = 0;
    CD3DSurface* renderTarget = nullptr;
    CD3DSurface* depthStencil = nullptr;
    bool softwareVertexProcessing = false;
};

// What a state block recorded: each entry the value it had when recorded or last captured.
struct RecordedStates {
    RecordedStates() = default;
    RecordedStates(const RecordedStates&) = delete;
    RecordedStates& operator=(const RecordedStates&) = delete;
    ~RecordedStates();
    std::map<uint32_t, uint32_t> renderStates;
    std::map<uint32_t, uint32_t> stageStates;    // stage << 8 | type
    std::map<uint32_t, uint32_t> samplerStates;  // sampler << 8 | type
    std::map<uint32_t, D3DMATRIX> transforms;
    std::map<uint32_t, CD3DTexture*> textures;   // each holds a reference
    std::optional<uint32_t> fvf;
    std::optional<D3DMATERIAL9> material;
    std::optional<D3DVIEWPORT9> viewport;
};

// One draw, resolved by the device: `vertices` points at vertex 0 of the index space and holds
// `vertexCount` vertices of `stride` bytes; every index has been checked against that count.
struct DrawCall {
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    uint32_t primitiveCount = 0;
    uint32_t fvf = 0;
    const uint8_t* vertices = nullptr;
    uint32_t stride = 0;
    uint32_t firstVertex = 0;  // first vertex used when not indexed
    uint32_t vertexCount = 0;  // vertices addressable from `vertices`
    const uint32_t* indices = nullptr;  // widened to 32 bits; null when not indexed, or for the null back end
    uint32_t elementCount = 0;          // vertices the primitives consume
};

// Points a binding slot at another object, moving the reference the slot holds.
template <typename T>
inline void Rebind(T*& slot, T* object) {
    if (slot == object)
        return;
    if (object)
        object->AddRef();
    if (slot)
        slot->Release();
    slot = object;
}

uint32_t VerticesForPrimitives(D3DPRIMITIVETYPE type, uint32_t primitiveCount);
uint32_t FvfVertexSize(uint32_t fvf);

class CDeviceBackend {
public:
    virtual ~CDeviceBackend() = default;
    virtual bool IsNull() const = 0;
    // Opens the output for the back buffer size in `params` (already filled in by the device).
    virtual HRESULT Init(void* window, const D3DPRESENT_PARAMETERS& params) = 0;
    virtual void Clear(const DeviceState& state, uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR color,
                       float z, uint32_t stencil) = 0;
    // May hold the draw back to join it with the next ones of the same state; Flush sends what is
    // held (the device calls it before any state changes), Discard drops it.
    virtual void Draw(const DeviceState& state, const DrawCall& call) = 0;
    virtual void Flush() {}
    virtual void Discard() {}
    // Shows the back buffer and copies it into `front` (A8R8G8B8, the display size).
    virtual HRESULT Present(CD3DSurface& backBuffer, CD3DSurface& front) = 0;
    virtual HRESULT Reset(const D3DPRESENT_PARAMETERS& params) = 0;
    virtual void StretchRect(CD3DSurface& source, const RECT& sourceRect, CD3DSurface& dest, const RECT& destRect,
                             bool linear) = 0;
    // Brings a render target's pixels into its byte image (GL keeps them on the GPU).
    virtual void ReadBack(CD3DSurface& target) = 0;
    // The byte image of a surface was written from outside: the copy the back end draws from follows.
    virtual void Upload(CD3DSurface&) {}
    // The exact bytes of a texture level whose image the back end holds alone (drawing thread,
    // or any thread when DownloadsOnAnyThread).
    virtual bool Download(const CD3DSurface&, std::vector<uint8_t>&) { return false; }
    virtual bool DownloadsOnAnyThread() const { return false; }
    // A texture level's lock was released after a write (on any thread): a back end that keeps
    // an exact copy of its pixels in less memory may take them over.
    virtual void LevelWritten(CD3DSurface&) {}
    virtual void DisplaySize(uint32_t& width, uint32_t& height) const = 0;
};

std::unique_ptr<CDeviceBackend> CreateNullBackend();
std::unique_ptr<CDeviceBackend> CreateGlBackend();
// Capabilities of the GL back end before a device exists (from a probe of the context).
D3DCAPS9 GlCaps();
// Counting the fragments the GL back end draws, to measure overdraw: off by default, since each
// count waits for its draw to finish. The count of the frame drawn while counting was on (every
// target, every draw) is known once that frame is presented; 0 for a frame drawn without it.
void CountGlFragments(bool on);
uint64_t GlFragmentsOfLastFrame();

// Memory operations on surface images, shared by the null back end and readbacks.
void FillSurfaceRect(CD3DSurface& surface, const RECT& rect, D3DCOLOR argb);
void StretchSurface(const CD3DSurface& source, const RECT& sourceRect, CD3DSurface& dest, const RECT& destRect);

}  // namespace plat
