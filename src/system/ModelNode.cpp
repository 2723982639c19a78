/*
 * Queues and draws one instance of a mesh that other instances may share. Collect advances the
 * material overrides, then queues the node itself for the opaque subsets and a subset node for
 * each transparent one. Since the materials belong to the mesh, both kinds of node apply the
 * instance's overrides just before drawing and restore them straight after. The setters find an
 * override by material and kind and change it, or add one if there is none.
 */
#include "system/ModelNode.h"

#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/Resource.h"
#include "system/SceneMgr.h"

using plat::D3DXVECTOR3;

// The tests run in order and later ones win. Additive replaces the alpha-blend target, alpha test
// moves the node to queue 1, and the last-queue flag beats them all. A material with both alpha
// blend and alpha test therefore keeps its blend factors but lands in queue 1.
void SetSubsetRenderStates(IRenderable& node, uint32_t flags) {
    if (flags & MMF_ALPHABLEND) {
        node.m_eBlendSrc = RBF_SRCALPHA;
        node.m_eBlendDst = RBF_INVSRCALPHA;
        node.m_nQueueIndex = 2;
    }
    if (flags & MMF_ADDITIVE) {
        node.m_eBlendSrc = RBF_SRCALPHA;
        node.m_eBlendDst = RBF_ONE;
        node.m_nQueueIndex = 2;
    }
    if (flags & MMF_ALPHATEST) {
        node.m_eAlphaFunc = RCF_GREATER;
        node.m_nAlphaRef = 160;
        node.m_nQueueIndex = 1;
    }
    if (flags & MMF_DEPTHBIAS) node.m_nDepthBias = 1;
    if (flags & MMF_NOCULL) node.m_eCullMode = RCM_NONE;
    if (flags & MMF_LASTQUEUE) node.m_nQueueIndex = 3;
}

CModelSubsetNode::CModelSubsetNode(MeshSubsetRef* subset, CHierarchyResource* hierarchy, CModelNode* owner)
    : m_pSubset(subset), m_pHierarchy(hierarchy), m_pOwner(owner) {
    SetSubsetRenderStates(*this, subset->GetFlags());
}

void CModelSubsetNode::Draw() {
    m_pOwner->ApplyOverrides();
    ApplyRenderStates();
    m_pSubset->Draw(m_pHierarchy);
    m_pOwner->RestoreOverrides();
}

MeshMaterial* CModelSubsetNode::GetMaterial() const { return m_pSubset->GetMaterial(); }

CModelNode::CModelNode(CMeshResource* mesh, CHierarchyResource* hierarchy) : m_pMesh(mesh), m_pHierarchy(hierarchy) {
    if (m_pMesh) m_pMesh->Acquire();
    // A hierarchy's Acquire makes a copy; this node shares the one it was given.
    if (m_pHierarchy) ++m_pHierarchy->m_nRefCount;
    if (!m_pMesh) return;
    // Each subset node keeps a pointer to this model, which is one reason the model cannot be
    // copied.
    for (uint32_t k = 0; k < m_pMesh->GetTransparentCount(); ++k)
        m_subsetNodes.push_back(std::make_unique<CModelSubsetNode>(m_pMesh->GetTransparent(k), m_pHierarchy, this));
    // If a material has several animations the last one stays, because SetMaterialAnim replaces
    // the one before.
    for (uint32_t i = 0; i < m_pMesh->GetSubsetCount(); ++i)
        for (const auto& animation : m_pMesh->GetSubset(i)->m_texAnims) SetMaterialAnim(i, animation.get());
}

namespace {
// Without a resource manager the count is kept by hand: the test sees the value before the
// decrement, so the holder of the last reference (count 1) deletes the resource.
void ReleaseResource(IResource* resource) {
    if (!resource) return;
    if (g_pResourceMgr)
        g_pResourceMgr->Release(resource);
    else if (resource->m_nRefCount-- == 1)
        delete resource;
}
}  // namespace

// Overrides and subset nodes point into the mesh, so they go before the release that may delete
// it.
CModelNode::~CModelNode() {
    m_overrides.clear();
    m_subsetNodes.clear();
    ReleaseResource(m_pMesh);
    ReleaseResource(m_pHierarchy);
}

void CModelNode::ApplyOverrides() {
    for (const auto& o : m_overrides) o->Apply();
}

// Undone in reverse, so that when two overrides change the same value the first one's saved
// original is written last.
void CModelNode::RestoreOverrides() {
    for (auto it = m_overrides.rbegin(); it != m_overrides.rend(); ++it) (*it)->Restore();
}

void CModelNode::Draw() {
    ApplyOverrides();
    ApplyRenderStates();
    if (m_pMesh) m_pMesh->Draw(m_pHierarchy);
    RestoreOverrides();
}

void CModelNode::UpdateOverrides() {
    uint32_t elapsed = LocalFrameTime();
    for (const auto& o : m_overrides) o->Update(elapsed);
}

// Overrides are updated before the early returns, so animations keep time while the model is
// disabled or out of view.
void CModelNode::Collect() {
    UpdateOverrides();
    if (!m_bEnabled || !m_pMesh || !g_pSceneMgr) return;
    if (!m_pMesh->UpdateVisibility()) return;
    g_pSceneMgr->AddRenderable(this);
    D3DXVECTOR3 eye(0, 0, 0);
    if (g_pCameraMgr) {
        CCamera* camera = g_pCameraMgr->GetCurrentCamera();
        // The default camera stands in when no camera is current; without a camera manager
        // distances are measured from the origin.
        eye = (camera ? camera : g_pCameraMgr->GetDefaultCamera())->GetEye();
    }
    for (const auto& node : m_subsetNodes) {
        // Queue 0 nodes are added without a new sort key. The others are keyed by their distance
        // from the eye.
        if (node->m_nQueueIndex != 0) {
            D3DXVECTOR3 center;
            // A subset that cannot give its centre is sorted by the position of bone 0, or by the
            // origin if there are no bones.
            if (!node->m_pSubset->GetCenter(&center, m_pHierarchy)) {
                center = D3DXVECTOR3(0, 0, 0);
                if (m_pHierarchy && m_pHierarchy->GetBoneCount() > 0) {
                    const auto& world = m_pHierarchy->GetBone(0).m_matWorld;
                    center = D3DXVECTOR3(world._41, world._42, world._43);
                }
            }
            D3DXVECTOR3 d = center - eye;
            // The squared length orders nodes just as the distance would, without a square root:
            // an offset of (3, 0, 4) gives 25.
            node->m_fSortKey = plat::D3DXVec3LengthSq(&d);
        }
        g_pSceneMgr->AddRenderable(node.get());
    }
}

// Draws the transparent subsets at once, in list order, without the scene manager's queues or
// sorting.
void CModelNode::UpdateNodes() {
    for (const auto& node : m_subsetNodes) node->Draw();
}

void CModelNode::SetLightingAll(bool on) {
    m_bLighting = on ? 1 : 0;
    for (const auto& node : m_subsetNodes) node->m_bLighting = m_bLighting;
}

// Turns culling off for the model and its subset nodes; nothing is removed from the lists.
void CModelNode::DetachAll() {
    m_eCullMode = RCM_NONE;
    for (const auto& node : m_subsetNodes) node->m_eCullMode = RCM_NONE;
}

// The setters cast the result by its kind, so each kind must belong to exactly one override class.
// They add an override only when this returns null, which keeps one per material and kind.
MaterialOverride* CModelNode::FindOverride(const MeshMaterial* material, uint32_t kind) const {
    for (const auto& o : m_overrides)
        if (o->m_pMaterial == material && o->GetKind() == kind) return o.get();
    return nullptr;
}

// GetSubset returns null for an index out of range, so a bad index changes nothing here or in the
// setters below.
void CModelNode::SetSubsetTexture(uint32_t materialIndex, uint32_t texture) {
    MeshMaterial* material = m_pMesh ? m_pMesh->GetSubset(materialIndex) : nullptr;
    if (!material) return;
    if (auto* swap = static_cast<TextureSwapOverride*>(FindOverride(material, MOK_TEXTURE)))
        swap->m_hTexture = texture;
    else
        m_overrides.push_back(std::make_unique<TextureSwapOverride>(material, texture));
}

void CModelNode::SetSubsetTexAnim(uint32_t materialIndex, float uSpeed, float vSpeed) {
    MeshMaterial* material = m_pMesh ? m_pMesh->GetSubset(materialIndex) : nullptr;
    if (!material) return;
    if (auto* scroll = static_cast<TextureScrollOverride*>(FindOverride(material, MOK_SCROLL))) {
        scroll->m_fSpeedU = uSpeed;
        scroll->m_fSpeedV = vSpeed;
        return;
    }
    m_overrides.push_back(std::make_unique<TextureScrollOverride>(material, uSpeed, vSpeed));
}

void CModelNode::SetMaterialAnim(uint32_t materialIndex, MeshTexAnim* animation) {
    MeshMaterial* material = m_pMesh ? m_pMesh->GetSubset(materialIndex) : nullptr;
    if (!material || !animation) return;
    if (auto* anim = static_cast<MaterialAnimOverride*>(FindOverride(material, MOK_ANIM)))
        anim->m_pAnimation = animation;
    else
        m_overrides.push_back(std::make_unique<MaterialAnimOverride>(material, animation));
}

// Gives every material of the mesh the same colour override. It is a different kind from
// SetSubsetTint's, so both can be active on one material.
void CModelNode::SetColour(uint32_t colour) {
    if (!m_pMesh) return;
    for (uint32_t i = 0; i < m_pMesh->GetSubsetCount(); ++i) {
        MeshMaterial* material = m_pMesh->GetSubset(i);
        if (auto* tint = static_cast<ColourOverride*>(FindOverride(material, MOK_COLOUR)))
            tint->m_nColour = colour;
        else
            m_overrides.push_back(std::make_unique<ColourOverride>(material, colour));
    }
}

void CModelNode::SetSubsetTexOffset(uint32_t materialIndex, float u, float v) {
    MeshMaterial* material = m_pMesh ? m_pMesh->GetSubset(materialIndex) : nullptr;
    if (!material) return;
    if (auto* offset = static_cast<TextureOffsetOverride*>(FindOverride(material, MOK_TEX_OFFSET))) {
        offset->m_fOffsetU = u;
        offset->m_fOffsetV = v;
        return;
    }
    m_overrides.push_back(std::make_unique<TextureOffsetOverride>(material, u, v));
}

void CModelNode::SetSubsetTint(uint32_t materialIndex, uint32_t colour) {
    MeshMaterial* material = m_pMesh ? m_pMesh->GetSubset(materialIndex) : nullptr;
    if (!material) return;
    if (auto* tint = static_cast<TintOverride*>(FindOverride(material, MOK_TINT)))
        tint->m_nColour = colour;
    else
        m_overrides.push_back(std::make_unique<TintOverride>(material, colour));
}

void CModelNode::ClearColour() {
    if (!m_pMesh) return;
    for (uint32_t i = 0; i < m_pMesh->GetSubsetCount(); ++i) {
        MaterialOverride* tint = FindOverride(m_pMesh->GetSubset(i), MOK_COLOUR);
        // When the material has no colour override, tint is null and matches nothing, since the
        // list holds no null entries.
        std::erase_if(m_overrides, [tint](const auto& o) { return o.get() == tint; });
    }
}

void CModelNode::RemoveExpiredOverrides() {
    // Removes every texture swap, whatever its age; the other kinds stay.
    std::erase_if(m_overrides, [](const auto& o) { return o->GetKind() == MOK_TEXTURE; });
}

bool CModelNode::Pick(int32_t x, int32_t y, const plat::D3DXMATRIX* matrix) {
    return m_pMesh && m_pMesh->Pick(x, y, m_pHierarchy, matrix);
}
