// Six dancers with their companions dancing the demo routine, with hand trails, sparkles, floor
// discs and meters, stepped and drawn every frame on the null device: the CPU cost of a play
// screen's stage of dancers.
#include "DanceRoutine.h"
#include "data/RoomInfo.h"
#include "scene/3DEftMgr.h"
#include "scene/Avatar.h"
#include "scene/Dancer.h"
#include "scene/MotionLib.h"
#include "system/RenderSysD3D.h"
#include "system/SceneMgr.h"

#include "DancerFixture.h"
#include "DemoDancers.h"
#include "DemoEffects.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Effect names get the "3DEft\\" folder put before them, while the dancer pack files go in under
// the names they already carry.
std::vector<FixtureEntry> DancerBenchEntries() {
    std::vector<FixtureEntry> entries;
    for (const auto& [name, bytes] : DemoEffectFiles()) entries.push_back({"3DEft\\" + name, bytes});
    for (const auto& [name, bytes] : DemoDancerPackFiles()) entries.push_back({name, bytes});
    return entries;
}

// Everything before the state loop is untimed setup, so an iteration covers one step of the world
// and the six dancers plus one draw.
void BM_SixDancersFrame(benchmark::State& state) {
    DancerWorld world(DancerBenchEntries());
    world.Effects().LoadAll();
    // The ribbon is looked up after LoadAll, and its one handle is shared by all six dancers'
    // trails.
    const uint32_t ribbon = world.Effects().GetLib().GetTexture(DEMO_RIBBON_TEXTURE);
    CMotionLib motions;
    world.Room().sceneId = 1;
    std::vector<std::unique_ptr<CDancer>> dancers;
    for (int k = 0; k < 6; ++k) {
        auto dancer = world.MakeDancer(k % 2 == 1, true);
        // The dancers stand in a row 40 apart and centred on x = 0: k = 0 gives -100, k = 5 gives
        // 100.
        dancer->stageOffset = plat::D3DXVECTOR3(static_cast<float>(k) * 40 - 100, 0, 60);
        dancer->team = static_cast<uint8_t>(k % 4);
        dancer->lifeMax = dancer->life = 1000;
        dancer->gaugeMax = 400;
        dancer->powerLevels[0] = 100;
        dancer->powerLevels[1] = 200;
        dancer->powerLevels[2] = 300;
        dancer->petId = 1000000;
        dancer->petLevel = 1;
        dancer->FindBones();
        dancer->InitHandTrails(ribbon, static_cast<uint8_t>(1 + k % 4));
        dancer->ShowFloorDisc();
        // Slot 2 is the one the frame loop reads back with GetRoutine(2), so the two numbers must
        // change together.
        dancer->LoadRoutine(2, static_cast<uint8_t>(k));
        dancers.push_back(std::move(dancer));
    }
    CRenderSysD3D& render = world.Avatars().Render().Sys();
    uint32_t frame = 0, segment = 0;
    // The first pass has frame 0 and so sets segment 0 before any dancer is updated; the next
    // change comes at frame 125, since 125 * 16 ms = 2000 ms.
    for (auto _ : state) {
        // A new segment every two seconds of 16 ms frames, as the play screen feeds them.
        if (frame++ % 125 == 0) {
            for (auto& dancer : dancers) {
                const DanceSegment* seg = dancer->GetRoutine(2)->GetSegment(segment % DEMO_DANCE_SEGMENTS);
                dancer->SetRoutine(seg, DEMO_DANCE_SEGMENT_SECONDS);
                dancer->StepRoutine();
            }
            ++segment;
        }
        world.Frame(16);
        for (auto& dancer : dancers) {
            dancer->PlayIdle(0);
            dancer->Update();
            dancer->UpdateHandTrails();
            dancer->UpdateEffects();
            // A judgement per frame: the meters move.
            dancer->AddMeter(frame % 3 == 0 ? -5 : 3);
            // Over three frames the power changes add up to 2 + 2 - 1 = 3, and the meter's to 3 +
            // 3 - 5 = 1.
            dancer->ChangePower(frame % 3 == 0 ? -1 : 2);
            dancer->AddGauge(2);
            dancer->combo = frame % 50;
            dancer->UpdateMaxCombo();
        }
        // A refused scene skips only the drawing; the stepping above is done and the iteration
        // still counts.
        if (!render.BeginScene()) continue;
        world.Avatars().Scene().Render();
        world.Effects().Render(0, nullptr);
        for (auto& dancer : dancers) dancer->DrawHandTrails(world.Avatars().Render().Device());
        render.EndScene();
    }
    // The dancers are destroyed before the motions are released, so none outlives the library's
    // data.
    dancers.clear();
    motions.ReleaseAll();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_SixDancersFrame)->Unit(benchmark::kMillisecond);

}  // namespace
