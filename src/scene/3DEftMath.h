// Random draws, curves and vector turns of the effect elements. Every draw comes from the
// program-wide game generator.
#pragma once

#include <cstdint>

#include "platform/d3dx/D3DX.h"
#include "scene/3DEftElement.h"

namespace eftmath {

constexpr float DEG_TO_RAD = 0.017453292f;

// A float truncated toward zero as the processor does it: out of range or NaN gives INT32_MIN.
int32_t Truncate(float value);
// (r2 mod a) - (r1 mod a) for two draws, with unsigned modulo; 0 for a = 0 without a draw.
int32_t RandomSpread(int32_t a);
float RandomRange(float a, float b);
// d / 32767 of one draw, d from -32767 to 32767.
float RandomTriangular();
// n x 0.01 of one draw, n from 0 to 100.
float RandomStep();
float RandomFactor(float spread);
// A draw taken as signed and reduced modulo 100 (-99 to 99).
int32_t RandomPercent();
// Side and up vectors of a frame around `direction`.
void MakeFrame(const plat::D3DXVECTOR3& direction, plat::D3DXVECTOR3* side, plat::D3DXVECTOR3* up);
// Turns `v` about its own direction by c, then its side by a, then its up by b (degrees).
void TurnVector(plat::D3DXVECTOR3& v, float a, float b, float c);
plat::D3DXVECTOR3 RandomPointInShape(const plat::D3DXVECTOR3& axis, const plat::D3DXVECTOR3& ranges, float rmin,
                                     float rmax);
// The 3 x 3 rotation part of a matrix, without its translation.
plat::D3DXMATRIX Orientation(const plat::D3DXMATRIX& m);
float EvalCurve(const C3DEftCurve& curve, float t);
float LerpCurve(const C3DEftCurve& curve, float t);
float FactorMapping(const C3DEftCurve& curve, float value);

}  // namespace eftmath
