// The demo server's partner challenge: announced in the hall, with the player's partner team, only
// when the server was started so; the partner channel it lets the player into, the cancel answer,
// the five stage prizes, and the room entry two link checks after the channel request.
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
    bool Announces() {
        for (const CMsg& answer : Ask(CMsg(2117)))
            if (answer.GetID() == 12024) return true;
        return false;
    }
    // The team information's result; `member` gets the member's name on success.
    int32_t TeamInfo(std::string& member) {
        std::vector<CMsg> answers = Ask(CMsg(12000));
        int32_t result = 99;
        if (Ids(answers) != std::vector<uint16_t>{12001}) return result;
        answers.front() >> result;
        if (result == 0) answers.front() >> member;
        return result;
    }

    CDemoWorld world{3};
    CDemoAccounts accounts;
    CDemoSession session;
};

TEST_F(DemoContestSession, WithoutTheFlagThereIsNoChallengeAndNoPartnerChannel) {
    EXPECT_NE(EnterResult(CDemoContest::kPartnerServer, CDemoContest::kPartnerChannel), 0);
    EXPECT_EQ(EnterResult(0, 0), 0);
    EXPECT_FALSE(Announces());
    std::string member;
    EXPECT_EQ(TeamInfo(member), -1);  // no team
}

TEST_F(DemoContestSession, TheChallengeLeadsIntoThePartnerChannelAndARoom) {
    session.EnablePartnerChallenge(true);
    ASSERT_EQ(EnterResult(0, 0), 0);
    std::vector<CMsg> hall = Ask(CMsg(2117));
    CMsg challenge;
    for (const CMsg& answer : hall)
        if (answer.GetID() == 12024) challenge = answer;
    ASSERT_EQ(challenge.GetID(), 12024);
    uint16_t server = 0, channel = 0;
    challenge >> server >> channel;
    EXPECT_EQ(server, CDemoContest::kPartnerServer);
    // Once only.
    EXPECT_FALSE(Announces());
    ASSERT_EQ(EnterResult(server, channel), 0);
    // The team dialog of the contest lobby asks for the team: the member's record comes.
    std::string member;
    EXPECT_EQ(TeamInfo(member), 0);
    EXPECT_EQ(member, CDemoContest::MemberName());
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
