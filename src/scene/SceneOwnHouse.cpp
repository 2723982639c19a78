// The own house (scene 50): the computer screen, the seventeen lights and the garden pot, which
// follows the love-house rules with one pot, the garden data and no visitor's view.
#include "scene/Scene.h"

#include "scene/SceneAnimState.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint32_t kComputerStepMs = 200;

const float kOwnHouseLights[17][3] = {
    {402.024f, 54.577f, 319.084f}, {403.228f, 54.254f, 346.442f}, {408.884f, 57.19f, 332.245f},
    {402.579f, 58.014f, 339.385f}, {396.06f, 58.366f, 355.701f},  {399.434f, 71.781f, 348.163f},
    {402.523f, 64.865f, 325.225f}, {390.689f, 71.139f, 319.313f}, {381.615f, 64.925f, 312.84f},
    {372.969f, 70.638f, 318.02f},  {374.35f, 53.156f, 310.603f},  {368.687f, 60.011f, 314.394f},
    {367.952f, 71.129f, 322.022f}, {362.91f, 72.721f, 329.273f},  {362.145f, 73.978f, 340.089f},
    {356.85f, 63.955f, 349.303f},  {352.379f, 57.96f, 336.489f},
};

}  // namespace

void CScene::CreateOwnPlant(uint8_t pot) {
    // The scene is tested first, so a call in another scene ends silently, while a wrong pot
    // number in this one is logged by CheckPot.
    if (!IsOwnHouse() || !CheckPot(pot, "CScene::CreateOwnPlant")) return;
    BuildPot(pot, PotRecord(pot), PotStyle(), PotCause::Create);
}

void CScene::GrowOwnPlant(uint8_t pot, uint8_t fromStage, uint8_t toStage) {
    if (!IsOwnHouse() || !CheckPot(pot, "CScene::GrowOwnPlant")) return;
    // Only the steps 1 to 2 and 2 to 3 have their own cause. A jump from 1 to 3 stays Rebuild,
    // which shows the stage held in the garden record.
    PotCause cause = PotCause::Rebuild;
    if (fromStage == 1 && toStage == 2) cause = PotCause::Grow12;
    if (fromStage == 2 && toStage == 3) cause = PotCause::Grow23;
    BuildPot(pot, PotRecord(pot), PotStyle(), cause);
}

void CScene::ResetOwnPotToEmpty(uint8_t pot) {
    if (!IsOwnHouse() || !CheckPot(pot, "CScene::ResetOwnPotToEmpty")) return;
    BuildPot(pot, PotRecord(pot), PotStyle(), PotCause::Reset);
}

void CScene::StartOwnCareMotion(uint8_t pot) {
    if (!IsOwnHouse() || !CheckPot(pot, "CScene::StartOwnCareMotion")) return;
    // RunPotMode starts a motion only on a stopped player, so the running one is halted for the
    // care motion to begin at the next update.
    StopPotPlayer(pot);
    ScenePot& p = m_pots[pot];
    p.care = 1;
    p.idle = p.chosen = 0;
}

void CScene::StampOwnCareTime(uint8_t kind, uint8_t pot) {
    if (!IsOwnHouse()) return;
    StampCareTime(kind, pot);
}

void CScene::UpdateScene50() {
    SceneAnimState& s = SceneAnim();
    if (Every(m_nClock, kComputerStepMs) && GetListCount() > 0 && !m_lists[0].empty()) {
        const std::vector<uint32_t>& screen = m_lists[0];
        // The frame number lives outside the scene object, so it is brought back into the range of
        // this list before it is used as an index.
        if (s.computer < 0 || s.computer >= static_cast<int32_t>(screen.size())) s.computer = 0;
        SetObjectTexture(0, screen[static_cast<size_t>(s.computer)]);
        s.computer = (s.computer + 1) % static_cast<int32_t>(screen.size());
    }
    // Bounded by both counts: with 10 effects only the first 10 positions are used, and effects
    // past the seventeenth are left where they are.
    for (size_t i = 0; i < m_effects.size() && i < 17; ++i)
        m_effects[i].SetTransform(kOwnHouseLights[i][0], kOwnHouseLights[i][1], kOwnHouseLights[i][2], 0, 0, 90, 10,
                                  10, 10);
    // A ripe plant idles with the same motion as the others here.
    RunIdleMode(0, m_plantMotions[PLANT_IDLE]);
    ScenePot& p = m_pots[0];
    // Care gives way to a pending chosen motion. idle is tested again because the care call may
    // just have set it on its sixth play, and then nothing else should start.
    if (!p.idle) {
        if (!p.chosen) RunPotMode(0, &ScenePot::care, &ScenePot::careCount, PLANT_CARE);
        if (!p.idle && !p.care) RunPotMode(0, &ScenePot::chosen, &ScenePot::chosenCount, PLANT_CHOSEN);
    }
    ReactToPick();
    UpdatePotIcons();
    UpdateCareExpressions();
}
