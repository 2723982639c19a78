// The arrow-sequence play against a scripted server: the data thread while messages wait, the
// ready report, the start time on the game clock with the logo hold, relayed judgements moving
// scores, ranks and combo pictures, the watcher's leave key, the cameras, a failing load raised
// once, leaving with 3013; the play's tables; and the dancers on the demo avatars with their
// companions, dances and end motions.
#include "QkPlayFixture.h"
#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/CtlStatic.h"
#include "modes/QkModeVariants.h"
#include "replay/ReplayRecord.h"
#include "scene/QKDancer.h"
#include "AvatarFixture.h"
#include "DancerFixture.h"
#include "DemoDress.h"
#include "scene/Avatar.h"
#include "system/CameraMgr.h"

#include <climits>
#include <map>

TEST_F(StateGamePlayQKTest, APlayLoadsStartsOnTheGameClockFollowsTheRelaysAndLeavesWith3013) {
    players->entryAnnounceFlag = 1;
    Enter();
    EXPECT_EQ(players->entryAnnounceFlag, 0);  // the room it goes back to announces no fame
    EXPECT_TRUE(Play()->IsBusy());
    ui.Frames(5);
    EXPECT_EQ(Play()->GetPhase(), 0);

    peer.Expect(CStateGamePlay_QK::MSG_PLAY_LOADED);
    released = true;
    ASSERT_TRUE(RunUntil([&] { return Play()->GetPhase() == 2; }));
    ASSERT_TRUE(peer.WaitDone());
    ASSERT_NE(Play()->GetMode(), nullptr);
    EXPECT_EQ(Play()->GetDancerCount(), 3u);
    const std::array<uint8_t, 6> map{0, 255, 1, 255, 255, 2};
    EXPECT_EQ(Play()->GetSeatToDancer(), map);
    EXPECT_EQ(LoadLe32(&Play()->GetGameInfo()[0]), 188u);
    EXPECT_EQ(LoadLe32(&Play()->GetGameInfo()[24]), DemoArrowSong::NUMBER);

    const uint32_t start = QkTestGameNow() + 1000;
    CMsg startMsg(CStateGamePlay_QK::MSG_PLAY_START);
    startMsg << start;
    peer.Send(startMsg);
    ASSERT_TRUE(RunUntil([&] { return Play()->GetPhase() == 3; }));
    EXPECT_EQ(Play()->GetStartTime(), start);
    ASSERT_TRUE(RunUntil([&] { return Play()->IsLogoShown(); }));
    EXPECT_GE(QkTestGameNow(), start);
    // The song starts once the logo has been held 5000 ms past the start time.
    while (QkTestGameNow() < start + 4980) ui.Frame();
    EXPECT_EQ(Play()->GetPhase(), 3);
    ASSERT_TRUE(RunUntil([&] { return Play()->GetPhase() == 5; }, 10));
    EXPECT_GE(QkTestGameNow(), start + 5000);
    EXPECT_EQ(Play()->GetMode()->m_stopped, 0);

    // Seat 2 (dancer 1) relays a perfect with combo 11; the own seat misses.
    peer.Send(QkTestRelay(2, 0, 11, 500));
    peer.Send(QkTestRelay(0, 4, 0, 120));
    ASSERT_TRUE(RunUntil([&] { return Play()->GetOwnScore() == 120; }));
    EXPECT_EQ(Play()->GetJudgeKinds(), std::vector<int32_t>{0});
    ASSERT_EQ(Play()->GetScheduledMotions().size(), 1u);
    EXPECT_EQ(Play()->GetScheduledMotions()[0].seat, 2);
    EXPECT_EQ(Play()->GetScheduledMotions()[0].startBar, 9);
    const std::array<int32_t, 6> ranks{1, 0, 2, 0, 0, 0};
    EXPECT_EQ(Play()->GetDancerRanks(), ranks);
    EXPECT_EQ(Play()->GetSeatCombo(2).tens, 1);
    EXPECT_EQ(Play()->GetSeatCombo(2).units, 0);
    EXPECT_EQ(Play()->GetSeatJudgement(2), 0);
    EXPECT_EQ(Play()->GetSeatJudgement(0), -1);  // the own seat shows its own judgement

    // Motions: three presets, step motions by id, nothing for the companion alone or no dancer.
    Play()->PlayDancerMotion(1, 3, 1, 0, 0);
    Play()->PlayDancerMotion(1, 1, 1, 0, 0);
    Play()->PlayDancerMotion(1, 0, 0, 0, 0);
    Play()->PlayDancerMotion(1, 0, 0, 0, 1);
    Play()->PlayDancerMotion(255, 0, 0, 0, 0);
    Play()->PlayDancerMotion(1, 60000, 0, 0, 0);
    EXPECT_EQ(Play()->GetPlayedMotions(), (std::vector<std::string>{"w_003131.mot", Play()->GetMotionNames().step.at(0)}));

    // A seat that is not a seat is dropped.
    peer.Send(QkTestRelay(9, 0, 2, 999));
    ui.Frames(3);
    EXPECT_EQ(Play()->GetJudgeKinds().size(), 1u);

    peer.Expect(CStateGamePlay_QK::MSG_PLAY_EXIT);
    ASSERT_TRUE(ui.RunUntilState(kQkTestRoomState));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(room->inRoom, 1);
}

// The song's end: the end motions, then the result dialog tells the server; the final results
// fill its rows in rank order (an entry for an empty seat dropped); "ok" fades into the room.
TEST_F(StateGamePlayQKTest, TheSongsEndOpensTheResultsWhichTheFinalResultsFillAndOkLeavesForTheRoom) {
    EnterAndSetUp();
    SongToResults();
    EXPECT_EQ(Play()->GetEndStep(), 0);
    EXPECT_EQ(room->inRoom, 0);
    ASSERT_TRUE(peer.WaitDone());
    // A second song-over event starts nothing while the dialog is open.
    Play()->OnSongEnded();
    EXPECT_EQ(Play()->GetEndStep(), 0);

    DemoArrowResultEntry own{}, wind{}, snow{}, nobody{};
    own.seat = 0, own.rank = 2, own.score = 300, own.levelGain = 1, own.experience = 120;
    wind.seat = 2, wind.rank = 2, wind.score = 400;
    snow.seat = 5, snow.rank = 1, snow.score = 900;
    nobody.seat = 3, nobody.rank = 1;
    seated[0]->level = 4;
    peer.Send(DemoArrowResultsMsg({own, wind, nobody, snow}, 2));
    ASSERT_TRUE(RunUntil([&] { return FindControl("nick3") && dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("nick3"))->GetText() != ""; }));
    const auto nick = [](int n) { return dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("nick" + std::to_string(n)))->GetText(); };
    EXPECT_EQ(nick(1), "雪");
    EXPECT_EQ(nick(2), "风");
    EXPECT_EQ(nick(3), "我");
    EXPECT_EQ(seated[0]->level, 5);
    EXPECT_EQ(Play()->GetResultDialog()->GetExperience(), 120);
    // An empty gift list turns "ok" on; pressing it fades into the room.
    CMsg gifts(CStateGamePlay_QK::MSG_GIFT_LIST);
    gifts << uint32_t{0};
    peer.Send(gifts);
    ui.Frames(3);
    ASSERT_NE(FindControl("ok"), nullptr);
    EXPECT_FALSE(FindControl("ok")->IsDisabled());
    ASSERT_TRUE(ui.Click("ok"));
    peer.Expect(CStateGamePlay_QK::MSG_PLAY_EXIT);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == kQkTestRoomState; }));
    ASSERT_TRUE(peer.WaitDone());
}

// In a team play each team's rows form the group of its team byte: the team holding rank 1
// first, then rank 2, then the rest; no team's rows are lost.
TEST_F(StateGamePlayQKTest, TeamPlayResultsKeepEveryTeam) {
    room->teamLayout = 3;
    seated[0]->team = 1;
    seated[2]->team = 2;
    seated[5]->team = 3;
    EnterAndSetUp();
    SongToResults();
    ASSERT_TRUE(peer.WaitDone());
    DemoArrowResultEntry own{}, wind{}, snow{};
    own.seat = 0, own.rank = 3, own.score = 100;
    wind.seat = 2, wind.rank = 2, wind.score = 400;
    snow.seat = 5, snow.rank = 1, snow.score = 900;
    peer.Send(DemoArrowResultsMsg({own, wind, snow}, 2));
    const auto nick = [](int n) {
        auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("nick" + std::to_string(n)));
        return label ? label->GetText() : std::string("<none>");
    };
    ASSERT_TRUE(RunUntil([&] { return nick(1) != ""; }));
    ui.Frames(3);
    EXPECT_EQ(nick(1), "雪");
    EXPECT_EQ(nick(2), "风");
    EXPECT_EQ(nick(3), "我");
}

using QkXyz = std::array<float, 3>;
QkXyz QkXyzOf(const plat::D3DXVECTOR3& v) { return {v.x, v.y, v.z}; }
// Where a seat's dancer stands on the stage.
QkXyz QkSeatPlace(const CStateGamePlay_QK& play, int seat) {
    return QkXyzOf(play.GetDancer(play.GetSeatToDancer()[static_cast<size_t>(seat)])->stageOffset);
}

// The stage's front place follows the best score and eases in over a second; at the song's end
// a showcase notice stands the worst dancer beside the leader before the end motions, which the
// replay keeps as seat events (5 the winner, 4 the others).
TEST_F(StateGamePlayQKTest, TheLeaderTakesTheFrontPlaceAndTheShowcaseEndsTheSong) {
    EnterAndSetUp();
    CMsg startMsg(CStateGamePlay_QK::MSG_PLAY_START);
    startMsg << QkTestGameNow();
    peer.Send(startMsg);
    ASSERT_TRUE(RunUntil([&] { return Play()->GetPhase() == 5; }));
    const auto at = [&](int seat) { return QkSeatPlace(*Play(), seat); };
    EXPECT_EQ(Play()->GetFrontSeats()[0], 0);  // the room's front seat starts in front
    const QkXyz windPlace = at(2);
    peer.Send(QkTestRelay(2, 0, 1, 500));
    peer.Send(QkTestRelay(0, 0, 1, 300));
    peer.Send(QkTestRelay(5, 0, 1, 100));
    // All three relays arrive before the song ends: the showcase picks its rival by their scores.
    const auto score = [&](int seat) { return Play()->GetDancer(Play()->GetSeatToDancer()[seat])->score; };
    ASSERT_TRUE(RunUntil([&] { return Play()->GetFrontSeats()[0] == 2 && score(0) == 300 && score(5) == 100; }));
    EXPECT_NE(at(2)[2], 0.0f);  // still on its way
    ui.Frames(12, 100);
    EXPECT_EQ(at(2), (QkXyz{0, 0, 0}));
    EXPECT_EQ(at(0), windPlace);
    std::vector<std::pair<int, float>> moves;
    for (const ReplayEvent& e : Play()->GetReplayRecord()->Events())
        if (e.kind == 2) moves.emplace_back(e.seat, e.Z());
    EXPECT_EQ(moves, (std::vector<std::pair<int, float>>{{2, 0.0f}, {0, windPlace[2]}}));

    room->gateNoticeFlag = 1;
    Play()->OnSongEnded();
    ui.Frames(3, 100);
    EXPECT_EQ(Play()->GetEndStep(), 4);  // the pair walks together for a second
    EXPECT_TRUE(Play()->IsShowcaseRunning());
    EXPECT_EQ(Play()->GetShowcaseRival(), 5);
    EXPECT_LT(at(5)[0], 50.0f);  // heading for (23.695, 0, -20.783) beside the front place
    EXPECT_GT(at(5)[0], 23.695f);
    ASSERT_TRUE(RunUntil([&] { return Play()->GetResultDialog() != nullptr; }));
    EXPECT_EQ(room->gateNoticeFlag, 0);
    std::map<int, int> ends;
    for (const ReplayEvent& e : Play()->GetReplayRecord()->Events())
        if (e.kind == 13) ends[e.seat] = e.b;
    EXPECT_EQ(ends, (std::map<int, int>{{0, 4}, {2, 5}, {5, 4}}));
}

// The family relay puts each team's member of the turn in front; nothing moves before the relay
// has begun. Totals of 9999 each are a plain draw, 10000 each a shared victory.
class QkFamilyEndTest : public StateGamePlayQKTest {
protected:
    void PlayRelayTo(int32_t each) {
        room->qkSubMode = 9;
        room->teamLayout = 2;
        const uint8_t lists[6] = {2, 255, 0, 255, 255, 5};
        std::memcpy(room->teamSeatLists, lists, sizeof lists);
        std::copy(std::begin(lists), std::end(lists), room->startData.familyPlaces.begin());
        seated[0]->team = 1;
        seated[2]->team = 1;
        seated[5]->team = 2;
        EnterAndSetUp();
        const auto at = [&](int seat) { return QkSeatPlace(*Play(), seat); };
        const QkXyz start = at(0);
        ui.Frames(12, 100);
        EXPECT_EQ(at(0), start);
        auto* family = dynamic_cast<CQkModeFamily*>(Play()->GetMode());
        ASSERT_NE(family, nullptr);
        family->m_relayBar = 0;  // the first turn: member 2 of each team in front
        ui.Frames(12, 100);
        EXPECT_EQ(at(0), (QkXyz{-20, 0, 20}));
        EXPECT_EQ(at(5), (QkXyz{20, 0, 20}));
        EXPECT_EQ(Play()->GetDancer(Play()->GetSeatToDancer()[0])->facingYaw, -80.0f);

        CMsg startMsg(CStateGamePlay_QK::MSG_PLAY_START);
        startMsg << QkTestGameNow();
        peer.Send(startMsg);
        ASSERT_TRUE(RunUntil([&] { return Play()->GetPhase() == 5; }));
        peer.Send(QkTestRelay(0, 0, 1, static_cast<uint32_t>(each)));
        peer.Send(QkTestRelay(5, 0, 1, static_cast<uint32_t>(each)));
        ASSERT_TRUE(RunUntil([&] { return Play()->GetTeamScore(1) == each && Play()->GetTeamScore(0) == each; }));
        Play()->OnSongEnded();
        ASSERT_TRUE(RunUntil([&] { return Play()->GetResultDialog() != nullptr; }));
    }
};

TEST_F(QkFamilyEndTest, TotalsOf9999AreADrawWithoutTheVictory) {
    PlayRelayTo(9999);
    EXPECT_EQ(Play()->GetTeamWinTime(), 0u);
}

TEST_F(QkFamilyEndTest, TotalsOf10000AreAVictoryForEverySeatedPlayer) {
    PlayRelayTo(10000);
    EXPECT_NE(Play()->GetTeamWinTime(), 0u);
}

TEST_F(StateGamePlayQKTest, ThePetPlaysStartTheSongOneSecondAfterTheStartTime) {
    room->qkSubMode = 7;
    EnterAndSetUp();
    const uint32_t start = QkTestGameNow() + 200;
    CMsg startMsg(CStateGamePlay_QK::MSG_PLAY_START);
    startMsg << start;
    peer.Send(startMsg);
    ASSERT_TRUE(RunUntil([&] { return Play()->GetPhase() == 3; }));
    while (QkTestGameNow() < start + 980) ui.Frame();
    EXPECT_EQ(Play()->GetPhase(), 3);
    ASSERT_TRUE(RunUntil([&] { return Play()->GetPhase() == 5; }, 10));
}

// What the mode object and its generator tell during the song goes into the recording, which its
// replay plays back: Insert and Delete switch the direction and mark states, a judgement its level
// with the flags and gauge, the crazy stages and the pet's mark their own events.
TEST_F(StateGamePlayQKTest, TheModesNoticesGoIntoTheRecording) {
    room->qkSubMode = 7;
    EnterAndSetUp();
    CMsg startMsg(CStateGamePlay_QK::MSG_PLAY_START);
    startMsg << QkTestGameNow() + 200;
    peer.Send(startMsg);
    ASSERT_TRUE(RunUntil([&] { return Play()->GetPhase() == 5; }, 2000));
    auto* mode = dynamic_cast<CQkModePet*>(Play()->GetMode());
    ASSERT_NE(mode, nullptr);
    const CReplayRecord* record = Play()->GetReplayRecord();
    ASSERT_NE(record, nullptr);
    const auto last = [&](int32_t kind, int sub = -1) -> const ReplayEvent* {
        const ReplayEvent* found = nullptr;
        for (const ReplayEvent& e : record->Events())
            if (e.kind == kind && (sub < 0 || e.a == sub)) found = &e;
        return found;
    };

    // The main loop draws the state after its update; the mode object polls the keys there.
    ASSERT_TRUE(ui.PressKey("Insert"));
    ui.States().RenderState();
    const ReplayEvent* dir = last(28, 1);
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(dir->b, CQkSeqGen::STATE_ON_REQUESTED);
    EXPECT_EQ(dir->seat, 0);
    ASSERT_TRUE(ui.PressKey("Delete"));
    ui.States().RenderState();
    ASSERT_NE(last(28, 2), nullptr);
    EXPECT_EQ(last(28, 2)->b, CQkSeqGen::STATE_ON_REQUESTED);

    // A judgement at level 1 passes it: level 2, no free style, no finish, the gauge value 0.
    peer.Expect(CQkMode::MSG_PLAY).Skip(26);
    mode->JudgeTurn(0);
    ASSERT_TRUE(peer.WaitDone());
    const ReplayEvent* level = last(31);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->a, 2);
    EXPECT_EQ(level->b, 0);
    EXPECT_EQ(level->c, 0);
    EXPECT_EQ(level->time, mode->m_musicPos);
    EXPECT_EQ(level->seat, 0);

    // The crazy stages and the pet's mark as the mode object fires them.
    const uint8_t zero = 0, six = 6, turn = 1;
    for (auto* stage : {&mode->m_onStage1, &mode->m_onStage2, &mode->m_onStage3, &mode->m_onStage4}) stage->Fire(&zero);
    for (int sub = 6; sub <= 9; ++sub) EXPECT_NE(last(28, sub), nullptr) << sub;
    mode->m_onPetMark.Fire(&six, &turn);
    ASSERT_NE(last(32), nullptr);
    EXPECT_EQ(last(32)->a, 6);
    EXPECT_EQ(last(32)->b, 1);
}

TEST_F(StateGamePlayQKTest, AWatchersQLeavesF2WalksTheCamerasAndALeaveAnswerFades) {
    room->ownSeat = 7;
    EnterAndSetUp();
    EXPECT_FALSE(Play()->GetScreen().IsShown("myscore"));  // a watcher scores nothing
    std::vector<int> cameras;
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(ui.PressKey("F2"));
        cameras.push_back(Play()->GetCameraIndex());
    }
    EXPECT_EQ(cameras, (std::vector<int>{0, 1, 2, 3, 4, 5, -1}));
    // Q alone does nothing of its own; with Ctrl held it leaves.
    ASSERT_TRUE(ui.PressKey("Q"));
    EXPECT_EQ(BoxText(), "<no box>");
    peer.Expect(CStateGamePlay_QK::MSG_LEAVE_ROOM);
    ASSERT_TRUE(ui.HoldKey("Left Ctrl", true));
    ASSERT_TRUE(ui.PressKey("Q"));
    ASSERT_TRUE(ui.HoldKey("Left Ctrl", false));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "退回大厅……");

    CMsg refused(CStateGamePlay_QK::MSG_LEAVE_ROOM_ACK);
    refused << uint32_t{3};
    peer.Send(refused);
    ASSERT_TRUE(RunUntil([&] { return BoxText() == "<no box>"; }));
    EXPECT_EQ(ui.States().GetCurStateId(), CStateGamePlay_QK::STATE_ID);
    CMsg granted(CStateGamePlay_QK::MSG_LEAVE_ROOM_ACK);
    granted << uint32_t{0};
    peer.Send(granted);
    peer.Expect(CStateGamePlay_QK::MSG_PLAY_EXIT);
    ASSERT_TRUE(RunUntil([&] { return Play()->GetNextState() == CStateGamePlay_QK::HALL_STATE; }));
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == CStateGamePlay_QK::HALL_STATE; }));
    ASSERT_TRUE(peer.WaitDone());
}

// 4085: the gains count, a flash of the floor comes back 350 ms later, an expression shows its
// animation over the dancer; a seat that is not a seat is dropped.
TEST_F(StateGamePlayQKTest, ExpressionNoticesFlashTheFloorAndShowTheirAnimation) {
    EnterAndSetUp();
    CMsg notice(CStateGamePlay_QK::MSG_QK_EXPRESSION);
    notice << uint8_t{3} << uint8_t{2} << uint32_t{40} << uint8_t{2} << uint8_t{1};
    notice << uint8_t{9} << uint32_t{70} << uint8_t{2} << uint8_t{3};
    notice << uint8_t{5} << uint32_t{5} << uint8_t{1} << uint8_t{7};
    peer.Send(notice);
    ASSERT_TRUE(RunUntil([&] { return Play()->IsFloorFlashPending(); }));
    const uint32_t sent = CInstanceMgr::Instance()->GetLocalTime()->GetTime();
    EXPECT_EQ(Play()->GetFloorFlashDancers(), std::vector<int32_t>{1});
    EXPECT_EQ(Play()->GetDancer(1)->score, 40);
    EXPECT_EQ(Play()->GetDancer(2)->score, 5);
    EXPECT_EQ(Play()->GetExpression(1).animation, "PlayingExp\\laugh.an");
    EXPECT_EQ(Play()->GetExpression(1).frames.size(), 3u);
    EXPECT_TRUE(Play()->GetExpression(2).frames.empty());  // 7 is no expression
    ASSERT_TRUE(RunUntil([&] { return !Play()->IsFloorFlashPending(); }));
    EXPECT_GT(CInstanceMgr::Instance()->GetLocalTime()->GetTime() - sent, 350u);
    // A score stays at the top of its range when the gains would pass it.
    CMsg large(CStateGamePlay_QK::MSG_QK_EXPRESSION);
    large << uint8_t{2} << uint8_t{5} << uint32_t{0x7FFFFFFF} << uint8_t{0} << uint8_t{0};
    large << uint8_t{5} << uint32_t{0x7FFFFFFF} << uint8_t{0} << uint8_t{0};
    peer.Send(large);
    ASSERT_TRUE(RunUntil([&] { return Play()->GetDancer(2)->score != 5; }));
    EXPECT_EQ(Play()->GetDancer(2)->score, INT32_MAX);
}

namespace {

// The play with its crazy gauge's members open to the test.
class QkGaugePlay : public CStateGamePlay_QK {
public:
    using CStateGamePlay_QK::m_crazyBurstShown;
    using CStateGamePlay_QK::m_crazyLevel;
    using CStateGamePlay_QK::m_crazyPoints;
    using CStateGamePlay_QK::m_crazyStepTime;
    using CStateGamePlay_QK::m_crazyTop;
};

}  // namespace

// The crazy sub-modes' gauge display: a burst waits for the small count to rest, then shows the
// large count with the lightning, gone 30 ms later; a full bar at the top level lights the top
// words once; a new level flashes its picture in three steps.
TEST_F(StateGamePlayQKTest, TheCrazyGaugeShowsItsBurstLightningTopWordsAndLevelFlash) {
    room->qkSubMode = 5;
    ui.States().SetStateFactory([](int id) -> IState* {
        if (id == CStateGamePlay_QK::STATE_ID) return new QkGaugePlay();
        return new RecordingState();
    });
    EnterAndSetUp();
    auto* play = static_cast<QkGaugePlay*>(Play());
    const QkPlayScreen& s = play->GetScreen();
    auto* gauge = dynamic_cast<Ctl2D::CCtlProgressBar*>(s.Control("gaugeline_y"));
    ASSERT_NE(gauge, nullptr);
    play->m_crazyPoints = 20000;
    play->m_crazyLevel = 3;
    play->m_crazyBurstShown = 1;
    ui.Frame(10);
    EXPECT_EQ(play->m_crazyBurstShown, 0);
    EXPECT_TRUE(s.IsShown("bonus_large"));
    EXPECT_EQ(dynamic_cast<Ctl2D::CCtlNumLabel*>(s.Control("bonus_large"))->GetValue(), 20000);
    EXPECT_TRUE(s.IsShown("gauge_font_crazy"));
    EXPECT_FALSE(s.IsShown("gauge_font_level"));
    EXPECT_TRUE(play->IsCrazyLightningShown());
    ui.Frame(10);
    EXPECT_TRUE(play->IsCrazyLightningShown());  // 30 ms are not over yet
    ui.Frame(25);
    EXPECT_FALSE(play->IsCrazyLightningShown());
    EXPECT_FALSE(s.IsShown("gauge_font_crazy"));
    EXPECT_TRUE(s.IsShown("gauge_lightning_y0"));
    EXPECT_TRUE(s.IsShown("gauge_font_level_2"));
    EXPECT_EQ(gauge->GetPos(), 0);

    play->m_crazyTop = 1;
    ui.Frame(10);
    EXPECT_FALSE(s.IsShown("gauge_font_crazy"));  // the bar is not full
    gauge->SetPos(99);
    ui.Frame(10);
    EXPECT_TRUE(s.IsShown("gauge_font_crazy"));
    EXPECT_TRUE(s.IsShown("gauge_lightning_y1"));
    EXPECT_EQ(play->m_crazyTop, 0);

    play->m_crazyLevel = 1;
    play->m_crazyStepTime = CInstanceMgr::Instance()->GetLocalTime()->GetTime();
    ui.Frame(600);
    EXPECT_EQ(play->GetCrazyStep(), 0);
    ui.Frame(100);
    EXPECT_EQ(play->GetCrazyStep(), 1);
    EXPECT_TRUE(s.IsShown("gauge_font_level_1"));
    ui.Frame(60);
    EXPECT_EQ(play->GetCrazyStep(), 2);
    ui.Frame(60);
    EXPECT_EQ(play->GetCrazyStep(), 0);
    EXPECT_EQ(play->m_crazyStepTime, 0u);
    EXPECT_TRUE(s.IsShown("gauge_font_level"));

    // A play prize note puts the crazy-move window away.
    ui.Frame(3000);
    s.Show("WinCrazyMoveMain", true);
    ui.Frame(10);
    ASSERT_TRUE(s.IsShown("WinCrazyMoveMain"));
    CMsg prize(CStateGamePlay_QK::MSG_PLAY_RESULT);
    prize << int32_t{2} << uint8_t{1} << uint8_t{2};
    peer.Send(prize);
    ASSERT_TRUE(RunUntil([&] { return !prizes->m_playNotes.empty(); }));
    EXPECT_FALSE(s.IsShown("WinCrazyMoveMain"));
}

// The data thread's error reaches the main thread once, with its text.
static void QkTestExpectLoadError(UiSession& ui, std::atomic<bool>& released, const char* expected) {
    released = true;
    int raised = 0;
    std::string text;
    for (int i = 0; i < 20; ++i) {
        try {
            ui.Frame();
        } catch (const CVogException& e) {
            ++raised;
            text = e.what();
        }
    }
    EXPECT_EQ(raised, 1);
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST_F(StateGamePlayQKTest, TheDataThreadsErrorIsRaisedOnceOnTheMainThread) {
    ReleaseDomTables();  // no steps to deal
    Enter();
    QkTestExpectLoadError(ui, released, "no arrow sequences");
}

// A song the arrow list does not hold has no tempo for the bar clock: the play is refused at its
// load rather than run without music and without an end.
TEST_F(StateGamePlayQKTest, ASongTheArrowListLacksIsTheLoadsError) {
    room->qkSongId = static_cast<int32_t>(DemoArrowSong::NUMBER) + 1;
    Enter();
    QkTestExpectLoadError(ui, released, "cannot be played");
}

TEST_F(StateGamePlayQKTest, ALeavingDancerIsRemappedAndTheOwnLeaveGoesToTheHall) {
    room->ownSeat = 2;
    EnterAndSetUp();
    CMsg leave(CStateGamePlay_QK::MSG_LEAVE_ROOM_BC);
    leave << uint8_t{0} << uint8_t{2} << uint8_t{0};  // dancer 0: the last dancer takes its index
    peer.Send(leave);
    ASSERT_TRUE(RunUntil([&] { return Play()->GetDancerCount() == 2; }));
    EXPECT_EQ(Play()->GetSeatToDancer(), (std::array<uint8_t, 6>{255, 255, 1, 255, 255, 0}));
    EXPECT_FALSE(Play()->GetScreen().containers[0]->IsShown());
    EXPECT_TRUE(Play()->GetScreen().containers[5]->IsShown());
    ASSERT_NE(Play()->GetReplayRecord(), nullptr);
    const std::vector<ReplayEvent>& events = Play()->GetReplayRecord()->Events();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const ReplayEvent& e) { return e.kind == 1 && e.seat == 0; }));
    // Seat events follow the remapped dancer; a dancer no seat stands for records nothing.
    const size_t before = events.size();
    Play()->RecordSeatEvent(700, 0, 5, 255);
    Play()->RecordSeatEvent(700, 2, 4, 255);
    ASSERT_EQ(events.size(), before + 1);
    EXPECT_EQ(events.back().kind, 13);
    EXPECT_EQ(events.back().seat, 5);
    EXPECT_EQ(events.back().b, 5);
    EXPECT_EQ(ui.States().GetCurStateId(), CStateGamePlay_QK::STATE_ID);
    CMsg own(CStateGamePlay_QK::MSG_LEAVE_ROOM_BC);
    own << uint8_t{2} << uint8_t{5} << uint8_t{0};
    peer.Send(own);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == CStateGamePlay_QK::HALL_STATE; }));
}

TEST_F(StateGamePlayQKTest, TheScreenRunsItsJudgementBannerAndSeatChains) {
    EnterAndSetUp();
    const QkPlayScreen& s = Play()->GetScreen();
    ASSERT_TRUE(s.built);
    EXPECT_FALSE(s.IsShown("AudiLabel"));  // a dancing seat
    EXPECT_TRUE(s.IsShown("WinLogoNormal"));
    EXPECT_FALSE(s.IsShown("WinLogo"));
    EXPECT_FALSE(s.IsShown("ReplayExit"));
    EXPECT_NE(s.Control("FriendChatList"), nullptr);
    EXPECT_EQ(dynamic_cast<Ctl2D::CCtlLabel*>(s.Control("musiclev"))->GetText(), "120");
    const auto shown = [&](const std::vector<std::string>& keys) {
        std::vector<bool> out;
        for (const std::string& key : keys) out.push_back(s.IsShown(key));
        return out;
    };

    // The own Perfect: three stars spin and fade in, the first star's fade-out ends the picture.
    s.Show("WinEftPerfect", true);
    s.Restart("ScalePerfectIn");
    ASSERT_TRUE(RunUntil([&] { return s.IsShown("PerfectStar2"); }, 50));
    EXPECT_EQ(shown({"WinEftPerfectStar0", "WinEftPerfectStar1", "WinEftPerfectStar2", "PerfectStar0"}),
              std::vector<bool>(4, true));
    Play()->OnControlEvent(s.Effect("AlphaPerfectStarOut1"));  // not the first star: nothing
    EXPECT_TRUE(s.IsShown("WinEftPerfectStar1"));
    ASSERT_TRUE(RunUntil([&] { return !s.IsShown("WinEftPerfect"); }, 100));
    EXPECT_EQ(shown({"WinEftPerfectStar0", "WinEftPerfectStar1", "PerfectStar2"}), std::vector<bool>(3, false));
    // A Great has two stars, a Cool one, a Miss only its star window.
    for (const auto& [banner, stars] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"Great", {"WinEftGreatStar0", "WinEftGreatStar1"}}, {"Cool", {"WinEftCoolStar", "CoolStar"}}, {"Miss", {"WinEftMissStar"}}}) {
        const std::string kind = banner;  // a lambda below captures it
        s.Show("WinEft" + kind, true);
        Play()->OnControlEvent(s.Effect("Scale" + kind + "In"));
        EXPECT_EQ(shown(stars), std::vector<bool>(stars.size(), true)) << kind;
        ASSERT_TRUE(RunUntil([&] { return !s.IsShown("WinEft" + kind); }, 100)) << kind;
        EXPECT_EQ(shown(stars), std::vector<bool>(stars.size(), false)) << kind;
    }

    // The free-style banner runs its ten moves and hides; kind 3 shows nothing.
    Play()->OnFreeStyleStart(2);
    EXPECT_EQ(shown({"WinEftFreeStyle", "LabelFreeStyle1", "LabelFreeStyle2"}), (std::vector<bool>{true, false, true}));
    ASSERT_TRUE(RunUntil([&] { return !s.IsShown("WinEftFreeStyle"); }, 200));
    Play()->OnFreeStyleStart(3);
    EXPECT_FALSE(s.IsShown("WinEftFreeStyle"));
    EXPECT_EQ(Play()->GetFreeStyleEvents(), 2);

    // Another seat's relayed Perfect with combo 11 shows its picture, tens and units, then ends.
    peer.Send(QkTestRelay(2, 0, 11, 500));
    ASSERT_TRUE(RunUntil([&] { return s.IsShown(QkPlayScreen::SeatKey("WinEftPerfect", 2)); }));
    EXPECT_TRUE(s.IsShown(QkPlayScreen::SeatKey("WinCombo", 2)));
    EXPECT_EQ(dynamic_cast<Ctl2D::CCtlNumLabel*>(s.Control(QkPlayScreen::SeatKey("NumCombo2", 2)))->GetValue(), 1);
    EXPECT_EQ(dynamic_cast<Ctl2D::CCtlNumLabel*>(s.Control(QkPlayScreen::SeatKey("NumCombo3", 2)))->GetValue(), 0);
    EXPECT_FALSE(s.IsShown(QkPlayScreen::SeatKey("NumCombo1", 2)));
    ASSERT_TRUE(RunUntil([&] { return !s.IsShown(QkPlayScreen::SeatKey("WinEftPerfect", 2)); }, 100));
    EXPECT_FALSE(s.IsShown(QkPlayScreen::SeatKey("WinEftPerfectStar", 2)));

    // The start notice shows the song banner; the song's end starts the end sequence once.
    CMsg startMsg(CStateGamePlay_QK::MSG_PLAY_START);
    startMsg << QkTestGameNow() + 60000;
    peer.Send(startMsg);
    ASSERT_TRUE(RunUntil([&] { return s.IsShown("WinStartMusic"); }));
    EXPECT_EQ(dynamic_cast<Ctl2D::CCtlLabel*>(s.Control("musictime"))->GetText(), "-- : --    -- : --");
    Play()->OnSongEnded();
    Play()->OnSongEnded();
    EXPECT_EQ(Play()->GetEndStep(), 1);
}

// The own judgements: each kind shows its picture alone and runs its chain out; a perfect's combo
// digits; a spectator's events change nothing; the crazy gauge's levels, bar and letters.
TEST_F(StateGamePlayQKTest, OwnJudgementsShowTheirPictureComboAndGauge) {
    EnterAndSetUp();
    const QkPlayScreen& s = Play()->GetScreen();
    const char* kinds[5] = {"Perfect", "Great", "Cool", "Bad", "Miss"};
    for (int kind = 0; kind < 5; ++kind) {
        Play()->OnJudgement(kind, kind == 0 ? 5 : 0, 0, 2);
        for (int other = 0; other < 5; ++other)
            EXPECT_EQ(s.IsShown(std::string("WinEft") + kinds[other]), other == kind) << kinds[kind];
        ASSERT_TRUE(RunUntil([&] { return !s.IsShown(std::string("WinEft") + kinds[kind]); }, 100)) << kinds[kind];
    }
    Play()->OnJudgement(0, 5, 0, 1);
    EXPECT_TRUE(s.IsShown("WinCombo"));
    EXPECT_EQ(dynamic_cast<Ctl2D::CCtlNumLabel*>(s.Control("NumCombo1"))->GetValue(), 4);
    Play()->OnJudgement(0, 1, 0, 1);  // combo 1 after 5: the combo window goes
    EXPECT_FALSE(s.IsShown("WinCombo"));
    Play()->OnJudgement(0, 37, 0, 1);
    EXPECT_EQ(dynamic_cast<Ctl2D::CCtlNumLabel*>(s.Control("NumCombo2"))->GetValue(), 3);
    EXPECT_EQ(dynamic_cast<Ctl2D::CCtlNumLabel*>(s.Control("NumCombo3"))->GetValue(), 6);
    EXPECT_EQ(Play()->GetOwnJudgements(), 8);
    // Outside the crazy stage the gauge takes nothing.
    EXPECT_EQ(Play()->GetCrazyPoints(), 0);

    struct Gauge {
        int32_t points, level, value;
        std::array<bool, 5> letters;
    };
    for (const Gauge& g : {Gauge{2999, 0, 13, {}}, Gauge{6000, 1, 27, {true}}, Gauge{12000, 2, 54, {true, true, true}},
                           Gauge{19400, 3, 88, {true, true, true, true, true}}, Gauge{22200, 3, 99, {true, true, true, true, true}},
                           Gauge{22201, 3, 99, {true, true, true, true, true}}}) {
        const QkGaugeView v = CStateGamePlay_QK::CrazyGauge(g.points);
        EXPECT_EQ(v.level, g.level) << g.points;
        EXPECT_EQ(v.value, g.value) << g.points;
        EXPECT_EQ(v.letters, g.letters) << g.points;
    }
    EXPECT_EQ(CStateGamePlay_QK::CrazyPointsOf(0), 4500);
    EXPECT_EQ(CStateGamePlay_QK::CrazyPointsOf(4), 0);

    // Sparks: one per arrow of the judged row, centred on the board; a miss one at its left.
    using Spots = std::vector<std::array<float, 2>>;
    EXPECT_EQ(CStateGamePlay_QK::SparkPositions(0, 0, 1), (Spots{{4, -152}}));
    EXPECT_EQ(CStateGamePlay_QK::SparkPositions(2, 2, 3), (Spots{{-30, -256}, {4, -256}, {38, -256}}));
    EXPECT_EQ(CStateGamePlay_QK::SparkPositions(4, 3, 5), (Spots{{-128, -152}}));
    EXPECT_EQ(CStateGamePlay_QK::SparkPositions(1, 0, 0), Spots{});
    EXPECT_EQ(CStateGamePlay_QK::SparkPositions(0, 0, 40).size(), size_t(CStateGamePlay_QK::HIT_EFFECTS));
    Play()->OnJudgement(1, 0, 1, 3);
    for (int i = 0; i < CStateGamePlay_QK::HIT_EFFECTS; ++i)
        EXPECT_EQ(Play()->GetHitEffect(i).GetEffectId(), i < 3 ? CStateGamePlay_QK::SPARK_EFFECT : -1) << i;
    Play()->OnJudgement(4, 0, 1, 3);  // the others stop; one for the miss
    EXPECT_FALSE(Play()->GetHitEffect(0).IsStopped());
    EXPECT_TRUE(Play()->GetHitEffect(1).IsStopped());
}

// The chat panel: the loudspeaker button sends the edit's line as a large loudspeaker when one is
// equipped though only small ones are owned; choosing another's line prepares a whisper, one's
// own line leaves the edit as it is.
TEST_F(StateGamePlayQKTest, TheLoudspeakerAndTheChosenLineOfTheChatPanel) {
    chat = std::make_unique<CChatSysMgr>();
    players->ownPlayer = seated[0].get();
    seated[0]->useSlots[3].itemId = 100140;
    seated[0]->itemCount100000 = 1;
    EnterAndSetUp();
    const QkPlayScreen& s = Play()->GetScreen();
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(s.Control("ChatEdit"));
    auto* list = dynamic_cast<Ctl2D::CCtlTextList*>(s.Control("ChatList"));
    ASSERT_TRUE(edit && list);
    ASSERT_TRUE(ui.Type("ChatEdit", "大家好"));
    peer.Expect(2052).Field<int32_t>(100069).Text("大家好").Field<int32_t>(0);
    ASSERT_TRUE(ui.Click("ChatSendButton"));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(edit->GetText(), "");

    static char wind[] = "风";
    static char mine[] = "我";
    const int32_t other = list->AddText("风: 你好", 0, false);
    list->SetItemData(other, wind);
    const int32_t own = list->AddText("我: 你好", 0, false);
    list->SetItemData(own, mine);
    ASSERT_TRUE(ui.Type("ChatEdit", "keep"));
    ASSERT_TRUE(ui.ClickRow("ChatList", own));
    EXPECT_EQ(edit->GetText(), "keep");
    ASSERT_TRUE(ui.ClickRow("ChatList", other));
    EXPECT_EQ(edit->GetText(), "[风] ");

    // A press on the chat window gives it the wheel.
    auto* window = dynamic_cast<Ctl2D::CCtlStatic*>(s.Control("winchat"));
    ASSERT_NE(window, nullptr);
    struct WheelBar : Ctl2D::CCtlScrollBarV {
        bool IsWheelEnabled() const { return m_bWheel != 0; }
    } bar;
    window->AddScrollBar(&bar);
    window->SetWheelForward(true);
    ASSERT_TRUE(ui.Click("winchat"));
    EXPECT_TRUE(bar.IsWheelEnabled());
    window->SetWheelForward(false);

    // The emote button brings up the emote panel (built afresh by the chat on each press).
    ASSERT_NE(ui.Mgr().FindControl("expression"), nullptr);
    EXPECT_FALSE(ui.Mgr().FindControl("expression")->IsVisible());
    ASSERT_TRUE(ui.Click("expression1"));
    ASSERT_NE(ui.Mgr().FindControl("expression"), nullptr);
    EXPECT_TRUE(ui.Mgr().FindControl("expression")->IsVisible());
}

// A red-envelope round after the song: the first gift notice sorts the records by giver and
// receiver and starts the scene; the own player got nothing and sees the crow at each pass; the
// dancer who got two big and one small gift shows both sums; a record of another item counts
// for nothing; the room is asked for once the fade ends, more than ten seconds after the passes.
TEST_F(StateGamePlayQKTest, TheRedEnvelopeRoundSortsTheGiftsRunsItsPhasesAndFadesToTheRoom) {
    settings->m_nEventTheme = 1;
    EnterAndSetUp();
    const QkPlayScreen& s = Play()->GetScreen();
    ASSERT_NE(s.Control("GiftOtherBig0@2"), nullptr);
    ASSERT_NE(s.Control("WinWuya@0"), nullptr);
    // Seat 5 leads and stands in front; the gift scene lines everybody up again by dancer index.
    peer.Send(QkTestRelay(5, 0, 1, 900));
    ASSERT_TRUE(RunUntil([&] { return Play()->GetFrontSeats()[0] == 5; }));
    ui.Frames(12, 100);
    EXPECT_EQ(QkSeatPlace(*Play(), 5), (QkXyz{0, 0, 0}));
    CMsg gifts(CStateGamePlay_QK::MSG_GIFT_LIST);
    gifts << uint32_t{5};
    const auto add = [&](uint32_t item, const char* giver, const char* receiver, uint8_t count) {
        gifts << item << std::string(giver) << std::string(receiver) << count;
    };
    add(100966, "风", "雪", 2);
    add(100966, "我", "雪", 1);
    add(100965, "风", "雪", 1);
    add(12345, "雪", "风", 1);
    add(100965, "我", "无名", 1);
    peer.Send(gifts);
    ASSERT_TRUE(RunUntil([&] { return Play()->IsGiftSceneRunning(); }));
    EXPECT_EQ(QkSeatPlace(*Play(), 5), (QkXyz{50, 0, 50}));
    EXPECT_EQ(QkSeatPlace(*Play(), 0), (QkXyz{0, 0, 0}));
    EXPECT_EQ(Play()->GetGiftsSent(2).size(), 2u);
    EXPECT_EQ(Play()->GetGiftsReceived(5).size(), 3u);
    EXPECT_EQ(Play()->GetGiftsReceived(0).size(), 0u);
    EXPECT_EQ(Play()->GetMaxGiftCount(), 2);
    EXPECT_EQ(CStateGamePlay_QK::GiftClass(100972), CStateGamePlay_QK::GIFT_BIG);
    EXPECT_EQ(CStateGamePlay_QK::GiftClass(100971), CStateGamePlay_QK::GIFT_SMALL);
    EXPECT_EQ(CStateGamePlay_QK::GiftClass(12345), CStateGamePlay_QK::GIFT_NONE);

    const auto runTo = [&](int phase) {
        for (int i = 0; i < 400 && Play() && Play()->GetGiftPhase() != phase; ++i) ui.Frame(100);
        return Play() && Play()->GetGiftPhase() == phase;
    };
    ASSERT_TRUE(runTo(2));
    EXPECT_EQ(Play()->GetMaxGiftCount(), 3);
    ui.Frame(1600);
    EXPECT_TRUE(s.IsShown("WinWuya@0"));  // the own player got nothing
    ASSERT_TRUE(runTo(3));
    const uint32_t passesOver = CInstanceMgr::Instance()->GetLocalTime()->GetTime();
    const auto number = [&](const std::string& key) { return dynamic_cast<Ctl2D::CCtlNumLabel*>(s.Control(key))->GetValue(); };
    EXPECT_TRUE(s.IsShown("GiftOtherBig0@2"));
    EXPECT_EQ(number("GiftOtherBigNum0@2"), 2);
    EXPECT_TRUE(s.IsShown("GiftOtherSmall1@2"));
    EXPECT_EQ(number("GiftOtherSmallNum1@2"), 1);
    EXPECT_TRUE(s.IsShown("WinWuya@1"));  // its one record is no gift
    EXPECT_FALSE(s.IsShown("GiftOtherBig0@1"));

    peer.Expect(CStateGamePlay_QK::MSG_PLAY_EXIT);
    for (int i = 0; i < 400 && ui.States().GetCurStateId() != kQkTestRoomState; ++i) ui.Frame(100);
    ASSERT_EQ(ui.States().GetCurStateId(), kQkTestRoomState);
    EXPECT_GT(CInstanceMgr::Instance()->GetLocalTime()->GetTime() - passesOver, 10000u);
    ASSERT_TRUE(peer.WaitDone());
}

// The lovers' event builds its own pieces and transitions; without an event none exist.
TEST_F(StateGamePlayQKTest, TheLoversEventBuildsItsGiftPieces) {
    settings->m_nEventTheme = 2;
    EnterAndSetUp();
    EXPECT_NE(Play()->GetScreen().Control("GiftOwnBigOpen4@5"), nullptr);
    EXPECT_NE(Play()->GetScreen().Effect("GiftTrans2"), nullptr);
    EXPECT_EQ(CStateGamePlay_QK::GiftLayout(2, 3), "GamePlay_QK\\HongBao\\WinLover3.xml");
    EXPECT_EQ(CStateGamePlay_QK::GiftLayout(1, 0), "GamePlay_QK\\HongBao\\WinHonbbao0.xml");
}

// The own pet watches from the preview beside the board (hidden until the song starts) and
// cheers the own perfects and misses.
TEST_F(StateGamePlayQKTest, TheOwnPetWaitsInThePreviewAndCheersTheJudgements) {
    CPlayerInfo& own = *seated[0];
    // The pet is known by its kind and stage; its record id and experience level pick nothing.
    own.pets[0] = new CPetInfo();
    own.pets[0]->petId = 41;
    own.pets[0]->petValueA = 1000150;
    own.pets[0]->petByteB = 0;
    own.pets[0]->petLevel = 30;
    own.currentPet = own.pets[0];
    players->ownPlayer = &own;
    EnterAndSetUp();
    EXPECT_EQ(Play()->GetPetPreview(), 1);
    auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(Play()->GetScreen().Control("PetShow"));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsShown());
    EXPECT_FLOAT_EQ(view->GetRootScale(), 4.0f);
    EXPECT_FLOAT_EQ(view->GetModelOffset()[1], -20.0f);
    struct Cheer {
        int32_t kind;
        uint8_t combo;
        int32_t motion;
    };
    for (const Cheer& c : {Cheer{0, 3, 6}, Cheer{0, 5, 5}, Cheer{0, 1, 5}, Cheer{4, 0, 4}, Cheer{1, 0, 4}, Cheer{0, 9, 5}}) {
        Play()->OnJudgement(c.kind, c.combo, 0, 1);
        EXPECT_EQ(Play()->GetPetCheer(), c.motion) << c.kind << " combo " << int(c.combo);
    }
    // A grown pet cheers only a combo above four, with its stage's motion.
    own.pets[0]->petByteB = 2;
    Play()->OnJudgement(0, 3, 0, 1);
    EXPECT_EQ(Play()->GetPetCheer(), 5);
    Play()->OnJudgement(0, 6, 0, 1);
    EXPECT_EQ(Play()->GetPetCheer(), 14);
    players->ownPlayer = nullptr;
}

TEST_F(StateGamePlayQKTest, ASpectatorsOwnJudgementEventsChangeNothing) {
    room->ownSeat = 7;
    EnterAndSetUp();
    Play()->OnJudgement(0, 9, 0, 1);
    EXPECT_FALSE(Play()->GetScreen().IsShown("WinEftPerfect"));
    EXPECT_FALSE(Play()->GetScreen().IsShown("WinCombo"));
    EXPECT_EQ(Play()->GetOwnJudgements(), 0);
    EXPECT_EQ(Play()->GetHitEffect(0).GetEffectId(), -1);  // no sparks either
    EXPECT_EQ(Play()->GetScreen().Control("GiftGlow0@0"), nullptr);  // no gift event, no gift pieces
}

// The family play adds each gain to the team of the seat's place; the winning team's leader
// ranks first by the team totals, and the labels of the scoring team roll.
TEST_F(StateGamePlayQKTest, TheFamilyPlayKeepsTeamTotals) {
    room->qkSubMode = 9;
    room->teamLayout = 2;
    room->startData.familyPlaces = {0, 2, 255, 5, 255, 255};
    seated[0]->team = 1;
    seated[2]->team = 1;
    seated[5]->team = 2;
    EnterAndSetUp();
    peer.Send(QkTestRelay(5, 0, 1, 700));
    peer.Send(QkTestRelay(2, 0, 1, 500));
    peer.Send(QkTestRelay(0, 1, 1, 300));
    ASSERT_TRUE(RunUntil([&] { return Play()->GetTeamScore(0) == 800; }));
    EXPECT_EQ(Play()->GetTeamScore(1), 700);
    const QkPlayScreen& s = Play()->GetScreen();
    EXPECT_TRUE(s.IsShown("PKscore1_team1"));
    EXPECT_TRUE(s.IsShown("PKscore2_team2"));
    EXPECT_FALSE(s.IsShown("PKscore2_team1"));
    EXPECT_EQ(Play()->GetOwnScore(), 0u);  // the family play shows the teams, not the own score
}

TEST_F(StateGamePlayQKTest, EverySubModeBuildsItsScreenAndAMissingEffectIsTheLoadsError) {
    struct Case {
        uint8_t subMode;
        uint8_t ownSeat;
        const char* logo;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    const Case cases[] = {
        {0, 0, "WinLogoNormal", {"myscore", "WinEftFreeStyle"}, {"mypetscore", "gaugeline_y"}},
        {2, 7, "WinLogoSync4", {"myscore"}, {"WinEftFreeStyle"}},
        {3, 0, "WinLogoSync8", {"LabelFinish"}, {}},
        {4, 0, "WinLogoSync8", {"LabelFinish"}, {}},
        {6, 0, "WinLogoCrazy8", {"gaugeline_y", "gauge_font_level_0", "TransCrazyMove9"}, {}},
        {8, 0, "WinLogoPetHard", {"mypetscore", "LabelFinishPet2"}, {"LabelFinish"}},
        {9, 0, "WinLogoQKFMWAR", {"PKscore2_team3", "WinEftFreeStyle"}, {"myscore"}},
    };
    for (const Case& c : cases) {
        room->qkSubMode = c.subMode;
        room->ownSeat = c.ownSeat;
        CStateGamePlay_QK play;
        play.Load2DInterface();
        const QkPlayScreen& s = play.GetScreen();
        EXPECT_TRUE(s.IsShown(c.logo)) << int(c.subMode);
        EXPECT_EQ(s.IsShown("AudiLabel"), c.ownSeat >= 6) << int(c.subMode);
        for (const char* name : c.present) EXPECT_TRUE(s.Control(name) || s.Effect(name)) << int(c.subMode) << " " << name;
        for (const char* name : c.absent) EXPECT_FALSE(s.Control(name) || s.Effect(name)) << int(c.subMode) << " " << name;
        for (int seat = 0; seat < 6; ++seat) EXPECT_NE(s.Effect(QkPlayScreen::SeatKey("AlphaMissStarOut", seat)), nullptr);
        EXPECT_EQ(play.GetDancerIndex(6), 255);
        EXPECT_EQ(play.GetDancerIndex(255), 255);
        play.ReleaseScreen();
    }
}

TEST(StateGamePlayQKScreen, AMissingEffectStopsTheLoadAndSubModesAboveNineHaveNoScreen) {
    CRoomInfo room;
    CUserSettings settings;
    UiSession ui({{CStateGamePlay_QK::MainLayout(0), QkPlayMainLayoutWithout(0, "AlphaBadStarOut")}});
    CStateGamePlay_QK play;
    try {
        play.Load2DInterface();
        ADD_FAILURE() << "no error";
    } catch (const CVogException& e) {
        EXPECT_NE(std::string(e.what()).find("AlphaBadStarOut"), std::string::npos) << e.what();
    }
    play.ReleaseScreen();
    room.qkSubMode = 10;
    CStateGamePlay_QK beyond;
    EXPECT_THROW(beyond.Load2DInterface(), CVogException);
}

TEST(StateGamePlayQKTables, ThePetPreviewFramesEachPetByItsItemAndLevel) {
    struct Case {
        int32_t item;
        uint8_t level;
        float y, distance, scale;
    };
    for (const Case& c : {Case{1000122, 1, 0, 2.0f, 2.5f}, Case{1000123, 2, 0, 2.0f, 1.5f}, Case{1000122, 3, 0, 2.0f, 1.0f},
                          Case{1000122, 4, 0, 2.0f, 2.5f}, Case{1000125, 0, 0, 2.0f, 1.5f}, Case{1000137, 0, -140, 2.0f, 2.0f},
                          Case{1000139, 0, -120, 2.0f, 2.0f}, Case{1000140, 0, -160, 2.0f, 2.0f}, Case{1000145, 0, -20, 1.0f, 4.0f},
                          Case{1000164, 0, -20, 1.0f, 4.0f}, Case{1000158, 0, -30, 1.0f, 2.4f}, Case{1000166, 0, -26, 1.0f, 3.6f},
                          Case{1000167, 0, -20, 0.8f, 2.4f}, Case{1000168, 0, 0, 2.0f, 2.5f}, Case{-1, 0, 0, 2.0f, 2.5f}}) {
        const QkPetLook look = CStateGamePlay_QK::PetPreviewLook(c.item, c.level);
        EXPECT_FLOAT_EQ(look.offset[1], c.y) << c.item;
        EXPECT_FLOAT_EQ(look.distance, c.distance) << c.item;
        EXPECT_FLOAT_EQ(look.scale, c.scale) << c.item << " level " << int(c.level);
    }
    CStateGamePlay_QK::ApplyPetScale(nullptr, nullptr);  // nothing to frame: nothing happens
}

TEST(StateGamePlayQKTables, LevelMarksAndTheTimeLabel) {
    EXPECT_FALSE(CStateGamePlay_QK::IsLevelUnmarked(true, 5));
    EXPECT_TRUE(CStateGamePlay_QK::IsLevelUnmarked(true, 6));
    EXPECT_FALSE(CStateGamePlay_QK::IsLevelUnmarked(true, 98));
    EXPECT_FALSE(CStateGamePlay_QK::IsLevelUnmarked(false, 6));
    EXPECT_EQ(CStateGamePlay_QK::TimeLabelText(false, 0, 0), "-- : --    -- : --");
    EXPECT_EQ(CStateGamePlay_QK::TimeLabelText(true, 125, 185000), "2 : 05    3 : 05");
}

TEST(StateGamePlayQKTables, CameraListsBySceneReadySeatsAndSubMode) {
    struct Case {
        uint8_t subMode;
        int32_t scene;
        uint32_t ready;
        int32_t list;
        bool stage;
    };
    const Case cases[] = {
        {0, 12, 6, 27, false}, {0, 99, 1, 6, false}, {0, 99, 2, 1, false}, {0, 99, 5, 0, false},
        {0, 3, 3, 10, false},  {0, 20, 4, 41, false}, {0, 33, 1, 64, false}, {0, 257, 6, 73, false},
        {0, 5, 7, 0, false},   {9, 5, 2, 3, false},   {7, 5, 2, 14, true},   {8, 32, 2, 64, false},
    };
    for (const Case& c : cases) {
        bool stage = !c.stage;
        EXPECT_EQ(CStateGamePlay_QK::StageCameraList(c.subMode, c.scene, c.ready, stage), c.list)
            << int(c.subMode) << " " << c.scene << " " << c.ready;
        EXPECT_EQ(stage, c.stage) << int(c.subMode) << " " << c.scene;
    }
    // The showcase cameras follow the stage layout; a layout byte out of range takes the first set.
    for (const auto& [layout, list] : {std::pair{0, 76}, {1, 77}, {2, 78}, {3, 76}, {255, 76}})
        EXPECT_EQ(ShowcaseCameraList(static_cast<uint8_t>(layout)), list) << layout;
}

TEST(StateGamePlayQKTables, SeatsDancersAndTeamPlaces) {
    const std::array<uint8_t, 6> map = CStateGamePlay_QK::MapSeatsToDancers({true, false, true, false, false, true});
    EXPECT_EQ(map, (std::array<uint8_t, 6>{0, 255, 1, 255, 255, 2}));

    // Team kind 1: teams 2, 1, 2 take group A 0, group B 0, group A 1.
    auto p = CStateGamePlay_QK::PlaceDancers(1, 0, 0, {2, 1, 2, -1, -1, -1});
    EXPECT_EQ(p.place[0].x, -25);
    EXPECT_EQ(p.place[1].x, 25);
    EXPECT_EQ(p.place[2].x, -75);
    EXPECT_EQ(p.side[2], 0);
    EXPECT_EQ(p.leaderSeat[1], 0);
    EXPECT_EQ(p.leaderSeat[0], 1);
    // Team kind 2: three of each side.
    p = CStateGamePlay_QK::PlaceDancers(2, 0, 0, {1, 2, 1, 2, 1, 2});
    EXPECT_EQ(p.place[4].x, -30);
    EXPECT_EQ(p.place[5].x, 90);
    // Free layout: the centre seat takes place 0, the others follow in seat order.
    p = CStateGamePlay_QK::PlaceDancers(0, 0, 2, {0, -1, 0, 0, -1, -1});
    EXPECT_EQ(p.place[2].x, 0);
    EXPECT_EQ(p.place[0].x, -50);
    EXPECT_EQ(p.place[3].x, 50);
    EXPECT_EQ(p.leaderSeat[0], 2);
    p = CStateGamePlay_QK::PlaceDancers(0, 2, 0, {0, 0, -1, -1, -1, -1});
    EXPECT_EQ(p.place[1].x, -75);

    EXPECT_FLOAT_EQ(CStateGamePlay_QK::MotionSpeed(120.0f), 1.0f);
    EXPECT_FLOAT_EQ(CStateGamePlay_QK::MotionSpeed(150.0f), 1.25f);
    EXPECT_EQ(CStateGamePlay_QK::LoadingPictureNumber(0), 2);
    EXPECT_EQ(CStateGamePlay_QK::LoadingPictureNumber(0xFFFFFFFFu), 17);
}

TEST(StateGamePlayQKTables, CombosRanksAndPrizeNotes) {
    struct ComboCase {
        uint8_t combo;
        bool window;
        int single, tens, units;
    };
    for (const ComboCase& c : {ComboCase{1, false, -1, -1, -1}, ComboCase{10, true, 9, -1, -1},
                               ComboCase{11, true, -1, 1, 0}, ComboCase{101, true, -1, -1, -1}}) {
        const QkComboDigits d = CStateGamePlay_QK::ComboDigits(c.combo);
        EXPECT_EQ(d.window, c.window) << int(c.combo);
        EXPECT_EQ(d.single, c.single) << int(c.combo);
        EXPECT_EQ(d.tens, c.tens) << int(c.combo);
        EXPECT_EQ(d.units, c.units) << int(c.combo);
    }
    const auto ranks = CStateGamePlay_QK::RankByScore({300, 500, 300, 0xFFFFFFF0u, 1, 1}, 4);
    EXPECT_EQ(ranks, (std::array<int32_t, 6>{2, 1, 3, 0, 0, 0}));

    std::vector<CPlayPrizeNote> list;
    auto kinds = [&] {
        std::vector<int32_t> k;
        for (const CPlayPrizeNote& n : list) k.push_back(n.kind);
        return k;
    };
    for (int32_t kind : {2, 3}) CStateGamePlay_QK::ApplyPrizeNote(list, CPlayPrizeNote{kind, 0, {}});
    EXPECT_EQ(kinds(), (std::vector<int32_t>{2, 3}));
    CStateGamePlay_QK::ApplyPrizeNote(list, CPlayPrizeNote{5, 0, {}});
    EXPECT_EQ(kinds(), (std::vector<int32_t>{2, 5}));
    CStateGamePlay_QK::ApplyPrizeNote(list, CPlayPrizeNote{-3, 0, {}});
    EXPECT_EQ(kinds(), (std::vector<int32_t>{2, 5}));
    CStateGamePlay_QK::ApplyPrizeNote(list, CPlayPrizeNote{4, 0, {}});
    EXPECT_EQ(kinds(), (std::vector<int32_t>{4}));
    CStateGamePlay_QK::ApplyPrizeNote(list, CPlayPrizeNote{1, 0, {}});
    CStateGamePlay_QK::ApplyPrizeNote(list, CPlayPrizeNote{3, 0, {}});
    EXPECT_EQ(kinds(), (std::vector<int32_t>{4, 3}));
}

TEST(StateGamePlayQKTables, FinalResultsAreReadBoundedAndOrderedByGroup) {
    DemoArrowResultEntry e{};
    e.seat = 3, e.perfect = 7, e.great = 6, e.score = 99, e.rank = 1, e.bonus = 0xFFFE, e.experience = 50, e.g1 = 8;
    CMsg plain = DemoArrowResultsMsg({e}, 1);
    const auto read = CStateGamePlay_QK::ReadFinalResults(plain, false, false);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0].row.seat, 3);
    EXPECT_EQ(read.entries[0].row.great, 6u);
    EXPECT_EQ(read.entries[0].row.score, 99u);
    EXPECT_EQ(read.entries[0].row.bonus16, -2);
    EXPECT_EQ(read.entries[0].row.g1, 8u);
    EXPECT_EQ(read.extra, 1);
    // A count past the message is cut to the entries it holds; the pet form reads nine bytes more.
    CMsg longCount(CStateGamePlay_QK::MSG_QK_PLAY2);
    longCount << uint32_t{1000000} << uint8_t{0};
    const auto cut = CStateGamePlay_QK::ReadFinalResults(longCount, false, false);
    EXPECT_TRUE(cut.entries.empty());
    EXPECT_EQ(cut.count, 1000000u);
    CMsg pet = DemoArrowResultsMsg({e}, 1);
    EXPECT_TRUE(CStateGamePlay_QK::ReadFinalResults(pet, true, false).entries.empty());

    const auto row = [](const char* name, uint8_t rank, uint32_t score) {
        QkResultRow r;
        r.name = name;
        r.rank = rank;
        r.score = score;
        return r;
    };
    const auto names = [](const std::vector<QkResultRow>& rows) {
        std::string out;
        for (const QkResultRow& r : rows) out += r.name;
        return out;
    };
    // Group 0 alone: by rank, then score.
    EXPECT_EQ(names(CStateGamePlay_QK::OrderResults({{{row("a", 3, 1), row("b", 1, 5), row("c", 1, 9)}, {row("x", 1, 0)}, {}, {}}})), "cba");
    // Teams: the team holding rank 1, then rank 2, then the rest in group order.
    EXPECT_EQ(names(CStateGamePlay_QK::OrderResults(
                  {{{}, {row("a", 3, 0), row("b", 4, 0)}, {row("c", 2, 0), row("d", 5, 0)}, {row("e", 6, 0), row("f", 1, 0)}}})),
              "fecdab");
}

TEST(StateGamePlayQKTables, AnnouncedMotionsStartOnTheirBarWithTheirOffset) {
    struct Case {
        int32_t bar, halfBar;
        float fraction;
        int32_t startBar;
        float startFraction;
        bool starts;
        uint32_t offset;
    };
    const Case cases[] = {
        {8, 8, 0.9f, 9, 0.0f, false, 0},      // the half bar has not reached it
        {9, 9, 0.3f, 9, 0.25f, true, 700},    // same bar: the rest of the bar counts, 0.35 of 2000 ms
        {9, 10, 0.05f, 9, 0.0f, false, 0},    // just into the next half: u still negative
        {20, 20, 0.0f, 9, 0.0f, true, 1800},  // a past bar
        {20, 21, 0.5f, 9, -0.7f, true, 0},    // u of 1 or more: from the motion's start
    };
    for (const Case& c : cases) {
        uint32_t offset = 12345;
        EXPECT_EQ(CStateGamePlay_QK::ScheduledStartOffset(c.bar, c.halfBar, c.fraction, 2000.0f, c.startBar, c.startFraction, offset),
                  c.starts)
            << c.bar << "/" << c.halfBar;
        if (c.starts) {
            EXPECT_NEAR(offset, c.offset, 1u) << c.bar << "/" << c.halfBar;  // truncated float
        }
    }
}

// Front places go to a strictly higher score (the lowest seat first among equals; a leader who
// left counts -1); rank rows put empty seats first, then the farther dancers; the showcase rival
// is the one lowest score, none when two share it.
TEST(StateGamePlayQKTables, FrontLeadersRankRowsAndShowcaseRivals) {
    using Q = CStateGamePlay_QK;
    const std::array<bool, 6> all{true, true, true, true, true, true};
    const std::array<bool, 6> noTwo{true, true, false, true, true, true};
    struct LeaderCase {
        int leader;
        std::array<int32_t, 6> scores;
        std::array<bool, 6> eligible;
        int expected;
    } leaders[] = {
        {0, {5, 5, 5, 0, 0, 0}, all, 0},      // an equal score keeps the leader
        {0, {5, 7, 7, 0, 0, 0}, all, 1},      // the lowest of the equal higher seats
        {2, {0, 0, 9, 0, 0, 0}, noTwo, 0},    // the leader left: any seat beats -1
        {-1, {0, 0, 0, 0, 0, 3}, all, 5},
        {1, {9, 1, 0, 0, 0, 0}, {false, true, false, false, false, false}, 1},  // only its team counts
        {3, {0, 0, 0, 0, 0, 0}, {}, -1},
    };
    for (const LeaderCase& c : leaders) EXPECT_EQ(Q::FrontLeader(c.leader, c.scores, c.eligible), c.expected) << c.leader;

    const std::array<bool, 6> present{true, false, true, true, false, true};
    const std::array<float, 6> depth{100, 0, 300, 200, 0, 200};
    const std::array<uint8_t, 6> rows = Q::SortRankRows({0, 1, 2, 3, 4, 5}, present, depth);
    EXPECT_EQ(rows, (std::array<uint8_t, 6>{1, 4, 2, 3, 5, 0}));

    EXPECT_EQ(Q::ShowcaseRival({900, 0, 100, 0, 0, 0}, {true, false, true, false, false, false}, 0), 2);
    EXPECT_EQ(Q::ShowcaseRival({900, 0, 900, 0, 0, 0}, {true, false, true, false, false, false}, 0), 2);  // two dancers
    EXPECT_EQ(Q::ShowcaseRival({900, 100, 100, 0, 0, 0}, {true, true, true, false, false, false}, 0), -1);
    EXPECT_EQ(Q::ShowcaseRival({900, 100, 200, 0, 0, 0}, {true, true, true, false, false, false}, 4), -1);  // no leader
    EXPECT_EQ(QkXyzOf(Q::FrontPlace(0, 0, 2, 0)), (QkXyz{-25, 0, 0}));
    EXPECT_EQ(QkXyzOf(Q::FrontPlace(2, 0, 6, 1)), (QkXyz{60, 0, 0}));
}

TEST(StateGamePlayQKTables, TheGameInfoBlock) {
    CStateGamePlay_QK::GameInfoInput in;
    in.random = 0xA1B2C3D4u;
    in.roomValue = 7;
    in.readyCount = 3;
    in.songId = 1001;
    in.secondRoomValue = 0x01020304u;
    in.ownSeat = 2;
    in.subMode = 9;
    in.teamKind = 2;
    in.dateText = "12/14/26";
    in.timeText = "08:05:09";
    in.familySeats = {0, 2, 4, 1, 3, 5};
    const std::array<uint8_t, 188> info = CStateGamePlay_QK::MakeGameInfo(in);
    EXPECT_EQ(LoadLe32(&info[0]), 188u);
    EXPECT_EQ(LoadLe32(&info[12]), 0xA1B2C3D4u);
    EXPECT_EQ(LoadLe32(&info[16]), 7u);
    EXPECT_EQ(LoadLe32(&info[20]), 3u);
    EXPECT_EQ(LoadLe32(&info[24]), 1001u);
    EXPECT_EQ(info[28], 2);
    EXPECT_EQ(info[42], 9);
    EXPECT_EQ(info[43], 2);
    const uint32_t stamp[6] = {26, 12, 14, 8, 5, 9};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(LoadLe32(&info[static_cast<size_t>(112 + 4 * i)]), stamp[i]) << i;
    EXPECT_EQ(info[144], 1);
    EXPECT_EQ(LoadLe32(&info[152]), 0x01020304u);
    EXPECT_EQ(info[180], 0);
    EXPECT_EQ(info[185], 5);
    EXPECT_EQ(info[29], 0);
    EXPECT_EQ(info[187], 0);
}

TEST(StateGamePlayQKTables, StepMotionFilesByKeyCountAndPetTempo) {
    QkTestWrite("Datas/Step_Info.dom", DemoStepInfoDom());
    ASSERT_TRUE(LoadDomTables());
    const CDomTable& steps = *GetDomTable(2);
    const QkMotionNames names = CStateGamePlay_QK::BuildMotionNames(&steps);
    const std::string second = QkRowName(steps.GetRow(0));
    ReleaseDomTables();
    ASSERT_GT(names.step.size(), 100u);
    // Short steps take the class-2 names 1 to 21 in turn and start again; long ones 22 to 51.
    std::vector<std::string> shortNames, longNames;
    for (const auto& [id, keys] : names.keyCount) {
        const std::string& name = names.class2Pet[1].at(id);
        (keys < 6 ? shortNames : longNames).push_back(name);
    }
    ASSERT_GT(shortNames.size(), 22u);
    ASSERT_GT(longNames.size(), 31u);
    EXPECT_EQ(shortNames[0], "002_2_Game_001.mot");
    EXPECT_EQ(shortNames[20], "002_2_Game_021.mot");
    EXPECT_EQ(shortNames[21], "002_2_Game_001.mot");
    EXPECT_EQ(longNames[0], "002_2_Game_022.mot");
    EXPECT_EQ(longNames[29], "002_2_Game_051.mot");
    EXPECT_EQ(longNames[30], "002_2_Game_022.mot");
    EXPECT_EQ(names.step.at(0), second + ".mot");

    struct Case {
        uint8_t petClass;
        int32_t petId, step, keys;
        const char* file;
    };
    const Case cases[] = {
        {1, 1000120, 0, 5, "001_1_Game_80.mot"}, {1, 1000120, 0, 6, "001_1_Game_160.mot"},
        {1, 1000130, 0, 2, "pdance80_ddung.mot"}, {1, 1000171, 0, 9, "pdance001_wtiger.mot"},
        {1, 1000199, 0, 2, ""},                   {2, 1000120, 0, 2, ""},
        {0, 1, 4, 3, "000_Game_80_02.mot"},       {5, 1, 5, 7, "000_Game_160_03.mot"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStateGamePlay_QK::PetStepFile(c.petClass, c.petId, c.step, c.keys), c.file) << c.petId << " " << c.keys;
}

// --- the dancers on the demo avatars: looks, companions, their dances and end motions ---

namespace {

// The play with the few members a cast test sets by hand.
class QkCastPlay : public CStateGamePlay_QK {
public:
    using CStateGamePlay_QK::m_motionNames;
    using CStateGamePlay_QK::SmokeCompanionsAway;
    using CStateGamePlay_QK::FollowWithCamera;
};

std::vector<std::string> QkCastPlaysOf(const FakeDancerMotions& motions, const std::string& who) {
    std::vector<std::string> out;
    for (const PlayedMotion& p : motions.plays)
        if (p.who == who) out.push_back(p.motion + (p.loop ? " looped" : ""));
    return out;
}

std::array<float, 3> QkCastAt(const plat::D3DXVECTOR3& v) { return {v.x, v.y, v.z}; }

class QkPlayCastTest : public ::testing::Test {
protected:
    // Seat 0 plain with a trail, seat 1 with a plain pet, seat 2 with a pet child; seat 3 empty,
    // seat 4 a player with a pet whose class has game motions.
    QkPlayCastTest() {
        SeatPlainPlayers(world.Room(), players.data(), 3, 'q');
        players[0].trailItem = 100954;
        players[1].pets[0] = new CPetInfo();
        players[1].pets[0]->petValueA = demo_dress::PET;
        players[1].pets[0]->petByteB = 0;
        players[1].currentPet = players[1].pets[0];
        players[2].petChild = new CPetChildInfo();
        players[2].petChild->childId = demo_dress::BABY;
        world.Room().ownSeat = 0;
    }
    ~QkPlayCastTest() override {
        play.reset();
        for (auto& seat : world.Room().seatPlayers) seat = nullptr;
    }

    QkCastPlay& Build(uint8_t subMode = 0) {
        world.Room().qkSubMode = subMode;
        play = std::make_unique<QkCastPlay>();
        play->LoadEffects();
        for (int d = 0; d < 3; ++d) {
            CQKDancer* dancer = play->GetDancer(d);
            motions.names[dancer->avatar] = "dancer" + std::to_string(d);
            if (dancer->companion) motions.names[dancer->companion] = "companion" + std::to_string(d);
        }
        return *play;
    }

    DancerWorld world;
    DemoDressScope dress;
    CCameraMgr cameras;
    FakeDancerMotions motions;
    std::array<CPlayerInfo, 6> players{};
    std::unique_ptr<QkCastPlay> play;
};

TEST_F(QkPlayCastTest, EachDancerBringsItsCompanionItsTrailAndItsIdles) {
    // The motions of the set-up, before the names are known: read them by position.
    world.Room().qkSubMode = 0;
    world.Room().stageLayout = 1;
    world.Room().frontSeat = 2;
    auto built = std::make_unique<QkCastPlay>();
    built->LoadEffects();
    const CQKDancer* plain = built->GetDancer(0);
    const CQKDancer* withPet = built->GetDancer(1);
    const CQKDancer* withBaby = built->GetDancer(2);
    ASSERT_TRUE(plain && withPet && withBaby);
    for (const CQKDancer* d : {plain, withPet, withBaby}) {
        ASSERT_NE(d->avatar, nullptr);
        EXPECT_EQ(d->avatar->m_pParent, world.Avatars().Scene().GetRoot());
        EXPECT_NE(d->expressionBoard, nullptr);
    }
    EXPECT_EQ(plain->companion, nullptr);
    ASSERT_NE(withPet->companion, nullptr);
    ASSERT_NE(withBaby->companion, nullptr);
    EXPECT_EQ(withPet->companion->m_pParent, world.Avatars().Scene().GetRoot());
    EXPECT_EQ(withBaby->companion->m_pParent, world.Avatars().Scene().GetRoot());
    EXPECT_EQ(withPet->petId, demo_dress::PET);
    EXPECT_EQ(withPet->petLevel, 0);
    EXPECT_EQ(withBaby->babyId, demo_dress::BABY);
    EXPECT_EQ(plain->trailKind, 1);
    EXPECT_EQ(withPet->trailKind, 0);
    // Every dancer idles looped in group 21; the pet in its group 3, the child in its group 5.
    std::vector<std::string> idles;
    for (const PlayedMotion& p : motions.plays) idles.push_back(p.motion + (p.loop ? " looped" : ""));
    const std::string pet = "pet 3 of " + std::to_string(demo_dress::PET) + " looped";
    const std::string baby = "baby 5 of " + std::to_string(demo_dress::BABY) + " looped";
    EXPECT_EQ(idles, (std::vector<std::string>{"group 21 f looped", "group 21 f looped", pet, "group 21 f looped", baby}));
    // The centre seat stands in front; the offset cameras follow the own dancer.
    EXPECT_EQ(QkCastAt(withBaby->stageOffset), (std::array<float, 3>{-15, 0, -25}));
    EXPECT_EQ(QkCastAt(plain->stageOffset), (std::array<float, 3>{-55, 0, 15}));
    built->FollowWithCamera();
    EXPECT_EQ(QkCastAt(cameras.GetFollowPoint()), QkCastAt(plain->stageOffset));
    // When the logo goes, the companions leave the stage behind their smoke.
    built->SmokeCompanionsAway();
    EXPECT_EQ(withPet->companion->m_pParent, nullptr);
    EXPECT_EQ(withBaby->companion->m_pParent, nullptr);
    EXPECT_EQ(withPet->smokeOn, 1);
    EXPECT_EQ(plain->smokeOn, 0);
    built.reset();

    // The pet games keep everybody still until the song.
    motions.plays.clear();
    Build(7);
    EXPECT_TRUE(motions.plays.empty()) << PlayedList(motions.plays);
}

TEST_F(QkPlayCastTest, TheCompanionDancesItsPetsFileByCompanionMode) {
    QkCastPlay& p = Build(7);
    p.m_motionNames.step[7] = "step7.mot";
    p.m_motionNames.keyCount[7] = 4;
    struct Case {
        uint8_t dancer;
        uint16_t number;
        uint8_t preset, companionMode;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {1, 7, 0, 0, {"step7.mot"}},
        {1, 7, 0, 1, {"pet 000_Game_80_02.mot"}},
        {1, 7, 0, 2, {"step7.mot", "pet 000_Game_80_02.mot"}},
        {0, 7, 0, 2, {"step7.mot"}},  // no pet: the dancer alone
        {1, 1, 1, 0, {"pet 000_Game_320_0.mot", "w_003131.mot"}},
        {1, 3, 1, 0, {}},  // three presets only
        {1, 8, 0, 2, {}},  // a step without a motion
    };
    size_t seen = 0;
    for (const Case& c : cases) {
        p.PlayDancerMotion(c.dancer, c.number, c.preset, 0, c.companionMode);
        const std::vector<std::string>& played = p.GetPlayedMotions();
        EXPECT_EQ(std::vector<std::string>(played.begin() + static_cast<std::ptrdiff_t>(seen), played.end()), c.files)
            << int(c.dancer) << " " << c.number << " " << int(c.preset) << " " << int(c.companionMode);
        seen = played.size();
    }
}

TEST(StateGamePlayQKTables, PetPresetAndStepFilesByClassAndItem) {
    struct Case {
        uint8_t petClass;
        int32_t petId;
        uint16_t index;
        const char* preset;
    };
    const Case cases[] = {
        {3, 1000120, 2, "w_003168.mot"},         {2, 1000122, 0, "003_2_game_101.mot"},
        {2, 1000122, 1, "003_2_game_102.mot"},   {2, 1000124, 0, ""},
        {1, 1000125, 1, "piyoz_320.mot"},        {1, 1000131, 0, "pdance320_ddung.mot"},
        {1, 1000150, 2, "1000150_dance.mot"},    {1, 1000199, 0, ""},
        {0, 1000001, 1, "000_Game_320_0.mot"},   {1, 1000125, 3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStateGamePlay_QK::PresetPetFile(c.petClass, c.petId, c.index), c.preset) << c.petId << " " << c.index;
    EXPECT_EQ(CStateGamePlay_QK::PetStepFile(1, 1000150, 4, 8), "1000150_dance.mot");
}

TEST_F(QkPlayCastTest, TheWinnerAndTheOthersWithTheirCompanionsPlayTheirEndMotions) {
    QkCastPlay& p = Build();
    p.GetDancer(0)->score = 100;
    p.GetDancer(1)->score = 300;  // the winner, with the pet
    p.GetDancer(2)->score = 200;
    p.OnSongEnded();
    p.UpdateEndSequence();
    motions.plays.clear();
    p.UpdateEndSequence();
    ASSERT_EQ(p.GetEndStep(), 5);
    const std::string pet = std::to_string(demo_dress::PET), baby = std::to_string(demo_dress::BABY);
    EXPECT_EQ(QkCastPlaysOf(motions, "dancer0"), std::vector<std::string>{"group 4 f"});
    EXPECT_EQ(QkCastPlaysOf(motions, "dancer1"), std::vector<std::string>{"group 5 f"});
    EXPECT_EQ(QkCastPlaysOf(motions, "dancer2"), std::vector<std::string>{"group 4 f"});
    EXPECT_EQ(QkCastPlaysOf(motions, "companion1"), std::vector<std::string>{"pet 5 of " + pet});
    EXPECT_EQ(QkCastPlaysOf(motions, "companion2"), std::vector<std::string>{"baby 4 of " + baby});
    EXPECT_EQ(p.GetDancer(1)->finishedEffectOn, 1);
    EXPECT_EQ(p.GetDancer(0)->finishedEffectOn, 0);
    // The companions that left at the logo come back in smoke.
    EXPECT_EQ(p.GetDancer(1)->smokeOn, 1);
    EXPECT_EQ(p.GetDancer(1)->companion->m_pParent, world.Avatars().Scene().GetRoot());

    // Once the end motions have run out, everybody idles: the companions in their own idles.
    motions.plays.clear();
    for (int i = 0; i < 400 && p.GetEndStep() == 5; ++i) {
        world.Frame(50);
        p.UpdateEndSequence();
    }
    EXPECT_EQ(p.GetEndStep(), 6);
    EXPECT_EQ(QkCastPlaysOf(motions, "dancer1"), std::vector<std::string>{"group 21 f looped"});
    EXPECT_EQ(QkCastPlaysOf(motions, "companion1"), std::vector<std::string>{"pet 0 of " + pet + " looped"});
    EXPECT_EQ(QkCastPlaysOf(motions, "companion2"), std::vector<std::string>{"baby 1 of " + baby + " looped"});
}

TEST_F(QkPlayCastTest, InThePetGamesAPetWithGameMotionsChoosesTheDancersEnd) {
    players[0].pets[0] = new CPetInfo();
    players[0].pets[0]->petValueA = 1000125;
    players[0].pets[0]->petByteB = 1;
    players[0].currentPet = players[0].pets[0];
    QkCastPlay& p = Build(7);
    // The start notice: a pet with a level takes its opening pose with its owner; the others only stop.
    players[1].currentPet->petByteB = 1;
    CMsg start(CStateGamePlay_QK::MSG_PLAY_START);
    start << uint32_t{5000};
    p.OnMessage(start);
    const std::string pet = std::to_string(demo_dress::PET);
    EXPECT_EQ(QkCastPlaysOf(motions, "dancer0"), std::vector<std::string>{"file game 9 of 1000125 level 1 f"});
    EXPECT_EQ(QkCastPlaysOf(motions, "dancer1"), std::vector<std::string>{"file game 9 of " + pet + " level 1 f"});
    EXPECT_EQ(QkCastPlaysOf(motions, "companion1"), std::vector<std::string>{"pet action 19 of " + pet + " level 1 variant 0"});
    EXPECT_EQ(QkCastPlaysOf(motions, "dancer2"), std::vector<std::string>{});
    EXPECT_EQ(p.GetDancer(2)->danceStopped, 1);
    EXPECT_EQ(p.GetDancer(1)->petMotion, 1);
    players[1].currentPet->petByteB = 0;
    p.GetDancer(0)->score = 500;
    p.OnSongEnded();
    p.UpdateEndSequence();
    motions.plays.clear();
    p.UpdateEndSequence();
    EXPECT_EQ(QkCastPlaysOf(motions, "dancer0"), std::vector<std::string>{"file game 14 of 1000125 level 1 f"});
    // A plain pet has no game motions: its owner ends as everybody else.
    EXPECT_EQ(QkCastPlaysOf(motions, "dancer1"), std::vector<std::string>{"group 4 f"});
}

// A relayed judgement (4081) with its synchronised level and partner seat.
CMsg QkCastRelay(uint8_t seat, uint8_t kind, uint8_t syncLevel, uint8_t partner) {
    CMsg msg(CStateGamePlay_QK::MSG_QK_PLAY);
    msg << seat << uint8_t{0} << uint8_t{0} << syncLevel << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint16_t{0}
        << uint16_t{7} << uint32_t{10} << partner << kind << uint16_t{9} << uint8_t{1} << uint8_t{0} << uint8_t{0}
        << std::bit_cast<uint32_t>(0.25f);
    return msg;
}

CMsg QkCastPetRelay(uint8_t seat, uint8_t kind) {
    CMsg msg(CStateGamePlay_QK::MSG_QK_PLAY3);
    msg << seat << uint16_t{7} << uint8_t{0} << kind << uint16_t{9} << uint8_t{1} << uint32_t{10}
        << std::bit_cast<uint32_t>(0.25f);
    return msg;
}

// In the pet games a perfect synchronised step or pet judgement lights the pet's aura and the next
// relay puts it out; a paired miss or a pet miss plays the companion's miss before the dancer's
// default dance. In the family play a miss outside a synchronised step sends the whole team to it.
TEST_F(QkPlayCastTest, RelaysLightThePetAuraAndMissesStopPetAndTeam) {
    QkCastPlay& p = Build(7);
    const auto deliver = [](QkCastPlay& to, CMsg msg) { to.OnMessage(msg); };
    const CQKDancer* withPet = p.GetDancer(1);
    const std::string petMiss = "pet 4 of " + std::to_string(demo_dress::PET);
    const auto aura = [&] { return withPet->petAuraOn[0] + withPet->petAuraOn[1] + withPet->petAuraOn[2]; };
    deliver(p, QkCastRelay(1, 0, 1, 255));
    EXPECT_EQ(aura(), 1);
    deliver(p, QkCastRelay(1, 1, 0, 255));
    EXPECT_EQ(aura(), 0);
    deliver(p, QkCastPetRelay(1, 0));
    EXPECT_EQ(aura(), 1);
    struct Case {
        CMsg msg;
        std::vector<std::string> companion, dancer;
    };
    const Case cases[] = {
        {QkCastRelay(1, 4, 0, 2), {petMiss}, {"group 41 f"}},   // paired miss
        {QkCastRelay(1, 4, 0, 255), {}, {"group 41 f"}},        // unpaired miss: the dancer alone
        {QkCastPetRelay(1, 4), {petMiss}, {}},                  // the pet's own miss
    };
    for (const Case& c : cases) {
        motions.plays.clear();
        deliver(p, c.msg);
        EXPECT_EQ(QkCastPlaysOf(motions, "companion1"), c.companion) << PlayedList(motions.plays);
        EXPECT_EQ(QkCastPlaysOf(motions, "dancer1"), c.dancer) << PlayedList(motions.plays);
    }

    play.reset();
    const uint8_t teams[6] = {0, 1, 2, 3, 4, 5};
    std::copy(std::begin(teams), std::end(teams), world.Room().teamSeatLists);
    QkCastPlay& family = Build(9);
    motions.plays.clear();
    deliver(family, QkCastRelay(0, 4, 1, 255));
    EXPECT_EQ(QkCastPlaysOf(motions, "dancer0"), std::vector<std::string>{"group 41 f"});
    EXPECT_EQ(QkCastPlaysOf(motions, "dancer2"), std::vector<std::string>{});
    motions.plays.clear();
    deliver(family, QkCastRelay(0, 4, 0, 255));
    for (const char* who : {"dancer0", "dancer1", "dancer2"})
        EXPECT_EQ(QkCastPlaysOf(motions, who), std::vector<std::string>{"group 41 f"}) << who;
}

}  // namespace
