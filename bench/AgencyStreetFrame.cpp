// The star agency's street in the running client on the null back ends: the client logs in to the
// demo server in this process and enters its own agency from the hall's carnival entry. Once the
// customers walk, the street is made as busy as it gets (a settlement with a customer base of 319:
// eight walkers at double pace, and the customer list again so each slot gets a figure), and the
// processor time of an agency frame with its walkers, their bubbles and the street stars is measured;
// the bar is 4 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchDemoFolder.h"
#include "BenchDemoTour.h"
#include "DemoAgency.h"
#include "StateMgr.h"
#include "VogGameMgr.h"
#include "platform/net/Msg.h"
#include "platform/win32/Window.h"
#include "scene/AvatarActor.h"
#include "state/agency/StateDodozStar.h"

namespace {

constexpr const char* kAgencyBenchTour =
    "wait 500\nexpect UserName\nclick UserName\ntype demo\nclick Password\ntype demo\nclick OK\n"
    "state 2 20000\nexpect ButtonOK\nwait 1500\nclick ButtonOK\nexpect Server0\nwait 800\nclick Server0\n"
    "click Channel0\nclick EnterRoom\nstate 16 20000\nwait 3000\nclick hallrank\nexpect Apply_Pop3\nclick Apply_Pop3\n"
    "expect DodozStarCheck 20000\nwait 1500\nclick DodozStarCheck\nstate 27 20000\nwait 12000\n"
    "click Close_btn\nstate 16 20000\nwait 500\n";

// The busiest street the pace table has: base 319 is its last row.
constexpr uint32_t kBusyCustomerBase = 319;
constexpr int kBusyWalkers = 8;
// Frames after the street was filled before the measure starts: the new figures are built by then.
constexpr int kSettleFrames = 200;

// The demo server's first answer to an empty request `id`; an empty `answerId` when it gives none.
plat::CMsg AskDemoAgency(uint16_t id, uint16_t answerId) {
    CDemoAgency demo;
    plat::CMsg ask(id);
    ask.Clear();
    std::vector<plat::CMsg> answers;
    std::string problem;
    if (!demo.Handle(ask, "demo", answers, problem) || answers.empty()) return plat::CMsg(answerId);
    return answers.front();
}

// The demo server's settlement answer with the busy customer base in place of its own.
plat::CMsg BusySettlement() {
    // result, level-up, customer base, coins, experience; then the shelves.
    constexpr size_t kShelvesAt = 4 + 1 + 4 + 4 + 4;
    const plat::CMsg settle = AskDemoAgency(63058, 63059);
    if (settle.GetPayloadSize() < kShelvesAt) return settle;
    plat::CMsg busy(63059);
    busy << uint32_t{0} << uint8_t{0} << kBusyCustomerBase << uint32_t{2400} << uint32_t{650};
    busy.WriteData(settle.GetPayload() + kShelvesAt, settle.GetPayloadSize() - kShelvesAt);
    return busy;
}

// Walkers whose customer figure was built (a failed build leaves the actor without one).
int FiguredWalkers(const CStateDodozStar& agency) {
    int figured = 0;
    for (int i = 0; i < CStateDodozStar::WALKERS; ++i) {
        const AgencyWalker& walker = agency.GetWalker(i);
        if (walker.active && walker.actor && walker.actor->GetCustomerAvatar()) ++figured;
    }
    return figured;
}

int FiguredStreetStars(const CStateDodozStar& agency) {
    int figured = 0;
    for (int k = 0; k < 4; ++k)
        if (const CAvatarActor* star = agency.GetStreetStar(k); star && star->GetAvatar()) ++figured;
    return figured;
}

class AgencyTimedGameMgr : public CVogGameMgr {
public:
    void Frame() override {
        CStateMgr* states = CStateMgr::Instance();
        auto* agency = states ? dynamic_cast<CStateDodozStar*>(states->GetState()) : nullptr;
        if (agency && !filled && agency->IsOwnAgency() && !agency->GetCustomers().empty() &&
            FiguredWalkers(*agency) > 0) {
            plat::CMsg settle = BusySettlement();
            settle.Clear();
            agency->OnMessage(settle);
            plat::CMsg customers = AskDemoAgency(63054, 63055);  // the customer list, asked again
            customers.Clear();
            agency->OnMessage(customers);
            filled = true;
        }
        const bool measured = agency && filled && ++framesSinceFilled > kSettleFrames;
        const double before = BenchProcessCpuSeconds();
        CVogGameMgr::Frame();
        if (!measured) return;
        // The state may have left during the frame.
        agency = dynamic_cast<CStateDodozStar*>(states->GetState());
        if (!agency) return;
        ++frames;
        cpuSeconds += BenchProcessCpuSeconds() - before;
        walkerCount = agency->GetWalkerCount();
        figuredSum += FiguredWalkers(*agency);
        streetStars = FiguredStreetStars(*agency);
    }
    bool filled = false;
    int framesSinceFilled = 0;
    int frames = 0;
    double cpuSeconds = 0;
    int32_t walkerCount = 0;
    long figuredSum = 0;
    int32_t streetStars = 0;
};

void BM_AgencyStreetFrame(benchmark::State& state) {
    setenv("LUMEN_VIDEO", "null", 1);
    setenv("LUMEN_AUDIO", "null", 1);
    plat::SelectWindowBackend(plat::WindowBackendKind::Null);
    BenchDemoFolder folder("lumen-agency-bench");
    std::ofstream(folder.Path() / "agency-bench.tour") << kAgencyBenchTour;
    const std::string tour = (folder.Path() / "agency-bench.tour").string();
    for (auto _ : state) {
        bool measured = false;
        RunBenchDemoTour<AgencyTimedGameMgr>(folder, tour, [&](const AgencyTimedGameMgr& game, int status) {
            if (game.frames == 0) {
                state.SkipWithError(("the agency tour ended with " + std::to_string(status) +
                                     " before the street was measured")
                                        .c_str());
                return;
            }
            if (game.walkerCount != kBusyWalkers) {
                state.SkipWithError(("the busy street has " + std::to_string(game.walkerCount) + " walkers, not " +
                                     std::to_string(kBusyWalkers))
                                        .c_str());
                return;
            }
            if (game.streetStars < 1) {
                state.SkipWithError("no street star was drawn");
                return;
            }
            measured = true;
            state.counters["tour_status"] = status;
            state.counters["street_frames"] = game.frames;
            state.counters["walkers"] = game.walkerCount;
            // Walkers with a figure on the street, on average over the measured frames.
            state.counters["figured_walkers"] = double(game.figuredSum) / game.frames;
            state.counters["street_stars"] = game.streetStars;
            state.SetIterationTime(game.cpuSeconds / game.frames);
        });
        if (!measured) break;
    }
}

// The reported time is the processor time of one agency frame on the busy street.
BENCHMARK(BM_AgencyStreetFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
