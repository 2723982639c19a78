/*
 * Moves the target sprite's alpha by a fixed step per tick, working directly on the sprite's own
 * field, so the fade keeps no separate copy. The step follows from the period and interval, and
 * both ends are snapped to exact values.
 */
#include "2DControl/EftAlphaBlend.h"

#include "system/Sprite2D.h"

CEftAlphaBlend::CEftAlphaBlend(const AlphaBlendParam& param)
    : CUIEffect(param.target, param.startTime, param.repeat),
      m_fStart(param.startAlpha),
      m_fEnd(param.endAlpha),
      m_nPeriod(param.period),
      m_bBackForth(param.backForth ? 1 : 0) {
    SetInterval(param.interval);
}

void CEftAlphaBlend::SetInterval(uint32_t milliseconds) {
    CUIEffect::SetInterval(milliseconds);
    uint32_t ticks = EffectTicksPerPass(m_nPeriod, milliseconds);
    m_fStep = ticks == 0 ? 0.0f : (m_fEnd - m_fStart) / static_cast<float>(ticks);
    // A 0 to 1 fade over 20 ticks steps by 0.05 back-and-forth, but by 0.1 one-way.
    if (!m_bBackForth) m_fStep *= 2.0f;
}

void CEftAlphaBlend::Stop() {
    CUIEffect::Stop();
    ApplyStart();
}


void CEftAlphaBlend::ApplyStart() {
    if (m_pTarget != nullptr) m_pTarget->m_fA = m_fStart;
}

void CEftAlphaBlend::Tick() {
    if (m_pTarget == nullptr) return;
    float& alpha = m_pTarget->m_fA;
    if (m_bForward) {
        // Exact comparison works because reaching the bound assigns m_fEnd itself; the end value
        // thus shows for one tick before the jump to the start.
        if (alpha == m_fEnd) {
            alpha = m_fStart;
            return;
        }
        alpha += m_fStep;
        if (EffectAtBound(alpha, m_fStart, m_fEnd)) {
            alpha = m_fEnd;
            if (m_bBackForth)
                m_bForward = 0;
            else
                FireTurn();
        }
    } else {
        alpha -= m_fStep;
        if (EffectAtBound(alpha, m_fStart, m_fEnd)) {
            alpha = m_fStart;
            m_bForward = 1;
            FireTurn();
        }
    }
}
