// The ways into the star agency besides the hall: the waiting room's carnival entry leaves the room
// through the server's leave answer and asks for state 27 instead of the hall.
#include <gtest/gtest.h>

#include "RoomLayouts.h"
#include "RoomSessionTest.h"
#include "dialog/global/CarnieDlg.h"

namespace {

class AgencyEntriesTest : public RoomSessionTest<CStateRoom> {
protected:
    AgencyEntriesTest() : RoomSessionTest({RoomScreenLayout(), RoomPopMenuLayout()}) {
        SeatOwnPlayerAlone(Room(), *CPlayerMgr::Instance(), "舞者");
    }
};

// The carnival's agency entry and the room's own leave button both ask to leave; the leave answer
// then takes the room to the agency or to the hall.
TEST_F(AgencyEntriesTest, TheRoomsCarnivalLeavesTheRoomForTheAgency) {
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    peer.Expect(CStateRoom::MSG_LEAVE_ROOM_REQ);
    ASSERT_TRUE(ui.Click("roomangel"));
    ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(CStateRoom::DLG_CARNIE) != nullptr; }));
    ASSERT_TRUE(ui.Click("DodozStarCheck"));
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    if (auto* carnie = dynamic_cast<CCarnieDlg*>(State()->GetDialog(CStateRoom::DLG_CARNIE))) {
        EXPECT_FALSE(carnie->WantsStarAgency());
    }
    Send(CMsg(CStateRoom::MSG_LEAVE_ROOM_ACK) << int32_t{0},
         [&] { return ui.States().GetCurStateId() == CStateRoom::STAR_AGENCY_STATE; });
}

// A ready guest is refused with the reason and stays in the room with the panel open.
TEST_F(AgencyEntriesTest, AReadyGuestIsToldWhyTheCarnivalKeepsHimInTheRoom) {
    CRoomInfo* room = CRoomInfo::Instance();
    ASSERT_NE(room, nullptr);
    room->masterSeat = 1;
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    CPlayerInfo* own = CPlayerMgr::Instance()->GetOwnPlayer();
    ASSERT_NE(own, nullptr);
    own->readyFlag = 1;
    ASSERT_TRUE(ui.Click("roomangel"));
    ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(CStateRoom::DLG_CARNIE) != nullptr; }));
    ASSERT_TRUE(ui.Click("DodozStarCheck"));
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
    EXPECT_EQ(ui.TakeBoxText(), "准备状态下无法进入经纪公司，请先取消准备！");
    // The panel stays; once unready, its entry leaves the room.
    own->readyFlag = 0;
    peer.Expect(CStateRoom::MSG_LEAVE_ROOM_REQ);
    ASSERT_TRUE(ui.Click("DodozStarCheck"));
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
}

TEST_F(AgencyEntriesTest, TheRoomsLeaveButtonLeavesForTheHall) {
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    peer.Expect(CStateRoom::MSG_LEAVE_ROOM_REQ);
    ASSERT_TRUE(ui.Click("leaveroom"));
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    Send(CMsg(CStateRoom::MSG_LEAVE_ROOM_ACK) << int32_t{0},
         [&] { return ui.States().GetCurStateId() == CStateRoom::HALL_STATE; });
}

}  // namespace
