/*
 * Holds the parts the sequence generators share: the offered candidates, the typed input, the
 * direction and mark states and the step table. Generate first settles pending state requests,
 * then hands over to the Make methods a subclass supplies, which build new candidates. Typed keys
 * go through TakeKeys into the input, and the head checks then tell whether that input can still
 * lead into a candidate, clearing it when it cannot. Completion is looked for separately, either
 * among the candidates or directly among the unused steps of the table.
 */
#include "modes/QkSeqGen.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "modes/JudgeScript.h"
#include "platform/timer/Timer.h"
#include "system/InstanceMgr.h"
#include "system/RuntimeLog.h"

namespace {

// The key text of a step row, at most one string slot long.
std::string_view QkStepKeyText(const QkStepEntry& step) {
    const char* text = reinterpret_cast<const char*>(step.row.data() + StepRow::KEYS);
    // The length is bounded because a key text that fills its slot has no terminator inside it.
    // The view points into the row, so it must not outlive the step entry.
    return std::string_view(text, strnlen(text, CDomTable::STRING_SLOT));
}

}  // namespace

// The deal generator is kept by reference, so it must outlive this object, and a draw made here
// moves it on for its other users too.
CQkSeqGen::CQkSeqGen(int32_t kind, uint32_t seed, const QkSelectedSteps& steps, plat::CRandState& rand)
    : m_pTable(std::make_unique<CQkStepTable>(steps, seed)), m_nKind(kind), m_nSeed(seed), m_rand(rand) {
    m_input.Init();
}

CQkSeqGen::~CQkSeqGen() = default;

int32_t CQkSeqGen::GetStepLength(int32_t id) const {
    const QkStepEntry* step = m_pTable != nullptr ? m_pTable->FindStep(id) : nullptr;
    return step != nullptr ? step->GetLength() : 0;
}

bool CQkSeqGen::GetState(std::vector<QkSeqRecord>& candidates, QkSeqRecord& input) const {
    candidates = m_candidates;
    input = m_input;
    return true;
}

// Listeners fire on every call, even when the value stays the same, and they receive the address
// of the member itself.
void CQkSeqGen::SetDirState(uint8_t value) {
    m_dirState = value;
    m_dirListeners.Fire(&m_dirState);
}

void CQkSeqGen::SetMarkState(uint8_t value) {
    m_markState = value;
    m_markListeners.Fire(&m_markState);
}

// A second press before the next deal cancels the request: from STATE_ON the first press gives
// STATE_OFF_REQUESTED and the second gives STATE_ON again.
uint8_t CQkSeqGen::ToggleRequest(uint8_t value) {
    switch (value) {
    case STATE_OFF: return STATE_ON_REQUESTED;
    case STATE_ON_REQUESTED: return STATE_OFF;
    case STATE_ON: return STATE_OFF_REQUESTED;
    case STATE_OFF_REQUESTED: return STATE_ON;
    default: return value;
    }
}

// Must run before the sequences are made, since the dealing code tests for STATE_ON and would
// still see a pending request as not yet on.
void CQkSeqGen::SettleRequests() {
    if (m_dirState == STATE_ON_REQUESTED) SetDirState(STATE_ON);
    else if (m_dirState == STATE_OFF_REQUESTED) SetDirState(STATE_OFF);
    if (m_markState == STATE_ON_REQUESTED) SetMarkState(STATE_ON);
    else if (m_markState == STATE_OFF_REQUESTED) SetMarkState(STATE_OFF);
}

bool CQkSeqGen::Generate(int32_t code, int32_t level) {
    SettleRequests();
    if (code == CODE_FINISH) return MakeFinish(level);
    if (code == CODE_SPECIAL) return MakeSpecial(level);
    if (code == CODE_FIRST) return MakeFirst(level);
    // Whatever is not one of the three codes lands here, whether a completed step id or 0.
    return MakeNext(code, level);
}

// The base versions of the marked methods return false, so a generator without pet marking deals
// nothing here, though its requests are settled all the same.
bool CQkSeqGen::GenerateMarked(int32_t code, int32_t level, bool countGiven) {
    SettleRequests();
    if (code == CODE_FINISH) return MakeFinishMarked(level, countGiven);
    if (code == CODE_FIRST) return MakeFirstMarked(level, countGiven);
    return MakeNextMarked(code, level, countGiven);
}

bool CQkSeqGen::MarkRandomKeys(QkSeqRecord& record, uint32_t seed, int32_t n) {
    if (record.count < n) return false;
    const int32_t count = std::clamp(record.count, 0, QkSeqRecord::MAX_KEYS);
    int32_t unmarked = 0;
    for (int32_t p = 0; p < count; ++p) unmarked += (record.markMask >> p) & 1u ? 0 : 1;
    // Capping at the unmarked positions lets the redraw loop below end. With five keys, three of
    // them marked, and n = 3, only two are added and the result is still true.
    int32_t still = std::min(n, unmarked);
    QkMt19937 mt;
    mt.Seed(seed);
    while (still > 0) {
        const uint32_t p = mt.NextBelow(static_cast<uint32_t>(count));
        // A position that is already marked costs a draw but does not count, so the same seed and
        // starting mask give the same marks.
        if ((record.markMask >> p) & 1u) continue;
        record.markMask |= 1u << p;
        --still;
    }
    return true;
}

uint32_t CQkSeqGen::DigitValue(const QkSeqRecord& record) {
    uint32_t total = 0;
    const int32_t count = std::clamp(record.count, 0, QkSeqRecord::MAX_KEYS);
    // Keys 2, 4, 6 give 246. Nine single-digit keys fit in 32 bits, while longer sequences can
    // wrap.
    for (int32_t i = 0; i < count; ++i) total = total * 10u + static_cast<uint32_t>(record.keys[i]);
    return total;
}

// Directions follow the numeric keypad, so 8 is up and odd values are diagonals. The W, A, S, D
// results are the same directions plus ten, for example 18 for W, which keeps them distinct from
// the arrows and still even.
int32_t CQkSeqGen::DirectionOfKey(uint32_t code, bool wasd) {
    switch (code) {
    case 71: case 199: return 7;
    case 72: case 200: return 8;
    case 73: case 201: return 9;
    case 75: case 203: return 4;
    case 77: case 205: return 6;
    case 79: case 207: return 1;
    case 80: case 208: return 2;
    case 81: case 209: return 3;
    case 17: return wasd ? 18 : 0;
    case 30: return wasd ? 14 : 0;
    case 31: return wasd ? 12 : 0;
    case 32: return wasd ? 16 : 0;
    default: return 0;
    }
}

// Falls back to 0 when there is neither a clock nor a local-time service.
uint32_t CQkSeqGen::Now() const {
    if (m_pClock != nullptr) return m_pClock->GetTime();
    const CInstanceMgr* instance = CInstanceMgr::Instance();
    const plat::ILocalTime* local = instance != nullptr ? instance->GetLocalTime() : nullptr;
    return local != nullptr ? local->GetTime() : 0;
}

// Without a script nothing matches, so the head checks fail and clear the input.
bool CQkSeqGen::CompareHead(const QkSeqRecord& candidate, const QkSeqRecord& input) const {
    return m_pScript != nullptr && m_pScript->CompareHeadKeys(candidate, input) != 0;
}

bool CQkSeqGen::CompareAll(const QkSeqRecord& candidate, const QkSeqRecord& input) const {
    return m_pScript != nullptr && m_pScript->CompareAllKeys(candidate, input) != 0;
}

void CQkSeqGen::TakeKeys(const QkKeyEvents& events, bool eightActive, bool wasd, int32_t stopAt) {
    for (const auto& [time, code] : events) {
        // Tested before each key because count indexes the arrays below. With two keys held and
        // stopAt 3, events 4 and 6 add only the 4, and the 6 is dropped.
        if (m_input.count >= stopAt || m_input.count >= QkSeqRecord::MAX_KEYS || m_input.count < 0) break;
        const int32_t direction = DirectionOfKey(code, wasd);
        if (direction == 0) continue;
        // A rejected direction stays written until the next key overwrites it.
        m_input.keys[m_input.count] = direction;
        // Odd directions are the diagonals; the W, A, S, D values are even and pass.
        if (!eightActive && direction % 2 != 0) continue;
        m_input.times[m_input.count] = time;
        ++m_input.count;
    }
}

void CQkSeqGen::MarkIfOn(QkSeqRecord& record, int32_t level) {
    // The shared generator is drawn from only when marking is on and the level is above 5, so
    // clients must agree on both to stay in step. The draw is spent even if the record has fewer
    // than three keys and stays unmarked.
    if (m_markState == STATE_ON && level > 5) MarkRandomKeys(record, DrawRand(), 3);
}

bool CQkSeqGen::StepCandidate(int32_t id, int32_t level, QkSeqRecord& out) {
    const QkStepEntry* step = m_pTable != nullptr ? m_pTable->FindStep(id) : nullptr;
    if (step == nullptr) return false;
    out.Init();
    out.FromStep(step->row.data());
    MarkIfOn(out, level);
    out.times[0] = Now();
    return true;
}

bool CQkSeqGen::CheckCandidateHeads() {
    if (m_candidates.empty()) return false;
    bool any = false;
    for (QkSeqRecord& c : m_candidates) {
        // There is no early exit, so every candidate gets a fresh flag. An empty input matches
        // none.
        c.matched = m_input.count > 0 && CompareHead(c, m_input) ? 1 : 0;
        any = any || c.matched != 0;
    }
    if (any) return true;
    ClearInput();
    return false;
}

bool CQkSeqGen::CheckSpecialHeads(std::span<const int32_t> lengths, bool eightRows) {
    // The candidates are rebuilt from the table on each call, so they narrow as keys arrive.
    // Lengths are searched in the order given: for 9 then 8, two matches of nine keys leave room
    // for one of eight.
    m_candidates.clear();
    const int32_t kind = eightRows ? CQkStepTable::EIGHT : CQkStepTable::FOUR;
    if (m_input.count > 0 && m_pTable != nullptr) {
        for (const int32_t length : lengths) {
            if (!IsValidLength(length)) continue;
            for (int32_t i = 0; i < m_pTable->RowSize(kind, length) && m_candidates.size() < 3; ++i) {
                const QkStepEntry* step = m_pTable->StepAt(kind, length, i);
                if (step == nullptr || step->used != 0) continue;
                QkSeqRecord record;
                record.Init();
                record.FromStep(step->row.data());
                record.matched = 1;
                if (CompareHead(record, m_input)) m_candidates.push_back(record);
            }
            if (m_candidates.size() >= 3) break;
        }
    }
    if (!m_candidates.empty()) return true;
    ClearInput();
    return false;
}

int32_t CQkSeqGen::FirstCompletedCandidate() const {
    for (const QkSeqRecord& c : m_candidates)
        if (CompareAll(c, m_input)) return c.id;
    return -1;
}

int32_t CQkSeqGen::CompleteSpecial(std::span<const int32_t> lengths, bool eightRows) {
    if (m_pTable == nullptr) return -1;
    const int32_t kind = eightRows ? CQkStepTable::EIGHT : CQkStepTable::FOUR;
    for (const int32_t length : lengths) {
        for (int32_t i = 0; i < m_pTable->RowSize(kind, length); ++i) {
            QkStepEntry* step = m_pTable->StepAt(kind, length, i);
            // Completion compares the step's own key digits with the input and does not go through
            // the script.
            if (step == nullptr || step->used != 0 || !m_input.MatchesDigits(QkStepKeyText(*step))) continue;
            // The flag takes the step out of the special searches, so it cannot be completed again
            // while the flag stands.
            step->used = 1;
            return step->GetId();
        }
    }
    return -1;
}

// Leaves the step unused; only CompleteSpecial claims one.
const QkStepEntry* CQkSeqGen::FirstUnused(std::span<const int32_t> lengths, bool eightRows) const {
    if (m_pTable == nullptr) return nullptr;
    const int32_t kind = eightRows ? CQkStepTable::EIGHT : CQkStepTable::FOUR;
    for (const int32_t length : lengths) {
        for (int32_t i = 0; i < m_pTable->RowSize(kind, length); ++i) {
            const QkStepEntry* step = m_pTable->StepAt(kind, length, i);
            if (step != nullptr && step->used == 0) return step;
        }
    }
    return nullptr;
}

bool CQkSeqGen::MakeRandomFinish(uint32_t& evolvingSeed, int32_t finishesDone, int32_t level) {
    m_candidates.clear();
    // The caller's seed is advanced in place so that successive finishes differ: 100 becomes 1600
    // + 25 = 1625.
    evolvingSeed = evolvingSeed * 16u + evolvingSeed / 4u;
    QkMt19937 mt;
    mt.Seed(evolvingSeed);
    const bool eight = m_dirState == STATE_ON && level > 5;
    // With no finish done three sequences are made, with two done only one. At three the
    // candidates stay empty and the result is still true.
    for (int32_t i = 0; i < 3 - finishesDone; ++i) {
        char keys[9];
        for (char& key : keys) key = eight ? "12346789"[mt.NextBelow(8)] : "2468"[mt.NextBelow(4)];
        QkSeqRecord record;
        record.Init();
        record.FromDigits(std::string_view(keys, sizeof keys), i % 3);
        // The mark is seeded from the keys themselves, so it follows from them alone and takes no
        // draw from the shared generator.
        MarkRandomKeys(record, DigitValue(record), 1);
        record.times[0] = Now();
        m_candidates.push_back(record);
    }
    return true;
}

std::unique_ptr<CQkSeqGen> CreateQkSeqGen(int32_t kind, uint32_t seed, const QkSelectedSteps& steps,
                                          plat::CRandState& rand) {
    switch (kind) {
    case CQkSeqGen::KIND_SYNC4: return std::make_unique<CQkSyncSeqGen4>(seed, steps, rand);
    case CQkSeqGen::KIND_SYNC8: return std::make_unique<CQkSyncSeqGen8>(seed, steps, rand);
    case CQkSeqGen::KIND_CRAZY4: return std::make_unique<CQkCrazySeqGen4>(seed, steps, rand);
    case CQkSeqGen::KIND_CRAZY8: return std::make_unique<CQkCrazySeqGen8>(seed, steps, rand);
    case CQkSeqGen::KIND_FREE: return std::make_unique<CQkFreeSeqGen>(seed, steps, rand);
    case CQkSeqGen::KIND_PREVIEW: return std::make_unique<CQkPreviewSeqGen>(seed, steps, rand);
    case CQkSeqGen::KIND_TREE: return std::make_unique<CQkTreeSeqGen>(seed, steps, rand);
    case CQkSeqGen::KIND_PET: return std::make_unique<CQkPetSeqGen>(seed, steps, rand);
    case CQkSeqGen::KIND_PET_HARD: return std::make_unique<CQkPetHardSeqGen>(seed, steps, rand);
    default:
        // An unknown kind is logged and yields null, which the caller has to check for.
        LOG_ERROR("CreateQkSeqGen", "no sequence generator of kind " + std::to_string(kind));
        return nullptr;
    }
}
