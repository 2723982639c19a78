/*
 * Keeps a small handle in step with the effects the manager runs for it. Play and PlayAt both end
 * in StartEffect, which checks the user's option, asks the manager to start the effect and keeps
 * the record number it answers with. Later transform and viewport calls pass that number with the
 * handle's token, while Stop and IsFinished ask the manager by token alone and so cover effects
 * from earlier starts too. Calls to the manager are skipped while g_p3DEftMgr is null.
 */
#include "scene/3DEft.h"

#include <atomic>

#include "scene/3DEftMgr.h"
#include "system/UserSettings.h"

namespace {

// The first token is 1. After 4294967295 the counter wraps to 0, so it is advanced once more and
// gives 1 again.
uint32_t NextEftToken() {
    static std::atomic<uint32_t> counter{0};
    uint32_t token = ++counter;
    if (token == 0) token = ++counter;  // 0 is nobody
    return token;
}

bool EftOptionAllows(int32_t optionCheck) {
    if (optionCheck != 0 && optionCheck != 1) return true;
    const CUserSettings* settings = CUserSettings::Instance();
    if (!settings) return true;
    return (optionCheck == 0 ? settings->GetPlayerEffects() : settings->GetSceneEffects()) != 0;
}

}  // namespace

C3DEft::C3DEft() : m_nToken(NextEftToken()) {}

// Draws a new token and leaves record and effect id at -1, so stopping the copy can't end the
// original's effects.
C3DEft::C3DEft(const C3DEft& other) : IRenderable(other), m_nToken(NextEftToken()) {
    m_vPosition = other.m_vPosition;
    m_vRotation = other.m_vRotation;
    m_vScale = other.m_vScale;
    m_vRotationSpeed = other.m_vRotationSpeed;
    m_bAutoRotate = other.m_bAutoRotate;
}

// The target keeps its own token, record and effect id, so an effect it already runs goes on. The
// copied transform reaches the manager only with the next start, SetTransform or SetRotation.
C3DEft& C3DEft::operator=(const C3DEft& other) {
    if (this == &other) return *this;
    IRenderable::operator=(other);
    m_vPosition = other.m_vPosition;
    m_vRotation = other.m_vRotation;
    m_vScale = other.m_vScale;
    m_vRotationSpeed = other.m_vRotationSpeed;
    m_bAutoRotate = other.m_bAutoRotate;
    return *this;
}

void C3DEft::Play(int32_t effectId, int32_t optionCheck, int32_t renderMode, int32_t viewProjFlag,
                  const plat::D3DMATRIX* view, const plat::D3DMATRIX* projection, const IRenderable* follow) {
    const float position[3] = {m_vPosition.x, m_vPosition.y, m_vPosition.z};
    const float rotation[3] = {m_vRotation.x, m_vRotation.y, m_vRotation.z};
    const float scale[3] = {m_vScale.x, m_vScale.y, m_vScale.z};
    StartEffect(effectId, position, rotation, scale, optionCheck, renderMode, viewProjFlag, view, projection, follow);
}

void C3DEft::PlayAt(int32_t effectId, const float* position, const float* rotation, const float* scale,
                    int32_t optionCheck, int32_t renderMode, int32_t viewProjFlag, const plat::D3DMATRIX* view,
                    const plat::D3DMATRIX* projection, const IRenderable* follow) {
    StartEffect(effectId, position, rotation, scale, optionCheck, renderMode, viewProjFlag, view, projection, follow);
}

void C3DEft::StartEffect(int32_t effectId, const float* position, const float* rotation, const float* scale,
                         int32_t optionCheck, int32_t renderMode, int32_t viewProjFlag, const plat::D3DMATRIX* view,
                         const plat::D3DMATRIX* projection, const IRenderable* follow) {
    // Asking for the current id again does nothing, so a caller may repeat the call each frame. To
    // replay the effect, call Stop first, which puts the id back to -1.
    if (effectId == m_nEffectId) return;
    if (!EftOptionAllows(optionCheck)) return;
    if (effectId >= 0 && effectId < EFFECT_IDS) {
        // The id is set even if no record comes back, so repeated calls don't try the start again.
        m_nEffectId = effectId;
        m_nRecord = g_p3DEftMgr ? g_p3DEftMgr->Start(effectId, position, rotation, scale, m_nToken, renderMode & 0xFF,
                                                    viewProjFlag, view, projection, follow)
                                : -1;
    }
    m_bStopped = 0;
}

// The transform goes back to its defaults, so a position must be set again before the next Play.
// Auto-rotation and its speed stay as they are.
void C3DEft::Stop() {
    if (g_p3DEftMgr) g_p3DEftMgr->StopOwner(m_nToken);
    m_vPosition = plat::D3DXVECTOR3(0, 0, 0);
    m_vRotation = plat::D3DXVECTOR3(0, 0, 0);
    m_vScale = plat::D3DXVECTOR3(1, 1, 1);
    m_nEffectId = -1;
    m_bStopped = 1;
}

void C3DEft::SetTransform(float x, float y, float z, float rx, float ry, float rz, float sx, float sy, float sz) {
    m_vPosition = plat::D3DXVECTOR3(x, y, z);
    if (!m_bAutoRotate) {
        m_vRotation = plat::D3DXVECTOR3(rx, ry, rz);
    } else {
        // Here rx, ry and rz are ignored and the speed is added once per call, whatever time has
        // passed. An angle beyond 360 restarts at 0 and drops the excess: 359 + 5 gives 0, not 4.
        m_vRotation = m_vRotation + m_vRotationSpeed;
        if (m_vRotation.x > 360) m_vRotation.x = 0;
        if (m_vRotation.y > 360) m_vRotation.y = 0;
        if (m_vRotation.z > 360) m_vRotation.z = 0;
    }
    m_vScale = plat::D3DXVECTOR3(sx, sy, sz);
    PushTransform();
}

void C3DEft::SetRotation(float rx, float ry, float rz) {
    m_vRotation = plat::D3DXVECTOR3(rx, ry, rz);
    PushTransform();
}

void C3DEft::PushTransform() {
    if (g_p3DEftMgr) g_p3DEftMgr->SetRecordTransform(m_nRecord, m_nToken, m_vPosition, m_vRotation, m_vScale);
}

void C3DEft::SetAutoRotate(float vx, float vy, float vz) {
    m_vRotationSpeed = plat::D3DXVECTOR3(vx, vy, vz);
    m_bAutoRotate = 1;
}

bool C3DEft::IsFinished() const {
    // Never started. A start refused for want of records also leaves no record, but then the id
    // is set and the effects the handle started before may still run.
    if (m_nRecord == -1 && m_nEffectId == -1) return true;
    if (m_bStopped) return false;
    return !g_p3DEftMgr || g_p3DEftMgr->HasNoElements(m_nToken);
}

void C3DEft::SetViewport(const int32_t* rect) {
    if (g_p3DEftMgr) g_p3DEftMgr->SetRecordViewport(m_nRecord, m_nToken, rect);
}

void C3DEft::SetViewport(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const int32_t rect[4] = {left, top, right, bottom};
    SetViewport(rect);
}
