// The song of the dance play against a scripted server: the demo chart loaded at the end of
// loading with 4027, the start notice holding the intro on the game clock, the notes started at
// the start time, the first beat starting the dance, a key judged, the song's end; an empty stage
// ending the song at once; the bonus requests; and the song's tables and replay head.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>
#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/EftCircumgyrate.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/UIEffect.h"
#include "DancerFixture.h"
#include "DemoCameras.h"
#include "ModelWriter.h"
#include "MsgHelpers.h"
#include "PlayerHand.h"
#include "system/SceneNode.h"
#include "GlobalRandom.h"
#include "platform/core/Rand.h"
#include "2DControl/CtlNotesShow.h"
#include "note/NoteGemRows.h"
#include "AvatarStageFixture.h"
#include "DemoDress.h"
#include "AvatarWriter.h"
#include "system/CameraMgr.h"
#include "system/SceneMgr.h"
#include "DanceRoutine.h"
#include "DemoDancers.h"
#include "DemoJudgeScript.h"
#include "DemoNoteLane.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "DemoResult.h"
#include "DemoSong.h"
#include "GameplayLayouts.h"
#include "GaugeEffect.h"
#include "HallLayouts.h"
#include "ResultLayouts.h"
#include "ScriptedPeer.h"
#include "SongTestWorld.h"
#include "SongDataFixture.h"
#include "SongDataWriter.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "2DControl/CtlNumLabel.h"
#include "ControlLookup.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/result/PartnerGameDlg.h"
#include "dialog/result/StatisticDlg.h"
#include "DialogControls.h"
#include "dialog/LoginDlg.h"
#include "data/RoomInfo.h"
#include "data/RoomMonster.h"
#include "store/AngelBadgeMgr.h"
#include "store/MonsterHuntMgr.h"
#include "modes/ScriptMgr.h"
#include "note/NewNote.h"
#include "note/NoteEftMgr.h"
#include "note/NoteMgr.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3dx/D3DX.h"
#include "system/RenderSysD3D.h"
#include "replay/ReplayRecord.h"
#include "scene/3DEft.h"
#include "scene/Avatar.h"
#include "scene/Dancer.h"
#include "scene/Scene.h"
#include "state/play/StateGameplay.h"
#include "system/AnimPlayer.h"
#include "system/Camera.h"
#include "system/InstanceMgr.h"
#include "system/ServerConfig.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"


namespace {

constexpr int kSongTestRoomState = 6;

}  // namespace

class GameplaySongTest : public ::testing::Test {
protected:
    GameplaySongTest() : GameplaySongTest(SongTestUiFiles()) {}
    explicit GameplaySongTest(const std::vector<std::pair<std::string, std::string>>& files) : ui(files) {
        world = std::make_unique<SongTestWorld>(ui);
        settings = world->settings.get();
        config = world->config.get();
        room = world->room.get();
        players = world->players.get();
        pictures = world->pictures.get();
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~GameplaySongTest() override { ui.States().Release(); }

    CStateGameplay* Play() { return dynamic_cast<CStateGameplay*>(ui.States().GetState()); }
    // Frames of `ms` until `done`; the link is given a moment only when a frame leaves it waiting.
    bool RunUntil(CallRef<bool()> done, int frames = 400, uint32_t ms = UiSession::kFrameMs) {
        for (int i = 0; i < frames; ++i) {
            ui.Frame(ms);
            if (done()) return true;
            if (i % 8 == 7) CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(2);
        }
        return false;
    }
    // From the room (a stand-in) into the play, to the end of its loading.
    void EnterReady() {
        if (!started) {
            ASSERT_TRUE(ui.StartState());
            started = true;
        }
        ui.States().RequestState(CStateGameplay::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return Play() && Play()->GetPhase() == 2; }));
        // Expected only now: the peer's step time-out would otherwise count the loading too.
        peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
        ASSERT_TRUE(peer.WaitDone());
    }

    std::unique_ptr<SongTestWorld> world;  // goes after the session, as the session came first
    CScriptMgr scripts;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CUserSettings* settings = nullptr;
    CServerConfig* config = nullptr;
    CRoomInfo* room = nullptr;
    CPlayerMgr* players = nullptr;
    CUIPicMgr* pictures = nullptr;
    bool started = false;
};

TEST_F(GameplaySongTest, ANormalPlayRunsFromLoadingThroughTheIntroAndTheDanceToTheSongsEnd) {
    EnterReady();
    CStateGameplay* play = Play();
    ASSERT_NE(play->GetNoteMgr(), nullptr);
    CNewNote* note = play->GetNoteMgr()->Note();
    EXPECT_EQ(note->GetMeasureCount(), 14);
    EXPECT_EQ(note->GetSongTime(), 30);
    // The song judges with the normal windows: notes come 23 ticks ahead and pass 24 late.
    EXPECT_EQ(note->JudgeWindows(), NOTE_NORMAL_WINDOWS);
    // 30 s over 14 measures of a routine valued 7; a level-0 song keeps the lowest thresholds.
    EXPECT_EQ(play->GetSegmentUnitMs(), 30000u / (14 * 7));
    EXPECT_EQ(play->GetPowerLevels(), (std::array<int, 3>{60, 92, 160}));
    // A song of 30 s is too short for the cheers.
    EXPECT_EQ(play->Song().cheerTime1, 0);
    EXPECT_EQ(play->Song().cheerTime2, 0);
    const CReplayRecord* replay = play->GetReplay();
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->State(), CReplayRecord::RECORDING);
    const ReplayGameInfo& head = replay->GameInfo();
    EXPECT_EQ(head.U32(0), 188u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&head.bytes[4]), 4), "ZEMR");
    EXPECT_EQ(head.SceneNumber(), CScene::NO_PACK_SCENE);
    EXPECT_EQ(head.PlayerCount(), 1);
    EXPECT_EQ(head.MusicId(), kSongTestNumber);
    EXPECT_EQ(head.I32(32), 30);
    EXPECT_EQ(head.StepUnit(), 30000 / (14 * 7));
    EXPECT_EQ(head.SegmentMusicId(0), kSongTestNumber);
    ASSERT_NE(play->Screen().musictime, nullptr);
    EXPECT_EQ(play->Screen().musictime->GetText(), "-- : --    0 : 30");

    // A start one second ahead: the intro waits on the game clock, the notes do not move.
    const uint32_t start = SongTestGameNow() + 1000;
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, start));
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 3; }));
    EXPECT_EQ(play->Song().startTime, start);
    ui.Frames(20);
    EXPECT_EQ(play->GetPhase(), 3);
    EXPECT_EQ(note->m_state, 0);
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 4; }));
    EXPECT_GE(int32_t(SongTestGameNow() - start), 0);
    EXPECT_LT(int32_t(SongTestGameNow() - start), int32_t(2 * UiSession::kFrameMs));
    EXPECT_EQ(note->m_state, 2);
    EXPECT_EQ(note->JudgeBook().Windows(), NOTE_NORMAL_WINDOWS);
    // A second start notice, and a short one, change nothing.
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, start + 5000));
    peer.Send(CMsg(CStateGameplay::MSG_SONG_START_NTF));
    ui.Frames(10);
    EXPECT_EQ(play->Song().startTime, start);

    // The first beat (the music's start in the chart) begins the dance; the first note follows
    // a measure later on lane 1, where the player presses that lane's key (S of A S W D) on time.
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 5; }, 400));
    EXPECT_EQ(play->Song().musicBegun, 1);
    const uint32_t press = SongTestLocalNow() + uint32_t(std::lround((192.0 - note->m_position) / 0.096));
    const std::array<uint16_t, 4> before = play->Song().judgeTotals;
    bool pressed = false, released = false;
    ASSERT_TRUE(RunUntil([&] {
        const uint32_t now = SongTestLocalNow();
        if (!pressed && int32_t(now - press) >= 0) {
            pressed = hand::ChangeKey(31, 'S', true);
            EXPECT_TRUE(pressed);
        } else if (pressed && !released && int32_t(now - press) >= 60) {
            released = hand::ChangeKey(31, 'S', false);
            EXPECT_TRUE(released);
        }
        return released && play->Song().judgeTotals[0] > before[0];
    }));
    EXPECT_EQ(play->Song().judgeTotals[0], before[0] + 1);

    // The song runs to its end; the segments went round and the music's start is in the record.
    ASSERT_TRUE(RunUntil([&] { return note->m_state == 5; }, 1000, 50));
    ui.Frame();
    EXPECT_GE(play->Song().closingPhase, 4);  // the finish motions are under way
    EXPECT_EQ(play->Song().songEndHandled, 1);
    EXPECT_GT(replay->GameInfo().TimeOffset(), 0u);
    EXPECT_GT(play->Song().judgeTotals[3], 0);
}

TEST_F(GameplaySongTest, TheNotesStartWithTheOwnPetsLuckAndGoodJudgementsCarryTheirBonuses) {
    CPlayerInfo own;
    own.Clear();
    std::snprintf(own.name, sizeof own.name, "%s", "我");
    // The pet's kind is its item id; the record's own id is not a kind.
    CPetInfo pet;
    pet.petId = 41;
    pet.petValueA = 1000009;
    pet.petLevel = 12;
    own.currentPet = &pet;
    players->ownPlayer = &own;
    struct OwnPlayerReset {
        CPlayerMgr* players;
        ~OwnPlayerReset() { players->ownPlayer = nullptr; }
    } reset{players};
    room->playEventValue = 1;  // bonus E counts
    room->SetPhase(1);         // and bonus F
    EnterReady();
    room->seatPlayers[0] = &own;
    struct SeatReset {
        CRoomInfo* room;
        ~SeatReset() { room->seatPlayers[0] = nullptr; }
    } seatReset{room};
    CStateGameplay* play = Play();
    CNewNote* note = play->GetNoteMgr()->Note();
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() >= 4; }));
    EXPECT_EQ(note->m_playerName, "我");
    EXPECT_EQ(note->PlayClock().m_luckChance, 9);  // level 12 of a lucky pet
    EXPECT_EQ(note->m_petItem, 1000009u);
    // The engine's charges of a good judgement reach the play's bonus handlers; a miss spends none.
    peer.Expect(CStateGameplay::MSG_PLAY_BONUS_REQ);
    peer.Expect(CStateGameplay::MSG_TREASURE_PLAY_REQ);
    peer.Expect(CStateGameplay::MSG_EVENT_PLAY_REQ);
    peer.Expect(CStateGameplay::MSG_ANGEL_PLAY_REQ);
    NoteJudgeRecord miss;
    miss.grade = 1;
    miss.charges = {1, 1, 1, 1, 1, 1, 2};
    note->JudgeBook().ApplyHooks(0, miss);
    NoteJudgeRecord good = miss;
    good.grade = 4;
    const uint8_t before = play->Song().segmentBonus;
    note->JudgeBook().ApplyHooks(0, good);
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(room->treasureFound, 1);
    EXPECT_EQ(play->Song().segmentBonus, before + 2);
}

// The own pet cheers the running combo in the pet view: a plain pet by item, blending into its
// motion; a levelled pet by item and level, without a blend.
TEST_F(GameplaySongTest, TheOwnPetCheersTheComboByItsLevel) {
    avatar_stage::AvatarStage stage;
    const SongTestReleaseFirst release{ui};
    CPlayerInfo own;
    own.Clear();
    std::fill(std::begin(own.wornItems), std::end(own.wornItems), 2147483647);
    std::fill(std::begin(own.baseParts), std::end(own.baseParts), 2147483647);
    std::snprintf(own.name, sizeof own.name, "%s", "我");
    CPetInfo pet;
    pet.petValueA = demo_dress::PET;
    own.currentPet = &pet;
    players->ownPlayer = &own;
    struct OwnPlayerReset {
        CPlayerMgr* players;
        ~OwnPlayerReset() { players->ownPlayer = nullptr; }
    } reset{players};
    // Seated, so that the own dancer judges.
    room->seatPlayers[0] = &own;
    room->seatStates[0] = 1;
    struct SeatReset {
        CRoomInfo* room;
        ~SeatReset() { room->seatPlayers[0] = nullptr; }
    } seatReset{room};
    EnterReady();
    CStateGameplay* play = Play();
    ASSERT_NE(play->GetOwnDancer(), nullptr);
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() >= 4; }));
    auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(play->Screen().PetShow);
    ASSERT_NE(view, nullptr);
    struct Case {
        uint8_t level;
        int32_t combo;  // the engine's before the judgement
        int32_t motion;
        bool blend;
    };
    for (const Case& c : {Case{0, 20, 6, true}, Case{0, 60, 5, true}, Case{2, 20, 0, false}, Case{2, 60, 20, false}}) {
        pet.petByteB = c.level;
        play->Score().noteCombo = c.combo;
        // A best judgement of the lanes' judge, as a hit note gives it.
        for (const auto& listener : play->GetNoteMgr()->Note()->LaneJudge()->m_listeners) listener(0, 4);
        EXPECT_EQ(view->GetItemMotionIndex(), c.motion) << int(c.level) << " at " << c.combo;
        EXPECT_EQ(view->GetMotionBlend(), c.blend) << int(c.level) << " at " << c.combo;
    }
}

// One monster kind for a hunt room.
class SongHuntFactory final : public IMonsterFactory {
public:
    IMonsterDefinition* GetDefinition(int32_t kind) override { return kind == 3 ? &m_info : nullptr; }

private:
    CMonsterInfo m_info{"猎物", 1000160, 1.0f, 1};
};

// A hunt's record keeps the hunted monster as the game's pet, which its replay stages; the seated
// players' own pets stay with their player records.
TEST_F(GameplaySongTest, AHuntsRecordKeepsItsMonsterAsTheGamesPet) {
    SongHuntFactory factory;
    CPlayerInfo own;
    own.Clear();
    std::snprintf(own.name, sizeof own.name, "%s", "猎人");
    own.pets[0] = own.currentPet = new CPetInfo();
    own.currentPet->petValueA = 1000122;
    own.currentPet->petByteB = 1;
    room->seatPlayers[0] = &own;
    room->seatStates[0] = 1;
    room->ownSeat = 0;
    room->playRoomType = 2;
    room->monster.Init(&factory);
    room->monster.Create(3, 800);
    struct HuntReset {
        CRoomInfo* room;
        ~HuntReset() {
            room->seatPlayers[0] = nullptr;
            room->playRoomType = 0;
            room->monster.Init(nullptr);
        }
    } reset{room};
    EnterReady();
    const CReplayRecord* replay = Play()->GetReplay();
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->Pet().petValueA, 1000160);
    EXPECT_EQ(replay->Pet().petByteB, 0);
    ui.States().Release();
}

TEST_F(GameplaySongTest, TheSongsEndOpensTheResultWhichTheServerFillsAndOkLeadsBackToTheRoom) {
    CPlayerInfo own;
    own.Clear();
    std::snprintf(own.name, sizeof own.name, "%s", "我");
    players->ownPlayer = &own;
    EnterReady();
    room->seatPlayers[0] = &own;
    CStateGameplay* play = Play();
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 5; }, 600));
    // The song is over: the finish runs out, the result opens and tells the server.
    room->SetPhase(1);  // a room in play hears the bonus count (its default phase 3 does not)
    peer.Expect(4129).U32(0);
    peer.Expect(CStatisticDlg::MSG_SONG_END_REQ).Bytes({0, 0, 0});
    peer.Expect(CStatisticDlg::MSG_ACTIVITY_REQ);
    peer.Expect(CStatisticDlg::MSG_STATISTICS_REQ);
    room->gateNoticeFlag = 1;  // the server's finale (3049): a lone dancer has nobody to pair with
    // A friend duet's banners are up over the playfield when the song ends.
    play->OnFriendDuet(1);
    const std::array<C3DEft, 4>& duet = play->Song().itemEffects;
    EXPECT_EQ(duet[0].GetEffectId(), 226);
    EXPECT_EQ(duet[3].GetEffectId(), 228);
    EXPECT_FLOAT_EQ(duet[1].GetPosition().x, -100.0f);  // the notes pad on the left
    EXPECT_FLOAT_EQ(duet[2].GetRotation().z, 180.0f);
    play->GetNoteMgr()->Note()->m_state = 5;
    ASSERT_TRUE(RunUntil([&] { return play->ResultOwner().Dialog() != nullptr; }));
    for (const C3DEft& banner : duet) EXPECT_TRUE(banner.IsStopped());
    EXPECT_EQ(play->Song().closingPhase, 0);
    EXPECT_EQ(room->gateNoticeFlag, 0);  // taken by this song
    EXPECT_EQ(play->Finish().finale, 0);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    // The server's result fills the rows of the seats in the room; the others are not shown.
    // Its result code is the room's gift time (ok waits for the prize list), its tail's low
    // byte the growth line. The own row's prize starts the draw.
    std::vector<SongResultBlock> rows = DemoSongResultRows();
    DemoResultNotices(rows, false);
    peer.Send(WriteSongResult(DemoSongResultForm(), rows, 0x0102, 1));
    ASSERT_TRUE(RunUntil([&] { return play->Finish().resultsDone == 1; }));
    CStatisticDlg* dialog = play->ResultOwner().Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(room->giftTimeFlag, 1);
    EXPECT_EQ(dialog->GetGiftCountdown(), 1);
    EXPECT_EQ(dialog->GetGrowthKind(), 2);
    EXPECT_EQ(play->Finish().resultFlag, 0);  // ranked rows
    EXPECT_EQ(own.level, 1);  // the own seat levelled up
    auto* score = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("score1"));
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->GetValue(), 250000);
    ASSERT_NE(FindControl("ok"), nullptr);
    EXPECT_TRUE(FindControl("ok")->IsDisabled());
    EXPECT_EQ(dialog->Side().prizeValue, 168u);
    ASSERT_TRUE(RunUntil([&] { return dialog->Side().prizeRolling == 0; }));
    ASSERT_NE(FindControl("hqian"), nullptr);
    EXPECT_TRUE(FindControl("hqian")->IsShown());
    EXPECT_FALSE(FindControl("close")->IsDisabled());
    // No prizes: ok goes on; pressed, the screen fades and the room follows.
    peer.Send(DemoNoPrizes());
    ASSERT_TRUE(RunUntil([&] { return !FindControl("ok")->IsDisabled(); }));
    peer.Ignore(CStateGameplay::MSG_PLAY_READY_REQ);
    ASSERT_TRUE(ui.Click("ok"));
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == kSongTestRoomState; }));
    room->seatPlayers[0] = nullptr;
    players->ownPlayer = nullptr;
}

// The angel certification's result is one row of its own: a passed badge raises the own angel
// level and sets the angel challenge's state; a failed one clears it.
TEST_F(GameplaySongTest, TheCertificationResultRaisesTheAngelLevelAndSetsTheChallengeState) {
    CAngelBadgeMgr angels;
    CPlayerInfo own;
    own.Clear();
    std::snprintf(own.name, sizeof own.name, "%s", "我");
    players->ownPlayer = &own;
    room->gameMode = 9;
    peer.Ignore(4129);
    peer.Ignore(CStatisticDlg::MSG_SONG_END_REQ);
    peer.Ignore(CStatisticDlg::MSG_ACTIVITY_REQ);
    peer.Ignore(CStatisticDlg::MSG_STATISTICS_REQ);
    peer.Ignore(CStateGameplay::MSG_PLAY_READY_REQ);
    struct Case {
        uint8_t flag, levelBefore, levelAfter, state;
    } cases[] = {{1, 3, 4, 1}, {0, 4, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        own.angelLevel = c.levelBefore;
        EnterReady();
        room->seatPlayers[0] = &own;  // the last play's end emptied the seat
        CStateGameplay* play = Play();
        peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
        ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 5; }, 600));
        room->SetPhase(1);
        play->GetNoteMgr()->Note()->m_state = 5;
        ASSERT_TRUE(RunUntil([&] { return play->ResultOwner().Dialog() != nullptr; }));
        plat::CMsg result(CStateGameplay::MSG_SONG_RESULT_NTF);
        CMsgWriteU32(result, 1);
        CMsgWriteU8(result, 0);       // the own seat
        CMsgWriteU8(result, c.flag);  // the badge
        for (uint32_t v : {150u, 10u, 2u, 1u, 120u, 90000u}) CMsgWriteU32(result, v);
        CMsgWriteU8(result, 1);
        CMsgWriteU16(result, 0);
        CMsgWriteU16(result, 0);
        CMsgWriteU32(result, 500);
        CMsgWriteU32(result, 20);
        CMsgWriteU8(result, 0);
        CMsgWriteU32(result, 0);
        CMsgWriteU8(result, 0);
        angels.m_bActive = static_cast<uint8_t>(1 - c.state);
        peer.Send(result);
        ASSERT_TRUE(RunUntil([&] { return angels.m_bActive == c.state; }));
        EXPECT_EQ(own.angelLevel, c.levelAfter);
        for (int i = 0; i < 6; ++i) room->seatStates[i] = 0;
        ui.States().RequestState(kSongTestRoomState);
        ASSERT_TRUE(RunUntil([&] { return Play() == nullptr; }));
        room->seatStates[0] = 1;
    }
    room->gameMode = 0;
    room->seatPlayers[0] = nullptr;
    players->ownPlayer = nullptr;
}

// A partner-game room: the result closes into the cup game inside the running play, the server's
// answers reach the game through the play, and the game's choice is where the play goes.
TEST_F(GameplaySongTest, APartnerRoomsResultLeadsIntoTheCupGameWhoseChoiceTheStateFollows) {
    CPlayerInfo own;
    own.Clear();
    std::snprintf(own.name, sizeof own.name, "%s", "我");
    players->ownPlayer = &own;
    room->partnerChallenge = 1;
    struct PartnerReset {
        CRoomInfo* room;
        CPlayerMgr* players;
        ~PartnerReset() {
            room->partnerChallenge = 0;
            room->seatPlayers[0] = nullptr;
            players->ownPlayer = nullptr;
        }
    } reset{room, players};
    EnterReady();
    room->seatPlayers[0] = &own;
    CStateGameplay* play = Play();
    ASSERT_EQ(play->Modes().partnerGame, 1);
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 5; }, 600));
    peer.Ignore(4129);
    peer.Ignore(CStatisticDlg::MSG_SONG_END_REQ);
    peer.Ignore(CStatisticDlg::MSG_ACTIVITY_REQ);
    peer.Ignore(CStatisticDlg::MSG_STATISTICS_REQ);
    peer.Ignore(CStateGameplay::MSG_PLAY_READY_REQ);
    peer.Ignore(CPartnerGameDlg::MSG_END_REQ);
    peer.Ignore(CPartnerGameDlg::MSG_CONTINUE_REQ);
    play->GetNoteMgr()->Note()->m_state = 5;
    ASSERT_TRUE(RunUntil([&] { return play->ResultOwner().Dialog() != nullptr; }));
    std::vector<SongResultBlock> rows = DemoSongResultRows();
    DemoResultNotices(rows, false);
    auto form = DemoSongResultForm();
    form.partnerGame = true;  // a partner room's rows carry the partner word
    peer.Send(WriteSongResult(form, rows, 0, 1));
    peer.Send(DemoNoPrizes());
    // A partner room's result has no ok: it closes by itself, and the cups come up in the play;
    // the prize cup is picked.
    ASSERT_TRUE(RunUntil([&] { return FindControl("ok") != nullptr; }));
    ASSERT_TRUE(RunUntil([&] {
        return play->ResultOwner().Dialog() == nullptr && FindControl("BnGame1") && !FindControl("BnGame1")->IsDisabled();
    }, 1500, 100));
    EXPECT_EQ(ui.States().GetCurStateId(), CStateGameplay::STATE_ID);
    peer.Expect(CPartnerGameDlg::MSG_PICK_REQ).U8(1);
    dialog_controls::Press("BnGame1");
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    plat::CMsg reward(CPartnerGameDlg::MSG_PICK_ACK);
    reward << uint32_t{1} << uint32_t{5};
    peer.Send(reward);
    ASSERT_TRUE(RunUntil([&] {
        const CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box && box->GetText() == "恭喜您获得5个钻石";
    }, 200));
    // The server sends the team on to the contest lobby: the play leaves for it.
    peer.Send(plat::CMsg(CPartnerGameDlg::MSG_CONTINUE_ACK));
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == CPartnerGameDlg::CONTEST_LOBBY_STATE; }, 600));
}

TEST_F(GameplaySongTest, APrizeListWithRecordsEndsTheResultForTheCeremonyAndALaterListJoinsNone) {
    CPlayerInfo own;
    own.Clear();
    std::snprintf(own.name, sizeof own.name, "%s", "我");
    players->ownPlayer = &own;
    EnterReady();
    room->seatPlayers[0] = &own;
    CStateGameplay* play = Play();
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 5; }, 600));
    peer.Expect(CStatisticDlg::MSG_SONG_END_REQ).AndMore();
    peer.Expect(CStatisticDlg::MSG_ACTIVITY_REQ);
    peer.Expect(CStatisticDlg::MSG_STATISTICS_REQ);
    play->GetNoteMgr()->Note()->m_state = 5;
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    ASSERT_NE(play->ResultOwner().Dialog(), nullptr);
    // 2116: the own name gives three packets and receives one; a repeat of 0 adds nothing.
    CMsg list(CStateGameplay::MSG_PACKET_PRIZE_LIST_NTF);
    list << uint32_t{2} << uint32_t{100965} << std::string("我") << std::string("他") << uint32_t{3};
    list << uint32_t{100966} << std::string("他") << std::string("我") << uint32_t{0};
    peer.Send(list);
    ASSERT_TRUE(RunUntil([&] { return play->Prizes().grouped == 1; }));
    EXPECT_EQ(play->ResultOwner().Dialog(), nullptr);
    EXPECT_EQ(play->Prizes().packetCeremony, 1);
    // The stage: the ceremony's fixed camera (this kit builds no dancers to place).
    ASSERT_NE(play->Prizes().camera, nullptr);
    EXPECT_FLOAT_EQ(play->Prizes().camera->GetEye().y, 120.0f);
    EXPECT_FLOAT_EQ(play->Prizes().camera->GetAt().z, 187.0f);
    EXPECT_EQ(play->Prizes().byFirst[0].size(), 3u);
    EXPECT_TRUE(play->Prizes().bySecond[0].empty());
    EXPECT_EQ(play->Prizes().rounds, 3u);
    // A later list is kept and takes part in no ceremony.
    CMsg later(CStateGameplay::MSG_PACKET_PRIZE_NTF);
    later << uint32_t{1} << uint32_t{100965} << std::string("他") << std::string("我") << uint8_t{1};
    peer.Send(later);
    ASSERT_TRUE(RunUntil([&] { return play->Prizes().records.size() == 1; }));
    EXPECT_TRUE(play->Prizes().bySecond[0].empty());
    room->seatPlayers[0] = nullptr;
    players->ownPlayer = nullptr;
}

TEST_F(GameplaySongTest, AnEmptyStageEndsTheSongAtOnceAndLeaves) {
    struct Case {
        const char* what;
        uint8_t roomType, gameMode;
        std::array<uint16_t, 4> highlight;
        uint8_t petDance;
        std::vector<uint8_t> body;
        int next;
    };
    const Case cases[] = {
        {"plain room", 0, 0, {3, 1, 0, 0}, 0, {1, 0, 75}, kSongTestRoomState},
        {"plain room, no highlights", 0, 0, {0, 0, 0, 0}, 0, {1, 0, 0}, kSongTestRoomState},
        {"plain room, counts past 16 bits together", 0, 0, {60000, 60000, 0, 0}, 0, {1, 0, 50}, kSongTestRoomState},
        {"pet dance", 0, 6, {3, 1, 0, 0}, 9, {1, 0, 9}, kSongTestRoomState},
        {"angel room", 3, 0, {3, 1, 0, 0}, 0, {1, 0}, CStateGameplay::HALL_STATE},
    };
    peer.Ignore(CStateGameplay::MSG_PLAY_READY_REQ);  // each leave tells the room
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        room->seatStates[0] = 0;
        room->firstLeaveFlag = 0;
        room->playRoomType = c.roomType;
        room->gameMode = c.gameMode;
        room->ownSeat = 0;
        EnterReady();
        CStateGameplay* play = Play();
        ASSERT_EQ(play->GetDancerCount(), 0);
        play->SongState().highlightCounts = c.highlight;
        play->SongState().petDanceValue = c.petDance;
        // The peer's steps run in order: the notice goes out before the answer is awaited.
        peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
        peer.Expect(CStateGameplay::MSG_SONG_END_REQ).Bytes(c.body);
        ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == c.next; }));
        ASSERT_TRUE(peer.WaitDone());
    }
}

TEST_F(GameplaySongTest, BonusNotesAndTheBubbleBoardAskTheServer) {
    EnterReady();
    CStateGameplay* play = Play();
    room->playEventValue = 1;
    room->playEventKind = 2;
    settings->m_nEventTheme = 3;
    peer.Expect(CStateGameplay::MSG_PLAY_BONUS_REQ);
    peer.Expect(CStateGameplay::MSG_TREASURE_PLAY_REQ);
    peer.Expect(CStateGameplay::MSG_EVENT_PLAY_REQ);
    peer.Expect(CStateGameplay::MSG_ANGEL_PLAY_REQ);
    // A bubble value of -2 says nothing; 3 sends the value and then the four empty columns.
    peer.Expect(CStateGameplay::MSG_NOTE_EVENT_REQ).U32(3);
    peer.Expect(CStateGameplay::MSG_NOTE_EVENT2_REQ).Bytes(std::vector<uint8_t>(16, 0));
    play->OnBonusA(0);
    play->OnBonusB(0);
    play->OnBonusC(0);
    play->OnBonusE(0);
    play->OnBubbleBoard(-2);
    play->OnBubbleBoard(0);
    play->OnBubbleBoard(3);
    play->OnBonusF(2);
    play->OnBonusF(3);
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(room->treasureFound, 1);
    EXPECT_EQ(room->eventItemFound, 1);
    EXPECT_EQ(room->playEventGoals[0], 0);
    EXPECT_EQ(room->playEventGoals[1], 1);
    EXPECT_EQ(play->Song().segmentBonus, 5);
    // Drop notes count only for the drop item the room chose: a treasure bag (2, 3) is won by
    // the treasure note, an angel bouquet (1) by the angel note.
    peer.Ignore(CStateGameplay::MSG_TREASURE_PLAY_REQ);
    peer.Ignore(CStateGameplay::MSG_ANGEL_PLAY_REQ);
    struct Drop {
        uint8_t flag, kind;
        int32_t reward, hit;
    };
    for (const Drop d : {Drop{0, 2, 0, 0}, Drop{1, 2, 1, 0}, Drop{1, 3, 1, 0}, Drop{1, 1, 0, 1}}) {
        room->dropFlag = d.flag;
        room->dropKind = d.kind;
        room->dropRewardFlag = room->dropHitValue = 0;
        play->OnBonusB(0);
        play->OnBonusE(0);
        EXPECT_EQ(room->dropRewardFlag, d.reward) << int{d.flag} << "/" << int{d.kind};
        EXPECT_EQ(room->dropHitValue, d.hit) << int{d.flag} << "/" << int{d.kind};
    }
    // The opponent's gem rows (4113) go to the note engine's board.
    CMsg rows(CStateGameplay::MSG_NOTE_ROWS_NTF);
    rows << uint32_t{2} << uint8_t{0x04} << uint32_t{0} << uint32_t{0} << uint32_t{0};
    peer.Send(rows);
    CNoteGemRows& gems = play->GetNoteMgr()->Note()->Gems();
    ASSERT_TRUE(ui.PumpUntil([&] { return gems.Received(0).size() == 2; }));
    EXPECT_EQ(gems.Received(0), (std::vector<uint8_t>{1, 2}));
    // The first beat starts the music once.
    play->OnFirstBeat();
    play->OnFirstBeat();
    EXPECT_EQ(play->Song().musicBegun, 1);
}

TEST(GameplaySongTables, PowerThresholdsByLevelValueAndPet) {
    struct Case {
        uint32_t level;
        int32_t pet;
        int petLevel;
        int keyType;
        std::array<int32_t, 3> out;
    };
    const Case cases[] = {
        {199, -1, 0, 0, {60, 92, 160}},       {200, -1, 0, 0, {120, 184, 320}},
        {1199, -1, 0, 0, {360, 552, 960}},    {5000, -1, 0, 0, {420, 644, 1120}},
        {0, 1000008, 54, 0, {48, 73, 128}},   {0, 1000008, 55, 0, {60, 92, 160}},
        {200, 1000002, 0, 0, {114, 174, 304}}, {200, 1000003, 0, 0, {120, 184, 320}},
        {1300, 1000008, 54, 3, {50, 150, 250}},
    };
    for (const Case& c : cases) {
        const float f = GameplayPetPowerFactor(c.pet, c.petLevel);
        EXPECT_EQ(GameplayPowerThresholds(c.level, f, c.keyType), c.out) << c.level << " " << c.pet << " " << c.petLevel;
    }
    EXPECT_EQ(GameplaySegmentUnitMs(30, 14, 7), 306u);
    EXPECT_EQ(GameplaySegmentUnitMs(0, 14, 7), 0u);
    EXPECT_EQ(GameplaySegmentUnitMs(30, 0, 7), 0u);
    EXPECT_EQ(GameplaySegmentUnitMs(30, 14, 0), 0u);
}

TEST(GameplaySongTables, IntroCameraBySceneAndDancers) {
    const struct {
        int scene, dancers, kind;
    } cases[] = {{20, 2, 40}, {20, 5, 41}, {3, 1, 10}, {10, 6, 25}, {12, 3, 26}, {13, 4, 27}, {32, 1, 64},
                 {34, 6, 69}, {256, 2, 70}, {257, 4, 73}, {99, 1, 6}, {99, 3, 1}, {99, 4, 0}, {20, 7, 0}};
    for (const auto& c : cases) EXPECT_EQ(GameplayIntroCameraKind(c.scene, c.dancers), c.kind) << c.scene << "/" << c.dancers;
}

TEST(GameplaySongTables, MoveUpBeatsFindTheirSegmentAndSeek) {
    // Segments of 4, 2 and 4 beats of 250 ms.
    std::vector<DanceSegment> segments(3);
    for (size_t i = 0; i < segments.size(); ++i) {
        segments[i].m_nSecondValue = i == 1 ? 2 : 4;
        segments[i].m_steps.push_back(DanceStep{});
        segments[i].m_steps.back().m_strMotion = "step01";
    }
    CDanceRoutine routine;
    const std::vector<uint8_t> bytes = BuildDanceRoutine(3, 7, segments);
    ASSERT_TRUE(routine.LoadFromMemory(bytes.data(), bytes.size()));
    const struct {
        uint32_t beat;
        int32_t segment;
        float seconds, offset;
    } cases[] = {{0, 0, 0.35f, 0.0f}, {3, 0, 1.1f, 0.75f}, {4, 1, 0.35f, 0.0f}, {5, 1, 0.6f, 0.25f},
                 {6, 2, 0.35f, 0.0f}, {9, 2, 1.1f, 0.75f}, {10, -1, 0, 0}};
    for (const auto& c : cases) {
        const MoveUpBeat at = GameplayMoveUpBeat(routine, c.beat, 250);
        EXPECT_EQ(at.segment, c.segment) << c.beat;
        EXPECT_NEAR(at.seconds, c.seconds, 1e-5) << c.beat;
        EXPECT_NEAR(at.offset, c.offset, 1e-5) << c.beat;
    }
}

TEST(GameplaySongTables, BubbleColumnsPackFourEntriesToAByte) {
    const std::array<std::vector<uint8_t>, 4> columns = {
        std::vector<uint8_t>{1, 2, 3, 4, 2}, std::vector<uint8_t>{}, std::vector<uint8_t>{4}, std::vector<uint8_t>{3, 3, 3, 3}};
    const std::vector<uint8_t> expected = {5, 0, 0, 0, 0xE4, 0x01, 0, 0, 0, 0, 1, 0, 0, 0, 0x03, 4, 0, 0, 0, 0xAA};
    EXPECT_EQ(GameplayPackBubbleColumns(columns), expected);
}

TEST(GameplaySongTables, TheReplayHeadHoldsTheRoomAndTheClock) {
    GameplayHeadInput in;
    in.random = 0x11223344u;
    in.scene = 20;
    in.readySeats = 3;
    in.musicId = 11;
    in.ownSeat = 1;
    in.songSeconds = 95;
    in.secondValue = 0x0A0Bu;
    in.difficulty = 2;
    in.listFlag = 1;
    in.playMode = 4;
    in.teamLayout = 2;
    in.roomName = "ab";
    in.speed = 5;
    in.date = {26, 12, 14, 8, 30, 5};
    in.segmentUnitMs = 306;
    in.roomKind = 2;
    in.roomType = 1;
    in.options = {0, 1, 2, 3, 4, 5};
    std::array<uint8_t, 188> golden{};
    auto put = [&](size_t at, std::vector<uint8_t> bytes) { std::copy(bytes.begin(), bytes.end(), golden.begin() + at); };
    put(0, {188, 0, 0, 0});
    put(12, {0x44, 0x33, 0x22, 0x11});
    put(16, {20, 0, 0, 0, 3, 0, 0, 0, 11, 0, 0, 0, 1});
    put(32, {95, 0, 0, 0, 0x0B, 0x0A, 0, 0, 2, 1, 4, 2, 'a', 'b'});
    put(108, {5});
    put(112, {26, 0, 0, 0, 12, 0, 0, 0, 14, 0, 0, 0, 8, 0, 0, 0, 30, 0, 0, 0, 5});
    put(140, {0x32, 0x01, 0, 0, 2, 1});
    put(180, {0, 1, 2, 3, 4, 5});
    const ReplayGameInfo head = GameplayGameInfoHead(in);
    EXPECT_TRUE(std::equal(golden.begin(), golden.end(), head.bytes.begin()));
    // The wedding room's stage is 99; its variant code stays.
    in.roomKind = 4;
    const ReplayGameInfo wedding = GameplayGameInfoHead(in);
    EXPECT_EQ(wedding.I32(16), 99);
    EXPECT_EQ(wedding.U8(144), 4);
    in.roomKind = 3;
    EXPECT_EQ(GameplayGameInfoHead(in).U8(144), 0);
    // Recorded, the head keeps its bytes and gains the tag.
    CReplayRecord record;
    record.Begin();
    record.StartRecording();
    record.SetGameInfo(head);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record.GameInfo().bytes[4]), 4), "ZEMR");
    EXPECT_TRUE(std::equal(golden.begin() + 12, golden.end(), record.GameInfo().bytes.begin() + 12));
}

namespace {

// The projection of every draw the device makes while a test listens.
void SongTestNoteProjection(void* context, const plat::CD3DDevice& device, plat::D3DPRIMITIVETYPE, uint32_t) {
    plat::D3DMATRIX projection{};
    device.GetTransform(plat::D3DTS_PROJECTION, &projection);
    static_cast<std::vector<plat::D3DMATRIX>*>(context)->push_back(projection);
}

}  // namespace

// The frame sets the stage camera before the state draws; the playfield must not be drawn
// through it (the notes and boards would land in the stage's perspective, off the screen).
TEST_F(GameplaySongTest, ThePlayfieldIsDrawnInScreenSpaceAfterTheStageCamera) {
    EnterReady();
    CStateGameplay* play = Play();
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    ASSERT_TRUE(RunUntil([&] { return play->GetNoteMgr()->Note()->m_state == 2; }, 600));
    ui.Frames(10);
    plat::D3DXMATRIX camera;
    plat::D3DXMatrixPerspectiveFovLH(&camera, 3.14159265f / 4, 4.0f / 3.0f, 5.0f, 75000.0f);
    CRenderSysD3D& sys = ui.Env().Sys();
    sys.SetProjectionTransform(&camera);
    std::vector<plat::D3DMATRIX> draws;
    sys.GetDevice()->SetDrawObserver(SongTestNoteProjection, &draws);
    play->Render();
    sys.GetDevice()->SetDrawObserver(nullptr, nullptr);
    ASSERT_FALSE(draws.empty());  // the board and the key row at least
    for (const plat::D3DMATRIX& m : draws) {
        EXPECT_EQ(m._34, 0.0f);  // no perspective divide
        EXPECT_EQ(m._44, 1.0f);
        EXPECT_LT(m._22, 0.0f);  // screen rows run down
    }
}

// The dancers on the stage, and the hand trails drawn, are the play's while the song runs and
// the record's players' seat dancers while the record plays back after it.
TEST_F(GameplaySongTest, AfterTheSongTheSeatDancersTakeTheStageAndTheirTrailsAreDrawn) {
    avatar_stage::AvatarStage stage;
    std::array<CPlayerInfo, 6> seated{};
    const SongTestReleaseFirst release{ui};
    SeatPlainPlayers(*room, seated.data(), 2, 't');
    EnterReady();
    CStateGameplay* play = Play();
    peer.Ignore(CStateGameplay::MSG_SEGMENT_SCORE_REQ);
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 5; }, 600));
    CDancer* dancer = play->GetDancer(play->SeatToSlot(0));
    CDancer* seatDancer = play->GetSeatDancer(0);
    ASSERT_TRUE(dancer && seatDancer && dancer != seatDancer);
    const uint32_t picture = ui.Env().MakePicture(16, 4);
    // A ribbon of four points with enough samples to be drawn.
    auto ready = [&](CDancer& d) {
        d.leftTrail.Init(4, picture, 0xFFFFFFFFu);
        d.leftTrail.Reset();
        for (int k = 0; k < 8; ++k) {
            const float a[3] = {static_cast<float>(k), 0, 0}, b[3] = {static_cast<float>(k), 1, 0};
            d.leftTrail.Shift();
            d.leftTrail.SetHead(nullptr, a, b);
        }
    };
    ready(*dancer);
    ready(*seatDancer);
    play->Render();
    EXPECT_TRUE(dancer->leftTrail.IsDrawn());
    EXPECT_FALSE(seatDancer->leftTrail.IsDrawn());
    // The song result starts the record's playback (its own tests drive that path); the show
    // after the song puts the record's players' seat dancers on the stage in the play's place,
    // dancing from the routine's start.
    ASSERT_TRUE(dancer->avatar && seatDancer->avatar);
    ASSERT_NE(dancer->avatar->m_pParent, nullptr);
    ASSERT_EQ(seatDancer->avatar->m_pParent, nullptr);
    dancer->ShowBodyStar();
    const_cast<CReplayRecord*>(play->GetReplay())->StartPlayback();
    ASSERT_EQ(play->GetReplay()->State(), CReplayRecord::PLAYING);
    ui.Frame();
    EXPECT_EQ(play->Song().closingStarted, 1);
    EXPECT_EQ(dancer->avatar->m_pParent, nullptr);
    EXPECT_NE(seatDancer->avatar->m_pParent, nullptr);
    EXPECT_EQ(dancer->bodyStarOn, 0);
    ASSERT_NE(play->GetRoutine(), nullptr);
    EXPECT_EQ(seatDancer->segment, play->GetRoutine()->GetSegment(0));
    ready(*dancer);
    ready(*seatDancer);
    play->Render();
    EXPECT_FALSE(dancer->leftTrail.IsDrawn());
    EXPECT_TRUE(seatDancer->leftTrail.IsDrawn());
    for (CPlayerInfo*& seat : room->seatPlayers) seat = nullptr;
}

// Note style 11: the 3D lane is made on layer 2 over the engine, reads the chart and goes with
// the play before the engine it follows.
TEST_F(GameplaySongTest, NoteStyleElevenMakesTheThreeDimensionalLaneOnLayerTwo) {
    for (const auto& [name, bytes] : DemoNoteLaneFiles()) SongTestWrite("Datas/" + SongTestSlashes(name), bytes);
    room->noteValueA = 11;
    EnterReady();
    CStateGameplay* play = Play();
    Ctl2D::CCtlNotesShow* lane = play->GetNotesShow();
    ASSERT_NE(lane, nullptr);
    EXPECT_TRUE(lane->IsLoaded()) << lane->LastError();
    EXPECT_EQ(lane->GetParent(), ui.Mgr().GetLayerWindow(CVogUIMgr::kLayer2));
    EXPECT_EQ(lane->GetDirection(), 1);
    EXPECT_EQ(play->GetNotesShow2(), nullptr);
    EXPECT_EQ(play->Song().notes3D, 1);
    EXPECT_EQ(play->GetNoteMgr()->Note()->m_3DNotes, 1);
    EXPECT_EQ(play->GetNoteMgr()->Note()->Effects()->m_holdFrozen, 1);
    EXPECT_FALSE(lane->Notes().empty());
    // The song runs with the lane following; leaving takes the lane off the layer first.
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 5; }, 600));
    ui.Frames(20);
    // The notes running light the lane's sides; the song's end puts them out and hides the lane.
    EXPECT_EQ(lane->Effect(4).GetEffectId(), 39);
    EXPECT_EQ(lane->Effect(5).GetEffectId(), 39);
    EXPECT_TRUE(lane->IsShown());
    play->GetNoteMgr()->Note()->m_state = 5;
    ASSERT_TRUE(RunUntil([&] { return play->Song().songEndHandled == 1; }, 60));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(lane->Effect(i).GetEffectId(), -1) << i;
    EXPECT_FALSE(lane->IsShown());
    peer.Ignore(CStateGameplay::MSG_PLAY_READY_REQ);
    ui.States().RequestState(kSongTestRoomState);
    ui.Frames(3);
    EXPECT_EQ(ui.Mgr().GetLayerWindow(CVogUIMgr::kLayer2)->GetFirstChild(), nullptr);
}

// A plain room with rings on plays its rings' notes in the plain style: no 3D lane.
TEST_F(GameplaySongTest, RingsInAPlainRoomTurnTheNoteStyleToThePlainOne) {
    for (const auto& [name, bytes] : DemoNoteLaneFiles()) SongTestWrite("Datas/" + SongTestSlashes(name), bytes);
    room->noteValueA = 11;
    room->optionBitsB = 16;
    EnterReady();
    EXPECT_EQ(room->noteValueA, 1);
    EXPECT_EQ(Play()->GetNotesShow(), nullptr);
    EXPECT_EQ(Play()->Song().notes3D, 0);
    room->optionBitsB = 0;
    room->noteValueA = 0;
}

namespace {

constexpr uint32_t kSongGlWidth = 800, kSongGlHeight = 600, kSongGlCell = 20;

const char* const kSongMidGolden[] = {
#include "GameplayMidSongGolden.inc"
};

const char* const kSongSixStandingGolden[] = {
#include "GameplaySixStandingGolden.inc"
};

// Six players in the demo's default bodies on the room's seats, men and women in turn; as
// couples, women on seats 0 to 2 and their partners (same team) on seats 3 to 5.
void SongGlSeatSix(CRoomInfo& room, std::array<CPlayerInfo, 6>& players, bool couples = false) {
    for (int seat = 0; seat < 6; ++seat) {
        CPlayerInfo& p = players[static_cast<size_t>(seat)];
        p.Clear();
        p.gender = static_cast<uint8_t>(couples ? (seat >= 3 ? 1 : 0) : (seat % 2 == 0 ? 1 : 0));
        if (couples) p.team = static_cast<uint8_t>(seat % 3 + 1);
        const int32_t first = p.gender ? demo_dress::MAN_DEFAULT_FIRST : demo_dress::WOMAN_DEFAULT_FIRST;
        std::fill(std::begin(p.wornItems), std::end(p.wornItems), 2147483647);
        std::fill(std::begin(p.baseParts), std::end(p.baseParts), 2147483647);
        for (int slot = 0; slot < AVATAR_DEMO_PARTS; ++slot)
            p.wornItems[slot] = p.baseParts[slot] = first + slot;
        std::snprintf(p.name, sizeof p.name, "舞者%d", seat + 1);
        room.seatPlayers[seat] = &p;
        room.seatStates[seat] = 1;
    }
}


}  // namespace

class GameplaySongOnGl : public GlWindowTest<kSongGlWidth, kSongGlHeight> {};

// The play screen mid-song as the frame draws it: the state's pass (the playfield with its board,
// notes on their way, the key row and the combo) over the cleared stage, then the play's layout.
TEST_F(GameplaySongOnGl, ThePlayScreenMidSongMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        ScriptedPeer peer;
        TrustedCa trust{peer};
        UiSession ui(SongTestUiFiles(), m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        SongTestWorld world(ui);
        CScriptMgr scripts;
        ASSERT_TRUE(ui.Connect(peer));
        ASSERT_TRUE(ui.StartState());
        ui.States().RequestState(CStateGameplay::STATE_ID);
        auto runUntil = [&](CallRef<bool()> done) { return SongTestRunUntil(ui, done); };
        auto play = [&] { return dynamic_cast<CStateGameplay*>(ui.States().GetState()); };
        ASSERT_TRUE(runUntil([&] { return play() && play()->GetPhase() == 2; }));
        peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
        ASSERT_TRUE(peer.WaitDone());
        peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
        // Taken before the clock steps on, so that the intro starts on the same frame every run.
        ASSERT_TRUE(ui.PumpUntil([&] { return play()->GetPhase() != 2; }));
        CNewNote* note = play()->GetNoteMgr()->Note();
        // Into the fourth measure: notes above the judge line, one long note on its way.
        ASSERT_TRUE(runUntil([&] { return note->m_state == 2 && note->m_position >= 3 * 192 + 120; }));
        note->Effects()->ShowCombo(100, 42);
        drawn = SongTestGlFrame(ui, kSongGlWidth, kSongGlHeight, kSongGlCell);
        ASSERT_FALSE(drawn.empty());
        ui.States().Release();
    }
    EXPECT_EQ(GlGoldenMismatches(drawn, kSongMidGolden, std::size(kSongMidGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

namespace {

const char* const kSongDancingGolden[] = {
#include "GameplayStageDancingGolden.inc"
};

// The server's answer to each segment report: a result (4015) for each of these seats, the
// seat's score growing by its step every segment.
struct SongGlStandingSeat {
    uint8_t seat;
    int32_t scoreStep;
};
constexpr SongGlStandingSeat kSongGlStandingSeats[] = {{0, 1200}, {3, 700}, {4, 1900}};
constexpr int32_t kSongGlStandingLife = 800;

int32_t SongGlStandingScore(const SongGlStandingSeat& s, uint32_t segment) {
    return s.scoreStep * static_cast<int32_t>(segment + 1);
}

// What the standings test wants besides the plain six: the room's mode, and the panel's pixels
// and the play's rows kept for its checks.
struct SongGlStandings {
    uint8_t gameMode = 0;
    std::vector<uint32_t> pixels;
    std::array<uint8_t, 6> rowOfSeat{};
    std::array<std::string, 6> nicks, scores;
    // The names' colour, outline mode and outline colour.
    std::array<std::array<uint32_t, 3>, 6> nickLooks{};
    std::string myRank, playerCount;
    uint32_t segment = 0;
};

// Six dressed players seated and the play entered and loaded; then the start notice: far ahead
// (`dancing` false: the dancers stand where the cast put them) or now, run into the fourth
// measure with a combo shown (`dancing`: the demo routine's steps). The frame as the game draws it.
// With `standings` the peer answers every segment report for three seats, and each frame waits
// until those answers are in, so the frame drawn does not depend on the link's speed.
std::vector<std::string> SongGlSixDancers(void* window, bool dancing, SongGlStandings* standings = nullptr) {
    // The idle and routine picks draw from the generators: the same draws whatever ran before.
    ResetGlobalRandom();
    plat::srand(1);
    std::vector<std::string> drawn;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui(SongTestUiFiles(), window);
    EXPECT_FALSE(ui.Env().Device().IsNullBackend());
    SongTestWorld world(ui);
    avatar_stage::AvatarStage stage;
    // The demo's step motions and its routine under the song's routine name.
    for (const auto& [file, bytes] : DemoDancerPackFiles()) {
        const std::string name = file == "Dance\\demo.dps" ? "Dance\\dance11.dps" : file;
        SongTestWrite("Datas/" + SongTestSlashes(name), bytes);
    }
    // No camera paths: the intro keeps the front camera, which sees the whole stage.
    std::array<CPlayerInfo, 6> seated{};
    const SongTestReleaseFirst release{ui};
    CScriptMgr scripts;
    SongGlSeatSix(*world.room, seated, standings && (standings->gameMode == 2 || standings->gameMode == 12));
    if (standings) world.room->gameMode = standings->gameMode;
    auto play = [&] { return dynamic_cast<CStateGameplay*>(ui.States().GetState()); };
    // The answers of every report sent so far have been taken (the last seat's is the last sent).
    auto answered = [&] {
        const CStateGameplay* p = play();
        if (!standings || !p || p->GetPhase() < 5 || p->GetSegmentIndex() == 0) return true;
        const uint32_t count = p->GetRoutine() ? p->GetRoutine()->GetSegmentCount() : 0;
        const uint32_t segment = p->GetSegmentIndex() + 1 < count ? p->GetSegmentIndex() - 1 : count;
        const SongGlStandingSeat& last = kSongGlStandingSeats[std::size(kSongGlStandingSeats) - 1];
        const CDancer* d = p->GetDancer(p->SeatToSlot(last.seat));
        return d && d->shownScore == SongGlStandingScore(last, segment);
    };
    auto runUntil = [&](CallRef<bool()> done) {
        return SongTestRunUntil(ui, [&] {
            if (!answered() && !ui.PumpUntil(answered)) ADD_FAILURE() << "a segment report went unanswered";
            return done();
        });
    };
    if (standings) {
        peer.Answer(CStateGameplay::MSG_SEGMENT_SCORE_REQ, [](plat::CMsg& report) {
            uint32_t segment = 0, seconds = 0;
            report >> segment >> seconds;
            std::vector<plat::CMsg> results;
            for (const SongGlStandingSeat& s : kSongGlStandingSeats) {
                plat::CMsg result(CStateGameplay::MSG_SEGMENT_SCORE_ACK);
                result << s.seat << segment << seconds << SongGlStandingScore(s, segment) << kSongGlStandingLife;
                for (uint16_t n : {uint16_t{3}, uint16_t{1}, uint16_t{0}, uint16_t{0}}) result << n;
                results.push_back(std::move(result));
            }
            return results;
        });
    } else {
        peer.Ignore(CStateGameplay::MSG_SEGMENT_SCORE_REQ);
    }
    EXPECT_TRUE(ui.Connect(peer));
    EXPECT_TRUE(ui.StartState());
    ui.States().RequestState(CStateGameplay::STATE_ID);
    // Six bodies take long to load on a busy machine: the ready report is expected once loaded,
    // so that the peer's step time-out does not count the loading.
    if (!runUntil([&] { return play() && play()->GetPhase() == 2; })) {
        ADD_FAILURE() << "not loaded, phase " << (play() ? play()->GetPhase() : -1);
        return {};
    }
    peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
    if (testing::AssertionResult ready = peer.WaitDone(); !ready) {
        ADD_FAILURE() << ready.message();
        return {};
    }
    // A start a second ahead. The intro (cameras, entrances) starts on the notice's arrival, so
    // the notice is taken before the clock steps on: the frame drawn does not depend on how many
    // frames the link took on a busy machine.
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow() + (dancing ? 1000 : 60000)));
    if (!ui.PumpUntil([&] { return play()->GetPhase() != 2; })) {
        ADD_FAILURE() << "the start notice did not arrive";
        return {};
    }
    if (!runUntil([&] { return play()->GetPhase() == (dancing ? 5 : 3); })) {
        ADD_FAILURE() << "no start, phase " << play()->GetPhase();
        return {};
    }
    // The game's own frame moves the camera and the stage's nodes around the state's step.
    auto gameFrames = [&](int count, uint32_t ms) {
        for (int i = 0; i < count; ++i) {
            g_pCameraMgr->Update();
            ui.Frame(ms);
            if (!answered() && !ui.PumpUntil(answered)) ADD_FAILURE() << "a segment report went unanswered";
            g_pSceneMgr->Update();
        }
    };
    if (dancing) {
        CNewNote* note = play()->GetNoteMgr()->Note();
        if (!runUntil([&] { return note->m_state == 2 && note->m_position >= 3 * 192 + 120; })) {
            ADD_FAILURE() << "not in the fourth measure: " << note->m_position;
            return {};
        }
        gameFrames(2, UiSession::kFrameMs);
        note->Effects()->ShowCombo(100, 42);
    } else {
        gameFrames(10, 50);
    }
    EXPECT_EQ(play()->GetDancerCount(), 6);
    for (int slot = 0; slot < 6; ++slot) {
        const CDancer* dancer = play()->GetDancer(slot);
        EXPECT_TRUE(dancer && dancer->avatar && dancer->avatar->m_pParent) << slot;
        EXPECT_TRUE(play()->GetNameTag(slot) && play()->GetNameTag(slot)->IsShown()) << slot;
        if (dancing && dancer) {
            EXPECT_NE(dancer->segment, nullptr) << slot;
        }
    }
    if (standings) {
        CStateGameplay* p = play();
        standings->segment = p->GetSegmentIndex();
        for (uint8_t seat = 0; seat < 6; ++seat) {
            const uint8_t row = p->Score().rowOfSlot[p->SeatToSlot(seat)];
            standings->rowOfSeat[seat] = row;
        }
        auto text = [](const Ctl2D::CCtlBase* control) {
            const auto* label = dynamic_cast<const Ctl2D::CCtlLabel*>(control);
            return label ? label->GetText() : std::string("(no label)");
        };
        for (size_t row = 0; row < 6; ++row) {
            standings->nicks[row] = text(p->Screen().nick[row]);
            if (const auto* nick = dynamic_cast<const Ctl2D::CCtlLabel*>(p->Screen().nick[row]))
                standings->nickLooks[row] = {nick->GetColor(), nick->m_nShadowMode, nick->m_dwShadowColor};
            standings->scores[row] = text(p->Screen().score[row]);
        }
        standings->myRank = text(p->Screen().MyCurRank);
        standings->playerCount = text(p->Screen().PlayerCount);
    }
    drawn = SongTestGlStageFrame(ui, kSongGlWidth, kSongGlHeight, kSongGlCell, standings ? &standings->pixels : nullptr);
    EXPECT_FALSE(drawn.empty()) << "no frame read back";
    for (CPlayerInfo*& seat : world.room->seatPlayers) seat = nullptr;
    world.room->gameMode = 0;
    return drawn;
}

}  // namespace

// Six dancers standing on the stage before the start, each with its name tag, under the play's
// layout: the stage's camera, the slot layer and the screen drawn in the game's frame order.
TEST_F(GameplaySongOnGl, SixDancersStandingBeforeTheStartMatchTheGolden) {
    const std::vector<std::string> drawn = SongGlSixDancers(m_window, false);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(GlGoldenMismatches(drawn, kSongSixStandingGolden, std::size(kSongSixStandingGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
}

// The same six dancing the demo routine in the fourth measure, over them the playfield with its
// notes and the combo.
TEST_F(GameplaySongOnGl, SixDancersDancingUnderThePlayfieldMatchTheGolden) {
    const std::vector<std::string> drawn = SongGlSixDancers(m_window, true);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(GlGoldenMismatches(drawn, kSongDancingGolden, std::size(kSongDancingGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
}

namespace {

const char* const kSongStandingsGolden[] = {
#include "GameplayStandingsGolden.inc"
#include "CallRef.h"
};

// The rows of the standings panel ("normalgame" in "Playersandlookers": names, scores and life
// bars of six rows), sampled finer than the frame so that names and digits show.
constexpr uint32_t kSongPanelX = 570, kSongPanelY = 80, kSongPanelW = 226, kSongPanelH = 136, kSongPanelCell = 3;

std::vector<std::string> SongGlPanelSample(const std::vector<uint32_t>& pixels) {
    if (pixels.size() != size_t{kSongGlWidth} * kSongGlHeight) return {};
    std::vector<uint32_t> panel;
    for (uint32_t y = kSongPanelY; y < kSongPanelY + kSongPanelH; ++y)
        for (uint32_t x = kSongPanelX; x < kSongPanelX + kSongPanelW; ++x) panel.push_back(pixels[size_t{y} * kSongGlWidth + x]);
    return GlGoldenSample(panel, kSongPanelW, kSongPanelH, kSongPanelCell);
}

}  // namespace

// The six dancing while the server answers every segment report with results for three seats
// (seat 4 ahead of the own seat 0 ahead of seat 3; the other three have none): the standings
// panel lists them in that order with their scores, the unreported seats after them in seat order,
// and the own rank reads 2 of 6.
TEST_F(GameplaySongOnGl, TheStandingsPanelOverTheDancingStageMatchesTheGolden) {
    SongGlStandings standings;
    std::vector<std::string> drawn = SongGlSixDancers(m_window, true, &standings);
    ASSERT_FALSE(drawn.empty());
    ASSERT_GE(standings.segment, 2u) << "too few segments reported";
    const uint32_t last = standings.segment - 1;
    const uint8_t rowBySeat[6] = {1, 3, 4, 2, 0, 5};
    for (uint8_t seat = 0; seat < 6; ++seat) {
        SCOPED_TRACE(int{seat});
        const uint8_t row = rowBySeat[seat];
        EXPECT_EQ(standings.rowOfSeat[seat], row);
        char name[16];
        std::snprintf(name, sizeof name, "舞者%d", seat + 1);
        EXPECT_EQ(standings.nicks[row], name);
        int32_t score = 0;
        for (const SongGlStandingSeat& s : kSongGlStandingSeats)
            if (s.seat == seat) score = SongGlStandingScore(s, last);
        EXPECT_EQ(standings.scores[row], std::to_string(score));
        // The own name pale yellow, the others orange, each outlined in dark red.
        const std::array<uint32_t, 3> look{seat == 0 ? 0xFFFEFF96u : 0xFFFFAE11u, 2u, 0xFFA61B00u};
        EXPECT_EQ(standings.nickLooks[row], look);
    }
    EXPECT_EQ(standings.myRank, "2");
    EXPECT_EQ(standings.playerCount, "6");
    for (std::string& row : SongGlPanelSample(standings.pixels)) drawn.push_back(std::move(row));
    EXPECT_EQ(GlGoldenMismatches(drawn, kSongStandingsGolden, std::size(kSongStandingsGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
}

namespace {

bool SongShown(const char* name) {
    const Ctl2D::CCtlBase* control = FindControl(name);
    return control && control->IsShown();
}

}  // namespace

// The angel room's logo and the item battle's banner hold the notes for five seconds on the
// intro clock; then each room shows its own bars.
TEST_F(GameplaySongTest, TheAngelAndItemBattleLogosHoldTheNotesForFiveSeconds) {
    struct Case {
        uint8_t roomType;
        int mode;
        std::vector<const char*> shown, hidden;
    } cases[] = {
        {1, 0, {"MyHpBack_degree", "myhp_progress"}, {"winitemgame"}},
        {0, 5, {"winitemgame", "ItemBattle2", "ItemBattle3", "ItemStar1", "ItemStar6", "MyHpBack", "MyFullHp"}, {"MyHpBack_degree"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        room->playRoomType = c.roomType;
        room->gameMode = static_cast<uint8_t>(c.mode);
        EnterReady();
        CStateGameplay* play = Play();
        const uint32_t start = SongTestGameNow();
        peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, start));
        ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 3; }));
        bool burst = false;
        ASSERT_TRUE(RunUntil(
            [&] {
                burst = burst || play->Song().degreeIntroEffect.GetEffectId() == 123;
                return play->GetPhase() >= 4;
            },
            400, 50));
        const uint32_t held = SongTestGameNow() - start;
        EXPECT_GE(held, 5000u);
        EXPECT_LE(held, 5200u);
        if (c.roomType == 1) {
            EXPECT_TRUE(burst);
            EXPECT_EQ(play->Song().degreeIntroStep, 7);
            EXPECT_EQ(play->Song().degreeIntroEffect.GetEffectId(), -1);
        }
        for (const char* name : c.shown) EXPECT_TRUE(SongShown(name)) << name;
        for (const char* name : c.hidden) EXPECT_FALSE(SongShown(name)) << name;
        for (int i = 0; i < 6; ++i) room->seatStates[i] = 0;
        peer.Ignore(CStateGameplay::MSG_PLAY_READY_REQ);
        ui.States().RequestState(kSongTestRoomState);
        ASSERT_TRUE(RunUntil([&] { return Play() == nullptr; }));
        room->seatStates[0] = 1;
    }
}

// The item battle's play screen with its two banner discs as turning discs.
std::vector<std::pair<std::string, std::string>> SongTurningDiscFiles() {
    std::vector<std::pair<std::string, std::string>> files = SongTestUiFiles();
    for (auto& [name, text] : files)
        for (const char* disc : {"CirItem2", "CirItem3"}) {
            const std::string from = std::string("<Scale name=\"") + disc + "\"";
            const size_t at = text.find(from);
            if (at == std::string::npos) continue;
            const size_t end = text.find("/>", at) + 2;
            text.replace(at, end - at,
                         std::string("<Circumgyrate name=\"") + disc +
                             "\" start_angle=\"90\" end_angle=\"450\" elapse=\"20\" period=\"600\" repeat_times=\"1\"/>");
        }
    return files;
}

class GameplayItemDiscTest : public GameplaySongTest {
protected:
    GameplayItemDiscTest() : GameplaySongTest(SongTurningDiscFiles()) {}
};

// The item battle's logo sets its two discs turning from their start angle, with their start
// heard, and one interval later they are a step on.
TEST_F(GameplayItemDiscTest, TheItemBattleLogoSetsItsDiscsTurningFromTheirStart) {
    room->gameMode = 5;
    EnterReady();
    CVogUIMgr* vog = CVogUIMgr::Instance();
    std::array<CEftCircumgyrate*, 2> discs{dynamic_cast<CEftCircumgyrate*>(vog->FindAnimation("CirItem2")),
                                           dynamic_cast<CEftCircumgyrate*>(vog->FindAnimation("CirItem3"))};
    ASSERT_TRUE(discs[0] && discs[1]);
    int started = 0;
    struct Counter {
        int* n;
        void OnStart(CUIEffect*) { ++*n; }
    } counter{&started};
    for (CEftCircumgyrate* disc : discs) disc->StartListeners().PushBack(Ctl2D::MakeDelegate(&counter, &Counter::OnStart));
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    ASSERT_TRUE(RunUntil([&] { return SongShown("ItemBattle1"); }));
    EXPECT_EQ(started, 2);
    const float start = 90.0f * CEftCircumgyrate::kDegToRad;
    for (CEftCircumgyrate* disc : discs) {
        EXPECT_TRUE(disc->IsRunning());
        EXPECT_NEAR(disc->GetAngle(), start, 1e-4f);
    }
    ui.Frame(20);
    for (CEftCircumgyrate* disc : discs) EXPECT_NEAR(disc->GetAngle(), start + disc->GetStepPerTick(), 1e-4f);
    for (CEftCircumgyrate* disc : discs) disc->StartListeners().Remove(Ctl2D::MakeDelegate(&counter, &Counter::OnStart));
    for (int i = 0; i < 6; ++i) room->seatStates[i] = 0;
    peer.Ignore(CStateGameplay::MSG_PLAY_READY_REQ);
    ui.States().RequestState(kSongTestRoomState);
    ASSERT_TRUE(RunUntil([&] { return Play() == nullptr; }));
    room->seatStates[0] = 1;
    room->gameMode = 0;
}

// The move-up keys open with their logo: it holds the notes for five seconds, then goes, and
// the move-up gauge comes as the notes start.
TEST_F(GameplaySongTest, TheMoveUpLogoHoldsTheNotesForFiveSecondsThenItsGaugeComes) {
    room->SetKeyMode(3);
    EnterReady();
    CStateGameplay* play = Play();
    ASSERT_EQ(play->Modes().keyType, 3);
    EXPECT_FALSE(SongShown("WinMoveUpLogo"));
    const uint32_t start = SongTestGameNow();
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, start));
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 3; }));
    bool logo = false, gaugeEarly = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            logo = logo || SongShown("WinMoveUpLogo");
            if (play->GetPhase() >= 4) return true;
            gaugeEarly = gaugeEarly || play->GetGauge() != nullptr;
            return false;
        },
        400, 50));
    const uint32_t held = SongTestGameNow() - start;
    EXPECT_GE(held, 5000u);
    EXPECT_LE(held, 5200u);
    EXPECT_TRUE(logo);
    EXPECT_FALSE(gaugeEarly);
    EXPECT_FALSE(SongShown("WinMoveUpLogo"));
    ASSERT_NE(play->GetGauge(), nullptr);
    EXPECT_EQ(play->GetGauge()->m_bShown, 0);
    for (int i = 0; i < 6; ++i) room->seatStates[i] = 0;
    peer.Ignore(CStateGameplay::MSG_PLAY_READY_REQ);
    ui.States().RequestState(kSongTestRoomState);
    ASSERT_TRUE(RunUntil([&] { return Play() == nullptr; }));
    room->seatStates[0] = 1;
    room->SetKeyMode(0);
}

// The song's name, level and tempo come up once the mode's opening transition has come to rest:
// in the item battle that is its second banner at the end of the five-second intro, not the
// start notice.
TEST_F(GameplaySongTest, TheSongInformationWaitsForTheItemBattlesSecondBanner) {
    room->gameMode = 5;
    EnterReady();
    CStateGameplay* play = Play();
    const Ctl2D::CCtlLabel* level = play->Screen().s_musiclevel;
    ASSERT_NE(level, nullptr);
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    bool hiddenInIntro = true;
    ASSERT_TRUE(RunUntil(
        [&] {
            hiddenInIntro = hiddenInIntro && !level->IsShown();
            return play->GetPhase() >= 4;
        },
        400, 50));
    EXPECT_TRUE(hiddenInIntro);
    const CUIEffect* banner = CVogUIMgr::Instance()->FindAnimation("TransItemBattle2");
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->IsPaused());  // restarted as the notes start
    ASSERT_TRUE(RunUntil([&] { return level->IsShown(); }, 100));
    EXPECT_TRUE(banner->IsPaused());
    EXPECT_TRUE(play->Screen().s_musicname->IsShown());
    EXPECT_TRUE(play->Screen().s_musicbpm->IsShown());
    EXPECT_EQ(play->Song().start2Pending, 1);
    room->gameMode = 0;
}

// The show-time and lean rooms open with a banner whose two discs turn with it, at the start
// notice and again as the notes start; the song information waits until the second banner and
// both discs have come to rest (an effect rests once it has run its passes).
TEST_F(GameplaySongTest, TheBannerDiscsTurnTwiceAndTheSongInformationWaitsForThemToRest) {
    struct Case {
        uint8_t roomType, showTime;
        const char* banner2;
        const char* disc1;
        const char* disc2;
    } cases[] = {{0, 1, "TransShowTime2", "Cirwin1", "Cirwin2"}, {4, 0, "TransRavAdiz2", "RavAdizCirwin1", "RavAdizCirwin2"}};
    peer.Ignore(CStateGameplay::MSG_PLAY_READY_REQ);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner2);
        room->playRoomType = c.roomType;
        room->showTime = c.showTime;
        EnterReady();
        CStateGameplay* play = Play();
        const Ctl2D::CCtlLabel* level = play->Screen().s_musiclevel;
        ASSERT_NE(level, nullptr);
        CVogUIMgr* vog = CVogUIMgr::Instance();
        const CUIEffect* banner = vog->FindAnimation(c.banner2);
        const auto* disc1 = dynamic_cast<const CEftCircumgyrate*>(vog->FindAnimation(c.disc1));
        const auto* disc2 = dynamic_cast<const CEftCircumgyrate*>(vog->FindAnimation(c.disc2));
        ASSERT_TRUE(banner && disc1 && disc2);
        EXPECT_FALSE(disc1->IsRunning());
        peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
        ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 3; }));
        // The first banner turns the discs at once.
        EXPECT_TRUE(disc1->IsRunning());
        EXPECT_TRUE(disc2->IsRunning());
        EXPECT_FALSE(disc1->IsPaused());
        bool hiddenInIntro = true;
        ASSERT_TRUE(RunUntil(
            [&] {
                hiddenInIntro = hiddenInIntro && !level->IsShown();
                return play->GetPhase() >= 4;
            },
            400, 50));
        EXPECT_TRUE(hiddenInIntro);
        // The notes start with the second banner and the discs turning again.
        EXPECT_FALSE(banner->IsPaused());
        EXPECT_FALSE(disc1->IsPaused());
        EXPECT_FALSE(disc2->IsPaused());
        EXPECT_FALSE(level->IsShown());
        ASSERT_TRUE(RunUntil([&] { return level->IsShown(); }, 100));
        EXPECT_TRUE(banner->IsPaused());
        EXPECT_TRUE(disc1->IsPaused());
        EXPECT_TRUE(disc2->IsPaused());
        EXPECT_EQ(disc1->GetCount(), 1);
        EXPECT_TRUE(play->Screen().s_musicname->IsShown());
        EXPECT_EQ(play->Song().revealArmed, 0);
        for (int i = 0; i < 6; ++i) room->seatStates[i] = 0;
        ui.States().RequestState(kSongTestRoomState);
        ASSERT_TRUE(RunUntil([&] { return Play() == nullptr; }));
        room->seatStates[0] = 1;
    }
    room->playRoomType = 0;
    room->showTime = 0;
    room->SetKeyMode(0);
}

// While the song runs the camera follows the own dancer, or the leader once the own dancer is
// out; a player drawn at half size in the rooms dances at half size.
TEST_F(GameplaySongTest, TheCameraFollowsTheOwnDancerOrTheLeaderAndSmallPlayersStaySmall) {
    avatar_stage::AvatarStage stage;
    std::array<CPlayerInfo, 6> seated{};
    const SongTestReleaseFirst release{ui};
    SeatPlainPlayers(*room, seated.data(), 2, 'p');
    seated[1].halfSize = 1;
    room->frontSeat = 1;
    EnterReady();
    CStateGameplay* play = Play();
    peer.Ignore(CStateGameplay::MSG_SEGMENT_SCORE_REQ);
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 5; }, 600));
    ui.Frames(3);
    CDancer* own = play->GetDancer(0);
    CDancer* other = play->GetDancer(1);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->avatar->m_vLocalScale.x, 0.5f);
    EXPECT_EQ(own->avatar->m_vLocalScale.x, 1.0f);
    const plat::D3DXVECTOR3 ownAt = own->avatar->m_vWorldPosition;
    EXPECT_EQ(g_pCameraMgr->GetFollowPoint().x, ownAt.x);
    EXPECT_EQ(g_pCameraMgr->GetFollowPoint().z, ownAt.z);
    ASSERT_EQ(play->Score().leaderSeat[0], 1);
    EXPECT_EQ(play->Song().leadSlots[0], 1);  // no teams: the front seat leads the stage
    // Full life: the bar's end effect sits 14 px past the end of the fill (the layout's bars are
    // at 4, 200 wide).
    Ctl2D::CCtlProgressBar* lifeEnd = play->Screen().HpEft_Progress;
    ASSERT_NE(lifeEnd, nullptr);
    own->life = 1000;
    ui.Frame();
    EXPECT_FLOAT_EQ(lifeEnd->m_fX, 18.0f);
    EXPECT_TRUE(lifeEnd->IsShown());
    own->life = -150;
    ui.Frame();
    EXPECT_FALSE(lifeEnd->IsShown());
    EXPECT_EQ(g_pCameraMgr->GetFollowPoint().x, other->avatar->m_vWorldPosition.x);
    EXPECT_EQ(g_pCameraMgr->GetFollowPoint().z, other->avatar->m_vWorldPosition.z);
    for (CPlayerInfo*& seat : room->seatPlayers) seat = nullptr;
}

// Waiting for a start time still ahead, the intro's cameras already follow the own dancer.
TEST_F(GameplaySongTest, BeforeTheStartTimeTheCameraFollowsTheOwnDancer) {
    avatar_stage::AvatarStage stage;
    std::array<CPlayerInfo, 6> seated{};
    const SongTestReleaseFirst release{ui};
    SeatPlainPlayers(*room, seated.data(), 2, 'p');
    room->frontSeat = 1;
    EnterReady();
    CStateGameplay* play = Play();
    g_pCameraMgr->SetFollowPoint(plat::D3DXVECTOR3(999, 999, 999));
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow() + 60000));
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 3; }));
    ui.Frames(2);
    ASSERT_EQ(play->GetPhase(), 3);
    const CDancer* own = play->GetOwnDancer();
    ASSERT_TRUE(own && own->avatar);
    EXPECT_EQ(g_pCameraMgr->GetFollowPoint().x, own->avatar->m_vWorldPosition.x);
    EXPECT_EQ(g_pCameraMgr->GetFollowPoint().z, own->avatar->m_vWorldPosition.z);
    for (CPlayerInfo*& seat : room->seatPlayers) seat = nullptr;
}

// The life bar's end effect sits at the end of the fill (14 px past it, never left of the bar)
// and its own value lines its fill up with the life.
TEST_F(GameplaySongTest, TheLifeBarsEndEffectRidesOnTheFill) {
    Ctl2D::CCtlProgressBar bar, effect;
    bar.m_fX = 100;
    bar.m_rcDisplay = plat::RECT{0, 0, 230, 12};
    effect.m_rcDisplay = plat::RECT{0, 0, 40, 12};
    effect.SetRange(-150, 1000);
    struct Case {
        int32_t hp;
        float x;
        int32_t value;
    } cases[] = {
        {-150, 100.0f, 252},  // the glow would start left of the bar: it stays on the bar
        {425, 189.0f, 827},
        {1000, 304.0f, 1000},  // 1402 held at the top of the range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        GameplayPlaceLifeEnd(bar, effect, c.hp);
        EXPECT_NEAR(effect.m_fX, c.x, 0.01f);
        EXPECT_EQ(effect.GetPos(), c.value);
    }
}


// The hunt opens with its own cameras: the start notice fills the hunt's bars and aims its fixed
// camera, the intro loads the hunt's list by the number of dancers, and every hunter strikes an
// entrance of group 85 (a plain room's dancers do not).
TEST_F(GameplaySongTest, TheHuntOpensWithItsOwnCamerasBarsAndEntrances) {
    avatar_stage::AvatarStage stage;
    for (const auto& [name, bytes] : DemoCameraPackFiles()) avatar_stage::WriteGameFile("Datas\\" + name, bytes);
    // Lists of one to four cameras tell which was loaded.
    const char* const lists[] = {"cam2.cdt", "cam1.cdt", "space3ren.cdt", "space6ren.cdt"};
    for (size_t i = 0; i < std::size(lists); ++i)
        avatar_stage::WriteGameFile(std::string("Datas\\Camera\\") + lists[i],
                                    WriteCameraListFile(std::vector<std::string>(i + 1, "demo_sweep.cpt:0")));
    FakeDancerMotions motions;
    std::array<CPlayerInfo, 6> seated{};
    const SongTestReleaseFirst release{ui};
    struct Case {
        uint8_t roomType;
        int dancers;
        CameraListId list;
        size_t cameras;
    } cases[] = {{2, 1, CL_MAIN, 1}, {2, 2, CL_MAIN, 2}, {0, 2, CL_MAIN, 2}};
    peer.Ignore(CStateGameplay::MSG_PLAY_READY_REQ);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.roomType) + " with " + std::to_string(c.dancers));
        room->playRoomType = c.roomType;
        SeatPlainPlayers(*room, seated.data(), c.dancers, 'p');
        EnterReady();
        CStateGameplay* play = Play();
        ASSERT_EQ(play->GetDancerCount(), c.dancers);
        motions.plays.clear();
        // A start far ahead: only the notice and the intro's cameras run.
        peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow() + 60000));
        ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 3; }));
        ui.Frames(2);
        if (c.roomType == 2) {
            EXPECT_EQ(stage.cameras.GetList(c.list).cameras.size(), c.cameras);
        }
        const auto entrances = std::count_if(motions.plays.begin(), motions.plays.end(),
                                             [](const PlayedMotion& p) { return p.motion.rfind("group 85 ", 0) == 0; });
        EXPECT_EQ(entrances, c.roomType == 2 ? c.dancers : 0) << PlayedList(motions.plays);
        if (c.roomType == 2) {
            for (const char* name : {"MonsterMyhp_progress", "MonsterMyhpEft_Progress"}) {
                auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl(name));
                ASSERT_NE(bar, nullptr) << name;
                EXPECT_EQ(bar->GetPos(), 1000) << name;
            }
            const plat::D3DXVECTOR3 eye = stage.cameras.GetSpareCamera()->GetEye();
            EXPECT_EQ(eye.y, 50.0f);
            EXPECT_EQ(eye.z, -100.0f);
        }
        for (int i = 0; i < 6; ++i) room->seatStates[i] = 0;
        ui.States().RequestState(kSongTestRoomState);
        ASSERT_TRUE(RunUntil([&] { return Play() == nullptr; }));
    }
    room->playRoomType = 0;
    for (CPlayerInfo*& seat : room->seatPlayers) seat = nullptr;
    room->seatStates[0] = 1;
}

// What goes with the song goes when it ends: the drum's key and item effects and the hunt's
// monster bar at the finish; once the replay plays the song back, the item effects, the pet, the
// item target, show time's release key and the lean hint (a plain finish keeps them).
// While the hunt's intro cameras run, each hunter idles by its idle style: the angel-winged
// one with group 45, the one whose record has the special-pose item with group 46, the others 21.
TEST_F(GameplaySongTest, TheHuntsIntroIdlesEachHunterByItsIdleStyle) {
    avatar_stage::AvatarStage stage;
    for (const auto& [name, bytes] : DemoCameraPackFiles()) avatar_stage::WriteGameFile("Datas\\" + name, bytes);
    for (const char* list : {"cam2.cdt", "cam1.cdt", "space3ren.cdt", "space6ren.cdt"})
        avatar_stage::WriteGameFile(std::string("Datas\\Camera\\") + list,
                                    WriteCameraListFile(std::vector<std::string>(3, "demo_sweep.cpt:0")));
    FakeDancerMotions motions;
    std::array<CPlayerInfo, 6> seated{};
    const SongTestReleaseFirst release{ui};
    peer.Ignore(CStateGameplay::MSG_PLAY_READY_REQ);
    room->playRoomType = 2;
    SeatPlainPlayers(*room, seated.data(), 3, 'h');
    seated[1].itemFlags[8] = 1;
    seated[2].angelFlag = 1;
    EnterReady();
    CStateGameplay* play = Play();
    ASSERT_EQ(play->GetDancerCount(), 3);
    for (int slot = 0; slot < 3; ++slot) motions.names[play->GetDancer(slot)->avatar] = "hunter" + std::to_string(slot);
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 3; }));
    ui.Frames(2);
    ASSERT_EQ(play->Keys().monsterCamerasOn, 0);
    // The entrances have run out: the next frame idles every hunter.
    motions.plays.clear();
    for (int slot = 0; slot < 3; ++slot) play->GetDancer(slot)->avatar->GetAnimPlayer()->m_nFlags &= ~ANIM_PLAYING;
    ui.Frame();
    const char* const groups[] = {"group 21 ", "group 46 ", "group 45 "};
    for (int slot = 0; slot < 3; ++slot) {
        const std::string who = "hunter" + std::to_string(slot);
        const auto idled = std::count_if(motions.plays.begin(), motions.plays.end(), [&](const PlayedMotion& p) {
            return p.who == who && p.motion.rfind(groups[slot], 0) == 0;
        });
        EXPECT_EQ(idled, 1) << who << ": " << PlayedList(motions.plays);
    }
    for (int i = 0; i < 6; ++i) room->seatStates[i] = 0;
    ui.States().RequestState(kSongTestRoomState);
    ASSERT_TRUE(RunUntil([&] { return Play() == nullptr; }));
    room->playRoomType = 0;
    for (CPlayerInfo*& seat : room->seatPlayers) seat = nullptr;
    room->seatStates[0] = 1;
}

struct SongEndCase {
    const char* what;
    uint8_t roomType, playMode, keyMode, showTime;
    std::vector<const char*> atFinish, atPlayback;
    bool finishStopsItems;
};

class GameplaySongEndTest : public GameplaySongTest, public ::testing::WithParamInterface<SongEndCase> {
protected:
    ~GameplaySongEndTest() override {
        ui.States().Release();
        room->playRoomType = 0;
        room->gameMode = 0;
        room->SetKeyMode(0);
        room->showTime = 0;
    }
};

TEST_P(GameplaySongEndTest, TheSongsEndHidesThePanelsThatGoWithIt) {
    const SongEndCase& c = GetParam();
    for (uint16_t id : {CStateGameplay::MSG_SEGMENT_SCORE_REQ, CStatisticDlg::MSG_SONG_END_REQ, CStatisticDlg::MSG_ACTIVITY_REQ,
                        CStatisticDlg::MSG_STATISTICS_REQ, CStateGameplay::MSG_PLAY_READY_REQ, uint16_t{4129}})
        peer.Ignore(id);
    const char* const panels[] = {"DrumSpace", "WinMonsterHp", "Key_shift", "itemavtar", "space", "PetShow"};
    // The hunt's intro waits on the stage's cameras; without lists of its own the fight starts at once.
    std::optional<avatar_stage::AvatarStage> stage;
    std::optional<SongTestHunt> hunt;
    if (c.roomType == 2) {
        stage.emplace();
        hunt.emplace(*room);
    }
    const SongTestReleaseFirst release{ui};
    room->playRoomType = c.roomType;
    room->gameMode = c.playMode;
    room->SetKeyMode(c.keyMode);
    room->showTime = c.showTime;
    EnterReady();
    CStateGameplay* play = Play();
    ASSERT_NE(play, nullptr);
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 5; }, 600, 50));
    for (const char* name : panels)
        if (Ctl2D::CCtlBase* panel = FindControl(name)) panel->Show(true);
    // The panels of the case are on its screen: hidden means the play hid them.
    for (const auto* names : {&c.atFinish, &c.atPlayback})
        for (const char* name : *names) ASSERT_TRUE(SongShown(name)) << name;
    C3DEft& item = play->SongState().itemEffects[0];
    item.Play(226, 2, 2);
    ASSERT_FALSE(item.IsStopped());
    play->GetNoteMgr()->Note()->m_state = 5;
    ui.Frame();
    for (const char* name : c.atFinish) EXPECT_FALSE(SongShown(name)) << name;
    EXPECT_EQ(item.IsStopped(), c.finishStopsItems);
    EXPECT_TRUE(SongShown("PetShow"));
    // The song's result puts the replay into playback: the song is over.
    const_cast<CReplayRecord*>(play->GetReplay())->StartPlayback();
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 6; }));
    ui.Frame();
    for (const char* name : c.atPlayback) EXPECT_FALSE(SongShown(name)) << name;
    EXPECT_TRUE(item.IsStopped());
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, GameplaySongEndTest,
    ::testing::Values(SongEndCase{"item battle", 0, 5, 0, 0, {}, {"itemavtar", "PetShow"}, false},
                      SongEndCase{"drum", 0, 0, 4, 0, {"DrumSpace"}, {}, true},
                      SongEndCase{"hunt", 2, 0, 0, 0, {"WinMonsterHp"}, {}, false},
                      SongEndCase{"show time", 0, 0, 0, 1, {}, {"space"}, false},
                      SongEndCase{"lean", 4, 0, 0, 0, {}, {"Key_shift"}, false}),
    [](const ::testing::TestParamInfo<SongEndCase>& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// The lean room opens on its own camera list by the number of dancers: list 134 for up to three,
// 135 for more.
TEST_F(GameplaySongTest, TheLeanRoomsIntroTakesItsCameraListByTheDancers) {
    avatar_stage::AvatarStage stage;
    for (const auto& [name, bytes] : DemoCameraPackFiles()) avatar_stage::WriteGameFile("Datas\\" + name, bytes);
    // Three cameras in list 134, four in 135, one in the plain lists.
    const std::pair<const char*, size_t> lists[] = {{"space3ren.cdt", 3}, {"space6ren.cdt", 4}, {"cam1.cdt", 1}, {"cam2.cdt", 1}};
    for (const auto& [file, count] : lists)
        avatar_stage::WriteGameFile(std::string("Datas\\Camera\\") + file,
                                    WriteCameraListFile(std::vector<std::string>(count, "demo_sweep.cpt:0")));
    FakeDancerMotions motions;
    std::array<CPlayerInfo, 6> seated{};
    const SongTestReleaseFirst release{ui};
    peer.Ignore(CStateGameplay::MSG_PLAY_READY_REQ);
    for (const auto& [dancers, cameras] : {std::pair{1, size_t{3}}, std::pair{3, size_t{3}}, std::pair{4, size_t{4}}}) {
        SCOPED_TRACE(dancers);
        room->playRoomType = 4;
        SeatPlainPlayers(*room, seated.data(), dancers, 'p');
        EnterReady();
        CStateGameplay* play = Play();
        ASSERT_EQ(play->GetDancerCount(), dancers);
        peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow() + 60000));
        ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 3; }));
        ui.Frames(2);
        EXPECT_EQ(stage.cameras.GetList(CL_LIST_B).cameras.size(), cameras);
        for (int i = 0; i < 6; ++i) room->seatStates[i] = 0;
        ui.States().RequestState(kSongTestRoomState);
        ASSERT_TRUE(RunUntil([&] { return Play() == nullptr; }));
        for (CPlayerInfo*& seat : room->seatPlayers) seat = nullptr;
    }
    room->playRoomType = 0;
    room->SetKeyMode(0);
    room->seatStates[0] = 1;
}

// The stage's lights take turns in its first light ten times a second while the own player
// dances; a spectator's stage keeps its light.
TEST_F(GameplaySongTest, TheStageLightsTakeTurnsInTheFirstLight) {
    for (bool spectator : {false, true}) {
        SCOPED_TRACE(spectator ? "spectator" : "dancer");
        room->ownSeat = spectator ? 6 : 0;
        EnterReady();
        CStateGameplay* play = Play();
        ASSERT_NE(play->GetStage(), nullptr);
        CSceneNode* root = play->GetStage()->GetRootNode();
        ASSERT_NE(root, nullptr);
        // The stage's own light and a red one from the right; the cycle takes them afresh.
        auto* first = new CLightNode();
        first->m_cDiffuse[0] = first->m_cDiffuse[1] = first->m_cDiffuse[2] = 0.7f;
        first->SetDirection(0, -1, 1);
        auto* red = new CLightNode();
        red->m_cDiffuse[0] = 1.0f;
        red->SetDirection(-1, 0, 0);
        root->AttachChild(first);
        root->AttachChild(red);
        play->SongState().stageLightsStarted = 0;
        ui.Frame();
        const GameplaySongState& song = play->Song();
        ASSERT_GE(song.stageLights.size(), 2u);
        const size_t count = song.stageLights.size();
        CLightNode* target = song.stageLightTarget;
        ASSERT_NE(target, nullptr);
        const std::array<float, 6> redEntry{1.0f, 0, 0, -1.0f, 0, 0};
        EXPECT_EQ(song.stageLights.back(), redEntry);
        // One entry each 100 ms: after count - 1 steps the red light is in the target.
        for (size_t step = 0; step + 1 < count; ++step) ui.Frame(100);
        if (spectator) {
            EXPECT_NE(target->m_cDiffuse[1], 0.0f);
        } else {
            EXPECT_EQ(target->m_cDiffuse[0], 1.0f);
            EXPECT_EQ(target->m_cDiffuse[1], 0.0f);
            EXPECT_EQ(target->m_vDirection.x, -1.0f);
            ui.Frame(100);  // and round to the first again
            for (size_t i = 0; i < 3; ++i) EXPECT_EQ(target->m_cDiffuse[i], song.stageLights[0][i]);
        }
        room->seatStates[0] = 0;
        peer.Ignore(CStateGameplay::MSG_PLAY_READY_REQ);
        ui.States().RequestState(kSongTestRoomState);
        ASSERT_TRUE(RunUntil([&] { return Play() == nullptr; }));
        room->seatStates[0] = 1;
    }
    room->ownSeat = 0;
}

// The couple modes' start notice: the couple of the second (four dancers) or third place strikes
// one of the three couple poses, recorded with the entrance, and the couple cameras start: list 5
// for four dancers, list 4 otherwise.
TEST_F(GameplaySongTest, TheCoupleStartNoticePosesOneCoupleAndStartsTheCoupleCameras) {
    avatar_stage::AvatarStage stage;
    for (const auto& [name, bytes] : DemoCameraPackFiles()) avatar_stage::WriteGameFile("Datas\\" + name, bytes);
    for (auto [name, count] : {std::pair{"lovers.cdt", 1}, std::pair{"lovers2.cdt", 3}})
        avatar_stage::WriteGameFile(std::string("Datas\\Camera\\") + name,
                                    WriteCameraListFile(std::vector<std::string>(size_t(count), "demo_sweep.cpt:0")));
    FakeDancerMotions motions;
    std::array<CPlayerInfo, 6> seated{};
    const SongTestReleaseFirst release{ui};
    peer.Ignore(CStateGameplay::MSG_PLAY_READY_REQ);
    room->gameMode = 2;
    for (auto [dancers, cameras] : {std::pair{4, size_t{3}}, std::pair{6, size_t{1}}}) {
        SCOPED_TRACE(dancers);
        SeatPlainPlayers(*room, seated.data(), dancers, 'c');
        // Partners share a team, a woman with a man.
        for (int s = 0; s < dancers; ++s) {
            seated[size_t(s)].team = static_cast<uint8_t>(s % (dancers / 2) + 1);
            seated[size_t(s)].gender = s >= dancers / 2 ? 1 : 0;
        }
        EnterReady();
        CStateGameplay* play = Play();
        const size_t couple = dancers == 4 ? 1 : 2;
        ASSERT_GT(play->Couple().coupleCount, int(couple));
        std::set<const CAvatar*> partners;
        for (size_t p = 0; p < 2; ++p) {
            CDancer* dancer = play->GetDancer(play->Couple().couples[2 * couple + p]);
            ASSERT_NE(dancer, nullptr);
            partners.insert(dancer->avatar);
        }
        motions.plays.clear();
        motions.names.clear();
        for (int slot = 0; slot < dancers; ++slot)
            if (CDancer* dancer = play->GetDancer(slot)) motions.names[dancer->avatar] = "slot" + std::to_string(slot);
        peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow() + 60000));
        ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 3; }));
        EXPECT_EQ(stage.cameras.GetList(CL_MAIN).cameras.size(), cameras);
        const std::vector<ReplayEvent>& events = play->GetReplay()->Events();
        const auto pose = std::find_if(events.begin(), events.end(), [](const ReplayEvent& e) { return e.kind == 12; });
        ASSERT_NE(pose, events.end());
        ASSERT_GE(pose->value, 0);
        ASSERT_LE(pose->value, 2);
        EXPECT_NE(std::find_if(pose, events.end(), [](const ReplayEvent& e) { return e.kind == 18; }), events.end());
        std::set<std::string> posed;
        for (const PlayedMotion& p : motions.plays)
            if (p.motion.rfind("group 12 ", 0) == 0) {
                EXPECT_EQ(p.motion.substr(p.motion.size() - 2), "#" + std::to_string(pose->value)) << p.motion;
                posed.insert(p.who);
            }
        std::set<std::string> expected;
        for (const CAvatar* avatar : partners) expected.insert(motions.names[avatar]);
        EXPECT_EQ(posed, expected) << PlayedList(motions.plays);
        for (int i = 0; i < 6; ++i) room->seatStates[i] = 0;
        ui.States().RequestState(kSongTestRoomState);
        ASSERT_TRUE(RunUntil([&] { return Play() == nullptr; }));
    }
    room->gameMode = 0;
    for (CPlayerInfo*& seat : room->seatPlayers) seat = nullptr;
    room->seatStates[0] = 1;
}
