// Checking and loading a chart container: 100 measures on seven lanes with sixteen places each
// and two background channels (the bar is 2 ms).
#include <benchmark/benchmark.h>

#include "ChartWriter.h"
#include "GameFolder.h"
#include "note/NewNote.h"

namespace {

void BM_CheckAndLoadChart(benchmark::State& state) {
    GameFolder folder;
    ChartIn chart;
    for (int m = 0; m < 100; ++m) {
        for (uint16_t ch = 2; ch <= 8; ++ch) {
            std::vector<uint32_t> events(16, 0);
            // Every third place holds an event, and the start shifts with lane and measure: lane 2
            // of measure 0 fills places 2, 5, 8, 11 and 14, lane 3 starts at 0 and fills six.
            for (size_t k = (ch + m) % 3; k < events.size(); k += 3) events[k] = ChartEvent(uint32_t(ch));
            chart.packages[0].push_back({m, ch, events});
        }
        chart.packages[0].push_back({m, 9, std::vector<uint32_t>(8, ChartEvent(20))});
        chart.packages[0].push_back({m, 10, std::vector<uint32_t>(4, ChartEvent(21, 0, 0, 0, true))});
    }
    const NoteContainerOut file = WriteNoteContainer(WriteChartPayload(chart), 0xC0FFEEu, 0xFACADEu);
    folder.WriteFile("Music/bench.gn", std::string(file.file.begin(), file.file.end()));
    NoteRoomView room;
    CNewNote engine(room);
    for (auto _ : state) {
        // The separator and extension differ from the file written above, so the load depends on
        // the engine mapping this name to it.
        if (!engine.LoadNote("Music\\bench.xx", &file.info)) state.SkipWithError("chart refused");
        // Measure 99 and channel 8 are the last measure and last lane written.
        benchmark::DoNotOptimize(engine.Package(99, 8));
    }
}
BENCHMARK(BM_CheckAndLoadChart)->Unit(benchmark::kMicrosecond);

}  // namespace
