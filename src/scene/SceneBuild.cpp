// The build procedure of a scene and its building blocks: final id, pack, walk mask, model,
// content and controller; props, texture lists, glow billboards and effects.
#include "scene/Scene.h"

#include <cstdio>

#include "scene/SceneAnimState.h"
#include "scene/SceneCtrl.h"
#include "scene/SceneLoader.h"
#include "system/AnimPlayer.h"
#include "system/BillboardSet.h"
#include "system/EntityNode.h"
#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/ModelNode.h"
#include "system/MotionResource.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"

// Turns a scene id into a complete stage. Build settles the final id, loads walk mask, mesh and
// skeleton from the scene's pack, has the props and lists added, and last creates and initialises
// the controller. The helpers append to the scene's lists, and the positions there are the numbers
// by which the animation routines address objects and texture lists. The loader has one selected
// pack at a time, so each helper selects its own and resets it when done.
const char* const SCENE_PROP_FOLDER = "Datas\\scene\\Mapobj\\";

namespace {

constexpr int32_t kWeddingPlayState = 10;

// The position in this table is the scene id, so an entry must not be inserted or removed in the
// middle. The number in a file name can differ from the id: id 35 opens SCN0036.bin and id 36
// opens SCN0037.bin.
const char* const kScenePacks[63] = {
    "scn0000.bin", "scn0001.bin", "scn0002.bin", "scn0003.bin", "scn0004.bin", "scn0005.bin", "scn0006.bin",
    "scn0007.bin", "scn0008.bin", "scn0009.bin", "scn0010.bin", "scn0011.bin", "scn0012.bin", "scn0013.bin",
    "scn0014.bin", "scn0015.bin", "scn0016.bin", "scn0017.bin", "scn0018.bin", "scn0019.bin", "scn0020.bin",
    "scn0021.bin", "scn0022.bin", "scn0023.bin", "scn0024.bin", "scn0025.bin", "scn0026.bin", "scn0027.bin",
    "scn0028.bin", "scn0029.bin", "scn0030.bin",
    // 31 has a pack of its own; 35 and 62 share one.
    "ScnXingKong.bin", "ScnXinZuo.bin", "ScnWanShengJie.bin", "SCN0034.bin", "SCN0036.bin", "SCN0037.bin",
    "Scn_XuHuan.bin", "MonsterRoom.bin", "ScnCohabitHouse1.bin", "ScnCohabitHouse2.bin", "ScnCohabitHouse3.bin",
    "Scn_zantu.bin", "Scn_heibai.bin", "ScnRm_CandyNormal.bin", "ScnRm_CandyNight.bin", "MerryRoomA.bin",
    "MerryRoomB.bin", "MerryRoomC.bin", "ScnCommunityHall.bin", "ScnMyHouse.bin", "ScnCommunity.bin",
    "ScnRoom.bin", "ScnMerryRoom.bin", "ScnRoom_Night.bin", "ScnDodozStar_1.bin", "ScnDodozStar_2.bin",
    "ScnDodozStar_3.bin", "ScnDodozStar_4.bin", "ScnDodozStar_5.bin", "ScnChristmasRoom.bin",
    "ScnNewYearRoom.bin", "SCN0036.bin",
};

// Ids whose rooms the avatars walk in.
bool HasWalkMask(int32_t id) {
    switch (id) {
        case 256:
        case 257: return false;
        case 37: case 38: case 39: case 40: case 41: case 44: case 45: case 46: case 47: case 48: case 50: case 52: case 53:
        case 60: case 61: case CScene::NO_PACK_SCENE: return true;
        default: return false;
    }
}

}  // namespace

std::string ScenePackName(int32_t sceneId, bool weddingStage) {
    // These two ids are mapped before the wedding test, so they keep the packs of 42 and 43 even
    // when the wedding flag is set.
    if (sceneId == 256) sceneId = 42;
    else if (sceneId == 257) sceneId = 43;
    else if (weddingStage || sceneId == 99) return "Datas\\Scene\\scn_wendding.bin";
    // An empty name tells Build that there is nothing to load.
    if (sceneId < 0 || sceneId > 62) return {};
    return std::string("Datas\\Scene\\") + kScenePacks[sceneId];
}

void CScene::Build(int32_t sceneId) {
    m_room = ReadSceneRoomView();
    int32_t id = sceneId;
    // The id must be final before anything below uses it, as it decides the pack, the mask, the
    // content and the controller.
    if (id == 12 && m_room.dayStadium != 1) id = 13;
    if (id == 52 && m_room.roomStyle == 1) id = 53;
    m_nSceneId = id;
    m_bWeddingStage = (m_room.roomKind == 4 && m_room.stateId == kWeddingPlayState) || id == 99;
    // Scene 28 measures the start of its stage lights from this moment; most other stages use the
    // same stamp as their frame timer.
    m_nClock = SceneNow();
    CSceneLoader& loader = SceneLoader();
    m_scenePack = ScenePackName(id, m_bWeddingStage);
    if (m_scenePack.empty()) {
        LOG_WARNING("CScene::Build", "scene " + std::to_string(id) + " has no pack: the stage stays empty");
        // Even an empty stage gets a root and a controller, so both pointers are set on either way
        // out; Init is not called here.
        m_pRoot = CreateEntityNode(nullptr, nullptr, 0);
        m_pController = new CSceneCtrl();
        return;
    }

    loader.SelectPack(m_scenePack);
    if (HasWalkMask(id)) loader.LoadMask(m_walkMask, m_room.roomMode == 6 ? "mask3.msk" : "mask.msk");
    m_pSceneMesh = loader.GetMesh("scene.msh");
    m_pSceneHierarchy = loader.GetHierarchy("scene.hrc");
    m_pRoot = CreateEntityNode(m_pSceneMesh, m_pSceneHierarchy, 0);
    m_pRoot->GetModel()->SetLightingAll(false);
    // The content below loads from packs of its own, so the scene's pack is released here and
    // selected again for the controller's Init.
    loader.ResetPack();

    // The wedding stage gets no props, lists or effects from BuildContent.
    if (!m_bWeddingStage) BuildContent();

    m_pController = MakeSceneCtrl(id, m_bWeddingStage, this).release();
    loader.SelectPack(m_scenePack);
    m_pController->Init(m_pRoot);
    loader.ResetPack();
}

void CScene::BuildContent() {
    const int32_t id = m_nSceneId;
    // Each test relies on the returns before it: the second line sees only ids from 16 up. Ids
    // such as 35, 42 or 256 match none of them and end in BuildRoomsAndSpecials.
    if (id <= 15) return BuildStage0To15();
    if (id <= 30) return BuildStage16To30();
    if (id >= 39 && id <= 41) return BuildLoveHouse();
    if (id == 49) return BuildHall();
    if (id == 50) return BuildOwnHouse();
    BuildRoomsAndSpecials();
}

CScene::PropFiles CScene::Prop(const std::string& folder, const std::string& name, bool animated) {
    PropFiles prop;
    // The parts are joined as they are, so `folder` must end with its own backslash. Folder "a\"
    // and name "lamp" give Datas\scene\Mapobj\a\lamp.bin, with lamp.msh and lamp.hrc inside.
    prop.pack = SCENE_PROP_FOLDER + folder + name + ".bin";
    prop.mesh = name + ".msh";
    prop.hierarchy = name + ".hrc";
    // Left empty for a still prop, which is how LoadProp knows that there is no motion to load.
    if (animated) prop.motion = name + ".mot";
    return prop;
}

CScene::PropFiles CScene::PropAt(const std::string& folder, const std::string& name, bool animated, float x, float y,
                                float z) {
    PropFiles prop = Prop(folder, name, animated);
    prop.position[0] = x;
    prop.position[1] = y;
    prop.position[2] = z;
    return prop;
}

int32_t CScene::LoadProp(const PropFiles& prop) {
    CSceneLoader& loader = SceneLoader();
    loader.SelectPack(prop.pack);
    SceneObject object;
    object.mesh = loader.GetMesh(prop.mesh);
    object.hierarchy = loader.GetHierarchy(prop.hierarchy);
    if (!prop.motion.empty()) object.motion = loader.GetMotion(prop.motion);
    object.node = CreateEntityNode(object.mesh, object.hierarchy, 0);
    object.node->GetModel()->SetLightingAll(false);
    object.node->SetPositionXYZ(prop.position[0], prop.position[1], prop.position[2]);
    if (prop.scale != 1) object.node->SetScale(plat::D3DXVECTOR3(prop.scale, prop.scale, prop.scale));
    if (object.motion) {
        object.node->PlayMotion(object.motion, true, prop.blendMotion, 0, 0);
        // The speed is set after PlayMotion and only when it is above 0; otherwise the player
        // keeps the speed it has.
        if (prop.motionSpeed > 0)
            if (CAnimPlayer* player = object.node->GetAnimPlayer()) player->m_fSpeed = prop.motionSpeed;
    }
    // A prop that is not attached is still recorded in m_objects, so its number stays valid, but
    // the caller has to hang its node into a tree.
    if (prop.attach) {
        if (!prop.sceneManagerRoot)
            m_pRoot->AttachChild(object.node);
        else if (g_pSceneMgr)
            g_pSceneMgr->GetRoot()->AttachChild(object.node);
    }
    loader.ResetPack();
    m_objects.push_back(object);
    return GetObjectCount() - 1;
}

int32_t CScene::AddList(const std::string& pack, const std::vector<std::string>& names) {
    CSceneLoader& loader = SceneLoader();
    loader.SelectPack(pack);
    std::vector<uint32_t> list;
    list.reserve(names.size());
    // Every name adds one entry whatever the load returns, so frame numbers keep matching the
    // order of the names.
    for (const std::string& name : names) list.push_back(loader.LoadTexture(name));
    loader.ResetPack();
    m_lists.push_back(std::move(list));
    return GetListCount() - 1;
}

void CScene::LoadGlowPicture(const std::string& name) {
    CSceneLoader& loader = SceneLoader();
    loader.SelectPack(m_scenePack);
    // The old handle is released before it is overwritten, as nothing else here remembers it.
    loader.ReleaseTexture(m_glowPicture.handle);
    m_glowPicture = loader.LoadPic(name);
    loader.ResetPack();
}

void CScene::AddGlowSet(float x, float y, float z, float size) {
    CBillboardSet* set = CreateBillboardSet();
    set->SetPositionXYZ(x, y, z);
    // Uses the picture loaded last, so LoadGlowPicture has to run before the first glow is added.
    set->SetFrame(m_glowPicture);
    set->CreateBillboard(plat::D3DXVECTOR3(0, 0, 0), plat::D3DXVECTOR2(size, size));
    set->m_nQueueIndex = 2;
    // Source alpha with a destination factor of one adds the glow to what is already drawn, so it
    // brightens and never darkens the background.
    set->m_eBlendSrc = RBF_SRCALPHA;
    set->m_eBlendDst = RBF_ONE;
    m_pRoot->AttachChild(set);
    m_billboardSets.push_back(set);
}

void CScene::PlayEffect(C3DEft& effect, int32_t effectId, int32_t optionCheck, int32_t renderMode) {
    effect.Play(effectId, optionCheck, renderMode, 0, nullptr, nullptr, nullptr);
}

void CScene::ResizeEffects(size_t count) {
    // Handles are made before any plays: a copied handle would not own its effect.
    m_effects.clear();
    // As the list is empty by now, growing it has no old handles to move; references taken to
    // earlier effects are no longer valid.
    m_effects.resize(count);
}

// Frame names with a running number, "b%03d.dds" from `first` to `last`.
std::vector<std::string> SceneNames(const char* format, int first, int last) {
    std::vector<std::string> names;
    // Both ends are included: "b%03d.dds" from 1 to 3 gives b001.dds, b002.dds and b003.dds. If
    // `last` is below `first` the result is empty.
    for (int i = first; i <= last; ++i) {
        char name[96];
        // `format` must contain exactly one conversion for an int; a name longer than 95
        // characters is cut off.
        std::snprintf(name, sizeof name, format, i);
        names.emplace_back(name);
    }
    return names;
}
