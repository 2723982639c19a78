/*
 * Takes quads, shapes, models and texts and draws them at once, or stores them until Flush draws
 * them in ascending depth. Queued quads, shapes and texts carry a copy of their world matrix.
 * Flush sorts the four lists, writes quads and shapes into one vertex buffer each, and merges the
 * lists depth by depth. It leaves the queues filled: Clear empties them, and until something is
 * added a further Flush reuses the written buffers. Immediate quads and shapes go through shared
 * buffers instead. The buffer manager must exist before a batch is constructed.
 */
#include "system/SpriteBatch.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/d3d9/D3D9.h"
#include "system/FontMgr.h"
#include "system/HwBufferMgrD3D.h"
#include "system/RenderSysD3D.h"

namespace {

// Not owned: SetSpriteBatch only stores the pointer, so it has to be reset before the batch is
// destroyed.
CSpriteBatch* g_pSpriteBatch = nullptr;

// Position, diffuse colour and one set of texture coordinates; it must match the layout of
// VertexXyzDiffuseTex1, as kShapeFvf must match VertexXyzDiffuse.
constexpr uint32_t kQuadFvf = 0x142;
constexpr uint32_t kShapeFvf = 0x42;
// Must equal the initial m_nQuadCapacity and m_nShapeCapacity in the class: GrowBuffer compares
// against those members and does not ask the buffer for its size.
constexpr uint32_t kStartVertices = 128;

// Built on first use and kept for the rest of the program, so OrIdentity can hand out its address.
const plat::D3DMATRIX& Identity() {
    static const plat::D3DMATRIX identity = [] {
        plat::D3DMATRIX m{};
        m._11 = m._22 = m._33 = m._44 = 1.0f;
        return m;
    }();
    return identity;
}

const plat::D3DMATRIX* OrIdentity(const plat::D3DMATRIX* world) { return world != nullptr ? world : &Identity(); }

// The counts follow from ShapeVertexCount: a line strip of 4 vertices has 3 lines, a triangle
// strip of 4 has 2 triangles. Unknown kinds also land in the default case, so callers first check
// that the vertex count is not 0.
plat::D3DPRIMITIVETYPE ShapePrimitive(uint32_t kind, uint32_t* count) {
    switch (kind) {
        case SHAPE_LINE: *count = 1; return plat::D3DPT_LINELIST;
        case SHAPE_TRIANGLE: *count = 1; return plat::D3DPT_TRIANGLELIST;
        case SHAPE_TRIANGLE_OUTLINE: *count = 3; return plat::D3DPT_LINESTRIP;
        default: *count = 2; return plat::D3DPT_TRIANGLESTRIP;
    }
}

// Writes the vertices of a shape kind; returns how many.
uint32_t WriteShape(uint8_t* out, const float p[6], uint32_t kind, uint32_t color) {
    float xs[4];
    float ys[4];
    uint32_t n = ShapeVertexCount(kind);
    switch (kind) {
        case SHAPE_LINE: xs[0] = p[0]; ys[0] = p[1]; xs[1] = p[2]; ys[1] = p[3]; break;
        case SHAPE_TRIANGLE:
        case SHAPE_TRIANGLE_OUTLINE:
            for (int i = 0; i < 3; ++i) {
                xs[i] = p[2 * i];
                ys[i] = p[2 * i + 1];
            }
            // The fourth point repeats the first to close the outline's line strip. For a filled
            // triangle n is 3 and this point is not written.
            xs[3] = p[0];
            ys[3] = p[1];
            break;
        // Two opposite corners become four in triangle strip order: 10, 20, 110, 70 gives (10,20),
        // (110,20), (10,70), (110,70).
        case SHAPE_RECT:
            xs[0] = p[0]; ys[0] = p[1];
            xs[1] = p[2]; ys[1] = p[1];
            xs[2] = p[0]; ys[2] = p[3];
            xs[3] = p[2]; ys[3] = p[3];
            break;
        default: return 0;
    }
    // Without memory to write to, the count is still returned, so the start positions worked out
    // from it stay consistent.
    if (out != nullptr) {
        for (uint32_t i = 0; i < n; ++i) {
            VertexXyzDiffuse v{xs[i], ys[i], 0.0f, color};
            std::memcpy(out + i * sizeof(v), &v, sizeof(v));
        }
    }
    return n;
}

void WriteQuad(uint8_t* out, const float xs[4], const float ys[4], const float us[4], const float vs[4],
               const uint32_t colors[4]) {
    if (out == nullptr) return;
    for (int i = 0; i < 4; ++i) {
        VertexXyzDiffuseTex1 v{xs[i], ys[i], 0.0f, colors[i], us[i], vs[i]};
        std::memcpy(out + static_cast<size_t>(i) * sizeof(v), &v, sizeof(v));
    }
}

// Corner order is top-left, top-right, bottom-left, bottom-right, as a triangle strip of two
// triangles needs. The colours of the record use the same order, so a change here must be made
// there too.
void QuadCorners(const CSpriteBatch::QuadRecord& q, float xs[4], float ys[4], float us[4], float vs[4]) {
    const float x[4] = {q.x0, q.x1, q.x0, q.x1};
    const float y[4] = {q.y0, q.y0, q.y1, q.y1};
    const float u[4] = {q.u0, q.u1, q.u0, q.u1};
    const float v[4] = {q.v0, q.v0, q.v1, q.v1};
    std::copy(x, x + 4, xs);
    std::copy(y, y + 4, ys);
    std::copy(u, u + 4, us);
    std::copy(v, v + 4, vs);
}


}  // namespace

uint32_t ShapeVertexCount(uint32_t kind) {
    switch (kind) {
        case SHAPE_LINE: return 2;
        case SHAPE_TRIANGLE: return 3;
        case SHAPE_TRIANGLE_OUTLINE:
        case SHAPE_RECT: return 4;
        default: return 0;
    }
}

CSpriteBatch* GetSpriteBatch() { return g_pSpriteBatch; }

void SetSpriteBatch(CSpriteBatch* batch) { g_pSpriteBatch = batch; }

// --- matrix pool -------------------------------------------------------------------------------

CMatrixPool::~CMatrixPool() {
    // The byte before the aligned start holds the distance back to the address new[] returned,
    // which is the one delete[] needs. Matrices still in use become invalid along with the pool.
    for (uint8_t* aligned : m_blocks) delete[] (aligned - aligned[-1]);
}

plat::D3DMATRIX* CMatrixPool::Alloc() {
    if (m_free.empty()) {
        // The 16 extra bytes cover the largest shift: an address with remainder 8 moves up by 8,
        // an already aligned one by a full 16.
        auto* raw = new uint8_t[kBlockMatrices * sizeof(plat::D3DMATRIX) + 16];
        // At least one byte of slack, so the offset always has a byte before the aligned start.
        auto offset = static_cast<uint8_t>(16 - reinterpret_cast<uintptr_t>(raw) % 16);
        uint8_t* aligned = raw + offset;
        aligned[-1] = offset;
        m_blocks.push_back(aligned);
        // Pushed from last to first, because Alloc takes from the back and so hands out a new
        // block from its start.
        for (uint32_t i = kBlockMatrices; i-- > 0;) {
            m_free.push_back(new (aligned + i * sizeof(plat::D3DMATRIX)) plat::D3DMATRIX(Identity()));
        }
    }
    plat::D3DMATRIX* matrix = m_free.back();
    m_free.pop_back();
    // A given-back matrix still holds its last owner's transform; a new sprite that never moves
    // would otherwise draw everything at that owner's place.
    *matrix = Identity();
    return matrix;
}

// Null is ignored. A matrix must be given back only once, since a second entry in the free list
// would hand it to two owners.
void CMatrixPool::Free(plat::D3DMATRIX* matrix) {
    if (matrix != nullptr) m_free.push_back(matrix);
}

// --- batch -------------------------------------------------------------------------------------

CSpriteBatch::CSpriteBatch() {
    m_pQuadBuffer = g_pHwBufferMgr->CreateAndRegisterVertexBuffer(sizeof(VertexXyzDiffuseTex1), kStartVertices,
                                                                  HWBUF_DYNAMIC | HWBUF_WRITEONLY, false, false);
    m_pShapeBuffer = g_pHwBufferMgr->CreateAndRegisterVertexBuffer(sizeof(VertexXyzDiffuse), kStartVertices,
                                                                   HWBUF_DYNAMIC | HWBUF_WRITEONLY, false, false);
}

CSpriteBatch::~CSpriteBatch() {
    delete m_pQuadBuffer;
    delete m_pShapeBuffer;
}

// Affects later requests only; those already queued stay until Clear.
void CSpriteBatch::SetQueued(uint8_t queued) { m_bQueued = queued; }

void CSpriteBatch::AddQuad4(float x0, float y0, float x1, float y1, uint32_t depth, float u0, float v0, float u1,
                            float v1, uint32_t picture, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3,
                            const plat::D3DMATRIX* world) {
    // The braces fill the record by position, so the order of fields in QuadRecord matters here. A
    // null world is stored as the identity. Depth has no effect on a quad drawn at once: call
    // order decides.
    QuadRecord q{x0, y0, x1, y1, u0, v0, u1, v1, picture, {c0, c1, c2, c3}, *OrIdentity(world), depth};
    if (m_bQueued) {
        m_quads.push_back(q);
        // The new record is neither sorted in nor present in the vertex buffer, so the next Flush
        // has to prepare the whole list again.
        m_bQuadsPrepared = 0;
        return;
    }
    float xs[4], ys[4], us[4], vs[4];
    QuadCorners(q, xs, ys, us, vs);
    DrawQuadNow(xs, ys, us, vs, picture, q.colors, world);
}

void CSpriteBatch::AddQuad(float x0, float y0, float x1, float y1, uint32_t depth, float u0, float v0, float u1,
                           float v1, uint32_t picture, uint32_t color, const plat::D3DMATRIX* world) {
    AddQuad4(x0, y0, x1, y1, depth, u0, v0, u1, v1, picture, color, color, color, color, world);
}

void CSpriteBatch::DrawFreeQuad(const float corners[4][3], float u0, float v0, float u1, float v1, uint32_t picture,
                                uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, const plat::D3DMATRIX* world) {
    // Only x and y of each corner are used; the vertices are written with z = 0.
    const float xs[4] = {corners[0][0], corners[1][0], corners[2][0], corners[3][0]};
    const float ys[4] = {corners[0][1], corners[1][1], corners[2][1], corners[3][1]};
    const float us[4] = {u0, u1, u0, u1};
    const float vs[4] = {v0, v0, v1, v1};
    const uint32_t colors[4] = {c0, c1, c2, c3};
    DrawQuadNow(xs, ys, us, vs, picture, colors, world);
}

void CSpriteBatch::DrawQuadNow(const float xs[4], const float ys[4], const float us[4], const float vs[4],
                               uint32_t picture, const uint32_t colors[4], const plat::D3DMATRIX* world) {
    plat::CD3DDevice* device = CurrentRenderDevice();
    if (device == nullptr) return;
    IHwVtxBuffer* buffer = g_pHwBufferMgr->GetSharedVertexBuffer(VF_XYZ_DIFFUSE_TEX1);
    uint32_t start = 0;
    WriteQuad(static_cast<uint8_t*>(buffer->LockElements(start, 4)), xs, ys, us, vs, colors);
    // The buffer has to be unlocked before DrawPrimitive, as Direct3D 9 does not draw from a
    // locked vertex buffer.
    buffer->Unlock();
    g_pRenderSys->SetWorldTransform(OrIdentity(world));
    g_pRenderSys->SetStreamSource(0, buffer);
    g_pRenderSys->SetTexture(0, picture);
    device->SetFVF(kQuadFvf);
    device->DrawPrimitive(plat::D3DPT_TRIANGLESTRIP, start, 2);
}

void CSpriteBatch::AddShape(const float points[6], uint32_t depth, uint32_t color, const plat::D3DMATRIX* world,
                            uint32_t kind) {
    ShapeRecord s{{}, kind, color, *OrIdentity(world), depth};
    // Six floats are copied whatever the kind, so a caller must supply six even for a line, which
    // uses four.
    std::copy(points, points + 6, s.points);
    if (m_bQueued) {
        m_shapes.push_back(s);
        m_bShapesPrepared = 0;
        return;
    }
    plat::CD3DDevice* device = CurrentRenderDevice();
    uint32_t count = ShapeVertexCount(kind);
    // An unknown kind is dropped here; when queued it is kept and Flush skips it.
    if (device == nullptr || count == 0) return;
    g_pRenderSys->SetWorldTransform(OrIdentity(world));
    g_pRenderSys->SetTexture(0, 0);
    IHwVtxBuffer* buffer = g_pHwBufferMgr->GetSharedVertexBuffer(VF_XYZ_DIFFUSE);
    g_pRenderSys->SetStreamSource(0, buffer);
    device->SetFVF(kShapeFvf);
    uint32_t start = 0;
    WriteShape(static_cast<uint8_t*>(buffer->LockElements(start, count)), s.points, kind, color);
    buffer->Unlock();
    uint32_t primitives = 0;
    plat::D3DPRIMITIVETYPE type = ShapePrimitive(kind, &primitives);
    device->DrawPrimitive(type, start, primitives);
}

// The queue keeps the bare pointer, so the renderable must live until the last Flush before Clear.
// ModelRecord has no light kind: queued models are lit with kind 0, and lightKind counts only when
// drawing at once.
void CSpriteBatch::AddModel(const plat::RECT& viewport, uint32_t depth, IRenderable* renderable, int32_t lightKind) {
    if (m_bQueued) {
        m_models.push_back(ModelRecord{viewport, renderable, depth});
        return;
    }
    BeginModels(lightKind);
    DrawModel(viewport, depth, renderable);
    EndModels();
}

void CSpriteBatch::AddText(const plat::RECT& rect, uint32_t depth, uint32_t font, const char* text, int32_t length,
                           uint32_t flags, uint32_t color, uint32_t shadowMode, uint32_t shadowColor,
                           const plat::D3DMATRIX* world) {
    if (text == nullptr) return;
    if (m_bQueued) {
        // The text is copied into a std::string, so the caller may release it afterwards. The copy
        // runs to the terminating zero even when length is shorter.
        m_texts.push_back(
            TextRecord{rect, text, font, length, flags, color, shadowColor, shadowMode, depth, *OrIdentity(world)});
        return;
    }
    if (g_pRenderSys == nullptr || CFontMgr::Instance() == nullptr) return;
    g_pRenderSys->SetWorldTransform(OrIdentity(world));
    plat::RECT area = rect;
    CFontMgr::Instance()->DrawText(font, text, length, &area, flags, color, shadowColor, shadowMode);
}

void CSpriteBatch::DrawTextRecord(TextRecord& record) {
    CFontMgr* fonts = CFontMgr::Instance();
    if (fonts == nullptr) return;
    IFont* font = fonts->Resolve(record.font);
    // A font that cannot be resolved is replaced by font 0; without that one too, the text is left
    // out.
    if (font == nullptr) font = fonts->Resolve(0);
    if (font == nullptr) return;
    g_pRenderSys->SetWorldTransform(&record.world);
    font->DrawText(record.text.c_str(), record.length, &record.rect, record.flags, record.color, TEXT_SPACE_WORLD,
                   record.shadowColor, record.shadowMode);
}

// Empty lists count as prepared, because there is nothing to write. The vertex buffers keep the
// size they have grown to.
void CSpriteBatch::Clear() {
    m_quads.clear();
    m_shapes.clear();
    m_models.clear();
    m_texts.clear();
    m_bQuadsPrepared = 1;
    m_bShapesPrepared = 1;
}

// Doubles the capacity until it fits: 33 quads need 132 vertices, so 128 becomes 256. The old
// contents are lost, so the caller must rewrite everything. Both references are members of the
// batch and change together; a capacity of 0 would never grow.
void CSpriteBatch::GrowBuffer(IHwVtxBuffer*& buffer, uint32_t& capacity, uint32_t needed, uint32_t vertexSize) {
    if (needed <= capacity) return;
    while (capacity < needed) capacity *= 2;
    delete buffer;
    buffer = g_pHwBufferMgr->CreateAndRegisterVertexBuffer(vertexSize, capacity, HWBUF_DYNAMIC | HWBUF_WRITEONLY,
                                                           false, false);
}

void CSpriteBatch::PrepareQuads() {
    if (m_quads.empty() || m_bQuadsPrepared) return;
    m_bQuadsPrepared = 1;
    // A stable sort keeps quads of equal depth in the order they were added, so a later one is
    // drawn over an earlier one.
    std::stable_sort(m_quads.begin(), m_quads.end(),
                     [](const QuadRecord& a, const QuadRecord& b) { return a.depth < b.depth; });
    auto vertices = static_cast<uint32_t>(m_quads.size() * 4);
    GrowBuffer(m_pQuadBuffer, m_nQuadCapacity, vertices, sizeof(VertexXyzDiffuseTex1));
    // Discarding the old contents is fine because every quad is written again. Quad i takes
    // vertices 4i to 4i + 3, which Flush relies on when it starts drawing at qi * 4.
    auto* out = static_cast<uint8_t*>(
        m_pQuadBuffer->Lock(0, vertices * static_cast<uint32_t>(sizeof(VertexXyzDiffuseTex1)), HWLOCK_DISCARD));
    if (out != nullptr) {
        for (size_t i = 0; i < m_quads.size(); ++i) {
            float xs[4], ys[4], us[4], vs[4];
            QuadCorners(m_quads[i], xs, ys, us, vs);
            WriteQuad(out + i * 4 * sizeof(VertexXyzDiffuseTex1), xs, ys, us, vs, m_quads[i].colors);
        }
    }
    m_pQuadBuffer->Unlock();
}

void CSpriteBatch::PrepareShapes() {
    if (m_shapes.empty() || m_bShapesPrepared) return;
    m_bShapesPrepared = 1;
    std::sort(m_shapes.begin(), m_shapes.end(),
              [](const ShapeRecord& a, const ShapeRecord& b) { return a.depth < b.depth; });
    // Four vertices are the most a shape needs, so this is an upper bound. The shapes are packed
    // without gaps: a line, a triangle and a rectangle start at 0, 2 and 5 and use 9 of the 12
    // reserved.
    auto reserved = static_cast<uint32_t>(m_shapes.size() * 4);
    GrowBuffer(m_pShapeBuffer, m_nShapeCapacity, reserved, sizeof(VertexXyzDiffuse));
    auto* out = static_cast<uint8_t*>(
        m_pShapeBuffer->Lock(0, reserved * static_cast<uint32_t>(sizeof(VertexXyzDiffuse)), HWLOCK_DISCARD));
    m_shapeStarts.clear();
    uint32_t at = 0;
    for (const ShapeRecord& s : m_shapes) {
        // Pushed for unknown kinds as well, although they add no vertices, so that m_shapeStarts
        // keeps the same indices as m_shapes.
        m_shapeStarts.push_back(at);
        at += WriteShape(out != nullptr ? out + at * sizeof(VertexXyzDiffuse) : nullptr, s.points, s.kind, s.color);
    }
    m_pShapeBuffer->Unlock();
}

void CSpriteBatch::Flush() {
    plat::CD3DDevice* device = CurrentRenderDevice();
    if (device == nullptr) return;
    // Both calls must come before the merge below, which needs sorted lists and filled buffers.
    // Models and texts have no buffer or prepared flag and are sorted on each Flush.
    PrepareQuads();
    PrepareShapes();
    auto byDepth = [](const auto& a, const auto& b) { return a.depth < b.depth; };
    std::sort(m_models.begin(), m_models.end(), byDepth);
    std::sort(m_texts.begin(), m_texts.end(), byDepth);

    // Remembers whose vertex buffer and format are set, so a run of quads or shapes sets them
    // once. Models and texts put it back to None, since their drawing may change both.
    enum class Bound { None, Quads, Shapes } bound = Bound::None;
    size_t qi = 0, si = 0, mi = 0, ti = 0;
    // Each round finds the smallest depth left at the heads of the lists and draws everything at
    // that depth: quads, then shapes, models and texts. Quads at 10 and 30, a shape at 20 and a
    // text at 10 come out as quad 10, text 10, shape 20, quad 30.
    for (;;) {
        // Unlike the 0xFFFFFFFF end marker of old, requests at the largest depth still draw.
        bool any = false;
        uint32_t depth = 0xFFFFFFFF;
        auto consider = [&](bool has, uint32_t d) {
            if (has) {
                any = true;
                depth = std::min(depth, d);
            }
        };
        // The size is tested twice because the arguments are evaluated before the call: without
        // the second test an exhausted list would be read past its end.
        consider(qi < m_quads.size(), qi < m_quads.size() ? m_quads[qi].depth : 0);
        consider(si < m_shapes.size(), si < m_shapes.size() ? m_shapes[si].depth : 0);
        consider(mi < m_models.size(), mi < m_models.size() ? m_models[mi].depth : 0);
        consider(ti < m_texts.size(), ti < m_texts.size() ? m_texts[ti].depth : 0);
        if (!any) break;

        for (; qi < m_quads.size() && m_quads[qi].depth == depth; ++qi) {
            if (bound != Bound::Quads) {
                g_pRenderSys->SetStreamSource(0, m_pQuadBuffer);
                device->SetFVF(kQuadFvf);
                bound = Bound::Quads;
            }
            g_pRenderSys->SetWorldTransform(&m_quads[qi].world);
            g_pRenderSys->SetTexture(0, m_quads[qi].picture);
            device->DrawPrimitive(plat::D3DPT_TRIANGLESTRIP, static_cast<uint32_t>(qi * 4), 2);
        }
        for (; si < m_shapes.size() && m_shapes[si].depth == depth; ++si) {
            const ShapeRecord& s = m_shapes[si];
            if (bound != Bound::Shapes) {
                // Removing the texture once per switch is enough, as only quads set one while the
                // bound state lasts.
                g_pRenderSys->SetTexture(0, 0);
                g_pRenderSys->SetStreamSource(0, m_pShapeBuffer);
                device->SetFVF(kShapeFvf);
                bound = Bound::Shapes;
            }
            if (ShapeVertexCount(s.kind) == 0) continue;
            g_pRenderSys->SetWorldTransform(&s.world);
            uint32_t primitives = 0;
            plat::D3DPRIMITIVETYPE type = ShapePrimitive(s.kind, &primitives);
            device->DrawPrimitive(type, m_shapeStarts[si], primitives);
        }
        // Models of the same depth share one set-up and restore.
        if (mi < m_models.size() && m_models[mi].depth == depth) {
            BeginModels(0);
            for (; mi < m_models.size() && m_models[mi].depth == depth; ++mi) {
                DrawModel(m_models[mi].viewport, m_models[mi].depth, m_models[mi].renderable);
            }
            EndModels();
            bound = Bound::None;
        }
        for (; ti < m_texts.size() && m_texts[ti].depth == depth; ++ti) {
            DrawTextRecord(m_texts[ti]);
            bound = Bound::None;
        }
    }
}
