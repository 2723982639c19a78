// The partner-team service's answers, each fed as the server writes it, without a UI or a link.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PartnerFixture.h"
#include "data/PartnerMgr.h"

using plat::CMsg;

namespace {

// Every test gets its own initialized service with a fake own player behind it. Tests put state in
// through Feed or straight into the team record, then read it back through the getters. The
// destructor calls Release, so the service must accept a second Release when a test has already
// made one.
class PartnerMgrTest : public ::testing::Test {
protected:
    PartnerMgrTest() {
        mgr.Initialize();
        mgr.SetOwnPlayer(&own);
    }
    ~PartnerMgrTest() override { mgr.Release(); }

    // The message is taken by value, so temporaries and shared constants can both be fed, and
    // Clear and OnMessage work on the copy.
    void Feed(CMsg msg) {
        msg.Clear();
        mgr.OnMessage(msg);
    }
    // Writes into the live team record and so skips the message handling. The names are copied
    // with strcpy, without a length check, so they must fit the record's fields. The exchange
    // counters, the partner record and the invitation stay as they were.
    void SetTeam(int32_t id, const char* captain, const char* member, uint16_t points = 0) {
        PartnerTeam& team = mgr.GetTeam();
        team.teamId = id;
        std::strcpy(team.teamName, "星光");
        std::strcpy(team.captainName, captain);
        std::strcpy(team.memberName, member);
        team.teamPoints = points;
    }

    // Declared before mgr because mgr is given its address: members are destroyed in reverse
    // order, so the player outlives the service that points to it.
    FakeOwnPlayer own;
    CPartnerMgr mgr;
};

TEST_F(PartnerMgrTest, TeamInfoFillsThePartnerRecordFieldByField) {
    TeamInfoFields f;
    f.worn = {2001, 2002, 2003};
    Feed(TeamInfoAck(f));
    const CPlayerInfo* r = mgr.GetPartnerRecord();
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->name, "舞伴");
    EXPECT_EQ(r->gender, 1);
    EXPECT_EQ(r->experience, 5000);
    // The experience of 5000 is what the message carries; the service works the level out while it
    // fills the record.
    EXPECT_EQ(r->level, 7);  // derived from the experience
    EXPECT_EQ(r->bodySize, 2);
    EXPECT_EQ(r->skinTone, 3);
    EXPECT_EQ(std::vector<int32_t>(r->baseParts, r->baseParts + 6),
              (std::vector<int32_t>{900001, 11, 12, 13, 900005, 15}));  // slots 0 and 4 get the male defaults
    EXPECT_EQ(r->avatarExtraItem, 77);
    EXPECT_EQ(r->fromList, 1);  // otherwise a cleared record
    EXPECT_EQ(r->roomNumber, 255);
    EXPECT_EQ(mgr.GetLastResult(), 0);
}

// Each case feeds one answer to a fresh service and reads the partner record it leaves.
TEST_F(PartnerMgrTest, TeamInfoPlacesThePartnersWornItemsWithoutMountOrHeldItem) {
    constexpr int32_t kNone = CPlayerInfo::EMPTY_ID;
    // Maps item ids to part types, from which the service picks the worn slot: 104 goes to slot 4,
    // 7 to slot 7, 8 to slot 8, 158 to slot 11, 151 to slot 1 and 103 to slot 3. Item 4099 is left
    // out on purpose of this map, and no expected slot holds it.
    own.partTypes = {{16569, 104}, {17380, 7}, {4058, 158}, {4051, 151}, {4003, 103}, {23269, 8}};
    struct Case {
        const char* what;
        uint8_t gender;
        int32_t experience;
        std::vector<int32_t> worn;
        std::vector<std::pair<int, int32_t>> slots;  // worn slot, item
        std::vector<std::pair<int, uint8_t>> flags;  // flag, value
        uint16_t level;
    };
    // In the first case the worn items 4051 and 4003 cover the base parts of slots 1 and 3, slots
    // 2 and 5 show base parts 12 and 15, and slots 0 and 4 get the female defaults. The experience
    // values sit around a level step: 199 still gives level 1 and 200 gives level 2. An experience
    // of -1 ends as 65535, the value -1 takes in a uint16_t.
    const Case cases[] = {
        {"remainders pick the slots", 0, 0, {4058, 4051, 4003, 4099},
         {{11, 4058}, {1, 4051}, {3, 4003}, {0, 900007}, {2, 12}, {5, 15}, {4, 900011}, {6, kNone}}, {}, 1},
        {"a held item stays and marks nothing", 1, 199, {16569}, {{4, 16569}}, {{7, 0}}, 1},
        {"a mount neither marks nor undoes the held item", 1, 200, {16569, 17380},
         {{4, 16569}, {7, 17380}}, {{7, 0}, {9, 0}}, 2},
        {"other flags as for the own player", 1, -1, {23269, 26393}, {{8, 23269}}, {{29, 1}, {23, 1}}, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new service for each case keeps slots and flags of the case before out of the result.
        // Initialize is not called: filling the partner record needs the own player's part types
        // but not the prize table.
        CPartnerMgr fresh;
        fresh.SetOwnPlayer(&own);
        TeamInfoFields f;
        f.gender = c.gender;
        f.experience = c.experience;
        f.worn = c.worn;
        CMsg msg = TeamInfoAck(f);
        fresh.OnMessage(msg);
        const CPlayerInfo* r = fresh.GetPartnerRecord();
        ASSERT_NE(r, nullptr);
        // Compares the listed slots and flags alone, so a slot that matters to a case has to be
        // named in its row.
        for (const auto& [slot, item] : c.slots) EXPECT_EQ(r->wornItems[slot], item) << "slot " << slot;
        for (const auto& [flag, value] : c.flags) EXPECT_EQ(r->itemFlags[flag], value) << "flag " << flag;
        EXPECT_EQ(r->level, c.level);
    }
}

TEST_F(PartnerMgrTest, TeamInfoGivesThePartnerTheRoleItsFlagNames) {
    struct Case {
        uint8_t captainFlag;
        const char *captain, *member;
        const char *expectCaptain, *expectMember;
    };
    // The flag picks the role the arriving name takes, 1 for captain and 0 for member. A
    // different, non-empty name found there is pushed into the other role and overwrites what that
    // held: with captain 旧人 and member 本人, flag 1 gives captain 舞伴 and member 旧人, and 本人 is gone.
    const Case cases[] = {
        {1, "", "本人", "舞伴", "本人"},          // an empty role is simply taken
        {1, "旧人", "本人", "舞伴", "旧人"},      // another name moves to the other role
        {1, "舞伴", "本人", "舞伴", "本人"},      // the same name moves nowhere
        {0, "本人", "旧人", "旧人", "舞伴"},      // the roles exchanged
        {0, "本人", "舞伴", "本人", "舞伴"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.captain) + "/" + c.member + " flag " + std::to_string(c.captainFlag));
        // The service is shared by all cases, so both roles are set again before each answer.
        SetTeam(5, c.captain, c.member);
        TeamInfoFields f;
        f.captain = c.captainFlag;
        Feed(TeamInfoAck(f));
        EXPECT_STREQ(mgr.GetTeam().captainName, c.expectCaptain);
        EXPECT_STREQ(mgr.GetTeam().memberName, c.expectMember);
    }
}

TEST_F(PartnerMgrTest, TeamInfoFailuresChangeTheTeamOrTheText) {
    SetTeam(5, "舞伴", "本人");
    // Puts a partner record in place first, so that the failures below can be seen to keep it or
    // drop it.
    Feed(TeamInfoAck({}));
    Feed(CMsg(12001) << int32_t{-3});
    // Result -3 is a pure error report: it sets the result and the text, and the partner record
    // survives it.
    EXPECT_EQ(mgr.GetLastResult(), -3);
    EXPECT_EQ(mgr.GetMessageText(), "数据库错误");
    EXPECT_NE(mgr.GetPartnerRecord(), nullptr);

    // -2: the partner left; the own player is the captain of a team of one.
    Feed(CMsg(12001) << int32_t{-2});
    EXPECT_EQ(mgr.GetPartnerRecord(), nullptr);
    EXPECT_STREQ(mgr.GetTeam().memberName, "");
    EXPECT_STREQ(mgr.GetTeam().captainName, "本人");
    EXPECT_EQ(mgr.GetTeam().teamId, 5);

    // Result -1 means no team at all, so even the id that -2 had kept goes to 0, and HasTeam turns
    // false with it.
    Feed(CMsg(12001) << int32_t{-1});
    EXPECT_EQ(mgr.GetTeam().teamId, 0);
    EXPECT_FALSE(mgr.HasTeam());
    EXPECT_EQ(mgr.GetLastResult(), -1);
}

TEST_F(PartnerMgrTest, ADamagedTeamInfoChangesNothing) {
    SetTeam(5, "本人", "");
    TeamInfoFields f;
    const CMsg full = TeamInfoAck(f);
    TeamInfoFields hostile;
    // At four bytes an id, 0x40000000 ids make 0x100000000 bytes, which wraps to 0 in 32 bits. The
    // count therefore has to be compared with the bytes left in a way that cannot overflow.
    hostile.wornCount = 0x40000000;  // more ids than the message holds
    TeamInfoFields negative;
    negative.wornCount = -5;
    TeamInfoFields longName;
    longName.name = std::string(40, 'x');
    // The cuts fall at different depths, and the last message holds two of the four bytes of its
    // result. All five must be turned down before the first write to the team or the partner
    // record.
    for (const CMsg& msg : {Truncated(full, 1), Truncated(full, 9), TeamInfoAck(hostile), TeamInfoAck(negative),
                            Truncated(CMsg(12001) << int32_t{0}, 2)}) {
        SCOPED_TRACE(msg.GetPayloadSize());
        Feed(msg);
        EXPECT_EQ(mgr.GetPartnerRecord(), nullptr);
        EXPECT_STREQ(mgr.GetTeam().memberName, "");
        EXPECT_EQ(mgr.GetLastResult(), 0);
    }
    // A name longer than the team record's field is cut there.
    Feed(TeamInfoAck(longName));
    // Length alone is no reason to refuse a message. The 40 characters are read whole, and 16 of
    // them are kept, in the partner record as well as in the captain's role.
    ASSERT_NE(mgr.GetPartnerRecord(), nullptr);
    EXPECT_EQ(mgr.GetPartnerRecord()->name, std::string(16, 'x'));
    EXPECT_STREQ(mgr.GetTeam().captainName, std::string(16, 'x').c_str());
}

TEST_F(PartnerMgrTest, CreateAnswerStoresTheTeamAndTheOwnRole) {
    own.name = "队长甲";
    // The fields are the result, team id, team name, points, role flag and the own player's coins.
    // The answer carries no player name: the service asks the own player for it and writes it into
    // the role the flag names.
    Feed(CMsg(12003) << int32_t{0} << int32_t{42} << std::string("星光") << uint16_t{120} << uint8_t{1} << int32_t{900});
    EXPECT_EQ(mgr.GetTeam().teamId, 42);
    EXPECT_STREQ(mgr.GetTeam().teamName, "星光");
    EXPECT_EQ(mgr.GetTeam().teamPoints, 120);
    EXPECT_STREQ(mgr.GetTeam().captainName, "队长甲");
    EXPECT_STREQ(mgr.GetTeam().memberName, "");
    EXPECT_EQ(own.coins, 900);
    EXPECT_TRUE(mgr.HasTeam());

    // Without this the captain's name from the first answer would still stand, and the empty
    // captain expected below could not be told from a leftover.
    mgr.ClearTeam();
    Feed(CMsg(12003) << int32_t{0} << int32_t{43} << std::string("月光") << uint16_t{0} << uint8_t{0} << int32_t{10});
    EXPECT_STREQ(mgr.GetTeam().memberName, "队长甲");
    EXPECT_STREQ(mgr.GetTeam().captainName, "");

    // Cut short before the coins: nothing of it is kept.
    mgr.ClearTeam();
    // A value no answer here sends, so any write to the coins would show.
    own.coins = -1;
    Feed(Truncated(CMsg(12003) << int32_t{0} << int32_t{44} << std::string("日光") << uint16_t{0} << uint8_t{0}
                               << int32_t{10},
                   1));
    EXPECT_FALSE(mgr.HasTeam());
    EXPECT_EQ(own.coins, -1);
}

TEST_F(PartnerMgrTest, FailedAnswersSetTheirTextAndNothingElse) {
    struct Case {
        uint16_t id;
        int32_t result;
        const char* text;
    };
    const Case cases[] = {
        {12003, -1, "您所输入的队伍名称不合法，请重新输入！"}, {12003, -4, "余额不足，创建队伍需要1000M币！"},
        {12003, -6, "该队伍名已被使用！"},                     {12005, -2, "该队伍名已被使用！"},
        {12007, -1, "您不是队长或者还没有拥有一支队伍！"},     {12007, -3, "数据库错误"},
        {12009, -1, "您还没有搭档队伍！"},                     {12009, -2, "您还没有搭档！"},
        {12011, -3, "邀请对象不在同一频道中，无法邀请。"},     {12011, -5, "您必须要请异性作为您的搭档！"},
        {12015, -2, "您并非普通成员！"},                       {12023, -3, "您还没有搭档！"},
        {12017, -1, "对不起，您不满足兑换要求，兑换失败。"},   {12017, -2, "兑换失败：邮件无法正确发送！"},
        {12019, -2, "您不是队长，无法报名！"},                 {12019, -6, "搭档处于房间中，无法报名！"},
        {12021, -1, "您还没有搭档队伍！"},                     {12021, -2, "您不是队长或者还没有拥有一支队伍！"},
    };
    // A full team and a sign-up are set before the loop, and checked after it, to show that none
    // of the failures touches them.
    SetTeam(8, "本人", "舞伴", 300);
    mgr.SetSignedUp(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.result));
        // These failures carry the result and nothing behind it, so the handlers must look at the
        // result before they read further fields.
        Feed(CMsg(c.id) << c.result);
        EXPECT_EQ(mgr.GetLastResult(), c.result);
        EXPECT_EQ(mgr.GetMessageText(), c.text);
        // A result without a text of its own keeps the last one.
        Feed(CMsg(c.id) << int32_t{-9});
        // The result is stored for any answer that holds one, even where the text is left alone. A
        // caller that shows the text after an unknown result would show the previous message.
        EXPECT_EQ(mgr.GetLastResult(), -9);
        EXPECT_EQ(mgr.GetMessageText(), c.text);
    }
    EXPECT_EQ(mgr.GetTeam().teamId, 8);
    EXPECT_EQ(mgr.GetTeam().teamPoints, 300);
    EXPECT_STREQ(mgr.GetTeam().memberName, "舞伴");
    EXPECT_TRUE(mgr.IsSignedUp());

    // The refusal names the player last invited.
    mgr.SendInvite("小红");
    Feed(CMsg(12011) << int32_t{1});
    EXPECT_EQ(mgr.GetMessageText(), "小红 拒绝加入您的搭档队伍！");
    EXPECT_STREQ(mgr.GetInvitation().inviteeName, "小红");

    // An answer without its result is dropped whole.
    Feed(CMsg(12007) << uint16_t{1});
    // The 1 was set by the refusal above. The two bytes just fed cannot fill a four-byte result,
    // so this message ends before it can store anything.
    EXPECT_EQ(mgr.GetLastResult(), 1);
}

TEST_F(PartnerMgrTest, KickPrizeAndDissolutionChangeTheTeam) {
    SetTeam(8, "本人", "舞伴", 301);
    Feed(TeamInfoAck({}));
    Feed(CMsg(12015) << int32_t{0});
    // Removing the partner costs half the points in whole numbers: 301 / 2 = 150.
    EXPECT_EQ(mgr.GetTeam().teamPoints, 150);
    EXPECT_STREQ(mgr.GetTeam().memberName, "");
    EXPECT_EQ(mgr.GetPartnerRecord(), nullptr);

    Feed(CMsg(12017) << int32_t{0} << uint16_t{7} << uint16_t{65535});
    // The two values replace the counters and are not added to them; 65535 is the largest value a
    // uint16_t can hold.
    EXPECT_EQ(mgr.GetTeam().exchangeA, 7);
    EXPECT_EQ(mgr.GetTeam().exchangeB, 65535);
    Feed(CMsg(12017) << int32_t{0} << uint16_t{9});  // short: counters stay
    EXPECT_EQ(mgr.GetTeam().exchangeA, 7);

    Feed(TeamInfoAck({}));
    // Leaves a result other than 0 behind, so the 0 expected after the dissolution is known to
    // come from that message, which itself has no payload.
    Feed(CMsg(12017) << int32_t{-5});
    Feed(CMsg(12028));
    EXPECT_EQ(mgr.GetLastResult(), 0);
    EXPECT_FALSE(mgr.HasTeam());
    EXPECT_STREQ(mgr.GetTeam().captainName, "");
    EXPECT_EQ(mgr.GetTeam().exchangeA, 0);
    EXPECT_EQ(mgr.GetPartnerRecord(), nullptr);
}

TEST_F(PartnerMgrTest, SignUpAndExitFollowTheContest) {
    Feed(CMsg(12019) << int32_t{0});
    EXPECT_TRUE(mgr.IsSignedUp());
    Feed(CMsg(12021) << int32_t{0});
    EXPECT_FALSE(mgr.IsSignedUp());

    struct Case {
        int32_t minutes;
        const char* text;
    };
    // The wait arrives in minutes and is split by 60: 125 is 2 hours and 5 minutes. Zero still
    // counts as a wait, while -1 and -2 have texts of their own.
    const Case cases[] = {
        {125, "对不起，目前不是比赛时间。距离下一场对战开始还有：2小时5分钟"},
        {0, "对不起，目前不是比赛时间。距离下一场对战开始还有：0小时0分钟"},
        {-1, "对不起，目前没有搭档大赛。"},
        {-2, "对不起，搭档大赛已经结束。"},
        {-3, "对不起，搭档大赛已经结束。"},  // other negative values keep the text
    };
    for (const Case& c : cases) {
        // Result -4 is followed by a second number, the minutes, and the text depends on that
        // number rather than on the result.
        Feed(CMsg(12019) << int32_t{-4} << c.minutes);
        EXPECT_EQ(mgr.GetMessageText(), c.text) << c.minutes;
        EXPECT_EQ(mgr.GetLastResult(), -4);
    }
    // With the minutes cut off no text can be chosen, so the one left by the earlier cases stays.
    Feed(CMsg(12019) << int32_t{-4});  // the minutes missing
    EXPECT_EQ(mgr.GetMessageText(), "对不起，搭档大赛已经结束。");
    EXPECT_FALSE(mgr.IsSignedUp());
}

TEST_F(PartnerMgrTest, InvitationIsStoredWithoutAScreen) {
    mgr.SendInvite("小红");
    // Sets the last result to -3, so that the 0 checked below is seen to come from the invitation.
    Feed(CMsg(12001) << int32_t{-3});
    Feed(InviteNtf(77, "繁星", 250, "小明"));
    const PartnerInvitation& inv = mgr.GetInvitation();
    EXPECT_EQ(inv.inviteTeamId, 77);
    EXPECT_STREQ(inv.inviteTeamName, "繁星");
    EXPECT_EQ(inv.inviteTeamPoints, 250);
    EXPECT_STREQ(inv.inviterName, "小明");
    EXPECT_STREQ(inv.inviteeName, "");  // the record is cleared as a whole
    EXPECT_EQ(mgr.GetLastResult(), 0);

    // A cut invitation must not clear the stored one, so the new fields have to be read completely
    // before the record is reset.
    Feed(Truncated(InviteNtf(78, "银河", 1, "小刚"), 1));
    EXPECT_EQ(mgr.GetInvitation().inviteTeamId, 77);
}

TEST_F(PartnerMgrTest, RankAndLevelFollowTheTeamPoints) {
    struct Case {
        uint16_t points;
        int rank, level;
    };
    // Both values step at 100 points: 99 gives rank 0 and level 1, 100 gives rank 1 and level 2.
    // The rank stops at 12 while the level goes on, so 1000 points are still rank 12 but level 11.
    const Case cases[] = {{0, 0, 1},     {99, 0, 1},    {100, 1, 2},   {200, 2, 3},    {201, 2, 3},
                          {749, 12, 8},  {750, 12, 8},  {1000, 12, 11}, {65535, 12, 657}};
    for (const Case& c : cases) {
        // Rank and level are worked out from the record when asked for, so changing the points is
        // enough and no message is needed.
        mgr.GetTeam().teamPoints = c.points;
        EXPECT_EQ(mgr.GetTeamRank(), c.rank) << c.points;
        EXPECT_EQ(mgr.GetTeamLevel(), c.level) << c.points;
    }
}

TEST_F(PartnerMgrTest, ReleaseAndClearForgetTheTeam) {
    SetTeam(3, "本人", "舞伴", 10);
    Feed(TeamInfoAck({}));
    Feed(InviteNtf(1, "繁星", 2, "小明"));
    mgr.ClearTeam();
    EXPECT_FALSE(mgr.HasTeam());
    EXPECT_EQ(mgr.GetPartnerRecord(), nullptr);
    EXPECT_EQ(mgr.GetInvitation().inviteTeamId, 0);
    // The prize table belongs to the service and not to a team, so ClearTeam leaves it loaded and
    // Release drops it.
    EXPECT_NE(mgr.GetPrizeTable(), nullptr);
    mgr.Release();
    EXPECT_EQ(mgr.GetPrizeTable(), nullptr);
}

}  // namespace
