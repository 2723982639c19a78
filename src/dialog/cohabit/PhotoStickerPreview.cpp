// The booth's preview: both figures drawn as they stand into a 408 x 280 picture of their own,
// shown over the chosen background. The picture's surface is given back while the device is lost;
// once the device works again the picture is drawn afresh and shown.
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "dialog/DialogControls.h"
#include "dialog/cohabit/PhotoStickerDlg.h"
#include "platform/d3d9/D3D9.h"
#include "state/room/RoomAvatarRules.h"
#include "state/room/RoomHousePhoto.h"
#include "system/PackTable.h"
#include "system/RenderSysD3D.h"
#include "system/RuntimeLog.h"
#include "system/TextureMgr.h"
#include "system/UIPicMngr.h"

namespace {

constexpr const char* kPvPictureName = "Ps_Photo_preview";
const plat::D3DXVECTOR3 kPvEye(0, 0, -120), kPvAt(0, 0, 0), kPvUp(0, 1, 0);
constexpr float kPvWidth = 128, kPvHeight = 87, kPvNear = 5, kPvFar = 75000;

}  // namespace

void CPhotoStickerDlg::SetUpPreview() {
    if (!g_pTextureMgr) return;
    // Made once: a device reset brings the texture back under the same handle.
    if (!m_preview.handle) {
        m_preview = g_pTextureMgr->CreatePic(kPvPictureName, room_photo::kWidth, room_photo::kHeight, TEXTURE_RENDER_TARGET,
                                             plat::D3DFMT_A8R8G8B8);
        m_preview.left = m_preview.top = 0;
        m_preview.right = static_cast<int32_t>(room_photo::kWidth);
        m_preview.bottom = static_cast<int32_t>(room_photo::kHeight);
        m_preview.rectSet = 1;
    }
    ReleasePreviewSurface();
    plat::CD3DTexture* texture = m_preview.handle ? g_pTextureMgr->GetD3DTexture(m_preview.handle) : nullptr;
    if (!texture || plat::FAILED(texture->GetSurfaceLevel(0, &m_pPreviewSurface))) {
        m_pPreviewSurface = nullptr;
        LOG_WARNING("CPhotoStickerDlg::SetUpPreview", "the preview picture has no surface to draw on");
    }
}

void CPhotoStickerDlg::ReleasePreviewSurface() {
    if (m_pPreviewSurface) m_pPreviewSurface->Release();
    m_pPreviewSurface = nullptr;
}

void CPhotoStickerDlg::DrawPreview() {
    EnableControl("Window", false);
    ShowControl("preview", true);
    if (g_pRenderSys && m_pPreviewSurface) {
        plat::CD3DSurface* saved = nullptr;
        if (plat::FAILED(g_pRenderSys->GetRenderTarget(0, &saved))) saved = nullptr;
        g_pRenderSys->SetRenderTarget(0, m_pPreviewSurface);
        const plat::D3DVIEWPORT9 viewport{0, 0, room_photo::kWidth, room_photo::kHeight, 0.0f, 1.0f};
        g_pRenderSys->SetViewport(&viewport);
        const RenderLight light = room_avatar::RoomLight();
        g_pRenderSys->SetLighting(1);
        g_pRenderSys->SetLight(0, &light);
        plat::D3DXMATRIX view, projection;
        plat::D3DXMatrixLookAtLH(&view, &kPvEye, &kPvAt, &kPvUp);
        plat::D3DXMatrixOrthoLH(&projection, kPvWidth, kPvHeight, kPvNear, kPvFar);
        g_pRenderSys->SetViewTransform(&view);
        g_pRenderSys->SetProjectionTransform(&projection);
        g_pRenderSys->SetZBuffer(1, 1);
        // Transparent where no figure stands, so the background label shows through.
        g_pRenderSys->Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        for (Ctl2D::CCtlAvtShow* figure : {OwnView(), PartnerView()})
            if (figure) room_photo::DrawFigure(*figure, figure->GetRootScale() * figure->GetZoom());
        g_pRenderSys->SetLight(0, nullptr);
        if (saved) {
            g_pRenderSys->SetRenderTarget(0, saved);
            saved->Release();
        }
    }
    if (auto* photo = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl("lbl_Avt_photo")); photo && m_preview.handle)
        photo->SetFrame(m_preview);
    if (g_pUIPicMgr) g_pUIPicMgr->LoadPics("PhotoSticker\\", 0);
    SelectPack("Datas\\UI.bin");
    ShowBackground("lbl_Avt_photo_BG");
    ShowControl("lbl_Avt_photo", true);
}

void CPhotoStickerDlg::Update() {
    m_take.Update();
    plat::CD3DDevice* device = CurrentRenderDevice();
    const plat::HRESULT level = device ? device->TestCooperativeLevel() : plat::D3D_OK;
    if (level != plat::D3D_OK) {
        // The device is reset only once every default-pool surface is given back.
        ReleasePreviewSurface();
        if (level == plat::D3DERR_DEVICENOTRESET && g_pRenderSys) g_pRenderSys->RestoreLostDevice();
        m_bPreviewRebuild = 1;
        return;
    }
    if (!m_bPreviewRebuild) return;
    m_bPreviewRebuild = 0;
    SetUpPreview();
    DrawPreview();
}
