// An idle waiting room on the null back ends: the room's frame step with the UI manager's update
// and 2D passes over the whole room screen and the own figure in the scene, the CPU cost of a frame
// in which nobody acts.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchFigures.h"

#include "RoomFixture.h"
#include "RoomLayouts.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "scene/AvatarActor.h"
#include "scene/MotionLib.h"
#include "state/room/StateRoom.h"
#include "system/PackTable.h"
#include "system/Resource.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"

namespace {

void BM_IdleRoomFrame(benchmark::State& state) {
    UiSession ui({RoomScreenLayout(), RoomPopMenuLayout()}, nullptr, BenchFigureFiles());
    CResourceMgr resources;
    CUserSettings settings;
    CSceneMgr scene;
    CCameraMgr cameras;
    cameras.Initialize();
    DemoDressScope dress;
    CMotionLib motions;
    motions.LoadAll();
    SelectPack("Datas\\Avatar.bin");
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
        BenchSceneAndUiFrame(ui, cameras, scene);
    }
    int figures = 0;
    for (int place = 0; place < CStateRoom::PLACES; ++place)
        if (const CAvatarActor* actor = screen->GetPlaceActor(place); actor && actor->GetAvatar()) ++figures;
    state.counters["figures"] = figures;
    if (figures != 1) state.SkipWithError("the own figure was not built");
    for (auto _ : state) {
        screen->MainStep();
        BenchSceneAndUiFrame(ui, cameras, scene);
    }
    screen->Leave();
    screen.reset();
    motions.ReleaseAll();
}

BENCHMARK(BM_IdleRoomFrame)->Unit(benchmark::kMillisecond);

}  // namespace
