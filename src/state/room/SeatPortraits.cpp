/*
 * Draws the bodies of six seats one after another into render-target textures of their own, then
 * puts the device back on the main target. Create makes the textures, Acquire takes their surfaces
 * and the main target, and Step tests the device before it hands on to Render. The surfaces live
 * shorter than the textures: a lost device or a Reacquire drops them, and m_bReacquire makes the
 * next Render fetch them again. Acquire has to run while the main target is bound, since it
 * remembers whatever target it finds.
 */
#include "state/room/SeatPortraits.h"

#include <cstdio>
#include <string>

#include "2DControl/CtlStatic.h"
#include "platform/d3d9/D3D9.h"
#include "scene/Avatar.h"
#include "state/room/RoomAvatarRules.h"
#include "system/HierarchyResource.h"
#include "system/RenderSysD3D.h"
#include "system/SpriteBatch.h"

namespace {

// The field of view is 45 degrees in radians, and the aspect is the picture's own, 99 / 80 =
// 1.2375; a new WIDTH or HEIGHT needs a new aspect, or the faces are stretched.
constexpr float kPortraitFov = 0.7853982f, kPortraitAspect = 1.2375f, kPortraitNear = 5, kPortraitFar = 75000;
// The portrait camera, relative to the character's head: a head-and-shoulders picture.
const plat::D3DXVECTOR3 kPortraitEye(0, 5, -25), kPortraitAt(0, 3, 0), kPortraitUp(0, 1, 0);

// Where the portrait camera is aimed from: the head bone, or the feet of a body without one.
plat::D3DXVECTOR3 PortraitHead(const CAvatar& avatar) {
    // The matrices keep their translation in the fourth row, so _41, _42 and _43 are the world
    // position. A missing skeleton and a missing head bone both end at the body's own matrix.
    CHierarchyResource* skeleton = avatar.GetSkeleton();
    if (const BoneRecord* head = skeleton ? skeleton->FindBone("Bip01_Head") : nullptr)
        return plat::D3DXVECTOR3(head->m_matWorld._41, head->m_matWorld._42, head->m_matWorld._43);
    return plat::D3DXVECTOR3(avatar.m_matWorld._41, avatar.m_matWorld._42, avatar.m_matWorld._43);
}

}  // namespace

void CSeatPortraits::Create(int firstNumber) {
    if (!g_pRenderSys || !g_pTextureMgr) return;
    for (int s = 0; s < SEATS; ++s) {
        PicRecord& frame = m_frames[static_cast<size_t>(s)];
        if (frame.handle) continue;
        char name[32];
        std::snprintf(name, sizeof name, "Surface%d", firstNumber + s);
        frame = g_pTextureMgr->CreatePic(name, WIDTH, HEIGHT, TEXTURE_RENDER_TARGET, plat::D3DFMT_A8R8G8B8);
        frame.left = frame.top = 0;
        frame.right = WIDTH;
        frame.bottom = HEIGHT;
        frame.rectSet = 1;
    }
    Acquire();
}

void CSeatPortraits::Acquire() {
    // GetRenderTarget and GetSurfaceLevel each hand out a counted reference, so the old ones go
    // back first; a second Acquire would otherwise overwrite and leak them.
    ReleaseSurfaces();
    if (!g_pRenderSys || !g_pTextureMgr) return;
    g_pRenderSys->GetRenderTarget(0, &m_pMainTarget);
    for (int s = 0; s < SEATS; ++s) {
        const size_t k = static_cast<size_t>(s);
        // A picture that no longer resolves (a reset that failed) keeps its seat blank.
        plat::CD3DTexture* texture = g_pTextureMgr->GetD3DTexture(m_frames[k].handle);
        if (texture && plat::FAILED(texture->GetSurfaceLevel(0, &m_surfaces[k]))) m_surfaces[k] = nullptr;
    }
    m_bReacquire = 0;
}

void CSeatPortraits::ReleaseSurfaces() {
    for (plat::CD3DSurface*& surface : m_surfaces) {
        if (surface) surface->Release();
        surface = nullptr;
    }
    if (m_pMainTarget) m_pMainTarget->Release();
    m_pMainTarget = nullptr;
}

void CSeatPortraits::Release() {
    // The surfaces go before the textures they belong to. The fresh PicRecord has no handle, so a
    // later Create makes the picture again.
    ReleaseSurfaces();
    for (PicRecord& frame : m_frames) {
        if (frame.handle && g_pTextureMgr) g_pTextureMgr->Release(frame.handle);
        frame = PicRecord();
    }
}

int CSeatPortraits::HeldSurfaces() const {
    int held = 0;
    for (const plat::CD3DSurface* surface : m_surfaces) held += surface ? 1 : 0;
    return held;
}

bool CSeatPortraits::Step(const Bodies& bodies, const Views& views) {
    plat::CD3DDevice* device = CurrentRenderDevice();
    if (!device) return false;
    // A lost device must have every surface of ours back before it can be reset.
    const plat::HRESULT level = device->TestCooperativeLevel();
    if (level != plat::D3D_OK) {
        ReleaseSurfaces();
        m_bReacquire = 1;
        // D3DERR_DEVICENOTRESET means the device can be reset now; while it is still lost, the
        // frame is merely skipped. Even after a restore, drawing waits for the next Step.
        if (level == plat::D3DERR_DEVICENOTRESET) g_pRenderSys->RestoreLostDevice();
        return false;
    }
    return Render(bodies, views);
}

bool CSeatPortraits::Render(const Bodies& bodies, const Views& views) {
    if (!g_pRenderSys || !m_frames[0].handle) return false;
    if (m_bReacquire) Acquire();
    plat::D3DXMATRIX projection;
    plat::D3DXMatrixPerspectiveFovLH(&projection, kPortraitFov, kPortraitAspect, kPortraitNear, kPortraitFar);
    const RenderLight light = room_avatar::RoomLight();
    for (int s = 0; s < SEATS; ++s) {
        const size_t k = static_cast<size_t>(s);
        Ctl2D::CCtlStatic* view = views[k];
        CAvatar* avatar = bodies[k];
        if (!avatar) {
            if (view) view->Show(false);
            continue;
        }
        if (plat::CD3DSurface* surface = m_surfaces[k]) {
            // The character is seen as if its head were at the origin: the camera moves to the head
            // instead, so the body is not posed a second time in the frame.
            const plat::D3DXVECTOR3 at = PortraitHead(*avatar);
            const plat::D3DXVECTOR3 eye = at + kPortraitEye, target = at + kPortraitAt;
            plat::D3DXMATRIX lookAt;
            plat::D3DXMatrixLookAtLH(&lookAt, &eye, &target, &kPortraitUp);
            g_pRenderSys->SetRenderTarget(0, surface);
            const plat::D3DVIEWPORT9 viewport{0, 0, WIDTH, HEIGHT, 0.0f, 1.0f};
            g_pRenderSys->SetViewport(&viewport);
            g_pRenderSys->SetViewTransform(&lookAt);
            g_pRenderSys->SetProjectionTransform(&projection);
            g_pRenderSys->SetLight(0, &light);
            // Colour 0 has alpha 0, which leaves the picture's background transparent. The depth
            // clear keeps the previous seat's body from hiding this one.
            g_pRenderSys->Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
            avatar->Draw();
        }
        if (view) {
            view->SetFrame(m_frames[k]);
            view->Show(true);
        }
    }
    // The screen again, whatever was drawn.
    if (m_pMainTarget) g_pRenderSys->SetRenderTarget(0, m_pMainTarget);
    uint32_t width = 800, height = 600;
    GetUiScreenSize(&width, &height);
    const plat::D3DVIEWPORT9 screen{0, 0, width, height, 0.0f, 1.0f};
    g_pRenderSys->SetViewport(&screen);
    g_pRenderSys->SetLight(0, nullptr);
    return true;
}
