// Models read from ".msh" files: parts with their buffers, materials and subsets, the list of
// transparent subsets the model node sorts, and a picking copy of every part.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3dx/D3DX.h"
#include "system/MeshPart.h"
#include "system/Resource.h"

namespace plat {
class CD3DXMesh;
}
class CHierarchyResource;

struct MeshSubsetRef {
    CMeshPart* m_pPart = nullptr;
    uint32_t m_nSubset = 0;

    void Draw(CHierarchyResource* hierarchy) const { m_pPart->DrawSubset(hierarchy, m_nSubset); }
    MeshMaterial* GetMaterial() const { return &m_pPart->m_materials[m_pPart->m_subsets[m_nSubset].m_nMaterial]; }
    uint32_t GetFlags() const { return GetMaterial()->m_nFlags; }
    bool GetCenter(plat::D3DXVECTOR3* out, CHierarchyResource* hierarchy) const {
        return m_pPart->GetSubsetCenter(out, hierarchy, m_nSubset);
    }
};

// The texture-animation name "_TexAnimEx(list)a_b..." split up; false when it does not parse.
struct TexAnimName {
    std::string list;
    int32_t interval = 0;
    bool loop = false;
};
bool ParseTexAnimName(const char* name, TexAnimName* out);

class CMeshResource : public IResource {
public:
    static constexpr uint32_t MATERIAL_RECORD_SIZE = 408;

    CMeshResource() = default;
    ~CMeshResource() override;

    void Parse(const uint8_t* data, uint32_t size, uint8_t mode, float parameter) override;
    void Finish() override;

    void Draw(CHierarchyResource* hierarchy);
    bool UpdateVisibility();
    uint32_t GetSubsetCount() const { return static_cast<uint32_t>(m_materialList.size()); }
    MeshMaterial* GetSubset(uint32_t index) const {
        return index < m_materialList.size() ? m_materialList[index] : nullptr;
    }
    uint32_t GetTransparentCount() const { return static_cast<uint32_t>(m_transparent.size()); }
    MeshSubsetRef* GetTransparent(uint32_t index) const { return m_transparent[index].get(); }
    // A ray through screen point (x, y) against every part; `extra` post-multiplies the world,
    // view and projection matrices when given.
    bool Pick(int32_t x, int32_t y, CHierarchyResource* hierarchy, const plat::D3DXMATRIX* extra);

    uint32_t GetPartCount() const { return static_cast<uint32_t>(m_parts.size()); }
    CMeshPart* GetPart(uint32_t index) const { return m_parts[index].get(); }
    plat::CD3DXMesh* GetPickMesh(uint32_t index) const { return m_pickMeshes[index]; }

private:
    void Clear();

    std::vector<std::unique_ptr<CMeshPart>> m_parts;
    std::vector<plat::CD3DXMesh*> m_pickMeshes;
    std::vector<std::unique_ptr<MeshSubsetRef>> m_transparent;
    std::vector<MeshMaterial*> m_materialList;
};

// The display size of the user settings (the back buffer's without them); 0 x 0 with neither.
void GetDisplaySize(uint32_t* width, uint32_t* height);
// The screen size and camera the pick ray is made from: the display size and the camera
// manager's view and projection (the device's when there is no camera manager).
void GetPickView(uint32_t* width, uint32_t* height, plat::D3DXMATRIX* view, plat::D3DXMATRIX* projection);
