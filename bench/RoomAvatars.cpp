// The characters of a full waiting room on the null device: six play seats and ten watchers,
// the room's actor pass, effects, half-size rule, name-tag order and the six seat portraits each
// frame, then the scene updated and drawn. The CPU cost of a room's characters.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ActorFixture.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "state/room/StateRoom.h"
#include "system/RenderSysD3D.h"

namespace {

void BM_FullRoomCharactersFrame(benchmark::State& state) {
    ActorWorld world;
    CPlayerMgr players;
    CRoomInfo room;
    std::vector<CPlayerInfo> records;
    records.reserve(CStateRoom::PLACES);
    for (int p = 0; p < CStateRoom::PLACES; ++p) {
        records.push_back(ActorRecord(p < CStateRoom::SEATS ? "Seat" : "Watcher", p % 2 == 0));
        records.back().level = static_cast<uint16_t>(190 + p);
        if (p < CStateRoom::SEATS) GiveActorPet(records.back());
        room.seatPlayers[p] = &records.back();
        room.seatStates[p] = 1;
    }
    room.ownSeat = 0;
    auto screen = std::make_unique<CStateRoom>();
    screen->RebuildPlaces();
    screen->CreatePortraitSurfaces();
    CRenderSysD3D& render = world.avatars.Render().Sys();
    for (auto _ : state) {
        world.Step(16);
        for (uint8_t p = 0; p < CStateRoom::PLACES; ++p) screen->ApplyHalfSize(p);
        screen->UpdateActors();
        screen->UpdateActorEffects();
        screen->SortNameTags();
        screen->UpdateAngelEffects();
        screen->StepSeatPortraits();
        world.avatars.Scene().Update();
        if (!render.BeginScene()) continue;
        world.avatars.Scene().Render();
        render.EndScene();
    }
    screen.reset();
}

BENCHMARK(BM_FullRoomCharactersFrame)->Unit(benchmark::kMillisecond);

}  // namespace
