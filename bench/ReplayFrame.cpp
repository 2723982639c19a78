// A dance replay of six dancers played back in the running client on the null back ends: the
// client logs in to the demo server in this process, goes to the hall and plays a saved replay of
// the demo song with six dancers (state 18), as the house TV starts one. The processor time of a
// replay frame (record clock, events, routine steps, six dancing avatars, stage and UI) is
// measured while the replay runs; the bar is 4 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchDemoFolder.h"
#include "BenchDemoTour.h"
#include "DemoSongReplay.h"
#include "StateMgr.h"
#include "VogGameMgr.h"
#include "platform/win32/Window.h"
#include "scene/Dancer.h"
#include "state/replay/StateReplay.h"

namespace {

constexpr const char* kReplayBenchFile = "261201200006.rec";
constexpr int kReplayBenchDancers = 6;

// Into the hall, then the six-dancer replay to its end and back.
constexpr const char* kReplayBenchTour =
    "wait 500\nexpect UserName\nclick UserName\ntype demo\nclick Password\ntype demo\nclick OK\n"
    "state 2 20000\nexpect ButtonOK\nwait 1500\nclick ButtonOK\nexpect Server0\nwait 800\nclick Server0\n"
    "click Channel0\nclick EnterRoom\nstate 16 20000\nwait 3000\nreplay 261201200006.rec\nstate 18 20000\n"
    "state 16 40000\n";

// Counts the frames of a running replay with all six dancers on the stage.
class ReplayTimedGameMgr : public CVogGameMgr {
public:
    void Frame() override {
        const CStateMgr* states = CStateMgr::Instance();
        const auto* replay = states ? dynamic_cast<const CStateReplay*>(states->GetState()) : nullptr;
        bool measured = replay && replay->ReplayState() == CStateReplay::REPLAY_RUNNING;
        for (int seat = 0; measured && seat < kReplayBenchDancers; ++seat)
            measured = replay->Dancer(seat) && replay->Dancer(seat)->avatar;
        const double before = BenchProcessCpuSeconds();
        CVogGameMgr::Frame();
        if (!measured) return;
        ++frames;
        cpuSeconds += BenchProcessCpuSeconds() - before;
    }
    int frames = 0;
    double cpuSeconds = 0;
};

void BM_ReplayFrameSixDancers(benchmark::State& state) {
    setenv("LUMEN_VIDEO", "null", 1);
    setenv("LUMEN_AUDIO", "null", 1);
    plat::SelectWindowBackend(plat::WindowBackendKind::Null);
    BenchDemoFolder folder("lumen-replay-bench");
    {
        const std::string bytes = MakeDemoSongReplay(kReplayBenchDancers)->MakeFileBytes();
        std::filesystem::create_directories(folder.Path() / "record");
        std::ofstream(folder.Path() / "record" / kReplayBenchFile, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(folder.Path() / "replay-bench.tour") << kReplayBenchTour;
    }
    const std::string tour = (folder.Path() / "replay-bench.tour").string();
    for (auto _ : state) {
        bool played = false;
        RunBenchDemoTour<ReplayTimedGameMgr>(folder, tour, [&](const ReplayTimedGameMgr& game, int status) {
            if (game.frames == 0) {
                state.SkipWithError(
                    ("the replay tour ended with " + std::to_string(status) + " before six dancers danced").c_str());
                return;
            }
            played = true;
            state.counters["tour_status"] = status;
            state.counters["replay_frames"] = game.frames;
            state.SetIterationTime(game.cpuSeconds / game.frames);
        });
        if (!played) break;
    }
}

// The reported time is the processor time of one replay frame.
BENCHMARK(BM_ReplayFrameSixDancers)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
