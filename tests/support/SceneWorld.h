// Scene tests: a recording stand-in for the scene loader that answers every name with a small
// model, counts every reference it hands out and names every texture handle, and a world of the
// managers a scene reads (clock, render system, scene and effect managers, room, love-house and
// garden data, cursor) on the null back ends.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ArchiveFixture.h"
#include "CtlTestUtil.h"
#include "SceneFixture.h"
#include "scene/SceneLoader.h"

class C3DEftMgr;
class CCamera;
class CCameraMgr;
class CResourceMgr;
class CCursorMgr;
class CGardenStore;
class CRoomInfo;
class CRoomMemberData;
class CSceneMgr;
class IResource;

class RecordingSceneLoader : public CSceneLoader {
public:
    struct Call {
        std::string kind;  // "mesh", "hierarchy", "motion", "texture", "pic", "frames", "mask"
        std::string pack;
        std::string name;
    };

    // Installs itself as the scene loader until it goes.
    RecordingSceneLoader();
    ~RecordingSceneLoader() override;

    void SelectPack(const std::string& pack) override { m_pack = pack; }
    void ResetPack() override { m_pack.clear(); }
    CMeshResource* GetMesh(const std::string& name) override;
    CHierarchyResource* GetHierarchy(const std::string& name) override;
    CMotionResource* GetMotion(const std::string& name) override;
    void Release(IResource* resource) override;
    uint32_t LoadTexture(const std::string& name) override;
    PicRecord LoadPic(const std::string& name) override;
    void ReleaseTexture(uint32_t handle) override;
    void GetFrames(const std::string& name, std::vector<PicRecord>& frames) override;
    bool LoadMask(CIdBitSet& mask, const std::string& name) override;

    // The names asked for of a kind, in order ("pack|name" with `withPack`).
    std::vector<std::string> Names(const std::string& kind, bool withPack = false) const;
    size_t Count(const std::string& kind) const;
    // References handed out and not given back, with what holds them.
    int32_t Outstanding() const;
    std::string OutstandingReport() const;
    int32_t OverReleases() const { return m_nOverReleases; }
    // Drops the noted calls and the skeleton copies no one holds any more: a world that builds
    // scene after scene (a fuzz run) would otherwise keep every copy it ever handed out.
    void ForgetReturned();
    // The file a mesh handed out was made for ("" for null or one of another source).
    std::string MeshName(const CMeshResource* mesh) const;
    // The texture name behind a handle ("" for 0 or an unknown one; frames read "name#k").
    std::string TextureName(uint32_t handle) const;

    std::vector<Call> calls;
    // Meshes of these names cover the whole view, so any pick hits them; others lie out of view.
    std::set<std::string> hitMeshes;
    // Mesh files by name, in place of the small default model.
    std::map<std::string, std::string> meshFiles;
    // Skeleton files by name, in place of the one-bone default.
    std::map<std::string, std::string> hierarchyFiles;
    // Names that do not load.
    std::set<std::string> missing;
    // Mask files by name; a mask without a file stays as it was.
    std::map<std::string, std::string> maskFiles;
    // Every texture load gets a handle of its own ("name@k" for the k-th load of a name), so lists
    // that repeat a name can be told apart.
    bool distinctLoads = false;
    // Frames of every interface animation.
    int32_t frameCount = 4;

private:
    void Note(const char* kind, const std::string& name);
    uint32_t HandleOf(const std::string& name);

    std::string m_pack;
    std::map<std::string, IResource*> m_meshes;
    std::map<std::string, IResource*> m_motions;
    std::vector<std::pair<std::string, IResource*>> m_hierarchies;
    std::map<std::string, uint32_t> m_handles;
    std::map<uint32_t, std::string> m_names;
    std::map<uint32_t, int32_t> m_textureRefs;
    std::map<std::string, int32_t> m_loadsOf;
    int32_t m_nOverReleases = 0;
};

class SceneWorld {
public:
    SceneWorld();
    ~SceneWorld();
    SceneWorld(const SceneWorld&) = delete;
    SceneWorld& operator=(const SceneWorld&) = delete;

    // One frame: the clock moves `ms`, then the scene tree and the effects update.
    void Frame(uint32_t ms);
    void Step(uint32_t ms) { m_clock.Step(ms); }
    uint32_t Now() const;

    RecordingSceneLoader& Loader() { return *m_loader; }
    CRoomInfo& Room() { return *m_room; }
    CRoomMemberData& House() { return *m_house; }
    CGardenStore& Garden() { return *m_garden; }
    C3DEftMgr& Effects() { return *m_effects; }
    CSceneMgr& Scene() { return *m_scene; }
    CCursorMgr& Cursor() { return *m_cursor; }
    TestRenderSys& Render() { return m_render; }

private:
    UiClock m_clock{1000};
    TestRenderSys m_render;
    std::unique_ptr<CSceneMgr> m_scene;
    std::unique_ptr<C3DEftMgr> m_effects;
    std::unique_ptr<CRoomInfo> m_room;
    std::unique_ptr<CRoomMemberData> m_house;
    std::unique_ptr<CGardenStore> m_garden;
    std::unique_ptr<CCursorMgr> m_cursor;
    std::unique_ptr<RecordingSceneLoader> m_loader;
};

// A vector as "x y z" (%g), for comparisons that print well.
std::string VectorText(const plat::D3DXVECTOR3& v);

// A love house's view: the room's copy of the house id set to `roomHouseId` (the house's own is 7).
void SetLoveHouse(SceneWorld& world, uint8_t size, int32_t roomHouseId, uint8_t potStyle = 0);

// The demo maker's scenes in an archive, loaded through the client's own loader and managers on
// a render system (null, or OpenGL offscreen), looked at through the camera manager.
class DemoSceneWorld {
public:
    // `extra` joins the scenes' files in the archive.
    explicit DemoSceneWorld(bool gl = false, uint32_t width = 800, uint32_t height = 600,
                            const std::vector<std::pair<std::string, std::string>>& extra = {});
    ~DemoSceneWorld();
    DemoSceneWorld(const DemoSceneWorld&) = delete;
    DemoSceneWorld& operator=(const DemoSceneWorld&) = delete;

    // One frame: the clock moves `ms`, then the scene tree and the effects update.
    void Frame(uint32_t ms);
    // The camera at `eye` looking at `at`, its view and projection on the device.
    void Look(const float* eye, const float* at);
    // Clears, draws the scene tree and reads the picture back (GL only).
    std::vector<uint32_t> DrawAndRead(uint32_t clearColour);

    TestRenderSys& Render() { return m_render; }
    CSceneMgr& Scene() { return *m_scene; }
    CCameraMgr& Cameras() { return *m_cameras; }

private:
    ArchiveFixture m_folder;
    UiClock m_clock{1000};
    TestRenderSys m_render;
    std::unique_ptr<CResourceMgr> m_resources;
    std::unique_ptr<CSceneMgr> m_scene;
    std::unique_ptr<C3DEftMgr> m_effects;
    std::unique_ptr<CCameraMgr> m_cameras;
    std::unique_ptr<CCamera> m_camera;
};
