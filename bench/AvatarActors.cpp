// Six avatar actors of a waiting room, each with a pet, a pet child and a zodiac angel, walking
// back and forth under the walk mask, updated and drawn every frame through the scene on the null
// device: the CPU cost of a room's characters.
#include "scene/AvatarActor.h"

#include "scene/Avatar.h"
#include "scene/IdBitSet.h"
#include "system/RenderSysD3D.h"

#include "ActorFixture.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void BM_SixActorsWithCompanionsFrame(benchmark::State& state) {
    ActorWorld world;
    CIdBitSet mask;
    FillActorMask(mask, 778 * 754);
    std::vector<CPlayerInfo> records;
    records.reserve(6);
    for (int k = 0; k < 6; ++k) {
        records.push_back(ActorRecord("Seat", k % 2 == 1));
        GiveActorPet(records.back());
        GiveActorBaby(records.back());
        records.back().guardianKind = static_cast<uint8_t>(k % 2 == 0 ? 12 : k);
    }
    std::vector<std::unique_ptr<CAvatarActor>> actors;
    for (int k = 0; k < 6; ++k) {
        actors.push_back(world.MakeActor(records[static_cast<size_t>(k)], 52, &mask));
        actors.back()->SetPosition(static_cast<float>(k * 40 - 100), 0, 0);
        actors.back()->ShowHaloEffect(k, 1);
    }
    actors[0]->ownActor = 1;
    CRenderSysD3D& render = world.avatars.Render().Sys();
    int frame = 0;
    for (auto _ : state) {
        // Each actor walks two seconds one way, then two seconds back.
        if (frame % 125 == 0)
            for (auto& actor : actors) actor->StartWalk((frame / 125) % 2 == 0 ? 0 : 2);
        ++frame;
        world.Step(16);
        for (auto& actor : actors) {
            actor->UpdateHaloEffects();
            actor->UpdateMovement();
            actor->UpdateNameTags();
            actor->Update();
            actor->UpdateAngelMotion();
            actor->ShowPetExpression();
            actor->ShowBabyExpression();
            actor->HandleMouse();
        }
        world.avatars.Scene().Update();
        if (!render.BeginScene()) continue;
        world.avatars.Scene().Render();
        render.EndScene();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_SixActorsWithCompanionsFrame)->Unit(benchmark::kMillisecond);

}  // namespace
