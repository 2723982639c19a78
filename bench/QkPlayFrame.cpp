// An arrow-sequence play with six dancers built by the play from the room's records, stepped by
// the play's frame step and drawn with the scene on the null device: the CPU cost of a play frame
// around the mode object (whose own update and board are measured by QkModeUpdate).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "DancerFixture.h"
#include "DemoDancers.h"
#include "DemoEffects.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "scene/3DEftMgr.h"
#include "scene/MotionLib.h"
#include "scene/QKDancer.h"
#include "state/qk/StateGamePlayQK.h"
#include "system/RenderSysD3D.h"
#include "system/SceneMgr.h"

namespace {

std::vector<FixtureEntry> QkPlayBenchEntries() {
    std::vector<FixtureEntry> entries;
    for (const auto& [name, bytes] : DemoEffectFiles()) entries.push_back({"3DEft\\" + name, bytes});
    for (const auto& [name, bytes] : DemoDancerPackFiles()) entries.push_back({name, bytes});
    return entries;
}

void BM_QkPlayFrameSixDancers(benchmark::State& state) {
    DancerWorld world(QkPlayBenchEntries());
    world.Effects().LoadAll();
    DemoDressScope dress;
    CMotionLib motions;
    CRoomInfo& room = world.Room();
    CPlayerInfo players[6];
    for (int seat = 0; seat < 6; ++seat) {
        CPlayerInfo& p = players[seat];
        std::fill(std::begin(p.wornItems), std::end(p.wornItems), CPlayerInfo::EMPTY_ID);
        std::fill(std::begin(p.baseParts), std::end(p.baseParts), CPlayerInfo::EMPTY_ID);
        p.gender = static_cast<uint8_t>(seat % 2);
        room.seatPlayers[seat] = &p;
        room.seatStates[seat] = 1;
    }
    room.ownSeat = 0;
    auto play = std::make_unique<CStateGamePlay_QK>();
    CRenderSysD3D& render = world.Avatars().Render().Sys();
    for (int i = 0; i < 3; ++i) play->MainStep();  // the first frame builds the six dancers
    if (play->GetDancer(5) == nullptr || play->GetDancer(5)->avatar == nullptr)
        state.SkipWithError("the play built no sixth dancer with its avatar");
    for (auto _ : state) {
        world.Frame(16);
        play->MainStep();
        if (!render.BeginScene()) continue;
        world.Avatars().Scene().Render();
        world.Effects().Render(0, nullptr);
        play->Render();
        render.EndScene();
    }
    play.reset();
    motions.ReleaseAll();
}

BENCHMARK(BM_QkPlayFrameSixDancers)->Unit(benchmark::kMillisecond);

}  // namespace
