/*
 * Draws one textured rectangle straight to the device and shows it, without the scene manager or
 * its queues. It opens and closes a device scene of its own, so it must not be called between
 * another BeginScene and EndScene. Without a device it does nothing.
 */
#include "system/ScreenPicture.h"

#include "platform/d3d9/D3D9.h"
#include "system/RenderSysD3D.h"
#include "system/TextureMgr.h"

void PresentPictureAtOnce(uint32_t picture, float left, float top, float right, float bottom) {
    plat::CD3DDevice* device = g_pRenderSys ? g_pRenderSys->GetDevice() : nullptr;
    if (!device) return;
    struct Vertex {
        float x, y, z, rhw;
        uint32_t color;
        float u, v;
    };
    // A picture may sit in a larger texture: only its image part is shown.
    float u = 0, v = 0;
    // An 800-pixel-wide image in a 1024-wide texture gives u = 800 / 1024 = 0.78125, so the unused
    // right part stays out of view.
    if (g_pTextureMgr && picture) {
        const uint32_t tw = g_pTextureMgr->GetTextureWidth(picture), th = g_pTextureMgr->GetTextureHeight(picture);
        if (tw) u = float(g_pTextureMgr->GetImageWidth(picture)) / float(tw);
        if (th) v = float(g_pTextureMgr->GetImageHeight(picture)) / float(th);
    }
    const Vertex quad[4] = {{left, top, 0, 1.0f, 0xFFFFFFFF, 0, 0},
                            {right, top, 0, 1.0f, 0xFFFFFFFF, u, 0},
                            {left, bottom, 0, 1.0f, 0xFFFFFFFF, 0, v},
                            {right, bottom, 0, 1.0f, 0xFFFFFFFF, u, v}};
    plat::D3DMATRIX identity{};
    identity.m[0][0] = identity.m[1][1] = identity.m[2][2] = identity.m[3][3] = 1.0f;
    g_pRenderSys->SetWorldTransform(&identity);
    g_pRenderSys->SetTexture(0, picture);
    // The format must match the order of Vertex's fields: four position floats, the colour, one
    // texture coordinate pair.
    device->SetFVF(plat::D3DFVF_XYZRHW | plat::D3DFVF_DIFFUSE | plat::D3DFVF_TEX1);
    g_pRenderSys->SetLighting(0);
    device->BeginScene();
    device->DrawPrimitiveUP(plat::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
}
