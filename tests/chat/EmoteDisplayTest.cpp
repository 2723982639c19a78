/*
 * Checks how emote commands in chat text turn into pictures, in a label and in a text list. The
 * fixture packs a small picture set into an archive, starts it, and then brings up the log, the
 * render environment and the picture manager that loads the set. A test creates a control, gives
 * it text, and reads back the wrapped lines and the emote matches with their pictures. Time moves
 * only through the fixture's clock, so a test steps the clock and then updates the control before
 * it looks at a frame. Draw positions are read after a Render call.
 */
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlTextList.h"
#include "2DControl/EftAnimation.h"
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

// The emote picture set "expressions\" as start-up loads it: the pictures of "/GO" (3, two
// frames), "/赞" (51) and the waiting picture (2). Text is 6 pixels a half-width character.
class EmoteDisplay : public ::testing::Test {
protected:
    // The archive takes its entries in the initialiser list and is started first in the body,
    // because LoadPics at the end needs the packed set to be in place.
    EmoteDisplay() : m_archive(Entries()) {
        m_archive.Start();
        m_log = std::make_unique<CRuntimeLog>();
        m_env = std::make_unique<Render2DEnv>();
        m_pics = std::make_unique<CUIPicMgr>();
        m_pics->LoadPics("expressions\\", 0);
    }
    // The resets undo the constructor in reverse. They are explicit because member destructors run
    // only after this body, so without them the picture manager would still be alive when
    // ResetPack runs.
    ~EmoteDisplay() override {
        m_pics.reset();
        m_env.reset();
        m_log.reset();
        ResetPack();
    }
    static std::vector<FixtureEntry> Entries() {
        std::vector<FixtureEntry> entries = {{"UI\\expressions\\faces.png", SolidPng(64, 32, 0xFFFFC000u)}};
        // The second frame of picture 3 begins at x 24 of the sheet, the first at 0, so a test can
        // tell from m_rcSource.left which frame is showing. The names are lower case while the
        // matches report "S_Expression3.an", so the lookup has to ignore case.
        PicSetTables tables = WritePicSet({"expressions\\faces.png"},
                                          {{"expressions\\s_expression3.an", {{0, 0, 0, 24, 24, 1}, {0, 24, 0, 48, 24, 1}}},
                                           {"expressions\\s_expression51.an", {{0, 0, 8, 24, 32, 1}}},
                                           {"expressions\\s_expression2.an", {{0}}}});
        AddPicSetEntries(entries, "UI\\expressions\\", tables);
        return entries;
    }

    ArchiveFixture m_archive;
    std::unique_ptr<CRuntimeLog> m_log;
    std::unique_ptr<Render2DEnv> m_env;
    std::unique_ptr<CUIPicMgr> m_pics;
    UiClock m_clock;
    FakeCtlHost m_host;
};

TEST_F(EmoteDisplay, LabelDrawsPicturesInPlaceOfCommandsAndWrapsAtItsWidth) {
    CCtlLabel label;
    label.SetEmoteMode(true);
    const plat::RECT rect{0, 0, 60, 40};
    ASSERT_TRUE(label.Create(nullptr, &rect, nullptr, -1));
    // "ab" 12 + picture 24 + " cd" 18 = 54; the next picture would pass 60 and starts line 1.
    label.SetText("ab/go cd/赞 ef");
    EXPECT_EQ(label.GetText(), "ab/go cd/赞 ef");
    // The command is typed "/go" and still finds the picture of "/GO", and the lines keep it as it
    // was typed.
    EXPECT_EQ(label.GetLines(), (std::vector<std::string>{"ab/go cd", "/赞 ef"}));
    const auto& emotes = label.GetEmotes();
    ASSERT_EQ(emotes.size(), 2u);
    EXPECT_EQ(emotes[0].line, 0);
    EXPECT_EQ(emotes[0].first, 2);
    // Both ends are byte positions and the last one is included: "/go" after "ab" covers bytes 2
    // to 4.
    EXPECT_EQ(emotes[0].last, 4);
    EXPECT_EQ(emotes[1].line, 1);
    EXPECT_EQ(emotes[1].first, 0);  // relative to its line
    // The slash is one byte and the GBK character two, so the command covers bytes 0 to 2.
    EXPECT_EQ(emotes[1].last, 2);
    ASSERT_EQ(emotes[0].picture->GetFrames().size(), 2u);
    EXPECT_EQ(emotes[0].picture->GetAnimation()->GetInterval(), 200u);
    EXPECT_EQ(emotes[1].picture->GetFrames().size(), 1u);
    EXPECT_EQ(emotes[0].picture->m_rcDisplay.right, 24);

    // The first update after 200 ms still shows frame 0. Another 100 ms is too little for a step,
    // and the next 100 ms complete the interval and bring frame 1, whose source begins at 24.
    m_clock.Step(200);
    label.Update();  // the pictures' animations step with the label, every 200 ms
    EXPECT_NE(emotes[0].picture->m_hPicture, 0u);
    EXPECT_EQ(emotes[0].picture->m_rcSource.left, 0);
    m_clock.Step(100);
    label.Update();
    EXPECT_EQ(emotes[0].picture->m_rcSource.left, 0);
    m_clock.Step(100);
    label.Update();
    EXPECT_EQ(emotes[0].picture->m_rcSource.left, 24);
    // The draw counter runs on over the environment's life, so only the growth across this Render
    // call tells something.
    const uint64_t before = m_env->Draws();
    label.Render(nullptr);
    EXPECT_GT(m_env->Draws(), before);
    EXPECT_EQ(emotes[0].picture->m_fX, 12.0f);  // right after "ab"
    EXPECT_EQ(emotes[1].picture->m_fX, 0.0f);
    EXPECT_EQ(emotes[1].picture->m_fY - emotes[0].picture->m_fY, 24.0f);  // picture lines are 24 high

    // A new text replaces the pictures; without codes it is one plain line.
    label.SetText("plain");
    EXPECT_TRUE(label.GetEmotes().empty());
    EXPECT_EQ(label.GetLines(), std::vector<std::string>{"plain"});
    label.Render(nullptr);
}

TEST_F(EmoteDisplay, LabelWaitingPictureStandsAloneUntilTheNextText) {
    CCtlLabel plain;
    plain.ShowWaitingPicture();  // outside emote mode: nothing
    EXPECT_FALSE(plain.IsShowingWaitingPicture());
    EXPECT_TRUE(plain.GetEmotes().empty());

    CCtlLabel label;
    label.SetEmoteMode(true);
    const plat::RECT rect{0, 0, 100, 60};
    ASSERT_TRUE(label.Create(nullptr, &rect, nullptr, -1));
    label.SetText("/go");
    label.ShowWaitingPicture();
    EXPECT_TRUE(label.IsShowingWaitingPicture());
    // The waiting picture takes the place of the "/go" match; the two are not listed together.
    ASSERT_EQ(label.GetEmotes().size(), 1u);
    // The reference is used only up to the SetText below, which replaces the matches.
    const EmoteMatch& waiting = label.GetEmotes().front();
    EXPECT_EQ(waiting.file, "S_Expression2.an");
    // The waiting picture is shown at 50 by 50, unlike the picture of "/go", which is 24 wide.
    EXPECT_EQ(waiting.picture->m_rcDisplay.right, 50);
    EXPECT_EQ(waiting.picture->m_rcDisplay.bottom, 50);
    EXPECT_EQ(waiting.picture->GetAnimation()->GetInterval(), 200u);
    EXPECT_EQ(waiting.picture->GetFrames().size(), 1u);
    label.Render(nullptr);
    EXPECT_EQ(waiting.picture->m_fX, 0.0f);

    label.SetText("done /go");
    EXPECT_FALSE(label.IsShowingWaitingPicture());
    ASSERT_EQ(label.GetEmotes().size(), 1u);
    EXPECT_EQ(label.GetEmotes()[0].file, "S_Expression3.an");
    label.Render(nullptr);

    // Two commands on one line: each picture where its command stood.
    label.SetText("a/go/赞b");
    const auto& emotes = label.GetEmotes();
    ASSERT_EQ(emotes.size(), 2u);
    label.Render(nullptr);
    EXPECT_EQ(emotes[0].picture->m_fX, 6.0f);
    // "a" takes 6 pixels and the first picture 24, so the second begins at 30.
    EXPECT_EQ(emotes[1].picture->m_fX, 30.0f);
    EXPECT_EQ(emotes[0].picture->m_fY, emotes[1].picture->m_fY);
}

TEST_F(EmoteDisplay, LabelNarrowerThanOnePictureStillLaysOutEveryCommand) {
    CCtlLabel label;
    label.SetEmoteMode(true);
    const plat::RECT rect{0, 0, 10, 40};
    ASSERT_TRUE(label.Create(nullptr, &rect, nullptr, -1));
    label.SetText("/go/go");
    EXPECT_EQ(label.GetLines(), (std::vector<std::string>{"/go", "/go"}));
    ASSERT_EQ(label.GetEmotes().size(), 2u);
    EXPECT_EQ(label.GetEmotes()[1].line, 1);
    // "/爱你哦" shows the picture of "/爱" (found first) and the text after it.
    label.SetText("/爱你哦");
    ASSERT_EQ(label.GetEmotes().size(), 1u);
    // Picture 61 is not in the fixture's set, so the test looks at the match and leaves the
    // picture alone.
    EXPECT_EQ(label.GetEmotes()[0].file, "S_Expression61.an");
}

TEST_F(EmoteDisplay, TextListWrapsChineseCommandsAsPictures) {
    CCtlTextList list;
    // The row area is 100 wide inside a control of 120. The column below gets the same 100, and
    // that is the width the text wraps at.
    list.SetRowArea({0, 0, 100, 48});
    const plat::RECT rect{0, 0, 120, 48};
    ASSERT_TRUE(list.Create(nullptr, &rect, nullptr, nullptr));
    list.SetColumnCount(1);
    list.SetColumnWidth(0, 100);
    list.SetEmotes(true);
    // 12 characters (72 pixels) and one picture fill 96 pixels; the second picture wraps.
    list.AddText("hello world!/赞/GO ok", 0, false);
    ASSERT_EQ(list.GetRowCount(), 2);
    std::string first, second;
    list.GetItemText(0, 0, first);
    list.GetItemText(1, 0, second);
    EXPECT_EQ(first, "hello world!/赞");
    EXPECT_EQ(second, "/GO ok");
    ASSERT_EQ(list.EmoteCount(0), 1u);
    ASSERT_EQ(list.EmoteCount(1), 1u);
    const ListRow* row = list.GetRow(1);
    EXPECT_EQ(row->emotes[0].file, "S_Expression3.an");
    EXPECT_EQ(row->emotes[0].first, 0);
    EXPECT_EQ(row->emotes[0].picture->GetFrames().size(), 2u);
    EXPECT_EQ(row->emotes[0].picture->GetAnimation()->GetInterval(), 200u);
    // Two rows with pictures, each 24 high.
    EXPECT_EQ(list.ContentHeight(), 48);

    m_clock.Step(200);
    list.UpdateElement();
    list.Render(nullptr);
    // Twelve characters of 6 pixels stand before the picture.
    EXPECT_EQ(list.GetRow(0)->emotes[0].picture->m_fX, 72.0f);

    EXPECT_TRUE(list.DeleteItem(0));  // the row's pictures go with it
    // The second row has moved up to index 0 and brings its own single picture.
    EXPECT_EQ(list.EmoteCount(0), 1u);
}

}  // namespace
