/*
 * Drives 2D drawing on a test device while keeping a log of the render state that drawing sets.
 * Each override first notes its call, stamped with the number of draws made so far, and then
 * forwards it to the real render system, so the log can be matched to draw calls afterwards. The
 * environment builds the render system, then the fonts, then the sprite batch, and tears them down
 * in the opposite order. The backend, null caps and glyph texture size outlive any one
 * environment, so its destructor resets them.
 */
#include "Render2DEnv.h"

#include <cstring>
#include <string>

#include "system/FontD3DWin.h"
#include "system/HwBufferMgrD3D.h"
#include "system/TextureMgr.h"

void CRecordingRenderSys::Note(RenderCall::Kind kind, const void* pointer, uint32_t value) {
    calls.push_back(RenderCall{kind, Draws(), pointer, value, {}});
}

uint64_t CRecordingRenderSys::Draws() const {
    auto* self = const_cast<CRecordingRenderSys*>(this);
    // Without a device the count is 0, so calls noted that early rank before the first draw.
    return self->GetDevice() != nullptr ? self->GetDevice()->GetStats().drawCalls : 0;
}

const void* CRecordingRenderSys::WorldAtDraw(uint64_t draw) const {
    const void* world = nullptr;
    for (const RenderCall& call : calls) {
        // A call stamped with the draw's own number came before it and still counts. With matrices
        // noted at 0 and 2, draw 1 yields the first and draw 2 the second. Stopping here relies on
        // the log staying in call order.
        if (call.drawsBefore > draw) break;
        if (call.kind == RenderCall::World) world = call.pointer;
    }
    return world;
}

void CRecordingRenderSys::SetWorldTransform(const plat::D3DMATRIX* matrix) {
    Note(RenderCall::World, matrix, 0);
    CRenderSysD3D::SetWorldTransform(matrix);
}

void CRecordingRenderSys::SetViewTransform(const plat::D3DMATRIX* matrix) {
    Note(RenderCall::View, matrix, 0);
    CRenderSysD3D::SetViewTransform(matrix);
}

void CRecordingRenderSys::SetProjectionTransform(const plat::D3DMATRIX* matrix) {
    Note(RenderCall::Projection, matrix, 0);
    CRenderSysD3D::SetProjectionTransform(matrix);
}

void CRecordingRenderSys::SetTexture(uint32_t stage, uint32_t picture) {
    Note(RenderCall::Texture, nullptr, picture);
    CRenderSysD3D::SetTexture(stage, picture);
}

void CRecordingRenderSys::SetStreamSource(uint32_t stream, IHwVtxBuffer* buffer) {
    Note(RenderCall::Stream, buffer, stream);
    CRenderSysD3D::SetStreamSource(stream, buffer);
}

void CRecordingRenderSys::SetIndices(IHwIdxBuffer* buffer) {
    Note(RenderCall::Indices, buffer, 0);
    CRenderSysD3D::SetIndices(buffer);
}

void CRecordingRenderSys::SetViewport(const plat::D3DVIEWPORT9* viewport) {
    Note(RenderCall::Viewport, nullptr, 0);
    // Note has just appended the entry, so back() is this call; for a null viewport its copy stays
    // value-initialised.
    if (viewport != nullptr) calls.back().viewport = *viewport;
    CRenderSysD3D::SetViewport(viewport);
}

void CRecordingRenderSys::SetLight(uint32_t index, const RenderLight* light) {
    Note(RenderCall::Light, light, index);
    CRenderSysD3D::SetLight(index, light);
}

void CRecordingRenderSys::SetSamplerFilter(uint32_t stage, int32_t which, int32_t value) {
    // Packs both numbers into one: which 2 with value 1 gives 513. They stay separable only while
    // value is within 0 to 255.
    Note(RenderCall::Filter, nullptr, static_cast<uint32_t>(which << 8 | value));
    CRenderSysD3D::SetSamplerFilter(stage, which, value);
}

Render2DEnv::Render2DEnv(bool queued, const plat::D3DCAPS9* caps, void* glWindow) {
    plat::SetVideoBackend(glWindow != nullptr ? plat::VideoBackend::Gl : plat::VideoBackend::Null);
    plat::SetNullCaps(caps != nullptr ? *caps : plat::DefaultNullCaps());
    CFontD3DWin::ResetGlyphTextureSize();
    CFontMgr::SetGenerationCounter(0);
    m_sys = std::make_unique<CRecordingRenderSys>();
    m_sys->Initialize(glWindow, true, 800, 600);
    m_fonts = std::make_unique<CFontMgr>();
    m_fonts->SetFactory(new CFontFactoryD3DWin);
    m_fonts->Init();
    m_batch = std::make_unique<CSpriteBatch>();
    SetSpriteBatch(m_batch.get());
    m_batch->SetQueued(queued ? 1 : 0);
}

Render2DEnv::~Render2DEnv() {
    // The registered pointer doesn't own the batch, so it is cleared before the batch is
    // destroyed.
    SetSpriteBatch(nullptr);
    m_batch.reset();
    m_fonts->Release();
    m_fonts.reset();
    m_sys->Release();
    m_sys.reset();
    plat::ResetNullCaps();
    plat::ClearVideoBackendOverride();
    CFontD3DWin::ResetGlyphTextureSize();
}

uint32_t Render2DEnv::MakePicture(uint32_t width, uint32_t height) {
    std::string name = "picture" + std::to_string(++m_nPictures);
    return g_pTextureMgr->CreateTexture(name, width, height, 0, plat::D3DFMT_A8R8G8B8);
}

std::vector<float> Render2DEnv::SharedVertices(uint32_t format, uint32_t first, uint32_t count) {
    auto* buffer = static_cast<CHwVtxBufferD3D*>(g_pHwBufferMgr->GetSharedVertexBuffer(format));
    const std::vector<uint8_t>& bytes = buffer->GetD3DBuffer()->Bytes();
    uint32_t size = GetVertexFormatSize(format);
    // The size is in bytes: two 24-byte vertices give 12 floats, and a first of 3 starts at byte
    // 72.
    std::vector<float> out(static_cast<size_t>(count) * size / 4);
    std::memcpy(out.data(), bytes.data() + static_cast<size_t>(first) * size, out.size() * 4);
    return out;
}

uint32_t Render2DEnv::SharedCursor(uint32_t format) {
    return static_cast<CHwDynVtxBufferD3D*>(g_pHwBufferMgr->GetSharedVertexBuffer(format))->m_nCursor;
}
