/*
 * Passes texture loads to the installed loader function, or to the texture manager when that
 * function is empty; with neither, the handle is 0.
 */
#include "system/MeshTextures.h"

#include <utility>

#include "system/TextureMgr.h"

namespace {
// Built on first use, so a loader can be installed even while other static objects are being
// constructed.
MeshTextureLoader& Loader() {
    static MeshTextureLoader loader;
    return loader;
}
}  // namespace

void SetMeshTextureLoader(MeshTextureLoader loader) { Loader() = std::move(loader); }

uint32_t LoadMeshTexture(const std::string& path) {
    if (Loader().load) return Loader().load(path);
    return g_pTextureMgr ? g_pTextureMgr->Load(path, 1, true, false) : 0;
}

uint32_t LoadMeshTextureAnimation(const std::string& path, std::vector<uint32_t>* frames) {
    if (Loader().loadAnimation) return Loader().loadAnimation(path, frames);
    return g_pTextureMgr ? g_pTextureMgr->LoadAnimation(path, frames, 1, true) : 0;
}

// Handle 0 means no texture and is not counted.
void AddMeshTextureRef(uint32_t picture) {
    if (picture && g_pTextureMgr) g_pTextureMgr->AddRef(picture);
}

void ReleaseMeshTexture(uint32_t picture) {
    if (picture && g_pTextureMgr) g_pTextureMgr->Release(picture);
}
