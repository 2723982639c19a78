/*
 * Checks controls that display a value: a progress bar that cuts its foreground picture and prints
 * a percentage, and a number label built from digit pictures. The fixture writes a small picture
 * set into an archive and loads it, so tests can read back which part of the sheet a control
 * shows. A test sets a value, and where the control works by frames it calls UpdateElement, then
 * compares rectangles, texts or the string that Shown rebuilds. Rolling numbers also depend on the
 * test clock, which is stepped by hand.
 */
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "scene/3DEftMgr.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

#include "CtlTestUtil.h"
#include "EftFixture.h"
#include "PictureFixtures.h"
#include "Render2DEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Ctl2D;

namespace {

// Picture set "Val\": "forecut" (a part of the sheet with its own rectangle), "back", and "digits": eleven 8 x 12 cells, digit d at x = 8d, the minus at 80.
class ValueDisplays : public ::testing::Test {
protected:
    // The order matters: the archive has to be started before LoadPics can read the set from it.
    // The later objects are held by pointers so that they are created after that start, not during
    // member initialization.
    ValueDisplays() : m_archive(Entries()) {
        m_archive.Start();
        m_log = std::make_unique<CRuntimeLog>();
        m_env = std::make_unique<Render2DEnv>(true);
        m_pics = std::make_unique<CUIPicMgr>();
        m_pics->LoadPics("Val\\", 0);
    }
    // Taken down in the reverse order of creation, with the pack state reset after the objects
    // that were built on it are gone.
    ~ValueDisplays() override {
        m_pics.reset();
        m_env.reset();
        m_log.reset();
        ResetPack();
    }
    // Static because it runs in the initializer of the first member, when no other member exists
    // yet.
    static std::vector<FixtureEntry> Entries() {
        std::vector<FixtureEntry> entries = {{"UI\\Val\\sheet.png", SolidPng(100, 32, 0xFF00FF00u)}};
        std::vector<PicSetFrame> digits;
        // The values after the first are left, top, right and bottom. Digit 3 thus occupies 24..32
        // across and 12..24 down, and index 10 gives the minus at 80..88. Shown relies on this
        // 8-pixel spacing.
        for (int32_t d = 0; d <= 10; ++d) digits.push_back({0, 8 * d, 12, 8 * d + 8, 24, 1});
        PicSetTables tables = WritePicSet({"Val\\sheet.png"}, {{"forecut", {{0, 0, 0, 100, 10, 1}}},
                                                                {"back", {{0}}},
                                                                {"digits", digits}});
        AddPicSetEntries(entries, "UI\\Val\\", tables);
        return entries;
    }
    // A foreground name that is not in the set, such as "plain", gives a bar without frames to
    // cut, while "forecut" gives one frame with its own rectangle. Tests choose between the two
    // ways of cutting through this name.
    std::unique_ptr<CCtlProgressBar> Bar(const char* fore, int32_t minimum, int32_t maximum, int32_t direction) {
        auto bar = std::make_unique<CCtlProgressBar>();
        plat::RECT rect{0, 0, 100, 10};
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(bar->Create(fore, "back", &rect, nullptr));
        bar->SetRange(minimum, maximum);
        bar->SetDirection(direction);
        return bar;
    }
    // The digit each place shows ('-' for the minus, ' ' when hidden).
    static std::string Shown(const CCtlNumLabel& number) {
        std::string out;
        for (size_t i = 0; i < number.GetDigitCount(); ++i) {
            CCtlLabel* place = number.GetDigit(i);
            if (!place->IsVisible()) {
                out += ' ';
                continue;
            }
            const std::vector<PicRecord> frames = place->GetFrames();
            // Turns the frame's left edge back into a digit: 56 / 8 = 7, and 80 / 8 = 10 is the
            // minus. A place without exactly one frame gets -1, which prints as '/', so it cannot
            // match an expected digit.
            const int32_t cell = frames.size() == 1 ? frames[0].left / 8 : -1;
            out += cell == 10 ? '-' : static_cast<char>('0' + cell);
        }
        return out;
    }

    ArchiveFixture m_archive;
    std::unique_ptr<CRuntimeLog> m_log;
    std::unique_ptr<Render2DEnv> m_env;
    std::unique_ptr<CUIPicMgr> m_pics;
    UiClock m_clock;
};

TEST_F(ValueDisplays, ProgressCutsTheForegroundByDirectionAndPrintsThePercentage) {
    struct Case {
        int32_t direction, value;
        plat::RECT source;
        const char* text;
    };
    // Range 0..200 on a 100 x 10 bar.
    const Case cases[] = {
        {0, 50, {0, 0, 25, 10}, "25%"},
        {1, 50, {75, 0, 100, 10}, "25%"},
        {2, 50, {-75, 0, 25, 10}, "25%"},
        {3, 150, {0, 7, 100, 10}, "75%"},
        {0, 200, {0, 0, 100, 10}, "100%"},
        {0, 1, {0, 0, 0, 10}, "0%"},
    };
    // The cut is in whole pixels of the bar's width: 50 of 200 on 100 pixels is 25, and 1 of 200
    // is half a pixel, truncated to an empty strip and "0%". Direction 1 keeps the right-hand 25
    // pixels, 75..100, while direction 2 shifts the whole 100-pixel window left by 75.
    for (const Case& c : cases) {
        // Packs the row into one number for the failure message: direction 3 with value 150 reads
        // 3150.
        SCOPED_TRACE(c.direction * 1000 + c.value);
        // A foreground without frames of its own is cut through its source rectangle.
        auto bar = Bar("plain", 0, 200, c.direction);
        bar->SetPos(c.value);
        bar->UpdateElement();
        const plat::RECT& source = bar->GetForeground()->m_rcSource;
        EXPECT_EQ(source.left, c.source.left);
        EXPECT_EQ(source.top, c.source.top);
        EXPECT_EQ(source.right, c.source.right);
        EXPECT_EQ(source.bottom, c.source.bottom);
        EXPECT_EQ(bar->GetLabel()->GetText(), c.text);
    }
}

TEST_F(ValueDisplays, FramesWithTheirOwnRectangleAreCutFromTheirRecordedEdges) {
    auto bar = Bar("forecut", 0, 200, 0);
    bar->SetPos(50);
    bar->UpdateElement();
    std::vector<PicRecord> frames = bar->GetForeground()->GetFrames();
    // Must stop the test on failure, since the next line indexes the first frame.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].right, 25);

    auto up = Bar("forecut", 0, 100, 3);
    up->SetPos(40);
    up->UpdateElement();
    frames = up->GetForeground()->GetFrames();
    EXPECT_EQ(frames[0].top, 6);  // (100 - 40) * 10 / 100
    // The foreground moves down by the same 6 pixels that were cut from its top, so the remaining
    // 4 pixels stay at the bottom of the bar.
    EXPECT_FLOAT_EQ(up->GetForeground()->m_fY, 6.0f);
}

TEST_F(ValueDisplays, ANewForegroundSetIsCutFromItsOwnFramesEdges) {
    // Starts with a foreground whose frame has no rectangle of its own, then changes it. The edges
    // 0 and 25 match "forecut", recorded as 0..100, at a quarter of the range.
    auto bar = Bar("back", 0, 200, 0);
    bar->SetForeAnimation("forecut");
    bar->SetPos(50);
    bar->UpdateElement();
    const std::vector<PicRecord> frames = bar->GetForeground()->GetFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].rectSet);
    EXPECT_EQ(frames[0].left, 0);
    EXPECT_EQ(frames[0].right, 25);
}

TEST_F(ValueDisplays, StepsReachTheMaximumOrTheTargetAndReportDone) {
    auto bar = Bar("plain", 0, 10, 0);
    bar->SetPos(0);
    bar->SetStep(3);
    std::vector<int32_t> seen;
    for (int i = 0; i < 5; ++i) {
        bar->UpdateElement();
        seen.push_back(bar->GetPos());
    }
    // Without a target, one update adds one step: 9 + 3 would be 12, so it stops at the maximum of
    // 10 and stays there on the fifth update.
    EXPECT_EQ(seen, (std::vector<int32_t>{3, 6, 9, 10, 10}));

    auto target = Bar("plain", 0, 10, 0);
    target->SetPos(0);
    target->SetStep(3);
    target->SetTarget(50);  // clamped to 10
    EXPECT_EQ(target->GetTarget(), 10);
    seen.clear();
    // The fourth update reaches 10 but does not yet count as done; IsDone turns true on the update
    // after the arrival. Code waiting for it must keep updating the bar.
    for (int i = 0; i < 4; ++i) {
        target->UpdateElement();
        seen.push_back(target->GetPos());
        EXPECT_FALSE(target->IsDone());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{3, 6, 9, 10}));
    target->UpdateElement();
    EXPECT_TRUE(target->IsDone());

    // Equal bounds: nothing is cut and no percentage printed.
    auto flat = Bar("plain", 5, 5, 0);
    // With equal bounds the range is zero, and a percentage of it would mean dividing by zero. The
    // source keeps its full width of 100 instead.
    flat->SetPos(5);
    flat->UpdateElement();
    EXPECT_EQ(flat->GetLabel()->GetText(), "");
    EXPECT_EQ(flat->GetForeground()->m_rcSource.right, 100);
}

TEST_F(ValueDisplays, CustomAndFixedTextsAreShownVerbatimInsteadOfThePercentage) {
    auto bar = Bar("plain", 0, 100, 0);
    // The text arrives as an argument and itself contains percent signs, so it would come out
    // changed if it were formatted a second time on its way to the label.
    bar->SetTextF("%s", "100%s loading %n");
    bar->SetPos(30);
    bar->UpdateElement();
    EXPECT_EQ(bar->GetLabel()->GetText(), "100%s loading %n");
    // An empty custom text switches back to the percentage instead of showing an empty label.
    bar->SetCustomText("");
    bar->SetPos(40);
    bar->UpdateElement();
    EXPECT_EQ(bar->GetLabel()->GetText(), "40%");
    bar->SetLabelText("%d%s");
    // This step stays in force, which is why the last update moves on from 60 and prints 61%.
    bar->SetStep(1);
    bar->UpdateElement();
    EXPECT_EQ(bar->GetLabel()->GetText(), "%d%s");
    bar->SetPos(60);  // back to the percentage
    bar->UpdateElement();
    EXPECT_EQ(bar->GetLabel()->GetText(), "61%");
}

TEST_F(ValueDisplays, NumberPlacesHideLeadingZerosAndShowTheMinus) {
    struct Case {
        bool hideZero;
        int32_t value;
        const char* shown;
    };
    // With five places, 123456 keeps its lowest five digits and -12345 leaves no place for a
    // minus. The minus takes the place of a hidden zero, so -42 shows none while zeros are
    // displayed. Zero itself still shows its last digit.
    const Case cases[] = {
        {true, 42, "   42"},   {true, -42, "  -42"}, {true, 0, "    0"},   {false, 42, "00042"},
        {false, -42, "00042"}, {true, -12345, "12345"}, {true, 123456, "23456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CCtlNumLabel number;
        number.SetHideZero(c.hideZero);
        plat::RECT rect{0, 0, 40, 12};
        ASSERT_TRUE(number.Create(&rect, 0, "digits", 5, nullptr));
        number.SetNumber(c.value);
        EXPECT_EQ(Shown(number), c.shown);
    }
}

TEST_F(ValueDisplays, DigitPlacesAreLaidOutWithTheSpacing) {
    CCtlNumLabel number;
    number.SetDigitSpacing(3);
    plat::RECT rect{0, 0, 40, 12};
    ASSERT_TRUE(number.Create(&rect, 7, "digits", 3, nullptr));
    // Places are one cell plus the spacing apart, 8 + 3 = 11, so the third one starts at 2 * 11 =
    // 22.
    EXPECT_FLOAT_EQ(number.GetDigit(2)->m_fX, 22.0f);
    EXPECT_EQ(Shown(number), "007");
}

TEST_F(ValueDisplays, ARollStepsEveryFiftyMillisecondsAndEndsOnTheTarget) {
    CCtlNumLabel number;
    number.SetHideZero(true);
    plat::RECT rect{0, 0, 40, 12};
    ASSERT_TRUE(number.Create(&rect, 0, "digits", 3, nullptr));
    number.RollTo(100);  // rolling off: nothing
    EXPECT_TRUE(number.IsRollIdle());
    number.SetRolling(true);
    number.RollTo(100);
    std::vector<std::string> seen;
    // A second holds 20 steps of 50 ms, so rolling from 0 to 100 adds 5 per step. The clock moves
    // 25 ms per frame, so a value lasts two frames, and the first update already shows 5.
    for (int frame = 0; frame < 8; ++frame) {
        number.UpdateElement();
        seen.push_back(Shown(number));
        m_clock.Step(25);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"  5", "  5", " 10", " 10", " 15", " 15", " 20", " 20"}));
    m_clock.Step(1000);
    number.UpdateElement();
    EXPECT_EQ(Shown(number), "100");
    EXPECT_TRUE(number.IsRollIdle());
    EXPECT_EQ(number.GetValue(), 100);

    // A step of zero shows the start until the second has passed.
    number.RollTo(110);
    // A difference of 10 over 20 steps truncates to 0. The last of these updates runs at 540 ms,
    // still within the second; the extra 500 ms brings the clock to 1100 ms, and the next update
    // goes straight to 110.
    for (int frame = 0; frame < 10; ++frame) {
        number.UpdateElement();
        m_clock.Step(60);
    }
    EXPECT_EQ(Shown(number), "100");
    m_clock.Step(500);
    number.UpdateElement();
    EXPECT_EQ(Shown(number), "110");
}


// The head effect sits at the end of the fill and follows it when played again; its camera and
// viewport are the bar's own.
TEST_F(ValueDisplays, ProgressHeadEffectFollowsTheFill) {
    // Declared before the bar, so the effect manager is still there when the bar and its head
    // effect are destroyed.
    EffectWorld effects;
    effects.Define(5, *DefOf({QuadTemplate(100)}));
    auto bar = Bar("forecut", 0, 100, 0);
    struct Row {
        int32_t value;
        float x;
        int32_t left, right;
    };
    // 100 pixels for a range of 100: one pixel per unit; the ends move in and widen the viewport.
    const Row rows[] = {{50, -1, 0, 100}, {100, 41, -4, 104}, {0, -44, -4, 104}, {75, 24, 0, 100}};
    // Away from the ends x is the value minus 51: 50 gives -1 and 75 gives 24. At 100 that would
    // be 49 but the effect is pulled in to 41, and at 0 it is -44 instead of -51. The viewport
    // grows by 4 pixels on both sides there, and the final row checks that it shrinks back.
    for (const Row& row : rows) {
        bar->SetPos(row.value);
        // No UpdateElement comes between, so this call itself reads the new position and places
        // the effect.
        bar->PlayHeadEffect(5, 2, 2);
        const C3DEft& head = bar->GetHeadEffect();
        // A negative record number cannot be looked up, so the test has to stop before GetRecord
        // on the manager uses it.
        ASSERT_GE(head.GetRecord(), 0);
        const C3DEftRecord& record = effects.Mgr().GetRecord(head.GetRecord());
        EXPECT_FLOAT_EQ(record.m_vPosition.x, row.x) << row.value;
        EXPECT_EQ(record.m_bViewProj, 1);
        EXPECT_EQ(record.m_nRenderMode, 2);
        EXPECT_EQ(record.m_bFullScreen, 0);
        EXPECT_EQ(record.m_rect[0], row.left) << row.value;
        EXPECT_EQ(record.m_rect[1], 0);
        EXPECT_EQ(record.m_rect[2], row.right) << row.value;
        EXPECT_EQ(record.m_rect[3], 10);
    }
    // Played once: the later calls only moved it.
    EXPECT_EQ(effects.Mgr().GetLiveCount(), 1);
}

}  // namespace
