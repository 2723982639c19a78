/*
 * Draws a set of camera-facing quads that share one texture in a single indexed call.
 * CreateBillboard takes records from a pool common to all sets, and ReleaseAll gives them back.
 * Update builds the world matrix, Collect queues the set with its distance from the camera, and
 * Draw turns the records into vertices and indices. Position or scale changes reach the drawing
 * only through Update. The pool and the set count are plain globals without a lock.
 */
#include "system/BillboardSet.h"

#include <cstring>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/HwBufferMgrD3D.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/TextureMgr.h"

using plat::D3DXMATRIX;
using plat::D3DXVECTOR2;
using plat::D3DXVECTOR3;
using plat::D3DXVECTOR4;

namespace {

std::vector<Billboard*> g_freeBillboards;
uint32_t g_nBillboardSets = 0;

void CountSet() {
    // The first set alive fills the pool and later ones only raise the count.
    if (g_nBillboardSets++ > 0) return;
    g_freeBillboards.reserve(CBillboardSet::POOL_SIZE);
    for (uint32_t k = 0; k < CBillboardSet::POOL_SIZE; ++k) g_freeBillboards.push_back(new Billboard);
}

void UncountSet() {
    // Only records lying in the pool are deleted here, so a set must return its own first, as the
    // destructor does by calling ReleaseAll before this.
    if (--g_nBillboardSets > 0) return;
    for (Billboard* billboard : g_freeBillboards) delete billboard;
    g_freeBillboards.clear();
    g_freeBillboards.shrink_to_fit();
}

}  // namespace

CBillboardSet* CreateBillboardSet() { return new CBillboardSet; }

uint32_t CBillboardSet::GetFreeCount() { return static_cast<uint32_t>(g_freeBillboards.size()); }
uint32_t CBillboardSet::GetSetCount() { return g_nBillboardSets; }

CBillboardSet::CBillboardSet() : m_matWorld(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1) {
    CountSet();
    m_bLighting = 0;
}

CBillboardSet::~CBillboardSet() {
    ReleaseAll();
    UncountSet();
}

Billboard* CBillboardSet::CreateBillboard(const D3DXVECTOR3& position, const D3DXVECTOR2& size) {
    if (g_freeBillboards.empty()) {
        LOG_ERROR("CBillboardSet::CreateBillboard", "Billboard pool exhausted!");
        return nullptr;
    }
    // A pooled record still holds its last user's values, so each field is set again. The set
    // keeps the record until ReleaseAll, after which the caller's pointer may refer to another
    // set's billboard.
    Billboard* billboard = g_freeBillboards.back();
    g_freeBillboards.pop_back();
    billboard->m_vPosition = position;
    billboard->m_fWidth = size.x;
    billboard->m_fHeight = size.y;
    billboard->m_fRotation = 0;
    billboard->m_nColour = 0xFFFFFFFF;
    m_billboards.push_back(billboard);
    return billboard;
}

// The edges are kept in texels and become texture coordinates only in Draw, where the texture's
// size is asked for. Without a rectangle the whole texture is used.
void CBillboardSet::SetFrame(const PicRecord& picture) {
    m_hTexture = picture.handle;
    m_nFrameLeft = static_cast<uint32_t>(picture.left);
    m_nFrameTop = static_cast<uint32_t>(picture.top);
    m_nFrameRight = static_cast<uint32_t>(picture.right);
    m_nFrameBottom = static_cast<uint32_t>(picture.bottom);
    m_bFrameEnabled = picture.rectSet;
}

void CBillboardSet::ReleaseAll() {
    for (Billboard* billboard : m_billboards) g_freeBillboards.push_back(billboard);
    m_billboards.clear();
}

void CBillboardSet::Update() {
    plat::D3DXMatrixScaling(&m_matWorld, m_vWorldScale.x, m_vWorldScale.y, m_vWorldScale.z);
    // The translation is written into the last row after scaling, so the scale affects the
    // billboards but not the set's own position.
    m_matWorld._41 = m_vWorldPosition.x;
    m_matWorld._42 = m_vWorldPosition.y;
    m_matWorld._43 = m_vWorldPosition.z;
}

void CBillboardSet::Collect() {
    if (!m_bEnabled || !g_pSceneMgr) return;
    D3DXVECTOR3 eye(0, 0, 0);
    if (g_pCameraMgr) {
        CCamera* camera = g_pCameraMgr->GetCurrentCamera();
        eye = (camera ? camera : g_pCameraMgr->GetDefaultCamera())->GetEye();
    }
    D3DXVECTOR3 d = m_vWorldPosition - eye;
    // The squared distance orders sets just as the distance would and saves the square root.
    m_fSortKey = plat::D3DXVec3LengthSq(&d);
    g_pSceneMgr->AddRenderable(this);
}

void CBillboardSet::Draw() {
    if (m_billboards.empty() || !g_pRenderSys || !g_pHwBufferMgr) return;
    ApplyRenderStates();
    g_pRenderSys->SetWorldTransform(&m_matWorld);
    IHwVtxBuffer* vertices = g_pHwBufferMgr->GetSharedVertexBuffer(VF_XYZ_DIFFUSE_TEX1);
    IHwIdxBuffer* indices = g_pHwBufferMgr->GetSharedIndexBuffer();
    if (!vertices || !indices) return;
    uint32_t n = static_cast<uint32_t>(m_billboards.size());
    uint32_t vertexStart = 0, indexStart = 0;
    m_vertices.resize(4 * n);
    VertexXyzDiffuseTex1* v = m_vertices.data();
    auto* lockedVertices = vertices->LockElements(vertexStart, 4 * n);
    auto* i = static_cast<uint16_t*>(indices->LockElements(indexStart, 6 * n));
    if (!lockedVertices || !i) {
        // If only one of the two locks succeeded, it has to be released before leaving.
        if (lockedVertices) vertices->Unlock();
        if (i) indices->Unlock();
        return;
    }
    D3DXMATRIX inverseView;
    plat::D3DXMatrixIdentity(&inverseView);
    if (g_pCameraMgr) inverseView = g_pCameraMgr->GetInverseView();
    float w = 1, h = 1;
    if (m_bFrameEnabled && g_pTextureMgr) {
        w = static_cast<float>(g_pTextureMgr->GetTextureWidth(m_hTexture));
        h = static_cast<float>(g_pTextureMgr->GetTextureHeight(m_hTexture));
    }
    float u0 = 0, u1 = 1, vTop = 0, vBottom = 1;
    // For a texture 256 wide, a frame from 64 to 128 gives u from 0.25 to 0.5. The size test
    // avoids dividing by zero.
    if (m_bFrameEnabled && w > 0 && h > 0) {
        u0 = m_nFrameLeft / w;
        u1 = m_nFrameRight / w;
        vTop = m_nFrameTop / h;
        vBottom = m_nFrameBottom / h;
    }
    // Corners run from lower left and lower right to upper left and upper right. Texture v grows
    // downwards, so the lower pair takes vBottom.
    const D3DXVECTOR2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
    const float us[4] = {u0, u1, u0, u1}, vs[4] = {vBottom, vBottom, vTop, vTop};
    uint32_t m = 0;
    for (const Billboard* billboard : m_billboards) {
        D3DXMATRIX matrix;
        plat::D3DXMatrixRotationZ(&matrix, billboard->m_fRotation);
        const D3DXVECTOR3& p = billboard->m_vPosition;
        // In mode 1 the position goes through the inverse view matrix together with the rotation.
        // Otherwise it is written in afterwards, replacing the camera's translation, so the quad
        // turns to the camera but stays at its place in the set.
        if (m_nMode == 1) {
            matrix._41 = p.x;
            matrix._42 = p.y;
            matrix._43 = p.z;
            matrix = matrix * inverseView;
        } else {
            matrix = matrix * inverseView;
            matrix._41 = p.x;
            matrix._42 = p.y;
            matrix._43 = p.z;
        }
        // Scaling the first two rows acts on the corner's x and y before rotation: with a width of
        // 2, the corner at -0.5 lies 1 unit from the centre. The translation row is untouched.
        for (int c = 0; c < 4; ++c) {
            matrix.m[0][c] *= billboard->m_fWidth;
            matrix.m[1][c] *= billboard->m_fHeight;
        }
        D3DXVECTOR4 out[4];
        plat::D3DXVec2TransformArray(out, sizeof(D3DXVECTOR4), corners, sizeof(D3DXVECTOR2), &matrix, 4);
        for (int k = 0; k < 4; ++k) v[4 * m + k] = {out[k].x, out[k].y, out[k].z, billboard->m_nColour, us[k], vs[k]};
        const uint16_t base = static_cast<uint16_t>(4 * m);
        // Two triangles share the edge between corners 1 and 2. The second quad has base 4 and
        // gives 4, 6, 5 and 5, 6, 7.
        const uint16_t quad[6] = {base, uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 1), uint16_t(base + 2),
                                  uint16_t(base + 3)};
        for (int k = 0; k < 6; ++k) i[6 * m + k] = quad[k];
        ++m;
    }
    // The vertices are built in ordinary memory and copied in one go, so the locked buffer is only
    // written, in order.
    std::memcpy(lockedVertices, m_vertices.data(), m_vertices.size() * sizeof(VertexXyzDiffuseTex1));
    vertices->Unlock();
    indices->Unlock();
    g_pRenderSys->SetTexture(0, m_hTexture);
    // Position, diffuse colour and one texture coordinate set: this must match the layout of
    // VertexXyzDiffuseTex1.
    g_pRenderSys->GetDevice()->SetFVF(0x142);
    g_pRenderSys->SetStreamSource(0, vertices);
    g_pRenderSys->SetIndices(indices);
    // The indices count from 0 within this set, so vertexStart is passed as the base vertex that
    // is added to each of them.
    g_pRenderSys->GetDevice()->DrawIndexedPrimitive(plat::D3DPT_TRIANGLELIST, static_cast<int32_t>(vertexStart), 0,
                                                    4 * n, indexStart, 2 * n);
}
