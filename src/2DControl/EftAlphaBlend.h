// Fades a sprite's alpha factor between two values.
#pragma once

#include "2DControl/UIEffect.h"

struct AlphaBlendParam {
    CSprite2D* target = nullptr;
    uint32_t interval = 50;
    float startAlpha = 0.0f;
    float endAlpha = 1.0f;
    uint32_t startTime = 0;
    uint32_t period = 1000;
    // True makes one pass of the way out and back; false restarts from the start alpha after the
    // end.
    bool backForth = false;
    int32_t repeat = 1;
};

class CEftAlphaBlend : public CUIEffect {
public:
    explicit CEftAlphaBlend(const AlphaBlendParam& param);

    void Step() override { StepTimed(); }
    const char* GetTypeName() const override { return "AlphaBlend"; }
    void Stop() override;
    void SetInterval(uint32_t milliseconds) override;
    void Start() { StartTimed(); }

    float GetStepPerTick() const { return m_fStep; }

protected:
    void ApplyStart() override;
    void Tick() override;

private:
    float m_fStart;
    float m_fEnd;
    uint32_t m_nPeriod;
    // Signed: negative when the end alpha lies below the start, and subtracted on the way back.
    // Zero when a pass has no ticks, which leaves the alpha unchanged.
    float m_fStep = 0.0f;
    uint8_t m_bBackForth;
    uint8_t m_bForward = 1;
};
