// What the note engine hands the 3D note lane beside its package table.
#include "note/NewNote.h"

const std::vector<NoteLongNote>* CNewNote::HoldRecords() const {
    return m_laneJudge ? &m_laneJudge->m_longNotes : nullptr;
}

// Each slot of the measure table is one channel of one measure, so slot / CHART_CHANNELS gives the
// measure and the remainder the channel. A place with several special values still yields a single
// cell, at the place times the spacing: place 3 at spacing 12 gives tick 36.
std::vector<NoteCell> CNewNote::SpecialNoteCells() const {
    static constexpr NoteValue kLaneFeedSets[3] = {NoteValue::SpecialA, NoteValue::SpecialB, NoteValue::SpecialC};
    std::vector<NoteCell> cells;
    for (size_t slot = 0; slot < m_measureTable.size(); ++slot) {
        const NotePackage* p = m_measureTable[slot].get();
        const int32_t channel = int32_t(slot % CHART_CHANNELS);
        if (!p || p->count == 0 || channel < 2 || channel > int32_t(m_laneLimit)) continue;
        for (size_t j = 0; j < p->count; ++j) {
            bool special = false;
            for (NoteValue set : kLaneFeedSets) special = special || p->Value(set, j) != 0;
            if (special) cells.push_back({int32_t(slot / CHART_CHANNELS), int32_t(j) * p->Spacing(), channel});
        }
    }
    return cells;
}
