/*
 * Keeps one entry per step id and files pointers to the entries by direction count and length,
 * then links steps to others one key longer. Links stay within one direction kind, and each is
 * recorded on both sides. Linking and the later random picks share one seeded generator, so the
 * order of calls affects every result after it. The rows point into the entry map, so entries must
 * not be removed while the table is in use.
 */
#include "modes/QkStepTable.h"

#include <algorithm>
#include <cstring>

#include "system/LittleEndian.h"

namespace {

// Links t -> s (t a predecessor of s) while both lists have room.
bool QkStepLink(QkStepEntry& t, QkStepEntry& s) {
    // Both limits are tested before either list is written, so a link is never recorded on one
    // side only.
    if (t.successorCount >= QkStepEntry::MAX_LINKS || s.predecessorCount >= QkStepEntry::MAX_LINKS) return false;
    t.successors[t.successorCount++] = s.GetId();
    s.predecessors[s.predecessorCount++] = t.GetId();
    return true;
}

}  // namespace

int32_t QkStepEntry::GetId() const { return static_cast<int32_t>(LoadLe32(&row[StepRow::ID])); }
int32_t QkStepEntry::GetLength() const { return static_cast<int32_t>(LoadLe32(&row[StepRow::LENGTH])); }
bool QkStepEntry::IsFourDirection() const { return LoadLe32(&row[StepRow::DIRECTIONS]) == 4; }

bool QkStepEntry::HasSuccessor(int32_t id) const {
    return std::find(successors, successors + successorCount, id) != successors + successorCount;
}

CQkStepTable::CQkStepTable(const QkSelectedSteps& steps, uint32_t seed) {
    m_rng.Reset();
    m_rng.Seed(seed);
    m_nSeed = seed;
    m_nCount = static_cast<int32_t>(steps.size());
    for (const uint8_t* source : steps) {
        QkStepEntry entry;
        // Copies a full StepRow::SIZE bytes, so each selected pointer must lead to a complete row.
        std::memcpy(entry.row.data(), source, StepRow::SIZE);
        std::fill(std::begin(entry.predecessors), std::end(entry.predecessors), -1);
        std::fill(std::begin(entry.successors), std::end(entry.successors), -1);
        // A step selected twice keeps its first entry and is filed again.
        QkStepEntry& kept = m_entries.try_emplace(entry.GetId(), entry).first->second;
        const int32_t length = kept.GetLength();
        // A step with an unfiled length can still be found by id through FindStep, but no row
        // offers it.
        if (length < 0 || length >= ROW_COUNT) continue;
        (kept.IsFourDirection() ? m_fourRows : m_eightRows)[length].push_back(&kept);
    }
}

CQkStepTable::~CQkStepTable() {
    for (auto& row : m_fourRows) row.clear();
    for (auto& row : m_eightRows) row.clear();
    m_nCount = 0;
}

// BOTH has no single row set and gives null, so callers that support it must handle it before
// asking here.
const CQkStepTable::Rows* CQkStepTable::RowsOf(int32_t kind) const {
    if (kind == FOUR) return &m_fourRows;
    if (kind == EIGHT) return &m_eightRows;
    return nullptr;
}

int32_t CQkStepTable::RowSize(int32_t kind, int32_t length) const {
    if (length < 1 || length >= ROW_COUNT) return 0;
    if (kind == BOTH) return static_cast<int32_t>(m_fourRows[length].size() + m_eightRows[length].size());
    const Rows* rows = RowsOf(kind);
    return rows != nullptr ? static_cast<int32_t>((*rows)[length].size()) : 0;
}

QkStepEntry* CQkStepTable::StepAt(int32_t kind, int32_t length, int32_t index) const {
    const Rows* rows = RowsOf(kind);
    if (rows == nullptr || length < 1 || length >= ROW_COUNT || index < 0) return nullptr;
    const auto& row = (*rows)[length];
    return static_cast<size_t>(index) < row.size() ? row[index] : nullptr;
}

// Makes at most n draws with replacement, so it can miss an unused step: with one unused among
// four, all four probes miss about one time in three. The caller must treat -1 as "none met", not
// "none left". The chosen step is not marked as used here.
int32_t CQkStepTable::PickUnused(int32_t kind, int32_t length) {
    const int32_t n = RowSize(kind, length);
    for (int32_t probe = 0; probe < n; ++probe) {
        const int32_t p = m_rng.NextInRange(0, n - 1);
        // BOTH counts the four-direction row first, then the eight-direction row.
        const int32_t four = RowSize(FOUR, length);
        // With three four-direction and two eight-direction steps, p = 3 becomes index 0 of the
        // eight-direction row.
        const QkStepEntry* step = kind == BOTH ? (p < four ? StepAt(FOUR, length, p) : StepAt(EIGHT, length, p - four))
                                               : StepAt(kind, length, p);
        if (step != nullptr && step->used == 0) return step->GetId();
    }
    return -1;
}

bool CQkStepTable::ResetUsed(int32_t kind) {
    if (kind != FOUR && kind != EIGHT && kind != BOTH) return false;
    for (const Rows* rows : {&m_fourRows, &m_eightRows}) {
        if (kind != BOTH && rows != RowsOf(kind)) continue;
        for (const auto& row : *rows)
            for (QkStepEntry* step : row) step->used = 0;
    }
    return true;
}

// Links add to what the entries already hold and nothing clears them, so a kind should be linked
// just once.
bool CQkStepTable::LinkSteps(int32_t kind) {
    if (kind == BOTH) {
        LinkRows(m_fourRows);
        LinkRows(m_eightRows);
        return true;
    }
    const Rows* rows = RowsOf(kind);
    if (rows == nullptr) return false;
    LinkRows(*rows);
    return true;
}

QkStepEntry* CQkStepTable::FindStep(int32_t id) const {
    const auto it = m_entries.find(id);
    return it != m_entries.end() ? const_cast<QkStepEntry*>(&it->second) : nullptr;
}

void CQkStepTable::LinkRows(const Rows& rows) {
    // Predecessors come first so that each step has a chance of being reachable; the second pass
    // then tops up from the successor counts this one leaves.
    LinkPredecessors(rows);
    LinkSuccessors(rows);
}

void CQkStepTable::LinkPredecessors(const Rows& rows) {
    for (int length = 2; length < ROW_COUNT; ++length) {
        const auto& shorter = rows[length - 1];
        if (shorter.empty()) continue;
        for (QkStepEntry* s : rows[length]) {
            // Choosing only among the shorter steps with the fewest successors spreads the links
            // evenly: five distinct steps over three unlinked ones leave counts of 2, 2 and 1 in
            // some order.
            int32_t fewest = shorter.front()->successorCount;
            for (const QkStepEntry* t : shorter) fewest = std::min(fewest, t->successorCount);
            // Some step holds the fewest successors, so the draw ends.
            QkStepEntry* t = nullptr;
            do {
                t = shorter[m_rng.NextBelow(static_cast<uint32_t>(shorter.size()))];
            } while (t->successorCount != fewest);
            // If even the least linked step is full, the link is refused and s stays without a
            // predecessor from this pass.
            QkStepLink(*t, *s);
        }
    }
}

void CQkStepTable::LinkSuccessors(const Rows& rows) {
    for (int length = 1; length < ROW_COUNT - 1; ++length) {
        const auto& longer = rows[length + 1];
        for (QkStepEntry* a : rows[length]) {
            // Steps that already have three successors are passed over before the draw, so they
            // use no random number.
            if (a->successorCount >= 3) continue;
            const uint32_t d = m_rng.NextBelow(12);
            // Of the 12 equally spaced values 0 and 1 ask for two successors, 2 to 8 for three,
            // and 9 to 11 for four.
            const int32_t wanted = d < 2 ? 2 : (d >= 9 ? 4 : 3);
            const int32_t half = static_cast<int32_t>(longer.size() / 2);
            // Half of the longer row caps the wish: a row of five allows two successors, and a row
            // of one allows none.
            const int32_t target = std::min(half, wanted);
            // Only steps not yet linked count; a row holding one step twice may have fewer.
            int32_t distinct = 0;
            for (size_t i = 0; i < longer.size(); ++i) {
                const int32_t id = longer[i]->GetId();
                bool seen = a->HasSuccessor(id);
                for (size_t j = 0; j < i && !seen; ++j) seen = longer[j]->GetId() == id;
                distinct += seen ? 0 : 1;
            }
            // Bounding by the distinct steps keeps the loop from searching for a successor that
            // does not exist. A negative difference, when the first pass already gave more than
            // the target, skips the loop.
            int32_t still = std::min(target - a->successorCount, distinct);
            while (still > 0) {
                QkStepEntry* b = longer[m_rng.NextBelow(static_cast<uint32_t>(longer.size()))];
                if (a->HasSuccessor(b->GetId())) continue;
                // A refused link means that one of the two lists is full; the step then settles
                // for fewer successors instead of drawing again.
                if (!QkStepLink(*a, *b)) break;
                --still;
            }
        }
    }
}
