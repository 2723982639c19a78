/*
 * Checks how selected steps are filed by direction set and key count, handed out while unused, and
 * linked into a tree from shorter to longer steps. Rows are loaded into a table, gathered as
 * pointers and given with a seed to the step table; its entries then carry the used mark and the
 * predecessor and successor ids that the tests read. Linking works in two passes: the first gives
 * each longer step one predecessor, and the second adds successors to steps that have few. The
 * tests use small tables to see one pass at a time and the demo table to see both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "QkStepFixture.h"
#include "modes/QkStepTable.h"

namespace {

// Takes every row in table order and skips the selection rules, so a test knows exactly what is
// filed. The rows are pointers from the table, which must therefore stay loaded while they are
// used.
QkSelectedSteps QkAllRows(const CDomTable& table) {
    QkSelectedSteps rows;
    for (size_t r = 0; r < table.GetRowCount(); ++r) rows.push_back(table.GetRow(r));
    return rows;
}

// Every sequence of `length` keys over `digits`.
void QkAllSequences(const std::string& digits, size_t length, std::string prefix, std::vector<QkStepSpec>& out) {
    // The prefix is passed by value, so each branch grows its own copy. The last key changes
    // fastest: with "2468" and length 2 the order is 22, 24, 26, 28, 42 and so on, 16 in all.
    if (prefix.size() == length) {
        out.push_back({prefix, 4});
        return;
    }
    for (char d : digits) QkAllSequences(digits, length, prefix + d, out);
}

// Writes all links of one direction set as text, so two tables can be compared in one go. A step 3
// with predecessor 0 and no successors reads "3:0,/ ".
std::string QkLinks(const CQkStepTable& table, int32_t kind) {
    std::string text;
    for (int32_t length = 1; length <= 11; ++length) {
        for (int32_t i = 0; i < table.RowSize(kind, length); ++i) {
            const QkStepEntry* s = table.StepAt(kind, length, i);
            text += std::to_string(s->GetId()) + ":";
            for (int32_t k = 0; k < s->predecessorCount; ++k) text += std::to_string(s->predecessors[k]) + ",";
            text += "/";
            for (int32_t k = 0; k < s->successorCount; ++k) text += std::to_string(s->successors[k]) + ",";
            text += " ";
        }
    }
    return text;
}

TEST(QkStepTable, RowsQueriesAndBadArguments) {
    CDomTable dom;
    QkLoadSteps(dom, {{"2", 4}, {"13", 8}, {"24", 4}, {"46", 4}, {"222222222222", 4}});
    const QkSelectedSteps rows = QkAllRows(dom);
    CQkStepTable table(rows, 7);
    // The count includes the 12-key row, although no length list holds it.
    EXPECT_EQ(table.GetCount(), 5);
    EXPECT_EQ(table.RowSize(4, 2), 2);
    EXPECT_EQ(table.RowSize(8, 2), 1);
    // Kind -1 adds both direction sets, here 2 + 1.
    EXPECT_EQ(table.RowSize(-1, 2), 3);
    // Positions count within one list while ids count table rows: the second four-direction step
    // of length 2 is row 3.
    EXPECT_EQ(table.StepAt(4, 2, 1)->GetId(), 3);
    // The 12-key step is kept but filed nowhere.
    ASSERT_NE(table.FindStep(4), nullptr);
    EXPECT_EQ(table.RowSize(-1, 1), 1);
    EXPECT_EQ(table.RowSize(-1, 0), 0);
    EXPECT_EQ(table.RowSize(-1, 12), 0);
    EXPECT_EQ(table.RowSize(5, 2), 0);
    // Kind -1 works for sizes but not here, because a position needs a single list.
    EXPECT_EQ(table.StepAt(-1, 2, 0), nullptr);
    EXPECT_EQ(table.StepAt(4, 2, 2), nullptr);
    EXPECT_EQ(table.StepAt(4, 2, -1), nullptr);
    EXPECT_EQ(table.StepAt(4, 12, 0), nullptr);
    EXPECT_EQ(table.FindStep(99), nullptr);
    EXPECT_FALSE(table.ResetUsed(3));
    EXPECT_FALSE(table.LinkSteps(0));
    EXPECT_EQ(table.PickUnused(4, 7), -1);

    const QkSelectedSteps none;
    CQkStepTable empty(none, 7);
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_EQ(empty.PickUnused(4, 1), -1);
    // Linking with nothing to link counts as success, unlike an unknown kind.
    EXPECT_TRUE(empty.LinkSteps(-1));
}

TEST(QkStepTable, PickUnusedUntilAllUsedThenReset) {
    CDomTable dom;
    QkLoadDom(dom, DemoStepInfoDom());
    const QkSelectedSteps rows = QkAllRows(dom);
    CQkStepTable table(rows, 2026);
    std::vector<int32_t> picked;
    for (int i = 0; i < 16; ++i) {
        const int32_t id = table.PickUnused(4, 5);
        if (id == -1) continue;  // random probing may miss an unused step
        picked.push_back(id);
        // Marking through the entry that FindStep returns makes the later probes run into used
        // steps.
        table.FindStep(id)->used = 1;
    }
    EXPECT_FALSE(picked.empty());
    // The loop above may have missed some steps, so the whole row is marked by hand; only then is
    // -1 certain rather than bad luck.
    for (int32_t i = 0; i < table.RowSize(4, 5); ++i) table.StepAt(4, 5, i)->used = 1;
    EXPECT_EQ(table.PickUnused(4, 5), -1);
    EXPECT_TRUE(table.ResetUsed(4));
    const int32_t again = table.PickUnused(4, 5);
    // After the reset the whole row is unused again, so a random probe cannot miss.
    ASSERT_NE(again, -1);
    EXPECT_EQ(table.FindStep(again)->GetLength(), 5);
    // Both sets: ResetUsed(-1) clears the eight-direction rows as well.
    table.StepAt(8, 5, 0)->used = 1;
    EXPECT_TRUE(table.ResetUsed(-1));
    EXPECT_EQ(table.StepAt(8, 5, 0)->used, 0);
}

TEST(QkStepTable, FirstPassGivesOnePredecessorAndEvenSuccessors) {
    // Rows where the first pass leaves every shorter step at least three successors (the second
    // pass serves only steps below three, and the longest row has no longer one), so what the
    // first pass made shows: 4, 16 and 64 steps; and 3 steps over 10.
    std::vector<QkStepSpec> full;
    // Adds 4 + 16 + 64 steps, with the four one-key steps first.
    for (size_t length = 1; length <= 3; ++length) QkAllSequences("2468", length, "", full);
    std::vector<QkStepSpec> uneven = {{"2", 4}, {"4", 4}, {"6", 4}};
    // Starting at index 4 skips the one-key steps, so these are ten two-key steps.
    for (size_t i = 0; i < 10; ++i) uneven.push_back({full[4 + i].keys, 4});
    for (const std::vector<QkStepSpec>* steps : {&full, &uneven}) {
        CDomTable dom;
        QkLoadSteps(dom, *steps);
        const QkSelectedSteps rows = QkAllRows(dom);
        for (uint32_t seed : {5u, 6u, 7u}) {
            CQkStepTable table(rows, seed);
            ASSERT_TRUE(table.LinkSteps(4));
            for (int32_t length = 1; length <= 3; ++length) {
                const int32_t size = table.RowSize(4, length);
                // For the longest row this is 0, and its successor total must then be 0 as well.
                const int32_t longer = table.RowSize(4, length + 1);
                int32_t fewest = 1000, most = 0, total = 0;
                for (int32_t i = 0; i < size; ++i) {
                    const QkStepEntry* s = table.StepAt(4, length, i);
                    EXPECT_EQ(s->predecessorCount, length == 1 ? 0 : 1);
                    if (length > 1) {
                        EXPECT_EQ(table.FindStep(s->predecessors[0])->GetLength(), length - 1);
                    }
                    fewest = std::min(fewest, s->successorCount);
                    most = std::max(most, s->successorCount);
                    total += s->successorCount;
                }
                // The uneven table has no three-key steps; without this skip the starting values
                // 1000 and 0 would fail the checks below.
                if (size == 0) continue;
                // Ten longer steps over three shorter ones come out as 4, 3 and 3, while the full
                // table divides evenly into four each.
                EXPECT_LE(most - fewest, 1) << length;
                // Each longer step has one predecessor, so the successors of this row add up to
                // the size of the next.
                EXPECT_EQ(total, longer) << length;
            }
        }
    }
}

TEST(QkStepTable, LinkedTreeOfTheDemoTable) {
    CDomTable dom;
    QkLoadDom(dom, DemoStepInfoDom());
    const QkSelectedSteps rows = QkAllRows(dom);
    CQkStepTable table(rows, 31337);
    ASSERT_TRUE(table.LinkSteps(-1));
    for (int32_t kind : {4, 8}) {
        for (int32_t length = 1; length <= 11; ++length) {
            for (int32_t i = 0; i < table.RowSize(kind, length); ++i) {
                const QkStepEntry* s = table.StepAt(kind, length, i);
                if (length > 1) {
                    // At least one, not exactly one, because the second pass may add more
                    // predecessors.
                    EXPECT_GE(s->predecessorCount, 1);
                }
                // Successors are one key longer and never twice the same.
                std::vector<int32_t> successors(s->successors, s->successors + s->successorCount);
                std::sort(successors.begin(), successors.end());
                // After sorting, equal ids are neighbours, so unique returns the end only if there
                // are none.
                EXPECT_EQ(std::unique(successors.begin(), successors.end()), successors.end());
                for (int32_t id : successors) EXPECT_EQ(table.FindStep(id)->GetLength(), length + 1);
                // Length 11 is the longest that is filed, so its steps have nowhere to lead.
                if (length < 11) {
                    EXPECT_GE(s->successorCount, 1) << kind << " " << length;
                }
            }
        }
    }
    // The same selection and seed link alike; another seed links otherwise.
    CQkStepTable same(rows, 31337);
    same.LinkSteps(-1);
    EXPECT_EQ(QkLinks(table, 4) + QkLinks(table, 8), QkLinks(same, 4) + QkLinks(same, 8));
    CQkStepTable other(rows, 31338);
    other.LinkSteps(-1);
    EXPECT_NE(QkLinks(table, 4), QkLinks(other, 4));
}

TEST(QkStepTable, ARowOfOneStepGetsNoSecondPassSuccessors) {
    CDomTable dom;
    QkLoadSteps(dom, {{"2", 4}, {"4", 4}, {"6", 4}, {"24", 4}});
    const QkSelectedSteps rows = QkAllRows(dom);
    CQkStepTable table(rows, 11);
    table.LinkSteps(4);
    int32_t successors = 0;
    for (int32_t i = 0; i < 3; ++i) successors += table.StepAt(4, 1, i)->successorCount;
    // The one longer step goes to one of the three shorter ones in the first pass, and the other
    // two stay without a successor.
    EXPECT_EQ(successors, 1);
    EXPECT_EQ(table.FindStep(3)->predecessorCount, 1);
}

TEST(QkStepTable, AStepSelectedTwiceIsStoredOnceAndFiledTwice) {
    CDomTable dom;
    QkLoadSteps(dom, {{"2", 4}, {"4", 4}, {"6", 4}, {"24", 4}});
    // The longer row holds one step four times: the second pass wants two distinct successors for
    // the shorter steps that got one, where only that one exists; linking must still end.
    const QkSelectedSteps rows = {dom.GetRow(0), dom.GetRow(1), dom.GetRow(2),
                                  dom.GetRow(3), dom.GetRow(3), dom.GetRow(3), dom.GetRow(3)};
    CQkStepTable table(rows, 3);
    // The count is of selected rows, so the repeated step adds four.
    EXPECT_EQ(table.GetCount(), 7);
    EXPECT_EQ(table.RowSize(4, 2), 4);
    // The same pointer at the first and last position shows that the four places share one entry,
    // and so one used mark and one set of links.
    EXPECT_EQ(table.StepAt(4, 2, 0), table.StepAt(4, 2, 3));
    EXPECT_TRUE(table.LinkSteps(4));
    int32_t links = 0;
    for (int32_t i = 0; i < 3; ++i) {
        const QkStepEntry* one = table.StepAt(4, 1, i);
        // Four places shared among three steps give 2, 1 and 1, so no short step is left out.
        EXPECT_GE(one->successorCount, 1);
        for (int32_t k = 0; k < one->successorCount; ++k) EXPECT_EQ(one->successors[k], 3);
        links += one->successorCount;
    }
    EXPECT_EQ(links, 4);  // the first pass's four, nothing more
    // Each of the four places records its own predecessor. With three shorter steps to draw from,
    // at least one of them appears twice in the list.
    EXPECT_EQ(table.FindStep(3)->predecessorCount, 4);
}

}  // namespace
