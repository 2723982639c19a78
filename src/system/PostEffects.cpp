/*
 * Prepares the resources of a Gaussian blur and draws a lens flare. The blur's constructor creates
 * two textures, sample offsets, two recorded state blocks and a vertex buffer, and sets m_bReady
 * last; it also registers as listener so that OnRestoreBlock can record a block again. For the
 * flare, Draw asks Place for a screen position, Place asks IsVisible first, and the quads are then
 * built in m_vertices, copied to a shared vertex buffer and drawn one by one.
 */
#include "system/PostEffects.h"

#include <cmath>
#include <cstring>
#include <tuple>

#include "platform/d3d9/D3D9.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/MeshResource.h"
#include "system/MeshTextures.h"
#include "system/TextureMgr.h"

using plat::D3DXMATRIX;
using plat::D3DXVECTOR2;
using plat::D3DXVECTOR3;

CGaussianBlur* g_pGaussianBlur = nullptr;

CGaussianBlur::CGaussianBlur(uint32_t size, uint32_t taps, uint32_t) : m_nSize(size) {
    g_pGaussianBlur = this;
    // The count is made odd so that one sample falls on the centre, then limited to 7: 4 becomes
    // 5, and 8 becomes 9 and then 7.
    if (taps % 2 == 0) ++taps;
    m_nTaps = taps > 7 ? 7 : taps;
    plat::CD3DDevice* device = g_pRenderSys ? g_pRenderSys->GetDevice() : nullptr;
    plat::CD3DSurface* backBuffer = nullptr;
    // An early return here or below leaves m_bReady at 0. The destructor tests each resource
    // before freeing it, so a half-built object can be destroyed.
    if (!device || !g_pTextureMgr || plat::FAILED(device->GetBackBuffer(0, 0, 0, &backBuffer))) return;
    plat::D3DSURFACE_DESC desc;
    backBuffer->GetDesc(&desc);
    // GetBackBuffer added a reference; the surface is needed only for its size and format.
    backBuffer->Release();
    m_hPictureA = g_pTextureMgr->CreateTexture("GuassianA", size, size, 1, desc.Format);
    m_hPictureB = g_pTextureMgr->CreateTexture("GuassianB", size, size, 1, desc.Format);
    if (!m_hPictureA || !m_hPictureB) return;
    m_nBackWidth = desc.Width;
    m_nBackHeight = desc.Height;
    g_pRenderSys->AcquireStandInBackbuffer();
    // Tells the destructor that there is an acquire to pair with a release.
    m_bHoldsBackbuffer = true;
    // The offsets run evenly around zero in steps of one texel. With 5 taps and size 256, k goes
    // from -2 to 2 and x from -0.0078125 to 0.0078125.
    for (int32_t k = -static_cast<int32_t>(m_nTaps / 2); k < -static_cast<int32_t>(m_nTaps / 2) + int32_t(m_nTaps); ++k) {
        float x = static_cast<float>(k) / static_cast<float>(size);
        m_horizontalOffsets.emplace_back(x, 0.0f);
        m_verticalOffsets.emplace_back(0.0f, x);
    }
    if (g_pRenderStateBatchMgr) {
        // The pointers must be stored before recording, because RecordBlend and RecordRestore work
        // through them.
        m_pBlendBlock = g_pRenderStateBatchMgr->CreateAndRegisterBlock(0, this);
        m_pRestoreBlock = g_pRenderStateBatchMgr->CreateAndRegisterBlock(0, this);
        RecordBlend();
        RecordRestore();
    }
    if (g_pHwBufferMgr)
        m_pVertexBuffer =
            g_pHwBufferMgr->CreateAndRegisterVertexBuffer(36, 16, HWBUF_DYNAMIC | HWBUF_WRITEONLY, false, false);
    m_bReady = 1;
}

CGaussianBlur::~CGaussianBlur() {
    if (m_pVertexBuffer) {
        // Unregistering comes before the delete, so the manager is not left with a pointer to a
        // freed buffer. The blocks below follow the same order.
        if (g_pHwBufferMgr) g_pHwBufferMgr->UnregisterVertexBuffer(m_pVertexBuffer);
        delete m_pVertexBuffer;
    }
    for (IRenderStateBlock* block : {m_pBlendBlock, m_pRestoreBlock}) {
        if (!block) continue;
        if (g_pRenderStateBatchMgr) g_pRenderStateBatchMgr->UnregisterBlock(block);
        delete block;
    }
    if (m_bHoldsBackbuffer && g_pRenderSys) g_pRenderSys->ReleaseStandInBackbuffer();
    if (g_pTextureMgr) {
        if (m_hPictureA) g_pTextureMgr->Release(m_hPictureA);
        if (m_hPictureB) g_pTextureMgr->Release(m_hPictureB);
    }
    if (g_pGaussianBlur == this) g_pGaussianBlur = nullptr;
}

void CGaussianBlur::OnRestoreBlock(IRenderStateBlock* block) {
    if (block == m_pBlendBlock) RecordBlend();
    if (block == m_pRestoreBlock) RecordRestore();
}

void CGaussianBlur::RecordBlend() {
    plat::CD3DDevice* device = g_pRenderSys->GetDevice();
    const RenderCaps* caps = g_pRenderSys->GetCaps();
    // Stage 1 is given a texture operation only if the device can use two textures at once;
    // otherwise it is disabled below.
    uint32_t stages = caps->m_nMaxSimultaneousTextures < 2 ? caps->m_nMaxSimultaneousTextures : 2;
    m_pBlendBlock->BeginBlock();
    device->SetRenderState(plat::D3DRS_ALPHABLENDENABLE, 1);
    // ONE and ONE add the drawn colour to what the target already holds.
    device->SetRenderState(plat::D3DRS_SRCBLEND, plat::D3DBLEND_ONE);
    device->SetRenderState(plat::D3DRS_DESTBLEND, plat::D3DBLEND_ONE);
    for (uint32_t s = 0; s < stages; ++s) {
        // Clamping keeps samples that fall past an edge from picking up colour from the opposite
        // side.
        device->SetSamplerState(s, plat::D3DSAMP_ADDRESSU, plat::D3DTADDRESS_CLAMP);
        device->SetSamplerState(s, plat::D3DSAMP_ADDRESSV, plat::D3DTADDRESS_CLAMP);
    }
    device->SetTextureStageState(0, plat::D3DTSS_COLOROP, plat::D3DTOP_MODULATE);
    device->SetTextureStageState(0, plat::D3DTSS_COLORARG1, plat::D3DTA_TEXTURE);
    device->SetTextureStageState(0, plat::D3DTSS_COLORARG2, plat::D3DTA_DIFFUSE);
    // The alpha handed to stage 1 is the vertex alpha alone; the texture's alpha plays no part.
    device->SetTextureStageState(0, plat::D3DTSS_ALPHAOP, plat::D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, plat::D3DTSS_ALPHAARG1, plat::D3DTA_DIFFUSE);
    device->SetTextureStageState(1, plat::D3DTSS_ALPHAOP, plat::D3DTOP_DISABLE);
    if (stages == 2) {
        // Computes current colour + current alpha * texture colour, so the vertex alpha weighs the
        // second texture's share.
        device->SetTextureStageState(1, plat::D3DTSS_COLOROP, plat::D3DTOP_MODULATEALPHA_ADDCOLOR);
        device->SetTextureStageState(1, plat::D3DTSS_COLORARG1, plat::D3DTA_CURRENT);
        device->SetTextureStageState(1, plat::D3DTSS_COLORARG2, plat::D3DTA_TEXTURE);
    } else {
        device->SetTextureStageState(1, plat::D3DTSS_COLOROP, plat::D3DTOP_DISABLE);
    }
    m_pBlendBlock->EndBlock();
}

void CGaussianBlur::RecordRestore() {
    plat::CD3DDevice* device = g_pRenderSys->GetDevice();
    m_pRestoreBlock->BeginBlock();
    device->SetRenderState(plat::D3DRS_ALPHABLENDENABLE, 0);
    for (uint32_t s = 0; s < 2; ++s) {
        device->SetSamplerState(s, plat::D3DSAMP_ADDRESSU, plat::D3DTADDRESS_WRAP);
        device->SetSamplerState(s, plat::D3DSAMP_ADDRESSV, plat::D3DTADDRESS_WRAP);
    }
    // Colour and alpha get the same treatment: texture times diffuse in stage 0, nothing in stage
    // 1.
    for (auto [op, a1, a2] : {std::tuple{plat::D3DTSS_COLOROP, plat::D3DTSS_COLORARG1, plat::D3DTSS_COLORARG2},
                              std::tuple{plat::D3DTSS_ALPHAOP, plat::D3DTSS_ALPHAARG1, plat::D3DTSS_ALPHAARG2}}) {
        device->SetTextureStageState(0, op, plat::D3DTOP_MODULATE);
        device->SetTextureStageState(0, a1, plat::D3DTA_TEXTURE);
        device->SetTextureStageState(0, a2, plat::D3DTA_DIFFUSE);
        device->SetTextureStageState(1, op, plat::D3DTOP_DISABLE);
    }
    m_pRestoreBlock->EndBlock();
}

// `top` is the upper edge of a strip 0.125 high in the texture, and `factor` places the element on
// the line from the light through the screen centre.
const LensFlareElement CLensFlare::s_elements[ELEMENT_COUNT] = {
    {0.375f, 0x80FFCF6F, -0.25f, 8},   {0, 0xC0FFA0C0, 0, 120},         {0.125f, 0xA0F06080, 0, 40},
    {0.25f, 0xA0E03040, 0, 100},       {0.375f, 0x68F0A090, 0.27f, 11.5f}, {0.5f, 0x781030D0, 0.45f, 31.5f},
    {0.5f, 0x704060E0, 0.6f, 7.5f},    {0.5f, 0x8070A0D0, 0.75f, 15.5f},  {0.25f, 0x60F04040, 0.85f, 4.5f},
    {0, 0x80F0C0F0, 1.05f, 6.5f},      {0.375f, 0x60F0C0F0, 1.3f, 6.5f},  {0.5f, 0x60F0C0F0, 1.4f, 11.5f},
    {0, 0x60706000, 1.45f, 9.5f},      {0.5f, 0x6070A0F0, 1.7f, 21.5f},   {0.375f, 0x6080C0F0, 1.77f, 44.5f},
    {0.25f, 0x68106000, 1.81f, 13.5f}, {0.375f, 0x70E06000, 2.1f, 33.5f}, {0.125f, 0x80F06030, 2.4f, 130.5f},
    {0.25f, 0x8070A0F0, 2.8f, 19.5f},
};

CLensFlare::CLensFlare() : m_nStartTime(LocalTimeNow()) {
    m_hTexture = LoadMeshTexture("lensflare.bmp");
    GetDisplaySize(&m_nScreenWidth, &m_nScreenHeight);
}

CLensFlare::~CLensFlare() { ReleaseMeshTexture(m_hTexture); }

bool CLensFlare::IsVisible() const {
    // The period counts from construction, so the flare stays hidden once it has run out.
    if (LocalTimeNow() - m_nStartTime > m_nPeriod) return false;
    if (!g_pCameraMgr || !g_pCameraMgr->GetCurrentCamera()) return false;
    const CCamera* camera = g_pCameraMgr->GetCurrentCamera();
    D3DXVECTOR3 eye = camera->GetEye(), d1 = m_vLocalPosition - eye, d2 = camera->GetAt() - eye;
    plat::D3DXVec3Normalize(&d1, &d1);
    plat::D3DXVec3Normalize(&d2, &d2);
    float cosine = plat::D3DXVec3Dot(&d1, &d2);
    // Written as a negation so that NaN is rejected too; a plain `cosine < -1` would let it
    // through.
    if (!(cosine >= -1)) return false;  // a zero-length direction
    // Rounding can push the dot product of two unit vectors just above 1, where acos returns NaN.
    float angle = std::acos(cosine > 1 ? 1.0f : cosine) * 180.0f / plat::D3DX_PI;
    return angle > 0 && angle < 40;
}

bool CLensFlare::Place(float* x, float* y, float* intensity, float* scale) const {
    if (!IsVisible()) return false;
    // IsVisible has already made sure that g_pCameraMgr is set.
    D3DXMATRIX viewProjection = g_pCameraMgr->GetView() * g_pCameraMgr->GetProjection();
    D3DXVECTOR3 p;
    plat::D3DXVec3TransformCoord(&p, &m_vLocalPosition, &viewProjection);
    *x = (p.x + 1) * 400;
    *y = 300 - p.y * 300;
    // The range is checked before the casts below, because converting a negative float, or one of
    // 2^32 or more, to uint32_t is undefined. The negated test also stops NaN.
    if (!(*x >= 0 && *y >= 0) || *x >= 4294967296.0f || *y >= 4294967296.0f) return false;
    if (static_cast<uint32_t>(*x) > m_nScreenWidth || static_cast<uint32_t>(*y) > m_nScreenHeight) return false;
    uint32_t cx = m_nScreenWidth / 2, cy = m_nScreenHeight / 2;
    // These three values are divisors below.
    if (cx == 0 || cy == 0 || m_nScreenWidth / 8 == 0) return false;
    // dy is stretched by cx / cy, so the top edge counts as far from the centre as the side edge.
    // A corner is then about cx * 1.414 away, which gives (1.25 - 1) * 50 = 12.5, cut to 1 below.
    float dx = *x - cx, dy = (*y - cy) / cy * cx;
    float dist = std::sqrt(dx * dx + dy * dy);
    *intensity = (1.25f - dist / (cx * 1.4142135f)) * 50;
    if (*intensity <= 0) return false;
    if (*intensity > 1) *intensity = 1;
    *scale = 1;
    // Within an eighth of the width from the centre the elements spread further apart. At width
    // 800 the eighth is 100, so a distance of 50 gives r = 0.5 and a scale of 1.5.
    float r = dist / static_cast<float>(m_nScreenWidth / 8);
    if (r < 1) *scale = 2 - r;
    return true;
}

void CLensFlare::Draw() {
    float x, y, intensity, scale;
    if (!Place(&x, &y, &intensity, &scale) || !g_pHwBufferMgr || !g_pRenderSys) return;
    float cx = static_cast<float>(m_nScreenWidth / 2), cy = static_cast<float>(m_nScreenHeight / 2);
    m_vertices.resize(4 * ELEMENT_COUNT);
    for (int k = 0; k < ELEMENT_COUNT; ++k) {
        const LensFlareElement& e = s_elements[k];
        // At scale 1, factor 0 stays on the light, 0.6 goes 0.48 of the way to the centre and 2.8
        // goes 2.24 times that way, out on the far side. A negative factor moves away from the
        // centre.
        float ex = x + (cx - x) * scale * e.factor * 0.8f, ey = y + (cy - y) * scale * e.factor * 0.8f, s = e.halfSize;
        uint32_t alpha = static_cast<uint32_t>(static_cast<float>(e.colour >> 24) * intensity);
        uint32_t colour = alpha << 24 | (e.colour & 0xFFFFFF);
        // Upper left, upper right, lower left, lower right: the order a triangle strip needs to
        // form a rectangle from four vertices.
        m_vertices[4 * k + 0] = {ex - s, ey - s, 0, 1, colour, 0, e.top};
        m_vertices[4 * k + 1] = {ex + s, ey - s, 0, 1, colour, 1, e.top};
        m_vertices[4 * k + 2] = {ex - s, ey + s, 0, 1, colour, 0, e.top + 0.125f};
        m_vertices[4 * k + 3] = {ex + s, ey + s, 0, 1, colour, 1, e.top + 0.125f};
    }
    IHwVtxBuffer* buffer = g_pHwBufferMgr->GetSharedVertexBuffer(VF_XYZRHW_DIFFUSE_TEX1);
    uint32_t start = 0;
    void* locked = buffer ? buffer->LockElements(start, 4 * ELEMENT_COUNT) : nullptr;
    // Leaving here happens before any render state is changed.
    if (!locked) return;
    std::memcpy(locked, m_vertices.data(), m_vertices.size() * sizeof(VertexXyzRhwDiffuseTex1));
    buffer->Unlock();
    g_pRenderSys->SetStreamSource(0, buffer);
    g_pRenderSys->SetBlendMode(RBF_ONE, RBF_ONE);
    g_pRenderSys->SetBlendOp(RBO_ADD);
    g_pRenderSys->SetTexture(0, m_hTexture);
    plat::CD3DDevice* device = g_pRenderSys->GetDevice();
    // Has to describe the layout of VertexXyzRhwDiffuseTex1, as the device reads the copied
    // vertices by it.
    device->SetFVF(0x144);
    // Each element is its own strip of two triangles; a single strip over all vertices would join
    // neighbouring quads.
    for (int k = 0; k < ELEMENT_COUNT; ++k) device->DrawPrimitive(plat::D3DPT_TRIANGLESTRIP, start + 4 * k, 2);
}
