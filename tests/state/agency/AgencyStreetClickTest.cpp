// The agency street with its figures built: the customers' click rectangles follow their heads,
// the frame's mouse events leave their marks on the customer under the pointer, a press on a
// customer who bought serves it, and the signing stars keep their places while the screen updates
// their tags. Against a scripted server, with the generated figure packs.
#include <gtest/gtest.h>

#include <cmath>

#include "AgencyScreenFixture.h"
#include "AvatarFixture.h"
#include "AvatarWriter.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "state/agency/AgencyBubbles.h"
#include "store/AgencyStore.h"
#include "system/CameraMgr.h"
#include "system/InputEvent.h"
#include "system/InputMgrDInput.h"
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
    // and the camera move on and the events are gone.
    void StreetClickFrame(uint32_t ms = UiSession::kFrameMs) {
        ui.Frame(ms);
        scene.Update();
        cameras.Update();
        input.ClearEventQueue();
    }
    bool StreetClickUntil(CallRef<bool()> done, int frames = 1200, uint32_t ms = 500) {
        for (int i = 0; i < frames; ++i) {
            StreetClickFrame(ms);
            if (done()) return true;
        }
        return false;
    }
    void Mouse(uint32_t type, int32_t x, int32_t y) {
        input.PushEvent(InputEvent{type, 0, static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 16, 0});
        StreetClickFrame();
    }
    // The own agency with star "甲" holding records on shelf 0 and one level-1 customer, walking.
    void OpenFiguredStreet() {
        EnterOwn(12, 0);
        CMsg list(63004);
        list << uint32_t{0} << uint32_t{1} << uint32_t{5} << std::string("甲");
        for (float a : {31.0f, 38.0f, 300.0f, 0.0f, 0.0f, 0.0f}) list << std::bit_cast<uint32_t>(a);
        list << uint32_t{1} << uint32_t{3} << uint32_t{0} << int32_t{0};
        peer.Send(list);
        peer.Expect(63005);
        peer.Send(CMsg(63036) << uint32_t{0} << uint32_t{1} << uint32_t{0} << uint32_t{5} << uint32_t{1} << uint32_t{5});
        peer.Send(CMsg(63055) << uint32_t{0} << uint32_t{1} << uint32_t{0} << uint32_t{10} << uint32_t{1});
        ASSERT_TRUE(PeerDone());
        ASSERT_TRUE(StreetClickUntil([&] { return Walker().actor && Walker().clickRect[2] > Walker().clickRect[0]; }, 50,
                                     UiSession::kFrameMs));
        // The camera has moved once the stage is up: a few frames put the rectangles under it.
        for (int i = 0; i < 3; ++i) StreetClickFrame();
    }
    const AgencyWalker& Walker() { return Agency()->GetWalker(0); }
    // A screen point on walker 0's figure, searched inside its click rectangle.
    // Any point of the rectangle on the figure. Each hit test poses the whole mesh, so a coarse
    // grid goes first (the figure is many pixels wide); every pixel only if that finds none.
    bool FigurePoint(int32_t& x, int32_t& y) {
        CAvatar* figure = Walker().actor ? Walker().actor->GetCustomerAvatar() : nullptr;
        const int32_t* r = Walker().clickRect;
        for (const int32_t step : {4, 1})
            for (y = r[1]; figure && y <= r[3]; y += step)
                for (x = r[0]; x <= r[2]; x += step)
                    if (figure->HitTest(x, y)) return true;
        return false;
    }

    DemoDressScope dress;
    CResourceMgr resources;
    CSceneMgr scene;
    CCameraMgr cameras;
    CInputMgrDInput input;
};

// The rectangle sits over the figure's head and follows it down the street; presses on the figure
// set and clear the marks, a pointer outside the rectangle clears them, and only a left press on a
// customer who bought sends the serve.
TEST_F(AgencyStreetClickTest, PressesOnACustomerMarkItAndServeItOnceItBought) {
    OpenFiguredStreet();
    const AgencyWalker& w = Walker();
    EXPECT_LT(w.clickRect[1], w.clickRect[3]);
    const int32_t firstTop = w.clickRect[1];
    int32_t x = 0, y = 0;
    ASSERT_TRUE(FigurePoint(x, y)) << w.clickRect[0] << "," << w.clickRect[1] << " " << w.clickRect[2] << "," << w.clickRect[3];

    struct Step {
        uint32_t type;
        bool onFigure;
        bool pressA, pressB;
    };
    // Each row: an event, then the marks it leaves (customer not served: it has bought nothing).
    for (const Step& s : {Step{INPUT_LBUTTON_DOWN, true, true, false}, Step{INPUT_RBUTTON_DOWN, true, false, true},
                          Step{INPUT_RBUTTON_UP, true, false, false}, Step{INPUT_LBUTTON_DOWN, true, true, false},
                          Step{INPUT_LBUTTON_UP, true, false, false}, Step{INPUT_RBUTTON_DOWN, true, false, true},
                          Step{INPUT_MOUSE_MOVE, false, false, false}}) {
        ASSERT_TRUE(FigurePoint(x, y));
        if (s.onFigure) Mouse(s.type, x, y);
        else Mouse(s.type, 5, 5);
        EXPECT_EQ(w.pressA, s.pressA) << s.type;
        EXPECT_EQ(w.pressB, s.pressB) << s.type;
        EXPECT_FALSE(w.eventMarked) << s.type;
    }
    EXPECT_FALSE(w.served);

    // Past the shop with a record bought, nearer the camera, not yet at the signing area (z 20):
    // the rectangle has moved down.
    ASSERT_TRUE(StreetClickUntil([&] { return w.visitedShop && !w.insideShop && w.position[2] < 40; }));
    EXPECT_FALSE(w.reachedSigning);
    EXPECT_TRUE(w.bought);
    EXPECT_GT(w.clickRect[1], firstTop);
    // A press off the figure serves nothing; one on it serves the customer it carries.
    Mouse(INPUT_LBUTTON_DOWN, 5, 5);
    EXPECT_FALSE(w.served);
    ASSERT_TRUE(FigurePoint(x, y));
    Mouse(INPUT_LBUTTON_DOWN, x, y);
    peer.Expect(63056).U32(0).U32(1);
    ASSERT_TRUE(PeerDone());
    EXPECT_TRUE(w.served);
    EXPECT_TRUE(w.pressA);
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
    const int32_t coins = shop.GetShown()->starCoins;
    EXPECT_TRUE(Agency()->ServeWalker(0));
    peer.Expect(63056).U32(0).U32(2);
    ASSERT_TRUE(PeerDone());
    EXPECT_EQ(shop.GetShown()->starCoins, coins + shop.GetEffectNumber(6, 1));
    EXPECT_FALSE(Agency()->ServeWalker(0));
}

}  // namespace
