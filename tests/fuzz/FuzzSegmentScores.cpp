// Messages 4015 and 4107, the segment results of the dance play, in each of their shapes; and the
// segment reports (4014, 4106) as the demo server reads them. The first byte picks the shape.
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "DemoSegmentScores.h"
#include "FuzzMessages.h"
#include "platform/net/Msg.h"
#include "state/play/GameplayScore.h"

namespace {

// Feeds the bytes after the first to two readers, the client's for segment results and the demo
// server's for segment reports, and traps when an outcome breaks its contract. Bits 0 to 2 of the
// first byte choose the shape, which both readers share; higher bits are ignored, so 8 gives the
// same shape as 0. An accepted result must use up the payload and hold a finite, non-negative
// time. An accepted report must leave no problem text and a trail of at most four entries per
// input byte, while a refused one must name its problem.
void FuzzSegmentScoresRun(const uint8_t* data, size_t size) {
    if (size < 1) return;
    const uint8_t pick = data[0];
    const GameplayResultShape result{static_cast<uint8_t>(pick & 4 ? 4 : 0), static_cast<uint8_t>(pick & 1),
                                     static_cast<uint8_t>(pick & 2 ? 3 : 0)};
    plat::CMsg msg(4015);
    msg.WriteData(data + 1, size - 1);
    GameplaySegmentResult r;
    if (GameplayReadSegmentResult(msg, result, r) &&
        (msg.GetRemaining() != 0 || !std::isfinite(r.seconds) || r.seconds < 0))
        __builtin_trap();
    const DemoReportShape report{result.subMode, result.keyType, result.roomKind};
    plat::CMsg again(4014);
    again.WriteData(data + 1, size - 1);
    std::string problem;
    const auto read = DemoReadSegmentReport(again, report, 15, problem);
    if (read && (!problem.empty() || read->trail.size() > size * 4)) __builtin_trap();
    if (!read && problem.empty()) __builtin_trap();
}

FuzzSeeds FuzzSegmentScoresSeeds() {
    FuzzSeeds seeds;
    // The last seed carries a NaN time, which the reader refuses.
    for (const auto& [pick, seconds] : {std::pair{uint8_t{0}, 1.5f}, std::pair{uint8_t{1}, 1.5f},
                                        std::pair{uint8_t{2}, 1.5f}, std::pair{uint8_t{4}, 1.5f},
                                        std::pair{uint8_t{0}, std::numeric_limits<float>::quiet_NaN()}}) {
        plat::CMsg result;
        // The time travels as its raw float bits, so the NaN arrives unchanged. The common part
        // takes 25 bytes with the four counts; shape 2 adds one byte and shapes 1 and 4 add four.
        result << uint8_t{1} << uint32_t{3} << std::bit_cast<uint32_t>(seconds) << int32_t{900} << int32_t{-20};
        for (uint16_t n : {uint16_t{5}, uint16_t{1}, uint16_t{0}, uint16_t{2}}) result << n;
        if (pick == 2) result << uint8_t{4};
        if (pick == 1 || pick == 4) result << int32_t{12};
        seeds.push_back(std::string(1, char(pick)) +
                        FuzzPayload(result));
    }
    GameplayReport energy;
    energy.form = GameplayReportForm::Energy;
    energy.trail = {3, 2, 1, 0, 2};
    // A report among the result seeds still gets to its reader, because the run hands the same
    // bytes to both.
    const plat::CMsg report = GameplayEncodeReport(energy, 4014);
    seeds.push_back(std::string(1, '\1') + FuzzPayload(report));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzSegmentScoresRun, FuzzSegmentScoresSeeds);

}  // namespace
