// What a mall view's model wears in a part slot: the mesh of a file, the texture drawn over the
// first subset of the part.
#pragma once

#include <string>

#include "scene/Avatar.h"
#include "system/MaterialOverride.h"
#include "system/MeshResource.h"
#include "system/Resource.h"
#include "system/TextureMgr.h"

// False for an empty slot.
inline bool PartWearsMesh(const CAvatar& avatar, int slot, const std::string& file) {
    CModelNode* part = avatar.GetPart(slot);
    CMeshResource* mesh = LoadPartMesh(file);
    const bool same = part && mesh && part->m_pMesh == mesh;
    if (mesh) g_pResourceMgr->Release(mesh);
    return same;
}

inline bool PartTexturedWith(const CAvatar& avatar, int slot, const std::string& texture) {
    CModelNode* part = avatar.GetPart(slot);
    MeshMaterial* material = part && part->m_pMesh ? part->m_pMesh->GetSubset(0) : nullptr;
    auto* swap = material ? static_cast<TextureSwapOverride*>(part->FindOverride(material, MOK_TEXTURE)) : nullptr;
    const uint32_t handle = g_pTextureMgr->Load(texture, 0, true, false);
    const bool same = swap && handle != 0 && swap->m_hTexture == handle;
    g_pTextureMgr->Release(handle);
    return same;
}
