/*
 * Builds small XML layouts through the real layout builder and checks the controls that come out:
 * labels, buttons, scroll bars, sliders, lists and edit boxes. Each test makes a Built, passes
 * element text to Build, then looks the controls up by name in the recording registry and reads
 * their state. One table-driven test covers bad attribute values and the error each gives; the
 * others cover accepted values, defaults and corrections.
 */
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/XMLInterfacePharse.h"
#include "system/RuntimeLog.h"

#include "CtlTestUtil.h"
#include "LayoutFixture.h"
#include "Render2DEnv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using namespace Ctl2D;

namespace {

// Members are constructed in this order and destroyed in reverse: the render environment is there
// before any control and outlives them all, and the registry exists before the builder that keeps
// its address.
struct Built {
    Render2DEnv env{true};
    UiClock clock;
    RecordingRegistry registry;
    CCtlStatic root;
    CXMLInterfacePharse builder{&registry};
};

// Builds one element in a screen; the error text of a failed build, "" when it was built,
// "failed" when it failed without an error.
std::string Build(Built& b, const std::string& element) {
    // The pack lives only for this call, so the tests examine the controls after the layout file's
    // pack object has gone.
    LayoutPack pack({{"t\\s.xml", ScreenXml(element)}});
    try {
        return b.builder.CreateScreen(&b.root, "t\\s.xml") ? "" : "failed";
    } catch (const CVogException& error) {
        return error.what();
    }
}

// Each message is looked for as a part of the error text, so some cases name only the attribute
// and its value. The entry "failed" means the build returned false without throwing.
TEST(BasicElements, BadValuesStopTheLayoutWithTheirAttributeNamed) {
    struct Case {
        const char* element;
        const char* message;
    };
    // Some entries pin down less obvious behaviour. A bad tabid fails without an error text, a bad
    // offsetUL is reported under the name offset, and a scroll bar's Handle asks for background
    // even when bgnormal is given, while its ButtonUL asks for bgnormal.
    const Case cases[] = {
        {R"(<Label x="0" y="0" w="9" h="9" fontheight="-3"/>)", "xml error at fontheight=\"-3\""},
        {R"(<Label x="0" y="0" w="9" h="9" bold="maybe"/>)", "xml error at bold=\"maybe\""},
        {R"(<Label x="0" y="0" w="9" h="9" singleline="often"/>)", "singleline=\"often\""},
        {R"(<Label x="0" y="0" w="9" h="9" anirepeattimes="x"/>)", "xml error at anirepeattimes = \"x\""},
        {R"(<Label2 x="0" y="0" w="9" h="9" italic="no way"/>)", "xml error at italic=\"no way\""},
        {R"(<Button x="0" y="0" bghover="a" bgpushed="b" bggray="c"/>)", "xml error: bgnormal must be specified"},
        {R"(<Button x="0" y="0" bgnormal="a" defaultbutton="yes"/>)", "xml error at defaultbutton=\"yes\""},
        {R"(<Button x="0" y="0" bgnormal="a" fontheight="big"/>)", "xml error at fontheight=\"big\""},
        {R"(<Button x="0" y="0" bgnormal="a" tabid="first"/>)", "failed"},
        // the first bad value in reading order is reported: a button reads its tab id before the
        // font height, a check box after it
        {R"(<Button x="0" y="0" bgnormal="a" tabid="first" fontheight="big"/>)", "failed"},
        {R"(<CheckBox x="0" y="0" bgnormal="a" tabid="first" fontheight="big"/>)", "xml error at fontheight=\"big\""},
        {R"(<CheckBox x="0" y="0" bgnormal="a" tabid="first" italic="perhaps"/>)", "failed"},
        {R"(<CheckBox x="0" y="0" bgnormal="a" italic="perhaps"/>)", "xml error at italic=\"perhaps\""},
        {R"(<CheckBox x="0" y="0"/>)", "xml error: bgnormal must be specified"},
        {R"(<ComboButton x="0" y="0"/>)", "xml error: combonum must be specified"},
        {R"(<ComboButton x="0" y="0" combonum="2" interval="wide" bgnormal="a"/>)", "xml error at interval=\"wide\""},
        {R"(<ComboButton x="0" y="0" combonum="-2" bgnormal="a"/>)", "xml error at combonum=\"-2\""},
        {R"(<ScrollBarV x="0" y="0" w="16" h="99" maxrange="ten"/>)", "xml error at maxrange=\"ten\""},
        {R"(<ScrollBarV x="0" y="0" w="16" h="99" minrange="-"/>)", "xml error at minrange=\"-\""},
        {R"(<ScrollBarV x="0" y="0" w="16" h="99" need2bt="maybe"/>)", "need2bt=\"maybe\""},
        {R"(<ScrollBarV x="0" y="0" w="16" h="99"><ButtonUL bghover="u"/></ScrollBarV>)",
         "xml error: bgnormal must be specified"},
        {R"(<ScrollBarH x="0" y="0" w="99" h="16" pagesize="p"/>)", "xml error at pagesize=\"p\""},
        {R"(<ScrollBarH x="0" y="0" w="99" h="16"><Handle bgnormal="h"/></ScrollBarH>)",
         "xml error: background must be specified"},
        {R"(<Slider x="0" y="0" w="99" h="16" step="s"/>)", "xml error at step=\"s\""},
        {R"(<ReportList x="0" y="0" w="99" h="99" hoverlight="x"/>)", "xml error at hoverlight=\"x\""},
        {R"(<ReportList x="0" y="0" w="99" h="99" height="-1"/>)", "xml error at height=\"-1\""},
        {R"(<ReportList x="0" y="0" w="99" h="99" scrollwidth="q"/>)", "xml error at scrollwidth=\"q\""},
        {R"(<ReportList x="0" y="0" w="99" h="99"><Columns/></ReportList>)", "xml error at count must be specified"},
        {R"(<ReportList x="0" y="0" w="99" h="99"><Columns count="1"><Column/></Columns></ReportList>)",
         "xml error at width must be specified"},
        {R"(<ReportList x="0" y="0" w="99" h="99"><Columns count="1"><Column width="w"/></Columns></ReportList>)",
         "xml error at width=\"w\""},
        {R"(<ReportList x="0" y="0" w="99" h="99"><Columns count="1"><Column width="5" bold="b"/></Columns></ReportList>)",
         "xml error at bold=\"b\""},
        {R"(<ReportList x="0" y="0" w="99" h="99"><ScrollBar offsetUL="o"/></ReportList>)", "xml error at offset=\"o\""},
        {R"(<EditBox x="0" y="0" w="99" h="20" ispassword="sure"/>)", "xml error at ispassword=\"sure\""},
        {R"(<EditBox x="0" y="0" w="99" h="20" digitcase="2x"/>)", "xml error at digitcase=\"2x\""},
        {R"(<EditBox x="0" y="0" w="99" h="20" limittext="many"/>)", "xml error at limittext=\"many\""},
    };
    for (const Case& c : cases) {
        // A fresh set for each case, so controls left by one failed build cannot affect the next.
        Built b;
        const std::string result = Build(b, c.element);
        // Compared as a whole, because a search would also accept an error text that merely
        // contains the word.
        if (std::string(c.message) == "failed")
            EXPECT_EQ(result, "failed") << c.element;
        else
            EXPECT_NE(result.find(c.message), std::string::npos) << c.element << " gave " << result;
    }
}

TEST(BasicElements, LabelAttributes) {
    Built b;
    ASSERT_EQ(Build(b, R"(<Label name="a" x="1" y="2" w="60" h="20" labeltext="hi" align="Left" valign="bottom"
                              color="ff112233" singleline="false" shadowmode="7" fontheight="14" bold="true"/>
                       <Label name="b" x="1" y="2" w="60" h="20" shadowmode="2" shadowcolor="255"/>)"),
              "");
    auto* a = dynamic_cast<CCtlLabel*>(b.registry.Find("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetText(), "hi");
    // The 8 comes from valign="bottom" and the 1 is the centring that align="Left" failed to
    // replace.
    EXPECT_EQ(a->GetFormat(), 1u | 8u);  // a capitalised word leaves the centre; no single-line part
    // The color attribute is read as hexadecimal with alpha first, whereas shadowcolor="255" below
    // is read as decimal and gives 255.
    EXPECT_EQ(a->GetColor(), 0xFF112233u);
    EXPECT_EQ(a->GetFontHeight(), 14);
    EXPECT_EQ(a->GetFontWeight(), 700);
    // The given mode 7 is not kept and reads back as 0; the second label's 2 is.
    EXPECT_EQ(a->m_nShadowMode, 0u);
    auto* second = dynamic_cast<CCtlLabel*>(b.registry.Find("b"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_nShadowMode, 2u);
    EXPECT_EQ(second->m_dwShadowColor, 255u);
    EXPECT_EQ(second->GetType(), 9);
}

TEST(BasicElements, ButtonAttributes) {
    Built b;
    // One layout for three kinds of button. The CheckBox element comes out as a CCtl3StateButton,
    // and the ComboButton as a control holding a row of buttons of its own.
    ASSERT_EQ(Build(b, R"(<Button name="ok" x="0" y="0" w="40" h="20" bgnormal="n" tabid="5" defaultbutton="true"
                               labeltext="OK"/>
                       <CheckBox name="box" x="0" y="30" w="20" h="20" bgnormal="n"/>
                       <ComboButton name="cb" x="0" y="60" w="20" h="20" bgnormal="n" combonum="3"/>)"),
              "");
    auto* ok = dynamic_cast<CCtlButton*>(b.registry.Find("ok"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetText(), "OK");
    EXPECT_EQ(ok->m_bDefaultButton, 1);
    EXPECT_EQ(ok->GetType(), 1);
    ASSERT_NE(dynamic_cast<CCtl3StateButton*>(b.registry.Find("box")), nullptr);
    auto* combo = dynamic_cast<CCtlComboButton*>(b.registry.Find("cb"));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetButtons().size(), 3u);
    // The inner buttons are named after their parent with an underscore and an index from 0, so
    // combonum="3" on "cb" puts "cb_1" in the middle.
    EXPECT_EQ(combo->GetButtons()[1]->GetName(), "cb_1");
}

// The value attribute is kept as plain text on each of these kinds: "42" is not turned into a
// number and the %d in "buy%d" is not expanded. An element without the attribute gives an empty
// text.
TEST(BasicElements, LabelsAndButtonsKeepTheirValueText) {
    Built b;
    ASSERT_EQ(Build(b, R"(<Label name="l" x="0" y="0" w="9" h="9" value="item 7"/>
                       <Label2 name="l2" x="0" y="0" w="9" h="9" value="42"/>
                       <Button name="b" x="0" y="0" w="9" h="9" bgnormal="n" value="buy%d"/>
                       <CheckBox name="c" x="0" y="0" w="9" h="9" bgnormal="n" value="on"/>
                       <ComboButton name="cb" x="0" y="0" w="9" h="9" bgnormal="n" combonum="1" value="x"/>
                       <Label name="none" x="0" y="0" w="9" h="9"/>)"),
              "");
    const std::pair<const char*, const char*> cases[] = {
        {"l", "item 7"}, {"l2", "42"}, {"b", "buy%d"}, {"c", "on"}, {"cb", "x"}, {"none", ""}};
    for (const auto& [name, value] : cases) {
        ASSERT_NE(b.registry.Find(name), nullptr) << name;
        EXPECT_EQ(b.registry.Find(name)->GetValueText(), value) << name;
    }
}

// Covers defaults and corrections. A page size that is missing or 0 becomes 1, and a slider's
// step="0" likewise gives a page size of 1.
TEST(BasicElements, BarAndSliderRanges) {
    Built b;
    ASSERT_EQ(Build(b, R"(<ScrollBarV name="v1" x="0" y="0" w="16" h="99" maxrange="9" need2bt="false"/>
                       <ScrollBarV name="v2" x="0" y="0" w="16" h="99" pagesize="0"/>
                       <ScrollBarH name="h" x="0" y="0" w="99" h="16" minrange="2" maxrange="8" pagesize="5"/>
                       <Slider name="s1" x="0" y="0" w="99" h="16" minrange="10"/>
                       <Slider name="s2" x="0" y="0" w="99" h="16" minrange="10" maxrange="20" step="0">
                         <Thumb background="t"/></Slider>)"),
              "");
    auto bar = [&](const char* name) { return dynamic_cast<CCtlScrollBar*>(b.registry.Find(name)); };
    ASSERT_NE(bar("v1"), nullptr);
    EXPECT_EQ(bar("v1")->GetMax(), 9);
    EXPECT_EQ(bar("v1")->GetPageSize(), 1);
    EXPECT_NE(bar("v1")->GetULButton(), nullptr);  // need2bt false still has arrows
    EXPECT_EQ(bar("v2")->GetPageSize(), 1);
    EXPECT_EQ(bar("h")->GetMin(), 2);
    EXPECT_EQ(bar("h")->GetPageSize(), 5);
    // A lone minrange has no effect on a slider: s1 asks for 10 but keeps 0 to 0, while s2 gives
    // both ends and gets 10 to 20.
    EXPECT_EQ(bar("s1")->GetMin(), 0);
    EXPECT_EQ(bar("s1")->GetMax(), 0);
    EXPECT_EQ(bar("s2")->GetMin(), 10);
    EXPECT_EQ(bar("s2")->GetMax(), 20);
    EXPECT_EQ(bar("s2")->GetPageSize(), 1);
    // The handle comes from the Thumb child element; s1 has none, so its handle stays null.
    EXPECT_NE(bar("s2")->GetHandle(), nullptr);
    EXPECT_EQ(bar("s1")->GetHandle(), nullptr);
    EXPECT_EQ(bar("s1")->GetType(), 13);
}

// The window with needscrollwhell, spelled as the builder expects it, collects bars at any depth
// tried here: "a" is a direct child and "b" sits in an inner window. The window without the
// attribute collects nothing, even though it holds a bar.
TEST(BasicElements, AWheelForwardingWindowCollectsTheScrollBarsBelowIt) {
    Built b;
    ASSERT_EQ(Build(b, R"(<Window name="fwd" x="0" y="0" w="200" h="200" needscrollwhell="true">
                         <ScrollBarV name="a" x="0" y="0" w="16" h="99"/>
                         <Window name="inner" x="20" y="0" w="100" h="100">
                           <ScrollBarH name="b" x="0" y="0" w="99" h="16"/>
                         </Window>
                       </Window>
                       <Window name="keep" x="0" y="0" w="200" h="200">
                         <ScrollBarV name="c" x="0" y="0" w="16" h="99"/>
                       </Window>)"),
              "");
    auto window = [&](const char* name) { return dynamic_cast<CCtlStatic*>(b.registry.Find(name)); };
    auto bar = [&](const char* name) { return dynamic_cast<CCtlScrollBar*>(b.registry.Find(name)); };
    ASSERT_NE(window("fwd"), nullptr);
    // The order of collection is left open, so only the set of bars is compared.
    EXPECT_THAT(window("fwd")->GetScrollBars(), ::testing::UnorderedElementsAre(bar("a"), bar("b")));
    EXPECT_TRUE(window("keep")->GetScrollBars().empty());
}

TEST(BasicElements, ReportListGeometryAndColumns) {
    Built b;
    ASSERT_EQ(Build(b, R"(<ReportList name="l" x="0" y="0" w="200" h="100">
                           <ScrollBar need2bt="no"/>
                           <Columns count="2"><Column width="120" color="ff00ff00"/><Column width="60"/></Columns>
                         </ReportList>
                         <ReportList name="full" x="0" y="0" w="200" h="100" scrollwidth="0" height="25"/>)"),
              "");
    auto* list = dynamic_cast<CCtlReportList*>(b.registry.Find("l"));
    ASSERT_NE(list, nullptr);
    const plat::RECT area = list->GetRowArea();
    // The row area leaves 2 pixels free at the top and bottom, so a height of 100 gives 2 to 98.
    // On the right, 20 pixels are kept for the scroll bar, 200 - 20 = 180; scrollwidth="0" on the
    // second list gives the full 200.
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.top, 2);
    EXPECT_EQ(area.right, 180);
    EXPECT_EQ(area.bottom, 98);
    EXPECT_EQ(list->GetRowHeight(), 20);
    ASSERT_EQ(list->GetColumns().size(), 2u);
    EXPECT_EQ(list->GetColumns()[0].width, 120);
    EXPECT_EQ(list->GetColumns()[0].color, 0xFF00FF00u);
    ASSERT_NE(list->GetScrollBar(), nullptr);
    EXPECT_EQ(list->GetScrollBar()->GetULButton(), nullptr);  // need2bt present: no arrows
    // The page is the number of whole rows that fit: 96 pixels over a row height of 20 gives 4.
    EXPECT_EQ(list->GetScrollBar()->GetPageSize(), 4);
    // The scroll bar drives the top index.
    for (int i = 0; i < 10; ++i) list->AddItem("row");
    // The range ends where the last page begins: 10 rows less a page of 4 leaves 6 as the highest
    // top index.
    EXPECT_EQ(list->GetScrollBar()->GetMax(), 6);
    list->GetScrollBar()->SetPos(3);
    // The bar's update comes between setting the position and reading the list, because the new
    // position is expected to reach the top index by then.
    list->GetScrollBar()->UpdateElement();
    EXPECT_EQ(list->GetTopIndex(), 3);

    auto* full = dynamic_cast<CCtlReportList*>(b.registry.Find("full"));
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetRowArea().right, 200);
    EXPECT_EQ(full->GetRowHeight(), 25);
}

TEST(BasicElements, EditBoxFlagsAndLimit) {
    Built b;
    ASSERT_EQ(Build(b, R"(<EditBox name="pw" x="0" y="0" w="99" h="20" ispassword="true" uppercase="false"
                              digitcase="true" limittext="8" bold="true"/>)"),
              "");
    auto* edit = dynamic_cast<CCtlEdit*>(b.registry.Find("pw"));
    ASSERT_NE(edit, nullptr);
    // An exact comparison, so it also shows that uppercase="false" adds no flag of its own.
    EXPECT_EQ(edit->GetStyle(), CEditEngine::kPassword | CEditEngine::kDigitsOnly);
    EXPECT_EQ(edit->GetEngine()->GetLimit(), 8);
    EXPECT_EQ(edit->GetFontHeight(), 12);  // a bold box always uses height 12
}

}  // namespace
