// The room's invitation, wings and help buttons open their dialogs (the real ones, not a log
// line that they are missing); an open dialog keeps the hand off the room's buttons until it closes.
#include <gtest/gtest.h>

#include <string>

#include "GameFolder.h"
#include "RoomInviteLayouts.h"
#include "RoomLayouts.h"
#include "RoomSessionTest.h"
#include "dialog/invite/InviteDlg.h"
#include "dialog/room/ChibangDlg.h"
#include "dialog/room/MoveUpHelpDlg.h"
#include "system/RuntimeLog.h"

namespace {

std::vector<std::pair<std::string, std::string>> RoomInviteButtonLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts = {RoomScreenLayout(), RoomPopMenuLayout()};
    for (const auto& layout : RoomInviteLayouts()) layouts.push_back(layout);
    return layouts;
}

class RoomInviteButtonsTest : public RoomSessionTest<CStateRoom> {
protected:
    RoomInviteButtonsTest() : RoomSessionTest(RoomInviteButtonLayouts()) {
        SeatOwnPlayerAlone(Room(), *CPlayerMgr::Instance(), "舞者");
        Room().SetKeyMode(3);  // the move-up keys have a help page: the room shows its button
    }
    bool Created(CStateRoom::Dialog slot) {
        // Done opening: a dialog still opening takes no key.
        return RunUntil([&] { return State()->GetDialog(slot) && State()->GetDialog(slot)->IsOpened(); });
    }
};

TEST_F(RoomInviteButtonsTest, TheButtonsOpenTheRealDialogs) {
    GameFolder folder;
    {
        CRuntimeLog log;
        EnterRoom({});
        // The room's own requests meanwhile are not this test's concern.
        for (uint16_t id : {2000, 2086, 2139, 2167, 2169, 6000, 7000, 7017, 11010, 11014, 61002, 63201, 63300})
            peer.Ignore(id);
        struct Case {
            const char* button;
            CStateRoom::Dialog slot;
            uint16_t request;  // what the dialog asks for as it opens, 0 none
            bool (*made)(CDlgBase*);
            // Its close button; null: Escape (the room's back order closes it; the wings are not
            // in that order, Escape would leave the room).
            const char* close;
        };
        const Case cases[] = {
            {"invite", CStateRoom::DLG_INVITE, CHallPlayerList::MSG_USER_LIST_REQ,
             [](CDlgBase* d) { return dynamic_cast<CInviteDlg*>(d) != nullptr; }, nullptr},
            {"WingButton", CStateRoom::DLG_CHIBANG, CChibangDlg::MSG_WING_INFO_REQ,
             [](CDlgBase* d) { return dynamic_cast<CChibangDlg*>(d) != nullptr; }, "xButton"},
            {"ButtonMoveUpHelp", CStateRoom::DLG_MOVE_UP_HELP, 0,
             [](CDlgBase* d) { return dynamic_cast<CMoveUpHelpDlg*>(d) != nullptr; }, nullptr},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.button);
            if (c.request) {
                peer.Expect(c.request);
            }
            Click(c.button);
            ASSERT_TRUE(Created(c.slot));
            EXPECT_TRUE(c.made(State()->GetDialog(c.slot)));
            if (c.request) {
                ASSERT_TRUE(peer.WaitDone());
            }
            // The open dialog keeps the player's hand off the room's buttons until it closes.
            EXPECT_FALSE(ui.CanClick(c.button));
            if (c.close) {
                ASSERT_TRUE(ui.Click(c.close));
            } else {
                ASSERT_TRUE(ui.PressKey("Escape"));
            }
            ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(c.slot) == nullptr; }));
            ASSERT_TRUE(RunUntil([&] { return ui.CanClick(c.button); }));
        }
    }
    EXPECT_EQ(folder.ReadFile("DefaultLog.xml").find("is not part of this program"), std::string::npos);
}

}  // namespace
