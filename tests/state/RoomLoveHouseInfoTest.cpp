// The waiting room's love-house button: the information dialog of the room master's love house
// opens in the room's slot through the room's own maker, again once closed, and asks the
// server for that house.
#include <gtest/gtest.h>

#include <cstring>

#include "RoomLayouts.h"
#include "RoomSessionTest.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/cohabit/CohabitHouseInfoDlg.h"
#include "state/room/StateRoom.h"

namespace {

class RoomLoveHouseInfoTest : public RoomSessionTest<CStateRoom> {
protected:
    RoomLoveHouseInfoTest() : RoomSessionTest({RoomScreenLayout(), RoomPopMenuLayout()}) {
        CPlayerMgr* mgr = CPlayerMgr::Instance();
        CPlayerInfo record;
        std::strcpy(record.name, "舞者乙");
        mgr->AddPlayer(record, true, true);
        AddGuest("屋主", 1);
        CRoomInfo& r = Room();
        r.Reset();
        r.inRoom = 1;
        r.channelGroup = 1;
        r.roomNumber = 4;
        r.ownSeat = 0;
        r.masterSeat = 1;
        r.seatStates[0] = r.seatStates[1] = 1;
        r.seatPlayers[0] = OwnRecord();
        r.seatPlayers[1] = mgr->FindPlayer("屋主");
        for (CPlayerInfo* p : {r.seatPlayers[0], r.seatPlayers[1]}) p->roomNumber = r.roomNumber;
        r.memberRoom = 1;  // a love-house room: the button shows
    }
};

TEST_F(RoomLoveHouseInfoTest, TheLoveHouseButtonShowsTheRoomMastersHouse) {
    EnterRoom();
    peer.Expect(CCohabitHouseInfoDlg::MSG_HOUSE_INFO_REQ).Text("屋主");
    Click("CohabitInfos");
    auto* first = dynamic_cast<CCohabitHouseInfoDlg*>(State()->GetDialog(CStateRoom::DLG_COHABIT_INFO));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->PlayerName(), "屋主");
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    // The dialog holds the room's screen until it is closed; then the button opens a new one.
    EXPECT_FALSE(ui.CanClick("CohabitInfos"));
    auto close = [&] {
        ASSERT_TRUE(ui.Click("Close"));
        ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(CStateRoom::DLG_COHABIT_INFO) == nullptr; }));
    };
    close();
    peer.Expect(CCohabitHouseInfoDlg::MSG_HOUSE_INFO_REQ).Text("屋主");
    Click("CohabitInfos");
    EXPECT_NE(dynamic_cast<CCohabitHouseInfoDlg*>(State()->GetDialog(CStateRoom::DLG_COHABIT_INFO)), nullptr);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    close();
    // Without a master's record nothing opens.
    Room().seatPlayers[1] = nullptr;
    Click("CohabitInfos");
    EXPECT_EQ(State()->GetDialog(CStateRoom::DLG_COHABIT_INFO), nullptr);
}

}  // namespace
