/*
 * Builds an effect element from its template and takes it through its life one step at a time.
 * Init draws the random variations and builds the vertices; InheritFromParent then adds what a
 * child takes from its parent. Step counts down the delays and the life, reads the curves for
 * speed, colour and scale, moves the element, builds its world matrix and may spawn children
 * through the manager. Position, velocity and rotation add up from step to step, so the order of
 * work inside Step matters. Drawing uses the matrix, colours and frame left here.
 */
#include "scene/3DEftElement.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "GlobalRandom.h"
#include "scene/3DEftMath.h"
#include "scene/3DEftMgr.h"

namespace {

constexpr int EFT_KIND_NONE = 0, EFT_KIND_FULL = 1, EFT_KIND_TWO_POINT = 2, EFT_KIND_SIMPLE = 3;

// A life of -2147483648 made positive no longer fits 32 bits. It is held at the largest value
// instead of wrapping to a negative one.
int32_t ClampEftLife(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Keeps the low 8 bits, so a value outside 0 to 255 wraps and is not held at the end: 256 becomes
// 0.
uint32_t EftColourByte(float value) { return static_cast<uint32_t>(eftmath::Truncate(value)) & 0xFF; }

plat::D3DXVECTOR3 TranslationOfMatrix(const plat::D3DXMATRIX& m) { return {m._41, m._42, m._43}; }

const plat::D3DXVECTOR3 EFT_EMITTER_AXIS(0, 0, 1);

}  // namespace

// The element m_pParent points to may have been given to another use since. Its serial then
// differs from the one noted here and the parent counts as gone. A parent with the right serial
// may still have no life left; StepWorld tests that itself.
C3DEftElement* C3DEftElement::LiveParent() const {
    if (!m_pParent || m_pParent->m_nSerial != m_nParentSerial) return nullptr;
    return m_pParent;
}

// The template overwrites the whole element, so the list links and the serial, which belong to
// this slot, are saved first and put back. Parent and start delay are cleared, so a caller that
// wants them has to set them after Init.
void C3DEftElement::Init(const C3DEftElement& tmpl, C3DEftRecord* record) {
    C3DEftElement* prev = m_pPrev;
    C3DEftElement* next = m_pNext;
    const uint32_t serial = m_nSerial;
    std::vector<C3DEftVertex> vertices = std::move(m_vertices);
    *this = tmpl;
    m_pPrev = prev;
    m_pNext = next;
    m_nSerial = serial;
    m_pRecord = record;
    m_pParent = nullptr;
    m_nParentSerial = 0;
    m_nDelay = 0;
    m_bStepped = 0;
    m_vScale = plat::D3DXVECTOR3(1, 1, 1);
    m_vTurbLast = plat::D3DXVECTOR3(0, 0, 0);

    m_vertices = std::move(vertices);
    // Clearing keeps the buffer the slot already had, so a reused element needs no new allocation
    // if its shape fits.
    m_vertices.clear();
    if (m_nFlags & (EFT_FULL_CURVE | EFT_TWO_POINT | EFT_SIMPLE)) {
        if (m_nFlags & EFT_RING) {
            if (m_nRingSegments < 3) m_nRingSegments = 3;
            const int32_t n = m_nRingSegments;
            const float h = m_fRingHeight / 2;
            // Turns the corner (r, r) by the angle, so the true distance from the axis is r times
            // the square root of 2: for r = 1 at 0 degrees the point is (1, 1), about 1.41 away.
            auto point = [](float r, float degrees, float y) {
                const float a = degrees * eftmath::DEG_TO_RAD;
                return C3DEftVertex{r * (std::cos(a) - std::sin(a)), y, r * (std::sin(a) + std::cos(a)), 0xFFFFFFFF, 0, 0, 0};
            };
            m_vertices.reserve(static_cast<size_t>(n) * 4);
            for (int32_t i = 0; i < n; ++i) {
                const float a = static_cast<float>(i) * 360.0f / static_cast<float>(n);
                const float b = static_cast<float>(i + 1) * 360.0f / static_cast<float>(n);
                m_vertices.push_back(point(m_fRingBottom, a, -h));
                m_vertices.push_back(point(m_fRingBottom, b, -h));
                m_vertices.push_back(point(m_fRingTop, b, h));
                m_vertices.push_back(point(m_fRingTop, a, h));
            }
        } else {
            m_vertices = {{-0.5f, -0.5f, 0, 0, 0, 0, 0},
                          {0.5f, -0.5f, 0, 0, 0, 0, 0},
                          {0.5f, 0.5f, 0, 0, 0, 0, 0},
                          {-0.5f, 0.5f, 0, 0, 0, 0, 0}};
        }
    }
    plat::D3DXMatrixIdentity(&m_matWorld);

    int64_t life = m_nLife;
    // A negative life means looping. The extra step makes up for Step restarting at 1 and not at
    // 0: -30 becomes 31, and 30 steps bring it to 1, so a round lasts 30 steps.
    if (life < 0) {
        life = -life + 1;
        m_nFlags |= EFT_LOOPING;
    }
    if (m_nLifeVariation != 0) {
        int64_t variation = m_nLifeVariation;
        if (variation >= life) variation = life - 1;
        // A life of one step leaves no room to vary it.
        if (variation > 0) {
            const uint32_t v = static_cast<uint32_t>(variation);
            // The difference of two draws favours small changes: life 10 with variation 3 gives 8
            // to 12. Separate statements fix the order of the draws. With the variation held below
            // the life, the result can't fall to 0.
            const uint32_t r1 = GlobalRandom();
            const uint32_t r2 = GlobalRandom();
            variation = static_cast<int64_t>(r2 % v) - static_cast<int64_t>(r1 % v);
            life += variation;
        }
        m_nLifeVariation = ClampEftLife(variation);
    }
    m_nLife = m_nTotalLife = ClampEftLife(life);
    // Picks a wait from 0 to one less than the template's value.
    if (m_nExtraDelay != 0) m_nExtraDelay = static_cast<int32_t>(GlobalRandom() % static_cast<uint32_t>(m_nExtraDelay));

    // From here on the field holds the factor drawn for this element, no longer the spread.
    m_fSpeedSpread = eftmath::RandomFactor(m_fSpeedSpread);
    float* rotation[3] = {&m_vRotation.x, &m_vRotation.y, &m_vRotation.z};
    const float spreads[3] = {m_vRotationSpread.x, m_vRotationSpread.y, m_vRotationSpread.z};
    for (int k = 0; k < 3; ++k)
        if (spreads[k] != 0) *rotation[k] += spreads[k] * eftmath::RandomTriangular() * eftmath::DEG_TO_RAD;

    const float fx = eftmath::RandomFactor(m_vSizeSpread.x);
    // A negative spread for y or z means that the axis takes x's factor, so the proportions are
    // kept.
    const float fy = m_vSizeSpread.y >= 0 ? eftmath::RandomFactor(m_vSizeSpread.y) : fx;
    const float fz = m_vSizeSpread.z >= 0 ? eftmath::RandomFactor(m_vSizeSpread.z) : fx;
    m_vSize.x *= fx;
    m_vSize.y *= fy;
    m_vSize.z *= fz;
    m_vSizeSpread = plat::D3DXVECTOR3(fx, fy, fz);

    // The template's ranges are noted before the drawn angles replace them, because Restart draws
    // from the ranges again.
    m_nSpreadRangeA = m_nSpreadA;
    m_nSpreadRangeB = m_nSpreadB;
    m_nSpreadA = eftmath::RandomSpread(m_nSpreadA);
    m_nSpreadB = eftmath::RandomSpread(m_nSpreadB);
    eftmath::TurnVector(m_vVelocity, static_cast<float>(m_nSpreadA), static_cast<float>(m_nSpreadB), 0);
    if (m_fEmitterMax != 0)
        m_vPosition = m_vPosition + eftmath::RandomPointInShape(EFT_EMITTER_AXIS, m_vEmitterRanges, m_fEmitterMin, m_fEmitterMax);
    if (m_nHoming != 0 && m_nAttach != 0 && m_pRecord) m_vPosition = m_vPosition + TranslationOfMatrix(m_pRecord->m_matWorld);
}

void C3DEftElement::InheritFromParent(bool inheritPosition, bool inheritVelocity, const plat::D3DXVECTOR3& parentPosition,
                                      const plat::D3DXVECTOR3& parentVelocity, bool rotateByParent,
                                      const plat::D3DXMATRIX& parentOrientation) {
    if (inheritPosition) {
        m_vPosition = m_vPosition + parentPosition;
        if (m_fEmitterMax != 0)
            m_vPosition = m_vPosition + eftmath::RandomPointInShape(EFT_EMITTER_AXIS, m_vEmitterRanges, m_fEmitterMin, m_fEmitterMax);
    }
    // The parent's velocity is added first, so the fixed turn and the spread turn the sum and not
    // just the child's own share.
    if (inheritVelocity) {
        m_vVelocity = m_vVelocity + parentVelocity;
        eftmath::TurnVector(m_vVelocity, m_vFixedTurn.x, m_vFixedTurn.y, m_vFixedTurn.z);
        eftmath::TurnVector(m_vVelocity, static_cast<float>(m_nSpreadA), static_cast<float>(m_nSpreadB), 0);
    }
    // Comes last so that the complete velocity is turned into the parent's orientation. A normal
    // transform ignores translation.
    if (rotateByParent) plat::D3DXVec3TransformNormal(&m_vVelocity, &m_vVelocity, &parentOrientation);
}

// Returns 1 when the element only waited or has no life left, and 0 when it took a step. The start
// delay runs out before the extra delay begins, and life is not used up during either.
int32_t C3DEftElement::Step(plat::CD3DDevice*) {
    if (m_nDelay != 0) {
        --m_nDelay;
        return 1;
    }
    if (m_nExtraDelay != 0) {
        --m_nExtraDelay;
        return 1;
    }
    if (m_nLife == 0) return 1;
    --m_nLife;
    m_bStepped = 1;
    const int64_t total = std::llabs(static_cast<int64_t>(m_nTotalLife));
    // The share of life used, with the current step counted: with a total of 40 the first step
    // gives 0.025, and 30 steps left give 0.25. It reaches 1 on the last step.
    const float t = total == 0 ? 1.0f
                               : static_cast<float>(total - std::llabs(static_cast<int64_t>(m_nLife))) /
                                     static_cast<float>(total);

    int kind = EFT_KIND_NONE;
    if (m_nFlags & EFT_FULL_CURVE)
        kind = EFT_KIND_FULL;
    else if (m_nFlags & EFT_TWO_POINT)
        kind = EFT_KIND_TWO_POINT;
    else if (m_nFlags & EFT_SIMPLE)
        kind = EFT_KIND_SIMPLE;

    if (kind != EFT_KIND_NONE) {
        StepChannels(kind, t);
        const float age = static_cast<float>(static_cast<int64_t>(m_nTotalLife) - m_nLife);
        if (kind == EFT_KIND_SIMPLE) {
            // The simple kind has a shorter path: its matrix holds only its place within the
            // record, without rotation or size, and it takes no part in attachment, homing, parent
            // alpha or spawning.
            m_vPosition = m_vPosition + m_vVelocity * m_fSpeedChannel;
            m_vPosition.y -= m_fGravity + age * m_fGravityGrowth;
            plat::D3DXMATRIX translation;
            plat::D3DXMatrixTranslation(&translation, m_vPosition.x, m_vPosition.y, m_vPosition.z);
            if (m_pRecord)
                plat::D3DXMatrixMultiply(&m_matWorld, &translation, &m_pRecord->m_matWorld);
            else
                m_matWorld = translation;
            StepTexture(false);
        } else {
            const plat::D3DXVECTOR3 move = m_vVelocity * (m_fSpeedSpread * m_fSpeedChannel);
            // Gravity is a drop per step that grows with age and is not added to the velocity.
            // With gravity 0.1 and growth 0.01, the step at age 5 lowers the element by 0.15.
            const float gravity = m_fGravity + age * m_fGravityGrowth;
            if (m_bMoveScaleOn) {
                m_vPosition = m_vPosition + move * m_fMoveScale;
                m_vPosition.y -= gravity * m_fMoveScale;
            } else {
                m_vPosition = m_vPosition + move;
                m_vPosition.y -= gravity;
            }
            // An attached element goes with its dead parent.
            if (!StepWorld()) return 0;
            // Homing runs after the matrix is built, so what it changes in position or velocity
            // shows from the next step on.
            StepHoming();
            StepTexture(true);
            // Only the alpha byte comes from the parent; red, green and blue stay the element's
            // own. If the parent is gone, so does the alpha from the curve.
            if (m_bParentAlpha) {
                if (const C3DEftElement* parent = LiveParent())
                    m_nColor1 = (parent->m_nColor1 & 0xFF000000u) | (m_nColor1 & 0x00FFFFFFu);
            }
            if (!m_bMoveScaleOn) SpawnChildren();
        }
    }
    // Restarting at 1 keeps a looping element from reaching 0 by its own steps, where Step and
    // Draw would treat it as ended.
    if ((m_nFlags & EFT_LOOPING) && m_nLife == 1) Restart();
    return 0;
}

// Channel 0 is speed, 1 alpha, 2 to 4 and 5 to 7 the two colours, 8 to 10 the turn of the
// velocity, 11 to 13 the spin and 14 to 16 the scale. The full kind evaluates the curve and the
// others interpolate, except for alpha, which is evaluated for all kinds.
void C3DEftElement::StepChannels(int kind, float t) {
    const bool full = kind == EFT_KIND_FULL;
    auto value = [&](int channel) {
        return full ? eftmath::EvalCurve(m_curves[channel], t) : eftmath::LerpCurve(m_curves[channel], t);
    };
    auto span = [&](int channel) { return m_curves[channel].m_fMax - m_curves[channel].m_fMin; };

    m_fSpeedChannel = eftmath::FactorMapping(m_curves[0], value(0));
    // The threshold is taken off after scaling: a span of 200 at 0.5 less a threshold of 20 gives
    // 80. Negative results become 0 here, since the byte conversion would wrap them to a high
    // alpha.
    const float alpha = span(1) * eftmath::EvalCurve(m_curves[1], t) - static_cast<float>(m_nAlphaThreshold);
    const uint32_t a = alpha < 0 ? 0 : EftColourByte(alpha);
    uint32_t rgb1[3], rgb2[3];
    for (int k = 0; k < 3; ++k) {
        rgb1[k] = EftColourByte(span(2 + k) * value(2 + k));
        rgb2[k] = EftColourByte(span(5 + k) * value(5 + k));
    }
    m_nColor1 = a << 24 | rgb1[0] << 16 | rgb1[1] << 8 | rgb1[2];
    m_nColor2 = a << 24 | rgb2[0] << 16 | rgb2[1] << 8 | rgb2[2];
    m_vScale = plat::D3DXVECTOR3(eftmath::FactorMapping(m_curves[14], value(14)), eftmath::FactorMapping(m_curves[15], value(15)),
                                 eftmath::FactorMapping(m_curves[16], value(16)));
    if (kind == EFT_KIND_SIMPLE) return;

    float turn[3], spin[3];
    for (int k = 0; k < 3; ++k) {
        // Maps the curve onto its range: from -10 to 10, a value of 0.75 gives 5. Turn and spin
        // are amounts per step, added to the current velocity direction and rotation, not final
        // angles.
        turn[k] = span(8 + k) * value(8 + k) + m_curves[8 + k].m_fMin;
        spin[k] = (span(11 + k) * value(11 + k) + m_curves[11 + k].m_fMin) * eftmath::DEG_TO_RAD;
    }
    m_vRotation = m_vRotation + plat::D3DXVECTOR3(spin[0], spin[1], spin[2]);
    if (turn[0] != 0 || turn[1] != 0 || turn[2] != 0) eftmath::TurnVector(m_vVelocity, turn[0], turn[1], turn[2]);

    // The mask is tested against the remaining life: with mask 4, turbulence may strike while 4 to
    // 7 or 12 to 15 steps are left, but not at 8 to 11. The chance is drawn last, so no random
    // number is used on steps ruled out before.
    if (m_nTurbMask != 0 && m_nTurbMode != -1 && (m_nLife & m_nTurbMask) != 0 && eftmath::RandomPercent() < m_nTurbChance) {
        const float mins[3] = {m_vTurbMin.x, m_vTurbMin.y, m_vTurbMin.z};
        const float maxs[3] = {m_vTurbMax.x, m_vTurbMax.y, m_vTurbMax.z};
        const float limits[3] = {m_vTurbLimit.x, m_vTurbLimit.y, m_vTurbLimit.z};
        float angles[3];
        for (int k = 0; k < 3; ++k) {
            angles[k] = eftmath::RandomRange(mins[k], maxs[k]);
            // A limit of 0 means none. Otherwise its sign doesn't matter and the angle is held
            // between minus and plus its size.
            if (limits[k] != 0) {
                const float limit = std::fabs(limits[k]);
                if (angles[k] > limit) angles[k] = limit;
                if (angles[k] < -limit) angles[k] = -limit;
            }
        }
        m_vTurbLast = plat::D3DXVECTOR3(angles[0], angles[1], angles[2]);
        eftmath::TurnVector(m_vVelocity, angles[0], angles[1], angles[2]);
        // Mode 1 strikes once, and -1 then switches turbulence off for this element.
        if (m_nTurbMode == 1) m_nTurbMode = -1;
    }
}

// Builds the matrix as size, then rotation, then place, and sets it in the space the element
// belongs to. Returns false only when an attached element has lost its parent, and the caller must
// then end the step.
bool C3DEftElement::StepWorld() {
    plat::D3DXMATRIX scaling, rotation, translation, local;
    plat::D3DXMatrixScaling(&scaling, m_vSize.x * m_vScale.x, m_vSize.y * m_vScale.y, m_vSize.z * m_vScale.z);
    plat::D3DXMatrixRotationYawPitchRoll(&rotation, m_vRotation.y, m_vRotation.x, m_vRotation.z);
    plat::D3DXMatrixTranslation(&translation, m_vPosition.x, m_vPosition.y, m_vPosition.z);
    plat::D3DXMatrixMultiply(&local, &scaling, &rotation);
    plat::D3DXMatrixMultiply(&local, &local, &translation);

    // Homing takes the element out of attachment: it lives in the record's space and so outlasts
    // its parent.
    if (m_nHoming != 0 || m_nAttach == 0) {
        if (m_pRecord)
            plat::D3DXMatrixMultiply(&m_matWorld, &local, &m_pRecord->m_matWorld);
        else
            m_matWorld = local;
        return true;
    }
    if (m_pParent == nullptr) {
        m_matWorld = local;
        return true;
    }
    const C3DEftElement* parent = LiveParent();
    if (parent == nullptr || parent->m_nLife == 0) {
        // Setting life to 0 ends the element at once, even a looping one, because Step returns
        // before its restart test.
        m_nLife = 0;
        m_pParent = nullptr;
        m_nAttach = 0;
        return false;
    }
    // Copied after this step's move, so the parent's move scale affects the child from its next
    // step on.
    if (parent->m_bMoveScaleOn) {
        m_bMoveScaleOn = parent->m_bMoveScaleOn;
        m_fMoveScale = parent->m_fMoveScale;
        m_nScaledExtra = parent->m_nScaledExtra;
    }
    // Mode 1 follows the parent's whole matrix, mode 2 only its place, mode 3 its orientation
    // around the record's place. With an unrotated parent at x = 5 scaled by 2, a child at local x
    // = 1 lands at 7 in mode 1 and at 6 in mode 2.
    switch (m_nAttach) {
        case 1:
            plat::D3DXMatrixMultiply(&m_matWorld, &local, &parent->m_matWorld);
            break;
        case 2: {
            const plat::D3DXVECTOR3 at = TranslationOfMatrix(parent->m_matWorld);
            plat::D3DXMatrixTranslation(&translation, at.x, at.y, at.z);
            plat::D3DXMatrixMultiply(&m_matWorld, &local, &translation);
            break;
        }
        case 3: {
            const plat::D3DXMATRIX orientation = eftmath::Orientation(parent->m_matWorld);
            const plat::D3DXVECTOR3 at = m_pRecord ? TranslationOfMatrix(m_pRecord->m_matWorld) : plat::D3DXVECTOR3(0, 0, 0);
            plat::D3DXMatrixTranslation(&translation, at.x, at.y, at.z);
            plat::D3DXMatrixMultiply(&m_matWorld, &local, &orientation);
            plat::D3DXMatrixMultiply(&m_matWorld, &m_matWorld, &translation);
            break;
        }
        default:
            m_matWorld = local;
            break;
    }
    return true;
}

// Steers towards the parent's position, or towards the origin once the parent is gone. Both points
// are compared as m_vPosition, before any world matrix is applied.
void C3DEftElement::StepHoming() {
    if (m_nHoming < 1 || m_nHoming > 3) return;
    const int64_t age = static_cast<int64_t>(m_nTotalLife) - m_nLife;
    // Zero stands for a default in both settings: a period of 0 acts on each step, which also
    // avoids dividing by zero, and a chance of 0 counts as 100.
    const int64_t period = m_nHomingPeriod == 0 ? 1 : m_nHomingPeriod;
    if (age < m_nHomingMinAge || m_nLife % period != 0) return;
    const int32_t chance = m_nHomingChance == 0 ? 100 : m_nHomingChance;
    if (eftmath::RandomPercent() >= chance) return;
    const C3DEftElement* parent = LiveParent();
    const plat::D3DXVECTOR3 target = parent ? parent->m_vPosition : plat::D3DXVECTOR3(0, 0, 0);
    plat::D3DXVECTOR3 d = target - m_vPosition;
    plat::D3DXVec3Normalize(&d, &d);
    const float speed = plat::D3DXVec3Length(&m_vVelocity);
    // Mode 1 points the velocity straight at the target, mode 2 shifts the position and leaves the
    // velocity alone, and mode 3 bends the velocity gradually. Modes 1 and 3 aim to keep the speed
    // measured above.
    switch (m_nHoming) {
        case 1:
            m_vVelocity = d * speed;
            break;
        case 2:
            m_vPosition = m_vPosition + d * (speed * m_fSpeedChannel * m_fSpeedSpread * (1 + m_fHomingBoost));
            break;
        default: {
            // The old velocity weighs as much as the share of life left: with 25 of 100 steps
            // left, the mix is 0.75 of the unit direction and 0.25 of the velocity. It is then
            // scaled back to the old speed; a mix of length 0 changes nothing.
            const float s = m_nTotalLife == 0 ? 0 : static_cast<float>(m_nLife) / static_cast<float>(m_nTotalLife);
            plat::D3DXVECTOR3 blend = d * (1 - s) + m_vVelocity * s;
            const float length = plat::D3DXVec3Length(&blend);
            if (length != 0) m_vVelocity = blend * (speed / length);
            break;
        }
    }
}

void C3DEftElement::StepTexture(bool full) {
    if (full) {
        if (m_nFlags & EFT_MESH) {
            // The rate is divided by 60 per step, so the default of 15 advances the motion by
            // 0.25. Past the end it jumps to the first time if looping, or else stays at the last.
            m_fMeshTime += static_cast<float>(m_nMeshRate == 0 ? 15 : m_nMeshRate) / 60.0f;
            if (m_fMeshTime < static_cast<float>(m_nMeshFirst)) m_fMeshTime = static_cast<float>(m_nMeshFirst);
            if (m_fMeshTime >= static_cast<float>(m_nMeshLast))
                m_fMeshTime = static_cast<float>(m_nMeshLoop ? m_nMeshFirst : m_nMeshLast);
        }
        if (m_fUScroll != 0 || m_fVScroll != 0) {
            float* rect = m_texRect[m_nFrame];
            rect[0] += m_fUScroll;
            rect[1] += m_fVScroll;
            // DrawMesh uses only the rectangle's first corner as an offset, so a mesh leaves the
            // other corner alone. A quad needs both moved to keep its texture size.
            if (!(m_nFlags & EFT_MESH)) {
                rect[2] += m_fUScroll;
                rect[3] += m_fVScroll;
            }
        }
    }
    // The timer is raised below even after a change, so with 3 steps per frame each frame is kept
    // for 3 steps. Without looping the last frame stays.
    if (m_nFrameTimer >= m_nStepsPerFrame) {
        m_nFrameTimer = 0;
        ++m_nFrame;
        if (m_nFrame >= m_nFrameCount) m_nFrame = (m_bTexLoop || m_nFrameCount == 0) ? 0 : m_nFrameCount - 1;
    }
    ++m_nFrameTimer;
}

// Life has already been lowered for this step, so the first step is the one with total - 1 left.
// After a Restart that holds again, and children of trigger 0 appear once per round.
void C3DEftElement::SpawnChildren() {
    if (!g_p3DEftMgr) return;
    const int64_t age = static_cast<int64_t>(m_nTotalLife) - m_nLife;
    const bool firstStep = m_nLife == m_nTotalLife - 1;
    for (int32_t i = 0; i < m_nChildCount && i < MAX_CHILDREN; ++i) {
        C3DEftElement* child = m_children[i];
        if (!child) continue;
        const int32_t period = eftmath::Truncate(child->m_fChildPeriod);
        bool spawn = false;
        switch (child->m_nTrigger) {
            case 0:
                spawn = firstStep;
                break;
            case 1:
                // Fires on the last step, and only for unattached children: an attached one would
                // find its parent without life and end at once.
                spawn = m_nLife == 0 && child->m_nAttach == 0;
                break;
            case 2:
                spawn = age == period;
                break;
            case 3:
                // Counts by remaining life, not age. A life of 30 with period 10 spawns at 29, 20
                // and 10 left, and not at 0. A period of 0 leaves only the first step.
                spawn = m_nLife > 0 && (firstStep || (period != 0 && m_nLife % static_cast<int64_t>(period) == 0));
                break;
            default:
                break;
        }
        if (spawn) g_p3DEftMgr->SpawnElements(m_pRecord, child, 0, this);
    }
}

// Starts the next round from the element's present state: position, rotation and velocity are not
// reset, and new random changes are added to them. The life drawn in Init is used again.
void C3DEftElement::Restart() {
    m_nLife = m_nTotalLife;
    m_fSpeedSpread = eftmath::RandomFactor(m_fSpeedSpread);
    float* rotation[3] = {&m_vRotation.x, &m_vRotation.y, &m_vRotation.z};
    const float spreads[3] = {m_vRotationSpread.x, m_vRotationSpread.y, m_vRotationSpread.z};
    for (int k = 0; k < 3; ++k) {
        if (spreads[k] == 0) continue;
        // Two separate statements fix the order of the draws, which a single expression would
        // leave open.
        const float first = eftmath::RandomStep();
        const float second = eftmath::RandomStep();
        *rotation[k] += spreads[k] * (second - first) * eftmath::DEG_TO_RAD;
    }
    // Drawn from the template's ranges again, so the angles stay within them.
    m_nSpreadA = eftmath::RandomSpread(m_nSpreadRangeA);
    m_nSpreadB = eftmath::RandomSpread(m_nSpreadRangeB);
    eftmath::TurnVector(m_vVelocity, static_cast<float>(m_nSpreadA), static_cast<float>(m_nSpreadB), 0);
    if (m_fEmitterMax != 0)
        m_vPosition = m_vPosition + eftmath::RandomPointInShape(EFT_EMITTER_AXIS, m_vEmitterRanges, m_fEmitterMin, m_fEmitterMax);
}
