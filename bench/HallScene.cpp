// The community hall as the demo makes it, its controller and animation routines updated and the
// whole scene drawn every frame on the null device: the CPU cost of the hall's stage.
#include "scene/Scene.h"
#include "system/EntityNode.h"
#include "system/RenderSysD3D.h"
#include "system/SceneMgr.h"

#include "DemoScenes.h"
#include "SceneWorld.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_HallSceneFrame(benchmark::State& state) {
    DemoSceneWorld world;
    auto hall = std::make_unique<CScene>(49);
    world.Scene().GetRoot()->AttachChild(hall->GetRootNode());
    const DemoView view = DemoHallView();
    world.Look(view.eye, view.at);
    CRenderSysD3D& render = world.Render().Sys();
    int32_t hovered = 8;
    for (auto _ : state) {
        // The mouse wanders over the buildings behind, so their fades run too.
        hovered = hovered >= 16 ? 8 : hovered + 1;
        hall->SetHoveredObject(hovered);
        world.Frame(16);
        hall->Update();
        if (!render.BeginScene()) continue;
        world.Scene().Render();
        render.EndScene();
    }
    hall.reset();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_HallSceneFrame)->Unit(benchmark::kMillisecond);

}  // namespace
