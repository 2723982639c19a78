// Presses and outcomes of the drum and move-up key types. The drum's two keys strike three pads
// and long notes are rolls counted strike by strike; the move-up type's six keys hit notes while
// the step key builds the run, and at the higher difficulties the first miss ends the play.
#include <cmath>
#include <cstdlib>

#include "note/NoteEftMgr.h"
#include "note/NoteLaneJudge.h"

namespace {

// Counts ticks from the start of the chart, so notes in different measures compare directly: tick
// 5 of measure 2 is 2 * CHART_TICKS_PER_MEASURE + 5. The result is signed because callers subtract
// it from a position that may be smaller.
int32_t ModeJudgeTick(const PendingNote& n) { return int32_t(n.measure) * CHART_TICKS_PER_MEASURE + int32_t(n.tick); }

constexpr int32_t kModeJudgeDrumBase = 200;  // drum kits are three sounds apart

}  // namespace

// For the drum type the pad comes from the package's values, not from the channel, so the place
// must lie inside the package and the values must be filled for every kind; otherwise the answer
// is -1. For other types channel 2 is lane 0, and when reversed it goes to queue 3. Lanes above 3
// are never mirrored.
int32_t CNoteLaneJudge::QueueOf(int32_t t, int32_t channel, const NotePackage& p, int32_t place) const {
    const int32_t lane = channel - 2;
    if (m_keyType == 4) {
        if (place < 0 || place >= int32_t(p.count) || p.values.size() < size_t(NoteValue::Count) * p.count) return -1;
        const int32_t pad = p.Value(NoteValue::DrumPad, size_t(place));
        return pad >= 0 && pad <= 2 ? pad : -1;  // a sample outside the three pads has no key
    }
    // A reversed note waits in the mirrored lane's queue: 0 with 3, 1 with 2.
    return lane <= 3 && m_reversed && m_reversed(t, channel) ? 3 - lane : lane;
}

// A fraction of 0 means no adjustment, and the caller's distance stands. Otherwise the position is
// moved on by the rest of the measure first: with a fraction of 0.75, a target a quarter measure
// ahead comes out at distance 0.
int32_t CNoteLaneJudge::FractionDistance(int32_t delta, float position, int32_t target) const {
    if (m_measureFraction == 0.0f) return delta;
    return std::abs(int32_t((1.0f - m_measureFraction) * CHART_TICKS_PER_MEASURE + position) - target);
}

// One press can do two jobs: judge the nearest pending note on the pad, then count as a strike of
// a running roll. A press that starts a roll therefore goes on to the lower half and can be its
// first strike. On an empty pad only the pad's last sound and the roll part apply.
void CNoteLaneJudge::PressDrum(int32_t pad, bool playSound, float position, uint32_t now) {
    if (pad < 0 || pad > 2) return;
    std::vector<PendingNote>& queue = m_laneQueues[size_t(pad)];
    const bool emptyPad = queue.empty();
    if (!emptyPad) {
        const int32_t at = NearestPendingNote(queue, position);
        if (at < 0) return;
        // Copied, because the erase below would leave a reference into the queue dangling. A note
        // with a nonzero keep stays queued and can be met by a later press.
        const PendingNote note = queue[size_t(at)];
        if (note.keep == 0) queue.erase(queue.begin() + at);
        const uint32_t kind = NoteEventKind(uint32_t(note.event));
        if (kind == 3) return;
        const int32_t lane = int32_t(note.channel) - 2;
        if (lane < 0 || lane >= CHART_LANES) return;
        m_laneSound[size_t(lane)] = note.event;
        const int32_t t = ModeJudgeTick(note);
        int32_t delta = std::abs(int32_t(position) - t);
        const uint8_t luckBefore = m_luckFlag;
        const int32_t grade = m_drumGrade ? m_drumGrade(delta, m_luckFlag, m_book.Loose()) : 1;
        // A flag set before grading and clear afterwards was spent on this note, so the sound
        // plays once for it.
        if (luckBefore && !m_luckFlag) PlayPetSound();
        DrumJudged(grade, lane, pad, t, position, now);
        // The grade has already been given and counted. The new distance only decides below
        // whether a hold or roll starts, so a head just past a shortened measure can still be
        // caught.
        if (grade == 0) delta = FractionDistance(delta, position, t);
        if (kind == 2) {
            for (NoteLongNote& hold : m_longNotes) {
                if (hold.lane != lane || hold.measure != note.measure || hold.startTick != t || hold.roll) continue;
                // The limit is inclusive: a distance of 13 starts the hold, 14 puts it in state 4
                // and silences the note. The roll loop below uses the same limit but touches only
                // rolls still in state 0.
                if (delta > 13) {
                    hold.state = 4;
                    playSound = false;
                } else {
                    hold.state = 2;
                    const NoteXY spot = LaneXY(pad);
                    if (m_book.m_pEffects) m_book.m_pEffects->StartHold(spot.x, spot.y, 30, 2, lane);
                }
            }
            // A roll's head starts the roll when struck in time.
            for (NoteLongNote& hold : m_longNotes)
                if (hold.roll && hold.lane == lane && hold.measure == note.measure && hold.startTick == t &&
                    hold.state == 0)
                    hold.state = delta > 13 ? 4 : 2;
        } else if (kind == 0) {
            StampResult(lane, note.measure, note.tick);
        }
        if (playSound && m_keyboard && m_playEvent) m_playEvent(uint32_t(note.event), lane + 2);
    } else if (playSound && m_keyboard && m_playEvent) {
        m_playEvent(uint32_t(m_laneSound[size_t(pad)]), pad + 2);
    }
    // Strikes of the running roll: the earliest roll in play (finished ones stay in the list).
    NoteLongNote* roll = nullptr;
    for (NoteLongNote& hold : m_longNotes)
        if (hold.roll && hold.state == 2) {
            roll = &hold;
            break;
        }
    if (!roll) return;
    const int32_t e = roll->endTick;
    const bool before = int32_t(position) < e;
    // A full roll takes no more strikes, though the press may already have judged a note above.
    if (roll->strikes >= roll->maxStrikes) return;
    if (before) {
        // Before the end, roll kind 1 takes pad 0 only as its first strike. Kind 2 has the same
        // rule after the end instead.
        if (roll->rollKind == 1 && roll->strikes > 0 && pad == 0) return;
    } else {
        const int32_t d = FractionDistance(std::abs(int32_t(position) - e), position, e);
        // Past the end a strike counts only while its distance is below the window; a distance
        // equal to it is already out.
        if (d >= m_book.Windows()[1]) return;
        if (roll->rollKind == 2 && roll->strikes > 0 && pad == 0) return;
    }
    m_book.CountStrike(m_gradePeriod);
    const NoteXY spot = LaneXY(0);
    if (m_book.m_pEffects) m_book.m_pEffects->StartHit(spot.x, spot.y, 30, 2, 0);
    ++roll->strikes;
    // With kit 1 the sound is 205 before the roll's end and 204 after it.
    if (!m_drumMute && m_playEffect) m_playEffect(kModeJudgeDrumBase + 3 * m_drumKit + (before ? 2 : 1));
}

void CNoteLaneJudge::DrumJudged(int32_t grade, int32_t lane, int32_t pad, int32_t noteTick, float position,
                                uint32_t now, const NoteJudgeRecord* charges) {
    // The hooks run ahead of the returns below, so they also hear grades that are never counted.
    RunHooks(grade, lane, charges);
    if (grade > 4) return;
    // Grade 0 splits on the position: before the note's tick it goes on to be counted, at or after
    // it only the flash time changes. The tick matters for no other grade, which is why
    // PassDrumNote can pass 0 with its misses.
    if (grade == 0 && int32_t(position) >= noteTick) {
        m_book.m_laneFlashTime[7] = now;  // too early for a miss: the press only flashes
        return;
    }
    const NoteXY spot = LaneXY(lane);
    m_book.Count(grade, lane, now, m_gradePeriod, spot.x, spot.y);
    // With kit 2 the sounds are 206 for pad 0, 208 for pad 1 and 207 for pad 2.
    if ((grade == 3 || grade == 4) && !m_drumMute && m_playEffect)
        m_playEffect(kModeJudgeDrumBase + 3 * m_drumKit + (pad == 0 ? 0 : pad == 1 ? 2 : 1));
}

// Puts a roll whose head lies at the tick before j into play without a press. If that tick falls
// in the part of the measure beyond the fraction, it is moved on by the missing part: with 0.75,
// the three-quarter point becomes the start of the next measure.
void CNoteLaneJudge::ActivateRoll(int32_t j, int32_t channel) {
    int32_t t = j - 1;
    if (m_measureFraction != 0.0f && t >= 0 &&
        float(t % CHART_TICKS_PER_MEASURE) >= m_measureFraction * CHART_TICKS_PER_MEASURE)
        t += int32_t((1.0f - m_measureFraction) * CHART_TICKS_PER_MEASURE);
    uint32_t event = 0;
    const NotePackage* p = nullptr;
    int32_t place = 0;
    if (!EventAt(t, channel, &event, &p, &place)) return;
    const int32_t pad = QueueOf(t, channel, *p, place);
    if (pad < 0 || m_laneQueues[size_t(pad)].empty()) return;
    const int32_t at = NearestPendingNote(m_laneQueues[size_t(pad)], float(t));
    if (at < 0) return;
    const PendingNote& n = m_laneQueues[size_t(pad)][size_t(at)];
    // The nearest note may be a neighbour, so only a head at exactly this tick is accepted.
    if (ModeJudgeTick(n) != t || NoteEventKind(uint32_t(n.event)) != 2) return;
    for (NoteLongNote& hold : m_longNotes)
        if (hold.roll && hold.lane == int32_t(n.channel) - 2 && hold.measure == n.measure && hold.startTick == t)
            hold.state = 2;
}

void CNoteLaneJudge::PassDrumNote(const PendingNote& note, int32_t pad, uint32_t kind, int32_t k, bool luckRoll,
                                  uint32_t now) {
    const int32_t lane = int32_t(note.channel) - 2;
    // One tick beyond the window after the note's own tick k, so the position always lies past the
    // note.
    const float position = float(k + m_book.Windows()[1] + 1);
    if (kind == 2) {
        for (NoteLongNote& hold : m_longNotes) {
            // Only a head that was never struck is still in state 0. One that was struck, in time
            // or not, has moved on and is not counted as missed again.
            if (hold.lane != lane || hold.measure != note.measure || hold.startTick != k || hold.state != 0) continue;
            hold.state = 4;
            DrumJudged(1, lane, pad, 0, position, now);
        }
        return;
    }
    if (kind == 3) {
        // The end of a roll closes it; its strikes were counted as they came.
        for (NoteLongNote& hold : m_longNotes)
            if (hold.lane == lane && hold.endTick == k && (hold.state == 2 || hold.state == 4)) hold.state = 1;
        return;
    }
    if (!luckRoll) {
        DrumJudged(1, lane, pad, 0, position, now);
        StampResult(lane, note.measure, note.tick);
        return;
    }
    DrumJudged(4, lane, pad, ModeJudgeTick(note), position, now);  // the lucky pet saves the note
    PlayPetSound();
    if (m_book.m_pEffects) {
        const NoteXY at = LaneXY(0);  // the drum's one hit place
        m_book.m_pEffects->StartHit(at.x, at.y, 30, 2, 0);
    }
    if (NoteRecord* record = RecordOf(note)) {
        record->bytes[1] = 1;
        record->bytes[0] = 0;
    }
}

void CNoteLaneJudge::PressMoveUp(int32_t lane, bool playSound, float position, uint32_t now) {
    if (lane < 0 || lane >= CHART_LANES) return;
    // After the failing miss at these difficulties presses are ignored altogether, and the queues
    // keep their notes.
    if ((m_difficulty == 1 || m_difficulty == 2) && m_moveUpFailed) return;
    std::vector<PendingNote>& queue = m_laneQueues[size_t(lane)];
    if (queue.empty()) return;
    int32_t at = NearestPendingNote(queue, position);
    if (at < 0) {
        // With no note to judge, an end event at the front is removed so that it does not stay
        // there. Each press removes at most one.
        if (NoteEventKind(uint32_t(queue.front().event)) == 3) queue.erase(queue.begin());
        return;
    }
    const PendingNote note = queue[size_t(at)];
    // The note leaves the queue whatever grade it gets, so a bad press uses it up.
    queue.erase(queue.begin() + at);
    // The note's own lane is used from here on, not the pressed one: with reversed notes, queue 0
    // can hold a note of lane 3.
    const int32_t l = int32_t(note.channel) - 2;
    if (l < 0 || l >= CHART_LANES) return;
    m_laneSound[size_t(l)] = note.event;
    const int32_t t = ModeJudgeTick(note);
    const int32_t delta = std::abs(int32_t(position) - t);
    const int32_t grade = m_moveUpGrade ? m_moveUpGrade(delta, l) : 1;
    MoveUpJudged(grade, l, t, position, now);
    StampResult(l, note.measure, note.tick);
    if (playSound && m_keyboard && m_playEvent) m_playEvent(uint32_t(note.event), l + 2);
}

void CNoteLaneJudge::PassMoveUpNote(const PendingNote& note, uint32_t event, int32_t k, uint32_t now) {
    const int32_t lane = int32_t(note.channel) - 2;
    if (lane < 0 || lane >= CHART_LANES) return;
    const float position = float(k + m_book.Windows()[1] + 1);
    m_laneSound[size_t(lane)] = int32_t(event);
    if (lane == 6) {
        MoveUpJudged(1, 6, k, position, now);
        if (m_moveUpLevel && !m_levelLock && m_book.m_pEffects) m_book.m_pEffects->ShowGrade(9, m_gradePeriod);
        StampResult(6, note.measure, note.tick);
        // Cleared last, since the test above still reads it. The lock thus covers notes up to and
        // including the next passed step note.
        m_levelLock = 0;
        return;
    }
    if (m_moveUpLevel && !m_levelLock) {
        MoveUpJudged(1, lane, k, position, now);
    } else {
        // A passed key note is a miss that only the hooks hear; the run goes on.
        NoteJudgeRecord record;
        record.grade = 1;
        // In engine state 4 the result is fixed at a miss and the hooks are not asked.
        m_laneResult[size_t(lane)] = m_engineState == 4 ? 1 : m_book.ApplyHooks(lane, record);
        m_book.m_laneFlashTime[7] = now;
    }
    StampResult(lane, note.measure, note.tick);
}

// Lane 6 is the step key, and it alone builds the run and the hit counts; lanes 0 to 5 only show
// their hits. Step grades go to the step listeners and key grades to the hooks. Grade 0 is a miss
// only when the press came before the note; a late one just flashes.
void CNoteLaneJudge::MoveUpJudged(int32_t grade, int32_t lane, int32_t noteTick, float position, uint32_t now) {
    if (lane == 6) {
        for (auto& listener : m_stepListeners) listener(grade);
    } else {
        RunHooks(grade, lane, nullptr);
    }
    const bool early = int32_t(position) < noteTick;
    auto sound = [this](int32_t id) {
        if (m_playEffect) m_playEffect(id);
    };
    auto keyEffects = [this]() {
        if (!m_book.m_pEffects) return;
        for (int32_t i = 0; i < 6; ++i) {
            const NoteXY at = m_moveUpXY ? m_moveUpXY[i] : NoteXY{};
            m_book.m_pEffects->StartHit(at.x, at.y, 30, 2, i);
        }
    };
    // This is a reference into the book's counts, so slot 0 holds the current run, not a total,
    // and every reset here shows there.
    int32_t& run = m_book.m_judgeCounts[0];
    if (lane == 6) {
        m_laneResult[6] = grade;
        if (grade == 5) {
            m_book.CountStrike(m_gradePeriod);
            ++run;
            keyEffects();
            m_book.m_laneFlashTime[6] = now;
            if (m_book.m_pEffects) m_book.m_pEffects->ShowGrade(6, m_gradePeriod);
            // The run has already grown by this step: the first gives 196, the second and third
            // 197, the fourth and later 198.
            sound(run >= 4 ? 198 : run >= 2 ? 197 : 196);
        } else if (grade == 4 || grade == 3 || grade == 2) {
            m_book.ResetCombo();
            // Grades 4 and 3 share slot 1, grade 2 has slot 2, and misses go to slot 3. All three
            // grades end the run, but grade 2 does so without key effects or sound.
            m_book.m_judgeCounts[size_t(grade == 2 ? 2 : 1)] += 1;
            if (grade != 2) keyEffects();
            m_book.m_laneFlashTime[6] = now;
            if (m_book.m_pEffects) m_book.m_pEffects->ShowGrade(grade == 4 ? 22 : grade == 3 ? 7 : 8, m_gradePeriod);
            run = 0;
            if (grade != 2) sound(195);
        } else if (grade == 1 || (grade == 0 && early)) {
            m_book.ResetCombo();
            m_book.m_judgeCounts[3] += 1;
            // Once the play has failed, further step misses are still counted and shown, but they
            // make no sound.
            if (!m_moveUpFailed) run = 0;
            if (!m_moveUpFailed && !m_moveUpMissMute) sound(194);
            if (m_book.m_pEffects) m_book.m_pEffects->ShowGrade(9, m_gradePeriod);
        }
        if (grade == 0 || grade == 1) m_book.m_laneFlashTime[7] = now;
        return;
    }
    if (lane < 0 || lane > 5) return;
    // A key hit adds to no count and leaves the combo alone.
    if (grade == 3 || grade == 4) {
        const NoteXY at = m_moveUpXY ? m_moveUpXY[lane] : NoteXY{};
        if (m_book.m_pEffects) m_book.m_pEffects->StartHit(at.x, at.y, 30, 2, lane);
        m_book.m_laneFlashTime[size_t(lane)] = now;
        return;
    }
    const bool miss = grade == 1 || grade == 2 || (grade == 0 && early);
    // Only the first key miss at difficulty 1 or 2 is counted. Setting m_moveUpFailed closes this
    // branch for later misses and makes PressMoveUp turn presses away. At other difficulties a key
    // miss costs neither combo nor count.
    if (miss && (m_difficulty == 1 || m_difficulty == 2) && !m_moveUpFailed) {
        m_book.ResetCombo();
        m_book.m_judgeCounts[3] += 1;
        if (m_book.m_pEffects) m_book.m_pEffects->ShowGrade(9, m_gradePeriod);
        m_moveUpFailed = 1;
        run = 0;
        if (!m_moveUpMissMute) sound(194);
        m_book.m_laneFlashTime[7] = now;
    } else if (grade == 0 || grade == 2) {
        m_book.m_laneFlashTime[7] = now;
    }
}
