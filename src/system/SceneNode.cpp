/*
 * Keeps the scene tree and turns local transforms into world transforms. Children form a singly
 * linked list through m_pNextSibling, and a parent deletes the children it still has. The setters
 * change only local values and mark the node dirty; the world values follow when UpdateTransform
 * comes down from the root. CollectTree then walks the same tree so that nodes can register for
 * drawing, as CLightNode does with the global scene manager.
 */
#include "system/SceneNode.h"

#include "system/SceneMgr.h"

using plat::D3DXMATRIX;
using plat::D3DXQUATERNION;
using plat::D3DXVECTOR3;

// Computes v + 2w(a x v) + 2(a x (a x v)), where a is the vector part of q, and so needs no
// matrix. For 90 degrees about z, q is (0, 0, 0.707, 0.707): (1, 0, 0) gains (0, 1, 0) and (-1, 0,
// 0) and becomes (0, 1, 0).
D3DXVECTOR3* QuatRotateVector(D3DXVECTOR3* out, const D3DXVECTOR3& v, const D3DXQUATERNION& q) {
    D3DXVECTOR3 axis(q.x, q.y, q.z), first, second;
    plat::D3DXVec3Cross(&first, &axis, &v);
    plat::D3DXVec3Cross(&second, &axis, &first);
    *out = v + first * (2 * q.w) + second * 2;
    return out;
}

D3DXVECTOR3 ComponentProduct(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return D3DXVECTOR3(a.x * b.x, a.y * b.y, a.z * b.z);
}

CSceneNode::~CSceneNode() {
    // Without this, a node deleted on its own would stay in its parent's list as a dangling
    // pointer.
    if (m_pParent) m_pParent->RemoveChild(this);
    DeleteChildren();
}

CSceneNode* CSceneNode::RemoveChild(CSceneNode* child) {
    CSceneNode* before = nullptr;
    for (CSceneNode* node = m_pFirstChild; node; before = node, node = node->m_pNextSibling) {
        if (node != child) continue;
        if (before)
            before->m_pNextSibling = child->m_pNextSibling;
        else
            m_pFirstChild = child->m_pNextSibling;
        child->m_pNextSibling = nullptr;
        child->m_pParent = nullptr;
        // With children A, B, C, removing B returns A and removing A returns B. The child is only
        // unlinked; deleting it is left to the caller.
        return before ? before : m_pFirstChild;
    }
    return nullptr;
}

void CSceneNode::DeleteChildren() {
    // Each child's destructor unlinks it, so the first child moves on.
    while (m_pFirstChild) delete m_pFirstChild;
}

void CSceneNode::AttachChild(CSceneNode* child) {
    if (!child || child == this) return;
    // The old parent must let go first: the sibling link is reset below, which would cut off the
    // children after it. Attaching to the same parent again moves the child to the end.
    if (child->m_pParent) child->m_pParent->RemoveChild(child);
    child->m_pParent = this;
    child->m_pNextSibling = nullptr;
    if (!m_pFirstChild) {
        m_pFirstChild = child;
    } else {
        CSceneNode* last = m_pFirstChild;
        while (last->m_pNextSibling) last = last->m_pNextSibling;
        last->m_pNextSibling = child;
    }
    // The local values are unchanged, but under a new parent they give a different world
    // transform.
    child->m_bDirty = 1;
}

void CSceneNode::UpdateTransform(uint32_t force) {
    if (force) m_bDirty = 1;
    // A frozen node keeps its world values, yet its children are still visited and build on them.
    if (m_bDirty == 1 && !m_bFrozen) ComputeWorldTransform();
    Update();
    // The node's own flag is passed down, so one moved node refreshes its whole subtree. It may be
    // cleared only after this loop.
    for (CSceneNode* child = m_pFirstChild; child; child = child->m_pNextSibling) child->UpdateTransform(m_bDirty);
    m_bDirty = 0;
}

void CSceneNode::ComputeWorldTransform() {
    if (m_bDetached || !m_pParent) {
        m_vWorldScale = m_vLocalScale;
        m_vWorldPosition = m_vLocalPosition;
        m_qWorldOrientation = m_qLocalOrientation;
        return;
    }
    m_vWorldScale = ComponentProduct(m_vLocalScale, m_pParent->m_vWorldScale);
    // D3DX applies the left quaternion first: the node's own rotation, then the parent's.
    plat::D3DXQuaternionMultiply(&m_qWorldOrientation, &m_qLocalOrientation, &m_pParent->m_qWorldOrientation);
    D3DXVECTOR3 rotated;
    // The offset is scaled, then rotated, then added. With an unrotated parent at (10, 0, 0) and
    // scale 2, local (1, 0, 0) lands at (12, 0, 0).
    QuatRotateVector(&rotated, ComponentProduct(m_vLocalPosition, m_pParent->m_vWorldScale),
                     m_pParent->m_qWorldOrientation);
    m_vWorldPosition = m_pParent->m_vWorldPosition + rotated;
}

void CSceneNode::CollectTree() {
    Collect();
    for (CSceneNode* child = m_pFirstChild; child; child = child->m_pNextSibling) child->CollectTree();
}

void CSceneNode::SetOrientation(const D3DXQUATERNION& q) {
    m_qLocalOrientation = q;
    m_bDirty = 1;
}

void CSceneNode::SetRotationXYZ(float x, float y, float z) {
    // D3DX takes yaw, pitch, roll, meaning the y, x and z angles in radians, hence the changed
    // order.
    plat::D3DXQuaternionRotationYawPitchRoll(&m_qLocalOrientation, y, x, z);
    m_bDirty = 1;
}

void CSceneNode::SetPosition(const D3DXVECTOR3& position) {
    m_vLocalPosition = position;
    m_bDirty = 1;
}

void CSceneNode::SetPositionXYZ(float x, float y, float z) { SetPosition(D3DXVECTOR3(x, y, z)); }

void CSceneNode::SetScale(const D3DXVECTOR3& scale) {
    m_vLocalScale = scale;
    m_bDirty = 1;
}

void CSceneNode::GetWorldMatrix(D3DXMATRIX* out) const {
    if (!out) return;
    D3DXMATRIX scale, rotation;
    plat::D3DXMatrixScaling(&scale, m_vWorldScale.x, m_vWorldScale.y, m_vWorldScale.z);
    plat::D3DXMatrixRotationQuaternion(&rotation, &m_qWorldOrientation);
    plat::D3DXMatrixMultiply(out, &scale, &rotation);
    // D3DX uses row vectors, so the translation belongs in the fourth row. It is written directly
    // because the world position already includes the parents' scale and rotation.
    out->_41 = m_vWorldPosition.x;
    out->_42 = m_vWorldPosition.y;
    out->_43 = m_vWorldPosition.z;
}

void CLightNode::Collect() {
    if (m_bEnabled && g_pSceneMgr) g_pSceneMgr->AddLight(this);
}

// No dirty flag is needed: GetRenderLight reads the direction directly and no world transform
// depends on it.
void CLightNode::SetDirection(float x, float y, float z) { m_vDirection = D3DXVECTOR3(x, y, z); }

RenderLight CLightNode::GetRenderLight() const {
    RenderLight light;
    light.m_nKind = m_nKind;
    light.m_vDirection[0] = m_vDirection.x;
    light.m_vDirection[1] = m_vDirection.y;
    light.m_vDirection[2] = m_vDirection.z;
    light.m_vPosition[0] = m_vLocalPosition.x;
    light.m_vPosition[1] = m_vLocalPosition.y;
    light.m_vPosition[2] = m_vLocalPosition.z;
    for (int k = 0; k < 4; ++k) {
        light.m_cDiffuse[k] = m_cDiffuse[k];
        light.m_cSpecular[k] = m_cSpecular[k];
    }
    light.m_fTheta = m_fTheta;
    light.m_fPhi = m_fPhi;
    light.m_fFalloff = m_fFalloff;
    light.m_fRange = m_fRange;
    for (int k = 0; k < 3; ++k) light.m_fAttenuation[k] = m_fAttenuation[k];
    return light;
}
