// The reversed-keys mode: a number of notes, drawn when the chart loads, must be played on the
// mirrored key (lane 0 with lane 3, 1 with 2). The tick map records which channels have notes and
// long notes held at every tick; only notes alone or in simple pairs are candidates.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "GlobalRandom.h"
#include "note/NewNote.h"

namespace {

// Kept at index channel + 8 of a tick record, behind the lane slots at channel + 1, so channels 2
// to 8 use indices 10 to 16.
constexpr int32_t kReverseMark = 16;
// Put in a lane slot in place of a note index. Indices must stay below 800, which also sizes
// m_noteCells, so long-note starts and ends fail the candidate tests.
constexpr int32_t kReverseLongStart = 800;
constexpr int32_t kReverseLongEnd = 900;

struct ReverseCandidate {
    int32_t note;
    NoteCell cell;
};

}  // namespace

// Has to run before MarkReversedNotes: it rebuilds the tick records and cells that marking uses
// and drops earlier marks.
void CNewNote::PrepareReversedKeys() {
    m_tickInfo.clear();
    m_noteCells.assign(size_t(kReverseLongStart), NoteCell{});
    m_reversePicks.clear();
    m_reverseMarked = 0;
    m_reverseCount = m_difficulty == 1 ? 40 : m_difficulty == 2 ? 60 : 20;
    if (m_lastMeasure < 0) {
        m_reverseCount = 0;
        return;
    }
    // Product of the channel numbers of the lanes held by long notes; 1 means none. Each record
    // starts from the value before its own tick's events.
    int32_t held = 1;
    const int32_t end = (m_lastMeasure + 1) * CHART_TICKS_PER_MEASURE;
    for (int32_t t = 0; t < end; ++t) {
        const int32_t m = t / CHART_TICKS_PER_MEASURE, tick = t % CHART_TICKS_PER_MEASURE;
        NoteTickRecord record;
        record.v[2] = held;
        for (int32_t ch = 2; ch <= int32_t(m_laneLimit) && ch <= 8; ++ch) {
            const NotePackage* p = Package(m, ch);
            if (!p || p->count == 0 || tick % p->Spacing() != 0) continue;
            const size_t place = size_t(tick / p->Spacing());
            const uint32_t e = p->events[place];
            if (e == 0) continue;
            record.v[0] = m;
            record.v[1] = tick;
            record.v[2] *= ch;
            const uint32_t kind = NoteEventKind(e);
            if (kind == 2) {
                // A start on a lane already held (a damaged chart) does not grow the product.
                if (held % ch != 0) held *= ch;
                record.v[size_t(ch + 1)] = kReverseLongStart;
            } else if (kind == 3) {
                // Undoes the multiplication above, since held already contains this lane: with
                // only channel 3 held, 3 * 3 / 3 leaves 3. The lane leaves held for later ticks
                // only.
                record.v[2] /= ch;
                if (held % ch == 0) held /= ch;
                record.v[size_t(ch + 1)] = kReverseLongEnd;
            } else {
                record.v[size_t(ch + 1)] = p->Value(NoteValue::NoteIndex, place);
            }
            m_tickInfo[t] = record;
        }
    }
    std::vector<ReverseCandidate> candidates;
    auto add = [&](int32_t note, const NoteTickRecord& r, int32_t ch) {
        if (note < 0 || note >= kReverseLongStart) return;
        const NoteCell cell{r.v[0], r.v[1], ch};
        m_noteCells[size_t(note)] = cell;
        candidates.push_back({note, cell});
    };
    for (const auto& [tick, r] : m_tickInfo) {
        const int32_t product = r.v[2];
        // With channels 2 to 5, 10 is 2 with 5 and 12 is 3 with 4, mirrored pairs that a swap
        // would leave unchanged; 120 is all four lanes.
        if (product == 10 || product == 12 || product == 120) continue;
        if (product <= 20) {
            for (int32_t ch = 2; ch <= int32_t(m_laneLimit) && ch <= 8; ++ch) {
                const int32_t v = r.v[size_t(ch + 1)];
                if (v >= 1 && v < kReverseLongStart) add(v, r, ch);
            }
        } else {
            // Three of the four lanes contain one mirrored pair, and dividing it out gives the
            // third lane: 24 / 12 = 2, 60 / 12 = 5, 30 / 10 = 3, 40 / 10 = 4.
            const int32_t ch = product % 12 == 0 ? product / 12 : product / 10;
            if (ch >= 2 && ch <= 8 && r.v[size_t(ch + 1)] < kReverseLongStart) add(r.v[size_t(ch + 1)], r, ch);
        }
    }
    size_t remaining = candidates.size();
    while (int32_t(m_reversePicks.size()) < m_reverseCount && remaining > 0) {
        const size_t i = GlobalRandom() % remaining;
        m_reversePicks.push_back(uint16_t(candidates[i].note));
        // The drawn entry moves behind the shrinking range, so it cannot be drawn again: with 5
        // left and i = 1, entries 1 and 4 swap and 4 remain.
        std::swap(candidates[i], candidates[remaining - 1]);
        --remaining;
    }
    m_reverseCount = int32_t(m_reversePicks.size());
}

void CNewNote::MarkReversedNotes() {
    if (!m_reverseArmed || m_reverseMarked) return;
    for (int32_t i = 0; i < m_reverseCount && size_t(i) < m_reversePicks.size(); ++i) {
        const uint16_t note = m_reversePicks[size_t(i)];
        if (note >= m_noteCells.size()) continue;
        const NoteCell& cell = m_noteCells[note];
        if (cell.channel < 2 || cell.channel > 8) continue;
        m_tickInfo[cell.measure * CHART_TICKS_PER_MEASURE + cell.tick].v[size_t(cell.channel + 8)] = kReverseMark;
    }
    m_reverseMarked = 1;
}

bool CNewNote::IsReversed(int32_t tick, int32_t channel) const {
    if (channel < 2 || channel > 8) return false;
    const auto it = m_tickInfo.find(tick);
    return it != m_tickInfo.end() && it->second.v[size_t(channel + 8)] == kReverseMark;
}

CNewNote::ReverseBlock CNewNote::ReverseExchangeBlock() const {
    ReverseBlock block;
    // Unused places keep the end mark; a completely filled block has none, and the reader then
    // stops at its size.
    block.fill(REVERSE_BLOCK_END);
    const size_t n = std::min({m_reversePicks.size(), size_t(std::max(m_reverseCount, 0)), block.size()});
    std::copy_n(m_reversePicks.begin(), n, block.begin());
    return block;
}

bool CNewNote::TakeReverseExchangeBlock(const ReverseBlock& block) {
    // Marks already set in the tick records are not withdrawn here, so new picks are refused once
    // marking is done.
    if (m_reverseMarked) return false;
    m_reversePicks.clear();
    for (uint16_t note : block) {
        if (note == REVERSE_BLOCK_END) break;
        if (note < kReverseLongStart) m_reversePicks.push_back(note);
    }
    m_reverseCount = int32_t(m_reversePicks.size());
    return true;
}
