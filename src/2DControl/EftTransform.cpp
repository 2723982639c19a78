/*
 * Moves a sprite's position along an EffectPairPath under StepTimed, taking the start pair afresh
 * from the target at each first step.
 */
#include "2DControl/EftTransform.h"

#include "system/Sprite2D.h"

CEftTransform::CEftTransform(const TransformParam& param)
    : CUIEffect(param.target, param.startTime, param.repeat),
      m_path(param.startX, param.startY, param.endX, param.endY, param.backForth),
      m_nPeriod(param.period),
      m_nCreationInterval(param.interval) {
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
    // After a first step the start pair is the place the target stood at then, so this undoes the
    // move.
    ApplyStart();
}


// The move starts from wherever the target stands when it first steps.
void CEftTransform::FirstStep(uint32_t clock) {
    if (m_pTarget != nullptr) {
        m_path.startX = m_pTarget->m_fX;
        m_path.startY = m_pTarget->m_fY;
        // A new start changes the distance, so the step must follow: with 20 ticks and no way
        // back, going to 100 takes 10 a tick from 0 but 5 a tick from 50.
        m_path.SetTicksPerPass(EffectTicksPerPass(m_nPeriod, m_nCreationInterval));
    }
    m_nLastTick = clock;
    FireStart();
}

void CEftTransform::Tick() {
    if (m_pTarget != nullptr && m_path.Tick(m_pTarget->m_fX, m_pTarget->m_fY)) ++m_nCount;
}
