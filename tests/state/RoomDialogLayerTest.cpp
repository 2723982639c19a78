// The waiting room's dialogs share one dialog layer: each dialog the server opens (the boss
// notice, the rainbow tasks, the alchemy) over each kind of open dialog closes that one first,
// and the pet reward waits for it; nothing is set aside and the sanitizers see no freed control
// touched while both run their frames.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DialogLayouts.h"
#include "DlgBase.h"
#include "DlgResult.h"
#include "RoomInviteLayouts.h"
#include "RoomLayouts.h"
#include "RoomSessionTest.h"
#include "VogUIMgr.h"
#include "system/UserSettings.h"
#include "dialog/bag/ItemDlg.h"
#include "dialog/global/OptionDlg.h"
#include "state/social/SocialReplies.h"

namespace {

class RoomDialogLayerTest : public RoomSessionTest<CStateRoom> {
protected:
    RoomDialogLayerTest() : RoomSessionTest(LayerLayouts()) {
        SeatOwnPlayerAlone(Room(), *CPlayerMgr::Instance(), "舞者");
    }
    static Layouts LayerLayouts() {
        Layouts layouts = {RoomScreenLayout(), RoomPopMenuLayout()};
        for (const auto& layout : RoomInviteLayouts()) layouts.push_back(layout);  // the wings dialog
        return layouts;
    }
    bool Created(CStateRoom::Dialog slot) {
        return RunUntil([&] { return State()->GetDialog(slot) && State()->GetDialog(slot)->IsCreated(); });
    }

    CDlgResult result;  // where the carnival panel leaves its choice
};

// What the dialogs ask for as they open and the room's regular requests: not this test's concern.
constexpr uint16_t kRoomLayerIgnored[] = {2000, 2086, 2139, 2169, 6000, 7000, 7017, 7031, 11010, 11014, 61002, 63201, 63300};

TEST_F(RoomDialogLayerTest, AServerOpenedDialogClosesTheOpenOneOrWaitsForIt) {
    EnterRoom({});
    for (uint16_t id : kRoomLayerIgnored) peer.Ignore(id);
    // Each opened with the room's button (the treasure house through the carnival panel's entry);
    // closed with Escape when the room's back order holds it (the room's pop-up menu screen keeps
    // Escape from the dialog rule), else with its own close button: Escape would leave the room.
    struct OpenKind {
        const char* what;
        CStateRoom::Dialog slot;
        std::vector<const char*> clicks;  // empty: the activity panel's request opens it
        const char* close;                // null: Escape
    };
    const OpenKind kinds[] = {{"mail", CStateRoom::DLG_MAIL, {"NotesButton"}, nullptr},
                              {"item bag", CStateRoom::DLG_ITEM, {"tools"}, nullptr},
                              {"options", CStateRoom::DLG_OPTION, {"setting"}, nullptr},
                              {"pet", CStateRoom::DLG_PET_INFO, {"RoomPet"}, nullptr},
                              {"treasure house", CStateRoom::DLG_TREASURE_HOUSE, {"roomangel", "RefineCheck"}, nullptr},
                              {"events", CStateRoom::DLG_EVENT_INQUIRES, {}, "Close"},
                              {"carnival", CStateRoom::DLG_CARNIE, {"roomangel"}, "carnieClose"},
                              {"wings", CStateRoom::DLG_CHIBANG, {"WingButton"}, "xButton"}};
    struct ServerOpened {
        const char* what;
        std::function<CMsg()> message;
        CStateRoom::Dialog slot;
        bool waits;
    };
    const ServerOpened opened[] = {
        {"boss notice", [] { return CMsg(2168) << int32_t{1} << int32_t{2} << int32_t{4000}; }, CStateRoom::DLG_THE_BOSS,
         false},
        {"rainbow tasks",
         [] {
             return CMsg(63301) << int32_t{0} << uint8_t{1} << uint8_t{2} << uint8_t{3} << uint8_t{0} << uint32_t{5}
                                << uint32_t{6} << uint32_t{7};
         },
         CStateRoom::DLG_RAINBOW, false},
        {"alchemy", [] { return CMsg(19005); }, CStateRoom::DLG_REFINE, false},
        {"pet reward",
         [] { return CMsg(11013) << int32_t{0} << int32_t{1} << int32_t{1} << uint32_t{101127} << int32_t{0}; },
         CStateRoom::DLG_RISK_RESULT, true},
    };
    for (const ServerOpened& s : opened) {
        for (const OpenKind& k : kinds) {
            SCOPED_TRACE(std::string(s.what) + " over " + k.what);
            for (const char* button : k.clicks) {
                ASSERT_TRUE(ui.Click(button));
            }
            if (k.clicks.empty()) {
                ASSERT_TRUE(State()->OpenRoomDialog(k.slot));
            }
            ASSERT_TRUE(Created(k.slot));
            CDlgBase* open = State()->GetDialog(k.slot);
            EXPECT_EQ(ui.Mgr().GetLayerOwner(CVogUIMgr::kLayerDialog), open);
            peer.Send(s.message());
            if (s.waits) {
                ASSERT_TRUE(RunUntil([&] { return State()->GetSocial() && State()->GetSocial()->pets.IsHaulPending(); }));
                ui.Frames(5);
                EXPECT_EQ(State()->GetDialog(k.slot), open);
                EXPECT_EQ(State()->GetDialog(s.slot), nullptr);
                ASSERT_TRUE(k.close ? ui.Click(k.close) : ui.PressKey("Escape"));
                ui.Frames(2);
            }
            ASSERT_TRUE(Created(s.slot));
            EXPECT_EQ(State()->GetDialog(k.slot), nullptr);
            EXPECT_EQ(ui.Mgr().GetLayerOwner(CVogUIMgr::kLayerDialog), State()->GetDialog(s.slot));
            EXPECT_EQ(ui.Mgr().SetAsideScreens(), 0u);
            ui.Frames(5);  // the new dialog runs its frames over the layer it holds
            State()->CloseDialog(s.slot);
            EXPECT_FALSE(ui.Mgr().LayerHoldsScreen(CVogUIMgr::kLayerDialog));
        }
    }
}


// A use from the bag locks the dialog layer until its answer. A boss notice that closes the bag
// before the answer comes takes the lock along: the notice over the layer takes the player's click.
class RoomBagLayerTest : public RoomSessionTest<CStateRoom> {
protected:
    RoomBagLayerTest() : RoomSessionTest(BagLayouts()) { SeatOwnPlayerAlone(Room(), *CPlayerMgr::Instance(), "舞者"); }
    static Layouts BagLayouts() {
        Layouts layouts = {RoomScreenLayout(), RoomPopMenuLayout()};
        for (const auto& layout : GlobalDialogLayouts()) layouts.push_back(layout);
        return layouts;
    }
    bool LayerLocked() { return ui.Mgr().GetLayerWindow(CVogUIMgr::kLayerDialog)->IsDisabled(); }
};

// A display switch saved in the options is the room's to hear: the seat portraits give their
// surfaces back and take them again before they are drawn next (within the same frame).
TEST_F(RoomDialogLayerTest, ADisplaySwitchSavedInTheOptionsRetakesThePortraitSurfaces) {
    EnterRoom({});
    for (uint16_t id : kRoomLayerIgnored) peer.Ignore(id);
    peer.Ignore(2039);  // the settings upload
    ASSERT_TRUE(ui.Click("setting"));
    ASSERT_TRUE(Created(CStateRoom::DLG_OPTION));
    auto* options = dynamic_cast<COptionDlg*>(State()->GetDialog(CStateRoom::DLG_OPTION));
    ASSERT_NE(options, nullptr);
    ui.Frames(2);
    ASSERT_FALSE(State()->IsPortraitReacquirePending());
    const int held = State()->HeldPortraitSurfaces();
    const bool full = CUserSettings::Instance()->m_bFullScreen != 0;
    ASSERT_TRUE(ui.Click("OptionGameCheck"));  // the page with the display boxes
    ASSERT_TRUE(ui.Click(full ? "window" : "fullscreen"));
    ASSERT_TRUE(ui.Click("save"));
    // The report is taken within the frame and the surfaces given back are fetched again there.
    EXPECT_FALSE(options->TakeDisplayChanged()) << "the room took the report";
    EXPECT_FALSE(State()->IsPortraitReacquirePending());
    EXPECT_EQ(State()->HeldPortraitSurfaces(), held);
}

TEST_F(RoomBagLayerTest, ABagClosedBeforeItsUseAnswerLeavesTheLayerFree) {
    EnterRoom({});
    for (uint16_t id : kRoomLayerIgnored) peer.Ignore(id);
    ASSERT_TRUE(ui.Click("tools"));
    ASSERT_TRUE(RunUntil([&] {
        CDlgBase* bag = State()->GetDialog(CStateRoom::DLG_ITEM);
        return bag && bag->IsCreated() && !bag->IsOpening();
    }));
    CMsg list(CItemDlg::MSG_ITEM_BAG_NTF);
    list << uint32_t{0} << uint8_t{0} << uint32_t{1} << uint16_t{3} << uint32_t{100100} << uint16_t{1} << uint8_t{0}
         << std::string("永久") << uint8_t{0} << std::string("道具") << uint16_t{1} << uint8_t{0};
    Send(list);
    peer.Expect(CItemDlg::MSG_ITEM_ACTION_REQ).U32(100100);
    ASSERT_TRUE(ui.DoubleClick("CabinetButton1"));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_TRUE(LayerLocked());

    peer.Send(CMsg(2168) << int32_t{1} << int32_t{2} << int32_t{4000});
    ASSERT_TRUE(RunUntil([&] {
        CDlgBase* boss = State()->GetDialog(CStateRoom::DLG_THE_BOSS);
        return boss && boss->IsCreated() && !boss->IsOpening();
    }));
    EXPECT_EQ(State()->GetDialog(CStateRoom::DLG_ITEM), nullptr);
    EXPECT_FALSE(LayerLocked());
    ASSERT_TRUE(ui.CanClick("TheBossDlg_Btn_OK"));
    ASSERT_TRUE(ui.Click("TheBossDlg_Btn_OK"));
    EXPECT_TRUE(RunUntil([&] { return State()->GetDialog(CStateRoom::DLG_THE_BOSS) == nullptr; }));
}

}  // namespace
