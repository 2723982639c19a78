// Everything a scene loads goes through one loader: packs, meshes, skeletons, motions, textures,
// pictures, interface frames and the walk mask. The client's loader is the resource, texture and
// picture managers themselves; tests put a recording one in its place to see what a scene id
// builds and that it gives every reference back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "system/TextureMgr.h"

class CHierarchyResource;
class CIdBitSet;
class CMeshResource;
class CMotionResource;
class IResource;

class CSceneLoader {
public:
    virtual ~CSceneLoader() = default;

    virtual void SelectPack(const std::string& pack);
    virtual void ResetPack();
    // One reference each for the caller (a skeleton is the caller's own copy); null when the
    // file does not load.
    virtual CMeshResource* GetMesh(const std::string& name);
    virtual CHierarchyResource* GetHierarchy(const std::string& name);
    virtual CMotionResource* GetMotion(const std::string& name);
    virtual void Release(IResource* resource);
    // A counted texture handle (0 when it does not load) and its release.
    virtual uint32_t LoadTexture(const std::string& name);
    virtual PicRecord LoadPic(const std::string& name);
    virtual void ReleaseTexture(uint32_t handle);
    // The frames of an interface animation of the current pack (none when it is unknown). The
    // picture manager keeps the textures.
    virtual void GetFrames(const std::string& name, std::vector<PicRecord>& frames);
    virtual bool LoadMask(CIdBitSet& mask, const std::string& name);
};

// The loader in use: the client's unless a test installed another (null puts the client's back).
CSceneLoader& SceneLoader();
void SetSceneLoader(CSceneLoader* loader);
