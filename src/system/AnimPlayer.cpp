/*
 * Steps a play position through a motion and applies the resulting pose to the hierarchy. Play
 * sets the range, direction and fade; each Advance then moves m_fTime, folds it into the motion's
 * length with WrapTime and applies it. The flags in m_nFlags carry the state from one call to the
 * next.
 */
#include "system/AnimPlayer.h"

#include <cmath>

#include "system/HierarchyResource.h"
#include "system/MotionResource.h"

void CAnimPlayer::Play(CMotionResource* motion, bool blend, float start, float end,
                       const plat::D3DXMATRIX* reference) {
    if (!motion) return;
    m_nFlags |= ANIM_PLAYING | ANIM_RESTART;
    m_fStart = start;
    m_fEnd = end;
    m_pMotion = motion;
    if (start == 0 && end == 0) m_fEnd = motion->GetDuration();
    if (m_fStart > m_fEnd)
        m_nFlags |= ANIM_REVERSE;
    else
        m_nFlags &= ~ANIM_REVERSE;
    m_fTime = start;
    m_fWrappedTime = WrapTime(start);
    // The old pose must be captured before ResetPose below replaces it; the fade starts at full
    // weight.
    if (blend && m_pHierarchy->m_bPosed) {
        m_pHierarchy->SnapshotPose();
        m_nFlags |= ANIM_BLENDING;
        m_fBlendWeight = 1;
    }
    m_pHierarchy->ResetPose(reference);
}

void CAnimPlayer::Advance(float elapsedMs) {
    if (!m_pMotion) return;
    if (m_nFlags & ANIM_PLAYING) {
        // The first step after Play counts as zero time, so the start of the range is shown
        // however long the last frame took.
        if (m_nFlags & ANIM_RESTART) {
            m_nFlags &= ~ANIM_RESTART;
            elapsedMs = 0;
        }
        float step = elapsedMs * m_fSpeed;
        bool passed;
        if (m_nFlags & ANIM_REVERSE) {
            m_fTime -= step;
            passed = m_fTime < m_fEnd;
        } else {
            m_fTime += step;
            passed = m_fTime > m_fEnd;
        }
        if (passed) {
            if (m_bLoop) {
                // The overshoot is dropped: in a range of 0 to 30, a step from 29.5 to 30.7
                // continues at 0, not 0.7.
                m_fTime = m_fStart;
            } else {
                m_fTime = m_fEnd;
                m_nFlags &= ~ANIM_PLAYING;
            }
        }
        m_fWrappedTime = WrapTime(m_fTime);
        if (m_nFlags & ANIM_BLENDING) {
            // The fade runs on plain elapsed time, so m_fSpeed does not change its length.
            m_fBlendWeight -= elapsedMs * m_pMotion->m_fBlendFadeRate;
            if (m_fBlendWeight < 0) {
                m_fBlendWeight = 0;
                m_nFlags &= ~ANIM_BLENDING;
            }
        }
    }
    m_pMotion->Apply(m_fWrappedTime, m_fBlendWeight, m_pHierarchy, m_bMirror);
}

float CAnimPlayer::WrapTime(float time) const {
    if (!m_pMotion) return 0;
    float duration = m_pMotion->GetDuration();
    if (duration == 0) return 0;
    // A negative or tiny duration from a damaged file must not keep the loop running forever.
    if (!(duration > 0)) return time;
    // Beyond 1024 durations fmod replaces the subtraction loop. Both give a result above 0 and up
    // to the duration: with 30, a time of 75 becomes 15 and 60 becomes 30, not 0.
    if (time > duration * 1024.0f) {
        float rest = std::fmod(time, duration);
        return rest > 0 ? rest : duration;
    }
    while (time > duration) time -= duration;
    return time;
}
