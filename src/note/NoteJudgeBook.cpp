/*
 * Turns the grade of a judged note into charges spent, shields, counters, combo and effects.
 * ApplyHooks settles the grade, since hooks may change it, UpdateShields can lift a 2 to 4, and
 * Count books the grade it is given. None of the three calls another, so the caller carries the
 * grade from one to the next. The room stored by Reset decides which charges may be spent.
 */
#include "note/NoteJudgeBook.h"

#include <cmath>

#include "note/NoteEftMgr.h"

int32_t NoteGradePicture(int32_t grade) {
    switch (grade) {
    case 4: return 6;
    case 3: return 7;
    case 2: return 8;
    default: return 9;
    }
}

int32_t NoteGradePeriod(int32_t lastMeasure, float bpm) {
    // Written as a negation so that NaN fails too.
    if (!(bpm > 0.0f) || !std::isfinite(bpm)) return 0;
    // Four beats a measure: 60 measures at 120 bpm last 120 seconds and give 13.
    const double seconds = double(lastMeasure) * 4.0 / double(bpm) * 60.0;
    if (!(seconds > 0.0) || seconds > 2.0e9) return 0;
    return int32_t(seconds) / 9;
}

std::array<int32_t, 5> NoteDefaultWindows(bool danceMat, int32_t roomKind, int32_t keyType) {
    if (danceMat) return {0, 25, 20, 15, 6};
    if (roomKind == 2) return {0, 25, 25, 18, 6};
    if (keyType == 4) return {0, 23, 19, 13, 5};
    return {0, 20, 16, 10, 5};
}

// Hooks, listeners, voice and effect player stay connected; only the room, the windows and the
// running counts start over.
void CNoteJudgeBook::Reset(const NoteJudgeRoom& room) {
    m_room = room;
    m_judgeWindows = NoteDefaultWindows(room.danceMat, room.roomKind, room.keyType);
    m_looseJudge = 0;
    m_judgeCounts = {};
    m_combo = m_streak = 0;
    m_laneLastGrade = {};
    m_laneFlashTime.fill(uint32_t(-1));
    m_shields = m_shieldRun = 0;
}

void CNoteJudgeBook::SetNormalJudge() { UseWindows(NOTE_NORMAL_WINDOWS, false); }

void CNoteJudgeBook::SetLooseJudge() { UseWindows(NOTE_LOOSE_WINDOWS, true); }

void CNoteJudgeBook::UseWindows(const std::array<int32_t, 5>& windows, bool loose) {
    m_judgeWindows = windows;
    m_looseJudge = loose ? 1 : 0;
}

int32_t CNoteJudgeBook::ApplyHooks(int32_t lane, NoteJudgeRecord& record) {
    for (Hook& hook : m_judgeHooks) hook(&record);
    const int32_t g = record.grade;
    if (g == 3 || g == 4) {
        // Charge A is the pet note of the pet dance and the item mark of the item battle.
        const bool allowed[7] = {m_room.gameMode == 6 || m_room.gameMode == 5, true, true, true, m_room.itemBattle1, m_room.itemBattle2,
                                 m_room.phase != 0};
        for (size_t i = 0; i < 7; ++i) {
            // The zero test also keeps the unsigned charge from wrapping when it is spent.
            if (!record.charges[i] || !allowed[i]) continue;
            if (i != 6) --record.charges[i];  // G is told without being spent
            for (ChargeListener& listener : m_chargeLists[i]) listener(&record.charges[i]);
        }
    }
    if (lane >= 0 && lane < 7) m_laneLastGrade[size_t(lane)] = uint16_t(g);
    return g;
}

void CNoteJudgeBook::UpdateShields(int32_t* grade) {
    if (!grade) return;
    // A saved 2 goes on as a 4 into the next test, so it counts towards a new shield.
    if (*grade == 2 && m_shields > 0) {
        --m_shields;
        *grade = 4;
    }
    if (*grade == 4) {
        // With five shields the run stands still, because the counter is raised only when the
        // first test holds.
        if (m_shields < 5 && ++m_shieldRun > 15) {
            ++m_shields;
            m_shieldRun = 0;
        }
    } else if (*grade >= 1 && *grade <= 3) {
        m_shieldRun = 0;
    }
}

void CNoteJudgeBook::CountStrike(int32_t fxPeriod) {
    // The combo is one behind the streak: the first hit shows none, the second shows 1.
    if (++m_streak > 1) {
        ++m_combo;
        if (m_pEffects) m_pEffects->ShowCombo(fxPeriod, m_combo);
        PlayComboVoice();
    }
}

void CNoteJudgeBook::ResetCombo() {
    m_streak = 0;
    m_combo = 0;
    if (m_pEffects) m_pEffects->ClearCombo();
}

void CNoteJudgeBook::Count(int32_t grade, int32_t lane, uint32_t now, int32_t fxPeriod, float hitX, float hitY) {
    const bool hit = grade == 3 || grade == 4;
    if (hit) {
        CountStrike(fxPeriod);
        if (m_pEffects) m_pEffects->StartHit(hitX, hitY, 30, 2, lane);
    } else if (grade <= 2) {
        ResetCombo();
    }
    if (grade > 4) return;  // other script answers reach only the listeners
    // Grades 4, 3 and 2 go to counters 0, 1 and 2, lower ones to 3.
    m_judgeCounts[size_t(grade >= 2 ? 4 - grade : 3)] += 1;
    if (m_pEffects) m_pEffects->ShowGrade(NoteGradePicture(grade), fxPeriod);
    const size_t flash = grade >= 2 && lane >= 0 && lane < 7 ? size_t(lane) : 7;
    m_laneFlashTime[flash] = now;
}

void CNoteJudgeBook::PlayComboVoice() {
    if (m_combo % 100 != 0 || m_combo < 100 || m_combo > 500 || !m_playVoice) return;
    m_playVoice(m_combo / 100 - 1);
}
