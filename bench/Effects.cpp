// 256 running effects of 8 elements each (the whole element pool), stepped and drawn every frame:
// the CPU time of a frame's effect work on the null device.
#include "platform/d3d9/D3D9.h"
#include "scene/3DEft.h"
#include "scene/3DEftMgr.h"
#include "system/RenderSysD3D.h"

#include "EftFixture.h"
#include "SceneFixture.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int32_t kEffects = 256;
constexpr int32_t kEffectId = 7;

// Five drifting, spinning quads, two billboards and a ring of eight segments, all looping.
std::unique_ptr<C3DEftDef> BusyEffect() {
    C3DEftElement quad = QuadTemplate(-50);
    quad.m_vVelocity = plat::D3DXVECTOR3(0.01f, 0.02f, 0);
    quad.m_curves[13] = Curve(0, 0, 480, 462, -2, 2);  // spin about z
    quad.m_nBlend = 0;
    C3DEftElement billboard = QuadTemplate(-40);
    billboard.m_nFlags |= EFT_BILLBOARD;
    billboard.m_fDepthOffset = -1;
    C3DEftElement ring = QuadTemplate(-60);
    ring.m_nFlags |= EFT_RING;
    ring.m_nRingSegments = 8;
    ring.m_fRingBottom = 1;
    ring.m_fRingTop = 2;
    ring.m_fRingHeight = 1;
    return DefOf({quad, quad, quad, quad, quad, billboard, billboard, ring});
}

void BM_TwoHundredFiftySixEffectsNull(benchmark::State& state) {
    TestRenderSys render;
    EffectWorld world;
    world.Define(kEffectId, *BusyEffect());
    std::vector<C3DEft> effects(kEffects);
    for (int32_t k = 0; k < kEffects; ++k) {
        effects[k].Play(kEffectId, 2, 0);
        effects[k].SetTransform(static_cast<float>(k % 16), static_cast<float>(k / 16), 0, 0, 0, 0, 1, 1, 1);
    }
    if (world.Mgr().GetLiveCount() != kEffects * 8) {
        state.SkipWithError("the pool did not take every element");
        return;
    }
    const uint64_t drawsBefore = render.Device()->GetStats().drawCalls;
    for (auto _ : state) {
        world.Frame(20);  // one 20 ms step of every element
        world.Mgr().Render(0, nullptr);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["elements"] = world.Mgr().GetLiveCount();
    state.counters["draws/frame"] =
        frames > 0 ? static_cast<double>(render.Device()->GetStats().drawCalls - drawsBefore) / frames : 0;
}

BENCHMARK(BM_TwoHundredFiftySixEffectsNull)->Unit(benchmark::kMillisecond);

}  // namespace
