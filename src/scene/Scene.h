// The 3D stage of one scene id: the scene model and its walk mask, the props, texture lists,
// billboards, background dancers, effects and the controller the builder gave it. The scene
// records everything it builds and releases exactly that. States create one with `new`, attach
// its root node under the scene manager's root, call Update every frame and delete it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene/3DEft.h"
#include "scene/IdBitSet.h"
#include "scene/SceneHouseData.h"
#include "system/TextureMgr.h"

class CAvatar;
class CBillboardSet;
class CEntityNode;
class CHierarchyResource;
class CMeshResource;
class CMotionResource;
class CSceneCtrl;
struct Billboard;

// One prop: its node and the references it holds. A motion is null where the prop has none.
struct SceneObject {
    CEntityNode* node = nullptr;
    CMeshResource* mesh = nullptr;
    CHierarchyResource* hierarchy = nullptr;
    CMotionResource* motion = nullptr;
};

// What one flower pot of a house shows and plays.
struct ScenePot {
    enum Icon { ICON_EMPTY = 0, ICON_WATERING, ICON_FERTILISING, ICON_INSECTS, ICON_OTHER, ICON_RIPE, ICONS };
    CBillboardSet* bubble = nullptr;  // hangs under the pot's node
    Billboard* billboard = nullptr;
    int32_t frames[ICONS] = {};
    uint32_t emptyTimer = 0;
    uint32_t ripeTimer = 0;
    // Indexed by care kind 1 to 4 (4 watering, 3 fertilising, 1 insects, 2 other care).
    uint8_t careFlags[5] = {};
    uint32_t careTimers[5] = {};
    uint8_t idle = 0, care = 0, chosen = 0, harvest = 0;
    uint8_t careCount = 0, chosenCount = 0, harvestCount = 0;
    CMotionResource* motion = nullptr;  // the plant motion in play (the scene holds the reference)
};

class CScene {
public:
    static constexpr int32_t NO_PACK_SCENE = 16777215;
    static constexpr int POTS = 6;
    static constexpr int HALL_FADES = 10;
    enum PlantMotion { PLANT_IDLE = 0, PLANT_CHOSEN, PLANT_HARVEST, PLANT_CARE, PLANT_MOTIONS };

    explicit CScene(int32_t sceneId);
    ~CScene();
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    void Update();
    // Releases everything the build made (safe to call more than once).
    void Release();

    // Props.
    void SetObjectTexture(int32_t object, uint32_t texture);
    // The texture the scene set on the prop's subset 0 (0 when none), for the viewers and tests.
    uint32_t GetObjectTexture(int32_t object) const;
    bool PickObject(int32_t x, int32_t y, int32_t* index, uint8_t select);
    void DetachObject(int32_t object);
    void DrawController();

    // Love houses (scenes 39-41) and the own house (50).
    void CreatePlant(uint8_t pot);
    void GrowPlant(uint8_t pot, uint8_t fromStage, uint8_t toStage);
    void ResetPotToEmpty(uint8_t pot);
    void RebuildPots(uint8_t styleNumber);
    void StartCareMotion(uint8_t pot);
    void StartHarvestMotion(uint8_t pot);
    void StampCareTime(uint8_t kind, uint8_t pot);
    // Stops the pot's plant motion and clears its care marks; the plant idles again.
    void ResetPot(uint8_t pot);
    void LoadWallpaper();
    void ChangeWallpaper(int32_t wallpaperId);
    void ChangeWallpaperEffects(int32_t decorationId);
    // False (nothing changed) outside the love houses, or when the frame's mesh is unfit.
    bool SetPhotoTexture(const std::string& name);
    // The frame shows a picture the caller keeps (a render target); false without a frame quad.
    bool SetPhotoFrameTexture(uint32_t picture);
    void CreateOwnPlant(uint8_t pot);
    void GrowOwnPlant(uint8_t pot, uint8_t fromStage, uint8_t toStage);
    void ResetOwnPotToEmpty(uint8_t pot);
    void StartOwnCareMotion(uint8_t pot);
    void StampOwnCareTime(uint8_t kind, uint8_t pot);

    // The community hall (scene 49): the hall state writes these.
    void SetHoveredObject(int32_t object) { m_nHovered = object; }
    int32_t GetHoveredObject() const { return m_nHovered; }
    void SetHallPhase(int32_t phase) { m_nHallPhase = phase; }
    int32_t GetHallPhase() const { return m_nHallPhase; }
    int32_t GetFadeState(int entry) const { return m_fadeStates[entry]; }

    // What other code reads.
    int32_t GetSceneId() const { return m_nSceneId; }
    CEntityNode* GetRootNode() const { return m_pRoot; }
    // The walk mask the actors test (CIdBitSet::IsWalkable on a cell index).
    const CIdBitSet& GetWalkMask() const { return m_walkMask; }
    bool IsWalkable(int32_t cell) const { return m_walkMask.IsWalkable(cell); }
    CSceneCtrl* GetController() const { return m_pController; }
    int32_t GetObjectCount() const { return static_cast<int32_t>(m_objects.size()); }
    const SceneObject* GetObject(int32_t index) const;
    int32_t GetPickedObject() const { return m_nPickedObject; }
    uint32_t GetClock() const { return m_nClock; }
    bool IsWeddingStage() const { return m_bWeddingStage; }
    int32_t GetListCount() const { return static_cast<int32_t>(m_lists.size()); }
    const std::vector<uint32_t>& GetList(int32_t index) const { return m_lists[static_cast<size_t>(index)]; }
    const std::vector<CBillboardSet*>& GetBillboardSets() const { return m_billboardSets; }
    const std::vector<CAvatar*>& GetCrowd() const { return m_crowd; }
    const ScenePot& GetPot(int index) const { return m_pots[index]; }
    const std::vector<PicRecord>& GetExpressionFrames(int icon) const { return m_exprFrames[icon]; }
    const C3DEft& GetEffect(int index) const { return m_effects[static_cast<size_t>(index)]; }
    int32_t GetEffectCount() const { return static_cast<int32_t>(m_effects.size()); }
    const C3DEft& GetStageEffect(int index) const { return m_stageEffects[index]; }
    const C3DEft& GetSixEffect(int index) const { return m_sixEffects[index]; }
    const C3DEft& GetRoomEffect() const { return m_roomEffect; }
    const C3DEft& GetHouseEffect() const { return m_houseEffect; }
    int32_t GetStageEffectsStarted() const { return m_nStageEffectsStarted; }
    uint8_t GetCrowdWave() const { return m_nCrowdWave; }
    uint32_t GetWallpaperTexture() const { return m_hWallpaper; }
    bool ArePotsReady() const { return m_bPotsReady != 0; }

private:
    struct PropFiles {
        std::string pack, mesh, hierarchy, motion;
        float position[3] = {0, 0, 0};
        float scale = 1;
        bool attach = true;
        bool sceneManagerRoot = false;
        float motionSpeed = 0;  // 0: the player's own speed
        bool blendMotion = false;
    };

    // Building (SceneBuild*.cpp).
    void Build(int32_t sceneId);
    void BuildContent();
    void BuildStage0To15();
    void BuildStage16To30();
    void BuildRoomsAndSpecials();
    void BuildLoveHouse();
    void BuildOwnHouse();
    void BuildHall();
    static PropFiles Prop(const std::string& folder, const std::string& name, bool animated);
    static PropFiles PropAt(const std::string& folder, const std::string& name, bool animated, float x, float y,
                           float z);
    int32_t LoadProp(const PropFiles& prop);
    int32_t AddList(const std::string& pack, const std::vector<std::string>& names);
    void LoadGlowPicture(const std::string& name);
    void AddGlowSet(float x, float y, float z, float size);
    void FillExpressionFrames();
    void SetModelBlend(int32_t object, int32_t source, int32_t destination);
    void PlayEffect(C3DEft& effect, int32_t effectId, int32_t optionCheck, int32_t renderMode);
    void ResizeEffects(size_t count);

    // Per-frame routines (SceneAnim*.cpp, SceneHall.cpp, SceneOwnHouse.cpp, ScenePlants.cpp).
    bool Every(uint32_t& timer, uint32_t intervalMs);
    void ShowFrame(int32_t object, int32_t list, int32_t& counter);
    void SetObjectOffset(int32_t object, float u, float v);
    void UpdateBoxFloor();
    void UpdateLampChase();
    void UpdateScene4();
    void UpdateScene5();
    void UpdateScene10();
    void UpdateScene11();
    void UpdateScene12();
    void UpdateScene14();
    void UpdateScene15();
    void UpdateScene17();
    void UpdateScene18();
    void UpdateScene19();
    void UpdateScene20();
    void UpdateScene21();
    void UpdateScene22();
    void UpdateScene24();
    void UpdateScene25();
    void UpdateScene26();
    void UpdateScene28();
    void UpdateScene29();
    void UpdateScene31();
    void UpdateScene32();
    void UpdateScene34();
    void UpdateScene36();
    void UpdateScene37();
    void UpdateScene38();
    void UpdateScene45();
    void UpdateScene54();
    void UpdateScene256();
    void UpdateScene49();
    void UpdateScene50();
    void UpdateHouse();
    void FadeInBuilding(int entry);
    void FadeOutBuilding(int entry);
    void SetObjectFactor(int32_t object, uint32_t grey);

    // Crowds (scenes 17, 18).
    void CreateCrowd(const uint8_t* kinds, uint8_t count, const float (*positions)[3], const float* rotationsY);
    void StartCrowdMotions();

    // Pots (ScenePlants.cpp, SceneOwnHouse.cpp).
    enum class PotCause { Build, Create, Grow12, Grow23, Reset, Rebuild };
    int PotCount() const;
    int32_t PotObject(int pot) const { return m_nSceneId == 50 ? pot + 1 : pot; }
    bool IsOwnHouse() const { return m_nSceneId == 50; }
    bool CheckPot(uint8_t pot, const char* function) const;
    // Rebuilds the pot's node, model and bubble for the record; false (nothing changed, logged)
    // when the record names no model of the tables.
    bool BuildPot(int pot, const ScenePlantRecord& record, uint8_t style, PotCause cause);
    void ClearPotNode(int pot);
    void MakeBubble(int pot, const float* offset);
    void ShowIcon(int pot, int icon, int32_t frame);
    void ShowLastIcon(int pot, int icon);
    void ShowViewIcon(int pot, int icon, int32_t ownerFrame);
    void StopPotPlayer(int pot);
    bool PotPlayerStopped(int pot);
    void PlayPotMotion(int pot, CMotionResource* motion);
    void RunPotMode(int pot, uint8_t ScenePot::*flag, uint8_t ScenePot::*counter, PlantMotion motion);
    void RunIdleMode(int pot, CMotionResource* motion);
    void ReactToPick();
    void UpdatePotIcons();
    void UpdateCareExpressions();
    ScenePlantRecord PotRecord(int pot) const;
    uint8_t PotStyle() const;
    void LoadPlantMotions(const std::string& pack);

    // The build's outcome.
    int32_t m_nPickedObject = -1;
    int32_t m_nPrevPickedObject = -1;
    CEntityNode* m_pRoot = nullptr;
    CIdBitSet m_walkMask;
    CMeshResource* m_pSceneMesh = nullptr;
    CHierarchyResource* m_pSceneHierarchy = nullptr;
    CSceneCtrl* m_pController = nullptr;
    std::vector<SceneObject> m_objects;
    int32_t m_nSceneId = -1;
    std::string m_scenePack;
    bool m_bWeddingStage = false;
    bool m_bReleased = false;
    SceneRoomView m_room;

    std::vector<std::vector<uint32_t>> m_lists;  // texture lists in build order
    PicRecord m_glowPicture;
    std::vector<PicRecord> m_pictures;  // scene 22's three frames
    std::vector<CBillboardSet*> m_billboardSets;
    std::vector<CAvatar*> m_crowd;
    std::vector<uint8_t> m_crowdKinds;
    std::vector<CMotionResource*> m_heldMotions;  // motions the figures play, one reference each
    uint32_t m_nCrowdTimer = 0;
    uint8_t m_nCrowdWave = 0;
    uint32_t m_nClock = 0;

    C3DEft m_stageEffects[4];
    C3DEft m_sixEffects[6];
    int32_t m_nStageEffectsStarted = 0;
    std::vector<C3DEft> m_effects;  // scene 29's ten, the sparkles, the house lights, the hall's five
    C3DEft m_roomEffect;
    C3DEft m_houseEffect;

    // Houses.
    std::vector<PicRecord> m_exprFrames[ScenePot::ICONS];
    ScenePot m_pots[POTS];
    CMotionResource* m_plantMotions[PLANT_MOTIONS] = {};
    std::string m_plantPack;
    uint32_t m_hWallpaper = 0;
    uint32_t m_hPhoto = 0;
    uint8_t m_bPotsReady = 1;

    // The community hall.
    int32_t m_nHovered = -1;
    int32_t m_fadeStates[HALL_FADES] = {};
    int32_t m_nFadeDuration = 400;
    uint32_t m_fadeStarts[HALL_FADES] = {};
    int32_t m_nHallPhase = 0;
};

// The scene pack of an id (Datas\Scene\scn0001.bin); empty for ids without one.
std::string ScenePackName(int32_t sceneId, bool weddingStage);
// The plant model of a pot record in a pot style (0-2), the own house's garden flowers included
// when `ownHouse`; null when the tables have none.
const char* ScenePlantMesh(const ScenePlantRecord& record, uint8_t style, bool ownHouse);
// Names with a running number: the printf format applied to first..last.
std::vector<std::string> SceneNames(const char* format, int first, int last);
// The folder of the props' packs.
extern const char* const SCENE_PROP_FOLDER;

// Puts the per-scene animation counters, phases and timers back to the values they have when the
// program starts (they run on across rebuilds of a scene).
void ResetSceneAnimationState();
