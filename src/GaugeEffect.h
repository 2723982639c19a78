// A gauge of the play screens drawn as a 3D effect through a camera of its own inside a screen
// rectangle. The value range is split in three segments, each with its effect; the effect of the
// segment that holds the value slides along the gauge axis, in a timed move to each new value.
#pragma once

#include <cstdint>

#include "platform/d3dx/D3DX.h"
#include "scene/3DEft.h"

class CGaugeEffect {
public:
    static constexpr uint32_t MOVE_MS = 500;
    // Where the effect waits while the gauge is not shown.
    static constexpr float HIDDEN_POSITION = -10000.0f;

    // `rect` is {left, top, right, bottom} in screen pixels; t1 and t2 split [minimum, maximum]
    // into the three segments.
    CGaugeEffect(const int32_t effectIds[3], const int32_t rect[4], int32_t minimum, int32_t t1, int32_t t2,
                 int32_t maximum, float scale, uint8_t vertical);
    // The gauge's effect does not outlive it.
    ~CGaugeEffect();
    CGaugeEffect(const CGaugeEffect&) = delete;
    CGaugeEffect& operator=(const CGaugeEffect&) = delete;

    // Starts a move from the shown value to `value`; values outside [minimum, maximum] are ignored.
    void SetValue(int32_t value);
    // Once a frame: advances the move and places the effect.
    void Update();
    void ResetEffect();

    // The owner shows the gauge; while it is hidden its effect waits out of view.
    uint8_t m_bShown = 0;
    // The length of the next moves (the play states set their own for the intro).
    uint32_t m_nMoveDuration = MOVE_MS;

    int32_t GetDisplayedValue() const { return m_nDisplayed; }
    int32_t GetTargetValue() const { return m_nTarget; }
    int32_t GetActiveSegment() const { return m_nActive; }
    float GetPosition(int32_t segment) const { return m_fCurrent[segment]; }
    float GetStartPosition() const { return m_fStart; }
    float GetEndPosition() const { return m_fEnd; }
    uint32_t GetMoveStart() const { return m_nMoveStart; }
    uint32_t GetMoveEnd() const { return m_nMoveEnd; }
    const C3DEft& GetEffect() const { return m_effect; }
    const plat::D3DXMATRIX& GetView() const { return m_matView; }
    const plat::D3DXMATRIX& GetProjection() const { return m_matProj; }

private:
    void StartSegmentEffect(int32_t segment);
    // The effect on the gauge axis at `position`, turned and scaled as the gauge draws it.
    void Place(float position);
    float TargetPosition(int32_t segment, int32_t value) const;

    C3DEft m_effect;
    uint8_t m_bVertical;
    float m_fScale;
    plat::D3DXMATRIX m_matView;
    plat::D3DXMATRIX m_matProj;
    int32_t m_rect[4];
    int32_t m_effectIds[3];
    int32_t m_nMinimum, m_nT1, m_nT2, m_nMaximum;
    int32_t m_nFrom, m_nDisplayed, m_nTarget;
    float m_fStart = 0, m_fEnd = 0;
    float m_fFrom[3] = {}, m_fCurrent[3] = {}, m_fTargetPos[3] = {};
    uint32_t m_nMoveStart = 0, m_nMoveEnd = 0;
    int32_t m_nActive = 0;
};
