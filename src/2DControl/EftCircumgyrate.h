// Turns a sprite about an axis through a centre: plain spins, a needle turned to an angle, and a
// wheel that is spun up and brought to rest on a chosen angle. Ticks on the system clock.
#pragma once

#include "2DControl/UIEffect.h"

struct CircumgyrateParam {
    CSprite2D* target = nullptr;
    uint32_t interval = 50;
    float startAngle = 0.0f;  // degrees
    float endAngle = 360.0f;  // degrees
    uint32_t period = 1000;
    bool backForth = false;
    float axisX = 0.0f, axisY = 0.0f, axisZ = 1.0f;
    float centreX = 0.0f, centreY = 0.0f;
    uint32_t startTime = 0;
    int32_t repeat = 1;
};

class CEftCircumgyrate : public CUIEffect {
public:
    explicit CEftCircumgyrate(const CircumgyrateParam& param);

    void Step() override;
    const char* GetTypeName() const override { return "Circumgyrate"; }
    void SetInterval(uint32_t milliseconds) override;

    void Start();
    // A one-shot turn to an angle; 10000.0 as start angle continues from the current angle.
    void RotateTo(float endDegrees, float unused, float startRadians, int32_t repeat);
    // The step grows from startStep to the maximum over `ticks` ticks.
    void SetSpin(uint32_t ticks, float startStep);
    // Arms a stop: the wheel slows to rest on `angle` over `ticks` ticks.
    void StopAtAngle(uint32_t ticks, float angle);
    // Brings the running rotation to rest exactly on `angle` (radians) within `milliseconds`: on
    // at the present step, then an even slow-down, with the whole turns that fit, so that a wheel
    // whose outcome is decided elsewhere lands on it whatever the frame rate.
    void StopAt(uint32_t milliseconds, float angle);
    bool IsLanding() const { return m_bLanding != 0; }

    // The time of one turn; the step follows at once.
    void SetPeriod(uint32_t milliseconds);
    uint32_t GetPeriod() const { return m_nPeriod; }
    float GetAngle() const { return m_fCurrent; }
    float GetStepPerTick() const { return m_fStep; }

    static constexpr float kDegToRad = 0.017453292f;
    static constexpr float kTwoPi = 6.2831855f;
    static constexpr float kCurrentAngle = 10000.0f;

private:
    void ApplyRotation();
    void ChangeStep(uint32_t ticks);
    void TryTriggerStop();
    void TurnOnce();
    void LandOnce();
    float LandedAfter(uint32_t tick) const;

    float m_fStart, m_fEnd, m_fCurrent = 0.0f;
    uint32_t m_nPeriod;
    float m_fStep = 0.0f;
    uint8_t m_bBackForth;
    uint8_t m_bForward = 1;
    float m_fAxisX, m_fAxisY, m_fAxisZ;
    float m_fCentreX, m_fCentreY;
    float m_fBaseStep = 0.0f;
    uint32_t m_nSpinTicks = 0;
    uint32_t m_nStopTicks = 0;
    float m_fMinStep = 0.0f;
    float m_fMaxStep = 0.0f;
    float m_fAccel = 0.0f;
    float m_fStopAngle = 0.0f;
    uint8_t m_bStopArmed = 0;
    uint8_t m_bRotateTo = 0;
    uint8_t m_bLanding = 0;
    uint32_t m_nLandTicks = 0;
    uint32_t m_nLandDone = 0;
    float m_fLandFrom = 0.0f;
    float m_fLandDistance = 0.0f;
    float m_fLandSpeed = 0.0f;
    float m_fLandCoast = 0.0f;  // ticks at the landing's first step before it slows
};
