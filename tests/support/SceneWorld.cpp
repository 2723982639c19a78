/*
 * Gives scene tests two worlds to run in. SceneWorld puts the managers over RecordingSceneLoader,
 * which makes tiny models in memory, logs each request and keeps reference counts that a test can
 * check for leaks. DemoSceneWorld packs the demo scenes into an archive and reads them through the
 * real resource manager, with a camera on top. In both, a frame steps the clock before the
 * managers update, and the constructor clears the effects and updates them once before the first
 * frame.
 */
#include "SceneWorld.h"

#include <cstdio>

#include "DemoScenes.h"
#include "chat/RoomMemberData.h"
#include "data/GardenStore.h"
#include "data/RoomInfo.h"
#include "scene/3DEftMgr.h"
#include "scene/IdBitSet.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/CursorMgr.h"
#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/MotionResource.h"
#include "system/PackTable.h"
#include "system/RenderSysD3D.h"
#include "system/Resource.h"
#include "system/SceneMgr.h"

namespace {

// A triangle that covers the whole picking view (identity camera) or lies out of it.
std::string SceneWorldMesh(bool hit) {
    MshPart part;
    part.indices = {0, 1, 2};
    // A hit has corners (-1000, -1000), (3000, -1000) and (-1000, 3000) at depth 10, so the origin
    // lies well inside it. A miss is a one-unit triangle starting at (5000, 5000).
    const float far = hit ? -1000.0f : 5000.0f, size = hit ? 4000.0f : 1.0f;
    for (float v : {far, far, 10.0f, far + size, far, 10.0f, far, far + size, 10.0f})
        part.vertexWords.push_back(FloatWord(v));
    part.materials.resize(1);
    part.subsets = {{0, 0, 1, 0, 3, {0}}};
    part.points = {plat::D3DXVECTOR3(0, 0, 10)};
    part.boneCount = 1;
    return WriteMeshFile({part});
}

std::string SceneWorldSkeleton() {
    HrcBone bone;
    plat::D3DXMatrixIdentity(&bone.local);
    bone.name = "Bone0";
    return WriteHierarchyFile({bone});
}

std::string SceneWorldMotion() {
    MotTrack track;
    track.bone = 0;
    // Both keys hold the same rotation, so only the translation changes: y goes from 0 to 1
    // between keys 0 and 30.
    track.rotations = {{plat::D3DXQUATERNION(0, 0, 0, -1), 0}, {plat::D3DXQUATERNION(0, 0, 0, -1), 30}};
    track.translations = {{plat::D3DXVECTOR3(0, 0, 0), 0}, {plat::D3DXVECTOR3(0, 1, 0), 30}};
    return WriteMotionFile({track}, 30);
}

template <class T>
T* SceneWorldParse(const std::string& bytes) {
    // The raw pointer passes to the caller; the loader keeps it in its tables and deletes it in
    // its destructor or in ForgetReturned().
    auto* resource = new T;
    resource->Parse(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), 0, 0);
    resource->Finish();
    return resource;
}

std::vector<FixtureEntry> DemoSceneEntries(const std::vector<std::pair<std::string, std::string>>& extra) {
    std::vector<FixtureEntry> entries;
    for (const auto& [name, bytes] : DemoScenePackFiles()) entries.push_back({name, bytes});
    // Extra files come after the demo files in the list.
    for (const auto& [name, bytes] : extra) entries.push_back({name, bytes});
    return entries;
}

}  // namespace

RecordingSceneLoader::RecordingSceneLoader() { SetSceneLoader(this); }

RecordingSceneLoader::~RecordingSceneLoader() {
    // Uninstalled before anything is deleted, so no request can reach a loader whose tables are
    // being emptied.
    SetSceneLoader(nullptr);
    for (auto& [name, mesh] : m_meshes) delete mesh;
    for (auto& [name, motion] : m_motions) delete motion;
    for (auto& [name, hierarchy] : m_hierarchies) {
        // One reference is ours; a copy that still has more is held by something that leaked.
        if (--hierarchy->m_nRefCount <= 0) delete hierarchy;
    }
}

void RecordingSceneLoader::Note(const char* kind, const std::string& name) { calls.push_back({kind, m_pack, name}); }

void RecordingSceneLoader::ForgetReturned() {
    calls.clear();
    // A count of 1 means only the loader's own reference is left. Meshes and motions stay, since
    // they are shared per key and do not grow with each request.
    std::erase_if(m_hierarchies, [](const std::pair<std::string, IResource*>& copy) {
        if (copy.second->m_nRefCount > 1) return false;
        delete copy.second;
        return true;
    });
}

// Requests are noted before the check for missing names, so a failed load still shows up in
// Names() and Count().
CMeshResource* RecordingSceneLoader::GetMesh(const std::string& name) {
    Note("mesh", name);
    if (missing.count(name)) return nullptr;
    // The same name made another way (a hit, a file of its own) is another mesh.
    auto file = meshFiles.find(name);
    const bool hit = hitMeshes.count(name) != 0;
    // The key keeps variants apart: name "a" in pack "p" gives "p|a", or "p|a|hit" once it is
    // listed in hitMeshes. A test can thus change the sets between loads without getting a stale
    // mesh. MeshName() relies on this layout.
    IResource*& slot = m_meshes[m_pack + "|" + name + (hit ? "|hit" : "") + (file != meshFiles.end() ? "|file" : "")];
    if (!slot) slot = SceneWorldParse<CMeshResource>(file != meshFiles.end() ? file->second : SceneWorldMesh(hit));
    // Raised for a cached mesh as for a new one, since each caller has to give back its own
    // reference.
    ++slot->m_nRefCount;
    return static_cast<CMeshResource*>(slot);
}

CHierarchyResource* RecordingSceneLoader::GetHierarchy(const std::string& name) {
    Note("hierarchy", name);
    if (missing.count(name)) return nullptr;
    // Each caller gets a copy of its own, as from the resource manager; we keep one reference.
    auto file = hierarchyFiles.find(name);
    auto* hierarchy =
        SceneWorldParse<CHierarchyResource>(file != hierarchyFiles.end() ? file->second : SceneWorldSkeleton());
    ++hierarchy->m_nRefCount;
    m_hierarchies.push_back({name, hierarchy});
    return hierarchy;
}

CMotionResource* RecordingSceneLoader::GetMotion(const std::string& name) {
    Note("motion", name);
    if (missing.count(name)) return nullptr;
    IResource*& slot = m_motions[m_pack + "|" + name];
    if (!slot) slot = SceneWorldParse<CMotionResource>(SceneWorldMotion());
    ++slot->m_nRefCount;
    return static_cast<CMotionResource*>(slot);
}

void RecordingSceneLoader::Release(IResource* resource) {
    if (!resource) return;
    // The last reference belongs to the loader, so a release that would take it is counted as an
    // over-release and the resource stays alive.
    if (resource->m_nRefCount <= 1) {
        ++m_nOverReleases;
        return;
    }
    --resource->m_nRefCount;
}

uint32_t RecordingSceneLoader::HandleOf(const std::string& name) {
    // operator[] adds the name with a zero handle, and zero marks a name that has no handle yet.
    uint32_t& handle = m_handles[name];
    if (!handle) {
        // The new entry is already in the map, so the first handle is 0x1001 and the next 0x1002.
        // Entries are not removed, so a handle stays unique and is never 0, the value for a failed
        // load.
        handle = static_cast<uint32_t>(m_handles.size()) + 0x1000;
        m_names[handle] = name;
    }
    return handle;
}

uint32_t RecordingSceneLoader::LoadTexture(const std::string& name) {
    Note("texture", name);
    if (missing.count(name)) return 0;
    // With distinctLoads two loads of "a" get the handles of "a@0" and "a@1"; without it they
    // share one handle and its count goes to 2. The load counter moves only while distinctLoads is
    // on.
    const uint32_t handle = HandleOf(distinctLoads ? name + "@" + std::to_string(m_loadsOf[name]++) : name);
    ++m_textureRefs[handle];
    return handle;
}

// A missing picture comes back as a default PicRecord. Otherwise the handle is shared with
// LoadTexture() through HandleOf(), so both add to the same count.
PicRecord RecordingSceneLoader::LoadPic(const std::string& name) {
    Note("pic", name);
    PicRecord picture;
    if (missing.count(name)) return picture;
    picture.handle = HandleOf(name);
    ++m_textureRefs[picture.handle];
    return picture;
}

void RecordingSceneLoader::ReleaseTexture(uint32_t handle) {
    if (!handle) return;
    auto refs = m_textureRefs.find(handle);
    // An unknown handle and one already given back in full both count as over-releases, and the
    // count never drops below zero.
    if (refs == m_textureRefs.end() || refs->second <= 0) {
        ++m_nOverReleases;
        return;
    }
    --refs->second;
}

void RecordingSceneLoader::GetFrames(const std::string& name, std::vector<PicRecord>& frames) {
    Note("frames", name);
    frames.clear();
    if (missing.count(name)) return;
    for (int32_t k = 0; k < frameCount; ++k) {
        PicRecord frame;
        // Frame handles get a name but no reference count, so they do not appear in Outstanding().
        frame.handle = HandleOf(name + "#" + std::to_string(k));
        frames.push_back(frame);
    }
}

bool RecordingSceneLoader::LoadMask(CIdBitSet& mask, const std::string& name) {
    Note("mask", name);
    auto file = maskFiles.find(name);
    // Only maskFiles decides whether a mask loads; the `missing` set is not consulted here.
    if (file == maskFiles.end()) return false;
    return mask.LoadFromBytes(reinterpret_cast<const uint8_t*>(file->second.data()), file->second.size(), nullptr);
}

std::vector<std::string> RecordingSceneLoader::Names(const std::string& kind, bool withPack) const {
    std::vector<std::string> names;
    for (const Call& call : calls)
        if (call.kind == kind) names.push_back(withPack ? call.pack + "|" + call.name : call.name);
    return names;
}

size_t RecordingSceneLoader::Count(const std::string& kind) const { return Names(kind).size(); }

// Adds up what callers still hold. The loader's own reference is taken off each resource, so a
// mesh with a count of 3 adds 2; texture counts have no such share and are added whole.
int32_t RecordingSceneLoader::Outstanding() const {
    int32_t total = 0;
    for (const auto& [name, mesh] : m_meshes) total += mesh->m_nRefCount - 1;
    for (const auto& [name, motion] : m_motions) total += motion->m_nRefCount - 1;
    for (const auto& [name, hierarchy] : m_hierarchies) total += hierarchy->m_nRefCount - 1;
    for (const auto& [handle, refs] : m_textureRefs) total += refs;
    return total;
}

std::string RecordingSceneLoader::OutstandingReport() const {
    std::string report;
    // Entries with nothing outstanding are left out, so the report is empty when every reference
    // came back.
    auto note = [&](const std::string& name, int32_t refs) {
        if (refs != 0) report += name + " x" + std::to_string(refs) + "; ";
    };
    for (const auto& [name, mesh] : m_meshes) note(name, mesh->m_nRefCount - 1);
    for (const auto& [name, motion] : m_motions) note(name, motion->m_nRefCount - 1);
    for (const auto& [name, hierarchy] : m_hierarchies) note(name, hierarchy->m_nRefCount - 1);
    for (const auto& [handle, refs] : m_textureRefs) note(TextureName(handle), refs);
    return report;
}

std::string RecordingSceneLoader::MeshName(const CMeshResource* mesh) const {
    for (const auto& [key, resource] : m_meshes)
        if (resource == mesh) {
            // Cuts the name out of the "pack|name" key with its optional suffix. For "p|a|hit" the
            // name starts at 2 and is 1 long. Without a suffix the search gives npos, and substr()
            // then takes the rest of the key.
            const size_t from = key.find('|') + 1;
            return key.substr(from, key.find('|', from) - from);
        }
    return {};
}

std::string RecordingSceneLoader::TextureName(uint32_t handle) const {
    auto name = m_names.find(handle);
    return name == m_names.end() ? std::string() : name->second;
}

SceneWorld::SceneWorld()
    : m_scene(std::make_unique<CSceneMgr>()),
      m_effects(std::make_unique<C3DEftMgr>()),
      m_room(std::make_unique<CRoomInfo>()),
      m_house(std::make_unique<CRoomMemberData>()),
      m_garden(std::make_unique<CGardenStore>()),
      m_cursor(std::make_unique<CCursorMgr>()),
      m_loader(std::make_unique<RecordingSceneLoader>()) {
    // The pool of elements is laid out by a clear, as the library load does at start-up.
    m_effects->ClearAll();
    m_clock.Step(0);
    // One update at the starting time, before the first Frame().
    m_effects->Update();
}

// Defaulted here because deleting through unique_ptr needs the complete manager types, which the
// header only declares.
SceneWorld::~SceneWorld() = default;

uint32_t SceneWorld::Now() const { return LocalTimeNow(); }

void SceneWorld::Frame(uint32_t ms) {
    // The clock moves first so that both updates see the new time.
    m_clock.Step(ms);
    m_scene->Update();
    m_effects->Update();
}

std::string VectorText(const plat::D3DXVECTOR3& v) {
    // Three %g values of up to 13 characters with two spaces need 41, well within the buffer.
    char text[96];
    std::snprintf(text, sizeof text, "%g %g %g", v.x, v.y, v.z);
    return text;
}

void SetLoveHouse(SceneWorld& world, uint8_t size, int32_t roomHouseId, uint8_t potStyle) {
    world.House().houseKind = size;
    // A roomHouseId of 7 makes the room's copy agree with the house; another value makes them
    // differ.
    world.House().cohabit.id = 7;
    world.House().potKind = potStyle;
    world.Room().memberRoomId = roomHouseId;
}

DemoSceneWorld::DemoSceneWorld(bool gl, uint32_t width, uint32_t height,
                               const std::vector<std::pair<std::string, std::string>>& extra)
    : m_folder(DemoSceneEntries(extra)), m_render(width, height, gl) {
    // The archive folder is started and remembered before the resource manager is created.
    m_folder.Start();
    RememberStartFolder();
    m_resources = std::make_unique<CResourceMgr>();
    m_scene = std::make_unique<CSceneMgr>();
    m_effects = std::make_unique<C3DEftMgr>();
    m_cameras = std::make_unique<CCameraMgr>();
    m_camera = std::make_unique<CCamera>();
    m_effects->ClearAll();
    m_clock.Step(0);
    m_effects->Update();
}

DemoSceneWorld::~DemoSceneWorld() {
    // The scene is emptied while the managers are all still alive.
    m_scene->ClearScene();
    // The camera is declared last and would be destroyed first, yet the camera manager was given a
    // raw pointer to it in Look(). Dropping the manager here keeps it from outliving that camera.
    m_cameras.reset();
    ResetPack();
}

void DemoSceneWorld::Frame(uint32_t ms) {
    m_clock.Step(ms);
    m_scene->Update();
    m_effects->Update();
}

// Both arguments point to three floats, x, y and z. The manager is updated before its matrices are
// read, as they are to describe the new camera.
void DemoSceneWorld::Look(const float* eye, const float* at) {
    m_camera->InitLookAt(plat::D3DXVECTOR3(eye[0], eye[1], eye[2]), plat::D3DXVECTOR3(at[0], at[1], at[2]));
    m_cameras->ChangeCamera(m_camera.get());
    m_cameras->Update();
    m_render.Sys().SetViewTransform(&m_cameras->GetView());
    m_render.Sys().SetProjectionTransform(&m_cameras->GetProjection());
}

std::vector<uint32_t> DemoSceneWorld::DrawAndRead(uint32_t clearColour) {
    CRenderSysD3D& render = m_render.Sys();
    if (!render.BeginScene()) return {};
    // The colour is 0xRRGGBB and the alpha is forced to full, so 0x102030 clears to 0xFF102030.
    render.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF000000u | clearColour, 1.0f, 0);
    // Set again for each drawing, so the picture follows the camera manager's current matrices and
    // not those of the last Look().
    m_render.Sys().SetViewTransform(&m_cameras->GetView());
    m_render.Sys().SetProjectionTransform(&m_cameras->GetProjection());
    m_scene->Render();
    render.EndScene();
    // On the null back end the scene is still drawn, but the result is empty, as it is when
    // BeginScene() fails.
    return m_render.IsGl() ? m_render.PresentAndRead() : std::vector<uint32_t>{};
}
