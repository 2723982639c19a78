// The room master's start request by mode combination: the request and its bytes, the refusal
// text and the team mode, the standard rule and the gender pairs, and the 2v2/3v3 pick drawn from
// a seeded generator.
#include "state/room/RoomStartRules.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/Rand.h"

namespace {

struct RulesSeatEntry {
    uint8_t team;
    uint8_t gender;
    bool companion = true;
    uint8_t device = 1;
};

RoomStartSeats RulesSeats(std::initializer_list<RulesSeatEntry> entries) {
    RoomStartSeats seats;
    size_t s = 0;
    for (const RulesSeatEntry& entry : entries) {
        seats[s].occupied = true;
        seats[s].team = entry.team;
        seats[s].gender = entry.gender;
        seats[s].companion = entry.companion;
        seats[s].device = entry.device;
        ++s;
    }
    return seats;
}

RoomStartSetup RulesDance(uint8_t mode, int32_t drop = 0, int32_t pay = 0) {
    RoomStartSetup setup;
    setup.playMode = mode;
    setup.dropItem = drop;
    setup.payKind = pay;
    return setup;
}

const char* const kRulesWrongTeams = "无法开局,请检查组队是否正确！";
const char* const kRulesCouple = "情侣模式组队不正确!";
const char* const kRulesBattle = "组队情况不正确！本模式只适用1v1、2v2、3v3，请选择相应的队伍！";
const char* const kRulesPickCount = "2v2或者3v3,请检查参加人数!";

}  // namespace

TEST(RoomStartRules, EachModeCombinationSendsItsRequestOrRefuses) {
    struct Row {
        const char* what;
        RoomStartSetup setup;
        RoomStartSeats seats;
        uint16_t id;
        std::vector<uint8_t> body;
        const char* refusal;  // "" none
        int32_t teamMode;
        bool unknown = false;
    };
    RoomStartSetup showTime = RulesDance(0);
    showTime.playOption = 1;
    RoomStartSetup hunt = RulesDance(0, 3, 3);
    hunt.roomType = 2;
    RoomStartSetup huntP = RulesDance(0, 2, 2);
    huntP.roomType = 2;
    RoomStartSetup sequence;
    sequence.gameKind = 1;
    RoomStartSetup family = sequence;
    family.sequenceMode = 9;
    RoomStartSetup keyMat;
    keyMat.gameKind = 2;
    keyMat.deviceKind = 0;
    RoomStartSetup keyCouple;
    keyCouple.gameKind = 2;
    keyCouple.keyModeKind = 1;
    RoomStartSetup keyOdd = keyCouple;
    keyOdd.keyModeKind = 5;
    RoomStartSetup keyPlain;
    keyPlain.gameKind = 2;
    RoomStartSetup wedding = RulesDance(0, 1, 2);
    wedding.gameKind = 4;
    RoomStartSetup degree = RulesDance(4);
    degree.roomType = 3;
    const Row rows[] = {
        {"alone without a team", RulesDance(0), RulesSeats({{0, 1}}), 4010, {0, 0}, "", 0},
        {"flowers by gift pack go as 3", RulesDance(11, 1, 3), RulesSeats({{0, 1}}), 4010, {1, 3}, "", 0},
        {"P goes as 4", RulesDance(0, 2, 2), RulesSeats({{0, 1}}), 4010, {2, 4}, "", 0},
        {"two pairs and two without a team", RulesDance(0), RulesSeats({{1, 1}, {1, 0}, {2, 1}, {2, 0}, {0, 1}, {0, 0}}), 4010,
         {0, 0}, "", 1},
        {"three pairs", RulesDance(0), RulesSeats({{1, 1}, {1, 0}, {2, 1}, {2, 0}, {3, 1}, {3, 0}}), 4010, {0, 0}, "", 3},
        {"two triples", RulesDance(11), RulesSeats({{1, 1}, {1, 1}, {1, 1}, {2, 0}, {2, 0}, {2, 0}}), 4010, {0, 0}, "", 2},
        {"one against one is no standard team", RulesDance(0), RulesSeats({{1, 1}, {2, 1}}), 0, {}, kRulesWrongTeams, -1},
        {"show time with a team", showTime, RulesSeats({{1, 1}, {0, 1}}), 0, {}, "ShowTime模式不能组队游戏，请检查组队情况", -1},
        {"show time alone", showTime, RulesSeats({{0, 1}, {0, 0}}), 4010, {0, 0}, "", 0},
        {"battle: three pairs", RulesDance(5), RulesSeats({{1, 1}, {1, 0}, {2, 1}, {2, 0}, {3, 1}, {3, 0}}), 0, {}, kRulesBattle, -1},
        {"battle: one against one", RulesDance(5), RulesSeats({{1, 1}, {2, 0}}), 4010, {0, 0}, "", 0},
        {"battle: one against one and a watcher", RulesDance(5), RulesSeats({{1, 1}, {2, 0}, {0, 1}}), 0, {}, kRulesBattle, -1},
        {"battle: two pairs", RulesDance(5), RulesSeats({{1, 1}, {1, 0}, {3, 1}, {3, 0}}), 4010, {0, 0}, "", 1},
        {"gems: three pairs", RulesDance(8), RulesSeats({{1, 1}, {1, 0}, {2, 1}, {2, 0}, {3, 1}, {3, 0}}), 0, {}, kRulesWrongTeams, -1},
        {"gems: one against one", RulesDance(8), RulesSeats({{1, 1}, {2, 0}}), 4010, {0, 0}, "", 1},
        {"gems: no teams", RulesDance(8), RulesSeats({{0, 1}, {0, 0}}), 4010, {0, 0}, "", 0},
        {"couples: odd", RulesDance(2), RulesSeats({{1, 1}, {1, 0}, {2, 1}}), 0, {}, kRulesCouple, -1},
        {"couples: two of one gender", RulesDance(2), RulesSeats({{1, 1}, {1, 1}}), 0, {}, kRulesCouple, -1},
        {"couples: two pairs", RulesDance(2, 3, 2), RulesSeats({{1, 1}, {1, 0}, {2, 0}, {2, 1}}), 4037, {3, 4}, "", -1},
        {"partners without a pet", RulesDance(6), RulesSeats({{1, 1}, {1, 0, false}, {2, 1}, {2, 0}}), 0, {}, "伙伴模式无法开启",
         -1},
        {"partners in two pairs", RulesDance(6), RulesSeats({{1, 1}, {1, 0}, {2, 1}, {2, 0}}), 4010, {0, 0}, "", 1},
        {"partners in no teams", RulesDance(6), RulesSeats({{1, 1}, {2, 0}}), 0, {}, "伙伴模式无法开启，请检查组队情况", -1},
        {"monster hunting: gift pack as 50", hunt, RulesSeats({{1, 1}, {2, 0}}), 4010, {3, 50}, "", 0},
        {"monster hunting: P as 4", huntP, RulesSeats({{0, 1}}), 4010, {2, 4}, "", 0},
        {"degree room outside mode 9", degree, RulesSeats({{0, 1}}), 0, {}, "", -1, true},
        {"wedding: a player without a team", wedding, RulesSeats({{1, 1}, {0, 0}}), 0, {}, kRulesCouple, -1},
        {"wedding: a half pair is enough", wedding, RulesSeats({{1, 1}}), 4010, {1, 4}, "", -1},
        {"sequence alone", sequence, RulesSeats({{0, 1}}), 4010, {}, "", 0},
        {"family relay needs two triples", family, RulesSeats({{0, 1}, {0, 0}}), 0, {}, "无法开局,请检查组队情况!", -1},
        {"key mode on a mat", keyMat, RulesSeats({{0, 1}}), 0, {}, "跳舞毯无法进行灵键模式", -1},
        {"key mode with a mat player", keyPlain, RulesSeats({{0, 1}, {0, 1, true, 0}}), 0, {}, "跳舞毯无法进行灵键模式", -1},
        {"key-mode couples", keyCouple, RulesSeats({{1, 1}, {1, 0}}), 4104, {}, "", -1},
        {"key-mode kind without a start", keyOdd, RulesSeats({{0, 1}}), 0, {}, "", -1, true},
        {"mode 3 has no start", RulesDance(3), RulesSeats({{0, 1}}), 0, {}, "", -1, true},
        {"mode 12 has no start", RulesDance(12), RulesSeats({{0, 1}}), 0, {}, "", -1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const RoomStartPlan plan = PlanRoomStart(row.setup, row.seats, {});
        EXPECT_EQ(plan.id, row.id);
        EXPECT_EQ(plan.body, row.body);
        EXPECT_EQ(plan.refusal, row.refusal);
        EXPECT_EQ(plan.teamMode, row.teamMode);
        EXPECT_EQ(plan.unknownModes, row.unknown);
    }
}

TEST(RoomStartRules, TheStandardRuleAndTheGenderPairs) {
    struct TeamRow {
        std::array<int, 4> t;
        int32_t mode;
    };
    const TeamRow teams[] = {
        {{0, 2, 2, 2}, 3}, {{2, 2, 2, 0}, 1}, {{0, 2, 0, 2}, 1}, {{0, 0, 2, 2}, 1}, {{0, 3, 3, 0}, 2},
        {{0, 0, 3, 3}, 2}, {{1, 0, 0, 0}, 0}, {{0, 0, 0, 0}, -1}, {{0, 1, 1, 0}, -1}, {{0, 2, 2, 1}, -1},
        {{0, 3, 0, 0}, -1}, {{0, 2, 3, 0}, -1},
    };
    for (const TeamRow& row : teams)
        EXPECT_EQ(RoomStandardTeamMode(row.t), row.mode) << row.t[0] << row.t[1] << row.t[2] << row.t[3];

    struct PairRow {
        const char* what;
        RoomStartSeats seats;
        bool system, wedding, ok;
    };
    const PairRow pairs[] = {
        {"two couples", RulesSeats({{1, 1}, {1, 0}, {3, 0}, {3, 1}}), false, false, true},
        {"a player without a team", RulesSeats({{1, 1}, {0, 0}}), true, false, false},
        {"two men in a team", RulesSeats({{1, 1}, {1, 1}}), false, false, false},
        {"two men in a team of a system room", RulesSeats({{1, 1}, {1, 1}}), true, false, true},
        {"a half pair", RulesSeats({{1, 1}, {1, 0}, {2, 1}}), false, false, false},
        {"a half pair at a wedding", RulesSeats({{1, 1}, {1, 0}, {2, 1}}), false, true, true},
        {"a team number out of range", RulesSeats({{7, 1}, {7, 0}}), false, false, false},
    };
    for (const PairRow& row : pairs) EXPECT_EQ(RoomGenderPairsOk(row.seats, row.system, row.wedding), row.ok) << row.what;
}

TEST(RoomStartRules, TheTwoAgainstTwoPickDrawsSongsAndPlacesFromTheSeed) {
    const RoomStartSeats seats = RulesSeats({{1, 1}, {2, 1}, {1, 0}, {2, 0}});
    RoomStartSetup setup = RulesDance(1, 2, 2);
    setup.randomLevel = 9;
    plat::srand(7);
    const RoomStartPlan plan = PlanRoomStart(setup, seats, {101, 102, 103, 104, 105});
    EXPECT_EQ(plan.id, 4012);
    EXPECT_EQ(plan.refusal, "");
    // Drop item and pay code; songs 102, 103, 104 and two empty slots (plus 0xFFFFFF); team A
    // (seats 0, 2) then team B (3, 1 after the swap); the random level.
    const std::vector<uint8_t> golden = {
        0x02, 0x04, 0x65, 0x00, 0x00, 0x01, 0x66, 0x00, 0x00, 0x01, 0x67, 0x00, 0x00, 0x01, 0xFE,
        0xFF, 0xFF, 0x00, 0xFE, 0xFF, 0xFF, 0x00, 0x00, 0x02, 0x03, 0x01, 0xFF, 0xFF, 0x09,
    };
    EXPECT_EQ(plan.body, golden);

    // Five songs cannot be drawn from four, nor a pick made for three players or a third team.
    const RoomStartSeats triples = RulesSeats({{1, 1}, {1, 1}, {1, 1}, {2, 0}, {2, 0}, {2, 0}});
    EXPECT_EQ(PlanRoomStart(setup, triples, {1, 2, 3, 4}).refusal, kRulesPickCount);
    EXPECT_EQ(PlanRoomStart(setup, triples, {1, 2, 3, 4, 5}).id, 4012);
    EXPECT_EQ(PlanRoomStart(setup, RulesSeats({{1, 1}, {2, 1}, {1, 0}}), {1, 2, 3}).refusal, kRulesPickCount);
    EXPECT_EQ(PlanRoomStart(setup, RulesSeats({{1, 1}, {2, 1}, {3, 0}, {3, 0}}), {1, 2, 3}).refusal,
              "男女PK模式下同组性别必须相同！");
    RoomStartSetup items;
    items.gameKind = 2;
    items.keyModeKind = 4;
    const RoomStartPlan item = PlanRoomStart(items, triples, {1, 2, 3, 4, 5});
    EXPECT_EQ(item.id, 4102);
    EXPECT_EQ(item.body.size(), 5u * 4 + 6 + 1);
}
