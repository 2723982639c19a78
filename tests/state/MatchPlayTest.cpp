// The contest match (state 11): its rules as tables, and a whole match against a scripted server —
// the music data of five rounds asked for one by one, the round notice, five rounds counted down on
// the game clock and ended with 4021 / 4022, the result with the record played back behind it,
// and ok → 1009 → 1010 → the server selection.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "DanceRoutine.h"
#include "DemoCameras.h"
#include "DemoContestSongs.h"
#include "DemoDancers.h"
#include "DancerFixture.h"
#include "MatchPlayFixture.h"
#include "MsgHelpers.h"
#include <algorithm>
#include "system/PackTable.h"
#include "system/TextureMgr.h"
#include "system/RenderSysD3D.h"
#include "PictureFixtures.h"
#include "DrawRecorder.h"
#include "ReplayLayouts.h"
#include "replay/ReplayReader.h"
#include "StateMgr.h"
#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "system/SpriteBatch.h"
#include "scene/Dancer.h"
#include "state/play/StateGameplay.h"
#include "state/replay/StateReplay.h"
#include "system/BillboardSet.h"
#include "system/CameraMgr.h"
#include "system/PostEffects.h"
#include "system/Resource.h"
#include "system/SceneMgr.h"

namespace {

using namespace match_fixture;

TEST(MatchTables, MusicIdsThresholdsAndMeterDeltas) {
    EXPECT_EQ(MatchFixMusicId((1u << 24) + 5), 6u);
    EXPECT_EQ(MatchFixMusicId(5), 5u);
    EXPECT_EQ(MatchFixMusicId(0x2000005), 0x2000005u);
    EXPECT_EQ(MatchPowerThresholds(199), (std::array<int32_t, 3>{60, 92, 160}));
    EXPECT_EQ(MatchPowerThresholds(200), (std::array<int32_t, 3>{120, 184, 320}));
    EXPECT_EQ(MatchPowerThresholds(1200), (std::array<int32_t, 3>{420, 644, 1120}));
    EXPECT_EQ(MatchPowerThresholds(99999), (std::array<int32_t, 3>{420, 644, 1120}));
    std::array<int32_t, 4> deltas{};
    ASSERT_TRUE(MatchMeterDeltas(1, deltas));
    EXPECT_EQ(deltas, (std::array<int32_t, 4>{4, 2, -7, -40}));
    EXPECT_FALSE(MatchMeterDeltas(3, deltas));
    EXPECT_EQ(deltas, (std::array<int32_t, 4>{4, 2, -7, -40}));
    // A chart or routine that cannot time the dance gives 0 rather than a division by zero.
    EXPECT_EQ(MatchMsPerUnit(30, 14, 7), 30000 / 98);
    EXPECT_EQ(MatchMsPerUnit(30, 0, 7), 0);
    EXPECT_EQ(MatchMsPerUnit(30, 14, 0), 0);
    EXPECT_EQ(MatchMsPerUnit(0, 14, 7), 0);
}

TEST(MatchTables, StagePlacesPutTheFeaturedSeatInFrontAndTeamsInBlocks) {
    // Three players on seats 0, 2 and 4, seat 2 featured: it takes the front, the others follow.
    std::array<bool, 6> seated{true, false, true, false, true, false};
    std::array<int, 6> slots = MatchPlaceSlots(seated, {}, 2, 0);
    EXPECT_EQ(slots, (std::array<int, 6>{1, -1, 0, -1, 2, -1}));
    EXPECT_EQ(MatchStagePlace(3, 0).x, -25);
    EXPECT_EQ(MatchStagePlace(3, 1).x, -50);
    EXPECT_EQ(MatchStagePlace(3, 2).x, 50);
    EXPECT_EQ(MatchStagePlace(5, 0).x, 0);
    EXPECT_EQ(MatchStagePlace(6, 5).z, 50);
    // Teams take blocks in the order they first sit.
    seated = {true, true, true, true, false, false};
    slots = MatchPlaceSlots(seated, {2, 1, 2, 1, 0, 0}, 0, 1);
    EXPECT_EQ(slots, (std::array<int, 6>{0, 2, 1, 3, -1, -1}));
}

TEST(MatchTables, EarnedTimeCombosMissesAndTheRelease) {
    struct Case {
        std::array<uint16_t, 4> counts;
        float seconds;
    };
    for (const Case& c : {Case{{10, 0, 0, 0}, 2.0f}, Case{{0, 0, 0, 0}, 2.0f}, Case{{5, 4, 1, 0}, 1.8f}, Case{{50, 39, 0, 11}, 0.0f}})
        EXPECT_FLOAT_EQ(MatchEarnedSeconds(c.counts, 2.0f), c.seconds);
    EXPECT_EQ(GameplayComboReportFor(99).comboEffect, 0);
    EXPECT_EQ(GameplayComboReportFor(499).comboEffect, 4);
    EXPECT_EQ(GameplayComboReportFor(599).comboEffect, 4);
    EXPECT_EQ(GameplayComboReportFor(98).comboEffect, -1);
    EXPECT_EQ(GameplayComboReportFor(49).expression, 4);
    EXPECT_EQ(GameplayComboReportFor(799).expression, 8);
    EXPECT_EQ(GameplayComboReportFor(50).expression, -1);
    EXPECT_EQ(MatchMissExpression(10), 0);
    EXPECT_EQ(MatchMissExpression(100), 3);
    EXPECT_EQ(MatchMissExpression(11), -1);
    // From segment 2 on: values 4, 4, 0 at 100 ms a unit, a limit of 1000 ms.
    // From segment 3 on, 400 ms a segment: the limit of 1000 ms is reached with segment 5; a
    // segment of value 0 ends the release before it.
    const auto values = [](uint32_t n) { return n == 7 ? 0u : 4u; };
    MatchRelease release = MatchPlanRelease(values, 10, 2, 100, 1000);
    EXPECT_EQ(release.length, 1200);
    EXPECT_EQ(release.segments, 3);
    release = MatchPlanRelease(values, 10, 5, 100, 1000);
    EXPECT_EQ(release.length, 400);
    EXPECT_EQ(release.segments, 1);
    release = MatchPlanRelease(values, 10, 6, 100, 1000);
    EXPECT_EQ(release.length, 0);
    // A value beyond 31 bits (a damaged routine) ends the release at the top of the range.
    release = MatchPlanRelease([](uint32_t) { return 0x80000000u; }, 10, 2, 100, 1000);
    EXPECT_EQ(release.length, INT32_MAX);
    // Five logged grades: a count of 5 and two packed bytes.
    plat::CMsg msg = MatchReleaseMsg(2, 3, 1, {3, 2, 1, 0, 3});
    uint8_t first = 0, count = 0, level = 0, b0 = 0, b1 = 0;
    uint32_t grades = 0;
    msg >> first >> count >> level >> grades >> b0 >> b1;
    EXPECT_EQ(first, 3);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(grades, 5u);
    EXPECT_EQ(b0, 0x1B);
    EXPECT_EQ(b1, 0x03);
    EXPECT_EQ(msg.GetRemaining(), 0u);
}

TEST(MatchTables, CountdownCamerasAndRanking) {
    // The countdown begins on the first millisecond past the start, also across the clock's wrap.
    EXPECT_FALSE(MatchCountdownBegun(1000, 1000));
    EXPECT_TRUE(MatchCountdownBegun(1001, 1000));
    EXPECT_FALSE(MatchCountdownBegun(999, 1000));
    EXPECT_FALSE(MatchCountdownBegun(0xFFFFFFF0u, 5));
    EXPECT_TRUE(MatchCountdownBegun(3, 0xFFFFFFF0u));
    // F2 seven times from the automatic camera: 0 to 5, then automatic again.
    int camera = -1;
    std::vector<int> walk;
    for (int i = 0; i < 7; ++i) walk.push_back(camera = MatchNextFixedCamera(camera));
    EXPECT_EQ(walk, (std::vector<int>{0, 1, 2, 3, 4, 5, -1}));
    // Equal scores: the lower player index first; scores compare unsigned (-1 is the highest).
    MatchRankInput in;
    in.count = 4;
    in.score = {100, 300, 100, -1, 0, 0};
    EXPECT_EQ(MatchRankRows(in).row, (std::array<uint8_t, 6>{2, 1, 3, 0, 255, 255}));
    // Two teams of two: the better team's leader on row 0, its mate on row 1, the other team at 2.
    in.teamLayout = 1;
    in.score = {100, 300, 200, 50, 0, 0};
    in.team = {1, 2, 1, 2, 0, 0};
    const MatchRankOutput teams = MatchRankRows(in);
    EXPECT_EQ(teams.row, (std::array<uint8_t, 6>{3, 0, 2, 1, 255, 255}));
    EXPECT_EQ(teams.teams, 2);
    // Three teams ranked in two-team rows (a team lost its leader): the third team has no row.
    in.score = {100, 300, 200, 50, 400, 0};
    in.team = {1, 2, 1, 2, 3, 0};
    in.count = 5;
    EXPECT_EQ(MatchRankRows(in).row, (std::array<uint8_t, 6>{255, 2, 255, 3, 0, 255})) << "two-team rows";
    in.teamLayout = 3;
    EXPECT_EQ(MatchRankRows(in).row, (std::array<uint8_t, 6>{5, 2, 4, 3, 0, 255})) << "three-team rows";
    // The team leaders' spots by layout and team; a team the layout has not stands in the middle.
    const struct {
        uint8_t layout;
        int team;
        float x;
    } spots[] = {{1, 0, -25}, {1, 1, 25}, {1, 2, 0}, {2, 0, -60}, {2, 1, 60}, {3, 0, -60}, {3, 1, 20}, {3, 2, 100}, {0, 0, 0}, {4, 0, 0}};
    for (const auto& row : spots) {
        const plat::D3DXVECTOR3 at = MatchTeamLeaderSpot(row.layout, row.team);
        EXPECT_EQ(at.x, row.x) << int(row.layout) << "/" << row.team;
        EXPECT_EQ(at.y + at.z, 0.0f);
    }
}

TEST_F(MatchPlayTest, AMatchRunsFiveRoundsFromTheMusicDataToTheResultAndLeavesTheChannel) {
    CGaussianBlur blur(128, 3, 0);
    const MatchTestSound sound(7);  // the song list says 30 s
    ASSERT_TRUE(ui.StartState());
    // The music data of the rounds, asked for one by one; all five loaded, the match is ready.
    for (uint8_t r = 0; r < 5; ++r) {
        peer.Expect(CStateGameplayMatch::MSG_MUSIC_DATA_REQ).U8(r);
        peer.Send(MatchTestMusicData(r % 3));
    }
    peer.Expect(CStateGameplayMatch::MSG_MATCH_LOADED_REQ);
    players->entryAnnounceFlag = 1;
    ui.States().RequestState(CStateGameplayMatch::STATE_ID);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    CStateGameplayMatch* match = Match();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(players->entryAnnounceFlag, 0);  // the room it goes back to announces no fame
    EXPECT_EQ(match->GetPhase(), 0);
    EXPECT_EQ(match->GetRoundsReceived(), 5);
    EXPECT_EQ(match->GetRoundMusicId(4), uint32_t(kMatchTestSong));
    EXPECT_EQ(match->GetMsPerUnit(), 30000 / (14 * 7));
    EXPECT_EQ(blur.m_bActive, 1);  // the match's stage is drawn through the blur
    ui.Frames(5);  // 2511 went out once

    // The round notice: ready, the stage with its dancer and the record.
    peer.Send(CDemoMatchPlay::RoundNotice());
    peer.Expect(CStateGameplayMatch::MSG_READY_TO_PLAY_REQ);
    ASSERT_TRUE(RunUntil([&] { return match->GetPhase() == 2 && peer.Done(); }));
    ASSERT_NE(match->GetReplay(), nullptr);
    EXPECT_EQ(match->GetReplay()->PlayerCount(), 1);
    EXPECT_EQ(match->SeatToPlayer(0), 0);

    // Round 1 from 4028, rounds 2 to 5 from 4022 after each 4021.
    peer.Send(CMsg(CStateGameplayMatch::MSG_GAME_OVER_NTF) << uint32_t{MatchTestGameNow() + 300});
    for (int round = 0; round < 5; ++round) {
        // Each round opens with its banner (the round's picture of the centre slot) before the
        // engine's openings.
        ASSERT_TRUE(RunUntil([&] { return match->GetPhase() == 4 && match->GetCurrentRound() == round; }, 900)) << round;
        const CNoteEftMgr::Slot& banner = match->GetRoundNoteMgr()->Note()->Effects()->GetSlot(118);
        EXPECT_TRUE(banner.active) << round;
        EXPECT_EQ(banner.frame, round);
        ASSERT_TRUE(RunUntil([&] { return match->GetPhase() == 5 && match->GetCurrentRound() == round; }, 900)) << round;
        ASSERT_NE(match->GetRoundNoteMgr(), nullptr);
        // Every round's song judges with the normal windows.
        EXPECT_EQ(match->GetRoundNoteMgr()->Note()->JudgeBook().Windows(), NOTE_NORMAL_WINDOWS) << round;
        if (round < 4) {
            peer.Expect(CStateGameplayMatch::MSG_PLAY_LOADED_REQ);
            match->GetRoundNoteMgr()->Note()->m_state = 5;
            ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
            ui.Frames(5);  // one 4021 a round however long the song stays over
            peer.Send(CMsg(CStateGameplayMatch::MSG_PLAY_START_NTF) << uint32_t{MatchTestGameNow() + 200});
        }
    }
    // The last song: the result opens and the server fills it.
    peer.Expect(CStatisticDlg::MSG_SONG_END_REQ).AndMore();
    match->GetRoundNoteMgr()->Note()->m_state = 5;
    ASSERT_TRUE(RunUntil([&] { return match->GetResultDialog() != nullptr && peer.Done(); }));
    CStateMgr::s_lastPlayTimeStep = 0;
    peer.Send(DemoSongResult(true));
    peer.Send(DemoNoPrizes());
    ASSERT_TRUE(RunUntil([&] { return match->GetReplay()->State() == CReplayRecord::PLAYING; }));
    // The own row's hour online brings the first play-time notice.
    EXPECT_TRUE(match->GetResultDialog()->Side().playTime.IsArmed());
    EXPECT_EQ(match->GetResultDialog()->Side().playTime.GetKind(), 4);
    EXPECT_EQ(match->GetPhase(), 6);
    // Behind the result the time shows what the music has left, not the song list's length.
    ui.Frame();
    EXPECT_EQ(Match()->Screen().musictime->GetText(), "0 : 07    0 : 07");
    // The recorded dancers dance the match again behind the result, from the record's segments.
    const CReplayRecord* record = match->GetReplay();
    EXPECT_FALSE(record->ScoreList(0, 0).empty() && record->Events().empty());
    EXPECT_EQ(match->GetDancer(0), nullptr);  // the live dancers made way for the recorded ones
    // The contest result closes by itself and leaves the contest channel; the answer leads to the
    // web screen's contest panel (state 17), whose own tests go on to the server selection.
    peer.Expect(CStatisticDlg::MSG_CHANNEL_EXIT_REQ);
    peer.Send(CMsg(CStatisticDlg::MSG_CHANNEL_EXIT_ACK));
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 17; }, 600, 100));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(blur.m_bActive, 0);
    CStateMgr::s_lastPlayTimeStep = 0;
}

// The reversed-keys contest: every round's engine offers the notes it drew (4068 with the match's
// readiness), and the server's settled blocks (4069) replace each round's own draw.
TEST_F(MatchPlayTest, TheReversedKeyContestSharesEachRoundsReversedNotes) {
    room->SetKeyMode(2);
    ASSERT_TRUE(ui.StartState());
    for (uint8_t r = 0; r < 5; ++r) {
        peer.Expect(CStateGameplayMatch::MSG_MUSIC_DATA_REQ).U8(r);
        peer.Send(MatchTestMusicData(r % 3));
    }
    CMsg offered;
    peer.Expect(CStateGameplayMatch::MSG_STAGE_INPUT_REQ).AndMore().Into(&offered);
    peer.Expect(CStateGameplayMatch::MSG_MATCH_LOADED_REQ);
    ui.States().RequestState(CStateGameplayMatch::STATE_ID);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    CStateGameplayMatch* match = Match();
    ASSERT_NE(match, nullptr);
    ASSERT_EQ(offered.GetRemaining(), 5u * 120u);
    for (int r = 0; r < 5; ++r) {
        const CNewNote::ReverseBlock drawn = match->GetNoteMgr(r)->Note()->ReverseExchangeBlock();
        EXPECT_NE(drawn[0], CNewNote::REVERSE_BLOCK_END) << r;  // the chart has notes to reverse
        CNewNote::ReverseBlock sent{};
        for (uint16_t& value : sent) CMsgReadU16(offered, value);
        EXPECT_EQ(sent, drawn) << r;
    }
    // The server's blocks, a different pair of notes for each round.
    CMsg settled(CStateGameplayMatch::MSG_STAGE_INPUT_NTF);
    for (uint16_t r = 0; r < 5; ++r)
        for (size_t i = 0; i < CNewNote::REVERSE_BLOCK_VALUES; ++i)
            settled << uint16_t(i < 2 ? 2 * r + i + 1 : CNewNote::REVERSE_BLOCK_END);
    peer.Send(settled);
    ASSERT_TRUE(RunUntil([&] { return match->GetNoteMgr(4)->Note()->ReverseExchangeBlock()[0] == 9; }));
    for (int r = 0; r < 5; ++r) {
        const CNewNote::ReverseBlock taken = match->GetNoteMgr(r)->Note()->ReverseExchangeBlock();
        EXPECT_EQ(taken[0], 2 * r + 1) << r;
        EXPECT_EQ(taken[1], 2 * r + 2) << r;
        EXPECT_EQ(taken[2], CNewNote::REVERSE_BLOCK_END) << r;
    }
}

TEST_F(MatchPlayTest, ServerIndexesAreCheckedAndTheKeysActOnlyWhereTheyMay) {
    CPlayerInfo other;
    other.Clear();
    std::snprintf(other.name, sizeof other.name, "%s", "他");
    room->seatPlayers[2] = &other;
    room->seatStates[2] = 1;
    LoadMatch();
    CStateGameplayMatch* match = Match();
    EXPECT_EQ(match->SeatToPlayer(2), 1);
    EXPECT_EQ(match->SeatToPlayer(1), 255);
    // An expression beyond the pictures, a seat beyond the table, a level beyond the three: dropped.
    peer.Send(CMsg(CStateGameplayMatch::MSG_PLAY_EXPRESSION_NTF) << uint8_t{2} << uint16_t{9});
    peer.Send(CMsg(CStateGameplayMatch::MSG_PLAY_EXPRESSION_NTF) << uint8_t{7} << uint16_t{5});
    peer.Send(CMsg(CStateGameplayMatch::MSG_SEGMENT_SCORE_ACK) << uint8_t{9} << uint32_t{0} << uint32_t{0} << uint32_t{10}
                                                               << int32_t{0} << uint16_t{1} << uint16_t{0} << uint16_t{0} << uint16_t{0});
    peer.Send(CMsg(CStateGameplayMatch::MSG_PLAY_POSITION_NTF) << uint32_t{0} << uint8_t{2} << uint8_t{1} << uint8_t{1} << uint8_t{3});
    // The own seat's expression is the own client's; another player's is shown.
    peer.Send(CMsg(CStateGameplayMatch::MSG_PLAY_EXPRESSION_NTF) << uint8_t{0} << uint16_t{6});
    peer.Send(CMsg(CStateGameplayMatch::MSG_PLAY_EXPRESSION_NTF) << uint8_t{2} << uint16_t{5});
    ASSERT_TRUE(RunUntil([&] { return match->GetExpression(1) == 5; }));
    EXPECT_EQ(match->GetExpression(0), -1);
    // Q with the flag leaves only for an onlooker; F2 walks the fixed cameras and back.
    CtrlQ();
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    std::vector<int> cameras;
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(ui.PressKey("F2"));
        cameras.push_back(match->GetFixedCamera());
    }
    EXPECT_EQ(cameras, (std::vector<int>{0, 1, 2, 3, 4, 5, -1}));
    room->ownSeat = 7;
    peer.Expect(CStateGameplayMatch::MSG_LEAVE_ROOM_REQ);
    CtrlQ();
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_NE(ui.Mgr().GetMessageBox(), nullptr);
    room->ownSeat = 0;
    room->seatPlayers[2] = nullptr;
}

// A match whose players are danced by avatars from the demo packs.
class MatchDancersTest : public MatchPlayTest {
protected:
    MatchDancersTest() {
        peer.Ignore(CStateGameplayMatch::MSG_PLAY_LOADED_REQ);
        WriteAvatarFiles();
    }
    ~MatchDancersTest() override {
        // The dancers go with the state, before the resources they were made of.
        ui.States().Release();
        for (int seat = 1; seat < 6; ++seat) room->seatPlayers[seat] = nullptr;
        room->teamLayout = 0;
    }
    // The five songs end one after the other; the last one's end asks for the result.
    void PlayToTheResult(CStateGameplayMatch* match, const std::function<void()>& beforeTheLastEnds = {}) {
        for (int round = match->GetCurrentRound(); round < 4; ++round) {
            ASSERT_TRUE(RunUntil([&] { return match->GetPhase() == 5 && match->GetCurrentRound() == round; }, 900)) << round;
            match->GetRoundNoteMgr()->Note()->m_state = 5;  // the round's song ends
            ui.Frames(5);
            peer.Send(CMsg(CStateGameplayMatch::MSG_PLAY_START_NTF) << uint32_t{MatchTestGameNow() + 200});
        }
        ASSERT_TRUE(RunUntil([&] { return match->GetPhase() == 5 && match->GetCurrentRound() == 4; }, 900));
        peer.Expect(CStatisticDlg::MSG_SONG_END_REQ).AndMore();
        if (beforeTheLastEnds) beforeTheLastEnds();
        match->GetRoundNoteMgr()->Note()->m_state = 5;
        // The finish waits for the dancers' motions: the scene animates them, as the game's frame does.
        ASSERT_TRUE(RunUntil([&] {
            sceneMgr.Update();
            return match->GetResultDialog() != nullptr && peer.Done();
        }));
        CStateMgr::s_lastPlayTimeStep = 0;
    }
    CPlayerInfo others[3];
    CResourceMgr resources;
    CSceneMgr sceneMgr;
    CCameraMgr cameras;
    // Installed where a case watches which motions the dancers play; outlives the dancers.
    std::unique_ptr<FakeDancerMotions> motions;
};

// The own player's displays while the song runs: the life bar's end effect rides on the end of
// its fill, the rank rows are written afresh each frame without life bars, and a knock-out plays
// the game-over frames in the middle of the screen.
TEST_F(MatchDancersTest, TheLifeBarTheRankRowsAndTheGameOverFramesOfTheOwnPlayer) {
    // Two game-over frames. (Named as the game asks for them: the folder names seen so far are
    // kept.)
    SongTestWrite("Datas/EFFECT/GAMEOVERMATCH/gameover.an", FrameListText({"go0.png", "go1.png"}));
    SongTestWrite("Datas/EFFECT/GAMEOVERMATCH/go0.png", SolidPng(101, 51, 0xFFFF0000u));
    SongTestWrite("Datas/EFFECT/GAMEOVERMATCH/go1.png", SolidPng(63, 17, 0xFF00FF00u));
    LoadMatch();
    CStateGameplayMatch* match = Match();
    peer.Send(CMsg(CStateGameplayMatch::MSG_GAME_OVER_NTF) << uint32_t{MatchTestGameNow() + 300});
    ASSERT_TRUE(RunUntil([&] { return match->GetPhase() == 5; }, 900));
    const GameplayScreen& s = match->Screen();
    ASSERT_TRUE(s.myhp_progress && s.HpEft_Progress && s.MyFullHp);
    CDancer* own = match->GetOwnDancer();
    ASSERT_NE(own, nullptr);

    // Both bars are 200 wide at x 4 in the test layout: the end sits at (life + 150) x 200 / 1150
    // + 4 + 14 - 200, never left of the fill, and its value is 1000 x 14 / 200 + life.
    const struct {
        int32_t life;
        float x;
        int32_t value;
        bool full;
    } cases[] = {
        {500, 4.0f, 570, false},
        {950, 4.0f + 1100.0f * 200 / 1150 + 14 - 200, 1000, false},
        {999, 4.0f + 1149.0f * 200 / 1150 + 14 - 200, 1000, false},
        {1000, 18.0f, 1000, true},
    };
    ASSERT_EQ(s.myhp_progress->m_fX, 4.0f);
    for (const Ctl2D::CCtlProgressBar* bar : {s.myhp_progress, s.HpEft_Progress})
        ASSERT_EQ(bar->m_rcDisplay.right - bar->m_rcDisplay.left, 200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.life);
        own->life = c.life;
        ui.Frame(1);  // no note passes unjudged in a millisecond
        ASSERT_EQ(own->life, c.life);
        EXPECT_EQ(s.myhp_progress->GetPos(), c.life);
        EXPECT_TRUE(s.HpEft_Progress->IsShown());
        EXPECT_NEAR(s.HpEft_Progress->m_fX, c.x, 0.01f);
        EXPECT_EQ(s.HpEft_Progress->GetPos(), c.value);
        EXPECT_EQ(s.MyFullHp->IsShown(), c.full);
    }

    // The rows: the own name and score in the own colours with the outline, the rest empty, and
    // no row's life bar, whatever a frame before left in them.
    for (Ctl2D::CCtlBase* bar : s.hp_progress) {
        ASSERT_NE(dynamic_cast<Ctl2D::CCtlProgressBar*>(bar), nullptr);
        bar->Show(true);
        dynamic_cast<Ctl2D::CCtlProgressBar*>(bar)->SetPos(500);
    }
    own->score = 1234;
    ui.Frame(1);
    auto* nick = dynamic_cast<Ctl2D::CCtlLabel*>(s.nick[0]);
    auto* score = dynamic_cast<Ctl2D::CCtlLabel*>(s.score[0]);
    ASSERT_TRUE(nick && score);
    EXPECT_EQ(nick->GetText(), "我");
    EXPECT_EQ(score->GetText(), "1234");
    for (Ctl2D::CCtlLabel* label : {nick, score}) {
        EXPECT_EQ(label->GetColor(), 0xFFFEFF96u);
        EXPECT_EQ(label->m_nShadowMode, 2u);
        EXPECT_EQ(label->m_dwShadowColor, 0xFFA61B00u);
    }
    for (size_t row = 1; row < 6; ++row) EXPECT_EQ(dynamic_cast<Ctl2D::CCtlLabel*>(s.nick[row])->GetText(), "") << row;
    for (size_t row = 0; row < 6; ++row) {
        EXPECT_FALSE(s.hp_progress[row]->IsShown()) << row;
        EXPECT_EQ(dynamic_cast<Ctl2D::CCtlProgressBar*>(s.hp_progress[row])->GetPos(), 0) << row;
    }

    // Out: each frame of the animation is drawn centred, 300 ms apiece, then the result opens.
    const std::vector<uint32_t>& frames = match->GetGameOverFrames();
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_NE(frames[0], 0u);
    // The draws of one frame's call, by picture: how many, each with the identity transform.
    auto drawn = [&](uint32_t picture) {
        DrawRecorder recorder(CurrentRenderDevice());
        match->Render();
        size_t count = 0;
        for (const RecordedDraw& d : recorder.draws)
            if (d.texture == g_pTextureMgr->GetD3DTexture(picture)) {
                ++count;
                EXPECT_EQ(d.world._11, 1.0f);
                EXPECT_EQ(d.world._41, 0.0f);
                EXPECT_EQ(d.world._42, 0.0f);
            }
        return count;
    };
    EXPECT_EQ(drawn(frames[0]), 0u);
    own->life = CStateGameplayMatch::LIFE_OUT;
    ui.Frame(10);
    ASSERT_EQ(match->GetResultStage(), 2);
    EXPECT_FALSE(s.HpEft_Progress->IsShown());
    EXPECT_FALSE(s.MyFullHp->IsShown());
    EXPECT_EQ(drawn(frames[0]), 1u);
    EXPECT_EQ(drawn(frames[1]), 0u);
    peer.Expect(CStatisticDlg::MSG_SONG_END_REQ).AndMore();
    ui.Frame(300);
    ASSERT_EQ(match->GetResultStage(), 2);
    EXPECT_EQ(drawn(frames[0]), 0u);
    EXPECT_EQ(drawn(frames[1]), 1u);
    ui.Frame(300);
    EXPECT_EQ(match->GetResultStage(), 3);
    EXPECT_EQ(drawn(frames[1]), 0u);
    ASSERT_TRUE(RunUntil([&] { return match->GetResultDialog() != nullptr && peer.Done(); }));
    CStateMgr::s_lastPlayTimeStep = 0;
}

// The frame's displays over the stage: every player's tag in the team colour, the own arrow, a
// bubble held three seconds, the tags drawn far to near and the camera on the own dancer, on the
// leader once the own dancer is out.
TEST_F(MatchDancersTest, TagsBubblesTheOwnArrowAndTheCameraFollowTheDancers) {
    CPlayerInfo& other = others[0];
    other.Clear();
    std::snprintf(other.name, sizeof other.name, "%s", "他");
    other.team = 1;
    other.halfSize = 1;
    room->seatPlayers[2] = &other;
    room->seatStates[2] = 1;
    settings->SetViewFixation(1);
    LoadMatch();
    CStateGameplayMatch* match = Match();
    ASSERT_NE(match->GetDancer(1), nullptr);
    for (int p : {0, 1}) {
        ASSERT_NE(match->GetNameLabel(p), nullptr);
        EXPECT_TRUE(match->GetNameTag(p)->IsShown()) << p;
        EXPECT_EQ(match->GetArrowMarker(p)->IsShown(), p == 0) << p;
    }
    EXPECT_EQ(match->GetNameLabel(1)->GetText(), "他");
    EXPECT_EQ(match->GetNameLabel(1)->GetColor(), 0xffffa500u);
    EXPECT_EQ(match->GetNameLabel(0)->GetColor(), 0xfffffecfu);
    EXPECT_FALSE(match->GetNameTag(2)->IsShown());

    peer.Send(CMsg(CStateGameplayMatch::MSG_GAME_OVER_NTF) << uint32_t{MatchTestGameNow() + 300});
    ASSERT_TRUE(RunUntil([&] { return match->GetPhase() == 5; }, 900));
    ui.Frames(2);
    CDancer* own = match->GetOwnDancer();
    CDancer* rival = match->GetDancer(1);
    auto follows = [](const CDancer* dancer) {
        const plat::D3DXVECTOR3& at = g_pCameraMgr->GetFollowPoint();
        return at.x == dancer->stageOffset.x && at.y == dancer->stageOffset.y && at.z == dancer->stageOffset.z;
    };
    ASSERT_NE(own->stageOffset.x, rival->stageOffset.x);
    EXPECT_TRUE(follows(own));
    // The small player dances at half size; the fixed view watches from the first fixed camera.
    EXPECT_EQ(rival->avatar->m_vLocalScale.x, 0.5f);
    EXPECT_EQ(own->avatar->m_vLocalScale.x, 1.0f);
    EXPECT_EQ(match->GetFixedCamera(), 0);
    ASSERT_NE(g_pCameraMgr->GetCurrentCamera(), nullptr);
    EXPECT_EQ(g_pCameraMgr->GetCurrentCamera()->GetEye().x, CStateGameplay::FixedCameraOf(0).eye.x);
    EXPECT_EQ(g_pCameraMgr->GetCurrentCamera()->GetEye().z, CStateGameplay::FixedCameraOf(0).eye.z);
    // The tags stand over their dancers, the farther one drawn first.
    float at[2] = {0, 0};
    rival->GetNameTagScreenPos(at);
    EXPECT_FLOAT_EQ(match->GetNameTag(1)->m_fX, at[0]);
    EXPECT_FLOAT_EQ(match->GetNameTag(1)->m_fY, at[1]);
    const auto& order = match->GetNameTagOrder();
    EXPECT_GE(match->GetDancer(order[0])->viewDepth, match->GetDancer(order[1])->viewDepth);
    EXPECT_EQ(std::vector<uint8_t>(order.begin() + 2, order.end()), (std::vector<uint8_t>{2, 3, 4, 5}));

    // The rival's bubble: on its dancer at once, gone after three seconds at its last frame.
    peer.Send(CMsg(CStateGameplayMatch::MSG_PLAY_EXPRESSION_NTF) << uint8_t{2} << uint16_t{5});
    ASSERT_TRUE(RunUntil([&] { return !match->GetEmote(1).frames.empty(); }));
    ASSERT_TRUE(RunUntil([&] { return rival->expressionBoard && rival->expressionBoard->m_pParent; }, 20, 100));
    int frames = 0;
    while (!match->GetEmote(1).frames.empty() && frames < 100) {
        ui.Frame(100);
        ++frames;
    }
    EXPECT_GE(frames, 28);
    EXPECT_LT(frames, 100);

    // Out of the match, the own player watches the leader.
    rival->score = 5000;
    ui.Frames(2);
    own->life = CStateGameplayMatch::LIFE_OUT;
    ASSERT_TRUE(RunUntil([&] { return match->GetLeaderSeat() == 2; }, 60));
    ui.Frame(UiSession::kFrameMs);
    EXPECT_TRUE(follows(rival));
}

// F2 walks the six fixed cameras and back to the room's camera list; a game folder without that
// list keeps the last fixed camera instead of ending the client.
TEST_F(MatchDancersTest, F2WalksTheFixedCamerasAndBackToTheRoomsCameraList) {
    for (bool withList : {false, true}) {
        SCOPED_TRACE(withList ? "list 75 loaded" : "list 75 missing");
        if (withList)
            for (const auto& [name, bytes] : DemoCameraPackFiles()) SongTestWrite("Datas/" + SongTestSlashes(name), bytes);
        LoadMatch();
        CStateGameplayMatch* match = Match();
        ASSERT_NE(match, nullptr);
        peer.Send(CMsg(CStateGameplayMatch::MSG_GAME_OVER_NTF) << uint32_t{MatchTestGameNow() + 300});
        ASSERT_TRUE(RunUntil([&] { return match->GetPhase() >= 3; }));
        const CameraList& list = g_pCameraMgr->GetList(CL_MAIN);
        ASSERT_EQ(list.cameras.size(), withList ? 2u : 0u);
        std::vector<int> walk;
        for (int i = 0; i < 7; ++i) {
            ASSERT_NO_THROW(ui.PressKey("F2"));
            walk.push_back(match->GetFixedCamera());
            const CCamera* current = g_pCameraMgr->GetCurrentCamera();
            ASSERT_NE(current, nullptr) << i;
            if (i < 6) {
                EXPECT_EQ(current->GetEye().z, CStateGameplay::FixedCameraOf(i).eye.z) << i;
            }
        }
        EXPECT_EQ(walk, (std::vector<int>{0, 1, 2, 3, 4, 5, -1}));
        const CCamera* back = g_pCameraMgr->GetCurrentCamera();
        const bool inList = std::find(list.cameras.begin(), list.cameras.end(), back) != list.cameras.end();
        EXPECT_EQ(inList, withList);
        if (!withList) {
            EXPECT_EQ(back->GetEye().z, CStateGameplay::FixedCameraOf(5).eye.z);
        }
        ui.States().Release();
    }
}

// Behind the result the match plays again from its record: the leader swap glides as it did, the
// player who left leaves the stage.
TEST_F(MatchDancersTest, ThePlaybackBehindTheResultMovesTheLeadersAndDropsTheLeaver) {
    CPlayerInfo& other = others[0];
    other.Clear();
    std::snprintf(other.name, sizeof other.name, "%s", "他");
    room->seatPlayers[2] = &other;
    room->seatStates[2] = 1;
    LoadMatch();
    CStateGameplayMatch* match = Match();
    peer.Send(CMsg(CStateGameplayMatch::MSG_GAME_OVER_NTF) << uint32_t{MatchTestGameNow() + 300});
    ASSERT_TRUE(RunUntil([&] { return match->GetPhase() == 5; }, 900));
    ui.Frame(UiSession::kFrameMs);
    ASSERT_EQ(match->GetLeaderSeat(), 0);
    CDancer* own = match->GetOwnDancer();
    CDancer* rival = match->GetDancer(match->SeatToPlayer(2));
    const plat::D3DXVECTOR3 rivalStart = rival->stageOffset;
    // The rival's first result puts it ahead: it takes the lead, the own dancer its place.
    peer.Send(CMsg(CStateGameplayMatch::MSG_SEGMENT_SCORE_ACK) << uint8_t{2} << uint32_t{0} << std::bit_cast<uint32_t>(1.0f)
                                                               << int32_t{500} << int32_t{900} << uint16_t{3} << uint16_t{1}
                                                               << uint16_t{0} << uint16_t{0});
    ASSERT_TRUE(RunUntil([&] { return match->GetLeaderSeat() == 2; }, 60));
    RunUntil([] { return false; }, 12, 100);
    const plat::D3DXVECTOR3 ownSpot = own->stageOffset, rivalSpot = rival->stageOffset;
    ASSERT_NE(rivalSpot.x, rivalStart.x);
    ASSERT_EQ(ownSpot.x, rivalStart.x);
    // The rival leaves: the own dancer glides back to the lead.
    peer.Send(CMsg(CStateGameplayMatch::MSG_LEAVE_BC) << uint8_t{2});
    ASSERT_TRUE(RunUntil([&] { return room->seatPlayers[2] == nullptr; }));
    RunUntil([] { return false; }, 12, 100);
    const plat::D3DXVECTOR3 ownBack = own->stageOffset;
    ASSERT_NE(ownBack.x, ownSpot.x);
    const CReplayRecord* record = match->GetReplay();
    ASSERT_NO_FATAL_FAILURE(PlayToTheResult(match));
    peer.Send(DemoSongResult(true));
    peer.Send(DemoNoPrizes());
    ASSERT_TRUE(RunUntil([&] { return record->State() == CReplayRecord::PLAYING; }));
    CDancer* ownRecorded = match->GetSeatDancer(0);
    CDancer* rivalRecorded = match->GetSeatDancer(2);
    ASSERT_NE(rivalRecorded, nullptr);
    ASSERT_TRUE(RunUntil([&] { return rivalRecorded->avatar->m_pParent != nullptr; }, 20, 100));
    // The recorded moves: each dancer glides where it went in the live play, a later move of the
    // same dancer taking over; the rival leaves the stage and its tag goes.
    bool rivalThere = false, ownLeft = false;
    ASSERT_TRUE(RunUntil([&] {
        if (Match() != match) return false;
        rivalThere = rivalThere || (rivalRecorded->stageOffset.x == rivalSpot.x && rivalRecorded->stageOffset.z == rivalSpot.z);
        ownLeft = ownLeft || ownRecorded->stageOffset.z > ownBack.z + 1.0f;  // on its way to the rival's place
        return rivalThere && rivalRecorded->avatar->m_pParent == nullptr && ownRecorded->stageOffset.x == ownBack.x &&
               ownRecorded->stageOffset.z == ownBack.z && ownLeft;
    }, 300, 100));
    EXPECT_FALSE(match->GetNameTag(2)->IsShown());
    CStateMgr::s_lastPlayTimeStep = 0;
}

// The hand trails over the stage: none before a dancer's routine has begun; the dancing players'
// while the rounds run; the record's players' own dancers once the record plays back behind the
// result.
TEST_F(MatchDancersTest, TheHandTrailsAreTheDancersOnTheStage) {
    CPlayerInfo& other = others[0];
    other.Clear();
    std::snprintf(other.name, sizeof other.name, "%s", "他");
    room->seatPlayers[2] = &other;
    room->seatStates[2] = 1;
    LoadMatch();
    CStateGameplayMatch* match = Match();
    const std::array<CDancer*, 4> dancers{match->GetDancer(0), match->GetDancer(1), match->GetSeatDancer(0), match->GetSeatDancer(2)};
    for (CDancer* d : dancers) ASSERT_NE(d, nullptr);
    const uint32_t picture = ui.Env().MakePicture(16, 4);
    // Every dancer with a ribbon of four points, enough samples to be drawn; which were drawn.
    auto drawn = [&](std::initializer_list<CDancer*> list) {
        for (CDancer* d : list) {
            d->leftTrail.Init(4, picture, 0xFFFFFFFFu);
            d->leftTrail.Reset();
            for (int k = 0; k < 8; ++k) {
                const float a[3] = {static_cast<float>(k), 0, 0}, b[3] = {static_cast<float>(k), 1, 0};
                d->leftTrail.Shift();
                d->leftTrail.SetHead(nullptr, a, b);
            }
        }
        match->Render();
        std::vector<bool> out;
        for (CDancer* d : list) out.push_back(d->leftTrail.IsDrawn());
        return out;
    };
    using Drawn = std::vector<bool>;
    EXPECT_EQ(drawn({dancers[0], dancers[1], dancers[2], dancers[3]}), (Drawn{false, false, false, false}));
    peer.Send(CMsg(CStateGameplayMatch::MSG_GAME_OVER_NTF) << uint32_t{MatchTestGameNow() + 300});
    ASSERT_TRUE(RunUntil([&] { return match->GetPhase() == 5; }, 900));
    EXPECT_EQ(drawn({dancers[0], dancers[1], dancers[2], dancers[3]}), (Drawn{true, true, false, false}));

    ASSERT_NO_FATAL_FAILURE(PlayToTheResult(match));
    peer.Send(DemoSongResult(true));
    peer.Send(DemoNoPrizes());
    ASSERT_TRUE(RunUntil([&] { return match->GetReplay()->State() == CReplayRecord::PLAYING; }));
    ui.Frame();
    ASSERT_EQ(match->GetDancer(0), nullptr);  // the live dancers made way for the recorded ones
    EXPECT_EQ(drawn({dancers[2], dancers[3]}), (Drawn{true, true}));
    CStateMgr::s_lastPlayTimeStep = 0;
}

// Two teams of two: each team's best dancer still in glides to its team's spot, the former
// leader to the new one's place, both recorded for the playback. At the end the leading team
// wins at the normal pace and everyone idles in the own style.
TEST_F(MatchDancersTest, EachTeamsBestDancerTakesItsTeamsSpot) {
    const uint8_t teams[3] = {1, 2, 2};
    own.team = 1;
    for (int i = 0; i < 3; ++i) {
        others[i].Clear();
        std::snprintf(others[i].name, sizeof others[i].name, "队员%d", i);
        others[i].team = teams[i];
        room->seatPlayers[i + 1] = &others[i];
        room->seatStates[i + 1] = 1;
    }
    room->teamLayout = 1;
    LoadMatch();
    CStateGameplayMatch* match = Match();
    peer.Send(CMsg(CStateGameplayMatch::MSG_GAME_OVER_NTF) << uint32_t{MatchTestGameNow() + 300});
    ASSERT_TRUE(RunUntil([&] { return match->GetPhase() == 5; }, 900));
    // Equal scores: the first seat of each team leads.
    ui.Frame(UiSession::kFrameMs);
    EXPECT_EQ(match->GetTeamLeaderSeat(0), 0);
    EXPECT_EQ(match->GetTeamLeaderSeat(1), 2);
    EXPECT_EQ(match->GetTeamLeaderSeat(2), 255);
    RunUntil([] { return false; }, 12, 100);
    CDancer* mate = match->GetDancer(match->SeatToPlayer(1));
    CDancer* rival = match->GetDancer(match->SeatToPlayer(3));
    const plat::D3DXVECTOR3 mateBefore = match->GetOwnDancer()->stageOffset;
    mate->score = 300;
    rival->score = 200;
    ui.Frame(UiSession::kFrameMs);
    EXPECT_EQ(match->GetTeamLeaderSeat(0), 1);
    EXPECT_EQ(match->GetTeamLeaderSeat(1), 3);
    // The own player stands on row 1 below the mate, and the own team ranks first of two.
    auto label = [](const char* name) { return dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))->GetText(); };
    EXPECT_EQ(match->GetDisplayRows()[match->SeatToPlayer(0)], 1);
    EXPECT_EQ(label("MyCurRank"), "1");
    EXPECT_EQ(label("PlayerCount"), "2");
    rival->score = 400;
    ui.Frame(UiSession::kFrameMs);
    EXPECT_EQ(match->GetDisplayRows()[match->SeatToPlayer(0)], 3);
    EXPECT_EQ(label("MyCurRank"), "2");
    rival->score = 200;
    RunUntil([] { return false; }, 12, 100);
    EXPECT_EQ(mate->stageOffset.x, -25.0f);
    EXPECT_EQ(rival->stageOffset.x, 25.0f);
    EXPECT_NE(match->GetOwnDancer()->stageOffset.x, mateBefore.x);
    // Out of the match, the mate leaves the lead to the own player again.
    match->GetOwnDancer()->score = 100;
    mate->life = CStateGameplayMatch::LIFE_OUT;
    ASSERT_TRUE(RunUntil([&] { return match->GetTeamLeaderSeat(0) == 0; }, 30));
    int kindTwo = 0;
    for (const ReplayEvent& event : match->GetReplay()->Events()) kindTwo += event.kind == 2 ? 1 : 0;
    EXPECT_GE(kindTwo, 4);

    // The finish: the team of the best leader (seat 3) wins, every dancer at the normal pace;
    // then the angel-winged mate idles in its own group, the others in the plain one.
    others[0].angelFlag = 1;
    ASSERT_NO_FATAL_FAILURE(PlayToTheResult(match, [&] {
        motions = std::make_unique<FakeDancerMotions>();
        for (uint8_t seat = 0; seat < 4; ++seat) {
            CDancer* dancer = match->GetDancer(match->SeatToPlayer(seat));
            motions->names[dancer->avatar] = "seat " + std::to_string(seat);
            dancer->avatar->GetAnimPlayer()->m_fSpeed = 0.05f;  // the song's pace
        }
    }));
    std::map<std::string, std::vector<std::string>> finish;
    for (const PlayedMotion& played : motions->plays)
        if (played.loop == 0) finish[played.who].push_back(played.motion.substr(0, 8));  // past the song's idles
    const std::map<std::string, std::vector<std::string>> expected{{"seat 0", {"group 4 ", "group 21"}},
                                                                   {"seat 1", {"group 4 ", "group 45"}},
                                                                   {"seat 2", {"group 5 ", "group 21"}},
                                                                   {"seat 3", {"group 5 ", "group 21"}}};
    EXPECT_EQ(finish, expected) << PlayedList(motions->plays);
    for (uint8_t seat = 0; seat < 4; ++seat)
        EXPECT_FLOAT_EQ(match->GetDancer(match->SeatToPlayer(seat))->avatar->GetAnimPlayer()->m_fSpeed, 0.03f) << int(seat);
}

// An item contest keeps each round's item table in the room for the round engine's grants, and
// gives them up when it leaves.
TEST_F(MatchPlayTest, TheItemContestKeepsEachRoundsItemTableUntilItLeaves) {
    room->gameMode = 5;
    ASSERT_TRUE(ui.StartState());
    for (uint8_t r = 0; r < 5; ++r) {
        peer.Expect(CStateGameplayMatch::MSG_MUSIC_DATA_REQ).U8(r);
        CMsg data = MatchTestMusicData(0);
        data << uint8_t{2} << uint8_t(r + 1);  // two rank rows, r + 1 columns
        for (int i = 0; i < 2 * (r + 1); ++i) data << uint8_t(64 * (i % 3) + r + 1);
        peer.Send(data);
    }
    peer.Expect(CStateGameplayMatch::MSG_MATCH_LOADED_REQ);
    ui.States().RequestState(CStateGameplayMatch::STATE_ID);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    const RoomStartData::RoundItemTables& items = room->startData.roundItems;
    EXPECT_EQ(items.rows, 2);
    EXPECT_EQ(items.latestColumns, 5);
    for (size_t r = 0; r < 5; ++r) {
        EXPECT_EQ(items.columns[r], r + 1);
        EXPECT_EQ(items.cells[r].size(), 2 * (r + 1));
    }
    // Round 3's table: row 1, column 0 is its fourth entry (slot 1, item 4).
    CNewNote* note = Match()->GetRoundNoteMgr()->Note();
    EXPECT_EQ(note->GrantItemByGroup(3, 1, 0), 64 + 4);
    ui.States().RequestState(2);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 2; }));
    EXPECT_EQ(room->startData.roundItems.cells[3].size(), 0u);
    EXPECT_EQ(room->startData.roundItems.rows, 0);
}

TEST_F(MatchPlayTest, ARefusedRoundOrAnUnknownSongGoesBackToTheRoomWithANotice) {
    ASSERT_TRUE(ui.StartState());
    peer.Expect(CStateGameplayMatch::MSG_MUSIC_DATA_REQ).U8(0);
    peer.Send(CMsg(CStateGameplayMatch::MSG_MUSIC_DATA_ACK) << uint32_t{3});
    ui.States().RequestState(CStateGameplayMatch::STATE_ID);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == CStateGameplayMatch::ROOM_STATE; }));
    ASSERT_TRUE(peer.WaitDone());
}

// The demo server's music data against the demo folder's song list, charts and routines: each
// round names its own song, and every chart loads against the check record sent with it.
TEST_F(MatchPlayTest, TheDemoContestsFiveRoundsEachLoadTheirOwnSong) {
    for (const auto& files : {DemoSongPlayFiles(), DemoContestSongFiles()})
        for (const auto& [name, bytes] : files) SongTestWrite(SongTestSlashes(name), bytes);
    for (const auto& files : {DemoDancerPackFiles(), DemoContestRoutineFiles()})
        for (const auto& [name, bytes] : files)
            if (name.rfind("Dance\\", 0) == 0) SongTestWrite("Datas/" + SongTestSlashes(name), bytes);
    ServerConfigBody body = MakeServerConfigBody();
    body.idLists[0] = {1};
    for (int r = 0; r < DEMO_CONTEST_ROUNDS; ++r) body.songRecords[SONG_MODE_DANCE].push_back(MakeRecord(DemoContestSongNumber(r)));
    SongTestWrite("serverconfig.dat", SongTestBytes(BuildServerConfigImage(body, ServerConfigKey())));
    config->Clear();
    config->Load();

    ASSERT_TRUE(ui.StartState());
    for (uint8_t r = 0; r < DEMO_CONTEST_ROUNDS; ++r) {
        peer.Expect(CStateGameplayMatch::MSG_MUSIC_DATA_REQ).U8(r);
        peer.Send(CDemoMatchPlay::MusicData(r));
    }
    peer.Expect(CStateGameplayMatch::MSG_MATCH_LOADED_REQ);
    ui.States().RequestState(CStateGameplayMatch::STATE_ID);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    CStateGameplayMatch* match = Match();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->GetRoundsReceived(), DEMO_CONTEST_ROUNDS);
    std::set<uint32_t> numbers;
    std::set<float> tempi;
    for (int r = 0; r < DEMO_CONTEST_ROUNDS; ++r) {
        EXPECT_EQ(match->GetRoundMusicId(r), DemoContestSongNumber(r)) << r;
        numbers.insert(match->GetRoundMusicId(r));
        const CSongEntry* song = CServerConfig::FindSongByNumber(match->GetRoundMusicId(r), config->GetLists(SONG_MODE_DANCE).playable);
        ASSERT_NE(song, nullptr) << r;
        tempi.insert(song->GetTempo());
    }
    EXPECT_EQ(numbers.size(), size_t{DEMO_CONTEST_ROUNDS});
    EXPECT_EQ(tempi.size(), size_t{DEMO_CONTEST_ROUNDS});
    // The first round dances the demo song's routine: 30 s over 14 measures of four units.
    const int32_t firstUnit = 30000 / (14 * 4);
    EXPECT_EQ(match->GetMsPerUnit(), firstUnit);

    // Played through, every round dances by its own song's unit; so does the match's playback
    // behind the result, from its first round on.
    peer.Send(CDemoMatchPlay::RoundNotice());
    peer.Expect(CStateGameplayMatch::MSG_READY_TO_PLAY_REQ);
    ASSERT_TRUE(RunUntil([&] { return match->GetPhase() == 2 && peer.Done(); }));
    peer.Send(CMsg(CStateGameplayMatch::MSG_GAME_OVER_NTF) << uint32_t{MatchTestGameNow() + 300});
    for (int round = 0; round < DEMO_CONTEST_ROUNDS; ++round) {
        ASSERT_TRUE(RunUntil([&] { return match->GetPhase() == 5 && match->GetCurrentRound() == round; }, 900)) << round;
        if (round + 1 == DEMO_CONTEST_ROUNDS) break;
        peer.Expect(CStateGameplayMatch::MSG_PLAY_LOADED_REQ);
        match->GetRoundNoteMgr()->Note()->m_state = 5;
        ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
        peer.Send(CMsg(CStateGameplayMatch::MSG_PLAY_START_NTF) << uint32_t{MatchTestGameNow() + 200});
    }
    ASSERT_NE(match->GetMsPerUnit(), firstUnit);  // the last round's song has another unit
    peer.Expect(CStatisticDlg::MSG_SONG_END_REQ).AndMore();
    match->GetRoundNoteMgr()->Note()->m_state = 5;
    ASSERT_TRUE(RunUntil([&] { return match->GetResultDialog() != nullptr && peer.Done(); }));
    CStateMgr::s_lastPlayTimeStep = 0;
    peer.Send(DemoSongResult(true));
    peer.Send(DemoNoPrizes());
    ASSERT_TRUE(RunUntil([&] { return match->GetReplay()->State() == CReplayRecord::PLAYING; }));
    ui.Frame(UiSession::kFrameMs);
    EXPECT_EQ(match->GetMsPerUnit(), firstUnit);
    CStateMgr::s_lastPlayTimeStep = 0;
}

}  // namespace

// A contest match played against a scripted server, its replay kept from the result screen and
// played back in state 18 as the house TV starts it: every seat takes, round by round, the
// routine segments and seconds the live play gave it from the server's segment results, the
// combos shown are the live play's, and each score record keeps the score and life the server sent.
namespace {

using namespace match_fixture;

constexpr uint8_t kMatchReplayRival = 2;
constexpr int kMatchReplayReports = 3;  // segment results per seat and round

// What the server sends for a seat's segment k of a round: a different time, score and life for
// every seat, round and segment, so that a record taken from the wrong one shows.
struct MatchReplaySent {
    float seconds;
    int32_t score;
    int32_t life;
};

MatchReplaySent MatchReplayValues(uint8_t seat, int round, int k) {
    return {1.25f + 0.25f * static_cast<float>(k) + 0.125f * static_cast<float>(seat),
            100 * (round + 1) + 10 * k + seat, 900 - 40 * k - 7 * round - seat};
}

CMsg MatchReplayResult(uint8_t seat, int round, int k) {
    const MatchReplaySent v = MatchReplayValues(seat, round, k);
    CMsg msg(CStateGameplayMatch::MSG_SEGMENT_SCORE_ACK);
    msg << seat << static_cast<uint32_t>(k) << std::bit_cast<uint32_t>(v.seconds) << v.score << v.life;
    for (uint16_t n : {uint16_t{3}, uint16_t{1}, uint16_t{0}, uint16_t{0}}) msg << n;
    return msg;
}

class MatchReplayTest : public MatchPlayTest {
protected:
    MatchReplayTest() : MatchPlayTest(UiFiles()) {
        WriteAvatarFiles();
        SongTestWriteRoutine(8);  // long enough for three reported segments before the closing two
        rival.Clear();
        std::snprintf(rival.name, sizeof rival.name, "%s", "他");
        room->seatPlayers[kMatchReplayRival] = &rival;
        room->seatStates[kMatchReplayRival] = 1;
    }
    ~MatchReplayTest() override {
        if (replay) replay->Leave();
        replay.reset();
        ui.States().Release();
        room->seatPlayers[kMatchReplayRival] = nullptr;
    }
    // The match's screens and the replay's.
    static std::vector<std::pair<std::string, std::string>> UiFiles() {
        std::vector<std::pair<std::string, std::string>> files = MatchTestUiFiles();
        for (auto& file : ReplayLayouts()) files.push_back(std::move(file));
        for (auto& file : PlainPictureSetFiles("replay\\")) files.push_back(std::move(file));
        return files;
    }
    // The routine segment a dancer dances now, as an index of the round's routine (-1: none).
    static int SegmentOf(const CDanceRoutine* routine, const CDancer* dancer) {
        for (uint32_t s = 0; routine && dancer && s < routine->GetSegmentCount(); ++s)
            if (routine->GetSegment(s) == dancer->segment) return static_cast<int>(s);
        return -1;
    }

    CPlayerInfo rival;
    CResourceMgr resources;
    CSceneMgr sceneMgr;
    CCameraMgr cameras;
    std::unique_ptr<CStateReplay> replay;
};

TEST_F(MatchReplayTest, ASavedContestReplaysEverySeatsStepsCombosScoresAndLivesAsPlayed) {
    LoadMatch();
    CStateGameplayMatch* match = Match();
    const uint8_t rivalPlayer = match->SeatToPlayer(kMatchReplayRival);
    ASSERT_NE(match->GetDancer(rivalPlayer), nullptr);
    peer.Send(CMsg(CStateGameplayMatch::MSG_GAME_OVER_NTF) << uint32_t{MatchTestGameNow() + 300});
    // The routine segments the rival's dancer took in the live play, in order, per round.
    std::map<int, std::vector<int>> liveRival;
    const DanceSegment* lastSegment = nullptr;
    auto watchRival = [&](int round) {
        const CDancer* dancer = match->GetDancer(rivalPlayer);
        if (!dancer || dancer->segment == lastSegment) return;
        lastSegment = dancer->segment;
        liveRival[round].push_back(SegmentOf(match->GetRoundRoutine(), dancer));
    };
    auto untilIndex = [&](uint32_t index, int round) {
        return RunUntil([&] {
            watchRival(round);
            return match->GetSegmentIndex() >= index;
        }, 900, 40);
    };
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(RunUntil([&] { return match->GetPhase() == 5 && match->GetCurrentRound() == round; }, 900)) << round;
        lastSegment = nullptr;
        const CDanceRoutine* routine = match->GetRoundRoutine();
        ASSERT_NE(routine, nullptr);
        ASSERT_GE(routine->GetSegmentCount(), 8u);
        // The rival's results reach the play on each of its three paths: segment 0 while the own
        // dancer is in routine segment 2 (taken and sought into), segment 1 one ahead (queued for
        // segment 3), segment 2 late, once the own dancer is in segment 5 (taken at once).
        ASSERT_TRUE(untilIndex(2, round)) << round;
        peer.Send(MatchReplayResult(kMatchReplayRival, round, 0));
        peer.Send(MatchReplayResult(kMatchReplayRival, round, 1));
        for (int k = 0; k < kMatchReplayReports; ++k) peer.Send(MatchReplayResult(0, round, k));
        // Which path a result takes depends on the segment the own dancer is in when it arrives:
        // no frame runs before it is on the link (a late peer thread let segment 5 pass unseen).
        ASSERT_TRUE(peer.WaitDone()) << round;
        if (round == 0) {
            // A hundredth good note in a row shows the own combo, the server echoes it to every
            // client with the rival's.
            for (int n = 0; n < 100; ++n) match->OnJudgement(4);
            peer.Send(CMsg(CStateGameplayMatch::MSG_COMBO_EFFECT_NTF) << uint8_t{0} << uint16_t{0});
            peer.Send(CMsg(CStateGameplayMatch::MSG_COMBO_EFFECT_NTF) << kMatchReplayRival << uint16_t{2});
        }
        ASSERT_TRUE(untilIndex(5, round)) << round;
        peer.Send(MatchReplayResult(kMatchReplayRival, round, 2));
        ASSERT_TRUE(peer.WaitDone()) << round;
        ASSERT_TRUE(untilIndex(6, round)) << round;
        // The live rival danced the intro, then exactly the segments the server's results name.
        EXPECT_EQ(liveRival[round], (std::vector<int>{0, 1, 2, 3, 4})) << round;
        if (round < 4) {
            peer.Expect(CStateGameplayMatch::MSG_PLAY_LOADED_REQ);
            match->GetRoundNoteMgr()->Note()->m_state = 5;
            ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
            ui.Frames(5);
            peer.Send(CMsg(CStateGameplayMatch::MSG_PLAY_START_NTF) << uint32_t{MatchTestGameNow() + 200});
        }
    }
    std::vector<std::pair<int, int32_t>> liveCombos;
    for (const ReplayEvent& e : match->GetReplay()->Events())
        if (e.kind == 6) liveCombos.emplace_back(e.seat, e.value);
    ASSERT_EQ(liveCombos.size(), 2u);

    // The result: "saverecord", then the result closes by itself and the record is written.
    peer.Expect(CStatisticDlg::MSG_SONG_END_REQ).AndMore();
    match->GetRoundNoteMgr()->Note()->m_state = 5;
    ASSERT_TRUE(RunUntil([&] { return match->GetResultDialog() != nullptr && peer.Done(); }));
    // Saved while the result is on its way: the hour-online notice the result brings holds the
    // screen (no button of its own) until the result closes by itself.
    ASSERT_TRUE(ui.Click("saverecord"));
    CStateMgr::s_lastPlayTimeStep = 0;
    peer.Send(DemoSongResult(true));
    peer.Send(DemoNoPrizes());
    peer.Expect(CStatisticDlg::MSG_CHANNEL_EXIT_REQ);
    peer.Send(CMsg(CStatisticDlg::MSG_CHANNEL_EXIT_ACK));
    std::string written;
    std::set<uint32_t> rivalTrailSteps;  // the recorded rival's trails move with it behind the result
    ASSERT_TRUE(RunUntil([&] {
        if (CStateGameplayMatch* m = Match(); m && m->GetReplay()) {
            written = m->GetReplay()->WrittenPath();
            const CDancer* recorded = m->GetSeatDancer(kMatchReplayRival);
            if (recorded && m->GetReplay()->State() == CReplayRecord::PLAYING) rivalTrailSteps.insert(recorded->trailStamp);
        }
        return ui.States().GetCurStateId() == 17;  // the web screen's contest panel
    }, 600, 100));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_GT(rivalTrailSteps.size(), 2u);
    CStateMgr::s_lastPlayTimeStep = 0;
    ASSERT_FALSE(written.empty());

    // State 18 plays the file.
    const std::string fileName = written.substr(written.find_last_of('\\') + 1);
    ReplayFileData file;
    ASSERT_EQ(ReadReplayFile(fileName, ReplayRules::Dance, file), ReplayReadResult::Read);
    settings->SetReplayFileName(fileName);
    replay = std::make_unique<CStateReplay>();
    replay->Prepare();
    replay->Initialize();
    ASSERT_EQ(replay->GameInfo().PlayMode(), 3);
    for (int frame = 0; frame < 4000 && replay->StepPhase() != 4; ++frame) {
        ui.Frame(40);
        replay->MainStep();
    }
    EXPECT_EQ(replay->StepPhase(), 4);  // played to the end of the record
    EXPECT_EQ(replay->CombosShown(), liveCombos);
    for (uint8_t seat : {uint8_t{0}, kMatchReplayRival}) {
        for (int round = 0; round < 5; ++round) {
            // The file keeps the server's score and life for each reported segment.
            const std::vector<ScoreRecord>& list = file.scoreLists[static_cast<size_t>(round * REPLAY_SEATS + seat)];
            ASSERT_EQ(list.size(), static_cast<size_t>(kMatchReplayReports + 1)) << int(seat) << "/" << round;
            EXPECT_EQ(list[0].routineSegment, 1);
            EXPECT_EQ(list[0].score, 0);
            std::vector<std::tuple<int, int32_t, float>> expected{{round, 1, list[0].length}};
            for (int k = 0; k < kMatchReplayReports; ++k) {
                const MatchReplaySent v = MatchReplayValues(seat, round, k);
                const ScoreRecord& r = list[static_cast<size_t>(k + 1)];
                EXPECT_EQ(std::make_tuple(r.routineSegment, r.score, r.life, r.segment),
                          std::make_tuple(k + 2, v.score, v.life, round)) << int(seat) << "/" << round << "/" << k;
                expected.emplace_back(round, k + 2, v.seconds);
            }
            // The replay's dancer takes the same segments with the server's seconds.
            std::vector<std::tuple<int, int32_t, float>> taken;
            for (const CStateReplay::TakenStep& s : replay->TakenSteps())
                if (s.seat == seat && s.segment == round) taken.emplace_back(s.segment, s.routineSegment, s.seconds);
            EXPECT_EQ(taken, expected) << int(seat) << "/" << round;
        }
    }
}

}  // namespace
