// An arrow-sequence play with six dancers built by the play from the room's records, stepped by
// the play's frame step and drawn with the scene on the null device: the CPU cost of a play frame
// around the mode object (whose own update and board are measured by QkModeUpdate); and the whole
// frame of a play in its song, its screen, judge board and mode update, six dancers on their
// bodies with three companions. Bar: 4 ms of processor time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "DancerFixture.h"
#include "DemoDancers.h"
#include "DemoEffects.h"
#include "QkPlayStage.h"
#include "UiSession.h"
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

void BM_QkPlayFrameInTheSong(benchmark::State& state) {
    UiSession ui(QkTestUiFiles());
    QkPlayStage stage;
    if (!stage.RunToSong(ui, 50)) {
        state.SkipWithError("the play did not get into its song");
        return;
    }
    int companions = 0;
    for (int d = 0; d < QkPlayStage::SEATS; ++d)
        if (const CQKDancer* dancer = stage.play->GetDancer(d); dancer && dancer->companion) ++companions;
    if (!stage.play->GetDancer(5) || !stage.play->GetDancer(5)->avatar || companions != 3)
        state.SkipWithError("the play built no six dancers on bodies with three companions");
    CRenderSysD3D& render = ui.Env().Sys();
    for (auto _ : state) {
        stage.Step(ui);
        if (!render.BeginScene()) continue;
        stage.scene.Render();
        stage.effects.Render(0, nullptr);
        stage.play->Render();
        render.EndScene();
    }
}

// Two thousand frames of 20 ms stay inside the demo song.
BENCHMARK(BM_QkPlayFrameInTheSong)->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace
