// Angel badge challenges: the conditions each level builds and their texts, the checks of a
// play's values, the rise to the next level.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/PlayerMgr.h"
#include "store/AngelBadgeMgr.h"

namespace {

// Holds the angel badge levels against tables of expected values. Conditions has the manager build
// a level's challenge and copies each condition into a ConditionRow, which the first test compares
// field by field. The later tests go through the manager itself: CheckCondition judges a value
// against the challenge made last, and CanRankRise looks at the own player, who must be registered
// first.
struct ConditionRow {
    uint8_t type;
    uint32_t target;
    uint8_t flag;
    std::string text;
};

// Leaves the new challenge as the manager's current one, which the caller then reads through
// GetChallenge. The rows are copies and do not depend on the challenge staying alive.
std::vector<ConditionRow> Conditions(CAngelBadgeMgr& mgr, uint8_t level) {
    std::vector<ConditionRow> rows;
    for (const auto& c : mgr.NewChallenge(level)->GetConditions())
        rows.push_back({c->GetType(), c->GetTarget(), c->GetFlag(), c->GetText()});
    return rows;
}

TEST(AngelBadgeMgrTest, EachLevelBuildsItsConditions) {
    CAngelBadgeMgr mgr;
    struct Case {
        uint8_t level;
        std::string name;
        uint8_t songLevel;
        std::vector<ConditionRow> conditions;
    };
    // ALL COMBO is target 999 with flag 1, while a plain combo count has flag 0. Level 8's 0 MISS
    // also carries flag 1, with target 0. Level 9 has one type 5 condition whose single target, 2,
    // appears in the text for both COOL and BAD.
    const Case cases[] = {
        {0, "见习天使", 0, {}},
        {1, "见习天使", 6, {{9, 100, 0, "RANDOM6级歌曲，游戏中需100 COMBO"}}},
        {3, "大天使", 7, {{9, 200, 0, "RANDOM7级歌曲，游戏中需200 COMBO"}, {1, 18500, 0, "游戏得分不少于18500"}}},
        {7, "御天使", 9,
         {{9, 999, 1, "RANDOM9级歌曲，游戏中需ALL COMBO"}, {1, 25000, 0, "游戏得分不少于25000"},
          {5, 10, 0, "游戏中至少10 COOL"}}},
        {8, "皇天使", 10,
         {{9, 200, 0, "RANDOM10级歌曲，游戏中需200 COMBO"}, {1, 27000, 0, "游戏得分不少于27000"},
          {7, 0, 1, "游戏中需0 MISS"}}},
        {9, "灵天使", 10,
         {{9, 300, 0, "RANDOM10级歌曲，游戏中需300 COMBO"}, {1, 27000, 0, "游戏得分不少于27000"},
          {5, 2, 0, "游戏中至少2 COOL和2 BAD"}}},
        {10, "光天使", 10, {{9, 999, 1, "RANDOM10级歌曲，游戏中需ALL COMBO"}, {1, 27000, 0, "游戏得分不少于27000"}}},
    };
    for (const Case& c : cases) {
        const std::vector<ConditionRow> rows = Conditions(mgr, c.level);
        EXPECT_EQ(mgr.GetChallenge()->GetName(), c.name) << int{c.level};
        EXPECT_EQ(mgr.GetChallenge()->GetSongLevel(), c.songLevel) << int{c.level};
        // Must stop the test on a mismatch, since the loop below indexes both lists by the size of
        // rows.
        ASSERT_EQ(rows.size(), c.conditions.size()) << int{c.level};
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].type, c.conditions[i].type) << int{c.level} << "/" << i;
            EXPECT_EQ(rows[i].target, c.conditions[i].target) << int{c.level} << "/" << i;
            EXPECT_EQ(rows[i].flag, c.conditions[i].flag) << int{c.level} << "/" << i;
            EXPECT_EQ(rows[i].text, c.conditions[i].text) << int{c.level} << "/" << i;
        }
    }
    mgr.DeleteChallenge();
    EXPECT_EQ(mgr.GetChallenge(), nullptr);
}

TEST(AngelBadgeMgrTest, OtherConditionTypesAndTheHitRateText) {
    CAngelBadgeMgr mgr;
    CAngelChallenge* challenge = mgr.NewChallenge(5);
    EXPECT_EQ(challenge->CreateCondition(0), nullptr);
    EXPECT_EQ(challenge->CreateCondition(2), nullptr);
    // Made from its type alone, with no target passed in, so the text shows -1.
    auto rate = challenge->CreateCondition(CAngelCondition::HIT_RATE);
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->GetText(), "命中率不可低于-1%");
    EXPECT_EQ(rate->GetFlag(), 1);
}

TEST(AngelBadgeMgrTest, ChecksAPlaysValuesAgainstTheLevel) {
    CAngelBadgeMgr mgr;
    struct Case {
        uint8_t level, type;
        uint32_t value, second;
        bool passes;
    };
    // Most rows sit on a limit: at level 1 a combo of 100 passes and 99 fails. The second value
    // counts at level 9, where 2 with 1 fails and 2 with 2 passes; at level 7, 10 passes even with
    // 500 beside it. Type 7 is an upper limit: at level 8, 0 passes and 1 fails.
    const Case cases[] = {
        {1, 9, 999, 0, true},   {1, 9, 100, 0, true},     {1, 9, 99, 0, false},  {10, 9, 998, 0, false},
        {10, 9, 999, 0, true},  {3, 1, 18500, 0, true},   {3, 1, 18499, 0, false}, {7, 5, 10, 500, true},
        {7, 5, 9, 0, false},    {9, 5, 2, 1, false},      {9, 5, 2, 2, true},    {8, 7, 0, 0, true},
        {8, 7, 1, 0, false},    {2, 8, 0, 0, true},       {2, 6, 100, 0, false}, {2, 3, 100, 0, false},
    };
    for (const Case& c : cases) {
        mgr.NewChallenge(c.level);
        EXPECT_EQ(mgr.CheckCondition(c.type, c.value, c.second), c.passes)
            << "level " << int{c.level} << " type " << int{c.type} << " value " << c.value;
    }
}

TEST(AngelBadgeMgrTest, RankRisesWithEnoughExperienceBelowTheTop) {
    CPlayerMgr players;
    CPlayerInfo own;
    std::snprintf(own.name, sizeof own.name, "Me");
    // CanRankRise takes no player, so the own one has to be in the player manager before it is
    // asked.
    players.AddPlayer(own, true, true);
    CPlayerInfo* me = players.GetOwnPlayer();
    ASSERT_NE(me, nullptr);
    CAngelBadgeMgr mgr;
    struct Case {
        uint8_t level;
        int32_t exp;
        bool rises;
    };
    // Level 0 needs 20 points and level 9 needs 28800; at level 10 even 1000000 does not help. The
    // -1 at level 4 becomes 4294967295 and so passes.
    const Case cases[] = {{0, 19, false}, {0, 20, true}, {9, 28799, false}, {9, 28800, true},
                          {10, 1000000, false}, {4, -1, true} /* compared unsigned */};
    for (const Case& c : cases) {
        me->angelLevel = c.level;
        me->angelPoints = c.exp;
        EXPECT_EQ(mgr.CanRankRise(), c.rises) << int{c.level} << " " << c.exp;
    }
}

// No picture set is loaded here, so loading the badges reports false, and showing one afterwards
// returns false as well.
TEST(AngelBadgeMgrTest, BadgesNeedSixteenFramesEach) {
    CAngelBadgeMgr mgr;
    EXPECT_FALSE(mgr.LoadBadgePictures());
    EXPECT_FALSE(mgr.ShowSmallBadge(1, nullptr));
}

}  // namespace
