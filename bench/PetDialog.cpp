// The pet dialog over the community hall in the running client on the null back ends: the client
// logs in to the demo server in this process, goes to the hall's dance place and opens the pet
// dialog from its pet button. The processor time of a hall frame while the dialog is open (the hall's
// scene and actors, the dialog with the carried pet's turning model, its six worn-slot viewers and
// the cabinet's eight item viewers) is measured; the bar is 4 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "BenchDemoFolder.h"
#include "BenchDemoTour.h"
#include "StateMgr.h"
#include "VogGameMgr.h"
#include "VogUIMgr.h"
#include "platform/win32/Window.h"

namespace {

constexpr int kPetBenchHallState = 16;

// Into the hall's dance place, the pet dialog open for four seconds of frames, then closed.
constexpr const char* kPetBenchTour =
    "wait 500\nexpect UserName\nclick UserName\ntype demo\nclick Password\ntype demo\nclick OK\n"
    "state 2 20000\nexpect ButtonOK\nwait 1500\nclick ButtonOK\nexpect Server0\nwait 800\nclick Server0\n"
    "click Channel0\nclick EnterRoom\nstate 16 20000\nwait 3000\nclick hallrank\nexpect Apply_Pop0\nclick Apply_Pop0\n"
    "expect lobby 15000\nexpect roomname0 15000\nwait 1500\nexpect Close\nclick Close\nwait 500\nexpect Pet 20000\n"
    "wait 1000\nclick Pet\nexpect PetShow1 5000\nwait 4000\n"
    "click ok\nwait 500\n";

Ctl2D::CCtlBase* PetBenchControl(const std::string& name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    return ui ? ui->FindControl(name) : nullptr;
}

// Counts the hall frames with the pet dialog shown and its six worn-slot viewers on screen.
class PetDialogTimedGameMgr : public CVogGameMgr {
public:
    void Frame() override {
        const CStateMgr* states = CStateMgr::Instance();
        bool measured = states && states->GetCurStateId() == kPetBenchHallState;
        Ctl2D::CCtlBase* window = measured ? PetBenchControl("PetInfo") : nullptr;
        measured = window && window->IsShown();
        int models = 0;
        for (int j = 0; measured && j < 6; ++j) {
            auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(PetBenchControl("Equip" + std::to_string(j)));
            measured = view && view->IsShown();
            if (view && view->GetAvatar()) ++models;
        }
        const double before = BenchProcessCpuSeconds();
        CVogGameMgr::Frame();
        if (!measured) return;
        ++frames;
        equipModels = models;
        cpuSeconds += BenchProcessCpuSeconds() - before;
    }
    int frames = 0;
    int equipModels = 0;
    double cpuSeconds = 0;
};

void BM_HallFrameWithThePetDialog(benchmark::State& state) {
    setenv("LUMEN_VIDEO", "null", 1);
    setenv("LUMEN_AUDIO", "null", 1);
    plat::SelectWindowBackend(plat::WindowBackendKind::Null);
    BenchDemoFolder folder("lumen-pet-bench");
    std::ofstream(folder.Path() / "pet-bench.tour") << kPetBenchTour;
    const std::string tour = (folder.Path() / "pet-bench.tour").string();
    for (auto _ : state) {
        bool measured = false;
        RunBenchDemoTour<PetDialogTimedGameMgr>(folder, tour, [&](const PetDialogTimedGameMgr& game, int status) {
            if (game.frames == 0) {
                state.SkipWithError(
                    ("the pet tour ended with " + std::to_string(status) + " before the pet dialog was open").c_str());
                return;
            }
            measured = true;
            state.counters["tour_status"] = status;
            state.counters["dialog_frames"] = game.frames;
            state.counters["equip_models"] = game.equipModels;
            state.SetIterationTime(game.cpuSeconds / game.frames);
        });
        if (!measured) break;
    }
}

// The reported time is the processor time of one hall frame with the dialog open.
BENCHMARK(BM_HallFrameWithThePetDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
