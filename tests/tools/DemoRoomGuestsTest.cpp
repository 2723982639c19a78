// The demo server's room guests: two players seated once the player's room is up, one moved to a
// watcher place and back, the other leaving at the next link check, as the room object takes them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DemoRoomGuests.h"
#include "DemoSession.h"
#include "DemoWorld.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"

namespace {

using plat::CMsg;

std::vector<uint16_t> GuestIds(const std::vector<CMsg>& answers) {
    std::vector<uint16_t> ids;
    for (const CMsg& answer : answers) ids.push_back(answer.GetID());
    return ids;
}

TEST(DemoRoomGuests, TwoGuestsSitMoveAndOneLeavesAtTheNextCheck) {
    CDemoWorld world{3};
    CDemoAccounts accounts;
    CDemoSession session(1, world, accounts, "pw", [] { return 5u; }, [](const std::string&) {});
    CMsg login(1000);
    login << std::string("eve") << std::string("pw") << uint16_t{10} << uint16_t{225} << uint8_t{0};
    session.Handle(login);
    CMsg channel(1004);
    channel << uint16_t{0} << uint16_t{0};
    session.Handle(channel);

    CMsg up(2048);
    std::vector<CMsg> arrivals = session.Handle(up);
    ASSERT_EQ(GuestIds(arrivals), (std::vector<uint16_t>{3004, 3004, 3022, 3022, 3024, 3032, 3062, 4009, 4009}));
    EXPECT_EQ(GuestIds(session.Tick()), (std::vector<uint16_t>{3007}));
    EXPECT_TRUE(session.Tick().empty());

    // The room object seats them as the client would.
    std::unique_ptr<CPlayerMgr> players;
    if (!CPlayerMgr::Instance()) players = std::make_unique<CPlayerMgr>();
    std::unique_ptr<CRoomInfo> room;
    if (!CRoomInfo::Instance()) room = std::make_unique<CRoomInfo>();
    CRoomInfo& r = *CRoomInfo::Instance();
    r.Reset();
    r.inRoom = 1;
    r.roomNumber = 1;
    for (CMsg& msg : arrivals) {
        msg.Clear();
        r.OnMessage(msg);
    }
    ASSERT_NE(r.seatPlayers[1], nullptr);
    ASSERT_NE(r.seatPlayers[2], nullptr);
    EXPECT_EQ(r.seatPlayers[6], nullptr);
    EXPECT_STREQ(r.seatPlayers[1]->name, "星光舞者");
    EXPECT_EQ(r.seatPlayers[1]->level, 193);
    EXPECT_EQ(r.seatPlayers[1]->famePoints, 3000);
    EXPECT_EQ(r.seatPlayers[1]->kindIds[1], 1002);
    EXPECT_STREQ(r.seatPlayers[2]->name, "小旋风");
    EXPECT_EQ(r.seatPlayers[2]->kindIds[2], 1003);
    EXPECT_EQ(r.seatPlayers[2]->kindIds[0], -1);
    // The first guest's pet is out (her baby comes through the room screen); the second wears wings.
    ASSERT_NE(r.seatPlayers[1]->currentPet, nullptr);
    EXPECT_EQ(r.seatPlayers[1]->currentPet->petValueA, 1000001);
    EXPECT_EQ(r.seatPlayers[1]->currentPet->petState, 1);
    EXPECT_EQ(arrivals[4].GetPayload()[0], 2);
    EXPECT_EQ(arrivals[6].GetPayload()[0], 1);
    // Both are ready for the master's start.
    EXPECT_EQ(r.seatPlayers[1]->readyFlag, 1);
    EXPECT_EQ(r.seatPlayers[2]->readyFlag, 1);

    // Leaving first: nobody is left to leave.
    session.Handle(up);
    CMsg leave(3005);
    session.Handle(leave);
    EXPECT_TRUE(session.Tick().empty());
    r.Reset();
}

}  // namespace
