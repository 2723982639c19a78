// The whole dance on the demo server: the client plays the start tour (login, hall, room, the
// demo song with six dancers, the result) against the demo server in this process, and the
// frames of the dance play are measured — the processor time of a full play frame (note engine,
// six dancing avatars, stage, playfield and UI; bar 4 ms on the null back end), the frames per
// second on the OpenGL back end (bar 120 on llvmpipe; needs a display) and the resident memory
// while the song runs (bar 130 MB), and the time from the switch to the play until its first frame
// out of loading (bar 0.5 s headless). On OpenGL one play frame in thirty is not timed but its
// fragments are counted: the overdraw, fragments drawn per pixel of the back buffer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchDemoFolder.h"
#include "BenchDemoTour.h"
#include "StateMgr.h"
#include "VogGameMgr.h"
#include "platform/d3d9/DeviceState.h"
#include "platform/win32/Window.h"
#include "state/play/StateGameplay.h"
#include "system/RenderSysD3D.h"

namespace {

using PlayClock = std::chrono::steady_clock;

// The resident set of this process in MB, from /proc: the whole, and its part that maps files
// (the code of the libraries, a GL driver's among them, and the mapped font).
struct PlayResident {
    double totalMb = 0, fileMb = 0;
};

PlayResident PlayResidentNow() {
    std::ifstream status("/proc/self/status");
    std::string line;
    PlayResident r;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) r.totalMb = std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        if (line.rfind("RssFile:", 0) == 0) r.fileMb = std::strtod(line.c_str() + 8, nullptr) / 1024.0;
    }
    return r;
}

// Measures the frames while the dance play runs its song (before the result screen).
class PlayTimedGameMgr : public CVogGameMgr {
public:
    void Frame() override {
        const CStateMgr* states = CStateMgr::Instance();
        const auto* play = states ? dynamic_cast<const CStateGameplay*>(states->GetState()) : nullptr;
        const bool measured = play && play->GetNoteMgr() != nullptr && !play->HasResultDialog();
        const bool inPlay = states && states->GetCurStateId() == CStateGameplay::STATE_ID;
        // Counting waits for every draw, so a counted frame is left out of the times; its count is
        // known after the next frame presented it.
        const bool counted = measured && countFragments && ++playFrames % 30 == 0;
        plat::CountGlFragments(counted);
        const PlayClock::time_point wallBefore = PlayClock::now();
        const double cpuBefore = BenchProcessCpuSeconds();
        CVogGameMgr::Frame();
        TimeTheEntry(inPlay, wallBefore);
        plat::CountGlFragments(false);
        if (presentsCounted) {
            fragments += double(plat::GlFragmentsOfLastFrame()) / BackBufferPixels();
            ++countedFrames;
        }
        presentsCounted = counted;
        if (counted) return;
        if (!measured) return;
        ++frames;
        cpuSeconds += BenchProcessCpuSeconds() - cpuBefore;
        wallSeconds += std::chrono::duration<double>(PlayClock::now() - wallBefore).count();
        if (frames % 30 == 1) {
            const PlayResident now = PlayResidentNow();
            if (now.totalMb > peak.totalMb) peak = now;
        }
    }
    // Entering the play: from the frame that switches to it until the end of its first frame
    // out of loading (the layout, the dancers and the song are all built by then).
    void TimeTheEntry(bool wasInPlay, PlayClock::time_point frameStart) {
        const CStateMgr* states = CStateMgr::Instance();
        const auto* play = states ? dynamic_cast<const CStateGameplay*>(states->GetState()) : nullptr;
        if (!wasInPlay && play && entrySeconds < 0) entryStart = frameStart, entrySeconds = 0;
        if (play && entrySeconds == 0 && play->GetPhase() != 0)
            entrySeconds = std::chrono::duration<double>(PlayClock::now() - entryStart).count();
    }
    static double BackBufferPixels() {
        const auto* sys = dynamic_cast<const CRenderSysD3D*>(g_pRenderSys);
        if (!sys) return 1.0;
        const plat::D3DPRESENT_PARAMETERS& p = sys->GetPresentParameters();
        return std::max(1.0, double(p.BackBufferWidth) * p.BackBufferHeight);
    }
    PlayClock::time_point entryStart;
    double entrySeconds = -1;  // -1 before the play is entered, 0 while it loads
    const bool countFragments = std::getenv("LUMEN_VIDEO") && std::string(std::getenv("LUMEN_VIDEO")) == "gl";
    int playFrames = 0, countedFrames = 0;
    bool presentsCounted = false;  // this frame presents a counted one
    double fragments = 0;  // per pixel, summed over the counted frames
    int frames = 0;
    double cpuSeconds = 0, wallSeconds = 0;
    PlayResident peak;
};

void PlayTheDemoSong(benchmark::State& state, const char* video) {
    if (std::string(video) == "gl" && !std::getenv("DISPLAY")) {
        state.SkipWithError("the OpenGL run needs a display (run under xvfb-run)");
        return;
    }
    setenv("LUMEN_VIDEO", video, 1);
    setenv("LUMEN_AUDIO", "null", 1);
    // The window back end is chosen once a process; both runs share one process.
    plat::SelectWindowBackend(std::string(video) == "gl" ? plat::WindowBackendKind::Sdl : plat::WindowBackendKind::Null);
    BenchDemoFolder folder("lumen-play-bench");
    const std::filesystem::path tour =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "tools/lumen-demo-server/start.tour";
    for (auto _ : state) {
        bool played = false;
        RunBenchDemoTour<PlayTimedGameMgr>(folder, tour.string(), [&](const PlayTimedGameMgr& game, int status) {
            if (game.frames == 0) {
                state.SkipWithError(
                    ("the start tour ended with " + std::to_string(status) + " before the dance play ran").c_str());
                return;
            }
            played = true;
            // The frames are measured even when a later step of the tour (the result, the way
            // back) did not go as the tour expects: its status is reported beside them.
            state.counters["tour_status"] = status;
            state.SetIterationTime(game.cpuSeconds / game.frames);
            state.counters["play_frames"] = game.frames;
            state.counters["fps"] = game.frames / game.wallSeconds;
            state.counters["resident_MB"] = game.peak.totalMb;
            state.counters["resident_file_MB"] = game.peak.fileMb;
            state.counters["entry_s"] = game.entrySeconds;  // bar 0.5 s on the null back end
            if (game.countedFrames > 0) state.counters["overdraw"] = game.fragments / game.countedFrames;
        });
        if (!played) break;
    }
}

// The reported time is the processor time of one play frame.
void BM_DancePlayFrameNull(benchmark::State& state) { PlayTheDemoSong(state, "null"); }
BENCHMARK(BM_DancePlayFrameNull)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DancePlayFrameGl(benchmark::State& state) { PlayTheDemoSong(state, "gl"); }
BENCHMARK(BM_DancePlayFrameGl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
