// The garden of the own house in the running client on the null back ends: the client logs in to
// the demo server in this process, goes home and opens the garden from the house's "Garden" button.
// Once open, the garden is given eighteen growing plots with weeds and insects, and the processor
// time of a house frame with the garden open (its countdown, cursor and all plot controls) is
// measured; the bar is 2 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchDemoFolder.h"
#include "BenchDemoTour.h"
#include "StateMgr.h"
#include "VogGameMgr.h"
#include "VogUIMgr.h"
#include "dialog/garden/GardenDlg.h"
#include "platform/win32/Window.h"
#include "state/house/StateMyHouse.h"

namespace {

constexpr const char* kGardenBenchTour =
    "wait 500\nexpect UserName\nclick UserName\ntype demo\nclick Password\ntype demo\nclick OK\n"
    "state 2 20000\nexpect ButtonOK\nwait 1500\nclick ButtonOK\nexpect Server0\nwait 800\nclick Server0\n"
    "click Channel0\nclick EnterRoom\nstate 16 20000\nwait 3000\nclick hallrank\nexpect Apply_Pop2\nclick Apply_Pop2\n"
    "expect MyHouse 20000\nwait 1500\nclick MyHouse\nstate 15 20000\nwait 3000\nclick OnOpen\nwait 800\n"
    "click Garden\nexpect BtnCloseGarden 5000\nwait 4000\nclick BtnCloseGarden\nwait 1000\n";

// Eighteen plots, each growing, with weeds, insects and dry or fertilised land in turn.
plat::CMsg GardenBenchPlots() {
    plat::CMsg msg(garden::MSG_INFO_ACK);
    msg << uint32_t{0} << uint8_t{1} << uint32_t{0} << uint32_t{50} << uint32_t{200} << uint32_t{3} << uint32_t{10}
        << uint32_t{100} << uint32_t{1} << uint32_t{0} << uint32_t{18} << uint32_t{0};
    for (uint32_t n = 1; n <= 18; ++n)
        msg << n << uint32_t{201001} << uint32_t{1} << uint32_t{1} << uint32_t{2} << uint32_t{3} << uint32_t{4}
            << uint32_t{2026} << uint32_t{12} << uint32_t{17} << uint32_t{3} << uint32_t{0} << uint32_t{0} << (n % 2)
            << (n % 3 == 0 ? 1u : 0u) << (n % 4 == 0 ? 1u : 0u) << (n % 5 == 0 ? 1u : 0u);
    return msg;
}

class GardenTimedGameMgr : public CVogGameMgr {
public:
    void Frame() override {
        CStateMgr* states = CStateMgr::Instance();
        auto* house = states ? dynamic_cast<CStateMyHouse*>(states->GetState()) : nullptr;
        auto* dialog = house ? dynamic_cast<CGardenDlg*>(house->GetDialog(CStateMyHouse::GARDEN)) : nullptr;
        const bool measured = dialog && dialog->IsCreated() && dialog->Info().m_nLandCount == 18;
        if (dialog && dialog->IsCreated() && dialog->Info().m_nLandCount != 18 && !filled) {
            plat::CMsg plots = GardenBenchPlots();
            plots.Clear();
            dialog->OnMessage(plots);
            filled = true;
        }
        const double before = BenchProcessCpuSeconds();
        CVogGameMgr::Frame();
        if (!measured) return;
        ++frames;
        cpuSeconds += BenchProcessCpuSeconds() - before;
    }
    bool filled = false;
    int frames = 0;
    double cpuSeconds = 0;
};

void BM_HouseFrameWithTheGarden(benchmark::State& state) {
    setenv("LUMEN_VIDEO", "null", 1);
    setenv("LUMEN_AUDIO", "null", 1);
    plat::SelectWindowBackend(plat::WindowBackendKind::Null);
    BenchDemoFolder folder("lumen-garden-bench");
    std::ofstream(folder.Path() / "garden-bench.tour") << kGardenBenchTour;
    const std::string tour = (folder.Path() / "garden-bench.tour").string();
    for (auto _ : state) {
        bool measured = false;
        RunBenchDemoTour<GardenTimedGameMgr>(folder, tour, [&](const GardenTimedGameMgr& game, int status) {
            if (game.frames == 0) {
                state.SkipWithError(
                    ("the garden tour ended with " + std::to_string(status) + " before the garden was filled").c_str());
                return;
            }
            measured = true;
            state.counters["tour_status"] = status;
            state.counters["garden_frames"] = game.frames;
            state.SetIterationTime(game.cpuSeconds / game.frames);
        });
        if (!measured) break;
    }
}

// The reported time is the processor time of one house frame with the 18-plot garden open.
BENCHMARK(BM_HouseFrameWithTheGarden)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
