// The effect handle held by value wherever a 3D effect is shown: it remembers which effect it
// started, the record the manager gave it and the transform it wants. It owns no graphics; the
// effect manager owns and draws the live elements.
#pragma once

#include <cstdint>

#include "platform/d3dx/D3DX.h"
#include "system/RenderStateBatchMgrD3D.h"

class C3DEft : public IRenderable {
public:
    // Effect ids run from 0 to 1111.
    static constexpr int32_t EFFECT_IDS = 1112;

    C3DEft();
    // A copy is a handle of its own: it does not take over the effects of the original.
    C3DEft(const C3DEft& other);
    C3DEft& operator=(const C3DEft& other);
    ~C3DEft() override = default;

    void Draw() override {}

    // optionCheck: 0 the player-effects option, 1 the scene-effects option, other values none.
    void Play(int32_t effectId, int32_t optionCheck, int32_t renderMode, int32_t viewProjFlag = 0,
              const plat::D3DMATRIX* view = nullptr, const plat::D3DMATRIX* projection = nullptr,
              const IRenderable* follow = nullptr);
    void PlayAt(int32_t effectId, const float* position, const float* rotation, const float* scale, int32_t optionCheck,
                int32_t renderMode, int32_t viewProjFlag = 0, const plat::D3DMATRIX* view = nullptr,
                const plat::D3DMATRIX* projection = nullptr, const IRenderable* follow = nullptr);
    void Stop();
    void SetTransform(float x, float y, float z, float rx, float ry, float rz, float sx, float sy, float sz);
    void SetRotation(float rx, float ry, float rz);
    void SetAutoRotate(float vx, float vy, float vz);
    bool IsFinished() const;
    // {left, top, right, bottom} in screen pixels.
    void SetViewport(const int32_t* rect);
    void SetViewport(int32_t left, int32_t top, int32_t right, int32_t bottom);

    int32_t GetRecord() const { return m_nRecord; }
    int32_t GetEffectId() const { return m_nEffectId; }
    bool IsStopped() const { return m_bStopped != 0; }
    uint32_t GetToken() const { return m_nToken; }
    const plat::D3DXVECTOR3& GetPosition() const { return m_vPosition; }
    const plat::D3DXVECTOR3& GetRotation() const { return m_vRotation; }
    const plat::D3DXVECTOR3& GetScale() const { return m_vScale; }

private:
    void StartEffect(int32_t effectId, const float* position, const float* rotation, const float* scale,
                     int32_t optionCheck, int32_t renderMode, int32_t viewProjFlag, const plat::D3DMATRIX* view,
                     const plat::D3DMATRIX* projection, const IRenderable* follow);
    void PushTransform();

    int32_t m_nRecord = -1;
    int32_t m_nEffectId = -1;
    plat::D3DXVECTOR3 m_vPosition{0, 0, 0};
    plat::D3DXVECTOR3 m_vRotation{0, 0, 0};
    plat::D3DXVECTOR3 m_vScale{1, 1, 1};
    plat::D3DXVECTOR3 m_vRotationSpeed{0, 0, 0};
    int32_t m_bAutoRotate = 0;
    int32_t m_bStopped = 0;
    // Names this handle to the manager: a handle later built at the same address is not its owner.
    uint32_t m_nToken;
};
