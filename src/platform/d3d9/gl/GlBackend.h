// The OpenGL 2.1 back end of the device stand-in, in the SDL window the device was made for.
// All GL work runs on the thread that draws; resources made by loader threads keep their bytes
// and are uploaded at first use. Every target is a framebuffer object whose row 0 is the top
// row, as on Direct3D 9; Present flips the back buffer into the window.
#pragma once

#include <SDL.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/d3d9/DeviceState.h"
#include "platform/d3d9/gl/GlApi.h"

namespace plat::gl {

// Whether draws are counted, and the last presented frame's count (CountGlFragments).
extern std::atomic<bool> g_countFragments;
extern std::atomic<uint64_t> g_fragmentsOfLastFrame;

// GL names given up by resources on any thread; deleted by the drawing thread.
struct Garbage {
    std::mutex mutex;
    std::vector<GLuint> textures, framebuffers, renderbuffers;
};

struct GlTexture : CBackendResource {
    explicit GlTexture(std::shared_ptr<Garbage> g) : garbage(std::move(g)) {}
    ~GlTexture() override;
    std::shared_ptr<Garbage> garbage;
    GLuint name = 0;
    std::vector<uint32_t> uploadedVersions;  // per level
    bool allocated = false;
};

// A surface as a render target (or the depth buffer).
struct GlTarget : CBackendResource {
    explicit GlTarget(std::shared_ptr<Garbage> g) : garbage(std::move(g)) {}
    ~GlTarget() override;
    std::shared_ptr<Garbage> garbage;
    GLuint framebuffer = 0;
    GLuint colorTexture = 0;  // owned for surfaces outside textures
    GLuint depthBuffer = 0;   // depth surfaces
    GLuint attachedDepth = 0;
};

class CGlBackend : public CDeviceBackend {
public:
    CGlBackend();
    ~CGlBackend() override;
    bool IsNull() const override { return false; }
    HRESULT Init(void* window, const D3DPRESENT_PARAMETERS& params) override;
    void Clear(const DeviceState& state, uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR color, float z,
               uint32_t stencil) override;
    void Draw(const DeviceState& state, const DrawCall& call) override;
    void Flush() override { FlushBatch(); }
    void Discard() override { DiscardBatch(); }
    HRESULT Present(CD3DSurface& backBuffer, CD3DSurface& front) override;
    HRESULT Reset(const D3DPRESENT_PARAMETERS& params) override;
    void StretchRect(CD3DSurface& source, const RECT& sourceRect, CD3DSurface& dest, const RECT& destRect,
                     bool linear) override;
    void ReadBack(CD3DSurface& target) override;
    void Upload(CD3DSurface& surface) override;
    bool Download(const CD3DSurface& surface, std::vector<uint8_t>& bytes) override;
    void DisplaySize(uint32_t& width, uint32_t& height) const override;

private:
    // Resources (GlResources.cpp).
    void CollectGarbage();
    GLuint TextureName(CD3DTexture& texture);
    GlTarget& Target(CD3DSurface& surface);
    void BindTarget(const DeviceState& state);
    GLuint WhiteTexture();
    // Gives the memory of picture bytes handed to GL back to the system (at most once a frame).
    void ReturnHandedBytes();

    // Held draws (GlDraw.cpp).
    void FlushBatch(GLenum mode = GL_TRIANGLES);
    void DiscardBatch();

    // States (GlStates.cpp).
    void ApplyStates(const DeviceState& state, bool pretransformed, bool blended);
    void ApplyTextureStages(const DeviceState& state);
    void ApplyLighting(const DeviceState& state, bool hasDiffuse);
    void ApplyTransforms(const DeviceState& state, bool pretransformed, bool blended);

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    Api m_gl;
    std::shared_ptr<Garbage> m_garbage;
    GLuint m_white = 0;
    GLuint m_fragmentQuery = 0;     // made at the first counted draw
    uint64_t m_frameFragments = 0;  // counted since the last present
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    GLuint m_boundFramebuffer = 0;
    size_t m_handedBytes = 0;  // picture bytes freed since the last return to the system
    struct BatchKey {
        bool rhw = false, blended = false, normal = false, diffuse = false;
        bool operator==(const BatchKey&) const = default;
    };
    struct Batch {
        bool active = false;
        BatchKey key;
        const DeviceState* state = nullptr;  // the device's state, unchanged while a batch is held
        uint32_t vertices = 0;
        std::vector<uint32_t> indices;
    };
    Batch m_batch;
    // Converted vertex arrays of the held batch (GlDraw.cpp).
    std::vector<float> m_positions, m_normals, m_texcoords[2];
    std::vector<uint8_t> m_colors;
};

}  // namespace plat::gl
