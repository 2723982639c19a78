/*
 * Ties a scene node to the one model node it creates and deletes. Update refreshes the world
 * matrix when needed, moves the animation on and then poses the bones; Collect only passes the
 * call to the model.
 */
#include "system/EntityNode.h"

#include "system/AnimPlayer.h"
#include "system/Camera.h"
#include "system/HierarchyResource.h"

CEntityNode::CEntityNode(CMeshResource* mesh, CHierarchyResource* hierarchy)
    : m_matWorld(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), m_pModel(new CModelNode(mesh, hierarchy)) {
    m_pModel->m_pOwner = this;
}

CEntityNode::~CEntityNode() { delete m_pModel; }

void CEntityNode::Update() {
    if (m_bDirty && !m_bFrozen && !m_bHeld) GetWorldMatrix(&m_matWorld);
    // Without a hierarchy there is nothing to pose.
    CHierarchyResource* hierarchy = m_pModel->m_pHierarchy;
    if (!hierarchy) return;
    hierarchy->GetAnimPlayer()->Advance(static_cast<float>(LocalFrameTime()));
    // Comes after Advance so that the pose belongs to this frame's time; a frozen or held node is
    // still posed, with the matrix it last had.
    hierarchy->UpdateBones(&m_matWorld);
}

void CEntityNode::Collect() { m_pModel->Collect(); }

CAnimPlayer* CEntityNode::GetAnimPlayer() {
    return m_pModel->m_pHierarchy ? m_pModel->m_pHierarchy->GetAnimPlayer() : nullptr;
}

void CEntityNode::PlayMotion(CMotionResource* motion, bool loop, bool blend, float start, float end) {
    CAnimPlayer* player = GetAnimPlayer();
    if (!player) return;
    player->m_bLoop = loop ? 1 : 0;
    player->Play(motion, blend, start, end, nullptr);
}

CEntityNode* CreateEntityNode(CMeshResource* mesh, CHierarchyResource* hierarchy, int32_t) {
    return new CEntityNode(mesh, hierarchy);
}
