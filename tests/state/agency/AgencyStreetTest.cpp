// The agency street: walkers and their speed by customer base, the sale values, customers buying
// from the shelves by level on the way through the shop, against a scripted server (serving them
// by a click on their figures: AgencyStreetClickTest).
#include <gtest/gtest.h>

#include "AgencyScreenFixture.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlStatic.h"
#include "state/agency/AgencyBubbles.h"
#include "state/agency/AgencyStreet.h"
#include "CallRef.h"

namespace {

TEST(AgencyStreetNumbers, WalkersAndSpeedByCustomerBase) {
    struct Case {
        int32_t base;
        bool changes;
        int32_t count;
        float speed;
    };
    for (const Case& c : {Case{0, true, 1, 1.0f}, Case{19, true, 1, 1.0f}, Case{20, true, 2, 1.0f},
                          Case{159, true, 8, 1.0f}, Case{160, true, 5, 2.0f}, Case{239, true, 6, 2.0f},
                          Case{319, true, 8, 2.0f}, Case{320, false, 0, 0}, Case{5000, false, 0, 0}}) {
        agency_street::WalkerPace pace{-1, -1};
        EXPECT_EQ(agency_street::PaceFor(c.base, pace), c.changes) << c.base;
        if (!c.changes) continue;
        EXPECT_EQ(pace.count, c.count) << c.base;
        EXPECT_FLOAT_EQ(pace.speed, c.speed) << c.base;
    }
}

TEST(AgencyStreetNumbers, PricesByAttribute) {
    struct Case {
        float attribute;
        int32_t price;
    };
    for (const Case& c : {Case{10.9f, 15}, Case{31, 43}, Case{38, 52}, Case{39, 53}, Case{79, 107}, Case{80, 104},
                          Case{299, 384}, Case{300, 385}, Case{0, 0}, Case{1, 2}})
        EXPECT_EQ(agency_street::AgencyPriceOf(c.attribute), c.price) << c.attribute;
}

class AgencyStreetTest : public StateDodozStarTest {
protected:
    // The own agency with star 5 "甲" (attributes 31, 38, 300) holding 5 records, 3 films and 2
    // magazines on shelves 0 to 2, and customers of the given levels.
    void OpenStreet(std::initializer_list<uint32_t> levels) {
        EnterOwn(12, 0);
        CMsg list(63004);
        list << uint32_t{0} << uint32_t{1} << uint32_t{5} << std::string("甲");
        for (float a : {31.0f, 38.0f, 300.0f, 0.0f, 0.0f, 0.0f}) list << std::bit_cast<uint32_t>(a);
        list << uint32_t{1} << uint32_t{3} << uint32_t{0} << int32_t{0};
        peer.Send(list);
        peer.Expect(63005);
        peer.Send(CMsg(63036) << uint32_t{0} << uint32_t{3} << uint32_t{0} << uint32_t{5} << uint32_t{1} << uint32_t{5}
                              << uint32_t{1} << uint32_t{5} << uint32_t{2} << uint32_t{3} << uint32_t{2} << uint32_t{5}
                              << uint32_t{3} << uint32_t{2});
        CMsg customers(63055);
        customers << uint32_t{0} << static_cast<uint32_t>(levels.size());
        uint32_t n = 0;
        for (uint32_t level : levels) customers << n++ << uint32_t{10} << level;
        peer.Send(customers);
        ASSERT_TRUE(PeerDone());
        ASSERT_TRUE(RunUntil([&] { return Agency()->GetWalker(0).active; }));
        coinsBefore = store.GetShown()->starCoins;
    }
    // Half-second frames until `done` holds (a walk down the street takes minutes).
    bool WalkUntil(CallRef<bool()> done) {
        for (int i = 0; i < 1200; ++i) {
            ui.Frame(500);
            if (done()) return true;
        }
        return false;
    }
    // Until walker 0 has left the shop behind.
    bool WalkPastTheShop() {
        return WalkUntil([&] {
            const AgencyWalker& w = Agency()->GetWalker(0);
            return w.visitedShop && !w.insideShop && w.position[2] < 40;
        });
    }
    const CStarInfo& Star() { return *stars.GetStarByName("小美", "甲"); }
    int64_t coinsBefore = 0;
};

// The settlement's customer base sets the walkers; 320 and more changes nothing.
TEST_F(AgencyStreetTest, TheSettlementSetsTheWalkers) {
    EnterOwn(12, 0);
    EXPECT_EQ(Agency()->GetWalkerCount(), 1);
    struct Case {
        uint32_t base;
        int32_t count;
        float speed;
    };
    for (const Case& c : {Case{159, 8, 1.0f}, Case{160, 5, 2.0f}, Case{319, 8, 2.0f}, Case{320, 8, 2.0f}}) {
        peer.Send(CMsg(63059) << uint32_t{0} << uint8_t{0} << c.base << uint32_t{1} << uint32_t{1} << uint32_t{0});
        ASSERT_TRUE(RunUntil([&] { return store.GetShown()->customerBase == static_cast<int32_t>(c.base); }, 50));
        EXPECT_EQ(Agency()->GetWalkerCount(), c.count) << c.base;
        EXPECT_FLOAT_EQ(Agency()->GetWalkSpeed(), c.speed) << c.base;
    }
}

// A level-4 customer buys one product on each shelf, the first kind there it has not bought yet,
// and each shelf's bar shows what that shelf sold (that it is never served: AgencyStreetClickTest).
// Its walk ends at the path's end and a new customer starts from the beginning.
TEST_F(AgencyStreetTest, ALevelFourCustomerBuysEveryKindAndANewOneFollows) {
    OpenStreet({4});
    ASSERT_TRUE(WalkPastTheShop());
    const AgencyWalker& w = Agency()->GetWalker(0);
    EXPECT_TRUE(w.bought);
    EXPECT_EQ(Star().activity[8], 4u);
    EXPECT_EQ(Star().activity[9], 2u);
    EXPECT_EQ(Star().activity[10], 1u);
    auto barCount = [](int shelf) {
        auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("Progress_" + std::to_string(shelf)));
        const std::string text = bar && bar->GetLabel() ? bar->GetLabel()->GetText() : "";
        return text.substr(0, text.find('/'));
    };
    EXPECT_EQ(barCount(0), "4");
    EXPECT_EQ(barCount(1), "2");
    EXPECT_EQ(barCount(2), "1");
    EXPECT_EQ(store.GetShown()->starCoins, coinsBefore + 43 + 52 + 385);
    EXPECT_EQ(AgencyLabel("ProduceTip2"), "480");
    EXPECT_TRUE(AgencyVisible("ProduceTipImage"));

    ASSERT_TRUE(WalkUntil([&] { return !Agency()->GetWalker(0).visitedShop; }));
    EXPECT_TRUE(Agency()->GetWalker(0).active);
    EXPECT_FALSE(Agency()->GetWalker(0).served);
    EXPECT_FALSE(Agency()->GetWalker(0).bought);
}

}  // namespace

namespace {

TEST_F(AgencyStreetTest, AStreetBubbleOutlivesDialogsAndLeavesNoLinkBehind) {
    Ctl2D::CCtlStatic* slot = ui.Mgr().GetSlotWindow(2);
    ASSERT_NE(slot, nullptr);
    const Ctl2D::CCtlBase* before = slot->GetFirstChild();
    {
        CStreetBubble bubble(2);
        // Hidden until it is placed over a figure, and then shown only while the street wants it.
        EXPECT_FALSE(bubble.IsShown());
        bubble.Place(300, 200);
        bubble.Allow(true);
        EXPECT_TRUE(bubble.IsShown());
        EXPECT_EQ(bubble.GetX(), 240.0f);
        EXPECT_EQ(bubble.GetY(), 180.0f);
        bubble.Show(false);
        bubble.Allow(true);
        EXPECT_FALSE(bubble.IsShown());
        bubble.Show(true);
        EXPECT_TRUE(bubble.IsShown());

        // A dialog opened and closed over the street takes nothing of it.
        ui.Mgr().CreateDialogScreen("DodozStarDialog\\ApproveDlg\\ApproveDlg.xml", false);
        ui.Mgr().CloseDialogScreen();
        ui.Frame();
        EXPECT_TRUE(bubble.IsShown());
        EXPECT_NE(slot->GetFirstChild(), before);

        // The satisfaction effect rises 32 pixels in a second and fades out over four.
        bubble.StartPoints(1000);
        EXPECT_TRUE(bubble.IsPointsShown());
        bubble.StepPoints(3000);
        EXPECT_NEAR(bubble.GetPointsAlpha(), 0.5f, 0.01f);
        bubble.StepPoints(5000);
        EXPECT_FALSE(bubble.IsPointsShown());
    }
    // Gone, it is no child of the slot window any more (ASan would catch a use after this).
    EXPECT_EQ(slot->GetFirstChild(), before);
    ui.Frame();
}

}  // namespace
