// The end of a song: the outcome motions of winners, losers and companions by room and team
// layout, the finale pairing, the idle fall-back and the game-over frames on an injected clock;
// the hunt's catches reaching the finish on a stage of avatars. The pets' dances and the hunted
// monster: routine files by pet, level and baby; the strike, the catch key hint, the bars' alarm
// and the routine's wrap; the intro's camera switches; the hit, strike, fall and seat-catch
// notices; the catch outcome on the clock; the Angle room's challenge values and check.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "AvatarFixture.h"
#include "DanceRoutine.h"
#include "DancerFixture.h"
#include "SongDataWriter.h"
#include "SongTestWorld.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "platform/net/Msg.h"
#include "replay/ReplayRecord.h"
#include "replay/ReplayTypes.h"
#include "scene/Dancer.h"
#include "state/play/GameplayFinish.h"
#include "state/play/GameplayMonster.h"
#include "state/play/GameplayMonsterRules.h"
#include "state/play/GameplayReplies.h"
#include "state/play/StateGameplay.h"
#include "store/AngelBadgeMgr.h"
#include "store/MonsterHuntMgr.h"
#include "system/AnimPlayer.h"
#include "system/CameraMgr.h"
#include "system/MaterialOverride.h"
#include "system/MeshResource.h"
#include "system/ModelNode.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "scene/Avatar.h"
#include "scene/CompanionAvatars.h"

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
        record = new CReplayRecord();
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
    CReplayRecord* record = nullptr;  // the play's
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

// A player with a pet and a pet child dances with the child outside the hunt: the child cheers
// the win and idles after it as a child, and no pet motion goes onto its body.
TEST(GameplayFinishStage, APetChildStandingInForThePetReactsAsAChild) {
    DancerWorld world;
    FakeDancerMotions motions;
    std::array<CPlayerInfo, 2> players{};
    SeatPlainPlayers(world.Room(), players.data(), 2, 'c');
    players[0].pets[0] = players[0].currentPet = new CPetInfo();
    players[0].currentPet->petValueA = 1000001;
    players[0].currentPet->petByteB = 0;
    players[0].petChild = new CPetChildInfo();
    players[0].petChild->childId = 1100001;
    world.Room().ownSeat = 0;
    {
        CStateGameplay play;
        play.SetDancerCount(2);
        play.BuildStageCast();
        CDancer* own = play.GetOwnDancer();
        ASSERT_NE(own, nullptr);
        ASSERT_NE(own->companion, nullptr);
        motions.companion = own->companion;
        own->shownScore = 500;  // the leader wins
        play.Score().leaderSeat = {0, -1, -1};
        motions.plays.clear();
        play.SongState().closingPhase = 1;
        play.UpdateFinishMotions();
        play.UpdateFinishMotions();
        ASSERT_EQ(play.Song().closingPhase, 5);
        for (int slot = 0; slot < 2; ++slot)
            if (CAnimPlayer* anim = play.GetDancer(slot)->avatar->GetAnimPlayer()) anim->m_nFlags &= ~ANIM_PLAYING;
        play.UpdateFinishMotions();
        std::string companion;
        for (const PlayedMotion& p : motions.plays)
            if (p.who == "companion") companion += p.motion + "; ";
        EXPECT_EQ(companion, "baby 3 of 1100001; baby 1 of 1100001; ");
    }
    for (auto& seat : world.Room().seatPlayers) seat = nullptr;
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

namespace {

// The colour an avatar is tinted with, 0 when untinted.
uint32_t FinishTintOf(const CAvatar* avatar) {
    for (CModelNode* part : avatar->m_parts)
        if (part && part->m_pMesh && part->m_pMesh->GetSubsetCount() > 0)
            if (auto* tint = static_cast<ColourOverride*>(part->FindOverride(part->m_pMesh->GetSubset(0), MOK_COLOUR)))
                return tint->m_nColour;
    return 0;
}

// A routine's bytes of `count` four-second segments, each one half-second "step01".
std::vector<uint8_t> FinishStepRoutine(size_t count) {
    std::vector<DanceSegment> segments(count);
    for (DanceSegment& segment : segments) {
        segment.m_nSecondValue = 4;
        segment.m_steps.push_back(DanceStep{});
        segment.m_steps.back().m_strMotion = "step01";
        segment.m_steps.back().m_fDuration = 0.5f;
    }
    return BuildDanceRoutine(3, 7, segments);
}

}  // namespace

// The show after a hunt's song: a recorded hit makes the monster play its hit once and blink,
// its next routine step ends the blink, a strike plays once and the end leaves it resting; two
// seat dancers take recorded motions from the time the record gives.
TEST(GameplayFinishStage, TheShowAfterTheHuntReplaysTheBlowsAndTheRecordedMotions) {
    FinishHuntStage stage;
    CStateGameplay& play = *stage.play;
    auto* routine = new CDanceRoutine();
    const std::vector<uint8_t> bytes = FinishStepRoutine(8);
    ASSERT_TRUE(routine->LoadFromMemory(bytes.data(), bytes.size()));
    play.MonsterState().routine = routine;
    CDancer* monster = play.GetMonsterDancer();
    ASSERT_NE(monster, nullptr);
    CAvatar* figure = monster->companion;
    for (int seat = 1; seat <= 2; ++seat) stage.motions.names[play.GetSeatDancer(seat)->avatar] = "seat " + std::to_string(seat);

    CReplayRecord* record = stage.record;
    record->AddPlayerEvent(100, 1, 22, 30, 2);
    record->AddPlayerEvent(150, 2, 22, 31, 255);
    record->AddEvent(200, -1, 37, 0, 0, 0, 0);
    record->AddEvent(800, -1, 38, 0, 0, 0, 0);
    record->AddEvent(1200, -1, 7, 0, 0, 0, 0);
    record->StartPlayback();
    GameplayPlaybackState& p = play.Playback();
    p.state = 3;
    auto frame = [&] {
        stage.world.Frame(50);
        play.StepPlayback();
    };
    for (int i = 0; i < 20 && std::find(p.kinds.begin(), p.kinds.end(), 37) == p.kinds.end(); ++i) frame();
    ASSERT_EQ(p.kinds, (std::vector<int32_t>{22, 22, 37}));
    EXPECT_EQ(p.replayMonsterBlink, 1);
    EXPECT_EQ(FinishTintOf(figure), kMonsterBlinkTint);
    // The blink runs while the hit plays: the tint goes off and on again in 100 ms beats.
    std::vector<bool> tinted;
    for (int i = 0; i < 6; ++i) {
        if (CAnimPlayer* anim = figure->GetAnimPlayer()) anim->m_nFlags |= ANIM_PLAYING;
        frame();
        tinted.push_back(FinishTintOf(figure) == kMonsterBlinkTint);
    }
    EXPECT_NE(std::find(tinted.begin(), tinted.end(), false), tinted.end());
    EXPECT_TRUE(tinted.back() || tinted[tinted.size() - 2]);
    // The hit over, the monster takes its next routine step and stops blinking.
    const int32_t before = play.Monster().segment;
    figure->GetAnimPlayer()->m_nFlags &= ~ANIM_PLAYING;
    frame();
    EXPECT_EQ(monster->companionSegment, routine->GetSegment(static_cast<uint32_t>(before)));
    EXPECT_EQ(play.Monster().segment, GameplayNextMonsterSegment(before));
    EXPECT_EQ(p.replayMonsterBlink, 0);
    EXPECT_EQ(FinishTintOf(figure), 0u);
    for (int i = 0; i < 40 && p.state != 4; ++i) frame();
    EXPECT_EQ(p.state, 4);
    EXPECT_EQ(p.kinds, (std::vector<int32_t>{22, 22, 37, 38, 7}));

    std::string monsterPlays, seatPlays;
    for (const PlayedMotion& m : stage.motions.plays) {
        if (m.who == "companion" && m.motion.rfind("pet action", 0) == 0)
            monsterPlays += m.motion.substr(11, m.motion.find(" of ") - 11) + (m.loop ? " looped" : "") + ", ";
        if (m.who.rfind("seat", 0) == 0 && m.motion.rfind("group 3", 0) == 0)
            seatPlays += m.who + " " + m.motion + " @" + std::to_string(static_cast<int>(m.start * 1000)) + ", ";
    }
    EXPECT_EQ(monsterPlays, "25, 26, 0 looped, ");
    const std::string male1 = play.GetSeatDancer(1)->male ? "m" : "f", male2 = play.GetSeatDancer(2)->male ? "m" : "f";
    EXPECT_EQ(seatPlays, "seat 1 group 30 " + male1 + " #2 @100, seat 2 group 31 " + male2 + " @150, ");
    EXPECT_EQ(FinishTintOf(figure), 0u);
}

// When the show starts, the monster's second figure takes the stage from the first, untinted,
// on the routine's step 4.
TEST(GameplayFinishStage, TheMonstersSecondFigureTakesTheStageForTheShow) {
    DancerWorld world;
    FakeDancerMotions motions;
    CDanceRoutine routine;
    const std::vector<uint8_t> bytes = FinishStepRoutine(6);
    ASSERT_TRUE(routine.LoadFromMemory(bytes.data(), bytes.size()));
    std::unique_ptr<CDancer> leaving = world.MakeDancer(false, true), coming = world.MakeDancer(false, true);
    ASSERT_NE(leaving->companion->m_pParent, nullptr);
    if (coming->companion->m_pParent) coming->companion->m_pParent->RemoveChild(coming->companion);
    coming->companion->SetTint(kMonsterBlinkTint);
    GameplayMonsterTakeStage(leaving.get(), coming.get(), &routine);
    EXPECT_EQ(leaving->companion->m_pParent, nullptr);
    EXPECT_EQ(coming->companion->m_pParent, g_pSceneMgr->GetRoot());
    EXPECT_EQ(coming->companionSegment, routine.GetSegment(4));
    EXPECT_EQ(FinishTintOf(coming->companion), 0u);
}

TEST(GameplayMonsterTables, PetDanceFilesByPetLevelAndRoutine) {
    struct Case {
        uint8_t level;
        int32_t pet;
        uint8_t index;
        const char* file;
    };
    for (const Case& c : {
             Case{0, 1000122, 0, "10955(P).dps"}, Case{0, 1000500, 2, "10984(P).dps"}, Case{0, 1000122, 3, ""},
             Case{1, 1000122, 0, "maonv-1.dps"}, Case{1, 1000130, 0, "dongji-1.dps"}, Case{1, 1000169, 0, "dongji-1.dps"},
             Case{1, 1000173, 0, "xiaoxiong_1.dps"}, Case{1, 1000145, 0, "1000145_pdance.dps"},
             Case{1, 1000238, 0, "1000238_pdance.dps"}, Case{1, 1000201, 0, "10984(p).dps"},
             Case{1, 1000205, 0, "10984(p).dps"}, Case{1, 1000125, 0, "1000125_pdance.dps"},
             Case{1, 1000239, 0, ""}, Case{1, 1000121, 0, ""}, Case{2, 1000123, 0, "girl-2.dps"},
             Case{2, 1000122, 0, "maonv-2.dps"}, Case{2, 1000130, 0, ""}, Case{3, 1000122, 0, ""},
         })
        EXPECT_EQ(PetDanceFile(c.level, c.pet, c.index), c.file) << int(c.level) << " " << c.pet;
    EXPECT_STREQ(BabyDanceFile(1100000), "BabyDanceMale.dps");
    EXPECT_STREQ(BabyDanceFile(1100001), "BabyDanceFemale.dps");
    EXPECT_STREQ(BabyDanceFile(1100002), "");
    EXPECT_EQ(MonsterDanceFile(1000150), "1000150_pdance.dps");
}

TEST(GameplayMonsterTables, StrikesHintsBarsAndTheRoutineWrap) {
    // A strike does not stop at the floor; a life already below it is left alone.
    for (const auto& [life, strength, after] : std::vector<std::array<int32_t, 3>>{
             {80, 50, 40}, {-40, 50, -60}, {-140, 50, -210}, {-150, 50, -150}, {0, 90, 0}, {1000, 100, 0}, {7, 50, 3}})
        EXPECT_EQ(GameplayStrikeLife(life, static_cast<uint8_t>(strength)), after) << life << " " << strength;
    struct Hint {
        bool monster;
        int32_t hp, max;
        bool blocked;
        int32_t balls;
        bool shown;
    };
    for (const Hint& h : {Hint{true, 50, 100, false, 1, false}, Hint{true, 49, 100, false, 1, true},
                          Hint{true, 50, 101, false, 1, false}, Hint{true, 0, 100, false, 1, false},
                          Hint{true, 49, 100, false, -1, true}, Hint{true, 49, 100, false, 0, false},
                          Hint{true, 49, 100, true, 3, false}, Hint{false, 49, 100, false, 3, false}})
        EXPECT_EQ(GameplayCatchHintShown(h.monster, h.hp, h.max, h.blocked, h.balls), h.shown) << h.hp << "/" << h.max;
    EXPECT_TRUE(GameplayMonsterAlarm(300, 1000));
    EXPECT_FALSE(GameplayMonsterAlarm(301, 1000));
    EXPECT_TRUE(GameplayMonsterAlarm(29, 99));  // 99 * 30 / 100 = 29
    EXPECT_FALSE(GameplayMonsterAlarm(30, 99));
    // Segment 4 twice (the dancing start and the first step), then 5 to 50, then 5 again.
    std::vector<int32_t> run{4};
    for (int i = 0; i < 48; ++i) run.push_back(GameplayNextMonsterSegment(run.back()));
    EXPECT_EQ(run[1], 5);
    EXPECT_EQ(run[46], 50);
    EXPECT_EQ(run[47], 5);
}

TEST(GameplayMonsterTables, AngelChallengeValuesByKind) {
    const std::array<uint32_t, 4> counts{9999, 0, 1, 0};  // 99.99 % good
    struct Case {
        uint8_t kind;
        std::array<uint32_t, 4> counts;
        uint32_t value, second;
    };
    for (const Case& c : {Case{1, counts, 1234, 0xFFFFFFFFu}, Case{5, {3, 7, 2, 1}, 7, 2}, Case{7, {3, 7, 2, 11}, 11, 0xFFFFFFFFu},
                          Case{8, counts, 9999, 0xFFFFFFFFu}, Case{8, {1, 2, 1, 0}, 7500, 0xFFFFFFFFu},
                          Case{9, counts, 0, 0xFFFFFFFFu}, Case{9, {5, 5, 0, 0}, 999, 0xFFFFFFFFu},
                          Case{8, {0, 0, 0, 0}, 0, 0xFFFFFFFFu}, Case{9, {0, 0, 0, 0}, 0, 0xFFFFFFFFu},
                          Case{6, counts, 0, 0xFFFFFFFFu}}) {
        const AngelChallengeValues v = GameplayAngelValues(c.kind, 1234, c.counts);
        EXPECT_EQ(v.value, c.value) << int(c.kind);
        EXPECT_EQ(v.second, c.second) << int(c.kind);
    }
}

TEST(GameplayMonsterTables, IntroCameraSwitchesForOneAndMoreHunters) {
    using A = MonsterIntroAction;
    auto run = [](int seated, int switches) {
        std::vector<A> actions;
        int32_t count = 0;
        for (int i = 0; i < switches; ++i) actions.push_back(GameplayMonsterIntroStep(seated, count));
        return actions;
    };
    EXPECT_EQ(run(1, 4), (std::vector<A>{A::Monster, A::End, A::End, A::End}));
    EXPECT_EQ(run(3, 4), (std::vector<A>{A::OddInEvenOut, A::MonsterAndEven, A::End, A::End}));
    EXPECT_EQ(run(0, 2), (std::vector<A>{A::None, A::None}));
}

namespace {

// One monster kind for the room's hunt: its id is the figure, its value the full hit points.
class MonsterTestFactory final : public IMonsterFactory {
public:
    IMonsterDefinition* GetDefinition(int32_t kind) override { return kind == 7 ? &m_info : nullptr; }

private:
    CMonsterInfo m_info{"测试怪", 1000150, 1.0f, 1};
};

// The finish's hunt with the monster taken from the room's hunt, off the stage until the intro
// brings it in.
struct MonsterHuntStage : FinishHuntStage {
    MonsterHuntStage() {
        world.Room().frontSeat = 0;
        world.Room().monster.Init(&factory);
        world.Room().monster.Create(7, 1000);
        play->TakeRoomMonster();
        CDancer* monster = play->GetMonsterDancer();
        monster->life = monster->lifeMax = 1000;
        g_pSceneMgr->GetRoot()->RemoveChild(monster->companion);
    }
    ~MonsterHuntStage() { world.Room().monster.Init(nullptr); }
    bool OnStage(CSceneNode* node) const { return node && node->m_pParent == g_pSceneMgr->GetRoot(); }
    std::string SlotsOnStage() const {
        std::string text;
        for (int slot = 0; slot < 3; ++slot) text += OnStage(play->GetDancer(slot)->avatar) ? "1" : "0";
        return text;
    }
    std::vector<int32_t> EventKinds() const {
        std::vector<int32_t> kinds;
        for (const ReplayEvent& e : play->GetReplay()->Events())
            if (e.seat == REPLAY_NO_SEAT) kinds.push_back(e.kind);
        return kinds;
    }
    int Played(const std::string& prefix) const {
        int n = 0;
        for (const PlayedMotion& p : motions.plays) n += p.motion.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    MonsterTestFactory factory;
};

}  // namespace

// The hunt's monster comes from the room: its figure id and full hit points.
TEST(GameplayMonsterStage, TheMonsterIsTakenFromTheRoomsHunt) {
    MonsterHuntStage stage;
    EXPECT_EQ(stage.play->Monster().petId, 1000150);
    EXPECT_EQ(stage.play->Monster().maxHp, 1000);
}

// Three hunters: the odd half comes in cheering while the even half leaves, then the monster in
// its smoke with the even half; the third switch ends the intro, and later ones change nothing.
TEST(GameplayMonsterStage, TheIntroStagesTheHuntersAndTheMonster) {
    MonsterHuntStage stage;
    CStateGameplay& play = *stage.play;
    CDancer* monster = play.GetMonsterDancer();
    for (int slot = 0; slot < 3; ++slot) g_pSceneMgr->GetRoot()->AttachChild(play.GetDancer(slot)->avatar);
    play.OnIntroCameraSwitch();
    EXPECT_EQ(stage.SlotsOnStage(), "010");
    EXPECT_FALSE(stage.OnStage(monster->companion));
    EXPECT_EQ(stage.Played("group 85"), 1);
    play.OnIntroCameraSwitch();
    EXPECT_EQ(stage.SlotsOnStage(), "111");
    EXPECT_TRUE(stage.OnStage(monster->companion));
    EXPECT_EQ(monster->smokeCloudOn, 1);
    EXPECT_EQ(play.Keys().monsterCamerasOn, 0);
    play.OnIntroCameraSwitch();
    EXPECT_EQ(play.Keys().monsterCamerasOn, 1);
    play.OnIntroCameraSwitch();
    EXPECT_EQ(stage.SlotsOnStage(), "111");
    EXPECT_EQ(stage.Played("group 85"), 1);
}

// The finish stops the hunt's four stage effects on the monster; the hunters keep theirs.
TEST(GameplayMonsterStage, TheFinishStopsTheHuntsFourStageEffects) {
    MonsterHuntStage stage;
    CStateGameplay& play = *stage.play;
    CDancer* monster = play.GetMonsterDancer();
    monster->ShowSmokeCloud();
    monster->ShowCaptureEffect();
    monster->ShowCaptureFailEffect();
    monster->ShowNewCaptureEffect();
    play.GetDancer(1)->ShowSmokeCloud();
    const auto on = [](const CDancer* d) {
        return std::to_string(d->smokeCloudOn) + std::to_string(d->captureOn) + std::to_string(d->captureFailOn) +
               std::to_string(d->newCaptureOn);
    };
    ASSERT_EQ(on(monster), "1111");
    play.SongState().closingPhase = 1;
    play.UpdateFinishMotions();
    EXPECT_EQ(on(monster), "0000");
    EXPECT_EQ(play.GetDancer(1)->smokeCloudOn, 1);
}

// Hits blink the monster until the strike; a strike of 50 halves the own life and answers with
// its own motion; the fall stops the blink and replays its motion on a second 0.
TEST(GameplayMonsterStage, HitsStrikesAndTheFall) {
    MonsterHuntStage stage;
    CStateGameplay& play = *stage.play;
    CDancer* monster = play.GetMonsterDancer();
    play.GetOwnDancer()->life = 80;
    stage.Notice(GAMEPLAY_MSG_MONSTER_HP, {0xF4, 0x01, 0, 0});
    EXPECT_EQ(monster->life, 500);
    EXPECT_EQ(play.Replies().monsterBlink, 1);
    EXPECT_EQ(stage.Played("pet action 25 of 1000150"), 1);
    // The blink tints on one 100 ms tick and clears on the next.
    stage.world.Frame(100);
    play.StepMonsterHousekeeping();
    EXPECT_EQ(play.Monster().tinted, 0);
    stage.world.Frame(50);
    play.StepMonsterHousekeeping();
    EXPECT_EQ(play.Monster().tinted, 0);
    stage.world.Frame(50);
    play.StepMonsterHousekeeping();
    EXPECT_EQ(play.Monster().tinted, 1);
    // A strike of more than the whole life is a damaged notice: it changes nothing.
    stage.Notice(GAMEPLAY_MSG_MONSTER_STRIKE, {101});
    EXPECT_EQ(play.GetOwnDancer()->life, 80);
    stage.Notice(GAMEPLAY_MSG_MONSTER_STRIKE, {50});
    EXPECT_EQ(play.GetOwnDancer()->life, 40);
    EXPECT_EQ(play.Replies().monsterBlink, 0);
    EXPECT_EQ(stage.Played("pet action 26 of 1000150"), 1);
    EXPECT_EQ(play.Monster().attackEffect.GetEffectId(), 154);
    stage.Notice(GAMEPLAY_MSG_MONSTER_HP, {0, 0, 0, 0});
    stage.Notice(GAMEPLAY_MSG_MONSTER_HP, {0, 0, 0, 0});
    EXPECT_EQ(play.Replies().monsterState, 2);
    EXPECT_EQ(stage.Played("pet action 27 of 1000150"), 2);
    // A down monster no longer reacts to a strike with its motion.
    stage.Notice(GAMEPLAY_MSG_MONSTER_STRIKE, {60});
    EXPECT_EQ(stage.Played("pet action 26 of 1000150"), 1);
    EXPECT_EQ(stage.EventKinds(), (std::vector<int32_t>{37, 38, 39, 39, 38}));
}

// The server's answer to the own throw shows its outcome 2000 ms later; a seat's catch flashes
// after more than 1500 ms, and a seat that is not the front one marks the monster.
TEST(GameplayMonsterStage, CatchOutcomesWaitForTheirTime) {
    MonsterHuntStage stage;
    CStateGameplay& play = *stage.play;
    CDancer* monster = play.GetMonsterDancer();
    stage.Notice(GAMEPLAY_MSG_CATCH_BALL_ACK, {0, 0, 0, 0, 2, 0, 0, 0});
    EXPECT_EQ(monster->newCaptureOn, 1);
    stage.world.Frame(1999);
    play.StepMonsterHousekeeping();
    EXPECT_EQ(play.Replies().catchPending, 1);
    EXPECT_EQ(monster->captureOn, 0);
    stage.world.Frame(1);
    play.StepMonsterHousekeeping();
    EXPECT_EQ(play.Replies().catchPending, 0);
    EXPECT_EQ(monster->captureOn, 1);
    EXPECT_EQ(monster->captureFailOn, 0);

    stage.Notice(GAMEPLAY_MSG_SEAT_CATCH, {2, 1});
    stage.Notice(GAMEPLAY_MSG_SEAT_CATCH, {0, 1});
    EXPECT_EQ(play.Replies().seatCaught[2], 1);
    EXPECT_EQ(monster->captureMarksOn[2], 1);
    EXPECT_EQ(monster->captureMarksOn[0], 0);  // the front seat
    EXPECT_EQ(play.Monster().hunterWinPending[2], 1);
    stage.world.Frame(1500);
    play.StepMonsterHousekeeping();
    EXPECT_EQ(play.Monster().hunterWinPending[2], 1);
    stage.world.Frame(1);
    play.StepMonsterHousekeeping();
    EXPECT_EQ(play.Monster().hunterWinPending[2], 0);
    // A seat outside the stage is refused whole.
    plat::CMsg bad(GAMEPLAY_MSG_SEAT_CATCH);
    bad << uint8_t{6} << uint8_t{1};
    bad.Clear();
    GameplayNotice n;
    std::string problem;
    EXPECT_FALSE(GameplayReadNotice(bad, 3, n, problem));
}

// The Angle room's check lights the first three challenges the own play has reached, once.
TEST(GameplayMonsterStage, TheAngelChallengesOfTheOwnPlay) {
    DancerWorld world;
    std::array<CPlayerInfo, 1> players{};
    SeatPlainPlayers(world.Room(), players.data(), 1, 'a');
    world.Room().ownSeat = 0;
    world.Room().playRoomType = 3;
    CAngelBadgeMgr badges;
    // Level 3 asks for a full combo (kind 9) and a score of 18500 (kind 1).
    CAngelChallenge* challenge = badges.NewChallenge(3);
    ASSERT_NE(challenge, nullptr);
    const auto& list = challenge->GetConditions();
    ASSERT_EQ(list.size(), 2u);
    {
        CStateGameplay play;
        play.SetDancerCount(1);
        play.BuildStageCast();
        ASSERT_NE(play.GetOwnDancer(), nullptr);
        CDancer& own = *play.GetOwnDancer();
        own.shownScore = 18500;
        own.bestCount = 99;
        own.missCount = 1;
        play.CheckAngelChallenges();
        EXPECT_EQ(list[0]->IsDone(), 0);  // 99 % good is no full combo
        EXPECT_EQ(list[1]->IsDone(), 1);
        own.missCount = 0;
        own.shownScore = 0;
        play.CheckAngelChallenges();
        EXPECT_EQ(list[0]->IsDone(), 1);
        EXPECT_EQ(list[1]->IsDone(), 1);  // reached once stays reached
    }
    for (auto& seat : world.Room().seatPlayers) seat = nullptr;
}

// The pet play gives every dancer slot a routine, empty where nothing dances it (no dancer, a pet
// without a file in the packs); the hunt gives the monster one. A seated player's pet is known by
// what the room tells of it: its kind (`petValueA`) and stage (`petByteB`); the record id stays
// unknown (-1) and the experience level plays no part.
TEST(GameplayMonsterStage, EverySlotOfThePetPlayGetsARoutine) {
    DancerWorld world;
    std::vector<DanceSegment> segments(5);
    for (DanceSegment& segment : segments) segment.m_nSecondValue = 4;
    SongTestWrite("Datas/PetDance/maonv-1.dps", SongTestBytes(BuildDanceRoutine(3, 7, segments)));
    std::array<CPlayerInfo, 4> players{};
    SeatPlainPlayers(world.Room(), players.data(), 4, 'p');
    players[0].pets[0] = players[0].currentPet = new CPetInfo();
    players[0].currentPet->petValueA = 1000122;
    players[0].currentPet->petByteB = 1;
    players[0].currentPet->petLevel = 2;
    players[1].petChild = new CPetChildInfo();
    players[1].petChild->childId = 1100001;
    // A pet of another kind at the same stage has no file here.
    players[3].pets[0] = players[3].currentPet = new CPetInfo();
    players[3].currentPet->petValueA = 1000123;
    players[3].currentPet->petByteB = 1;
    world.Room().ownSeat = 0;
    world.Room().gameMode = 6;
    {
        CStateGameplay play;
        ASSERT_EQ(play.Modes().playMode, 6);
        play.SetDancerCount(4);
        play.BuildStageCast();
        play.SetupPetDances();
        for (int slot = 0; slot < CStateGameplay::SEATS; ++slot) {
            ASSERT_NE(play.GetPetRoutine(slot), nullptr) << slot;
            const CDancer* dancer = play.GetDancer(slot);
            const bool maonv = dancer && dancer->petId == 1000122;
            EXPECT_EQ(play.GetPetRoutine(slot)->GetSegmentCount(), maonv ? 5u : 0u) << slot;
        }
        int pets = 0;
        for (int slot = 0; slot < 4; ++slot)
            if (const CDancer* dancer = play.GetDancer(slot); dancer && dancer->petId == 1000122) {
                EXPECT_EQ(dancer->petLevel, 1);
                ++pets;
            }
        EXPECT_EQ(pets, 1);
        EXPECT_EQ(play.Monster().routine, nullptr);
    }
    for (auto& seat : world.Room().seatPlayers) seat = nullptr;
    world.Room().gameMode = 11;
}

// The pet play: from the first beat each pet dances the first segment of its own routine for the
// song segment's time, as it does every segment after.
TEST(GameplayMonsterStage, PetsDanceFromTheFirstBeat) {
    DancerWorld world;
    FakeDancerMotions motions;
    const std::vector<uint8_t> bytes = FinishStepRoutine(5);
    // A plain pet at its first stage dances the first of the stage's pet dances.
    SongTestWrite("Datas/PetDance/" + PetDanceFile(0, 1000001, 0), SongTestBytes(bytes));
    std::array<CPlayerInfo, 1> players{};
    SeatPlainPlayers(world.Room(), players.data(), 1, 'p');
    players[0].pets[0] = players[0].currentPet = new CPetInfo();
    players[0].currentPet->petValueA = 1000001;
    players[0].currentPet->petByteB = 0;
    world.Room().ownSeat = 0;
    world.Room().gameMode = 6;
    {
        CStateGameplay play;
        play.SetDancerCount(1);
        play.BuildStageCast();
        play.SetupPetDances();
        CDancer* own = play.GetDancer(0);
        ASSERT_NE(own, nullptr);
        ASSERT_NE(own->companion, nullptr);
        const CDanceRoutine* pets = play.GetPetRoutine(0);
        ASSERT_NE(pets, nullptr);
        ASSERT_EQ(pets->GetSegmentCount(), 5u);
        auto* routine = new CDanceRoutine();
        ASSERT_TRUE(routine->LoadFromMemory(bytes.data(), bytes.size()));
        play.AdoptRoutine(routine);
        // The first beat has come.
        play.SetPhase(4);
        play.SongState().musicBegun = 1;
        play.UpdateNormalMode();
        EXPECT_EQ(play.GetPhase(), 5);
        EXPECT_EQ(own->segment, routine->GetSegment(0));
        EXPECT_EQ(own->companionSegment, pets->GetSegment(0));
        EXPECT_EQ(own->companionStepIndex, 1u);
    }
    for (auto& seat : world.Room().seatPlayers) seat = nullptr;
    world.Room().gameMode = 11;
}

TEST(GameplayMonsterStage, TheHuntsMonsterGetsItsRoutine) {
    MonsterHuntStage stage;
    stage.play->SetupPetDances();
    EXPECT_NE(stage.play->Monster().routine, nullptr);
    EXPECT_EQ(stage.play->GetPetRoutine(0), nullptr);  // no pet play
}

// Without intro cameras in the packs nothing would switch: the fight starts at once and every
// hunter comes in with the monster.
TEST(GameplayMonsterStage, WithoutIntroCamerasEverybodyComesInAtOnce) {
    MonsterHuntStage stage;
    CCameraMgr cameras;
    cameras.Initialize();
    CStateGameplay& play = *stage.play;
    play.StartMonsterIntroCameras();
    EXPECT_EQ(play.Keys().monsterCamerasOn, 1);
    EXPECT_EQ(play.Monster().introCameraCount, 0);
    EXPECT_FALSE(play.HoldMonsterIntro());
    EXPECT_EQ(play.Monster().introCameraCount, -1);
    EXPECT_EQ(play.GetDancerCount(), 3);
    EXPECT_EQ(stage.SlotsOnStage(), "111");
    EXPECT_TRUE(stage.OnStage(play.GetMonsterDancer()->companion));
}
