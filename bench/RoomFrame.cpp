// An idle waiting room on the null back ends: the room's frame step with the UI manager's update
// and 2D passes over the whole room screen, the CPU cost of a frame in which nobody acts.
#include <benchmark/benchmark.h>

#include <memory>

#include "RoomFixture.h"
#include "RoomLayouts.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "state/room/StateRoom.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"

namespace {

void BM_IdleRoomFrame(benchmark::State& state) {
    UiSession ui({RoomScreenLayout(), RoomPopMenuLayout()});
    CUserSettings settings;
    CServerConfig config;
    CRoomInfo room;
    CPlayerMgr players;
    room.roomNumber = 1;
    SeatOwnPlayerAlone(room, players, "舞者");
    auto screen = std::make_unique<CStateRoom>();
    screen->Prepare();
    screen->Initialize();
    for (int i = 0; i < 60; ++i) {
        screen->MainStep();
        ui.Frame();
    }
    for (auto _ : state) {
        screen->MainStep();
        ui.Frame();
    }
    screen->Leave();
    screen.reset();
}

BENCHMARK(BM_IdleRoomFrame)->Unit(benchmark::kMillisecond);

}  // namespace
