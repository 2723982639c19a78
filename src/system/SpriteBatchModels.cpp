// 3D models drawn inside the interface: each in its own viewport, with a fixed camera and light.
#include "platform/d3dx/D3DX.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/RenderStateBatchMgrD3D.h"
#include "scene/3DEftMgr.h"
#include "system/RenderSysD3D.h"
#include "system/SpriteBatch.h"
#include "system/UserSettings.h"

namespace {

// Specular is set to black, so the light itself adds no highlights.
RenderLight MakeLight(float dx, float dy, float dz, float r, float g, float b) {
    RenderLight light;
    light.m_nKind = 1;
    light.m_vDirection[0] = dx;
    light.m_vDirection[1] = dy;
    light.m_vDirection[2] = dz;
    light.m_cDiffuse[0] = r;
    light.m_cDiffuse[1] = g;
    light.m_cDiffuse[2] = b;
    light.m_cDiffuse[3] = 1.0f;
    for (float& c : light.m_cSpecular) c = 0.0f;
    return light;
}

// Kind 0 is the light straight along z; any other value, negative ones included, gives the slanted
// and slightly brighter one.
const RenderLight& ModelLight(int32_t kind) {
    static const RenderLight front = MakeLight(0.0f, 0.0f, 1.0f, 0.36f, 0.38f, 0.39f);
    static const RenderLight side = MakeLight(0.45f, -0.2f, 1.0f, 0.4f, 0.42f, 0.43f);
    return kind == 0 ? front : side;
}

// The eye sits 110 units in front of the origin and looks along positive z with y up. DrawModel
// replaces this view when there is a camera manager, so it counts only without one.
const plat::D3DXMATRIX& ModelCameraView() {
    static const plat::D3DXMATRIX view = [] {
        plat::D3DXMATRIX m;
        plat::D3DXVECTOR3 eye(0.0f, 0.0f, -110.0f);
        plat::D3DXVECTOR3 at(0.0f, 0.0f, 0.0f);
        plat::D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
        plat::D3DXMatrixLookAtLH(&m, &eye, &at, &up);
        return m;
    }();
    return view;
}

// The interface's 2D projection, as the 2D pass sets it up.
const plat::D3DXMATRIX& InterfaceProjection() {
    static const plat::D3DXMATRIX ortho = [] {
        plat::D3DXMATRIX m;
        // Passing 600 as bottom and 0 as top makes y grow downwards from the top-left corner. The
        // range is 800 x 600 whatever the real screen size is.
        plat::D3DXMatrixOrthoOffCenterLH(&m, 0.0f, 800.0f, 600.0f, 0.0f, -150.0f, 150.0f);
        return m;
    }();
    return ortho;
}

}  // namespace

void GetUiScreenSize(uint32_t* width, uint32_t* height) {
    CUserSettings* settings = CUserSettings::Instance();
    *width = settings != nullptr ? static_cast<uint32_t>(settings->m_nScreenWidth) : 800;
    *height = settings != nullptr ? static_cast<uint32_t>(settings->m_nScreenHeight) : 600;
}

// Smaller z is nearer, so a higher depth, which Flush draws later, also wins the depth test
// between bands. Depth 3999 gets 0.7 to 1.0, 4000 to 4999 get 0.4 to 0.7, and 5000 upwards 0.0 to
// 0.4.
void ModelDepthRange(uint32_t depth, float* minZ, float* maxZ) {
    if (depth < CSpriteBatch::kNearBandLimit) {
        *minZ = 0.7f;
        *maxZ = 1.0f;
    } else if (depth < 5000) {
        *minZ = 0.4f;
        *maxZ = 0.7f;
    } else {
        *minZ = 0.0f;
        *maxZ = 0.4f;
    }
}

void CSpriteBatch::BeginModels(int32_t lightKind) {
    g_pRenderSys->SetViewTransform(&ModelCameraView());
    g_pRenderSys->SetLight(0, &ModelLight(lightKind));
    if (g_pRenderStateBatchMgr != nullptr && g_pRenderStateBatchMgr->GetDefaultBlock() != nullptr) {
        // Saves the device state for EndModels to apply again, so it has to come before the models
        // change anything. The two calls must stay paired.
        g_pRenderStateBatchMgr->GetDefaultBlock()->Capture();
    }
    g_pRenderSys->SetTextureWrap(0, RTW_WRAP);
}

namespace {

// The camera manager looks through the model's viewport while the model draws: a default field of
// view, the viewport's shape, and a 128-wide view. The view and projection follow the model's
// preview kind.
float AimCamerasAtPreview(CCameraMgr& cameras, const plat::D3DVIEWPORT9& vp, uint8_t previewView) {
    // Returned to the caller, which hands it to RestoreCameras after the model is drawn.
    const float keptFov = cameras.m_fFov;
    cameras.m_fFov = cameras.m_fDefaultFov;
    cameras.m_fAspect = static_cast<float>(vp.Width) / static_cast<float>(vp.Height);
    cameras.m_fViewWidth = 128;
    // Whole-number division drops the fraction: a 200 x 300 viewport gives 192, a 300 x 100 one
    // gives 42. DrawModel has already refused an empty viewport, so neither this nor the aspect
    // divides by zero.
    cameras.m_fViewHeight = static_cast<float>(128 * vp.Height / vp.Width);
    // Marked before a projection is fetched below, because the values it depends on have just
    // changed.
    cameras.m_bProjectionDirty = cameras.m_bNearProjectionDirty = 1;

    CCamera* camera = nullptr;
    const plat::D3DXMATRIX* projection = nullptr;
    switch (previewView) {
        case 1:
            camera = CCameraMgr::GetFrontCamera();
            projection = &cameras.GetNearPlaneProjection();
            break;
        case 2:
            camera = CCameraMgr::GetLowFrontCamera();
            projection = &cameras.GetNearPlaneProjection42();
            break;
        default:
            camera = CCameraMgr::GetDefaultFrontCamera();
            projection = &cameras.GetOrthoProjection();
            break;
    }
    const plat::D3DXVECTOR3 eye = camera->GetEye(), at = camera->GetAt(), up = camera->GetUp();
    plat::D3DXMATRIX view;
    plat::D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    g_pRenderSys->SetViewTransform(&view);
    g_pRenderSys->SetProjectionTransform(projection);
    return keptFov;
}

// Only the field of view returns to its kept value; view size and aspect are worked out again from
// the screen. The projections are marked once more so that the preview's are not used for the
// scene.
void RestoreCameras(CCameraMgr& cameras, float keptFov, uint32_t screenWidth, uint32_t screenHeight) {
    cameras.m_fFov = keptFov;
    cameras.m_fViewWidth = static_cast<float>(screenWidth);
    cameras.m_fViewHeight = static_cast<float>(screenHeight);
    cameras.m_fAspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    cameras.m_bProjectionDirty = cameras.m_bNearProjectionDirty = 1;
}

}  // namespace

void CSpriteBatch::DrawModel(const plat::RECT& viewport, uint32_t depth, IRenderable* renderable) {
    // Besides skipping invisible models, this keeps a negative width or height from turning into a
    // huge unsigned one.
    if (renderable == nullptr || viewport.right <= viewport.left || viewport.bottom <= viewport.top) return;
    plat::D3DVIEWPORT9 vp;
    vp.X = static_cast<uint32_t>(viewport.left);
    vp.Y = static_cast<uint32_t>(viewport.top);
    vp.Width = static_cast<uint32_t>(viewport.right - viewport.left);
    vp.Height = static_cast<uint32_t>(viewport.bottom - viewport.top);
    ModelDepthRange(depth, &vp.MinZ, &vp.MaxZ);
    g_pRenderSys->SetViewport(&vp);
    // Without a camera manager the 0.0 is not used, since the restore at the end makes the same
    // check.
    const float keptFov = g_pCameraMgr ? AimCamerasAtPreview(*g_pCameraMgr, vp, renderable->m_nPreviewView) : 0.0f;

    g_pRenderSys->SetNormalizeNormals(1);
    renderable->Draw();
    // Set again after the model, whose drawing may have changed blending and alpha test, and
    // before the effects are rendered.
    g_pRenderSys->SetBlendMode(RBF_SRCALPHA, RBF_INVSRCALPHA);
    g_pRenderSys->SetAlphaTest(RCF_ALWAYS, 0);
    // The model's own effects, then those of the interface pass, in the model's viewport.
    if (g_p3DEftMgr) {
        g_p3DEftMgr->Render(3, renderable);
        g_p3DEftMgr->Render(5, nullptr);
    }
    g_pRenderSys->SetTextureWrap(0, RTW_WRAP);

    vp.X = 0;
    vp.Y = 0;
    // Writes the screen size into vp, which then serves both the full-screen viewport and
    // RestoreCameras.
    GetUiScreenSize(&vp.Width, &vp.Height);
    g_pRenderSys->SetViewport(&vp);
    if (g_pCameraMgr) RestoreCameras(*g_pCameraMgr, keptFov, vp.Width, vp.Height);
}

void CSpriteBatch::EndModels() {
    if (g_pRenderStateBatchMgr != nullptr && g_pRenderStateBatchMgr->GetDefaultBlock() != nullptr) {
        g_pRenderStateBatchMgr->GetDefaultBlock()->Apply();
    }
    // Light, view and projection are set by hand and only after Apply, so that the saved state
    // cannot overwrite them. The 2D pass then continues with an identity view and its own
    // projection.
    g_pRenderSys->SetLight(0, nullptr);
    plat::D3DXMATRIX identity;
    plat::D3DXMatrixIdentity(&identity);
    g_pRenderSys->SetViewTransform(&identity);
    g_pRenderSys->SetProjectionTransform(&InterfaceProjection());
}
