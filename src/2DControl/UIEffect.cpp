/*
 * Runs the timing shared by the interpolating effects: StepTimed turns the target's age into whole
 * ticks and calls the virtual hooks that each kind overrides. A zero m_nLastTick means a first
 * step is due, and m_nCount measured against m_nRepeat decides the end. EffectPairPath does the
 * arithmetic and reports a completed pass, which its owner counts.
 */
#include "2DControl/UIEffect.h"

#include "2DControl/CtlHost.h"
#include "system/Sprite2D.h"

using Ctl2D::MakeDelegate;

CUIEffect::CUIEffect(CSprite2D* target, uint32_t startTime, int32_t repeat)
    : m_pTarget(target), m_nRepeat(repeat), m_nStartTime(startTime) {
    if (m_pTarget != nullptr) m_pTarget->AddEffect(this);
    m_finishListeners.PushBack(MakeDelegate(this, &CUIEffect::PauseOnFinish));
    // Passes announced by the turn event are counted here, so a kind that raises m_nCount in its
    // own Tick must not fire that event as well.
    m_turnListeners.PushBack(MakeDelegate(this, &CUIEffect::CountPass));
}

CUIEffect::~CUIEffect() {
    if (Ctl2D::ICtlHost* host = Ctl2D::GetCtlHost()) host->OnEffectDeleted(this);
    Ctl2D::FreeListenerVector(m_startListeners);
    Ctl2D::FreeListenerVector(m_finishListeners);
    Ctl2D::FreeListenerVector(m_turnListeners);
}

void CUIEffect::Stop() {
    m_nCount = 0;
    m_bRunning = 0;
}

uint32_t CUIEffect::TargetClock() const {
    return m_pTarget != nullptr ? static_cast<uint32_t>(m_pTarget->m_nAge) : 0;
}

void CUIEffect::StartTimed() {
    ApplyStart();
    // Stop clears m_bRunning, so it has to come before the flag is set.
    Stop();
    m_bRunning = 1;
    m_nLastTick = 0;
    m_bPaused = 0;
}

void CUIEffect::FirstStep(uint32_t clock) {
    ApplyStart();
    m_nLastTick = clock;
    FireStart();
}

void CUIEffect::StepTimed() {
    if (!m_bRunning) return;
    const uint32_t clock = TargetClock();
    const uint32_t interval = TickInterval();
    // With an interval of 50, 130 ms since the last tick give 2 ticks. The last tick then becomes
    // the present clock, so the other 30 ms are not carried over.
    const uint32_t due = interval != 0 ? (clock - m_nLastTick) / interval : 0;
    // Handlers hear of the finish once per frame, even when the ticks find the limit again.
    const bool finishedBefore = LimitReached();
    if (finishedBefore) {
        FireFinish();
        if (FinishEndsFrame()) return;
    }
    if (clock < m_nStartTime) return;
    OnFrameAfterStart();
    if (m_nLastTick == 0) {
        FirstStep(clock);
        return;
    }
    for (uint32_t i = 0; i < due; ++i) {
        // Tested before each tick, so a value that has ended its last pass rests there instead of
        // jumping back to the start.
        if (LimitReached()) {
            OnLimitInTicks();
            if (!finishedBefore) FireFinish();
            break;
        }
        Tick();
        m_nLastTick = clock;
    }
}

uint32_t EffectTicksPerPass(uint32_t period, uint32_t interval) {
    if (interval == 0) return 0;
    uint32_t ticks = period / interval;
    return ticks == 0 ? 1 : ticks;
}

void EffectPairPath::SetTicksPerPass(uint32_t ticks) {
    // From 0 to 100 with 20 ticks, the step is 5 with back-and-forth, 20 ticks each way, and 10
    // without, 10 ticks in all.
    float factor = backForth ? 1.0f : 2.0f;
    stepX = ticks == 0 ? 0.0f : (endX - startX) / static_cast<float>(ticks) * factor;
    stepY = ticks == 0 ? 0.0f : (endY - startY) / static_cast<float>(ticks) * factor;
}

bool EffectPairPath::Tick(float& x, float& y) {
    if (forward) {
        // The jump back to the start takes a tick of its own before the next pass moves.
        if (!backForth && x == endX && y == endY) {
            x = startX;
            y = startY;
            // A path without length (a move that keeps its target in place) is a whole pass each
            // tick; otherwise it would never end and its owner would wait for it forever.
            return startX == endX && startY == endY;
        }
        x += stepX;
        y += stepY;
        // Both values must have arrived. One whose start equals its end counts as arrived at once,
        // so it never holds up the other; an overshoot is cut to the exact end below.
        if (!EffectAtBound(x, startX, endX) || !EffectAtBound(y, startY, endY)) return false;
        x = endX;
        y = endY;
        if (!backForth) return true;
        forward = 0;
        return false;
    }
    x -= stepX;
    y -= stepY;
    if (!EffectAtBound(x, startX, endX) || !EffectAtBound(y, startY, endY)) return false;
    x = startX;
    y = startY;
    forward = 1;
    return true;
}
