// The animation routines of the later stages and rooms (31 to 256) and the background dancers of
// scenes 17 and 18.
#include "scene/Scene.h"

#include "scene/Avatar.h"
#include "scene/SceneAnimState.h"
#include "scene/SceneLoader.h"
#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/ModelNode.h"
#include "system/MotionResource.h"
#include "system/SceneMgr.h"

namespace {

// Animates the later stages and rooms with the same timers, frames and phases as the dance stages,
// and builds and starts the background dancers. CreateCrowd fills two parallel lists, the figures
// and their kinds, and StartCrowdMotions later walks both by the same index to give the figures
// their dance in waves one second apart. A figure of kind 4 dances from its creation and is left
// out of the waves. Motions are kept in m_heldMotions because the figures do not hold them.
struct CrowdKind {
    const char* skeleton;
    const char* mesh;
    const char* motion;
};
const CrowdKind kCrowdKinds[5] = {
    {"mdance0001_changjing.hrc", "changjingnan1.msh", "mdance0002_changjing.mot"},
    {"mdance0001_changjing.hrc", "changjingnan2.msh", "mdance0002_changjing.mot"},
    {"wdance0001_changjing.hrc", "changjingnv1.msh", "wdance0001_changjing.mot"},
    {"wdance0001_changjing.hrc", "changjingnv2.msh", "wdance0001_changjing.mot"},
    {"mdance0001_changjing.hrc", "changjingdj.msh", "mdance0001_changjing.mot"},
};

// An interval test whose stamp may lie ahead of the clock (a track that starts later).
bool SceneDelayedInterval(uint32_t& stamp, uint32_t intervalMs) {
    const uint32_t now = SceneNow();
    // The difference is compared as a signed number. With a stamp 400 ms ahead it is -400, which
    // is below the interval; as an unsigned number it would be huge and the test would pass at
    // once.
    if (static_cast<int32_t>(now - stamp) < static_cast<int32_t>(intervalMs)) return false;
    stamp = now;
    return true;
}

}  // namespace

void CScene::UpdateScene31() {
    SceneAnimState& s = SceneAnim();
    if (!s.started31) {
        // The second light runs 400 ms behind the others.
        s.started31 = true;
        const uint32_t now = SceneNow();
        s.lights31[0].timer = s.lights31[1].timer = now;
        // Tracks 0 and 1 first change after 800 ms, track 2 after 1200 ms; from then on each keeps
        // its own period of 800 ms.
        s.lights31[2].timer = now + 400;
    }
    for (int32_t k = 0; k < 3; ++k)
        if (SceneDelayedInterval(s.lights31[k].timer, 800)) ShowFrame(k, k, s.lights31[k].frame);
}

void CScene::UpdateScene32() {
    SceneAnimState& s = SceneAnim();
    if (!Every(s.water32.timer, 50)) return;
    SetObjectOffset(0, -s.water32.phase, 0);
    s.water32.phase += 0.004f;
}

void CScene::UpdateScene34() {
    SceneAnimState& s = SceneAnim();
    if (!s.started34) {
        s.started34 = true;
        // A timer still at 0 would make the first test pass at once; stamping it gives the first
        // picture its full 800 ms.
        s.shengdan.timer = SceneNow();
    }
    if (Every(s.shengdan.timer, 800)) ShowFrame(0, 0, s.shengdan.frame);
}

void CScene::UpdateScene36() {
    static const float kPlaces[3][4] = {
        {70.095f, 70.066f, 50.379f, 10}, {50.831f, 70.37f, 50.4f, 20}, {-50.76f, 70.37f, 50.073f, 10}};
    for (int k = 0; k < 3; ++k)
        m_sixEffects[k].SetTransform(kPlaces[k][0], kPlaces[k][1], kPlaces[k][2], 0, 90, 0, kPlaces[k][3],
                                     kPlaces[k][3], kPlaces[k][3]);
}

void CScene::UpdateScene37() {
    SceneAnimState& s = SceneAnim();
    if (Every(s.pingmu[0].timer, 200)) ShowFrame(3, 0, s.pingmu[0].frame);
    if (Every(s.pingmu[1].timer, 200)) ShowFrame(4, 1, s.pingmu[1].frame);
    // One phase drives objects 2 and 6, so they turn in step. It advances on every call, without a
    // timer.
    const float shown = s.planets;
    s.planets += 0.001f;
    if (s.planets >= 1) s.planets = 0;
    SetObjectOffset(2, shown, 0);
    SetObjectOffset(6, shown, 0);
}

void CScene::UpdateScene38() {
    SceneAnimState& s = SceneAnim();
    if (Every(s.fires[0].timer, 200)) ShowFrame(0, 0, s.fires[0].frame);
    // Both fires draw from list 0, but separate counters and unequal periods keep them from
    // flickering together.
    if (Every(s.fires[1].timer, 250)) ShowFrame(1, 0, s.fires[1].frame);
}

void CScene::UpdateScene45() {
    SceneAnimState& s = SceneAnim();
    static const struct {
        int32_t object, list;
        uint32_t period;
    } kCandy[4] = {{0, 0, 300}, {2, 1, 400}, {3, 2, 500}, {4, 3, 600}};
    for (int k = 0; k < 4; ++k)
        if (Every(s.candy[k].timer, kCandy[k].period)) ShowFrame(kCandy[k].object, kCandy[k].list, s.candy[k].frame);
}

void CScene::UpdateScene54() {
    SceneAnimState& s = SceneAnim();
    // The curtain climbs to 0.45 in 130 steps, falls fast to 0.1, slowly to 0, and rests there.
    if (s.curtain >= 0.45f) {
        // The limits are applied before the offset is set, so the curtain is never shown outside 0
        // to 0.45, even when the last step overshoots.
        s.curtain = 0.45f;
        s.curtainDirection = -1;
        // From 0.45 to 0.1 this takes 40 steps, about two seconds at 50 ms each.
        s.curtainStep = -0.00875f;
    } else if (s.curtain <= 0) {
        s.curtain = 0;
        s.curtainDirection = 1;
        s.curtainStep = 0.0034615383f;
    } else if (s.curtainDirection == -1 && s.curtain <= 0.1f) {
        s.curtainStep = -0.0033333334f;
    }
    // The exact comparison with 0 works because the branch above sets the value to 0 itself. The
    // rest at the bottom lasts 500 ms instead of 50.
    const uint32_t period = s.curtain == 0 ? 500 : 50;
    if (Every(s.curtainTimer, period)) {
        SetObjectOffset(0, 0, s.curtain);
        s.curtain += s.curtainStep;
    }
    if (Every(m_nClock, 600)) {
        ShowFrame(1, 0, s.nightRoom[0]);
        ShowFrame(2, 1, s.nightRoom[1]);
        ShowFrame(3, 2, s.nightRoom[2]);
    }
    if (Every(s.nightLamp.timer, 700)) ShowFrame(4, 3, s.nightLamp.frame);
}

void CScene::UpdateScene256() {
    SceneAnimState& s = SceneAnim();
    if (!s.started256) {
        s.started256 = true;
        s.stage256Timer = SceneNow();
    }
    if (Every(s.stage256Timer, 200)) {
        ShowFrame(0, 0, s.stage256[0]);
        ShowFrame(1, 1, s.stage256[1]);
        ShowFrame(8, 2, s.stage256[2]);
    }
    // Unlike the pictures above, this steps on every call and rests only 50 ms at each mark; the
    // three balls share its phase.
    SceneStepQuarterScreen(s.screen256, 50, SceneNow());
    for (int32_t ball = 9; ball <= 11; ++ball) SetObjectOffset(ball, s.screen256.phase, 0);
}

// Takes `count` entries from `kinds` and, where given, from `positions` and `rotationsY`; a null
// for either of the last two leaves the figures where they were created.
void CScene::CreateCrowd(const uint8_t* kinds, uint8_t count, const float (*positions)[3], const float* rotationsY) {
    CSceneLoader& loader = SceneLoader();
    for (uint8_t i = 0; i < count; ++i) {
        const uint8_t kind = kinds[i];
        m_crowdKinds.push_back(kind);
        if (kind > 4) {
            // An unknown kind still takes a place in both lists, so that index i means the same
            // figure in m_crowd and m_crowdKinds.
            m_crowd.push_back(nullptr);
            continue;
        }
        const CrowdKind& k = kCrowdKinds[kind];
        // Selected again for each figure, because a figure of kind 4 switches to the motion pack
        // and every round ends with a reset.
        loader.SelectPack("Datas\\Avatar.bin");
        CHierarchyResource* skeleton = loader.GetHierarchy(k.skeleton);
        CAvatar* figure = skeleton ? CreateAvatar(skeleton) : nullptr;
        CMotionResource* dance = nullptr;
        if (figure) {
            CMeshResource* mesh = loader.GetMesh(k.mesh);
            figure->SetPart(0, mesh, false, 0);
            // The figure's part keeps its own reference.
            loader.Release(mesh);
            if (kind == 4) {
                loader.SelectPack("Datas\\motion.bin");
                dance = loader.GetMotion(k.motion);
                figure->PlayMotion(dance, 1, 0, 0, 0, -1, -1);
            }
        }
        loader.ResetPack();
        // The figure plays the motion without a reference of its own: the scene keeps one.
        if (dance) m_heldMotions.push_back(dance);
        loader.Release(skeleton);
        m_crowd.push_back(figure);
        if (!figure) continue;
        if (g_pSceneMgr) g_pSceneMgr->GetRoot()->AttachChild(figure);
        if (positions) figure->SetPositionXYZ(positions[i][0], positions[i][1], positions[i][2]);
        if (rotationsY) figure->SetRotationXYZ(0, rotationsY[i], 0);
    }
}

// With seven figures, wave 0 starts 0, 3 and 6, wave 1 starts 1 and 4, and wave 2 starts 2 and 5.
// The callers must stop after wave 2, since wave 3 would begin at figure 3 again.
void CScene::StartCrowdMotions() {
    if (!Every(m_nCrowdTimer, 1000)) return;
    CSceneLoader& loader = SceneLoader();
    loader.SelectPack("Datas\\motion.bin");
    // Every third figure per wave, so the crowd dances out of step.
    for (size_t i = m_nCrowdWave; i < m_crowd.size(); i += 3) {
        // Passes over the empty places and over kind 4, which is already dancing.
        if (!m_crowd[i] || m_crowdKinds[i] > 3) continue;
        CMotionResource* dance = loader.GetMotion(kCrowdKinds[m_crowdKinds[i]].motion);
        m_crowd[i]->PlayMotion(dance, 1, 0, 0, 0, -1, -1);
        // One entry is kept for every successful GetMotion, even when several figures share the
        // same motion.
        if (dance) m_heldMotions.push_back(dance);
    }
    loader.ResetPack();
    ++m_nCrowdWave;
}
