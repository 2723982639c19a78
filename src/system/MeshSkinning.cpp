// Skinned parts. The device stand-in has no fixed-function vertex blending, so the palette is
// applied on the CPU into a dynamic buffer of plain vertices; the device still receives the blend
// states and the palette matrices, as a driver blending in software would.
#include <cstring>

#include "platform/d3d9/D3D9.h"
#include "system/HierarchyResource.h"
#include "system/HwBufferMgrD3D.h"
#include "system/MeshPart.h"
#include "system/RenderSysD3D.h"

using plat::D3DXMATRIX;
using plat::D3DXVECTOR3;

namespace {

D3DXMATRIX SkinIdentity() {
    D3DXMATRIX m;
    plat::D3DXMatrixIdentity(&m);
    return m;
}
}  // namespace

// The buffer exists only if PrepareBlending created one. It is unregistered before it is deleted,
// so the manager is not left with a pointer to freed memory; at shutdown the manager may already
// be gone.
CSkinnedMeshPart::~CSkinnedMeshPart() {
    if (!m_pBlendedBuffer) return;
    if (g_pHwBufferMgr) g_pHwBufferMgr->UnregisterVertexBuffer(m_pBlendedBuffer);
    delete m_pBlendedBuffer;
}

// Works out the vertex layout from the FVF and sets up the unblended output: the same vertex with
// its blend weights taken out. Returns false for position formats without plain XYZ or blend
// weights, and for a stride too short for the fields the FVF promises. BlendSubset relies on the
// sizes set here.
bool CSkinnedMeshPart::PrepareBlending() {
    uint32_t position = m_nFVF & plat::D3DFVF_POSITION_MASK;
    if (position == plat::D3DFVF_XYZ)
        m_nBetas = 0;
    else if (position >= plat::D3DFVF_XYZB1 && position <= plat::D3DFVF_XYZB5)
        m_nBetas = (position - plat::D3DFVF_XYZB1) / 2 + 1;
    else
        return false;
    // In this layout the last beta is not a weight but four byte-sized palette indices.
    m_bIndexed = (m_nFVF & plat::D3DFVF_LASTBETA_UBYTE4) != 0 && m_nBetas > 0;
    uint32_t positionBytes = 12 + 4 * m_nBetas;
    uint32_t normalBytes = (m_nFVF & plat::D3DFVF_NORMAL) ? 12 : 0;
    // Keeps the subtraction below from wrapping and BlendSubset's reads of position, weights and
    // normal inside the vertex. With four betas, a normal and one pair of texture coordinates the
    // stride is 12 + 16 + 12 + 8 = 48, and the blended stride 32.
    if (m_nStride < positionBytes + normalBytes) return false;
    m_nBlendedStride = m_nStride - 4 * m_nBetas;
    m_nBlendedFVF = (m_nFVF & ~(plat::D3DFVF_POSITION_MASK | plat::D3DFVF_LASTBETA_UBYTE4 | 0x8000u)) | plat::D3DFVF_XYZ;
    m_blended.assign(static_cast<size_t>(GetVertexCount()) * m_nBlendedStride, 0);
    if (g_pHwBufferMgr && CurrentRenderDevice() && GetVertexCount() > 0)
        m_pBlendedBuffer = g_pHwBufferMgr->CreateAndRegisterVertexBuffer(
            m_nBlendedStride, GetVertexCount(), HWBUF_DYNAMIC | HWBUF_WRITEONLY, false, m_bSoftware);
    return true;
}

// Matrices act on row vectors, so the bone's offset matrix is applied first and its world matrix
// second. A bone without an entry in m_boneToOffset gets the identity.
D3DXMATRIX CSkinnedMeshPart::SlotMatrix(CHierarchyResource* hierarchy, uint32_t bone) const {
    if (bone >= m_boneToOffset.size()) return SkinIdentity();
    return m_offsets[m_boneToOffset[bone]] * BoneWorld(hierarchy, bone);
}

// Poses the subset's vertices from m_vertexData into m_blended, each at its old index, so the
// index buffer stays valid. The source is only read, so a subset can be posed again with another
// hierarchy.
void CSkinnedMeshPart::BlendSubset(CHierarchyResource* hierarchy, uint32_t s) {
    const MeshSubset& subset = m_subsets[s];
    D3DXMATRIX slots[256];
    // Byte indices reach at most slot 255, so 256 matrices are enough. Slots past the palette's
    // end fall back to the identity in the loop below.
    uint32_t slotCount = m_nPaletteSize < 256 ? m_nPaletteSize : 256;
    const D3DXMATRIX identity = SkinIdentity();
    for (uint32_t i = 0; i < slotCount; ++i)
        slots[i] = subset.m_palette[i] == EMPTY_PALETTE_SLOT ? identity : SlotMatrix(hierarchy, subset.m_palette[i]);
    // The weight of the last influence is not stored, so n weights serve up to n + 1 influences.
    // Four betas with indices leave 3 weights and allow 4 influences, which is also as many as the
    // four index bytes can name.
    uint32_t weights = m_bIndexed ? m_nBetas - 1 : m_nBetas;
    uint32_t influences = m_nInfluenceCount == 0 ? 1 : m_nInfluenceCount;
    if (influences > weights + 1) influences = weights + 1;
    if (m_bIndexed && influences > 4) influences = 4;
    bool normals = (m_nFVF & plat::D3DFVF_NORMAL) != 0;
    uint32_t positionBytes = 12 + 4 * m_nBetas;
    for (uint32_t v = subset.m_nFirstVertex; v < subset.m_nFirstVertex + subset.m_nVertexCount; ++v) {
        const uint8_t* in = m_vertexData.data() + static_cast<size_t>(v) * m_nStride;
        uint8_t* out = m_blended.data() + static_cast<size_t>(v) * m_nBlendedStride;
        // Copied a word at a time: a copy of a varying size is a call checked as a range.
        float betas[5] = {};
        for (uint32_t k = 0; k < m_nBetas && k < 5; ++k) std::memcpy(&betas[k], in + 12 + 4 * k, 4);
        uint8_t indices[4] = {0, 1, 2, 3};
        if (m_bIndexed) std::memcpy(indices, in + 12 + 4 * weights, 4);
        // The transforms of D3DXVec3TransformCoord and D3DXVec3TransformNormal written out, in the
        // same order of operations (the same floats): the calls per vertex and influence were a
        // fifth of a dancing frame in checked builds.
        float position[3], normal[3] = {}, blendedPosition[3] = {}, blendedNormal[3] = {};
        std::memcpy(position, in, 12);
        if (normals) std::memcpy(normal, in + positionBytes, 12);
        float rest = 1;
        for (uint32_t k = 0; k < influences; ++k) {
            // The last influence takes what the others leave, so the weights add up to 1: betas
            // 0.5 and 0.3 with three influences give 0.5, 0.3 and 0.2. Stored weights beyond the
            // influence count are ignored.
            float w = k + 1 < influences ? betas[k] : rest;
            rest -= w;
            // Without indices the influence number is itself the palette slot. It can reach 5
            // here, which is why it does not go through the four-entry index array.
            uint32_t slot = m_bIndexed ? indices[k] : k;
            const D3DXMATRIX& m = slot < slotCount ? slots[slot] : identity;
            const float x = position[0], y = position[1], z = position[2];
            const float px = x * m._11 + y * m._21 + z * m._31 + 1.0f * m._41;
            const float py = x * m._12 + y * m._22 + z * m._32 + 1.0f * m._42;
            const float pz = x * m._13 + y * m._23 + z * m._33 + 1.0f * m._43;
            const float pw = x * m._14 + y * m._24 + z * m._34 + 1.0f * m._44;
            // A zero w would divide by zero; such an influence adds nothing to the position.
            const float inv = pw != 0 ? 1.0f / pw : 0.0f;
            blendedPosition[0] = blendedPosition[0] + px * inv * w;
            blendedPosition[1] = blendedPosition[1] + py * inv * w;
            blendedPosition[2] = blendedPosition[2] + pz * inv * w;
            if (normals) {
                const float nx = normal[0], ny = normal[1], nz = normal[2];
                blendedNormal[0] = blendedNormal[0] + (nx * m._11 + ny * m._21 + nz * m._31 + 0.0f * m._41) * w;
                blendedNormal[1] = blendedNormal[1] + (nx * m._12 + ny * m._22 + nz * m._32 + 0.0f * m._42) * w;
                blendedNormal[2] = blendedNormal[2] + (nx * m._13 + ny * m._23 + nz * m._33 + 0.0f * m._43) * w;
            }
        }
        std::memcpy(out, blendedPosition, 12);
        if (normals) std::memcpy(out + 12, blendedNormal, 12);
        // The rest of the vertex (colours, texture coordinates) is made of whole words.
        const uint32_t copied = 12 + (normals ? 12 : 0);
        const uint8_t* tail = in + positionBytes + (normals ? 12 : 0);
        uint32_t at = copied;
        for (; at + 4 <= m_nBlendedStride; at += 4) std::memcpy(out + at, tail + (at - copied), 4);
        // Copies the last one to three bytes when the blended stride is not a multiple of four.
        if (at < m_nBlendedStride) std::memcpy(out + at, tail + (at - copied), m_nBlendedStride - at);
    }
}

// Binds the buffers and states shared by the part's subsets, so DrawOpaque needs it once for
// several draws. The callers have checked that there is a device. Each call is paired with
// EndSkinning.
void CSkinnedMeshPart::BeginSkinning() {
    plat::CD3DDevice* device = CurrentRenderDevice();
    g_pRenderSys->SetStreamSource(0, m_pBlendedBuffer);
    g_pRenderSys->SetIndices(m_pIndexBuffer);
    device->SetFVF(m_nBlendedFVF);
    if (m_bSoftware) device->SetSoftwareVertexProcessing(true);
    // The blend state counts stored weights, one fewer than the influences: 4 influences give 3.
    // With none or one there is nothing to blend.
    device->SetRenderState(plat::D3DRS_VERTEXBLEND,
                           m_nInfluenceCount <= 1 ? uint32_t(plat::D3DVBF_DISABLE) : m_nInfluenceCount - 1);
    device->SetRenderState(plat::D3DRS_INDEXEDVERTEXBLENDENABLE, m_nInfluenceCount != 0 ? 1 : 0);
}

// Puts back the processing mode and blend states so that later unskinned draws are not blended.
// The stream, indices and FVF stay as they were set.
void CSkinnedMeshPart::EndSkinning() {
    plat::CD3DDevice* device = CurrentRenderDevice();
    if (m_bSoftware) device->SetSoftwareVertexProcessing(false);
    device->SetRenderState(plat::D3DRS_INDEXEDVERTEXBLENDENABLE, 0);
    device->SetRenderState(plat::D3DRS_VERTEXBLEND, plat::D3DVBF_DISABLE);
}

// Draws one subset between BeginSkinning and EndSkinning: material, palette, CPU blend, upload,
// draw. An empty subset leaves before the material is applied, so ApplyMeshMaterial and
// UndoMeshMaterial stay paired.
void CSkinnedMeshPart::DrawSkinnedSubset(CHierarchyResource* hierarchy, uint32_t s) {
    const MeshSubset& subset = m_subsets[s];
    if (subset.m_nFaceCount == 0) return;
    const MeshMaterial& material = m_materials[subset.m_nMaterial];
    ApplyMeshMaterial(material);
    plat::CD3DDevice* device = CurrentRenderDevice();
    for (uint32_t i = 0; i < m_nPaletteSize; ++i) {
        if (subset.m_palette[i] == EMPTY_PALETTE_SLOT) continue;
        D3DXMATRIX m = SlotMatrix(hierarchy, subset.m_palette[i]);
        device->SetTransform(plat::D3DTS_WORLDMATRIX(i), &m);
    }
    BlendSubset(hierarchy, s);
    if (m_pBlendedBuffer && subset.m_nVertexCount > 0) {
        // The buffer has the same layout as m_blended, so one byte offset serves both and only
        // this subset's range is written.
        uint32_t offset = subset.m_nFirstVertex * m_nBlendedStride;
        uint32_t size = subset.m_nVertexCount * m_nBlendedStride;
        if (void* p = m_pBlendedBuffer->Lock(offset, size, HWLOCK_PLAIN)) {
            std::memcpy(p, m_blended.data() + offset, size);
            m_pBlendedBuffer->Unlock();
        }
    }
    // The vertices are already in model space of the whole skeleton.
    D3DXMATRIX identity = SkinIdentity();
    // D3DTS_WORLD is the same transform as D3DTS_WORLDMATRIX(0), so this replaces palette slot 0
    // and has to follow the palette loop.
    device->SetTransform(plat::D3DTS_WORLD, &identity);
    device->DrawIndexedPrimitive(plat::D3DPT_TRIANGLELIST, 0, subset.m_nFirstVertex, subset.m_nVertexCount,
                                 subset.m_nFirstFace * 3, subset.m_nFaceCount);
    UndoMeshMaterial(material);
}

// Skips transparent subsets, which are drawn one at a time through DrawSubset. Skinning begins at
// the first opaque subset, so a part without one changes no device state.
void CSkinnedMeshPart::DrawOpaque(CHierarchyResource* hierarchy) {
    if (!CurrentRenderDevice()) return;
    bool begun = false;
    for (uint32_t s = 0; s < m_subsets.size(); ++s) {
        if (m_materials[m_subsets[s].m_nMaterial].m_nFlags & MMF_TRANSPARENT) continue;
        if (!begun) BeginSkinning();
        begun = true;
        DrawSkinnedSubset(hierarchy, s);
    }
    if (begun) EndSkinning();
}

// Draws a single subset with its own begin and end, whatever its material flags; MeshSubsetRef
// draws through here. An index out of range is ignored.
void CSkinnedMeshPart::DrawSubset(CHierarchyResource* hierarchy, uint32_t s) {
    if (!CurrentRenderDevice() || s >= m_subsets.size()) return;
    BeginSkinning();
    DrawSkinnedSubset(hierarchy, s);
    EndSkinning();
}

// The picking copy is posed vertex by vertex into the world before each test.
D3DXMATRIX CSkinnedMeshPart::GetPickMatrix(CHierarchyResource*) const { return SkinIdentity(); }
