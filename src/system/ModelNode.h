// A model instance: one mesh posed by one hierarchy, queued for its opaque subsets and with one
// subset node per transparent subset, plus the instance's material overrides.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3dx/D3DX.h"
#include "system/MaterialOverride.h"
#include "system/RenderStateBatchMgrD3D.h"

class CMeshResource;
class CHierarchyResource;
class CEntityNode;
class CModelNode;
struct MeshSubsetRef;
struct MeshMaterial;
struct MeshTexAnim;

class CModelSubsetNode : public IRenderable {
public:
    CModelSubsetNode(MeshSubsetRef* subset, CHierarchyResource* hierarchy, CModelNode* owner);
    void Draw() override;
    MeshMaterial* GetMaterial() const;

    MeshSubsetRef* m_pSubset;
    CHierarchyResource* m_pHierarchy;
    CModelNode* m_pOwner;
};

class CModelNode : public IRenderable {
public:
    // Takes a reference on the mesh and on the hierarchy.
    CModelNode(CMeshResource* mesh, CHierarchyResource* hierarchy);
    ~CModelNode() override;
    CModelNode(const CModelNode&) = delete;
    CModelNode& operator=(const CModelNode&) = delete;

    void Draw() override;
    void Collect();
    void UpdateOverrides();
    void UpdateNodes();
    uint32_t GetSubsetNodeCount() const { return static_cast<uint32_t>(m_subsetNodes.size()); }
    CModelSubsetNode* GetSubsetNode(uint32_t index) const { return m_subsetNodes[index].get(); }
    void SetLightingAll(bool on);
    void DetachAll();
    MaterialOverride* FindOverride(const MeshMaterial* material, uint32_t kind) const;
    void SetSubsetTexture(uint32_t materialIndex, uint32_t texture);
    void SetTexture(uint32_t texture) { SetSubsetTexture(0, texture); }
    void SetSubsetTexAnim(uint32_t materialIndex, float uSpeed, float vSpeed);
    void SetMaterialAnim(uint32_t materialIndex, MeshTexAnim* animation);
    void SetColour(uint32_t colour);
    // A fixed texture offset (u, v) and an alpha tint for one material, applied while the model draws.
    void SetSubsetTexOffset(uint32_t materialIndex, float u, float v);
    void SetSubsetTint(uint32_t materialIndex, uint32_t colour);
    void ClearColour();
    void RemoveExpiredOverrides();
    bool Pick(int32_t x, int32_t y, const plat::D3DXMATRIX* matrix);
    void ApplyOverrides();
    void RestoreOverrides();
    uint32_t GetOverrideCount() const { return static_cast<uint32_t>(m_overrides.size()); }
    MaterialOverride* GetOverride(uint32_t index) const { return m_overrides[index].get(); }

    CMeshResource* m_pMesh;
    CHierarchyResource* m_pHierarchy;
    CEntityNode* m_pOwner = nullptr;

private:
    std::vector<std::unique_ptr<CModelSubsetNode>> m_subsetNodes;
    std::vector<std::unique_ptr<MaterialOverride>> m_overrides;
};

// Render states of a subset node from its material's flags.
void SetSubsetRenderStates(IRenderable& node, uint32_t flags);
