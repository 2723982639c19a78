/*
 * Forwards each load and release to the global resource, texture and picture managers, and decides
 * which loader object callers get. With no loader installed, the static client one answers, so
 * there is an object to call in either case. A null manager turns a load into null, handle 0, an
 * empty picture or an empty frame list.
 */
#include "scene/SceneLoader.h"

#include <atomic>

#include "scene/IdBitSet.h"
#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/MotionResource.h"
#include "system/PackTable.h"
#include "system/Resource.h"
#include "system/UIPicMngr.h"

namespace {
CSceneLoader g_clientSceneLoader;
std::atomic<CSceneLoader*> g_pSceneLoader{nullptr};
}  // namespace

CSceneLoader& SceneLoader() {
    CSceneLoader* loader = g_pSceneLoader.load();
    return loader ? *loader : g_clientSceneLoader;
}

// Only the pointer is stored, so the caller keeps ownership and the loader must outlive its use
// here. Swap it between loads: references taken through one loader would otherwise be released
// through another.
void SetSceneLoader(CSceneLoader* loader) { g_pSceneLoader.store(loader); }

// The leading :: reaches the global function; without it the method would call itself without end.
void CSceneLoader::SelectPack(const std::string& pack) { ::SelectPack(pack); }

void CSceneLoader::ResetPack() { ::ResetPack(); }

CMeshResource* CSceneLoader::GetMesh(const std::string& name) {
    return g_pResourceMgr ? g_pResourceMgr->GetMesh(name) : nullptr;
}

CHierarchyResource* CSceneLoader::GetHierarchy(const std::string& name) {
    return g_pResourceMgr ? g_pResourceMgr->GetHierarchy(name) : nullptr;
}

CMotionResource* CSceneLoader::GetMotion(const std::string& name) {
    return g_pResourceMgr ? g_pResourceMgr->GetMotion(name) : nullptr;
}

void CSceneLoader::Release(IResource* resource) {
    if (resource && g_pResourceMgr) g_pResourceMgr->Release(resource);
}

uint32_t CSceneLoader::LoadTexture(const std::string& name) {
    return g_pTextureMgr ? g_pTextureMgr->Load(name, 1, true, false) : 0;
}

PicRecord CSceneLoader::LoadPic(const std::string& name) {
    return g_pTextureMgr ? g_pTextureMgr->LoadPic(name, 1, true, false) : PicRecord{};
}

void CSceneLoader::ReleaseTexture(uint32_t handle) {
    if (handle && g_pTextureMgr) g_pTextureMgr->Release(handle);
}

void CSceneLoader::GetFrames(const std::string& name, std::vector<PicRecord>& frames) {
    // Cleared before the manager is tested, so a missing manager leaves no frames from an earlier
    // call.
    frames.clear();
    if (g_pUIPicMgr) g_pUIPicMgr->GetPic(name, &frames);
}

bool CSceneLoader::LoadMask(CIdBitSet& mask, const std::string& name) { return mask.LoadFromFile(name); }
