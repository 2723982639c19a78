// The arrow-sequence record, a plain value copied between the generators, the mode objects, the
// judge script and the judge board, and the two random sources of the mode: a seedable MT19937
// and a walk over 0..n-1 without repetition.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct QkSeqRecord {
    static constexpr int MAX_KEYS = 22;
    static constexpr int NAME_SIZE = 80;

    int32_t count = 0;
    int32_t keys[MAX_KEYS] = {};
    uint32_t times[MAX_KEYS] = {};
    char name1[NAME_SIZE] = {};
    char name2[NAME_SIZE] = {};
    int32_t id = 0;
    int32_t reserved = 0;
    uint32_t markMask = 0;
    uint8_t matched = 0;
    uint32_t wasdMask = 0;
    uint32_t petMask = 0;

    // Blank: everything zero, reserved -1; the id is kept.
    void Init();
    // A finish record from direction digits; variant 0..2 gives the ids -3..-5. False, with the
    // record untouched, for a text longer than 22 characters.
    bool FromDigits(std::string_view text, int32_t variant);
    // The step of a "Step_Info.dom" row (the reader's layout, STEP_ROW_SIZE bytes). The reserved
    // word is kept.
    void FromStep(const uint8_t* stepRow);
    bool MatchesDigits(std::string_view text) const;
    std::string ToDigits() const;

    // The state the player sees: ids and names do not count.
    friend bool operator==(const QkSeqRecord& a, const QkSeqRecord& b);
};

// 32-bit MT19937 with the reference initialisation; a generator never seeded seeds itself with
// the calendar time (in seconds) at its first draw.
class QkMt19937 {
public:
    static constexpr int STATE_WORDS = 624;

    QkMt19937() { Reset(); }

    void Reset();
    void Seed(uint32_t seed);
    // The next tempered output word.
    uint32_t Next();
    // Next() modulo n; 0 for n = 0.
    uint32_t NextBelow(uint32_t n);
    // a + NextBelow(b - a + 1).
    int32_t NextInRange(int32_t a, int32_t b);

    bool IsSeeded() const { return m_bInitialised != 0; }

private:
    void Reload();

    std::array<uint32_t, STATE_WORDS> m_state{};
    int32_t m_nLeft = 1;
    int32_t m_bInitialised = 0;
    int32_t m_nNext = 0;  // index of the next state word
};

// 331 ascending primes: every prime up to 1009, then a sparser run up to 24509.
struct QkPrimeTable {
    static constexpr int COUNT = 331;
    static const std::array<uint32_t, COUNT>& Primes();
};

// Visits 0..n-1 once each in a seed-dependent order: steps of a fixed stride modulo the first
// table prime not below n, skipping residues of n and above.
class QkPermutation {
public:
    static constexpr int32_t MAX_N = 24509;

    // n = 1..MAX_N; any other n gives an empty walk. Indices below 331 pick the stride's primes.
    void Init(int32_t n, uint32_t i1, uint32_t i2, uint32_t i3);
    // The next number, or -1 once the walk is over.
    int32_t Next(bool restart);

    uint32_t GetStep() const { return m_nStep; }
    uint32_t GetPrime() const { return m_nPrime; }

private:
    uint32_t m_nStep = 0;
    int32_t m_nCurrent = 0;
    int32_t m_n = 0;
    uint32_t m_nPrime = 0;
    uint32_t m_nTaken = 0;
};
