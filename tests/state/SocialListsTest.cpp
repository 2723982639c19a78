// The shared player lists and the friend and blacklist answers of the social screens, driven
// through a host screen against a scripted server: complete lists, arrivals and departures, the
// cells, and the same handlers in the lobby's form through a second host.
#include <gtest/gtest.h>

#include <cstring>

#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlTipWindow.h"
#include "SocialKit.h"

namespace {

using Names = std::vector<std::string>;

// Expectations are queued before the message that triggers them. The number closing a user list
// tells whether more parts follow: with 1 the names are recorded but no row is drawn, with 0 the
// list is complete and everything collected so far appears.
TEST(SocialListsTest, AListInPartsDrawsOnceCompleteAndAgainWithoutDuplicates) {
    SocialKit s;
    s.ExpectLookup("Ann");
    s.Deliver(SocialUserList({"Ann"}, 1));
    EXPECT_EQ(s.Names(kSocialAllUsers), Names{});
    // An arrival before the first complete list draws no row.
    s.Deliver(SocialArrival("Zed", 5, 1));
    EXPECT_EQ(s.Names(kSocialAllUsers), Names{});
    s.ExpectLookup("Cid");  // the player manager asks about every new record of a list
    s.Deliver(SocialUserList({"Cid"}, 0));
    EXPECT_EQ(s.Names(kSocialAllUsers), (Names{"Ann", "Zed", "Cid"}));
    // Both names are known by now, so no lookup is expected and no row is added. Zed is missing
    // from this list and still keeps his row: a complete list merges into the rows by name and
    // does not remove those it leaves out.
    s.Deliver(SocialUserList({"Ann", "Cid"}, 0));
    EXPECT_EQ(s.Names(kSocialAllUsers), (Names{"Ann", "Zed", "Cid"}));
    s.kit.ExpectNothingMore();
    EXPECT_TRUE(s.kit.Done());
}

TEST(SocialListsTest, ArrivalsGoToTheirRowsAndOnlyAFriendsArrivalAsksForTheFriendList) {
    SocialKit s;
    // The partner's name decides where arrivals are inserted, so it has to be in the own record
    // before the first one is delivered.
    std::strcpy(s.kit.Own().partnerName, "Pat");
    s.Player("Ann", 10);
    s.Player("Bea", 10);
    // An empty list closed with 0 is enough to draw the players the manager already holds, here
    // Ann and Bea.
    s.Deliver(SocialUserList({}, 0));
    EXPECT_EQ(s.Names(kSocialAllUsers), (Names{"Ann", "Bea"}));

    s.kit.peer.Expect(14000).Text("Kay");
    s.Deliver(SocialArrival("Kay", 10, 1));  // keyboard: appended
    s.kit.peer.Expect(14000).Text("Dan");
    s.Deliver(SocialArrival("Dan", 10, 0));  // dance mat, partner away: row 1
    s.kit.peer.Expect(14000).Text("Pat");
    s.Deliver(SocialArrival("Pat", 10, 1));  // the partner: row 1
    s.kit.peer.Expect(14000).Text("Dee");
    s.Deliver(SocialArrival("Dee", 10, 0));  // dance mat, partner here: row 2
    // Traced from Ann, Bea: Kay is appended; Dan at row 1 gives Ann, Dan, Bea, Kay; Pat at row 1
    // pushes Dan down; Dee at row 2 lands between Pat and Dan. Rows count from 0, so Ann stays on
    // top throughout.
    EXPECT_EQ(s.Names(kSocialAllUsers), (Names{"Ann", "Pat", "Dee", "Dan", "Bea", "Kay"}));

    s.kit.players.FindPlayer("Kay")->isFriend = 1;
    // The order of the two expectations matters: the friend list request goes out before the
    // lookup of the arriving player. Kay already has a row, so the arrival must leave the count at
    // six instead of adding a second Kay.
    s.kit.peer.Expect(2031);
    s.kit.peer.Expect(14000).Text("Kay");
    s.Deliver(SocialArrival("Kay", 10, 1));
    EXPECT_EQ(s.Names(kSocialAllUsers).size(), 6u);
    s.kit.ExpectNothingMore();
    EXPECT_TRUE(s.kit.Done());
}

TEST(SocialListsTest, CellsShowLevelsMarksIntimacyAndIcons) {
    SocialKit s;
    struct Case {
        const char* name;
        uint16_t level;
        int32_t hidden;
        int32_t intimacy;
        int32_t icon;
        uint8_t device;
        const char* levelText;
        const char* levelPicture;
        const char* intimacyPicture;
        const char* iconPicture;
        bool orange;
    };
    const Case cases[] = {
        {"A1", 190, 0, 49, 200000, 1, "190", "levelEmblem\\empty.an", "StateCommunityHall\\qinmi1.an",
         "Item2D_PackUse\\200000.an", false},
        {"A2", 193, 0, 50, 300000, 0, "", "levelEmblem\\level_pic193.an", "StateCommunityHall\\qinmi2.an",
         "StateCommunityHall\\twt.an", false},
        {"A3", 197, 0, 2999, 0, 1, "S2", "levelEmblem\\empty.an", "StateCommunityHall\\qinmi5.an",
         "Item2D_PackUse\\empty.an", true},
        {"A4", 0xFFFF, 0, 3000, 0, 1, "???", "levelEmblem\\empty.an", "StateCommunityHall\\shakehand.an",
         "Item2D_PackUse\\empty.an", false},
        {"A5", 20, 7, 0, 0, 1, "???", "levelEmblem\\empty.an", "StateCommunityHall\\qinmi1.an",
         "Item2D_PackUse\\empty.an", false},
    };
    for (const Case& c : cases) {
        CPlayerInfo& p = s.Player(c.name, c.level, 0, c.device);
        p.statCountA = c.hidden;
        p.sortKey = c.intimacy;
        // The icon in the name column comes from use slot 1. An item id of 0 there gives the empty
        // picture instead of a file named after the id.
        p.useSlots[1].itemId = c.icon;
    }
    s.kit.players.FindPlayer("A1")->listByteB = 1;  // a promoter
    s.kit.players.FindPlayer("A2")->listByteA = 1;  // a student candidate
    auto* tip = new Ctl2D::CCtlTipWindow();
    // The tip is attached before the list is delivered, because its label's colour is checked
    // straight after the drawing.
    ASSERT_TRUE(s.List(kSocialAllUsers)->SetTip(tip));
    s.Deliver(SocialUserList({}, 0));
    EXPECT_EQ(tip->GetTextLabel()->GetColor(), 0xFF661BE4u);  // the intimacy hover text's colour
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.Cell(kSocialAllUsers, c.name, 3).text, c.levelText);
        EXPECT_EQ(s.Cell(kSocialAllUsers, c.name, 3).picture, c.levelPicture);
        EXPECT_EQ(s.Cell(kSocialAllUsers, c.name, 2).picture, c.intimacyPicture);
        EXPECT_EQ(s.Cell(kSocialAllUsers, c.name, 5).picture, c.iconPicture);
        // Comparing the result of the equality with the flag also covers the plain rows: they may
        // have any colour except the orange one.
        EXPECT_EQ(s.Cell(kSocialAllUsers, c.name, 5).colour == social::kOrangeName, c.orange);
        EXPECT_EQ(s.Cell(kSocialAllUsers, c.name, 4).text, "大厅");
    }
    // The two marks choose the picture in column 1 ahead of the plain one: listByteB gives the
    // Spreader picture, listByteA the Accepter picture, and A3 with neither falls back to the
    // ordinary player. The third argument of Player, 0 here, makes all of them female.
    EXPECT_EQ(s.Cell(kSocialAllUsers, "A1", 1).picture, "StateCommunityHall\\Spreader_Female.an");
    EXPECT_EQ(s.Cell(kSocialAllUsers, "A2", 1).picture, "StateCommunityHall\\Accepter_Female.an");
    EXPECT_EQ(s.Cell(kSocialAllUsers, "A3", 1).picture, "StateCommunityHall\\player_female.an");
    // Numbers are padded to three digits, so 7 becomes "007". A value outside the known places,
    // such as 230, gives an empty text rather than a number.
    EXPECT_EQ(social::LocationText(7), "007");
    EXPECT_EQ(social::LocationText(230), "");
}

TEST(SocialListsTest, DeparturesAndMovesUpdateTheRows) {
    SocialKit s;
    s.Player("Ann", 10);
    CPlayerInfo& bob = s.Player("Bob", 10);
    bob.isBlacklisted = 1;
    s.Deliver(SocialUserList({}, 0));
    // A blacklist answer holds a result, a count and then the bare names. The rest of Bob's row is
    // filled from his record in the player manager. The blacklist has no intimacy column, so the
    // place is in column 3 here and in column 4 of the user list.
    s.Deliver(plat::CMsg(2060) << int32_t{0} << int32_t{1} << std::string("Bob"));
    EXPECT_EQ(s.Cell(kSocialBlacklist, "Bob", 3).text, "大厅");

    s.Deliver(plat::CMsg(2028) << std::string("Ann") << uint8_t{12} << uint32_t{0});
    EXPECT_EQ(s.Cell(kSocialAllUsers, "Ann", 4).text, "012");
    // A departure removes the row from the user list, but the blacklist keeps its own: the name
    // turns grey and the place is emptied. The record also stays in the manager with inChannel
    // cleared, which is why FindPlayer can still be followed below.
    s.Deliver(plat::CMsg(2027) << std::string("Bob"));
    EXPECT_EQ(s.Names(kSocialAllUsers), Names{"Ann"});
    EXPECT_EQ(s.Cell(kSocialBlacklist, "Bob", 4).colour, 0xFF656565u);
    EXPECT_EQ(s.Cell(kSocialBlacklist, "Bob", 3).text, "");
    EXPECT_FALSE(s.kit.players.FindPlayer("Bob")->inChannel);
    // Names the manager does not know change nothing.
    s.Deliver(plat::CMsg(2027) << std::string("Nobody"));
    s.Deliver(plat::CMsg(2028) << std::string("Nobody") << uint8_t{3} << uint32_t{0});
    EXPECT_EQ(s.Names(kSocialAllUsers), Names{"Ann"});
    s.kit.ExpectNothingMore();
    EXPECT_TRUE(s.kit.Done());
}

TEST(SocialListsTest, TheFriendListPutsOnlineFriendsFirstAndTheFamilyFollows) {
    SocialKit s;
    s.Player("Ann", 10);
    s.Player("Cat", 10);
    s.Player("Ivy", 10).familyByteB = 0;
    s.family.m_ownFamily.m_vecMembers.resize(2);
    s.family.m_ownFamily.m_vecMembers[0].SetName("Gone");
    s.family.m_ownFamily.m_vecMembers[1].SetName("Ivy");
    // The layout is a result, a count, and for each friend the name, two bytes and the intimacy.
    // Off is deliberately in the middle and has no record in the manager, so the drawn order
    // cannot be the received one.
    plat::CMsg friends(2032);
    friends << int32_t{0} << int32_t{3};
    for (auto [name, intimacy] : std::vector<std::pair<std::string, int32_t>>{{"Ann", 120}, {"Off", 0}, {"Cat", 3000}})
        friends << name << uint8_t{0} << uint8_t{0} << intimacy;
    s.Deliver(friends);
    // Cat with 3000 stands above Ann with 120 although she was received last, and Off, who is not
    // online, goes to the bottom.
    EXPECT_EQ(s.Names(kSocialFriends), (Names{"Cat", "Ann", "Off"}));
    EXPECT_EQ(s.Cell(kSocialFriends, "Off", 4).colour, 0xFF888888u);
    EXPECT_EQ(s.Cell(kSocialFriends, "Ann", 2).text, "Lv3");
    EXPECT_EQ(s.Cell(kSocialFriends, "Cat", 2).picture, "StateCommunityHall\\shakehand.an");
    // The count takes in the friends who are not online, so Off is included.
    EXPECT_EQ(s.kit.players.friendCount, 3);
    // Gone is the first member in the family data but unknown to the player manager, so he is
    // drawn grey below Ivy. The friend list answer caused this drawing; no family message was
    // delivered.
    EXPECT_EQ(s.Names(kSocialFamily), (Names{"Ivy", "Gone"}));
    EXPECT_EQ(s.Cell(kSocialFamily, "Gone", 4).colour, 0xFF888888u);
    // After a channel entry that changed server or channel the family list waits for the family
    // data's own list; without that mark the friend list draws it again.
    s.family.m_ownFamily.m_vecMembers.resize(3);
    s.family.m_ownFamily.m_vecMembers[2].SetName("Kim");
    // The third member is already in the data when the mark is set, so an unchanged list shows
    // that the drawing was skipped and not that there was nothing new. The same friend message is
    // delivered again once the mark is cleared, and then Kim appears.
    s.family.m_bChannelChanged = 1;
    s.Deliver(friends);
    EXPECT_EQ(s.Names(kSocialFamily), (Names{"Ivy", "Gone"}));
    s.family.m_bChannelChanged = 0;
    s.Deliver(friends);
    EXPECT_EQ(s.Names(kSocialFamily), (Names{"Ivy", "Gone", "Kim"}));
}

TEST(SocialListsTest, MalformedListsAreDroppedWhole) {
    SocialKit s;
    s.Player("Ann", 10);
    // A good list comes first, so that Ann's row is there to be lost if a damaged message were to
    // clear the list.
    s.Deliver(SocialUserList({}, 0));
    s.Deliver(plat::CMsg(2011) << int32_t{500} << uint8_t{0});  // more players than bytes
    // Two friends are announced but the data ends after the first name. That name is readable and
    // must still not reach the list: entries take effect only once the whole message has been
    // read.
    s.Deliver(plat::CMsg(2032) << int32_t{0} << int32_t{2} << std::string("Ann"));
    s.Deliver(plat::CMsg(2060) << int32_t{0} << int32_t{-1});
    // An arrival that ends after the name creates no record either, which the null result for
    // "Half" shows below.
    s.Deliver(plat::CMsg(2026) << std::string("Half"));
    EXPECT_EQ(s.Names(kSocialAllUsers), Names{"Ann"});
    EXPECT_EQ(s.Names(kSocialFriends), Names{});
    EXPECT_EQ(s.kit.players.FindPlayer("Half"), nullptr);
    s.kit.ExpectNothingMore();
    EXPECT_TRUE(s.kit.Done());
}

TEST(SocialFriendRepliesTest, EachAnswerTellsItsTextAndKeepsTheLists) {
    SocialKit s;
    struct Case {
        plat::CMsg msg;
        std::string text;
        bool asksForFriends;
    };
    // The answers differ in shape. 2034, 2036 and 2064 put the name before the result, while a
    // refused 2062 carries the result alone. Of its results, -1 has a text of its own and 3 gets
    // the general one.
    Case cases[] = {
        {plat::CMsg(2034) << std::string("Ann") << int32_t{0}, "已将Ann添加到好友列表", true},
        {plat::CMsg(2034) << std::string("Ann") << int32_t{1}, "添加好友失败或该用户已在好友列表中", false},
        {plat::CMsg(2036) << std::string("Ann") << int32_t{0}, "已将Ann从好友列表删除", true},
        {plat::CMsg(2036) << std::string("Ann") << int32_t{4}, "删除好友失败", false},
        {plat::CMsg(2062) << int32_t{-1}, "对不起，无法将结婚伴侣加入黑名单！", false},
        {plat::CMsg(2062) << int32_t{3}, "添加黑名单失败或该用户已在黑名单中", false},
        {plat::CMsg(2064) << std::string("Ann") << int32_t{2}, "删除黑名单失败", false},
    };
    int32_t count = 0;
    for (Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.asksForFriends) s.kit.peer.Expect(2031);
        s.Deliver(c.msg);
        EXPECT_EQ(s.BoxText(), c.text);
        // The friend count moves with the answer itself, before any new friend list arrives: the
        // added Ann makes it 1, the refused second try leaves it, her removal brings it back to 0,
        // and the remaining answers do not touch it.
        count += c.msg.GetID() == 2034 && c.asksForFriends ? 1 : c.msg.GetID() == 2036 && c.asksForFriends ? -1 : 0;
        EXPECT_EQ(s.kit.players.friendCount, count);
    }
    EXPECT_EQ(s.Names(kSocialBlacklist), Names{});
    s.kit.ExpectNothingMore();
    EXPECT_TRUE(s.kit.Done());
}

TEST(SocialFriendRepliesTest, BlacklistingMovesAFriendAndAStrangerIsAGreyName) {
    SocialKit s;
    // Level 150, female, device 0 and place 9 are chosen so that each cell of the blacklist row
    // can be recognised: "150", the female picture, the dance mat picture and "009".
    CPlayerInfo& ann = s.Player("Ann", 150, 0, 0, true, 9);
    ann.isFriend = 1;
    s.Deliver(plat::CMsg(2032) << int32_t{0} << int32_t{1} << std::string("Ann") << uint8_t{0} << uint8_t{0}
                               << int32_t{10});
    ASSERT_EQ(s.Names(kSocialFriends), Names{"Ann"});
    // One answer changes both lists. Ann leaves the friend rows at once, without a new friend
    // list, and her blacklist row is filled from the record the manager holds.
    s.Deliver(plat::CMsg(2062) << int32_t{0} << std::string("Ann"));
    EXPECT_EQ(s.BoxText(), "已将Ann添加到黑名单");
    EXPECT_EQ(s.Names(kSocialFriends), Names{});
    EXPECT_EQ(s.Cell(kSocialBlacklist, "Ann", 2).text, "150");
    EXPECT_EQ(s.Cell(kSocialBlacklist, "Ann", 3).text, "009");
    EXPECT_EQ(s.Cell(kSocialBlacklist, "Ann", 1).picture, "StateCommunityHall\\player_female.an");
    EXPECT_EQ(s.Cell(kSocialBlacklist, "Ann", 4).picture, "StateCommunityHall\\twt.an");
    s.Deliver(plat::CMsg(2062) << int32_t{0} << std::string("Far"));
    EXPECT_EQ(s.Cell(kSocialBlacklist, "Far", 4).colour, 0xFF888888u);
    s.Deliver(plat::CMsg(2064) << std::string("Ann") << int32_t{0});
    EXPECT_EQ(s.BoxText(), "已将Ann从黑名单中删除");
    EXPECT_EQ(s.Names(kSocialBlacklist), Names{"Far"});
}

TEST(SocialFriendRepliesTest, TheBlacklistQuestionNamesAFriendAndOnlyOkSends) {
    SocialKit s;
    s.Player("Ann", 10).isFriend = 1;
    // The question depends on the isFriend mark of the named record. A name without a record, like
    // "Stranger" below, gets the wording for an ordinary player.
    s.replies.friends.ConfirmAddBlacklist("Ann");
    EXPECT_EQ(s.BoxText(), "确定要将该好友放入黑名单吗？");
    // No expectation is queued for the cancelled question, so a 2061 for Ann would be caught at
    // the end. The next question must also send its own name and not the one left from this.
    s.Answer("Dialog-Cancel");
    s.replies.friends.ConfirmAddBlacklist("Stranger");
    EXPECT_EQ(s.BoxText(), "确定要将该玩家加入黑名单吗？");
    s.kit.peer.Expect(2061).Text("Stranger");
    s.Answer("Dialog-OK");
    // Ann was never put on the blacklist here. The question and the request go by the name alone
    // and do not check the list first.
    s.replies.friends.ConfirmDelBlacklist("Ann");
    EXPECT_EQ(s.BoxText(), "确定要将该玩家从黑名单中删除吗？");
    s.kit.peer.Expect(2063).Text("Ann");
    s.Answer("Dialog-OK");
    s.kit.ExpectNothingMore();
    EXPECT_TRUE(s.kit.Done());
}

// The lobby's older form through a second host: four drawn columns, plain levels, and friend
// rows drawn in place instead of asking the server, their names in the column's colour except
// on an arrival, which writes the name in white.
TEST(SocialListsTest, TheLobbyFormDrawsItsOwnColumnsAndFriendRows) {
    SocialKit s(SocialForm::Lobby);
    s.Player("Ann", 197, 0, 0);
    s.Deliver(SocialUserList({}, 0));
    // The same level 197 that reads "S2" with an orange name in the hall stays in digits and
    // without orange here. Without an intimacy column each later cell moves up by one, so the name
    // is in column 4.
    EXPECT_EQ(s.Cell(kSocialAllUsers, "Ann", 2).text, "197");
    EXPECT_EQ(s.Cell(kSocialAllUsers, "Ann", 3).text, "大厅");
    EXPECT_EQ(s.Cell(kSocialAllUsers, "Ann", 4).picture, "Lobby\\twt.an");
    EXPECT_NE(s.Cell(kSocialAllUsers, "Ann", 4).colour, social::kOrangeName);
    EXPECT_EQ(s.Cell(kSocialAllUsers, "Ann", 1).picture, "Lobby\\player_female.an");

    // The colour is read from the list's own column instead of being written down here. The
    // assertion after it makes sure that it differs from white; otherwise the checks before and
    // after the arrival could not be told apart.
    const uint32_t nameColumn = s.List(kSocialFriends)->GetColumns().at(4).color;
    ASSERT_NE(nameColumn, social::kWhiteName);
    s.Deliver(plat::CMsg(2034) << std::string("Ann") << int32_t{0});
    EXPECT_EQ(s.Names(kSocialFriends), Names{"Ann"});
    EXPECT_EQ(s.Cell(kSocialFriends, "Ann", 4).colour, nameColumn);
    // Off has no record in the player manager, yet the answer still gives him a row, in the grey
    // that a departed friend also gets.
    s.Deliver(plat::CMsg(2034) << std::string("Off") << int32_t{0});
    EXPECT_EQ(s.Names(kSocialFriends), (Names{"Ann", "Off"}));
    EXPECT_EQ(s.Cell(kSocialFriends, "Off", 4).colour, 0xFF656565u);
    s.Deliver(plat::CMsg(2027) << std::string("Ann"));
    EXPECT_EQ(s.Cell(kSocialFriends, "Ann", 4).colour, 0xFF656565u);
    s.ExpectLookup("Ann");
    s.Deliver(SocialArrival("Ann", 197, 0, 0, 0, 0));
    EXPECT_EQ(s.Cell(kSocialFriends, "Ann", 4).colour, social::kWhiteName);
    s.Deliver(plat::CMsg(2036) << std::string("Ann") << int32_t{0});
    EXPECT_EQ(s.Names(kSocialFriends), Names{"Off"});
    // A complete friend list draws Ann anew in the column's colour. The white belongs to the
    // arrival and does not outlast the next drawing.
    plat::CMsg friends(2032);
    friends << int32_t{0} << int32_t{1} << std::string("Ann") << uint8_t{0} << uint8_t{0} << int32_t{0};
    s.Deliver(friends);
    EXPECT_EQ(s.Cell(kSocialFriends, "Ann", 4).colour, nameColumn);
    // No friend list request in the lobby's form.
    s.kit.ExpectNothingMore();
    EXPECT_TRUE(s.kit.Done());
}

}  // namespace

namespace {

// The contest lobby's form: emblems without the hidden level, friends in received order after
// the stage prize request, and dance-mat arrivals at row 1.
TEST(SocialListsTest, TheContestLobbyFormKeepsItsOrderAndEmblems) {
    SocialKit s(SocialForm::MatchLobby);
    s.Player("Ann", 193);
    CPlayerInfo& top = s.Player("Top", 197);
    top.statCountA = 5;  // ignored by this form
    s.Deliver(SocialUserList({}, 0));
    EXPECT_EQ(s.Cell(kSocialAllUsers, "Ann", 2).picture, "levelEmblem\\level_pic193.an");
    EXPECT_EQ(s.Cell(kSocialAllUsers, "Top", 2).text, "S2");
    EXPECT_EQ(s.Cell(kSocialAllUsers, "Top", 4).colour, social::kOrangeName);
    EXPECT_EQ(s.Cell(kSocialAllUsers, "Ann", 1).picture, "MatchLobby\\player_male.an");

    s.kit.peer.Expect(14000).Text("Mat");
    // The last byte before the closing number is 0 for a dance mat, so Mat goes between Ann and
    // Top. The arrival of Top further down has a 1 in that place.
    s.Deliver(plat::CMsg(2026) << std::string("Mat") << uint16_t{5} << uint8_t{1} << uint8_t{0} << uint32_t{0});
    EXPECT_EQ(s.Names(kSocialAllUsers), (std::vector<std::string>{"Ann", "Mat", "Top"}));

    s.kit.peer.Expect(4058);
    plat::CMsg friends(2032);
    friends << int32_t{0} << int32_t{3};
    for (const char* name : {"Ann", "Off", "Top"}) friends << std::string(name) << uint8_t{0} << uint8_t{0} << int32_t{0};
    s.Deliver(friends);
    // Off keeps his place in the middle although he is not online; being offline shows only in the
    // grey of his name, which is a different grey from the hall's.
    EXPECT_EQ(s.Names(kSocialFriends), (std::vector<std::string>{"Ann", "Off", "Top"}));
    EXPECT_EQ(s.Cell(kSocialFriends, "Off", 4).colour, 0xFF515151u);
    EXPECT_EQ(s.Cell(kSocialFriends, "Top", 4).colour, social::kOrangeName);
    // An arriving friend's row is filled in place, the name in white.
    s.ExpectLookup("Top");
    // Top's name was orange for his level, so the white checked next can only come from this
    // arrival.
    s.Deliver(plat::CMsg(2026) << std::string("Top") << uint16_t{197} << uint8_t{1} << uint8_t{1} << uint32_t{0});
    EXPECT_EQ(s.Cell(kSocialFriends, "Top", 4).colour, social::kWhiteName);
    s.kit.ExpectNothingMore();
    EXPECT_TRUE(s.kit.Done());
}

}  // namespace
