#include "DemoSegmentScores.h"

#include <bit>

namespace {

constexpr size_t kDemoReportHead = 28;
constexpr int32_t kDemoLifeFloor = -150;

}  // namespace

std::optional<DemoSegmentReport> DemoReadSegmentReport(plat::CMsg& msg, const DemoReportShape& shape,
                                                       uint32_t segmentCount, std::string& problem) {
    using Form = DemoSegmentReport::Form;
    DemoSegmentReport r;
    const size_t size = msg.GetRemaining();
    if (size < kDemoReportHead) {
        problem = "a report of " + std::to_string(size) + " bytes";
        return std::nullopt;
    }
    uint32_t value = 0;
    msg >> r.first >> value;
    for (uint16_t& count : r.counts) msg >> count;
    msg >> r.combo >> r.life >> r.score;
    const bool knockOut = r.life == kDemoLifeFloor && r.first == segmentCount && value == 0;
    if (shape.keyType == 3) {
        // A checkpoint ends in its grade; a knock-out in one more zero word.
        if (size == kDemoReportHead + 4 && knockOut) {
            uint32_t zero = 1;
            msg >> zero;
            if (zero != 0) problem = "a knock-out report whose last word is not 0";
            r.form = Form::KnockOut;
        } else if (size == kDemoReportHead + 1) {
            msg >> r.grade;
            r.form = Form::Checkpoint;
            r.passed = value;
            if (value > 1) problem = "a passed flag of " + std::to_string(value);
            if (r.grade > 5) problem = "a checkpoint grade of " + std::to_string(r.grade);
        } else {
            problem = "a key type 3 report of " + std::to_string(size) + " bytes";
        }
    } else if (shape.subMode == 1 && size > kDemoReportHead) {
        uint32_t n = 0;
        msg >> n;
        const size_t bytes = (static_cast<size_t>(n) + 3) / 4;
        if (msg.GetRemaining() != bytes) {
            problem = "a trail of " + std::to_string(n) + " entries in " + std::to_string(msg.GetRemaining()) + " bytes";
        } else {
            std::vector<uint8_t> packed(bytes);
            msg.ReadData(packed.data(), bytes);
            for (uint32_t i = 0; i < n; ++i) r.trail.push_back(static_cast<uint8_t>(packed[i / 4] >> (2 * (i % 4)) & 3));
            const uint32_t used = n % 4 ? n % 4 : 4;
            if (bytes && (packed.back() >> (2 * used)) != 0) problem = "stray bits after the trail";
            r.form = Form::Energy;
            r.value = std::bit_cast<float>(value);
        }
    } else if (size == kDemoReportHead) {
        r.form = knockOut ? Form::KnockOut : Form::Segment;
        r.value = std::bit_cast<float>(value);
    } else {
        problem = "a report of " + std::to_string(size) + " bytes";
    }
    if (problem.empty() && r.form != Form::Checkpoint) {
        if (!(r.value >= 0 && r.value < 3600)) problem = "a dance time out of range";
        else if (r.first > segmentCount) problem = "segment " + std::to_string(r.first) + " past the routine";
        else if (r.first == segmentCount && r.value != 0) problem = "time earned past the routine";
        else if (r.life < kDemoLifeFloor) problem = "a life below the floor";
        else if (r.combo < 0 || r.score < 0) problem = "a negative combo or score";
    }
    if (problem.empty() && msg.IsBad()) problem = "a damaged report";
    if (!problem.empty()) return std::nullopt;
    return r;
}

std::array<uint16_t, 4> CDemoSegmentScores::GuestCounts(uint8_t seat, uint32_t segment) {
    const uint16_t s = static_cast<uint16_t>(seat % 4);
    return {static_cast<uint16_t>(6 - s + segment % 3), static_cast<uint16_t>(1 + s), static_cast<uint16_t>(s / 2),
            static_cast<uint16_t>(segment % 5 == 4 ? 1 : 0)};
}

int32_t CDemoSegmentScores::Points(const std::array<uint16_t, 4>& counts) {
    return counts[0] * 100 + counts[1] * 70 + counts[2] * 30;
}

std::vector<plat::CMsg> CDemoSegmentScores::Answer(uint16_t reportId, const DemoSegmentReport& report, uint8_t ownSeat,
                                                   const std::vector<uint8_t>& guestSeats, const DemoReportShape& shape) {
    const uint16_t id = reportId == 4106 ? 4107 : 4015;
    std::vector<plat::CMsg> out;
    auto result = [&](uint8_t seat, const std::array<uint16_t, 4>& counts, int32_t life, int32_t combo, uint8_t grade) {
        if (seat >= m_scores.size()) return;
        m_scores[seat] += Points(counts);
        plat::CMsg msg(id);
        msg << seat << report.first << std::bit_cast<uint32_t>(report.value) << m_scores[seat] << life;
        for (uint16_t count : counts) msg << count;
        if (shape.keyType == 3) msg << grade;
        else if (shape.roomVariant == 4) msg << combo;
        else if (shape.subMode == 1) msg << int32_t{0};
        out.push_back(std::move(msg));
    };
    result(ownSeat, report.counts, report.life, report.combo, report.grade);
    for (uint8_t seat : guestSeats) {
        if (seat == ownSeat) continue;
        const std::array<uint16_t, 4> counts = GuestCounts(seat, report.first);
        result(seat, counts, 1000 - 40 * seat, counts[0] + counts[1], 4);
    }
    return out;
}
