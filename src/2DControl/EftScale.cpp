#include "2DControl/EftScale.h"

#include "system/Sprite2D.h"

CEftScale::CEftScale(const ScaleParam& param)
    : CUIEffect(param.target, param.startTime, param.repeat),
      m_nPeriod(param.period),
      m_fCentreX(param.centreX),
      m_fCentreY(param.centreY) {
    m_path.startX = param.startX;
    m_path.startY = param.startY;
    m_path.endX = param.endX;
    m_path.endY = param.endY;
    m_path.backForth = param.backForth ? 1 : 0;
    SetInterval(param.interval);
}

void CEftScale::SetInterval(uint32_t milliseconds) {
    CUIEffect::SetInterval(milliseconds);
    m_path.SetTicksPerPass(EffectTicksPerPass(m_nPeriod, milliseconds));
}

void CEftScale::Stop() {
    CUIEffect::Stop();
    ApplyStart();
}


void CEftScale::OnFrameAfterStart() {
    if (m_pTarget == nullptr) return;
    m_pTarget->m_fScalePivotX = m_fCentreX;
    m_pTarget->m_fScalePivotY = m_fCentreY;
}

void CEftScale::ApplyStart() {
    if (m_pTarget == nullptr) return;
    m_pTarget->m_fScaleX = m_path.startX;
    m_pTarget->m_fScaleY = m_path.startY;
}

// The scale counts its passes itself; it has no turn event.
void CEftScale::Tick() {
    if (m_pTarget != nullptr && m_path.Tick(m_pTarget->m_fScaleX, m_pTarget->m_fScaleY)) ++m_nCount;
}
