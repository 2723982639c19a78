// An arrow-sequence replay of six dancers, loaded from its file by the replay state's data thread
// and stepped by its frame step (the recorded judgements falling due, the queued motions, the
// placement and ranks) and drawn with the scene on the null device: the CPU cost of a replay frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "DancerFixture.h"
#include "DemoDancers.h"
#include "DemoEffects.h"
#include "data/PlayerInfo.h"
#include "replay/ReplayRecord.h"
#include "scene/3DEftMgr.h"
#include "scene/MotionLib.h"
#include "scene/QKDancer.h"
#include "state/qk/StateReplayQK.h"
#include "system/RenderSysD3D.h"
#include "system/SceneMgr.h"
#include "system/UserSettings.h"

namespace {

std::vector<FixtureEntry> QkReplayBenchEntries() {
    std::vector<FixtureEntry> entries;
    for (const auto& [name, bytes] : DemoEffectFiles()) entries.push_back({"3DEft\\" + name, bytes});
    for (const auto& [name, bytes] : DemoDancerPackFiles()) entries.push_back({name, bytes});
    return entries;
}

// Six players and a judgement for one of them every 100 ms for ten minutes.
void QkReplayBenchFile(const std::string& name) {
    CStateGamePlay_QK::GameInfoInput in;
    in.readyCount = 6;
    in.ownSeat = 0;
    in.roomValue = 1;
    const std::array<uint8_t, 188> head = CStateGamePlay_QK::MakeGameInfo(in);
    ReplayGameInfo info;
    std::copy(head.begin(), head.end(), info.bytes.begin());
    CReplayRecord rec(nullptr);
    rec.Begin("REPLAY000013");
    rec.StartRecording();
    rec.SetGameInfo(info);
    rec.NextSegment(0, 1);
    for (int seat = 0; seat < 6; ++seat) {
        CPlayerInfo p;
        std::fill(std::begin(p.wornItems), std::end(p.wornItems), CPlayerInfo::EMPTY_ID);
        std::fill(std::begin(p.baseParts), std::end(p.baseParts), CPlayerInfo::EMPTY_ID);
        p.gender = static_cast<uint8_t>(seat % 2);
        rec.AddPlayer(p, seat, nullptr);
        rec.SetPlayerValues(seat, -50.0f + 20.0f * static_cast<float>(seat), 0, 0);
    }
    rec.AddValueEvent(0, 0, 26, 0);
    for (uint32_t t = 100; t < 600000; t += 100)
        rec.AddEvent29(t, static_cast<int>(t / 100 % 6), 1, 100, static_cast<uint8_t>(t / 100 % 5), 3,
                       static_cast<int32_t>(t / 2000), std::bit_cast<int32_t>(0.25f), 0);
    const std::string bytes = rec.MakeFileBytes();
    std::filesystem::create_directories("record");
    std::ofstream("record/" + name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void BM_QkReplayFrameSixDancers(benchmark::State& state) {
    DancerWorld world(QkReplayBenchEntries());
    world.Effects().LoadAll();
    DemoDressScope dress;
    CMotionLib motions;
    std::unique_ptr<CUserSettings> settings;
    if (!CUserSettings::Instance()) settings = std::make_unique<CUserSettings>();
    QkReplayBenchFile("101214231500.rec");
    CUserSettings::Instance()->SetReplayFileName("101214231500.rec");
    auto replay = std::make_unique<CStateReplay_QK>();
    replay->Initialize();
    while (replay->WaitLoading() != 0) {
    }
    CRenderSysD3D& render = world.Avatars().Render().Sys();
    for (int i = 0; i < 3; ++i) replay->MainStep();  // the first frame builds the six dancers
    if (replay->GetDancer(5) == nullptr || replay->GetDancer(5)->avatar == nullptr)
        state.SkipWithError("the replay built no sixth dancer with its avatar");
    for (auto _ : state) {
        world.Frame(16);
        replay->MainStep();
        if (!render.BeginScene()) continue;
        world.Avatars().Scene().Render();
        world.Effects().Render(0, nullptr);
        replay->Render();
        render.EndScene();
    }
    replay->Leave();
    replay.reset();
    motions.ReleaseAll();
}

BENCHMARK(BM_QkReplayFrameSixDancers)->Unit(benchmark::kMillisecond);

}  // namespace
