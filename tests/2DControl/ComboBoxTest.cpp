/*
 * Drives a combo box through its whole use: entries are added, the list is built from a layout
 * node, a press opens it, a row is chosen, and the list closes again. Entries added before Create
 * wait in a pending list and move into the list box when Create builds it, so tests fill the combo
 * first and call Make afterwards. Opening, closing and choosing take full effect in later updates,
 * which is why Frame calls stand between input and checks. Focus and the capture flag are global
 * and shared between tests, so the fixture clears them on both sides.
 */
#include "2DControl/CtlComboBox.h"
#include "2DControl/CtlListCtrl.h"
#include "platform/xml/Xml.h"
#include "system/RuntimeLog.h"

#include "CtlTestUtil.h"
#include "Render2DEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Ctl2D;

namespace {

// A combo at (100, 300), 80 x 20, whose drop list is 96 x 60 with rows 20 high.
class ComboBoxes : public ::testing::Test {
public:
    // Packs both arguments into one number so that a single comparison checks them: index 2 with a
    // second argument of 2 is stored as 2 * 100 + 2 = 202.
    void OnSel(CCtlElement*, int32_t index, int32_t again) { selections.push_back(index * 100 + again); }

protected:
    ComboBoxes() {
        SetCaptureFlag(false);
        SetFocusElement(nullptr);
        plat::RECT whole{0, 0, 800, 600};
        m_screen.Create(nullptr, &whole, nullptr, -1);
    }
    ~ComboBoxes() override {
        SetCaptureFlag(false);
        SetFocusElement(nullptr);
    }
    // Passes the layout node to Create, which builds the drop list from it. The document is a
    // member, so the node outlives this call.
    CCtlComboBox* Make(const std::string& element = R"(<ComboBox><ListBox w="96" h="60" height="20"/></ComboBox>)") {
        EXPECT_TRUE(m_doc.LoadGbk(element));
        plat::RECT rect{100, 300, 180, 320};
        m_combo->Create(nullptr, &rect, &m_screen, m_doc.SelectSingleNode("ComboBox"));
        return m_combo;
    }
    void Frame(uint32_t ms) {
        m_clock.Step(ms);
        m_combo->UpdateElement();
    }
    Render2DEnv m_env;
    UiClock m_clock;
    FakeCtlHost m_host;
    plat::CXmlDocument m_doc;
    CCtlStatic m_screen;
    // Must stay declared after m_screen, because its initialiser already adds the combo to that
    // control, before the constructor body creates the screen.
    CCtlComboBox* m_combo = static_cast<CCtlComboBox*>(m_screen.AddChild(new CCtlComboBox()));
    std::vector<int32_t> selections;
};

TEST_F(ComboBoxes, EntriesAddedBeforeTheListAreHandedOverInOrderWithTheirSettings) {
    int payload = 0;
    EXPECT_EQ(m_combo->AddString("first"), 0);
    EXPECT_EQ(m_combo->AddString("second"), 1);
    EXPECT_EQ(m_combo->AddString(nullptr), 2);
    m_combo->SetItemData(1, &payload);
    m_combo->SetItemColor(2, 0xFF00FF00u);
    m_combo->SetItemFont(0, 7);
    m_combo->SetItemColor(0, 0);  // a zero value sets no flag
    m_combo->SetItemFont(9, 7);   // no such entry
    ASSERT_EQ(m_combo->GetPending().size(), 3u);
    // An exact comparison: the font is the only setting recorded for entry 0, since the zero
    // colour given to it left no mark.
    EXPECT_EQ(m_combo->GetPending()[0].flags, CCtlComboBox::kHasFont);

    Make();
    EXPECT_TRUE(m_combo->GetPending().empty());
    CCtlReportList* list = m_combo->GetListBox();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRowCount(), 3);
    std::string text;
    ASSERT_TRUE(list->GetItemText(1, 0, text));
    EXPECT_EQ(text, "second");
    EXPECT_EQ(list->GetItemData(1), &payload);
    EXPECT_EQ(list->GetRow(2)->cells[0].color, 0xFF00FF00u);
    EXPECT_EQ(list->GetRow(0)->cells[0].font, 7u);
    EXPECT_NE(list->GetRow(0)->cells[0].color, 0u);
    // The list is 96 wide but its rows end at 80, which leaves 16 beside them. Its height of 60
    // holds 60 / 20 = 3 rows.
    EXPECT_EQ(list->GetRowArea().right, 80);
    EXPECT_EQ(list->GetVisibleRows(), 3);
    EXPECT_FALSE(list->IsVisible());

    // With the list built, entries go straight into it.
    EXPECT_EQ(m_combo->AddString("fourth"), 3);
    EXPECT_EQ(list->GetRowCount(), 4);
    EXPECT_TRUE(m_combo->CreateListBox(nullptr));  // exists: true without a node
}

TEST_F(ComboBoxes, ChoosingARowSetsTheTextAndReportsOnlyANewSelection) {
    for (const char* entry : {"red", "green", "blue"}) m_combo->AddString(entry);
    Make();
    m_combo->SelectionListeners().PushBack(MakeDelegate<ComboBoxes>(this, &ComboBoxes::OnSel));
    CCtlReportList* list = m_combo->GetListBox();

    EXPECT_TRUE(m_combo->HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 110, 305)));
    EXPECT_TRUE(m_combo->IsOpen());
    Frame(16);
    EXPECT_TRUE(list->IsVisible());
    EXPECT_EQ(GetFocusElement(), static_cast<CCtlElement*>(list));
    EXPECT_TRUE(GetCaptureFlag());

    list->SetCurSel(2);
    // Only starts the choice. After 50 ms nothing has been reported; after 50 + 60 = 110 ms the
    // 100 ms are over and the text, the selection and the listener all change in the same update.
    // The list itself is checked as hidden one frame later.
    m_combo->OnListChoice(list, 2);
    Frame(50);
    EXPECT_TRUE(selections.empty());  // applied only after 100 ms
    Frame(60);
    EXPECT_EQ(m_combo->GetText(), "blue");
    EXPECT_EQ(m_combo->GetSelection(), 2);
    EXPECT_EQ(selections, (std::vector<int32_t>{202}));
    Frame(16);
    EXPECT_FALSE(list->IsVisible());
    EXPECT_FALSE(GetCaptureFlag());

    // The same row again: the text is set, nobody is told.
    m_combo->HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 110, 305));
    Frame(16);
    m_combo->OnListChoice(list, 2);
    Frame(150);
    EXPECT_EQ(m_combo->GetText(), "blue");
    EXPECT_EQ(selections.size(), 1u);
}

TEST_F(ComboBoxes, APressOutsideClosesAnOpenListAndIsTakenOnlyThen) {
    m_combo->AddString("one");
    Make();
    // While the list is closed the combo leaves an outside press to others and returns false. The
    // same press with the list open is consumed by closing it.
    EXPECT_FALSE(m_combo->HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 600, 100)));
    m_combo->HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 110, 305));
    Frame(16);
    EXPECT_TRUE(m_combo->HandleInput(PointerInput(INPUT_LBUTTON_DOWN, 600, 100)));
    EXPECT_FALSE(m_combo->IsOpen());
    EXPECT_FALSE(GetCaptureFlag());
}

TEST_F(ComboBoxes, ALayoutWithoutAListBoxOrWithABadRowHeightIsAnError) {
    struct Case {
        const char* element;
        const char* error;
    };
    const Case cases[] = {
        {R"(<ComboBox><Other/></ComboBox>)", "xml error: ListBox must be specified"},
        {R"(<ComboBox><ListBox w="96" h="60" height="tall"/></ComboBox>)", "xml error at height=\"tall\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        CCtlComboBox combo;
        plat::CXmlDocument doc;
        ASSERT_TRUE(doc.LoadGbk(c.element));
        plat::RECT rect{0, 0, 80, 20};
        try {
            combo.Create(nullptr, &rect, nullptr, doc.SelectSingleNode("ComboBox"));
            // Reached only if Create returns without raising, which would otherwise let the case
            // pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const CVogException& error) {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
}

}  // namespace
