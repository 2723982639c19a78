// The demo server's room guests: two players seated once the player's room is up, one moved to a
// watcher place and back, the other leaving at the next link check, and three more dancers on
// seats 3 to 5, all ready, as the room object takes them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AvatarWriter.h"
#include "DemoDress.h"
#include "DemoPlayCast.h"
#include "DemoRoomGuests.h"
#include "DemoRoomNotices.h"
#include "DemoSession.h"
#include "DemoWorld.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "scene/DressTable.h"

namespace {

using plat::CMsg;

std::vector<uint16_t> GuestIds(const std::vector<CMsg>& answers) {
    std::vector<uint16_t> ids;
    for (const CMsg& answer : answers) ids.push_back(answer.GetID());
    return ids;
}

// Trousers and shoes the demo avatar pack has models for (its default bodies, 900001 to 900012):
// a record naming others stands in the room cut off at the waist.
void ExpectWholeDemoBody(const CPlayerInfo& record) {
    for (int slot : {3, 5})
        EXPECT_TRUE(record.wornItems[slot] >= 900001 && record.wornItems[slot] <= 900012)
            << record.name << " slot " << slot << ": " << record.wornItems[slot];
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
    ASSERT_EQ(GuestIds(arrivals), (std::vector<uint16_t>{3004, 3004, 3022, 3022, 3024, 3062, 3032, 4034, 4009, 4009, 3004,
                                                         3004, 3004, 4009, 4009, 4009}));
    EXPECT_EQ(GuestIds(session.Tick()), (std::vector<uint16_t>{4034, 3007, 3039}));
    // The room's notices follow, one a check: prop use, title, VIP badge, mailbox.
    for (uint16_t id : {3046, 3047, 17013, 6001}) EXPECT_EQ(GuestIds(session.Tick()), std::vector<uint16_t>{id});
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
    // She wears no pet items: a part id of 0 would leave the pet without a body.
    for (int32_t part : r.seatPlayers[1]->currentPet->petStatsA) EXPECT_EQ(part, 2147483647);
    EXPECT_EQ(arrivals[4].GetPayload()[0], 2);
    EXPECT_EQ(arrivals[6].GetPayload()[0], 1);
    // Both are ready for the master's start.
    EXPECT_EQ(r.seatPlayers[1]->readyFlag, 1);
    EXPECT_EQ(r.seatPlayers[2]->readyFlag, 1);
    for (uint8_t seat = 3; seat <= 5; ++seat) {
        ASSERT_NE(r.seatPlayers[seat], nullptr) << int(seat);
        EXPECT_EQ(std::string(r.seatPlayers[seat]->name), DemoPlayCastNames()[seat - 3u]);
        EXPECT_EQ(r.seatPlayers[seat]->readyFlag, 1);
        EXPECT_EQ(r.seatPlayers[seat]->team, 0);
    }
    for (uint8_t seat = 1; seat <= 5; ++seat) ExpectWholeDemoBody(*r.seatPlayers[seat]);

    // Leaving first: nobody is left to leave.
    session.Handle(up);
    CMsg leave(3005);
    session.Handle(leave);
    EXPECT_TRUE(session.Tick().empty());
    r.Reset();
}

// The guest who changes (3024) puts on clothes the demo avatar pack has models for: a missing
// model would leave the figure with its face and hands only.
TEST(DemoRoomGuests, TheRedressedGuestWearsClothesTheAvatarPackHas) {
    std::map<int32_t, std::string> dress = DemoDressRowsById();
    std::set<std::string> pack;
    for (const auto& [name, bytes] : AvatarPackFiles()) pack.insert(name);
    CMsg redress = DemoGuestRedress(2);
    uint8_t place = 0, a = 0, b = 0;
    int32_t v[4] = {}, count = 0;
    redress >> place >> a >> b >> v[0] >> v[1] >> v[2] >> v[3] >> count;
    ASSERT_FALSE(redress.IsBad());
    ASSERT_EQ(count, 5);
    for (int32_t i = 0; i < count; ++i) {
        int32_t item = 0;
        redress >> item;
        ASSERT_TRUE(dress.count(item)) << item;
        EXPECT_TRUE(pack.count("Avatar\\" + dress[item])) << item << " " << dress[item];
    }
}

// The guests' head achievements resolve through "HeadEffort.txt" and the dress table to pictures
// of the "PlayerInformationDlg\\" set, so the seat tags show them.
TEST(DemoRoomGuests, TheGuestsHeadAchievementsHaveTheirPictures) {
    std::map<int32_t, std::string> dress = DemoDressRowsById();
    const std::string table = DemoHeadEffortTable();
    for (const auto& [item, picture] : DemoHeadPictures()) {
        SCOPED_TRACE(item);
        EXPECT_NE(table.find(" " + std::to_string(item)), std::string::npos);
        ASSERT_TRUE(dress.count(item));
        EXPECT_EQ(MakeItemRecord(item, dress[item]).viewModel, picture);
    }
}

// A play over (3013): the room comes back as it stands, the player on seat 0 as its master and
// every dancer seated, so the room the client returns to still holds its player. Outside a room
// the request is refused.
TEST(DemoRoomGuests, APlayOverBringsTheRoomBackWithEverySeat) {
    CDemoWorld world{3};
    CDemoAccounts accounts;
    std::string log;
    CDemoSession session(1, world, accounts, "pw", [] { return 5u; }, [&](const std::string& line) { log += line + "\n"; });
    CMsg login(1000);
    login << std::string("eve") << std::string("pw") << uint16_t{10} << uint16_t{225} << uint8_t{0};
    session.Handle(login);
    CMsg channel(1004);
    channel << uint16_t{0} << uint16_t{0};
    session.Handle(channel);
    CMsg early(3013);
    EXPECT_TRUE(session.Handle(early).empty());
    EXPECT_NE(log.find("no room to go back to"), std::string::npos) << log;

    CMsg create(2004);
    create << std::string("我的舞台") << std::string() << uint8_t{0} << uint8_t{0};
    ASSERT_EQ(GuestIds(session.Handle(create)), (std::vector<uint16_t>{2005}));
    CMsg over(3013);
    std::vector<CMsg> answers = session.Handle(over);
    ASSERT_EQ(GuestIds(answers), (std::vector<uint16_t>{3014}));

    std::unique_ptr<CPlayerMgr> players;
    if (!CPlayerMgr::Instance()) players = std::make_unique<CPlayerMgr>();
    std::unique_ptr<CRoomInfo> room;
    if (!CRoomInfo::Instance()) room = std::make_unique<CRoomInfo>();
    CRoomInfo& r = *CRoomInfo::Instance();
    r.Reset();
    r.inRoom = 1;
    r.ResetPlaySeats();
    answers[0].Clear();
    r.OnMessage(answers[0]);
    EXPECT_EQ(r.ownSeat, 0);
    EXPECT_EQ(r.masterSeat, 0);
    EXPECT_EQ(std::string(r.roomName), "我的舞台");
    ASSERT_NE(r.seatPlayers[0], nullptr);
    EXPECT_EQ(std::string(r.seatPlayers[0]->name), "eve");
    for (uint8_t seat = 1; seat <= 5; ++seat) EXPECT_NE(r.seatPlayers[seat], nullptr) << int(seat);
    EXPECT_EQ(r.seatPlayers[6], nullptr);
    for (uint8_t seat = 0; seat <= 5; ++seat)
        if (r.seatPlayers[seat]) ExpectWholeDemoBody(*r.seatPlayers[seat]);
    r.Reset();
}

TEST(DemoRoomNotices, TheNoticesNameThePlayerAndTheGuest) {
    CDemoRoomNotices notices;
    EXPECT_TRUE(notices.Tick().empty());
    notices.OnRoomUp("eve", "星光舞者");
    std::vector<CMsg> all;
    for (int i = 0; i < 6; ++i)
        for (CMsg& msg : notices.Tick()) all.push_back(msg);
    ASSERT_EQ(all.size(), 5u);
    for (CMsg& msg : all) msg.Clear();
    int32_t result = -1;
    std::string name;
    uint8_t first = 0, second = 0;
    all[0] >> result >> name >> first >> second;
    EXPECT_EQ(name, "星光舞者");
    uint32_t item = 0, kind = 0;
    all[1] >> name >> item;
    EXPECT_EQ(name, "eve");
    EXPECT_EQ(item, 100928u);
    uint8_t title = 0, place = 9;
    all[2] >> name >> title;
    EXPECT_EQ(title, 130);
    all[3] >> place >> result >> kind;
    EXPECT_EQ(place, CDemoRoomNotices::GUEST_PLACE);
    EXPECT_EQ(kind, 7u);
    for (CMsg& msg : all) EXPECT_FALSE(msg.IsBad()) << msg.GetID();
}

}  // namespace
