// Song charts: the payload walk of the chart loaders (difficulty, lanes and key mode from the
// first byte), and the tutorial chart read from the game folder through its own check record.
#include <string>
#include <vector>

#include "ChartWriter.h"
#include "FuzzTarget.h"
#include "note/NewNote.h"

namespace {

void FuzzChartRun(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t choice = in.Byte();
    const std::string rest = in.Rest();
    NoteRoomView room;
    room.keyType = choice & 7;
    static const int32_t kFuzzChartOptions[4] = {0, 1, 16, 256};
    room.laneOption = kFuzzChartOptions[(choice >> 4) & 3];
    room.roomSeed = 77;
    CNewNote engine(room);
    engine.m_difficulty = (choice >> 3) % 3;
    if (choice & 0x80) {
        FuzzWriteFile("Music/fuzz.gn", rest);
        if (!engine.LoadNote("Music\\fuzz.xx")) return;
        int32_t lead = 0, span = 0;
        for (int32_t channel = 2; channel <= 8; ++channel) engine.LongNoteSpan(0, channel, 0, ChartEvent(2, 2), lead, span);
        return;
    }
    engine.m_laneOption = (choice & 0x40) ? 256 : 0;
    engine.ParseGn("Music\\fuzz.gn", std::vector<uint8_t>(rest.begin(), rest.end()));
}

FuzzSeeds FuzzChartSeeds() {
    ChartIn chart;
    for (int m = 0; m <= 3; ++m) {
        chart.packages[0].push_back({m, uint16_t(2 + m), {ChartEvent(1), 0, ChartEvent(2, 2), ChartEvent(2, 3)}});
        chart.packages[0].push_back({m, 12, {ChartEvent(3, 0, 0, 0, true)}});
    }
    chart.packages[0].push_back({1, 0, {ChartFloat(0.5f)}});
    chart.packages[0].push_back({2, 1, {ChartFloat(150.0f), 0}});
    const std::vector<uint8_t> payload = WriteChartPayload(chart);
    const std::vector<uint8_t> tutorial = WriteTutorialChart(payload, 0x1234u, 0x5678u);
    return {std::string(1, '\0') + std::string(payload.begin(), payload.end()),
            std::string(1, char(0x46)) + std::string(payload.begin(), payload.end()),
            std::string(1, char(0x80)) + std::string(tutorial.begin(), tutorial.end()),
            std::string(1, char(0x93)) + std::string(tutorial.begin(), tutorial.end()),
            // The reversed-keys mode builds its tick map from the chart.
            std::string(1, char(0x82)) + std::string(tutorial.begin(), tutorial.end()),
            // The per-measure shuffle, and the move-up trim with its numbering by the step lane.
            std::string(1, char(0xB0)) + std::string(tutorial.begin(), tutorial.end()),
            std::string(1, char(0xB3)) + std::string(tutorial.begin(), tutorial.end())};
}

LUMEN_FUZZ_TARGET(FuzzChartRun, FuzzChartSeeds);

}  // namespace
