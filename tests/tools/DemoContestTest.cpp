// The demo server's partner challenge: only when the server was started so does the player lead a
// team whose sign-up announces the challenge; the partner channel it lets the player into, the
// cancel answer, the five stage prizes, and the room entry two link checks after the channel request.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DemoSession.h"
#include "DemoWorld.h"

namespace {

using plat::CMsg;

class DemoContestSession : public ::testing::Test {
protected:
    DemoContestSession() : session(1, world, accounts, "pw", [] { return 5u; }, [](const std::string&) {}) {
        CMsg login(1000);
        login << std::string("eve") << std::string("pw") << uint16_t{10} << uint16_t{225} << uint8_t{0};
        session.Handle(login);
    }
    std::vector<CMsg> Ask(CMsg msg) { return session.Handle(msg); }
    std::vector<uint16_t> Ids(std::vector<CMsg> answers) {
        std::vector<uint16_t> ids;
        for (const CMsg& answer : answers) ids.push_back(answer.GetID());
        return ids;
    }
    int32_t EnterResult(uint16_t server, uint16_t channel) {
        std::vector<CMsg> answers = Ask(CMsg(1004) << server << channel);
        int32_t result = 99;
        if (!answers.empty()) answers.front() >> result;
        return result;
    }
    // The sign-up's result; `announced` is set when the challenge came with it.
    int32_t SignUp(bool& announced) {
        std::vector<CMsg> answers = Ask(CMsg(12018));
        announced = false;
        int32_t result = 99;
        for (CMsg& answer : answers) {
            if (answer.GetID() == 12019) answer >> result;
            if (answer.GetID() == 12024) announced = true;
        }
        return result;
    }

    CDemoWorld world{3};
    CDemoAccounts accounts;
    CDemoSession session;
};

TEST_F(DemoContestSession, WithoutTheFlagThereIsNoChallengeAndNoPartnerChannel) {
    EXPECT_NE(EnterResult(CDemoContest::kPartnerServer, CDemoContest::kPartnerChannel), 0);
    EXPECT_EQ(EnterResult(0, 0), 0);
    bool announced = true;
    EXPECT_EQ(SignUp(announced), -4);  // no partner contest
    EXPECT_FALSE(announced);
    std::vector<CMsg> team = Ask(CMsg(12000));
    ASSERT_EQ(Ids(team), std::vector<uint16_t>{12001});
    int32_t result = 0;
    team.front() >> result;
    EXPECT_EQ(result, -1);  // no team
}

TEST_F(DemoContestSession, TheChallengeLeadsIntoThePartnerChannelAndARoom) {
    session.EnablePartnerChallenge(true);
    ASSERT_EQ(EnterResult(0, 0), 0);
    // The hall's opening requests bring no challenge: the team signs up first.
    for (const CMsg& answer : Ask(CMsg(2117))) EXPECT_NE(answer.GetID(), 12024);
    std::vector<CMsg> team = Ask(CMsg(12000));
    ASSERT_EQ(Ids(team), std::vector<uint16_t>{12001});
    int32_t teamResult = -1;
    std::string member;
    team.front() >> teamResult >> member;
    EXPECT_EQ(teamResult, 0);
    EXPECT_EQ(member, CDemoContest::MemberName());
    std::vector<CMsg> signUp = Ask(CMsg(12018));
    ASSERT_EQ(Ids(signUp), (std::vector<uint16_t>{12019, 12024}));
    int32_t signed_ = -1;
    signUp[0] >> signed_;
    EXPECT_EQ(signed_, 0);
    uint16_t server = 0, channel = 0;
    signUp[1] >> server >> channel;
    EXPECT_EQ(server, CDemoContest::kPartnerServer);
    // The challenge comes once; a second sign-up is only answered.
    bool again = true;
    EXPECT_EQ(SignUp(again), 0);
    EXPECT_FALSE(again);
    ASSERT_EQ(EnterResult(server, channel), 0);
    // The stages' prizes, five of them.
    std::vector<CMsg> prizes = Ask(CMsg(4058));
    ASSERT_EQ(Ids(prizes), std::vector<uint16_t>{4059});
    for (int stage = 0; stage < 5; ++stage) {
        int32_t result = -1;
        std::string text;
        prizes.front() >> result >> text;
        EXPECT_EQ(result, 0);
        EXPECT_EQ(text, CDemoContest::StagePrize(stage));
    }
    // A cancelled sign-up brings no room; a kept one brings it at the second link check.
    EXPECT_TRUE(Ask(CMsg(12025)).empty());
    EXPECT_EQ(Ids(Ask(CMsg(12020))), std::vector<uint16_t>{12021});
    for (int tick = 0; tick < 3; ++tick)
        for (uint16_t id : Ids(session.Tick())) EXPECT_NE(id, 3003);
    Ask(CMsg(12025));
    for (uint16_t id : Ids(session.Tick())) EXPECT_NE(id, 3003);
    std::vector<uint16_t> second = Ids(session.Tick());
    EXPECT_NE(std::find(second.begin(), second.end(), 3003), second.end());
}

}  // namespace
