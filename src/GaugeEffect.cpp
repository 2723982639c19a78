/*
 * Keeps one position on the gauge axis per value segment and slides a single effect along it.
 * SetValue turns a value into three target positions and times the move; Update interpolates them,
 * swaps the effect when the active segment's position leaves the axis, reads the displayed value
 * back from segment 0 and places the effect. The start and end set in the constructor are the
 * scale for all of this.
 */
#include "GaugeEffect.h"

#include <string>

#include "scene/3DEftTable.h"
#include "system/InstanceMgr.h"
#include "system/RuntimeLog.h"

namespace {

constexpr int32_t GAUGE_RENDER_MODE = 2;
constexpr int32_t GAUGE_ALWAYS_SHOWN = 2;  // the effect options do not hide a gauge

uint32_t GaugeNow() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    plat::ILocalTime* local = instances ? instances->GetLocalTime() : nullptr;
    return local ? local->GetTime() : 0;
}

// A position at `part` of the way from `low` (fraction 0) to `high` (fraction 1) of a segment;
// a segment without width is passed as soon as it is reached.
float GaugeFraction(int64_t value, int64_t low, int64_t high) {
    if (high == low) return value >= high ? 1.0f : 0.0f;
    return static_cast<float>(value - low) / static_cast<float>(high - low);
}

int32_t GaugeToInt(float value) {
    // Casting a float outside the int32 range is undefined, so it saturates; NaN fails both tests
    // and gives INT32_MIN.
    if (!(value > -2147483648.0f && value < 2147483648.0f)) return value > 0 ? INT32_MAX : INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

CGaugeEffect::CGaugeEffect(const int32_t effectIds[3], const int32_t rect[4], int32_t minimum, int32_t t1, int32_t t2,
                           int32_t maximum, float scale, uint8_t vertical)
    : m_bVertical(vertical),
      m_fScale(scale),
      m_nMinimum(minimum),
      m_nT1(t1),
      m_nT2(t2),
      m_nMaximum(maximum),
      m_nFrom(minimum),
      m_nDisplayed(minimum),
      m_nTarget(minimum) {
    for (int k = 0; k < 3; ++k) m_effectIds[k] = effectIds[k];
    for (int k = 0; k < 4; ++k) m_rect[k] = rect[k];
    const float width = static_cast<float>(rect[2] - rect[0]);
    const float height = static_cast<float>(rect[3] - rect[1]);
    const plat::D3DXVECTOR3 eye(0, 0, -1000), at(0, 0, 0), up(0, 1, 0);
    plat::D3DXMatrixLookAtLH(&m_matView, &eye, &at, &up);
    plat::D3DXMatrixPerspectiveLH(&m_matProj, width, height, 800, 1200);
    // The camera stands 1000 away and the near plane at 800, so at depth 0 the view spans 1.25
    // times the rectangle; half of that, 0.625, puts the start at its edge.
    if (m_bVertical) {
        m_fStart = height * -0.625f;
    } else {
        m_fStart = width * -0.625f;
        m_matProj._22 = -m_matProj._22;
    }
    m_fEnd = 0;

    StartSegmentEffect(0);
    Place(HIDDEN_POSITION);
    // Equal times make a move of zero length, so an Update before the first SetValue stays at the
    // start.
    m_nMoveStart = m_nMoveEnd = GaugeNow();
    m_nActive = 0;
    for (int k = 0; k < 3; ++k) m_fFrom[k] = m_fCurrent[k] = m_fTargetPos[k] = m_fStart;
}

CGaugeEffect::~CGaugeEffect() { ResetEffect(); }

void CGaugeEffect::StartSegmentEffect(int32_t segment) {
    const int32_t id = m_effectIds[segment];
    if (!Find3DEftFileName(id)) {
        LOG_ERROR("CGaugeEffect", ("gauge effect " + std::to_string(id) + " has no effect file").c_str());
        return;
    }
    m_effect.Play(id, GAUGE_ALWAYS_SHOWN, GAUGE_RENDER_MODE, 1, &m_matView, &m_matProj, nullptr);
    m_effect.SetViewport(m_rect);
}

void CGaugeEffect::Place(float position) {
    if (m_bVertical)
        m_effect.SetTransform(0, position, 0, -90, 90, 0, m_fScale, m_fScale, m_fScale);
    else
        m_effect.SetTransform(position, 0, 0, 0, 90, 0, m_fScale, m_fScale, m_fScale);
}

float CGaugeEffect::TargetPosition(int32_t segment, int32_t value) const {
    // The result is not clamped: with bounds 0, 100, 200, 300 and a start of -125, value 150 gives
    // 62.5, -62.5 and -187.5, and only segment 1 lies on the axis.
    const int64_t bounds[4] = {m_nMinimum, m_nT1, m_nT2, m_nMaximum};
    return m_fStart + (m_fEnd - m_fStart) * GaugeFraction(value, bounds[segment], bounds[segment + 1]);
}

void CGaugeEffect::SetValue(int32_t value) {
    if (value < m_nMinimum || value > m_nMaximum) return;
    m_nFrom = m_nDisplayed;
    m_nTarget = value;
    // A move begun during another goes on from the present positions, without a jump.
    for (int k = 0; k < 3; ++k) m_fFrom[k] = m_fCurrent[k];
    m_nMoveStart = GaugeNow();
    m_nMoveEnd = m_nMoveStart + m_nMoveDuration;
    for (int k = 0; k < 3; ++k) m_fTargetPos[k] = TargetPosition(k, value);
}

void CGaugeEffect::Update() {
    const uint32_t now = GaugeNow();
    const uint32_t duration = m_nMoveEnd - m_nMoveStart;
    // Unsigned differences stay right when the clock wraps past zero.
    const uint32_t elapsed = now - m_nMoveStart;
    if (elapsed < duration) {
        const float part = static_cast<float>(elapsed) / static_cast<float>(duration);
        for (int k = 0; k < 3; ++k) m_fCurrent[k] = m_fFrom[k] + (m_fTargetPos[k] - m_fFrom[k]) * part;
        const float p = m_fCurrent[m_nActive];
        if (p < m_fStart || p > m_fEnd) {
            m_effect.Stop();
            for (int k = 0; k < 3; ++k) {
                // The start is excluded and the end included, so a value equal to t1 belongs to
                // segment 0, not 1.
                if (m_fCurrent[k] > m_fStart && m_fCurrent[k] <= m_fEnd) {
                    m_nActive = k;
                    StartSegmentEffect(k);
                    break;
                }
            }
        }
    } else {
        for (int k = 0; k < 3; ++k) m_fCurrent[k] = m_fTargetPos[k];
    }
    // Segment 0's position is not clamped, so it follows the value over the whole range.
    if (m_fEnd != m_fStart) {
        const float span = static_cast<float>(int64_t{m_nT1} - m_nMinimum);
        // The cast truncates, so 0.1 keeps a rounding error from showing one less: over 0 to 100
        // with start -125, position -62.5 gives 50.08, hence 50.
        m_nDisplayed = GaugeToInt(static_cast<float>(m_nMinimum) +
                                  span * (m_fCurrent[0] + 0.1f - m_fStart) / (m_fEnd - m_fStart));
    } else {
        m_nDisplayed = m_nTarget;  // a gauge without length has no positions to read
    }
    Place(m_fCurrent[m_nActive]);
    // The move is worked out even while hidden, so a gauge shown later is already in place.
    if (!m_bShown) Place(HIDDEN_POSITION);
}

void CGaugeEffect::ResetEffect() { m_effect.Stop(); }
