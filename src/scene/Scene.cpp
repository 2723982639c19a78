/*
 * Runs one stage from build to release: the constructor builds it, Update moves its props each
 * frame, and Release gives back what it holds. Update lets the controller run first and then picks
 * the routine for the scene id. The routines shown here wait on a timer, read their step from the
 * shared SceneAnimState and swap textures on props by index. Because that state lives outside the
 * scene, an animation goes on where it was when a scene is rebuilt. Picking tests the props of the
 * houses and the hall and remembers a chosen pot.
 */
#include "scene/Scene.h"

#include <cmath>

#include "scene/3DEftMgr.h"
#include "scene/Avatar.h"
#include "scene/SceneAnimState.h"
#include "scene/SceneCtrl.h"
#include "scene/SceneLoader.h"
#include "system/BillboardSet.h"
#include "system/Camera.h"
#include "system/EntityNode.h"
#include "system/HierarchyResource.h"
#include "system/InstanceMgr.h"
#include "system/MaterialOverride.h"
#include "system/MeshResource.h"
#include "system/ModelNode.h"
#include "system/MotionResource.h"
#include "system/RuntimeLog.h"

namespace {

SceneAnimState g_sceneAnimState;

constexpr int32_t kDancePlayState = 10;
constexpr int kBoxFrames = 23;
constexpr int kBoxCells = 256;

// The box floor's pictures: a rainbow band running across, flashes of a chequer, a ring growing
// from the middle, and the resting chequer as the last frame.
int BoxFloorColour(int frame, int cell) {
    // The 256 cells form 16 rows of 16, so cell 35 is row 2, column 3.
    const int r = cell / 16, c = cell % 16;
    // Each colour covers three neighbouring diagonals, and the band moves two diagonals per frame.
    // Cell 35 in frame 4 gives (2 + 3 + 8) / 3 = 4.
    if (frame < 8) return ((r + c + frame * 2) / 3) % 6;
    // Even and odd cells take turns from frame to frame. In frame 8 the even ones show colour 1 +
    // 8 % 5 = 4 and the others colour 0.
    if (frame < 14) return (r + c) % 2 == frame % 2 ? 1 + frame % 5 : 0;
    if (frame < kBoxFrames - 1) {
        // Taking the larger of the two distances makes the ring square. Radius 1 in frame 14
        // lights just the four middle cells; radius 8 in frame 21 reaches the corners, which lie
        // 7.5 away.
        const float d = std::fmax(std::fabs(r - 7.5f), std::fabs(c - 7.5f));
        const int radius = frame - 13;
        return d < radius ? 1 + (radius + static_cast<int>(d)) % 5 : 0;
    }
    return (r + c) % 2;
}

}  // namespace

SceneAnimState& SceneAnim() { return g_sceneAnimState; }

void ResetSceneAnimationState() { g_sceneAnimState = SceneAnimState{}; }

uint32_t SceneNow() { return LocalTimeNow(); }

bool SceneInterval(uint32_t& stamp, uint32_t intervalMs) {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    if (instances && instances->GetLocalTime()) return instances->GetLocalTime()->CheckInterval(&stamp, intervalMs, 1);
    const uint32_t now = SceneNow();
    // Unsigned subtraction survives the clock's wrap: from 4294967290 to 10 is 16 ms. The stamp
    // then moves to now, so a late call does not make the next one come sooner.
    if (now - stamp < intervalMs) return false;
    stamp = now;
    return true;
}

CScene::CScene(int32_t sceneId) {
    // A scene starts with no effects of the screen before it.
    if (g_p3DEftMgr) g_p3DEftMgr->ClearAll();
    Build(sceneId);
    // This runs after Build, so each pot starts idle with no care, choice or harvest under way,
    // whatever the build left in these fields.
    for (ScenePot& pot : m_pots) {
        pot.idle = 1;
        pot.care = pot.chosen = pot.harvest = 0;
        pot.careCount = pot.chosenCount = pot.harvestCount = 0;
        for (uint8_t& flag : pot.careFlags) flag = 0;
    }
    // The own house's plant stands still until it is first clicked or cared for.
    if (m_nSceneId == 50) m_pots[0].idle = 0;
}

CScene::~CScene() { Release(); }

const SceneObject* CScene::GetObject(int32_t index) const {
    if (index < 0 || index >= GetObjectCount()) return nullptr;
    return &m_objects[static_cast<size_t>(index)];
}

void CScene::Release() {
    // The destructor calls this too, so the flag keeps an earlier explicit call from releasing
    // everything twice.
    if (m_bReleased) return;
    m_bReleased = true;
    CSceneLoader& loader = SceneLoader();
    // Pots are cleared while the prop nodes still exist, because their bubbles hang under those
    // nodes.
    for (int pot = 0; pot < PotCount(); ++pot) ClearPotNode(pot);
    for (CBillboardSet* set : m_billboardSets) delete set;
    m_billboardSets.clear();
    for (CAvatar* figure : m_crowd) delete figure;
    m_crowd.clear();
    // The figures playing these motions are already deleted, so the references can go.
    for (CMotionResource* motion : m_heldMotions) loader.Release(motion);
    m_heldMotions.clear();
    for (SceneObject& object : m_objects) {
        // The node goes before the mesh, hierarchy and motion it was built with are given back.
        delete object.node;
        loader.Release(object.mesh);
        loader.Release(object.hierarchy);
        loader.Release(object.motion);
    }
    m_objects.clear();
    for (CMotionResource*& motion : m_plantMotions) {
        loader.Release(motion);
        motion = nullptr;
    }
    for (auto& list : m_lists)
        for (uint32_t handle : list) loader.ReleaseTexture(handle);
    m_lists.clear();
    loader.ReleaseTexture(m_glowPicture.handle);
    m_glowPicture = PicRecord{};
    for (const PicRecord& picture : m_pictures) loader.ReleaseTexture(picture.handle);
    m_pictures.clear();
    loader.ReleaseTexture(m_hWallpaper);
    loader.ReleaseTexture(m_hPhoto);
    m_hWallpaper = m_hPhoto = 0;
    for (C3DEft& effect : m_stageEffects) effect.Stop();
    for (C3DEft& effect : m_sixEffects) effect.Stop();
    for (C3DEft& effect : m_effects) effect.Stop();
    m_roomEffect.Stop();
    m_houseEffect.Stop();
    for (auto& frames : m_exprFrames) frames.clear();

    delete m_pController;
    m_pController = nullptr;
    // The root goes after the prop nodes and the controller, and before the scene's own mesh and
    // hierarchy.
    delete m_pRoot;
    m_pRoot = nullptr;
    loader.Release(m_pSceneMesh);
    loader.Release(m_pSceneHierarchy);
    m_pSceneMesh = nullptr;
    m_pSceneHierarchy = nullptr;
    if (g_p3DEftMgr) g_p3DEftMgr->ClearAll();
}

void CScene::Update() {
    // The controller runs ahead of the tests below, so it is updated even where the props stand
    // still.
    if (m_pController) m_pController->Update();
    const SceneRoomView room = ReadSceneRoomView();
    if (room.roomKind == 4 && room.stateId == kDancePlayState) return;
    if (m_nSceneId == 99 || m_nSceneId < 3 || m_nSceneId > 257 || m_bWeddingStage) return;
    switch (m_nSceneId) {
        case 3: return UpdateBoxFloor();
        case 4: return UpdateScene4();
        case 5: return UpdateScene5();
        case 6: return UpdateLampChase();
        case 10: return UpdateScene10();
        case 11: return UpdateScene11();
        case 12:
        case 13: return UpdateScene12();
        case 14: return UpdateScene14();
        case 15: return UpdateScene15();
        case 17: return UpdateScene17();
        case 18: return UpdateScene18();
        case 19: return UpdateScene19();
        case 20: return UpdateScene20();
        case 21: return UpdateScene21();
        case 22: return UpdateScene22();
        case 24: return UpdateScene24();
        case 25: return UpdateScene25();
        case 26: return UpdateScene26();
        case 28: return UpdateScene28();
        case 29: return UpdateScene29();
        case 31: return UpdateScene31();
        case 32: return UpdateScene32();
        case 34: return UpdateScene34();
        case 36: return UpdateScene36();
        case 37: return UpdateScene37();
        case 38: return UpdateScene38();
        case 39:
        case 40:
        case 41: return UpdateHouse();
        case 45: return UpdateScene45();
        case 49: return UpdateScene49();
        case 50: return UpdateScene50();
        case 54: return UpdateScene54();
        case 256: return UpdateScene256();
        default: return;
    }
}

bool CScene::Every(uint32_t& timer, uint32_t intervalMs) { return SceneInterval(timer, intervalMs); }

void CScene::SetObjectTexture(int32_t object, uint32_t texture) {
    const SceneObject* prop = GetObject(object);
    if (prop && prop->node) prop->node->GetModel()->SetTexture(texture);
}

uint32_t CScene::GetObjectTexture(int32_t object) const {
    const SceneObject* prop = GetObject(object);
    if (!prop || !prop->node || !prop->mesh) return 0;
    // The cast relies on the lookup having asked for a texture override. No override means the
    // prop still shows its mesh's own texture, reported as 0.
    const MaterialOverride* swap = prop->node->GetModel()->FindOverride(prop->mesh->GetSubset(0), MOK_TEXTURE);
    return swap ? static_cast<const TextureSwapOverride*>(swap)->m_hTexture : 0;
}

void CScene::ShowFrame(int32_t object, int32_t list, int32_t& counter) {
    if (list < 0 || list >= GetListCount()) return;
    const std::vector<uint32_t>& frames = m_lists[static_cast<size_t>(list)];
    if (frames.empty()) return;
    const int32_t n = static_cast<int32_t>(frames.size());
    // The caller keeps the counter, and it may not fit this list. With four frames a counter of 7
    // restarts at 0, shows the first frame and leaves 1 for the next call.
    if (counter < 0 || counter >= n) counter = 0;
    SetObjectTexture(object, frames[static_cast<size_t>(counter)]);
    counter = (counter + 1) % n;
}

void CScene::SetObjectOffset(int32_t object, float u, float v) {
    const SceneObject* prop = GetObject(object);
    if (prop && prop->node) prop->node->GetModel()->SetSubsetTexOffset(0, u, v);
}

void CScene::UpdateBoxFloor() {
    if (!Every(m_nClock, 300) || GetListCount() == 0) return;
    SceneAnimState& s = SceneAnim();
    const int frame = s.boxFrame % kBoxFrames;
    const std::vector<uint32_t>& colours = m_lists[0];
    // Props 0 to 255 must be the floor cells in row order.
    for (int i = 0; i < kBoxCells; ++i) {
        const size_t colour = static_cast<size_t>(BoxFloorColour(frame, i));
        // The pictures use colours 0 to 5, so a full list has six textures; a colour beyond a
        // shorter list sets texture 0.
        SetObjectTexture(i, colour < colours.size() ? colours[colour] : 0);
    }
    s.boxFrame = (s.boxFrame + 1) % kBoxFrames;
}

void CScene::UpdateLampChase() {
    if (!Every(m_nClock, 300) || GetListCount() == 0 || m_lists[0].size() < 2) return;
    SceneAnimState& s = SceneAnim();
    const uint32_t first = m_lists[0][0], second = m_lists[0][1];
    // A lit run grows round each ring, then the ring goes dark and flashes once.
    auto ring = [&](int firstLamp, int lamps, int32_t& counter) {
        for (int i = 0; i < lamps; ++i) {
            bool lit;
            // With 16 lamps, counter 0 is dark, 1 to 16 light that many lamps, 17 is dark and 18
            // lights all of them. The counter then returns to 0, which makes 19 steps.
            if (counter <= lamps)
                lit = i < counter;
            else
                lit = counter == lamps + 2;
            SetObjectTexture(firstLamp + i, lit ? second : first);
        }
        counter = (counter + 1) % (lamps + 3);
    };
    // Props 0 to 55 and 56 to 71 are the two rings. Each needs its own counter, as their cycles
    // last 59 and 19 steps.
    ring(0, 56, s.lampA);
    ring(56, 16, s.lampB);
}

bool CScene::PickObject(int32_t x, int32_t y, int32_t* index, uint8_t select) {
    if (index) *index = -1;
    // The last pick is forgotten first, so a miss, a scene without pickable props or a call
    // without select leaves it at -1.
    m_nPickedObject = -1;
    struct Range {
        int32_t first, last;
    };
    // A last index below the first makes a range empty.
    Range ranges[2] = {{0, -1}, {0, -1}};
    switch (m_nSceneId) {
        case 39: ranges[0] = {0, 2}, ranges[1] = {3, 8}; break;
        case 40: ranges[0] = {0, 3}, ranges[1] = {4, 11}; break;
        case 41: ranges[0] = {0, 5}, ranges[1] = {6, 14}; break;
        case 49: ranges[0] = {0, 16}, ranges[1] = {32, 42}; break;
        case 50: ranges[0] = {0, 0}, ranges[1] = {1, 1}; break;
        default: return false;
    }
    for (int r = 0; r < 2; ++r) {
        // The first hit in index order wins, not the one nearest the camera, and the first range
        // goes before the second. In scene 49 props 17 to 31 are never tested.
        for (int32_t i = ranges[r].first; i <= ranges[r].last; ++i) {
            const SceneObject* prop = GetObject(i);
            if (!prop || !prop->mesh || !prop->mesh->Pick(x, y, prop->hierarchy, nullptr)) continue;
            if (index) *index = i;
            if (select) {
                // What is stored is a pot number. In the own house prop 1 is pot 0, while in the
                // love houses the first range numbers props and pots alike. Other hits are
                // reported through index only.
                if (m_nSceneId == 50 && i == 1)
                    m_nPickedObject = 0;
                else if (r == 0 && m_nSceneId >= 39 && m_nSceneId <= 41)
                    m_nPickedObject = i;
            }
            return true;
        }
    }
    return false;
}

void CScene::DetachObject(int32_t object) {
    const SceneObject* prop = GetObject(object);
    // The prop is only taken off the root. Its entry stays in m_objects, so the indices of the
    // other props hold and Release still deletes the node.
    if (prop && prop->node && m_pRoot) m_pRoot->RemoveChild(prop->node);
}

void CScene::DrawController() {
    if (m_pController) m_pController->Draw();
}

void CScene::ChangeWallpaperEffects(int32_t decorationId) {
    // Only the love houses have the decoration controller.
    if (auto* decoration = dynamic_cast<CWallpaperEffectsCtrl*>(m_pController)) {
        decoration->ChangeEffects(decorationId);
        return;
    }
    LOG_WARNING("CScene::ChangeWallpaperEffects", "scene " + std::to_string(m_nSceneId) + " has no decoration");
}
