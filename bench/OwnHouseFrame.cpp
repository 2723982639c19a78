// The own house on the null back ends with its grow window open on a full page of the growth log:
// the house's frame step (the scene, the head panel, the dialog pumps, the banner) with the UI
// manager's update and 2D passes, the CPU cost of a frame in which the player only looks.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "2DControl/CtlBase.h"
#include "HouseLayouts.h"
#include "UiSession.h"
#include "data/GardenStore.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "platform/net/Msg.h"
#include "state/house/StateMyHouse.h"
#include "system/CameraMgr.h"
#include "system/SceneMgr.h"
#include "system/UserSettings.h"

namespace {

void BM_OwnHouseFrame(benchmark::State& state) {
    UiSession ui(MyHouseLayouts());
    CUserSettings settings;
    CSceneMgr scene;
    CCameraMgr cameras;
    CRoomInfo room;
    CPlayerMgr players;
    CGardenStore garden;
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
        ui.Frame();
    }
    for (auto _ : state) {
        house->MainStep();
        ui.Frame();
    }
    house->Leave();
    house.reset();
}

BENCHMARK(BM_OwnHouseFrame)->Unit(benchmark::kMillisecond);

}  // namespace
