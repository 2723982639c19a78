// An idle waiting room on the null back ends: the room's frame step with the UI manager's update
// and 2D passes over the whole room screen and the own figure in the scene, the CPU cost of a frame
// in which nobody acts.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchFigures.h"

#include "RoomLayouts.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "scene/AvatarActor.h"
#include "state/room/StateRoom.h"

namespace {

void BM_IdleRoomFrame(benchmark::State& state) {
    UiSession ui({RoomScreenLayout(), RoomPopMenuLayout()}, nullptr, BenchFigureFiles());
    BenchRoomWorld world;
    auto screen = std::make_unique<CStateRoom>();
    screen->Prepare();
    screen->Initialize();
    for (int i = 0; i < 60; ++i) {
        screen->MainStep();
        BenchSceneAndUiFrame(ui, world.cameras, world.scene);
    }
    int figures = 0;
    for (int place = 0; place < CStateRoom::PLACES; ++place)
        if (const CAvatarActor* actor = screen->GetPlaceActor(place); actor && actor->GetAvatar()) ++figures;
    state.counters["figures"] = figures;
    if (figures != 1) state.SkipWithError("the own figure was not built");
    for (auto _ : state) {
        screen->MainStep();
        BenchSceneAndUiFrame(ui, world.cameras, world.scene);
    }
    screen->Leave();
    screen.reset();
    world.motions.ReleaseAll();
}

BENCHMARK(BM_IdleRoomFrame)->Unit(benchmark::kMillisecond);

}  // namespace
