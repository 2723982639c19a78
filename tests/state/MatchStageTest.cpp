// The stage contest (state 12): its rules as tables (round score, the opponent's share, the bar,
// the pass test, the final ranking, the round effects, the side places), the statistics dialog's
// choices and rows, and a two-round contest against a scripted server from 2512 to the final
// ranking, the fade, 1009 and the web screen.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "DancerFixture.h"
#include "MatchPlayFixture.h"
#include "NetTestUtil.h"
#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "StateMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/result/ResultNotices.h"
#include "system/Resource.h"
#include "scene/Avatar.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundPlayer.h"
#include "sound/SoundTables.h"
#include "system/AnimPlayer.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/SceneMgr.h"
#include "dialog/result/MatchStatisStageDlg.h"
#include "state/match/MatchStageRules.h"

namespace {

using namespace match_fixture;

TEST(MatchStageRules, ScoresTheBarAndThePassTest) {
    MatchStageCounts counts;
    counts.perfect = 2;
    counts.great = 1;
    counts.good = 1;
    counts.misses = 3;
    counts.maxCombo = 3;
    EXPECT_EQ(MatchStageScore(counts), 100 + 40 + 20 - 30 + 54);
    counts = {};
    counts.misses = 5;
    EXPECT_EQ(MatchStageScore(counts), 0);
    EXPECT_EQ(MatchStageOpponentScore(1000, 1, 3), 333);
    EXPECT_EQ(MatchStageOpponentScore(1000, 5, 0), 0);
    // A score of exactly the target passes; targets compare unsigned.
    EXPECT_TRUE(MatchStagePasses(500, 500));
    EXPECT_FALSE(MatchStagePasses(499, 500));
    EXPECT_FALSE(MatchStagePasses(100, -1));

    struct Case {
        const char* what;
        int32_t me, opponent, target, notes;
        bool out;
        bool showMe;
        int32_t range, pos, marker;
    };
    // x0 = 100, width 200.
    const Case cases[] = {
        {"equal scores: the middle", 50, 50, 1000, 100, false, true, 4 * 5800, 2 * 5800, 200},
        {"the player leads", 5850, 50, 1000, 100, false, true, 23200, 17400, 250},
        {"the opponent leads", 0, 500, 1000, 100, false, false, 2000, 500, 150},
        {"own dancer out: opponent bar at 0", 900, 10, 1000, 100, true, false, 1, 0, 100},
        {"a round without notes: the middle", 10, 10, 1000, 0, false, true, -4000, -2000, 200},
        {"opponent ahead of a zero target: the middle", 0, 5, 0, 10, false, false, 0, -5, 200},
    };
    for (const Case& c : cases) {
        const MatchStageBar bar = MatchStageBarFor(c.me, c.opponent, c.target, c.notes, c.out, 100, 200);
        EXPECT_EQ(bar.showMe, c.showMe) << c.what;
        EXPECT_EQ(bar.showOpponent, !c.showMe) << c.what;
        EXPECT_EQ(bar.range, c.range) << c.what;
        EXPECT_EQ(bar.pos, c.pos) << c.what;
        EXPECT_EQ(bar.markerX, c.marker) << c.what;
    }
}

TEST(MatchStageRules, FinalRanksRoundEffectsAndSidePlaces) {
    // Three entries with the same rank take consecutive ranks in message order; 0 and 255 are
    // no rank, and the unranked follow in seat order among the seated seats 1 to 5.
    const std::vector<MatchStageEntry> entries = {
        {3, 5, 2, 1}, {1, 4, 2, 0}, {2, 3, 2, 0}, {4, 0, 0, 0}, {5, 0, 255, 0}};
    const std::array<bool, 6> seated{true, true, true, true, true, true};
    const std::vector<MatchStageRankRow> rows = MatchStageFinalRanks(entries, seated);
    ASSERT_EQ(rows.size(), 5u);
    const uint8_t expected[5][2] = {{3, 1}, {1, 2}, {2, 3}, {4, 4}, {5, 5}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].seat, expected[i][0]) << i;
        EXPECT_EQ(rows[i].rank, expected[i][1]) << i;
    }
    EXPECT_EQ(rows[0].a, 5);

    // Two effects of round 0 at 60 and 30 seconds left fire in turn; an entry of round 1 placed
    // before them holds both back until round 1 plays; a first entry of round 255 never fires.
    std::deque<MatchStageEffect> queue{{0, 60, 1}, {0, 30, 2}};
    EXPECT_EQ(MatchStageDueEffect(queue, 0, 61), -1);
    EXPECT_EQ(MatchStageDueEffect(queue, 0, 60), 1);
    EXPECT_EQ(MatchStageDueEffect(queue, 0, 45), -1);
    EXPECT_EQ(MatchStageDueEffect(queue, 0, 30), 2);
    EXPECT_TRUE(queue.empty());
    queue = {{1, 90, 3}, {0, 60, 1}, {0, 30, 2}};
    EXPECT_EQ(MatchStageDueEffect(queue, 0, 10), -1);
    EXPECT_EQ(MatchStageDueEffect(queue, 1, 80), 3);
    EXPECT_EQ(MatchStageDueEffect(queue, 1, 80), -1);  // round 0's entries wait for round 0
    queue = {{255, 0, 0}, {0, 60, 1}};
    EXPECT_EQ(MatchStageDueEffect(queue, 0, 0), -1);
    EXPECT_EQ(queue.size(), 2u);

    // The side places are taken from the back: the first knocked-out dancer goes to place 0.
    EXPECT_EQ(MatchStageSideSlots(4), (std::vector<int32_t>{2, 1, 0}));
    EXPECT_TRUE(MatchStageSideSlots(1).empty());
    EXPECT_EQ(MatchStageSidePlace(0).x, -145);
    EXPECT_EQ(MatchStageSidePlace(1).z, 189);
    EXPECT_EQ(MatchStagePortraitFrame("舞台精灵"), 2);
    EXPECT_EQ(MatchStagePortraitFrame("路人"), -1);
}

class MatchStageTest : public MatchPlayTest {
protected:
    MatchStageTest() {
        opponent.Clear();
        std::snprintf(opponent.name, sizeof opponent.name, "%s", "舞台精灵");
        room->seatPlayers[0] = &opponent;
        room->seatPlayers[1] = &own;
        room->seatStates[1] = 1;
        room->ownSeat = 1;
        room->channelGroup = CMatchStatisStageDlg::STAGE_ROOM_MODE;
        room->startData.stageRounds[0] = {200, 300, 400, 500, 600};
        ui.States().SetStateFactory([](int id) -> IState* {
            if (id == CStateGameplayMatch_Stage::STATE_ID) return new CStateGameplayMatch_Stage();
            return new RecordingState();
        });
        peer.Ignore(4046);
        WriteAvatarFiles();
    }
    ~MatchStageTest() override {
        // The dancers go with the state, before the resources they were made of.
        ui.States().Release();
        room->seatPlayers[1] = nullptr;
    }

    CStateGameplayMatch_Stage* Stage() { return dynamic_cast<CStateGameplayMatch_Stage*>(ui.States().GetState()); }
    void LoadStage() {
        ASSERT_TRUE(ui.StartState());
        for (uint8_t r = 0; r < 5; ++r) {
            peer.Expect(CStateGameplayMatch::MSG_MUSIC_DATA_REQ).U8(r);
            peer.Send(MatchTestMusicData(0));
        }
        peer.Expect(CStateGameplayMatch::MSG_MATCH_LOADED_REQ);
        peer.Send(CMsg(CStateGameplayMatch_Stage::MSG_MATCH_STAGE_NTF));
        peer.Expect(CStateGameplayMatch::MSG_READY_TO_PLAY_REQ);
        ui.States().RequestState(CStateGameplayMatch_Stage::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return Stage() && Stage()->GetPhase() == 2 && peer.Done(); }));
        ASSERT_TRUE(peer.WaitDone());
    }
    // The round's song ends: 4021, the finish, the round's dialog (4016).
    void EndRound() {
        peer.Expect(CStateGameplayMatch::MSG_PLAY_LOADED_REQ);
        peer.Expect(CMatchStatisStageDlg::MSG_SONG_END_REQ).U8(1).U8(0);
        Stage()->GetRoundNoteMgr()->Note()->m_state = 5;
        ASSERT_TRUE(RunUntil([&] { return Stage()->GetStatsDialog() != nullptr && peer.Done(); }));
        ASSERT_TRUE(peer.WaitDone());
    }
    testing::AssertionResult Sent() {
        RunUntil([&] { return peer.Done(); });
        return peer.WaitDone();
    }

    CPlayerInfo opponent;
    CResourceMgr resources;
    CSceneMgr sceneMgr;
};

TEST_F(MatchStageTest, ATwoRoundContestFromTheStageNoticeToTheWebScreen) {
    LoadStage();
    CStateGameplayMatch_Stage* stage = Stage();
    EXPECT_EQ(stage->GetSideSlots(), (std::vector<int32_t>{0}));
    peer.Send(CMsg(CStateGameplayMatch::MSG_GAME_OVER_NTF) << uint32_t{MatchTestGameNow() + 300});
    ASSERT_TRUE(RunUntil([&] { return stage->GetPhase() == 5; }, 900));
    // The round starts with both scores at 1; two perfect notes make the own score 2 x 50 +
    // 2 x 18, the opponent's the target's share of the notes judged.
    EXPECT_EQ(stage->GetMeScore(), 1);
    const int32_t notes = stage->GetRoundNoteCount();
    ASSERT_GT(notes, 2);
    stage->OnJudgement(4);
    stage->OnJudgement(4);
    EXPECT_EQ(stage->GetMeScore(), 136);
    EXPECT_EQ(stage->GetOpponentScore(), MatchStageOpponentScore(200, 2, notes));
    EXPECT_TRUE(stage->GetBar().showMe);
    // 4061 changes nothing.
    peer.Send(CMsg(CStateGameplayMatch_Stage::MSG_STAGE_NTF) << uint32_t{7});

    // The opponent sends no results: from the third segment on it takes each segment of the
    // routine as the segment comes, and the replay keeps its steps.
    ASSERT_GE(stage->GetRoundRoutine()->GetSegmentCount(), 3u);
    ASSERT_TRUE(RunUntil([&] { return stage->GetSegmentIndex() == 2; }, 1200));
    const CDancer* computer = stage->GetDancer(stage->SeatToPlayer(0));
    ASSERT_NE(computer, nullptr);
    EXPECT_EQ(computer->segment, stage->GetRoundRoutine()->GetSegment(stage->GetSegmentIndex()));
    const std::vector<ScoreRecord>& steps = stage->GetReplay()->ScoreList(0, 0);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().routineSegment, static_cast<int32_t>(stage->GetSegmentIndex()));
    EXPECT_EQ(steps.back().life, 1500);

    // The server's segment result of the own seat (the stage's short form) carries its round
    // score: exactly the target passes, the opponent fails; the events name the seats.
    CDancer* own = stage->GetOwnDancer();
    ASSERT_NE(own, nullptr);
    CMsg segment(CStateGameplayMatch::MSG_SEGMENT_SCORE_ACK);
    segment << uint8_t{1} << uint32_t{0} << std::bit_cast<uint32_t>(1.5f) << uint32_t{200} << int32_t{1000} << uint16_t{2};
    peer.Send(segment);
    ASSERT_TRUE(RunUntil([&] { return own->score == 200; }));
    EndRound();
    int passEvents = 0, failEvents = 0;
    for (const ReplayEvent& event : stage->GetReplay()->Events()) {
        if (event.kind != 13) continue;
        if (event.seat == 1 && event.b == 5) ++passEvents;
        if (event.seat == 0 && event.b == 4) ++failEvents;
    }
    EXPECT_EQ(passEvents, 1);
    EXPECT_EQ(failEvents, 1);

    // The round's result: the own row passed. The player goes on.
    CMsg result(CStateGameplayMatch_Stage::MSG_STAGE_RESULT_NTF);
    result << uint32_t{1} << uint8_t{1};
    for (uint32_t v : {2u, 0u, 0u, 0u, 2u, 200u}) result << v;
    result << uint8_t{1} << uint32_t{50} << uint8_t{0} << uint8_t{1};
    peer.Send(result);
    ASSERT_TRUE(RunUntil([&] { return stage->GetStatsDialog()->Passed(); }));
    peer.Expect(CMatchStatisStageDlg::MSG_RESULT_DONE_REQ).U8(1);
    stage->GetStatsDialog()->OnStageContinue(0, nullptr, 0);
    ASSERT_TRUE(Sent());
    ASSERT_TRUE(RunUntil([&] { return stage->GetStatsDialog() == nullptr; }));
    EXPECT_FALSE(stage->IsWaitingForContinue());

    // The next round starts on 4057 after its start time.
    peer.Send(CMsg(CStateGameplayMatch::MSG_PLAY_START_NTF) << uint32_t{MatchTestGameNow() + 300});
    peer.Send(CMsg(CStateGameplayMatch_Stage::MSG_STAGE_AUDIENCE_NTF) << uint8_t{1} << uint8_t{1} << uint8_t{1});
    ASSERT_TRUE(RunUntil([&] { return stage->GetCurrentRound() == 1 && stage->GetPhase() == 5; }, 900));
    EXPECT_FALSE(stage->IsSpectator());
    EndRound();

    // The final ranking: the table, the main screen hidden; ok fades out, 1009 goes out and the
    // web screen is asked for.
    CMsg ranking(CStateGameplayMatch_Stage::MSG_STAGE_SCORE_NTF);
    ranking << uint8_t{2} << uint8_t{1} << uint8_t{2} << uint8_t{1} << uint8_t{0} << uint8_t{0} << uint32_t{800};
    ranking << uint8_t{0} << uint8_t{0} << uint8_t{2} << uint8_t{0} << uint8_t{0} << uint32_t{0};
    peer.Send(ranking);
    ASSERT_TRUE(RunUntil([&] { return stage->IsContestEnded(); }));
    ASSERT_EQ(stage->GetFinalRows().size(), 2u);
    EXPECT_EQ(stage->GetFinalRows()[0].seat, 1);
    EXPECT_EQ(stage->GetFinalRows()[1].rank, 1);  // the same rank as the first: the next one
    CMatchStatisStageDlg* dialog = stage->GetStatsDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->RowName(0), std::string("我"));
    EXPECT_EQ(dialog->Experience(), 800u);
    peer.Expect(CStateGameplayMatch_Stage::MSG_CHANNEL_EXIT_REQ);
    dialog->OnOK(0, nullptr, 0);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == CStateGameplayMatch_Stage::WEB_STATE; }, 600, 50));
    ASSERT_TRUE(peer.WaitDone());
}

// The dancers stand at the places of the dancer count from the countdown on, the own one among
// them, and keep their own places while they dance: a stage that never placed its avatars showed
// them all at the origin, one inside the other, with only the opponent to be seen.
struct MatchStagePlacesCase {
    int count;  // the opponent in seat 0, the own player in seat 1, the others after them
    std::vector<plat::D3DXVECTOR3> places;  // by seat
};

class MatchStagePlacesTest : public MatchStageTest, public testing::WithParamInterface<MatchStagePlacesCase> {
protected:
    ~MatchStagePlacesTest() override {
        ui.States().Release();
        for (size_t seat = 2; seat < 6; ++seat) room->seatPlayers[seat] = nullptr;
    }
    std::array<CPlayerInfo, 6> others{};
};

TEST_P(MatchStagePlacesTest, EveryDancerStandsAtItsPlaceAndTheOwnOneIsSeen) {
    const MatchStagePlacesCase& c = GetParam();
    for (int seat = 2; seat < c.count; ++seat) {
        CPlayerInfo& other = others[static_cast<size_t>(seat)];
        other.Clear();
        std::snprintf(other.name, sizeof other.name, "对手%d", seat);
        other.gender = static_cast<uint8_t>(seat % 2);
        room->seatPlayers[seat] = &other;
        room->seatStates[seat] = 1;
    }
    LoadStage();
    CStateGameplayMatch_Stage* stage = Stage();
    ASSERT_EQ(stage->GetDancerCount(), c.count);
    peer.Send(CMsg(CStateGameplayMatch::MSG_GAME_OVER_NTF) << uint32_t{MatchTestGameNow() + 300});
    ASSERT_TRUE(RunUntil([&] { return stage->GetPhase() >= 3; }));
    ui.Frames(3);
    const auto placeOf = [&](uint8_t seat) -> const plat::D3DXVECTOR3& {
        return stage->GetDancer(stage->SeatToPlayer(seat))->avatar->m_vLocalPosition;
    };
    for (uint8_t seat = 0; seat < c.count; ++seat) {
        SCOPED_TRACE(testing::Message() << "seat " << int(seat));
        CDancer* dancer = stage->GetDancer(stage->SeatToPlayer(seat));
        ASSERT_TRUE(dancer && dancer->avatar);
        EXPECT_EQ(placeOf(seat).x, c.places[seat].x);
        EXPECT_EQ(placeOf(seat).y, c.places[seat].y);
        EXPECT_EQ(placeOf(seat).z, c.places[seat].z);
    }
    CDancer* own = stage->GetOwnDancer();
    ASSERT_EQ(own, stage->GetDancer(stage->SeatToPlayer(1)));
    EXPECT_NE(own->avatar->m_pParent, nullptr);
    EXPECT_TRUE(own->avatar->IsVisible());
    // Dancing, the dancers keep apart: no two share a spot.
    ASSERT_TRUE(RunUntil([&] { return stage->GetPhase() == 5; }, 900));
    ui.Frames(20);
    for (uint8_t a = 0; a < c.count; ++a)
        for (uint8_t b = a + 1; b < c.count; ++b) {
            const plat::D3DXVECTOR3 d = placeOf(a) - placeOf(b);
            EXPECT_GT(d.x * d.x + d.z * d.z, 100.0f) << "seats " << int(a) << " and " << int(b);
        }
    ASSERT_TRUE(Sent());
}

// Knocked-out dancers walk to the side places in the order they went out, the first to place 0,
// and stand there; the walk is recorded with the seat and the place.
TEST_F(MatchStagePlacesTest, KnockedOutDancersWalkToTheSidePlacesInTurn) {
    for (int seat = 2; seat < 4; ++seat) {
        CPlayerInfo& other = others[static_cast<size_t>(seat)];
        other.Clear();
        std::snprintf(other.name, sizeof other.name, "对手%d", seat);
        room->seatPlayers[seat] = &other;
        room->seatStates[seat] = 1;
    }
    LoadStage();
    CStateGameplayMatch_Stage* stage = Stage();
    peer.Send(CMsg(CStateGameplayMatch::MSG_GAME_OVER_NTF) << uint32_t{MatchTestGameNow() + 300});
    ASSERT_TRUE(RunUntil([&] { return stage->GetPhase() == 5; }, 900));
    CDancer* third = stage->GetDancer(stage->SeatToPlayer(3));
    CDancer* second = stage->GetDancer(stage->SeatToPlayer(2));
    ASSERT_TRUE(third && second);
    third->life = CStateGameplayMatch::LIFE_OUT;
    ui.Frames(5);
    second->life = CStateGameplayMatch::LIFE_OUT;
    ui.Frames(1500 / UiSession::kFrameMs);
    struct Walked {
        CDancer* dancer;
        uint8_t seat;
        int slot;
    };
    for (const Walked& w : {Walked{third, 3, 0}, Walked{second, 2, 1}}) {
        SCOPED_TRACE(testing::Message() << "seat " << int(w.seat));
        const plat::D3DXVECTOR3 side = MatchStageSidePlace(w.slot);
        EXPECT_EQ(stage->GetSideSlotOf(stage->SeatToPlayer(w.seat)), w.slot);
        EXPECT_EQ(w.dancer->stageOffset.x, side.x);
        EXPECT_EQ(w.dancer->stageOffset.z, side.z);
        // The figure itself has left its stage place for the side.
        const plat::D3DXVECTOR3 at = w.dancer->avatar->m_vLocalPosition;
        EXPECT_LT(std::abs(at.x - side.x) + std::abs(at.z - side.z), 60.0f);
        bool recorded = false;
        for (const ReplayEvent& event : stage->GetReplay()->Events())
            if (event.kind == 3 && event.seat == w.seat) recorded = true;
        EXPECT_TRUE(recorded);
    }
    EXPECT_EQ(stage->GetSideSlots(), (std::vector<int32_t>{2}));
    // The first of them leaves the room: its side place is free again and taken first.
    peer.Send(CMsg(CStateGameplayMatch::MSG_LEAVE_BC) << uint8_t{3});
    ASSERT_TRUE(RunUntil([&] { return stage->GetSideSlots().size() == 2; }));
    EXPECT_EQ(stage->GetSideSlots(), (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(stage->GetSideSlotOf(stage->SeatToPlayer(2)), 1);
    ASSERT_TRUE(Sent());
}

// The own player missing out of the round among others: the misses take the life down to the
// floor, the knock-out report carries no combo, and the round ends without the own dancer. The
// result time of every dancer is stamped; the dancers still in go back to the ordinary speed for
// their result motions, and the room's music takes over from the pass or fail sound; the
// knocked-out dancer rests in a loop.
TEST_F(MatchStagePlacesTest, TheOwnPlayerMissesOutAndTheRoundEndsWithoutHim) {
    CPlayerInfo& other = others[2];
    other.Clear();
    std::snprintf(other.name, sizeof other.name, "%s", "对手2");
    room->seatPlayers[2] = &other;
    room->seatStates[2] = 1;
    LoadStage();
    CStateGameplayMatch_Stage* stage = Stage();
    peer.Send(CMsg(CStateGameplayMatch::MSG_GAME_OVER_NTF) << uint32_t{MatchTestGameNow() + 300});
    ASSERT_TRUE(RunUntil([&] { return stage->GetPhase() == 5; }, 900));
    CDancer* own = stage->GetOwnDancer();
    CDancer* computer = stage->GetDancer(stage->SeatToPlayer(0));
    CDancer* second = stage->GetDancer(stage->SeatToPlayer(2));
    ASSERT_TRUE(own && computer && second && own->avatar && computer->avatar && second->avatar);
    for (int i = 0; i < 3; ++i) stage->OnJudgement(4);
    ASSERT_EQ(own->maxCombo, 3u);
    for (int i = 0; i < 1000 && own->life > CStateGameplayMatch::LIFE_OUT; ++i) stage->OnJudgement(0);
    ASSERT_EQ(own->life, CStateGameplayMatch::LIFE_OUT);
    peer.Unignore(CStateGameplayMatch::MSG_SEGMENT_SCORE_REQ);
    peer.Expect(CStateGameplayMatch::MSG_SEGMENT_SCORE_REQ)
        .U32(stage->GetRoundRoutine()->GetSegmentCount())
        .U32(0)
        .Skip(8)
        .U32(0)
        .U32(static_cast<uint32_t>(CStateGameplayMatch::LIFE_OUT))
        .U32(0);
    ASSERT_TRUE(Sent());
    peer.Ignore(CStateGameplayMatch::MSG_SEGMENT_SCORE_REQ);

    CSysMusic music;
    CSoundPlayer sound;
    FakeDancerMotions motions;
    struct StateGoesFirst {
        UiSession& ui;
        ~StateGoesFirst() { ui.States().Release(); }
    } stateGoesFirst{ui};
    motions.names[own->avatar] = "own";
    motions.names[computer->avatar] = "opponent";
    motions.names[second->avatar] = "second";
    for (CDancer* d : {own, computer, second}) d->avatar->GetAnimPlayer()->m_fSpeed = 0.5f;
    const uint32_t songEnd = LocalTimeNow();
    ASSERT_GT(songEnd, 0u);
    peer.Expect(CStateGameplayMatch::MSG_PLAY_LOADED_REQ);
    stage->GetRoundNoteMgr()->Note()->m_state = 5;
    ASSERT_TRUE(RunUntil([&] { return stage->GetFinishStage() == 4; }));
    for (CDancer* d : {own, computer, second}) EXPECT_GE(d->markTime, songEnd) << d->name;
    ASSERT_TRUE(RunUntil([&] { return stage->GetFinishStage() == 5; }));
    for (CDancer* d : {own, computer, second}) d->avatar->GetAnimPlayer()->m_fSpeed = 0.5f;
    music.m_bgmChanged = false;
    ui.Frame();
    ASSERT_EQ(stage->GetFinishStage(), 6);
    EXPECT_EQ(computer->avatar->GetAnimPlayer()->m_fSpeed, 0.03f);
    EXPECT_EQ(second->avatar->GetAnimPlayer()->m_fSpeed, 0.03f);
    EXPECT_TRUE(music.m_bgmChanged);
    EXPECT_EQ(music.m_bgmKind, BgmEntryForKind(-1));

    // A knocked-out dancer counts at every frame: the round's dialog comes a few frames on.
    const size_t restFrom = motions.plays.size();
    ASSERT_TRUE(RunUntil([&] { return stage->GetStatsDialog() != nullptr; }, 10)) << PlayedList(motions.plays);
    bool ownRests = false;
    for (size_t i = restFrom; i < motions.plays.size(); ++i) {
        const PlayedMotion& p = motions.plays[i];
        if (p.who == "own") ownRests = p.motion == "group 21 f" && p.loop == 1;
    }
    EXPECT_TRUE(ownRests) << PlayedList(motions.plays);
    ASSERT_TRUE(Sent());
}

INSTANTIATE_TEST_SUITE_P(
    Places, MatchStagePlacesTest,
    testing::Values(MatchStagePlacesCase{2, {{-25, 0, 0}, {-50, 0, 50}}},
                    MatchStagePlacesCase{4, {{-25, 0, 0}, {-50, 0, 50}, {50, 0, 50}, {0, 0, 50}}},
                    MatchStagePlacesCase{5, {{0, 0, 0}, {-100, 0, 50}, {100, 0, 50}, {-50, 0, 50}, {50, 0, 50}}},
                    MatchStagePlacesCase{6, {{-25, 0, 0}, {-100, 0, 50}, {100, 0, 50}, {-50, 0, 50}, {50, 0, 50}, {0, 0, 50}}}),
    [](const testing::TestParamInfo<MatchStagePlacesCase>& info) { return "Dancers" + std::to_string(info.param.count); });

// The song's title card comes in at a round's start and fades out some seconds later, in every
// round: it must not stay over the dancers for the rest of the song.
TEST_F(MatchStageTest, TheSongTitleCardComesInAtEachRoundsStartAndFadesOut) {
    LoadStage();
    CStateGameplayMatch_Stage* stage = Stage();
    auto* title = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("s_musicname"));
    ASSERT_NE(title, nullptr);
    Ctl2D::CCtlBase* card = title->GetParent();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(title->IsShown());
    const auto comesAndGoes = [&](const char* round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(RunUntil([&] { return title->IsShown() && card->m_fA == 1.0f && stage->GetPhase() >= 4; }, 900));
        EXPECT_FALSE(title->GetText().empty());
        // Still there three seconds on, gone a few seconds after that.
        ui.Frames(3000 / UiSession::kFrameMs);
        EXPECT_EQ(card->m_fA, 1.0f);
        ASSERT_TRUE(RunUntil([&] { return card->m_fA == 0.0f; }, 4000 / UiSession::kFrameMs));
        ui.Frames(10);
        EXPECT_EQ(card->m_fA, 0.0f);
    };
    peer.Send(CMsg(CStateGameplayMatch::MSG_GAME_OVER_NTF) << uint32_t{MatchTestGameNow() + 300});
    comesAndGoes("round 1");
    // The own player out after the round: the next round starts at once and shows its title.
    EndRound();
    peer.Send(CMsg(CStateGameplayMatch::MSG_PLAY_START_NTF) << uint32_t{MatchTestGameNow() + 300});
    peer.Send(CMsg(CStateGameplayMatch_Stage::MSG_STAGE_AUDIENCE_NTF) << uint8_t{1} << uint8_t{1} << uint8_t{0});
    ASSERT_TRUE(RunUntil([&] { return stage->GetCurrentRound() == 1; }));
    comesAndGoes("round 2");
    ASSERT_TRUE(Sent());
}

// The opponent ends a round in its costume: it stands in the round's costume idle when a player
// reached the target, and walks off in the costume's walk when nobody did.
struct MatchStageCostumeCase {
    const char* what;
    int32_t ownScore;  // the target of round 0 is 200
    const char* motion;
};

class MatchStageCostumeTest : public MatchStageTest, public testing::WithParamInterface<MatchStageCostumeCase> {};

TEST_P(MatchStageCostumeTest, TheOpponentEndsTheRoundInItsCostumesMotion) {
    own.angelFlag = 1;  // angel wings: the own dancer hovers at rest
    LoadStage();
    CStateGameplayMatch_Stage* stage = Stage();
    peer.Send(CMsg(CStateGameplayMatch::MSG_GAME_OVER_NTF) << uint32_t{MatchTestGameNow() + 300});
    ASSERT_TRUE(RunUntil([&] { return stage->GetPhase() == 5; }, 900));
    CDancer* opponent = stage->GetDancer(stage->SeatToPlayer(0));
    ASSERT_NE(opponent, nullptr);
    ASSERT_NE(opponent->avatar, nullptr);
    ASSERT_NE(opponent, stage->GetOwnDancer());
    // From here on the motions are the fake port's, which names each one it hands out; the
    // dancers holding its motions go before it does.
    FakeDancerMotions motions_;
    FakeDancerMotions* motions = &motions_;
    struct StateGoesFirst {
        UiSession& ui;
        ~StateGoesFirst() { ui.States().Release(); }
    } stateGoesFirst{ui};
    motions->names[opponent->avatar] = "opponent";
    motions->names[stage->GetOwnDancer()->avatar] = "own";
    stage->GetOwnDancer()->score = GetParam().ownScore;
    peer.Expect(CStateGameplayMatch::MSG_PLAY_LOADED_REQ);
    stage->GetRoundNoteMgr()->Note()->m_state = 5;
    const auto opponentPlay = [&]() -> const PlayedMotion* {
        for (const PlayedMotion& p : motions->plays)
            if (p.who == "opponent" && p.motion.rfind("transform", 0) == 0) return &p;
        return nullptr;
    };
    ASSERT_TRUE(RunUntil([&] { return opponentPlay() != nullptr; })) << PlayedList(motions->plays);
    EXPECT_EQ(opponentPlay()->motion, GetParam().motion);
    EXPECT_EQ(opponentPlay()->loop, 0);
    // The own dancer plays its group, never a costume motion.
    for (const PlayedMotion& p : motions->plays) {
        if (p.who == "own") {
            EXPECT_EQ(p.motion.rfind("transform", 0), std::string::npos) << p.motion;
        }
    }
    // Each rests in a loop once its result motion has ended, the angel-winged one hovering; then
    // the round's dialog.
    const size_t restFrom = motions->plays.size();
    peer.Ignore(CMatchStatisStageDlg::MSG_SONG_END_REQ);
    // The avatars' motions run with the scene's update, as the game's frame does it.
    ASSERT_TRUE(RunUntil([&] {
        sceneMgr.Update();
        return stage->GetStatsDialog() != nullptr;
    })) << PlayedList(motions->plays);
    const auto restsIn = [&](const std::string& who, const std::string& motion) {
        for (size_t i = restFrom; i < motions->plays.size(); ++i)
            if (motions->plays[i].who == who && motions->plays[i].motion == motion) return motions->plays[i].loop == 1;
        return false;
    };
    EXPECT_TRUE(restsIn("own", "group 45 f")) << PlayedList(motions->plays);
    EXPECT_TRUE(restsIn("opponent", "group 21 f")) << PlayedList(motions->plays);
    ASSERT_TRUE(Sent());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, MatchStageCostumeTest,
    testing::Values(MatchStageCostumeCase{"a player passed: the opponent stands", 200, "transform idle 0"},
                    MatchStageCostumeCase{"nobody passed: the opponent walks off", 199, "transform walk 0"}),
    [](const testing::TestParamInfo<MatchStageCostumeCase>& info) { return info.param.ownScore >= 200 ? "Passed" : "NobodyPassed"; });

TEST_F(MatchStageTest, TheAudienceNoticeWaitsForTheOpenDialogOnlyForAPlayerStillIn) {
    LoadStage();
    CStateGameplayMatch_Stage* stage = Stage();
    peer.Send(CMsg(CStateGameplayMatch::MSG_GAME_OVER_NTF) << uint32_t{MatchTestGameNow() + 300});
    ASSERT_TRUE(RunUntil([&] { return stage->GetPhase() == 5; }, 900));
    EndRound();
    // A player still in: the notice starts nothing while the dialog is open.
    peer.Send(CMsg(CStateGameplayMatch_Stage::MSG_STAGE_AUDIENCE_NTF) << uint8_t{1} << uint8_t{1} << uint8_t{1});
    ui.Frames(10);
    EXPECT_EQ(stage->GetCurrentRound(), 0);
    // Counts beyond the message and seats beyond the table change nothing.
    peer.Send(CMsg(CStateGameplayMatch_Stage::MSG_STAGE_AUDIENCE_NTF) << uint8_t{4} << uint8_t{1} << uint8_t{0});
    peer.Send(CMsg(CStateGameplayMatch_Stage::MSG_STAGE_AUDIENCE_NTF) << uint8_t{1} << uint8_t{9} << uint8_t{1});
    ui.Frames(10);
    EXPECT_FALSE(stage->IsSpectator());
    EXPECT_EQ(stage->GetCurrentRound(), 0);
    // The own seat out: a spectator, and the next round starts at once.
    peer.Send(CMsg(CStateGameplayMatch_Stage::MSG_STAGE_AUDIENCE_NTF) << uint8_t{1} << uint8_t{1} << uint8_t{0});
    ASSERT_TRUE(RunUntil([&] { return stage->GetCurrentRound() == 1; }));
    EXPECT_TRUE(stage->IsSpectator());
    EXPECT_LE(stage->GetOwnDancer()->life, CStateGameplayMatch::LIFE_OUT);

    // Each further notice starts the next round at once for the spectator and clears the scores;
    // after the fifth round (index 4) a notice only marks the contest over: no sixth round, the
    // scores stay.
    struct NoticeStep {
        int round;
        bool last;
    };
    CDancer* own = stage->GetOwnDancer();
    for (const NoticeStep& step : {NoticeStep{2, false}, NoticeStep{3, false}, NoticeStep{4, false}, NoticeStep{4, true}}) {
        SCOPED_TRACE(testing::Message() << "notice to round " << step.round << (step.last ? ", the last" : ""));
        own->score = 77;
        peer.Send(CMsg(CStateGameplayMatch_Stage::MSG_STAGE_AUDIENCE_NTF) << uint8_t{0});
        if (!step.last) {
            ASSERT_TRUE(RunUntil([&] { return stage->GetCurrentRound() == step.round; }));
        }
        ui.Frames(10);
        EXPECT_EQ(stage->GetCurrentRound(), step.round);
        EXPECT_EQ(own->score, step.last ? 77 : 0);
    }
    EXPECT_TRUE(stage->IsMatchOver());
}

TEST_F(MatchStageTest, TheDialogsCountdownChoicesAndRows) {
    ASSERT_TRUE(ui.StartState());
    struct Case {
        const char* what;
        uint8_t round;
        bool passed;
        bool sendsStop;  // 4056 {0} at the end of the countdown
        bool asks;       // the quit-or-watch question
    };
    const Case cases[] = {
        {"round 0, no choice: stopping", 0, true, true, true},
        {"round 4, no choice: confirmed, no message", 4, true, false, false},
        {"not passed: the question at once", 2, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Mgr().CloseNoticeScreen();
        auto dialog = std::make_unique<CMatchStatisStageDlg>(0, false);
        dialog->m_byRound = c.round;
        peer.Expect(CMatchStatisStageDlg::MSG_SONG_END_REQ).U8(1).U8(0);
        dialog->Process();
        ASSERT_TRUE(Sent());
        dialog->ShowStageResult(c.passed);
        if (c.sendsStop) peer.Expect(CMatchStatisStageDlg::MSG_RESULT_DONE_REQ).U8(0);
        for (int i = 0; i < 60; ++i) {
            ui.Frame(200);
            dialog->Process();
        }
        if (c.sendsStop) {
            ASSERT_TRUE(Sent());
        }
        EXPECT_EQ(dialog->StopChosen(), c.sendsStop);
        EXPECT_EQ(ui.Mgr().GetMessageBox() != nullptr, c.asks);
        EXPECT_FALSE(dialog->ContinueChosen());
    }
    // Rows: four passes of five show four passed marks and one not passed, and cannot win; a
    // player without a rank shows 0; five passes with a rank win.
    auto table = std::make_unique<CMatchStatisStageDlg>(0, true);
    peer.Expect(CMatchStatisStageDlg::MSG_SONG_END_REQ).U8(1).U8(0);
    table->Process();
    ASSERT_TRUE(Sent());
    table->AddResult(own, 1, 0, 4, 0, 100);
    EXPECT_EQ(table->PassMarkFrame(0, 3), 0);
    EXPECT_EQ(table->PassMarkFrame(0, 4), 1);
    EXPECT_FALSE(table->Won());
    table->AddResult(own, 1, 1, 5, 255, 0);
    EXPECT_EQ(table->RowRank(1), 0);
    EXPECT_FALSE(table->Won());
    table->AddResult(own, 1, 2, 5, 0, 123456);
    EXPECT_TRUE(table->Won());
    EXPECT_EQ(table->RowRank(2), 1);
    // The reveal runs through its steps once the final ranking is there.
    table->SetRankCount(3);
    table->m_bFinalRanking = 1;
    for (int i = 0; i < 40 && table->RevealStep() < 7; ++i) {
        ui.Frame(200);
        table->Process();
    }
    EXPECT_EQ(table->RevealStep(), 7);
    // Escape never closes it.
    ASSERT_TRUE(ui.PressKey("Escape"));
    table->Process();
    EXPECT_FALSE(table->IsClosed());
}

// The round prize on the avatar view, by round and the local player's gender; the level-up box
// for the own row; the play-time reminder for the local player's row only, counting down and
// closing after a minute.
TEST_F(MatchStageTest, TheDialogShowsThePrizeTheLevelUpBoxAndThePlayTimeReminder) {
    ASSERT_TRUE(ui.StartState());
    room->startData.stageRounds[1] = {100101, 100102, 100103, 100104, 100105};
    room->startData.stageRounds[2] = {100201, 100202, 100203, 100204, 100205};
    struct PrizeCase {
        uint8_t round;
        uint8_t gender;
        int32_t item;
    };
    for (const PrizeCase& c : {PrizeCase{0, 0, 100101}, PrizeCase{3, 0, 100104}, PrizeCase{2, 1, 100203}}) {
        own.gender = c.gender;
        auto dialog = std::make_unique<CMatchStatisStageDlg>(0, false);
        dialog->m_byRound = c.round;
        peer.Expect(CMatchStatisStageDlg::MSG_SONG_END_REQ).U8(1).U8(0);
        dialog->Process();
        ASSERT_TRUE(Sent());
        auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvtMatchItem"));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetCurrentItem(), c.item) << int(c.round) << " " << int(c.gender);
        EXPECT_TRUE(view->IsShown());
    }
    EXPECT_EQ(CMatchStatisStageDlg::RoundPrizeItem(5, true), 0);

    // The level-up box: own row, levelled up, a level of 6 to 190.
    struct LevelCase {
        uint16_t level;
        uint8_t seat;
        uint8_t levelledUp;
        bool box;
    };
    for (const LevelCase& c : {LevelCase{10, 1, 1, true}, LevelCase{190, 1, 1, true}, LevelCase{5, 1, 1, false},
                               LevelCase{191, 1, 1, false}, LevelCase{10, 1, 0, false}, LevelCase{10, 0, 1, false}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " seat " << int(c.seat) << " up " << int(c.levelledUp));
        ui.Mgr().CloseNoticeScreen();
        own.level = c.level;
        own.onlineMinutes = 0;
        auto table = std::make_unique<CMatchStatisStageDlg>(0, true);
        peer.Expect(CMatchStatisStageDlg::MSG_SONG_END_REQ).U8(1).U8(0);
        table->Process();
        ASSERT_TRUE(Sent());
        table->AddResult(c.seat == 1 ? own : opponent, c.seat, 0, 5, 0, 100, c.levelledUp);
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        EXPECT_EQ(box != nullptr && box->GetKind() == 15, c.box);
    }

    // The reminder: 60 minutes after none raises the one-hour text once; another player's row
    // raises nothing; the text counts down and the box closes after 60 s.
    ui.Mgr().CloseNoticeScreen();
    own.level = 1;
    CStateMgr::s_lastPlayTimeStep = 0;
    auto table = std::make_unique<CMatchStatisStageDlg>(0, true);
    peer.Expect(CMatchStatisStageDlg::MSG_SONG_END_REQ).U8(1).U8(0);
    table->Process();
    ASSERT_TRUE(Sent());
    opponent.onlineMinutes = 300;
    table->AddResult(opponent, 0, 0, 0, 255, 0);
    EXPECT_FALSE(table->PlayTimeNotice().IsArmed());
    own.onlineMinutes = 59;
    table->AddResult(own, 1, 1, 5, 0, 100);
    EXPECT_FALSE(table->PlayTimeNotice().IsArmed());
    own.onlineMinutes = 60;
    table->AddResult(own, 1, 1, 5, 0, 100);
    ASSERT_TRUE(table->PlayTimeNotice().IsArmed());
    EXPECT_EQ(table->PlayTimeNotice().GetKind(), 4);
    EXPECT_EQ(CStateMgr::s_lastPlayTimeStep, 4);
    ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), std::string(PlayTimeNoticeText(4)) + " (61s)");
    ui.Frame(1500);
    table->Process();
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), std::string(PlayTimeNoticeText(4)) + " (59s)");
    for (int i = 0; i < 40; ++i) {
        ui.Frame(1500);
        table->Process();
    }
    EXPECT_FALSE(table->PlayTimeNotice().IsArmed());
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    CStateMgr::s_lastPlayTimeStep = 0;
}

// The final ranking's own row raises the play-time reminder by the quarter hours played: the
// three-hour notice belongs to the third hour only, so a result a quarter after the half-hourly
// notice of hour four raises nothing.
TEST_F(MatchStageTest, TheFinalRankingRaisesThePlayTimeReminderOfItsQuarterHour) {
    LoadStage();
    peer.Send(CMsg(CStateGameplayMatch::MSG_GAME_OVER_NTF) << uint32_t{MatchTestGameNow() + 300});
    ASSERT_TRUE(RunUntil([&] { return Stage()->GetPhase() == 5; }, 900));
    EndRound();
    struct Case {
        int32_t minutes;
        int last;  // the quarter of the reminder before
        int kind;  // -1: none
    };
    // The table is there from the first case on: each case waits for its own ranking to be handled.
    const DeliveredMessages delivered(*CInstanceMgr::Instance()->GetNetHandler());
    // A reminder once raised stays on the table: the cases that raise none come first.
    for (const Case& c : {Case{225, 14, -1}, Case{180, 12, -1}, Case{240, 14, 1}, Case{195, 11, 2}, Case{120, 7, 3}}) {
        SCOPED_TRACE(testing::Message() << c.minutes << " minutes after quarter " << c.last);
        ui.Mgr().CloseNoticeScreen();
        own.onlineMinutes = c.minutes;
        CStateMgr::s_lastPlayTimeStep = c.last;
        CMsg ranking(CStateGameplayMatch_Stage::MSG_STAGE_SCORE_NTF);
        ranking << uint8_t{1} << uint8_t{1} << uint8_t{5} << uint8_t{1} << uint8_t{0} << uint8_t{0} << uint32_t{10};
        const int before = delivered.Count(CStateGameplayMatch_Stage::MSG_STAGE_SCORE_NTF);
        peer.Send(ranking);
        ASSERT_TRUE(RunUntil([&] {
            return delivered.Count(CStateGameplayMatch_Stage::MSG_STAGE_SCORE_NTF) > before && Stage()->IsContestEnded() &&
                   Stage()->GetStatsDialog();
        }))
            << Stage()->IsContestEnded() << " " << (Stage()->GetStatsDialog() != nullptr);
        ui.Frames(2);
        const CResultPlayTimeNotice& notice = Stage()->GetStatsDialog()->PlayTimeNotice();
        EXPECT_EQ(notice.IsArmed(), c.kind >= 0);
        if (c.kind >= 0) {
            EXPECT_EQ(notice.GetKind(), c.kind);
        }
        EXPECT_EQ(CStateMgr::s_lastPlayTimeStep, c.kind >= 0 ? c.minutes / 15 : c.last);
    }
    ui.Mgr().CloseNoticeScreen();
    CStateMgr::s_lastPlayTimeStep = 0;
}

}  // namespace
