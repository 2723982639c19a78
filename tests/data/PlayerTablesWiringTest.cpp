// The honour answers and the reward texts as the player manager serves them: the router hands
// it the two honour answers, and the reward texts follow its own player's gender.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "platform/net/Msg.h"

using plat::CMsg;

namespace {

TEST(PlayerTablesWiring, RouterHandsTheHonourAnswersToThePlayerManager) {
    UiSession ui;
    CPlayerMgr mgr;
    mgr.ParseHonourInfo({"200001\t2000\ta  b"});
    CMsg lookup(CHonourTable::MSG_PLAYER_LOOKUP_ACK);
    lookup << int32_t{0} << "舞者" << uint8_t{2} << int32_t{1} << int32_t{200001} << int32_t{5} << uint8_t{0}
           << int32_t{5};
    ui.States().OnNetMessage(lookup);
    uint32_t completed = 0;
    ASSERT_TRUE(mgr.GetCompletedCount("舞者", completed));
    EXPECT_EQ(completed, 1u);

    CMsg equip(CHonourTable::MSG_PLAYER_LOOKUP2_ACK);
    equip << "舞者" << uint8_t{0} << int32_t{1} << int32_t{200001} << int32_t{0} << uint8_t{1} << int32_t{0};
    ui.States().OnNetMessage(equip);
    uint32_t equipped = 0;
    ASSERT_TRUE(mgr.GetEquippedCount("舞者", equipped));
    EXPECT_EQ(equipped, 1u);
    EXPECT_EQ(mgr.honourChanged, 1);
}

TEST(PlayerTablesWiring, RewardTextsFollowTheOwnPlayersGender) {
    CPlayerMgr mgr;
    mgr.ParseSingleRewards({"100 20 1 1 男装 女装"});
    mgr.ParseColourRewards({"0 0 1 1 0 0 0 0 0 0 女帽 男帽"});
    // Without an own player the texts are those of a female one.
    EXPECT_EQ(mgr.GetSingleRewardText(0), "100G币+20M币+女装");
    CPlayerInfo own;
    std::strcpy(own.name, "我");
    own.gender = 1;
    mgr.AddPlayer(own, true, false);
    ASSERT_NE(mgr.GetOwnPlayer(), nullptr);
    EXPECT_EQ(mgr.GetSingleRewardText(0), "100G币+20M币+男装");
    EXPECT_EQ(mgr.GetColourRewardText(0), "男帽");
    mgr.GetOwnPlayer()->gender = 0;
    EXPECT_EQ(mgr.GetColourRewardText(0), "女帽");
}

}  // namespace
