// The pet's haul shown one find at a time: "next" walks the finds, "ok" shows on the last one and
// closes; a find without a name keeps the name shown before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "ControlLookup.h"
#include "UiSession.h"
#include "dialog/global/RiskResultDlg.h"

namespace {

struct RiskStep {
    std::string name;
    bool next, ok;
};

RiskStep RiskNow() {
    auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("ItemName"));
    Ctl2D::CCtlBase* next = FindControl("next");
    Ctl2D::CCtlBase* ok = FindControl("ok");
    return {label ? label->GetText() : "<no label>", next && next->IsShown(), ok && ok->IsShown()};
}

void RiskPress(const char* name) {
    UiSession* session = UiSession::Current();
    ASSERT_NE(session, nullptr) << name;
    session->Click(name);
}

}  // namespace

TEST(RiskResultDlg, NextWalksTheFindsAndOkShowsOnTheLastOne) {
    struct Case {
        const char* what;
        int32_t count;
        uint32_t items[5];
        std::vector<RiskStep> steps;  // after opening, then after each press of "next"
    };
    const Case cases[] = {
        {"one find: ok at once", 1, {1090900}, {{"小钱袋!", false, true}}},
        {"three finds",
         3,
         {101127, 1090004, 1090902},
         {{"浮云碎片", true, false}, {"奶酪", true, false}, {"宝盒!", false, true}, {"宝盒!", false, true}}},
        {"an unnamed find keeps the name before it", 2, {1090001, 777}, {{"高级饼干!", true, false}, {"高级饼干!", false, true}}},
        {"a count past the five slots stops at five",
         9,
         {101133, 101136, 101139, 101142, 1090002},
         {{"质感绒布", true, false},
          {"神奇药水", true, false},
          {"轻便粉末", true, false},
          {"幻影粉末", true, false},
          {"营养饼干!", false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiSession ui;
        auto* dialog = new CRiskResultDlg(c.count, c.items);
        ui.States().SetOverlayDialog(dialog);
        ui.Frame();
        ASSERT_TRUE(dialog->IsCreated());
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            // A hidden "next" takes no click: the last find stays.
            if (i > 0 && c.steps[i - 1].next) RiskPress("next");
            if (i > 0 && !c.steps[i - 1].next) {
                EXPECT_FALSE(ui.CanClick("next"));
            }
            const RiskStep now = RiskNow();
            EXPECT_EQ(now.name, c.steps[i].name);
            EXPECT_EQ(now.next, c.steps[i].next);
            EXPECT_EQ(now.ok, c.steps[i].ok);
        }
        RiskPress("ok");
        ui.Frames(30);
        EXPECT_EQ(ui.States().GetOverlayDialog(), nullptr);
        EXPECT_EQ(FindControl("ItemName"), nullptr);
    }
}
