/*
 * Implements the matrix, vector, quaternion and plane maths declared in D3DX.h, plus a ray and
 * triangle test, as free functions without shared state. Results go through an out pointer that is
 * also returned, so calls can be nested. Larger operations are built from smaller ones: the vector
 * transforms end in the four-component one, and an axis rotation becomes a quaternion before it
 * becomes a matrix. In a matrix product the left factor acts first, and the rotation builders and
 * the quaternion product follow the same convention. Many functions finish their result in a
 * temporary before storing it, which lets out be one of the inputs.
 */
#include <cmath>

#include "platform/d3dx/D3DX.h"

namespace plat {

// Arguments come row by row, so the last four are the translation row.
D3DXMATRIX::D3DXMATRIX(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
                       float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44)
    : D3DMATRIX{} {
    _11 = m11, _12 = m12, _13 = m13, _14 = m14;
    _21 = m21, _22 = m22, _23 = m23, _24 = m24;
    _31 = m31, _32 = m32, _33 = m33, _34 = m34;
    _41 = m41, _42 = m42, _43 = m43, _44 = m44;
}

// With row vectors, a * b applies a first and then b.
D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& o) const {
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, this, &o);
    return r;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// The comparison is exact: a product that is the identity only up to rounding returns false, as
// does a matrix holding a NaN, while -0.0 passes as zero.
bool D3DXMatrixIsIdentity(const D3DXMATRIX* m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m->m[r][c] != (r == c ? 1.0f : 0.0f))
                return false;
    return true;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    // Written out on copies: the loops read every element four times through the pointers, each
    // read checked in checked builds, where this is the most called function of a frame. Each
    // sum keeps its order, so the floats are the same; `out` may be `a` or `b`.
    const D3DXMATRIX x = *a, y = *b;
    // Element (i, j) is row i of x times column j of y. With two translations by 2 and 3 along x,
    // _41 becomes 2 * 1 + 0 + 0 + 1 * 3 = 5.
    out->_11 = x._11 * y._11 + x._12 * y._21 + x._13 * y._31 + x._14 * y._41;
    out->_12 = x._11 * y._12 + x._12 * y._22 + x._13 * y._32 + x._14 * y._42;
    out->_13 = x._11 * y._13 + x._12 * y._23 + x._13 * y._33 + x._14 * y._43;
    out->_14 = x._11 * y._14 + x._12 * y._24 + x._13 * y._34 + x._14 * y._44;
    out->_21 = x._21 * y._11 + x._22 * y._21 + x._23 * y._31 + x._24 * y._41;
    out->_22 = x._21 * y._12 + x._22 * y._22 + x._23 * y._32 + x._24 * y._42;
    out->_23 = x._21 * y._13 + x._22 * y._23 + x._23 * y._33 + x._24 * y._43;
    out->_24 = x._21 * y._14 + x._22 * y._24 + x._23 * y._34 + x._24 * y._44;
    out->_31 = x._31 * y._11 + x._32 * y._21 + x._33 * y._31 + x._34 * y._41;
    out->_32 = x._31 * y._12 + x._32 * y._22 + x._33 * y._32 + x._34 * y._42;
    out->_33 = x._31 * y._13 + x._32 * y._23 + x._33 * y._33 + x._34 * y._43;
    out->_34 = x._31 * y._14 + x._32 * y._24 + x._33 * y._34 + x._34 * y._44;
    out->_41 = x._41 * y._11 + x._42 * y._21 + x._43 * y._31 + x._44 * y._41;
    out->_42 = x._41 * y._12 + x._42 * y._22 + x._43 * y._32 + x._44 * y._42;
    out->_43 = x._41 * y._13 + x._42 * y._23 + x._43 * y._33 + x._44 * y._43;
    out->_44 = x._41 * y._14 + x._42 * y._24 + x._43 * y._34 + x._44 * y._44;
    return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
    // Built in a local because writing straight to out would overwrite elements still to be read
    // when out is m.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m->m[j][i];
    *out = r;
    return out;
}

// Cofactor expansion in double precision, so that well-conditioned matrices invert to the last bit.
static void Cofactors(const D3DXMATRIX* m, double inv[16], double& det) {
    // Flat row-major copy: a[4 * row + column]. It also frees the caller to write its result over
    // m.
    double a[16];
    for (int i = 0; i < 16; ++i)
        a[i] = m->m[i / 4][i % 4];
    // The terms form the adjugate, that is the cofactors already transposed, so dividing inv by
    // det gives the inverse with no further swap. The statements fill it column by column: 0, 4,
    // 8, 12 first, then 1, 5, 9, 13 and so on.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Row 0 of the matrix times column 0 of the adjugate. For a scaling by 2, 3 and 4, inv[0] is 3
    // * 4 * 1 = 12 and det is 2 * 12 = 24.
    det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
}

float D3DXMatrixDeterminant(const D3DXMATRIX* m) {
    double inv[16], det;
    Cofactors(m, inv, det);
    return float(det);
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
    double inv[16], det;
    Cofactors(m, inv, det);
    // Written before the singular test, so the caller gets the zero determinant even when the
    // function returns null.
    if (determinant)
        *determinant = float(det);
    // Only an exact zero counts as singular, and out is then left untouched. A nearly singular
    // matrix still goes through and gives very large elements.
    if (det == 0.0)
        return nullptr;
    for (int i = 0; i < 16; ++i)
        out->m[i / 4][i % 4] = float(inv[i] / det);
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
    // The identity has to come first, since it overwrites all sixteen elements.
    D3DXMatrixIdentity(out);
    out->_41 = x, out->_42 = y, out->_43 = z;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z) {
    D3DXMatrixIdentity(out);
    out->_11 = x, out->_22 = y, out->_33 = z;
    return out;
}

// Angles are in radians. A quarter turn takes +y to +z: the second row becomes (0, 0, 1, 0).
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float a) {
    D3DXMatrixIdentity(out);
    float c = std::cos(a), s = std::sin(a);
    out->_22 = c, out->_23 = s, out->_32 = -s, out->_33 = c;
    return out;
}

// The minus sign sits in the first row here, unlike in the X and Z versions, so that a quarter
// turn takes +z to +x and +x to -z.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float a) {
    D3DXMatrixIdentity(out);
    float c = std::cos(a), s = std::sin(a);
    out->_11 = c, out->_13 = -s, out->_31 = s, out->_33 = c;
    return out;
}

// A quarter turn takes +x to +y.
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float a) {
    D3DXMatrixIdentity(out);
    float c = std::cos(a), s = std::sin(a);
    out->_11 = c, out->_12 = s, out->_21 = -s, out->_22 = c;
    return out;
}

// The axis need not be of unit length, as the quaternion builder normalizes it. A zero axis gives
// a quaternion with no x, y or z part, which turns into the identity matrix.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle) {
    D3DXQUATERNION q;
    D3DXQuaternionRotationAxis(&q, axis, angle);
    return D3DXMatrixRotationQuaternion(out, &q);
}

// Expects a unit quaternion; another length would mix scale and shear into the result. A quarter
// turn about z has z = w = 0.7071, so _11 = 1 - 2 * 0.5 = 0 and _12 = 2 * 0.5 = 1, matching
// D3DXMatrixRotationZ.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q) {
    float x = q->x, y = q->y, z = q->z, w = q->w;
    *out = D3DXMATRIX(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,  //
                      2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,  //
                      2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,  //
                      0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll) {
    // Roll about z first, then pitch about x, then yaw about y.
    D3DXMATRIX rz, rx, ry;
    D3DXMatrixRotationZ(&rz, roll);
    D3DXMatrixRotationX(&rx, pitch);
    D3DXMatrixRotationY(&ry, yaw);
    // The leftmost factor acts first on a row vector, so the order of these products is the order
    // of the rotations.
    D3DXMATRIX t = rz * rx;
    return D3DXMatrixMultiply(out, &t, &ry);
}

// Builds the camera's axes and writes them as columns, which is the inverse of the camera's own
// rotation. The last row moves the eye to the origin. The up vector only has to lean the right
// way, but must not be parallel to the view direction: x and y would then both be zero and the
// view would collapse.
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up) {
    D3DXVECTOR3 z = *at - *eye, x, y;
    D3DXVec3Normalize(&z, &z);
    // The order of the operands gives left-handed axes: up (0, 1, 0) crossed with forward (0, 0,
    // 1) is right (1, 0, 0).
    D3DXVec3Cross(&x, up, &z);
    D3DXVec3Normalize(&x, &x);
    // Needs no normalizing, because z and x are already unit vectors at right angles.
    D3DXVec3Cross(&y, &z, &x);
    *out = D3DXMATRIX(x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0,  //
                      -D3DXVec3Dot(&x, eye), -D3DXVec3Dot(&y, eye), -D3DXVec3Dot(&z, eye), 1);
    return out;
}

// fovY is the full vertical angle in radians and aspect is width over height. The 1 in the third
// row copies view z into w, and the divide by w then maps depth zn to 0 and zf to 1. With zn = 1
// and zf = 101, z is scaled by 1.01 and shifted by -1.01, so z = 1 gives 0 and z = 101 gives
// 100.99 + 0.01 short of nothing, that is 101 / 101 = 1.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zn, float zf) {
    float ys = 1.0f / std::tan(fovY / 2), xs = ys / aspect;
    *out = D3DXMATRIX(xs, 0, 0, 0, 0, ys, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, -zn * zf / (zf - zn), 0);
    return out;
}

// Here w and h are the size of the view volume at the near plane: x = w / 2 at z = zn gives zn,
// which is 1 after the divide by w. The depth terms equal those of the field-of-view version.
D3DXMATRIX* D3DXMatrixPerspectiveLH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
    *out = D3DXMATRIX(2 * zn / w, 0, 0, 0, 0, 2 * zn / h, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, zn * zf / (zn - zf), 0);
    return out;
}

// The last column stays (0, 0, 0, 1), so w remains 1 and size does not change with distance. Depth
// runs linearly from 0 at zn to 1 at zf.
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
    *out = D3DXMATRIX(2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, 1 / (zf - zn), 0, 0, 0, zn / (zn - zf), 1);
    return out;
}

// Maps l to r onto -1 to 1 and b to t likewise. With l = 0 and r = 640, x = 320 gives 320 * 2 /
// 640 - 1 = 0. Passing b = 480 and t = 0 puts y = 0 at the top, as suits pixel coordinates.
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn, float zf) {
    *out = D3DXMATRIX(2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, 1 / (zf - zn), 0,  //
                      (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1);
    return out;
}

float D3DXVec2Length(const D3DXVECTOR2* v) { return std::sqrt(v->x * v->x + v->y * v->y); }
float D3DXVec3LengthSq(const D3DXVECTOR3* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }
float D3DXVec3Length(const D3DXVECTOR3* v) { return std::sqrt(D3DXVec3LengthSq(v)); }
float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

// The full result is computed before the assignment, so out may be a or b.
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *out = D3DXVECTOR3(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
    return out;
}

// A vector so short that its squared length underflows to zero also comes out as zero.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) {
    float len = D3DXVec3Length(v);
    // A zero vector stays zero rather than turning into NaNs.
    *out = len > 0 ? D3DXVECTOR3(v->x / len, v->y / len, v->z / len) : D3DXVECTOR3(0, 0, 0);
    return out;
}

D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v) {
    float len = D3DXVec2Length(v);
    *out = len > 0 ? D3DXVECTOR2(v->x / len, v->y / len) : D3DXVECTOR2(0, 0);
    return out;
}

// s is not clamped: values outside 0 to 1 extrapolate. From 2 to 6 with s = 0.25 the result is 2 +
// 0.25 * 4 = 3.
D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float s) {
    *out = D3DXVECTOR3(a->x + s * (b->x - a->x), a->y + s * (b->y - a->y), a->z + s * (b->z - a->z));
    return out;
}

D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m) {
    // Collected in a local because each sum reads all of v, which may be the same vector as out.
    D3DXVECTOR4 r;
    r.x = v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + v->w * m->_41;
    r.y = v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + v->w * m->_42;
    r.z = v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + v->w * m->_43;
    r.w = v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + v->w * m->_44;
    *out = r;
    return out;
}

D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    D3DXVECTOR4 in(v->x, v->y, v->z, 1);
    return D3DXVec4Transform(out, &in, m);
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    D3DXVECTOR4 r;
    D3DXVec3Transform(&r, v, m);
    // A point whose w is zero has no finite projection; it comes out as (0, 0, 0) instead of
    // infinities.
    float inv = r.w != 0 ? 1.0f / r.w : 0.0f;
    *out = D3DXVECTOR3(r.x * inv, r.y * inv, r.z * inv);
    return out;
}

D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    // The zero w drops the translation row. The result is not normalized, so any scale in the
    // matrix stays in its length.
    D3DXVECTOR4 in(v->x, v->y, v->z, 0), r;
    D3DXVec4Transform(&r, &in, m);
    *out = D3DXVECTOR3(r.x, r.y, r.z);
    return out;
}

D3DXVECTOR4* D3DXVec2Transform(D3DXVECTOR4* out, const D3DXVECTOR2* v, const D3DXMATRIX* m) {
    D3DXVECTOR4 in(v->x, v->y, 0, 1);
    return D3DXVec4Transform(out, &in, m);
}

// Strides let the vectors sit inside larger vertex records. With vStride = 20 and outStride = 16,
// element 3 is read at byte 60 and written at byte 48. A count of zero writes nothing.
D3DXVECTOR4* D3DXVec2TransformArray(D3DXVECTOR4* out, uint32_t outStride, const D3DXVECTOR2* v, uint32_t vStride,
                                    const D3DXMATRIX* m, uint32_t count) {
    auto* o = reinterpret_cast<unsigned char*>(out);
    auto* i = reinterpret_cast<const unsigned char*>(v);
    // The index is widened before multiplying so that large offsets do not wrap at 32 bits.
    for (uint32_t k = 0; k < count; ++k)
        D3DXVec2Transform(reinterpret_cast<D3DXVECTOR4*>(o + size_t(k) * outStride),
                          reinterpret_cast<const D3DXVECTOR2*>(i + size_t(k) * vStride), m);
    return out;
}

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out) {
    *out = D3DXQUATERNION(0, 0, 0, 1);
    return out;
}

float D3DXQuaternionDot(const D3DXQUATERNION* a, const D3DXQUATERNION* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

// A zero quaternion stays all zero, w included; it does not become the identity.
D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
    float len = std::sqrt(D3DXQuaternionDot(q, q));
    *out = len > 0 ? D3DXQUATERNION(q->x / len, q->y / len, q->z / len, q->w / len) : D3DXQUATERNION(0, 0, 0, 0);
    return out;
}

D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* q1, const D3DXQUATERNION* q2) {
    // The swap makes the usual product a b apply q1 first, in step with D3DXMatrixMultiply. The
    // copies let out be q1 or q2.
    const D3DXQUATERNION a = *q2, b = *q1;
    *out = D3DXQUATERNION(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,  //
                          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,  //
                          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,  //
                          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
    return out;
}

// Expects unit quaternions, since the dot product is used as the cosine of the angle between them.
// The result is not normalized afterwards.
D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* q1, const D3DXQUATERNION* q2, float t) {
    float cosom = D3DXQuaternionDot(q1, q2);
    float sign = 1.0f;
    // The shorter way round.
    if (cosom < 0) {
        // A quaternion and its negative stand for the same rotation, so q2 can be negated, through
        // the sign on its weight, to keep the angle within a quarter circle.
        cosom = -cosom;
        sign = -1.0f;
    }
    float s0 = 1.0f - t, s1 = t;
    // For nearly equal inputs sinom approaches zero, so the plain linear weights are kept. This
    // also keeps a cosine rounded slightly above 1 away from acos, which would return NaN.
    if (1.0f - cosom > 1e-6f) {
        float omega = std::acos(cosom), sinom = std::sin(omega);
        // For quaternions 45 degrees apart and t = 0.5, both weights are sin(22.5°) / sin(45°),
        // about 0.541.
        s0 = std::sin((1.0f - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    }
    s1 *= sign;
    *out = D3DXQUATERNION(s0 * q1->x + s1 * q2->x, s0 * q1->y + s1 * q2->y, s0 * q1->z + s1 * q2->z,
                          s0 * q1->w + s1 * q2->w);
    return out;
}

// Expects a pure rotation in the upper 3x3 part; scale would distort the result, and the
// translation row is ignored. Each branch takes the square root for a component that is large
// enough to divide by, and s is four times that component. The others follow from sums or
// differences of mirrored elements.
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m) {
    float trace = m->_11 + m->_22 + m->_33;
    D3DXQUATERNION q;
    if (trace > 0) {
        // The identity has trace 3, so s = 4 and w = 1.
        float s = 2.0f * std::sqrt(trace + 1.0f);
        q.w = 0.25f * s;
        q.x = (m->_23 - m->_32) / s;
        q.y = (m->_31 - m->_13) / s;
        q.z = (m->_12 - m->_21) / s;
    } else if (m->_11 > m->_22 && m->_11 > m->_33) {
        // Taken, for example, by a half turn about x: the diagonal 1, -1, -1 gives s = 2 * sqrt(4)
        // = 4, hence x = 1 and w = 0.
        float s = 2.0f * std::sqrt(1.0f + m->_11 - m->_22 - m->_33);
        q.w = (m->_23 - m->_32) / s;
        q.x = 0.25f * s;
        q.y = (m->_12 + m->_21) / s;
        q.z = (m->_31 + m->_13) / s;
    } else if (m->_22 > m->_33) {
        float s = 2.0f * std::sqrt(1.0f + m->_22 - m->_11 - m->_33);
        q.w = (m->_31 - m->_13) / s;
        q.x = (m->_12 + m->_21) / s;
        q.y = 0.25f * s;
        q.z = (m->_23 + m->_32) / s;
    } else {
        float s = 2.0f * std::sqrt(1.0f + m->_33 - m->_11 - m->_22);
        q.w = (m->_12 - m->_21) / s;
        q.x = (m->_31 + m->_13) / s;
        q.y = (m->_23 + m->_32) / s;
        q.z = 0.25f * s;
    }
    *out = q;
    return out;
}

// The product of the three half-angle quaternions written out, in the order of
// D3DXMatrixRotationYawPitchRoll: roll, pitch, yaw. A yaw of a quarter turn alone gives (0,
// 0.7071, 0, 0.7071).
D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch, float roll) {
    float cy = std::cos(yaw / 2), sy = std::sin(yaw / 2);
    float cp = std::cos(pitch / 2), sp = std::sin(pitch / 2);
    float cr = std::cos(roll / 2), sr = std::sin(roll / 2);
    *out = D3DXQUATERNION(cy * sp * cr + sy * cp * sr, sy * cp * cr - cy * sp * sr, cy * cp * sr - sy * sp * cr,
                          cy * cp * cr + sy * sp * sr);
    return out;
}

// Half the angle is used because the quaternion acts twice, on both sides of the rotated vector.
D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis, float angle) {
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, axis);
    float s = std::sin(angle / 2);
    *out = D3DXQUATERNION(n.x * s, n.y * s, n.z * s, std::cos(angle / 2));
    return out;
}

// d is divided along with the normal, so the plane itself stays where it was. (0, 2, 0, -6)
// becomes (0, 1, 0, -3), still y = 3.
D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p) {
    float len = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
    *out = len > 0 ? D3DXPLANE(p->a / len, p->b / len, p->c / len, p->d / len) : D3DXPLANE(0, 0, 0, 0);
    return out;
}

// Positive on the side the normal points to. It is a true distance only for a normalized plane:
// (0, 1, 0, -3) gives 2 for a point at y = 5.
float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v) { return p->a * v->x + p->b * v->y + p->c * v->z + p->d; }

// d is chosen so that D3DXPlaneDotCoord gives zero at the point. The normal is stored at its given
// length.
D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point, const D3DXVECTOR3* normal) {
    *out = D3DXPLANE(normal->x, normal->y, normal->z, -D3DXVec3Dot(point, normal));
    return out;
}

// Solves rayPos + d * rayDir = p0 + u * e1 + v * e2 by the Möller-Trumbore method, leaving as soon
// as one value is out of range. The outputs are written only on a hit, and each may be null.
bool D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2, const D3DXVECTOR3* rayPos,
                      const D3DXVECTOR3* rayDir, float* u, float* v, float* dist) {
    D3DXVECTOR3 e1 = *p1 - *p0, e2 = *p2 - *p0, p, q;
    D3DXVec3Cross(&p, rayDir, &e2);
    float det = D3DXVec3Dot(&e1, &p);
    // Near zero means the ray is parallel to the triangle or the triangle has no area. Taking the
    // absolute value accepts hits from both sides.
    if (std::fabs(det) < 1e-12f)
        return false;
    float inv = 1.0f / det;
    D3DXVECTOR3 t = *rayPos - *p0;
    float bu = D3DXVec3Dot(&t, &p) * inv;
    if (bu < 0 || bu > 1)
        return false;
    D3DXVec3Cross(&q, &t, &e1);
    float bv = D3DXVec3Dot(rayDir, &q) * inv;
    if (bv < 0 || bu + bv > 1)
        return false;
    // For the triangle (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25, 0.25, -1) along (0, 0, 2),
    // det is -2, both weights are 0.25 and d is 0.5: half the direction vector reaches the plane.
    float d = D3DXVec3Dot(&e2, &q) * inv;
    // The triangle's plane lies behind the ray's start.
    if (d < 0)
        return false;
    if (u)
        *u = bu;
    if (v)
        *v = bv;
    if (dist)
        *dist = d;
    return true;
}

}  // namespace plat
