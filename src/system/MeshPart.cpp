/*
 * Draws rigid mesh parts and supplies the base behaviour that the other part kinds inherit.
 * CreateBuffers fills device buffers from the part's CPU vertex and index blocks. A draw call then
 * binds those buffers, sets one bone's world matrix and passes subset ranges to DrawRange, which
 * brackets the device call with ApplyMeshMaterial and UndoMeshMaterial. The bone comes from the
 * first palette entry of a subset. Materials own their texture references and the part owns its
 * buffers, so destruction releases both.
 */
#include "system/MeshPart.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/d3d9/D3D9.h"
#include "system/HierarchyResource.h"
#include "system/HwBufferMgrD3D.h"
#include "system/MeshTextures.h"
#include "system/RenderSysD3D.h"

using plat::D3DXMATRIX;
using plat::D3DXVECTOR3;

namespace {

// One static instance, so BoneWorld can return a reference whether or not the bone exists.
const D3DXMATRIX& IdentityMatrix() {
    static const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return identity;
}


// Unregisters before deleting, so the manager is not left holding a pointer to a freed buffer. The
// manager may be absent; the buffer is deleted and the pointer cleared either way.
void ReleaseBuffer(IHwVtxBuffer*& buffer) {
    if (!buffer) return;
    if (g_pHwBufferMgr) g_pHwBufferMgr->UnregisterVertexBuffer(buffer);
    delete buffer;
    buffer = nullptr;
}

void ReleaseBuffer(IHwIdxBuffer*& buffer) {
    if (!buffer) return;
    if (g_pHwBufferMgr) g_pHwBufferMgr->UnregisterIndexBuffer(buffer);
    delete buffer;
    buffer = nullptr;
}

}  // namespace

// The handle is exchanged for 0 so that the source's destructor does not release the reference
// that has just moved here. The animation list is moved for the same reason: the source keeps no
// frames to release.
MeshMaterial::MeshMaterial(MeshMaterial&& other) noexcept
    : m_material(other.m_material),
      m_hTexture(std::exchange(other.m_hTexture, 0)),
      m_nFlags(other.m_nFlags),
      m_nFactorAlpha(other.m_nFactorAlpha),
      m_nFactorAddSmooth(other.m_nFactorAddSmooth),
      m_nFactorModulate(other.m_nFactorModulate),
      m_fOffsetU(other.m_fOffsetU),
      m_fOffsetV(other.m_fOffsetV),
      m_texAnims(std::move(other.m_texAnims)) {
    std::memcpy(m_szTexture, other.m_szTexture, sizeof m_szTexture);
}

// An animated material's m_hTexture is also its first frame, and LoadMaterialTexture takes an
// extra reference for it. Releasing the handle and then the frames therefore balances.
MeshMaterial::~MeshMaterial() {
    ReleaseMeshTexture(m_hTexture);
    for (auto& animation : m_texAnims)
        for (uint32_t frame : animation->m_frames) ReleaseMeshTexture(frame);
}

void ApplyMeshMaterial(const MeshMaterial& material) {
    plat::CD3DDevice* device = CurrentRenderDevice();
    if (!device) return;
    uint32_t flags = material.m_nFlags;
    if (flags & MMF_COPYFRAMEBUFFER) g_pRenderSys->CopyFrmBufToTexture(material.m_hTexture);
    if (flags & MMF_TEXTRANSFORM) {
        // Two-component coordinates are transformed as (u, v, 1), so the third row acts as a
        // translation. With m_fOffsetU at 0.25, u = 0.5 is sampled at 0.75.
        D3DXMATRIX m = IdentityMatrix();
        m._31 = material.m_fOffsetU;
        m._32 = material.m_fOffsetV;
        device->SetTransform(plat::D3DTS_TEXTURE0, &m);
        device->SetTextureStageState(0, plat::D3DTSS_TEXTURETRANSFORMFLAGS, plat::D3DTTFF_COUNT2);
    }
    // The three factor blocks share one texture factor register, and the two colour blocks share
    // one colour operation. If several flags are set, the block that runs last decides the shared
    // value.
    if (flags & MMF_FACTOR_ALPHA) {
        device->SetRenderState(plat::D3DRS_ALPHABLENDENABLE, 1);
        device->SetTextureStageState(0, plat::D3DTSS_ALPHAOP, plat::D3DTOP_MODULATE);
        device->SetTextureStageState(0, plat::D3DTSS_ALPHAARG1, plat::D3DTA_TEXTURE);
        device->SetTextureStageState(0, plat::D3DTSS_ALPHAARG2, plat::D3DTA_TFACTOR);
        device->SetRenderState(plat::D3DRS_TEXTUREFACTOR, material.m_nFactorAlpha);
    }
    if (flags & MMF_FACTOR_ADDSMOOTH) {
        device->SetTextureStageState(0, plat::D3DTSS_COLOROP, plat::D3DTOP_ADDSMOOTH);
        device->SetTextureStageState(0, plat::D3DTSS_COLORARG1, plat::D3DTA_TFACTOR);
        device->SetTextureStageState(0, plat::D3DTSS_COLORARG2, plat::D3DTA_TEXTURE);
        device->SetRenderState(plat::D3DRS_TEXTUREFACTOR, material.m_nFactorAddSmooth);
    }
    if (flags & MMF_FACTOR_MODULATE) {
        device->SetTextureStageState(0, plat::D3DTSS_COLOROP, plat::D3DTOP_MODULATE);
        device->SetTextureStageState(0, plat::D3DTSS_COLORARG1, plat::D3DTA_TFACTOR);
        device->SetTextureStageState(0, plat::D3DTSS_COLORARG2, plat::D3DTA_TEXTURE);
        device->SetRenderState(plat::D3DRS_TEXTUREFACTOR, material.m_nFactorModulate);
    }
    device->SetMaterial(&material.m_material);
    g_pRenderSys->SetTexture(0, material.m_hTexture);
}

// Must get the same material, with unchanged flags, as the ApplyMeshMaterial call before it. It
// writes fixed values, not saved ones: after MMF_FACTOR_ALPHA blending is off, whatever it was
// before, and colour goes back to texture times diffuse.
void UndoMeshMaterial(const MeshMaterial& material) {
    plat::CD3DDevice* device = CurrentRenderDevice();
    if (!device) return;
    uint32_t flags = material.m_nFlags;
    if (flags & MMF_TEXTRANSFORM)
        device->SetTextureStageState(0, plat::D3DTSS_TEXTURETRANSFORMFLAGS, plat::D3DTTFF_DISABLE);
    if (flags & MMF_FACTOR_ALPHA) {
        device->SetTextureStageState(0, plat::D3DTSS_ALPHAARG2, plat::D3DTA_DIFFUSE);
        device->SetRenderState(plat::D3DRS_ALPHABLENDENABLE, 0);
    }
    if (flags & (MMF_FACTOR_ADDSMOOTH | MMF_FACTOR_MODULATE)) {
        device->SetTextureStageState(0, plat::D3DTSS_COLOROP, plat::D3DTOP_MODULATE);
        device->SetTextureStageState(0, plat::D3DTSS_COLORARG1, plat::D3DTA_TEXTURE);
        device->SetTextureStageState(0, plat::D3DTSS_COLORARG2, plat::D3DTA_DIFFUSE);
    }
}

CMeshPart::~CMeshPart() {
    ReleaseBuffer(m_pVertexBuffer);
    ReleaseBuffer(m_pIndexBuffer);
}

// Does no range check: the caller keeps `at` below GetIndexCount(). The block is raw bytes, so
// values are copied out; 32-bit index 3 comes from bytes 12 to 15.
uint32_t CMeshPart::GetIndex(uint32_t at) const {
    if (m_b16BitIndices) return LoadIndex16(at);
    uint32_t value;
    std::memcpy(&value, m_indexData.data() + static_cast<size_t>(at) * 4, 4);
    return value;
}

uint16_t CMeshPart::LoadIndex16(uint32_t at) const {
    uint16_t value;
    std::memcpy(&value, m_indexData.data() + static_cast<size_t>(at) * 2, 2);
    return value;
}

// Expects both buffer pointers to be null on entry, because it assigns them without releasing
// earlier ones. The software flag is recorded even when no buffers can be made. A part with no
// vertices or no indices keeps a null pointer for that buffer.
void CMeshPart::CreateBuffers(bool software) {
    m_bSoftware = software;
    if (!g_pHwBufferMgr || !CurrentRenderDevice()) return;
    uint32_t element = m_b16BitIndices ? 2 : 4;
    uint32_t indexFlags = m_nKind == MPK_OCTREE ? 6 : 5;
    if (GetVertexCount() > 0) {
        m_pVertexBuffer = g_pHwBufferMgr->CreateVertexBuffer(m_nStride, GetVertexCount(), 5, true, software);
        if (void* p = m_pVertexBuffer->Lock(0, static_cast<uint32_t>(m_vertexData.size()), HWLOCK_PLAIN)) {
            std::memcpy(p, m_vertexData.data(), m_vertexData.size());
            m_pVertexBuffer->Unlock();
        }
    }
    if (GetIndexCount() > 0) {
        m_pIndexBuffer = g_pHwBufferMgr->CreateIndexBuffer(element, GetIndexCount(), indexFlags, true, software);
        if (void* p = m_pIndexBuffer->Lock(0, GetIndexCount() * element, HWLOCK_PLAIN)) {
            std::memcpy(p, m_indexData.data(), static_cast<size_t>(GetIndexCount()) * element);
            m_pIndexBuffer->Unlock();
        }
    }
}

// EMPTY_PALETTE_SLOT is the largest 32-bit value, so it fails the bone count test and yields the
// identity without a check of its own.
const D3DXMATRIX& CMeshPart::BoneWorld(CHierarchyResource* hierarchy, uint32_t bone) const {
    if (!hierarchy || bone >= hierarchy->GetBoneCount()) return IdentityMatrix();
    return hierarchy->GetBone(bone).m_matWorld;
}

// Uses the render system and device unchecked; both draw methods test for a device first.
void CMeshPart::BindBuffers() {
    g_pRenderSys->SetStreamSource(0, m_pVertexBuffer);
    g_pRenderSys->SetIndices(m_pIndexBuffer);
    CurrentRenderDevice()->SetFVF(m_nFVF);
}

// Needs the buffers and world matrix to be set already. An empty subset returns early because
// Direct3D rejects a draw of zero primitives. The start is given in indices, so first face 10
// becomes index 30, and a base vertex of 0 means indices count from the start of the part's vertex
// block.
void CMeshPart::DrawRange(const MeshSubset& subset) {
    if (subset.m_nFaceCount == 0) return;
    const MeshMaterial& material = m_materials[subset.m_nMaterial];
    ApplyMeshMaterial(material);
    CurrentRenderDevice()->DrawIndexedPrimitive(plat::D3DPT_TRIANGLELIST, 0, subset.m_nFirstVertex, subset.m_nVertexCount,
                                   subset.m_nFirstFace * 3, subset.m_nFaceCount);
    UndoMeshMaterial(material);
}

void CMeshPart::DrawOpaque(CHierarchyResource* hierarchy) {
    if (!CurrentRenderDevice()) return;
    bool bound = false;
    for (const MeshSubset& subset : m_subsets) {
        // One bit of the mask is enough to hold a subset back: MMF_NOCULL (0x10) alone lies within
        // 0x3f. CMeshResource::Finish lists subsets by the same mask, so the two tests must stay
        // in step.
        if (m_materials[subset.m_nMaterial].m_nFlags & MMF_TRANSPARENT) continue;
        // Binding waits for the first opaque subset, so a wholly transparent part changes no
        // device state. The bone of subset 0 places all the opaque subsets here, whereas
        // DrawSubset uses the subset's own bone.
        if (!bound) {
            BindBuffers();
            uint32_t bone = m_subsets[0].m_palette.empty() ? EMPTY_PALETTE_SLOT : m_subsets[0].m_palette[0];
            g_pRenderSys->SetWorldTransform(&BoneWorld(hierarchy, bone));
            bound = true;
        }
        DrawRange(subset);
    }
}

// Binds again on each call, since other parts may have been drawn since the last one.
void CMeshPart::DrawSubset(CHierarchyResource* hierarchy, uint32_t s) {
    if (!CurrentRenderDevice() || s >= m_subsets.size()) return;
    BindBuffers();
    uint32_t bone = m_subsets[s].m_palette.empty() ? EMPTY_PALETTE_SLOT : m_subsets[s].m_palette[0];
    g_pRenderSys->SetWorldTransform(&BoneWorld(hierarchy, bone));
    DrawRange(m_subsets[s]);
}

// Moves the subset's stored point into the world by the subset's bone. On false `out` is
// untouched; that covers parts whose point list is shorter than their subset list.
bool CMeshPart::GetSubsetCenter(D3DXVECTOR3* out, CHierarchyResource* hierarchy, uint32_t s) {
    if (s >= m_subsets.size() || s >= m_subsetPoints.size()) return false;
    uint32_t bone = m_subsets[s].m_palette.empty() ? EMPTY_PALETTE_SLOT : m_subsets[s].m_palette[0];
    plat::D3DXVec3TransformCoord(out, &m_subsetPoints[s], &BoneWorld(hierarchy, bone));
    return true;
}

// Takes the same bone as DrawOpaque, so the picking copy lies where the opaque subsets are drawn.
D3DXMATRIX CMeshPart::GetPickMatrix(CHierarchyResource* hierarchy) const {
    if (m_subsets.empty() || m_subsets[0].m_palette.empty()) return IdentityMatrix();
    return BoneWorld(hierarchy, m_subsets[0].m_palette[0]);
}
