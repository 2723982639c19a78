// The love house on the null back ends with both residents under their panels, the partner's pet
// and baby, and four chat bubbles over the residents: the house's frame step (the residents'
// update, the own walk, the task board, the dialog pumps) with the UI manager's update and 2D
// passes, the CPU cost of a frame in which the players only talk.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchFigures.h"
#include "HouseLayouts.h"
#include "HouseMsgWriter.h"
#include "UiSession.h"
#include "chat/RoomMemberData.h"
#include "data/GardenStore.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "platform/net/Msg.h"
#include "scene/AvatarActor.h"
#include "scene/MotionLib.h"
#include "state/house/StateCohabitHouse.h"
#include "system/CameraMgr.h"
#include "system/PackTable.h"
#include "system/Resource.h"
#include "system/SceneMgr.h"
#include "system/UserSettings.h"

namespace {

void BM_CohabitHouseFrame(benchmark::State& state) {
    UiSession ui({CohabitHouseLayout()}, nullptr, BenchFigureFiles());
    // The skeletons and meshes of the residents, the pet and the baby.
    CResourceMgr resources;
    CUserSettings settings;
    CSceneMgr scene;
    CCameraMgr cameras;
    cameras.Initialize();
    CRoomInfo room;
    CPlayerMgr players;
    CGardenStore garden;
    CRoomMemberData house;
    DemoDressScope dress;
    CMotionLib motions;
    motions.LoadAll();
    SelectPack("Datas\\Avatar.bin");
    CPlayerInfo own;
    std::strcpy(own.name, "舞者");
    own.gender = 1;
    players.AddPlayer(own, true, true);
    house.houseKind = 2;
    house.ownSeatIndex = 0;
    house.seats[0] = players.GetOwnPlayer();
    plat::CMsg arrival(13007);
    arrival << uint8_t{1};
    HouseMemberFields partner;
    // The demo's girl pet child, a figure the client draws.
    partner.babyId = static_cast<int32_t>(CMotionLib::GIRL_BABY);
    WriteHouseMember(arrival, partner);
    house.OnMessage(arrival);
    auto home = std::make_unique<CStateCohabitHouse>();
    home->Prepare();
    home->Initialize();
    for (int seat = 0; seat < CStateCohabitHouse::SEATS; ++seat)
        if (CAvatarActor* actor = home->Actor(seat))
            for (const char* line : {"今天跳得真好", "一起去花园吧"}) actor->ShowChatBubble(line);
    for (int i = 0; i < 60; ++i) {
        home->MainStep();
        BenchSceneAndUiFrame(ui, cameras, scene);
    }
    // A house whose figures failed to build would be measured empty.
    int residents = 0, pets = 0, babies = 0;
    for (int seat = 0; seat < CStateCohabitHouse::SEATS; ++seat)
        if (CAvatarActor* actor = home->Actor(seat)) {
            residents += actor->GetAvatar() != nullptr;
            pets += actor->GetPetAvatar() != nullptr;
            babies += actor->GetBabyAvatar() != nullptr;
        }
    state.counters["residents"] = residents;
    state.counters["pets"] = pets;
    state.counters["babies"] = babies;
    if (residents != 2 || pets != 1 || babies != 1)
        state.SkipWithError(("the house has " + std::to_string(residents) + " residents, " + std::to_string(pets) +
                             " pets and " + std::to_string(babies) + " babies drawn, not 2, 1 and 1")
                                .c_str());
    for (auto _ : state) {
        home->MainStep();
        BenchSceneAndUiFrame(ui, cameras, scene);
    }
    home->Leave();
    home.reset();
    motions.ReleaseAll();
}

BENCHMARK(BM_CohabitHouseFrame)->Unit(benchmark::kMillisecond);

}  // namespace
