// A full contest room on the null back ends: sixteen occupied slots with their head overlays and
// the six seat portraits' places, the room's frame step with the UI manager's update and 2D passes,
// and the sixteen figures in the scene.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BenchFigures.h"

#include "MatchRoomLayouts.h"
#include "RoomLayouts.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "scene/AvatarActor.h"
#include "state/matchroom/StateMatchRoom.h"

namespace {

void BM_FullMatchRoomFrame(benchmark::State& state) {
    UiSession ui({MatchRoomScreenLayout(), RoomPopMenuLayout()}, nullptr, BenchFigureFiles());
    BenchRoomWorld world;
    for (int slot = 1; slot < CStateMatchRoom::PLACES; ++slot) {
        CPlayerInfo record;
        std::snprintf(record.name, sizeof record.name, "选手%d", slot);
        record.level = static_cast<uint16_t>(10 * slot);
        record.team = static_cast<uint8_t>(slot % 4);
        record.roomNumber = world.room.roomNumber;
        world.players.AddPlayer(record, false, true);
        world.room.seatPlayers[slot] = world.players.FindPlayer(record.name);
        world.room.seatStates[slot] = 1;
    }
    auto screen = std::make_unique<CStateMatchRoom>();
    screen->Prepare();
    screen->Initialize();
    for (int i = 0; i < 60; ++i) {
        screen->MainStep();
        BenchSceneAndUiFrame(ui, world.cameras, world.scene);
    }
    int figures = 0;
    for (int slot = 0; slot < CStateMatchRoom::PLACES; ++slot)
        if (const CAvatarActor* actor = screen->SlotActor(slot); actor && actor->GetAvatar()) ++figures;
    state.counters["figures"] = figures;
    if (figures != CStateMatchRoom::PLACES)
        state.SkipWithError(("only " + std::to_string(figures) + " of the sixteen figures were built").c_str());
    for (auto _ : state) {
        screen->MainStep();
        BenchSceneAndUiFrame(ui, world.cameras, world.scene);
    }
    screen->Leave();
    screen.reset();
    world.motions.ReleaseAll();
}

BENCHMARK(BM_FullMatchRoomFrame)->Unit(benchmark::kMillisecond);

}  // namespace
