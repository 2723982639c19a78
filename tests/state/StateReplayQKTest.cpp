// The arrow-sequence replay (state 19): a file made as a play records it is loaded behind the data
// thread into the sub-mode's screen and dancers, played event by event on the injected clock and
// left through the fade; a live play's saved replay shows the same judgements again; the tables
// of cameras, ranks, trails, motion names, start offsets, bursts and the crazy gauge.
#include <algorithm>
#include <bit>
#include <filesystem>

#include "QkPlayFixture.h"
#include "DemoArrowPlay.h"
#include "modes/JudgeScript.h"
#include "modes/QkSeqGen.h"
#include "system/CameraMgr.h"
#include "system/InputActionMap.h"
#include "system/LocalClock.h"
#include "modes/QkModeVariants.h"
#include "modes/QkSeqRecord.h"
#include "2DControl/CtlProgressBar.h"
#include "modes/DomTable.h"
#include "replay/ReplayRecord.h"
#include "scene/QKDancer.h"
#include "DomWriter.h"

namespace {

constexpr const char* kQkReplayName = "101214230000.rec";

// A recording as the play makes one: the game info, three seated players and the events added
// through `Rec()`, written with its step groups and singles.
class QkReplayWriter {
public:
    explicit QkReplayWriter(uint8_t subMode, uint8_t own = 0, std::vector<int> seats = {0, 2, 5}) : m_seats(std::move(seats)) {
        CStateGamePlay_QK::GameInfoInput in;
        in.subMode = subMode;
        in.ownSeat = own;
        in.readyCount = static_cast<uint32_t>(m_seats.size());
        in.songId = DemoArrowSong::NUMBER;
        in.roomValue = 1;  // the stage
        in.dateText = "12/14/26";
        in.timeText = "23:00:00";
        in.familySeats = {0, 2, 255, 5, 255, 255};
        const std::array<uint8_t, 188> head = CStateGamePlay_QK::MakeGameInfo(in);
        ReplayGameInfo info;
        std::memcpy(info.bytes.data(), head.data(), head.size());
        m_rec.Begin("REPLAY000013");
        m_rec.StartRecording();
        m_rec.SetGameInfo(info);
        m_rec.NextSegment(0, static_cast<int32_t>(DemoArrowSong::NUMBER));
        for (int seat : m_seats) {
            CPlayerInfo player;
            std::snprintf(player.name, sizeof player.name, "p%d", seat);
            player.team = static_cast<uint8_t>(seat == 5 ? 2 : 1);
            if (seat == 2) player.trailItem = 100955;
            if (seat == 5) player.trailItem = 4242;
            m_rec.AddPlayer(player, seat, nullptr);
            m_rec.SetPlayerValues(seat, 10.0f * static_cast<float>(seat), 0, 20);
        }
    }
    CReplayRecord& Rec() { return m_rec; }
    QkStepLists groups;
    std::vector<QkStepRecord> singles;
    void Write(const std::string& name = kQkReplayName) { QkTestWrite("record/" + name, m_rec.MakeFileBytes(&groups, &singles)); }

private:
    std::vector<int> m_seats;
    CReplayRecord m_rec{nullptr};
};

QkStepRecord QkReplayStep(uint32_t time, uint8_t count) {
    QkStepRecord r;
    r.time = time;
    r.first = count;
    for (uint8_t k = 0; k < count; ++k) r.keys[k] = static_cast<uint8_t>(2 + k % 4);
    return r;
}

int32_t QkReplayBits(float f) { return std::bit_cast<int32_t>(f); }

// The song's channel as a playing one reports it: the time since the music started.
class QkTestMusic : public IQkModeSound {
public:
    bool OpenMusic(const std::string&) override { return true; }
    bool StartMusic() override {
        m_start = plat::timeGetTime();
        return true;
    }
    uint32_t MusicPosition() override { return plat::timeGetTime() - m_start; }
    void SetMusicPosition(uint32_t ms) override { m_start = plat::timeGetTime() - ms; }
    uint32_t MusicLength() override { return 120000; }
    void PlayEffect(int32_t, bool) override {}

private:
    uint32_t m_start = 0;
};

}  // namespace

class StateReplayQKTest : public StateGamePlayQKTest {
protected:
    // From the room into state 19 with the data thread held.
    void EnterReplay(const std::string& name = kQkReplayName) {
        settings->SetReplayFileName(name);
        if (ui.States().GetCurStateId() != kQkTestRoomState) {
            ASSERT_TRUE(ui.StartState());
            ASSERT_TRUE(ui.RunUntilState(kQkTestRoomState));
        }
        ui.States().RequestState(CStateReplay_QK::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return Replay() && Replay()->GetSubState() == IState::SUB_RUNNING; }));
    }
    void Load(const std::string& name = kQkReplayName) {
        EnterReplay(name);
        released = true;
        ASSERT_TRUE(RunUntil([&] { return Replay()->GetPhase() >= 2; }));
    }
    // Ends the live play, takes the results and keeps its replay: the saved file's name.
    std::string SaveLivePlay() {
        peer.Expect(CStatisticQKDlg::MSG_SONG_END_REQ).AndMore();
        peer.Expect(CStatisticQKDlg::MSG_ACTIVITY_REQ).AndMore();
        peer.Expect(CStatisticQKDlg::MSG_STATISTICS_REQ).AndMore();
        Play()->OnSongEnded();
        if (!RunUntil([&] { return Play()->GetResultDialog() != nullptr; })) return {};
        DemoArrowResultEntry own{}, wind{}, snow{};
        own.seat = 0, own.rank = 3, wind.seat = 2, wind.rank = 2, snow.seat = 5, snow.rank = 1;
        peer.Send(DemoArrowResultsMsg({own, wind, snow}, 2));
        if (!RunUntil([&] { return Play()->GetReplayRecord()->State() == CReplayRecord::ENDED; })) return {};
        CMsg gifts(CStateGamePlay_QK::MSG_GIFT_LIST);
        gifts << uint32_t{0};
        peer.Send(gifts);
        ui.Frames(3);
        std::set<std::string> before;
        std::filesystem::create_directories(std::filesystem::current_path() / "record");
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path() / "record"))
            before.insert(entry.path().filename().string());
        if (!ui.Click("saverecord") || !ui.Click("ok")) return {};
        peer.Expect(CStateGamePlay_QK::MSG_PLAY_EXIT);
        if (!RunUntil([&] { return ui.States().GetCurStateId() == kQkTestRoomState; })) return {};
        EXPECT_TRUE(peer.WaitDone());
        std::string saved;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path() / "record"))
            if (!before.count(entry.path().filename().string())) saved = entry.path().filename().string();
        return saved;
    }
    bool Shown(const std::string& key) { return Replay()->GetScreen().IsShown(key); }
    int32_t Number(const std::string& key) {
        auto* n = dynamic_cast<Ctl2D::CCtlNumLabel*>(Replay()->GetScreen().Control(key));
        return n ? n->GetValue() : -1;
    }
};

// Loading: busy and drawing nothing while the data thread runs; then the file's sub-mode, song,
// seats and players make the screen and the dancers; messages change nothing and nothing is sent.
TEST_F(StateReplayQKTest, LoadsBehindItsDataThreadIntoTheFilesSeatsAndIgnoresMessages) {
    QkReplayWriter writer(0);
    writer.Write();
    EnterReplay();
    EXPECT_TRUE(Replay()->IsBusy());
    EXPECT_TRUE(Replay()->IsLoading());
    ui.Frames(5);
    EXPECT_EQ(Replay()->GetPhase(), 0);
    EXPECT_EQ(Replay()->GetDancer(0), nullptr);

    released = true;
    ASSERT_TRUE(RunUntil([&] { return Replay()->GetPhase() == 2; }));
    EXPECT_FALSE(Replay()->IsLoading());
    EXPECT_FALSE(Replay()->IsBusy());
    EXPECT_EQ(Replay()->GetSubMode(), 0);
    EXPECT_EQ(Replay()->GetRecordingSeat(), 0);
    for (int seat = 0; seat < 6; ++seat) EXPECT_EQ(Replay()->GetDancer(seat) != nullptr, seat == 0 || seat == 2 || seat == 5) << seat;
    EXPECT_FLOAT_EQ(Replay()->GetDancer(2)->stageOffset.x, 20.0f);
    // The file carries no trail item: every dancer gets the plain trail.
    const std::array<uint8_t, 6> trails{0, 255, 0, 255, 255, 0};
    EXPECT_EQ(Replay()->GetTrailKinds(), trails);
    const QkPlayScreen& s = Replay()->GetScreen();
    EXPECT_TRUE(s.arrowMarkers[0]->IsShown());
    EXPECT_FALSE(s.arrowMarkers[2]->IsShown());
    EXPECT_TRUE(Shown("ReplayExit"));
    EXPECT_FALSE(Shown("AudiLabel"));
    EXPECT_FALSE(Shown("WinLogoNormal"));
    // No chat in a replay: its window and list are hidden.
    EXPECT_FALSE(Shown("winchat"));
    EXPECT_FALSE(Shown("ChatList"));
    EXPECT_EQ(dynamic_cast<Ctl2D::CCtlLabel*>(s.Control("musiclev"))->GetText(), "120");
    EXPECT_EQ(Replay()->GetCameraLoads(), (std::vector<QkReplayCameraLoad>{{1, false}}));  // scene 1, three players

    peer.Send(QkTestRelay(2, 0, 5, 999));
    ui.Frames(5);
    EXPECT_EQ(Replay()->GetDancer(2)->score, 0);
    EXPECT_TRUE(peer.WaitDone());
}

// A file the reader refuses: its reason in the message box, then back where the replay came from.
TEST_F(StateReplayQKTest, ARefusedFileShowsTheReasonAndGoesBack) {
    QkTestWrite("record/101214230001.rec", "REPLAY000004 and nothing more");
    EnterReplay("101214230001.rec");
    released = true;
    ASSERT_TRUE(RunUntil([&] { return Replay() && !Replay()->GetReadFailure().empty(); }));
    const std::string reason = Replay()->GetReadFailure();
    ASSERT_TRUE(RunUntil([&] { return BoxText() == reason; }));
    EXPECT_EQ(Replay()->GetPhase(), 0);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == kQkTestRoomState; }));
}

// The recorded intro, the song start, every seat's judgements and the own displays, the end.
TEST_F(StateReplayQKTest, PlaysTheRecordedEventsInOrderToTheEndAndFadesBack) {
    QkReplayWriter writer(0);
    CReplayRecord& r = writer.Rec();
    r.AddValueEvent(100, 0, 26, 1);
    r.AddValueEvent(300, 0, 26, 0);
    r.SetFirstValue(300);
    // Seat 2: Perfect with combo 11 (+500, motion 3 at beat 9); the own seat +120; seat 5 Great.
    r.AddEvent29(400, 2, 3, 500, 0, 11, 9, QkReplayBits(0.25f), 0);
    r.AddEvent29(400, 0, 4, 120, 1, 0, 9, QkReplayBits(0.5f), 0);
    r.AddEvent29(450, 5, 5, 300, 1, 0, 10, QkReplayBits(0.0f), 0);
    r.AddEvent29(460, 4, 5, 300, 1, 0, 10, QkReplayBits(0.0f), 0);  // no dancer there
    r.AddEvent30(0, 0, 0, 1, 3, 1);
    r.AddEvent34(0, 0, 0, 2, 2, 0);
    r.AddQkEvent(0, 0, 4, 2);
    r.AddEvent(600, -1, 7, 0, 0, 0, 0);
    writer.groups = {{QkReplayStep(0, 3), QkReplayStep(5, 4)}, {QkReplayStep(0, 2)}, {QkReplayStep(999999, 5)}};
    writer.singles = {QkReplayStep(0, 1), QkReplayStep(0, 6)};
    writer.Write();
    Load();

    ASSERT_TRUE(RunUntil([&] { return Shown("WinLogo"); }));
    EXPECT_TRUE(Shown("WinLogoNormal"));
    EXPECT_EQ(Replay()->GetPhase(), 2);
    ASSERT_TRUE(RunUntil([&] { return Replay()->GetPhase() == 5; }));
    // One group and one single a frame, each fed at its time; a group not due stays.
    EXPECT_EQ(Replay()->GetFedGroups(), 1u);
    EXPECT_EQ(Replay()->GetMode()->GetCandidates().size(), 2u);
    EXPECT_EQ(Replay()->GetMode()->GetCandidates()[1].count, 4);
    EXPECT_EQ(Replay()->GetMode()->GetInput().count, 1);
    ui.Frame();
    EXPECT_EQ(Replay()->GetFedGroups(), 2u);
    EXPECT_EQ(Replay()->GetMode()->GetInput().count, 6);
    ui.Frames(3);
    EXPECT_EQ(Replay()->GetFedGroups(), 2u);
    EXPECT_EQ(Replay()->GetFedSingles(), 2u);

    // The own displays: a Perfect with combo 1 plays 220 and hides the combo, combo 2 shows
    // "NumCombo1" 1 with 223 and 222; the arrow bursts sit on the judged row.
    EXPECT_EQ(Replay()->GetPlayedSounds(), (std::vector<int32_t>{220, 223, 222}));
    EXPECT_TRUE(Shown("WinCombo"));
    EXPECT_EQ(Number("NumCombo1"), 1);
    EXPECT_EQ(Replay()->GetLastBursts(), (std::vector<std::pair<float, float>>{{-13.0f, -162.0f}, {21.0f, -162.0f}}));
    for (int i = 0; i < CStateGamePlay_QK::HIT_EFFECTS; ++i)
        EXPECT_EQ(Replay()->GetHitEffect(i).GetEffectId(), i < 2 ? CStateGamePlay_QK::SPARK_EFFECT : -1) << i;
    // The song's start sent every companion off.
    EXPECT_EQ(Replay()->GetDancer(2)->companionOff, 1);
    EXPECT_TRUE(Shown("WinEftFreeStyle"));
    EXPECT_TRUE(Shown("LabelFreeStyle2"));

    ASSERT_TRUE(RunUntil([&] { return Replay()->GetDancer(5)->score == 300; }));
    EXPECT_EQ(Replay()->GetDancer(2)->score, 500);
    EXPECT_EQ(Replay()->GetDancer(0)->score, 120);
    // Seat 2's window: the Perfect with the tens and units of combo 11; the own seat's stays.
    EXPECT_EQ(Replay()->GetSeatJudgement(2), 0);
    EXPECT_EQ(Number(QkPlayScreen::SeatKey("NumCombo2", 2)), 1);
    EXPECT_EQ(Number(QkPlayScreen::SeatKey("NumCombo3", 2)), 0);
    EXPECT_EQ(Replay()->GetSeatJudgement(5), 1);
    EXPECT_EQ(Replay()->GetSeatJudgement(0), -1);
    ASSERT_EQ(Replay()->GetPendingMotions().size(), 3u);
    EXPECT_EQ(Replay()->GetPendingMotions()[0].beat, 9);
    EXPECT_FLOAT_EQ(Replay()->GetPendingMotions()[0].fraction, 0.25f);
    const std::array<int32_t, 6> ranks{1, 3, 4, 2, 5, 0};
    EXPECT_EQ(Replay()->GetDancerRanks(), ranks);

    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == kQkTestRoomState; }));
    EXPECT_TRUE(peer.WaitDone());
}

// Another seat's grade runs its picture's chain from the scale-in: the stars and the way out
// come one after the other, and the picture goes when its scale-out ends.
TEST_F(StateReplayQKTest, AnotherSeatsGradeRunsItsChainFromTheScaleIn) {
    QkReplayWriter writer(0);
    CReplayRecord& r = writer.Rec();
    r.AddValueEvent(100, 0, 26, 1);
    r.AddValueEvent(300, 0, 26, 0);
    r.AddEvent29(400, 2, 3, 500, 0, 11, 9, QkReplayBits(0.25f), 0);
    writer.Write();
    Load();
    ASSERT_TRUE(RunUntil([&] { return Replay()->GetSeatJudgement(2) == 0; }));
    const QkPlayScreen& s = Replay()->GetScreen();
    auto running = [&](const char* name) { return s.Effect(QkPlayScreen::SeatKey(name, 2))->IsRunning(); };
    EXPECT_TRUE(Shown(QkPlayScreen::SeatKey("WinEftPerfect", 2)));
    EXPECT_TRUE(running("ScalePerfectIn"));
    for (const char* later : {"ScalePerfectOut", "AlphaPerfectOut", "AlphaPerfectStarIn", "AlphaPerfectStarOut"})
        EXPECT_FALSE(running(later)) << later;
    ASSERT_TRUE(RunUntil([&] { return running("AlphaPerfectStarIn"); }));
    EXPECT_FALSE(running("ScalePerfectOut"));
    ASSERT_TRUE(RunUntil([&] { return !Shown(QkPlayScreen::SeatKey("WinEftPerfect", 2)); }));
}

// F2 walks the six seat cameras and back to the automatic ones; the exit button fades back.
TEST_F(StateReplayQKTest, F2WalksTheSeatCamerasAndTheExitButtonLeaves) {
    QkReplayWriter(0).Write();
    Load();
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(ui.PressKey("F2"));
        seen.push_back(Replay()->GetCameraIndex());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, -1}));
    ASSERT_TRUE(ui.PressKey("Q"));
    EXPECT_EQ(Replay()->GetCameraIndex(), -1);
    ASSERT_TRUE(ui.Click("ReplayExit"));
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == kQkTestRoomState; }));
}

// Every sub-mode over the generated layouts: its controls, picture folder and family turn.
TEST_F(StateReplayQKTest, EverySubModeBuildsItsScreen) {
    for (uint8_t sub = 0; sub <= 9; ++sub) {
        SCOPED_TRACE(static_cast<int>(sub));
        QkReplayWriter(sub).Write();
        Load();
        const QkPlayScreen& s = Replay()->GetScreen();
        EXPECT_EQ(s.Control("LabelFreeStyle1") != nullptr, sub <= 1);
        EXPECT_EQ(s.Control("gaugeline_y") != nullptr, sub == 5 || sub == 6);
        EXPECT_EQ(Shown("mypetscore"), sub == 7 || sub == 8);
        EXPECT_EQ(Shown("petmark"), sub == 7 || sub == 8);
        EXPECT_EQ(s.Control("myscore") != nullptr && !Shown("myscore"), sub == 9);
        const std::vector<std::string> folders = Replay()->GetLoadedFolders();
        EXPECT_EQ(folders.empty(), sub == 4);
        if (sub == 8) {
            EXPECT_EQ(folders, std::vector<std::string>{"GamePlay_QK\\QK_PET_HARD\\"});
        }
        if (sub == 9) {
            EXPECT_NE(Replay()->GetDancer(0)->facingYaw, Replay()->GetDancer(5)->facingYaw);
        }
        released = false;
        ui.States().RequestState(kQkTestRoomState);
        ASSERT_TRUE(ui.RunUntilState(kQkTestRoomState));
    }
}

// The crazy gauge of sub-mode 5 on the injected clock.
TEST_F(StateReplayQKTest, TheCrazyGaugeFillsBlinksWaitsForTheFullLineAndResets) {
    QkReplayWriter(5).Write();
    Load();
    CStateReplay_QK* q = Replay();
    q->AddCrazyBonus(0);
    EXPECT_EQ(q->GetGauge().bonus, 0);  // outside the crazy stage nothing is added
    q->GetMode()->SetOwnLevel(10);
    // A Perfect, Great or Cool plays the lightning's picture from its start; it goes when that
    // run ends (the pack's lightning runs a set number of passes; the test layout's picture has no
    // frames and loops, so it is given two frames and two passes).
    auto* lightning = dynamic_cast<Ctl2D::CCtlStatic*>(q->GetScreen().Control("gauge_lightning_b1"));
    ASSERT_TRUE(lightning && lightning->GetAnimation());
    lightning->SetFrames(std::vector<PicRecord>(2));
    lightning->GetAnimation()->SetRepeat(2);
    for (int round = 0; round < 2; ++round) {
        q->AddCrazyBonus(2);
        EXPECT_TRUE(Shown("gauge_lightning_b1"));
        EXPECT_EQ(lightning->GetAnimation()->GetCount(), 0);
        ASSERT_TRUE(RunUntil([&] { return !Shown("gauge_lightning_b1"); }, 100)) << round;
        EXPECT_EQ(lightning->GetAnimation()->GetCount(), 2);
    }
    q->ResetReplayGauge();
    struct Step {
        int grade;
        int32_t bonus, level;
        int letters;
    };
    const Step steps[] = {{0, 4500, 0, 1}, {1, 7500, 1, 2}, {4, 7500, 1, 2}, {0, 12000, 2, 3}, {0, 16500, 2, 4},
                          {2, 18000, 2, 4}, {3, 18500, 2, 5}, {2, 20000, 3, 5}, {0, 24500, 3, 5}};
    for (const Step& step : steps) {
        q->AddCrazyBonus(step.grade);
        EXPECT_EQ(q->GetGauge().bonus, step.bonus);
        EXPECT_EQ(q->GetGauge().level, step.level) << step.bonus;
        int lit = 0;
        for (const char* letter : {"gauge_font_y2", "gauge_font_z2", "gauge_font_a2", "gauge_font_r2", "gauge_font_c2"}) lit += Shown(letter);
        EXPECT_EQ(lit, step.letters) << step.bonus;
    }
    auto* line = dynamic_cast<Ctl2D::CCtlProgressBar*>(q->GetScreen().Control("gaugeline_y"));
    EXPECT_EQ(line->GetTarget(), 99);
    // At level 3 the crazy labels wait for the full line.
    line->SetPos(50);
    q->UpdateCrazyGauge();
    EXPECT_FALSE(Shown("gauge_font_crazy"));
    line->SetPos(99);
    q->UpdateCrazyGauge();
    EXPECT_TRUE(Shown("gauge_font_crazy"));
    EXPECT_EQ(q->GetGauge().fullPending, 0);

    // The blink: 650 ms after "AlphaCrazyMoveMain" starts, then two steps of more than 50 ms.
    q->OnReplayEffectStarted(q->GetScreen().Effect("AlphaCrazyMoveMain"));
    ui.Frames(640 / 20);
    EXPECT_EQ(q->GetGauge().blinkStep, 0);
    ASSERT_TRUE(RunUntil([&] { return q->GetGauge().blinkStep == 1; }, 5));
    ASSERT_TRUE(RunUntil([&] { return q->GetGauge().blinkStep == 2; }, 5));
    ASSERT_TRUE(RunUntil([&] { return q->GetGauge().blinkStep == 0 && q->GetGauge().blinkStamp == 0; }, 5));

    // A reset empties the bonus and the letters and keeps the level.
    q->ResetReplayGauge();
    EXPECT_EQ(q->GetGauge().bonus, 0);
    EXPECT_EQ(q->GetGauge().level, 3);
    EXPECT_FALSE(Shown("gauge_font_y2"));
    EXPECT_TRUE(Shown("gauge_font_level_0"));
    // The intro sets the start pending; the large bonus shows once "bonus_small" has rolled.
    q->OnCrazyEvent(1);
    EXPECT_EQ(q->GetGauge().startPending, 1);
    ASSERT_TRUE(RunUntil([&] { return q->GetGauge().startPending == 0; }, 200));
    EXPECT_TRUE(Shown("bonus_large"));
}

// Expressions and floor effects of sub-modes 2 to 6 come from expression events only.
TEST_F(StateReplayQKTest, SyncJudgementsScoreOnlyThroughExpressionEvents) {
    QkReplayWriter writer(2);
    CReplayRecord& r = writer.Rec();
    r.AddValueEvent(0, 0, 26, 0);
    r.AddEvent29(0, 2, 3, 500, 0, 2, 9, QkReplayBits(0.25f), 0);
    r.AddEvent29(0, 2, 80, 2, 9, 255, 255, QkReplayBits(255.0f), 255);
    r.AddEvent29(0, 5, 70, 1, 1, 255, 255, QkReplayBits(255.0f), 255);
    writer.Write();
    Load();
    ASSERT_TRUE(RunUntil([&] { return Replay()->GetDancer(5)->score == 70; }));
    const uint32_t laughed = plat::timeGetTime();
    EXPECT_EQ(Replay()->GetDancer(2)->score, 80);
    EXPECT_EQ(Replay()->GetExpressionFrames(2), 0u);  // expression 9 shows nothing
    EXPECT_EQ(Replay()->GetExpressionFrames(5), 3u);
    EXPECT_TRUE(Replay()->IsDiscQueued());  // floor effect 75 gives way after 350 ms
    ui.Frames(350 / 20 + 2);
    EXPECT_FALSE(Replay()->IsDiscQueued());
    // The laugh keeps running past 3000 ms until its last frame, then the empty picture.
    int32_t lastFrame = -1;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (Replay()->GetExpressionFrames(5) == 0) return true;
            lastFrame = Replay()->GetExpressionFrame(5);
            return false;
        },
        400));
    const uint32_t ran = plat::timeGetTime() - laughed;
    EXPECT_GE(ran, 3000u);
    EXPECT_LE(ran, 3000u + 3 * 240u);
    EXPECT_EQ(lastFrame, 2);
}

// A recorded move reaches its target in 1000 ms; in sub-modes 1 and 7 the dancer then tweens back.
TEST_F(StateReplayQKTest, ARecordedMoveReachesItsTargetInOneSecond) {
    for (const uint8_t sub : {uint8_t{1}, uint8_t{7}, uint8_t{0}}) {
        SCOPED_TRACE(static_cast<int>(sub));
        QkReplayWriter writer(sub);
        CReplayRecord& r = writer.Rec();
        r.AddValueEvent(100, 0, 26, 0);
        r.SetFirstValue(100);
        r.AddEvent(0, 2, 2, 50, 0, 40, 0);
        writer.Write();
        Load();
        ASSERT_TRUE(RunUntil([&] { return Replay()->GetMoves()[2].active == 1; }));
        const uint32_t start = Replay()->GetMoves()[2].start;
        const CQKDancer* dancer = Replay()->GetDancer(2);
        ui.Frames(10);
        EXPECT_GT(dancer->stageOffset.x, 20.0f);
        EXPECT_LT(dancer->stageOffset.x, 50.0f);
        ASSERT_TRUE(RunUntil([&] { return Replay()->GetMoves()[2].active == 0; }, 100));
        EXPECT_GE(LocalTimeNow() - start, 1000u);
        EXPECT_LT(LocalTimeNow() - start, 1000u + 2 * UiSession::kFrameMs);
        EXPECT_FLOAT_EQ(dancer->stageOffset.x, 50.0f);
        EXPECT_FLOAT_EQ(dancer->stageOffset.z, 40.0f);
        EXPECT_EQ(dancer->tweenFactor > 0, sub != 0);
        released = false;
        ui.States().RequestState(kQkTestRoomState);
        ASSERT_TRUE(ui.RunUntilState(kQkTestRoomState));
    }
}

// The pet sub-modes: a companion judgement hands the turn to the companion and a player judgement
// takes it back; the mode object's pet turn follows kinds 32 and 31; a seat without a companion
// is sent off by its pet game motion. The cameras follow the recording seat's dancer.
TEST_F(StateReplayQKTest, PetTurnsFollowTheJudgementsAndTheCamerasTheRecordingDancer) {
    CCameraMgr cameras;
    QkReplayWriter writer(7, 2);
    CReplayRecord& r = writer.Rec();
    r.AddValueEvent(100, 0, 26, 0);
    r.SetFirstValue(100);
    r.AddEvent32(0, 0, 4, 1);
    r.AddEvent33(0, 2, 7, 40, 1, 0, 9, QkReplayBits(0.5f));
    r.AddEvent36(0, 5);
    r.AddEvent29(1500, 2, 7, 60, 0, 1, 10, QkReplayBits(0.0f), 21);
    r.AddEvent31(1500, 0, 4, 0, 0, 0);
    writer.Write();
    Load();
    auto* pet = dynamic_cast<CQkModePet*>(Replay()->GetMode());
    ASSERT_NE(pet, nullptr);
    QkTestMusic music;
    pet->SetSound(&music);
    ASSERT_TRUE(RunUntil([&] { return Replay()->GetDancer(2)->companionTurn == 1; }));
    const CQKDancer* two = Replay()->GetDancer(2);
    EXPECT_EQ(pet->IsPetTurn(), 1);
    EXPECT_EQ(two->companionPhase, 1);
    EXPECT_EQ(two->playerPhase, 0);
    EXPECT_EQ(two->petScore, 40);
    EXPECT_EQ(Replay()->GetDancer(5)->companionOff, 1);
    EXPECT_EQ(Replay()->GetDancer(5)->companionGone, 1);
    const uint32_t handed = two->phaseTime;
    ASSERT_TRUE(RunUntil([&] { return two->companionTurn == 0; }, 200));
    EXPECT_EQ(two->playerPhase, 1);
    EXPECT_EQ(two->companionPhase, 0);
    EXPECT_GE(two->phaseTime - handed, 1000u);
    // Kind 31 comes on the mode object's clock, which runs in the frame's drawing.
    ASSERT_TRUE(RunUntil(
        [&] {
            Replay()->Render();
            return pet->IsPetTurn() == 0;
        },
        200));
    // The pet sub-modes keep their companions at the song's start.
    EXPECT_EQ(two->companionOff, 0);
    EXPECT_FLOAT_EQ(cameras.GetFollowPoint().x, two->stageOffset.x);
    EXPECT_FLOAT_EQ(cameras.GetFollowPoint().z, two->stageOffset.z);
}

// The live play records what it shows and saves it; the replay shows the same judgements.
TEST_F(StateReplayQKTest, ASavedLivePlayReplaysTheSameJudgementsAndTotals) {
    room->qkSubValue = 9;  // not the stage: the replay rebuilds its stage from the recorded scene
    EnterAndSetUp();
    EXPECT_EQ(Play()->GetReplayRecord()->GameInfo().I32(16), room->sceneId);
    CMsg startMsg(CStateGamePlay_QK::MSG_PLAY_START);
    startMsg << QkTestGameNow();
    peer.Send(startMsg);
    ASSERT_TRUE(RunUntil([&] { return Play()->GetPhase() == 5; }));
    struct Sent {
        uint8_t seat, kind, combo;
        uint32_t gain;
    };
    const std::vector<Sent> sent = {{2, 0, 11, 500}, {5, 1, 0, 300}, {0, 0, 3, 120}, {2, 4, 0, 0}, {5, 0, 2, 250}};
    const auto judged = [&] {
        const auto& events = Play()->GetReplayRecord()->Events();
        return std::count_if(events.begin(), events.end(), [](const ReplayEvent& e) { return e.kind == 29; });
    };
    for (size_t i = 0; i < sent.size(); ++i) {
        peer.Send(QkTestRelay(sent[i].seat, sent[i].kind, sent[i].combo, sent[i].gain));
        ASSERT_TRUE(RunUntil([&] { return judged() == static_cast<long>(i + 1); }));
    }
    std::array<int32_t, 6> liveScores{};
    for (int seat : {0, 2, 5}) liveScores[static_cast<size_t>(seat)] = Play()->GetDancer(Play()->GetSeatToDancer()[static_cast<size_t>(seat)])->score;
    const auto liveSeatJudgement = [&](int seat) { return Play()->GetSeatJudgement(seat); };
    const std::array<int, 6> liveShown{liveSeatJudgement(0), -1, liveSeatJudgement(2), -1, -1, liveSeatJudgement(5)};
    const QkComboDigits liveCombo5 = Play()->GetSeatCombo(5);

    const std::string saved = SaveLivePlay();
    ASSERT_FALSE(saved.empty());

    released = false;
    Load(saved);
    EXPECT_EQ(Replay()->GetRecordingSeat(), 0);
    ASSERT_TRUE(RunUntil([&] { return Replay()->GetDancer(5) && Replay()->GetDancer(5)->score == liveScores[5]; }, 2000));
    for (int seat : {0, 2, 5}) {
        EXPECT_EQ(Replay()->GetDancer(seat)->score, liveScores[static_cast<size_t>(seat)]) << seat;
        EXPECT_EQ(Replay()->GetSeatJudgement(seat), liveShown[static_cast<size_t>(seat)]) << seat;
    }
    EXPECT_EQ(Replay()->GetSeatCombo(5).single, liveCombo5.single);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == kQkTestRoomState; }, 2000));
    std::filesystem::remove(std::filesystem::current_path() / "record" / saved);
}

// Seats without a dancer: seat 3 was never seated and seat 2 leaves in the song, after which its
// relays still come. The live play shows neither; its recording keeps every relay and the leave,
// and the saved replay shows exactly what the live play showed, in order.
TEST_F(StateReplayQKTest, ASeatWithoutItsDancerShowsNothingLiveNorInTheReplay) {
    EnterAndSetUp();
    CMsg startMsg(CStateGamePlay_QK::MSG_PLAY_START);
    startMsg << QkTestGameNow();
    peer.Send(startMsg);
    ASSERT_TRUE(RunUntil([&] { return Play()->GetPhase() == 5; }));
    const auto recorded = [&](int32_t kind) {
        const auto& events = Play()->GetReplayRecord()->Events();
        return std::count_if(events.begin(), events.end(), [&](const ReplayEvent& e) { return e.kind == kind; });
    };
    const auto relay = [&](uint8_t seat, uint8_t kind, uint8_t combo, uint32_t gain) {
        const long before = recorded(29);
        peer.Send(QkTestRelay(seat, kind, combo, gain));
        return RunUntil([&] { return recorded(29) == before + 1; });
    };
    ASSERT_TRUE(relay(2, 0, 2, 400));
    ASSERT_TRUE(relay(3, 0, 5, 900));
    ASSERT_TRUE(relay(5, 1, 0, 300));
    CMsg leave(CStateGamePlay_QK::MSG_LEAVE_ROOM_BC);
    leave << uint8_t{2} << uint8_t{0} << uint8_t{0};
    peer.Send(leave);
    ASSERT_TRUE(RunUntil([&] { return recorded(1) == 1; }));
    ASSERT_TRUE(relay(2, 0, 3, 400));
    ASSERT_TRUE(relay(5, 4, 0, 0));
    const std::vector<QkShownJudgement> liveShown = {{2, 0, 2}, {5, 1, 0}, {5, 4, 0}};
    EXPECT_EQ(Play()->GetShownJudgements(), liveShown);
    EXPECT_EQ(recorded(29), 5);
    const int32_t liveScore5 = Play()->GetDancer(Play()->GetSeatToDancer()[5])->score;

    const std::string saved = SaveLivePlay();
    ASSERT_FALSE(saved.empty());
    released = false;
    Load(saved);
    std::vector<QkShownJudgement> shown;
    int32_t score2 = -1, score5 = -1;
    bool window2 = true;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (CStateReplay_QK* replay = Replay()) {
                shown = replay->GetShownJudgements();
                score2 = replay->GetDancer(2)->score;
                score5 = replay->GetDancer(5)->score;
                window2 = replay->GetScreen().containers[2]->IsShown();
            }
            return ui.States().GetCurStateId() == kQkTestRoomState;
        },
        2000));
    EXPECT_EQ(shown, liveShown);
    EXPECT_EQ(score2, 400);
    EXPECT_EQ(score5, liveScore5);
    EXPECT_FALSE(window2);  // the leaver's window went with it
    std::filesystem::remove(std::filesystem::current_path() / "record" / saved);
}

// A family play saved and replayed: the team totals and every seat's score come back the same.
TEST_F(StateReplayQKTest, ASavedFamilyPlayReplaysTheSameTeamTotals) {
    room->qkSubMode = 9;
    room->teamLayout = 2;
    room->startData.familyPlaces = {0, 2, 255, 5, 255, 255};
    seated[0]->team = 1;
    seated[2]->team = 1;
    seated[5]->team = 2;
    EnterAndSetUp();
    CMsg startMsg(CStateGamePlay_QK::MSG_PLAY_START);
    startMsg << QkTestGameNow();
    peer.Send(startMsg);
    ASSERT_TRUE(RunUntil([&] { return Play()->GetPhase() == 5; }));
    peer.Send(QkTestRelay(5, 0, 1, 700));
    peer.Send(QkTestRelay(2, 0, 1, 500));
    peer.Send(QkTestRelay(0, 1, 1, 300));
    peer.Send(QkTestRelay(5, 4, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return Play()->GetTeamScore(0) == 800; }));
    const std::array<int32_t, 2> liveTeams{Play()->GetTeamScore(0), Play()->GetTeamScore(1)};
    EXPECT_EQ(liveTeams[1], 700);
    std::array<int32_t, 6> liveScores{};
    for (int seat : {0, 2, 5}) liveScores[static_cast<size_t>(seat)] = Play()->GetDancer(Play()->GetSeatToDancer()[static_cast<size_t>(seat)])->score;

    const std::string saved = SaveLivePlay();
    ASSERT_FALSE(saved.empty());
    released = false;
    Load(saved);
    ASSERT_TRUE(RunUntil([&] { return Replay()->GetTeamTotal(0) == liveTeams[0]; }, 2000));
    EXPECT_EQ(Replay()->GetTeamTotal(1), liveTeams[1]);
    for (int seat : {0, 2, 5}) EXPECT_EQ(Replay()->GetDancer(seat)->score, liveScores[static_cast<size_t>(seat)]) << seat;
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == kQkTestRoomState; }, 2000));
    std::filesystem::remove(std::filesystem::current_path() / "record" / saved);
}

// Key presses at the sequence times: the target typed, then the beat key near each boundary;
// the scripted peer relays each report as the server does, and a guest judgement now and then.
// The saved replay shows the same judgements seat by seat and in order, and the same scores.
TEST_F(StateReplayQKTest, KeyPressesAtTheSequenceTimesReplayAsTheLivePlayJudgedThem) {
    CInputActionMap input;
    EnterAndSetUp();
    CQkMode* mode = Play()->GetMode();
    ASSERT_NE(mode, nullptr);
    QkTestMusic liveMusic, replayMusic;
    mode->SetSound(&liveMusic);
    int guest = 0;
    mode->SetSender([&](const plat::CMsg& sent) {
        if (sent.GetID() != CQkMode::MSG_PLAY) return;
        plat::CMsg report = sent;
        std::optional<plat::CMsg> relay = DemoArrowRelay(report);
        ASSERT_TRUE(relay.has_value());
        peer.Send(*relay);
        ++guest;
        peer.Send(QkTestRelay(guest % 2 ? 2 : 5, static_cast<uint8_t>(guest % 3), static_cast<uint8_t>(guest), 100u * guest));
    });
    CMsg startMsg(CStateGamePlay_QK::MSG_PLAY_START);
    startMsg << QkTestGameNow();
    peer.Send(startMsg);
    ASSERT_TRUE(RunUntil([&] { return Play()->GetPhase() == 5; }));
    // Offsets of the beat key from each boundary: on it, late, later, and far off.
    const std::vector<int32_t> offsets = {-10, -10, 110, -10, 230, -10, 600, -10};
    std::vector<std::pair<uint32_t, uint32_t>> keys;  // stamp, scan code
    size_t next = 0;
    float last = mode->GetFraction();
    uint32_t doneAt = 0;
    for (int frame = 0; frame < 6000 && (doneAt == 0 || plat::timeGetTime() < doneAt); ++frame) {
        const uint32_t now = plat::timeGetTime();
        std::erase_if(keys, [&](const auto& key) {
            if (key.first > now) return false;
            input.AppendEvent(InputEvent{INPUT_KEY_DOWN, key.second, 0, key.first});
            return true;
        });
        ui.Frame();
        Play()->Render();  // the mode object runs its clock and takes the keys there
        CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(1);
        const float f = mode->GetFraction();
        QkSeqRecord typed, target;
        typed.Init();
        target.Init();
        if (next < offsets.size() && last < 0.7f && f >= 0.7f && mode->GetBar() > 4 &&
            mode->GetGenerator()->GetAutoPlayTarget(typed, target)) {
            const uint32_t at = plat::timeGetTime();
            for (int32_t k = 0; k < target.count; ++k) keys.emplace_back(at + 10u * uint32_t(k), JudgeScanCodeOfDirection(target.keys[k]));
            const auto boundary = static_cast<int64_t>(at + (1.0f - f) * mode->GetBarMs());
            keys.emplace_back(static_cast<uint32_t>(boundary + offsets[next]), 57u);
            if (++next == offsets.size()) doneAt = static_cast<uint32_t>(boundary) + 3000;
        }
        last = f;
    }
    ASSERT_EQ(next, offsets.size());

    // What the live play recorded of its judgements: the guests' windows (kind 29) and the own
    // display (30 and 34), which is what it showed.
    std::vector<QkShownJudgement> liveShown;
    std::set<uint8_t> ownGrades;
    for (const ReplayEvent& e : Play()->GetReplayRecord()->Events()) {
        if (e.kind == 29 && e.seat != 0) liveShown.push_back({e.seat, e.a, e.b});
        if (e.kind == 30 || e.kind == 34) {
            liveShown.push_back({0, static_cast<uint8_t>(e.value), e.a});
            ownGrades.insert(static_cast<uint8_t>(e.value));
        }
    }
    EXPECT_EQ(Play()->GetShownJudgements(), liveShown);
    EXPECT_GE(ownGrades.size(), 2u);
    EXPECT_GE(std::count_if(liveShown.begin(), liveShown.end(), [](const QkShownJudgement& j) { return j.seat == 0; }), 6);
    std::array<int32_t, 6> liveScores{};
    for (int seat : {0, 2, 5}) liveScores[static_cast<size_t>(seat)] = Play()->GetDancer(Play()->GetSeatToDancer()[static_cast<size_t>(seat)])->score;
    EXPECT_GT(liveScores[0], 0);
    // Every level change of the own mode object is kept (kind 31), the last at the level reached.
    const uint8_t liveLevel = static_cast<uint8_t>(mode->GetOwnLevel());
    std::vector<uint8_t> levels;
    for (const ReplayEvent& e : Play()->GetReplayRecord()->Events())
        if (e.kind == 31 && e.seat == 0) levels.push_back(e.a);
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.back(), liveLevel);

    const std::string saved = SaveLivePlay();
    ASSERT_FALSE(saved.empty());
    released = false;
    Load(saved);
    Replay()->GetMode()->SetSound(&replayMusic);
    std::vector<QkShownJudgement> shown;
    std::array<int32_t, 6> scores{};
    int32_t replayLevel = -1;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (CStateReplay_QK* replay = Replay()) {
                replay->Render();
                shown = replay->GetShownJudgements();
                if (replay->GetMode()) replayLevel = replay->GetMode()->GetOwnLevel();
                for (int seat : {0, 2, 5}) scores[static_cast<size_t>(seat)] = replay->GetDancer(seat)->score;
            }
            return ui.States().GetCurStateId() == kQkTestRoomState;
        },
        6000));
    EXPECT_EQ(shown, liveShown);
    EXPECT_EQ(scores, liveScores);
    EXPECT_EQ(replayLevel, liveLevel);
    std::filesystem::remove(std::filesystem::current_path() / "record" / saved);
}

TEST(StateReplayQKTables, CameraListsBySceneSubModeAndPlayers) {
    struct Row {
        uint8_t sub;
        int32_t scene, players;
        std::vector<QkReplayCameraLoad> loads;
    };
    const Row rows[] = {
        {0, 3, 2, {{10, false}}},          {0, 10, 5, {{25, false}}},       {0, 12, 1, {{26, false}}},
        {0, 20, 4, {{41, false}}},         {0, 32, 3, {{64, false}, {64, false}, {68, false}}},
        {0, 33, 6, {{65, false}, {69, false}}}, {0, 256, 2, {{70, false}}}, {0, 1, 1, {{6, false}}},
        {0, 1, 2, {{1, false}}},           {0, 1, 4, {{0, false}}},         {9, 5, 2, {{14, false}}},
        {0, 5, 7, {{0, false}}},           {7, 5, 2, {{14, true}}},         {7, 29, 2, {{58, false}}},
        {8, 1, 1, {{6, true}}},            {8, 30, 5, {{61, true}}},        {7, 31, 5, {{63, false}}},
        {8, 257, 4, {{73, true}}},         {7, 1, 5, {{0, true}}},          {7, 3, 8, {{0, false}}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CStateReplay_QK::CameraLoads(row.sub, row.scene, row.players), row.loads)
            << int(row.sub) << " " << row.scene << " " << row.players;
}

TEST(StateReplayQKTables, RanksTrailsOffsetsAndBursts) {
    // Missing dancers first, then higher scores; equal scores keep their order.
    std::array<int32_t, 6> ranks{0, 1, 2, 3, 4, 5};
    CStateReplay_QK::SortRankTable(ranks, {true, true, false, true, true, false}, {10, 30, 0, 30, 5, 0});
    EXPECT_EQ(ranks, (std::array<int32_t, 6>{2, 5, 1, 3, 0, 4}));

    std::string picture;
    uint8_t kind = 9;
    ASSERT_TRUE(CStateReplay_QK::TrailOf(100955, picture, kind));
    EXPECT_EQ(picture, "locus\\locus_b.png");
    EXPECT_EQ(kind, 2);
    ASSERT_TRUE(CStateReplay_QK::TrailOf(0x7FFFFFFF, picture, kind));
    EXPECT_EQ(picture, "locus\\locus.png");
    EXPECT_EQ(kind, 0);
    EXPECT_FALSE(CStateReplay_QK::TrailOf(100956, picture, kind));

    // A queued motion waits for its beat and for 0.1 beyond its own fraction; no clamp past 1.
    uint32_t offset = 0;
    EXPECT_FALSE(CStateReplay_QK::ReplayStartOffset(8, 8, 0.5f, 1000, 9, 0.0f, offset));
    EXPECT_FALSE(CStateReplay_QK::ReplayStartOffset(9, 8, 0.35f, 1000, 9, 0.3f, offset));
    ASSERT_TRUE(CStateReplay_QK::ReplayStartOffset(9, 8, 0.6f, 1000, 9, 0.3f, offset));
    EXPECT_EQ(offset, 200u);
    ASSERT_TRUE(CStateReplay_QK::ReplayStartOffset(9, 9, 0.2f, 1000, 9, 0.1f, offset));  // 1 - fraction
    EXPECT_NEAR(offset, 600u, 1u);

    EXPECT_EQ(CStateReplay_QK::BurstPositions(4, 5, 2), (std::vector<std::pair<float, float>>{{-128.0f, -162.0f}}));
    EXPECT_EQ(CStateReplay_QK::BurstPositions(0, 14, 0).size(), 11u);
    EXPECT_EQ(CStateReplay_QK::BurstPositions(1, 1, 1), (std::vector<std::pair<float, float>>{{4.0f, -214.0f}}));
    EXPECT_EQ(CStateGamePlay_QK::JudgementSounds(0, 1), std::vector<int32_t>{220});
    EXPECT_EQ(CStateGamePlay_QK::JudgementSounds(0, 2), (std::vector<int32_t>{223, 222}));
    EXPECT_EQ(CStateGamePlay_QK::JudgementSounds(4, 9), std::vector<int32_t>{216});
    EXPECT_EQ(CStateReplay_QK::SubModePictureFolder(4), "");
    EXPECT_EQ(CStateReplay_QK::SubModePictureFolder(8), "GamePlay_QK\\QK_PET_HARD\\");
}

TEST(StateReplayQKTables, MotionNamesAndTheRotatingIndex) {
    const auto table = [](int rows, int speed) {
        std::vector<std::vector<std::string>> cells;
        for (int i = 0; i < rows; ++i) cells.push_back({std::to_string(speed), "2468", "step", "qk_" + std::to_string(i)});
        const std::string bytes = WriteDomFile({{"length", "int"}, {"keys", "string"}, {"name", "string"}, {"motion", "string"}}, cells);
        QkTestWrite("Datas/Step_Info.dom", bytes);
        EXPECT_TRUE(LoadDomTables());
        EXPECT_EQ(GetDomTable(2)->GetRowCount(), static_cast<size_t>(rows));
        QkReplayMotionNames names = CStateReplay_QK::BuildReplayMotionNames(GetDomTable(2));
        ReleaseDomTables();
        return names;
    };
    const auto fast = table(60, 6);
    std::vector<int32_t> expected;
    for (int i = 0; i <= 50; ++i) expected.push_back(i);
    for (int i = 21; i <= 29; ++i) expected.push_back(i);
    EXPECT_EQ(fast.rotatingIndex, expected);
    const auto slow = table(23, 2);
    expected.clear();
    for (int i = 0; i <= 20; ++i) expected.push_back(i);
    expected.push_back(0);
    expected.push_back(1);
    EXPECT_EQ(slow.rotatingIndex, expected);
    ASSERT_TRUE(fast.second.count(7));
    EXPECT_EQ(fast.second.at(7), "qk_7.mot");
    EXPECT_EQ(fast.first.at(7), "mk_7.mot");
    EXPECT_EQ(fast.fifthGameMap.at(7), "000_Game_160_02.mot");
    EXPECT_EQ(slow.fifthGameMap.at(6), "000_Game_80_01.mot");
    EXPECT_EQ(slow.fifthGameMap.at(9), "000_Game_80_01.mot");
    EXPECT_EQ(fast.gameMaps[3].at(0), "004_1_Game_160.mot");
    EXPECT_EQ(fast.listMaps[0].at(52), "001_2_Game_023.mot");
    EXPECT_EQ(slow.companionMaps[0].at(0), "liumangtu_80.mot");
    EXPECT_EQ(fast.companionMaps[4].at(0), "pdance160_ddung.mot");
    // One pet kind's files join the tier and the name without an underscore, as the play loads them.
    EXPECT_EQ(fast.companionMaps[12].at(0), "pdance160tsxiong.mot");
    EXPECT_EQ(slow.companionMaps[12].at(0), "pdance80tsxiong.mot");
    const std::vector<std::string> presets = CStateReplay_QK::PetKindDanceFiles(320);
    EXPECT_NE(std::find(presets.begin(), presets.end(), "pdance320tsxiong.mot"), presets.end());
}
