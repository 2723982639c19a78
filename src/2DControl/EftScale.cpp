/*
 * Moves a sprite's two scale factors along an EffectPairPath, one step per tick of StepTimed, and
 * rewrites the pivot on each running frame from the start time on.
 */
#include "2DControl/EftScale.h"

#include "system/Sprite2D.h"

CEftScale::CEftScale(const ScaleParam& param)
    : CUIEffect(param.target, param.startTime, param.repeat),
      m_path(param.startX, param.startY, param.endX, param.endY, param.backForth),
      m_nPeriod(param.period),
      m_fCentreX(param.centreX),
      m_fCentreY(param.centreY) {
    // Runs in the body because it lands in this class's own SetInterval, which needs m_nPeriod and
    // m_path already set.
    SetInterval(param.interval);
}

void CEftScale::SetInterval(uint32_t milliseconds) {
    CUIEffect::SetInterval(milliseconds);
    m_path.SetTicksPerPass(EffectTicksPerPass(m_nPeriod, milliseconds));
}

void CEftScale::Stop() {
    CUIEffect::Stop();
    // Stopping also puts the start factors back, so a stopped sprite doesn't keep a half-way size.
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
