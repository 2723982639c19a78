// The love-house room's photo of its two residents. At entry the two viewers get the residents
// built from the house's photo record, posed and turned as the photo was taken; on the first frame
// the room is up the two figures are drawn over the photo's background into the picture
// "cohabitphoto1", which the house's photo frame shows. The picture is read back into memory once,
// and after a lost device it is written back from that copy instead of being drawn again.
#include "state/room/RoomHousePhoto.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "platform/d3d9/D3D9.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/MotionLib.h"
#include "scene/Scene.h"
#include "state/room/RoomAvatarRules.h"
#include "state/room/StateRoom.h"
#include "system/AnimPlayer.h"
#include "system/HwBufferMgrD3D.h"
#include "system/PackTable.h"
#include "system/RenderStateBatchMgrD3D.h"
#include "system/RenderSysD3D.h"
#include "system/RuntimeLog.h"
#include "system/SceneNode.h"
#include "system/TextureMgr.h"

namespace {

// Builds two posed figures from a stored record, renders them once into an off-screen texture and
// keeps that texture's pixels across a device loss. The room_photo functions all work on one
// State, which CStateRoom holds as m_photo. ShowCohabitPhoto finds the viewers, creates the
// picture and poses the figures; after that StepHousePhoto runs each frame and calls Render once
// Step and the room's own conditions allow it. Render ends by saving the pixels, resetting the
// viewers and setting done, which stops further drawing until Release clears it.
constexpr const char* kPhotoPictureName = "cohabitphoto1";
// The order matters: index 0 and 1 here also select the figure's looks, worn items, motion,
// offsets and turns in the photo record.
constexpr const char* kPhotoViewerNames[2] = {"Avt_Host", "Avt_Partner"};
// Has to lie between the near and far planes of DrawBackground's projection, 5 and 70000, or the
// quad is clipped away.
constexpr float kPhotoBackgroundDepth = 5000;
constexpr float kPhotoDegreesToRadians = 0.017453292f;
const plat::D3DXVECTOR3 kPhotoEye(0, 0, -120), kPhotoAt(0, 3, 0), kPhotoUp(0, 1, 0);

// The record's worn slots as the photo keeps them: the first part of the outfit.
constexpr int kPhotoWornSlots = 20;

}  // namespace

// The background picture under the figures, stretched over the whole picture.
void room_photo::DrawBackground(uint32_t background) {
    // A missing background is not fatal: this returns before any render state is changed, and
    // Render still draws the figures over the cleared target.
    if (!g_pRenderSys || !g_pTextureMgr) return;
    char name[64];
    std::snprintf(name, sizeof name, "PhotoSticker\\PS_BG_%u.png", background);
    SelectPack("Datas\\UI.bin");
    const PicRecord picture = g_pTextureMgr->LoadPic(name, 1, true, false);
    if (!picture.handle) {
        LOG_WARNING("CStateRoom::RenderHousePhoto", std::string("no photo background ") + name);
        return;
    }
    plat::D3DXMATRIX identity, projection;
    plat::D3DXMatrixIdentity(&identity);
    // Bottom is the height and top is 0, so one unit is one pixel and y grows downwards, with 0, 0
    // at the picture's top left corner.
    plat::D3DXMatrixOrthoOffCenterLH(&projection, 0, static_cast<float>(room_photo::kWidth),
                                     static_cast<float>(room_photo::kHeight), 0, 5, 70000);
    g_pRenderSys->SetViewTransform(&identity);
    g_pRenderSys->SetProjectionTransform(&projection);
    g_pRenderSys->SetLighting(0);
    // Depth is off for the background only, so the quad leaves nothing in the depth buffer that
    // could hide a figure; it is switched on again below.
    g_pRenderSys->SetZBuffer(0, 0);
    g_pRenderSys->SetAlphaTest(RCF_ALWAYS, 0);  // off: every pixel of the picture passes
    g_pRenderSys->SetBlendMode(RBF_SRCALPHA, RBF_INVSRCALPHA);
    // The image may fill only part of its texture.
    const auto share = [](uint32_t image, uint32_t texture) {
        return texture ? static_cast<float>(image) / static_cast<float>(texture) : 1.0f;
    };
    // An image 408 wide in a texture 512 wide gives u = 0.797, so the quad stops at the image's
    // edge and the unused rest of the texture stays out of the picture.
    const float u = share(g_pTextureMgr->GetImageWidth(picture.handle), g_pTextureMgr->GetTextureWidth(picture.handle));
    const float v = share(g_pTextureMgr->GetImageHeight(picture.handle), g_pTextureMgr->GetTextureHeight(picture.handle));
    const float w = static_cast<float>(room_photo::kWidth), h = static_cast<float>(room_photo::kHeight);
    // Written here rather than through the sprite batch, whose quads lie at depth 0: in front of
    // the near plane of this projection, where nothing would be drawn.
    IHwVtxBuffer* ring = g_pHwBufferMgr ? g_pHwBufferMgr->GetSharedVertexBuffer(VF_XYZ_DIFFUSE_TEX1) : nullptr;
    plat::CD3DDevice* device = CurrentRenderDevice();
    uint32_t start = 0;
    // LockElements reports through start where the four vertices lie in the shared buffer, and the
    // draw call has to begin there. Without a buffer or device the quad is skipped, but depth is
    // still restored and the picture released.
    auto* corners = ring && device ? static_cast<VertexXyzDiffuseTex1*>(ring->LockElements(start, 4)) : nullptr;
    if (corners) {
        // Strip order: top left, top right, bottom left, bottom right. Two triangles share the
        // middle two corners.
        corners[0] = {0, 0, kPhotoBackgroundDepth, 0xFFFFFFFF, 0, 0};
        corners[1] = {w, 0, kPhotoBackgroundDepth, 0xFFFFFFFF, u, 0};
        corners[2] = {0, h, kPhotoBackgroundDepth, 0xFFFFFFFF, 0, v};
        corners[3] = {w, h, kPhotoBackgroundDepth, 0xFFFFFFFF, u, v};
        ring->Unlock();
        g_pRenderSys->SetWorldTransform(&identity);
        g_pRenderSys->SetTexture(0, picture.handle);
        g_pRenderSys->SetStreamSource(0, ring);
        device->SetFVF(GetVertexFormatFVF(VF_XYZ_DIFFUSE_TEX1));
        device->DrawPrimitive(plat::D3DPT_TRIANGLESTRIP, start, 2);
    }
    g_pRenderSys->SetZBuffer(1, 1);
    g_pTextureMgr->Release(picture.handle);
}

namespace {

// Places a viewer's figure as the photo was taken: its offsets, its two turns and its size.
void PhotoPlaceFigure(Ctl2D::CCtlAvtShow& viewer, const HousePhoto& photo, int figure) {
    const int32_t* offset = photo.positions[figure];
    const int32_t* turn = photo.placements[figure];
    viewer.SetModelOffset(room_photo::RecordFloat(offset[0]), room_photo::RecordFloat(offset[1]),
                          room_photo::RecordFloat(offset[2]));
    // The record holds both turns in degrees, yaw first and then pitch; DrawFigure converts them
    // to radians.
    viewer.SetYaw(room_photo::RecordFloat(turn[0]));
    viewer.SetPitch(room_photo::RecordFloat(turn[1]));
    viewer.SetRootScale(1.0f);
}

}  // namespace

// Reinterprets the bits instead of converting the number: 1065353216, which is 0x3F800000, becomes
// 1.0. NaN fails the comparison with itself, and infinities and values of a million or more either
// way fail the range test, so all of them become 0.
float room_photo::RecordFloat(int32_t bits) {
    const float value = std::bit_cast<float>(bits);
    // A value that is no number places nothing.
    return value == value && value > -1e6f && value < 1e6f ? value : 0.0f;
}

void room_photo::PoseFigures(State& state, const HousePhoto& photo) {
    for (int i = 0; i < 2; ++i) {
        Ctl2D::CCtlAvtShow* viewer = state.viewers[i];
        if (!viewer) continue;
        CPlayerInfo resident;
        // Only gender, size, skin tone and the first 20 worn slots are filled from the record, so
        // the rest has to be cleared first.
        resident.Clear();
        resident.gender = photo.looks[i][0];
        resident.bodySize = photo.looks[i][1];
        resident.skinTone = photo.looks[i][2];
        for (int slot = 0; slot < kPhotoWornSlots; ++slot) resident.wornItems[slot] = photo.wornIds[i][slot];
        viewer->SetViewMode(room_photo::kViewMode);
        CAvatar* avatar = CreateAvatarFromPlayer(resident, false, true, false);
        if (!avatar) continue;
        // Any non-zero gender counts as 1, and the same flag picks both the viewer's model and the
        // motion, so the pose matches the body.
        const uint8_t male = resident.gender != 0 ? 1 : 0;
        viewer->SetModel(avatar, male);
        PhotoPlaceFigure(*viewer, photo, i);
        if (g_pMotionLib)
            if (CMotionResource* pose = g_pMotionLib->GetMotion(room_photo::kPoseGroup, photo.motionIds[i], male))
                avatar->PlayMotion(pose, 0, 1, 0, 0, -1, -1);
        // Set even when no motion was found above; the figure then keeps its unposed stance but
        // still gets the record's mirroring.
        if (CAnimPlayer* anim = avatar->GetAnimPlayer()) anim->m_bMirror = photo.figureFlags[i] != 0 ? 1 : 0;
    }
}

// Does nothing when a picture already exists, so calling it again neither leaks the texture nor
// discards a finished photo.
void room_photo::CreatePicture(State& state, const char* name) {
    if (!g_pTextureMgr || state.picture.handle) return;
    state.picture = g_pTextureMgr->CreatePic(name, room_photo::kWidth, room_photo::kHeight, TEXTURE_RENDER_TARGET,
                                             plat::D3DFMT_A8R8G8B8);
    state.picture.left = state.picture.top = 0;
    state.picture.right = static_cast<int32_t>(room_photo::kWidth);
    state.picture.bottom = static_cast<int32_t>(room_photo::kHeight);
    state.picture.rectSet = 1;
    plat::CD3DTexture* texture = g_pTextureMgr->GetD3DTexture(state.picture.handle);
    // GetSurfaceLevel adds a reference that State now owns; Step gives it up on device loss and
    // Release at the end. Render draws nothing while the surface is null.
    if (texture && plat::FAILED(texture->GetSurfaceLevel(0, &state.surface))) state.surface = nullptr;
}

bool room_photo::Step(State& state) {
    plat::CD3DDevice* device = CurrentRenderDevice();
    if (!device || !state.picture.handle) return false;
    // Also true when the device is ready to be reset but has not been yet, so the surface stays
    // released until the device works again.
    if (device->TestCooperativeLevel() != plat::D3D_OK) {
        // The device cannot be reset while the surface is held.
        if (state.surface) state.surface->Release();
        state.surface = nullptr;
        state.lost = 1;
        return false;
    }
    // The photo was already drawn: fetch the surface again, refill it from memory and report
    // nothing left to draw.
    if (state.lost && state.done) {
        state.lost = 0;
        plat::CD3DTexture* texture = g_pTextureMgr ? g_pTextureMgr->GetD3DTexture(state.picture.handle) : nullptr;
        if (texture && plat::FAILED(texture->GetSurfaceLevel(0, &state.surface))) state.surface = nullptr;
        // The kept pixels go back through the copy; the figures are not drawn again.
        plat::D3DLOCKED_RECT locked{};
        if (state.copySurface && !state.pixels.empty() &&
            plat::SUCCEEDED(state.copySurface->LockRect(&locked, nullptr, 0))) {
            // The smaller of the two sizes keeps the copy inside both buffers. At 4 bytes a pixel
            // and no row padding, a pitch of 1632 times 280 rows is 456960 bytes.
            const size_t bytes = std::min(state.pixels.size(), static_cast<size_t>(locked.Pitch) * room_photo::kHeight);
            std::memcpy(locked.pBits, state.pixels.data(), bytes);
            state.copySurface->UnlockRect();
        }
        if (state.surface && state.copySurface) device->UpdateSurface(state.copySurface, nullptr, state.surface, nullptr);
        return false;
    }
    // The loss came before the first drawing, so there are no pixels to restore. Only the surface
    // is fetched again, and the return below lets the figures be drawn in this same frame.
    if (state.lost && !state.done) {
        plat::CD3DTexture* texture = g_pTextureMgr ? g_pTextureMgr->GetD3DTexture(state.picture.handle) : nullptr;
        if (texture && plat::FAILED(texture->GetSurfaceLevel(0, &state.surface))) state.surface = nullptr;
        state.lost = 0;
    }
    return !state.done;
}

void room_photo::Render(State& state, uint32_t background, CScene* scene) {
    // Leaves done at 0, so Step asks for the drawing again on a later frame.
    if (!g_pRenderSys || !state.surface) return;
    plat::CD3DSurface* screen = nullptr;
    g_pRenderSys->GetRenderTarget(0, &screen);
    g_pRenderSys->SetRenderTarget(0, state.surface);
    const plat::D3DVIEWPORT9 viewport{0, 0, room_photo::kWidth, room_photo::kHeight, 0.0f, 1.0f};
    g_pRenderSys->SetViewport(&viewport);
    g_pRenderSys->Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    DrawBackground(background);
    plat::D3DXMATRIX view, projection;
    plat::D3DXMatrixLookAtLH(&view, &kPhotoEye, &kPhotoAt, &kPhotoUp);
    // 408 pixels over 128 units and 280 over 87 give about 3.19 and 3.22 pixels a unit, so figures
    // keep nearly their true proportions. The view and projection are set after DrawBackground
    // because it installs its own.
    plat::D3DXMatrixOrthoLH(&projection, 128, 87, 5, 75000);
    g_pRenderSys->SetViewTransform(&view);
    g_pRenderSys->SetProjectionTransform(&projection);
    g_pRenderSys->SetLighting(1);
    const RenderLight light = room_avatar::RoomLight();
    g_pRenderSys->SetLight(0, &light);
    // The partner first, then the host in front.
    for (Ctl2D::CCtlAvtShow* viewer : {state.viewers[1], state.viewers[0]})
        if (viewer) DrawFigure(*viewer, viewer->GetRootScale());
    g_pRenderSys->SetLight(0, nullptr);
    if (scene) scene->SetPhotoFrameTexture(state.picture.handle);
    // Runs once both figures are in the picture, since these pixels are what Step writes back
    // after a loss.
    Save(state);
    if (screen) {
        g_pRenderSys->SetRenderTarget(0, screen);
        screen->Release();
    }
    // Must follow the drawing, because it changes the view mode and focus that PoseFigures and the
    // viewers set up for the photo.
    ResetViewers(state);
    state.done = 1;
}

void room_photo::DrawFigure(Ctl2D::CCtlAvtShow& viewer, float scale) {
    CAvatar* avatar = viewer.GetAvatar();
    if (!avatar) return;
    if (CSceneNode* root = viewer.GetSceneRoot()) {
        const float* offset = viewer.GetModelOffset();
        root->SetRotationXYZ(viewer.GetPitch() * kPhotoDegreesToRadians, viewer.GetYaw() * kPhotoDegreesToRadians, 0);
        root->SetPositionXYZ(offset[0], offset[1], offset[2]);
        root->SetScale(plat::D3DXVECTOR3(scale, scale, scale));
        // The new rotation, position and scale have to be worked into the node's transform before
        // the avatar is drawn. An avatar without a scene root is drawn as it stands.
        root->UpdateTransform(1);
    }
    avatar->Draw();
}

void room_photo::Save(State& state) {
    plat::CD3DDevice* device = CurrentRenderDevice();
    if (!device || !state.surface) return;
    // The copy surface is created on the first save and reused later. It lives in system memory,
    // so unlike the render target it survives a device reset.
    if (!state.copySurface &&
        plat::FAILED(device->CreateOffscreenPlainSurface(room_photo::kWidth, room_photo::kHeight, plat::D3DFMT_A8R8G8B8,
                                                         plat::D3DPOOL_SYSTEMMEM, &state.copySurface)))
        return;
    device->GetRenderTargetData(state.surface, state.copySurface);
    plat::D3DLOCKED_RECT locked{};
    if (plat::FAILED(state.copySurface->LockRect(&locked, nullptr, plat::D3DLOCK_READONLY))) return;
    // Whole rows are kept, including any padding, so the size follows the pitch and not the width.
    const size_t bytes = static_cast<size_t>(locked.Pitch) * room_photo::kHeight;
    state.pixels.assign(static_cast<const uint8_t*>(locked.pBits), static_cast<const uint8_t*>(locked.pBits) + bytes);
    state.copySurface->UnlockRect();
}

void room_photo::ResetViewers(State& state) {
    for (Ctl2D::CCtlAvtShow* viewer : state.viewers) {
        if (!viewer) continue;
        if (Ctl2D::CCtlLabel* picture = viewer->GetPictureLabel()) picture->Show(false);
        viewer->ShowPicture("");
        viewer->SetFocusPart(255);
        // Undoes the kViewMode that PoseFigures set.
        viewer->SetViewMode(0);
    }
}

// Puts State back to where CreatePicture can build a new picture. Each pointer is nulled after its
// release, so a second call does no harm.
void room_photo::Release(State& state) {
    for (plat::CD3DSurface** surface : {&state.surface, &state.copySurface}) {
        if (*surface) (*surface)->Release();
        *surface = nullptr;
    }
    state.pixels.clear();
    if (state.picture.handle && g_pTextureMgr) g_pTextureMgr->Release(state.picture.handle);
    state.picture = PicRecord();
    state.done = 0;
    state.lost = 0;
}

void CStateRoom::ShowCohabitPhoto() {
    SelectPack("Datas\\Avatar.bin");
    // A control that is missing or of another type gives null, which the room_photo functions
    // skip. The viewers are looked up even when the house has no photo.
    for (int i = 0; i < 2; ++i) m_photo.viewers[i] = dynamic_cast<Ctl2D::CCtlAvtShow*>(Control(kPhotoViewerNames[i]));
    const CRoomMemberData* house = CRoomMemberData::Instance();
    if (!house || !house->photoPresent) return;
    CreateCohabitPhotoPicture();
    room_photo::PoseFigures(m_photo, house->photo);
    m_photo.label = dynamic_cast<Ctl2D::CCtlLabel*>(Control("lbl_Avt_photo"));
}

void CStateRoom::CreateCohabitPhotoPicture() { room_photo::CreatePicture(m_photo, kPhotoPictureName); }

void CStateRoom::StepHousePhoto() {
    // Step comes before the room's conditions so that device loss is handled on every frame. If a
    // condition fails, done stays 0 and the drawing is tried again next frame.
    if (!room_photo::Step(m_photo)) return;
    const CRoomInfo* room = CRoomInfo::Instance();
    const CRoomMemberData* house = CRoomMemberData::Instance();
    if (!house || !house->photoPresent || !room || room->memberRoom != 1 || !m_bLayoutReady) return;
    RenderHousePhoto();
}

void CStateRoom::RenderHousePhoto() {
    const CRoomMemberData* house = CRoomMemberData::Instance();
    room_photo::Render(m_photo, house ? house->photo.extraValue : 0, m_pScene);
}

void CStateRoom::SaveHousePhoto() { room_photo::Save(m_photo); }

void CStateRoom::ResetHouseViewers() { room_photo::ResetViewers(m_photo); }

void CStateRoom::ReleaseHousePhoto() { room_photo::Release(m_photo); }
