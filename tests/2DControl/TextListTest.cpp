#include "2DControl/CtlScrollBar.h"
#include "2DControl/CtlTextList.h"

#include "CtlTestUtil.h"
#include "Render2DEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Ctl2D;

namespace {

// A 120 x 48 list (text area 100 wide once the 20-pixel bar is placed) whose first column is
// 100 pixels: 16 half-width characters of 6 pixels fit on a line. "/go" is an emote command.
class TextLists : public ::testing::Test {
protected:
    TextLists() {
        m_list.SetRowArea({0, 0, 100, 48});
        plat::RECT rect{0, 0, 120, 48};
        EXPECT_TRUE(m_list.Create(nullptr, &rect, nullptr, nullptr));
        m_list.SetColumnCount(1);
        m_list.SetColumnWidth(0, 100);
        m_list.SetEmotes(true);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < m_list.GetRowCount(); ++i) {
            std::string text;
            m_list.GetItemText(i, 0, text);
            out.push_back(text);
        }
        return out;
    }
    void Add(const std::string& text, bool pinned = false) { m_list.AddText(text.c_str(), 0, pinned); }

    Render2DEnv m_env;
    UiClock m_clock;
    FakeCtlHost m_host;
    CCtlTextList m_list;
};

using LineList = std::vector<std::string>;

TEST_F(TextLists, LinesWrapAtWordsCharactersAndPictures) {
    struct Case {
        std::string text;
        LineList lines;
    };
    const std::string han = "\xba\xba";  // one double-byte character, 12 pixels
    const Case cases[] = {
        {"alphaaa bravooo charlie", {"alphaaa bravooo ", "charlie"}},
        {std::string(40, 'x'), {std::string(16, 'x'), std::string(16, 'x'), std::string(8, 'x')}},
        {std::string(15, 'a') + han, {std::string(15, 'a'), han}},
        {std::string(13, 'a') + "/go", {std::string(13, 'a'), "/go"}},
        {"line\r\nbreaks", {"linebreaks"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_list.DeleteAllItems();
        Add(c.text);
        EXPECT_EQ(Lines(), c.lines);
    }
}

TEST_F(TextLists, EmoteLinesAre24PixelsHighAndPinnedLinesAreNotParsed) {
    Add("hi /go there");
    Add("plain");
    Add("/go pinned", true);
    EXPECT_EQ(m_list.EmoteCount(0), 1u);
    EXPECT_EQ(m_list.LineHeight(0), 24);
    EXPECT_EQ(m_list.LineHeight(1), 16);
    EXPECT_EQ(m_list.EmoteCount(2), 0u);
    EXPECT_EQ(m_list.ContentHeight(), 56);
    m_clock.Step(100);
    m_list.UpdateElement();  // the pictures' animations step without trouble
    m_list.Render(nullptr);

    // Deleting rows through the list drops their pictures.
    m_list.DeleteAllItems();
    m_list.UpdateElement();
    Add("fresh");
    EXPECT_EQ(m_list.EmoteCount(0), 0u);
}

TEST_F(TextLists, TheViewFollowsTheNewestLineAndScrollsByPixels) {
    for (int n = 0; n < 5; ++n) Add("line " + std::to_string(n));
    // 5 lines of 16 pixels in a 48-pixel area: 32 pixels of content lie above it.
    CCtlScrollBarV* bar = m_list.GetScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMax(), 32);
    EXPECT_EQ(bar->GetPos(), 32);

    m_list.ScrollTo(40);  // past the end: clamped to the last full view
    EXPECT_EQ(m_list.GetScrollOffset(), 32);
    m_list.ScrollTo(8);
    EXPECT_EQ(m_list.GetScrollOffset(), 8);
    EXPECT_EQ(m_list.RowAt(5, 0), 0);    // 8 pixels into row 0
    EXPECT_EQ(m_list.RowAt(5, 8), 1);
    EXPECT_EQ(m_list.RowAt(5, 40), 3);
    EXPECT_EQ(m_list.RowAt(5, 200), 5);  // below the last line: the row count
}

TEST_F(TextLists, PressesChooseTheRowUnderThePointer) {
    for (int n = 0; n < 3; ++n) Add("row " + std::to_string(n));
    m_list.ScrollTo(0);
    struct Chosen {
        std::vector<int32_t> rows;
        void On(CCtlElement*, int32_t row) { rows.push_back(row); }
    } chosen;
    m_list.ChoiceListeners().PushBack(MakeDelegate(&chosen, &Chosen::On));
    m_list.RightPressListeners().PushBack(MakeDelegate(&chosen, &Chosen::On));
    SetCaptureFlag(false);
    EXPECT_TRUE(m_list.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 10, 20)));
    EXPECT_EQ(m_list.GetCurSel(), 1);
    EXPECT_TRUE(m_list.HandleInput(PointerInput(INPUT_RBUTTON_DOWN, 10, 40)));
    EXPECT_TRUE(GetCaptureFlag());
    EXPECT_TRUE(m_list.HandleInput(PointerInput(INPUT_RBUTTON_UP, 10, 40)));
    EXPECT_FALSE(GetCaptureFlag());
    EXPECT_EQ(chosen.rows, (std::vector<int32_t>{1, 2}));
    EXPECT_FALSE(m_list.HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 110, 20)));  // on the bar's side
    SetFocusElement(nullptr);
}

}  // namespace
