// The 3D note lane's read of a chart payload: difficulty, set and lane limit from the first byte.
#include <string>
#include <vector>

#include "ChartWriter.h"
#include "FuzzTarget.h"
#include "note/NoteLaneChart.h"

namespace {

// Reads a chart payload under settings unpacked from the first byte, then checks the result's
// invariants and traps when one is broken. A refused payload is an accepted outcome, provided
// nothing was left half filled in the chart.
void FuzzNoteLaneRun(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t choice = in.Byte();
    const std::string rest = in.Rest();
    NoteLaneParams params;
    params.difficulty = choice % 3;
    params.sSet = (choice & 0x80) != 0;
    // The limit runs from 2 to 9. The first seed's 0x0C gives 2 + 3 = 5, with difficulty 12 % 3 =
    // 0.
    params.laneChannelLimit = uint8_t(2 + (choice >> 2) % 8);
    params.speed = 1.5f;
    params.noteScale = 1.1f;
    NoteLaneChart chart;
    if (ReadNoteLaneChart(reinterpret_cast<const uint8_t*>(rest.data()), rest.size(), params, chart) !=
        NoteLaneRead::Ok) {
        // A failed read must leave both lists empty, so a caller never sees part of a chart.
        if (!chart.items.empty() || !chart.holds.empty()) __builtin_trap();
        return;
    }
    for (const NoteLaneItem& item : chart.items) {
        // Lanes run from 0 to 6 and ticks from 0 to 191.
        if (item.lane > 6 || item.tick < 0 || item.tick >= 192) __builtin_trap();
        // A long body must link to an item with a smaller id, never to itself or a later one.
        if (item.kind == NoteLaneItem::LongBody && item.link >= item.id) __builtin_trap();
    }
}

FuzzSeeds FuzzNoteLaneSeeds() {
    ChartIn chart;
    for (int m = 0; m <= 3; ++m) {
        chart.packages[0].push_back({m, uint16_t(2 + m), {ChartEvent(1), 0, ChartEvent(2, 2), ChartEvent(2, 3)}});
        chart.packages[0].push_back({m, 6, {ChartEvent(3)}});
    }
    chart.packages[0].push_back({1, 1, {ChartFloat(140.0f)}});
    const std::vector<uint8_t> payload = WriteChartPayload(chart);
    const std::string bytes(payload.begin(), payload.end());
    // The last seed is cut to 310 bytes of the chart to start from a shortened payload.
    return {std::string(1, '\x0C') + bytes, std::string(1, '\x80') + bytes, std::string(1, '\x01') + bytes.substr(0, 310)};
}

LUMEN_FUZZ_TARGET(FuzzNoteLaneRun, FuzzNoteLaneSeeds);

}  // namespace
