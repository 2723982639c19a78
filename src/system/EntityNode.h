// A model instance in the scene tree: a node that owns a model node, advances its animation and
// poses its bones every frame.
#pragma once

#include "system/ModelNode.h"
#include "system/SceneNode.h"

class CAnimPlayer;
class CMotionResource;

class CEntityNode : public CSceneNode {
public:
    // Takes a reference on the mesh and the hierarchy (the caller keeps its own).
    CEntityNode(CMeshResource* mesh, CHierarchyResource* hierarchy);
    ~CEntityNode() override;

    void Update() override;
    void Collect() override;
    CAnimPlayer* GetAnimPlayer();
    void PlayMotion(CMotionResource* motion, bool loop, bool blend, float start, float end);
    CModelNode* GetModel() const { return m_pModel; }

    plat::D3DXMATRIX m_matWorld;

private:
    CModelNode* m_pModel;
};

CEntityNode* CreateEntityNode(CMeshResource* mesh, CHierarchyResource* hierarchy, int32_t unused);
