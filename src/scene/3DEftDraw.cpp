/*
 * Draws one live effect element with the matrix, colours and frame that its last step left behind.
 * Draw puts the record's own view, projection and viewport in place, sets the blend states and
 * then picks one of three ways: a library mesh, a ring of quads or a single quad that may turn to
 * the camera. Ring and quad write colours and texture coordinates into the element's vertices just
 * before drawing. Transforms are put back afterwards but the blend states are not, so later
 * drawing has to set its own.
 */
#include <cmath>

#include "platform/d3d9/D3D9.h"
#include "scene/3DEftElement.h"
#include "scene/3DEftMgr.h"
#include "system/CameraMgr.h"
#include "system/EntityNode.h"
#include "system/MeshResource.h"
#include "system/RenderSysD3D.h"
#include "system/SpriteBatch.h"

namespace {

// Must agree with the layout of C3DEftVertex: the vertices go to the device straight from that
// struct, with its size as the stride.
constexpr uint32_t EFT_VERTEX_FORMAT = 0x1C2;

// Blend 2 is the solid case: lit, culled, writing depth and replacing what lies behind. The others
// are unlit, seen from both sides and write no depth, so they don't hide what is drawn after them;
// 0 adds to the picture and the rest mix by alpha. Specular is on for them because colour 2
// travels as the vertex's specular value.
void SetEftBlendStates(plat::CD3DDevice* device, int32_t blend) {
    using namespace plat;
    if (blend == 2) {
        device->SetRenderState(D3DRS_SPECULARENABLE, 0);
        device->SetRenderState(D3DRS_NORMALIZENORMALS, 1);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        device->SetRenderState(D3DRS_LIGHTING, 1);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
        g_pRenderSys->SetAlphaTest(RCF_ALWAYS, 0);
        g_pRenderSys->SetBlendMode(RBF_ONE, RBF_ZERO);
        return;
    }
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    if (blend == 0) device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_SPECULARENABLE, 1);
    device->SetRenderState(D3DRS_LIGHTING, 0);
    device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    g_pRenderSys->SetBlendMode(RBF_SRCALPHA, blend == 0 ? RBF_ONE : RBF_INVSRCALPHA);
}

}  // namespace

int32_t C3DEftElement::Draw(plat::CD3DDevice* device) {
    // Returns 1 when nothing is drawn. The m_bStepped test matters because before the first step
    // the world matrix is still the identity from Init and no colours have been worked out.
    if (m_nDelay != 0 || m_nExtraDelay != 0 || m_nLife == 0 || !m_bStepped) return 1;
    if (!device || !g_pRenderSys || !m_pRecord) return 1;
    const C3DEftRecord& record = *m_pRecord;
    plat::D3DMATRIX savedWorld, savedView, savedProjection;
    device->GetTransform(plat::D3DTS_WORLD, &savedWorld);
    // The saved view and projection are filled only under this flag, so they may be put back only
    // under the same flag.
    if (record.m_bViewProj) {
        device->GetTransform(plat::D3DTS_VIEW, &savedView);
        device->GetTransform(plat::D3DTS_PROJECTION, &savedProjection);
        g_pRenderSys->SetViewTransform(&record.m_matView);
        g_pRenderSys->SetProjectionTransform(&record.m_matProj);
    }
    if (!record.m_bFullScreen) {
        plat::D3DVIEWPORT9 viewport;
        viewport.X = static_cast<uint32_t>(record.m_rect[0] < 0 ? 0 : record.m_rect[0]);
        viewport.Y = static_cast<uint32_t>(record.m_rect[1] < 0 ? 0 : record.m_rect[1]);
        const int64_t width = int64_t{record.m_rect[2]} - record.m_rect[0];
        const int64_t height = int64_t{record.m_rect[3]} - record.m_rect[1];
        viewport.Width = static_cast<uint32_t>(width < 0 ? 0 : width);
        viewport.Height = static_cast<uint32_t>(height < 0 ? 0 : height);
        viewport.MinZ = 0;
        viewport.MaxZ = 1;
        g_pRenderSys->SetViewport(&viewport);
    }

    if (!(m_nFlags & EFT_INVISIBLE)) {
        SetEftBlendStates(device, m_nBlend);
        // The mesh flag wins over the curve flags, which for a mesh only decide how Step moves it.
        if (m_nFlags & EFT_MESH)
            DrawMesh();
        else if (m_nFlags & (EFT_FULL_CURVE | EFT_TWO_POINT | EFT_SIMPLE)) {
            if (m_nFlags & EFT_RING)
                DrawRing();
            else
                DrawQuad();
        }
    }

    g_pRenderSys->SetWorldTransform(&savedWorld);
    if (record.m_bViewProj) {
        g_pRenderSys->SetViewTransform(&savedView);
        g_pRenderSys->SetProjectionTransform(&savedProjection);
    }
    if (!record.m_bFullScreen) {
        plat::D3DVIEWPORT9 viewport;
        viewport.X = 0;
        viewport.Y = 0;
        GetUiScreenSize(&viewport.Width, &viewport.Height);
        viewport.MinZ = 0;
        viewport.MaxZ = 1;
        g_pRenderSys->SetViewport(&viewport);
    }
    return 0;
}

// Colours of the current step and the current frame's texture rectangle into every quad.
void C3DEftElement::WriteColours(C3DEftVertex* vertices, int32_t count) const {
    // Vertices come in fours in the order Init builds: lower left, lower right, upper right, upper
    // left. The rectangle is {u0, v0, u1, v1} with v growing downwards, so {0, 0, 0.5, 0.25} gives
    // the first corner (0, 0.25) and the third (0.5, 0). A ring repeats the whole rectangle on
    // each segment.
    const float* rect = m_texRect[m_nFrame];
    for (int32_t q = 0; q + 3 < count; q += 4) {
        const float u[4] = {rect[0], rect[2], rect[2], rect[0]};
        const float v[4] = {rect[3], rect[3], rect[1], rect[1]};
        for (int k = 0; k < 4; ++k) {
            vertices[q + k].diffuse = m_nColor1;
            vertices[q + k].specular = m_nColor2;
            vertices[q + k].u = u[k];
            vertices[q + k].v = v[k];
        }
    }
}

namespace {

uint32_t EftFrameTexture(const C3DEftElement& e) {
    if (e.m_nFrameCount == 0 || !g_p3DEftMgr) return 0;
    return g_p3DEftMgr->GetLib().GetTexture(e.m_texIndex[e.m_nFrame]);
}

}  // namespace

void C3DEftElement::DrawRing() {
    plat::CD3DDevice* device = g_pRenderSys->GetDevice();
    const int32_t count = static_cast<int32_t>(m_vertices.size());
    WriteColours(m_vertices.data(), count);
    g_pRenderSys->SetWorldTransform(&m_matWorld);
    g_pRenderSys->SetTexture(0, EftFrameTexture(*this));
    device->SetFVF(EFT_VERTEX_FORMAT);
    // Each segment is a fan of its own, since one fan would join all triangles at its first
    // vertex. A ring of 12 segments has 48 vertices and takes 12 draws.
    for (int32_t q = 0; q + 3 < count; q += 4)
        device->DrawPrimitiveUP(plat::D3DPT_TRIANGLEFAN, 2, &m_vertices[static_cast<size_t>(q)], sizeof(C3DEftVertex));
}

// Without the billboard flag the stepped matrix is used as it is. With it, only that matrix's
// place is kept: the facing comes from the inverse view, and the size, with the record's scale, is
// multiplied in here because the stepped matrix's own scaling is dropped.
plat::D3DXMATRIX C3DEftElement::QuadWorld() const {
    if (!(m_nFlags & EFT_BILLBOARD) || !m_pRecord) return m_matWorld;
    plat::D3DXMATRIX billboard;
    plat::D3DXVECTOR3 viewDirection(0, 0, 1);
    if (m_pRecord->m_bViewProj) {
        const plat::D3DXMATRIX view = m_pRecord->m_matView;
        plat::D3DXMatrixInverse(&billboard, nullptr, &view);
        const plat::D3DXVECTOR3 forward(0, 0, 1);
        // A normal transform leaves out the translation, so this gives the camera's forward axis
        // in world space, not a point.
        plat::D3DXVec3TransformNormal(&viewDirection, &forward, &billboard);
        plat::D3DXVec3Normalize(&viewDirection, &viewDirection);
    } else if (g_pCameraMgr) {
        billboard = g_pCameraMgr->GetInverseView();
        viewDirection = g_pCameraMgr->GetViewDirection();
    } else {
        plat::D3DXMatrixIdentity(&billboard);
    }
    billboard._41 = billboard._42 = billboard._43 = 0;
    // Only the x size applies: a billboard is square.
    const float s = m_pRecord->m_vScale.x * m_vSize.x * m_vScale.x;
    plat::D3DXMATRIX scaling, world;
    plat::D3DXMatrixScaling(&scaling, s, s, s);
    plat::D3DXMatrixMultiply(&world, &scaling, &billboard);
    if (m_vRotation.z != 0) {
        plat::D3DXMATRIX roll;
        // Turning about the view direction after the facing rotation spins the quad in the plane
        // of the screen without tilting it. The angle is in radians.
        plat::D3DXMatrixRotationAxis(&roll, &viewDirection, m_vRotation.z);
        plat::D3DXMatrixMultiply(&world, &world, &roll);
    }
    plat::D3DXVECTOR3 at(m_matWorld._41, m_matWorld._42, m_matWorld._43);
    if (m_fDepthOffset != 0) {
        plat::D3DXVECTOR3 direction;
        plat::D3DXVec3Normalize(&direction, &viewDirection);
        // A positive offset moves the quad along the view direction, a negative one back against
        // it.
        at = at + direction * m_fDepthOffset;
    }
    world._41 = at.x;
    world._42 = at.y;
    world._43 = at.z;
    return world;
}

void C3DEftElement::DrawQuad() {
    if (m_vertices.size() < 4) return;
    plat::CD3DDevice* device = g_pRenderSys->GetDevice();
    WriteColours(m_vertices.data(), 4);
    const plat::D3DXMATRIX world = QuadWorld();
    g_pRenderSys->SetWorldTransform(&world);
    g_pRenderSys->SetTexture(0, EftFrameTexture(*this));
    device->SetFVF(EFT_VERTEX_FORMAT);
    device->DrawPrimitiveUP(plat::D3DPT_TRIANGLEFAN, 2, m_vertices.data(), sizeof(C3DEftVertex));
}

// The entity is looked up by mesh number and not owned by the element, so motion time, blending,
// tint and matrix are set again for each draw and nothing is taken over from an earlier one.
void C3DEftElement::DrawMesh() {
    const C3DEftMesh* entry = g_p3DEftMgr ? g_p3DEftMgr->GetLib().GetMesh(m_nMesh) : nullptr;
    if (!entry || !entry->entity) return;
    plat::CD3DDevice* device = g_pRenderSys->GetDevice();
    CEntityNode* entity = entry->entity;
    if (entry->motion) entity->PlayMotion(entry->motion, true, false, m_fMeshTime, 0);
    // The entity keeps the world matrix given below instead of one from its scene transform.
    entity->m_bFrozen = 1;
    entity->m_bHeld = 1;
    // The model applies its own state set when it draws: it takes the element's blending.
    CModelNode* model = entity->GetModel();
    const bool opaque = m_nBlend == 2;
    model->m_eBlendSrc = opaque ? RBF_ONE : RBF_SRCALPHA;
    model->m_eBlendDst = opaque ? RBF_ZERO : (m_nBlend == 0 ? RBF_ONE : RBF_INVSRCALPHA);
    model->m_bZWrite = opaque ? 1 : 0;
    model->m_bLighting = opaque ? 1 : 0;
    model->m_eCullMode = opaque ? RCM_CCW : RCM_NONE;
    // Every subset scrolls to the current frame's corner and is tinted with colour 1.
    const float* rect = m_texRect[m_nFrame];
    const uint32_t subsets = model->m_pMesh ? model->m_pMesh->GetSubsetCount() : 0;
    for (uint32_t i = 0; i < subsets; ++i) {
        model->SetSubsetTexOffset(i, rect[0], rect[1]);
        model->SetSubsetTint(i, m_nColor1);
    }
    // The step's colour isn't written into a mesh's vertices, so the texture factor carries it as
    // the second argument.
    device->SetRenderState(plat::D3DRS_TEXTUREFACTOR, m_nColor1);
    device->SetTextureStageState(0, plat::D3DTSS_COLORARG2, plat::D3DTA_TFACTOR);
    device->SetTextureStageState(0, plat::D3DTSS_ALPHAARG2, plat::D3DTA_TFACTOR);
    entity->m_matWorld = m_matWorld;
    entity->Update();
    if (m_nFrameCount != 0) g_pRenderSys->SetTexture(0, EftFrameTexture(*this));
    model->Draw();
    // Without this the texture transform and the tint would carry over to later drawing that
    // doesn't set these states itself.
    device->SetTextureStageState(0, plat::D3DTSS_TEXTURETRANSFORMFLAGS, 0);
    device->SetRenderState(plat::D3DRS_TEXTUREFACTOR, 0);
    device->SetTextureStageState(0, plat::D3DTSS_COLORARG2, plat::D3DTA_CURRENT);
    device->SetTextureStageState(0, plat::D3DTSS_ALPHAARG2, plat::D3DTA_CURRENT);
}
