/*
 * Checks the report list: its rows and cell texts, selection, scrolling, hit tests, listener
 * notices and the placement of pictures. A fixture builds one list with room for four rows and
 * hooks a log to its three row listeners, so that input sent through HandleInput comes back as
 * strings to compare. The picture test stands apart: it loads a picture set from an archive of its
 * own, renders, and compares the quads collected in the batch with positions worked out from the
 * alignment.
 */
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlScrollBar.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

#include "CtlTestUtil.h"
#include "PictureFixtures.h"
#include "Render2DEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Ctl2D;

namespace {

// One string per notice, with the row number at its end, so the order in which the list tells its
// listeners can be compared as well.
struct RowLog {
    std::vector<std::string> events;
    void Choice(CCtlElement*, int32_t row) { events.push_back("choice" + std::to_string(row)); }
    void Right(CCtlElement*, int32_t row) { events.push_back("right" + std::to_string(row)); }
    void Double(CCtlElement*, int32_t row) { events.push_back("double" + std::to_string(row)); }
};

class Lists : public ::testing::Test {
protected:
    Lists() : m_env(true), m_clock(10000) {
        SetCaptureFlag(false);
        SetFocusElement(nullptr);
        // 200 x 100 at (0, 0): rows in (0, 2)-(180, 98), 20 high: four visible.
        plat::RECT rect{0, 0, 200, 100};
        // The row area is 98 - 2 = 96 pixels high. At 20 a row that makes four whole rows, and the
        // remaining 16 pixels do not count as a fifth.
        m_list.SetRowHeight(20);
        m_list.SetRowArea({0, 2, 180, 98});
        EXPECT_TRUE(m_list.Create(nullptr, &rect, nullptr, nullptr));
        m_list.ChoiceListeners().PushBack(MakeDelegate(&m_log, &RowLog::Choice));
        m_list.RightPressListeners().PushBack(MakeDelegate(&m_log, &RowLog::Right));
        m_list.DoublePressListeners().PushBack(MakeDelegate(&m_log, &RowLog::Double));
    }
    ~Lists() override {
        SetCaptureFlag(false);
        SetFocusElement(nullptr);
    }
    void AddRows(int n) {
        for (int i = 0; i < n; ++i) m_list.AddItem(("row" + std::to_string(i)).c_str());
    }
    Render2DEnv m_env;
    UiClock m_clock;
    FakeCtlHost m_host;
    CCtlReportList m_list;
    RowLog m_log;
};

TEST_F(Lists, RowsAndCellsKeepTheirBounds) {
    // A null text adds no row and gives -1 instead of an index.
    EXPECT_EQ(m_list.AddRow(nullptr, false), -1);
    AddRows(3);
    EXPECT_EQ(m_list.InsertItem(1, "new"), 1);
    // An index past the end appends: four rows are there, so 99 becomes 4.
    EXPECT_EQ(m_list.InsertItem(99, "last"), 4);
    std::string text;
    ASSERT_TRUE(m_list.GetItemText(1, 0, text));
    EXPECT_EQ(text, "new");
    EXPECT_FALSE(m_list.GetItemText(1, 1, text));  // one column
    EXPECT_FALSE(m_list.GetItemText(9, 0, text));
    EXPECT_FALSE(m_list.DeleteItem(5));
    // Deleting row 0 moves the others up, so indices held from before no longer fit.
    EXPECT_TRUE(m_list.DeleteItem(0));
    ASSERT_TRUE(m_list.GetItemText(0, 0, text));
    EXPECT_EQ(text, "new");
    // Without columns the header setter reports the missing table.
    EXPECT_THROW(m_list.SetItemText(0, 0, "x"), CVogException);
    // The column count can be set once only, and so can the width of each column. Column 2 does
    // not exist in a table of two. The throw above has to be tested first, as it needs a list that
    // still has no columns.
    EXPECT_TRUE(m_list.SetColumnCount(2));
    EXPECT_FALSE(m_list.SetColumnCount(3));
    EXPECT_TRUE(m_list.SetColumnWidth(0, 100));
    EXPECT_FALSE(m_list.SetColumnWidth(0, 50));
    EXPECT_FALSE(m_list.SetColumnWidth(2, 50));
}

TEST_F(Lists, SingleAndMultipleSelection) {
    AddRows(6);
    m_list.SetCurSel(2);
    m_list.SetCurSel(4);
    EXPECT_EQ(m_list.GetCurSel(), 4);
    EXPECT_EQ(m_list.GetSelCount(), 1);
    // An index out of range is ignored and does not clear the selection.
    m_list.SetCurSel(17);  // no such row: nothing changes
    EXPECT_EQ(m_list.GetCurSel(), 4);

    // Row 4 stays selected across the switch, and in this mode SetCurSel toggles. The selection
    // therefore goes from {4} to {1, 4}, then {1}, then {1, 5}.
    m_list.SetMultiSelect(true);
    m_list.SetCurSel(1);
    m_list.SetCurSel(4);  // toggles off
    m_list.SetCurSel(5);
    // The index is both input and output: the search goes on behind it, so -1 starts at row 0, and
    // each hit is stored for the next call.
    int32_t index = -1;
    std::vector<int32_t> selected;
    while (m_list.GetNextSel(index)) selected.push_back(index);
    EXPECT_EQ(selected, (std::vector<int32_t>{1, 5}));
    m_list.ClearSel();
    EXPECT_EQ(m_list.GetCurSel(), -1);
}

TEST_F(Lists, ScrollToKeepsTheLastPageFull) {
    AddRows(10);
    ASSERT_EQ(m_list.GetVisibleRows(), 4);
    struct Case {
        int32_t index, top;
    };
    // With ten rows and four visible, the top index stops at 10 - 4 = 6, so asking for 7 or 9 also
    // gives 6.
    const Case cases[] = {{0, 0}, {3, 3}, {6, 6}, {7, 6}, {9, 6}};
    for (const Case& c : cases) {
        m_list.ScrollTo(c.index);
        EXPECT_EQ(m_list.GetTopIndex(), c.top) << c.index;
    }
    // RowAt counts from the top index; edges of the row area are outside.
    m_list.ScrollTo(3);
    // The row is the top index plus the whole rows above the point: y = 3 gives 3 + (3 - 2) / 20 =
    // 3, and y = 45 gives 3 + 43 / 20 = 5.
    EXPECT_EQ(m_list.RowAt(10, 3), 3);
    EXPECT_EQ(m_list.RowAt(10, 45), 5);
    EXPECT_EQ(m_list.RowAt(10, 2), -1);
    EXPECT_EQ(m_list.RowAt(180, 10), -1);
}

TEST_F(Lists, PressesSelectRowsAndTellListeners) {
    AddRows(3);
    // The heights 25, 45 and 5 fall in rows 1, 2 and 0. A right press also selects, and its own
    // notice comes before the choice. A double press gives only its own notice, yet it selects row
    // 0, as the last selection check shows.
    EXPECT_TRUE(m_list.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 10, 25)));
    EXPECT_EQ(m_list.GetCurSel(), 1);
    EXPECT_TRUE(m_list.HandleInput(PointerInput(INPUT_RBUTTON_DOWN, 10, 45)));
    EXPECT_EQ(m_list.GetCurSel(), 2);
    EXPECT_TRUE(m_list.HandleInput(PointerInput(INPUT_LBUTTON_DBLCLK, 10, 5)));
    EXPECT_EQ(m_log.events, (std::vector<std::string>{"choice1", "right2", "choice2", "double0"}));
    // Below the last row: taken without effect. A disabled row lets the press through.
    EXPECT_TRUE(m_list.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 10, 85)));
    m_list.EnableRow(1, false);
    EXPECT_FALSE(m_list.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 10, 25)));
    EXPECT_EQ(m_list.GetCurSel(), 0);
    // Outside the row area: not the list's.
    EXPECT_FALSE(m_list.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 190, 25)));
}

TEST_F(Lists, HoverLightSelectsUnderThePointer) {
    AddRows(3);
    m_list.SetHoverLight(true);
    m_list.HandleInput(PointerInput(INPUT_MOUSE_MOVE, 10, 45));
    EXPECT_EQ(m_list.GetCurSel(), 2);
    // Selecting by hover is silent. Listeners hear of a choice only when there is a press.
    EXPECT_TRUE(m_log.events.empty());
}

TEST_F(Lists, CellAnimationsTakeTheCellsPlaceOnTheFirstRow) {
    AddRows(2);
    m_list.SetColumnCount(1);
    m_list.SetColumnWidth(0, 120);
    EXPECT_FALSE(m_list.SetCellAni(5, 0, "x.an"));
    // The cell gets a picture first, so that the test can see the animation push it out: the
    // picture is 0 afterwards.
    m_list.SetItemStyle(1, 0, 7, 0, 0, 4, 4, true);
    ASSERT_TRUE(m_list.SetCellAniAt(1, 0, "x.an", 3, 4));
    const ListCell& cell = m_list.GetRow(1)->cells[0];
    EXPECT_EQ(cell.picture, 0u);
    ASSERT_NE(cell.label, nullptr);
    // The label rests at the cell's place in the first row plus the given offset, x = 0 + 3 and y
    // = 2 + 4 = 6, although the cell belongs to row 1.
    EXPECT_EQ(cell.label->m_fX, 3.0f);
    EXPECT_EQ(cell.label->m_fY, 6.0f);
    // Drawing places it on its row and puts it back.
    m_list.Render(nullptr);
    EXPECT_EQ(cell.label->m_fY, 6.0f);
    EXPECT_TRUE(m_list.DeleteItem(1));
    ResetPack();
}

// The hover picture and the cell pictures sit in their rectangles as the picture alignment says:
// the hover picture in the selected row, a cell picture in its cell (its size is the source
// rectangle when it uses one, else the whole image).
TEST(ListPictures, PicturesFollowThePictureAlignment) {
    std::vector<FixtureEntry> entries = {{"UI\\Lst\\sheet.png", SolidPng(64, 64, 0xFF00FF00u)}};
    AddPicSetEntries(entries, "UI\\Lst\\", WritePicSet({"Lst\\sheet.png"}, {{"hover", {{0, 0, 0, 40, 10, 1}}}}));
    ArchiveFixture archive(entries);
    archive.Start();
    // Held by pointers so that they can be released in a fixed order at the end: pictures first,
    // then the environment, then the log.
    auto log = std::make_unique<CRuntimeLog>();
    auto env = std::make_unique<Render2DEnv>(true);
    auto pics = std::make_unique<CUIPicMgr>();
    pics->LoadPics("Lst\\", 0);
    UiClock clock(10000);
    FakeCtlHost host;
    {
        // The inner scope destroys the list while the pictures and the environment it draws with
        // still exist.
        CCtlReportList list;
        list.SetRowHeight(20);
        list.SetRowArea({0, 2, 180, 98});
        const plat::RECT rect{0, 0, 200, 100};
        ASSERT_TRUE(list.Create(nullptr, &rect, nullptr, nullptr));
        list.SetColumnCount(2);
        list.SetColumnWidth(0, 100);
        list.SetColumnWidth(1, 80);
        list.AddItem("a");
        list.AddItem("b");
        list.SetHoverPic("hover");
        const uint32_t picture = env->MakePicture(16, 16);
        list.SetItemStyle(0, 1, picture, 0, 0, 10, 6, 1);  // its 10 x 6 part
        list.SetItemStyle(1, 0, picture, 0, 0, 0, 0, 0);   // the whole 16 x 16
        list.SetCurSel(0);
        // The expected corners follow from the free space. The 40 x 10 hover picture in the 180 x
        // 20 row at y = 2 goes right to 180 - 40 = 140 and down to 22 - 10 = 12, and half of that
        // space centres it at (70, 7). The 10 x 6 part sits in column 1, which starts at 100, so
        // right is 180 - 10 = 170. The whole picture is in row 1, which starts at 22.
        struct Case {
            uint32_t align, valign;
            float hover[2], part[2], whole[2];
        } cases[] = {
            {0, 0, {0, 2}, {100, 2}, {0, 22}},
            {2, 8, {140, 12}, {170, 16}, {84, 26}},
            {1, 4, {70, 7}, {135, 9}, {42, 24}},
            {3, 12, {140, 12}, {170, 16}, {84, 26}},  // right and bottom win over centre
        };
        for (const Case& c : cases) {
            list.SetPicAlign(c.align, c.valign);
            // Emptied before each render, so the three quads are from this pass alone. They arrive
            // in a fixed order: hover picture, then row 0, then row 1.
            env->Batch().Clear();
            list.Render(nullptr);
            const auto& quads = env->Batch().Quads();
            ASSERT_EQ(quads.size(), 3u) << c.align;
            const float* expected[] = {c.hover, c.part, c.whole};
            for (size_t q = 0; q < 3; ++q) {
                // The quads are drawn half a pixel up and to the left of the whole-numbered
                // position.
                EXPECT_FLOAT_EQ(quads[q].x0, expected[q][0] - 0.5f) << c.align << " quad " << q;
                EXPECT_FLOAT_EQ(quads[q].y0, expected[q][1] - 0.5f) << c.valign << " quad " << q;
            }
        }
        env->Batch().Clear();
    }
    pics.reset();
    env.reset();
    log.reset();
    ResetPack();
}

}  // namespace
