/*
 * Checks how the judge book picks a room's timing windows, turns a run of grades into counts,
 * streak, combo, lane flashes and voices, and settles hooks, charges and shields. The book tests
 * share one path: Reset a new book with a room, feed it grades, then read its state. The callbacks
 * write to locals of the test, which must outlive the calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "note/NoteJudgeBook.h"

TEST(NoteJudgeBook, WindowsByRoomAndJudgeSet) {
    struct WindowCase {
        NoteJudgeRoom room;
        std::array<int32_t, 5> windows;
    };
    NoteJudgeRoom mat;
    mat.danceMat = true;
    mat.roomKind = 2;
    NoteJudgeRoom zantu;
    zantu.roomKind = 2;
    zantu.keyType = 4;
    NoteJudgeRoom drum;
    drum.keyType = 4;
    const std::vector<WindowCase> cases = {
        {mat, {0, 25, 20, 15, 6}}, {zantu, {0, 25, 25, 18, 6}}, {drum, {0, 23, 19, 13, 5}}, {{}, {0, 20, 16, 10, 5}}};
    for (const WindowCase& c : cases) {
        CNoteJudgeBook book;
        book.Reset(c.room);
        EXPECT_EQ(book.Windows(), c.windows);
    }
    CNoteJudgeBook book;
    book.Reset({});
    book.SetLooseJudge();
    EXPECT_EQ(book.Windows(), (std::array<int32_t, 5>{0, 23, 19, 19, 19}));
    EXPECT_TRUE(book.Loose());
    // Leaving the loose judge does not bring back the windows Reset chose: the default room starts
    // at 20, 16, 10, 5 and comes out with 23, 19, 13, 5.
    book.SetNormalJudge();
    EXPECT_EQ(book.Windows(), (std::array<int32_t, 5>{0, 23, 19, 13, 5}));
    EXPECT_FALSE(book.Loose());
}

TEST(NoteJudgeBook, CountersStreakComboAndFlash) {
    struct CountCase {
        std::vector<int32_t> grades;
        int32_t streak, combo;
        // Slots run from the best grade down, so grade g adds to slot 4 - g; grade 0 is counted
        // with the misses in slot 3.
        std::array<int32_t, 4> counts;
    };
    const std::vector<CountCase> cases = {
        {{4, 4}, 2, 1, {2, 0, 0, 0}},
        {{4, 4, 2}, 0, 0, {2, 0, 1, 0}},
        {{1, 3, 3}, 2, 1, {0, 2, 0, 1}},  // the first hit after a miss does not raise the combo
        {{0, 4, 3, 4}, 3, 2, {2, 1, 0, 1}},
        {{4, 7, 4}, 2, 1, {2, 0, 0, 0}},  // an unknown answer counts nothing
    };
    for (const CountCase& c : cases) {
        CNoteJudgeBook book;
        book.Reset({});
        uint32_t now = 100;
        for (int32_t g : c.grades) book.Count(g, 2, now++, 10, 0, 0);
        EXPECT_EQ(book.m_streak, c.streak);
        EXPECT_EQ(book.m_combo, c.combo);
        EXPECT_EQ(book.m_judgeCounts, c.counts);
    }
    CNoteJudgeBook book;
    book.Reset({});
    // The all-ones time means no flash yet. Lane 3's hit stamps slot 3, its miss stamps slot 3 + 4
    // = 7 and leaves the hit's time alone.
    EXPECT_EQ(book.m_laneFlashTime[3], uint32_t(-1));
    book.Count(3, 3, 500, 10, 0, 0);
    book.Count(1, 3, 600, 10, 0, 0);
    EXPECT_EQ(book.m_laneFlashTime[3], 500u);
    EXPECT_EQ(book.m_laneFlashTime[7], 600u);
}

TEST(NoteJudgeBook, ComboVoicesAtTheHundreds) {
    CNoteJudgeBook book;
    book.Reset({});
    std::vector<int32_t> voices;
    book.m_playVoice = [&](int32_t v) { voices.push_back(v); };
    for (int i = 0; i < 602; ++i) book.Count(4, 0, 0, 10, 0, 0);  // combo reaches 601
    EXPECT_EQ(voices, (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

TEST(NoteJudgeBook, HooksAndCharges) {
    struct ChargeCase {
        const char* what;
        NoteJudgeRoom room;
        uint8_t gradeAfterHook;
        // Slots 0 to 6 are the letters A to G of the case names. Spending takes one per note, as B
        // goes from 2 to 1 in the plain room, and an empty charge is not told.
        std::array<uint32_t, 7> charges;
        std::array<int32_t, 7> told;
        std::array<uint32_t, 7> left;
    };
    NoteJudgeRoom all;
    all.gameMode = 6;
    all.itemBattle1 = all.itemBattle2 = true;
    all.phase = 1;
    NoteJudgeRoom items;
    items.gameMode = 5;
    const std::vector<ChargeCase> cases = {
        {"the item battle spends the item mark A", items, 4, {3, 0, 0, 0, 1, 0, 0}, {1, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 1, 0, 0}},
        {"plain room spends B C D only", {}, 3, {1, 2, 1, 1, 1, 1, 1}, {0, 1, 1, 1, 0, 0, 0}, {1, 1, 0, 0, 1, 1, 1}},
        {"all allowed, G told unspent", all, 4, {1, 1, 0, 1, 1, 1, 2}, {1, 1, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 2}},
        {"a miss after the hook spends nothing", all, 1, {1, 1, 1, 1, 1, 1, 1}, {}, {1, 1, 1, 1, 1, 1, 1}},
    };
    for (const ChargeCase& c : cases) {
        SCOPED_TRACE(c.what);
        CNoteJudgeBook book;
        book.Reset(c.room);
        std::array<int32_t, 7> told{};
        for (size_t i = 0; i < 7; ++i) book.m_chargeLists[i].push_back([&told, i](uint32_t*) { ++told[i]; });
        const uint8_t after = c.gradeAfterHook;
        // The hook replaces both grade and charges, so spending must follow its answer: the miss
        // case comes in as a 4 and still spends nothing.
        book.m_judgeHooks.push_back([after, &c](NoteJudgeRecord* r) {
            r->grade = after;
            r->charges = c.charges;
        });
        NoteJudgeRecord record;
        record.grade = 4;
        EXPECT_EQ(book.ApplyHooks(5, record), after);
        EXPECT_EQ(book.m_laneLastGrade[5], after);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(record.charges, c.left);
    }
}

TEST(NoteJudgeBook, Shields) {
    CNoteJudgeBook book;
    book.Reset({});
    int32_t g = 4;
    for (int i = 0; i < 15; ++i) book.UpdateShields(&(g = 4));
    EXPECT_EQ(book.m_shields, 0);
    book.UpdateShields(&(g = 3));  // a grade 3 restarts the run
    for (int i = 0; i < 16; ++i) book.UpdateShields(&(g = 4));
    EXPECT_EQ(book.m_shields, 1);
    // A held shield turns the 2 into a 4 and is used up, so the next 2 stands.
    book.UpdateShields(&(g = 2));
    EXPECT_EQ(g, 4);
    EXPECT_EQ(book.m_shields, 0);
    book.UpdateShields(&(g = 2));
    EXPECT_EQ(g, 2);
    // Six runs of 16 could earn six shields, but the count stops at 5.
    for (int i = 0; i < 16 * 6; ++i) book.UpdateShields(&(g = 4));
    EXPECT_EQ(book.m_shields, 5);
    EXPECT_EQ(book.m_shieldRun, 0);
}

TEST(NoteJudgeBook, GradePeriodSurvivesNoTempo) {
    // Thirty four-beat measures at 120 beats a minute last 60 s; a ninth is 6.67, and the integer
    // result drops the fraction.
    EXPECT_EQ(NoteGradePeriod(30, 120.0f), 6);  // 60 s / 9
    EXPECT_EQ(NoteGradePeriod(30, 0.0f), 0);
    EXPECT_EQ(NoteGradePeriod(-3, 120.0f), 0);
}
