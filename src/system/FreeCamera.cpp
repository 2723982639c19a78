/*
 * Flies a camera from the keyboard, one step per Update call, and leaves the result in a view
 * matrix. Each call derives its axes from the eye and look-at point in key 0, turns, then moves,
 * and stores a new look-at point one unit ahead of the eye for the next call. The time argument is
 * ignored, so speed follows the call rate.
 */
#include "system/FreeCamera.h"

#include "system/InputMgrDInput.h"

using plat::D3DXMATRIX;
using plat::D3DXVECTOR3;

namespace {

// Keyboard scan codes of the keys the camera listens to.
constexpr uint32_t KEY_W = 0x11, KEY_I = 0x17, KEY_A = 0x1E, KEY_S = 0x1F, KEY_D = 0x20, KEY_J = 0x24, KEY_K = 0x25,
                   KEY_L = 0x26;
// In radians: 0.0058177644 * 180 / pi is about 0.3333 degrees.
constexpr float TURN = 0.0058177644f;

D3DXVECTOR3 Normalised(const D3DXVECTOR3& v) {
    D3DXVECTOR3 out;
    plat::D3DXVec3Normalize(&out, &v);
    return out;
}

// Both vectors get the same rotation, so they stay perpendicular to each other.
void Turn(D3DXVECTOR3& forward, D3DXVECTOR3& up, const D3DXVECTOR3& axis, float angle) {
    D3DXMATRIX rotation;
    plat::D3DXMatrixRotationAxis(&rotation, &axis, angle);
    plat::D3DXVec3TransformNormal(&forward, &forward, &rotation);
    plat::D3DXVec3TransformNormal(&up, &up, &rotation);
}

}  // namespace

CFreeCamera::CFreeCamera() {
    InitLookAt(D3DXVECTOR3(50, 50, -50), D3DXVECTOR3(0, 0, 0));
    m_bUpFixed = 1;
    plat::D3DXMatrixIdentity(&m_matView);
}

void CFreeCamera::Update(uint32_t) {
    CInputMgrDInput* input = CInputMgrDInput::Instance();
    // Without an input manager no key counts as down, and the view matrix is still rebuilt.
    auto down = [input](uint32_t key) { return input && input->IsKeyDown(key); };
    D3DXVECTOR3& eye = m_eyeKeys[0];
    D3DXVECTOR3 forward = Normalised(m_atKeys[0] - eye), worldUp(0, 1, 0), right, up;
    // Left-handed axes: looking along (0, 0, 1), the cross product gives right = (1, 0, 0).
    plat::D3DXVec3Cross(&right, &worldUp, &forward);
    right = Normalised(right);
    plat::D3DXVec3Cross(&up, &forward, &right);
    if (down(KEY_I)) Turn(forward, up, right, TURN);
    if (down(KEY_K)) Turn(forward, up, right, -TURN);
    if (down(KEY_L)) Turn(forward, up, worldUp, TURN);
    if (down(KEY_J)) Turn(forward, up, worldUp, -TURN);
    if (down(KEY_W)) eye = eye + forward;
    if (down(KEY_S)) eye = eye - forward;
    if (down(KEY_D)) eye = eye + right;
    if (down(KEY_A)) eye = eye - right;
    // Takes out the rounding error the rotations leave in the vector lengths.
    forward = Normalised(forward);
    up = Normalised(up);
    m_atKeys[0] = eye + forward;
    m_upKeys[0] = up;
    plat::D3DXMatrixLookAtLH(&m_matView, &eye, &m_atKeys[0], &up);
}
