#include "2DControl/EftCircumgyrate.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/d3dx/D3DX.h"
#include "system/Sprite2D.h"

namespace {

float WrapTurn(float angle) {
    float wrapped = std::fmod(angle, CEftCircumgyrate::kTwoPi);
    return wrapped < 0.0f ? wrapped + CEftCircumgyrate::kTwoPi : wrapped;
}

}  // namespace

CEftCircumgyrate::CEftCircumgyrate(const CircumgyrateParam& param)
    : CUIEffect(param.target, param.startTime, param.repeat),
      m_fStart(param.startAngle * kDegToRad),
      m_fEnd(param.endAngle * kDegToRad),
      m_nPeriod(param.period),
      m_bBackForth(param.backForth ? 1 : 0),
      m_fAxisX(param.axisX),
      m_fAxisY(param.axisY),
      m_fAxisZ(param.axisZ),
      m_fCentreX(param.centreX),
      m_fCentreY(param.centreY) {
    SetInterval(param.interval);
}

// Unlike the fade, scale and move, the step is doubled WITH back-and-forth.
void CEftCircumgyrate::SetInterval(uint32_t milliseconds) {
    CUIEffect::SetInterval(milliseconds);
    uint32_t ticks = EffectTicksPerPass(m_nPeriod, milliseconds);
    m_fStep = ticks == 0 ? 0.0f : (m_fEnd - m_fStart) / static_cast<float>(ticks);
    if (m_bBackForth) m_fStep *= 2.0f;
    m_fBaseStep = m_fMaxStep = m_fStep;
    m_fAccel = 0.0f;
}

void CEftCircumgyrate::ApplyRotation() {
    if (m_pTarget == nullptr) return;
    plat::D3DXVECTOR3 axis(m_fAxisX, m_fAxisY, m_fAxisZ);
    plat::D3DXQuaternionRotationAxis(&m_pTarget->m_qRotation, &axis, m_fCurrent);
}

void CEftCircumgyrate::SetPeriod(uint32_t milliseconds) {
    m_nPeriod = milliseconds;
    SetInterval(m_nInterval);
}

void CEftCircumgyrate::Start() {
    m_bLanding = 0;
    m_bRunning = 1;
    m_nLastTick = plat::timeGetTime();
    m_fCurrent = m_fStart;
    ApplyRotation();
    m_bPaused = 0;
    FireStart();
}

void CEftCircumgyrate::RotateTo(float endDegrees, float, float startRadians, int32_t repeat) {
    m_bRotateTo = 1;
    m_fEnd = endDegrees * kDegToRad;
    m_fStart = startRadians == kCurrentAngle ? m_fCurrent : startRadians;
    m_nPeriod = 20;
    // A turn shorter than one tick takes one tick.
    uint32_t ticks = EffectTicksPerPass(m_nPeriod, m_nInterval);
    m_fStep = ticks == 0 ? 0.0f : (m_fEnd - m_fStart) / static_cast<float>(ticks);
    m_fAccel = 0.0f;
    m_bBackForth = 0;
    m_bForward = 1;
    m_nRepeat = repeat;
    m_nCount = 0;
    m_bRunning = 1;
    m_fBaseStep = m_fMaxStep = m_fStep;
    m_nLastTick = plat::timeGetTime();
    m_fCurrent = m_fStart;
    ApplyRotation();
    m_bPaused = 0;
    FireStart();
}

void CEftCircumgyrate::SetSpin(uint32_t ticks, float startStep) {
    m_nSpinTicks = ticks;
    m_fStep = m_fBaseStep = startStep;
    if (ticks == 0) {
        m_fStep = m_fMaxStep;
        m_fAccel = 0.0f;
        return;
    }
    m_fAccel = (m_fMaxStep - startStep) / static_cast<float>(ticks);
}

void CEftCircumgyrate::StopAtAngle(uint32_t ticks, float angle) {
    m_nStopTicks = ticks;
    m_fMinStep = 0.0f;
    m_fStopAngle = angle;
    m_bStopArmed = 1;
}

void CEftCircumgyrate::StopAt(uint32_t milliseconds, float angle) {
    const uint32_t ticks = m_nInterval != 0 && milliseconds / m_nInterval > 0 ? milliseconds / m_nInterval : 1;
    const float n = static_cast<float>(ticks);
    const float ahead = WrapTurn(WrapTurn(angle) - WrapTurn(m_fCurrent));
    // The farthest landing, whole turns added, that the present step covers in the time: turning
    // on at the step and then slowing evenly to rest covers between step x n / 2 and step x n.
    const float reach = m_fStep * n;
    const float turns = reach > ahead ? std::floor((reach - ahead) / kTwoPi) : 0.0f;
    m_fLandDistance = ahead + turns * kTwoPi;
    if (m_fStep > 0.0f && m_fLandDistance >= reach / 2.0f && m_fLandDistance <= reach) {
        m_fLandSpeed = m_fStep;
        m_fLandCoast = 2.0f * m_fLandDistance / m_fStep - n;
    } else {
        // Too short a landing for the present step slows down at once; a wheel too slow for it
        // speeds up: both then slow evenly to rest.
        m_fLandSpeed = 2.0f * m_fLandDistance / n;
        m_fLandCoast = 0.0f;
    }
    m_fLandFrom = m_fCurrent;
    m_nLandTicks = ticks;
    m_nLandDone = 0;
    m_bLanding = 1;
    m_bStopArmed = 0;
    m_fAccel = 0.0f;
}

float CEftCircumgyrate::LandedAfter(uint32_t tick) const {
    const float k = static_cast<float>(tick);
    if (k <= m_fLandCoast) return m_fLandSpeed * k;
    const float slowing = static_cast<float>(m_nLandTicks) - m_fLandCoast;
    const float j = k - m_fLandCoast;
    return m_fLandSpeed * (m_fLandCoast + j - j * j / (2.0f * slowing));
}

// Each tick of a landing stands where the landing's course puts it; the last exactly on the stop
// angle, the step falling to nothing there.
void CEftCircumgyrate::LandOnce() {
    ++m_nLandDone;
    const float before = LandedAfter(m_nLandDone - 1);
    const float after = m_nLandDone >= m_nLandTicks ? m_fLandDistance : LandedAfter(m_nLandDone);
    m_fCurrent = WrapTurn(m_fLandFrom + after);
    m_fStep = after - before;
    if (m_nLandDone >= m_nLandTicks) {
        m_fStep = 0.0f;
        m_bLanding = 0;
    }
    ApplyRotation();
}

// Decelerating at a = -step / d for d ticks covers about d a a + ... ; the stop is triggered on the
// frame where that lands within 0.1 radian of the stop angle.
void CEftCircumgyrate::TryTriggerStop() {
    if (!m_bStopArmed) return;
    float d = static_cast<float>(m_nStopTicks == 0 ? 1 : m_nStopTicks);
    float a = -(m_fStep / d);
    float offset = WrapTurn(d * a * a + m_fCurrent - m_fStopAngle);
    if (offset < 0.1f || offset >= 6.1831856f) {
        m_fAccel = a;
        m_bStopArmed = 0;
    }
}

void CEftCircumgyrate::ChangeStep(uint32_t ticks) {
    if (m_fAccel > 0.0f) {
        if (m_fStep < m_fMaxStep) {
            m_fStep += static_cast<float>(ticks) * m_fAccel;
        } else {
            m_fStep = m_fMaxStep;
            m_fAccel = 0.0f;
        }
    } else if (m_fAccel < 0.0f) {
        if (m_fStep > m_fMinStep) {
            m_fStep -= static_cast<float>(ticks) * -m_fAccel;
        } else {
            m_fStep = m_fMinStep;
            m_fAccel = 0.0f;
        }
    }
}

void CEftCircumgyrate::TurnOnce() {
    float lo = m_fStart < m_fEnd ? m_fStart : m_fEnd;
    float hi = m_fStart < m_fEnd ? m_fEnd : m_fStart;
    if (m_bForward) {
        m_fCurrent += m_fStep;
        if (m_fCurrent >= hi || m_fCurrent <= lo) {
            if (m_bBackForth)
                m_bForward = 0;
            else
                ++m_nCount;
        }
        if (m_fCurrent >= kTwoPi) m_fCurrent = std::fmod(m_fCurrent, kTwoPi);
        ApplyRotation();
    } else {
        m_fCurrent -= m_fStep;
        ApplyRotation();
        if (m_fCurrent > hi || m_fCurrent < lo) {
            m_bForward = 1;
            ++m_nCount;
        }
    }
}

void CEftCircumgyrate::Step() {
    if (!m_bRunning) return;
    TryTriggerStop();
    if (m_bRotateTo && LimitReached()) return;
    const uint32_t now = plat::timeGetTime();
    const uint32_t due = m_nInterval != 0 ? (now - m_nLastTick) / m_nInterval : 0;
    ChangeStep(due);
    if (LimitReached()) FireFinish();
    if (m_pTarget != nullptr) {
        m_pTarget->m_fRotPivotX = m_fCentreX;
        m_pTarget->m_fRotPivotY = m_fCentreY;
    }
    if (TargetClock() < m_nStartTime || due == 0) return;
    if (m_bLanding) {
        // Whole ticks only, the rest of the time kept: the landing takes its time on any frame rate.
        for (uint32_t i = 0; i < due && m_bLanding; ++i) LandOnce();
        m_nLastTick += due * m_nInterval;
        return;
    }
    const bool limitBefore = LimitReached();
    for (uint32_t i = 0; i < due && !LimitReached(); ++i) {
        TurnOnce();
        m_nLastTick = plat::timeGetTime();
    }
    if (!limitBefore && LimitReached()) FireFinish();
}
