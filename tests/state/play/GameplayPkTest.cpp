// The team duels of the dance play (PK and the family badge battle): the rules as tables, then
// whole matches against a scripted server on the session's clock: loading with 4027 (or 4016 for
// a room that cannot duel), the contestants of each bout, a knock-out sending 4014 and 4019, the
// bout advance of 4022, the match end into the closing ceremony with its three step sequences,
// the punishment drawn from the game generator into 4025, the wheel and the result.
#include <gtest/gtest.h>

#include <bit>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AvatarFixture.h"
#include "AvatarStageFixture.h"
#include "DemoDress.h"
#include "DemoNoteLane.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNotesShow.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/UIEffect.h"
#include "2DControl/EftCircumgyrate.h"
#include "ControlLookup.h"
#include "DanceRoutine.h"
#include "DancerFixture.h"
#include "DemoJudgeScript.h"
#include "DemoResult.h"
#include "DemoSong.h"
#include "DlgBase.h"
#include "GameplayLayouts.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "GlobalRandom.h"
#include "HallLayouts.h"
#include "PicSetWriter.h"
#include "ResultLayouts.h"
#include "ResultMsgWriter.h"
#include "ScriptedPeer.h"
#include "SongDataFixture.h"
#include "SongTestWorld.h"
#include "SongDataWriter.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "data/RoomPkValues.h"
#include "dialog/play/TurnPlateDlg.h"
#include "dialog/result/StatisticDlg.h"
#include "modes/ScriptMgr.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "replay/ReplayRecord.h"
#include "scene/Avatar.h"
#include "scene/Dancer.h"
#include "scene/Scene.h"
#include "system/AnimPlayer.h"
#include "system/BillboardSet.h"
#include "sound/SoundTables.h"
#include "state/play/GameplayPanels.h"
#include "state/play/GameplayPk.h"
#include "state/play/StateGameplay.h"
#include "store/AngelBadgeMgr.h"
#include "system/InputActionMap.h"
#include "system/InstanceMgr.h"
#include "system/Camera.h"
#include "system/HierarchyResource.h"
#include "system/CameraMgr.h"
#include "system/RenderSysD3D.h"
#include "system/SceneMgr.h"
#include "system/ServerConfig.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

// --- the rules ------------------------------------------------------------------------------

TEST(GameplayPkRules, BoutsPairTheSidesDancerByDancer) {
    EXPECT_EQ(PkBoutCount(4), 2);
    EXPECT_EQ(PkBoutCount(6), 3);
    for (int n : {0, 1, 2, 3, 5, 7}) EXPECT_EQ(PkBoutCount(n), 0) << n;
    EXPECT_EQ(PkContestants(0, 4), (std::array<int, 2>{0, 2}));
    EXPECT_EQ(PkContestants(1, 4), (std::array<int, 2>{1, 3}));
    EXPECT_EQ(PkContestants(0, 6), (std::array<int, 2>{0, 3}));
    EXPECT_EQ(PkContestants(2, 6), (std::array<int, 2>{2, 5}));
    // Four players stand on rows 6 to 9 of the stage table.
    EXPECT_EQ(PkTableIndex(3, 4), 9);
    EXPECT_EQ(PkPlaceAt(PkTableIndex(2, 4)).pos.x, 30.0f);
    EXPECT_EQ(PkPlaceAt(PkTableIndex(2, 6)).pos.x, -90.0f);
    EXPECT_EQ(PkPlaceAt(3).startYaw, 90.0f);
    EXPECT_EQ(PkPlaceAt(3).ceremonyYaw, 0.0f);
    EXPECT_EQ(PkPlaceAt(42).pos.x, PkPlaceAt(0).pos.x);
}

TEST(GameplayPkRules, BoutResultsCountOnlyDancersStillStanding) {
    struct Case {
        const char* what;
        PkBoutSide a, b;
        bool family;
        std::array<int, 2> groups;
    };
    const Case cases[] = {
        {"A scores higher", {true, 900, 500}, {true, 100, 500}, false, {8, 9}},
        {"B scores higher in the family battle", {true, 100, 500}, {true, 900, 500}, true, {9, 57}},
        {"a tie: both lose", {true, 300, 500}, {true, 300, 500}, false, {9, 9}},
        {"a knocked-out A scores nothing", {true, 900, -150}, {true, 100, 500}, false, {9, 8}},
        {"both knocked out tie at nothing", {true, 900, -150}, {true, 100, -151}, false, {9, 9}},
        {"an empty side plays nothing", {}, {true, 0, 500}, false, {-1, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PkBoutGroups(c.a, c.b, c.family), c.groups);
    }
}

TEST(GameplayPkRules, TheMatchEndsWhenBothSidesAreDoneOrTheBoutsRunOut) {
    PkMatchCount m{1, 2, 1, 2, 0};
    EXPECT_FALSE(PkCheckFinished(m));
    m.sideADone = 3;  // more than the bouts: clamped
    EXPECT_TRUE(PkCheckFinished(m));
    EXPECT_EQ(m.sideADone, 2);
    EXPECT_EQ(m.currentBout, 1);
    PkMatchCount past{0, 0, 3, 3, 0};
    EXPECT_TRUE(PkCheckFinished(past));
    EXPECT_EQ(past.currentBout, 2);
    PkMatchCount odd{5, 5, 0, 4, 0};  // no duel has four bouts
    EXPECT_FALSE(PkCheckFinished(odd));
}

TEST(GameplayPkRules, TotalsChooseTheBestWinnerWhoTakesTheMiddlePlace) {
    const std::array<bool, 6> all{true, true, true, true, true, true};
    // Six players: side A 10+50+20, side B 30+30+5.
    PkTotals t = PkTeamTotals({10, 50, 20, 30, 30, 5}, all, 6);
    EXPECT_EQ(t.sideA, 80u);
    EXPECT_EQ(t.sideB, 65u);
    EXPECT_EQ(t.bestWinner, 1);
    EXPECT_EQ(PkCeremonyPlace(1, t.bestWinner, 6), 0);
    EXPECT_EQ(PkCeremonyPlace(0, t.bestWinner, 6), 1);
    EXPECT_EQ(PkCeremonyPlace(2, t.bestWinner, 6), 2);
    // Four players, side B wins; the first of two equal best scores is the best.
    t = PkTeamTotals({1, 2, 40, 40, 0, 0}, all, 4);
    EXPECT_EQ(t.bestWinner, 2);
    EXPECT_EQ(PkCeremonyPlace(2, t.bestWinner, 4), 2);
    t = PkTeamTotals({1, 2, 5, 40, 0, 0}, all, 4);
    EXPECT_EQ(t.bestWinner, 3);
    EXPECT_EQ(PkCeremonyPlace(3, t.bestWinner, 4), 2);
    EXPECT_EQ(PkCeremonyPlace(2, t.bestWinner, 4), 3);
    // Equal totals: no best winner, everyone keeps its place.
    t = PkTeamTotals({10, 20, 15, 15, 0, 0}, all, 4);
    EXPECT_EQ(t.bestWinner, kPkNone);
    for (int d = 0; d < 4; ++d) EXPECT_EQ(PkCeremonyPlace(d, t.bestWinner, 4), d);
    // A missing dancer adds nothing.
    t = PkTeamTotals({10, 20, 99, 15, 0, 0}, {true, true, false, true, false, false}, 4);
    EXPECT_EQ(t.sideB, 15u);
    EXPECT_EQ(t.bestWinner, 1);
}

TEST(GameplayPkRules, PunishmentsCheersWalksAndReports) {
    // ((r >> 17) mod 6) - 1: a remainder of 0 is no punishment.
    EXPECT_EQ(PkPunishmentOf(0u), kPkNone);
    EXPECT_EQ(PkPunishmentOf(3u << 17), 2);
    EXPECT_EQ(PkPunishmentOf(11u << 17), 4);
    ResetGlobalRandom();
    const uint32_t r = GlobalRandom();
    ResetGlobalRandom();
    EXPECT_EQ(PkPunishmentOf(GlobalRandom()), static_cast<uint8_t>(static_cast<int>((r >> 17) % 6) - 1));
    EXPECT_EQ(PkActionOrNone(4), 4);
    EXPECT_EQ(PkActionOrNone(5), kPkNone);
    EXPECT_EQ(PkPunishGroup(3), 27);
    EXPECT_EQ(PkPunishIdleGroup(1), 17);
    EXPECT_EQ(PkPunishGroup(kPkNone), -1);
    EXPECT_STREQ(PkCheerText(0, 4), "要加油哦！");
    EXPECT_STREQ(PkCheerText(1, 9), "Yo！ Yo！");
    EXPECT_EQ(PkCheerText(2, 0), nullptr);
    EXPECT_EQ(PkCheerText(0, 10), nullptr);
    // The ceremony's three voices and the first bout's call, as numbered sound effects.
    const char* const voices[] = {"SE\\VOICE_0013.wav", "SE\\VOICE_0014.wav", "SE\\VOICE_0015.wav", "SE\\VOICE_0016.wav"};
    for (int v = 0; v < 4; ++v) EXPECT_STREQ(EffectPath(PkVoiceEffect(v)), voices[v]) << v;
    EXPECT_EQ(PkVoiceEffect(4), -1);
    EXPECT_EQ(PkVoiceEffect(-1), -1);

    struct WalkCase {
        const char* what;
        PkWalkInput in;
        bool allowed;
    };
    const PkWalkInput base{1, 1, true, false, 0, 5, 0, 0};
    auto with = [&](auto change) {
        PkWalkInput in = base;
        change(in);
        return in;
    };
    const WalkCase walks[] = {
        {"a watcher of a dancing bout", base, true},
        {"the family battle", with([](PkWalkInput& i) { i.playMode = 7; }), true},
        {"a normal play", with([](PkWalkInput& i) { i.playMode = 0; }), false},
        {"a contestant", with([](PkWalkInput& i) { i.contestant = true; }), false},
        {"already walking", with([](PkWalkInput& i) { i.walkState = 2; }), false},
        {"before the first bout dances", with([](PkWalkInput& i) { i.phase = 3; }), false},
        {"between later bouts", with([](PkWalkInput& i) { i.phase = 3, i.currentBout = 1; }), true},
        {"while the ceremony walks", with([](PkWalkInput& i) { i.closingPhase = 5; }), false},
        {"while the losers are punished", with([](PkWalkInput& i) { i.closingPhase = 11; }), true},
        {"no such dancer", with([](PkWalkInput& i) { i.dancer = 6; }), false},
    };
    for (const WalkCase& c : walks) EXPECT_EQ(PkCanWalk(c.in), c.allowed) << c.what;

    // The report earns the segment two ahead, scaled by the hit ratio; the last two earn nothing.
    EXPECT_EQ(PkSegmentReportOf(0, 10, 1.0f, 4.0f).value, 4.0f);
    EXPECT_FLOAT_EQ(PkSegmentReportOf(3, 10, 0.95f, 4.0f).value, 3.6f);
    EXPECT_EQ(PkSegmentReportOf(3, 10, 0.5f, 4.0f).value, 0.0f);
    EXPECT_EQ(PkSegmentReportOf(3, 10, 0.5f, 4.0f).first, 3u);
    EXPECT_EQ(PkSegmentReportOf(8, 10, 1.0f, 4.0f).first, 10u);
    EXPECT_EQ(PkSegmentReportOf(8, 10, 1.0f, 4.0f).value, 0.0f);
}

TEST(GameplayPkRules, TheWheelRestsSixtyDegreesASectorKeepingTheSign) {
    EXPECT_NEAR(CTurnPlateDlg::RestAngle(3), 3.14159f, 1e-4f);
    EXPECT_NEAR(CTurnPlateDlg::RestAngle(-1), -1.0471976f, 1e-6f);
    EXPECT_FLOAT_EQ(CTurnPlateDlg::RestAngle(7), CTurnPlateDlg::RestAngle(1));
    EXPECT_EQ(CTurnPlateDlg::RestAngle(0), 0.0f);
}

// --- whole matches ------------------------------------------------------------------------------

// The demo song under number 11 for every bout, and a room of `players` seated players.
// Releases the play's state (its dancers) before the avatar stage that holds their bodies goes.
struct PkReleaseFirst {
    UiSession& ui;
    ~PkReleaseFirst() { ui.States().Release(); }
};

class GameplayPkTest : public ::testing::Test {
protected:
    GameplayPkTest() : GameplayPkTest(SongTestUiFiles()) {}
    explicit GameplayPkTest(const std::vector<std::pair<std::string, std::string>>& files) : ui(files) {
        world = std::make_unique<SongTestWorld>(ui);
        room = world->room.get();
        EXPECT_TRUE(ui.Connect(peer));
        // The segment reports and the bout-ready reports come at the dance's pace; the tests
        // that look at them let them through.
        peer.Ignore(CStateGameplay::MSG_SEGMENT_SCORE_REQ);
        peer.Ignore(GAMEPLAY_MSG_PK_BOUT_READY_REQ);
        peer.Ignore(CStateGameplay::MSG_PLAY_READY_REQ);
        peer.Ignore(CStatisticDlg::MSG_ACTIVITY_REQ);
        peer.Ignore(CStatisticDlg::MSG_STATISTICS_REQ);
    }
    ~GameplayPkTest() override {
        ui.States().Release();
        RoomPk() = RoomPkValues{};
        room->startData.randomSongs = {};
        for (CPlayerInfo*& seat : room->seatPlayers) seat = nullptr;
    }

    // The play's end empties the room's play seats and its own seat: each play seats them again.
    void Seat(int count, uint8_t mode) {
        room->gameMode = mode;
        room->ownSeat = 0;
        for (int i = 0; i < count; ++i) {
            CPlayerInfo& p = seated[static_cast<size_t>(i)];
            p.Clear();
            std::snprintf(p.name, sizeof p.name, "player%c", static_cast<char>('0' + i));
            p.gender = static_cast<uint8_t>(i % 2);
            room->seatPlayers[i] = &p;
            room->seatStates[i] = 1;
        }
    }

    CStateGameplay* Play() { return dynamic_cast<CStateGameplay*>(ui.States().GetState()); }
    bool RunUntil(CallRef<bool()> done, int frames = 400, uint32_t ms = UiSession::kFrameMs) {
        for (int i = 0; i < frames; ++i) {
            ui.Frame(ms);
            if (done()) return true;
            if (i % 8 == 7) CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(2);
        }
        return false;
    }
    void Enter() {
        ASSERT_TRUE(ui.StartState());
        ui.States().RequestState(CStateGameplay::STATE_ID);
    }
    void EnterReady() {
        Enter();
        ASSERT_TRUE(RunUntil([&] { return Play() && Play()->GetPhase() == 2; }));
        peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
        ASSERT_TRUE(peer.WaitDone());
    }
    // The start notice and the first bout dancing.
    void StartDancing() {
        peer.Send(CMsg(CStateGameplay::MSG_SONG_START_NTF) << SongTestGameNow());
        ASSERT_TRUE(RunUntil([&] { return Play()->GetPhase() == 5; }, 600))
            << "phase " << Play()->GetPhase() << " begun " << int(Play()->Song().musicBegun) << " engine "
            << (Play()->GetNoteMgr() ? Play()->GetNoteMgr()->Note()->m_state : -1);
    }
    void NextBout(uint32_t ahead = 0) { peer.Send(CMsg(GAMEPLAY_MSG_PK_NEXT_BOUT) << SongTestGameNow() + ahead); }
    // Both bouts of a four-player match advanced past: the ceremony starts with these scores
    // (set while the own dancer watches, so that no judgement changes them).
    void EndMatch(const std::array<int32_t, 6>& scores) {
        NextBout();
        ASSERT_TRUE(RunUntil([&] { return Play()->Pk().currentBout == 1; }));
        SetScores(scores);
        NextBout();
        ASSERT_TRUE(RunUntil([&] { return Play()->Pk().matchFinished == 1; }));
    }
    void SetScores(std::array<int32_t, 6> scores) {
        for (int slot = 0; slot < 6; ++slot)
            if (CDancer* d = Play()->GetDancer(slot)) d->score = scores[static_cast<size_t>(slot)];
    }
    // Frames of 100 ms until the result opens; the ceremony's steps as taken.
    std::vector<int> RunCeremony(const std::function<void(int)>& onStep = nullptr) {
        int last = -1;
        for (int i = 0; i < 600 && !Play()->HasResultDialog(); ++i) {
            ui.Frame(100);
            const int step = Play()->Song().closingPhase;
            if (onStep && step != last) onStep(step);
            last = step;
            if (i % 8 == 7) CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(2);
        }
        return Play()->Pk().steps;
    }

    CScriptMgr scripts;
    CInputActionMap actions;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    std::unique_ptr<SongTestWorld> world;  // after the session, as the session came first
    CRoomInfo* room = nullptr;
    std::array<CPlayerInfo, 6> seated{};
};

TEST_F(GameplayPkTest, ARoomThatCannotDuelSendsTheLoadFailure) {
    struct Case {
        const char* what;
        int seated;
        bool hole;
        int32_t secondSong;  // the series start's song of bout 1 (0: a free slot)
    };
    // The room's own song is not on the list: a bout whose slot the series start left free fails.
    for (const Case& c : {Case{"three players", 3, false, kSongTestNumber}, Case{"a seat without its record", 4, true, kSongTestNumber},
                          Case{"a bout without a series song", 4, false, 0}}) {
        SCOPED_TRACE(c.what);
        Seat(c.seated, 1);
        room->songId = 99;
        room->startData.randomSongs = {kSongTestNumber, c.secondSong, 0, -1, -1};
        if (c.hole) room->seatPlayers[1] = nullptr;
        if (!ui.States().GetState()) Enter();
        else ui.States().RequestState(CStateGameplay::STATE_ID);
        peer.Expect(CStateGameplay::MSG_SONG_END_REQ).U8(1).U8(0);
        ASSERT_TRUE(RunUntil([&] { return Play() && Play()->GetPhase() == 7; }));
        ASSERT_TRUE(peer.WaitDone());
        EXPECT_EQ(Play()->Pk().loadFailed, 1);
        for (int i = 0; i < 6; ++i) room->seatStates[i] = 0;
        ui.States().RequestState(CStateGameplay::ROOM_STATE);
        ASSERT_TRUE(RunUntil([&] { return Play() == nullptr; }));
    }
}

TEST_F(GameplayPkTest, FourPlayersDuelTwoBoutsWithAKnockOutAndTheAdvance) {
    Seat(4, 1);
    for (size_t i = 0; i < 4; ++i) seated[i].team = static_cast<uint8_t>(i < 2 ? 1 : 2);
    // The bouts dance the series start's songs, not the room's.
    room->songId = 99;
    room->startData.randomSongs = {kSongTestNumber, kSongTestNumber, kSongTestNumber, -1, -1};
    EnterReady();
    CStateGameplay* play = Play();
    const GameplayPkState& pk = play->Pk();
    EXPECT_EQ(pk.boutCount, 2);
    EXPECT_EQ(pk.boutSongs, (std::vector<uint16_t>{kSongTestNumber, kSongTestNumber}));
    ASSERT_EQ(pk.boutNotes.size(), 2u);
    EXPECT_EQ(play->GetDancerCount(), 4);
    EXPECT_EQ(pk.contestantA, 0);
    EXPECT_EQ(pk.contestantB, 2);
    EXPECT_EQ(pk.ownInBout, 1);
    // Four players stand on the four-player rows of the stage table.
    EXPECT_EQ(play->GetDancer(2)->stageOffset.x, PkPlaceAt(8).pos.x);
    EXPECT_EQ(play->GetNoteMgr(), pk.boutNotes[0]);
    const CReplayRecord* replay = play->GetReplay();
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->GameInfo().PlayMode(), 1);
    EXPECT_EQ(replay->GameInfo().PlayerCount(), 4);

    StartDancing();
    EXPECT_EQ(pk.boutNotes[0]->Note()->m_state, 2);
    for (const CNoteMgr* bout : pk.boutNotes) EXPECT_EQ(bout->Note()->JudgeWindows(), NOTE_NORMAL_WINDOWS);
    EXPECT_EQ(pk.boutNotes[0]->Note()->JudgeBook().Windows(), NOTE_NORMAL_WINDOWS);
    // The duel's names and gauges show the two contestants.
    auto* left = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("CurPlayer1Name"));
    auto* right = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("CurPlayer2Name"));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->GetText(), "player0");
    EXPECT_EQ(right->GetText(), "player2");
    play->GetDancer(2)->life = 640;
    ui.Frame();
    auto* gauge = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("righthp_progress"));
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->GetPos(), 640);
    // The server's results: each fighter's team total rolls into that team's label of its side.
    const std::array<int32_t, 3> scores{300, 200, 450};
    for (uint8_t seat = 0; seat < 3; ++seat) {
        CMsg result(CStateGameplay::MSG_SEGMENT_SCORE_ACK);
        result << seat << uint32_t{0} << std::bit_cast<uint32_t>(2.0f) << scores[seat] << int32_t{640};
        for (int k = 0; k < 4; ++k) result << uint16_t{0};
        peer.Send(result);
    }
    auto* teamA = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("PKscore1_team1"));
    auto* teamB = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("PKscore2_team2"));
    ASSERT_NE(teamA, nullptr);
    ASSERT_NE(teamB, nullptr);
    ASSERT_TRUE(RunUntil([&] { return teamA->GetValue() == 500 && teamB->GetValue() == 450; }));
    EXPECT_TRUE(teamA->IsShown());
    EXPECT_TRUE(teamB->IsShown());
    EXPECT_FALSE(FindControl("PKscore1_team2")->IsShown());

    // The server reports B done: side B counts one bout.
    peer.Send(CMsg(GAMEPLAY_MSG_PK_DANCER_DONE) << uint8_t{2});
    ASSERT_TRUE(RunUntil([&] { return pk.sideBDone == 1; }));
    EXPECT_EQ(pk.boutDone[2], 1);
    // The own contestant falls to -150: its report carries the score and -150, then 4019.
    // A barrier first: the segment reports already on their way are dropped before the peer looks.
    play->SendPlayReady();
    peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    peer.Unignore(CStateGameplay::MSG_SEGMENT_SCORE_REQ);
    play->GetDancer(0)->score = 777;
    play->GetDancer(0)->life = -150;
    peer.Expect(CStateGameplay::MSG_SEGMENT_SCORE_REQ).U32(3).U32(0).Skip(8).U32(777).U32(static_cast<uint32_t>(-150)).U32(0);
    peer.Expect(GAMEPLAY_MSG_PK_KNOCK_OUT_REQ);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    peer.Ignore(CStateGameplay::MSG_SEGMENT_SCORE_REQ);
    EXPECT_EQ(pk.boutDone[0], 1);
    // Both done reports: the bout result shows (the knocked-out A scores nothing).
    peer.Send(CMsg(GAMEPLAY_MSG_PK_DANCER_DONE) << uint8_t{0});
    ASSERT_TRUE(RunUntil([&] { return pk.boutResultShown == 1; }));
    EXPECT_EQ(pk.sideADone, 1);
    // A scores nothing knocked out, B scored nothing: a tie, and both record the defeat group 9.
    int defeats = 0;
    for (const ReplayEvent& e : replay->Events())
        if (e.kind == 13 && e.b == 9 && (e.seat == 0 || e.seat == 2)) ++defeats;
    EXPECT_EQ(defeats, 2);

    // The next bout, a second ahead: dancers 1 and 3 walk to the duel places, the old ones take theirs.
    NextBout(1000);
    ASSERT_TRUE(RunUntil([&] { return pk.currentBout == 1; }));
    EXPECT_EQ(pk.contestantA, 1);
    EXPECT_EQ(pk.contestantB, 3);
    EXPECT_EQ(pk.ownInBout, 0);
    EXPECT_EQ(pk.matchFinished, 0);
    EXPECT_EQ(play->GetPhase(), 3);
    EXPECT_EQ(play->GetNoteMgr(), pk.boutNotes[1]);
    EXPECT_EQ(pk.boutNotes[0]->Note()->m_state, 5);
    EXPECT_EQ(pk.moves[0].dancer, (std::array<uint8_t, 2>{0, 1}));
    EXPECT_EQ(pk.moves[1].dancer, (std::array<uint8_t, 2>{2, 3}));
    ui.Frames(60, 20);  // the moves take a second
    EXPECT_EQ(play->GetDancer(1)->stageOffset.x, PkPlaceAt(6).pos.x);
    EXPECT_EQ(play->GetDancer(1)->stageOffset.z, PkPlaceAt(6).pos.z);
    EXPECT_EQ(play->GetDancer(0)->stageOffset.z, PkPlaceAt(7).pos.z);
    EXPECT_EQ(play->GetDancer(3)->stageOffset.x, PkPlaceAt(8).pos.x);
    EXPECT_EQ(pk.moves[0].dancer[0], kPkNone);
    EXPECT_EQ(left->GetText(), "player1");
    EXPECT_EQ(right->GetText(), "player3");
    // Watching now, the own dancer may cheer once: the cheer and its chat line by gender.
    peer.Expect(GAMEPLAY_MSG_PK_CHEER_REQ).U8(4);
    peer.Expect(3011).Text("要加油哦！");
    play->SendPkCheer(4);
    play->SendPkCheer(5);
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(pk.cheerSent[0], 1);
    // The watcher's engine only shows the second bout.
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() >= 4; }));
    EXPECT_EQ(pk.boutNotes[1]->Note()->m_state, 2);

    // The last advance ends the match: every engine is over and the ceremony begins.
    NextBout();
    ASSERT_TRUE(RunUntil([&] { return pk.matchFinished == 1; }));
    EXPECT_EQ(pk.sideADone, 2);
    EXPECT_EQ(pk.sideBDone, 2);
    EXPECT_EQ(pk.currentBout, 1);
    ASSERT_TRUE(RunUntil([&] { return pk.resultFlag == 1; }));
    EXPECT_GT(play->Song().closingPhase, 0);
}

// Each bout's judge is heard once its notes start: the own contestant's misses count and cost
// life, bonuses A to C bind on every bout, E only on the first, F never.
// The duel's picture folder with its two life-bar sets: team colour c is frame c - 1 of each,
// strips of different widths cut from the folder's one picture.
std::vector<std::pair<std::string, std::string>> PkBarUiFiles() {
    std::vector<std::pair<std::string, std::string>> files = SongTestUiFiles();
    const std::string set = "gameplay\\PlayPK\\";
    std::erase_if(files, [&](const auto& file) {
        return file.first == set + "pid.dat" || file.first == set + "ani.dat" || file.first == set + "ann.dat";
    });
    const PicSetTables tables =
        WritePicSet({set + "plain.png"}, {PicSetAnimation{"gameplay\\playpk\\plain.an", {PicSetFrame{}}},
                                          PicSetAnimation{"gameplay\\playpk\\bloodpkteam1.an",
                                                          {PicSetFrame{0, 0, 0, 8, 2, 1}, PicSetFrame{0, 0, 2, 6, 4, 1}}},
                                          PicSetAnimation{"gameplay\\playpk\\bloodpkteam2.an",
                                                          {PicSetFrame{0, 0, 4, 5, 6, 1}, PicSetFrame{0, 0, 6, 7, 8, 1}}}});
    files.push_back({set + "pid.dat", tables.pid});
    files.push_back({set + "ani.dat", tables.ani});
    files.push_back({set + "ann.dat", tables.ann});
    return files;
}

class GameplayPkBarTest : public GameplayPkTest {
protected:
    GameplayPkBarTest() : GameplayPkTest(PkBarUiFiles()) {}
};

// Each life bar wears the picture of its contestant's team colour, the left one from the first
// set, the right one from the second, and cuts its fill along that picture's width.
TEST_F(GameplayPkBarTest, EachLifeBarTakesThePictureOfItsContestantsTeamColour) {
    Seat(4, 1);
    for (size_t i = 0; i < 4; ++i) seated[i].team = static_cast<uint8_t>(i < 2 ? 1 : 2);
    EnterReady();
    CStateGameplay* play = Play();
    ASSERT_EQ(play->Pk().contestantA, 0);
    ASSERT_EQ(play->Pk().contestantB, 2);
    auto* left = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("lefthp_progress"));
    auto* right = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("righthp_progress"));
    ASSERT_TRUE(left && right);
    const struct {
        Ctl2D::CCtlProgressBar* bar;
        int32_t top, bottom, length;
    } cases[] = {{left, 0, 2, 8}, {right, 6, 8, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        ASSERT_EQ(c.bar->GetBarFrames().size(), 1u);
        EXPECT_EQ(c.bar->GetBarFrames()[0].top, c.top);
        EXPECT_EQ(c.bar->GetBarFrames()[0].bottom, c.bottom);
        EXPECT_EQ(c.bar->GetBarLength(), c.length);
    }
    StartDancing();
    // About half the life fills about half the picture, never more than the picture.
    play->GetDancer(0)->life = 499;
    ui.Frames(2);
    const std::vector<PicRecord> shown = left->GetForeground()->GetFrames();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].left, 0);
    EXPECT_NEAR(shown[0].right - shown[0].left, 4, 1);
}

// The start notice brings each dancer in with its side's entrance: the first half of the seats
// with the first motion of the group, the second half with the second.
TEST_F(GameplayPkTest, EachSideEntersWithItsOwnMotion) {
    avatar_stage::AvatarStage stage;
    FakeDancerMotions motions;
    const PkReleaseFirst release{ui};
    Seat(4, 1);
    EnterReady();
    CStateGameplay* play = Play();
    for (int slot = 0; slot < 4; ++slot) {
        ASSERT_NE(play->GetDancer(slot)->avatar, nullptr);
        motions.names[play->GetDancer(slot)->avatar] = "slot" + std::to_string(slot);
    }
    motions.plays.clear();
    peer.Send(CMsg(CStateGameplay::MSG_SONG_START_NTF) << SongTestGameNow() + 60000);
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 3; }));
    for (int slot = 0; slot < 4; ++slot) {
        const std::string who = "slot" + std::to_string(slot);
        const std::string entrance = std::string("group 7") + (seated[static_cast<size_t>(slot)].gender ? " m" : " f") +
                                     " #" + (slot < 2 ? "0" : "1");
        const auto entered = std::count_if(motions.plays.begin(), motions.plays.end(), [&](const PlayedMotion& p) {
            return p.who == who && p.motion == entrance;
        });
        EXPECT_EQ(entered, 1) << who << ": " << PlayedList(motions.plays);
    }
}

TEST_F(GameplayPkTest, EachBoutsJudgementsReachThePlayOnceItsNotesStart) {
    Seat(4, 1);
    EnterReady();
    CStateGameplay* play = Play();
    const GameplayPkState& pk = play->Pk();
    StartDancing();
    CDancer* own = play->GetDancer(0);
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(RunUntil([&] { return play->Song().judgeTotals[3] > 0; }, 1000, 50));
    EXPECT_LT(own->life, 1000);
    const auto listeners = [&](int bout) {
        std::array<size_t, 7> n{};
        const CNoteJudgeBook& book = pk.boutNotes[static_cast<size_t>(bout)]->Note()->JudgeBook();
        for (size_t i = 0; i < n.size(); ++i) n[i] = book.m_chargeLists[i].size();
        return n;
    };
    EXPECT_EQ(listeners(0), (std::array<size_t, 7>{0, 1, 1, 1, 0, 1, 0}));
    NextBout();
    ASSERT_TRUE(RunUntil([&] { return pk.currentBout == 1 && play->GetPhase() >= 4; }));
    EXPECT_EQ(listeners(1), (std::array<size_t, 7>{0, 1, 1, 1, 0, 0, 0}));
}

// With bodies: a contestant whose step ended goes on with its play-mode idle and a watcher whose
// motion ended idles again; the bout-ready report waits for both end motions (a body without one
// has nothing to wait for, though its looped idle runs on), after which the contestants idle.
TEST_F(GameplayPkTest, WithBodiesEveryoneIdlesOnAndTheEndMotionsLeadToTheReadyReport) {
    avatar_stage::AvatarStage stage;
    const PkReleaseFirst release{ui};
    Seat(4, 1);
    EnterReady();
    StartDancing();
    CStateGameplay* play = Play();
    const GameplayPkState& pk = play->Pk();
    CDancer* rival = play->GetDancer(2);
    for (int slot : {2, 1}) {
        SCOPED_TRACE(slot);
        CDancer* d = play->GetDancer(slot);
        ASSERT_NE(d->avatar, nullptr);
        d->avatar->GetAnimPlayer()->m_nFlags &= ~ANIM_PLAYING;
        ui.Frame();
        EXPECT_TRUE(PkMotionRuns(d));
    }

    peer.Send(CMsg(GAMEPLAY_MSG_PK_DANCER_DONE) << uint8_t{0});
    peer.Send(CMsg(GAMEPLAY_MSG_PK_DANCER_DONE) << uint8_t{2});
    ASSERT_TRUE(RunUntil([&] { return pk.boutResultShown == 1; }));
    EXPECT_TRUE(PkMotionRuns(rival));
    EXPECT_EQ(pk.readySent, 0);
    // The client's frame moves the bodies' motions on; the session's frame does not.
    const auto danced = [&](CallRef<bool()> done) {
        for (int i = 0; i < 400; ++i) {
            ui.Frame(50);
            stage.scene.Update();
            if (done()) return true;
            if (i % 8 == 7) CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(2);
        }
        return false;
    };
    ASSERT_TRUE(danced([&] { return pk.readySent == 1; }));
    EXPECT_EQ(pk.motionEnded[0], 1);
    EXPECT_EQ(pk.motionEnded[2], 1);
    ui.Frame();
    EXPECT_TRUE(PkMotionRuns(rival));
}

// Bubbles step over the watchers while the two contestants' wait; the frames come from the
// bubble's animation.
TEST_F(GameplayPkTest, BubblesShowOverTheWatchersWhileTheContestantsDance) {
    avatar_stage::AvatarStage stage;
    // The play's dancers go before the stage that holds their bodies.
    const PkReleaseFirst release{ui};
    Seat(4, 1);
    EnterReady();
    StartDancing();
    CStateGameplay* play = Play();
    for (int slot : {0, 1}) play->ShowDancerExpression(slot, 5);
    EXPECT_EQ(play->Replies().emotes[1].frames.size(), 3u);
    ui.Frames(5, 100);
    CDancer* contestant = play->GetDancer(0);
    CDancer* watcher = play->GetDancer(1);
    ASSERT_NE(watcher->avatar, nullptr);
    ASSERT_NE(watcher->expressionBoard, nullptr);
    EXPECT_EQ(watcher->expressionBoard->m_pParent, watcher->avatar);
    EXPECT_NE(watcher->expressionBoard->m_hTexture, 0u);
    ASSERT_NE(contestant->expressionBoard, nullptr);
    EXPECT_EQ(contestant->expressionBoard->m_pParent, nullptr);
}

// Note style 11: the own bout's engine gets the 3D lane, shown while that bout runs.
TEST_F(GameplayPkTest, NoteStyleElevenGivesTheOwnBoutTheThreeDimensionalLane) {
    for (const auto& [name, bytes] : DemoNoteLaneFiles()) SongTestWrite("Datas/" + SongTestSlashes(name), bytes);
    struct Case {
        uint8_t ownSeat;
        int bout;  // the bout with the lane
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}}) {
        SCOPED_TRACE(c.ownSeat);
        Seat(4, 1);
        room->ownSeat = c.ownSeat;
        room->noteValueA = 11;
        if (!ui.States().GetState()) EnterReady();
        else {
            ui.States().RequestState(CStateGameplay::STATE_ID);
            ASSERT_TRUE(RunUntil([&] { return Play() && Play()->GetPhase() == 2; }));
            peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
            ASSERT_TRUE(peer.WaitDone());
        }
        ui.Frame();
        CStateGameplay* play = Play();
        const GameplayPkState& pk = play->Pk();
        Ctl2D::CCtlNotesShow* lane = play->GetNotesShow();
        ASSERT_NE(lane, nullptr);
        for (int r = 0; r < 2; ++r) EXPECT_EQ(pk.boutNotes[static_cast<size_t>(r)]->Note()->m_3DNotes, r == c.bout) << r;
        EXPECT_TRUE(lane->IsLoaded()) << lane->LastError();
        EXPECT_EQ(lane->IsShown(), c.bout == 0);
        for (int i = 0; i < 6; ++i) room->seatStates[i] = 0;
        ui.States().RequestState(CStateGameplay::ROOM_STATE);
        ASSERT_TRUE(RunUntil([&] { return Play() == nullptr; }));
    }
}

TEST_F(GameplayPkTest, SixPlayersDuelThreeBouts) {
    Seat(6, 7);
    room->ownSeat = 4;
    EnterReady();
    CStateGameplay* play = Play();
    const GameplayPkState& pk = play->Pk();
    EXPECT_EQ(pk.boutCount, 3);
    EXPECT_EQ(pk.contestantA, 0);
    EXPECT_EQ(pk.contestantB, 3);
    EXPECT_EQ(play->GetDancer(5)->stageOffset.x, PkPlaceAt(5).pos.x);
    StartDancing();
    for (int bout = 1; bout <= 2; ++bout) {
        NextBout();
        ASSERT_TRUE(RunUntil([&] { return pk.currentBout == bout; }));
        EXPECT_EQ(pk.contestantA, bout);
        EXPECT_EQ(pk.contestantB, 3 + bout);
        EXPECT_EQ(pk.ownInBout, bout == 1 ? 1 : 0);  // seat 4 dances the second bout
    }
    EXPECT_EQ(pk.matchFinished, 0);
    NextBout();
    ASSERT_TRUE(RunUntil([&] { return pk.matchFinished == 1; }));
    EXPECT_EQ(pk.currentBout, 2);
}

TEST_F(GameplayPkTest, APunishingRoomDrawsThePunishmentTurnsTheWheelAndOpensTheResult) {
    Seat(4, 1);
    RoomPk().punishFlag = 1;
    RoomPk().drawSeat = 0;
    EnterReady();
    StartDancing();
    EndMatch({100, 300, 50, 60, 0, 0});
    // The draw's expected bytes: side B (seats 2 and 3) lost.
    ResetGlobalRandom();
    const uint8_t punishment = PkPunishmentOf(GlobalRandom());
    peer.Expect(GAMEPLAY_MSG_PK_PUNISH_REQ).Bytes({255, 255, punishment, punishment, 255, 255});
    bool wheelAsked = false;
    const std::vector<int> steps = RunCeremony([&](int step) {
        // The generator starts over just before the draw, so the test knows what it gives.
        if (step == 9) ResetGlobalRandom();
        if (step == 2 && !wheelAsked) {
            wheelAsked = true;
            peer.Send(CMsg(GAMEPLAY_MSG_PK_PUNISH) << uint8_t{255} << uint8_t{255} << punishment << punishment);
        }
    });
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(steps, (std::vector<int>{1, 4, 5, 7, 8, 9, 2, 10, 11, 3, 6}));
    const GameplayPkState& pk = Play()->Pk();
    EXPECT_EQ(pk.totals.sideA, 400u);
    EXPECT_EQ(pk.totals.sideB, 110u);
    EXPECT_EQ(pk.totals.bestWinner, 1);
    // The best winner stands in the middle of side A; the dancer who stood there took its place.
    EXPECT_EQ(Play()->GetDancer(1)->stageOffset.x, PkPlaceAt(6).pos.x);
    EXPECT_EQ(Play()->GetDancer(0)->stageOffset.z, PkPlaceAt(7).pos.z);
    EXPECT_TRUE(Play()->HasResultDialog());
    EXPECT_EQ(Play()->Replies().punishment, punishment == kPkNone ? -1 : punishment);
    EXPECT_EQ(Play()->Song().closingPhase, 0);
}

// With bodies and a punishment drawn the ceremony waits for the losers' act and the winners'
// cheer, then opens the result, which hands the play over to the room. It never waits on a
// looped rest (kept by a dancer whose pack lacks those motions, as the demo's does) and gives
// up on an act the scene no longer moves.
TEST_F(GameplayPkTest, WithBodiesThePunishmentCeremonyReachesTheResultAndTheRoom) {
    struct Case {
        const char* what;
        bool actMotions;  // the pack has the cheer, punishment and punished-idle motions
        bool sceneMoves;  // the client's frame moves the bodies' motions on
    };
    // Case order matters: the motion files, once written, stay in the session's folder.
    const Case cases[] = {
        {"no cheer or punishment motions: the rest loops on", false, true},
        {"the act plays and ends", true, true},
        {"the act never ends", true, false},
    };
    constexpr uint8_t kPunishment = 2;  // group 19, then the idle group 17
    peer.Ignore(CStatisticDlg::MSG_SONG_END_REQ);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.actMotions)
            for (const char* name : {"pk_mdance0141", "mrest0023", "mrest0052", "mrest0054", "mrest0080"})
                avatar_stage::WriteGameFile(std::string("Datas\\Motion\\") + name + ".mot", AvatarMotion(AvatarMove::Lose, true));
        if (c.actMotions)
            for (const char* name : {"wrest0003", "wrest0027", "wrest0043", "wrest0046", "wrest0070"})
                avatar_stage::WriteGameFile(std::string("Datas\\Motion\\") + name + ".mot", AvatarMotion(AvatarMove::Lose, false));
        avatar_stage::AvatarStage stage;
        const PkReleaseFirst release{ui};
        Seat(4, 1);
        RoomPk().punishFlag = 1;
        RoomPk().drawSeat = 1;  // another client draws: the server's 4026 brings the punishment
        if (!ui.States().GetState()) Enter();
        else ui.States().RequestState(CStateGameplay::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return Play() && Play()->GetPhase() == 2; }));
        peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
        ASSERT_TRUE(peer.WaitDone());
        StartDancing();
        EndMatch({100, 300, 50, 60, 0, 0});
        CStateGameplay* play = Play();
        int actFrames = -1;
        bool wheelAsked = false;
        for (int i = 0; i < 900 && !play->HasResultDialog(); ++i) {
            ui.Frame(100);
            if (c.sceneMoves) stage.scene.Update();
            const int step = play->Song().closingPhase;
            if (step == 2 && !wheelAsked) {
                wheelAsked = true;
                peer.Send(CMsg(GAMEPLAY_MSG_PK_PUNISH) << uint8_t{255} << uint8_t{255} << kPunishment << kPunishment);
            }
            if (step == 3) ++actFrames;
            if (i % 8 == 7) CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(2);
        }
        ASSERT_TRUE(play->HasResultDialog()) << "stuck in step " << play->Song().closingPhase;
        EXPECT_EQ(play->Pk().steps, (std::vector<int>{1, 4, 5, 7, 8, 9, 2, 10, 11, 3, 6}));
        EXPECT_EQ(play->Replies().punishment, kPunishment);
        // The act takes its motion's length, or the time-out's 30 s; a looped rest is not waited on.
        if (!c.sceneMoves) EXPECT_GE(actFrames, 299);
        else EXPECT_LT(actFrames, c.actMotions ? 60 : 2);
        if (c.actMotions && c.sceneMoves) {
            EXPECT_GT(actFrames, 2);
            int acts = 0;
            for (const ReplayEvent& e : play->GetReplay()->Events())
                if (e.kind == 13 && ((e.seat < 2 && e.b == 8) || (e.seat >= 2 && e.b == 19))) ++acts;
            EXPECT_EQ(acts, 4);
            // The punished idle on in their table's group once their act is over.
            for (int slot : {2, 3}) {
                const CAnimPlayer* anim = play->GetDancer(slot)->avatar->GetAnimPlayer();
                EXPECT_EQ(anim->m_pMotion, stage.motions->GetMotion(17, 0, play->GetDancer(slot)->male)) << slot;
                EXPECT_EQ(anim->m_bLoop, 1u) << slot;
            }
        }
        // The server's results, then the dialog closes itself and the play goes back to the room.
        SongResultForm form;
        form.playMode = 1;
        std::vector<SongResultBlock> rows(4);
        for (uint8_t seat = 0; seat < 4; ++seat) rows[seat].seat = seat;
        peer.Send(WriteSongResult(form, rows, 0, 0));
        ASSERT_TRUE(RunUntil([&] { return Play() == nullptr; }, 1500, 100));
        EXPECT_EQ(ui.States().GetCurStateId(), CStateGameplay::ROOM_STATE);
    }
}

// The results arrive with the dialog open: the closing show plays on beneath it, the seat dancers
// take the stage, and each recorded seat's tag hangs over its own dancer (before, the show waited
// for the dialog to close, and the tags stood together over the unplaced seat dancers).
TEST_F(GameplayPkTest, TheClosingShowPlaysBeneathTheResultWithATagOverEachSeatDancer) {
    avatar_stage::AvatarStage stage;
    const PkReleaseFirst release{ui};
    Seat(4, 1);
    EnterReady();
    StartDancing();
    EndMatch({100, 300, 50, 60, 0, 0});
    RunCeremony();
    ASSERT_TRUE(Play()->HasResultDialog());
    SongResultForm form;
    form.playMode = 1;
    std::vector<SongResultBlock> rows(4);
    for (uint8_t seat = 0; seat < 4; ++seat) {
        rows[seat].seat = seat;
        rows[seat].score = 100 * seat;
        rows[seat].rank = static_cast<uint8_t>(4 - seat);
    }
    peer.Send(WriteSongResult(form, rows, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return Play()->Pk().closingShown == 1; }));
    for (int i = 0; i < 4; ++i) {
        ui.Frame(50);
        stage.scene.Update();
    }
    EXPECT_TRUE(Play()->HasResultDialog());
    std::vector<float> xs;
    for (int seat = 0; seat < 4; ++seat) {
        SCOPED_TRACE(seat);
        CDancer* d = Play()->GetSeatDancer(seat);
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->avatar, nullptr);
        EXPECT_NE(d->avatar->m_pParent, nullptr);
        EXPECT_EQ(Play()->GetDancer(seat)->avatar->m_pParent, nullptr);
        ASSERT_TRUE(Play()->GetNameTag(seat)->IsShown());
        EXPECT_EQ(Play()->GetNameLabel(seat)->GetText(), std::string("player") + char('0' + seat));
        EXPECT_EQ(Play()->GetArrow(seat)->IsShown(), seat == 0);
        xs.push_back(Play()->GetNameTag(seat)->m_fX);
        // Over its own dancer: the point 70 above the dancer's root, through the frame's camera.
        const BoneRecord* root = d->avatar->GetSkeleton() ? d->avatar->GetSkeleton()->FindBone("Bip01") : nullptr;
        ASSERT_NE(root, nullptr);
        const plat::D3DXVECTOR3 head(root->m_matWorld._41, 70, root->m_matWorld._43);
        plat::D3DXVECTOR3 clip;
        plat::D3DXVec3TransformCoord(&clip, &head, &g_pCameraMgr->GetViewProjection());
        EXPECT_NEAR(xs.back(), (clip.x + 1) * 400, 1.0f);
    }
    // Four tags, none left where another stands.
    for (size_t a = 0; a < xs.size(); ++a)
        for (size_t b = a + 1; b < xs.size(); ++b) EXPECT_NE(xs[a], xs[b]) << a << " and " << b;
}

// Companions on real bodies: the pet and the pet child of side B's players come with their owners'
// bout and seat dancers, each its own, and stand in the scene.
TEST_F(GameplayPkTest, CompanionsOnPetAndChildBodiesStandInTheSceneBesideBothDancers) {
    avatar_stage::AvatarStage stage(true);
    const PkReleaseFirst release{ui};
    Seat(4, 1);
    seated[2].pets[0] = new CPetInfo();
    seated[2].pets[0]->petId = demo_dress::PET;
    seated[2].pets[0]->petValueA = demo_dress::PET;
    seated[2].pets[0]->petLevel = 0;
    seated[2].currentPet = seated[2].pets[0];
    seated[3].petChild = new CPetChildInfo();
    seated[3].petChild->childId = demo_dress::BABY;
    EnterReady();
    for (int slot : {2, 3}) {
        SCOPED_TRACE(slot);
        CDancer* d = Play()->GetDancer(slot);
        ASSERT_NE(d->companion, nullptr);
        EXPECT_NE(d->companion->m_pParent, nullptr);
        ASSERT_NE(Play()->GetSeatDancer(slot)->companion, nullptr);
        EXPECT_NE(Play()->GetSeatDancer(slot)->companion, d->companion);
    }
    EXPECT_EQ(Play()->GetDancer(0)->companion, nullptr);
}

TEST_F(GameplayPkTest, TheOtherSequencesAndEqualTotals) {
    struct Case {
        const char* what;
        uint8_t mode;
        uint8_t punishes;
        std::array<int32_t, 6> scores;
        std::vector<int> steps;
        uint8_t ownSideWon;
        int banners;  // the two banner events (19 and 20) the record keeps
        uint8_t drawSeat = 0;
    };
    // The result's song-end report; a 4025 would meet the next case's 4027 and fail it.
    peer.Ignore(CStatisticDlg::MSG_SONG_END_REQ);
    const Case cases[] = {
        {"a PK room without punishment", 1, 0, {10, 10, 50, 50, 0, 0}, {1, 4, 5, 6}, 0, 0},
        {"a family win of four players shows the banner", 7, 0, {90, 10, 50, 30, 0, 0}, {1, 4, 5, 7, 8, 9, 11, 3, 6}, 1, 2},
        {"a family loss", 7, 0, {10, 10, 50, 30, 0, 0}, {1, 4, 5, 7, 8, 9, 11, 3, 6}, 0, 0},
        {"equal totals skip the punishment", 1, 1, {20, 10, 15, 15, 0, 0}, {1, 4, 5, 7, 8, 9, 2, 6}, 0, 2},
        {"a punishment that never comes is waited for twenty seconds", 1, 1, {90, 10, 50, 30, 0, 0}, {1, 4, 5, 7, 8, 9, 2, 11, 3, 6}, 0, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Seat(4, c.mode);
        RoomPk().punishFlag = c.punishes;
        RoomPk().drawSeat = c.drawSeat;
        if (!ui.States().GetState()) Enter();
        else ui.States().RequestState(CStateGameplay::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return Play() && Play()->GetPhase() == 2; }));
        peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
        ASSERT_TRUE(peer.WaitDone());
        StartDancing();
        EndMatch(c.scores);
        EXPECT_EQ(Play()->Pk().companionSmoke, 1);
        // No 4025 may come: the next thing the server hears is the marker below.
        uint32_t wheelWaitStart = 0, wheelWaitEnd = 0;
        const std::vector<int> steps = RunCeremony([&](int step) {
            const uint32_t now = CInstanceMgr::Instance()->GetLocalTime()->GetTime();
            if (step == 2) wheelWaitStart = now;
            if (step == 11) wheelWaitEnd = now;
        });
        if (c.drawSeat != 0) {
            EXPECT_GE(wheelWaitEnd - wheelWaitStart, 20000u);
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(Play()->Pk().companionSmoke, 0);  // the ceremony's start brought the companions back
        EXPECT_EQ(Play()->Pk().ownSideWon, c.ownSideWon);
        int banners = 0;
        for (const ReplayEvent& e : Play()->GetReplay()->Events()) banners += e.kind == 19 || e.kind == 20;
        EXPECT_EQ(banners, c.banners);
        EXPECT_TRUE(Play()->HasResultDialog());
        EXPECT_EQ(Play()->Pk().punishSent, 0);
        ui.States().RequestState(CStateGameplay::ROOM_STATE);
        ASSERT_TRUE(RunUntil([&] { return Play() == nullptr; }));
    }
}

// --- the show after the song ------------------------------------------------------------------

namespace {

// A play outside the state manager with `count` seated players and their stage cast on avatars.
// `emptySeat` leaves that seat free, so the later seats' dancers take lower slots.
struct PlaybackTestStage {
    PlaybackTestStage(int count, uint8_t mode, uint8_t keyMode = 0, int emptySeat = -1) {
        SeatPlainPlayers(room, players.data(), count, 'p');
        if (emptySeat >= 0) {
            room.seatPlayers[emptySeat] = nullptr;
            room.seatStates[emptySeat] = 0;
        }
        room.ownSeat = 0;
        room.gameMode = mode;
        room.SetKeyMode(keyMode);
        play = std::make_unique<CStateGameplay>();
        play->SetDancerCount(count);
        play->BuildStageCast();
    }
    ~PlaybackTestStage() {
        play.reset();
        for (auto& seat : room.seatPlayers) seat = nullptr;
    }

    AvatarWorld world;
    CRoomInfo room;
    std::array<CPlayerInfo, 6> players{};
    std::unique_ptr<CStateGameplay> play;
};

}  // namespace

TEST(GameplayPlayback, TheRecordDrivesTheSeatDancersStepByStepAndEventByEvent) {
    PlaybackTestStage stage(3, 0);
    CStateGameplay* play = stage.play.get();
    std::array<CPlayerInfo, 6>& players = stage.players;
    // Segment values 4, 2 and 4 units of 100 ms.
    std::vector<DanceSegment> segments(3);
    for (size_t i = 0; i < segments.size(); ++i) {
        segments[i].m_nSecondValue = i == 1 ? 2 : 4;
        segments[i].m_steps.push_back(DanceStep{});
        segments[i].m_steps.back().m_strMotion = "step01";
        segments[i].m_steps.back().m_fDuration = 0.5f;
    }
    auto* routine = new CDanceRoutine();
    const std::vector<uint8_t> bytes = BuildDanceRoutine(3, 7, segments);
    ASSERT_TRUE(routine->LoadFromMemory(bytes.data(), bytes.size()));
    play->AdoptRoutine(routine);
    play->SetSegmentTiming(100, 0);

    auto* record = new CReplayRecord();
    record->Begin();
    record->StartRecording();
    GameplayHeadInput head;
    head.readySeats = 3;
    record->SetGameInfo(GameplayGameInfoHead(head));
    for (int seat = 0; seat < 3; ++seat) record->AddPlayer(players[static_cast<size_t>(seat)], seat, nullptr);
    // Seat 1's list is one short; seat 2 leaves before the last segment.
    const std::array<std::vector<int>, 3> lists{{{0, 1, 2}, {2, 0}, {1, 1, 1}}};
    for (int seat = 0; seat < 3; ++seat)
        for (int step : lists[static_cast<size_t>(seat)]) {
            ScoreRecord r;
            r.seat = static_cast<uint8_t>(seat);
            r.routineSegment = step;
            r.length = 0.4f;
            record->AddScoreRecord(r);
        }
    record->AddEvent(100, 0, 2, 10, 0, 20, 0);
    record->AddPlayerEvent(150, 1, 5, 3, 255);
    record->AddEvent(200, 0, 6, 0, 0, 0, 2);
    record->AddPlayerEvent(250, 2, 1, 0, 0);
    record->AddMoveEvent(300, 1, 8, 1, 5, 0, 5);
    record->AddMoveEvent(350, 1, 9, 2, 6, 0, 6);
    // After the segments: seat 1 finishes with a move, seat 0 stops its dance, then takes step 1
    // of the routine again, as the rising-speed play records its resynchronisations.
    record->AddEvent(700, 1, 3, 30, 0, 40, 0);
    record->AddEvent(800, 0, 23, 0, 0, 0, -1);
    record->AddRoutineEvent(900, 0, 24, 1, 0.1f, 400);
    record->AddEvent(2000, -1, 7, 0, 0, 0, 0);
    play->AdoptReplay(record);
    record->StartPlayback();
    GameplayPlaybackState& p = play->Playback();
    p.state = 3;
    for (int i = 0; i < 100 && p.state != 4; ++i) {
        stage.world.Frame(50);
        play->StepPlayback();
    }
    EXPECT_EQ(p.state, 4);
    EXPECT_EQ(p.kinds, (std::vector<int32_t>{2, 5, 6, 1, 8, 9, 3, 23, 24, 7}));
    const std::vector<std::array<int, 2>> steps{{0, 0}, {1, 2}, {2, 1}, {0, 1}, {1, 0}, {2, 1}, {0, 2}};
    EXPECT_EQ(p.steps, steps);
    EXPECT_EQ(p.phase, 3);
    const CDancer* moved = play->GetSeatDancer(0);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->stageOffset.x, 10.0f);
    EXPECT_EQ(moved->stageOffset.z, 20.0f);
    EXPECT_EQ(moved->danceStopped, 1);
    EXPECT_EQ(moved->segment, routine->GetSegment(1));  // its last segment step was 2
    EXPECT_EQ(moved->stepIndex, 1u);  // sought 0.1 s into the step, not the event's 0.9 s of play
    const CDancer* finished = play->GetSeatDancer(1);
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->stageOffset.x, 30.0f);
    EXPECT_EQ(finished->stageOffset.z, 40.0f);
    EXPECT_EQ(record->SeatStatus(1), 4);
    EXPECT_EQ(record->SeatStatus(2), 2);
}

// The move-up play puts every dancer on the routine at each beat and records it; the show after
// the song puts the same seat's dancer on the same step at the same offset and leaves it facing
// where it faced (the record holds no facing). Seat 1 is free: seat 2 dances in slot 1.
TEST(GameplayPlayback, TheMoveUpBeatsRecordedInThePlayAreDancedAgainByTheirSeats) {
    PlaybackTestStage stage(3, 0, 3, 1);
    CStateGameplay* play = stage.play.get();
    ASSERT_EQ(play->Modes().keyType, 3);
    ASSERT_EQ(play->SeatToSlot(2), 1);
    std::vector<DanceSegment> segments(3);
    for (size_t i = 0; i < segments.size(); ++i) {
        segments[i].m_nSecondValue = i == 1 ? 3 : 2;
        for (int k = 0; k < 4; ++k) {
            segments[i].m_steps.push_back(DanceStep{});
            segments[i].m_steps.back().m_strMotion = "step01";
            segments[i].m_steps.back().m_fDuration = 0.1f;
        }
    }
    auto* routine = new CDanceRoutine();
    const std::vector<uint8_t> bytes = BuildDanceRoutine(3, 7, segments);
    ASSERT_TRUE(routine->LoadFromMemory(bytes.data(), bytes.size()));
    play->AdoptRoutine(routine);
    play->SetSegmentTiming(100, 0);
    auto* record = new CReplayRecord();
    record->Begin();
    record->StartRecording();
    GameplayHeadInput head;
    head.readySeats = 2;
    record->SetGameInfo(GameplayGameInfoHead(head));
    for (int seat : {0, 2}) record->AddPlayer(stage.players[static_cast<size_t>(seat)], seat, nullptr);
    play->AdoptReplay(record);
    // Beats 1 to 4: the last one is the second beat of segment 1 (two units, then three).
    for (int beat = 0; beat < 4; ++beat) {
        stage.world.Frame(100);
        play->StepSegments();
    }
    ASSERT_EQ(play->GetSegmentIndex(), 4u);
    const MoveUpBeat last = GameplayMoveUpBeat(*routine, 4, 100);
    ASSERT_EQ(last.segment, 1);
    std::vector<int> seats;
    for (const ReplayEvent& e : record->Events())
        if (e.kind == 24) seats.push_back(e.seat);
    EXPECT_EQ(seats, (std::vector<int>{0, 2, 0, 2, 0, 2, 0, 2}));
    const CDancer* live = play->GetDancer(1);
    ASSERT_NE(live, nullptr);
    record->AddEvent(play->GetPlayTime() + 100, -1, 7, 0, 0, 0, 0);
    record->StartPlayback();
    for (int seat : {0, 2}) play->GetSeatDancer(seat)->facingYaw = 90;
    GameplayPlaybackState& p = play->Playback();
    p.state = 2;  // no segment steps: only the recorded beats move the seat dancers
    p.phase = 3;
    for (int i = 0; i < 100 && p.state != 4; ++i) {
        stage.world.Frame(50);
        play->StepPlayback();
    }
    ASSERT_EQ(p.state, 4);
    for (int seat : {0, 2}) {
        SCOPED_TRACE(seat);
        const CDancer* shown = play->GetSeatDancer(seat);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->segment, routine->GetSegment(1));
        EXPECT_EQ(shown->segment, live->segment);
        EXPECT_EQ(shown->stepIndex, live->stepIndex);
        EXPECT_EQ(shown->facingYaw, 90.0f);
    }
}

TEST(GameplayPlayback, ADuelSeriesStartsEachSongsSegmentsAgainWithTheNextPair) {
    EXPECT_EQ(GameplayPlaybackRate(30, 12), 2.5f);
    EXPECT_EQ(GameplayPlaybackRate(30, 0), 0.0f);
    PlaybackTestStage stage(4, 1);
    CStateGameplay* play = stage.play.get();
    std::array<CPlayerInfo, 6>& players = stage.players;
    std::vector<DanceSegment> segments(3);
    for (DanceSegment& segment : segments) {
        segment.m_nSecondValue = 2;
        segment.m_steps.push_back(DanceStep{});
        segment.m_steps.back().m_strMotion = "step01";
    }
    const std::vector<uint8_t> bytes = BuildDanceRoutine(3, 7, segments);
    for (int bout = 0; bout < 2; ++bout) {
        auto* routine = new CDanceRoutine();
        ASSERT_TRUE(routine->LoadFromMemory(bytes.data(), bytes.size()));
        play->PkState().replayRoutines.push_back(routine);
    }
    play->SetSegmentTiming(100, 0);
    GameplayPlaybackState& p = play->Playback();
    p.boutSongTimes = {30, 30};
    p.boutMeasureCounts = {12, 10};

    auto* record = new CReplayRecord();
    record->Begin();
    record->StartRecording();
    GameplayHeadInput head;
    head.readySeats = 4;
    head.playMode = 1;
    record->SetGameInfo(GameplayGameInfoHead(head));
    for (int seat = 0; seat < 4; ++seat) record->AddPlayer(players[static_cast<size_t>(seat)], seat, nullptr);
    // Bout 0 is seats 0 and 2, bout 1 seats 1 and 3; each seat's list is in its bout's slot.
    const std::array<std::array<int, 2>, 4> lists{{{0, 0}, {1, 1}, {0, 1}, {1, 2}}};  // bout, first step
    for (int seat = 0; seat < 4; ++seat)
        for (int k = 0; k < 2; ++k) {
            ScoreRecord r;
            r.seat = static_cast<uint8_t>(seat);
            r.segment = lists[static_cast<size_t>(seat)][0];
            r.routineSegment = (lists[static_cast<size_t>(seat)][1] + k) % 3;
            r.length = 0.2f;
            record->AddScoreRecord(r);
        }
    record->AddEvent(100, -1, 4, 0, 0, 0, 0);
    record->AddEvent(2500, -1, 10, 0, 0, 0, 0);
    record->AddEvent(2600, -1, 4, 0, 0, 0, 0);
    record->AddEvent(6000, -1, 7, 0, 0, 0, 0);
    play->AdoptReplay(record);
    record->StartPlayback();
    p.replayPair = {0, 2};
    p.replayBout = -1;
    p.state = 0;  // idle until the first song's start
    bool rateSeen = false;
    for (int i = 0; i < 200 && p.state != 4; ++i) {
        stage.world.Frame(50);
        play->StepPlayback();
        if (p.replayBout == 1 && p.rate == 3.0f) rateSeen = true;
    }
    EXPECT_EQ(p.state, 4);
    EXPECT_EQ(p.kinds, (std::vector<int32_t>{4, 10, 4, 7}));
    EXPECT_EQ(p.replayPairIndex, 1);
    EXPECT_EQ(p.replayPair, (std::array<int, 2>{1, 3}));
    EXPECT_TRUE(rateSeen);  // the second song's rate: 30 s over 10 measures
    // Each bout's pair danced its own lists from their first record; the watchers never did.
    const std::vector<std::array<int, 2>> steps{{0, 0}, {2, 1}, {0, 1}, {2, 2}, {1, 1}, {3, 2}, {1, 2}, {3, 0}};
    EXPECT_EQ(p.steps, steps);
}

// --- the result ceremonies after the prize lists ------------------------------------------------

namespace {

CMsg PkTestPrizeList(uint16_t id, const std::vector<PrizeRecord>& records) {
    CMsg msg(id);
    msg << static_cast<uint32_t>(records.size());
    for (const PrizeRecord& r : records) {
        if (id != 57018) msg << r.itemId;
        msg << r.firstName << r.secondName;
        if (id == 2111) msg << r.count;
    }
    return msg;
}

}  // namespace

TEST_F(GameplayPkTest, TheRedPacketCeremonyRevealsOnItsClockAndRequestsTheRoom) {
    struct Case {
        const char* what;
        uint8_t ownSeat;
        uint8_t roomType;
        int ticks;  // reveal ticks until the summary
        int nextState;
        bool leaveAnswered = true;  // the angel hall's room: 3006 comes
        int32_t theme = 0;          // the hall's event theme
    };
    const Case cases[] = {
        {"the own seat got nothing: the empty picture at the first tick", 0, 0, 1, CStateGameplay::ROOM_STATE},
        {"two packets open one a tick", 1, 0, 2, CStateGameplay::ROOM_STATE},
        {"the red-envelope theme 2 opens both packets at the first tick", 1, 0, 1, CStateGameplay::ROOM_STATE, true, 2},
        {"the angel hall's room waits for the leave answer and goes to the hall", 0, 3, 1, CStateGameplay::HALL_STATE},
        {"a leave answer that never comes is waited for ten seconds", 0, 3, 1, CStateGameplay::HALL_STATE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Seat(4, 1);
        room->ownSeat = c.ownSeat;
        room->playRoomType = c.roomType;
        ASSERT_NE(CUserSettings::Instance(), nullptr);
        CUserSettings::Instance()->m_nEventTheme = c.theme;
        if (!ui.States().GetState()) Enter();
        else ui.States().RequestState(CStateGameplay::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return Play() && Play()->GetPhase() == 2; }));
        peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
        ASSERT_TRUE(peer.WaitDone());
        CStateGameplay* play = Play();
        peer.Send(PkTestPrizeList(CStateGameplay::MSG_PACKET_PRIZE_NTF,
                                  {{100965, "player0", "player1", 1}, {100966, "player2", "player1", 1}}));
        ASSERT_TRUE(RunUntil([&] { return play->Prizes().packetCeremony == 1; }));
        // The stage: each dancer at its red-packet place for the number of dancers.
        for (int slot = 0; slot < play->GetDancerCount(); ++slot) {
            ASSERT_NE(play->GetDancer(slot), nullptr);
            EXPECT_EQ(play->GetDancer(slot)->stageOffset.z, PacketCeremonyPlace(play->GetDancerCount(), slot)[2]) << slot;
        }
        std::vector<uint32_t> at;
        int last = play->Prizes().step;
        at.push_back(CInstanceMgr::Instance()->GetLocalTime()->GetTime());
        for (int i = 0; i < 600 && Play() == play && play->Prizes().step != 5; ++i) {
            ui.Frame(50);
            if (play->Prizes().step != last) {
                last = play->Prizes().step;
                at.push_back(CInstanceMgr::Instance()->GetLocalTime()->GetTime());
            }
        }
        ASSERT_EQ(play->Prizes().steps, (std::vector<int>{0, 1, 2, 3, 4, 5}));
        EXPECT_GT(at[1] - at[0], 3000u);
        EXPECT_GE(at[2] - at[1], 1300u);
        EXPECT_GE(at[3] - at[2], 1500u * static_cast<uint32_t>(c.ticks));
        EXPECT_LT(at[3] - at[2], 1500u * static_cast<uint32_t>(c.ticks + 1));
        EXPECT_GE(at[4] - at[3], 5000u);
        EXPECT_GE(at[5] - at[4], 5000u);
        EXPECT_EQ(play->Prizes().round, 2u);  // every round was opened or passed
        if (c.roomType == 3) {
            ui.Frames(80, 50);
            EXPECT_EQ(Play(), play);  // faded out, still waiting for 3006
            EXPECT_EQ(play->Prizes().step, 5);
            if (c.leaveAnswered) play->ReplyState().leaveAcked = 1;
        }
        if (!c.leaveAnswered) {
            ui.Frames(100, 50);  // 9 s of the wait gone in all
            EXPECT_EQ(Play(), play);
        }
        ASSERT_TRUE(RunUntil([&] { return Play() == nullptr; }, 200, 50));
        EXPECT_EQ(ui.States().GetCurStateId(), c.nextState);
        room->playRoomType = 0;
        CUserSettings::Instance()->m_nEventTheme = 0;
    }
}

// The red packets in the pieces over each dancer: a giver raises the packet of its kind (100965
// small, 100966 big) with the number it gives, which flies up; the own packets open a row a tick
// with their counts; then every other seat shows its big and small packets, or the crow.
TEST_F(GameplayPkTest, TheRedPacketsShowTheirKindsAndCountsOverTheDancers) {
    Seat(4, 0);
    room->ownSeat = 1;
    CUserSettings::Instance()->m_nEventTheme = 1;
    EnterReady();
    CStateGameplay* play = Play();
    const GameplayGiftPieces& g = play->GetPanels().gifts;
    ASSERT_NE(g.WinDaHongbaoup[0], nullptr);
    peer.Send(PkTestPrizeList(CStateGameplay::MSG_PACKET_PRIZE_NTF, {{100965, "player0", "player1", 1},
                                                                     {100966, "player2", "player1", 3},
                                                                     {100966, "player3", "player2", 2}}));
    ASSERT_TRUE(RunUntil([&] { return play->Prizes().packetCeremony == 1; }));
    auto number = [](const Ctl2D::CCtlBase* c) {
        const auto* digits = dynamic_cast<const Ctl2D::CCtlNumLabel*>(c);
        return digits && digits->IsShown() ? digits->GetValue() : -1;
    };
    auto shown = [](const Ctl2D::CCtlBase* c) { return c && c->IsShown(); };
    auto frames = [&](int step) {
        for (int i = 0; i < 600 && play->Prizes().step < step; ++i) ui.Frame(50);
        return play->Prizes().step >= step;
    };
    ASSERT_TRUE(frames(1));
    EXPECT_TRUE(shown(g.WinXiaoHongbaoup[0]));
    EXPECT_FALSE(shown(g.WinDaHongbaoup[0]));
    EXPECT_EQ(number(g.xiaohongbaonum[0]), 1);
    EXPECT_TRUE(shown(g.WinDaHongbaoup[2]));
    EXPECT_TRUE(shown(g.WinDaHongbaoup[3]));
    EXPECT_FALSE(shown(g.WinDaHongbaoup[1]) || shown(g.WinXiaoHongbaoup[1]));  // the own seat gives none
    ASSERT_TRUE(frames(2));
    EXPECT_EQ(number(g.xiaohongbaonum[0]), -1);
    EXPECT_TRUE(shown(g.packetRise[0]));
    EXPECT_TRUE(g.XiaohongbaoStart[0]->IsRunning());
    EXPECT_TRUE(g.DahongbaoStart[2]->IsRunning());
    EXPECT_FALSE(g.DahongbaoStart[0]->IsRunning());
    ASSERT_TRUE(frames(3));
    // The own seat's two: the small one in row 0, the big one in row 1, each with its count.
    EXPECT_TRUE(shown(g.giftRowPictureB[0][1]));
    EXPECT_FALSE(shown(g.giftRowPictureA[0][1]));
    EXPECT_EQ(number(g.giftRowNumberB[0][1]), 1);
    EXPECT_TRUE(shown(g.giftRowPictureA[1][1]));
    EXPECT_EQ(number(g.giftRowNumberA[1][1]), 3);
    EXPECT_TRUE(shown(g.packetSparkles[1][1]));
    EXPECT_FALSE(shown(g.WinWuya[1]));
    // The others: seat 2 got one big packet (in the lower row), seats 0 and 3 nothing.
    EXPECT_TRUE(shown(g.otherGiftPictureA[1][2]));
    EXPECT_EQ(number(g.otherGiftNumberA[1][2]), 1);
    EXPECT_FALSE(shown(g.otherGiftPictureA[0][2]) || shown(g.otherGiftPictureB[1][2]));
    EXPECT_TRUE(shown(g.WinWuya[0]));
    EXPECT_TRUE(shown(g.WinWuya[3]));
    EXPECT_FALSE(shown(g.WinWuya[2]));
    CUserSettings::Instance()->m_nEventTheme = 0;
}

// The red-packet stage idles each dancer by its seat's action byte: the punishment the wheel drew
// plays its table's group once, a seat without one loops the plain idle.
// The other fighter's results keep its dancer in step on this client: the time it earned for a
// later segment is danced when the bout gets there. A watcher's result moves no dancer.
TEST_F(GameplayPkTest, TheOtherFightersResultsKeepItsDancerInStep) {
    Seat(4, 1);
    peer.Ignore(CStateGameplay::MSG_SEGMENT_SCORE_REQ);
    EnterReady();
    StartDancing();
    CStateGameplay* play = Play();
    ASSERT_EQ(play->SeatToSlot(2), play->Pk().contestantB);
    CDancer* rival = play->GetDancer(play->Pk().contestantB);
    CDancer* watcher = play->GetDancer(play->SeatToSlot(1));
    ASSERT_NE(rival, nullptr);
    ASSERT_NE(watcher, nullptr);
    auto result = [](uint8_t seat, int32_t score) {
        CMsg msg(CStateGameplay::MSG_SEGMENT_SCORE_ACK);
        msg << seat << uint32_t{0} << std::bit_cast<uint32_t>(1.5f) << score << int32_t{900};
        for (int i = 0; i < 4; ++i) msg << uint16_t{0};
        return msg;
    };
    peer.Send(result(2, 300));
    peer.Send(result(1, 200));
    ASSERT_TRUE(RunUntil([&] { return rival->shownScore == 300 && watcher->shownScore == 200; }));
    EXPECT_EQ(watcher->routinePending, 0);
    ASSERT_TRUE(RunUntil([&] { return play->GetSegmentIndex() >= 2; }, 600));
    EXPECT_EQ(rival->segment, play->GetRoutine()->GetSegment(2));
}

// The next bout's reveal shows the level of that bout's song for the room's difficulty (changed
// here between the bouts, so that the one song of the test world gives another level).
TEST_F(GameplayPkTest, TheNextBoutsRevealShowsItsOwnSongsLevel) {
    Seat(4, 1);
    peer.Ignore(CStateGameplay::MSG_SEGMENT_SCORE_REQ);
    EnterReady();
    StartDancing();
    CStateGameplay* play = Play();
    ASSERT_NE(play->Screen().s_musiclevel, nullptr);
    room->difficulty = 1;  // the song has no level there: 0
    NextBout();
    ASSERT_TRUE(RunUntil([&] { return play->Pk().currentBout == 1; }));
    EXPECT_EQ(play->Screen().s_musiclevel->GetText(), "0");
    room->difficulty = 0;
}

// The duel's name tags take the team colour table's eight colours.
TEST_F(GameplayPkTest, NameTagsTakeTheTeamColoursBeyondTheFirstFour) {
    Seat(4, 7);
    for (int i = 0; i < 4; ++i) seated[static_cast<size_t>(i)].team = static_cast<uint8_t>(i < 2 ? 5 : 7);
    EnterReady();
    CStateGameplay* play = Play();
    for (uint8_t seat = 0; seat < 4; ++seat) {
        const Ctl2D::CCtlLabel* label = play->GetNameLabel(play->SeatToSlot(seat));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetColor(), seat < 2 ? 0xFF5F3D00u : 0xFF004565u) << int(seat);
    }
}

TEST_F(GameplayPkTest, TheCeremonyStageIdlesEachSeatByTheWheelsPunishment) {
    for (const char* name : {"mrest0023", "mrest0052", "mrest0054", "mrest0080"})
        avatar_stage::WriteGameFile(std::string("Datas\\Motion\\") + name + ".mot", AvatarMotion(AvatarMove::Lose, true));
    for (const char* name : {"wrest0003", "wrest0027", "wrest0043", "wrest0046", "wrest0070"})
        avatar_stage::WriteGameFile(std::string("Datas\\Motion\\") + name + ".mot", AvatarMotion(AvatarMove::Lose, false));
    avatar_stage::AvatarStage stage;
    const PkReleaseFirst release{ui};
    Seat(4, 1);
    EnterReady();
    CStateGameplay* play = Play();
    peer.Send(CMsg(GAMEPLAY_MSG_PK_PUNISH) << uint8_t{255} << uint8_t{255} << uint8_t{1} << uint8_t{1});
    ASSERT_TRUE(RunUntil([&] { return play->Replies().wheelOpen == 1; }));
    peer.Send(PkTestPrizeList(CStateGameplay::MSG_PACKET_PRIZE_NTF, {{100965, "player0", "player1", 1}}));
    ASSERT_TRUE(RunUntil([&] { return play->Prizes().packetCeremony == 1; }));
    for (uint8_t seat = 0; seat < 4; ++seat) {
        const CDancer* dancer = play->GetDancer(play->SeatToSlot(seat));
        ASSERT_NE(dancer, nullptr);
        const CAnimPlayer* anim = dancer->avatar->GetAnimPlayer();
        ASSERT_NE(anim, nullptr);
        if (seat < 2) {
            EXPECT_EQ(anim->m_bLoop, 1u) << int(seat);
        } else {
            EXPECT_EQ(anim->m_pMotion, stage.motions->GetMotion(17, 0, dancer->male)) << int(seat);
            EXPECT_EQ(anim->m_bLoop, 0u) << int(seat);
        }
    }
}

TEST_F(GameplayPkTest, TheAngelCeremonyLinesUpGivesAndPairsTheGiverWithTheTaker) {
    // In the angel room the gift the own player takes waits for the hall's notice.
    CAngelBadgeMgr badges;
    Seat(4, 1);
    room->ownSeat = 0;
    room->playRoomType = 3;
    EnterReady();
    CStateGameplay* play = Play();
    ASSERT_NE(play->GetDancer(2), nullptr);
    const float homeX = play->GetDancer(2)->stageOffset.x;  // where it stands as the ceremony begins
    // Player 1 gives to player 0; players 2 and 3 get nothing.
    peer.Send(PkTestPrizeList(CStateGameplay::MSG_ANGEL_PRIZE_NTF, {{0, "player1", "player0", 0}}));
    ASSERT_TRUE(RunUntil([&] { return play->Prizes().angelCeremony == 1; }));
    // The stage: everybody out of sight until the line-up calls them.
    EXPECT_EQ(play->GetDancer(3)->stageOffset.x, 10000.0f);
    EXPECT_EQ(play->Prizes().home[2].x, homeX);
    ASSERT_TRUE(RunUntil([&] { return play->Prizes().step == 6; }, 800, 50));
    EXPECT_EQ(play->Prizes().steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(play->FindPrizeOwner(1), 0);
    EXPECT_EQ(play->FindPrizeOwner(2), CStateGameplay::SEATS);
    const GameplayPrizeState& p = play->Prizes();
    EXPECT_EQ(p.pairList, (std::vector<int>{0, 1}));  // the female dancer first
    EXPECT_EQ(p.sideOf, (std::array<int, 6>{1, 2, 0, 0, 0, 0}));
    EXPECT_EQ(play->GetDancer(0)->stageOffset.x, CeremonyPairPlace(0, 0).x);
    EXPECT_EQ(play->GetDancer(1)->stageOffset.x, CeremonyPairPlace(0, 1).x);
    EXPECT_EQ(play->GetDancer(2)->stageOffset.x, homeX);  // back where it stood
    // The pair stands face to face (the left partner turned right, the right one left); the
    // others keep facing the camera.
    EXPECT_EQ(play->GetDancer(0)->facingYaw, 270.0f);
    EXPECT_EQ(play->GetDancer(1)->facingYaw, 90.0f);
    EXPECT_EQ(play->GetDancer(2)->facingYaw, 0.0f);
    EXPECT_EQ(play->GetDancer(3)->facingYaw, 0.0f);
    // From the next frame the pair's gift windows stand apart: the left partner's 40 to the left
    // of its tag, the right one's 40 to the right; an unpaired dancer's over its tag.
    ASSERT_FALSE(RunUntil([] { return false; }, 1));
    for (int slot = 0; slot < 3; ++slot) {
        ASSERT_NE(play->GetNameTag(slot), nullptr) << slot;
        ASSERT_NE(play->GetCeremonyTag(slot), nullptr) << slot;
    }
    EXPECT_EQ(play->GetCeremonyTag(0)->m_fX, play->GetNameTag(0)->m_fX - 40.0f);
    EXPECT_EQ(play->GetCeremonyTag(1)->m_fX, play->GetNameTag(1)->m_fX + 40.0f);
    EXPECT_EQ(play->GetCeremonyTag(2)->m_fX, play->GetNameTag(2)->m_fX);
    EXPECT_EQ(play->GetCeremonyTag(1)->m_fY, play->GetNameTag(1)->m_fY);
    EXPECT_EQ(play->GetDancer(0)->facingYaw, 270.0f);  // the frames keep the pair turned
    EXPECT_EQ(play->GetDancer(1)->facingYaw, 90.0f);
    EXPECT_EQ(badges.m_bGiftFlag, 0);
    play->ReplyState().leaveAcked = 1;
    ASSERT_TRUE(RunUntil([&] { return Play() == nullptr; }, 400, 50));
    EXPECT_EQ(ui.States().GetCurStateId(), CStateGameplay::HALL_STATE);
    EXPECT_EQ(badges.m_bGiftFlag, 1);
    EXPECT_EQ(badges.m_nGiftCount, 1);
    room->playRoomType = 0;
}

TEST(GameplayCeremony, PairsAreMutualAndTheFemaleDancerLeads) {
    const std::array<bool, 6> male{true, false, true, false, true, true};
    EXPECT_EQ(CeremonyBuildPairs({1, 0, 3, 2, 4, 5}, male), (std::vector<int>{1, 0, 3, 2}));
    // A one-sided choice pairs nobody; two men pair in slot order.
    EXPECT_EQ(CeremonyBuildPairs({1, 2, 2, 3, 5, 4}, male), (std::vector<int>{4, 5}));
    EXPECT_EQ(CeremonyBuildPairs({0, 1, 2, 3, 4, 5}, male), (std::vector<int>{}));
    EXPECT_EQ(CeremonyLinePlace(1, 0, true).z, CeremonyLinePlace(1, 0, false).z + 12);
    EXPECT_EQ(CeremonyLinePlace(2, 0, false).x, 0.0f);
}

TEST_F(GameplayPkTest, TheWheelSpinsStopsOnItsSectorSoundsAndClosesItself) {
    ASSERT_TRUE(ui.StartState());
    struct Case {
        int32_t result;
    };
    for (const Case& c : {Case{3}, Case{-1}, Case{7}}) {
        SCOPED_TRACE(c.result);
        CTurnPlateDlg wheel;
        wheel.SetResult(c.result);
        const uint32_t opened = CInstanceMgr::Instance()->GetLocalTime()->GetTime();
        wheel.Process();
        ASSERT_NE(wheel.GetWheel(), nullptr);
        // When each phase began, in ms after the opening: spin, stop ordered, sound, closed.
        std::array<uint32_t, 4> at{};
        bool spun = false, stopping = false, sounded = false;
        for (int i = 0; i < 150 && !wheel.IsClosed(); ++i) {
            ui.Frame(100);
            wheel.Process();
            const uint32_t t = CInstanceMgr::Instance()->GetLocalTime()->GetTime() - opened;
            if (!spun && wheel.IsSpinning()) spun = true, at[0] = t;
            if (!stopping && wheel.IsStopping()) stopping = true, at[1] = t;
            if (stopping && !sounded && !wheel.IsSpinning()) sounded = true, at[2] = t;
            if (wheel.IsClosed()) at[3] = t;
        }
        ASSERT_TRUE(wheel.IsClosed());
        const std::array<uint32_t, 4> expected{1000, 4000, 7500, 9500};
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_GE(at[k], expected[k]) << k;
            EXPECT_LE(at[k], expected[k] + 100 * static_cast<uint32_t>(k + 1)) << k;
        }
        // At rest on the result's sector: 60 degrees a sector, -1 on -60 degrees.
        EXPECT_FALSE(wheel.GetWheel()->IsLanding());
        EXPECT_NEAR(std::remainder(wheel.GetWheel()->GetAngle() - CTurnPlateDlg::RestAngle(c.result), 6.2831855f), 0.0f, 1e-3);
    }
}

namespace {

// A wheel whose sector never comes to rest: it never finishes. `gone` tells when it was deleted.
class PkStuckWheel : public CDlgBase {
public:
    explicit PkStuckWheel(bool& gone) : m_gone(gone) {}
    ~PkStuckWheel() override { m_gone = true; }
    void Create() override {}

private:
    bool& m_gone;
};

}  // namespace

// The ceremony waits for the wheel to close, but no more than twenty seconds: a wheel that never
// closes is let go with a warning and the losers' act follows.
TEST_F(GameplayPkTest, AWheelThatNeverClosesIsLetGoAfterTwentySeconds) {
    peer.Ignore(CStatisticDlg::MSG_SONG_END_REQ);
    Seat(4, 1);
    RoomPk().punishFlag = 1;
    RoomPk().drawSeat = 1;  // another client draws: the server's 4026 brings the punishment
    EnterReady();
    StartDancing();
    EndMatch({100, 300, 50, 60, 0, 0});
    bool wheelAsked = false, stuckGone = false;
    uint32_t stuckAt = 0, goneAt = 0;
    const std::vector<int> steps = RunCeremony([&](int step) {
        const uint32_t now = CInstanceMgr::Instance()->GetLocalTime()->GetTime();
        if (step == 2 && !wheelAsked) {
            wheelAsked = true;
            peer.Send(CMsg(GAMEPLAY_MSG_PK_PUNISH) << uint8_t{255} << uint8_t{255} << uint8_t{2} << uint8_t{2});
        }
        if (step == 10 && stuckAt == 0) {
            Play()->AdoptWheelDialog(new PkStuckWheel(stuckGone));
            stuckAt = now;
        }
        if (step == 11 && goneAt == 0) goneAt = now;
    });
    EXPECT_EQ(steps, (std::vector<int>{1, 4, 5, 7, 8, 9, 2, 10, 11, 3, 6}));
    ASSERT_NE(stuckAt, 0u);
    EXPECT_TRUE(stuckGone);
    EXPECT_GE(goneAt - stuckAt, 19900u);  // the step's timer started the frame before the swap
    EXPECT_LE(goneAt - stuckAt, 20100u);
    EXPECT_TRUE(Play()->HasResultDialog());
}

// --- the duel on the OpenGL back end ----------------------------------------------------------

namespace {

constexpr uint32_t kPkGlWidth = 800, kPkGlHeight = 600, kPkGlCell = 20;

const char* const kPkBoutGolden[] = {
#include "GameplayPkGolden.inc"
};

constexpr uint32_t kPkBubbleGlWidth = 800, kPkBubbleGlHeight = 600, kPkBubbleGlCell = 20;

const char* const kPkBubbleGolden[] = {
#include "GameplayPkBubbleGolden.inc"
#include "CallRef.h"
};

// Four players seated in a duel room (teams 1 and 2, the own player on seat 0) and the play
// entered and loaded: true at the wait for the start.
bool PkGlEnterDuel(UiSession& ui, SongTestWorld& world, ScriptedPeer& peer, std::array<CPlayerInfo, 4>& seated) {
    world.room->gameMode = 1;
    world.room->ownSeat = 0;
    for (int i = 0; i < 4; ++i) {
        CPlayerInfo& p = seated[static_cast<size_t>(i)];
        p.Clear();
        std::snprintf(p.name, sizeof p.name, "player%c", static_cast<char>('0' + i));
        p.gender = static_cast<uint8_t>(i < 2 ? 1 : 0);
        p.team = static_cast<uint8_t>(i < 2 ? 1 : 2);
        world.room->seatPlayers[i] = &p;
        world.room->seatStates[i] = 1;
    }
    peer.Ignore(CStateGameplay::MSG_SEGMENT_SCORE_REQ);
    peer.Ignore(CStateGameplay::MSG_PLAY_READY_REQ);
    if (!ui.Connect(peer) || !ui.StartState()) return false;
    ui.States().RequestState(CStateGameplay::STATE_ID);
    auto play = [&] { return dynamic_cast<CStateGameplay*>(ui.States().GetState()); };
    if (!SongTestRunUntil(ui, [&] { return play() && play()->GetPhase() == 2; })) return false;
    // Expected once loaded: the peer's step time-out would count the loading too.
    peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
    return peer.WaitDone();
}

}  // namespace

class GameplayPkOnGl : public GlWindowTest<kPkGlWidth, kPkGlHeight> {};

// The first bout of a four-player duel as the frame draws it: the own bout's playfield with its
// notes, the duel panel with both contestants' names and life gauges, over the cleared stage.
TEST_F(GameplayPkOnGl, TheFirstBoutMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        ScriptedPeer peer;
        TrustedCa trust{peer};
        UiSession ui(SongTestUiFiles(), m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        SongTestWorld world(ui);
        CScriptMgr scripts;
        CInputActionMap actions;
        std::array<CPlayerInfo, 4> seated{};
        ASSERT_TRUE(PkGlEnterDuel(ui, world, peer, seated));
        auto runUntil = [&](CallRef<bool()> done) { return SongTestRunUntil(ui, done); };
        auto play = [&] { return dynamic_cast<CStateGameplay*>(ui.States().GetState()); };
        peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
        // The entrances start on the notice's arrival: taken before the clock steps on, they start
        // on the same frame however slow the link is.
        ASSERT_TRUE(ui.PumpUntil([&] { return play()->GetPhase() != 2; }));
        ASSERT_TRUE(runUntil([&] { return play()->GetPhase() == 5; }));
        CNewNote* note = play()->Pk().boutNotes[0]->Note();
        // Into the second measure, while the bout's short routine still dances (its end closes the
        // playfield), the second contestant behind on life.
        ASSERT_TRUE(runUntil([&] { return note->m_state == 2 && note->m_position >= 192 + 120; }));
        ASSERT_EQ(play()->GetPhase(), 5);
        if (CDancer* rival = play()->GetDancer(2)) rival->life = 300;
        ui.Frame();
        drawn = SongTestGlFrame(ui, kPkGlWidth, kPkGlHeight, kPkGlCell);
        ASSERT_FALSE(drawn.empty());
        ui.States().Release();
        for (CPlayerInfo*& seat : world.room->seatPlayers) seat = nullptr;
    }
    EXPECT_EQ(GlGoldenMismatches(drawn, kPkBoutGolden, std::size(kPkBoutGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

class GameplayPkBubbleOnGl : public GlWindowTest<kPkBubbleGlWidth, kPkBubbleGlHeight> {};

// A watcher of the first bout with its combo bubble over its head, seen from in front.
TEST_F(GameplayPkBubbleOnGl, AWatchersBubbleMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        ScriptedPeer peer;
        TrustedCa trust{peer};
        UiSession ui(SongTestUiFiles(), m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        SongTestWorld world(ui);
        avatar_stage::AvatarStage stage;
        const PkReleaseFirst release{ui};
        CScriptMgr scripts;
        CInputActionMap actions;
        std::array<CPlayerInfo, 4> seated{};
        ASSERT_TRUE(PkGlEnterDuel(ui, world, peer, seated));
        auto play = [&] { return dynamic_cast<CStateGameplay*>(ui.States().GetState()); };
        CDancer* watcher = play()->GetDancer(1);
        ASSERT_NE(watcher, nullptr);
        ASSERT_NE(watcher->avatar, nullptr);
        play()->ShowDancerExpression(1, 5);
        ui.Frames(3, 200);
        ASSERT_EQ(watcher->expressionBoard->m_pParent, watcher->avatar);
        CRenderSysD3D& sys = ui.Env().Sys();
        ASSERT_TRUE(sys.BeginScene());
        sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        const plat::D3DXVECTOR3 at = watcher->avatar->m_vWorldPosition + plat::D3DXVECTOR3(0, 40, 0);
        CCamera* camera = g_pCameraMgr->GetSpareCamera();
        camera->InitLookAt(at + plat::D3DXVECTOR3(0, 10, -110), at);
        g_pCameraMgr->ChangeCamera(camera);
        g_pCameraMgr->Update();
        sys.SetViewTransform(&g_pCameraMgr->GetView());
        sys.SetProjectionTransform(&g_pCameraMgr->GetProjection());
        g_pSceneMgr->Render();
        sys.EndScene();
        ASSERT_EQ(sys.SwapBuffers(), plat::D3D_OK);
        const std::vector<uint32_t> pixels = ReadFrontBufferRgb(sys.GetDevice(), kPkBubbleGlWidth, kPkBubbleGlHeight);
        ASSERT_EQ(pixels.size(), size_t{kPkBubbleGlWidth} * kPkBubbleGlHeight);
        WriteGoldenPicture(pixels, kPkBubbleGlWidth, kPkBubbleGlHeight);
        drawn = GlGoldenSample(pixels, kPkBubbleGlWidth, kPkBubbleGlHeight, kPkBubbleGlCell);
        ui.States().Release();
        for (CPlayerInfo*& seat : world.room->seatPlayers) seat = nullptr;
    }
    EXPECT_EQ(GlGoldenMismatches(drawn, kPkBubbleGolden, std::size(kPkBubbleGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}
