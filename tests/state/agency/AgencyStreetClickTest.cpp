// The agency street with its figures built: the customers' click rectangles follow their heads,
// the mouse's presses leave their marks on the customer under the pointer, a press on a customer
// who bought serves it (once, and only with satisfaction left), and the signing stars keep their
// places while the screen updates their tags. Against a scripted server, with the generated figure
// packs; the presses come from the player's hand at the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "AgencyScreenFixture.h"
#include "AvatarFixture.h"
#include "PlayerHand.h"
#include "dialog/agency/ApproveDlg.h"
#include "AvatarWriter.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "state/agency/AgencyBubbles.h"
#include "store/AgencyStore.h"
#include "system/CameraMgr.h"
#include "system/Resource.h"
#include "system/SceneMgr.h"
#include "CallRef.h"

namespace {

std::vector<FixtureEntry> StreetClickFigureFiles() {
    std::vector<FixtureEntry> files;
    for (const auto& pack : {AvatarPackFiles(), CompanionPackFiles()})
        for (const auto& [name, bytes] : pack)
            // The layout pack brings the shop skeletons of its own.
            if (name.find("shop000") == std::string::npos) files.push_back({name, bytes});
    files.push_back({"CustomerMotion\\04000001_walk.mot", AvatarMotion(AvatarMove::Walk, true)});
    files.push_back({"DodozStarMotion\\mingxing01_m_wait.mot", AvatarMotion(AvatarMove::Idle, true)});
    return files;
}

class AgencyStreetClickTest : public StateDodozStarTest {
protected:
    AgencyStreetClickTest() : StateDodozStarTest(StreetClickFigureFiles()) { cameras.Initialize(); }
    // The screen's actors go before the managers they were made with.
    ~AgencyStreetClickTest() override { ui.States().Release(); }

    // A frame as the main loop runs it: the frame's events are read by the screen, then the scene
    // and the camera move on (the next poll drops the events).
    void StreetClickFrame(uint32_t ms = UiSession::kFrameMs) {
        ui.Frame(ms);
        scene.Update();
        cameras.Update();
    }
    bool StreetClickUntil(CallRef<bool()> done, int frames = 1200, uint32_t ms = 500) {
        for (int i = 0; i < frames; ++i) {
            StreetClickFrame(ms);
            if (done()) return true;
        }
        return false;
    }
    // The pointer brought to rest at a point, a frame.
    void PointerTo(int32_t x, int32_t y) {
        hand::MovePointer(x, y);
        StreetClickFrame();
    }
    // A mouse button pressed or let go where the pointer rests, a frame.
    void MouseButton(bool right, bool down, int32_t x, int32_t y) {
        hand::PressPointer(right, down, x, y);
        StreetClickFrame();
    }
    // The pointer over walker 0's figure, aimed again while the figure walks from under it; false
    // when no point of the figure is found. `x`, `y`: where it rests.
    bool PointAtFigure(int32_t& x, int32_t& y) {
        CAvatar* figure = Walker().actor ? Walker().actor->GetCustomerAvatar() : nullptr;
        for (int aim = 0; aim < 5; ++aim) {
            if (!FigurePoint(x, y)) return false;
            PointerTo(x, y);
            if (figure && figure->HitTest(x, y)) return true;
        }
        return false;
    }
    // A left click on walker 0's figure.
    bool ClickFigure() {
        int32_t x = 0, y = 0;
        if (!PointAtFigure(x, y)) return false;
        MouseButton(false, true, x, y);
        MouseButton(false, false, x, y);
        return true;
    }
    // The own agency with star "甲" (attributes 31, 38, 300) holding 5 records, 3 films and 2
    // magazines on shelves 0 to 2, and one customer of the level, walking.
    void OpenFiguredStreet(uint32_t level = 1) {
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
        peer.Send(CMsg(63055) << uint32_t{0} << uint32_t{1} << uint32_t{0} << uint32_t{10} << level);
        ASSERT_TRUE(PeerDone());
        ASSERT_TRUE(StreetClickUntil([&] { return Walker().actor && Walker().clickRect[2] > Walker().clickRect[0]; }, 50,
                                     UiSession::kFrameMs));
        // The camera has moved once the stage is up: a few frames put the rectangles under it.
        for (int i = 0; i < 3; ++i) StreetClickFrame();
    }
    const AgencyWalker& Walker() { return Agency()->GetWalker(0); }
    // A point of the screen on walker 0's figure, searched inside its click rectangle: of the points on a
    // grid over it that hit the figure, the one nearest their middle (a walking figure stays under
    // it longest). Each hit test poses the whole mesh, so the grid is coarse (the figure is many
    // pixels wide); every pixel only if that finds none.
    bool FigurePoint(int32_t& x, int32_t& y) {
        CAvatar* figure = Walker().actor ? Walker().actor->GetCustomerAvatar() : nullptr;
        const int32_t* r = Walker().clickRect;
        for (const int32_t step : {4, 1}) {
            std::vector<std::pair<int32_t, int32_t>> hits;
            for (int32_t py = r[1]; figure && py <= r[3]; py += step)
                for (int32_t px = r[0]; px <= r[2]; px += step)
                    if (hand::OnScreen(px, py) && figure->HitTest(px, py)) hits.emplace_back(px, py);
            if (hits.empty()) continue;
            int64_t sx = 0, sy = 0;
            for (const auto& [px, py] : hits) sx += px, sy += py;
            const auto n = static_cast<int64_t>(hits.size());
            const auto distance = [&](const std::pair<int32_t, int32_t>& p) {
                return (p.first * n - sx) * (p.first * n - sx) + (p.second * n - sy) * (p.second * n - sy);
            };
            const auto best = std::min_element(hits.begin(), hits.end(),
                                               [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
            x = best->first;
            y = best->second;
            return true;
        }
        return false;
    }
    bool PastTheShop() {
        const AgencyWalker& w = Walker();
        return w.visitedShop && !w.insideShop && w.position[2] < 40;
    }
    const CStarInfo& Star() { return *stars.GetStarByName("小美", "甲"); }

    DemoDressScope dress;
    CResourceMgr resources;
    CSceneMgr scene;
    CCameraMgr cameras;
};

// The rectangle sits over the figure's head and follows it down the street; presses on the figure
// set and clear the marks, a pointer outside the rectangle clears them, and only a left press on a
// customer who bought sends the serve.
TEST_F(AgencyStreetClickTest, PressesOnACustomerMarkItAndServeItOnceItBought) {
    OpenFiguredStreet();
    const AgencyWalker& w = Walker();
    EXPECT_LT(w.clickRect[1], w.clickRect[3]);
    // The customer starts off the screen's edge: the player waits for it to walk in.
    int32_t x = 0, y = 0;
    ASSERT_TRUE(StreetClickUntil([&] { return FigurePoint(x, y); }, 600, 100))
        << w.clickRect[0] << "," << w.clickRect[1] << " " << w.clickRect[2] << "," << w.clickRect[3];
    EXPECT_FALSE(w.visitedShop);
    const int32_t firstTop = w.clickRect[1];

    enum Move { LeftDown, LeftUp, RightDown, RightUp, Off, Back };
    struct Step {
        const char* what;
        Move move;
        bool pressA, pressB;
    };
    // Each row: what the hand does, then the marks it leaves (the customer is not served: it has
    // bought nothing). A button let go reports the pointer where it is as well, which clears the
    // marks over the figure; the hand moves between two presses of a button (else a double click).
    ASSERT_TRUE(PointAtFigure(x, y));
    for (const Step& s : {Step{"left down", LeftDown, true, false}, Step{"off the rectangle", Off, false, false},
                          Step{"left up off it", LeftUp, false, false}, Step{"back on the figure", Back, false, false},
                          Step{"right down", RightDown, false, true}, Step{"left down too", LeftDown, true, false},
                          Step{"left up", LeftUp, false, false}, Step{"right up", RightUp, false, false}}) {
        switch (s.move) {
        case LeftDown: MouseButton(false, true, x, y); break;
        case LeftUp: MouseButton(false, false, x, y); break;
        case RightDown: MouseButton(true, true, x, y); break;
        case RightUp: MouseButton(true, false, x, y); break;
        case Off:
            x = y = 5;
            PointerTo(x, y);
            break;
        case Back: ASSERT_TRUE(PointAtFigure(x, y)); break;
        }
        EXPECT_EQ(w.pressA, s.pressA) << s.what;
        EXPECT_EQ(w.pressB, s.pressB) << s.what;
        EXPECT_FALSE(w.eventMarked) << s.what;
    }
    EXPECT_FALSE(w.served);

    // Past the shop with a record bought, nearer the camera, not yet at the signing area (z 20):
    // the rectangle has moved down.
    ASSERT_TRUE(StreetClickUntil([&] { return PastTheShop(); }));
    EXPECT_FALSE(w.reachedSigning);
    EXPECT_TRUE(w.bought);
    EXPECT_GT(w.clickRect[1], firstTop);
    // A press off the figure serves nothing; one on it serves the customer it carries.
    PointerTo(5, 5);
    MouseButton(false, true, 5, 5);
    MouseButton(false, false, 5, 5);
    EXPECT_FALSE(w.served);
    ASSERT_TRUE(PointAtFigure(x, y));
    MouseButton(false, true, x, y);
    peer.Expect(63056).U32(0).U32(1);
    ASSERT_TRUE(PeerDone());
    EXPECT_TRUE(w.served);
    EXPECT_TRUE(w.pressA);
    MouseButton(false, false, x, y);
}

// A level-1 customer buys one record. With satisfaction 0 a click on it asks to buy satisfaction
// and sends nothing; with satisfaction it serves once, and never twice in the same walk.
TEST_F(AgencyStreetClickTest, ABuyingCustomerIsServedOnceAndSatisfactionZeroAsks) {
    OpenFiguredStreet();
    const int64_t coinsBefore = store.GetShown()->starCoins;
    ASSERT_TRUE(StreetClickUntil([&] { return PastTheShop(); }));
    const AgencyWalker& w = Walker();
    EXPECT_TRUE(w.bought);
    EXPECT_EQ(Star().activity[8], 4u);
    EXPECT_EQ(Star().activity[9], 3u);
    EXPECT_EQ(store.GetShown()->starCoins, coinsBefore + 43);

    peer.Send(CMsg(63090) << uint32_t{0});
    ASSERT_TRUE(StreetClickUntil([&] { return store.GetShown()->satisfaction == 0; }, 50, UiSession::kFrameMs));
    ASSERT_TRUE(ClickFigure());
    ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "满意值为零，是否需要购买满意值？");
    ASSERT_TRUE(ui.AnswerBox("Dialog-No"));
    EXPECT_FALSE(w.served);
    EXPECT_EQ(Agency()->GetDialog(), nullptr);
    // The box holds the street until it has faded; then Yes opens the satisfaction purchase.
    ASSERT_TRUE(StreetClickUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; }, 50, UiSession::kFrameMs));
    ASSERT_TRUE(ClickFigure());
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    ASSERT_NE(dynamic_cast<CApproveDlg*>(Agency()->GetDialog()), nullptr);
    ASSERT_TRUE(ui.Click("Btn_ApproveClose"));
    ASSERT_TRUE(StreetClickUntil([&] { return Agency()->GetDialog() == nullptr; }, 50, UiSession::kFrameMs));

    peer.Send(CMsg(63090) << uint32_t{5});
    ASSERT_TRUE(StreetClickUntil([&] { return store.GetShown()->satisfaction == 5; }, 50, UiSession::kFrameMs));
    ASSERT_TRUE(ClickFigure());
    peer.Expect(63056).U32(0).U32(1);
    ASSERT_TRUE(PeerDone());
    EXPECT_TRUE(w.served);
    EXPECT_EQ(store.GetShown()->satisfaction, 4);
    EXPECT_TRUE(Agency()->GetEffect(CStateDodozStar::EFFECT_SERVE, 0)->IsRunning());
    ASSERT_TRUE(ClickFigure());
    EXPECT_EQ(store.GetShown()->satisfaction, 4);
}

// A level-4 customer (it buys one of each kind, AgencyStreetTest) is never served: a click on it
// sends nothing.
TEST_F(AgencyStreetClickTest, ALevelFourCustomerIsNeverServed) {
    OpenFiguredStreet(4);
    ASSERT_TRUE(StreetClickUntil([&] { return PastTheShop(); }));
    EXPECT_TRUE(Walker().bought);
    ASSERT_TRUE(ClickFigure());
    EXPECT_FALSE(Walker().served);
    // Nothing was sent: the next request is the leave.
    ASSERT_TRUE(ui.Click("Close_btn"));
    peer.Expect(63091);
    ASSERT_TRUE(FramesUntilPeerDone());
}

// A star sent to sign stands at the first signing place and stays there while the screen updates
// the street actors every frame (their per-frame placement puts a body where its actor stands).
TEST_F(AgencyStreetClickTest, ASigningStarStaysAtItsPlaceWhileTheStreetUpdates) {
    OpenFiguredStreet();
    peer.Send(CMsg(63077) << uint32_t{0} << std::string("甲") << uint32_t{3});
    ASSERT_TRUE(StreetClickUntil([&] { return Agency()->GetStreetStarCount() == 1; }, 50, UiSession::kFrameMs));
    ui.TakeBoxText();
    CAvatarActor* star = Agency()->GetStreetStar(0);
    ASSERT_NE(star, nullptr);
    ASSERT_NE(star->GetAvatar(), nullptr);
    EXPECT_EQ(star->GetAvatar()->m_pParent, Agency()->GetStage()->GetRootNode());
    for (int i = 0; i < 10; ++i) StreetClickFrame();
    const plat::D3DXVECTOR3& at = star->GetAvatar()->m_vLocalPosition;
    EXPECT_FLOAT_EQ(at.x, 80.0f);
    EXPECT_FLOAT_EQ(at.y, 0.0f);
    EXPECT_FLOAT_EQ(at.z, 20.0f);
}


// A customer who bought walks on past the signing star: the bubble asks for a signature, a press
// signs (service 2) and earns the technology's coins once, and a second press does nothing.
TEST_F(AgencyStreetClickTest, ACustomerWhoBoughtIsSignedForByTheStarOnTheStreet) {
    OpenFiguredStreet();
    peer.Send(CMsg(63077) << uint32_t{0} << std::string("甲") << uint32_t{3});
    ASSERT_TRUE(StreetClickUntil([&] { return Agency()->GetStreetStarCount() == 1; }, 50, UiSession::kFrameMs));
    ui.TakeBoxText();
    ASSERT_TRUE(StreetClickUntil([&] { return Walker().reachedSigning; }));
    EXPECT_TRUE(Walker().bought);
    // Seen after the frame's move: at most one step (2 units at speed 1) beyond the area.
    EXPECT_NEAR(std::abs(Walker().position[0]), 80.0f, 3.0f);
    EXPECT_NEAR(Walker().position[2], 20.0f, 3.0f);
    ASSERT_NE(Agency()->GetBubble(0), nullptr);
    EXPECT_EQ(Agency()->GetBubble(0)->GetPicture(), "StateDodozStar\\lab_sign.an");

    CAgencyStore& shop = *CAgencyStore::Instance();
    const int64_t coins = shop.GetShown()->starCoins;
    ASSERT_TRUE(ClickFigure());
    peer.Expect(63056).U32(0).U32(2);
    ASSERT_TRUE(PeerDone());
    EXPECT_EQ(shop.GetShown()->starCoins, coins + shop.GetEffectNumber(6, 1));
    ASSERT_TRUE(ClickFigure());
    EXPECT_EQ(shop.GetShown()->starCoins, coins + shop.GetEffectNumber(6, 1));
}


// Walkers a larger customer base (the settlement) adds come onto the street at once, each a listed
// customer with its figure; the one already under way walks on.
TEST_F(AgencyStreetClickTest, WalkersTheSettlementAddsComeOntoTheStreet) {
    OpenFiguredStreet();
    ASSERT_EQ(Agency()->GetWalkerCount(), 1);
    const CAvatarActor* first = Walker().actor;
    peer.Send(CMsg(63059) << uint32_t{0} << uint8_t{0} << uint32_t{60} << uint32_t{1} << uint32_t{1} << uint32_t{0});
    ASSERT_TRUE(StreetClickUntil([&] { return Agency()->GetWalkerCount() == 4; }, 50, UiSession::kFrameMs));
    EXPECT_EQ(Walker().actor, first);
    for (int i = 1; i < 4; ++i) {
        const AgencyWalker& w = Agency()->GetWalker(i);
        EXPECT_TRUE(w.active) << i;
        EXPECT_EQ(w.customer, 0) << i;
        ASSERT_NE(w.actor, nullptr) << i;
        EXPECT_NE(w.actor->GetCustomerAvatar(), nullptr) << i;
    }
    EXPECT_FALSE(Agency()->GetWalker(4).active);
    // They walk: each soon leaves the start of its path.
    const float start = Agency()->GetWalker(3).position[2];
    EXPECT_TRUE(StreetClickUntil([&] { return Agency()->GetWalker(3).position[2] != start; }));
}

}  // namespace
