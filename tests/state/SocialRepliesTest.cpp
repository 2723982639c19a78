// The own player's panel, the player menu and the other social replies (couples and rings, pet
// news, promoters, invitations and the bag update, the servant game) through the shared handlers.
#include <gtest/gtest.h>

#include <cstring>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlProgressBar.h"
#include "SocialKit.h"
#include "ItemExpiryMgr.h"
#include "data/LevelTables.h"
#include "data/PartnerMgr.h"
#include "system/InstanceMgr.h"
#include "system/UserSettings.h"

namespace {

std::string Label(SocialKit& s, const char* name) {
    auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(s.kit.Control(name));
    return label ? label->GetText() : "<none>";
}

TEST(SocialInfoPanelTest, LevelBarHandlesTheTopTheUnknownAndLevelZero) {
    // Three levels have no range to measure, so the percentage is 0 whatever the experience: level
    // zero, the unknown level 0xFFFF and the top level 198, even with 999999999 points.
    EXPECT_EQ(social::LevelProgressPercent(0, 0), 0);
    EXPECT_EQ(social::LevelProgressPercent(0xFFFF, 12345), 0);
    EXPECT_EQ(social::LevelProgressPercent(198, 999999999), 0);
    // Level 10 runs from threshold 9 to threshold 10, so the table is read one place below the
    // level for the start. The assertion guards the halfway value below, which means nothing
    // unless the range is longer than zero.
    const int32_t start = ExperienceThreshold(9), next = ExperienceThreshold(10);
    ASSERT_GT(next, start);
    EXPECT_EQ(social::LevelProgressPercent(10, start), 0);
    EXPECT_EQ(social::LevelProgressPercent(10, start + (next - start) / 2), 50);
    // Experience beyond the next threshold is held at 100, so a level-up that has not reached the
    // record yet cannot overfill the bar.
    EXPECT_EQ(social::LevelProgressPercent(10, next + 100), 100);
}

TEST(SocialInfoPanelTest, ThePanelShowsTheOwnRecord) {
    SocialKit s;
    CPlayerInfo& own = s.kit.Own();
    struct Case {
        uint16_t level;
        int32_t experience;
        const char* levelText;
        const char* rateText;
        bool orange;
    };
    // The experience of 5 must not show at the top level, which has a text in place of a
    // percentage, nor at the unknown level, which reads 0%. The last case is an ordinary level,
    // written in digits.
    const Case cases[] = {{198, 5, "S3", "已到最高级", true}, {0xFFFF, 5, "???", "0%", false}, {40, 0, "40", "0%", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelText);
        own.level = c.level;
        own.experience = c.experience;
        // The panel sends this request each time it is filled, so every round of the loop and the
        // later call need an expectation of their own.
        s.kit.peer.Expect(11014);
        s.replies.panel.OnUserInfoAck();
        EXPECT_EQ(Label(s, "charlevel"), c.levelText);
        EXPECT_EQ(Label(s, "charexprate"), c.rateText);
        // No wins or losses have been entered so far. The rate has to come out as 0.00% although
        // there are no games to divide by.
        EXPECT_EQ(Label(s, "charwinrate"), "0.00%");
        auto* name = dynamic_cast<Ctl2D::CCtlLabel*>(s.kit.Control("charname"));
        ASSERT_NE(name, nullptr);
        if (c.orange) {
            EXPECT_EQ(name->GetColor(), social::kOrangeName);
        }
    }
    // Three wins in 3 + 1 games give the 75.00% checked below.
    own.winCount = 3;
    own.lossCount = 1;
    own.mCoins = 77;
    s.kit.peer.Expect(11014);
    s.replies.panel.OnUserInfoAck();
    EXPECT_EQ(Label(s, "charwinrate"), "75.00%");
    EXPECT_EQ(Label(s, "charperformance"), "3胜 1负");
    EXPECT_EQ(Label(s, "charM"), "77");
    s.kit.ExpectNothingMore();
    EXPECT_TRUE(s.kit.Done());
}

TEST(SocialInfoPanelTest, EachFormPutsTheFameLineAndTheDanceGradeInItsOwnLabels) {
    struct Case {
        SocialForm form;
        const char* duanwei;
        const char* rank;
        const char* second;
    };
    // The same record fills the three labels differently. The hall puts the 9 gold leaves under
    // charrank and the fame line under QKcharperformance; the other two forms put the fame line
    // under charrank and the 2 wins and 5 losses below. Only the lobby writes the dance grade.
    const Case cases[] = {{SocialForm::Hall, "", "9", "LV 1 (0)"},
                          {SocialForm::Lobby, "3", "LV 1 (0)", "2胜 5负"},
                          {SocialForm::MatchLobby, "", "LV 1 (0)", "2胜 5负"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.form));
        SocialKit s(c.form);
        CPlayerInfo& own = s.kit.Own();
        own.level = 10;
        own.goldLeaves = 9;
        own.winCount2 = 2;
        own.lossCount2 = 5;
        // Points exactly on threshold 2 already count as grade 3, so the lobby must show "3", not
        // the 0 left in level3 on the next line.
        own.level3Points = Level3Threshold(2);
        own.level3 = 0;  // stale: the panel works it out from the points
        // The contest lobby fills its panel without sending the request, so nothing is expected
        // there.
        if (c.form != SocialForm::MatchLobby) s.kit.peer.Expect(11014);
        s.replies.panel.OnUserInfoAck();
        EXPECT_EQ(Label(s, "charduanwei"), c.duanwei);
        EXPECT_EQ(Label(s, "charrank"), c.rank);
        EXPECT_EQ(Label(s, "QKcharperformance"), c.second);
    }
}

TEST(SocialInfoPanelTest, FameIsAnnouncedOnceInFiveMinutesOnAFreshPanel) {
    struct Case {
        int32_t fame;
        const char* line;
    };
    // The first two values lie on either side of the lowest limit: 1295 is not announced, 1296 is.
    // 2952 adds a title in front of the name, and 460944 uses a sentence without the place in it.
    const Case cases[] = {{1295, ""},
                          {1296, "玩家Me(知名度1296)粉墨登场，目前正处于大厅中"},
                          {2952, "云梭红人Me(知名度2952)大驾光临，目前正处于大厅中"},
                          {460944, "[知名度大喇叭]：紫气环绕，大红大紫的Me(知名度460944)高调登场"}};
    for (const Case& c : cases)
        EXPECT_EQ(social::FameAnnouncement(SocialForm::Hall, "Me", c.fame).text, c.line) << c.fame;
    EXPECT_EQ(social::FameAnnouncement(SocialForm::Lobby, "Me", 46107).text,
              "[知名度大喇叭]：天空一声巨响！Me(知名度46107)闪亮登场");

    SocialKit s;
    s.kit.Own().famePoints = 1296;
    s.kit.players.fameAnnounceEnabled = 1;
    // A step of 400000 is longer than the 300000 milliseconds of five minutes, so the waiting time
    // has run out before the first announcement is tried.
    s.kit.Frames(1, 400000);
    // The chat may already hold lines, so the test compares with the count taken here instead of
    // expecting a fixed number.
    const size_t before = s.kit.Rows("AllChatList").size();
    s.replies.panel.SetPanelFresh();
    // Two requests are expected for one announcement: the waiting time holds back the chat line
    // only, and the second filling of the panel still sends its request.
    s.kit.peer.Expect(11014);
    s.kit.peer.Expect(11014);
    s.replies.panel.OnUserInfoAck();
    // The panel is marked fresh again so that the five minutes are the one thing left that can
    // stop a second line.
    s.replies.panel.SetPanelFresh();
    s.replies.panel.OnUserInfoAck();  // within five minutes
    EXPECT_EQ(s.kit.Rows("AllChatList").size(), before + 1);
    EXPECT_EQ(s.kit.LastRow("AllChatList").text, "玩家Me(知名度1296)粉墨登场，目前正处于大厅中");
    EXPECT_EQ(s.kit.LastRow("AllChatList").colour, 0xFFFFA500u);
    s.kit.ExpectNothingMore();
    EXPECT_TRUE(s.kit.Done());
}

TEST(SocialPlayerMenuTest, TheEntriesFollowWhoTheTargetIs) {
    using social::MenuButton;
    CPlayerInfo own, friendly, blocked, stranger;
    std::strcpy(own.name, "Me");
    friendly.isFriend = 1;
    blocked.isBlacklisted = 1;
    struct Case {
        const char* what;
        std::string target;
        // Null stands for a name the player manager has no record of. Such a target can be looked
        // up, whispered to and written to, but gets neither the friend nor the blacklist entries.
        const CPlayerInfo* player;
        bool allTab;
        // Must be listed in the order of the enum, since the loop below collects the visible
        // entries by rising index and the vectors are compared element by element.
        std::vector<MenuButton> shown;
    };
    // Of each pair one entry at most is shown: a friend gets DelFriend and not AddFriend, a
    // blacklisted player DelBlacklist and not AddBlacklist. Confuse and Rescue appear for the
    // blacklisted case because it is opened from the tab of all players; the own entry comes from
    // that tab too and still does without them.
    const Case cases[] = {
        {"own", "Me", &own, true, {social::kMenuInfo, social::kMenuBabyInfo}},
        {"friend", "F", &friendly, false,
         {social::kMenuInfo, social::kMenuPrivateChat, social::kMenuDelFriend, social::kMenuSendMail,
          social::kMenuAddBlacklist}},
        {"blacklisted", "B", &blocked, true,
         {social::kMenuInfo, social::kMenuPrivateChat, social::kMenuAddFriend, social::kMenuSendMail,
          social::kMenuDelBlacklist, social::kMenuConfuse, social::kMenuRescue}},
        {"unknown", "U", nullptr, false, {social::kMenuInfo, social::kMenuPrivateChat, social::kMenuSendMail}},
        {"known stranger", "S", &stranger, false,
         {social::kMenuInfo, social::kMenuPrivateChat, social::kMenuAddFriend, social::kMenuSendMail,
          social::kMenuAddBlacklist}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const social::MenuLook look = social::PlayerMenuLook(c.target, c.player, &own, c.allTab, SocialForm::Hall);
        std::vector<MenuButton> shown;
        for (int i = 0; i < social::kMenuButtons; ++i)
            if (look.shown[static_cast<size_t>(i)]) shown.push_back(static_cast<MenuButton>(i));
        EXPECT_EQ(shown, c.shown);
        // The two servant entries start out disabled even where they are shown. They wait for the
        // target's game data, which comes after the menu has opened.
        EXPECT_FALSE(look.enabled[social::kMenuConfuse]);
        EXPECT_FALSE(look.enabled[social::kMenuRescue]);
    }
    // A student candidate without a promoter may ask a promoter; a promoter may invite him.
    CPlayerInfo promoter, candidate;
    promoter.listByteB = 1;
    candidate.listByteA = 1;
    EXPECT_TRUE(social::PlayerMenuLook("P", &promoter, &candidate, false, SocialForm::Hall).shown[social::kMenuJoin]);
    EXPECT_TRUE(social::PlayerMenuLook("C", &candidate, &promoter, false, SocialForm::Hall).shown[social::kMenuInvite]);
    // The same pair as in the Join check above, with one change: the candidate now has a promoter,
    // and the entry disappears.
    candidate.promoterFlag = 1;
    EXPECT_FALSE(social::PlayerMenuLook("P", &promoter, &candidate, false, SocialForm::Hall).shown[social::kMenuJoin]);
}

// The contest lobby's menu keeps its seven entries in place and disables what does not apply.
TEST(SocialPlayerMenuTest, TheContestLobbyDisablesTheEntriesThatDoNotApply) {
    using social::MenuButton;
    CPlayerInfo own, friendly, blocked;
    std::strcpy(own.name, "Me");
    friendly.isFriend = 1;
    blocked.isBlacklisted = 1;
    struct Case {
        const char* what;
        std::string target;
        const CPlayerInfo* player;
        std::vector<MenuButton> enabled;
    };
    // Here the difference between the cases lies in what is enabled. The own entry keeps Info
    // alone, and a friend and a blacklisted player swap the add and delete entries just as in the
    // hall.
    const Case cases[] = {
        {"own", "Me", &own, {social::kMenuInfo}},
        {"friend", "F", &friendly,
         {social::kMenuInfo, social::kMenuPrivateChat, social::kMenuDelFriend, social::kMenuSendMail,
          social::kMenuAddBlacklist}},
        {"blacklisted", "B", &blocked,
         {social::kMenuInfo, social::kMenuPrivateChat, social::kMenuAddFriend, social::kMenuSendMail,
          social::kMenuDelBlacklist}},
        {"unknown", "U", nullptr, {social::kMenuInfo, social::kMenuPrivateChat, social::kMenuSendMail}},
    };
    const std::vector<MenuButton> seven = {social::kMenuInfo,         social::kMenuPrivateChat, social::kMenuAddFriend,
                                           social::kMenuDelFriend,    social::kMenuSendMail,    social::kMenuAddBlacklist,
                                           social::kMenuDelBlacklist};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tab of all players is passed as true, which shows that this form leaves out Confuse
        // and Rescue even from that tab.
        const social::MenuLook look = social::PlayerMenuLook(c.target, c.player, &own, true, SocialForm::MatchLobby);
        std::vector<MenuButton> shown, enabled;
        for (int i = 0; i < social::kMenuButtons; ++i) {
            if (look.shown[static_cast<size_t>(i)]) shown.push_back(static_cast<MenuButton>(i));
            if (look.enabled[static_cast<size_t>(i)]) enabled.push_back(static_cast<MenuButton>(i));
        }
        EXPECT_EQ(shown, seven);
        EXPECT_EQ(enabled, c.enabled);
    }
}

TEST(SocialPlayerMenuTest, AddFriendFromTheMenuReachesTheFriendList) {
    SocialKit s;
    s.Player("Ann", 10);
    // The list has to be drawn before a row can be pressed. Ann is the single player in it, so row
    // 0 is hers in each call of the helper below.
    s.Deliver(SocialUserList({}, 0));
    s.replies.BindLists();
    Ctl2D::CCtlReportList* all = s.List(kSocialAllUsers);
    ASSERT_NE(all, nullptr);
    // The right press on Ann's row opens the menu; each entry clicked closes it.
    auto menu = [&] { ASSERT_TRUE(s.kit.ui.RightClickRow(all->GetName(), 0)); };
    menu();
    EXPECT_EQ(s.replies.menu.GetTargetName(), "Ann");
    ASSERT_NE(s.replies.menu.Button(social::kMenuAddFriend), nullptr);
    EXPECT_TRUE(s.replies.menu.Button(social::kMenuAddFriend)->IsShown());
    EXPECT_TRUE(s.replies.menu.Button(social::kMenuConfuse)->IsShown());
    // The click sends a request and changes no list. The new row comes in two more steps: the
    // answer 2034 makes the client ask with 2031, and the friend list in reply to that draws Ann.
    s.kit.peer.Expect(2033).Text("Ann");
    s.kit.Click("PopBtn_AddFriend");
    s.kit.peer.Expect(2031);
    s.Deliver(plat::CMsg(2034) << std::string("Ann") << int32_t{0});
    s.Deliver(plat::CMsg(2032) << int32_t{0} << int32_t{1} << std::string("Ann") << uint8_t{0} << uint8_t{0}
                               << int32_t{0});
    EXPECT_EQ(s.Names(kSocialFriends), std::vector<std::string>{"Ann"});
    // The player closes the notice of the new friend; whisper fills the chat input; information
    // opens the dialog for the target.
    EXPECT_EQ(s.BoxText(), "已将Ann添加到好友列表");
    ASSERT_TRUE(s.kit.ui.AnswerBox("Dialog-Close"));
    // The box may need some frames to go away after the answer, and the menu is opened again only
    // then. The limit of 100 keeps a box that never closes from hanging the test.
    for (int i = 0; i < 100 && s.kit.ui.Mgr().GetMessageBox(); ++i) s.kit.Frames(1);
    menu();
    s.kit.Click("PopBtn_PrivateChat");
    // The name is put in brackets with a space after it, so the player can type the message
    // straight behind it.
    EXPECT_EQ(s.kit.EditText(), "[Ann] ");
    menu();
    s.kit.Click("PopBtn_Info");
    EXPECT_EQ(s.host.opened, std::vector<std::string>{"info:Ann:1"});
    // The servant game's target data, coming while the menu is open on Ann, enables what the own
    // role allows.
    s.Deliver(plat::CMsg(63402) << int32_t{0} << int32_t{1} << int32_t{1} << int32_t{0} << int32_t{0} << int32_t{0}
                                << int32_t{1} << int32_t{0} << int32_t{0} << int32_t{0} << int32_t{0} << int32_t{0});
    // The menu is opened anew because the click on the information entry closed it, and the
    // target's data applies to the player the menu is open on.
    menu();
    s.Deliver(plat::CMsg(63406) << int32_t{0} << int32_t{1} << int32_t{2} << int32_t{0});
    // The data enables each entry by itself: Confuse opens up while Rescue remains disabled for
    // the same target.
    EXPECT_FALSE(s.replies.menu.Button(social::kMenuConfuse)->IsDisabled());
    EXPECT_TRUE(s.replies.menu.Button(social::kMenuRescue)->IsDisabled());
    s.kit.ExpectNothingMore();
    EXPECT_TRUE(s.kit.Done());
}

TEST(SocialServantGameTest, ButtonsAndAnswers) {
    //                        role charm ?  rescue ? potion cure ?  ?  places used
    const int32_t commoner[11] = {1, 1, 0, 1, 0, 1, 1, 0, 0, 0, 0};
    // The last two numbers are the places and how many are used. With 3 of 3 taken this master may
    // not charm anybody, although his charm number is 1 like the commoner's.
    const int32_t fullMaster[11] = {2, 1, 0, 1, 0, 1, 1, 0, 0, 3, 3};
    const int32_t slave[11] = {3, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0};
    // The third argument has its limit between 5 and 6: the commoner may still charm at 5 and no
    // longer at 6.
    EXPECT_TRUE(social::ServantButtonsFor(commoner, 1, 5, 0).charm);
    EXPECT_FALSE(social::ServantButtonsFor(commoner, 1, 6, 0).charm);
    EXPECT_FALSE(social::ServantButtonsFor(fullMaster, 1, 0, 0).charm);
    // The last argument is limited for rescues, with 3 allowed and 4 refused. Full places do not
    // matter here: the same master who cannot charm can rescue.
    EXPECT_TRUE(social::ServantButtonsFor(fullMaster, 3, 0, 3).rescue);
    EXPECT_FALSE(social::ServantButtonsFor(commoner, 3, 0, 4).rescue);
    // A slave may rescue another player, having a rescue number of 1, but his charm number of 0
    // rules out charming.
    EXPECT_TRUE(social::ServantButtonsFor(slave, 3, 0, 0).rescue);
    EXPECT_FALSE(social::ServantButtonsFor(slave, 1, 0, 0).charm);
    // Several codes may share a text, as -5 and -1 do. A code without one gives an empty string
    // and not null, which EXPECT_STREQ tells apart.
    EXPECT_STREQ(social::ServantCharmText(-5), social::ServantCharmText(-1));
    EXPECT_STREQ(social::ServantRescueText(-4), "");
}

TEST(SocialCoupleRepliesTest, ApplicationsAnswersAndRings) {
    SocialKit s;
    // The number after the first byte counts the applications that follow. With 0 the message is
    // valid but has nothing to ask, so no box opens.
    s.Deliver(plat::CMsg(6501) << uint8_t{0} << int32_t{0});
    EXPECT_EQ(s.BoxText(), "<no box>");
    s.Deliver(plat::CMsg(6501) << uint8_t{0} << int32_t{1} << std::string("Ann") << uint8_t{3} << std::string("永远"));
    EXPECT_EQ(s.BoxText(), "玩家Ann向你申请情侣:\n永远\n你愿意吗？");
    // The answer begins with the choice, 0 for no, and sends back the applicant's name, the byte 3
    // and the vow from the application. They therefore have to be kept while the box is open.
    s.kit.peer.Expect(6504).U8(0).Text("Ann").U8(3).U8(0).Text("永远");
    s.Answer("Dialog-No");
    // A closed box answers nothing.
    s.replies.couples.OnCoupleApplyAnswer(0);
    // The first argument picks one of two name tables and the second the ring in it. Number 11
    // exists in both under different names, and 12 is past the end and gives an empty name.
    EXPECT_EQ(social::RingName(0, 11), "蓝星密语戒指");
    EXPECT_EQ(social::RingName(1, 11), "恶魔之泪");
    EXPECT_EQ(social::RingName(0, 12), "");
    s.Deliver(plat::CMsg(6507) << int32_t{1} << uint8_t{0} << uint8_t{12});  // no such ring: dropped
    s.Deliver(plat::CMsg(6507) << int32_t{1} << uint8_t{1} << uint8_t{11});
    EXPECT_EQ(s.BoxText(), "您的另一半希望把戒指换为恶魔之泪");
    // The ring of the question is kept until the answer and sent with it: table 1, ring 11, and a
    // last 1 for yes.
    s.kit.peer.Expect(6510).U8(1).U8(11).U8(1);
    s.Answer("Dialog-Yes");
    // The request 2000 is expected after a refused application just as after the ring change
    // below, so it does not depend on success.
    s.kit.peer.Expect(2000);
    s.Deliver(plat::CMsg(6505) << uint8_t{1} << uint8_t{0} << int32_t{-17});
    EXPECT_EQ(s.BoxText(), "对方不是单身的");
    s.kit.peer.Expect(2000);
    s.Deliver(plat::CMsg(6511) << uint8_t{1} << uint8_t{1} << int32_t{1} << uint8_t{7});
    EXPECT_EQ(s.BoxText(), "密友戒指已成功更换成永恒 海洋之心。");
    // The new ring's number is also written to the own record, so that what reads it later sees
    // ring 7 without waiting for new player data.
    EXPECT_EQ(s.kit.Own().profileByteB, 7);
    s.kit.ExpectNothingMore();
    EXPECT_TRUE(s.kit.Done());
}

TEST(SocialCoupleRepliesTest, LongNamesAndVowsAreCutOnACharacterBoundary) {
    // 121 and 120 bytes for buffers of 100: 99 bytes each at most, no character split.
    std::string applicant = "a", vow, partner = "a";
    // Each of these characters takes two bytes here. With the leading "a" the sixty characters
    // make 121 bytes, and without it the vow has 120.
    for (int i = 0; i < 60; ++i) {
        applicant += "演";
        vow += "演";
        partner += "示";
    }
    SocialKit s;
    s.Deliver(plat::CMsg(6501) << uint8_t{0} << int32_t{1} << applicant << uint8_t{3} << vow);
    // A buffer of 100 keeps 99 bytes and the closing zero. The name fits exactly, as one letter
    // and 49 characters make 1 + 98 = 99. In the vow byte 99 would be the first half of the
    // fiftieth character, so the cut falls back to 98.
    s.kit.peer.Expect(6504).U8(1).Text(applicant.substr(0, 99)).U8(3).U8(0).Text(vow.substr(0, 98));
    s.Answer("Dialog-Yes");
    s.kit.peer.Expect(2000);
    s.Deliver(plat::CMsg(6505) << uint8_t{1} << uint8_t{0} << int32_t{1} << partner);
    EXPECT_EQ(s.BoxText(), "恭喜您与玩家" + partner.substr(0, 99) + "正式结为情侣。请到邮件箱领取情侣礼品。");
    s.kit.ExpectNothingMore();
    EXPECT_TRUE(s.kit.Done());
}

TEST(SocialPetNewsTest, HaulsWaitForTheDialogsAndBadCountsAreDropped) {
    SocialKit s;
    // Reports an open dialog to the handlers. The haul must then wait, and Step is what tries
    // again later; the message itself is not repeated.
    s.host.dialogOpen = true;
    s.kit.peer.Expect(2000);
    // After the two leading numbers come the item count, the item ids and an amount. Here two
    // items are followed by 150.
    s.Deliver(plat::CMsg(11013) << int32_t{0} << int32_t{1} << int32_t{2} << uint32_t{501} << uint32_t{502}
                                << int32_t{150});
    EXPECT_TRUE(s.replies.pets.IsHaulPending());
    s.replies.Step();
    EXPECT_TRUE(s.host.opened.empty());
    s.host.dialogOpen = false;
    s.replies.Step();
    // Three things are shown although two items were sent: the amount of 150 takes a place of its
    // own under the id 1090901. The unused places up to five are filled with 0.
    EXPECT_EQ(s.host.opened, std::vector<std::string>{"haul:3:501:502:1090901:0:0"});
    s.kit.peer.Expect(2000);
    // No items and an amount of 0 mean that the pet found nothing. This is told in a box at once
    // and opens no haul dialog.
    s.Deliver(plat::CMsg(11013) << int32_t{0} << int32_t{1} << int32_t{0} << int32_t{0});
    EXPECT_EQ(s.BoxText(), "很遗憾,您的伙伴一无所获,下次努力吧!  ");
    // One request is expected for the two messages that follow. Neither opens a dialog, so the
    // list of opened dialogs still holds just the first haul.
    s.kit.peer.Expect(2000);
    s.Deliver(plat::CMsg(11013) << int32_t{0} << int32_t{0} << int32_t{8});  // no such news
    s.Deliver(plat::CMsg(11013) << int32_t{0} << int32_t{1} << int32_t{6});  // more than five items
    EXPECT_EQ(s.host.opened.size(), 1u);
    s.kit.ExpectNothingMore();
    EXPECT_TRUE(s.kit.Done());
}

TEST(SocialPromoterRepliesTest, AnAcceptedInvitationGivesAPromoterOnce) {
    SocialKit s;
    s.Deliver(plat::CMsg(4504) << std::string("Pro") << uint32_t{77});
    // The answer sends back the promoter's name and number, with 0 for an accepted invitation.
    s.kit.peer.Expect(4505).U8(0).Text("Pro").U32(77);
    s.Answer("Dialog-Yes");
    s.Deliver(plat::CMsg(4506));
    EXPECT_EQ(s.kit.Own().promoterFlag, 1);
    EXPECT_EQ(s.BoxText(), "回复消息已经向推广员传递");
    // The mark is taken back by hand so that a second 4506 would be noticed if it set it again.
    // The acceptance was used up by the first one, so nothing changes.
    s.kit.Own().promoterFlag = 0;
    s.Deliver(plat::CMsg(4506));
    EXPECT_EQ(s.kit.Own().promoterFlag, 0);
    s.Deliver(plat::CMsg(4517) << std::string("Pro") << uint8_t{0} << uint8_t{4});
    EXPECT_EQ(s.BoxText(), "只有距离第一次登录2个月内的玩家才能作为学员");
    // A refusal without a text of its own still opens the box, empty.
    s.Deliver(plat::CMsg(4507) << std::string("Ann") << uint8_t{0} << uint8_t{7});
    EXPECT_EQ(s.BoxText(), "");
    // The reference is kept to read the record after the message. Ann is also drawn in the list
    // first, because the message has to change both the record and the visible row.
    CPlayerInfo& ann = s.Player("Ann", 10);
    s.Deliver(SocialUserList({}, 0));
    s.Deliver(plat::CMsg(4528) << std::string("Ann") << uint8_t{0} << uint8_t{1});
    EXPECT_EQ(ann.listByteB, 1);
    // The picture changes with the message alone, without a new user list. The male version
    // appears because the player was made without naming a gender.
    EXPECT_EQ(s.Cell(kSocialAllUsers, "Ann", 1).picture, "StateCommunityHall\\Spreader_Male.an");
    s.kit.ExpectNothingMore();
    EXPECT_TRUE(s.kit.Done());
}

// Appends one item in the layout of the bag message, with the fields these tests do not use set to
// zero or empty. The message is taken by value and returned, so the caller has to assign the
// result or the entry is lost.
plat::CMsg BagEntry(plat::CMsg msg, uint16_t kind, uint32_t item, uint16_t count, uint8_t worn) {
    msg << kind << item << count << uint8_t{0} << std::string() << uint8_t{0} << std::string() << uint16_t{0} << worn;
    return msg;
}

TEST(SocialInviteRepliesTest, TheBagRebuildsCountersAndTheSpeakerTip) {
    SocialKit s;
    plat::CMsg bag(7018);
    // The last number announces seven entries and has to match the calls below; a message with
    // fewer entries than announced is dropped.
    bag << int32_t{9} << uint8_t{0} << int32_t{7};
    bag = BagEntry(bag, 50, 101025, 1, 0);  // a hunt item: its marker
    bag = BagEntry(bag, 50, 101099, 1, 0);  // outside the hunt table: dropped
    // The two stacks of item 100000 are added up: 3 + 2 gives the 5 found both in the own record
    // and in the speaker tip. It does not matter that only one of them is worn.
    bag = BagEntry(bag, 4, 100000, 3, 1);
    bag = BagEntry(bag, 4, 100000, 2, 0);
    // Worn, but of a kind that has no slot in the own record. The null slot checked below shows
    // that such an item is not forced into another kind's place.
    bag = BagEntry(bag, 21, 555, 1, 1);
    bag = BagEntry(bag, 2, 200001, 1, 1);
    bag = BagEntry(bag, 58, 101230, 1, 1);  // worn: the card that hides the own level
    s.Deliver(bag);
    EXPECT_EQ(s.kit.Own().statCountA, 101230);
    EXPECT_EQ(s.host.speakerTip, "剩余小喇叭个数: 5");
    EXPECT_EQ(s.kit.Own().itemCount100000, 5);
    EXPECT_EQ(s.kit.Own().useSlots[1].itemId, 200001);
    EXPECT_EQ(social::WornKindSlot(s.kit.Own(), 21), nullptr);
    EXPECT_EQ(s.hunt.GetBallHeld()[1], 1);
    // Both neighbours are added up to show that item 101025 sets marker 1 and no other.
    EXPECT_EQ(s.hunt.GetBallHeld()[0] + s.hunt.GetBallHeld()[2], 0);
    plat::CMsg empty(7018);
    // A bag without entries is a valid answer. The counters and the hidden level go back to zero,
    // because each bag is counted from the beginning and not added to the one before.
    empty << int32_t{9} << uint8_t{0} << int32_t{0};
    s.Deliver(empty);
    EXPECT_EQ(s.host.speakerTip, "没有喇叭");
    EXPECT_EQ(s.kit.Own().statCountA, 0);  // nothing worn there: the level shows again
    EXPECT_EQ(s.kit.Own().itemCount100000, 0);
    s.Deliver(plat::CMsg(7018) << int32_t{9} << uint8_t{0} << int32_t{3});  // entries missing
    EXPECT_EQ(s.host.speakerTip, "没有喇叭");
}

TEST(SocialInviteRepliesTest, InvitationsFromTheBlacklistOrWithoutARoomOpenNothing) {
    SocialKit s;
    s.Player("Bad", 10).isBlacklisted = 1;
    // The blacklist mark in the sender's record is enough to drop the invitation without a word.
    // The next message has an acceptable sender but room 255, which stands for no room.
    s.Deliver(plat::CMsg(2058) << std::string("Bad") << uint8_t{4} << uint8_t{0});
    s.Deliver(plat::CMsg(2058) << std::string("Ann") << uint8_t{255} << uint8_t{0});
    EXPECT_EQ(s.BoxText(), "<no box>");
    s.Deliver(plat::CMsg(2058) << std::string("Ann") << uint8_t{4} << uint8_t{0});
    EXPECT_EQ(s.BoxText(), "玩家Ann邀请你进入舞台4游戏，是否同意？");
    s.Answer("Dialog-Cancel");
    // Cancelling closes the box but leaves the room number in place. That is why the direct call
    // with OK on the next line can still join room 4.
    EXPECT_EQ(s.replies.invites.GetInviteRoom(), 4);
    s.replies.invites.OnInviteAnswer(social::kAnswerOk);
    s.kit.peer.Expect(3002).U8(4).Text("").U8(1);
    s.kit.ExpectNothingMore();
    EXPECT_TRUE(s.kit.Done());
    // Once the request has been sent the room goes back to 255, so the invitation cannot be used a
    // second time.
    EXPECT_EQ(s.replies.invites.GetInviteRoom(), 255);
}

}  // namespace

namespace {

TEST(SocialHouseRepliesTest, InvitationsEntryPostsAndPlants) {
    SocialKit s;
    s.Deliver(plat::CMsg(13002) << std::string("Amy") << uint8_t{5});
    // Accepting sends 1 and then returns the name and the byte 5 exactly as they came with the
    // invitation.
    s.kit.peer.Expect(13003).U8(1).Text("Amy").U8(5);
    s.Answer("Dialog-Yes");
    s.Deliver(plat::CMsg(13006) << int32_t{-1});
    EXPECT_EQ(s.BoxText(), "没有爱的小屋");
    s.kit.peer.Expect(13020);
    // A result of 0 opens the house and sends a request of its own, while the negative result
    // before it showed a text and did neither.
    s.Deliver(plat::CMsg(13006) << int32_t{0});
    EXPECT_EQ(s.host.opened, std::vector<std::string>{"house"});
    // The inviter's go-ahead asks to enter; the entry then counts as asked for.
    s.kit.peer.Expect(13005);
    s.Deliver(plat::CMsg(13056) << int32_t{0});
    EXPECT_EQ(s.kit.house.pendingByte, 1);

    plat::CMsg posts(13013);
    // Two posts are announced, each with an id, the owner, the gender and two strings. The second
    // owner has the own player's name, which is how the own post is recognised and copied to
    // m_ownPost.
    posts << int32_t{2} << uint8_t{0};
    uint32_t postId = 7;
    for (const char* owner : {"Amy", "Me"})
        posts << postId++ << std::string(owner) << uint8_t{1} << std::string("t") << std::string("u");
    s.Deliver(posts);
    EXPECT_EQ(s.posts.GetCount(), 2);
    EXPECT_EQ(s.posts.m_bFlag, 1);
    EXPECT_STREQ(s.posts.m_ownPost.author, "Me");
    EXPECT_EQ(s.posts.m_ownPost.gender, 1);
    // The title is the second of the two strings, "u", and not the "t" in front of it.
    EXPECT_STREQ(s.posts.m_ownPost.title, "u");

    // Builds a plant list with a single plant. The slot and the need vary; the 4, 3 and 8 are
    // distinct so that the checks can tell which byte ended up in which field.
    auto plants = [](uint8_t slot, uint8_t need) {
        plat::CMsg msg(13042);
        msg << int32_t{0} << int32_t{1} << slot << uint8_t{4} << uint8_t{0} << uint32_t{9} << need << uint8_t{0}
            << uint8_t{0} << uint8_t{0} << uint32_t{0} << uint8_t{3} << uint32_t{0} << uint8_t{8};
        return msg;
    };
    // The hall reads the plant list away from its lobby panel only, and the lists only there.
    s.Deliver(plants(2, 0));
    EXPECT_EQ(s.garden.plants[1].present, 0);
    // The sub-screen turns both rules round: the user list delivered next draws no row, and the
    // same plant message that was ignored before is now read.
    s.host.subScreen = 1;
    s.Player("Ann", 10);
    s.Deliver(SocialUserList({}, 0));
    EXPECT_TRUE(s.Names(kSocialAllUsers).empty());
    s.Deliver(plants(2, 0));
    // Slots in the message count from 1, so slot 2 is found at index 1. The need of 0 is stored
    // the other way round, as needsNothing set to 1.
    EXPECT_EQ(s.garden.plants[1].present, 1);
    EXPECT_EQ(s.garden.plants[1].kind, 4);
    EXPECT_EQ(s.garden.plants[1].needsNothing, 1);
    EXPECT_EQ(s.garden.lastPlantByte, 3);
    EXPECT_EQ(s.garden.plantListByte, 8);
    s.Deliver(plants(7, 1));  // no seventh pot: dropped whole
    EXPECT_EQ(s.garden.plants[1].present, 1);
    // A negative result comes without any plants and only shows its text.
    s.Deliver(plat::CMsg(13042) << int32_t{-2});
    EXPECT_EQ(s.BoxText(), "准备状态不可操作植物");
    s.kit.ExpectNothingMore();
    EXPECT_TRUE(s.kit.Done());
}

}  // namespace

namespace {

TEST(SocialInviteRepliesTest, TheBagSetsThePartnerMarkersAndTheExtraItemByForm) {
    // Shared by the three rounds, unlike the kit, which is made anew for each form. The markers
    // therefore have to be cleared at the start of a round.
    CPartnerMgr partners;
    auto bag = [] {
        plat::CMsg msg(7018);
        msg << int32_t{0} << uint8_t{0} << int32_t{5};
        msg = BagEntry(msg, 48, 100922, 1, 1);  // marker 0, worn
        // Markers count from item 100922, so this one would be 100935 - 100922 = 13, while the
        // last valid marker is 12.
        msg = BagEntry(msg, 48, 100935, 1, 0);  // past the 13 markers: dropped
        msg = BagEntry(msg, 22, 100977, 1, 0);
        msg = BagEntry(msg, 21, 100966, 2, 1);  // worn where no worn item is kept: the extra item
        msg = BagEntry(msg, 50, 101025, 1, 0);
        return msg;
    };
    struct FormCase {
        SocialForm form;
        bool special, hunt, markers;
    };
    // The flags tell which parts of the bag a form reads: the hall takes all three, the lobby the
    // markers only, and the contest lobby the hunt items only.
    for (const FormCase& c : {FormCase{SocialForm::Hall, true, true, true}, FormCase{SocialForm::Lobby, false, false, true},
                              FormCase{SocialForm::MatchLobby, false, true, false}}) {
        SocialKit s(c.form);
        partners.ClearOwnedMarkers();
        // This is marker 8, as 100930 - 100922 = 8, and the new bag does not contain it. It
        // disappears where the markers are read and survives in the contest lobby, which shows
        // that this form leaves them alone.
        partners.MarkOwned(100930);  // from an earlier bag
        s.Deliver(bag());
        SCOPED_TRACE(static_cast<int>(c.form));
        EXPECT_EQ(partners.IsMarkerOwned(0), c.markers);
        EXPECT_EQ(partners.IsMarkerOwned(8), !c.markers);  // cleared by every bag that reads them
        EXPECT_EQ(partners.GetOwnedSpecial(0), c.special ? 100977 : 0);
        EXPECT_EQ(s.hunt.GetBallHeld()[1] == 1, c.hunt);
        // Item 100922 is worn and reaches the avatar in all three forms, also in the one that does
        // not read the markers.
        EXPECT_EQ(s.kit.Own().avatarExtraItem, 100922);
        EXPECT_EQ(s.kit.Own().wornExtraItem, c.markers ? 100966 : CPlayerInfo::EMPTY_ID);
        // The 2 is the count of item 100966. The contest lobby leaves this counter at 0 just as it
        // leaves the extra item empty.
        EXPECT_EQ(s.kit.Own().useCounts[1], c.form == SocialForm::MatchLobby ? 0 : 2);
    }
}

TEST(SocialHallRepliesTest, TheHallNoticeGoesIntoTheSettingsInTheHallOnly) {
    CUserSettings settings;
    const std::string longText(300, 'a');
    // The lobby has to come first. The settings outlive the kit, so after a round of the hall the
    // stored notice would still be there and the lobby's checks for empty values would fail.
    for (SocialForm form : {SocialForm::Lobby, SocialForm::Hall}) {
        SocialKit s(form);
        s.host.subScreen = 2;  // any sub-screen of the hall
        s.Deliver(plat::CMsg(2118) << uint8_t{7} << std::string("first") << longText);
        EXPECT_EQ(settings.m_nEventTheme, form == SocialForm::Hall ? 3 : 0);
        EXPECT_EQ(settings.m_strHallNotice1, form == SocialForm::Hall ? "first" : "");
        // The notice of 300 bytes is cut to 259 when it is stored.
        EXPECT_EQ(settings.m_strHallNotice2.size(), form == SocialForm::Hall ? 259u : 0u);
        // The second text is missing. The first one could be read, but "cut" must not replace
        // "first": the message is taken whole or not at all.
        s.Deliver(plat::CMsg(2118) << uint8_t{7} << std::string("cut"));  // damaged: kept as it was
        EXPECT_EQ(settings.m_strHallNotice1, form == SocialForm::Hall ? "first" : "");
    }
}

// The item list and the screen read the same bag answer: one of them asks for the next page.
TEST(SocialHallRepliesTest, TheBagAnswerAsksForTheNextPageOnceAndCountsSpecialSlots) {
    SocialKit s;
    CItemExpiryMgr items;
    // Builds one page of three items whose ids follow from their slots: slot -1 gives 199, slot 4
    // gives 204 and slot -2 gives 198. The last byte tells whether another page follows.
    auto page = [](uint8_t more) {
        plat::CMsg msg(7001);
        msg << uint32_t{3} << uint8_t{1};
        for (int16_t slot : {int16_t{-1}, int16_t{4}, int16_t{-2}})
            msg << slot << uint32_t(200 + slot) << uint16_t{1} << uint8_t{0} << std::string("永久") << uint8_t{0}
                << std::string() << uint16_t{0} << uint8_t{0};
        return msg << more;
    };
    // A synchronised game clock waits a second for its next sample; the bag asks for one at once.
    plat::INormalTimer* timer = CInstanceMgr::Instance()->GetNormalTimer();
    timer->ResetSync();
    // A sample number of 0 means that none is due. Sending this one and answering it brings the
    // clock to rest, so a sample found due after the loop must come from the bag answer.
    const uint32_t sample = timer->GetDueSample();
    ASSERT_NE(sample, 0u);
    timer->OnSampleSent(sample);
    timer->PutTimeSample(sample, 5000);
    ASSERT_EQ(timer->GetDueSample(), 0u);
    // One request is expected although two handlers read the first page, and none for the second
    // page, which ends the list. The id is 200 - 2 = 198 from the entry in slot -2.
    s.kit.peer.Expect(7000).U32(198);  // the last item's id
    for (uint8_t more : {uint8_t{1}, uint8_t{0}}) {
        plat::CMsg msg = page(more);
        items.OnMessage(msg);
        s.Deliver(page(more));
    }
    EXPECT_NE(timer->GetDueSample(), 0u);
    // Slots -1 and -2 count as special and slot 4 does not. After two pages with the same items
    // the number is 2 and not 4, and the permanent ids likewise stay at three.
    EXPECT_EQ(s.kit.players.specialSlotItems, 2);
    EXPECT_EQ(items.m_permanentIds.size(), 3u);
    s.Deliver(plat::CMsg(7001) << uint32_t{5} << uint8_t{0});  // entries missing
    EXPECT_EQ(s.kit.players.specialSlotItems, 2);
    s.host.subScreen = 2;  // the hall reads the bag on its lobby panel only
    // Set to 0 by hand, because the 2 from before would look the same as a page that was read
    // again.
    s.kit.players.specialSlotItems = 0;
    s.Deliver(page(0));
    EXPECT_EQ(s.kit.players.specialSlotItems, 0);
    s.kit.ExpectNothingMore();
    EXPECT_TRUE(s.kit.Done());
}

// The rank-task answer's last byte is also the star kind that the love cottage's next task set
// rewards: the player manager copies it into each task the set names.
TEST(SocialHallRepliesTest, TheRankTaskStateIsTheStarOfTheLoveCottageTasks) {
    SocialKit s;
    // The second round uses 0 to show that a later answer also takes the star away again, and that
    // the tasks do not keep their first value.
    for (uint8_t star : {uint8_t{1}, uint8_t{0}}) {
        // Has to come before the task set, since the star is copied into the tasks when the set
        // arrives.
        s.Deliver(plat::CMsg(12101) << int32_t{5} << int32_t{203} << int32_t{999} << star);
        s.Deliver(plat::CMsg(13032) << int32_t{502} << int32_t{601} << int32_t{706});
        ASSERT_EQ(s.kit.players.guideTasks.size(), 3u);
        for (const auto& [id, task] : s.kit.players.guideTasks) EXPECT_EQ(task.listByte, star) << id;
    }
    s.kit.ExpectNothingMore();
    EXPECT_TRUE(s.kit.Done());
}

TEST(SocialHallRepliesTest, RankTasksBossBalancesMailAndHiddenLevels) {
    SocialKit s;
    s.kit.players.dailyTasksPending = 1;  // as the login leaves it
    // The hundreds of a task's number choose its slot: 5 goes to slot 0 and 203 to slot 2. For 999
    // there is no slot, so it is dropped, and the slots without a task hold the id -1.
    s.Deliver(plat::CMsg(12101) << int32_t{5} << int32_t{203} << int32_t{999} << uint8_t{2});
    EXPECT_EQ(s.kit.players.dailyTasksPending, 0);
    EXPECT_STREQ(s.kit.players.taskSlots[0].taskText, "在游戏中任意模式下组队获得第一名");
    EXPECT_STREQ(s.kit.players.taskSlots[2].taskText, "太鼓模式下，多人组队战，获胜者，即可完成任务");
    for (int slot : {1, 3, 4}) EXPECT_EQ(s.kit.players.taskSlots[slot].taskId, -1);
    EXPECT_EQ(s.kit.players.rankTaskState, 2);
    // The daily task list marks the same records: accepted, and the done state.
    s.Deliver(plat::CMsg(12103) << uint8_t{2} << int32_t{203} << uint8_t{1} << int32_t{104} << uint8_t{2});
    EXPECT_EQ(s.kit.players.taskSlots[2].accepted, 1);
    EXPECT_EQ(s.kit.players.taskSlots[2].doneState, 1);
    EXPECT_EQ(s.kit.players.taskSlots[1].accepted, 0);  // no task 104 was given
    EXPECT_EQ(social::RankTaskText(100), "");
    EXPECT_EQ(social::RankTaskText(120), "在雪景场景下开局游戏，COMBO数至少100个");

    // The last number is split at one hour. Of 4000 seconds, 3600 are the time itself and the
    // remaining 400 the wait before it; the 1800 sent next is below the limit, so there is no
    // wait.
    s.Deliver(plat::CMsg(2168) << uint32_t{1} << uint32_t{2} << uint32_t{4000});
    EXPECT_EQ(s.kit.players.bossWaitSeconds, 400u);
    EXPECT_EQ(s.kit.players.bossSeconds, 3600u);
    s.Deliver(plat::CMsg(2168) << uint32_t{1} << uint32_t{2} << uint32_t{1800});
    EXPECT_EQ(s.kit.players.bossWaitSeconds, 0u);
    EXPECT_EQ(s.kit.players.bossSeconds, 1800u);

    // The five values differ so that a mix-up would show: the second, 20, goes to the M coin label
    // and the fifth, 50, to the gold leaves.
    s.Deliver(plat::CMsg(2087) << uint32_t{1} << uint32_t{20} << uint32_t{30} << uint32_t{40} << uint32_t{50});
    EXPECT_EQ(Label(s, "charM"), "20");
    EXPECT_EQ(s.kit.Own().goldLeaves, 50);

    auto mails = [](uint8_t read) {
        return plat::CMsg(6001) << uint32_t{1} << uint8_t{0} << int32_t{3} << std::string("Amy") << std::string("hi")
                                << std::string("") << uint32_t{0} << read;
    };
    // The mark makes the next mail list ask for the bag again, page by page from id 0, and for the
    // 7018 data. It is used up by that, so the second mail list below sends nothing.
    s.replies.hall.bagRefresh = true;
    s.kit.peer.Expect(7000).U32(0);
    s.kit.peer.Expect(7017);
    s.Deliver(mails(1));
    // A list in which everything has been read does not announce new mail; the single unread
    // letter in the next one does.
    EXPECT_FALSE(s.replies.invites.newMail);
    s.Deliver(mails(0));
    EXPECT_TRUE(s.replies.invites.newMail);

    s.Deliver(plat::CMsg(2047));  // damaged: nothing queued, nothing shown
    EXPECT_FALSE(s.replies.hall.friendNoticesWaiting);
    s.Deliver(plat::CMsg(2047) << std::string("Amy"));
    EXPECT_TRUE(s.replies.hall.friendNoticesWaiting);

    s.Player("Ann", 50);
    s.Deliver(SocialUserList({}, 0));
    s.Deliver(plat::CMsg(2152) << std::string("Ann") << uint32_t{1});
    // The row changes with the message itself, without a new user list: the 50 gives way to the
    // text for a hidden level.
    EXPECT_EQ(s.Cell(kSocialAllUsers, "Ann", 3).text, "???");
    s.kit.ExpectNothingMore();
    EXPECT_TRUE(s.kit.Done());
}

}  // namespace
