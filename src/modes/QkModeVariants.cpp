/*
 * Gives each sub mode its own rules for levels, finish moves, rests, skipped turns and board
 * drawing. The factory picks the class, and Start sets the opening level and code. In the variants
 * a press or an unanswered sequence goes through JudgeVariant, which calls the hooks here:
 * counting first, then LevelRules, which generates the next sequence and sets the rest, then
 * SkipRule. The level, the steps at that level, the waiting finish and the skip flag carry the
 * state from one judgement to the next. The normal mode keeps the base judgement and adds only a
 * timeout for finishes and a generator reset on a fall.
 */
#include "modes/QkModeVariants.h"

#include <algorithm>
#include <bit>

#include "data/RoomInfo.h"
#include "modes/JudgeScript.h"
#include "modes/QkJudgeBoard.h"
#include "platform/net/Msg.h"

namespace {

constexpr int32_t kQkVariantStageEffect = 255;

// The board's level fill of the turn-taking modes: how far the steps of the level have come.
float QkTurnScale(int32_t level, int32_t n) {
    // Below level 6 the divisor is one less than the steps the level needs, so the fill is
    // complete while the last step is awaited: level 4 is left at four steps, and n = 3 gives 1.0.
    switch (level) {
    case 1: return 1.0f;
    case 2: return float(n);
    case 3: return float(n) * 0.5f;
    case 4: return float(n) * 0.33333334f;
    case 5: return float(n) * 0.25f;
    case 6: case 7: case 8: case 9: return float(n) * 0.2f;
    default: return 0.0f;
    }
}

}  // namespace

// Folds 102, 103 and 104 onto 2, 3 and 4; other numbers, 101 and 105 included, come back
// unchanged.
int32_t QkPlainSubMode(int32_t subMode) { return subMode >= 102 && subMode <= 104 ? subMode - 100 : subMode; }

// Numbers 102 to 104 are not folded here and would get the normal mode, so the sync mode needs the
// plain number. Unknown numbers also fall to normal.
std::unique_ptr<CQkMode> CreateQkMode(uint8_t subMode) {
    switch (subMode) {
    case 1: return std::make_unique<CQkModeFree>();
    case 2: case 3: case 4: return std::make_unique<CQkModeSync>();
    case 5: case 6: return std::make_unique<CQkModeCrazy>();
    case 7: case 8: return std::make_unique<CQkModePet>();
    case 9: return std::make_unique<CQkModeFamily>();
    default: return std::make_unique<CQkModeNormal>();
    }
}

// --- Normal ---------------------------------------------------------------------------------

void CQkModeNormal::DuringSong() {
    CQkMode::DuringSong();
    if (GetRestBars() != 0 || m_judgedThisBar || m_lastGrade == 4) return;
    // A finish move left without a press is judged when its window closes.
    if (m_judge->IsMiss() && m_finishReady) Judge(0);
}

// The reset comes before Judge generates the next sequence, so that sequence is made after the
// used steps have been cleared.
int32_t CQkModeNormal::FallBack() {
    if (m_gen) m_gen->ResetUsedSteps(-1);
    return CQkMode::FallBack();
}

// --- Free -----------------------------------------------------------------------------------

CQkSeqGen* CQkModeFree::Start(uint8_t subMode, uint32_t seed, const QkDealing& dealing) {
    // Free style is on from the first sequence, unlike the base mode, which has to reach it by
    // level.
    m_freeStyle = 1;
    return StartAt(subMode, seed, dealing, 6, CQkSeqGen::CODE_SPECIAL);
}

// MissWithoutSpace(true) calls Judge directly, so this override also brings an unanswered finish
// to the level rules below.
void CQkModeFree::Judge(int32_t arg) { JudgeVariant(arg); }

void CQkModeFree::DuringSong() {
    CQkMode::DuringSong();
    MissWithoutSpace(true);
}

// Handles three cases in order: a miss, a waiting finish, and a normal press that earns points.
// Each of the first two returns, so neither a miss nor a finish reaches the point table.
void CQkModeFree::LevelRules(int32_t, int32_t grade, const VariantBefore& before) {
    int32_t& level = *m_level;
    int32_t* finishes = FinishesDone();
    // A miss drops levels 6 to 8 to 6 and level 9 to 7, and takes the points and any waiting
    // finish with it.
    if (m_judge->IsMiss()) {
        if (level <= 8)
            level = 6;
        else if (level == 9)
            level = 7;
        m_freeStylePoints = 0;
        m_freeGauge = 0.0f;
        m_finishReady = 0;
        m_freeStyle = 1;
        m_gen->ResetUsedSteps(-1);
        Gen(CQkSeqGen::CODE_SPECIAL, level);
        SetRestBars(before.c + 1);
        return;
    }
    if (m_finishReady) {
        // Perfect finishes chain: from a count of 0, the first two each bring another finish, and
        // the third ends the run whatever its grade. Any lower grade ends it at once, and play
        // resumes at level 7 with the count back at 0.
        if (*finishes != 2 && m_judge->GetCurrPanjung() == 0) {
            ++*finishes;
            Gen(CQkSeqGen::CODE_FINISH, level);
            SetRestBars(4);
        } else {
            level = 7;
            m_gen->ResetUsedSteps(-1);
            Gen(CQkSeqGen::CODE_SPECIAL, 7);
            SetRestBars(before.c + 4);
            m_freeStyle = 1;
            m_finishReady = 0;
            *finishes = 0;
            m_freeStylePoints = 0;
        }
        return;
    }
    static const int32_t kGain[4] = {5, 2, 1, -2};
    // The range test guards the table index, and the floor keeps a bad press from making the
    // points negative: 1 - 2 becomes 0.
    m_freeStylePoints = std::max(0, m_freeStylePoints + (grade >= 0 && grade <= 3 ? kGain[grade] : 0));
    if (level >= 6 && level <= 8) {
        // The need is 15, 20 and 25 points at levels 6, 7 and 8. At level 7, 18 points and a gain
        // of 2 reach 20, so level 8 starts from zero; points above the need are not carried over.
        const int32_t need = 15 + 5 * (level - 6);
        m_freeStyle = 1;
        m_finishReady = 0;
        if (m_freeStylePoints >= need) {
            m_freeStylePoints = 0;
            ++level;
            m_freeGauge = 0.0f;
            PlayEffect(EFFECT_LEVEL, false);
        } else {
            m_freeGauge = float(m_freeStylePoints) / float(need);
        }
        Gen(CQkSeqGen::CODE_SPECIAL, level);
        SetRestBars(before.c + 1);
    } else if (level == 9) {
        // Free style is switched off for the finish itself, while the level stays 9 until the
        // finish is judged.
        if (m_freeStylePoints >= 30) {
            m_freeStyle = 0;
            m_finishReady = 1;
            m_freeStylePoints = 0;
            m_freeGauge = 0.0f;
            Gen(CQkSeqGen::CODE_FINISH, 9);
            PlayEffect(EFFECT_LEVEL, false);
        } else {
            m_freeStyle = 1;
            m_finishReady = 0;
            m_freeGauge = float(m_freeStylePoints) / 30.0f;
            Gen(CQkSeqGen::CODE_SPECIAL, 9);
        }
        SetRestBars(before.c + 1);
    }
}

// Sends the bits of the gauge as a float, where the shared version sends m_replayValue as an
// integer.
void CQkModeFree::FireVariantLevel() { FireLevel(std::bit_cast<uint32_t>(m_freeGauge)); }

void CQkModeFree::UpdateBoard(float fraction) {
    QkBoardPlan plan;
    plan.chance = false;
    plan.level = [this](float) { m_board->DrawFreeLevel(*m_level, m_freeGauge, m_finishReady); };
    DrawBoard(fraction, plan);
}

// --- Sync -----------------------------------------------------------------------------------

CQkSeqGen* CQkModeSync::Start(uint8_t subMode, uint32_t seed, const QkDealing& dealing) {
    // Sub mode 4, or 104 once folded, starts at level 6 because its rules have no branch for
    // levels 1 to 5.
    return StartAt(subMode, seed, dealing, QkPlainSubMode(subMode) == 4 ? 6 : 1, CQkSeqGen::CODE_FIRST);
}

void CQkModeSync::ClassJudge(int32_t arg) {
    if (QkPlainSubMode(m_subMode) == 4)
        JudgeHigh(arg);
    else
        JudgeTurn(arg);
}

// m_high is set before the shared judgement because LevelRules and SkipRule choose their variant
// by it.
void CQkModeSync::JudgeTurn(int32_t arg) {
    m_high = false;
    JudgeVariant(arg);
}

void CQkModeSync::JudgeHigh(int32_t arg) {
    m_high = true;
    JudgeVariant(arg);
}

void CQkModeSync::DuringSong() {
    CQkMode::DuringSong();
    MissWithoutSpace(false);
}

// The grade is ignored, so a miss never lowers the level; its cost comes through SkipRule. A
// judged finish always returns to level 6 with a longer rest.
void CQkModeSync::LevelRules(int32_t v, int32_t, const VariantBefore& before) {
    int32_t& level = *m_level;
    int32_t& n = m_stepsAtLevel;
    const int32_t c = before.c;
    if (m_finishReady) {
        level = 6;
        n = 0;
        Gen(0, 6);
        SetRestBars(c + 4);
        m_finishReady = 0;
        return;
    }
    const int32_t L = level;
    if (!m_high && L >= 1 && L <= 5) {
        // Levels 1 to 5 need as many steps as their number: the third step at level 3 opens level
        // 4 and clears the count.
        if (n >= L) {
            level = L + 1;
            n = 0;
            if (L == 5) LevelEffect();
        }
        Gen(v, level);
        SetRestBars(c);
    } else if (L >= 6 && L <= 8) {
        if (n >= 6) {
            level = L + 1;
            n = 0;
            LevelEffect();
        }
        Gen(v, level);
        SetRestBars(c + 1);
    } else if (L == 9) {
        // The high rules ask for one step more before the finish, seven instead of six.
        if (n >= (m_high ? 7 : 6)) {
            n = 0;
            m_finishReady = 1;
            Gen(CQkSeqGen::CODE_FINISH, 9);
            SetRestBars(c + 1);
            LevelEffect();
        } else {
            Gen(v, 9);
            SetRestBars(c + 1);
        }
    }
}

// The flag comes from the sub mode, not from the generator as in the base. m_subMode is tested
// unfolded, so both number ranges are listed.
uint8_t CQkModeSync::ReportDirFlag() {
    const int32_t sub = m_subMode;
    return sub == 3 || sub == 4 || sub == 103 || sub == 104 ? 1 : 0;
}

// Grade 4 costs the next turn, but a turn that was itself skipped clears the flag, so one grade 4
// never skips two in a row. The high rules also spare a finish.
void CQkModeSync::SkipRule(const VariantBefore& before, int32_t grade) {
    if (!m_high)
        m_skipNext = !before.skipped && grade == 4 ? 1 : 0;
    else
        m_skipNext = before.skipped || before.finish ? 0 : (grade == 4 ? 1 : 0);
}

void CQkModeSync::UpdateBoard(float fraction) {
    if (m_stopped) return;
    m_boardScale = QkTurnScale(*m_level, m_stepsAtLevel);
    DrawBoard(fraction, TurnPlan(!m_skipNext));
}

// --- Crazy ----------------------------------------------------------------------------------

CQkSeqGen* CQkModeCrazy::Start(uint8_t subMode, uint32_t seed, const QkDealing& dealing) {
    return StartAt(subMode, seed, dealing, 6, CQkSeqGen::CODE_FIRST);
}

void CQkModeCrazy::Judge(int32_t arg) { JudgeVariant(arg); }

void CQkModeCrazy::DuringSong() {
    CQkMode::DuringSong();
    MissWithoutSpace(false);
}

// Levels 6 to 9 take four steps each and end in a finish that raises the level to 10. Levels 10
// and 11 lead to a second finish, the burst, which returns to level 6.
void CQkModeCrazy::LevelRules(int32_t, int32_t grade, const VariantBefore& before) {
    int32_t& level = *m_level;
    int32_t& n = m_stepsAtLevel;
    const int32_t c = before.c;
    // The burst is tested first because m_finishReady is set along with it at level 11; the plain
    // finish branch would raise the level to 12.
    if (m_stageFlags[BURST]) {
        m_perfectCombo = grade == 0 ? static_cast<uint8_t>(m_perfectCombo + 1) : 0;
        // m_skipNext still belongs to the turn being judged here, so a skipped burst fires the
        // cancel event instead of the fever one.
        if (!m_skipNext) {
            const uint8_t burst = m_stageFlags[BURST];
            m_onFever.Fire(&burst, &grade);
        } else {
            m_onFeverCancel.Fire(&m_skipNext);
        }
        level = 6;
        n = 0;
        Gen(0, 6);
        SetRestBars(c + 4);
        m_stageFlags[BURST] = 0;
        m_finishReady = 0;
        return;
    }
    if (m_finishReady) {
        ++level;
        n = 0;
        Gen(0, level);
        SetRestBars(c + 4);
        m_finishReady = 0;
        m_justRaised = 1;
        return;
    }
    if (level == 6 || level == 7 || level == 8 || level == 10) {
        if (n >= 4) {
            ++level;
            n = 0;
        }
        Gen(0, level);
        SetRestBars(c + 1);
    } else if (level == 9 || level == 11) {
        if (n >= 4) {
            if (level == 11) m_stageFlags[BURST] = 1;
            n = 0;
            m_finishReady = 1;
            Gen(CQkSeqGen::CODE_FINISH, level);
        } else {
            Gen(0, level);
        }
        SetRestBars(c + 1);
    }
}

// m_justRaised spares the turn after a finish that raised the level: grade 4 there costs nothing.
// It lasts for one judgement only.
void CQkModeCrazy::SkipRule(const VariantBefore& before, int32_t grade) {
    m_skipNext = before.skipped ? 0 : (grade == 4 && !m_justRaised ? 1 : 0);
    m_justRaised = 0;
}

// Runs before the countdown that can set STAGE3, so the flag stays up until the next call and only
// then fires stage 4.
void CQkModeCrazy::BeforeRestCountdown() {
    if (!m_stageFlags[STAGE3]) return;
    m_stageFlags[STAGE3] = 0;
    const uint8_t zero = 0;
    m_onStage4.Fire(&zero);
}

// The stages follow the long rest after the finish that opens level 10. From 4 bars, the countdown
// reaches 2 for stage 1, 1 for stage 2 and 0 for stage 3.
void CQkModeCrazy::AfterRestCountdown() {
    if (*m_level != 10) return;
    const uint8_t zero = 0;
    const int32_t left = GetRestBars();
    if (left == 2) {
        m_stageFlags[STAGE1] = 1;
        PlayEffect(kQkVariantStageEffect, true);
        // The next branch also asks for zero steps, because an ordinary rest at level 10 can be 2
        // bars long and would pass through 1 as well.
        m_onStage1.Fire(&zero);
    } else if (left == 1 && m_stepsAtLevel == 0) {
        m_stageFlags[STAGE1] = 0;
        m_stageFlags[STAGE2] = 1;
        m_onStage2.Fire(&zero);
    } else if (left == 0 && m_stageFlags[STAGE2]) {
        m_stageFlags[STAGE2] = 0;
        m_stageFlags[STAGE3] = 1;
        m_onStage3.Fire(&zero);
    }
}

// Only the countdown moves with the fraction; the other overlays are drawn at 0. Each stage opens
// and closes its own 2D pass.
void CQkModeCrazy::AfterDispatch(float fraction) {
    if (!m_board) return;
    if (m_stageFlags[STAGE1]) {
        m_board->Begin2D();
        m_board->DrawCrazyReady(0.0f);
        m_board->DrawCrazyTime(0.0f);
        m_board->End2D();
    }
    if (m_stageFlags[STAGE2]) {
        m_board->Begin2D();
        m_board->DrawCrazyTime(0.0f);
        m_board->DrawCrazyStart(0.0f);
        m_board->End2D();
    }
    if (m_stageFlags[STAGE3]) {
        m_board->Begin2D();
        m_board->DrawCrazyCountdown(fraction);
        m_board->End2D();
    }
}

void CQkModeCrazy::UpdateBoard(float fraction) {
    // Four steps are needed per level, so the third fills the board. Outside levels 6 to 11 the
    // last scale is kept.
    if (*m_level >= 6 && *m_level <= 11) m_boardScale = float(m_stepsAtLevel) * 0.33333334f;
    QkBoardPlan plan = TurnPlan(!m_skipNext);
    plan.longRows = *m_level >= 10;
    DrawBoard(fraction, plan);
}

// --- Pet ------------------------------------------------------------------------------------

CQkSeqGen* CQkModePet::Start(uint8_t subMode, uint32_t seed, const QkDealing& dealing) {
    return StartAt(subMode, seed, dealing, 1, CQkSeqGen::CODE_FIRST);
}

void CQkModePet::JudgeTurn(int32_t arg) { JudgeVariant(arg); }

void CQkModePet::DuringSong() {
    CQkMode::DuringSong();
    MissWithoutSpace(false);
}

// Levels below 6 count here and the others in AfterGrade. The level does not change between the
// two calls, so a judgement is never counted twice.
void CQkModePet::CountJudgement() {
    if (*m_level < 6) ++m_stepsAtLevel;
}

void CQkModePet::AfterGrade() {
    if (*m_level < 6) return;
    // From level 6 the pet takes every second sequence; a step counts after both.
    const bool wasPet = m_petTurn != 0;
    // From here on m_petTurn describes the coming sequence; before.petTurn keeps who played the
    // judged one. Six steps at level 6 thus take twelve sequences.
    m_petTurn = wasPet ? 0 : 1;
    if (wasPet) ++m_stepsAtLevel;
}

void CQkModePet::LevelRules(int32_t v, int32_t, const VariantBefore& before) {
    int32_t& level = *m_level;
    int32_t& n = m_stepsAtLevel;
    const int32_t c = before.c;
    if (m_finishReady) {
        level = 6;
        n = 0;
        Gen(0, 6);
        SetRestBars(c + 4);
        m_finishReady = 0;
        // AfterGrade has just passed the turn to the pet for the judged finish, so it is taken
        // back and the player opens level 6.
        m_petTurn = 0;
        return;
    }
    const int32_t L = level;
    switch (L) {
    case 1:
        if (n >= 1) level = 2, n = 0;
        Gen(v, level);
        SetRestBars(c);
        break;
    case 2:
        if (n >= 2) {
            level = 3;
            n = 0;
            GenMarked(v, 3, false);
        } else {
            Gen(v, 2);
        }
        SetRestBars(c);
        break;
    case 3:
    case 4:
        if (n >= L) level = L + 1, n = 0;
        GenMarked(v, level, false);
        SetRestBars(c);
        break;
    case 5:
        if (n >= 5) {
            // The hold makes a grade 4 on the last step of level 5 cost two sequences instead of
            // one. It is not set if this turn was itself skipped, and SkipRule drops it again if
            // the grade was not 4.
            if (!m_skipNext) m_skipHold = 1;
            level = 6;
            n = 0;
            Gen(v, 6);
            SetRestBars(c);
            LevelEffect();
        } else {
            GenMarked(v, 5, false);
            SetRestBars(c);
        }
        break;
    case 6:
    case 7:
    case 8:
        if (n >= 6) {
            ++level;
            n = 0;
            LevelEffect();
        }
        // A step counts only after the pet's sequence, so a level rise always falls on the
        // player's turn. The pet gets its sequence three levels lower, such as 4 at level 7.
        if (m_petTurn)
            GenMarked(v, level - 3, true);
        else
            Gen(v, level);
        SetRestBars(c);
        break;
    case 9:
        if (n >= 6) {
            n = 0;
            m_finishReady = 1;
            GenMarked(CQkSeqGen::CODE_FINISH, 9, false);
            // The finish belongs to the player, so the turn is fixed here whatever AfterGrade
            // left.
            m_petTurn = 0;
            LevelEffect();
        } else {
            if (m_petTurn) {
                GenMarked(v, 6, true);
            } else {
                Gen(v, 9);
                m_petTurn = 0;
            }
            SetRestBars(c);
        }
        break;
    default: break;
    }
}

void CQkModePet::SkipRule(const VariantBefore& before, int32_t grade) {
    if (before.skipped) {
        // The first skipped turn spends the hold and leaves m_skipNext set; the second one clears
        // it.
        if (m_skipHold == 1) {
            m_skipHold = 0;
        } else {
            m_skipNext = 0;
        }
        return;
    }
    // A grade 4 on the pet's sequence or on a finish does not cost a turn.
    m_skipNext = grade == 4 && !before.petTurn && !before.finish ? 1 : 0;
    if (!m_skipNext) m_skipHold = 0;
}

// Only a skipped pet sequence is sent; a skipped turn of the player sends nothing.
void CQkModePet::SendSkip(const VariantBefore& before) {
    if (!before.petTurn) return;
    plat::CMsg msg(MSG_PET_SKIP);
    msg << m_ownSeat;
    Send(msg);
}

// AfterGrade has already switched the turn, so the event chosen here announces the coming
// sequence, not the judged one.
void CQkModePet::FireVariantLevel() {
    if (!m_petTurn) {
        CQkMode::FireVariantLevel();
        return;
    }
    const uint8_t level = static_cast<uint8_t>(*m_level);
    m_onPetMark.Fire(&level, &m_petTurn);
}

void CQkModePet::UpdateBoard(float fraction) {
    m_boardScale = QkTurnScale(*m_level, m_stepsAtLevel);
    QkBoardPlan plan = TurnPlan(!m_skipNext);
    if (m_petTurn) {
        // Replaces the level drawing on the pet's turn and shows the pet's own level, three below
        // the player's. The fraction is captured by value, so the callback keeps this frame's
        // position.
        plan.level = [this, fraction](float) {
            m_board->DrawPetRound(*m_level - 3, m_boardScale);
            m_board->DrawJudgeBar(fraction);
        };
    }
    DrawBoard(fraction, plan);
}

// --- Family ---------------------------------------------------------------------------------

CQkSeqGen* CQkModeFamily::Start(uint8_t subMode, uint32_t seed, const QkDealing& dealing) {
    // The bar count starts at -1 as not running, and the first DuringSong call raises it to 0.
    // BeforeRestCountdown advances it only from then on.
    m_relayBar = -1;
    m_relayPending = 1;
    return StartAt(subMode, seed, dealing, 6, CQkSeqGen::CODE_FIRST);
}

void CQkModeFamily::JudgeTurn(int32_t arg) { JudgeVariant(arg); }

void CQkModeFamily::DuringSong() {
    CQkMode::DuringSong();
    if (m_relayPending) {
        ++m_relayBar;
        m_relayPending = 0;
    }
    MissWithoutSpace(false);
}

// The places form two groups of three, so one turn belongs to two seats: place 1 matches entries 1
// and 4. Without a room no seat matches.
bool CQkModeFamily::OwnSeatAtPlace(int32_t place) const {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (room == nullptr || place < 0 || place > 2) return false;
    const auto& places = room->startData.familyPlaces;
    return places[size_t(place)] == m_ownSeat || places[size_t(3 + place)] == m_ownSeat;
}

// JudgeVariant asks this after counting the step, so adding 2 goes back one place without a
// negative remainder: a count of 1 gives place 0, and 0 gives place 2.
bool CQkModeFamily::OwnTurn() { return OwnSeatAtPlace((m_stepsAtLevel + 2) % 3); }

void CQkModeFamily::LevelRules(int32_t v, int32_t, const VariantBefore& before) {
    int32_t& level = *m_level;
    int32_t& n = m_stepsAtLevel;
    const int32_t c = before.c;
    if (m_finishReady) {
        level = 6;
        n = 0;
        Gen(0, 6);
        SetRestBars(c + 4);
        m_finishReady = 0;
        return;
    }
    if (level >= 6 && level <= 8) {
        // Six steps give each of the three places two turns, so the order starts again at place 0
        // on a new level.
        if (n >= 6) {
            ++level;
            n = 0;
            LevelEffect();
        }
        Gen(v, level);
        SetRestBars(c + 1);
    } else if (level == 9) {
        if (n >= 6) {
            n = 0;
            m_finishReady = 1;
            Gen(CQkSeqGen::CODE_FINISH, 9);
            LevelEffect();
        } else {
            Gen(v, 9);
        }
        SetRestBars(c + 1);
    }
}

void CQkModeFamily::BeforeRestCountdown() {
    if (m_relayBar != -1) ++m_relayBar;
}

void CQkModeFamily::UpdateBoard(float fraction) {
    m_boardScale = QkTurnScale(*m_level, m_stepsAtLevel);
    // The board looks at the coming step, so it uses the count without the shift in OwnTurn.
    // During a finish every seat gets its turn.
    DrawBoard(fraction, TurnPlan(OwnSeatAtPlace(m_stepsAtLevel % 3) || m_finishReady));
}
