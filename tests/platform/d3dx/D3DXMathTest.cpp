/*
 * Checks matrix, vector, quaternion, plane and ray functions against numbers small enough to work
 * out by hand, then error names and ray picking on a mesh. The maths tests need no device: they
 * let a function fill a local through its output pointer and compare the result, mostly within a
 * small tolerance. Vectors are rows multiplied from the left, so a product applies its left factor
 * first and a translation sits in the last row. The mesh test alone goes through a device, on the
 * null video backend.
 */
#include "platform/d3dx/D3DX.h"

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx/D3DXMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace plat;

namespace {

const float kHalfPi = D3DX_PI / 2;
// Quaternions hold the sine and cosine of half the angle; for a quarter turn both are those of 45
// degrees, about 0.7071.
const float kRootHalf = std::sqrt(0.5f);

// Uses an absolute tolerance and prints the place counting from 1, as the member names do: a
// mismatch in m[3][0] reads "at 41".
void ExpectMatrix(const D3DXMATRIX& actual, const D3DXMATRIX& expected, const char* what) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-5f) << what << " at " << r + 1 << c + 1;
}

D3DXMATRIX Rows(float a, float b, float c, float d, float e, float f, float g, float h, float i, float j, float k,
                float l, float m, float n, float o, float p) {
    return D3DXMATRIX(a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p);
}

TEST(D3DXMatrices, BuildersMatchHandComputedValues) {
    // The builders return their output pointer and each table entry copies the matrix behind it.
    // Braced initialisers run from left to right, so these three can be reused from entry to
    // entry, but operands of one expression need separate variables.
    D3DXMATRIX m, a, b;
    struct Row {
        const char* what;
        D3DXMATRIX actual;
        D3DXMATRIX expected;
    };
    // From (0, 0, -10) the view already looks along +z and just shifts z by 10. From (10, 0, 0) it
    // looks along -x, and up x forward = (0, 1, 0) x (-1, 0, 0) = (0, 0, 1), so world +z points
    // right.
    const D3DXVECTOR3 eyeBack(0, 0, -10), origin(0, 0, 0), up(0, 1, 0), eyeRight(10, 0, 0);
    // The first entry shows the order: moving by (1, 2, 3) and then doubling gives (2, 4, 6); the
    // other order would leave (1, 2, 3). For the field of view, y scale is cot(45 degrees) = 1, x
    // scale is 1 / 2 and depth scale is 101 / (101 - 1) = 1.01. In the 2D pass, pixel (0, 0) goes
    // to (-1, 1), (800, 600) to (1, -1), and z 0 to depth 0.5.
    const Row rows[] = {
        {"translation x scaling", *D3DXMatrixMultiply(&m, D3DXMatrixTranslation(&a, 1, 2, 3), D3DXMatrixScaling(&b, 2, 2, 2)),
         Rows(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 4, 6, 1)},
        {"rotation z", *D3DXMatrixRotationZ(&m, kHalfPi), Rows(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        {"rotation x", *D3DXMatrixRotationX(&m, kHalfPi), Rows(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1)},
        {"rotation y", *D3DXMatrixRotationY(&m, kHalfPi), Rows(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1)},
        {"yaw pitch roll = yaw alone", *D3DXMatrixRotationYawPitchRoll(&m, kHalfPi, 0, 0), *D3DXMatrixRotationY(&a, kHalfPi)},
        {"yaw pitch roll: roll, then pitch, then yaw", *D3DXMatrixRotationYawPitchRoll(&m, kHalfPi, kHalfPi, kHalfPi),
         *D3DXMatrixRotationZ(&a, kHalfPi) * *D3DXMatrixRotationX(&b, kHalfPi) * *D3DXMatrixRotationY(&m, kHalfPi)},
        {"inverse translation", *D3DXMatrixInverse(&m, nullptr, D3DXMatrixTranslation(&a, 1, 2, 3)),
         Rows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1)},
        {"transpose", *D3DXMatrixTranspose(&m, D3DXMatrixTranslation(&a, 1, 2, 3)),
         Rows(1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1)},
        {"look at from behind", *D3DXMatrixLookAtLH(&m, &eyeBack, &origin, &up),
         Rows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1)},
        {"look at from the right", *D3DXMatrixLookAtLH(&m, &eyeRight, &origin, &up),
         Rows(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 10, 1)},
        {"perspective fov", *D3DXMatrixPerspectiveFovLH(&m, kHalfPi, 2, 1, 101),
         Rows(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0)},
        {"perspective", *D3DXMatrixPerspectiveLH(&m, 2, 4, 1, 3), Rows(1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1.5f, 1, 0, 0, -1.5f, 0)},
        {"ortho", *D3DXMatrixOrthoLH(&m, 800, 600, 0, 10), Rows(0.0025f, 0, 0, 0, 0, 1 / 300.0f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 1)},
        {"ortho off centre (the 2D pass)", *D3DXMatrixOrthoOffCenterLH(&m, 0, 800, 600, 0, -150, 150),
         Rows(0.0025f, 0, 0, 0, 0, -1 / 300.0f, 0, 0, 0, 0, 1 / 300.0f, 0, -1, 1, 0.5f, 1)},
    };
    for (const Row& row : rows)
        ExpectMatrix(row.actual, row.expected, row.what);

    float det = 0;
    D3DXMatrixScaling(&a, 2, 3, 4);
    ASSERT_NE(D3DXMatrixInverse(&m, &det, &a), nullptr);
    EXPECT_FLOAT_EQ(det, 24.0f);
    EXPECT_FLOAT_EQ(m._22, 1.0f / 3);
    // A factor of 0 flattens y, so the determinant is 0; callers learn from the null result that
    // there is no inverse.
    D3DXMatrixScaling(&a, 1, 0, 1);
    EXPECT_EQ(D3DXMatrixInverse(&m, &det, &a), nullptr);
    EXPECT_TRUE(D3DXMatrixIsIdentity(D3DXMatrixIdentity(&m)));
}


// A product is, element by element, the row-by-column sum in order (the same float to the last
// bit), also when it is written over one of its factors.
TEST(D3DXMatrices, ProductIsTheOrderedRowByColumnSumsEvenInPlace) {
    D3DXMATRIX a, b;
    // Uneven fractions make the sums round, so adding the four products in another order can
    // change the last bit, which the exact comparison below would catch.
    for (int k = 0; k < 16; ++k) {
        a.m[k / 4][k % 4] = 0.37f * float(k) - 2.9f + 1.0f / float(k + 3);
        b.m[k / 4][k % 4] = 1.13f - 0.21f * float(k * k % 7) + 1.0f / float(2 * k + 1);
    }
    D3DXMATRIX expected;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            expected.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    // Copies, so that a and b stay intact for the other products. Writing over a factor works only
    // when the old values are held aside; otherwise later elements would be computed from ones
    // already replaced.
    D3DXMATRIX product, intoA = a, intoB = b;
    D3DXMatrixMultiply(&product, &a, &b);
    D3DXMatrixMultiply(&intoA, &intoA, &b);
    D3DXMatrixMultiply(&intoB, &a, &intoB);
    D3DXMATRIX viaOperator = a * b;
    for (const D3DXMATRIX* got : {&product, &intoA, &intoB, &viaOperator})
        for (int k = 0; k < 16; ++k) EXPECT_EQ(got->m[k / 4][k % 4], expected.m[k / 4][k % 4]) << k;
}
TEST(D3DXVectors, TransformsAndProducts) {
    D3DXMATRIX proj, t;
    D3DXMatrixPerspectiveFovLH(&proj, kHalfPi, 2, 1, 101);
    D3DXVECTOR3 out, in(1, 1, 1);
    D3DXVec3TransformCoord(&out, &in, &proj);  // (0.5, 1, 0, 1) / 1
    EXPECT_NEAR(out.x, 0.5f, 1e-6f);
    EXPECT_NEAR(out.y, 1.0f, 1e-6f);
    EXPECT_NEAR(out.z, 0.0f, 1e-6f);
    D3DXVECTOR3 far(0, 0, 101);
    D3DXVec3TransformCoord(&out, &far, &proj);  // the far plane maps to depth 1
    EXPECT_NEAR(out.z, 1.0f, 1e-6f);
    D3DXMatrixTranslation(&t, 5, 6, 7);
    // A normal ignores the translation row: x stays 1, where a point would move to 6.
    D3DXVec3TransformNormal(&out, &in, &t);
    EXPECT_EQ(out.x, 1.0f);
    D3DXVECTOR4 v4;
    D3DXVec3Transform(&v4, &in, &t);
    EXPECT_EQ(v4.z, 8.0f);
    EXPECT_EQ(v4.w, 1.0f);

    // Corners of a billboard turned 90 degrees; output stride of a 4-float vector.
    D3DXMATRIX rz;
    D3DXMatrixRotationZ(&rz, kHalfPi);
    const D3DXVECTOR2 corners[2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}};
    D3DXVECTOR4 turned[2];
    // Strides are bytes from one element to the next, 8 in and 16 out. The quarter turn sends (x,
    // y) to (-y, x), so (-0.5, -0.5) becomes (0.5, -0.5); w is 1 because the input counts as the
    // point (x, y, 0, 1).
    D3DXVec2TransformArray(turned, sizeof(D3DXVECTOR4), corners, sizeof(D3DXVECTOR2), &rz, 2);
    EXPECT_NEAR(turned[0].x, 0.5f, 1e-6f);
    EXPECT_NEAR(turned[0].y, -0.5f, 1e-6f);
    EXPECT_NEAR(turned[1].x, 0.5f, 1e-6f);
    EXPECT_NEAR(turned[1].y, 0.5f, 1e-6f);
    EXPECT_EQ(turned[1].w, 1.0f);

    D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0), c;
    D3DXVec3Cross(&c, &x, &y);
    EXPECT_EQ(c.z, 1.0f);
    D3DXVECTOR3 v(3, 4, 0), zero(0, 0, 0);
    EXPECT_EQ(D3DXVec3Length(&v), 5.0f);
    D3DXVec3Normalize(&c, &v);
    EXPECT_FLOAT_EQ(c.x, 0.6f);
    D3DXVec3Normalize(&c, &zero);  // stays zero, no NaN
    EXPECT_EQ(c.x, 0.0f);
    D3DXVec3Lerp(&c, &x, &y, 0.25f);
    EXPECT_FLOAT_EQ(c.x, 0.75f);
    EXPECT_FLOAT_EQ(c.y, 0.25f);
}

TEST(D3DXQuaternions, RotationsMatchTheMatrixForms) {
    D3DXQUATERNION q, q2, out;
    struct Row {
        const char* what;
        D3DXQUATERNION actual;
        D3DXQUATERNION expected;
    };
    D3DXMATRIX m;
    const D3DXVECTOR3 zAxis(0, 0, 2);
    const D3DXQUATERNION identity(0, 0, 0, 1), halfTurnZ(0, 0, 1, 0), minusIdentity(0, 0, 0, -1);
    // Halfway to a half turn is a quarter turn, hence kRootHalf. Identity and its negative are the
    // same rotation with a dot product of -1, so slerp must flip one of them and stay put. The
    // half turn about x has the diagonal (1, -1, -1) and w 0, so the conversion from a matrix
    // cannot divide by w there.
    const Row rows[] = {
        {"roll", *D3DXQuaternionRotationYawPitchRoll(&q, 0, 0, kHalfPi), {0, 0, kRootHalf, kRootHalf}},
        {"yaw", *D3DXQuaternionRotationYawPitchRoll(&q, kHalfPi, 0, 0), {0, kRootHalf, 0, kRootHalf}},
        {"pitch", *D3DXQuaternionRotationYawPitchRoll(&q, 0, kHalfPi, 0), {kRootHalf, 0, 0, kRootHalf}},
        {"axis (not unit)", *D3DXQuaternionRotationAxis(&q, &zAxis, kHalfPi), {0, 0, kRootHalf, kRootHalf}},
        {"from matrix", *D3DXQuaternionRotationMatrix(&q, D3DXMatrixRotationY(&m, kHalfPi)), {0, kRootHalf, 0, kRootHalf}},
        {"from a half turn", *D3DXQuaternionRotationMatrix(&q, D3DXMatrixRotationX(&m, D3DX_PI)), {1, 0, 0, 0}},
        {"slerp half way", *D3DXQuaternionSlerp(&out, &identity, &halfTurnZ, 0.5f), {0, 0, kRootHalf, kRootHalf}},
        {"slerp the short way", *D3DXQuaternionSlerp(&out, &identity, &minusIdentity, 0.5f), {0, 0, 0, 1}},
        {"slerp at 1", *D3DXQuaternionSlerp(&out, &identity, &halfTurnZ, 1.0f), {0, 0, 1, 0}},
    };
    for (const Row& row : rows) {
        EXPECT_NEAR(row.actual.x, row.expected.x, 1e-5f) << row.what;
        EXPECT_NEAR(row.actual.y, row.expected.y, 1e-5f) << row.what;
        EXPECT_NEAR(row.actual.z, row.expected.z, 1e-5f) << row.what;
        EXPECT_NEAR(row.actual.w, row.expected.w, 1e-5f) << row.what;
    }

    // The quaternion's matrix is the rotation matrix; the product is "q1, then q2".
    D3DXMATRIX a, b;
    D3DXQuaternionRotationYawPitchRoll(&q, 0, 0, kHalfPi);
    ExpectMatrix(*D3DXMatrixRotationQuaternion(&a, &q), *D3DXMatrixRotationZ(&b, kHalfPi), "quaternion matrix");
    D3DXQuaternionRotationYawPitchRoll(&q2, 0, kHalfPi, 0);
    D3DXQuaternionMultiply(&out, &q, &q2);
    D3DXMatrixRotationQuaternion(&a, &out);
    // The x axis tells the order apart: pitch first would leave it alone, and the roll would then
    // end at (0, 1, 0).
    D3DXVECTOR3 x(1, 0, 0), r;
    D3DXVec3TransformCoord(&r, &x, &a);  // z turns x into y, then x turns y into z
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 0.0f, 1e-6f);
    EXPECT_NEAR(r.z, 1.0f, 1e-6f);
    D3DXQUATERNION ypr;
    D3DXQuaternionRotationYawPitchRoll(&ypr, 0.3f, -0.7f, 1.1f);
    ExpectMatrix(*D3DXMatrixRotationQuaternion(&a, &ypr), *D3DXMatrixRotationYawPitchRoll(&b, 0.3f, -0.7f, 1.1f),
                 "yaw pitch roll agree");
    D3DXQUATERNION back;
    D3DXQuaternionRotationMatrix(&back, &b);
    // A matrix does not tell q from -q, so the sign of the dot product is ignored; a size of 1
    // means the same rotation.
    EXPECT_NEAR(std::fabs(D3DXQuaternionDot(&back, &ypr)), 1.0f, 1e-5f);
}

TEST(D3DXPlanesAndPicking, PlanesNormaliseAndRaysHitTriangles) {
    // The normal (0, 3, 4) has length 5, and d is divided by it too, 10 / 5 = 2; otherwise the
    // plane would move.
    D3DXPLANE p(0, 3, 4, 10), n;
    D3DXPlaneNormalize(&n, &p);
    EXPECT_FLOAT_EQ(n.b, 0.6f);
    EXPECT_FLOAT_EQ(n.c, 0.8f);
    EXPECT_FLOAT_EQ(n.d, 2.0f);
    D3DXVECTOR3 point(0, 0, 5), normal(0, 0, 1), at(1, 2, 7);
    D3DXPlaneFromPointNormal(&n, &point, &normal);
    EXPECT_FLOAT_EQ(D3DXPlaneDotCoord(&n, &at), 2.0f);

    // The hit is p0 + u * (p1 - p0) + v * (p2 - p0), so here u and v are its x and y. The outside
    // ray has u + v = 2, above the limit of 1, and the one behind would need a distance of -0.5.
    const D3DXVECTOR3 p0(0, 0, 0), p1(1, 0, 0), p2(0, 1, 0), dir(0, 0, 2);
    const D3DXVECTOR3 inside(0.25f, 0.5f, -1), outside(1, 1, -1), behind(0.25f, 0.25f, 1);
    float u = 0, v = 0, dist = 0;
    ASSERT_TRUE(D3DXIntersectTri(&p0, &p1, &p2, &inside, &dir, &u, &v, &dist));
    EXPECT_FLOAT_EQ(u, 0.25f);
    EXPECT_FLOAT_EQ(v, 0.5f);
    EXPECT_FLOAT_EQ(dist, 0.5f);  // in units of the direction's length
    EXPECT_FALSE(D3DXIntersectTri(&p0, &p1, &p2, &outside, &dir, &u, &v, &dist));
    EXPECT_FALSE(D3DXIntersectTri(&p0, &p1, &p2, &behind, &dir, &u, &v, &dist));
}

TEST(DXErrorNames, SymbolicNamesOfDeviceErrors) {
    EXPECT_STREQ(DXGetErrorString(D3D_OK), "S_OK");
    EXPECT_STREQ(DXGetErrorString(D3DERR_DEVICELOST), "D3DERR_DEVICELOST");
    EXPECT_STREQ(DXGetErrorString(D3DERR_DEVICENOTRESET), "D3DERR_DEVICENOTRESET");
    EXPECT_STREQ(DXGetErrorString(D3DERR_INVALIDCALL), "D3DERR_INVALIDCALL");
    EXPECT_STREQ(DXGetErrorString(D3DERR_NOTAVAILABLE), "D3DERR_NOTAVAILABLE");
    EXPECT_STREQ(DXGetErrorString(D3DERR_OUTOFVIDEOMEMORY), "D3DERR_OUTOFVIDEOMEMORY");
    EXPECT_STREQ(DXGetErrorString(E_OUTOFMEMORY), "E_OUTOFMEMORY");
    EXPECT_EQ(uint32_t(D3DERR_INVALIDCALL), 0x8876086Cu);
    EXPECT_EQ(uint32_t(D3DERR_DEVICELOST), 0x88760868u);
    EXPECT_STREQ(DXGetErrorString(0x12345), "Unknown");
}

}  // namespace


namespace {

TEST(D3DXMeshPicking, NearestFaceIsHitAndBadMeshesAreRefused) {
    SetVideoBackend(VideoBackend::Null);
    CD3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp;
    CD3DDevice* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), D3D_OK);
    CD3DXMesh* mesh = nullptr;
    // Refused are a mesh without faces, and one with more vertices than the 65536 a 16-bit index
    // can reach.
    EXPECT_EQ(D3DXCreateMeshFVF(0, 3, D3DXMESH_MANAGED, D3DFVF_XYZ, device, &mesh), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateMeshFVF(1, 70000, D3DXMESH_MANAGED, D3DFVF_XYZ, device, &mesh), D3DERR_INVALIDCALL);
    ASSERT_EQ(D3DXCreateMeshFVF(3, 6, D3DXMESH_MANAGED, D3DFVF_XYZ | D3DFVF_NORMAL, device, &mesh), D3D_OK);
    // Six floats, position and normal, make 24 bytes; the copy loop below steps by 6 floats for
    // that reason and leaves the normals unwritten.
    EXPECT_EQ(mesh->GetNumBytesPerVertex(), 24u);
    // Two unit triangles facing the ray at z 5 and z 2, and a face with an index out of range.
    float* v = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
    const float corners[6][3] = {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}, {0, 0, 2}, {1, 0, 2}, {0, 1, 2}};
    for (int i = 0; i < 6; ++i)
        std::memcpy(v + i * 6, corners[i], sizeof(corners[i]));
    mesh->UnlockVertexBuffer();
    uint16_t* idx = nullptr;
    mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&idx));
    // Index 40 is not among the six vertices. The search has to pass over that face and still
    // report success for the others.
    const uint16_t faces[9] = {0, 1, 2, 3, 4, 5, 0, 1, 40};
    std::memcpy(idx, faces, sizeof(faces));
    mesh->UnlockIndexBuffer();
    const D3DXVECTOR3 origin(0.25f, 0.25f, 0), dir(0, 0, 1), away(5, 5, 0);
    bool hit = false;
    uint32_t face = 99;
    float u = 0, w = 0, dist = 0;
    // Both good triangles lie on the ray, at distances 5 and 2. The nearer one comes second in the
    // index buffer, so stopping at the first hit would give face 0.
    ASSERT_EQ(D3DXIntersect(mesh, &origin, &dir, &hit, &face, &u, &w, &dist), D3D_OK);
    EXPECT_TRUE(hit);
    EXPECT_EQ(face, 1u);
    EXPECT_FLOAT_EQ(dist, 2.0f);
    EXPECT_FLOAT_EQ(u, 0.25f);
    // hit is still true from the call before, so a miss has to write false.
    D3DXIntersect(mesh, &away, &dir, &hit, &face, &u, &w, &dist);
    EXPECT_FALSE(hit);
    // Objects go in the reverse order of their creation, and the backend override is cleared last
    // so that it does not carry over into later tests.
    mesh->Release();
    device->Release();
    d3d->Release();
    ClearVideoBackendOverride();
}

}  // namespace
