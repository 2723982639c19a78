// The contest room's start check as a table of seat set-ups: the request and its bytes, or the
// refusal text, and the team layout; the male-versus-female draw from a seeded generator; the
// stage room's team mode 5.
#include "state/matchroom/MatchRoomStartRules.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/Rand.h"

namespace {

// Feeds hand-built seat set-ups to PlanMatchRoomStart and checks the plan it returns. ContestSeats
// turns a short list of team and gender pairs into the seat array that both tests use. The table
// test covers request id, refusal text and team layout for one case per row. The draw test pins
// the exact bytes of the one request that carries a body, which depend on the seed set just before
// the call.
struct ContestSeat {
    uint8_t team;
    uint8_t gender;
};

// Entries fill seats from 0 upwards without gaps, and seats past the list keep their default
// state. The list must not be longer than the seat array, as nothing checks the index.
RoomStartSeats ContestSeats(std::initializer_list<ContestSeat> entries) {
    RoomStartSeats seats;
    size_t s = 0;
    for (const ContestSeat& entry : entries) {
        seats[s].occupied = true;
        seats[s].team = entry.team;
        seats[s].gender = entry.gender;
        ++s;
    }
    return seats;
}

const char* const kContestTeams = "无法开局,请检查组队是否正确！";
const char* const kContestShowTime = "ShowTime模式不能组队游戏，请检查组队情况";
const char* const kContestCount = "2v2或者3v3,请检查参加人数!";
const char* const kContestPairs = "男女PK模式下同组性别必须相同！";
const char* const kContestCouple = "情侣模式组队不正确!";

}  // namespace

TEST(MatchRoomStartRules, EachTeamModeSendsItsRequestOrRefuses) {
    struct Row {
        const char* what;
        uint8_t mode;
        bool stage;
        RoomStartSeats seats;
        // Zero goes with a refusal: in this table a row has either an id or a text, never both.
        uint16_t id;
        const char* refusal;  // "" none
        // The expected teamMode. Accepted free-team rows give 0 for no teams, 1 for two pairs, 2
        // for two threes and 3 for three pairs; a refused row may still set 0, as two, two and one
        // does.
        int32_t layout;       // -1 kept
    };
    const std::vector<int32_t> songs = {11, 12, 13, 14, 15, 16};
    // In mode 1 the head count is judged before the groups: five players get the count text, while
    // four players split three and one pass that check and get the pairs text. Modes 2 and 12
    // share the couple rules.
    const Row rows[] = {
        {"two teams of two and a free player", 0, false, ContestSeats({{1, 1}, {1, 0}, {2, 1}, {2, 0}, {0, 1}}), 4010, "", 1},
        {"everyone free", 0, false, ContestSeats({{0, 1}, {0, 0}, {0, 1}}), 4010, "", 0},
        {"nobody seated", 0, false, RoomStartSeats{}, 0, kContestTeams, 0},
        {"two, two and one", 0, false, ContestSeats({{1, 1}, {1, 1}, {2, 1}, {2, 1}, {3, 1}}), 0, kContestTeams, 0},
        {"two teams of three", 0, false, ContestSeats({{1, 1}, {1, 1}, {1, 1}, {3, 0}, {3, 0}, {3, 0}}), 4010, "", 2},
        {"three teams of two", 0, false, ContestSeats({{1, 1}, {1, 1}, {2, 1}, {2, 1}, {3, 1}, {3, 1}}), 4010, "", 3},
        {"a team byte past C is not counted", 0, false, ContestSeats({{7, 1}, {0, 1}}), 4010, "", 0},
        {"show time with a team", 5, false, ContestSeats({{0, 1}, {2, 1}}), 0, kContestShowTime, -1},
        {"show time without teams", 5, false, ContestSeats({{0, 1}, {0, 0}}), 4010, "", 0},
        {"the stage room knows no show time", 5, true, ContestSeats({{0, 1}}), 0, kContestTeams, -1},
        {"five for the pick", 1, false, ContestSeats({{1, 1}, {1, 1}, {2, 1}, {2, 1}, {0, 1}}), 0, kContestCount, -1},
        {"same gender in both groups", 1, false, ContestSeats({{1, 1}, {1, 1}, {2, 1}, {2, 1}}), 4012, "", -1},
        {"mixed genders in a team", 1, false, ContestSeats({{1, 1}, {1, 0}, {2, 1}, {2, 0}}), 0, kContestPairs, -1},
        {"a group without a team", 1, false, ContestSeats({{0, 1}, {0, 1}, {2, 1}, {2, 1}}), 0, kContestPairs, -1},
        {"a group of three for two", 1, false, ContestSeats({{1, 1}, {1, 1}, {1, 1}, {2, 1}}), 0, kContestPairs, -1},
        {"one couple", 2, false, ContestSeats({{1, 1}, {1, 0}}), 4037, "", -1},
        {"a couple and a lone male", 2, false, ContestSeats({{1, 1}, {1, 0}, {2, 1}}), 0, kContestCouple, -1},
        {"two couples, one lone each", 12, false, ContestSeats({{1, 1}, {1, 0}, {2, 1}, {3, 1}}), 0, kContestCouple, -1},
        {"a free player in a couple mode", 12, false, ContestSeats({{1, 1}, {1, 0}, {0, 1}, {2, 0}}), 0, kContestCouple, -1},
        {"an unknown team mode", 7, false, ContestSeats({{0, 1}}), 0, kContestTeams, -1},
    };
    for (const Row& row : rows) {
        const RoomStartPlan plan = PlanMatchRoomStart(row.mode, row.stage, row.seats, songs, 255);
        EXPECT_EQ(plan.id, row.id) << row.what;
        EXPECT_EQ(plan.refusal, row.refusal) << row.what;
        EXPECT_EQ(plan.teamMode, row.layout) << row.what;
        // Mode 7 is unknown in the plain room, and mode 5 becomes unknown only when the stage flag
        // is set.
        EXPECT_EQ(plan.unknownModes, row.mode == 7 || (row.stage && row.mode == 5)) << row.what;
        // Only 4012 carries a body. Its bytes depend on random draws, so the seeded test below
        // checks them instead.
        if (row.id != 4012) {
            EXPECT_TRUE(plan.body.empty()) << row.what;
        }
    }
}

TEST(MatchRoomStartRules, TheMaleVersusFemaleDrawSendsSongsGroupsAndTheRandomByte) {
    const RoomStartSeats seats = ContestSeats({{1, 1}, {1, 1}, {2, 1}, {2, 1}});
    // Must stay directly before the call: the songs and the second group's order come from this
    // generator, so another draw in between would change the golden bytes.
    plat::srand(7);
    const RoomStartPlan plan = PlanMatchRoomStart(1, false, seats, {101, 102, 103, 104, 105}, 9);
    // Fatal, because the bytes mean nothing for a refused plan. In the golden, song 102 plus
    // 0xFFFFFF is 0x01000065, sent low byte first as 65 00 00 01. An unplayed round is 0xFFFFFFFF
    // plus the same offset, which wraps to 0x00FFFFFE.
    ASSERT_EQ(plan.id, 4012);
    // Songs 102, 103, 104 and two unplayed rounds (each plus 0xFFFFFF); the first group (seats 0
    // and 1), the second after its leader draw (3, 2); two empty seats; the random byte.
    const std::vector<uint8_t> golden = {
        0x65, 0x00, 0x00, 0x01, 0x66, 0x00, 0x00, 0x01, 0x67, 0x00, 0x00, 0x01, 0xFE, 0xFF, 0xFF,
        0x00, 0xFE, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x03, 0x02, 0xFF, 0xFF, 0x09,
    };
    EXPECT_EQ(plan.body, golden);

    // Six players play five rounds; a pool smaller than the rounds refuses with the mode's text.
    const RoomStartSeats triples = ContestSeats({{1, 0}, {2, 1}, {1, 0}, {2, 1}, {1, 0}, {2, 1}});
    const RoomStartPlan five = PlanMatchRoomStart(1, true, triples, {1, 2, 3, 4, 5}, 255);
    ASSERT_EQ(five.id, 4012);
    // Five rounds of four bytes, six seat bytes and the random byte make 27, the same length as
    // with four players.
    EXPECT_EQ(five.body.size(), 5u * 4 + 6 + 1);
    EXPECT_NE(five.body[16], 0xFE);  // the fifth round is played
    // The head count is valid in both calls, so the refusal comes from the pool: four songs for
    // five rounds, then none for three.
    EXPECT_EQ(PlanMatchRoomStart(1, false, triples, {1, 2, 3, 4}, 255).refusal, kContestCount);
    EXPECT_EQ(PlanMatchRoomStart(1, false, seats, {}, 255).refusal, kContestCount);
}
