// Nodes of the 3D scene tree: local and world transforms recomputed from the root down, and the
// light node that the scene manager hands to the device.
#pragma once

#include <cstdint>

#include "platform/d3dx/D3DX.h"
#include "system/RenderStateBatchMgrD3D.h"
#include "system/RenderSysD3D.h"

class CSceneNode {
public:
    CSceneNode() = default;
    // Unlinks the node from its parent and deletes its children.
    virtual ~CSceneNode();
    CSceneNode(const CSceneNode&) = delete;
    CSceneNode& operator=(const CSceneNode&) = delete;

    virtual void Update() {}
    virtual void Collect() {}

    // Null when `child` is not a child; otherwise the node now before it (or the new first child).
    CSceneNode* RemoveChild(CSceneNode* child);
    void DeleteChildren();
    void AttachChild(CSceneNode* child);
    void UpdateTransform(uint32_t force);
    // World scale, orientation and position from the local ones and the parent's.
    void ComputeWorldTransform();
    void CollectTree();

    void SetOrientation(const plat::D3DXQUATERNION& q);
    void SetRotationXYZ(float x, float y, float z);
    void SetPosition(const plat::D3DXVECTOR3& position);
    void SetPositionXYZ(float x, float y, float z);
    void SetScale(const plat::D3DXVECTOR3& scale);
    void GetWorldMatrix(plat::D3DXMATRIX* out) const;

    CSceneNode* m_pFirstChild = nullptr;
    CSceneNode* m_pNextSibling = nullptr;
    CSceneNode* m_pParent = nullptr;
    plat::D3DXVECTOR3 m_vLocalScale{1, 1, 1};
    plat::D3DXVECTOR3 m_vLocalPosition;
    plat::D3DXQUATERNION m_qLocalOrientation;
    plat::D3DXVECTOR3 m_vWorldScale{1, 1, 1};
    plat::D3DXVECTOR3 m_vWorldPosition;
    plat::D3DXQUATERNION m_qWorldOrientation;
    uint32_t m_bDirty = 1;
    uint32_t m_bFrozen = 0;
    uint32_t m_bHeld = 0;
    uint8_t m_bDetached = 0;
};

class CLightNode : public CSceneNode, public IRenderable {
public:
    void Draw() override {}
    void Collect() override;
    void SetDirection(float x, float y, float z);
    // The device light: a point or spot light sits at the node's local position.
    RenderLight GetRenderLight() const;

    uint32_t m_nKind = 1;
    plat::D3DXVECTOR3 m_vDirection;
    float m_cDiffuse[4] = {0, 0, 0, 1};
    float m_cSpecular[4] = {0, 0, 0, 1};
    float m_fTheta = 0;
    float m_fPhi = 0;
    float m_fFalloff = 1;
    float m_fRange = 500;
    float m_fAttenuation[3] = {0, 0, 0};
};

// The rotation of v by the unit quaternion q.
plat::D3DXVECTOR3* QuatRotateVector(plat::D3DXVECTOR3* out, const plat::D3DXVECTOR3& v, const plat::D3DXQUATERNION& q);
plat::D3DXVECTOR3 ComponentProduct(const plat::D3DXVECTOR3& a, const plat::D3DXVECTOR3& b);
