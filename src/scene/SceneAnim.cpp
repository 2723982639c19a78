// The per-scene animation routines of the dance stages 4 to 29: video walls and signs flip through
// their frames, water, sky and beams scroll, strips leapfrog, stage lights follow their marks.
#include "scene/Scene.h"

#include <cmath>

#include "scene/SceneAnimState.h"
#include "system/BillboardSet.h"
#include "system/EntityNode.h"
#include "system/ModelNode.h"

namespace {

// Moves the scenery of the running stage. Each routine reads the shared SceneAnimState, asks an
// interval test whether a step is due, then changes a texture frame, a texture offset or a node
// position by object number. Steps outside such a test run once per call, so their speed follows
// the frame rate. Object and list numbers are the indexes given out while the scene was built, so
// a change in the build order must be matched here. Scenes 17 and 18 also start their dancers from
// here.
constexpr float kTwoPi = 6.2831853f;

// One texture-offset step: the offset shows the phase before the step; the phase starts again at
// 0 once it reaches 1.
float ScrollStep(float& phase, float step) {
    const float shown = phase;
    phase += step;
    // The part beyond 1 is dropped, not carried over: with a step of 0.003 the phase goes 0.999,
    // 1.002, then 0.
    if (phase >= 1) phase = 0;
    return shown;
}

// The saloon's twelve lamps, row r of 198.
bool SaloonLampLit(int32_t row, int lamp) {
    const bool odd = lamp % 2 == 1;
    auto blocks = [&](int32_t first, const char* pattern) {
        // Blocks of three rows: 'o' odd lamps, 'e' even lamps, '-' none.
        const char kind = pattern[(row - first) / 3];
        return (kind == 'o' && odd) || (kind == 'e' && !odd);
    };
    // A single lamp runs through all twelve places, twice in 24 rows.
    if (row < 24) return lamp == row % 12;
    if (row < 48) return blocks(24, "o-e-o-e-");
    if (row < 54) return odd;
    if (row < 78) return blocks(54, "-e-o-e-o");
    if (row < 144) {
        static const uint16_t kPairs[11] = {
            0x063, 0x0C6, 0x18C, 0x318, 0x631, 0xC63, 0x0C6, 0x18C, 0x318, 0x630, 0xC60,
        };
        // Bit n of a mask stands for lamp n. Each mask holds for two rows, so the eleven masks
        // take 22 rows and the 66 rows of this part play them three times. Row 100 gives (22 % 22)
        // / 2 = 0, mask 0x063, which lights lamps 0, 1, 5 and 6.
        return (kPairs[((row - 78) % 22) / 2] >> lamp) & 1;
    }
    if (row < 171) return blocks(144, "o-e-o-e-o");
    // Rows 171 to 197 stay dark before the caller starts again at row 0.
    return false;
}

}  // namespace

void CScene::UpdateScene4() {
    SceneAnimState& s = SceneAnim();
    // The sine is close to 0 at the end of a full turn, so putting the angle back to 0 makes no
    // visible jump.
    if (s.seaA > kTwoPi) s.seaA = 0;
    if (s.seaB > kTwoPi) s.seaB = 0;
    s.seaA += 0.001f;
    s.seaB += 0.004f;
    SetObjectOffset(3, 0, -0.25f * std::sin(s.seaB));
    SetObjectOffset(4, 0.5f * std::sin(s.seaA), 0);
    if (!Every(m_nClock, 100)) return;
    if (s.seaFrame == 32) s.seaFrame = 0;
    int32_t frame = s.seaFrame;
    // Both objects get the same frame number through a copy, so seaFrame moves only by the
    // increment below and runs from 0 to 31.
    ShowFrame(0, 0, frame);
    frame = s.seaFrame;
    ShowFrame(1, 1, frame);
    ++s.seaFrame;
}

void CScene::UpdateScene5() {
    SceneAnimState& s = SceneAnim();
    if (!Every(m_nClock, 500)) return;
    ShowFrame(1, 0, s.christmas[0]);
    ShowFrame(0, 1, s.christmas[1]);
}

void CScene::UpdateScene10() {
    SceneAnimState& s = SceneAnim();
    if (!Every(m_nClock, 30)) return;
    for (float* x : {&s.stripA, &s.stripB}) {
        *x -= 1;
        // The strips start at 0 and 2168 and move together. When one reaches -2168 the other
        // stands at 0, so the jump to 2168 puts it right behind and the distance stays 2168.
        if (*x <= -2168) *x = 2168;
    }
    for (int32_t object = 0; object < 2; ++object)
        if (const SceneObject* strip = GetObject(object))
            strip->node->SetPositionXYZ(object == 0 ? s.stripA : s.stripB, 0, 0);
}

void CScene::UpdateScene11() {
    SceneAnimState& s = SceneAnim();
    SetObjectOffset(1, 0, ScrollStep(s.caidai, 0.003f));
    if (!Every(m_nClock, 300)) return;
    ShowFrame(3, 0, s.dideng);
    ShowFrame(6, 1, s.jiguang);
    // The light toggles on every second step only.
    if (s.dengguangTurn) ShowFrame(2, 2, s.dengguang);
    s.dengguangTurn ^= 1;
}

void CScene::UpdateScene12() {
    SceneAnimState& s = SceneAnim();
    // The boards hold each of their two halves for two seconds and scroll in between.
    bool wait;
    if (s.boardPhase >= 1) {
        s.boardPhase = 0;
        wait = true;
    } else {
        // Waits at phase 0 and on the one step that crosses 0.5. With steps of 0.003 the boards
        // stand at 0.498 while the phase is already 0.501; once that is shown, boardPrevious is
        // above 0.5 and the scroll runs on.
        wait = !(s.boardPhase > 0 && !(s.boardPhase > 0.5f && s.boardPrevious < 0.5f));
    }
    if (!wait || Every(s.boardPause, 2000)) {
        if (const SceneObject* boards = GetObject(0)) {
            boards->node->GetModel()->SetSubsetTexOffset(0, 0, s.boardPhase);
            boards->node->GetModel()->SetSubsetTexOffset(1, 0, s.boardPhase);
        }
        s.boardPrevious = s.boardPhase;
        s.boardPhase += 0.003f;
        // Keeps the pause timer fresh while the boards scroll, so that the next hold lasts its
        // full two seconds. Without it the time spent scrolling would count as part of the pause.
        if (!wait) Every(s.boardPause, 1);
    }
    if (!Every(m_nClock, 300)) return;
    ShowFrame(1, 0, s.stadiumCrowd);
    ShowFrame(2, 1, s.stadiumFlash);
}

void CScene::UpdateScene14() {
    SceneAnimState& s = SceneAnim();
    if (Every(s.coralTimer, 50)) {
        const float phase = s.coralPhase;
        for (int32_t coral = 1; coral <= 3; ++coral) SetObjectOffset(coral, 0, -phase);
        // The branches scroll twice as fast as the corals. Because the factor is a whole number,
        // both are at a whole repeat of the texture when the phase returns to 0.
        for (int32_t branch = 4; branch <= 6; ++branch) SetObjectOffset(branch, 0, -2 * phase);
        s.coralPhase += 0.004f;
        if (s.coralPhase >= 1) s.coralPhase = 0;
        SetObjectOffset(0, ScrollStep(s.guangPhase, 0.016f), 0);
    }
    if (Every(m_nClock, 250)) ShowFrame(7, 0, s.seaScreen);
}

void CScene::UpdateScene15() {
    SceneAnimState& s = SceneAnim();
    if (Every(s.uv.timer, 50)) SetObjectOffset(0, 0, ScrollStep(s.uv.phase, 0.003f));
}

void CScene::UpdateScene17() {
    SceneAnimState& s = SceneAnim();
    if (Every(m_nClock, 150)) ShowFrame(0, 0, s.dianshi);
    // Three waves start the whole crowd; after the third this call stops for good.
    if (m_nCrowdWave < 3) StartCrowdMotions();
}

void CScene::UpdateScene18() {
    SceneAnimState& s = SceneAnim();
    if (Every(m_nClock, 500)) {
        ShowFrame(3, 0, s.nihong);
        ShowFrame(5, 1, s.boatScreen);
    }
    if (Every(s.shuimo.timer, 125)) ShowFrame(6, 2, s.shuimo.frame);
    if (Every(s.water.timer, 150)) ShowFrame(7, 3, s.water.frame);
    if (Every(s.zhuandeng.timer, 100)) SetObjectOffset(8, ScrollStep(s.zhuandeng.phase, 0.03f), 0);
    if (m_nCrowdWave < 3) StartCrowdMotions();
}

void CScene::UpdateScene19() {
    if (Every(m_nClock, 200)) ShowFrame(15, 0, SceneAnim().pkLamp);
}

void CScene::UpdateScene20() {
    SceneAnimState& s = SceneAnim();
    if (Every(s.tv1.timer, 300)) {
        // This screen wraps only once its phase has passed 1.
        SetObjectOffset(0, 0, s.tv1.phase);
        s.tv1.phase += 0.03f;
        if (s.tv1.phase > 1) s.tv1.phase = 0;
    }
    if (Every(m_nClock, 80)) ShowFrame(1, 0, s.tv6);
}

void CScene::UpdateScene21() {
    SceneAnimState& s = SceneAnim();
    // The lamps need an unlit picture at index 0 and a lit one at index 1 of list 0; with fewer,
    // nothing is drawn and the row stands still.
    if (!Every(m_nClock, 100) || GetListCount() == 0 || m_lists[0].size() < 2) return;
    const int32_t row = s.saloonRow % 198;
    for (int lamp = 0; lamp < 12; ++lamp) SetObjectTexture(12 + lamp, m_lists[0][SaloonLampLit(row, lamp) ? 1 : 0]);
    s.saloonRow = (s.saloonRow + 1) % 198;
}

void CScene::UpdateScene22() {
    SceneAnimState& s = SceneAnim();
    if (Every(m_nClock, 1000)) {
        // The first call works on a copy so that it cannot move the counter before the second
        // object is given the same frame.
        int32_t shared = s.mubei;
        ShowFrame(0, 0, shared);
        ShowFrame(7, 1, s.mubei);
    }
    if (Every(s.laba11.timer, 125)) ShowFrame(1, 2, s.laba11.frame);
    if (Every(s.lanhuo.timer, 150) && !m_pictures.empty()) {
        // The counter outlives the scene while the pictures are loaded per scene, so it is brought
        // into range before it is used as an index.
        if (s.lanhuo.frame < 0 || s.lanhuo.frame >= static_cast<int32_t>(m_pictures.size())) s.lanhuo.frame = 0;
        for (CBillboardSet* set : m_billboardSets) set->SetFrame(m_pictures[static_cast<size_t>(s.lanhuo.frame)]);
        s.lanhuo.frame = (s.lanhuo.frame + 1) % static_cast<int32_t>(m_pictures.size());
    }
    // Shares list 2 with object 1 but has its own frame and timer, so neither object takes steps
    // from the other.
    if (Every(s.laba12.timer, 125)) ShowFrame(3, 2, s.laba12.frame);
}

void CScene::UpdateScene24() {
    if (Every(m_nClock, 500)) ShowFrame(1, 0, SceneAnim().biao);
}

void CScene::UpdateScene25() {
    SceneAnimState& s = SceneAnim();
    static const uint32_t kWings[4] = {50, 40, 60, 30};
    for (int32_t k = 0; k < 4; ++k)
        if (Every(s.butterflies[k].timer, kWings[k])) ShowFrame(1 + k, k, s.butterflies[k].frame);
    if (Every(s.meadow.timer, 50)) SetObjectOffset(0, 0, ScrollStep(s.meadow.phase, 0.05f));
}

void CScene::UpdateScene26() {
    SceneAnimState& s = SceneAnim();
    if (Every(s.huo.timer, 50)) ShowFrame(7, 0, s.huo.frame);
    if (Every(s.xiaodeng.timer, 500)) ShowFrame(12, 1, s.xiaodeng.frame);
}

void CScene::UpdateScene28() {
    SceneAnimState& s = SceneAnim();
    for (int32_t k = 0; k < 4; ++k)
        if (Every(s.nestLamps[k].timer, 200)) ShowFrame(1 + k, k, s.nestLamps[k].frame);
    if (Every(s.fountain.timer, 100)) SetObjectOffset(6, ScrollStep(s.fountain.phase, 0.05f), 0);

    static const float kStage[4][3] = {{293.92f, 219.362f, 3488.677f},
                                       {714.099f, 219.362f, 3188.506f},
                                       {1135.853f, 219.362f, 2957.402f},
                                       {1509.139f, 219.362f, 3284.658f}};
    static const float kBeams[6][3] = {{7.095f, 329.066f, 3330.379f},  {110.831f, 425.37f, 2948.4f},
                                       {373.76f, 425.37f, 2576.073f},  {827.307f, 516.805f, 2233.711f},
                                       {1293.569f, 516.805f, 2161.466f}, {1829.695f, 516.805f, 2380.157f}};
    // The four stage lights come on two seconds apart.
    const uint32_t elapsed = SceneNow() - m_nClock;
    for (int32_t n = 1; n <= 3; ++n) {
        // Needs the count to equal n, which keeps the order 1, 2, 3. Light 0 must already be
        // counted, or none of these starts. After a long stall, say 7000 ms, one pass starts all
        // that are due, since the count grows inside the loop.
        if (elapsed > static_cast<uint32_t>(2000 * n) && m_nStageEffectsStarted == n) {
            PlayEffect(m_stageEffects[n], 71, 2, 0);
            ++m_nStageEffectsStarted;
        }
    }
    // Lights that have not been started get no transform; the second bound keeps k inside the
    // table.
    for (int32_t k = 0; k < m_nStageEffectsStarted && k < 4; ++k)
        m_stageEffects[k].SetTransform(kStage[k][0], kStage[k][1], kStage[k][2], 0, 0, 90, 90, 90, 90);
    for (int k = 0; k < 6; ++k)
        m_sixEffects[k].SetTransform(kBeams[k][0], kBeams[k][1], kBeams[k][2], 0, 0, 90, 1500, 1500, 1500);
}

// The screen scrolls down and rests just below each quarter mark.
void SceneStepQuarterScreen(SceneQuarterScreen& screen, uint32_t pauseMs, uint32_t now) {
    if (screen.paused) {
        if (now - screen.pauseStart < pauseMs) return;
        screen.paused = false;
        // This extra step carries the phase out of the window below the mark; otherwise the next
        // call would find the same mark and pause again. No wrap test is needed, as a rest is
        // never lower than just under 0.25.
        screen.phase -= 0.001f;
        return;
    }
    for (float mark : {0.25f, 0.5f, 0.75f, 1.0f}) {
        const float below = mark - screen.phase;
        // The window is one step wide and leaves out the mark itself. A phase of 1 therefore moves
        // on first and the screen rests near 0.999, then near 0.749, 0.499 and 0.249.
        if (below > 0 && below <= 0.001f) {
            screen.paused = true;
            screen.pauseStart = now;
            return;
        }
    }
    screen.phase -= 0.001f;
    // The phase runs downwards, so it starts again at 1, which looks the same as 0 on a repeating
    // texture.
    if (screen.phase <= 0) screen.phase = 1;
}

void CScene::UpdateScene29() {
    SceneAnimState& s = SceneAnim();
    if (Every(s.jiuba.timer, 200)) ShowFrame(0, 0, s.jiuba.frame);
    SceneStepQuarterScreen(s.screen29, 5000, SceneNow());
    SetObjectOffset(1, 0, s.screen29.phase);
    static const float kSpots[10][3] = {{-405, 251, 446}, {-356, 251, 485}, {-306, 251, 523}, {-254, 251, 562},
                                        {-205, 251, 600}, {473, 251, 219},  {510, 251, 167},  {547, 251, 116},
                                        {588, 251, 67},   {628, 251, 16}};
    // Stops at the shorter of the two, since the number of effects is set elsewhere and the table
    // has ten places.
    for (size_t k = 0; k < m_effects.size() && k < 10; ++k)
        m_effects[k].SetTransform(kSpots[k][0], kSpots[k][1], kSpots[k][2], 0, 0, 0, 100, 100, 100);
}
