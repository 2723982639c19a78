// The own house on the null back ends with its grow window open on a full page of the growth log:
// the house's frame step (the scene, the head panel, the dialog pumps, the banner) with the UI
// manager's update and 2D passes, the CPU cost of a frame in which the player only looks.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlBase.h"
#include "BenchFigures.h"
#include "HouseLayouts.h"
#include "UiSession.h"
#include "data/GardenStore.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "platform/net/Msg.h"
#include "scene/AvatarActor.h"
#include "scene/MotionLib.h"
#include "state/house/StateMyHouse.h"
#include "system/CameraMgr.h"
#include "system/PackTable.h"
#include "system/Resource.h"
#include "system/SceneMgr.h"
#include "system/UserSettings.h"

namespace {

void BM_OwnHouseFrame(benchmark::State& state) {
    UiSession ui(MyHouseLayouts(), nullptr, BenchFigureFiles());
    // The own figure's skeleton, meshes and motions.
    CResourceMgr resources;
    CUserSettings settings;
    CSceneMgr scene;
    CCameraMgr cameras;
    cameras.Initialize();
    CRoomInfo room;
    CPlayerMgr players;
    CGardenStore garden;
    DemoDressScope dress;
    CMotionLib motions;
    motions.LoadAll();
    SelectPack("Datas\\Avatar.bin");
    CPlayerInfo own;
    std::strcpy(own.name, "舞者");
    players.AddPlayer(own, true, true);
    auto house = std::make_unique<CStateMyHouse>();
    house->Prepare();
    house->Initialize();
    plat::CMsg log(13093);
    log << uint32_t{14};
    for (int i = 0; i < 14; ++i) log << std::string("访客") << uint8_t{19} << uint8_t(i % 2) << std::string("12-16 08:30");
    house->OnMessage(log);
    if (Ctl2D::CCtlBase* grow = ui.Mgr().FindControl("Win_GrowSys")) grow->Show(true);
    for (int i = 0; i < 60; ++i) {
        house->MainStep();
        BenchSceneAndUiFrame(ui, cameras, scene);
    }
    // A house whose figure failed to build would be measured empty.
    const bool figured = house->Actor() && house->Actor()->GetAvatar();
    state.counters["own_figure"] = figured ? 1 : 0;
    if (!figured) state.SkipWithError("the own figure was not built");
    for (auto _ : state) {
        house->MainStep();
        BenchSceneAndUiFrame(ui, cameras, scene);
    }
    house->Leave();
    house.reset();
    motions.ReleaseAll();
}

BENCHMARK(BM_OwnHouseFrame)->Unit(benchmark::kMillisecond);

}  // namespace
