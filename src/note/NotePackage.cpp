#include "note/NotePackage.h"

bool CNotePackage::AllocEvents() {
    if (eventCount == 0) return false;
    m_events.assign(eventCount, 0);
    // Channels 0 and 1 (measure length and tempo) carry no per-note values.
    if (channel >= 2)
        for (auto& values : m_further) values.assign(eventCount, 0);
    return true;
}

void CNotePackage::FreeEvents() {
    m_events.clear();
    m_events.shrink_to_fit();
    for (auto& values : m_further) {
        values.clear();
        values.shrink_to_fit();
    }
}
