// The client on the null back ends: the time from the start of the run to its first frame (the
// login screen; also on OpenGL under a display), the frames per second of the idle client (the login requested, no screen built), and
// the processor time one idle frame costs (the bar is 0.3 ms: the null back ends must leave the
// frame to the game).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "BenchDemoFolder.h"
#include "MessagePump.h"
#include "VogGameMgr.h"
#include "system/SysRoot.h"
#include "platform/win32/Window.h"
#include "system/UserSettings.h"

namespace {

using Clock = std::chrono::steady_clock;

// Notes when frames happen; the window counts as active, as it is for a player at the screen.
class TimedGameMgr : public CVogGameMgr {
public:
    void Frame() override {
        if (frames++ == 0) {
            first = Clock::now();
            firstCpu = BenchProcessCpuSeconds();
            CSysRoot::Instance()->OnActivate(1);
        }
        CVogGameMgr::Frame();
        last = Clock::now();
        lastCpu = BenchProcessCpuSeconds();
    }
    int frames = 0;
    Clock::time_point first, last;
    double firstCpu = 0, lastCpu = 0;
};

enum class Measure { StartUp, Frames, CpuPerFrame };

void RunClient(benchmark::State& state, uint32_t frames, Measure measure, const char* video = "null") {
    const bool gl = std::string(video) == "gl";
    if (gl && !std::getenv("DISPLAY")) {
        state.SkipWithError("the OpenGL run needs a display (run under xvfb-run)");
        return;
    }
    BenchDemoFolder folder("lumen-bench");
    setenv("LUMEN_VIDEO", video, 1);
    setenv("LUMEN_AUDIO", "null", 1);
    plat::SelectWindowBackend(gl ? plat::WindowBackendKind::Sdl : plat::WindowBackendKind::Null);
    for (auto _ : state) {
        // The last run's window, destroyed at its end, left its quit message in the queue.
        PumpMessages();
        CUserSettings settings;
        CSysRoot root;
        TimedGameMgr game;
        root.SetFrameLimit(frames);
        const Clock::time_point start = Clock::now();
        root.Run();
        const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
        if (game.frames == 0) {
            state.SkipWithError(("no frame ran; frames counted by the root: " + std::to_string(root.GetFrameCount())).c_str());
            break;
        }
        if (measure == Measure::StartUp) {
            state.SetIterationTime(seconds(game.first - start));
        } else if (measure == Measure::Frames) {
            state.SetIterationTime(seconds(game.last - game.first));
            state.counters["fps"] = benchmark::Counter(double(game.frames - 1) / seconds(game.last - game.first));
        } else {
            // The reported time is the processor time of one frame.
            state.SetIterationTime((game.lastCpu - game.firstCpu) / double(game.frames - 1));
        }
    }
}

void BM_StartUpToFirstFrame(benchmark::State& state) { RunClient(state, 1, Measure::StartUp); }
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartUpToFirstFrameGl(benchmark::State& state) { RunClient(state, 1, Measure::StartUp, "gl"); }
BENCHMARK(BM_StartUpToFirstFrameGl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_IdleFrames(benchmark::State& state) { RunClient(state, 1001, Measure::Frames); }
BENCHMARK(BM_IdleFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IdleHeadlessFrameCpu(benchmark::State& state) { RunClient(state, 2001, Measure::CpuPerFrame); }
BENCHMARK(BM_IdleHeadlessFrameCpu)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

}  // namespace
