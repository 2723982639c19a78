// The demo server's contest room: the move from the hall to the contest channel, the room entry
// with its generated contestants two link checks later, the deadline, the start two link checks
// after the room's loading report, and the leave answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DemoSession.h"
#include "DemoWorld.h"
#include "data/RoomStartData.h"

namespace {

using plat::CMsg;

class DemoMatchRoomSession : public ::testing::Test {
protected:
    DemoMatchRoomSession() : session(1, world, accounts, "pw", [] { return 7000u; }, [](const std::string&) {}) {
        CMsg login(1000);
        login << std::string("eve") << std::string("pw") << uint16_t{10} << uint16_t{225} << uint8_t{0};
        session.Handle(login);
        session.EnableContestRoom(true);
    }
    std::vector<CMsg> Ask(CMsg msg) { return session.Handle(msg); }
    // The messages of `ticks` link checks with the given id.
    std::vector<CMsg> TicksFor(int ticks, uint16_t id) {
        std::vector<CMsg> found;
        for (int i = 0; i < ticks; ++i)
            for (CMsg& msg : session.Tick())
                if (msg.GetID() == id) found.push_back(msg);
        return found;
    }

    CDemoWorld world{3};
    CDemoAccounts accounts;
    CDemoSession session;
};

TEST_F(DemoMatchRoomSession, TheHallLeadsIntoAContestRoomWhoseMatchTheServerStarts) {
    ASSERT_FALSE(Ask(CMsg(1004) << uint16_t{0} << uint16_t{0}).empty());
    CMsg move;
    for (const CMsg& answer : Ask(CMsg(2117)))
        if (answer.GetID() == 12024) move = answer;
    ASSERT_EQ(move.GetID(), 12024);
    uint16_t server = 0, channel = 0;
    move >> server >> channel;
    EXPECT_EQ(server, CDemoMatchRoom::kContestServer);
    std::vector<CMsg> entered = Ask(CMsg(1004) << server << channel);
    ASSERT_EQ(entered.size(), 1u);
    int32_t result = 99;
    entered[0] >> result;
    EXPECT_EQ(result, 0);
    // The room entry comes with the second link check, once.
    EXPECT_TRUE(TicksFor(1, 3003).empty());
    std::vector<CMsg> joined = TicksFor(3, 3003);
    ASSERT_EQ(joined.size(), 1u);
    joined[0] >> result;
    EXPECT_EQ(result, 0);
    // The deadline on the server clock.
    std::vector<CMsg> info = Ask(CMsg(2500));
    ASSERT_EQ(info.size(), 1u);
    uint32_t deadline = 0;
    info[0] >> deadline;
    EXPECT_EQ(deadline, 7000u + CDemoMatchRoom::kDeadlineMs);
    // No guests walk in: the contestants came with the entry.
    EXPECT_TRUE(Ask(CMsg(2048)).empty());
    EXPECT_TRUE(Ask(CMsg(4039)).empty());
    // Before the start the room's players come and go, one step a link check; the start follows
    // two link checks after the last step.
    const std::vector<uint16_t> watched = {3004, 3007, 3022, 3024, 4005, 4034};
    std::vector<std::vector<uint16_t>> steps;
    std::vector<CMsg> start;
    for (int i = 0; i < 10 && start.empty(); ++i) {
        std::vector<uint16_t> ids;
        for (CMsg& msg : session.Tick()) {
            if (msg.GetID() == 4011) start.push_back(msg);
            if (std::find(watched.begin(), watched.end(), msg.GetID()) != watched.end()) ids.push_back(msg.GetID());
        }
        steps.push_back(ids);
    }
    const std::vector<std::vector<uint16_t>> expected = {
        {3004}, {4005, 3024, 4034}, {4034, 3022}, {4005}, {3007}, {}, {}};
    EXPECT_EQ(steps, expected);
    ASSERT_EQ(start.size(), 1u);
    start[0] >> result;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(start[0].GetRemaining(), 2 * RoomStartData::NOTE_RECORD_BYTES);
    // The player's team change is told back for the own seat; a friend request is answered.
    std::vector<CMsg> team = Ask(CMsg(4004) << uint32_t{2});
    ASSERT_EQ(team.size(), 1u);
    uint8_t seat = 9, value = 9;
    team[0] >> seat >> value;
    EXPECT_EQ(team[0].GetID(), 4005);
    EXPECT_EQ(seat, 0);
    EXPECT_EQ(value, 2);
    std::vector<CMsg> befriended = Ask(CMsg(2033) << CDemoMatchRoomEvents::LateName());
    ASSERT_EQ(befriended.size(), 1u);
    EXPECT_EQ(befriended[0].GetID(), 2034);
    std::vector<CMsg> left = Ask(CMsg(3005));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].GetID(), 3006);
}

TEST_F(DemoMatchRoomSession, WithoutTheFlagTheContestChannelIsClosed) {
    session.EnableContestRoom(false);
    std::vector<CMsg> entered = Ask(CMsg(1004) << CDemoMatchRoom::kContestServer << CDemoMatchRoom::kContestChannel);
    ASSERT_EQ(entered.size(), 1u);
    int32_t result = 0;
    entered[0] >> result;
    EXPECT_NE(result, 0);
}

}  // namespace
