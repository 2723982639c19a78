#include <gtest/gtest.h>

#include "2DControl/CtlStatic.h"
#include "2DControl/XMLInterfacePharse.h"
#include "CtlTestUtil.h"
#include "LayoutFixture.h"
#include "Render2DEnv.h"

using Ctl2D::CCtlBase;
using Ctl2D::CCtlStatic;
using Ctl2D::CXMLInterfacePharse;

namespace {

struct Built {
    Render2DEnv env;
    UiClock clock;
    RecordingRegistry registry;
    CCtlStatic root;
    CXMLInterfacePharse builder{&registry};
};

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
    Built b;
    ASSERT_TRUE(b.builder.CreateScreen(&b.root, "t\\s.xml"));
    EXPECT_EQ(b.root.GetName(), "Root");
    EXPECT_EQ(b.root.m_fX, 0.0f);  // a Screen's x is never read
    ASSERT_NE(b.registry.Find("Inner"), nullptr);
    EXPECT_EQ(b.registry.Find("Inner")->GetParent()->GetName(), "Main");
    // the second Main replaces the first in the name map
    EXPECT_EQ(b.registry.Find("Main")->GetParent(), &b.root);
    EXPECT_EQ(b.registry.Find("Main")->GetFirstChild(), nullptr);
    // unnamed controls share the empty name, the later one kept
    ASSERT_NE(b.registry.Find(""), nullptr);
    EXPECT_EQ(RectOf(b.registry.Find("")).left, 3);
    EXPECT_EQ(b.registry.order.size(), 5u);
}
