// The effect library: the definition slots of every effect id, and the mesh and texture tables
// that elements address by index, filled from "xmesh\list.txt" and "generic\list.txt".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/HResult.h"
#include "scene/3DEftElement.h"

class CEntityNode;
class CMeshResource;
class CHierarchyResource;
class CMotionResource;

struct C3DEftMesh {
    CEntityNode* entity = nullptr;
    CMeshResource* mesh = nullptr;
    CHierarchyResource* hierarchy = nullptr;
    CMotionResource* motion = nullptr;
};

class C3DEftLib {
public:
    static constexpr int32_t EFFECTS = 1112;
    static constexpr int32_t MESHES = 200;
    static constexpr int32_t TEXTURES = 370;

    C3DEftLib();
    ~C3DEftLib();
    C3DEftLib(const C3DEftLib&) = delete;
    C3DEftLib& operator=(const C3DEftLib&) = delete;

    // Fills both tables from the current pack; E_FAIL when a list cannot be opened.
    plat::HRESULT LoadLists(plat::CD3DDevice* device);
    void ReleaseMeshes();

    // The slot of an effect id, null while nothing was loaded into it.
    C3DEftDef* GetDef(int32_t id) const;
    // The slot of an effect id, made empty when it did not exist yet.
    C3DEftDef& TakeDef(int32_t id);

    // Null / 0 for an index outside what the lists filled.
    const C3DEftMesh* GetMesh(int32_t index) const;
    uint32_t GetTexture(int32_t index) const;
    int32_t GetMeshCount() const { return static_cast<int32_t>(m_meshes.size()); }
    int32_t GetTextureCount() const { return static_cast<int32_t>(m_textures.size()); }

private:
    // Each takes a place in its table; false for a name that lies outside the effect folder.
    bool LoadMesh(const std::string& name);
    bool LoadTexture(const std::string& name);

    // Slots are made when an effect file loads into them, so the ids without a file cost nothing.
    std::unique_ptr<C3DEftDef> m_defs[EFFECTS];
    std::vector<C3DEftMesh> m_meshes;
    std::vector<uint32_t> m_textures;
};
