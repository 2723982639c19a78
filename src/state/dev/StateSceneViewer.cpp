/*
 * Loads one scene model, hangs it under the scene root and views it through a free camera of its
 * own. Initialize builds the node and swaps the camera; the destructor gives the earlier camera
 * back. MainStep turns input into the static view values and ApplyView writes them to the node, so
 * a viewer opened later starts from the last view. The effects run beside the model: MainStep
 * advances them and Render draws them.
 */
#include "state/dev/StateSceneViewer.h"

#include "scene/3DEftMgr.h"
#include "state/dev/DevStates.h"
#include "sound/SoundPlayer.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/EntityNode.h"
#include "system/FreeCamera.h"
#include "system/InputEvent.h"
#include "system/InputMgrDInput.h"
#include "system/MeshResource.h"
#include "system/HierarchyResource.h"
#include "system/ModelNode.h"
#include "system/PackTable.h"
#include "system/Resource.h"
#include "system/SceneMgr.h"

namespace {
constexpr uint32_t kViewerKeyE = 18, kViewerKeyM = 50, kViewerKeyQ = 16;
constexpr uint32_t kViewerKeyUp = 200, kViewerKeyDown = 208, kViewerKeyLeft = 203, kViewerKeyRight = 205;
constexpr float kViewerDegree = 0.017453292f;
}  // namespace

float CStateSceneViewer::s_fAngle = 0;
float CStateSceneViewer::s_fZoom = 1;
float CStateSceneViewer::s_fOffset1 = 0;
float CStateSceneViewer::s_fOffset2 = 0;

CStateSceneViewer::~CStateSceneViewer() {
    // This comes before the deletes because it is handed the viewer's camera, which must still
    // exist at that point.
    RestoreViewerCamera(m_pCamera, m_pPreviousCamera);
    delete m_pCamera;
    delete m_pModel;
}

void CStateSceneViewer::Initialize() {
    SelectPack("Datas\\Scene\\scn0001.bin");
    CHierarchyResource* hierarchy = g_pResourceMgr ? g_pResourceMgr->GetHierarchy("scn0001.hrc") : nullptr;
    CMeshResource* mesh = g_pResourceMgr ? g_pResourceMgr->GetMesh("scn0001.msh") : nullptr;
    ResetPack();
    m_pModel = CreateEntityNode(mesh, hierarchy, 0);
    m_pModel->GetModel()->SetLightingAll(false);
    // The node holds its own references.
    if (g_pResourceMgr) {
        g_pResourceMgr->Release(mesh);
        g_pResourceMgr->Release(hierarchy);
    }
    if (g_pSceneMgr) g_pSceneMgr->GetRoot()->AttachChild(m_pModel);
    ApplyView();
    // The effect definitions were loaded at start-up; the viewer plays from that library.
    m_pCamera = new CFreeCamera();
    m_pCamera->InitLookAt(plat::D3DXVECTOR3(0, 160, -420), plat::D3DXVECTOR3(0, 60, 200));
    m_pPreviousCamera = UseViewerCamera(m_pCamera);
    m_nTickTime = LocalTimeNow();
}

void CStateSceneViewer::ApplyView() {
    if (!m_pModel) return;
    m_pModel->SetRotationXYZ(0, s_fAngle * kViewerDegree, 0);
    m_pModel->SetScale(plat::D3DXVECTOR3(s_fZoom, s_fZoom, s_fZoom));
    // Offset 1 is the height and offset 2 the sideways shift, which is why Up and Down change the
    // first one.
    m_pModel->SetPositionXYZ(s_fOffset2, s_fOffset1, 0);
}

void CStateSceneViewer::MainStep() {
    // One effect update runs for 10 or more units of elapsed time; a long gap is not made up with
    // extra updates.
    if (LocalTimeNow() - m_nTickTime >= 10) {
        m_nTickTime = LocalTimeNow();
        if (g_p3DEftMgr) g_p3DEftMgr->Update();
    }
    CInputMgrDInput* input = CInputMgrDInput::Instance();
    if (!input) return;
    for (const InputEvent& event : input->GetEventQueue()) {
        if (event.type == INPUT_LBUTTON_DOWN) m_bLeftHeld = true;
        if (event.type == INPUT_LBUTTON_UP) m_bLeftHeld = false;
    }
    if (input->WasKeyPressed(kViewerKeyE) && g_p3DEftMgr) g_p3DEftMgr->StartPreview();
    if (m_bLeftHeld) {
        // The test comes before the step: from 360 the angle goes to 361, and the next step sets
        // it to 0 and adds 1.
        if (s_fAngle > 360) s_fAngle = 0;
        s_fAngle += 1;
    }
    if (input->WasKeyPressed(kViewerKeyM)) s_fZoom *= 2;
    if (input->WasKeyPressed(kViewerKeyQ)) {
        s_fZoom = 1;
        s_fOffset1 = s_fOffset2 = 0;
    }
    CSoundPlayer* sound = CSoundPlayer::Instance();
    // The offset grows by one step in each MainStep while the key is down, so ten steps with Up
    // held add about 1.0.
    auto held = [&](uint32_t key, float& offset, float step, int effect) {
        if (!input->IsKeyDown(key)) return;
        offset += step;
        if (sound) sound->PlayEffect(effect, 1, 0);
    };
    held(kViewerKeyUp, s_fOffset1, 0.1f, 0);
    held(kViewerKeyDown, s_fOffset1, -0.1f, 0);
    held(kViewerKeyLeft, s_fOffset2, -0.1f, 1);
    held(kViewerKeyRight, s_fOffset2, 0.1f, 2);
    ApplyView();
}

// Drawn on top of the frame's own effect pass, after the camera is set again.
void CStateSceneViewer::Render() {
    if (g_p3DEftMgr) g_p3DEftMgr->Render(0, nullptr);
}
