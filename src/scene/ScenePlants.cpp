// The flower pots of the love houses (39-41) and the own house (50): which model a pot shows,
// its bubble icon, the plant motions, the reaction to a click, and the love houses' wallpaper
// and photo frame.
#include "scene/Scene.h"

#include <cstring>

#include "platform/core/Rand.h"
#include "scene/SceneAnimState.h"
#include "scene/SceneLoader.h"
#include "sound/SoundPlayer.h"
#include "system/AnimPlayer.h"
#include "system/BillboardSet.h"
#include "system/CursorMgr.h"
#include "system/EntityNode.h"
#include "system/HierarchyResource.h"
#include "system/HwBufferMgrD3D.h"
#include "system/MeshPart.h"
#include "system/MeshResource.h"
#include "system/ModelNode.h"
#include "system/MotionResource.h"
#include "system/RuntimeLog.h"

namespace {

// Bare pots and plants alike are built on this one skeleton, taken from whichever plant pack
// BuildPot selected.
constexpr const char* kPlantSkeleton = "101013_hua10.hrc";
constexpr const char* kLovePlantPack = "Datas\\scene\\Mapobj\\cohabitFirst\\Plant.bin";
constexpr const char* kOwnPlantPack = "Datas\\scene\\Mapobj\\3dhouse\\plant.bin";
constexpr uint32_t kIconStepMs = 150;
constexpr int kPotSoundBase = 288;

// Per pot style: entry 0 the bare pot, 1 the seedling, 2-15 growing, 16-29 ripe.
const char* const kPlantMeshes[3][30] = {
    {"huapen.msh", "101004_hua01.msh", "101005_hua02.msh", "101019_hua16.msh", "101015_hua12.msh",
     "101017_hua14.msh", "101014_hua11.msh", "101016_hua13.msh", "101013_hua10.msh", "101018_hua15.msh",
     "101018_hua15.msh", "101100_hua02.msh", "101026_hua23.msh", "101024_hua21.msh", "101206_hua01.msh",
     "101210_hua05.msh", "101007_hua04.msh", "101020_hua17.msh", "101006_hua03.msh", "101012_hua09.msh",
     "101008_hua05.msh", "101011_hua08.msh", "101009_hua06.msh", "101010_hua07.msh", "101010_hua07.msh",
     "101101_hua03.msh", "101027_hua24.msh", "101025_hua22.msh", "101207_hua02.msh", "101211_hua06.msh"},
    {"101113_huapenxin.msh", "101055_hua01.msh", "101056_hua02.msh", "101070_hua16.msh", "101073_hua19.msh",
     "101068_hua14.msh", "101065_hua11.msh", "101067_hua13.msh", "101064_hua10.msh", "101069_hua15.msh",
     "101069_hua15.msh", "101103_hua05.msh", "101075_hua21.msh", "101066_hua12.msh", "101214_hua09.msh",
     "101216_hua11.msh", "101058_hua04.msh", "101071_hua17.msh", "101057_hua03.msh", "101063_hua09.msh",
     "101059_hua05.msh", "101062_hua08.msh", "101060_hua06.msh", "101061_hua07.msh", "101061_hua07.msh",
     "101104_hua06.msh", "101076_hua22.msh", "101074_hua20.msh", "101215_hua10.msh", "101217_hua12.msh"},
    {"101114_huapenhuangjia.msh", "101077_hua01.msh", "101078_hua02.msh", "101092_hua16.msh", "101095_hua19.msh",
     "101090_hua14.msh", "101087_hua11.msh", "101089_hua13.msh", "101086_hua10.msh", "101091_hua15.msh",
     "101091_hua15.msh", "101106_hua08.msh", "101097_hua21.msh", "101088_hua12.msh", "101208_hua03.msh",
     "101212_hua07.msh", "101080_hua04.msh", "101093_hua17.msh", "101079_hua03.msh", "101085_hua09.msh",
     "101081_hua05.msh", "101084_hua08.msh", "101082_hua06.msh", "101083_hua07.msh", "101083_hua07.msh",
     "101107_hua09.msh", "101098_hua22.msh", "101096_hua20.msh", "101209_hua04.msh", "101213_hua08.msh"},
};
// The garden flowers of the own house (kinds 19 to 22), the same in every style: growing, ripe.
const char* const kGardenFlowerMeshes[2][4] = {
    {"101228_hua01.msh", "101230_hua03.msh", "101232_hua05.msh", "101234_hua07.msh"},
    {"101229_hua02.msh", "101231_hua04.msh", "101233_hua06.msh", "101235_hua08.msh"},
};
// Kind 10 has its own seedling, one per pot style; the other kinds share entry 1 of the style's
// row.
const char* const kKind10Seedlings[3] = {"101099_hua01.msh", "101102_hua04.msh", "101105_hua07.msh"};
const char* const kPlantMotionFiles[CScene::PLANT_MOTIONS] = {"zhiwudaiji1.mot", "zhiwudaiji2.mot", "zhiwudaiji3.mot",
                                                              "zhiwudaiji4.mot"};

// Rows are scenes 39, 40 and 41, with 3, 4 and 6 pots to match PotCount(); each pair is x and z.
// Entries past a row's pots are zero, so raising a count without adding a position puts the pot at
// the origin.
const float kLovePotPositions[3][6][2] = {
    {{-193.754f, 166.041f}, {-150.176f, 166.041f}, {-101.007f, 166.041f}},
    {{-192.974f, 191.927f}, {-134.622f, 191.927f}, {-72.099f, 191.927f}, {206.932f, 37.664f}},
    {{-224.951f, 157.589f}, {-178.005f, 157.589f}, {-131.059f, 157.589f}, {-84.113f, 157.589f},
     {140.828f, 47.463f}, {174.298f, 21.609f}},
};

// Rows are house sizes 1 to 3, columns the wallpaper id minus 400101. The file numbers do not
// follow the column order, so a name cannot be worked out from the id.
const char* const kWallpapers[3][4] = {
    {"wallpaper1.dds", "wallpaper2.dds", "wallpaper4.dds", "wallpaper3.dds"},
    {"wallpaper8.dds", "wallpaper5.dds", "wallpaper7.dds", "wallpaper6.dds"},
    {"wallpaper09.dds", "wallpaper11.dds", "wallpaper10.dds", "wallpaper12.dds"},
};

// Kinds 13 to 16 are a gap, and 19 to 22 count only in the own house. The index sums in
// ScenePlantMesh rely on this test to stay inside their tables.
bool IsPlantKind(uint8_t kind, bool ownHouse) {
    return (kind >= 1 && kind <= 12) || kind == 17 || kind == 18 || (ownHouse && kind >= 19 && kind <= 22);
}

}  // namespace

// Returns null for a style above 2, a kind that IsPlantKind refuses, or a planted record whose
// stage is not 1 to 3. For kind 0 the stage is ignored and the bare pot is returned.
const char* ScenePlantMesh(const ScenePlantRecord& record, uint8_t style, bool ownHouse) {
    if (style > 2) return nullptr;
    const uint8_t m = record.kind;
    if (m == 0) return kPlantMeshes[style][0];
    if (!IsPlantKind(m, ownHouse)) return nullptr;
    const bool flower = m >= 19;
    switch (record.stage) {
        case 1: return m == 10 ? kKind10Seedlings[style] : kPlantMeshes[style][1];
        // Kinds 17 and 18 close up the gap after 12: growing, kind 1 gives entry 2, 12 gives 13,
        // 17 gives 14 and 18 gives 15. Flower 19 is column 0 of its own table.
        case 2: return flower ? kGardenFlowerMeshes[0][m - 19] : kPlantMeshes[style][m <= 16 ? m + 1 : m - 3];
        // The same layout 14 entries further on: kind 1 gives entry 16, 12 gives 27, 17 gives 28
        // and 18 gives 29, the last of the row.
        case 3: return flower ? kGardenFlowerMeshes[1][m - 19] : kPlantMeshes[style][m <= 16 ? m + 15 : m + 11];
        default: return nullptr;
    }
}

namespace {

// Where the bubble hangs from the pot, by what rebuilt the pot and the record it shows; the
// pot's origin where nothing places it.
void PlantBubbleOffset(int cause, bool ownHouse, const ScenePlantRecord& record, float out[3]) {
    // BuildPot passes its PotCause cast to int, so these names must keep the same order and values
    // as that enum.
    enum { BUILD, CREATE, GROW12, GROW23, RESET, REBUILD };
    out[0] = out[1] = 0;
    out[2] = -14;
    auto at = [out](float x, float y) {
        out[0] = x;
        out[1] = y;
    };
    switch (cause) {
        case CREATE: return at(2, 35);
        case GROW12: return at(2, 60);
        case GROW23: return at(0, 80);
        case RESET: return ownHouse ? at(2, 35) : at(5, 30);
        // In the own house a rebuild uses the stage table below. A love house has its own places:
        // a ripe plant gets x 0 here but x 2 when the house is first built.
        case REBUILD:
            if (ownHouse) break;
            if (record.kind == 0) return at(5, 30);
            if (record.stage == 1) return at(2, 35);
            if (record.stage == 2) return at(2, 60);
            if (record.stage == 3) return at(0, 80);
            // Undoes the -14 set at the top, so that a stage outside 1 to 3 leaves the bubble at
            // the pot's origin.
            out[2] = 0;
            return;
        default: break;
    }
    // Building a house places the bubble by the record's stage byte.
    switch (record.stage) {
        case 0: return ownHouse ? at(2, 35) : at(5, 30);
        case 1: return at(2, 35);
        case 2: return ownHouse ? at(2, 60) : at(0, 60);
        case 3: return ownHouse ? at(0, 80) : at(2, 80);
        default: out[2] = 0; return;
    }
}

}  // namespace

// The 0 for other scenes is what switches the pot code off there: CheckPot then refuses each
// number and the loops over the pots do not run.
int CScene::PotCount() const {
    switch (m_nSceneId) {
        case 39: return 3;
        case 40: return 4;
        case 41: return 6;
        case 50: return 1;
        default: return 0;
    }
}

bool CScene::CheckPot(uint8_t pot, const char* function) const {
    // pot is unsigned, so the upper bound is the only one needed.
    if (pot < PotCount()) return true;
    LOG_WARNING(function, "pot " + std::to_string(pot) + " is not a pot of scene " + std::to_string(m_nSceneId));
    return false;
}

// The own house has a single record, so the pot number is ignored there. Elsewhere a number out of
// range reads as an empty pot. Each call takes a fresh view, so the result follows the data model.
ScenePlantRecord CScene::PotRecord(int pot) const {
    if (IsOwnHouse()) return ReadSceneGardenView().pot;
    const SceneHouseView view = ReadSceneHouseView();
    return pot >= 0 && pot < POTS ? view.pots[pot] : ScenePlantRecord{};
}

uint8_t CScene::PotStyle() const {
    return IsOwnHouse() ? ReadSceneGardenView().potStyle : ReadSceneHouseView().potStyle;
}

void CScene::LoadPlantMotions(const std::string& pack) {
    // Taken once for the scene's life, not every frame.
    m_plantPack = pack;
    CSceneLoader& loader = SceneLoader();
    loader.SelectPack(pack);
    // A motion that does not load stays null, which PlayPotMotion passes over.
    for (int k = 0; k < PLANT_MOTIONS; ++k) m_plantMotions[k] = loader.GetMotion(kPlantMotionFiles[k]);
    loader.ResetPack();
}

void CScene::ClearPotNode(int pot) {
    ScenePot& p = m_pots[pot];
    // The bubble hangs under the pot's node, so it is deleted first, while that node still exists.
    // The billboard was made by the bubble, so its pointer is only dropped.
    delete p.bubble;
    p.bubble = nullptr;
    p.billboard = nullptr;
    const size_t object = static_cast<size_t>(PotObject(pot));
    if (object >= m_objects.size()) return;
    SceneObject& slot = m_objects[object];
    CSceneLoader& loader = SceneLoader();
    // The node was created from this mesh and skeleton, so it goes before their references are
    // given back.
    delete slot.node;
    loader.Release(slot.mesh);
    loader.Release(slot.hierarchy);
    loader.Release(slot.motion);
    // Emptying the slot keeps a second clear from deleting or releasing the same things twice.
    slot = SceneObject{};
    // Only borrowed from m_plantMotions, which keeps the reference, so it is not released here.
    p.motion = nullptr;
}

// Replaces a pot's whole model. The mesh is chosen first, so a refused message returns false with
// the old pot still standing; after that the old node is cleared, the new one loaded, placed and
// attached, and the bubble gets the icon that suits the cause.
bool CScene::BuildPot(int pot, const ScenePlantRecord& record, uint8_t style, PotCause cause) {
    static const char* const kFunction = "CScene::BuildPot";
    const bool own = IsOwnHouse();
    // The cause overrides the record for the model: Create shows stage 1 even if the record says
    // 3, and Reset shows a bare pot whatever it holds. The untouched record is still used for the
    // bubble's place and the own house's ripe test.
    ScenePlantRecord model = record;
    switch (cause) {
        case PotCause::Create: model.stage = 1; break;
        case PotCause::Grow12: model.stage = 2; break;
        case PotCause::Grow23: model.stage = 3; break;
        case PotCause::Reset: model = ScenePlantRecord{}; break;
        default: break;
    }
    const char* mesh = ScenePlantMesh(model, style, own);
    if (!mesh) {
        LOG_WARNING(kFunction, "no plant model for kind " + std::to_string(model.kind) + ", stage " +
                                   std::to_string(model.stage) + ", pot style " + std::to_string(style));
        // Building the house, such a pot shows its bare pot; a message changes nothing.
        if (cause != PotCause::Build) return false;
        // A style above 2 has no row in the table, so mesh then stays null and no file is asked
        // for.
        if (style <= 2) mesh = kPlantMeshes[style][0];
    }
    // Lowered only after the refusal above, so a create that is turned down cannot leave the flag
    // at 0. It is raised again once the new pot is complete.
    if (cause == PotCause::Create) m_bPotsReady = 0;
    ClearPotNode(pot);
    CSceneLoader& loader = SceneLoader();
    loader.SelectPack(own ? kOwnPlantPack : kLovePlantPack);
    // This index is not checked, unlike the one in ClearPotNode, so the pot objects must already
    // be in m_objects when a pot is built.
    SceneObject& slot = m_objects[static_cast<size_t>(PotObject(pot))];
    slot.mesh = mesh ? loader.GetMesh(mesh) : nullptr;
    slot.hierarchy = loader.GetHierarchy(kPlantSkeleton);
    slot.node = CreateEntityNode(slot.mesh, slot.hierarchy, 0);
    slot.node->GetModel()->SetLightingAll(true);
    if (own) {
        slot.node->SetPositionXYZ(0.176f, 0, -50);
    } else {
        // Needs a scene id of 39 to 41: scene 40 reads row 1. The message methods ensure this
        // through CheckPot, and RebuildPots through PotCount().
        const float* at = kLovePotPositions[m_nSceneId - 39][pot];
        slot.node->SetPositionXYZ(at[0], 0, at[1]);
    }
    // Each plant motion plays once; the routines start the next one when it has ended.
    if (CAnimPlayer* player = slot.node->GetAnimPlayer()) player->m_bLoop = 0;
    loader.ResetPack();
    m_pRoot->AttachChild(slot.node);

    ScenePot& p = m_pots[pot];
    // The icons start again from frame 0 with fresh timers. The care flags and the motion modes
    // are not touched, so they carry over to the new model.
    for (int32_t& frame : p.frames) frame = 0;
    p.emptyTimer = p.ripeTimer = SceneNow();
    float offset[3];
    PlantBubbleOffset(static_cast<int>(cause), own, record, offset);
    // Has to come before the icon is chosen, since ShowIcon does nothing for a pot without a
    // bubble.
    MakeBubble(pot, offset);

    const bool empty = model.kind == 0;
    switch (cause) {
        case PotCause::Create:
        case PotCause::Grow12: ShowIcon(pot, ScenePot::ICON_WATERING, 0); break;
        case PotCause::Grow23:
            if (own) {
                // The model is already ripe here, but the icon waits until the garden record
                // itself says stage 3.
                if (record.stage == 3) ShowIcon(pot, ScenePot::ICON_RIPE, 0);
            } else {
                ShowViewIcon(pot, ScenePot::ICON_RIPE, p.frames[ScenePot::ICON_RIPE]);
            }
            break;
        case PotCause::Reset:
            if (own)
                ShowIcon(pot, ScenePot::ICON_EMPTY, 0);
            else
                ShowViewIcon(pot, ScenePot::ICON_EMPTY, p.frames[ScenePot::ICON_EMPTY]);
            break;
        case PotCause::Build:
        case PotCause::Rebuild:
            // Emptiness is tested before the stage, because a record of kind 0 may still carry a
            // stage byte.
            if (empty || model.stage == 3) {
                const int icon = empty ? ScenePot::ICON_EMPTY : ScenePot::ICON_RIPE;
                if (own)
                    ShowIcon(pot, icon, 0);
                else
                    ShowViewIcon(pot, icon, cause == PotCause::Build ? 0 : p.frames[icon]);
            } else if (model.stage == 1 || model.stage == 2) {
                ShowIcon(pot, ScenePot::ICON_WATERING, 0);
            }
            break;
    }
    if (cause == PotCause::Create) m_bPotsReady = 1;
    return true;
}

void CScene::MakeBubble(int pot, const float* offset) {
    ScenePot& p = m_pots[pot];
    const SceneObject* object = GetObject(PotObject(pot));
    // Without a node there is nothing to hang the bubble on; p.bubble stays null and the icon
    // methods skip the pot.
    if (!object || !object->node) return;
    p.bubble = CreateBillboardSet();
    // The one 30 by 30 picture sits at the set's own origin; the offset moves the whole set
    // relative to the pot.
    p.billboard = p.bubble->CreateBillboard(plat::D3DXVECTOR3(0, 0, 0), plat::D3DXVECTOR2(30, 30));
    p.bubble->m_eBlendSrc = RBF_SRCALPHA;
    p.bubble->m_eBlendDst = RBF_INVSRCALPHA;
    p.bubble->m_nQueueIndex = 2;
    p.bubble->SetPositionXYZ(offset[0], offset[1], offset[2]);
    object->node->AttachChild(p.bubble);
}

void CScene::ShowIcon(int pot, int icon, int32_t frame) {
    ScenePot& p = m_pots[pot];
    const std::vector<PicRecord>& frames = m_exprFrames[icon];
    // Also covers frame lists that came back empty, so callers may pass a frame number without
    // checking it. The bubble then keeps the picture it has.
    if (!p.bubble || frame < 0 || static_cast<size_t>(frame) >= frames.size()) return;
    p.bubble->SetFrame(frames[static_cast<size_t>(frame)]);
}

void CScene::ShowLastIcon(int pot, int icon) {
    // The size is made signed before the subtraction: 8 frames give 7, and an empty list gives -1,
    // which ShowIcon ignores.
    ShowIcon(pot, icon, static_cast<int32_t>(m_exprFrames[icon].size()) - 1);
}

// Chooses by who is looking: the owner gets the frame passed in, a visitor the last frame as a
// still, and without the room's house id the bubble is left alone.
void CScene::ShowViewIcon(int pot, int icon, int32_t ownerFrame) {
    const SceneHouseView view = ReadSceneHouseView();
    if (!view.HasIconView()) return;
    if (view.IsOwnerView())
        ShowIcon(pot, icon, ownerFrame);
    else
        ShowLastIcon(pot, icon);
}

void CScene::CreatePlant(uint8_t pot) {
    // CheckPot runs first, so in the own house pot 0 is turned away silently while pot 1 is logged
    // as well.
    if (!CheckPot(pot, "CScene::CreatePlant") || IsOwnHouse()) return;
    BuildPot(pot, PotRecord(pot), PotStyle(), PotCause::Create);
}

void CScene::GrowPlant(uint8_t pot, uint8_t fromStage, uint8_t toStage) {
    if (!CheckPot(pot, "CScene::GrowPlant") || IsOwnHouse()) return;
    PotCause cause = PotCause::Rebuild;
    if (fromStage == 1 && toStage == 2) cause = PotCause::Grow12;
    if (fromStage == 2 && toStage == 3) cause = PotCause::Grow23;
    // Any other report shows the plant at the stage its record now has.
    BuildPot(pot, PotRecord(pot), PotStyle(), cause);
}

void CScene::ResetPotToEmpty(uint8_t pot) {
    if (!CheckPot(pot, "CScene::ResetPotToEmpty") || IsOwnHouse()) return;
    BuildPot(pot, PotRecord(pot), PotStyle(), PotCause::Reset);
}

void CScene::RebuildPots(uint8_t styleNumber) {
    // Styles arrive here as 1 to 3 and are used as 0 to 2, so 3 means table row 2. Refusing 0
    // matters because 0 minus 1 would become 255 in the cast.
    if (styleNumber < 1 || styleNumber > 3 || PotCount() == 0 || IsOwnHouse()) {
        LOG_WARNING("CScene::RebuildPots", "pot style " + std::to_string(styleNumber) + " refused in scene " +
                                               std::to_string(m_nSceneId));
        return;
    }
    // BuildPot's result is not needed: a pot with no model in the new style keeps its old one and
    // the loop goes on.
    for (int pot = 0; pot < PotCount(); ++pot)
        BuildPot(pot, PotRecord(pot), static_cast<uint8_t>(styleNumber - 1), PotCause::Rebuild);
}

// Clears only the playing bit. The motion itself is replaced later, when a mode finds the player
// stopped at its next update.
void CScene::StopPotPlayer(int pot) {
    const SceneObject* object = GetObject(PotObject(pot));
    if (!object || !object->node) return;
    if (CAnimPlayer* player = object->node->GetAnimPlayer()) player->m_nFlags &= ~ANIM_PLAYING;
}

// False also when the pot has no node or player, so for such a pot no mode starts a motion or
// counts a play.
bool CScene::PotPlayerStopped(int pot) {
    const SceneObject* object = GetObject(PotObject(pot));
    CAnimPlayer* player = object && object->node ? object->node->GetAnimPlayer() : nullptr;
    return player && !(player->m_nFlags & ANIM_PLAYING);
}

void CScene::PlayPotMotion(int pot, CMotionResource* motion) {
    const SceneObject* object = GetObject(PotObject(pot));
    CAnimPlayer* player = object && object->node ? object->node->GetAnimPlayer() : nullptr;
    if (!player || !motion) return;
    m_pots[pot].motion = motion;
    player->m_fTime = 0;
    // Without looping the player stops by itself at the end, and that stop is the signal
    // RunIdleMode and RunPotMode wait for.
    player->m_bLoop = 0;
    player->Play(motion, true, 0, 0, nullptr);
}

void CScene::StartCareMotion(uint8_t pot) {
    if (!CheckPot(pot, "CScene::StartCareMotion")) return;
    StopPotPlayer(pot);
    ScenePot& p = m_pots[pot];
    // Raises one mode and lowers the others, so the update has a single motion to run for this
    // pot.
    p.care = 1;
    p.idle = p.chosen = p.harvest = 0;
}

void CScene::StartHarvestMotion(uint8_t pot) {
    if (!CheckPot(pot, "CScene::StartHarvestMotion") || IsOwnHouse()) return;
    StopPotPlayer(pot);
    ScenePot& p = m_pots[pot];
    p.harvest = 1;
    p.idle = p.care = p.chosen = 0;
}

void CScene::StampCareTime(uint8_t kind, uint8_t pot) {
    // A bad pot is logged, a bad kind is dropped silently. Kinds 1 to 4 index the arrays directly,
    // which is why ResetPot clears five entries.
    if (!CheckPot(pot, "CScene::StampCareTime") || kind < 1 || kind > 4) return;
    m_pots[pot].careFlags[kind] = 1;
    m_pots[pot].careTimers[kind] = SceneNow();
}

// Drops all care icons and motion modes along with their play counts, and leaves the pot idle, so
// the next update starts the idle motion.
void CScene::ResetPot(uint8_t pot) {
    if (!CheckPot(pot, "CScene::ResetPot")) return;
    StopPotPlayer(pot);
    ScenePot& p = m_pots[pot];
    for (int kind = 0; kind < 5; ++kind) {
        p.careFlags[kind] = 0;
        p.careTimers[kind] = 0;
    }
    p.care = p.chosen = p.harvest = 0;
    p.careCount = p.chosenCount = p.harvestCount = 0;
    p.idle = 1;
}

void CScene::RunIdleMode(int pot, CMotionResource* motion) {
    if (m_pots[pot].idle && PotPlayerStopped(pot)) PlayPotMotion(pot, motion);
}

// Plays one motion six times, then returns the pot to idle. It is called once per update and
// starts a play only when the last has ended; the member pointers let care, chosen and harvest
// share the code.
void CScene::RunPotMode(int pot, uint8_t ScenePot::*flag, uint8_t ScenePot::*counter, PlantMotion motion) {
    ScenePot& p = m_pots[pot];
    if (!(p.*flag)) return;
    if (p.*counter < 6) {
        if (PotPlayerStopped(pot)) {
            PlayPotMotion(pot, m_plantMotions[motion]);
            // Counted even if PlayPotMotion had a null motion to play, so the mode still ends,
            // after six updates, instead of holding the pot for good.
            ++(p.*counter);
        }
    }
    // Reached in the same call that starts the sixth play. The pot is marked idle at once, but
    // that play still runs to its end, because the idle motion waits for the player to stop.
    if (p.*counter >= 6) {
        p.idle = 1;
        p.*flag = 0;
        p.*counter = 0;
    }
}

void CScene::ReactToPick() {
    if (m_nPickedObject != -1 && g_pCursorMgr) g_pCursorMgr->SetCursorKind(1);
    // The cursor is set on each update, but the sound and the motion come only when the pick
    // changes; otherwise resting on a pot would restart its motion each time.
    if (m_nPickedObject == m_nPrevPickedObject) return;
    const int32_t pot = m_nPickedObject;
    // The picked object's number doubles as the pot number: object 2 plays effect 290. The sound
    // covers 0 to 5 in any scene that calls this, while the motion below also needs a pot of this
    // scene.
    if (pot >= 0 && pot <= 5)
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(kPotSoundBase + pot, 1, 0);
    if (pot >= 0 && pot < PotCount()) {
        StopPotPlayer(pot);
        ScenePot& p = m_pots[pot];
        p.chosen = 1;
        p.idle = p.care = p.harvest = 0;
    }
    m_nPrevPickedObject = m_nPickedObject;
}

void CScene::UpdatePotIcons() {
    const bool own = IsOwnHouse();
    // The own house never looks at the view, because own is tested first, so the house data is not
    // read for it.
    const SceneHouseView view = own ? SceneHouseView{} : ReadSceneHouseView();
    for (int pot = 0; pot < PotCount(); ++pot) {
        const ScenePlantRecord record = PotRecord(pot);
        int icon;
        uint32_t* timer;
        if (record.kind == 0) {
            icon = ScenePot::ICON_EMPTY;
            timer = &m_pots[pot].emptyTimer;
        } else if (record.stage == 3) {
            icon = ScenePot::ICON_RIPE;
            timer = &m_pots[pot].ripeTimer;
        } else {
            // Stages 1 and 2 have no looping icon; their bubble keeps what BuildPot or a care icon
            // last put there.
            continue;
        }
        // With 8 frames the index runs from 0 to 6 and frame 7 is never reached. With one frame or
        // none it falls back to 0 at each step. It also advances for a visitor, who is shown the
        // last frame regardless.
        int32_t& index = m_pots[pot].frames[icon];
        // The loop leaves the last frame out: that one is the still icon.
        if (Every(*timer, kIconStepMs) && ++index >= static_cast<int32_t>(m_exprFrames[icon].size()) - 1) index = 0;
        if (own || view.IsOwnerView())
            ShowIcon(pot, icon, index);
        else if (view.HasIconView())
            ShowLastIcon(pot, icon);
    }
}

void CScene::UpdateCareExpressions() {
    // The order decides what is seen: all four draw on the same bubble, so when several cares are
    // running the later entry covers the earlier one.
    static const struct {
        uint8_t kind;
        int icon;
    } kCares[] = {{4, ScenePot::ICON_WATERING}, {3, ScenePot::ICON_FERTILISING}, {1, ScenePot::ICON_INSECTS},
                  {2, ScenePot::ICON_OTHER}};
    const bool own = IsOwnHouse();
    const SceneHouseView view = own ? SceneHouseView{} : ReadSceneHouseView();
    for (int pot = 0; pot < PotCount(); ++pot) {
        ScenePot& p = m_pots[pot];
        for (const auto& care : kCares) {
            if (!p.careFlags[care.kind]) continue;
            int32_t& index = p.frames[care.icon];
            // Unlike the pot icons, a care icon uses its last frame and runs once: with 8 frames,
            // the step past 7 sets the index to 0 and clears the flag. Frame 0 is shown once more
            // in that pass, then the bubble is free for other icons.
            if (Every(p.careTimers[care.kind], kIconStepMs) &&
                ++index > static_cast<int32_t>(m_exprFrames[care.icon].size()) - 1) {
                index = 0;
                p.careFlags[care.kind] = 0;
            }
            // Without the room's copy of the house id there is no view to show it in.
            if (own || view.HasIconView()) ShowIcon(pot, care.icon, own || view.IsOwnerView() ? index : 0);
        }
    }
}

// The passes go from idle through care and chosen to harvest, each one skipping pots that an
// earlier mode still holds. The icons come last, care after pot icons, so that a running care
// covers the empty or ripe icon.
void CScene::UpdateHouse() {
    for (int pot = 0; pot < PotCount(); ++pot) {
        // A ripe plant picks one of its two idle motions each time.
        const bool ripe = PotRecord(pot).stage == 3;
        // The choice counts only when the last motion has ended, since RunIdleMode ignores it
        // while the player runs. The harvest motion serves as the second idle one.
        CMotionResource* idle = m_plantMotions[ripe && (plat::rand() & 1) ? PLANT_HARVEST : PLANT_IDLE];
        RunIdleMode(pot, idle);
    }
    for (int pot = 0; pot < PotCount(); ++pot)
        if (!m_pots[pot].idle) RunPotMode(pot, &ScenePot::care, &ScenePot::careCount, PLANT_CARE);
    for (int pot = 0; pot < PotCount(); ++pot)
        if (!m_pots[pot].idle && !m_pots[pot].care)
            RunPotMode(pot, &ScenePot::chosen, &ScenePot::chosenCount, PLANT_CHOSEN);
    for (int pot = 0; pot < PotCount(); ++pot)
        if (!m_pots[pot].idle && !m_pots[pot].care && !m_pots[pot].chosen)
            RunPotMode(pot, &ScenePot::harvest, &ScenePot::harvestCount, PLANT_HARVEST);
    // Comes after the motion passes, so a newly picked pot is stopped now and begins its chosen
    // motion at the next update.
    ReactToPick();
    UpdatePotIcons();
    UpdateCareExpressions();
}

void CScene::LoadWallpaper() { ChangeWallpaper(ReadSceneHouseView().wallpaperId); }

void CScene::ChangeWallpaper(int32_t wallpaperId) {
    // Id 0 means no wallpaper and returns without a log entry, unlike an id outside the known
    // range.
    if (wallpaperId == 0 || m_nSceneId < 39 || m_nSceneId > 41) return;
    // The id comes from the server: compared before it is turned into an index.
    const int32_t index = wallpaperId >= 400101 && wallpaperId <= 400104 ? wallpaperId - 400101 : -1;
    const int32_t size = ReadSceneHouseView().houseSize;
    if (index < 0 || index > 3 || size < 1 || size > 3) {
        LOG_WARNING("CScene::ChangeWallpaper", "wallpaper " + std::to_string(wallpaperId) + " of house size " +
                                                   std::to_string(size) + " refused");
        return;
    }
    CSceneLoader& loader = SceneLoader();
    loader.SelectPack("Datas\\scene\\Mapobj\\CohabitSet\\wallpaper.bin");
    // For id 400103 in a house of size 2 this is row 1, column 2: wallpaper7.dds.
    const uint32_t texture = loader.LoadTexture(kWallpapers[size - 1][index]);
    loader.ResetPack();
    // The new texture is on the wall before the old handle is released, so the object does not go
    // on using a handle already given back. The wall's object number depends on the house size.
    SetObjectTexture(size == 1 ? 9 : size == 2 ? 12 : 15, texture);
    loader.ReleaseTexture(m_hWallpaper);
    m_hWallpaper = texture;
}

bool CScene::SetPhotoTexture(const std::string& name) {
    CSceneLoader& loader = SceneLoader();
    const uint32_t texture = loader.LoadTexture(name);
    // The handle changes owner only on success: then the old photo is released and m_hPhoto takes
    // the new one. On refusal the new handle is given back and the old photo stays.
    if (!SetPhotoFrameTexture(texture)) {
        LOG_WARNING("CScene::SetPhotoTexture", "the photo frame has no quad to show " + name);
        loader.ReleaseTexture(texture);
        return false;
    }
    loader.ReleaseTexture(m_hPhoto);
    m_hPhoto = texture;
    return true;
}

// Only shows the picture and does not take over its handle; the caller remains responsible for
// releasing it. False means that nothing was changed.
bool CScene::SetPhotoFrameTexture(uint32_t picture) {
    const int32_t object = m_nSceneId == 39 ? 6 : m_nSceneId == 40 ? 10 : m_nSceneId == 41 ? 14 : -1;
    const SceneObject* frame = GetObject(object);
    if (!frame || !frame->node || !frame->mesh) return false;
    CMeshPart* part = frame->mesh->GetPartCount() > 0 ? frame->mesh->GetPart(0) : nullptr;
    // The picture is mapped onto the frame's first quad: four vertices ending in a texture pair.
    if (!part || part->GetVertexCount() < 4 || part->m_nStride < 20 || (part->m_nFVF & 0xF00) == 0) return false;
    frame->node->GetModel()->SetTexture(picture);
    // One texture pair per vertex, written over the last 8 bytes of each. With a stride of 32,
    // vertex 0 takes bytes 24 to 31 and vertex 1 starts at 56. The smallest stride let through,
    // 20, is a 12-byte position plus this pair.
    static const float kCorners[4][2] = {{1, 0}, {0, 1}, {0, 0}, {1, 1}};
    for (uint32_t v = 0; v < 4; ++v)
        std::memcpy(&part->m_vertexData[v * part->m_nStride + part->m_nStride - 8], kCorners[v], 8);
    // The vertex buffer holds its own copy, so the four changed vertices are copied there too.
    // With no buffer, or a lock that gives null, only the memory copy changes and the result is
    // still true.
    if (part->m_pVertexBuffer) {
        if (void* bytes = part->m_pVertexBuffer->Lock(0, 4 * part->m_nStride, HWLOCK_PLAIN)) {
            std::memcpy(bytes, part->m_vertexData.data(), 4 * static_cast<size_t>(part->m_nStride));
            part->m_pVertexBuffer->Unlock();
        }
    }
    return true;
}
