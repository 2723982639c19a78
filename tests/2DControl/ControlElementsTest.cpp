/*
 * Builds controls from XML layouts through the layout builder and checks what the attributes turn
 * into. Most tests wrap a few elements in a window with ElementBuild, which loads them from a
 * packed layout, builds them under a root control and keeps either the outcome or the text of the
 * raised error. The controls are then looked up by name in the recording registry, so an element
 * needs a name attribute before a test can inspect it. Pages that a web element opens go to a
 * recording launcher. The tip test needs several layout files and sets up the same parts by hand.
 */
#include "2DControl/BeatupLane.h"
#include "2DControl/BeatupWorm.h"
#include "2DControl/CtlBeatupNote.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/CtlComboBox.h"
#include "2DControl/CtlTable.h"
#include "2DControl/CtlTextList.h"
#include "2DControl/CtlTipWindow.h"
#include "2DControl/CtlWebBrowse.h"
#include "2DControl/XMLInterfacePharse.h"
#include "platform/web/WebWindow.h"
#include "system/RuntimeLog.h"

#include "CtlTestUtil.h"
#include "LayoutFixture.h"
#include "Render2DEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Ctl2D;

namespace {

// Builds one element inside a window layout; the error text of a raised layout error, or "" when
// it built, or "failed" when the build failed without one.
struct ElementBuild {
    // Everything happens in the constructor: the launcher is replaced before CreateWindow, because
    // a web element opens its page while it is being built. Only CVogException is turned into an
    // outcome; another exception would leave the constructor and fail the test. Since a raised
    // error ends up as text, callers should check outcome before they look for controls.
    explicit ElementBuild(const std::string& element) : pack({{"t\\w.xml", WindowXml(element)}}) {
        plat::SetWebLauncher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        plat::RECT rect{0, 0, 800, 600};
        root.Create(nullptr, &rect, nullptr, -1);
        try {
            outcome = builder.CreateWindow(&root, "t\\w.xml") ? "" : "failed";
        } catch (const CVogException& error) {
            outcome = error.what();
        }
    }
    // The launcher is global and captures this object, so it has to be removed before the members,
    // among them the vector it writes to, are destroyed.
    ~ElementBuild() { plat::SetWebLauncher({}); }
    template <class T>
    T* Find(const std::string& name) {
        return dynamic_cast<T*>(registry.Find(name));
    }

    // The order of the members matters: the pack comes first, so that the layout is in place
    // before the rest is built, and the registry comes before the builder that keeps its address.
    LayoutPack pack;
    Render2DEnv env;
    UiClock clock;
    RecordingRegistry registry;
    CCtlStatic root;
    CXMLInterfacePharse builder{&registry};
    std::vector<std::string> opened;
    std::string outcome;
};

TEST(ControlElements, AttributeErrorsAndFailuresOfEachElement) {
    struct Case {
        const char* element;
        const char* outcome;  // "" built, "failed", or a text the raised error contains
    };
    // Where several attributes are missing, the expected text shows which one is looked at first:
    // a ProgressBar without both names complains about forename. "failed" stands for a build that
    // returns false without raising, as for a Movie without a background or a page address
    // starting with file: or javascript:. The javascript row uses R"x( as its delimiter because
    // the row itself contains )" and would end a plain raw string too early.
    const Case cases[] = {
        {R"(<ProgressBar x="1" y="2" w="100" h="10" forename="f" backname="b" maxrange="50"/>)", ""},
        {R"(<ProgressBar x="1" y="2" w="100" h="10" backname="b"/>)", "xml error: forename must be specified"},
        {R"(<ProgressBar x="1" y="2" w="100" h="10"/>)", "xml error: forename must be specified"},
        {R"(<ProgressBar x="1" y="2" w="100" h="10" forename="f"/>)", "xml error: backname must be specified"},
        {R"(<ProgressBar x="1" y="2" w="9" h="9" forename="f" backname="b" step="s"/>)", "xml error at step=\"s\""},
        {R"(<ProgressBar x="1" y="2" w="9" h="9" forename="f" backname="b" minrange="1x"/>)",
         "xml error at minrange=\"1x\""},
        {R"(<NumLabel x="1" y="2" w="30" h="10" number="7" labelnum="3" diginame="d"/>)", ""},
        {R"(<NumLabel x="1" y="2" labelnum="3"/>)", "xml error at number must exist"},
        {R"(<NumLabel x="1" y="2" number="-1" labelnum="3" diginame="d"/>)", "type error"},
        {R"(<NumLabel x="1" y="2" number="1" alt="wide" labelnum="3" diginame="d"/>)", "type error"},
        {R"(<NumLabel x="1" y="2" number="1" diginame="d"/>)", "xml error at labelnum=\"\""},
        {R"(<NumLabel x="1" y="2" number="1" labelnum="x" diginame="d"/>)", "xml error at labelnum=\"x\""},
        {R"(<NumLabel x="1" y="2" number="1" labelnum="3"/>)", "xml error at diginame must exist"},
        {R"(<NumLabel x="1" y="2" number="1" labelnum="3" diginame="d" hidezero="maybe"/>)", "hidezero"},
        {R"(<PopMenu x="1" y="2" w="100" h="50"><Button x="0" y="0" w="10" h="10" bgnormal="b"/></PopMenu>)", ""},
        {R"(<PopMenu x="1" y="2" w="100" h="50"><Button x="0" y="0" w="10" h="10"/></PopMenu>)",
         "xml error: bgnormal must be specified"},
        {R"(<Tab name="t" x="1" y="2" w="100" h="50"><CheckBox name="tCheck0" x="0" y="0" w="9" h="9" bgnormal="b"/></Tab>)",
         ""},
        {R"(<Tab x="1" y="2" w="100" h="50"><Window x="0"/></Tab>)", "failed"},
        {R"(<TextList x="1" y="2" w="120" h="52" height="16"><Columns count="1"><Column width="100"/></Columns></TextList>)",
         ""},
        {R"(<TextList x="1" y="2" w="120" h="52" scrollwidth="wide"/>)", "xml error at scrollwidth=\"wide\""},
        {R"(<ComboBox x="1" y="2" w="80" h="20" labeltext="pick"><ListBox w="96" h="60"/></ComboBox>)", ""},
        {R"(<ComboBox x="1" y="2" w="80" h="20"/>)", "xml error: ListBox must be specified"},
        {R"(<ComboBox x="1" y="2" w="80" h="20" hoverlight="x"><ListBox w="96" h="60"/></ComboBox>)",
         "xml error at hoverlight=\"x\""},
        {R"(<ComboBox x="1" y="2" w="80" h="20" bold="x"><ListBox w="96" h="60"/></ComboBox>)", "xml error at bold=\"x\""},
        {R"(<ComboBox x="1" y="2" w="80" h="20"><ListBox w="96" h="60" height="x"/></ComboBox>)",
         "xml error at height=\"x\""},
        {R"(<Movie x="1" y="2" w="100" h="50" background="intro" moviename="a.avi"/>)", ""},
        {R"(<Movie x="1" y="2" w="100" h="50" background="intro"/>)", "xml error at moviename must exist"},
        {R"(<Movie x="1" y="2" w="100" h="50" moviename="a.avi"/>)", "failed"},
        {R"(<WebBrowse x="1" y="2" w="100" h="50" url="http://example.com/"/>)", ""},
        {R"(<WebBrowse x="1" y="2" w="100" h="50"/>)", "xml error at url must exist"},
        {R"(<WebBrowse x="1" y="2" w="100" h="50" url="file:///etc/passwd"/>)", "failed"},
        {R"x(<WebBrowse x="1" y="2" w="100" h="50" url="javascript:alert(1)"/>)x", "failed"},
        {R"(<BeatupWormNoteShow x="1" y="2" w="400" h="300"/>)", ""},
        {R"(<BeatupWormNoteShow x="1" y="2" w="400" h="300" speed="fast"/>)", "type error"},
        {R"(<BeatupWormNoteShow x="1" y="2" w="400" h="300" offsetL="far"/>)", "type error"},
        {R"(<BeatupWormNoteShow x="1" y="2" w="400" h="300" columnwidth="-4"/>)", "type error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // A fresh build for each row, so controls, registered names and opened pages do not carry
        // over to the next one.
        ElementBuild build(c.element);
        // The empty text and "failed" are compared exactly. An empty text is found inside every
        // string, so a search would accept a row that should build but raised an error.
        if (c.outcome[0] == '\0' || std::string(c.outcome) == "failed")
            EXPECT_EQ(build.outcome, c.outcome);
        else
            EXPECT_NE(build.outcome.find(c.outcome), std::string::npos) << build.outcome;
        EXPECT_TRUE(build.opened.size() <= 1);
    }
}

TEST(ControlElements, TabChildrenAreBuiltIntoTheTabAndRegistered) {
    ElementBuild build(R"(<Tab name="t" x="1" y="2" w="100" h="50">
        <CheckBox name="tCheck0" x="0" y="0" w="9" h="9" bgnormal="b"/><Window name="tWindow0" x="0" y="10" w="50" h="30"/>
        </Tab>)");
    ASSERT_EQ(build.outcome, "");
    auto* tab = build.Find<CCtlTab>("t");
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(build.Find<CCtlBase>("tWindow0"), nullptr);
    // The nested window hangs under the tab and not under the outer window, yet it is found
    // through the same registry by its own name.
    EXPECT_EQ(build.Find<CCtlBase>("tWindow0")->GetParent(), tab);
}

TEST(ControlElements, TextListsTakeTheirRowHeightAndColumnsFromTheLayout) {
    ElementBuild build(R"(<TextList name="chat" x="0" y="0" w="120" h="52" height="16">
        <ScrollBar need2bt="1"/><Columns count="1"><Column width="100"/></Columns></TextList>)");
    ASSERT_EQ(build.outcome, "");
    auto* list = build.Find<CCtlTextList>("chat");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetType(), 8);
    ASSERT_NE(list->GetScrollBar(), nullptr);
    // The text is too wide for the column of 100, so one AddText call yields two rows. Each row is
    // 16 high, as the height attribute says.
    list->AddText("alphaaa bravooo charlie", 0, false);
    EXPECT_EQ(list->GetRowCount(), 2);
    EXPECT_EQ(list->LineHeight(0), 16);
}

TEST(ControlElements, TipLayoutsBuildADetailedTipWithItsLabelPlaced) {
    // The buttons name their tips without a folder, while the files lie under "Tips\" in the pack.
    // Only item.xml gives the label a place of its own.
    LayoutPack pack({{"t\\w.xml", WindowXml(WindowElement("Btn", 0, 0, 5, 5, "", "tip_xml=\"item.xml\"") +
                                             WindowElement("Plain", 0, 0, 5, 5, "", "tip_xml=\"small.xml\""))},
                     {"Tips\\item.xml", R"(<Tip x="0" y="0" w="140" h="120" label_x="4" label_y="6" label_w="90"
                                               label_h="20"/>)"},
                     {"Tips\\small.xml", R"(<Tip x="0" y="0" w="60" h="14"/>)"}});
    Render2DEnv env;
    UiClock clock;
    RecordingRegistry registry;
    CCtlStatic root;
    plat::RECT rect{0, 0, 800, 600};
    root.Create(nullptr, &rect, nullptr, -1);
    CXMLInterfacePharse builder{&registry};
    ASSERT_TRUE(builder.CreateWindow(&root, "t\\w.xml"));
    auto* tip = dynamic_cast<CCtlTipWindow*>(registry.Find("Btn")->GetTip());
    ASSERT_NE(tip, nullptr);
    EXPECT_FLOAT_EQ(tip->GetTextLabel()->m_fX, 4.0f);
    EXPECT_FLOAT_EQ(tip->GetTextLabel()->m_fY, 6.0f);
    // The label's rectangle takes its right edge from label_w, 90, and not from label_x + label_w,
    // which would be 94.
    EXPECT_EQ(tip->GetTextLabel()->m_rcDisplay.right, 90);
    ASSERT_NE(tip->GetDetail(11), nullptr);
    // The detail line already exists after the build but stays hidden.
    EXPECT_FALSE(tip->GetDetail(11)->IsVisible());
    auto* small = dynamic_cast<CCtlTipWindow*>(registry.Find("Plain")->GetTip());
    ASSERT_NE(small, nullptr);
    // The right edge is one less than the tip's width of 60.
    EXPECT_EQ(small->GetTextLabel()->m_rcDisplay.right, 59);  // no label_x: the default place
}

TEST(ControlElements, ComboBoxesStartWithTheirLabelTextAndNoEntries) {
    ElementBuild build(R"(<ComboBox name="c" x="1" y="2" w="80" h="20" labeltext="pick" hoverlight="true">
        <ListBox w="96" h="60"/></ComboBox>)");
    ASSERT_EQ(build.outcome, "");
    auto* combo = build.Find<CCtlComboBox>("c");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetText(), "pick");
    EXPECT_EQ(combo->GetHoverPicName(), "pgb.an");
    // The label text is only shown in the combo; it does not become a row of the list.
    EXPECT_EQ(combo->GetListBox()->GetRowCount(), 0);
}

TEST(ControlElements, ProgressBarsStartFullAndShowTheirStaticTextAsWritten) {
    ElementBuild build(R"(<ProgressBar name="exp" x="1" y="2" w="100" h="10" forename="f" backname="b" maxrange="50"/>)"
                       R"(<ProgressBar name="load" x="1" y="2" w="100" h="10" forename="f" backname="b"
                              maxrange="10" statictext="100%% %s %n"/>)");
    ASSERT_EQ(build.outcome, "");
    auto* exp = build.Find<CCtlProgressBar>("exp");
    ASSERT_NE(exp, nullptr);
    EXPECT_EQ(exp->GetPos(), 50);
    // The label is filled in by UpdateElement, so the text is read only after an update. A
    // position of 50 in a range up to 50 gives "100%".
    exp->UpdateElement();
    EXPECT_EQ(exp->GetLabel()->GetText(), "100%");
    auto* load = build.Find<CCtlProgressBar>("load");
    load->UpdateElement();
    // The doubled percent sign comes out as a single one, while %s and %n stay in the text and are
    // not replaced by values.
    EXPECT_EQ(load->GetLabel()->GetText(), "100% %s %n");
}

TEST(ControlElements, NumberLabelsKeepTheLowSixteenBitsOfTheirNumber) {
    ElementBuild build(R"(<NumLabel name="n" x="1" y="2" w="40" h="10" number="70000" labelnum="5" diginame="d" alt="-2"/>)");
    ASSERT_EQ(build.outcome, "");
    auto* number = build.Find<CCtlNumLabel>("n");
    ASSERT_NE(number, nullptr);
    // 70000 does not fit in sixteen bits: 70000 - 65536 = 4464 is what remains. The five digits
    // asked for in labelnum do not widen the value.
    EXPECT_EQ(number->GetValue(), 4464);
    EXPECT_EQ(number->GetDigitCount(), 5);
}

TEST(ControlElements, WebBrowseOpensItsPageAndTakesNoTooltip) {
    // The tip file named here is not in the pack. The build still succeeds and the control has no
    // tip, so the attribute has no effect on this element.
    ElementBuild build(R"(<WebBrowse name="web" x="10" y="20" w="100" h="50" url="https://example.com/a"
                             tip_xml="missing.xml"/>)");
    ASSERT_EQ(build.outcome, "");
    auto* web = build.Find<CCtlWebBrowse>("web");
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->GetTip(), nullptr);
    EXPECT_EQ(build.opened, (std::vector<std::string>{"https://example.com/a"}));
    EXPECT_EQ(web->GetBrowserWindow()->GetRect().left, 10);
}

TEST(ControlElements, WormLanePanelsHandTheirSettingsToTheEngine) {
    // Some values are chosen to be replaced: a factor of -1 becomes 1, TexEachAni of 0 becomes 1
    // and AniInterval of 0 becomes 50. The speed, the column sizes and TexEachAniRef arrive as
    // written.
    ElementBuild build(R"(<BeatupWormNoteShow name="worms" x="0" y="0" w="400" h="300" offsetL="150"
        CenterLineL="50" offsetR="150" CenterLineR="50" notesfile="n.txt" speed="12.5" factor="-1"
        columnwidth="40" columnheight="30" TexEachAni="0" TexEachAniRef="3" AniInterval="0"/>)"
                       R"(<BeatupWormNoteShow name="plain" x="0" y="0" w="400" h="300"/>)");
    ASSERT_EQ(build.outcome, "");
    auto* panel = build.Find<CCtlBeatupNote>("worms");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetType(), 15);
    IBeatupLane* engine = panel->GetEngine();
    EXPECT_FLOAT_EQ(engine->GetSpeed(), 12.5f);
    EXPECT_FLOAT_EQ(engine->GetFactor(), 1.0f);
    EXPECT_EQ(engine->GetColumnWidth(), 40);
    EXPECT_EQ(engine->GetColumnHeight(), 30);
    EXPECT_EQ(engine->GetTexEachAni(), 1);
    EXPECT_EQ(engine->GetTexEachAniRef(), 3);
    EXPECT_EQ(engine->GetAniInterval(), 50u);
    // The zones came from the offsets: a worm at 100 in lane 0 can be beaten.
    const uint8_t grid[6] = {1, 0, 0, 0, 0, 0};
    ASSERT_TRUE(panel->Build(grid, 6, 1));
    (*engine->GetLane(0))[0]->SetPos(100.0f, 0.0f);
    // The key press goes through the panel, while the judging is asked of the engine. Judge
    // returns true only if the press found the worm, which ties the key, the lane and the zone
    // together in one check.
    panel->HandleInput(KeyInput(INPUT_KEY_DOWN, 71));
    std::vector<int32_t> hits(6, -1);
    EXPECT_TRUE(engine->Judge(hits));

    // With no attributes at all the interval is 50 too, the same as for the explicit 0 above,
    // while the speed stays at 0.
    auto* plain = build.Find<CCtlBeatupNote>("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetEngine()->GetAniInterval(), 50u);
    EXPECT_FLOAT_EQ(plain->GetEngine()->GetSpeed(), 0.0f);
}

}  // namespace
