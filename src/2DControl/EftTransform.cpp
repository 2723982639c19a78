#include "2DControl/EftTransform.h"

#include "system/Sprite2D.h"

CEftTransform::CEftTransform(const TransformParam& param)
    : CUIEffect(param.target, param.startTime, param.repeat),
      m_nPeriod(param.period),
      m_nCreationInterval(param.interval) {
    m_path.startX = param.startX;
    m_path.startY = param.startY;
    m_path.endX = param.endX;
    m_path.endY = param.endY;
    m_path.backForth = param.backForth ? 1 : 0;
    m_path.SetTicksPerPass(EffectTicksPerPass(m_nPeriod, m_nCreationInterval));
    SetInterval(param.interval);
}

void CEftTransform::ApplyStart() {
    if (m_pTarget == nullptr) return;
    m_pTarget->m_fX = m_path.startX;
    m_pTarget->m_fY = m_path.startY;
}

void CEftTransform::Stop() {
    CUIEffect::Stop();
    ApplyStart();
}


// The move starts from wherever the target stands when it first steps.
void CEftTransform::FirstStep(uint32_t clock) {
    if (m_pTarget != nullptr) {
        m_path.startX = m_pTarget->m_fX;
        m_path.startY = m_pTarget->m_fY;
        m_path.SetTicksPerPass(EffectTicksPerPass(m_nPeriod, m_nCreationInterval));
    }
    m_nLastTick = clock;
    FireStart();
}

void CEftTransform::Tick() {
    if (m_pTarget != nullptr && m_path.Tick(m_pTarget->m_fX, m_pTarget->m_fY)) ++m_nCount;
}
