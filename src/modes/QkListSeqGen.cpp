// The dealt-list generators (sync, crazy, preview, pet): per length a seed-ordered walk over the
// play's steps, dealt one at a time, and twenty prepared finish sequences.
#include <algorithm>

#include "modes/QkSeqGen.h"

namespace {

// Slot 0 of the cursors has no step length of its own and serves the finish list, so lengths 1 to
// 11 use slots 1 to 11 of both the lists and the cursors.
constexpr int32_t kQkListLengths = 12;
constexpr int kQkPreparedCount = 20;

// Twenty records of `keyCount` keys from the class's digits, each followed by its variant draw.
void QkMakePrepared(QkMt19937& mt, bool eight, size_t keyCount, std::vector<QkSeqRecord>& out) {
    for (int r = 0; r < kQkPreparedCount; ++r) {
        char keys[QkSeqRecord::MAX_KEYS];
        for (size_t i = 0; i < keyCount; ++i) keys[i] = eight ? "12346789"[mt.NextBelow(8)] : "2468"[mt.NextBelow(4)];
        const int32_t variant = mt.NextInRange(0, 2);
        QkSeqRecord record;
        record.Init();
        record.FromDigits(std::string_view(keys, keyCount), variant);
        out.push_back(record);
    }
}

}  // namespace

CQkListSeqGen::CQkListSeqGen(int32_t kind, uint32_t seed, const QkSelectedSteps& steps, plat::CRandState& rand,
                             Traits traits)
    : CQkSeqGen(kind, seed, steps, rand), m_traits(traits) {}

// A length outside the lists gets a shared empty list, so the returned reference is valid either
// way. The negative test must come before the cast to size_t.
const std::vector<int32_t>& CQkListSeqGen::GetList(int32_t length) const {
    static const std::vector<int32_t> kNone;
    return length >= 0 && static_cast<size_t>(length) < m_lists.size() ? m_lists[length] : kNone;
}

bool CQkListSeqGen::Prepare(uint32_t seed) {
    // Preparation works once: when any list is already filled it returns false and leaves the
    // dealing order and cursors as they are.
    if (!m_cursors.empty() || !m_lists.empty() || !m_finishList.empty() || m_pTable == nullptr) return false;
    QkMt19937 mt;
    mt.Seed(seed);
    // These three draws come before the finish records on the same generator. Moving or adding a
    // draw here changes every finish sequence made from the seed.
    const int32_t i1 = mt.NextInRange(0, 4);
    const int32_t i2 = mt.NextInRange(5, 32);
    const int32_t i3 = mt.NextInRange(33, 128);
    m_cursors.assign(kQkListLengths, 0);
    m_lists.assign(kQkListLengths, {});
    for (int32_t length = 1; length < kQkListLengths; ++length) {
        const int32_t a = m_pTable->RowSize(CQkStepTable::FOUR, length);
        const int32_t b = m_traits.eightDirections ? m_pTable->RowSize(CQkStepTable::EIGHT, length) : 0;
        // A length without steps keeps an empty list, and Deal then returns false for it.
        if (a + b <= 0) continue;
        QkPermutation walk;
        walk.Init(a + b, static_cast<uint32_t>(i1), static_cast<uint32_t>(i2), static_cast<uint32_t>(i3));
        // Both tables share one index range, FOUR first. With a = 30 and b = 10, o = 34 means
        // entry 4 of EIGHT. The walk ends at -1.
        for (int32_t o = walk.Next(false); o != -1; o = walk.Next(false)) {
            const QkStepEntry* step = o < a ? m_pTable->StepAt(CQkStepTable::FOUR, length, o)
                                            : m_pTable->StepAt(CQkStepTable::EIGHT, length, o - a);
            if (step != nullptr) m_lists[length].push_back(step->GetId());
        }
    }
    QkMakePrepared(mt, m_traits.eightDirections, 9, m_finishList);
    if (m_traits.longList) {
        // The long list has a generator of its own, so making it does not disturb the draws behind
        // the finish list. The mixed seed wraps at 32 bits; seed 100 gives 3 + 400 = 403.
        QkMt19937 longMt;
        longMt.Seed((seed >> 5) + seed * 4u);
        m_nLongCursor = 0;
        QkMakePrepared(longMt, m_traits.eightDirections, 11, m_longList);
    }
    return true;
}

bool CQkListSeqGen::FeedKeys(const QkKeyEvents& events) {
    // The length is tested before this call's presses are taken, so several presses in one call
    // can still carry the count past the level.
    if (m_input.count >= m_nLevel) return true;
    if (events.empty()) return false;
    // The input may run one key past the longest step, so that an overlong one fails the check.
    TakeKeys(events, m_traits.acceptDiagonals, m_traits.wasd, MAX_LEVEL + 1);
    if (m_input.count == 0 || m_candidates.empty()) return false;
    QkSeqRecord& first = m_candidates.front();
    if (CompareHead(first, m_input)) {
        first.matched = 1;
        return true;
    }
    // A mismatch drops the input through ClearInput instead of waiting for a correction, so the
    // sequence has to be keyed again.
    first.matched = 0;
    ClearInput();
    return false;
}

int32_t CQkListSeqGen::GetCompletedId() {
    if (!m_candidates.empty() && CompareAll(m_candidates.front(), m_input)) return m_candidates.front().id;
    return -1;
}

// On false the two outputs stay untouched. CQkMode::RunAutoPlay ignores the result and therefore
// initialises both records first.
bool CQkListSeqGen::GetAutoPlayTarget(QkSeqRecord& input, QkSeqRecord& target) {
    if (m_candidates.empty()) return false;
    input = m_input;
    target = m_candidates.front();
    return true;
}

bool CQkListSeqGen::MakeFinish(int32_t level) {
    // A filled finish list also proves that Prepare sized m_cursors, which makes the access to
    // slot 0 valid.
    if (!IsValidLength(level) || m_finishList.empty()) return false;
    return DealPrepared(m_finishList, m_cursors[0], true, level, false, false);
}

bool CQkListSeqGen::Deal(int32_t level, bool pet, bool countGiven) {
    if (!IsValidLength(level) || static_cast<size_t>(level) >= m_lists.size() || m_lists[level].empty()) return false;
    // The old candidates go before the step lookup, so a failed lookup leaves none. The cursor
    // does not move then, and the next call tries the same id again.
    m_candidates.clear();
    size_t& cursor = m_cursors[level];
    // The wrap happens at the next deal, not after the last one: a list of three steps is dealt 0,
    // 1, 2, 0.
    if (cursor >= m_lists[level].size()) cursor = 0;
    const QkStepEntry* step = m_pTable->FindStep(m_lists[level][cursor]);
    if (step == nullptr) return false;
    QkSeqRecord record;
    record.Init();
    record.FromStep(step->row.data());
    if (pet)
        MarkPetKeys(record, DrawRand(), level, countGiven, false);
    else
        MarkIfOn(record, level);
    record.times[0] = Now();
    m_candidates.push_back(record);
    ++cursor;
    return true;
}

bool CQkListSeqGen::DealPrepared(const std::vector<QkSeqRecord>& list, size_t& cursor, bool mark, int32_t petLevel,
                                 bool pet, bool countGiven) {
    if (list.empty()) return false;
    m_candidates.clear();
    if (cursor >= list.size()) cursor = 0;
    // The marks go on a copy, so the prepared record comes back unmarked on the next round of the
    // list.
    QkSeqRecord record = list[cursor];
    if (mark) MarkRandomKeys(record, DigitValue(record), 1);
    // Pet marks come after the random ones because avoidMarked reads the markMask as it stands
    // now.
    if (pet) MarkPetKeys(record, DigitValue(record), petLevel, countGiven, true);
    record.times[0] = Now();
    m_candidates.push_back(record);
    ++cursor;
    return true;
}

bool CQkCrazySeqGen4::MakeFinish(int32_t level) {
    // The longest level takes the 11-key records and their own cursor; other levels share the
    // 9-key finish list. Without the longList trait the long list is empty and the call returns
    // false.
    if (level == MAX_LEVEL) return DealPrepared(m_longList, m_nLongCursor, true, level, false, false);
    return CQkListSeqGen::MakeFinish(level);
}

bool CQkCrazySeqGen8::MakeFinish(int32_t level) {
    if (level == MAX_LEVEL) return DealPrepared(m_longList, m_nLongCursor, true, level, false, false);
    return CQkListSeqGen::MakeFinish(level);
}

// The input is not compared: a preview counts as completed as soon as it has a candidate.
int32_t CQkPreviewSeqGen::GetCompletedId() { return m_candidates.empty() ? -1 : m_candidates.front().id; }

bool CQkPreviewSeqGen::MakeFinish(int32_t level) {
    return DealPrepared(m_longList, m_nLongCursor, false, level, false, false);
}

// --- Pet -------------------------------------------------------------------------------------

int32_t CQkPetSeqGen::PetMarkCount(int32_t level) {
    // Levels 6 to 8, 10 and 11 continue the rising count of the others.
    static constexpr int32_t kCounts[] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5};
    return level >= 0 && level < static_cast<int32_t>(std::size(kCounts)) ? kCounts[level] : 0;
}

bool CQkPetSeqGen::MakeFinishMarked(int32_t level, bool countGiven) {
    if (!IsValidLength(level) || m_finishList.empty()) return false;
    // The cursor is the one MakeFinish uses, so marked and plain finishes continue the same round
    // of twenty.
    return DealPrepared(m_finishList, m_cursors[0], true, level, true, countGiven);
}

void CQkPetSeqGen::MarkPetKeys(QkSeqRecord& record, uint32_t seed, int32_t level, bool countGiven, bool avoidMarked) {
    // With countGiven the level argument is itself the number of marks: 5 asks for five, while
    // level 5 without it asks for two.
    const int32_t n = countGiven ? level : PetMarkCount(level);
    // A record shorter than the wanted count gets no marks at all, not a reduced number.
    if (n <= 0 || record.count < n) return;
    const bool hard = m_nKind == KIND_PET_HARD;
    uint32_t& own = hard ? record.wasdMask : record.petMask;
    const int32_t count = std::min(record.count, QkSeqRecord::MAX_KEYS);
    const auto excluded = [&](uint32_t p) {
        return ((own >> p) & 1u) != 0 || (avoidMarked && ((record.markMask >> p) & 1u) != 0);
    };
    int32_t free = 0;
    for (int32_t p = 0; p < count; ++p) free += excluded(static_cast<uint32_t>(p)) ? 0 : 1;
    // The draw loop retries excluded positions, so it would run forever if more marks were wanted
    // than positions are free. With n = 4 and two free positions, still is 2.
    int32_t still = std::min(n, free);
    QkMt19937 mt;
    mt.Seed(seed);
    while (still > 0) {
        const uint32_t p = mt.NextBelow(static_cast<uint32_t>(count));
        if (excluded(p)) continue;
        own |= 1u << p;
        // In the hard kind the key value itself changes, 4 becoming 14. The bit set above excludes
        // the position from later draws, so the 10 is added once.
        if (hard) record.keys[p] += 10;
        --still;
    }
}
