/*
 * Keeps a ribbon of quads in two arrays in memory and draws it by copying them into the shared
 * hardware buffers. Init fixes the colours, texture coordinates and indices, and after that only
 * positions change. For each sample Shift has to come before SetHead, because it hands the old
 * head edge to the next point before the new one overwrites it. Shift also counts the samples, and
 * Draw holds back until there are twice as many as points.
 */
#include "scene/BoneTrail.h"

#include <cstring>

#include "GlobalRandom.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3dx/D3DX.h"
#include "system/RenderSysD3D.h"

namespace {

constexpr uint32_t TRAIL_VERTEX_FORMAT = 0x142;  // position, diffuse, one texture pair

// Two points give 8 vertices and 24 indices. At MAX_POINTS there are 65534 vertices, so the
// highest index, 65533, still fits 16 bits.
int32_t TrailVertexCount(int32_t n) { return 3 * n + 2; }
int32_t TrailIndexCount(int32_t n) { return 12 * n; }

}  // namespace

// Quad i has its near edge at 3i and 3i + 1, its centre at 3i + 2 and its far edge at 3i + 3 and
// 3i + 4. The far edge is the near edge of the next quad, so neighbours share vertices.
void CBoneTrail::BuildGeometry(VertexXyzDiffuseTex1* vertices, uint16_t* indices, int32_t n, uint32_t colour) {
    // The two head vertices get texture coordinates only; their colour stays as passed in, which
    // is 0 after Init.
    vertices[0].u = 0;
    vertices[0].v = 0;
    vertices[1].u = 0;
    vertices[1].v = 1;
    // For 4 points the step is 0.25: the edges lie at u 0.25, 0.5, 0.75 and 1, the centres halfway
    // before them at 0.125, 0.375 and so on. n must not be 0 here.
    const float step = 1.0f / static_cast<float>(n);
    float s = step;
    for (int32_t i = 0; i < n; ++i) {
        VertexXyzDiffuseTex1& centre = vertices[3 * i + 2];
        centre.color = colour;
        centre.u = s - step / 2;
        centre.v = 0.5f;
        for (int32_t k = 0; k < 2; ++k) {
            VertexXyzDiffuseTex1& edge = vertices[3 * i + 3 + k];
            edge.color = colour;
            edge.u = s;
            edge.v = static_cast<float>(k);
        }
        s += step;
    }
    for (int32_t i = 0; i < n; ++i) {
        const uint16_t c = static_cast<uint16_t>(3 * i);
        // Four triangles meet at the centre c + 2, one on each side of the quad. For the second
        // quad c is 3 and the indices run from 3 to 7.
        const uint16_t quad[12] = {c,
                                   static_cast<uint16_t>(c + 1),
                                   static_cast<uint16_t>(c + 2),
                                   c,
                                   static_cast<uint16_t>(c + 2),
                                   static_cast<uint16_t>(c + 3),
                                   static_cast<uint16_t>(c + 2),
                                   static_cast<uint16_t>(c + 1),
                                   static_cast<uint16_t>(c + 4),
                                   static_cast<uint16_t>(c + 3),
                                   static_cast<uint16_t>(c + 2),
                                   static_cast<uint16_t>(c + 4)};
        std::memcpy(indices + 12 * i, quad, sizeof(quad));
    }
}

void CBoneTrail::Init(int32_t points, uint32_t texture, uint32_t colour) {
    m_vertices.clear();
    m_indices.clear();
    m_hTexture = texture;
    // A count of 0 makes Shift, SetHead and Draw return at once, so they do not reach into the
    // empty arrays.
    m_nPointCount = points >= 1 && points <= MAX_POINTS ? points : 0;
    if (m_nPointCount == 0) return;
    m_vertices.assign(static_cast<size_t>(TrailVertexCount(m_nPointCount)), VertexXyzDiffuseTex1{});
    m_indices.assign(static_cast<size_t>(TrailIndexCount(m_nPointCount)), 0);
    BuildGeometry(m_vertices.data(), m_indices.data(), m_nPointCount, colour);
}

void CBoneTrail::CopyPosition(int32_t to, int32_t from) {
    VertexXyzDiffuseTex1& target = m_vertices[static_cast<size_t>(to)];
    const VertexXyzDiffuseTex1& source = m_vertices[static_cast<size_t>(from)];
    target.x = source.x;
    target.y = source.y;
    target.z = source.z;
}

void CBoneTrail::Shift() {
    const int32_t n = m_nPointCount;
    if (n == 0) return;
    // Runs from the tail to the head so that each position is copied on before it is overwritten.
    // With 3 points, edge 6, 7 goes to 9, 10 and centre 5 to 8, then edge 3, 4 to 6, 7 and centre
    // 2 to 5.
    for (int32_t k = n - 1; k >= 1; --k) {
        CopyPosition(3 * (k + 1), 3 * k);
        CopyPosition(3 * (k + 1) + 1, 3 * k + 1);
        CopyPosition(3 * k + 2, 3 * (k - 1) + 2);
    }
    CopyPosition(3, 0);
    CopyPosition(4, 1);
    // Counting ends with the first draw and starts again after Reset.
    if (!m_bDrawn) ++m_nSamples;
}

// Expects Shift to have run, since vertices 3 and 4 must already hold the previous head edge for
// the centre to be right.
void CBoneTrail::SetHead(const float*, const float* a, const float* b) {
    if (m_nPointCount == 0 || !a || !b) return;
    VertexXyzDiffuseTex1* v = m_vertices.data();
    v[0].x = a[0];
    v[0].y = a[1];
    v[0].z = a[2];
    v[1].x = b[0];
    v[1].y = b[1];
    v[1].z = b[2];
    // The middle of the quad behind the head: halfway between the middles of its two long sides.
    const float ax = (v[0].x + v[3].x) / 2, ay = (v[0].y + v[3].y) / 2, az = (v[0].z + v[3].z) / 2;
    const float bx = (v[1].x + v[4].x) / 2, by = (v[1].y + v[4].y) / 2, bz = (v[1].z + v[4].z) / 2;
    // The result is the mean of the four corners: with x at 0 and 0 on the head edge and 2 and 2
    // on the old one, the centre lies at 1.
    v[2].x = (ax + bx) / 2;
    v[2].y = (ay + by) / 2;
    v[2].z = (az + bz) / 2;
}

// Positions are left in place. The renewed wait gives new samples time to replace them all.
void CBoneTrail::Reset() {
    m_nSamples = 0;
    m_bDrawn = 0;
}

void CBoneTrail::Draw(plat::CD3DDevice* device) {
    const int32_t n = m_nPointCount;
    // A head edge reaches the tail after n more shifts, so by 2n samples no starting position is
    // left in the ribbon. Ten points wait for 20 samples.
    if (n == 0 || m_nSamples < 2 * n) return;
    if (m_hTexture == 0 || !device || !g_pRenderSys || !g_pHwBufferMgr) return;
    m_bDrawn = 1;
    plat::D3DXMATRIX identity;
    plat::D3DXMatrixIdentity(&identity);
    // The positions are already in world coordinates.
    g_pRenderSys->SetWorldTransform(&identity);
    g_pRenderSys->SetTexture(0, m_hTexture);
    // The ribbon has no thickness and turns with its edge, so both of its sides have to be
    // visible.
    g_pRenderSys->SetCullMode(RCM_NONE);
    g_pRenderSys->SetBlendMode(RBF_ONE, RBF_ONE);
    g_pRenderSys->SetZBuffer(1, 1);
    // The ribbon glows in its vertex colours whatever light the pass before it used.
    g_pRenderSys->SetLighting(0);

    IHwVtxBuffer* vertexBuffer = g_pHwBufferMgr->GetSharedVertexBuffer(VF_XYZ_DIFFUSE_TEX1);
    IHwIdxBuffer* indexBuffer = g_pHwBufferMgr->GetSharedIndexBuffer();
    const uint32_t vertexCount = static_cast<uint32_t>(TrailVertexCount(n));
    const uint32_t indexCount = static_cast<uint32_t>(TrailIndexCount(n));
    // A ribbon longer than the shared buffers hold is not drawn rather than locked past their end.
    if (!vertexBuffer || !indexBuffer || vertexCount > vertexBuffer->m_nVertexCount ||
        indexCount > indexBuffer->m_nIndexCount)
        return;
    uint32_t vertexStart = 0, indexStart = 0;
    void* vertices = vertexBuffer->LockElements(vertexStart, vertexCount);
    if (vertices) {
        std::memcpy(vertices, m_vertices.data(), vertexCount * sizeof(VertexXyzDiffuseTex1));
        vertexBuffer->Unlock();
    }
    void* indices = indexBuffer->LockElements(indexStart, indexCount);
    if (indices) {
        std::memcpy(indices, m_indices.data(), indexCount * sizeof(uint16_t));
        indexBuffer->Unlock();
    }
    // An unwritten range would show whatever the buffer held before.
    if (!vertices || !indices) return;
    g_pRenderSys->SetStreamSource(0, vertexBuffer);
    g_pRenderSys->SetIndices(indexBuffer);
    device->SetFVF(TRAIL_VERTEX_FORMAT);
    // vertexStart is added to every index, so the indices can count from 0 wherever the vertices
    // lie in the shared buffer. The 12n indices make 4n triangles, 40 for ten points.
    device->DrawIndexedPrimitive(plat::D3DPT_TRIANGLELIST, static_cast<int32_t>(vertexStart), 0, vertexCount,
                                 indexStart, static_cast<uint32_t>(4 * n));
}

// The drawn numbers are thrown away; only the generator's state moves on. A value of 1030 skips 6
// draws, 1024 none.
void SkipRandomDraws(uint32_t value) {
    for (uint32_t n = value % 1024; n > 0; --n) GlobalRandom();
}
