// A timed effect of the interface: it changes one property of its target sprite tick by tick on
// the sprite's own clock. The sprite owns its effects: it steps them every frame and deletes
// them when they ask for removal or when it goes.
#pragma once

#include <cstdint>
#include <string>

#include "2DControl/Delegate.h"

class CSprite2D;

class CUIEffect {
public:
    // Start, finish and turn events, each fired with the effect itself.
    using Listeners = Ctl2D::CListenerVector<CUIEffect*>;

    virtual ~CUIEffect();
    CUIEffect(const CUIEffect&) = delete;
    CUIEffect& operator=(const CUIEffect&) = delete;

    virtual void Step() = 0;
    virtual uint8_t GetRemoveFlag() const { return m_bRemove; }
    virtual void SetPaused(uint8_t paused) { m_bPaused = paused; }
    virtual uint8_t IsPaused() const { return m_bPaused; }
    virtual const char* GetTypeName() const = 0;
    virtual void SetName(const std::string& name) { m_strName = name; }
    virtual void SetRepeat(const int32_t& limit) { m_nRepeat = limit; }
    virtual const std::string& GetName() const { return m_strName; }
    // Back to the beginning without deleting: count 0, not running.
    virtual void Stop();
    // From the beginning again: the next step is a first step.
    void Restart() {
        Stop();
        SetPaused(0);
        ClearLastTick();
        SetRunning(true);
    }
    virtual void SetInterval(uint32_t milliseconds) { m_nInterval = milliseconds; }

    // What the sprite calls each frame.
    void FrameStep() { Step(); }
    uint8_t IsFinished() const { return GetRemoveFlag(); }

    Listeners& StartListeners() { return m_startListeners; }
    Listeners& FinishListeners() { return m_finishListeners; }
    Listeners& TurnListeners() { return m_turnListeners; }

    CSprite2D* GetTarget() const { return m_pTarget; }
    bool IsRunning() const { return m_bRunning != 0; }
    void SetRunning(bool running) { m_bRunning = running ? 1 : 0; }
    // Zero makes the next step a first step (start value applied, start list fired).
    void ClearLastTick() { m_nLastTick = 0; }
    uint32_t GetInterval() const { return m_nInterval; }
    int32_t GetRepeat() const { return m_nRepeat; }
    int32_t GetCount() const { return m_nCount; }
    uint32_t GetStartTime() const { return m_nStartTime; }

protected:
    // Adds the effect to the target's list; the target owns it from then on.
    CUIEffect(CSprite2D* target, uint32_t startTime, int32_t repeat);

    // The target's clock in milliseconds.
    uint32_t TargetClock() const;
    bool LimitReached() const { return m_nRepeat != -1 && m_nCount >= m_nRepeat; }
    void FireStart() { m_startListeners.Fire(this); }
    void FireFinish() { m_finishListeners.Fire(this); }
    void FireTurn() { m_turnListeners.Fire(this); }

    // The start operation of the interpolating kinds: start value applied, stopped, then set
    // running from a first step.
    void StartTimed();
    // The shared timing of the fade, scale, move and frame animation.
    void StepTimed();
    // The interval the ticks are counted with.
    virtual uint32_t TickInterval() const { return m_nInterval; }
    // Whether a finish at the start of the frame ends the frame's work.
    virtual bool FinishEndsFrame() const { return false; }
    // Every frame at or after the start time, before the first step or the ticks.
    virtual void OnFrameAfterStart() {}
    virtual void FirstStep(uint32_t clock);
    virtual void ApplyStart() {}
    virtual void Tick() {}
    // The ticks of this frame stopped at the repeat limit; the finish list fires next.
    virtual void OnLimitInTicks() {}

    uint8_t m_bRunning = 0;
    CSprite2D* m_pTarget;
    uint32_t m_nInterval = 0;
    uint32_t m_nLastTick = 0;
    int32_t m_nRepeat;
    int32_t m_nCount = 0;
    uint32_t m_nStartTime;
    uint8_t m_bRemove = 0;
    uint8_t m_bPaused = 0;
    std::string m_strName;

private:
    void PauseOnFinish(CUIEffect*) { SetPaused(1); }
    void CountPass(CUIEffect*) { ++m_nCount; }

    Listeners m_startListeners;
    Listeners m_finishListeners;
    Listeners m_turnListeners;
};

// Ticks per pass for an interpolating effect: 0 when the interval is 0 (no ticks are taken
// then); a period shorter than the interval is one tick, so the step stays finite.
uint32_t EffectTicksPerPass(uint32_t period, uint32_t interval);

// True when v lies at or beyond either end of the range between a and b.
inline bool EffectAtBound(float v, float a, float b) {
    float lo = a < b ? a : b;
    float hi = a < b ? b : a;
    return v >= hi || v <= lo;
}

// Two values moved together from a start pair to an end pair (the scale's factors, the move's
// position), forward and, with back-and-forth, back again.
struct EffectPairPath {
    float startX = 0.0f, startY = 0.0f;
    float endX = 0.0f, endY = 0.0f;
    float stepX = 0.0f, stepY = 0.0f;
    uint8_t backForth = 0;
    uint8_t forward = 1;

    EffectPairPath() = default;
    EffectPairPath(float sx, float sy, float ex, float ey, bool backAndForth)
        : startX(sx), startY(sy), endX(ex), endY(ey), backForth(backAndForth ? 1 : 0) {}
    // Steps for a pass of `ticks` ticks (0: no steps); twice as large without back-and-forth.
    void SetTicksPerPass(uint32_t ticks);
    // One tick on (x, y); true when a pass has been completed.
    bool Tick(float& x, float& y);
};
