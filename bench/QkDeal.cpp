// Arrow-sequence dealing on the demo tables: the step selection, the generator's table build (the
// Normal mode links its step tree) and the first deal together, bar 20 ms; then one deal made on
// the main thread during play, bar 50 us.
#include <benchmark/benchmark.h>

#include <memory>

#include "DemoArrowTables.h"
#include "modes/DomTable.h"
#include "modes/QkSeqGen.h"
#include "modes/QkStepSelection.h"
#include "system/LittleEndian.h"
#include "system/SongEntry.h"

namespace {

struct QkBenchTables {
    CDomTable steps;
    CArrowSongEntry song;

    QkBenchTables() {
        const std::string file = DemoStepInfoDom();
        steps.SetMinRowSize(StepRow::SIZE);
        steps.LoadImage(reinterpret_cast<const uint8_t*>(file.data()), file.size(), true);
        StoreLe32(&song.m_bytes[MusicRow::FIRST_BAR], DemoArrowSong::FIRST_BAR);
        StoreLe32(&song.m_bytes[MusicRow::LAST_BAR], DemoArrowSong::LAST_BAR);
    }
};

// args: sub-mode, generator kind
void BM_QkSelectBuildFirstDeal(benchmark::State& state) {
    const QkBenchTables tables;
    const auto subMode = static_cast<int32_t>(state.range(0));
    const auto kind = static_cast<int32_t>(state.range(1));
    uint32_t seed = 1;
    for (auto _ : state) {
        plat::CRandState rand;
        CQkStepSelection selection(&tables.steps, &tables.song, subMode, ++seed, rand);
        std::unique_ptr<CQkSeqGen> gen = CreateQkSeqGen(kind, seed, selection.GetSelectedSteps(), rand);
        gen->Prepare(seed);
        gen->SetLevel(6);
        const int32_t first = kind == CQkSeqGen::KIND_FREE ? CQkSeqGen::CODE_SPECIAL : CQkSeqGen::CODE_FIRST;
        benchmark::DoNotOptimize(gen->Generate(first, 6));
    }
}
BENCHMARK(BM_QkSelectBuildFirstDeal)
    ->Args({0, CQkSeqGen::KIND_TREE})
    ->Args({1, CQkSeqGen::KIND_FREE})
    ->Args({3, CQkSeqGen::KIND_SYNC8})
    ->Args({6, CQkSeqGen::KIND_CRAZY8})
    ->Args({8, CQkSeqGen::KIND_PET_HARD})
    ->Unit(benchmark::kMillisecond);

// One deal in play: the Normal mode's next steps with eight directions and marks on, the lists'
// next step, the finish sequences.
void BM_QkDealNext(benchmark::State& state) {
    const QkBenchTables tables;
    const auto kind = static_cast<int32_t>(state.range(0));
    plat::CRandState rand;
    CQkStepSelection selection(&tables.steps, &tables.song, kind == CQkSeqGen::KIND_TREE ? 0 : 3, 99, rand);
    std::unique_ptr<CQkSeqGen> gen = CreateQkSeqGen(kind, 99, selection.GetSelectedSteps(), rand);
    gen->Prepare(99);
    gen->SetDirState(CQkSeqGen::STATE_ON);
    gen->SetMarkState(CQkSeqGen::STATE_ON);
    int32_t round = 0;
    int32_t completed = 0;
    for (auto _ : state) {
        const int32_t level = 6 + round % 4;
        if (++round % 8 == 0) {
            gen->Generate(CQkSeqGen::CODE_FINISH, 9);
        } else {
            gen->Generate(completed, level);
        }
        const std::vector<QkSeqRecord>& offered = gen->GetCandidates();
        completed = offered.empty() || offered.front().id < 0 ? round % 40 : offered.front().id;
        benchmark::DoNotOptimize(offered.data());
    }
}
BENCHMARK(BM_QkDealNext)->Arg(CQkSeqGen::KIND_TREE)->Arg(CQkSeqGen::KIND_SYNC8)->Unit(benchmark::kMicrosecond);

}  // namespace
