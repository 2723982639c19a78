// Scales a sprite about a centre between two pairs of factors.
#pragma once

#include "2DControl/UIEffect.h"

// Factors are multiples of the sprite's size, so the defaults of 1 on both ends leave it
// unchanged.
struct ScaleParam {
    CSprite2D* target = nullptr;
    uint32_t interval = 50;
    float centreX = 0.0f;
    float centreY = 0.0f;
    float startX = 1.0f;
    float startY = 1.0f;
    float endX = 1.0f;
    float endY = 1.0f;
    uint32_t startTime = 0;
    uint32_t period = 1000;
    bool backForth = false;
    // Number of passes before the finish event; -1 sets no limit.
    int32_t repeat = 1;
};

class CEftScale : public CUIEffect {
public:
    explicit CEftScale(const ScaleParam& param);

    void Step() override { StepTimed(); }
    const char* GetTypeName() const override { return "Scale"; }
    void Stop() override;
    // Also recomputes the path's step, so a pass keeps its period when the interval changes.
    void SetInterval(uint32_t milliseconds) override;
    void Start() { StartTimed(); }

protected:
    void OnFrameAfterStart() override;
    void ApplyStart() override;
    void Tick() override;

private:
    EffectPairPath m_path;
    // Kept after construction because each SetInterval divides it by the new interval.
    uint32_t m_nPeriod;
    float m_fCentreX, m_fCentreY;
};
