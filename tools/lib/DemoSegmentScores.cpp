/*
 * Parses a dancer's binary segment reports, checks them against the song's progress and keeps the
 * scores, inventing results for the guest seats. Begin resets everything for a song; then each
 * message goes through DemoReadSegmentReport, Accept and Answer in that order, and ResultRows sums
 * up at the end. Accept gathers the reporting player's judgement counts, while Answer adds up
 * points and best combos, so the final rows are complete only if both ran for each report.
 * NextRound restarts the order checks without losing totals.
 */
#include "DemoSegmentScores.h"

#include <algorithm>
#include <bit>

namespace {

// Bytes common to all forms: segment 4, value 4, four 16-bit counts 8, then combo, life and score
// at 4 each, which makes 28.
constexpr size_t kDemoReportHead = 28;
constexpr int32_t kDemoLifeFloor = -150;
// The routine's last two segments both report the segment count.
constexpr uint32_t kDemoEndReports = 2;

}  // namespace

// The form follows from the shape and the byte length, so the size is taken before anything is
// read. Returns nothing and fills problem on failure; problem must come in empty, since leftover
// text would reject a good report.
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
    // Life exactly at the floor isn't enough: a knock-out also names the segment just past the
    // routine and carries a zero value.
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
            // Here the shared value word is an integer flag; the other forms carry a float's bits
            // in it.
            r.passed = value;
            if (value > 1) problem = "a passed flag of " + std::to_string(value);
            if (r.grade > 5) problem = "a checkpoint grade of " + std::to_string(r.grade);
        } else {
            problem = "a key type 3 report of " + std::to_string(size) + " bytes";
        }
    } else if (shape.subMode == 1 && size > kDemoReportHead) {
        uint32_t n = 0;
        msg >> n;
        // Four 2-bit entries fit a byte, rounded up: 5 entries take 2 bytes. Widening first keeps
        // the +3 from wrapping for a huge n, and the comparison below ties n to the bytes present
        // before any buffer is allocated.
        const size_t bytes = (static_cast<size_t>(n) + 3) / 4;
        if (msg.GetRemaining() != bytes) {
            problem = "a trail of " + std::to_string(n) + " entries in " + std::to_string(msg.GetRemaining()) + " bytes";
        } else {
            std::vector<uint8_t> packed(bytes);
            msg.ReadData(packed.data(), bytes);
            // The lowest bits come first: entry 5 is bits 2 and 3 of byte 1.
            for (uint32_t i = 0; i < n; ++i) r.trail.push_back(static_cast<uint8_t>(packed[i / 4] >> (2 * (i % 4)) & 3));
            // Entries used in the last byte, where a remainder of 0 means a full one. With n = 5
            // one entry is used, so the upper six bits must be 0.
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
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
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

// Fixed arithmetic instead of chance, so a seat and segment always give the same counts. Seat 2 in
// segment 4 gets 5, 3, 1 and 1. The modulo keeps the first count at 3 or more.
std::array<uint16_t, 4> CDemoSegmentScores::GuestCounts(uint8_t seat, uint32_t segment) {
    const uint16_t s = static_cast<uint16_t>(seat % 4);
    return {static_cast<uint16_t>(6 - s + segment % 3), static_cast<uint16_t>(1 + s), static_cast<uint16_t>(s / 2),
            static_cast<uint16_t>(segment % 5 == 4 ? 1 : 0)};
}

// The fourth count, the misses, earns nothing: 5, 3, 1, 1 gives 500 + 210 + 30 = 740.
int32_t CDemoSegmentScores::Points(const std::array<uint16_t, 4>& counts) {
    return counts[0] * 100 + counts[1] * 70 + counts[2] * 30;
}

void CDemoSegmentScores::Begin(uint32_t judgements, std::optional<uint32_t> startMs, uint32_t segmentMs) {
    *this = CDemoSegmentScores();
    m_judgements = judgements;
    m_startMs = startMs;
    m_segmentMs = segmentMs;
}

// All checks come before the first change of state, so a refused report leaves the totals and the
// order tracking as they were. Checkpoints skip the order and time checks but still count towards
// the judgement limit.
bool CDemoSegmentScores::Accept(const DemoSegmentReport& report, uint32_t segmentCount, uint32_t nowMs,
                                std::string& problem) {
    using Form = DemoSegmentReport::Form;
    if (report.form != Form::Checkpoint) {
        if (report.first < segmentCount) {
            // Segments must rise but may leave gaps, and none may follow an end report. The signed
            // comparison lets the -1 set by NextRound sit below segment 0.
            if (int64_t(report.first) <= m_lastSegment || m_endReports > 0) {
                problem = "segment " + std::to_string(report.first) + " reported out of order";
                return false;
            }
            // Segment n is reported when it ends, so not before the song reached its start.
            if (m_startMs && int32_t(nowMs - (*m_startMs + report.first * m_segmentMs)) < 0) {
                problem = "segment " + std::to_string(report.first) + " reported before it was danced";
                return false;
            }
        } else if (m_endReports >= kDemoEndReports) {
            problem = "more end reports than the routine has segments";
            return false;
        }
    }
    uint64_t judged = m_roundJudged;
    for (uint16_t count : report.counts) judged += count;
    // A judgement total of 0 turns this limit off. The sum covers the current round only.
    if (m_judgements && judged > m_judgements) {
        problem = std::to_string(judged) + " judgements counted, the chart has " + std::to_string(m_judgements);
        return false;
    }
    if (report.form != Form::Checkpoint) {
        if (report.first < segmentCount) m_lastSegment = report.first;
        else ++m_endReports;
    }
    for (size_t i = 0; i < 4; ++i) m_received[i] += report.counts[i];
    m_roundJudged = judged;
    ++m_accepted;
    return true;
}

// Lets segment numbers start again from 0 and gives the round a full judgement allowance; scores,
// combos and received counts carry on.
void CDemoSegmentScores::NextRound() {
    m_roundJudged = 0;
    m_lastSegment = -1;
    m_endReports = 0;
}

std::vector<SongResultBlock> CDemoSegmentScores::ResultRows(uint8_t ownSeat, const std::vector<uint8_t>& guestSeats) const {
    std::vector<uint8_t> seats{ownSeat};
    for (uint8_t seat : guestSeats)
        if (seat != ownSeat && seat < m_scores.size()) seats.push_back(seat);
    std::vector<SongResultBlock> rows;
    for (uint8_t seat : seats) {
        SongResultBlock b;
        b.seat = seat;
        // The player's own counts come from accepted reports, the guests' from what Answer
        // invented for them.
        const std::array<uint32_t, 4>& t = seat == ownSeat ? m_received : m_totals[seat];
        b.perfect = t[0];
        b.cool = t[1];
        b.bad = t[2];
        b.miss = t[3];
        b.bestCombo = static_cast<uint32_t>(std::max(0, m_bestCombo[seat]));
        b.score = m_scores[seat];
        // A negative score is raised to 0 before the unsigned division. A score of 9000 gives 90
        // experience and 3 coins.
        b.experience = static_cast<uint32_t>(std::max(0, m_scores[seat])) / 100u;
        b.coins = b.experience / 30u;
        rows.push_back(b);
    }
    // Places by score; equal scores share the better place.
    for (SongResultBlock& row : rows) {
        // One plus the number of strictly higher scores: 900, 700, 700, 500 rank 1, 2, 2, 4.
        uint8_t better = 0;
        for (const SongResultBlock& other : rows) better += other.score > row.score ? 1 : 0;
        row.rank = static_cast<uint8_t>(better + 1);
    }
    return rows;
}

std::vector<plat::CMsg> CDemoSegmentScores::Answer(uint16_t reportId, const DemoSegmentReport& report, uint8_t ownSeat,
                                                   const std::vector<uint8_t>& guestSeats, const DemoReportShape& shape) {
    const uint16_t id = reportId == 4106 ? 4107 : 4015;
    std::vector<plat::CMsg> out;
    auto result = [&](uint8_t seat, const std::array<uint16_t, 4>& counts, int32_t life, int32_t combo, uint8_t grade) {
        if (seat >= m_scores.size()) return;
        // Points are worked out from the counts; the score the report claims is not used. The
        // message then carries the running total, not this segment's gain.
        m_scores[seat] += Points(counts);
        for (size_t i = 0; i < 4; ++i) m_totals[seat][i] += counts[i];
        m_bestCombo[seat] = std::max(m_bestCombo[seat], combo);
        plat::CMsg msg(id);
        msg << seat << report.first << std::bit_cast<uint32_t>(report.value) << m_scores[seat] << life;
        for (uint16_t count : counts) msg << count;
        // At most one trailing field is written, and the key type wins over the room kind, which
        // wins over the sub mode.
        if (shape.keyType == 3) msg << grade;
        else if (shape.roomKind == 4) msg << combo;
        else if (shape.subMode == 1) msg << int32_t{0};
        out.push_back(std::move(msg));
    };
    // The player's own result goes first, then the guests' in list order, all with the segment and
    // value of this report.
    result(ownSeat, report.counts, report.life, report.combo, report.grade);
    for (uint8_t seat : guestSeats) {
        if (seat == ownSeat) continue;
        const std::array<uint16_t, 4> counts = GuestCounts(seat, report.first);
        result(seat, counts, 1000 - 40 * seat, counts[0] + counts[1], 4);
    }
    return out;
}
