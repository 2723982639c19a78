// Shared, reference-counted resources read from the archive (skeletons, meshes, motions) and the
// manager that caches them by resolved file name.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/d3dx/D3DX.h"

class CHierarchyResource;
class CMeshResource;
class CMotionResource;

class IResource {
public:
    IResource() = default;
    IResource(const IResource&) = delete;
    IResource& operator=(const IResource&) = delete;
    virtual ~IResource() = default;

    // Builds the object from a whole file image of `size` bytes; mode 0 is the plain load, mode 1
    // the long-note load of a mesh with `parameter` the note's length. Throws CVogException on a
    // damaged image.
    virtual void Parse(const uint8_t* data, uint32_t size, uint8_t mode, float parameter) = 0;
    virtual void Finish() {}
    virtual IResource* Acquire() {
        ++m_nRefCount;
        return this;
    }

    bool LoadFromFile(const std::string& fileName);
    bool LoadLongNote(const std::string& fileName, float parameter);

    int32_t m_nRefCount = 1;

private:
    bool Load(const std::string& fileName, uint8_t mode, float parameter, const char* function);
};


// The folder of the file the calling thread loaded last (with its trailing separator); meshes
// resolve their texture names against it. Kept per thread so loader threads do not mix folders.
const std::string& GetResourceFolder();
void SetResourceFolder(const std::string& folder);

class CResourceMgr {
public:
    static constexpr int SKELETON_COUNT = 6;
    static constexpr uint32_t MAPPING_CAPACITY = 100;

    CResourceMgr();
    ~CResourceMgr();
    CResourceMgr(const CResourceMgr&) = delete;
    CResourceMgr& operator=(const CResourceMgr&) = delete;

    void Release(IResource* resource);
    // A private copy for a cached hierarchy; the shared object with one more reference otherwise.
    CHierarchyResource* GetHierarchy(const std::string& fileName);
    CMeshResource* GetMesh(const std::string& fileName);
    CMotionResource* GetMotion(const std::string& fileName);
    CMeshResource* LoadLongNote(const std::string& fileName, float parameter);
    void Unload(IResource* resource);
    void InitBindPoses();
    // Null when the bind poses are missing, an index is outside 0-5, or the target skeleton has
    // fewer bones than the source or the source more than the buffer holds.
    const plat::D3DXMATRIX* GetRetargetMatrices(int32_t target, int32_t source);
    void ReleaseAll();

    int32_t GetHierarchyCount() const { return m_nHierarchyCount; }
    int32_t GetMeshCount() const { return m_nMeshCount; }
    int32_t GetMotionCount() const { return m_nMotionCount; }
    size_t GetCacheSize() const { return m_cache.size(); }
    const std::vector<plat::D3DXMATRIX>& GetBindPose(int32_t skeleton) const { return m_bindPoses[skeleton]; }
    const plat::D3DXMATRIX* GetMappingBuffer() const { return m_mapping.data(); }

    static const char* const s_skeletonFiles[SKELETON_COUNT];

private:
    template <class T>
    T* Get(const std::string& fileName, int32_t& count);

    // Loader threads fetch models while the main thread releases them.
    std::recursive_mutex m_lock;
    std::map<std::string, IResource*> m_cache;
    int32_t m_nHierarchyCount = 0;
    int32_t m_nMeshCount = 0;
    int32_t m_nMotionCount = 0;
    std::array<std::vector<plat::D3DXMATRIX>, SKELETON_COUNT> m_bindPoses;
    std::vector<plat::D3DXMATRIX> m_mapping;
    plat::D3DXMATRIX* m_pMapping = nullptr;
};

extern CResourceMgr* g_pResourceMgr;
