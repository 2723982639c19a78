// The headless client on the null back ends: the time from the start of the run to its first
// frame, and the frames per second of the idle client (the login requested, no screen built).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "DemoFolder.h"
#include "MessagePump.h"
#include "VogGameMgr.h"
#include "platform/core/Path.h"
#include "platform/core/Registry.h"
#include "system/SysRoot.h"
#include "system/UserSettings.h"

namespace {

using Clock = std::chrono::steady_clock;

// The demo game in a folder of its own, made once and entered for each run.
class DemoFolder {
public:
    DemoFolder() : m_path(std::filesystem::temp_directory_path() / ("lumen-bench-" + std::to_string(getpid()))) {
        std::string error;
        if (!WriteDemoFolder(m_path.string(), &error)) throw std::runtime_error(error);
        m_previous = plat::GetCurrentDirectory();
        plat::SetCurrentDirectory(m_path.string());
        plat::SetRegistryFile((m_path / "registry.ini").string());
        setenv("LUMEN_VIDEO", "null", 1);
        setenv("LUMEN_AUDIO", "null", 1);
    }
    ~DemoFolder() {
        plat::SetRegistryFile("");
        plat::SetCurrentDirectory(m_previous);
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }

private:
    std::filesystem::path m_path;
    std::string m_previous;
};

// Notes when frames happen; the window counts as active, as it is for a player at the screen.
class TimedGameMgr : public CVogGameMgr {
public:
    void Frame() override {
        if (frames++ == 0) {
            first = Clock::now();
            CSysRoot::Instance()->OnActivate(1);
        }
        CVogGameMgr::Frame();
        last = Clock::now();
    }
    int frames = 0;
    Clock::time_point first, last;
};

void RunClient(benchmark::State& state, uint32_t frames, bool startUp) {
    DemoFolder folder;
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
        if (startUp) {
            state.SetIterationTime(seconds(game.first - start));
        } else {
            state.SetIterationTime(seconds(game.last - game.first));
            state.counters["fps"] = benchmark::Counter(double(game.frames - 1) / seconds(game.last - game.first));
        }
    }
}

void BM_StartUpToFirstFrame(benchmark::State& state) { RunClient(state, 1, true); }
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_IdleFrames(benchmark::State& state) { RunClient(state, 1001, false); }
BENCHMARK(BM_IdleFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
