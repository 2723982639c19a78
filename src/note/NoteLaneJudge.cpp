/*
 * Matches key presses to chart notes and turns the distance in ticks into a grade. EnqueueNote
 * queues a note as the early edge of the window reaches it; PressLane takes it out on a key press,
 * PassTick when it goes by unhit, and AutoPlay drives the same press and release paths. Lane
 * grades go through ApplyJudgement, which runs the listeners and hooks before the book counts
 * them. A long-note head also adds an entry to m_longNotes, whose state links the head's press to
 * the release or the passing tail. Reset must run first: until it sets the end tick, nothing is
 * queued.
 */
#include "note/NoteLaneJudge.h"

#include <cmath>
#include <cstdlib>

#include "note/NoteEftMgr.h"

namespace {

// Jumps over the cut part of a shortened measure; a fraction of 0 means a full one. With fraction
// 0.75 the measure stops at tick 144, so t = 150 gains 48 and becomes 198, tick 6 of the next
// measure.
int32_t LaneJudgeSkip(int32_t t, float fraction) {
    if (fraction != 0.0f && float(t % CHART_TICKS_PER_MEASURE) >= fraction * CHART_TICKS_PER_MEASURE)
        t += int32_t((1.0f - fraction) * CHART_TICKS_PER_MEASURE);
    return t;
}

int32_t LaneJudgeTick(const PendingNote& n) { return int32_t(n.measure) * CHART_TICKS_PER_MEASURE + int32_t(n.tick); }

// A judged note's charges for the hooks: the package's value arrays 1 to 7 reach lists A to G.
NoteJudgeRecord LaneJudgeCharges(const NotePackage& p, size_t place) {
    static const NoteValue kOrder[7] = {NoteValue::ItemValue, NoteValue::SpecialA, NoteValue::SpecialB,
                                        NoteValue::SpecialC,  NoteValue::ExtraA,   NoteValue::SpecialD,
                                        NoteValue::ExtraB};
    NoteJudgeRecord record;
    // The value arrays share one vector, so it must hold Count x count entries before any of them
    // is read. A package without them gives the default record.
    if (place >= p.count || p.values.size() < size_t(NoteValue::Count) * p.count) return record;
    for (size_t i = 0; i < 7; ++i) record.charges[i] = uint8_t(p.Value(kOrder[i], place));
    return record;
}

}  // namespace

bool NoteAutoPlayOn(int32_t autoPlayItem, int32_t scriptAnswer, bool chatFlag) {
    return (autoPlayItem & 1) != 0 || (scriptAnswer != 0 && chatFlag);
}

int32_t NearestPendingNote(const std::vector<PendingNote>& queue, float position) {
    if (queue.empty()) return -1;
    const int32_t at = int32_t(position);
    size_t best = 0;
    int32_t bestDistance = std::abs(at - LaneJudgeTick(queue[0]));
    for (size_t i = 1; i < queue.size(); ++i) {
        const int32_t d = std::abs(at - LaneJudgeTick(queue[i]));
        // The strict comparison keeps the earlier note on a tie: with notes at 100 and 120 and
        // position 110.7, both distances are 10 and index 0 stays. The kind is tested here only
        // for later notes, so an end in front remains the choice until something nearer replaces
        // it.
        if (d < bestDistance && NoteEventKind(uint32_t(queue[i].event)) != 3) {
            best = i;
            bestDistance = d;
        }
    }
    return NoteEventKind(uint32_t(queue[best].event)) == 3 ? -1 : int32_t(best);
}

CNoteLaneJudge::CNoteLaneJudge(CNoteJudgeBook& book, PackageFn packages, GradeFn grade)
    : m_book(book), m_packages(std::move(packages)), m_grade(std::move(grade)) {}

void CNoteLaneJudge::Reset(const NoteJudgeRoom& room, int32_t endTick, int32_t gradePeriod) {
    m_roomKind = room.roomKind;
    m_keyType = room.keyType;
    m_petItem = room.petItem;
    m_laneResult.fill(-1);
    m_inputMode = room.roomKind == 2 ? 2 : (room.danceMat ? 0 : 1);
    m_keyboard = !room.danceMat;
    m_endTick = endTick;
    m_gradePeriod = gradePeriod;
    for (auto& queue : m_laneQueues) queue.clear();
    m_longNotes.clear();
    m_laneSound.fill(0);
    m_luckFlag = 0;
}

bool CNoteLaneJudge::EventAt(int32_t t, int32_t channel, uint32_t* event, const NotePackage** package,
                             int32_t* place) const {
    if (t < 0 || !m_packages) return false;
    const NotePackage* p = m_packages(t / CHART_TICKS_PER_MEASURE, channel);
    if (!p || p->count == 0) return false;
    const int32_t within = t % CHART_TICKS_PER_MEASURE;
    // Events exist only at multiples of the spacing. With spacing 12, tick 36 is place 3, while
    // tick 30 lies between two places and has no event. The outputs are written only on success.
    if (within % p->Spacing() != 0) return false;
    const int32_t i = within / p->Spacing();
    if (i >= int32_t(p->events.size()) || p->events[size_t(i)] == 0) return false;
    *event = p->events[size_t(i)];
    *package = p;
    *place = i;
    return true;
}

// An unknown lane or missing table starts from the origin, and the lean shift is added in either
// case.
NoteXY CNoteLaneJudge::LaneXY(int32_t lane) const {
    NoteXY at = m_laneXY && lane >= 0 && lane < CHART_LANES ? m_laneXY[lane] : NoteXY{};
    if (m_leanShift) at.x += m_leanShift();
    return at;
}

// Writes the grade last stored in m_laneResult, so it has to come after ApplyJudgement for the
// same lane. The division rounds down: tick 100 in a record with spacing 12 lands in place 8.
void CNoteLaneJudge::StampResult(int32_t lane, int32_t measure, int32_t tick) {
    if (!m_laneRecords || lane < 0 || lane >= CHART_LANES) return;
    NotePackage* record = m_laneRecords(measure, lane);
    if (!record || record->count == 0) return;
    const size_t at = size_t((tick % CHART_TICKS_PER_MEASURE) / record->Spacing());
    if (at < record->events.size()) record->events[at] = uint32_t(m_laneResult[size_t(lane)]);
}

void CNoteLaneJudge::PlayPetSound() {
    if (!m_playEffect) return;
    switch (m_petItem) {
    case 1000009: m_playEffect(130); break;
    case 1000010: m_playEffect(131); break;
    case 1000003: m_playEffect(128); break;
    default: break;
    }
}

// Walks tick by tick to the first long-note end on the channel. A head without one gets the song's
// end tick as its tail.
int32_t CNoteLaneJudge::EndOfLongNote(int32_t channel, int32_t headTick) const {
    uint32_t event = 0;
    const NotePackage* p = nullptr;
    int32_t place = 0;
    for (int32_t t = headTick + 1; t < m_endTick; ++t)
        if (EventAt(t, channel, &event, &p, &place) && NoteEventKind(event) == 3) return t;
    return m_endTick;
}

// The package's NoteIndex value at the note's place selects the record. The pointer leads into the
// shared vector, so callers change the record itself, and they must expect null.
NoteRecord* CNoteLaneJudge::RecordOf(const PendingNote& note) const {
    if (!m_noteRecords || !m_packages) return nullptr;
    const NotePackage* p = m_packages(note.measure, note.channel);
    if (!p || p->count == 0) return nullptr;
    const size_t place = size_t(note.tick / p->Spacing());
    if (place >= p->count) return nullptr;
    const int32_t index = p->Value(NoteValue::NoteIndex, place);
    if (index < 0 || size_t(index) >= m_noteRecords->size()) return nullptr;
    return &(*m_noteRecords)[size_t(index)];
}

void CNoteLaneJudge::EnqueueNote(int32_t offset, int32_t channel, float measureFraction) {
    const int32_t lane = channel - 2;
    if (lane < 0 || lane >= CHART_LANES) return;
    // Looks one window ahead, so the note is waiting before the earliest press that may take it.
    // At offset 1000 with a window of 24 and no cut, t is 1024: measure 5, tick 64.
    const int32_t t = LaneJudgeSkip(offset + m_book.Windows()[1], measureFraction);
    if (t >= m_endTick) return;
    uint32_t event = 0;
    const NotePackage* p = nullptr;
    int32_t place = 0;
    if (!EventAt(t, channel, &event, &p, &place)) return;
    PendingNote note;
    note.measure = uint16_t(t / CHART_TICKS_PER_MEASURE);
    note.channel = uint16_t(channel);
    note.tick = uint16_t(t % CHART_TICKS_PER_MEASURE);
    note.event = int32_t(event);
    note.places = p->count;
    // A big drum note stays queued after a press, so its roll takes every strike.
    if (size_t(place) < p->count && p->values.size() >= size_t(NoteValue::Count) * p->count)
        note.keep = p->Value(NoteValue::DrumBig, size_t(place));
    const int32_t queueLane = QueueOf(t, channel, *p, place);
    if (queueLane < 0) return;
    // Notes arrive in chart order as the offset advances, and PassTick relies on that when it
    // looks only at the front of the queue.
    m_laneQueues[size_t(queueLane)].push_back(note);
    if (NoteEventKind(event) == 2) {
        NoteLongNote hold;
        // The hold is filed under the chart's lane, not the queue's, which may be mirrored.
        // PressLane finds it again through the note's channel.
        hold.lane = lane;
        hold.measure = note.measure;
        hold.headEvent = event;
        hold.startTick = t;
        hold.endTick = EndOfLongNote(channel, t);
        if (m_keyType == 4) {
            hold.roll = 1;
            hold.rollKind = p->Value(NoteValue::DrumBig, size_t(place)) ? 2 : 1;
            // Both ends count: a roll from tick 384 to 432 allows 48 / 12 + 1 = 5 strikes.
            hold.maxStrikes = (hold.endTick - hold.startTick) / 12 + 1;  // one strike a sixteenth
        }
        m_longNotes.push_back(hold);
    }
}

int32_t CNoteLaneJudge::RunHooks(int32_t grade, int32_t lane, const NoteJudgeRecord* charges) {
    for (auto& listener : m_listeners) listener(lane, grade);
    if (!m_judgementListeners.empty()) {
        // The values in the charge order: item, special A, B, C, extra A, special D, extra B.
        const std::array<uint32_t, 7> v = charges ? charges->charges : std::array<uint32_t, 7>{};
        const NoteJudgement judged{lane, grade, v[0], v[1], v[4], v[6], v[5], v[2], v[3]};
        for (auto& listener : m_judgementListeners) listener(judged);
    }
    // Stored before the hooks run, because StampResult reads it as the judge's own grade.
    if (lane >= 0 && lane < CHART_LANES) m_laneResult[size_t(lane)] = grade;
    // Works on a copy, so the caller's charges stay as they were when the grade is filled in.
    NoteJudgeRecord record = charges ? *charges : NoteJudgeRecord{};
    record.grade = uint8_t(grade);
    return m_book.ApplyHooks(lane, record);
}

int32_t CNoteLaneJudge::ApplyJudgement(int32_t grade, int32_t lane, uint32_t now, const NoteJudgeRecord* charges) {
    // The shields get the grade by address and run first, so the listeners, the hooks and the book
    // all see whatever they leave in it.
    if (m_roomKind == 2) m_book.UpdateShields(&grade);
    const int32_t after = RunHooks(grade, lane, charges);
    if (m_gemHook) m_gemHook(lane, grade, charges ? int32_t(charges->charges[0]) : 0);
    const NoteXY at = LaneXY(lane);
    // The book counts the grade from before the hooks; their result goes only to the caller.
    m_book.Count(grade, lane, now, m_gradePeriod, at.x, at.y);
    return after;
}

void CNoteLaneJudge::PressLane(int32_t lane, bool playSound, float position, uint32_t now) {
    if (lane < 0 || lane >= CHART_LANES) return;
    if (m_pressAllowed && !m_pressAllowed()) return;
    std::vector<PendingNote>& queue = m_laneQueues[size_t(lane)];
    if (queue.empty()) {
        // A press with nothing waiting repeats the sound of the note last taken on this lane.
        if (playSound && m_keyboard && m_playEvent) m_playEvent(uint32_t(m_laneSound[size_t(lane)]), lane + 2);
        return;
    }
    const int32_t at = NearestPendingNote(queue, position);
    if (at < 0) return;
    // A copy, because the erase below would invalidate a reference into the queue.
    const PendingNote note = queue[size_t(at)];
    if (note.keep == 0) queue.erase(queue.begin() + at);
    const uint32_t event = uint32_t(note.event);
    const uint32_t kind = NoteEventKind(event);
    if (kind == 3) return;
    // From here the note's own lane counts rather than the key's, since a mirrored note waits in
    // another lane's queue.
    const int32_t l = int32_t(note.channel) - 2;
    if (l < 0 || l >= CHART_LANES) return;
    m_laneSound[size_t(l)] = note.event;
    const int32_t e = LaneJudgeTick(note);
    const int32_t distance = std::abs(int32_t(position) - e);
    NoteRecord* record = RecordOf(note);
    const bool bonus0 = record && record->bytes[0];
    const bool bonus1 = record && record->bytes[1];
    const uint8_t luckBefore = m_luckFlag;
    // The script may change the luck flag through its reference; the comparison with the value
    // from before tells whether the pet's sound is due. Without a script the grade is 1.
    const int32_t grade = m_grade ? m_grade(distance, m_luckFlag, l, bonus0, bonus1, m_imageSet, m_inputMode) : 1;
    if (m_luckFlag != luckBefore) PlayPetSound();
    const NotePackage* p = m_packages ? m_packages(note.measure, note.channel) : nullptr;
    const NoteJudgeRecord charges = p && p->count ? LaneJudgeCharges(*p, size_t(note.tick / p->Spacing())) : NoteJudgeRecord{};
    ApplyJudgement(grade, l, now, &charges);
    const NoteXY spot = LaneXY(l);
    // Grades 2 and 4 both spend the bonus by moving the mark from byte 0 to byte 1, but only 4
    // sparkles. Long-note heads keep theirs.
    if (record && bonus0 && !bonus1 && kind != 2 && (grade == 4 || grade == 2)) {
        if (grade == 4 && m_book.m_pEffects) m_book.m_pEffects->StartSparkle(spot.x, spot.y, 30, l);
        record->bytes[0] = 0;
        record->bytes[1] = 1;
    }
    if (kind == 2) {
        for (NoteLongNote& hold : m_longNotes) {
            if (hold.lane != l || hold.measure != note.measure || hold.startTick != e) continue;
            // A head taken too far off goes to state 4 and stays silent. ReleaseLane then ignores
            // it, as it looks only for state 2, and PassTick grades the tail instead.
            if (distance > m_book.Windows()[3] && !m_imageSet) {
                hold.state = 4;
                playSound = false;
            } else {
                hold.state = 2;
                if (m_book.m_pEffects) m_book.m_pEffects->StartHold(spot.x, spot.y, 30, m_keyType == 6 ? 13 : 2, l);
                if (m_holdTaken) m_holdTaken(l);
            }
        }
    } else if (kind == 0) {
        StampResult(l, note.measure, note.tick);
    }
    if (playSound && m_keyboard && m_playEvent) m_playEvent(event, l + 2);
}

void CNoteLaneJudge::ReleaseLane(int32_t lane, float position, uint32_t now) {
    if (!m_keyboard) {  // a mat ends the hold display only
        if (m_book.m_pEffects) m_book.m_pEffects->EndHold(lane);
        return;
    }
    for (NoteLongNote& hold : m_longNotes) {
        if (hold.lane != lane || hold.state != 2) continue;
        const int32_t distance = std::abs(int32_t(position) - hold.endTick);
        const int32_t grade = m_grade ? m_grade(distance, m_luckFlag, lane, false, true, m_imageSet, m_inputMode) : 1;
        ApplyJudgement(grade, lane, now);
        bool releaseSound = true;
        // Each outcome leaves state 2, and none sets 4, so PassTick does not grade the same tail a
        // second time.
        switch (grade) {
        case 0: case 1: hold.state = 3; break;
        case 2: hold.state = 5; break;
        case 3: case 4: hold.state = 1; releaseSound = false; break;
        default: hold.state = 0; break;
        }
        if (releaseSound && m_playEvent) m_playEvent(hold.headEvent, lane + 2);
        if (m_book.m_pEffects) m_book.m_pEffects->EndHold(lane);
    }
}

void CNoteLaneJudge::PassTick(int32_t j, int32_t channel, float measureFraction, bool luckRoll, uint32_t now) {
    // The first tick past the late edge: with a window of 24, j = 1025 gives k = 1000, which is 25
    // ticks behind. Near the song's start k is negative and there is nothing to pass.
    int32_t k = j - m_book.Windows()[1] - 1;
    if (measureFraction != 0.0f && k >= 0 && float(k % CHART_TICKS_PER_MEASURE) >= measureFraction * 192.0f)
        k += int32_t((1.0f - measureFraction) * CHART_TICKS_PER_MEASURE);
    if (k < 0) return;
    uint32_t event = 0;
    const NotePackage* p = nullptr;
    int32_t place = 0;
    if (!EventAt(k, channel, &event, &p, &place)) return;
    const int32_t lane = channel - 2;
    if (lane < 0 || lane >= CHART_LANES) return;
    // Raised before the queue is looked at, so a press that already took the note does not stop
    // the lean event.
    if (event == 501 && m_leanEvent) m_leanEvent();
    const int32_t queueLane = QueueOf(k, channel, *p, place);
    if (queueLane < 0) return;
    std::vector<PendingNote>& queue = m_laneQueues[size_t(queueLane)];
    // A note that was pressed and removed no longer stands at the front, so it is not counted
    // again. The channel is compared too, since one queue can hold notes of different channels.
    if (queue.empty() || LaneJudgeTick(queue.front()) != k || queue.front().channel != channel) return;
    const PendingNote note = queue.front();
    queue.erase(queue.begin());
    NoteRecord* record = RecordOf(note);
    const uint32_t kind = NoteEventKind(event);
    if (m_keyType == 4) return PassDrumNote(note, queueLane, kind, k, luckRoll, now);
    if (m_keyType == 3 && kind == 0) return PassMoveUpNote(note, event, k, now);
    // With byte 0 or byte 9 set, a passed note counts as grade 4. A plain note also shows the
    // grade and moves its mark from byte 0 to byte 1.
    if (record && (record->bytes[0] || record->bytes[9])) {
        ApplyJudgement(4, lane, now);
        if (kind == 2 || kind == 3) return;
        if (m_book.m_pEffects) m_book.m_pEffects->ShowGrade(NoteGradePicture(4), m_gradePeriod);
        record->bytes[1] = 1;
        record->bytes[0] = 0;
        return;
    }
    if (kind == 2) {
        // State 4 keeps the hold open for its tail: on a keyboard, a head that passes unhit costs
        // grade 1 here, and its tail normally another.
        for (NoteLongNote& hold : m_longNotes)
            if (hold.lane == lane && hold.startTick == k && hold.state == 0) hold.state = 4;
        ApplyJudgement(1, lane, now);
    } else if (kind == 3) {
        if (!m_keyboard) {
            if (m_book.m_pEffects) m_book.m_pEffects->EndHold(lane);
            return;
        }
        for (NoteLongNote& hold : m_longNotes) {
            // States 2 and 4 are the holds whose tail has no grade yet; a release has already
            // moved the others on.
            if (hold.lane != lane || hold.endTick != k || (hold.state != 2 && hold.state != 4)) continue;
            ApplyJudgement(1, lane, now);
            hold.state = 5;
            if (m_book.m_pEffects) m_book.m_pEffects->EndHold(lane);
        }
    } else if (!luckRoll) {
        ApplyJudgement(1, lane, now);
        StampResult(lane, note.measure, note.tick);
    } else {
        ApplyJudgement(4, lane, now);  // the lucky pet saves the note
        PlayPetSound();
        if (m_leanShift && m_book.m_pEffects) {
            const NoteXY at = LaneXY(lane);
            m_book.m_pEffects->StartHit(at.x, at.y, 30, 2, lane);
        }
        if (record) record->bytes[1] = 1;
    }
    if (record) record->bytes[0] = 0;
}

void CNoteLaneJudge::AutoPlay(int32_t j, int32_t channel, float position, uint32_t now) {
    uint32_t event = 0;
    const NotePackage* p = nullptr;
    int32_t place = 0;
    if (!EventAt(j, channel, &event, &p, &place)) return;
    const int32_t lane = channel - 2;
    // While the lane is held, the event found at this tick is taken as the moment to let go, so
    // the hold is checked before any press.
    for (const NoteLongNote& hold : m_longNotes)
        if (hold.lane == lane && hold.state == 2) return ReleaseLane(lane, position, now);
    PressLane(lane, false, position, now);
}
