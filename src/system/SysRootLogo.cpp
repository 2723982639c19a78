// The start-up logo, drawn over the whole screen until the first frame.
#include "platform/d3d9/D3D9.h"
#include "system/RenderSysD3D.h"
#include "system/SysRoot.h"
#include "system/TextureMgr.h"

void CSysRoot::ShowLogo() {
    plat::CD3DDevice* device = g_pRenderSys->GetDevice();
    if (!device) return;
    struct Vertex {
        float x, y, z, rhw;
        uint32_t color;
        float u, v;
    };
    float u = 0, v = 0;
    if (g_pTextureMgr && m_hLogo) {
        uint32_t tw = g_pTextureMgr->GetTextureWidth(m_hLogo), th = g_pTextureMgr->GetTextureHeight(m_hLogo);
        if (tw) u = float(g_pTextureMgr->GetImageWidth(m_hLogo)) / float(tw);
        if (th) v = float(g_pTextureMgr->GetImageHeight(m_hLogo)) / float(th);
    }
    const Vertex quad[4] = {{0, 0, 0, 1.0f, 0xFFFFFFFF, 0, 0},
                            {800, 0, 0, 1.0f, 0xFFFFFFFF, u, 0},
                            {0, 600, 0, 1.0f, 0xFFFFFFFF, 0, v},
                            {800, 600, 0, 1.0f, 0xFFFFFFFF, u, v}};
    plat::D3DMATRIX identity{};
    identity.m[0][0] = identity.m[1][1] = identity.m[2][2] = identity.m[3][3] = 1.0f;
    g_pRenderSys->SetWorldTransform(&identity);
    g_pRenderSys->SetTexture(0, m_hLogo);
    device->SetFVF(plat::D3DFVF_XYZRHW | plat::D3DFVF_DIFFUSE | plat::D3DFVF_TEX1);
    g_pRenderSys->SetLighting(0);
    device->BeginScene();
    device->DrawPrimitiveUP(plat::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
}

