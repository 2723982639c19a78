// The own house against a scripted server, on points a line-by-line reading found: the head
// panel's VIP badge and item effect, the effect's turns, the house menus' place, the silent
// buttons and the hall's fame announcement that the visit ends.
#include "state/house/StateMyHouse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlPopMenu.h"
#include "ChatLayouts.h"
#include "HouseLayouts.h"
#include "RoomSessionTest.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "state/room/RoomSeatTag.h"
#include "system/CameraMgr.h"
#include "system/SceneMgr.h"

namespace {

using OwnRead = CStateMyHouse;

void OwnReadFactory(CStateMgr& states) {
    states.SetStateFactory([](int id) -> IState* {
        if (id == OwnRead::STATE_ID) return CStateMgr::CreateState(id);
        return new RecordingState();
    });
}

// The two house menus as pop menus that the layout puts away from the default place.
std::string OwnReadPopMenus() {
    auto menu = [](const char* name, const char* prefix, int items, int x, int y) {
        std::string buttons;
        for (int i = 0; i < items; ++i)
            buttons += LayoutElement("Button", prefix + std::to_string(i), 0, i * 20, 90, 20,
                                     "bgnormal=\"button.an\" color=\"FFFFFFFF\" labeltext=\"\"");
        return LayoutElement("PopMenu", name, x, y, 90, items * 20, "background=\"menu.an\"", buttons);
    };
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" + menu("Formal_Pop_Menu", "Formal_Pop", 5, 20, 420) +
           menu("Apply_Pop_Menu", "Apply_Pop", 4, 100, 440) + "</Screen>\n";
}

std::vector<std::pair<std::string, std::string>> OwnReadLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts = MyHouseLayouts();
    layouts.emplace_back("StateCommunityHall\\PopMenu.xml", OwnReadPopMenus());
    return layouts;
}

class OwnHouseReadTest : public RoomSessionTest<CStateMyHouse> {
protected:
    OwnHouseReadTest() : RoomSessionTest(OwnReadLayouts(), nullptr, OwnReadFactory) {
        CPlayerInfo me;
        std::strcpy(me.name, "ABCDEFGH");
        me.gender = 1;
        me.level = 30;
        CPlayerMgr::Instance()->AddPlayer(me, true, true);
    }
    ~OwnHouseReadTest() override { ui.States().Release(); }

    // From the community hall into the house, the entry requests answered by nothing.
    void Enter() {
        ASSERT_TRUE(ui.StartState());
        ui.States().RequestState(16);
        ASSERT_TRUE(ui.RunUntilState(16));
        for (uint16_t id : {17008, 6000, 2000, 7017, 13041}) peer.Ignore(id);
        ui.States().RequestState(OwnRead::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return State() && State()->GetSubState() == IState::SUB_RUNNING; }));
        ui.Mgr().CloseMessageBox();
    }
    CRoomSeatTag& Panel() { return *State()->HeadPanel(); }

    CSceneMgr scene;
    CCameraMgr cameras;
};

// The VIP badge the server's 17009 shows is the one that follows the name row: 110 after the
// level label (which stands 4 per name byte after the name), on the name's row.
TEST_F(OwnHouseReadTest, TheVipBadgeFollowsTheNameRow) {
    Enter();
    Send(CMsg(17009) << uint32_t{0} << uint32_t{3});
    CRoomSeatTag& panel = Panel();
    ASSERT_TRUE(panel.Vip()->IsShown());
    EXPECT_EQ(CRoomSeatTag::X(panel.Vip()) - CRoomSeatTag::X(panel.Name()), 32 + 110);
    EXPECT_EQ(CRoomSeatTag::Y(panel.Vip()), CRoomSeatTag::Y(panel.Name()));
}

// The item effect of 14006 covers the whole panel (214 by 111 from (-107, -101)). A VIP notice
// under it is covered again by the next step; each turn ends one step after its length has
// passed, and "off" gives the panel back.
TEST_F(OwnHouseReadTest, TheItemEffectCoversThePanelAndTakesTurnsOneStepLate) {
    Enter();
    CRoomSeatTag& panel = Panel();
    ASSERT_TRUE(panel.Name()->IsShown());
    Send(CMsg(14006) << uint8_t{0} << uint8_t{1} << uint32_t{101314});
    Ctl2D::CCtlLabel* effect = panel.ItemPack();
    ASSERT_TRUE(effect->IsShown());
    EXPECT_EQ(CRoomSeatTag::X(effect), -107);
    EXPECT_EQ(CRoomSeatTag::Y(effect), -101);
    EXPECT_EQ(effect->m_rcDisplay.right - effect->m_rcDisplay.left, 214);
    EXPECT_EQ(effect->m_rcDisplay.bottom - effect->m_rcDisplay.top, 111);
    EXPECT_FALSE(panel.Name()->IsShown());
    Send(CMsg(17009) << uint32_t{0} << uint32_t{3});
    EXPECT_FALSE(panel.Vip()->IsShown());
    struct Turn {
        uint32_t ms;
        int face;
    };
    const Turn turns[] = {{10500, 1}, {20, 2}, {40500, 2}, {20, 1}};
    for (const Turn& t : turns) {
        ui.Frame(t.ms);
        SCOPED_TRACE(t.ms);
        EXPECT_EQ(panel.ItemPackPhase(), t.face);
        EXPECT_EQ(effect->IsShown(), t.face == 1);
        EXPECT_EQ(panel.Name()->IsShown(), t.face == 2);
        EXPECT_EQ(panel.Vip()->IsShown(), t.face == 2);
    }
    Send(CMsg(14006) << uint8_t{0} << uint8_t{0} << uint32_t{101314});
    EXPECT_FALSE(effect->IsShown());
    EXPECT_TRUE(panel.Name()->IsShown());
    EXPECT_TRUE(panel.Vip()->IsShown());
}

// Both house menus open at the pop menu's default place.
TEST_F(OwnHouseReadTest, TheHouseMenusOpenAtTheDefaultPlace) {
    Enter();
    const struct {
        const char* button;
        const char* menu;
    } menus[] = {{"houseangel", "Formal_Pop_Menu"}, {"housewedding", "Apply_Pop_Menu"}};
    for (const auto& m : menus) {
        SCOPED_TRACE(m.button);
        Click(m.button);
        auto* menu = dynamic_cast<Ctl2D::CCtlPopMenu*>(State()->Control(m.menu));
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->IsVisible());
        EXPECT_EQ(menu->m_fX, Ctl2D::CCtlPopMenu::kDefaultX);
        EXPECT_EQ(menu->m_fY, Ctl2D::CCtlPopMenu::kDefaultY);
        ui.Mgr().HidePopMenuLayer();
        ui.Frames(3);
    }
}

// The buttons' sounds as the house sets them: hover sounds on the toolbar and the house
// buttons, click sounds off on all of them but the exit, and off on the side-panel toggles and
// the grow window's close button.
TEST_F(OwnHouseReadTest, TheButtonsSoundAsTheHouseSetsThem) {
    Enter();
    const struct {
        const char* name;
        bool hover, click;
    } buttons[] = {{"houseexit", true, true},    {"housefamily", true, false}, {"houseangel", true, false},
                   {"houserank", true, false},   {"housewedding", true, false}, {"mail", true, false},
                   {"yigui", true, false},       {"daoju", true, false},       {"changpianji", true, false},
                   {"dianshi", true, false},     {"chongwu", true, false},     {"Visit", true, false},
                   {"uihide", false, false},     {"uidisplay", false, false},  {"Btn_GrowClose", false, false}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        auto* button = dynamic_cast<Ctl2D::CCtlButton*>(State()->Control(b.name));
        ASSERT_NE(button, nullptr);
        if (b.hover) {
            EXPECT_EQ(button->m_bHoverSoundOn, 1);
        }
        EXPECT_EQ(button->m_bCommandSoundOn, b.click ? 1 : 0);
    }
}

// The fame announcement that the login arms is not played after a visit to the house.
TEST_F(OwnHouseReadTest, TheVisitEndsTheFameAnnouncement) {
    CPlayerMgr::Instance()->fameAnnounceEnabled = 1;
    Enter();
    EXPECT_EQ(CPlayerMgr::Instance()->fameAnnounceEnabled, 0);
}

}  // namespace
