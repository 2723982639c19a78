// The avatar view's models, view modes, pointer handling, effect and drawing.
#include "2DControl/CtlAvtShow.h"

#include <algorithm>
#include <cmath>

#include "2DControl/CtlLabel.h"
#include "platform/d3dx/D3DX.h"
#include "scene/Avatar.h"
#include "system/Camera.h"
#include "system/HierarchyResource.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/MeshResource.h"
#include "system/Resource.h"
#include "system/RuntimeLog.h"
#include "system/SceneNode.h"

namespace Ctl2D {

namespace {

// Pi / 180: pitch and yaw are kept in degrees and converted when the root is turned in Render.
constexpr float kAvtDegreesToRadians = 0.017453292f;
constexpr float kAvtPresentationTurn = 0.523f;
// Degrees of turn per unit of drag: 100 units turn the model by 40 degrees.
constexpr float kAvtDragFactor = 0.4f;
constexpr float kAvtZoomFactor = 0.001f;
constexpr float kAvtPitchLow = -30.0f, kAvtPitchHigh = 15.0f;

// Hands an effect its owner; drawing it does nothing.
class CAvtEffectOwner : public IRenderable {
public:
    void Draw() override {}
};

// Companion, second and extra model may be absent, so a null model is skipped here and the view
// modes need not test for it.
void PlaceModel(CAvatar* model, float x, float y, float z) {
    if (model) model->SetPositionXYZ(x, y, z);
}

void ScaleModel(CAvatar* model, float scale) {
    if (model) model->SetScale(plat::D3DXVECTOR3(scale, scale, scale));
}

}  // namespace

CCtlAvtShow::CCtlAvtShow() : m_pEffectOwner(std::make_unique<CAvtEffectOwner>()) {
    m_pRoot = new CSceneNode;
    m_pPetLook = std::make_unique<CPetInfo>();
    m_pEquipSet = std::make_unique<CPetChildInfo>();
    m_effect.Stop();
    // The view listens to its own command event; the call through the base member pointer is
    // virtual and so reaches this class's OnCommand, which does the turning and zooming.
    Listeners<CTL_EVT_COMMAND>().PushBack(MakeDelegateAdj(this, &CCtlElement::OnCommand));
}

CCtlAvtShow::~CCtlAvtShow() {
    // Models unlink themselves from the root as they go.
    for (CAvatar** model : {&m_pAvatar, &m_pCompanion, &m_pSecond, &m_pExtra}) {
        // The head ornament is not in this list: it is a follower borrowed from one of these
        // models, not one the view owns.
        delete *model;
        *model = nullptr;
    }
    delete m_pRoot;
    delete m_pPictureLabel;
    // m_pEffectOwner is declared after m_effect and so is destroyed before it; stopping here ends
    // the effect while its owner still exists.
    m_effect.Stop();
    delete m_pNameLabel;
}

bool CCtlAvtShow::Create(const char* picture, const plat::RECT* rect, CCtlBase* parent) {
    // PlayEffect sizes its projection and viewport from this copy; a null rectangle leaves the
    // copy as it was, at first all zeros.
    if (rect) m_rcStored = *rect;
    m_pNameLabel = new CCtlLabel;
    m_pNameLabel->Create(nullptr, rect, nullptr, -1);
    m_pNameLabel->SetBackColor(0x80000000);
    m_pNameLabel->Show(false);
    return CCtlStatic::Create(picture, rect, parent, -1);
}

// --- models -----------------------------------------------------------------------------------------

void CCtlAvtShow::ReplaceModel(CAvatar*& slot, CAvatar* model) {
    // Setting the same model again must stop here, or the code below would delete it and keep the
    // dead pointer.
    if (slot == model) return;
    // The ornament pointer is borrowed, so it is cleared when the model about to be deleted is the
    // ornament itself or its parent; otherwise Render would draw a deleted model.
    if (slot == m_pHeadOrnament || (slot && m_pHeadOrnament && m_pHeadOrnament->m_pParent == slot))
        m_pHeadOrnament = nullptr;
    delete slot;
    slot = model;
    if (model && model->m_pParent != m_pRoot) m_pRoot->AttachChild(model);
}

void CCtlAvtShow::ResetUserRotation() {
    m_fPitch = 0;
    m_fYaw = 0;
    m_fZoom = 1.0f;
}

void CCtlAvtShow::StartModelEffects() {
    // Drawn with the model, so they show inside the view's own drawing.
    for (CAvatar* model : {m_pAvatar, m_pCompanion, m_pSecond, m_pExtra})
        if (model)
            for (int entry = 0; entry <= 30; ++entry) model->SetupItemEffect(1, entry, 0);
}

// Borrows the wings follower of the given model. Call it after ReplaceModel, which may clear the
// pointer while removing the old model.
void CCtlAvtShow::TakeHeadOrnament(CAvatar* model) { m_pHeadOrnament = model ? model->m_pWingsFollower : nullptr; }

void CCtlAvtShow::SetModelFile(const std::string& skeleton, uint8_t gender) {
    CHierarchyResource* hierarchy = LoadAvatarSkeleton(skeleton);
    CAvatar* model = CreateAvatar(hierarchy);
    // This function loaded the skeleton and so releases it once the avatar is made;
    // SetModelResource leaves its caller's skeleton alone.
    if (hierarchy) g_pResourceMgr->Release(hierarchy);
    m_nGender = gender;
    ReplaceModel(m_pAvatar, model);
    ApplyViewMode();
    ResetUserRotation();
}

void CCtlAvtShow::SetModelResource(CHierarchyResource* skeleton, uint8_t gender) {
    m_nGender = gender;
    ReplaceModel(m_pAvatar, CreateAvatar(skeleton));
    ApplyViewMode();
    StartModelEffects();
    ResetUserRotation();
    m_bAutoRotate = 0;
}

void CCtlAvtShow::SetModel(CAvatar* model, uint8_t gender) {
    m_nGender = gender;
    ReplaceModel(m_pAvatar, model);
    ApplyViewMode();
    StartModelEffects();
    ResetUserRotation();
    m_bAutoRotate = 0;
}

void CCtlAvtShow::SetModelKeepMode(CAvatar* model) {
    ReplaceModel(m_pAvatar, model);
    // Mode 5 draws the avatar's own ornament, and the pointer must be taken anew because
    // ReplaceModel drops one that belonged to the old avatar.
    if (m_nViewMode == 5) TakeHeadOrnament(model);
    ApplyViewMode();
    StartModelEffects();
    ResetUserRotation();
    m_bAutoRotate = 0;
}

void CCtlAvtShow::SetModelPairGender(CAvatar* model, CAvatar* companion, uint8_t mode, uint8_t gender,
                                     uint8_t companionGender) {
    m_nGender = gender;
    m_nCompanionGender = companionGender;
    ReplaceModel(m_pAvatar, model);
    ReplaceModel(m_pCompanion, companion);
    m_nViewMode = mode;
    if (mode == 8 || mode == 9) m_bMotionOn = 1;
    ApplyViewMode();
    StartModelEffects();
    ResetUserRotation();
}

void CCtlAvtShow::SetModelPair(CAvatar* model, CAvatar* companion, uint8_t mode, uint8_t gender) {
    // The companion gets the opposite gender: 0 gives 1, any other value gives 0. The two
    // therefore differ, and ApplyViewMode places mode 8 like mode 3.
    SetModelPairGender(model, companion, mode, gender, gender ? 0 : 1);
}

void CCtlAvtShow::SetModelPairMode3(CAvatar* model, CAvatar* companion, uint8_t gender) {
    SetModelPair(model, companion, 3, gender);
}

void CCtlAvtShow::SetModelPair9(CAvatar* model, CAvatar* companion, uint8_t gender, uint8_t flag) {
    SetModelPair(model, companion, flag == 1 ? 9 : m_nViewMode, gender);
}

void CCtlAvtShow::SetModelTrio(CAvatar* avatar, CAvatar* pet, uint8_t gender) {
    m_nGender = gender;
    // Pet and baby share one place in mode 7, so the baby is removed when a pet comes in.
    ReplaceModel(m_pExtra, nullptr);
    ReplaceModel(m_pAvatar, avatar);
    ReplaceModel(m_pSecond, pet);
    TakeHeadOrnament(pet);
    m_nViewMode = 7;
    ApplyViewMode();
    StartModelEffects();
    ResetUserRotation();
}

void CCtlAvtShow::SetModelTrioExtra(CAvatar* avatar, CAvatar* baby, uint8_t gender) {
    m_nGender = gender;
    // Mode 7 prefers the second model over the extra one, so an old pet left here would hide the
    // baby.
    ReplaceModel(m_pSecond, nullptr);
    ReplaceModel(m_pAvatar, avatar);
    ReplaceModel(m_pExtra, baby);
    TakeHeadOrnament(baby);
    m_nViewMode = 7;
    ApplyViewMode();
    StartModelEffects();
    ResetUserRotation();
}

void CCtlAvtShow::ClearModels() {
    // Strips the parts but keeps the model objects, so the slots stay filled.
    for (CAvatar* model : {m_pAvatar, m_pCompanion, m_pSecond, m_pHeadOrnament, m_pExtra})
        if (model) model->RemoveAllParts();
    if (m_nViewMode == 8 || m_nViewMode == 9) m_nViewMode = 2;
    m_bMotionOn = 0;
    m_effect.Stop();
    if (m_pNameLabel) m_pNameLabel->Show(false);
}

// --- view modes -------------------------------------------------------------------------------------

void CCtlAvtShow::SetViewMode(uint8_t mode) {
    m_nViewMode = mode;
    ApplyViewMode();
}

void CCtlAvtShow::SetRotating(bool on) {
    m_bAutoRotate = on ? 1 : 0;
    ApplyViewMode();
}

void CCtlAvtShow::SetFocusPart(uint8_t slot) {
    // kNoFocus is accepted besides the slot numbers; any other value past the range is ignored and
    // the old focus stays.
    if (slot < CAvatar::PART_SLOTS || slot == kNoFocus) m_nFocusPart = slot;
}

void CCtlAvtShow::SetModelOffset(float x, float y, float z) {
    m_modelOffset[0] = x;
    m_modelOffset[1] = y;
    m_modelOffset[2] = z;
}

void CCtlAvtShow::NudgeOffset(int axis, float delta) {
    if (axis >= 0 && axis < 3) m_modelOffset[axis] += delta;
}

void CCtlAvtShow::ApplyViewMode() {
    CAvatar* avatar = m_pAvatar;
    if (!avatar) return;
    // Turning overrides the view mode: the avatar goes to the middle with no rotation of its own,
    // and the mode's placement comes back only when ApplyViewMode runs with the flag off, as
    // SetRotating(false) does.
    if (m_bAutoRotate) {
        PlaceModel(avatar, 0, -37, 0);
        avatar->SetRotationXYZ(0, 0, 0);
        return;
    }
    uint8_t mode = m_nViewMode;
    // Mode 8 is resolved in a local copy: different genders use placement 3, equal ones 9.
    // m_nViewMode stays 8, which Render tests for.
    if (mode == 8) mode = m_nGender != m_nCompanionGender ? 3 : 9;
    switch (mode) {
        case 0:
        case 4: avatar->SetRotationXYZ(0, kAvtPresentationTurn, 0); break;
        case 1:
            PlaceModel(avatar, 0, -37, 0);
            avatar->SetRotationXYZ(0, kAvtPresentationTurn, 0);
            if (m_nGender == 0) ScaleModel(avatar, 1.0f);
            break;
        case 2:
        case 10:
            PlaceModel(avatar, 0, -37, 0);
            if (m_nGender == 0) ScaleModel(avatar, 1.05f);
            break;
        case 3:
        case 11:
            PlaceModel(avatar, 0, -37, 0);
            PlaceModel(m_pCompanion, 0, -37, 0);
            break;
        case 5:
            PlaceModel(avatar, 0, -25, 0);
            ScaleModel(avatar, 1.0f);
            m_bAutoRotate = 0;
            break;
        case 7:
            if (m_pSecond || m_pExtra) {
                PlaceModel(avatar, -3, -37, 0);
                PlaceModel(m_pSecond ? m_pSecond : m_pExtra, 20, -37, 0);
            } else {
                PlaceModel(avatar, 5, -37, 0);
            }
            break;
        case 9:
            PlaceModel(avatar, -10, -37, 0);
            PlaceModel(m_pCompanion, 10, -37, 0);
            break;
        default: break;
    }
}

void CCtlAvtShow::SetBabyView(const CPetChildInfo& equipSet) {
    (void)equipSet;
    SetModelOffset(0, 0, 0);
    m_fRootScale = 2.0f;
    ScaleModel(m_pAvatar, 2.5f);
}

void CCtlAvtShow::SetPetView(const CPetInfo& look) {
    SetModelOffset(0, 0, 0);
    // Defaults for every pet; the branches below change only what differs for certain ids. For
    // example, 1000125 gets offset y -25, root scale 1 and model scale 3, while an id not listed
    // keeps 2 and 2.5.
    m_fRootScale = 2.0f;
    float modelScale = 2.5f;
    const int32_t petId = look.petValueA;
    if (petId == 1000122 || petId == 1000123) {
        const uint8_t variant = look.petByteB;
        modelScale = variant == 2 ? 1.5f : variant == 3 ? 1.0f : 2.5f;
    } else if (petId == 1000124 || petId == 1000127) {
        modelScale = 3.0f;
    } else if (petId == 1000125) {
        m_modelOffset[1] = -25;
        m_fRootScale = 1.0f;
        modelScale = 3.0f;
    } else if (petId == 1000126 || petId == 1000128) {
        m_modelOffset[1] = -20;
        m_fRootScale = 1.5f;
        modelScale = 3.0f;
    } else if (petId >= 1000137 && petId <= 1000139) {
        m_modelOffset[1] = -120;
        modelScale = 2.0f;
    } else if (petId == 1000140) {
        m_modelOffset[1] = -160;
        modelScale = 2.0f;
    }
    ScaleModel(m_pAvatar, modelScale);
}

// --- turning --------------------------------------------------------------------------------------------

void CCtlAvtShow::StartTimer(uint32_t lengthMs) {
    // 0xFFFFFFFF in this field means stopped. While it holds a time, Render turns the model 5
    // degrees to the right each time the interval check succeeds.
    m_nTimerStart = LocalTimeNow();
    m_nTimerLength = lengthMs;
}

void CCtlAvtShow::StopTimer() { m_nTimerStart = 0xFFFFFFFF; }

void CCtlAvtShow::RotateRight() {
    m_fYaw += 5.0f;
    // One wrap is enough when yaw starts within 0 to 360: 358 becomes 3. Dragging does not wrap,
    // so yaw may lie outside that range.
    if (m_fYaw >= 360.0f) m_fYaw -= 360.0f;
}

void CCtlAvtShow::RotateLeft() {
    m_fYaw -= 5.0f;
    if (m_fYaw < 0.0f) m_fYaw += 360.0f;
}

bool CCtlAvtShow::HandleInput(const InputEvent& input) {
    if (!m_bDragEnabled) return false;
    return CCtlDragView::HandleInput(input);
}

void CCtlAvtShow::OnCommand(uint32_t code, CCtlElement*, uint32_t argument) {
    if (!m_bDragEnabled) return;
    // The argument packs the pointer position, x in the low 16 bits and y in the high: 0x00500064
    // is x 100, y 80.
    const plat::D3DXVECTOR2 point = ToLocal(
        plat::D3DXVECTOR2(static_cast<float>(argument & 0xFFFF), static_cast<float>(argument >> 16)));
    switch (code) {
        case CTL_CMD_LDRAG: {
            const float dx = point.x - m_ptLeft.x, dy = point.y - m_ptLeft.y;
            // dx is the whole distance from the press point, so only its growth since the last
            // command turns the model: going from 10 to 25 turns it by 15 * 0.4 = 6 degrees.
            m_fYaw -= (dx - m_fLastDragX) * kAvtDragFactor;
            if (m_nViewMode != 5) m_fPitch -= (dy - m_fLastDragY) * kAvtDragFactor;
            m_fLastDragX = dx;
            m_fLastDragY = dy;
            m_fPitch = std::clamp(m_fPitch, kAvtPitchLow, kAvtPitchHigh);
            break;
        }
        // The next drag measures from its own start, so a leftover distance would make the model
        // jump on its first step.
        case CTL_CMD_LDRAG_END: m_fLastDragX = m_fLastDragY = 0; break;
        case CTL_CMD_RDRAG: {
            const float dy = point.y - m_ptRight.y;
            // Moving towards larger y makes the model smaller. std::clamp needs low not above
            // high, so SetZoomRange must be given them in that order.
            m_fZoom = std::clamp(m_fZoom - (dy - m_fLastZoomStep) * kAvtZoomFactor, m_zoomRange[0], m_zoomRange[1]);
            m_fLastZoomStep = dy;
            break;
        }
        case CTL_CMD_RDRAG_END: m_fLastZoomStep = 0; break;
        default: break;
    }
}

// --- effect and name -------------------------------------------------------------------------------

void CCtlAvtShow::PlayEffect(int32_t effectId, float scale, bool showName) {
    const float width = static_cast<float>(m_rcStored.right - m_rcStored.left);
    const float height = static_cast<float>(m_rcStored.bottom - m_rcStored.top);
    plat::D3DXMATRIX view, projection;
    const plat::D3DXVECTOR3 eye(0, 0, -1000), at(0, 0, 0), up(0, 1, 0);
    plat::D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The eye is 1000 in front of the origin, so near and far planes at 800 and 1200 cover z from
    // -200 to 200.
    plat::D3DXMatrixPerspectiveLH(&projection, width, height, 800, 1200);
    if (!m_effect.IsStopped()) m_effect.Stop();
    m_effect.Play(effectId, 2, 5, 1, &view, &projection, m_pEffectOwner.get());
    m_effect.SetViewport(m_rcStored.left, m_rcStored.top, m_rcStored.right, m_rcStored.bottom);
    m_effect.SetTransform(width * 0.05f - 4, 4 - height * 0.05f, 0, 0, 0, 0, scale * 10, scale * 10, scale * 10);
    if (m_pNameLabel) m_pNameLabel->Show(showName);
}

void CCtlAvtShow::ResetEffectAndHideName() {
    if (!m_effect.IsStopped()) m_effect.Stop();
    if (m_pNameLabel) m_pNameLabel->Show(false);
}

// --- frame and drawing --------------------------------------------------------------------------------

void CCtlAvtShow::UpdateElement() {
    CCtlElement::UpdateElement();
    UpdateIdleGroup();
    UpdateMotions();
    if (m_pPictureLabel) m_pPictureLabel->Update();
    if (m_pNameLabel) m_pNameLabel->Update();
    const float w = static_cast<float>(m_rcDisplay.right - m_rcDisplay.left);
    const float h = static_cast<float>(m_rcDisplay.bottom - m_rcDisplay.top);
    // A scale effect on the control scales the 3D picture with it.
    m_viewport.left = static_cast<int32_t>(-w * (m_fScaleX - 1) / 2);
    m_viewport.top = static_cast<int32_t>(-h * (m_fScaleY - 1) / 2);
    m_viewport.right = static_cast<int32_t>(w * m_fScaleX);
    m_viewport.bottom = static_cast<int32_t>(h * m_fScaleY);
}

void CCtlAvtShow::DrawModel(const plat::RECT& viewport, CAvatar* model) {
    if (!model) return;
    IRenderable* renderable = model;
    DrawModels(viewport, &renderable, 1, 0, m_nLightKind);
}

bool CCtlAvtShow::Render(CCtlBase* parent) {
    if (!CCtlBase::Render(parent)) return false;
    if (m_pAvatar) {
        const plat::RECT viewport = LocalRectToScreen(m_viewport);
        // Has to come first: the root position and scale used below are what the placement last
        // stored.
        PlaceSceneRoot();
        CInstanceMgr* instances = CInstanceMgr::Instance();
        ILocalTime* local = instances ? instances->GetLocalTime() : nullptr;
        if (m_nTimerStart != 0xFFFFFFFF && local && local->CheckInterval(&m_nTimerStart, m_nTimerLength, 1)) RotateRight();
        m_pRoot->SetRotationXYZ(m_fPitch * kAvtDegreesToRadians, m_fYaw * kAvtDegreesToRadians, 0);
        m_pRoot->SetPosition(m_rootPosition);
        // The zoom is multiplied in anew each frame and not stored back, so it does not build up:
        // 2.0 with zoom 1.2 gives 2.4 every time.
        const float scale = m_fRootPlacedScale * m_fZoom;
        m_pRoot->SetScale(plat::D3DXVECTOR3(scale, scale, scale));
        // Done after rotation, position and scale are set and before the first model is drawn, so
        // that the models follow this frame's root.
        m_pRoot->UpdateTransform(1);
        DrawModel(viewport, m_pAvatar);
        const uint8_t mode = m_nViewMode;
        if (mode == 5) DrawModel(viewport, m_pHeadOrnament);
        if (mode == 3 || mode == 8 || mode == 9 || mode == 11) {
            DrawModel(viewport, m_pCompanion);
            if (m_pCompanion) DrawModel(viewport, m_pCompanion->m_pWingsFollower);
        }
        if (mode == 7) {
            DrawModel(viewport, m_pSecond ? m_pSecond : m_pExtra);
            DrawModel(viewport, m_pHeadOrnament);
        }
        // The avatar's followers (wings, tail, pate, upper arm) draw with it.
        for (CAvatar* follower : {m_pAvatar->m_pWingsFollower, m_pAvatar->m_pTailFollower, m_pAvatar->m_pPateFollower,
                                  m_pAvatar->m_pUpperArmFollower})
            if (follower != m_pHeadOrnament || mode != 5) DrawModel(viewport, follower);
    }
    // The labels come after the models so that they can cover them, and they are drawn even when
    // there is no avatar.
    if (m_pPictureLabel) m_pPictureLabel->Render(this);
    if (m_pNameLabel) m_pNameLabel->Render(parent);
    return true;
}

}  // namespace Ctl2D
