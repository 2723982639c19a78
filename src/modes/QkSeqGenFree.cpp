// The Free and the Normal generators: candidates from the step table or its tree, special mode
// over whole rows, random finish sequences from an evolving seed.
#include "modes/QkSeqGen.h"

CQkFreeSeqGen::CQkFreeSeqGen(uint32_t seed, const QkSelectedSteps& steps, plat::CRandState& rand)
    : CQkSeqGen(KIND_FREE, seed, steps, rand), m_nSeedF(seed) {}

// Once the input holds m_nLevel keys the answer is true without reading more, so extra events in
// later calls change nothing. Otherwise TakeKeys fills m_input up to the level, and the entered
// part is checked as a head of either the candidates or, in special mode, the whole table rows of
// m_nSpecialLength.
bool CQkFreeSeqGen::FeedKeys(const QkKeyEvents& events) {
    if (m_input.count >= m_nLevel) return true;
    if (events.empty()) return false;
    TakeKeys(events, EightActive(), false, m_nLevel);
    if (m_input.count == 0) return false;
    if (m_bSpecial == 0) return CheckCandidateHeads();
    const int32_t lengths[] = {m_nSpecialLength};
    return CheckSpecialHeads(lengths, EightActive());
}

int32_t CQkFreeSeqGen::GetCompletedId() {
    if (m_bSpecial == 0) return FirstCompletedCandidate();
    const int32_t lengths[] = {m_nSpecialLength};
    return CompleteSpecial(lengths, EightActive());
}

bool CQkFreeSeqGen::GetAutoPlayTarget(QkSeqRecord& input, QkSeqRecord& target) {
    input = m_input;
    // A prepared candidate takes priority over special mode, which is why MakeSpecial has to clear
    // the list before its rows can become the target.
    if (!m_candidates.empty()) {
        target = m_candidates.front();
        return true;
    }
    if (m_bSpecial == 0) return false;
    const int32_t lengths[] = {m_nSpecialLength};
    if (const QkStepEntry* step = FirstUnused(lengths, EightActive())) target.FromStep(step->row.data());
    return true;
}

bool CQkFreeSeqGen::MakeFinish(int32_t level) {
    m_bSpecial = 0;
    return MakeRandomFinish(m_nSeedF, finishesDone, level);
}

// Only lengths 6 to 9 are accepted, and a refused level returns before any member changes, so the
// current candidates stay in play.
bool CQkFreeSeqGen::MakeSpecial(int32_t level) {
    if (level < 6 || level > 9) return false;
    m_bSpecial = 1;
    m_nSpecialLength = level;
    m_candidates.clear();
    return true;
}

// --- Normal ----------------------------------------------------------------------------------

CQkTreeSeqGen::CQkTreeSeqGen(uint32_t seed, const QkSelectedSteps& steps, plat::CRandState& rand)
    : CQkSeqGen(KIND_TREE, seed, steps, rand), m_nSeedT(seed) {
    // Both kinds are linked before play because MakeNext reads its candidates from the successor
    // lists. The linking draws from the table's own generator, so swapping these two calls would
    // change the tree for a given seed.
    m_pTable->LinkSteps(CQkStepTable::FOUR);
    m_pTable->LinkSteps(CQkStepTable::EIGHT);
}

std::array<int32_t, 2> CQkTreeSeqGen::SpecialLengths() const {
    // The longer length comes first in each pair. IsSpecialLength repeats the same pairs and must
    // be changed together with this.
    return m_bUpperSpecial != 0 ? std::array<int32_t, 2>{9, 8} : std::array<int32_t, 2>{7, 6};
}

bool CQkTreeSeqGen::IsSpecialLength(int32_t length) const {
    return m_bUpperSpecial != 0 ? (length == 8 || length == 9) : (length == 6 || length == 7);
}

bool CQkTreeSeqGen::FeedKeys(const QkKeyEvents& events) {
    if (m_input.count >= m_nLevel) return true;
    if (events.empty()) return false;
    TakeKeys(events, EightActive(), false, m_nLevel);
    if (m_input.count == 0) return false;
    if (m_bSpecial == 0) return CheckCandidateHeads();
    return CheckSpecialHeads(SpecialLengths(), EightActive());
}

int32_t CQkTreeSeqGen::GetCompletedId() {
    if (m_bSpecial == 0) return FirstCompletedCandidate();
    return CompleteSpecial(SpecialLengths(), EightActive());
}

bool CQkTreeSeqGen::GetAutoPlayTarget(QkSeqRecord& input, QkSeqRecord& target) {
    input = m_input;
    if (!m_candidates.empty()) {
        target = m_candidates.front();
        return true;
    }
    if (m_bSpecial == 0) {
        input.count = 0;
        target.count = 0;
        return false;
    }
    if (const QkStepEntry* step = FirstUnused(SpecialLengths(), false)) target.FromStep(step->row.data());
    return true;
}

bool CQkTreeSeqGen::MakeFinish(int32_t level) {
    m_bSpecial = 0;
    return MakeRandomFinish(m_nSeedT, finishesDone, level);
}

bool CQkTreeSeqGen::MakeSpecial(int32_t level) {
    // Special mode is entered and the candidates are dropped before the level is tested, so a
    // false result still leaves the generator in special mode.
    m_bSpecial = 1;
    m_candidates.clear();
    return IsSpecialLength(level);
}

// Offers up to three one-key, four-direction steps, taken from the front of their row without a
// draw. Fewer steps simply give fewer candidates.
bool CQkTreeSeqGen::MakeFirst(int32_t) {
    m_bSpecial = 0;
    m_candidates.clear();
    for (int32_t p = 0; p < 3; ++p) {
        const QkStepEntry* step = m_pTable->StepAt(CQkStepTable::FOUR, 1, p);
        if (step == nullptr) break;
        QkSeqRecord record;
        // FromStep keeps the reserved word, so Init must run first to set it to -1.
        record.Init();
        record.FromStep(step->row.data());
        m_candidates.push_back(record);
    }
    m_pTable->ResetUsed(CQkStepTable::FOUR);
    return true;
}

// Candidates are successors of a freshly picked step, hence one key longer than it. With a
// completed length of 3 and level 4, a 3-key step is picked and its 4-key successors are offered;
// at level 5 the length first rises to 4, giving 5-key successors.
bool CQkTreeSeqGen::MakeNext(int32_t completedId, int32_t level) {
    int32_t length = GetStepLength(completedId);
    if (level - 2 == length) ++length;
    m_bSpecial = 0;
    m_candidates.clear();
    if (!IsValidLength(length)) return false;
    // Four- and eight-direction steps are linked separately, so no link leads from a 5-key
    // four-direction step to a 6-key eight-direction one. The change of kind is made by drawing
    // straight from the eight-direction row; the three draws are independent and may repeat a
    // step.
    if (m_dirState == STATE_ON && length == 5) {
        const int32_t size = m_pTable->RowSize(CQkStepTable::EIGHT, 6);
        if (size == 0) return false;
        for (int i = 0; i < 3; ++i) {
            const QkStepEntry* step = m_pTable->StepAt(CQkStepTable::EIGHT, 6, static_cast<int32_t>(DrawRand() % size));
            QkSeqRecord record;
            if (step == nullptr || !StepCandidate(step->GetId(), level, record)) return false;
            m_candidates.push_back(record);
        }
        return true;
    }
    const int32_t kind = m_dirState == STATE_ON && level > 5 ? CQkStepTable::EIGHT : CQkStepTable::FOUR;
    int32_t id = m_pTable->PickUnused(kind, length);
    // A result of -1 does not prove that the row is used up, since PickUnused probes at random.
    // Clearing the marks, which covers every length of this kind, lets the second pick succeed on
    // any row that is not empty.
    if (id == -1) {
        m_pTable->ResetUsed(kind);
        id = m_pTable->PickUnused(kind, length);
    }
    const QkStepEntry* step = id != -1 ? m_pTable->FindStep(id) : nullptr;
    if (step == nullptr) return false;
    for (int32_t i = 0; i < step->successorCount && i < 3; ++i) {
        QkSeqRecord record;
        if (!StepCandidate(step->successors[i], level, record)) return false;
        m_candidates.push_back(record);
    }
    return true;
}
