/*
 * Loads resources from pack files and shares them by reference count. A request resolves the name
 * to a cache key and either acquires the cached object or builds one, which reads the whole file,
 * parses it and finishes it. Release gives a reference back, and the last one removes the object
 * from the cache and deletes it. One recursive lock guards the cache, while the folder of the last
 * load is kept per thread. The manager also stores the bind poses of the fixed skeletons, which
 * InitBindPoses must fill before retarget matrices can be computed from them.
 */
#include "system/Resource.h"

#include <cstring>
#include <exception>

#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/MotionResource.h"
#include "system/PackFile.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

CResourceMgr* g_pResourceMgr = nullptr;

namespace {
thread_local std::string t_resourceFolder;
}

const std::string& GetResourceFolder() { return t_resourceFolder; }
void SetResourceFolder(const std::string& folder) { t_resourceFolder = folder; }

bool IResource::LoadFromFile(const std::string& fileName) {
    return Load(fileName, 0, 0.0f, "IResource::LoadFromFile");
}

bool IResource::LoadLongNote(const std::string& fileName, float parameter) {
    return Load(fileName, 1, parameter, "IResource::LoadLongNote");
}

// Every failure ends as false, including exceptions from Parse and Finish, so callers test the
// result and need no handler. After a failed load the object may be half built and should be
// deleted, as Get does.
bool IResource::Load(const std::string& fileName, uint8_t mode, float parameter, const char* function) {
    // Model names come from the dress tables too: none may reach outside the game's packs.
    // (An absent part's empty name simply fails.)
    if (!IsPlainPackName(fileName)) {
        if (!fileName.empty()) LOG_ERROR(function, "file name refused: " + fileName);
        return false;
    }
    // Set before Parse runs, because meshes look up their texture names in this folder. It stays
    // set after the load, even a failed one.
    SetResourceFolder(GetDirectoryPart(fileName));
    try {
        std::vector<uint8_t> data;
        if (!ReadPackFile(fileName, data)) return false;
        // The file image lives only until this block ends, so Parse must copy whatever it wants to
        // keep. Finish runs only if Parse did not throw.
        Parse(data.data(), static_cast<uint32_t>(data.size()), mode, parameter);
        Finish();
        return true;
    } catch (const CVogException& e) {
        LOG_ERROR(function, std::string(e.what()) + fileName);
    } catch (...) {
    }
    return false;
}

// The order is part of the interface: GetRetargetMatrices takes these indices, and InitBindPoses
// changes packs at index 2. A new entry needs its place chosen with both in mind.
const char* const CResourceMgr::s_skeletonFiles[SKELETON_COUNT] = {
    "female.hrc", "male.hrc", "xiongmao_bone_3.hrc", "tianshixiong_bone_3.hrc", "maonv_bone_3.hrc", "girl_bone_3.hrc",
};

CResourceMgr::CResourceMgr() { g_pResourceMgr = this; }

CResourceMgr::~CResourceMgr() {
    ReleaseAll();
    // A manager built later has taken over the global pointer, so an older one must not clear it.
    if (g_pResourceMgr == this) g_pResourceMgr = nullptr;
}

// The cast to T is unchecked, so one file must always be requested as the same type. The lock is
// held during loading, which keeps two threads from building the same file twice.
template <class T>
T* CResourceMgr::Get(const std::string& fileName, int32_t& count) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    std::string key = ResolvePackPath(fileName);
    // A map reference stays valid while other keys are inserted. A failed load leaves the slot
    // null, so the next request tries again.
    IResource*& slot = m_cache[key];
    if (slot) return static_cast<T*>(slot->Acquire());
    T* resource = new T;
    if (!resource->LoadFromFile(fileName)) {
        delete resource;
        return nullptr;
    }
    slot = resource;
    ++count;
    return resource;
}

CHierarchyResource* CResourceMgr::GetHierarchy(const std::string& fileName) {
    return Get<CHierarchyResource>(fileName, m_nHierarchyCount);
}

CMeshResource* CResourceMgr::GetMesh(const std::string& fileName) { return Get<CMeshResource>(fileName, m_nMeshCount); }

CMotionResource* CResourceMgr::GetMotion(const std::string& fileName) {
    return Get<CMotionResource>(fileName, m_nMotionCount);
}

// Always builds a new mesh, since the geometry depends on the parameter and a cached one could
// have another length.
CMeshResource* CResourceMgr::LoadLongNote(const std::string& fileName, float parameter) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto* mesh = new CMeshResource;
    if (!mesh->LoadLongNote(fileName, parameter)) {
        delete mesh;
        return nullptr;
    }
    // Earlier long notes of this name stay alive with their holders; the cache forgets them.
    m_cache[fileName] = mesh;
    return mesh;
}

void CResourceMgr::Release(IResource* resource) {
    if (!resource) return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Tests the count before the decrement: 2 becomes 1 and the object stays, 1 becomes 0 and it
    // is unloaded. The caller must not use the pointer afterwards.
    if (resource->m_nRefCount-- == 1) Unload(resource);
}

// Deletes the object whatever its count. The cache is searched by pointer because a resource does
// not know its key; one that the cache has forgotten is simply deleted.
void CResourceMgr::Unload(IResource* resource) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->second != resource) continue;
        size_t dot = it->first.rfind('.');
        std::string extension = dot == std::string::npos ? std::string() : it->first.substr(dot + 1);
        if (extension == "hrc")
            --m_nHierarchyCount;
        else if (extension == "msh")
            --m_nMeshCount;
        else if (extension == "mot")
            --m_nMotionCount;
        m_cache.erase(it);
        break;
    }
    delete resource;
}

// A skeleton that fails to load leaves its pose empty, and GetRetargetMatrices then returns null
// for it as the source.
void CResourceMgr::InitBindPoses() {
    m_pMapping = nullptr;
    SelectPack("Datas\\Avatar.bin");
    for (int i = 0; i < SKELETON_COUNT; ++i) {
        // The first two skeletons come from the avatar pack, the other four from the pet pack.
        if (i == 2) SelectPack("Datas\\petavatar.bin");
        m_bindPoses[i].clear();
        CHierarchyResource* hierarchy = GetHierarchy(s_skeletonFiles[i]);
        if (!hierarchy) continue;
        for (uint32_t j = 0; j < hierarchy->GetBoneCount(); ++j) {
            plat::D3DXMATRIX identity;
            plat::D3DXMatrixIdentity(&identity);
            // Multiplying by identity changes nothing: the entry is the bone's local matrix, not
            // combined with its parents.
            m_bindPoses[i].push_back(identity * plat::D3DXMATRIX(hierarchy->GetBone(j).m_matLocal));
        }
        // The first request hands out the cached object itself; a later one a private copy.
        if (m_cache[ResolvePackPath(s_skeletonFiles[i])] != hierarchy) Release(hierarchy);
    }
    ResetPack();
    m_mapping.assign(MAPPING_CAPACITY, plat::D3DXMATRIX());
    m_pMapping = m_mapping.data();
}

// The result lies in a buffer shared by all calls and is not locked, so it must be used or copied
// before the next call.
const plat::D3DXMATRIX* CResourceMgr::GetRetargetMatrices(int32_t target, int32_t source) {
    if (target < 0 || target >= SKELETON_COUNT || source < 0 || source >= SKELETON_COUNT) return nullptr;
    const auto& to = m_bindPoses[target];
    const auto& from = m_bindPoses[source];
    size_t n = from.size();
    if (m_mapping.empty() || n == 0 || n > MAPPING_CAPACITY || to.size() < n) return nullptr;
    // The matrices fill the end of the buffer: 30 bones occupy entries 70 to 99, and the returned
    // pointer is entry 70.
    m_pMapping = m_mapping.data() + (MAPPING_CAPACITY - n);
    for (size_t k = 0; k < n; ++k) {
        plat::D3DXMATRIX inverse;
        // A matrix without an inverse counts as identity, so that bone's result is just the
        // target's matrix.
        if (!plat::D3DXMatrixInverse(&inverse, nullptr, &from[k])) plat::D3DXMatrixIdentity(&inverse);
        plat::D3DXMatrixMultiply(&m_pMapping[k], &to[k], &inverse);
    }
    return m_pMapping;
}

// Deletes cached objects regardless of their counts, so pointers to them still held elsewhere
// become invalid. Holders have to be finished first.
void CResourceMgr::ReleaseAll() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (auto& [key, resource] : m_cache) delete resource;
    m_cache.clear();
    m_nHierarchyCount = m_nMeshCount = m_nMotionCount = 0;
    for (auto& pose : m_bindPoses) pose.clear();
    m_mapping.clear();
    m_mapping.shrink_to_fit();
    m_pMapping = nullptr;
}
