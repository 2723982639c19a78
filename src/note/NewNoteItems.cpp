// The auto-perfect marks an item lays on the notes ahead of the judgement line, the item box
// drawn over the playfield and the items the room's tables grant into it.
#include <algorithm>
#include <cmath>

#include "GlobalRandom.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteClock.h"
#include "note/NoteItemSlots.h"

// Returns the first nonzero note number in a window of two measures beyond the judge line
// distance, or 0 if there is none. With 192 ticks and 192 pixels per measure, 1 pixel per tick,
// the line at 384 and position 1000, p is 952 and ahead 432, so the search starts at measure 1384
// / 192 + 2 = 9.
int32_t CNewNote::FirstNoteAhead() const {
    const float perTick = m_play.m_pixelsPerTick > 0 ? float(m_play.m_pixelsPerTick) : 1.0f;
    const float perMeasure = m_play.m_pixelsPerMeasure > 0 ? float(m_play.m_pixelsPerMeasure) : 1.0f;
    const int32_t p = int32_t(std::lround(m_position - 48.0f / perTick));
    const int32_t ahead = int32_t(float(m_judgeLineY) / perMeasure * CHART_TICKS_PER_MEASURE + 48.0f / perTick);
    int32_t m = (ahead + p) / CHART_TICKS_PER_MEASURE + 2;
    if (m > GetMeasureCount()) m = GetMeasureCount();
    for (int32_t t = m * CHART_TICKS_PER_MEASURE; t < (m + 2) * CHART_TICKS_PER_MEASURE; ++t) {
        if (t < 0) continue;
        const int32_t measure = t / CHART_TICKS_PER_MEASURE, tick = t % CHART_TICKS_PER_MEASURE;
        // Channels are tried within each tick, so the earliest note wins and the lowest channel
        // breaks a tie.
        for (int32_t ch = 2; ch <= int32_t(m_laneLimit); ++ch) {
            const NotePackage* pk = Package(measure, ch);
            if (!pk || pk->count == 0 || tick % pk->Spacing() != 0) continue;
            const size_t place = size_t(tick / pk->Spacing());
            if (pk->events[place] == 0) continue;
            const int32_t n = pk->Value(NoteValue::NoteIndex, place);
            if (n != 0) return n;
        }
    }
    return 0;
}

// Each note from FirstNoteAhead on gets its mark with a chance of one half. The final note is left
// out: 100 notes with as many records stop at 98.
void CNewNote::LayAutoPerfectMarks() {
    m_markStartTime = NoteClockNow(m_clock);
    const int32_t last = std::min<int32_t>(GetNoteCount() - 2, int32_t(m_noteRecords.size()) - 1);
    for (int32_t n = FirstNoteAhead(); n <= last; ++n)
        if (GlobalRandom() % 100 < 50) m_noteRecords[size_t(n)].bytes[0] = 1;
}

// Runs up to the final note, but starts from the position at the time of this call, not from where
// the marks were laid.
void CNewNote::ClearAutoPerfectMarks() {
    m_markStartTime = 0;
    const int32_t last = std::min<int32_t>(GetNoteCount() - 1, int32_t(m_noteRecords.size()) - 1);
    for (int32_t n = FirstNoteAhead(); n <= last; ++n) m_noteRecords[size_t(n)].bytes[0] = 0;
}

int32_t CNewNote::GrantItem(int32_t row, int32_t column) { return GrantItemByGroup(-1, row, column); }

// Returns 0 when there is no room or the table lookup fails; otherwise the item box decides the
// result. m_pItems must exist by then.
int32_t CNewNote::GrantItemByGroup(int32_t group, int32_t row, int32_t column) {
    const CRoomInfo* room = CRoomInfo::Instance();
    uint8_t entry = 0;
    if (!room || !room->startData.ItemEntry(group, row, column, entry)) return 0;
    return m_pItems->Grant(entry, NoteClockNow(m_clock));
}
