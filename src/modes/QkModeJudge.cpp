// The mode object's judgement: the grade of a press, the level and free-style rules of the base
// mode, the report to the server, and the judgement skeleton and frame step the variants share.
#include <algorithm>
#include <bit>
#include <cstdlib>

#include "MsgHelpers.h"
#include "data/RoomInfo.h"
#include "modes/JudgeScript.h"
#include "modes/QkJudgeBoard.h"
#include "modes/QkMode.h"
#include "platform/net/Msg.h"

// Grade 0 and numbers outside 1 to 4 weigh nothing. Callers negate the result to tell on which
// side of the bar boundary the press fell.
float CQkMode::GradeWeight(int32_t grade) {
    switch (grade) {
    case 1: return 0.01f;
    case 2: return 0.05f;
    case 3: return 0.15f;
    case 4: return 0.78f;
    default: return 0.0f;
    }
}

// The counter lives in the generator, so writing through the pointer changes the generator. With
// neither generator type present, a null one included, it hands out m_noFinishes, so callers can
// dereference without a test.
int32_t* CQkMode::FinishesDone() {
    if (auto* tree = dynamic_cast<CQkTreeSeqGen*>(m_gen.get())) return &tree->finishesDone;
    if (auto* free = dynamic_cast<CQkFreeSeqGen*>(m_gen.get())) return &free->finishesDone;
    return &m_noFinishes;
}

int32_t CQkMode::BoardValue() const {
    if (!m_board) return 0;
    return int32_t(m_board->GetInputCount()) * 256 + int32_t(m_board->FindMatchingCandidate());
}

// Free style fills the high byte of the flags and a waiting finish the low one, so free style
// alone gives 256. Some callers pass float bits as valueBits, others a plain integer.
void CQkMode::FireLevel(uint32_t valueBits) {
    const uint8_t level = static_cast<uint8_t>(*m_level);
    const uint16_t flags = static_cast<uint16_t>(m_freeStyle * 256 + m_finishReady);
    m_onLevel.Fire(&level, &flags, &valueBits);
}

// The order and width of the values streamed here form the message layout, so a change must be
// matched by whatever reads MSG_PLAY.
plat::CMsg CQkMode::MakeReport(const ReportFields& f) const {
    plat::CMsg msg(MSG_PLAY);
    float weight = GradeWeight(f.grade);
    // A press in the second half of its bar comes before the boundary.
    if (m_bar == m_halfBar) weight = -weight;
    msg << m_ownSeat << uint8_t{0} << f.kindB << f.finish << f.freeStyle << f.points << f.levelAfter << f.code
        << f.shown << uint32_t{0} << f.levelBefore << f.grade << static_cast<uint16_t>(m_halfBar) << m_perfectCombo
        << f.dirFlag << f.markFlag << std::bit_cast<uint32_t>(weight);
    return msg;
}

// Copies the state before any rule runs, settles pass or fail, lets the rules move the level and
// replace the verdict, and only then generates the next sequence and sends the report.
void CQkMode::Judge(int32_t arg) {
    if (m_stopped || !m_gen) return;
    ReportFields report;
    report.kindB = m_freeStyleKindB;
    report.finish = m_finishReady;
    report.freeStyle = m_freeStyle;
    report.points = static_cast<uint8_t>(m_freeStylePoints);
    report.levelBefore = static_cast<uint8_t>(*m_level);

    int32_t v = m_gen->GetCompletedId();
    int32_t shown = v;
    // An invalid id makes a miss of any timing. This has to precede CheckFinishDone, which asks
    // the judge for a non-miss.
    if (m_judge->IsInvalidIndex(v)) m_judge->SetMiss();
    const bool finishDone = CheckFinishDone(v);
    int32_t* finishes = FinishesDone();
    // A waiting finish goes on only with grade 0 and while the count is not 2. Otherwise the abort
    // flag sends even a well-timed press to OnFailed.
    if (m_finishReady) {
        if (m_judge->GetCurrPanjung() != 0 || *finishes == 2 || m_judge->IsMiss()) {
            SetFreeStyle(0);
            m_finishAborted = 1;
            m_freeStylePoints = 0;
            *finishes = -1;
        } else {
            SetRestBars(4);
        }
    }
    // OnPassed raises the level first and UpdateFreeStyle tests the raised value: passing level 7
    // gives 8, which starts the first free style.
    if (m_judge->IsNotMiss() && m_finishAborted == 0) {
        OnPassed(v);
        UpdateFreeStyle(v);
    } else {
        OnFailed(v, shown, finishDone);
    }
    m_perfectCombo = m_judge->IsPerfect() ? static_cast<uint8_t>(m_perfectCombo + 1) : 0;
    int32_t boardValue = BoardValue();
    int32_t grade = m_judge->GetCurrPanjung();
    m_onJudged.Fire(&grade, &m_perfectCombo, &boardValue);
    if (report.finish && m_judge->IsNotMiss()) m_onFinishDone.Fire(&report.finish);
    AfterJudge(arg);

    // The counter is read again because the rules above may have changed it. The 16-bit cast below
    // turns the 65535 that FallBack can return into -1.
    const int32_t next = *finishes == -1 && m_freeStyle ? CQkSeqGen::CODE_SPECIAL : v;
    const int32_t level = *m_level;
    m_gen->Generate(static_cast<int16_t>(next), level);
    if (m_ownSeat < m_lastVerdicts.size()) m_lastVerdicts[m_ownSeat] = static_cast<int16_t>(shown);
    m_gen->SetLevel(std::min(level, 11));

    report.levelAfter = static_cast<uint8_t>(std::min(level, 11));
    report.code = static_cast<int16_t>(next);
    // A finish is reported as 0 to 2; for example, -5 becomes 5 % 3 = 2.
    report.shown = report.finish ? static_cast<int16_t>(std::abs(int32_t(static_cast<int16_t>(shown))) % 3)
                                 : static_cast<int16_t>(shown);
    report.grade = static_cast<uint8_t>(m_judge->GetCurrPanjung());
    report.dirFlag = ReportDirFlag();
    const uint8_t mark = m_gen->GetMarkState();
    report.markFlag = report.freeStyle ? 0 : (mark == 2 || mark == 3 ? 1 : 0);
    Send(MakeReport(report));

    m_armed = 0;
    m_judgedThisBar = 1;
    FireLevel(std::bit_cast<uint32_t>(m_gaugeTo));
    m_gen->ClearInput();
}

uint8_t CQkMode::ReportDirFlag() {
    const uint8_t dir = m_gen ? m_gen->GetDirState() : 0;
    return dir == 2 || dir == 3 ? 1 : 0;
}

// Besides answering, it books the rest: a pending rest of 2 stops OnFailed from putting a one-bar
// rest in its place.
bool CQkMode::CheckFinishDone(int32_t verdict) {
    if (m_gen->IsFinishId(verdict) && m_judge->IsNotMiss()) {
        m_pendingRest = 2;
        SetRestBars(4);
        return true;
    }
    return false;
}

// The verdict is stored under the level it passed, before the level goes up: passing level 3 fills
// slot 3 and leads to level 4. FallBack later resumes from these slots.
void CQkMode::OnPassed(int32_t& verdict) {
    if (!m_freeStyle && *m_level >= 0 && *m_level < int32_t(m_verdictAtLevel.size()))
        m_verdictAtLevel[size_t(*m_level)] = verdict;
    if (*m_level < 10) ++*m_level;
    if (*m_level >= 7) {
        m_pendingRest = 1;
        SetRestBars(1);
        if (!m_freeStyle) PlayEffect(EFFECT_LEVEL, false);
    }
    if (m_finishReady) {
        m_pendingRest = 2;
        SetRestBars(4);
    }
}

// PeekFallBack must run before FallBack, because both choose by the level and FallBack moves it.
// An aborted finish with a valid id and no miss keeps its grade and shown id, yet still falls
// back.
void CQkMode::OnFailed(int32_t& verdict, int32_t& shown, bool) {
    if (m_finishAborted == 0 || verdict == -1 || m_judge->IsMiss()) {
        m_judge->SetMiss();
        shown = PeekFallBack();
    }
    if (m_pendingRest != 2 && m_judge->IsNotMiss() && *m_level >= 6) {
        m_pendingRest = 1;
        SetRestBars(1);
    }
    verdict = FallBack();
    m_finishAborted = 0;
    SetFreeStyle(0);
    m_gen->SetUpperSpecial(m_freeStyleKindB != 0);
}

// Picks the level to resume and returns the verdict stored one level below it: a fall from 7 in
// the first free style resumes at 4 with slot 3. Cases not listed restart at level 1 with 65535,
// the unsigned form of -1.
int32_t CQkMode::FallBack() {
    const int32_t level = *m_level;
    const int32_t stage = !m_freeStyle ? 0 : (m_freeStyleKindB ? 2 : 1);
    // The kept verdicts are read back as unsigned 16-bit numbers.
    const auto kept = [&](size_t at) { return int32_t(static_cast<uint16_t>(m_verdictAtLevel[at])); };
    if (level == 7 && stage == 1) {
        *m_level = 4;
        return kept(3);
    }
    if ((level == 8 || level == 9) && stage == 0 && !m_finishReady) {
        *m_level = 5;
        return kept(4);
    }
    if (level == 9 && stage == 2) {
        *m_level = 5;
        return kept(4);
    }
    if (level == 9 && m_finishReady) {
        *m_level = 6;
        m_finishReady = 0;
        return kept(5);
    }
    *m_level = 1;
    return int32_t(static_cast<uint16_t>(-1));
}

// Tests the same cases as FallBack without changing state, so both lists must change together. It
// reads the slot of the resumed level itself, such as 4 for a fall from 7.
int32_t CQkMode::PeekFallBack() {
    const int32_t level = *m_level;
    const int32_t stage = !m_freeStyle ? 0 : (m_freeStyleKindB ? 2 : 1);
    if (level == 7 && stage == 1) return m_verdictAtLevel[4];
    if ((level == 8 || level == 9) && stage == 0 && !m_finishReady) return m_verdictAtLevel[5];
    if (level == 9 && stage == 2) return m_verdictAtLevel[5];
    if (level == 9 && m_finishReady) return m_verdictAtLevel[6];
    return -1;
}

// When a guard returns, m_pendingRest stays for a later call; once applied it is cleared, so the
// same rest is not given twice.
void CQkMode::ApplyPendingRest(bool, int32_t) {
    if (m_ownSeat >= 6 || !m_judge->IsMiss() || m_lastGrade == 4) return;
    if (m_pendingRest == 2) SetRestBars(4);
    if (m_pendingRest == 1) SetRestBars(1);
    m_pendingRest = 0;
}

// While free style runs, points decide the level, so the rise made by OnPassed is undone: 7 goes
// to 8 and back to 7 until 20 points are reached. The early return keeps the closing level 8 from
// starting the same free style again.
void CQkMode::UpdateFreeStyle(int32_t& verdict) {
    if (m_freeStyle) {
        int32_t* finishes = FinishesDone();
        if (*finishes == -1) {
            if (m_judge->IsPerfect())
                m_freeStylePoints += 5;
            else if (m_judge->IsGreat())
                m_freeStylePoints += 2;
            else if (m_judge->IsCool())
                m_freeStylePoints += 1;
            else if (m_judge->IsBad())
                m_freeStylePoints = std::max(0, m_freeStylePoints - 1);
        }
        if (!m_freeStyleKindB) {
            if (m_freeStylePoints >= 20) {
                SetFreeStyle(0);
                m_freeStylePoints = 0;
                *m_level = 8;
                PlayEffect(EFFECT_LEVEL, false);
            } else {
                m_gaugeTo = float(m_freeStylePoints) / 20.0f;
                m_gaugeSince = LocalNow();
                *m_level = 7;
            }
        } else if (m_freeStylePoints >= 30) {
            // Reaching 30 moves the count from -1 to 0 and freezes the points. Each further passed
            // finish therefore comes here again and adds one, until Judge finds 2 and ends the
            // run.
            m_finishReady = 1;
            *m_level = 9;
            verdict = CQkSeqGen::CODE_FINISH;
            ++*finishes;
        } else {
            m_gaugeTo = float(m_freeStylePoints) * 0.033333335f;
            m_gaugeSince = LocalNow();
            *m_level = 9;
        }
        return;
    }
    // Level 8 opens kind 1 and level 10 kind 2, each stepping back one level while points are
    // collected. The event carries the kind itself because m_freeStyleKindB is written only after
    // it.
    if (*m_level == 8 || *m_level == 10) {
        const uint8_t kind = *m_level == 8 ? 1 : 2;
        *m_level = kind == 1 ? 7 : 9;
        SetFreeStyle(1);
        m_onFreeStyleStart.Fire(&kind);
        m_freeStyleKindB = kind == 2 ? 1 : 0;
        m_gen->SetUpperSpecial(kind == 2);
        m_freeStyleVerdict = verdict;
        PlayEffect(EFFECT_LEVEL, false);
    }
    m_freeStylePoints = 0;
    m_gaugeTo = 0.0f;
    m_gaugeSince = LocalNow();
}

// --- the variants' shared steps ---------------------------------------------------------------

void CQkMode::Gen(int32_t code, int32_t level) { m_gen->Generate(static_cast<int16_t>(code), level); }

void CQkMode::GenMarked(int32_t code, int32_t level, bool forPet) {
    m_gen->GenerateMarked(static_cast<int16_t>(code), level, forPet);
}

void CQkMode::LevelEffect() {
    if (m_judge->IsNotMiss()) PlayEffect(EFFECT_LEVEL, false);
}

void CQkMode::FireVariantLevel() { FireLevel(static_cast<uint32_t>(m_replayValue)); }

void CQkMode::SendSkip(const VariantBefore&) { Send(plat::CMsg(MSG_SKIP)); }

// The hooks run in a fixed order that the variants rely on. LevelRules still sees the m_skipNext
// of the turn being judged, because SkipRule writes the next one only near the end.
void CQkMode::JudgeVariant(int32_t arg) {
    if (m_stopped || !m_gen) return;
    VariantBefore before;
    before.kindB = m_freeStyleKindB;
    before.freeStyle = m_freeStyle;
    before.points = static_cast<uint8_t>(m_freeStylePoints);
    before.level = static_cast<uint8_t>(*m_level);
    before.finish = m_finishReady;
    before.skipped = m_skipNext != 0;
    CountJudgement();
    // This is 1 for a press before the bar boundary. The level rules add it to their rests, as
    // that boundary will use up one bar.
    before.c = m_bar == m_halfBar ? 1 : 0;

    const int32_t v = m_gen->GetCompletedId();
    int32_t grade = m_judge->GetCurrPanjung();
    if (m_judge->IsInvalidIndex(v)) grade = m_judge->SetMiss();
    // This must be asked before AfterGrade, where the pet mode hands over the turn.
    before.petTurn = JudgedPetSequence(before) ? 1 : 0;
    AfterGrade();

    const bool turn = OwnTurn() || before.finish;
    if (!before.skipped) {
        m_perfectCombo = grade == 0 ? static_cast<uint8_t>(m_perfectCombo + 1) : 0;
        int32_t boardValue = BoardValue();
        if (turn) {
            if (before.petTurn)
                m_onOtherJudged.Fire(&grade, &m_perfectCombo, &boardValue);
            else
                m_onJudged.Fire(&grade, &m_perfectCombo, &boardValue);
        }
        if (before.finish && m_judge->IsNotMiss() && !BlocksFinishEvent()) m_onFinishDone.Fire(&before.finish);
    }
    LevelRules(v, grade, before);
    m_gen->SetLevel(GeneratorLevel());
    m_gen->ClearInput();

    if (before.skipped) {
        SendSkip(before);
    } else if (turn) {
        ReportFields report;
        report.kindB = before.kindB;
        report.finish = before.finish;
        report.freeStyle = before.freeStyle;
        report.points = before.points;
        report.levelAfter = std::min<uint8_t>(before.level, 11);
        report.code = static_cast<int16_t>(v);
        report.shown = before.finish ? static_cast<int16_t>(std::abs(int32_t(static_cast<int16_t>(v))) % 3)
                                     : static_cast<int16_t>(v);
        report.levelBefore = before.level;
        report.grade = static_cast<uint8_t>(grade);
        report.dirFlag = ReportDirFlag();
        const uint8_t mark = m_gen->GetMarkState();
        report.markFlag = (FreeStyleClearsMark() && before.freeStyle) ? 0 : (mark == 2 || mark == 3 ? 1 : 0);
        if (before.petTurn) {
            plat::CMsg msg(MSG_PET_PLAY);
            float weight = GradeWeight(grade);
            if (m_bar == m_halfBar) weight = -weight;
            // The pet plays three levels below the player, so level 7 is sent as 4.
            msg << m_ownSeat << report.shown << static_cast<uint8_t>(before.level - 3) << report.grade
                << static_cast<uint16_t>(m_halfBar) << m_perfectCombo << std::bit_cast<uint32_t>(weight);
            Send(msg);
        } else {
            Send(MakeReport(report));
        }
    }
    if (!before.skipped) AfterJudge(arg);

    m_lastJudgedHalf = m_halfBar;
    m_judgedThisHalf = 1;
    m_judgedOnce = 1;
    if (!KeepsArmed()) m_armed = 0;
    SkipRule(before, grade);
    FireVariantLevel();
}

// The first call that finds the miss only marks it and disarms; a later one judges it. With
// freeRule only a waiting finish is judged, and any other sequence may pass without a press.
void CQkMode::MissWithoutSpace(bool freeRule) {
    if (GetRestBars() != 0 || m_judgedThisHalf || m_lastGrade == 4 || !m_judge->IsMiss()) return;
    if (!m_missSeen) {
        m_missSeen = 1;
        m_armed = 0;
        return;
    }
    if (freeRule) {
        if (m_judgedOnce && m_finishReady) Judge(0);
        return;
    }
    const CRoomInfo* room = CRoomInfo::Instance();
    // Alone in the room, the first miss of the song waits for a press.
    if (!m_judgedOnce && room != nullptr && room->CountOccupiedSeats() == 1) return;
    ClassJudge(0);
}

// Steps the clock, counts rests, judges a press, then dispatches the section and draws. A replay
// leaves early up to the last bar, so no press is judged in those frames.
void CQkMode::UpdateVariant() {
    bool space = false;
    if (!StepClock(space, true)) return;
    const float f = m_stepFraction;
    if (m_replay && m_bar <= m_lastBar) {
        UpdateBoard(f);
        AfterDispatch(f);
        return;
    }
    StepFraction(
        f,
        [&] {
            BeforeRestCountdown();
            if (GetRestBars() == 0) return;
            m_arrowKeys.clear();
            SetRestBars(GetRestBars() - 1);
            AfterRestCountdown();
        },
        ArmTestsLastBar());
    // Comparing with the last judged half allows one press per half bar. The test follows
    // StepFraction because its callback may just have ended the rest.
    if (!m_judgedThisHalf && space && m_lastJudgedHalf != m_halfBar && GetRestBars() == 0 && m_armed &&
        m_bar > m_firstBar)
        ClassJudge(0);
    DispatchSection(true);
    AfterDispatch(f);
    if (m_ownSeat < 6 && m_bar <= m_lastBar) UpdateBoard(f);
    m_lastGrade = m_judge->GetCurrPanjung();
    RecordHistory();
}
