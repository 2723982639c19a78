// The chart model's operations: channel events and keysounds, the nearest pending note, the
// length of a long note and the lane shuffles of lane option 256.
#include <cstdlib>
#include <utility>

#include "note/NewNote.h"
#include "note/NoteLaneJudge.h"
#include "platform/core/Rand.h"
#include "platform/win32/MMTimer.h"
#include "sound/SoundPlayer.h"

namespace {

// The record of a delayed sound travels in the timer's user word: no allocation to lose.
void OnDelayedKeySound(uint32_t, uintptr_t user) {
    // Reverses the packing done in PlayNoteSound: slot 1004 on channel 9 arrives as 1004 * 256 + 9
    // = 257033 and splits back into 1004 and 9.
    if (CSoundPlayer* player = CSoundPlayer::Instance())
        player->PlayKeySound(int(user >> 8), 16, 8, int(user & 0xFF));
}

}  // namespace

// A tick beyond one measure is wrapped without advancing the measure. With a spacing of 48, tick
// 96 picks event 2, while tick 100 falls between events and returns 0.
int32_t CNewNote::PlayChannelEvent(int32_t measure, int32_t channel, int32_t tick) {
    if (tick < 0) return 0;
    // The latch is set before the listeners run and ahead of the package lookup, so the start is
    // announced once, even if this measure is empty on the channel.
    if (m_room.keyType == 6 && channel > m_laneLimit && !m_bgmStarted) {
        m_bgmStarted = 1;
        for (auto& listener : m_onMusicStart) listener(0, this);
    }
    const NotePackage* package = Package(measure, channel);
    if (!package) return 0;
    const int32_t d = package->Spacing();
    const int32_t within = tick % CHART_TICKS_PER_MEASURE;
    if (within % d != 0) return 0;
    const uint32_t event = package->events[size_t(within / d)];
    return event ? PlayNoteSound(event, channel) : 0;
}

// First-bank id n uses slot n - 1 and second-bank id n uses slot n + 999, so id 1 means slot 0 or
// slot 1000. Kind 3 stops the slot on this channel instead of playing it.
int32_t CNewNote::PlayNoteSound(uint32_t event, int32_t channel) {
    const uint32_t id = NoteEventId(event);
    if (id == 1000 && m_musicMarker == 0) m_musicMarker = 1;
    CSoundPlayer* player = CSoundPlayer::Instance();
    const bool stop = NoteEventKind(event) == 3;
    if (NoteEventSecondBank(event)) {
        const int slot = int(id) + 999;
        if (stop) {
            if (player) player->StopKeySound(slot, channel);
        } else if (id != 0) {
            // The sound listeners are not called on the delayed path. The timer id is kept for
            // CancelDelayedSounds and stays listed after the timer has fired.
            if (m_delayBank2) {
                const uintptr_t user = uintptr_t(slot) << 8 | uintptr_t(channel & 0xFF);
                if (const uint32_t timer = plat::timeSetEvent(40, 0, OnDelayedKeySound, user, plat::TIME_ONESHOT))
                    m_delayedSounds.push_back(timer);
            } else {
                for (auto& listener : m_soundListeners) listener(0, this);
                if (player) player->PlayKeySound(slot, 16, 8, channel);
            }
        }
        return 1;
    }
    if (id == 0) return 0;
    if (stop) {
        if (player) player->StopKeySound(int(id) - 1, channel);
        return 1;
    }
    for (auto& listener : m_soundListeners) listener(0, this);
    // A volume or pan of 0 in the event means the default, 16 or 8.
    const uint32_t volume = NoteEventVolume(event), pan = NoteEventPan(event);
    if (player) player->PlayKeySound(int(id) - 1, volume ? int(volume) : 16, pan ? int(pan) : 8, channel);
    return 1;
}

void CNewNote::CancelDelayedSounds() {
    for (uint32_t timer : m_delayedSounds) plat::timeKillEvent(timer);
    m_delayedSounds.clear();
}

// The result points into the queue itself, so it must not be kept across a change to that queue.
const PendingNote* CNewNote::FindNearestNote(int32_t lane) const {
    if (lane < 0 || lane >= CHART_LANES) return nullptr;
    // While a chart plays its notes wait in the judge's queues.
    const std::vector<PendingNote>& queue = (m_laneJudge ? m_laneJudge->m_laneQueues : m_laneQueues)[size_t(lane)];
    const int32_t at = NearestPendingNote(queue, m_position);
    return at < 0 ? nullptr : &queue[size_t(at)];
}

// Walks from the start event to the first kind 3 event and adds up ticks. With a spacing of 48,
// tick 60, the start at 48 and the release at 144, lead becomes -12 and span 96. If the event at
// that place is not startEvent, lead stays 0 and the span counts from tick itself.
void CNewNote::LongNoteSpan(int32_t measure, int32_t channel, int32_t tick, uint32_t startEvent, int32_t& lead,
                            int32_t& span) const {
    lead = 0;
    span = 0;
    bool cut = false;
    float fraction = 0.0f;
    for (int32_t m = measure; m >= 0 && m <= m_lastMeasure; ++m) {
        if (const NotePackage* length = Package(m, 0)) fraction = NoteEventFloat(length->events[0]);
        const NotePackage* p = Package(m, channel);
        int32_t start = m == measure ? tick : 0;
        if (!p) {
            span += CHART_TICKS_PER_MEASURE - start;
            continue;
        }
        const int32_t d = p->Spacing();
        if (m == measure) {
            // Steps back to the event's own place; the negative remainder becomes lead once the
            // start event is met.
            span -= start % d;
            start -= start % d;
        }
        for (int32_t t = start; t < CHART_TICKS_PER_MEASURE; t += d) {
            // Channel 0 can shorten a measure: a fraction of 0.75 ends the walk at tick 144, and
            // the ticks after it add nothing to the span.
            if (fraction != 0.0f && fraction * 192.0f <= float(t)) {
                fraction = 0.0f;
                cut = true;
                break;
            }
            const uint32_t e = p->events[size_t(t / d)];
            const bool isStart = m == measure && t / d == tick / d && e == startEvent;
            if (NoteEventKind(e) == 3) {
                if (cut) ++span;
                return;
            }
            if (NoteEventKind(e) == 2 && !isStart) break;
            if (isStart) {
                lead = span;
                span = 0;
            }
            span += d;
        }
    }
    // No release up to the last measure: both results go back to 0.
    lead = 0;
    span = 0;
}

// The last start or release in the package decides the lane's state, which carries over to the
// next call, so a hold can cross measures.
void CNewNote::ScanHoldState(int32_t firstPlace, const NotePackage& package) {
    if (package.channel < 2 || package.channel > 8) return;
    const size_t lane = size_t(package.channel - 2);
    for (size_t k = size_t(firstPlace < 0 ? 0 : firstPlace); k < package.events.size(); ++k) {
        const uint32_t kind = NoteEventKind(package.events[k]);
        if (kind == 2) m_heldLanes[lane] = 1;
        else if (kind == 3) m_heldLanes[lane] = 0;
    }
}

// Swaps two packages of one measure, then brings their channel fields and the lane tracks back in
// line with the new slots. Slots of different measures are left alone.
void CNewNote::SwapLanePackages(size_t slotA, size_t slotB) {
    if (slotA == slotB || slotA >= m_measureTable.size() || slotB >= m_measureTable.size()) return;
    const size_t measure = slotA / CHART_CHANNELS;
    if (slotB / CHART_CHANNELS != measure) return;
    std::swap(m_measureTable[slotA], m_measureTable[slotB]);
    for (size_t slot : {slotA, slotB}) {
        const size_t channel = slot % CHART_CHANNELS;
        NotePackage* package = m_measureTable[slot].get();
        if (package) package->channel = uint16_t(channel);
        if (channel < 2 || channel > 8) continue;
        auto& track = m_laneMeasureTable[measure * CHART_LANES + channel - 2];
        if (!package) {
            track.reset();
            continue;
        }
        if (!track) track = std::make_unique<NotePackage>();
        track->Reset(int32_t(measure), uint16_t(channel - 2), package->count);
    }
}

void CNewNote::ShuffleLaneSegment(int32_t first, int32_t last) {
    for (int round = 0; round < 7; ++round) {
        // Drawn outside the measure loop, so one pair serves the whole segment and a hold crossing
        // its measures stays in one lane. The pair covers channels 2 to 7: 13 and 6 give 3 and 2,
        // and channel 8 never moves.
        const int r1 = plat::rand(), r2 = plat::rand();
        if (first > last) continue;
        for (int32_t m = first; m <= last; ++m) {
            const size_t base = size_t(m) * CHART_CHANNELS;
            SwapLanePackages(base + size_t(r1 % 6 + 2), base + size_t(r2 % 6 + 2));
        }
    }
}

// The room seed makes the shuffle repeatable for the same chart. A run closes only at a measure
// where no lane is held: a hold from measure 2 to 4 makes those three shuffle together. The last
// measure, and a run still open before it, keep their lanes.
void CNewNote::ShuffleMeasureRuns() {
    plat::srand(unsigned(m_room.roomSeed));
    for (uint8_t& held : m_heldLanes) held = 0;
    int32_t runStart = 0;
    for (int32_t m = 0; m < m_lastMeasure; ++m) {
        for (int32_t channel = 2; channel <= 8; ++channel)
            if (const NotePackage* p = Package(m, channel)) ScanHoldState(0, *p);
        bool anyHeld = false;
        for (uint8_t held : m_heldLanes) anyHeld = anyHeld || held;
        if (anyHeld) continue;
        ShuffleLaneSegment(runStart, m);
        runStart = m + 1;
    }
}
