/*
 * Converts arrow sequences between table rows, digit text and plain records, and supplies two
 * random sources. Rows and text go through the same digit conversion, so records from either can
 * be compared key by key. The word generator hands out tempered copies of a state block that it
 * rebuilds in place when used up. The permutation seeds a private generator with its own range, so
 * a walk depends only on the arguments of Init and can be repeated.
 */
#include "modes/QkSeqRecord.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "modes/DomTable.h"
#include "system/LittleEndian.h"

namespace {

constexpr char kFinishName1[] = "FinishModeDance";
constexpr char kFinishName2[] = "windmill";

// A key digit as the records store it: the character minus '0', taken as an unsigned byte.
int32_t QkKeyOfDigit(char c) { return static_cast<uint8_t>(c - '0'); }

// The slot text need not end in a zero: copying stops at the first zero, at the slot's end or at
// NAME_SIZE - 1 bytes. Clearing the whole buffer first guarantees the terminator.
void QkCopyName(char (&out)[QkSeqRecord::NAME_SIZE], const uint8_t* text, size_t slotSize) {
    size_t n = 0;
    while (n < slotSize && n < QkSeqRecord::NAME_SIZE - 1 && text[n] != 0) ++n;
    std::memset(out, 0, sizeof out);
    std::memcpy(out, text, n);
}

}  // namespace

void QkSeqRecord::Init() {
    const int32_t keptId = id;
    *this = QkSeqRecord{};
    id = keptId;
    reserved = -1;
}

// Only the count, the given keys, the names and the id are written. Keys past the text, times and
// masks keep their old values, so a reused record needs Init first if it is to be compared.
bool QkSeqRecord::FromDigits(std::string_view text, int32_t variant) {
    if (text.size() > MAX_KEYS) return false;
    count = static_cast<int32_t>(text.size());
    for (size_t i = 0; i < text.size(); ++i) keys[i] = QkKeyOfDigit(text[i]);
    std::memset(name1, 0, sizeof name1);
    std::memset(name2, 0, sizeof name2);
    std::memcpy(name1, kFinishName1, sizeof kFinishName1);
    std::memcpy(name2, kFinishName2, sizeof kFinishName2);
    id = -3 - variant;
    return true;
}

void QkSeqRecord::FromStep(const uint8_t* stepRow) {
    const int32_t length = static_cast<int32_t>(LoadLe32(stepRow + StepRow::LENGTH));
    // The length comes from the table file: a bad one must not run past the key array.
    count = std::clamp(length, 0, MAX_KEYS);
    // All keys are cleared, not just the used ones, because operator== compares the full array and
    // leftovers past count would make equal steps differ.
    std::fill(std::begin(keys), std::end(keys), 0);
    for (int32_t i = 0; i < count; ++i) keys[i] = QkKeyOfDigit(static_cast<char>(stepRow[StepRow::KEYS + i]));
    QkCopyName(name1, stepRow + StepRow::NAME1, CDomTable::STRING_SLOT);
    QkCopyName(name2, stepRow + StepRow::NAME2, CDomTable::STRING_SLOT);
    std::fill(std::begin(times), std::end(times), 0u);
    markMask = 0;
    wasdMask = 0;
    petMask = 0;
    matched = 0;
    id = static_cast<int32_t>(LoadLe32(stepRow + StepRow::ID));
}

bool QkSeqRecord::MatchesDigits(std::string_view text) const {
    // A negative count must be refused before the cast, which would turn it into a huge size.
    if (count < 0 || text.size() != static_cast<size_t>(count)) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (keys[i] != QkKeyOfDigit(text[i])) return false;
    return true;
}

std::string QkSeqRecord::ToDigits() const {
    std::string text;
    const int32_t n = std::clamp(count, 0, MAX_KEYS);
    for (int32_t i = 0; i < n; ++i) text += static_cast<char>(keys[i] + '0');
    return text;
}

bool operator==(const QkSeqRecord& a, const QkSeqRecord& b) {
    return a.count == b.count && a.reserved == b.reserved && a.markMask == b.markMask && a.matched == b.matched &&
           a.wasdMask == b.wasdMask && a.petMask == b.petMask && std::equal(std::begin(a.keys), std::end(a.keys), b.keys) &&
           std::equal(std::begin(a.times), std::end(a.times), b.times);
}

// --- MT19937 --------------------------------------------------------------------------------

namespace {

constexpr int kMtM = 397;
constexpr uint32_t kMtMatrixA = 0x9908B0DFu;
constexpr uint32_t kMtUpper = 0x80000000u;
constexpr uint32_t kMtLower = 0x7FFFFFFFu;

// Joins the top bit of u to the low 31 bits of v, halves the result and folds in the matrix when v
// is odd. For u = 0x80000000 and v = 3 the joined word is 0x80000003, and the result is 0x40000001
// ^ 0x9908B0DF = 0xD908B0DE.
uint32_t QkMtTwist(uint32_t u, uint32_t v) {
    const uint32_t mixed = (u & kMtUpper) | (v & kMtLower);
    return (mixed >> 1) ^ ((v & 1u) ? kMtMatrixA : 0u);
}

}  // namespace

void QkMt19937::Reset() {
    // One word left means that the next draw counts down to zero and reloads before reading any
    // state.
    m_nLeft = 1;
    m_bInitialised = 0;
}

void QkMt19937::Seed(uint32_t seed) {
    m_state[0] = seed;
    for (uint32_t i = 1; i < STATE_WORDS; ++i) m_state[i] = 1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30)) + i;
    m_nLeft = 1;
    m_bInitialised = 1;
}

// Refreshes the block in place, so the order matters: the first 227 words read partners that are
// still old, while from k = 227 on the partner is k - 227, already new. The last word wraps round
// to word 0.
void QkMt19937::Reload() {
    if (!m_bInitialised) Seed(static_cast<uint32_t>(std::time(nullptr)));
    int k = 0;
    for (; k < STATE_WORDS - kMtM; ++k) m_state[k] = m_state[k + kMtM] ^ QkMtTwist(m_state[k], m_state[k + 1]);
    for (; k < STATE_WORDS - 1; ++k) m_state[k] = m_state[k + kMtM - STATE_WORDS] ^ QkMtTwist(m_state[k], m_state[k + 1]);
    m_state[k] = m_state[kMtM - 1] ^ QkMtTwist(m_state[k], m_state[0]);
    m_nLeft = STATE_WORDS;
    m_nNext = 0;
}

uint32_t QkMt19937::Next() {
    if (--m_nLeft == 0) Reload();
    uint32_t y = m_state[static_cast<size_t>(m_nNext++)];
    // Tempering alters only the returned copy; writing it back would break the recurrence.
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

uint32_t QkMt19937::NextBelow(uint32_t n) {
    // The word is drawn before n is tested, so a call with n = 0 still advances the sequence.
    const uint32_t word = Next();
    return n == 0 ? 0 : word % n;
}

int32_t QkMt19937::NextInRange(int32_t a, int32_t b) {
    // Unsigned arithmetic keeps wide ranges from overflowing. For 3 and 7 the span is 5 and the
    // results are 3 to 7; a span that wraps to 0 yields a.
    const uint32_t span = static_cast<uint32_t>(b) - static_cast<uint32_t>(a) + 1u;
    return static_cast<int32_t>(static_cast<uint32_t>(a) + NextBelow(span));
}

// --- primes and the permutation walk --------------------------------------------------------

namespace {

// The 169 primes up to 1009 are found by trial division, then the 162 sparse ones are appended.
// The table must stay ascending, because Init searches it with lower_bound.
constexpr std::array<uint32_t, QkPrimeTable::COUNT> QkMakePrimeTable() {
    constexpr uint32_t sparse[] = {
        1051,  1103,  1151,  1201,  1259,  1301,  1361,  1409,  1451,  1511,  1553,  1601,  1657,  1709,  1753,
        1801,  1861,  1901,  1951,  2003,  2053,  2111,  2113,  2153,  2203,  2251,  2309,  2351,  2411,  2459,
        2503,  2551,  2557,  2609,  2657,  2707,  2753,  2767,  2801,  2851,  2903,  2953,  3001,  3061,  3109,
        3163,  3203,  3251,  3301,  3359,  3407,  3457,  3511,  3557,  3607,  3659,  3701,  3761,  3803,  3851,
        3907,  3967,  4001,  4051,  4111,  4153,  4201,  4253,  4327,  4357,  4409,  4451,  4507,  4561,  4603,
        4651,  4703,  4751,  4801,  4861,  4903,  4951,  5003,  5101,  5209,  5303,  5407,  5501,  5623,  5701,
        5801,  5903,  6007,  6101,  6211,  6301,  6421,  6521,  6607,  6701,  6803,  6907,  7001,  7103,  7207,
        7307,  7411,  7507,  7603,  7703,  7817,  7901,  8009,  8101,  8209,  8311,  8419,  8501,  8609,  8707,
        8803,  8923,  9001,  9103,  9203,  9311,  9403,  9511,  9601,  9719,  9803,  9901,  10007, 10501, 11003,
        11503, 12007, 12503, 13001, 13513, 14009, 14503, 15013, 15511, 16033, 16519, 17011, 17509, 18013, 18503,
        19001, 19501, 20011, 20507, 21001, 21503, 22003, 22501, 23003, 23509, 24001, 24509};
    std::array<uint32_t, QkPrimeTable::COUNT> table{};
    size_t n = 0;
    for (uint32_t p = 2; p <= 1009; ++p) {
        bool prime = true;
        for (uint32_t d = 2; d * d <= p; ++d)
            if (p % d == 0) prime = false;
        if (prime) table[n++] = p;
    }
    for (uint32_t p : sparse) table[n++] = p;
    return table;
}

constexpr std::array<uint32_t, QkPrimeTable::COUNT> kQkPrimes = QkMakePrimeTable();
static_assert(kQkPrimes[168] == 1009 && kQkPrimes[169] == 1051 && kQkPrimes[330] == 24509);

}  // namespace

const std::array<uint32_t, QkPrimeTable::COUNT>& QkPrimeTable::Primes() { return kQkPrimes; }

void QkPermutation::Init(int32_t n, uint32_t i1, uint32_t i2, uint32_t i3) {
    *this = QkPermutation{};
    // No table prime covers a larger range: such a walk yields nothing.
    if (n < 1 || n > MAX_N) return;
    QkMt19937 rng;
    rng.Reset();
    rng.Seed(static_cast<uint32_t>(n));
    uint32_t b, c, r;
    if (i1 < QkPrimeTable::COUNT && i2 < QkPrimeTable::COUNT && i3 < QkPrimeTable::COUNT) {
        b = rng.NextBelow(kQkPrimes[i1] + 1) + 1;
        c = rng.NextBelow(kQkPrimes[i2] + 1) + 1;
        r = rng.NextBelow(kQkPrimes[i3] + 1);
    } else {
        b = rng.NextBelow(332) + 1;
        c = rng.NextBelow(60) + 1;
        r = rng.NextBelow(6);
    }
    const uint32_t un = static_cast<uint32_t>(n);
    // The mask keeps the stride below 2^30, so adding the current residue in Next cannot overflow.
    m_nStep = ((un * b + c) * un + r + 1) & 0x3FFFFFFFu;
    m_nPrime = *std::lower_bound(kQkPrimes.begin(), kQkPrimes.end(), un);
    // A stride divisible by the prime would stay on one residue forever; adding 1 makes it visit
    // them all.
    if (m_nStep % m_nPrime == 0) ++m_nStep;
    m_n = n;
}

// A stride that is not a multiple of the prime meets each residue once in m_nPrime steps. With n =
// 4, prime 5 and a stride of 3 the residues are 3, 1, 4, 2, 0; 4 is skipped and the following call
// returns -1. A restart replays the same order and already returns its first number.
int32_t QkPermutation::Next(bool restart) {
    if (restart) {
        m_nCurrent = 0;
        m_nTaken = 0;
    }
    while (m_nTaken < m_nPrime) {
        ++m_nTaken;
        m_nCurrent = static_cast<int32_t>((m_nStep + static_cast<uint32_t>(m_nCurrent)) % m_nPrime);
        if (m_nCurrent < m_n) return m_nCurrent;
    }
    return -1;
}
