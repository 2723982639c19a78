// Reading a replay file and rebuilding its record: a five-song game of six players with 20,000
// events (the bar is 10 ms).
#include "ReplaySample.h"
#include "replay/ReplayReader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Times both directions of the replay format: bytes parsed and rebuilt into a record, and a record
// turned into file bytes. The sample bytes are made on the first call and shared afterwards; the
// read benchmark asks for them before its loop, so making them is not timed.
const std::string& LargeReplay() {
    static const std::string bytes = [] {
        ReplaySampleOptions o;
        o.songs = 5;
        o.players = 6;
        o.events = 20000;
        o.stepsPerSong = 60;
        return MakeSampleReplayBytes(o);
    }();
    return bytes;
}

void BM_ReadAndRebuildReplay(benchmark::State& state) {
    const std::string& bytes = LargeReplay();
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    for (auto _ : state) {
        // A fresh file structure and record each time, so no pass builds on the last one's
        // contents.
        ReplayFileData d;
        if (ReadReplayBytes(data, bytes.size(), "100302090503.rec", ReplayRules::Dance, d) != ReplayReadResult::Read)
            state.SkipWithError(d.failure.c_str());
        CReplayRecord record;
        RebuildDanceRecord(d, record);
        benchmark::DoNotOptimize(record.Events().data());
    }
    state.counters["events"] = static_cast<double>(20000);
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadAndRebuildReplay)->Unit(benchmark::kMillisecond);

void BM_WriteReplay(benchmark::State& state) {
    ReplaySampleOptions o;
    o.songs = 5;
    o.players = 6;
    // Keep these options equal to LargeReplay's, or the read and write times no longer describe
    // the same game.
    o.events = 20000;
    o.stepsPerSong = 60;
    auto record = MakeSampleReplay(o);
    for (auto _ : state) benchmark::DoNotOptimize(record->MakeFileBytes());
}
BENCHMARK(BM_WriteReplay)->Unit(benchmark::kMillisecond);

}  // namespace
