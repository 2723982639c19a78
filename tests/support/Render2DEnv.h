// A render system on the null device that notes the calls 2D drawing makes, with the font
// manager (default font made) and the sprite batch set up as the interface has them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "system/FontMgr.h"
#include "system/RenderSysD3D.h"
#include "system/SpriteBatch.h"

struct RenderCall {
    enum Kind { World, Texture, Stream, Indices, Viewport, Light, View, Projection, Filter } kind;
    uint64_t drawsBefore;  // draw calls the device had made when this call came
    const void* pointer;   // matrix, buffer or light
    uint32_t value;        // picture handle, filter value ...
    plat::D3DVIEWPORT9 viewport;
};

class CRecordingRenderSys : public CRenderSysD3D {
public:
    void SetWorldTransform(const plat::D3DMATRIX* matrix) override;
    void SetViewTransform(const plat::D3DMATRIX* matrix) override;
    void SetProjectionTransform(const plat::D3DMATRIX* matrix) override;
    void SetTexture(uint32_t stage, uint32_t picture) override;
    void SetStreamSource(uint32_t stream, IHwVtxBuffer* buffer) override;
    void SetIndices(IHwIdxBuffer* buffer) override;
    void SetViewport(const plat::D3DVIEWPORT9* viewport) override;
    void SetLight(uint32_t index, const RenderLight* light) override;
    void SetSamplerFilter(uint32_t stage, int32_t which, int32_t value) override;

    uint64_t Draws() const;
    // The world matrix in effect at draw call `draw` (0-based), null if none was set.
    const void* WorldAtDraw(uint64_t draw) const;
    std::vector<RenderCall> calls;

private:
    void Note(RenderCall::Kind kind, const void* pointer, uint32_t value);
};

class Render2DEnv {
public:
    // `queued` is the batch's mode; the interface draws with it immediate. With a GL test window
    // the device draws into it on the OpenGL back end instead of the null one.
    explicit Render2DEnv(bool queued = false, const plat::D3DCAPS9* caps = nullptr, void* glWindow = nullptr);
    ~Render2DEnv();
    Render2DEnv(const Render2DEnv&) = delete;
    Render2DEnv& operator=(const Render2DEnv&) = delete;

    CRecordingRenderSys& Sys() { return *m_sys; }
    plat::CD3DDevice& Device() { return *m_sys->GetDevice(); }
    CFontMgr& Fonts() { return *m_fonts; }
    CSpriteBatch& Batch() { return *m_batch; }
    uint64_t Draws() const { return m_sys->Draws(); }
    // A blank texture of that size, as a picture handle.
    uint32_t MakePicture(uint32_t width, uint32_t height);
    // Vertices the shared buffer of a format holds, from `first` on, as raw floats per vertex.
    std::vector<float> SharedVertices(uint32_t format, uint32_t first, uint32_t count);
    // The next vertex the shared buffer of a format hands out.
    uint32_t SharedCursor(uint32_t format);

private:
    std::unique_ptr<CRecordingRenderSys> m_sys;
    std::unique_ptr<CFontMgr> m_fonts;
    std::unique_ptr<CSpriteBatch> m_batch;
    uint32_t m_nPictures = 0;
};
