/*
 * Supplies the arithmetic of effect elements: random draws, turns in a frame built around a
 * direction, and curve values. The draws all come from GlobalRandom, so the number and order of
 * calls decide what later draws return. RandomPointInShape and TurnVector both build a frame with
 * MakeFrame and turn a vector in it with FrameRotation. Curve results run from 0 to 1 for points
 * inside the graph, and FactorMapping makes a multiplier of such a value.
 */
#include "scene/3DEftMath.h"

#include <cmath>
#include <limits>

#include "GlobalRandom.h"

namespace eftmath {

namespace {

float EftStepValue(uint32_t r) { return static_cast<float>(r % 101) * 0.01f; }

// Subtracts two 15-bit parts of one draw, bits 2 to 16 from bits 17 to 31, and scales by 1/32767:
// the result lies in -1 to 1 and is most often near 0.
float EftTriangular(uint32_t r) {
    const int32_t d = static_cast<int32_t>(r >> 17) - static_cast<int32_t>((r >> 2) & 0x7FFF);
    return static_cast<float>(d) * 3.0518509e-05f;
}

// Turns about a direction, then its side, then its up vector (degrees).
plat::D3DXMATRIX FrameRotation(const plat::D3DXVECTOR3& direction, float directionDegrees, const plat::D3DXVECTOR3& side,
                               float sideDegrees, const plat::D3DXVECTOR3& up, float upDegrees) {
    plat::D3DXMATRIX m1, m2, m3, m;
    plat::D3DXMatrixRotationAxis(&m1, &direction, directionDegrees * DEG_TO_RAD);
    plat::D3DXMatrixRotationAxis(&m2, &side, sideDegrees * DEG_TO_RAD);
    plat::D3DXMatrixRotationAxis(&m3, &up, upDegrees * DEG_TO_RAD);
    plat::D3DXMatrixMultiply(&m, &m1, &m2);
    plat::D3DXMatrixMultiply(&m, &m, &m3);
    return m;
}

float EftPointValue(const C3DEftCurve& curve, int k) { return 1.0f - curve.m_points[k][1] / 462.0f; }

}  // namespace

int32_t Truncate(float value) {
    // The lower bound is the next float below -2^31, so -2^31 itself still converts. The negated
    // test also catches NaN; casting such values would be undefined.
    if (!(value > -2147483904.0f && value < 2147483648.0f)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t RandomSpread(int32_t a) {
    if (a == 0) return 0;
    const uint32_t range = static_cast<uint32_t>(a);
    const uint32_t r1 = GlobalRandom();
    const uint32_t r2 = GlobalRandom();
    // For a = 10 the result lies in -9 to 9. The unsigned difference may wrap, and the cast
    // restores the sign: 3 - 8 becomes -5.
    return static_cast<int32_t>(r2 % range - r1 % range);
}

float RandomTriangular() { return EftTriangular(GlobalRandom()); }

float RandomStep() { return EftStepValue(GlobalRandom()); }

float RandomRange(float a, float b) { return a + (b - a) * EftStepValue(GlobalRandom()); }

float RandomFactor(float spread) {
    if (spread == 0) return 1.0f;
    const float f = 1.0f + spread * EftTriangular(GlobalRandom());
    return f < 0 ? 1.0f / f : f;
}

int32_t RandomPercent() { return static_cast<int32_t>(GlobalRandom()) % 100; }

void MakeFrame(const plat::D3DXVECTOR3& direction, plat::D3DXVECTOR3* side, plat::D3DXVECTOR3* up) {
    plat::D3DXVECTOR3 reference(0, 1, 0);
    // A vertical direction is parallel to the usual reference and their cross product would be
    // zero, so an x axis steps in: (0, 2, 0) gives side (0, 0, -1) and up (-1, 0, 0).
    if (direction.x == 0 && direction.z == 0) {
        reference = plat::D3DXVECTOR3(-direction.y, 0, 0);
        plat::D3DXVec3Normalize(&reference, &reference);
    }
    plat::D3DXVECTOR3 dir;
    plat::D3DXVec3Normalize(&dir, &direction);
    plat::D3DXVec3Cross(side, &reference, &dir);
    plat::D3DXVec3Normalize(side, side);
    plat::D3DXVec3Cross(up, &dir, side);
}

// Turns v by a about its side, b about its up and c about itself, in degrees, keeping its length.
// The turn by c comes first and so leaves v where it is.
void TurnVector(plat::D3DXVECTOR3& v, float a, float b, float c) {
    // A vector without length has no frame to turn in.
    if (plat::D3DXVec3LengthSq(&v) == 0) return;
    plat::D3DXVECTOR3 side, up, dir;
    MakeFrame(v, &side, &up);
    plat::D3DXVec3Normalize(&dir, &v);
    const plat::D3DXMATRIX m = FrameRotation(dir, c, side, a, up, b);
    plat::D3DXVec3TransformNormal(&v, &v, &m);
}

plat::D3DXVECTOR3 RandomPointInShape(const plat::D3DXVECTOR3& axis, const plat::D3DXVECTOR3& ranges, float rmin,
                                     float rmax) {
    plat::D3DXVECTOR3 side, up;
    MakeFrame(axis, &side, &up);
    // The ranges are full angles centred on the axis: 90 draws from -45 to 45 degrees.
    const float alpha = RandomRange(-ranges.x / 2, ranges.x / 2);
    const float beta = RandomRange(-ranges.y / 2, ranges.y / 2);
    const float gamma = RandomRange(-ranges.z / 2, ranges.z / 2);
    const plat::D3DXMATRIX m = FrameRotation(axis, gamma, side, alpha, up, beta);
    // Turning the axis about itself does not move it, so a z range alone would give a single
    // direction. Starting from up instead spreads the points on an arc around the axis, a full
    // circle at 360.
    const bool onlyThird = ranges.x == 0 && ranges.y == 0 && ranges.z != 0;
    plat::D3DXVECTOR3 point;
    plat::D3DXVECTOR3 base = onlyThird ? up : axis;
    plat::D3DXVec3TransformNormal(&point, &base, &m);
    return point * RandomRange(rmin, rmax);
}

// Drops the translation but keeps the upper 3x3 part whole, including any scale in it.
plat::D3DXMATRIX Orientation(const plat::D3DXMATRIX& m) {
    plat::D3DXMATRIX r = m;
    r._14 = r._24 = r._34 = 0;
    r._41 = r._42 = r._43 = 0;
    r._44 = 1;
    return r;
}

float EvalCurve(const C3DEftCurve& curve, float t) {
    for (int k = 0; k + 1 < curve.m_nPoints; ++k) {
        const float x0 = curve.m_points[k][0] / 480.0f;
        const float x1 = curve.m_points[k + 1][0] / 480.0f;
        // The half-open test skips segments of zero width, so the division never meets x1 == x0.
        // With points (0, 462) and (240, 0), t = 0.25 gives 0.5. A t outside the segments, such as
        // 1 with the last point at 480, falls through to 0.
        if (x0 <= t && t < x1) {
            const float v0 = EftPointValue(curve, k);
            const float v1 = EftPointValue(curve, k + 1);
            return v0 + (v1 - v0) * (t - x0) / (x1 - x0);
        }
    }
    return 0.0f;
}

// Uses only the heights of the first two points; their x and the point count play no part.
float LerpCurve(const C3DEftCurve& curve, float t) {
    const float p = EftPointValue(curve, 0);
    const float q = EftPointValue(curve, 1);
    return p + (q - p) * t;
}

// Maps 0.5 to a factor of 1, with growth above and the reciprocal below. For a minimum of 0 and a
// maximum of 4, w is 2, so 1 gives 2 and 0 gives 0.5.
float FactorMapping(const C3DEftCurve& curve, float value) {
    const float w = (curve.m_fMax - curve.m_fMin) / 2;
    if (value >= 0.5f) return 1 + (value - 0.5f) * w;
    const float denominator = 1 + (0.5f - value) * w;
    return denominator == 0 ? value : 1 / denominator;
}

}  // namespace eftmath
