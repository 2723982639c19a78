/*
 * Picks and runs the controller that gives a scene its lights, timed effects and extra drawing.
 * MakeSceneCtrl maps the scene id to a class; some constructors already start effects or timers,
 * Init then hangs the standard light under the root or builds what needs the model, and repeated
 * Update calls drive the parts that blink, swing or follow bones. Places and effect ids come from
 * constant tables, and a shared helper plays an effect and then positions it. A controller stops
 * or frees its own effects, blink groups and flare in its destructor, while the light passes to
 * the scene tree.
 */
#include "scene/SceneCtrl.h"

#include "scene/MeshBlinkGroup.h"
#include "scene/Scene.h"
#include "scene/SceneAnimState.h"
#include "scene/SceneHouseData.h"
#include "StateMgr.h"
#include "system/EntityNode.h"
#include "system/HierarchyResource.h"
#include "system/PostEffects.h"

namespace {

constexpr int32_t kRoomState = 6;
constexpr int32_t kLoveHouseState = 26;

void PlaySceneEffect(C3DEft& effect, int32_t id, float x, float y, float z, float rx, float ry, float rz, float sx,
                     float sy, float sz) {
    effect.Play(id, 1, 1, 0, nullptr, nullptr, nullptr);
    effect.SetTransform(x, y, z, rx, ry, rz, sx, sy, sz);
}

// Each texture name with an underscore is followed by the same name without it. The tables go to
// the blink groups with their std::size, so a new pair needs no count changed elsewhere.
const char* const kSignLetters[] = {"l_.dds", "l.dds", "aa_.dds", "aa.dds", "m_.dds", "m.dds", "a_.dds", "a.dds",
                                    "i_.dds", "i.dds", "s_.dds",  "s.dds",  "o_.dds", "o.dds", "n_.dds", "n.dds"};
const char* const kSignWords[] = {"s1_.dds", "s1.dds", "n1_.dds", "n1.dds", "bt1_.dds", "bt1.dds",
                                  "w1_.dds", "w1.dds", "f1_.dds", "f1.dds", "l1_.dds",  "l1.dds",
                                  "a1_.dds", "a1.dds", "k1_.dds", "k1.dds", "e1_.dds",  "e1.dds"};

const float kStageLamps[CStageLightsCtrl::LAMPS][3] = {
    {-187.469f, 23.061f, 101.282f}, {-135.93f, 23.061f, 150.378f}, {-83.29f, 23.061f, 202.2f},
    {105.933f, 23.061f, 195.359f},  {157.303f, 23.061f, 143.204f}, {213.25f, 23.061f, 92.999f}};
// Three rows of six, each ordered by rising x. CStageLightsCtrl::Update relies on this layout:
// wave w lights entries 6w-6 to 6w-1, so wave 2 covers 6 to 11.
const float kStageBeams[CStageLightsCtrl::BEAMS][3] = {
    {-217.764f, 223.5f, 341.68f},    {-144.458f, 221.015f, 341.68f},  {-48.97f, 216.678f, 341.68f},
    {51.122f, 216.678f, 341.68f},    {146.611f, 221.015f, 341.68f},   {219.917f, 223.5f, 341.68f},
    {-187.481f, 170.494f, 335.229f}, {-118.646f, 171.518f, 335.229f}, {-41.664f, 162.398f, 335.229f},
    {43.817f, 162.398f, 335.229f},   {120.798f, 171.518f, 335.229f},  {189.634f, 170.494f, 335.229f},
    {-158.608f, 127.588f, 329.097f}, {-91.636f, 123.479f, 329.097f},  {-30.072f, 112.305f, 329.097f},
    {32.225f, 112.305f, 329.097f},   {93.789f, 123.479f, 329.097f},   {160.761f, 127.588f, 329.097f}};

// One effect to start in one scene: scene is the filter key, the rest goes to PlaySceneEffect
// unchanged.
struct FixedPlacement {
    int32_t scene, effect;
    float x, y, z, rx, ry, rz, sx, sy, sz;
};
// CFixedEffectsCtrl takes the rows whose scene matches, in table order. Scene 11 already has eight
// rows, which is MAX_EFFECTS, so a ninth would be skipped unless that limit grows too.
const FixedPlacement kFixedPlacements[] = {
    {7, 17, -380, 200, 380, 0, 90, 30, 500, 500, 500},
    {7, 18, 0, 50, 0, 0, 0, 0, 10, 10, 10},
    {8, 22, 0, 0, 0, 0, 180, 0, 40, 40, 40},
    {10, 26, 0, 50, 0, 0, 0, 0, 10, 10, 10},
    {10, 27, 0, 50, 0, 0, 0, 0, 10, 10, 10},
    {10, 28, 0, 50, 0, 0, 0, 0, 10, 10, 10},
    {10, 36, -174, 160, 191, 0, 0, 0, 44, 30, 50},
    {11, 29, 90, 0, 350, 0, 0, -80, 30, 30, 30},
    {11, 29, -82, 0, 350, 0, 0, 60, 30, 30, 30},
    {11, 30, -250, 0, 167, 0, 0, 0, 80, 80, 80},
    {11, 31, 250, 0, 167, 0, 0, 0, 80, 80, 80},
    {11, 32, 112, 197, 63, 0, 0, 0, 15, 15, 15},
    {11, 32, 0, 197, 180, 0, 0, 0, 15, 15, 15},
    {11, 32, -120, 197, 65, 0, 0, 0, 15, 15, 15},
    {11, 32, 0, 197, -58, 0, 0, 0, 15, 15, 15},
    {14, 33, 90, 300, 150, 0, 0, 0, 800, 800, 800},
    {14, 41, 171, -58, 205, 0, 0, 0, 40, 40, 40},
    {14, 41, -171, -124, 498, 0, 0, 0, 40, 40, 40},
    {14, 41, -555, -90, 200, 0, 0, 0, 40, 40, 40},
    {14, 41, 54, -41, 1548, 0, 0, 0, 40, 40, 40},
    {29, 27, 0, 50, 0, 0, 0, 0, 10, 10, 10},
    {29, 28, 0, 50, 0, 0, 0, 0, 10, 10, 10},
};

// The love house's decoration: its effect id and the house kind (1 to 3), from the room in the
// room screen and from the love-house data elsewhere.
void DecorationOf(int32_t* effectId, int32_t* houseKind) {
    const SceneHouseView view = ReadSceneHouseView();
    *effectId = view.effectId;
    *houseKind = view.houseSize;
}

bool IsHouseScreen() {
    CStateMgr* states = CStateMgr::Instance();
    // Without a state manager the id falls back to 0, which matches neither screen, so the answer
    // is false.
    const int32_t id = states ? states->GetCurStateId() : 0;
    return id == kRoomState || id == kLoveHouseState;
}

}  // namespace

void AddStandardLight(CSceneNode* root, float dx, float dy, float dz) {
    // Tested before the light is allocated, so a null root leaves no light without an owner.
    if (!root) return;
    auto* light = new CLightNode();
    light->SetDirection(dx, dy, dz);
    light->m_cDiffuse[0] = light->m_cDiffuse[1] = light->m_cDiffuse[2] = 0.7f;
    // The colour is written straight into the fields, so the change has to be flagged by hand.
    light->m_bDirty = 1;
    root->AttachChild(light);
}

void CLitSceneCtrl::Init(CEntityNode* root) { AddStandardLight(root); }

CSignBlinkCtrl::CSignBlinkCtrl() = default;

CSignBlinkCtrl::~CSignBlinkCtrl() { Stop(); }

void CSignBlinkCtrl::Init(CEntityNode* root) {
    AddStandardLight(root, 1, -1, 1);
    if (!root) return;
    // Frees the groups of an earlier Init before the pointers are overwritten. With a null root
    // this point is not reached and existing groups stay as they are.
    Stop();
    m_pLetters = new CMeshBlinkGroup(root->GetModel(), kSignLetters, std::size(kSignLetters));
    m_pWords = new CMeshBlinkGroup(root->GetModel(), kSignWords, std::size(kSignWords));
}

void CSignBlinkCtrl::Stop() {
    delete m_pLetters;
    delete m_pWords;
    // Clearing both pointers lets Stop run again from the destructor or a second Init without a
    // double delete, and makes Update skip the groups.
    m_pLetters = m_pWords = nullptr;
}

void CSignBlinkCtrl::Update() {
    if (m_pLetters) m_pLetters->Update();
    if (m_pWords) m_pWords->Update();
}

// Both timers start at construction, not at Init, so the first row of beams is timed from here.
// The lamps are lit at once.
CStageLightsCtrl::CStageLightsCtrl() : m_nWaveTimer(SceneNow()), m_nSwingTimer(SceneNow()) {
    for (int i = 0; i < LAMPS; ++i)
        PlaySceneEffect(m_lamps[i], 2, kStageLamps[i][0], kStageLamps[i][1], kStageLamps[i][2], 0, 0, 0, 2, 2, 2);
}

CStageLightsCtrl::~CStageLightsCtrl() {
    for (C3DEft& lamp : m_lamps) lamp.Stop();
    for (C3DEft& beam : m_beams) beam.Stop();
}

void CStageLightsCtrl::Init(CEntityNode* root) { AddStandardLight(root); }

void CStageLightsCtrl::Update() {
    // A row of six beams every two seconds until all three rows are on.
    if (m_nWave < 4 && SceneInterval(m_nWaveTimer, 2000)) {
        // m_nWave starts at 1 and is the row to light next: wave 1 gives indices 0 to 5, wave 3
        // gives 12 to 17, and at 4 the test above ends the sequence. The first three beams of a
        // row use effect 4, the other three effect 3.
        for (int i = m_nWave * 6 - 6; i < m_nWave * 6; ++i)
            PlaySceneEffect(m_beams[i], i % 6 < 3 ? 4 : 3, kStageBeams[i][0], kStageBeams[i][1], kStageBeams[i][2], 0,
                            0, 0, 15, 15, 15);
        ++m_nWave;
    }
    if (m_fSwingAngle > 10) {
        // The angle is put back on the limit before the step is reversed. From 10.5 it becomes 10
        // with a step of -0.5; left at 10.5, it would reverse again on the next Update if the
        // swing timer had not yet fired.
        m_fSwingAngle = 10;
        m_fSwingStep = -m_fSwingStep;
    } else if (m_fSwingAngle < -10) {
        m_fSwingAngle = -10;
        m_fSwingStep = -m_fSwingStep;
    }
    if (SceneInterval(m_nSwingTimer, 50)) m_fSwingAngle += m_fSwingStep;
    // Turns only beams already started. m_nWave is one ahead of the lit rows, so the last index is
    // 6 * m_nWave - 7: none at wave 1, 0 to 5 at wave 2, 0 to 17 at wave 4.
    for (int i = 0; i <= m_nWave * 6 - 7 && i < BEAMS; ++i) m_beams[i].SetRotation(0, 0, m_fSwingAngle);
}

CLensFlareCtrl::~CLensFlareCtrl() { delete m_pFlare; }

void CLensFlareCtrl::Init(CEntityNode* root) {
    AddStandardLight(root);
    // A repeated Init replaces the flare instead of leaking the old one; on the first call the
    // pointer is null and the delete does nothing.
    delete m_pFlare;
    m_pFlare = new CLensFlare();
    m_pFlare->SetPositionXYZ(33, 175, -3);
    // The flare is drawn by the controller, not the scene tree: its place is computed here.
    m_pFlare->UpdateTransform(1);
}

void CLensFlareCtrl::Draw() {
    if (m_pFlare) m_pFlare->Draw();
}

CEffectChainCtrl::CEffectChainCtrl() : m_nChainTimer(SceneNow()) {}

CEffectChainCtrl::~CEffectChainCtrl() {
    for (C3DEft& effect : m_chain) effect.Stop();
}

void CEffectChainCtrl::Init(CEntityNode* root) { AddStandardLight(root); }

void CEffectChainCtrl::Stop() {
    for (int i = 0; i < 3; ++i) m_chain[i].Stop();
}

void CEffectChainCtrl::Update() {
    static const float kChain[3][3] = {{-255, 230, 780}, {-140, 190, 829}, {200, 237, 850}};
    // The Update after the third start only rewinds the chain and returns. The next round then
    // begins with slot 0 as soon as the interval allows.
    if (m_bDone) {
        m_bDone = 0;
        m_nChain = 0;
        return;
    }
    if (m_nChain < 3 && SceneInterval(m_nChainTimer, 2000)) {
        const int p = m_nChain;
        // Slot p plays effect 9 + p at row p of kChain, so one round runs through effects 9, 10
        // and 11.
        PlaySceneEffect(m_chain[p], 9 + p, kChain[p][0], kChain[p][1], kChain[p][2], 0, 0, 0, 8, 8, 8);
        ++m_nChain;
    }
    if (m_nChain == 3) m_bDone = 1;
}

CFixedEffectsCtrl::CFixedEffectsCtrl(int32_t sceneId) {
    for (const FixedPlacement& p : kFixedPlacements) {
        // The count is both the limit check and the next free slot, so the used effects are packed
        // from index 0 and GetEffectCount bounds them.
        if (p.scene != sceneId || m_nCount >= MAX_EFFECTS) continue;
        PlaySceneEffect(m_effects[m_nCount++], p.effect, p.x, p.y, p.z, p.rx, p.ry, p.rz, p.sx, p.sy, p.sz);
    }
}

CFixedEffectsCtrl::~CFixedEffectsCtrl() {
    for (C3DEft& effect : m_effects) effect.Stop();
}

void CFixedEffectsCtrl::Init(CEntityNode* root) { AddStandardLight(root); }

CBoneEffectsCtrl::CBoneEffectsCtrl(CScene* scene) {
    PlaySceneEffect(m_fire, 35, 55.15f, 339.825f, 1237.664f, 0, 0, 0, 100, 100, 100);
    static const struct {
        int32_t object;
        const char* bone;
    } kBones[4] = {{2, "Plane29"}, {3, "Plane66"}, {4, "Plane33"}, {5, "Plane31"}};
    for (int k = 0; k < 4; ++k) {
        const SceneObject* prop = scene ? scene->GetObject(kBones[k].object) : nullptr;
        // A null scene, a missing prop, a prop without hierarchy or an unknown bone name all end
        // as a null entry, which Update skips. The pointers are looked up once and not owned here,
        // so the props' hierarchies must stay alive while Update runs.
        m_bones[k] = prop && prop->hierarchy ? prop->hierarchy->FindBone(kBones[k].bone) : nullptr;
        m_boneEffects[k].Play(34, 1, 1, 0, nullptr, nullptr, nullptr);
    }
}

CBoneEffectsCtrl::~CBoneEffectsCtrl() {
    m_fire.Stop();
    for (C3DEft& effect : m_boneEffects) effect.Stop();
}

void CBoneEffectsCtrl::Init(CEntityNode* root) { AddStandardLight(root); }

void CBoneEffectsCtrl::Update() {
    for (int k = 0; k < 4; ++k) {
        if (!m_bones[k]) continue;
        // Row four of a D3DX matrix holds the translation. The effect sits 5 units below the bone
        // and ignores its rotation: a bone at (10, 20, 30) puts it at (10, 15, 30).
        const plat::D3DXMATRIX& m = m_bones[k]->m_matWorld;
        m_boneEffects[k].SetTransform(m._41, m._42 - 5, m._43, 0, 0, 0, 20, 20, 20);
    }
}

CWallpaperEffectsCtrl::~CWallpaperEffectsCtrl() { Stop(); }

void CWallpaperEffectsCtrl::Init(CEntityNode* root) {
    (void)root;
    int32_t effectId = 0, kind = 0;
    DecorationOf(&effectId, &kind);
    Start(effectId);
}

void CWallpaperEffectsCtrl::Stop() {
    m_left.Stop();
    m_right.Stop();
}

// Stops the old pair first, so an id of 0 or a call outside the two house screens simply switches
// the decoration off.
void CWallpaperEffectsCtrl::ChangeEffects(int32_t decorationId) {
    Stop();
    if (!IsHouseScreen() || decorationId == 0) return;
    Start(decorationId);
}

void CWallpaperEffectsCtrl::Start(int32_t decorationId) {
    static const int32_t kDecorations[5] = {118, 120, 119, 121, 9};
    // The id comes from the server: compared before it is turned into an index.
    if (decorationId < 400201 || decorationId > 400205) return;
    // Ids 400201 to 400205 become indices 0 to 4, so 400203 plays effect 119. The range test and
    // the table size must change together.
    const int32_t index = decorationId - 400201;
    int32_t effectId = 0, kind = 0;
    // Only the house kind is used from this read; the effect shown follows the decorationId
    // argument. Kind 3 gets a second copy mirrored to x = 70.
    DecorationOf(&effectId, &kind);
    PlaySceneEffect(m_left, kDecorations[index], -70, 0, 0, 0, 0, 0, 25, 25, 25);
    if (kind == 3) PlaySceneEffect(m_right, kDecorations[index], 70, 0, 0, 0, 0, 0, 25, 25, 25);
}

std::unique_ptr<CSceneCtrl> MakeSceneCtrl(int32_t sceneId, bool weddingStage, CScene* scene) {
    // The wedding stage wins over the scene id, so even an id with its own controller gets just
    // the light.
    if (weddingStage) return std::make_unique<CLitSceneCtrl>();
    switch (sceneId) {
        case 1: return std::make_unique<CSignBlinkCtrl>();
        case 3: return std::make_unique<CStageLightsCtrl>();
        case 4: return std::make_unique<CLensFlareCtrl>();
        case 5:
        case 24: return std::make_unique<CEffectChainCtrl>();
        case 7:
        case 8:
        case 10:
        case 11:
        case 14:
        case 29: return std::make_unique<CFixedEffectsCtrl>(sceneId);
        case 15: return std::make_unique<CBoneEffectsCtrl>(scene);
        case 39:
        case 40:
        case 41: return std::make_unique<CWallpaperEffectsCtrl>();
        default: break;
    }
    // Plain ids get the base controller, whose hooks do nothing, so no light is added. Ids in the
    // gaps fall through to the lit one: 49, 62, 99, 256 and 257 are lit, while 258 and negative
    // ids are plain.
    const bool plain = (sceneId >= 42 && sceneId <= 48) || (sceneId >= 51 && sceneId <= 53) || sceneId == 60 ||
                       sceneId == 61 || (sceneId >= 63 && sceneId <= 255 && sceneId != 99) || sceneId > 257 ||
                       sceneId < 0;
    if (plain) return std::make_unique<CSceneCtrl>();
    return std::make_unique<CLitSceneCtrl>();
}
