// The waiting room's love-house button, offered in a member room: the information dialog of the
// room master's love house opens in the room's slot through the room's own maker and asks the
// server for that house.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "CohabitDialogLayouts.h"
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
    static std::vector<std::pair<std::string, std::string>> Layouts() {
        std::vector<std::pair<std::string, std::string>> layouts{RoomScreenLayout(), RoomPopMenuLayout()};
        for (auto& file : CohabitDialogLayouts()) layouts.push_back(std::move(file));
        return layouts;
    }
    // The player closes the information, which holds the room's screen, with its button.
    void CloseInfo() {
        auto* info = State()->GetDialog(CStateRoom::DLG_COHABIT_INFO);
        ASSERT_NE(info, nullptr);
        ASSERT_TRUE(RunUntil([&] { return info->IsOpened(); }));
        ASSERT_TRUE(ui.Click("Close"));
        ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(CStateRoom::DLG_COHABIT_INFO) == nullptr; }));
    }
    RoomLoveHouseInfoTest() : RoomSessionTest(Layouts()) {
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
        r.memberRoom = 1;  // the button is offered in a member room only
        r.seatStates[0] = r.seatStates[1] = 1;
        r.seatPlayers[0] = OwnRecord();
        r.seatPlayers[1] = mgr->FindPlayer("屋主");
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
    CloseInfo();
    // Pressed again: a new dialog.
    peer.Expect(CCohabitHouseInfoDlg::MSG_HOUSE_INFO_REQ).Text("屋主");
    Click("CohabitInfos");
    EXPECT_NE(dynamic_cast<CCohabitHouseInfoDlg*>(State()->GetDialog(CStateRoom::DLG_COHABIT_INFO)), nullptr);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    CloseInfo();
    // Without a master's record nothing opens.
    Room().seatPlayers[1] = nullptr;
    Click("CohabitInfos");
    EXPECT_EQ(State()->GetDialog(CStateRoom::DLG_COHABIT_INFO), nullptr);
}

}  // namespace
