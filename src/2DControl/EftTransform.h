// Moves a sprite between two positions.
#pragma once

#include "2DControl/UIEffect.h"

struct TransformParam {
    CSprite2D* target = nullptr;
    uint32_t interval = 50;
    // Start puts the target on this pair. An effect set running without Start takes the target's
    // own place instead.
    float startX = 0.0f;
    float startY = 0.0f;
    float endX = 0.0f;
    float endY = 0.0f;
    uint32_t startTime = 0;
    uint32_t period = 1000;
    bool backForth = false;
    // Number of passes before the move finishes; -1 sets no limit.
    int32_t repeat = 1;
};

class CEftTransform : public CUIEffect {
public:
    explicit CEftTransform(const TransformParam& param);

    void Step() override { StepTimed(); }
    const char* GetTypeName() const override { return "Transform"; }
    void Stop() override;
    void Start() { StartTimed(); }

protected:
    // The move keeps the interval it was built with, whatever SetInterval says later.
    uint32_t TickInterval() const override { return m_nCreationInterval; }
    // A finished move fires its finish event and does nothing more in that frame, not even a first
    // step.
    bool FinishEndsFrame() const override { return true; }
    void ApplyStart() override;
    void FirstStep(uint32_t clock) override;
    void Tick() override;
    // Runs before the finish event goes out, so its handlers already find the move paused.
    void OnLimitInTicks() override { SetPaused(1); }

private:
    EffectPairPath m_path;
    uint32_t m_nPeriod;
    // Serves both the step size and the tick count; the two must use the same interval or the move
    // would miss its period.
    uint32_t m_nCreationInterval;
};
