// What the builder loads for the love houses (39-41), the own house (50) and the community hall
// (49): pots with their plants and bubbles, furniture, the computer, the hall's buildings.
#include "scene/Scene.h"

#include "scene/SceneLoader.h"
#include "system/EntityNode.h"
#include "system/MeshPart.h"
#include "system/MeshResource.h"
#include "system/ModelNode.h"
#include "system/RuntimeLog.h"

namespace {

// Fills the scene's objects, effects and texture lists for the houses and the hall. Both house
// builders load the expression frames first and the plant motions before any pot, then read a view
// and build their pots from it; the hall works from a fixed prop table instead. Objects are
// numbered in loading order, and the hall's closing blend changes look them up by that number, so
// they must follow the loading.
std::string HousePack(const std::string& path) { return SCENE_PROP_FOLDER + path; }

// The furniture of the three love houses, in object order after the pots.
const std::vector<std::string> kHouseFurniture[3] = {
    {"pc", "bed", "chest", "pic", "babybed", "sofa", "wall"},
    {"diannaozuo", "cuang", "babybed", "shafa", "yigui", "yinxiang", "photo", "table", "qiangzhi"},
    {"diannao", "bedzhuangshi", "bed", "shafa", "babybed", "wutai", "yigui", "soundbox", "photo", "wall"},
};
// Indexed, like the furniture table, by scene number minus 39, so both must keep the same order:
// scene 40 takes entry 1, nine pieces from CohabitSecondary.
const char* const kHouseFurnitureFolders[3] = {"cohabitFirst\\furniture\\", "CohabitSecondary\\", "CohabitSenior\\"};

// The hall's 43 props: pack name, mesh (empty: as the name), animated.
struct HallProp {
    const char* name;
    const char* mesh;
    bool animated;
};
// The row number is the object number that BuildHall uses afterwards: backgoundbuild001 to 009 are
// rows 8 to 16, window is 19, guangzhu1 to 3 are 20 to 22, yanhua1 to 3 are 29 to 31. Moving a row
// means changing those numbers too.
const HallProp kHallProps[43] = {
    {"rank", "", false},         {"playzone", "", false},        {"wedding", "", false},
    {"shop", "", false},         {"dance", "", false},           {"family", "", false},
    {"house", "com_house", false}, {"exit", "", false},          {"backgoundbuild001", "", false},
    {"backgoundbuild002", "", false}, {"backgoundbuild003", "", false}, {"backgoundbuild004", "", false},
    {"backgoundbuild005", "", false}, {"backgoundbuild006", "", false}, {"backgoundbuild007", "", false},
    {"backgoundbuild008", "", false}, {"backgoundbuild009", "", false}, {"light", "", false},
    {"screen", "", false},       {"window", "", false},          {"guangzhu1", "", true},
    {"guangzhu2", "", true},     {"guangzhu3", "", true},        {"star01", "", true},
    {"star02", "", true},        {"star03", "", true},           {"paideng1", "", false},
    {"paideng2", "", false},     {"paideng3", "", false},        {"yanhua1", "", false},
    {"yanhua2", "", false},      {"yanhua3", "", false},         {"binqinlin", "binjilin", false},
    {"binjilin1", "", true},     {"binjilin2", "", true},        {"bus1", "", true},
    {"bus2", "", false},         {"car", "", false},             {"cardonghua", "", false},
    {"qiqiu", "", true},         {"renwu", "", false},           {"reqiqiu", "", true},
    {"UFO", "ufo", true},
};

}  // namespace

void CScene::FillExpressionFrames() {
    // Filled in this order; kept in the icon order of ScenePot.
    struct Source {
        int icon;
        const char* name;
    };
    static const Source kSources[] = {
        {ScenePot::ICON_WATERING, "PlantExpr\\exprjiaoshui.an"}, {ScenePot::ICON_FERTILISING, "PlantExpr\\exprshifei.an"},
        {ScenePot::ICON_INSECTS, "PlantExpr\\exprzhuochong.an"}, {ScenePot::ICON_OTHER, "PlantExpr\\exprother.an"},
        {ScenePot::ICON_RIPE, "PlantExpr\\exprshouhuo.an"},      {ScenePot::ICON_EMPTY, "PlantExpr\\expr100.an"},
    };
    CSceneLoader& loader = SceneLoader();
    loader.SelectPack("Datas\\UI.bin");
    for (const Source& source : kSources) loader.GetFrames(source.name, m_exprFrames[source.icon]);
    loader.ResetPack();
}

// Changes an object's blend factors and puts it in render queue 2. An unknown number or an object
// without a node is passed over silently. The factors are cast unchecked, so they must be valid
// RenderBlendFactor values.
void CScene::SetModelBlend(int32_t object, int32_t source, int32_t destination) {
    const SceneObject* prop = GetObject(object);
    if (!prop || !prop->node) return;
    CModelNode* model = prop->node->GetModel();
    auto apply = [&](IRenderable& node) {
        node.m_eBlendSrc = static_cast<RenderBlendFactor>(source);
        node.m_eBlendDst = static_cast<RenderBlendFactor>(destination);
        node.m_nQueueIndex = 2;
    };
    apply(*model);
    // Subset nodes have blend factors and a queue index of their own, which setting the model
    // alone would leave unchanged.
    for (uint32_t i = 0; i < model->GetSubsetNodeCount(); ++i) apply(*model->GetSubsetNode(i));
}

void CScene::BuildLoveHouse() {
    FillExpressionFrames();
    // Turns scenes 39 to 41 into 0 to 2. The result indexes both furniture tables unchecked, so
    // this method may run for these three scenes only.
    const int house = m_nSceneId - 39;
    const int pots = PotCount();
    LoadPlantMotions("Datas\\scene\\Mapobj\\cohabitFirst\\Plant.bin");
    const SceneHouseView view = ReadSceneHouseView();
    // The pots take the first object numbers; with four pots, the first piece of furniture becomes
    // object 4.
    m_objects.resize(static_cast<size_t>(pots));
    for (int pot = 0; pot < pots; ++pot) BuildPot(pot, view.pots[pot], view.potStyle, PotCause::Build);
    for (const std::string& name : kHouseFurniture[house]) LoadProp(Prop(kHouseFurnitureFolders[house], name, false));
    LoadWallpaper();
    if (m_nSceneId == 41) {
        PlayEffect(m_houseEffect, 127, 1, 1);
        m_houseEffect.SetTransform(277, 126, -43, 0, 0, 0, 10, 10, 10);
    }
}

void CScene::BuildOwnHouse() {
    FillExpressionFrames();
    PropFiles computer = Prop("3dhouse\\", "computer", false);
    // The pack file is spelt differently from the prop, so the path from Prop is replaced. The
    // texture list below must use the same spelling.
    computer.pack = HousePack("3dhouse\\coumputer.bin");
    LoadProp(computer);
    LoadPlantMotions("Datas\\scene\\Mapobj\\3dhouse\\plant.bin");
    // The computer is loaded before this, and resizing keeps its entry while making room for the
    // pot.
    m_objects.resize(2);
    const SceneGardenView garden = ReadSceneGardenView();
    BuildPot(0, garden.pot, garden.potStyle, PotCause::Build);
    ResizeEffects(17);
    for (C3DEft& light : m_effects) PlayEffect(light, 76, 2, 1);
    AddList(HousePack("3dhouse\\coumputer.bin"), SceneNames("House_computer%03d.dds", 0, 19));
}

void CScene::BuildHall() {
    m_nHallPhase = 0;
    m_nHovered = -1;
    m_nFadeDuration = 400;
    const std::string f = "CommunityHall\\";
    struct List {
        const char* prop;
        std::vector<std::string> names;
    };
    std::vector<std::string> paideng1{"pai01.dds"};
    for (const std::string& n : SceneNames("paideng1_%02d.dds", 2, 14)) paideng1.push_back(n);
    // Pictures 13 and 14 are appended three more times after the straight run, so the pair
    // alternates before 15 and 16 end the list.
    for (int i = 0; i < 3; ++i) paideng1.insert(paideng1.end(), {"paideng1_13.dds", "paideng1_14.dds"});
    paideng1.insert(paideng1.end(), {"paideng1_15.dds", "paideng1_16.dds"});
    std::vector<std::string> paideng2{"dapai01.dds", "paideng2_02.dds", "dapai01.dds"};
    for (const std::string& n : SceneNames("paideng2_%02d.dds", 2, 9)) paideng2.push_back(n);
    std::vector<std::string> paideng3{"paideng301.dds"};
    for (const std::string& n : SceneNames("paideng3_%02d.dds", 2, 9)) paideng3.push_back(n);
    std::vector<std::string> yanhua2 = SceneNames("yanhua2_%02d.dds", 2, 13);
    yanhua2.resize(16, "yanhua2_13.dds");
    std::vector<std::string> screen{"shequ001.dds"};
    for (const std::string& n : SceneNames("screen%02d.dds", 2, 8)) screen.push_back(n);
    const List lists[11] = {
        {"light", {"001.dds", "light02.dds", "light03.dds"}},
        {"screen", screen},
        {"paideng1", paideng1},
        {"paideng2", paideng2},
        {"paideng3", paideng3},
        {"yanhua1", SceneNames("yanhua1_%02d.dds", 2, 12)},
        {"yanhua2", yanhua2},
        {"yanhua3", SceneNames("yanhua3_%02d.dds", 2, 13)},
        {"bus1", {"shequ_bs01.dds", "shequ_bs02.dds"}},
        {"bus2", {"shequ_bss01.dds", "shequ_bss02.dds"}},
        {"cardonghua", {"shequ_xqc01.dds", "shequ_xqc02.dds"}},
    };
    for (const List& list : lists) AddList(HousePack(f + list.prop + ".bin"), list.names);

    for (int i = 0; i < 43; ++i) {
        const HallProp& p = kHallProps[i];
        PropFiles prop = Prop(f, p.name, p.animated);
        if (p.mesh[0]) prop.mesh = std::string(p.mesh) + ".msh";
        prop.blendMotion = true;
        if (i == 20 || i == 21) prop.position[2] = 100;
        // The light pillars, the stars and the fireworks wait until something shows them.
        prop.attach = !((i >= 20 && i <= 25) || (i >= 29 && i <= 31));
        // Props held back from the scene are loaded all the same and take their number, so the
        // rows behind them do not shift.
        LoadProp(prop);
    }
    // Makes the material of subset 0 scale by a factor and starts that factor at 0. Other subsets
    // are not touched, and an object without a mesh or that subset is skipped.
    auto useFactor = [this](int32_t object) {
        const SceneObject* prop = GetObject(object);
        MeshMaterial* material = prop && prop->mesh ? prop->mesh->GetSubset(0) : nullptr;
        if (!material) return;
        material->m_nFlags |= MMF_FACTOR_MODULATE;
        material->m_nFactorModulate = 0;
    };
    for (int32_t building = 8; building <= 16; ++building) {
        // One plus one adds the building's colour to what is already drawn. With the factor at 0
        // it adds nothing until the factor is raised.
        SetModelBlend(building, RBF_ONE, RBF_ONE);
        useFactor(building);
    }
    for (int entry = 0; entry < 9; ++entry) m_fadeStates[entry] = 0, m_fadeStarts[entry] = 0;
    // The source is weighted by its own colour and the background by the inverse: a channel of
    // 0.25 gives 0.0625 plus 0.75 of the background, and black leaves the background as it was.
    SetModelBlend(19, RBF_SRCCOLOR, RBF_INVSRCCOLOR);
    useFactor(19);
    // The stars, rows 23 to 25, are also held back but keep the blending they were loaded with.
    for (int32_t glow : {20, 21, 22, 29, 30, 31}) SetModelBlend(glow, RBF_ONE, RBF_ONE);
    ResizeEffects(5);
    for (C3DEft& effect : m_effects) PlayEffect(effect, 80, 2, 0);
}
