/*
 * Tests the building blocks of the sequence generators: the sequence record, the random generator,
 * the prime table and the permutation walk. The record is filled from digit text or from a raw
 * table row and compared field by field, while the random generator is held against std::mt19937.
 * The walk combines a prime and a step to visit each number of a range once, and the tests check
 * its order, its end and its restart. No fixture is needed, since each test builds its own
 * objects.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <random>
#include <vector>

#include "modes/DomTable.h"
#include "modes/QkSeqRecord.h"
#include "system/ByteFields.h"

namespace {

TEST(QkSeqRecord, FinishDigitsRoundTrip) {
    QkSeqRecord record;
    // The id is set before Init to show that Init keeps it, while reserved is set to -1.
    record.id = 77;
    record.Init();
    EXPECT_EQ(record.id, 77);
    EXPECT_EQ(record.reserved, -1);
    // The second argument picks the finish and its id as -3 minus that number: 0 gives -3, 1 gives
    // -4 and 2 gives -5. The names checked below are filled in as well.
    ASSERT_TRUE(record.FromDigits("246824682", 1));
    EXPECT_EQ(record.count, 9);
    EXPECT_EQ(std::vector<int32_t>(record.keys, record.keys + 9), (std::vector<int32_t>{2, 4, 6, 8, 2, 4, 6, 8, 2}));
    EXPECT_EQ(record.keys[9], 0);
    EXPECT_EQ(record.id, -4);
    EXPECT_STREQ(record.name1, "FinishModeDance");
    EXPECT_STREQ(record.name2, "windmill");
    EXPECT_EQ(record.ToDigits(), "246824682");
    EXPECT_TRUE(record.MatchesDigits("246824682"));
    // One text is a key too short and the other differs in its last digit, so both the length and
    // every key must agree.
    EXPECT_FALSE(record.MatchesDigits("24682468"));
    EXPECT_FALSE(record.MatchesDigits("246824684"));

    // Keys typed with W, A, S, D are the direction plus ten: ':' and beyond.
    ASSERT_TRUE(record.FromDigits("<>", 2));
    EXPECT_EQ(record.keys[0], 12);
    EXPECT_EQ(record.keys[1], 14);
    EXPECT_EQ(record.id, -5);
    EXPECT_EQ(record.ToDigits(), "<>");
}

TEST(QkSeqRecord, FromDigitsRefusesMoreThan22Keys) {
    QkSeqRecord record;
    record.Init();
    ASSERT_TRUE(record.FromDigits(std::string(22, '8'), 0));
    EXPECT_EQ(record.count, 22);
    EXPECT_EQ(record.id, -3);
    // The length is checked before anything is written, so a refused text leaves count, keys and
    // id as they were.
    EXPECT_FALSE(record.FromDigits(std::string(23, '2'), 1));
    EXPECT_EQ(record.count, 22);  // untouched
    EXPECT_EQ(record.keys[21], 8);
    EXPECT_EQ(record.id, -3);
}

TEST(QkSeqRecord, FromStepReadsTheRowAndBoundsItsLength) {
    std::vector<uint8_t> row(StepRow::SIZE, 0);
    StoreLe32(&row[StepRow::ID], 41);
    StoreLe32(&row[StepRow::LENGTH], 4);
    bytes::SetText(&row[StepRow::KEYS], CDomTable::STRING_SLOT, "2486");
    // 100 characters are more than the record's name holds; 79 arrive, followed by the terminator.
    bytes::SetText(&row[StepRow::NAME1], CDomTable::STRING_SLOT, std::string(100, 'n'));
    bytes::SetText(&row[StepRow::NAME2], CDomTable::STRING_SLOT, "motion");
    QkSeqRecord record;
    record.Init();
    // Old values are planted here to prove that FromStep clears times and marks, so a record can
    // be reused for another step.
    record.times[3] = 99;
    record.markMask = 5;
    record.FromStep(row.data());
    EXPECT_EQ(record.count, 4);
    EXPECT_EQ(record.ToDigits(), "2486");
    EXPECT_EQ(record.id, 41);
    EXPECT_EQ(std::string(record.name1), std::string(79, 'n'));
    EXPECT_STREQ(record.name2, "motion");
    EXPECT_EQ(record.times[3], 0u);
    EXPECT_EQ(record.markMask, 0u);
    EXPECT_EQ(record.reserved, -1);

    // A length from a damaged table never runs past the key array.
    StoreLe32(&row[StepRow::LENGTH], 5000);
    record.FromStep(row.data());
    EXPECT_EQ(record.count, QkSeqRecord::MAX_KEYS);
    // The length is read as a signed number, so -3 becomes an empty record and not a huge count.
    StoreLe32(&row[StepRow::LENGTH], static_cast<uint32_t>(-3));
    record.FromStep(row.data());
    EXPECT_EQ(record.count, 0);
    EXPECT_EQ(record.ToDigits(), "");
}

TEST(QkSeqRecord, EqualityIgnoresIdAndNames) {
    QkSeqRecord a;
    a.Init();
    a.FromDigits("2468", 0);
    QkSeqRecord b = a;
    b.id = 12;
    b.name1[0] = 'x';
    b.name2[0] = 'y';
    EXPECT_TRUE(a == b);
    // Changes one field in a fresh copy and compares it with the original, so each line below
    // tests a single field. The key at index 21 lies beyond the four used ones and still counts.
    const auto differs = [&](auto change) {
        QkSeqRecord c = a;
        change(c);
        return !(a == c);
    };
    EXPECT_TRUE(differs([](QkSeqRecord& c) { c.keys[21] = 1; }));
    EXPECT_TRUE(differs([](QkSeqRecord& c) { c.times[0] = 1; }));
    EXPECT_TRUE(differs([](QkSeqRecord& c) { c.matched = 1; }));
    EXPECT_TRUE(differs([](QkSeqRecord& c) { c.petMask = 1; }));
    EXPECT_TRUE(differs([](QkSeqRecord& c) { c.wasdMask = 1; }));
    EXPECT_TRUE(differs([](QkSeqRecord& c) { c.markMask = 1; }));
    EXPECT_TRUE(differs([](QkSeqRecord& c) { c.reserved = 0; }));
    EXPECT_TRUE(differs([](QkSeqRecord& c) { c.count = 3; }));
}

TEST(QkMt19937, MatchesTheReferenceSequenceForSeed5489) {
    QkMt19937 rng;
    rng.Seed(5489);
    std::mt19937 reference(5489);
    // The generator refills its 624 words at a time, so 2000 outputs cover more than three
    // refills.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(rng.Next(), reference()) << i;
    // The reference generator's 10000th output.
    for (int i = 2000; i < 9999; ++i) rng.Next();
    EXPECT_EQ(rng.Next(), 4123659995u);
}

TEST(QkMt19937, RangesAndReseeding) {
    QkMt19937 a, b;
    a.Seed(77);
    b.Seed(77);
    std::mt19937 reference(77);
    for (int i = 0; i < 100; ++i) {
        const uint32_t word = reference();
        // Each bounded draw uses exactly one word, which keeps both generators in step with the
        // reference. The range includes both ends: -5 to 5 is 11 values, so the word is taken
        // modulo 11.
        EXPECT_EQ(a.NextBelow(10), word % 10);
        EXPECT_EQ(b.NextInRange(-5, 5), -5 + static_cast<int32_t>(word % 11));
    }
    EXPECT_EQ(a.NextBelow(0), 0u);  // no division by zero
    a.Reset();
    a.Seed(77);
    EXPECT_EQ(a.Next(), std::mt19937(77)());
}

TEST(QkMt19937, NeverSeededTakesTheCalendarTime) {
    QkMt19937 rng;
    const std::time_t before = std::time(nullptr);
    const uint32_t first = rng.Next();
    const std::time_t after = std::time(nullptr);
    EXPECT_TRUE(rng.IsSeeded());
    bool matched = false;
    // The clock may pass into a new second during the test, so every second from before to after
    // is tried as the seed.
    for (std::time_t t = before; t <= after; ++t) matched |= std::mt19937(static_cast<uint32_t>(t))() == first;
    EXPECT_TRUE(matched);
}

TEST(QkPrimeTable, AscendingPrimes) {
    const auto& primes = QkPrimeTable::Primes();
    EXPECT_EQ(primes.front(), 2u);
    // There are 168 primes below 1000, so index 168 holds 1009. The next entry is 1051 and not
    // 1013, so the table skips primes and must not be taken for a complete list.
    EXPECT_EQ(primes[168], 1009u);
    EXPECT_EQ(primes[169], 1051u);
    EXPECT_EQ(primes.back(), 24509u);
    for (size_t i = 0; i < primes.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(primes[i - 1], primes[i]) << i;
        }
        // Divides by each number up to the square root, which is enough: a composite number has a
        // divisor no larger than that.
        for (uint32_t d = 2; d * d <= primes[i]; ++d) ASSERT_NE(primes[i] % d, 0u) << primes[i];
    }
}

// Collects numbers until -1 ends the walk. The restart flag goes to the first call alone; passing
// it on each call would begin again every time and the loop would not end.
std::vector<int32_t> QkWalk(QkPermutation& walk, bool restart) {
    std::vector<int32_t> order;
    for (int32_t v = walk.Next(restart); v != -1; v = walk.Next(false)) order.push_back(v);
    return order;
}

TEST(QkPermutation, VisitsEveryNumberOnce) {
    struct Case {
        int32_t n;
        uint32_t i1, i2, i3;
    };
    // The indices may be far larger than the range, as 400 is for 10. The last case uses the
    // largest prime in the table as its range.
    for (const Case c : {Case{1, 0, 0, 0}, Case{10, 3, 7, 1}, Case{10, 400, 0, 0}, Case{331, 330, 12, 99},
                         Case{24509, 5, 5, 5}}) {
        SCOPED_TRACE(c.n);
        QkPermutation walk;
        walk.Init(c.n, c.i1, c.i2, c.i3);
        // A step divisible by the prime would leave the walk on the same residue, so it could not
        // reach the other numbers.
        EXPECT_NE(walk.GetStep() % walk.GetPrime(), 0u);
        const std::vector<int32_t> order = QkWalk(walk, false);
        ASSERT_EQ(order.size(), static_cast<size_t>(c.n));
        std::vector<bool> seen(static_cast<size_t>(c.n), false);
        for (int32_t v : order) {
            ASSERT_TRUE(v >= 0 && v < c.n);
            EXPECT_FALSE(seen[static_cast<size_t>(v)]);
            seen[static_cast<size_t>(v)] = true;
        }
        EXPECT_EQ(walk.Next(false), -1);
        // A restart gives the same order again.
        EXPECT_EQ(QkWalk(walk, true), order);
    }
}

TEST(QkPermutation, SmallWalks) {
    QkPermutation one;
    one.Init(1, 1, 2, 3);
    // The prime 2 has the residues 0 and 1, and 1 lies outside a range of one number, so the walk
    // passes over it and gives 0 alone.
    EXPECT_EQ(one.GetPrime(), 2u);
    EXPECT_EQ(one.Next(false), 0);
    EXPECT_EQ(one.Next(false), -1);

    // n = 10 walks the 11 residues of its prime; the same seed gives the same order.
    QkPermutation ten, again;
    ten.Init(10, 4, 5, 6);
    again.Init(10, 4, 5, 6);
    EXPECT_EQ(ten.GetPrime(), 11u);
    EXPECT_EQ(QkWalk(ten, false), QkWalk(again, false));

    // Ranges no table prime covers give an empty walk instead of reading past the table.
    for (int32_t n : {0, -4, 24510}) {
        QkPermutation none;
        none.Init(n, 0, 0, 0);
        EXPECT_EQ(none.Next(true), -1) << n;
    }
}

}  // namespace
