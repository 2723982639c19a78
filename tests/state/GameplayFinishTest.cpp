// The end of a song: the outcome motions of winners, losers and companions by room and team
// layout, the finale pairing, the idle fall-back and the game-over frames on an injected clock;
// the hunt's catches reaching the finish on a stage of avatars.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "DancerFixture.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "platform/net/Msg.h"
#include "replay/ReplayRecord.h"
#include "scene/Dancer.h"
#include "state/GameplayFinish.h"
#include "state/StateGameplay.h"
#include "system/AnimPlayer.h"
#include "scene/Avatar.h"

namespace {

FinishDancer FinishTestDancer(uint8_t male, int team, int32_t score) {
    FinishDancer d;
    d.present = true;
    d.male = male;
    d.team = team;
    d.score = score;
    d.life = 500;
    return d;
}

std::string FinishTestGroups(const std::array<FinishPlan, 6>& plans) {
    std::string text;
    for (const FinishPlan& p : plans) text += std::to_string(p.group) + (p.won ? "w" : p.lost ? "l" : "") + " ";
    return text;
}

}  // namespace

TEST(GameplayFinishTables, WinnersAndLosersBySoloAndTeamLayouts) {
    struct Case {
        const char* what;
        std::array<int, 6> teams;
        std::array<int32_t, 6> scores;
        bool teamPlay, itemMode;
        uint8_t roomType;
        std::string groups;
        int ownSound;  // slot 1 is the own dancer
    };
    const Case cases[] = {
        {"solo: the best wins, the rest lose", {-1, -1, -1, -2, -2, -2}, {10, 30, 20, 0, 0, 0}, false, false, 0,
         "4l 5w 4l -1 -1 -1 ", 13},
        {"a tie: the first of equals wins", {-1, -1, -2, -2, -2, -2}, {30, 30, 0, 0, 0, 0}, false, false, 0,
         "5w 4l -1 -1 -1 -1 ", 14},
        {"two teams: the winner's mate wins too", {0, 1, 0, 1, -2, -2}, {10, 5, 40, 20, 0, 0}, true, false, 0,
         "5w 4l 5w 4l -1 -1 ", 14},
        {"three teams of two", {0, 0, 1, 1, 2, 2}, {1, 2, 3, 4, 50, 6}, true, false, 0, "4l 4l 4l 4l 5w 5w ", 14},
        {"item mode", {-1, -1, -2, -2, -2, -2}, {1, 9, 0, 0, 0, 0}, false, true, 0, "4l 35w -1 -1 -1 -1 ", 13},
        {"angel room sounds", {-1, -1, -2, -2, -2, -2}, {9, 1, 0, 0, 0, 0}, false, false, 1, "5w 4l -1 -1 -1 -1 ", 287},
        {"monster hunt: everybody loses, the catcher plays 85", {-1, -1, -2, -2, -2, -2}, {9, 1, 0, 0, 0, 0}, false,
         false, 2, "4 85 -1 -1 -1 -1 ", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FinishInput in;
        for (size_t i = 0; i < 6; ++i)
            if (c.teams[i] != -2) in.dancers[i] = FinishTestDancer(i % 2 ? 1 : 0, c.teams[i], c.scores[i]);
        in.dancers[1].caught = true;
        in.teamPlay = c.teamPlay;
        in.itemMode = c.itemMode;
        in.roomType = c.roomType;
        in.ownSlot = 1;
        in.winnerSlot = FinishLeaderSlot(in.dancers);
        const auto plans = FinishPlanOutcomes(in);
        EXPECT_EQ(FinishTestGroups(plans), c.groups);
        EXPECT_EQ(plans[1].sound, c.ownSound);
        for (size_t i = 0; i < 6; ++i) {
            if (i != 1) {
                EXPECT_EQ(plans[i].sound, -1) << i;
            }
        }
    }
    // The item mode's team mate wins unrecorded; the winner is recorded as 35.
    FinishInput in;
    in.dancers[0] = FinishTestDancer(1, 0, 9);
    in.dancers[1] = FinishTestDancer(0, 0, 1);
    in.teamPlay = in.itemMode = true;
    in.winnerSlot = 0;
    const auto plans = FinishPlanOutcomes(in);
    EXPECT_EQ(plans[0].recorded, 35);
    EXPECT_EQ(plans[1].group, 35);
    EXPECT_EQ(plans[1].recorded, -1);
}

TEST(GameplayFinishTables, CompanionsReactWithTheirDancer) {
    FinishInput in;
    for (int i = 0; i < 4; ++i) in.dancers[static_cast<size_t>(i)] = FinishTestDancer(1, i < 2 ? 0 : 1, 10 - i);
    in.dancers[0].hasPet = true;  // winner, a pet of level 0
    in.dancers[0].petLevel = 0;
    in.dancers[1].hasPet = true;  // team mate, a levelled pet
    in.dancers[1].petLevel = 2;
    in.dancers[2].hasBaby = true;  // other team, a baby
    in.dancers[3].hasPet = true;  // other team, a levelled pet
    in.dancers[3].petLevel = 1;
    in.teamPlay = true;
    in.winnerSlot = 0;
    auto plans = FinishPlanOutcomes(in);
    EXPECT_EQ(plans[0].companion, FINISH_PET0);
    EXPECT_EQ(plans[0].companionAction, 5);
    EXPECT_TRUE(plans[0].companionLoop);
    EXPECT_EQ(plans[1].companion, FINISH_PET);
    EXPECT_EQ(plans[1].companionAction, 20);
    EXPECT_FALSE(plans[1].companionLoop);
    EXPECT_EQ(plans[2].companion, FINISH_BABY);
    EXPECT_EQ(plans[2].companionAction, 4);
    EXPECT_FALSE(plans[2].clearHeight);
    EXPECT_EQ(plans[3].companionAction, 15);
    EXPECT_TRUE(plans[3].companionLoop);
    EXPECT_TRUE(plans[3].clearHeight);  // a losing team's pet owner comes down
    // Item mode: the winner's levelled pet plays 0, the mate's 22.
    in.itemMode = true;
    in.dancers[0].petLevel = 3;
    plans = FinishPlanOutcomes(in);
    EXPECT_EQ(plans[0].companionAction, 0);
    EXPECT_EQ(plans[1].companionAction, 22);
    // The idle fall-back of companions and dancers.
    EXPECT_EQ(FinishCompanionIdleAction(FINISH_PET0), 0);
    EXPECT_EQ(FinishCompanionIdleAction(FINISH_PET), 0);
    EXPECT_EQ(FinishCompanionIdleAction(FINISH_BABY), 1);
    EXPECT_EQ(FinishIdleGroup(true, true), 45);
    EXPECT_EQ(FinishIdleGroup(false, true), 48);
    EXPECT_EQ(FinishIdleGroup(false, false), 21);
}

TEST(GameplayFinishTables, TheFinalePairsTheWinnerWithTheLowestUnlessTied) {
    std::array<FinishDancer, 6> d{};
    d[0] = FinishTestDancer(1, -1, 50);
    EXPECT_EQ(FinishFinaleRival(d, 0, false), -1);  // alone
    d[1] = FinishTestDancer(0, -1, 10);
    d[2] = FinishTestDancer(1, -1, 30);
    EXPECT_EQ(FinishFinaleRival(d, 0, false), 1);
    d[3] = FinishTestDancer(1, -1, 10);
    EXPECT_EQ(FinishFinaleRival(d, 0, false), -1);  // two share the lowest score
    d[3].score = 5;
    d[3].life = -150;
    EXPECT_EQ(FinishFinaleRival(d, 0, false), 1);  // the knocked-out lowest is passed over
    EXPECT_EQ(FinishFinaleRival(d, 0, true), 3);   // in show-time it is the rival
    // The winner's finale motion, the rival's, and the other loser's.
    FinishInput in;
    in.dancers = d;
    in.dancers[3] = FinishDancer{};
    in.winnerSlot = 0;
    in.rivalSlot = 1;
    in.finale = true;
    const auto plans = FinishPlanOutcomes(in);
    EXPECT_EQ(plans[0].group, 42);
    EXPECT_EQ(plans[0].recorded, 5);
    EXPECT_TRUE(plans[0].finaleMotion);
    EXPECT_EQ(plans[1].group, 43);
    EXPECT_EQ(plans[1].recorded, 4);
    EXPECT_EQ(plans[2].group, 4);
    EXPECT_FALSE(plans[2].finaleMotion);
    // The rival's place by the genders of rival and winner.
    EXPECT_FLOAT_EQ(FinishFinaleOffset(1, 1)[0], 19.567f);
    EXPECT_FLOAT_EQ(FinishFinaleOffset(1, 0)[1], 19.14f);
    EXPECT_FLOAT_EQ(FinishFinaleOffset(0, 1)[0], 20.569f);
    EXPECT_FLOAT_EQ(FinishFinaleOffset(0, 0)[1], 20.783f);
    // Team leaders.
    std::array<FinishDancer, 6> teams{};
    teams[0] = FinishTestDancer(1, 0, 5);
    teams[1] = FinishTestDancer(1, 1, 8);
    teams[2] = FinishTestDancer(1, 0, 7);
    EXPECT_EQ(FinishLeaderSlot(teams, 0), 2);
    EXPECT_EQ(FinishLeaderSlot(teams, 1), 1);
    EXPECT_EQ(FinishLeaderSlot(teams, 2), -1);
}

// The winner is the stage's leader, not simply the best score; in team play the best of the
// team leaders.
TEST(GameplayFinishTables, TheWinnerIsTheLeaderOfTheStage) {
    std::array<FinishDancer, 6> d{};
    const int32_t scores[4] = {40, 90, 70, 90};
    for (int i = 0; i < 4; ++i) {
        d[static_cast<size_t>(i)] = FinishTestDancer(1, i % 2 + 1, scores[i]);
        d[static_cast<size_t>(i)].seat = 3 - i;  // slots and seats differ
    }
    struct Case {
        const char* what;
        std::array<int32_t, 3> leaders;
        bool teams;
        int winner;
    };
    const Case cases[] = {
        {"the solo leader, though another scored more", {3, -1, -1}, false, 0},
        {"the leader seat's slot", {1, -1, -1}, false, 2},
        {"no leader yet: the best score, first of equals", {-1, -1, -1}, false, 1},
        {"a leader seat without a dancer", {5, -1, -1}, false, 1},
        {"team leaders: the better one", {3, 1, -1}, true, 2},
        {"team leaders tied: the first", {2, 0, -1}, true, 1},
        {"team play reads past a missing first leader", {-1, 3, -1}, true, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(FinishWinnerSlot(d, c.leaders, c.teams), c.winner) << c.what;
}

TEST(GameplayFinishTables, GameOverFramesStepEvery300MsUntilTheLast) {
    GameplayKnockOuts k;
    k.gameOverShow = 2;
    k.gameOverClock = 1000;
    GameOverFrameStep(k, 3, 1299);
    EXPECT_EQ(k.gameOverFrame, 0);
    GameOverFrameStep(k, 3, 1300);
    EXPECT_EQ(k.gameOverFrame, 1);
    GameOverFrameStep(k, 3, 1600);
    EXPECT_EQ(k.gameOverFrame, 2);
    EXPECT_EQ(k.gameOverShow, 2);
    GameOverFrameStep(k, 3, 1900);
    EXPECT_EQ(k.gameOverFrame, 3);
    EXPECT_EQ(k.gameOverShow, 3);
    GameOverFrameStep(k, 3, 2500);
    EXPECT_EQ(k.gameOverFrame, 3);  // shown: no more steps
    // The clock's wrap does not stall the frames.
    GameplayKnockOuts w;
    w.gameOverShow = 2;
    w.gameOverClock = 0xFFFFFF00u;
    GameOverFrameStep(w, 2, 0x00000100u);
    EXPECT_EQ(w.gameOverFrame, 1);
}

// The rival walks to its place beside the winner a tenth at a time, lower while raised; a raised
// winner sinks and stands only once exactly on the floor.
TEST(GameplayFinishTables, TheFinalePairWalksAndComesDown) {
    struct Case {
        const char* what;
        bool rivalRaised;
        float winnerY;
        uint8_t winnerRaised;
        float rivalY, winnerAfter;
        uint8_t raisedAfter;
    };
    const Case cases[] = {
        {"a standing pair", false, 0, 0, 0, 0, 0},
        {"a raised rival aims 15 below the base", true, 0, 0, -1.5f, 0, 0},
        {"a raised winner sinks", false, 15, 1, 0, 13.5f, 1},
        {"a raised winner on the floor stands", false, 0, 1, 0, 0, 0},
        {"a winner not raised keeps its height", false, 15, 0, 0, 15, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::D3DXVECTOR3 rival(0, 0, 50), winner(-25, c.winnerY, 0);
        uint8_t raised = c.winnerRaised;
        FinishFinaleStep(rival, c.rivalRaised, winner, raised, plat::D3DXVECTOR3(-25, 0, 0), {20, 10});
        EXPECT_FLOAT_EQ(rival.x, -0.5f);  // a tenth of the way to -25 + 20
        EXPECT_FLOAT_EQ(rival.z, 44.0f);  // a tenth of the way to 0 - 10
        EXPECT_FLOAT_EQ(rival.y, c.rivalY);
        EXPECT_FLOAT_EQ(winner.y, c.winnerAfter);
        EXPECT_EQ(raised, c.raisedAfter);
    }
}

namespace {

// A hunt of three seated players on demo avatars with a monster, outside the state manager.
struct FinishHuntStage {
    FinishHuntStage() {
        SeatPlainPlayers(world.Room(), players.data(), static_cast<int>(players.size()), 'h');
        players[2].angelFlag = 1;
        world.Room().ownSeat = 0;
        world.Room().playRoomType = 2;
        play = std::make_unique<CStateGameplay>();
        play->SetDancerCount(3);
        play->BuildStageCast();
        std::unique_ptr<CDancer> monster = world.MakeDancer(false, true);
        monster->petId = 1000150;
        monster->petLevel = 1;
        motions.companion = monster->companion;
        play->AdoptMonsterDancer(monster.release());
        auto* record = new CReplayRecord();
        record->Begin();
        record->StartRecording();
        play->AdoptReplay(record);
    }
    ~FinishHuntStage() {
        play.reset();
        for (auto& seat : world.Room().seatPlayers) seat = nullptr;
    }
    void Notice(uint16_t id, std::initializer_list<uint8_t> bytes) {
        plat::CMsg msg(id);
        for (uint8_t b : bytes) msg << b;
        msg.Clear();
        ASSERT_TRUE(play->OnPlayNotice(msg));
    }
    // The finish's motion group of each seat, as the replay keeps it.
    std::string RecordedGroups() const {
        std::string text;
        for (const ReplayEvent& e : play->GetReplay()->Events())
            if (e.kind == 13) text += std::to_string(e.seat) + ":" + std::to_string(e.b) + " ";
        return text;
    }
    bool MonsterPlayed(int action) const {
        const std::string name = "pet action " + std::to_string(action) + " of 1000150 level 1";
        return std::any_of(motions.plays.begin(), motions.plays.end(),
                           [&](const PlayedMotion& p) { return p.who == "companion" && p.motion.rfind(name, 0) == 0; });
    }

    DancerWorld world;
    FakeDancerMotions motions;
    std::array<CPlayerInfo, 3> players{};
    std::unique_ptr<CStateGameplay> play;
};

}  // namespace

// Who caught the monster reaches the finish: the server's notice of a seat, the own throw's
// answer, and a drop-out that loses the own catch. The monster shows it was caught, and an
// angel-winged hunter stands raised until its idle.
TEST(GameplayFinishStage, TheHuntsCatchesReachTheFinish) {
    FinishHuntStage stage;
    CStateGameplay& play = *stage.play;
    ASSERT_EQ(play.Modes().roomType, 2);
    ASSERT_NE(play.GetOwnDancer(), nullptr);
    EXPECT_EQ(play.GetDancer(play.SeatToSlot(2))->heightFlag, 1);
    EXPECT_EQ(play.GetDancer(play.SeatToSlot(1))->heightFlag, 0);
    stage.Notice(GAMEPLAY_MSG_SEAT_CATCH, {1, 1});
    stage.Notice(GAMEPLAY_MSG_SEAT_CATCH, {2, 1});
    stage.Notice(GAMEPLAY_MSG_SEAT_CATCH, {2, 0});
    stage.Notice(GAMEPLAY_MSG_CATCH_BALL_ACK, {0, 0, 0, 0, 4, 0, 0, 0});
    const GameplayReplyState& r = play.Replies();
    EXPECT_EQ(r.monsterState, 1);
    EXPECT_EQ(r.attackBlocked, 1);
    EXPECT_EQ(r.catchSucceeded, 1);
    EXPECT_EQ(r.catchPending, 1);
    EXPECT_EQ((std::array<uint8_t, 3>{r.seatCaught[0], r.seatCaught[1], r.seatCaught[2]}),
              (std::array<uint8_t, 3>{1, 1, 0}));
    play.UpdateKnockOuts();
    EXPECT_EQ(r.seatCaught[0], 1);  // still dancing
    play.GetOwnDancer()->life = CDancer::LIFE_FLOOR;
    play.UpdateKnockOuts();
    EXPECT_EQ(r.seatCaught[0], 0);

    play.SongState().closingPhase = 1;
    play.UpdateFinishMotions();
    play.UpdateFinishMotions();
    EXPECT_EQ(play.Song().closingPhase, 5);
    EXPECT_EQ(stage.RecordedGroups(), "0:4 1:85 2:4 ");
    EXPECT_TRUE(stage.MonsterPlayed(23));
    EXPECT_FALSE(stage.MonsterPlayed(24));
    // The outcomes over, the angel-winged hunter idles hovering, the others standing.
    stage.motions.avatar = play.GetDancer(play.SeatToSlot(2))->avatar;
    for (int slot = 0; slot < 3; ++slot)
        if (CAnimPlayer* anim = play.GetDancer(slot)->avatar->GetAnimPlayer()) anim->m_nFlags &= ~ANIM_PLAYING;
    play.UpdateFinishMotions();
    EXPECT_EQ(play.Song().closingPhase, 6);
    std::string idles;
    for (const PlayedMotion& p : stage.motions.plays)
        if (p.motion.rfind("group 4", 0) == 0 || p.motion.rfind("group 21", 0) == 0) idles += p.who + " " + p.motion + ", ";
    EXPECT_NE(idles.find("avatar group 45 f, "), std::string::npos) << idles;
    EXPECT_EQ(idles.find("other group 45"), std::string::npos) << idles;
}

// A monster still at large gets away at the finish; a game-over leaves it idling.
TEST(GameplayFinishStage, AMonsterAtLargeGetsAway) {
    FinishHuntStage stage;
    CStateGameplay& play = *stage.play;
    play.SongState().closingPhase = 1;
    play.UpdateFinishMotions();
    play.UpdateFinishMotions();
    EXPECT_TRUE(stage.MonsterPlayed(24));
    EXPECT_EQ(stage.RecordedGroups(), "0:4 1:4 2:4 ");
    play.FinishState().knock.gameOverShow = 1;
    play.UpdateKnockOuts();
    EXPECT_TRUE(stage.MonsterPlayed(0));
}
