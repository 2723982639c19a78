/*
 * Feeds small layout texts to the XML layout builder and checks the controls, registered names,
 * effects and error texts that result. Each text goes into a pack under a file name, the builder
 * walks it below a root control, and a recording registry keeps what was announced. Failures come
 * out in two ways: a structural fault makes the build return false, while a bad attribute value
 * raises a CVogException that quotes the attribute. Nested layouts change the name prefix and the
 * current picture folder and must put both back. The folder is global, so tests that set it clear
 * it at the end.
 */
#include <gtest/gtest.h>

#include "2DControl/CtlStatic.h"
#include "2DControl/UIEffect.h"
#include "2DControl/XMLInterfacePharse.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"
#include "CtlTestUtil.h"
#include "HallLayouts.h"
#include "LayoutFixture.h"
#include "Render2DEnv.h"

using Ctl2D::CCtlBase;
using Ctl2D::CCtlStatic;
using Ctl2D::CXMLInterfacePharse;

namespace {

// Everything one build needs. The order of the members matters: the builder takes the registry's
// address, so the registry is declared before it, and the environment and clock come first so that
// they outlive the root control.
struct LayoutBuilt {
    Render2DEnv env;
    UiClock clock;
    RecordingRegistry registry;
    CCtlStatic root;
    CXMLInterfacePharse builder{&registry};
};

// Only left and top are filled in, cut to whole pixels. The other two sides must not be read from
// the result.
plat::RECT RectOf(const CCtlBase* control) {
    plat::RECT r;
    r.left = static_cast<int32_t>(control->m_fX);
    r.top = static_cast<int32_t>(control->m_fY);
    return r;
}

}  // namespace

TEST(LayoutBuilder, BuildsNestedWindowsAndRegistersEveryNameWithTheLastOneWinning) {
    LayoutPack pack({{"t\\s.xml", ScreenXml(WindowElement("Main", 10, 20, 300, 200,
                                                            WindowElement("Inner", 5, 6, 50, 40) +
                                                                "<Window x=\"1\" y=\"1\" w=\"2\" h=\"2\"/>" +
                                                                "<Window x=\"3\" y=\"3\" w=\"2\" h=\"2\"/>") +
                                            WindowElement("Main", 0, 0, 10, 10),
                                            "x=\"100\" name=\"Root\"")}});
    LayoutBuilt b;
    ASSERT_TRUE(b.builder.CreateScreen(&b.root, "t\\s.xml"));
    // The root passed in is not replaced: it takes over the name of the Screen element.
    EXPECT_EQ(b.root.GetName(), "Root");
    EXPECT_EQ(b.root.m_fX, 0.0f);  // a Screen's x is never read
    ASSERT_NE(b.registry.Find("Inner"), nullptr);
    // Inner still hangs under the first Main, which stays in the tree although its name now leads
    // to the second one.
    EXPECT_EQ(b.registry.Find("Inner")->GetParent()->GetName(), "Main");
    // the second Main replaces the first in the name map
    EXPECT_EQ(b.registry.Find("Main")->GetParent(), &b.root);
    EXPECT_EQ(b.registry.Find("Main")->GetFirstChild(), nullptr);
    // unnamed controls share the empty name, the later one kept
    ASSERT_NE(b.registry.Find(""), nullptr);
    EXPECT_EQ(RectOf(b.registry.Find("")).left, 3);
    // Five registrations are the two Mains, Inner and the two unnamed windows. The Screen itself
    // is not among them.
    EXPECT_EQ(b.registry.order.size(), 5u);
}

namespace {

// Builds a screen from one layout; throws what the builder raised.
bool BuildScreen(LayoutBuilt& b, const std::string& layout) {
    // The pack lives only for this call, so a test whose controls read files later has to keep a
    // pack of its own.
    LayoutPack pack({{"t\\s.xml", layout}});
    return b.builder.CreateScreen(&b.root, "t\\s.xml");
}

// Gives the text of the exception. A build that merely returns false yields "(nothing raised)",
// just as a successful one does, so this cannot tell those two apart.
std::string RaisedText(const std::string& layout) {
    LayoutBuilt b;
    try {
        BuildScreen(b, layout);
    } catch (const CVogException& e) {
        return e.what();
    }
    return "(nothing raised)";
}

}  // namespace

TEST(LayoutBuilder, StructuralFaultsFailTheBuildWithoutAText) {
    // A window needs x, y and a size of its own or from a picture. Comments and text fail the
    // build wherever children are walked, but a comment ahead of the root is never walked. The
    // lower-case element holds a Window without x, which would fail if it were visited, so the
    // successful build shows that the whole subtree is skipped.
    const struct {
        const char* what;
        std::string layout;
        bool builds;
    } cases[] = {
        {"no x", ScreenXml("<Window y=\"1\" w=\"5\" h=\"5\"/>"), false},
        {"no y", ScreenXml("<Window x=\"1\" w=\"5\" h=\"5\"/>"), false},
        {"x not a number", ScreenXml("<Window x=\"a\" y=\"1\" w=\"5\" h=\"5\"/>"), false},
        {"no size and no picture", ScreenXml("<Window x=\"1\" y=\"1\"/>"), false},
        {"comment between windows",
         ScreenXml(WindowElement("Pane", 0, 0, 9, 9, WindowElement("A", 0, 0, 5, 5) + "<!-- note -->" +
                                                        WindowElement("B", 0, 0, 5, 5))),
         false},
        {"text inside a walked window", ScreenXml(WindowElement("Pane", 0, 0, 9, 9, "words")), false},
        {"comment directly in the Screen", ScreenXml("<!-- top -->" + WindowElement("A", 0, 0, 5, 5)), false},
        {"comment before the root", "<!-- layout --><Screen>" + WindowElement("A", 0, 0, 5, 5) + "</Screen>", true},
        {"lower-case element skipped with its children",
         ScreenXml("<window x=\"1\"><Window/></window>" + WindowElement("A", 0, 0, 5, 5)), true},
        {"bad value in an attribute the element does not read",
         ScreenXml(WindowElement("A", 0, 0, 5, 5, "", "bold=\"maybe\"")), true},
        {"not XML at all", "\x01\x02 this is no layout <<<", false},
        {"no Screen root", WindowXml(WindowElement("A", 0, 0, 5, 5)), false},
        {"empty file", "", false},
        {"two roots", "<Screen/><Screen/>", false},
        {"nested past any real layout", ScreenXml([] {
             // Five thousand levels would exhaust the stack of a walk that recurses without a
             // limit. The build has to come back with false instead.
             std::string deep;
             for (int i = 0; i < 5000; ++i) deep += "<Window x=\"0\" y=\"0\" w=\"1\" h=\"1\">";
             for (int i = 0; i < 5000; ++i) deep += "</Window>";
             return deep;
         }()),
         false},
    };
    for (const auto& c : cases) {
        // New for each case, so that controls and names from an earlier layout cannot influence
        // the result.
        LayoutBuilt b;
        bool built = false;
        // Structural faults are reported only by the return value. An exception would be a failure
        // here even for the layouts that must not build.
        EXPECT_NO_THROW(built = BuildScreen(b, c.layout)) << c.what;
        EXPECT_EQ(built, c.builds) << c.what;
    }
}

// A failed build is not rolled back. A caller that gets false still holds a root with part of the
// tree under it, and the names registered so far still lead to those controls.
TEST(LayoutBuilder, AFailedWalkKeepsWhatWasBuiltBeforeIt) {
    LayoutBuilt b;
    ASSERT_FALSE(BuildScreen(b, ScreenXml(WindowElement("First", 0, 0, 5, 5) + "<!-- c -->" +
                                          WindowElement("Second", 0, 0, 5, 5))));
    // the walk of the Screen's children meets the comment after First: First stays built
    EXPECT_NE(b.registry.Find("First"), nullptr);
    EXPECT_EQ(b.registry.Find("Second"), nullptr);
}

TEST(LayoutBuilder, BadValuesRaiseTheirAttributeTexts) {
    // Each text quotes the attribute with the value as written. Giving targetx makes targety
    // required, so its absence is reported as an empty value. Numbers must be readable to their
    // end, so "1e" is refused, and a period must also not be negative, so "-5" is refused although
    // it is a number.
    const struct {
        std::string layout;
        std::string text;
    } cases[] = {
        {ScreenXml(WindowElement("A", 0, 0, 5, 5, "", "needscrollwhell=\"perhaps\"")),
         "xml error at needscrollwhell=\"perhaps\""},
        {ScreenXml(WindowElement("A", 0, 0, 5, 5, "<Effects><AlphaBlend repeat_times=\"x\"/></Effects>")),
         "xml error at repeat_times=\"x\""},
        {ScreenXml(WindowElement("A", 0, 0, 5, 5, "<Effects><TransForm targetx=\"3\"/></Effects>")),
         "xml error at targety=\"\""},
        {ScreenXml(WindowElement("A", 0, 0, 5, 5, "<Effects><TransForm targetx=\"1e\" targety=\"2\"/></Effects>")),
         "xml error at targetx=\"1e\""},
        {ScreenXml(WindowElement("A", 0, 0, 5, 5, "<Effects><Animation elapse=\"20\"/></Effects>")),
         "xml error: ani_name must be specified"},
        {ScreenXml(WindowElement("A", 0, 0, 5, 5, "<Effects><Scale centery=\"-\"/></Effects>")),
         "xml error at centery=\"-\""},
        {ScreenXml(WindowElement("A", 0, 0, 5, 5, "<Effects><Scale period=\"-5\"/></Effects>")),
         "xml error at period=\"-5\""},
        {ScreenXml(WindowElement("A", 0, 0, 5, 5, "<Effects><AlphaBlend end_alpha_rate=\"full\"/></Effects>")),
         "xml error at end_alpha_rate=\"full\""},
        {ScreenXml(WindowElement("A", 0, 0, 5, 5, "<Effects><Circumgyrate axisz=\"z\"/></Effects>")),
         "xml error at axisz=\"z\""},
        {ScreenXml(WindowElement("A", 0, 0, 5, 5, "<Effects><Circumgyrate startdirectly=\"soon\"/></Effects>")),
         "xml error at startdirectly=\"soon\""},
        // a value is shown as written, never read as a format
        {ScreenXml(WindowElement("A", 0, 0, 5, 5, "", "needscrollwhell=\"%s%n%d\"")),
         "xml error at needscrollwhell=\"%s%n%d\""},
    };
    for (const auto& c : cases) EXPECT_EQ(RaisedText(c.layout), c.text) << c.layout;
}

TEST(LayoutBuilder, ValueFormsAcceptWhatTheLayoutsWrite) {
    LayoutBuilt b;
    // Flags are read as words in any letter case or as numbers, where 0 is false and any other
    // number, such as -1, is true.
    ASSERT_TRUE(BuildScreen(
        b, ScreenXml(WindowElement("A", 0, 0, 5, 5, "", "needscrollwhell=\"TRUE\"") +
                     WindowElement("B", 0, 0, 5, 5, "", "needscrollwhell=\"0\"") +
                     WindowElement("C", 0, 0, 5, 5, "", "needscrollwhell=\"-1\""))));
    EXPECT_TRUE(static_cast<CCtlStatic*>(b.registry.Find("A"))->GetWheelForward());
    EXPECT_FALSE(static_cast<CCtlStatic*>(b.registry.Find("B"))->GetWheelForward());
    EXPECT_TRUE(static_cast<CCtlStatic*>(b.registry.Find("C"))->GetWheelForward());

    // The readers can be called on any node, so the remaining forms are tried directly on one
    // element without building a control.
    plat::CXmlDocument doc;
    ASSERT_TRUE(doc.LoadGbk("<E c1=\"ff000000\" c2=\"80zz\" c3=\"zz\" align=\"right\" valign=\"bottom\" f=\" 2.5 \"/>"));
    plat::CXmlNode e = doc.SelectSingleNode("E");
    // Starts at a value that no attribute gives, as align and valign do below, so an output that
    // was never written would show.
    uint32_t colour = 7;
    EXPECT_TRUE(b.builder.ReadColour(e, "c1", colour));
    EXPECT_EQ(colour, 0xff000000u);
    EXPECT_TRUE(b.builder.ReadColour(e, "c2", colour));
    EXPECT_EQ(colour, 0x80u);  // the scan stops at the first non-digit
    // Without a single hex digit the read reports failure and the variable keeps 0x80 from the
    // read before it. Unlike a bad number, this does not raise.
    EXPECT_FALSE(b.builder.ReadColour(e, "c3", colour));
    EXPECT_EQ(colour, 0x80u);  // left unset
    uint32_t align = 9, valign = 9;
    EXPECT_TRUE(b.builder.ReadAlign(e, align));
    EXPECT_TRUE(b.builder.ReadVAlign(e, valign));
    EXPECT_EQ(align, 2u);
    EXPECT_EQ(valign, 8u);
    float f = 0.0f;
    // Blanks around a number are accepted.
    EXPECT_TRUE(b.builder.ReadFloat(e, "f", f, "test"));
    EXPECT_EQ(f, 2.5f);
    int32_t absent = 42;
    // A missing attribute is no error for this reader: it returns false and leaves the caller's
    // default in place. Only a value that is present and malformed raises.
    EXPECT_FALSE(b.builder.ReadInt(e, "nothere", absent, "test"));
    EXPECT_EQ(absent, 42);
}

TEST(LayoutBuilder, InterfaceWindowsChainPrefixesAndRestoreThem) {
    // Main includes Bag and Bag includes Page, each by a path counted from the pack's root and not
    // from the including folder. Both inner layouts have a Close, and only the prefix keeps the
    // two apart. The Window inside the first InterfaceWindow has no x or y, so it would fail the
    // build if the element's own children were walked.
    LayoutPack pack({{"Main\\s.xml", ScreenXml("<InterfaceWindow name=\"Bag\" x=\"10\" y=\"10\" w=\"100\" h=\"100\" "
                                               "xmlpath=\"Bag\\Bag.xml\"><Window/></InterfaceWindow>" +
                                               WindowElement("After", 0, 0, 5, 5))},
                     {"Bag\\Bag.xml",
                      ScreenXml("<WinMainEffect name=\"WinMainEffect\" x=\"0\" y=\"0\" w=\"9\" h=\"9\">" +
                                WindowElement("Close", 1, 1, 5, 5) +
                                "<InterfaceWindow name=\"Page\" x=\"0\" y=\"0\" w=\"9\" h=\"9\" "
                                "xmlpath=\"Page\\Page.xml\"/></WinMainEffect>" +
                                WindowElement("Ignored", 0, 0, 5, 5))},
                     {"Page\\Page.xml", ScreenXml(WindowElement("Close", 2, 2, 5, 5))},
                     {"Self\\s.xml", ScreenXml("<InterfaceWindow name=\"Me\" x=\"0\" y=\"0\" w=\"5\" h=\"5\" "
                                               "xmlpath=\"Self\\s.xml\"/>")}});
    LayoutBuilt b;
    Ctl2D::SetCurrentPicFolder("Main\\");
    ASSERT_TRUE(b.builder.CreateScreen(&b.root, "Main\\s.xml"));
    EXPECT_NE(b.registry.Find("Bag"), nullptr);
    EXPECT_NE(b.registry.Find("Bag:Close"), nullptr);
    // Each level adds its name and a colon to the prefix: "Bag:" while Bag.xml is built, then
    // "Bag:Page:" while Page.xml is.
    EXPECT_NE(b.registry.Find("Bag:Page:Close"), nullptr);
    EXPECT_EQ(b.registry.Find("Close"), nullptr);
    EXPECT_EQ(b.registry.Find("Bag:Ignored"), nullptr);  // outside the WinMainEffect content root
    EXPECT_NE(b.registry.Find("After"), nullptr);         // prefix restored for the rest
    EXPECT_EQ(b.builder.GetNamePrefix(), "");
    EXPECT_EQ(Ctl2D::GetCurrentPicFolder(), "Main\\");
    EXPECT_EQ(b.registry.Find("Bag:Page:Close")->GetParent()->GetName(), "Bag:Page");

    // A layout that includes itself ends, as a failed build.
    CCtlStatic otherRoot;
    EXPECT_FALSE(b.builder.CreateScreen(&otherRoot, "Self\\s.xml"));
    // The prefix has to be back after a failure too, since the same builder is used for further
    // builds and would otherwise register their names wrongly.
    EXPECT_EQ(b.builder.GetNamePrefix(), "");
    Ctl2D::SetCurrentPicFolder("");
}

// The included layout's folder is current while its window is made: the window's own background
// is one of that folder's pictures.
TEST(LayoutBuilder, AnInterfaceWindowsBackgroundComesFromItsLayoutsFolder) {
    std::vector<std::pair<std::string, std::string>> files = {
        {"Main\\s.xml", ScreenXml("<InterfaceWindow name=\"Bag\" x=\"10\" y=\"10\" background=\"plain.an\" "
                                   "xmlpath=\"Bag\\Bag.xml\"/>")},
        {"Bag\\Bag.xml", ScreenXml(WindowElement("Close", 1, 1, 5, 5))}};
    for (auto& file : PlainPictureSetFiles("Bag\\")) files.push_back(std::move(file));
    LayoutPack pack(files);
    LayoutBuilt b;
    CUIPicMgr pictures;
    // The pictures are loaded before the build, because the window takes its size from one of them
    // while it is being made.
    ASSERT_TRUE(pictures.LoadPics("Bag\\", 0));
    SelectPack("Datas\\UI.bin");
    Ctl2D::SetCurrentPicFolder("Main\\");
    ASSERT_TRUE(b.builder.CreateScreen(&b.root, "Main\\s.xml"));
    const CCtlBase* bag = b.registry.Find("Bag");
    ASSERT_NE(bag, nullptr);
    // The element gives no w or h, so the width of 8 can only come from plain.an. Looked up in
    // Main's folder the name would find no picture, and a window with neither size nor picture
    // fails the build.
    EXPECT_EQ(bag->m_rcDisplay.right - bag->m_rcDisplay.left, 8);  // the picture's size
    EXPECT_EQ(Ctl2D::GetCurrentPicFolder(), "Main\\");
    Ctl2D::SetCurrentPicFolder("");
}

TEST(LayoutBuilder, WindowLayoutsBuildIntoTheParentAndMissingTipsCostOnlyTheTip) {
    LayoutPack pack({{"w\\w.xml", WindowXml(WindowElement("Inside", 1, 1, 5, 5, "", "tip_xml=\"nothere.xml\""))},
                     {"w\\s.xml", ScreenXml(WindowElement("Inside", 1, 1, 5, 5))}});
    LayoutBuilt b;
    CCtlStatic parent;
    // CreateWindow wants a Window element as the root and puts its children straight under the
    // given parent. The root element itself makes no control of its own, as the parent check
    // shows.
    ASSERT_TRUE(b.builder.CreateWindow(&parent, "w\\w.xml"));
    ASSERT_NE(b.registry.Find("Inside"), nullptr);
    EXPECT_EQ(b.registry.Find("Inside")->GetParent(), &parent);
    EXPECT_EQ(b.registry.Find("Inside")->GetTip(), nullptr);
    EXPECT_FALSE(b.builder.CreateWindow(&parent, "w\\s.xml"));  // root is not Window
    // A null parent is refused with false before anything is built.
    EXPECT_FALSE(b.builder.CreateWindow(nullptr, "w\\w.xml"));
}

TEST(LayoutBuilder, EffectsAreBuiltOnTheirControlAndRegisteredByPrefixedName) {
  {
    // Each LayoutBuilt but the last has a scope of its own, so there is never more than one
    // environment and clock at a time.
    LayoutBuilt b;
    ASSERT_TRUE(BuildScreen(
        b, ScreenXml(WindowElement("Pane", 0, 0, 50, 50,
                                   "<Effects><AlphaBlend name=\"Fade\"/><Unknown/>"
                                   "<Circumgyrate name=\"Spin\" startdirectly=\"true\"/>"
                                   "<Scale name=\"Fade\" start_ratex=\"0.5\"/></Effects>"))));
    CCtlBase* pane = b.registry.Find("Pane");
    ASSERT_NE(pane, nullptr);
    // Three effects share two names and the unknown element is skipped, which leaves two entries.
    // The count is taken before the lookups below, because subscripting a map adds an entry for a
    // missing key.
    ASSERT_EQ(b.registry.effects.size(), 2u);
    CUIEffect* fade = b.registry.effects["Fade"];
    ASSERT_NE(fade, nullptr);
    EXPECT_STREQ(fade->GetTypeName(), "Scale");  // the later one of the name wins
    EXPECT_EQ(fade->GetTarget(), pane);
    CUIEffect* spin = b.registry.effects["Spin"];
    // The effect runs right after the build only because startdirectly says so. Its interval of 50
    // is the default, as the layout gives none.
    EXPECT_TRUE(spin->IsRunning());
    EXPECT_EQ(spin->GetInterval(), 50u);
  }
  {
    LayoutBuilt c;
    // A comment among the effects fails the whole build, just as one among windows does.
    EXPECT_FALSE(BuildScreen(c, ScreenXml(WindowElement("P", 0, 0, 5, 5, "<Effects><!-- x --></Effects>"))));
  }
    LayoutBuilt d;
    ASSERT_TRUE(BuildScreen(d, ScreenXml(WindowElement("P", 0, 0, 5, 5, "<Effects><AlphaBlend/></Effects>"))));
    // An effect without a name is kept under the empty one. Without attributes it waits to be
    // started and plays once.
    CUIEffect* plain = d.registry.effects[""];
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->IsRunning());
    EXPECT_EQ(plain->GetRepeat(), 1);
}

TEST(XmlDocument, ReadsGbkWhateverTheDeclarationSaysAndKeepsNamesExact) {
    plat::CXmlDocument doc;
    // The declaration claims UTF-8, but the bytes are read as GBK regardless. Obeying the
    // declaration would garble the name or refuse the text.
    const std::string gbk = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Screen name=\"商城\">\n  \n<Button/></Screen>";
    ASSERT_TRUE(doc.LoadGbk(gbk));
    plat::CXmlNode screen = doc.SelectSingleNode("Screen");
    std::string name;
    ASSERT_TRUE(screen.GetAttribute("name", name));
    EXPECT_EQ(name, "商城");
    // whitespace-only text is dropped: the first child is the element
    EXPECT_EQ(screen.FirstChild().Name(), "Button");
    EXPECT_FALSE(screen.FirstChild().NextSibling());
    // Element names are compared with their letter case, which is what lets the builder tell
    // Window from window.
    EXPECT_FALSE(doc.SelectSingleNode("screen"));
    EXPECT_FALSE(doc.SelectSingleNode("Screen[@@bad"));  // a broken path finds nothing
    EXPECT_FALSE(doc.LoadGbk("<Screen>"));
    // A failed load also drops the document that was there before, so a caller cannot go on
    // reading the old tree by mistake.
    EXPECT_FALSE(doc.SelectSingleNode("Screen"));
}

namespace {

// The creator is a plain function with no object of its own, so it leaves the folder it saw here
// for the test to read.
std::string g_tipFolder;

// Stands in for the tooltip window family: a plain window at the Tip element's rectangle.
CCtlBase* MakeTipWindow(CXMLInterfacePharse& builder, const plat::CXmlNode& tip) {
    g_tipFolder = Ctl2D::GetCurrentPicFolder();
    plat::RECT rect;
    // Returning null means that the control gets no tip; the layout around it is still built.
    if (!builder.ReadRect(tip, rect)) return nullptr;
    auto* window = new CCtlStatic();
    // A window that could not be created is deleted here. One that is returned belongs to the
    // caller.
    if (!window->Create(nullptr, &rect, nullptr, -1)) {
        delete window;
        return nullptr;
    }
    return window;
}

}  // namespace

TEST(LayoutBuilder, TipLayoutsBuildTheirWindowUnderTheTipsFolder) {
    // Tip names are looked up below Tips\, so "Shop\hint.xml" is read from Tips\Shop\. The control
    // with the broken tip comes first, which shows that its failure does not stop the controls
    // after it.
    LayoutPack pack({{"s\\s.xml", ScreenXml(WindowElement("Broken", 0, 0, 5, 5, "", "tip_xml=\"bad.xml\"") +
                                            WindowElement("Btn", 0, 0, 5, 5, "", "tip_xml=\"Shop\\hint.xml\""))},
                     {"Tips\\Shop\\hint.xml", "<Tip x=\"0\" y=\"0\" w=\"60\" h=\"14\">" +
                                                  WindowElement("HintText", 1, 1, 5, 5) + "</Tip>"},
                     {"Tips\\bad.xml", "<Tip x=\"0\" y=\"0\" w=\"60\" h=\"14\"><!-- c --></Tip>"}});
    LayoutBuilt b;
    b.builder.SetTipCreator(&MakeTipWindow);
    Ctl2D::SetCurrentPicFolder("s\\");
    ASSERT_TRUE(b.builder.CreateScreen(&b.root, "s\\s.xml"));
    // While the tip is made, the folder of its own layout is current, including the subfolder. The
    // variable holds the latest call, which is the one for Btn.
    EXPECT_EQ(g_tipFolder, "Tips\\Shop\\");
    EXPECT_EQ(Ctl2D::GetCurrentPicFolder(), "s\\");
    CCtlBase* tip = b.registry.Find("Btn")->GetTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(b.registry.Find("HintText")->GetParent(), tip);  // the tip's content is registered
    EXPECT_EQ(b.registry.Find("Broken")->GetTip(), nullptr);   // a broken tip costs only the tip
    Ctl2D::SetCurrentPicFolder("");
}
